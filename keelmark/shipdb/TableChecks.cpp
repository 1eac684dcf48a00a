/*
 * Runs plausibility checks over a hydrostatic table and turns their results into findings indexed
 * by table row. CheckHydrostaticTable first reports runs of unfilled rows. It then copies the
 * filled rows into a compact list and runs the order, T.P.C. step, jump and M.C.T. checks on it,
 * each appending to one shared output vector. Findings on the compact list are mapped back to
 * table indexes and everything is ordered by first row. The remaining functions format findings as
 * text and collect the rows they cover.
 */
#include "TableChecks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString Num(double value, int decimals = 3)
{
    // Fixed-point with three decimals by default, so 20.5 prints as "20.500".
    return QString::number(value, 'f', decimals);
}

// Short column names for messages; the grid's captions carry units that do not read well inside a sentence.
QString ColumnName(TShipColumn column, bool metric)
{
    switch (column) {
    case TShipColumn::Draft: return QStringLiteral("Draft");
    case TShipColumn::Displacement: return QStringLiteral("Displacement");
    case TShipColumn::TPC: return metric ? QStringLiteral("T.P.C.") : QStringLiteral("T.P.I.");
    case TShipColumn::MCT: return QStringLiteral("M.C.T.");
    case TShipColumn::LCF: return QStringLiteral("L.C.F.");
    // Other columns fall back to the grid caption for the given unit system.
    default: return ShipColumnCaption(column, metric);
    }
}

double Value(const THydrostaticRecord &r, TShipColumn column)
{
    switch (column) {
    case TShipColumn::Displacement: return r.Displacement;
    case TShipColumn::TPC: return r.TPC;
    case TShipColumn::MCT: return r.MCT;
    case TShipColumn::LCF: return r.LCF;
    // Draft, and any column without its own case, reads the draft.
    default: return r.Draft;
    }
}

// Units of immersion per unit of draft: cm per m, or inches per foot.
double ImmersionPerDraftUnit(bool metric)
{
    return metric ? 100.0 : 12.0;
}

// M.C.T. × this / displacement is the longitudinal metacentric height over the length.
double MctToGmlPerLength(int mctType)
{
    switch (mctType) {
    case mtSantimeters: return 100.0;
    case mtInches: return 12.0;
    default: return 1.0; // per metre, per foot
    }
}

TTableFinding Finding(TTableFault fault, TShipColumn column, int first, int last, const QString &message)
{
    return {fault, column, first, last, message};
}

void CheckOrder(const std::vector<THydrostaticRecord> &rows, std::vector<TTableFinding> &out)
{
    for (int i = 1; i < static_cast<int>(rows.size()); ++i) {
        const THydrostaticRecord &a = rows[static_cast<size_t>(i - 1)];
        const THydrostaticRecord &b = rows[static_cast<size_t>(i)];
        // The negated comparison also fails equal drafts and NaN. Displacement is compared only
        // when the drafts rise, so each pair gives at most one order finding.
        if (!(b.Draft > a.Draft)) {
            out.push_back(Finding(TTableFault::DraftOrder, TShipColumn::Draft, i - 1, i,
                                  QStringLiteral("Draft %1 does not rise above the draft %2 of the row before")
                                      .arg(Num(b.Draft), Num(a.Draft))));
        } else if (!(b.Displacement > a.Displacement)) {
            out.push_back(Finding(TTableFault::DisplacementOrder, TShipColumn::Displacement, i - 1, i,
                                  QStringLiteral("Displacement %1 t does not rise above the %2 t of the shallower draft")
                                      .arg(Num(b.Displacement), Num(a.Displacement))));
        }
    }
}

void CheckTpcSteps(const std::vector<THydrostaticRecord> &rows, bool metric, const TTableCheckSettings &settings,
                   std::vector<TTableFinding> &out)
{
    const double perUnit = ImmersionPerDraftUnit(metric);
    const QString name = ColumnName(TShipColumn::TPC, metric);
    for (int i = 1; i < static_cast<int>(rows.size()); ++i) {
        const THydrostaticRecord &a = rows[static_cast<size_t>(i - 1)];
        const THydrostaticRecord &b = rows[static_cast<size_t>(i)];
        const double dd = b.Draft - a.Draft;
        if (!(dd > 0))
            continue; // reported as a draft order fault
        // Metric example: drafts 5.0 and 5.1 m with displacements 10000 and 10250 t imply 250 /
        // (100 × 0.1) = 25 t/cm. With T.P.C. 20 and 21 the mean is 20.5 and the gap 4.5 / 20.5 ≈
        // 0.22, above the default 0.03, so the step is reported.
        const double implied = (b.Displacement - a.Displacement) / (perUnit * dd);
        const double mean = (a.TPC + b.TPC) / 2;
        // A mean of zero or below cannot scale the gap, so the gap counts as infinite and the step
        // is reported whatever the tolerance.
        const double gap = mean > 0 ? std::fabs(implied - mean) / mean : std::numeric_limits<double>::infinity();
        if (gap > settings.TpcTolerance) {
            out.push_back(Finding(
                TTableFault::TpcStep, TShipColumn::TPC, i - 1, i,
                QStringLiteral("The displacement step gives %1 %2, the mean of the two rows is %3 "
                               "(tolerance %4%)")
                    .arg(name, Num(implied), Num(mean), Num(settings.TpcTolerance * 100, 1))));
        }
    }
}

// Each interior row's distance from the straight line through its neighbours; NaN where the
// drafts do not rise and the line is undefined.
std::vector<double> SecondDifferences(const std::vector<THydrostaticRecord> &rows, TShipColumn column)
{
    const size_t n = rows.size();
    std::vector<double> d(n, std::numeric_limits<double>::quiet_NaN());
    for (size_t i = 1; i + 1 < n; ++i) {
        const double x0 = rows[i - 1].Draft, x1 = rows[i].Draft, x2 = rows[i + 1].Draft;
        if (!(x0 < x1 && x1 < x2))
            continue;
        const double v0 = Value(rows[i - 1], column), v2 = Value(rows[i + 1], column);
        // Example: drafts 1, 2, 3 with values 10, 20, 40 put the line at 25 for the middle draft,
        // so d is -5. The first and last rows keep NaN.
        d[i] = Value(rows[i], column) - (v0 + (v2 - v0) * (x1 - x0) / (x2 - x0));
    }
    return d;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    // The element at size/2 is taken, so an even count yields the upper of the two middle values.
    // The vector is taken by value, so reordering it leaves the caller's copy alone.
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

// What the straight line through rows `a` and `b` gives at row `at`.
double Along(const std::vector<THydrostaticRecord> &rows, TShipColumn column, size_t a, size_t b, size_t at)
{
    const double xa = rows[a].Draft, xb = rows[b].Draft;
    const double va = Value(rows[a], column), vb = Value(rows[b], column);
    // Extrapolates as well as interpolates: `at` may lie outside rows a and b, as it does for the
    // end rows in CheckJumps.
    return va + (vb - va) * (rows[at].Draft - xa) / (xb - xa);
}

void CheckJumps(const std::vector<THydrostaticRecord> &rows, TShipColumn column, bool metric,
                const TTableCheckSettings &settings, std::vector<TTableFinding> &out)
{
    const size_t n = rows.size();
    // With fewer than three rows there is no interior row and so no second difference.
    if (n < 3)
        return;
    const std::vector<double> d = SecondDifferences(rows, column);
    std::vector<double> magnitudes;
    double lo = Value(rows[0], column), hi = lo;
    for (size_t i = 0; i < n; ++i) {
        lo = std::min(lo, Value(rows[i], column));
        hi = std::max(hi, Value(rows[i], column));
        if (!std::isnan(d[i]))
            magnitudes.push_back(std::fabs(d[i]));
    }
    // Values are stored with six significant digits: below that everything is rounding.
    const double rounding = std::max(std::fabs(lo), std::fabs(hi)) * 1e-5;
    // The largest of the three wins, so with no usable second differences the median is 0 and the
    // range share and rounding floor set the threshold.
    const double threshold = std::max({settings.JumpFactor * Median(magnitudes), settings.JumpRangeShare * (hi - lo),
                                       rounding});
    // Rows past the end, or with an undefined line, count as no bend, so the first and last
    // interior rows compare against zero.
    auto mag = [&](size_t i) { return i < n && !std::isnan(d[i]) ? std::fabs(d[i]) : 0.0; };
    for (size_t i = 1; i + 1 < n; ++i) {
        // Of two equal neighbouring peaks only the later row is reported: the earlier one is
        // skipped for not exceeding the next, while the later one passes for not falling below the
        // one before.
        const double m = mag(i);
        // A wrong value bends the line at its own row and half as much at each neighbour:
        // the row itself is where the bend peaks.
        if (!(m > threshold) || m < mag(i - 1) || m <= mag(i + 1))
            continue;
        size_t culprit = i;
        double expected = Value(rows[i], column) - d[i];
        // A wrong end row bends only its one interior neighbour, which then bends nothing else.
        if (n > 3 && i == 1 && mag(2) < m / 4 && rows[1].Draft < rows[2].Draft) {
            // Example: values 15, 20, 30, 40 at drafts 1 to 4 give d[1] = -2.5 and d[2] = 0. If
            // that bend exceeds the threshold, row 0 is blamed, and the line through rows 1 and 2
            // expects 10 there.
            culprit = 0;
            expected = Along(rows, column, 1, 2, 0);
        } else if (n > 3 && i == n - 2 && mag(n - 3) < m / 4 && rows[n - 3].Draft < rows[n - 2].Draft) {
            // The mirror case at the last row, extrapolated from the two rows before it.
            culprit = n - 1;
            expected = Along(rows, column, n - 3, n - 2, n - 1);
        }
        const QString name = ColumnName(column, metric);
        out.push_back(Finding(TTableFault::Jump, column, static_cast<int>(culprit), static_cast<int>(culprit),
                              QStringLiteral("%1 %2 leaves the smooth curve of its neighbours (about %3 expected)")
                                  .arg(name, Num(Value(rows[culprit], column)), Num(expected))));
    }
}

void CheckMct(const std::vector<THydrostaticRecord> &rows, int mctType, const TTableCheckSettings &settings,
              std::vector<TTableFinding> &out)
{
    const double toGml = MctToGmlPerLength(mctType);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const THydrostaticRecord &r = rows[static_cast<size_t>(i)];
        // A zero M.C.T. is reported as missing and skips the range test, so it gives one finding,
        // not two.
        if (r.MCT == 0) {
            out.push_back(Finding(TTableFault::MctMissing, TShipColumn::MCT, i, i, QStringLiteral("M.C.T. is missing")));
            continue;
        }
        // Metric per cm example: M.C.T. 200 with a displacement of 20000 t gives 200 × 100 / 20000
        // = 1.0, inside the default 0.25 to 10.
        const double ratio = r.Displacement > 0 ? r.MCT * toGml / r.Displacement : -1;
        // Without a positive displacement the ratio is not used, and only a negative M.C.T. is
        // reported.
        if (r.MCT < 0 || (r.Displacement > 0 && (ratio < settings.MinGmlPerLength || ratio > settings.MaxGmlPerLength))) {
            out.push_back(Finding(TTableFault::MctRange, TShipColumn::MCT, i, i,
                                  QStringLiteral("M.C.T. %1 is out of range for a displacement of %2 t "
                                                 "(check its unit)")
                                      .arg(Num(r.MCT), Num(r.Displacement))));
        }
    }
}

bool IsUnfilled(const THydrostaticRecord &r)
{
    return r.Displacement == 0 && r.TPC == 0 && r.MCT == 0 && r.LCF == 0;
}

// One finding per run of unfilled rows, rather than every check failing on each of them.
void ReportUnfilled(const std::vector<THydrostaticRecord> &rows, std::vector<TTableFinding> &out)
{
    const int n = static_cast<int>(rows.size());
    for (int i = 0; i < n;) {
        if (!IsUnfilled(rows[static_cast<size_t>(i)])) {
            ++i;
            continue;
        }
        // Extends over consecutive unfilled rows, so rows 2, 3 and 4 unfilled give one finding
        // covering 2 to 4; the scan then resumes after the run.
        int last = i;
        while (last + 1 < n && IsUnfilled(rows[static_cast<size_t>(last + 1)]))
            ++last;
        out.push_back(Finding(TTableFault::Unfilled, TShipColumn::Displacement, i, last,
                              QStringLiteral("Displacement, T.P.C., M.C.T. and L.C.F. are still empty")));
        i = last + 1;
    }
}

} // namespace

std::vector<TTableFinding> CheckHydrostaticTable(const std::vector<THydrostaticRecord> &all, int mctType,
                                                 const TTableCheckSettings &settings)
{
    const bool metric = IsMetricMctType(mctType);
    std::vector<TTableFinding> out;
    // Runs on the full table, so its row indexes are already table indexes and the remapping below
    // starts after its findings.
    ReportUnfilled(all, out);
    std::vector<THydrostaticRecord> rows;
    std::vector<int> origin; // index in `all` of each row checked
    for (size_t i = 0; i < all.size(); ++i)
        if (!IsUnfilled(all[i])) {
            rows.push_back(all[i]);
            origin.push_back(static_cast<int>(i));
        }
    const size_t unfilledFindings = out.size();
    CheckOrder(rows, out);
    CheckTpcSteps(rows, metric, settings, out);
    for (TShipColumn column : {TShipColumn::Displacement, TShipColumn::TPC, TShipColumn::MCT, TShipColumn::LCF})
        CheckJumps(rows, column, metric, settings, out);
    CheckMct(rows, mctType, settings, out);
    // Every later finding indexes the compact list, and origin turns each index back into its
    // table row. For example, with table row 1 unfilled, compact row 1 is table row 2.
    for (size_t i = unfilledFindings; i < out.size(); ++i) {
        out[i].FirstRow = origin[static_cast<size_t>(out[i].FirstRow)];
        out[i].LastRow = origin[static_cast<size_t>(out[i].LastRow)];
    }
    // Stable, so findings with the same first row keep the order the checks ran in.
    std::stable_sort(out.begin(), out.end(),
                     [](const TTableFinding &a, const TTableFinding &b) { return a.FirstRow < b.FirstRow; });
    return out;
}

std::vector<TTableFinding> CheckShipTables(const TDM &dm, const TTableCheckSettings &settings)
{
    // Falls back to metric per centimetre when the ship has no options record.
    const int mctType = dm.tblOptions.empty() ? int(mtSantimeters) : dm.tblOptions.front().MctType;
    return CheckHydrostaticTable(dm.tblHydrostatic.Rows(), mctType, settings);
}

QString FindingRowsText(const TTableFinding &finding)
{
    if (finding.FirstRow == finding.LastRow)
        return QStringLiteral("row %1").arg(finding.FirstRow + 1);
    return QStringLiteral("rows %1-%2").arg(finding.FirstRow + 1).arg(finding.LastRow + 1);
}

QString FindingLine(const TTableFinding &finding)
{
    QString rows = FindingRowsText(finding);
    // Capitalises the first letter for the start of a line, giving "Row 3: ..." or "Rows 3-4:
    // ...".
    rows[0] = rows[0].toUpper();
    return rows + QStringLiteral(": ") + finding.Message;
}

std::vector<int> FindingRows(const std::vector<TTableFinding> &findings)
{
    std::vector<int> rows;
    // Each range is expanded row by row; the sort and unique below remove overlaps.
    for (const TTableFinding &f : findings)
        for (int r = f.FirstRow; r <= f.LastRow; ++r)
            rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
