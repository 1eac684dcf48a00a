#pragma once

#include "UnitBase.h"

// A manual survey: the hydrostatic values and perpendicular corrections are typed by the
// user, the table density is fixed at 1.025 and nothing is ever reported to the user.
class ManualSurvey : public SurveyDocument
{
public:
    static constexpr double ManualTableDensity = 1.025;

    // Fills the ballast table with the ten default tanks, then attaches the triggers.
    void InitNew() override;
    void CalculateAll() override;

    bool CalculateInitialDrafts();
    bool CalculateInitialResults();
    bool CalculateFinalDrafts();
    bool CalculateFinalResults();

protected:
    explicit ManualSurvey(TProgramState state);
    // K3 of the list correction: 6 metric, 0.72 imperial.
    virtual double ListFactor() const = 0;

private:
    bool CalculateDraftsOf(int survey);
    bool CalculateResultsOf(int survey);
};

class MetricManualSurvey : public ManualSurvey
{
public:
    MetricManualSurvey() : ManualSurvey(psManualMetric) {}

protected:
    double ListFactor() const override { return 6.0; }
};

class ImperialManualSurvey : public ManualSurvey
{
public:
    ImperialManualSurvey() : ManualSurvey(psManualImperial) { MctType = mtInches; }

protected:
    double ListFactor() const override { return 0.72; }
};
