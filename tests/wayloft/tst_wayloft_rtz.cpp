/*
 * Exercises the RTZ import and export of a route plan through the public TRoutePlan, ExportRtz and
 * ImportRtz calls, using files in a per-test temporary folder. Routes are built in memory, or
 * written as raw XML by the Write helper and the Rtz12 frame builder, then passed through
 * ExportRtz, ImportRtz or both. The results are compared field by field: header texts, waypoint
 * order, positions and the great-circle note. Every import or export the code under test refuses
 * must surface as an AppError with a fixed message that ends in the file path. Tests that need the
 * shared schemas, the sample files or xmllint skip when these are absent.
 */
#include "AppError.h"
#include "RoutePlan.h"
#include "RouteRtz.h"
#include "WaypointLibrary.h"
#include "WayloftTestSupport.h"

#include <QtTest>

namespace {

// Across the 180th meridian both ways, near both poles, names XML must escape.
void MakeOceanRoute(TRoutePlan &route)
{
    // NewRoutePlan supplies the default header; only the texts below are overwritten, so the
    // others keep their defaults through the round trip.
    RouteHeader h = RouteHeader::NewRoutePlan();
    // The ampersand, angle brackets and quotes in these texts must come back unchanged after
    // export and import, so the writer has to escape them and the reader has to unescape them.
    h.RouteNo = QStringLiteral("12/2026");
    h.RouteName = QStringLiteral("Bering & back <north>");
    h.Departure = QStringLiteral("Petropavlovsk");
    h.Destination = QStringLiteral("Dutch \"Harbor\"");
    h.Description = QStringLiteral("Ice edge run");
    route.Assign(h, {TestWaypoint(1, QStringLiteral("Avacha"), 52.9, 158.65, QStringLiteral("pilot")),
                     TestWaypoint(2, QStringLiteral("W of line"), 60.25, 179.75),
                     TestWaypoint(3, QStringLiteral("E of line"), 65.5, -179.5),
                     TestWaypoint(4, QStringLiteral("Ice edge"), 84.99999, -170.00001),
                     TestWaypoint(5, QStringLiteral("Back W"), 70.125, 178.5),
                     TestWaypoint(6, QStringLiteral("Antarctic"), -78.25, -0.0001)});
    // Fills the computed legs and header totals that roundTrip compares against the re-imported
    // copy.
    route.CalculateAll();
}

// Wraps waypoint XML in a minimal version 1.2 route whose routeInfo carries only the name "R". The
// optional extra goes after the waypoints list and still inside the route element.
QByteArray Rtz12(const QByteArray &waypoints, const QByteArray &extra = {})
{
    return "<?xml version=\"1.0\"?><route xmlns=\"http://www.cirm.org/RTZ/1/2\" version=\"1.2\">"
           "<routeInfo routeName=\"R\"/><waypoints>" + waypoints + "</waypoints>" + extra + "</route>";
}

} // namespace

// Each slot writes its files into m_dir, which is removed with the test object. The data-driven
// slots reuse one file name per row, so each row overwrites the previous row's file.
class TestRtz : public QObject
{
    Q_OBJECT

private:
    // Created once per test object; Path resolves names inside it.
    QTemporaryDir m_dir;
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    // Writes raw bytes so tests can hand ImportRtz malformed or foreign XML that ExportRtz would
    // never produce.
    void Write(const QString &path, const QByteArray &bytes)
    {
        // The file is closed and flushed when f goes out of scope, so the bytes are on disk before
        // the caller imports.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void roundTrip_data();
    void roundTrip();
    void exportValidates_data();
    void exportValidates();
    void exportNeedsTwoWaypoints();
    void samples_data();
    void samples();
    void foreignExtensionsAndPrefixes();
    void refusals_data();
    void refusals();
    void greatCircleNoteJoinsTheDescription_data();
    void greatCircleNoteJoinsTheDescription();
};

// Only versions 1.0 and 1.1 are passed to ExportRtz in this test.
void TestRtz::roundTrip_data()
{
    QTest::addColumn<RtzVersion>("version");
    QTest::newRow("1.0") << RtzVersion::V10;
    QTest::newRow("1.1") << RtzVersion::V11;
}

void TestRtz::roundTrip()
{
    QFETCH(RtzVersion, version);
    TRoutePlan route;
    MakeOceanRoute(route);
    const QString file = Path(QStringLiteral("round.rtz"));
    ExportRtz(route, file, version);
    TRoutePlan back;
    // Imports into a fresh plan so nothing from the original route can leak into the comparison.
    ImportRtz(back, file);
    // The import does not fill the computed legs that this test compares, so they are calculated
    // here before the comparison.
    back.CalculateAll();

    const RouteHeader &h = back.Header();
    QCOMPARE(h.RouteNo, route.Header().RouteNo);
    QCOMPARE(h.RouteName, route.Header().RouteName);
    QCOMPARE(h.Departure, route.Header().Departure);
    QCOMPARE(h.Destination, route.Header().Destination);
    QCOMPARE(h.Description, route.Header().Description);
    QCOMPARE(h.WpCount, 6);
    // Compared exactly, not within a tolerance: the re-imported positions must produce the same
    // calculated total.
    QCOMPARE(h.Distance, route.Header().Distance);
    QCOMPARE(back.Count(), route.Count());
    for (int i = 0; i < route.Count(); ++i) {
        const RouteWaypoint &a = route.At(i), &b = back.At(i);
        QCOMPARE(b.WpName, a.WpName);
        QCOMPARE(b.Description, a.Description);
        // A tolerance of 1e-12 degrees allows only the rounding of decimal text; 84.99999 and
        // -170.00001 must survive export without their digits being cut.
        QCOMPARE_NEAR(b.Latitude, a.Latitude, 1e-12);
        QCOMPARE_NEAR(b.Longitude, a.Longitude, 1e-12);
        // The same legs: across the meridian the short way, not round the world.
        QCOMPARE(b.CalcCourse, a.CalcCourse);
        QCOMPARE(b.CalcDistance, a.CalcDistance);
    }
    // Worked example: waypoint 1 is at 60.25 N, 179.75 E and waypoint 2 is at 65.5 N, 179.5 W. The
    // short way the longitude changes by only 0.75 degrees, and (65.5 - 60.25) * 60 = 315 nm of
    // latitude. A leg that went the long way round the world would be thousands of miles.
    QVERIFY(route.At(1).CalcDistance < 400); // 315 nm of latitude, not round the world
}

// Each row pairs an export version with the schema file it must validate against and with the root
// element that names that version's namespace.
void TestRtz::exportValidates_data()
{
    QTest::addColumn<RtzVersion>("version");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QByteArray>("rootTag");
    QTest::newRow("1.0") << RtzVersion::V10 << "rtz-1.0.xsd"
                         << QByteArray("<route xmlns=\"http://www.cirm.org/RTZ/1/0\" version=\"1.0\">");
    QTest::newRow("1.1") << RtzVersion::V11 << "rtz-1.1.xsd"
                         << QByteArray("<route xmlns=\"http://www.cirm.org/RTZ/1/1\" version=\"1.1\">");
}

void TestRtz::exportValidates()
{
    QFETCH(RtzVersion, version);
    QFETCH(QString, schema);
    QFETCH(QByteArray, rootTag);
    // The schema is looked up under the shared data folder, the same place the samples test uses
    // for its RTZ files.
    const QString xsd = SharedDataDir() + QStringLiteral("/rtz/") + schema;
    if (!QFile::exists(xsd))
        QSKIP("RTZ schema not available");
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        QSKIP("xmllint not installed");
    TRoutePlan route;
    MakeOceanRoute(route);
    // The 180th meridian (RTZ longitudes stop short of 180), a stored longitude above 180,
    // the poles and magnitudes FormatXmlNumber writes with an exponent.
    route.AppendFromLibrary({9, QStringLiteral("Line"), 90, 180, {}});
    // The stored longitude of 190 must be written as 190 - 360 = -170, which the assertion on
    // -90/-170 checks further down.
    route.AppendFromLibrary({10, QStringLiteral("Wide"), -90, 190, {}});
    // Exported as plain decimals, as the assertion on the -0.00001/0.000001 position requires.
    route.AppendFromLibrary({11, QStringLiteral("Tiny"), -0.00001, 0.000001, {}});
    const QString file = Path(QStringLiteral("valid.rtz"));
    ExportRtz(route, file, version);

    QProcess p;
    // With --noout, xmllint prints nothing for a document that validates; a failure is reported
    // through the exit code and standard error.
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), xsd, file});
    // Allows up to 60 seconds; a process that has not finished by then fails the test.
    QVERIFY(p.waitForFinished(60000));
    // Standard error is attached to the failure, so the schema violation appears in the test log.
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    QVERIFY(xml.contains(rootTag));
    // 90 N, 180 is written with longitude -180, because RTZ longitudes stop short of +180.
    QVERIFY(xml.contains("<position lat=\"90\" lon=\"-180\"/>"));
    QVERIFY(xml.contains("<position lat=\"-90\" lon=\"-170\"/>"));
    QVERIFY(xml.contains("<position lat=\"-0.00001\" lon=\"0.000001\"/>"));
    // Every leg is written as a rhumb line; the next check confirms that no great-circle leg
    // appears anywhere in the file.
    QVERIFY(xml.contains("geometryType=\"Loxodrome\""));
    QVERIFY(!xml.contains("Orthodrome"));
}

// A route needs at least one leg, so export must refuse a single waypoint with the generic export
// error.
void TestRtz::exportNeedsTwoWaypoints()
{
    TRoutePlan route;
    route.Assign(RouteHeader::NewRoutePlan(), {TestWaypoint(1, QStringLiteral("Alone"), 1, 2)});
    const QString file = Path(QStringLiteral("single.rtz"));
    try {
        ExportRtz(route, file);
        QFAIL("a one-waypoint route was exported");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to export to the file: ") + file);
    }
    // The refusal must leave no file at all, not even an empty or partial one.
    QVERIFY(!QFile::exists(file));
}

// firstAndLast holds four numbers: the first waypoint's latitude and longitude, then the last
// waypoint's latitude and longitude.
void TestRtz::samples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("routeName");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<double>>("firstAndLast"); // lat, lon of the first and of the last waypoint
    QTest::addColumn<QStringList>("descriptions");
    // Waypoints in the file's order, not by id; the 1.0 route has no names.
    QTest::newRow("1.0 mandatory, four quadrants")
        << "rtz10_mandatory_antimeridian.rtz" << "RTZ1.0MandatoryElementsAndAttributes"
        << QStringList{"", "", "", "", "", ""} << QList<double>{34.25855, 137.17881667, 44.55386667, -56.39596667}
        << QStringList{"", "", "", "", "", ""};
    // Great circle by default; the legs into Pilots, WP 5 and Los Angeles Pilots say
    // rhumb line: the notes go on the starts of the other two.
    QTest::newRow("1.1 every option")
        << "rtz11_all_optional.rtz" << "RTZ1.1AllOptionalElementsAndAttributes"
        << QStringList{"Hitachi LNG Terminal", "Pilots", "WP 3", "WP 4", "WP 5", "Los Angeles Pilots"}
        << QList<double>{36.4846, 140.6296666667, 33.6900166667, -118.1806}
        << QStringList{"", RtzGreatCircleNote, RtzGreatCircleNote, "", "", ""};
}

// Both sample files must import, keep the file's waypoint order and produce a positive total
// distance once calculated.
void TestRtz::samples()
{
    QFETCH(QString, file);
    QFETCH(QString, routeName);
    QFETCH(QStringList, names);
    QFETCH(QList<double>, firstAndLast);
    QFETCH(QStringList, descriptions);
    const QString path = SharedDataDir() + QStringLiteral("/rtz/") + file;
    if (!QFile::exists(path))
        QSKIP("RTZ samples not available");
    TRoutePlan route;
    ImportRtz(route, path);
    QCOMPARE(route.Header().RouteName, routeName);
    // WpCount comes out of the import itself; no CalculateAll has run yet at this point.
    QCOMPARE(route.Header().WpCount, names.size());
    QStringList gotNames, gotDescriptions;
    for (const RouteWaypoint &wp : route.Waypoints()) {
        gotNames << wp.WpName;
        gotDescriptions << wp.Description;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotDescriptions, descriptions);
    QCOMPARE_NEAR(route.At(0).Latitude, firstAndLast[0], 1e-12);
    QCOMPARE_NEAR(route.At(0).Longitude, firstAndLast[1], 1e-12);
    QCOMPARE_NEAR(route.At(route.Count() - 1).Latitude, firstAndLast[2], 1e-12);
    QCOMPARE_NEAR(route.At(route.Count() - 1).Longitude, firstAndLast[3], 1e-12);
    route.CalculateAll(); // every position in range: no error
    QVERIFY(route.Header().Distance > 0);
}

// Only elements and attributes in the RTZ namespace count, whatever prefix binds it. Extensions
// count only when they come from this program's own manufacturer; extensions from any other
// manufacturer are ignored.
void TestRtz::foreignExtensionsAndPrefixes()
{
    // A 1.2 file under a prefix, with other vendors' extensions everywhere, leg attributes
    // this program does not know, and a vendor using our extension names.
    const QByteArray xml =
        "<?xml version=\"1.0\"?>"
        "<r:route xmlns:r=\"http://www.cirm.org/RTZ/1/2\" xmlns:v=\"urn:vendor\" version=\"1.2\">"
        "<r:routeInfo routeName=\"Vendor run\" v:colour=\"red\"><r:extensions>"
        "<r:extension manufacturer=\"Other\" name=\"WayloftRoute\" departure=\"Nowhere\"/>"
        "<r:extension manufacturer=\"V\" name=\"x\"><v:deep><r:waypoint id=\"99\"><r:position lat=\"1\" lon=\"1\"/>"
        "</r:waypoint></v:deep></r:extension></r:extensions></r:routeInfo>"
        "<r:waypoints><r:defaultWaypoint radius=\"0.5\"><r:leg geometryType=\"Loxodrome\" v:any=\"1\"/>"
        "</r:defaultWaypoint>"
        "<r:waypoint id=\"7\" name=\"One\"><r:position lat=\"10.5\" lon=\"-20.25\"/>"
        "<r:extensions><r:extension manufacturer=\"V\" name=\"w\" description=\"not ours\"/></r:extensions>"
        "</r:waypoint>"
        "<v:waypoint id=\"7\"/>"
        "<r:waypoint id=\"3\" name=\"Two\"><r:position lat=\"11\" lon=\"-21\"/>"
        "<r:leg geometryType=\"Orthodrome\" legSpeedProfile=\"x\"><r:extensions/></r:leg></r:waypoint>"
        "<r:waypoint id=\"8\" name=\"Three\"><r:position lat=\"12\" lon=\"-22\"/></r:waypoint>"
        "<r:extensions><r:extension manufacturer=\"V\" name=\"c\"/></r:extensions>"
        "</r:waypoints>"
        "<r:schedules><r:schedule id=\"1\"/></r:schedules>"
        "<r:extensions><v:anything/></r:extensions></r:route>";
    const QString file = Path(QStringLiteral("vendor.rtz"));
    Write(file, xml);
    TRoutePlan route;
    // A second waypoint with id 7 would be refused as a repeated id, so this import also shows
    // that the v:waypoint is not read as a waypoint.
    ImportRtz(route, file);
    QCOMPARE(route.Header().RouteName, QStringLiteral("Vendor run"));
    // The extension named WayloftRoute belongs to another manufacturer, so its departure "Nowhere"
    // is ignored and the default header text stays.
    QCOMPARE(route.Header().Departure, QStringLiteral("Departure")); // not from another vendor
    // Three waypoints: the waypoint with id 99 nested inside a vendor extension is not counted,
    // and neither is the v:waypoint.
    QCOMPARE(route.Count(), 3);
    QCOMPARE(route.At(0).WpName, QStringLiteral("One"));
    // The default leg is a rhumb line and only Two carries an Orthodrome leg, so the note lands on
    // One, the start of the leg into Two.
    QCOMPARE(route.At(0).Description, QString(RtzGreatCircleNote));
    // The leg into Three falls back to the default rhumb line, so Two gets no note.
    QCOMPARE(route.At(1).Description, QString());
    // Waypoints keep file order (ids 7, 3, 8), not id order.
    QCOMPARE(route.At(2).WpName, QStringLiteral("Three"));
    QCOMPARE(route.At(0).Longitude, -20.25);
}

// Every row except the last five keeps waypoint a and replaces the second waypoint with a faulty
// one. Each row alone must make the whole import fail.
void TestRtz::refusals_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray a = "<waypoint id=\"1\"><position lat=\"1\" lon=\"2\"/></waypoint>";
    const QByteArray b = "<waypoint id=\"2\"><position lat=\"3\" lon=\"4\"/></waypoint>";
    auto with = [&](const QByteArray &second) { return Rtz12(a + second); };
    QTest::newRow("repeated id") << with("<waypoint id=\"1\"><position lat=\"3\" lon=\"4\"/></waypoint>");
    // "01" has the same numeric value as "1", so ids are compared as numbers and not as text.
    QTest::newRow("repeated id spelled apart") << with("<waypoint id=\"01\"><position lat=\"3\" lon=\"4\"/></waypoint>");
    QTest::newRow("missing id") << with("<waypoint><position lat=\"3\" lon=\"4\"/></waypoint>");
    QTest::newRow("id not a number") << with("<waypoint id=\"B\"><position lat=\"3\" lon=\"4\"/></waypoint>");
    QTest::newRow("missing position") << with("<waypoint id=\"2\"/>");
    QTest::newRow("missing latitude") << with("<waypoint id=\"2\"><position lon=\"4\"/></waypoint>");
    QTest::newRow("empty longitude") << with("<waypoint id=\"2\"><position lat=\"3\" lon=\"\"/></waypoint>");
    // Only a dot is read as the decimal separator, so "3,5" is rejected as a number.
    QTest::newRow("decimal comma") << with("<waypoint id=\"2\"><position lat=\"3,5\" lon=\"4\"/></waypoint>");
    QTest::newRow("not a number") << with("<waypoint id=\"2\"><position lat=\"nan\" lon=\"4\"/></waypoint>");
    QTest::newRow("latitude beyond the pole") << with("<waypoint id=\"2\"><position lat=\"90.5\" lon=\"4\"/></waypoint>");
    QTest::newRow("longitude beyond 180") << with("<waypoint id=\"2\"><position lat=\"3\" lon=\"-181\"/></waypoint>");
    QTest::newRow("no waypoints list") << QByteArray("<route xmlns=\"http://www.cirm.org/RTZ/1/1\"><routeInfo/></route>");
    QTest::newRow("unknown namespace")
        << QByteArray("<route xmlns=\"http://www.cirm.org/RTZ/2/0\"><waypoints>" + a + b + "</waypoints></route>");
    QTest::newRow("no namespace") << QByteArray("<route><waypoints>" + a + b + "</waypoints></route>");
    QTest::newRow("foreign root") << QByteArray("<gpx xmlns=\"http://www.cirm.org/RTZ/1/1\"/>");
    // Rtz12 ends in "</waypoints></route>"; chopping 9 bytes removes "</route>" and the final ">",
    // leaving unclosed XML.
    QTest::newRow("cut short") << Rtz12(a + b).chopped(9);
    QTest::newRow("empty file") << QByteArray();
}

void TestRtz::refusals()
{
    QFETCH(QByteArray, content);
    const QString file = Path(QStringLiteral("refused.rtz"));
    Write(file, content);
    TRoutePlan route;
    try {
        ImportRtz(route, file);
        QFAIL("the file was imported");
    } catch (const AppError &e) {
        // The message is the same for every kind of refusal; only the file path varies.
        QCOMPARE(e.message(), QStringLiteral("Unable to import the file: ") + file);
    }
    // The control: the same frame with two sound waypoints imports.
    Write(file, Rtz12("<waypoint id=\"1\"><position lat=\"1\" lon=\"2\"/></waypoint>"
                      "<waypoint id=\"2\"><position lat=\"3\" lon=\"4\"/></waypoint>"));
    // Reuses the same route object that the failed import was given, so this import also shows
    // that the refusal left the object usable.
    ImportRtz(route, file);
    QCOMPARE(route.Count(), 2);
}

void TestRtz::greatCircleNoteJoinsTheDescription_data()
{
    // description is the text placed in the first waypoint's own extension, and expected is what
    // the import must make of it.
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");
    // A route is only noted once: the "already noted" row must not gain a second copy of the note.
    const QString note = QString::fromLatin1(RtzGreatCircleNote);
    QTest::newRow("none") << QString() << note;
    QTest::newRow("short") << "Pilot" << QStringLiteral("Pilot; ") + note;
    // The waypoint's own words stay whole; the note gives way within the column's width.
    const QString long40 = QStringLiteral("Traffic separation scheme, west-going la");
    // long40 has exactly 40 characters. The joined text is cut at DescriptionLimit, so any loss
    // falls on the note's tail and never on those 40 characters.
    QTest::newRow("long") << long40 << (long40 + QStringLiteral("; ") + note).left(TRoutePlan::DescriptionLimit);
    QTest::newRow("already noted") << QStringLiteral("Pilot; ") + note << QStringLiteral("Pilot; ") + note;
}

// The note of a great-circle leg is added after the waypoint's description, never in its place.
void TestRtz::greatCircleNoteJoinsTheDescription()
{
    QFETCH(QString, description);
    QFETCH(QString, expected);
    // With no description, no extension is written at all. Otherwise the text is HTML-escaped so
    // that quotes and ampersands fit inside the XML attribute.
    const QByteArray own = description.isEmpty()
                               ? QByteArray()
                               : "<extensions><extension manufacturer=\"Orvanto\" name=\"WayloftWaypoint\" version=\"1.0\" description=\""
                                     + description.toHtmlEscaped().toUtf8() + "\"/></extensions>";
    const QString file = Path(QStringLiteral("noted.rtz"));
    Write(file, Rtz12("<waypoint id=\"1\" name=\"One\"><position lat=\"1\" lon=\"2\"/>" + own + "</waypoint>"
                      "<waypoint id=\"2\" name=\"Two\"><position lat=\"3\" lon=\"4\"/><leg geometryType=\"Orthodrome\"/></waypoint>"
                      "<waypoint id=\"3\" name=\"Three\"><position lat=\"5\" lon=\"6\"/></waypoint>"));
    TRoutePlan route;
    ImportRtz(route, file);
    QCOMPARE(route.Count(), 3);
    QCOMPARE(route.At(0).Description, expected);
    QCOMPARE(route.At(1).Description, QString()); // the leg into Three is a rhumb line
}

// A test runner without a GUI application object, since these tests create no widgets.
QTEST_GUILESS_MAIN(TestRtz)
#include "tst_wayloft_rtz.moc"
