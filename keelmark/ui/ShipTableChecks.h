#pragma once

#include "ShipGrid.h"
#include "TableChecks.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QListWidget;

// The hydrostatic grid's model, checking the table whenever a value is posted; the rows a
// finding names get a warning background.
class TCheckedHydrostaticModel : public THydrostaticModel
{
    Q_OBJECT

public:
    TCheckedHydrostaticModel(THydrostaticTable &table, QObject *parent = nullptr);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The M.C.T. unit decides the unit system and the M.C.T. range; a change rechecks.
    void SetMctType(int mctType);
    const std::vector<TTableFinding> &Findings() const { return m_findings; }
    static QColor FindingBackground() { return QColor(255, 214, 200); }

signals:
    void FindingsChanged();

private:
    void Recheck();

    THydrostaticTable &m_checked;
    int m_mctType = mtSantimeters;
    std::vector<TTableFinding> m_findings;
    std::vector<int> m_rows;
};

// The hydrostatic grid with the table's findings listed under it; choosing a finding goes to
// its first row.
class THydrostaticPage : public QWidget
{
    Q_OBJECT

public:
    THydrostaticPage(TShipGridView *grid, TCheckedHydrostaticModel *model, QWidget *parent = nullptr);

    QListWidget *FindingList() const { return m_list; }
    static QString NoFindingsText() { return QStringLiteral("No findings in the hydrostatic table."); }

private:
    void ShowFindings();

    TShipGridView *m_grid;
    TCheckedHydrostaticModel *m_model;
    QLabel *m_caption;
    QListWidget *m_list;
};
