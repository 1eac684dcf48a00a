#pragma once

#include "MainFrame.h"
#include "WayloftCommands.h"

#include <functional>
#include <memory>

class TFormRoutePlan;

// Wayloft's main window: route, library and help commands dispatched by item name, the
// current waypoint library, and the lifecycle of the one open route plan.
class TFormMain : public MainFrame
{
    Q_OBJECT

public:
    explicit TFormMain(Prompts *prompts = nullptr, QWidget *parent = nullptr);

    // Current library: the Waypoints folder plus the stored name at start.
    const QString &LibraryFile() const { return m_library.currentFile; }
    LibraryLocation &Library() { return m_library; }
    // Panel 2: "Waypoints Library: " + the library file's name.
    void SetStatusBar();

    // The open route plan window, or none.
    TFormRoutePlan *RoutePlan();

    // New route plan (no dialog); Open with an optional file name.
    bool New();
    bool Open(const QString &fileName = {});
    // Save Library (stSave) and Save Library As (stSaveAs) of the open route plan's library.
    bool SaveLibrary(TSaveType type);
    // The imports close the current route plan and make a new one from the file; an empty
    // name asks. The exports write the open route plan.
    bool ImportGpx(const QString &fileName = {});
    bool ImportRt3(const QString &fileName = {});
    bool ExportGpx(const QString &fileName = {});
    bool ExportRt3(const QString &fileName = {});
    bool ImportRtz(const QString &fileName = {});
    bool ExportRtz(RtzVersion version, const QString &fileName = {});
    // A route plan file opens, an exchange file is imported.
    bool OpenFile(const QString &path) override;
    // Open Library without its dialog (the recent libraries).
    void OpenLibrary(const QString &path);
    RecentFilesMenu &RecentLibraries() const { return *m_recentLibraries; }

    // The command table, menus, toolbar, status panels and lifecycle texts of the program.
    static FrameSetup FrameDefinition();

private:
    // A route plan window wired to this window: its changes mark the route plan, its hints
    // go to the status bar. Loads the library.
    std::unique_ptr<TFormRoutePlan> CreateRoutePlan();
    bool Import(const FileDialogSettings &dialog, const QString &fileName,
                void (TFormRoutePlan::*fill)(const QString &));
    using ExportWithPrompts = bool (*)(TRoutePlan &, Prompts &, const QString &, const QString &, const QString &);
    // route, prompts, folder, file name (empty: ask), proposed name without extension
    using ExportCommand = std::function<bool(TRoutePlan &, Prompts &, const QString &, const QString &, const QString &)>;
    bool Export(const ExportCommand &write, const QString &fileName);
    // A command of the open route plan window.
    void RouteCommand(const char *name, void (TFormRoutePlan::*operation)());

    LibraryLocation m_library;
    RecentFilesMenu *m_recentLibraries = nullptr;
};
