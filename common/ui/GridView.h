#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <vector>

// A table behind a grid whose rows can move to a sorted place.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

protected:
    // Row `from` has moved to row `to`, the rows between shifting by one: the persistent
    // indexes (the current cell, an open editor) follow. Call inside a layout change.
    void FollowMovedRow(int from, int to);
};

// Editors of a grid cell: Enter posts the cell and goes on to the next one, as Tab does.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
};

// The grids of the suite: one cell selected at a time, typing starts an edit, Tab and Enter
// move to the next cell and on to the next row.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A line of texts kept in line with a grid's columns, above it (band captions) or under it
// (footer sums); a text may span several columns.
class GridStrip : public QWidget
{
    Q_OBJECT

public:
    struct Cell
    {
        int first;
        int last;
        QString text;
        Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    GridStrip(QTableView &view, std::function<std::vector<Cell>()> cells, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The text shown over a column ("" when none starts there).
    QString TextAt(int column) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView &m_view;
    std::function<std::vector<Cell>()> m_cells;
};
