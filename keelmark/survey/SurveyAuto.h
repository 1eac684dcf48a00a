#pragma once

#include "UnitBase.h"

#include "DataModule.h"
#include "DraftCalc.h"

#include <memory>

// An automatic survey: particulars and hydrostatics come from the ship file named by
// PathToDB. The ship is loaded once, by InitNew or InitOpen, and kept with the survey.
class AutoSurvey : public SurveyDocument
{
public:
    // Loads the ship, takes its particulars, options and tanks, then attaches the triggers.
    // Throws AppError when the ship file cannot be read.
    void InitNew() override;
    // Loads the ship of an opened document and takes what the survey kind takes from it.
    void InitOpen() override;
    void CalculateAll() override;
    QString CalculationBlocker() const override;

    bool CalculateInitial();
    bool CalculateFinal();

    std::unique_ptr<TDM> DM;
    std::unique_ptr<TDraftCalc> calc;

protected:
    explicit AutoSurvey(TProgramState state) : SurveyDocument(state) {}
    void LoadShip();
    void TakeParticularsAndOptions();
    void CreateCalc();
    virtual double ListCorrection(double dMidPort, double dMidStbd) const = 0;
    const THydrostaticTable *HydrostaticTableOf() const override { return DM ? &DM->tblHydrostatic : nullptr; }

private:
    bool CalculateSurvey(int survey);
};

class MetricAutoSurvey : public AutoSurvey
{
public:
    MetricAutoSurvey() : AutoSurvey(psAutoMetric) { PerpCorrection = pcNoDeflection; }
    // The particulars and ship options stay as the document stored them; only the table
    // density comes from the ship file.
    void InitOpen() override;

protected:
    double ListCorrection(double dMidPort, double dMidStbd) const override;
};

class ImperialAutoSurvey : public AutoSurvey
{
public:
    ImperialAutoSurvey() : AutoSurvey(psAutoImperial) { PerpCorrection = pcNoDeflection; MctType = mtInches; }
    // Particulars and options all anew from the ship file, as for a new survey.
    void InitOpen() override;

protected:
    double ListCorrection(double dMidPort, double dMidStbd) const override;
};
