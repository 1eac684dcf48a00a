/*
 * Keeps ballast tank rows ordered by tank name and works out their weights. Every insertion goes
 * through Append, which places a row after any of equal name, so the rows stay sorted for the
 * binary search in PlaceOf; SetTank re-inserts a renamed row the same way. Weights are not stored
 * but computed from volume and density for the program state on each read, and the totals add them
 * up. The menu actions act on the focused column and reset the current row index to 0.
 */
#include "BallastTable.h"

#include <algorithm>
#include <cmath>

namespace {

bool TankLess(const QString &a, const QString &b)
{
    // Case-sensitive comparison of character codes, so "Tank" sorts before "tank".
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

std::optional<double> WeightOf(const BallastRow &row, const std::optional<double> &volume,
                               TProgramState state)
{
    // An empty density or volume gives no weight rather than zero; states other than the four
    // listed also give none.
    if (!row.Density || !volume)
        return std::nullopt;
    double weight = 0;
    switch (state) {
    case psManualMetric:
    case psAutoMetric: weight = *volume * *row.Density; break;
    case psManualImperial:
    // Imperial volumes are scaled by CubicFeetFactor before the density applies.
    case psAutoImperial: weight = *volume * BallastTable::CubicFeetFactor * *row.Density; break;
    default: return std::nullopt;
    }
    // Values far beyond any tank's give no weight rather than an infinite one.
    if (!std::isfinite(weight))
        return std::nullopt;
    return weight;
}

} // namespace

int BallastTable::PlaceOf(const QString &tank) const
{
    // After any rows of the same name, so equal names keep their order of entry.
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), tank,
                                     [](const QString &t, const BallastRow &r) { return TankLess(t, r.Tank); });
    return static_cast<int>(it - m_rows.begin());
}

int BallastTable::Append(BallastRow row)
{
    // Truncated before placing, so the sort position is computed on the name as stored.
    row.Tank = row.Tank.left(TankMaxLength);
    const int at = PlaceOf(row.Tank);
    m_rows.insert(m_rows.begin() + at, std::move(row));
    return at;
}

void BallastTable::Remove(int i)
{
    if (i < 0 || i >= RowCount())
        return;
    m_rows.erase(m_rows.begin() + i);
    // Keeps the current row inside the table; a table emptied by the removal leaves it at 0.
    if (m_current >= RowCount())
        m_current = std::max(0, RowCount() - 1);
}

int BallastTable::SetTank(int row, const QString &tank)
{
    // `row` must be a valid index. The row is copied, removed and re-appended so its new name
    // finds its sorted place; Append also truncates the name.
    BallastRow moved = m_rows[static_cast<size_t>(row)];
    moved.Tank = tank;
    m_rows.erase(m_rows.begin() + row);
    const int at = Append(std::move(moved));
    // The current index follows the moved row only when that row was current.
    if (m_current == row)
        m_current = at;
    return at;
}

int BallastTable::SetCell(int row, BallastColumn column, const std::optional<double> &value)
{
    BallastRow &r = m_rows[static_cast<size_t>(row)];
    // Capacity and soundings hold plain numbers, so an empty value stores 0; density and volumes
    // keep their emptiness.
    const double plain = value.value_or(0.0);
    switch (column) {
    case BallastColumn::Capacity: r.Capacity = plain; break;
    case BallastColumn::Density: r.Density = value; break;
    case BallastColumn::InitSounding: r.InitSounding = plain; break;
    case BallastColumn::InitVolume: r.InitVolume = value; break;
    case BallastColumn::FinalSounding: r.FinalSounding = plain; break;
    case BallastColumn::FinalVolume: r.FinalVolume = value; break;
    default: break; // Tank has its own setter; weights are computed
    }
    // The row never moves here, since the tank name that sets its place is not touched.
    return row;
}

std::optional<double> BallastTable::InitWeight(const BallastRow &row, TProgramState state)
{
    return WeightOf(row, row.InitVolume, state);
}

std::optional<double> BallastTable::FinalWeight(const BallastRow &row, TProgramState state)
{
    // A row without density has neither weight, whatever the volume.
    return WeightOf(row, row.FinalVolume, state);
}

double BallastTable::InitTotal(TProgramState state) const
{
    double sum = 0;
    // Rows without a weight add 0.
    for (const BallastRow &r : m_rows)
        sum += InitWeight(r, state).value_or(0.0);
    return sum;
}

double BallastTable::FinalTotal(TProgramState state) const
{
    double sum = 0;
    for (const BallastRow &r : m_rows)
        sum += FinalWeight(r, state).value_or(0.0);
    return sum;
}

std::optional<double> BallastTable::Value(int row, BallastColumn column, TProgramState state) const
{
    const BallastRow &r = Row(row);
    switch (column) {
    case BallastColumn::Capacity: return r.Capacity;
    case BallastColumn::Density: return r.Density;
    case BallastColumn::InitSounding: return r.InitSounding;
    case BallastColumn::InitVolume: return r.InitVolume;
    case BallastColumn::InitWeight: return InitWeight(r, state);
    case BallastColumn::FinalSounding: return r.FinalSounding;
    case BallastColumn::FinalVolume: return r.FinalVolume;
    case BallastColumn::FinalWeight: return FinalWeight(r, state);
    default: return std::nullopt;
    }
}

const BallastMenuState &BallastTable::OpenMenuOverCell(BallastColumn column)
{
    // Load and discharge are offered only over a volume column, fill down only over density.
    const bool volume = column == BallastColumn::InitVolume || column == BallastColumn::FinalVolume;
    m_menu.LoadAllTanks = volume;
    m_menu.DischargeAllTanks = volume;
    m_menu.FillDown = column == BallastColumn::Density;
    return m_menu;
}

void BallastTable::LoadAllTanks(BallastColumn focused)
{
    // For the focused volume column each volume becomes the capacity, and soundings are left as
    // they were; any other column changes no row.
    for (BallastRow &r : m_rows) {
        if (focused == BallastColumn::InitVolume)
            r.InitVolume = r.Capacity;
        else if (focused == BallastColumn::FinalVolume)
            r.FinalVolume = r.Capacity;
    }
    m_current = 0;
}

void BallastTable::DischargeAllTanks(BallastColumn focused)
{
    for (BallastRow &r : m_rows) {
        if (focused == BallastColumn::InitVolume) {
            r.InitSounding = 0;
            // Set to 0.0 rather than emptied, so afterwards a row with a density weighs 0 instead
            // of having no weight.
            r.InitVolume = 0.0;
        } else if (focused == BallastColumn::FinalVolume) {
            r.FinalSounding = 0;
            r.FinalVolume = 0.0;
        }
    }
    m_current = 0;
}

void BallastTable::FillDown(BallastColumn focused)
{
    if (focused == BallastColumn::Density && m_current >= 0 && m_current < RowCount()) {
        // The current row's density, empty or not, is copied to every row.
        const std::optional<double> density = m_rows[static_cast<size_t>(m_current)].Density;
        for (BallastRow &r : m_rows)
            r.Density = density;
    }
    m_current = 0;
}

void BallastTable::FillNewManual()
{
    // Adds to any existing rows. Sorted by name, the ten land as Tank No.1, No.10, No.2 … No.9,
    // because "No.1" is a prefix of "No.10" and '1' < '2'.
    for (int i = 1; i <= 10; ++i) {
        BallastRow r;
        r.Tank = QStringLiteral("Tank No.") + QString::number(i);
        r.Capacity = 100;
        Append(std::move(r));
    }
    m_current = 0;
}

void BallastTable::FillNewAuto(const std::vector<std::pair<QString, double>> &shipTanks)
{
    // Names longer than TankMaxLength are cut by Append.
    for (const auto &[tank, capacity] : shipTanks) {
        BallastRow r;
        r.Tank = tank;
        r.Capacity = capacity;
        Append(std::move(r));
    }
    m_current = 0;
}
