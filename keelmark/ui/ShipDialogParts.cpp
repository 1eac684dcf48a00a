/*
 * Helpers that build the widgets the ship and survey dialogs share. Each helper parents its
 * widgets to the dialog, adds them to a layout the caller gives, and returns them so the caller
 * can wire them further. TRadioGroup numbers its buttons by index and announces only the
 * selections it did not make itself. FinishDialog sizes a dialog once its contents are in place.
 * ReleaseChildrenFirst tears a window down in an order that keeps models alive for their views.
 */
#include "ShipDialogParts.h"

#include "Prompts.h"
#include "SurveyDialogs.h"
#include "VistaFuncs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// ---- Option group -----------------------------------------------------------------------

TRadioGroup::TRadioGroup(const QString &objectName, const QString &caption, const QStringList &items,
                         const QString &hint, QWidget *parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this))
{
    setObjectName(objectName);
    setToolTip(hint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 4);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        button->setObjectName(objectName + QLatin1Char('_') + QString::number(i));
        // Each button's id is its item index, so checkedId and the signal both report indexes.
        m_buttons->addButton(button, i);
        layout->addWidget(button);
    }
    if (!items.isEmpty())
        m_buttons->button(0)->setChecked(true);
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // idToggled also fires for the button being turned off; only the one turned on is
        // reported.
        if (on)
            emit ItemIndexChanged(id);
    });
}

int TRadioGroup::ItemIndex() const { return m_buttons->checkedId(); }

void TRadioGroup::SetItemIndex(int index)
{
    // Blocking the button group silences idToggled, so ItemIndexChanged is not emitted; an index
    // with no button leaves the selection as it was.
    const QSignalBlocker block(m_buttons);
    if (QAbstractButton *button = m_buttons->button(index))
        button->setChecked(true);
}

void TRadioGroup::SetItems(const QStringList &items)
{
    // Texts beyond the button count are ignored, and buttons beyond the texts keep their old text.
    for (int i = 0; i < items.size(); ++i)
        if (QAbstractButton *button = m_buttons->button(i))
            button->setText(items[i]);
}

// ---- Dialog frame -----------------------------------------------------------------------

std::pair<TRadioGroup *, TRadioGroup *> AddUnitsAndCondition(QDialog &dialog, QBoxLayout &layout)
{
    using namespace SurveyDialogTexts;
    auto *units = new TRadioGroup(QStringLiteral("rgUnits"), UnitsCaption, UnitsItems, {}, &dialog);
    auto *condition = new TRadioGroup(QStringLiteral("rgCondition"), ConditionCaption, ConditionItems, {}, &dialog);
    auto *row = new QHBoxLayout;
    row->addWidget(units, 1);
    row->addWidget(condition, 1);
    layout.addLayout(row);
    return {units, condition};
}

QCheckBox *AddListCorrection(QDialog &dialog, QBoxLayout &layout, const QString &hint, bool &choice)
{
    auto *list = new QCheckBox(SurveyDialogTexts::ListCaption, &dialog);
    list->setObjectName(QStringLiteral("chkListCorrection"));
    list->setToolTip(hint);
    list->setChecked(choice);
    // The lambda holds a reference to choice, so that variable must outlive the check box.
    QObject::connect(list, &QCheckBox::toggled, &dialog, [&choice](bool on) { choice = on; });
    layout.addWidget(list);
    return list;
}

QString ChooseShipFileToImport(Prompts &prompts)
{
    FileDialogRequest request;
    request.title = SurveyDialogTexts::AddDialogTitle;
    request.filter = SurveyDialogTexts::AddDialogFilter;
    request.defaultExt = SurveyDialogTexts::AddDialogExtension;
    // The file dialog opens in the application's folder.
    request.startFolder = QCoreApplication::applicationDirPath();
    return prompts.OpenFileDialog(request);
}

QPushButton *AddOkCancel(QDialog &dialog, QBoxLayout &layout)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *ok = new QPushButton(SurveyDialogTexts::OkCaption, &dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(SurveyDialogTexts::CancelCaption, &dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Only Cancel is wired here; the caller connects the returned OK button.
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
    return ok;
}

void FinishDialog(QDialog &dialog, int minWidth, int minHeight)
{
    QFont font = dialog.font();
    UseIconTitleFont(font);
    dialog.setFont(font);
    // Activating the layout first makes minimumSizeHint reflect the new font.
    if (dialog.layout())
        dialog.layout()->activate();
    const QSize least = dialog.minimumSizeHint().expandedTo(QSize(minWidth, minHeight));
    dialog.setMinimumSize(least);
    dialog.resize(least);
}

void ReleaseChildrenFirst(QObject &window)
{
    // Widgets first: views hold indexes of the models that other children own.
    QList<QPointer<QObject>> widgets, others;
    // A QPointer turns null when its child is deleted along with an earlier one, and deleting null
    // does nothing.
    for (QObject *child : window.children())
        (child->isWidgetType() ? widgets : others) << child;
    for (const QPointer<QObject> &child : widgets + others)
        delete child.data();
}
