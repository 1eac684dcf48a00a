// keelmark-cli: opens a survey as Keelmark's Open does and prints what it computes, or
// writes its report.
//   keelmark-cli values SURVEY.kmf [--data-dir DIR]
//   keelmark-cli report SURVEY.kmf --output OUT [--format pdf|txt|html|odt] [--template FILE.fr3] [--data-dir DIR]
// Never creates folders or writes the user's files other than the report asked for.
// Failures print Keelmark's message on stderr, exit code 1.
#include "SurveyFile.h"

#include <AppError.h>
#include <ReportExport.h>
#include <Utils.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStringList>

#include <map>

#include <clocale>
#include <cstdio>

namespace {

void PrintLine(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fputc('\n', stream);
}

const char *const UsageText =
    "usage: keelmark-cli values SURVEY.kmf [--data-dir DIR]\n"
    "       keelmark-cli report SURVEY.kmf --output OUT [--format pdf|txt|html|odt]\n"
    "                           [--template FILE.fr3] [--data-dir DIR]\n"
    "\n"
    "values  prints every report variable of the survey as NAME=VALUE.\n"
    "report  writes the survey's report to OUT. Without --format the format follows\n"
    "        OUT's extension (.pdf, .txt, .html or .htm, .odt). Without --template the\n"
    "        report uses RepKeelmark.fr3 in Keelmark's Templates folder\n"
    "        (<documents>/Orvanto/Keelmark/Templates/).\n"
    "--data-dir DIR  where an automatic survey's ship file is looked for\n"
    "                (default <documents>/Orvanto/Keelmark/Data/).";

int Usage()
{
    PrintLine(stderr, QString::fromLatin1(UsageText));
    return 1;
}

// The program's per-user home folder, found without creating anything.
QString HomeFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return docs + QStringLiteral("/Orvanto/Keelmark/");
}

// The per-user Data folder, found without creating anything.
QString DefaultDataFolder()
{
    return HomeFolder() + QStringLiteral("Data/");
}

// Text layout needs a GUI application; without a display the offscreen platform serves.
// The platform's own notices (e.g. about XDG_RUNTIME_DIR) are kept off stderr, which
// carries only the companion's messages.
void UseOffscreenWithoutDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            const QByteArray bytes = text.toUtf8() + '\n';
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        }
    });
}

// The export format asked for, else the one OUT's extension names.
QString ReportFormat(const QString &format, const QString &output)
{
    static const QStringList known = {QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("html"),
                                      QStringLiteral("odt")};
    if (!format.isEmpty()) {
        if (!known.contains(format.toLower()))
            throw AppError(QStringLiteral("Unknown report format '%1': use pdf, txt, html or odt.").arg(format));
        return format.toLower();
    }
    QString suffix = QFileInfo(output).suffix().toLower();
    if (suffix == QLatin1String("htm"))
        suffix = QStringLiteral("html");
    if (!known.contains(suffix))
        throw AppError(QStringLiteral("Cannot tell the report format from '%1': give --format pdf, txt, html or odt.")
                           .arg(output));
    return suffix;
}

// A notice on one line: its own line breaks ("\n\r") become spaces.
QString OneLine(const QString &text)
{
    QString s = text;
    s.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s.trimmed();
}

struct Options
{
    QString command;
    QString survey;
    QString dataDir;
};

bool ParseArguments(const QStringList &args, Options &o)
{
    if (args.size() < 2)
        return false;
    o.command = args[1];
    for (int i = 2; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--data-dir")) {
            if (++i >= args.size())
                return false;
            o.dataDir = args[i];
        } else if (a.startsWith(QLatin1String("--data-dir="))) {
            o.dataDir = a.mid(11);
        } else if (o.survey.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            o.survey = a;
        } else {
            return false;
        }
    }
    return !o.survey.isEmpty();
}

int Values(const Options &o)
{
    const QString dataFolder = o.dataDir.isEmpty() ? DefaultDataFolder() : WithTrailingSeparator(o.dataDir);
    auto connect = [](SurveyDocument &doc) {
        doc.OnNotice = [](const QString &text) { PrintLine(stderr, OneLine(text)); };
    };
    const std::unique_ptr<SurveyDocument> doc = OpenSurveyFile(o.survey, dataFolder, connect);
    for (const QString &name : SurveyDocument::ReportVariableNames()) {
        QString value;
        doc->frxRepGetValue(name, value);
        PrintLine(stdout, name + QLatin1Char('=') + value);
    }
    return 0;
}

// report SURVEY.kmf: the options after the command, each "--name VALUE" or "--name=VALUE".
int Report(const QStringList &args)
{
    QString survey;
    std::map<QString, QString> options{{QStringLiteral("--output"), {}},
                                       {QStringLiteral("--format"), {}},
                                       {QStringLiteral("--template"), {}},
                                       {QStringLiteral("--data-dir"), {}}};
    for (int i = 2; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString name = a.section(QLatin1Char('='), 0, 0);
        const auto option = options.find(name);
        if (option != options.end()) {
            if (a.contains(QLatin1Char('=')))
                option->second = a.section(QLatin1Char('='), 1);
            else if (++i < args.size())
                option->second = args[i];
            else
                return Usage();
        } else if (survey.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            survey = a;
        } else {
            return Usage();
        }
    }
    const QString output = options[QStringLiteral("--output")];
    if (survey.isEmpty() || output.isEmpty())
        return Usage();
    const QString format = ReportFormat(options[QStringLiteral("--format")], output);
    const QString dataDir = options[QStringLiteral("--data-dir")];
    QString templatePath = options[QStringLiteral("--template")];
    if (templatePath.isEmpty())
        templatePath = HomeFolder() + QStringLiteral("Templates/RepKeelmark.fr3");

    const QString dataFolder = dataDir.isEmpty() ? DefaultDataFolder() : WithTrailingSeparator(dataDir);
    auto connect = [](SurveyDocument &doc) {
        doc.OnNotice = [](const QString &text) { PrintLine(stderr, OneLine(text)); };
    };
    const std::unique_ptr<SurveyDocument> doc = OpenSurveyFile(survey, dataFolder, connect);
    for (const QString &warning : WriteReport(*doc, templatePath, format, output))
        PrintLine(stderr, warning);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    UseOffscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    UseInvariantNumberFormat();
    std::setlocale(LC_NUMERIC, "C");

    const QStringList args = app.arguments();
    if (args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
        PrintLine(stdout, QString::fromLatin1(UsageText));
        return 0;
    }
    try {
        if (args.size() >= 2 && args[1] == QLatin1String("report"))
            return Report(args);
        Options o;
        if (!ParseArguments(args, o))
            return Usage();
        if (o.command == QLatin1String("values"))
            return Values(o);
        return Usage();
    } catch (const AppError &e) {
        PrintLine(stderr, e.message());
        return 1;
    } catch (const std::exception &e) {
        PrintLine(stderr, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
