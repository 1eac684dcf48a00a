// Any file read a piece at a time must meet the elements a whole reading meets, with the same
// content, or fail as the whole reading fails.
#include "FuzzSupport.h"

#include <Xml.h>

#include <QStringList>

#include <limits>
#include <sstream>

namespace {

QStringList Visits(const QString &path, qsizetype pieceSize)
{
    static constexpr const char *Names[] = {"Waypoints", "RouteWpId", "WpName", "Description", "wpt", "name", "Item"};
    QStringList seen;
    try {
        VisitNamedElements(
            path, Names, [&] { seen.clear(); },
            [&](size_t i, pugi::xml_node e) {
                std::ostringstream subtree;
                e.print(subtree, "", pugi::format_raw);
                seen << QString::number(i) + QLatin1Char(' ') + QString::fromStdString(subtree.str()) + QLatin1Char(' ')
                            + NodeText(e);
            },
            pieceSize);
    } catch (const AppError &e) {
        seen << QStringLiteral("fault: ") + e.message();
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    StartFuzzApplication(false);
    const QString path = WriteFuzzFile(QStringLiteral("pieces.xml"), data, size);
    const QStringList whole = Visits(path, std::numeric_limits<qsizetype>::max());
    for (const qsizetype pieceSize : {1, 61})
        if (Visits(path, pieceSize) != whole)
            FuzzFail(QStringLiteral("read in pieces of %1 bytes, the file meets other elements than read whole").arg(pieceSize));
    return 0;
}
