/*
 * Presents a ship's hydrostatic or ballast table to a grid view as records followed by one extra
 * new-row line. The view opens editors through the delegate, and the delegate posts text to the
 * model's setData. setData sends an edit on an existing record to SetValue and an edit on the
 * new-row line to Append. The hydrostatic subclasses keep records in ascending draft and move
 * persistent indexes when a record changes place. The ballast subclass keeps records in the order
 * they were entered. SetUnits switches captions and hints, and the view then refits its columns to
 * the new caption widths.
 */
#include "ShipGrid.h"

#include "NumberEdit.h"
#include "Prompts.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

// ---- Model ------------------------------------------------------------------------------

TShipTableModel::TShipTableModel(std::vector<TShipColumn> columns, QObject *parent)
    : GridModel(parent), m_columns(std::move(columns))
{
}

// For example, 3 records give rows 0 to 2 for the records and row 3 for the new-row line.
int TShipTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : RecordCount() + 1; }

int TShipTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TShipTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TShipColumn column = Column(index.column());
    switch (role) {
    // The new-row line shows blank, and numbers show with three decimals, so 7.5 reads "7.500".
    case Qt::DisplayRole: {
        if (IsNewRowLine(index.row()))
            return QString();
        const QVariant v = Value(index.row(), column);
        return IsText(column) ? v.toString() : QString::number(v.toDouble(), 'f', 3);
    }
    case Qt::EditRole:
        // On the new-row line the editor starts from the value a fresh record would get in that
        // column.
        return IsNewRowLine(index.row()) ? NewRecordValue(column) : Value(index.row(), column);
    case Qt::TextAlignmentRole:
        return int((IsText(column) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        return ShipColumnHint(column, m_metric, m_mctPerMeter);
    default:
        return {};
    }
}

bool TShipTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // An edit on the new-row line creates a record, and an edit on any other line changes that
    // record in place.
    if (IsNewRowLine(index.row()))
        Append(Column(index.column()), value);
    else
        SetValue(index.row(), Column(index.column()), value);
    return true;
}

QVariant TShipTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return ShipColumnCaption(Column(section), m_metric, m_mctPerMeter);
        if (role == Qt::ToolTipRole)
            return ShipColumnHint(Column(section), m_metric, m_mctPerMeter);
        return {};
    }
    // The row indicator marks the new-row line only.
    if (role == Qt::DisplayRole)
        return IsNewRowLine(section) ? QStringLiteral("*") : QString();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

void TShipTableModel::SetUnits(bool metric, bool mctPerMeter)
{
    m_metric = metric;
    // The per-meter M.C.T. choice counts only in the metric system; with metric false it is stored
    // as false.
    m_mctPerMeter = metric && mctPerMeter;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // Only the hints change, so only the tooltip role is signalled, and only over the record rows;
    // with no records this is skipped, because the range would start at row -1.
    if (RecordCount() > 0)
        emit dataChanged(index(0, 0), index(RecordCount() - 1, columnCount() - 1), {Qt::ToolTipRole});
}

// ---- Hydrostatic table ------------------------------------------------------------------

namespace
{

// Returns a reference into the record so that callers can both read and write it. Draft and any
// column not listed here, Tank included, map to Draft.
double &Field(THydrostaticRecord &r, TShipColumn column)
{
    switch (column) {
    case TShipColumn::Displacement: return r.Displacement;
    case TShipColumn::TPC: return r.TPC;
    case TShipColumn::MCT: return r.MCT;
    case TShipColumn::LCF: return r.LCF;
    case TShipColumn::FwdPPDist: return r.FwdPPDist;
    case TShipColumn::AftPPDist: return r.AftPPDist;
    case TShipColumn::MidPPDist: return r.MidPPDist;
    default: return r.Draft;
    }
}

// Column order of the hydrostatic grid; Column(c) indexes into this.
const std::vector<TShipColumn> kHydrostaticColumns{
    TShipColumn::Draft, TShipColumn::Displacement, TShipColumn::TPC,       TShipColumn::MCT,
    TShipColumn::LCF,   TShipColumn::FwdPPDist,    TShipColumn::AftPPDist, TShipColumn::MidPPDist};

} // namespace

THydrostaticModel::THydrostaticModel(THydrostaticTable &table, QObject *parent)
    : TShipTableModel(kHydrostaticColumns, parent), m_table(table)
{
}

QVariant THydrostaticModel::NewRecordValue(TShipColumn column) const
{
    // A local copy is enough: the QVariant takes the double before r goes out of scope.
    THydrostaticRecord r = THydrostaticTable::NewRecord();
    return Field(r, column);
}

QVariant THydrostaticModel::Value(int row, TShipColumn column) const
{
    THydrostaticRecord r = m_table[row];
    return Field(r, column);
}

void THydrostaticModel::SetValue(int row, TShipColumn column, const QVariant &value)
{
    THydrostaticRecord r = m_table[row];
    Field(r, column) = value.toDouble();
    // When the draft is unchanged the record stays on its row, so a plain row update is enough.
    if (r.Draft == m_table[row].Draft) {
        m_table.Update(row, r);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return;
    }
    // A new draft may move the record. The table's Update returns the row where it lands, and
    // FollowMovedRow is given the old and new row inside the layout-change pair.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const int to = m_table.Update(row, r);
    FollowMovedRow(row, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int THydrostaticModel::InsertInPlace(const THydrostaticRecord &record)
{
    const auto &rows = m_table.Rows();
    // Finds the position after every row whose draft is smaller or equal, which assumes rows are
    // already ascending. For drafts 2, 4, 4, 6 and a new draft of 4, at = 3. The table's Insert
    // must place the record at the same index, or the view's rows drift from the table.
    const int at = int(std::upper_bound(rows.begin(), rows.end(), record.Draft,
                                        [](double d, const THydrostaticRecord &x) { return d < x.Draft; })
                       - rows.begin());
    beginInsertRows({}, at, at);
    m_table.Insert(record);
    endInsertRows();
    return at;
}

// The requested row is ignored, because the draft of a new record decides where it goes.
int THydrostaticModel::InsertRecord(int) { return InsertInPlace(THydrostaticTable::NewRecord()); }

void THydrostaticModel::Append(TShipColumn column, const QVariant &value)
{
    THydrostaticRecord r = THydrostaticTable::NewRecord();
    Field(r, column) = value.toDouble();
    const int at = InsertInPlace(r);
    // The edited cell was on the new-row line, now one further down: it belongs to the record.
    const int line = RecordCount();
    emit layoutAboutToBeChanged();
    for (const QModelIndex &p : persistentIndexList())
        if (p.row() == line)
            changePersistentIndex(p, index(at, p.column()));
    emit layoutChanged();
}

void THydrostaticModel::RemoveRecord(int row)
{
    // Out-of-range rows, the new-row line included, are ignored.
    if (row < 0 || row >= RecordCount())
        return;
    beginRemoveRows({}, row, row);
    m_table.Remove(row);
    endRemoveRows();
}

// ---- Ballast table ----------------------------------------------------------------------

TBallastModel::TBallastModel(std::vector<TBallastRecord> &rows, QObject *parent)
    : TShipTableModel({TShipColumn::Tank, TShipColumn::Capacity}, parent), m_rows(rows)
{
}

QVariant TBallastModel::NewRecordValue(TShipColumn column) const
{
    const TBallastRecord r = TDM::tblballastNewRecord();
    return column == TShipColumn::Tank ? QVariant(r.Tank.Text()) : QVariant(r.Capacity);
}

QVariant TBallastModel::Value(int row, TShipColumn column) const
{
    // The row must be below the vector's size, since the new-row line never reaches here.
    const TBallastRecord &r = m_rows[size_t(row)];
    return column == TShipColumn::Tank ? QVariant(r.Tank.Text()) : QVariant(r.Capacity);
}

void TBallastModel::SetValue(int row, TShipColumn column, const QVariant &value)
{
    TBallastRecord &r = m_rows[size_t(row)];
    if (column == TShipColumn::Tank)
        r.Tank = value.toString();
    else
        r.Capacity = value.toDouble();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TBallastModel::Append(TShipColumn column, const QVariant &value)
{
    // The edited line becomes the record; a fresh new-row line appears under it.
    const int row = RecordCount();
    beginInsertRows({}, row + 1, row + 1);
    m_rows.push_back(TDM::tblballastNewRecord());
    endInsertRows();
    SetValue(row, column, value);
    emit headerDataChanged(Qt::Vertical, row, row + 1);
}

int TBallastModel::InsertRecord(int row)
{
    // Out-of-range positions are pulled into range, so -1 becomes 0 and a row past the end becomes
    // RecordCount(), just above the new-row line.
    row = std::clamp(row, 0, RecordCount());
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, TDM::tblballastNewRecord());
    endInsertRows();
    // Every row from the inserted one down to the new-row line is renumbered.
    emit headerDataChanged(Qt::Vertical, row, RecordCount());
    return row;
}

void TBallastModel::RemoveRecord(int row)
{
    if (row < 0 || row >= RecordCount())
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

// ---- Delegate ---------------------------------------------------------------------------

QWidget *TShipGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The numeric input setup is skipped only for the tank column. A model that is not a ship
    // table gets numeric input too.
    const auto *model = qobject_cast<const TShipTableModel *>(index.model());
    auto *edit = new QLineEdit(parent);
    // A tank name over its length is refused when posted, not cut while typed.
    if (!model || !TShipTableModel::IsText(model->Column(index.column())))
        AcceptPointNumbers(*edit);
    // Held through a QPointer, so OpenEditor returns null once the editor widget is deleted.
    m_editor = edit;
    return edit;
}

void TShipGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    const QVariant value = index.data(Qt::EditRole);
    // Numbers get up to 15 significant digits, so 1.23456 edits as "1.23456" rather than the
    // displayed "1.235". Clearing the modified flag lets setModelData tell typing apart from
    // passing through the cell.
    edit->setText(value.typeId() == QMetaType::QString ? value.toString() : QString::number(value.toDouble(), 'g', 15));
    edit->setModified(false);
    edit->selectAll();
}

void TShipGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    const auto *ship = qobject_cast<const TShipTableModel *>(model);
    if (!edit || !ship)
        return;
    // Passing through the new-row line appends nothing; typing there does.
    if (ship->IsNewRowLine(index.row()) && !edit->isModified())
        return;
    // If AcceptLength refuses the tank name, nothing is posted.
    if (TShipTableModel::IsText(ship->Column(index.column())) && !AcceptLength(index, edit->text(), TText30::MaxLength))
        return;
    const QVariant value = TShipTableModel::IsText(ship->Column(index.column()))
                               ? QVariant(edit->text())
                               : QVariant(ReadPointNumber(edit->text())); // an emptied cell is 0
    // An unchanged value on an existing record is not posted, so no update or recheck follows. On
    // the new-row line any typed value is posted, even one equal to the new-record value.
    if (!ship->IsNewRowLine(index.row()) && index.data(Qt::EditRole) == value)
        return;
    model->setData(index, value);
}

// ---- View -------------------------------------------------------------------------------

TShipGridView::TShipGridView(Prompts &prompts, const QString &objectName, QWidget *parent)
    : GridView(parent), m_delegate(new TShipGridDelegate(this))
{
    SetPrompts(&prompts);
    setObjectName(objectName);
    horizontalHeader()->setSectionsMovable(false);
    // Just wide enough for the "*" that marks the new-row line.
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("MM")));
    setItemDelegate(m_delegate);
}

void TShipGridView::SetShipModel(TShipTableModel *model)
{
    m_model = model;
    setModel(model);
    // A unit switch changes the captions, so the columns are sized again.
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation) {
        if (orientation == Qt::Horizontal)
            FitColumns();
    });
    FitColumns();
}

void TShipGridView::FitColumns()
{
    if (!m_model)
        return;
    const QFontMetrics fm = horizontalHeader()->fontMetrics();
    // A number column fits at least "00000.000" plus 12 pixels, or its caption plus 24 pixels if
    // that is wider.
    const int least = fm.horizontalAdvance(QStringLiteral("00000.000")) + 12;
    bool textColumn = false;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString caption = m_model->headerData(c, Qt::Horizontal).toString();
        setColumnWidth(c, std::max(least, fm.horizontalAdvance(caption) + 24));
        // Spare width goes to the tank names, else to the last column.
        if (TShipTableModel::IsText(m_model->Column(c))) {
            horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
            textColumn = true;
        }
    }
    horizontalHeader()->setStretchLastSection(!textColumn);
}

void TShipGridView::CommitEdit()
{
    // Only when an editor is open and the view is still editing: commitData runs setModelData,
    // then the editor is closed without moving to another cell.
    if (QWidget *editor = m_delegate->OpenEditor(); editor && state() == EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TShipGridView::DeleteCurrentRecord()
{
    // An unfinished edit is posted before its row can be removed.
    CommitEdit();
    DeleteRow();
}

void TShipGridView::keyPressEvent(QKeyEvent *event)
{
    // Exactly Ctrl; Ctrl+Shift+Del and a plain Delete go to GridView.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        DeleteCurrentRecord();
        return;
    }
    GridView::keyPressEvent(event);
}
