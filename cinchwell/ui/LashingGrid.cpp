/*
 * Presents the document's lashing rows as an editable grid, with one extra line at the bottom for
 * adding a lashing. An edit flows from an editor through LashingDelegate::setModelData, which
 * converts and checks the text, into LashingModel::setData and on to the document. The document's
 * calculated signal returns through Recalculated to repaint the computed columns. While a row is
 * inserted or removed, m_structureChanging holds back those announcements until the row change is
 * complete. LashingView adds Ctrl+Del removal, and LashingFooter redraws its column sums whenever
 * cells or rows change.
 */
#include "LashingGrid.h"

#include "SecuringDocument.h"
#include "UnitBase.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QRegularExpression>

#include <algorithm>

// ---- Model ------------------------------------------------------------------------------

LashingModel::LashingModel(SecuringDocument &document, QObject *parent)
    : GridModel(parent), m_document(document)
{
    // Whole-table changes come from the document (new rows, an opened file).
    connect(&m_document, &SecuringDocument::rowsReset, this, [this] {
        // A full reset, not per-row signals, so the view rebuilds its row count, new-row line
        // included, from the document's new RowCount().
        beginResetModel();
        endResetModel();
    });
    connect(&m_document, &SecuringDocument::calculated, this, &LashingModel::Recalculated);
}

int LashingModel::rowCount(const QModelIndex &parent) const
{
    // One more than the document holds, for the new-row line, so an empty document still shows one
    // row (0 + 1).
    return parent.isValid() ? 0 : m_document.RowCount() + 1;
}

int LashingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_document.Columns().size());
}

// The new-row line is the index just past the last lashing: with 3 lashings it is row 3.
bool LashingModel::IsNewRowLine(int row) const { return row == m_document.RowCount(); }

// Rejects negative rows and the new-row line, which is not a lashing.
bool LashingModel::CanRemoveRecord(int row) const { return row >= 0 && row < m_document.RowCount(); }

int LashingModel::InsertRecord(int row)
{
    // A row past the end inserts just above the new-row line: with 3 lashings, row 7 becomes 3.
    row = std::clamp(row, 0, m_document.RowCount());
    // The document recalculates inside InsertRow, and announcing computed cells between
    // beginInsertRows and endInsertRows would give the view indexes it does not yet have.
    // Recalculated runs afterwards instead.
    m_structureChanging = true;
    beginInsertRows({}, row, row);
    m_document.InsertRow(row);
    endInsertRows();
    m_structureChanging = false;
    Recalculated();
    return row;
}

QVariant LashingModel::data(const QModelIndex &index, int role) const
{
    // The new-row line shows nothing in any role; its starting values only appear in its editor.
    if (!index.isValid() || IsNewRowLine(index.row()))
        return {};
    const LashingColumn &column = m_document.Columns()[size_t(index.column())];
    const QVariant &cell = m_document.Cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (!cell.isValid())
            return QString();
        // Reals show the column's fixed decimals: 2.5 with 2 decimals reads "2.50".
        if (column.kind == CellKind::Real)
            return QString::number(cell.toDouble(), 'f', column.decimals);
        return cell.toString();
    case Qt::EditRole:
        return cell;
    case Qt::TextAlignmentRole:
        // Numbers align right and everything else aligns left, so digits line up down a column.
        if (column.kind == CellKind::Real || column.kind == CellKind::Integer)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        // Every cell of a column shows the column's hint as its tooltip.
        return QLatin1String(column.hint);
    default:
        return {};
    }
}

bool LashingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    int row = index.row();
    if (IsNewRowLine(row)) {
        // Leaving the new-row line untouched appends nothing.
        const LashingColumn &column = m_document.Columns()[size_t(index.column())];
        // Posting the column's own starting value counts as untouched and appends nothing. An
        // empty value is not matched here, so it does append.
        if (value.isValid() && value == column.newRowValue)
            return false;
        // The edited line becomes the new lashing and the new-row line moves one down. With 3
        // lashings, editing row 3 appends lashing 3, and the fresh line is row 4.
        beginInsertRows({}, row + 1, row + 1); // a fresh new-row line under the appended lashing
        m_document.AppendRow();
        endInsertRows();
    }
    m_document.SetCell(row, index.column(), value);
    // The whole row is reported, first column to last, not only the edited cell.
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return true;
}

QVariant LashingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // Out-of-range sections get no caption rather than indexing past Columns().
        if (section < 0 || section >= columnCount())
            return {};
        const LashingColumn &column = m_document.Columns()[size_t(section)];
        if (role == Qt::DisplayRole)
            return QString::fromUtf8(column.caption);
        if (role == Qt::ToolTipRole)
            return QString::fromUtf8(column.hint);
        return {};
    }
    // The row indicator: only the new-row line is marked.
    if (role == Qt::DisplayRole)
        return IsNewRowLine(section) ? QStringLiteral("*") : QString();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

void LashingModel::RemoveLashing(int row)
{
    // Out-of-range rows and the new-row line are ignored, so Ctrl+Del there does nothing.
    if (row < 0 || row >= m_document.RowCount())
        return;
    // The document recalculates while removing; its computed cells are announced afterwards.
    m_structureChanging = true;
    beginRemoveRows({}, row, row);
    m_document.RemoveRow(row);
    endRemoveRows();
    m_structureChanging = false;
    // Called only after the flag is cleared, so the computed cells are announced once the rows are
    // consistent.
    Recalculated();
}

void LashingModel::Recalculated()
{
    // The calculation writes the computed columns of every row.
    if (m_structureChanging)
        return;
    // Only computed columns are signalled, one range per column over all lashings. Nothing is
    // signalled with no lashings, where RowCount() - 1 would be -1.
    const std::vector<LashingColumn> &columns = m_document.Columns();
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].computed && m_document.RowCount() > 0)
            emit dataChanged(index(0, int(c)), index(m_document.RowCount() - 1, int(c)));
}

// ---- Delegate ---------------------------------------------------------------------------

namespace
{

const LashingColumn *ColumnOf(const QModelIndex &index)
{
    // A null result makes every delegate method fall back to the plain item delegate. This happens
    // for another model or a column outside Columns().
    const auto *model = qobject_cast<const LashingModel *>(index.model());
    if (!model || index.column() < 0 || index.column() >= int(model->Document().Columns().size()))
        return nullptr;
    return &model->Document().Columns()[size_t(index.column())];
}

} // namespace

QWidget *LashingDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const LashingColumn *column = ColumnOf(index);
    if (!column)
        return QStyledItemDelegate::createEditor(parent, option, index);
    switch (column->kind) {
    case CellKind::List: {
        auto *combo = new QComboBox(parent);
        combo->addItems(column->items);
        // A choice is posted at once, not when the cell is left.
        connect(combo, &QComboBox::activated, this, [this, combo] { emit const_cast<LashingDelegate *>(this)->commitData(combo); });
        return combo;
    }
    case CellKind::Integer: {
        // Any whole number can be typed; one out of range is refused when posted.
        auto *edit = new QLineEdit(parent);
        // Up to nine digits keeps text.toInt within int, since 999999999 is below 2^31. The
        // column's range is checked in setModelData.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
    case CellKind::Real: {
        auto *edit = new QLineEdit(parent);
        AcceptPointNumbers(*edit);
        return edit;
    }
    case CellKind::Text:
        return new QLineEdit(parent);
    }
    // Reached only for a cell kind the switch does not list.
    return nullptr;
}

void LashingDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const LashingColumn *column = ColumnOf(index);
    const auto *model = qobject_cast<const LashingModel *>(index.model());
    if (!column || !model)
        return QStyledItemDelegate::setEditorData(editor, index);
    // The new-row line edits the values a new lashing starts with.
    const QVariant value = model->IsNewRowLine(index.row()) ? column->newRowValue : index.data(Qt::EditRole);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A text missing from the items gives indexOf -1, as does an empty cell, leaving no entry
        // selected.
        combo->setCurrentIndex(value.isValid() ? int(column->items.indexOf(value.toString())) : -1);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // Reals are edited at 15 significant digits, not the display's fixed decimals, so 2.345
        // shown as "2.3" is edited as "2.345".
        edit->setText(!value.isValid() ? QString()
                      : column->kind == CellKind::Real ? QString::number(value.toDouble(), 'g', 15)
                                                       : value.toString());
        // Selecting all lets typing replace the old value.
        edit->selectAll();
    }
}

void LashingDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const LashingColumn *column = ColumnOf(index);
    if (!column)
        return QStyledItemDelegate::setModelData(editor, model, index);
    QVariant value;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // With no entry selected, value stays invalid and the cell is cleared.
        if (combo->currentIndex() >= 0)
            value = combo->currentText();
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        const QString text = edit->text().trimmed();
        if (column->kind == CellKind::Real) {
            bool ok = false;
            const double v = ReadPointNumber(text, &ok);
            // Text that ReadPointNumber cannot read posts an invalid value, which clears the cell.
            value = ok ? QVariant(v) : QVariant();
        } else if (column->kind == CellKind::Integer) {
            // An out-of-range number returns without posting, so the cell keeps its old value.
            // Empty text skips the check and clears the cell.
            if (!text.isEmpty() && !AcceptRange(index, text, column->minimum, column->maximum))
                return;
            value = text.isEmpty() ? QVariant() : QVariant(text.toInt());
        } else {
            // A maxLength of zero or less means no length limit.
            if (column->maxLength > 0 && !AcceptLength(index, text, column->maxLength))
                return;
            value = text.isEmpty() ? QVariant() : QVariant(text);
        }
    }
    // An unchanged cell is no edit: it neither marks the document nor recalculates.
    const auto *lashings = qobject_cast<const LashingModel *>(model);
    // The new-row line always posts, since its stored value is empty and setData decides whether
    // to append.
    if (lashings && !lashings->IsNewRowLine(index.row()) && index.data(Qt::EditRole) == value)
        return;
    model->setData(index, value);
}

// ---- View -------------------------------------------------------------------------------

LashingView::LashingView(QWidget *parent) : GridView(parent)
{
    // Two wide letters are enough, because the row header shows only the "*" of the new-row line.
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("MM")));
    setItemDelegate(new LashingDelegate(this));
}

void LashingView::keyPressEvent(QKeyEvent *event)
{
    // Only Ctrl exactly: Ctrl+Shift+Del goes on to the grid. The key is consumed even when the
    // model is not a LashingModel.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        if (auto *lashings = qobject_cast<LashingModel *>(model()))
            lashings->RemoveLashing(currentIndex().row());
        return;
    }
    GridView::keyPressEvent(event);
}

// ---- Footer -----------------------------------------------------------------------------

LashingFooter::LashingFooter(QTableView &view, SecuringDocument &document, std::vector<Sum> sums, QWidget *parent)
    : GridStrip(view,
                [&document, sums] {
                    std::vector<Cell> cells;
                    for (const Sum &s : sums)
                        cells.push_back({s.column, s.column, QString::number(document.ColumnSum(s.column), 'f', s.decimals)});
                    return cells;
                },
                parent)
{
    setObjectName(QStringLiteral("gvDataFooter"));
    // Every sum depends on all rows, so any cell or row change repaints the whole strip.
    auto repaint = [this] { update(); };
    connect(&document, &SecuringDocument::cellChanged, this, repaint);
    connect(&document, &SecuringDocument::rowsReset, this, repaint);
    connect(&document, &SecuringDocument::rowsInserted, this, repaint);
    connect(&document, &SecuringDocument::rowsRemoved, this, repaint);
}
