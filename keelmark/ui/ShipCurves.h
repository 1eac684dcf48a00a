#pragma once

#include "ShipEditing.h"

#include <QColor>
#include <QWidget>

#include <array>

class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;

// Displacement, T.P.C., L.C.F. and M.C.T. drawn against draft, one small chart each, with the
// grid's current row marked on every curve: a mistyped value shows as a kink.
class TShipCurves : public QWidget
{
    Q_OBJECT

public:
    TShipCurves(const THydrostaticTable &table, QWidget *parent = nullptr);

    static constexpr int CurveCount = 4;
    static TShipColumn CurveColumn(int curve);
    static QColor MarkColor() { return QColor(220, 0, 0); }

    // Redraws from the table; the units decide the axis titles.
    void Refresh(bool metric, bool mctPerMeter);
    // Marks row `row` (none when out of range).
    void MarkRow(int row);
    int MarkedRow() const { return m_marked; }

    QChart *Chart(int curve) const;
    QChartView *View(int curve) const { return m_views[size_t(curve)]; }
    QScatterSeries *Mark(int curve) const { return m_marks[size_t(curve)]; }
    QLineSeries *Curve(int curve) const { return m_curves[size_t(curve)]; }

private:
    void ShowMark();

    const THydrostaticTable &m_table;
    int m_marked = -1;
    std::array<QChartView *, CurveCount> m_views{};
    std::array<QLineSeries *, CurveCount> m_curves{};
    std::array<QScatterSeries *, CurveCount> m_marks{};
};
