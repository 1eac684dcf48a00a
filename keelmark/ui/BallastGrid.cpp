/*
 * Shows the survey's ballast table in a grid and sends every edit back to SurveyDocument. The
 * model maps grid rows to survey rows one to one. Only for a manual survey it adds a trailing
 * new-row line. The delegate fills and reads the line editors and decides whether a post counts as
 * an edit. The view adds the bulk-command menu and Ctrl+Del. The survey re-sorts by tank, so
 * appends and renames return a new index, and the model moves the row there so the current cell
 * follows the tank.
 */
#include "BallastGrid.h"

#include "NumberEdit.h"

#include <UnitBase.h>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace {

// There is no range check here; every caller in this file passes a model column, which columnCount
// keeps below BallastColumnCount.
BallastColumn ColumnAt(int column) { return static_cast<BallastColumn>(column); }

} // namespace

// ---- Model ------------------------------------------------------------------------------

BallastModel::BallastModel(SurveyDocument &survey, QObject *parent) : GridModel(parent), m_survey(survey) {}

bool BallastModel::IsManual() const { return m_survey.BallastGridIsManual(); }

// The new-row line sits one past the last tank, so with 4 tanks it is row 4; in an automatic
// survey no row qualifies.
bool BallastModel::IsNewRowLine(int row) const { return IsManual() && row == m_survey.Ballast().RowCount(); }

bool BallastModel::CanRemoveRecord(int row) const { return IsManual() && row >= 0 && row < m_survey.Ballast().RowCount(); }

// Adds a default tank as if the new-row line had been filled in and returns its sorted row, or -1
// for an automatic survey; the argument is not used.
int BallastModel::InsertRecord(int)
{
    if (!IsManual())
        return -1;
    // The table keeps its tank order: a new tank goes to its sorted place.
    const int line = m_survey.Ballast().RowCount();
    // Any Refresh that runs during the append returns at once; the row signals that follow
    // announce the change instead.
    m_changingRows = true;
    const int at = m_survey.BallastAppend();
    m_changingRows = false;
    // The new tank takes over the new-row line's index, so the row the views must add is the fresh
    // new-row line one below it: with 3 tanks, the tank lands at 3 and the line moves to 4.
    beginInsertRows({}, line + 1, line + 1);
    endInsertRows();
    // The tank then moves from the old line's index to the place the survey sorted it to.
    MoveRow(line, at);
    // Repaints every cell and caption now that m_changingRows is clear again.
    Refresh();
    emit edited();
    return at;
}

int BallastModel::rowCount(const QModelIndex &parent) const
{
    // Example: 5 tanks give 6 rows in a manual survey, the last being the new-row line, and 5 rows
    // in an automatic one.
    return parent.isValid() ? 0 : m_survey.Ballast().RowCount() + (IsManual() ? 1 : 0);
}

int BallastModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : BallastColumnCount; }

QVariant BallastModel::data(const QModelIndex &index, int role) const
{
    // The new-row line is blank in every role, alignment and background included.
    if (!index.isValid() || IsNewRowLine(index.row()))
        return {};
    const BallastColumn column = ColumnAt(index.column());
    if (role == Qt::TextAlignmentRole)
        return int((column == BallastColumn::Tank ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    // The grey cells are exactly the ones flags makes read-only, so the two tests have to stay
    // alike.
    if (role == Qt::BackgroundRole && (IsWeight(column) || (column == BallastColumn::Tank && !IsManual())))
        return QPalette().color(QPalette::Button); // computed or fixed by the ship file
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (column == BallastColumn::Tank)
        return m_survey.Ballast().Row(index.row()).Tank;
    const std::optional<double> value = m_survey.Ballast().Value(index.row(), column, m_survey.MState);
    // An empty value is an invalid variant for editing but an empty string for display, so the
    // editor opens empty rather than showing 0.
    if (!value)
        return role == Qt::EditRole ? QVariant() : QVariant(QString());
    if (role == Qt::EditRole)
        return *value;
    // Density shows 4 decimals and every other number column shows 3, as Decimals gives.
    return FixedNumberText(*value, Decimals(column));
}

Qt::ItemFlags BallastModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const BallastColumn column = ColumnAt(index.column());
    // Weights, and an automatic survey's tank names, can be selected but not edited.
    if (IsWeight(column) || (column == BallastColumn::Tank && !IsManual()))
        return base;
    return base | Qt::ItemIsEditable;
}

QVariant BallastModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= BallastColumnCount)
            return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return m_survey.BallastCaption(ColumnAt(section));
        return {};
    }
    // Rows carry no numbers; only the new-row line is marked, with an asterisk.
    if (role == Qt::DisplayRole)
        return IsNewRowLine(section) ? QStringLiteral("*") : QString();
    return {};
}

bool BallastModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Because the test goes through flags, a weight cell or an automatic survey's tank name is
    // never written, whoever the caller is.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    int row = index.row();
    const BallastColumn column = ColumnAt(index.column());
    if (IsNewRowLine(row)) {
        // The new-row line becomes a tank with the defaults, then takes the typed value; a
        // fresh line appears under it, and the tank moves to its sorted place with the
        // cell being edited.
        m_changingRows = true;
        const int at = m_survey.BallastAppend();
        m_changingRows = false;
        // This uses the same row arithmetic as InsertRecord: the fresh new-row line is announced
        // one below the old one.
        beginInsertRows({}, row + 1, row + 1);
        endInsertRows();
        MoveRow(row, at);
        // From here on, row holds the tank's sorted index, so the write below lands on that tank.
        row = at;
    }
    if (column == BallastColumn::Tank) {
        // A rename can re-sort the table; the survey returns the tank's new index and the row is
        // moved there.
        const int at = m_survey.BallastSetTank(row, value.toString());
        MoveRow(row, at);
        row = at;
    } else {
        // An invalid value, which the delegate sends for empty or unreadable text, clears the cell
        // instead of storing zero.
        m_survey.BallastSetCell(row, column, value.isValid() ? std::optional<double>(value.toDouble()) : std::nullopt);
    }
    // The signal covers every column of the row at its final index.
    emit dataChanged(this->index(row, 0), this->index(row, BallastColumnCount - 1));
    emit edited();
    return true;
}

void BallastModel::MoveRow(int from, int to)
{
    // A rename that keeps the sort order emits no layout signals.
    if (from == to)
        return;
    // The layout signals bracket FollowMovedRow, so the views see whatever it remaps as one layout
    // change.
    emit layoutAboutToBeChanged();
    FollowMovedRow(from, to);
    emit layoutChanged();
}

void BallastModel::RemoveTank(int row)
{
    // Rows out of range, including the new-row line, are ignored, so Ctrl+Del on the bottom line
    // does nothing.
    if (!IsManual() || row < 0 || row >= m_survey.Ballast().RowCount())
        return;
    // beginRemoveRows has to come before the survey drops the row, while the views can still reach
    // it.
    beginRemoveRows({}, row, row);
    m_changingRows = true;
    m_survey.BallastRemove(row);
    m_changingRows = false;
    endRemoveRows();
    emit edited();
}

void BallastModel::Reload()
{
    // A reset makes the views drop every index and ask rowCount and data again.
    beginResetModel();
    endResetModel();
}

void BallastModel::Refresh()
{
    if (m_changingRows)
        return;
    // With no rows, index(0, 0) would be invalid, so only the captions are announced.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, BallastColumnCount - 1));
    emit headerDataChanged(Qt::Horizontal, 0, BallastColumnCount - 1);
}

// ---- Delegate ---------------------------------------------------------------------------

QWidget *BallastDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    // A tank name over its length is refused when posted, not cut while typed.
    if (ColumnAt(index.column()) == BallastColumn::Tank)
        return edit;
    // Number columns get AcceptPointNumbers on top of the plain editor.
    AcceptPointNumbers(*edit);
    return edit;
}

void BallastDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    const auto *model = qobject_cast<const BallastModel *>(index.model());
    const BallastColumn column = ColumnAt(index.column());
    QVariant value = index.data(Qt::EditRole);
    // The new-row line edits what a new tank starts with.
    if (model && model->IsNewRowLine(index.row())) {
        // A default-constructed row supplies the new tank's starting name and density; the other
        // number columns start empty.
        const BallastRow fresh;
        value = column == BallastColumn::Tank ? QVariant(fresh.Tank) : QVariant();
        if (column == BallastColumn::Density)
            value = *fresh.Density;
    }
    // Numbers open with up to 15 significant digits, so a value displayed rounded, such as
    // 12.34567 shown as 12.346, is edited in full.
    if (column == BallastColumn::Tank)
        edit->setText(value.toString());
    else
        edit->setText(value.isValid() ? QString::number(value.toDouble(), 'g', 15) : QString());
    // Selecting all the text lets typing replace the value.
    edit->selectAll();
}

void BallastDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    const auto *ballast = qobject_cast<const BallastModel *>(model);
    if (!edit || !ballast)
        return;
    const BallastColumn column = ColumnAt(index.column());
    QVariant value;
    if (column == BallastColumn::Tank) {
        value = edit->text();
        // A name longer than TankMaxLength is refused here, and the cell keeps its old name.
        if (!AcceptLength(index, edit->text(), BallastTable::TankMaxLength))
            return;
    } else {
        bool ok = false;
        const double v = ReadPointNumber(edit->text(), &ok);
        // Unreadable text leaves value invalid, and setData takes that as clearing the cell.
        if (ok)
            value = v;
    }
    // Passing over a cell is no edit; leaving the new-row line untouched adds no tank.
    if (ballast->IsNewRowLine(index.row())) {
        if (!edit->isModified())
            return;
    } else if (index.data(Qt::EditRole) == value) {
        return;
    }
    model->setData(index, value);
}

// ---- View -------------------------------------------------------------------------------

BallastView::BallastView(QWidget *parent) : GridView(parent)
{
    setObjectName(QStringLiteral("gvBallast"));
    setItemDelegate(new BallastDelegate(this));
    // Two M widths leave room for the new-row asterisk.
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("MM")));

    m_popup = ContextMenu();
    m_popup->setObjectName(QStringLiteral("mnuPopup"));
    // Each menu item runs its SurveyDocument member through RunCommand, which supplies the focused
    // column.
    auto add = [this](const char *name, const char *caption, void (SurveyDocument::*command)(std::optional<BallastColumn>)) {
        auto *a = new QAction(QString::fromLatin1(caption), m_popup);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
        return a;
    };
    m_load = add("mnuLoadAllTanks", "Load All Tanks", &SurveyDocument::mnuLoadAllTanksClick);
    m_discharge = add("mnuDischargeAllTanks", "Discharge All Tanks", &SurveyDocument::mnuDischargeAllTanksClick);
    m_fillDown = add("mnuFillDown", "Fill Down With Same Value", &SurveyDocument::mnuFillDownClick);
    AddMenuCommands({m_load, m_discharge, m_fillDown});
    connect(this, &GridView::contextMenuPreparing, this, &BallastView::PrepareMenu);

    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click on the column captions prepares the menu with an invalid index, which
    // PrepareMenu treats as the header case, then shows the menu under the cursor.
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint &at) {
        PrepareContextMenu({});
        m_popup->popup(horizontalHeader()->mapToGlobal(at));
    });
}

void BallastView::SetBallastModel(BallastModel *model)
{
    m_ballast = model;
    setModel(model);
}

void BallastView::PrepareMenu(const QModelIndex &cell)
{
    if (!m_ballast)
        return;
    // Over a header the items keep the states of the last opening.
    const BallastMenuState state = cell.isValid() ? m_ballast->Survey().BallastOpenMenuOverCell(ColumnAt(cell.column()))
                                                  : m_ballast->Survey().Ballast().OpenMenuOverHeader();
    m_load->setEnabled(state.LoadAllTanks);
    m_discharge->setEnabled(state.DischargeAllTanks);
    m_fillDown->setEnabled(state.FillDown);
}

std::optional<BallastColumn> BallastView::FocusedColumn() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return ColumnAt(current.column());
}

void BallastView::RunCommand(void (SurveyDocument::*command)(std::optional<BallastColumn>))
{
    if (!m_ballast)
        return;
    const std::optional<BallastColumn> focused = FocusedColumn();
    // With no current cell, the command does not run.
    if (!focused)
        return;
    // A cell still being edited counts before the command.
    CommitEdit();
    // Column and row are read after the commit, because the commit may have moved the row.
    const int column = currentIndex().column();
    const int row = currentIndex().row();
    SurveyDocument &survey = m_ballast->Survey();
    // On the new-row line, whose index equals the tank count, row 0 is used instead: with 4 tanks,
    // a current row of 4 becomes 0.
    survey.BallastSetCurrentRow(row < survey.Ballast().RowCount() ? row : 0);
    (survey.*command)(focused);
    // The command can change any cell, so the whole grid and its captions are repainted and the
    // edit is announced.
    m_ballast->Refresh();
    m_ballast->Edited();
    // The cursor returns to the top row, in the same column.
    if (m_ballast->rowCount() > 0)
        setCurrentIndex(m_ballast->index(0, column));
}

void BallastView::keyPressEvent(QKeyEvent *event)
{
    // Only Ctrl on its own counts, so Ctrl+Shift+Del goes to the grid; the key is consumed even
    // when no model is set.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        if (m_ballast)
            m_ballast->RemoveTank(currentIndex().row());
        return;
    }
    GridView::keyPressEvent(event);
}
