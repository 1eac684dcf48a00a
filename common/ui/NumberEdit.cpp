#include "NumberEdit.h"

#include <QDoubleValidator>

QLocale PointLocale()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

QString FixedNumberText(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-'))) {
        bool zero = true;
        for (QChar c : text)
            zero = zero && !(c >= QLatin1Char('1') && c <= QLatin1Char('9'));
        if (zero)
            text.remove(0, 1);
    }
    return text;
}

TNumberEdit::TNumberEdit(int decimals, QWidget *parent) : QLineEdit(parent), m_decimals(decimals)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *validator = new QDoubleValidator(this);
    validator->setLocale(PointLocale());
    validator->setNotation(QDoubleValidator::StandardNotation);
    setValidator(validator);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Partial entries ("-", ".") read 0 until they become numbers.
        bool ok = false;
        const double v = PointLocale().toDouble(text.trimmed(), &ok);
        m_value = ok ? v : 0.0;
        emit ValueEdited(m_value);
    });
    ShowFormatted();
}

void TNumberEdit::SetValue(double value)
{
    m_value = value;
    if (hasFocus())
        setText(QString::number(m_value, 'g', 15));
    else
        ShowFormatted();
}

void TNumberEdit::ShowFormatted() { setText(FixedNumberText(m_value, m_decimals)); }

void TNumberEdit::focusInEvent(QFocusEvent *event)
{
    // A read-only field keeps its display form: there is nothing to edit.
    if (!isReadOnly())
        setText(QString::number(m_value, 'g', 15));
    QLineEdit::focusInEvent(event);
    if (!isReadOnly())
        selectAll();
}

void TNumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    ShowFormatted();
}
