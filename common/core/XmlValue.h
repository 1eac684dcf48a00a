#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

// The value encoding of every XML file of the suite.

// Six significant digits, "." separator, no leading zero, no trailing fraction zeros,
// exponent below 0.01 and above eight integer digits ("1E-3", "2.00000E8"). A value that
// six digits do not hold exactly takes the fewest digits that read back as the same double
// ("24000.75"), so that saving never changes a figure.
QString FormatXmlNumber(double v);
// The same text written into `out` (at least XmlNumberChars bytes), no terminator; returns its length.
inline constexpr std::size_t XmlNumberChars = 32;
std::size_t FormatXmlNumberTo(double v, char *out);

// Strict readers: surrounding blanks are ignored, anything else that is not the
// encoding throws AppError quoting the text.
double ReadXmlNumber(const QString &text);
qint64 ReadXmlInteger(const QString &text);
bool ReadXmlBoolean(const QString &text);
// The same readers over UTF-8 text as a file holds it: equal to reading QString::fromUtf8(text).
double ReadXmlNumber(std::string_view text);
qint64 ReadXmlInteger(std::string_view text);
bool ReadXmlBoolean(std::string_view text);
// True when the text is printable ASCII, tab, LF and CR only: such text is the same as bytes,
// as QString and after XmlCarriableText.
bool IsPlainAsciiText(std::string_view text);

inline QString FormatXmlInteger(qint64 v) { return QString::number(v); }
inline QString FormatXmlBoolean(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
