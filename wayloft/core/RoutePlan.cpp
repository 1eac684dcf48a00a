/*
 * Keeps a route plan's header, its waypoint rows in OrdNumber order and the index of the selected
 * row, and turns each edit into a leg recalculation. Commands change m_rows first and then call
 * CalculateAll or RecalculateAfterChange. Those run CalcDistAndBearing over consecutive positions,
 * store the rounded course and distance on each row, and copy the count and the summed distance
 * into the header. OnChanged fires only after a full leg pass. Commands that move rows set the
 * selection back to the moved row, because CalculateAll resets it to the first row.
 */
#include "RoutePlan.h"

#include "AppError.h"
#include "UtilsWayloftCalc.h"
#include "WaypointLibrary.h"

#include <algorithm>
#include <cmath>

QString DefaultChartsText()
{
    return QStringLiteral("Charts:\rList of Lights:\rALRS:\rPilot Books:");
}

// RouteId 1 is also the RouteId every waypoint gets when a route is read from RTZ, so imported
// rows match this header.
RouteHeader RouteHeader::NewRoutePlan()
{
    RouteHeader h;
    h.RouteId = 1;
    h.RouteNo = QStringLiteral("01/2011");
    h.RouteName = QStringLiteral("RouteName");
    h.Departure = QStringLiteral("Departure");
    h.Destination = QStringLiteral("Destination");
    h.Description = QStringLiteral("Description");
    h.Charts = DefaultChartsText();
    h.Distance = 0;
    h.WpCount = 0;
    return h;
}

QString RouteWaypoint::CalcLatitude() const { return LatitudeDisplayText(Latitude); }
QString RouteWaypoint::CalcLongitude() const { return LongitudeDisplayText(Longitude); }

// Scales the value, rounds it to a whole number and scales it back. For example,
// RoundLegValue(0.375, 2) scales to exactly 37.5, which rounds to 38, giving 0.38.
double RoundLegValue(double v, int decimals)
{
    // The powers a leg is rounded to are exact doubles, as pow gives them.
    static constexpr double Powers[] = {1, 10, 100, 1000, 10000};
    // Decimals 0 to 4 come from the table. Any other count, including a negative one such as -1
    // (scale 0.1), falls back to pow.
    const double scale = decimals >= 0 && decimals < int(std::size(Powers)) ? Powers[decimals] : std::pow(10.0, decimals);
    return std::nearbyint(v * scale) / scale; // the default rounding mode: ties to even
}

void TRoutePlan::SetHeader(const RouteHeader &header)
{
    m_header = header;
    m_header.RouteNo.truncate(RouteNoLimit);
    m_header.RouteName.truncate(RouteNameLimit);
    m_header.Departure.truncate(DepartureLimit);
    m_header.Destination.truncate(DestinationLimit);
    m_header.Description.truncate(HeaderDescriptionLimit);
}

// Clamps into the table. With 5 rows, index 7 selects 4 and index -3 selects 0. An empty table
// always gives -1, whatever index is passed.
void TRoutePlan::SetCurrent(int index)
{
    m_current = m_rows.empty() ? -1 : std::clamp(index, 0, Count() - 1);
}

std::optional<RouteWaypoint> TRoutePlan::CurrentWaypoint() const
{
    if (m_current < 0)
        return std::nullopt;
    return m_rows[m_current];
}

void TRoutePlan::Init()
{
    m_rows.clear();
    m_current = -1;
    SetHeader(RouteHeader::NewRoutePlan());
}

// The rows are sorted before they are stored, so the table order follows OrdNumber and not the
// file order. No legs are calculated and OnChanged is not called. The first row is selected, or
// none if the list is empty.
void TRoutePlan::Assign(const RouteHeader &header, RouteWaypointList waypoints)
{
    SetHeader(header);
    waypoints.SortByOrdNumber();
    m_rows = std::move(waypoints);
    SetCurrent(0);
}

// Copies the vector into a list and uses the overload above, so it sorts and selects in the same
// way.
void TRoutePlan::Assign(const RouteHeader &header, const std::vector<RouteWaypoint> &waypoints)
{
    RouteWaypointList rows;
    rows.reserve(static_cast<qsizetype>(waypoints.size()));
    for (const RouteWaypoint &wp : waypoints)
        rows.push_back(wp);
    Assign(header, std::move(rows));
}

// OnChanged may be unset, for example before the document wires it, so it is tested before the
// call.
void TRoutePlan::MarkChanged()
{
    if (OnChanged)
        OnChanged();
}

// Each row stores the leg that starts at it. With 3 rows, legs 0→1 and 1→2 get real values and row
// 2 gets zeros. If CheckPosition throws partway, earlier legs stay written and neither the zero
// last leg nor MarkChanged is reached.
bool TRoutePlan::CalcDistAndBearing()
{
    const qsizetype n = m_rows.size();
    if (n < 2)
        return false;
    // Each position is checked once and carried forward as the next leg's start, so no row is
    // converted twice.
    GeoPoint from = CheckPosition(m_rows.Latitude(0), m_rows.Longitude(0));
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const GeoPoint to = CheckPosition(m_rows.Latitude(i + 1), m_rows.Longitude(i + 1));
        const LegResult leg = CalcLeg(from, to);
        m_rows.SetLeg(i, i + 1, RoundLegValue(leg.Course, 1), RoundLegValue(leg.Distance, 2));
        from = to;
    }
    // The last waypoint starts no leg, so its course and distance are zeroed. This clears a value
    // left over from when it had a successor.
    m_rows.SetLeg(n - 1, n, 0, 0);
    MarkChanged();
    return true;
}

// Adds the stored, already rounded leg distances, including the zero of the last row. The header
// total therefore matches what the grid shows, not an unrounded sum.
double TRoutePlan::LegDistanceSum() const
{
    double sum = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        sum += m_rows.CalcDistance(i);
    return sum;
}

QString TRoutePlan::FooterText() const
{
    return QString::number(LegDistanceSum(), 'f', 2) + QStringLiteral(" nm");
}

void TRoutePlan::UpdateTotals()
{
    m_header.WpCount = Count();
    m_header.Distance = LegDistanceSum();
}

// When fewer than two rows exist, the totals are left as they were, but the first row is still
// selected.
void TRoutePlan::CalculateAll()
{
    const bool done = CalcDistAndBearing();
    if (done)
        UpdateTotals();
    SetCurrent(0);
}

// Unlike CalculateAll, this keeps the current selection. It also zeroes the totals when no leg can
// be computed, so deleting down to one row or to none leaves Distance at 0 instead of a stale sum.
void TRoutePlan::RecalculateAfterChange()
{
    if (CalcDistAndBearing()) {
        UpdateTotals();
        return;
    }
    // No leg is left to compute: a lone waypoint keeps no leg of a removed neighbour.
    m_header.WpCount = Count();
    m_header.Distance = 0;
    // This runs only for exactly one row. An empty table has no row to clear.
    if (m_rows.size() == 1)
        m_rows.SetLeg(0, 1, 0, 0);
}

// Numbers the new row one past the current count: with 3 rows it gets RouteWpId and OrdNumber 4.
// The new row is selected, and legs wait for AddDialogClosed so that several inserts cost one
// recalculation.
void TRoutePlan::AppendFromLibrary(const LibraryWaypoint &lib)
{
    RouteWaypoint wp;
    wp.RouteWpId = wp.OrdNumber = Count() + 1;
    wp.WpName = lib.WpName;
    wp.Latitude = lib.Latitude;
    wp.Longitude = lib.Longitude;
    wp.Description = lib.Description;
    wp.RouteId = m_header.RouteId;
    m_rows.push_back(wp);
    m_current = Count() - 1;
}

void TRoutePlan::AppendFromLibrary(const TWaypointLibrary &library)
{
    if (const LibraryWaypoint *wp = library.CurrentWaypoint())
        AppendFromLibrary(*wp);
}

std::optional<InputError> TRoutePlan::AppendTyped(const WaypointInput &input)
{
    // Validation comes first; on an error nothing is appended and the selection is unchanged.
    if (auto error = HasInputErrors(WaypointDialog::NewRouteWpDir, input))
        return error;
    RouteWaypoint wp;
    wp.RouteWpId = wp.OrdNumber = Count() + 1;
    wp.WpName = input.name.trimmed();
    wp.Latitude = StrToLatitude(input.latitude);
    wp.Longitude = StrToLongitude(input.longitude);
    wp.Description = input.description.trimmed();
    wp.RouteId = m_header.RouteId;
    m_rows.push_back(wp);
    m_current = Count() - 1;
    return std::nullopt;
}

void TRoutePlan::AddDialogClosed()
{
    RecalculateAfterChange();
}

// With nothing selected the caption reads "Waypoint No. 0".
QString TRoutePlan::EditCaption() const
{
    const std::optional<RouteWaypoint> wp = CurrentWaypoint();
    return QStringLiteral("Waypoint") + QStringLiteral(" No. ") + QString::number(wp ? wp->RouteWpId : 0);
}

// With nothing selected, every box stays at its default text.
WaypointInput TRoutePlan::EditInput() const
{
    WaypointInput in;
    if (const std::optional<RouteWaypoint> wp = CurrentWaypoint()) {
        in.number = QString::number(wp->RouteWpId);
        in.name = wp->WpName;
        in.latitude = LatitudeToStr(wp->Latitude);
        in.longitude = LongitudeToStr(wp->Longitude);
        in.description = wp->Description;
    }
    return in;
}

// Input is validated even when nothing is selected, so the dialog can still show field errors.
std::optional<InputError> TRoutePlan::SaveEdit(const WaypointInput &input)
{
    if (auto error = HasInputErrors(WaypointDialog::EditRouteWp, input))
        return error;
    if (m_current < 0)
        return std::nullopt;
    // Works on a copy, so RouteWpId, OrdNumber and RouteId of the stored row are kept and only the
    // four edited fields change.
    RouteWaypoint wp = m_rows[m_current];
    wp.WpName = input.name.trimmed();
    wp.Latitude = StrToLatitude(input.latitude);
    wp.Longitude = StrToLongitude(input.longitude);
    wp.Description = input.description.trimmed();
    m_rows.Replace(m_current, wp);
    RecalculateAfterChange();
    return std::nullopt;
}

void TRoutePlan::DeleteCurrent()
{
    if (m_current < 0)
        return;
    m_rows.erase(m_current);
    // Clamps the old index into the shorter table. Deleting row 3 of 4 selects row 2, and deleting
    // the only row selects none.
    SetCurrent(m_current);
    RecalculateAfterChange();
}

// Only clears data. It does not call OnChanged, because no leg pass runs.
void TRoutePlan::DeleteAll()
{
    m_rows.clear();
    m_current = -1;
    m_header.WpCount = 0;
    m_header.Distance = 0;
}

// The swap moves the whole rows, numbers included, so the numbers are then exchanged back. [#1 A,
// #2 B] becomes [#2 B, #1 A] and then [#1 B, #2 A].
void TRoutePlan::SwapKeepingNumbers(int a, int b)
{
    m_rows.swap(a, b);
    const qint64 ordA = m_rows.OrdNumber(a);
    m_rows.SetOrdNumber(a, m_rows.OrdNumber(b));
    m_rows.SetOrdNumber(b, ordA);
}

void TRoutePlan::MoveUp()
{
    // The first row, or a row already numbered 1, cannot move up.
    if (Count() < 2 || m_current <= 0 || m_rows.OrdNumber(m_current) == 1)
        return;
    const int moved = m_current - 1;
    SwapKeepingNumbers(m_current, moved);
    m_current = moved;
    try {
        CalculateAll();
    } catch (...) {
        m_current = moved;
        throw;
    }
    // CalculateAll selects row 0, so the moved row is selected again. The catch above does the
    // same when the recalculation throws.
    m_current = moved;
}

void TRoutePlan::MoveDown()
{
    // The last row, or a row already numbered Count() or higher, cannot move down.
    if (Count() < 2 || m_current < 0 || m_current >= Count() - 1
        || m_rows.OrdNumber(m_current) >= Count())
        return;
    const int moved = m_current + 1;
    SwapKeepingNumbers(m_current, moved);
    m_current = moved;
    try {
        CalculateAll();
    } catch (...) {
        m_current = moved;
        throw;
    }
    // Selects the moved row again after CalculateAll has reset the selection to row 0.
    m_current = moved;
}

void TRoutePlan::Reverse()
{
    const int n = Count();
    if (n < 2)
        return;
    // Numbering from the end and keeping the table in number order reverses it.
    for (int k = 0; k < n; ++k)
        m_rows.SetOrdNumber(k, n - k);
    // With 3 rows, the numbers become 3, 2, 1, and reversing the table puts them back in ascending
    // order.
    m_rows.reverse();
    CalculateAll();
}

QString TRoutePlan::NoWaypointsToEditMessage() const
{
    return m_rows.empty() ? QStringLiteral("There are no waypoints to edit.") : QString();
}

QString TRoutePlan::NoWaypointsToDeleteMessage() const
{
    return m_rows.empty() ? QStringLiteral("There are no waypoints to delete.") : QString();
}

QString TRoutePlan::DeleteQuestion() const
{
    const std::optional<RouteWaypoint> wp = CurrentWaypoint();
    // With nothing selected, the name between the quotes is empty.
    return QStringLiteral("Delete waypoint - ") + QLatin1Char('"') + (wp ? wp->WpName : QString())
           + QLatin1Char('"') + QStringLiteral(" ?");
}

QString TRoutePlan::DeleteAllQuestion()
{
    return QStringLiteral("Delete all route waypoints?");
}

// Route reports have no named variables, so every name gives no value.
std::optional<QVariant> TRoutePlan::ReportValue(const QString &) const
{
    return std::nullopt;
}

// Builds two data sets. The route set has one row whose values follow the order of its field
// names. The waypoint set reads the table on demand.
std::vector<ReportDataSet> TRoutePlan::ReportDataSets() const
{
    ReportDataSet route;
    route.name = QStringLiteral("frxDsRoute");
    route.fields = {QStringLiteral("RouteId"),     QStringLiteral("RouteNo"),     QStringLiteral("RouteName"),
                    QStringLiteral("Departure"),   QStringLiteral("Destination"), QStringLiteral("Description"),
                    QStringLiteral("Charts"),      QStringLiteral("Distance"),    QStringLiteral("WpCount")};
    const RouteHeader &h = m_header;
    route.rows.push_back({h.RouteId, h.RouteNo, h.RouteName, h.Departure, h.Destination, h.Description, h.Charts,
                          h.Distance, h.WpCount});

    ReportDataSet points;
    points.name = QStringLiteral("frxDsRouteWaypoints");
    points.fields = {QStringLiteral("RouteWpId"),    QStringLiteral("OrdNumber"),     QStringLiteral("WpName"),
                     QStringLiteral("Latitude"),     QStringLiteral("Longitude"),     QStringLiteral("Description"),
                     QStringLiteral("RouteId"),      QStringLiteral("CalcLatitude"),  QStringLiteral("CalcLongitude"),
                     QStringLiteral("CalcCourse"),   QStringLiteral("CalcDistance")};
    // Taken from the route as the report prints, not copied: a long route's rows would
    // otherwise be held twice.
    points.count = m_rows.size();
    // Captures this, so the data set is valid only while this route plan exists and keeps its
    // rows. Field numbers are positions in points.fields.
    points.value = [this](qsizetype row, int field) -> QVariant {
        switch (field) {
        case 0: return m_rows.RouteWpId(row);
        case 1: return m_rows.OrdNumber(row);
        case 2: return m_rows.WpName(row);
        case 3: return m_rows.Latitude(row);
        case 4: return m_rows.Longitude(row);
        case 5: return m_rows.Description(row);
        case 6: return m_rows.RouteId(row);
        case 7: return LatitudeDisplayText(m_rows.Latitude(row));
        case 8: return LongitudeDisplayText(m_rows.Longitude(row));
        case 9: return m_rows.CalcCourse(row);
        case 10: return m_rows.CalcDistance(row);
        }
        // A field number outside 0 to 10 gives an invalid QVariant.
        return {};
    };
    return {route, points};
}
