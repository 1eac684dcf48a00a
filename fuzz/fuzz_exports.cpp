// The exporters over a small prepared report made from the input: texts as UTF-8 and as raw
// UTF-16 units (lone surrogates, noncharacters, controls, astral characters all come), in
// objects at places the input gives. Each format must come out as its readers take it: the
// XML parts of the packages well-formed, HTML and plain text free of control characters.
#include "FuzzSupport.h"

#include <ReportExport.h>
#include <ReportLayout.h>
#include <Xml.h>

#include <QStringDecoder>

#include <zip.h>

#include <memory>

namespace {

// Reads the input front to back; past its end every read is zero.
class Bytes
{
public:
    Bytes(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    unsigned Byte() { return m_pos < m_size ? m_data[m_pos++] : 0u; }
    bool AtEnd() const { return m_pos >= m_size; }

    // A length byte, then that many bytes as UTF-8 or that many UTF-16 units, as the input says.
    QString Text()
    {
        const unsigned head = Byte();
        const size_t length = head >> 1;
        if (head & 1) {
            QString s;
            for (size_t i = 0; i < length && !AtEnd(); ++i) {
                const unsigned lo = Byte();
                s += QChar(char16_t(lo | Byte() << 8));
            }
            return s;
        }
        const size_t n = std::min(length, m_size - m_pos);
        const QString s = QString::fromUtf8(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(n));
        m_pos += n;
        return s;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

PreparedReport MakeReport(Bytes &in, ReportDocumentInfo &info)
{
    PreparedReport report;
    info.title = in.Text();
    info.subject = in.Text();
    const unsigned pages = 1 + in.Byte() % 2;
    for (unsigned p = 0; p < pages; ++p) {
        PreparedPage page;
        page.width = 794;
        page.height = 1123;
        const unsigned objects = 1 + in.Byte() % 6;
        for (unsigned k = 0; k < objects && !in.AtEnd(); ++k) {
            const unsigned kind = in.Byte();
            auto style = std::make_shared<PreparedStyle>();
            style->name = QStringLiteral("Memo%1").arg(k);
            style->hAlign = static_cast<ReportHAlign>(kind >> 2 & 3);
            style->frame.lines = int(kind >> 4 & 15);
            style->font.style = int(in.Byte() & 15);
            style->font.height = -int(6 + in.Byte() % 30);
            style->band = static_cast<ReportBandType>(in.Byte() % 10);
            if (kind & 0x80)
                style->font.name = in.Text();
            PreparedObject o;
            o.type = static_cast<ReportObjectType>(kind % 3); // memo, line or shape
            o.style = std::move(style);
            const double x = in.Byte() * 3, y = in.Byte() * 4, w = 1 + in.Byte() * 2, h = 1 + in.Byte() / 4;
            o.rect = QRectF(x, y, w, h);
            if (o.type == ReportObjectType::Line)
                o.line = QLineF(x, y, x + w, y + (kind & 0x40 ? h : 0));
            if (o.type == ReportObjectType::Memo) {
                o.text = in.Text();
                double baseline = y + 12;
                for (const QString &line : o.text.split(QLatin1Char('\n'))) {
                    o.lines.push_back({QPointF(x + 2, baseline), w, line});
                    baseline += 14;
                }
            }
            page.objects.push_back(std::move(o));
        }
        report.pages.push_back(std::move(page));
    }
    return report;
}

[[noreturn]] void Violation(const char *format, const QString &what)
{
    FuzzFail(QStringLiteral("%1 export: %2").arg(QLatin1String(format), what));
}

QString Utf8(const char *format, const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        Violation(format, QStringLiteral("not UTF-8"));
    return text;
}

bool AllowedControl(char32_t c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

// Plain text: UTF-8 without C0 controls but tab and line ends.
void CheckText(const QByteArray &bytes)
{
    for (const char32_t c : Utf8("text", bytes).toUcs4())
        if (c < 0x20 && !AllowedControl(c))
            Violation("text", QStringLiteral("holds the control U+%1").arg(uint(c), 4, 16, QLatin1Char('0')));
}

// HTML: neither raw controls (C0 but tab and line ends, DEL, C1) nor references to them.
void CheckHtml(const QByteArray &bytes)
{
    const auto control = [](char32_t c) { return (c < 0x20 && !AllowedControl(c)) || (c >= 0x7F && c <= 0x9F); };
    const QString text = Utf8("HTML", bytes);
    for (const char32_t c : text.toUcs4())
        if (control(c))
            Violation("HTML", QStringLiteral("holds the control U+%1").arg(uint(c), 4, 16, QLatin1Char('0')));
    for (qsizetype at = text.indexOf(QLatin1String("&#")); at >= 0; at = text.indexOf(QLatin1String("&#"), at + 2)) {
        const qsizetype end = text.indexOf(QLatin1Char(';'), at);
        const QString digits = text.mid(at + 2, end < 0 ? 0 : end - at - 2);
        bool ok = false;
        const uint code = digits.startsWith(QLatin1Char('x'), Qt::CaseInsensitive) ? digits.mid(1).toUInt(&ok, 16)
                                                                                    : digits.toUInt(&ok, 10);
        if (!ok || control(code) || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            Violation("HTML", QStringLiteral("refers to &#%1;").arg(digits));
    }
}

// Every XML part of a zip package, read from memory, must be well-formed XML 1.0 as our own
// strict reader takes it; the parts named must be there (XLSX has shared strings only when
// some cell holds text).
void CheckPackage(const char *format, const QByteArray &package, std::initializer_list<const char *> required)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        Violation(format, QStringLiteral("the package is no zip archive: ") + why);
    }
    zip_error_fini(&error);
    const std::unique_ptr<zip_t, void (*)(zip_t *)> close(archive, zip_discard);
    for (const char *name : required)
        if (zip_name_locate(archive, name, 0) < 0)
            Violation(format, QStringLiteral("the package lacks ") + QLatin1String(name));
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const QByteArray name = zip_get_name(archive, zip_uint64_t(i), 0);
        if (!name.endsWith(".xml") && !name.endsWith(".rels"))
            continue;
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t *file = zip_stat_index(archive, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(archive, zip_uint64_t(i), 0) : nullptr;
        if (!file)
            Violation(format, QStringLiteral("cannot open the part ") + QString::fromUtf8(name));
        QByteArray part(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, part.data(), st.size);
        zip_fclose(file);
        if (got != zip_int64_t(st.size))
            Violation(format, QStringLiteral("cannot read the part ") + QString::fromUtf8(name));
        const QByteArray what = QByteArray(format) + ' ' + name;
        CheckXmlCharacters(what.constData(), part);
        try {
            XmlDocument::LoadBytes(part);
        } catch (const AppError &e) {
            Violation(format, QStringLiteral("the part %1 is not well-formed XML: %2").arg(QString::fromUtf8(name), e.message()));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartFuzzApplication(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A few objects are enough for every text to meet every writer; larger inputs add nothing.
    if (size > 4096)
        return 0;
    Bytes in(data, size);
    ReportDocumentInfo info;
    const PreparedReport report = MakeReport(in, info);
    try {
        CheckText(ExportReportText(report));
        CheckHtml(ExportReportHtml(report, info));
        ExportReportRtf(report, info);
        CheckPackage("ODT", ExportReportOdt(report, info), {"content.xml", "styles.xml", "meta.xml"});
        CheckPackage("ODS", ExportReportOds(report, info), {"content.xml"});
        // The two slow ones (a spreadsheet goes through a temporary folder) for every fourth
        // input only, chosen by its length so that a replay makes the same exports.
        if (size % 4 == 0) {
            CheckPackage("XLSX", ExportReportXlsx(report, info), {"xl/worksheets/sheet1.xml"});
            ExportReportPdf(report, info);
        }
    } catch (const AppError &e) {
        FuzzFail(QStringLiteral("an export of a small report is refused: ") + e.message());
    }
    return 0;
}
