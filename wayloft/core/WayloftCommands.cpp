/*
 * Turns the route and library commands into user interaction through Prompts: information when
 * there is nothing to act on, yes/no confirmation, file dialogs and error boxes. Route changes
 * that recalculate run through Recalculating, which shows an AppError in an error box instead of
 * letting it escape. The library's Open and Save first write the current library. SaveLibrary
 * changes currentFile only after its write succeeds. The three exports share one helper that asks
 * for a file only when no name is given.
 */
#include "WayloftCommands.h"

#include "AppError.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

// The fixed settings hold Latin-1 text and are converted here. proposedName defaults to empty.
FileDialogRequest DialogRequest(const FileDialogSettings &settings, const QString &startFolder,
                                const QString &proposedName)
{
    return {QString::fromLatin1(settings.title), QString::fromLatin1(settings.filter),
            QString::fromLatin1(settings.defaultExtension), startFolder, proposedName};
}

// Returns true when a box was shown, so callers read !ShowInputError as "input accepted".
bool ShowInputError(Prompts &prompts, const std::optional<InputError> &error)
{
    if (!error)
        return false;
    prompts.ShowMessage(error->message, MessageKind::Error);
    return true;
}

namespace {

// Runs a route change whose recalculation may meet a position out of range.
template <typename Change>
void Recalculating(Prompts &prompts, Change change)
{
    // Only AppError is caught and shown; any other exception reaches the caller.
    try {
        change();
    } catch (const AppError &e) {
        prompts.ShowMessage(e.message(), MessageKind::Error);
    }
}

bool Confirmed(Prompts &prompts, const QString &question)
{
    // Only a Yes answer confirms; any other answer cancels the command.
    return prompts.Ask(question, PromptButtons::YesNo, PromptIcon::Confirmation) == PromptAnswer::Yes;
}

bool InformedEmpty(Prompts &prompts, const QString &information)
{
    // An empty message means there is something to act on, so the result is false. A non-empty
    // message is shown, and true tells the caller to stop.
    if (information.isEmpty())
        return false;
    prompts.ShowMessage(information, MessageKind::Information);
    return true;
}

// Open and Save differ only in their title; both share the library's extension and filter.
const FileDialogSettings LibraryOpenDialog{"Open", LibraryDefaultExtension, LibraryFileFilter};
const FileDialogSettings LibrarySaveDialog{"Save", LibraryDefaultExtension, LibraryFileFilter};

} // namespace

// ---- Route --------------------------------------------------------------------------------

void RouteCalculateAll(TRoutePlan &route, Prompts &prompts)
{
    Recalculating(prompts, [&] { route.CalculateAll(); });
}

void RouteAddDialogClosed(TRoutePlan &route, Prompts &prompts)
{
    Recalculating(prompts, [&] { route.AddDialogClosed(); });
}

bool RouteCanEditWaypoint(const TRoutePlan &route, Prompts &prompts)
{
    return !InformedEmpty(prompts, route.NoWaypointsToEditMessage());
}

bool RouteSaveEditedWaypoint(TRoutePlan &route, Prompts &prompts, const WaypointInput &input)
{
    // A refused input returns false so the edit dialog stays open.
    if (ShowInputError(prompts, HasInputErrors(WaypointDialog::EditRouteWp, input)))
        return false;
    // Stored before the recalculation, so a fault there does not keep the dialog open.
    Recalculating(prompts, [&] { route.SaveEdit(input); });
    return true;
}

void RouteDeleteWaypoint(TRoutePlan &route, Prompts &prompts)
{
    // The short-circuit order means the question is asked only when waypoints exist, and deletion
    // happens only after Yes.
    if (InformedEmpty(prompts, route.NoWaypointsToDeleteMessage()) || !Confirmed(prompts, route.DeleteQuestion()))
        return;
    Recalculating(prompts, [&] { route.DeleteCurrent(); });
}

void RouteDeleteAllWaypoints(TRoutePlan &route, Prompts &prompts)
{
    if (InformedEmpty(prompts, route.NoWaypointsToDeleteMessage())
        || !Confirmed(prompts, TRoutePlan::DeleteAllQuestion()))
        return;
    // Unlike the single delete, this does not run through Recalculating, so an AppError from
    // DeleteAll reaches the caller.
    route.DeleteAll();
}

void RouteMoveUp(TRoutePlan &route, Prompts &prompts)
{
    Recalculating(prompts, [&] { route.MoveUp(); });
}

void RouteMoveDown(TRoutePlan &route, Prompts &prompts)
{
    Recalculating(prompts, [&] { route.MoveDown(); });
}

void RouteReverse(TRoutePlan &route, Prompts &prompts)
{
    Recalculating(prompts, [&] { route.Reverse(); });
}

// ---- Library ------------------------------------------------------------------------------

bool LibraryCanEditWaypoint(const TWaypointLibrary &library, Prompts &prompts)
{
    return !InformedEmpty(prompts, LibraryNoWaypointsToEditMessage(library));
}

bool LibrarySaveEditedWaypoint(TRoutePlanDocument &document, Prompts &prompts, const WaypointInput &input)
{
    // The document stores the edit and returns the first input error, if any.
    return !ShowInputError(prompts, document.SaveLibraryWaypointEdit(input));
}

bool LibraryInsertWaypoint(TWaypointLibrary &library, Prompts &prompts, const WaypointInput &input)
{
    return !ShowInputError(prompts, InsertNewLibraryWaypoint(library, input));
}

void LibraryDeleteWaypoint(TWaypointLibrary &library, Prompts &prompts)
{
    if (InformedEmpty(prompts, LibraryNoWaypointsToDeleteMessage(library))
        || !Confirmed(prompts, LibraryDeleteQuestion(library)))
        return;
    // Runs only after the information check and the Yes answer.
    library.DeleteCurrent();
}

void LibraryDeleteAllWaypoints(TWaypointLibrary &library, Prompts &prompts)
{
    if (InformedEmpty(prompts, LibraryNoWaypointsToDeleteMessage(library))
        || !Confirmed(prompts, LibraryDeleteAllQuestion()))
        return;
    library.Clear();
}

bool SaveCurrentLibrary(const TWaypointLibrary &library, Prompts &prompts, const LibraryLocation &location)
{
    // SaveLibraryFile reports failure as an optional message rather than throwing; a value means
    // nothing was written.
    if (const auto error = SaveLibraryFile(library, location.currentFile)) {
        prompts.ShowMessage(*error, MessageKind::Error);
        return false;
    }
    return true;
}

bool LibraryNewNameAccepted(Prompts &prompts, const QString &name, const QString &waypointsFolder)
{
    if (const auto error = CheckNewLibraryName(name, waypointsFolder)) {
        prompts.ShowMessage(*error, MessageKind::Error);
        return false;
    }
    return true;
}

void LibraryNewAccepted(TWaypointLibrary &library, LibraryLocation &location, const QString &name)
{
    // The new file name becomes current before the table is reset to the starter waypoint.
    location.currentFile = NewLibraryFileName(name, location.waypointsFolder);
    library.ResetToStarter();
}

bool LibraryOpen(TWaypointLibrary &library, Prompts &prompts, LibraryLocation &location, const QString &fileName)
{
    // If the current library cannot be written, Open stops before any dialog is shown.
    if (!SaveCurrentLibrary(library, prompts, location))
        return false;
    // The dialog opens only when no file name is passed. Cancelling it returns false.
    const QString chosen =
        fileName.isEmpty() ? prompts.OpenFileDialog(DialogRequest(LibraryOpenDialog, location.waypointsFolder)) : fileName;
    if (chosen.isEmpty())
        return false;
    // Load errors are shown, not thrown, and the result is decided below.
    try {
        OpenLibraryFile(library, chosen, location);
    } catch (const AppError &e) {
        prompts.ShowMessage(e.message(), MessageKind::Error);
    }
    // Success is judged by whether currentFile now names the chosen file. Reopening the file that
    // is already current therefore gives true, even after an error.
    return location.currentFile == chosen;
}

bool SaveLibrary(const TWaypointLibrary &library, Prompts &prompts, LibraryLocation &location, TSaveType type)
{
    QString target = location.currentFile;
    // stSave with a current file writes in place without asking. Save As, Save Copy As, or a
    // library with no file all open the dialog. The proposal is the untitled name or the current
    // file's name, so "/x/Bay.xml" proposes "Bay.xml".
    if (type != stSave || target.isEmpty()) {
        const QString proposed = target.isEmpty() ? QString::fromLatin1(UntitledLibrary) : QFileInfo(target).fileName();
        target = prompts.SaveFileDialog(DialogRequest(LibrarySaveDialog, location.waypointsFolder, proposed));
        if (target.isEmpty())
            return false;
    }
    // Writes through a temporary location holding the target, so currentFile keeps its old value
    // if the write fails.
    if (!SaveCurrentLibrary(library, prompts, {location.waypointsFolder, target}))
        return false;
    location.currentFile = target;
    return true;
}

// ---- Exchange files -------------------------------------------------------------------------

namespace {

bool Export(TRoutePlan &route, Prompts &prompts, const FileDialogSettings &dialog, const QString &folder,
            QString fileName, const QString &proposedName, const std::function<void(TRoutePlan &, const QString &)> &write)
{
    // fileName is taken by value so the dialog's answer can replace it. "Bay" plus the dialog's
    // extension becomes the proposal, and an empty proposal stays empty.
    if (fileName.isEmpty()) {
        const QString proposed = proposedName.isEmpty()
            ? QString()
            : proposedName + QLatin1Char('.') + QLatin1String(dialog.defaultExtension);
        fileName = prompts.SaveFileDialog(DialogRequest(dialog, folder, proposed));
        if (fileName.isEmpty())
            return false;
    }
    try {
        write(route, fileName);
    } catch (const AppError &e) {
        // A failed write is shown and returns false.
        prompts.ShowMessage(e.message(), MessageKind::Error);
        return false;
    }
    return true;
}

} // namespace

bool ExportGpx(TRoutePlan &route, Prompts &prompts, const QString &folder, const QString &fileName,
               const QString &proposedName)
{
    // The cast picks the two-argument file writer rather than this function of the same name.
    return Export(route, prompts, GpxExportDialog, folder, fileName, proposedName,
                  static_cast<void (*)(TRoutePlan &, const QString &)>(&ExportGpx));
}

bool ExportRt3(TRoutePlan &route, Prompts &prompts, const QString &folder, const QString &fileName,
               const QString &proposedName)
{
    return Export(route, prompts, Rt3ExportDialog, folder, fileName, proposedName,
                  static_cast<void (*)(TRoutePlan &, const QString &)>(&ExportRt3));
}

bool ExportRtz(TRoutePlan &route, Prompts &prompts, const QString &folder, const QString &fileName,
               RtzVersion version, const QString &proposedName)
{
    // The version chooses both the dialog settings and the writer. The lambda captures it to match
    // Export's two-argument signature.
    return Export(route, prompts, version == RtzVersion::V10 ? Rtz10ExportDialog : Rtz11ExportDialog, folder,
                  fileName, proposedName, [version](TRoutePlan &r, const QString &f) { ExportRtz(r, f, version); });
}
