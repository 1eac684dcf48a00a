/*
 * Implements the survey document shared by the four survey kinds: construction from the field
 * table, access to values through member pointers, the window rules (captions, editable fields,
 * recalculation triggers), undo snapshots, ballast table edits and the calculation steps the kinds
 * reuse. Each per-field operation walks Fields() and reaches the member through its number or text
 * pointer, so m_captions, m_editable and m_triggers are indexed like that table. Edits go through
 * SetNumber, SetText or the Ballast methods, which notify the owner and, once EnableValueChanged
 * has run from InitNew or InitOpen, call CalculateAll. A recalculation snapshots the values first,
 * so that only changed fields are reported and an overflow can be undone.
 */
#include "UnitBase.h"

#include "SurveyAuto.h"
#include "SurveyManual.h"

#include <Utils.h>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

QString FormatSurveyNumber(double v, int decimals)
{
    // QString::number with 'f' always writes "." and no group separator, whatever the locale; e.g.
    // -0.0004 with 3 decimals gives "-0.000" before the sign is stripped below.
    QString text = QString::number(v, 'f', decimals);
    // A value that rounds to zero takes the zero form, as the display format does: no "-0.000".
    if (text.startsWith(QLatin1Char('-')) && text.indexOf(QRegularExpression(QStringLiteral("[1-9]"))) < 0)
        text.remove(0, 1);
    return text;
}

SurveyDocument::SurveyDocument(TProgramState state) : MState(state)
{
    const auto &fields = Fields();
    // Each field takes its table default; a field without a number pointer is taken to have a text
    // pointer.
    for (const SurveyFieldInfo &f : fields) {
        if (f.number)
            this->*f.number = f.defaultNumber;
        else
            this->*f.text = QString::fromUtf8(f.defaultText);
    }
    // The per-field vectors are sized to the table before SetupUI and SetTextBoxes write into them
    // by index.
    m_captions.resize(fields.size());
    m_editable.resize(fields.size());
    // Triggers stay off until EnableValueChanged, so values set while a document is built or
    // opened do not recalculate.
    m_triggers.assign(fields.size(), false);
    SetupUI(IsMetric(), LcfType);
    // A manual survey passes pcManual here, so its corrections start editable whatever
    // PerpCorrection holds.
    SetTextBoxes(IsManual() ? pcManual : PerpCorrection, IsManual(), IsListCorrection);
}

SurveyDocument::~SurveyDocument() = default;

// The SurveySide holds references into this document, suffix 1 for survey 1 and suffix 2 for any
// other number, so it must not outlive the document. Its members follow the X-macro order, so each
// reference lines up with its name.
SurveySide SurveyDocument::Side(int survey)
{
#define KEELMARK_SIDE1(n) n##1,
#define KEELMARK_SIDE2(n) n##2,
    if (survey == 1)
        return SurveySide{KEELMARK_SURVEY_NUMBERS(KEELMARK_SIDE1) KEELMARK_SURVEY_TEXTS(KEELMARK_SIDE1)};
    return SurveySide{KEELMARK_SURVEY_NUMBERS(KEELMARK_SIDE2) KEELMARK_SURVEY_TEXTS(KEELMARK_SIDE2)};
#undef KEELMARK_SIDE1
#undef KEELMARK_SIDE2
}

int SurveyDocument::FieldIndex(const QString &name)
{
    // Built once, on the first call, from the static table; lookups match the exact name, case
    // included.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto &fields = Fields();
        for (int i = 0; i < static_cast<int>(fields.size()); ++i)
            h.insert(QString::fromLatin1(fields[static_cast<size_t>(i)].name), i);
        return h;
    }();
    return index.value(name, -1);
}

double SurveyDocument::Number(int field) const
{
    // field must be a valid index into Fields(); a text field reads as 0.
    const SurveyFieldInfo &f = Fields()[static_cast<size_t>(field)];
    return f.number ? this->*f.number : 0.0;
}

QString SurveyDocument::Text(int field) const
{
    // A number field reads as an empty string.
    const SurveyFieldInfo &f = Fields()[static_cast<size_t>(field)];
    return f.text ? this->*f.text : QString();
}

QString SurveyDocument::DisplayText(int field) const
{
    const SurveyFieldInfo &f = Fields()[static_cast<size_t>(field)];
    if (f.kind == FieldKind::Text)
        return this->*f.text;
    // While CalculationBlocker gives a reason, the figures that need hydrostatics display blank
    // instead of whatever the members hold.
    if (NeedsHydrostatics(field) && !CalculationBlocker().isEmpty())
        return {};
    return FormatSurveyNumber(this->*f.number, f.decimals);
}

void SurveyDocument::SetNumber(int field, double value)
{
    const SurveyFieldInfo &f = Fields()[static_cast<size_t>(field)];
    // The comparison is exact: an equal value neither notifies nor recalculates, and a text field
    // is ignored.
    if (!f.number || this->*f.number == value)
        return;
    this->*f.number = value;
    // The owner is notified before any recalculation runs.
    if (OnFieldChanged)
        OnFieldChanged(field);
    if (m_triggers[static_cast<size_t>(field)])
        EditValueChanged(field);
}

void SurveyDocument::SetText(int field, const QString &value)
{
    const SurveyFieldInfo &f = Fields()[static_cast<size_t>(field)];
    if (!f.text || this->*f.text == value)
        return;
    this->*f.text = value;
    if (OnFieldChanged)
        OnFieldChanged(field);
    // Text fields never start a recalculation.
}

void SurveyDocument::EditValueChanged(int /*field*/)
{
    // The field is not used: any trigger runs the whole calculation.
    CalculateAll();
}

// ---- Window rules ------------------------------------------------------------------------

void SurveyDocument::SetupUI(bool isMetric, TLcfType lcfType)
{
    // Kept so that BallastCaption uses the same unit system as the field captions.
    m_captionsMetric = isMetric;
    const auto &fields = Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const SurveyFieldInfo &f = fields[i];
        QString caption = QString::fromUtf8(isMetric ? f.captionMetric : f.captionImperial);
        // Only the two L.C.F. fields change caption with the origin; with any other LcfType they
        // keep the table's caption.
        if (f.number == &SurveyDocument::txtLcf1 || f.number == &SurveyDocument::txtLcf2) {
            if (lcfType == ltFromMidships)
                caption = isMetric ? QStringLiteral("LCF from Amidships [m]") : QStringLiteral("LCF from Amidships [ft]");
        }
        m_captions[i] = caption;
    }
}

QString SurveyDocument::BallastCaption(BallastColumn column) const
{
    const bool metric = m_captionsMetric;
    switch (column) {
    case BallastColumn::Tank: return QStringLiteral("Tank");
    case BallastColumn::Capacity: return metric ? QStringLiteral("Capacity [m3]") : QStringLiteral("Capacity [ft3]");
    // Density and weight captions are the same in both unit systems.
    case BallastColumn::Density: return QStringLiteral("Density [t/m3]");
    case BallastColumn::InitSounding:
    case BallastColumn::FinalSounding: return metric ? QStringLiteral("Sounding [m]") : QStringLiteral("Sounding [ft]");
    case BallastColumn::InitVolume:
    case BallastColumn::FinalVolume: return metric ? QStringLiteral("Volume [m3]") : QStringLiteral("Volume [ft3]");
    case BallastColumn::InitWeight:
    case BallastColumn::FinalWeight: return QStringLiteral("Weight [t]");
    }
    // Reached only for a value outside the listed columns.
    return {};
}

void SurveyDocument::SetTextBoxes(TPerpCorrection perpCorr, bool manual, bool /*listCorrection*/)
{
    // The list-correction rule follows the document's own flag, as the callers pass it.
    const auto &fields = Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        bool editable = false;
        switch (fields[i].role) {
        case FieldRole::Input: editable = true; break;
        case FieldRole::Result:
        case FieldRole::Ballast: editable = false; break;
        // Uses the parameter, while EnableValueChanged reads the member PerpCorrection.
        case FieldRole::Correction: editable = perpCorr == pcManual; break;
        case FieldRole::Particular:
        case FieldRole::Hydrostatic: editable = manual; break;
        // Reads the member IsListCorrection and ignores manual, so side T.P.C. fields can be
        // editable in an automatic survey while EnableValueChanged gives them no trigger there.
        case FieldRole::SideTpc: editable = IsListCorrection; break;
        }
        m_editable[i] = editable;
    }
}

// The triggers reflect the settings at the moment of the call; a later change of settings takes
// effect only with another call.
void SurveyDocument::EnableValueChanged()
{
    const auto &fields = Fields();
    const bool manual = IsManual();
    for (size_t i = 0; i < fields.size(); ++i) {
        const SurveyFieldInfo &f = fields[i];
        bool trigger = false;
        // Text fields and Result fields never get a trigger.
        if (f.kind == FieldKind::Number) {
            switch (f.role) {
            case FieldRole::Input:
            case FieldRole::Particular:
            case FieldRole::Ballast: trigger = true; break;
            case FieldRole::Correction: trigger = PerpCorrection == pcManual; break;
            case FieldRole::Hydrostatic: trigger = manual; break;
            case FieldRole::SideTpc: trigger = manual && IsListCorrection; break;
            case FieldRole::Result: break;
            }
        }
        m_triggers[i] = trigger;
    }
    // From now on each cell edit through AfterBallastEdit recalculates as well.
    m_ballastAttached = true;
}

void SurveyDocument::InitNew()
{
    // Only attaches the triggers here; the kinds may override this virtual.
    EnableValueChanged();
}

void SurveyDocument::InitOpen()
{
    EnableValueChanged();
}

// ---- Undo ---------------------------------------------------------------------------------

SurveyDocument::State SurveyDocument::SaveState() const
{
    // The brace list follows the order of State's members; numbers and texts are filled below, the
    // ballast rows are copied together with the current row.
    State s{MState, ShipShape, LcfType, MctType, IsLoading, IsListCorrection, PerpCorrection, PathToDB, TableDensity,
            m_captionsMetric, m_editable, {}, {}, m_ballast.Rows(), m_ballast.CurrentRow()};
    const auto &fields = Fields();
    s.numbers.reserve(fields.size());
    s.texts.reserve(fields.size());
    for (const SurveyFieldInfo &f : fields) {
        // Both vectors get one entry per field, 0.0 or an empty string for the other kind, so they
        // index like Fields().
        s.numbers.push_back(f.number ? this->*f.number : 0.0);
        s.texts.push_back(f.text ? this->*f.text : QString());
    }
    return s;
}

bool SurveyDocument::State::SameContent(const State &o) const
{
    // editable and ballastCurrent are left out, so two states that differ only in those compare
    // equal.
    return mState == o.mState && shipShape == o.shipShape && lcfType == o.lcfType && mctType == o.mctType
           && isLoading == o.isLoading && isListCorrection == o.isListCorrection && perpCorrection == o.perpCorrection
           && pathToDB == o.pathToDB && tableDensity == o.tableDensity && captionsMetric == o.captionsMetric
           && numbers == o.numbers && texts == o.texts && ballast == o.ballast;
}

void SurveyDocument::RestoreState(const State &s)
{
    MState = s.mState;
    ShipShape = s.shipShape;
    LcfType = s.lcfType;
    MctType = s.mctType;
    IsLoading = s.isLoading;
    IsListCorrection = s.isListCorrection;
    PerpCorrection = s.perpCorrection;
    PathToDB = s.pathToDB;
    TableDensity = s.tableDensity;
    const auto &fields = Fields();
    // Stops at the shorter of the table and the saved vector, so a state with fewer entries
    // restores only its leading fields; no OnFieldChanged is sent.
    for (size_t i = 0; i < fields.size() && i < s.numbers.size(); ++i) {
        if (fields[i].number)
            this->*fields[i].number = s.numbers[i];
        else
            this->*fields[i].text = s.texts[i];
    }
    // Captions are rebuilt from the saved unit system, not from MState.
    m_ballast.Assign(s.ballast, s.ballastCurrent);
    SetupUI(s.captionsMetric, LcfType);
    // Editable flags are copied after SetupUI; the triggers are left as last attached.
    m_editable = s.editable;
}

// ---- Ballast tank table ----------------------------------------------------------------

void SurveyDocument::UpdateBallastTotals()
{
    // Snapshot before the totals are written, so that an overflowing total is undone and only real
    // changes are reported.
    const std::vector<double> numbers = NumberSnapshot();
    txtBallastWater1 = m_ballast.InitTotal(MState);
    txtBallastWater2 = m_ballast.FinalTotal(MState);
    UndoOverflow(numbers);
    // NotifyChanges also calls OnCalculated, so checks are redone after each ballast edit even
    // without a recalculation.
    NotifyChanges(numbers, TextSnapshot());
}

void SurveyDocument::AfterBallastEdit()
{
    // Totals come first, so OnBallastChanged sees them already updated.
    UpdateBallastTotals();
    if (OnBallastChanged)
        OnBallastChanged();
    // A cell edit and the totals it changes each ask for one recalculation; one run
    // gives the same results.
    if (m_ballastAttached)
        CalculateAll();
}

int SurveyDocument::BallastSetCell(int row, BallastColumn column, const std::optional<double> &value)
{
    // The table's return value is passed back unchanged once totals and recalculation are done.
    const int at = m_ballast.SetCell(row, column, value);
    AfterBallastEdit();
    return at;
}

int SurveyDocument::BallastSetTank(int row, const QString &tank)
{
    const int at = m_ballast.SetTank(row, tank);
    AfterBallastEdit();
    return at;
}

int SurveyDocument::BallastAppend(const BallastRow &row)
{
    const int at = m_ballast.Append(row);
    AfterBallastEdit();
    return at;
}

void SurveyDocument::BallastRemove(int row)
{
    m_ballast.Remove(row);
    AfterBallastEdit();
}

void SurveyDocument::mnuLoadAllTanksClick(std::optional<BallastColumn> focused)
{
    if (!focused)
        return;
    m_ballast.LoadAllTanks(*focused);
    UpdateBallastTotals();
    if (OnBallastChanged)
        OnBallastChanged();
    // Unlike AfterBallastEdit, this recalculates even before EnableValueChanged has run.
    CalculateAll();
}

void SurveyDocument::mnuDischargeAllTanksClick(std::optional<BallastColumn> focused)
{
    if (!focused)
        return;
    m_ballast.DischargeAllTanks(*focused);
    UpdateBallastTotals();
    if (OnBallastChanged)
        OnBallastChanged();
    // Recalculates without checking m_ballastAttached, as mnuLoadAllTanksClick does.
    CalculateAll();
}

void SurveyDocument::mnuFillDownClick(std::optional<BallastColumn> focused)
{
    if (!focused)
        return;
    m_ballast.FillDown(*focused);
    UpdateBallastTotals();
    if (OnBallastChanged)
        OnBallastChanged();
    // Recalculates without checking m_ballastAttached, as the other two menu commands do.
    CalculateAll();
}

// ---- Calculation steps shared by the four kinds -----------------------------------------

SurveyDocument::Constants SurveyDocument::UnitConstants() const
{
    // In both unit systems the second constant is half the first.
    return IsMetric() ? Constants{100.0, 50.0} : Constants{12.0, 6.0};
}

void SurveyDocument::MarkDirty()
{
    if (SetDirty)
        SetDirty(true);
}

void SurveyDocument::CalculateDrafts(SurveySide &s)
{
    // Mean of port and starboard at each mark, then its correction; e.g. forward 5.10 and 5.20
    // with correction 0.02 give a true forward draft of 5.17.
    const double fm = (s.txtFwdPort + s.txtFwdStbd) / 2;
    const double am = (s.txtAftPort + s.txtAftStbd) / 2;
    const double mm = (s.txtMidPort + s.txtMidStbd) / 2;
    s.txtFwdTrue = fm + s.txtFdwCor;
    s.txtAftTrue = am + s.txtAftCor;
    s.txtMidTrue = mm + s.txtMidCor;
    const double f = s.txtFwdTrue;
    const double a = s.txtAftTrue;
    const double m = s.txtMidTrue;
    // Positive when the forward true draft is the deeper.
    s.txtTrim = f - a;
    // Box shape weights midships 4 of 6, other shapes 6 of 8; e.g. f 5, a 6, m 5.6 give (11 +
    // 22.4) / 6 = 5.567 for a box and (11 + 33.6) / 8 = 5.575 otherwise.
    s.txtMeanOfMeans = ShipShape == ssBoxShape ? (f + a + 4 * m) / 6 : (f + a + 6 * m) / 8;
    // Half a metre or half a foot: the offset is in the survey's own length unit.
    s.txtMeanOfMeansPlus = s.txtMeanOfMeans + 0.5;
    s.txtMeanOfMeansMinus = s.txtMeanOfMeans - 0.5;
    // Midships against the mean of forward and aft: deeper midships is sag, shallower is hog, and
    // IsZero decides even keel; e.g. f 5, a 6, m 5.6 give 0.1, sag.
    const double dev = m - (f + a) / 2;
    if (IsZero(dev))
        s.txtHull = QStringLiteral("Even Keel");
    else if (dev < 0)
        s.txtHull = QStringLiteral("Hog");
    else
        s.txtHull = QStringLiteral("Sag");
}

void SurveyDocument::CalculateTrimAndTotals(SurveySide &s, double tableDensity)
{
    const Constants k = UnitConstants();
    // Lever: distance of the centre of flotation aft of amidships.
    const double x = LcfType == ltFromMidships ? s.txtLcf : txtLBP / 2 - s.txtLcf;
    // The size comes from here and the sign from below; e.g. x 2, TPC 20, trim -0.5, k1 100, LBP
    // 100 give 20, kept positive because trim is negative and x is positive.
    const double first = std::fabs(x * s.txtTpc * s.txtTrim * k.k1 / txtLBP);
    bool negative;
    // Negative when trim is not negative and x is positive, or trim is negative and x is not
    // positive; a zero trim makes the size 0, so its sign does not matter.
    if (s.txtTrim >= 0)
        negative = x > 0;
    else
        negative = !(x > 0);
    s.txt1stCor = negative ? -first : first;

    double dM = s.txtMctcPlus - s.txtMctcMinus;
    // With mtMeters the M.C.T. difference is divided by 100 before use.
    if (MctType == mtMeters)
        dM = dM / 100;
    // The absolute value makes the second correction add to U whatever the direction of the trim.
    s.txt2ndCor = std::fabs(s.txtTrim * s.txtTrim * dM * k.k2 / txtLBP);

    const double u = s.txtDispl + s.txtListCor + s.txt1stCor + s.txt2ndCor;
    // Scales U by the relative difference from the table density; e.g. U 10000, density 1.020,
    // table 1.025 give -50 / 1.025 = about -48.78.
    s.txtDensityCor = (s.txtDensity - tableDensity) * u / tableDensity;
    s.txtTotalDeductibles = s.txtFuelOil + s.txtDieselOil + s.txtLubOil + s.txtSludge + s.txtBallastWater
                            + s.txtFreshWater + s.txtOther;
    s.txtCorrectedDispl = u + s.txtDensityCor;
    s.txtNetDispl = s.txtCorrectedDispl - s.txtTotalDeductibles;
}

void SurveyDocument::CalculateConstantInitial()
{
    // When loading, initial net displacement less light ship is the constant and cargo is 0; when
    // discharging that difference is put in the cargo and the constant is 0.
    if (IsLoading) {
        txtConstant = txtNetDispl1 - txtLightShip;
        txtTotalCargo = 0;
    } else {
        txtConstant = 0;
        txtTotalCargo = txtNetDispl1 - txtLightShip;
    }
}

void SurveyDocument::CalculateConstantFinal()
{
    // The constant comes from the survey at which the ship is without this cargo.
    if (IsLoading) {
        txtConstant = txtNetDispl1 - txtLightShip;
        // e.g. net 8000 initial, 20000 final, light ship 6000: constant 2000, cargo 12000.
        txtTotalCargo = txtNetDispl2 - txtNetDispl1;
    } else {
        txtConstant = txtNetDispl2 - txtLightShip;
        // e.g. net 20000 initial, 8000 final, light ship 6000: constant 2000, cargo 12000.
        txtTotalCargo = txtNetDispl1 - txtNetDispl2;
    }
}

std::vector<double> SurveyDocument::NumberSnapshot() const
{
    const auto &fields = Fields();
    // Text fields hold 0.0, so the entries index like Fields().
    std::vector<double> v(fields.size(), 0.0);
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].number)
            v[i] = this->*fields[i].number;
    return v;
}

std::vector<QString> SurveyDocument::TextSnapshot() const
{
    const auto &fields = Fields();
    // Number fields hold an empty string, so the entries index like Fields().
    std::vector<QString> v(fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].text)
            v[i] = this->*fields[i].text;
    return v;
}

void SurveyDocument::NotifyChanges(const std::vector<double> &numbers, const std::vector<QString> &texts)
{
    if (OnFieldChanged) {
        const auto &fields = Fields();
        for (size_t i = 0; i < fields.size(); ++i) {
            const SurveyFieldInfo &f = fields[i];
            // Numbers compare with ==, so a NaN value always counts as changed; both snapshots
            // need one entry per field.
            const bool changed = f.number ? !(this->*f.number == numbers[i]) : this->*f.text != texts[i];
            if (changed)
                OnFieldChanged(static_cast<int>(i));
        }
    }
    // Called even when nothing changed or no OnFieldChanged is set.
    if (OnCalculated)
        OnCalculated();
}

void SurveyDocument::UndoOverflow(const std::vector<double> &numbers)
{
    const auto &fields = Fields();
    // Any infinite or NaN number restores every number field from the snapshot, not only the bad
    // one; text fields keep their new values.
    const auto overflowed = [this](const SurveyFieldInfo &f) { return f.number && !std::isfinite(this->*f.number); };
    // When all numbers are finite the new values stay.
    if (std::none_of(fields.begin(), fields.end(), overflowed))
        return;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].number)
            this->*fields[i].number = numbers[i];
}

std::unique_ptr<SurveyDocument> CreateSurvey(TProgramState state)
{
    switch (state) {
    case psManualMetric: return std::make_unique<MetricManualSurvey>();
    case psManualImperial: return std::make_unique<ImperialManualSurvey>();
    case psAutoMetric: return std::make_unique<MetricAutoSurvey>();
    case psAutoImperial: return std::make_unique<ImperialAutoSurvey>();
    // psEmpty, or any state outside the four kinds, gives no document.
    default: return nullptr;
    }
}
