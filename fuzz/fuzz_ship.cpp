// A ship data file: read, written, read again; the hydrostatic lookups run over what was read.
#include "FuzzSupport.h"

#include <AppError.h>
#include <DataModule.h>
#include <DraftCalc.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartFuzzApplication(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TDM first;
    try {
        first.FillAllTables(WriteFuzzFile(QStringLiteral("ship.xml"), data, size));
    } catch (const AppError &) {
        return 0;
    }
    const QByteArray written = first.SaveAllTablesToBytes();
    CheckXmlCharacters("ship", written);
    TDM second;
    try {
        second.FillAllTablesFromBytes(written, QStringLiteral("written.xml"));
    } catch (const AppError &e) {
        FuzzFail(QStringLiteral("ship: the file written from what was read is refused: ") + e.message());
    }
    CheckSameWritten("ship", written, second.SaveAllTablesToBytes());

    const THydrostaticTable &table = first.tblHydrostatic;
    if (table.IsEmpty())
        return 0;
    const double lbp = first.tblParticulars.empty() ? 0 : first.tblParticulars.front().LBP;
    const TDraftCalc calc(&table, lbp);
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
