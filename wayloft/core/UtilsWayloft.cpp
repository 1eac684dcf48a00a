/*
 * Turns coordinates in signed decimal degrees into text and back, and checks waypoint dialog
 * input. Output goes through Split, which separates whole degrees, minutes and hemisphere.
 * FormatFixedTo then rounds each part, either as the "22-12.300N" form or the display form with a
 * degree sign. Input goes through StrToCoordinate, which rewrites the hemisphere letter as a sign.
 * It reads degrees with LenientStrToFloat and minutes with ReadXmlNumber. HasInputErrors applies
 * that parsing together with range checks, and AcceptsKey filters typed characters for the same
 * fields.
 */
#include "UtilsWayloft.h"

#include "AppError.h"
#include "Utils.h"
#include "XmlValue.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

QChar DigitGroupingChar()
{
    // The process runs on the C locale (UseInvariantNumberFormat), whose grouping mark is ",".
    const QString sep = QLocale().groupSeparator();
    // Falls back to ',' when the locale reports no separator.
    return sep.isEmpty() ? QLatin1Char(',') : sep.at(0);
}

namespace {

// A fixed-point text: room for any finite double's integer digits with a sign, padding and
// the three decimals coordinates show.
struct FixedText
{
    char chars[352];
    int size = 0;
};

// Decimal rounding on the fifteen significant digits a double reliably carries, half away
// from zero, so that 12.0005 shows as 12.001 as a reader of the text expects. At most three
// decimals.
void FormatFixedTo(FixedText &text, double v, int decimals, int minIntDigits)
{
    // Out-of-range arguments are pulled in, not refused; a NaN or infinity writes "0".
    decimals = std::clamp(decimals, 0, 3);
    minIntDigits = std::clamp(minIntDigits, 1, 3);
    if (!std::isfinite(v)) {
        text.chars[0] = '0';
        text.size = 1;
        return;
    }
    // A value well away from a tie at its last shown decimal rounds the same on its exact
    // digits as on fifteen: taken as an integer of that decimal, it needs no digit string.
    // Below 1e6 the fifteen digits differ from the exact value by under 5e-10, and scaling
    // it adds less than 1e-7 of the last decimal.
    if (v >= 0 && v < 1e6) {
        if (const std::optional<std::uint64_t> n = RoundScaledClearOfHalf(v, decimals)) {
            char digits[24];
            char *const end = digits + sizeof digits;
            // The digits are written so that they end at the buffer's end, so their length is end
            // − at.
            const char *at = WriteDecimalBackwards(end, *n, decimals, minIntDigits);
            text.size = static_cast<int>(end - at);
            std::memcpy(text.chars, at, static_cast<size_t>(text.size));
            return;
        }
    }
    const bool negative = v < 0;
    // to_chars with a precision writes what printf's "%.14e" does: d.dddddddddddddde±xx
    char buf[64];
    // One digit before the point and 14 after give the fifteen significant digits. For example,
    // 12.0005 becomes "1.20005000000000e+01".
    const char *end = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14).ptr;
    char digits[16];
    int count = 15;
    digits[0] = buf[0];
    // Skips the point at buf[1]: 12.0005 gives the digits 120005000000000 with exponent 1.
    std::memcpy(digits + 1, buf + 2, 14);
    int exponent = 0;
    const char *e = std::find(static_cast<const char *>(buf), end, 'e') + 1;
    // from_chars does not take a leading '+', so it is stepped over.
    std::from_chars(*e == '+' ? e + 1 : e, end, exponent);
    int intDigits = exponent + 1;
    // For 12.0005 with 3 decimals, intDigits is 2 and keep is 5; digits[5] is '5', so the kept
    // digits round up to 12001, shown as 12.001.
    const int keep = intDigits + decimals;
    // A value below half of the last decimal keeps no digits: 0.06 with 0 decimals gives keep −1
    // and shows "0".
    if (keep < 0) {
        count = 0;
    } else if (keep < count) {
        // A carry runs through trailing 9s. For example, 9.9996 with 3 decimals becomes 0000, a 1
        // is prefixed, intDigits rises to 2, and it shows "10.000".
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                digits[i] = char(digits[i] + 1);
            } else {
                std::memmove(digits + 1, digits, size_t(count));
                digits[0] = '1';
                ++count;
                ++intDigits;
            }
        }
    }
    // digits hold the value's digits starting at 10^(intDigits-1).
    const auto digitAt = [&](int pos) { return pos >= 0 && pos < count ? digits[pos] : '0'; };
    // The last integer digit is kept, so 0.5 still shows its leading "0".
    int first = 0; // leading zeros of the integer part are dropped, the last one kept
    while (first < intDigits - 1 && digitAt(first) == '0')
        ++first;
    // A negative value that rounds to all zeros shows no sign: −0.0001 with 3 decimals gives
    // "0.000".
    const bool minus = negative && std::any_of(digits, digits + count, [](char d) { return d != '0'; });
    // Example: 5 degrees with minIntDigits 3 writes one digit and two pads, giving "005". A value
    // under 1 counts as one digit, the '0' written below.
    const int pads = std::max(0, minIntDigits - (std::max(intDigits, 1) - first));
    char *out = text.chars;
    if (minus)
        *out++ = '-';
    out = std::fill_n(out, pads, '0');
    if (intDigits <= 0)
        *out++ = '0';
    for (int pos = first; pos < intDigits; ++pos)
        *out++ = digitAt(pos);
    if (decimals > 0) {
        *out++ = '.';
        for (int k = 0; k < decimals; ++k)
            *out++ = digitAt(intDigits + k);
    }
    text.size = static_cast<int>(out - text.chars);
}

// The degrees (kind 1: two digits, 2: three) or minutes (3) of a coordinate; false for
// another kind.
bool CoordPartTo(FixedText &text, int kind, double value)
{
    // Degrees are whole numbers with two or three digits, and minutes have two integer digits and
    // three decimals.
    switch (kind) {
    case 1: FormatFixedTo(text, value, 0, 2); return true;
    case 2: FormatFixedTo(text, value, 0, 3); return true;
    case 3: FormatFixedTo(text, value, 3, 2); return true;
    default: return false;
    }
}

// Example: "22-12.3S" is lowercased, the dash becomes the marker 'D', and the 's' turns it into
// "-22D12.3". The degrees read −22, the minutes 12.3/60 = 0.205 are subtracted, and the result is
// −22.205. Text after the hemisphere letter is dropped. Once the minutes end at a separator, the
// digits after them are collected but never added. A failure of ReadXmlNumber is not caught here.
double StrToCoordinate(const QString &text, QChar plusLetter, QChar minusLetter)
{
    QString t = text.trimmed().toLower();
    const qsizetype dash = t.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        t = t.left(dash).trimmed() + QLatin1Char('D') + t.mid(dash + 1).trimmed();
    bool minus = false;
    qsizetype at = t.indexOf(plusLetter);
    if (at >= 0)
        t = QLatin1Char('+') + t.left(at).trimmed();
    at = t.indexOf(minusLetter);
    if (at >= 0) {
        t = QLatin1Char('-') + t.left(at).trimmed();
        minus = true;
    }

    const QChar grouping = DigitGroupingChar();
    double value = 0;
    QString token;
    int state = 0; // 0 degrees, 1 minutes, 2 minutes done
    auto addMinutes = [&]() {
        const double minutes = ReadXmlNumber(token);
        // The minutes take the sign of the hemisphere, whichever sign their own text carried.
        if (minus)
            value -= std::fabs(minutes / 60.0);
        else
            value += minutes / 60.0;
    };
    for (const QChar ch : std::as_const(t)) {
        const bool separator = ch == QLatin1Char(' ') || ch == QLatin1Char('/') || ch == QLatin1Char(':');
        if (ch == QLatin1Char('+') || ch == QLatin1Char('-') || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            || ch == grouping || ch == QLatin1Char('.')) {
            token += ch;
        } else if (ch == QLatin1Char('D') || (separator && state == 0 && token.isEmpty())) {
            value += LenientStrToFloat(token);
            state = 1;
            token.clear();
        } else if (separator && state == 1 && !token.isEmpty()) {
            addMinutes();
            state = 2;
            token.clear();
        }
    }
    if (!token.isEmpty() && state < 2) {
        if (state == 0)
            value += ReadXmlNumber(token);
        else
            addMinutes();
    }
    return value;
}

struct DegMin
{
    double degrees;
    double minutes;
    bool positive;
};

// Minutes that show as 60.000 are the next whole degree: 179.9999999999 is 180-00.000E,
// never 179-60.000E.
DegMin Split(double v)
{
    // Zero, including −0.0, counts as northern or eastern.
    if (v == 0)
        return {0, 0, true};
    // Truncation toward zero keeps degrees and minutes as magnitudes with the sign held apart:
    // −22.205 gives 22, 12.3 and false.
    const double d = std::trunc(v);
    DegMin p{std::fabs(d), std::fabs((v - d) * 60.0), v >= 0};
    FixedText shown;
    CoordPartTo(shown, 3, p.minutes);
    // The rollover test uses the same formatting as the output, so it matches exactly what would
    // be shown.
    if (std::string_view(shown.chars, static_cast<size_t>(shown.size)) == "60.000") {
        p.degrees += 1;
        p.minutes = 0;
    }
    return p;
}

} // namespace

double StrToLatitude(const QString &text)
{
    // The letters are lowercase because StrToCoordinate lowercases its input first.
    return StrToCoordinate(text, QLatin1Char('n'), QLatin1Char('s'));
}

double StrToLongitude(const QString &text)
{
    return StrToCoordinate(text, QLatin1Char('e'), QLatin1Char('w'));
}

QString FormatCoordPart(int kind, double value)
{
    FixedText text;
    // An unknown kind gives "0".
    if (!CoordPartTo(text, kind, value))
        return QStringLiteral("0");
    return QString::fromLatin1(text.chars, text.size);
}

QString LatitudeToStr(double degrees)
{
    const DegMin p = Split(degrees);
    // 22.205 gives "22-12.300N".
    return FormatCoordPart(1, p.degrees) + QLatin1Char('-') + FormatCoordPart(3, p.minutes)
           + QLatin1Char(p.positive ? 'N' : 'S');
}

QString LongitudeToStr(double degrees)
{
    const DegMin p = Split(degrees);
    // Degrees take three digits: −5.5 gives "005-30.000W".
    return FormatCoordPart(2, p.degrees) + QLatin1Char('-') + FormatCoordPart(3, p.minutes)
           + QLatin1Char(p.positive ? 'E' : 'W');
}

namespace {

// Written in place: a report lists thousands of these.
QString CoordinateDisplayText(int degreesKind, double degrees, char positive, char negative)
{
    const DegMin p = Split(degrees);
    FixedText whole, minutes;
    CoordPartTo(whole, degreesKind, p.degrees);
    CoordPartTo(minutes, 3, p.minutes);
    // The five extra characters are the degree sign, a space, the apostrophe, a space and the
    // hemisphere letter, so the buffer is filled exactly: "22° 12.300' N".
    QString text(whole.size + minutes.size + 5, Qt::Uninitialized);
    QChar *out = text.data();
    const auto put = [&out](const FixedText &part) {
        for (int i = 0; i < part.size; ++i)
            *out++ = QLatin1Char(part.chars[i]);
    };
    put(whole);
    *out++ = QChar(0x00B0);
    *out++ = QLatin1Char(' ');
    put(minutes);
    *out++ = QLatin1Char('\'');
    *out++ = QLatin1Char(' ');
    *out = QLatin1Char(p.positive ? positive : negative);
    return text;
}

} // namespace

QString LatitudeDisplayText(double degrees)
{
    return CoordinateDisplayText(1, degrees, 'N', 'S');
}

QString LongitudeDisplayText(double degrees)
{
    return CoordinateDisplayText(2, degrees, 'E', 'W');
}

// Reads accounting-style numbers. Only the first '%' is removed, grouping marks are dropped, and
// parentheses or any leading or trailing dashes make the value negative. Trailing signs, exponent
// letters and points are cut. For example, "(1,234.5)" gives −1234.5 and "12.e" gives 12. Empty or
// unreadable text gives 0 instead of an error.
double LenientStrToFloat(const QString &text)
{
    QString t = text;
    const qsizetype percent = t.indexOf(QLatin1Char('%'));
    if (percent >= 0)
        t.remove(percent, 1);
    t.remove(DigitGroupingChar());
    t = t.trimmed();
    if (t.isEmpty())
        return 0;

    bool negative = false;
    if (t.contains(QLatin1Char('(')) || t.contains(QLatin1Char(')'))) {
        negative = true;
        t.remove(QLatin1Char('('));
        t.remove(QLatin1Char(')'));
    }
    t = t.trimmed();
    // Several dashes still negate only once.
    while (t.startsWith(QLatin1Char('-'))) {
        t.remove(0, 1);
        negative = true;
    }
    while (t.endsWith(QLatin1Char('-'))) {
        t.chop(1);
        negative = true;
    }
    t = t.trimmed();
    if (t.isEmpty())
        return 0;

    while (!t.isEmpty()) {
        const QChar last = t.back();
        if (last != QLatin1Char('+') && last != QLatin1Char('-') && last != QLatin1Char('E')
            && last != QLatin1Char('e') && last != QLatin1Char('.'))
            break;
        t.chop(1);
        t = t.trimmed();
    }

    double value = 0;
    try {
        value = ReadXmlNumber(t);
    } catch (const AppError &) {
        return 0;
    }
    return negative ? -value : value;
}

bool AcceptsKey(KeyFilter filter, QChar ch)
{
    // Backspace always passes so the user can delete.
    if (ch == QLatin1Char('\b'))
        return true;
    const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    switch (filter) {
    case KeyFilter::Latitude:
        // Hemisphere letters pass in either case, since parsing lowercases them.
        return digit || QStringLiteral("-.NSns").contains(ch);
    case KeyFilter::Longitude:
        return digit || QStringLiteral("-.EWew").contains(ch);
    case KeyFilter::WaypointNumber:
    case KeyFilter::WaypointName:
        return digit;
    }
    return false;
}

// Fields are checked in order (number, name, latitude, longitude), and the first failure is
// returned. With EditRouteWp the coordinates are not required, and an empty one parses as 0, which
// is in range.
std::optional<InputError> HasInputErrors(WaypointDialog dialog, const WaypointInput &input)
{
    if (dialog == WaypointDialog::NewLibWp && input.number.trimmed().isEmpty())
        return InputError{WaypointField::Number, QStringLiteral("Waypoint Number is required.")};
    if (input.name.trimmed().isEmpty())
        return InputError{WaypointField::Name, QStringLiteral("Waypoint Name is required.")};
    if (dialog != WaypointDialog::EditRouteWp) {
        if (input.latitude.trimmed().isEmpty())
            return InputError{WaypointField::Latitude, QStringLiteral("Latitude is required.")};
        if (input.longitude.trimmed().isEmpty())
            return InputError{WaypointField::Longitude, QStringLiteral("Longitude is required.")};
    }
    double latitude = 0;
    try {
        latitude = StrToLatitude(input.latitude);
    } catch (const AppError &) {
        return InputError{WaypointField::Latitude,
                          QStringLiteral("Invalid Format.\r\nAcceptable Formats:\r\n22-12.3N\r\n22-12N\r\n22N")};
    }
    // The limits are inclusive, so ±90 exactly is accepted.
    if (latitude > 90 || latitude < -90)
        return InputError{WaypointField::Latitude, QStringLiteral("Latitude must be from 0 to 90.")};
    double longitude = 0;
    try {
        longitude = StrToLongitude(input.longitude);
    } catch (const AppError &) {
        return InputError{WaypointField::Longitude,
                          QStringLiteral("Invalid Format.\r\nAcceptable Formats:\r\n122-12.3W\r\n122-12W\r\n122W")};
    }
    if (longitude > 180 || longitude < -180)
        return InputError{WaypointField::Longitude, QStringLiteral("Longitude must be from 0 to 180.")};
    return std::nullopt;
}
