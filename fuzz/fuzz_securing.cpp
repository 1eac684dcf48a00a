// A securing calculation (.cwf) opened as Cinchwell opens it (with its recalculation):
// written, read again; then every report value taken.
#include "FuzzSupport.h"

#include <SecuringDocument.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto doc = ReadWriteRead(
        "securing", QStringLiteral("unit.cwf"), data, size,
        [](const QString &path) { return OpenSecuringDocument(path); },
        [](const SecuringDocument &d) {
            return SavedBytes(QStringLiteral("saved.cwf"), [&d](const QString &path) { d.SaveVoyage(path); });
        });
    if (!doc)
        return 0;
    doc->ReportVariables();
    ReadReportData(*doc);
    return 0;
}
