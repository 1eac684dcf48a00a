#pragma once

#include "RoutePlan.h"
#include "UtilsWayloft.h"
#include "WaypointLibrary.h"

#include <QString>

#include <functional>
#include <optional>

// The library the route plan window works with: the current library file (full path) and
// the Waypoints folder it belongs to. The main window owns both.
struct LibraryLocation
{
    QString waypointsFolder;
    QString currentFile;
};

// What the route plan window holds: the route and the waypoint library, and the library
// commands that need both. The current library file and the folders belong to the main
// window and are passed in.
class TRoutePlanDocument
{
public:
    TRoutePlanDocument();
    // The route reports to this object; it stays where it was made.
    TRoutePlanDocument(const TRoutePlanDocument &) = delete;
    TRoutePlanDocument &operator=(const TRoutePlanDocument &) = delete;

    TRoutePlan Route;
    TWaypointLibrary Library;

    // The main window's SetDirty(true): the route's recalculation and library edits call it.
    std::function<void()> OnChanged;

    // At window creation: the current library file if it exists, else "default.xml" of the
    // Waypoints folder if that exists, else the starter library under that name.
    // Returns the current library file afterwards. Throws AppError when the file is unreadable.
    QString LoadLibrary(const QString &currentLibraryFile, const QString &waypointsFolder);

    // SaveVoyage: the route plan file, then the library to the current library file.
    // Throws AppError.
    void SaveVoyage(const QString &fileName, const QString &currentLibraryFile) const;
    // OpenVoyage: the route from a route plan file (the caller has checked its Contents and
    // recalculates afterwards). Throws AppError.
    void OpenVoyage(const QString &fileName);

    // Library edit dialog "Save" on the current library waypoint; validates, stores, and
    // marks the route plan changed.
    std::optional<InputError> SaveLibraryWaypointEdit(const WaypointInput &input);

private:
    void Changed();
};

// ---- Library commands ----------------------------------------------------------------------

inline constexpr const char *LibraryFileFilter = "Library files (*.xml)|*.xml|All files (*.*)|*.*";
inline constexpr const char *LibraryDefaultExtension = "xml";
inline constexpr const char *DefaultLibraryName = "default.xml";
inline constexpr const char *UntitledLibrary = "Untitled.xml";

// "OK" of the new-library dialog: the error to show, or nothing. Only a plain name is taken:
// the file is always made in the Waypoints folder.
std::optional<QString> CheckNewLibraryName(const QString &name, const QString &waypointsFolder);
// The file a new library of that name gets: Waypoints folder + trimmed name + ".xml".
QString NewLibraryFileName(const QString &name, const QString &waypointsFolder);

// Open Library after the user chose a file: checks it is a library, copies it into the
// Waypoints folder when no file of that name is there, makes the chosen path the current
// library file and loads it. Throws AppError with the message to show; a refused file,
// or one that fails to load part of the way ("Unable to load the file: "), leaves library
// and location unchanged.
void OpenLibraryFile(TWaypointLibrary &library, const QString &chosenFile, LibraryLocation &location);

// Step 2 of the main window's SaveLibrary: nothing, or "Unable to save the file: <path>".
std::optional<QString> SaveLibraryFile(const TWaypointLibrary &library, const QString &fileName);

// "Insert" of the new-library-waypoint dialog.
std::optional<InputError> InsertNewLibraryWaypoint(TWaypointLibrary &library, const WaypointInput &input);
// The text the new-waypoint dialog's number box starts with (real text, not a placeholder).
inline constexpr const char *WaypointNumberInitialText = "<Waypoint Number>";

// The edit dialog's caption and box texts for the current library waypoint.
QString LibraryEditCaption(const TWaypointLibrary &library);
WaypointInput LibraryEditInput(const TWaypointLibrary &library);

// Information shown instead of editing or deleting when the library is empty, else empty.
QString LibraryNoWaypointsToEditMessage(const TWaypointLibrary &library);
QString LibraryNoWaypointsToDeleteMessage(const TWaypointLibrary &library);
QString LibraryDeleteQuestion(const TWaypointLibrary &library);
QString LibraryDeleteAllQuestion();
