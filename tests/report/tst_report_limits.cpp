/*
 * Feeds report templates with out-of-range geometry, margins, integers, display formats, text
 * lengths and nesting depths through the template reader, the layout and the exporters. Each case
 * checks one of three outcomes: the value is clamped with a named warning, it is broken into lines
 * that fit, or it is refused with an exact AppError message. Most templates come from
 * OnePageTemplate, which splices extra attributes into a fixed page, title band and memo. They
 * then go through ReadReportTemplateBytes and PrepareReport with the Vessel provider, and some go
 * on to the text, HTML and PDF exporters. Each data-driven slot takes its rows from the _data
 * function of the same name.
 */
#include "AppError.h"
#include "ReportBinding.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"
#include "TestReportData.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// Templates that ask for more than a page can hold, or for nothing a page can print.

namespace {

// One page with a title band holding one memo; `page`, `band` and `memo` add or override
// attributes of each (later attributes win in the reader, so overrides go last).
QByteArray OnePageTemplate(const QByteArray &page, const QByteArray &band, const QByteArray &memo)
{
    // The spliced strings come after the fixed attributes of their element, so a repeated
    // attribute such as TopMargin overrides the default. The memo's text names [VesselName], which
    // Vessel fills. An empty memo argument leaves the memo self-closing as `Text="Ship
    // [VesselName]" />`, and deepTemplatesAreRefused searches for that exact text.
    return "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\""
           " RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\" "
           + page + "><TfrxReportTitle Name=\"Title1\" Top=\"0\" Height=\"40\" Width=\"718\" " + band
           + "><TfrxMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\""
             " Text=\"Ship [VesselName]\" "
           + memo + "/></TfrxReportTitle></TfrxReportPage></TfrxReport>";
}

// Sets only VesselName, which is all the memo in OnePageTemplate reads.
// longUnbrokenTextBreaksIntoLines passes a very long name here.
MapProvider Vessel(const QString &name = QStringLiteral("Example"))
{
    MapProvider p;
    p.values.insert(QStringLiteral("VesselName"), name);
    return p;
}

bool Within(double v, double limit)
{
    // NaN and infinities fail the isfinite test before abs is reached. For example, Within(inf,
    // 1e9) is false and Within(-5, 5) is true because abs(-5) is 5, which is not above 5.
    return std::isfinite(v) && std::abs(v) <= limit;
}

} // namespace

class TestReportLimits : public QObject
{
    Q_OBJECT

private slots:
    void valuesBeyondThePageAreLimited_data();
    void valuesBeyondThePageAreLimited();
    void bandsBeyondThePageAreCutOff();
    void nothingToPrintIsAnError_data();
    void nothingToPrintIsAnError();
    void integersBeyondTheirFieldAreRefused();
    void displayFormatsAreClamped_data();
    void displayFormatsAreClamped();
    void longUnbrokenTextBreaksIntoLines_data();
    void longUnbrokenTextBreaksIntoLines();
    void deepTemplatesAreRefused_data();
    void deepTemplatesAreRefused();
};

// Each row adds one bad attribute to the page, the band or the memo, and names the start of the
// warning it must cause. The rows cover both signs of 1e308, values past a 32-bit int such as 2^31
// and INT_MIN, and sizes far larger than any paper.
void TestReportLimits::valuesBeyondThePageAreLimited_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("band");
    QTest::addColumn<QByteArray>("memo");
    QTest::addColumn<QString>("warning"); // a part of the warning it gives
    QTest::newRow("memo Top 1e308") << QByteArray() << QByteArray() << QByteArray("Top=\"1e308\"") << "Top of 'Memo1' limited";
    QTest::newRow("memo Top -1e308") << QByteArray() << QByteArray() << QByteArray("Top=\"-1e308\"") << "Top of 'Memo1' limited";
    QTest::newRow("memo Height 1e308") << QByteArray() << QByteArray() << QByteArray("Height=\"1e308\"") << "Height of 'Memo1' limited";
    QTest::newRow("memo Height -1e308") << QByteArray() << QByteArray() << QByteArray("Height=\"-1e308\"") << "Height of 'Memo1' limited";
    QTest::newRow("memo GapY 1e308") << QByteArray() << QByteArray() << QByteArray("GapY=\"1e308\"") << "GapY of 'Memo1' limited";
    QTest::newRow("memo GapY -1e308") << QByteArray() << QByteArray() << QByteArray("GapY=\"-1e308\"") << "GapY of 'Memo1' limited";
    QTest::newRow("memo Left 1e8") << QByteArray() << QByteArray() << QByteArray("Left=\"1e8\"") << "Left of 'Memo1' limited";
    QTest::newRow("memo Left 2^31") << QByteArray() << QByteArray() << QByteArray("Left=\"2147483648\"") << "Left of 'Memo1' limited";
    // Right alignment places the text from the memo's right edge, so a width left unclamped would
    // also push the text baselines off the page, which the baseline loop below catches.
    QTest::newRow("memo Width 1e8") << QByteArray() << QByteArray() << QByteArray("Width=\"1e8\" HAlign=\"haRight\"") << "Width of 'Memo1' limited";
    QTest::newRow("memo GapX 1e8") << QByteArray() << QByteArray() << QByteArray("GapX=\"1e8\"") << "GapX of 'Memo1' limited";
    QTest::newRow("memo GapX -1e308") << QByteArray() << QByteArray() << QByteArray("GapX=\"-1e308\"") << "GapX of 'Memo1' limited";
    // A stretched band with an smActualHeight memo recomputes the memo's height from its text, so
    // the clamp must also hold on that path.
    QTest::newRow("memo stretched, Height 1e308")
        << QByteArray() << QByteArray("Stretched=\"True\"") << QByteArray("Height=\"1e308\" StretchMode=\"smActualHeight\"") << "Height of 'Memo1' limited";
    QTest::newRow("font INT_MIN") << QByteArray() << QByteArray() << QByteArray("Font.Height=\"-2147483648\"") << "Font.Height of 'Memo1' limited";
    QTest::newRow("font 1e6") << QByteArray() << QByteArray() << QByteArray("Font.Height=\"1000000\"") << "Font.Height of 'Memo1' limited";
    QTest::newRow("band Height 1e308") << QByteArray() << QByteArray("Height=\"1e308\"") << QByteArray() << "Height of 'Title1' limited";
    QTest::newRow("paper 1e308 wide") << QByteArray("PaperWidth=\"1e308\"") << QByteArray() << QByteArray() << "PaperWidth of 'Page1' limited";
    QTest::newRow("paper 1e8 high") << QByteArray("PaperHeight=\"1e8\"") << QByteArray() << QByteArray() << "PaperHeight of 'Page1' limited";
    QTest::newRow("LeftMargin -1e308") << QByteArray("LeftMargin=\"-1e308\"") << QByteArray() << QByteArray() << "LeftMargin of 'Page1' limited";
}

void TestReportLimits::valuesBeyondThePageAreLimited()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, band);
    QFETCH(QByteArray, memo);
    QFETCH(QString, warning);
    const PreparedReport r = PrepareReport(ReadReportTemplateBytes(OnePageTemplate(page, band, memo)), Vessel());
    // Warnings are joined so the substring can match any one of them, and the whole list is
    // printed when the check fails.
    QVERIFY2(r.warnings.join('\n').contains(warning), qPrintable(r.warnings.join('\n')));
    QVERIFY(!r.pages.empty());
    // Everything placed stays on (or near) its page, so exporters can work in page units.
    for (const PreparedPage &p : r.pages) {
        // Objects may stray up to three times the larger page side. For example, a page 800 wide
        // and 1100 high gives a reach of 3300 in either direction.
        const double reach = 3 * std::max(p.width, p.height);
        // The page itself must be clamped too, so a PaperWidth of 1e308 still gives a finite width
        // no larger than 20000.
        QVERIFY(Within(p.width, 20000) && Within(p.height, 20000));
        for (const PreparedObject &o : p.objects) {
            QVERIFY2(Within(o.rect.left(), reach) && Within(o.rect.bottom(), reach) && Within(o.rect.right(), reach),
                     qPrintable(o.style->name));
            // Covers the Font.Height rows: a font may not be taller than the page it is printed
            // on.
            QVERIFY(ReportFontPixels(o.style->font) <= p.height);
            for (const PreparedTextLine &l : o.lines)
                QVERIFY(Within(l.baseline.x(), reach) && Within(l.baseline.y(), reach));
        }
    }
    // Clamped layouts must also give bounded output: text under 64 KiB, HTML under 1 MiB, and a
    // PDF that still starts with its header.
    const QByteArray text = ExportReportText(r);
    QVERIFY2(text.size() < 64 * 1024, QByteArray::number(text.size()).constData());
    QVERIFY(ExportReportHtml(r).size() < 1024 * 1024);
    QVERIFY(ExportReportPdf(r).startsWith("%PDF"));
}

// A page's own bands that do not fit are cut off where they are placed, and a page footer is
// placed from the foot of the page upwards, so even the largest stays on its page; a body band
// continues on the next page, where its objects are placed whole.
void TestReportLimits::bandsBeyondThePageAreCutOff()
{
    // The same oversized band is tried as a page footer, a page header and a body band. Each time
    // it is followed by a 20-high title band that has to find room.
    for (const ReportBandType type : {ReportBandType::PageFooter, ReportBandType::PageHeader, ReportBandType::MasterData}) {
        ReportTemplate t;
        t.pages.emplace_back();
        ReportBand huge = Band(type, QStringLiteral("Huge"), 0, 1e308);
        // Two rows, so a body band must print its memo twice, which the count of 2 below checks.
        huge.rowCount = 2;
        huge.objects.push_back(Memo(QStringLiteral("InHuge"), 0, 0, 300, 20, QStringLiteral("inside")));
        ReportBand title = Band(ReportBandType::ReportTitle, QStringLiteral("Title1"), 0, 20);
        title.objects.push_back(Memo(QStringLiteral("InTitle"), 0, 0, 300, 20, QStringLiteral("title")));
        t.pages.front().bands = {huge, title};
        const PreparedReport r = PrepareReport(t, Vessel());
        // A footer the height of the page leaves the others no room.
        const QString cut = type == ReportBandType::PageFooter   ? QStringLiteral("'Title1' is taller than the page")
                            : type == ReportBandType::PageHeader ? QStringLiteral("'Huge' is taller than the page")
                                                                 : QStringLiteral("Height of 'Huge' limited");
        QVERIFY2(r.warnings.join('\n').contains(cut), qPrintable(r.warnings.join('\n')));
        // Only the page-owned bands leave the report marked incomplete. A body band that is too
        // tall just continues on the following pages.
        QCOMPARE(r.incomplete, type != ReportBandType::MasterData);
        if (type == ReportBandType::MasterData) {
            int inside = 0;
            for (const PreparedPage &p : r.pages)
                for (const PreparedObject &o : p.objects)
                    inside += o.style->name == QLatin1String("InHuge") && o.rect.height() == 20 && !o.lines.isEmpty();
            QCOMPARE(inside, 2);
        }
        // However the band is clamped, it may not produce a runaway number of pages.
        QVERIFY(r.pages.size() <= 4);
        for (const PreparedPage &p : r.pages)
            for (const PreparedObject &o : p.objects)
                QVERIFY2(Within(o.rect.top(), 2 * p.height) && Within(o.rect.bottom(), 2 * p.height), qPrintable(o.style->name));
        QVERIFY(ExportReportText(r).size() < 4096);
    }
}

void TestReportLimits::nothingToPrintIsAnError_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    // One message is shared by every row whose margins or paper leave no printable area. In
    // "margins meet", 150 + 147 = 297, which equals PaperHeight and leaves zero height between the
    // margins.
    const QString noRoom = QStringLiteral("The page 'Page1' of the report template has no room to print on between its margins.");
    // A report with only a data page has no page to print at all.
    QTest::newRow("no page") << QByteArray("<TfrxReport><TfrxDataPage Name=\"Data\"/></TfrxReport>")
                             << "The report template has no page to print.";
    QTest::newRow("BottomMargin 1e308") << OnePageTemplate("BottomMargin=\"1e308\"", {}, {}) << noRoom;
    QTest::newRow("TopMargin 1e308") << OnePageTemplate("TopMargin=\"1e308\"", {}, {}) << noRoom;
    QTest::newRow("LeftMargin 1e308") << OnePageTemplate("LeftMargin=\"1e308\"", {}, {}) << noRoom;
    QTest::newRow("margins meet") << OnePageTemplate("TopMargin=\"150\" BottomMargin=\"147\"", {}, {}) << noRoom;
    QTest::newRow("no paper") << OnePageTemplate("PaperHeight=\"0\"", {}, {}) << noRoom;
    QTest::newRow("negative paper") << OnePageTemplate("PaperWidth=\"-1e308\"", {}, {}) << noRoom;
}

void TestReportLimits::nothingToPrintIsAnError()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    try {
        PrepareReport(ReadReportTemplateBytes(xml), Vessel());
        // Reached only if PrepareReport returns instead of throwing.
        QFAIL("laid out");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), message);
    }
    // The companions' path: the error, and no output file.
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("t.fr3"));
    QFile f(templ);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml);
    f.close();
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    QVERIFY_THROWS_EXCEPTION(AppError, WriteReport(Vessel(), templ, QStringLiteral("txt"), out));
    QVERIFY(!QFile::exists(out));
}

void TestReportLimits::integersBeyondTheirFieldAreRefused()
{
    // Each value is past the 32-bit range: 2^31, -2^31 - 1, and an 11-digit number. Such values
    // are refused at read time rather than clamped.
    for (const QByteArray &attribute : {QByteArray("Font.Height=\"2147483648\""), QByteArray("Font.Style=\"-2147483649\""),
                                        QByteArray("Frame.Typ=\"99999999999\"")}) {
        try {
            // The file name is passed so the error can be checked to name it.
            ReadReportTemplateBytes(OnePageTemplate({}, {}, attribute), QStringLiteral("t.fr3"));
            QFAIL(attribute.constData());
        } catch (const AppError &e) {
            // Takes the text between the quotes: mid skips past the first quote and chopped drops
            // the closing one. For example, Font.Height="2147483648" gives 2147483648.
            const QString value = QString::fromLatin1(attribute.mid(attribute.indexOf('"') + 1)).chopped(1);
            QVERIFY2(e.message().contains("'" + value + "' is out of range") && e.message().contains("t.fr3"),
                     qPrintable(e.message()));
        }
    }
    // The largest a band repeats is limited, with a warning, instead of billions of rows.
    const QByteArray many = "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"Rows\" Height=\"0\""
                            " RowCount=\"2147483647\"/></TfrxReportPage></TfrxReport>";
    const PreparedReport r = PrepareReport(ReadReportTemplateBytes(many), Vessel());
    QVERIFY2(r.warnings.join('\n').contains(QStringLiteral("RowCount of 'Rows' limited")), qPrintable(r.warnings.join('\n')));
}

void TestReportLimits::displayFormatsAreClamped_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warned");
    // All precision rows expect exactly 20 decimals, and "precision 20 is kept" shows that 20
    // itself passes without a warning.
    const QString twenty = QStringLiteral("1.50000000000000000000");
    QTest::newRow("precision INT_MAX") << "%.2147483647f" << 1.5 << twenty << true;
    QTest::newRow("precision 99999") << "%.99999f" << 1.5 << twenty << true;
    QTest::newRow("precision beyond 64 bits") << "%.99999999999999999999999f" << 1.5 << twenty << true;
    QTest::newRow("precision 20 is kept") << "%.20f" << 1.5 << twenty << false;
    // The expected text is ReportFormatMaxWidth characters wide: spaces followed by the 3
    // characters of "2.0".
    QTest::newRow("width 99999999")
        << "%99999999.1f" << 2.0 << QString(ReportFormatMaxWidth - 3, QLatin1Char(' ')) + QStringLiteral("2.0") << true;
    // A width of 255 is kept unwarned; the '-' flag left-justifies, so the 7 is followed by 254
    // spaces.
    QTest::newRow("width 255 is kept") << "%-255.0f" << 7.0 << QStringLiteral("7") + QString(254, QLatin1Char(' ')) << false;
    QTest::newRow("exponent") << "%.2147483647e" << 1.5 << QStringLiteral("1.50000000000000000000e+00") << true;
    // %d of values beyond the integer range still gives full digits, or -inf, with no overflow and
    // no warning.
    QTest::newRow("integer of 1e300") << "%d" << 1e300 << QString::number(1e300, 'f', 0) << false;
    QTest::newRow("integer of -inf") << "x %d" << -HUGE_VAL << QStringLiteral("x -inf") << false;
    QTest::newRow("integer of 2^62") << "%d" << 4611686018427387904.0 << QStringLiteral("4611686018427387904") << false;
}

void TestReportLimits::displayFormatsAreClamped()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(bool, warned);
    QCOMPARE(FormatReportValue(value, format), text);
    QCOMPARE(ReportFormatExceedsLimits(format), warned);

    // In a report the memo prints the clamped text, and the layout says so.
    MapProvider p;
    p.values.insert(QStringLiteral("Draft"), value);
    // The 700 width with WordWrap False keeps the formatted text unbroken, so the memo's text can
    // be compared whole.
    const QByteArray memo = "Text=\"[Draft]\" Width=\"700\" WordWrap=\"False\" DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\""
                            + format.toUtf8() + "\"";
    const PreparedReport r = PrepareReport(ReadReportTemplateBytes(OnePageTemplate({}, {}, memo)), p);
    QCOMPARE(r.pages.front().objects.front().text, text);
    // A clamped format gives exactly one display-format warning, not one per use.
    QCOMPARE(r.warnings.filter(QStringLiteral("display format")).size(), warned ? 1 : 0);
}

// One long run of letters with no place to break but anywhere: broken into lines of the
// memo's width, every character kept once, in order (see bench/report for the time).
void TestReportLimits::longUnbrokenTextBreaksIntoLines_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("16K") << 16 * 1024;
    QTest::newRow("64K") << 64 * 1024;
    QTest::newRow("1M") << 1024 * 1024;
}

// Builds a run of repeating A to Z letters with no spaces, so every break must fall inside the
// run.
void TestReportLimits::longUnbrokenTextBreaksIntoLines()
{
    QFETCH(int, length);
    QString name;
    name.reserve(length);
    for (int i = 0; i < length; ++i)
        name += QChar(u'A' + i % 26);
    const QByteArray memo = "StretchMode=\"smActualHeight\" Text=\"[VesselName]\"";
    // The stretched band and smActualHeight memo let the memo grow with its text until the page's
    // foot.
    const PreparedReport r = PrepareReport(ReadReportTemplateBytes(OnePageTemplate({}, "Stretched=\"True\"", memo)), Vessel(name));
    const PreparedObject &o = r.pages.front().objects.front();
    // The object keeps the full text even though only part of it is shown.
    QCOMPARE(o.text.size(), qsizetype(length));
    QVERIFY(!o.lines.empty());
    QString joined;
    for (const PreparedTextLine &l : o.lines) {
        // Each line must fit the 300-wide memo less 2 on each side, plus 0.5 slack: at most 296.5.
        QVERIFY2(l.width <= 300 - 2 * 2 + 0.5, qPrintable(QString::number(l.width)));
        joined += l.text;
    }
    // The memo is cut at the page's foot: what shows is the text's beginning, unbroken.
    QVERIFY(joined.size() > 1000);
    // The shown lines, joined, must be an exact prefix of the text, with nothing dropped or
    // repeated between lines.
    QVERIFY(o.text.startsWith(joined));
    // The unclipped breaking keeps every character: lines are full but for the last.
    QVERIFY(o.lines.size() >= 2);
    // The first line is nearly full, wider than 266, so the breaking is not cutting the text into
    // short pieces.
    QVERIFY(o.lines[0].width > 300 - 2 * 2 - 30);
    const QByteArray text = ExportReportText(r);
    // The text export prints the lines one per row, in order, each ending with a newline.
    QVERIFY(text.startsWith(o.lines[0].text.toUtf8() + '\n' + o.lines[1].text.toUtf8() + '\n'));
}

void TestReportLimits::deepTemplatesAreRefused_data()
{
    // For each element, three depths are tried: exactly the limit (read), one over (refused) and
    // ten times over (refused).
    QTest::addColumn<QByteArray>("inside"); // the element the nest goes into
    QTest::addColumn<int>("levels");         // of the whole template, the root included
    QTest::addColumn<bool>("read");
    for (const char *inside : {"TfrxReport", "TfrxReportPage", "TfrxReportTitle", "TfrxMemoView"}) {
        QTest::addRow("%s, at the limit", inside) << QByteArray(inside) << ReportTemplateMaxDepth << true;
        QTest::addRow("%s, one deeper", inside) << QByteArray(inside) << ReportTemplateMaxDepth + 1 << false;
        QTest::addRow("%s, ten times", inside) << QByteArray(inside) << 10 * ReportTemplateMaxDepth << false;
    }
    // Once enough to overflow the stack of a recursive reader, writer or destructor.
    QTest::newRow("300,000 levels") << QByteArray("TfrxReportTitle") << 300000 << false;
}

// Kept unknown elements are read, written and freed recursively: a template nests no deeper
// than its stated limit, and a deeper one is refused with a message, never a crash.
void TestReportLimits::deepTemplatesAreRefused()
{
    QFETCH(QByteArray, inside);
    QFETCH(int, levels);
    QFETCH(bool, read);
    QByteArray xml = OnePageTemplate({}, {}, {});
    // Levels above the nest: root 1, page 2, band 3, memo 4.
    const int above = inside == "TfrxReport" ? 1 : inside == "TfrxReportPage" ? 2 : inside == "TfrxReportTitle" ? 3 : 4;
    const int nest = levels - above;
    QByteArray deep;
    deep.reserve(nest * 7);
    // All the opening tags come first, then all the closing ones, giving a single chain nest
    // levels deep.
    deep += QByteArray("<Own>").repeated(nest) + QByteArray("</Own>").repeated(nest);
    // The memo is self-closing in OnePageTemplate, so it is rewritten as an open and close pair to
    // hold the chain.
    if (inside == "TfrxMemoView")
        xml.replace("Text=\"Ship [VesselName]\" />", "Text=\"Ship [VesselName]\" >" + deep + "</TfrxMemoView>");
    else
        xml.replace("</" + inside + ">", deep + "</" + inside + ">");
    // Fails if neither replace found its target, which would leave the test checking nothing.
    QVERIFY(xml.contains("<Own><Own>"));
    try {
        const ReportTemplate t = ReadReportTemplateBytes(xml);
        QVERIFY2(read, "a template deeper than the limit was read");
        // A template at the limit must write out and read back as an equal template, unknown
        // elements included.
        QCOMPARE(ReadReportTemplateBytes(WriteReportTemplate(t)), t);
    } catch (const AppError &e) {
        QVERIFY2(!read, qPrintable(e.message()));
        // A refused template gives only this message, which names the limit.
        QCOMPARE(e.message(), QStringLiteral("The report template nests deeper than %1 levels.").arg(ReportTemplateMaxDepth));
    }
}

QTEST_MAIN(TestReportLimits)
#include "tst_report_limits.moc"
