// Reading and writing ship files with large hydrostatic tables. Reading must grow
// linearly with the number of rows, in file order or not.
#include "DataModule.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds the ship in memory: one particulars record, one options record, `rows` hydrostatic rows
// and 20 ballast tanks of 100 to 2000 capacity. Drafts rise by 0.001 from 0.5, so 10,000 rows end
// at a draft of 10.499.
TDM LargeShip(int rows)
{
    TDM dm;
    dm.tblParticulars.emplace_back();
    dm.tblOptions.emplace_back();
    std::vector<THydrostaticRecord> all;
    all.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        const double draft = 0.5 + i * 0.001;
        all.push_back({0, draft, 1000 + draft * 1500, 30 + draft, 190 + draft, 70 - draft / 10, -2, 4, 0.1});
    }
    dm.tblHydrostatic.AppendRows(std::move(all));
    for (int i = 1; i <= 20; ++i) {
        TBallastRecord tank;
        tank.Tank = QStringLiteral("Tank No.%1").arg(i);
        tank.Capacity = 100 * i;
        dm.tblballast.push_back(tank);
    }
    return dm;
}

// The file's bytes; descending puts the rows from the deepest draft up, as a hand-made
// file might hold them.
QByteArray ShipBytes(int rows, bool descending)
{
    TDM dm = LargeShip(rows);
    QByteArray bytes = dm.SaveAllTablesToBytes();
    if (!descending)
        return bytes;
    // The span to reverse runs from the first `\t<Hydrostatic>` element to the first `\t<Ballast>`
    // element. This relies on the writer putting every hydrostatic element together just before
    // the ballast ones, each closed by a tab-indented closing tag and CRLF.
    const int first = bytes.indexOf("\t<Hydrostatic>");
    const int end = bytes.indexOf("\t<Ballast>");
    const QByteArray closing = "\t</Hydrostatic>\r\n";
    QList<QByteArray> elements;
    // Each pass cuts one element up to and including its closing tag and prepends it, so the list
    // ends in reverse file order: rows A, B, C become C, B, A.
    for (int at = first; at < end;) {
        const int stop = bytes.indexOf(closing, at) + closing.size();
        elements.prepend(bytes.mid(at, stop - at));
        at = stop;
    }
    QByteArray block;
    for (const QByteArray &e : elements)
        block += e;
    // The reversed block holds the same bytes as the span it replaces, so the file keeps its size
    // and only the row order differs.
    return bytes.replace(first, end - first, block);
}

void ReadShip(benchmark::State &state, bool descending)
{
    // The bytes are built once, outside the timed loop, so only parsing from memory is measured. A
    // fresh TDM in each iteration keeps rows from piling up across iterations.
    const QByteArray bytes = ShipBytes(int(state.range(0)), descending);
    for (auto _ : state) {
        TDM dm;
        dm.FillAllTablesFromBytes(bytes, QStringLiteral("bench.xml"));
        benchmark::DoNotOptimize(dm.tblHydrostatic.Count());
    }
    // Together with Complexity(oN) at registration, this lets the library fit time against row
    // count and show whether reading grows linearly.
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_ReadShip(benchmark::State &state) { ReadShip(state, false); }
void BM_ReadShipDescending(benchmark::State &state) { ReadShip(state, true); }

void BM_WriteShip(benchmark::State &state)
{
    // Only serialisation to memory is timed, and the same unchanged ship is written in every
    // iteration.
    TDM dm = LargeShip(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(dm.SaveAllTablesToBytes());
    state.SetComplexityN(state.range(0));
}

// The whole road through the file system, 10,000 rows.
void BM_SaveAndFillFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Large Ship.xml"));
    TDM dm = LargeShip(10000);
    for (auto _ : state) {
        // Each iteration writes the file and reads it into a new TDM, so both the disk write and
        // the disk read fall inside the timing. The folder is removed when the temporary directory
        // goes out of scope.
        dm.SaveAllTables(path);
        TDM back;
        back.FillAllTables(path);
        benchmark::DoNotOptimize(back.tblHydrostatic.Count());
    }
}

} // namespace

// Multiplier 2 over 1250..10000 runs 1250, 2500, 5000 and 10000 rows.
BENCHMARK(BM_ReadShip)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ReadShipDescending)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_WriteShip)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_SaveAndFillFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
