#pragma once

#include <cstddef>
#include <vector>

// One row of a ship's hydrostatic table. Lengths in m (metric ship) or ft (imperial ship).
struct THydrostaticRecord
{
    int HydrostaticID = 0;
    double Draft = 0;
    double Displacement = 0; // t
    double TPC = 0;          // t/cm or t/in
    double MCT = 0;          // unit given by the ship's MctType
    double LCF = 0;          // origin given by the ship's LcfType
    double FwdPPDist = 0;    // positive when the marks lie forward of the perpendicular
    double AftPPDist = 0;
    double MidPPDist = 0;
};

// The hydrostatic table, ascending by Draft at all times. Rows of equal draft keep the
// order they arrived in, so the first of them stays the one the lookups match.
class THydrostaticTable
{
public:
    // A row the user appends in an editor grid.
    static THydrostaticRecord NewRecord();

    int Count() const { return static_cast<int>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    const THydrostaticRecord &operator[](int index) const { return m_rows[static_cast<size_t>(index)]; }
    const THydrostaticRecord &First() const { return m_rows.front(); }
    const THydrostaticRecord &Last() const { return m_rows.back(); }
    const std::vector<THydrostaticRecord> &Rows() const { return m_rows; }
    auto begin() const { return m_rows.begin(); }
    auto end() const { return m_rows.end(); }

    // Places the row after every row of a smaller or equal draft (binary search) and
    // returns its index.
    int Insert(const THydrostaticRecord &row);
    // Adds many rows at once (reading a file): one stable sort, so rows of equal draft
    // keep their order, instead of a shifting insert per row.
    void AppendRows(std::vector<THydrostaticRecord> rows);
    // Replaces a row; a changed draft moves it to its place. Returns its new index.
    int Update(int index, const THydrostaticRecord &row);
    void Remove(int index);
    void Clear() { m_rows.clear(); }
    // Numbers the rows 1, 2, … in table order.
    void Renumber();

private:
    std::vector<THydrostaticRecord> m_rows;
};
