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
#include <QThread>

#include <cstdio>
#include <functional>
#include <future>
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
    out += QStringLiteral("RouteNo=") + EscapeLineValue(h.RouteNo) + QLatin1Char('\n');
    out += QStringLiteral("RouteName=") + EscapeLineValue(h.RouteName) + QLatin1Char('\n');
    out += QStringLiteral("Departure=") + EscapeLineValue(h.Departure) + QLatin1Char('\n');
    out += QStringLiteral("Destination=") + EscapeLineValue(h.Destination) + QLatin1Char('\n');
    out += QStringLiteral("Description=") + EscapeLineValue(h.Description) + QLatin1Char('\n');
    out += QStringLiteral("Distance=") + QString::number(h.Distance, 'f', 2) + QLatin1Char('\n');
    out += QStringLiteral("WpCount=") + QString::number(h.WpCount) + QLatin1Char('\n');
    // One row is about 60 characters; appended piece by piece, no row is built apart.
    out.reserve(out.size() + qsizetype(route.Waypoints().size()) * 64);
    const QLatin1Char tab('\t');
    for (const RouteWaypoint &wp : route.Waypoints()) {
        out += QString::number(wp.OrdNumber);
        out += tab;
        AppendLineValue(out, wp.WpName);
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
    const QString failure = (KindOf(out) == Kind::RoutePlan ? QStringLiteral("Unable to save the file: ")
                                                            : QStringLiteral("Unable to export to the file: "))
                            + out;
    RefuseOutputOverInput(out, {args[0]}, failure);
    // The writers themselves, so that the message says why a write failed.
    const auto write = [&](const std::function<void()> &save) {
        try {
            save();
        } catch (const AppError &e) {
            throw AppError(failure + QLatin1Char('\n') + e.message());
        }
    };
    switch (KindOf(out)) {
    // SaveVoyage without its library step: the companion leaves the user's library alone.
    case Kind::RoutePlan: write([&] { SaveRoutePlanFile(route, out); }); break;
    case Kind::Gpx: write([&] { ExportGpxFile(route, out); }); break;
    case Kind::Rt3: write([&] { ExportRT3File(route, out); }); break;
    case Kind::Rtz: write([&] { ExportRtzFile(route, out, rtzVersion); }); break;
    case Kind::Unknown: throw AppError(failure);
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
    "legs prints the route's header as NAME=VALUE lines, then one line a waypoint:\n"
    "number, name, latitude, longitude, course and distance, separated by tabs.\n"
    "convert writes RTZ as version 1.1 unless --rtz-version 1.0 is given; OUT may not be IN.\n"
    "report writes the route's report (RepRoute.fr3) or, with --library, the waypoint\n"
    "library's report (RepLibrary.fr3) to OUT. Without --format the format follows OUT's\n"
    "extension (.pdf, .txt, .html or .htm, .odt, .rtf, .ods, .xlsx). Without --template\n"
    "the template is taken from Wayloft's Templates folder\n"
    "(<documents>/Orvanto/Wayloft/Templates/), or built in while that folder does not exist.\n"
    "Exit code 2 when the report is written but something in it found no place on its page\n"
    "(wider than the margins allow, or taller than a page holds): the warnings on stderr say\n"
    "what. Other failures print their message on stderr, exit code 1.\n";

const QString LibraryOption = QStringLiteral("--library");

CompanionReportRequest ReportRequest(const QStringList &args)
{
    return ParseCompanionReport(args, {QString::fromLatin1(UsageText).trimmed(), {LibraryOption}, LibraryOption});
}

// The document of a report, read on another thread from the moment the command line is
// known: the application's start takes about as long as reading a long route.
class ReportDocument
{
public:
    // Starts reading when the command line asks for a report; quietly does nothing for a
    // command line the report command will refuse (it says why itself).
    void Start(int argc, char *argv[])
    {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        if (args.value(0) != QLatin1String("report"))
            return;
        try {
            m_request = ReportRequest(args.mid(1));
        } catch (const AppError &) {
            return;
        }
        // The reading thread makes Qt objects (files) before the application exists: Qt is
        // asked here first, so that it knows this thread as the main one.
        QThread::currentThread();
        m_reading = std::async(std::launch::async, [this, request = m_request] { Read(request); });
    }

    // Reads the document `request` names into Plan() or Library(), or waits for the reading
    // already started for it; throws what reading it threw.
    void Take(const CompanionReportRequest &request)
    {
        if (m_reading.valid()) {
            const bool same = request.document == m_request.document
                              && request.Option(LibraryOption) == m_request.Option(LibraryOption);
            if (same) {
                m_reading.get();
                return;
            }
            try {
                m_reading.get(); // another document: done with before this one is read in its place
            } catch (const AppError &) {
            }
            m_plan = TRoutePlan();
            m_library = TWaypointLibrary();
        }
        Read(request);
    }

    const TRoutePlan &Plan() const { return m_plan; }
    const TWaypointLibrary &Library() const { return m_library; }

private:
    void Read(const CompanionReportRequest &request)
    {
        if (request.Option(LibraryOption).isEmpty())
            ReadRoute(m_plan, request.document);
        else
            m_library.OpenLibrary(request.Option(LibraryOption));
    }

    CompanionReportRequest m_request;
    TRoutePlan m_plan;
    TWaypointLibrary m_library;
    std::future<void> m_reading;
};

// report ROUTE | report --library FILE.xml
int Report(const QStringList &args, ReportDocument &document)
{
    const CompanionReportRequest request = ReportRequest(args);
    const auto take = [&] { document.Take(request); };
    if (request.Option(LibraryOption).isEmpty())
        return WriteCompanionReport(take, document.Plan(), request, SuiteProgram::Wayloft, QStringLiteral("RepRoute.fr3"));
    return WriteCompanionReport(take, document.Library(), request, SuiteProgram::Wayloft, QStringLiteral("RepLibrary.fr3"));
}

} // namespace

namespace {

int Run(int argc, char *argv[])
{
    ReportDocument document;
    const std::unique_ptr<QCoreApplication> app =
        CompanionApplication(argc, argv, [&] { document.Start(argc, argv); });
    UseInvariantNumberFormat();

    // Subcommands by name.
    const std::map<QString, std::function<int(const QStringList &)>> commands = {
        {QStringLiteral("legs"), Legs},
        {QStringLiteral("convert"), Convert},
        {QStringLiteral("report"), [&document](const QStringList &args) { return Report(args, document); }},
    };

    QStringList args = app->arguments().mid(1);
    if (args.size() == 1 && (args.front() == QLatin1String("--help") || args.front() == QLatin1String("-h"))) {
        Print(stdout, QString::fromLatin1(UsageText) + QString::fromLatin1(LineValueHelp) + QLatin1Char('\n'));
        return 0;
    }
    const auto command = args.isEmpty() ? commands.end() : commands.find(args.front());
    if (command == commands.end()) {
        Print(stderr, QString::fromLatin1(UsageText));
        return 1;
    }
    args.removeFirst();
    try {
        return FinishCompanion(command->second(args));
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
