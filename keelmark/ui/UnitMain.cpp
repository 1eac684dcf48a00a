#include "UnitMain.h"

#include "AppError.h"
#include "XmlValue.h"

#include <QAction>
#include <QFileInfo>

namespace {

const QStringList StateNames{QString(), QStringLiteral("Manual Metric"), QStringLiteral("Manual Imperial"),
                             QStringLiteral("Auto Metric"), QStringLiteral("Auto Imperial")};

} // namespace

FrameSpec TFormMain::FrameDefinition()
{
    using S = QStyle;
    const QKeySequence none;
    FrameSpec f;
    f.program = SuiteProgram::Keelmark;
    f.minimumSize = QSize(600, 500);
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
    f.lifecycle.filter = QStringLiteral("Keelmark files (*.kmf)|*.kmf|All files (*.*)|*.*");
    f.lifecycle.defaultExt = QStringLiteral("kmf");
    f.lifecycle.saveFailureKind = MessageKind::Plain;
    return f;
}

TFormMain::TFormMain(Prompts *prompts, QWidget *parent) : MainFrame(FrameDefinition(), prompts, parent)
{
    Lifecycle().Settings().kindOfFile = [this](const XmlDocument &document, const QString &) {
        return KindOfFile(document);
    };
    UpdateStatusBar(0);

    SetCommandHandler("btnNewManual", [this] { NewSurvey(m_newManual); });
    SetCommandHandler("btnNewAuto", [this] { NewSurvey(m_newAuto); });
    SetCommandHandler("btnOpen", [this] { Open(); });
    SetCommandHandler("btnClose", [this] { Lifecycle().CloseDocument(); });
    SetCommandHandler("btnSave", [this] { Lifecycle().SaveDocument(SaveMode::Save); });
    SetCommandHandler("btnSaveAs", [this] { Lifecycle().SaveDocument(SaveMode::SaveAs); });
    SetCommandHandler("btnExit", [this] { close(); });
    SetCommandHandler("btnCalculate", [this] {
        if (LifecycleDocument *survey = Lifecycle().Document())
            survey->CalculateAll();
    });
    WireReportCommands({"btnExport", "btnPreview", "btnPrint", "btnDesign", "btnPrintDesignReport",
                        "btnPreviewDesignedReport"});
    SetCommandHandler("btnHelpContents", [this] { HelpContents(); });
    SetCommandHandler("btnHelpVisitWeb", [this] { VisitWebSite(); });
    SetCommandHandler("btnAbout", [this] { ShowAbout(); });
}

void TFormMain::UpdateStatusBar(int state, bool loading)
{
    if (state <= 0 || state >= StateNames.size()) {
        SetStatusText(1, QString());
        SetStatusText(2, QString());
        return;
    }
    SetStatusText(1, StateNames[state]);
    SetStatusText(2, loading ? QStringLiteral("Loading") : QStringLiteral("Discharging"));
}

void TFormMain::NewSurvey(const NewSurveyFactory &factory)
{
    if (!factory)
        return;
    int state = 0;
    bool loading = false;
    const bool created = Lifecycle().NewDocument([&](int &kind) {
        auto survey = factory(state, loading);
        kind = state;
        return survey;
    });
    if (created)
        UpdateStatusBar(state, loading);
}

void TFormMain::Open()
{
    if (Lifecycle().OpenDocument())
        UpdateStatusBar(Lifecycle().Kind(), m_openedLoading);
}

int TFormMain::KindOfFile(const XmlDocument &document)
{
    const DocumentHeader header = ReadDocumentHeader(document);
    const int state = header.CalcMethodIn(1, 4);
    // An automatic survey needs its ship file; the message names that file.
    if (state == 3 || state == 4) {
        QString shipFile = NodeText(FindFirst(document.Node(), "DataBase"));
        shipFile = shipFile.mid(qMax(shipFile.lastIndexOf(QLatin1Char('\\')), shipFile.lastIndexOf(QLatin1Char('/'))) + 1);
        const QString shipPath = Paths().data + shipFile;
        if (!QFileInfo(shipPath).isFile())
            throw AppError(OpenFailureText + shipPath);
    }
    if (!header.IsFrom(QStringLiteral("Keelmark")) || state == 0)
        return 0;
    m_openedLoading = false;
    const pugi::xml_node loading = FindFirst(document.Node(), "Loading");
    if (loading) {
        try {
            m_openedLoading = NodeBoolean(loading);
        } catch (const AppError &) {
            return 0;
        }
    }
    return state;
}

void TFormMain::DocumentClosing(int)
{
    UpdateStatusBar(0);
}
