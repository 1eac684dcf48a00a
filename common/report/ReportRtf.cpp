/*
 * Turns a prepared report into one RTF document, with one section per page carrying that page's
 * size and zero margins. Each page's header and footer memos become tab-aligned paragraphs in the
 * section's header and footer. Its other memos and pictures become frames placed absolutely on the
 * page, and its lines and shapes become drawing objects. Fonts and colours are gathered into one
 * RtfTables while the body is built, so the prologue holding those tables is assembled last and
 * put in front. Every position passes through Tw, from pixels to twips.
 */
#include "ReportExport.h"

#include "Xml.h"

#include <QBuffer>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Twentieths of a point: 15 to a pixel at 96 per inch.
int Tw(double px)
{
    // lround rounds halves away from zero: 10.5 px is 157.5 and becomes 158 twips, and 0.5 px
    // gives 8.
    return static_cast<int>(std::lround(px * 15.0));
}

// Text in RTF: the control characters escaped, everything beyond ASCII as \uN with a
// question mark for readers that do not know it.
QByteArray Escaped(const QString &text)
{
    QByteArray out;
    // After XmlCarriableText, any control character below 0x20 other than tab is dropped here, so
    // a newline that reaches this loop writes nothing.
    for (const QChar c : XmlCarriableText(text)) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u >= 0x80) {
            out += "\\u" + QByteArray::number(static_cast<short>(u)) + '?';
        }
    }
    return out;
}

// Collects the fonts and colours the body refers to. It hands out a table index on first use and
// the same index for a repeat, and builds the table text in index order, so FontTable and
// ColorTable can be emitted after the body is done.
class RtfTables
{
public:
    int Font(const QString &name)
    {
        // An empty name shares Arial's entry. ExportReportRtf registers Arial first, so Arial is
        // \f0, the \deff0 default; names are compared case-sensitively as hash keys.
        const QString key = name.isEmpty() ? QStringLiteral("Arial") : name;
        auto it = m_fonts.constFind(key);
        if (it != m_fonts.cend())
            return *it;
        const int index = static_cast<int>(m_fonts.size());
        m_fonts.insert(key, index);
        m_fontTable += "{\\f" + QByteArray::number(index) + "\\fswiss " + Escaped(key) + ";}";
        return index;
    }
    // Colour table entries start at 1; 0 is the reader's automatic colour.
    int Color(qint64 color)
    {
        const QColor c = ReportQColor(color);
        // Keyed by RGB, so two report colours that ReportQColor maps to the same RGB share one
        // entry.
        const QRgb key = c.rgb();
        auto it = m_colors.constFind(key);
        if (it != m_colors.cend())
            return *it;
        // Because ExportReportRtf registers black first, black is \cf1 and later colours follow as
        // 2, 3 and so on.
        const int index = static_cast<int>(m_colors.size()) + 1;
        m_colors.insert(key, index);
        m_colorTable += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                        + QByteArray::number(c.blue()) + ';';
        return index;
    }
    QByteArray FontTable() const { return "{\\fonttbl" + m_fontTable + "}"; }
    QByteArray ColorTable() const { return "{\\colortbl;" + m_colorTable + "}"; }

private:
    QHash<QString, int> m_fonts;
    QHash<QRgb, int> m_colors;
    QByteArray m_fontTable, m_colorTable;
};

QByteArray FontCodes(RtfTables &tables, const ReportFont &f)
{
    // \fs counts half-points, and a pixel at 96 per inch is 0.75 point, so each pixel is 1.5
    // half-points. A height of -13 gives 19.5, rounded to \fs20 (10 pt); the sign of the height is
    // ignored.
    QByteArray s = "\\f" + QByteArray::number(tables.Font(f.name)) + "\\fs" + QByteArray::number(std::lround(std::abs(f.height) * 1.5))
                   + "\\cf" + QByteArray::number(tables.Color(f.color));
    if (f.style & FontBold) s += "\\b";
    if (f.style & FontItalic) s += "\\i";
    if (f.style & FontUnderline) s += "\\ul";
    if (f.style & FontStrikeOut) s += "\\strike";
    // The trailing space ends the last control word so that the text after it cannot run into it.
    return s + ' ';
}

QByteArray Alignment(ReportHAlign a)
{
    // Anything other than Right, Center or Block aligns left, Left included.
    return a == ReportHAlign::Right ? "\\qr" : a == ReportHAlign::Center ? "\\qc" : a == ReportHAlign::Block ? "\\qj" : "\\ql";
}

// A line or rectangle as a drawing object placed on the page.
QByteArray Drawing(const QByteArray &kind, const QRectF &box, const ReportFrame &frame, qint64 fill,
                   const QByteArray &points = {})
{
    const QColor stroke = ReportQColor(frame.color);
    // \dobxpage and \dobypage measure from the page edge, which with zero margins matches the
    // report's own coordinates. The line width is at least half a pixel, which is 8 twips.
    QByteArray s = "{\\*\\do\\dobxpage\\dobypage\\dodhgt0" + kind + points + "\\dpx" + QByteArray::number(Tw(box.x())) + "\\dpy"
                   + QByteArray::number(Tw(box.y())) + "\\dpxsize" + QByteArray::number(Tw(box.width())) + "\\dpysize"
                   + QByteArray::number(Tw(box.height())) + "\\dplinew" + QByteArray::number(Tw(std::max(0.5, frame.width)))
                   + "\\dplinecor" + QByteArray::number(stroke.red()) + "\\dplinecog" + QByteArray::number(stroke.green())
                   + "\\dplinecob" + QByteArray::number(stroke.blue());
    // A fill sets both pattern colours to the same value under pattern 1, so the pattern shows one
    // colour; no fill writes pattern 0.
    if (fill != ReportColorNone) {
        const QColor f = ReportQColor(fill);
        s += "\\dpfillpat1\\dpfillbgcr" + QByteArray::number(f.red()) + "\\dpfillbgcg" + QByteArray::number(f.green())
             + "\\dpfillbgcb" + QByteArray::number(f.blue()) + "\\dpfillfgcr" + QByteArray::number(f.red()) + "\\dpfillfgcg"
             + QByteArray::number(f.green()) + "\\dpfillfgcb" + QByteArray::number(f.blue());
    } else {
        s += "\\dpfillpat0";
    }
    return s + "}\n";
}

// A memo in a frame at its place on the page, its measured lines kept as they broke.
QByteArray Framed(RtfTables &tables, const PreparedObject &o)
{
    const PreparedStyle &look = *o.style;
    const QRectF r = o.rect;
    // \phpg and \pvpg place the frame from the page edges. The negative \absh makes the height
    // exact, so the frame does not grow with its text. Width and height are at least 1 twip.
    QByteArray s = "\\pard\\plain\\phpg\\pvpg\\posx" + QByteArray::number(Tw(r.x())) + "\\posy" + QByteArray::number(Tw(r.y()))
                   + "\\absw" + QByteArray::number(std::max(1, Tw(r.width()))) + "\\absh-"
                   + QByteArray::number(std::max(1, Tw(r.height()))) + "\\nowrap\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0"
                   + Alignment(look.hAlign);
    const auto border = [&](int bit, const char *side) {
        if (look.frame.lines & bit)
            s += QByteArray(side) + "\\brdrs\\brdrw" + QByteArray::number(std::max(1, Tw(look.frame.width))) + "\\brdrcf"
                 + QByteArray::number(tables.Color(look.frame.color));
    };
    border(FrameTop, "\\brdrt");
    border(FrameBottom, "\\brdrb");
    border(FrameLeft, "\\brdrl");
    border(FrameRight, "\\brdrr");
    if (look.fillColor != ReportColorNone)
        s += "\\cbpat" + QByteArray::number(tables.Color(look.fillColor)) + "\\shading10000";
    // The lines start where the memo's inner margins put them.
    const double firstTop = o.lines.empty() ? r.y() : o.lines.front().baseline.y() - std::abs(look.font.height);
    // firstTop steps back from the first baseline by the font height. For a rect at y 100 with its
    // first baseline at 115 and height 13, text starts at 102, so \sb is Tw(2) = 30 twips.
    s += "\\sb" + QByteArray::number(std::max(0, Tw(firstTop - r.y()))) + "\\sa0\\sl0";
    // Only left and justified text is indented to the first line's x; right and centred lines are
    // placed by the alignment code alone.
    if ((look.hAlign == ReportHAlign::Left || look.hAlign == ReportHAlign::Block) && !o.lines.empty())
        s += "\\li" + QByteArray::number(std::max(0, Tw(o.lines.front().baseline.x() - r.x())));
    s += ' ' + FontCodes(tables, look.font);
    // \line breaks inside one paragraph, so each measured line starts on a line of its own in the
    // same frame.
    for (qsizetype i = 0; i < o.lines.size(); ++i) {
        if (i > 0)
            s += "\\line ";
        s += Escaped(o.lines[i].text);
    }
    return s + "\\par\n";
}

// A picture as PNG in a frame at its place, scaled into its box keeping its proportions.
QByteArray Picture(const PreparedObject &o)
{
    // Called only with a non-null picture.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The image is written as PNG whatever form it was read in, and its bytes go into the RTF as
    // hex.
    o.picture->save(&buffer, "PNG");
    // The goal size fits the picture's pixels into the box: a 200×100 picture in a 100×100 box
    // becomes 100×50, written as 1500×750 twips. \picw and \pich keep the pixel size, and with no
    // \absh the frame takes its height from the picture.
    const QSizeF size = QSizeF(o.picture->size()).scaled(o.rect.size(), Qt::KeepAspectRatio);
    return "\\pard\\plain\\phpg\\pvpg\\posx" + QByteArray::number(Tw(o.rect.x())) + "\\posy" + QByteArray::number(Tw(o.rect.y()))
           + "\\absw" + QByteArray::number(std::max(1, Tw(o.rect.width()))) + "\\nowrap\\dxfrtext0 {\\pict\\pngblip\\picw"
           + QByteArray::number(o.picture->width()) + "\\pich" + QByteArray::number(o.picture->height()) + "\\picwgoal"
           + QByteArray::number(Tw(size.width())) + "\\pichgoal" + QByteArray::number(Tw(size.height())) + "\n" + png.toHex() + "}\\par\n";
}

// The texts of page header or footer objects as plain paragraphs: one per text line across
// the page, each text at a tab stop where it stood.
QByteArray AsText(RtfTables &tables, const std::vector<const PreparedObject *> &objects)
{
    struct Piece
    {
        double x, y;
        const PreparedObject *o;
        const PreparedTextLine *l;
    };
    std::vector<Piece> pieces;
    for (const PreparedObject *o : objects)
        for (const PreparedTextLine &l : o->lines)
            pieces.push_back({l.baseline.x(), l.baseline.y(), o, &l});
    // Sorted top to bottom, then left to right; stable_sort keeps pieces at equal places in object
    // order.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    QByteArray s;
    for (size_t i = 0; i < pieces.size();) {
        size_t end = i;
        // A group takes each following piece whose baseline is less than 3 px below the group's
        // first piece. So baselines at 100, 101.5 and 102.9 share one paragraph, and 103 starts
        // the next.
        while (end < pieces.size() && pieces[end].y - pieces[i].y < 3)
            ++end;
        QByteArray tabs, text;
        for (size_t k = i; k < end; ++k) {
            const Piece &p = pieces[k];
            const ReportHAlign a = p.o->style->hAlign;
            // A line at x 400 with width 80 gets \tqr\tx7200 when right-aligned, \tqc\tx6600 when
            // centred, and \tx6000 otherwise.
            const double stop = a == ReportHAlign::Right ? p.x + p.l->width : a == ReportHAlign::Center ? p.x + p.l->width / 2 : p.x;
            tabs += QByteArray(a == ReportHAlign::Right ? "\\tqr" : a == ReportHAlign::Center ? "\\tqc" : "") + "\\tx"
                    + QByteArray::number(Tw(stop));
            // Each piece tabs to its own stop and ends with \plain, so its font does not carry
            // into the next piece.
            text += "\\tab " + FontCodes(tables, p.o->style->font) + Escaped(p.l->text) + "\\plain ";
        }
        s += "\\pard\\plain" + tabs + ' ' + text + "\\par\n";
        i = end;
    }
    return s.isEmpty() ? QByteArray("\\pard\\plain\\par\n") : s;
}

} // namespace

QByteArray ExportReportRtf(const PreparedReport &report, const ReportDocumentInfo &info, const ReportProgress &progress)
{
    // Registering Arial and black before anything else fixes them as font 0 and colour 1, whatever
    // the pages use.
    RtfTables tables;
    tables.Font(QStringLiteral("Arial"));
    tables.Color(ReportColorBlack);
    QByteArray body;
    for (size_t pageIndex = 0; pageIndex < report.pages.size(); ++pageIndex) {
        const PreparedPage &page = report.pages[pageIndex];
        std::vector<const PreparedObject *> header, footer;
        // The header distance is the topmost header memo's top. The footer distance is the page
        // height less the lowest footer memo's bottom. Only memos that have lines count.
        double headerTop = page.height, footerBottom = 0;
        for (const PreparedObject &o : page.objects) {
            const PreparedStyle &look = *o.style;
            if (o.type != ReportObjectType::Memo || o.lines.empty())
                continue;
            if (look.band == ReportBandType::PageHeader) {
                header.push_back(&o);
                headerTop = std::min(headerTop, o.rect.top());
            } else if (look.band == ReportBandType::PageFooter) {
                footer.push_back(&o);
                footerBottom = std::max(footerBottom, o.rect.bottom());
            }
        }
        // \sect closes the previous page's section, so the first page needs none.
        if (pageIndex > 0)
            body += "\\sect\n";
        // Example: a page 1123 px high with a footer memo ending at 1090 gets \footery495.
        body += "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(Tw(page.width)) + "\\pghsxn" + QByteArray::number(Tw(page.height))
                + "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\\headery" + QByteArray::number(header.empty() ? 0 : Tw(headerTop))
                + "\\footery" + QByteArray::number(footer.empty() ? 0 : std::max(0, Tw(page.height - footerBottom)));
        if (report.landscape)
            body += "\\lndscpsxn";
        body += "\n";
        if (!header.empty())
            body += "{\\header " + AsText(tables, header) + "}\n";
        if (!footer.empty())
            body += "{\\footer " + AsText(tables, footer) + "}\n";
        // This second pass writes every object except the header and footer memos already put into
        // the section header and footer, in object order.
        for (const PreparedObject &o : page.objects) {
            const PreparedStyle &look = *o.style;
            const bool inHeaderOrFooter = (look.band == ReportBandType::PageHeader || look.band == ReportBandType::PageFooter)
                                          && o.type == ReportObjectType::Memo && !o.lines.empty();
            switch (o.type) {
            case ReportObjectType::Line: {
                // Line points are relative to their normalized box. A line from (100, 50) to (20,
                // 80) gets its box at (20, 50) and points (80, 0) and (0, 30), written as 1200, 0
                // and 0, 450 twips.
                const QRectF box = QRectF(o.line.p1(), o.line.p2()).normalized();
                const QByteArray points = "\\dpptx" + QByteArray::number(Tw(o.line.x1() - box.x())) + "\\dppty"
                                          + QByteArray::number(Tw(o.line.y1() - box.y())) + "\\dpptx"
                                          + QByteArray::number(Tw(o.line.x2() - box.x())) + "\\dppty"
                                          + QByteArray::number(Tw(o.line.y2() - box.y()));
                body += Drawing("\\dpline", box, look.frame, ReportColorNone, points);
                continue;
            }
            case ReportObjectType::Shape:
                // Any shape other than skEllipse, compared in any case, is drawn as a rectangle.
                body += Drawing(look.shape.compare(QLatin1String("skEllipse"), Qt::CaseInsensitive) == 0 ? "\\dpellipse" : "\\dprect",
                                o.rect, look.frame, look.fillColor);
                continue;
            case ReportObjectType::Picture:
            case ReportObjectType::Memo:
                break;
            }
            if (inHeaderOrFooter)
                continue;
            if (o.type == ReportObjectType::Picture && o.picture) {
                body += Picture(o);
                continue;
            }
            // A memo with no lines still gets a frame when it has a border or a fill, so empty
            // boxes still show.
            if (o.type == ReportObjectType::Memo && (!o.lines.empty() || look.frame.lines || look.fillColor != ReportColorNone))
                body += Framed(tables, o);
        }
        // The section's own paragraph, which the frames stand beside.
        body += "\\pard\\plain\\fs2\\par\n";
        ReportStep(progress, pageIndex + 1, report.pages.size());
    }

    // The paper size comes from millimetres at 1440 twips per 25.4 mm: 210 mm gives 11906. For
    // landscape, the longer side becomes the width.
    double w = report.paperWidthMm, h = report.paperHeightMm;
    if (report.landscape && w < h)
        std::swap(w, h);
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n" + tables.FontTable() + "\n" + tables.ColorTable() + "\n";
    out += "{\\info{\\title " + Escaped(info.title) + "}{\\subject " + Escaped(info.subject) + "}{\\author "
           + Escaped(info.author) + "}{\\operator " + Escaped(info.creator) + "}}\n";
    out += "\\paperw" + QByteArray::number(std::lround(w * 1440 / 25.4)) + "\\paperh" + QByteArray::number(std::lround(h * 1440 / 25.4))
           + "\\margl0\\margr0\\margt0\\margb0" + (report.landscape ? "\\landscape" : "") + "\n";
    return out + body + "}\n";
}
