// Large libraries and routes: reading, writing, placing and recalculating must stay linear
// or n log n.

#include "RouteFiles.h"
#include "RoutePlan.h"
#include "WaypointLibrary.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// Every benchmark here runs at 100,000 rows.
constexpr int Large = 100000;

// The static folder is created on first use, shared by all benchmarks and removed only when the
// program exits.
const QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Ids are drawn from 1 to 1,000,000,000 and may repeat. Positions are uniform over latitude
// -80..80 and longitude -180..180. The same seed always gives the same list.
std::vector<LibraryWaypoint> RandomWaypoints(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<qint64> id(1, 1000000000);
    std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180);
    std::vector<LibraryWaypoint> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rows.push_back({id(rng), QStringLiteral("WP %1").arg(i), lat(rng), lon(rng), QStringLiteral("Description")});
    return rows;
}

TWaypointLibrary MakeLibrary(int n)
{
    TWaypointLibrary lib;
    // Seed 7 here and seed 11 for the extra waypoints, so the inserted waypoints differ from the
    // library's own.
    lib.Assign(RandomWaypoints(n, 7));
    return lib;
}

TRoutePlan MakeRoute(int n)
{
    std::vector<RouteWaypoint> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        RouteWaypoint wp;
        wp.RouteWpId = wp.OrdNumber = i + 1;
        wp.WpName = QString::number(i);
        // Latitude rises evenly from -60 toward 60, and longitude advances 0.0071 per row,
        // wrapping at 360. For n = 100000 and i = 50000 this gives latitude 0 and longitude -180 +
        // 355 = 175.
        wp.Latitude = -60 + 120.0 * i / n;
        wp.Longitude = -180 + std::fmod(0.0071 * i, 360.0);
        rows.push_back(std::move(wp));
    }
    TRoutePlan route;
    route.Assign(RouteHeader::NewRoutePlan(), std::move(rows));
    return route;
}

// The new-waypoint dialog's inserts into a large library: placement by binary search.
void BM_LibraryInsert(benchmark::State &state)
{
    TWaypointLibrary lib = MakeLibrary(static_cast<int>(state.range(0)));
    const std::vector<LibraryWaypoint> extra = RandomWaypoints(100, 11);
    // The library is not reset between iterations, so it grows by 100 waypoints each time and
    // later inserts search a slightly larger library.
    for (auto _ : state) {
        for (const LibraryWaypoint &wp : extra)
            lib.Insert(wp);
        benchmark::DoNotOptimize(lib.Count());
    }
}
BENCHMARK(BM_LibraryInsert)->Arg(Large)->Unit(benchmark::kMillisecond);

void BM_LibraryWrite(benchmark::State &state)
{
    const TWaypointLibrary lib = MakeLibrary(static_cast<int>(state.range(0)));
    const QString file = Folder().filePath(QStringLiteral("library.xml"));
    // The same file is overwritten in each iteration.
    for (auto _ : state)
        lib.SaveLibrary(file);
}
BENCHMARK(BM_LibraryWrite)->Arg(Large)->Unit(benchmark::kMillisecond);

void BM_LibraryRead(benchmark::State &state)
{
    const QString file = Folder().filePath(QStringLiteral("library-read.xml"));
    // The file is written once, before the loop, and each iteration opens it into a fresh library.
    MakeLibrary(static_cast<int>(state.range(0))).SaveLibrary(file);
    for (auto _ : state) {
        TWaypointLibrary lib;
        lib.OpenLibrary(file);
        benchmark::DoNotOptimize(lib.Count());
    }
}
BENCHMARK(BM_LibraryRead)->Arg(Large)->Unit(benchmark::kMillisecond);

void BM_RouteRecalculate(benchmark::State &state)
{
    TRoutePlan route = MakeRoute(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Recalculates the same route, unchanged, in every iteration.
        route.CalculateAll();
        benchmark::DoNotOptimize(route.Header().Distance);
    }
}
BENCHMARK(BM_RouteRecalculate)->Arg(Large)->Unit(benchmark::kMillisecond);

void BM_GpxImportRecalculateExport(benchmark::State &state)
{
    const QString in = Folder().filePath(QStringLiteral("route-in.gpx"));
    const QString out = Folder().filePath(QStringLiteral("route-out.gpx"));
    TRoutePlan source = MakeRoute(static_cast<int>(state.range(0)));
    // The input GPX is written once. Output goes to a different file, so the input stays the same
    // for every iteration.
    ExportGpx(source, in);
    for (auto _ : state) {
        TRoutePlan route;
        ImportGpx(route, in);
        route.CalculateAll();
        ExportGpx(route, out);
    }
}
BENCHMARK(BM_GpxImportRecalculateExport)->Arg(Large)->Unit(benchmark::kMillisecond);

void BM_Rt3ExportImport(benchmark::State &state)
{
    const QString file = Folder().filePath(QStringLiteral("route.rt3"));
    TRoutePlan source = MakeRoute(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Export and import both fall inside the timing, and the route is read back into a new
        // plan.
        ExportRt3(source, file);
        TRoutePlan route;
        ImportRt3(route, file);
        benchmark::DoNotOptimize(route.Count());
    }
}
BENCHMARK(BM_Rt3ExportImport)->Arg(Large)->Unit(benchmark::kMillisecond);

void BM_RoutePlanSaveOpen(benchmark::State &state)
{
    const QString file = Folder().filePath(QStringLiteral("route.wlf"));
    TRoutePlan source = MakeRoute(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Save and open both fall inside the timing, and the route is opened into a new plan each
        // time.
        SaveRoutePlanFile(source, file);
        TRoutePlan route;
        OpenRoutePlan(route, file);
        benchmark::DoNotOptimize(route.Count());
    }
}
BENCHMARK(BM_RoutePlanSaveOpen)->Arg(Large)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
