#include "UnitNewManual.h"

#include "ShipDialogParts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SurveyDialogTexts;

TFormNewManual::TFormNewManual(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormNewManual"));
    setWindowTitle(NewManualTitle);
    auto *layout = new QVBoxLayout(this);

    auto *units = new TRadioGroup(QStringLiteral("rgUnits"), UnitsCaption, UnitsItems, {}, this);
    auto *condition = new TRadioGroup(QStringLiteral("rgCondition"), ConditionCaption, ConditionItems, {}, this);
    auto *top = new QHBoxLayout;
    top->addWidget(units, 1);
    top->addWidget(condition, 1);
    layout->addLayout(top);
    auto *shape = new TRadioGroup(QStringLiteral("rgHullShape"), HullShapeCaption, HullShapeItems, HullShapeHint, this);
    auto *lcf = new TRadioGroup(QStringLiteral("rgLcf"), LcfCaption, LcfItems, LcfHint, this);
    m_mct = new TRadioGroup(QStringLiteral("rgMct"), MctCaption, MctItems, MctHint, this);
    layout->addWidget(shape);
    layout->addWidget(lcf);
    layout->addWidget(m_mct);
    auto *list = new QCheckBox(ListCaption, this);
    list->setObjectName(QStringLiteral("chkListCorrection"));
    list->setToolTip(NewListHint);
    layout->addWidget(list);
    layout->addStretch(1);
    QPushButton *ok = AddOkCancel(*this, *layout);

    connect(units, &TRadioGroup::ItemIndexChanged, this, [this](int i) {
        m_model.Units = i;
        m_mct->setVisible(m_model.MctVisible());
    });
    connect(condition, &TRadioGroup::ItemIndexChanged, this, [this](int i) { m_model.Condition = i; });
    connect(shape, &TRadioGroup::ItemIndexChanged, this, [this](int i) { m_model.HullShape = i; });
    connect(lcf, &TRadioGroup::ItemIndexChanged, this, [this](int i) { m_model.LcfOrigin = i; });
    connect(m_mct, &TRadioGroup::ItemIndexChanged, this, [this](int i) { m_model.Mct = i; });
    connect(list, &QCheckBox::toggled, this, [this](bool on) { m_model.ListCorrection = on; });
    connect(ok, &QPushButton::clicked, this, &TFormNewManual::btnOKClick);
    FinishDialog(*this, 287, 368);
}

void TFormNewManual::btnOKClick()
{
    m_model.Accept();
    accept();
}
