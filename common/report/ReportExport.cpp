#include "ReportExport.h"

#include "AppError.h"
#include "Xml.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <limits>

QString MissingTemplateMessage(const QString &name)
{
    return QStringLiteral("Unable to find '%1' file.").arg(name);
}

// ---- painting ---------------------------------------------------------------------------

namespace {

QPen FramePen(const ReportFrame &frame)
{
    QPen pen(ReportQColor(frame.color));
    pen.setWidthF(std::max(0.5, frame.width));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void PaintShape(QPainter &painter, const PreparedObject &o)
{
    const QRectF r = o.rect;
    QPainterPath path;
    const QString &s = o.shape;
    if (s.compare(QLatin1String("skEllipse"), Qt::CaseInsensitive) == 0)
        path.addEllipse(r);
    else if (s.compare(QLatin1String("skRoundRectangle"), Qt::CaseInsensitive) == 0)
        path.addRoundedRect(r, std::min(r.width(), r.height()) / 8, std::min(r.width(), r.height()) / 8);
    else if (s.compare(QLatin1String("skTriangle"), Qt::CaseInsensitive) == 0)
        path.addPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft(), QPointF(r.center().x(), r.top())}));
    else if (s.compare(QLatin1String("skDiamond"), Qt::CaseInsensitive) == 0)
        path.addPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                   QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y()),
                                   QPointF(r.center().x(), r.top())}));
    else if (s.compare(QLatin1String("skDiagonal1"), Qt::CaseInsensitive) == 0) {
        path.moveTo(r.bottomLeft());
        path.lineTo(r.topRight());
    } else if (s.compare(QLatin1String("skDiagonal2"), Qt::CaseInsensitive) == 0) {
        path.moveTo(r.topLeft());
        path.lineTo(r.bottomRight());
    } else
        path.addRect(r);
    painter.setPen(FramePen(o.frame));
    painter.setBrush(o.fillColor == ReportColorNone ? QBrush(Qt::NoBrush) : QBrush(ReportQColor(o.fillColor)));
    painter.drawPath(path);
}

} // namespace

void PaintReportPage(QPainter &painter, const PreparedPage &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QString fontKey;
    for (const PreparedObject &o : page.objects) {
        switch (o.type) {
        case ReportObjectType::Line:
            painter.setPen(FramePen(o.frame));
            painter.drawLine(o.line);
            continue;
        case ReportObjectType::Shape:
            PaintShape(painter, o);
            continue;
        case ReportObjectType::Picture:
            if (o.picture) {
                const QSizeF size = QSizeF(o.picture->size()).scaled(o.rect.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(o.rect.topLeft(), size), *o.picture);
            }
            break;
        case ReportObjectType::Memo:
            if (o.fillColor != ReportColorNone)
                painter.fillRect(o.rect, ReportQColor(o.fillColor));
            if (!o.lines.empty()) {
                const QString key = o.font.name + QString::number(o.font.height) + QString::number(o.font.style);
                if (key != fontKey) {
                    painter.setFont(ReportQFont(o.font));
                    fontKey = key;
                }
                painter.setPen(ReportQColor(o.font.color));
                for (const PreparedTextLine &l : o.lines)
                    painter.drawText(l.baseline, l.text);
            }
            break;
        }
        if (o.frame.lines) {
            painter.setPen(FramePen(o.frame));
            const QRectF r = o.rect;
            if (o.frame.lines & FrameLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
            if (o.frame.lines & FrameRight) painter.drawLine(r.topRight(), r.bottomRight());
            if (o.frame.lines & FrameTop) painter.drawLine(r.topLeft(), r.topRight());
            if (o.frame.lines & FrameBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }
    painter.restore();
}

// ---- PDF --------------------------------------------------------------------------------

QByteArray ExportReportPdf(const PreparedReport &report, const ReportDocumentInfo &info, const ReportProgress &progress)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        // The writer has no subject of its own; the document's metadata stream carries it.
        const auto esc = [](const QString &s) { return XmlCarriableText(s).toHtmlEscaped().toUtf8(); };
        writer.setDocumentXmpMetadata(
            "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
            "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
            "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + esc(info.title) + "</rdf:li></rdf:Alt></dc:title>"
            "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + esc(info.subject) + "</rdf:li></rdf:Alt></dc:description>"
            "<dc:creator><rdf:Seq><rdf:li>" + esc(info.creator) + "</rdf:li></rdf:Seq></dc:creator>"
            "<xmp:CreatorTool>" + esc(info.creator) + "</xmp:CreatorTool>"
            "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>");
        writer.setResolution(600);
        const QPageSize size(QSizeF(report.paperWidthMm, report.paperHeightMm), QPageSize::Millimeter);
        writer.setPageSize(size);
        writer.setPageOrientation(report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const double scale = writer.resolution() / 96.0;
        for (size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            painter.resetTransform();
            painter.scale(scale, scale);
            PaintReportPage(painter, report.pages[i]);
            ReportStep(progress, i + 1, report.pages.size());
        }
        painter.end();
    }
    return bytes;
}

// ---- plain text ---------------------------------------------------------------------------

QByteArray ExportReportText(const PreparedReport &report, const ReportProgress &progress)
{
    // A character cell of about one Arial 10 pt character and line; lower when a memo's
    // lines stand closer, so that two of its lines never fall into one text line.
    constexpr double cellWidth = 7.0;
    double cellHeight = 15.0;
    for (const PreparedPage &page : report.pages)
        for (const PreparedObject &o : page.objects)
            for (size_t i = 1; i < o.lines.size(); ++i)
                if (const double step = o.lines[i].baseline.y() - o.lines[i - 1].baseline.y(); step > 1e-3)
                    cellHeight = std::min(cellHeight, step * 0.999);

    struct Item
    {
        qint64 row;
        double x;
        int column;
        QString text;
    };
    std::vector<Item> items;
    double pageTop = 0;
    for (const PreparedPage &page : report.pages) {
        for (const PreparedObject &o : page.objects) {
            if (o.type != ReportObjectType::Memo)
                continue;
            for (const PreparedTextLine &l : o.lines) {
                const QString text = l.text.trimmed();
                if (text.isEmpty())
                    continue;
                int column = static_cast<int>(std::lround(l.baseline.x() / cellWidth));
                // Right-aligned text keeps its right edge in the column grid.
                if (o.hAlign == ReportHAlign::Right)
                    column = std::max(0, static_cast<int>(std::lround((l.baseline.x() + l.width) / cellWidth)) - static_cast<int>(text.size()));
                else if (o.hAlign == ReportHAlign::Center)
                    column = std::max(0, static_cast<int>(std::lround((l.baseline.x() + l.width / 2) / cellWidth)) - static_cast<int>(text.size()) / 2);
                items.push_back({static_cast<qint64>(std::lround((pageTop + l.baseline.y()) / cellHeight)), l.baseline.x(), column, text});
            }
        }
        pageTop += page.height;
        ReportStep(progress, static_cast<size_t>(&page - report.pages.data()) + 1, report.pages.size());
    }
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        return a.row != b.row ? a.row < b.row : a.x < b.x;
    });

    std::vector<QString> rows;
    qint64 current = 0;
    for (const Item &it : items) {
        if (rows.empty() || it.row != current) {
            rows.emplace_back();
            current = it.row;
        }
        QString &row = rows.back();
        int column = it.column;
        // Never write over what is already there: move right of it.
        qsizetype end = row.size();
        while (end > 0 && row[end - 1] == QLatin1Char(' '))
            --end;
        if (column < end + (end > 0 ? 1 : 0))
            column = static_cast<int>(end + (end > 0 ? 1 : 0));
        if (row.size() < column)
            row += QString(column - row.size(), QLatin1Char(' '));
        row.truncate(column);
        row += it.text;
    }

    // Close up columns that are blank on every line: leading ones go, inner runs keep one.
    qsizetype width = 0;
    for (const QString &r : rows)
        width = std::max(width, r.size());
    std::vector<bool> blank(static_cast<size_t>(width), true);
    for (const QString &r : rows)
        for (qsizetype c = 0; c < r.size(); ++c)
            if (r[c] != QLatin1Char(' '))
                blank[c] = false;
    std::vector<bool> keep(static_cast<size_t>(width), true);
    bool seenText = false;
    for (qsizetype c = 0; c < width; ++c) {
        if (!blank[c]) {
            seenText = true;
            continue;
        }
        keep[c] = seenText && !blank[c - 1];
    }
    QByteArray out;
    for (const QString &r : rows) {
        QString line;
        line.reserve(r.size());
        for (qsizetype c = 0; c < r.size(); ++c)
            if (keep[c])
                line += r[c];
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        out += line.toUtf8();
        out += '\n';
    }
    return out;
}

// ---- HTML -------------------------------------------------------------------------------

namespace {

QString Px(double v)
{
    return QString::number(v, 'f', 2) + QLatin1String("px");
}

QString CssColor(qint64 color)
{
    return ReportQColor(color).name();
}

} // namespace

QByteArray ExportReportHtml(const PreparedReport &report, const ReportDocumentInfo &info, const ReportProgress &progress)
{
    QString h;
    h += QLatin1String("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
         + info.title.toHtmlEscaped() + QLatin1String("</title>\n");
    if (!info.creator.isEmpty())
        h += QLatin1String("<meta name=\"generator\" content=\"") + info.creator.toHtmlEscaped() + QLatin1String("\">\n");
    h += QLatin1String(
        "<style>\n"
        "body { margin: 8px; }\n"
        ".page { position: relative; overflow: hidden; margin-bottom: 8px; border: 1px solid #c0c0c0; }\n"
        ".page div, .page svg { position: absolute; }\n"
        ".page div { white-space: pre; line-height: 1; }\n"
        "</style>\n</head>\n<body>\n");
    for (const PreparedPage &page : report.pages) {
        h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(Px(page.width), Px(page.height));
        QString svg;
        QString text;
        for (const PreparedObject &o : page.objects) {
            const QRectF r = o.rect;
            const QString stroke = QStringLiteral("stroke=\"%1\" stroke-width=\"%2\"").arg(CssColor(o.frame.color)).arg(std::max(0.5, o.frame.width));
            if (o.type == ReportObjectType::Line) {
                svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" %5/>\n")
                           .arg(o.line.x1()).arg(o.line.y1()).arg(o.line.x2()).arg(o.line.y2()).arg(stroke);
                continue;
            }
            const QString fill = o.fillColor == ReportColorNone ? QStringLiteral("none") : CssColor(o.fillColor);
            if (o.type == ReportObjectType::Shape) {
                if (o.shape.compare(QLatin1String("skEllipse"), Qt::CaseInsensitive) == 0)
                    svg += QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"%5\" %6/>\n")
                               .arg(r.center().x()).arg(r.center().y()).arg(r.width() / 2).arg(r.height() / 2).arg(fill, stroke);
                else
                    svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" %6/>\n")
                               .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(fill, stroke);
                continue;
            }
            if (o.fillColor != ReportColorNone)
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                           .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(fill);
            const std::pair<int, QLineF> sides[] = {{FrameLeft, QLineF(r.topLeft(), r.bottomLeft())},
                                                    {FrameRight, QLineF(r.topRight(), r.bottomRight())},
                                                    {FrameTop, QLineF(r.topLeft(), r.topRight())},
                                                    {FrameBottom, QLineF(r.bottomLeft(), r.bottomRight())}};
            for (const auto &[bit, l] : sides)
                if (o.frame.lines & bit)
                    svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" %5/>\n")
                               .arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2()).arg(stroke);
            if (o.type == ReportObjectType::Picture && o.picture) {
                QByteArray png;
                QBuffer b(&png);
                b.open(QIODevice::WriteOnly);
                o.picture->save(&b, "PNG");
                text += QStringLiteral("<img style=\"position:absolute;left:%1;top:%2;max-width:%3;max-height:%4\" src=\"data:image/png;base64,%5\">\n")
                            .arg(Px(r.x()), Px(r.y()), Px(r.width()), Px(r.height()), QString::fromLatin1(png.toBase64()));
                continue;
            }
            if (o.lines.empty())
                continue;
            const double size = ReportFontPixels(o.font);
            QString style = QStringLiteral("font-family:'%1','Liberation Sans',sans-serif;font-size:%2;color:%3")
                                .arg(o.font.name, Px(size), CssColor(o.font.color));
            if (o.font.style & FontBold) style += QLatin1String(";font-weight:bold");
            if (o.font.style & FontItalic) style += QLatin1String(";font-style:italic");
            if (o.font.style & FontUnderline) style += QLatin1String(";text-decoration:underline");
            const QFontMetricsF m(ReportQFont(o.font));
            for (const PreparedTextLine &l : o.lines)
                text += QStringLiteral("<div style=\"left:%1;top:%2;%3\">%4</div>\n")
                            .arg(Px(l.baseline.x()), Px(l.baseline.y() - m.ascent()), style, l.text.toHtmlEscaped());
        }
        if (!svg.isEmpty())
            h += QStringLiteral("<svg width=\"%1\" height=\"%2\" style=\"left:0;top:0\">\n").arg(page.width).arg(page.height) + svg
                 + QLatin1String("</svg>\n");
        h += text + QLatin1String("</div>\n");
        ReportStep(progress, static_cast<size_t>(&page - report.pages.data()) + 1, report.pages.size());
    }
    h += QLatin1String("</body>\n</html>\n");
    return h.toUtf8();
}

// ---- the entry point of the companions ---------------------------------------------------

namespace {

[[noreturn]] void UnknownFormat(const QString &format)
{
    throw AppError(QStringLiteral("Unknown report format '%1': use %2.").arg(format, ReportFormatList()));
}

} // namespace

const QStringList &ReportFormats()
{
    static const QStringList formats = {QStringLiteral("pdf"), QStringLiteral("txt"),  QStringLiteral("html"),
                                        QStringLiteral("odt"), QStringLiteral("rtf"),  QStringLiteral("ods"),
                                        QStringLiteral("xlsx")};
    return formats;
}

QString ReportFormatList()
{
    const QStringList &f = ReportFormats();
    return f.mid(0, f.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + f.back();
}

void ReportStep(const ReportProgress &progress, size_t done, size_t total)
{
    if (progress && !progress(static_cast<qint64>(done), static_cast<qint64>(total)))
        throw ReportCancelled();
}

QByteArray ExportReport(const PreparedReport &report, const QString &format, const ReportDocumentInfo &info,
                        const ReportProgress &progress)
{
    const QString kind = format.toLower();
    if (kind == QLatin1String("pdf"))
        return ExportReportPdf(report, info, progress);
    if (kind == QLatin1String("txt"))
        return ExportReportText(report, progress);
    if (kind == QLatin1String("html"))
        return ExportReportHtml(report, info, progress);
    if (kind == QLatin1String("odt"))
        return ExportReportOdt(report, info, progress);
    if (kind == QLatin1String("rtf"))
        return ExportReportRtf(report, info, progress);
    if (kind == QLatin1String("ods"))
        return ExportReportOds(report, info, progress);
    if (kind == QLatin1String("xlsx"))
        return ExportReportXlsx(report, info, progress);
    UnknownFormat(format);
}

QStringList WriteReport(const ReportDataProvider &provider, const QString &templatePath, const QString &format,
                        const QString &outPath)
{
    const QFileInfo info(templatePath);
    if (!info.isFile())
        throw AppError(MissingTemplateMessage(info.fileName()));
    if (!ReportFormats().contains(format.toLower()))
        UnknownFormat(format); // before any work, and before the output is touched
    const PreparedReport prepared = PrepareReport(ReadReportTemplate(templatePath), provider);
    ReportDocumentInfo doc;
    doc.title = info.completeBaseName();
    doc.subject = doc.title;
    const QByteArray bytes = ExportReport(prepared, format, doc);
    try {
        SaveFileAtomic(outPath, bytes);
    } catch (const AppError &) {
        throw AppError(QStringLiteral("Unable to export to the file: ") + outPath);
    }
    return prepared.warnings;
}
