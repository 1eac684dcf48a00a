#include "CompanionReport.h"

#include "AppError.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "SuiteProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QtGlobal>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

QString CompanionReportRequest::Option(const QString &name) const
{
    const auto it = ownOptions.find(name);
    return it == ownOptions.end() ? QString() : it->second;
}

CompanionReportRequest ParseCompanionReport(const QStringList &args, const CompanionReportSyntax &syntax)
{
    const QString output = QStringLiteral("--output");
    const QString format = QStringLiteral("--format");
    const QString templ = QStringLiteral("--template");
    std::map<QString, QString> options{{output, {}}, {format, {}}, {templ, {}}};
    for (const QString &name : syntax.ownOptions)
        options.emplace(name, QString());

    CompanionReportRequest request;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const auto option = options.find(a.section(QLatin1Char('='), 0, 0));
        if (option != options.end()) {
            if (a.contains(QLatin1Char('=')))
                option->second = a.section(QLatin1Char('='), 1);
            else if (++i < args.size())
                option->second = args[i];
            else
                throw AppError(syntax.usage);
        } else if (request.document.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            request.document = a;
        } else {
            throw AppError(syntax.usage);
        }
    }
    request.output = options[output];
    for (const QString &file : {request.document, syntax.documentOption.isEmpty() ? QString() : options[syntax.documentOption]})
        if (!file.isEmpty())
            request.inputs << file;
    // One document per report: DOCUMENT, or the document option instead.
    const bool named = syntax.documentOption.isEmpty()
                           ? !request.document.isEmpty()
                           : request.document.isEmpty() != options[syntax.documentOption].isEmpty();
    if (!named || request.output.isEmpty())
        throw AppError(syntax.usage);
    request.format = ReportFormat(options[format], request.output);
    request.templatePath = options[templ];
    for (const QString &name : syntax.ownOptions)
        request.ownOptions[name] = options[name];
    return request;
}

QString ReportFormat(const QString &format, const QString &output)
{
    const QStringList &known = ReportFormats();
    if (!format.isEmpty()) {
        if (!known.contains(format.toLower()))
            throw AppError(QStringLiteral("Unknown report format '%1': use %2.").arg(format, ReportFormatList()));
        return format.toLower();
    }
    QString suffix = QFileInfo(output).suffix().toLower();
    if (suffix == QLatin1String("htm"))
        suffix = QStringLiteral("html");
    if (!known.contains(suffix))
        throw AppError(QStringLiteral("Cannot tell the report format from '%1': give --format %2.")
                           .arg(output, ReportFormatList()));
    return suffix;
}

// Not SpecialFolderPath: a companion creates no folders.
QString CompanionHomeFolder(SuiteProgram program)
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return docs + QLatin1Char('/') + Maker::Name + QLatin1Char('/') + ProfileOf(program).name + QLatin1Char('/');
}

QString CompanionTemplatesFolder(SuiteProgram program)
{
    return CompanionHomeFolder(program) + QStringLiteral("Templates/");
}

QString BuiltInTemplatePath(SuiteProgram program, const QString &name)
{
    return QStringLiteral(":/templates/") + ProfileOf(program).name + QLatin1Char('/') + name;
}

namespace {

struct CompanionTemplate
{
    QString path;
    QString notice; // said on stderr when the built-in template stands in
};

CompanionTemplate TemplateOf(const CompanionReportRequest &request, SuiteProgram program, const QString &defaultTemplate)
{
    if (!request.templatePath.isEmpty())
        return {request.templatePath, {}};
    const QString folder = CompanionTemplatesFolder(program);
    // Before the program's first start there is no Templates folder to look in; the
    // template it would put there serves. A folder without the file is the user's choice.
    const QString builtIn = BuiltInTemplatePath(program, defaultTemplate);
    if (!QFileInfo(folder).isDir() && QFileInfo(builtIn).isFile())
        return {builtIn, QStringLiteral("The Templates folder %1 does not exist yet: using the built-in %2.")
                             .arg(QDir::toNativeSeparators(folder), defaultTemplate)};
    return {folder + defaultTemplate, {}};
}

// Prints the warnings; a report with an object cut off is not a success, though written.
int Finish(const PreparedReport &written)
{
    for (const QString &warning : written.warnings)
        PrintLine(stderr, warning);
    return written.incomplete ? CompanionReportIncomplete : 0;
}

// The template read from one open file, so that a pipe serves as a file does; a path that
// names no file is the missing template WriteReport would report.
ReportTemplate ReadCompanionTemplate(const QString &path)
{
    try {
        return ReadReportTemplate(path);
    } catch (const AppError &) {
        const QFileInfo info(path);
        if (!info.exists() || info.isDir())
            throw AppError(MissingTemplateMessage(info.fileName()));
        throw;
    }
}

void RefuseOutputOverInputs(const CompanionReportRequest &request, const CompanionTemplate &use)
{
    RefuseOutputOverInput(request.output, request.inputs + QStringList{use.path},
                          QStringLiteral("Unable to export to the file: ") + request.output);
}

} // namespace

int WriteCompanionReport(const ReportDataProvider &provider, const CompanionReportRequest &request,
                         SuiteProgram program, const QString &defaultTemplate)
{
    const CompanionTemplate use = TemplateOf(request, program, defaultTemplate);
    RefuseOutputOverInputs(request, use);
    const ReportTemplate report = ReadCompanionTemplate(use.path);
    if (!use.notice.isEmpty())
        PrintLine(stderr, use.notice);
    return Finish(WriteReport(provider, report, use.path, request.format, request.output));
}

int WriteCompanionReport(const std::function<void()> &read, const ReportDataProvider &provider,
                         const CompanionReportRequest &request, SuiteProgram program, const QString &defaultTemplate)
{
    const CompanionTemplate use = TemplateOf(request, program, defaultTemplate);
    std::optional<ReportTemplate> ahead;
    std::exception_ptr templateFault; // told after the document's own faults
    try {
        ahead = ReadCompanionTemplate(use.path);
    } catch (const AppError &) {
        templateFault = std::current_exception();
    }
    if (ahead) {
        try {
            PreloadReportFonts(*ahead);
        } catch (const AppError &) {
            // the fonts are loaded when the report needs them, and a fault is told then
        }
    }
    read();
    RefuseOutputOverInputs(request, use);
    if (templateFault)
        std::rethrow_exception(templateFault);
    if (!use.notice.isEmpty())
        PrintLine(stderr, use.notice);
    return Finish(WriteReport(provider, *ahead, use.path, request.format, request.output));
}

void RefuseOutputOverInput(const QString &output, const QStringList &inputs, const QString &failure)
{
    const QFileInfo out(output);
    if (!out.exists())
        return; // what does not exist yet is no input
    const QString outPath = out.canonicalFilePath();
#ifdef Q_OS_UNIX
    struct stat outStat;
    const bool outKnown = ::stat(QFile::encodeName(output).constData(), &outStat) == 0;
#endif
    for (const QString &input : inputs) {
        bool same = !outPath.isEmpty() && QFileInfo(input).canonicalFilePath() == outPath;
#ifdef Q_OS_UNIX
        struct stat inStat;
        same = same
               || (outKnown && ::stat(QFile::encodeName(input).constData(), &inStat) == 0
                   && inStat.st_dev == outStat.st_dev && inStat.st_ino == outStat.st_ino);
#endif
        if (same)
            throw AppError(failure
                           + QStringLiteral("\nIt is the same file as the input %1: writing it would destroy that input.")
                                 .arg(QDir::toNativeSeparators(input)));
    }
}

const char *const LineValueHelp =
    "In printed values a backslash, tab, carriage return and line feed are written as\n"
    "\\\\, \\t, \\r and \\n, so that each value stays on its own line.";

void AppendLineValue(QString &out, QStringView value)
{
    qsizetype plain = 0; // the start of the run not yet appended
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        const char *escape = c == u'\\' ? "\\\\" : c == u'\t' ? "\\t" : c == u'\r' ? "\\r" : c == u'\n' ? "\\n" : nullptr;
        if (!escape)
            continue;
        out += value.mid(plain, i - plain);
        out += QLatin1StringView(escape);
        plain = i + 1;
    }
    out += value.mid(plain);
}

QString EscapeLineValue(QStringView value)
{
    QString out;
    out.reserve(value.size());
    AppendLineValue(out, value);
    return out;
}

void UseOffscreenWithoutDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // stderr carries only the companion's messages: of Qt's, just the critical ones.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            PrintLine(stderr, text);
    });
}

namespace {

// A companion reads a whole file into memory and lays out its report once. On large files
// the kernel's work of handing out fresh 4 KiB pages costs as much as the reading itself,
// so the heap is grown in one step over huge pages where the kernel offers them (a hint:
// nothing changes where it does not). Large buffers come from that heap too.
void UseHugePagesForHeap()
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Huge = 2 << 20;
    // Room for the largest files the companions are measured on; only what is used is backed.
    constexpr int Reserve = 256 << 20;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, Reserve);
    // Larger than what is left on top, so the heap grows by the pad. It is kept: the huge page
    // it starts in may reach below the heap, where the kernel cannot use one, and what comes
    // after it starts past that page. Never touched, it costs no memory.
    static void *const probe = std::malloc(Huge); // held for good
    const auto from = reinterpret_cast<std::uintptr_t>(probe) & ~(Huge - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(Huge - 1);
    // The range may start below the heap: the kernel advises what is mapped and says ENOMEM.
    if (probe && to > from && to - from <= Reserve + 2 * Huge) { // not when the heap could not grow in place
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
        // The heap's top begins where the probe ends, and its header, written there before
        // the advice, has given that huge page 4 KiB pages: the rest of that page goes to a
        // filler, held and never touched, so that what comes next starts on a whole one.
        const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(probe) + Huge;
        // Volatile: else the compiler drops an allocation nothing reads.
        [[maybe_unused]] static void *volatile filler = nullptr; // held for good
        if (std::uintptr_t gap = ((top + Huge - 1) & ~(Huge - 1)) - top; gap != 0)
            filler = std::malloc(gap < 64 ? gap + Huge : gap - 16);
    }
    mallopt(M_TOP_PAD, 0);
    // A document read on a second thread takes its memory from this heap too, not from an
    // arena of its own without huge pages.
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace

std::unique_ptr<QCoreApplication> CompanionApplication(int &argc, char **argv, const std::function<void()> &starting)
{
    StartSuiteProcess();
    UseHugePagesForHeap();
    UseOffscreenWithoutDisplay();
    if (starting)
        starting();
    // Anywhere on the line, so that Qt's own options may come first; at worst a file named
    // "report" costs the platform's start-up.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "report") == 0)
            return std::make_unique<QGuiApplication>(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
}

void PrintLine(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int FinishCompanion(int code)
{
    code = CompanionExit(code);
#ifndef SUITE_SANITIZE
    std::fflush(stderr);
    std::_Exit(code);
#endif
    return code;
}

int CompanionExit(int code)
{
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout))
        return code;
    PrintLine(stderr, flushed ? QStringLiteral("Unable to write the standard output.")
                              : QStringLiteral("Unable to write the standard output: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
    return 1;
}
