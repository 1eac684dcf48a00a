#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{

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
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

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
    QCOMPARE(lines[40], QString(56, QLatin1Char('-')));
}

void TestCinchwellCli::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message"); // empty: any usage text
    const QString missing = QStringLiteral("/no/such/file.cwf");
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
    if (message.isEmpty())
        QVERIFY(run.err.startsWith(QStringLiteral("usage: cinchwell-cli")));
    else
        QCOMPARE(run.err, message + QLatin1Char('\n'));
}

QTEST_GUILESS_MAIN(TestCinchwellCli)
#include "tst_cli.moc"
