#pragma once

#include <QString>

// The value encoding of every XML file of the suite.

// Six significant digits, "." separator, no leading zero, no trailing fraction zeros,
// exponent below 0.01 and above eight integer digits ("1E-3", "2.00000E8").
QString FormatXmlNumber(double v);

// Strict readers: surrounding blanks are ignored, anything else that is not the
// encoding throws AppError quoting the text.
double ReadXmlNumber(const QString &text);
qint64 ReadXmlInteger(const QString &text);
bool ReadXmlBoolean(const QString &text);

inline QString FormatXmlInteger(qint64 v) { return QString::number(v); }
inline QString FormatXmlBoolean(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
