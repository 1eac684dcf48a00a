/*
 * Tests how the suite's programs prepare their folders under a temporary home, install default
 * templates, keep window placement in an ini settings file, parse ini text and keep a recent-file
 * list. init gives each case a fresh QTemporaryDir and points HOME and XDG_CONFIG_HOME at it, so
 * PreparePaths starts from an empty Documents folder. PreparePaths, LoadWindowPlacement,
 * SaveWindowPlacement, IniFile and RecentFileList are checked through what they leave on disk,
 * read back with ReadAll. Several cases run each row of a data table through one test body.
 */
#include "AppError.h"
#include "IniFile.h"
#include "ProgramEnvironment.h"
#include "RecentFiles.h"
#include "Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns the whole file, or an empty array when it cannot be opened, so a missing file and an
// empty one compare the same; cases that must tell them apart also check existence.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Qt Test runs each private slot as a case and calls init before each one; replacing m_home there
// releases the previous QTemporaryDir, which removes its folder.
class TestEnvironment : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    // The Documents folder inside the temporary home, where the cases expect the program folders
    // to appear; it is only a string and may name a folder that does not exist yet.
    QString Documents() const { return m_home->path() + QStringLiteral("/Documents"); }

private Q_SLOTS:
    void init()
    {
        // A fresh home per case, so that "no folder yet" really holds.
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        // Both variables point into the temporary home, so anything resolved from the user's home
        // or config folder during the case lands there and is removed with it.
        qputenv("HOME", m_home->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home->path() + "/.config").toLocal8Bit());
        // The template provider is shared by all cases, so it is cleared here; otherwise the
        // provider installed by defaultTemplatesOnlyIntoNewFolder would leak into later cases.
        SetDefaultTemplateProvider({});
    }

    // One row per program: its folder name, the subfolders PreparePaths must create, and the data
    // subfolder with its trailing slash, empty for the program that has none.
    void foldersCreatedFromNothing_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("dataFolder");
        QTest::newRow("Keelmark") << int(SuiteProgram::Keelmark) << "Keelmark"
                                  << QStringList{"Templates", "Archive", "Data"} << "Data/";
        QTest::newRow("Wayloft") << int(SuiteProgram::Wayloft) << "Wayloft"
                                 << QStringList{"Templates", "Archive", "Waypoints"} << "Waypoints/";
        QTest::newRow("Cinchwell") << int(SuiteProgram::Cinchwell) << "Cinchwell"
                                   << QStringList{"Templates", "Archive"} << "";
    }
    void foldersCreatedFromNothing()
    {
        QFETCH(int, program);
        QFETCH(QString, name);
        QFETCH(QStringList, folders);
        QFETCH(QString, dataFolder);
        // Expected home, e.g. <tmp>/Documents/Orvanto/Wayloft/ for the Wayloft row; every path is
        // compared as a string, so the trailing slash is part of what is checked.
        const QString home = Documents() + "/Orvanto/" + name + "/";
        // Confirms the fresh home from init: nothing under Documents exists before PreparePaths
        // runs.
        QVERIFY(!QFileInfo::exists(Documents()));

        const ProgramPaths paths = PreparePaths(SuiteProgram(program), m_home->path());
        QCOMPARE(paths.home, home);
        QCOMPARE(paths.templates, home + "Templates/");
        QCOMPARE(paths.archive, home + "Archive/");
        // A program without a data folder reports an empty path, not its home folder.
        QCOMPARE(paths.data, dataFolder.isEmpty() ? QString() : home + dataFolder);
        QCOMPARE(paths.settingsFile, home + name + ".ini");
        // Lists only real subfolders; both lists are sorted so the comparison does not depend on
        // the order of the table or of the listing.
        QStringList made = QDir(home).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        made.sort();
        folders.sort();
        QCOMPARE(made, folders);
        // The settings file comes with the first save, not with the folders.
        QVERIFY(!QFileInfo::exists(paths.settingsFile));
        // Loading from the absent file gives the defaults, and saving them is what first creates
        // the settings file.
        SaveWindowPlacement(SuiteProgram(program), paths.settingsFile, LoadWindowPlacement(SuiteProgram(program), paths.settingsFile));
        QVERIFY(QFileInfo(paths.settingsFile).isFile());

        // A second start finds everything in place.
        const ProgramPaths again = PreparePaths(SuiteProgram(program), m_home->path());
        // A second run over folders that already exist returns the same paths instead of failing
        // on them.
        QCOMPARE(again.archive, paths.archive);
    }

    void helpFileBesideExecutable()
    {
        QTemporaryDir exe;
        ProgramPaths paths = PreparePaths(SuiteProgram::Keelmark, exe.path());
        QVERIFY(!paths.helpAvailable);
        // The help path is reported beside the folder passed as the second argument even while the
        // file is absent; only helpAvailable tells whether it exists.
        QCOMPARE(paths.helpFile, exe.filePath("OrvantoSuite.chm"));
        QVERIFY(!HelpFileExists(exe.path()));
        SaveFileAtomic(exe.filePath("OrvantoSuite.chm"), "help");
        // helpAvailable is a field of the returned value, so PreparePaths is called again to see
        // the file that was just written.
        paths = PreparePaths(SuiteProgram::Keelmark, exe.path());
        QVERIFY(paths.helpAvailable);
        QVERIFY(HelpFileExists(exe.path()));
    }

    void folderThatCannotBeCreated()
    {
        // A plain file where the program's home folder belongs.
        QVERIFY(QDir().mkpath(Documents() + "/Orvanto"));
        SaveFileAtomic(Documents() + "/Orvanto/Cinchwell", "not a folder");
        // A plain file holds the path where the home folder belongs, so the folder cannot be
        // created and PreparePaths must throw AppError instead of returning paths to folders that
        // do not exist.
        QVERIFY_THROWS_EXCEPTION(AppError, PreparePaths(SuiteProgram::Cinchwell, m_home->path()));
    }

    void defaultTemplatesOnlyIntoNewFolder()
    {
        // Called with the program; only SuiteProgram::Wayloft gets templates here, every other
        // program gets an empty list.
        SetDefaultTemplateProvider([](SuiteProgram p) {
            std::vector<DefaultFile> files;
            if (p == SuiteProgram::Wayloft) {
                files.emplace_back("RepRoute.fr3", QByteArray("route"));
                files.emplace_back("RepLibrary.fr3", QByteArray("library"));
            }
            return files;
        });
        // A new folder receives every default.
        ProgramPaths paths = PreparePaths(SuiteProgram::Wayloft, m_home->path());
        QCOMPARE(ReadAll(paths.templates + "RepRoute.fr3"), QByteArray("route"));
        QCOMPARE(ReadAll(paths.templates + "RepLibrary.fr3"), QByteArray("library"));

        // A template the user removed or changed stays as the user left it.
        QVERIFY(QFile::remove(paths.templates + "RepRoute.fr3"));
        SaveFileAtomic(paths.templates + "RepLibrary.fr3", "mine");
        // Preparing again over the existing templates folder writes no defaults: the removed
        // template stays absent and the edited one keeps the user's content.
        paths = PreparePaths(SuiteProgram::Wayloft, m_home->path());
        QVERIFY(!QFileInfo::exists(paths.templates + "RepRoute.fr3"));
        QCOMPARE(ReadAll(paths.templates + "RepLibrary.fr3"), QByteArray("mine"));
    }

    void writeMissingFilesNeverOverwrites()
    {
        QTemporaryDir dir;
        SaveFileAtomic(dir.filePath("a.fr3"), "kept");
        // b.fr3 is written because it is absent; a.fr3 exists, so its content is left alone
        // whatever it is.
        WriteMissingFiles(dir.path(), {{"a.fr3", "new a"}, {"b.fr3", "new b"}});
        QCOMPARE(ReadAll(dir.filePath("a.fr3")), QByteArray("kept"));
        QCOMPARE(ReadAll(dir.filePath("b.fr3")), QByteArray("new b"));
    }

    // Default height and width per program; the first two rows share one size.
    void placementDefaults_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("width");
        QTest::newRow("Keelmark") << int(SuiteProgram::Keelmark) << 755 << 820;
        QTest::newRow("Wayloft") << int(SuiteProgram::Wayloft) << 755 << 820;
        QTest::newRow("Cinchwell") << int(SuiteProgram::Cinchwell) << 600 << 750;
    }
    void placementDefaults()
    {
        QFETCH(int, program);
        QFETCH(int, height);
        QFETCH(int, width);
        QTemporaryDir dir;
        // Missing file, then a file with other keys and unreadable values.
        for (const QByteArray &content : {QByteArray(), QByteArray("[MainForm]\r\nTop=abc\r\nWidth=\r\n[Other]\r\nHeight=3\r\n")}) {
            const QString ini = dir.filePath("p.ini");
            // An empty content means nothing is written, so the first pass reads a missing file;
            // the second has a non-numeric Top, an empty Width and a Height in another section,
            // none of which may be used.
            if (!content.isEmpty())
                SaveFileAtomic(ini, content);
            const WindowPlacement p = LoadWindowPlacement(SuiteProgram(program), ini);
            // -1 for Top and Left means no saved position, while the size falls back to the row's
            // defaults and the library to default.xml.
            QCOMPARE(p.top, -1);
            QCOMPARE(p.left, -1);
            QCOMPARE(p.height, height);
            QCOMPARE(p.width, width);
            QCOMPARE(p.libraryFile, QString("default.xml"));
        }
    }

    void placementRoundTrip()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Wayloft.ini");
        WindowPlacement p;
        p.top = 12;
        p.left = 34;
        p.height = 700;
        p.width = 900;
        p.libraryFile = "North Sea.xml";
        // The contains checks pin the section and key spellings, including the mixed-case DataBase
        // under [Database], then loading reads every value back.
        SaveWindowPlacement(SuiteProgram::Wayloft, ini, p);
        const QByteArray text = ReadAll(ini);
        QVERIFY(text.contains("[MainForm]"));
        QVERIFY(text.contains("Top=12"));
        QVERIFY(text.contains("Left=34"));
        QVERIFY(text.contains("Height=700"));
        QVERIFY(text.contains("Width=900"));
        QVERIFY(text.contains("[Database]"));
        QVERIFY(text.contains("DataBase=North Sea.xml"));
        const WindowPlacement back = LoadWindowPlacement(SuiteProgram::Wayloft, ini);
        QCOMPARE(back.top, 12);
        QCOMPARE(back.left, 34);
        QCOMPARE(back.height, 700);
        QCOMPARE(back.width, 900);
        QCOMPARE(back.libraryFile, QString("North Sea.xml"));

        // The other programs keep no library key.
        const QString kini = dir.filePath("Keelmark.ini");
        // The same placement saved for SuiteProgram::Keelmark drops the library file, so no
        // Database section is written, while the size still round-trips.
        SaveWindowPlacement(SuiteProgram::Keelmark, kini, p);
        QVERIFY(!ReadAll(kini).contains("Database"));
        QCOMPARE(LoadWindowPlacement(SuiteProgram::Keelmark, kini).width, 900);
    }

    // Each row is ini text and the value Value("MainForm", "Top") must give, empty when the key
    // counts as absent: case-blind names, spaces trimmed, quotes stripped, another section, a
    // semicolon comment, a UTF-8 byte-order mark, and a comma kept inside the value.
    void iniLookups_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QByteArray("[MainForm]\r\nTop=12\r\n") << "12";
        QTest::newRow("names without case") << QByteArray("[mainform]\ntop = 12 \n") << "12";
        QTest::newRow("quoted") << QByteArray("[MainForm]\r\nTop=\"12\"\r\n") << "12";
        QTest::newRow("other section") << QByteArray("[Other]\r\nTop=12\r\n[MainForm]\r\n") << "";
        QTest::newRow("commented out") << QByteArray("[MainForm]\r\n;Top=12\r\n") << "";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[MainForm]\r\nTop=12\r\n") << "12";
        QTest::newRow("value with comma") << QByteArray("[MainForm]\r\nTop=1,2\r\n") << "1,2";
    }
    void iniLookups()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, value);
        const IniFile ini = IniFile::FromBytes(text);
        QCOMPARE(ini.Value("MainForm", "Top"), value);
        // Asked with upper-case names, Contains agrees with Value being non-empty for every row,
        // so lookups ignore case in both.
        QCOMPARE(ini.Contains("MAINFORM", "TOP"), !value.isEmpty());
    }

    void iniKeepsWhatItDoesNotChange()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Wayloft.ini");
        SaveFileAtomic(path, "; written by hand\r\n[MainForm]\r\nTop=1\r\nColour=blue\r\n\r\n[Grid]\r\nWidth=77\r\n");
        WindowPlacement p;
        p.top = 5;
        p.left = 6;
        p.height = 700;
        p.width = 800;
        p.libraryFile = "lib.xml";
        // Expected result: the comment, Colour and [Grid] stay where they were; Top is replaced in
        // place; Left, Height and Width are appended to [MainForm] before its blank line; the
        // absent [Database] is added at the end after a blank line; Width in [Grid] is untouched
        // because keys match within their section.
        SaveWindowPlacement(SuiteProgram::Wayloft, path, p);
        QCOMPARE(ReadAll(path),
                 QByteArray("; written by hand\r\n[MainForm]\r\nTop=5\r\nColour=blue\r\nLeft=6\r\nHeight=700\r\n"
                            "Width=800\r\n\r\n[Grid]\r\nWidth=77\r\n\r\n[Database]\r\nDataBase=lib.xml\r\n"));
        QCOMPARE(LoadWindowPlacement(SuiteProgram::Wayloft, path).width, 800);
    }

    void unwritableSettingsFailSilently()
    {
        QTemporaryDir dir;
        // The settings path is a folder: nothing can be written, and nothing is thrown.
        const QString path = dir.filePath("Keelmark.ini");
        QVERIFY(QDir().mkpath(path));
        SaveWindowPlacement(SuiteProgram::Keelmark, path, WindowPlacement{});
        QVERIFY(QFileInfo(path).isDir());
        // Loading from the folder reads nothing and falls back to the default height of
        // SuiteProgram::Keelmark.
        QCOMPARE(LoadWindowPlacement(SuiteProgram::Keelmark, path).height, 755);
    }

    void recentFileList()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath("Cinchwell.ini");
        SaveFileAtomic(settings, "[MainForm]\r\nWidth=900\r\n");
        auto file = [&dir](int i) { return dir.filePath(QStringLiteral("doc %1.cwf").arg(i)); };

        // The list lives in the named section of the settings file given; the Width already in
        // [MainForm] is there to show it survives.
        RecentFileList list(settings, "RecentFiles");
        QVERIFY(list.Files().isEmpty());
        for (int i = 1; i <= 10; ++i)
            list.Add(file(i));
        // Newest first, eight kept; a file used again moves to the front, listed once,
        // however its path was spelt.
        list.Add(dir.path() + "/./sub/../doc 5.cwf");
        // Trace: ten adds leave 10 down to 3; the spelt-out path cleans to file(5), which moves to
        // the front and leaves its old place, so 3 is still the eighth entry.
        const QStringList expected{file(5), file(10), file(9), file(8), file(7), file(6), file(4), file(3)};
        QCOMPARE(list.Files(), expected);

        // Kept in the settings file beside what was there, and read back by the next start.
        const IniFile ini = IniFile::Load(settings);
        QCOMPARE(ini.Value("MainForm", "Width"), QString("900"));
        // File1 holds the newest entry.
        QCOMPARE(ini.Value("RecentFiles", "File1"), file(5));
        QCOMPARE(RecentFileList(settings, "RecentFiles").Files(), expected);
        // Another section name in the same file is a separate, empty list.
        QVERIFY(RecentFileList(settings, "RecentLibraries").Files().isEmpty());

        // Another window's additions are not lost by this one's.
        RecentFileList other(settings, "RecentFiles");
        // other was read before list removes file 10; the final list holds both changes
        // (11,5,10,9,8,7,6,4 after the add, then 10 removed), so Remove must start from the file
        // as other left it, not from list's own earlier copy.
        other.Add(file(11));
        list.Remove(file(10));
        QCOMPARE(RecentFileList(settings, "RecentFiles").Files(),
                 (QStringList{file(11), file(5), file(9), file(8), file(7), file(6), file(4)}));
    }
};

// Runs the cases with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestEnvironment)
#include "tst_environment.moc"
