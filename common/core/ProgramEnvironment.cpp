#include "ProgramEnvironment.h"

#include "AppError.h"
#include "Utils.h"
#include "Xml.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

std::function<std::vector<DefaultFile>(SuiteProgram)> &TemplateProvider()
{
    static std::function<std::vector<DefaultFile>(SuiteProgram)> provider;
    return provider;
}

QString WithSeparator(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString ExecutableFolder(const QString &given)
{
    if (!given.isEmpty())
        return given;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

int ReadInt(const QSettings &settings, const QString &key, int fallback)
{
    bool ok = false;
    const int v = settings.value(key).toString().trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

const ProgramProfile &ProfileOf(SuiteProgram program)
{
    static const ProgramProfile keelmark{QStringLiteral("Keelmark"),
                                         {QStringLiteral("Templates"), QStringLiteral("Archive"), QStringLiteral("Data")},
                                         QStringLiteral("Keelmark.ini"), 755, 820};
    static const ProgramProfile wayloft{QStringLiteral("Wayloft"),
                                        {QStringLiteral("Templates"), QStringLiteral("Archive"), QStringLiteral("Waypoints")},
                                        QStringLiteral("Wayloft.ini"), 755, 820};
    static const ProgramProfile cinchwell{QStringLiteral("Cinchwell"),
                                          {QStringLiteral("Templates"), QStringLiteral("Archive")},
                                          QStringLiteral("Cinchwell.ini"), 600, 750};
    switch (program) {
    case SuiteProgram::Keelmark: return keelmark;
    case SuiteProgram::Wayloft: return wayloft;
    case SuiteProgram::Cinchwell: break;
    }
    return cinchwell;
}

QString HelpFilePath(const QString &executableDir)
{
    return QDir(ExecutableFolder(executableDir)).filePath(HelpFileName);
}

bool HelpFileExists(const QString &executableDir)
{
    return QFileInfo(HelpFilePath(executableDir)).isFile();
}

void SetDefaultTemplateProvider(std::function<std::vector<DefaultFile>(SuiteProgram)> provider)
{
    TemplateProvider() = std::move(provider);
}

std::vector<DefaultFile> DefaultTemplates(SuiteProgram program)
{
    std::vector<DefaultFile> files;
    if (TemplateProvider())
        files = TemplateProvider()(program);
    QDirIterator it(QStringLiteral(":/templates/") + ProfileOf(program).name, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files.emplace_back(QFileInfo(f.fileName()).fileName(), f.readAll());
    }
    return files;
}

void WriteMissingFiles(const QString &folder, const std::vector<DefaultFile> &files)
{
    const QString base = WithSeparator(folder);
    for (const DefaultFile &file : files) {
        const QString path = base + file.first;
        if (!QFileInfo::exists(path))
            SaveFileAtomic(path, file.second);
    }
}

ProgramPaths PreparePaths(SuiteProgram program, const QString &executableDir)
{
    const ProgramProfile &profile = ProfileOf(program);
    ProgramPaths paths;
    paths.helpFile = HelpFilePath(executableDir);
    paths.helpAvailable = QFileInfo(paths.helpFile).isFile();
    paths.home = SpecialFolderPath() + QStringLiteral("/Orvanto/") + profile.name + QLatin1Char('/');
    paths.settingsFile = paths.home + profile.settingsName;

    for (const QString &name : profile.subFolders) {
        const QString folder = paths.home + name + QLatin1Char('/');
        const bool existed = QFileInfo(folder).isDir();
        if (!existed && !QDir().mkpath(folder))
            throw AppError(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
        if (name == QLatin1String("Templates")) {
            paths.templates = folder;
            // Only a fresh Templates folder is furnished: a template the user removed on
            // purpose stays removed.
            if (!existed)
                WriteMissingFiles(folder, DefaultTemplates(program));
        } else if (name == QLatin1String("Archive")) {
            paths.archive = folder;
        } else {
            paths.data = folder;
        }
    }
    return paths;
}

WindowPlacement LoadWindowPlacement(SuiteProgram program, const QString &settingsFile)
{
    const ProgramProfile &profile = ProfileOf(program);
    WindowPlacement p;
    p.height = profile.defaultHeight;
    p.width = profile.defaultWidth;
    if (!QFileInfo(settingsFile).isFile())
        return p;
    QSettings settings(settingsFile, QSettings::IniFormat);
    p.top = ReadInt(settings, QStringLiteral("MainForm/Top"), p.top);
    p.left = ReadInt(settings, QStringLiteral("MainForm/Left"), p.left);
    p.height = ReadInt(settings, QStringLiteral("MainForm/Height"), p.height);
    p.width = ReadInt(settings, QStringLiteral("MainForm/Width"), p.width);
    if (program == SuiteProgram::Wayloft)
        p.libraryFile = settings.value(QStringLiteral("Database/DataBase"), p.libraryFile).toString();
    return p;
}

void SaveWindowPlacement(SuiteProgram program, const QString &settingsFile, const WindowPlacement &placement)
{
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(QStringLiteral("MainForm/Top"), placement.top);
    settings.setValue(QStringLiteral("MainForm/Left"), placement.left);
    settings.setValue(QStringLiteral("MainForm/Height"), placement.height);
    settings.setValue(QStringLiteral("MainForm/Width"), placement.width);
    if (program == SuiteProgram::Wayloft)
        settings.setValue(QStringLiteral("Database/DataBase"), placement.libraryFile);
    settings.sync();
}
