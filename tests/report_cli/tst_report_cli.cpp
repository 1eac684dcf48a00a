// The report command of the three companions, run as processes: the figures the companion
// itself prints for a document must appear in the document's PDF and text reports, the
// per-user template is found (and its absence reported) without creating anything, and
// faulty requests are refused before any output is written.
#include "CompanionTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a companion with HOME (and the folders derived from it) at `home`.
Run RunCli(const QString &program, const QStringList &args, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString Fixture(const QString &area, const QString &name)
{
    return QStringLiteral(SUITE_TEST_DATA_DIR "/") + area + QLatin1Char('/') + name;
}

QString DefaultTemplate(const QString &program, const QString &name)
{
    return QStringLiteral(SUITE_TEMPLATES_DIR "/") + program + QLatin1Char('/') + name;
}

QString Cli(const QString &program)
{
    if (program == QLatin1String("Keelmark"))
        return QStringLiteral(KEELMARK_CLI);
    if (program == QLatin1String("Wayloft"))
        return QStringLiteral(WAYLOFT_CLI);
    return QStringLiteral(CINCHWELL_CLI);
}

// "NAME=VALUE" lines of `values` and `legs`.
QMap<QString, QString> NameValues(const QString &text)
{
    QMap<QString, QString> values;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

QString ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Runs of blanks close up, so that a value laid out over a column reads as one phrase.
QString Squeezed(const QString &text)
{
    QString s = text;
    s.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return s;
}

QByteArray RunTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// What a spreadsheet shows, read by other programs than the one that wrote it: unzip for
// the package, Qt's XML reader for its parts. Texts one a line; figures also as numbers.
struct SheetContent
{
    QString text;
    QList<double> numbers;
    QString strings; // the texts of text cells only, one a line
};

SheetContent ReadOds(const QString &path)
{
    SheetContent out;
    QXmlStreamReader xml(RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("content.xml")}));
    QString cellType;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("table-cell"))
            cellType = xml.attributes().value(QLatin1String("office:value-type")).toString();
        if (xml.name() == QLatin1String("table-cell") && cellType == QLatin1String("float"))
            out.numbers << xml.attributes().value(QLatin1String("office:value")).toDouble();
        else if (xml.name() == QLatin1String("p")) {
            const QString p = xml.readElementText(QXmlStreamReader::IncludeChildElements) + QLatin1Char('\n');
            out.text += p;
            if (cellType == QLatin1String("string"))
                out.strings += p;
        }
    }
    return out;
}

SheetContent ReadXlsx(const QString &path)
{
    SheetContent out;
    QStringList shared;
    QXmlStreamReader strings(RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")}));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("si"))
            shared << strings.readElementText(QXmlStreamReader::IncludeChildElements);
    QXmlStreamReader sheet(RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")}));
    QString type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QLatin1String("c"))
            type = sheet.attributes().value(QLatin1String("t")).toString();
        else if (sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            if (type == QLatin1String("s")) {
                out.text += shared.value(v.toInt()) + QLatin1Char('\n');
                out.strings += shared.value(v.toInt()) + QLatin1Char('\n');
            }
            else
                out.numbers << v.toDouble();
        }
    }
    return out;
}

// The time of printing is the one thing in a report that changes from run to run.
QString WithoutTimeOfPrinting(QString text)
{
    static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"));
    return text.replace(stamp, QStringLiteral("YYYY-MM-DD hh:mm"));
}

// `templ` with the paper of its pages set to `width` by `height` mm, turned when `landscape`
// (a turned page stores its paper turned too), as page setup leaves it.
QByteArray WithPaper(QByteArray templ, double width, double height, bool landscape, int paperSize)
{
    if (landscape)
        std::swap(width, height);
    const auto set = [&](const char *name, const QString &value) {
        const QRegularExpression attribute(QStringLiteral("(<TfrxReportPage\\b[^>]*\\b%1=\")[^\"]*\"").arg(QLatin1String(name)));
        templ = QString::fromUtf8(templ).replace(attribute, QStringLiteral("\\1") + value + QLatin1Char('"')).toUtf8();
    };
    set("PaperWidth", QString::number(width));
    set("PaperHeight", QString::number(height));
    set("Orientation", landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"));
    set("PaperSize", QString::number(paperSize));
    return templ;
}

// The texts of a report's text export, each text standing apart by two or more blanks one
// item; the page numbers and the time of printing, which differ with the pages, left out.
QSet<QString> TextItems(const QString &text)
{
    static const QRegularExpression apart(QStringLiteral("\\s{2,}"));
    static const QRegularExpression pageNumber(QStringLiteral("\\bPage \\d+ of \\d+\\b"));
    QSet<QString> items;
    for (const QString &line : text.split(QLatin1Char('\n')))
        for (QString item : line.split(apart, Qt::SkipEmptyParts)) {
            item = WithoutTimeOfPrinting(item.trimmed()).replace(pageNumber, QStringLiteral("Page # of #"));
            if (!item.isEmpty())
                items.insert(item);
        }
    return items;
}

QStringList FilesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class TestReportCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reportShowsTheDocument_data();
    void reportShowsTheDocument();
    void spreadsheetFiguresAreNumbersAndNamesText_data();
    void spreadsheetFiguresAreNumbersAndNamesText();
    void defaultTemplateFromTheTemplatesFolder_data();
    void defaultTemplateFromTheTemplatesFolder();
    void sameOutputAsKept_data();
    void sameOutputAsKept();
    void formatOverridesTheExtension_data();
    void formatOverridesTheExtension();
    void builtInTemplateBeforeFirstStart_data();
    void builtInTemplateBeforeFirstStart();
    void missingTemplate_data();
    void missingTemplate();
    void refused_data();
    void refused();
    void everyPageSetupKeepsEveryText_data();
    void everyPageSetupKeepsEveryText();
    void objectWithoutPlaceExitsWithTwo_data();
    void objectWithoutPlaceExitsWithTwo();
    void surveyReportStatesUnitsMethodAndCondition_data();
    void surveyReportStatesUnitsMethodAndCondition();
    void voyageLabelOnlyWithAVoyageNumber_data();
    void voyageLabelOnlyWithAVoyageNumber();
    void exportsNameTheirReport_data();
    void exportsNameTheirReport();
    void pipedDocument_data();
    void pipedDocument();
    void outputIsNoInput_data();
    void outputIsNoInput();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void staleTemporaryFiles_data();
    void staleTemporaryFiles();

private:
    // The document's own figures, as the companion prints them: what its report must show.
    QStringList ExpectedTexts(const QString &program, const QStringList &document);

    QTemporaryDir m_dir;
    QString m_home;
};

void TestReportCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_home = m_dir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(m_home));
}

QStringList TestReportCli::ExpectedTexts(const QString &program, const QStringList &document)
{
    if (program == QLatin1String("Keelmark")) {
        const Run run = RunCli(Cli(program), QStringList{QStringLiteral("values")} + document, m_home);
        const QMap<QString, QString> v = NameValues(run.out);
        return {v.value(QStringLiteral("VesselName")), v.value(QStringLiteral("NetDesplacement")),
                v.value(QStringLiteral("NetDesplacement2")), v.value(QStringLiteral("TotalCargo")),
                v.value(QStringLiteral("Constant"))};
    }
    if (program == QLatin1String("Cinchwell")) {
        const Run run = RunCli(Cli(program), QStringList{QStringLiteral("values")} + document, m_home);
        const QMap<QString, QString> v = NameValues(run.out);
        return {v.value(QStringLiteral("VesselName")), v.value(QStringLiteral("Fy")),
                v.value(QStringLiteral("PortSlidingResult")), v.value(QStringLiteral("StbdSlidingResult")),
                v.value(QStringLiteral("FwdSlidingResult")), v.value(QStringLiteral("AftSlidingResult"))};
    }
    if (document.first() == QLatin1String("--library"))
        // The end of the longest description too: a long description wraps, it is not cut.
        return {QStringLiteral("Cape Finisterre"), QStringLiteral("Traffic separation scheme"), QStringLiteral("entry point"),
                QStringLiteral("310")};
    const Run run = RunCli(Cli(program), QStringList{QStringLiteral("legs")} + document, m_home);
    const QMap<QString, QString> v = NameValues(run.out);
    const QStringList legs = run.out.split(QLatin1Char('\n')).filter(QStringLiteral("\t"));
    return {v.value(QStringLiteral("RouteName")), v.value(QStringLiteral("Distance")), v.value(QStringLiteral("Description")),
            legs.value(1).section(QLatin1Char('\t'), 1, 1), legs.value(4).section(QLatin1Char('\t'), 1, 1)};
}

// A document of one of the programs and the standard template it is reported with.
struct ReportCase
{
    const char *tag;
    QString program;
    QStringList document;
    QString templateName;
};

// Rows "<document> <format>" of each format for the documents the reports are checked on,
// and `more` of them.
void AddReportRows(const QStringList &formats, const QList<ReportCase> &more = {})
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("document");
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("format");
    QList<ReportCase> cases{
        {"survey", "Keelmark", {Fixture(QStringLiteral("keelmark"), QStringLiteral("auto_metric.kmf")), QStringLiteral("--data-dir"),
                                QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark")}, "RepKeelmark.fr3"},
        {"manual imperial survey", "Keelmark", {Fixture(QStringLiteral("keelmark"), QStringLiteral("manual_imperial.kmf"))}, "RepKeelmark.fr3"},
        {"route", "Wayloft", {Fixture(QStringLiteral("report_cli"), QStringLiteral("mediterranean.wlf"))}, "RepRoute.fr3"},
        {"library", "Wayloft", {QStringLiteral("--library"), Fixture(QStringLiteral("report_cli"), QStringLiteral("library.xml"))},
         "RepLibrary.fr3"},
        {"advanced", "Cinchwell", {Fixture(QStringLiteral("cinchwell"), QStringLiteral("advanced-example.cwf"))}, "RepCinchwellAdv.fr3"},
        {"alternative", "Cinchwell", {Fixture(QStringLiteral("cinchwell"), QStringLiteral("alternative-example.cwf"))},
         "RepCinchwellAlt.fr3"}};
    cases += more;
    for (const QString &format : formats)
        for (const ReportCase &c : cases)
            QTest::addRow("%s %s", c.tag, qPrintable(format)) << c.program << c.document << c.templateName << format;
}

// Every report of the suite with the document that selects it and its standard template.
void AddStandardTemplateRows()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("document");
    QTest::addColumn<QString>("templateName");
    QTest::newRow("Keelmark") << "Keelmark"
                              << QStringList{Fixture(QStringLiteral("keelmark"), QStringLiteral("manual_metric.kmf"))}
                              << "RepKeelmark.fr3";
    QTest::newRow("Wayloft route") << "Wayloft"
                                   << QStringList{Fixture(QStringLiteral("report_cli"), QStringLiteral("mediterranean.wlf"))}
                                   << "RepRoute.fr3";
    QTest::newRow("Wayloft library") << "Wayloft"
                                     << QStringList{QStringLiteral("--library"),
                                                    Fixture(QStringLiteral("report_cli"), QStringLiteral("library.xml"))}
                                     << "RepLibrary.fr3";
    QTest::newRow("Cinchwell advanced")
        << "Cinchwell" << QStringList{Fixture(QStringLiteral("cinchwell"), QStringLiteral("advanced-example.cwf"))}
        << "RepCinchwellAdv.fr3";
    QTest::newRow("Cinchwell alternative")
        << "Cinchwell" << QStringList{Fixture(QStringLiteral("cinchwell"), QStringLiteral("alternative-example.cwf"))}
        << "RepCinchwellAlt.fr3";
}

void TestReportCli::reportShowsTheDocument_data()
{
    AddReportRows({QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("ods"), QStringLiteral("xlsx")});
}

void TestReportCli::reportShowsTheDocument()
{
    QFETCH(QString, program);
    QFETCH(QStringList, document);
    QFETCH(QString, templateName);
    QFETCH(QString, format);
    // The independent readers each format is checked with.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (format == QLatin1String("pdf") && pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (format == QLatin1String("rtf") && unrtf.isEmpty())
        QSKIP("unrtf is not installed");
    if ((format == QLatin1String("ods") || format == QLatin1String("xlsx")) && QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is not installed");

    const QStringList expected = ExpectedTexts(program, document);
    for (const QString &text : expected)
        QVERIFY2(!text.isEmpty(), qPrintable(expected.join(QLatin1Char('|'))));

    // The format follows the output's extension.
    const QString out = m_dir.filePath(QTest::currentDataTag() + QStringLiteral(".") + format);
    const Run run = RunCli(Cli(program),
                           QStringList{QStringLiteral("report")} + document
                               + QStringList{QStringLiteral("--template"), DefaultTemplate(program, templateName),
                                             QStringLiteral("--output"), out},
                           m_home);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(run.out.isEmpty());

    QString text;
    QList<double> numbers;
    if (format == QLatin1String("pdf")) {
        QFile pdf(out);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        text = QString::fromUtf8(RunTool(pdftotext, {QStringLiteral("-layout"), out, QStringLiteral("-")}));
    } else if (format == QLatin1String("rtf")) {
        text = QString::fromUtf8(RunTool(unrtf, {QStringLiteral("--text"), out}));
    } else if (format == QLatin1String("ods") || format == QLatin1String("xlsx")) {
        const SheetContent sheet = format == QLatin1String("ods") ? ReadOds(out) : ReadXlsx(out);
        text = sheet.text;
        numbers = sheet.numbers;
        QVERIFY(!numbers.isEmpty());
    } else {
        text = ReadAll(out);
        QVERIFY(!text.contains(QLatin1Char('\f')));
        QVERIFY(!text.contains(QStringLiteral("\n\n")));
    }
    QVERIFY(!text.isEmpty());
    const QString squeezed = Squeezed(text);
    for (const QString &value : expected) {
        // A figure in a spreadsheet may be a number cell, shown through its number format.
        bool isNumber = false;
        const double figure = value.toDouble(&isNumber);
        const bool asNumber = isNumber && std::any_of(numbers.cbegin(), numbers.cend(), [&](double n) { return qAbs(n - figure) < 1e-9; });
        QVERIFY2(asNumber || squeezed.contains(Squeezed(value)), qPrintable(value + QStringLiteral(" not in:\n") + text));
    }
}

void TestReportCli::spreadsheetFiguresAreNumbersAndNamesText_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("format");
    for (const char *format : {"ods", "xlsx"}) {
        QTest::addRow("survey %s", format) << "Keelmark" << format;
        QTest::addRow("route %s", format) << "Wayloft" << format;
    }
}

// The figures of the standard reports stay numbers in a spreadsheet, while a voyage or route
// number that only looks like one keeps its text, leading zeros and all.
void TestReportCli::spreadsheetFiguresAreNumbersAndNamesText()
{
    QFETCH(QString, program);
    QFETCH(QString, format);
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is not installed");
    QString document, templateName;
    QStringList figures, texts;
    if (program == QLatin1String("Keelmark")) {
        QFile source(Fixture(QStringLiteral("keelmark"), QStringLiteral("manual_metric.kmf")));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray survey = source.readAll();
        QVERIFY(survey.contains("<VoyageNumber>V-12</VoyageNumber>"));
        survey.replace("<VoyageNumber>V-12</VoyageNumber>", "<VoyageNumber>007</VoyageNumber>");
        document = m_dir.filePath(QStringLiteral("voyage-007.kmf"));
        QFile copy(document);
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(survey) == survey.size());
        copy.close();
        templateName = QStringLiteral("RepKeelmark.fr3");
        const QMap<QString, QString> v = NameValues(RunCli(Cli(program), {QStringLiteral("values"), document}, m_home).out);
        QCOMPARE(v.value(QStringLiteral("VoyageNumber")), QStringLiteral("007"));
        // The total cargo prints in a sentence with its unit, which is text.
        figures = {v.value(QStringLiteral("NetDesplacement")), v.value(QStringLiteral("NetDesplacement2")),
                   v.value(QStringLiteral("FwdPort"))};
        texts = {QStringLiteral("007"), QStringLiteral("TOTAL CARGO:  %1 t").arg(v.value(QStringLiteral("TotalCargo")))};
    } else {
        document = Fixture(QStringLiteral("report_cli"), QStringLiteral("mediterranean.wlf"));
        templateName = QStringLiteral("RepRoute.fr3");
        const Run run = RunCli(Cli(program), {QStringLiteral("legs"), document}, m_home);
        const QMap<QString, QString> v = NameValues(run.out);
        const QStringList legs = run.out.split(QLatin1Char('\n')).filter(QStringLiteral("\t"));
        QVERIFY(legs.size() >= 2);
        figures = {v.value(QStringLiteral("Distance")), legs[1].section(QLatin1Char('\t'), 5, 5)};
        texts = {v.value(QStringLiteral("RouteNo"))};
    }
    const QString out = m_dir.filePath(QTest::currentDataTag() + QStringLiteral(".") + format);
    const Run run = RunCli(Cli(program),
                           {QStringLiteral("report"), document, QStringLiteral("--template"), DefaultTemplate(program, templateName),
                            QStringLiteral("--output"), out},
                           m_home);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const SheetContent sheet = format == QLatin1String("ods") ? ReadOds(out) : ReadXlsx(out);
    const QStringList cells = sheet.strings.split(QLatin1Char('\n'));
    for (const QString &figure : figures) {
        bool ok = false;
        const double value = figure.toDouble(&ok);
        QVERIFY2(ok, qPrintable(figure + QStringLiteral(" is no figure")));
        QVERIFY2(std::any_of(sheet.numbers.cbegin(), sheet.numbers.cend(), [&](double n) { return qAbs(n - value) < 1e-9; }),
                 qPrintable(figure + QStringLiteral(" is not a number cell")));
        QVERIFY2(!cells.contains(figure), qPrintable(figure + QStringLiteral(" is also a text cell")));
    }
    for (const QString &text : texts) {
        QVERIFY2(!text.isEmpty(), "the document has no such text");
        QVERIFY2(cells.contains(text), qPrintable(text + QStringLiteral(" is not a text cell of its own:\n") + sheet.strings));
    }
}

void TestReportCli::defaultTemplateFromTheTemplatesFolder_data()
{
    AddStandardTemplateRows();
}

void TestReportCli::defaultTemplateFromTheTemplatesFolder()
{
    QFETCH(QString, program);
    QFETCH(QStringList, document);
    QFETCH(QString, templateName);
    // A template of our own under the standard name proves which file was read.
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Documents/Orvanto/") + program + QStringLiteral("/Templates"));
    QVERIFY(QDir().mkpath(folder));
    QFile own(folder + QLatin1Char('/') + templateName);
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">
<TfrxReportTitle Name="Title" Top="0" Height="40" Width="718">
<TfrxMemoView Name="Memo1" Left="0" Top="0" Width="600" Height="20" Text="Own template for the report command"/>
</TfrxReportTitle></TfrxReportPage></TfrxReport>
)");
    own.close();

    const QString out = home.filePath(QStringLiteral("report.txt"));
    const Run run = RunCli(Cli(program),
                           QStringList{QStringLiteral("report")} + document + QStringList{QStringLiteral("--output"), out},
                           home.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(ReadAll(out).contains(QStringLiteral("Own template for the report command")));
}

// The standard reports of fixed documents as text and as the text of their PDF, compared with
// the outputs kept under tests/data/report/kept: a change to layout or export that moves or
// loses a single character shows here. A differing output is left in the build folder.
void TestReportCli::sameOutputAsKept_data()
{
    // Pages enough for page breaks, repeated headers and page numbers too.
    AddReportRows({QStringLiteral("txt"), QStringLiteral("pdf")},
                  {{"long route", "Wayloft", {Fixture(QStringLiteral("report"), QStringLiteral("long_route.wlf"))}, "RepRoute.fr3"}});
}

void TestReportCli::sameOutputAsKept()
{
    QFETCH(QString, program);
    QFETCH(QStringList, document);
    QFETCH(QString, templateName);
    QFETCH(QString, format);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (format == QLatin1String("pdf") && pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    const QString out = m_dir.filePath(QStringLiteral("kept ") + QTest::currentDataTag() + QLatin1Char('.') + format);
    const Run run = RunCli(Cli(program),
                           QStringList{QStringLiteral("report")} + document
                               + QStringList{QStringLiteral("--template"), DefaultTemplate(program, templateName),
                                             QStringLiteral("--output"), out},
                           m_home);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString text = WithoutTimeOfPrinting(format == QLatin1String("pdf")
                                                   ? QString::fromUtf8(RunTool(pdftotext, {QStringLiteral("-layout"), out, QStringLiteral("-")}))
                                                   : ReadAll(out));
    QVERIFY(!text.isEmpty());
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".txt");
    const QString kept = ReadAll(QStringLiteral(SUITE_TEST_DATA_DIR "/report/kept/") + name);
    if (text != kept) {
        const QString folder = QStringLiteral(SUITE_SCREENSHOT_DIR "/../report-outputs");
        QDir().mkpath(folder);
        QFile actual(folder + QLatin1Char('/') + name);
        if (actual.open(QIODevice::WriteOnly))
            actual.write(text.toUtf8());
        QFAIL(qPrintable(QStringLiteral("differs from the kept output; this run's is in ") + QFileInfo(actual).absoluteFilePath()));
    }
}

void TestReportCli::formatOverridesTheExtension_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("odt") << "odt" << QByteArray("PK");
    QTest::newRow("HTML") << "HTML" << QByteArray("<");
    QTest::newRow("pdf") << "Pdf" << QByteArray("%PDF-");
    QTest::newRow("rtf") << "rtf" << QByteArray("{\\rtf1");
    // An OpenDocument package names its type first, uncompressed, right after the entry's header.
    QTest::newRow("ods") << "ODS" << QByteArray("PK\x03\x04").append(26, '?').append("mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
    QTest::newRow("xlsx") << "xlsx" << QByteArray("PK\x03\x04");
}

void TestReportCli::formatOverridesTheExtension()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, start);
    const QString out = m_dir.filePath(QStringLiteral("report.dat"));
    QFile::remove(out);
    const Run run = RunCli(Cli(QStringLiteral("Cinchwell")),
                           {QStringLiteral("report"), Fixture(QStringLiteral("cinchwell"), QStringLiteral("advanced-example.cwf")),
                            QStringLiteral("--format"), format, QStringLiteral("--output"), out, QStringLiteral("--template"),
                            DefaultTemplate(QStringLiteral("Cinchwell"), QStringLiteral("RepCinchwellAdv.fr3"))},
                           m_home);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.read(start.size());
    QCOMPARE(bytes.size(), start.size());
    for (qsizetype i = 0; i < start.size(); ++i)
        QVERIFY2(start[i] == '?' || bytes[i] == start[i], qPrintable(QStringLiteral("byte %1").arg(i)));
}

void TestReportCli::builtInTemplateBeforeFirstStart_data()
{
    AddStandardTemplateRows();
}

void TestReportCli::builtInTemplateBeforeFirstStart()
{
    QFETCH(QString, program);
    QFETCH(QStringList, document);
    QFETCH(QString, templateName);
    // A home where the program has never run: no Templates folder.
    QTemporaryDir home;
    const QString out = m_dir.filePath(QTest::currentDataTag() + QStringLiteral("-built-in.txt"));
    const Run run = RunCli(Cli(program),
                           QStringList{QStringLiteral("report")} + document + QStringList{QStringLiteral("--output"), out},
                           home.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString folder = home.filePath(QStringLiteral("Documents/Orvanto/") + program + QStringLiteral("/Templates/"));
    QCOMPARE(run.err, QStringLiteral("The Templates folder %1 does not exist yet: using the built-in %2.\n").arg(folder, templateName));
    // The report is the standard one: the same text as from the template file itself.
    const QString fromFile = m_dir.filePath(QTest::currentDataTag() + QStringLiteral("-file.txt"));
    const Run direct = RunCli(Cli(program),
                              QStringList{QStringLiteral("report")} + document
                                  + QStringList{QStringLiteral("--template"), DefaultTemplate(program, templateName),
                                                QStringLiteral("--output"), fromFile},
                              home.path());
    QVERIFY2(direct.exitCode == 0, qPrintable(direct.err));
    const QString text = ReadAll(out);
    QVERIFY(!text.isEmpty());
    // Only the time of printing may differ.
    QCOMPARE(WithoutTimeOfPrinting(text), WithoutTimeOfPrinting(ReadAll(fromFile)));
    QCOMPARE(FilesUnder(home.path()), QStringList());
}

void TestReportCli::missingTemplate_data()
{
    AddStandardTemplateRows();
    QTest::newRow("named template") << "Cinchwell"
                                    << QStringList{Fixture(QStringLiteral("cinchwell"), QStringLiteral("advanced-example.cwf")),
                                                   QStringLiteral("--template"), QStringLiteral("/no/such/Mine.fr3")}
                                    << "Mine.fr3";
}

void TestReportCli::missingTemplate()
{
    QFETCH(QString, program);
    QFETCH(QStringList, document);
    QFETCH(QString, templateName);
    // The program has run (its Templates folder exists) but the template was taken away.
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Documents/Orvanto/") + program + QStringLiteral("/Templates"));
    QVERIFY(QDir().mkpath(folder));
    const QStringList before = FilesUnder(home.path());
    const QString out = m_dir.filePath(QStringLiteral("missing.pdf"));
    const Run run = RunCli(Cli(program),
                           QStringList{QStringLiteral("report")} + document + QStringList{QStringLiteral("--output"), out},
                           home.path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Unable to find '") + templateName + QStringLiteral("' file.\n")),
             qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(out));
    // The companion made nothing of its own on the way.
    QCOMPARE(FilesUnder(home.path()), before);
}

void TestReportCli::refused_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args"); // %1: the output file
    QTest::addColumn<QString>("message");
    const QString survey = Fixture(QStringLiteral("keelmark"), QStringLiteral("manual_metric.kmf"));
    const QString route = Fixture(QStringLiteral("report_cli"), QStringLiteral("mediterranean.wlf"));
    const QString library = Fixture(QStringLiteral("report_cli"), QStringLiteral("library.xml"));
    const QString calc = Fixture(QStringLiteral("cinchwell"), QStringLiteral("advanced-example.cwf"));
    const QString bad = QStringLiteral("Unknown report format 'docx': use pdf, txt, html, odt, rtf, ods or xlsx.");
    QTest::newRow("Keelmark bad format") << "Keelmark" << QStringList{"report", survey, "--format", "docx", "--output", "%1"} << bad;
    QTest::newRow("Wayloft bad format") << "Wayloft" << QStringList{"report", route, "--format=docx", "--output", "%1"} << bad;
    QTest::newRow("Cinchwell bad format") << "Cinchwell" << QStringList{"report", calc, "--output", "%1", "--format", "docx"}
                                          << bad;
    QTest::newRow("format not told by the output")
        << "Cinchwell" << QStringList{"report", calc, "--output", "%1.docx"}
        << "Cannot tell the report format from '%1.docx': give --format pdf, txt, html, odt, rtf, ods or xlsx.";
    QTest::newRow("no output") << "Keelmark" << QStringList{"report", survey, "--format", "pdf"} << "usage: keelmark-cli";
    QTest::newRow("option without value") << "Cinchwell" << QStringList{"report", calc, "--output"} << "usage: cinchwell-cli";
    QTest::newRow("route and library") << "Wayloft" << QStringList{"report", route, "--library", library, "--output", "%1"}
                                       << "Usage: wayloft-cli";
    QTest::newRow("unknown option") << "Wayloft" << QStringList{"report", route, "--pages", "2", "--output", "%1"}
                                    << "Usage: wayloft-cli";
    // A route or library is read while the template is: the document's fault still comes first.
    QTest::newRow("route missing, template not one") << "Wayloft" << QStringList{"report", "/no/such.wlf", "--template", route, "--output", "%1"}
                                                     << "Unable to open the file: /no/such.wlf";
    QTest::newRow("template not one") << "Wayloft" << QStringList{"report", route, "--template", route, "--output", "%1"}
                                      << QStringLiteral("The file '%1' is not a report template.").arg(route);
    QTest::newRow("library missing") << "Wayloft" << QStringList{"report", "--library", "/no/such.xml", "--output", "%1"}
                                     << "Unable to load the file: /no/such.xml";
    QTest::newRow("document missing") << "Cinchwell" << QStringList{"report", "/no/such.cwf", "--output", "%1"}
                                      << "Unable to open the file: /no/such.cwf";
    QTest::newRow("output folder missing")
        << "Cinchwell"
        << QStringList{"report", calc, "--template", DefaultTemplate(QStringLiteral("Cinchwell"), QStringLiteral("RepCinchwellAdv.fr3")),
                       "--output", "/no/such/folder/out.pdf"}
        << "Unable to export to the file: /no/such/folder/out.pdf";
}

void TestReportCli::refused()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString out = m_dir.filePath(QStringLiteral("refused.pdf"));
    for (QString &a : args)
        a.replace(QStringLiteral("%1"), out);
    message.replace(QStringLiteral("%1"), out);
    const Run run = RunCli(Cli(program), args, m_home);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QVERIFY(!QFileInfo::exists(out));
}

// Every standard template laid out on A4 or US Letter, upright or turned, prints every text
// it prints on upright A4, the page's own texts aside: a band taller than the turned page goes
// on over the next page rather than lose its lower rows.
void TestReportCli::everyPageSetupKeepsEveryText_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("document");
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("paperSize");
    const QList<ReportCase> cases{
        {"survey", "Keelmark", {Fixture(QStringLiteral("keelmark"), QStringLiteral("auto_metric.kmf")), QStringLiteral("--data-dir"),
                                QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark")}, "RepKeelmark.fr3"},
        {"manual survey", "Keelmark", {Fixture(QStringLiteral("keelmark"), QStringLiteral("manual_imperial.kmf"))}, "RepKeelmark.fr3"},
        {"route", "Wayloft", {Fixture(QStringLiteral("report"), QStringLiteral("long_route.wlf"))}, "RepRoute.fr3"},
        {"library", "Wayloft", {QStringLiteral("--library"), Fixture(QStringLiteral("report_cli"), QStringLiteral("library.xml"))},
         "RepLibrary.fr3"},
        {"advanced", "Cinchwell", {Fixture(QStringLiteral("cinchwell"), QStringLiteral("advanced-example.cwf"))}, "RepCinchwellAdv.fr3"},
        {"alternative", "Cinchwell", {Fixture(QStringLiteral("cinchwell"), QStringLiteral("alternative-example.cwf"))},
         "RepCinchwellAlt.fr3"}};
    struct Setup
    {
        const char *tag;
        double width, height;
        bool landscape;
        int paperSize;
    };
    const Setup setups[] = {{"A4 portrait", 210, 297, false, 9},
                            {"A4 landscape", 210, 297, true, 9},
                            {"Letter portrait", 215.9, 279.4, false, 1},
                            {"Letter landscape", 215.9, 279.4, true, 1}};
    for (const ReportCase &c : cases)
        for (const Setup &setup : setups)
            QTest::addRow("%s %s", c.tag, setup.tag) << c.program << c.document << c.templateName << setup.width
                                                     << setup.height << setup.landscape << setup.paperSize;
}

void TestReportCli::everyPageSetupKeepsEveryText()
{
    QFETCH(QString, program);
    QFETCH(QStringList, document);
    QFETCH(QString, templateName);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, landscape);
    QFETCH(int, paperSize);
    QFile original(DefaultTemplate(program, templateName));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    const QByteArray turned = WithPaper(bytes, width, height, landscape, paperSize);
    QVERIFY(turned.contains(landscape ? "poLandscape" : "poPortrait"));

    QTemporaryDir dir;
    const auto report = [&](const QByteArray &templ, const QString &name) {
        QDir().mkpath(dir.filePath(name));
        const QString path = dir.filePath(name + QLatin1Char('/') + templateName);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(templ) != templ.size())
            return Run{};
        f.close();
        const QString out = dir.filePath(name + QStringLiteral(".txt"));
        Run run = RunCli(Cli(program),
                         QStringList{QStringLiteral("report")} + document
                             + QStringList{QStringLiteral("--template"), path, QStringLiteral("--output"), out},
                         m_home);
        run.out = ReadAll(out);
        return run;
    };
    const Run upright = report(bytes, QStringLiteral("upright"));
    QVERIFY2(upright.exitCode == 0 && upright.err.isEmpty(), qPrintable(upright.err));
    const Run setUp = report(turned, QStringLiteral("set-up"));
    // Nothing cut off, nothing to warn of.
    QVERIFY2(setUp.exitCode == 0 && setUp.err.isEmpty(), qPrintable(setUp.err));

    const QSet<QString> expected = TextItems(upright.out);
    QVERIFY(expected.size() > 10);
    const QSet<QString> found = TextItems(setUp.out);
    QStringList missing = (expected - found).values();
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(QStringLiteral(" | ")) + QStringLiteral("\n") + setUp.out));
    QStringList added = (found - expected).values();
    added.sort();
    QVERIFY2(added.isEmpty(), qPrintable(QStringLiteral("added: ") + added.join(QStringLiteral(" | "))));

    // The PDF's pages are the paper set up, turned or not.
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        QSKIP("pdfinfo is not installed");
    const QString pdf = dir.filePath(QStringLiteral("set-up.pdf"));
    const Run written = RunCli(Cli(program),
                               QStringList{QStringLiteral("report")} + document
                                   + QStringList{QStringLiteral("--template"), dir.filePath(QStringLiteral("set-up/") + templateName),
                                                 QStringLiteral("--output"), pdf},
                               m_home);
    QVERIFY2(written.exitCode == 0, qPrintable(written.err));
    const QString info = QString::fromUtf8(RunTool(pdfinfo, {QStringLiteral("-l"), QStringLiteral("1000"), pdf}));
    static const QRegularExpression pageSize(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    int pages = 0;
    for (auto it = pageSize.globalMatch(info); it.hasNext(); ++pages) {
        const QRegularExpressionMatch m = it.next();
        const double w = m.captured(1).toDouble() * 25.4 / 72, h = m.captured(2).toDouble() * 25.4 / 72;
        QVERIFY2(qAbs(w - (landscape ? height : width)) < 0.5 && qAbs(h - (landscape ? width : height)) < 0.5,
                 qPrintable(m.captured(0)));
    }
    QVERIFY2(pages > 0, qPrintable(info));
}

// A report with something no page holds whole is written, and the report command says why on
// stderr and ends with exit code 2, as its help tells.
void TestReportCli::objectWithoutPlaceExitsWithTwo_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("document");
    QTest::addColumn<QByteArray>("band"); // the band's height and its memo's place and size
    QTest::addColumn<QString>("warning");
    const QStringList survey{Fixture(QStringLiteral("keelmark"), QStringLiteral("manual_metric.kmf"))};
    const QStringList route{Fixture(QStringLiteral("report_cli"), QStringLiteral("mediterranean.wlf"))};
    const QStringList calc{Fixture(QStringLiteral("cinchwell"), QStringLiteral("advanced-example.cwf"))};
    const QByteArray tall = R"(Height="1110"><TfrxMemoView Name="Memo1" Left="0" Top="40" Width="600" Height="1100")";
    const QByteArray wide = R"(Height="40"><TfrxMemoView Name="Memo1" Left="500" Top="0" Width="300" Height="20")";
    const QString cut = QStringLiteral("The band 'Title' is taller than the page and its object 'Memo1' has been cut off: "
                                       "the object is taller than the room between the page's header and footer.\n");
    const QString beyond = QStringLiteral("The object 'Memo1' of the band 'Title' does not fit between the page's margins");
    QTest::newRow("Keelmark, taller than a page") << "Keelmark" << survey << tall << cut;
    QTest::newRow("Keelmark, wider than the margins") << "Keelmark" << survey << wide << beyond;
    QTest::newRow("Wayloft, taller than a page") << "Wayloft" << route << tall << cut;
    QTest::newRow("Wayloft, wider than the margins") << "Wayloft" << route << wide << beyond;
    QTest::newRow("Cinchwell, taller than a page") << "Cinchwell" << calc << tall << cut;
    QTest::newRow("Cinchwell, wider than the margins") << "Cinchwell" << calc << wide << beyond;
}

void TestReportCli::objectWithoutPlaceExitsWithTwo()
{
    QFETCH(QString, program);
    QFETCH(QStringList, document);
    QFETCH(QByteArray, band);
    QFETCH(QString, warning);
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("Own.fr3"));
    QFile own(templ);
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write(R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">
<TfrxReportTitle Name="Title" Top="0" Width="718" )" + band + R"( Text="Report [Page#] of [TotalPages#]"/>
</TfrxReportTitle></TfrxReportPage></TfrxReport>
)");
    own.close();
    for (const QString &format : {QStringLiteral("txt"), QStringLiteral("pdf"), QStringLiteral("odt")}) {
        const QString out = dir.filePath(QStringLiteral("report.") + format);
        const Run run = RunCli(Cli(program),
                               QStringList{QStringLiteral("report")} + document
                                   + QStringList{QStringLiteral("--template"), templ, QStringLiteral("--output"), out},
                               m_home);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(warning), qPrintable(run.err));
        QVERIFY(QFileInfo(out).size() > 0);
    }
    const Run help = RunCli(Cli(program), {QStringLiteral("--help")}, m_home);
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(Squeezed(help.out).contains(QStringLiteral("Exit code 2 when the report is written but")), qPrintable(help.out));
}

void TestReportCli::surveyReportStatesUnitsMethodAndCondition_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("tpc");
    QTest::addColumn<QString>("mct");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("condition");
    QTest::newRow("auto metric") << "auto_metric.kmf" << "m" << "t/cm" << "t\u00B7m/cm" << "m\u00B3" << "Auto Metric" << "Loading";
    QTest::newRow("auto imperial") << "auto_imperial.kmf" << "ft" << "t/in" << "t\u00B7ft/in" << "ft\u00B3" << "Auto Imperial"
                                   << "Discharging";
    QTest::newRow("manual metric") << "manual_metric.kmf" << "m" << "t/cm" << "t\u00B7m/cm" << "m\u00B3" << "Manual Metric"
                                   << "Loading";
    QTest::newRow("manual imperial") << "manual_imperial.kmf" << "ft" << "t/in" << "t\u00B7ft/in" << "ft\u00B3"
                                     << "Manual Imperial" << "Loading";
}

// Every figure of the survey report with its unit, in the text a user exports.
void TestReportCli::surveyReportStatesUnitsMethodAndCondition()
{
    QFETCH(QString, file);
    QFETCH(QString, length);
    QFETCH(QString, tpc);
    QFETCH(QString, mct);
    QFETCH(QString, volume);
    QFETCH(QString, method);
    QFETCH(QString, condition);
    const QStringList document{Fixture(QStringLiteral("keelmark"), file), QStringLiteral("--data-dir"),
                               QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark")};
    const QMap<QString, QString> v = NameValues(RunCli(Cli(QStringLiteral("Keelmark")), QStringList{QStringLiteral("values")} + document, m_home).out);
    QVERIFY(!v.isEmpty());
    const QString out = m_dir.filePath(QStringLiteral("units ") + file + QStringLiteral(".txt"));
    const Run run = RunCli(Cli(QStringLiteral("Keelmark")),
                           QStringList{QStringLiteral("report")} + document
                               + QStringList{QStringLiteral("--template"), DefaultTemplate(QStringLiteral("Keelmark"), QStringLiteral("RepKeelmark.fr3")),
                                             QStringLiteral("--output"), out},
                           m_home);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString text = Squeezed(ReadAll(out));

    // Label (unit) initial final, for every figure of the survey table.
    const QStringList lengths{"Forward draft, port", "Forward draft, starboard", "Forward perpendicular correction",
                              "Forward draft, corrected", "Aft draft, port", "Aft draft, starboard", "Aft perpendicular correction",
                              "Aft draft, corrected", "Midships draft, port", "Midships draft, starboard", "Midships correction",
                              "Midships draft, corrected", "True trim", "Mean of means draft", "L.C.F."};
    const QStringList weights{"Displacement at mean of means", "List correction", "First trim correction", "Second trim correction",
                              "Density correction", "Corrected displacement", "Fuel oil", "Diesel and gas oil", "Lubricating oil",
                              "Sludge", "Ballast water", "Fresh water", "Other", "Total deductibles", "Net displacement"};
    const QStringList variables{"FwdPort", "FwdStbd", "FwdCorrection", "FwdCorrected", "AftPort", "AftStbd", "AftCorrection",
                                "AftCorrected", "MidPort", "MidStbd", "MidCorrection", "MidCorrected", "Trim", "MeanOfMeans", "LCF",
                                "Displacement", "ListCorrection", "FirstCorrection", "SecondCorrection", "DensityCorrection",
                                "DisplCorrected", "FO", "DO", "LO", "Sludge", "BW", "FW", "Other", "TotalStores", "NetDesplacement",
                                "TPC", "MCTCPlus", "MCTCMinus", "Density"};
    QStringList labels;
    for (const QString &l : lengths)
        labels << l + QStringLiteral(" (%1)").arg(length);
    for (const QString &w : weights)
        labels << w + QStringLiteral(" (t)");
    labels << QStringLiteral("T.P.C. (%1)").arg(tpc) << QStringLiteral("M.C.T. at mean of means + 0.5 %1 (%2)").arg(length, mct)
           << QStringLiteral("M.C.T. at mean of means - 0.5 %1 (%2)").arg(length, mct) << QStringLiteral("Water density (t/m\u00B3)");
    QCOMPARE(labels.size(), variables.size());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString line = QStringLiteral("\n%1 %2 %3\n").arg(labels[i], v.value(variables[i]), v.value(variables[i] + QLatin1Char('2')));
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + text));
    }
    for (const QString &line : {QStringLiteral("L.B.P. %1 %2").arg(v.value(QStringLiteral("LBP")), length),
                                QStringLiteral("Light ship %1 t").arg(v.value(QStringLiteral("LightShip"))),
                                QStringLiteral("Ship's constant: %1 t").arg(v.value(QStringLiteral("Constant"))),
                                QStringLiteral("TOTAL CARGO: %1 t").arg(v.value(QStringLiteral("TotalCargo"))),
                                QStringLiteral("Ballast water total (t)"), QStringLiteral("Condition %1\n").arg(condition),
                                QStringLiteral("Survey method %1\n").arg(method),
                                // the ballast table's units, under its captions
                                QStringLiteral("\n %1 t/m\u00B3 %2 %1 t %2 %1 t\n").arg(volume, length)})
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + text));
}

void TestReportCli::voyageLabelOnlyWithAVoyageNumber_data()
{
    QTest::addColumn<QByteArray>("voyage"); // as the survey file holds it
    QTest::addColumn<QString>("header");    // the page header's right-hand text
    QTest::newRow("with a number") << QByteArray("<VoyageNumber>V-12</VoyageNumber>") << "Example Bulker Voy. V-12";
    QTest::newRow("empty") << QByteArray("<VoyageNumber></VoyageNumber>") << "Example Bulker";
    QTest::newRow("empty element") << QByteArray("<VoyageNumber/>") << "Example Bulker";
}

void TestReportCli::voyageLabelOnlyWithAVoyageNumber()
{
    QFETCH(QByteArray, voyage);
    QFETCH(QString, header);
    QByteArray bytes = ReadAll(Fixture(QStringLiteral("keelmark"), QStringLiteral("auto_metric.kmf"))).toUtf8();
    QVERIFY(bytes.contains("<VoyageNumber>V-12</VoyageNumber>"));
    bytes.replace("<VoyageNumber>V-12</VoyageNumber>", voyage);
    QTemporaryDir dir;
    const QString survey = dir.filePath(QStringLiteral("survey.kmf"));
    QFile f(survey);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();
    for (const QString format : {QStringLiteral("txt"), QStringLiteral("pdf")}) {
        if (format == QLatin1String("pdf") && QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            continue;
        const QString out = dir.filePath(QStringLiteral("report.") + format);
        const Run run = RunCli(Cli(QStringLiteral("Keelmark")),
                               {QStringLiteral("report"), survey, QStringLiteral("--data-dir"), QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark"),
                                QStringLiteral("--template"), DefaultTemplate(QStringLiteral("Keelmark"), QStringLiteral("RepKeelmark.fr3")),
                                QStringLiteral("--output"), out},
                               m_home);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString text = Squeezed(format == QLatin1String("pdf")
                                          ? QString::fromUtf8(RunTool(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                                                                      {QStringLiteral("-layout"), out, QStringLiteral("-")}))
                                          : ReadAll(out));
        // On every page, and no "Voy." anywhere without a number.
        const QString line = QStringLiteral("Keelmark - Draught survey %1\n").arg(header);
        QCOMPARE(text.count(line), text.count(QStringLiteral("Page ")));
        QCOMPARE(text.contains(QLatin1String("Voy.")), header.contains(QLatin1String("Voy.")));
    }
}

void TestReportCli::exportsNameTheirReport_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("document");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("subject");
    const struct
    {
        const char *tag, *program;
        QStringList document;
        const char *subject;
    } reports[] = {
        {"survey", "Keelmark", {Fixture(QStringLiteral("keelmark"), QStringLiteral("manual_metric.kmf"))}, "Draught survey report"},
        {"route", "Wayloft", {Fixture(QStringLiteral("report_cli"), QStringLiteral("mediterranean.wlf"))}, "Route report"},
        {"library", "Wayloft", {QStringLiteral("--library"), Fixture(QStringLiteral("report_cli"), QStringLiteral("library.xml"))},
         "Waypoint library report"},
        {"advanced", "Cinchwell", {Fixture(QStringLiteral("cinchwell"), QStringLiteral("advanced-example.cwf"))}, "Cinchwell report"},
        {"alternative", "Cinchwell", {Fixture(QStringLiteral("cinchwell"), QStringLiteral("alternative-example.cwf"))}, "Cinchwell report"}};
    for (const char *format : {"pdf", "odt"})
        for (const auto &r : reports)
            QTest::addRow("%s %s", r.tag, format) << r.program << r.document << format << r.subject;
}

// What the companions' exports say of themselves: the maker as author, the report as subject.
void TestReportCli::exportsNameTheirReport()
{
    QFETCH(QString, program);
    QFETCH(QStringList, document);
    QFETCH(QString, format);
    QFETCH(QString, subject);
    const bool pdf = format == QLatin1String("pdf");
    const QString reader = QStandardPaths::findExecutable(pdf ? QStringLiteral("pdfinfo") : QStringLiteral("unzip"));
    if (reader.isEmpty())
        QSKIP("pdfinfo or unzip is not installed");
    const QString out = m_dir.filePath(QStringLiteral("particulars ") + QTest::currentDataTag() + QLatin1Char('.') + format);
    const Run run = RunCli(Cli(program), QStringList{QStringLiteral("report")} + document + QStringList{QStringLiteral("--output"), out}, m_home);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString meta = QString::fromUtf8(pdf ? RunTool(reader, {out}) : RunTool(reader, {QStringLiteral("-p"), out, QStringLiteral("meta.xml")}));
    const QStringList expected = pdf ? QStringList{QStringLiteral("\nAuthor: Orvanto\n"), QStringLiteral("\nSubject: %1\n").arg(subject)}
                                     : QStringList{QStringLiteral("<meta:initial-creator>Orvanto</meta:initial-creator>"),
                                                   QStringLiteral("<dc:subject>%1</dc:subject>").arg(subject)};
    for (const QString &e : expected)
        QVERIFY2(Squeezed(meta).contains(e), qPrintable(e + QStringLiteral(" not in:\n") + meta));
}

// Runs a companion as RunCli does, with `prepare` setting up the process too.
template <typename Prepare>
CompanionRun RunIn(const QString &home, const QString &program, const QStringList &args, Prepare &&prepare)
{
    return RunCompanionProcess(program, args, [&](QProcess &p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        p.setProcessEnvironment(env);
        prepare(p);
    });
}

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestReportCli::pipedDocument_data()
{
    AddStandardTemplateRows();
}

// The report of a document read through a named pipe is the report of the file: read twice,
// the second opening would wait for a writer that has gone.
void TestReportCli::pipedDocument()
{
    QFETCH(QString, program);
    QFETCH(QStringList, document);
    QFETCH(QString, templateName);
    const QString file = document.last();
    const QString pipe = m_dir.filePath(QStringLiteral("piped-%1.%2").arg(QTest::currentDataTag(), QFileInfo(file).suffix()));
    PipeFeed feed(pipe, file);
    QVERIFY(feed.Ready());
    const auto report = [&](const QString &from, const QString &out) {
        QStringList args = QStringList{QStringLiteral("report")} + document;
        args.last() = from;
        args << QStringLiteral("--template") << DefaultTemplate(program, templateName) << QStringLiteral("--output") << out;
        return RunIn(m_home, Cli(program), args, [](QProcess &) {});
    };
    const QString fromFile = m_dir.filePath(QStringLiteral("from-file.txt"));
    const QString fromPipe = m_dir.filePath(QStringLiteral("from-pipe.txt"));
    const CompanionRun a = report(file, fromFile);
    const CompanionRun b = report(pipe, fromPipe);
    QVERIFY2(b.finished, "the companion did not finish reading a pipe");
    QCOMPARE(a.exitCode, 0);
    QCOMPARE(b.exitCode, 0);
    QCOMPARE(b.err, a.err);
    QVERIFY(Bytes(fromFile).size() > 100);
    QCOMPARE(Bytes(fromPipe), Bytes(fromFile));
}

void TestReportCli::outputIsNoInput_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args"); // %d: the test's folder, where the inputs are copied
    QTest::addColumn<QString>("output");   // the input the output names, in %d
    QTest::addColumn<QString>("as");       // how: "same", "link" (a symbolic link), "hard" (a hard link), "dot" (./name)
    const QString kmfArgs = QStringLiteral("report|%d/auto_metric.kmf|--data-dir|%d|--template|%d/RepKeelmark.fr3|--format|txt");
    QTest::newRow("route plan as its own report")
        << "Wayloft" << QStringList{"report", "%d/self.wlf", "--format", "txt", "--output", "OUT"} << "self.wlf" << "same";
    QTest::newRow("route plan through ./")
        << "Wayloft" << QStringList{"report", "%d/self.wlf", "--format", "pdf", "--output", "OUT"} << "self.wlf" << "dot";
    QTest::newRow("library through a link")
        << "Wayloft" << QStringList{"report", "--library", "%d/library.xml", "--format", "txt", "--output", "OUT"} << "library.xml"
        << "link";
    QTest::newRow("calculation through a hard link")
        << "Cinchwell" << QStringList{"report", "%d/advanced-example.cwf", "--format", "odt", "--output", "OUT"}
        << "advanced-example.cwf" << "hard";
    QTest::newRow("the template") << "Keelmark" << (kmfArgs.split(QLatin1Char('|')) << "--output" << "OUT") << "RepKeelmark.fr3"
                                  << "same";
    QTest::newRow("the ship file") << "Keelmark" << (kmfArgs.split(QLatin1Char('|')) << "--output" << "OUT")
                                   << "Example Bulker.xml" << "same";
}

// A report never replaces a file it is made from, under whatever name the output gives it.
void TestReportCli::outputIsNoInput()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, output);
    QFETCH(QString, as);
    QTemporaryDir dir;
    const QMap<QString, QString> sources = {
        {"self.wlf", Fixture(QStringLiteral("report_cli"), QStringLiteral("mediterranean.wlf"))},
        {"library.xml", Fixture(QStringLiteral("report_cli"), QStringLiteral("library.xml"))},
        {"advanced-example.cwf", Fixture(QStringLiteral("cinchwell"), QStringLiteral("advanced-example.cwf"))},
        {"auto_metric.kmf", Fixture(QStringLiteral("keelmark"), QStringLiteral("auto_metric.kmf"))},
        {"Example Bulker.xml", Fixture(QStringLiteral("keelmark"), QStringLiteral("Example Bulker.xml"))},
        {"RepKeelmark.fr3", DefaultTemplate(QStringLiteral("Keelmark"), QStringLiteral("RepKeelmark.fr3"))}};
    QMap<QString, QByteArray> before;
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        QVERIFY(QFile::copy(it.value(), dir.filePath(it.key())));
        before[it.key()] = Bytes(dir.filePath(it.key()));
    }
    QString out = dir.filePath(output);
    if (as == QLatin1String("link") || as == QLatin1String("hard")) {
        out = dir.filePath(QStringLiteral("other-name"));
        if (as == QLatin1String("link"))
            QVERIFY(QFile::link(dir.filePath(output), out));
        else
            QVERIFY(::link(QFile::encodeName(dir.filePath(output)).constData(), QFile::encodeName(out).constData()) == 0);
    } else if (as == QLatin1String("dot")) {
        out = dir.path() + QStringLiteral("/./") + output;
    }
    for (QString &a : args)
        a = a == QLatin1String("OUT") ? out : a.replace(QStringLiteral("%d"), dir.path());
    const CompanionRun run = RunIn(m_home, Cli(program), args, [](QProcess &) {});
    QCOMPARE(run.exitCode, 1);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith(QStringLiteral("Unable to export to the file: ") + out + QStringLiteral("\nIt is the same file as the input ")),
             qPrintable(err));
    for (auto it = before.begin(); it != before.end(); ++it)
        QVERIFY2(Bytes(dir.filePath(it.key())) == it.value(), qPrintable(it.key()));
}

void TestReportCli::fileSizeLimit_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args"); // OUT: the output
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message"); // how stderr begins, OUT for the output
    const QString survey = Fixture(QStringLiteral("keelmark"), QStringLiteral("manual_metric.kmf"));
    const QString route = Fixture(QStringLiteral("report_cli"), QStringLiteral("mediterranean.wlf"));
    const QString calc = Fixture(QStringLiteral("cinchwell"), QStringLiteral("advanced-example.cwf"));
    const QString exportFailure = QStringLiteral("Unable to export to the file: OUT\n");
    QTest::newRow("Keelmark text") << "Keelmark"
                                   << QStringList{"report", survey, "--template", DefaultTemplate("Keelmark", "RepKeelmark.fr3"), "--output", "OUT"}
                                   << "survey.txt" << exportFailure;
    QTest::newRow("Wayloft PDF") << "Wayloft"
                                 << QStringList{"report", route, "--template", DefaultTemplate("Wayloft", "RepRoute.fr3"), "--output", "OUT"}
                                 << "route.pdf" << exportFailure;
    QTest::newRow("Wayloft spreadsheet")
        << "Wayloft" << QStringList{"report", route, "--template", DefaultTemplate("Wayloft", "RepRoute.fr3"), "--output", "OUT"}
        << "route.xlsx" << exportFailure;
    QTest::newRow("Wayloft convert") << "Wayloft" << QStringList{"convert", route, "OUT"} << "route.gpx" << exportFailure;
    QTest::newRow("Wayloft convert to a route plan") << "Wayloft" << QStringList{"convert", route, "OUT"} << "route.wlf"
                                                     << QStringLiteral("Unable to save the file: OUT\n");
    QTest::newRow("Cinchwell ODT")
        << "Cinchwell" << QStringList{"report", calc, "--template", DefaultTemplate("Cinchwell", "RepCinchwellAdv.fr3"), "--output", "OUT"}
        << "lashing.odt" << exportFailure;
}

// Under a file-size limit a write fails with its reason, as any failed write does: the
// signal the system sends does not end the companion without a word, the library behind
// the spreadsheet says nothing of its own, and the old file stays.
void TestReportCli::fileSizeLimit()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, output);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString out = dir.filePath(output);
    {
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old file");
    }
    for (QString &a : args)
        if (a == QLatin1String("OUT"))
            a = out;
    const CompanionRun run = RunIn(m_home, Cli(program), args, [](QProcess &p) { LimitFileSize(p, 512); });
    QVERIFY2(!run.crashed, "ended by a signal");
    QCOMPARE(run.exitCode, 1);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith(QString(message).replace(QStringLiteral("OUT"), out)), qPrintable(err));
    QVERIFY2(err.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(err));
    QVERIFY2(!err.contains(QStringLiteral("[ERROR]")), qPrintable(err));
    QCOMPARE(Bytes(out), QByteArray("old file"));
}

void TestReportCli::staleTemporaryFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("ageHours");
    QTest::addColumn<bool>("removed");
    // 999999999 is beyond any process id the system hands out.
    QTest::newRow("folder of a dead run") << "orvanto-999999999-a1B2c3" << true << 48 << true;
    QTest::newRow("file of a dead run") << "orvanto-999999999-Zz9Yy8" << false << 48 << true;
    QTest::newRow("recent, of a dead run") << "orvanto-999999999-q1w2e3" << true << 1 << false;
    QTest::newRow("of a running process") << QStringLiteral("orvanto-%1-r4t5y6").arg(QCoreApplication::applicationPid()) << true
                                          << 48 << false;
    QTest::newRow("another program's") << "keelmark-999999999-a1B2c3" << true << 48 << false;
    QTest::newRow("not quite our name") << "orvanto-999999999-a1B2c3.bak" << true << 48 << false;
    QTest::newRow("no process id") << "orvanto-tmp-a1B2c3" << true << 48 << false;
}

// At its start a companion removes what a killed run of the suite left in the temporary
// folder, and nothing else.
void TestReportCli::staleTemporaryFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(int, ageHours);
    QFETCH(bool, removed);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(name);
    if (folder) {
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inner")));
        QFile inside(path + QStringLiteral("/inner/report.xlsx"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const qint64 seconds = QDateTime::currentSecsSinceEpoch() - qint64(ageHours) * 3600;
    const struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
    // Beside it, something of the user's that the pattern must never reach.
    const QString keep = tmp.filePath(QStringLiteral("orvanto-notes.txt"));
    QFile(keep).open(QIODevice::WriteOnly);

    const CompanionRun run = RunIn(m_home, Cli(QStringLiteral("Cinchwell")), {QStringLiteral("--help")}, [&](QProcess &p) {
        QProcessEnvironment env = p.processEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        p.setProcessEnvironment(env);
    });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QFileInfo::exists(path), !removed);
    QVERIFY(QFileInfo::exists(keep));
}

QTEST_GUILESS_MAIN(TestReportCli)
#include "tst_report_cli.moc"
