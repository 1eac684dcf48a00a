/*
 * Builds the new automatic survey dialog and keeps a NewAutoModel in step with every control, so
 * the model holds the choices once OK is accepted. A change of unit system reloads the ship
 * drop-down from the model, whose list depends on the units. Add imports a file through the model
 * and reloads the drop-down. OK asks the model to accept and closes the dialog only when it does.
 */
#include "UnitNewAuto.h"

#include "AppError.h"
#include "Prompts.h"
#include "ShipDialogParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace SurveyDialogTexts;

TFormNewAuto::TFormNewAuto(Prompts &prompts, const QString &dataFolder, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_model(dataFolder)
{
    setObjectName(QStringLiteral("TFormNewAuto"));
    setWindowTitle(NewAutoTitle);
    auto *layout = new QVBoxLayout(this);

    // The units and condition groups come from a shared helper; only their pointers are kept here,
    // for the connections below.
    const auto [units, condition] = AddUnitsAndCondition(*this, *layout);

    auto *shipsBox = new QGroupBox(ShipsCaption, this);
    shipsBox->setObjectName(QStringLiteral("gbShips"));
    auto *shipsRow = new QHBoxLayout(shipsBox);
    shipsRow->setContentsMargins(8, 2, 8, 6);
    m_ships = new QComboBox(shipsBox);
    m_ships->setObjectName(QStringLiteral("cbShips"));
    m_ships->setEditable(false);
    // The drop-down is sized to at least twelve characters rather than to the longest ship name.
    m_ships->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_ships->setMinimumContentsLength(12);
    auto *add = new QPushButton(AddCaption, shipsBox);
    add->setObjectName(QStringLiteral("btnAdd"));
    shipsRow->addWidget(m_ships, 1);
    shipsRow->addWidget(add);
    layout->addWidget(shipsBox);

    auto *perp = new TRadioGroup(QStringLiteral("rgPerp"), PerpCaption, PerpItems, PerpHint, this);
    perp->SetItemIndex(m_model.Perp);
    layout->addWidget(perp);
    AddListCorrection(*this, *layout, NewListHint, m_model.ListCorrection);
    layout->addStretch(1);
    QPushButton *ok = AddOkCancel(*this, *layout);

    connect(units, &TRadioGroup::ItemIndexChanged, this, [this](int i) {
        // SetUnits runs before ShowShips, so the drop-down is filled from the list of the newly
        // chosen unit system.
        m_model.SetUnits(i);
        ShowShips();
    });
    connect(condition, &TRadioGroup::ItemIndexChanged, this, [this](int i) { m_model.Condition = i; });
    connect(perp, &TRadioGroup::ItemIndexChanged, this, [this](int i) { m_model.Perp = i; });
    connect(m_ships, &QComboBox::currentIndexChanged, this, [this](int i) { m_model.Selected = i; });
    connect(add, &QPushButton::clicked, this, &TFormNewAuto::btnAddClick);
    connect(ok, &QPushButton::clicked, this, &TFormNewAuto::btnOKClick);
    ShowShips();
    FinishDialog(*this, 280, 330);
}

void TFormNewAuto::ShowShips()
{
    // The blocker keeps clear() from resetting Selected to -1 through currentIndexChanged.
    const QSignalBlocker block(m_ships);
    m_ships->clear();
    m_ships->addItems(m_model.Ships());
    m_ships->setCurrentIndex(m_model.Selected);
}

void TFormNewAuto::btnAddClick()
{
    const QString path = ChooseShipFileToImport(m_prompts);
    if (path.isEmpty())
        return;
    try {
        QString message;
        // Only CopyFailed is reported. Every outcome, including a thrown AppError, still ends in
        // ShowShips.
        if (m_model.Add(path, &message) == NewAutoModel::AddResult::CopyFailed)
            m_prompts.ShowMessage(message, MessageKind::Error);
    } catch (const AppError &e) {
        m_prompts.ShowMessage(e.message(), MessageKind::Error);
    }
    ShowShips();
}

void TFormNewAuto::btnOKClick()
{
    QString message;
    // When the model refuses, its message is shown and the dialog stays open with focus on the
    // ship drop-down.
    if (!m_model.Accept(&message)) {
        m_prompts.ShowMessage(message, MessageKind::Information);
        m_ships->setFocus();
        return;
    }
    accept();
}
