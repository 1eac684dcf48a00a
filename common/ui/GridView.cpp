/*
 * Supplies an editable table grid for record models. GridView adds a context menu for inserting,
 * deleting, copying and pasting rows, moves on with Enter, and copies the selection as a
 * tab-separated block. A paste is parsed by SplitSheetText and written cell by cell through each
 * cell's own editor and delegate, so it meets the same checks as typing. GridDelegate's length and
 * range checks report refusals through RefuseInput, which during a paste only sets a flag that
 * WriteCell reads back. GridModel keeps persistent indexes on a moved row, and GridStrip paints
 * text under column spans in line with the header.
 */
#include "GridView.h"

#include "MainFrame.h"
#include "QtPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

#include <optional>
#include <set>

// With from 2 and to 5, row 2 becomes 5 and rows 3 to 5 shift up to 2 to 4; with from 5 and to 2,
// row 5 becomes 2 and rows 2 to 4 shift down to 3 to 5. Rows outside the span and all columns stay
// put.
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
        // Only a bare Enter commits and moves on; with a modifier the key goes to the base filter.
        // Returning true keeps the editor from also handling the key.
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

namespace {

// The column's horizontal header text, naming the field in messages.
QString CaptionOf(const QModelIndex &index)
{
    return index.model()->headerData(index.column(), Qt::Horizontal).toString();
}

} // namespace

bool GridDelegate::AcceptLength(const QModelIndex &index, const QString &text, int limit) const
{
    // Length counts UTF-16 units: a limit of 10 takes 10 and refuses 11.
    if (text.size() <= limit)
        return true;
    // Refusals go through the owning GridView so a paste can count them as failed cells instead of
    // showing them.
    if (auto *view = qobject_cast<GridView *>(parent()))
        view->RefuseInput(tr("\"%1\" takes at most %2 characters; \"%3\" was not taken.")
                              .arg(CaptionOf(index))
                              .arg(limit)
                              .arg(text));
    return false;
}

bool GridDelegate::AcceptRange(const QModelIndex &index, const QString &text, int minimum, int maximum) const
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 42 " passes a 0 to 100 range; "4.5" or an empty cell
    // fails the conversion and is refused.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (ok && value >= minimum && value <= maximum)
        return true;
    if (auto *view = qobject_cast<GridView *>(parent()))
        view->RefuseInput(tr("\"%1\" takes whole numbers from %2 to %3; \"%4\" was not taken.")
                              .arg(CaptionOf(index))
                              .arg(minimum)
                              .arg(maximum)
                              .arg(text.trimmed()));
    return false;
}

std::vector<QStringList> SplitSheetText(const QString &text)
{
    QString unified = text;
    // Windows and lone carriage-return line ends become plain newlines before splitting.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    // A trailing newline, as spreadsheets add, would otherwise paste an empty last row; text of
    // nothing but newlines yields no rows.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // A single tab anywhere makes every line tab-separated; otherwise semicolons separate cells.
    const bool tabs = unified.contains(QLatin1Char('\t'));
    const QChar separator = tabs ? QLatin1Char('\t') : QLatin1Char(';');
    std::vector<QStringList> rows;
    for (const QString &line : lines) {
        QStringList cells = tabs || line.contains(separator) ? line.split(separator) : QStringList{line};
        for (QString &cell : cells) {
            // A fully quoted cell loses its outer quotes and doubled quotes become one, so "say
            // ""hi""" becomes say "hi". Separators inside quotes still split the cell.
            if (cell.size() >= 2 && cell.startsWith(QLatin1Char('"')) && cell.endsWith(QLatin1Char('"')))
                cell = cell.mid(1, cell.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        }
        rows.push_back(cells);
    }
    return rows;
}

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    setTabKeyNavigation(true);
    // A block of cells can be selected for copying.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing over a cell start an edit.
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    setSortingEnabled(false);
    setAlternatingRowColors(false);
    // Rows get a fixed height of one text line plus 8 pixels, the height GridStrip also asks for.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mnuGrid"));
    m_menu->setSeparatorsCollapsible(true);
    // AddMenuCommands inserts before this separator, so added commands sit above the grid's own;
    // being collapsible, it is hidden while nothing precedes it.
    m_ownEnd = m_menu->addSeparator();
    auto add = [this](const char *name, const QString &caption, void (GridView::*slot)()) {
        QAction *a = m_menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_insert = add("mnuInsertRow", tr("&Insert Row"), &GridView::InsertRow);
    m_delete = add("mnuDeleteRow", tr("&Delete Row"), &GridView::DeleteRow);
    m_menu->addSeparator();
    m_copy = add("mnuCopy", tr("&Copy"), &GridView::CopySelection);
    m_paste = add("mnuPaste", tr("&Paste"), &GridView::PasteClipboard);
    // Shown beside the items; the keys themselves are the grid's.
    for (auto [action, key] : {std::pair{m_copy, QKeySequence::Copy}, std::pair{m_paste, QKeySequence::Paste}}) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
    }
}

GridView::~GridView() = default;

MainFrame *GridView::Frame() const
{
    // Walks up the parent chain to the nearest MainFrame, or null when the grid sits outside one.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *frame = qobject_cast<MainFrame *>(w))
            return frame;
    return nullptr;
}

Prompts &GridView::UserPrompts()
{
    // Prompts set on the grid win, then the frame's; a grid with neither makes its own once and
    // keeps it.
    if (m_prompts)
        return *m_prompts;
    if (MainFrame *frame = Frame())
        return frame->UserPrompts();
    if (!m_ownPrompts)
        m_ownPrompts = std::make_unique<QtPrompts>(this);
    return *m_ownPrompts;
}

GridModel *GridView::Records() const { return qobject_cast<GridModel *>(model()); }

void GridView::AddMenuCommands(const QList<QAction *> &commands) { m_menu->insertActions(m_ownEnd, commands); }

void GridView::PrepareContextMenu(const QModelIndex &cell)
{
    const GridModel *records = Records();
    // Insert and Delete appear only for models that manage records; Delete is enabled per current
    // row.
    const bool manages = records && records->CanAddRecords();
    const int row = currentIndex().row();
    m_insert->setVisible(manages);
    m_delete->setVisible(manages);
    m_delete->setEnabled(manages && row >= 0 && records->CanRemoveRecord(row));
    m_copy->setEnabled(currentIndex().isValid());
    // A grid whose cells are not typed into takes no paste.
    m_paste->setVisible(editTriggers() != NoEditTriggers);
    // The clipboard is read at each opening, so Paste follows what was copied elsewhere.
    m_paste->setEnabled(currentIndex().isValid() && !QApplication::clipboard()->text().isEmpty());
    // Emitted last, so listeners can adjust commands added through AddMenuCommands for the clicked
    // cell, which is invalid on empty space.
    emit contextMenuPreparing(cell);
}

void GridView::contextMenuEvent(QContextMenuEvent *event)
{
    // The scroll area hands over the viewport's position.
    const QModelIndex cell = indexAt(event->pos());
    // A right-click inside the selection keeps the block so Copy takes all of it; outside it, the
    // clicked cell becomes current.
    if (cell.isValid() && !selectionModel()->isSelected(cell))
        setCurrentIndex(cell);
    PrepareContextMenu(cell);
    m_menu->popup(event->globalPos());
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // Outside an edit Enter moves on like Tab; inside one, GridDelegate handles it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        const QModelIndex next = moveCursor(MoveNext, event->modifiers());
        if (next.isValid())
            setCurrentIndex(next);
        return;
    }
    // While editing, copy, paste and Delete belong to the editor and fall through to the base.
    if (state() != EditingState) {
        if (event->matches(QKeySequence::Copy)) {
            CopySelection();
            return;
        }
        // A grid that takes no typing leaves the paste key to the base.
        if (event->matches(QKeySequence::Paste) && editTriggers() != NoEditTriggers) {
            PasteClipboard();
            return;
        }
        const GridModel *records = Records();
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && records
            && records->CanRemoveRecord(currentIndex().row())) {
            DeleteRow();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

QString GridView::DeleteQuestion() { return QStringLiteral("Delete record?"); }

void GridView::CommitEdit()
{
    // Pushes an open editor's text into the model so a row operation or paste neither loses it nor
    // has it written back later.
    if (state() == EditingState)
        if (QWidget *editor = indexWidget(currentIndex()))
            commitData(editor);
}

void GridView::InsertRow()
{
    GridModel *records = Records();
    if (!records || !records->CanAddRecords())
        return;
    CommitEdit();
    const QModelIndex current = currentIndex();
    // With no current cell the record goes at the end; InsertRecord returns the row it used, or a
    // negative value when it adds nothing.
    const int at = records->InsertRecord(current.isValid() ? current.row() : records->rowCount());
    if (at >= 0)
        setCurrentIndex(records->index(at, std::max(current.column(), 0)));
}

void GridView::DeleteRow()
{
    GridModel *records = Records();
    // Committed before the question, so a value typed in the row is kept if the user cancels.
    CommitEdit();
    const int row = currentIndex().row();
    if (!records || row < 0 || !records->CanRemoveRecord(row))
        return;
    if (UserPrompts().Ask(DeleteQuestion(), PromptButtons::OkCancel, PromptIcon::Confirmation) != PromptAnswer::Ok)
        return;
    records->RemoveRecord(row);
}

QString GridView::SelectedText() const
{
    QModelIndexList cells = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    // With nothing selected the current cell alone is copied.
    if (cells.isEmpty() && currentIndex().isValid())
        cells << currentIndex();
    if (cells.isEmpty())
        return {};
    std::set<std::pair<int, int>> chosen;
    // The text covers the bounding block of the chosen cells: for cells (1,1), (1,2) and (2,1) the
    // second line holds one value and an empty field, so every line has the same number of tabs.
    int top = cells.first().row(), bottom = top, left = cells.first().column(), right = left;
    for (const QModelIndex &c : cells) {
        chosen.insert({c.row(), c.column()});
        top = std::min(top, c.row());
        bottom = std::max(bottom, c.row());
        left = std::min(left, c.column());
        right = std::max(right, c.column());
    }
    const GridModel *records = Records();
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        // The new-row line holds no record and is left out.
        if (records && records->IsNewRowLine(r))
            continue;
        QStringList line;
        for (int c = left; c <= right; ++c)
            line << (chosen.count({r, c}) ? model()->index(r, c).data().toString() : QString());
        lines << line.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void GridView::CopySelection()
{
    const QString text = SelectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void GridView::PasteClipboard() { Paste(QApplication::clipboard()->text()); }

void GridView::Paste(const QString &text)
{
    const std::vector<QStringList> lines = SplitSheetText(text);
    if (lines.empty() || !model())
        return;
    CommitEdit();
    // Closed after committing so the editor cannot write its old text over the pasted values.
    if (QWidget *editor = indexWidget(currentIndex()); editor && state() == EditingState)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    QModelIndex start = currentIndex();
    // Without a current cell the paste starts at the top-left cell; an empty model takes nothing.
    if (!start.isValid())
        start = model()->index(0, 0);
    if (!start.isValid())
        return;
    // Persistent so the start cell becomes current again even if a sorted table moves its row.
    const QPersistentModelIndex keep = start;
    QStringList bad;
    {
        // A paste is one step to undo, however many cells and rows it changes.
        std::optional<UndoGroup> step;
        if (MainFrame *frame = Frame())
            step.emplace(frame->Lifecycle(), tr("Paste"));
        // The undo group ends as the block closes, before the current cell is restored or failures
        // reported; outside a frame there is no group.
        bad = ApplyPaste(lines, start);
    }
    if (keep.isValid())
        setCurrentIndex(keep);
    if (!bad.isEmpty())
        UserPrompts().ShowMessage(tr("These cells could not be read and keep their values:\r\n%1").arg(bad.join(QStringLiteral("\r\n"))),
                                  MessageKind::Warning);
}

QStringList GridView::ApplyPaste(const std::vector<QStringList> &lines, const QModelIndex &start)
{
    QAbstractItemModel &table = *model();
    const GridModel *records = Records();
    // The rows there now are held by persistent indexes: a sorted table may move them as
    // they fill. Lines past the end go to the new-row line, where the table can grow.
    std::vector<QPersistentModelIndex> targets;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int row = start.row() + int(i);
        // Rows are taken before any write; an invalid index marks a line falling past the table's
        // rows.
        targets.emplace_back(row < table.rowCount() ? table.index(row, 0) : QModelIndex());
    }
    QStringList bad;
    // Makes RefuseInput flag refusals for WriteCell rather than show them.
    m_pasting = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        QPersistentModelIndex anchor = targets[i];
        if (!anchor.isValid()) {
            const int last = table.rowCount() - 1;
            // Each such line writes into the new-row line at the bottom; without one, the line is
            // reported by its 1-based row number.
            if (!records || last < 0 || !records->IsNewRowLine(last)) {
                bad << tr("row %1 (the table has no more rows)").arg(start.row() + int(i) + 1);
                continue;
            }
            anchor = table.index(last, 0);
        }
        // Cells beyond the last column are dropped without a report, and a row that disappears
        // while written ends its line.
        for (int c = 0; c < lines[i].size() && start.column() + c < table.columnCount() && anchor.isValid(); ++c) {
            const QModelIndex cell = table.index(anchor.row(), start.column() + c);
            const QString name = CellName(cell); // the row may move once written
            if (!WriteCell(cell, lines[i][c]))
                bad << name;
        }
    }
    m_pasting = false;
    return bad;
}

QString GridView::CellName(const QModelIndex &index) const
{
    QString row = model()->headerData(index.row(), Qt::Vertical).toString();
    // A blank header or the new-row line's "*" falls back to a 1-based number: row index 4 under
    // column Amount gives "row 5, Amount".
    if (row.isEmpty() || row == QLatin1String("*"))
        row = tr("row %1").arg(index.row() + 1);
    return row + QStringLiteral(", ") + CaptionOf(index);
}

bool GridView::WriteCell(const QModelIndex &index, const QString &pasted)
{
    // Computed and fixed cells are passed over: a copied block pastes back whole.
    if (!(model()->flags(index) & Qt::ItemIsEditable))
        return true;
    // The cell's own editor reads the text, as if the user had typed it.
    QAbstractItemDelegate *delegate = itemDelegateForIndex(index);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // A hidden editor on the viewport is made for this cell alone and deleted on return.
    const std::unique_ptr<QWidget> editor(delegate->createEditor(viewport(), option, index));
    if (!editor)
        return false;
    editor->hide();
    delegate->setEditorData(editor.get(), index);
    QString text = pasted.trimmed();
    if (auto *combo = qobject_cast<QComboBox *>(editor.get())) {
        // MatchFixedString ignores case; empty text finds nothing and sets index -1, clearing the
        // choice.
        const int at = combo->findText(text, Qt::MatchFixedString);
        if (at < 0 && !text.isEmpty())
            return false;
        combo->setCurrentIndex(at);
    } else if (auto *spin = qobject_cast<QSpinBox *>(editor.get())) {
        bool ok = false;
        const int value = text.toInt(&ok);
        // A number outside the spin box's range fails rather than being clamped.
        if (!ok || value < spin->minimum() || value > spin->maximum())
            return false;
        spin->setValue(value);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor.get())) {
        if (const QValidator *validator = edit->validator()) {
            // A decimal comma from a spreadsheet of another locale.
            if (text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('.')))
                text.replace(QLatin1Char(','), QLatin1Char('.'));
            int position = 0;
            // Empty text skips validation, so a blank cell clears the field.
            if (!text.isEmpty() && validator->validate(text, position) != QValidator::Acceptable)
                return false;
        }
        // Text longer than the editor's maximum fails rather than being cut.
        if (text.size() > edit->maxLength())
            return false;
        edit->setText(text);
        // Marked as modified, as typing would.
        edit->setModified(true);
    } else {
        // Editors of other kinds cannot be filled from text, so the cell fails.
        return false;
    }
    m_refused = false;
    // Delegate checks such as AcceptLength call RefuseInput, which sets m_refused while pasting.
    delegate->setModelData(editor.get(), model(), index);
    return !m_refused;
}

void GridView::RefuseInput(const QString &message)
{
    if (m_pasting) {
        m_refused = true;
        return;
    }
    // Told once the edit has closed: a box over an open editor would post it a second time.
    if (m_pendingRefusals.contains(message))
        return;
    m_pendingRefusals << message;
    // A zero timer shows the message once control returns to the event loop, after the editor has
    // closed.
    QTimer::singleShot(0, this, [this, message] {
        m_pendingRefusals.removeAll(message);
        UserPrompts().ShowMessage(message, MessageKind::Warning);
    });
}

// `cells` is called afresh at each paint and lookup, so the strip shows current values without
// being told; it repaints when columns resize, move or scroll.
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

// Height matches a grid row: one text line plus 8 pixels.
QSize GridStrip::sizeHint() const { return {100, fontMetrics().height() + 8}; }

QString GridStrip::TextAt(int column) const
{
    // Only a cell starting at `column` matches; a column inside a span gives empty text.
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
    // Header positions are within the viewport, so the frame and any row header are added: with
    // frame 1, row header 30 and a column at 120, the cell starts at 151.
    const int offset = m_view.frameWidth() + (m_view.verticalHeader()->isVisible() ? m_view.verticalHeader()->width() : 0);
    for (const Cell &c : m_cells()) {
        const int left = offset + header.sectionViewportPosition(c.first);
        // A cell runs from its first column's left edge to its last column's right edge.
        const int right = offset + header.sectionViewportPosition(c.last) + header.sectionSize(c.last);
        const QRect cell(left, 0, right - left, height());
        p.setPen(palette().color(QPalette::Mid));
        // Side lines are drawn only for spans and centred cells.
        if (c.last > c.first || c.alignment & Qt::AlignHCenter) {
            p.drawLine(cell.left(), 0, cell.left(), height());
            p.drawLine(cell.right(), 0, cell.right(), height());
        }
        p.setPen(palette().color(QPalette::ButtonText));
        // Text is inset 4 pixels each side and placed by the cell's own alignment.
        p.drawText(cell.adjusted(4, 0, -4, 0), int(c.alignment), c.text);
    }
}
