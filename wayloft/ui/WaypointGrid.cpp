/*
 * Shows the route and the library in read-only tables without copying them. Each model holds a
 * row-count callback and a list of columns, and each column holds a caption, an alignment and a
 * callback that produces one cell's text from its row number. Refresh resets a model so views
 * reread everything after the data changed. WaypointView keeps a single whole-row selection,
 * reports user moves as rowChosen and Enter or a double click as rowActivated, and lets code move
 * the selection through ShowCurrent without emitting rowChosen. RouteFooter paints the route's
 * footer text under the grid, aligned to one column's right edge.
 */
#include "WaypointGrid.h"

#include "RoutePlan.h"
#include "WaypointLibrary.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

const Qt::Alignment NumberAlignment = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment TextAlignment = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

// ---- Models -----------------------------------------------------------------------------

WaypointTableModel::WaypointTableModel(std::function<int()> count, std::vector<WaypointColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_count(std::move(count)), m_columns(std::move(columns))
{
}

int WaypointTableModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows; any index with a parent has none, as a flat table needs.
    return parent.isValid() ? 0 : m_count();
}

int WaypointTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant WaypointTableModel::data(const QModelIndex &index, int role) const
{
    // The count is read again on each call, so a cell asked for after the data shrank but before
    // Refresh gives nothing instead of reading past the end.
    if (!index.isValid() || index.row() >= m_count() || index.column() >= columnCount())
        return {};
    const WaypointColumn &column = m_columns[size_t(index.column())];
    // The column's alignment applies to every row of that column.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.alignment);
    // Only display text is given; other roles such as tooltip or edit get nothing.
    if (role != Qt::DisplayRole)
        return {};
    return column.text(index.row());
}

QVariant WaypointTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal captions are given; out-of-range sections get nothing.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return m_columns[size_t(section)].caption;
}

void WaypointTableModel::Refresh()
{
    // A reset with nothing in between makes the views drop their rows, selection and current
    // index, then reread the count and cells.
    beginResetModel();
    endResetModel();
}

// Each cell takes only its own field: a row as a whole would build both its texts.
RouteWaypointModel::RouteWaypointModel(const TRoutePlan &route, QObject *parent)
    : WaypointTableModel([&route] { return route.Count(); },
                         {
                             {QStringLiteral("Wpt No."), NumberAlignment,
                              [&route](int r) { return QString::number(route.Waypoints().OrdNumber(r)); }},
                             {QStringLiteral("Wpt Name"), TextAlignment, [&route](int r) { return route.Waypoints().WpName(r); }},
                             {QStringLiteral("Latitude"), NumberAlignment,
                              [&route](int r) { return LatitudeDisplayText(route.Waypoints().Latitude(r)); }},
                             {QStringLiteral("Longitude"), NumberAlignment,
                              [&route](int r) { return LongitudeDisplayText(route.Waypoints().Longitude(r)); }},
                             {QStringLiteral("Course [°]"), NumberAlignment,
                              [&route](int r) { return QString::number(route.Waypoints().CalcCourse(r), 'f', 1); }},
                             {QStringLiteral("Distance [nm]"), NumberAlignment,
                              [&route](int r) { return QString::number(route.Waypoints().CalcDistance(r), 'f', 2); }},
                         },
                         parent)
{
}

// The callbacks capture the library by reference, so the model must not outlive it. Positions show
// the library's computed text as is, while the route model formats its numbers with
// LatitudeDisplayText and LongitudeDisplayText.
LibraryWaypointModel::LibraryWaypointModel(const TWaypointLibrary &library, QObject *parent)
    : WaypointTableModel([&library] { return library.Count(); },
                         {
                             {QStringLiteral("Wp. No."), NumberAlignment,
                              [&library](int r) { return QString::number(library.At(r).WpId); }},
                             {QStringLiteral("Wpt Name"), TextAlignment, [&library](int r) { return library.At(r).WpName; }},
                             {QStringLiteral("Latitude"), NumberAlignment,
                              [&library](int r) { return library.At(r).CalcLatitude(); }},
                             {QStringLiteral("Longitude"), NumberAlignment,
                              [&library](int r) { return library.At(r).CalcLongitude(); }},
                         },
                         parent)
{
}

// ---- View -------------------------------------------------------------------------------

WaypointView::WaypointView(QWidget *parent) : GridView(parent)
{
    setEditTriggers(NoEditTriggers);
    // One row at a time, always selected whole, so the selection and the current row agree.
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    // Sorting stays off, because view rows must equal the data's own indices, which rowChosen
    // reports and ShowCurrent takes.
    setSortingEnabled(false);
    // Tab leaves the grid instead of stepping through cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of one text line plus 6 pixels, for example 20 for a 14-pixel font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The last column takes up whatever width remains.
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // Only a double click on a cell activates a row; empty area below the rows does nothing.
        if (index.isValid())
            emit rowActivated(index.row());
    });
}

void WaypointView::ShowCurrent(int row)
{
    // m_showing brackets the selection change so currentChanged knows the move came from code and
    // stays silent.
    m_showing = true;
    // A row of -1 or one past the end clears the selection instead, for example after the last row
    // was deleted.
    if (row >= 0 && model() && row < model()->rowCount()) {
        const QModelIndex index = model()->index(row, 0);
        // Selects the whole row and makes its first cell current in one step.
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
    // Emits only when the user moves to a different row; moving between cells of the same row, or
    // to no row, stays silent.
    if (!m_showing && current.isValid() && current.row() != previous.row())
        emit rowChosen(current.row());
}

void WaypointView::keyPressEvent(QKeyEvent *event)
{
    // Enter or Return on a current row activates it, like a double click, instead of the view's
    // own key handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit rowActivated(currentIndex().row());
        return;
    }
    // Plain Delete runs the grid's delete command only when one is set and enabled and a row is
    // current. Other Delete combinations go to the view.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && m_deleteCommand
        && m_deleteCommand->isEnabled() && currentIndex().isValid()) {
        m_deleteCommand->trigger();
        return;
    }
    GridView::keyPressEvent(event);
}

// ---- Footer -----------------------------------------------------------------------------

RouteFooter::RouteFooter(QTableView &view, const TRoutePlan &route, int column, QWidget *parent)
    : QWidget(parent), m_view(view), m_route(route), m_column(column)
{
    setObjectName(QStringLiteral("RouteFooter"));
    // The background is filled with the button colour, like a header strip.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    auto repaint = [this] { update(); };
    // The total follows its column's position, so the footer repaints when columns resize or the
    // grid scrolls sideways.
    connect(m_view.horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(m_view.horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

// The height is one text line plus 8 pixels; the width is a nominal 100.
QSize RouteFooter::sizeHint() const { return {100, fontMetrics().height() + 8}; }

QString RouteFooter::Text() const { return m_route.FooterText(); }

void RouteFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    // A line in the Mid colour along the top separates the footer from the grid.
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::ButtonText));
    // x is the column's left edge in footer coordinates: the view's frame width plus the section's
    // position in the scrolled viewport.
    const int x = m_view.frameWidth() + m_view.horizontalHeader()->sectionViewportPosition(m_column);
    // The total may be wider than a narrow column: it then grows to the left.
    const int w = std::max(m_view.horizontalHeader()->sectionSize(m_column), fontMetrics().horizontalAdvance(Text()) + 8);
    // The cell always ends at the column's right edge. Example: a column at x 300 that is 80 wide,
    // with text 120 wide, gives w = 128 and a cell from 252 to 380.
    const QRect cell(x + m_view.horizontalHeader()->sectionSize(m_column) - w, 0, w, height());
    // 4 pixels of padding each side, with the text right-aligned so the total sits under the
    // column's right-aligned numbers.
    p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, Text());
}
