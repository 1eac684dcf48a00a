/*
 * Builds the main window of the survey program from a declarative frame setup and ties every
 * survey command to the frame's document lifecycle. For Open, the constructor registers one
 * factory for each survey kind. Each new survey gets its callbacks through ConnectSurvey and is
 * wrapped in a survey window by SurveyWindow. New commands go through NewSurvey, which hands the
 * survey's state back to the lifecycle as the document kind. DocumentShown and DocumentClosing
 * keep status panels 1 and 2 in step with the open survey's kind and condition, while panel 0
 * carries calculation hints and ship table findings. FormBase is the only way the commands reach
 * the open survey window, and it returns null when there is none.
 */
#include "UnitMain.h"

#include "UnitManager.h"
#include "UnitNewAuto.h"
#include "UnitNewManual.h"
#include "UnitProperties.h"
#include "UnitSurvey.h"

#include <SurveyAuto.h>
#include <SurveyDialogs.h>
#include <SurveyFile.h>
#include <TableChecks.h>

#include <QLabel>

namespace {

// Indexed by program state. Index 0 is an empty string, and states 1 to 4 give the kind text for
// panel 1. UpdateStatusBar rejects any index outside 1 to size-1, so a new state needs a name
// added here.
const QStringList StateNames{QString(), QStringLiteral("Manual Metric"), QStringLiteral("Manual Imperial"),
                             QStringLiteral("Auto Metric"), QStringLiteral("Auto Imperial")};

} // namespace

// Pure data, read by the frame. Each command row gives a name, a caption, a hint, a shortcut, a
// flag and a theme icon with a style fallback. The flag is set on exactly the commands that act on
// an open survey, such as Close, Save, the report commands, Recalculate and Properties. In the
// menus, each entry pairs a parent name with a child name: rows with an empty parent are the top
// level, and rows with an empty child sit between groups.
FrameSetup TFormMain::FrameDefinition()
{
    using S = QStyle;
    const QKeySequence none;
    FrameSetup f;
    f.program = SuiteProgram::Keelmark;
    f.minimumSize = QSize(600, 500);
    // btnNew and the three mnu rows get no handler in the constructor; the two survey kinds under
    // btnNew carry the actions.
    f.commands = {
        CommandRow("mnuFile", "&File", "", none, false, "", S::SP_CustomBase),
        CommandRow("mnuShip", "&Ship", "", none, false, "", S::SP_CustomBase),
        CommandRow("mnuHelp", "&Help", "", none, false, "", S::SP_CustomBase),
        CommandRow("btnNew", "New", "New Survey", none, false, "document-new", S::SP_FileIcon),
        CommandRow("btnNewManual", "&Manual Survey", "", none, false, "", S::SP_CustomBase),
        CommandRow("btnNewAuto", "&Auto Survey", "", none, false, "", S::SP_CustomBase),
        CommandRow("btnOpen", "&Open", "", QKeySequence(QStringLiteral("Ctrl+O")), false, "document-open", S::SP_DialogOpenButton),
        CommandRow("btnClose", "&Close", "", QKeySequence(QStringLiteral("Ctrl+W")), true, "document-close", S::SP_DialogCloseButton),
        CommandRow("btnSave", "&Save", "", QKeySequence(QStringLiteral("Ctrl+S")), true, "document-save", S::SP_DialogSaveButton),
        CommandRow("btnSaveAs", "Save &As...", "Save As", none, true, "document-save-as", S::SP_DriveFDIcon),
        CommandRow("btnExport", "&Export Report", "", QKeySequence(QStringLiteral("Ctrl+E")), true, "document-export", S::SP_FileDialogDetailedView),
        CommandRow("btnPreview", "Preview &Report", "", none, true, "document-print-preview", S::SP_FileDialogContentsView),
        CommandRow("btnPrint", "&Print Report", "", QKeySequence(QStringLiteral("Ctrl+P")), true, "document-print", S::SP_ComputerIcon),
        CommandRow("btnDesign", "&Design Report", "", none, true, "", S::SP_CustomBase),
        CommandRow("btnPrintDesignReport", "Pr&int Designed Report", "", none, true, "", S::SP_CustomBase),
        CommandRow("btnPreviewDesignedReport", "Pre&view Designed Report", "", none, true, "", S::SP_CustomBase),
        CommandRow("btnExit", "E&xit", "", none, false, "application-exit", S::SP_DialogCancelButton),
        CommandRow("btnCalculate", "&Recalculate", "", QKeySequence(Qt::Key_F5), true, "view-refresh", S::SP_BrowserReload),
        CommandRow("btnShipManager", "&Ship Manager", "", QKeySequence(Qt::Key_F4), false, "system-file-manager", S::SP_DirIcon),
        CommandRow("btnProperties", "&Properties", "", QKeySequence(Qt::Key_F6), true, "document-properties", S::SP_FileDialogInfoView),
        CommandRow("btnHelpContents", "&Contents", "", QKeySequence(Qt::Key_F1), false, "help-contents", S::SP_DialogHelpButton),
        CommandRow("btnHelpVisitWeb", "&Visit Web Site", "", none, false, "applications-internet", S::SP_DriveNetIcon),
        CommandRow("btnAbout", "&About", "", none, false, "help-about", S::SP_MessageBoxInformation),
    };
    // btnNew appears as a parent here, so Manual Survey and Auto Survey hang beneath it.
    f.menus = {
        {"", "mnuFile"}, {"", "mnuShip"}, {"", "mnuHelp"},
        {"mnuFile", "btnNew"}, {"btnNew", "btnNewManual"}, {"btnNew", "btnNewAuto"},
        {"mnuFile", "btnOpen"}, {"mnuFile", ""}, {"mnuFile", "btnClose"}, {"mnuFile", ""},
        {"mnuFile", "btnSave"}, {"mnuFile", "btnSaveAs"}, {"mnuFile", ""},
        {"mnuFile", "btnExport"}, {"mnuFile", "btnPreview"}, {"mnuFile", "btnPrint"}, {"mnuFile", ""},
        {"mnuFile", "btnDesign"}, {"mnuFile", "btnPrintDesignReport"}, {"mnuFile", "btnPreviewDesignedReport"},
        {"mnuFile", ""}, {"mnuFile", "btnExit"},
        {"mnuShip", "btnCalculate"}, {"mnuShip", "btnShipManager"}, {"mnuShip", "btnProperties"},
        {"mnuHelp", "btnHelpContents"}, {"mnuHelp", "btnHelpVisitWeb"}, {"mnuHelp", ""}, {"mnuHelp", "btnAbout"},
    };
    // In the toolbar a "|" entry sits between groups of commands, and New appears as a single
    // button.
    f.toolbar = {"btnNew", "btnOpen", "btnShipManager", "|", "btnClose", "|", "btnSave", "btnSaveAs", "|",
                 "btnExport", "btnPreview", "btnPrint", "|", "btnCalculate", "|", "btnProperties", "|",
                 "btnHelpContents", "btnAbout", "|", "btnExit"};
    // The hint panel may narrow so that kind and condition stay whole at the smallest width.
    f.panels = {{400, 300, Qt::AlignLeft, QStringLiteral("Ready...")},
                {200, 100, Qt::AlignHCenter, QString()},
                {100, 50, Qt::AlignHCenter, QString()}};
    f.helpCommand = QStringLiteral("btnHelpContents");
    f.lifecycle.programName = QStringLiteral("Keelmark");
    f.lifecycle.untitledName = QStringLiteral("Untitled.kmf");
    // The filter is a sequence of pipe-separated description and pattern pairs: Keelmark files
    // first, then all files.
    f.lifecycle.filter = QStringLiteral("Keelmark files (*.kmf)|*.kmf|All files (*.*)|*.*");
    f.lifecycle.defaultExt = QStringLiteral("kmf");
    f.lifecycle.saveFailureKind = MessageKind::Plain;
    return f;
}

// The kind-of-file callback and the four document factories are in place before any command
// handler is set, so Open can recognise and build every survey kind once the window is shown.
TFormMain::TFormMain(Prompts *prompts, QWidget *parent) : MainFrame(FrameDefinition(), prompts, parent)
{
    // A file's kind comes from KeelmarkKindOfFile over its XML and the Data folder path; the
    // callback ignores its second argument.
    Lifecycle().Settings().kindOfFile = [this](const XmlDocument &document, const QString &) {
        return KeelmarkKindOfFile(document, Paths().data);
    };
    // Undoing the properties puts the survey's condition back in the status bar.
    connect(&Lifecycle().UndoStack(), &QUndoStack::indexChanged, this, [this] {
        // The undo index also moves on other undo steps, so the panels are simply reread from the
        // document each time. With no survey window open, nothing changes.
        if (TFormBase *form = FormBase())
            UpdateStatusBar(form->Document().MState, form->Document().IsLoading);
    });
    // Open creates the window of the file's kind ("CalcMethod") and fills it from the file.
    for (TProgramState state : {psManualMetric, psManualImperial, psAutoMetric, psAutoImperial})
        RegisterDocumentKind(state, [this, state]() -> std::unique_ptr<LifecycleDocument> {
            std::unique_ptr<SurveyDocument> survey = CreateSurvey(state);
            // The survey receives the Data folder with a trailing separator added.
            survey->DataFolder = WithTrailingSeparator(Paths().data);
            // The callbacks are tied before SurveyWindow runs, so anything the window triggers in
            // the survey already reaches this window's dirty flag and hint panel.
            ConnectSurvey(*survey);
            // If SurveyWindow returns null, that null goes straight back to the lifecycle.
            return SurveyWindow(std::move(survey));
        });
    // The window starts with the kind and condition panels blank and the idle hint empty.
    UpdateStatusBar(psEmpty);

    SetCommandHandler("btnNewManual", [this] { NewManualSurvey(); });
    SetCommandHandler("btnNewAuto", [this] { NewAutoSurvey(); });
    SetCommandHandler("btnOpen", [this] { Open(); });
    // Close and both Save modes are left entirely to the lifecycle, which owns the open document
    // and its file name.
    SetCommandHandler("btnClose", [this] { Lifecycle().CloseDocument(); });
    SetCommandHandler("btnSave", [this] { Lifecycle().SaveDocument(SaveMode::Save); });
    SetCommandHandler("btnSaveAs", [this] { Lifecycle().SaveDocument(SaveMode::SaveAs); });
    // Exit closes the main window the same way its title-bar button does.
    SetCommandHandler("btnExit", [this] { close(); });
    // Recalculate does nothing when no survey window is open.
    SetCommandHandler("btnCalculate", [this] {
        if (TFormBase *survey = FormBase())
            survey->CalculateAll();
    });
    SetCommandHandler("btnShipManager", [this] { ShipManager(); });
    SetCommandHandler("btnProperties", [this] { Properties(); });
    // The six report commands get their handlers from the frame, keyed by the same names as in the
    // command table.
    WireReportCommands({"btnExport", "btnPreview", "btnPrint", "btnDesign", "btnPrintDesignReport",
                        "btnPreviewDesignedReport"});
    SetCommandHandler("btnHelpContents", [this] { HelpContents(); });
    SetCommandHandler("btnHelpVisitWeb", [this] { VisitWebSite(); });
    SetCommandHandler("btnAbout", [this] { ShowAbout(); });
}

// Any state outside 1 to 4, including psEmpty and negative values, blanks panels 1 and 2 and
// empties the idle hint. For example, state 3 with loading false shows "Auto Metric" in panel 1
// and "Discharging" in panel 2. A valid state leaves the idle hint as it was.
void TFormMain::UpdateStatusBar(int state, bool loading)
{
    if (state <= 0 || state >= StateNames.size()) {
        SetStatusText(1, QString());
        SetStatusText(2, QString());
        SetIdleHint({});
        return;
    }
    SetStatusText(1, StateNames[state]);
    SetStatusText(2, loading ? QStringLiteral("Loading") : QStringLiteral("Discharging"));
}

TFormBase *TFormMain::FormBase() const
{
    // The lifecycle's document is of a base type, and the dynamic_cast yields null when no
    // document is open or when it is not a survey window. The const_cast is there only because
    // Lifecycle() is reached through a non-const this.
    return dynamic_cast<TFormBase *>(const_cast<TFormMain *>(this)->Lifecycle().Document());
}

void TFormMain::ConnectSurvey(SurveyDocument &survey)
{
    // Every callback captures this, so the survey must not outlive the main window.
    survey.SetDirty = [this](bool dirty) { SetDirty(dirty); };
    survey.OnNotice = [this](const QString &text) { UserPrompts().ShowMessage(text, MessageKind::Information); };
    // The survey is captured by reference, so this callback is valid only while that survey object
    // lives. A calculation blocker, when present, takes the place of the checks; otherwise the
    // checks are joined with spaces, and an empty list gives an empty hint.
    survey.OnCalculated = [this, &survey] {
        const QString blocker = survey.CalculationBlocker();
        SetIdleHint(blocker.isEmpty() ? survey.Checks().join(QLatin1Char(' ')) : blocker);
    };
}

std::unique_ptr<TFormBase> TFormMain::SurveyWindow(std::unique_ptr<SurveyDocument> survey)
{
    // Create may refuse the survey and return null; then nothing is connected and null goes back
    // to the caller.
    std::unique_ptr<TFormBase> form = TFormBase::Create(std::move(survey));
    if (!form)
        return nullptr;
    form->SetReportEnvironment(UserPrompts(), Paths().templates);
    // Every edit in the survey window goes to CommitEdit, along with the widget that changed.
    connect(form.get(), &TFormBase::changed, this, [this](QWidget *source) { CommitEdit(source); });
    return form;
}

bool TFormMain::NewSurvey(const std::function<std::unique_ptr<SurveyDocument>()> &create)
{
    // create is captured by reference, so NewDocument must run this factory before it returns.
    // kind is an out-parameter set to the survey's state; when the dialog is cancelled, create
    // gives null and kind is left untouched.
    return Lifecycle().NewDocument([&](int &kind) -> std::unique_ptr<LifecycleDocument> {
        std::unique_ptr<SurveyDocument> survey = create();
        if (!survey)
            return nullptr;
        kind = survey->MState;
        return SurveyWindow(std::move(survey));
    });
}

bool TFormMain::NewManualSurvey()
{
    return NewSurvey([this]() -> std::unique_ptr<SurveyDocument> {
        // The dialog lives on the factory's stack, so its model is read before the factory
        // returns. Cancel yields null, and no document is created.
        TFormNewManual dlg(this);
        if (dlg.exec() != QDialog::Accepted)
            return nullptr;
        // ConnectSurvey is passed in as a hook, so the new survey is tied to this window inside
        // CreateNewManualSurvey, before it comes back.
        return CreateNewManualSurvey(dlg.Model(), [this](SurveyDocument &survey) { ConnectSurvey(survey); });
    });
}

bool TFormMain::NewAutoSurvey()
{
    return NewSurvey([this]() -> std::unique_ptr<SurveyDocument> {
        // The automatic dialog also needs the prompts and the Data folder, because it lists and
        // imports ship files there.
        TFormNewAuto dlg(UserPrompts(), Paths().data, this);
        if (dlg.exec() != QDialog::Accepted)
            return nullptr;
        return CreateNewAutoSurvey(dlg.Model(), Paths().data, [this](SurveyDocument &survey) { ConnectSurvey(survey); });
    });
}

bool TFormMain::Open()
{
    // The lifecycle asks for the file and picks the window through the kind callback and the
    // registered factories.
    return Lifecycle().OpenDocument();
}

void TFormMain::Properties()
{
    // With no survey window open, Properties does nothing.
    TFormBase *form = FormBase();
    if (!form)
        return;
    SurveyDocument &survey = form->Document();
    bool accepted = false;
    // Manual and automatic surveys use different dialogs and models, each seeded from the survey.
    // On OK, the dialog's model is applied back to the survey.
    if (survey.IsManual()) {
        TFormPropertiesManual dlg(PropertiesManualFor(survey), this);
        accepted = dlg.exec() == QDialog::Accepted;
        if (accepted)
            ApplyProperties(survey, dlg.Model());
    } else {
        TFormPropertiesAuto dlg(PropertiesAutoFor(survey), this);
        accepted = dlg.exec() == QDialog::Accepted;
        if (accepted)
            ApplyProperties(survey, dlg.Model());
    }
    // After an accepted change, the window rebuilds its controls and text boxes before the status
    // bar rereads the state and condition.
    if (accepted) {
        form->SetupUI();
        form->SetTextBoxes();
        UpdateStatusBar(survey.MState, survey.IsLoading);
    }
    // Cancel recalculates as well.
    form->CalculateAll();
}

// The manager runs modally and its result is not read; whatever it changes lives in the ship files
// themselves.
void TFormMain::ShipManager()
{
    // An open automatic survey keeps the ship it loaded.
    TFormManager(UserPrompts(), Paths().data, this).exec();
}

void TFormMain::DocumentShown(int kind)
{
    // After OpenVoyage: the condition is the file's.
    if (TFormBase *form = FormBase()) {
        // The kind shown comes from the lifecycle's argument, not from the survey's MState, while
        // the condition is read from the survey.
        UpdateStatusBar(kind, form->Document().IsLoading);
        WarnOfShipTableFindings(form->Document());
    }
}

void TFormMain::WarnOfShipTableFindings(SurveyDocument &survey)
{
    // Only automatic surveys with a loaded DM are checked; manual surveys and a null DM return at
    // once.
    auto *automatic = dynamic_cast<AutoSurvey *>(&survey);
    if (!automatic || !automatic->DM)
        return;
    const std::vector<TTableFinding> findings = CheckShipTables(*automatic->DM);
    if (findings.empty())
        return;
    // In the hint panel, not a box: the survey opens as usual and the officer reads on.
    QStringList rows, lines;
    // Each finding's row text drops its first space-separated word, and repeated texts are listed
    // once, while every finding keeps its own tooltip line. For example, two findings whose row
    // text is "rows 3 4" give a single "3 4" but two tooltip lines.
    for (const TTableFinding &f : findings) {
        const QString r = FindingRowsText(f).section(QLatin1Char(' '), 1);
        if (!rows.contains(r))
            rows << r;
        lines << FindingLine(f);
    }
    // The ship is named by the file-name part of PathToDB.
    const QString ship = FileNamePart(automatic->PathToDB);
    SetStatusText(0, QStringLiteral("Check the hydrostatic table of %1, rows %2").arg(ship, rows.join(QStringLiteral(", "))));
    // The full list goes into the tooltip: the ship name on the first line, then one line per
    // finding.
    StatusPanel(0)->setToolTip(ship + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
}

void TFormMain::DocumentClosing(int)
{
    // The findings tooltip is cleared here because UpdateStatusBar never touches panel 0's
    // tooltip; the kind argument is not needed.
    StatusPanel(0)->setToolTip(QString());
    UpdateStatusBar(psEmpty);
}
