#include "ReportExport.h"

#include "Xml.h"

#include <QFontMetricsF>
#include <QHash>
#include <QtEndian>

#include <array>

namespace {

// ---- a zip archive of stored entries: all an ODF package needs ---------------------------

quint32 Crc32(const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data)
        crc = table[(crc ^ static_cast<quint8>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

class StoredZip
{
public:
    void Add(const QByteArray &name, const QByteArray &data)
    {
        const quint32 crc = Crc32(data);
        const quint32 offset = static_cast<quint32>(m_out.size());
        Put32(m_out, 0x04034b50);
        Put16(m_out, 10); // version needed
        Put16(m_out, 0);  // flags
        Put16(m_out, 0);  // stored
        Put16(m_out, 0);  // time
        Put16(m_out, 0x21); // date: 1980-01-01
        Put32(m_out, crc);
        Put32(m_out, static_cast<quint32>(data.size()));
        Put32(m_out, static_cast<quint32>(data.size()));
        Put16(m_out, static_cast<quint16>(name.size()));
        Put16(m_out, 0);
        m_out += name;
        m_out += data;

        Put32(m_central, 0x02014b50);
        Put16(m_central, 20); // made by
        Put16(m_central, 10);
        Put16(m_central, 0);
        Put16(m_central, 0);
        Put16(m_central, 0);
        Put16(m_central, 0x21);
        Put32(m_central, crc);
        Put32(m_central, static_cast<quint32>(data.size()));
        Put32(m_central, static_cast<quint32>(data.size()));
        Put16(m_central, static_cast<quint16>(name.size()));
        Put16(m_central, 0); // extra
        Put16(m_central, 0); // comment
        Put16(m_central, 0); // disk
        Put16(m_central, 0); // internal attributes
        Put32(m_central, 0); // external attributes
        Put32(m_central, offset);
        m_central += name;
        ++m_count;
    }

    QByteArray Finish()
    {
        QByteArray out = m_out;
        const quint32 centralOffset = static_cast<quint32>(out.size());
        out += m_central;
        Put32(out, 0x06054b50);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, m_count);
        Put16(out, m_count);
        Put32(out, static_cast<quint32>(m_central.size()));
        Put32(out, centralOffset);
        Put16(out, 0);
        return out;
    }

private:
    static void Put16(QByteArray &b, quint16 v)
    {
        char d[2];
        qToLittleEndian(v, d);
        b.append(d, 2);
    }
    static void Put32(QByteArray &b, quint32 v)
    {
        char d[4];
        qToLittleEndian(v, d);
        b.append(d, 4);
    }

    QByteArray m_out;
    QByteArray m_central;
    quint16 m_count = 0;
};

QString Mm(double px)
{
    return QString::number(px / ReportPixelsPerMm, 'f', 3) + QLatin1String("mm");
}

QString Esc(const QString &s)
{
    return XmlCarriableText(s).toHtmlEscaped();
}

// Automatic styles, one per distinct look, named as they are first needed.
class Styles
{
public:
    QString Text(const ReportFont &f)
    {
        const QString key = f.name + QLatin1Char('|') + QString::number(f.height) + QLatin1Char('|')
                            + QString::number(f.style) + QLatin1Char('|') + QString::number(f.color);
        return Get(m_text, key, QStringLiteral("T"), [&](const QString &name) {
            QString s = QStringLiteral("<style:style style:name=\"%1\" style:family=\"text\"><style:text-properties fo:font-family=\"&apos;%2&apos;\" "
                                       "fo:font-size=\"%3pt\" fo:color=\"%4\"")
                            .arg(name, Esc(f.name), QString::number(ReportFontPixels(f) * 0.75, 'f', 2), ReportQColor(f.color).name());
            if (f.style & FontBold) s += QLatin1String(" fo:font-weight=\"bold\"");
            if (f.style & FontItalic) s += QLatin1String(" fo:font-style=\"italic\"");
            if (f.style & FontUnderline) s += QLatin1String(" style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" style:text-underline-color=\"font-color\"");
            return s + QLatin1String("/></style:style>");
        });
    }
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
        const QString key = QString::number(stroke) + QLatin1Char('|') + QString::number(width) + QLatin1Char('|') + QString::number(fill);
        return Get(m_graphic, key, QStringLiteral("gr"), [&](const QString &name) {
            QString s = QStringLiteral("<style:style style:name=\"%1\" style:family=\"graphic\"><style:graphic-properties "
                                       "style:vertical-pos=\"from-top\" style:vertical-rel=\"page\" style:horizontal-pos=\"from-left\" "
                                       "style:horizontal-rel=\"page\" style:wrap=\"run-through\" style:run-through=\"foreground\" "
                                       "fo:padding=\"0mm\" fo:border=\"none\"")
                            .arg(name);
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
    QString All() const { return m_xml; }

private:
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

    QHash<QString, QString> m_text, m_para, m_graphic;
    QString m_xml;
};

const char *OfficeNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" office:version=\"1.2\"";

} // namespace

QByteArray ExportReportOdt(const PreparedReport &report, const ReportDocumentInfo &info)
{
    Styles styles;
    QString body;
    const QString noStroke = styles.Graphic(ReportColorNone, 0, ReportColorNone);
    for (size_t pageIndex = 0; pageIndex < report.pages.size(); ++pageIndex) {
        const PreparedPage &page = report.pages[pageIndex];
        // One paragraph per page carries that page's drawings, placed relative to the page.
        body += QStringLiteral("<text:p text:style-name=\"%1\">").arg(pageIndex == 0 ? QStringLiteral("First") : QStringLiteral("Break"));
        for (const PreparedObject &o : page.objects) {
            const QRectF r = o.rect;
            auto line = [&](const QLineF &l, const ReportFrame &frame) {
                body += QStringLiteral("<draw:line draw:style-name=\"%1\" text:anchor-type=\"paragraph\" svg:x1=\"%2\" svg:y1=\"%3\" svg:x2=\"%4\" svg:y2=\"%5\"/>")
                            .arg(styles.Graphic(frame.color, frame.width, ReportColorNone), Mm(l.x1()), Mm(l.y1()), Mm(l.x2()), Mm(l.y2()));
            };
            if (o.type == ReportObjectType::Line) {
                line(o.line, o.frame);
                continue;
            }
            if (o.type == ReportObjectType::Shape) {
                const bool ellipse = o.shape.compare(QLatin1String("skEllipse"), Qt::CaseInsensitive) == 0;
                body += QStringLiteral("<draw:%1 draw:style-name=\"%2\" text:anchor-type=\"paragraph\" svg:x=\"%3\" svg:y=\"%4\" svg:width=\"%5\" svg:height=\"%6\"/>")
                            .arg(ellipse ? QStringLiteral("ellipse") : QStringLiteral("rect"),
                                 styles.Graphic(o.frame.color, o.frame.width, o.fillColor), Mm(r.x()), Mm(r.y()), Mm(r.width()), Mm(r.height()));
                continue;
            }
            if (o.fillColor != ReportColorNone)
                body += QStringLiteral("<draw:rect draw:style-name=\"%1\" text:anchor-type=\"paragraph\" svg:x=\"%2\" svg:y=\"%3\" svg:width=\"%4\" svg:height=\"%5\"/>")
                            .arg(styles.Graphic(ReportColorNone, 0, o.fillColor), Mm(r.x()), Mm(r.y()), Mm(r.width()), Mm(r.height()));
            if (o.frame.lines & FrameLeft) line(QLineF(r.topLeft(), r.bottomLeft()), o.frame);
            if (o.frame.lines & FrameRight) line(QLineF(r.topRight(), r.bottomRight()), o.frame);
            if (o.frame.lines & FrameTop) line(QLineF(r.topLeft(), r.topRight()), o.frame);
            if (o.frame.lines & FrameBottom) line(QLineF(r.bottomLeft(), r.bottomRight()), o.frame);
            if (o.type != ReportObjectType::Memo || o.lines.empty())
                continue;
            const QFontMetricsF m(ReportQFont(o.font));
            const QString textStyle = styles.Text(o.font);
            const QString paraStyle = styles.Paragraph(o.hAlign);
            // Each measured line in its own box across the memo, so lines break as on paper.
            const double boxLeft = std::min(r.left(), o.lines.front().baseline.x());
            for (const PreparedTextLine &l : o.lines) {
                const double left = o.hAlign == ReportHAlign::Left ? l.baseline.x() : boxLeft;
                const double right = o.hAlign == ReportHAlign::Right ? l.baseline.x() + l.width
                                   : o.hAlign == ReportHAlign::Center ? 2 * (l.baseline.x() + l.width / 2) - left
                                                                     : std::max(r.right(), l.baseline.x() + l.width);
                body += QStringLiteral("<draw:frame draw:style-name=\"%1\" text:anchor-type=\"paragraph\" svg:x=\"%2\" svg:y=\"%3\" "
                                       "svg:width=\"%4\" svg:height=\"%5\"><draw:text-box><text:p text:style-name=\"%6\">"
                                       "<text:span text:style-name=\"%7\">%8</text:span></text:p></draw:text-box></draw:frame>")
                            .arg(noStroke, Mm(left), Mm(l.baseline.y() - m.ascent()), Mm(std::max(1.0, right - left + 2)),
                                 Mm(m.height()), paraStyle, textStyle, Esc(l.text));
            }
        }
        body += QLatin1String("</text:p>");
    }

    const QString content =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content %1>"
                       "<office:automatic-styles>"
                       "<style:style style:name=\"First\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-top=\"0mm\"/></style:style>"
                       "<style:style style:name=\"Break\" style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"page\"/></style:style>"
                       "%2</office:automatic-styles><office:body><office:text>%3</office:text></office:body></office:document-content>\n")
            .arg(QLatin1String(OfficeNamespaces), styles.All(), body);

    double w = report.paperWidthMm, h = report.paperHeightMm;
    if (report.landscape && w < h)
        std::swap(w, h);
    const QString stylesXml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles %1>"
                       "<office:automatic-styles><style:page-layout style:name=\"pm1\"><style:page-layout-properties "
                       "fo:page-width=\"%2mm\" fo:page-height=\"%3mm\" style:print-orientation=\"%4\" fo:margin-top=\"0mm\" "
                       "fo:margin-bottom=\"0mm\" fo:margin-left=\"0mm\" fo:margin-right=\"0mm\"/></style:page-layout></office:automatic-styles>"
                       "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/></office:master-styles>"
                       "</office:document-styles>\n")
            .arg(QLatin1String(OfficeNamespaces), QString::number(w), QString::number(h),
                 report.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));

    const QString meta =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-meta %1><office:meta>"
                       "<dc:title>%2</dc:title><dc:subject>%3</dc:subject><meta:initial-creator>%4</meta:initial-creator>"
                       "<dc:creator>%4</dc:creator><dc:language>en</dc:language><meta:generator>%4</meta:generator>"
                       "</office:meta></office:document-meta>\n")
            .arg(QLatin1String(OfficeNamespaces), Esc(info.title), Esc(info.subject), Esc(info.creator));

    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
        " <manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>\n"
        " <manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>\n"
        "</manifest:manifest>\n";

    StoredZip zip;
    // The package type comes first and uncompressed so that it can be recognised by its bytes.
    zip.Add("mimetype", "application/vnd.oasis.opendocument.text");
    zip.Add("content.xml", content.toUtf8());
    zip.Add("styles.xml", stylesXml.toUtf8());
    zip.Add("meta.xml", meta.toUtf8());
    zip.Add("META-INF/manifest.xml", manifest);
    return zip.Finish();
}
