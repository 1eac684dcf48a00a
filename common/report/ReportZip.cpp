#include "ReportZip.h"

#include "AppError.h"

#include <zip.h>

#include <memory>

namespace {

[[noreturn]] void Fail(const char *what)
{
    throw AppError(QStringLiteral("The document package could not be made: %1.").arg(QLatin1String(what)));
}

} // namespace

QByteArray ZipParts(const std::vector<std::pair<QByteArray, QByteArray>> &parts)
{
    zip_error_t error;
    zip_error_init(&error);
    // The archive is written into a buffer source that outlives the archive.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!buffer)
        Fail("no memory");
    const std::unique_ptr<zip_source_t, void (*)(zip_source_t *)> keep(buffer, zip_source_free);
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    if (!archive)
        Fail("cannot open");
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto &[name, data] = parts[i];
        zip_source_t *source = zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            Fail("cannot add a part");
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), i == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // The parts' data is read here, while `parts` is still alive.
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        Fail("cannot write");
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer, &st) < 0 || zip_source_open(buffer) < 0)
        Fail("cannot read back");
    QByteArray out(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(buffer, out.data(), st.size);
    zip_source_close(buffer);
    if (read < 0 || static_cast<zip_uint64_t>(read) != st.size)
        Fail("cannot read back");
    return out;
}
