#pragma once

#include "ReportData.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class XmlDocument;

// A Cinchwell document: one securing calculation by the advanced or the alternative method
// of CSS Code Annex 13. It holds the inputs and the lashing rows, recalculates after every
// change, writes and reads its ".cwf" file and answers the report engine. The windows only
// present it.

enum class TSecuringMethod { smAdvanced, smAlternative };

// Every input of both methods, named after the control that shows it.
struct SecuringInputs
{
    QString txtShipName;
    double txtShipLength = 0;
    double txtShipBreadth = 0;
    double txtShipSpeed = 0;
    double txtShipGM = 0;
    QString txtCargoName;
    double txtCargoMass = 0;
    double txtCargoLength = 0;
    double txtCargoWidth = 0;
    double txtCargoHeight = 0;
    int cmbVertical = 3;     // "Lower Hold"; -1 is no selection
    int cmbLongitudinal = 5; // "0.5"
    int cmbFriction = 3;     // "0.3"
    double txtTippingArm = 0;
    double txtStableArm = 0;
    bool ckRestrictedArea = false;
    QString txtRemarks;

    bool operator==(const SecuringInputs &) const = default;
};

enum class InputKind { Text, Real, List, Check };

// One input described once for the window, the change rules and the file.
struct InputField
{
    const char *name;    // control and member name
    const char *group;   // caption of the group it sits in
    const char *caption;
    InputKind kind;
    const char *hint;    // text shown in an empty text field
    // Exactly one of these is set, by kind.
    QString SecuringInputs::*text = nullptr;
    double SecuringInputs::*real = nullptr;
    int SecuringInputs::*index = nullptr;
    bool SecuringInputs::*check = nullptr;
    bool recalculates = false; // a change runs CalculateAll; otherwise it only marks the change
};

// In screen order.
const std::vector<InputField> &SecuringInputFields();
const InputField *FindInputField(const QString &name);

const QStringList &VerticalItems();
const QStringList &LongitudinalItems();
const QStringList &FrictionItems();

enum class CellKind { Text, List, Integer, Real };

// One column of a lashing table, for the grid, the file and the report data set.
struct LashingColumn
{
    const char *name;        // grid column / field name
    const char *caption;
    const char *hint;
    CellKind kind;
    int decimals = 0;        // Real: display decimals
    int maxLength = 0;       // Text
    QStringList items;       // List
    int minimum = 0, maximum = 0; // Integer
    const char *fileElement = nullptr; // null: not stored
    const char *reportField;
    QVariant newRowValue;    // a row appended by the user
    QVariant setupValue;     // the rows of a new document
    QVariant nullValue;      // what an empty cell is written and reported as
    bool computed = false;   // written by the calculation
};

// Results of the last calculation; all zero and empty until one has run.
struct SecuringResults
{
    double cf = 0;
    double windX = 0, windY = 0, sloshingX = 0, sloshingY = 0;
    double ax = 0, ay = 0, az = 0;
    double Fx = 0, Fy = 0, Fz = 0;
    double portSliding = 0, stbdSliding = 0;
    double fwdSliding = 0, aftSliding = 0;
    double portTipping = 0, stbdTipping = 0;
    double tippingMoment = 0; // a·Fy, kN·m: what the tipping capacities must hold
    QString portSlidingResult, stbdSlidingResult;
    QString portTippingResult, stbdTippingResult;
    QString fwdSlidingResult, aftSlidingResult;
};

// One balance of a calculation against the force (or, for tipping, the moment) it must hold.
struct SecuringBalance
{
    QString name;     // "Sliding PORT" ... "Tipping STBD"
    QString unit;     // "kN" or "kN·m"
    double required;  // Fy, Fx or a·Fy
    double capacity;  // what the lashings, friction and stability hold
    bool holds;       // as the verdict says: ties pass

    double Margin() const { return capacity - required; }
    // The margin as a share of what must be held; none when nothing (or less) must be held.
    std::optional<double> MarginPercent() const
    {
        return required > 0 ? std::optional<double>(100 * Margin() / required) : std::nullopt;
    }
};

inline constexpr double kGravity = 9.81;

class SecuringDocument : public QObject, public ReportDataProvider
{
    Q_OBJECT

public:
    using Row = std::vector<QVariant>; // one value per column; an invalid QVariant is an empty cell

    ~SecuringDocument() override;

    static std::unique_ptr<SecuringDocument> Create(TSecuringMethod method, QObject *parent = nullptr);

    virtual TSecuringMethod Method() const = 0;
    // "Advanced" / "Alternative", as in the file header.
    QString MethodName() const;
    // "RepCinchwellAdv.fr3" / "RepCinchwellAlt.fr3".
    virtual QString TemplateName() const = 0;
    virtual const std::vector<LashingColumn> &Columns() const = 0;

    // ---- Inputs. Each setter applies the change rules: mark changed, then recalculate
    // when the input takes part in the calculation.
    const SecuringInputs &Inputs() const { return m_inputs; }
    void SetText(const InputField &field, const QString &value);
    void SetReal(const InputField &field, double value);
    void SetIndex(const InputField &field, int index);
    void SetCheck(const InputField &field, bool value);

    // ---- Lashing rows.
    int RowCount() const { return int(m_rows.size()); }
    const Row &RowAt(int row) const { return m_rows[size_t(row)]; }
    const QVariant &Cell(int row, int column) const { return m_rows[size_t(row)][size_t(column)]; }
    // An edited cell is posted at once, then the change is marked and the document recalculated.
    void SetCell(int row, int column, const QVariant &value);
    // The new-row line: appends a row with the new-row values (not yet a change by itself).
    void AppendRow();
    // A new-row lashing put before `row` by the user: a change, recalculated.
    void InsertRow(int row);
    void RemoveRow(int row);
    // Sums shown in the grid footer; numbers only, empty cells count 0.
    double ColumnSum(int column) const;

    double Number(int row, int column) const; // an empty cell counts 0
    QString TextOf(int row, int column) const;  // an empty cell is empty text

    // A new document's starting rows.
    void SetupUI();

    // Recalculates when the inputs allow it; otherwise leaves the previous results alone.
    void CalculateAll();
    bool CanCalculate() const;
    // What keeps the calculation from running, a line per group of inputs with the captions
    // of the values still missing ("Cargo Unit Data: Mass [t], Height [m]"); empty when
    // it can run.
    QStringList MissingInputs() const;

    const SecuringResults &Results() const { return m_results; }
    // The 11 lines of the result text; empty before the first calculation.
    const QStringList &ResultLines() const { return m_resultLines; }
    QString ResultText() const { return m_resultLines.join(QLatin1Char('\n')); }
    // The six balances of the last calculation in the order of the result text (sliding port,
    // starboard, forward, aft; tipping port, starboard); none before the first calculation.
    std::vector<SecuringBalance> Balances() const;

    // ---- Undo: the inputs and rows with the results they gave.
    struct State
    {
        SecuringInputs inputs;
        std::vector<Row> rows;
        SecuringResults results;
        QStringList resultLines;
        // The same inputs and typed cells; results follow from them.
        bool SameContent(const State &other) const;
        const std::vector<LashingColumn> *columns = nullptr;
    };
    State SaveState() const;
    // Puts a state back and shows it, then recalculates as an edit does.
    void RestoreState(const State &state);

    // ---- File. Both throw AppError.
    void SaveVoyage(const QString &newFileName) const;
    void OpenVoyage(const QString &newFileName);
    // The same from the file already read into `doc`; `newFileName` names it in messages.
    void OpenVoyage(const XmlDocument &doc, const QString &newFileName);

    // ---- Report values.
    // Every report variable in the order of the reports' table.
    std::vector<std::pair<QString, QVariant>> ReportVariables() const;
    std::optional<QVariant> ReportValue(const QString &name) const override;
    std::vector<ReportDataSet> ReportDataSets() const override;
    QString ReportSubject() const override { return QStringLiteral("Cinchwell report"); }
    // The lashing data set "frxDBDataset".
    virtual ReportDataSet LashingDataSet() const = 0;

signals:
    // The document changed: the main window's SetDirty(true).
    void changed();
    // A calculation ran: results, result text (and computed cells) are new.
    void calculated();
    // Inputs or rows were replaced as a whole (new rows, opened file).
    void inputsReset();
    void rowsReset();
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void cellChanged(int row, int column);

protected:
    explicit SecuringDocument(QObject *parent);

    Row SetupRow() const;
    Row NewRow() const;

    void CalculateForces();
    virtual bool LashingsAllowCalculation() const = 0;
    // The caption of the lashing value whose absence stops the calculation.
    virtual QString MissingLashingValue() const { return {}; }
    virtual void CalculateBalances() = 0;
    void CalculateVerdicts();
    void BuildResultText();

    // Formats of the result text.
    virtual QString AccelerationText(double v) const = 0;
    virtual QString ForceText(double v) const = 0;
    virtual int RuleLength() const = 0;

    double Friction() const;
    double LongitudinalPosition() const;
    int StowageLevel() const;

    SecuringInputs m_inputs;
    std::vector<Row> m_rows;
    SecuringResults m_results;
    QStringList m_resultLines;

private:
    void RunCalculation();
    void ChangedInput(const InputField &field);
};

class AdvancedDocument : public SecuringDocument
{
    Q_OBJECT
public:
    enum Column { colType, colPosition, colNumber, colMSL, colVerticalAngle, colLeverArm };
    explicit AdvancedDocument(QObject *parent = nullptr) : SecuringDocument(parent) {}

    TSecuringMethod Method() const override { return TSecuringMethod::smAdvanced; }
    QString TemplateName() const override;
    const std::vector<LashingColumn> &Columns() const override;
    static const std::vector<LashingColumn> &AdvancedColumns();
    ReportDataSet LashingDataSet() const override;

protected:
    bool LashingsAllowCalculation() const override;
    QString MissingLashingValue() const override;
    void CalculateBalances() override;
    QString AccelerationText(double v) const override;
    QString ForceText(double v) const override;
    int RuleLength() const override { return 85; }
};

class AlternativeDocument : public SecuringDocument
{
    Q_OBJECT
public:
    enum Column { colType, colMSL, colAlpha, colVertPos, colBeta, colHorizPos, colLeverArm,
                  colFy, colCSFy, colFx, colCSFx };
    explicit AlternativeDocument(QObject *parent = nullptr) : SecuringDocument(parent) {}

    TSecuringMethod Method() const override { return TSecuringMethod::smAlternative; }
    QString TemplateName() const override;
    const std::vector<LashingColumn> &Columns() const override;
    static const std::vector<LashingColumn> &AlternativeColumns();
    ReportDataSet LashingDataSet() const override;

    // Angles in whole degrees; β = 0 is square to the centreline.
    static double CoefficientFy(int alpha, int beta, double friction);
    static double CoefficientFx(int alpha, int beta, double friction);

protected:
    bool LashingsAllowCalculation() const override { return true; }
    void CalculateBalances() override;
    QString AccelerationText(double v) const override;
    QString ForceText(double v) const override;
    int RuleLength() const override { return 56; }
};

class XmlDocument;
// The method a loaded file holds by its header, or none when it is no Cinchwell document
// of a known method.
std::optional<TSecuringMethod> SecuringMethodOf(const XmlDocument &document);

// Reads the header of a file the way the main window's Open does and tells which method it
// holds. Throws AppError "Unable to open the file: " + path when the file cannot be read, has
// no root, or is not a Cinchwell document of a known method.
TSecuringMethod ReadSecuringMethod(const QString &path);

// The whole of Open without a window: header check, read, recalculation.
std::unique_ptr<SecuringDocument> OpenSecuringDocument(const QString &path, QObject *parent = nullptr);
