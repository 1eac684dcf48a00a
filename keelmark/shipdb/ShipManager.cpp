/*
 * Finds, sorts, imports and deletes ship files in a Data folder. Each file's first MctType element
 * is read through LoadCandidate, which turns every load failure into one "Unable to load the file"
 * error, and both ListShipFilesByUnits and Import build on that read. TShipManagerModel holds the
 * folder and a name list filled by Refresh. Its public ItemIndex is range-checked by SelectedShip
 * and SelectedPath before use.
 */
#include "ShipManager.h"

#include "AppError.h"
#include "KeelmarkTypes.h"
#include "Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList ListShipFiles(const QString &dataFolder)
{
    // Listing order, as the folder yields it; no sorting is asked for.
    return QDir(dataFolder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Unsorted);
}

namespace {

// The first "MctType" element of a file; a file that is no XML document fails.
pugi::xml_node FindMctType(const XmlDocument &doc)
{
    return FindFirst(doc.Node(), "MctType");
}

XmlDocument LoadCandidate(const QString &path)
{
    // Built before loading, so an AppError caught from LoadFile and a document without a root
    // element both throw the same text.
    const QString unableToLoad = QStringLiteral("Unable to load the file: ") + path;
    XmlDocument doc;
    try {
        doc = XmlDocument::LoadFile(path);
    } catch (const AppError &) {
        throw AppError(unableToLoad);
    }
    if (!doc.Root())
        throw AppError(unableToLoad);
    return doc;
}

} // namespace

std::optional<long long> ReadShipMctType(const QString &path)
{
    const XmlDocument doc = LoadCandidate(path);
    const pugi::xml_node mct = FindMctType(doc);
    if (!mct)
        return std::nullopt;
    return NodeInteger(mct);
}

TShipListsByUnits ListShipFilesByUnits(const QString &dataFolder)
{
    TShipListsByUnits lists;
    const QDir dir(dataFolder);
    for (const QString &name : ListShipFiles(dataFolder)) {
        std::optional<long long> mct;
        try {
            // A file that fails to load, or holds an MctType that is not an integer, throws here
            // and is skipped, so one bad file does not stop the listing.
            mct = ReadShipMctType(dir.filePath(name));
        } catch (const AppError &) {
            continue;
        }
        // A readable XML file without an MctType element is left out of both lists.
        if (!mct)
            continue;
        (IsMetricMctType(*mct) ? lists.Metric : lists.Imperial).append(name);
    }
    return lists;
}

bool CopyShipFile(const QString &sourcePath, const QString &dataFolder)
{
    const QString target = QDir(dataFolder).filePath(QFileInfo(sourcePath).fileName());
    // QFile::copy refuses an existing target, which keeps the ship already there intact.
    return QFile::copy(sourcePath, target);
}

TShipManagerModel::TShipManagerModel(QString dataFolder)
    : m_dataFolder(std::move(dataFolder))
{
    Refresh();
}

QString TShipManagerModel::SelectedShip() const
{
    // ItemIndex is a public field, so it is checked against the list here; any value outside it
    // reads as no selection.
    if (ItemIndex < 0 || ItemIndex >= m_ships.size())
        return {};
    return m_ships.at(ItemIndex);
}

QString TShipManagerModel::SelectedPath() const
{
    const QString name = SelectedShip();
    return name.isEmpty() ? QString() : QDir(m_dataFolder).filePath(name);
}

void TShipManagerModel::Refresh()
{
    m_ships = ListShipFiles(m_dataFolder);
    ItemIndex = m_ships.isEmpty() ? -1 : 0;
}

TShipManagerModel::TImportResult TShipManagerModel::Import(const QString &sourcePath, QString *message)
{
    const auto say = [message](const QString &text) {
        if (message)
            *message = text;
    };
    const XmlDocument doc = LoadCandidate(sourcePath);
    bool known = false;
    // Only an integer MctType from mtSantimeters to mtFeet inclusive marks the file as a ship; a
    // missing element leaves known false.
    if (const pugi::xml_node mct = FindMctType(doc)) {
        try {
            const qint64 v = NodeInteger(mct);
            known = v >= mtSantimeters && v <= mtFeet;
        } catch (const AppError &) {
            // A unit element that is not an integer does not make a ship file either.
        }
    }
    if (!known) {
        say(QStringLiteral("Unknown file format: ") + sourcePath);
        return TImportResult::UnknownFormat;
    }
    if (!CopyShipFile(sourcePath, m_dataFolder)) {
        say(QStringLiteral("Unable to copy the file: ") + sourcePath);
        return TImportResult::CopyFailed;
    }
    // The list is extended in place rather than rebuilt by Refresh, so ItemIndex and the existing
    // order stay as they were and the new name goes last.
    m_ships.append(QFileInfo(sourcePath).fileName());
    say(QString());
    return TImportResult::Imported;
}

QString TShipManagerModel::DeleteQuestion()
{
    return QStringLiteral("Delete selected ship?");
}

void TShipManagerModel::DeleteSelected()
{
    const QString path = SelectedPath();
    if (path.isEmpty())
        return;
    // The result of the remove is ignored; the entry leaves the list either way.
    QFile::remove(path);
    m_ships.removeAt(ItemIndex);
    ItemIndex = -1;
}
