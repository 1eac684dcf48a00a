/*
 * Hands FuzzRouteExchange the RT3 importer and the Rt3Xml writer to run on each input, named
 * route.rt3.
 */
#include "RouteExchange.h"

#include <RouteFiles.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzRouteExchange("RT3", QStringLiteral("route.rt3"), data, size,
                             [](TRoutePlan &r, const QString &path) { ImportRt3(r, path); },
                             [](const TRoutePlan &r) { return Rt3Xml(r); });
}
