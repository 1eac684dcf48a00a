// A route plan file (.wlf) opened as Wayloft opens it: written, read again; then recalculated.
#include "FuzzSupport.h"

#include <RouteFiles.h>
#include <RoutePlan.h>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto route = ReadWriteRead(
        "route plan", QStringLiteral("route.wlf"), data, size,
        [](const QString &path) {
            auto r = std::make_unique<TRoutePlan>();
            OpenRoutePlan(*r, path);
            return r;
        },
        [](const TRoutePlan &r) { return RoutePlanXml(r); });
    if (!route)
        return 0;
    try {
        route->CalculateAll();
    } catch (const AppError &) {
        // A position out of range is reported; the route stays as far as it got.
    }
    ReadReportData(*route);
    return 0;
}
