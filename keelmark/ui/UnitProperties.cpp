/*
 * Builds the two properties dialogs, each over its own copy of the given model. Init runs before
 * any group is built, so the groups open on the values it leaves. Each group then writes its
 * choice straight back into the model field it was built from. A shared helper adds the list
 * correction box and OK and Cancel, with OK running the model's Accept before closing.
 */
#include "UnitProperties.h"

#include "ShipDialogParts.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace SurveyDialogTexts;

namespace
{

// index sets the starting choice. choice is captured by reference, so it must outlive the group's
// signal; here it is always a field of the dialog's own model.
TRadioGroup *AddGroup(QDialog &dialog, QVBoxLayout &layout, const char *name, const QString &caption,
                      const QStringList &items, const QString &hint, int index, int &choice)
{
    auto *group = new TRadioGroup(QLatin1String(name), caption, items, hint, &dialog);
    group->SetItemIndex(index);
    QObject::connect(group, &TRadioGroup::ItemIndexChanged, &dialog, [&choice](int i) { choice = i; });
    layout.addWidget(group);
    return group;
}

// The list correction box and the buttons close both dialogs; OK runs `accept` first.
template <typename Model>
void AddListAndButtons(QDialog &dialog, QVBoxLayout &layout, Model &model)
{
    AddListCorrection(dialog, layout, PropertiesListHint, model.ListCorrection);
    layout.addStretch(1);
    QPushButton *ok = AddOkCancel(dialog, layout);
    // The model is captured by reference; it is the dialog's member, so it lives exactly as long
    // as the button.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog, &model] {
        model.Accept();
        dialog.accept();
    });
}

} // namespace

TFormPropertiesManual::TFormPropertiesManual(const PropertiesManualModel &initial, QWidget *parent)
    : QDialog(parent), m_model(initial)
{
    setObjectName(QStringLiteral("TFormPropertiesManual"));
    setWindowTitle(PropertiesTitle);
    m_model.Init();
    auto *layout = new QVBoxLayout(this);
    AddGroup(*this, *layout, "rgCondition", ConditionCaption, ConditionItems, {}, m_model.Condition, m_model.Condition);
    AddGroup(*this, *layout, "rgHullShape", HullShapeCaption, HullShapeItems, HullShapeHint, m_model.HullShape,
             m_model.HullShape);
    AddGroup(*this, *layout, "rgLcf", LcfCaption, LcfItems, LcfHint, m_model.LcfOrigin, m_model.LcfOrigin);
    TRadioGroup *mct = AddGroup(*this, *layout, "rgMct", MctCaption, MctItems, MctHint, m_model.Mct, m_model.Mct);
    AddListAndButtons(*this, *layout, m_model);
    FinishDialog(*this, 258, 368);
    // The MCT group's visibility is set once from the model, because this dialog offers no unit
    // system choice that could change it.
    mct->setVisible(m_model.MctVisible());
}

TFormPropertiesAuto::TFormPropertiesAuto(const PropertiesAutoModel &initial, QWidget *parent)
    : QDialog(parent), m_model(initial)
{
    setObjectName(QStringLiteral("TFormPropertiesAuto"));
    setWindowTitle(PropertiesTitle);
    m_model.Init();
    auto *layout = new QVBoxLayout(this);
    AddGroup(*this, *layout, "rgCondition", ConditionCaption, ConditionItems, {}, m_model.Condition, m_model.Condition);
    AddGroup(*this, *layout, "rgPerp", PerpCaption, PerpItems, PerpHint, m_model.Perp, m_model.Perp);
    AddListAndButtons(*this, *layout, m_model);
    FinishDialog(*this, 290, 269);
}
