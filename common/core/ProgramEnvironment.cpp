/*
 * Maps each program of the suite to a fixed profile and derives from it the per-user folder tree,
 * the help file path, the default templates and the window placement kept in the settings INI
 * file. PreparePaths creates the folders and returns the settings file path that
 * LoadWindowPlacement and SaveWindowPlacement expect. Default templates come from a provider
 * registered at run time plus files embedded as resources, and they are written only into a
 * Templates folder that has just been created.
 */
#include "ProgramEnvironment.h"

#include "AppError.h"
#include "IniFile.h"
#include "Utils.h"
#include "Xml.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// A function-local static exists on first use, so registration and lookup work whatever order the
// translation units initialise in. It stays empty until SetDefaultTemplateProvider is called.
std::function<std::vector<DefaultFile>(SuiteProgram)> &TemplateProvider()
{
    static std::function<std::vector<DefaultFile>(SuiteProgram)> provider;
    return provider;
}

QString WithSeparator(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// An empty argument means the application's folder, or the current directory when no
// QCoreApplication exists yet.
QString ExecutableFolder(const QString &given)
{
    if (!given.isEmpty())
        return given;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

// IniFile matches names without letter case, so "Database" and "DataBase" differ only in how a
// newly written line is spelled.
const QString MainForm = QStringLiteral("MainForm");
const QString Database = QStringLiteral("Database");
const QString DataBaseKey = QStringLiteral("DataBase");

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
    // Any value not handled above, Cinchwell included, falls through to the Cinchwell profile.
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
    // Provider files come first and resource files follow. A name listed twice stays twice, and
    // WriteMissingFiles then writes only the first because the second finds the file already
    // there.
    std::vector<DefaultFile> files;
    if (TemplateProvider())
        files = TemplateProvider()(program);
    QDirIterator it(QStringLiteral(":/templates/") + ProfileOf(program).name, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        // A resource that cannot be opened is skipped without an error, and only its bare file
        // name is kept.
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
        // An existing file is never replaced. A failed write throws out of SaveFileAtomic and
        // aborts PreparePaths.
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

    // Folders are created in profile order. Any name other than Templates or Archive fills `data`,
    // so a profile without a third folder leaves it empty.
    for (const QString &name : profile.subFolders) {
        const QString folder = paths.home + name + QLatin1Char('/');
        const bool existed = QFileInfo(folder).isDir();
        // mkpath also creates the missing parents, such as the home folder on first run.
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
    // Top and left start at -1 from the struct, while height and width start from the profile, for
    // example 600 by 750 for Cinchwell.
    WindowPlacement p;
    p.height = profile.defaultHeight;
    p.width = profile.defaultWidth;
    const IniFile ini = IniFile::Load(settingsFile);
    // Each key falls back on its own, so a file with only "Width=900" still gets the default
    // height.
    p.top = ini.IntValue(MainForm, QStringLiteral("Top"), p.top);
    p.left = ini.IntValue(MainForm, QStringLiteral("Left"), p.left);
    p.height = ini.IntValue(MainForm, QStringLiteral("Height"), p.height);
    p.width = ini.IntValue(MainForm, QStringLiteral("Width"), p.width);
    if (program == SuiteProgram::Wayloft)
        p.libraryFile = ini.Value(Database, DataBaseKey, p.libraryFile);
    return p;
}

void SaveWindowPlacement(SuiteProgram program, const QString &settingsFile, const WindowPlacement &placement)
{
    // Keys of other parts of the program in the same file are kept.
    IniFile ini = IniFile::Load(settingsFile);
    ini.SetIntValue(MainForm, QStringLiteral("Top"), placement.top);
    ini.SetIntValue(MainForm, QStringLiteral("Left"), placement.left);
    ini.SetIntValue(MainForm, QStringLiteral("Height"), placement.height);
    ini.SetIntValue(MainForm, QStringLiteral("Width"), placement.width);
    if (program == SuiteProgram::Wayloft)
        ini.SetValue(Database, DataBaseKey, placement.libraryFile);
    // Writing the settings fails silently, as the desktop's INI writing does.
    try {
        ini.Save(settingsFile);
    } catch (const AppError &) {
    }
}
