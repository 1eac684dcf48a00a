/*
 * Checks the waypoint library and the free functions and document methods built on it: ordering by
 * waypoint number, the XML text it writes and reads back, how loading copes with odd structure and
 * faults, the messages for failed open, load and save, validation of new library names and typed
 * waypoints, and how a route plan document picks and edits its library. Every slot builds its own
 * library objects. Files go under one temporary directory shared by the whole test object, with
 * distinct names or folders per slot. The helpers write raw bytes to a path and list the stored
 * waypoint numbers in order.
 */
#include "AppError.h"
#include "RoutePlanDocument.h"
#include "WayloftTestSupport.h"

#include <QtTest>

class TestLibrary : public QObject
{
    Q_OBJECT

private:
    // Created once per test object and removed with it, so files written by one slot stay visible
    // to later slots; each slot therefore uses its own file or folder names.
    QTemporaryDir m_dir;
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    // QVERIFY inside this helper returns only from the helper, so a failed open records the
    // failure while the calling slot keeps running. The QFile closes at the end of the scope, so
    // the bytes are on disk before the caller reads them.
    void Write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Lists WpId values in the order Waypoints() yields them, which the tests read as the stored
    // row order.
    static QList<qint64> Ids(const TWaypointLibrary &lib)
    {
        QList<qint64> ids;
        for (const auto &wp : lib.Waypoints())
            ids << wp.WpId;
        return ids;
    }

private slots:
    void starterLibraryFile();
    void insertKeepsNumberOrder();
    void positionsSurviveInFull();
    void fileMayBringDuplicatesAndAnyChildOrder();
    void loadFailures();
    void openLibraryCommand();
    void newLibraryName_data();
    void newLibraryName();
    void insertNewWaypoint();
    void editMarksRoutePlanChanged();
    void deleteAndMessages();
    void libraryAtWindowCreation();
    void reportDataSet();
    void saveFailureMessage();
};

// ResetToStarter drops what was there (waypoint 7) and leaves a single starter waypoint. The
// expected bytes pin the exact output: a CRLF after each line, tab indentation, and the waypoint's
// five fields as children of its own Waypoints element.
void TestLibrary::starterLibraryFile()
{
    TWaypointLibrary lib;
    lib.Insert({7, QStringLiteral("Old"), 1, 1, {}});
    lib.ResetToStarter();
    QCOMPARE(lib.ToXml(), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                     "<Library>\r\n"
                                     "\t<Waypoints>\r\n"
                                     "\t\t<WpId>1</WpId>\r\n"
                                     "\t\t<WpName>Name</WpName>\r\n"
                                     "\t\t<Latitude>10</Latitude>\r\n"
                                     "\t\t<Longitude>10</Longitude>\r\n"
                                     "\t\t<Description>Description</Description>\r\n"
                                     "\t</Waypoints>\r\n"
                                     "</Library>\r\n"));
}

// Insertion order 5, 1, 9, 3 must come out as 1, 3, 5, 9, so Insert places each waypoint by
// number; Current is an index into that sorted order, not a number.
void TestLibrary::insertKeepsNumberOrder()
{
    TWaypointLibrary lib;
    for (qint64 id : {5, 1, 9, 3})
        lib.Insert({id, QStringLiteral("W%1").arg(id), 0, 0, {}});
    QCOMPARE(Ids(lib), (QList<qint64>{1, 3, 5, 9}));
    QCOMPARE(lib.Current(), 1); // the last inserted (3) is current
    QCOMPARE(lib.IndexOf(9), 3);
    // IndexOf returns -1 for a number that is not stored.
    QCOMPARE(lib.IndexOf(4), -1);
    // Texts over the limit are cut on insert: a 40-character name keeps 30 and a 120-character
    // description keeps 100. Waypoint 4 becomes current because it is the last inserted, so
    // CurrentWaypoint reads it.
    lib.Insert({4, QString(40, QLatin1Char('n')), 0, 0, QString(120, QLatin1Char('d'))});
    QCOMPARE(lib.CurrentWaypoint()->WpName.size(), 30);
    QCOMPARE(lib.CurrentWaypoint()->Description.size(), 100);
}

// Saves and reopens a library to show that positions keep every written digit and that texts
// survive markup characters.
void TestLibrary::positionsSurviveInFull()
{
    TWaypointLibrary lib;
    lib.Insert({2, QStringLiteral("B"), 22.2051667, -122.2051667, {}});
    lib.Insert({1, QStringLiteral("A & <x>"), 0.5, 10, QStringLiteral("first")});
    const QString file = Path(QStringLiteral("six.xml"));
    lib.SaveLibrary(file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Numbers are written in short form, so 0.5 appears as .5 with no leading zero, and an empty
    // description appears as a self-closing element.
    QVERIFY(text.contains("<Latitude>22.2051667</Latitude>"));
    QVERIFY(text.contains("<Longitude>-122.2051667</Longitude>"));
    QVERIFY(text.contains("<Latitude>.5</Latitude>"));
    QVERIFY(text.contains("<Description/>"));

    TWaypointLibrary back;
    back.OpenLibrary(file);
    QCOMPARE(Ids(back), (QList<qint64>{1, 2}));
    // After opening, the first row (the lowest number) is current.
    QCOMPARE(back.Current(), 0);
    QCOMPARE(back.At(0).WpName, QStringLiteral("A & <x>"));
    QCOMPARE(back.At(0).Description, QStringLiteral("first"));
    // Latitude and longitude read back equal to the inserted values, so the text form keeps all
    // seven decimals.
    QCOMPARE(back.At(1).Latitude, 22.2051667);
    QCOMPARE(back.At(1).Longitude, -122.2051667);
    QCOMPARE(back.At(1).Description, QString());
}

// The reader is not tied to the layout it writes. The root may have any name, Waypoints elements
// may sit inside other elements, their children may come in any order, and an upper-case WPID tag
// still supplies the number. Both waypoints with the duplicate number 4 are kept.
void TestLibrary::fileMayBringDuplicatesAndAnyChildOrder()
{
    const QString file = Path(QStringLiteral("dups.xml"));
    Write(file, "<Other><Waypoints><Description>d</Description><WpName>second</WpName><Longitude>2</Longitude>"
                "<Latitude>1</Latitude><WpId>4</WpId></Waypoints>"
                "<Group><Waypoints><WpId>2</WpId><WpName>x</WpName><Latitude>0</Latitude><Longitude>0</Longitude>"
                "<Description/></Waypoints></Group>"
                "<Waypoints><WPID>4</WPID><WpName>third</WpName><Latitude>0</Latitude><Longitude>0</Longitude>"
                "<Description/></Waypoints></Other>");
    TWaypointLibrary lib;
    lib.OpenLibrary(file);
    // Sorted by number, 2 comes first; the two waypoints numbered 4 keep their file order, second
    // before third.
    QCOMPARE(Ids(lib), (QList<qint64>{2, 4, 4}));
    QCOMPARE(lib.At(1).WpName, QStringLiteral("second"));
    QCOMPARE(lib.At(2).WpName, QStringLiteral("third"));
    QCOMPARE(lib.At(1).Longitude, 2.0);
}

// What a failed load leaves behind differs by the kind of fault.
void TestLibrary::loadFailures()
{
    TWaypointLibrary lib;
    lib.ResetToStarter();
    const QString junk = Path(QStringLiteral("junk.xml"));
    Write(junk, "this is not xml");
    try {
        // Text that is not XML at all throws before anything is touched, so the starter waypoint
        // survives.
        lib.OpenLibrary(junk);
        QFAIL("not refused");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to load the file: ") + junk);
    }
    QCOMPARE(lib.Count(), 1); // untouched

    const QString partial = Path(QStringLiteral("partial.xml"));
    Write(partial, "<Library><Waypoints><WpId>3</WpId><WpName>a</WpName><Latitude>1</Latitude>"
                   "<Longitude>1</Longitude><Description/></Waypoints>"
                   "<Waypoints><WpId>4</WpId><WpName>b</WpName><Latitude>1,5</Latitude>"
                   "<Longitude>1</Longitude><Description/></Waypoints>"
                   "<Waypoints><WpId>5</WpId><WpName>c</WpName><Latitude>1</Latitude>"
                   "<Longitude>1</Longitude><Description/></Waypoints></Library>");
    // The second waypoint's latitude uses a comma as decimal separator and is refused. The library
    // is not restored: it keeps only waypoint 3, read before the fault, and waypoint 5 is never
    // reached.
    QVERIFY_THROWS_EXCEPTION(AppError, lib.OpenLibrary(partial));
    QCOMPARE(Ids(lib), (QList<qint64>{3})); // what was read before the fault

    const QString missing = Path(QStringLiteral("missing.xml"));
    Write(missing, "<Library><Waypoints><WpId>3</WpId><WpName>a</WpName><Latitude>1</Latitude>"
                   "<Longitude>1</Longitude></Waypoints></Library>");
    QVERIFY_THROWS_EXCEPTION(AppError, lib.OpenLibrary(missing));
    // A waypoint without a Description element is refused too; the library is emptied and the
    // incomplete waypoint 3 is not kept.
    QCOMPARE(lib.Count(), 0);
}

// OpenLibraryFile loads a chosen file. On success it points location.currentFile at that file and
// places a copy under the same name in location's folder.
void TestLibrary::openLibraryCommand()
{
    const QString folder = Path(QStringLiteral("Waypoints"));
    QVERIFY(QDir().mkpath(folder));
    const QString elsewhere = Path(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("/b")));

    TWaypointLibrary lib;
    lib.ResetToStarter();
    LibraryLocation location{folder, folder + QStringLiteral("/default.xml")};

    const QString foreign = elsewhere + QStringLiteral("/route.xml");
    Write(foreign, "<RoutePlan><Waypoints/></RoutePlan>");
    try {
        // A root element other than Library is refused with its own message.
        OpenLibraryFile(lib, foreign, location);
        QFAIL("not refused");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("Unknown file format: ") + foreign);
    }
    // The refused file changes neither the library nor the current file, and no copy appears in
    // the folder.
    QCOMPARE(lib.Count(), 1);
    QCOMPARE(location.currentFile, folder + QStringLiteral("/default.xml"));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/route.xml")));

    const QString junk = elsewhere + QStringLiteral("/junk.xml");
    Write(junk, "");
    try {
        // An empty file is reported as not openable. This wording differs from the load failure
        // that OpenLibrary gives for text that is not XML.
        OpenLibraryFile(lib, junk, location);
        QFAIL("not refused");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to open the file: ") + junk);
    }

    TWaypointLibrary first;
    first.Insert({11, QStringLiteral("first"), 1, 2, {}});
    const QString chosen = elsewhere + QStringLiteral("/coast.xml");
    first.SaveLibrary(chosen);
    OpenLibraryFile(lib, chosen, location);
    // After a successful open, the current file is the chosen path itself, not the copy in the
    // folder.
    QCOMPARE(location.currentFile, chosen);
    QCOMPARE(Ids(lib), (QList<qint64>{11}));
    const QString copy = folder + QStringLiteral("/coast.xml");
    QVERIFY(QFile::exists(copy));

    // A second library of that name from elsewhere does not replace the copy.
    TWaypointLibrary second;
    second.Insert({22, QStringLiteral("second"), 1, 2, {}});
    const QString other = elsewhere + QStringLiteral("/b/coast.xml");
    second.SaveLibrary(other);
    // The second coast.xml is loaded and becomes current, yet the copy in the folder still holds
    // waypoint 11, so the existing copy is not overwritten.
    OpenLibraryFile(lib, other, location);
    QCOMPARE(location.currentFile, other);
    QCOMPARE(Ids(lib), (QList<qint64>{22}));
    TWaypointLibrary kept;
    kept.OpenLibrary(copy);
    QCOMPARE(Ids(kept), (QList<qint64>{11}));
}

// Whitespace-only names, names with either path separator and the parent-folder step all share the
// required-name message. A name that exists after trimming is quoted untrimmed in its message,
// followed by a newline then a carriage return. An empty expected message means the name is
// accepted.
void TestLibrary::newLibraryName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString required = QStringLiteral("Library name is required.");
    QTest::newRow("empty") << "" << required;
    QTest::newRow("blank") << "   " << required;
    QTest::newRow("slash") << "sub/lib" << required;
    QTest::newRow("backslash") << "sub\\lib" << required;
    QTest::newRow("parent step") << ".." << required;
    QTest::newRow("exists, trimmed") << "  taken  "
                                     << "Library:   taken   already exists.\n\rPlease enter another library name";
    QTest::newRow("free") << " fresh " << "";
}

// The folder is shared by all rows and taken.xml is rewritten for each, so every row sees the same
// existing library. CheckNewLibraryName returns an empty optional for an accepted name, and
// NewLibraryFileName trims " fresh " to fresh and appends .xml inside the folder.
void TestLibrary::newLibraryName()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString folder = Path(QStringLiteral("NewLib"));
    QVERIFY(QDir().mkpath(folder));
    Write(folder + QStringLiteral("/taken.xml"), "<Library/>");
    const auto error = CheckNewLibraryName(name, folder);
    QCOMPARE(error.value_or(QString()), message);
    if (message.isEmpty())
        QCOMPARE(NewLibraryFileName(name, folder), folder + QStringLiteral("/fresh.xml"));
}

// InsertNewLibraryWaypoint validates the typed texts (number, name, latitude, longitude,
// description) and names the field at fault; none of the refused inputs reaches the library.
void TestLibrary::insertNewWaypoint()
{
    TWaypointLibrary lib;
    lib.ResetToStarter();
    // The number box's initial text is not a number, so the message names the format problem and
    // carries more text after the prefix.
    auto error = InsertNewLibraryWaypoint(lib, {QString::fromLatin1(WaypointNumberInitialText),
                                                QStringLiteral("A"), QStringLiteral("1N"), QStringLiteral("1E"), {}});
    QVERIFY(error);
    QCOMPARE(error->field, WaypointField::Number);
    QVERIFY(error->message.startsWith(QStringLiteral("Invalid format: ")));
    QVERIFY(error->message.size() > QStringLiteral("Invalid format: ").size());

    // Number 1 is taken by the starter waypoint.
    error = InsertNewLibraryWaypoint(lib, {QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1N"),
                                           QStringLiteral("1E"), {}});
    QVERIFY(error);
    QCOMPARE(error->field, WaypointField::Number);
    QCOMPARE(error->message, QStringLiteral("Waypoint with No. = 1 already exists. Enter new Waypoint No."));

    error = InsertNewLibraryWaypoint(lib, {QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("95N"),
                                           QStringLiteral("1E"), {}});
    QVERIFY(error);
    QCOMPARE(error->message, QStringLiteral("Latitude must be from 0 to 90."));
    // Still only the starter: three refusals inserted nothing.
    QCOMPARE(lib.Count(), 1);

    // Number 0 is accepted and sorts before 1. 22-12.3N is degrees then minutes: 22 + 12.3 / 60 =
    // 22.205. The W suffix makes 122-12.3W negative, -122.205. Name and description are trimmed.
    error = InsertNewLibraryWaypoint(lib, {QStringLiteral("0"), QStringLiteral("  Cape  "),
                                           QStringLiteral("22-12.3N"), QStringLiteral("122-12.3W"),
                                           QStringLiteral("  light  ")});
    QVERIFY(!error);
    QCOMPARE(Ids(lib), (QList<qint64>{0, 1}));
    const LibraryWaypoint &wp = lib.At(0);
    QCOMPARE(wp.WpName, QStringLiteral("Cape"));
    QCOMPARE(wp.Description, QStringLiteral("light"));
    QCOMPARE_NEAR(wp.Latitude, 22.205, 1e-12);
    QCOMPARE_NEAR(wp.Longitude, -122.205, 1e-12);
}

void TestLibrary::editMarksRoutePlanChanged()
{
    TRoutePlanDocument doc;
    int changes = 0;
    doc.OnChanged = [&] { ++changes; };
    doc.Library.Insert({7, QStringLiteral("Cape"), 22.205, -122.205, QStringLiteral("d")});
    // The caption uses the current waypoint's number.
    QCOMPARE(LibraryEditCaption(doc.Library), QStringLiteral("Waypoint No. 7"));
    const WaypointInput in = LibraryEditInput(doc.Library);
    // The edit input turns 22.205 back into degrees and minutes with three decimals: 0.205 * 60 =
    // 12.300. Longitude degrees take three digits, and the hemisphere letter replaces the minus
    // sign.
    QCOMPARE(in.latitude, QStringLiteral("22-12.300N"));
    QCOMPARE(in.longitude, QStringLiteral("122-12.300W"));
    QCOMPARE(changes, 0); // adding does not change the route plan

    auto error = doc.SaveLibraryWaypointEdit({{}, QStringLiteral("Cape"), QStringLiteral("x-1N"),
                                              QStringLiteral(""), {}});
    // A refused edit reports the empty longitude and does not call OnChanged.
    QVERIFY(error);
    QCOMPARE(error->message, QStringLiteral("Longitude is required."));
    QCOMPARE(changes, 0);

    // A successful edit keeps number 7, trims the texts, makes 20W negative and calls OnChanged
    // exactly once.
    error = doc.SaveLibraryWaypointEdit({{}, QStringLiteral(" Bay "), QStringLiteral("10N"), QStringLiteral("20W"),
                                         QStringLiteral(" new ")});
    QVERIFY(!error);
    QCOMPARE(changes, 1);
    const LibraryWaypoint &wp = doc.Library.At(0);
    QCOMPARE(wp.WpId, 7);
    QCOMPARE(wp.WpName, QStringLiteral("Bay"));
    QCOMPARE(wp.Latitude, 10.0);
    QCOMPARE(wp.Longitude, -20.0);
    QCOMPARE(wp.Description, QStringLiteral("new"));
}

// The no-waypoints messages become empty strings once there is something to act on.
void TestLibrary::deleteAndMessages()
{
    TWaypointLibrary lib;
    QCOMPARE(LibraryNoWaypointsToEditMessage(lib), QStringLiteral("There are no waypoints to edit."));
    QCOMPARE(LibraryNoWaypointsToDeleteMessage(lib), QStringLiteral("There are no waypoints to delete."));
    for (qint64 id : {1, 2, 3})
        lib.Insert({id, QStringLiteral("W%1").arg(id), 0, 0, {}});
    QCOMPARE(LibraryNoWaypointsToEditMessage(lib), QString());
    lib.SetCurrent(1);
    // The question quotes the current waypoint's name; Current 1 is W2.
    QCOMPARE(LibraryDeleteQuestion(lib), QStringLiteral("Delete waypoint - \"W2\""));
    QCOMPARE(LibraryDeleteAllQuestion(), QStringLiteral("Delete all library waypoints?"));
    lib.DeleteCurrent();
    QCOMPARE(Ids(lib), (QList<qint64>{1, 3}));
    // Deleting the middle row leaves current at the same index, which now holds number 3.
    QCOMPARE(lib.CurrentWaypoint()->WpId, 3);
    lib.DeleteCurrent();
    // Deleting the last row moves current back to the new last row, number 1.
    QCOMPARE(lib.CurrentWaypoint()->WpId, 1);
    lib.Clear();
    // Clearing leaves no current row.
    QCOMPARE(lib.Current(), -1);
}

// LoadLibrary(current, folder) returns the file the document ends up using. That is current when
// the file exists. Otherwise it is folder/default.xml, which is read when present and stands for a
// starter library when not.
void TestLibrary::libraryAtWindowCreation()
{
    const QString folder = Path(QStringLiteral("Start"));
    QVERIFY(QDir().mkpath(folder));
    const QString defaultFile = folder + QStringLiteral("/default.xml");
    const QString current = folder + QStringLiteral("/mine.xml");

    TRoutePlanDocument doc;
    QCOMPARE(doc.LoadLibrary(current, folder), defaultFile); // neither exists: starter under default.xml
    QCOMPARE(doc.Library.Count(), 1);
    QCOMPARE(doc.Library.At(0).WpName, QStringLiteral("Name"));

    TWaypointLibrary d;
    d.Insert({42, QStringLiteral("D"), 0, 0, {}});
    // Only default.xml exists now, so it is read and its path returned.
    d.SaveLibrary(defaultFile);
    TRoutePlanDocument doc2;
    QCOMPARE(doc2.LoadLibrary(current, folder), defaultFile);
    QCOMPARE(Ids(doc2.Library), (QList<qint64>{42}));

    TWaypointLibrary m;
    m.Insert({43, QStringLiteral("M"), 0, 0, {}});
    // With mine.xml present, it wins over default.xml.
    m.SaveLibrary(current);
    TRoutePlanDocument doc3;
    QCOMPARE(doc3.LoadLibrary(current, folder), current);
    QCOMPARE(Ids(doc3.Library), (QList<qint64>{43}));
}

// The library offers one report data set; its two Calc fields are position texts built from
// latitude and longitude.
void TestLibrary::reportDataSet()
{
    TWaypointLibrary lib;
    lib.Insert({3, QStringLiteral("C"), -0.5, 0, QStringLiteral("d")});
    const auto sets = lib.ReportDataSets();
    QCOMPARE(sets.size(), size_t(1));
    QCOMPARE(sets[0].name, QStringLiteral("frxDsLibrary"));
    QCOMPARE(sets[0].fields, (QStringList{"WpId", "WpName", "Latitude", "Longitude", "Description", "CalcLatitude",
                                          "CalcLongitude"}));
    QCOMPARE(sets[0].RowCount(), 1);
    QCOMPARE(sets[0].Value(0, 1).toString(), QStringLiteral("C"));
    // -0.5 gives 0 degrees and 0.5 * 60 = 30.000 minutes, south because it is negative. Latitude
    // degrees use two digits and longitude degrees three, and zero longitude reads as east.
    QCOMPARE(sets[0].Value(0, 5).toString(), QString::fromUtf8("00° 30.000' S"));
    QCOMPARE(sets[0].Value(0, 6).toString(), QString::fromUtf8("000° 00.000' E"));
    // The library answers no single named report value and returns an empty result for WpId.
    QVERIFY(!lib.ReportValue(QStringLiteral("WpId")));
}

// SaveLibraryFile turns a failed save into a message naming the path and returns an empty optional
// on success.
void TestLibrary::saveFailureMessage()
{
    TWaypointLibrary lib;
    lib.ResetToStarter();
    const QString bad = Path(QStringLiteral("no/such/folder/lib.xml"));
    QCOMPARE(SaveLibraryFile(lib, bad).value_or(QString()), QStringLiteral("Unable to save the file: ") + bad);
    QVERIFY(!SaveLibraryFile(lib, Path(QStringLiteral("ok.xml"))));
}

// Runs every private slot under a QCoreApplication; the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_wayloft_library.moc"
