/*
 * Keeps the hydrostatic table ascending by draft through each edit. Single inserts and moved rows
 * find their place with upper_bound, so a row goes after any rows of equal draft. A bulk append
 * sorts only when the new rows are out of order or start below the current last draft. IDs stay as
 * given until Renumber.
 */
#include "HydrostaticTable.h"

#include <algorithm>

THydrostaticRecord THydrostaticTable::NewRecord()
{
    THydrostaticRecord r;
    r.Draft = 1.0;
    return r;
}

int THydrostaticTable::Insert(const THydrostaticRecord &row)
{
    const auto pos = std::upper_bound(m_rows.begin(), m_rows.end(), row.Draft,
                                      [](double d, const THydrostaticRecord &r) { return d < r.Draft; });
    return static_cast<int>(m_rows.insert(pos, row) - m_rows.begin());
}

void THydrostaticTable::AppendRows(std::vector<THydrostaticRecord> rows)
{
    const bool inOrder = std::is_sorted(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return a.Draft < b.Draft;
    });
    // Equal drafts count as joining: when the last draft is 2.0, a block starting at 2.0 is
    // appended without sorting, after the existing 2.0, where a stable sort would also put it.
    const bool joins = m_rows.empty() || rows.empty() || !(rows.front().Draft < m_rows.back().Draft);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    if (!(inOrder && joins))
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const auto &a, const auto &b) { return a.Draft < b.Draft; });
}

int THydrostaticTable::Update(int index, const THydrostaticRecord &row)
{
    const auto at = m_rows.begin() + index;
    if (at->Draft == row.Draft) {
        *at = row;
        return index;
    }
    // Slide the row to its new place with one rotate instead of erase plus insert.
    if (row.Draft > at->Draft) {
        // Moving up, e.g. drafts 1, 2, 3, 4 with row 0 changed to 3.5: pos is the 4, rotate shifts
        // 2 and 3 down one place, and the row lands at index 2.
        const auto pos = std::upper_bound(at + 1, m_rows.end(), row.Draft,
                                          [](double d, const THydrostaticRecord &r) { return d < r.Draft; });
        std::rotate(at, at + 1, pos);
        *(pos - 1) = row;
        return static_cast<int>(pos - 1 - m_rows.begin());
    }
    const auto pos = std::upper_bound(m_rows.begin(), at, row.Draft,
                                      [](double d, const THydrostaticRecord &r) { return d < r.Draft; });
    std::rotate(pos, at, at + 1);
    *pos = row;
    return static_cast<int>(pos - m_rows.begin());
}

void THydrostaticTable::Remove(int index)
{
    m_rows.erase(m_rows.begin() + index);
}

void THydrostaticTable::Renumber()
{
    int n = 0;
    for (auto &r : m_rows)
        r.HydrostaticID = ++n;
}
