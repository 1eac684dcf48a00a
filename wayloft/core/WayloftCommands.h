#pragma once

#include "Prompts.h"
#include "RouteFiles.h"
#include "RouteRtz.h"
#include "RoutePlanDocument.h"

#include <QString>

// The route and library commands of the route plan window and the main window, as the user
// meets them: information when there is nothing to act on, confirmations, file dialogs and
// error boxes go through Prompts; the windows only collect dialog input and show the tables.

// How a save picks its file.
enum TSaveType { stSave, stSaveAs, stSaveCopyAs };

// A file dialog request from a dialog's fixed settings.
FileDialogRequest DialogRequest(const FileDialogSettings &settings, const QString &startFolder,
                                const QString &proposedName = {});

// An input error of a waypoint dialog in an error box; true when there was one (the dialog
// then focuses error->field and stays open).
bool ShowInputError(Prompts &prompts, const std::optional<InputError> &error);

// ---- Route --------------------------------------------------------------------------------

// Recalculate (F5), and after Open and the imports: a position out of range is shown as an
// error and ends the recalculation; the command goes on.
void RouteCalculateAll(TRoutePlan &route, Prompts &prompts);
// After the add-from-library or add-typed dialog is closed.
void RouteAddDialogClosed(TRoutePlan &route, Prompts &prompts);
// Before the edit dialog: false (after the information) when there is nothing to edit.
bool RouteCanEditWaypoint(const TRoutePlan &route, Prompts &prompts);
// "Save" of the edit dialog: false while the input is refused.
bool RouteSaveEditedWaypoint(TRoutePlan &route, Prompts &prompts, const WaypointInput &input);
void RouteDeleteWaypoint(TRoutePlan &route, Prompts &prompts);
void RouteDeleteAllWaypoints(TRoutePlan &route, Prompts &prompts);
void RouteMoveUp(TRoutePlan &route, Prompts &prompts);
void RouteMoveDown(TRoutePlan &route, Prompts &prompts);
void RouteReverse(TRoutePlan &route, Prompts &prompts);

// ---- Library ------------------------------------------------------------------------------

bool LibraryCanEditWaypoint(const TWaypointLibrary &library, Prompts &prompts);
// "Save" of the library edit dialog; marks the route plan changed.
bool LibrarySaveEditedWaypoint(TRoutePlanDocument &document, Prompts &prompts, const WaypointInput &input);
// "Insert" of the new-library-waypoint dialog: false while the input is refused.
bool LibraryInsertWaypoint(TWaypointLibrary &library, Prompts &prompts, const WaypointInput &input);
void LibraryDeleteWaypoint(TWaypointLibrary &library, Prompts &prompts);
void LibraryDeleteAllWaypoints(TWaypointLibrary &library, Prompts &prompts);

// First step of New Library and Open Library: the library goes to the current library file.
// False (after the error) when it could not be written; the command then stops.
bool SaveCurrentLibrary(const TWaypointLibrary &library, Prompts &prompts, const LibraryLocation &location);
// "OK" of the new-library dialog: false (after the error) while the name is refused.
bool LibraryNewNameAccepted(Prompts &prompts, const QString &name, const QString &waypointsFolder);
// New Library after the dialog closed with OK: the new current file, the starter library.
void LibraryNewAccepted(TWaypointLibrary &library, LibraryLocation &location, const QString &name);
// Open Library: save the current library, ask for a file (unless `fileName` names one),
// check, copy and load it. True when the current library file changed.
bool LibraryOpen(TWaypointLibrary &library, Prompts &prompts, LibraryLocation &location,
                 const QString &fileName = {});
// TFormMain.SaveLibrary: true when written; the written file becomes the current one.
bool SaveLibrary(const TWaypointLibrary &library, Prompts &prompts, LibraryLocation &location, TSaveType type);

// ---- Exchange files (main window) ------------------------------------------------------------

// Export Route to GPX/RT3/RTZ File: an empty name asks, in `folder`, proposing `proposedName`
// (without extension: the route plan's own); true when written.
bool ExportGpx(TRoutePlan &route, Prompts &prompts, const QString &folder, const QString &fileName = {},
               const QString &proposedName = {});
bool ExportRt3(TRoutePlan &route, Prompts &prompts, const QString &folder, const QString &fileName = {},
               const QString &proposedName = {});
bool ExportRtz(TRoutePlan &route, Prompts &prompts, const QString &folder, const QString &fileName,
               RtzVersion version, const QString &proposedName = {});
