#pragma once

#include "ReportLayout.h"

#include <vector>

// The texts of a prepared report on a spreadsheet's grid: a column wherever a text starts
// across the report, a row wherever one starts on a page, so that what stands side by side
// on paper shares a row and what stands in a column on paper shares a column.
struct ReportSheetCell
{
    int row = 0, column = 0;
    QString text;                 // lines joined by "\n"
    const PreparedObject *source = nullptr;
    // The cell is one object whose text prints a number of the data as a plain figure that a
    // double holds exactly (no more than 15 significant digits); `value` is that figure.
    bool isNumber = false;
    double value = 0;
    int decimals = 0;             // as printed
};

struct ReportSheet
{
    std::vector<double> columnWidths; // px
    std::vector<double> rowHeights;   // px
    std::vector<int> pageFirstRows;   // the row each page begins with
    std::vector<ReportSheetCell> cells; // by row, then column
};

ReportSheet BuildReportSheet(const PreparedReport &report, const ReportProgress &progress = {});
