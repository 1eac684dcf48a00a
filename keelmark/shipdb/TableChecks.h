#pragma once

#include "DataModule.h"
#include "ShipEditing.h"

#include <QString>

#include <vector>

// Checks of a hydrostatic table typed by hand from the ship's booklet: each finding names the
// rows and the column that look wrong, so a mistyped digit is caught before a survey uses it.

struct TTableCheckSettings
{
    // Largest relative gap allowed between the T.P.C. a displacement step implies
    // (ΔW per unit of immersion) and the mean T.P.C. of its two rows.
    double TpcTolerance = 0.03;
    // A value strays from the curve of its neighbours when its second difference exceeds this
    // many times the column's typical one…
    double JumpFactor = 8.0;
    // …and also this share of the column's range (small tables have too few rows for a typical one).
    double JumpRangeShare = 0.01;
    // Plausible longitudinal metacentric height, as a multiple of the ship's length, that a
    // row's M.C.T. and displacement imply; outside it the M.C.T. is in the wrong unit or mistyped.
    double MinGmlPerLength = 0.25;
    double MaxGmlPerLength = 10.0;
};

// Unfilled: rows with a draft and nothing else (the grid's new rows); the other checks pass over them.
enum class TTableFault { Unfilled, DraftOrder, DisplacementOrder, TpcStep, Jump, MctMissing, MctRange };

struct TTableFinding
{
    TTableFault Fault = TTableFault::Jump;
    TShipColumn Column = TShipColumn::Draft;
    int FirstRow = 0; // table indexes, 0-based; messages count from 1
    int LastRow = 0;
    QString Message;

    bool Covers(int row) const { return row >= FirstRow && row <= LastRow; }
};

// `mctType` is the ship's TMctType: it gives the unit system and the M.C.T. unit.
std::vector<TTableFinding> CheckHydrostaticTable(const std::vector<THydrostaticRecord> &rows, int mctType,
                                                 const TTableCheckSettings &settings = {});
// The same for a loaded ship (its first options record; a ship without one counts as metric per cm).
std::vector<TTableFinding> CheckShipTables(const TDM &dm, const TTableCheckSettings &settings = {});

// "row 3" or "rows 3-4", counted from 1.
QString FindingRowsText(const TTableFinding &finding);
// One line per finding: its rows, then its message.
QString FindingLine(const TTableFinding &finding);
// The rows any finding names, ascending, without repeats.
std::vector<int> FindingRows(const std::vector<TTableFinding> &findings);
