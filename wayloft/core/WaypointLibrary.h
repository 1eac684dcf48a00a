#pragma once

#include "ReportData.h"

#include <QString>

#include <vector>

class XmlWriter;

// One waypoint of the user's library.
struct LibraryWaypoint
{
    qint64 WpId = 0;
    QString WpName;
    double Latitude = 0;  // degrees, north positive
    double Longitude = 0; // degrees, east positive
    QString Description;

    QString CalcLatitude() const;  // display form, "22° 12.300' N"
    QString CalcLongitude() const; // display form, "122° 12.300' W"
};

// tblLibrary: the waypoint library, always in WpId order. Numbers are unique for waypoints
// entered by the user, but a file may bring duplicates; they load and keep their file order.
class TWaypointLibrary : public ReportDataProvider
{
public:
    static constexpr int WpNameLimit = 30;
    static constexpr int DescriptionLimit = 100;

    int Count() const { return static_cast<int>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    const LibraryWaypoint &At(int index) const { return m_rows.at(static_cast<size_t>(index)); }
    const std::vector<LibraryWaypoint> &Waypoints() const { return m_rows; }

    // The current record (the grid's selected row); -1 when the table is empty.
    int Current() const { return m_current; }
    void SetCurrent(int index);
    const LibraryWaypoint *CurrentWaypoint() const;

    // Index of the first waypoint with this number, or -1; O(log n).
    int IndexOf(qint64 wpId) const;
    bool Contains(qint64 wpId) const { return IndexOf(wpId) >= 0; }

    // Places the waypoint by its number (after any equal numbers), texts cut to their limits;
    // it becomes the current record. Returns its index.
    int Insert(LibraryWaypoint wp);
    // Stores new values in the current record; the number stays.
    void UpdateCurrent(const QString &name, double latitude, double longitude, const QString &description);
    // Replaces the whole table at once (one sort instead of a placement per waypoint);
    // duplicate numbers keep their given order. The first waypoint becomes current.
    void Assign(std::vector<LibraryWaypoint> waypoints);
    void DeleteCurrent();
    void Clear();
    // The one-waypoint library a new library starts with.
    void ResetToStarter();

    // OpenLibrary: replaces the table by the file's waypoints (every "Waypoints" element).
    // Throws AppError "Unable to load the file: <path>"; when the document itself cannot be
    // read the table stays as it was, a fault further in keeps the waypoints read before it.
    void OpenLibrary(const QString &fileName);
    // SaveLibrary: writes the whole table to the file, replacing it atomically. Throws AppError.
    void SaveLibrary(const QString &fileName) const;
    QByteArray ToXml() const;

    // Report data: the data set "frxDsLibrary"; no variables.
    std::optional<QVariant> ReportValue(const QString &name) const override;
    std::vector<ReportDataSet> ReportDataSets() const override;
    QString ReportSubject() const override { return QStringLiteral("Waypoint library report"); }
    ReportDataSet LibraryDataSet() const;

private:
    void WriteTo(XmlWriter &out) const;

    std::vector<LibraryWaypoint> m_rows;
    int m_current = -1;
};
