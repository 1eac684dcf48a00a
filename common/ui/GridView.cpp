#include "GridView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

void GridModel::FollowMovedRow(int from, int to)
{
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    for (const QModelIndex &p : persistent) {
        int row = p.row();
        if (row == from)
            row = to;
        else if (from < to && row > from && row <= to)
            --row;
        else if (to < from && row >= to && row < from)
            ++row;
        moved << index(row, p.column());
    }
    changePersistentIndexList(persistent, moved);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (auto *editor = qobject_cast<QWidget *>(object)) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    setTabKeyNavigation(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    setSortingEnabled(false);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        const QModelIndex next = moveCursor(MoveNext, event->modifiers());
        if (next.isValid())
            setCurrentIndex(next);
        return;
    }
    QTableView::keyPressEvent(event);
}

GridStrip::GridStrip(QTableView &view, std::function<std::vector<Cell>()> cells, QWidget *parent)
    : QWidget(parent), m_view(view), m_cells(std::move(cells))
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    auto repaint = [this] { update(); };
    connect(m_view.horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(m_view.horizontalHeader(), &QHeaderView::sectionMoved, this, repaint);
    connect(m_view.horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QSize GridStrip::sizeHint() const { return {100, fontMetrics().height() + 8}; }

QString GridStrip::TextAt(int column) const
{
    for (const Cell &c : m_cells())
        if (c.first == column)
            return c.text;
    return {};
}

void GridStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    const QHeaderView &header = *m_view.horizontalHeader();
    const int offset = m_view.frameWidth() + (m_view.verticalHeader()->isVisible() ? m_view.verticalHeader()->width() : 0);
    for (const Cell &c : m_cells()) {
        const int left = offset + header.sectionViewportPosition(c.first);
        const int right = offset + header.sectionViewportPosition(c.last) + header.sectionSize(c.last);
        const QRect cell(left, 0, right - left, height());
        p.setPen(palette().color(QPalette::Mid));
        if (c.last > c.first || c.alignment & Qt::AlignHCenter) {
            p.drawLine(cell.left(), 0, cell.left(), height());
            p.drawLine(cell.right(), 0, cell.right(), height());
        }
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(cell.adjusted(4, 0, -4, 0), int(c.alignment), c.text);
    }
}
