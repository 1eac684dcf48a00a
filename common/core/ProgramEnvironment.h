#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// Per-user folders, settings file and help file of the three programs, and the maker's
// particulars shown by the about box and the web command.

enum class SuiteProgram { Keelmark, Wayloft, Cinchwell };

// The maker's particulars, kept in one place for the whole suite.
namespace Maker {
inline const QString Name = QStringLiteral("Orvanto");
inline const QString WebAddress = QStringLiteral("https://www.orvanto.example/");
inline const QString MailAddress = QStringLiteral("support@orvanto.example");
inline const QString LegalText = QStringLiteral(
    "This program is provided as an aid to the ship's officers. Its results do not replace "
    "the judgement of a competent person, the approved stability and loading documents of "
    "the ship, or the requirements of the flag state and classification society. "
    "Orvanto accepts no liability for loss or damage arising from its use.");
inline const QString NoticeLine = QStringLiteral("Copyright \u00A9 Orvanto. All rights reserved.");
} // namespace Maker

// The one help file of the suite, expected beside the executable.
inline const QString HelpFileName = QStringLiteral("OrvantoSuite.chm");

struct ProgramProfile
{
    QString name;           // "Keelmark": home folder name, title, about box
    QStringList subFolders; // in the order they are created
    QString settingsName;   // "Keelmark.ini"
    int defaultHeight = 755;
    int defaultWidth = 820;
};
const ProgramProfile &ProfileOf(SuiteProgram program);

// Folders keep a trailing separator and are used as prefixes.
struct ProgramPaths
{
    QString home;         // <documents>/Orvanto/<Program>/
    QString templates;    // home + "Templates/"
    QString archive;      // home + "Archive/"
    QString data;         // Keelmark "Data/", Wayloft "Waypoints/"; empty for Cinchwell
    QString settingsFile; // home + "<Program>.ini"
    QString helpFile;     // <executable folder>/OrvantoSuite.chm
    bool helpAvailable = false;
};

// Builds the paths under SpecialFolderPath() and creates the missing folders with their
// parents. A newly created Templates folder receives the default templates (see below).
// Throws AppError when a folder cannot be created. `executableDir` defaults to the
// running program's folder.
ProgramPaths PreparePaths(SuiteProgram program, const QString &executableDir = {});

// The help file's path beside the executable and whether it is there.
QString HelpFilePath(const QString &executableDir = {});
bool HelpFileExists(const QString &executableDir = {});

// ---- Default report templates --------------------------------------------------------

// A file to place into a newly created Templates folder: name and contents.
using DefaultFile = std::pair<QString, QByteArray>;
// The report service registers what each program starts with. Files under the resource
// folder ":/templates/<Program>/" are taken as well. Existing files are never replaced.
void SetDefaultTemplateProvider(std::function<std::vector<DefaultFile>(SuiteProgram)> provider);
std::vector<DefaultFile> DefaultTemplates(SuiteProgram program);
// Writes each default file that is missing from `folder` (trailing separator optional).
void WriteMissingFiles(const QString &folder, const std::vector<DefaultFile> &files);

// ---- Window placement ----------------------------------------------------------------

struct WindowPlacement
{
    int top = -1;
    int left = -1;
    int height = 755;
    int width = 820;
    // Wayloft only: the current library's file name without folder.
    QString libraryFile = QStringLiteral("default.xml");
};

// Reads section "MainForm" (and Wayloft's "Database"/"DataBase") with the program's
// defaults for whatever is missing or unreadable.
WindowPlacement LoadWindowPlacement(SuiteProgram program, const QString &settingsFile);
// Writes them back, keeping every other key of the file; a file that cannot be written
// is left as it was, without an error.
void SaveWindowPlacement(SuiteProgram program, const QString &settingsFile, const WindowPlacement &placement);
