/*
 * Qt Test cases for the XML layer, driven through its public functions. They cover how numbers are
 * written and read back, the number, integer and boolean readers with their error messages, and
 * element text across text runs, CDATA and child elements. They also check the writer's exact byte
 * layout and round trips, caseless depth-first lookups, and that VisitNamedElements reading a file
 * in small pieces matches a whole-file reading. The remaining tests check that SaveFileAtomic
 * leaves the old file untouched when a save fails, and the GUID text format. Each *_data function
 * feeds rows to the test of the same name, and every test that touches disk makes its own
 * temporary folder, so no state passes between tests.
 */
#include "AppError.h"
#include "Utils.h"
#include "Xml.h"
#include "XmlValue.h"

#include "DiskFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <limits>
#include <random>

// QObject subclass so moc can find the private slots, each of which QTest runs as one test, once
// per data row where a _data slot exists.
class TestXml : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatNumber_data()
    {
        // Each row pairs a double with the exact text FormatXmlNumber must give for it;
        // formatNumber then also reads that text back.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        // No zero before the point: 0.5 is written ".5", and 0.05 is written ".05".
        QTest::newRow("half") << 0.5 << ".5";
        QTest::newRow("0.05") << 0.05 << ".05";
        // Just below .01 the exponent form takes over and keeps every digit: 0.0099999999 becomes
        // 9.9999999E-3, while 0.05 above stays in plain form.
        QTest::newRow("near .01 in full") << 0.0099999999 << "9.9999999E-3";
        QTest::newRow("0.001") << 0.001 << "1E-3";
        QTest::newRow("1.025") << 1.025 << "1.025";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("more than six digits") << 12.3456789 << "12.3456789";
        QTest::newRow("fraction of a six-digit integer") << 123456.789 << "123456.789";
        QTest::newRow("eight digits") << 12345678.0 << "12345678";
        QTest::newRow("displacement") << 24000.75 << "24000.75";
        // Values with no short decimal form keep all the digits needed to read back, e.g. one
        // third gives sixteen 3s after the point.
        QTest::newRow("a third") << 1.0 / 3 << ".3333333333333333";
        QTest::newRow("50 minutes east") << 103 + 50.0 / 60 << "103.83333333333333";
        QTest::newRow("small in full") << 0.00012345678 << "1.2345678E-4";
        QTest::newRow("large in full") << 123456789012.5 << "123456789012.5";
        QTest::newRow("large with zeros") << 1.2345678e12 << "1.2345678E12";
        QTest::newRow("20000000") << 20000000.0 << "20000000";
        QTest::newRow("nine digits") << 123456789.0 << "123456789";
        // 123457000 fits in six significant digits and is written in exponent form, while
        // 123456789, which needs nine, is written out in full.
        QTest::newRow("nine digits that six hold") << 123457000.0 << "1.23457E8";
        // The exponent form pads to six significant digits, so 2E8 is written 2.00000E8 rather
        // than 2E8.
        QTest::newRow("exponent keeps zeros") << 200000000.0 << "2.00000E8";
        QTest::newRow("one") << 1.0 << "1";
        QTest::newRow("tiny negative") << -0.000123 << "-1.23E-4";
        QTest::newRow("ten") << 10.0 << "10";
        QTest::newRow("9.9999996 in full") << 9.9999996 << "9.9999996";
    }
    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // Checks both directions: the value gives the expected text, and that text reads back as
        // the value.
        QCOMPARE(FormatXmlNumber(value), text);
        QCOMPARE(ReadXmlNumber(text), value);
    }

    // Whatever is saved reads back as the same double, and six-digit values keep their
    // six-digit text.
    void formatNumberReadsBack()
    {
        // A fixed seed makes the 200000 random values the same on every run, so a failure can be
        // repeated.
        std::mt19937_64 random(29);
        std::uniform_int_distribution<int> digitCount(1, 17), exponent(-12, 14);
        // The mantissa has up to 17 digits, since 99999999999999999 has 17, the most a double can
        // need to be told apart.
        std::uniform_int_distribution<long long> mantissa(1, 99999999999999999LL);
        for (int i = 0; i < 200000; ++i) {
            const int count = digitCount(random);
            long long m = mantissa(random);
            // Drops trailing digits until m has at most `count` digits, e.g. count 3 turns 98765
            // into 9876 and then 987; m never reaches 0 because the loop stops once it is short
            // enough.
            while (m >= 1 && std::to_string(m).size() > static_cast<size_t>(count))
                m /= 10;
            // The value is built from decimal text so it is the double nearest to a number with
            // `count` significant digits; odd rounds are made negative.
            const double v = (i % 2 ? -1 : 1) * std::stod(std::to_string(m) + "e" + std::to_string(exponent(random)));
            const QString text = FormatXmlNumber(v);
            // An exact != comparison: the text must give back the very same double, not a near
            // one.
            if (ReadXmlNumber(text) != v)
                QFAIL(qPrintable(QStringLiteral("%1 came back as %2").arg(text).arg(ReadXmlNumber(text), 0, 'g', 17)));
            // Counts the significant digits written by cutting the exponent, the sign, the point
            // and zeros at either end, e.g. "-1.23E-4" leaves "123", three digits.
            QString digits = text.section(QLatin1Char('E'), 0, 0);
            digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
            while (digits.startsWith(QLatin1Char('0')))
                digits.remove(0, 1);
            while (digits.endsWith(QLatin1Char('0')))
                digits.chop(1);
            // A value made from six or fewer digits must not be written with more, even where a
            // longer text would also read back.
            if (count <= 6 && digits.size() > 6)
                QFAIL(qPrintable(QStringLiteral("six digits written long: ") + text));
        }
    }

    void isZero()
    {
        // Zero is judged with a tolerance lying between 9E-8 and 1E-7; the sign does not matter.
        QVERIFY(IsZero(0.00000009));
        QVERIFY(!IsZero(0.0000001));
        QVERIFY(IsZero(-0.00000009));
    }

    // Texts read straight from the file's bytes: printable ASCII and the blanks that trimming
    // removes, wherever in a text a byte stands.
    void plainAsciiTextByteByByte()
    {
        // The expected rule: bytes 0x20 to 0x7E plus tab, LF and CR; any other byte, including
        // NUL, 0x7F and every byte from 0x80 up, must make the text fail.
        const auto plain = [](unsigned char c) { return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\n' || c == '\r'; };
        // Every byte is placed at every position of texts of 1 to 20 bytes, 53760 checks in all,
        // so bytes at the start, middle and end are each tested.
        for (int length = 1; length <= 20; ++length)
            for (int at = 0; at < length; ++at)
                for (int byte = 0; byte < 256; ++byte) {
                    std::string text(static_cast<size_t>(length), 'a');
                    text[static_cast<size_t>(at)] = static_cast<char>(byte);
                    QVERIFY2(IsPlainAsciiText(text) == plain(static_cast<unsigned char>(byte)),
                             qPrintable(QStringLiteral("byte %1 at %2 of %3").arg(byte).arg(at).arg(length)));
                }
    }

    void readers_data()
    {
        // "n", "i" or "b" picks the number, integer or boolean reader.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // False rows must throw AppError; their value column is unused.
        QTest::addColumn<bool>("ok");
        // The expected result as a double, with booleans given as 1 or 0.
        QTest::addColumn<double>("value");
        QTest::newRow("number") << "n" << "12.5" << true << 12.5;
        QTest::newRow("leading point") << "n" << ".5" << true << 0.5;
        QTest::newRow("exponent") << "n" << "1E-3" << true << 0.001;
        QTest::newRow("lower exponent") << "n" << "-2.5e2" << true << -250.0;
        QTest::newRow("plus sign") << "n" << "+3" << true << 3.0;
        QTest::newRow("comma") << "n" << "1,5" << false << 0.0;
        QTest::newRow("empty number") << "n" << "" << false << 0.0;
        QTest::newRow("nan") << "n" << "nan" << false << 0.0;
        QTest::newRow("grouping") << "n" << "1 000" << false << 0.0;
        QTest::newRow("int") << "i" << "-42" << true << -42.0;
        // The integer reader refuses a point even when the fraction is zero.
        QTest::newRow("int with point") << "i" << "4.0" << false << 0.0;
        QTest::newRow("int word") << "i" << "abc" << false << 0.0;
        // Booleans accept true and false in any letter case, and the digits 1 and 0; other words
        // such as "yes" are refused.
        QTest::newRow("bool True") << "b" << "True" << true << 1.0;
        QTest::newRow("bool FALSE") << "b" << "FALSE" << true << 0.0;
        QTest::newRow("bool 1") << "b" << "1" << true << 1.0;
        QTest::newRow("bool 0") << "b" << "0" << true << 0.0;
        QTest::newRow("bool yes") << "b" << "yes" << false << 0.0;
    }
    void readers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        try {
            // Integer and boolean results are widened to double so one value column serves all
            // three readers.
            double got = kind == "n" ? ReadXmlNumber(text)
                       : kind == "i" ? double(ReadXmlInteger(text))
                                     : double(ReadXmlBoolean(text));
            // Reaching this line on a row marked bad means the reader accepted text it should have
            // refused.
            QVERIFY2(ok, "bad text was accepted");
            QCOMPARE(got, value);
        } catch (const AppError &e) {
            QVERIFY2(!ok, qPrintable(e.message()));
            // The error message must quote the refused text in single quotes, e.g. 'abc' for the
            // "int word" row.
            QVERIFY2(e.message().contains("'" + text + "'"), qPrintable(e.message()));
        }
    }

    // Another program's element holding text and child elements at once comes back as it was:
    // the writer's indentation must not join the text.
    void mixedContentSurvivesRoundTrip_data()
    {
        // Rows include text of blanks only, which cannot be told from indentation by its
        // characters alone.
        QTest::addColumn<QString>("text");
        QTest::newRow("word") << "X";
        QTest::newRow("spaces and breaks") << " two  words\n\tand a tab ";
        QTest::newRow("only blanks") << "  ";
    }

    void mixedContentSurvivesRoundTrip()
    {
        QFETCH(QString, text);
        XmlElement root("Root");
        // The element gets its own text and two children, so the writer has to indent around that
        // text.
        XmlElement &mixed = root.AddElement("Datasets");
        mixed.SetText(text);
        mixed.AddElement("item").SetAttribute("Name", "a");
        mixed.AddElement("item").SetAttribute("Name", "b");
        // Parses the writer's own output; doc.Node() is the document node, so child("Root")
        // reaches the root element.
        const XmlDocument doc = XmlDocument::LoadBytes(WriteXml(root));
        const pugi::xml_node datasets = doc.Node().child("Root").child("Datasets");
        QStringList names;
        // Only element children are counted; text and whitespace nodes between them are skipped.
        for (const pugi::xml_node c : datasets.children())
            if (c.type() == pugi::node_element)
                names << QString::fromUtf8(c.attribute("Name").value());
        // NodeText must give back exactly the text that was set, with no tabs or line breaks from
        // the layout added.
        QCOMPARE(NodeText(datasets), text);
        QCOMPARE(names, QStringList({"a", "b"}));
    }

    // Content read in every arrangement of text runs, CDATA and child elements, in file order.
    void contentInAnyArrangement_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("text");
        // The column NaN marks rows whose content is not a number, so NodeNumber must throw there.
        QTest::addColumn<double>("number"); // NaN: not a number
        const double none = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("one run") << QByteArray("<a>12.5</a>") << "12.5" << 12.5;
        QTest::newRow("empty") << QByteArray("<a/>") << "" << none;
        // Blank-only content is kept as text but is still not a number.
        QTest::newRow("blanks only") << QByteArray("<a>  </a>") << "  " << none;
        // Text runs are joined in file order, while the child element's own text, 9, is left out:
        // 1 and 2 give "12".
        QTest::newRow("runs around an element") << QByteArray("<a>1<b>9</b>2</a>") << "12" << 12.0;
        // CDATA joins the text unescaped, so "x" and "<y>" give "x<y>".
        QTest::newRow("run then CDATA") << QByteArray("<a>x<![CDATA[<y>]]></a>") << "x<y>" << none;
        QTest::newRow("CDATA then run") << QByteArray("<a><![CDATA[3]]>4</a>") << "34" << 34.0;
        QTest::newRow("element first") << QByteArray("<a><b/>7</a>") << "7" << 7.0;
        // Comments are skipped, and the runs on either side of one still join: 5 and 6 give 56.
        QTest::newRow("comment between") << QByteArray("<a>5<!-- c -->6</a>") << "56" << 56.0;
    }

    void contentInAnyArrangement()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, text);
        QFETCH(double, number);
        const XmlDocument doc = XmlDocument::LoadBytes(xml);
        QCOMPARE(NodeText(doc.Root()), text);
        // NaN never compares equal, so it is tested with std::isnan.
        if (std::isnan(number))
            QVERIFY_THROWS_EXCEPTION(AppError, NodeNumber(doc.Root()));
        else
            QCOMPARE(NodeNumber(doc.Root()), number);
    }

    void writerLayoutIsExact()
    {
        XmlElement root("Keelmark");
        XmlElement &header = root.AddElement("Header");
        header.AddText("Contents", "Keelmark");
        header.AddInteger("CalcMethod", 3);
        root.AddText("Remarks", "a < b & c > d");
        root.AddText("Empty", "");
        root.AddNumber("Value", 0.5);
        root.AddBoolean("Loading", true);
        // The layout expected: an XML declaration, CR LF line ends, one tab per level, <, & and >
        // escaped, empty text written as a self-closing element, 0.5 as ".5" and true as "true".
        const QByteArray expected =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<Keelmark>\r\n"
            "\t<Header>\r\n"
            "\t\t<Contents>Keelmark</Contents>\r\n"
            "\t\t<CalcMethod>3</CalcMethod>\r\n"
            "\t</Header>\r\n"
            "\t<Remarks>a &lt; b &amp; c &gt; d</Remarks>\r\n"
            "\t<Empty/>\r\n"
            "\t<Value>.5</Value>\r\n"
            "\t<Loading>true</Loading>\r\n"
            "</Keelmark>\r\n";
        QCOMPARE(WriteXml(root), expected);

        const XmlDocument doc = XmlDocument::LoadBytes(expected);
        // FindFirst matches names caselessly ("remarks" finds Remarks), and the reader turns the
        // escapes back into plain characters.
        QCOMPARE(NodeText(FindFirst(doc.Node(), "remarks")), QString("a < b & c > d"));
    }

    void multiLineTextSurvivesRoundTrip()
    {
        XmlElement root("R");
        // A CR LF inside text must survive both the writer and the reader unchanged.
        root.AddText("Memo", "line 1\r\nline 2");
        const XmlDocument doc = XmlDocument::LoadBytes(WriteXml(root));
        // ChildByName also matches caselessly: "MEMO" finds Memo.
        QCOMPARE(NodeText(ChildByName(doc.Root(), "MEMO")), QString("line 1\r\nline 2"));

        // Text of blanks only is a value too (a remark of spaces), unlike the layout's indentation.
        XmlElement blanks("R");
        blanks.AddText("Memo", "   ");
        // A sibling with children makes the writer indent inside R, so the reader must drop that
        // indentation yet keep the three spaces of Memo.
        blanks.AddElement("Box").AddText("Inner", "x");
        const XmlDocument back = XmlDocument::LoadBytes(WriteXml(blanks));
        QCOMPARE(NodeText(ChildByName(back.Root(), "Memo")), QString("   "));
        QCOMPARE(NodeText(FindFirst(back.Node(), "Inner")), QString("x"));

        XmlElement attr("R");
        // Under the XML standard, a reader turns literal line breaks and tabs in attribute values
        // into spaces, so this only comes back intact if the writer escapes them, along with the
        // quotes.
        attr.SetAttribute("Text", "a\r\n\tb \"c\"");
        const XmlDocument withAttr = XmlDocument::LoadBytes(WriteXml(attr));
        QCOMPARE(QString::fromUtf8(AttributeByName(withAttr.Root(), "text").value()), QString("a\r\n\tb \"c\""));
    }

    void lookupsAreDepthFirstAndCaseless()
    {
        const XmlDocument doc = XmlDocument::LoadBytes(
            "<Root><A><Name>first</Name><B><NAME>deep</NAME></B></A><name>later</name>"
            "<C><![CDATA[x<y]]></C></Root>");
        // FindFirst searches depth first in document order: A's Name ("first") comes before the
        // deeper NAME and before the root-level name.
        QCOMPARE(NodeText(FindFirst(doc.Node(), "name")), QString("first"));
        // FindAll returns every caseless match in document order: first, deep, later.
        const auto all = FindAll(doc.Node(), "Name");
        QCOMPARE(all.size(), size_t(3));
        QCOMPARE(NodeText(all[1]), QString("deep"));
        QCOMPARE(NodeText(all[2]), QString("later"));
        // ChildByName looks only at direct children, so it finds the root-level name, and it does
        // not find B, which sits inside A.
        QCOMPARE(NodeText(ChildByName(doc.Root(), "NAME")), QString("later"));
        QVERIFY(!ChildByName(doc.Root(), "B"));
        QVERIFY(!FindFirst(doc.Node(), "missing"));
        QCOMPARE(NodeText(FindFirst(doc.Node(), "c")), QString("x<y"));
        // Searching from the document node can match the root element itself.
        QVERIFY(NameIs(FindFirst(doc.Node(), "root"), "Root"));
    }

    // Reading a file a piece at a time meets the same elements, with the same content, as
    // reading it whole; and a file the pieces cannot follow gives the whole reading's outcome,
    // its fault included. Well-formed documents and their random corruptions, cut small.
    void piecesVisitAsTheWholeFileDoes_data()
    {
        QTest::addColumn<QByteArray>("document");
        // True rows are documents the piece reader must handle alone; false rows only need the
        // same outcome as the whole-file reading.
        QTest::addColumn<bool>("inPieces"); // whether the pieces alone must have done it
        // The body is built to trip a naive scanner: '>' and "<Item>" inside a comment, '>' and
        // "/>" inside attribute values, "<Item>" in CDATA and in a processing instruction, an Item
        // nested in an item, and entities, character references and UTF-8 bytes.
        const QByteArray body =
            "<!-- a > comment <Item> -->\r\n"
            "\t<Item Kind=\"a>b\" Other='it\"s/>'><Name>first</Name><Value>1.5</Value></Item>\r\n"
            "\t<item><NAME>second</NAME><Value><![CDATA[<Item>]]></Value><Item><Name>inner</Name></Item></item>\r\n"
            "\t<?tool data <Item>?>\r\n"
            "\t<Other/><Other a=\"1\"/>text &amp; more<Empty></Empty>\r\n"
            "\t<Item><Name>caf\xc3\xa9 &lt;3&#x41;</Name>\r\n\t\t<Value>2</Value>tail</Item>\r\n";
        QTest::newRow("declared UTF-8") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Root a=\"1\">\r\n" + body + "</Root>\r\n" << true;
        QTest::newRow("byte-order mark, comments around") << "\xEF\xBB\xBF<!-- x --><Root>" + body + "</Root ><!-- y -->\n<?z?>\n" << true;
        QTest::newRow("no declaration") << "<Root>" + body + "</Root>" << true;
        // These rows show the piece reader what it must not handle alone: another encoding, a
        // DOCTYPE, a root carrying a sought name, a second top element, a misplaced declaration,
        // unclosed or mismatched tags, NUL bytes and junk after the root.
        QTest::newRow("Latin-1 declared") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Root><Item><Name>caf\xe9</Name></Item>" + body + "</Root>" << false;
        QTest::newRow("DOCTYPE") << "<!DOCTYPE Root><Root>" + body + "</Root>" << false;
        QTest::newRow("root named as sought") << "<Item>" + body + "</Item>" << false;
        QTest::newRow("second top element") << "<Root>" + body + "</Root><Item><Name>x</Name></Item>" << false;
        QTest::newRow("declaration inside") << "<Root>" + body + "<?xml version=\"1.0\"?></Root>" << false;
        QTest::newRow("unclosed root") << "<Root>" + body << false;
        QTest::newRow("mismatched end") << "<Root>" + body + "<Item></Name></Item></Root>" << false;
        // The length is given so the NUL byte is kept; the literal alone would end at it.
        QTest::newRow("NUL byte") << "<Root>" + body + QByteArray("<Item>\0</Item>", 14) + "</Root>" << false;
        QTest::newRow("text after root") << "<Root>" + body + "</Root>junk" << false;
        QTest::newRow("bad instruction after root") << "<Root>" + body + "</Root><?8?>" << false;
        QTest::newRow("NUL after root") << "<Root>" + body + QByteArray("</Root><?a \0?>", 15) << false;

        // Corruptions of the first document: each keeps to the rule above, whatever it breaks.
        const QByteArray base = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Root a=\"1\">\r\n" + body + body + "</Root>\r\n";
        const char *const pieces[] = {"<", ">", "/", "\"", "'", "<!--", "-->", "]]>", "<?xml ?>", "</Item>", "<Item>", "&", "\r", "\0"};
        quint32 seed = 12345;
        // A linear congruential generator with a fixed seed, wrapping modulo 2^32 through unsigned
        // arithmetic, gives the same 600 corruptions on every run.
        const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < 600; ++i) {
            QByteArray doc = base;
            // One to three edits per document: a third of them delete 1 to 4 bytes, and the rest
            // insert one of the pieces above.
            for (int edits = 1 + int(next() % 3); edits > 0; --edits) {
                const qsizetype at = qsizetype(next() % quint32(doc.size()));
                if (next() % 3 == 0)
                    doc.remove(at, 1 + qsizetype(next() % 4));
                else {
                    const char *piece = pieces[next() % std::size(pieces)];
                    // strlen of "\0" is 0, so an empty first character means a single NUL byte is
                    // inserted.
                    doc.insert(at, QByteArray(piece, *piece ? qsizetype(std::strlen(piece)) : 1));
                }
            }
            QTest::addRow("corrupted %d", i) << doc << false;
        }
    }

    void piecesVisitAsTheWholeFileDoes()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, inPieces);
        // VisitNamedElements reads from a path, so each row is written to its own temporary file.
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.xml");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document);
        file.close();

        // The index passed to the visit callback is the position in this array of the name that
        // matched.
        static constexpr const char *Names[] = {"Item", "Name", "Other"};
        // Returns one line per visit: the name's index, the element printed raw, and its NodeText.
        const auto visits = [&](qsizetype pieceSize, bool &piecesOnly) {
            QStringList seen;
            piecesOnly = true;
            try {
                VisitNamedElements(
                    path, Names, [&] { seen.clear(); piecesOnly = false; },
                    [&](size_t i, pugi::xml_node e) {
                        std::ostringstream subtree;
                        e.print(subtree, "", pugi::format_raw);
                        seen << QString::number(i) + ' ' + QString::fromStdString(subtree.str()) + ' ' + NodeText(e);
                        // The whole file's elements all sit in one document under its root.
                        if (ChildByName(e.root(), "Root"))
                            piecesOnly = false;
                    },
                    pieceSize);
            } catch (const AppError &e) {
                // A fault becomes one more line, so the pieces must end with the same message as
                // well as the same visits.
                seen << "fault: " + e.message();
                piecesOnly = false;
            }
            return seen;
        };
        bool whole = false;
        // The largest piece size reads the file as a single piece, and the result is the reference
        // for the smaller sizes.
        const QStringList expected = visits(std::numeric_limits<qsizetype>::max(), whole);
        // Sizes from one byte up put piece boundaries inside tags, comments, CDATA, entities and
        // multi-byte characters.
        for (const qsizetype pieceSize : {1, 7, 64, 300}) {
            bool piecesOnly = false;
            QCOMPARE(visits(pieceSize, piecesOnly), expected);
            if (inPieces)
                QVERIFY2(piecesOnly, qPrintable(QString::number(pieceSize)));
        }
        if (inPieces)
            QCOMPARE(expected.size(), 10);
    }

    void malformedXmlIsRefused()
    {
        // A mismatched end tag and an unreadable path both end in AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, XmlDocument::LoadBytes("<a><b></a>"));
        QVERIFY_THROWS_EXCEPTION(AppError, XmlDocument::LoadFile("/nonexistent/file.xml"));
    }

    void failedSaveKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.xml");
        SaveFileAtomic(path, "old contents");
        // Makes the folder read-only so that writing the new file has to fail.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // If the process can still create a file in the folder, the permissions are restored and
        // the test is skipped, since no failure can be forced.
        if (QFileInfo(dir.path()).isWritable() && QFile(dir.filePath("probe")).open(QIODevice::WriteOnly)) {
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("running with rights that ignore folder permissions");
        }
        QVERIFY_THROWS_EXCEPTION(AppError, SaveFileAtomic(path, "new contents"));
        // Write access is restored before checking, so the file can be read and the temporary
        // folder removed.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old contents"));
    }

    // A full disk, as a tmpfs filled to its last byte (when the test may mount one) and as a
    // file-size limit, which stops even root. Small outputs matter most: they fit in the
    // write buffer, so their failure only shows when the buffer is flushed.
    void fullDiskKeepsOldFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("size");
        // Each fault kind is tried at every size, from one byte to more than a buffer's worth.
        for (const auto &[kindName, kind] : {std::pair{"tmpfs", FullDisk::Kind::Tmpfs},
                                             std::pair{"size limit", FullDisk::Kind::SizeLimit}}) {
            for (int size : {1, 3000, 16383, 100000})
                QTest::addRow("%s, %d bytes", kindName, size) << int(kind) << size;
        }
    }

    void fullDiskKeepsOldFile()
    {
        QFETCH(int, kind);
        QFETCH(int, size);
        // FullDisk comes from DiskFaults.h; kind() reports the kind it could actually set up.
        FullDisk disk{FullDisk::Kind(kind)};
        if (FullDisk::Kind(kind) == FullDisk::Kind::Tmpfs && disk.kind() != FullDisk::Kind::Tmpfs)
            QSKIP("no file system can be mounted here; the size-limit rows cover the fault");
        const QString path = disk.filePath("doc.xml");
        // The old file is saved before the disk is filled, so there is something to keep.
        SaveFileAtomic(path, "old contents");
        disk.Fill();
        bool thrown = false;
        try {
            SaveFileAtomic(path, QByteArray(size, 'x'));
        } catch (const AppError &) {
            thrown = true;
        }
        // Released before QVERIFY, because a failed check returns at once and would leave the disk
        // full for later rows.
        disk.Release();
        QVERIFY(thrown);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old contents"));
        // The folder must hold only doc.xml afterwards, with no temporary file left from the
        // failed save.
        QCOMPARE(disk.Files(), QStringList{"doc.xml"});
    }

    void saveOverFolderFails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.xml");
        // doc.xml is made a folder with something inside; the save must throw and leave that
        // folder standing.
        QVERIFY(QDir().mkpath(path + "/inside"));
        QVERIFY_THROWS_EXCEPTION(AppError, SaveFileAtomic(path, "x"));
        QVERIFY(QFileInfo(path + "/inside").isDir());
    }

    void saveIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        // A parent folder that does not exist fails the save instead of being created.
        QVERIFY_THROWS_EXCEPTION(AppError, SaveFileAtomic(dir.filePath("no/such/doc.xml"), "x"));
    }

    void guidText()
    {
        const QString g = NewGuidText();
        // 36 characters is the 8-4-4-4-12 hex form with hyphens; it must have no braces, be upper
        // case, and differ from one call to the next.
        QCOMPARE(g.size(), 36);
        QVERIFY(!g.contains('{'));
        QCOMPARE(g, g.toUpper());
        QVERIFY(g != NewGuidText());
    }
};

// The tests need no widgets, so the GUI-less main is enough; the .moc include is needed because
// the QObject class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestXml)
#include "tst_xml.moc"
