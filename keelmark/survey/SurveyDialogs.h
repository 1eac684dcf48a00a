#pragma once

#include "SurveyTypes.h"
#include "UnitBase.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The new-survey and properties dialogs without their windows: choice groups as item
// indices, the mapping to the survey settings, the ship lists of the automatic dialog and
// its import. The windows show these texts and call these operations.
namespace SurveyDialogTexts {
inline const QString UnitsCaption = QStringLiteral("Measure Units");
inline const QStringList UnitsItems = {QStringLiteral("Metric Units"), QStringLiteral("Imperial Units")};
inline const QString ConditionCaption = QStringLiteral("Condition");
inline const QStringList ConditionItems = {QStringLiteral("Loading"), QStringLiteral("Discharging")};
inline const QString HullShapeCaption = QStringLiteral("Shape of the Vessel");
inline const QStringList HullShapeItems = {QStringLiteral("Finer lined"), QStringLiteral("Box-shaped")};
inline const QString LcfCaption = QStringLiteral("LCF");
inline const QStringList LcfItems = {QStringLiteral("From Aft Perpendicular"), QStringLiteral("From Amidships")};
inline const QString MctCaption = QStringLiteral("MCT");
inline const QStringList MctItems = {QStringLiteral("In tons meters/centimeter [ tm/cm ]"),
                                     QStringLiteral("In tons meters/meter [ tm/m ]")};
inline const QString PerpCaption = QStringLiteral("Corrections on Perpendiculars:");
inline const QStringList PerpItems = {QStringLiteral("Enter Perpendicular Corrections Manually"),
                                      QStringLiteral("Apply Corrections without Hull Deflection"),
                                      QStringLiteral("Apply Corrections with Hull Deflection")};
inline const QString ListCaption = QStringLiteral("Apply List Correction");
inline const QString ShipsCaption = QStringLiteral("Available Ships:");
inline const QString AddCaption = QStringLiteral("&Add...");
inline const QString OkCaption = QStringLiteral("&OK");
inline const QString CancelCaption = QStringLiteral("&Cancel");

inline const QString NewManualTitle = QStringLiteral("New Keelmark (Manual)");
inline const QString NewAutoTitle = QStringLiteral("New Keelmark (Auto)");
inline const QString PropertiesTitle = QStringLiteral("Properties");

inline const QString HullShapeHint = QStringLiteral(
    "Finer lined vessel:\n\rwhen calculating mean of means draft 6 amidships drafts used.\n\r"
    "MeanOfMeanDraft = (6.0 * AmidshipsDraft + FwdDraft + AftDraft) / 8.0;\n\r"
    "Fuller form and box-shaped vessel:\n\rwhen calculating mean of means draft 4 amidships drafts used.\n\r"
    "MeanOfMeanDraft = (4.0 * AmidshipsDraft + FwdDraft + AftDraft) / 6.0;");
inline const QString LcfHint = QStringLiteral("Longitudinal distance of center of flotation.");
inline const QString MctHint = QStringLiteral("Moment to change trim one centimeter/meter/inch.");
inline const QString PerpHint = QStringLiteral(
    "Perpendicular corrections:\n\rWhen the vessel is trimmed and the vessel's draft marks\n\r"
    "are not sited at the correct position on the perpendiculars.\n\rCorrections with hull deflection:\n\r"
    "The corrections to the perpendiculars and midships\n\rassume that the keel of the vessel is straight.\n\r"
    "When the vessel is hogged or sagged, these corrections may\n\rno longer be correct.");
inline const QString NewListHint = QStringLiteral("List correction may be ignored for small angles of list.");
inline const QString PropertiesListHint = QStringLiteral(
    "List correction may be ignored for small angles of list,\n\rbut it should be calculated\n\r"
    "when the survey is made on a vessel that has suffered a cargo shift\n\ror that lies at a large angle of list.");

// "&Add..."'s open dialog.
inline const QString AddDialogTitle = QStringLiteral("Open");
inline const QString AddDialogExtension = QStringLiteral("xml");
inline const QString AddDialogFilter = QStringLiteral("XML Files (*.xml)|*.xml|All files (*.*)|*.*");
} // namespace SurveyDialogTexts

// The mapping of choices to settings, shared by the four dialogs.
inline bool LoadingFromIndex(int condition) { return condition == 0; }
inline TShipShape ShipShapeFromIndex(int i) { return i == 0 ? ssFinerShape : ssBoxShape; }
inline TLcfType LcfTypeFromIndex(int i) { return i == 0 ? ltFromAftPerp : ltFromMidships; }
inline TMctType MctTypeFromChoice(bool metric, int i) { return !metric ? mtInches : (i == 0 ? mtSantimeters : mtMeters); }
TPerpCorrection PerpCorrectionFromIndex(int i);

// TFormNewManual.
class NewManualModel
{
public:
    int Units = 0, Condition = 0, HullShape = 0, LcfOrigin = 0, Mct = 0;
    bool ListCorrection = false;
    // The M.C.T. group is shown only for metric units.
    bool MctVisible() const { return Units == 0; }

    // Results, set by Accept (the OK button).
    TProgramState ProgramState = psManualMetric;
    TShipShape ShipShape = ssFinerShape;
    TLcfType LcfType = ltFromAftPerp;
    TMctType MctType = mtSantimeters;
    bool IsLoading = true;
    bool IsListCorrection = false;
    void Accept();
};

// TFormNewAuto.
class NewAutoModel
{
public:
    // Opening: the ship files of the Data folder sorted by unit system; the metric list shown.
    explicit NewAutoModel(QString dataFolder);

    int Units = 0, Condition = 0;
    int Perp = 1; // "Apply Corrections without Hull Deflection"
    bool ListCorrection = false;
    // The drop-down: the list of the selected unit system; -1 when nothing is selected.
    const QStringList &Ships() const { return Units == 0 ? m_metric : m_imperial; }
    int Selected = -1;
    void SetUnits(int units);

    enum class AddResult { Imported, CopyFailed, NotAShip };
    // "&Add..." with a chosen file. CopyFailed sets *message to "Unable to copy the file: "
    // and the path. Throws AppError "Unable to load the file: " and the path for a file that
    // is not XML. The drop-down is refilled afterwards unless the file is not a ship.
    AddResult Add(const QString &sourcePath, QString *message = nullptr);

    // OK: false with "Please select Vessel Name." in *message when no ship is selected.
    bool Accept(QString *message = nullptr);
    static QString SelectVesselMessage() { return QStringLiteral("Please select Vessel Name."); }

    TProgramState ProgramState = psAutoMetric;
    bool IsLoading = true;
    bool IsListCorrection = false;
    TPerpCorrection PerpCorrection = pcNoDeflection;
    QString PathToDB;

private:
    void Refill();
    QString m_dataFolder;
    QStringList m_metric;
    QStringList m_imperial;
};

// TFormPropertiesManual: inputs set from the survey, Init, then Accept on OK.
class PropertiesManualModel
{
public:
    bool IsMetric = true;
    bool IsLoading = true;
    bool IsListCorrection = false;
    TShipShape ShipShape = ssFinerShape;
    TLcfType LcfType = ltFromAftPerp;
    TMctType MctType = mtSantimeters;

    int Condition = 0, HullShape = 0, LcfOrigin = 0, Mct = 0;
    bool ListCorrection = false;
    bool MctVisible() const { return IsMetric; }
    void Init();
    void Accept();
};

// TFormPropertiesAuto.
class PropertiesAutoModel
{
public:
    bool IsLoading = true;
    bool IsListCorrection = false;
    TPerpCorrection PerpCorrection = pcNoDeflection;

    int Condition = 0, Perp = 1;
    bool ListCorrection = false;
    void Init();
    void Accept();
};

// The main window's use of the dialogs' results, in Keelmark's order of preparation.
// New surveys: create the kind, set the settings, SetupGrid, SetTextBoxes, InitNew, SetupUI.
// `connect` runs on the new document first. An automatic survey throws AppError when its
// ship file cannot be read.
std::unique_ptr<SurveyDocument> CreateNewManualSurvey(const NewManualModel &dialog,
                                                      const std::function<void(SurveyDocument &)> &connect = {});
std::unique_ptr<SurveyDocument> CreateNewAutoSurvey(const NewAutoModel &dialog, const QString &dataFolder,
                                                    const std::function<void(SurveyDocument &)> &connect = {});
// Properties: the inputs from a survey, and on OK the results back with SetupUI (manual)
// and SetTextBoxes. The caller recalculates whether OK or Cancel.
PropertiesManualModel PropertiesManualFor(const SurveyDocument &survey);
PropertiesAutoModel PropertiesAutoFor(const SurveyDocument &survey);
void ApplyProperties(SurveyDocument &survey, const PropertiesManualModel &dialog);
void ApplyProperties(SurveyDocument &survey, const PropertiesAutoModel &dialog);
