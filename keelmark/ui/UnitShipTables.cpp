/*
 * Builds the ship tables editor over a TShipTablesModel read from one ship file. The editing
 * widgets come from TShipEditorParts, built over the model's general data and its hydrostatic and
 * ballast tables. The tabs only place those widgets. On OK the parts commit their edits and
 * validate them against the model, then the model saves and the dialog closes.
 */
#include "UnitShipTables.h"

#include "AppError.h"
#include "Prompts.h"
#include "ShipDialogParts.h"
#include "ShipForms.h"
#include "ShipCurves.h"
#include "ShipGrid.h"
#include "SurveyDialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFormShipTables::TFormShipTables(Prompts &prompts, const QString &dataFolder, const QString &fileName,
                                 QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_model(std::make_unique<TShipTablesModel>(dataFolder, fileName))
{
    setObjectName(QStringLiteral("TFormShipTables"));
    setWindowTitle(m_model->Caption());
    const QStringList mctItems{QStringLiteral("In tons meters/centimeter [ t m/cm ]"),
                               QStringLiteral("In tons meters/meter [ t m/m ]")};
    // The parts hold the model's General and DM tables, and that model is owned by this dialog, so
    // it must outlive the parts.
    m_parts = new TShipEditorParts(*this, prompts, m_model->General, m_model->DM.tblHydrostatic,
                                   m_model->DM.tblballast, mctItems);
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pcTables"));
    layout->addWidget(pages, 1);

    auto *general = new QWidget(pages);
    general->setObjectName(QStringLiteral("tabGeneral"));
    auto *columns = new QHBoxLayout(general);
    auto *left = new QVBoxLayout;
    left->addWidget(m_parts->Units);
    auto *form = new QFormLayout;
    m_parts->AddParticularsRows(*form);
    left->addLayout(form);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    m_parts->AddOptions(*right);
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    pages->addTab(general, QStringLiteral("&General"));
    pages->addTab(m_parts->HydrostaticPage, QStringLiteral("&Hydrostatic Table"));
    pages->addTab(m_parts->BallastGrid, QStringLiteral("&Ballast Table"));
    pages->addTab(m_parts->Curves, QStringLiteral("C&urves"));

    QPushButton *ok = AddOkCancel(*this, *layout);
    connect(ok, &QPushButton::clicked, this, &TFormShipTables::btnOKClick);
    FinishDialog(*this, 676, 496);
}

// The child widgets are released before the model member is destroyed. Otherwise they would be
// deleted by the QObject base, after m_model, while still holding references into it.
TFormShipTables::~TFormShipTables() { ReleaseChildrenFirst(*this); }

void TFormShipTables::btnOKClick()
{
    // A failed commit or validation leaves the dialog open with its edits.
    if (!m_parts->CommitAndValidate(m_model->Validate()))
        return;
    try {
        // A save error is shown and the dialog stays open, so the edits are not lost.
        m_model->Save();
    } catch (const AppError &e) {
        m_prompts.ShowMessage(e.message(), MessageKind::Error);
        return;
    }
    m_prompts.ShowMessage(m_model->SuccessMessage(), MessageKind::Information);
    accept();
}
