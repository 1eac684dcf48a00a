#include "WaypointGrid.h"

#include "RoutePlan.h"
#include "WaypointLibrary.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

const Qt::Alignment NumberAlignment = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment TextAlignment = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

// ---- Route ------------------------------------------------------------------------------

RouteWaypointModel::RouteWaypointModel(const TRoutePlan &route, QObject *parent)
    : QAbstractTableModel(parent), m_route(route)
{
}

int RouteWaypointModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_route.Count();
}

int RouteWaypointModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RouteWaypointModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_route.Count())
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column == ColWpName ? TextAlignment : NumberAlignment);
    if (role != Qt::DisplayRole)
        return {};
    const RouteWaypoint &wp = m_route.At(index.row());
    switch (column) {
    case ColOrdNumber: return QString::number(wp.OrdNumber);
    case ColWpName: return wp.WpName;
    case ColLatitude: return wp.CalcLatitude();
    case ColLongitude: return wp.CalcLongitude();
    case ColCourse: return QString::number(wp.CalcCourse, 'f', 1);
    case ColDistance: return QString::number(wp.CalcDistance, 'f', 2);
    default: return {};
    }
}

QVariant RouteWaypointModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColOrdNumber: return QStringLiteral("Wpt No.");
    case ColWpName: return QStringLiteral("Wpt Name");
    case ColLatitude: return QStringLiteral("Latitude");
    case ColLongitude: return QStringLiteral("Longitude");
    case ColCourse: return QStringLiteral("Course [°]");
    case ColDistance: return QStringLiteral("Distance [nm]");
    default: return {};
    }
}

void RouteWaypointModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

// ---- Library ----------------------------------------------------------------------------

LibraryWaypointModel::LibraryWaypointModel(const TWaypointLibrary &library, QObject *parent)
    : QAbstractTableModel(parent), m_library(library)
{
}

int LibraryWaypointModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_library.Count();
}

int LibraryWaypointModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LibraryWaypointModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_library.Count())
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column == ColWpName ? TextAlignment : NumberAlignment);
    if (role != Qt::DisplayRole)
        return {};
    const LibraryWaypoint &wp = m_library.At(index.row());
    switch (column) {
    case ColWpId: return QString::number(wp.WpId);
    case ColWpName: return wp.WpName;
    case ColLatitude: return wp.CalcLatitude();
    case ColLongitude: return wp.CalcLongitude();
    default: return {};
    }
}

QVariant LibraryWaypointModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColWpId: return QStringLiteral("Wp. No.");
    case ColWpName: return QStringLiteral("Wpt Name");
    case ColLatitude: return QStringLiteral("Latitude");
    case ColLongitude: return QStringLiteral("Longitude");
    default: return {};
    }
}

void LibraryWaypointModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

// ---- View -------------------------------------------------------------------------------

WaypointView::WaypointView(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowActivated(index.row());
    });
}

void WaypointView::ShowCurrent(int row)
{
    m_showing = true;
    if (row >= 0 && model() && row < model()->rowCount()) {
        const QModelIndex index = model()->index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    } else if (selectionModel()) {
        selectionModel()->clear();
    }
    m_showing = false;
}

void WaypointView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (!m_showing && current.isValid() && current.row() != previous.row())
        emit rowChosen(current.row());
}

void WaypointView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit rowActivated(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- Footer -----------------------------------------------------------------------------

RouteFooter::RouteFooter(QTableView &view, const TRoutePlan &route, int column, QWidget *parent)
    : QWidget(parent), m_view(view), m_route(route), m_column(column)
{
    setObjectName(QStringLiteral("RouteFooter"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    auto repaint = [this] { update(); };
    connect(m_view.horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(m_view.horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QSize RouteFooter::sizeHint() const { return {100, fontMetrics().height() + 8}; }

QString RouteFooter::Text() const { return m_route.FooterText(); }

void RouteFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::ButtonText));
    const int x = m_view.frameWidth() + m_view.horizontalHeader()->sectionViewportPosition(m_column);
    // The total may be wider than a narrow column: it then grows to the left.
    const int w = std::max(m_view.horizontalHeader()->sectionSize(m_column), fontMetrics().horizontalAdvance(Text()) + 8);
    const QRect cell(x + m_view.horizontalHeader()->sectionSize(m_column) - w, 0, w, height());
    p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, Text());
}
