#include "DefaultReportTemplates.h"
#include "ProgramEnvironment.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"
#include "TestReportData.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

namespace {

// Every value a document offers, answered as "<name>#" so that each shows up recognisably.
class EchoProvider : public ReportDataProvider
{
public:
    QStringList names;
    std::vector<ReportDataSet> sets;
    mutable std::set<QString> asked;

    std::optional<QVariant> ReportValue(const QString &name) const override
    {
        for (const QString &n : names)
            if (n.compare(name, Qt::CaseInsensitive) == 0) {
                asked.insert(n);
                return QVariant(n + QLatin1Char('#'));
            }
        return std::nullopt;
    }
    std::vector<ReportDataSet> ReportDataSets() const override { return sets; }
};

QStringList KeelmarkVariables()
{
    QStringList names = {"VoyageNumber", "VesselName", "LBP", "LightShip", "Cargo", "PortOfLoading", "PortOfDischarge",
                         "Commenced", "Completed", "Constant", "TotalCargo", "Remarks"};
    const QStringList perSurvey = {"FwdPort", "FwdStbd", "FwdCorrection", "FwdCorrected", "AftPort", "AftStbd",
                                   "AftCorrection", "AftCorrected", "Trim", "MidPort", "MidStbd", "MidCorrection",
                                   "MidCorrected", "MeanOfMeans", "Displacement", "Density", "LCF", "TPC", "MCTCPlus",
                                   "MCTCMinus", "HullDeformation", "ListCorrection", "FirstCorrection",
                                   "SecondCorrection", "DensityCorrection", "DisplCorrected", "FO", "DO", "LO", "Sludge",
                                   "BW", "FW", "Other", "TotalStores", "NetDesplacement"};
    for (const QString &n : perSurvey)
        names << n << n + QLatin1Char('2');
    // What goes beside the figures: their units, the method, the condition and the checks.
    names << "UnitLength" << "UnitWeight" << "UnitTPC" << "UnitMCT" << "UnitDensity" << "UnitVolume" << "SurveyMethod"
          << "Condition" << "Checks";
    return names;
}

QStringList CinchwellVariables()
{
    return {"VesselName", "Length", "Breadth", "Gm", "Speed", "BGM", "CargoSpec", "Vertical", "Longitudinal",
            "CargoMass", "CargoLength", "CargoWidth", "CargoHeight", "CargoTippingArm", "CargoStableArm", "Friction",
            "ax", "ay", "az", "Fx", "Fy", "Fz", "PortSliding", "StbdSliding", "PortTipping", "StbdTipping",
            "FwdSliding", "AftSliding", "PortSlidingResult", "StbdSlidingResult", "PortTippingResult",
            "StbdTippingResult", "FwdSlidingResult", "AftSlidingResult", "Remarks"};
}

// A data set whose text fields read "<field> <row>" and numeric fields row + a fraction.
ReportDataSet EchoSet(const QString &name, const QStringList &fields, const QStringList &numeric, int rows)
{
    ReportDataSet set;
    set.name = name;
    set.fields = fields;
    for (int r = 1; r <= rows; ++r) {
        QVariantList row;
        for (const QString &f : fields)
            row << (numeric.contains(f) ? QVariant(r + 0.25) : QVariant(QStringLiteral("%1 %2").arg(f).arg(r)));
        set.rows.push_back(row);
    }
    return set;
}

QByteArray TemplateBytes(const QString &program, const QString &name)
{
    for (const auto &[file, bytes] : DefaultReportTemplates(program))
        if (file == name)
            return bytes;
    return {};
}

QString AllText(const PreparedReport &r)
{
    QString text;
    for (const PreparedPage &p : r.pages)
        for (const PreparedObject &o : p.objects)
            for (const PreparedTextLine &l : o.lines)
                text += l.text + QLatin1Char('\n');
    return text;
}


} // namespace

class TestReportTemplates : public QObject
{
    Q_OBJECT

private slots:
    void everyProgramHasItsTemplates_data();
    void everyProgramHasItsTemplates();
    void templatesAreA4WithTheHouseFont_data();
    void templatesAreA4WithTheHouseFont();
    void templatesShowEveryValueAndRow_data();
    void templatesShowEveryValueAndRow();
    void newTemplatesFolderReceivesTheDefaults();
};

void TestReportTemplates::everyProgramHasItsTemplates_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Keelmark") << "Keelmark" << QStringList{"RepKeelmark.fr3"};
    QTest::newRow("Wayloft") << "Wayloft" << QStringList{"RepLibrary.fr3", "RepRoute.fr3"};
    QTest::newRow("Cinchwell") << "Cinchwell" << QStringList{"RepCinchwellAdv.fr3", "RepCinchwellAlt.fr3"};
}

void TestReportTemplates::everyProgramHasItsTemplates()
{
    QFETCH(QString, program);
    QFETCH(QStringList, names);
    QStringList found;
    for (const auto &[name, bytes] : DefaultReportTemplates(program)) {
        found << name;
        QVERIFY(!bytes.isEmpty());
    }
    QCOMPARE(found, names);
    QVERIFY(DefaultReportTemplates(QStringLiteral("Nothing")).empty());
}

void TestReportTemplates::templatesAreA4WithTheHouseFont_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::newRow("RepKeelmark") << "Keelmark" << "RepKeelmark.fr3";
    QTest::newRow("RepRoute") << "Wayloft" << "RepRoute.fr3";
    QTest::newRow("RepLibrary") << "Wayloft" << "RepLibrary.fr3";
    QTest::newRow("RepCinchwellAdv") << "Cinchwell" << "RepCinchwellAdv.fr3";
    QTest::newRow("RepCinchwellAlt") << "Cinchwell" << "RepCinchwellAlt.fr3";
}

void TestReportTemplates::templatesAreA4WithTheHouseFont()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    const ReportTemplate t = ReadReportTemplateBytes(TemplateBytes(program, name), name);
    QCOMPARE(t.pages.size(), size_t(1));
    const ReportPage &page = t.pages[0];
    QCOMPARE(page.paperWidth, 210.0);
    QCOMPARE(page.paperHeight, 297.0);
    QVERIFY(!page.landscape);
    for (double m : {page.leftMargin, page.rightMargin, page.topMargin, page.bottomMargin})
        QCOMPARE(m, 10.0);
    const double printable = 190 * ReportPixelsPerMm;
    int regular = 0, memos = 0;
    for (const ReportBand &b : page.bands) {
        for (const ReportObject &o : b.objects) {
            QVERIFY2(o.left + o.width <= printable + 0.01, qPrintable(o.name));
            QVERIFY2(o.top + o.height <= b.height + 0.01, qPrintable(o.name));
            if (o.type != ReportObjectType::Memo)
                continue;
            QCOMPARE(o.font.name, QStringLiteral("Arial"));
            ++memos;
            regular += o.font.height == -13;
        }
    }
    QVERIFY(regular * 2 > memos); // mostly 10 pt
    // What the designer saves reads back the same.
    QVERIFY(ReadReportTemplateBytes(WriteReportTemplate(t)) == t);
}

void TestReportTemplates::templatesShowEveryValueAndRow_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("listed");    // the data set of the table
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("numeric");
    QTest::addColumn<QString>("header");    // a one-record data set shown in the title
    QTest::addColumn<QStringList>("headerFields");

    QTest::newRow("RepKeelmark") << "Keelmark" << "RepKeelmark.fr3" << KeelmarkVariables() << "frxDsBallast"
                                 << QStringList{"Tank", "Capacity", "Density", "InitSounding", "InitVolume",
                                                "InitWeight", "FinalSounding", "FinalVolume", "FinalWeight"}
                                 << QStringList{"Capacity", "Density", "InitSounding", "InitVolume", "InitWeight",
                                                "FinalSounding", "FinalVolume", "FinalWeight"}
                                 << QString() << QStringList();
    QTest::newRow("RepRoute") << "Wayloft" << "RepRoute.fr3" << QStringList() << "frxDsRouteWaypoints"
                              << QStringList{"RouteWpId", "OrdNumber", "WpName", "Latitude", "Longitude", "Description",
                                             "RouteId", "CalcLatitude", "CalcLongitude", "CalcCourse", "CalcDistance"}
                              << QStringList{"RouteWpId", "OrdNumber", "Latitude", "Longitude", "RouteId", "CalcCourse", "CalcDistance"}
                              << "frxDsRoute"
                              << QStringList{"RouteId", "RouteNo", "RouteName", "Departure", "Destination",
                                             "Description", "Charts", "Distance", "WpCount"};
    QTest::newRow("RepLibrary") << "Wayloft" << "RepLibrary.fr3" << QStringList() << "frxDsLibrary"
                                << QStringList{"WpId", "WpName", "Latitude", "Longitude", "Description", "CalcLatitude",
                                               "CalcLongitude"}
                                << QStringList{"Latitude", "Longitude"} << QString() << QStringList();
    QTest::newRow("RepCinchwellAdv") << "Cinchwell" << "RepCinchwellAdv.fr3" << CinchwellVariables() << "frxDBDataset"
                                     << QStringList{"RecId", "Type", "Position", "Number", "MSL", "VerticalAngle", "LeverArm"}
                                     << QStringList{"RecId", "Number", "MSL", "VerticalAngle", "LeverArm"}
                                     << QString() << QStringList();
    QTest::newRow("RepCinchwellAlt") << "Cinchwell" << "RepCinchwellAlt.fr3" << CinchwellVariables() << "frxDBDataset"
                                     << QStringList{"RecId", "mtType", "mtMSL", "mtAlpha", "mtVertPos", "mtBeta",
                                                    "mtHorizPos", "mtC", "mtFy", "mtCSFy", "mtFx", "mtCSFx"}
                                     << QStringList{"RecId", "mtMSL", "mtAlpha", "mtBeta", "mtC", "mtFy", "mtCSFy", "mtFx", "mtCSFx"}
                                     << QString() << QStringList();
}

void TestReportTemplates::templatesShowEveryValueAndRow()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    QFETCH(QStringList, variables);
    QFETCH(QString, listed);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, numeric);
    QFETCH(QString, header);
    QFETCH(QStringList, headerFields);

    const ReportTemplate t = ReadReportTemplateBytes(TemplateBytes(program, name), name);
    EchoProvider p;
    p.names = variables;
    constexpr int rows = 60;
    p.sets.push_back(EchoSet(listed, fields, numeric, rows));
    if (!header.isEmpty())
        p.sets.push_back(EchoSet(header, headerFields, {QStringLiteral("Distance"), QStringLiteral("RouteId"), QStringLiteral("WpCount")}, 1));
    const PreparedReport r = PrepareReport(t, p);
    QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(QLatin1Char('\n'))));
    QVERIFY(r.pages.size() >= 2);
    SavePages(r, QFileInfo(name).completeBaseName());

    // Every variable is asked for and printed in full, on one line.
    const QString text = AllText(r);
    for (const QString &v : variables) {
        QVERIFY2(p.asked.count(v), qPrintable(v + QStringLiteral(" not used")));
        QVERIFY2(QRegularExpression(QStringLiteral("(^|[^A-Za-z0-9])%1#").arg(v)).match(text).hasMatch(), qPrintable(v));
    }
    // One line per row in the data set's order, with its text fields shown.
    const QString firstText = [&] {
        for (const QString &f : fields)
            if (!numeric.contains(f))
                return f;
        return QString();
    }();
    qsizetype at = -1;
    for (int i = 1; i <= rows; ++i) {
        const qsizetype found = text.indexOf(QStringLiteral("%1 %2\n").arg(firstText).arg(i));
        QVERIFY2(found > at, qPrintable(QStringLiteral("row %1").arg(i)));
        at = found;
    }
    for (const QString &f : headerFields)
        if (f == QLatin1String("RouteNo") || f == QLatin1String("Departure") || f == QLatin1String("Destination"))
            QVERIFY2(text.contains(f + QStringLiteral(" 1")), qPrintable(f));

    // Page numbers on every page, the footer under everything else.
    for (size_t i = 0; i < r.pages.size(); ++i) {
        QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(r.pages.size())));
        double footerTop = 0;
        for (const PreparedObject &o : r.pages[i].objects)
            if (o.style->name == QLatin1String("PageNumber"))
                footerTop = o.rect.top() - 8;
        QVERIFY(footerTop > 0);
        for (const PreparedObject &o : r.pages[i].objects)
            if (o.style->name != QLatin1String("PageNumber") && o.style->name != QLatin1String("PrintedOn") && o.type == ReportObjectType::Memo)
                QVERIFY2(o.rect.bottom() <= footerTop + 0.01, qPrintable(o.style->name));
    }
}

void TestReportTemplates::newTemplatesFolderReceivesTheDefaults()
{
    // A fresh home, so that the folders are created here for the first time on every run.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    const ProgramPaths paths = PreparePaths(SuiteProgram::Cinchwell, QCoreApplication::applicationDirPath());
    QVERIFY2(paths.templates.startsWith(home.path()), qPrintable(paths.templates));
    for (const auto &[name, bytes] : DefaultReportTemplates(QStringLiteral("Cinchwell"))) {
        QFile f(paths.templates + name);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        QCOMPARE(f.readAll(), bytes);
    }
    // A template the user changed stays as it is.
    QFile changed(paths.templates + QStringLiteral("RepCinchwellAdv.fr3"));
    QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("<TfrxReport/>");
    changed.close();
    PreparePaths(SuiteProgram::Cinchwell, QCoreApplication::applicationDirPath());
    QVERIFY(changed.open(QIODevice::ReadOnly));
    QCOMPARE(changed.readAll(), QByteArray("<TfrxReport/>"));
}

QTEST_MAIN(TestReportTemplates)
#include "tst_report_templates.moc"
