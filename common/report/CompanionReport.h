#pragma once

#include "ProgramEnvironment.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

class ReportDataProvider;

// The `report` command the programs' command-line companions share:
//   <companion> report DOCUMENT --output OUT [--format pdf|txt|html|odt|rtf|ods|xlsx] [--template FILE.fr3] [own options]
// every option given as "--name VALUE" or "--name=VALUE". Nothing is created but OUT.

// What one companion's report command takes besides --output, --format and --template.
struct CompanionReportSyntax
{
    QString usage;          // the message of every usage error
    QStringList ownOptions; // e.g. "--data-dir"
    // One of ownOptions that names the document instead of DOCUMENT (then exactly one of the
    // two is given); empty when DOCUMENT is required.
    QString documentOption;
};

struct CompanionReportRequest
{
    QString document;     // DOCUMENT; empty when the document option names the document
    QString output;       // OUT
    QString format;       // one of ReportFormats()
    QString templatePath; // --template as given; empty for the program's own template
    std::map<QString, QString> ownOptions; // by name; empty when not given
    // The files the report is made from (DOCUMENT or the document option's file; the caller
    // may add more), which OUT must not be.
    QStringList inputs;

    QString Option(const QString &name) const;
};

// Reads the arguments after "report". Throws AppError with `syntax.usage` for an unknown
// option, an option without its value, a second DOCUMENT, no document or no OUT; then
// ReportFormat's errors. Opens nothing.
CompanionReportRequest ParseCompanionReport(const QStringList &args, const CompanionReportSyntax &syntax);

// The export format asked for, else the one OUT's extension names (".htm" is html).
// Throws AppError naming what is not understood.
QString ReportFormat(const QString &format, const QString &output);

// <documents>/Orvanto/<Program>/ and its Templates/ folder, found without creating anything.
QString CompanionHomeFolder(SuiteProgram program);
QString CompanionTemplatesFolder(SuiteProgram program);
// The template built into the program under `name` (the companion links the templates' resources).
QString BuiltInTemplatePath(SuiteProgram program, const QString &name);

// The report command's exit status when the report is written but some object of it found no
// place on its page (wider than the margins allow, or taller than a page holds).
inline constexpr int CompanionReportIncomplete = 2;

// Writes `provider`'s report as `request` asks, from --template or else `defaultTemplate` in
// the program's Templates folder (the built-in one, said on stderr, while that folder does not
// exist), and prints the layout's warnings on stderr, one a line. The template is read once,
// from one open file. Returns the command's exit status: 0, or CompanionReportIncomplete.
// Throws WriteReport's AppError, and refuses (AppError) an OUT that is one of the request's
// inputs or the template.
int WriteCompanionReport(const ReportDataProvider &provider, const CompanionReportRequest &request,
                         SuiteProgram program, const QString &defaultTemplate);
// The same for a document that `read` reads into `provider` first, or waits for: `read` is
// called once the template is read and its fonts are loaded, so that a reading the caller
// started on a thread of its own overlaps them. Its faults come first, as when it is read
// before.
int WriteCompanionReport(const std::function<void()> &read, const ReportDataProvider &provider,
                         const CompanionReportRequest &request, SuiteProgram program, const QString &defaultTemplate);

// Call before the QGuiApplication exists: text layout needs one, and without a display the
// offscreen platform serves. Keeps the platform's own notices off stderr.
void UseOffscreenWithoutDisplay();

// The companion's application object: a QGuiApplication (set up as UseOffscreenWithoutDisplay
// says) for the report command, which lays out text, and a plain QCoreApplication for the
// others, which then start without loading a platform and its fonts.
// `starting` runs just before the application object is made, which takes a while: e.g. to
// start reading a document on another thread.
std::unique_ptr<QCoreApplication> CompanionApplication(int &argc, char **argv, const std::function<void()> &starting = {});

// Throws AppError `failure` followed by the reason when `output` names the same file as one
// of `inputs` (by its canonical path, or its device and inode through another name): writing
// it would replace what it is made from.
void RefuseOutputOverInput(const QString &output, const QStringList &inputs, const QString &failure);

// A value for the companions' line-based output (NAME=VALUE lines, tab-separated rows):
// backslash, tab, CR and LF become \\, \t, \r and \n, so that a value never starts another
// line or field and each key appears once. Everything else is left as it is.
QString EscapeLineValue(QStringView value);
void AppendLineValue(QString &out, QStringView value);
// What the companions' --help says about it.
extern const char *const LineValueHelp;

// `text` and a line break on `stream`, as UTF-8.
void PrintLine(FILE *stream, const QString &text);

// The exit code once standard output is flushed: output that could not be written (a full
// disk, a closed file) turns success into failure, said on stderr. Each companion's main
// returns through it.
int CompanionExit(int code);

// Ends the process once a command has done its work, with CompanionExit's code, leaving what
// the command built for the system to reclaim: taking apart a large document, its report and
// the application costs milliseconds and serves nothing. Sanitizer builds return the code
// instead, so that leaks are still looked for at exit.
int FinishCompanion(int code);
