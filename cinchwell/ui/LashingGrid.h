#pragma once

#include "GridView.h"

#include <QAbstractTableModel>

#include <vector>

class SecuringDocument;

// The lashing rows of a securing document as a table, with a new-row line at the bottom:
// editing a cell there appends a lashing with the new-row values. Every edit goes to the
// document, which marks the change and recalculates.
class LashingModel : public GridModel
{
    Q_OBJECT

public:
    explicit LashingModel(SecuringDocument &document, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool IsNewRowLine(int row) const override;
    bool CanAddRecords() const override { return true; }
    bool CanRemoveRecord(int row) const override;
    int InsertRecord(int row) override;
    void RemoveRecord(int row) override { RemoveLashing(row); }
    // Removes a lashing (not the new-row line).
    void RemoveLashing(int row);
    SecuringDocument &Document() const { return m_document; }

private:
    void Recalculated();

    SecuringDocument &m_document;
    bool m_structureChanging = false;
};

// Editors by cell kind: a fixed list, a whole-number line or a point-decimal line. A
// whole number out of the column's range or a text over its length is refused, not cut.
class LashingDelegate : public GridDelegate
{
    Q_OBJECT

public:
    using GridDelegate::GridDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

// Ctrl+Del removes a lashing.
class LashingView : public GridView
{
    Q_OBJECT

public:
    explicit LashingView(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Sums under their columns, kept in line with the view's header.
class LashingFooter : public GridStrip
{
    Q_OBJECT

public:
    struct Sum
    {
        int column;
        int decimals;
    };
    LashingFooter(QTableView &view, SecuringDocument &document, std::vector<Sum> sums, QWidget *parent = nullptr);
    // The sum's text as shown ("0" or "0.0" formats).
    QString SumText(int column) const { return TextAt(column); }
};
