// keelmark-cli values on a fixture survey of each kind, and its failures.
#include "CompanionTestSupport.h"
#include "SurveyTestUtil.h"
#include "TableChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// exitCode stays -1 after a timeout or crash. out and err hold the nonempty lines, and values maps
// each stdout line's text before the first '=' to the text after it.
struct Run
{
    int exitCode = -1;
    QStringList out;
    QStringList err;
    QMap<QString, QString> values;
};

// Gives the KEELMARK_CLI executable 60 s to finish; on timeout it returns before reading any
// output. A line without '=' has indexOf -1, so the whole line becomes both key and value. A
// repeated key keeps only its last value, so values.size() matches out.size() only when every key
// is unique.
Run RunCli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(KEELMARK_CLI), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    // A crash counts as -1, whatever exit code the process left.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : r.out) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        r.values.insert(line.left(eq), line.mid(eq + 1));
    }
    return r;
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void workedExampleFigures();
    void order();
    void notices();
    void failures();
    void checkShip_data();
    void checkShip();
    void reportListsChecks();
    void pipedDocument_data();
    void pipedDocument();
    void forgedLines_data();
    void forgedLines();
};

// One fixture per survey kind, automatic or manual, metric or imperial, with the vessel name and
// hull deformation each must print.
void TestCli::values_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("vessel");
    QTest::addColumn<QString>("hull");
    QTest::newRow("auto metric") << "auto_metric.kmf" << "Example Bulker" << "Hog";
    QTest::newRow("auto imperial") << "auto_imperial.kmf" << "Imperial Trader" << "Sag";
    QTest::newRow("manual metric") << "manual_metric.kmf" << "Hand Ship" << "Even Keel";
    QTest::newRow("manual imperial") << "manual_imperial.kmf" << "Feet Ship" << "Sag";
}

void TestCli::values()
{
    QFETCH(QString, file);
    QFETCH(QString, vessel);
    QFETCH(QString, hull);
    const Run r = RunCli({QStringLiteral("values"), KeelmarkFixture(file), QStringLiteral("--data-dir"), KeelmarkFixtureDir()});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QStringList());
    // Both counts are compared: 82 lines with 82 distinct keys proves no key is printed twice.
    QCOMPARE(r.out.size(), 82);
    QCOMPARE(r.values.size(), 82);
    QCOMPARE(r.values.value(QStringLiteral("VesselName")), vessel);
    QCOMPARE(r.values.value(QStringLiteral("HullDeformation")), hull);
    QCOMPARE(r.values.value(QStringLiteral("VoyageNumber")), QStringLiteral("V-12"));
    // The fixture stores the remarks escaped in XML (see forgedLines). The program prints the
    // decoded characters.
    QCOMPARE(r.values.value(QStringLiteral("Remarks")), QStringLiteral("Calm sea & swell <0.5 m>"));
    // Numbers in the display formats.
    const QRegularExpression three(QStringLiteral("^-?\\d+\\.\\d{3}$"));
    const QRegularExpression four(QStringLiteral("^-?\\d+\\.\\d{4}$"));
    QVERIFY(three.match(r.values.value(QStringLiteral("NetDesplacement2"))).hasMatch());
    QVERIFY(four.match(r.values.value(QStringLiteral("Density"))).hasMatch());
    QVERIFY(four.match(r.values.value(QStringLiteral("Density2"))).hasMatch());
}

void TestCli::workedExampleFigures()
{
    // The --data-dir=PATH form is used here; values() passes the path as a separate argument.
    const Run r = RunCli({QStringLiteral("values"), KeelmarkFixture(QStringLiteral("auto_metric.kmf")),
                          QStringLiteral("--data-dir=") + KeelmarkFixtureDir()});
    QCOMPARE(r.exitCode, 0);
    const QMap<QString, QString> expected = {
        {"FwdCorrection", "-0.011"}, {"AftCorrection", "0.023"},     {"MidCorrection", "0.003"},
        {"Trim", "-1.034"},          {"MeanOfMeans", "8.014"},       {"Displacement", "28358.445"},
        {"ListCorrection", "0.022"}, {"FirstCorrection", "-96.419"}, {"SecondCorrection", "5.945"},
        {"DensityCorrection", "-137.893"}, {"TotalStores", "1825.000"}, {"NetDesplacement", "26305.101"},
        {"Density", "1.0200"},       {"Constant", "18305.101"},      {"Commenced", "2026-03-01 08:00"},
        {"BW", "0.000"},             {"LBP", "180.000"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(r.values.value(it.key()), it.value());
    // Loading: cargo is the final net displacement less the initial one.
    const double cargo = r.values.value(QStringLiteral("NetDesplacement2")).toDouble()
                         - r.values.value(QStringLiteral("NetDesplacement")).toDouble();
    // Each of the three printed figures is rounded to three decimals, so each may be off by
    // 0.0005: 3 × 0.0005 = 1.5e-3.
    QFUZZY(r.values.value(QStringLiteral("TotalCargo")).toDouble(), cargo, 1.5e-3);
}

void TestCli::order()
{
    // A manual survey runs without --data-dir. It needs no ship file, unlike the automatic survey
    // in failures().
    const Run r = RunCli({QStringLiteral("values"), KeelmarkFixture(QStringLiteral("manual_metric.kmf"))});
    QCOMPARE(r.exitCode, 0);
    QStringList names;
    for (const QString &line : r.out)
        names << line.section(QLatin1Char('='), 0, 0);
    QCOMPARE(names.mid(0, 14), (QStringList{"VoyageNumber", "VesselName", "LBP", "LightShip", "Cargo", "PortOfLoading",
                                            "PortOfDischarge", "Commenced", "Completed", "Constant", "TotalCargo",
                                            "Remarks", "FwdPort", "FwdPort2"}));
    QCOMPARE(names.last(), QStringLiteral("NetDesplacement2"));
    // Ballast of the manual fixture: 100 m3 at 1.025 initially, 50 m3 finally.
    QCOMPARE(r.values.value(QStringLiteral("BW")), QStringLiteral("102.500"));
    QCOMPARE(r.values.value(QStringLiteral("BW2")), QStringLiteral("51.250"));
}

void TestCli::notices()
{
    QTemporaryDir dir;
    QByteArray bytes = ReadAll(KeelmarkFixture(QStringLiteral("auto_metric.kmf")));
    // Final survey deeper than the table: one notice, on stderr only.
    bytes.replace("<FwdDraftPort>9.2</FwdDraftPort>", "<FwdDraftPort>12.2</FwdDraftPort>");
    bytes.replace("<FwdDraftStbd>9.2</FwdDraftStbd>", "<FwdDraftStbd>12.2</FwdDraftStbd>");
    bytes.replace("<AftDraftPort>9.6</AftDraftPort>", "<AftDraftPort>12.6</AftDraftPort>");
    bytes.replace("<AftDraftStbd>9.6</AftDraftStbd>", "<AftDraftStbd>12.6</AftDraftStbd>");
    bytes.replace("<MidDraftPort>9.4</MidDraftPort>", "<MidDraftPort>12.4</MidDraftPort>");
    bytes.replace("<MidDraftStbd>9.4</MidDraftStbd>", "<MidDraftStbd>12.4</MidDraftStbd>");
    const QString path = dir.filePath(QStringLiteral("deep.kmf"));
    QVERIFY(WriteAll(path, bytes));
    const Run r = RunCli({QStringLiteral("values"), path, QStringLiteral("--data-dir"), KeelmarkFixtureDir()});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.size(), 82);
    QCOMPARE(r.err.size(), 1);
    QVERIFY(r.err[0].startsWith(QStringLiteral("Value of input draft more than maximum table draft value. Input Draft = 12.40")));
    QVERIFY(r.err[0].endsWith(QStringLiteral(" Maximum Table Draft = 10 Using Maximum Table Draft.")));
    // The final displacement is read at the table's deepest draft, 10. The run still succeeds with
    // all 82 lines.
    QCOMPARE(r.values.value(QStringLiteral("Displacement2")), QStringLiteral("37000.000"));
}

void TestCli::failures()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.kmf"));
    // Each failure below exits 1 with its message on stderr, and for these runs nothing on stdout.
    Run r = RunCli({QStringLiteral("values"), missing});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QStringList());
    QCOMPARE(r.err, QStringList{QStringLiteral("Unable to open the file: ") + missing});

    // An automatic survey whose ship is not in the Data folder names the ship file.
    r = RunCli({QStringLiteral("values"), KeelmarkFixture(QStringLiteral("auto_metric.kmf")), QStringLiteral("--data-dir"),
                dir.path()});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringList{QStringLiteral("Unable to open the file: ") + dir.path() + QStringLiteral("/Example Bulker.xml")});

    // Without --data-dir the per-user Data folder is used (empty in the test's home).
    r = RunCli({QStringLiteral("values"), KeelmarkFixture(QStringLiteral("auto_metric.kmf"))});
    QCOMPARE(r.exitCode, 1);
    // Only the end of the path is compared; its start depends on the platform and the home
    // directory.
    QVERIFY(r.err.value(0).endsWith(QStringLiteral("/Orvanto/Keelmark/Data/Example Bulker.xml")));

    // Usage errors.
    QCOMPARE(RunCli({}).exitCode, 1);
    QCOMPARE(RunCli({QStringLiteral("values")}).exitCode, 1);
    // Three usage errors: no command, a command without its file, and an unknown command.
    QCOMPARE(RunCli({QStringLiteral("frobnicate"), missing}).exitCode, 1);
    QCOMPARE(RunCli({QStringLiteral("check-ship")}).exitCode, 1);

    // Any XML reads as a ship without records: one that is no ship file is refused, not
    // found clean.
    const QString notShip = dir.filePath(QStringLiteral("route.xml"));
    QFile route(notShip);
    QVERIFY(route.open(QIODevice::WriteOnly));
    route.write("<?xml version=\"1.0\"?>\n<RoutePlan><Header/></RoutePlan>\n");
    route.close();
    // Read as a ship, this file would give empty tables. check-ship reports two lines instead: the
    // load failure, and the root element it found against <Data>.
    r = RunCli({QStringLiteral("check-ship"), notShip});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QStringList());
    QCOMPARE(r.err, (QStringList{QStringLiteral("Unable to load the file: ") + notShip,
                                 QStringLiteral("It is not a ship file: its root element is <RoutePlan>, not <Data>.")}));

    // A ship file that cannot be read is a failure, not a clean table.
    r = RunCli({QStringLiteral("check-ship"), dir.filePath(QStringLiteral("missing.xml"))});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QStringList());
    QCOMPARE(r.err, QStringList{QStringLiteral("Unable to open the file: ") + dir.filePath(QStringLiteral("missing.xml"))});
}

// With 28800 in row index 2, the step from the row before gives T.P.C. 47.000 against a two-row
// mean of 41.500. That is (47 - 41.5) / 41.5 ≈ 13 %, over the 3.0 % tolerance, so the run exits 1.
void TestCli::checkShip_data()
{
    QTest::addColumn<QString>("ship");
    QTest::addColumn<double>("plantedDisplacement"); // row 3's, 0 to leave the file alone, -1 for no rows
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("clean") << "Example Bulker.xml" << 0.0 << 0 << "No findings in the hydrostatic table.";
    QTest::newRow("no rows") << "Example Bulker.xml" << -1.0 << 1
                             << "The hydrostatic table has no rows: a survey of this ship can find no displacement, "
                                "constant or cargo.";
    QTest::newRow("one mistyped displacement") << "Example Bulker.xml" << 28800.0 << 1
                                               << "Rows 2-3: The displacement step gives T.P.C. 47.000, the mean of "
                                                  "the two rows is 41.500 (tolerance 3.0%)";
    QTest::newRow("imperial steps") << "Imperial Trader.xml" << 0.0 << 1
                                    << "Rows 1-2: The displacement step gives T.P.I. 62.500, the mean of the two "
                                       "rows is 60.500 (tolerance 3.0%)";
}

// Every case is saved through SaveAllTables into a temporary folder, so even the clean case checks
// a file the program wrote itself. Each output line must then equal FindingLine for the findings
// CheckShipTables gives on the reread file, in order. The command prints exactly what the tables
// editor would list.
void TestCli::checkShip()
{
    QFETCH(QString, ship);
    QFETCH(double, plantedDisplacement);
    QFETCH(int, exitCode);
    QFETCH(QString, firstLine);

    QTemporaryDir dir;
    const QString path = dir.filePath(ship);
    TDM dm;
    dm.FillAllTables(KeelmarkFixture(ship));
    if (plantedDisplacement < 0)
        dm.tblHydrostatic = THydrostaticTable();
    if (plantedDisplacement > 0) {
        THydrostaticRecord row = dm.tblHydrostatic[2];
        row.Displacement = plantedDisplacement;
        dm.tblHydrostatic.Update(2, row);
    }
    dm.SaveAllTables(path);

    const Run r = RunCli({QStringLiteral("check-ship"), path});
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.err, QStringList());
    QCOMPARE(r.out.value(0), firstLine);
    // Every finding of the tables editor, one line each.
    TDM reread;
    reread.FillAllTables(path);
    QStringList expected;
    for (const TTableFinding &f : CheckShipTables(reread))
        expected << FindingLine(f);
    // A clean table and an empty one print only their single summary line.
    if (exitCode == 0 || plantedDisplacement < 0)
        QCOMPARE(r.out.size(), 1);
    else
        QCOMPARE(r.out, expected);
}

void TestCli::pipedDocument_data()
{
    // The args list holds "DOC" where the document path goes.
    QTest::addColumn<QStringList>("args"); // "DOC" stands for the document, given as a file or a pipe
    QTest::addColumn<QString>("fixture");
    const QString data = KeelmarkFixtureDir();
    QTest::newRow("values, automatic") << QStringList{"values", "DOC", "--data-dir", data} << "auto_metric.kmf";
    QTest::newRow("values, manual imperial") << QStringList{"values", "DOC"} << "manual_imperial.kmf";
    QTest::newRow("check-ship") << QStringList{"check-ship", "DOC"} << "Imperial Trader.xml";
}

// A document read through a named pipe gives what the file gives: read twice, the second
// opening would wait for a writer that has gone.
void TestCli::pipedDocument()
{
    QFETCH(QStringList, args);
    QFETCH(QString, fixture);
    QTemporaryDir dir;
    // The pipe is named with the fixture's suffix, so the program sees piped.kmf or piped.xml, as
    // it would a regular file.
    const QString pipe = dir.filePath(QStringLiteral("piped.") + QFileInfo(fixture).suffix());
    PipeFeed feed(pipe, KeelmarkFixture(fixture));
    // PipeFeed gets the pipe path and the fixture to feed; the test stops unless it reports Ready.
    QVERIFY(feed.Ready());
    QStringList fileArgs = args, pipeArgs = args;
    fileArgs.replace(fileArgs.indexOf(QStringLiteral("DOC")), KeelmarkFixture(fixture));
    pipeArgs.replace(pipeArgs.indexOf(QStringLiteral("DOC")), pipe);
    // The file run comes first and serves as the reference. fromPipe.finished is checked before
    // any comparison, so a run that never ended is reported as such.
    const CompanionRun fromFile = RunCompanionProcess(QStringLiteral(KEELMARK_CLI), fileArgs);
    const CompanionRun fromPipe = RunCompanionProcess(QStringLiteral(KEELMARK_CLI), pipeArgs);
    QVERIFY2(fromPipe.finished, "the companion did not finish reading a pipe");
    // More than 100 bytes proves the file run printed real output, so two equally empty outputs
    // cannot pass.
    QVERIFY(fromFile.out.size() > 100);
    QCOMPARE(fromPipe.exitCode, fromFile.exitCode);
    QCOMPARE(fromPipe.out, fromFile.out);
    QCOMPARE(fromPipe.err, fromFile.err);
}

void TestCli::forgedLines_data()
{
    // Line breaks in each form, a blank line, and a tab with literal backslash sequences. The last
    // row checks that the escaping can be reversed when the text already holds backslash-n.
    QTest::addColumn<QString>("remarks");
    QTest::newRow("line feed and a key") << "calm\nTotalCargo=999.000";
    QTest::newRow("carriage return and a key") << "calm\rTotalCargo=1";
    QTest::newRow("CR LF") << "first\r\nsecond";
    QTest::newRow("blank line") << "first\n\nsecond";
    QTest::newRow("tab and escapes as text") << "a\tb \\n \\t \\ end\\";
}

// No text of the survey can add a line or a key to `values`, and the escaped value gives the
// text back.
void TestCli::forgedLines()
{
    QFETCH(QString, remarks);
    QTemporaryDir dir;
    QByteArray bytes = ReadAll(KeelmarkFixture(QStringLiteral("manual_metric.kmf")));
    // toHtmlEscaped covers & < > and quotes. Tab, LF and CR become character references, because
    // an XML reader normalises raw line ends in element text and the CR would not survive.
    QString xmlText = remarks.toHtmlEscaped();
    xmlText.replace(QLatin1Char('\t'), QStringLiteral("&#9;")).replace(QLatin1Char('\n'), QStringLiteral("&#10;"))
        .replace(QLatin1Char('\r'), QStringLiteral("&#13;"));
    const QByteArray original = "<Remarks>Calm sea &amp; swell &lt;0.5 m&gt;</Remarks>";
    QVERIFY(bytes.contains(original));
    bytes.replace(original, "<Remarks>" + xmlText.toUtf8() + "</Remarks>");
    const QString path = dir.filePath(QStringLiteral("forged.kmf"));
    QVERIFY(WriteAll(path, bytes));

    const CompanionRun run = RunCompanionProcess(QStringLiteral(KEELMARK_CLI), {QStringLiteral("values"), path});
    QCOMPARE(run.exitCode, 0);
    // Splitting on LF gives the 82 lines plus an empty string after the final newline.
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 82 + 1); // and the last line's end
    QCOMPARE(lines.last(), QString());
    // Every name is counted. 82 distinct names, with TotalCargo seen once, show the remarks added
    // no key and replaced none.
    QMap<QString, int> seen;
    QString printed;
    for (const QString &line : lines.mid(0, 82)) {
        const QString name = line.section(QLatin1Char('='), 0, 0);
        ++seen[name];
        if (name == QLatin1String("Remarks"))
            printed = line.mid(name.size() + 1);
    }
    QCOMPARE(seen.size(), 82);
    QCOMPARE(seen.value(QStringLiteral("TotalCargo")), 1);
    QVERIFY(!printed.contains(QLatin1Char('\t')) && !printed.contains(QLatin1Char('\r')));
    QCOMPARE(UnescapeLineValue(printed), remarks);
}

// The figures a surveyor would question are printed under "Checks:", and only when there are any.
void TestCli::reportListsChecks()
{
    QTemporaryDir dir;
    // The report template is found relative to the test data folder.
    const QString templ = QStringLiteral(SUITE_TEST_DATA_DIR "/../../templates/Keelmark/RepKeelmark.fr3");
    QFile plain(KeelmarkFixture(QStringLiteral("manual_metric.kmf")));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    QByteArray dense = plain.readAll();
    QVERIFY(dense.contains("<Density>1.025</Density>"));
    // QByteArray::replace changes every occurrence. Both surveys then report density 1.2000,
    // outside the range the Checks line names.
    dense.replace("<Density>1.025</Density>", "<Density>1.2</Density>");
    const QString densePath = dir.filePath(QStringLiteral("dense.kmf"));
    QFile denseFile(densePath);
    QVERIFY(denseFile.open(QIODevice::WriteOnly));
    denseFile.write(dense);
    denseFile.close();
    for (const QString &survey : {plain.fileName(), densePath}) {
        // Both runs write to the same path; the report read after each run comes from that run.
        const QString out = dir.filePath(QStringLiteral("report.txt"));
        const Run r = RunCli({QStringLiteral("report"), survey, QStringLiteral("--template"), templ, QStringLiteral("--output"), out});
        QCOMPARE(r.exitCode, 0);
        QFile text(out);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QString report = QString::fromUtf8(text.readAll());
        // Only the dense survey may print a Checks section; the unchanged fixture must not mention
        // Checks at all.
        if (survey == densePath)
            QVERIFY2(report.contains(QString::fromUtf8("Checks: Initial survey: density 1.2000 t/m³ is outside 0.990 to 1.035 t/m³.\n"
                                                       "Final survey: density 1.2000 t/m³ is outside 0.990 to 1.035 t/m³.")),
                     qPrintable(report));
        else
            QVERIFY2(!report.contains(QStringLiteral("Checks")), qPrintable(report));
    }
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
