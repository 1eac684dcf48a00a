// A ship data file: read, written, read again; the hydrostatic lookups run over what was read.
#include "FuzzSupport.h"

#include <DataModule.h>
#include <DraftCalc.h>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto ship = ReadWriteRead(
        "ship", QStringLiteral("ship.xml"), data, size,
        [](const QString &path) {
            auto dm = std::make_unique<TDM>();
            dm->FillAllTables(path);
            return dm;
        },
        [](TDM &dm) { return dm.SaveAllTablesToBytes(); });
    // Stops when nothing came back or the hydrostatic table has no rows; the drafts below read its
    // first and last rows.
    if (!ship || ship->tblHydrostatic.IsEmpty())
        return 0;

    const THydrostaticTable &table = ship->tblHydrostatic;
    const double lbp = ship->tblParticulars.empty() ? 0 : ship->tblParticulars.front().LBP;
    const TDraftCalc calc(&table, lbp);
    // Drafts one below the first row's, at it, at the middle row's, at the mean of first and last,
    // at the last and one above: first 2 and last 10 give 1, 2, the middle row's, 6, 10, 11.
    const double drafts[] = {table.First().Draft - 1, table.First().Draft, table[table.Count() / 2].Draft,
                             (table.First().Draft + table.Last().Draft) / 2, table.Last().Draft,
                             table.Last().Draft + 1};
    for (const double d : drafts) {
        calc.CalcDisplacement(d);
        calc.CalcTPC(d);
        calc.CalcMCT(d);
        calc.CalcLCF(d);
        calc.CalcFwdCorHullDef(d, d + 0.5, d + 0.2);
        calc.CalcListCor(d, d + 0.1);
    }
    return 0;
}
