#include "UnitMain.h"

#include <QAction>
#include <QFileInfo>

namespace {

CommandSpec Cmd(const char *name, const char *caption, const char *hint, QKeySequence key, bool document,
                const char *icon = "", QStyle::StandardPixmap fallback = QStyle::SP_CustomBase)
{
    CommandSpec c;
    c.name = QString::fromLatin1(name);
    c.caption = QString::fromLatin1(caption);
    c.hint = QString::fromLatin1(hint);
    c.shortcut = key;
    c.documentCommand = document;
    c.icon = QString::fromLatin1(icon);
    c.fallback = fallback;
    return c;
}

QKeySequence Key(const char *text)
{
    return QKeySequence(QString::fromLatin1(text));
}

} // namespace

FrameSpec TFormMain::FrameDefinition()
{
    using S = QStyle;
    const QKeySequence none;
    FrameSpec f;
    f.program = SuiteProgram::Wayloft;
    f.minimumSize = QSize(700, 550);
    f.commands = {
        Cmd("mnuFile", "&File", "File", none, false),
        Cmd("mnuRoute", "&Route", "Route", none, true),
        Cmd("mnuLibrary", "&Library", "Library", none, true),
        Cmd("mnuHelp", "&Help", "Help", none, false),
        Cmd("mnuImport", "Import", "Import", none, false),
        Cmd("mnuExport", "Export", "Export", none, true),
        Cmd("btnNew", "New Route", "Create New Route", Key("Ctrl+N"), false, "document-new", S::SP_FileIcon),
        Cmd("btnOpen", "Open Route", "Open Route", Key("Ctrl+O"), false, "document-open", S::SP_DialogOpenButton),
        Cmd("btnClose", "Close Route", "Close Route", Key("Ctrl+W"), true, "document-close", S::SP_DialogCloseButton),
        Cmd("btnImportGPX", "Import Route from GPX File...", "Import Route from GPX File...", none, false),
        Cmd("btnImportRT3", "Import Route from RT3 File...", "Import Route from RT3 File", none, false),
        Cmd("btnExportGPX", "Export Route to GPX File...", "Export Route to GPX File...", none, true),
        Cmd("btnExportRT3", "Export Route to RT3 File...", "Export Route to RT3 File", none, true),
        Cmd("btnSave", "Save Route", "Save Route", Key("Ctrl+S"), true, "document-save", S::SP_DialogSaveButton),
        Cmd("btnSaveAs", "Save  Route As...", "Save  Route As", none, true, "document-save-as", S::SP_DriveFDIcon),
        Cmd("btnExit", "Exit", "Exit", none, false, "application-exit", S::SP_DialogCancelButton),
        Cmd("btnCalculate", "Recalculate", "Recalculate", Key("F5"), true, "view-refresh", S::SP_BrowserReload),
        Cmd("btnRouteAddDBWpt", "Add DB Wpt", "Add DB Wpt", none, true),
        Cmd("btnRouteAddWpt", "Add Wpt", "Add Wpt", none, true),
        Cmd("btnRouteEditWpt", "Edit Wpt", "Edit Wpt", none, true),
        Cmd("btnRouteDeleteWpt", "Delete Wpt", "Delete Wpt", none, true),
        Cmd("btnRouteDeleteAllWpts", "Delete All Wpts", "Delete All Wpts", none, true),
        Cmd("btnRouteMoveUp", "Move Up", "Move Up", none, true),
        Cmd("btnRouteMoveDown", "Move Down", "Move Down", none, true),
        Cmd("btnRouteReverse", " Reverse", " Reverse", none, true),
        Cmd("btnRouteExport", "Export", "Export", Key("Ctrl+E"), true),
        Cmd("btnRoutePrintPreview", "Print Preview", "Print Preview", none, true),
        Cmd("btnRoutePrint", "Print", "Print", Key("Ctrl+P"), true),
        Cmd("btnDesign", "Design Report", "Design Report", none, true),
        Cmd("btnPrintDesignReport", "Print Designed Report", "Print Designed Report", none, true),
        Cmd("btnPreviewDesignedReport", "Preview Designed Report", "Preview Designed Report", none, true),
        Cmd("btnLibraryNew", "New Library", "New Library", none, true),
        Cmd("btnLibraryOpen", "Open Library", "Open Library", none, true),
        Cmd("btnLibrarySave", "Save Library", "Save Library", none, true),
        Cmd("btnLibrarySaveAs", "Save Library As...", "Save Library As", none, true),
        Cmd("btnLibraryNewWpt", "New Wpt", "New Wpt", none, true),
        Cmd("btnLibraryEditWpt", "Edit Wpt", "Edit Wpt", none, true),
        Cmd("btnLibraryDeleteWpt", "Delete Wpt", "Delete Wpt", none, true),
        Cmd("btnLibraryDeleteAllWpts", "Delete All Wpts", "Delete All Wpts", none, true),
        Cmd("btnLibraryExport", "Export", "Export", none, true),
        Cmd("btnLibraryPrintPreview", "Print Preview", "Print Preview", none, true),
        Cmd("btnLibraryPrint", "Print", "Print", none, true),
        Cmd("btnHelpContents", "Help Contents", "Help Contents", Key("F1"), false, "help-contents", S::SP_DialogHelpButton),
        Cmd("btnHelpVisitWeb", "Visit Web Site", "Visit Web Site", none, false, "applications-internet", S::SP_DriveNetIcon),
        Cmd("btnAbout", "About", "About", none, false, "help-about", S::SP_MessageBoxInformation),
    };
    f.menus = {
        {"", "mnuFile"}, {"", "mnuRoute"}, {"", "mnuLibrary"}, {"", "mnuHelp"},
        {"mnuFile", "btnNew"}, {"mnuFile", "btnOpen"}, {"mnuFile", ""}, {"mnuFile", "btnClose"}, {"mnuFile", ""},
        {"mnuFile", "mnuImport"}, {"mnuImport", "btnImportGPX"}, {"mnuImport", "btnImportRT3"},
        {"mnuFile", "mnuExport"}, {"mnuExport", "btnExportGPX"}, {"mnuExport", "btnExportRT3"},
        {"mnuFile", ""}, {"mnuFile", "btnSave"}, {"mnuFile", "btnSaveAs"}, {"mnuFile", ""}, {"mnuFile", "btnExit"},
        {"mnuRoute", "btnCalculate"}, {"mnuRoute", ""}, {"mnuRoute", "btnRouteAddDBWpt"},
        {"mnuRoute", "btnRouteAddWpt"}, {"mnuRoute", "btnRouteEditWpt"}, {"mnuRoute", "btnRouteDeleteWpt"},
        {"mnuRoute", "btnRouteDeleteAllWpts"}, {"mnuRoute", ""}, {"mnuRoute", "btnRouteMoveUp"},
        {"mnuRoute", "btnRouteMoveDown"}, {"mnuRoute", "btnRouteReverse"}, {"mnuRoute", ""},
        {"mnuRoute", "btnRouteExport"}, {"mnuRoute", "btnRoutePrintPreview"}, {"mnuRoute", "btnRoutePrint"},
        {"mnuRoute", ""}, {"mnuRoute", "btnDesign"}, {"mnuRoute", "btnPrintDesignReport"},
        {"mnuRoute", "btnPreviewDesignedReport"},
        {"mnuLibrary", "btnLibraryNew"}, {"mnuLibrary", "btnLibraryOpen"}, {"mnuLibrary", "btnLibrarySave"},
        {"mnuLibrary", "btnLibrarySaveAs"}, {"mnuLibrary", ""}, {"mnuLibrary", "btnLibraryNewWpt"},
        {"mnuLibrary", "btnLibraryEditWpt"}, {"mnuLibrary", "btnLibraryDeleteWpt"},
        {"mnuLibrary", "btnLibraryDeleteAllWpts"}, {"mnuLibrary", ""}, {"mnuLibrary", "btnLibraryExport"},
        {"mnuLibrary", "btnLibraryPrintPreview"}, {"mnuLibrary", "btnLibraryPrint"},
        {"mnuHelp", "btnHelpContents"}, {"mnuHelp", "btnHelpVisitWeb"}, {"mnuHelp", ""}, {"mnuHelp", "btnAbout"},
    };
    f.toolbar = {"btnNew", "btnOpen", "|", "btnClose", "|", "btnSave", "btnSaveAs", "|", "btnCalculate", "|",
                 "btnHelpContents", "btnAbout", "|", "btnExit"};
    f.panels = {{400, 300, Qt::AlignLeft, QStringLiteral("Ready...")},
                {100, 100, Qt::AlignLeft, QStringLiteral("DataBase")}};
    f.helpCommand = QStringLiteral("btnHelpContents");
    f.lifecycle.programName = QStringLiteral("Wayloft");
    f.lifecycle.untitledName = QStringLiteral("Untitled.wlf");
    f.lifecycle.promptText = QStringLiteral("Current route plan has been changed.\n\rDo you want to save these changes?");
    f.lifecycle.filter = QStringLiteral("Wayloft files (*.wlf)|*.wlf|All files (*.*)|*.*");
    f.lifecycle.defaultExt = QStringLiteral("wlf");
    f.lifecycle.saveFailureKind = MessageKind::Error;
    return f;
}

TFormMain::TFormMain(Prompts *prompts, QWidget *parent) : MainFrame(FrameDefinition(), prompts, parent)
{
    // A route plan's root is RoutePlan; only Contents tells that it is ours.
    Lifecycle().Settings().kindOfFile = [](const XmlDocument &document, const QString &) {
        return ReadDocumentHeader(document).IsFrom(QStringLiteral("Wayloft")) ? 1 : 0;
    };
    m_libraryFile = Paths().data + Placement().libraryFile;
    SetStatusBar();

    SetCommandHandler("btnNew", [this] { New(); });
    SetCommandHandler("btnOpen", [this] { Open(); });
    SetCommandHandler("btnClose", [this] { Lifecycle().CloseDocument(); });
    SetCommandHandler("btnSave", [this] { Lifecycle().SaveDocument(SaveMode::Save); });
    SetCommandHandler("btnSaveAs", [this] { Lifecycle().SaveDocument(SaveMode::SaveAs); });
    SetCommandHandler("btnExit", [this] { close(); });
    SetCommandHandler("btnCalculate", [this] {
        if (LifecycleDocument *route = Lifecycle().Document())
            route->CalculateAll();
    });
    SetCommandHandler("btnHelpContents", [this] { HelpContents(); });
    SetCommandHandler("btnHelpVisitWeb", [this] { VisitWebSite(); });
    SetCommandHandler("btnAbout", [this] { ShowAbout(); });
}

void TFormMain::SetRoutePlanFactory(DocumentFactory factory)
{
    RegisterDocumentKind(1, std::move(factory));
}

void TFormMain::SetLibraryFile(const QString &path)
{
    m_libraryFile = path;
    // The settings keep the name only; the folder is always Waypoints.
    Placement().libraryFile = QFileInfo(path).fileName();
    SetStatusBar();
}

void TFormMain::SetStatusBar()
{
    SetStatusText(1, QStringLiteral("Waypoints Library: ") + QFileInfo(m_libraryFile).fileName());
}

bool TFormMain::New()
{
    return Lifecycle().NewDocument(1, [this]() -> std::unique_ptr<LifecycleDocument> {
        return Lifecycle().Settings().createDocument ? Lifecycle().Settings().createDocument(1) : nullptr;
    });
}

bool TFormMain::Open(const QString &fileName)
{
    return Lifecycle().OpenDocument(fileName);
}
