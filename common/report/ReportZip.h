#pragma once

#include <QByteArray>

#include <utility>
#include <vector>

// A zip archive of the given parts, in order: the first one stored uncompressed (an
// OpenDocument package's "mimetype" must be readable at a fixed offset), the rest deflated.
// Throws AppError when the archive cannot be made.
QByteArray ZipParts(const std::vector<std::pair<QByteArray, QByteArray>> &parts);
