#pragma once

#include "SurveyTypes.h"

#include <QString>

#include <optional>
#include <vector>

// One ballast tank of a survey. Density and the two volumes may be emptied in the grid,
// and an empty one gives no weight; the other columns read 0 when emptied.
struct BallastRow
{
    QString Tank = QStringLiteral("Tank No.");
    double Capacity = 0;
    std::optional<double> Density = 1.025;
    double InitSounding = 0;
    std::optional<double> InitVolume = 0.0;
    double FinalSounding = 0;
    std::optional<double> FinalVolume = 0.0;

    bool operator==(const BallastRow &) const = default;
};

enum class BallastColumn {
    Tank, Capacity, Density, InitSounding, InitVolume, InitWeight, FinalSounding, FinalVolume, FinalWeight
};
inline constexpr int BallastColumnCount = 9;

// Enabled state of the grid's context menu items.
struct BallastMenuState
{
    bool LoadAllTanks = true;
    bool DischargeAllTanks = true;
    bool FillDown = true;
};

// The survey's ballast tank table (tblBallast): always sorted by Tank in text order, a new
// or renamed row placed by binary search. Weights are computed on reading, never stored.
class BallastTable
{
public:
    static constexpr int TankMaxLength = 30;
    // Cubic feet to cubic metres as the weights of imperial surveys use it (11 decimals).
    static constexpr double CubicFeetFactor = 0.02831684659;

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const BallastRow &Row(int i) const { return m_rows[static_cast<size_t>(i)]; }
    const std::vector<BallastRow> &Rows() const { return m_rows; }

    // Appends in sorted position (after rows of the same name); returns the row's index.
    int Append(BallastRow row);
    void Remove(int i);
    void Clear() { m_rows.clear(); m_current = 0; }
    // Puts back rows taken from a table (already in order), with its current row.
    void Assign(std::vector<BallastRow> rows, int current)
    {
        m_rows = std::move(rows);
        m_current = current;
    }
    // Sets a cell; a Tank edit moves the row to its sorted place. Returns the row's new index.
    // Weights cannot be set; an empty value (nullopt) reads 0 for the non-nullable columns.
    int SetCell(int row, BallastColumn column, const std::optional<double> &value);
    int SetTank(int row, const QString &tank);

    // tblBallastCalcFields: the weight of a row for the survey's unit system; empty when the
    // density or the volume is empty, or for a state without a survey.
    static std::optional<double> InitWeight(const BallastRow &row, TProgramState state);
    static std::optional<double> FinalWeight(const BallastRow &row, TProgramState state);
    // Footer sums: txtBallastWater1 and txtBallastWater2; an empty sum counts as 0.
    double InitTotal(TProgramState state) const;
    double FinalTotal(TProgramState state) const;

    // Cell value as the grid and the report data set see it (weights computed).
    std::optional<double> Value(int row, BallastColumn column, TProgramState state) const;

    // The current row of the table (the grid's focused row).
    int CurrentRow() const { return m_current; }
    void SetCurrentRow(int i) { m_current = i; }

    // Context menu: opening over a cell sets the items by the cell's column; over a column
    // header they keep the state of the previous opening.
    const BallastMenuState &OpenMenuOverCell(BallastColumn column);
    const BallastMenuState &OpenMenuOverHeader() const { return m_menu; }

    // The bulk commands on the focused column; they act on every row and leave the table on
    // its first row. Columns they do not apply to change nothing.
    void LoadAllTanks(BallastColumn focused);
    void DischargeAllTanks(BallastColumn focused);
    void FillDown(BallastColumn focused);

    // Filling rules of a new survey.
    void FillNewManual();
    void FillNewAuto(const std::vector<std::pair<QString, double>> &shipTanks);

private:
    int PlaceOf(const QString &tank) const;

    std::vector<BallastRow> m_rows;
    int m_current = 0;
    BallastMenuState m_menu;
};
