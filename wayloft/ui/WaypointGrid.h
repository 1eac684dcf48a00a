#pragma once

#include "GridView.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <vector>

class TRoutePlan;
class TWaypointLibrary;

// One column of a waypoint grid: caption, alignment and the text it shows for a row.
struct WaypointColumn
{
    QString caption;
    Qt::Alignment alignment;
    std::function<QString(int row)> text;
};

// A core table as rows; the table stays the only copy, the view asks for the rows it paints.
class WaypointTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    WaypointTableModel(std::function<int()> count, std::vector<WaypointColumn> columns, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // After a command changed the table: the view asks again.
    void Refresh();

private:
    std::function<int()> m_count;
    std::vector<WaypointColumn> m_columns;
};

// The route waypoints with the leg that starts at each.
class RouteWaypointModel : public WaypointTableModel
{
public:
    enum Column { ColOrdNumber, ColWpName, ColLatitude, ColLongitude, ColCourse, ColDistance };
    explicit RouteWaypointModel(const TRoutePlan &route, QObject *parent = nullptr);
};

// The library waypoints.
class LibraryWaypointModel : public WaypointTableModel
{
public:
    enum Column { ColWpId, ColWpName, ColLatitude, ColLongitude };
    explicit LibraryWaypointModel(const TWaypointLibrary &library, QObject *parent = nullptr);
};

// A read-only grid of whole rows: one selected row, no sorting, rows of one fixed height
// so that a long table needs no measuring. Its waypoints change through the window's
// commands, which its right-click menu offers before Copy; Delete runs the delete command.
class WaypointView : public GridView
{
    Q_OBJECT

public:
    explicit WaypointView(QWidget *parent = nullptr);
    void SetDeleteCommand(QAction *command) { m_deleteCommand = command; }

    // Selects a row (none for -1) and shows it, without announcing it as the user's choice.
    void ShowCurrent(int row);

Q_SIGNALS:
    // The user chose a row (mouse or keys).
    void rowChosen(int row);
    // Double click or Enter on a row.
    void rowActivated(int row);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_showing = false;
    QAction *m_deleteCommand = nullptr;
};

// The sum of the leg distances under the distance column ("0.00 nm").
class RouteFooter : public QWidget
{
    Q_OBJECT

public:
    RouteFooter(QTableView &view, const TRoutePlan &route, int column, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QString Text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView &m_view;
    const TRoutePlan &m_route;
    int m_column;
};
