#include "AppError.h"
#include "LibraryOnDemand.h"
#include "ReportExport.h"
#include "ReportSheet.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "SuiteProcess.h"
#include "Xml.h"

#include <xlsxwriter.h>

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#define XLSX_FUNCTIONS(F) \
    F(format_set_align) F(format_set_bg_color) F(format_set_bold) F(format_set_font_color) \
    F(format_set_font_name) F(format_set_font_size) F(format_set_italic) F(format_set_num_format) \
    F(format_set_text_wrap) F(format_set_underline) F(workbook_add_format) F(workbook_add_worksheet) \
    F(workbook_close) F(workbook_new_opt) F(workbook_set_properties) F(worksheet_set_column) \
    F(worksheet_set_h_pagebreaks) F(worksheet_set_landscape) F(worksheet_set_margins) \
    F(worksheet_set_paper) F(worksheet_set_row) F(worksheet_write_number) F(worksheet_write_string) \
    F(lxw_strerror)

struct XlsxFunctions
{
    static constexpr const char *FileName = SUITE_XLSXWRITER_FILE;
    XLSX_FUNCTIONS(ON_DEMAND_POINTER)
    void Resolve(const LibraryOnDemand &library) { XLSX_FUNCTIONS(ON_DEMAND_RESOLVE) }
};

lxw_color_t Rgb(qint64 color)
{
    return static_cast<lxw_color_t>(ReportQColor(color).rgb() & 0xFFFFFF);
}

// The paper codes of the spreadsheet format for the sizes reports use.
uint8_t PaperCode(double widthMm, double heightMm)
{
    const double w = std::min(widthMm, heightMm), h = std::max(widthMm, heightMm);
    const auto near = [&](double a, double b) { return std::abs(w - a) < 2 && std::abs(h - b) < 2; };
    if (near(215.9, 279.4)) return 1;  // Letter
    if (near(215.9, 355.6)) return 5;  // Legal
    if (near(297, 420)) return 8;      // A3
    if (near(148, 210)) return 11;     // A5
    return 9;                          // A4
}

// The library also prints its faults on stderr, which only the caller's message should reach
// (it carries the reason from the library's return value): while this lives, what is written
// to stderr goes nowhere. The library has no setting for it.
class StderrMuted
{
public:
    StderrMuted()
    {
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
#endif
    }
    ~StderrMuted()
    {
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
#endif
    }
    StderrMuted(const StderrMuted &) = delete;
    StderrMuted &operator=(const StderrMuted &) = delete;

private:
    int m_saved = -1;
};

} // namespace

QByteArray ExportReportXlsx(const PreparedReport &report, const ReportDocumentInfo &info, const ReportProgress &progress)
{
    const XlsxFunctions &x = FunctionsOnDemand<XlsxFunctions>();
    const ReportSheet sheet = BuildReportSheet(report, progress);
    // The library writes only to a file: a private folder of our own, removed afterwards, and
    // its own scratch files go there too, so that a killed export leaves one folder that a
    // later start knows as ours.
    QTemporaryDir dir(SuiteTempTemplate());
    if (!dir.isValid())
        throw AppError(QStringLiteral("No temporary folder for the spreadsheet: %1").arg(dir.errorString()));
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("report.xlsx")));
    QByteArray scratch = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    options.tmpdir = scratch.data();
    const StderrMuted muted;
    // A spreadsheet ends at row 1,048,576; what lies beyond would be left out without a word.
    if (sheet.rowHeights.size() > LXW_ROW_MAX)
        throw AppError(QStringLiteral("The report needs %1 rows, more than a spreadsheet holds (%2). "
                                      "Export it as PDF or text instead.")
                           .arg(sheet.rowHeights.size())
                           .arg(LXW_ROW_MAX));
    lxw_workbook *book = x.workbook_new_opt(path.constData(), &options);
    if (!book)
        throw AppError(QStringLiteral("The spreadsheet could not be started: out of memory."));
    // Every step the library can refuse is checked; a refusal frees the workbook and says why.
    const auto check = [&](lxw_error error) {
        if (error == LXW_NO_ERROR)
            return;
        const QString why = QString::fromUtf8(x.lxw_strerror(error));
        x.workbook_close(book);
        throw AppError(QStringLiteral("The spreadsheet could not be written: %1").arg(why));
    };
    const auto made = [&](auto *made) {
        if (!made)
            check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return made;
    };
    // The library escapes markup but passes on what XML cannot carry.
    const QByteArray title = XmlCarriableText(info.title).toUtf8(), subject = XmlCarriableText(info.subject).toUtf8(),
                     author = XmlCarriableText(info.author).toUtf8(), creator = XmlCarriableText(info.creator).toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char *>(title.constData());
    properties.subject = const_cast<char *>(subject.constData());
    properties.author = const_cast<char *>(author.constData());
    properties.company = const_cast<char *>(creator.constData());
    check(x.workbook_set_properties(book, &properties));

    lxw_worksheet *ws = made(x.workbook_add_worksheet(book, "Report"));
    x.worksheet_set_paper(ws, PaperCode(report.paperWidthMm, report.paperHeightMm));
    if (report.landscape)
        x.worksheet_set_landscape(ws);
    x.worksheet_set_margins(ws, 0.2, 0.2, 0.2, 0.2);
    for (size_t c = 0; c < sheet.columnWidths.size(); ++c)
        // Column widths count characters of the default font, about 7 px each.
        check(x.worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), sheet.columnWidths[c] / 7.0, nullptr));
    for (size_t r = 0; r < sheet.rowHeights.size(); ++r)
        check(x.worksheet_set_row(ws, static_cast<lxw_row_t>(r), sheet.rowHeights[r] * 0.75, nullptr));
    std::vector<lxw_row_t> breaks;
    for (size_t p = 1; p < sheet.pageFirstRows.size(); ++p)
        if (sheet.pageFirstRows[p] > 0)
            breaks.push_back(static_cast<lxw_row_t>(sheet.pageFirstRows[p]));
    breaks.push_back(0);
    if (breaks.size() > 1)
        check(x.worksheet_set_h_pagebreaks(ws, breaks.data()));

    QHash<QString, lxw_format *> formats;
    for (const ReportSheetCell &cell : sheet.cells) {
        const PreparedObject &o = *cell.source;
        const PreparedStyle &look = *o.style;
        const bool wrap = cell.text.contains(QLatin1Char('\n'));
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                                .arg(look.font.name).arg(look.font.height).arg(look.font.style).arg(look.font.color)
                                .arg(static_cast<int>(look.hAlign)).arg(look.fillColor).arg(cell.isNumber ? cell.decimals : -1).arg(wrap);
        lxw_format *&format = formats[key];
        if (!format) {
            format = made(x.workbook_add_format(book));
            x.format_set_font_name(format, XmlCarriableText(look.font.name).toUtf8().constData());
            x.format_set_font_size(format, std::abs(look.font.height) * 0.75);
            x.format_set_font_color(format, Rgb(look.font.color));
            if (look.font.style & FontBold) x.format_set_bold(format);
            if (look.font.style & FontItalic) x.format_set_italic(format);
            if (look.font.style & FontUnderline) x.format_set_underline(format, LXW_UNDERLINE_SINGLE);
            x.format_set_align(format, look.hAlign == ReportHAlign::Right ? LXW_ALIGN_RIGHT
                                     : look.hAlign == ReportHAlign::Center ? LXW_ALIGN_CENTER : LXW_ALIGN_LEFT);
            x.format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
            if (wrap) x.format_set_text_wrap(format);
            if (look.fillColor != ReportColorNone) x.format_set_bg_color(format, Rgb(look.fillColor));
            if (cell.isNumber)
                x.format_set_num_format(format, cell.decimals > 0 ? ("0." + QByteArray(cell.decimals, '0')).constData() : "0");
        }
        const auto row = static_cast<lxw_row_t>(cell.row);
        const auto column = static_cast<lxw_col_t>(cell.column);
        if (cell.isNumber)
            check(x.worksheet_write_number(ws, row, column, cell.value, format));
        else
            check(x.worksheet_write_string(ws, row, column, cell.text.toUtf8().constData(), format));
    }
    errno = 0;
    if (const lxw_error error = x.workbook_close(book); error != LXW_NO_ERROR) {
        // The library names the step; the system's reason (a full disk, a file-size limit) is in errno.
        QString why = QString::fromUtf8(x.lxw_strerror(error));
        if (errno != 0)
            why += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        throw AppError(QStringLiteral("The spreadsheet could not be written: %1").arg(why));
    }
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The spreadsheet could not be read back: %1").arg(file.errorString()));
    return file.readAll();
}
