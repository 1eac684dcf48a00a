// cinchwell-cli: Cinchwell's calculation without windows.
//   cinchwell-cli values CALC.cwf   the report variables, an empty line, the result text
//   cinchwell-cli report CALC.cwf --output OUT [--format pdf|txt|html|odt] [--template FILE.fr3]
// It only reads the document; nothing of the user's is written but the report asked for,
// and no folder is created.

#include "AppError.h"
#include "ReportExport.h"
#include "SecuringDocument.h"
#include "Utils.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>

namespace
{

void Print(FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int Values(const QStringList &args)
{
    if (args.size() != 1)
        throw AppError(QStringLiteral("usage: cinchwell-cli values CALC.cwf"));
    // Opens as the main window's Open does, which also recalculates.
    const std::unique_ptr<SecuringDocument> doc = OpenSecuringDocument(args[0]);
    for (const auto &[name, value] : doc->ReportVariables())
        Print(stdout, name + QLatin1Char('=') + value.toString());
    Print(stdout, QString());
    for (const QString &line : doc->ResultLines())
        Print(stdout, line);
    return 0;
}

const char *const UsageText =
    "usage: cinchwell-cli values CALC.cwf\n"
    "       cinchwell-cli report CALC.cwf --output OUT [--format pdf|txt|html|odt] [--template FILE.fr3]\n"
    "\n"
    "values  prints the report variables, an empty line and the result text.\n"
    "report  writes the calculation's report to OUT. Without --format the format follows\n"
    "        OUT's extension (.pdf, .txt, .html or .htm, .odt). Without --template the\n"
    "        report uses the method's template, RepCinchwellAdv.fr3 or RepCinchwellAlt.fr3,\n"
    "        in Cinchwell's Templates folder (<documents>/Orvanto/Cinchwell/Templates/).";

// Cinchwell's Templates folder, found without creating anything.
QString TemplatesFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return docs + QStringLiteral("/Orvanto/Cinchwell/Templates/");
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

// report CALC.cwf; options "--name VALUE" or "--name=VALUE".
int Report(const QStringList &args)
{
    const QString usage = QString::fromLatin1(UsageText);
    QString calc;
    std::map<QString, QString> options{{QStringLiteral("--output"), {}},
                                       {QStringLiteral("--format"), {}},
                                       {QStringLiteral("--template"), {}}};
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const auto option = options.find(a.section(QLatin1Char('='), 0, 0));
        if (option != options.end()) {
            if (a.contains(QLatin1Char('=')))
                option->second = a.section(QLatin1Char('='), 1);
            else if (++i < args.size())
                option->second = args[i];
            else
                throw AppError(usage);
        } else if (calc.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            calc = a;
        } else {
            throw AppError(usage);
        }
    }
    const QString output = options[QStringLiteral("--output")];
    if (calc.isEmpty() || output.isEmpty())
        throw AppError(usage);
    const QString format = ReportFormat(options[QStringLiteral("--format")], output);
    const std::unique_ptr<SecuringDocument> doc = OpenSecuringDocument(calc);
    QString templatePath = options[QStringLiteral("--template")];
    if (templatePath.isEmpty())
        templatePath = TemplatesFolder() + doc->TemplateName(); // by the document's method
    for (const QString &warning : WriteReport(*doc, templatePath, format, output))
        Print(stderr, warning);
    return 0;
}

// Subcommands by name.
const std::map<QString, std::function<int(const QStringList &)>> &Commands()
{
    static const std::map<QString, std::function<int(const QStringList &)>> commands{
        {QStringLiteral("values"), Values},
        {QStringLiteral("report"), Report},
    };
    return commands;
}

} // namespace

int main(int argc, char *argv[])
{
    UseOffscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    UseInvariantNumberFormat();
    QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
        Print(stdout, QString::fromLatin1(UsageText));
        return 0;
    }
    try {
        const auto command = args.isEmpty() ? Commands().end() : Commands().find(args.first());
        if (command == Commands().end())
            throw AppError(QString::fromLatin1(UsageText));
        args.removeFirst();
        return command->second(args);
    } catch (const AppError &e) {
        Print(stderr, e.message());
        return 1;
    }
}
