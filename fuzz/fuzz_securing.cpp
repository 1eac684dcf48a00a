// A securing calculation (.cwf) opened as Cinchwell opens it: written, read again, and every
// report value taken.
#include "FuzzSupport.h"

#include <AppError.h>
#include <SecuringDocument.h>

#include <memory>

namespace {

QByteArray Written(const SecuringDocument &doc, const QString &name)
{
    const QString path = FuzzFolder() + QLatin1Char('/') + name;
    try {
        doc.SaveVoyage(path);
    } catch (const AppError &e) {
        FuzzFail(QStringLiteral("securing: cannot save what was read: ") + e.message());
    }
    return ReadFuzzFile(path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartFuzzApplication(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::unique_ptr<SecuringDocument> first;
    try {
        first = OpenSecuringDocument(WriteFuzzFile(QStringLiteral("unit.cwf"), data, size));
    } catch (const AppError &) {
        return 0;
    }
    first->ReportVariables();
    first->ReportDataSets();

    const QByteArray written = Written(*first, QStringLiteral("written.cwf"));
    CheckXmlCharacters("securing", written);
    std::unique_ptr<SecuringDocument> second;
    try {
        second = OpenSecuringDocument(FuzzFolder() + QStringLiteral("/written.cwf"));
    } catch (const AppError &e) {
        FuzzFail(QStringLiteral("securing: the file written from what was read is refused: ") + e.message());
    }
    CheckSameWritten("securing", written, Written(*second, QStringLiteral("rewritten.cwf")));
    return 0;
}
