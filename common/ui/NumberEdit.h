#pragma once

#include <QLineEdit>
#include <QLocale>

// The C locale without group separators: "7,5" is no number, "." the only decimal point.
QLocale PointLocale();

// Number text as fields and grid cells read it: the point locale, surrounding blanks
// ignored; text that is no number (also "", "-", ".") reads 0 with *ok false.
double ReadPointNumber(const QString &text, bool *ok = nullptr);

// Makes a line accept point numbers only, right-aligned: the editors of number cells.
void AcceptPointNumbers(QLineEdit &edit);

// A number as a field shows it: fixed decimals, "." as separator, and a plain 0 where the
// value rounds to a negative zero.
QString FixedNumberText(double value, int decimals);

// A right-aligned number field: the display format (with its unit, when it has one) while
// it is not being edited, the full value while it is. "." is the decimal point whatever the
// locale; an empty field reads 0.
class TNumberEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TNumberEdit(int decimals, QWidget *parent = nullptr);
    double Value() const { return m_value; }
    // Shows a value without announcing it as the user's edit.
    void SetValue(double value);
    // A figure that cannot be found shows blank instead of a misleading 0.
    void SetBlank(bool blank);
    // The unit shown after the number ("m", "ft"); empty for none.
    void SetUnit(const QString &unit);
    QString Unit() const { return m_unit; }
    // True from the first typed character until the value is committed.
    bool IsTyping() const { return m_typing; }
    // Ends the typing as leaving the box would (a command run from the keyboard).
    void Commit();

signals:
    // Every typed change, also of half-typed values.
    void ValueEdited(double value);
    // The typed value is final: focus left the box, Enter was pressed or a command runs.
    // Not sent when another window (a notice, a menu) takes the focus for a while.
    void ValueCommitted(double value);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void ShowFormatted();

    int m_decimals;
    QString m_unit;
    double m_value = 0;
    bool m_typing = false;
    bool m_blank = false;
};
