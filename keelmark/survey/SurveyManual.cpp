/*
 * Calculates a manual survey from typed values in four steps: initial drafts, initial results,
 * final drafts and final results, each run only when the step before returned true. A drafts step
 * needs all six draft readings nonzero. A results step needs L.B.P., light ship, density and every
 * hydrostatic value nonzero, then sets the list correction, the trim totals and the constant.
 * Snapshots taken before the steps let UndoOverflow and NotifyChanges compare against the old
 * values.
 */
#include "SurveyManual.h"

#include <Utils.h>

#include <cmath>

ManualSurvey::ManualSurvey(TProgramState state) : SurveyDocument(state)
{
    PerpCorrection = pcManual;
    PathToDB = QStringLiteral("None");
    TableDensity = ManualTableDensity;
}

void ManualSurvey::InitNew()
{
    m_ballast.FillNewManual();
    UpdateBallastTotals();
    SurveyDocument::InitNew();
}

void ManualSurvey::CalculateAll()
{
    const std::vector<double> numbers = NumberSnapshot();
    const std::vector<QString> texts = TextSnapshot();
    if (CalculateInitialDrafts() && CalculateInitialResults() && CalculateFinalDrafts())
        CalculateFinalResults();
    UndoOverflow(numbers);
    NotifyChanges(numbers, texts);
}

bool ManualSurvey::CalculateInitialDrafts() { return CalculateDraftsOf(1); }
bool ManualSurvey::CalculateInitialResults() { return CalculateResultsOf(1); }
bool ManualSurvey::CalculateFinalDrafts() { return CalculateDraftsOf(2); }
bool ManualSurvey::CalculateFinalResults() { return CalculateResultsOf(2); }

bool ManualSurvey::CalculateDraftsOf(int survey)
{
    SurveySide s = Side(survey);
    if (s.txtFwdPort == 0 || s.txtFwdStbd == 0 || s.txtAftPort == 0 || s.txtAftStbd == 0 || s.txtMidPort == 0
        || s.txtMidStbd == 0)
        return false;
    if (survey == 1)
        MarkDirty();
    CalculateDrafts(s);
    return true;
}

bool ManualSurvey::CalculateResultsOf(int survey)
{
    SurveySide s = Side(survey);
    // An L.C.F. of exactly 0 counts as not entered, whatever its origin. An L.B.P. too short
    // to divide by counts as 0: the trim corrections would overflow.
    if (IsZero(txtLBP) || txtLightShip == 0 || s.txtDensity == 0 || s.txtDispl == 0 || s.txtTpc == 0 || s.txtLcf == 0
        || s.txtMctcPlus == 0 || s.txtMctcMinus == 0)
        return false;
    if (IsListCorrection) {
        // With TPC stbd 20.5, port 20.0, metric factor 6, and mid drafts 8.10 port and 8.00 stbd,
        // the correction is |0.5 × 6 × 0.10| = 0.3 t.
        if (IsZero(s.txtTpcStbd - s.txtTpcPort))
            s.txtListCor = 0;
        else
            s.txtListCor = std::fabs((s.txtTpcStbd - s.txtTpcPort) * ListFactor() * (s.txtMidPort - s.txtMidStbd));
    } else {
        s.txtListCor = 0;
        s.txtTpcPort = 0;
        s.txtTpcStbd = 0;
    }
    CalculateTrimAndTotals(s, ManualTableDensity);
    if (survey == 1)
        CalculateConstantInitial();
    else
        CalculateConstantFinal();
    return true;
}
