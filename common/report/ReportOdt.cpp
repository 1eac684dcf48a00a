/*
 * Writes a prepared report as an OpenDocument text file or spreadsheet and packs it into a zip.
 * For text, each page becomes one paragraph, and drawings are anchored to it at page positions
 * converted from pixels to millimetres. Each measured text line gets its own text-box frame, so
 * the lines keep the breaks the layout chose. For the spreadsheet, BuildReportSheet's grid is
 * written row by row, with page breaks and number formats. Both formats create each style once per
 * distinct key, name it when first needed, and share OdfPageStyles and OdfPackage for the paper
 * and the package parts.
 */
#include "ReportExport.h"
#include "ReportSheet.h"
#include "ReportZip.h"

#include "Xml.h"

#include <QFontMetricsF>
#include <QHash>

namespace {

// Pixels at 96 per inch to a millimetre length with three decimals: 96 px gives "25.400mm".
QString Mm(double px)
{
    return QString::number(px / ReportPixelsPerMm, 'f', 3) + QLatin1String("mm");
}

// Passes the text through XmlCarriableText, then escapes &, <, > and double quotes, so it can sit
// in element text or a double-quoted attribute.
QString Esc(const QString &s)
{
    return XmlCarriableText(s).toHtmlEscaped();
}

// Automatic styles, one per distinct look, named as they are first needed.
class Styles
{
public:
    // The key joins name, height, style bits and colour, so fonts differing in any of them get
    // separate styles T1, T2, and so on. The size in points is pixels times 0.75 (72/96): 16 px
    // gives 12.00pt.
    QString Text(const ReportFont &f)
    {
        const QString key = f.name + QLatin1Char('|') + QString::number(f.height) + QLatin1Char('|')
                            + QString::number(f.style) + QLatin1Char('|') + QString::number(f.color);
        return Get(m_text, key, QStringLiteral("T"), [&](const QString &name) {
            QString s = QStringLiteral("<style:style style:name=\"%1\" style:family=\"text\"><style:text-properties fo:font-family=\"&apos;%2&apos;\" "
                                       "fo:font-size=\"%3pt\" fo:color=\"%4\"")
                            .arg(name, Esc(f.name), QString::number(ReportFontPixels(f) * 0.75, 'f', 2), ReportQColor(f.color).name());
            // Each style bit adds its own attribute, so bold italic carries both.
            if (f.style & FontBold) s += QLatin1String(" fo:font-weight=\"bold\"");
            if (f.style & FontItalic) s += QLatin1String(" fo:font-style=\"italic\"");
            if (f.style & FontUnderline) s += QLatin1String(" style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" style:text-underline-color=\"font-color\"");
            return s + QLatin1String("/></style:style>");
        });
    }
    // Right maps to "end", Center to "center" and anything else to "start", so at most three
    // paragraph styles exist. Zero top and bottom margins keep the text at the top of its box.
    QString Paragraph(ReportHAlign a)
    {
        const char *align = a == ReportHAlign::Right ? "end" : a == ReportHAlign::Center ? "center" : "start";
        return Get(m_para, QLatin1String(align), QStringLiteral("P"), [&](const QString &name) {
            return QStringLiteral("<style:style style:name=\"%1\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"%2\" "
                                  "fo:margin-top=\"0mm\" fo:margin-bottom=\"0mm\"/></style:style>")
                .arg(name, QLatin1String(align));
        });
    }
    // A graphic: stroke colour and width (or none), fill colour (or none).
    QString Graphic(qint64 stroke, double width, qint64 fill)
    {
        // Stroke, width and fill make up the key, so equal frames across the whole report share
        // one graphic style.
        const QString key = QString::number(stroke) + QLatin1Char('|') + QString::number(width) + QLatin1Char('|') + QString::number(fill);
        return Get(m_graphic, key, QStringLiteral("gr"), [&](const QString &name) {
            // Positions are taken from the page's top-left corner, and run-through foreground lets
            // drawings overlay each other without moving text. Zero padding and no border start a
            // frame's text at its edge.
            QString s = QStringLiteral("<style:style style:name=\"%1\" style:family=\"graphic\"><style:graphic-properties "
                                       "style:vertical-pos=\"from-top\" style:vertical-rel=\"page\" style:horizontal-pos=\"from-left\" "
                                       "style:horizontal-rel=\"page\" style:wrap=\"run-through\" style:run-through=\"foreground\" "
                                       "fo:padding=\"0mm\" fo:border=\"none\"")
                            .arg(name);
            // ReportColorNone turns the stroke off; otherwise the width is converted from pixels
            // to millimetres like every coordinate.
            if (stroke == ReportColorNone)
                s += QLatin1String(" draw:stroke=\"none\"");
            else
                s += QStringLiteral(" draw:stroke=\"solid\" svg:stroke-color=\"%1\" svg:stroke-width=\"%2\"").arg(ReportQColor(stroke).name(), Mm(width));
            if (fill == ReportColorNone)
                s += QLatin1String(" draw:fill=\"none\"");
            else
                s += QStringLiteral(" draw:fill=\"solid\" draw:fill-color=\"%1\"").arg(ReportQColor(fill).name());
            return s + QLatin1String("/></style:style>");
        });
    }
    // Holds only the styles requested so far, so it must be read after every lookup is done.
    QString All() const { return m_xml; }

private:
    // Returns the stored name on a hit. On a miss the name is the prefix plus the map's size plus
    // one (the first text style is T1), and `make` runs once to append that style's XML.
    template <typename F>
    QString Get(QHash<QString, QString> &map, const QString &key, const QString &prefix, F &&make)
    {
        auto it = map.constFind(key);
        if (it != map.cend())
            return *it;
        const QString name = prefix + QString::number(map.size() + 1);
        map.insert(key, name);
        m_xml += make(name);
        return name;
    }

    // One key-to-name map per family; their prefixes differ, so independent counters cannot
    // produce the same name.
    QHash<QString, QString> m_text, m_para, m_graphic;
    QString m_xml;
};

// Namespace declarations shared by the content, styles and meta documents, declaring ODF version
// 1.2.
const char *OfficeNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" office:version=\"1.2\"";

// The page's paper and orientation, no margins: the report's own margins are in its places.
QString OdfPageStyles(const PreparedReport &report)
{
    // Paper is stored as the upright sheet. For landscape the sides swap only when the width is
    // the shorter one: 210×297 becomes 297×210.
    double w = report.paperWidthMm, h = report.paperHeightMm;
    if (report.landscape && w < h)
        std::swap(w, h);
    // All margins are zero. The master page "Standard" is the one the spreadsheet's table style
    // ta1 refers to.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles %1>"
                          "<office:automatic-styles><style:page-layout style:name=\"pm1\"><style:page-layout-properties "
                          "fo:page-width=\"%2mm\" fo:page-height=\"%3mm\" style:print-orientation=\"%4\" fo:margin-top=\"0mm\" "
                          "fo:margin-bottom=\"0mm\" fo:margin-left=\"0mm\" fo:margin-right=\"0mm\"/></style:page-layout></office:automatic-styles>"
                          "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/></office:master-styles>"
                          "</office:document-styles>\n")
        .arg(QLatin1String(OfficeNamespaces), QString::number(w), QString::number(h),
             report.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
}

// Builds meta.xml from `info` and a manifest listing the three XML parts under the given root
// media type, then zips everything with the mimetype entry first.
QByteArray OdfPackage(const char *mediaType, const QString &content, const QString &styles, const ReportDocumentInfo &info)
{
    // The author fills both initial-creator and creator; info.creator goes to generator, and the
    // language is always "en".
    const QString meta =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-meta %1><office:meta>"
                       "<dc:title>%2</dc:title><dc:subject>%3</dc:subject><meta:initial-creator>%4</meta:initial-creator>"
                       "<dc:creator>%4</dc:creator><dc:language>en</dc:language><meta:generator>%5</meta:generator>"
                       "</office:meta></office:document-meta>\n")
            .arg(QLatin1String(OfficeNamespaces), Esc(info.title), Esc(info.subject), Esc(info.author), Esc(info.creator));
    const QByteArray manifest =
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">\n"
                   " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"")
        + mediaType
        + "\"/>\n"
          " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
          " <manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>\n"
          " <manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>\n"
          "</manifest:manifest>\n";
    // The package type comes first and uncompressed so that it can be recognised by its bytes.
    return ZipParts({{"mimetype", mediaType},
                     {"content.xml", content.toUtf8()},
                     {"styles.xml", styles.toUtf8()},
                     {"meta.xml", meta.toUtf8()},
                     {"META-INF/manifest.xml", manifest}});
}

} // namespace

// Walks every page and object, appending drawing XML to `body` while `styles` collects the styles
// used. The content document is assembled only after the loop, then packaged with the page styles.
QByteArray ExportReportOdt(const PreparedReport &report, const ReportDocumentInfo &info, const ReportProgress &progress)
{
    Styles styles;
    QString body;
    // The graphic style of the text frames, requested before any page so it is always gr1.
    const QString noStroke = styles.Graphic(ReportColorNone, 0, ReportColorNone);
    for (size_t pageIndex = 0; pageIndex < report.pages.size(); ++pageIndex) {
        const PreparedPage &page = report.pages[pageIndex];
        // One paragraph per page carries that page's drawings, placed relative to the page.
        body += QStringLiteral("<text:p text:style-name=\"%1\">").arg(pageIndex == 0 ? QStringLiteral("First") : QStringLiteral("Break"));
        for (const PreparedObject &o : page.objects) {
            const PreparedStyle &look = *o.style;
            const QRectF r = o.rect;
            // Draws one segment in the frame's colour and width, with no fill, in page
            // coordinates.
            auto line = [&](const QLineF &l, const ReportFrame &frame) {
                body += QStringLiteral("<draw:line draw:style-name=\"%1\" text:anchor-type=\"paragraph\" svg:x1=\"%2\" svg:y1=\"%3\" svg:x2=\"%4\" svg:y2=\"%5\"/>")
                            .arg(styles.Graphic(frame.color, frame.width, ReportColorNone), Mm(l.x1()), Mm(l.y1()), Mm(l.x2()), Mm(l.y2()));
            };
            // Line objects draw only their own line: no fill, frame or text.
            if (o.type == ReportObjectType::Line) {
                line(o.line, look.frame);
                continue;
            }
            // The shape name is compared without regard to case; anything other than skEllipse is
            // drawn as a rectangle, with frame and fill in one graphic style.
            if (o.type == ReportObjectType::Shape) {
                const bool ellipse = look.shape.compare(QLatin1String("skEllipse"), Qt::CaseInsensitive) == 0;
                body += QStringLiteral("<draw:%1 draw:style-name=\"%2\" text:anchor-type=\"paragraph\" svg:x=\"%3\" svg:y=\"%4\" svg:width=\"%5\" svg:height=\"%6\"/>")
                            .arg(ellipse ? QStringLiteral("ellipse") : QStringLiteral("rect"),
                                 styles.Graphic(look.frame.color, look.frame.width, look.fillColor), Mm(r.x()), Mm(r.y()), Mm(r.width()), Mm(r.height()));
                continue;
            }
            // The fill is written as an unstroked rectangle before the frame lines and text, so
            // those are drawn over it.
            if (look.fillColor != ReportColorNone)
                body += QStringLiteral("<draw:rect draw:style-name=\"%1\" text:anchor-type=\"paragraph\" svg:x=\"%2\" svg:y=\"%3\" svg:width=\"%4\" svg:height=\"%5\"/>")
                            .arg(styles.Graphic(ReportColorNone, 0, look.fillColor), Mm(r.x()), Mm(r.y()), Mm(r.width()), Mm(r.height()));
            // Each frame side is a separate line, so any subset of sides can be drawn.
            if (look.frame.lines & FrameLeft) line(QLineF(r.topLeft(), r.bottomLeft()), look.frame);
            if (look.frame.lines & FrameRight) line(QLineF(r.topRight(), r.bottomRight()), look.frame);
            if (look.frame.lines & FrameTop) line(QLineF(r.topLeft(), r.topRight()), look.frame);
            if (look.frame.lines & FrameBottom) line(QLineF(r.bottomLeft(), r.bottomRight()), look.frame);
            // Only memos with measured lines go on to text; every other type ends with its fill
            // and frame.
            if (o.type != ReportObjectType::Memo || o.lines.empty())
                continue;
            // The same ReportQFont the layout measured with, so ascent and line height match the
            // prepared baselines.
            const QFontMetricsF m(ReportQFont(look.font));
            const QString textStyle = styles.Text(look.font);
            const QString paraStyle = styles.Paragraph(look.hAlign);
            // Each measured line in its own box across the memo, so lines break as on paper.
            const double boxLeft = std::min(r.left(), o.lines.front().baseline.x());
            for (const PreparedTextLine &l : o.lines) {
                // A left line's box starts at its own baseline and reaches at least the memo's
                // right edge. A right line's box ends exactly at the end of its advance.
                const double left = look.hAlign == ReportHAlign::Left ? l.baseline.x() : boxLeft;
                // For a centred line the right edge mirrors the left about the line's centre. With
                // boxLeft 10 and a line at 40 of width 20 (centre 50), right is 90, so the 10–90
                // box is centred on 50.
                const double right = look.hAlign == ReportHAlign::Right ? l.baseline.x() + l.width
                                   : look.hAlign == ReportHAlign::Center ? 2 * (l.baseline.x() + l.width / 2) - left
                                                                     : std::max(r.right(), l.baseline.x() + l.width);
                // The top is the baseline minus the ascent, and the height is one line. The width
                // adds 2 px beyond the span and is at least 1 px.
                body += QStringLiteral("<draw:frame draw:style-name=\"%1\" text:anchor-type=\"paragraph\" svg:x=\"%2\" svg:y=\"%3\" "
                                       "svg:width=\"%4\" svg:height=\"%5\"><draw:text-box><text:p text:style-name=\"%6\">"
                                       "<text:span text:style-name=\"%7\">%8</text:span></text:p></draw:text-box></draw:frame>")
                            .arg(noStroke, Mm(left), Mm(l.baseline.y() - m.ascent()), Mm(std::max(1.0, right - left + 2)),
                                 Mm(m.height()), paraStyle, textStyle, Esc(l.text));
            }
        }
        // Closes the page's paragraph, then reports pages done out of the page count.
        body += QLatin1String("</text:p>");
        ReportStep(progress, pageIndex + 1, report.pages.size());
    }

    // The fixed styles First (no break) and Break (page break before) precede the collected ones.
    // "First" goes only on the first page, so every later page paragraph starts a new page.
    const QString content =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content %1>"
                       "<office:automatic-styles>"
                       "<style:style style:name=\"First\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-top=\"0mm\"/></style:style>"
                       "<style:style style:name=\"Break\" style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"page\"/></style:style>"
                       "%2</office:automatic-styles><office:body><office:text>%3</office:text></office:body></office:document-content>\n")
            .arg(QLatin1String(OfficeNamespaces), styles.All(), body);

    // The page style carries zero margins, because object positions already include the report's
    // margins.
    const QString stylesXml = OdfPageStyles(report);
    return OdfPackage("application/vnd.oasis.opendocument.text", content, stylesXml, info);
}

// ---- spreadsheet ------------------------------------------------------------------------

QByteArray ExportReportOds(const PreparedReport &report, const ReportDocumentInfo &info, const ReportProgress &progress)
{
    // The grid of rows, columns and cells taken from the prepared pages; this step receives the
    // progress callback.
    const ReportSheet sheet = BuildReportSheet(report, progress);
    QString styles;
    QHash<QString, QString> named; // style text -> name
    // Deduplicates by family, body and extra text together. Names use the count of all entries in
    // `named`, so numbers run across prefixes (co1, ro2, ce3) and never repeat.
    const auto style = [&](const QString &prefix, const QString &family, const QString &body, const QString &extra = {}) {
        const QString key = family + body + extra;
        auto it = named.constFind(key);
        if (it != named.cend())
            return *it;
        const QString name = prefix + QString::number(named.size() + 1);
        named.insert(key, name);
        styles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"%2\"%3>%4</style:style>").arg(name, family, extra, body);
        return name;
    };
    // The single table style, tying the sheet to the Standard master page from OdfPageStyles.
    styles += QLatin1String("<style:style style:name=\"ta1\" style:family=\"table\" style:master-page-name=\"Standard\">"
                            "<style:table-properties table:display=\"true\"/></style:style>");

    QString body = QStringLiteral("<table:table table:name=\"Report\" table:style-name=\"ta1\">");
    for (double w : sheet.columnWidths)
        body += QStringLiteral("<table:table-column table:style-name=\"%1\"/>")
                    .arg(style(QStringLiteral("co"), QStringLiteral("table-column"),
                               QStringLiteral("<style:table-column-properties style:column-width=\"%1\"/>").arg(Mm(w))));
    // `next` walks sheet.cells once across all rows, so the cells must be ordered by row and,
    // within a row, by column. `page` indexes pageFirstRows.
    size_t next = 0;
    size_t page = 0;
    for (int row = 0; row < static_cast<int>(sheet.rowHeights.size()); ++row) {
        // A row starts a page when it is the next page's first row; row 0 never breaks. With
        // pageFirstRows {0, 40}, row 40 moves to page 1 and gets a break before it.
        const bool pageStart = row > 0 && page + 1 < sheet.pageFirstRows.size() && sheet.pageFirstRows[page + 1] == row;
        if (pageStart)
            ++page;
        // Height and break are part of the row style's key, so break rows get their own style.
        body += QStringLiteral("<table:table-row table:style-name=\"%1\">")
                    .arg(style(QStringLiteral("ro"), QStringLiteral("table-row"),
                               QStringLiteral("<style:table-row-properties style:row-height=\"%1\"%2 style:use-optimal-row-height=\"false\"/>")
                                   .arg(Mm(sheet.rowHeights[row]), pageStart ? QStringLiteral(" fo:break-before=\"page\"") : QString())));
        int column = 0;
        for (; next < sheet.cells.size() && sheet.cells[next].row == row; ++next) {
            const ReportSheetCell &cell = sheet.cells[next];
            // Skipped columns become one repeated empty cell: a first cell in column 3 writes a
            // cell repeated 3 times for columns 0 to 2.
            if (cell.column > column)
                body += QStringLiteral("<table:table-cell table:number-columns-repeated=\"%1\"/>").arg(cell.column - column);
            const PreparedObject &o = *cell.source;
            const PreparedStyle &look = *o.style;
            QString dataStyle;
            // One number style per decimal count, named like N2, stored in `named` under its own
            // name so it is written only once.
            if (cell.isNumber) {
                const QString name = QStringLiteral("N%1").arg(cell.decimals);
                if (!named.contains(name)) {
                    named.insert(name, name);
                    styles += QStringLiteral("<number:number-style style:name=\"%1\"><number:number number:decimal-places=\"%2\" "
                                             "number:min-integer-digits=\"1\"/></number:number-style>")
                                  .arg(name).arg(cell.decimals);
                }
                dataStyle = QStringLiteral(" style:data-style-name=\"%1\"").arg(name);
            }
            const char *align = look.hAlign == ReportHAlign::Right ? "end" : look.hAlign == ReportHAlign::Center ? "center" : "start";
            // The point size is the absolute template height times 0.75; only bold and italic are
            // carried over.
            QString text = QStringLiteral("<style:text-properties style:font-name=\"%1\" fo:font-family=\"&apos;%1&apos;\" fo:font-size=\"%2pt\" fo:color=\"%3\"%4%5/>")
                               .arg(Esc(look.font.name), QString::number(std::abs(look.font.height) * 0.75, 'f', 2), ReportQColor(look.font.color).name(),
                                    (look.font.style & FontBold) ? QStringLiteral(" fo:font-weight=\"bold\"") : QString(),
                                    (look.font.style & FontItalic) ? QStringLiteral(" fo:font-style=\"italic\"") : QString());
            // Cells wrap only when their text holds a newline; a fill colour becomes the cell
            // background.
            const QString cellStyle = style(
                QStringLiteral("ce"), QStringLiteral("table-cell"),
                QStringLiteral("<style:table-cell-properties style:vertical-align=\"top\" fo:wrap-option=\"%1\"%2/>"
                               "<style:paragraph-properties fo:text-align=\"%3\"/>")
                        .arg(cell.text.contains(QLatin1Char('\n')) ? QStringLiteral("wrap") : QStringLiteral("no-wrap"),
                             look.fillColor == ReportColorNone ? QString() : QStringLiteral(" fo:background-color=\"%1\"").arg(ReportQColor(look.fillColor).name()),
                             QLatin1String(align))
                    + text,
                dataStyle);
            QString paragraphs;
            // Each newline-separated line of the cell's text becomes its own paragraph.
            for (const QString &line : cell.text.split(QLatin1Char('\n')))
                paragraphs += QStringLiteral("<text:p>%1</text:p>").arg(Esc(line));
            // Numbers are stored as floats with 17 significant digits, enough to restore the
            // double exactly; the N style decides how many decimals show.
            if (cell.isNumber)
                body += QStringLiteral("<table:table-cell table:style-name=\"%1\" office:value-type=\"float\" office:value=\"%2\">%3</table:table-cell>")
                            .arg(cellStyle, QString::number(cell.value, 'g', 17), paragraphs);
            else
                body += QStringLiteral("<table:table-cell table:style-name=\"%1\" office:value-type=\"string\">%2</table:table-cell>")
                            .arg(cellStyle, paragraphs);
            // The next gap is counted from the column after this cell.
            column = cell.column + 1;
        }
        // A row with no cells still gets one empty cell.
        if (column == 0)
            body += QLatin1String("<table:table-cell/>");
        body += QLatin1String("</table:table-row>");
    }
    body += QLatin1String("</table:table>");

    const QString content = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content %1>"
                                           "<office:automatic-styles>%2</office:automatic-styles>"
                                           "<office:body><office:spreadsheet>%3</office:spreadsheet></office:body></office:document-content>\n")
                                .arg(QLatin1String(OfficeNamespaces), styles, body);
    // The spreadsheet reuses the text export's page styles, so paper and orientation match.
    return OdfPackage("application/vnd.oasis.opendocument.spreadsheet", content, OdfPageStyles(report), info);
}
