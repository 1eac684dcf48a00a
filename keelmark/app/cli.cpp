// keelmark-cli: opens a survey as Keelmark's Open does and prints what it computes, or
// writes its report.
//   keelmark-cli values SURVEY.kmf [--data-dir DIR]
//   keelmark-cli report SURVEY.kmf --output OUT [--format pdf|txt|html|odt|rtf|ods|xlsx] [--template FILE.fr3] [--data-dir DIR]
//   keelmark-cli check-ship SHIP.xml
// Never creates folders or writes the user's files other than the report asked for.
// Failures print Keelmark's message on stderr, exit code 1; a report written with something
// cut off, exit code 2.
#include "SurveyFile.h"
#include "TableChecks.h"

#include <AppError.h>
#include <CompanionReport.h>
#include <Utils.h>

#include <DocumentLifecycle.h>

#include <QFile>
#include <QStringList>

#include <clocale>
#include <cstdio>

namespace {

const char *const UsageText =
    "usage: keelmark-cli values SURVEY.kmf [--data-dir DIR]\n"
    "       keelmark-cli report SURVEY.kmf --output OUT [--format pdf|txt|html|odt|rtf|ods|xlsx]\n"
    "                           [--template FILE.fr3] [--data-dir DIR]\n"
    "       keelmark-cli check-ship SHIP.xml\n"
    "\n"
    "values  prints every report variable of the survey as NAME=VALUE.\n"
    "report  writes the survey's report to OUT. Without --format the format follows\n"
    "        OUT's extension (.pdf, .txt, .html or .htm, .odt, .rtf, .ods, .xlsx).\n"
    "        Without --template the report uses RepKeelmark.fr3 in Keelmark's Templates\n"
    "        folder (<documents>/Orvanto/Keelmark/Templates/), or the built-in one while\n"
    "        that folder does not exist. Exit code 2 when the report is written but\n"
    "        something in it found no place on its page (wider than the margins allow,\n"
    "        or taller than a page holds): the warnings on stderr say what.\n"
    "check-ship  checks a ship file's hydrostatic table and prints one line per\n"
    "        finding (a table without rows is one); exit code 1 when there is any.\n"
    "--data-dir DIR  where an automatic survey's ship file is looked for\n"
    "                (default <documents>/Orvanto/Keelmark/Data/).\n"
    "\n"
    "Other failures print their message on stderr, exit code 1.";

int Usage()
{
    PrintLine(stderr, QString::fromLatin1(UsageText));
    return 1;
}

// The per-user Data folder, found without creating anything.
QString DefaultDataFolder()
{
    return CompanionHomeFolder(SuiteProgram::Keelmark) + QStringLiteral("Data/");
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

// Opens as Keelmark does, its notices on stderr; `dataDir` empty for the per-user Data folder.
std::unique_ptr<SurveyDocument> OpenSurvey(const QString &survey, const QString &dataDir)
{
    const QString dataFolder = dataDir.isEmpty() ? DefaultDataFolder() : WithTrailingSeparator(dataDir);
    auto connect = [](SurveyDocument &doc) {
        doc.OnNotice = [](const QString &text) { PrintLine(stderr, OneLine(text)); };
    };
    return OpenSurveyFile(survey, dataFolder, connect);
}

int Values(const Options &o)
{
    const std::unique_ptr<SurveyDocument> doc = OpenSurvey(o.survey, o.dataDir);
    for (const QString &name : SurveyDocument::ReportVariableNames()) {
        QString value;
        doc->frxRepGetValue(name, value);
        PrintLine(stdout, name + QLatin1Char('=') + EscapeLineValue(value));
    }
    return 0;
}

// report SURVEY.kmf
int Report(const QStringList &args)
{
    const CompanionReportRequest request = ParseCompanionReport(
        args, {QString::fromLatin1(UsageText), {QStringLiteral("--data-dir")}, QString()});
    const std::unique_ptr<SurveyDocument> doc =
        OpenSurvey(request.document, request.Option(QStringLiteral("--data-dir")));
    CompanionReportRequest withShip = request;
    if (!IsManualState(doc->MState))
        withShip.inputs << doc->PathToDB; // the ship file is read too
    return WriteCompanionReport(*doc, withShip, SuiteProgram::Keelmark, QStringLiteral("RepKeelmark.fr3"));
}

// check-ship SHIP.xml
int CheckShip(const QStringList &args)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return Usage();
    // Read once, from one open file (a pipe too). The reader's own message for a file it
    // cannot open does not say which file.
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(OpenFailureText + args[0]);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("Unable to load the file: %1\n%2").arg(args[0], file.errorString()));
    TDM dm;
    dm.FillAllTablesFromBytes(bytes, args[0]);
    // Any XML reads as a ship without records; a check of it would find nothing and say so.
    if (dm.RootName.compare(QLatin1String("Data"), Qt::CaseInsensitive) != 0)
        throw AppError(QStringLiteral("Unable to load the file: %1\nIt is not a ship file: its root element is "
                                      "<%2>, not <Data>.")
                           .arg(args[0], dm.RootName));
    if (dm.tblHydrostatic.IsEmpty()) {
        PrintLine(stdout, QStringLiteral("The hydrostatic table has no rows: a survey of this ship can find no "
                                         "displacement, constant or cargo."));
        return 1;
    }
    const std::vector<TTableFinding> findings = CheckShipTables(dm);
    for (const TTableFinding &f : findings)
        PrintLine(stdout, FindingLine(f));
    if (findings.empty())
        PrintLine(stdout, QStringLiteral("No findings in the hydrostatic table."));
    return findings.empty() ? 0 : 1;
}

} // namespace

namespace {

int Run(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> app = CompanionApplication(argc, argv);
    UseInvariantNumberFormat();
    std::setlocale(LC_NUMERIC, "C");

    const QStringList args = app->arguments();
    if (args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
        PrintLine(stdout, QString::fromLatin1(UsageText) + QLatin1Char('\n') + QString::fromLatin1(LineValueHelp));
        return 0;
    }
    try {
        if (args.size() >= 2 && args[1] == QLatin1String("report"))
            return FinishCompanion(Report(args.mid(2)));
        if (args.size() >= 2 && args[1] == QLatin1String("check-ship"))
            return FinishCompanion(CheckShip(args.mid(2)));
        Options o;
        if (!ParseArguments(args, o))
            return Usage();
        if (o.command == QLatin1String("values"))
            return FinishCompanion(Values(o));
        return Usage();
    } catch (const AppError &e) {
        PrintLine(stderr, e.message());
        return 1;
    } catch (const std::exception &e) {
        PrintLine(stderr, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    return CompanionExit(Run(argc, argv));
}
