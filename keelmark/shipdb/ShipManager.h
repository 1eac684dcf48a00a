#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Ship files are the "*.xml" files directly in the Data folder, known by file name.

// Names (with extension, without folder) in the folder's listing order; folders excluded.
QStringList ListShipFiles(const QString &dataFolder);

// The first "MctType" element anywhere in the file, read as an integer; nullopt when the
// file has none. Throws AppError "Unable to load the file: " + path when the file is not
// XML or has no root element, and AppError quoting the text for a value that is not an
// integer.
std::optional<long long> ReadShipMctType(const QString &path);

// Ship files of the Data folder sorted into the two unit systems by their "MctType"
// (0 or 1 metric, anything else imperial); unreadable files and files without the element
// are left out. Listing order is kept.
struct TShipListsByUnits
{
    QStringList Metric;
    QStringList Imperial;
};
TShipListsByUnits ListShipFilesByUnits(const QString &dataFolder);

// Copies a file into the Data folder under its own name; false when a file of that name
// is already there or the copy fails (the existing file is left untouched).
bool CopyShipFile(const QString &sourcePath, const QString &dataFolder);

// The ship manager without its window: the list, the selection, import and delete.
class TShipManagerModel
{
public:
    explicit TShipManagerModel(QString dataFolder);

    const QString &DataFolder() const { return m_dataFolder; }
    const QStringList &Ships() const { return m_ships; }
    // -1 when nothing is selected.
    int ItemIndex = -1;
    QString SelectedShip() const;
    // Full path of the selected ship, empty without a selection.
    QString SelectedPath() const;

    // Rebuilds the list from the folder and selects the first entry, if any.
    void Refresh();

    enum class TImportResult { Imported, UnknownFormat, CopyFailed };
    // Imports a chosen file: the message to show is set for UnknownFormat
    // ("Unknown file format: " + path) and CopyFailed ("Unable to copy the file: " + path).
    // A file that is not XML throws AppError "Unable to load the file: " + path.
    TImportResult Import(const QString &sourcePath, QString *message = nullptr);

    // The question asked before deleting.
    static QString DeleteQuestion();
    // Deletes the selected ship's file (a failed delete is not reported) and removes it
    // from the list, leaving nothing selected. Does nothing without a selection.
    void DeleteSelected();

private:
    QString m_dataFolder;
    QStringList m_ships;
};
