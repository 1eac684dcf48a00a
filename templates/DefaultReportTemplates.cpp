/*
 * Reads every file directly under the program's resource folder, in name order, into name and
 * content pairs; a file that fails to open is left out.
 */
#include "DefaultReportTemplates.h"

#include <QDir>
#include <QFile>

std::vector<std::pair<QString, QByteArray>> DefaultReportTemplates(const QString &program)
{
    std::vector<std::pair<QString, QByteArray>> files;
    const QDir dir(QStringLiteral(":/templates/") + program);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.emplace_back(name, f.readAll());
    }
    return files;
}
