/*
 * Holds the report designer's template edits, apart from any widget: the band-kind table in print
 * order, the paper-size table, px rounding, band ordering, restacking, name numbering, new bands
 * and objects with default sizes, paper setup, copy bytes, font-size conversion and memo line
 * ends. Bands are ordered only by their `top`. AddBand therefore gives a new band a provisional
 * top just after its predecessor, and RestackBands turns all tops into a stack separated by gaps.
 * SetPaper keeps band widths and the stored PaperSize attribute in step with the paper.
 * NewReportTemplate builds its page through these same functions.
 */
#include "DesignerModel.h"

#include "AppError.h"


#include <algorithm>
#include <cmath>

// A function-local static built on the first call. Its order is the rank KindRank returns, so
// reordering the entries changes where AddBand places new bands.
const std::vector<BandKind> &BandKinds()
{
    static const std::vector<BandKind> kinds = {
        {ReportBandType::ReportTitle, "Report Title", "ReportTitle"},
        {ReportBandType::PageHeader, "Page Header", "PageHeader"},
        {ReportBandType::Header, "Header", "Header"},
        {ReportBandType::GroupHeader, "Group Header", "GroupHeader"},
        {ReportBandType::MasterData, "Master Data", "MasterData"},
        {ReportBandType::GroupFooter, "Group Footer", "GroupFooter"},
        {ReportBandType::Footer, "Footer", "Footer"},
        {ReportBandType::ReportSummary, "Report Summary", "ReportSummary"},
        {ReportBandType::PageFooter, "Page Footer", "PageFooter"},
        {ReportBandType::Child, "Child", "Child"},
    };
    return kinds;
}

// A type missing from the table falls back to the first entry, so a band always has a caption and
// a name prefix.
const BandKind &BandKindOf(ReportBandType type)
{
    for (const BandKind &k : BandKinds())
        if (k.type == type)
            return k;
    return BandKinds().front();
}

// Returns the index in BandKinds(). A type not in the table ranks after every listed kind, 10 with
// the ten entries shown.
static int KindRank(ReportBandType type)
{
    const auto &kinds = BandKinds();
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].type == type)
            return static_cast<int>(i);
    return static_cast<int>(kinds.size());
}

const std::vector<PaperSize> &PaperSizes()
{
    static const std::vector<PaperSize> sizes = {
        {"A3", 297, 420, 8},          {"A4", 210, 297, 9},          {"A5", 148, 210, 11},
        {"Letter", 215.9, 279.4, 1}, {"Legal", 215.9, 355.6, 5},
    };
    return sizes;
}

// Matches when both sides are within half a millimetre, either way round, so 297 × 210 finds A4
// just as 210 × 297 does. The pointer points into the static table and stays valid for the whole
// run.
const PaperSize *FindPaperSize(double width, double height)
{
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
    for (const PaperSize &p : PaperSizes())
        if ((near(p.width, width) && near(p.height, height)) || (near(p.width, height) && near(p.height, width)))
            return &p;
    return nullptr;
}

// Rounds to four decimals, e.g. 37.79527559 becomes 37.7953.
double Tidy(double px)
{
    return std::round(px * 1e4) / 1e4;
}

// For a landscape page stored portrait way round, the longer side is taken as the width. Both
// margins in mm are subtracted and the rest is converted to px. The result is at least 1 px, even
// when the margins exceed the paper.
double PrintableWidth(const ReportPage &page)
{
    double w = page.paperWidth, h = page.paperHeight;
    if (page.landscape && w < h)
        std::swap(w, h);
    return Tidy(std::max(1.0, (w - page.leftMargin - page.rightMargin) * ReportPixelsPerMm));
}

std::vector<int> BandOrder(const ReportPage &page)
{
    std::vector<int> order(page.bands.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // stable_sort keeps bands with equal tops in their list order, so ties are resolved by
    // position in `page.bands`.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return page.bands[a].top < page.bands[b].top; });
    return order;
}

// Walks the bands top to bottom and gives each the running total; a negative height counts as
// zero. Example with a gap of 20: heights 37.8 and 18.9 give tops 0 and 57.8.
void RestackBands(ReportPage &page)
{
    double top = 0;
    for (const int i : BandOrder(page)) {
        ReportBand &b = page.bands[i];
        // Rounded as a designer working in whole pixels leaves them, so an unchanged
        // stack writes the same numbers back.
        if (std::abs(b.top - top) > 1e-6)
            b.top = top;
        top = b.top + std::max(0.0, b.height) + DesignerBandGap;
    }
}

QString UniqueName(const ReportPage &page, const QString &prefix)
{
    // One past the highest number in use, so a new object never takes the name of one
    // deleted earlier that something may still refer to.
    int highest = 0;
    const auto consider = [&](const QString &name) {
        // The prefix is compared without case, and only names whose remainder parses as an integer
        // count. "Memo3" counts, while "Memo" alone or "MemoA" does not. On an empty page the
        // result is the prefix followed by 1.
        if (name.size() > prefix.size() && name.startsWith(prefix, Qt::CaseInsensitive)) {
            bool ok = false;
            const int n = name.mid(prefix.size()).toInt(&ok);
            if (ok && n > highest)
                highest = n;
        }
    };
    for (const ReportBand &b : page.bands) {
        consider(b.name);
        for (const ReportObject &o : b.objects)
            consider(o.name);
    }
    return prefix + QString::number(highest + 1);
}

int AddBand(ReportPage &page, ReportBandType type, int after)
{
    ReportBand band;
    band.type = type;
    band.name = UniqueName(page, QLatin1String(BandKindOf(type).prefix));
    band.width = PrintableWidth(page);
    // MasterData and Header bands start 5 mm high, every other kind 10 mm. A master data band also
    // gets one row.
    band.height = Tidy((type == ReportBandType::MasterData || type == ReportBandType::Header ? 5 : 10) * ReportPixelsPerMm);
    if (type == ReportBandType::MasterData)
        band.rowCount = 1;

    // Placed by its top: after `after`, or after the last band of its kind or of one
    // printed earlier.
    const std::vector<int> order = BandOrder(page);
    // With `after` given, the slot is that band's position in the order. Otherwise it is the last
    // band whose kind ranks at or before `type`. For example, a PageHeader added to a page holding
    // ReportTitle (rank 0) and PageFooter (rank 8) gets slot 0, after the title. A slot of -1 puts
    // the band before all others.
    int slot = -1; // position in `order` to insert after
    for (size_t i = 0; i < order.size(); ++i) {
        if (after >= 0 ? order[i] == after : KindRank(page.bands[order[i]].type) <= KindRank(type))
            slot = static_cast<int>(i);
    }
    // Tops between the neighbours keep the order until the stack is tidied.
    const double before = slot >= 0 ? page.bands[order[slot]].top : -1;
    // Half a pixel below the predecessor's top, or -0.5 when there is no predecessor, so the band
    // sorts just after it. RestackBands then replaces this provisional value.
    band.top = before + 0.5;
    page.bands.push_back(std::move(band));
    RestackBands(page);
    // The band is appended, so its index is the last one; its place on the page comes only from
    // its top.
    return static_cast<int>(page.bands.size()) - 1;
}

// Any type other than Memo and Line becomes a Shape, in both its name and its type. A line gets a
// width and a top frame line, but keeps the default height.
ReportObject NewObject(const ReportPage &page, ReportObjectType type)
{
    ReportObject o;
    o.type = type;
    switch (type) {
    case ReportObjectType::Memo:
        o.name = UniqueName(page, QStringLiteral("Memo"));
        o.width = Tidy(25 * ReportPixelsPerMm);
        o.height = Tidy(5 * ReportPixelsPerMm);
        break;
    case ReportObjectType::Line:
        o.name = UniqueName(page, QStringLiteral("Line"));
        o.width = Tidy(50 * ReportPixelsPerMm);
        o.frame.lines = FrameTop;
        break;
    default:
        o.name = UniqueName(page, QStringLiteral("Shape"));
        o.type = ReportObjectType::Shape;
        o.width = Tidy(25 * ReportPixelsPerMm);
        o.height = Tidy(10 * ReportPixelsPerMm);
        break;
    }
    return o;
}

// Looks the attribute up without case. An existing entry is overwritten in place, keeping its
// position; otherwise the pair is appended.
static void SetExtra(ReportAttributes &attributes, const QString &name, const QString &value)
{
    for (auto &[n, v] : attributes)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    attributes.emplace_back(name, value);
}

void SetPaper(ReportPage &page, double widthMm, double heightMm, bool landscape)
{
    // Stored the way round the page prints: the long side first for landscape.
    double w = std::min(widthMm, heightMm), h = std::max(widthMm, heightMm);
    // Example: 210 × 297 with landscape stores width 297 and height 210; without landscape it
    // stores 210 and 297.
    if (landscape)
        std::swap(w, h);
    page.paperWidth = w;
    page.paperHeight = h;
    page.landscape = landscape;
    const PaperSize *known = FindPaperSize(w, h);
    // 256 when the paper matches no table entry.
    SetExtra(page.extraAttributes, QStringLiteral("PaperSize"), QString::number(known ? known->code : 256));
    const double width = PrintableWidth(page);
    // Only widths off by more than 1e-3 are rewritten, so bands that already fit keep their stored
    // numbers.
    for (ReportBand &b : page.bands)
        if (std::abs(b.width - width) > 1e-3)
            b.width = width;
}

QByteArray ObjectsToBytes(const std::vector<ReportObject> &objects)
{
    // Wraps the objects in a one-page, one-band template, so the template writer serialises every
    // field they carry.
    ReportTemplate t;
    t.pages.emplace_back();
    t.pages.back().bands.emplace_back();
    t.pages.back().bands.back().objects = objects;
    return WriteReportTemplate(t);
}

std::vector<ReportObject> ObjectsFromBytes(const QByteArray &bytes)
{
    // Accepts only the one-page, one-band shape ObjectsToBytes writes. An AppError from the
    // reader, or any other shape, gives an empty list.
    try {
        const ReportTemplate t = ReadReportTemplateBytes(bytes);
        if (t.pages.size() == 1 && t.pages.front().bands.size() == 1)
            return t.pages.front().bands.front().objects;
    } catch (const AppError &) {
    }
    return {};
}

int FontPoints(int height)
{
    // Drops the sign of the stored px height and converts from 96 to 72 per inch. Example: −13
    // gives round(9.75) = 10 pt. The result is never below 1.
    return std::max(1, static_cast<int>(std::lround(std::abs(height) * 72.0 / 96.0)));
}

int FontHeight(int points)
{
    // Example: 10 pt gives −round(13.33) = −13, which FontPoints turns back into 10.
    return -static_cast<int>(std::lround(points * 96.0 / 72.0));
}

QString EditableText(const QString &stored)
{
    QString t = stored;
    // Only CR LF pairs are reduced; a lone CR stays.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

QString StoredText(const QString &edited)
{
    QString t = edited;
    // Existing pairs are reduced first, so they do not become CR CR LF.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

ReportTemplate NewReportTemplate()
{
    ReportTemplate t;
    ReportPage page;
    page.name = QStringLiteral("Page1");
    // The paper is set before any band is added, so AddBand gives the bands this page's printable
    // width.
    SetPaper(page, 210, 297, false);
    AddBand(page, ReportBandType::ReportTitle);
    AddBand(page, ReportBandType::PageFooter);
    t.pages.push_back(std::move(page));
    return t;
}
