// wayloft-cli: opens a route plan, GPX, RT3 or RTZ file as Wayloft does, recalculates it, and
// prints its legs, writes it in another format or writes its report (or a library's).
// It never writes a waypoint library, creates no folders and writes only the file asked for.

#include "AppError.h"
#include "CompanionReport.h"
#include "RouteFiles.h"
#include "RoutePlan.h"
#include "RouteRtz.h"
#include "Utils.h"
#include "WaypointLibrary.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>

namespace {

enum class Kind { Unknown, RoutePlan, Gpx, Rt3, Rtz };

Kind KindOf(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("wlf"))
        return Kind::RoutePlan;
    if (ext == QLatin1String("gpx"))
        return Kind::Gpx;
    if (ext == QLatin1String("rt3"))
        return Kind::Rt3;
    if (ext == QLatin1String("rtz"))
        return Kind::Rtz;
    return Kind::Unknown;
}

void Print(FILE *to, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
}

// Open for a route plan, Import for GPX, RT3 and RTZ, then the recalculation those commands run.
void ReadRoute(TRoutePlan &route, const QString &fileName)
{
    switch (KindOf(fileName)) {
    case Kind::RoutePlan: OpenRoutePlan(route, fileName); break;
    case Kind::Gpx: ImportGpx(route, fileName); break;
    case Kind::Rt3: ImportRt3(route, fileName); break;
    case Kind::Rtz: ImportRtz(route, fileName); break;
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
    // One row is about 60 characters; appended piece by piece, no row is built apart.
    out.reserve(out.size() + qsizetype(route.Waypoints().size()) * 64);
    const QLatin1Char tab('\t');
    for (const RouteWaypoint &wp : route.Waypoints()) {
        out += QString::number(wp.OrdNumber);
        out += tab;
        out += wp.WpName;
        out += tab;
        out += wp.CalcLatitude();
        out += tab;
        out += wp.CalcLongitude();
        out += tab;
        out += QString::number(wp.CalcCourse, 'f', 1);
        out += tab;
        out += QString::number(wp.CalcDistance, 'f', 2);
        out += QLatin1Char('\n');
    }
    Print(stdout, out);
    return 0;
}

int Convert(QStringList args)
{
    const QString usage = QStringLiteral("Usage: wayloft-cli convert IN OUT [--rtz-version 1.0|1.1]");
    RtzVersion rtzVersion = RtzVersion::V11;
    if (args.size() == 4 && args[2] == QLatin1String("--rtz-version")) {
        if (args[3] == QLatin1String("1.0"))
            rtzVersion = RtzVersion::V10;
        else if (args[3] != QLatin1String("1.1"))
            throw AppError(usage);
        args = args.mid(0, 2);
    }
    if (args.size() != 2)
        throw AppError(usage);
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
    case Kind::Rtz: ExportRtz(route, out, rtzVersion); break;
    case Kind::Unknown: throw AppError(QStringLiteral("Unable to export to the file: ") + out);
    }
    return 0;
}

const char *const UsageText =
    "Usage: wayloft-cli legs FILE\n"
    "       wayloft-cli convert IN OUT [--rtz-version 1.0|1.1]\n"
    "       wayloft-cli report ROUTE --output OUT [--format pdf|txt|html|odt|rtf|ods|xlsx] [--template FILE.fr3]\n"
    "       wayloft-cli report --library FILE.xml --output OUT [--format pdf|txt|html|odt|rtf|ods|xlsx] [--template FILE.fr3]\n"
    "\n"
    "FILE, IN and ROUTE are route plans (.wlf), GPX (.gpx), RT3 (.rt3) or RTZ (.rtz) files.\n"
    "convert writes RTZ as version 1.1 unless --rtz-version 1.0 is given.\n"
    "report writes the route's report (RepRoute.fr3) or, with --library, the waypoint\n"
    "library's report (RepLibrary.fr3) to OUT. Without --format the format follows OUT's\n"
    "extension (.pdf, .txt, .html or .htm, .odt, .rtf, .ods, .xlsx). Without --template\n"
    "the template is taken from Wayloft's Templates folder\n"
    "(<documents>/Orvanto/Wayloft/Templates/), or built in while that folder does not exist.\n";

// report ROUTE | report --library FILE.xml
int Report(const QStringList &args)
{
    const QString library = QStringLiteral("--library");
    const CompanionReportRequest request =
        ParseCompanionReport(args, {QString::fromLatin1(UsageText).trimmed(), {library}, library});
    if (request.Option(library).isEmpty()) {
        TRoutePlan plan;
        WriteCompanionReport([&] { ReadRoute(plan, request.document); }, plan, request, SuiteProgram::Wayloft,
                             QStringLiteral("RepRoute.fr3"));
    } else {
        TWaypointLibrary waypoints;
        WriteCompanionReport([&] { waypoints.OpenLibrary(request.Option(library)); }, waypoints, request,
                             SuiteProgram::Wayloft, QStringLiteral("RepLibrary.fr3"));
    }
    return 0;
}

} // namespace

namespace {

int Run(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> app = CompanionApplication(argc, argv);
    UseInvariantNumberFormat();

    // Subcommands by name.
    const std::map<QString, std::function<int(const QStringList &)>> commands = {
        {QStringLiteral("legs"), Legs},
        {QStringLiteral("convert"), Convert},
        {QStringLiteral("report"), Report},
    };

    QStringList args = app->arguments().mid(1);
    if (args.size() == 1 && (args.front() == QLatin1String("--help") || args.front() == QLatin1String("-h"))) {
        Print(stdout, QString::fromLatin1(UsageText));
        return 0;
    }
    const auto command = args.isEmpty() ? commands.end() : commands.find(args.front());
    if (command == commands.end()) {
        Print(stderr, QString::fromLatin1(UsageText));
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

} // namespace

int main(int argc, char *argv[])
{
    return CompanionExit(Run(argc, argv));
}
