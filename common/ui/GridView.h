#pragma once

#include "Prompts.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class MainFrame;
class QMenu;

// A table behind a grid whose rows can move to a sorted place.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Every cell can be edited unless a table says otherwise.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    // The line at the bottom where typing appends a record: a paste grows the table there.
    virtual bool IsNewRowLine(int row) const
    {
        Q_UNUSED(row);
        return false;
    }
    // Records the user may add and remove (none unless a table says so).
    virtual bool CanAddRecords() const { return false; }
    virtual bool CanRemoveRecord(int row) const
    {
        Q_UNUSED(row);
        return false;
    }
    // Adds a record with the new-record values before `row` (a sorted table puts it in its
    // place); returns its row, -1 when none was added.
    virtual int InsertRecord(int row)
    {
        Q_UNUSED(row);
        return -1;
    }
    virtual void RemoveRecord(int row) { Q_UNUSED(row); }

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
    // A typed value beyond what the column holds is refused, never cut: false after telling
    // the user (the cell keeps its value).
    bool AcceptLength(const QModelIndex &index, const QString &text, int limit) const;
    bool AcceptRange(const QModelIndex &index, const QString &text, int minimum, int maximum) const;
};

// The grids of the suite: typing starts an edit, Tab and Enter move to the next cell and on
// to the next row. A right click offers the program's own commands of the grid, then
// Insert Row, Delete Row, Copy and Paste; Delete asks before removing the current row;
// Ctrl+C copies the selected cells as tab-separated text, Ctrl+V pastes a block from a
// spreadsheet from the current cell on.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    // Where questions and messages go; by default the prompts of the main window the grid
    // sits in.
    void SetPrompts(Prompts *prompts) { m_prompts = prompts; }
    Prompts &UserPrompts();
    // The main window the grid sits in; null in a dialog of its own.
    MainFrame *Frame() const;

    // The program's own commands of the grid, first on its menu.
    void AddMenuCommands(const QList<QAction *> &commands);
    QMenu *ContextMenu() const { return m_menu; }
    // Sets the menu up as a right click over `cell` does (invalid: over a header).
    void PrepareContextMenu(const QModelIndex &cell);

    // The selected cells (the current one when none is) as a spreadsheet takes them: a tab
    // between cells, a line per row.
    QString SelectedText() const;
    void CopySelection();
    // Tab- or semicolon-separated lines (decimal comma or point) placed from the current cell
    // on, appending rows at the new-row line; cells that cannot be read keep their values and
    // are named in one message.
    void Paste(const QString &text);
    void PasteClipboard();
    // Adds a record before the current row, or asks and removes the current one.
    void InsertRow();
    void DeleteRow();
    static QString DeleteQuestion();
    // Posts the cell being edited, as leaving it would.
    void CommitEdit();
    // Tells the user that a typed value was not taken (during a paste the cell is named in
    // the paste's message instead).
    void RefuseInput(const QString &message);

signals:
    // Before the menu shows: the program's own commands take their states for `cell`.
    void contextMenuPreparing(const QModelIndex &cell);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    // Writes a parsed paste block into the grid from `start` on and returns the cells not
    // taken ("row 3, Volume [m3]"). Every change of a paste happens in here.
    QStringList ApplyPaste(const std::vector<QStringList> &lines, const QModelIndex &start);

private:
    GridModel *Records() const;
    bool WriteCell(const QModelIndex &index, const QString &text);
    QString CellName(const QModelIndex &index) const;

    Prompts *m_prompts = nullptr;
    std::unique_ptr<Prompts> m_ownPrompts;
    QMenu *m_menu = nullptr;
    QAction *m_ownEnd = nullptr; // the separator after the program's commands
    QAction *m_insert = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_paste = nullptr;
    bool m_pasting = false;
    bool m_refused = false;
    QStringList m_pendingRefusals;
};

// Reads spreadsheet text: lines at line breaks (a last empty one dropped), cells at tabs or,
// when no line has a tab, at semicolons; surrounding quotes removed.
std::vector<QStringList> SplitSheetText(const QString &text);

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
