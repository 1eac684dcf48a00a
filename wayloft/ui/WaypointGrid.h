#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <QWidget>

class TRoutePlan;
class TWaypointLibrary;

// The route waypoints as rows; the core table stays the only copy, the view asks for the
// rows it paints.
class RouteWaypointModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColOrdNumber, ColWpName, ColLatitude, ColLongitude, ColCourse, ColDistance, ColumnCount };

    explicit RouteWaypointModel(const TRoutePlan &route, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // After a command changed the table: the view asks again.
    void Refresh();

private:
    const TRoutePlan &m_route;
};

// The library waypoints as rows, over the core table.
class LibraryWaypointModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColWpId, ColWpName, ColLatitude, ColLongitude, ColumnCount };

    explicit LibraryWaypointModel(const TWaypointLibrary &library, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void Refresh();

private:
    const TWaypointLibrary &m_library;
};

// A read-only grid of whole rows: one selected row, no sorting, rows of one fixed height
// so that a long table needs no measuring.
class WaypointView : public QTableView
{
    Q_OBJECT

public:
    explicit WaypointView(QWidget *parent = nullptr);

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
