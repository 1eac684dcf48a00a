// cinchwell-cli: Cinchwell's calculation without windows.
//   cinchwell-cli values CALC.cwf   the report variables, an empty line, the result text
// It only reads the document; nothing of the user's is written.

#include "AppError.h"
#include "SecuringDocument.h"
#include "Utils.h"

#include <QCoreApplication>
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

// Subcommands by name; a report command joins here once reports can be written headless.
const std::map<QString, std::function<int(const QStringList &)>> &Commands()
{
    static const std::map<QString, std::function<int(const QStringList &)>> commands{
        {QStringLiteral("values"), Values},
    };
    return commands;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    UseInvariantNumberFormat();
    QStringList args = app.arguments().mid(1);
    try {
        const auto command = args.isEmpty() ? Commands().end() : Commands().find(args.first());
        if (command == Commands().end())
            throw AppError(QStringLiteral("usage: cinchwell-cli values CALC.cwf"));
        args.removeFirst();
        return command->second(args);
    } catch (const AppError &e) {
        Print(stderr, e.message());
        return 1;
    }
}
