#include "NumberEdit.h"

#include <QDoubleValidator>

QLocale PointLocale()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

double ReadPointNumber(const QString &text, bool *ok)
{
    bool good = false;
    const double v = PointLocale().toDouble(text.trimmed(), &good);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

void AcceptPointNumbers(QLineEdit &edit)
{
    auto *validator = new QDoubleValidator(&edit);
    validator->setLocale(PointLocale());
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit.setValidator(validator);
    edit.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
    AcceptPointNumbers(*this);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Partial entries ("-", ".") read 0 until they become numbers.
        m_value = ReadPointNumber(text);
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

void TNumberEdit::SetUnit(const QString &unit)
{
    m_unit = unit;
    if (!hasFocus())
        ShowFormatted();
}

void TNumberEdit::ShowFormatted()
{
    const QString number = FixedNumberText(m_value, m_decimals);
    setText(m_unit.isEmpty() ? number : number + QLatin1Char(' ') + m_unit);
}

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
