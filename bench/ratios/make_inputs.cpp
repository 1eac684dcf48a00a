// Writes the large inputs the ratio runs read, from a fixed seed, so that every run and every
// machine measures the same files. Route plans, libraries, ship files and surveys are written
// by the suite's own writers; the GPX routes are written as a chart plotter writes them.
//   bench_inputs DIR

#include "../BenchShip.h"
#include "AppError.h"
#include "RouteFiles.h"
#include "RoutePlan.h"
#include "WaypointLibrary.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Every Walk starts from this seed, and the GPX GUIDs use this seed plus one, so changing it
// changes every generated file.
constexpr unsigned Seed = 20261216;

// A track along the sea: short legs whose heading drifts, turning back off the polar waters.
struct Walk
{
    // The track depends only on what is drawn from `rng`. Route plans and libraries draw one
    // remark per point before each Step, so their tracks match each other. The GPX walk draws only
    // in Step, so its track parts from theirs after the first point.
    std::mt19937 rng{Seed};
    double lat = 48.5, lon = -5.2, heading = 200;

    // Each step turns by a normal amount with deviation 12 and advances 0.02 to 0.4 degrees of
    // arc. The longitude change is divided by cos(latitude) so that an east-west leg spans the
    // same arc at any latitude.
    void Step()
    {
        std::normal_distribution<double> turn(0, 12);
        std::uniform_real_distribution<double> leg(0.02, 0.4);
        // Adding 360 before fmod keeps the heading non-negative: a heading of 5 turned by -12
        // gives fmod(353, 360) = 353.
        heading = std::fmod(heading + turn(rng) + 360, 360);
        const double d = leg(rng);
        lat += d * std::cos(heading * M_PI / 180);
        // Past 70 degrees the point is mirrored back: latitude 71 becomes 140 - 71 = 69, and -72
        // becomes -68. The heading is mirrored too, to 180 - h: a heading of 10 becomes 530 mod
        // 360 = 170, now heading away from the pole.
        if (std::abs(lat) > 70) {
            lat = std::copysign(140, lat) - lat;
            heading = std::fmod(540 - heading, 360);
        }
        lon += d * std::sin(heading * M_PI / 180) / std::cos(lat * M_PI / 180);
        // remainder wraps the longitude into -180..180, so 181 becomes -179.
        lon = std::remainder(lon, 360);
    }
};

// Three of the ten entries are empty, so about three waypoints in ten get no remark.
const char *const Remarks[] = {"", "", "", "Alter course", "Pilot station", "Reduce speed", "VTS reporting line",
                               "Anchorage", "TSS entry", "TSS exit"};

// Builds 36 lowercase hex characters with dashes at positions 8, 13, 18 and 23 (the 8-4-4-4-12
// grouping). Drawing from the caller's generator keeps the sequence reproducible.
QString Guid(std::mt19937 &rng)
{
    std::uniform_int_distribution<unsigned> hex(0, 15);
    char text[37];
    for (int i = 0; i < 36; ++i)
        text[i] = (i == 8 || i == 13 || i == 18 || i == 23) ? '-' : "0123456789abcdef"[hex(rng)];
    text[36] = 0;
    return QString::fromLatin1(text);
}

void WriteGpx(const QString &path, int points)
{
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path.toStdString());
    // A separate generator serves the GUIDs, so drawing them does not disturb the walk's sequence.
    std::mt19937 rng(Seed + 1);
    std::fprintf(f, "<?xml version=\"1.0\"?>\n"
                    "<gpx version=\"1.1\" creator=\"Plotter 4.2\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                    "xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:gpxx=\"http://www.garmin.com/xmlschemas/GpxExtensions/v3\" "
                    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\" "
                    "xmlns:opencpn=\"http://www.opencpn.org\">\n"
                    "  <rte>\n    <name>Brest - Recife</name>\n    <extensions>\n"
                    "      <opencpn:guid>%s</opencpn:guid>\n      <opencpn:viz>1</opencpn:viz>\n"
                    "      <opencpn:start>Brest</opencpn:start>\n      <opencpn:end>Recife</opencpn:end>\n"
                    "      <opencpn:planned_speed>12.00</opencpn:planned_speed>\n    </extensions>\n",
                 qPrintable(Guid(rng)));
    Walk walk;
    for (int i = 0; i < points; ++i) {
        // Point i is stamped 7*i seconds in, and the day wraps after 28. For i = 100000, s =
        // 700000, which gives day 9, 02:26:40.
        const int s = i * 7;
        std::fprintf(f,
                     "    <rtept lat=\"%.9f\" lon=\"%.9f\">\n      <time>2026-03-%02dT%02d:%02d:%02dZ</time>\n"
                     "      <name>%06d</name>\n      <sym>diamond</sym>\n      <type>WPT</type>\n      <extensions>\n"
                     "        <opencpn:guid>%s</opencpn:guid>\n        <opencpn:auto_name>1</opencpn:auto_name>\n"
                     "        <opencpn:arrival_radius>0.050</opencpn:arrival_radius>\n      </extensions>\n    </rtept>\n",
                     walk.lat, walk.lon, 1 + s / 86400 % 28, s / 3600 % 24, s / 60 % 60, s % 60, i + 1,
                     qPrintable(Guid(rng)));
        walk.Step();
    }
    std::fprintf(f, "  </rte>\n</gpx>\n");
    // fclose is checked too, because a write error in buffered output may only show when the file
    // is closed.
    if (std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

void WriteRoutePlan(const QString &path, int legs)
{
    std::vector<RouteWaypoint> rows;
    rows.reserve(static_cast<size_t>(legs));
    Walk walk;
    for (int i = 0; i < legs; ++i) {
        RouteWaypoint wp;
        // Ids and order numbers both run from 1 to `legs`, and names are zero-padded to six
        // digits, as in "WP 000001".
        wp.RouteWpId = wp.OrdNumber = i + 1;
        wp.WpName = QStringLiteral("WP %1").arg(i + 1, 6, 10, QLatin1Char('0'));
        wp.Latitude = walk.lat;
        wp.Longitude = walk.lon;
        wp.Description = QString::fromLatin1(Remarks[walk.rng() % std::size(Remarks)]);
        rows.push_back(std::move(wp));
        walk.Step();
    }
    RouteHeader h = RouteHeader::NewRoutePlan();
    h.RouteNo = QStringLiteral("R-0421");
    h.RouteName = QStringLiteral("Brest - Recife");
    h.Departure = QStringLiteral("Brest");
    h.Destination = QStringLiteral("Recife");
    h.Description = QStringLiteral("Ocean passage, great circle in legs");
    TRoutePlan route;
    route.Assign(h, std::move(rows));
    // The plan is calculated before SaveRoutePlanFile, so the file is written from a calculated
    // route.
    route.CalculateAll();
    SaveRoutePlanFile(route, path);
}

void WriteLibrary(const QString &path, int waypoints)
{
    std::vector<LibraryWaypoint> rows;
    rows.reserve(static_cast<size_t>(waypoints));
    Walk walk;
    for (int i = 0; i < waypoints; ++i) {
        rows.push_back({i + 1, QStringLiteral("Buoy %1").arg(i + 1), walk.lat, walk.lon,
                        QString::fromLatin1(Remarks[walk.rng() % std::size(Remarks)])});
        walk.Step();
    }
    TWaypointLibrary library;
    library.Assign(std::move(rows));
    library.SaveLibrary(path);
}

// The ship must be written before the survey is prepared, because PrepareDeepDraftSurvey points
// the survey at that file. Both files share the base name and folder.
void WriteShipAndSurvey(const QString &folder, const QString &name, int rows)
{
    const QString ship = folder + QLatin1Char('/') + name + QStringLiteral(".xml");
    WriteBenchShip(ship, name, rows);
    MetricAutoSurvey s;
    PrepareDeepDraftSurvey(s, ship);
    s.CalculateAll();
    s.SaveVoyage(folder + QLatin1Char('/') + name + QStringLiteral(".kmf"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_inputs DIR\n");
        return 1;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const auto at = [&](const char *name) { return dir + QLatin1Char('/') + QLatin1String(name); };
    // AppError is caught on its own because it carries message() rather than what(). Any failure
    // ends the run with exit code 1 and leaves the files already written in place.
    try {
        WriteGpx(at("route-10k.gpx"), 10000);
        WriteGpx(at("route-100k.gpx"), 100000);
        WriteLibrary(at("library-10k.xml"), 10000);
        WriteLibrary(at("library-100k.xml"), 100000);
        WriteRoutePlan(at("route-10k.wlf"), 10000);
        WriteRoutePlan(at("route-100k.wlf"), 100000);
        WriteRoutePlan(at("route-300k.wlf"), 300000);
        WriteShipAndSurvey(dir, QStringLiteral("ship-10k"), 10000);
        WriteShipAndSurvey(dir, QStringLiteral("ship-100k"), 100000);
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
