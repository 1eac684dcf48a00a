#include "NumberEdit.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDoubleValidator>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolTip>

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

namespace {

QString PlainCaption(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// What the user calls the box: its label, or the column of the grid cell it edits.
QString BoxCaption(const QLineEdit &edit)
{
    for (const QLabel *label : edit.window()->findChildren<QLabel *>())
        if (label->buddy() == &edit && !label->text().isEmpty())
            return PlainCaption(label->text());
    for (QWidget *w = edit.parentWidget(); w; w = w->parentWidget())
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            const int column = view->currentIndex().column();
            return PlainCaption(view->model()->headerData(column, Qt::Horizontal).toString());
        }
    return edit.objectName();
}

// Keys a number box cannot take are refused aloud: dropping the "e" of "1e9" silently
// would leave 19 in the box with nothing said.
class RefusedKeys : public QObject
{
public:
    explicit RefusedKeys(QLineEdit &edit) : QObject(&edit), m_edit(edit) { edit.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_edit || event->type() != QEvent::KeyPress || m_edit.isReadOnly() || !m_edit.validator())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        QString typed;
        if (key->matches(QKeySequence::Paste))
            typed = QGuiApplication::clipboard()->text();
        else if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            typed = key->text();
        if (typed.isEmpty() || !typed.at(0).isPrint())
            return false;
        QString text = m_edit.text();
        int at = m_edit.cursorPosition();
        if (m_edit.hasSelectedText()) {
            at = m_edit.selectionStart();
            text.remove(at, m_edit.selectedText().size());
        }
        text.insert(at, typed);
        int position = at + int(typed.size());
        if (m_edit.validator()->validate(text, position) != QValidator::Invalid)
            return false;
        Refuse(text);
        return true;
    }

private:
    void Refuse(const QString &text)
    {
        const QString message = QStringLiteral("%1: \"%2\" is not a number this box can take. Type digits with "
                                               "\".\" as the decimal point, without an exponent or separators.")
                                    .arg(BoxCaption(m_edit), text);
        QToolTip::showText(m_edit.mapToGlobal(QPoint(0, m_edit.height())), message, &m_edit);
        // The main window's hint panel keeps it after the tip has gone.
        QWidget *window = m_edit.window();
        if (window->metaObject()->indexOfMethod("ShowInputRefusal(QString)") >= 0)
            QMetaObject::invokeMethod(window, "ShowInputRefusal", Qt::DirectConnection, Q_ARG(QString, message));
    }

    QLineEdit &m_edit;
};

} // namespace

void AcceptPointNumbers(QLineEdit &edit)
{
    auto *validator = new QDoubleValidator(&edit);
    validator->setLocale(PointLocale());
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit.setValidator(validator);
    edit.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    new RefusedKeys(edit);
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
        m_typing = true;
        // Partial entries ("-", ".") read 0 until they become numbers.
        m_value = ReadPointNumber(text);
        emit ValueEdited(m_value);
    });
    connect(this, &QLineEdit::returnPressed, this, &TNumberEdit::Commit);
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

void TNumberEdit::SetBlank(bool blank)
{
    if (m_blank == blank)
        return;
    m_blank = blank;
    if (!hasFocus())
        ShowFormatted();
}

void TNumberEdit::SetUnit(const QString &unit)
{
    m_unit = unit;
    if (!hasFocus())
        ShowFormatted();
}

void TNumberEdit::Commit()
{
    if (!m_typing)
        return;
    m_typing = false;
    emit ValueCommitted(m_value);
}

void TNumberEdit::ShowFormatted()
{
    if (m_blank) {
        clear();
        return;
    }
    const QString number = FixedNumberText(m_value, m_decimals);
    setText(m_unit.isEmpty() ? number : number + QLatin1Char(' ') + m_unit);
}

namespace {

// Focus that goes to another window and comes back: the user is still typing.
bool IsPassingFocus(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

void TNumberEdit::focusInEvent(QFocusEvent *event)
{
    // A read-only field keeps its display form: there is nothing to edit. Text typed before
    // a notice took the focus stays as typed, and nothing is selected that the next key
    // would replace; QLineEdit itself selects all when the box is tabbed into.
    if (!isReadOnly() && !(m_typing && IsPassingFocus(event->reason())))
        setText(QString::number(m_value, 'g', 15));
    QLineEdit::focusInEvent(event);
}

void TNumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_typing && IsPassingFocus(event->reason()))
        return;
    Commit();
    ShowFormatted();
}
