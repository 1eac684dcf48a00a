#pragma once

#include "BallastTable.h"
#include "SurveyTypes.h"

#include <ReportData.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class XmlDocument;

// The values that exist once per survey (suffix 1 initial, 2 final), in the order of the
// survey tab. The member names carry the suffix: txtFwdPort1, txtFwdPort2, ...
#define KEELMARK_SURVEY_NUMBERS(X) \
    X(txtDensity) X(txtFwdPort) X(txtFwdStbd) X(txtFdwCor) X(txtFwdTrue) \
    X(txtAftPort) X(txtAftStbd) X(txtAftCor) X(txtAftTrue) \
    X(txtMidPort) X(txtMidStbd) X(txtMidCor) X(txtMidTrue) \
    X(txtTpcPort) X(txtTpcStbd) \
    X(txtFuelOil) X(txtDieselOil) X(txtLubOil) X(txtSludge) X(txtBallastWater) X(txtFreshWater) \
    X(txtOther) X(txtTotalDeductibles) \
    X(txtMeanOfMeans) X(txtMeanOfMeansPlus) X(txtMeanOfMeansMinus) \
    X(txtDispl) X(txtLcf) X(txtTpc) X(txtMctcPlus) X(txtMctcMinus) \
    X(txtTrim) X(txtListCor) X(txt1stCor) X(txt2ndCor) X(txtDensityCor) X(txtCorrectedDispl) X(txtNetDispl)
#define KEELMARK_SURVEY_TEXTS(X) X(txtDate) X(txtHull)

// The values of one of the two surveys, by their names without the suffix, so that each
// step of the calculation is written once for both.
struct SurveySide
{
#define KEELMARK_REF_NUMBER(n) double &n;
#define KEELMARK_REF_TEXT(n) QString &n;
    KEELMARK_SURVEY_NUMBERS(KEELMARK_REF_NUMBER)
    KEELMARK_SURVEY_TEXTS(KEELMARK_REF_TEXT)
#undef KEELMARK_REF_NUMBER
#undef KEELMARK_REF_TEXT
};

class SurveyDocument;
class THydrostaticTable;

enum class FieldKind { Number, Text };

// What a field is to the survey; decides whether it is editable and starts a recalculation.
enum class FieldRole {
    Input,       // typed in every kind of survey
    Result,      // computed, read-only
    Particular,  // ship name, L.B.P., light ship: typed in manual surveys, from the ship file otherwise
    Hydrostatic, // displacement, L.C.F., T.P.C., M.C.T. +/-: typed in manual surveys, looked up otherwise
    Correction,  // perpendicular corrections: typed with pcManual, computed otherwise
    SideTpc,     // T.P.C. port/stbd of the list correction
    Ballast,     // total of the ballast tank table
};

enum class FileSection { None, Voyage, Survey };

// One row of the field table that drives the window's editors, the document file and the
// report variables.
struct SurveyFieldInfo
{
    const char *name;            // member and widget name, e.g. "txtFwdPort1"
    FieldKind kind;
    int survey;                  // 0 shared, 1 initial, 2 final
    int decimals;                // display decimals of numbers (3, densities 4)
    const char *group;           // group box on the tab; "" when none
    const char *captionMetric;
    const char *captionImperial;
    const char *prompt;          // grey prompt of an empty text field
    FileSection section;
    int fileRank;                // position among the children of its file element, -1 when not stored
    const char *fileElement;
    const char *reportName;      // report variable, nullptr when none
    int reportRank;              // position in the report variable list, -1 when none
    FieldRole role;
    double defaultNumber;
    const char *defaultText;
    double SurveyDocument::*number;
    QString SurveyDocument::*text;
};

// The survey document: every value of a draught survey, its settings, its ballast tank
// table, the rules that make the window fit the settings, the document file and the
// report values. The four kinds of survey derive from it (SurveyAuto.h, SurveyManual.h).
class SurveyDocument : public ReportDataProvider
{
public:
    explicit SurveyDocument(TProgramState state);
    ~SurveyDocument() override;

    // ---- Settings ----
    TProgramState MState;
    TShipShape ShipShape = ssFinerShape;
    TLcfType LcfType = ltFromAftPerp;
    TMctType MctType = mtSantimeters;
    bool IsLoading = true;
    bool IsListCorrection = false;
    TPerpCorrection PerpCorrection = pcManual;
    QString PathToDB = QStringLiteral("None");
    double TableDensity = 1.025;
    // Folder (with trailing separator) where automatic surveys find their ship files.
    QString DataFolder;

    // ---- Values ----
    QString txtShipName;
    double txtLBP = 0;
    double txtLightShip = 0;
    QString txtVoyageNumber;
    QString txtLoadingPort;
    QString txtDischargingPort;
    QString txtCargo;
    double txtConstant = 0;
    double txtTotalCargo = 0;
    QString txtRemarks;
#define KEELMARK_DECL_NUMBER(n) double n##1 = 0; double n##2 = 0;
#define KEELMARK_DECL_TEXT(n) QString n##1; QString n##2;
    KEELMARK_SURVEY_NUMBERS(KEELMARK_DECL_NUMBER)
    KEELMARK_SURVEY_TEXTS(KEELMARK_DECL_TEXT)
#undef KEELMARK_DECL_NUMBER
#undef KEELMARK_DECL_TEXT

    SurveySide Side(int survey);

    // ---- The field table ----
    static const std::vector<SurveyFieldInfo> &Fields();
    static int FieldIndex(const QString &name); // -1 when unknown; exact name
    double Number(int field) const;
    QString Text(int field) const;
    // Display text: "0.000;-0.000", densities "0.0000;-0.0000", texts as they stand.
    QString DisplayText(int field) const;
    // Sets a value as the user's edit does: notifies the owner and, when the field was
    // attached by EnableValueChanged, runs CalculateAll. Unchanged values do nothing.
    void SetNumber(int field, double value);
    void SetText(int field, const QString &value);

    // ---- Window rules ----
    bool IsMetric() const { return IsMetricState(MState); }
    bool IsManual() const { return IsManualState(MState); }
    // SetupUI: captions for the unit system and L.C.F. origin.
    void SetupUI(bool isMetric, TLcfType lcfType);
    QString Caption(int field) const { return m_captions[static_cast<size_t>(field)]; }
    // Ballast grid column captions, in the unit system of the last SetupUI.
    QString BallastCaption(BallastColumn column) const;
    // SetupGrid: whether rows may be added, deleted and renamed.
    void SetupGrid(bool isManual) { m_gridManual = isManual; }
    bool BallastGridIsManual() const { return m_gridManual; }
    // SetTextBoxes: which fields are editable; the list-correction rule uses IsListCorrection.
    void SetTextBoxes(TPerpCorrection perpCorr, bool manual, bool listCorrection);
    bool IsEditable(int field) const { return m_editable[static_cast<size_t>(field)]; }
    // EnableValueChanged: attaches the recalculation trigger from the settings of this moment.
    void EnableValueChanged();
    bool TriggersRecalculation(int field) const { return m_triggers[static_cast<size_t>(field)]; }
    bool BallastTriggersRecalculation() const { return m_ballastAttached; }
    void EditValueChanged(int field);

    // ---- Survey operations ----
    virtual void InitNew();
    virtual void InitOpen();
    virtual void CalculateAll() = 0;
    // Why no displacement, constant or cargo can be found (a ship without hydrostatic rows);
    // empty when they can. Those figures are then shown and reported blank.
    virtual QString CalculationBlocker() const;
    // Whether a field is one of the figures a blocked calculation cannot give.
    static bool NeedsHydrostatics(int field);
    // Figures a surveyor would question (a negative draft, a density outside the sea's range,
    // a tank fuller than its capacity, ...), one sentence each; they never stop a calculation.
    QStringList Checks() const;

    // ---- Ballast tank table ----
    const BallastTable &Ballast() const { return m_ballast; }
    // Edits of the grid; each updates the totals and, once attached, recalculates.
    int BallastSetCell(int row, BallastColumn column, const std::optional<double> &value);
    int BallastSetTank(int row, const QString &tank);
    int BallastAppend(const BallastRow &row = BallastRow());
    void BallastRemove(int row);
    void BallastSetCurrentRow(int row) { m_ballast.SetCurrentRow(row); }
    const BallastMenuState &BallastOpenMenuOverCell(BallastColumn c) { return m_ballast.OpenMenuOverCell(c); }
    // The context menu's commands on the focused column (none: nothing happens).
    void mnuLoadAllTanksClick(std::optional<BallastColumn> focused);
    void mnuDischargeAllTanksClick(std::optional<BallastColumn> focused);
    void mnuFillDownClick(std::optional<BallastColumn> focused);

    // ---- Undo: settings, every value and the ballast rows ----
    struct State
    {
        TProgramState mState;
        TShipShape shipShape;
        TLcfType lcfType;
        TMctType mctType;
        bool isLoading;
        bool isListCorrection;
        TPerpCorrection perpCorrection;
        QString pathToDB;
        double tableDensity;
        bool captionsMetric;
        std::vector<bool> editable;
        std::vector<double> numbers; // by field; texts of text fields
        std::vector<QString> texts;
        std::vector<BallastRow> ballast;
        int ballastCurrent;
        // The same settings, values and rows (the current row is a place, not content).
        bool SameContent(const State &other) const;
    };
    State SaveState() const;
    // Puts the state back, captions and editable fields included; no calculation.
    void RestoreState(const State &state);

    // ---- Document file (SurveyFile.cpp) ----
    // Writes the .kmf document atomically; throws AppError when it cannot be written.
    void SaveVoyage(const QString &newFileName) const;
    // Sets the settings, values and ballast rows from a .kmf document (PathToDB in
    // DataFolder); no ship loading, no calculation. Any fault throws AppError
    // "Unable to load the file: " and the path.
    void OpenVoyage(const QString &newFileName);
    // The same from the file already read into `xml`; `newFileName` names it in the message.
    void OpenVoyage(const XmlDocument &xml, const QString &newFileName);

    // ---- Report values (SurveyReport.cpp) ----
    // Answers a report variable (name without case); false when the name is not one.
    bool frxRepGetValue(const QString &varName, QString &value) const;
    // The variable names of the survey's values in report order, 82 of them.
    static const std::vector<QString> &ReportVariableNames();
    // The variables a template prints beside the figures: "UnitLength", "UnitWeight", "UnitTPC",
    // "UnitMCT", "UnitDensity", "UnitVolume" (units of this survey's unit system and M.C.T. type),
    // "SurveyMethod" ("Auto Metric" ...) and "Condition" ("Loading" or "Discharging").
    static const std::vector<QString> &ReportCaptionNames();
    ReportDataSet BallastDataSet() const;
    std::optional<QVariant> ReportValue(const QString &name) const override;
    std::vector<ReportDataSet> ReportDataSets() const override;
    QString ReportSubject() const override { return QStringLiteral("Draught survey report"); }

    // ---- Owner hooks ----
    std::function<void(bool)> SetDirty;              // the main window's SetDirty
    std::function<void(int)> OnFieldChanged;         // a value changed (field index)
    std::function<void()> OnBallastChanged;          // rows or totals of the ballast table changed
    std::function<void(const QString &)> OnNotice;   // information messages of the calculation
    std::function<void()> OnCalculated;              // values may have changed: checks are due

protected:
    // The table an automatic survey looks its hydrostatics up in; none for a manual one.
    virtual const THydrostaticTable *HydrostaticTableOf() const { return nullptr; }
    static QString NumberWithUnit(double v, int decimals, const QString &unit);
    // The steps shared by all four kinds, written once for either survey.
    struct Constants
    {
        double k1;     // first trim correction
        double k2;     // second trim correction
    };
    Constants UnitConstants() const;
    // True drafts, trim, means of means and hull text from the mean drafts and corrections.
    void CalculateDrafts(SurveySide &s);
    // From U onwards: first trim correction ... net displacement.
    void CalculateTrimAndTotals(SurveySide &s, double tableDensity);
    void CalculateConstantInitial();
    void CalculateConstantFinal();
    void MarkDirty();
    // Snapshot of every value, so that a recalculation notifies only what it changed.
    std::vector<double> NumberSnapshot() const;
    std::vector<QString> TextSnapshot() const;
    void NotifyChanges(const std::vector<double> &numbers, const std::vector<QString> &texts);
    // A calculation or ballast total that overflowed (values far beyond any ship's) puts every
    // value back as it was, as one with a value missing leaves the results alone.
    void UndoOverflow(const std::vector<double> &numbers);
    void UpdateBallastTotals();
    void AfterBallastEdit();

    BallastTable m_ballast;

private:
    std::vector<QString> m_captions;
    std::vector<bool> m_editable;
    std::vector<bool> m_triggers;
    bool m_ballastAttached = false;
    bool m_gridManual = false;
    bool m_captionsMetric = true;
};

// Display form of a number: fixed decimals, "." separator, no thousands separator, and a
// plain 0 for negative zero.
QString FormatSurveyNumber(double v, int decimals);

// The document of a survey kind (psManualMetric ... psAutoImperial); null for psEmpty.
std::unique_ptr<SurveyDocument> CreateSurvey(TProgramState state);
