// CalculateAll of an automatic survey over a large hydrostatic table, and the survey
// document's save and open with a large ballast table.
#include "../BenchShip.h"
#include "SurveyAuto.h"
#include "SurveyManual.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_CalculateAllAuto(benchmark::State &state)
{
    QTemporaryDir dir;
    const int rows = static_cast<int>(state.range(0));
    const QString ship = dir.filePath(QStringLiteral("Bench Ship.xml"));
    // The ship file is written once per size, outside the timing, and the survey is pointed at it
    // with drafts near the deep end of the table.
    WriteBenchShip(ship, QStringLiteral("Bench Ship"), rows);
    MetricAutoSurvey s;
    PrepareDeepDraftSurvey(s, ship);
    for (auto _ : state) {
        // The same survey is recalculated from the same inputs in every iteration.
        s.CalculateAll();
        benchmark::DoNotOptimize(s.txtTotalCargo);
    }
    state.SetComplexityN(rows);
}
// Multiplier 10 over 100..10000 gives 100, 1000 and 10000 rows. Complexity() without an argument
// lets the library pick the curve that fits best.
BENCHMARK(BM_CalculateAllAuto)->RangeMultiplier(10)->Range(100, 10000)->Complexity();

void BM_SaveOpenVoyage(benchmark::State &state)
{
    QTemporaryDir dir;
    const int rows = static_cast<int>(state.range(0));
    MetricManualSurvey s;
    for (int i = 0; i < rows; ++i) {
        BallastRow r;
        // Names count down from `rows` to 1 while capacities and volumes rise, so the rows are not
        // in name order.
        r.Tank = QStringLiteral("Tank %1").arg(rows - i);
        r.Capacity = 100 + i;
        r.InitVolume = 50.0 + i;
        s.BallastAppend(r);
    }
    const QString path = dir.filePath(QStringLiteral("bench.kmf"));
    for (auto _ : state) {
        // Each iteration saves the whole survey and reopens it into a new object, so both
        // directions are timed.
        s.SaveVoyage(path);
        MetricManualSurvey r;
        r.OpenVoyage(path);
        benchmark::DoNotOptimize(r.txtBallastWater1);
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_SaveOpenVoyage)->RangeMultiplier(10)->Range(100, 10000)->Complexity();

} // namespace

BENCHMARK_MAIN();
