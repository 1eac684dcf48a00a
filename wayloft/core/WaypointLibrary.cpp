/*
 * Keeps the waypoint library as a vector in WpId order with a current-row index, and reads and
 * writes it as XML. Insert, UpdateCurrent, Assign and OpenLibrary all cut names and descriptions
 * to their limits. Insert places a waypoint with upper_bound, so equal numbers stay in arrival
 * order. Assign stable-sorts a whole list only when it is out of order. After SetCurrent, Clear or
 * DeleteCurrent, m_current is -1 exactly when the table is empty. Report data reads the rows live
 * through a lambda that captures this.
 */
#include "WaypointLibrary.h"

#include "AppError.h"
#include "UtilsWayloft.h"
#include "Xml.h"

#include <algorithm>

QString LibraryWaypoint::CalcLatitude() const { return LatitudeDisplayText(Latitude); }
QString LibraryWaypoint::CalcLongitude() const { return LongitudeDisplayText(Longitude); }

namespace {

// Compares numbers only, so waypoints with equal numbers count as equivalent for the searches and
// the stable sort.
bool ByWpId(const LibraryWaypoint &a, const LibraryWaypoint &b) { return a.WpId < b.WpId; }

void CutTexts(LibraryWaypoint &wp)
{
    // truncate counts UTF-16 units; a 40-unit name keeps its first 30.
    wp.WpName.truncate(TWaypointLibrary::WpNameLimit);
    wp.Description.truncate(TWaypointLibrary::DescriptionLimit);
}

} // namespace

void TWaypointLibrary::SetCurrent(int index)
{
    // Clamps into range: index 5 in three rows gives 2, and -4 gives 0.
    m_current = m_rows.empty() ? -1 : std::clamp(index, 0, Count() - 1);
}

const LibraryWaypoint *TWaypointLibrary::CurrentWaypoint() const
{
    return m_current >= 0 ? &m_rows[static_cast<size_t>(m_current)] : nullptr;
}

int TWaypointLibrary::IndexOf(qint64 wpId) const
{
    // A key carrying only the number. lower_bound then finds the first of any duplicates.
    LibraryWaypoint key;
    key.WpId = wpId;
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), key, ByWpId);
    return it != m_rows.end() && it->WpId == wpId ? static_cast<int>(it - m_rows.begin()) : -1;
}

int TWaypointLibrary::Insert(LibraryWaypoint wp)
{
    CutTexts(wp);
    // upper_bound places the new waypoint after the equal numbers already stored.
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), wp, ByWpId);
    const auto placed = m_rows.insert(it, std::move(wp));
    m_current = static_cast<int>(placed - m_rows.begin());
    return m_current;
}

void TWaypointLibrary::UpdateCurrent(const QString &name, double latitude, double longitude,
                                     const QString &description)
{
    // With no current record the call does nothing.
    if (m_current < 0)
        return;
    LibraryWaypoint &wp = m_rows[static_cast<size_t>(m_current)];
    wp.WpName = name;
    wp.Latitude = latitude;
    wp.Longitude = longitude;
    wp.Description = description;
    CutTexts(wp);
}

void TWaypointLibrary::Assign(std::vector<LibraryWaypoint> waypoints)
{
    for (LibraryWaypoint &wp : waypoints)
        CutTexts(wp);
    // Files already in order skip the sort.
    if (!std::is_sorted(waypoints.begin(), waypoints.end(), ByWpId))
        std::stable_sort(waypoints.begin(), waypoints.end(), ByWpId);
    m_rows = std::move(waypoints);
    SetCurrent(0);
}

void TWaypointLibrary::DeleteCurrent()
{
    if (m_current < 0)
        return;
    // The same index now names the following record. Deleting index 2 of three rows leaves two
    // rows, and the clamp makes index 1 current. Deleting the only row gives -1.
    m_rows.erase(m_rows.begin() + m_current);
    // As a table does: the following record becomes current, or the last one.
    SetCurrent(m_current);
}

void TWaypointLibrary::Clear()
{
    m_rows.clear();
    m_current = -1;
}

void TWaypointLibrary::ResetToStarter()
{
    Clear();
    // The starter waypoint is number 1 at 10° N, 10° E.
    Insert({1, QStringLiteral("Name"), 10, 10, QStringLiteral("Description")});
}

void TWaypointLibrary::OpenLibrary(const QString &fileName)
{
    // Every failure reports this one message, including a parse error from LoadFile.
    const QString failure = QStringLiteral("Unable to load the file: ") + fileName;
    XmlDocument doc;
    try {
        doc = XmlDocument::LoadFile(fileName);
    } catch (const AppError &) {
        throw AppError(failure);
    }
    // A document without a root counts as unreadable, and the table stays as it was.
    if (!doc.Root())
        throw AppError(failure);

    const std::vector<pugi::xml_node> elements = FindAll(doc.Node(), "Waypoints");
    std::vector<LibraryWaypoint> rows;
    rows.reserve(elements.size());
    bool failed = false;
    // The first missing child or bad value ends the loop. If the third element is bad, the two
    // before it are assigned and then the error is thrown.
    try {
        static constexpr const char *Fields[] = {"WpId", "WpName", "Latitude", "Longitude", "Description"};
        // RequiredChildren fills f in the order of Fields, so f[0] is WpId and f[4] is
        // Description.
        pugi::xml_node f[std::size(Fields)];
        for (const pugi::xml_node e : elements) {
            RequiredChildren(e, Fields, f);
            LibraryWaypoint wp;
            wp.WpId = NodeInteger(f[0]);
            wp.WpName = NodeText(f[1]);
            wp.Latitude = NodeNumber(f[2]);
            wp.Longitude = NodeNumber(f[3]);
            wp.Description = NodeText(f[4]);
            CutTexts(wp);
            rows.push_back(std::move(wp));
        }
    } catch (const AppError &) {
        failed = true;
    }
    Assign(std::move(rows));
    if (failed)
        throw AppError(failure);
}

void TWaypointLibrary::WriteTo(XmlWriter &out) const
{
    out.Start("Library");
    for (const LibraryWaypoint &wp : m_rows) {
        out.Start("Waypoints");
        out.IntegerElement("WpId", wp.WpId);
        out.TextElement("WpName", wp.WpName);
        out.NumberElement("Latitude", wp.Latitude);
        out.NumberElement("Longitude", wp.Longitude);
        out.TextElement("Description", wp.Description);
        out.End();
    }
    out.End();
}

QByteArray TWaypointLibrary::ToXml() const
{
    // The reserve estimate is 1024 bytes plus 200 per waypoint.
    return XmlBytes(true, 1024 + static_cast<qsizetype>(m_rows.size()) * 200, [this](XmlWriter &out) { WriteTo(out); });
}

void TWaypointLibrary::SaveLibrary(const QString &fileName) const
{
    // Writes the same XML as ToXml through SaveXmlAtomic.
    SaveXmlAtomic(fileName, true, [this](XmlWriter &out) { WriteTo(out); });
}

std::optional<QVariant> TWaypointLibrary::ReportValue(const QString &) const
{
    // The library offers no report variables.
    return std::nullopt;
}

ReportDataSet TWaypointLibrary::LibraryDataSet() const
{
    ReportDataSet set;
    set.name = QStringLiteral("frxDsLibrary");
    set.fields = {QStringLiteral("WpId"),        QStringLiteral("WpName"),       QStringLiteral("Latitude"),
                  QStringLiteral("Longitude"),   QStringLiteral("Description"),  QStringLiteral("CalcLatitude"),
                  QStringLiteral("CalcLongitude")};
    // Taken from the library as the report prints, not copied.
    set.count = static_cast<qsizetype>(m_rows.size());
    // The lambda captures this, so the set must not outlive the library. The field index follows
    // set.fields, and an unknown index gives an empty QVariant.
    set.value = [this](qsizetype row, int field) -> QVariant {
        const LibraryWaypoint &wp = m_rows[static_cast<size_t>(row)];
        switch (field) {
        case 0: return wp.WpId;
        case 1: return wp.WpName;
        case 2: return wp.Latitude;
        case 3: return wp.Longitude;
        case 4: return wp.Description;
        case 5: return wp.CalcLatitude();
        case 6: return wp.CalcLongitude();
        }
        return {};
    };
    return set;
}

std::vector<ReportDataSet> TWaypointLibrary::ReportDataSets() const
{
    return {LibraryDataSet()};
}
