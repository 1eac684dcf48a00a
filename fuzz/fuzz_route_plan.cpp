// A route plan file (.wlf) opened as Wayloft opens it and recalculated: written, read again.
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
        OpenRoutePlan(first, WriteFuzzFile(QStringLiteral("route.wlf"), data, size));
    } catch (const AppError &) {
        return 0;
    }
    try {
        first.CalculateAll();
    } catch (const AppError &) {
        // A position out of range is reported and the route stays as far as it got.
    }
    first.ReportDataSets();

    const QByteArray written = RoutePlanXml(first);
    CheckXmlCharacters("route plan", written);
    TRoutePlan second;
    try {
        OpenRoutePlan(second, WriteFuzzFile(QStringLiteral("written.wlf"), written));
    } catch (const AppError &e) {
        FuzzFail(QStringLiteral("route plan: the file written from what was read is refused: ") + e.message());
    }
    CheckSameWritten("route plan", written, RoutePlanXml(second));
    return 0;
}
