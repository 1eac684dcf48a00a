#include "WayloftTestSupport.h"

#include <QtTest>

class TestCli : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString Path(const QString &name) const { return m_dir.filePath(name); }

    struct Run
    {
        int code;
        QString out;
        QString err;
    };
    static Run Cli(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(WAYLOFT_CLI), args);
        if (!p.waitForFinished(60000))
            return {-1, {}, QStringLiteral("did not finish")};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    static QString LegLines(const QString &out)
    {
        QStringList lines = out.split(QLatin1Char('\n'));
        lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString &l) { return l.contains('='); }),
                    lines.end());
        return lines.join(QLatin1Char('\n'));
    }

private slots:
    void legs();
    void convertRoundTrips();
    void extensionsWithoutCase();
    void failures_data();
    void failures();
    void neverWritesTheLibrary();
};

void TestCli::legs()
{
    const Run r = Cli({QStringLiteral("legs"), WayloftFixture(QStringLiteral("route_unordered.wlf"))});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString::fromUtf8("RouteNo=07/2026\n"
                                      "RouteName=Unordered\n"
                                      "Departure=Here\n"
                                      "Destination=There\n"
                                      "Description=Waypoints out of order\n"
                                      "Distance=1399.96\n"
                                      "WpCount=3\n"
                                      "1\tA\t10° 00.000' N\t010° 00.000' E\t44.1\t836.14\n"
                                      "2\tB\t20° 00.000' N\t020° 00.000' E\t90.0\t563.82\n"
                                      "3\tC\t20° 00.000' N\t030° 00.000' E\t0.0\t0.00\n"));
}

void TestCli::convertRoundTrips()
{
    const QString in = WayloftFixture(QStringLiteral("route_unordered.wlf"));
    const QString expected = LegLines(Cli({QStringLiteral("legs"), in}).out);
    for (const QString &ext : {QStringLiteral("gpx"), QStringLiteral("rt3"), QStringLiteral("rtz"), QStringLiteral("wlf")}) {
        const QString out = Path(QStringLiteral("converted.") + ext);
        const Run c = Cli({QStringLiteral("convert"), in, out});
        QCOMPARE(c.err, QString());
        QCOMPARE(c.code, 0);
        const Run back = Cli({QStringLiteral("legs"), out});
        QCOMPARE(back.code, 0);
        QCOMPARE(LegLines(back.out), expected);
        QVERIFY(back.out.contains(QStringLiteral("RouteName=Unordered\n")));
    }
    // The route plan keeps its header; an RT3 import gets its fixed route number.
    QVERIFY(Cli({QStringLiteral("legs"), Path(QStringLiteral("converted.wlf"))}).out.startsWith(
        QStringLiteral("RouteNo=07/2026\n")));
    QVERIFY(Cli({QStringLiteral("legs"), Path(QStringLiteral("converted.rt3"))}).out.startsWith(
        QStringLiteral("RouteNo=01/2013\n")));
    QVERIFY(Cli({QStringLiteral("legs"), Path(QStringLiteral("converted.rtz"))}).out.startsWith(
        QStringLiteral("RouteNo=07/2026\n")));

    // RTZ is written as 1.1 unless 1.0 is asked for; both read back with the same legs.
    auto head = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.read(200) : QByteArray();
    };
    QVERIFY(head(Path(QStringLiteral("converted.rtz"))).contains("xmlns=\"http://www.cirm.org/RTZ/1/1\" version=\"1.1\""));
    const QString v10 = Path(QStringLiteral("v10.rtz"));
    QCOMPARE(Cli({QStringLiteral("convert"), in, v10, QStringLiteral("--rtz-version"), QStringLiteral("1.0")}).code, 0);
    QVERIFY(head(v10).contains("xmlns=\"http://www.cirm.org/RTZ/1/0\" version=\"1.0\""));
    QCOMPARE(LegLines(Cli({QStringLiteral("legs"), v10}).out), expected);
}

void TestCli::extensionsWithoutCase()
{
    const QString upper = Path(QStringLiteral("ROUTE.RT3"));
    QFile::remove(upper);
    QVERIFY(QFile::copy(WayloftFixture(QStringLiteral("rt3_missing_attributes.rt3")), upper));
    const Run r = Cli({QStringLiteral("legs"), upper});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(QStringLiteral("WpCount=3\n")));
    const Run c = Cli({QStringLiteral("convert"), upper, Path(QStringLiteral("OUT.GPX"))});
    QCOMPARE(c.code, 0);
    QVERIFY(QFile::exists(Path(QStringLiteral("OUT.GPX"))));
}

void TestCli::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message"); // %1: the temporary folder
    QTest::newRow("missing route plan") << QStringList{"legs", "%1/none.wlf"} << "Unable to open the file: %1/none.wlf";
    QTest::newRow("not a gpx root") << QStringList{"legs", "%1/bad.gpx"} << "Unable to import the file: %1/bad.gpx";
    QTest::newRow("unknown input type") << QStringList{"legs", "%1/route.txt"} << "Unable to open the file: %1/route.txt";
    QTest::newRow("out of range") << QStringList{"legs", "%1/far.rt3"} << "Invalid Latitude";
    QTest::newRow("export folder missing") << QStringList{"convert", "%1/ok.rt3", "%1/no/x.gpx"}
                                           << "Unable to export to the file: %1/no/x.gpx";
    QTest::newRow("save folder missing") << QStringList{"convert", "%1/ok.rt3", "%1/no/x.wlf"}
                                         << "Unable to save the file: %1/no/x.wlf";
    QTest::newRow("unknown output type") << QStringList{"convert", "%1/ok.rt3", "%1/x.kmf"}
                                         << "Unable to export to the file: %1/x.kmf";
    QTest::newRow("report without --output") << QStringList{"report", "x"} << "Usage: wayloft-cli legs FILE";
    QTest::newRow("refused rtz") << QStringList{"legs", "%1/twice.rtz"} << "Unable to import the file: %1/twice.rtz";
    QTest::newRow("rtz of one waypoint") << QStringList{"convert", "%1/ok.rt3", "%1/x.rtz"}
                                         << "Unable to export to the file: %1/x.rtz";
    QTest::newRow("unknown rtz version")
        << QStringList{"convert", "%1/ok.rt3", "%1/x.rtz", "--rtz-version", "1.2"} << "Usage: wayloft-cli convert IN OUT";
    QTest::newRow("missing argument") << QStringList{"convert", "%1/ok.rt3"} << "Usage: wayloft-cli convert IN OUT";
}

void TestCli::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    auto write = [this](const char *name, const QByteArray &bytes) {
        QFile f(Path(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("bad.gpx", "<GPX/>");
    write("route.txt", "<RoutePlan/>");
    write("far.rt3", "<TSH_Route><WayPoints><WayPoint Lat=\"0\" Lon=\"0\"/><WayPoint Lat=\"5500\" Lon=\"0\"/>"
                     "</WayPoints></TSH_Route>");
    write("twice.rtz", "<route xmlns=\"http://www.cirm.org/RTZ/1/1\"><waypoints>"
                       "<waypoint id=\"1\"><position lat=\"1\" lon=\"1\"/></waypoint>"
                       "<waypoint id=\"1\"><position lat=\"2\" lon=\"2\"/></waypoint></waypoints></route>");
    write("ok.rt3", "<TSH_Route><WayPoints><WayPoint Lat=\"0\" Lon=\"0\"/></WayPoints></TSH_Route>");
    for (QString &a : args)
        a = a.arg(m_dir.path());
    const Run r = Cli(args);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.startsWith(message.arg(m_dir.path())), qPrintable(r.err));
    QCOMPARE(r.out, QString());
}

void TestCli::neverWritesTheLibrary()
{
    // Every run above and here happens under this test's own HOME.
    const Run c = Cli({QStringLiteral("convert"), WayloftFixture(QStringLiteral("route_unordered.wlf")),
                       Path(QStringLiteral("again.wlf"))});
    QCOMPARE(c.code, 0);
    const QString home = QDir::homePath();
    QDirIterator it(home, QDir::Files, QDirIterator::Subdirectories);
    QStringList written;
    while (it.hasNext())
        written << it.next();
    QCOMPARE(written, QStringList());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_wayloft_cli.moc"
