/*
 * Loads a ship file into a data module, copies its particulars and options into the survey, builds
 * the draft calculator over its hydrostatic table, and computes both sides of the survey. A new
 * survey runs LoadShip, TakeParticularsAndOptions, the ballast fill from the ship's tanks,
 * CreateCalc and then the base InitNew, in that order. An opened metric survey takes only the
 * table density from the ship file, while an imperial one takes everything again. CalculateAll
 * computes the final side only when the initial side succeeds.
 */
#include "SurveyAuto.h"

#include <Utils.h>

void AutoSurvey::LoadShip()
{
    // The ship is built in a local first, so if FillAllTables throws, DM keeps its previous
    // module.
    auto dm = std::make_unique<TDM>();
    dm->FillAllTables(PathToDB);
    DM = std::move(dm);
}

void AutoSurvey::TakeParticularsAndOptions()
{
    // An empty particulars or options table leaves the survey's current values as they are.
    if (!DM->tblParticulars.empty()) {
        const TParticularsRecord &p = DM->tblParticulars.front();
        txtShipName = p.ShipName.Text();
        txtLBP = p.LBP;
        txtLightShip = p.LightShip;
    }
    if (!DM->tblOptions.empty()) {
        const TOptionsRecord &o = DM->tblOptions.front();
        ShipShape = static_cast<TShipShape>(o.ShipShape);
        LcfType = static_cast<TLcfType>(o.LcfType);
        MctType = static_cast<TMctType>(o.MctType);
        TableDensity = o.TableDensity;
    }
}

void AutoSurvey::CreateCalc()
{
    // The calculator keeps a pointer into DM's hydrostatic table, so it must be rebuilt after
    // every LoadShip. The callback forwards a notice only while OnNotice is set.
    calc = std::make_unique<TDraftCalc>(&DM->tblHydrostatic, txtLBP, [this](const QString &text) {
        if (OnNotice)
            OnNotice(text);
    });
}

void AutoSurvey::InitNew()
{
    LoadShip();
    TakeParticularsAndOptions();
    std::vector<std::pair<QString, double>> tanks;
    tanks.reserve(DM->tblballast.size());
    // Tank names and capacities are taken in ship-table order; FillNewAuto decides how they are
    // placed.
    for (const TBallastRecord &b : DM->tblballast)
        tanks.emplace_back(b.Tank.Text(), b.Capacity);
    m_ballast.FillNewAuto(tanks);
    UpdateBallastTotals();
    CreateCalc();
    SurveyDocument::InitNew();
}

void AutoSurvey::InitOpen()
{
    LoadShip();
    TakeParticularsAndOptions();
    CreateCalc();
    SurveyDocument::InitOpen();
}

void MetricAutoSurvey::InitOpen()
{
    LoadShip();
    // Particulars and ship options stay as the opened document stored them.
    if (!DM->tblOptions.empty())
        TableDensity = DM->tblOptions.front().TableDensity;
    CreateCalc();
    SurveyDocument::InitOpen();
}

void ImperialAutoSurvey::InitOpen()
{
    AutoSurvey::InitOpen();
}

double MetricAutoSurvey::ListCorrection(double dMidPort, double dMidStbd) const
{
    return calc->CalcListCor(dMidPort, dMidStbd);
}

double ImperialAutoSurvey::ListCorrection(double dMidPort, double dMidStbd) const
{
    return calc->CalcListCorImperial(dMidPort, dMidStbd);
}

void AutoSurvey::CalculateAll()
{
    const std::vector<double> numbers = NumberSnapshot();
    const std::vector<QString> texts = TextSnapshot();
    // If the initial side is incomplete, the final side is left untouched.
    if (CalculateInitial())
        CalculateFinal();
    // Both snapshots are taken before any field changes, so overflow undo and change notices
    // compare against the pre-calculation values.
    UndoOverflow(numbers);
    NotifyChanges(numbers, texts);
}

bool AutoSurvey::CalculateInitial() { return CalculateSurvey(1); }
bool AutoSurvey::CalculateFinal() { return CalculateSurvey(2); }

bool AutoSurvey::CalculateSurvey(int survey)
{
    SurveySide s = Side(survey);
    // A zero density or any zero draft counts as not entered, and the side returns false with
    // nothing changed.
    if (s.txtDensity == 0 || s.txtFwdPort == 0 || s.txtFwdStbd == 0 || s.txtAftPort == 0 || s.txtAftStbd == 0
        || s.txtMidPort == 0 || s.txtMidStbd == 0)
        return false;
    if (!calc || !CalculationBlocker().isEmpty())
        return false; // a survey whose ship was never loaded, or has no table, has nothing to compute with
    if (IsZero(txtLBP))
        return false; // the trim corrections divide by it, as in a manual survey
    // Only an initial calculation marks the document dirty.
    if (survey == 1)
        MarkDirty();

    // Each mark's port and starboard readings are averaged, e.g. 5.10 and 5.30 give 5.20.
    const double fm = (s.txtFwdPort + s.txtFwdStbd) / 2;
    const double am = (s.txtAftPort + s.txtAftStbd) / 2;
    const double mm = (s.txtMidPort + s.txtMidStbd) / 2;
    switch (PerpCorrection) {
    case pcNoDeflection:
        s.txtFdwCor = calc->CalcFwdCor(fm, am);
        s.txtAftCor = calc->CalcAftCor(fm, am);
        s.txtMidCor = calc->CalcMidCor(fm, am, mm);
        break;
    case pcDeflection:
        s.txtFdwCor = calc->CalcFwdCorHullDef(fm, am, mm);
        s.txtAftCor = calc->CalcAftCorHullDef(fm, am, mm);
        s.txtMidCor = calc->CalcMidCorHullDef(fm, am, mm);
        break;
    case pcManual:
        break; // as typed
    }
    // CalculateDrafts must run first because it fills the means of means read below.
    CalculateDrafts(s);

    const double mom = s.txtMeanOfMeans;
    s.txtDispl = calc->CalcDisplacement(mom);
    s.txtLcf = calc->CalcLCF(mom);
    s.txtTpc = calc->CalcTPC(mom);
    if (IsListCorrection) {
        s.txtListCor = ListCorrection(s.txtMidPort, s.txtMidStbd);
        s.txtTpcPort = calc->CalcTPC(s.txtMidPort);
        s.txtTpcStbd = calc->CalcTPC(s.txtMidStbd);
    } else {
        // With list correction off, all three fields are zeroed so that no stale values remain.
        s.txtListCor = 0;
        s.txtTpcPort = 0;
        s.txtTpcStbd = 0;
    }
    s.txtMctcPlus = calc->CalcMCT(s.txtMeanOfMeansPlus);
    s.txtMctcMinus = calc->CalcMCT(s.txtMeanOfMeansMinus);
    CalculateTrimAndTotals(s, TableDensity);
    if (survey == 1)
        CalculateConstantInitial();
    else
        CalculateConstantFinal();
    return true;
}
