#include "ReportExport.h"

#include "AppError.h"
#include "SuiteProcess.h"
#include "Xml.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>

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
    const PreparedStyle &look = *o.style;
    const QRectF r = o.rect;
    QPainterPath path;
    const QString &s = look.shape;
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
    painter.setPen(FramePen(look.frame));
    painter.setBrush(look.fillColor == ReportColorNone ? QBrush(Qt::NoBrush) : QBrush(ReportQColor(look.fillColor)));
    painter.drawPath(path);
}

} // namespace

namespace {

// Frames wait until something is painted that could cover them, and are then drawn a run of
// one pen at a time: a PDF pays for every change of pen, and cells would otherwise change
// between their text's pen and their frame's twice each. Texts painted meanwhile lie under
// the frames instead of over them, which shows only where a frame crosses a text.
class PendingFrames
{
public:
    explicit PendingFrames(QPainter &painter) : m_painter(painter) {}

    void Add(const ReportFrame &frame, const QRectF &r)
    {
        if (!m_sides.empty() && (frame.color != m_frame.color || frame.width != m_frame.width))
            Flush();
        m_frame = frame;
        if (frame.lines & FrameLeft) m_sides.emplace_back(r.topLeft(), r.bottomLeft());
        if (frame.lines & FrameRight) m_sides.emplace_back(r.topRight(), r.bottomRight());
        if (frame.lines & FrameTop) m_sides.emplace_back(r.topLeft(), r.topRight());
        if (frame.lines & FrameBottom) m_sides.emplace_back(r.bottomLeft(), r.bottomRight());
    }

    void Flush()
    {
        if (m_sides.empty())
            return;
        m_painter.setPen(FramePen(m_frame));
        m_painter.drawLines(m_sides.data(), static_cast<int>(m_sides.size()));
        m_sides.clear();
    }

private:
    QPainter &m_painter;
    ReportFrame m_frame;
    std::vector<QLineF> m_sides;
};

} // namespace

void PaintReportPage(QPainter &painter, const PreparedPage &page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const ReportFont *painterFont = nullptr; // the font last given to the painter
    PendingFrames frames(painter);
    for (const PreparedObject &o : page.objects) {
        const PreparedStyle &look = *o.style;
        switch (o.type) {
        case ReportObjectType::Line:
            frames.Flush();
            painter.setPen(FramePen(look.frame));
            painter.drawLine(o.line);
            continue;
        case ReportObjectType::Shape:
            frames.Flush();
            PaintShape(painter, o);
            continue;
        case ReportObjectType::Picture:
            frames.Flush();
            if (o.picture) {
                const QSizeF size = QSizeF(o.picture->size()).scaled(o.rect.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(o.rect.topLeft(), size), *o.picture);
            }
            break;
        case ReportObjectType::Memo:
            if (look.fillColor != ReportColorNone) {
                frames.Flush();
                painter.fillRect(o.rect, ReportQColor(look.fillColor));
            }
            if (!o.lines.empty()) {
                const ReportFont &font = look.font;
                if (!painterFont || font.name != painterFont->name || font.height != painterFont->height
                    || font.style != painterFont->style) {
                    painter.setFont(ReportQFont(font));
                    painterFont = &font;
                }
                // Text takes only its pen's colour.
                const QColor color = ReportQColor(look.font.color);
                if (painter.pen().style() != Qt::SolidLine || painter.pen().color() != color)
                    painter.setPen(color);
                for (const PreparedTextLine &l : o.lines)
                    painter.drawText(l.baseline, l.text);
            }
            break;
        }
        if (look.frame.lines)
            frames.Add(look.frame, o.rect);
    }
    frames.Flush();
    painter.restore();
}

// ---- PDF --------------------------------------------------------------------------------

namespace {

// What QPdfWriter leaves out of the document information dictionary, the one viewers show:
// the author and the subject. The writer's output passes through here to its device, and
// an incremental update is appended to it: the dictionary again with both added, a
// cross-reference section for it and a trailer pointing back to the writer's own.
class PdfInfoUpdate : public QIODevice
{
public:
    explicit PdfInfoUpdate(QIODevice *target) : m_target(target) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    // False when the writer's output is not of the form looked for; nothing is appended then.
    bool Append(const QString &author, const QString &subject)
    {
        const qsizetype trailerAt = m_tail.lastIndexOf("trailer");
        if (trailerAt < 0)
            return false;
        const QByteArray trailer = m_tail.mid(trailerAt);
        static const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)")),
            info(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R")), root(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R")),
            xref(QStringLiteral("startxref\\s+(\\d+)"));
        const QString text = QString::fromLatin1(trailer);
        const QRegularExpressionMatch sizeMatch = size.match(text), infoMatch = info.match(text),
                                      rootMatch = root.match(text), xrefMatch = xref.match(text);
        if (!sizeMatch.hasMatch() || !infoMatch.hasMatch() || !rootMatch.hasMatch() || !xrefMatch.hasMatch())
            return false;
        const QByteArray number = infoMatch.captured(1).toLatin1();
        // The writer puts the dictionary first, before any page.
        const qsizetype objectAt = m_head.indexOf("\n" + number + " 0 obj");
        const qsizetype open = objectAt < 0 ? -1 : m_head.indexOf("<<", objectAt);
        const qsizetype end = open < 0 ? -1 : m_head.indexOf("endobj", open);
        const qsizetype close = end < 0 ? -1 : m_head.lastIndexOf(">>", end);
        if (close <= open)
            return false;

        QByteArray update = "\n";
        const qint64 objectOffset = m_size + update.size();
        update += number + " 0 obj\n" + m_head.mid(open, close - open) + "/Author " + PdfText(author) + "\n/Subject "
                  + PdfText(subject) + "\n>>\nendobj\n";
        const qint64 xrefOffset = m_size + update.size();
        update += "xref\n" + number + " 1\n" + QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
        update += "trailer\n<<\n/Size " + sizeMatch.captured(1).toLatin1() + "\n/Root " + rootMatch.captured(1).toLatin1()
                  + " 0 R\n/Info " + number + " 0 R\n/Prev " + xrefMatch.captured(1).toLatin1() + "\n>>\nstartxref\n"
                  + QByteArray::number(xrefOffset) + "\n%%EOF\n";
        return write(update) == update.size();
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 written = m_target->write(data, size);
        if (written <= 0)
            return written;
        if (m_head.size() < HeadSize)
            m_head.append(data, std::min<qint64>(written, HeadSize - m_head.size()));
        m_tail.append(data, written);
        if (m_tail.size() > 2 * TailSize)
            m_tail.remove(0, m_tail.size() - TailSize);
        m_size += written;
        return written;
    }

private:
    static constexpr qsizetype HeadSize = 16 << 10; // the dictionary, with a title of any sensible length
    static constexpr qsizetype TailSize = 4 << 10;  // the trailer

    // A text string as UTF-16 in hexadecimal, which needs no escaping.
    static QByteArray PdfText(const QString &text)
    {
        QByteArray hex = "<FEFF";
        for (const QChar c : text)
            hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
        return hex + ">";
    }

    QIODevice *m_target;
    QByteArray m_head, m_tail;
    qint64 m_size = 0;
};

// A PDF drawn page by page onto a device, so that a long report never has to be whole in
// memory.
class PdfPages
{
public:
    PdfPages(QIODevice *device, const PreparedReport &paper, const ReportDocumentInfo &info)
        : m_info(info), m_output(device), m_writer(&m_output)
    {
        m_writer.setTitle(info.title);
        m_writer.setCreator(info.creator);
        // The writer has no subject of its own; the document's metadata stream carries it.
        const auto esc = [](const QString &s) { return XmlCarriableText(s).toHtmlEscaped().toUtf8(); };
        m_writer.setDocumentXmpMetadata(
            "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
            "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
            "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + esc(info.title) + "</rdf:li></rdf:Alt></dc:title>"
            "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + esc(info.subject) + "</rdf:li></rdf:Alt></dc:description>"
            "<dc:creator><rdf:Seq><rdf:li>" + esc(info.author) + "</rdf:li></rdf:Seq></dc:creator>"
            "<xmp:CreatorTool>" + esc(info.creator) + "</xmp:CreatorTool>"
            "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>");
        m_writer.setResolution(600);
        const QPageSize size(QSizeF(paper.paperWidthMm, paper.paperHeightMm), QPageSize::Millimeter);
        m_writer.setPageSize(size);
        m_writer.setPageOrientation(paper.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        m_painter.begin(&m_writer);
        m_scale = m_writer.resolution() / 96.0;
    }

    void Add(const PreparedPage &page)
    {
        if (!m_first)
            m_writer.newPage();
        m_first = false;
        m_painter.resetTransform();
        m_painter.scale(m_scale, m_scale);
        PaintReportPage(m_painter, page);
    }

    // An output not of the form looked for keeps the writer's own document information; a
    // failed write is the device's to report.
    void Finish()
    {
        m_painter.end();
        m_output.Append(m_info.author, m_info.subject);
    }

private:
    const ReportDocumentInfo m_info;
    PdfInfoUpdate m_output;
    QPdfWriter m_writer;
    QPainter m_painter;
    double m_scale = 1;
    bool m_first = true;
};

} // namespace

QByteArray ExportReportPdf(const PreparedReport &report, const ReportDocumentInfo &info, const ReportProgress &progress)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PdfPages pdf(&buffer, report, info);
    for (size_t i = 0; i < report.pages.size(); ++i) {
        pdf.Add(report.pages[i]);
        ReportStep(progress, i + 1, report.pages.size());
    }
    pdf.Finish();
    return bytes;
}

// ---- plain text ---------------------------------------------------------------------------

namespace {

// std::lround without the library call, for the grid's many positions: halves go away from
// zero, as there.
qint64 RoundToCell(double v)
{
    const auto whole = static_cast<qint64>(v);
    const double rest = v - static_cast<double>(whole);
    return whole + (rest >= 0.5) - (rest <= -0.5);
}

// QStringView::trimmed, without its call for the usual text that has nothing to trim.
QStringView Trimmed(QStringView text)
{
    const auto plain = [](QChar c) { return c.unicode() > u' ' && c.unicode() < 0x7F; };
    return !text.isEmpty() && plain(text.front()) && plain(text.back()) ? text : text.trimmed();
}

// A spool kept in memory while it is small, and moved to a temporary file once it grows
// past `limit`: a short report costs no file, a long one no more memory than the limit.
class SpillDevice : public QIODevice
{
public:
    explicit SpillDevice(qint64 limit) : m_limit(limit) { QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered); }

    qint64 size() const override { return m_file ? m_file->size() : m_bytes.size(); }
    bool seek(qint64 pos) override { return (!m_file || m_file->seek(pos)) && QIODevice::seek(pos); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        if (m_file)
            return At() ? m_file->read(data, max) : -1;
        const qint64 n = std::clamp<qint64>(m_bytes.size() - pos(), 0, max);
        std::memcpy(data, m_bytes.constData() + pos(), static_cast<size_t>(n));
        return n;
    }

    qint64 writeData(const char *data, qint64 size) override
    {
        if (!m_file && pos() + size > m_limit && !Spill())
            return -1;
        if (m_file)
            return At() ? m_file->write(data, size) : -1;
        const qint64 end = pos() + size;
        if (end > m_bytes.size())
            m_bytes.resize(end);
        std::memcpy(m_bytes.data() + pos(), data, static_cast<size_t>(size));
        return size;
    }

private:
    // Keeps the file where this device is.
    bool At() { return m_file->pos() == pos() || m_file->seek(pos()); }

    bool Spill()
    {
        auto file = std::make_unique<QTemporaryFile>(SuiteTempTemplate());
        // Unbuffered, so that a full disk fails the write itself rather than a later flush
        // whose failure Qt 6.4 may not report.
        QIODevice &device = *file;
        if (!device.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || file->write(m_bytes) != m_bytes.size())
            return false;
        m_file = std::move(file);
        m_bytes = QByteArray();
        return true;
    }

    qint64 m_limit;
    QByteArray m_bytes;
    std::unique_ptr<QTemporaryFile> m_file;
};

// Plain text from pages that come one at a time, laid out once. Each page's texts are set
// aside with their paper positions in `items` while the line height of the character grid
// and where each page's text begins are learnt; the grid is known only when the last page
// is in. Then the texts are put on the grid a page at a time: grid lines no later page can
// reach are composed at once and set aside in `spool`; only the columns blank on every line
// are kept in memory, to be closed up when the spool is written out.
class TextPages
{
public:
    TextPages(QIODevice &items, QIODevice &spool) : m_itemSpool(items), m_spool(spool) {}

    void Add(const PreparedPage &page)
    {
        double top = std::numeric_limits<double>::infinity();
        m_pageItems.clear();
        std::deque<QString> cleaned; // texts with what no output may carry, nearly never any
        for (const PreparedObject &o : page.objects) {
            for (qsizetype i = 1; i < o.lines.size(); ++i)
                if (const double step = o.lines[i].baseline.y() - o.lines[i - 1].baseline.y(); step > 1e-3)
                    m_cellHeight = std::min(m_cellHeight, step * 0.999);
            if (o.type != ReportObjectType::Memo)
                continue;
            const PreparedStyle &look = *o.style;
            for (const PreparedTextLine &l : o.lines) {
                QStringView text = Trimmed(l.text);
                if (!IsCarriableText(text)) {
                    cleaned.push_back(XmlCarriableText(text.toString()));
                    text = Trimmed(cleaned.back());
                }
                if (text.isEmpty())
                    continue;
                const double y = m_pageTop + l.baseline.y();
                top = std::min(top, y);
                int column = static_cast<int>(RoundToCell(l.baseline.x() / CellWidth));
                // Right-aligned text keeps its right edge in the column grid.
                if (look.hAlign == ReportHAlign::Right)
                    column = std::max(0, static_cast<int>(RoundToCell((l.baseline.x() + l.width) / CellWidth)) - static_cast<int>(text.size()));
                else if (look.hAlign == ReportHAlign::Center)
                    column = std::max(0, static_cast<int>(RoundToCell((l.baseline.x() + l.width / 2) / CellWidth)) - static_cast<int>(text.size()) / 2);
                m_pageItems.push_back({y, l.baseline.x(), column, text});
            }
        }
        m_pageTops.push_back(top);
        m_pageTop += page.height;
        SetAside(m_pageItems);
    }

    // Puts the texts set aside on the grid and spools the lines; false when a spool failed.
    bool Compose()
    {
        if (m_failed || !m_itemSpool.seek(0))
            return false;
        // The first line each later page can reach.
        std::vector<qint64> laterRows(m_pageTops.size(), std::numeric_limits<qint64>::max());
        for (size_t i = m_pageTops.size(); i-- > 1;)
            laterRows[i - 1] = std::min(laterRows[i], std::isfinite(m_pageTops[i]) ? Row(m_pageTops[i]) : std::numeric_limits<qint64>::max());
        std::vector<GridItem> waiting; // on grid lines a later page may still reach
        std::vector<QString> carried;  // the texts of those that came from earlier pages
        std::vector<PieceItem> pieceItems;
        std::u16string line; // one buffer for every line, so that it keeps its room
        for (size_t page = 0; page < m_pageTops.size(); ++page) {
            // Texts are views into the page's piece, which the next page's replaces.
            for (GridItem &it : waiting)
                if (!it.carried) {
                    carried.push_back(it.text.toString());
                    it.text = carried.back();
                    it.carried = true;
                }
            if (waiting.empty())
                carried.clear();
            if (!TakeBack(pieceItems))
                return false;
            for (const PieceItem &it : pieceItems)
                waiting.push_back({Row(it.y), it.x, it.column, it.text, false});
            const auto before = [](const GridItem &a, const GridItem &b) { return a.row != b.row ? a.row < b.row : a.x < b.x; };
            // Bands mostly come in reading order already.
            if (!std::is_sorted(waiting.begin(), waiting.end(), before))
                std::stable_sort(waiting.begin(), waiting.end(), before);
            size_t i = 0;
            while (i < waiting.size() && waiting[i].row < laterRows[page]) {
                const qint64 row = waiting[i].row;
                line.clear();
                bool wide = false;
                for (; i < waiting.size() && waiting[i].row == row; ++i)
                    wide |= Place(line, waiting[i]);
                Spool(line, wide);
            }
            waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(i));
        }
        FlushSpool();
        return !m_failed;
    }

    // Writes the text, with columns blank on every line closed up: leading ones go, inner
    // runs keep one. Returns false when the output could not be written.
    bool WriteOut(QIODevice &out)
    {
        const qsizetype width = static_cast<qsizetype>(m_used.size());
        std::vector<char> keep(static_cast<size_t>(width), true);
        bool seenText = false;
        for (qsizetype c = 0; c < width; ++c) {
            if (m_used[c]) {
                seenText = true;
                continue;
            }
            keep[c] = seenText && m_used[c - 1];
        }
        // The kept columns as runs, so that a line is closed up a run at a time.
        std::vector<std::pair<qsizetype, qsizetype>> runs; // first column, past the last
        for (qsizetype c = 0; c < width; ++c) {
            if (!keep[c])
                continue;
            if (!runs.empty() && runs.back().second == c)
                ++runs.back().second;
            else
                runs.emplace_back(c, c + 1);
        }
        if (!m_spool.seek(0))
            return false;
        // The spool is read a block at a time; `held` is what of it has not been used yet.
        QByteArray block;
        qsizetype at = 0;
        const auto held = [&] { return block.size() - at; };
        const auto hold = [&](qsizetype bytes) {
            if (held() >= bytes)
                return true;
            block.remove(0, at);
            at = 0;
            const qsizetype want = std::max<qsizetype>(bytes - block.size(), SpoolBlock);
            const qsizetype had = block.size();
            block.resize(had + want);
            const qint64 n = m_spool.read(block.data() + had, want);
            block.resize(had + std::max<qint64>(n, 0));
            return held() >= bytes;
        };
        QByteArray chunk;
        QString wideLine;
        std::string narrowLine;
        while (hold(1)) {
            qint32 head = 0;
            if (!hold(sizeof head))
                return false;
            std::memcpy(&head, block.constData() + at, sizeof head);
            at += sizeof head;
            const qsizetype size = head / 2;
            const bool wide = head & 1;
            const qsizetype bytes = wide ? size * qsizetype(sizeof(QChar)) : size;
            if (head < 0 || !hold(bytes))
                return false;
            const char *row = block.constData() + at;
            at += bytes;
            if (wide) {
                wideLine.resize(size);
                const qsizetype length = KeepColumns(row, size, runs, reinterpret_cast<char16_t *>(wideLine.data()));
                if (length > 0)
                    chunk += QStringView(wideLine.constData(), length).toUtf8() + '\n';
            } else {
                narrowLine.resize(size_t(size));
                const qsizetype length = KeepColumns(row, size, runs, narrowLine.data());
                if (length > 0)
                    AppendLatin1AsUtf8(chunk, narrowLine.data(), length);
            }
            if (chunk.size() >= SpoolBlock) {
                if (out.write(chunk) != chunk.size())
                    return false;
                chunk.resize(0);
            }
        }
        // Out of lines before the end: the spool could not be read.
        return m_spool.atEnd() && out.write(chunk) == chunk.size();
    }

private:
    // A character cell of about one Arial 10 pt character and line; lower when a memo's
    // lines stand closer, so that two of its lines never fall into one text line.
    static constexpr double CellWidth = 7.0;

    // A line of text where it stands on the paper of the whole report, and on the grid; its
    // text is a view into the page being added.
    struct Item
    {
        double y;
        double x;
        int column;
        QStringView text;
    };
    struct PieceItem
    {
        double y;
        double x;
        int column;
        QStringView text;
    };
    struct GridItem
    {
        qint64 row;
        double x;
        int column;
        QStringView text;
        bool carried;
    };

    // A page's items go out in one piece: its size in bytes, then each item.
    void SetAside(const std::vector<Item> &items)
    {
        qint64 size = 0;
        for (const Item &it : items)
            size += ItemHead + it.text.size() * qint64(sizeof(QChar));
        m_piece.resize(qsizetype(sizeof size + size));
        char *at = m_piece.data();
        const auto put = [&at](const void *from, size_t bytes) {
            std::memcpy(at, from, bytes);
            at += bytes;
        };
        put(&size, sizeof size);
        for (const Item &it : items) {
            const qint32 column = it.column, length = qint32(it.text.size());
            put(&it.y, sizeof it.y);
            put(&it.x, sizeof it.x);
            put(&column, sizeof column);
            put(&length, sizeof length);
            put(it.text.constData(), size_t(length) * sizeof(QChar));
        }
        if (m_itemSpool.write(m_piece) != m_piece.size())
            m_failed = true;
    }

    // The items of the next page, their texts viewed in place in m_piece.
    bool TakeBack(std::vector<PieceItem> &items)
    {
        items.clear();
        qint64 size = 0;
        if (m_itemSpool.read(reinterpret_cast<char *>(&size), sizeof size) != qint64(sizeof size) || size < 0
            || size > m_itemSpool.bytesAvailable())
            return false;
        m_piece.resize(qsizetype(size));
        if (m_itemSpool.read(m_piece.data(), size) != size)
            return false;
        const char *at = m_piece.constData();
        const char *const end = at + size;
        const auto get = [&at](void *to, size_t bytes) {
            std::memcpy(to, at, bytes);
            at += bytes;
        };
        while (end - at >= ItemHead) {
            PieceItem it;
            qint32 column = 0, length = 0;
            get(&it.y, sizeof it.y);
            get(&it.x, sizeof it.x);
            get(&column, sizeof column);
            get(&length, sizeof length);
            it.column = column;
            if (length < 0 || (end - at) / qint64(sizeof(QChar)) < length)
                return false;
            it.text = QStringView(reinterpret_cast<const QChar *>(at), length);
            at += qsizetype(length) * qsizetype(sizeof(QChar));
            items.push_back(it);
        }
        return at == end;
    }

    // y, x, column and the text's length
    static constexpr qint64 ItemHead = 2 * sizeof(double) + 2 * sizeof(qint32);

    qint64 Row(double y) const { return RoundToCell(y / m_cellHeight); }

    // Puts the text on the line, never over what is already there, and marks the columns it
    // uses; true when it has characters beyond Latin-1.
    bool Place(std::u16string &line, const GridItem &it)
    {
        size_t end = line.size();
        while (end > 0 && line[end - 1] == u' ')
            --end;
        const size_t column = std::max(size_t(std::max(it.column, 0)), end > 0 ? end + 1 : 0);
        line.resize(column, u' ');
        const auto *text = reinterpret_cast<const char16_t *>(it.text.utf16());
        const size_t length = size_t(it.text.size());
        line.append(text, length);
        if (m_used.size() < line.size())
            m_used.resize(line.size(), false);
        char16_t bits = 0;
        for (size_t k = 0; k < length; ++k) {
            if (text[k] != u' ')
                m_used[column + k] = true;
            bits |= text[k];
        }
        return bits > 0xFF;
    }

    // Lines are gathered and go to the spool a block at a time, each after a head of twice
    // its length: plus one for a line in UTF-16, else it is held in Latin-1, as most are.
    void Spool(const std::u16string &line, bool wide)
    {
        const qint32 head = static_cast<qint32>(line.size() * 2 + (wide ? 1 : 0));
        const qsizetype at = m_spoolBlock.size();
        const qsizetype bytes = qsizetype(line.size()) * (wide ? qsizetype(sizeof(char16_t)) : 1);
        m_spoolBlock.resize(at + qsizetype(sizeof head) + bytes);
        char *to = m_spoolBlock.data() + at;
        std::memcpy(to, &head, sizeof head);
        to += sizeof head;
        if (wide)
            std::memcpy(to, line.data(), size_t(bytes));
        else
            std::transform(line.cbegin(), line.cend(), to, [](char16_t c) { return static_cast<char>(c); });
        if (m_spoolBlock.size() >= SpoolBlock)
            FlushSpool();
    }

    // The kept columns of a spooled line of `size` units at `row`, into `kept`, without the
    // blanks at its end; returns their number.
    template <typename Unit>
    static qsizetype KeepColumns(const char *row, qsizetype size, const std::vector<std::pair<qsizetype, qsizetype>> &runs, Unit *kept)
    {
        qsizetype length = 0;
        for (const auto &[first, past] : runs) {
            if (first >= size)
                break;
            const qsizetype count = std::min(past, size) - first;
            std::memcpy(kept + length, row + first * qsizetype(sizeof(Unit)), size_t(count) * sizeof(Unit));
            length += count;
        }
        while (length > 0 && kept[length - 1] == Unit(' '))
            --length;
        return length;
    }

    static void AppendLatin1AsUtf8(QByteArray &out, const char *text, qsizetype length)
    {
        const qsizetype start = out.size();
        out.resize(start + 2 * length + 1);
        char *to = out.data() + start;
        for (qsizetype k = 0; k < length;) {
            // Eight at a time while they are ASCII, as nearly all are.
            std::uint64_t eight;
            if (k + 8 <= length && (std::memcpy(&eight, text + k, 8), (eight & 0x8080808080808080u) == 0)) {
                std::memcpy(to, &eight, 8);
                to += 8;
                k += 8;
                continue;
            }
            const auto c = static_cast<unsigned char>(text[k++]);
            if (c < 0x80) {
                *to++ = static_cast<char>(c);
            } else {
                *to++ = static_cast<char>(0xC0 | (c >> 6));
                *to++ = static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        *to++ = '\n';
        out.resize(to - out.data());
    }

    void FlushSpool()
    {
        if (m_spool.write(m_spoolBlock) != m_spoolBlock.size())
            m_failed = true;
        m_spoolBlock.resize(0);
    }

    static constexpr qsizetype SpoolBlock = 1 << 16;

    QIODevice &m_itemSpool;
    QIODevice &m_spool;
    double m_cellHeight = 15.0;
    double m_pageTop = 0;
    std::vector<double> m_pageTops; // per page: the paper's y of its first text, infinite when none
    std::vector<Item> m_pageItems;  // one page's, reused
    QByteArray m_piece;
    bool m_failed = false; // a spool could not be written
    QByteArray m_spoolBlock; // lines not yet in the spool
    std::vector<char> m_used; // per column: some line has text there
};

} // namespace

QByteArray ExportReportText(const PreparedReport &report, const ReportProgress &progress)
{
    QByteArray itemBytes, spooled;
    QBuffer items(&itemBytes), spool(&spooled);
    items.open(QIODevice::ReadWrite);
    spool.open(QIODevice::ReadWrite);
    TextPages text(items, spool);
    for (size_t i = 0; i < report.pages.size(); ++i) {
        text.Add(report.pages[i]);
        ReportStep(progress, i + 1, report.pages.size());
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    text.Compose();
    text.WriteOut(buffer);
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
         + XmlCarriableText(info.title).toHtmlEscaped() + QLatin1String("</title>\n");
    const auto meta = [&h](const char *name, const QString &content) {
        if (!content.isEmpty())
            h += QLatin1String("<meta name=\"") + QLatin1String(name) + QLatin1String("\" content=\"")
                 + XmlCarriableText(content).toHtmlEscaped() + QLatin1String("\">\n");
    };
    meta("author", info.author);
    meta("description", info.subject);
    meta("generator", info.creator);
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
            const PreparedStyle &look = *o.style;
            const QRectF r = o.rect;
            const QString stroke = QStringLiteral("stroke=\"%1\" stroke-width=\"%2\"").arg(CssColor(look.frame.color)).arg(std::max(0.5, look.frame.width));
            if (o.type == ReportObjectType::Line) {
                svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" %5/>\n")
                           .arg(o.line.x1()).arg(o.line.y1()).arg(o.line.x2()).arg(o.line.y2()).arg(stroke);
                continue;
            }
            const QString fill = look.fillColor == ReportColorNone ? QStringLiteral("none") : CssColor(look.fillColor);
            if (o.type == ReportObjectType::Shape) {
                if (look.shape.compare(QLatin1String("skEllipse"), Qt::CaseInsensitive) == 0)
                    svg += QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"%5\" %6/>\n")
                               .arg(r.center().x()).arg(r.center().y()).arg(r.width() / 2).arg(r.height() / 2).arg(fill, stroke);
                else
                    svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" %6/>\n")
                               .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(fill, stroke);
                continue;
            }
            if (look.fillColor != ReportColorNone)
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                           .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(fill);
            const std::pair<int, QLineF> sides[] = {{FrameLeft, QLineF(r.topLeft(), r.bottomLeft())},
                                                    {FrameRight, QLineF(r.topRight(), r.bottomRight())},
                                                    {FrameTop, QLineF(r.topLeft(), r.topRight())},
                                                    {FrameBottom, QLineF(r.bottomLeft(), r.bottomRight())}};
            for (const auto &[bit, l] : sides)
                if (look.frame.lines & bit)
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
            const double size = ReportFontPixels(look.font);
            QString style = QStringLiteral("font-family:'%1','Liberation Sans',sans-serif;font-size:%2;color:%3")
                                .arg(XmlCarriableText(look.font.name).toHtmlEscaped(), Px(size), CssColor(look.font.color));
            if (look.font.style & FontBold) style += QLatin1String(";font-weight:bold");
            if (look.font.style & FontItalic) style += QLatin1String(";font-style:italic");
            if (look.font.style & FontUnderline) style += QLatin1String(";text-decoration:underline");
            const QFontMetricsF m(ReportQFont(look.font));
            for (const PreparedTextLine &l : o.lines)
                text += QStringLiteral("<div style=\"left:%1;top:%2;%3\">%4</div>\n")
                            .arg(Px(l.baseline.x()), Px(l.baseline.y() - m.ascent()), style, XmlCarriableText(l.text).toHtmlEscaped());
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

// An export written to its file while it is made, with SaveFileAtomic's guarantees (see
// AtomicFile): a failed export leaves what was there before. Writes are gathered into pieces
// of our own; the writers above this device cannot take an exception, so a failure is kept
// until Commit.
class ExportFile : public QIODevice
{
public:
    explicit ExportFile(const QString &path) : m_file(path)
    {
        m_buffer.reserve(PieceSize);
        QIODevice::open(QIODevice::WriteOnly);
    }

    void Commit()
    {
        Drain();
        if (m_failure)
            throw *m_failure;
        m_file.Commit();
    }

    // Why a write failed, once one has.
    std::optional<QString> Failure() const
    {
        return m_failure ? std::optional<QString>(m_failure->message()) : std::nullopt;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_failure)
            return -1;
        m_buffer.append(data, size);
        if (m_buffer.size() >= PieceSize)
            Drain();
        return m_failure ? -1 : size;
    }

private:
    static constexpr qsizetype PieceSize = 1 << 18;

    void Drain()
    {
        if (!m_failure) {
            try {
                m_file.Write(m_buffer.constData(), m_buffer.size());
            } catch (const AppError &e) {
                m_failure = e;
            }
        }
        m_buffer.resize(0); // keeps its room: the next piece is not grown again from nothing
    }

    AtomicFile m_file;
    QByteArray m_buffer;
    std::optional<AppError> m_failure;
};

// What each text spool keeps in memory before it moves to a file: a report of some thousand
// rows needs no file.
constexpr qint64 SpoolInMemory = 4 << 20;

// PDF and plain text are written while the report is laid out, a page at a time.
PreparedReport StreamToFile(ReportRun &run, const PreparedReport &paper, const QString &kind, const ReportDocumentInfo &doc,
                            const QString &outPath)
{
    const auto failed = [&outPath](const QString &why) {
        return AppError(QStringLiteral("Unable to export to the file: ") + outPath + QLatin1Char('\n') + why);
    };
    std::unique_ptr<ExportFile> file;
    try {
        file = std::make_unique<ExportFile>(outPath);
    } catch (const AppError &e) {
        throw failed(e.message());
    }
    PreparedReport result;
    if (kind == QLatin1String("pdf")) {
        PdfPages pdf(file.get(), paper, doc);
        result = run.Stream([&](PreparedPage &&page) { pdf.Add(page); });
        pdf.Finish();
    } else {
        SpillDevice items(SpoolInMemory), spool(SpoolInMemory);
        TextPages text(items, spool);
        result = run.Stream([&](PreparedPage &&page) { text.Add(page); });
        if (!text.Compose() || !text.WriteOut(*file)) {
            // The output's own fault, if that is what stopped it; else the spools'.
            throw failed(file->Failure().value_or(QStringLiteral("The text could not be set aside in a temporary file.")));
        }
    }
    try {
        file->Commit();
    } catch (const AppError &e) {
        throw failed(e.message());
    }
    return result;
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

ReportDocumentInfo ReportInfoFor(const ReportDataProvider &provider, const QString &templatePath, const QString &subject)
{
    ReportDocumentInfo info;
    info.title = QFileInfo(templatePath).completeBaseName();
    info.subject = provider.ReportSubject();
    if (info.subject.isEmpty())
        info.subject = subject.isEmpty() ? info.title : subject;
    return info;
}

PreparedReport WriteReport(const ReportDataProvider &provider, const QString &templatePath, const QString &format,
                           const QString &outPath)
{
    const QFileInfo info(templatePath);
    if (!info.isFile())
        throw AppError(MissingTemplateMessage(info.fileName()));
    if (!ReportFormats().contains(format.toLower()))
        UnknownFormat(format); // before any work, and before the output is touched
    return WriteReport(provider, ReadReportTemplate(templatePath), templatePath, format, outPath);
}

PreparedReport WriteReport(const ReportDataProvider &provider, const ReportTemplate &report, const QString &templatePath,
                           const QString &format, const QString &outPath)
{
    if (!ReportFormats().contains(format.toLower()))
        UnknownFormat(format);
    const ReportDocumentInfo doc = ReportInfoFor(provider, templatePath);
    const QString kind = format.toLower();
    if (kind == QLatin1String("pdf") || kind == QLatin1String("txt")) {
        ReportRun run(report, provider);
        return StreamToFile(run, run.Paper(), kind, doc, outPath);
    }
    PreparedReport prepared = PrepareReport(report, provider);
    try {
        SaveFileAtomic(outPath, ExportReport(prepared, format, doc));
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Unable to export to the file: ") + outPath + QLatin1Char('\n') + e.message());
    }
    prepared.pages.clear();
    return prepared;
}
