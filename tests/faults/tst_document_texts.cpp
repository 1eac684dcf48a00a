// Texts XML 1.0 cannot carry (control characters, U+FFFE, U+FFFF, lone surrogate halves),
// typed or read into any document: every writer leaves them out, so each file it writes is
// XML 1.0 that reads back, here and in other programs. And files in another 8-bit encoding
// are read by the encoding they declare.
#include "AppError.h"
#include "DataModule.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"
#include "RouteFiles.h"
#include "RouteRtz.h"
#include "RoutePlan.h"
#include "SecuringDocument.h"
#include "SurveyFile.h"
#include "UnitBase.h"
#include "WaypointLibrary.h"
#include "Xml.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Joins the test data folder with a path relative to it. SUITE_TEST_DATA_DIR must be a string
// literal for the literal concatenation to compile.
QString Fixture(const char *path)
{
    return QStringLiteral(SUITE_TEST_DATA_DIR "/") + QLatin1String(path);
}

// Answers the whole file, or an empty array when it cannot be opened. A writer that wrote nothing
// therefore shows up in the callers' isEmpty checks.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Why `bytes` is not XML 1.0 text in UTF-8 a strict reader takes; empty when it is.
QString StrictXmlFault(const QByteArray &bytes)
{
    // The decoder keeps its state, so hasError afterwards tells whether any byte sequence in the
    // input was not valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QStringLiteral("not UTF-8");
    // These are the XML 1.0 Char ranges: tab, LF, CR and everything from U+0020 up, except the
    // surrogate block U+D800 to U+DFFF and U+FFFE and U+FFFF.
    const auto carriable = [](char32_t c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
            || (c >= 0x10000 && c <= 0x10FFFF);
    };
    // Walks UTF-16 units and joins a high half with a following low half into one code point,
    // which lies above U+FFFF and passes. The ship U+1F6A2 arrives as D83D DEA2 and is checked as
    // 0x1F6A2. An unpaired half keeps its surrogate value and fails. The reported position is a
    // UTF-16 index.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!carriable(c))
            return QStringLiteral("U+%1 at %2").arg(quint32(c), 4, 16, QLatin1Char('0')).arg(i);
    }
    // A writer could escape a character instead of leaving it out, so references are held to the
    // same ranges. For example, &#x1B; gives n = "x1B", which is read as hex 0x1B and reported.
    static const QRegularExpression reference(QStringLiteral("&#(x[0-9A-Fa-f]+|[0-9]+);"));
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QString n = it.next().captured(1);
        // A number that overflows or does not parse makes toUInt answer 0. That value is outside
        // the ranges, so it is reported too.
        const uint c = n.startsWith(QLatin1Char('x')) ? n.mid(1).toUInt(nullptr, 16) : n.toUInt();
        if (!carriable(c))
            return QStringLiteral("reference &#%1;").arg(n);
    }
    return {};
}

// Every character a text can hold that XML 1.0 cannot, and the controls no output may
// carry (ESC, BEL, DEL, C1), between letters.
const QString Dirty = QStringLiteral("A") + QChar(0x01) + QStringLiteral("B") + QChar(0x1F) + QChar(0xFFFE) + QStringLiteral("C")
                       + QChar(0xFFFF) + QChar(0xD800) + QStringLiteral("D") + QChar(0xDC00) + QChar(0x0B) + QStringLiteral("E")
                       + QChar(0x1B) + QStringLiteral("]0;title") + QChar(0x07) + QChar(0x7F) + QChar(0x80) + QChar(0x9B)
                       + QChar(0x9F) + QString::fromUcs4(U"\U0001F6A2");
// This is what a writer must keep of Dirty: the letters, the printable rest of the escape
// sequence, and the ship, whose halves stand together. The two lone halves in Dirty stand apart,
// D800 before D and DC00 after it, so both go.
const QString Clean = QStringLiteral("ABCDE]0;title") + QString::fromUcs4(U"\U0001F6A2");

// Why `bytes` hold a control character other than tab, LF and CR; empty when they do not.
QString ControlFault(const QByteArray &bytes)
{
    // Stricter than StrictXmlFault: XML 1.0 allows DEL and U+0080 to U+009F, but no output may
    // hold them either. Invalid UTF-8 was already reported by StrictXmlFault, which runs first.
    const QString text = QString::fromUtf8(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F))
            return QStringLiteral("U+%1 at %2").arg(quint32(c), 4, 16, QLatin1Char('0')).arg(i);
    }
    return {};
}

// A one-page prepared report whose memo holds `text`, as any report's layout hands it on.
PreparedReport ReportHolding(const QString &text)
{
    // The memo holds the text both as its whole text and as its one laid-out line. The text is
    // therefore present whichever of the two an exporter writes from.
    PreparedReport report;
    PreparedPage page;
    page.width = 794;
    page.height = 1123;
    PreparedObject memo;
    memo.text = text;
    memo.rect = QRectF(10, 10, 300, 20);
    memo.lines.push_back({QPointF(10, 25), 100, text});
    page.objects.push_back(memo);
    report.pages.push_back(page);
    return report;
}

QByteArray Unzipped(const QString &package, const char *entry)
{
    // Extracts one entry of a zip package through the unzip command, which must be on the path; -p
    // sends the entry to standard output. A start that fails, or a run past 60 seconds, gives an
    // empty array.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), package, QLatin1String(entry)});
    return unzip.waitForFinished(60000) ? unzip.readAllStandardOutput() : QByteArray();
}

// A writer with what it wrote and what its reader reads back of the text.
struct Writer
{
    // The row name in the data tables. Every export row's name ends in "report", and the reading
    // tests use that ending to skip those rows.
    const char *name;
    // Turns a text into the bytes of one document holding it. The folder is scratch space for
    // writers that save through files.
    std::function<QByteArray(const QString &text, const QDir &dir)> write;
    // Reads the bytes as the program does and answers the field that held the text.
    std::function<QString(const QByteArray &bytes, const QDir &dir)> readBack;
};

// Starts from a fixture so the route has a first waypoint for front(). The text goes into both the
// route name and the first waypoint's name, because some readers below return one and some the
// other.
TRoutePlan RouteNamed(const QString &text)
{
    TRoutePlan route;
    OpenRoutePlan(route, Fixture("wayloft/route_unordered.wlf"));
    RouteHeader h = route.Header();
    h.RouteName = text;
    std::vector<RouteWaypoint> points = route.Waypoints().ToVector();
    points.front().WpName = text;
    route.Assign(h, std::move(points));
    return route;
}

// Saves through SaveFileAtomic and answers the path, since most readers take a file rather than
// bytes.
QString Saved(const QDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    SaveFileAtomic(path, bytes);
    return path;
}

const std::vector<Writer> &Writers()
{
    // Built once, on first use. The data functions key rows by index into this vector, and the
    // large rows of notWellFormedIsRefused_data rely on the route plan writer being third, at
    // index 2.
    static const std::vector<Writer> writers = {
        {"GPX", [](const QString &t, const QDir &) { return GpxXml(RouteNamed(t), QDate(2024, 5, 1)); },
         [](const QByteArray &b, const QDir &dir) {
             TRoutePlan r;
             ImportGpx(r, Saved(dir, "r.gpx", b));
             return r.At(0).WpName;
         }},
        {"RT3", [](const QString &t, const QDir &) { return Rt3Xml(RouteNamed(t)); },
         [](const QByteArray &b, const QDir &dir) {
             TRoutePlan r;
             ImportRt3(r, Saved(dir, "r.rt3", b));
             return r.Header().RouteName;
         }},
        {"route plan", [](const QString &t, const QDir &) { return RoutePlanXml(RouteNamed(t)); },
         [](const QByteArray &b, const QDir &dir) {
             TRoutePlan r;
             OpenRoutePlan(r, Saved(dir, "r.wlf", b));
             return r.Header().RouteName;
         }},
        {"waypoint library",
         [](const QString &t, const QDir &) {
             TWaypointLibrary library;
             // The text is given to two fields of the record; the read-back looks at Description.
             library.Insert({7, t, 1, 2, t});
             return library.ToXml();
         },
         [](const QByteArray &b, const QDir &dir) {
             TWaypointLibrary library;
             library.OpenLibrary(Saved(dir, "l.xml", b));
             return library.At(0).Description;
         }},
        {"ship file",
         [](const QString &t, const QDir &) {
             TDM dm;
             dm.FillAllTables(Fixture("keelmark/Example Bulker.xml"));
             // Only the ship name of the fixture's first particulars row changes, so the rest of
             // the file is the fixture's content.
             dm.tblParticulars.front().ShipName = t;
             return dm.SaveAllTablesToBytes();
         },
         [](const QByteArray &b, const QDir &) {
             TDM dm;
             dm.FillAllTablesFromBytes(b, QStringLiteral("ship.xml"));
             return dm.tblParticulars.front().ShipName.Text();
         }},
        {"survey",
         [](const QString &t, const QDir &dir) {
             // The text goes into the remarks of a fixture survey. The survey is saved to a file,
             // and that file's bytes are the answer.
             const auto survey = OpenSurveyFile(Fixture("keelmark/manual_metric.kmf"), Fixture("keelmark"), {});
             survey->txtRemarks = t;
             const QString path = dir.filePath(QStringLiteral("s.kmf"));
             survey->SaveVoyage(path);
             return ReadAll(path);
         },
         [](const QByteArray &b, const QDir &dir) {
             return OpenSurveyFile(Saved(dir, "s.kmf", b), Fixture("keelmark"), {})->txtRemarks;
         }},
        {"securing file",
         [](const QString &t, const QDir &dir) {
             const auto doc = OpenSecuringDocument(Fixture("cinchwell/advanced-example.cwf"));
             // FindInputField's result is dereferenced without a check, so the field name must
             // exist.
             doc->SetText(*FindInputField(QStringLiteral("txtShipName")), t);
             const QString path = dir.filePath(QStringLiteral("c.cwf"));
             doc->SaveVoyage(path);
             return ReadAll(path);
         },
         [](const QByteArray &b, const QDir &dir) {
             return OpenSecuringDocument(Saved(dir, "c.cwf", b))->Inputs().txtShipName;
         }},
        {"report template",
         [](const QString &t, const QDir &) {
             ReportTemplate report = ReadReportTemplate(Fixture("report/own.fr3"));
             // Only the first object of the first band of the first page is changed and read back.
             report.pages.front().bands.front().objects.front().text = t;
             return WriteReportTemplate(report);
         },
         [](const QByteArray &b, const QDir &) {
             return ReadReportTemplateBytes(b).pages.front().bands.front().objects.front().text;
         }},
        {"RTZ", [](const QString &t, const QDir &) { return RtzXml(RouteNamed(t), RtzVersion::V11); },
         [](const QByteArray &b, const QDir &dir) {
             TRoutePlan r;
             ImportRtzFile(r, Saved(dir, "r.rtz", b));
             return r.At(0).WpName;
         }},
        {"ODT report",
         [](const QString &t, const QDir &dir) {
             // The text goes into the memo and into the first two export properties. Only
             // content.xml is read back, from its first text:span.
             const QString package = Saved(dir, "r.odt", ExportReportOdt(ReportHolding(t), {t, t, QStringLiteral("Orvanto"), QString()}));
             return Unzipped(package, "content.xml");
         },
         [](const QByteArray &b, const QDir &) {
             const XmlDocument doc = XmlDocument::LoadBytes(b);
             return NodeText(FindFirst(doc.Node(), "text:span"));
         }},
        {"ODS report",
         [](const QString &t, const QDir &dir) {
             return Unzipped(Saved(dir, "r.ods", ExportReportOds(ReportHolding(t))), "content.xml");
         },
         [](const QByteArray &b, const QDir &) {
             const XmlDocument doc = XmlDocument::LoadBytes(b);
             return NodeText(FindFirst(doc.Node(), "text:p"));
         }},
        {"XLSX report",
         [](const QString &t, const QDir &dir) {
             // For XLSX the memo's text lands in the shared strings part and is read back from its
             // first t element.
             return Unzipped(Saved(dir, "r.xlsx", ExportReportXlsx(ReportHolding(t))), "xl/sharedStrings.xml");
         },
         [](const QByteArray &b, const QDir &) {
             const XmlDocument doc = XmlDocument::LoadBytes(b);
             return NodeText(FindFirst(doc.Node(), "t"));
         }},
        {"HTML report", [](const QString &t, const QDir &) { return ExportReportHtml(ReportHolding(t)); },
         [](const QByteArray &b, const QDir &) {
             // The memo's text stands alone in its positioned element.
             static const QRegularExpression memo(QStringLiteral(">([^<>]*title[^<>]*)<"));
             // The pattern takes the first run free of angle brackets that contains "title", which
             // Clean holds. The whole cleaned text must be that run.
             return memo.match(QString::fromUtf8(b)).captured(1);
         }},
        // The title and subject stand in the head, apart from the pages (found by fuzzing).
        {"HTML title and subject of a report",
         [](const QString &t, const QDir &) { return ExportReportHtml(ReportHolding(QStringLiteral("x")), {t, t}); },
         [](const QByteArray &b, const QDir &) {
             // The title and the description meta must follow one another, each on its own line,
             // with the author line between them. The answer is the title only when it equals the
             // description. Otherwise it is a sentence that can never equal Clean, so QCOMPARE
             // fails and shows it.
             static const QRegularExpression head(QStringLiteral("<title>([^<>]*)</title>\n<meta name=\"author\"[^\n]*\n"
                                                                 "<meta name=\"description\" content=\"([^\"<>]*)\">"));
             const QRegularExpressionMatch m = head.match(QString::fromUtf8(b));
             return m.captured(1) == m.captured(2) ? m.captured(1) : QStringLiteral("title and subject differ");
         }},
        {"XLSX title and subject of a report",
         [](const QString &t, const QDir &dir) {
             return Unzipped(Saved(dir, "r.xlsx", ExportReportXlsx(ReportHolding(QStringLiteral("x")), {t, t})), "docProps/core.xml");
         },
         [](const QByteArray &b, const QDir &) {
             const XmlDocument doc = XmlDocument::LoadBytes(b);
             // The core properties part must carry the same cleaned text in dc:title and
             // dc:subject.
             const QString title = NodeText(FindFirst(doc.Node(), "dc:title"));
             return title == NodeText(FindFirst(doc.Node(), "dc:subject")) ? title : QStringLiteral("title and subject differ");
         }},
        {"text report", [](const QString &t, const QDir &) { return ExportReportText(ReportHolding(t)); },
         [](const QByteArray &b, const QDir &) { return QString::fromUtf8(b).trimmed(); }},
        {"RTF report", [](const QString &t, const QDir &) { return ExportReportRtf(ReportHolding(t)); },
         [](const QByteArray &b, const QDir &) {
             // Letters are written as they are, the ship as its two UTF-16 halves.
             static const QRegularExpression text(QStringLiteral("(ABCDE\\]0;title)\\\\u-10179\\?\\\\u-8542\\?\\\\par"));
             // Latin-1 keeps each byte as one character. RTF writes the ship's halves as signed
             // 16-bit numbers: D83D is 55357, less 65536 gives -10179, and DEA2 is 56994, giving
             // -8542, each followed by ? as fallback. On no match the whole file is answered, so
             // the failing comparison shows it.
             const QRegularExpressionMatch m = text.match(QString::fromLatin1(b));
             return m.hasMatch() ? m.captured(1) + QString::fromUcs4(U"\U0001F6A2") : QString::fromLatin1(b);
         }},
    };
    return writers;
}

} // namespace

class TestDocumentTexts : public QObject
{
    Q_OBJECT

private slots:
    // One row per writer, named after it and carrying its index into Writers().
    void uncarriableCharactersAreLeftOut_data()
    {
        QTest::addColumn<int>("writer");
        for (size_t w = 0; w < Writers().size(); ++w)
            QTest::newRow(Writers()[w].name) << int(w);
    }

    void uncarriableCharactersAreLeftOut()
    {
        QFETCH(int, writer);
        const Writer &w = Writers()[size_t(writer)];
        QTemporaryDir dir;
        // Dirty is written. The bytes must be UTF-8 with only carriable characters and references,
        // hold no control but tab, LF and CR, and read back as Clean.
        const QByteArray bytes = w.write(Dirty, QDir(dir.path()));
        // An empty answer would pass both character checks, so each writer must produce bytes
        // first.
        QVERIFY(!bytes.isEmpty());
        const QString fault = StrictXmlFault(bytes);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QString control = ControlFault(bytes);
        QVERIFY2(control.isEmpty(), qPrintable(control));
        QCOMPARE(w.readBack(bytes, QDir(dir.path())), Clean);
    }

    // Only well-formed documents are read: what follows the root element may be comments,
    // processing instructions and white space, and nothing stands before it but those and
    // the declaration. Small files are read whole, large ones a piece at a time.
    void notWellFormedIsRefused_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("large");
        for (size_t w = 0; w < Writers().size(); ++w) {
            // Every export row ends in "report", including the two title and subject rows, so each
            // is skipped.
            if (QByteArray(Writers()[w].name).endsWith("report"))
                continue; // exports are written, never read
            for (const char *fault : {"element after the root", "text after the root", "text before the root",
                                      "document twice"})
                QTest::addRow("%s, %s", Writers()[w].name, fault) << int(w) << QString::fromLatin1(fault) << false;
        }
        // Four more rows for a route plan large enough to be read in pieces. Index 2 is the route
        // plan writer, whose <Waypoints> block the test multiplies.
        for (const char *fault : {"element after the root", "text after the root", "text before the root",
                                  "document twice"})
            QTest::addRow("large route plan, %s", fault) << 2 << QString::fromLatin1(fault) << true;
    }

    void notWellFormedIsRefused()
    {
        QFETCH(int, writer);
        QFETCH(QString, fault);
        QFETCH(bool, large);
        const Writer &w = Writers()[size_t(writer)];
        QTemporaryDir dir;
        // A plain name, so the read-back must match it exactly before any fault is added.
        QByteArray good = w.write(QStringLiteral("Name"), QDir(dir.path()));
        if (large) {
            // Enough waypoints that the file is read a piece at a time.
            const qsizetype start = good.lastIndexOf("\t<Waypoints>");
            const qsizetype end = good.indexOf("</Waypoints>\r\n", start) + int(strlen("</Waypoints>\r\n"));
            good.insert(start, good.mid(start, end - start).repeated(4000));
            QVERIFY(good.size() > 300 << 10);
        }
        // The unchanged file must read, so any refusal below comes from the fault alone.
        QCOMPARE(w.readBack(good, QDir(dir.path())), QStringLiteral("Name"));
        QByteArray bad = good;
        // Finds where the root element starts: the first < after the declaration's ?> when there
        // is one, else the first < of the file. For <?xml ...?>\r\n<Root> this is the < of <Root>.
        const qsizetype rootStart = good.indexOf('<', good.startsWith("<?xml") ? good.indexOf("?>") : 0);
        // The four faults are a second element after the root's end, loose text after it, text
        // before the root's start, and the whole file again, declaration included, after the
        // first.
        if (fault == QLatin1String("element after the root"))
            bad += "<Extra>1</Extra>\r\n";
        else if (fault == QLatin1String("text after the root"))
            bad += "left over\r\n";
        else if (fault == QLatin1String("text before the root"))
            bad.insert(rootStart, "stray ");
        else
            bad += good;
        // Returning normally fails the test, and an AppError must carry a reason. Any other
        // exception is not caught here and propagates out of the test function.
        try {
            w.readBack(bad, QDir(dir.path()));
            QFAIL("read as if it were well-formed");
        } catch (const AppError &e) {
            QVERIFY2(!e.message().isEmpty(), "no reason given");
        }
    }

    // The document readers walk elements without recursion: they state no depth limit, and a
    // nest of 200,000 unknown elements inside the root is passed over (a template, whose kept
    // elements are recursive, refuses it with its limit's message), never a crash.
    void deepDocumentsAreRead_data()
    {
        // The same rows as above, without the exports, which have no reader.
        QTest::addColumn<int>("writer");
        for (size_t w = 0; w < Writers().size(); ++w)
            if (!QByteArray(Writers()[w].name).endsWith("report"))
                QTest::newRow(Writers()[w].name) << int(w);
    }

    void deepDocumentsAreRead()
    {
        QFETCH(int, writer);
        const Writer &w = Writers()[size_t(writer)];
        QTemporaryDir dir;
        QByteArray bytes = w.write(QStringLiteral("Name"), QDir(dir.path()));
        // The same root search as in notWellFormedIsRefused. afterRootTag is just past the first >
        // after the root's start, the end of its start tag.
        const qsizetype rootStart = bytes.indexOf('<', bytes.startsWith("<?xml") ? bytes.indexOf("?>") : 0);
        const qsizetype afterRootTag = bytes.indexOf('>', rootStart) + 1;
        const int levels = 200000;
        // Inserts 200,000 nested <Deep> elements right inside the root: 1,200,000 bytes of open
        // tags followed by 1,400,000 bytes of close tags.
        bytes.insert(afterRootTag, QByteArray("<Deep>").repeated(levels) + QByteArray("</Deep>").repeated(levels));
        const bool isTemplate = QByteArray(w.name) == "report template";
        // A reader other than the template's must return the name and throw nothing. A template
        // must throw an AppError naming its depth limit. A template that reads, or another reader
        // that throws, fails a QVERIFY.
        try {
            QCOMPARE(w.readBack(bytes, QDir(dir.path())), QStringLiteral("Name"));
            QVERIFY(!isTemplate);
        } catch (const AppError &e) {
            QVERIFY2(isTemplate, qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("nests deeper than")));
        }
    }

    // The rule itself: what is left out, what is kept.
    void carriableText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain") << QStringLiteral("Cape Horn") << QStringLiteral("Cape Horn");
        QTest::newRow("tab, LF, CR") << QStringLiteral("a\tb\nc\rd") << QStringLiteral("a\tb\nc\rd");
        // NUL and DEL both go, leaving only the letter between them.
        QTest::newRow("NUL and DEL") << (QString(QChar(0)) + QStringLiteral("x") + QChar(0x7F)) << QStringLiteral("x");
        // U+0080 and U+009F, the ends of the C1 block, go, while U+00A0, just past it, stays.
        QTest::newRow("C1 controls") << (QString(QChar(0x80)) + QStringLiteral("x") + QChar(0x9F) + QChar(0xA0)) << (QStringLiteral("x") + QChar(0xA0));
        QTest::newRow("pair kept") << QString::fromUcs4(U"\U0001F6A2 ship") << QString::fromUcs4(U"\U0001F6A2 ship");
        // A low half before a high half is no pair. Both halves are lone and both go, leaving an
        // empty string.
        QTest::newRow("pair reversed") << (QString(QChar(0xDC00)) + QChar(0xD800)) << QString();
        // U+FFFD is the last BMP character XML carries, just below the excluded U+FFFE.
        QTest::newRow("U+FFFD kept") << QString(QChar(0xFFFD)) << QString(QChar(0xFFFD));
        QTest::newRow("everything else") << Dirty << Clean;
    }

    void carriableText()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        // XmlCarriableText must drop exactly what each row expects and keep the rest in order.
        QCOMPARE(XmlCarriableText(text), kept);
    }

    // Read from character references or raw bytes, such characters do not enter a document:
    // what was read is what a save writes.
    void uncarriableCharactersAreLeftOutOnReading()
    {
        // Uncarriable characters, given by reference in an attribute and in text and as a raw
        // byte, do not stop the load; they are dropped.
        const XmlDocument doc = XmlDocument::LoadBytes("<a b=\"x&#1;y&#xFFFF;\">p&#1;q\x02r&#xFFFE;s<c>t&#31;</c></a>");
        // The root's text is pqrs, without the t inside c.
        QCOMPARE(NodeText(doc.Root()), QStringLiteral("pqrs"));
        // Attribute values are read through XmlValueText and come out as xy.
        QCOMPARE(XmlValueText(doc.Root().attribute("b").value()), QStringLiteral("xy"));
        QCOMPARE(NodeText(FindFirst(doc.Node(), "c")), QStringLiteral("t"));
        // The template reader keeps the unknown element in extraChildren along with its attribute.
        // That attribute's only character is dropped, leaving an empty value, and the element's
        // text keeps only x.
        const ReportTemplate t = ReadReportTemplateBytes(
            "<TfrxReport><TfrxReportPage Name=\"P&#1;1\"><TfrxUnknown A=\"&#2;\">&#3;x</TfrxUnknown></TfrxReportPage></TfrxReport>");
        QCOMPARE(t.pages.front().name, QStringLiteral("P1"));
        QCOMPARE(t.pages.front().extraChildren.front().attributes.front().second, QString());
        QCOMPARE(t.pages.front().extraChildren.front().text, QStringLiteral("x"));

        // Names cannot lose characters the way texts do: an unknown element or attribute
        // whose name XML 1.0 cannot carry is left out whole.
        const ReportTemplate named = ReadReportTemplateBytes(
            "<TfrxReport><TfrxReportPage Name=\"P\" X\xEF\xBF\xBE=\"1\"><Y\xEF\xBF\xBE/><\xEF\xBF\xBF/>"
            "<TfrxKept Z\xEF\xBF\xBE=\"2\"/></TfrxReportPage></TfrxReport>");
        // Of the three unknown children only TfrxKept stays, and it has lost its attribute. The
        // page keeps no attribute beside its known Name, and the written template passes the
        // strict check.
        QCOMPARE(named.pages.front().extraChildren.size(), size_t(1));
        QVERIFY(named.pages.front().extraChildren.front().attributes.empty());
        QVERIFY(named.pages.front().extraAttributes.empty());
        QCOMPARE(StrictXmlFault(WriteReportTemplate(named)), QString());

        // Nor can names that are not UTF-8: these two would both be written as "T\uFFFDo"
        // (found by fuzzing).
        const ReportTemplate bytes = ReadReportTemplateBytes(
            "<TfrxReport T\xFFo=\"1\" T\xFEo=\"2\" Kept=\"3\"><TfrxReportPage Name=\"P\"/></TfrxReport>");
        // Both attributes whose names are not UTF-8 are dropped, not merged under one replaced
        // name. Kept stays, and the template writes and reads back equal.
        QCOMPARE(bytes.extraAttributes, (ReportAttributes{{QStringLiteral("Kept"), QStringLiteral("3")}}));
        QCOMPARE(ReadReportTemplateBytes(WriteReportTemplate(bytes)), bytes);

        // An attribute given twice: the last counts, and the template is written as read.
        const ReportTemplate twice = ReadReportTemplateBytes(
            "<TfrxReport><TfrxReportPage Name=\"P\"><TfrxReportTitle Name=\"T\" Height=\"20\">"
            "<TfrxMemoView Name=\"M\" HAlign=\"haFancy\" halign=\"haCenter\" Text=\"x\"/>"
            "</TfrxReportTitle></TfrxReportPage></TfrxReport>");
        // HAlign and halign are taken as one attribute, and the later value, haCenter, wins. The
        // written template reads back equal.
        QCOMPARE(twice.pages.front().bands.front().objects.front().hAlign, ReportHAlign::Center);
        QCOMPARE(ReadReportTemplateBytes(WriteReportTemplate(twice)), twice);

        // A fill given to a line, which has none, is kept as written (found by fuzzing).
        const QByteArray filledLine =
            "<TfrxReport><TfrxReportPage Name=\"P\"><TfrxReportTitle Name=\"T\" Height=\"20\">"
            "<TfrxLineView Name=\"L\" Width=\"100\" Fill.BackColor=\"16513012\"/>"
            "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
        const ReportTemplate line = ReadReportTemplateBytes(filledLine);
        // The line keeps the fill attribute through a write and a read, and the written bytes
        // carry it verbatim.
        QCOMPARE(ReadReportTemplateBytes(WriteReportTemplate(line)), line);
        QVERIFY(WriteReportTemplate(line).contains("Fill.BackColor=\"16513012\""));
    }

    // 8-bit files read by the encoding they name; GPX and RT3 files from chart plotters.
    void declaredEncodingIsHonoured_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("name"); // the waypoint's name in that encoding
        QTest::addColumn<QString>("expected");
        // The last byte decides each row. 0x80 is € in windows-1252, while 0xA4 is € in
        // ISO-8859-15 but ¤ in ISO-8859-1. The ISO-8859-1 name is declared in lower case, and the
        // UTF-8 row holds ç as two bytes.
        QTest::newRow("windows-1252") << QByteArray("windows-1252") << QByteArray("Cura\xE7\x61o \x80") << QStringLiteral("Curaçao €");
        QTest::newRow("ISO-8859-15") << QByteArray("ISO-8859-15") << QByteArray("Cura\xE7\x61o \xA4") << QStringLiteral("Curaçao €");
        QTest::newRow("ISO-8859-1") << QByteArray("iso-8859-1") << QByteArray("Cura\xE7\x61o \xA4") << QStringLiteral("Curaçao ¤");
        QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray("Cura\xC3\xA7\x61o") << QStringLiteral("Curaçao");
    }

    void declaredEncodingIsHonoured()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, name);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The name stands as both the route name and the waypoint name, and both must be decoded
        // by the declared encoding.
        const QString gpx = Saved(QDir(dir.path()), "r.gpx",
                                  "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n<gpx version=\"1.1\"><rte><name>" + name
                                      + "</name><rtept lat=\"12\" lon=\"-69\"><name>" + name + "</name></rtept></rte></gpx>");
        TRoutePlan route;
        ImportGpx(route, gpx);
        QCOMPARE(route.Header().RouteName, expected);
        QCOMPARE(route.At(0).WpName, expected);

        // The RT3 declaration uses single quotes and a space before ?>, and here the name is read
        // from an attribute.
        const QString rt3 = Saved(QDir(dir.path()), "r.rt3",
                                  "<?xml version='1.0' encoding='" + encoding + "' ?><TSH_Route RtName=\"" + name
                                      + "\"><WayPoints><WayPoint WPName=\"" + name + "\" Lat=\"720\" Lon=\"0\"/></WayPoints></TSH_Route>");
        ImportRt3(route, rt3);
        QCOMPARE(route.At(0).WpName, expected);
    }

    // 16-bit files announce themselves by their first bytes.
    void utf16FilesAreRead()
    {
        const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><gpx><rte><rtept lat=\"1\" lon=\"2\"><name>Curaçao €</name></rtept></rte></gpx>");
        for (const QStringConverter::Encoding e : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
            // WriteBom puts the byte order mark first. The declaration says only UTF-16, so the
            // loader must take the byte order from the mark, for both orders.
            QStringEncoder encoder(e, QStringConverter::Flag::WriteBom);
            const XmlDocument doc = XmlDocument::LoadBytes(encoder.encode(xml));
            QCOMPARE(NodeText(FindFirst(doc.Node(), "name")), QStringLiteral("Curaçao €"));
        }
    }

    void unknownEncodingIsRefusedByName()
    {
        try {
            // An encoding the loader does not know must raise an AppError that quotes the declared
            // name in single quotes.
            XmlDocument::LoadBytes("<?xml version=\"1.0\" encoding=\"x-no-such-code\"?><gpx/>");
            QFAIL("read");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(QLatin1String("'x-no-such-code'")), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TestDocumentTexts)
#include "tst_document_texts.moc"
