#pragma once

#include "ReportData.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <vector>

class TRoutePlan;

// Mercator places of a route's waypoints, in minutes of arc: x the longitude, unwrapped leg by
// leg so that a leg across the 180th meridian goes the short way as its course does; y the
// meridional parts, north positive. Latitudes are held short of the poles, where the chart
// has no place.
std::vector<QPointF> MercatorPlaces(const TRoutePlan &route);

// How a sketch of a given size shows the chart: pixels per minute of arc about a centre.
struct SketchMapping
{
    QPointF centre; // chart place at the middle of the picture
    double scale = 1; // pixels per minute
    QSizeF size;

    QPointF ToScreen(const QPointF &place) const;
    QPointF ToChart(const QPointF &screen) const;
    // The route (or a stretch of ocean round a lone waypoint) with a margin for the labels.
    static SketchMapping Fit(const std::vector<QPointF> &places, const QSizeF &size);
};

// The route on a Mercator chart beside the grid: graticule, numbered waypoints, each leg with
// its course and distance, the selected waypoint marked. Wheel and +/- zoom, dragging pans,
// a click on a waypoint announces its row.
class RouteSketch : public QWidget
{
    Q_OBJECT

public:
    explicit RouteSketch(const TRoutePlan &route, QWidget *parent = nullptr);

    // The route has changed: shown again, fitted anew when its waypoints moved.
    void Refresh();
    void FitRoute();
    void ZoomBy(double factor, const QPointF &anchor);
    void ZoomBy(double factor) { ZoomBy(factor, QRectF(rect()).center()); }

    const SketchMapping &Mapping() const { return m_mapping; }
    // Screen place of a waypoint, -1 when none is within reach of the point.
    QPointF WaypointAt(int row) const;
    int WaypointNear(const QPointF &point) const;

    // The whole route fitted to a picture of the given size, for reports.
    static QImage Picture(const TRoutePlan &route, const QSize &size);
    static const QColor WaypointColour;
    static const QColor SelectedColour;

    QSize sizeHint() const override { return {360, 220}; }
    QSize minimumSizeHint() const override { return {120, 90}; }

Q_SIGNALS:
    void waypointClicked(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    const TRoutePlan &m_route;
    std::vector<QPointF> m_places;
    SketchMapping m_mapping;
    bool m_fitted = false;
    bool m_dragging = false;
    QPointF m_dragFrom;
};

// The route's report data with the sketch as the picture variable "RouteSketch", for a
// picture object whose DataField names it.
class RouteReportData : public ReportDataProvider
{
public:
    static const QString SketchVariable;
    static constexpr QSize SketchSize{1200, 800};

    explicit RouteReportData(const TRoutePlan &route) : m_route(route) {}
    std::optional<QVariant> ReportValue(const QString &name) const override;
    std::vector<ReportDataSet> ReportDataSets() const override;
    QString ReportSubject() const override;

private:
    const TRoutePlan &m_route;
};
