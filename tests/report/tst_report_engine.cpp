/*
 * Qt Test suite that drives the report engine from end to end. Template files are read, written
 * and read back. Text is bound to variables and data-set fields. PrepareReport lays bands out into
 * pages, and StreamReport hands out the same pages one at a time. Exporters turn prepared reports
 * into text, PDF, HTML, ODT, RTF, ODS and XLSX, and WriteReport chains reading, layout and export.
 * Templates are built in code or read from fixtures and paired with a MapProvider. Results are
 * checked by object name through Named, by geometry against margins and the page footer, or with
 * pdfinfo, pdftotext and unzip, skipping when a tool is absent.
 */
#include "AppError.h"
#include "DiskFaults.h"
#include "LibraryOnDemand.h"
#include "ReportBinding.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"
#include "TestReportData.h"
#include "Xml.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>
#include <random>

// Registering these types lets data-driven tests carry whole templates and objects as columns,
// read back with QFETCH.
Q_DECLARE_METATYPE(ReportTemplate)
Q_DECLARE_METATYPE(ReportObject)

namespace {

// The environment variables are looked at in the order shown, and the compiled-in folder is used
// only when neither is set. The file may still be absent, so every caller checks QFile::exists and
// skips.
QString SamplePath()
{
    // SUITE_SHARED_DATA_DIR (or SUITE_SHARED_DATA) overrides the folder when the build tree sits elsewhere.
    const QString dir = qEnvironmentVariableIsSet("SUITE_SHARED_DATA_DIR") ? qEnvironmentVariable("SUITE_SHARED_DATA_DIR")
                        : qEnvironmentVariableIsSet("SUITE_SHARED_DATA")   ? qEnvironmentVariable("SUITE_SHARED_DATA")
                                                                           : QStringLiteral(SUITE_SHARED_DATA_DIR);
    return dir + QStringLiteral("/fr3/bogdanpolak_02-CustomerSales-MasterDetail.fr3");
}

QString OwnPath()
{
    // Unlike the shared sample, this fixture is never checked for, so a missing file fails the
    // tests that read it instead of skipping them.
    return QStringLiteral(SUITE_TEST_DATA_DIR "/report/own.fr3");
}

// Returns the first band whose name matches exactly (case matters), or nullptr. The pointer stays
// valid only while the page is neither changed nor moved.
const ReportBand *FindBand(const ReportPage &page, const QString &name)
{
    for (const ReportBand &b : page.bands)
        if (b.name == name)
            return &b;
    return nullptr;
}

// Searches each band's objects in band order and returns the first match only. Callers that do not
// QVERIFY the result dereference it directly.
const ReportObject *FindObject(const ReportPage &page, const QString &name)
{
    for (const ReportBand &b : page.bands)
        for (const ReportObject &o : b.objects)
            if (o.name == name)
                return &o;
    return nullptr;
}

// Collects the prepared objects whose style carries the given name, in page order. One template
// object printed on many rows therefore yields many entries. Every object passed in must have a
// style, because it is dereferenced.
std::vector<const PreparedObject *> Named(const PreparedPage &page, const QString &name)
{
    std::vector<const PreparedObject *> out;
    for (const PreparedObject &o : page.objects)
        if (o.style->name == name)
            out.push_back(&o);
    return out;
}

// Joins the laid-out lines with LF, so the result shows where the layout broke the text, which the
// object's text field does not.
QString LinesText(const PreparedObject &o)
{
    QStringList parts;
    for (const PreparedTextLine &l : o.lines)
        parts << l.text;
    return parts.join(QLatin1Char('\n'));
}

// Page header, repeated column header, rows of a data set, footer, summary and page footer.
ReportTemplate ListTemplate(double rowHeight = 19)
{
    // Only the master band's height follows rowHeight; its memos stay 19 px high. A large value,
    // such as the 5000 px one used below, makes a band far taller than its content.
    ReportPage page;
    page.name = QStringLiteral("Page1");
    ReportBand ph = Band(ReportBandType::PageHeader, QStringLiteral("PageHeader1"), 0, 30);
    ph.objects.push_back(Memo(QStringLiteral("Caption"), 0, 0, 718, 20, QStringLiteral("Tank Report of [VesselName]")));
    ReportBand header = Band(ReportBandType::Header, QStringLiteral("Header1"), 40, 20);
    // Reprinting on a new page makes the column header come back on each page that carries rows.
    // The pagination test checks this.
    header.reprintOnNewPage = true;
    header.objects.push_back(Memo(QStringLiteral("ColTank"), 0, 0, 200, 20, QStringLiteral("Tank")));
    ReportBand master = Band(ReportBandType::MasterData, QStringLiteral("MasterData1"), 70, rowHeight);
    master.dataSetName = QStringLiteral("frxDsBallast");
    // Field references take the form DataSet."Field" in square brackets, and dataSetName ties each
    // row of the band to frxDsBallast.
    master.objects.push_back(Memo(QStringLiteral("Row"), 0, 0, 200, 19, QStringLiteral("[frxDsBallast.\"Tank\"]")));
    ReportObject weight = Memo(QStringLiteral("Weight"), 300, 0, 100, 19, QStringLiteral("[frxDsBallast.\"Weight\"]"));
    weight.hAlign = ReportHAlign::Right;
    // Framed on all four sides and right-aligned, so that frame painting, text export and number
    // alignment all have a case to work on.
    weight.frame.lines = FrameLeft | FrameRight | FrameTop | FrameBottom;
    master.objects.push_back(weight);
    ReportBand footer = Band(ReportBandType::Footer, QStringLiteral("Footer1"), 100, 20);
    footer.objects.push_back(Memo(QStringLiteral("EndOfTanks"), 0, 0, 300, 20, QStringLiteral("End of tanks")));
    ReportBand summary = Band(ReportBandType::ReportSummary, QStringLiteral("Summary1"), 130, 20);
    summary.objects.push_back(Memo(QStringLiteral("Total"), 0, 0, 300, 20, QStringLiteral("Total [Total]")));
    ReportBand pf = Band(ReportBandType::PageFooter, QStringLiteral("PageFooter1"), 200, 30);
    // [TotalPages#] can only be filled once the final page count is known, so this text is a check
    // on the page count as well as on page numbers.
    ReportObject pageNo = Memo(QStringLiteral("PageNo"), 0, 5, 718, 20, QStringLiteral("Page [Page#] of [TotalPages#]"));
    pageNo.hAlign = ReportHAlign::Right;
    pf.objects.push_back(pageNo);
    // Out of order on purpose: the engine orders bands by their kind and position.
    page.bands = {pf, master, summary, header, footer, ph};
    // With the order chosen above, bands[0] is the page footer, bands[1] the master data band and
    // bands.back() the page header. Several tests index the bands this way directly.
    ReportTemplate t;
    t.pages.push_back(page);
    return t;
}

// A page header, a title (when `titleHeight` is not 0), one band of `rows` rows of a label
// and a value 17 px high, a summary and a page footer with page numbers: some sixty rows make
// the band taller than an A4 page holds. The rows are listed bottom up, so that only their
// places tell their order.
ReportTemplate TallBandTemplate(int rows, double titleHeight = 0)
{
    ReportPage page;
    page.name = QStringLiteral("Page1");
    ReportBand ph = Band(ReportBandType::PageHeader, QStringLiteral("PageHeader1"), 0, 30);
    ph.objects.push_back(Memo(QStringLiteral("Caption"), 0, 0, 718, 20, QStringLiteral("Survey of [VesselName]")));
    // Height is 10 + 17 per row: 5 px above the first row, the rows, and 5 px below the last. For
    // example, 60 rows give 1030 px and 200 rows give 3410 px.
    ReportBand survey = Band(ReportBandType::MasterData, QStringLiteral("Survey"), 100, 10 + rows * 17.0);
    // Prints the band once without any data set. The warning test raises this to 2 and expects the
    // band's objects to be printed twice.
    survey.rowCount = 1;
    // i runs from rows − 1 down to 0, so the list runs bottom up while each top is 5 + 17·i. For
    // rows = 3 this pushes Label2 at 39, then Label1 at 22, then Label0 at 5.
    for (int i = rows; i-- > 0;) {
        survey.objects.push_back(Memo(QStringLiteral("Label%1").arg(i), 0, 5 + 17.0 * i, 300, 17, QStringLiteral("Item %1").arg(i)));
        survey.objects.push_back(Memo(QStringLiteral("Value%1").arg(i), 300, 5 + 17.0 * i, 150, 17, QStringLiteral("%1.000").arg(i)));
    }
    ReportBand summary = Band(ReportBandType::ReportSummary, QStringLiteral("Summary1"), 200, 20);
    summary.objects.push_back(Memo(QStringLiteral("End"), 0, 0, 300, 20, QStringLiteral("End of survey")));
    ReportBand pf = Band(ReportBandType::PageFooter, QStringLiteral("PageFooter1"), 300, 30);
    ReportObject pageNo = Memo(QStringLiteral("PageNo"), 0, 5, 718, 20, QStringLiteral("Page [Page#] of [TotalPages#]"));
    pageNo.hAlign = ReportHAlign::Right;
    pf.objects.push_back(pageNo);
    page.bands = {pf, summary, survey, ph};
    // A height of 0 leaves the title out. The tests pass 300 px, which pushes the survey band down
    // the first page.
    if (titleHeight > 0) {
        ReportBand title = Band(ReportBandType::ReportTitle, QStringLiteral("Title1"), 40, titleHeight);
        title.objects.push_back(Memo(QStringLiteral("TitleText"), 0, 0, 718, 20, QStringLiteral("Draught survey")));
        page.bands.push_back(title);
    }
    ReportTemplate t;
    t.pages.push_back(page);
    return t;
}

// Looks on the first page only. An unknown name stops the whole run through qFatal instead of
// returning.
ReportBand &BandNamed(ReportTemplate &t, const QString &name)
{
    for (ReportBand &b : t.pages[0].bands)
        if (b.name == name)
            return b;
    qFatal("no band %s", qPrintable(name));
}

// The top and bottom of what an object covers on its page.
std::pair<double, double> Reach(const PreparedObject &o)
{
    // A line's reach comes from the y of its two end points, in either order; a line from y 50 up
    // to y 20 reaches 20 to 50. Every other object uses its rectangle.
    if (o.type == ReportObjectType::Line)
        return {std::min(o.line.y1(), o.line.y2()), std::max(o.line.y1(), o.line.y2())};
    return {o.rect.top(), o.rect.bottom()};
}

// VesselName fills the captions and Total fills the summary text "Total [Total]". The data set
// holds rows tanks weighing 10, 20, … 10·rows.
MapProvider ListProvider(int rows)
{
    MapProvider p;
    p.values.insert(QStringLiteral("VesselName"), QStringLiteral("MV Example"));
    p.values.insert(QStringLiteral("Total"), QStringLiteral("1234.500"));
    p.sets.push_back(NumberedRows(QStringLiteral("frxDsBallast"), rows));
    return p;
}

// Waits up to 60 s. A tool that fails to start, times out or exits with a non-zero code yields an
// empty string, so the callers' contains checks fail instead of throwing.
QString RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each private slot is one test. A slot with a matching _data slot runs once for each row that
// slot adds.
class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void readsSampleTemplate();
    void readsOwnTemplate();
    void roundTripKeepsModelAndUnknownParts_data();
    void roundTripKeepsModelAndUnknownParts();
    void memoTextSurvivesSaving_data();
    void memoTextSurvivesSaving();
    void refusesWhatIsNotATemplate_data();
    void refusesWhatIsNotATemplate();
    void numbersReadWithCommaOrPoint();

    void bindsValues_data();
    void bindsValues();
    void templateVariablesAnswerWhatTheDocumentDoesNot();
    void numbersFollowTheDisplayFormat_data();
    void numbersFollowTheDisplayFormat();
    void fixedFormatsPrintAsQtDoes();
    void everyKindOfLineBreakBreaksALine();

    void paginatesWithHeadersFootersAndPageNumbers();
    void oversizedBandGivesUpItsEmptyRest();
    void tallBandContinuesOnTheNextPages_data();
    void tallBandContinuesOnTheNextPages();
    void objectsNoPageHoldsAreWarned_data();
    void objectsNoPageHoldsAreWarned();
    void stretchedMemoPushesTheNextBandDown();
    void titleComesBeforePageHeader();
    void missingDataSetPrintsNothingAndWarns();
    void groupsWithTotals_data();
    void groupsWithTotals();
    void pageVariablesAndNewPageOnAnyBand_data();
    void pageVariablesAndNewPageOnAnyBand();
    void unknownVariableIsWarnedOnce();
    void cancelledLayoutStops();
    void linesAreMeasuredWhereTheirWidthCounts_data();
    void linesAreMeasuredWhereTheirWidthCounts();
    void streamedPagesAreThePreparedOnes_data();
    void streamedPagesAreThePreparedOnes();

    void textExportFollowsTheTextRules();
    void textExportKeepsEveryLineOfAMemo_data();
    void textExportJoinsTextsReachingBackAPage();
    void textExportKeepsEveryCharacter_data();
    void textExportKeepsEveryCharacter();
    void textExportKeepsEveryLineOfAMemo();
    void paintingKeepsFillsOverEarlierFrames();
    void pdfIsA4AndHoldsTheValues();
    void htmlHoldsEveryPage();
    void odtIsAValidPackage();
    void spreadsheetsKeepWhatStandsSideBySideInOneRow_data();
    void spreadsheetsKeepWhatStandsSideBySideInOneRow();
    void spreadsheetCellsAreNumbersOnlyWhenTheDataIs_data();
    void spreadsheetCellsAreNumbersOnlyWhenTheDataIs();
    void librariesLoadedOnDemandSayWhatIsMissing();
    void rtfHasEachPagesHeaderAndFooterAsText();

    void writeReportMissingTemplate_data();
    void writeReportMissingTemplate();
    void writeReportWritesEachFormat_data();
    void writeReportWritesEachFormat();
    void exportsNameTheirAuthorAndSubject_data();
    void exportsNameTheirAuthorAndSubject();
    void writeReportOnAFullDiskKeepsTheOldFile_data();
    void writeReportOnAFullDiskKeepsTheOldFile();
};

void TestReportEngine::readsSampleTemplate()
{
    if (!QFile::exists(SamplePath()))
        QSKIP("sample template not available");
    const ReportTemplate t = ReadReportTemplate(SamplePath());
    QCOMPARE(t.pages.size(), size_t(1));
    const ReportPage &page = t.pages.front();
    // Paper size and margins are compared in millimetres, as the file states them.
    QCOMPARE(page.paperWidth, 210.0);
    QCOMPARE(page.paperHeight, 297.0);
    QCOMPARE(page.leftMargin, 10.0);
    const ReportBand *master = FindBand(page, QStringLiteral("CustomerBand"));
    QVERIFY(master);
    QCOMPARE(master->type, ReportBandType::MasterData);
    QCOMPARE(master->dataSetName, QStringLiteral("Customers"));
    QCOMPARE(master->height, 86.97248); // written with a decimal comma
    QVERIFY(master->startNewPage);
    // The master band names its child band, and that child is kept as a band of type Child.
    QCOMPARE(master->child, QStringLiteral("Child1"));
    QVERIFY(FindBand(page, QStringLiteral("PageHeader1")));
    QCOMPARE(FindBand(page, QStringLiteral("Child1"))->type, ReportBandType::Child);
    // Detail bands are not laid out but kept in place.
    QVERIFY(!FindBand(page, QStringLiteral("OrderBand")));
    QCOMPARE(page.extraChildren.size(), size_t(2));
    // Kept parts keep the element name they were read under, so they can be written back
    // unchanged.
    QCOMPARE(page.extraChildren[0].name, QStringLiteral("TfrxDetailData"));

    const ReportObject *pageNo = FindObject(page, QStringLiteral("Memo5"));
    QVERIFY(pageNo);
    QCOMPARE(pageNo->text, QStringLiteral("strona: [Page#] / [TotalPages#]"));
    QCOMPARE(pageNo->hAlign, ReportHAlign::Right);
    QCOMPARE(pageNo->font.height, -13);
    QCOMPARE(pageNo->font.color, ReportColorWindowText);
    const ReportObject *company = FindObject(page, QStringLiteral("CustomersCOMPANYNAME"));
    QCOMPARE(company->frame.lines, 15);
    QCOMPARE(company->fillColor, qint64(13434879));
    QCOMPARE(company->vAlign, ReportVAlign::Center);
    QCOMPARE(company->gapX, 4.0);
    const ReportObject *line = FindObject(page, QStringLiteral("Line1"));
    QCOMPARE(line->type, ReportObjectType::Line);
    QCOMPARE(line->width, 718.1107);
    QVERIFY(line->diagonal);

    // The template lays out over its data sets; each customer starts a new page.
    MapProvider data;
    ReportDataSet customers;
    customers.name = QStringLiteral("Customers");
    customers.fields = {QStringLiteral("COMPANYNAME"), QStringLiteral("CUSTOMERID"), QStringLiteral("CITY"), QStringLiteral("COUNTRY")};
    customers.rows = {{QStringLiteral("North Ltd"), QStringLiteral("NORTH"), QStringLiteral("Halifax"), QStringLiteral("Canada")},
                      {QStringLiteral("West & Co"), QStringLiteral("WEST"), QStringLiteral("Vancouver"), QStringLiteral("Canada")}};
    data.sets.push_back(customers);
    data.values.insert(QStringLiteral("UserName"), QStringLiteral("Jan"));
    // Two customer rows, each starting a new page, must give exactly two pages.
    const PreparedReport prepared = PrepareReport(t, data);
    QCOMPARE(prepared.pages.size(), size_t(2));
    // Memo5 is filled on each page: page 2 of 2 shows that the total was known when it was
    // printed.
    const auto footer = Named(prepared.pages[1], QStringLiteral("Memo5"));
    QCOMPARE(footer.size(), size_t(1));
    QCOMPARE(footer[0]->text, QStringLiteral("strona: 2 / 2"));
    // Tags of a memo that allows them are not printed.
    QCOMPARE(Named(prepared.pages[1], QStringLiteral("CustomersCOMPANYNAME"))[0]->text,
             QStringLiteral("West & Co (WEST),  Location: Vancouver / Canada"));
    // The document answers first, the template's own variables after it.
    QCOMPARE(Named(prepared.pages[0], QStringLiteral("Memo6"))[0]->text.left(45),
             QStringLiteral("wygenerowany przez: Jan (Sales Representative"));
}

void TestReportEngine::readsOwnTemplate()
{
    // Reading the fixture directly, without the existence check, makes an unreadable fixture an
    // error.
    const ReportTemplate t = ReadReportTemplate(OwnPath());
    QCOMPARE(t.pages.size(), size_t(1));
    const ReportPage &page = t.pages.front();
    QCOMPARE(page.topMargin, 12.5);
    QCOMPARE(page.bands.size(), size_t(2));
    const ReportObject *title = FindObject(page, QStringLiteral("Title"));
    QVERIFY(title);
    QCOMPARE(title->font.height, -21);
    QCOMPARE(title->font.style, int(FontBold));
    QCOMPARE(title->frame.width, 1.5);
    QCOMPARE(title->hAlign, ReportHAlign::Center);
    QCOMPARE(title->extraChildren.size(), size_t(1));
    // Attributes the model has no field for are kept as name and value pairs, in the order they
    // were read.
    QCOMPARE(title->extraAttributes, ReportAttributes({{QStringLiteral("ParentFont"), QStringLiteral("False")}}));
    const ReportObject *remarks = FindObject(page, QStringLiteral("Remarks"));
    // The CR LF inside the text comes back unchanged, not normalised to a single LF.
    QCOMPARE(remarks->text, QStringLiteral("Line one\r\nLine two"));
    QVERIFY(remarks->stretch);
    QCOMPARE(remarks->hAlign, ReportHAlign::Block);
    // Values the model has no place for stay as they were written.
    const ReportObject *odd = FindObject(page, QStringLiteral("Odd"));
    QVERIFY(!odd->stretch);
    QCOMPARE(odd->extraAttributes.size(), size_t(2));
    QCOMPARE(FindObject(page, QStringLiteral("Box"))->shape, QStringLiteral("skRoundRectangle"));
    QCOMPARE(FindObject(page, QStringLiteral("Tank"))->dataField, QStringLiteral("Tank"));
    QCOMPARE(page.extraChildren.size(), size_t(1));
    QCOMPARE(page.extraChildren[0].position, 1); // between the title and the data band
    // Three top-level elements the model does not read are kept on the template itself.
    QCOMPARE(t.extraChildren.size(), size_t(3));
}

void TestReportEngine::roundTripKeepsModelAndUnknownParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("own") << OwnPath();
    QTest::newRow("sample") << SamplePath();
}

void TestReportEngine::roundTripKeepsModelAndUnknownParts()
{
    QFETCH(QString, path);
    if (!QFile::exists(path))
        QSKIP("template not available");
    const ReportTemplate first = ReadReportTemplate(path);
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.fr3"));
    SaveReportTemplate(first, copy);
    const ReportTemplate second = ReadReportTemplate(copy);
    // Equality covers both the model and the unknown parts, so anything lost in writing or reading
    // shows up here.
    QVERIFY(first == second);

    // The unknown parts are in the written file, numbers with a point.
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(f.readAll());
    QVERIFY(written.contains(QLatin1String("ScriptLanguage=\"PascalScript\"")));
    QVERIFY(written.contains(QLatin1String("<TfrxDataPage")));
    // The width read from the sample is written back with a decimal point.
    QVERIFY(written.contains(QLatin1String("Width=\"718.1107\"")));
    // Numbers the model reads are written with a point; unknown parts stay as they were.
    for (const ReportPage &page : second.pages)
        for (const ReportBand &band : page.bands)
            QVERIFY(!band.extraAttributes.empty() || band.height == 0 || !written.contains(
                QStringLiteral("Height=\"%1\"").arg(FormatReportNumber(band.height)).replace(QLatin1Char('.'), QLatin1Char(','))));
    const XmlDocument doc = XmlDocument::LoadBytes(written.toUtf8());
    // The written file must parse as XML and still hold the Variables and Datasets parts.
    QVERIFY(FindFirst(doc.Node(), "Variables"));
    QVERIFY(FindFirst(doc.Node(), "Datasets"));

    // Written again, the bytes are the same: nothing drifts from save to save.
    QCOMPARE(WriteReportTemplate(second), WriteReportTemplate(first));
}

void TestReportEngine::memoTextSurvivesSaving_data()
{
    QTest::addColumn<QString>("text");
    // XML attribute-value normalisation turns CR, LF and tab into spaces when they are not
    // escaped. Each row therefore needs the writer to escape them for the text to come back as it
    // was.
    QTest::newRow("CR LF") << QStringLiteral("one\r\ntwo");
    QTest::newRow("tab after CR LF") << QStringLiteral("one\r\n\ttwo\r\n\t\tthree");
    QTest::newRow("tab after LF") << QStringLiteral("one\n\ttwo");
    QTest::newRow("lone CR, tabs") << QStringLiteral("\tone\rtwo\tthree\t");
    QTest::newRow("spaces") << QStringLiteral("  one  \r\n  two  ");
}

void TestReportEngine::memoTextSurvivesSaving()
{
    QFETCH(QString, text);
    ReportTemplate t = ListTemplate();
    // bands[0] is the page footer, and objects[0] of that band is the PageNo memo.
    t.pages[0].bands[0].objects[0].text = text;
    // An unknown Note child carries the same text in its Value attribute and as its element text.
    // This tests the writer's escaping on unknown parts too.
    t.pages[0].bands[0].extraChildren.push_back({QStringLiteral("Note"), {{QStringLiteral("Value"), text}}, text, {}, 0});
    const ReportTemplate back = ReadReportTemplateBytes(WriteReportTemplate(t));
    QCOMPARE(back.pages[0].bands[0].objects[0].text, text);
    QCOMPARE(back.pages[0].bands[0].extraChildren.at(0).attributes.at(0).second, text);
    // Beyond the two texts, nothing else in the template may change on the way through.
    QVERIFY(back == t);
}

void TestReportEngine::refusesWhatIsNotATemplate_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // Rows: bytes of a zip, XML with another root, empty input, an unreadable number and an
    // unreadable boolean. The expected fragment is the part of the message that must appear, with
    // the bad value in quotes.
    QTest::newRow("not xml") << QByteArray("PK\x03\x04 this is a zip") << QStringLiteral("is not a report template");
    QTest::newRow("other xml") << QByteArray("<?xml version=\"1.0\"?><Keelmark><Header/></Keelmark>")
                               << QStringLiteral("is not a report template");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("is not a report template");
    QTest::newRow("bad number")
        << QByteArray("<TfrxReport><TfrxReportPage Name=\"P\"><TfrxMasterData Name=\"M\" Height=\"1x\"/></TfrxReportPage></TfrxReport>")
        << QStringLiteral("'1x'");
    QTest::newRow("bad boolean")
        << QByteArray("<TfrxReport><TfrxReportPage Name=\"P\"><TfrxMasterData Name=\"M\" Stretched=\"maybe\"/></TfrxReportPage></TfrxReport>")
        << QStringLiteral("'maybe'");
}

void TestReportEngine::refusesWhatIsNotATemplate()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    try {
        ReadReportTemplateBytes(bytes, QStringLiteral("x.fr3"));
        // Reaching this line means the read threw nothing for input it must refuse.
        QFAIL("accepted");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        // The message must also name the file given as the second argument, though the bytes never
        // came from a file.
        QVERIFY2(e.message().contains(QLatin1String("x.fr3")), qPrintable(e.message()));
    }
}

void TestReportEngine::numbersReadWithCommaOrPoint()
{
    // A comma and a point read as the same decimal separator.
    QCOMPARE(ReadReportNumber(QStringLiteral("18,89765")), 18.89765);
    QCOMPARE(ReadReportNumber(QStringLiteral("18.89765")), 18.89765);
    QCOMPARE(ReadReportNumber(QStringLiteral("-15")), -15.0);
    QCOMPARE(FormatReportNumber(18.89765), QStringLiteral("18.89765"));
    // Enough digits are kept to read back the same double. So 0.1 + 0.2 prints as
    // 0.30000000000000004, not 0.3, while 18.89765 gets no trailing digits.
    QCOMPARE(FormatReportNumber(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
    QCOMPARE(ReadReportNumber(FormatReportNumber(0.1 + 0.2)), 0.1 + 0.2);
    // A text with more than one separator is an error rather than a guess.
    QVERIFY_THROWS_EXCEPTION(AppError, ReadReportNumber(QStringLiteral("1,2,3")));
}

void TestReportEngine::bindsValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    // The rows cover variables, data-set fields written DataSet."Field" without regard to case,
    // the angle-bracket form, unknown names printing empty, unbalanced brackets left as text, and
    // the IIF choice with quoting, nesting and unreadable forms.
    QTest::newRow("variable") << "Vessel: [VesselName]" << 0 << "Vessel: MV Example";
    QTest::newRow("no case") << "[vesselNAME]" << 0 << "MV Example";
    QTest::newRow("unknown prints empty") << "a[NetDisplacement]b" << 0 << "ab";
    // Row 1 is the second row: tank "Tank 00002" with the weight text "20.000".
    QTest::newRow("field") << "[frxDsBallast.\"Tank\"] = [frxDsBallast.\"Weight\"]" << 1 << "Tank 00002 = 20.000";
    QTest::newRow("field no case") << "[FRXDSBALLAST.\"tank\"]" << 2 << "Tank 00003";
    QTest::newRow("angle form") << "[<frxDsBallast.\"Tank\">]" << 0 << "Tank 00001";
    QTest::newRow("unknown field") << "[frxDsBallast.\"Nope\"]|[Other.\"Tank\"]" << 0 << "|";
    // Date comes from the time handed to the context, written as year-month-day.
    QTest::newRow("date") << "[Date]" << 0 << "2026-03-04";
    // A double value of 0.5 prints as "0.5", with no fixed number of decimals.
    QTest::newRow("number value") << "[Ratio]" << 0 << "0.5";
    QTest::newRow("unbalanced") << "a [b" << 0 << "a [b";
    // An expression with a bracket inside a bracket is not known, so it prints empty and leaves
    // only the "!".
    QTest::newRow("nested") << "[IIF(a,[VesselName],'')]!" << 0 << "!";
    QTest::newRow("choice, label kept") << "[VesselName][IIF(<VesselName> <> '', '  Voy. ' + <VesselName>, '')]" << 0
                                        << "MV Example  Voy. MV Example";
    // Empty holds an empty string, so the condition is false and only the text after the brackets
    // remains.
    QTest::newRow("choice, label dropped") << "[Empty][IIF(<Empty> <> '', 'Voy. ' + <Empty>, '')]|" << 0 << "|";
    QTest::newRow("choice, equal") << "[iif( <Empty>='' , 'none' , 'some' )]" << 0 << "none";
    QTest::newRow("choice on a field") << "[IIF(<frxDsBallast.\"Tank\"> = 'Tank 00002', 'second', 'other')]" << 1
                                       << "second";
    QTest::newRow("choice on a number") << "[IIF(<Ratio> = '0.5', 'half', 'whole')]" << 0 << "half";
    // Inside a quoted string, two single quotes stand for one.
    QTest::newRow("choice, quotes doubled") << "[IIF(<Empty> = '', 'O''Brien', '')]" << 0 << "O'Brien";
    QTest::newRow("choice, nested") << "[IIF(<Empty> <> '', 'a', IIF(<Ratio> <> '', 'b' + 'c', 'd'))]" << 0 << "bc";
    // This row and the next give an IIF that cannot be read, with two arguments or an unclosed
    // quote. Such an IIF prints empty instead of failing.
    QTest::newRow("choice unreadable") << "x[IIF(<Empty> <> '', 'a')]y" << 0 << "xy";
    QTest::newRow("choice, unclosed quote") << "x[IIF(<Empty> = '', 'a, 'b')]y" << 0 << "xy";
}

void TestReportEngine::bindsValues()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(QString, expected);
    // Three rows, so row indexes 0 to 2 are valid in the data rows.
    MapProvider p = ListProvider(3);
    p.values.insert(QStringLiteral("Ratio"), 0.5);
    // Empty is a known variable with an empty value, unlike the unknown names, which are warned
    // about.
    p.values.insert(QStringLiteral("Empty"), QString());
    const ReportTemplate t;
    // The fixed time makes the Date row reproducible.
    const ReportContext context(p, t, QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    // Compile prepares the text once, and Expand fills it for the given row index, here the index
    // of the frxDsBallast row.
    QCOMPARE(context.Expand(context.Compile(text), {row}), expected);
}

void TestReportEngine::templateVariablesAnswerWhatTheDocumentDoesNot()
{
    const ReportTemplate t = ReadReportTemplate(OwnPath());
    MapProvider p;
    const ReportContext context(p, t);
    // With an empty provider, the template's own Prepared variable answers.
    QCOMPARE(context.Expand(context.Compile(QStringLiteral("[Prepared]")), {}), QStringLiteral("Chief Officer"));
    p.values.insert(QStringLiteral("prepared"), QStringLiteral("Master"));
    const ReportContext answered(p, t);
    // Once the provider has the variable, in lower case, it answers first, matched without regard
    // to case.
    QCOMPARE(answered.Expand(answered.Compile(QStringLiteral("[Prepared]")), {}), QStringLiteral("Master"));
}

void TestReportEngine::numbersFollowTheDisplayFormat_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // Formats are printf-like: width and precision with f, n (printed as fixed), d (rounded to a
    // whole number) and e. Text around the format is kept, and text values print unchanged.
    QTest::newRow("fixed") << QVariant(12.3456) << "%2.2f" << "12.35";
    QTest::newRow("negative") << QVariant(-96.4188) << "%.3f" << "-96.419";
    QTest::newRow("n as fixed") << QVariant(1234.5) << "%2.2n" << "1234.50";
    QTest::newRow("width pads") << QVariant(3.0) << "%6.1f" << "   3.0";
    QTest::newRow("minus pads on the right") << QVariant(3.0) << "%-6.1f|" << "3.0   |";
    QTest::newRow("integer value") << QVariant(7) << "%2.1f" << "7.0";
    QTest::newRow("d rounds") << QVariant(2.5) << "%d" << "3";
    QTest::newRow("text around") << QVariant(1.5) << "%2.2f nm" << "1.50 nm";
    QTest::newRow("text values untouched") << QVariant(QStringLiteral("1.23456")) << "%2.2f" << "1.23456";
    QTest::newRow("no format") << QVariant(0.1) << "" << "0.1";
    // Ties round away from zero. 0.125 is exact in binary and goes up to 0.13, while 2.675 is
    // stored just below 2.675 and goes down to 2.67.
    QTest::newRow("a tie rounds away from zero") << QVariant(0.125) << "%.2f" << "0.13";
    QTest::newRow("a negative tie too") << QVariant(-2.5) << "%.0f" << "-3";
    QTest::newRow("just below a tie") << QVariant(2.675) << "%.2f" << "2.67";
    QTest::newRow("negative to zero keeps the sign") << QVariant(-0.001) << "%.2f" << "-0.00";
}

void TestReportEngine::fixedFormatsPrintAsQtDoes()
{
    // Qt's own fixed notation is what every report printed so far: any value, any precision.
    std::mt19937_64 random(14);
    std::uniform_real_distribution<double> spread(-1000, 1000);
    // The large scales reach values with more integer digits than a double holds exactly, where
    // formatting by hand is most likely to drift.
    const double scales[] = {1, 1e-6, 1e9, 1e14, 1e16};
    for (int i = 0; i < 200000; ++i) {
        // Precisions 0 to 20 in turn.
        const int precision = i % 21;
        double v = spread(random) * scales[i % std::size(scales)];
        if (i % 3 == 1)
            v = std::round(v * 1000) / 1000; // few decimals: near or on ties
        const QString format = QStringLiteral("%.%1f").arg(precision);
        // Each result must equal QString::number with 'f' and the same precision.
        QCOMPARE(FormatReportValue(v, format), QString::number(v, 'f', precision));
    }
}

void TestReportEngine::numbersFollowTheDisplayFormat()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    MapProvider p;
    p.values.insert(QStringLiteral("Value"), value);
    ReportTemplate t = ListTemplate();
    // bands.back() is the page header, and its first object is the Caption memo.
    ReportObject &caption = t.pages[0].bands.back().objects[0];
    caption.text = QStringLiteral("[Value]");
    // The format applies only when the display kind is fkNumeric. An empty format leaves both the
    // kind and the format empty.
    caption.displayKind = format.isEmpty() ? QString() : QStringLiteral("fkNumeric");
    caption.displayFormat = format;
    const PreparedReport r = PrepareReport(t, p);
    QCOMPARE(Named(r.pages[0], QStringLiteral("Caption"))[0]->text, expected);
    // The format is part of the template and survives saving.
    QVERIFY(ReadReportTemplateBytes(WriteReportTemplate(t)) == t);
}

void TestReportEngine::everyKindOfLineBreakBreaksALine()
{
    MapProvider p;
    // The value mixes a lone CR, a CR LF and a lone LF as line breaks.
    p.values.insert(QStringLiteral("Charts"), QStringLiteral("Charts:\rList of Lights:\r\nALRS:\nPilot Books:"));
    ReportTemplate t = ListTemplate();
    ReportObject &caption = t.pages[0].bands.back().objects[0];
    caption.text = QStringLiteral("[Charts]");
    // The memo and its band both stretch, so the memo grows to hold all four lines.
    caption.stretch = true;
    t.pages[0].bands.back().stretched = true;
    const PreparedReport r = PrepareReport(t, p);
    // Each kind of break must end up as one line. LinesText joins the lines with LF, so all three
    // kinds read back as LF.
    QCOMPARE(LinesText(*Named(r.pages[0], QStringLiteral("Caption"))[0]),
             QStringLiteral("Charts:\nList of Lights:\nALRS:\nPilot Books:"));
}

void TestReportEngine::paginatesWithHeadersFootersAndPageNumbers()
{
    // 200 rows of 19 px each need at least four A4 pages.
    const MapProvider p = ListProvider(200);
    const PreparedReport r = PrepareReport(ListTemplate(), p);
    // Every variable and data set used is known, so there must be no warnings at all.
    QVERIFY(r.warnings.isEmpty());
    const int pages = static_cast<int>(r.pages.size());
    QVERIFY(pages >= 4);

    QStringList rows;
    for (int i = 0; i < pages; ++i) {
        const PreparedPage &page = r.pages[i];
        // The page size is in pixels: the template's 210 mm times ReportPixelsPerMm.
        QCOMPARE(page.width, 210 * ReportPixelsPerMm);
        const auto caption = Named(page, QStringLiteral("Caption"));
        QCOMPARE(caption.size(), size_t(1));
        QCOMPARE(LinesText(*caption[0]), QStringLiteral("Tank Report of MV Example"));
        // The column header comes back on every page that lists rows.
        QCOMPARE(Named(page, QStringLiteral("ColTank")).size(), size_t(Named(page, QStringLiteral("Row")).empty() ? 0 : 1));
        const auto pageNo = Named(page, QStringLiteral("PageNo"));
        QCOMPARE(pageNo.size(), size_t(1));
        QCOMPARE(LinesText(*pageNo[0]), QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages));
        // Right-aligned after the numbers were filled in.
        QVERIFY(qAbs(pageNo[0]->lines[0].baseline.x() + pageNo[0]->lines[0].width - (pageNo[0]->rect.right() - 2)) < 0.01);

        // PageNo sits 5 px into the page footer band, so this is the footer's top. It must equal
        // the page height less a 10 mm bottom margin and the 30 px footer.
        const double footerTop = pageNo[0]->rect.top() - 5;
        QVERIFY(qAbs(footerTop - (page.height - 10 * ReportPixelsPerMm - 30)) < 1e-6);
        for (const PreparedObject &o : page.objects) {
            if (o.style->name == QLatin1String("PageNo"))
                continue;
            QVERIFY2(o.rect.bottom() <= footerTop + 1e-6, qPrintable(o.style->name));
            // Nothing starts above the 10 mm top margin.
            QVERIFY(o.rect.top() >= 10 * ReportPixelsPerMm - 1e-6);
        }
        for (const PreparedObject *o : Named(page, QStringLiteral("Row")))
            rows << o->text;
        // A page is full: the next row would not have fitted above the footer.
        if (i + 1 < pages) {
            const auto onPage = Named(page, QStringLiteral("Row"));
            // With 19 px rows, the last row's top plus two row heights passing the footer means a
            // further row could not have been placed on this page.
            QVERIFY(onPage.back()->rect.top() + 19 + 19 > footerTop);
        }
    }
    // Across all pages, rows are neither lost nor repeated, and each comes in the data set's
    // order.
    QCOMPARE(rows.size(), 200);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(rows[i], QStringLiteral("Tank %1").arg(i + 1, 5, 10, QLatin1Char('0')));

    // Footer and summary once, after the last row, on the last page.
    const PreparedPage &last = r.pages.back();
    QCOMPARE(Named(last, QStringLiteral("EndOfTanks")).size(), size_t(1));
    const auto total = Named(last, QStringLiteral("Total"));
    QCOMPARE(total.size(), size_t(1));
    QCOMPARE(total[0]->text, QStringLiteral("Total 1234.500"));
    // The summary's Total starts below the footer's EndOfTanks.
    QVERIFY(total[0]->rect.top() >= Named(last, QStringLiteral("EndOfTanks"))[0]->rect.bottom() - 1e-6);
    if (const auto lastRows = Named(last, QStringLiteral("Row")); !lastRows.empty())
        QVERIFY(Named(last, QStringLiteral("EndOfTanks"))[0]->rect.top() >= lastRows.back()->rect.bottom() - 1e-6);
}

void TestReportEngine::oversizedBandGivesUpItsEmptyRest()
{
    const MapProvider p = ListProvider(3);
    // The 5000 px master band is far taller than a page, while its memos stay 19 px.
    const PreparedReport r = PrepareReport(ListTemplate(5000), p);
    // Each row's objects fit on the page it starts on; the rest of the band, empty, ends with
    // the page: one row per page (the repeated header gives no reason to wait for a later
    // page), then the footer and summary on a page of their own. Nothing is lost.
    QCOMPARE(r.pages.size(), size_t(4));
    QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(QLatin1Char('\n'))));
    QVERIFY(!r.incomplete);
    for (const PreparedPage &page : r.pages) {
        for (const PreparedObject *o : Named(page, QStringLiteral("Row")))
            QCOMPARE(o->rect.height(), 19.0);
        // One row on each page except the last, which holds only the footer and the summary.
        QCOMPARE(Named(page, QStringLiteral("Row")).size(), size_t(&page == &r.pages.back() ? 0 : 1));
        const double footerTop = Named(page, QStringLiteral("PageNo"))[0]->rect.top() - 5;
        for (const PreparedObject &o : page.objects)
            if (o.style->name != QLatin1String("PageNo"))
                QVERIFY(o.rect.bottom() <= footerTop + 1e-6);
    }
}

// A band taller than the page's body continues on the next pages, broken between its objects:
// each object whole, in the order of its place, as close to the last as the band has it, the
// break before the first object that does not fit, the rest at the top of the next page's body.
void TestReportEngine::tallBandContinuesOnTheNextPages_data()
{
    QTest::addColumn<ReportTemplate>("report");
    QTest::addColumn<int>("bandPages");     // pages the band is on at least
    QTest::addColumn<QStringList>("inParts"); // objects longer than a page, drawn a page's part at a time
    // 60 rows make a 1030 px band and 200 rows a 3410 px one. The page counts are minimums,
    // checked against the first and last pages the band's objects appear on.
    QTest::newRow("two pages") << TallBandTemplate(60) << 2 << QStringList();
    QTest::newRow("many pages") << TallBandTemplate(200) << 4 << QStringList();
    // Started below a title, the band takes what is left of the first page.
    QTest::newRow("after a title") << TallBandTemplate(60, 300) << 2 << QStringList();
    ReportTemplate landscape = TallBandTemplate(60);
    landscape.pages[0].landscape = true;
    QTest::newRow("landscape") << landscape << 2 << QStringList();
    ReportTemplate letter = TallBandTemplate(60);
    letter.pages[0].paperWidth = 215.9;
    letter.pages[0].paperHeight = 279.4;
    QTest::newRow("US Letter") << letter << 2 << QStringList();
    // A note whose text makes it many rows high, beside the rows about where the page breaks.
    ReportTemplate stretched = TallBandTemplate(60);
    // A 250 px wide note beside row 45. Its sentence, repeated 12 times, wraps into many lines
    // that sit across the page break.
    ReportObject note = Memo(QStringLiteral("Note"), 460, 5 + 17 * 45, 250, 17,
                             QStringLiteral("Soundings were taken twice in every tank. ").repeated(12));
    note.stretch = true;
    BandNamed(stretched, QStringLiteral("Survey")).objects.push_back(note);
    // The band must stretch too, or the note could not grow it.
    BandNamed(stretched, QStringLiteral("Survey")).stretched = true;
    QTest::newRow("stretched memo") << stretched << 2 << QStringList();
    // A frame round some rows about where the page breaks moves with them; rules under rows
    // are placed as objects are.
    ReportTemplate framed = TallBandTemplate(60);
    ReportObject box;
    box.type = ReportObjectType::Shape;
    box.name = QStringLiteral("Box");
    box.left = 0;
    box.width = 450;
    box.height = 17 * 8;
    // Boxes 8 rows high, starting at row 40 and then every 8 rows while the start is above row 60.
    // That gives three boxes, at rows 40, 48 and 56.
    for (double top = 5 + 17 * 40; top < 5 + 17 * 60; top += 17 * 8) {
        box.top = top;
        // The top goes into the name so that each box is unique: names are the keys for matching
        // against the reference layout.
        box.name = QStringLiteral("Box%1").arg(top);
        BandNamed(framed, QStringLiteral("Survey")).objects.push_back(box);
    }
    // Rules at rows 1, 4, 7 … 58, each 450 px long.
    for (int i = 1; i < 60; i += 3) {
        ReportObject rule;
        rule.type = ReportObjectType::Line;
        rule.name = QStringLiteral("Rule%1").arg(i);
        rule.top = 5 + 17 * i;
        rule.width = 450;
        BandNamed(framed, QStringLiteral("Survey")).objects.push_back(rule);
    }
    QTest::newRow("frames and rules") << framed << 2 << QStringList();
    // A rule and a panel down the whole band, longer than any page.
    ReportTemplate sided = TallBandTemplate(200, 300);
    ReportObject side;
    side.type = ReportObjectType::Line;
    side.name = QStringLiteral("Side");
    side.left = 455;
    side.top = 5;
    // Side runs 17·200 = 3400 px and Panel 17·150 = 2550 px from row 10. Both are longer than any
    // page body, so both are listed as drawn in parts.
    side.height = 17 * 200;
    BandNamed(sided, QStringLiteral("Survey")).objects.push_back(side);
    ReportObject panel = side;
    panel.type = ReportObjectType::Shape;
    panel.name = QStringLiteral("Panel");
    panel.left = 460;
    panel.width = 250;
    panel.top = 5 + 17 * 10;
    panel.height = 17 * 150;
    BandNamed(sided, QStringLiteral("Survey")).objects.push_back(panel);
    QTest::newRow("rule and panel down the band") << sided << 4 << QStringList{"Side", "Panel"};
}

void TestReportEngine::tallBandContinuesOnTheNextPages()
{
    QFETCH(ReportTemplate, report);
    QFETCH(int, bandPages);
    QFETCH(QStringList, inParts);
    MapProvider p;
    p.values.insert(QStringLiteral("VesselName"), QStringLiteral("MV Example"));
    const PreparedReport r = PrepareReport(report, p);
    QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(QLatin1Char('\n'))));
    QVERIFY(!r.incomplete);
    // Screenshots are named after the data tag, with spaces turned into underscores so the file
    // name has none.
    SavePages(r, QStringLiteral("tall_band_") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));

    // The same band on paper long enough to hold it on one page, as the band has it.
    ReportTemplate tall = report;
    ReportPage &tallPage = tall.pages[0];
    // The prepared page's width divided by pixels per mm gives the width in mm after any landscape
    // swap. The page is set to portrait so the width is not swapped again, and 4000 mm is tall
    // enough for every case on one page.
    tallPage.paperWidth = r.pages[0].width / ReportPixelsPerMm;
    tallPage.paperHeight = 4000;
    tallPage.landscape = false;
    const PreparedReport whole = PrepareReport(tall, p);
    QCOMPARE(whole.pages.size(), size_t(1));
    // The original template's band lists every object that must be found on the pages.
    const ReportBand &survey = BandNamed(report, QStringLiteral("Survey"));
    QHash<QString, const PreparedObject *> reference;
    // Maps each object name to its place on the single tall page. The names are unique in these
    // templates.
    for (const PreparedObject &o : whole.pages[0].objects)
        reference.insert(o.style->name, &o);

    // The body starts under the 10 mm top margin and the 30 px page header.
    const double bodyTop = 10 * ReportPixelsPerMm + 30;
    QHash<QString, int> seen;
    std::vector<std::pair<double, int>> pagesInOrder; // reference top, page
    int firstPage = -1, lastPage = -1;
    // The offset of each page's part of the band from the tall layout. It stays NaN until the
    // page's first whole band object sets it.
    std::vector<double> shifts(r.pages.size(), std::nan(""));
    QHash<QString, std::vector<std::pair<int, std::pair<double, double>>>> parts; // page, top and bottom
    std::vector<double> lowest(r.pages.size(), 0); // the bottom of the band's whole objects
    for (size_t i = 0; i < r.pages.size(); ++i) {
        const PreparedPage &page = r.pages[i];
        const double footerTop = page.height - 10 * ReportPixelsPerMm - 30;
        QCOMPARE(Named(page, QStringLiteral("PageNo")).size(), size_t(1));
        QCOMPARE(Named(page, QStringLiteral("PageNo"))[0]->text, QStringLiteral("Page %1 of %2").arg(i + 1).arg(r.pages.size()));
        for (const PreparedObject &o : page.objects) {
            const auto [top, bottom] = Reach(o);
            if (o.style->name == QLatin1String("PageNo"))
                continue;
            // Nothing reaches into the page footer.
            QVERIFY2(bottom <= footerTop + 1e-6, qPrintable(QStringLiteral("%1 on page %2").arg(o.style->name).arg(i + 1)));
            QVERIFY(top >= 10 * ReportPixelsPerMm - 1e-6);
            // Only the band's objects are compared with the reference; header, summary and footer
            // objects stop here.
            if (o.style->band != ReportBandType::MasterData)
                continue;
            const PreparedObject *ref = reference.value(o.style->name);
            QVERIFY2(ref, qPrintable(o.style->name));
            ++seen[o.style->name];
            // Objects drawn in parts are only recorded here, with their page and reach, and
            // checked after the loop.
            if (inParts.contains(o.style->name)) {
                parts[o.style->name].push_back({int(i), {top, bottom}});
                continue;
            }
            // Whole, with every line of its text.
            QCOMPARE(o.rect.size(), ref->rect.size());
            QCOMPARE(LinesText(o), LinesText(*ref));
            QCOMPARE(o.line.length(), ref->line.length());
            // Moved as one with the rest of the band's part on this page.
            lowest[i] = std::max(lowest[i], bottom);
            // Shift is how far this object moved from its place on the tall page. Every whole
            // object on one page must share it, within 1e-6.
            const double shift = top - Reach(*ref).first;
            if (std::isnan(shifts[i]))
                shifts[i] = shift;
            QVERIFY2(qAbs(shift - shifts[i]) < 1e-6, qPrintable(o.style->name));
            // Each object's reference top is paired with its page, for the order check below.
            pagesInOrder.emplace_back(Reach(*ref).first, int(i));
            if (firstPage < 0)
                firstPage = int(i);
            lastPage = int(i);
        }
    }
    // Every object once, but for those drawn in parts: a part on each page from where it starts
    // to where it ends, from the top of each page's part of the band, as long as all it covers
    // on the page.
    for (const ReportObject &o : survey.objects) {
        // Any object not drawn in parts must be printed exactly once.
        if (!inParts.contains(o.name)) {
            QVERIFY2(seen.value(o.name) == 1, qPrintable(QStringLiteral("%1 printed %2 times").arg(o.name).arg(seen.value(o.name))));
            continue;
        }
        const auto &pieces = parts.value(o.name);
        // An object drawn in parts needs at least two pieces, on consecutive pages starting from
        // its first.
        QVERIFY2(pieces.size() >= 2, qPrintable(o.name));
        const auto [refTop, refBottom] = Reach(*reference.value(o.name));
        for (size_t k = 0; k < pieces.size(); ++k) {
            const auto &[page, span] = pieces[k];
            QCOMPARE(page, pieces.front().first + int(k));
            QVERIFY(!std::isnan(shifts[page]));
            // The first piece starts where the object would stand under that page's shift. Later
            // pieces start at that place or at the body's top, whichever is lower on the page.
            QCOMPARE(span.first, k == 0 ? refTop + shifts[page] : std::max(bodyTop, refTop + shifts[page]));
            // Only the last piece ends at the object's own bottom. Earlier pieces reach down to
            // the lowest whole object on their page.
            if (k + 1 == pieces.size())
                QCOMPARE(span.second, refBottom + shifts[page]);
            else
                QCOMPARE(span.second, lowest[page]);
        }
    }
    // The band must span at least bandPages pages, from the first to the last page any of its
    // objects are on.
    QVERIFY2(lastPage - firstPage + 1 >= bandPages, qPrintable(QString::number(lastPage - firstPage + 1)));
    // In the order of their places.
    std::stable_sort(pagesInOrder.begin(), pagesInOrder.end());
    for (size_t k = 1; k < pagesInOrder.size(); ++k)
        QVERIFY(pagesInOrder[k].second >= pagesInOrder[k - 1].second);
    // Checks each page break inside the band, from the band's first page to its last.
    for (int i = firstPage; i < lastPage; ++i) {
        // The next page's part starts at the top of its body ...
        double nextTop = std::numeric_limits<double>::max();
        for (const PreparedObject &o : r.pages[i + 1].objects)
            if (o.style->band == ReportBandType::MasterData)
                nextTop = std::min(nextTop, Reach(o).first);
        QCOMPARE(nextTop, bodyTop);
        // ... with what would not have fitted on this one.
        double overflow = 0;
        for (const PreparedObject &o : r.pages[i + 1].objects)
            if (o.style->band == ReportBandType::MasterData && qAbs(Reach(o).first - nextTop) < 1e-6)
                overflow = std::max(overflow, Reach(*reference.value(o.style->name)).second + shifts[i]);
        // Overflow is where the objects that open the next page would have ended on this page,
        // under this page's shift. It must pass this page's footer top, which proves the break was
        // needed.
        QVERIFY2(overflow > r.pages[i].height - 10 * ReportPixelsPerMm - 30 + 1e-6, qPrintable(QString::number(i)));
    }
    // The summary follows on the band's last page.
    QCOMPARE(Named(r.pages.back(), QStringLiteral("End")).size(), size_t(1));
    // The band's last page is the report's last page, with the summary on it.
    QCOMPARE(int(r.pages.size()) - 1, lastPage);
}

// An object wider than the page's margins allow or taller than any page's body cannot be
// placed whole: a warning names it, once however often it is printed, and the report says
// it is incomplete; the layout still ends, the object printed as far as the page goes.
void TestReportEngine::objectsNoPageHoldsAreWarned_data()
{
    QTest::addColumn<ReportObject>("object");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("alone"); // on a page of its own
    // Taller than the body of an A4 page, less high than the paper.
    ReportObject big = Memo(QStringLiteral("Big"), 0, 5 + 17 * 3, 300, 1000, QStringLiteral("line\n").repeated(80));
    QTest::newRow("taller than a page") << big
                                        << "The band 'Survey' is taller than the page and its object 'Big' has been cut off: "
                                           "the object is taller than the room between the page's header and footer."
                                        << true;
    // Its left edge at 605 px plus its 300 px width carries it past the right margin. The warning
    // gives its span in millimetres.
    QTest::newRow("wider than the margins") << Memo(QStringLiteral("Wide"), 605, 5 + 17 * 3, 300, 17, QStringLiteral("wide"))
                                            << "The object 'Wide' of the band 'Survey' does not fit between the page's margins "
                                               "and may be cut off: it spans 160.1 mm to 239.4 mm from the left margin, which "
                                               "leaves 190.0 mm."
                                            << false;
}

void TestReportEngine::objectsNoPageHoldsAreWarned()
{
    QFETCH(ReportObject, object);
    QFETCH(QString, warning);
    QFETCH(bool, alone);
    // Six rows of label and value, with the object placed among them.
    ReportTemplate t = TallBandTemplate(6);
    ReportBand &survey = BandNamed(t, QStringLiteral("Survey"));
    // The band prints twice, so the object prints twice while the warning must appear only once.
    survey.rowCount = 2;
    // The rows below the object start below it.
    for (ReportObject &o : survey.objects)
        if (o.top >= object.top)
            o.top += object.height;
    // The band grows by the object's height, so its last rows keep their distance from its end.
    survey.height += object.height;
    survey.objects.push_back(object);
    MapProvider p;
    p.values.insert(QStringLiteral("VesselName"), QStringLiteral("MV Example"));
    const PreparedReport r = PrepareReport(t, p);
    // Exactly one warning, with the given text, for two prints.
    QCOMPARE(r.warnings, QStringList{warning});
    QVERIFY(r.incomplete);
    // The layout must end instead of pushing the object onto new pages without limit.
    QVERIFY(r.pages.size() < 12);
    int printed = 0;
    for (const PreparedPage &page : r.pages) {
        const auto found = Named(page, object.name);
        if (found.empty())
            continue;
        printed += int(found.size());
        const double footerTop = page.height - 10 * ReportPixelsPerMm - 30;
        // Neither the object nor any baseline of its text passes the footer's top.
        QVERIFY(found[0]->rect.bottom() <= footerTop + 1e-6);
        for (const PreparedTextLine &l : found[0]->lines)
            QVERIFY(l.baseline.y() <= footerTop);
        if (alone) {
            // On a page of its own, down to the footer.
            QCOMPARE(found[0]->rect.bottom(), footerTop);
            for (const PreparedObject &o : page.objects)
                QVERIFY2(o.style->band != ReportBandType::MasterData || &o == found[0], qPrintable(o.style->name));
        }
    }
    // Both prints appear, cut where needed, rather than being dropped.
    QCOMPARE(printed, 2);
}

void TestReportEngine::stretchedMemoPushesTheNextBandDown()
{
    ReportTemplate t = ReadReportTemplate(OwnPath());
    // The test uses the first band of the fixture as the stretching band that holds Remarks.
    ReportBand &title = t.pages[0].bands[0];
    title.stretched = true;
    MapProvider p;
    p.sets.push_back(NumberedRows(QStringLiteral("frxDsBallast"), 1));
    for (ReportObject &o : title.objects)
        if (o.name == QLatin1String("Remarks"))
            o.text = QStringLiteral("one\ntwo\nthree\nfour\nfive words that will have to wrap inside the box, "
                                    "because they are a good deal wider than three hundred pixels of Arial");
    const PreparedReport r = PrepareReport(t, p);
    const PreparedPage &page = r.pages[0];
    const PreparedObject *remarks = Named(page, QStringLiteral("Remarks"))[0];
    QVERIFY(remarks->lines.size() >= 6);
    QVERIFY(remarks->rect.height() > 20);
    for (const PreparedTextLine &l : remarks->lines)
        QVERIFY(l.baseline.x() + l.width <= remarks->rect.right() + 0.01);
    const PreparedObject *tank = Named(page, QStringLiteral("Tank"))[0];
    // The next band's Tank memo starts below the grown Remarks memo.
    QVERIFY(tank->rect.top() >= remarks->rect.bottom() - 1e-6);
    QCOMPARE(tank->text, QStringLiteral("Tank 00001")); // DataField without text
    // VesselName is not given, so its part prints empty and the trailing space remains.
    QCOMPARE(Named(page, QStringLiteral("Title"))[0]->text, QStringLiteral("Ballast Report of "));
}

void TestReportEngine::titleComesBeforePageHeader()
{
    ReportTemplate t = ListTemplate();
    // A 40 px title with its text, added after the existing bands.
    ReportBand title = Band(ReportBandType::ReportTitle, QStringLiteral("Title1"), 5, 40);
    title.objects.push_back(Memo(QStringLiteral("TitleText"), 0, 0, 400, 40, QStringLiteral("Title")));
    t.pages[0].bands.push_back(title);
    const MapProvider p = ListProvider(2);
    PreparedReport r = PrepareReport(t, p);
    QVERIFY(Named(r.pages[0], QStringLiteral("TitleText"))[0]->rect.bottom() <= Named(r.pages[0], QStringLiteral("Caption"))[0]->rect.top() + 1e-6);
    // With titleBeforeHeader false, the page header comes first and the title goes below it.
    t.pages[0].titleBeforeHeader = false;
    r = PrepareReport(t, p);
    QVERIFY(Named(r.pages[0], QStringLiteral("Caption"))[0]->rect.bottom() <= Named(r.pages[0], QStringLiteral("TitleText"))[0]->rect.top() + 1e-6);

    // A child of the title that moves to the next page finds the page header there once.
    ReportBand child = Band(ReportBandType::Child, QStringLiteral("Child1"), 50, 980);
    child.objects.push_back(Memo(QStringLiteral("ChildText"), 0, 0, 400, 20, QStringLiteral("Child")));
    t.pages[0].bands.push_back(child);
    // bands.size() − 2 is the title, pushed just before the child, so the title names the child as
    // its own.
    t.pages[0].bands[t.pages[0].bands.size() - 2].child = QStringLiteral("Child1");
    for (const bool before : {true, false}) {
        t.pages[0].titleBeforeHeader = before;
        r = PrepareReport(t, p);
        QVERIFY(r.warnings.isEmpty());
        QCOMPARE(Named(r.pages[1], QStringLiteral("ChildText")).size(), size_t(1));
        for (const PreparedPage &page : r.pages)
            QCOMPARE(Named(page, QStringLiteral("Caption")).size(), size_t(1));
        QVERIFY(Named(r.pages[1], QStringLiteral("Caption"))[0]->rect.bottom()
                <= Named(r.pages[1], QStringLiteral("ChildText"))[0]->rect.top() + 1e-6);
    }
}

void TestReportEngine::missingDataSetPrintsNothingAndWarns()
{
    MapProvider p;
    // An empty provider: the data set frxDsBallast is not known.
    const PreparedReport r = PrepareReport(ListTemplate(), p);
    QCOMPARE(r.pages.size(), size_t(1));
    QVERIFY(Named(r.pages[0], QStringLiteral("Row")).empty());
    // The column header prints only with rows, so with no rows it does not print at all.
    QVERIFY(Named(r.pages[0], QStringLiteral("ColTank")).empty());
    QVERIFY2(r.warnings.size() >= 1, qPrintable(r.warnings.join(QLatin1Char('\n'))));
    QVERIFY(r.warnings[0].contains(QLatin1String("frxDsBallast")));
    // The data set is named in one warning only, though several bands refer to it.
    QCOMPARE(r.warnings.filter(QLatin1String("frxDsBallast")).size(), 1);
}

// Group header and footer around the rows of each "Kind", totals over each group in the
// group footer and over all rows in the footer.
ReportTemplate GroupTemplate(const QString &sumFormat)
{
    ReportPage page;
    ReportBand gh = Band(ReportBandType::GroupHeader, QStringLiteral("GroupHeader1"), 20, 20);
    // A new group starts wherever the Kind field's value changes from one row to the next.
    gh.condition = QStringLiteral("frxDsBallast.\"Kind\"");
    gh.objects.push_back(Memo(QStringLiteral("GroupTitle"), 0, 0, 300, 20, QStringLiteral("[frxDsBallast.\"Kind\"]")));
    ReportBand master = Band(ReportBandType::MasterData, QStringLiteral("MasterData1"), 50, 16);
    master.dataSetName = QStringLiteral("frxDsBallast");
    master.objects.push_back(Memo(QStringLiteral("Row"), 0, 0, 200, 16, QStringLiteral("[frxDsBallast.\"Weight\"]")));
    ReportBand gf = Band(ReportBandType::GroupFooter, QStringLiteral("GroupFooter1"), 80, 20);
    // The aggregates use both argument forms, with and without angle brackets, with and without
    // the band name, and a lower-case max. All of them must give the same kind of result.
    ReportObject sum = Memo(QStringLiteral("GroupSum"), 0, 0, 150, 20, QStringLiteral("[SUM(<frxDsBallast.\"Weight\">,MasterData1)]"));
    if (!sumFormat.isEmpty()) {
        sum.displayKind = QStringLiteral("fkNumeric");
        sum.displayFormat = sumFormat;
    }
    gf.objects.push_back(sum);
    gf.objects.push_back(Memo(QStringLiteral("GroupCount"), 150, 0, 100, 20, QStringLiteral("[COUNT(MasterData1)]")));
    gf.objects.push_back(Memo(QStringLiteral("GroupMin"), 250, 0, 100, 20, QStringLiteral("[MIN(frxDsBallast.\"Weight\")]")));
    gf.objects.push_back(Memo(QStringLiteral("GroupMax"), 350, 0, 100, 20, QStringLiteral("[max(<frxDsBallast.\"Weight\">, MasterData1)]")));
    gf.objects.push_back(Memo(QStringLiteral("GroupAvg"), 450, 0, 200, 20, QStringLiteral("[AVG(<frxDsBallast.\"Weight\">)]")));
    ReportBand footer = Band(ReportBandType::Footer, QStringLiteral("Footer1"), 110, 20);
    // The footer's SUM runs over every row, not one group.
    footer.objects.push_back(Memo(QStringLiteral("Total"), 0, 0, 300, 20, QStringLiteral("Total [SUM(<frxDsBallast.\"Weight\">,MasterData1)]")));
    // Listed out of order; the engine orders bands by kind and place.
    page.bands = {footer, gf, master, gh};
    ReportTemplate t;
    t.pages.push_back(page);
    return t;
}

void TestReportEngine::groupsWithTotals_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("groupSize");
    QTest::addColumn<QString>("sumFormat");
    // 1000 rows in groups of 37 give 28 groups, the last holding 1 row. Groups of 250 give 4
    // groups, and a single row gives one group.
    QTest::newRow("1000 rows in groups of 37") << 1000 << 37 << QString();
    QTest::newRow("1000 rows, formatted sums") << 1000 << 250 << QStringLiteral("%2.3f");
    QTest::newRow("one row") << 1 << 5 << QString();
}

void TestReportEngine::groupsWithTotals()
{
    QFETCH(int, rows);
    QFETCH(int, groupSize);
    QFETCH(QString, sumFormat);
    MapProvider p;
    ReportDataSet set;
    set.name = QStringLiteral("frxDsBallast");
    set.fields = {QStringLiteral("Kind"), QStringLiteral("Weight")};
    // Weights in eighths add up exactly; text and numbers mixed as documents give them.
    QStringList kinds;
    std::vector<std::vector<double>> groups;
    for (int i = 0; i < rows; ++i) {
        // Weights in eighths are exact in binary, so the sums are exact too. For example, i = 3
        // gives 1167 % 1000 = 167, and 167/8 = 20.875.
        const double w = ((i * 389) % 1000) / 8.0;
        // The group index i / groupSize, padded to three digits. For example, i = 40 with groups
        // of 37 gives "Kind 001".
        const QString kind = QStringLiteral("Kind %1").arg(i / groupSize, 3, 10, QLatin1Char('0'));
        if (kinds.isEmpty() || kinds.back() != kind) {
            kinds << kind;
            groups.emplace_back();
        }
        groups.back().push_back(w);
        // Odd rows carry a double, even rows a text with three decimals.
        set.rows.push_back({kind, i % 2 ? QVariant(w) : QVariant(QString::number(w, 'f', 3))});
    }
    p.sets.push_back(set);
    const PreparedReport r = PrepareReport(GroupTemplate(sumFormat), p);
    QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(QLatin1Char('\n'))));

    // Everything in reading order: a header, its rows, its footer, then the next group.
    QStringList order;
    std::vector<const PreparedObject *> titles, sums, counts, mins, maxes, avgs, totals;
    for (const PreparedPage &page : r.pages)
        for (const PreparedObject &o : page.objects) {
            // Objects are collected in page order, noting H for a group title, R for a row, F for
            // a group footer and T for the total.
            if (o.style->name == QLatin1String("GroupTitle")) titles.push_back(&o), order << QStringLiteral("H");
            else if (o.style->name == QLatin1String("Row")) order << QStringLiteral("R");
            else if (o.style->name == QLatin1String("GroupSum")) sums.push_back(&o), order << QStringLiteral("F");
            else if (o.style->name == QLatin1String("GroupCount")) counts.push_back(&o);
            else if (o.style->name == QLatin1String("GroupMin")) mins.push_back(&o);
            else if (o.style->name == QLatin1String("GroupMax")) maxes.push_back(&o);
            else if (o.style->name == QLatin1String("GroupAvg")) avgs.push_back(&o);
            else if (o.style->name == QLatin1String("Total")) totals.push_back(&o), order << QStringLiteral("T");
        }
    QStringList expectedOrder;
    for (const auto &g : groups)
        expectedOrder << QStringLiteral("H") << QStringList(static_cast<int>(g.size()), QStringLiteral("R")) << QStringLiteral("F");
    expectedOrder << QStringLiteral("T");
    QCOMPARE(order, expectedOrder);

    QCOMPARE(titles.size(), groups.size());
    double all = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        QCOMPARE(titles[g]->text, kinds[static_cast<int>(g)]);
        double sum = 0, low = groups[g].front(), high = low;
        for (double w : groups[g]) {
            sum += w;
            low = std::min(low, w);
            high = std::max(high, w);
        }
        all += sum;
        if (sumFormat.isEmpty())
            QCOMPARE(sums[g]->text.toDouble(), sum);
        else
            QCOMPARE(sums[g]->text, QString::number(sum, 'f', 3));
        QCOMPARE(counts[g]->text, QString::number(groups[g].size()));
        QCOMPARE(mins[g]->text.toDouble(), low);
        QCOMPARE(maxes[g]->text.toDouble(), high);
        // The average is compared within 1e-9, because the division need not be exact.
        QVERIFY(qAbs(avgs[g]->text.toDouble() - sum / static_cast<double>(groups[g].size())) < 1e-9);
    }
    QCOMPARE(totals.size(), size_t(1));
    // The total prints with up to 15 significant digits.
    QCOMPARE(totals[0]->text, QStringLiteral("Total ") + QString::number(all, 'g', 15));
}

void TestReportEngine::pageVariablesAndNewPageOnAnyBand_data()
{
    QTest::addColumn<int>("band"); // ReportBandType given StartNewPage
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("firstOnPage2");
    // With no StartNewPage, everything fits on one page.
    QTest::newRow("none") << -1 << 1 << QString();
    QTest::newRow("footer") << int(ReportBandType::Footer) << 2 << QStringLiteral("EndOfTanks");
    QTest::newRow("summary") << int(ReportBandType::ReportSummary) << 2 << QStringLiteral("Total");
    QTest::newRow("header") << int(ReportBandType::Header) << 2 << QStringLiteral("ColTank");
}

void TestReportEngine::pageVariablesAndNewPageOnAnyBand()
{
    QFETCH(int, band);
    QFETCH(int, pages);
    QFETCH(QString, firstOnPage2);
    ReportTemplate t = ListTemplate();
    // A title to stand before the header, so that a new page has something to follow.
    ReportBand title = Band(ReportBandType::ReportTitle, QStringLiteral("Title1"), -20, 20);
    title.objects.push_back(Memo(QStringLiteral("TitleText"), 0, 0, 300, 20, QStringLiteral("Title")));
    t.pages[0].bands.push_back(title);
    for (ReportBand &b : t.pages[0].bands) {
        if (static_cast<int>(b.type) == band)
            b.startNewPage = true;
        for (ReportObject &o : b.objects)
            if (o.name == QLatin1String("PageNo"))
                o.text = QStringLiteral("[Page] / [TotalPages] ([Page#])");
    }
    const MapProvider p = ListProvider(3);
    const PreparedReport r = PrepareReport(t, p);
    QVERIFY(r.warnings.isEmpty());
    QCOMPARE(static_cast<int>(r.pages.size()), pages);
    for (int i = 0; i < pages; ++i)
        QCOMPARE(LinesText(*Named(r.pages[i], QStringLiteral("PageNo"))[0]), QStringLiteral("%1 / %2 (%1)").arg(i + 1).arg(pages));
    if (pages > 1) {
        // The band with StartNewPage opens page 2, right under the page header.
        const PreparedObject *first = nullptr;
        for (const PreparedObject &o : r.pages[1].objects)
            if (o.style->name != QLatin1String("Caption") && o.style->name != QLatin1String("PageNo") && (!first || o.rect.top() < first->rect.top()))
                first = &o;
        QVERIFY(first);
        QCOMPARE(first->style->name, firstOnPage2);
        // The band that started the new page must not also appear on page one.
        QVERIFY(Named(r.pages[0], firstOnPage2).empty());
    }
}

void TestReportEngine::unknownVariableIsWarnedOnce()
{
    ReportTemplate t = ListTemplate();
    // bands[1] is the master band, so Odd prints on each of the 40 rows, yet the warning must
    // appear once.
    t.pages[0].bands[1].objects.push_back(Memo(QStringLiteral("Odd"), 0, 0, 50, 16, QStringLiteral("[NoSuchValue]")));
    const MapProvider p = ListProvider(40);
    const PreparedReport r = PrepareReport(t, p);
    QCOMPARE(r.warnings, QStringList{QStringLiteral("The variable 'NoSuchValue' is not known and prints empty.")});
    QCOMPARE(Named(r.pages[0], QStringLiteral("Odd"))[0]->text, QString());
}

void TestReportEngine::cancelledLayoutStops()
{
    const MapProvider p = ListProvider(1000);
    qint64 lastDone = 0, told = 0;
    // Returning false once done reaches 256 asks the layout to stop.
    const ReportProgress progress = [&](qint64 done, qint64 total) {
        lastDone = done;
        told = total;
        return done < 256;
    };
    // Cancelling throws ReportCancelled instead of returning a partial report.
    QVERIFY_THROWS_EXCEPTION(ReportCancelled, PrepareReport(ListTemplate(), p, QDateTime::currentDateTime(), progress));
    QCOMPARE(told, qint64(1000));
    // The total told is the 1000 rows, and the last call seen is the one that returned false.
    QCOMPARE(lastDone, qint64(256));
    // Heard to the end, it finishes.
    qint64 calls = 0;
    // done <= total always holds here, so this progress never cancels. It leaves lastDone
    // untouched, which is why that value stays 256.
    const PreparedReport r = PrepareReport(ListTemplate(), p, QDateTime::currentDateTime(), [&](qint64 done, qint64 total) {
        ++calls;
        return done <= total;
    });
    QVERIFY(calls > 0);
    QCOMPARE(lastDone, qint64(256));
    QVERIFY(!r.pages.empty());
}

// Right and centred lines are placed by their advance, which must be the shaped text's own;
// a left line needs no more than a width that proves it fits its box.
void TestReportEngine::linesAreMeasuredWhereTheirWidthCounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("style");
    const QStringList texts{QStringLiteral("12345.67"), QStringLiteral("-0.5 (+3%) 1/2: 45°"), QStringLiteral("036° 12.5' N"),
                            QStringLiteral("Wafer fiord office, AV To"), QStringLiteral("Ærø Ångström çœ"),
                            QStringLiteral("Fifty fine fjords affix flowing waffles across the office "
                                           "floor, all of which wraps in a box this narrow")};
    // Six texts, three alignments and two styles give 36 rows. The texts hold figures, signs,
    // kerning and ligature pairs, accented letters, and one text long enough to wrap.
    for (const QString &text : texts)
        for (const auto &[name, align] : {std::pair{"left", ReportHAlign::Left}, std::pair{"right", ReportHAlign::Right},
                                           std::pair{"centre", ReportHAlign::Center}})
            for (int style : {0, FontBold | FontItalic})
                QTest::addRow("%s, %s, style %d", qPrintable(text.left(12)), name, style) << text << int(align) << style;
}

void TestReportEngine::linesAreMeasuredWhereTheirWidthCounts()
{
    QFETCH(QString, text);
    QFETCH(int, align);
    QFETCH(int, style);
    ReportPage page;
    ReportBand title = Band(ReportBandType::ReportTitle, QStringLiteral("Title"), 0, 200);
    // A 160 px wide, 200 px tall memo at x 10 in a 200 px title band.
    ReportObject memo = Memo(QStringLiteral("Memo"), 10, 0, 160, 200, text);
    memo.hAlign = ReportHAlign(align);
    memo.font.style = style;
    title.objects.push_back(memo);
    page.bands.push_back(title);
    ReportTemplate t;
    t.pages.push_back(page);
    const PreparedReport r = PrepareReport(t, MapProvider());
    const PreparedObject &o = r.pages.at(0).objects.at(0);
    QVERIFY(!o.lines.empty());
    const QFontMetricsF metrics(ReportQFont(memo.font));
    // The room for text is the width less the gap on both sides.
    const double inner = memo.width - 2 * memo.gapX;
    QStringList words;
    for (const PreparedTextLine &l : o.lines) {
        const double advance = metrics.horizontalAdvance(l.text);
        // Each line's own advance fits that room.
        QVERIFY2(advance <= inner + 1e-9, qPrintable(l.text));
        if (memo.hAlign == ReportHAlign::Left) {
            // A left line's width may lie anywhere from its advance to the full room, and its
            // baseline starts at the gap.
            QVERIFY2(l.width >= advance - 1e-9 && l.width <= inner + 1e-9, qPrintable(QStringLiteral("%1 %2").arg(l.width).arg(advance)));
            QCOMPARE(l.baseline.x(), o.rect.left() + memo.gapX);
        } else {
            QCOMPARE(l.width, advance);
            // Right: x = left + gap + room − advance. Centre puts half of the spare room on each
            // side.
            const double x = memo.hAlign == ReportHAlign::Right ? o.rect.left() + memo.gapX + inner - advance
                                                                 : o.rect.left() + memo.gapX + (inner - advance) / 2;
            QCOMPARE(l.baseline.x(), x);
        }
        words << l.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // Broken only between words, and every word kept.
    QCOMPARE(words, text.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// Pages laid out to be handed on one at a time (and their page count taken by the lighter
// first pass) are the pages a kept layout makes, and so is the text written from them.
void TestReportEngine::streamedPagesAreThePreparedOnes_data()
{
    QTest::addColumn<ReportTemplate>("report");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("stretch");
    QTest::newRow("list") << ListTemplate() << 200 << false;
    // With no rows, the report is only headers, footers and a summary.
    QTest::newRow("no rows") << ListTemplate() << 0 << false;
    // Rows whose height depends on their wrapped text decide where pages break.
    QTest::newRow("stretched rows") << ListTemplate() << 150 << true;
    ReportTemplate unknown = ListTemplate();
    // bands[0] is the page footer, so unknown variables and both page numbers meet in one text.
    unknown.pages[0].bands[0].objects[0].text = QStringLiteral("[Nobody] [Page#]/[TotalPages#] [Else]");
    QTest::newRow("unknown variables in the page footer") << unknown << 120 << true;
    // Bands of 5000 px give one row per page, as the oversized-band test shows.
    ReportTemplate cut = ListTemplate(5000);
    QTest::newRow("bands cut off") << cut << 3 << false;
    // Where a band taller than a page breaks decides the page count.
    QTest::newRow("band over pages") << TallBandTemplate(200, 300) << 0 << false;
    // Enough rows that the text export's spools move from memory to files.
    QTest::newRow("spooled to files") << ListTemplate() << 60000 << false;
}

void TestReportEngine::streamedPagesAreThePreparedOnes()
{
    QFETCH(ReportTemplate, report);
    QFETCH(int, rows);
    QFETCH(bool, stretch);
    MapProvider p = ListProvider(rows);
    // When stretch is set, the master band and its first memo both stretch.
    if (stretch) {
        for (ReportBand &b : report.pages[0].bands)
            if (b.type == ReportBandType::MasterData) {
                b.stretched = true;
                b.objects[0].stretch = true;
            }
        for (int i = 0; i < rows; ++i)
            p.sets[0].rows[i][0] = QStringLiteral("Tank %1 ").arg(i) + QStringLiteral("wide words ").repeated(i % 9);
    }
    // Both layouts get the same time, so any time-dependent text matches.
    const QDateTime now(QDate(2026, 5, 1), QTime(8, 30));
    const PreparedReport kept = PrepareReport(report, p, now);
    std::vector<PreparedPage> pages;
    // StreamReport hands each page to the callback as an rvalue. The report it returns carries
    // warnings and paper width but holds no pages.
    const PreparedReport streamed = StreamReport(report, p, [&](PreparedPage &&page) { pages.push_back(std::move(page)); }, now);
    QCOMPARE(streamed.warnings, kept.warnings);
    QCOMPARE(streamed.paperWidthMm, kept.paperWidthMm);
    QVERIFY(streamed.pages.empty());
    QCOMPARE(pages.size(), kept.pages.size());
    // Pages are compared object by object and line by line: names, rectangles, texts, baselines
    // and widths.
    for (size_t i = 0; i < pages.size(); ++i) {
        QCOMPARE(pages[i].objects.size(), kept.pages[i].objects.size());
        for (size_t j = 0; j < pages[i].objects.size(); ++j) {
            const PreparedObject &a = pages[i].objects[j];
            const PreparedObject &b = kept.pages[i].objects[j];
            QCOMPARE(a.style->name, b.style->name);
            QCOMPARE(a.rect, b.rect);
            QCOMPARE(a.text, b.text);
            QCOMPARE(a.lines.size(), b.lines.size());
            for (qsizetype k = 0; k < a.lines.size(); ++k) {
                QCOMPARE(a.lines[k].text, b.lines[k].text);
                QCOMPARE(a.lines[k].baseline, b.lines[k].baseline);
                QCOMPARE(a.lines[k].width, b.lines[k].width);
            }
        }
    }

    // The report command writes its text as the pages come.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.fr3"));
    // WriteReport reads its template from a file, so the template is saved first.
    SaveReportTemplate(report, path);
    const QString out = dir.filePath(QStringLiteral("list.txt"));
    QCOMPARE(WriteReport(p, path, QStringLiteral("txt"), out).warnings, kept.warnings);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The text written by WriteReport equals ExportReportText of the kept layout, byte for byte.
    QCOMPARE(QString::fromUtf8(f.readAll()), QString::fromUtf8(ExportReportText(kept)));
}

void TestReportEngine::textExportFollowsTheTextRules()
{
    ReportTemplate t = ListTemplate();
    // An empty framed memo far right: a column of frames only, which text leaves out.
    t.pages[0].bands[1].objects.push_back(Memo(QStringLiteral("Empty"), 600, 0, 100, 19, QString()));
    t.pages[0].bands[1].objects.back().frame.lines = 15;
    const MapProvider p = ListProvider(120);
    const PreparedReport r = PrepareReport(t, p);
    QVERIFY(r.pages.size() >= 2);
    const QString text = QString::fromUtf8(ExportReportText(r));
    // No form feeds between pages and no CRs anywhere.
    QVERIFY(!text.contains(QLatin1Char('\f')));
    QVERIFY(!text.contains(QLatin1Char('\r')));
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    // chopped(1) drops the final LF, so the split yields no empty last line.
    const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
    qsizetype width = 0;
    for (const QString &l : lines) {
        // No blank lines and no trailing spaces.
        QVERIFY2(!l.trimmed().isEmpty(), "empty line");
        QVERIFY(!l.endsWith(QLatin1Char(' ')));
        // Frames are never drawn as | or -- in the text.
        QVERIFY(!l.contains(QLatin1Char('|')) && !l.contains(QLatin1String("--")));
        width = std::max(width, l.size());
    }
    // No column is blank on every line next to another such column, and none leads.
    int previousBlank = -2;
    for (qsizetype c = 0; c < width; ++c) {
        bool blank = true;
        for (const QString &l : lines)
            if (c < l.size() && l[c] != QLatin1Char(' '))
                blank = false;
        if (blank) {
            QVERIFY2(c > 0 && previousBlank != c - 1, qPrintable(QStringLiteral("column %1").arg(c)));
            previousBlank = static_cast<int>(c);
        }
    }
    // Each row on its own line, in order, with its value beside it.
    int at = 0;
    for (int i = 1; i <= 120; ++i) {
        const QString tank = QStringLiteral("Tank %1").arg(i, 5, 10, QLatin1Char('0'));
        // Each tank line holds its name, spaces and its weight with three decimals, and nothing
        // else. It must come after the previous tank's line.
        const int line = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral("^%1 +%2\\.000$").arg(tank).arg(i * 10))));
        QVERIFY2(line > at, qPrintable(tank));
        at = line;
    }
    // The page header's caption appears once for each page.
    QVERIFY(lines.filter(QStringLiteral("Tank Report of MV Example")).size() == int(r.pages.size()));
    QVERIFY(lines.last().contains(QStringLiteral("Page %1 of %1").arg(int(r.pages.size()))));
}

void TestReportEngine::textExportKeepsEveryLineOfAMemo_data()
{
    QTest::addColumn<int>("fontHeight");
    QTest::newRow("8 pt") << -11;
    QTest::newRow("9 pt") << -12;
    QTest::newRow("10 pt") << -13;
    QTest::newRow("12 pt") << -16;
}

void TestReportEngine::textExportKeepsEveryLineOfAMemo()
{
    // Lines closer together than a text line must not run into one another.
    QFETCH(int, fontHeight);
    MapProvider p;
    QStringList remarks;
    for (int i = 1; i <= 40; ++i)
        remarks << QStringLiteral("Remark %1").arg(i);
    p.values.insert(QStringLiteral("Remarks"), remarks.join(QLatin1Char('\n')));
    ReportTemplate t = ListTemplate();
    ReportBand title = Band(ReportBandType::ReportTitle, QStringLiteral("Title1"), 5, 20);
    title.stretched = true;
    // The remarks memo is 20 px high at the start and grows within a stretching title.
    ReportObject memo = Memo(QStringLiteral("Remarks"), 0, 3, 300, 20, QStringLiteral("[Remarks]"));
    memo.font.height = fontHeight;
    memo.stretch = true;
    title.objects.push_back(memo);
    t.pages[0].bands.push_back(title);
    const MapProvider rows = ListProvider(1);
    p.sets = rows.sets;
    // The rows and variables of ListProvider are added to p, which already holds Remarks.
    p.values.insert(rows.values);
    const PreparedReport r = PrepareReport(t, p);
    // All 40 remarks must be separate laid-out lines.
    QCOMPARE(Named(r.pages[0], QStringLiteral("Remarks"))[0]->lines.size(), qsizetype(40));
    const QStringList lines = QString::fromUtf8(ExportReportText(r)).split(QLatin1Char('\n'));
    const qsizetype first = lines.indexOf(QStringLiteral("Remark 1"));
    QVERIFY(first >= 0);
    for (int i = 2; i <= 40; ++i)
        QCOMPARE(lines.value(first + i - 1), QStringLiteral("Remark %1").arg(i));
    // The first tank row comes only after the last remark.
    QVERIFY(lines.indexOf(QRegularExpression(QStringLiteral("^Tank 00001 +10\\.000$"))) > first + 39);
}

namespace {

// A page of one-line texts, each at (x, baseline y).
PreparedPage TextPage(std::initializer_list<std::tuple<double, double, const char *>> texts)
{
    // A 500 × 100 px page. Each object gets one line with its baseline at (x, y), a width of 30
    // and the same text. No style is set, so Named cannot be used on such pages.
    PreparedPage p;
    p.width = 500;
    p.height = 100;
    for (const auto &[x, y, text] : texts) {
        PreparedObject o;
        o.text = QString::fromUtf8(text);
        o.lines.push_back({QPointF(x, y), 30, o.text});
        p.objects.push_back(std::move(o));
    }
    return p;
}

} // namespace

void TestReportEngine::textExportJoinsTextsReachingBackAPage()
{
    // Texts above their page's top stand on the grid lines of the pages before, even two
    // pages back; the lines they join are written only once no later page can reach them.
    const auto page = TextPage;
    PreparedReport r;
    r.pages.push_back(page({{10, 20, "First"}, {10, 80, "Second"}}));
    // Page height is 100. "Late" at y −20 on page 2 stands at y 80 on page 1, beside "Second".
    // "Later" at −120 on page 3 goes back two pages to the same y 80.
    r.pages.push_back(page({{300, -20, "Late"}}));
    r.pages.push_back(page({{400, -120, "Later"}, {10, 50, "Third"}}));
    // "Third" on page 3 opens a new line after the joined line.
    QCOMPARE(QString::fromUtf8(ExportReportText(r)), QStringLiteral("First\nSecond Late Later\nThird\n"));
}

void TestReportEngine::textExportKeepsEveryCharacter_data()
{
    // Columns count UTF-16 units; blank columns are closed up around texts of any script.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ASCII") << "N 48" << "Smith" << "N 48   Smith\n     x\n";
    QTest::newRow("Latin-1") << "48°30.0'N" << "Müller" << "48°30.0'N   Müller\n          x\n";
    // The ship emoji takes two UTF-16 units, which the column count must include.
    QTest::newRow("Greek and arrows") << "Ωmega→" << "Σ" << "Ωmega→   Σ\n       x\n";
    QTest::newRow("CJK and a ship") << "航路" << "🚢 ok" << "航路   🚢 ok\n   x\n";
    QTest::newRow("Latin-1 beside Greek") << "°" << "Ω" << "°   Ω\n  x\n";
}

void TestReportEngine::textExportKeepsEveryCharacter()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, expected);
    const QByteArray a = first.toUtf8(), b = second.toUtf8();
    PreparedReport r;
    // Two texts on one line, at x 0 and x 140, and an "x" at x 70 on a lower line.
    r.pages.push_back(TextPage({{0, 20, a.constData()}, {140, 20, b.constData()}, {70, 50, "x"}}));
    QCOMPARE(QString::fromUtf8(ExportReportText(r)), expected);
    // A page of plain text after it, in a column already used: each line keeps its own kind.
    r.pages.push_back(TextPage({{70, 20, "x"}}));
    // A second page with only the x at 70 must repeat the expected x line exactly, in its own
    // columns.
    QCOMPARE(QString::fromUtf8(ExportReportText(r)), expected + expected.section(QLatin1Char('\n'), 1, 1) + QLatin1Char('\n'));
}

void TestReportEngine::paintingKeepsFillsOverEarlierFrames()
{
    // Frames are drawn late, in runs of one pen, but never over a fill painted after them.
    const auto box = [](QRectF rect, qint64 frameColor, qint64 fill) {
        auto style = std::make_shared<PreparedStyle>();
        // With a frame colour, the frame runs on all four sides, 3 px wide; without one, no sides
        // are framed.
        style->frame = {frameColor == ReportColorNone ? 0 : FrameLeft | FrameRight | FrameTop | FrameBottom,
                        frameColor, 3};
        style->fillColor = fill;
        PreparedObject o;
        o.style = style;
        o.rect = rect;
        return o;
    };
    const qint64 red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;
    PreparedPage page;
    page.width = 300;
    page.height = 60;
    // The red frame spans x 10 to 110. The blue fill at x 100 to 150 covers its right edge, and
    // the green frame stands clear at x 200.
    page.objects.push_back(box(QRectF(10, 10, 100, 20), red, ReportColorNone));
    page.objects.push_back(box(QRectF(100, 15, 50, 10), ReportColorNone, blue));
    page.objects.push_back(box(QRectF(200, 10, 60, 20), green, ReportColorNone));
    QImage image(300, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintReportPage(painter, page);
    painter.end();
    QCOMPARE(image.pixelColor(10, 20), QColor(Qt::red));    // the first frame is drawn
    QCOMPARE(image.pixelColor(110, 20), QColor(Qt::blue));  // and lies under the later fill
    QCOMPARE(image.pixelColor(110, 28), QColor(Qt::red));   // where the fill does not reach
    QCOMPARE(image.pixelColor(260, 20), QColor(Qt::green)); // the last frame, after the fill
}

void TestReportEngine::pdfIsA4AndHoldsTheValues()
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Both poppler tools are needed; without either, the test skips.
    if (pdfinfo.isEmpty() || pdftotext.isEmpty())
        QSKIP("poppler tools not installed");
    const MapProvider p = ListProvider(150);
    const PreparedReport r = PrepareReport(ListTemplate(), p);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    ReportDocumentInfo info;
    info.title = QStringLiteral("Tank report");
    info.subject = QStringLiteral("Ballast tanks of MV Example");
    SaveFileAtomic(path, ExportReportPdf(r, info));
    // pdfinfo -meta prints the document's metadata stream, which must carry the subject.
    QVERIFY(RunTool(pdfinfo, {QStringLiteral("-meta"), path}).contains(QLatin1String("Ballast tanks of MV Example")));

    const QString meta = RunTool(pdfinfo, {path});
    // A4 is 595 × 842 points, and 841 or decimals are allowed for rounding.
    QVERIFY2(meta.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))), qPrintable(meta));
    QVERIFY(meta.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(int(r.pages.size())))));
    QVERIFY(meta.contains(QRegularExpression(QStringLiteral("Title:\\s+Tank report"))));

    const QString text = RunTool(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QVERIFY(text.contains(QLatin1String("Tank Report of MV Example")));
    QVERIFY(text.contains(QLatin1String("Tank 00001")));
    // 1500.000 is the weight of the 150th and last row.
    QVERIFY(text.contains(QLatin1String("1500.000")));
    QVERIFY(text.contains(QStringLiteral("Page 2 of %1").arg(int(r.pages.size()))));
    QVERIFY(text.contains(QLatin1String("Total 1234.500")));
}

void TestReportEngine::htmlHoldsEveryPage()
{
    MapProvider p = ListProvider(80);
    // The vessel name holds < and &, which must come out escaped in the HTML.
    p.values.insert(QStringLiteral("VesselName"), QStringLiteral("A<B & C"));
    const PreparedReport r = PrepareReport(ListTemplate(), p);
    const QString html = QString::fromUtf8(ExportReportHtml(r, {QStringLiteral("Tanks"), QString(), QStringLiteral("Orvanto"), QString()}));
    // One page element for each prepared page.
    QCOMPARE(html.count(QLatin1String("<div class=\"page\"")), int(r.pages.size()));
    QVERIFY(html.contains(QLatin1String("Tank Report of A&lt;B &amp; C")));
    QVERIFY(html.contains(QLatin1String(">Tank 00080<")));
    QVERIFY(html.contains(QLatin1String("<title>Tanks</title>")));
}

void TestReportEngine::odtIsAValidPackage()
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        QSKIP("unzip not installed");
    const MapProvider p = ListProvider(80);
    const PreparedReport r = PrepareReport(ListTemplate(), p);
    const QByteArray odt = ExportReportOdt(r, {QStringLiteral("Tanks"), QStringLiteral("Tank report"), QStringLiteral("Orvanto"), QString()});
    // The package type first and stored, readable at a fixed offset.
    QCOMPARE(odt.mid(30, 47), QByteArray("mimetypeapplication/vnd.oasis.opendocument.text"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.odt"));
    SaveFileAtomic(path, odt);
    QProcess test;
    // unzip -tq tests the archive's integrity quietly and exits with 0 when it is sound.
    test.start(unzip, {QStringLiteral("-tq"), path});
    QVERIFY(test.waitForFinished(30000));
    QCOMPARE(test.exitCode(), 0);
    for (const char *part : {"content.xml", "styles.xml", "meta.xml", "META-INF/manifest.xml"}) {
        QProcess cat;
        // unzip -p writes the member to standard output, which is then parsed as XML.
        cat.start(unzip, {QStringLiteral("-p"), path, QLatin1String(part)});
        QVERIFY(cat.waitForFinished(30000));
        const QByteArray xml = cat.readAllStandardOutput();
        QVERIFY(!xml.isEmpty());
        const XmlDocument doc = XmlDocument::LoadBytes(xml); // throws when not well-formed
        if (QByteArray(part) == "content.xml") {
            QCOMPARE(static_cast<int>(FindAll(doc.Node(), "text:p").size() - FindAll(doc.Node(), "draw:text-box").size()), int(r.pages.size()));
            QVERIFY(xml.contains("Tank 00080"));
        }
    }
}

// One spreadsheet row as read back: its string cells, its numeric cells, and whether a page break
// comes before it.
struct SheetRow
{
    QStringList texts;
    QList<double> numbers;
    bool pageBreak = false;
};

// The rows of a spreadsheet export as unzip and an XML reader see them.
std::vector<SheetRow> ReadSheetRows(const QString &unzip, const QString &path, bool ods, int *breaks)
{
    // Reads one member of the archive through unzip -p.
    const auto part = [&](const char *name) { return RunTool(unzip, {QStringLiteral("-p"), path, QLatin1String(name)}).toUtf8(); };
    std::vector<SheetRow> rows;
    QStringList shared;
    // XLSX keeps strings in a shared table, and cells refer to them by index, so the table is read
    // first.
    if (!ods) {
        QXmlStreamReader strings(part("xl/sharedStrings.xml"));
        while (!strings.atEnd())
            if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("si"))
                shared << strings.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    QXmlStreamReader xml(part(ods ? "content.xml" : "xl/worksheets/sheet1.xml"));
    QSet<QString> breakingStyles;
    QString style, cellType;
    *breaks = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        const QStringView name = xml.name();
        if (ods) {
            // ODS: the last style name seen is remembered. A row-properties element with
            // break-before set to page marks that style as breaking, and each row using it counts
            // as a break.
            if (name == QLatin1String("style"))
                style = a.value(QLatin1String("style:name")).toString();
            else if (name == QLatin1String("table-row-properties") && a.value(QLatin1String("fo:break-before")) == QLatin1String("page"))
                breakingStyles << style;
            else if (name == QLatin1String("table-row")) {
                rows.push_back({});
                rows.back().pageBreak = breakingStyles.contains(a.value(QLatin1String("table:style-name")).toString());
                *breaks += rows.back().pageBreak;
            } else if (name == QLatin1String("table-cell") && a.value(QLatin1String("office:value-type")) == QLatin1String("float"))
                rows.back().numbers << a.value(QLatin1String("office:value")).toDouble();
            else if (name == QLatin1String("table-cell") && a.value(QLatin1String("office:value-type")) == QLatin1String("string"))
                rows.back().texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else {
            if (name == QLatin1String("row"))
                rows.push_back({});
            else if (name == QLatin1String("c"))
                cellType = a.value(QLatin1String("t")).toString();
            else if (name == QLatin1String("v")) {
                const QString v = xml.readElementText();
                // In XLSX a cell of type "s" holds an index into the shared strings; any other v
                // is read as a number.
                if (cellType == QLatin1String("s"))
                    rows.back().texts << shared.value(v.toInt());
                else
                    rows.back().numbers << v.toDouble();
            } else if (name == QLatin1String("rowBreaks"))
                *breaks = a.value(QLatin1String("count")).toInt();
        }
    }
    return rows;
}

void TestReportEngine::spreadsheetsKeepWhatStandsSideBySideInOneRow_data()
{
    QTest::addColumn<bool>("ods");
    QTest::newRow("ods") << true;
    QTest::newRow("xlsx") << false;
}

void TestReportEngine::spreadsheetsKeepWhatStandsSideBySideInOneRow()
{
    QFETCH(bool, ods);
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        QSKIP("unzip not installed");
    const MapProvider p = ListProvider(120);
    const PreparedReport r = PrepareReport(ListTemplate(), p);
    QVERIFY(r.pages.size() >= 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(ods ? QStringLiteral("r.ods") : QStringLiteral("r.xlsx"));
    SaveFileAtomic(path, ods ? ExportReportOds(r) : ExportReportXlsx(r));
    int breaks = -1;
    const std::vector<SheetRow> rows = ReadSheetRows(unzip, path, ods, &breaks);
    // Each tank with its weight, as a number, in one row, in the report's order.
    int next = 1;
    for (const SheetRow &row : rows) {
        // Filtering on "Tank 0" picks the tank names, leaving out "Tank Report …" and the column
        // header "Tank".
        const QStringList tanks = row.texts.filter(QStringLiteral("Tank 0"));
        if (tanks.isEmpty())
            continue;
        QCOMPARE(tanks, QStringList{QStringLiteral("Tank %1").arg(next, 5, 10, QLatin1Char('0'))});
        // The weight must be a number cell, 10 times the tank number, in the same row as the name.
        QCOMPARE(row.numbers, QList<double>{10.0 * next});
        ++next;
    }
    // All 120 tanks were found, in order.
    QCOMPARE(next, 121);
    // A page break where each page begins.
    QCOMPARE(breaks, int(r.pages.size()) - 1);
    // Figures keep the decimals they print with.
    const QByteArray styles = RunTool(unzip, {QStringLiteral("-p"), path, ods ? QStringLiteral("content.xml") : QStringLiteral("xl/styles.xml")}).toUtf8();
    // The three-decimal format appears in the style part of each format.
    QVERIFY(styles.contains(ods ? "number:decimal-places=\"3\"" : "formatCode=\"0.000\""));
}

void TestReportEngine::spreadsheetCellsAreNumbersOnlyWhenTheDataIs_data()
{
    QTest::addColumn<bool>("ods");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format"); // a numeric display format, or none
    QTest::addColumn<QString>("text");   // as printed
    QTest::addColumn<bool>("number");
    QTest::addColumn<int>("decimals");
    for (const bool ods : {true, false}) {
        const char *kind = ods ? "ods" : "xlsx";
        // Texts that look like figures stay as they are.
        QTest::addRow("%s text 007", kind) << ods << QVariant(QStringLiteral("007")) << QString() << "007" << false << 0;
        QTest::addRow("%s text 1e5", kind) << ods << QVariant(QStringLiteral("1e5")) << QString() << "1e5" << false << 0;
        QTest::addRow("%s text -0", kind) << ods << QVariant(QStringLiteral("-0")) << QString() << "-0" << false << 0;
        QTest::addRow("%s text 12.50", kind) << ods << QVariant(QStringLiteral("12.50")) << QString() << "12.50" << false << 0;
        QTest::addRow("%s text of 30 digits", kind)
            << ods << QVariant(QStringLiteral("123456789012345678901234567890")) << QString()
            << "123456789012345678901234567890" << false << 0;
        // A numeric display format does not turn a text value into a number.
        QTest::addRow("%s text 12.50 formatted", kind)
            << ods << QVariant(QStringLiteral("12.50")) << QStringLiteral("%2.3f") << "12.50" << false << 0;
        // Numbers of the data are numbers, with the decimals they print with.
        QTest::addRow("%s double", kind) << ods << QVariant(12.5) << QString() << "12.5" << true << 1;
        QTest::addRow("%s double formatted", kind) << ods << QVariant(12.5) << QStringLiteral("%2.3f") << "12.500" << true << 3;
        QTest::addRow("%s integer", kind) << ods << QVariant(qlonglong(-42)) << QString() << "-42" << true << 0;
        // A figure carries both a number and its printed text, and takes its decimals from that
        // text: "12.50" gives 2.
        QTest::addRow("%s figure", kind) << ods << ReportFigureValue(12.5, QStringLiteral("12.50")) << QString() << "12.50"
                                         << true << 2;
        // Another display format leaves a figure's own text and decimals in force.
        QTest::addRow("%s figure under another format", kind)
            << ods << ReportFigureValue(12.5, QStringLiteral("12.50")) << QStringLiteral("%2.4f") << "12.50" << true << 2;
        // A number that a spreadsheet's double cannot hold, or shows otherwise, is text.
        QTest::addRow("%s integer of 17 digits", kind)
            << ods << QVariant(qlonglong(12345678901234567)) << QString() << "12345678901234567" << false << 0;
        QTest::addRow("%s number with a unit", kind)
            << ods << QVariant(12.5) << QStringLiteral("%2.1f t") << "12.5 t" << false << 0;
        // Exponent form is shown differently from a number cell, so it stays text.
        QTest::addRow("%s number in exponent form", kind)
            << ods << QVariant(125000.0) << QStringLiteral("%.2e") << "1.25e+05" << false << 0;
    }
}

// A cell is a number because the report's data says so, never because its text looks like
// one: the same value as a variable and as a field of a data set.
void TestReportEngine::spreadsheetCellsAreNumbersOnlyWhenTheDataIs()
{
    QFETCH(bool, ods);
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(int, decimals);
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        QSKIP("unzip not installed");
    MapProvider p;
    p.values.insert(QStringLiteral("Value"), value);
    ReportDataSet set;
    set.name = QStringLiteral("frxDsValues");
    set.fields = {QStringLiteral("Value")};
    set.rows.push_back({value});
    p.sets.push_back(set);

    ReportPage page;
    page.name = QStringLiteral("Page1");
    ReportBand title = Band(ReportBandType::ReportTitle, QStringLiteral("Title"), 0, 30);
    title.objects.push_back(Memo(QStringLiteral("Caption"), 0, 0, 200, 20, QStringLiteral("Value")));
    title.objects.push_back(Memo(QStringLiteral("Variable"), 300, 0, 400, 20, QStringLiteral("[Value]")));
    ReportBand master = Band(ReportBandType::MasterData, QStringLiteral("MasterData1"), 40, 20);
    master.dataSetName = set.name;
    master.objects.push_back(Memo(QStringLiteral("Field"), 300, 0, 400, 20, QStringLiteral("[frxDsValues.\"Value\"]")));
    // The format goes on the last object of each band: the Variable memo and the Field memo, never
    // the Caption.
    for (ReportBand *band : {&title, &master}) {
        ReportObject &o = band->objects.back();
        if (!format.isEmpty()) {
            o.displayKind = QStringLiteral("fkNumeric");
            o.displayFormat = format;
        }
    }
    page.bands = {title, master};
    ReportTemplate t;
    t.pages.push_back(page);
    const PreparedReport r = PrepareReport(t, p);

    QTemporaryDir dir;
    const QString path = dir.filePath(ods ? QStringLiteral("r.ods") : QStringLiteral("r.xlsx"));
    SaveFileAtomic(path, ods ? ExportReportOds(r) : ExportReportXlsx(r));
    int breaks = -1;
    const std::vector<SheetRow> rows = ReadSheetRows(unzip, path, ods, &breaks);
    QStringList texts;
    QList<double> numbers;
    for (const SheetRow &row : rows) {
        texts << row.texts;
        numbers << row.numbers;
    }
    QVERIFY2(texts.contains(QStringLiteral("Value")), qPrintable(texts.join(QLatin1Char('|'))));
    if (number) {
        // Both cells are numbers equal to the printed text's value, and neither is also written as
        // text.
        QCOMPARE(numbers, (QList<double>{text.toDouble(), text.toDouble()}));
        QVERIFY2(!texts.contains(text), qPrintable(texts.join(QLatin1Char('|'))));
        if (decimals > 0) {
            const QByteArray styles = RunTool(unzip, {QStringLiteral("-p"), path, ods ? QStringLiteral("content.xml") : QStringLiteral("xl/styles.xml")}).toUtf8();
            // ODS states the decimal places; XLSX uses a format code with that many zeros.
            const QByteArray expected = ods ? QByteArray("number:decimal-places=\"") + QByteArray::number(decimals) + '"'
                                            : QByteArray("formatCode=\"0.") + QByteArray(decimals, '0') + '"';
            QVERIFY2(styles.contains(expected), expected.constData());
        }
    } else {
        QVERIFY2(numbers.isEmpty(), qPrintable(text));
        // The caption followed by the value twice, once from the variable and once from the field.
        QCOMPARE(texts, (QStringList{QStringLiteral("Value"), text, text}));
    }
}

// A library loaded when an export first needs it fails that export with a message naming
// what is missing, instead of the program failing to start.
void TestReportEngine::librariesLoadedOnDemandSayWhatIsMissing()
{
    // Returns the error's message, or an empty string when the call throws nothing.
    const auto failure = [](const std::function<void()> &load) {
        try {
            load();
        } catch (const AppError &e) {
            return e.message();
        }
        return QString();
    };
    // Building an object for a library that cannot be loaded throws, naming that library.
    QVERIFY(failure([] { LibraryOnDemand("libno-such-library-here.so.0"); }).contains(QLatin1String("libno-such-library-here.so.0")));
    // libc.so.6 is the C library on glibc Linux systems, so it loads and strlen resolves.
    const LibraryOnDemand libc("libc.so.6");
    QVERIFY(libc.Resolve("strlen") != nullptr);
    // An unknown symbol throws too, naming the symbol.
    QVERIFY(failure([&] { libc.Resolve("no_such_function_here"); }).contains(QLatin1String("no_such_function_here")));
}

void TestReportEngine::rtfHasEachPagesHeaderAndFooterAsText()
{
    const MapProvider p = ListProvider(200);
    const PreparedReport r = PrepareReport(ListTemplate(), p);
    const int pages = static_cast<int>(r.pages.size());
    QVERIFY(pages >= 4);
    const QString rtf = QString::fromLatin1(ExportReportRtf(r, {QStringLiteral("Tanks"), QString(), QStringLiteral("Orvanto"), QString()}));
    QVERIFY(rtf.startsWith(QLatin1String("{\\rtf1")));
    QVERIFY(rtf.trimmed().endsWith(QLatin1Char('}')));
    // Pages are RTF sections, separated by \sect followed by a newline.
    const QStringList sections = rtf.split(QStringLiteral("\\sect\n"));
    QCOMPARE(sections.size(), pages);
    // A header group with no nested braces that holds the caption text, and likewise a footer
    // group with both page numbers.
    static const QRegularExpression header(QStringLiteral("\\{\\\\header [^{}]*Tank Report of MV Example[^{}]*\\}"));
    static const QRegularExpression footer(QStringLiteral("\\{\\\\footer [^{}]*Page (\\d+) of (\\d+)[^{}]*\\}"));
    for (int i = 0; i < pages; ++i) {
        QVERIFY2(header.match(sections[i]).hasMatch(), qPrintable(sections[i].left(600)));
        const QRegularExpressionMatch f = footer.match(sections[i]);
        QVERIFY(f.hasMatch());
        QCOMPARE(f.captured(1).toInt(), i + 1);
        QCOMPARE(f.captured(2).toInt(), pages);
        // The header's text is not repeated among the page's framed texts.
        QCOMPARE(sections[i].count(QStringLiteral("Tank Report of MV Example")), 1);
        // Every row of the page in a frame placed on the page.
        for (const PreparedObject *row : Named(r.pages[i], QStringLiteral("Row")))
            QVERIFY(sections[i].contains(QStringLiteral("\\posy%1").arg(qRound(row->rect.top() * 15)) ));
    }
}

void TestReportEngine::writeReportMissingTemplate_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"RepKeelmark.fr3", "RepRoute.fr3", "RepLibrary.fr3", "RepCinchwellAdv.fr3", "RepCinchwellAlt.fr3"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestReportEngine::writeReportMissingTemplate()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const MapProvider p;
    try {
        // The template is asked for inside a Templates folder that does not exist.
        WriteReport(p, dir.filePath(QStringLiteral("Templates/") + name), QStringLiteral("pdf"), dir.filePath(QStringLiteral("out.pdf")));
        QFAIL("no error");
    } catch (const AppError &e) {
        // The message names only the file, not the folder it was looked for in.
        QCOMPARE(e.message(), QStringLiteral("Unable to find '%1' file.").arg(name));
    }
    // A failed run leaves no output file behind.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
}

void TestReportEngine::writeReportWritesEachFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("pdf") << "pdf" << QByteArray("%PDF");
    // Format names are matched without regard to case, as "TXT" and "XLSX" show.
    QTest::newRow("txt") << "TXT" << QByteArray("Ballast Report of MV Example");
    QTest::newRow("html") << "html" << QByteArray("<!DOCTYPE html>");
    QTest::newRow("odt") << "odt" << QByteArray("PK\x03\x04");
    QTest::newRow("rtf") << "rtf" << QByteArray("{\\rtf1");
    QTest::newRow("ods") << "ods" << QByteArray("PK\x03\x04");
    QTest::newRow("xlsx") << "XLSX" << QByteArray("PK\x03\x04");
    // An unknown format must throw and write nothing.
    QTest::newRow("unknown") << "docx" << QByteArray();
}

void TestReportEngine::writeReportWritesEachFormat()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, start);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.") + format);
    MapProvider p = ListProvider(5);
    if (start.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(AppError, WriteReport(p, OwnPath(), format, out));
        QVERIFY(!QFile::exists(out));
        return;
    }
    WriteReport(p, OwnPath(), format, out);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const bool text = format.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
    // Text must contain the title and the last tank followed by LF. Every other format must begin
    // with its signature bytes.
    QVERIFY2(text ? bytes.contains(start) && bytes.contains("Tank 00005\n") : bytes.startsWith(start), bytes.left(200).constData());
}

// The author and subject an exported file carries, as a reader of its format finds them.
std::pair<QString, QString> AuthorAndSubject(const QString &format, const QString &path)
{
    // Scans for the first start element with that qualified name, anywhere in the document. When
    // there is none, it returns an empty string.
    const auto element = [](const QString &xml, const QString &name) {
        QXmlStreamReader r(xml);
        while (r.readNextStartElement() || !r.atEnd())
            if (r.isStartElement() && r.qualifiedName() == name)
                return r.readElementText();
        return QString();
    };
    // Returns the first capture of the pattern. Multiline mode lets ^ and $ match at each line of
    // the tool's output.
    const auto first = [](const QString &text, const QString &pattern) {
        return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).captured(1);
    };
    // pdfinfo prints one "Name: value" line for each field.
    if (format == QLatin1String("pdf")) {
        const QString info = RunTool(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {path});
        return {first(info, QStringLiteral("^Author:\\s+(.*)$")), first(info, QStringLiteral("^Subject:\\s+(.*)$"))};
    }
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // ODF documents keep the creator and subject in meta.xml.
    if (format == QLatin1String("odt") || format == QLatin1String("ods")) {
        const QString meta = RunTool(unzip, {QStringLiteral("-p"), path, QStringLiteral("meta.xml")});
        return {element(meta, QStringLiteral("meta:initial-creator")), element(meta, QStringLiteral("dc:subject"))};
    }
    // XLSX keeps them in docProps/core.xml.
    if (format == QLatin1String("xlsx")) {
        const QString core = RunTool(unzip, {QStringLiteral("-p"), path, QStringLiteral("docProps/core.xml")});
        return {element(core, QStringLiteral("dc:creator")), element(core, QStringLiteral("dc:subject"))};
    }
    QFile f(path);
    const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    if (format == QLatin1String("rtf"))
        return {first(text, QStringLiteral("\\{\\\\author ([^}]*)\\}")), first(text, QStringLiteral("\\{\\\\subject ([^}]*)\\}"))};
    // In HTML, the author and description meta tags carry the author and subject.
    return {first(text, QStringLiteral("<meta name=\"author\" content=\"([^\"]*)\"")),
            first(text, QStringLiteral("<meta name=\"description\" content=\"([^\"]*)\""))};
}

void TestReportEngine::exportsNameTheirAuthorAndSubject_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("subject");  // what the document says its report is
    QTest::addColumn<QString>("expected"); // the subject exported
    for (const char *format : {"pdf", "odt", "ods", "xlsx", "rtf", "html"}) {
        QTest::addRow("%s", format) << format << "Ballast report" << "Ballast report";
        // When the provider gives no subject, every format must carry "own" instead.
        QTest::addRow("%s, subject unsaid", format) << format << "" << "own";
    }
    // A subject with characters outside Latin-1 must survive in the PDF's document information.
    QTest::newRow("pdf, no Latin-1") << "pdf" << "Осадка – report" << "Осадка – report";
}

void TestReportEngine::exportsNameTheirAuthorAndSubject()
{
    QFETCH(QString, format);
    QFETCH(QString, subject);
    QFETCH(QString, expected);
    const bool pdf = format == QLatin1String("pdf");
    // PDF rows need pdfinfo; all other rows need unzip.
    if (QStandardPaths::findExecutable(pdf ? QStringLiteral("pdfinfo") : QStringLiteral("unzip")).isEmpty())
        QSKIP("pdfinfo or unzip not installed");
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.") + format);
    MapProvider p = ListProvider(5);
    p.subject = subject;
    WriteReport(p, OwnPath(), format, out);
    const auto [author, exported] = AuthorAndSubject(format, out);
    // The author is always the program's name, whatever the provider says.
    QCOMPARE(author, Maker::Name);
    QCOMPARE(exported, expected);
    if (pdf) // the pages are still there after the document information is completed
        QVERIFY(RunTool(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {out, QStringLiteral("-")})
                    .contains(QLatin1String("Tank 00005")));
}

// PDF and text are written straight to the output; a full disk must still leave the file
// that was there before, and nothing else.
void TestReportEngine::writeReportOnAFullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("rows");
    // Two kinds of full disk, two formats and two sizes give 8 rows.
    for (const auto &[kindName, kind] : {std::pair{"tmpfs", FullDisk::Kind::Tmpfs}, std::pair{"size limit", FullDisk::Kind::SizeLimit}})
        for (const char *format : {"pdf", "txt"})
            for (int rows : {1, 3000})
                QTest::addRow("%s, %s, %d rows", kindName, format, rows) << int(kind) << QString::fromLatin1(format) << rows;
}

void TestReportEngine::writeReportOnAFullDiskKeepsTheOldFile()
{
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(int, rows);
    FullDisk disk{FullDisk::Kind(kind)};
    // Skips when a tmpfs was asked for but the disk came up as another kind.
    if (FullDisk::Kind(kind) == FullDisk::Kind::Tmpfs && disk.kind() != FullDisk::Kind::Tmpfs)
        QSKIP("no file system can be mounted here; the size-limit rows cover the fault");
    const QString out = disk.filePath(QStringLiteral("report.") + format);
    // The old file is written before the disk is filled.
    SaveFileAtomic(out, "old report");
    const MapProvider p = ListProvider(rows);
    // Filling comes after the old file and the provider are ready, so only WriteReport runs
    // against the full disk.
    disk.Fill();
    QString message;
    try {
        WriteReport(p, OwnPath(), format, out);
    } catch (const AppError &e) {
        message = e.message();
    }
    disk.Release();
    // The message says why, on the line after the path.
    QVERIFY2(message.startsWith(QStringLiteral("Unable to export to the file: ") + out + QLatin1Char('\n')), qPrintable(message));
    // Something must follow the newline: the reason itself.
    QVERIFY(message.size() > QStringLiteral("Unable to export to the file: ").size() + out.size() + 1);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old report"));
    // Only the old report remains in the folder, and no partly written or temporary file is left.
    QCOMPARE(disk.Files(), QStringList{QStringLiteral("report.") + format});
}

// QTEST_MAIN supplies main(). The moc output is included here because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
