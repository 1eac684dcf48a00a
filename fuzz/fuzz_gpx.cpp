#include "RouteExchange.h"

#include <RouteFiles.h>

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Every export draws new GUIDs and dates its points; neither is part of what was read.
    const auto exportRoute = [](const TRoutePlan &route) {
        static const QRegularExpression guid(QStringLiteral("<opencpn:guid>[^<]*</opencpn:guid>"));
        return QString::fromUtf8(GpxXml(route, QDate(2024, 1, 1))).replace(guid, QStringLiteral("<opencpn:guid/>")).toUtf8();
    };
    return FuzzRouteExchange("GPX", QStringLiteral("route.gpx"), data, size,
                             [](TRoutePlan &r, const QString &path) { ImportGpx(r, path); }, exportRoute);
}
