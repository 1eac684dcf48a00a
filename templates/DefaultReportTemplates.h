#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// The default templates of a program ("Keelmark", "Wayloft", "Cinchwell"): file name and
// contents, as built in under ":/templates/<Program>/".
std::vector<std::pair<QString, QByteArray>> DefaultReportTemplates(const QString &program);
