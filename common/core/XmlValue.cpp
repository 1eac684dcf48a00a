#include "XmlValue.h"

#include "AppError.h"

#include <charconv>
#include <cmath>
#include <string>

QString FormatXmlNumber(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString sign;
    if (v < 0) {
        sign = QStringLiteral("-");
        v = -v;
    }
    if (!std::isfinite(v))
        return sign + QStringLiteral("INF");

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
    int e = 0;
    if (p < -1 || p > s + 2) {
        e = p - 1;
        p = 1;
    }
    QString digits = QString::number(n);
    while (p > s) {
        digits += QLatin1Char('0');
        ++s;
    }
    while (p < 0) {
        digits.prepend(QLatin1Char('0'));
        ++p;
    }
    if (p == 0)
        digits.prepend(QLatin1Char('.'));
    else if (p < s)
        digits.insert(p, QLatin1Char('.'));
    if (e != 0)
        digits += QLatin1Char('E') + QString::number(e);
    return sign + digits;
}

namespace {

[[noreturn]] void Fail(const QString &text, const char *what)
{
    throw AppError(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(what)));
}

} // namespace

double ReadXmlNumber(const QString &text)
{
    const std::string s = text.trimmed().toStdString();
    // Only sign, digits, one point and an exponent; from_chars alone would take "inf" or "nan".
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t mantissaDigits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++mantissaDigits; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++mantissaDigits; }
    }
    if (mantissaDigits == 0)
        Fail(text, "floating point");
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) { ++i; ++expDigits; }
        if (expDigits == 0)
            Fail(text, "floating point");
    }
    if (i != s.size())
        Fail(text, "floating point");
    const char *first = s.data();
    if (*first == '+')
        ++first;
    double value = 0;
    const auto res = std::from_chars(first, s.data() + s.size(), value);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(value))
        Fail(text, "floating point");
    return value;
}

qint64 ReadXmlInteger(const QString &text)
{
    const std::string s = text.trimmed().toStdString();
    const char *first = s.data();
    if (!s.empty() && *first == '+')
        ++first;
    qint64 value = 0;
    const auto res = std::from_chars(first, s.data() + s.size(), value);
    if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size())
        Fail(text, "integer");
    return value;
}

bool ReadXmlBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    try {
        return ReadXmlNumber(t) != 0;
    } catch (const AppError &) {
        Fail(text, "boolean");
    }
}
