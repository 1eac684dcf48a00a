#pragma once

#include "GridView.h"

#include <BallastTable.h>

#include <optional>

class QAction;
class QMenu;
class SurveyDocument;

// The survey's ballast tank table as a grid. Every edit goes to the survey, which keeps the
// table sorted by tank, totals the weights and recalculates. A manual survey adds tanks on
// the new-row line at the bottom and renames them; an automatic survey's tanks are the
// ship file's, fixed.
class BallastModel : public GridModel
{
    Q_OBJECT

public:
    explicit BallastModel(SurveyDocument &survey, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool IsManual() const;
    bool IsNewRowLine(int row) const override;
    bool CanAddRecords() const override { return IsManual(); }
    bool CanRemoveRecord(int row) const override;
    int InsertRecord(int row) override;
    void RemoveRecord(int row) override { RemoveTank(row); }
    static int Decimals(BallastColumn column) { return column == BallastColumn::Density ? 4 : 3; }
    static bool IsWeight(BallastColumn column)
    {
        return column == BallastColumn::InitWeight || column == BallastColumn::FinalWeight;
    }
    // Removes a tank of a manual survey.
    void RemoveTank(int row);
    // Values or captions changed (bulk commands, totals, units).
    void Refresh();
    // Rows changed as a whole (an opened file).
    void Reload();
    SurveyDocument &Survey() const { return m_survey; }
    // Announces the user's change of the table.
    void Edited() { emit edited(); }

signals:
    void edited();

private:
    // A renamed tank has moved to its sorted place: the indexes between follow it.
    void MoveRow(int from, int to);

    SurveyDocument &m_survey;
    bool m_changingRows = false; // rows come or go: the survey's echo waits for their signals
};

// Number and tank editors of the grid.
class BallastDelegate : public GridDelegate
{
    Q_OBJECT

public:
    using GridDelegate::GridDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

// gvBallast: Tab and Enter to the next cell, Ctrl+Del removes a tank of a manual survey, and
// the context menu mnuPopup with the three bulk commands on the focused column before the
// commands every grid has.
class BallastView : public GridView
{
    Q_OBJECT

public:
    explicit BallastView(QWidget *parent = nullptr);
    void SetBallastModel(BallastModel *model);

    QMenu *PopupMenu() const { return m_popup; }
    // Opens the menu's states as a right click there would (a cell, or a header when the
    // index is invalid) without showing it.
    void PrepareMenu(const QModelIndex &cell);
    // The column that has the focus, none when no cell is current.
    std::optional<BallastColumn> FocusedColumn() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void RunCommand(void (SurveyDocument::*command)(std::optional<BallastColumn>));

    BallastModel *m_ballast = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_load = nullptr;
    QAction *m_discharge = nullptr;
    QAction *m_fillDown = nullptr;
};
