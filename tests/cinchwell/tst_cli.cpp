/*
 * Runs the Cinchwell command line tool as a child process and checks what it prints. For the two
 * example documents, `values` prints 35 name=value lines, an empty line, then the result text. Bad
 * arguments exit with code 1, print nothing on stdout and write a message to stderr. A named pipe
 * gives the same output as the file. A remark containing line breaks or key-like text cannot add
 * lines or keys.
 */
#include "CompanionTestSupport.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The exit code and the UTF-8-decoded output streams of one run.
struct Run
{
    int exitCode;
    QString out;
    QString err;
};

Run RunCli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(CINCHWELL_CLI), args);
    // Waits up to 60 seconds and reads both streams after the process ends.
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Path of a document under the suite's cinchwell test data folder.
QString Fixture(const char *name) { return QStringLiteral(SUITE_TEST_DATA_DIR "/cinchwell/") + QLatin1String(name); }

} // namespace

class TestCinchwellCli : public QObject
{
    Q_OBJECT

private slots:
    void advancedValues();
    void alternativeResultText();
    void failures_data();
    void failures();
    void pipedDocument_data();
    void pipedDocument();
    void forgedLines_data();
    void forgedLines();
};

void TestCinchwellCli::advancedValues()
{
    const Run run = RunCli({QStringLiteral("values"), Fixture("advanced-example.cwf")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.isEmpty());
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    // 35 variables, the empty line, 11 result lines and the final line end.
    QCOMPARE(lines.size(), 35 + 1 + 11 + 1);
    QCOMPARE(lines[0], QStringLiteral("VesselName=Example Trader"));
    QCOMPARE(lines[1], QStringLiteral("Length=120.00 m"));
    QCOMPARE(lines[5], QStringLiteral("BGM=10.00"));
    QCOMPARE(lines[7], QStringLiteral("Vertical=Deck Low"));
    QCOMPARE(lines[20], QStringLiteral("Fy=331.63 kN"));
    QCOMPARE(lines[22], QStringLiteral("PortSliding=377.28"));
    QCOMPARE(lines[29], QStringLiteral("StbdSlidingResult=NOT O.K.  Place More Lashing On S/Side."));
    QCOMPARE(lines[34], QStringLiteral("Remarks=Worked example"));
    QCOMPARE(lines[35], QString());
    QCOMPARE(lines[36], QStringLiteral(" Correction factor \t\tcf = 0.89"));
    QCOMPARE(lines[37], QStringLiteral(" Longitudinal acceleration\tAx = 2.9 m/s2\t\t Longitudinal force\t\tFx = 140 kN"));
    QCOMPARE(lines[41], QStringLiteral(" Transverse balance of forces (PORT arrangement)\t377\t>= Fy\t\tO.K."));
    QCOMPARE(lines[47], QString());
}

void TestCinchwellCli::alternativeResultText()
{
    const Run run = RunCli({QStringLiteral("values"), Fixture("alternative-example.cwf")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    QCOMPARE(lines[37], QStringLiteral(" Longitudinal acceleration\tAx = 2.90 m/s2\t\t Longitudinal force\t\tFx = 140.17 kN"));
    // The alternative method prints two decimals and a separator of 56 dashes, against the
    // advanced method's whole numbers.
    QCOMPARE(lines[40], QString(56, QLatin1Char('-')));
}

void TestCinchwellCli::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message"); // empty: any usage text
    const QString missing = QStringLiteral("/no/such/file.cwf");
    // The one case with an exact message: it names the missing path.
    QTest::newRow("missing file") << QStringList{"values", missing} << QStringLiteral("Unable to open the file: ") + missing;
    QTest::newRow("no file") << QStringList{"values"} << QString();
    QTest::newRow("no command") << QStringList{} << QString();
    QTest::newRow("unknown command") << QStringList{"frobnicate", Fixture("advanced-example.cwf")} << QString();
}

void TestCinchwellCli::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run run = RunCli(args);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    // With no message given, any text that starts with the usage line passes.
    if (message.isEmpty())
        QVERIFY(run.err.startsWith(QStringLiteral("usage: cinchwell-cli")));
    else
        QCOMPARE(run.err, message + QLatin1Char('\n'));
}

void TestCinchwellCli::pipedDocument_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("advanced") << "advanced-example.cwf";
    QTest::newRow("alternative") << "alternative-example.cwf";
}

// `values` on a named pipe prints what it prints for the file: read twice, the second
// opening would wait for a writer that has gone.
void TestCinchwellCli::pipedDocument()
{
    QFETCH(QString, fixture);
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("piped.cwf"));
    // The pipe's feed must be ready before the tool is started on it.
    PipeFeed feed(pipe, Fixture(qPrintable(fixture)));
    QVERIFY(feed.Ready());
    const CompanionRun fromFile = RunCompanionProcess(QStringLiteral(CINCHWELL_CLI), {QStringLiteral("values"), Fixture(qPrintable(fixture))});
    const CompanionRun fromPipe = RunCompanionProcess(QStringLiteral(CINCHWELL_CLI), {QStringLiteral("values"), pipe});
    // `finished` is false when the run did not end, for example because the tool was still blocked
    // on the pipe.
    QVERIFY2(fromPipe.finished, "the companion did not finish reading a pipe");
    QCOMPARE(fromFile.exitCode, 0);
    QCOMPARE(fromPipe.exitCode, 0);
    QCOMPARE(fromPipe.out, fromFile.out);
    QCOMPARE(fromPipe.err, fromFile.err);
}

void TestCinchwellCli::forgedLines_data()
{
    QTest::addColumn<QString>("remarks");
    QTest::newRow("blank line before a verdict") << "checked\n\nAll lashing arrangements O.K.";
    QTest::newRow("a key on a line of its own") << "x\nPortSliding=9999";
    QTest::newRow("carriage return") << "x\rStbdSliding=1";
    QTest::newRow("tab and backslashes") << "a\tb\\t\\\\";
}

// No remark can add a line or a key, or move the empty line before the result text.
void TestCinchwellCli::forgedLines()
{
    QFETCH(QString, remarks);
    QFile fixture(Fixture("advanced-example.cwf"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QByteArray bytes = fixture.readAll();
    // The fixture must contain this exact element, and that is checked before the replacement.
    const QByteArray original = "<Remarks>Worked example</Remarks>";
    QVERIFY(bytes.contains(original));
    // HTML escaping makes <, > and & safe in XML. Tab, LF and CR become character references so
    // the parser gives them back as they are; a literal CR would be turned into LF by XML line-end
    // handling.
    QString xmlText = remarks.toHtmlEscaped();
    xmlText.replace(QLatin1Char('\t'), QStringLiteral("&#9;")).replace(QLatin1Char('\n'), QStringLiteral("&#10;"))
        .replace(QLatin1Char('\r'), QStringLiteral("&#13;"));
    bytes.replace(original, "<Remarks>" + xmlText.toUtf8() + "</Remarks>");
    QTemporaryDir dir;
    QFile forged(dir.filePath(QStringLiteral("forged.cwf")));
    QVERIFY(forged.open(QIODevice::WriteOnly));
    forged.write(bytes);
    forged.close();

    const Run clean = RunCli({QStringLiteral("values"), Fixture("advanced-example.cwf")});
    const Run run = RunCli({QStringLiteral("values"), forged.fileName()});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), clean.out.split(QLatin1Char('\n')).size());
    // The empty line must still be at index 35, after the 35 variables.
    QCOMPARE(lines.indexOf(QString()), 35); // the separator stays where it was
    QMap<QString, int> seen;
    // The key is the text before the first '='. Counting 35 distinct keys shows that no key was
    // repeated or added.
    for (const QString &line : lines.mid(0, 35))
        ++seen[line.section(QLatin1Char('='), 0, 0)];
    QCOMPARE(seen.size(), 35);
    QCOMPARE(lines.mid(36), clean.out.split(QLatin1Char('\n')).mid(36)); // the result text unchanged
    QVERIFY(lines[34].startsWith(QStringLiteral("Remarks=")));
    // mid(8) skips "Remarks=" (8 characters), and UnescapeLineValue must give back the exact
    // remark.
    QCOMPARE(UnescapeLineValue(lines[34].mid(8)), remarks);
}

QTEST_GUILESS_MAIN(TestCinchwellCli)
#include "tst_cli.moc"
