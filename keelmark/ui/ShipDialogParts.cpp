#include "ShipDialogParts.h"

#include "Prompts.h"
#include "SurveyDialogs.h"
#include "VistaFuncs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLayout>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{

QLocale PointNumberLocale()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

double ReadPointNumber(const QString &text, bool *ok)
{
    bool good = false;
    const double v = PointNumberLocale().toDouble(text.trimmed(), &good);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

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
        m_buttons->addButton(button, i);
        layout->addWidget(button);
    }
    if (!items.isEmpty())
        m_buttons->button(0)->setChecked(true);
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            emit ItemIndexChanged(id);
    });
}

int TRadioGroup::ItemIndex() const { return m_buttons->checkedId(); }

void TRadioGroup::SetItemIndex(int index)
{
    const QSignalBlocker block(m_buttons);
    if (QAbstractButton *button = m_buttons->button(index))
        button->setChecked(true);
}

void TRadioGroup::SetItems(const QStringList &items)
{
    for (int i = 0; i < items.size(); ++i)
        if (QAbstractButton *button = m_buttons->button(i))
            button->setText(items[i]);
}

// ---- Number field -----------------------------------------------------------------------

TShipNumberEdit::TShipNumberEdit(const QString &objectName, int decimals, const QString &unit, QWidget *parent)
    : QLineEdit(parent), m_decimals(decimals), m_unit(unit)
{
    setObjectName(objectName);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *validator = new QDoubleValidator(this);
    validator->setLocale(PointNumberLocale());
    validator->setNotation(QDoubleValidator::StandardNotation);
    setValidator(validator);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Partial entries ("-", ".") and an emptied field read 0.
        m_value = ReadPointNumber(text);
        emit ValueEdited(m_value);
    });
    ShowFormatted();
}

void TShipNumberEdit::SetValue(double value)
{
    m_value = value;
    if (hasFocus())
        setText(QString::number(m_value, 'g', 15));
    else
        ShowFormatted();
}

void TShipNumberEdit::SetUnit(const QString &unit)
{
    m_unit = unit;
    if (!hasFocus())
        ShowFormatted();
}

void TShipNumberEdit::ShowFormatted()
{
    const QString number = QString::number(m_value, 'f', m_decimals);
    setText(m_unit.isEmpty() ? number : number + QLatin1Char(' ') + m_unit);
}

void TShipNumberEdit::focusInEvent(QFocusEvent *event)
{
    setText(QString::number(m_value, 'g', 15));
    QLineEdit::focusInEvent(event);
    selectAll();
}

void TShipNumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    ShowFormatted();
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
    for (QObject *child : window.children())
        (child->isWidgetType() ? widgets : others) << child;
    for (const QPointer<QObject> &child : widgets + others)
        delete child.data();
}
