/*
 * Tests reading and writing route plans in the program's own XML format, exporting and importing
 * GPX and RT3 route files, and saving a voyage together with its waypoint library. Each slot
 * builds a route in memory or loads one from a fixture, then writes it into the temporary
 * directory held by the test object. It then either compares the written bytes with exact text or
 * reads the file back and compares fields. Refusals are checked through the AppError message,
 * which names the operation and the file path. Some GPX checks need shared sample files and the
 * xmllint tool, and they skip themselves when those are absent.
 */
#include "AppError.h"
#include "RouteFiles.h"
#include "RoutePlanDocument.h"
#include "WayloftTestSupport.h"
#include "Xml.h"

#include <QtTest>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file shows up as a failed
// comparison rather than an exception.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT

private:
    // The directory is created once for the test object and removed with it; slots reuse file
    // names, so a later write replaces an earlier file of the same name.
    QTemporaryDir m_dir;
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    // A failed open is recorded by QVERIFY, which then returns only from this helper, so the
    // calling slot goes on.
    void Write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The route name holds & and < so that writers must escape it; CalculateAll fills the computed
    // fields and totals that the round trips compare.
    static void MakeThreePointRoute(TRoutePlan &route)
    {
        RouteHeader h = RouteHeader::NewRoutePlan();
        h.RouteName = QStringLiteral("Cape & Bay <run>");
        route.Assign(h, {TestWaypoint(1, QStringLiteral("A"), 10, 10, QStringLiteral("start")),
                         TestWaypoint(2, QStringLiteral("B"), 20, 20), TestWaypoint(3, QStringLiteral("C"), 20, 30)});
        route.CalculateAll();
    }
    // Returns an empty string on success and otherwise the reason, either xmllint's error output
    // or a timeout after 60 seconds, so a QCOMPARE against an empty string prints the reason.
    static QString ValidateAgainstGpxSchema(const QString &file)
    {
        const QString xsd = SharedDataDir() + QStringLiteral("/gpx/gpx.xsd");
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), xsd, file});
        if (!p.waitForFinished(60000))
            return QStringLiteral("xmllint did not finish");
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }

private slots:
    void newRoutePlanFile();
    void routePlanRoundTrip();
    void unorderedWaypointsAreReadInOrder();
    void longRoutesReadAsShortOnes_data();
    void longRoutesReadAsShortOnes();
    void openRefusals_data();
    void openRefusals();
    void saveVoyageWritesLibraryToo();
    void gpxExport();
    void gpxExportValidates();
    void gpxRoundTrip();
    void gpxImportMends();
    void gpxImportRefusals();
    void gpxSamples_data();
    void gpxSamples();
    void rt3Export();
    void rt3RoundTrip();
    void rt3Import();
    void rt3Refusals();
};

void TestFiles::newRoutePlanFile()
{
    TRoutePlan route;
    route.Init();
    // A fresh plan writes fixed header defaults, CR LF line ends and tab indentation; the carriage
    // returns inside Charts are written as character references so they survive reading.
    QCOMPARE(RoutePlanXml(route), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                             "<RoutePlan>\r\n"
                                             "\t<Header>\r\n"
                                             "\t\t<Contents>Wayloft</Contents>\r\n"
                                             "\t\t<Version>9.8.0.0</Version>\r\n"
                                             "\t\t<CalcMethod>Wayloft</CalcMethod>\r\n"
                                             "\t</Header>\r\n"
                                             "\t<Route>\r\n"
                                             "\t\t<RouteId>1</RouteId>\r\n"
                                             "\t\t<RouteNo>01/2011</RouteNo>\r\n"
                                             "\t\t<RouteName>RouteName</RouteName>\r\n"
                                             "\t\t<Departure>Departure</Departure>\r\n"
                                             "\t\t<Destination>Destination</Destination>\r\n"
                                             "\t\t<Description>Description</Description>\r\n"
                                             "\t\t<Charts>Charts:&#13;List of Lights:&#13;ALRS:&#13;Pilot Books:</Charts>\r\n"
                                             "\t\t<Distance>0</Distance>\r\n"
                                             "\t\t<WpCount>0</WpCount>\r\n"
                                             "\t</Route>\r\n"
                                             "</RoutePlan>\r\n"));
}

void TestFiles::routePlanRoundTrip()
{
    TRoutePlan route;
    MakeThreePointRoute(route);
    RouteHeader h = route.Header();
    h.RouteId = 5; // always written as 1
    route.SetHeader(h);
    route.SetCurrent(2);
    const QString file = Path(QStringLiteral("three.wlf"));
    SaveRoutePlanFile(route, file);
    const QByteArray text = ReadAll(file);
    // The written total is the one CalculateAll produced, while the per-waypoint computed fields
    // are not written at all, as the CalcCourse check shows.
    QVERIFY(text.contains("\t\t<Distance>1399.96</Distance>\r\n"));
    QVERIFY(text.contains("\t\t<RouteId>1</RouteId>\r\n"));
    QCOMPARE(text.count("<Waypoints>"), 3);
    // Each waypoint is its own Waypoints element, and an empty description is written as a
    // self-closing element.
    QVERIFY(text.contains("\t<Waypoints>\r\n\t\t<RouteWpId>3</RouteWpId>\r\n\t\t<WpName>C</WpName>\r\n"
                          "\t\t<Latitude>20</Latitude>\r\n\t\t<Longitude>30</Longitude>\r\n\t\t<Description/>\r\n"
                          "\t\t<OrdNumber>3</OrdNumber>\r\n\t\t<RouteId>1</RouteId>\r\n\t</Waypoints>\r\n"));
    QVERIFY(!text.contains("CalcCourse"));

    TRoutePlan back;
    OpenRoutePlan(back, file);
    QCOMPARE(back.Header().RouteName, QStringLiteral("Cape & Bay <run>"));
    QCOMPARE(back.Header().Charts, DefaultChartsText());
    QCOMPARE(back.Header().RouteId, 1);
    QCOMPARE(back.At(0).Description, QStringLiteral("start"));
    // The computed values are rebuilt after reading and must match those of the saved route.
    back.CalculateAll();
    QCOMPARE(back.Header().Distance, 1399.96);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(back.At(i).CalcCourse, route.At(i).CalcCourse);
        QCOMPARE(back.At(i).CalcDistance, route.At(i).CalcDistance);
    }
}

void TestFiles::unorderedWaypointsAreReadInOrder()
{
    TRoutePlan route;
    // The fixture stores its waypoints out of order; reading puts them in OrdNumber order, and
    // CalculateAll then renumbers them from 1 and recounts them.
    OpenRoutePlan(route, WayloftFixture(QStringLiteral("route_unordered.wlf")));
    // Line breaks in Charts come back as single carriage returns.
    QCOMPARE(route.Header().Charts, QStringLiteral("BA 2675\rNP 27"));
    QCOMPARE(route.Header().WpCount, 9); // as stored until recalculated
    QCOMPARE(route.At(0).WpName, QStringLiteral("A"));
    QCOMPARE(route.At(2).WpName, QStringLiteral("C"));
    route.CalculateAll();
    QCOMPARE(route.At(0).OrdNumber, 1);
    QCOMPARE(route.At(2).OrdNumber, 3);
    QCOMPARE(route.Header().WpCount, 3);
    QCOMPARE(route.Header().Distance, 1399.96);
}

void TestFiles::longRoutesReadAsShortOnes_data()
{
    // A long route is read a piece at a time: what it reads, and the fault it reports, must be
    // those of a reading of the whole file: an XML fault anywhere first, then the header's,
    // then the first faulty waypoint's.
    QTest::addColumn<QList<int>>("badLatitudes");
    QTest::addColumn<QList<int>>("missingNames");
    QTest::addColumn<bool>("routeLast");
    QTest::addColumn<QByteArray>("wpCount");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("error"); // "xml": the whole reading's own message
    // In the first row the header comes first and all 5000 waypoints must be read.
    QTest::newRow("whole") << QList<int>{} << QList<int>{} << false << QByteArray("5000") << QByteArray() << QString();
    // The stored WpCount never limits reading: all the waypoints are read, whether the count is
    // too small or, in the next row, larger than the file.
    QTest::newRow("header last, count too small")
        << QList<int>{} << QList<int>{} << true << QByteArray("3") << QByteArray() << QString();
    QTest::newRow("count beyond the file") << QList<int>{} << QList<int>{} << false << QByteArray("999999999999")
                                           << QByteArray() << QString();
    QTest::newRow("late fault") << QList<int>{} << QList<int>{4500} << false << QByteArray("0") << QByteArray()
                                << "Element 'WpName' is missing";
    QTest::newRow("first of two faults") << QList<int>{100} << QList<int>{4500} << false << QByteArray("0")
                                         << QByteArray() << "'x100' is not a valid floating point value";
    // There are bad latitudes at 4600, 300 and 200 and missing names at 4500 and 4700; the
    // earliest in file order, waypoint 200, is the one reported.
    QTest::newRow("faults out of order") << QList<int>{4600, 300, 200} << QList<int>{4500, 4700} << false
                                         << QByteArray("0") << QByteArray() << "'x200' is not a valid floating point value";
    // With the header last, a bad WpCount still outranks the waypoint fault at 100.
    QTest::newRow("header fault after a waypoint's") << QList<int>{100} << QList<int>{} << true << QByteArray("x")
                                                     << QByteArray() << "'x' is not a valid integer value";
    // An unclosed element after the waypoints makes an XML fault, which outranks every waypoint
    // fault.
    QTest::newRow("XML fault after a waypoint's")
        << QList<int>{100} << QList<int>{} << false << QByteArray("0") << QByteArray("<Open>") << "xml";
}

void TestFiles::longRoutesReadAsShortOnes()
{
    QFETCH(QList<int>, badLatitudes);
    QFETCH(QList<int>, missingNames);
    QFETCH(bool, routeLast);
    QFETCH(QByteArray, wpCount);
    QFETCH(QByteArray, tail);
    QFETCH(QString, error);
    constexpr int Count = 5000;
    const QByteArray header = "<Route><RouteId>1</RouteId><RouteNo/><RouteName/><Departure/><Destination/>"
                              "<Description/><Charts/><Distance>0</Distance><WpCount>" + wpCount + "</WpCount></Route>";
    QByteArray xml = "<RoutePlan><Header><Contents>Wayloft</Contents></Header>";
    if (!routeLast)
        xml += header;
    // OrdNumber runs from 5000 down to 1, so the file's last waypoint sorts first.
    for (int i = 0; i < Count; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "<Waypoints><RouteWpId>" + n + "</RouteWpId>";
        if (!missingNames.contains(i))
            xml += "<WpName>P" + n + "</WpName>";
        // The latitudes are i%80+0.25 and the longitudes -(i%170)-0.5, which stay in range and are
        // exact in binary, so the read values can be compared exactly; for example, i=85 gives
        // 5.25 and -85.5.
        xml += "<Latitude>" + (badLatitudes.contains(i) ? "x" + n : QByteArray::number(i % 80) + ".25") + "</Latitude>"
               "<Longitude>-" + QByteArray::number(i % 170) + ".5</Longitude><Description>d" + n
               + "</Description><OrdNumber>" + QByteArray::number(Count - i) + "</OrdNumber><RouteId>1</RouteId></Waypoints>";
    }
    if (routeLast)
        xml += header;
    const QString file = Path(QStringLiteral("long.wlf"));
    Write(file, xml + tail + "</RoutePlan>");
    // The expected XML message is taken from loading the whole file with the XML loader, so the
    // test does not fix the parser's wording.
    if (error == QLatin1String("xml")) {
        try {
            XmlDocument::LoadFile(file);
            QFAIL("the whole reading takes the file");
        } catch (const AppError &e) {
            error = e.message();
        }
    }
    TRoutePlan route;
    try {
        OpenVoyage(route, file);
        // An empty expected error means the file must open.
        QVERIFY2(error.isEmpty(), "not refused");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), error);
        return;
    }
    QCOMPARE(route.Count(), Count);
    // The stored count is kept as written in the file, even when it is wrong.
    QCOMPARE(route.Header().WpCount, wpCount.toLongLong());
    // When the Route element follows the waypoints, the header's Description comes out as "d0",
    // the first Description element in the file, just as a whole-file reading gives; with the
    // header first it is empty.
    QCOMPARE(route.Header().Description, routeLast ? QStringLiteral("d0") : QString());
    for (int k = 0; k < Count; ++k) { // in OrdNumber order: the file's last first
        const int i = Count - 1 - k;
        const RouteWaypoint &wp = route.At(k);
        QCOMPARE(wp.WpName, QStringLiteral("P%1").arg(i));
        QCOMPARE(wp.Description, QStringLiteral("d%1").arg(i));
        QCOMPARE(wp.RouteWpId, i);
        QCOMPARE(wp.Latitude, i % 80 + 0.25);
        QCOMPARE(wp.Longitude, -(i % 170) - 0.5);
    }
}

void TestFiles::openRefusals_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray header = "<Header><Contents>Wayloft</Contents></Header>";
    const QByteArray route = "<Route><RouteId>1</RouteId><RouteNo/><RouteName/><Departure/><Destination/>"
                             "<Description/><Charts/><Distance>0</Distance><WpCount>0</WpCount></Route>";
    // Every row must be refused with the same open message: text that is not XML, an empty file,
    // another root, no Contents, a Route missing children, a waypoint without OrdNumber and a
    // latitude with a comma.
    QTest::newRow("not xml") << QByteArray("plain text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other program") << QByteArray("<Keelmark><Header><Contents>Keelmark</Contents></Header></Keelmark>");
    QTest::newRow("no contents") << QByteArray("<RoutePlan>" + route + "</RoutePlan>");
    QTest::newRow("header element missing")
        << QByteArray("<RoutePlan>" + header + "<Route><RouteId>1</RouteId></Route></RoutePlan>");
    QTest::newRow("waypoint child missing")
        << QByteArray("<RoutePlan>" + header + route
                      + "<Waypoints><RouteWpId>1</RouteWpId><WpName/><Latitude>1</Latitude>"
                        "<Longitude>1</Longitude><Description/><RouteId>1</RouteId></Waypoints></RoutePlan>");
    QTest::newRow("bad number") << QByteArray("<RoutePlan>" + header + route
                                              + "<Waypoints><RouteWpId>1</RouteWpId><WpName/><Latitude>1,5</Latitude>"
                                                "<Longitude>1</Longitude><Description/><OrdNumber>1</OrdNumber>"
                                                "<RouteId>1</RouteId></Waypoints></RoutePlan>");
}

void TestFiles::openRefusals()
{
    QFETCH(QByteArray, content);
    const QString file = Path(QStringLiteral("refused.wlf"));
    Write(file, content);
    TRoutePlan route;
    try {
        OpenRoutePlan(route, file);
        QFAIL("not refused");
    } catch (const AppError &e) {
        // The message carries the full path, so it shows which file failed.
        QCOMPARE(e.message(), QStringLiteral("Unable to open the file: ") + file);
    }
}

void TestFiles::saveVoyageWritesLibraryToo()
{
    TRoutePlanDocument doc;
    doc.Route.Init();
    doc.Library.ResetToStarter();
    const QString lib = Path(QStringLiteral("lib.xml"));
    const QString file = Path(QStringLiteral("voyage.wlf"));
    // Saving a voyage writes both the route file and the library file, and the library file's
    // bytes must equal the library's own XML.
    doc.SaveVoyage(file, lib);
    QVERIFY(ReadAll(file).contains("<RoutePlan>"));
    QCOMPARE(ReadAll(lib), doc.Library.ToXml());
    TRoutePlanDocument reopened;
    reopened.OpenVoyage(file);
    QCOMPARE(reopened.Route.Header().RouteNo, QStringLiteral("01/2011"));
    QCOMPARE(reopened.Route.Count(), 0);

    const QString badLib = Path(QStringLiteral("missing/lib.xml"));
    // A library path in a missing folder makes the whole save throw.
    QVERIFY_THROWS_EXCEPTION(AppError, doc.SaveVoyage(Path(QStringLiteral("voyage2.wlf")), badLib));
}

void TestFiles::gpxExport()
{
    TRoutePlan route;
    RouteHeader h = RouteHeader::NewRoutePlan();
    h.RouteName = QStringLiteral("Run");
    h.Departure = QStringLiteral("Port A");
    h.Destination = QStringLiteral("Port B");
    route.Assign(h, {TestWaypoint(1, QStringLiteral("P1"), 22.2051667, -122.2051667), TestWaypoint(2, QStringLiteral("P2"), 0.001, -0.0005)});
    // The date is passed in, so the time element is fixed and can be compared.
    const QByteArray xml = GpxXml(route, QDate(2026, 12, 16));
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<gpx version=\"1.1\" creator=\"OpenCPN\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xmlns=\"http://www.topografix.com/GPX/1/1\" "
                           "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
                           "http://www.topografix.com/GPX/1/1/gpx.xsd\" xmlns:opencpn=\"http://www.opencpn.org\">\r\n"));
    // Coordinates are written with their stored digits, not rounded to minutes.
    QVERIFY(xml.contains("<rtept lat=\"22.2051667\" lon=\"-122.2051667\">"));
    // No exponent in attributes typed xsd:decimal.
    QVERIFY(xml.contains("<rtept lat=\".001\" lon=\"-.0005\">"));
    QVERIFY(xml.contains("\t\t\t<time>2026-12-16T00:00:00Z</time>\r\n\t\t\t<name>P1</name>\r\n\t\t\t<sym>diamond</sym>"
                         "\r\n\t\t\t<type>WPT</type>\r\n"));
    QVERIFY(xml.contains("\t\t\t<opencpn:start>Port A</opencpn:start>\r\n\t\t\t<opencpn:end>Port B</opencpn:end>\r\n"
                         "\t\t\t<opencpn:viz>1</opencpn:viz>\r\n"));
    QVERIFY(xml.contains("<opencpn:viz_name>1</opencpn:viz_name>"));

    const XmlDocument doc = XmlDocument::LoadBytes(xml);
    // The exported bytes load back as XML with exactly one rte element.
    QCOMPARE(FindAll(doc.Node(), "rte").size(), size_t(1));
    QStringList guids;
    for (const pugi::xml_node g : FindAll(doc.Node(), "opencpn:guid"))
        guids << NodeText(g);
    // A second export of the same route must produce fresh identifiers: each export has three, one
    // for the route and one per point, each 36 characters long, and all six must differ.
    const XmlDocument again = XmlDocument::LoadBytes(GpxXml(route, QDate(2026, 12, 16)));
    for (const pugi::xml_node g : FindAll(again.Node(), "opencpn:guid"))
        guids << NodeText(g);
    QCOMPARE(guids.size(), 6);
    for (const QString &g : guids)
        QCOMPARE(g.size(), 36);
    guids.removeDuplicates();
    QCOMPARE(guids.size(), 6); // new identifiers for route and each point, at every export
}

void TestFiles::gpxExportValidates()
{
    // Schema checking needs the shared schema file and xmllint, and a missing one skips the test
    // instead of failing it.
    if (!QFile::exists(SharedDataDir() + QStringLiteral("/gpx/gpx.xsd")))
        QSKIP("GPX schema not available");
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        QSKIP("xmllint not installed");
    TRoutePlan route;
    MakeThreePointRoute(route);
    // Small magnitudes, the 180th meridian (GPX longitudes stop short of 180) and a stored
    // longitude above 180.
    route.AppendFromLibrary({9, QStringLiteral("Tiny"), -0.00001, 179.99999, {}});
    route.AppendFromLibrary({10, QStringLiteral("East"), 90, 180, {}});
    route.AppendFromLibrary({11, QStringLiteral("Wide"), -90, 190, {}});
    const QString file = Path(QStringLiteral("valid.gpx"));
    ExportGpx(route, file);
    QCOMPARE(ValidateAgainstGpxSchema(file), QString());
    // Exactly 180 is written as -180, and 190 wraps to 190 - 360 = -170.
    QVERIFY(ReadAll(file).contains("<rtept lat=\"90\" lon=\"-180\">"));
    QVERIFY(ReadAll(file).contains("<rtept lat=\"-90\" lon=\"-170\">"));
    // The export stamps the current UTC date at midnight.
    QVERIFY(ReadAll(file).contains(QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate).toLatin1()
                                   + "T00:00:00Z"));

    // A route with no points must still give a valid file.
    TRoutePlan empty;
    empty.Init();
    const QString emptyFile = Path(QStringLiteral("empty.gpx"));
    ExportGpx(empty, emptyFile);
    QCOMPARE(ValidateAgainstGpxSchema(emptyFile), QString());
}

void TestFiles::gpxRoundTrip()
{
    TRoutePlan route;
    RouteHeader h = RouteHeader::NewRoutePlan();
    h.RouteNo = QStringLiteral("09/2026");
    h.RouteName = QStringLiteral("Round trip");
    h.Departure = QStringLiteral("Home");
    h.Destination = QStringLiteral("Away");
    h.Description = QStringLiteral("lost in GPX");
    route.Assign(h, {TestWaypoint(1, QStringLiteral("P1"), 22.2051667, -122.2051667, QStringLiteral("lost")),
                     TestWaypoint(2, QStringLiteral("P2"), -33.8, 151.3)});
    const QString file = Path(QStringLiteral("round.gpx"));
    ExportGpx(route, file);

    TRoutePlan back;
    // Only the fields GPX carries come back; RouteNo, Description and Charts take the new-plan
    // defaults, and point descriptions are lost.
    ImportGpx(back, file);
    const RouteHeader &b = back.Header();
    QCOMPARE(b.RouteName, QStringLiteral("Round trip"));
    QCOMPARE(b.Departure, QStringLiteral("Home"));
    QCOMPARE(b.Destination, QStringLiteral("Away"));
    QCOMPARE(b.RouteNo, QStringLiteral("01/2011"));
    QCOMPARE(b.Description, QStringLiteral("Description"));
    QCOMPARE(b.Charts, DefaultChartsText());
    QCOMPARE(b.WpCount, 2);
    // Distance stays 0 until the route is recalculated.
    QCOMPARE(b.Distance, 0.0);
    QCOMPARE(back.Count(), 2);
    QCOMPARE(back.At(0).WpName, QStringLiteral("P1"));
    QCOMPARE(back.At(0).Latitude, 22.2051667);
    QCOMPARE(back.At(0).Longitude, -122.2051667);
    QCOMPARE(back.At(0).Description, QString());
    // Ordinal and id numbers are assigned from the position, starting at 1.
    QCOMPARE(back.At(1).OrdNumber, 2);
    QCOMPARE(back.At(1).RouteWpId, 2);
}

void TestFiles::gpxImportMends()
{
    TRoutePlan route;
    ImportGpx(route, WayloftFixture(QStringLiteral("gpx_two_routes_no_extensions.gpx")));
    // The first route has no name: neither the metadata's nor a waypoint's name is taken.
    QCOMPARE(route.Header().RouteName, QString());
    QCOMPARE(route.Header().Departure, QString());
    QCOMPARE(route.Header().Destination, QString());
    // The points of both routes in the fixture are read into one route of four, with the second
    // route's first point at index 2.
    QCOMPARE(route.Count(), 4);
    QCOMPARE(route.Header().WpCount, 4);
    QCOMPARE(route.At(1).WpName, QString());
    QCOMPARE(route.At(2).WpName, QStringLiteral("R2-1"));
    QCOMPARE(route.At(2).Longitude, 0.0); // not a number
    QCOMPARE(route.At(3).Latitude, 0.0);  // missing
    QCOMPARE(route.At(3).OrdNumber, 4);
    // Recalculation keeps the numbering and gives a first course between 0 and 90.
    route.CalculateAll();
    QCOMPARE(route.At(3).OrdNumber, 4);
    QVERIFY(route.At(0).CalcCourse > 0 && route.At(0).CalcCourse < 90);

    const QString noPoints = Path(QStringLiteral("nopoints.gpx"));
    // A route with no points gives an empty header rather than the new-plan defaults, so RouteNo
    // is empty, unlike in gpxRoundTrip.
    Write(noPoints, "<gpx><rte><name>Empty</name></rte></gpx>");
    TRoutePlan empty;
    ImportGpx(empty, noPoints);
    QCOMPARE(empty.Count(), 0);
    QCOMPARE(empty.Header().RouteNo, QString()); // an empty header
    QCOMPARE(empty.Header().RouteName, QString());
}

void TestFiles::gpxImportRefusals()
{
    // The root must be gpx in lower case; text that is not XML and an RT3 root are refused too,
    // all with the one import message.
    for (const QByteArray &content : {QByteArray("<GPX><rte><rtept lat=\"1\" lon=\"1\"/></rte></GPX>"),
                                      QByteArray("not xml"), QByteArray("<TSH_Route/>")}) {
        const QString file = Path(QStringLiteral("refused.gpx"));
        Write(file, content);
        TRoutePlan route;
        try {
            ImportGpx(route, file);
            QFAIL(content.constData());
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Unable to import the file: ") + file);
        }
    }
    TRoutePlan route;
    MakeThreePointRoute(route);
    // Exporting into a missing folder fails with the export message.
    const QString bad = Path(QStringLiteral("no/folder/out.gpx"));
    try {
        ExportGpx(route, bad);
        QFAIL("not refused");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to export to the file: ") + bad);
    }
}

void TestFiles::gpxSamples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("routeName");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("lastName");
    QTest::newRow("OpenCPN") << "opencpn_test_foo_route.gpx" << "foo" << 13 << "001" << "013";
    QTest::newRow("two GPX 1.0 routes with CDATA")
        << "gpsbabel_route_two_routes_gpx10_cdata.gpx" << "LILI PATH" << 14 << "49B" << "ATWRNR";
    // A points value of -1 skips the count check against the file, and an empty lastName skips the
    // last-name check.
    QTest::newRow("metadata and waypoints first")
        << "garmin_basecamp_metadata_wpt_rte_trk.gpx" << "Hwy 119 to Hwy 72" << -1 << "Hwy 119" << "";
}

void TestFiles::gpxSamples()
{
    QFETCH(QString, file);
    QFETCH(QString, routeName);
    QFETCH(int, points);
    QFETCH(QString, firstName);
    QFETCH(QString, lastName);
    const QString path = SharedDataDir() + QStringLiteral("/gpx/") + file;
    if (!QFile::exists(path))
        QSKIP("sample files not available");
    const XmlDocument doc = XmlDocument::LoadFile(path);
    // The expected count is taken from the file's own rtept elements, so every route point in the
    // file must be imported.
    const int inFile = int(FindAll(doc.Node(), "rtept").size());
    if (points >= 0)
        QCOMPARE(inFile, points);

    TRoutePlan route;
    ImportGpx(route, path);
    QCOMPARE(route.Header().RouteName, routeName);
    // RouteNo is not in GPX, so it takes the new-plan default.
    QCOMPARE(route.Header().RouteNo, QStringLiteral("01/2011"));
    QCOMPARE(route.Count(), inFile);
    QCOMPARE(route.Header().WpCount, inFile);
    QCOMPARE(route.At(0).WpName, firstName);
    if (!lastName.isEmpty())
        QCOMPARE(route.At(route.Count() - 1).WpName, lastName);
    for (int i = 0; i < route.Count(); ++i)
        QCOMPARE(route.At(i).OrdNumber, i + 1);
    // Nonzero first coordinates and a positive total after recalculation show that the positions
    // were read.
    QVERIFY(route.At(0).Latitude != 0 && route.At(0).Longitude != 0);
    route.CalculateAll();
    QVERIFY(route.Header().Distance > 0);
}

void TestFiles::rt3Export()
{
    TRoutePlan route;
    RouteHeader h = RouteHeader::NewRoutePlan();
    h.RouteName = QStringLiteral("Rt \"3\"");
    route.Assign(h, {TestWaypoint(1, QStringLiteral("A"), 22.205, -122.205), TestWaypoint(2, QStringLiteral("B"), 0, 0)});
    const QByteArray xml = Rt3Xml(route);
    // The route name goes into an attribute with its quotes escaped, and WPCount matches the
    // number of points.
    QVERIFY(xml.startsWith("<TSH_Route RtVersion=\"3\" RtName=\"Rt &quot;3&quot;\">\r\n\t<WayPoints WPCount=\"2\">\r\n"));
    // Lat and Lon are in minutes: 22.205 × 60 = 1332.3 and -122.205 × 60 = -7332.3; the other
    // attributes are written as 0.
    QVERIFY(xml.contains("\t\t<WayPoint WPName=\"A\" LegType=\"0\" RudderAngle=\"0\" Lat=\"1332.3\" Lon=\"-7332.3\" "
                         "PortXTE=\"0\" StbXTE=\"0\" TurnRate=\"0\" TurnRadius=\"0\" ArrivalC=\"0\"/>\r\n"));
    QVERIFY(xml.contains("\t<Calculations CalcCount=\"1\">\r\n\t\t<Calculation CalcName=\"BaseCalc\" CalcOptions=\"0\" "
                         "CalcForecast=\"0\" CalcDone=\"0\">\r\n\t\t\t<WayPointExs>\r\n\t\t\t\t<WayPointEx "
                         "ChangedData=\"0\" TimeZone=\"0\" ETA=\"0\" ETD=\"0\" Stay=\"0\" TTG=\"0\" TotalTime=\"0\" "
                         "Speed=\"0\"/>\r\n"));
    // Each WayPoint has a matching WayPointEx under the single base calculation.
    QCOMPARE(xml.count("<WayPoint "), 2);
    QCOMPARE(xml.count("<WayPointEx "), 2);
}

void TestFiles::rt3RoundTrip()
{
    TRoutePlan route;
    MakeThreePointRoute(route);
    // A fourth point with fractional minutes checks that the conversion to and from minutes reads
    // back within 1e-12.
    route.AppendFromLibrary({4, QStringLiteral("D"), 22.205, -122.205, {}});
    const QString file = Path(QStringLiteral("round.rt3"));
    ExportRt3(route, file);
    TRoutePlan back;
    ImportRt3(back, file);
    QCOMPARE(back.Header().RouteName, QStringLiteral("Cape & Bay <run>"));
    QCOMPARE(back.Count(), 4);
    QCOMPARE(back.At(0).WpName, QStringLiteral("A"));
    QCOMPARE_NEAR(back.At(3).Latitude, 22.205, 1e-12);
    QCOMPARE_NEAR(back.At(3).Longitude, -122.205, 1e-12);
    // Descriptions are not carried through RT3.
    QCOMPARE(back.At(0).Description, QString());
}

void TestFiles::rt3Import()
{
    TRoutePlan route;
    // In this fixture, missing coordinates and names read as 0 or empty rather than refusing the
    // file.
    ImportRt3(route, WayloftFixture(QStringLiteral("rt3_missing_attributes.rt3")));
    const RouteHeader &h = route.Header();
    QCOMPARE(h.RouteName, QString());
    QCOMPARE(h.RouteNo, QStringLiteral("01/2013"));
    QCOMPARE(h.Departure, QStringLiteral("Departure"));
    QCOMPARE(h.Destination, QStringLiteral("Destination"));
    QCOMPARE(h.Description, QStringLiteral("Description"));
    QCOMPARE(h.WpCount, 3);
    QCOMPARE(route.At(0).WpName, QStringLiteral("NoLat"));
    QCOMPARE(route.At(0).Latitude, 0.0);
    QCOMPARE(route.At(0).Longitude, 10.0);
    QCOMPARE(route.At(1).WpName, QString());
    QCOMPARE(route.At(1).Latitude, 0.0);
    QCOMPARE(route.At(1).Longitude, -10.0);
    QCOMPARE_NEAR(route.At(2).Latitude, 22.205, 1e-12);
    // OrdNumber follows the position.
    QCOMPARE(route.At(2).OrdNumber, 3);
}

void TestFiles::rt3Refusals()
{
    // The root must be exactly TSH_Route, so a lower-case root, a GPX root and an empty file are
    // all refused with the import message.
    for (const QByteArray &content : {QByteArray("<tsh_route/>"), QByteArray("<gpx/>"), QByteArray("")}) {
        const QString file = Path(QStringLiteral("refused.rt3"));
        Write(file, content);
        TRoutePlan route;
        try {
            ImportRt3(route, file);
            QFAIL(content.constData());
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Unable to import the file: ") + file);
        }
    }
}

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_wayloft_files.moc"
