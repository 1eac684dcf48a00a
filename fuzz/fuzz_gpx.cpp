// A GPX file imported as Wayloft imports it and recalculated: exported, imported again.
#include "FuzzSupport.h"

#include <AppError.h>
#include <RouteFiles.h>
#include <RoutePlan.h>

#include <QRegularExpression>

namespace {

// Every export draws new GUIDs; they are not part of what was read.
QByteArray WithoutGuids(QByteArray gpx)
{
    static const QRegularExpression guid(QStringLiteral("<opencpn:guid>[^<]*</opencpn:guid>"));
    return QString::fromUtf8(gpx).replace(guid, QStringLiteral("<opencpn:guid/>")).toUtf8();
}

QByteArray Exported(const TRoutePlan &route)
{
    return WithoutGuids(GpxXml(route, QDate(2024, 1, 1)));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartFuzzApplication(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TRoutePlan first;
    try {
        ImportGpx(first, WriteFuzzFile(QStringLiteral("route.gpx"), data, size));
    } catch (const AppError &) {
        return 0;
    }
    try {
        first.CalculateAll();
    } catch (const AppError &) {
    }

    const QByteArray written = GpxXml(first, QDate(2024, 1, 1));
    CheckXmlCharacters("GPX", written);
    TRoutePlan second;
    try {
        ImportGpx(second, WriteFuzzFile(QStringLiteral("written.gpx"), written));
    } catch (const AppError &e) {
        FuzzFail(QStringLiteral("GPX: the file written from what was read is refused: ") + e.message());
    }
    CheckSameWritten("GPX", WithoutGuids(written), Exported(second));
    return 0;
}
