#pragma once

#include <QStandardPaths>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

// The version written into every document header and shown in the about box.
inline constexpr const char *SuiteVersion = "9.8.0.0";

// Opens a file, web address or "mailto:" address with the desktop's default handler.
// Throws AppError with the system's text when nothing could open it.
void ShellOpen(const QString &target);

// Path of a per-user folder (the documents folder by default), created when missing.
// Falls back to the per-user application-data folder. No trailing separator.
QString SpecialFolderPath(QStandardPaths::StandardLocation folderId = QStandardPaths::DocumentsLocation);

bool IsEmptyText(const QString &s);

// The zero test of every calculation of the suite: |x| < 1e-7.
bool IsZero(double x);

// A new GUID as 36 upper-case characters without braces; empty if none could be made.
QString NewGuidText();
// The same text written into `out` (at least 36 bytes, no terminator); returns its length.
std::size_t NewGuidTo(char *out);

// Applies the process-wide number conventions: "." as decimal separator whatever the
// user's regional settings. Call right after the application object exists.
void UseInvariantNumberFormat();

// `magnitude` (0 or more) times 10^decimals (0 to 6) rounded to the nearest integer, when the
// product lies more than 1e-6 from a half: the caller bounds `magnitude` so that the
// product's own error is far smaller, and the result is then that of the exact value.
// Nothing when the product is that close to a half.
std::optional<std::uint64_t> RoundScaledClearOfHalf(double magnitude, int decimals);

// Writes `n` ending just before `end`, with a point before its last `decimals` digits and
// at least `minIntDigits` digits before the point; returns where the text starts.
template <class Char>
Char *WriteDecimalBackwards(Char *end, std::uint64_t n, int decimals, int minIntDigits = 1)
{
    Char *at = end;
    for (int k = 0; k < decimals; ++k, n /= 10)
        *--at = static_cast<Char>('0' + n % 10);
    if (decimals > 0)
        *--at = static_cast<Char>('.');
    Char *const whole = at;
    do {
        *--at = static_cast<Char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (whole - at < minIntDigits)
        *--at = static_cast<Char>('0');
    return at;
}
