/*
 * Tests the route and waypoint-library commands without a user interface. Each command takes a
 * ScriptedPrompts object, which gives back answers and file choices queued in advance and records
 * every message, question and dialog it was shown. A test queues answers with Answer, ChooseFile
 * or CancelDialog, runs a command, and then checks the route or library together with what was
 * recorded (Last, Messages, Shown, Pending). Route tests start from ThreePoints; library tests
 * read and write files in a temporary folder.
 */
#include "WayloftCommands.h"
#include "WayloftTestSupport.h"

#include <QtTest>

namespace {

// Like TestWaypoint but without a description. The id and the order number are both ord.
RouteWaypoint Point(qint64 ord, const char *name, double lat, double lon)
{
    RouteWaypoint wp;
    wp.RouteWpId = wp.OrdNumber = ord;
    wp.WpName = QString::fromLatin1(name);
    wp.Latitude = lat;
    wp.Longitude = lon;
    return wp;
}

TRoutePlan ThreePoints()
{
    TRoutePlan route;
    // A at 10N 10E, B at 20N 20E and C at 20N 30E make a north-easterly leg followed by a leg
    // along the 20th parallel. CalculateAll fills in the legs and the header distance, so tests
    // start from computed values.
    route.Assign(RouteHeader::NewRoutePlan(), {Point(1, "A", 10, 10), Point(2, "B", 20, 20), Point(3, "C", 20, 30)});
    route.CalculateAll();
    return route;
}

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString Path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void routeDeleteAsksFirst();
    void routeDeleteAll();
    void emptyRouteInforms();
    void recalculationFaultIsShown();
    void routeEditDialog();
    void libraryDeleteAndEdit();
    void libraryOpen();
    void saveLibrary();
    void newLibrary();
    void exportAsksForFile();
};

void TestCommands::routeDeleteAsksFirst()
{
    TRoutePlan route = ThreePoints();
    // Index 1 is the second waypoint, B, and the question must name it.
    route.SetCurrent(1);
    ScriptedPrompts prompts;
    prompts.Answer(PromptAnswer::No);
    RouteDeleteWaypoint(route, prompts);
    // Answering No leaves all three waypoints in place.
    QCOMPARE(route.Count(), 3);
    const PromptRecord &q = prompts.Last();
    QCOMPARE(q.kind, PromptRecord::Question);
    QCOMPARE(q.text, QStringLiteral("Delete waypoint - \"B\" ?"));
    QCOMPARE(q.buttons, PromptButtons::YesNo);
    QCOMPARE(q.icon, PromptIcon::Confirmation);

    prompts.Answer(PromptAnswer::Yes);
    RouteDeleteWaypoint(route, prompts);
    QCOMPARE(route.Count(), 2);
    // C, now at index 1, has order number 2, so the route is renumbered after a delete; the header
    // count follows.
    QCOMPARE(route.At(1).OrdNumber, 2);
    QCOMPARE(route.Header().WpCount, 2);
    // Both queued answers have been used.
    QCOMPARE(prompts.Pending(), 0);
}

void TestCommands::routeDeleteAll()
{
    TRoutePlan route = ThreePoints();
    ScriptedPrompts prompts;
    // Answer returns the prompts object so calls can be chained. The answers are used in order: No
    // for the first delete, Yes for the second.
    prompts.Answer(PromptAnswer::No).Answer(PromptAnswer::Yes);
    RouteDeleteAllWaypoints(route, prompts);
    QCOMPARE(route.Count(), 3);
    RouteDeleteAllWaypoints(route, prompts);
    QCOMPARE(route.Count(), 0);
    // Deleting every waypoint also resets the header distance to zero.
    QCOMPARE(route.Header().Distance, 0.0);
    QCOMPARE(prompts.Last().text, QStringLiteral("Delete all route waypoints?"));
}

void TestCommands::emptyRouteInforms()
{
    TRoutePlan route;
    route.Init();
    ScriptedPrompts prompts; // no answers: a question would fail the test
    RouteDeleteWaypoint(route, prompts);
    RouteDeleteAllWaypoints(route, prompts);
    // On an empty route each command shows an information message instead of asking, so no answer
    // is used.
    QVERIFY(!RouteCanEditWaypoint(route, prompts));
    QCOMPARE(prompts.Messages(), (QStringList{"There are no waypoints to delete.", "There are no waypoints to delete.",
                                              "There are no waypoints to edit."}));
    for (const PromptRecord &r : prompts.Shown())
        QCOMPARE(r.messageKind, MessageKind::Information);
}

void TestCommands::recalculationFaultIsShown()
{
    TRoutePlan route;
    // B's longitude of 400 is outside the range CheckPosition accepts, so each recalculation
    // reports Invalid Longitude.
    route.Assign(RouteHeader::NewRoutePlan(), {Point(1, "A", 10, 10), Point(2, "B", 10, 400)});
    ScriptedPrompts prompts;
    RouteCalculateAll(route, prompts);
    RouteReverse(route, prompts);
    QCOMPARE(prompts.Messages(), (QStringList{"Invalid Longitude", "Invalid Longitude"}));
    QCOMPARE(prompts.Last().messageKind, MessageKind::Error);
    QCOMPARE(route.At(0).WpName, QStringLiteral("B")); // the reversal itself stays done
}

void TestCommands::routeEditDialog()
{
    TRoutePlan route = ThreePoints();
    // Index 2 is C, the last waypoint.
    route.SetCurrent(2);
    ScriptedPrompts prompts;
    QVERIFY(RouteCanEditWaypoint(route, prompts));
    // An empty name is refused with an error message, and the call returns false.
    QVERIFY(!RouteSaveEditedWaypoint(route, prompts, {{}, QStringLiteral(""), {}, {}, {}}));
    QCOMPARE(prompts.Messages(), QStringList{"Waypoint Name is required."});
    QCOMPARE(prompts.Last().messageKind, MessageKind::Error);
    // Positions are entered as text such as 30N and 30E. Saving recalculates the legs.
    QVERIFY(RouteSaveEditedWaypoint(route, prompts, {{}, QStringLiteral("C"), QStringLiteral("30N"),
                                                     QStringLiteral("30E"), {}}));
    // B 20N 20E to the moved C at 30N 30E: a north-easterly leg replaces the parallel one.
    QVERIFY(route.At(1).CalcCourse > 0 && route.At(1).CalcCourse < 90);
    QVERIFY(route.At(1).CalcDistance > 600);
    // The header distance must be exactly the sum of the two legs.
    QCOMPARE(route.Header().Distance, route.At(0).CalcDistance + route.At(1).CalcDistance);
}

void TestCommands::libraryDeleteAndEdit()
{
    TRoutePlanDocument doc;
    int changes = 0;
    // Counts the document's change notifications, to show which library commands raise one.
    doc.OnChanged = [&] { ++changes; };
    ScriptedPrompts prompts;
    QVERIFY(!LibraryCanEditWaypoint(doc.Library, prompts));
    LibraryDeleteWaypoint(doc.Library, prompts);
    QCOMPARE(prompts.Messages(), (QStringList{"There are no waypoints to edit.", "There are no waypoints to delete."}));

    // An id of "x" is not a number, so the insert is refused with an Invalid format message.
    QVERIFY(!LibraryInsertWaypoint(doc.Library, prompts, {QStringLiteral("x"), QStringLiteral("A"),
                                                          QStringLiteral("1N"), QStringLiteral("1E"), {}}));
    QVERIFY(prompts.Messages().last().startsWith(QStringLiteral("Invalid format: ")));
    QVERIFY(LibraryInsertWaypoint(doc.Library, prompts, {QStringLiteral("5"), QStringLiteral("Five"),
                                                         QStringLiteral("1N"), QStringLiteral("1E"), {}}));
    QVERIFY(LibraryInsertWaypoint(doc.Library, prompts, {QStringLiteral("6"), QStringLiteral("Six"),
                                                         QStringLiteral("1N"), QStringLiteral("1E"), {}}));
    QVERIFY(LibraryCanEditWaypoint(doc.Library, prompts));
    // The edit applies to Six, the waypoint inserted last, and renames it Sechs. It goes through
    // the document rather than the library alone.
    QVERIFY(LibrarySaveEditedWaypoint(doc, prompts, {{}, QStringLiteral("Sechs"), QStringLiteral("2N"),
                                                     QStringLiteral("2E"), {}}));
    // Only the edit raised a notification; the inserts above went to the library directly.
    QCOMPARE(changes, 1);

    prompts.Answer(PromptAnswer::Yes);
    LibraryDeleteWaypoint(doc.Library, prompts);
    // Unlike the route question, the library question has no question mark.
    QCOMPARE(prompts.Last().text, QStringLiteral("Delete waypoint - \"Sechs\""));
    QCOMPARE(doc.Library.Count(), 1);
    prompts.Answer(PromptAnswer::Yes);
    LibraryDeleteAllWaypoints(doc.Library, prompts);
    QCOMPARE(prompts.Last().text, QStringLiteral("Delete all library waypoints?"));
    QCOMPARE(doc.Library.Count(), 0);
    // Deletes on the library do not notify the document, so the count is still 1.
    QCOMPARE(changes, 1);
}

void TestCommands::libraryOpen()
{
    const QString folder = Path(QStringLiteral("OpenWaypoints"));
    QVERIFY(QDir().mkpath(folder));
    TWaypointLibrary lib;
    lib.ResetToStarter();
    // LibraryLocation holds the folder and the current file. LibraryOpen changes currentFile only
    // when it adopts a library.
    LibraryLocation location{folder, folder + QStringLiteral("/default.xml")};

    ScriptedPrompts prompts;
    prompts.CancelDialog();
    QVERIFY(!LibraryOpen(lib, prompts, location));
    QVERIFY(QFile::exists(location.currentFile)); // saved before asking
    const FileDialogRequest &asked = prompts.Last().dialog;
    QCOMPARE(asked.title, QStringLiteral("Open"));
    // The filter is a list of label|pattern pairs joined by '|'.
    QCOMPARE(asked.filter, QStringLiteral("Library files (*.xml)|*.xml|All files (*.*)|*.*"));
    QCOMPARE(asked.defaultExt, QStringLiteral("xml"));
    QCOMPARE(asked.startFolder, folder);

    const QString notLibrary = Path(QStringLiteral("plan.xml"));
    {
        QFile f(notLibrary);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<RoutePlan/>");
    }
    prompts.ChooseFile(notLibrary);
    QVERIFY(!LibraryOpen(lib, prompts, location));
    QCOMPARE(prompts.Messages().last(), QStringLiteral("Unknown file format: ") + notLibrary);
    // A file that is not a library is reported and leaves the current file as it was.
    QCOMPARE(location.currentFile, folder + QStringLiteral("/default.xml"));

    TWaypointLibrary other;
    other.Insert({8, QStringLiteral("Eight"), 0, 0, {}});
    const QString chosen = Path(QStringLiteral("other.xml"));
    // other.xml is saved outside the folder. Adopting it also puts a copy into the folder, as
    // checked below.
    other.SaveLibrary(chosen);
    prompts.ChooseFile(chosen);
    QVERIFY(LibraryOpen(lib, prompts, location));
    QCOMPARE(location.currentFile, chosen);
    QCOMPARE(lib.At(0).WpId, 8);
    QVERIFY(QFile::exists(folder + QStringLiteral("/other.xml")));

    // A library with a fault after its first waypoint is not adopted: were it, the next
    // Open or New Library would save the waypoints read so far over it.
    const QString faulty = Path(QStringLiteral("faulty.xml"));
    const QByteArray faultyText = "<Library><Waypoints><WpId>1</WpId><WpName>a</WpName><Latitude>1</Latitude>"
                                  "<Longitude>1</Longitude><Description/></Waypoints>"
                                  "<Waypoints><WpId>2</WpId><WpName>b</WpName><Latitude>1,5</Latitude>"
                                  "<Longitude>1</Longitude><Description/></Waypoints></Library>";
    {
        QFile f(faulty);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(faultyText);
    }
    prompts.ChooseFile(faulty);
    QVERIFY(!LibraryOpen(lib, prompts, location));
    QCOMPARE(prompts.Messages().last(), QStringLiteral("Unable to load the file: ") + faulty);
    QCOMPARE(prompts.Last().messageKind, MessageKind::Error);
    QCOMPARE(location.currentFile, chosen);
    QCOMPARE(lib.Count(), 1);
    QCOMPARE(lib.At(0).WpId, 8);
    QVERIFY(!QFile::exists(folder + QStringLiteral("/faulty.xml"))); // nor copied to be found by name
    prompts.CancelDialog();
    // This Open saves the current library to its current file, chosen, so faulty.xml must keep its
    // original bytes.
    QVERIFY(!LibraryOpen(lib, prompts, location)); // saves the current library first
    QFile f(faulty);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), faultyText);
}

void TestCommands::saveLibrary()
{
    const QString folder = Path(QStringLiteral("SaveWaypoints"));
    QVERIFY(QDir().mkpath(folder));
    TWaypointLibrary lib;
    lib.ResetToStarter();
    LibraryLocation location{folder, {}};
    ScriptedPrompts prompts;

    prompts.CancelDialog();
    // With no current file, stSave shows a Save dialog that proposes Untitled.xml.
    QVERIFY(!SaveLibrary(lib, prompts, location, stSave)); // no current file: asks
    QCOMPARE(prompts.Last().dialog.proposedName, QStringLiteral("Untitled.xml"));
    QCOMPARE(prompts.Last().dialog.title, QStringLiteral("Save"));

    const QString first = folder + QStringLiteral("/first.xml");
    prompts.ChooseFile(first);
    QVERIFY(SaveLibrary(lib, prompts, location, stSave));
    QCOMPARE(location.currentFile, first);
    QVERIFY(QFile::exists(first));

    QVERIFY(SaveLibrary(lib, prompts, location, stSave)); // no dialog now
    QCOMPARE(prompts.Pending(), 0);

    const QString bad = Path(QStringLiteral("missing/second.xml"));
    prompts.ChooseFile(bad);
    QVERIFY(!SaveLibrary(lib, prompts, location, stSaveAs));
    // Save As proposes the current file's name. A missing folder makes the save fail and leaves
    // currentFile as it was.
    QCOMPARE(prompts.ShownOf(PromptRecord::SaveDialog).back().dialog.proposedName, QStringLiteral("first.xml"));
    QCOMPARE(prompts.Messages().last(), QStringLiteral("Unable to save the file: ") + bad);
    QCOMPARE(prompts.Last().messageKind, MessageKind::Error);
    QCOMPARE(location.currentFile, first);
}

void TestCommands::newLibrary()
{
    const QString folder = Path(QStringLiteral("NewWaypoints"));
    QVERIFY(QDir().mkpath(folder));
    TWaypointLibrary lib;
    lib.Insert({4, QStringLiteral("Old"), 0, 0, {}});
    LibraryLocation location{folder, folder + QStringLiteral("/old.xml")};
    ScriptedPrompts prompts;
    QVERIFY(SaveCurrentLibrary(lib, prompts, location));
    // Names are trimmed before the check, so "  old " matches the old.xml that SaveCurrentLibrary
    // has just written. The message quotes the name as it was typed.
    QVERIFY(!LibraryNewNameAccepted(prompts, QStringLiteral("  old "), folder));
    QCOMPARE(prompts.Messages().last(),
             QStringLiteral("Library:   old  already exists.\n\rPlease enter another library name"));
    QVERIFY(LibraryNewNameAccepted(prompts, QStringLiteral(" coast "), folder));
    LibraryNewAccepted(lib, location, QStringLiteral(" coast "));
    // Accepting builds currentFile from the trimmed name and resets the library to one placeholder
    // waypoint named Name.
    QCOMPARE(location.currentFile, folder + QStringLiteral("/coast.xml"));
    QCOMPARE(lib.Count(), 1);
    QCOMPARE(lib.At(0).WpName, QStringLiteral("Name"));
    QVERIFY(!QFile::exists(location.currentFile)); // nothing written until saved

    LibraryLocation nowhere{folder, Path(QStringLiteral("missing/x.xml"))};
    // A current file in a missing folder makes the save fail with an error message.
    QVERIFY(!SaveCurrentLibrary(lib, prompts, nowhere));
    QCOMPARE(prompts.Messages().last(), QStringLiteral("Unable to save the file: ") + nowhere.currentFile);
}

void TestCommands::exportAsksForFile()
{
    TRoutePlan route = ThreePoints();
    ScriptedPrompts prompts;
    prompts.CancelDialog();
    // Cancelling the dialog exports nothing and returns false.
    QVERIFY(!ExportGpx(route, prompts, m_dir.path()));
    QCOMPARE(prompts.Last().dialog.title, QStringLiteral("Export to GPX File"));
    QCOMPARE(prompts.Last().dialog.defaultExt, QStringLiteral("gpx"));
    QCOMPARE(prompts.Last().dialog.filter, QStringLiteral("gpx files (*.gpx)|*.gpx|All files (*.*)|*.*"));
    QCOMPARE(prompts.Last().dialog.startFolder, m_dir.path());

    prompts.CancelDialog();
    QVERIFY(!ExportRt3(route, prompts, m_dir.path()));
    QCOMPARE(prompts.Last().dialog.title, QStringLiteral("Export to RT3 File"));
    QCOMPARE(prompts.Last().dialog.filter, QStringLiteral("rt3 files (*.rt3)|*.rt3|All files (*.*)|*.*"));

    const QString file = Path(QStringLiteral("out.rt3"));
    prompts.ChooseFile(file);
    QVERIFY(ExportRt3(route, prompts, m_dir.path()));
    QVERIFY(QFile::exists(file));

    const QString bad = Path(QStringLiteral("missing/out.gpx"));
    // The target file is passed as an argument, so no dialog answer is queued for this export.
    QVERIFY(!ExportGpx(route, prompts, m_dir.path(), bad));
    QCOMPARE(prompts.Messages().last(), QStringLiteral("Unable to export to the file: ") + bad);
}

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_wayloft_commands.moc"
