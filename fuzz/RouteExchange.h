/*
 * Imports a route file into a fresh TRoutePlan on each read, runs it through ReadWriteRead, then
 * recalculates the first route. The function returns 0 in every case.
 */
#pragma once

#include "FuzzSupport.h"

#include <RoutePlan.h>

#include <memory>

// GPX and RT3: imported as Wayloft imports them, exported, imported again; then recalculated.
template <typename Import, typename Export>
int FuzzRouteExchange(const char *what, const QString &fileName, const uint8_t *data, size_t size, Import import,
                      Export exportRoute)
{
    const auto route = ReadWriteRead(
        what, fileName, data, size,
        [import](const QString &path) {
            auto r = std::make_unique<TRoutePlan>();
            import(*r, path);
            return r;
        },
        exportRoute);
    if (!route)
        return 0;
    try {
        // Only AppError counts as an expected refusal here; any other exception still propagates.
        route->CalculateAll();
    } catch (const AppError &) {
    }
    return 0;
}
