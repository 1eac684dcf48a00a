/*
 * Joins a route plan and a waypoint library into the document of the route plan window, and
 * forwards change notices from both to one OnChanged callback. The route's own callback is bound
 * to this object in the constructor, so route recalculations and library edits raise the same
 * notice. The free functions carry out the library dialogs' commands: naming and locating library
 * files, opening a chosen file into the Waypoints folder, saving with a message instead of an
 * exception, inserting a numbered waypoint, and building edit captions, box texts and questions.
 */
#include "RoutePlanDocument.h"

#include "AppError.h"
#include "RouteFiles.h"
#include "Xml.h"
#include "XmlValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

TRoutePlanDocument::TRoutePlanDocument()
{
    // The lambda holds this, which is why the class cannot be copied or assigned.
    Route.OnChanged = [this] { Changed(); };
}

// Does nothing when no callback is set.
void TRoutePlanDocument::Changed()
{
    if (OnChanged)
        OnChanged();
}

// An empty current file name skips straight to the Waypoints folder. In that case the returned
// path is always the fallback, even when only the starter library was made, so later saves create
// that file.
QString TRoutePlanDocument::LoadLibrary(const QString &currentLibraryFile, const QString &waypointsFolder)
{
    if (!currentLibraryFile.isEmpty() && QFileInfo::exists(currentLibraryFile)) {
        Library.OpenLibrary(currentLibraryFile);
        return currentLibraryFile;
    }
    const QString fallback = QDir(waypointsFolder).filePath(QString::fromLatin1(DefaultLibraryName));
    if (QFileInfo::exists(fallback))
        Library.OpenLibrary(fallback);
    else
        Library.ResetToStarter();
    return fallback;
}

// The route file is written first. If it throws, the library is not saved.
void TRoutePlanDocument::SaveVoyage(const QString &fileName, const QString &currentLibraryFile) const
{
    SaveRoutePlanFile(Route, fileName);
    Library.SaveLibrary(currentLibraryFile);
}

// The global qualifier is needed because the member of the same name would otherwise hide the free
// function.
void TRoutePlanDocument::OpenVoyage(const QString &fileName)
{
    ::OpenVoyage(Route, fileName);
}

// Validation comes first. With no current library waypoint, nothing is stored and no change is
// signalled.
std::optional<InputError> TRoutePlanDocument::SaveLibraryWaypointEdit(const WaypointInput &input)
{
    if (auto error = HasInputErrors(WaypointDialog::EditLibWp, input))
        return error;
    if (!Library.CurrentWaypoint())
        return std::nullopt;
    // Changed runs before the update, so the document counts as changed even if UpdateCurrent
    // throws.
    Changed(); // putting the record in edit mode already counts as a change
    Library.UpdateCurrent(input.name.trimmed(), StrToLatitude(input.latitude), StrToLongitude(input.longitude),
                          input.description.trimmed());
    return std::nullopt;
}

// ---- Library commands ----------------------------------------------------------------------

std::optional<QString> CheckNewLibraryName(const QString &name, const QString &waypointsFolder)
{
    const QString trimmed = name.trimmed();
    // Separators and ".." are refused so that the name cannot leave the Waypoints folder. These
    // names get the same message as an empty one.
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\'))
        || trimmed.contains(QLatin1String("..")))
        return QStringLiteral("Library name is required.");
    // Existence is checked on the trimmed file name, while the message repeats the name as typed.
    if (QFileInfo::exists(NewLibraryFileName(name, waypointsFolder)))
        return QStringLiteral("Library: ") + name + QStringLiteral(" already exists.") + QStringLiteral("\n\r")
               + QStringLiteral("Please enter another library name");
    return std::nullopt;
}

// For example, name " Coast " gives <folder>/Coast.xml.
QString NewLibraryFileName(const QString &name, const QString &waypointsFolder)
{
    return QDir(waypointsFolder).filePath(name.trimmed() + QStringLiteral(".xml"));
}

// A load error is replaced by a message naming the file. A missing root or a root not named
// Library is refused before anything is read into a library.
void OpenLibraryFile(TWaypointLibrary &library, const QString &chosenFile, LibraryLocation &location)
{
    XmlDocument doc;
    try {
        doc = XmlDocument::LoadFile(chosenFile);
    } catch (const AppError &) {
        throw AppError(QStringLiteral("Unable to open the file: ") + chosenFile);
    }
    if (!doc.Root())
        throw AppError(QStringLiteral("Unable to open the file: ") + chosenFile);
    if (!NameIs(doc.Root(), "Library"))
        throw AppError(QStringLiteral("Unknown file format: ") + chosenFile);

    // Adopted only when read whole: a library left with the waypoints read before a fault
    // would be saved over the file by the next Open or New Library or route plan save.
    TWaypointLibrary loaded;
    loaded.OpenLibrary(chosenFile);

    // The settings remember only the name, so the library must be found by name there later.
    const QString copy = QDir(location.waypointsFolder).filePath(QFileInfo(chosenFile).fileName());
    // An existing file of that name in the Waypoints folder is left as it is.
    if (!QFileInfo::exists(copy))
        QFile::copy(chosenFile, copy);

    // The location and library are changed only here, after every step that can throw.
    location.currentFile = chosenFile;
    library = std::move(loaded);
}

// Only AppError becomes a message; any other exception passes to the caller.
std::optional<QString> SaveLibraryFile(const TWaypointLibrary &library, const QString &fileName)
{
    try {
        library.SaveLibrary(fileName);
    } catch (const AppError &) {
        return QStringLiteral("Unable to save the file: ") + fileName;
    }
    return std::nullopt;
}

std::optional<InputError> InsertNewLibraryWaypoint(TWaypointLibrary &library, const WaypointInput &input)
{
    if (auto error = HasInputErrors(WaypointDialog::NewLibWp, input))
        return error;
    // ReadXmlInteger's format error and the range error below are both AppError, so one catch
    // turns either into an error on the Number box. For example, "3000000000" exceeds 2147483647
    // and is refused.
    qint64 number = 0;
    try {
        number = ReadXmlInteger(input.number);
        // Waypoint numbers are 32-bit, as in the files other tools read.
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(input.number));
    } catch (const AppError &e) {
        return InputError{WaypointField::Number, QStringLiteral("Invalid format: ") + e.message()};
    }
    // Numbers are unique in the library, so a duplicate points the user back to the Number box.
    if (library.Contains(number))
        return InputError{WaypointField::Number, QStringLiteral("Waypoint with No. = ") + input.number
                                                     + QStringLiteral(" already exists. ")
                                                     + QStringLiteral("Enter new Waypoint No.")};
    library.Insert({number, input.name.trimmed(), StrToLatitude(input.latitude), StrToLongitude(input.longitude),
                    input.description.trimmed()});
    return std::nullopt;
}

// With no current waypoint the caption reads "Waypoint No. 0".
QString LibraryEditCaption(const TWaypointLibrary &library)
{
    const LibraryWaypoint *wp = library.CurrentWaypoint();
    return QStringLiteral("Waypoint") + QStringLiteral(" No. ") + QString::number(wp ? wp->WpId : 0);
}

WaypointInput LibraryEditInput(const TWaypointLibrary &library)
{
    WaypointInput in;
    if (const LibraryWaypoint *wp = library.CurrentWaypoint()) {
        in.number = QString::number(wp->WpId);
        in.name = wp->WpName;
        in.latitude = LatitudeToStr(wp->Latitude);
        in.longitude = LongitudeToStr(wp->Longitude);
        in.description = wp->Description;
    }
    return in;
}

QString LibraryNoWaypointsToEditMessage(const TWaypointLibrary &library)
{
    return library.IsEmpty() ? QStringLiteral("There are no waypoints to edit.") : QString();
}

QString LibraryNoWaypointsToDeleteMessage(const TWaypointLibrary &library)
{
    return library.IsEmpty() ? QStringLiteral("There are no waypoints to delete.") : QString();
}

QString LibraryDeleteQuestion(const TWaypointLibrary &library)
{
    const LibraryWaypoint *wp = library.CurrentWaypoint();
    // With no current waypoint, the quotes enclose an empty name.
    return QStringLiteral("Delete waypoint - ") + QLatin1Char('"') + (wp ? wp->WpName : QString())
           + QLatin1Char('"');
}

QString LibraryDeleteAllQuestion()
{
    return QStringLiteral("Delete all library waypoints?");
}
