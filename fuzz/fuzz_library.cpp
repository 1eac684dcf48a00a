// A waypoint library file: read, written, read again.
#include "FuzzSupport.h"

#include <WaypointLibrary.h>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto library = ReadWriteRead(
        "library", QStringLiteral("library.xml"), data, size,
        [](const QString &path) {
            auto l = std::make_unique<TWaypointLibrary>();
            l->OpenLibrary(path);
            return l;
        },
        [](const TWaypointLibrary &l) { return l.ToXml(); });
    // No library came back from the reads, so there is nothing further to run.
    if (!library)
        return 0;
    // Each waypoint's latitude and longitude are computed from what was read; the results are
    // discarded.
    for (const LibraryWaypoint &wp : library->Waypoints()) {
        wp.CalcLatitude();
        wp.CalcLongitude();
    }
    ReadReportData(*library);
    return 0;
}
