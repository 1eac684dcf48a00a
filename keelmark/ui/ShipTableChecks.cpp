/*
 * Keeps a hydrostatic table checked while it is edited and shows the result next to the grid.
 * Every change signal of the model runs Recheck, which reruns CheckHydrostaticTable and tints the
 * rows that gain or lose a finding. Recheck then emits FindingsChanged, and the page rebuilds its
 * list from it. Activating a listed finding moves the grid's current cell to the finding's first
 * row.
 */
#include "ShipTableChecks.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

TCheckedHydrostaticModel::TCheckedHydrostaticModel(THydrostaticTable &table, QObject *parent)
    : THydrostaticModel(table, parent), m_checked(table)
{
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                // Our own background and the caption hints change no value.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole))
                    Recheck();
            });
    connect(this, &QAbstractItemModel::rowsInserted, this, &TCheckedHydrostaticModel::Recheck);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &TCheckedHydrostaticModel::Recheck);
    connect(this, &QAbstractItemModel::layoutChanged, this, &TCheckedHydrostaticModel::Recheck);
    connect(this, &QAbstractItemModel::modelReset, this, &TCheckedHydrostaticModel::Recheck);
    Recheck();
}

QVariant TCheckedHydrostaticModel::data(const QModelIndex &index, int role) const
{
    // m_rows must be ascending for binary_search here and for set_symmetric_difference in Recheck.
    if (role == Qt::BackgroundRole && index.isValid() && !IsNewRowLine(index.row())
        && std::binary_search(m_rows.begin(), m_rows.end(), index.row()))
        return FindingBackground();
    return THydrostaticModel::data(index, role);
}

void TCheckedHydrostaticModel::SetMctType(int mctType)
{
    if (mctType == m_mctType)
        return;
    m_mctType = mctType;
    Recheck();
}

void TCheckedHydrostaticModel::Recheck()
{
    m_findings = CheckHydrostaticTable(m_checked.Rows(), m_mctType);
    std::vector<int> rows = FindingRows(m_findings);
    std::vector<int> touched;
    // Rows that gain or lose the mark: for old {2, 5} and new {5, 7}, touched is {2, 7} and rows 2
    // to 7 are repainted.
    std::set_symmetric_difference(rows.begin(), rows.end(), m_rows.begin(), m_rows.end(), std::back_inserter(touched));
    m_rows = std::move(rows);
    if (!touched.empty())
        emit dataChanged(index(touched.front(), 0), index(touched.back(), columnCount() - 1), {Qt::BackgroundRole});
    // Sent even when no row's mark changed, because the finding texts may differ.
    emit FindingsChanged();
}

THydrostaticPage::THydrostaticPage(TShipGridView *grid, TCheckedHydrostaticModel *model, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_model(model)
{
    setObjectName(QStringLiteral("tabHydrostatic"));
    m_caption = new QLabel(
        QStringLiteral("Table checks (T.P.C. against the displacement steps within %1%):")
            .arg(QString::number(TTableCheckSettings().TpcTolerance * 100, 'f', 1)),
        this);
    m_caption->setObjectName(QStringLiteral("lblTableChecks"));
    m_caption->setWordWrap(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lbTableChecks"));
    // A few lines: the grid keeps the room.
    m_list->setMaximumHeight(m_list->fontMetrics().lineSpacing() * 4 + 8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch factor 1 gives all spare height to the grid.
    layout->addWidget(grid, 1);
    layout->addWidget(m_caption);
    layout->addWidget(m_list);

    connect(model, &TCheckedHydrostaticModel::FindingsChanged, this, &THydrostaticPage::ShowFindings);
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int row = item->data(Qt::UserRole).toInt();
        // The no-findings line carries -1 and does nothing. The grid keeps its column, or uses
        // column 0 when it has no current cell.
        if (row >= 0)
            m_grid->setCurrentIndex(m_model->index(row, std::max(0, m_grid->currentIndex().column())));
    });
    ShowFindings();
}

void THydrostaticPage::ShowFindings()
{
    m_list->clear();
    for (const TTableFinding &f : m_model->Findings()) {
        auto *item = new QListWidgetItem(FindingLine(f), m_list);
        item->setData(Qt::UserRole, f.FirstRow);
    }
    if (m_model->Findings().empty())
        (new QListWidgetItem(NoFindingsText(), m_list))->setData(Qt::UserRole, -1);
}
