#include "UnitMain.h"

#include <QAction>
#include <QFileInfo>

FrameSpec TFormMain::FrameDefinition()
{
    using S = QStyle;
    const QKeySequence none;
    FrameSpec f;
    f.program = SuiteProgram::Wayloft;
    f.minimumSize = QSize(700, 550);
    f.commands = {
        CommandRow("mnuFile", "&File", "File", none, false),
        CommandRow("mnuRoute", "&Route", "Route", none, true),
        CommandRow("mnuLibrary", "&Library", "Library", none, true),
        CommandRow("mnuHelp", "&Help", "Help", none, false),
        CommandRow("mnuImport", "Import", "Import", none, false),
        CommandRow("mnuExport", "Export", "Export", none, true),
        CommandRow("btnNew", "New Route", "Create New Route", ShortcutKey("Ctrl+N"), false, "document-new", S::SP_FileIcon),
        CommandRow("btnOpen", "Open Route", "Open Route", ShortcutKey("Ctrl+O"), false, "document-open", S::SP_DialogOpenButton),
        CommandRow("btnClose", "Close Route", "Close Route", ShortcutKey("Ctrl+W"), true, "document-close", S::SP_DialogCloseButton),
        CommandRow("btnImportGPX", "Import Route from GPX File...", "Import Route from GPX File...", none, false),
        CommandRow("btnImportRT3", "Import Route from RT3 File...", "Import Route from RT3 File", none, false),
        CommandRow("btnExportGPX", "Export Route to GPX File...", "Export Route to GPX File...", none, true),
        CommandRow("btnExportRT3", "Export Route to RT3 File...", "Export Route to RT3 File", none, true),
        CommandRow("btnSave", "Save Route", "Save Route", ShortcutKey("Ctrl+S"), true, "document-save", S::SP_DialogSaveButton),
        CommandRow("btnSaveAs", "Save  Route As...", "Save  Route As", none, true, "document-save-as", S::SP_DriveFDIcon),
        CommandRow("btnExit", "Exit", "Exit", none, false, "application-exit", S::SP_DialogCancelButton),
        CommandRow("btnCalculate", "Recalculate", "Recalculate", ShortcutKey("F5"), true, "view-refresh", S::SP_BrowserReload),
        CommandRow("btnRouteAddDBWpt", "Add DB Wpt", "Add DB Wpt", none, true),
        CommandRow("btnRouteAddWpt", "Add Wpt", "Add Wpt", none, true),
        CommandRow("btnRouteEditWpt", "Edit Wpt", "Edit Wpt", none, true),
        CommandRow("btnRouteDeleteWpt", "Delete Wpt", "Delete Wpt", none, true),
        CommandRow("btnRouteDeleteAllWpts", "Delete All Wpts", "Delete All Wpts", none, true),
        CommandRow("btnRouteMoveUp", "Move Up", "Move Up", none, true),
        CommandRow("btnRouteMoveDown", "Move Down", "Move Down", none, true),
        CommandRow("btnRouteReverse", " Reverse", " Reverse", none, true),
        CommandRow("btnRouteExport", "Export", "Export", ShortcutKey("Ctrl+E"), true),
        CommandRow("btnRoutePrintPreview", "Print Preview", "Print Preview", none, true),
        CommandRow("btnRoutePrint", "Print", "Print", ShortcutKey("Ctrl+P"), true),
        CommandRow("btnDesign", "Design Report", "Design Report", none, true),
        CommandRow("btnPrintDesignReport", "Print Designed Report", "Print Designed Report", none, true),
        CommandRow("btnPreviewDesignedReport", "Preview Designed Report", "Preview Designed Report", none, true),
        CommandRow("btnLibraryNew", "New Library", "New Library", none, true),
        CommandRow("btnLibraryOpen", "Open Library", "Open Library", none, true),
        CommandRow("btnLibrarySave", "Save Library", "Save Library", none, true),
        CommandRow("btnLibrarySaveAs", "Save Library As...", "Save Library As", none, true),
        CommandRow("btnLibraryNewWpt", "New Wpt", "New Wpt", none, true),
        CommandRow("btnLibraryEditWpt", "Edit Wpt", "Edit Wpt", none, true),
        CommandRow("btnLibraryDeleteWpt", "Delete Wpt", "Delete Wpt", none, true),
        CommandRow("btnLibraryDeleteAllWpts", "Delete All Wpts", "Delete All Wpts", none, true),
        CommandRow("btnLibraryExport", "Export", "Export", none, true),
        CommandRow("btnLibraryPrintPreview", "Print Preview", "Print Preview", none, true),
        CommandRow("btnLibraryPrint", "Print", "Print", none, true),
        CommandRow("btnHelpContents", "Help Contents", "Help Contents", ShortcutKey("F1"), false, "help-contents", S::SP_DialogHelpButton),
        CommandRow("btnHelpVisitWeb", "Visit Web Site", "Visit Web Site", none, false, "applications-internet", S::SP_DriveNetIcon),
        CommandRow("btnAbout", "About", "About", none, false, "help-about", S::SP_MessageBoxInformation),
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
