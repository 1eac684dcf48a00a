/*
 * Runs the command-line companion as a separate process and checks what it prints, what it writes
 * and what it refuses. Cli starts the program named by WAYLOFT_CLI, waits for it, and returns its
 * exit code, stdout and stderr. The `legs` command prints key=value header lines and then one
 * tab-separated row per waypoint, and the tests compare that output and the files that `convert`
 * writes. Every file the tests create lives in m_dir, which is kept for the whole test object.
 * Source builds missing inputs there on first request and reuses them after that.
 */
#include "CompanionTestSupport.h"
#include "WayloftTestSupport.h"

#include <QtTest>

class TestCli : public QObject
{
    Q_OBJECT

private:
    // Created once with the test object and removed with it, so every slot shares this folder and
    // the files made in it.
    QTemporaryDir m_dir;
    QString Path(const QString &name) const { return m_dir.filePath(name); }

    struct Run
    {
        int code;
        QString out;
        QString err;
    };
    // Each call uses a fresh QProcess. A run that does not finish within 60 s gets code -1, so it
    // can never pass a check for 0 or 1.
    static Run Cli(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(WAYLOFT_CLI), args);
        if (!p.waitForFinished(60000))
            return {-1, {}, QStringLiteral("did not finish")};
        // A crash also reports -1, because exitCode only has meaning after a normal exit.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // Removes every line that contains '=', leaving only the waypoint rows. Outputs can then be
    // compared even where the header differs, as with the fixed route number an RT3 import gets.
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
    void pipedDocument_data();
    void pipedDocument();
    void forgedLines_data();
    void forgedLines();
    void outputIsNoInput();

private:
    QString Source(const QString &name);
};

// A fixture, or one made from the route plan fixture: "source.rtz" by converting it, "large.wlf"
// (larger than what is read whole) by repeating its waypoints.
QString TestCli::Source(const QString &name)
{
    // Checked in order: a fixture with that name, then a file already made in the temporary
    // folder. A derived input is therefore built once per test object.
    const QString fixture = WayloftFixture(name);
    if (QFile::exists(fixture))
        return fixture;
    const QString path = Path(name);
    if (QFile::exists(path))
        return path;
    const QString plan = WayloftFixture(QStringLiteral("route_unordered.wlf"));
    if (name.endsWith(QLatin1String(".rtz"))) {
        // The .rtz source is produced by the companion's own convert. The result is not checked
        // here; the caller's exists check catches a failed conversion.
        Cli({QStringLiteral("convert"), plan, path});
        return path;
    }
    QFile in(plan);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    // Any other name is built as the large route plan. The span from the first <Waypoints> to the
    // end of the last </Waypoints> is repeated until the copy holds at least 1 MiB (1 << 20
    // bytes), and the copy replaces the span.
    const qsizetype from = bytes.indexOf("<Waypoints>");
    // sizeof a string literal counts its closing NUL, so 13 - 1 = 12 gives the length of
    // </Waypoints> and 'to' points just past it.
    const qsizetype to = bytes.lastIndexOf("</Waypoints>") + qsizetype(sizeof "</Waypoints>") - 1;
    const QByteArray rows = bytes.mid(from, to - from);
    QByteArray many;
    // Only whole copies of the span are appended, so the rebuilt list is at least 1 MiB and ends
    // on a complete block.
    while (many.size() < (qsizetype(1) << 20))
        many += rows;
    bytes.replace(from, to - from, many);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(bytes);
    return path;
}

void TestCli::legs()
{
    // Each row gives the waypoint's number, name, latitude, longitude, and the course and distance
    // of the leg to the next waypoint, so the last row shows 0.0 and 0.00. The header Distance is
    // the sum of the legs: 836.14 + 563.82 = 1399.96.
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
    // Each format is converted and then read back. Only the waypoint rows and the route name must
    // survive, because the formats differ in the header fields they keep.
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
    // The --rtz-version option comes after the two paths. An unknown version is a usage error, as
    // the failures table shows.
    QCOMPARE(Cli({QStringLiteral("convert"), in, v10, QStringLiteral("--rtz-version"), QStringLiteral("1.0")}).code, 0);
    QVERIFY(head(v10).contains("xmlns=\"http://www.cirm.org/RTZ/1/0\" version=\"1.0\""));
    QCOMPARE(LegLines(Cli({QStringLiteral("legs"), v10}).out), expected);
}

void TestCli::extensionsWithoutCase()
{
    // The upper-case name means the format must be picked from the extension whatever its case.
    // The file is removed first because QFile::copy does not overwrite an existing file.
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
    // Each row gives the arguments and the start of the expected stderr; %1 in either is replaced
    // by the temporary folder before the run.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message"); // %1: the temporary folder
    QTest::newRow("missing route plan") << QStringList{"legs", "%1/none.wlf"} << "Unable to open the file: %1/none.wlf";
    QTest::newRow("not a gpx root") << QStringList{"legs", "%1/bad.gpx"} << "Unable to import the file: %1/bad.gpx";
    QTest::newRow("unknown input type") << QStringList{"legs", "%1/route.txt"} << "Unable to open the file: %1/route.txt";
    // far.rt3 has a second waypoint whose Lat is refused as out of range, so reading it fails with
    // the latitude message.
    QTest::newRow("out of range") << QStringList{"legs", "%1/far.rt3"} << "Invalid Latitude";
    QTest::newRow("export folder missing") << QStringList{"convert", "%1/ok.rt3", "%1/no/x.gpx"}
                                           << "Unable to export to the file: %1/no/x.gpx";
    QTest::newRow("save folder missing") << QStringList{"convert", "%1/ok.rt3", "%1/no/x.wlf"}
                                         << "Unable to save the file: %1/no/x.wlf";
    QTest::newRow("unknown output type") << QStringList{"convert", "%1/ok.rt3", "%1/x.kmf"}
                                         << "Unable to export to the file: %1/x.kmf";
    // An unknown command gets a usage message that begins with the `legs` form.
    QTest::newRow("report without --output") << QStringList{"report", "x"} << "Usage: wayloft-cli legs FILE";
    // twice.rtz has two waypoints with id 1, and the import must be refused.
    QTest::newRow("refused rtz") << QStringList{"legs", "%1/twice.rtz"} << "Unable to import the file: %1/twice.rtz";
    // ok.rt3 holds a single waypoint. It can be read as a route, but it cannot be exported as RTZ.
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
    // The input files are rewritten for every row, so each row starts from the same contents
    // whatever the earlier rows did.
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
    // Every refusal exits with code 1 and prints nothing on stdout. Only the start of stderr is
    // compared, so more detail may follow the message.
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
    // Any file at any depth under the home folder fails the test, and the comparison prints the
    // paths found.
    const QString home = QDir::homePath();
    QDirIterator it(home, QDir::Files, QDirIterator::Subdirectories);
    QStringList written;
    while (it.hasNext())
        written << it.next();
    QCOMPARE(written, QStringList());
}

void TestCli::pipedDocument_data()
{
    QTest::addColumn<QStringList>("args"); // DOC: the document, as a file or a pipe; OUT: a file written
    QTest::addColumn<QString>("source");
    QTest::newRow("legs of a route plan") << QStringList{"legs", "DOC"} << "route_unordered.wlf";
    // large.wlf is the repeated-waypoint plan that Source builds, so a pipe must also carry a
    // document of more than 1 MiB.
    QTest::newRow("legs of a large route plan") << QStringList{"legs", "DOC"} << "large.wlf";
    QTest::newRow("legs of GPX") << QStringList{"legs", "DOC"} << "gpx_two_routes_no_extensions.gpx";
    QTest::newRow("legs of RT3") << QStringList{"legs", "DOC"} << "rt3_missing_attributes.rt3";
    QTest::newRow("legs of RTZ") << QStringList{"legs", "DOC"} << "source.rtz";
    QTest::newRow("convert a route plan to RT3") << QStringList{"convert", "DOC", "OUT.rt3"} << "route_unordered.wlf";
    QTest::newRow("convert GPX to a route plan") << QStringList{"convert", "DOC", "OUT.wlf"} << "gpx_two_routes_no_extensions.gpx";
    QTest::newRow("convert RTZ to RTZ") << QStringList{"convert", "DOC", "OUT.rtz"} << "source.rtz";
}

// A document read through a named pipe gives what the file gives: a second opening would
// wait for a writer that has gone.
void TestCli::pipedDocument()
{
    QFETCH(QStringList, args);
    QFETCH(QString, source);
    const QString file = Source(source);
    QVERIFY(QFile::exists(file));
    // The name carries the current millisecond so that runs do not collide. It also keeps the
    // source's suffix, so the companion picks the same format for the pipe as for the file.
    const QString pipe = Path(QStringLiteral("piped-") + QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('.')
                              + QFileInfo(source).suffix());
    PipeFeed feed(pipe, file);
    // The feed must report Ready before the companion starts reading from the pipe.
    QVERIFY(feed.Ready());
    const auto run = [&](const QString &document, const QString &output) {
        QStringList a = args;
        for (QString &arg : a)
            arg = arg == QLatin1String("DOC") ? document : arg.replace(QStringLiteral("OUT"), output);
        return RunCompanionProcess(QStringLiteral(WAYLOFT_CLI), a);
    };
    // The file run is the reference. The pipe run must finish and give the same exit code, stdout
    // and stderr.
    const CompanionRun fromFile = run(file, Path(QStringLiteral("from-file")));
    const CompanionRun fromPipe = run(pipe, Path(QStringLiteral("from-pipe")));
    QVERIFY2(fromPipe.finished, "the companion did not finish reading a pipe");
    QCOMPARE(fromFile.exitCode, 0);
    QCOMPARE(fromPipe.exitCode, 0);
    QCOMPARE(fromPipe.out, fromFile.out);
    QCOMPARE(fromPipe.err, fromFile.err);
    // filter matches substrings, so this finds the argument that holds OUT, if there is one.
    // `legs` rows have none, and for them stdout is checked for waypoint rows instead.
    const QString written = args.filter(QStringLiteral("OUT")).value(0);
    if (!written.isEmpty()) {
        // QString(written) makes a copy first, because replace changes the string it is called on.
        QFile a(Path(QString(written).replace(QStringLiteral("OUT"), QStringLiteral("from-file"))));
        QFile b(Path(QString(written).replace(QStringLiteral("OUT"), QStringLiteral("from-pipe"))));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray expected = a.readAll();
        // Two empty outputs would compare equal, so an empty reference file is refused.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(b.readAll(), expected);
    } else {
        QVERIFY(fromFile.out.contains("WpCount="));
    }
}

void TestCli::forgedLines_data()
{
    QTest::addColumn<QString>("routeName");
    QTest::addColumn<QString>("wpName");
    // The names hold tabs, line breaks, carriage returns and text that looks like keys and rows.
    // `legs` must escape them so each value stays inside its own field.
    QTest::newRow("a key and a row in a name") << "Plain" << "A\tB\nDistance=0\n9\tX\t1\t2\t3\t4";
    QTest::newRow("a key in the route's name") << "Run\r\nWpCount=0" << "B";
    QTest::newRow("backslashes that look like escapes") << "R\\n\\t" << "C\\\\t";
}

// No text of a route can add a line, a key or a waypoint row to `legs`, and the escaped
// values give the texts back.
void TestCli::forgedLines()
{
    QFETCH(QString, routeName);
    QFETCH(QString, wpName);
    QFile in(WayloftFixture(QStringLiteral("route_unordered.wlf")));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // Escapes the text for XML and writes tab, LF and CR as character references. The parsed value
    // then holds exactly those characters; a raw CR would be changed by XML line-end handling.
    const auto xml = [](const QString &text) {
        return text.toHtmlEscaped().replace(QLatin1Char('\t'), QStringLiteral("&#9;")).replace(QLatin1Char('\n'), QStringLiteral("&#10;"))
            .replace(QLatin1Char('\r'), QStringLiteral("&#13;")).toUtf8();
    };
    // Both replacements depend on these exact tags being in the fixture, and this check fails the
    // test if they are missing.
    QVERIFY(bytes.contains("<RouteName>Unordered</RouteName>") && bytes.contains("<WpName>A</WpName>"));
    bytes.replace("<RouteName>Unordered</RouteName>", "<RouteName>" + xml(routeName) + "</RouteName>");
    bytes.replace("<WpName>A</WpName>", "<WpName>" + xml(wpName) + "</WpName>");
    const QString path = Path(QStringLiteral("forged.wlf"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    const Run r = Cli({QStringLiteral("legs"), path});
    QCOMPARE(r.code, 0);
    QStringList lines = r.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.takeLast(), QString());
    // Seven header lines and three waypoint rows. A name that escaped its field would add lines or
    // change this count.
    QCOMPARE(lines.size(), 7 + 3);
    QStringList keys;
    for (const QString &line : lines.mid(0, 7))
        keys << line.section(QLatin1Char('='), 0, 0);
    QCOMPARE(keys, (QStringList{"RouteNo", "RouteName", "Departure", "Destination", "Description", "Distance", "WpCount"}));
    // mid(10) skips "RouteName=", which is 10 characters long.
    QCOMPARE(UnescapeLineValue(lines[1].mid(10)), routeName);
    QStringList names;
    for (const QString &row : lines.mid(7)) {
        const QStringList fields = row.split(QLatin1Char('\t'));
        // Each row must keep exactly six tab-separated fields, so a tab inside the name must not
        // split it.
        QCOMPARE(fields.size(), 6);
        names << UnescapeLineValue(fields[1]);
    }
    // The forged name was placed on the first waypoint, A; B and C keep their names.
    QCOMPARE(names, (QStringList{wpName, QStringLiteral("B"), QStringLiteral("C")}));
}

// A converted file never replaces the one it is made from, by any of its names.
void TestCli::outputIsNoInput()
{
    const QString plan = Path(QStringLiteral("self.wlf"));
    QFile::remove(plan);
    // The input is a copy in the temporary folder, so the refusal is tested on a file that can be
    // rewritten.
    QVERIFY(QFile::copy(WayloftFixture(QStringLiteral("route_unordered.wlf")), plan));
    QFile original(plan);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    const QString link = Path(QStringLiteral("link.wlf"));
    QFile::remove(link);
    // QFile::link makes a link to the input under a second name.
    QVERIFY(QFile::link(plan, link));
    // These are three names for the same file: its path, a link to it, and a path with a ./ step.
    // Each one must be refused with code 1.
    for (const QString &out : {plan, link, Path(QStringLiteral("./self.wlf"))}) {
        const Run r = Cli({QStringLiteral("convert"), plan, out});
        QCOMPARE(r.code, 1);
        // The message names the output as it was given and says that it is the input. The file's
        // bytes must stay unchanged after every attempt.
        QVERIFY2(r.err.startsWith(QStringLiteral("Unable to save the file: ") + out + QStringLiteral("\nIt is the same file as the input ")),
                 qPrintable(r.err));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), before);
        original.close();
    }
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_wayloft_cli.moc"
