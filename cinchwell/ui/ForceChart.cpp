/*
 * Draws each securing balance as a horizontal bar. The bar runs from a shared zero line to the
 * capacity, a vertical mark sits at the required force or moment, and the margin text sits at the
 * right. Balances that do not hold are drawn in red. Bars computes the whole layout for a given
 * area, and both Paint and the tooltip hit test rely on it, so the two always agree on where each
 * row lies. Paint serves both the widget's paintEvent and ForceReportData, which renders the same
 * chart into an image for the report. Consecutive balances with the same unit form a group and
 * share one scale.
 */
#include "ForceChart.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace
{

constexpr qreal kPad = 4;

// Red that stands out from the background it is drawn on, light or dark.
QColor ShortColor(const QColor &background)
{
    // On a dark background (lightness below 128) the lighter red is used, and on a light one the
    // darker red.
    return background.lightness() < 128 ? QColor(255, 118, 108) : QColor(196, 26, 22);
}

// Balances of one unit sit together and share their scale.
bool NewGroup(const std::vector<SecuringBalance> &balances, size_t i)
{
    // Only a change of unit from the previous balance opens a group, so kN and kN·m balances must
    // arrive in contiguous runs.
    return i > 0 && balances[i].unit != balances[i - 1].unit;
}

} // namespace

ForceChart::ForceChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartForces"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ForceChart::SetBalances(std::vector<SecuringBalance> balances)
{
    m_balances = std::move(balances);
    updateGeometry();
    update();
}

QString ForceChart::MarginText(const SecuringBalance &balance)
{
    // Example: capacity 350 against 300 kN gives "+50 kN  +16.7 %". With nothing required the
    // percent part is left off.
    QString text = QString::asprintf("%+.0f ", balance.Margin()) + balance.unit;
    if (const std::optional<double> percent = balance.MarginPercent())
        text += QString::asprintf("  %+.1f %%", *percent);
    return text;
}

qreal ForceChart::RowHeight() const { return fontMetrics().height() + 4; }

std::vector<ForceChart::Bar> ForceChart::Bars(const QRectF &area) const
{
    std::vector<Bar> bars;
    if (m_balances.empty())
        return bars;
    const QFontMetricsF fm(font());

    qreal labelWidth = 0, marginWidth = 0;
    int groups = 1;
    std::vector<QString> texts;
    for (size_t i = 0; i < m_balances.size(); ++i) {
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(m_balances[i].name));
        texts.push_back(MarginText(m_balances[i]));
        marginWidth = std::max(marginWidth, fm.horizontalAdvance(texts.back()));
        if (NewGroup(m_balances, i))
            ++groups;
    }
    // The rows share the height; a half row parts the groups.
    const qreal places = qreal(m_balances.size()) + 0.5 * (groups - 1);
    const qreal rowHeight = std::clamp((area.height() - 2 * kPad) / places, fm.height() + 2, 2.5 * fm.height());
    const qreal zeroX = area.left() + kPad + labelWidth + 2 * kPad;
    const qreal marginLeft = area.right() - kPad - marginWidth;
    // Keeps the scale end at least one pixel right of the zero line even in a very narrow area.
    const qreal fullX = std::max(zeroX + 1, marginLeft - 2 * kPad);

    // Each group's scale runs to its largest force or capacity.
    std::vector<qreal> groupMax;
    for (size_t i = 0; i < m_balances.size(); ++i) {
        if (i == 0 || NewGroup(m_balances, i))
            groupMax.push_back(0);
        // The group's full scale is its largest required or capacity value, so the longest bar or
        // mark in each group reaches fullX.
        groupMax.back() = std::max({groupMax.back(), m_balances[i].required, m_balances[i].capacity});
    }

    qreal top = area.top() + kPad;
    int group = -1;
    for (size_t i = 0; i < m_balances.size(); ++i) {
        const SecuringBalance &b = m_balances[i];
        if (i == 0 || NewGroup(m_balances, i)) {
            if (group >= 0)
                top += rowHeight / 2;
            ++group;
        }
        const qreal full = groupMax[size_t(group)];
        auto at = [&](double value) {
            // Example: with full 400, zeroX 100 and fullX 500, a capacity of 300 maps to 400.
            // Negative values stop at the zero line, and a group whose values are all 0 puts
            // everything at zeroX.
            return full > 0 ? zeroX + std::max(0.0, value) / full * (fullX - zeroX) : zeroX;
        };
        Bar bar;
        bar.row = QRectF(area.left(), top, area.width(), rowHeight);
        bar.label = QRectF(area.left() + kPad, top, labelWidth, rowHeight);
        const qreal inset = rowHeight * 0.2;
        bar.bar = QRectF(QPointF(zeroX, top + inset), QPointF(at(b.capacity), top + rowHeight - inset));
        bar.zeroX = zeroX;
        bar.fullX = fullX;
        bar.requiredX = at(b.required);
        bar.margin = QRectF(marginLeft, top, marginWidth, rowHeight);
        bar.marginText = texts[i];
        bar.fallsShort = !b.holds;
        // One Bar is pushed per balance in order, so index i in bars matches m_balances[i] in
        // Paint and event.
        bars.push_back(bar);
        top += rowHeight;
    }
    return bars;
}

void ForceChart::Paint(QPainter &painter, const QRectF &area) const
{
    const QPalette pal = palette();
    const QColor background = pal.color(QPalette::Button);
    const QColor text = pal.color(QPalette::ButtonText);
    const QColor shortColor = ShortColor(background);
    painter.save();
    painter.setFont(font());
    painter.fillRect(area, background);
    const std::vector<Bar> bars = Bars(area);
    if (bars.empty()) {
        painter.setPen(pal.color(QPalette::PlaceholderText));
        painter.drawText(area.adjusted(kPad, kPad, -kPad, -kPad), Qt::AlignCenter | Qt::TextWordWrap,
                         tr("The balances show here once the calculation has run."));
        painter.restore();
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (size_t i = 0; i < bars.size(); ++i) {
        const Bar &bar = bars[i];
        painter.setPen(text);
        painter.drawText(bar.label, Qt::AlignLeft | Qt::AlignVCenter, m_balances[i].name);
        painter.setPen(Qt::NoPen);
        painter.setBrush(bar.fallsShort ? shortColor : pal.color(QPalette::Highlight));
        painter.drawRect(bar.bar);
        // The dashed gap is drawn only when the required mark lies beyond the end of the capacity
        // bar.
        if (bar.fallsShort && bar.requiredX > bar.bar.right()) {
            // What is missing, as an outline up to the force.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(shortColor, 1, Qt::DashLine));
            painter.drawRect(QRectF(QPointF(bar.bar.right(), bar.bar.top()), QPointF(bar.requiredX, bar.bar.bottom()))
                                 .adjusted(0, 0, -1, -1));
        }
        // The force to hold: a mark across the bar.
        painter.setPen(QPen(text, 2));
        const qreal reach = bar.bar.height() * 0.35;
        painter.drawLine(QPointF(bar.requiredX, bar.bar.top() - reach), QPointF(bar.requiredX, bar.bar.bottom() + reach));
        painter.setPen(bar.fallsShort ? shortColor : text);
        painter.drawText(bar.margin, Qt::AlignRight | Qt::AlignVCenter, bar.marginText);
    }
    painter.setPen(QPen(pal.color(QPalette::Mid), 1));
    // The zero axis is drawn last, over every bar, from the first row's top to the last row's
    // bottom.
    painter.drawLine(QPointF(bars.front().zeroX, bars.front().row.top()), QPointF(bars.front().zeroX, bars.back().row.bottom()));
    painter.restore();
}

void ForceChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Paint(painter, QRectF(rect()));
}

bool ForceChart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // The layout is computed again here to find the row under the pointer; the pointer
        // anywhere across the row's full width counts as a hit.
        const std::vector<Bar> bars = Bars();
        for (size_t i = 0; i < bars.size(); ++i) {
            if (!bars[i].row.contains(help->pos()))
                continue;
            const SecuringBalance &b = m_balances[i];
            QToolTip::showText(help->globalPos(),
                               tr("%1: holds %2 %4 against %3 %4 (margin %5)")
                                   .arg(b.name, QString::number(b.capacity, 'f', 1), QString::number(b.required, 'f', 1),
                                        b.unit, MarginText(b)),
                               this);
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        // When no row is under the pointer, any open tip is hidden and the event is still reported
        // as handled.
        return true;
    }
    return QWidget::event(event);
}

void ForceChart::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

QSize ForceChart::sizeHint() const
{
    const QSize least = minimumSizeHint();
    return {least.width() + 120, least.height()};
}

QSize ForceChart::minimumSizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const int text = fm.horizontalAdvance(QStringLiteral("Sliding STBD")) + fm.horizontalAdvance(QStringLiteral("+9999 kN\u00B7m  +999.9 %"));
    // The height fits six rows plus a half-row gap between two groups. The width fits the widest
    // sample label and the widest sample margin text.
    return {text + 60 + int(6 * kPad), int(6.5 * RowHeight() + 2 * kPad)};
}

const QString ForceReportData::ChartVariable = QStringLiteral("ForceChart");

std::optional<QVariant> ForceReportData::ReportValue(const QString &name) const
{
    if (name.compare(ChartVariable, Qt::CaseInsensitive) != 0)
        return m_document.ReportValue(name);
    QImage image(ChartSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    m_chart.Paint(painter, QRectF(QPointF(0, 0), QSizeF(ChartSize)));
    return QVariant(image);
}
