// Every kind of document the suite writes, saved where the save cannot complete: onto a full
// disk and into a folder without write rights. The save must fail and say so, and the file
// it was to replace must be left whole, with no temporary file beside it. The companions
// likewise: exit 1, a message, the old output intact.
#include "AppError.h"
#include "DataModule.h"
#include "DiskFaults.h"
#include "IniFile.h"
#include "ReportExport.h"
#include "ReportTemplate.h"
#include "RouteFiles.h"
#include "RoutePlanDocument.h"
#include "SecuringDocument.h"
#include "SurveyFile.h"
#include "UnitBase.h"
#include "WaypointLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

namespace {

QString Fixture(const char *path)
{
    return QStringLiteral(SUITE_TEST_DATA_DIR "/") + QLatin1String(path);
}

QString Template(const char *path)
{
    return QStringLiteral(SUITE_TEMPLATES_DIR "/") + QLatin1String(path);
}

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one; the size checks below therefore fail in both cases.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the open succeeds, every byte is written and the flush succeeds, so a short write
// counts as a failure.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// Each save as the program makes it: `save(folder)` writes the files named in `files` into
// `folder`, through the core's save function, and throws AppError when it cannot.
struct DocumentKind
{
    const char *name;
    // Every file the save must produce, and after a failed save the only files the folder may
    // hold.
    QStringList files;
    std::function<void(const QDir &)> save;
};

// Each call loads the route fixture again, so each kind and test gets its own copy of the same
// route.
TRoutePlan Route()
{
    TRoutePlan route;
    OpenRoutePlan(route, Fixture("wayloft/route_unordered.wlf"));
    return route;
}

// The format string is both the export format and the file extension; "pdf" writes report.pdf,
// which must match that kind's entry in the files list.
void Report(const QDir &dir, const char *format)
{
    const std::unique_ptr<SecuringDocument> doc = OpenSecuringDocument(Fixture("cinchwell/advanced-example.cwf"));
    WriteReport(*doc, Template("Cinchwell/RepCinchwellAdv.fr3"), QLatin1String(format),
                dir.filePath(QStringLiteral("report.") + QLatin1String(format)));
}

const std::vector<DocumentKind> &Kinds()
{
    // Built once, on the first call; row data stores only indices into this vector, so its order
    // must stay fixed while the suite runs.
    static const std::vector<DocumentKind> kinds = {
        {"ship file", {"ship.xml"}, [](const QDir &dir) {
             TDM dm;
             dm.FillAllTables(Fixture("keelmark/Example Bulker.xml"));
             dm.SaveAllTables(dir.filePath(QStringLiteral("ship.xml")));
         }},
        {"survey", {"survey.kmf"}, [](const QDir &dir) {
             const auto survey = OpenSurveyFile(Fixture("keelmark/manual_metric.kmf"), Fixture("keelmark"), {});
             survey->SaveVoyage(dir.filePath(QStringLiteral("survey.kmf")));
         }},
        {"route plan and its library", {"route.wlf", "library.xml"}, [](const QDir &dir) {
             TRoutePlanDocument doc;
             doc.Route = Route();
             doc.Library.OpenLibrary(Fixture("report_cli/library.xml"));
             doc.SaveVoyage(dir.filePath(QStringLiteral("route.wlf")), dir.filePath(QStringLiteral("library.xml")));
         }},
        {"waypoint library", {"library.xml"}, [](const QDir &dir) {
             TWaypointLibrary library;
             library.OpenLibrary(Fixture("report_cli/library.xml"));
             const QString path = dir.filePath(QStringLiteral("library.xml"));
             // This save reports failure through a returned message instead of an exception; the
             // lambda checks its wording and rethrows it as AppError, so the test treats it like
             // every other kind.
             if (const std::optional<QString> message = SaveLibraryFile(library, path)) {
                 QCOMPARE(*message, QStringLiteral("Unable to save the file: ") + path);
                 throw AppError(*message);
             }
         }},
        {"GPX", {"route.gpx"}, [](const QDir &dir) {
             TRoutePlan route = Route();
             ExportGpx(route, dir.filePath(QStringLiteral("route.gpx")));
         }},
        {"RT3", {"route.rt3"}, [](const QDir &dir) {
             TRoutePlan route = Route();
             ExportRt3(route, dir.filePath(QStringLiteral("route.rt3")));
         }},
        {"securing file", {"lashing.cwf"}, [](const QDir &dir) {
             OpenSecuringDocument(Fixture("cinchwell/advanced-example.cwf"))->SaveVoyage(dir.filePath(QStringLiteral("lashing.cwf")));
         }},
        {"report template", {"template.fr3"}, [](const QDir &dir) {
             SaveReportTemplate(ReadReportTemplate(Template("Keelmark/RepKeelmark.fr3")), dir.filePath(QStringLiteral("template.fr3")));
         }},
        {"INI settings", {"settings.ini"}, [](const QDir &dir) {
             // The extra key gives the file content beyond what it was read from.
             IniFile ini = IniFile::FromBytes("[MainForm]\r\nTop=10\r\n");
             ini.SetIntValue(QStringLiteral("MainForm"), QStringLiteral("Left"), 20);
             ini.Save(dir.filePath(QStringLiteral("settings.ini")));
         }},
        {"PDF report", {"report.pdf"}, [](const QDir &dir) { Report(dir, "pdf"); }},
        {"text report", {"report.txt"}, [](const QDir &dir) { Report(dir, "txt"); }},
        {"HTML report", {"report.html"}, [](const QDir &dir) { Report(dir, "html"); }},
        {"ODT report", {"report.odt"}, [](const QDir &dir) { Report(dir, "odt"); }},
    };
    return kinds;
}

// Rows store the fault as an int and cast it back with Fault(fault).
enum class Fault { FullTmpfs, SizeLimit, ReadOnlyFolder };

// The folder the fault is made in; `Break` makes saves fail there, `Mend` undoes it.
class FaultyFolder
{
public:
    // Every fault other than FullTmpfs asks for a SizeLimit disk; for ReadOnlyFolder the disk only
    // supplies the folder whose rights are changed.
    explicit FaultyFolder(Fault fault)
        : m_fault(fault), m_disk(fault == Fault::FullTmpfs ? FullDisk::Kind::Tmpfs : FullDisk::Kind::SizeLimit)
    {
    }

    // Why the case cannot be made here; empty when it can.
    QString Unavailable() const
    {
        // The disk kind can differ from the one requested, so the kind is checked. When no tmpfs
        // was obtained, the row is skipped rather than run against a different fault.
        if (m_fault == Fault::FullTmpfs && m_disk.kind() != FullDisk::Kind::Tmpfs)
            return QStringLiteral("no file system can be mounted here; the size-limit rows cover the fault");
        // An effective user id of 0 ignores folder rights, so removing write rights would not make
        // the save fail.
        if (m_fault == Fault::ReadOnlyFolder && geteuid() == 0)
            return QStringLiteral("folder rights do not stop writes with these rights");
        return {};
    }

    QDir Dir() const { return QDir(m_disk.path()); }

    // `room`: bytes a save can still write before the disk is full.
    void Break(qint64 room = 0)
    {
        // Without write rights on the folder, no entry in it can be created, renamed or removed.
        // The old files can still be read there.
        if (m_fault == Fault::ReadOnlyFolder)
            QFile::setPermissions(m_disk.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        else
            m_disk.Fill(room);
    }

    // Each test calls this before its first check after Break, so a check that fails and returns
    // early still leaves the folder writable and the disk released.
    void Mend()
    {
        if (m_fault == Fault::ReadOnlyFolder)
            QFile::setPermissions(m_disk.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        else
            m_disk.Release();
    }

    // Lists what the folder holds; an empty-folder check here is how a leftover temporary file is
    // caught.
    QStringList Files() const { return m_disk.Files(); }

private:
    Fault m_fault;
    FullDisk m_disk;
};

struct Companion
{
    const char *name;
    QString program;
    QStringList args; // "OUT" stands for the output's path
    // File name inside the faulty folder; its full path replaces each "OUT" argument.
    const char *output;
    const char *message; // the start of what stderr must say
};

const std::vector<Companion> &Companions()
{
    // The two convert-to-route rows pass identical arguments, so only the output file name tells
    // them apart.
    static const std::vector<Companion> companions = {
        {"keelmark report", QStringLiteral(KEELMARK_CLI),
         {"report", Fixture("keelmark/manual_metric.kmf"), "--output", "OUT", "--template", Template("Keelmark/RepKeelmark.fr3")},
         "survey.txt", "Unable to export to the file: "},
        {"wayloft convert to GPX", QStringLiteral(WAYLOFT_CLI), {"convert", Fixture("wayloft/route_unordered.wlf"), "OUT"},
         "route.gpx", "Unable to export to the file: "},
        {"wayloft convert to RT3", QStringLiteral(WAYLOFT_CLI), {"convert", Fixture("wayloft/route_unordered.wlf"), "OUT"},
         "route.rt3", "Unable to export to the file: "},
        {"wayloft convert to a route plan", QStringLiteral(WAYLOFT_CLI),
         {"convert", Fixture("wayloft/gpx_two_routes_no_extensions.gpx"), "OUT"}, "route.wlf", "Unable to save the file: "},
        {"wayloft report", QStringLiteral(WAYLOFT_CLI),
         {"report", Fixture("report_cli/mediterranean.wlf"), "--output", "OUT", "--template", Template("Wayloft/RepRoute.fr3")},
         "route.html", "Unable to export to the file: "},
        {"cinchwell report", QStringLiteral(CINCHWELL_CLI),
         {"report", Fixture("cinchwell/advanced-example.cwf"), "--output", "OUT", "--template",
          Template("Cinchwell/RepCinchwellAdv.fr3")},
         "lashing.odt", "Unable to export to the file: "},
    };
    return companions;
}

// A row for each of `items` (by index) under each fault.
template <typename Items>
void AddFaultRows(const char *column, const Items &items)
{
    QTest::addColumn<int>(column);
    QTest::addColumn<int>("fault");
    for (const auto &[faultName, fault] : {std::pair{"full tmpfs", Fault::FullTmpfs}, std::pair{"size limit", Fault::SizeLimit},
                                           std::pair{"read-only folder", Fault::ReadOnlyFolder}})
        for (size_t i = 0; i < items.size(); ++i)
            QTest::addRow("%s, %s", items[i].name, faultName) << int(i) << int(fault);
}

struct Finished
{
    // Stays -1 when the process does not start, times out or crashes, so it never matches the exit
    // codes 0 or 1 that the tests expect.
    int exitCode = -1;
    QString err;
};

// With stdoutFile empty, standard output goes to the process buffer and is dropped. The wait
// allows 120000 ms, two minutes, and standard error is read only after the wait.
Finished RunCompanion(const QString &program, const QStringList &args, const QString &stdoutFile = {})
{
    QProcess p;
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(program, args);
    Finished f;
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        f.exitCode = p.exitCode();
    f.err = QString::fromUtf8(p.readAllStandardError());
    return f;
}

} // namespace

class TestSaveFaults : public QObject
{
    Q_OBJECT

private slots:
    void failedSaveKeepsTheOldFile_data() { AddFaultRows("kind", Kinds()); }

    void failedSaveKeepsTheOldFile()
    {
        QFETCH(int, kind);
        QFETCH(int, fault);
        const DocumentKind &k = Kinds()[size_t(kind)];
        // Constructing the folder creates the disk the fault is made in, before any check for
        // whether the case is possible.
        FaultyFolder folder{Fault(fault)};
        if (const QString why = folder.Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        // The save works where nothing stands in its way...
        k.save(folder.Dir());
        for (const QString &file : k.files)
            QVERIFY2(ReadAll(folder.Dir().filePath(file)).size() > 0, qPrintable(file));
        // ...and fails, changing nothing, where something does.
        std::map<QString, QByteArray> old;
        for (const QString &file : k.files) {
            // Each file gets different bytes, such as "old route.wlf", so a save that swapped or
            // mixed files would still fail the comparison.
            old[file] = "old " + file.toUtf8();
            QVERIFY(WriteAll(folder.Dir().filePath(file), old[file]));
        }
        // With the default room of 0, nothing new can be written.
        folder.Break();
        QString message;
        // Only an AppError counts as a reported failure; a save that returns normally leaves
        // message empty.
        try {
            k.save(folder.Dir());
        } catch (const AppError &e) {
            message = e.message();
        }
        folder.Mend();
        QVERIFY2(!message.isEmpty(), "the save reported success");
        for (const QString &file : k.files)
            QCOMPARE(ReadAll(folder.Dir().filePath(file)), old[file]);
        // Both lists are sorted so that listing order does not matter; any extra name, such as a
        // temporary file, makes them differ.
        QStringList expected = k.files;
        expected.sort();
        QStringList files = folder.Files();
        files.sort();
        QCOMPARE(files, expected);
    }

    // A large document goes to its file in pieces as it is written: room running out after
    // some of them leaves the old file whole all the same.
    void roomRunningOutMidwayKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("full tmpfs") << int(Fault::FullTmpfs);
        QTest::newRow("size limit") << int(Fault::SizeLimit);
    }

    void roomRunningOutMidwayKeepsTheOldFile()
    {
        QFETCH(int, fault);
        FaultyFolder folder{Fault(fault)};
        if (const QString why = folder.Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        // 5000 waypoints are built by cycling through the fixture's points. With 7 points, for
        // example, point i is copied from index i % 7. This makes the XML larger than 1 MiB.
        const TRoutePlan small = Route();
        std::vector<RouteWaypoint> points;
        for (size_t i = 0; i < 5000; ++i)
            points.push_back(small.Waypoints()[i % small.Waypoints().size()]);
        TRoutePlan route;
        route.Assign(small.Header(), std::move(points));
        const QByteArray whole = RoutePlanXml(route);
        QVERIFY(whole.size() > 1024 * 1024);

        const QString path = folder.Dir().filePath(QStringLiteral("route.wlf"));
        QVERIFY(WriteAll(path, "old route"));
        // 600 * 1024 = 614400 bytes of room, roughly half of a document over 1048576 bytes, so the
        // write stops partway through.
        folder.Break(600 * 1024);
        QString message;
        try {
            SaveRoutePlanFile(route, path);
        } catch (const AppError &e) {
            message = e.message();
        }
        folder.Mend();
        QVERIFY2(!message.isEmpty(), "the save reported success");
        QCOMPARE(ReadAll(path), QByteArray("old route"));
        QCOMPARE(folder.Files(), QStringList{QStringLiteral("route.wlf")});
        // After Mend the size limit is lifted, so the same save must now succeed and write exactly
        // the bytes RoutePlanXml produced.
        if (Fault(fault) == Fault::SizeLimit) { // the tmpfs is too small for the whole route
            SaveRoutePlanFile(route, path);
            QCOMPARE(ReadAll(path), whole);
        }
    }

    void failedCompanionOutputKeepsTheOldFile_data() { AddFaultRows("companion", Companions()); }

    void failedCompanionOutputKeepsTheOldFile()
    {
        QFETCH(int, companion);
        QFETCH(int, fault);
        const Companion &c = Companions()[size_t(companion)];
        FaultyFolder folder{Fault(fault)};
        if (const QString why = folder.Unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString out = folder.Dir().filePath(QLatin1String(c.output));
        QStringList args = c.args;
        // The anchors replace only arguments that are exactly "OUT" and leave longer arguments
        // that contain those letters.
        args.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
        const Finished written = RunCompanion(c.program, args);
        // Standard error is shown when the check fails, so a companion that cannot run at all can
        // be told apart from one that wrote nothing.
        QVERIFY2(written.exitCode == 0 && QFileInfo(out).size() > 0, qPrintable(written.err));

        QVERIFY(WriteAll(out, "old output"));
        folder.Break();
        const Finished failed = RunCompanion(c.program, args);
        folder.Mend();
        QCOMPARE(failed.exitCode, 1);
        // The message must start with the expected prefix followed directly by the full output
        // path.
        QVERIFY2(failed.err.startsWith(QLatin1String(c.message) + out), qPrintable(failed.err));
        QCOMPARE(ReadAll(out), QByteArray("old output"));
        // Only the output file may remain, which rules out a leftover temporary file.
        QCOMPARE(folder.Files(), QStringList{QLatin1String(c.output)});
    }

    // Standard output that cannot take what is printed: the companion says so and fails.
    void unwritableStandardOutputFails_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("keelmark values") << QStringLiteral(KEELMARK_CLI)
                                         << QStringList{"values", Fixture("keelmark/manual_metric.kmf")};
        QTest::newRow("wayloft legs") << QStringLiteral(WAYLOFT_CLI) << QStringList{"legs", Fixture("wayloft/route_unordered.wlf")};
        QTest::newRow("cinchwell values") << QStringLiteral(CINCHWELL_CLI)
                                          << QStringList{"values", Fixture("cinchwell/advanced-example.cwf")};
        QTest::newRow("keelmark help") << QStringLiteral(KEELMARK_CLI) << QStringList{"--help"};
        QTest::newRow("wayloft help") << QStringLiteral(WAYLOFT_CLI) << QStringList{"--help"};
        QTest::newRow("cinchwell help") << QStringLiteral(CINCHWELL_CLI) << QStringList{"--help"};
    }

    void unwritableStandardOutputFails()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        // Every write to /dev/full fails with "no space left on device", so it cannot take the
        // companion's standard output.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.txt"));
        // A first run into an ordinary file shows the command prints something. That way the
        // /dev/full run fails because of the output, not because nothing was written.
        const Finished ok = RunCompanion(program, args, file);
        QCOMPARE(ok.exitCode, 0);
        QVERIFY(QFileInfo(file).size() > 0);

        const Finished full = RunCompanion(program, args, QStringLiteral("/dev/full"));
        // Exit code 1 here also rules out a crash or timeout, which RunCompanion would report as
        // -1.
        QCOMPARE(full.exitCode, 1);
        QVERIFY2(full.err.contains(QLatin1String("Unable to write the standard output")), qPrintable(full.err));
    }
};

QTEST_MAIN(TestSaveFaults)
#include "tst_save_faults.moc"
