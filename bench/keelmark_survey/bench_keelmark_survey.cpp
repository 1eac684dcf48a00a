// CalculateAll of an automatic survey over a large hydrostatic table, and the survey
// document's save and open with a large ballast table.
#include "SurveyAuto.h"
#include "SurveyManual.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A metric ship whose table has `rows` drafts from 2 m upwards in even steps.
QString WriteShip(const QTemporaryDir &dir, int rows)
{
    TDM dm;
    TParticularsRecord p;
    p.ShipName = QStringLiteral("Bench Ship");
    p.LBP = 180;
    p.LightShip = 8000;
    dm.tblParticulars.push_back(p);
    const double step = 16.0 / rows;
    for (int i = 0; i < rows; ++i) {
        THydrostaticRecord r;
        r.Draft = 2 + i * step;
        r.Displacement = 5000 + 2500 * r.Draft;
        r.TPC = 30 + r.Draft;
        r.MCT = 300 + 10 * r.Draft;
        r.LCF = 95 - 0.2 * r.Draft;
        r.FwdPPDist = -2;
        r.AftPPDist = 4;
        r.MidPPDist = 0.5;
        dm.tblHydrostatic.Insert(r);
    }
    for (int i = 0; i < 20; ++i)
        dm.tblballast.push_back({0, QStringLiteral("Tank %1").arg(i), 300});
    dm.tblOptions.push_back(TOptionsRecord());
    const QString path = dir.filePath(QStringLiteral("Bench Ship.xml"));
    dm.SaveAllTables(path);
    return path;
}

void BM_CalculateAllAuto(benchmark::State &state)
{
    QTemporaryDir dir;
    const int rows = static_cast<int>(state.range(0));
    MetricAutoSurvey s;
    s.PathToDB = WriteShip(dir, rows);
    s.PerpCorrection = pcDeflection;
    s.IsListCorrection = true;
    s.InitNew();
    // Drafts near the deep end of the table, where a row walk from the top is longest.
    for (int survey = 1; survey <= 2; ++survey) {
        SurveySide side = s.Side(survey);
        const double base = survey == 1 ? 15.0 : 16.5;
        side.txtFwdPort = side.txtFwdStbd = base - 0.5;
        side.txtAftPort = side.txtAftStbd = base + 0.5;
        side.txtMidPort = base - 0.05;
        side.txtMidStbd = base + 0.05;
        side.txtDensity = 1.02;
    }
    for (auto _ : state) {
        s.CalculateAll();
        benchmark::DoNotOptimize(s.txtTotalCargo);
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_CalculateAllAuto)->RangeMultiplier(10)->Range(100, 10000)->Complexity();

void BM_SaveOpenVoyage(benchmark::State &state)
{
    QTemporaryDir dir;
    const int rows = static_cast<int>(state.range(0));
    MetricManualSurvey s;
    for (int i = 0; i < rows; ++i) {
        BallastRow r;
        r.Tank = QStringLiteral("Tank %1").arg(rows - i);
        r.Capacity = 100 + i;
        r.InitVolume = 50.0 + i;
        s.BallastAppend(r);
    }
    const QString path = dir.filePath(QStringLiteral("bench.kmf"));
    for (auto _ : state) {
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
