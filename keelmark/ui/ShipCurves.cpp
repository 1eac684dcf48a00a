/*
 * Plots four hydrostatic columns against draft, in a 2x2 grid of charts, from a table held by
 * reference. Each chart has a line series for the table and a scatter series for one marked row,
 * and both share one pair of value axes. Refresh reloads every curve and axis range from the
 * table, then places the mark again. MarkRow only moves the mark, so after the table changes
 * Refresh must run before the mark matches it.
 */
#include "ShipCurves.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

double ValueOf(const THydrostaticRecord &r, TShipColumn column)
{
    switch (column) {
    case TShipColumn::Displacement: return r.Displacement;
    case TShipColumn::TPC: return r.TPC;
    case TShipColumn::LCF: return r.LCF;
    // Any column other than the first three gives M.C.T.
    default: return r.MCT;
    }
}

// Axis range with a little room so end points and the mark are not cut by the frame.
void Fit(QValueAxis *axis, double lo, double hi)
{
    // A flat or single-point range is first widened either way by 1, or by 5% of lo when that is
    // larger: lo = hi = 200 gives 190..210, and the 5% margin below then gives 189..211. An empty
    // table arrives here as 0..0 and becomes -1.1..1.1.
    if (hi <= lo) {
        const double pad = std::max(1.0, std::abs(lo) * 0.05);
        lo -= pad;
        hi += pad;
    }
    const double pad = (hi - lo) * 0.05;
    axis->setRange(lo - pad, hi + pad);
}

} // namespace

TShipColumn TShipCurves::CurveColumn(int curve)
{
    static const TShipColumn columns[CurveCount] = {TShipColumn::Displacement, TShipColumn::TPC, TShipColumn::LCF,
                                                    TShipColumn::MCT};
    // There is no range check, so curve must be between 0 and CurveCount - 1.
    return columns[curve];
}

TShipCurves::TShipCurves(const THydrostaticTable &table, QWidget *parent) : QWidget(parent), m_table(table)
{
    setObjectName(QStringLiteral("tabCurves"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < CurveCount; ++i) {
        auto *chart = new QChart;
        chart->legend()->hide();
        chart->setMargins(QMargins(2, 2, 2, 2));
        auto *curve = new QLineSeries(chart);
        // The mark is added after the curve so that it is drawn on top.
        auto *mark = new QScatterSeries(chart);
        mark->setMarkerSize(9);
        mark->setColor(MarkColor());
        mark->setBorderColor(MarkColor());
        chart->addSeries(curve);
        chart->addSeries(mark);
        auto *x = new QValueAxis(chart);
        auto *y = new QValueAxis(chart);
        x->setLabelFormat(QStringLiteral("%.1f"));
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(curve), static_cast<QAbstractSeries *>(mark)}) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
        auto *view = new QChartView(chart, this);
        view->setObjectName(QStringLiteral("chCurve%1").arg(i + 1));
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(160, 120);
        // i / 2 and i % 2 lay the charts out two by two: charts 0 and 1 on top, charts 2 and 3
        // below.
        layout->addWidget(view, i / 2, i % 2);
        m_views[size_t(i)] = view;
        m_curves[size_t(i)] = curve;
        m_marks[size_t(i)] = mark;
    }
    Refresh(true, false);
}

QChart *TShipCurves::Chart(int curve) const
{
    return m_views[size_t(curve)]->chart();
}

void TShipCurves::Refresh(bool metric, bool mctPerMeter)
{
    for (int i = 0; i < CurveCount; ++i) {
        const TShipColumn column = CurveColumn(i);
        QList<QPointF> points;
        double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
        for (const THydrostaticRecord &r : m_table) {
            const QPointF p(r.Draft, ValueOf(r, column));
            // The first point seeds all four bounds, so they need no extreme starting values.
            if (points.isEmpty()) {
                xlo = xhi = p.x();
                ylo = yhi = p.y();
            }
            xlo = std::min(xlo, p.x());
            xhi = std::max(xhi, p.x());
            ylo = std::min(ylo, p.y());
            yhi = std::max(yhi, p.y());
            points << p;
        }
        m_curves[size_t(i)]->replace(points);
        QChart *chart = Chart(i);
        chart->setTitle(ShipColumnCaption(column, metric, mctPerMeter));
        auto *x = static_cast<QValueAxis *>(chart->axes(Qt::Horizontal).front());
        auto *y = static_cast<QValueAxis *>(chart->axes(Qt::Vertical).front());
        x->setTitleText(ShipColumnCaption(TShipColumn::Draft, metric));
        Fit(x, xlo, xhi);
        Fit(y, ylo, yhi);
    }
    // The mark is placed again from the refreshed table.
    ShowMark();
}

void TShipCurves::MarkRow(int row)
{
    m_marked = row;
    ShowMark();
}

void TShipCurves::ShowMark()
{
    // A row of -1, or one the table no longer has, removes the mark from every chart.
    const bool shown = m_marked >= 0 && m_marked < m_table.Count();
    for (int i = 0; i < CurveCount; ++i) {
        if (shown)
            m_marks[size_t(i)]->replace({QPointF(m_table[m_marked].Draft, ValueOf(m_table[m_marked], CurveColumn(i)))});
        else
            m_marks[size_t(i)]->clear();
    }
}
