/*
 * Small helpers shared across the suite: opening a target with the desktop, finding a per-user
 * folder, the suite's zero test, GUID text, process-wide number format and rounding clear of a
 * half.
 */
#include "Utils.h"

#include "AppError.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <QUuid>

#include <clocale>
#include <cmath>

void ShellOpen(const QString &target)
{
    QUrl url;
    // A URL or mailto target is passed on unchecked; anything else must exist as a file and is
    // opened by its absolute path.
    if (target.contains(QLatin1String("://")) || target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        url = QUrl(target);
    else {
        if (!QFileInfo::exists(target))
            throw AppError(QStringLiteral("The system cannot find the file specified: %1").arg(target));
        url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    }
    if (!QDesktopServices::openUrl(url))
        throw AppError(QStringLiteral("No application is associated with \"%1\".").arg(target));
}

QString SpecialFolderPath(QStandardPaths::StandardLocation folderId)
{
    QString path = QStandardPaths::writableLocation(folderId);
    if (!path.isEmpty() && QDir().mkpath(path))
        return QDir::cleanPath(path);
    // At most one fallback step: AppDataLocation, and if that fails too, the home folder.
    if (folderId != QStandardPaths::AppDataLocation)
        return SpecialFolderPath(QStandardPaths::AppDataLocation);
    return QDir::cleanPath(QDir::homePath());
}

bool IsEmptyText(const QString &s)
{
    return s.isEmpty();
}

bool IsZero(double x)
{
    return std::fabs(x) < 1e-7;
}

std::size_t NewGuidTo(char *out)
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return 0;
    // QUuid's own text, upper case, straight from its fields.
    char *o = out;
    // Digits go out high nibble first; for example, data2 0x1A2B with 4 digits writes "1A2B".
    const auto hex = [&o](quint64 value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            *o++ = "0123456789ABCDEF"[(value >> shift) & 0xF];
    };
    hex(id.data1, 8);
    *o++ = '-';
    hex(id.data2, 4);
    *o++ = '-';
    hex(id.data3, 4);
    *o++ = '-';
    // data4[0..1] make the fourth group of four digits and data4[2..7] the last twelve: 8+4+4+4+12
    // digits plus 4 dashes give 36.
    hex(quint64(id.data4[0]) << 8 | id.data4[1], 4);
    *o++ = '-';
    for (int i = 2; i < 8; ++i)
        hex(id.data4[i], 2);
    return static_cast<std::size_t>(o - out);
}

QString NewGuidText()
{
    char text[36];
    return QString::fromLatin1(text, static_cast<qsizetype>(NewGuidTo(text)));
}

void UseInvariantNumberFormat()
{
    QLocale::setDefault(QLocale::c());
    // Both Qt's default locale and the C library's numeric locale are set, so formatting through
    // either uses ".".
    std::setlocale(LC_NUMERIC, "C");
}

std::optional<std::uint64_t> RoundScaledClearOfHalf(double magnitude, int decimals)
{
    // decimals indexes this table directly and must be 0 to 6.
    static constexpr double Scales[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6};
    const double scaled = magnitude * Scales[decimals];
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // Example: 1.2346 with 3 decimals scales to 1234.6, so whole is 1234 and the fraction 0.6
    // rounds up to 1235; 2.345 with 2 decimals lands within 1e-6 of 234.5 and gives nullopt.
    if (std::fabs(fraction - 0.5) <= 1e-6)
        return std::nullopt;
    return static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
}
