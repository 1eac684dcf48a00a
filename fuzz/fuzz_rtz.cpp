// An RTZ route: imported as Wayloft imports it, exported in both versions, each export
// imported again; then recalculated.
#include "FuzzSupport.h"

#include <RoutePlan.h>
#include <RouteRtz.h>

#include <memory>

namespace {

std::unique_ptr<TRoutePlan> Import(const QString &path)
{
    auto route = std::make_unique<TRoutePlan>();
    ImportRtzFile(*route, path);
    return route;
}

// The writer puts the 180th meridian as -180 and a stored east longitude past it as the west
// one it stands for: the same meridian either way.
double Meridian(double lon)
{
    return lon >= 180 && lon <= 360 ? lon - 360 : lon;
}

void CheckSameRoute(const char *what, const TRoutePlan &first, const TRoutePlan &second)
{
    const std::vector<RouteWaypoint> a = first.Waypoints().ToVector();
    const std::vector<RouteWaypoint> b = second.Waypoints().ToVector();
    if (a.size() != b.size())
        FuzzFail(QStringLiteral("%1: %2 waypoints read back as %3").arg(QLatin1String(what)).arg(a.size()).arg(b.size()));
    for (size_t i = 0; i < a.size(); ++i) {
        const bool same = a[i].WpName == b[i].WpName && a[i].Latitude == b[i].Latitude
            && Meridian(a[i].Longitude) == Meridian(b[i].Longitude) && a[i].Description == b[i].Description;
        if (!same)
            FuzzFail(QStringLiteral("%1: waypoint %2 (%3 %4 %5 \"%6\") reads back as (%7 %8 %9 \"%10\")")
                         .arg(QLatin1String(what)).arg(i + 1)
                         .arg(a[i].WpName).arg(a[i].Latitude, 0, 'g', 17).arg(a[i].Longitude, 0, 'g', 17).arg(a[i].Description)
                         .arg(b[i].WpName).arg(b[i].Latitude, 0, 'g', 17).arg(b[i].Longitude, 0, 'g', 17).arg(b[i].Description));
    }
    const RouteHeader &h = first.Header();
    const RouteHeader &k = second.Header();
    if (h.RouteName != k.RouteName || h.RouteNo != k.RouteNo || h.Departure != k.Departure
        || h.Destination != k.Destination || h.Description != k.Description)
        FuzzFail(QStringLiteral("%1: the route's header reads back differently").arg(QLatin1String(what)));
}

void WriteReadWrite(const char *what, const TRoutePlan &route, RtzVersion version, const QString &fileName)
{
    const QByteArray written = RtzXml(route, version);
    CheckXmlCharacters(what, written);
    std::unique_ptr<TRoutePlan> again;
    try {
        again = Import(WriteFuzzFile(fileName, written));
    } catch (const AppError &e) {
        FuzzFail(QStringLiteral("%1: the file written from what was read is refused: %2").arg(QLatin1String(what), e.message()));
    }
    CheckSameRoute(what, route, *again);
    CheckSameWritten(what, written, RtzXml(*again, version));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    StartFuzzApplication(false);
    std::unique_ptr<TRoutePlan> route;
    try {
        route = Import(WriteFuzzFile(QStringLiteral("route.rtz"), data, size));
    } catch (const AppError &) {
        return 0;
    }
    // RTZ asks for two waypoints: fewer is refused on writing, as the program refuses it.
    if (route->Count() < 2)
        return 0;
    WriteReadWrite("RTZ 1.1", *route, RtzVersion::V11, QStringLiteral("written-11.rtz"));
    WriteReadWrite("RTZ 1.0", *route, RtzVersion::V10, QStringLiteral("written-10.rtz"));
    try {
        route->CalculateAll();
    } catch (const AppError &) {
    }
    return 0;
}
