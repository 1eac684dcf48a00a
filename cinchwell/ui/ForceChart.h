#pragma once

#include "SecuringDocument.h"

#include <QSize>
#include <QWidget>

#include <vector>

// Bars of what each balance holds against the force (or moment) it must hold, with the
// margin beside them. Sliding balances share one scale, tipping balances another: kN and
// kN·m do not compare.
class ForceChart : public QWidget
{
    Q_OBJECT

public:
    // Where one balance is drawn at the widget's present size.
    struct Bar
    {
        QRectF row;       // the whole line of the balance
        QRectF label;     // its name
        QRectF bar;       // what it holds, from zeroX
        qreal zeroX = 0;  // the scale's 0 ...
        qreal fullX = 0;  // ... and its largest value (of its group)
        qreal requiredX = 0; // the force it must hold
        QRectF margin;    // the margin text
        QString marginText;
        bool fallsShort = false;
    };

    explicit ForceChart(QWidget *parent = nullptr);

    void SetBalances(std::vector<SecuringBalance> balances);
    const std::vector<SecuringBalance> &Balances() const { return m_balances; }
    std::vector<Bar> Bars() const { return Bars(QRectF(rect())); }
    std::vector<Bar> Bars(const QRectF &area) const;

    // Draws into any painter (the window, an image for a report) within area.
    void Paint(QPainter &painter, const QRectF &area) const;

    static QString MarginText(const SecuringBalance &balance);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    qreal RowHeight() const;

    std::vector<SecuringBalance> m_balances;
};

// The document's report values with the chart as a picture variable, so that a template can
// print it with a picture object whose DataField is "ForceChart".
class ForceReportData : public ReportDataProvider
{
public:
    static const QString ChartVariable;
    static constexpr QSize ChartSize{1200, 600};

    ForceReportData(const SecuringDocument &document, const ForceChart &chart) : m_document(document), m_chart(chart) {}
    std::optional<QVariant> ReportValue(const QString &name) const override;
    std::vector<ReportDataSet> ReportDataSets() const override { return m_document.ReportDataSets(); }
    QString ReportSubject() const override { return m_document.ReportSubject(); }

private:
    const SecuringDocument &m_document;
    const ForceChart &m_chart;
};
