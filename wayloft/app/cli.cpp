// wayloft-cli: opens a route plan, GPX or RT3 file as Wayloft does, recalculates it, and
// prints its legs or writes it in another format. It never writes a waypoint library.

#include "AppError.h"
#include "RouteFiles.h"
#include "RoutePlan.h"
#include "Utils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>

namespace {

enum class Kind { Unknown, RoutePlan, Gpx, Rt3 };

Kind KindOf(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("wlf"))
        return Kind::RoutePlan;
    if (ext == QLatin1String("gpx"))
        return Kind::Gpx;
    if (ext == QLatin1String("rt3"))
        return Kind::Rt3;
    return Kind::Unknown;
}

void Print(FILE *to, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
}

// Open for a route plan, Import for GPX and RT3, then the recalculation those commands run.
void ReadRoute(TRoutePlan &route, const QString &fileName)
{
    switch (KindOf(fileName)) {
    case Kind::RoutePlan: OpenRoutePlan(route, fileName); break;
    case Kind::Gpx: ImportGpx(route, fileName); break;
    case Kind::Rt3: ImportRt3(route, fileName); break;
    case Kind::Unknown: throw AppError(QStringLiteral("Unable to open the file: ") + fileName);
    }
    route.CalculateAll();
}

int Legs(const QStringList &args)
{
    if (args.size() != 1)
        throw AppError(QStringLiteral("Usage: wayloft-cli legs FILE"));
    TRoutePlan route;
    ReadRoute(route, args[0]);
    const RouteHeader &h = route.Header();
    QString out;
    out += QStringLiteral("RouteNo=") + h.RouteNo + QLatin1Char('\n');
    out += QStringLiteral("RouteName=") + h.RouteName + QLatin1Char('\n');
    out += QStringLiteral("Departure=") + h.Departure + QLatin1Char('\n');
    out += QStringLiteral("Destination=") + h.Destination + QLatin1Char('\n');
    out += QStringLiteral("Description=") + h.Description + QLatin1Char('\n');
    out += QStringLiteral("Distance=") + QString::number(h.Distance, 'f', 2) + QLatin1Char('\n');
    out += QStringLiteral("WpCount=") + QString::number(h.WpCount) + QLatin1Char('\n');
    for (const RouteWaypoint &wp : route.Waypoints()) {
        out += QString::number(wp.OrdNumber) + QLatin1Char('\t') + wp.WpName + QLatin1Char('\t') + wp.CalcLatitude()
               + QLatin1Char('\t') + wp.CalcLongitude() + QLatin1Char('\t') + QString::number(wp.CalcCourse, 'f', 1)
               + QLatin1Char('\t') + QString::number(wp.CalcDistance, 'f', 2) + QLatin1Char('\n');
    }
    Print(stdout, out);
    return 0;
}

int Convert(const QStringList &args)
{
    if (args.size() != 2)
        throw AppError(QStringLiteral("Usage: wayloft-cli convert IN OUT"));
    TRoutePlan route;
    ReadRoute(route, args[0]);
    const QString &out = args[1];
    switch (KindOf(out)) {
    case Kind::RoutePlan:
        // SaveVoyage without its library step: the companion leaves the user's library alone.
        try {
            SaveRoutePlanFile(route, out);
        } catch (const AppError &) {
            throw AppError(QStringLiteral("Unable to save the file: ") + out);
        }
        break;
    case Kind::Gpx: ExportGpx(route, out); break;
    case Kind::Rt3: ExportRt3(route, out); break;
    case Kind::Unknown: throw AppError(QStringLiteral("Unable to export to the file: ") + out);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    UseInvariantNumberFormat();

    // Subcommands by name; a later "report" joins here.
    const std::map<QString, std::function<int(const QStringList &)>> commands = {
        {QStringLiteral("legs"), Legs},
        {QStringLiteral("convert"), Convert},
    };

    QStringList args = app.arguments().mid(1);
    const auto command = args.isEmpty() ? commands.end() : commands.find(args.front());
    if (command == commands.end()) {
        Print(stderr, QStringLiteral("Usage: wayloft-cli legs FILE\n       wayloft-cli convert IN OUT\n"));
        return 1;
    }
    args.removeFirst();
    try {
        return command->second(args);
    } catch (const AppError &e) {
        Print(stderr, e.message() + QLatin1Char('\n'));
        return 1;
    } catch (const std::exception &e) {
        Print(stderr, QString::fromLocal8Bit(e.what()) + QLatin1Char('\n'));
        return 1;
    }
}
