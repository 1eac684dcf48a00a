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

QString NewGuidText()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return {};
    return id.toString(QUuid::WithoutBraces).toUpper();
}

void UseInvariantNumberFormat()
{
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");
}
