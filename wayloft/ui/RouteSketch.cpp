/*
 * Draws a route plan on a Mercator chart, both in an interactive widget and as a picture for
 * reports. MercatorPlaces turns waypoints into chart places in minutes of arc. SketchMapping
 * converts between those places and pixels about a centre. Draw paints the sea, graticule, track,
 * leg labels and numbered waypoints through one mapping. The widget keeps its places and mapping:
 * Refresh refits only when the places changed, while the wheel, keys and dragging alter the
 * mapping and clear m_fitted, so a later resize keeps the user's view instead of refitting.
 * RouteReportData serves the picture under SketchVariable and passes every other request to the
 * route.
 */
#include "RouteSketch.h"

#include "RoutePlan.h"
#include "UtilsWayloftCalc.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The chart stops here: meridional parts grow without bound towards the poles.
constexpr double LatitudeLimit = 85;
// A lone waypoint is shown with this much sea round it (minutes).
constexpr double LoneSpan = 600;
// Fit and ZoomBy clamp the scale, in pixels per minute, to these bounds.
constexpr double MinScale = 1e-3;
constexpr double MaxScale = 400;
// A click within this many pixels of a waypoint picks it.
constexpr double PickRadius = 8;

// The latitude is clamped to ±85°, MeridionalParts is given its absolute value, and the sign is
// put back, so southern places lie below the equator.
double ChartY(double latitude)
{
    const double lat = std::clamp(latitude, -LatitudeLimit, LatitudeLimit);
    const double mp = MeridionalParts(std::fabs(lat));
    return lat < 0 ? -mp : mp;
}

// Graticule steps in degrees, the finest first; the first one wide enough on screen is used.
constexpr double GraticuleSteps[] = {1.0 / 6, 0.5, 1, 2, 5, 10, 15, 30, 45};
constexpr double GraticuleMinPixels = 70;

// Spacing on screen is step*60 minutes times scale. At scale 0.1, 5° gives 30 px and 10° gives 60
// px, so 15° (90 px) is chosen. When even 45° is narrower than 70 px, 45° is still returned.
double GraticuleStep(double scale)
{
    for (double step : GraticuleSteps)
        if (step * 60 * scale >= GraticuleMinPixels)
            return step;
    return GraticuleSteps[std::size(GraticuleSteps) - 1];
}

// Minutes are added only for steps under a degree, and the letter follows the sign. For example,
// -30.5 with step 0.5 gives 30°30' plus the negative letter. The values 0 and 180 get no letter.
// The 1e-9 nudge keeps a value just below a whole degree from flooring one degree short.
QString Angle(double degrees, double step, QChar positive, QChar negative)
{
    const double a = std::fabs(degrees);
    const int whole = static_cast<int>(std::floor(a + 1e-9));
    const int minutes = static_cast<int>(std::lround((a - whole) * 60));
    QString text = QString::number(whole) + QStringLiteral("°");
    if (step < 1 && minutes)
        text += QString::number(minutes) + QLatin1Char('\'');
    if (a < 1e-9 || std::fabs(a - 180) < 1e-9)
        return text;
    return text + (degrees > 0 ? positive : negative);
}

// Folds degrees into (-180, 180], and -180 becomes 180. For example, 190 gives fmod(370, 360) =
// 10, which becomes -170; -200 gives -20, then 340, which becomes 160.
double NormalLongitude(double lon)
{
    double l = std::fmod(lon + 180, 360);
    if (l < 0)
        l += 360;
    return l - 180 < -179.999999 ? 180 : l - 180;
}

const QColor Sea(0xEA, 0xF3, 0xFB);
const QColor Grid(0xA8, 0xBC, 0xCC);
const QColor GridText(0x4A, 0x60, 0x72);
const QColor Track(0x1E, 0x4E, 0x8C);

// The box is the text width plus 4 pixels wide and centred on at. Each alignment flag then pins
// that edge of the box to at, so AlignBottom sets the box just above the point, and an empty
// alignment leaves it centred.
void DrawLabel(QPainter &p, const QPointF &at, const QString &text, Qt::Alignment align)
{
    const QFontMetricsF fm(p.font());
    QRectF r(QPointF(0, 0), QSizeF(fm.horizontalAdvance(text) + 4, fm.height()));
    r.moveCenter(at);
    if (align & Qt::AlignLeft)
        r.moveLeft(at.x());
    if (align & Qt::AlignRight)
        r.moveRight(at.x());
    if (align & Qt::AlignTop)
        r.moveTop(at.y());
    if (align & Qt::AlignBottom)
        r.moveBottom(at.y());
    p.fillRect(r, QColor(255, 255, 255, 190));
    p.drawText(r, Qt::AlignCenter, text);
}

// Grid lines are drawn first and their labels afterwards, so no later line crosses a label box.
void DrawGraticule(QPainter &p, const SketchMapping &m)
{
    const double step = GraticuleStep(m.scale);
    // Only the x of these two corners is used: the west and east edges, in minutes of longitude.
    const QPointF topLeft = m.ToChart({0, 0});
    const QPointF bottomRight = m.ToChart({m.size.width(), m.size.height()});
    p.setPen(QPen(Grid, 0));
    QFont small = p.font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    p.setFont(small);

    const double stepMinutes = step * 60;
    // Meridians fall on whole multiples of the step between the edges. Because x is unwrapped,
    // k*step can pass 180, and NormalLongitude folds the label back. The loop stops after 400
    // meridians when zoomed far out.
    const double firstLon = std::ceil(topLeft.x() / stepMinutes);
    const double lastLon = std::floor(bottomRight.x() / stepMinutes);
    std::vector<std::pair<double, QString>> lonLabels;
    for (double k = firstLon; k <= lastLon && k - firstLon < 400; ++k) {
        const double x = m.ToScreen({k * stepMinutes, 0}).x();
        p.drawLine(QPointF(x, 0), QPointF(x, m.size.height()));
        lonLabels.emplace_back(x, Angle(NormalLongitude(k * step), step, QLatin1Char('E'), QLatin1Char('W')));
    }
    std::vector<std::pair<double, QString>> latLabels;
    // Every multiple of the step within ±85° is tried, and only those that land inside the picture
    // are drawn, because parallel spacing grows with latitude.
    for (double k = std::ceil(-LatitudeLimit / step); k * step <= LatitudeLimit; ++k) {
        const double y = m.ToScreen({0, ChartY(k * step)}).y();
        if (y < 0 || y > m.size.height())
            continue;
        p.drawLine(QPointF(0, y), QPointF(m.size.width(), y));
        latLabels.emplace_back(y, Angle(k * step, step, QLatin1Char('N'), QLatin1Char('S')));
    }
    p.setPen(GridText);
    for (const auto &[x, text] : lonLabels)
        DrawLabel(p, {x, m.size.height() - 1}, text, Qt::AlignBottom);
    for (const auto &[y, text] : latLabels)
        DrawLabel(p, {1, y}, text, Qt::AlignLeft);
}

// Course in degrees zero-padded to five characters with one decimal, then the distance with two
// decimals; for example 45.0 and 12.5 give "045.0° 12.50 nm".
QString LegText(const RouteWaypoint &wp)
{
    return QString::asprintf("%05.1f° %.2f nm", wp.CalcCourse, wp.CalcDistance);
}

// places must hold one entry per waypoint in route order, because route.At(i) is read alongside
// screen[i]. Leg i is labelled from waypoint i, the leg's starting waypoint.
void Draw(QPainter &p, const TRoutePlan &route, const std::vector<QPointF> &places, const SketchMapping &m)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(QPointF(0, 0), m.size), Sea);
    DrawGraticule(p, m);
    // With no waypoints, only the sea, the graticule and a centred notice are drawn.
    if (places.empty()) {
        p.setPen(GridText);
        p.drawText(QRectF(QPointF(0, 0), m.size), Qt::AlignCenter, QStringLiteral("No waypoints"));
        return;
    }
    std::vector<QPointF> screen;
    for (const QPointF &place : places)
        screen.push_back(m.ToScreen(place));

    p.setPen(QPen(Track, 2));
    p.drawPolyline(screen.data(), static_cast<int>(screen.size()));

    const QFontMetricsF fm(p.font());
    p.setPen(Track);
    for (size_t i = 0; i + 1 < screen.size(); ++i) {
        const QPointF a = screen[i], b = screen[i + 1];
        const QString text = LegText(route.At(static_cast<int>(i)));
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        if (length < fm.horizontalAdvance(text) * 0.8)
            continue; // too short to carry its label; the grid has it
        // Beside the leg rather than on it, so the track stays visible.
        // Just clear of the line, whatever its direction.
        const QPointF normal = QPointF(-d.y(), d.x()) / length;
        // For a horizontal leg the normal is (0, ±1), so the label moves by half the text height
        // plus 2. For a vertical leg it moves by half the text width plus 4.
        const double clear = std::fabs(normal.x()) * (fm.horizontalAdvance(text) + 4) / 2
                             + std::fabs(normal.y()) * fm.height() / 2 + 2;
        DrawLabel(p, (a + b) / 2 + normal * clear, text, {});
    }

    // Waypoints are drawn last, over the track and labels. The row equal to route.Current() gets
    // radius 6, a black rim and the selected colour, and its number label is bold.
    for (size_t i = 0; i < screen.size(); ++i) {
        const bool selected = static_cast<int>(i) == route.Current();
        const double r = selected ? 6 : 4;
        p.setPen(QPen(selected ? Qt::black : Qt::white, 1));
        p.setBrush(selected ? RouteSketch::SelectedColour : RouteSketch::WaypointColour);
        p.drawEllipse(screen[i], r, r);
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::black);
        QFont bold = p.font();
        bold.setBold(selected);
        p.save();
        p.setFont(bold);
        DrawLabel(p, screen[i] + QPointF(r + 2, -r - 2), QString::number(route.At(static_cast<int>(i)).OrdNumber),
                  Qt::AlignLeft | Qt::AlignBottom);
        p.restore();
    }
}

} // namespace

const QColor RouteSketch::WaypointColour(0xB0, 0x20, 0x20);
const QColor RouteSketch::SelectedColour(0xFF, 0xA0, 0x00);

// Longitudes above 180 are first taken into the west. After the first waypoint, each longitude is
// shifted by 360 until it is within 180° of the previous one. For example, 179 followed by -179
// gives x values of 179·60 and 181·60, a leg of 2° rather than 358°.
std::vector<QPointF> MercatorPlaces(const TRoutePlan &route)
{
    std::vector<QPointF> places;
    // Not read for the first waypoint, which the places.empty() test skips.
    double previous = 0;
    for (const RouteWaypoint &wp : route.Waypoints()) {
        double lon = wp.Longitude > 180 ? wp.Longitude - 360 : wp.Longitude;
        if (!places.empty()) {
            while (lon - previous > 180)
                lon -= 360;
            while (lon - previous < -180)
                lon += 360;
        }
        previous = lon;
        places.emplace_back(lon * 60, ChartY(wp.Latitude));
    }
    return places;
}

// The y term is subtracted because screen y grows downward and chart y grows northward. For size
// 400×200, centre (0,0) and scale 2, the place (10, 5) maps to (220, 90). ToChart is the exact
// inverse.
QPointF SketchMapping::ToScreen(const QPointF &place) const
{
    return {size.width() / 2 + (place.x() - centre.x()) * scale, size.height() / 2 - (place.y() - centre.y()) * scale};
}

QPointF SketchMapping::ToChart(const QPointF &screen) const
{
    return {centre.x() + (screen.x() - size.width() / 2) / scale,
            centre.y() - (screen.y() - size.height() / 2) / scale};
}

// When one side of the bounding box is under a minute, the other side is raised to at least
// LoneSpan, and the thin side to at least 1 so the divisions stay finite. A lone waypoint, or an
// empty route centred on (0,0), therefore gets a 600×600-minute view.
SketchMapping SketchMapping::Fit(const std::vector<QPointF> &places, const QSizeF &size)
{
    SketchMapping m;
    m.size = size;
    QPointF low = places.empty() ? QPointF() : places.front(), high = low;
    for (const QPointF &p : places) {
        low = QPointF(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
        high = QPointF(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
    }
    const QRectF box(low, high);
    const double w = std::max(box.width(), box.height() < 1 ? LoneSpan : 1.0);
    const double h = std::max(box.height(), box.width() < 1 ? LoneSpan : 1.0);
    // Room for the labels of the outer waypoints and legs.
    const double margin = 28;
    // Takes 28 pixels off each side, but never less than half the size. For a width of 40, 40-56 =
    // -16 loses to 20, so 20 is used.
    const double usableW = std::max(size.width() - 2 * margin, size.width() * 0.5);
    const double usableH = std::max(size.height() - 2 * margin, size.height() * 0.5);
    m.scale = std::clamp(std::min(usableW / w, usableH / h), MinScale, MaxScale);
    m.centre = box.center();
    return m;
}

// Only a reference to route is kept, so the route must outlive the widget. The first fit uses the
// widget's current size, and resizeEvent refits while m_fitted stays true.
RouteSketch::RouteSketch(const TRoutePlan &route, QWidget *parent) : QWidget(parent), m_route(route)
{
    setObjectName(QStringLiteral("RouteSketch"));
    setFocusPolicy(Qt::ClickFocus);
    m_places = MercatorPlaces(m_route);
    FitRoute();
}

void RouteSketch::Refresh()
{
    std::vector<QPointF> places = MercatorPlaces(m_route);
    // A route that has not moved keeps the user's zoom and pan.
    if (places != m_places) {
        m_places = std::move(places);
        FitRoute();
    }
    // Repaints even when the places are unchanged, so changed course, distance or selection still
    // show.
    update();
}

// Sets m_fitted, so later resizes refit instead of keeping a panned or zoomed view.
void RouteSketch::FitRoute()
{
    m_mapping = SketchMapping::Fit(m_places, size());
    m_fitted = true;
    update();
}

// Example: size 400×200, centre (0,0), scale 1, anchor (300,100). Then fixed is (100,0). Zooming
// by 2 makes moved (50,0), so the centre becomes (50,0), and the anchor maps back to (100,0). The
// correction holds even when the clamp limits the factor.
void RouteSketch::ZoomBy(double factor, const QPointF &anchor)
{
    const QPointF fixed = m_mapping.ToChart(anchor);
    m_mapping.scale = std::clamp(m_mapping.scale * factor, MinScale, MaxScale);
    // Keep the chart place under the anchor where it was.
    const QPointF moved = m_mapping.ToChart(anchor);
    m_mapping.centre += fixed - moved;
    m_fitted = false;
    update();
}

QPointF RouteSketch::WaypointAt(int row) const
{
    // at() throws std::out_of_range for a row outside the places.
    return m_mapping.ToScreen(m_places.at(static_cast<size_t>(row)));
}

// Returns the nearest waypoint strictly closer than PickRadius, or -1. Because the search runs
// from the end with a strict comparison, an equal distance keeps the later row.
int RouteSketch::WaypointNear(const QPointF &point) const
{
    int best = -1;
    double bestDistance = PickRadius;
    // The last drawn lies on top: search from the end.
    for (int i = static_cast<int>(m_places.size()) - 1; i >= 0; --i) {
        const QPointF d = WaypointAt(i) - point;
        const double distance = std::hypot(d.x(), d.y());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Uses its own places and a fresh Fit, independent of any widget's zoom or pan. Draw fills the
// whole image with sea first.
QImage RouteSketch::Picture(const TRoutePlan &route, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const std::vector<QPointF> places = MercatorPlaces(route);
    QPainter p(&image);
    Draw(p, route, places, SketchMapping::Fit(places, size));
    return image;
}

void RouteSketch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Draw(p, m_route, m_places, m_mapping);
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1-pixel frame on the edge pixels.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

// A view the user has moved keeps its centre and scale and takes only the new size.
void RouteSketch::resizeEvent(QResizeEvent *)
{
    if (m_fitted)
        FitRoute();
    else
        m_mapping.size = size();
}

void RouteSketch::wheelEvent(QWheelEvent *event)
{
    // One wheel notch is 120 units, and each notch zooms by 1.25 about the cursor, so one notch
    // back gives 0.8. Fractional deltas give fractional powers.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        ZoomBy(std::pow(1.25, steps), event->position());
    event->accept();
}

void RouteSketch::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A click on a waypoint emits its row and starts no pan. A click elsewhere starts one.
    const int row = WaypointNear(event->position());
    if (row >= 0) {
        Q_EMIT waypointClicked(row);
        return;
    }
    m_dragging = true;
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void RouteSketch::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    const QPointF delta = event->position() - m_dragFrom;
    m_dragFrom = event->position();
    // Pixels are divided by scale to get minutes. x is negated so that dragging right moves the
    // view west. y is not negated because screen and chart y run opposite ways. Updating
    // m_dragFrom on each move keeps the deltas incremental.
    m_mapping.centre += QPointF(-delta.x(), delta.y()) / m_mapping.scale;
    m_fitted = false;
    update();
}

void RouteSketch::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        unsetCursor();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void RouteSketch::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // The Equal key also zooms in, and 0.8 undoes one 1.25 step.
        ZoomBy(1.25);
        break;
    case Qt::Key_Minus:
        ZoomBy(0.8);
        break;
    case Qt::Key_Home:
    case Qt::Key_0:
        // Home or 0 refits and restores resize-following.
        FitRoute();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

const QString RouteReportData::SketchVariable = QStringLiteral("RouteSketch");

std::optional<QVariant> RouteReportData::ReportValue(const QString &name) const
{
    // Matches the name in any case and renders a new 1200×800 picture on every request.
    if (name.compare(SketchVariable, Qt::CaseInsensitive) == 0)
        return QVariant(RouteSketch::Picture(m_route, SketchSize));
    return m_route.ReportValue(name);
}

std::vector<ReportDataSet> RouteReportData::ReportDataSets() const { return m_route.ReportDataSets(); }

QString RouteReportData::ReportSubject() const { return m_route.ReportSubject(); }
