/*
 * Defines and runs Wayloft's main window. FrameDefinition describes the commands, menus, toolbar,
 * status panels and file settings for MainFrame. The constructor binds each command to a handler.
 * Route and library commands go through RouteCommand to the open TFormRoutePlan, if there is one,
 * and do nothing otherwise. New, Open and the importers all create documents through Lifecycle
 * with kind 1, the kind the constructor registers and that kindOfFile assigns to Wayloft files.
 * The library file name is shared with the settings through Placement, and status panel 1 shows
 * it.
 */
#include "UnitMain.h"

#include "AppError.h"
#include "RecentFilesMenu.h"
#include "UnitRoutePlan.h"

#include <QAction>
#include <QFileInfo>

// Each CommandRow gives a name, caption, hint, shortcut and flag, optionally followed by a theme
// icon name and a standard-style fallback icon. The flag is true for the Route, Library and Export
// menus and for commands acting on an open route. It is false for File, Help, Import, New, Open,
// Exit, Help Contents, Visit Web Site and About.
FrameSetup TFormMain::FrameDefinition()
{
    using S = QStyle;
    const QKeySequence none;
    FrameSetup f;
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
        CommandRow("btnImportRtz", "Import Route from RTZ File...", "Import Route from RTZ File", none, false),
        CommandRow("btnExportGPX", "Export Route to GPX File...", "Export Route to GPX File...", none, true),
        CommandRow("btnExportRT3", "Export Route to RT3 File...", "Export Route to RT3 File", none, true),
        CommandRow("btnExportRtz", "Export Route to RTZ 1.1 File...", "Export Route to RTZ 1.1 File", none, true),
        CommandRow("btnExportRtz10", "Export Route to RTZ 1.0 File...", "Export Route to RTZ 1.0 File", none, true),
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
    // Each pair is a parent and an entry. An empty parent puts the entry on the menu bar, and an
    // empty entry is a separator. The Import and Export submenus are entries of the File menu.
    f.menus = {
        {"", "mnuFile"}, {"", "mnuRoute"}, {"", "mnuLibrary"}, {"", "mnuHelp"},
        {"mnuFile", "btnNew"}, {"mnuFile", "btnOpen"}, {"mnuFile", ""}, {"mnuFile", "btnClose"}, {"mnuFile", ""},
        {"mnuFile", "mnuImport"}, {"mnuImport", "btnImportGPX"}, {"mnuImport", "btnImportRT3"},
        {"mnuImport", "btnImportRtz"},
        {"mnuFile", "mnuExport"}, {"mnuExport", "btnExportGPX"}, {"mnuExport", "btnExportRT3"},
        {"mnuExport", "btnExportRtz"}, {"mnuExport", "btnExportRtz10"},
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
    // "|" marks a separator between toolbar buttons.
    f.toolbar = {"btnNew", "btnOpen", "|", "btnClose", "|", "btnSave", "btnSaveAs", "|", "btnCalculate", "|",
                 "btnHelpContents", "btnAbout", "|", "btnExit"};
    // Panel 0 shows hints and falls back to "Ready..." (see CreateRoutePlan). Panel 1 shows the
    // waypoints library name (see SetStatusBar).
    f.panels = {{400, 300, Qt::AlignLeft, QStringLiteral("Ready...")},
                {100, 100, Qt::AlignLeft, QStringLiteral("DataBase")}};
    f.helpCommand = QStringLiteral("btnHelpContents");
    // OpenFile sends the gpx, rt3 and rtz suffixes to the importers and everything else to Open.
    f.openSuffixes = {QStringLiteral("wlf"), QStringLiteral("gpx"), QStringLiteral("rt3"), QStringLiteral("rtz")};
    f.lifecycle.programName = QStringLiteral("Wayloft");
    f.lifecycle.untitledName = QStringLiteral("Untitled.wlf");
    f.lifecycle.promptText = QStringLiteral("Current route plan has been changed.\n\rDo you want to save these changes?");
    f.lifecycle.filter = QStringLiteral("Wayloft files (*.wlf)|*.wlf|All files (*.*)|*.*");
    f.lifecycle.defaultExt = QStringLiteral("wlf");
    f.lifecycle.saveFailureKind = MessageKind::Error;
    return f;
}

// Registration has to come before any Open, so that a file judged kind 1 by kindOfFile finds its
// factory.
TFormMain::TFormMain(Prompts *prompts, QWidget *parent) : MainFrame(FrameDefinition(), prompts, parent)
{
    // A route plan's root is RoutePlan; only Contents tells that it is ours.
    Lifecycle().Settings().kindOfFile = [](const XmlDocument &document, const QString &) {
        // The answer 1 is the route plan kind registered below and passed to NewDocument by New
        // and Import. Any file whose header is not from Wayloft gets 0.
        return ReadDocumentHeader(document).IsFrom(QStringLiteral("Wayloft")) ? 1 : 0;
    };
    // Open makes the route plan window and fills it from the file.
    RegisterDocumentKind(1, [this]() -> std::unique_ptr<LifecycleDocument> { return CreateRoutePlan(); });
    // The library lives in the data folder, and only its file name comes from the saved placement.
    // SetStatusBar then writes that name back and shows it.
    m_library.waypointsFolder = Paths().data;
    m_library.currentFile = Paths().data + Placement().libraryFile;
    SetStatusBar();

    SetCommandHandler("btnNew", [this] { New(); });
    SetCommandHandler("btnOpen", [this] { Open(); });
    SetCommandHandler("btnClose", [this] { Lifecycle().CloseDocument(); });
    SetCommandHandler("btnImportGPX", [this] { ImportGpx(); });
    SetCommandHandler("btnImportRT3", [this] { ImportRt3(); });
    SetCommandHandler("btnExportGPX", [this] { ExportGpx(); });
    SetCommandHandler("btnExportRT3", [this] { ExportRt3(); });
    SetCommandHandler("btnImportRtz", [this] { ImportRtz(); });
    SetCommandHandler("btnExportRtz", [this] { ExportRtz(RtzVersion::V11); });
    SetCommandHandler("btnExportRtz10", [this] { ExportRtz(RtzVersion::V10); });
    SetCommandHandler("btnSave", [this] { Lifecycle().SaveDocument(SaveMode::Save); });
    SetCommandHandler("btnSaveAs", [this] { Lifecycle().SaveDocument(SaveMode::SaveAs); });
    SetCommandHandler("btnExit", [this] { close(); });
    // RouteCommand handlers call the member function on the current route plan, and do nothing
    // when no TFormRoutePlan is open.
    RouteCommand("btnCalculate", &TFormRoutePlan::CalculateAll);
    RouteCommand("btnRouteAddDBWpt", &TFormRoutePlan::RouteAddDBWaypoint);
    RouteCommand("btnRouteAddWpt", &TFormRoutePlan::RouteAddWaypoint);
    RouteCommand("btnRouteEditWpt", &TFormRoutePlan::RouteEditWaypoint);
    RouteCommand("btnRouteDeleteWpt", &TFormRoutePlan::RouteDeleteWaypoint);
    RouteCommand("btnRouteDeleteAllWpts", &TFormRoutePlan::RouteDeleteAllWaypoints);
    RouteCommand("btnRouteMoveUp", &TFormRoutePlan::RouteMoveUp);
    RouteCommand("btnRouteMoveDown", &TFormRoutePlan::RouteMoveDown);
    RouteCommand("btnRouteReverse", &TFormRoutePlan::RouteReverse);
    // The six report commands are wired as one set by WireReportCommands, not by individual
    // handlers.
    WireReportCommands({"btnRouteExport", "btnRoutePrintPreview", "btnRoutePrint", "btnDesign", "btnPrintDesignReport",
                        "btnPreviewDesignedReport"});
    RouteCommand("btnLibraryNew", &TFormRoutePlan::LibraryNew);
    RouteCommand("btnLibraryOpen", &TFormRoutePlan::LibraryOpen);
    SetCommandHandler("btnLibrarySave", [this] { SaveLibrary(stSave); });
    SetCommandHandler("btnLibrarySaveAs", [this] { SaveLibrary(stSaveAs); });
    RouteCommand("btnLibraryNewWpt", &TFormRoutePlan::LibraryNewWaypoint);
    RouteCommand("btnLibraryEditWpt", &TFormRoutePlan::LibraryEditWaypoint);
    RouteCommand("btnLibraryDeleteWpt", &TFormRoutePlan::LibraryDeleteWaypoint);
    RouteCommand("btnLibraryDeleteAllWpts", &TFormRoutePlan::LibraryDeleteAllWaypoints);
    RouteCommand("btnLibraryExport", &TFormRoutePlan::LibraryExport);
    RouteCommand("btnLibraryPrintPreview", &TFormRoutePlan::LibraryPrintPreview);
    RouteCommand("btnLibraryPrint", &TFormRoutePlan::LibraryPrint);
    SetCommandHandler("btnHelpContents", [this] { HelpContents(); });
    SetCommandHandler("btnHelpVisitWeb", [this] { VisitWebSite(); });
    SetCommandHandler("btnAbout", [this] { ShowAbout(); });

    // The list is added with the btnLibraryNewWpt name, "RecentLibraries" and "btnRecentLibrary".
    // Choosing an entry opens that library in the open route plan, and does nothing when none is
    // open.
    m_recentLibraries = AddRecentList(QStringLiteral("btnLibraryNewWpt"), QStringLiteral("RecentLibraries"),
                                      QStringLiteral("btnRecentLibrary"), [this](const QString &path) { OpenLibrary(path); });
}

bool TFormMain::OpenFile(const QString &path)
{
    // The suffix is lower-cased, so "Route.GPX" is imported as GPX.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("gpx"))
        return ImportGpx(path);
    if (suffix == QLatin1String("rt3"))
        return ImportRt3(path);
    if (suffix == QLatin1String("rtz"))
        return ImportRtz(path);
    return Open(path);
}

void TFormMain::OpenLibrary(const QString &path)
{
    if (TFormRoutePlan *route = RoutePlan())
        route->LibraryOpenFile(path);
}

// The member pointer is captured by value. The document is looked up at click time, not at wiring
// time, so the handler follows whichever route plan is open.
void TFormMain::RouteCommand(const char *name, void (TFormRoutePlan::*operation)())
{
    SetCommandHandler(QLatin1String(name), [this, operation] {
        if (TFormRoutePlan *route = RoutePlan())
            (route->*operation)();
    });
}

std::unique_ptr<TFormRoutePlan> TFormMain::CreateRoutePlan()
{
    // Each route plan gets the main window, and its hints go to status panel 0, where an empty
    // hint restores "Ready...".
    auto route = std::make_unique<TFormRoutePlan>(*this);
    connect(route.get(), &TFormRoutePlan::hintChanged, this, [this](const QString &hint) {
        SetStatusText(0, hint.isEmpty() ? QStringLiteral("Ready...") : hint);
    });
    return route;
}

TFormRoutePlan *TFormMain::RoutePlan()
{
    // Null when no document is open or the document is not a TFormRoutePlan.
    return dynamic_cast<TFormRoutePlan *>(Lifecycle().Document());
}

void TFormMain::SetStatusBar()
{
    // The settings keep the name only; the folder is always Waypoints.
    Placement().libraryFile = QFileInfo(m_library.currentFile).fileName();
    // Runs after every library change, so the settings and the panel always name the same file.
    SetStatusText(1, QStringLiteral("Waypoints Library: ") + QFileInfo(m_library.currentFile).fileName());
}

bool TFormMain::New()
{
    // Only a new route plan gets Init; a route plan created for Open is filled from its file.
    return Lifecycle().NewDocument(1, [this]() -> std::unique_ptr<LifecycleDocument> {
        std::unique_ptr<TFormRoutePlan> route = CreateRoutePlan();
        route->Init();
        return route;
    });
}

bool TFormMain::Open(const QString &fileName)
{
    return Lifecycle().OpenDocument(fileName);
}

// Needs an open route plan for its library; without one, nothing is saved and false is returned.
// On success the file joins the recent list, the status panel is refreshed, and the library moves
// to its first record.
bool TFormMain::SaveLibrary(TSaveType type)
{
    TFormRoutePlan *route = RoutePlan();
    if (!route)
        return false;
    const bool saved = ::SaveLibrary(route->Library(), UserPrompts(), m_library, type);
    if (saved) {
        m_recentLibraries->Add(m_library.currentFile);
        SetStatusBar();
        route->LibraryToFirst();
    }
    return saved;
}

// The fill member is called on the new route plan with the chosen path. An empty fileName asks the
// user through the dialog settings, starting in the archive folder. A cancelled dialog or an
// AppError yields no document. Other exceptions are not caught here.
bool TFormMain::Import(const FileDialogSettings &dialog, const QString &fileName,
                       void (TFormRoutePlan::*fill)(const QString &))
{
    const bool imported = Lifecycle().NewDocument(1, [&]() -> std::unique_ptr<LifecycleDocument> {
        QString path = fileName;
        if (path.isEmpty())
            path = UserPrompts().OpenFileDialog(DialogRequest(dialog, Paths().archive));
        if (path.isEmpty())
            return nullptr;
        try {
            std::unique_ptr<TFormRoutePlan> route = CreateRoutePlan();
            (route.get()->*fill)(path);
            return route;
        } catch (const AppError &) {
            // A refused file, and a library that cannot be read, fail the import alike.
            UserPrompts().ShowMessage(QStringLiteral("Unable to import the file: ") + path, MessageKind::Error);
            return nullptr;
        }
    });
    if (!imported)
        return false;
    // The recalculation marks the route plan changed; an imported one starts unchanged.
    RoutePlan()->CalculateAll();
    // Clearing the changed mark and the undo history happens after CalculateAll, so the route's
    // recalculated state is the starting point.
    SetDirty(false);
    Lifecycle().ResetUndo();
    return true;
}

bool TFormMain::ImportGpx(const QString &fileName)
{
    return Import(GpxImportDialog, fileName, &TFormRoutePlan::ImportGpxFile);
}

bool TFormMain::ImportRt3(const QString &fileName)
{
    return Import(Rt3ImportDialog, fileName, &TFormRoutePlan::ImportRT3File);
}

bool TFormMain::ImportRtz(const QString &fileName)
{
    return Import(RtzImportDialog, fileName, &TFormRoutePlan::ImportRtzFile);
}

// ExportBase supplies the folder and the proposed file name. fileName is passed through unchanged,
// so write gets an empty name when no fileName was passed in.
bool TFormMain::Export(const ExportCommand &write, const QString &fileName)
{
    TFormRoutePlan *route = RoutePlan();
    if (!route)
        return false;
    const QFileInfo base(Lifecycle().ExportBase());
    const bool exported = write(route->Route(), UserPrompts(), base.path(), fileName, base.fileName());
    route->ShowRoute(); // the export leaves the route on its first waypoint
    return exported;
}

bool TFormMain::ExportGpx(const QString &fileName)
{
    // The cast converts ::ExportGpx to the ExportWithPrompts pointer type, which also picks that
    // signature if the name is overloaded.
    return Export(static_cast<ExportWithPrompts>(&::ExportGpx), fileName);
}

bool TFormMain::ExportRt3(const QString &fileName)
{
    return Export(static_cast<ExportWithPrompts>(&::ExportRt3), fileName);
}

bool TFormMain::ExportRtz(RtzVersion version, const QString &fileName)
{
    // RTZ export needs a version as well, so a lambda fixes the version and matches the
    // ExportCommand call.
    return Export(
        [version](TRoutePlan &route, Prompts &prompts, const QString &folder, const QString &file,
                  const QString &proposed) { return ::ExportRtz(route, prompts, folder, file, version, proposed); },
        fileName);
}
