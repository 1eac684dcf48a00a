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

double RoundLegValue(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(v * scale) / scale; // the default rounding mode: ties to even
}

namespace {

void CutTexts(RouteWaypoint &wp)
{
    wp.WpName.truncate(TRoutePlan::WpNameLimit);
    wp.Description.truncate(TRoutePlan::DescriptionLimit);
}

} // namespace

void TRoutePlan::SetHeader(const RouteHeader &header)
{
    m_header = header;
    m_header.RouteNo.truncate(RouteNoLimit);
    m_header.RouteName.truncate(RouteNameLimit);
    m_header.Departure.truncate(DepartureLimit);
    m_header.Destination.truncate(DestinationLimit);
    m_header.Description.truncate(HeaderDescriptionLimit);
}

void TRoutePlan::SetCurrent(int index)
{
    m_current = m_rows.empty() ? -1 : std::clamp(index, 0, Count() - 1);
}

const RouteWaypoint *TRoutePlan::CurrentWaypoint() const
{
    return m_current >= 0 ? &m_rows[static_cast<size_t>(m_current)] : nullptr;
}

void TRoutePlan::Init()
{
    m_rows.clear();
    m_current = -1;
    SetHeader(RouteHeader::NewRoutePlan());
}

void TRoutePlan::Assign(const RouteHeader &header, std::vector<RouteWaypoint> waypoints)
{
    SetHeader(header);
    for (RouteWaypoint &wp : waypoints)
        CutTexts(wp);
    const auto byNumber = [](const RouteWaypoint &a, const RouteWaypoint &b) { return a.OrdNumber < b.OrdNumber; };
    // Files nearly always come in order; the sort's copy of every row is spared then.
    if (!std::is_sorted(waypoints.begin(), waypoints.end(), byNumber))
        std::stable_sort(waypoints.begin(), waypoints.end(), byNumber);
    m_rows = std::move(waypoints);
    SetCurrent(0);
}

void TRoutePlan::MarkChanged()
{
    if (OnChanged)
        OnChanged();
}

bool TRoutePlan::CalcDistAndBearing()
{
    const size_t n = m_rows.size();
    if (n < 2)
        return false;
    GeoPoint from = CheckPosition(m_rows[0].Latitude, m_rows[0].Longitude);
    for (size_t i = 0; i + 1 < n; ++i) {
        const GeoPoint to = CheckPosition(m_rows[i + 1].Latitude, m_rows[i + 1].Longitude);
        const LegResult leg = CalcLeg(from, to);
        RouteWaypoint &wp = m_rows[i];
        wp.OrdNumber = static_cast<qint64>(i + 1);
        wp.CalcDistance = RoundLegValue(leg.Distance, 2);
        wp.CalcCourse = RoundLegValue(leg.Course, 1);
        from = to;
    }
    RouteWaypoint &last = m_rows.back();
    last.OrdNumber = static_cast<qint64>(n);
    last.CalcDistance = 0;
    last.CalcCourse = 0;
    MarkChanged();
    return true;
}

double TRoutePlan::LegDistanceSum() const
{
    double sum = 0;
    for (const RouteWaypoint &wp : m_rows)
        sum += wp.CalcDistance;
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

void TRoutePlan::CalculateAll()
{
    const bool done = CalcDistAndBearing();
    if (done)
        UpdateTotals();
    SetCurrent(0);
}

void TRoutePlan::RecalculateAfterChange()
{
    if (CalcDistAndBearing()) {
        UpdateTotals();
        return;
    }
    // No leg is left to compute: a lone waypoint keeps no leg of a removed neighbour.
    m_header.WpCount = Count();
    m_header.Distance = 0;
    if (m_rows.size() == 1) {
        m_rows[0].OrdNumber = 1;
        m_rows[0].CalcCourse = 0;
        m_rows[0].CalcDistance = 0;
    }
}

void TRoutePlan::AppendFromLibrary(const LibraryWaypoint &lib)
{
    RouteWaypoint wp;
    wp.RouteWpId = wp.OrdNumber = Count() + 1;
    wp.WpName = lib.WpName;
    wp.Latitude = lib.Latitude;
    wp.Longitude = lib.Longitude;
    wp.Description = lib.Description;
    wp.RouteId = m_header.RouteId;
    CutTexts(wp);
    m_rows.push_back(std::move(wp));
    m_current = Count() - 1;
}

void TRoutePlan::AppendFromLibrary(const TWaypointLibrary &library)
{
    if (const LibraryWaypoint *wp = library.CurrentWaypoint())
        AppendFromLibrary(*wp);
}

std::optional<InputError> TRoutePlan::AppendTyped(const WaypointInput &input)
{
    if (auto error = HasInputErrors(WaypointDialog::NewRouteWpDir, input))
        return error;
    RouteWaypoint wp;
    wp.RouteWpId = wp.OrdNumber = Count() + 1;
    wp.WpName = input.name.trimmed();
    wp.Latitude = StrToLatitude(input.latitude);
    wp.Longitude = StrToLongitude(input.longitude);
    wp.Description = input.description.trimmed();
    wp.RouteId = m_header.RouteId;
    CutTexts(wp);
    m_rows.push_back(std::move(wp));
    m_current = Count() - 1;
    return std::nullopt;
}

void TRoutePlan::AddDialogClosed()
{
    RecalculateAfterChange();
}

QString TRoutePlan::EditCaption() const
{
    const RouteWaypoint *wp = CurrentWaypoint();
    return QStringLiteral("Waypoint") + QStringLiteral(" No. ") + QString::number(wp ? wp->RouteWpId : 0);
}

WaypointInput TRoutePlan::EditInput() const
{
    WaypointInput in;
    if (const RouteWaypoint *wp = CurrentWaypoint()) {
        in.number = QString::number(wp->RouteWpId);
        in.name = wp->WpName;
        in.latitude = LatitudeToStr(wp->Latitude);
        in.longitude = LongitudeToStr(wp->Longitude);
        in.description = wp->Description;
    }
    return in;
}

std::optional<InputError> TRoutePlan::SaveEdit(const WaypointInput &input)
{
    if (auto error = HasInputErrors(WaypointDialog::EditRouteWp, input))
        return error;
    if (m_current < 0)
        return std::nullopt;
    RouteWaypoint &wp = m_rows[static_cast<size_t>(m_current)];
    wp.WpName = input.name.trimmed();
    wp.Latitude = StrToLatitude(input.latitude);
    wp.Longitude = StrToLongitude(input.longitude);
    wp.Description = input.description.trimmed();
    CutTexts(wp);
    RecalculateAfterChange();
    return std::nullopt;
}

void TRoutePlan::DeleteCurrent()
{
    if (m_current < 0)
        return;
    m_rows.erase(m_rows.begin() + m_current);
    SetCurrent(m_current);
    RecalculateAfterChange();
}

void TRoutePlan::DeleteAll()
{
    m_rows.clear();
    m_current = -1;
    m_header.WpCount = 0;
    m_header.Distance = 0;
}

void TRoutePlan::MoveUp()
{
    if (Count() < 2 || m_current <= 0 || m_rows[static_cast<size_t>(m_current)].OrdNumber == 1)
        return;
    const int moved = m_current - 1;
    std::swap(m_rows[static_cast<size_t>(m_current)], m_rows[static_cast<size_t>(moved)]);
    std::swap(m_rows[static_cast<size_t>(m_current)].OrdNumber, m_rows[static_cast<size_t>(moved)].OrdNumber);
    m_current = moved;
    try {
        CalculateAll();
    } catch (...) {
        m_current = moved;
        throw;
    }
    m_current = moved;
}

void TRoutePlan::MoveDown()
{
    if (Count() < 2 || m_current < 0 || m_current >= Count() - 1
        || m_rows[static_cast<size_t>(m_current)].OrdNumber >= Count())
        return;
    const int moved = m_current + 1;
    std::swap(m_rows[static_cast<size_t>(m_current)], m_rows[static_cast<size_t>(moved)]);
    std::swap(m_rows[static_cast<size_t>(m_current)].OrdNumber, m_rows[static_cast<size_t>(moved)].OrdNumber);
    m_current = moved;
    try {
        CalculateAll();
    } catch (...) {
        m_current = moved;
        throw;
    }
    m_current = moved;
}

void TRoutePlan::Reverse()
{
    const int n = Count();
    if (n < 2)
        return;
    // Numbering from the end and keeping the table in number order reverses it.
    for (int k = 0; k < n; ++k)
        m_rows[static_cast<size_t>(k)].OrdNumber = n - k;
    std::reverse(m_rows.begin(), m_rows.end());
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
    const RouteWaypoint *wp = CurrentWaypoint();
    return QStringLiteral("Delete waypoint - ") + QLatin1Char('"') + (wp ? wp->WpName : QString())
           + QLatin1Char('"') + QStringLiteral(" ?");
}

QString TRoutePlan::DeleteAllQuestion()
{
    return QStringLiteral("Delete all route waypoints?");
}

std::optional<QVariant> TRoutePlan::ReportValue(const QString &) const
{
    return std::nullopt;
}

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
    points.count = static_cast<qsizetype>(m_rows.size());
    points.value = [this](qsizetype row, int field) -> QVariant {
        const RouteWaypoint &wp = m_rows[static_cast<size_t>(row)];
        switch (field) {
        case 0: return wp.RouteWpId;
        case 1: return wp.OrdNumber;
        case 2: return wp.WpName;
        case 3: return wp.Latitude;
        case 4: return wp.Longitude;
        case 5: return wp.Description;
        case 6: return wp.RouteId;
        case 7: return wp.CalcLatitude();
        case 8: return wp.CalcLongitude();
        case 9: return wp.CalcCourse;
        case 10: return wp.CalcDistance;
        }
        return {};
    };
    return {route, points};
}
