/*
 * Holds the securing-calculation document: ship and cargo inputs, a grid of lashing rows, the
 * calculated forces and verdicts, the XML voyage file, and the values a report reads.
 * SecuringDocument owns the inputs, rows and results. AdvancedDocument and AlternativeDocument
 * supply the grid columns and the per-row balance arithmetic. Every setter stores a value through
 * an InputField member pointer, emits changed, and for recalculating fields runs CalculateAll.
 * CalculateAll calculates only when CanCalculate allows it, and then always runs forces, balances,
 * verdicts and result text in that order. OpenSecuringDocument reads the file once, picks the
 * subclass from its header, loads the values, and then calculates.
 */
#include "SecuringDocument.h"

#include "AppError.h"
#include "DocumentLifecycle.h"
#include "SecuringTables.h"
#include "Utils.h"
#include "Xml.h"


#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

using namespace SecuringTables;

namespace
{

const QString kPortFailure = QStringLiteral("NOT O.K.  Place More Lashing On P/Side.");
const QString kStbdFailure = QStringLiteral("NOT O.K.  Place More Lashing On S/Side.");
const QString kFwdFailure = QStringLiteral("NOT O.K.  Place More Lashing On Fwd/Side.");
const QString kAftFailure = QStringLiteral("NOT O.K.  Place More Lashing On Aft/Side.");
// Balances treats a result as passed only when its text equals kPassed, so the verdict strings
// double as the pass flag.
const QString kPassed = QStringLiteral("O.K.");

// Default Class / Type text for new and empty rows in both methods' grids.
const QString kClassOneChain = QStringLiteral("Class 1 chain");

// "%f" of the reports and the alternative method's text: fixed, two decimals.
QString Fixed(double v, int decimals = 2) { return QString::number(v, 'f', decimals); }
// Appends a unit after the two-decimal figure, e.g. 7.5 with "m" gives "7.50 m".
QString WithUnit(double v, const char *unit) { return Fixed(v) + QLatin1Char(' ') + QLatin1String(unit); }
// A figure for the report: printed as Fixed prints it, a number to a spreadsheet.
QVariant Figure(double v) { return ReportFigureValue(v, Fixed(v)); }

// Both open paths throw this one message, whatever went wrong while reading.
QString OpenFailure(const QString &path) { return QStringLiteral("Unable to open the file: ") + path; }

// Angles in the grid are whole degrees, so conversion takes an int.
double Radians(int degrees) { return degrees * std::numbers::pi / 180.0; }

// Where each input lives in the file, in the file's order.
struct FileValue
{
    // Name of the enclosing element that groups several inputs when saved.
    const char *group;
    const char *element;
    // Must name an entry of SecuringInputFields, because the save and open loops dereference the
    // lookup result directly.
    const char *field;
};
// SaveVoyage opens a new group element whenever the group changes, so entries of one group must
// stay adjacent or that group would be written twice.
constexpr FileValue kFileValues[] = {
    {"ShipParticulars", "ShipName", "txtShipName"},
    {"ShipParticulars", "ShipLength", "txtShipLength"},
    {"ShipParticulars", "ShipGm", "txtShipGM"},
    {"ShipParticulars", "ShipBreadth", "txtShipBreadth"},
    {"ShipParticulars", "ShipSpeed", "txtShipSpeed"},
    {"CargoParticulars", "CargoName", "txtCargoName"},
    {"CargoParticulars", "CargoMass", "txtCargoMass"},
    {"CargoParticulars", "CargoLength", "txtCargoLength"},
    {"CargoParticulars", "CargoWidth", "txtCargoWidth"},
    {"CargoParticulars", "CargoHeight", "txtCargoHeight"},
    {"CargoParticulars", "VertPosition", "cmbVertical"},
    {"CargoParticulars", "LongPosition", "cmbLongitudinal"},
    {"CargoParticulars", "FrictionCoef", "cmbFriction"},
    {"CargoParticulars", "TippingArm", "txtTippingArm"},
    {"CargoParticulars", "StableArm", "txtStableArm"},
    {"General", "RestrictedArea", "ckRestrictedArea"},
    {"General", "Remarks", "txtRemarks"},
};

// A value the file must have: a missing element fails the open like a bad value.
pugi::xml_node Required(pugi::xml_node node, const char *name, const QString &fileName)
{
    // A null node is the only failure case; a present but empty element passes and is parsed by
    // the caller.
    if (!node)
        throw AppError(QStringLiteral("Unable to load the file: %1 (no element \"%2\")")
                           .arg(fileName, QLatin1String(name)));
    return node;
}

// Maps a list field to the items it indexes; any list field other than the two named here falls
// through to the friction items.
const QStringList &ItemsOf(const InputField &field)
{
    const QString name = QLatin1String(field.name);
    if (name == QLatin1String("cmbVertical"))
        return VerticalItems();
    if (name == QLatin1String("cmbLongitudinal"))
        return LongitudinalItems();
    return FrictionItems();
}

QString SelectedText(const QStringList &items, int index)
{
    return index >= 0 && index < items.size() ? items[index] : QString();
}

} // namespace

// ---- Descriptions -----------------------------------------------------------------------

const QStringList &VerticalItems()
{
    // The selected index is used directly as the stowage level passed to the force tables.
    static const QStringList items{QStringLiteral("Deck High"), QStringLiteral("Deck Low"),
                                   QStringLiteral("TweenDeck"), QStringLiteral("Lower Hold")};
    return items;
}

const QStringList &LongitudinalItems()
{
    // Builds "0.0" to "1.0" in tenths, eleven items, so index 3 reads back as 0.3.
    static const QStringList items = [] {
        QStringList l;
        for (int i = 0; i <= 10; ++i)
            l << Fixed(i / 10.0, 1);
        return l;
    }();
    return items;
}

const QStringList &FrictionItems()
{
    // Six friction coefficients from 0.0 to 0.5; index 2 gives a μ of 0.2.
    static const QStringList items{QStringLiteral("0.0"), QStringLiteral("0.1"), QStringLiteral("0.2"),
                                   QStringLiteral("0.3"), QStringLiteral("0.4"), QStringLiteral("0.5")};
    return items;
}

// Describes each input once, in the order and groups the input form and MissingInputs use; this
// order differs from the file order (GM comes last among the ship reals here). Text fields do not
// set recalculates, so editing a name or the remarks only emits changed.
const std::vector<InputField> &SecuringInputFields()
{
    using S = SecuringInputs;
    auto text = [](const char *name, const char *group, const char *caption, const char *hint, QString S::*m) {
        InputField f{name, group, caption, InputKind::Text, hint};
        f.text = m;
        return f;
    };
    auto real = [](const char *name, const char *group, const char *caption, double S::*m) {
        InputField f{name, group, caption, InputKind::Real, ""};
        f.real = m;
        f.recalculates = true;
        return f;
    };
    auto list = [](const char *name, const char *group, const char *caption, int S::*m) {
        InputField f{name, group, caption, InputKind::List, ""};
        f.index = m;
        f.recalculates = true;
        return f;
    };
    // Built once, on the first call; the lambda captures the helper lambdas by reference, which is
    // only valid during this one initialisation.
    static const std::vector<InputField> fields = [&] {
        const char *ship = "Ship Particulars";
        const char *cargo = "Cargo Unit Data";
        const char *stowage = "Stowage Position";
        std::vector<InputField> v{
            text("txtShipName", ship, "Name", "<Ship Name>", &S::txtShipName),
            real("txtShipLength", ship, "Length [m]", &S::txtShipLength),
            real("txtShipBreadth", ship, "Breadth [m]", &S::txtShipBreadth),
            real("txtShipSpeed", ship, "Speed [kt]", &S::txtShipSpeed),
            real("txtShipGM", ship, "GM [m]", &S::txtShipGM),
            text("txtCargoName", cargo, "Name", "<Cargo Name>", &S::txtCargoName),
            real("txtCargoMass", cargo, "Mass [t]", &S::txtCargoMass),
            real("txtCargoLength", cargo, "Length [m]", &S::txtCargoLength),
            real("txtCargoWidth", cargo, "Width [m]", &S::txtCargoWidth),
            real("txtCargoHeight", cargo, "Height [m]", &S::txtCargoHeight),
            list("cmbVertical", stowage, "Vertical", &S::cmbVertical),
            list("cmbLongitudinal", stowage, "Longitudinal", &S::cmbLongitudinal),
            list("cmbFriction", stowage, "Coefficient of friction ( \u03BC )", &S::cmbFriction),
            real("txtTippingArm", stowage, "Lever arm of tipping ( a ) [m]", &S::txtTippingArm),
            real("txtStableArm", stowage, "Lever arm of stableness ( b ) [m]", &S::txtStableArm),
        };
        // The check box is built by hand because there is no helper for InputKind::Check; it
        // recalculates because the restricted-area flag feeds the sloshing forces.
        InputField restricted{"ckRestrictedArea", stowage, "Restricted Area", InputKind::Check, ""};
        restricted.check = &S::ckRestrictedArea;
        restricted.recalculates = true;
        v.push_back(restricted);
        v.push_back(text("txtRemarks", "Remarks", "Remarks", "", &S::txtRemarks));
        return v;
    }();
    return fields;
}

// Linear search by field name; an unknown name yields nullptr.
const InputField *FindInputField(const QString &name)
{
    for (const InputField &f : SecuringInputFields())
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

// ---- Document ---------------------------------------------------------------------------

SecuringDocument::SecuringDocument(QObject *parent) : QObject(parent) {}
SecuringDocument::~SecuringDocument() = default;

// Any method other than smAdvanced yields the alternative document.
std::unique_ptr<SecuringDocument> SecuringDocument::Create(TSecuringMethod method, QObject *parent)
{
    if (method == TSecuringMethod::smAdvanced)
        return std::make_unique<AdvancedDocument>(parent);
    return std::make_unique<AlternativeDocument>(parent);
}

// These two strings are written into the file header and are the only values SecuringMethodOf
// accepts on open, so the two must stay in step.
QString SecuringDocument::MethodName() const
{
    return Method() == TSecuringMethod::smAdvanced ? QStringLiteral("Advanced") : QStringLiteral("Alternative");
}

// changed is emitted before the recalculation, and calculated follows it only when CanCalculate
// passes.
void SecuringDocument::ChangedInput(const InputField &field)
{
    emit changed();
    if (field.recalculates)
        CalculateAll();
}

void SecuringDocument::SetText(const InputField &field, const QString &value)
{
    // The field must be of the kind the setter handles, because only that kind's member pointer is
    // set in the InputField.
    m_inputs.*field.text = value;
    ChangedInput(field);
}

void SecuringDocument::SetReal(const InputField &field, double value)
{
    m_inputs.*field.real = value;
    ChangedInput(field);
}

void SecuringDocument::SetIndex(const InputField &field, int index)
{
    // An index the field's list does not have is stored as -1, meaning no selection; for example,
    // 11 on the eleven-item longitudinal list becomes -1.
    m_inputs.*field.index = index >= 0 && index < ItemsOf(field).size() ? index : -1;
    ChangedInput(field);
}

void SecuringDocument::SetCheck(const InputField &field, bool value)
{
    m_inputs.*field.check = value;
    ChangedInput(field);
}

// Rows that SetupUI creates take each column's setupValue, while rows added later through NewRow
// take newRowValue, so the two can start differently.
SecuringDocument::Row SecuringDocument::SetupRow() const
{
    Row row;
    for (const LashingColumn &c : Columns())
        row.push_back(c.setupValue);
    return row;
}

SecuringDocument::Row SecuringDocument::NewRow() const
{
    Row row;
    for (const LashingColumn &c : Columns())
        row.push_back(c.newRowValue);
    return row;
}

// row and column must be in range, since both index the vectors unchecked. An invalid QVariant is
// stored as it is and clears the cell; otherwise the value is converted to the column's kind.
void SecuringDocument::SetCell(int row, int column, const QVariant &value)
{
    const LashingColumn &c = Columns()[size_t(column)];
    QVariant v = value;
    if (v.isValid()) {
        switch (c.kind) {
        case CellKind::Text:
        case CellKind::List:
            // A maxLength of 0 passes -1 to left, which keeps the whole text.
            v = v.toString().left(c.maxLength > 0 ? c.maxLength : -1);
            // An emptied text cell holds no value; the empty list item is a value of its own.
            if (c.kind == CellKind::Text && v.toString().isEmpty())
                v = QVariant();
            break;
        // Text that is not a number converts to 0 for Integer and Real cells.
        case CellKind::Integer: v = v.toInt(); break;
        case CellKind::Real: v = v.toDouble(); break;
        }
    }
    // For the alternative method, cells of the computed columns written here are overwritten by
    // the next successful calculation.
    m_rows[size_t(row)][size_t(column)] = v;
    emit cellChanged(row, column);
    emit changed();
    CalculateAll();
}

SecuringDocument::State SecuringDocument::SaveState() const
{
    // The column vector's address records which method the snapshot belongs to.
    return {m_inputs, m_rows, m_results, m_resultLines, &Columns()};
}

// Two states have the same content when inputs, row count and column set match and every
// non-computed cell is equal; results, result lines and computed cells are not compared, since
// they follow from the rest.
bool SecuringDocument::State::SameContent(const State &other) const
{
    if (!(inputs == other.inputs) || rows.size() != other.rows.size() || columns != other.columns)
        return false;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size() && columns && c < columns->size(); ++c)
            if (!(*columns)[c].computed && rows[r][c] != other.rows[r][c])
                return false;
    return true;
}

// Results and text are restored first, so that a snapshot whose inputs block calculation still
// shows its own last results; CalculateAll then refreshes them when it can.
void SecuringDocument::RestoreState(const State &state)
{
    m_inputs = state.inputs;
    m_rows = state.rows;
    m_results = state.results;
    m_resultLines = state.resultLines;
    emit inputsReset();
    emit rowsReset();
    emit calculated();
    CalculateAll();
}

// Unlike InsertRow, this emits neither changed nor a recalculation.
void SecuringDocument::AppendRow()
{
    m_rows.push_back(NewRow());
    emit rowsInserted(RowCount() - 1, RowCount() - 1);
}

void SecuringDocument::InsertRow(int row)
{
    // row may equal RowCount, which inserts after the last row.
    if (row < 0 || row > RowCount())
        return;
    m_rows.insert(m_rows.begin() + row, NewRow());
    emit rowsInserted(row, row);
    emit changed();
    CalculateAll();
}

void SecuringDocument::RemoveRow(int row)
{
    // An out-of-range row is ignored without any signal.
    if (row < 0 || row >= RowCount())
        return;
    m_rows.erase(m_rows.begin() + row);
    emit rowsRemoved(row, row);
    emit changed();
    CalculateAll();
}

// Empty cells count as 0 through Number.
double SecuringDocument::ColumnSum(int column) const
{
    double sum = 0;
    for (int r = 0; r < RowCount(); ++r)
        sum += Number(r, column);
    return sum;
}

void SecuringDocument::SetupUI()
{
    // Replaces every row with five setup rows and does not calculate.
    m_rows.assign(5, SetupRow());
    emit rowsReset();
}

double SecuringDocument::Number(int row, int column) const
{
    const QVariant &v = Cell(row, column);
    // An empty cell reads as 0, and a text cell that does not parse also gives 0.
    return v.isValid() ? v.toDouble() : 0.0;
}

QString SecuringDocument::TextOf(int row, int column) const
{
    const QVariant &v = Cell(row, column);
    return v.isValid() ? v.toString() : QString();
}

int SecuringDocument::StowageLevel() const
{
    // No selection (-1) falls back to level 0, the first vertical item.
    return m_inputs.cmbVertical >= 0 ? m_inputs.cmbVertical : 0;
}

double SecuringDocument::LongitudinalPosition() const
{
    // Reads the selected item text as a number, e.g. index 5 gives 0.5; with no selection the
    // empty text gives 0.
    return SelectedText(LongitudinalItems(), m_inputs.cmbLongitudinal).toDouble();
}

double SecuringDocument::Friction() const
{
    return SelectedText(FrictionItems(), m_inputs.cmbFriction).toDouble();
}

// Blocks calculation when any one of the ten real inputs is zero by IsZero, or when the subclass
// rejects the lashings.
bool SecuringDocument::CanCalculate() const
{
    const SecuringInputs &i = m_inputs;
    for (double v : {i.txtShipLength, i.txtShipBreadth, i.txtShipSpeed, i.txtShipGM, i.txtCargoMass,
                     i.txtCargoLength, i.txtCargoWidth, i.txtCargoHeight, i.txtTippingArm, i.txtStableArm})
        if (IsZero(v))
            return false;
    return LashingsAllowCalculation();
}

// Lists what CanCalculate is waiting for, one line per group, e.g. zero length and GM give "Ship
// Particulars: Length [m], GM [m]". It relies on the fields of a group being adjacent in
// SecuringInputFields.
QStringList SecuringDocument::MissingInputs() const
{
    QStringList lines;
    QString group;
    QStringList captions;
    // Flushes the captions collected for the current group, if any, and starts afresh for the next
    // one.
    auto close = [&] {
        if (!captions.isEmpty())
            lines << group + QStringLiteral(": ") + captions.join(QStringLiteral(", "));
        captions.clear();
    };
    // The numbers CanCalculate needs are every real input.
    for (const InputField &f : SecuringInputFields()) {
        if (f.kind != InputKind::Real)
            continue;
        // A change of group closes the previous one before captions of the new group are
        // collected.
        if (group != QLatin1String(f.group)) {
            close();
            group = QLatin1String(f.group);
        }
        if (IsZero(m_inputs.*f.real))
            captions << QString::fromUtf8(f.caption);
    }
    close();
    // The subclass names the column whose values are missing.
    if (!LashingsAllowCalculation())
        lines << QStringLiteral("Lashings: ") + MissingLashingValue();
    return lines;
}

// When calculation is blocked, the previous results and result lines stay as they were.
void SecuringDocument::CalculateAll()
{
    if (CanCalculate())
        RunCalculation();
}

// Order matters: balances use Fz from CalculateForces, verdicts compare balances with Fx and Fy,
// and the text prints the verdicts.
void SecuringDocument::RunCalculation()
{
    CalculateForces();
    CalculateBalances();
    CalculateVerdicts();
    BuildResultText();
    emit calculated();
    emit changed();
}

// Fills every force and acceleration from the tables. ax depends only on the stowage level, az
// only on the longitudinal position, and ay on level, position, breadth and GM.
void SecuringDocument::CalculateForces()
{
    const SecuringInputs &i = m_inputs;
    SecuringResults &r = m_results;
    const int level = StowageLevel();
    const double position = LongitudinalPosition();
    const bool restricted = i.ckRestrictedArea;

    r.cf = LengthSpeedFactor(i.txtShipLength, i.txtShipSpeed);
    r.windX = WindForceX(level, i.txtCargoWidth, i.txtCargoHeight);
    r.windY = WindForceY(level, i.txtCargoLength, i.txtCargoHeight);
    r.sloshingX = SloshingForceX(level, restricted, i.txtCargoWidth, i.txtCargoHeight);
    r.sloshingY = SloshingForceY(level, restricted, i.txtCargoLength, i.txtCargoHeight);
    r.ax = LongitudinalAcceleration(level);
    r.ay = TransverseAcceleration(level, position, i.txtShipBreadth, i.txtShipGM);
    r.az = VerticalAcceleration(position);
    r.Fx = ExternalForce(i.txtCargoMass, r.ax, r.cf, r.windX, r.sloshingX);
    r.Fy = ExternalForce(i.txtCargoMass, r.ay, r.cf, r.windY, r.sloshingY);
    r.Fz = VerticalForce(i.txtCargoMass, r.az, r.cf);
}

void SecuringDocument::CalculateVerdicts()
{
    SecuringResults &r = m_results;
    // Kept with the results: a later change of the arm that blocks the calculation must not
    // move what the last verdicts were judged against.
    r.tippingMoment = m_inputs.txtTippingArm * r.Fy;
    const double tipping = r.tippingMoment;
    // Ties pass.
    r.portSlidingResult = r.portSliding >= r.Fy ? kPassed : kPortFailure;
    r.stbdSlidingResult = r.stbdSliding >= r.Fy ? kPassed : kStbdFailure;
    // Tipping passes when the moment does not exceed the capacity, e.g. a = 1.2 m and Fy = 50 kN
    // give 60 kN·m, which must be at most portTipping.
    r.portTippingResult = tipping <= r.portTipping ? kPassed : kPortFailure;
    r.stbdTippingResult = tipping <= r.stbdTipping ? kPassed : kStbdFailure;
    // Both longitudinal arrangements are judged against the same Fx.
    r.fwdSlidingResult = r.fwdSliding >= r.Fx ? kPassed : kFwdFailure;
    r.aftSlidingResult = r.aftSliding >= r.Fx ? kPassed : kAftFailure;
}

// Returns nothing until result text exists, i.e. before the first successful calculation or after
// restoring a state that had none.
std::vector<SecuringBalance> SecuringDocument::Balances() const
{
    if (m_resultLines.isEmpty())
        return {};
    const SecuringResults &r = m_results;
    const QString kN = QStringLiteral("kN");
    const QString kNm = QStringLiteral("kN\u00B7m");
    const double tipping = r.tippingMoment;
    return {
        {QStringLiteral("Sliding PORT"), kN, r.Fy, r.portSliding, r.portSlidingResult == kPassed},
        {QStringLiteral("Sliding STBD"), kN, r.Fy, r.stbdSliding, r.stbdSlidingResult == kPassed},
        {QStringLiteral("Sliding FWD"), kN, r.Fx, r.fwdSliding, r.fwdSlidingResult == kPassed},
        {QStringLiteral("Sliding AFT"), kN, r.Fx, r.aftSliding, r.aftSlidingResult == kPassed},
        {QStringLiteral("Tipping PORT"), kNm, tipping, r.portTipping, r.portTippingResult == kPassed},
        {QStringLiteral("Tipping STBD"), kNm, tipping, r.stbdTipping, r.stbdTippingResult == kPassed},
    };
}

// Each subclass formats figures its own way through AccelerationText and ForceText; verdicts are
// copied from the results unchanged.
void SecuringDocument::BuildResultText()
{
    const SecuringResults &r = m_results;
    const QString tab = QStringLiteral("\t");
    const QString tabs = QStringLiteral("\t\t");
    auto motion = [&](const char *accelerationLabel, double a, const char *forceLabel, const char *forceName, double f) {
        return QLatin1String(accelerationLabel) + AccelerationText(a) + QStringLiteral(" m/s2") + tabs
               + QLatin1String(forceLabel) + tabs + QLatin1String(forceName) + ForceText(f) + QStringLiteral(" kN");
    };
    QStringList lines;
    lines << QStringLiteral(" Correction factor \t\tcf = ") + Fixed(r.cf);
    lines << motion(" Longitudinal acceleration\tAx = ", r.ax, " Longitudinal force", "Fx = ", r.Fx);
    lines << motion(" Transverse acceleration \tAy = ", r.ay, " Transverse force", "Fy = ", r.Fy);
    lines << motion(" Vertical acceleration \tAz = ", r.az, " Vertical force", "Fz = ", r.Fz);
    // Separator line of RuleLength dashes between the forces and the balances.
    lines << QString(RuleLength(), QLatin1Char('-'));
    lines << QStringLiteral(" Transverse balance of forces (PORT arrangement)\t") + ForceText(r.portSliding) + tab
                 + QStringLiteral(">= Fy") + tabs + r.portSlidingResult;
    lines << QStringLiteral(" Transverse balance of forces (STBD arrangement)\t") + ForceText(r.stbdSliding) + tab
                 + QStringLiteral(">= Fy") + tabs + r.stbdSlidingResult;
    lines << QStringLiteral(" Longitudinal balance of forces (FWD arrangement)\t") + ForceText(r.fwdSliding) + tab
                 + QStringLiteral(">= Fx") + tabs + r.fwdSlidingResult;
    lines << QStringLiteral(" Longitudinal balance of forces (AFT arrangement)\t") + ForceText(r.aftSliding) + tab
                 + QStringLiteral(">= Fx") + tabs + r.aftSlidingResult;
    lines << QStringLiteral(" Transverse tipping (PORT arrangement)\t\t") + ForceText(r.portTipping) + tab
                 + QStringLiteral(">= Fy * a") + tab + r.portTippingResult;
    lines << QStringLiteral(" Transverse tipping (STBD arrangement)\t\t") + ForceText(r.stbdTipping) + tab
                 + QStringLiteral(">= Fy * a") + tab + r.stbdTippingResult;
    m_resultLines = lines;
}

// ---- File -------------------------------------------------------------------------------

void SecuringDocument::SaveVoyage(const QString &newFileName) const
{
    // Writes the envelope with the method name, then each input group, then one Lashing element
    // per grid row.
    XmlWriter out;
    StartDocumentEnvelope(out, "Cinchwell", "Cinchwell", MethodName());

    // group stays null until the first input, so no End is written before the first Start.
    const char *group = nullptr;
    for (const FileValue &fv : kFileValues) {
        if (!group || std::strcmp(group, fv.group) != 0) {
            if (group)
                out.End();
            group = fv.group;
            out.Start(group);
        }
        const std::string_view element = fv.element;
        if (element == "Remarks")
            out.IntegerElement("LashingsCount", RowCount());
        const InputField &f = *FindInputField(QLatin1String(fv.field));
        switch (f.kind) {
        case InputKind::Text: out.TextElement(element, m_inputs.*f.text); break;
        case InputKind::Real: out.NumberElement(element, m_inputs.*f.real); break;
        case InputKind::List: out.IntegerElement(element, m_inputs.*f.index); break;
        case InputKind::Check: out.BooleanElement(element, m_inputs.*f.check); break;
        }
    }
    if (group)
        out.End();

    const std::vector<LashingColumn> &columns = Columns();
    for (int r = 0; r < RowCount(); ++r) {
        out.Start("Lashing");
        // The zero-based row index is written as an id; opening ignores it and reads Lashing
        // elements in document order.
        out.IntegerElement("LashingID", r);
        for (size_t c = 0; c < columns.size(); ++c) {
            const LashingColumn &col = columns[c];
            // Columns without a file element, such as the alternative method's CS columns, are not
            // saved.
            if (!col.fileElement)
                continue;
            const QVariant &cell = Cell(r, int(c));
            // Empty cells are written as the column's nullValue, so they come back as that value
            // rather than as empty.
            const QVariant v = cell.isValid() ? cell : col.nullValue;
            switch (col.kind) {
            case CellKind::Text:
            case CellKind::List: out.TextElement(col.fileElement, v.toString()); break;
            case CellKind::Integer: out.IntegerElement(col.fileElement, v.toLongLong()); break;
            case CellKind::Real: out.NumberElement(col.fileElement, v.toDouble()); break;
            }
        }
        out.End();
    }
    // Closes the element opened by StartDocumentEnvelope.
    out.End();
    SaveFileAtomic(newFileName, out.Finish());
}

void SecuringDocument::OpenVoyage(const QString &newFileName)
{
    OpenVoyage(XmlDocument::LoadFile(newFileName), newFileName);
}

// Replaces inputs and rows only; it neither recalculates nor emits changed, so the caller must run
// CalculateAll afterwards.
void SecuringDocument::OpenVoyage(const XmlDocument &doc, const QString &newFileName)
{
    if (!doc.Root())
        throw AppError(QStringLiteral("Unable to load the file: ") + newFileName);
    const pugi::xml_node top = doc.Node();
    const std::vector<pugi::xml_node> lashings = FindAll(top, "Lashing");

    // Read into copies so that a failed open leaves the document as it was.
    SecuringInputs inputs;
    for (const FileValue &fv : kFileValues) {
        // Each input element is required; the first missing one throws, naming the element.
        const pugi::xml_node node = Required(FindFirst(top, fv.element), fv.element, newFileName);
        const InputField &f = *FindInputField(QLatin1String(fv.field));
        switch (f.kind) {
        case InputKind::Text: inputs.*f.text = NodeText(node); break;
        case InputKind::Real: inputs.*f.real = NodeNumber(node); break;
        case InputKind::List: {
            // An index the list does not have is no selection.
            const qint64 index = NodeInteger(node);
            inputs.*f.index = index >= 0 && index < ItemsOf(f).size() ? int(index) : -1;
            break;
        }
        case InputKind::Check: inputs.*f.check = NodeBoolean(node); break;
        }
    }

    // count may be less than the Lashing elements found, and the extras are ignored, but more than
    // found fails; e.g. a count of 3 with 5 found reads the first 3, and a count of 6 with 5 found
    // throws.
    const qint64 count = NodeInteger(Required(FindFirst(top, "LashingsCount"), "LashingsCount", newFileName));
    if (count < 0 || count > qint64(lashings.size()))
        throw AppError(QStringLiteral("Unable to load the file: %1 (%2 lashings counted, %3 found)")
                           .arg(newFileName).arg(count).arg(lashings.size()));

    const std::vector<LashingColumn> &columns = Columns();
    std::vector<Row> rows;
    rows.reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        Row row(columns.size());
        for (size_t c = 0; c < columns.size(); ++c) {
            const LashingColumn &col = columns[c];
            if (!col.fileElement) {
                // Columns that are not in the file start from the setup value until the next
                // calculation fills them.
                row[c] = col.setupValue;
                continue;
            }
            const pugi::xml_node node = Required(ChildByName(lashings[size_t(i)], col.fileElement),
                                                 col.fileElement, newFileName);
            switch (col.kind) {
            case CellKind::Text:
            case CellKind::List: row[c] = NodeText(node); break;
            // Integer values from the file are truncated to int here.
            case CellKind::Integer: row[c] = int(NodeInteger(node)); break;
            case CellKind::Real: row[c] = NodeNumber(node); break;
            }
        }
        rows.push_back(std::move(row));
    }

    // Nothing is assigned before this point, so any throw above leaves the open document
    // unchanged.
    m_inputs = inputs;
    m_rows = std::move(rows);
    emit inputsReset();
    emit rowsReset();
}

// ---- Report values ----------------------------------------------------------------------

std::vector<std::pair<QString, QVariant>> SecuringDocument::ReportVariables() const
{
    // The names are those the report template refers to; ReportValue matches them without regard
    // to case.
    const SecuringInputs &i = m_inputs;
    const SecuringResults &r = m_results;
    std::vector<std::pair<QString, QVariant>> v;
    auto add = [&v](const char *name, const QVariant &value) { v.emplace_back(QLatin1String(name), value); };
    add("VesselName", i.txtShipName);
    add("Length", WithUnit(i.txtShipLength, "m"));
    add("Breadth", WithUnit(i.txtShipBreadth, "m"));
    add("Gm", WithUnit(i.txtShipGM, "m"));
    add("Speed", WithUnit(i.txtShipSpeed, "kt"));
    // Breadth over GM, e.g. 20 m and 2.5 m give "8.00"; a zero GM gives 0 instead of dividing.
    add("BGM", IsZero(i.txtShipGM) ? QVariant(0) : Figure(i.txtShipBreadth / i.txtShipGM));
    add("CargoSpec", i.txtCargoName);
    // List selections are reported as their item text, empty when nothing is selected.
    add("Vertical", SelectedText(VerticalItems(), i.cmbVertical));
    add("Longitudinal", SelectedText(LongitudinalItems(), i.cmbLongitudinal));
    add("CargoMass", WithUnit(i.txtCargoMass, "t"));
    add("CargoLength", WithUnit(i.txtCargoLength, "m"));
    add("CargoWidth", WithUnit(i.txtCargoWidth, "m"));
    add("CargoHeight", WithUnit(i.txtCargoHeight, "m"));
    add("CargoTippingArm", WithUnit(i.txtTippingArm, "m"));
    add("CargoStableArm", WithUnit(i.txtStableArm, "m"));
    add("Friction", SelectedText(FrictionItems(), i.cmbFriction));
    add("ax", WithUnit(r.ax, "m/s2"));
    add("ay", WithUnit(r.ay, "m/s2"));
    add("az", WithUnit(r.az, "m/s2"));
    add("Fx", WithUnit(r.Fx, "kN"));
    add("Fy", WithUnit(r.Fy, "kN"));
    add("Fz", WithUnit(r.Fz, "kN"));
    add("PortSliding", Figure(r.portSliding));
    add("StbdSliding", Figure(r.stbdSliding));
    add("PortTipping", Figure(r.portTipping));
    add("StbdTipping", Figure(r.stbdTipping));
    add("FwdSliding", Figure(r.fwdSliding));
    add("AftSliding", Figure(r.aftSliding));
    add("PortSlidingResult", r.portSlidingResult);
    add("StbdSlidingResult", r.stbdSlidingResult);
    add("PortTippingResult", r.portTippingResult);
    add("StbdTippingResult", r.stbdTippingResult);
    add("FwdSlidingResult", r.fwdSlidingResult);
    add("AftSlidingResult", r.aftSlidingResult);
    add("Remarks", i.txtRemarks);
    return v;
}

// Rebuilds the whole variable list on each call and returns the first name that matches
// case-insensitively, or nullopt.
std::optional<QVariant> SecuringDocument::ReportValue(const QString &name) const
{
    for (auto &[n, value] : ReportVariables())
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

// Each method supplies one lashing data set, shaped by its own LashingDataSet.
std::vector<ReportDataSet> SecuringDocument::ReportDataSets() const { return {LashingDataSet()}; }

namespace
{

// Records in grid order with RecId numbering them as appended.
ReportDataSet GridDataSet(const SecuringDocument &doc)
{
    // The first field is RecId, followed by one field per column in column order, so a column's
    // field sits at its index plus one. RecId is assigned before any sorting, so grid row 1 keeps
    // RecId 1 wherever it ends up.
    ReportDataSet set;
    set.name = QStringLiteral("frxDBDataset");
    set.fields << QStringLiteral("RecId");
    const std::vector<LashingColumn> &columns = doc.Columns();
    for (const LashingColumn &c : columns)
        set.fields << QLatin1String(c.reportField);
    set.rows.reserve(size_t(doc.RowCount()));
    for (int r = 0; r < doc.RowCount(); ++r) {
        QVariantList record{r + 1};
        for (size_t c = 0; c < columns.size(); ++c) {
            const QVariant &cell = doc.Cell(r, int(c));
            // Empty cells are reported as the column's nullValue.
            record << (cell.isValid() ? cell : columns[c].nullValue);
        }
        set.rows.push_back(record);
    }
    return set;
}

} // namespace

// ---- Advanced method --------------------------------------------------------------------

QString AdvancedDocument::TemplateName() const { return QStringLiteral("RepCinchwellAdv.fr3"); }

const std::vector<LashingColumn> &AdvancedDocument::Columns() const { return AdvancedColumns(); }

// Six columns addressed by the col constants; the Position items must match the kPositions texts,
// because an unmatched text is skipped in the balances.
const std::vector<LashingColumn> &AdvancedDocument::AdvancedColumns()
{
    static const std::vector<LashingColumn> columns = [] {
        const QStringList positions{"PORT", "PORT->FWD", "PORT->AFT", "STBD", "STBD->FWD", "STBD->AFT", "FWD", "AFT"};
        std::vector<LashingColumn> v(6);
        v[colType] = {"Type", "Class / Type", "Class / Type", CellKind::Text, 0, 30, {}, 0, 0,
                      "Type", "Type", kClassOneChain, kClassOneChain, kClassOneChain};
        v[colPosition] = {"Position", "Position", "Position", CellKind::List, 0, 0, positions, 0, 0,
                          "Position", "Position", QStringLiteral("PORT"), QStringLiteral("PORT"), QStringLiteral("PORT")};
        v[colNumber] = {"Number", "Number", "Number of lashings", CellKind::Integer, 0, 0, {}, 0, 200,
                        "Number", "Number", 1, 1, 0};
        v[colMSL] = {"MSL", "MSL [ kN ]", "Maximum Securing Load (for one lashing)", CellKind::Real, 1, 0, {}, 0, 0,
                     "MSL", "MSL", 90.0, 90.0, 0.0};
        v[colVerticalAngle] = {"VerticalAngle", "\u03B1 [\u00B0]", "Vertical angle", CellKind::Integer, 0, 0, {}, 0, 200,
                               "VertAngle", "VerticalAngle", 40, 40, 0};
        v[colLeverArm] = {"LeverArm", "c [ m ]", "Lever arm of securing force", CellKind::Real, 1, 0, {}, 0, 0,
                          "LeverArm", "LeverArm", 1.0, 1.0, 0.0};
        return v;
    }();
    return columns;
}

namespace
{

// How much of a lashing's strength each position lends to each balance; a diagonal lashing
// works fully on its side and at half strength along the ship.
struct PositionShare
{
    const char *text;
    double port, stbd, fwd, aft;
};
// For example, a PORT->FWD lashing adds its full securing force to the port balance and half of it
// to the forward balance.
constexpr PositionShare kPositions[] = {
    {"PORT", 1, 0, 0, 0},      {"PORT->FWD", 1, 0, 0.5, 0}, {"PORT->AFT", 1, 0, 0, 0.5},
    {"STBD", 0, 1, 0, 0},      {"STBD->FWD", 0, 1, 0.5, 0}, {"STBD->AFT", 0, 1, 0, 0.5},
    {"FWD", 0, 0, 1, 0},       {"AFT", 0, 0, 0, 1},
};

// Exact, case-sensitive match; anything else returns nullptr.
const PositionShare *FindPosition(const QString &text)
{
    for (const PositionShare &p : kPositions)
        if (text == QLatin1String(p.text))
            return &p;
    return nullptr;
}

} // namespace

// Any positive sum of MSL values allows calculation, whatever the rows' positions.
bool AdvancedDocument::LashingsAllowCalculation() const { return ColumnSum(colMSL) > 0; }

QString AdvancedDocument::MissingLashingValue() const { return QString::fromUtf8(Columns()[colMSL].caption); }

// Per row the base force is number × MSL / 1.5, e.g. 2 lashings of 90 kN give 120. A PORT->FWD row
// then adds 120·f to port, 60·f to forward and 120·c to the port tipping sum. Tipping sums use
// only the port and starboard shares.
void AdvancedDocument::CalculateBalances()
{
    const double mu = Friction();
    double port = 0, portTip = 0, stbd = 0, stbdTip = 0, fwd = 0, aft = 0;
    for (int r = 0; r < RowCount(); ++r) {
        const double cs = Number(r, colNumber) * Number(r, colMSL) / 1.5;
        // The vertical angle is truncated to whole degrees before the table lookup.
        const double f = LashingFactor(int(Number(r, colVerticalAngle)), mu);
        const double c = Number(r, colLeverArm);
        const PositionShare *share = FindPosition(TextOf(r, colPosition));
        if (!share)
            continue; // an empty or unknown position adds nothing
        port += share->port * cs * f;
        portTip += share->port * cs * c;
        stbd += share->stbd * cs * f;
        stbdTip += share->stbd * cs * c;
        fwd += share->fwd * cs * f;
        aft += share->aft * cs * f;
    }
    SecuringResults &res = m_results;
    const double m = m_inputs.txtCargoMass;
    const double b = m_inputs.txtStableArm;
    // Friction on the full cargo weight helps both transverse sides, while the longitudinal
    // balances use the weight reduced by Fz.
    res.portSliding = port + mu * m * kGravity;
    res.stbdSliding = stbd + mu * m * kGravity;
    res.fwdSliding = fwd + mu * (m * kGravity - res.Fz);
    res.aftSliding = aft + mu * (m * kGravity - res.Fz);
    // Tipping capacity is the weight times the stable arm b plus 0.9 of the summed lashing
    // moments.
    res.portTipping = b * m * kGravity + 0.9 * portTip;
    res.stbdTipping = b * m * kGravity + 0.9 * stbdTip;
}

// Accelerations are shown with one decimal and forces with none.
QString AdvancedDocument::AccelerationText(double v) const { return Fixed(v, 1); }
QString AdvancedDocument::ForceText(double v) const { return Fixed(v, 0); }

// Records are sorted by type, case-insensitively; the sort is stable, so rows of equal type keep
// grid order and their RecId.
ReportDataSet AdvancedDocument::LashingDataSet() const
{
    ReportDataSet set = GridDataSet(*this);
    const int typeField = 1 + colType;
    std::stable_sort(set.rows.begin(), set.rows.end(), [typeField](const QVariantList &a, const QVariantList &b) {
        return a[typeField].toString().compare(b[typeField].toString(), Qt::CaseInsensitive) < 0;
    });
    return set;
}

// ---- Alternative method -----------------------------------------------------------------

QString AlternativeDocument::TemplateName() const { return QStringLiteral("RepCinchwellAlt.fr3"); }

const std::vector<LashingColumn> &AlternativeDocument::Columns() const { return AlternativeColumns(); }

// Eleven columns; the last four hold coefficients that CalculateBalances writes, and the two CS
// columns have no file element, so they are not saved.
const std::vector<LashingColumn> &AlternativeDocument::AlternativeColumns()
{
    static const std::vector<LashingColumn> columns = [] {
        const QString port = QStringLiteral("PORT");
        const QString fwd = QStringLiteral("FWD");
        std::vector<LashingColumn> v(11);
        v[colType] = {"colType", "Class / Type", "Class / Type", CellKind::Text, 0, 30, {}, 0, 0,
                      "Type", "mtType", kClassOneChain, kClassOneChain, kClassOneChain};
        v[colMSL] = {"colMSL", "MSL [ kN ]", "Maximum Securing Load (for one lashing)", CellKind::Real, 2, 0, {}, 0, 0,
                     "MSL", "mtMSL", 90.0, 90.0, 0.0};
        v[colAlpha] = {"colAlpha", "\u03B1 [\u00B0]", "Vertical angle", CellKind::Integer, 0, 0, {}, 0, 200,
                       "Alpha", "mtAlpha", 40, 40, 0};
        // The empty third item lets a row lie on neither side; such a row adds nothing to the
        // transverse balances or tipping.
        v[colVertPos] = {"colVertPos", "Vert.Pos.", "Vertical position", CellKind::List, 0, 6,
                         {port, QStringLiteral("STBD"), QString()}, 0, 0,
                         "VertPos", "mtVertPos", port, QStringLiteral("STBD"), port};
        v[colBeta] = {"colBeta", "\u03B2 [\u00B0]", "Horizontal angle", CellKind::Integer, 0, 0, {}, 0, 200,
                      "Beta", "mtBeta", 30, 30, 0};
        v[colHorizPos] = {"colHorizPos", "Horiz.Pos.", "Horizontal position", CellKind::List, 0, 6,
                          {fwd, QStringLiteral("AFT")}, 0, 0, "HorizPos", "mtHorizPos", fwd, fwd, fwd};
        v[colLeverArm] = {"colLeverArm", "c [m]", "Lever arm of securing force", CellKind::Real, 2, 0, {}, 0, 0,
                          "LeverArm", "mtC", 1.0, 1.0, 0.0};
        v[colFy] = {"colFy", "fy", "Coefficient fy", CellKind::Real, 2, 0, {}, 0, 0, "Fy", "mtFy", 0.0, 0.0, 0.0, true};
        v[colCSFy] = {"colCSFy", "CS*fy", "CS * fy", CellKind::Real, 2, 0, {}, 0, 0, nullptr, "mtCSFy", 0.0, 0.0, 0.0, true};
        v[colFx] = {"colFx", "fx", "Coefficient fx", CellKind::Real, 2, 0, {}, 0, 0, "Fx", "mtFx", 0.0, 0.0, 0.0, true};
        v[colCSFx] = {"colCSFx", "CS*fx", "CS * fx", CellKind::Real, 2, 0, {}, 0, 0, nullptr, "mtCSFx", 0.0, 0.0, 0.0, true};
        return v;
    }();
    return columns;
}

// For example, α = 40°, β = 30° and μ = 0.3 give 0.766·0.866 + 0.3·0.643 ≈ 0.856.
double AlternativeDocument::CoefficientFy(int alpha, int beta, double friction)
{
    return std::cos(Radians(alpha)) * std::cos(Radians(beta)) + friction * std::sin(Radians(alpha));
}

// With the same angles, 0.766·0.5 + 0.3·0.643 ≈ 0.576.
double AlternativeDocument::CoefficientFx(int alpha, int beta, double friction)
{
    return std::cos(Radians(alpha)) * std::sin(Radians(beta)) + friction * std::sin(Radians(alpha));
}

// There is no count column: each row's base force is MSL / 1.35, e.g. 90 kN gives about 66.67, so
// with fy 0.856 the CS*fy cell is about 57.1.
void AlternativeDocument::CalculateBalances()
{
    const double mu = Friction();
    // The computed columns are part of the grid: write them first, then balance from them.
    for (int r = 0; r < RowCount(); ++r) {
        const int alpha = int(Number(r, colAlpha));
        const int beta = int(Number(r, colBeta));
        const double fy = CoefficientFy(alpha, beta, mu);
        const double fx = CoefficientFx(alpha, beta, mu);
        const double cs = Number(r, colMSL) / 1.35;
        Row &row = m_rows[size_t(r)];
        row[colFy] = fy;
        row[colCSFy] = cs * fy;
        row[colFx] = fx;
        row[colCSFx] = cs * fx;
    }
    double port = 0, portTip = 0, stbd = 0, stbdTip = 0, fwd = 0, aft = 0;
    for (int r = 0; r < RowCount(); ++r) {
        const QString vertical = TextOf(r, colVertPos);
        // The tipping moment uses MSL / 1.35 times the lever arm c, independent of the angles.
        const double moment = Number(r, colMSL) / 1.35 * Number(r, colLeverArm);
        if (vertical == QLatin1String("STBD")) {
            stbd += Number(r, colCSFy);
            stbdTip += moment;
        } else if (vertical == QLatin1String("PORT")) {
            port += Number(r, colCSFy);
            portTip += moment;
        }
        const QString horizontal = TextOf(r, colHorizPos);
        // The horizontal side is independent of the vertical one, so a row can add to both a
        // transverse and a longitudinal balance.
        if (horizontal == QLatin1String("FWD"))
            fwd += Number(r, colCSFx);
        else if (horizontal == QLatin1String("AFT"))
            aft += Number(r, colCSFx);
    }
    SecuringResults &res = m_results;
    const double m = m_inputs.txtCargoMass;
    const double b = m_inputs.txtStableArm;
    // The capacities have the same structure as in the advanced method, only with the lashing sums
    // taken from the grid.
    res.stbdSliding = m * mu * kGravity + stbd;
    res.portSliding = m * mu * kGravity + port;
    res.fwdSliding = (m * kGravity - res.Fz) * mu + fwd;
    res.aftSliding = (m * kGravity - res.Fz) * mu + aft;
    res.stbdTipping = m * b * kGravity + 0.9 * stbdTip;
    res.portTipping = m * b * kGravity + 0.9 * portTip;
}

// Both accelerations and forces are shown with two decimals.
QString AlternativeDocument::AccelerationText(double v) const { return Fixed(v); }
QString AlternativeDocument::ForceText(double v) const { return Fixed(v); }

// Records stay in grid order, unsorted.
ReportDataSet AlternativeDocument::LashingDataSet() const { return GridDataSet(*this); }

// ---- Opening ----------------------------------------------------------------------------

std::optional<TSecuringMethod> SecuringMethodOf(const XmlDocument &document)
{
    // Only a header from Cinchwell with a calculation method of exactly "Advanced" or
    // "Alternative" gives a method; anything else gives nullopt.
    const DocumentHeader header = ReadDocumentHeader(document);
    if (!header.IsFrom(QStringLiteral("Cinchwell")))
        return std::nullopt;
    if (header.calcMethod == QLatin1String("Advanced"))
        return TSecuringMethod::smAdvanced;
    if (header.calcMethod == QLatin1String("Alternative"))
        return TSecuringMethod::smAlternative;
    return std::nullopt;
}

// Load errors, a missing root and an unknown header all end in the same OpenFailure message.
TSecuringMethod ReadSecuringMethod(const QString &path)
{
    std::optional<TSecuringMethod> method;
    try {
        const XmlDocument doc = XmlDocument::LoadFile(path);
        if (doc.Root())
            method = SecuringMethodOf(doc);
    } catch (const AppError &) {
    }
    if (!method)
        throw AppError(OpenFailure(path));
    return *method;
}

std::unique_ptr<SecuringDocument> OpenSecuringDocument(const QString &path, QObject *parent)
{
    // Read once: the method and the values come from the same reading, and a pipe, which can
    // be read only once, opens like a file.
    std::optional<XmlDocument> xml;
    std::optional<TSecuringMethod> method;
    try {
        xml = XmlDocument::LoadFile(path);
        if (xml->Root())
            method = SecuringMethodOf(*xml);
    } catch (const AppError &) {
    }
    if (!method)
        throw AppError(OpenFailure(path));
    std::unique_ptr<SecuringDocument> doc = SecuringDocument::Create(*method, parent);
    try {
        // OpenVoyage's detailed message is replaced with the generic one, so callers see a single
        // failure text.
        doc->OpenVoyage(*xml, path);
    } catch (const AppError &) {
        throw AppError(OpenFailure(path));
    }
    // OpenVoyage does not calculate, so calculation runs here; if the inputs block it, the results
    // keep their initial values.
    doc->CalculateAll();
    return doc;
}
