// A waypoint library file: read, written, read again.
#include "FuzzSupport.h"

#include <AppError.h>
#include <WaypointLibrary.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartFuzzApplication(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TWaypointLibrary first;
    try {
        first.OpenLibrary(WriteFuzzFile(QStringLiteral("library.xml"), data, size));
    } catch (const AppError &) {
        return 0;
    }
    for (const LibraryWaypoint &wp : first.Waypoints()) {
        wp.CalcLatitude();
        wp.CalcLongitude();
    }
    first.ReportDataSets();

    const QByteArray written = first.ToXml();
    CheckXmlCharacters("library", written);
    TWaypointLibrary second;
    try {
        second.OpenLibrary(WriteFuzzFile(QStringLiteral("written.xml"), written));
    } catch (const AppError &e) {
        FuzzFail(QStringLiteral("library: the file written from what was read is refused: ") + e.message());
    }
    CheckSameWritten("library", written, second.ToXml());
    return 0;
}
