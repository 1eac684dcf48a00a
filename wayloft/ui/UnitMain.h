#pragma once

#include "MainFrame.h"

// Wayloft's main window: route, library and help commands dispatched by item name, the
// current waypoint library, and the lifecycle of the one open route plan.
class TFormMain : public MainFrame
{
    Q_OBJECT

public:
    explicit TFormMain(Prompts *prompts = nullptr, QWidget *parent = nullptr);

    // The route plan window; registered by the route plan code.
    void SetRoutePlanFactory(DocumentFactory factory);

    // Current library: the Waypoints folder plus the stored name at start.
    const QString &LibraryFile() const { return m_libraryFile; }
    void SetLibraryFile(const QString &path);
    // Panel 2: "Waypoints Library: " + the library file's name.
    void SetStatusBar();

    // New route plan (no dialog); Open with an optional file name.
    bool New();
    bool Open(const QString &fileName = {});

    // The command table, menus, toolbar, status panels and lifecycle texts of the program.
    static FrameSpec FrameDefinition();

private:
    QString m_libraryFile;
};
