#include "XmlValue.h"

#include "AppError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Writes the s digits of n (s = their count) with the point p digits in, and an exponent
// where the point would stand far outside them: the layout of the six-digit form, kept for
// longer digit strings.
std::size_t PlaceDigits(const char *digits, std::size_t count, int p, char *o)
{
    char *const start = o;
    int e = 0;
    if (p < -1 || p > static_cast<int>(count) + 2) {
        e = p - 1;
        p = 1;
    }
    if (p <= 0) {
        *o++ = '.';
        for (int k = p; k < 0; ++k)
            *o++ = '0';
        std::memcpy(o, digits, count);
        o += count;
    } else if (static_cast<std::size_t>(p) >= count) {
        std::memcpy(o, digits, count);
        o += count;
        for (int k = static_cast<int>(count); k < p; ++k)
            *o++ = '0';
    } else {
        std::memcpy(o, digits, static_cast<std::size_t>(p));
        o += p;
        *o++ = '.';
        std::memcpy(o, digits + p, count - static_cast<std::size_t>(p));
        o += count - static_cast<std::size_t>(p);
    }
    if (e != 0) {
        *o++ = 'E';
        o = std::to_chars(o, o + 8, e).ptr;
    }
    return static_cast<std::size_t>(o - start);
}

// Six significant digits of a positive finite v.
std::size_t SixDigitText(double v, char *o)
{
    int p = 6;
    while (v < 100000.0) {
        v *= 10.0;
        --p;
    }
    // A tenth more precise than the double 0.1, as the original's extended constant.
    while (v >= 1000000.0) {
        v = static_cast<double>(static_cast<long double>(v) * 0.1L);
        ++p;
    }
    long long n = static_cast<long long>(std::nearbyint(v)); // ties to even
    if (n == 1000000) {
        n = 100000;
        ++p;
    }
    int s = 6;
    while (n % 10 == 0 && p < s) {
        n /= 10;
        --s;
    }
    char digits[24];
    const std::size_t count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
    return PlaceDigits(digits, count, p, o);
}

// The fewest significant digits that read back as v (positive, finite), in the same layout.
std::size_t ShortestText(double v, char *o)
{
    char scientific[40];
    const char *end = std::to_chars(scientific, scientific + sizeof scientific, v, std::chars_format::scientific).ptr;
    const char *mark = std::find(static_cast<const char *>(scientific), end, 'e');
    char digits[24];
    std::size_t count = 0;
    for (const char *c = scientific; c != mark; ++c)
        if (*c != '.')
            digits[count++] = *c;
    int exponent = 0;
    const char *first = mark + 1;
    if (first != end && *first == '+')
        ++first;
    std::from_chars(first, end, exponent);
    return PlaceDigits(digits, count, exponent + 1, o);
}

} // namespace

std::size_t FormatXmlNumberTo(double v, char *out)
{
    char *o = out;
    if (v == 0) {
        *o = '0';
        return 1;
    }
    if (v < 0) {
        *o++ = '-';
        v = -v;
    }
    if (!std::isfinite(v)) {
        std::memcpy(o, "INF", 3);
        return static_cast<std::size_t>(o - out) + 3;
    }
    const std::size_t size = SixDigitText(v, o);
    // Six digits are the file layout whenever they hold the value; anything else is written
    // in full so that saving never changes a figure.
    double back = 0;
    std::from_chars(o, o + size, back);
    if (back == v)
        return static_cast<std::size_t>(o - out) + size;
    return static_cast<std::size_t>(o - out) + ShortestText(v, o);
}

QString FormatXmlNumber(double v)
{
    char text[XmlNumberChars];
    return QString::fromLatin1(text, static_cast<qsizetype>(FormatXmlNumberTo(v, text)));
}

namespace {

[[noreturn]] void Fail(const QString &text, const char *what)
{
    throw AppError(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(what)));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The parsers see trimmed text; they answer nothing for text that is not the encoding.
std::optional<double> ParseNumber(std::string_view s)
{
    // Only sign, digits, one point and an exponent; from_chars alone would take "inf" or "nan".
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t mantissaDigits = 0;
    while (i < s.size() && IsDigit(s[i])) { ++i; ++mantissaDigits; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) { ++i; ++mantissaDigits; }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) { ++i; ++expDigits; }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    const char *first = s.data();
    const char *last = s.data() + s.size();
    if (*first == '+')
        ++first;
    double value = 0;
    const auto res = std::from_chars(first, last, value);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> ParseInteger(std::string_view s)
{
    const char *first = s.data();
    const char *last = s.data() + s.size();
    if (!s.empty() && *first == '+')
        ++first;
    qint64 value = 0;
    const auto res = std::from_chars(first, last, value);
    if (s.empty() || res.ec != std::errc() || res.ptr != last)
        return std::nullopt;
    return value;
}

bool IsAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view TrimmedAscii(std::string_view s)
{
    while (!s.empty() && IsAsciiBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsAsciiBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view s, const char *word)
{
    const size_t n = std::strlen(word);
    if (s.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

double ReadXmlNumber(const QString &text)
{
    const std::string s = text.trimmed().toStdString();
    if (const std::optional<double> v = ParseNumber(s))
        return *v;
    Fail(text, "floating point");
}

qint64 ReadXmlInteger(const QString &text)
{
    const std::string s = text.trimmed().toStdString();
    if (const std::optional<qint64> v = ParseInteger(s))
        return *v;
    Fail(text, "integer");
}

bool ReadXmlBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (const std::optional<double> v = ParseNumber(t.toStdString()))
        return *v != 0;
    Fail(text, "boolean");
}

// QString::trimmed treats such text exactly as its bytes; other bytes (Unicode blanks,
// controls) take the QString route so that both forms read alike.
bool IsPlainAsciiText(std::string_view text)
{
    // Eight bytes at a time while all are printable, which is nearly always: a byte below
    // 0x20 borrows into its top bit when 0x20 is taken away, one from 0x7F up has it set
    // once 1 is added.
    constexpr std::uint64_t Ones = 0x0101010101010101u, Tops = 0x8080808080808080u;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        if (((w - 0x20 * Ones) | (w + Ones) | w) & Tops)
            break;
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if ((c < 0x20 || c > 0x7E) && !IsAsciiBlank(c))
            return false;
    }
    return true;
}

double ReadXmlNumber(std::string_view text)
{
    if (!IsPlainAsciiText(text))
        return ReadXmlNumber(Utf8(text));
    if (const std::optional<double> v = ParseNumber(TrimmedAscii(text)))
        return *v;
    Fail(Utf8(text), "floating point");
}

qint64 ReadXmlInteger(std::string_view text)
{
    if (!IsPlainAsciiText(text))
        return ReadXmlInteger(Utf8(text));
    if (const std::optional<qint64> v = ParseInteger(TrimmedAscii(text)))
        return *v;
    Fail(Utf8(text), "integer");
}

bool ReadXmlBoolean(std::string_view text)
{
    if (!IsPlainAsciiText(text))
        return ReadXmlBoolean(Utf8(text));
    const std::string_view t = TrimmedAscii(text);
    if (EqualsNoCase(t, "true"))
        return true;
    if (EqualsNoCase(t, "false"))
        return false;
    if (const std::optional<double> v = ParseNumber(t))
        return *v != 0;
    Fail(Utf8(text), "boolean");
}
