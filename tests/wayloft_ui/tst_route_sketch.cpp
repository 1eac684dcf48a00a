#include "GuiTestSupport.h"
#include "Prompts.h"
#include "ReportLayout.h"
#include "ReportService.h"
#include "ReportTemplate.h"
#include "TFormPreview.h"
#include "RoutePlan.h"
#include "RouteSketch.h"
#include "UnitMain.h"
#include "UnitRoutePlan.h"
#include "UtilsWayloftCalc.h"
#include "WaypointGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

QString Home()
{
    return QDir::homePath() + QStringLiteral("/Documents/Orvanto/Wayloft/");
}

// Waypoints as latitude and longitude pairs, longitudes as the file stores them (-180..180).
using Positions = QList<QPointF>;

std::vector<RouteWaypoint> Waypoints(const Positions &positions)
{
    std::vector<RouteWaypoint> rows;
    for (const QPointF &p : positions) {
        RouteWaypoint wp;
        wp.RouteWpId = wp.OrdNumber = static_cast<qint64>(rows.size()) + 1;
        wp.WpName = QString::number(wp.OrdNumber);
        wp.Latitude = p.x();
        wp.Longitude = p.y();
        rows.push_back(wp);
    }
    return rows;
}

void Fill(TRoutePlan &route, const Positions &positions)
{
    route.Assign(RouteHeader::NewRoutePlan(), Waypoints(positions));
    route.CalculateAll();
}

double SignedParts(double latitude)
{
    return latitude < 0 ? -MeridionalParts(-latitude) : MeridionalParts(latitude);
}

// Whether some pixel round a point has the colour (antialiased edges blend the others).
bool ColourNear(const QImage &image, const QPointF &at, const QColor &colour, int reach = 1)
{
    for (int dx = -reach; dx <= reach; ++dx)
        for (int dy = -reach; dy <= reach; ++dy) {
            const QPoint p = at.toPoint() + QPoint(dx, dy);
            if (image.rect().contains(p) && image.pixelColor(p).rgb() == colour.rgb())
                return true;
        }
    return false;
}

// New Route in the main window, filled with the positions.
TFormRoutePlan *NewRoute(TFormMain &form, const Positions &positions)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return nullptr;
    form.Click(QStringLiteral("btnNew"));
    TFormRoutePlan *plan = form.RoutePlan();
    if (plan) {
        Fill(plan->Route(), positions);
        plan->ShowRoute();
    }
    return plan;
}

const Positions AcrossTheDateLine{{50, 170}, {51, 179}, {51.5, -175}, {52, -165}};

} // namespace

class TestRouteSketch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each waypoint lies where its Mercator place puts it: one scale on both axes, north up,
    // longitudes continuing across the 180th meridian, all inside the picture.
    void waypointsAtTheirMercatorPlaces_data()
    {
        QTest::addColumn<Positions>("positions");
        QTest::addColumn<QList<double>>("longitudes"); // as the chart continues them
        QTest::newRow("worked route") << Positions{{10, 10}, {20, 20}, {20, 30}} << QList<double>{10, 20, 30};
        QTest::newRow("southern ocean") << Positions{{-35, 18}, {-44, 60}, {-40, 115}} << QList<double>{18, 60, 115};
        QTest::newRow("eastbound across 180") << AcrossTheDateLine << QList<double>{170, 179, 185, 195};
        QTest::newRow("westbound across 180")
            << Positions{{-20, -170}, {-18, -179.5}, {-17, 178}, {-15, 172}} << QList<double>{-170, -179.5, -182, -188};
        QTest::newRow("greenwich and equator") << Positions{{2, -3}, {-1, 1}, {0.5, 4}} << QList<double>{-3, 1, 4};
        QTest::newRow("high latitude") << Positions{{60, -5}, {70, 15}, {78, 15}} << QList<double>{-5, 15, 15};
        QTest::newRow("along a meridian") << Positions{{0, 30}, {10, 30}} << QList<double>{30, 30};
        QTest::newRow("lone waypoint") << Positions{{45, -60}} << QList<double>{-60};
    }
    void waypointsAtTheirMercatorPlaces()
    {
        QFETCH(Positions, positions);
        QFETCH(QList<double>, longitudes);
        TRoutePlan route;
        Fill(route, positions);
        const QSize size(400, 300);
        const QImage picture = RouteSketch::Picture(route, size);
        QCOMPARE(picture.size(), size);
        const std::vector<QPointF> places = MercatorPlaces(route);
        QCOMPARE(places.size(), size_t(positions.size()));
        const SketchMapping mapping = SketchMapping::Fit(places, size);
        QVERIFY(mapping.scale > 0);

        const QPointF first = mapping.ToScreen(places[0]);
        for (qsizetype i = 0; i < positions.size(); ++i) {
            const QPointF expected(longitudes[i] * 60, SignedParts(positions[i].x()));
            const QPointF screen = mapping.ToScreen(places[size_t(i)]);
            const QPointF fromFirst((expected.x() - longitudes[0] * 60) * mapping.scale,
                                    -(expected.y() - SignedParts(positions[0].x())) * mapping.scale);
            QVERIFY2(std::hypot(screen.x() - first.x() - fromFirst.x(), screen.y() - first.y() - fromFirst.y()) < 1e-6,
                     qPrintable(QString::number(i)));
            QVERIFY2(QRectF(QPointF(0, 0), size).contains(screen), qPrintable(QString::number(i)));
            // The marker is drawn there: the first (selected) waypoint in its own colour.
            QVERIFY2(ColourNear(picture, screen, i == 0 ? RouteSketch::SelectedColour : RouteSketch::WaypointColour),
                     qPrintable(QString::number(i)));
        }
        // The picture is used: the route spans most of one side of it.
        if (positions.size() > 1) {
            double left = first.x(), right = first.x(), top = first.y(), bottom = first.y();
            for (const QPointF &p : places) {
                const QPointF s = mapping.ToScreen(p);
                left = std::min(left, s.x());
                right = std::max(right, s.x());
                top = std::min(top, s.y());
                bottom = std::max(bottom, s.y());
            }
            QVERIFY(right - left > size.width() / 2 || bottom - top > size.height() / 2);
        }
    }

    // The leg across the 180th meridian is drawn between its ends, not round the world.
    void dateLineLegDrawnAsOneLine()
    {
        TRoutePlan route;
        Fill(route, AcrossTheDateLine);
        const QSize size(400, 300);
        const QImage picture = RouteSketch::Picture(route, size);
        const std::vector<QPointF> places = MercatorPlaces(route);
        const SketchMapping mapping = SketchMapping::Fit(places, size);
        for (size_t i = 1; i < places.size(); ++i)
            QVERIFY(mapping.ToScreen(places[i]).x() > mapping.ToScreen(places[i - 1]).x());
        // Six degrees of longitude between 179° E and 175° W, not 354.
        QCOMPARE(places[2].x() - places[1].x(), 6 * 60.0);
        const QPointF a = mapping.ToScreen(places[1]), b = mapping.ToScreen(places[2]);
        const QColor track = picture.pixelColor(((a + b) / 2).toPoint());
        QVERIFY2(track.blue() > track.red() + 60, qPrintable(track.name()));
        // Nothing of the route at the far edges, where a line round the world would run.
        const QColor sea = picture.pixelColor(2, (a.y() + b.y()) / 2 > 150 ? 20 : 280);
        QCOMPARE(picture.pixelColor(2, int((a.y() + b.y()) / 2)).rgb(), sea.rgb());
    }

    // Zooming keeps the place under the pointer where it is; dragging moves the chart with
    // the mouse; +/- zoom about the middle; Home fits the route again.
    void zoomAndPan()
    {
        TRoutePlan route;
        Fill(route, AcrossTheDateLine);
        RouteSketch sketch(route);
        sketch.resize(400, 300);
        sketch.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sketch));
        const SketchMapping fitted = sketch.Mapping();

        const QPointF pointer(100, 80);
        const QPointF under = fitted.ToChart(pointer);
        QWheelEvent wheel(pointer, sketch.mapToGlobal(pointer), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&sketch, &wheel);
        QCOMPARE(sketch.Mapping().scale, fitted.scale * 1.25 * 1.25);
        const QPointF still = sketch.Mapping().ToScreen(under);
        QVERIFY(std::hypot(still.x() - pointer.x(), still.y() - pointer.y()) < 1e-6);

        const QPointF wp = sketch.WaypointAt(0);
        const QPointF from(5, 5); // far from any waypoint
        QCOMPARE(sketch.WaypointNear(from), -1);
        QMouseEvent press(QEvent::MouseButtonPress, from, sketch.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&sketch, &press);
        const QPointF to = from + QPointF(30, -20);
        QMouseEvent move(QEvent::MouseMove, to, sketch.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&sketch, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, sketch.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&sketch, &release);
        const QPointF dragged = sketch.WaypointAt(0) - wp;
        QVERIFY(std::hypot(dragged.x() - 30, dragged.y() + 20) < 1e-6);

        const double before = sketch.Mapping().scale;
        sketch.setFocus();
        QTest::keyClick(&sketch, Qt::Key_Minus);
        QCOMPARE(sketch.Mapping().scale, before * 0.8);
        QTest::keyClick(&sketch, Qt::Key_Plus);
        QTest::keyClick(&sketch, Qt::Key_Plus);
        QCOMPARE(sketch.Mapping().scale, before * 0.8 * 1.25 * 1.25);
        QTest::keyClick(&sketch, Qt::Key_Home);
        QCOMPARE(sketch.Mapping().scale, fitted.scale);
        QCOMPARE(sketch.Mapping().centre, fitted.centre);
    }

    // In the route window: a click on a waypoint selects its row, a row chosen in the grid
    // is marked on the sketch; both stay usable at the window's minimum size.
    void clickSelectsTheRow()
    {
        QDir(Home()).removeRecursively();
        ScriptedPrompts prompts;
        TFormMain form(&prompts);
        TFormRoutePlan *plan = NewRoute(form, AcrossTheDateLine);
        QVERIFY(plan);
        form.resize(form.minimumSize());
        SaveScreenshot(form, QStringLiteral("wayloft-route-sketch-minimum"));

        RouteSketch &sketch = *plan->Sketch();
        QVERIFY(sketch.isVisible());
        QVERIFY(sketch.height() >= sketch.minimumSizeHint().height());
        QVERIFY(plan->RouteGrid()->viewport()->height() >= 3 * plan->RouteGrid()->verticalHeader()->defaultSectionSize());
        for (int row : {2, 0, 3, 1}) {
            QTest::mouseClick(&sketch, Qt::LeftButton, {}, sketch.WaypointAt(row).toPoint());
            QCOMPARE(plan->RouteGrid()->currentIndex().row(), row);
            QCOMPARE(plan->Route().Current(), row);
        }
        // Chosen in the grid: that waypoint is drawn as the selected one, the others not.
        const QTableView &grid = *plan->RouteGrid();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(2, 1)).center());
        QCOMPARE(plan->Route().Current(), 2);
        const QImage shown = sketch.grab().toImage();
        QVERIFY(ColourNear(shown, sketch.WaypointAt(2), RouteSketch::SelectedColour));
        QVERIFY(ColourNear(shown, sketch.WaypointAt(1), RouteSketch::WaypointColour));
        QVERIFY(!ColourNear(shown, sketch.WaypointAt(1), RouteSketch::SelectedColour, 2));
        form.Lifecycle().SetDirty(false);
        QCOMPARE(prompts.Pending(), 0);
    }

    // A route template with a picture bound to the sketch shows the route as drawn.
    void reportShowsTheSketch()
    {
        QDir(Home()).removeRecursively();
        ScriptedPrompts prompts;
        TFormMain form(&prompts);
        TFormRoutePlan *plan = NewRoute(form, AcrossTheDateLine);
        QVERIFY(plan);

        const QString path = Home() + QStringLiteral("Templates/RepRoute.fr3");
        ReportTemplate report = ReadReportTemplate(path);
        // Under the route's summary, which the band grows to hold.
        std::vector<ReportBand> &bands = report.pages.front().bands;
        auto summary = std::find_if(bands.begin(), bands.end(),
                                    [](const ReportBand &b) { return b.type == ReportBandType::ReportSummary; });
        QVERIFY(summary != bands.end());
        ReportBand &band = *summary;
        ReportObject picture;
        picture.top = band.height;
        band.height += 420;
        picture.type = ReportObjectType::Picture;
        picture.name = QStringLiteral("Sketch");
        picture.width = 600;
        picture.height = 400;
        picture.dataField = RouteReportData::SketchVariable;
        band.objects.push_back(picture);
        SaveReportTemplate(report, path);
        QCOMPARE(ReadReportTemplate(path), report);

        std::shared_ptr<const QImage> shown;
        plan->Reports().showPreview = [&shown](TFormPreview &preview) {
            for (const PreparedPage &page : preview.Report().pages)
                for (const PreparedObject &o : page.objects)
                    if (o.style->name == QLatin1String("Sketch"))
                        shown = o.picture;
        };
        form.Click(QStringLiteral("btnRoutePrintPreview"));
        QVERIFY(shown);
        QCOMPARE(*shown, RouteSketch::Picture(plan->Route(), RouteReportData::SketchSize));
        form.Lifecycle().SetDirty(false);
        QCOMPARE(prompts.Pending(), 0);
    }
};

QTEST_MAIN(TestRouteSketch)
#include "tst_route_sketch.moc"
