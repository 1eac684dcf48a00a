/*
 * Builds the new manual survey dialog and copies each radio group's choice into a NewManualModel
 * as it changes; OK lets the model accept and closes with Accepted. The MCT group is kept as a
 * member because its visibility follows the unit system through the model's MctVisible.
 */
#include "UnitNewManual.h"

#include "ShipDialogParts.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace SurveyDialogTexts;

TFormNewManual::TFormNewManual(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormNewManual"));
    setWindowTitle(NewManualTitle);
    auto *layout = new QVBoxLayout(this);

    const auto [units, condition] = AddUnitsAndCondition(*this, *layout);
    auto *shape = new TRadioGroup(QStringLiteral("rgHullShape"), HullShapeCaption, HullShapeItems, HullShapeHint, this);
    auto *lcf = new TRadioGroup(QStringLiteral("rgLcf"), LcfCaption, LcfItems, LcfHint, this);
    m_mct = new TRadioGroup(QStringLiteral("rgMct"), MctCaption, MctItems, MctHint, this);
    layout->addWidget(shape);
    layout->addWidget(lcf);
    layout->addWidget(m_mct);
    AddListCorrection(*this, *layout, NewListHint, m_model.ListCorrection);
    layout->addStretch(1);
    QPushButton *ok = AddOkCancel(*this, *layout);

    connect(units, &TRadioGroup::ItemIndexChanged, this, [this](int i) {
        // Units is stored before MctVisible is asked, so the MCT group's visibility follows the
        // new choice.
        m_model.Units = i;
        m_mct->setVisible(m_model.MctVisible());
    });
    connect(condition, &TRadioGroup::ItemIndexChanged, this, [this](int i) { m_model.Condition = i; });
    connect(shape, &TRadioGroup::ItemIndexChanged, this, [this](int i) { m_model.HullShape = i; });
    connect(lcf, &TRadioGroup::ItemIndexChanged, this, [this](int i) { m_model.LcfOrigin = i; });
    connect(m_mct, &TRadioGroup::ItemIndexChanged, this, [this](int i) { m_model.Mct = i; });
    connect(ok, &QPushButton::clicked, this, &TFormNewManual::btnOKClick);
    FinishDialog(*this, 287, 368);
}

void TFormNewManual::btnOKClick()
{
    // Unlike the automatic dialog, acceptance here cannot refuse; OK always closes with Accepted.
    m_model.Accept();
    accept();
}
