/*
 * Builds a zip archive in memory from named byte parts with libzip, whose functions are resolved
 * through FunctionsOnDemand from the library file SUITE_LIBZIP_FILE. ZipParts writes the archive
 * into a growable buffer source and adds each part without copying its bytes. It writes everything
 * at close, then reads the buffer back into a QByteArray. Every failure ends in Fail, which throws
 * an AppError naming the step.
 */
#include "ReportZip.h"

#include "AppError.h"
#include "LibraryOnDemand.h"

#include <zip.h>

#include <memory>

namespace {

// One list of the libzip functions used, expanded twice: into pointer members and into the calls
// that resolve them.
#define ZIP_FUNCTIONS(F)                                                                              \
    F(zip_close) F(zip_discard) F(zip_error_fini) F(zip_error_init) F(zip_file_add)                   \
    F(zip_open_from_source) F(zip_set_file_compression) F(zip_source_buffer)                          \
    F(zip_source_buffer_create) F(zip_source_close) F(zip_source_free) F(zip_source_keep)             \
    F(zip_source_open) F(zip_source_read) F(zip_source_stat) F(zip_stat_init)

struct ZipFunctions
{
    static constexpr const char *FileName = SUITE_LIBZIP_FILE;
    ZIP_FUNCTIONS(ON_DEMAND_POINTER)
    void Resolve(const LibraryOnDemand &library) { ZIP_FUNCTIONS(ON_DEMAND_RESOLVE) }
};

[[noreturn]] void Fail(const char *what)
{
    throw AppError(QStringLiteral("The document package could not be made: %1.").arg(QLatin1String(what)));
}

} // namespace

QByteArray ZipParts(const std::vector<std::pair<QByteArray, QByteArray>> &parts)
{
    const ZipFunctions &z = FunctionsOnDemand<ZipFunctions>();
    zip_error_t error;
    z.zip_error_init(&error);
    // The archive is written into a buffer source that outlives the archive.
    zip_source_t *buffer = z.zip_source_buffer_create(nullptr, 0, 0, &error);
    z.zip_error_fini(&error);
    if (!buffer)
        Fail("no memory");
    // zip_source_keep adds a reference, so the buffer survives the archive dropping its own at
    // close; this pointer releases the extra one on every exit, thrown errors included.
    const std::unique_ptr<zip_source_t, void (*)(zip_source_t *)> keep(buffer, z.zip_source_free);
    z.zip_source_keep(buffer);
    zip_t *archive = z.zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    if (!archive)
        Fail("cannot open");
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto &[name, data] = parts[i];
        // Passing 0 leaves the bytes owned by `parts`; nothing is copied.
        zip_source_t *source = z.zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        // A null source becomes index -1, so both failures share one cleanup.
        const zip_int64_t index = source ? z.zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source the archive did not take is still ours to free; zip_discard drops the
            // archive and what it did take.
            if (source)
                z.zip_source_free(source);
            z.zip_discard(archive);
            Fail("cannot add a part");
        }
        // For parts mimetype, content.xml and styles.xml, index 0 is stored and 1 and 2 are
        // deflated.
        z.zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), i == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // The parts' data is read here, while `parts` is still alive.
    if (z.zip_close(archive) < 0) {
        z.zip_discard(archive);
        Fail("cannot write");
    }
    zip_stat_t st;
    z.zip_stat_init(&st);
    if (z.zip_source_stat(buffer, &st) < 0 || z.zip_source_open(buffer) < 0)
        Fail("cannot read back");
    // Sized from the stat, then filled by one read; a short read fails rather than return unfilled
    // bytes.
    QByteArray out(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t read = z.zip_source_read(buffer, out.data(), st.size);
    z.zip_source_close(buffer);
    if (read < 0 || static_cast<zip_uint64_t>(read) != st.size)
        Fail("cannot read back");
    return out;
}
