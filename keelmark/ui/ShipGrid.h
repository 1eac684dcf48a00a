#pragma once

#include "DataModule.h"
#include "GridView.h"
#include "ShipEditing.h"

#include <QPointer>

#include <vector>

class Prompts;

// A ship's hydrostatic or ballast table as a grid, with a new-row line at the bottom:
// editing a cell there appends a record with the new-record values and the typed one.
// Captions and hints follow the ship's unit system.
class TShipTableModel : public GridModel
{
    Q_OBJECT

public:
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void SetUnits(bool metric, bool mctPerMeter);
    TShipColumn Column(int column) const { return m_columns[size_t(column)]; }
    static bool IsText(TShipColumn column) { return column == TShipColumn::Tank; }
    bool IsNewRowLine(int row) const override { return row == RecordCount(); }
    bool CanAddRecords() const override { return true; }
    bool CanRemoveRecord(int row) const override { return row >= 0 && row < RecordCount(); }
    // The value a new record starts with in a column.
    virtual QVariant NewRecordValue(TShipColumn column) const = 0;
    virtual int RecordCount() const = 0;
    void RemoveRecord(int row) override = 0;

protected:
    TShipTableModel(std::vector<TShipColumn> columns, QObject *parent);
    virtual QVariant Value(int row, TShipColumn column) const = 0;
    // Stores a value of an existing record.
    virtual void SetValue(int row, TShipColumn column, const QVariant &value) = 0;
    // Appends a new record holding `value` in `column`.
    virtual void Append(TShipColumn column, const QVariant &value) = 0;

private:
    std::vector<TShipColumn> m_columns;
    bool m_metric = true;
    bool m_mctPerMeter = false;
};

// The hydrostatic table, ascending by draft: a record whose draft is typed moves to its
// place and the cell being edited goes with it.
class THydrostaticModel : public TShipTableModel
{
    Q_OBJECT

public:
    THydrostaticModel(THydrostaticTable &table, QObject *parent = nullptr);
    QVariant NewRecordValue(TShipColumn column) const override;
    int RecordCount() const override { return m_table.Count(); }
    void RemoveRecord(int row) override;
    int InsertRecord(int row) override;

protected:
    QVariant Value(int row, TShipColumn column) const override;
    void SetValue(int row, TShipColumn column, const QVariant &value) override;
    void Append(TShipColumn column, const QVariant &value) override;

private:
    // Inserts a record where the table will keep it: after every row of a smaller or equal draft.
    int InsertInPlace(const THydrostaticRecord &record);

    THydrostaticTable &m_table;
};

// The ballast tanks in the order entered.
class TBallastModel : public TShipTableModel
{
    Q_OBJECT

public:
    TBallastModel(std::vector<TBallastRecord> &rows, QObject *parent = nullptr);
    QVariant NewRecordValue(TShipColumn column) const override;
    int RecordCount() const override { return int(m_rows.size()); }
    void RemoveRecord(int row) override;
    int InsertRecord(int row) override;

protected:
    QVariant Value(int row, TShipColumn column) const override;
    void SetValue(int row, TShipColumn column, const QVariant &value) override;
    void Append(TShipColumn column, const QVariant &value) override;

private:
    std::vector<TBallastRecord> &m_rows;
};

// A point-decimal line for numbers, a 30-character line for tank names.
class TShipGridDelegate : public GridDelegate
{
    Q_OBJECT

public:
    using GridDelegate::GridDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    QWidget *OpenEditor() const { return m_editor; }

private:
    mutable QPointer<QWidget> m_editor;
};

// Ctrl+Del, Delete and the context menu delete the current record after the user confirms.
class TShipGridView : public GridView
{
    Q_OBJECT

public:
    TShipGridView(Prompts &prompts, const QString &objectName, QWidget *parent = nullptr);
    void SetShipModel(TShipTableModel *model);
    // Posts the cell being edited, as leaving it would.
    void CommitEdit();
    // Asks, then deletes the current record; the new-row line is no record.
    void DeleteCurrentRecord();
    // Columns wide enough for their captions.
    void FitColumns();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TShipTableModel *m_model = nullptr;
    TShipGridDelegate *m_delegate;
};
