// An RT3 file imported as Wayloft imports it and recalculated: exported, imported again.
#include "FuzzSupport.h"

#include <AppError.h>
#include <RouteFiles.h>
#include <RoutePlan.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartFuzzApplication(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TRoutePlan first;
    try {
        ImportRt3(first, WriteFuzzFile(QStringLiteral("route.rt3"), data, size));
    } catch (const AppError &) {
        return 0;
    }
    try {
        first.CalculateAll();
    } catch (const AppError &) {
    }

    const QByteArray written = Rt3Xml(first);
    CheckXmlCharacters("RT3", written);
    TRoutePlan second;
    try {
        ImportRt3(second, WriteFuzzFile(QStringLiteral("written.rt3"), written));
    } catch (const AppError &e) {
        FuzzFail(QStringLiteral("RT3: the file written from what was read is refused: ") + e.message());
    }
    CheckSameWritten("RT3", written, Rt3Xml(second));
    return 0;
}
