// cinchwell-cli: Cinchwell's calculation without windows.
//   cinchwell-cli values CALC.cwf   the report variables, an empty line, the result text
//   cinchwell-cli report CALC.cwf --output OUT [--format pdf|txt|html|odt|rtf|ods|xlsx] [--template FILE.fr3]
// It only reads the document; nothing of the user's is written but the report asked for,
// and no folder is created.

#include "AppError.h"
#include "CompanionReport.h"
#include "SecuringDocument.h"
#include "Utils.h"

#include <QStringList>

#include <functional>
#include <map>

namespace
{

int Values(const QStringList &args)
{
    if (args.size() != 1)
        throw AppError(QStringLiteral("usage: cinchwell-cli values CALC.cwf"));
    // Opens as the main window's Open does, which also recalculates.
    const std::unique_ptr<SecuringDocument> doc = OpenSecuringDocument(args[0]);
    for (const auto &[name, value] : doc->ReportVariables())
        PrintLine(stdout, name + QLatin1Char('=') + EscapeLineValue(value.toString()));
    PrintLine(stdout, QString());
    for (const QString &line : doc->ResultLines())
        PrintLine(stdout, line);
    return 0;
}

const char *const UsageText =
    "usage: cinchwell-cli values CALC.cwf\n"
    "       cinchwell-cli report CALC.cwf --output OUT [--format pdf|txt|html|odt|rtf|ods|xlsx] [--template FILE.fr3]\n"
    "\n"
    "values  prints the report variables as NAME=VALUE, an empty line and the result text.\n"
    "report  writes the calculation's report to OUT. Without --format the format follows\n"
    "        OUT's extension (.pdf, .txt, .html or .htm, .odt, .rtf, .ods, .xlsx).\n"
    "        Without --template the report uses the method's template, RepCinchwellAdv.fr3\n"
    "        or RepCinchwellAlt.fr3, in Cinchwell's Templates folder\n"
    "        (<documents>/Orvanto/Cinchwell/Templates/), or the built-in one while that\n"
    "        folder does not exist. Exit code 2 when the report is written but something\n"
    "        in it found no place on its page (wider than the margins allow, or taller\n"
    "        than a page holds): the warnings on stderr say what.\n"
    "\n"
    "Failures print their message on stderr, exit code 1.";

// report CALC.cwf
int Report(const QStringList &args)
{
    const CompanionReportRequest request = ParseCompanionReport(args, {QString::fromLatin1(UsageText), {}, {}});
    const std::unique_ptr<SecuringDocument> doc = OpenSecuringDocument(request.document);
    // The default template follows the document's method.
    return WriteCompanionReport(*doc, request, SuiteProgram::Cinchwell, doc->TemplateName());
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

namespace {

int Run(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> app = CompanionApplication(argc, argv);
    UseInvariantNumberFormat();
    QStringList args = app->arguments().mid(1);
    if (args.size() == 1 && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
        PrintLine(stdout, QString::fromLatin1(UsageText) + QLatin1Char('\n') + QString::fromLatin1(LineValueHelp));
        return 0;
    }
    try {
        const auto command = args.isEmpty() ? Commands().end() : Commands().find(args.first());
        if (command == Commands().end())
            throw AppError(QString::fromLatin1(UsageText));
        args.removeFirst();
        return FinishCompanion(command->second(args));
    } catch (const AppError &e) {
        PrintLine(stderr, e.message());
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    return CompanionExit(Run(argc, argv));
}
