/*
 * Lays the texts of a prepared report onto a spreadsheet grid, counting only memos with measured
 * lines. Column starts come from their left edges across all pages, and row starts from their top
 * edges page by page, each clustered by Starts. IndexOf then puts each memo in a cell. Memos that
 * land in the same cell have their texts joined. A lone memo from a numeric source is offered to
 * ReadFigure.
 */
#include "ReportSheet.h"

#include "ReportExport.h"
#include "Xml.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Places closer than this are one row or column: memos set side by side by hand rarely
// line up to the pixel.
constexpr double Snap = 4.0;

// Starts of runs of values (sorted), each run no wider than Snap.
std::vector<double> Starts(std::vector<double> values)
{
    // A value opens a new run only when it lies more than Snap beyond the run's first value, not
    // beyond the previous value: 10, 12, 13.5 and 15 give starts 10 and 15.
    std::sort(values.begin(), values.end());
    std::vector<double> starts;
    for (double v : values)
        if (starts.empty() || v - starts.back() > Snap)
            starts.push_back(v);
    return starts;
}

int IndexOf(const std::vector<double> &starts, double v)
{
    // Finds the last start no more than Snap beyond v; a value before every start goes to index 0.
    // With starts 10 and 30, v 12 goes to 0 and v 27 to 1.
    const auto it = std::upper_bound(starts.begin(), starts.end(), v + Snap);
    return static_cast<int>(std::max<std::ptrdiff_t>(0, (it - starts.begin()) - 1));
}

bool Shown(const PreparedObject &o)
{
    return o.type == ReportObjectType::Memo && !o.lines.empty();
}

// Marks `cell` a number when its text is a figure a number cell shows alike: no leading
// zeros to lose, and digits few enough that the double is the figure exactly.
void ReadFigure(ReportSheetCell &cell)
{
    // Accepts an optional minus, an integer part without leading zeros and an optional fraction:
    // "-12.50" matches, while "007", "1e5", "+3" and "1,000" do not.
    static const QRegularExpression figure(QStringLiteral("^-?(0|[1-9]\\d*)(?:\\.(\\d+))?$"));
    const QString trimmed = cell.text.trimmed();
    const QRegularExpressionMatch m = figure.match(trimmed);
    if (!m.hasMatch())
        return;
    int significant = 0;
    bool leading = true;
    // Leading zeros are skipped even past the point, so "0.00123" has 3 significant digits.
    // Trailing zeros count, so "-12.50" has 4.
    for (const QChar c : trimmed) {
        if (!c.isDigit() || (leading && c == QLatin1Char('0')))
            continue;
        leading = false;
        ++significant;
    }
    if (significant > 15)
        return;
    cell.isNumber = true;
    cell.value = trimmed.toDouble();
    // Decimals are the fraction digits as printed, 2 for "-12.50", so the number can be shown the
    // way the report showed it.
    cell.decimals = static_cast<int>(m.capturedLength(2));
}

} // namespace

ReportSheet BuildReportSheet(const PreparedReport &report, const ReportProgress &progress)
{
    ReportSheet sheet;
    std::vector<double> lefts;
    double right = 0;
    for (const PreparedPage &page : report.pages)
        for (const PreparedObject &o : page.objects)
            if (Shown(o)) {
                lefts.push_back(o.rect.left());
                right = std::max(right, o.rect.right());
            }
    const std::vector<double> columns = Starts(lefts);
    for (size_t c = 0; c < columns.size(); ++c)
        sheet.columnWidths.push_back(std::max(8.0, (c + 1 < columns.size() ? columns[c + 1] : right) - columns[c]));

    for (size_t pageIndex = 0; pageIndex < report.pages.size(); ++pageIndex) {
        const PreparedPage &page = report.pages[pageIndex];
        std::vector<double> tops;
        double bottom = 0;
        for (const PreparedObject &o : page.objects)
            if (Shown(o)) {
                tops.push_back(o.rect.top());
                bottom = std::max(bottom, o.rect.bottom());
            }
        const std::vector<double> rows = Starts(tops);
        // Rows run on across pages: a page's rows are numbered from the count already made, and
        // pageFirstRows records where each page begins.
        const int firstRow = static_cast<int>(sheet.rowHeights.size());
        sheet.pageFirstRows.push_back(firstRow);
        for (size_t r = 0; r < rows.size(); ++r)
            sheet.rowHeights.push_back(std::max(4.0, (r + 1 < rows.size() ? rows[r + 1] : bottom) - rows[r]));

        // The map holds a page's cells in row-then-column order. Later pages have higher row
        // numbers, so the cells vector stays in that order as pages are added.
        std::map<std::pair<int, int>, ReportSheetCell> cells;
        std::set<std::pair<int, int>> joined;
        for (const PreparedObject &o : page.objects) {
            if (!Shown(o))
                continue;
            QStringList lines;
            for (const PreparedTextLine &l : o.lines)
                lines << l.text;
            const int row = firstRow + IndexOf(rows, o.rect.top());
            const int column = IndexOf(columns, o.rect.left());
            auto [it, fresh] = cells.try_emplace({row, column});
            ReportSheetCell &cell = it->second;
            if (fresh) {
                cell.row = row;
                cell.column = column;
                cell.source = &o;
                cell.text = XmlCarriableText(lines.join(QLatin1Char('\n')));
            } else {
                // The first memo stays the source; a later one only adds its text after a space.
                cell.text += QLatin1Char(' ') + XmlCarriableText(lines.join(QLatin1Char('\n')));
                joined.insert(it->first); // their joined text is no one value
            }
        }
        for (auto &[key, cell] : cells) {
            // A joined cell is never a number, and ReadFigure leaves a cell whose text does not
            // match as plain text.
            if (cell.source->numeric && !joined.contains(key))
                ReadFigure(cell);
            sheet.cells.push_back(std::move(cell));
        }
        ReportStep(progress, pageIndex + 1, report.pages.size());
    }
    return sheet;
}
