#include "ReportLayout.h"

#include "AppError.h"

#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

QFont ReportQFont(const ReportFont &f)
{
    QFont font(f.name.isEmpty() ? QStringLiteral("Arial") : f.name);
    font.setPixelSize(ReportFontPixels(f));
    font.setBold(f.style & FontBold);
    font.setItalic(f.style & FontItalic);
    font.setUnderline(f.style & FontUnderline);
    font.setStrikeOut(f.style & FontStrikeOut);
    // Unhinted outlines keep advances proportional, so measures taken here hold at the
    // printer's and the PDF's resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::ForceOutline);
    font.setKerning(false);
    return font;
}

void PreloadReportFonts(const ReportTemplate &report)
{
    std::vector<ReportFont> fonts;
    for (const ReportPage &page : report.pages)
        for (const ReportBand &band : page.bands)
            for (const ReportObject &o : band.objects)
                if (o.type == ReportObjectType::Memo && std::find(fonts.begin(), fonts.end(), o.font) == fonts.end())
                    fonts.push_back(o.font);
    for (const ReportFont &f : fonts)
        QFontMetricsF(ReportQFont(f)).horizontalAdvance(QStringLiteral("0"));
}

int ReportFontPixels(const ReportFont &font)
{
    // Wider than int on the way: the magnitude of INT_MIN has no int.
    return static_cast<int>(std::clamp<qint64>(std::abs(static_cast<qint64>(font.height)), 1, ReportMaxFontPixels));
}

QColor ReportQColor(qint64 color)
{
    if (color < 0) {
        // System colours by their index: the usual light-theme values.
        switch (color & 0xFF) {
        case 5: return QColor(255, 255, 255);     // window
        case 8: return QColor(0, 0, 0);           // window text
        case 15: return QColor(240, 240, 240);    // button face
        case 16: return QColor(160, 160, 160);    // button shadow
        case 17: return QColor(109, 109, 109);    // gray text
        case 13: return QColor(0, 120, 215);      // highlight
        case 14: return QColor(255, 255, 255);    // highlight text
        default: return QColor(0, 0, 0);
        }
    }
    if (color == ReportColorNone)
        return QColor(Qt::transparent);
    const int v = static_cast<int>(color & 0xFFFFFF);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

namespace {

// Characters whose advances are kept per font: enough for the Latin texts reports hold.
constexpr char16_t AdvanceTableSize = 0x250;
// Widths of texts measured in full, kept per font up to this many before starting afresh, so
// that a long report's unique texts do not pile up.
constexpr qsizetype MaxCachedWidths = 4096;

struct FontInfo
{
    ReportFont key;
    QFont font;
    QFontMetricsF metrics;
    double lineHeight;
    double ascent;
    std::vector<double> advances; // per character; -1 while not measured
    QHash<QString, double> widths;
};

// What the layout needs of a template object, worked out once instead of for every row.
struct ObjectInfo
{
    int font = -1; // index into the layout's fonts
    ReportText compiled;
    QString numberFormat;
    bool html = false;
    bool exact = false; // its lines are placed by their width (right or centred)
};

struct BrokenLine
{
    QString text;
    double width;
};

// Memos that allow HTML tags use them for emphasis only; the text is printed without them.
bool AllowsHtmlTags(const ReportObject &o)
{
    for (const auto &[name, value] : o.extraAttributes)
        if (name.compare(QLatin1String("AllowHTMLTags"), Qt::CaseInsensitive) == 0)
            return value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return false;
}

QString StripTags(QString text)
{
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    text.remove(tag);
    text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// How far apart two positions may be and still count as one, in pixels.
constexpr double Slack = 1e-6;

// The rows an object takes up on its page, whatever its shape.
struct Span
{
    double top, bottom;
};

Span VerticalSpan(const PreparedObject &p)
{
    if (p.type == ReportObjectType::Line)
        return {std::min(p.line.y1(), p.line.y2()), std::max(p.line.y1(), p.line.y2())};
    const QRectF r = p.rect.normalized();
    return {r.top(), r.bottom()};
}

// Keeps the part of `p` between `top` and `bottom`: a line as far as it runs there, text
// lines whose baseline lies there.
void ClipVertically(PreparedObject &p, double top, double bottom)
{
    const QRectF r = p.rect.normalized();
    const double from = std::clamp(r.top(), top, bottom);
    const double to = std::clamp(r.bottom(), top, bottom);
    p.rect = QRectF(p.rect.left(), from, p.rect.width(), to - from);
    p.lines.removeIf([&](const PreparedTextLine &l) { return l.baseline.y() < top || l.baseline.y() > bottom; });
    if (p.type == ReportObjectType::Line) {
        const QLineF l = p.line;
        const auto within = [&](QPointF end) {
            const double y = std::clamp(end.y(), top, bottom);
            return y == end.y() || l.dy() == 0 ? QPointF(end.x(), y) : l.pointAt((y - l.y1()) / l.dy());
        };
        p.line = QLineF(within(l.p1()), within(l.p2()));
    }
}

class Layouter
{
public:
    // Pages go to `sink`, with their numbers filled in from `totalPages`; without a sink
    // they are kept in `out` (numbered by FillPageNumbers at the end). `countOnly` lays out
    // no more than decides where pages break.
    Layouter(ReportContext &context, PreparedReport &out, const ReportProgress &progress, qint64 total,
             const ReportPageSink &sink = {}, int totalPages = 0, bool countOnly = false)
        : m_context(context), m_out(out), m_progress(progress), m_total(total), m_totalPages(totalPages),
          m_countOnly(countOnly)
    {
        if (sink)
            m_sink = sink;
        else if (!countOnly)
            m_sink = [this](PreparedPage &&page) { m_out.pages.push_back(std::move(page)); };
        m_rows.assign(context.DataSets().size(), 0);
    }

    void LayOutPage(const ReportPage &page);
    // Fills in the page numbers of the pages kept (no sink, no page count given).
    void FillPageNumbers();
    int PageCount() const { return m_pageCount; }

private:
    // A band made ready for placing: objects relative to the band's top.
    struct ReadyBand
    {
        const ReportBand *band = nullptr;
        double height = 0;
        std::vector<PreparedObject> objects;
        std::vector<const ReportObject *> deferred; // per object; set when it shows page numbers
        std::vector<bool> dropped;                  // per object; cut off with an oversized band
    };

    int FontId(const ReportFont &f);
    const ObjectInfo &Info(const ReportObject &o);
    const std::shared_ptr<const PreparedStyle> &Style(const ReportObject &o, ReportBandType band);
    // A band's objects' styles, and the infos of its memos (null for other objects): found
    // once per band rather than once per object of every row.
    struct BandLook
    {
        std::vector<std::shared_ptr<const PreparedStyle>> styles;
        std::vector<const ObjectInfo *> infos;
    };
    const BandLook &Look(const ReportBand &band);
    static double Width(FontInfo &fi, const QString &text, bool exact, double room);
    void BreakLines(const QString &text, FontInfo &fi, double width, bool wrap, bool exact, std::vector<BrokenLine> &lines);
    static void AddParagraph(const QString &para, FontInfo &fi, double width, bool wrap, bool exact, std::vector<BrokenLine> &lines);
    static void BreakParagraph(const QString &para, FontInfo &fi, double width, bool exact, std::vector<BrokenLine> &lines);
    void PlaceLines(PreparedObject &p, const ReportObject &o, const ObjectInfo &info, const std::vector<BrokenLine> &lines);
    ReadyBand Ready(const ReportBand &band) { return Ready(band, m_countOnly); }
    // `heightOnly`: no more than the band's height.
    ReadyBand Ready(const ReportBand &band, bool heightOnly);
    // Keeps a placed band's room for the next Ready.
    void Recycle(ReadyBand &&ready);
    // A band's height as Ready finds it, laying out only the memos that stretch it.
    double CountedHeight(const ReportBand &band);
    // Expands a memo's text and breaks it into m_broken; returns the text. `numeric` as
    // PreparedObject::numeric.
    QString BreakMemo(const ReportObject &o, const ObjectInfo &info, bool *numeric = nullptr);
    // The height of a stretching memo whose lines are in m_broken.
    double StretchedHeight(const ReportObject &o, const ObjectInfo &info) const;
    void Place(ReadyBand &ready, bool isBody);
    // Places a body band taller than the room a page has for it, broken between its objects
    // over as many pages as it takes.
    void PlaceSplit(ReadyBand &ready);
    // Puts `p`, the object `i` of `ready` or a part of it, on the page, moved by `offset`.
    void PutObject(const ReadyBand &ready, size_t i, PreparedObject &&p, QPointF offset);
    // The room for body bands on a page yet to be started: between its headers and its footer.
    double FreshRoom();
    // The height of `band` with its child bands, as printing it takes.
    double ChainHeight(const ReportBand *band);
    // Ends the page and starts the next.
    void BreakPage();
    // Warns of objects of `band` reaching beyond the page's margins; once for each band, as
    // its look is taken.
    void CheckWidth(const ReportBand &band);
    // Warns, once for each, of an object cut off because no page holds it.
    void WarnCut(const ReportBand &band, const ReportObject &o);
    void PrintBand(const ReportBand *band, bool isBody = true, int depth = 0);
    void NewPage();
    void FinishPage();
    void FillPageNumbers(PreparedObject &p, const ReportObject &source, int page, int total);
    void Step();

    // A data band with the bands that belong to it: groups outermost first, their footers
    // innermost first.
    struct DataGroup
    {
        const ReportBand *header = nullptr, *master = nullptr, *footer = nullptr;
        std::vector<const ReportBand *> groupHeaders, groupFooters;
    };
    void PrintData(const DataGroup &g);

    ReportContext &m_context;
    PreparedReport &m_out;
    ReportProgress m_progress; // a copy: callers pass temporaries
    qint64 m_total = 0, m_done = 0;
    ReportPageSink m_sink;
    int m_totalPages = 0;
    bool m_countOnly = false;
    PreparedPage m_current; // the page being filled
    int m_pageCount = 0;
    std::vector<int> m_rows;
    std::vector<std::unique_ptr<FontInfo>> m_fonts;
    std::unordered_map<const ReportObject *, ObjectInfo> m_info;
    std::unordered_map<const ReportObject *, std::shared_ptr<const PreparedStyle>> m_styles;
    std::unordered_map<const ReportBand *, BandLook> m_looks;
    std::vector<BrokenLine> m_broken; // reused for every memo
    std::vector<ReadyBand> m_spareBands;
    struct Deferred
    {
        size_t page;
        size_t object;
        const ReportObject *source;
    };
    std::vector<Deferred> m_deferred;

    // The template page being laid out.
    const ReportPage *m_page = nullptr;
    const ReportBand *m_pageHeader = nullptr;
    const ReportBand *m_pageFooter = nullptr;
    const ReportBand *m_repeatHeader = nullptr;
    QHash<QString, const ReportBand *> m_children;
    double m_paperW = 0, m_paperH = 0, m_left = 0, m_top = 0, m_limit = 0, m_bottom = 0;
    double m_printWidth = 0; // between the page's left and right margins
    std::unordered_set<const ReportBand *> m_cutBands;
    std::unordered_set<const ReportObject *> m_cutObjects;
    double m_y = 0;
    bool m_pageHasBody = false;
    bool m_pageOpen = false;
    bool m_headerAfterTitle = false; // the first page's header still waits for the title
};

int Layouter::FontId(const ReportFont &f)
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i]->key == f)
            return static_cast<int>(i);
    QFont font = ReportQFont(f);
    QFontMetricsF m(font);
    auto info = std::make_unique<FontInfo>(FontInfo{f, font, m, m.lineSpacing(), m.ascent(), {}, {}});
    info->advances.assign(AdvanceTableSize, -1.0);
    m_fonts.push_back(std::move(info));
    return static_cast<int>(m_fonts.size() - 1);
}

const std::shared_ptr<const PreparedStyle> &Layouter::Style(const ReportObject &o, ReportBandType band)
{
    std::shared_ptr<const PreparedStyle> &style = m_styles[&o];
    if (!style)
        style = PreparedStyle::Of(o, band);
    return style;
}

const Layouter::BandLook &Layouter::Look(const ReportBand &band)
{
    auto it = m_looks.find(&band);
    if (it == m_looks.end()) {
        BandLook look;
        for (const ReportObject &o : band.objects) {
            look.styles.push_back(Style(o, band.type));
            look.infos.push_back(o.type == ReportObjectType::Memo ? &Info(o) : nullptr);
        }
        it = m_looks.emplace(&band, std::move(look)).first;
        CheckWidth(band);
    }
    return it->second;
}

const ObjectInfo &Layouter::Info(const ReportObject &o)
{
    auto it = m_info.find(&o);
    if (it == m_info.end()) {
        ObjectInfo info;
        info.font = FontId(o.font);
        QString text = o.text;
        if (text.isEmpty() && !o.dataField.isEmpty())
            text = QStringLiteral("[%1.\"%2\"]").arg(o.dataSetName, o.dataField);
        info.compiled = m_context.Compile(text);
        if (o.displayKind.compare(QLatin1String("fkNumeric"), Qt::CaseInsensitive) == 0)
            info.numberFormat = o.displayFormat;
        info.html = AllowsHtmlTags(o);
        info.exact = o.hAlign == ReportHAlign::Right || o.hAlign == ReportHAlign::Center;
        it = m_info.emplace(&o, std::move(info)).first;
    }
    return it->second;
}

// Signs whose advances add up to the advance of any text made of them: the font has no
// ligatures or kerning among them.
bool OnlyFigures(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u' ' || u == u'.' || u == u',' || u == u'-' || u == u'+' || u == u':'
              || u == u'/' || u == u'%' || u == u'(' || u == u')' || u == u'\u00B0' || u == u'\''))
            return false;
    }
    return true;
}

// The width of `text`: measured in full when it is placed by its width (`exact`) or may not
// fit in `room`; else the sum of its characters' advances, which is never less than the
// text's own advance (no kerning, and shaping only joins characters) and so proves it fits.
// Shaping a text is the costliest step of a layout; most cells of a report are left-aligned
// and fit, and are never shaped.
double Layouter::Width(FontInfo &fi, const QString &text, bool exact, double room)
{
    double sum = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= AdvanceTableSize) {
            sum = -1;
            break;
        }
        double &advance = fi.advances[u];
        if (advance < 0)
            advance = fi.metrics.horizontalAdvance(c);
        sum += advance;
    }
    if (sum >= 0 && ((!exact && sum <= room) || OnlyFigures(text)))
        return sum;
    if (const auto it = fi.widths.constFind(text); it != fi.widths.cend())
        return *it;
    if (fi.widths.size() >= MaxCachedWidths)
        fi.widths.clear();
    const double width = fi.metrics.horizontalAdvance(text);
    fi.widths.insert(text, width);
    return width;
}

void Layouter::BreakLines(const QString &text, FontInfo &fi, double width, bool wrap, bool exact, std::vector<BrokenLine> &lines)
{
    lines.clear();
    // Most texts are a few characters long: one plain pass costs less than two searches.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'\n' || c == u'\r'; })) {
        AddParagraph(text, fi, width, wrap, exact, lines);
        return;
    }
    // CR LF, LF and a lone CR (memo fields of the documents) all break a line.
    QString clean = text;
    clean.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    clean.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &para : clean.split(QLatin1Char('\n')))
        AddParagraph(para, fi, width, wrap, exact, lines);
}

void Layouter::AddParagraph(const QString &para, FontInfo &fi, double width, bool wrap, bool exact, std::vector<BrokenLine> &lines)
{
    if (para.isEmpty()) {
        lines.push_back({para, 0});
        return;
    }
    const double natural = Width(fi, para, exact, width);
    if (!wrap || natural <= width)
        lines.push_back({para, natural});
    else
        BreakParagraph(para, fi, width, exact, lines);
}

void Layouter::BreakParagraph(const QString &para, FontInfo &fi, double width, bool exact, std::vector<BrokenLine> &lines)
{
    // Before it breaks a word wider than the line, the text layout looks for the word's end,
    // so one long unbroken run would cost time growing with the square of its length. It is
    // laid out a piece at a time instead: all lines of a piece but its last are final, as
    // only the last can depend on what follows; that one starts the next piece. A piece
    // that makes a single line is too short for this width and is doubled.
    qsizetype start = 0;
    qsizetype piece = 1024;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    while (start < para.size()) {
        qsizetype length = std::min(piece, para.size() - start);
        const bool last = start + length == para.size();
        if (!last && para.at(start + length - 1).isHighSurrogate())
            --length; // keep a character's two halves together
        QTextLayout layout(para.mid(start, length), fi.font);
        layout.setTextOption(option);
        layout.beginLayout();
        std::vector<std::pair<int, int>> spans; // start and length in the piece
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1.0, width));
            spans.emplace_back(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (!last && spans.size() < 2) {
            piece *= 2;
            continue;
        }
        if (!last)
            spans.pop_back();
        for (const auto &[from, count] : spans) {
            QString part = para.mid(start + from, count);
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            const double advance = Width(fi, part, exact, width);
            lines.push_back({std::move(part), advance});
        }
        start = last ? para.size() : start + spans.back().first + spans.back().second;
    }
}

void Layouter::PlaceLines(PreparedObject &p, const ReportObject &o, const ObjectInfo &info, const std::vector<BrokenLine> &lines)
{
    const FontInfo &fi = *m_fonts[info.font];
    const double textHeight = fi.lineHeight * static_cast<double>(lines.size());
    const QRectF r = p.rect;
    double y = r.top() + o.gapY;
    // Text taller than its box starts at the top, so what is cut off is the end.
    if (textHeight > r.height() - 2 * o.gapY)
        ;
    else if (o.vAlign == ReportVAlign::Bottom)
        y = r.bottom() - o.gapY - textHeight;
    else if (o.vAlign == ReportVAlign::Center)
        y = r.top() + (r.height() - textHeight) / 2;
    const double inner = r.width() - 2 * o.gapX;
    p.lines.clear();
    p.lines.reserve(static_cast<qsizetype>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const double lineTop = y + fi.lineHeight * static_cast<double>(i);
        // Clipped like the memo's box; the first line is kept even when cramped.
        if (i > 0 && lineTop + fi.lineHeight > r.bottom() + 0.5)
            break;
        if (lines[i].text.isEmpty())
            continue;
        double x = r.left() + o.gapX;
        if (o.hAlign == ReportHAlign::Right)
            x += inner - lines[i].width;
        else if (o.hAlign == ReportHAlign::Center)
            x += (inner - lines[i].width) / 2;
        p.lines.push_back({QPointF(x, lineTop + fi.ascent), lines[i].width, lines[i].text});
    }
}

QString Layouter::BreakMemo(const ReportObject &o, const ObjectInfo &info, bool *numeric)
{
    const ReportText &compiled = info.compiled;
    if (numeric)
        *numeric = false;
    QString text = compiled.IsPlain() ? compiled.parts.front().text
                                      : m_context.Expand(compiled, m_rows, 0, 0, info.numberFormat, numeric);
    if (info.html)
        text = StripTags(text);
    // Page numbers are not known yet: measure with two-digit stand-ins.
    const QString measured = compiled.usesPageNumbers ? ReportContext::FillPageMarkers(text, 88, 88) : text;
    BreakLines(measured, *m_fonts[info.font], o.width - 2 * o.gapX, o.wordWrap, info.exact, m_broken);
    return text;
}

double Layouter::StretchedHeight(const ReportObject &o, const ObjectInfo &info) const
{
    return std::max(o.height, m_fonts[info.font]->lineHeight * static_cast<double>(m_broken.size()) + 2 * o.gapY);
}

double Layouter::CountedHeight(const ReportBand &band)
{
    double height = std::max(0.0, band.height);
    if (!band.stretched)
        return height;
    for (const ReportObject &o : band.objects) {
        double objectHeight = o.height;
        if (o.type == ReportObjectType::Memo && o.stretch) {
            const ObjectInfo &info = Info(o);
            BreakMemo(o, info);
            objectHeight = StretchedHeight(o, info);
        }
        height = std::max(height, o.top + objectHeight);
    }
    return height;
}

Layouter::ReadyBand Layouter::Ready(const ReportBand &band, bool heightOnly)
{
    ReadyBand ready;
    if (!m_spareBands.empty()) {
        ready = std::move(m_spareBands.back());
        m_spareBands.pop_back();
    }
    ready.band = &band;
    if (heightOnly) {
        // Where pages break depends only on the heights of bands, but for a band broken over
        // pages, which PlaceSplit lays out in full.
        ready.objects.clear();
        ready.height = CountedHeight(band);
        return ready;
    }
    ready.height = std::max(0.0, band.height);
    // A recycled band's objects are reused: once moved to a page they hold nothing, and each
    // is set here in full without being made anew.
    ready.objects.resize(band.objects.size());
    ready.deferred.reserve(band.objects.size());
    ready.dropped.assign(band.objects.size(), false);
    const BandLook &look = Look(band);
    for (size_t i = 0; i < band.objects.size(); ++i) {
        const ReportObject &o = band.objects[i];
        PreparedObject &p = ready.objects[i];
        p.type = o.type;
        p.style = look.styles[i];
        p.rect = QRectF(o.left, o.top, o.width, o.height);
        p.line = QLineF();
        p.text = QString();
        p.numeric = false;
        p.lines.clear();
        p.picture.reset();
        const ReportObject *deferred = nullptr;
        switch (o.type) {
        case ReportObjectType::Memo: {
            const ObjectInfo &info = *look.infos[i];
            p.text = BreakMemo(o, info, &p.numeric);
            if (info.compiled.usesPageNumbers)
                deferred = &o;
            if (o.stretch)
                p.rect.setHeight(StretchedHeight(o, info));
            if (!deferred)
                PlaceLines(p, o, info, m_broken);
            break;
        }
        case ReportObjectType::Line:
            p.line = o.diagonal ? QLineF(o.left, o.top, o.left + o.width, o.top + o.height)
                     : (o.width >= o.height ? QLineF(o.left, o.top, o.left + o.width, o.top)
                                            : QLineF(o.left, o.top, o.left, o.top + o.height));
            break;
        case ReportObjectType::Picture: {
            // A picture bound to a variable shows the document's image; else the one it holds.
            QImage image;
            if (!o.dataField.isEmpty()) {
                const QVariant value = m_context.Variable(o.dataField);
                image = value.typeId() == QMetaType::QImage ? value.value<QImage>() : QImage::fromData(value.toByteArray());
            } else if (!o.picture.isEmpty()) {
                image = QImage::fromData(o.picture);
            }
            if (!image.isNull())
                p.picture = std::make_shared<QImage>(std::move(image));
            break;
        }
        case ReportObjectType::Shape:
            break;
        }
        if (band.stretched)
            ready.height = std::max(ready.height, p.rect.bottom());
        ready.deferred.push_back(deferred);
    }
    return ready;
}

void Layouter::Place(ReadyBand &ready, bool isBody)
{
    if (ready.height > m_limit - m_y + Slack) {
        // A body band no page can hold continues over the pages that follow, starting here.
        if (isBody && ready.height > FreshRoom() + Slack) {
            PlaceSplit(ready);
            return;
        }
        if (m_pageHasBody)
            BreakPage();
    }
    const double available = std::max(0.0, m_limit - m_y);
    if (ready.height > available + Slack) {
        if (isBody) {
            PlaceSplit(ready);
            return;
        }
        // A page's own band comes back on every page: nothing can be gained from another
        // one, so it is cut off rather than loop.
        m_out.incomplete = true;
        if (m_cutBands.insert(ready.band).second)
            m_out.warnings << QStringLiteral("The band '%1' is taller than the page and has been cut off.").arg(ready.band->name);
        ready.height = available;
        for (size_t i = 0; i < ready.objects.size(); ++i) {
            PreparedObject &p = ready.objects[i];
            if (p.rect.top() >= available && !(p.type == ReportObjectType::Line && p.line.y1() < available)) {
                ready.dropped[i] = true;
                continue;
            }
            if (p.rect.bottom() > available)
                p.rect.setBottom(available);
            p.lines.removeIf([&](const PreparedTextLine &l) { return l.baseline.y() > available; });
            if (p.type == ReportObjectType::Line) {
                p.line.setP1(QPointF(p.line.x1(), std::min(p.line.y1(), available)));
                p.line.setP2(QPointF(p.line.x2(), std::min(p.line.y2(), available)));
            }
        }
    }
    const QPointF offset(m_left, m_y);
    for (size_t i = 0; i < ready.objects.size(); ++i)
        if (!ready.dropped[i])
            PutObject(ready, i, std::move(ready.objects[i]), offset);
    m_y += ready.height;
    if (isBody)
        m_pageHasBody = true;
}

void Layouter::PlaceSplit(ReadyBand &ready)
{
    if (ready.objects.size() != ready.band->objects.size()) {
        // Counting pages: where the band breaks depends on its objects.
        ReadyBand full = Ready(*ready.band, false);
        PlaceSplit(full);
        Recycle(std::move(full));
        return;
    }
    const ReportBand &band = *ready.band;
    const size_t count = ready.objects.size();
    std::vector<Span> spans(count);
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i) {
        spans[i] = VerticalSpan(ready.objects[i]);
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return spans[a].top < spans[b].top; });
    const double freshRoom = FreshRoom();
    // Lines and shapes longer than any page holds are drawn a page's part at a time; all else
    // is placed whole, on the page where it fits.
    const auto drawnInParts = [&](size_t i) {
        const ReportObjectType type = ready.objects[i].type;
        return (type == ReportObjectType::Line || type == ReportObjectType::Shape) && freshRoom > 1
               && spans[i].bottom - spans[i].top > freshRoom + Slack;
    };
    enum class State { Waiting, Here, InParts, Done };
    std::vector<State> state(count, State::Waiting);
    std::vector<size_t> inParts; // begun on an earlier page, still running on
    double shift = 0;            // the band's position at the top of its part on this page
    size_t next = 0;             // in `order`, the first object not yet given a page
    for (;;) {
        const double room = std::max(0.0, m_limit - m_y);
        // Nothing better than this page can come for an object at the top of its body.
        const bool fresh = !m_pageHasBody;
        const size_t first = next;
        double breakAt = std::numeric_limits<double>::infinity();
        for (; next < count; ++next) {
            const size_t i = order[next];
            const Span &s = spans[i];
            if (s.bottom - shift <= room + Slack) {
                state[i] = State::Here;
            } else if (drawnInParts(i) && s.top - shift < room - 1) {
                state[i] = State::InParts;
            } else if (fresh && s.top - shift <= Slack) {
                // No page has more room for it: it is cut off here.
                ClipVertically(ready.objects[i], s.top, shift + room);
                WarnCut(band, band.objects[i]);
                state[i] = State::Here;
            } else {
                breakAt = s.top;
                break;
            }
        }
        // Objects level with the one that broke the page go with it, so that a row stays whole.
        while (next > first && spans[order[next - 1]].top >= breakAt) {
            --next;
            state[order[next]] = State::Waiting;
        }
        if (fresh && next == first && next < count && spans[order[next]].top > shift + Slack) {
            // Nothing of the band is on this page yet: it gives up the gap above its first
            // object rather than leave the page empty, and tries again.
            shift = spans[order[next]].top;
            continue;
        }
        if (fresh && room <= 1 && !inParts.empty()) {
            // Pages without room cannot carry on what was begun.
            for (const size_t i : inParts) {
                WarnCut(band, band.objects[i]);
                state[i] = State::Done;
            }
            inParts.clear();
        }
        for (size_t k = first; k < next; ++k)
            if (state[order[k]] == State::InParts)
                inParts.push_back(order[k]);
        // Where the band's part on this page ends: below what it holds, before what goes on.
        const bool broken = next < count;
        double end = shift + room;
        if (broken) {
            double lowest = std::min(breakAt, end);
            for (size_t k = first; k < next; ++k)
                if (state[order[k]] == State::Here)
                    lowest = std::max(lowest, std::min(spans[order[k]].bottom, end));
            end = std::max(shift, lowest);
        } else {
            double reach = ready.height;
            for (const size_t i : inParts)
                reach = std::max(reach, spans[i].bottom);
            end = std::clamp(reach, shift, end);
        }
        std::sort(inParts.begin(), inParts.end()); // the template's order, which is the order of drawing

        const QPointF offset(m_left, m_y - shift);
        std::vector<size_t> running;
        size_t part = 0;
        for (size_t i = 0; i < count; ++i) {
            if (state[i] == State::Here) {
                PutObject(ready, i, std::move(ready.objects[i]), offset);
                state[i] = State::Done;
            } else if (part < inParts.size() && inParts[part] == i) {
                ++part;
                PreparedObject piece = ready.objects[i];
                ClipVertically(piece, std::max(spans[i].top, shift), end);
                PutObject(ready, i, std::move(piece), offset);
                if (spans[i].bottom > end + Slack)
                    running.push_back(i);
                else
                    state[i] = State::Done;
            }
        }
        inParts = std::move(running);
        m_y += end - shift;
        m_pageHasBody = true;
        if (!broken && inParts.empty())
            return;
        BreakPage();
        shift = broken ? breakAt : end;
    }
}

void Layouter::PutObject(const ReadyBand &ready, size_t i, PreparedObject &&p, QPointF offset)
{
    p.rect.translate(offset);
    p.line.translate(offset);
    for (PreparedTextLine &l : p.lines)
        l.baseline += offset;
    if (ready.deferred[i])
        m_deferred.push_back({static_cast<size_t>(m_pageCount - 1), m_current.objects.size(), ready.deferred[i]});
    m_current.objects.push_back(std::move(p));
}

double Layouter::FreshRoom()
{
    return std::max(0.0, m_limit - m_top - ChainHeight(m_pageHeader) - ChainHeight(m_repeatHeader));
}

double Layouter::ChainHeight(const ReportBand *band)
{
    // As PrintBand follows children, to the same depth.
    double height = 0;
    for (int depth = 0; band && depth <= 16; ++depth) {
        height += CountedHeight(*band);
        band = band->child.isEmpty() ? nullptr : m_children.value(band->child.toLower());
    }
    return height;
}

void Layouter::BreakPage()
{
    // The title's own bands run over the first page: that page still gets its header.
    if (m_headerAfterTitle) {
        m_headerAfterTitle = false;
        ReadyBand header = Ready(*m_pageHeader);
        if (header.height <= m_limit - m_y + Slack)
            Place(header, false);
        Recycle(std::move(header));
    }
    FinishPage();
    NewPage();
}

void Layouter::CheckWidth(const ReportBand &band)
{
    const auto mm = [](double px) { return QString::number(px / ReportPixelsPerMm, 'f', 1); };
    for (const ReportObject &o : band.objects) {
        const double left = std::min(o.left, o.left + o.width);
        const double right = std::max(o.left, o.left + o.width);
        // Half a pixel for the rounding of sizes given in millimetres.
        if (left >= -0.5 && right <= m_printWidth + 0.5)
            continue;
        m_out.incomplete = true;
        m_out.warnings << QStringLiteral("The object '%1' of the band '%2' does not fit between the page's margins and may be cut off: "
                                         "it spans %3 mm to %4 mm from the left margin, which leaves %5 mm.")
                              .arg(o.name, band.name, mm(left), mm(right), mm(m_printWidth));
    }
}

void Layouter::WarnCut(const ReportBand &band, const ReportObject &o)
{
    m_out.incomplete = true;
    if (m_cutObjects.insert(&o).second)
        m_out.warnings << QStringLiteral("The band '%1' is taller than the page and its object '%2' has been cut off: "
                                         "the object is taller than the room between the page's header and footer.")
                              .arg(band.name, o.name);
}

void Layouter::PrintBand(const ReportBand *band, bool isBody, int depth)
{
    if (!band)
        return;
    // Data rows break in PrintData, so that the first row stays with its header; page bands
    // belong to the page they are on.
    if (band->startNewPage && m_pageHasBody && band->type != ReportBandType::MasterData
        && band->type != ReportBandType::PageHeader && band->type != ReportBandType::PageFooter) {
        FinishPage();
        NewPage();
    }
    ReadyBand ready = Ready(*band);
    Place(ready, isBody);
    Recycle(std::move(ready));
    // A child band follows its parent; the depth guard stops a cycle of children.
    if (!band->child.isEmpty() && depth < 16)
        PrintBand(m_children.value(band->child.toLower()), isBody, depth + 1);
}

void Layouter::NewPage()
{
    // The objects' room stays from the last page, unless the sink took it.
    m_current.objects.clear();
    m_current.width = m_paperW;
    m_current.height = m_paperH;
    ++m_pageCount;
    m_pageOpen = true;
    m_y = m_top;
    m_pageHasBody = false;
    if (m_pageHeader)
        PrintBand(m_pageHeader, false);
    if (m_repeatHeader)
        PrintBand(m_repeatHeader, false);
}

void Layouter::FinishPage()
{
    if (!m_pageOpen)
        return;
    if (m_pageFooter) {
        // Always at the foot of the page, in the space kept free for it.
        const double keep = m_y;
        const double keepLimit = m_limit;
        m_y = m_bottom - m_pageFooter->height;
        m_limit = m_bottom;
        const bool hadBody = m_pageHasBody;
        m_pageHasBody = false;
        ReadyBand ready = Ready(*m_pageFooter);
        ready.height = std::min(ready.height, m_pageFooter->height);
        Place(ready, false);
        Recycle(std::move(ready));
        m_pageHasBody = hadBody;
        m_y = keep;
        m_limit = keepLimit;
    }
    m_pageOpen = false;
    // With the page count known, the page is finished here and goes; else it is kept until
    // the end, when the count is known.
    if (m_countOnly) {
        m_deferred.clear();
    } else if (m_totalPages > 0) {
        for (const Deferred &d : m_deferred)
            FillPageNumbers(m_current.objects[d.object], *d.source, static_cast<int>(d.page) + 1, m_totalPages);
        m_deferred.clear();
    }
    if (m_sink)
        m_sink(std::move(m_current));
    m_current.objects.clear();
}

void Layouter::Recycle(ReadyBand &&ready)
{
    ready.deferred.clear();
    ready.dropped.clear();
    m_spareBands.push_back(std::move(ready));
}

void Layouter::LayOutPage(const ReportPage &page)
{
    m_page = &page;
    double w = page.paperWidth, h = page.paperHeight;
    if (page.landscape && w < h)
        std::swap(w, h);
    m_paperW = w * ReportPixelsPerMm;
    m_paperH = h * ReportPixelsPerMm;
    m_left = page.leftMargin * ReportPixelsPerMm;
    m_top = page.topMargin * ReportPixelsPerMm;
    m_bottom = m_paperH - page.bottomMargin * ReportPixelsPerMm;
    m_printWidth = m_paperW - m_left - page.rightMargin * ReportPixelsPerMm;

    std::vector<const ReportBand *> bands;
    for (const ReportBand &b : page.bands)
        bands.push_back(&b);
    std::stable_sort(bands.begin(), bands.end(), [](const ReportBand *a, const ReportBand *b) { return a->top < b->top; });

    const ReportBand *title = nullptr;
    const ReportBand *summary = nullptr;
    m_pageHeader = m_pageFooter = m_repeatHeader = nullptr;
    m_children.clear();
    for (const ReportBand *b : bands) {
        switch (b->type) {
        case ReportBandType::ReportTitle: if (!title) title = b; break;
        case ReportBandType::ReportSummary: if (!summary) summary = b; break;
        case ReportBandType::PageHeader: if (!m_pageHeader) m_pageHeader = b; break;
        case ReportBandType::PageFooter: if (!m_pageFooter) m_pageFooter = b; break;
        case ReportBandType::Child: m_children.insert(b->name.toLower(), b); break;
        default: break;
        }
    }
    m_limit = m_bottom - (m_pageFooter ? m_pageFooter->height : 0);

    // Headers and group headers belong to the next data band below them, footers and group
    // footers to the last one above.
    std::vector<DataGroup> groups;
    const ReportBand *pendingHeader = nullptr;
    std::vector<const ReportBand *> pendingGroups;
    for (const ReportBand *b : bands) {
        if (b->type == ReportBandType::Header)
            pendingHeader = b;
        else if (b->type == ReportBandType::GroupHeader)
            pendingGroups.push_back(b);
        else if (b->type == ReportBandType::MasterData) {
            groups.push_back({pendingHeader, b, nullptr, std::move(pendingGroups), {}});
            pendingHeader = nullptr;
            pendingGroups.clear();
        } else if (b->type == ReportBandType::GroupFooter && !groups.empty()
                   && groups.back().groupFooters.size() < groups.back().groupHeaders.size())
            groups.back().groupFooters.push_back(b);
        else if (b->type == ReportBandType::Footer && !groups.empty() && !groups.back().footer)
            groups.back().footer = b;
    }

    m_pageOpen = false;
    if (page.titleBeforeHeader && title) {
        // The title comes first on the first page, the page header under it.
        const ReportBand *header = m_pageHeader;
        m_pageHeader = nullptr;
        NewPage();
        m_pageHeader = header;
        m_headerAfterTitle = header != nullptr;
        PrintBand(title);
        if (m_headerAfterTitle)
            PrintBand(m_pageHeader, false);
        m_headerAfterTitle = false;
    } else {
        NewPage();
        PrintBand(title);
    }

    for (const DataGroup &g : groups)
        PrintData(g);
    PrintBand(summary);
    FinishPage();
}

void Layouter::Step()
{
    ++m_done;
    // Often enough for a progress bar, seldom enough to cost nothing.
    if (m_progress && (m_done % 64 == 0 || m_done == m_total) && !m_progress(m_done, m_total))
        throw ReportCancelled();
}

void Layouter::PrintData(const DataGroup &g)
{
    const ReportBand &m = *g.master;
    int rowCount = m.rowCount;
    int dataSet = -1;
    if (!m.dataSetName.isEmpty() || !m.dataSet.isEmpty()) {
        dataSet = m_context.FindDataSet(m.dataSetName);
        if (dataSet < 0)
            dataSet = m_context.FindDataSet(m.dataSet);
        if (dataSet < 0) {
            m_out.warnings << QStringLiteral("The data set '%1' of the band '%2' is not available.")
                                  .arg(m.dataSetName.isEmpty() ? m.dataSet : m.dataSetName, m.name);
            rowCount = 0;
        } else {
            rowCount = static_cast<int>(m_context.DataSets()[dataSet].RowCount());
        }
    }
    if (rowCount <= 0)
        return;
    const size_t levels = g.groupHeaders.size();
    std::vector<ReportText> conditions;
    for (const ReportBand *h : g.groupHeaders)
        conditions.push_back(m_context.Compile(h->condition.contains(QLatin1Char('[')) ? h->condition
                                               : QLatin1Char('[') + h->condition + QLatin1Char(']')));
    std::vector<QString> keys(levels);
    std::vector<int> groupStart(levels, 0);
    const auto setRow = [&](int r) {
        if (dataSet >= 0)
            m_rows[dataSet] = r;
    };
    // A footer shows the values of the group's last row; its aggregates run over the group.
    const auto printFooter = [&](const ReportBand *footer, int first, int last) {
        if (!footer)
            return;
        setRow(last);
        m_context.SetAggregateScope(dataSet, first, last);
        PrintBand(footer);
        m_context.ClearAggregateScope();
    };
    const auto closeGroups = [&](size_t from, int lastRow) {
        for (size_t level = levels; level-- > from;) {
            const size_t footer = levels - 1 - level;
            printFooter(footer < g.groupFooters.size() ? g.groupFooters[footer] : nullptr, groupStart[level], lastRow);
        }
    };

    // A header that comes back on every page gains nothing from a new page.
    PrintBand(g.header, !(g.header && g.header->reprintOnNewPage));
    m_repeatHeader = (g.header && g.header->reprintOnNewPage) ? g.header : nullptr;
    for (int r = 0; r < rowCount; ++r) {
        setRow(r);
        size_t changed = levels;
        std::vector<QString> rowKeys(levels);
        for (size_t level = 0; level < levels; ++level) {
            rowKeys[level] = m_context.Expand(conditions[level], m_rows);
            if (changed == levels && (r == 0 || rowKeys[level] != keys[level]))
                changed = level;
        }
        if (r > 0 && changed < levels) {
            closeGroups(changed, r - 1);
            setRow(r);
        }
        for (size_t level = changed; level < levels; ++level) {
            keys[level] = rowKeys[level];
            groupStart[level] = r;
            PrintBand(g.groupHeaders[level]);
        }
        if (m.startNewPage && r > 0 && m_pageHasBody) {
            FinishPage();
            NewPage();
        }
        PrintBand(&m);
        Step();
    }
    closeGroups(0, rowCount - 1);
    m_repeatHeader = nullptr;
    printFooter(g.footer, 0, rowCount - 1);
    setRow(0);
}

void Layouter::FillPageNumbers(PreparedObject &p, const ReportObject &source, int page, int total)
{
    p.text = ReportContext::FillPageMarkers(p.text, page, total);
    const ObjectInfo &info = Info(source);
    BreakLines(p.text, *m_fonts[info.font], source.width - 2 * source.gapX, source.wordWrap, info.exact, m_broken);
    PlaceLines(p, source, info, m_broken);
}

void Layouter::FillPageNumbers()
{
    const int total = static_cast<int>(m_out.pages.size());
    for (const Deferred &d : m_deferred)
        FillPageNumbers(m_out.pages[d.page].objects[d.object], *d.source, static_cast<int>(d.page) + 1, total);
    m_deferred.clear();
}

// Paper beyond any sheet a printer takes is limited, so every position derived from it stays
// within reach of the exporters' arithmetic; so is the number of rows a band repeats.
constexpr double MaxPaperMm = 5000;
constexpr int MaxRowCount = 100000;
// The pages of paper a band may reach over.
constexpr double MaxBandPages = 100;

// Clamps `value` into [low, high] and names it in `changed` when that altered it.
void Limit(double &value, double low, double high, const char *name, QStringList &changed)
{
    const double bounded = std::clamp(value, low, high);
    if (bounded != value) {
        value = bounded;
        changed << QLatin1String(name);
    }
}

void WarnLimited(QStringList &warnings, const QStringList &changed, const QString &owner)
{
    if (!changed.isEmpty())
        warnings << QStringLiteral("%1 of '%2' limited to what the page can hold.").arg(changed.join(QLatin1String(", ")), owner);
}

// `reach`: how far down an object may be placed and extend, no less than the page's height.
void BoundObject(ReportObject &o, double width, double height, double reach, QStringList &warnings)
{
    QStringList changed;
    Limit(o.left, -width, width, "Left", changed);
    Limit(o.top, -height, reach, "Top", changed);
    Limit(o.width, -width, width, "Width", changed);
    Limit(o.height, -height, reach, "Height", changed);
    Limit(o.gapX, -width, width, "GapX", changed);
    Limit(o.gapY, -height, height, "GapY", changed);
    Limit(o.frame.width, -height, height, "Frame.Width", changed);
    double fontHeight = o.font.height;
    Limit(fontHeight, -height, height, "Font.Height", changed);
    o.font.height = static_cast<int>(fontHeight);
    WarnLimited(warnings, changed, o.name);
    if (o.type == ReportObjectType::Memo && ReportFormatExceedsLimits(o.displayFormat))
        warnings << QStringLiteral("The display format '%1' of '%2' is printed with at most %3 characters and %4 decimals.")
                        .arg(o.displayFormat, o.name)
                        .arg(ReportFormatMaxWidth)
                        .arg(ReportFormatMaxPrecision);
}

// The template with every value a page cannot hold limited to what it can, each such change
// warned of. A template without a page, or a page with no room inside its margins, has
// nothing to print and is refused.
ReportTemplate BoundedTemplate(const ReportTemplate &report, QStringList &warnings)
{
    if (report.pages.empty())
        throw AppError(QStringLiteral("The report template has no page to print."));
    ReportTemplate t = report;
    for (ReportPage &page : t.pages) {
        QStringList changed;
        Limit(page.paperWidth, 0, MaxPaperMm, "PaperWidth", changed);
        Limit(page.paperHeight, 0, MaxPaperMm, "PaperHeight", changed);
        const bool turned = page.landscape && page.paperWidth < page.paperHeight;
        const double widthMm = turned ? page.paperHeight : page.paperWidth;
        const double heightMm = turned ? page.paperWidth : page.paperHeight;
        Limit(page.leftMargin, 0, widthMm, "LeftMargin", changed);
        Limit(page.rightMargin, 0, widthMm, "RightMargin", changed);
        Limit(page.topMargin, 0, heightMm, "TopMargin", changed);
        Limit(page.bottomMargin, 0, heightMm, "BottomMargin", changed);
        WarnLimited(warnings, changed, page.name);
        if ((widthMm - page.leftMargin - page.rightMargin) * ReportPixelsPerMm < 1
            || (heightMm - page.topMargin - page.bottomMargin) * ReportPixelsPerMm < 1)
            throw AppError(QStringLiteral("The page '%1' of the report template has no room to print on between its margins.")
                               .arg(page.name));
        const double width = widthMm * ReportPixelsPerMm;
        const double height = heightMm * ReportPixelsPerMm;
        for (ReportBand &band : page.bands) {
            // A body band taller than the page goes on over the next pages, up to a limit; a
            // page's own bands come back on every page and are held to one, and a page footer
            // is placed from the foot up, so its height must be bounded first.
            const bool pageBand = band.type == ReportBandType::PageHeader || band.type == ReportBandType::PageFooter;
            QStringList bandChanged;
            Limit(band.height, -height, pageBand ? height : MaxBandPages * height, "Height", bandChanged);
            WarnLimited(warnings, bandChanged, band.name);
            const double reach = std::max(height, band.height);
            if (band.rowCount > MaxRowCount) {
                band.rowCount = MaxRowCount;
                WarnLimited(warnings, {QStringLiteral("RowCount")}, band.name);
            }
            for (ReportObject &o : band.objects)
                BoundObject(o, width, height, reach, warnings);
        }
    }
    return t;
}

// The paper of the report's first page; its pages come later.
PreparedReport EmptyReport(const ReportTemplate &bounded, QStringList warnings)
{
    PreparedReport out;
    out.warnings = std::move(warnings);
    const ReportPage &first = bounded.pages.front();
    out.paperWidthMm = first.paperWidth;
    out.paperHeightMm = first.paperHeight;
    out.landscape = first.landscape;
    // A turned page may store its paper turned too; printers and PDF pages take the upright
    // sheet and turn it themselves.
    if (out.landscape && out.paperWidthMm > out.paperHeightMm)
        std::swap(out.paperWidthMm, out.paperHeightMm);
    out.marginsMm = QMarginsF(first.leftMargin, first.topMargin, first.rightMargin, first.bottomMargin);
    return out;
}

// The steps a progress bar counts: one per data row.
qint64 ProgressSteps(const ReportTemplate &report, const ReportContext &context)
{
    qint64 total = 0;
    for (const ReportPage &page : report.pages)
        for (const ReportBand &b : page.bands)
            if (b.type == ReportBandType::MasterData) {
                const int set = context.FindDataSet(b.dataSetName.isEmpty() ? b.dataSet : b.dataSetName);
                total += set >= 0 ? static_cast<qint64>(context.DataSets()[set].RowCount()) : std::max(0, b.rowCount);
            }
    return total;
}

void AddUnknownVariables(PreparedReport &out, const ReportContext &context)
{
    for (const QString &name : context.UnknownVariables())
        out.warnings << QStringLiteral("The variable '%1' is not known and prints empty.").arg(name);
}

} // namespace

std::shared_ptr<const PreparedStyle> PreparedStyle::Of(const ReportObject &o, ReportBandType band)
{
    auto style = std::make_shared<PreparedStyle>();
    style->name = o.name;
    style->shape = o.shape;
    style->font = o.font;
    style->hAlign = o.hAlign;
    style->frame = o.frame;
    style->fillColor = o.fillColor;
    style->band = band;
    return style;
}

const std::shared_ptr<const PreparedStyle> &PreparedStyle::Plain()
{
    static const std::shared_ptr<const PreparedStyle> plain = std::make_shared<PreparedStyle>();
    return plain;
}

PreparedReport PrepareReport(const ReportTemplate &source, const ReportDataProvider &provider, const QDateTime &now,
                             const ReportProgress &progress)
{
    QStringList warnings;
    const ReportTemplate report = BoundedTemplate(source, warnings);
    PreparedReport out = EmptyReport(report, std::move(warnings));
    ReportContext context(provider, report, now);
    Layouter layouter(context, out, progress, progress ? ProgressSteps(report, context) : 0);
    for (const ReportPage &page : report.pages)
        layouter.LayOutPage(page);
    layouter.FillPageNumbers();
    AddUnknownVariables(out, context);
    return out;
}

struct ReportRun::Data
{
    QStringList warnings; // of limiting the template
    ReportTemplate report;
    ReportContext context;
    bool pageNumbers = false;

    Data(const ReportTemplate &source, const ReportDataProvider &provider, const QDateTime &now)
        : report(BoundedTemplate(source, warnings)), context(provider, report, now)
    {
        for (const ReportPage &page : report.pages)
            for (const ReportBand &band : page.bands)
                for (const ReportObject &o : band.objects)
                    if (o.type == ReportObjectType::Memo && context.Compile(o.text).usesPageNumbers)
                        pageNumbers = true;
    }
};

ReportRun::ReportRun(const ReportTemplate &report, const ReportDataProvider &provider, const QDateTime &now)
    : d(std::make_unique<Data>(report, provider, now))
{
}

ReportRun::~ReportRun() = default;

PreparedReport ReportRun::Paper() const
{
    return EmptyReport(d->report, d->warnings);
}

int ReportRun::PageCount()
{
    PreparedReport out;
    Layouter layouter(d->context, out, {}, 0, {}, 0, true);
    for (const ReportPage &page : d->report.pages)
        layouter.LayOutPage(page);
    d->context.ForgetLookups();
    return layouter.PageCount();
}

PreparedReport ReportRun::Stream(const ReportPageSink &sink, const ReportProgress &progress, int totalPages)
{
    if (totalPages <= 0 && d->pageNumbers)
        totalPages = PageCount();
    PreparedReport out = EmptyReport(d->report, d->warnings);
    Layouter layouter(d->context, out, progress, progress ? ProgressSteps(d->report, d->context) : 0, sink,
                      std::max(1, totalPages));
    for (const ReportPage &page : d->report.pages)
        layouter.LayOutPage(page);
    AddUnknownVariables(out, d->context);
    d->context.ForgetLookups();
    return out;
}

PreparedReport StreamReport(const ReportTemplate &report, const ReportDataProvider &provider, const ReportPageSink &sink,
                            const QDateTime &now, const ReportProgress &progress, int totalPages)
{
    return ReportRun(report, provider, now).Stream(sink, progress, totalPages);
}
