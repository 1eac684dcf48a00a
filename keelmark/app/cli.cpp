// keelmark-cli: opens a survey as Keelmark's Open does and prints what it computes.
//   keelmark-cli values SURVEY.kmf [--data-dir DIR]
// Never writes the user's files. Failures print Keelmark's message on stderr, exit code 1.
#include "SurveyFile.h"

#include <AppError.h>
#include <Utils.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QStringList>

#include <clocale>
#include <cstdio>

namespace {

void PrintLine(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fputc('\n', stream);
}

int Usage()
{
    PrintLine(stderr, QStringLiteral("usage: keelmark-cli values SURVEY.kmf [--data-dir DIR]"));
    return 1;
}

// The per-user Data folder, found without creating anything.
QString DefaultDataFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = SpecialFolderPath();
    return docs + QStringLiteral("/Orvanto/Keelmark/Data/");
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    UseInvariantNumberFormat();
    std::setlocale(LC_NUMERIC, "C");

    Options o;
    if (!ParseArguments(app.arguments(), o))
        return Usage();
    try {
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
