/*
 * Drives the waypoint and library dialogs through simulated keys and mouse clicks against a fresh
 * TRoutePlanDocument built in init before every test. Make and Show build one of five waypoint
 * forms by Kind, and the tests type through the boxes' key filters with Type, press buttons, and
 * then read back the document's library and route. ScriptedPrompts stands in for message boxes and
 * records each message, and cleanup requires that none of its scripted answers is left unused.
 * OnChanged increments m_changes, which is how the tests check when the route plan is marked
 * changed. CheckNothingCut and the screenshot tests check that captions, buttons and boxes show
 * their whole text at a dialog's minimum size.
 */
#include "GuiTestSupport.h"
#include "Prompts.h"
#include "RoutePlanDocument.h"
#include "UnitLibWp.h"
#include "UnitNewLibrary.h"
#include "UnitRouteWp.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Selects which dialog Make builds: a new or edited library waypoint, a route waypoint taken from
// the library, a route waypoint typed in, or an edited route waypoint.
enum class Kind { NewLibWp, EditLibWp, NewRouteWp, NewRouteWpDir, EditRouteWp };

// findChild returns nullptr when no QLineEdit has that object name, so a misspelled name fails
// later as a null widget.
QLineEdit *Box(QWidget &form, const QString &name)
{
    return form.findChild<QLineEdit *>(name);
}

QPushButton *Button(QWidget &form, const QString &name)
{
    return form.findChild<QPushButton *>(name);
}

// Replaces a box's text the way a user does: select everything, erase, type.
void Type(QLineEdit *box, const QString &text)
{
    // Ctrl+A selects all of the box's text, so the Backspace that follows clears it whatever it
    // held.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    // keyClicks sends one key event per character, so each character passes through the box's key
    // filter, unlike setText.
    QTest::keyClicks(box, text);
}

// Whether a caption has room for its text, the access key's marker aside.
bool ShowsWholeCaption(QLabel &label)
{
    // The '&' only marks the access key and takes no width, so it is removed before measuring the
    // text.
    return label.contentsRect().width() >= label.fontMetrics().horizontalAdvance(QString(label.text()).remove('&'));
}

// Labels and buttons show their whole text once the dialog has settled at its size.
void CheckNothingCut(QWidget &form)
{
    // Three rounds of event processing give pending layout and resize events time to apply before
    // widths are measured.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    for (QLabel *label : form.findChildren<QLabel *>())
        QVERIFY2(ShowsWholeCaption(*label), qPrintable(label->text()));
    for (QPushButton *b : form.findChildren<QPushButton *>())
        QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) + 8,
                 qPrintable(b->text()));
    // Long descriptions scroll in their box; numbers, names and positions show whole.
    for (QLineEdit *box : form.findChildren<QLineEdit *>()) {
        // Every box must lie inside the dialog, even the description box that is allowed to
        // scroll.
        QVERIFY(form.rect().contains(box->geometry()));
        if (box->objectName() != "edtDescription")
            QVERIFY2(box->contentsRect().width() >= box->fontMetrics().horizontalAdvance(box->text()) + 8,
                     qPrintable(box->objectName()));
    }
}

// Uses \r\n line breaks; the messages the dialogs show must match this text byte for byte.
const QString LatitudeFormat = "Invalid Format.\r\nAcceptable Formats:\r\n22-12.3N\r\n22-12N\r\n22N";
const QString LongitudeFormat = "Invalid Format.\r\nAcceptable Formats:\r\n122-12.3W\r\n122-12W\r\n122W";

} // namespace

// Each test gets a new document from init; Fill adds known library and route waypoints for the
// tests that need them. Tests that skip Fill work on the starter library, which the counts below
// show holds one waypoint.
class TestWayloftDialogs : public QObject
{
    Q_OBJECT

    ScriptedPrompts m_prompts;
    // Recreated in init, so no test sees another test's library or route.
    std::unique_ptr<TRoutePlanDocument> m_doc;
    // Counts OnChanged calls, that is, how often the route plan was marked changed.
    int m_changes = 0;

    // A library of three and a route of two waypoints, the second one selected.
    void Fill()
    {
        // Library numbers 5, 7 and 9; current index 1 is Seven. The route copies Five and Seven,
        // so it has one leg.
        TWaypointLibrary &lib = m_doc->Library;
        lib.Assign({{5, "Five", 10, 10, "first"}, {7, "Seven", 20, 20, "second"}, {9, "Nine", -33.8, 151.3, "third"}});
        lib.SetCurrent(1);
        TRoutePlan &route = m_doc->Route;
        route.AppendFromLibrary(lib.At(0));
        route.AppendFromLibrary(lib.At(1));
        route.CalculateAll();
        route.SetCurrent(1);
        // Resets the counter because building the fixture may itself have fired OnChanged; the
        // tests count only the changes the dialog makes.
        m_changes = 0;
    }

    std::unique_ptr<WaypointForm> Make(Kind kind)
    {
        // The edit dialogs take the whole document or the route and act on its current waypoint.
        // The new-waypoint dialogs take the collection they add to.
        switch (kind) {
        case Kind::NewLibWp:
            return std::make_unique<TFormNewLibWp>(m_prompts, m_doc->Library);
        case Kind::EditLibWp:
            return std::make_unique<TFormEditLibWp>(m_prompts, *m_doc);
        case Kind::NewRouteWp:
            return std::make_unique<TFormNewRouteWp>(m_prompts, m_doc->Library, m_doc->Route);
        case Kind::NewRouteWpDir:
            return std::make_unique<TFormNewRouteWpDir>(m_prompts, m_doc->Route);
        case Kind::EditRouteWp:
            return std::make_unique<TFormEditRouteWp>(m_prompts, m_doc->Route);
        }
        // Reached only for a value outside the five enumerators.
        return nullptr;
    }

    std::unique_ptr<WaypointForm> Show(Kind kind)
    {
        auto form = Make(kind);
        form->show();
        // Without an active window, the simulated keys would reach no widget, so the run stops
        // rather than let later checks fail confusingly.
        if (!QTest::qWaitForWindowActive(form.get()))
            qFatal("dialog not shown");
        return form;
    }

private Q_SLOTS:
    void init()
    {
        // Clears scripted answers and recorded messages left by the previous test.
        m_prompts.Clear();
        m_doc = std::make_unique<TRoutePlanDocument>();
        m_doc->OnChanged = [this] { ++m_changes; };
        m_doc->Library.ResetToStarter();
        m_doc->Route.Init();
        m_changes = 0;
    }
    void cleanup()
    {
        // Every scripted answer must have been used by the test that queued it.
        QCOMPARE(m_prompts.Pending(), 0);
    }

    // Each dialog's checks, with the texts typed through the key filters; the empty message
    // means the waypoint was taken.
    void inputChecks_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        // Fill's library already holds 5, 7 and 9, so the number 7 row hits the duplicate check.
        const auto lib = Kind::NewLibWp;
        QTest::newRow("new lib: number empty") << lib << "" << "" << "" << "" << "Waypoint Number is required." << "edtNumber";
        // The number filter drops "ab", leaving an empty box, so the message is the same as for
        // typing nothing.
        QTest::newRow("new lib: number letters dropped") << lib << "ab" << "X" << "1n" << "1e" << "Waypoint Number is required." << "edtNumber";
        QTest::newRow("new lib: name empty") << lib << "12" << " " << "22n" << "122w" << "Waypoint Name is required." << "edtName";
        QTest::newRow("new lib: latitude empty") << lib << "12" << "Cape" << "" << "122w" << "Latitude is required." << "edtLatitude";
        QTest::newRow("new lib: longitude empty") << lib << "12" << "Cape" << "22n" << "" << "Longitude is required." << "edtLongitude";
        QTest::newRow("new lib: second dash in minutes") << lib << "12" << "Cape" << "22-12-30N" << "122w" << LatitudeFormat << "edtLatitude";
        // The blank is filtered out, so the text becomes "2212.3N", which reads as 2212.3 degrees
        // and fails the range check rather than the format check.
        QTest::newRow("new lib: blank dropped, one number") << lib << "12" << "Cape" << "22 12.3N" << "122w" << "Latitude must be from 0 to 90." << "edtLatitude";
        QTest::newRow("new lib: latitude over 90") << lib << "12" << "Cape" << "90-00.1N" << "122w" << "Latitude must be from 0 to 90." << "edtLatitude";
        QTest::newRow("new lib: longitude unreadable") << lib << "12" << "Cape" << "22n" << "122-1-2W" << LongitudeFormat << "edtLongitude";
        QTest::newRow("new lib: longitude over 180") << lib << "12" << "Cape" << "22n" << "180-00.1W" << "Longitude must be from 0 to 180." << "edtLongitude";
        QTest::newRow("new lib: number taken") << lib << "7" << "Cape" << "22n" << "122w" << "Waypoint with No. = 7 already exists. Enter new Waypoint No." << "edtNumber";
        QTest::newRow("new lib: taken") << lib << "12" << "Cape" << "22-12.3n" << "122-12.3w" << "" << "edtNumber";
        QTest::newRow("new lib: poles and antimeridian") << lib << "12" << "Cape" << "90S" << "180E" << "" << "edtNumber";
        // Filtering leaves 12, "22-12.3" and "122-12.3". These positions carry no hemisphere
        // letter and are still accepted.
        QTest::newRow("new lib: other letters dropped") << lib << "1x2" << "Cape" << "2x2-12.3" << "1z22-12.3" << "" << "edtNumber";

        const auto editLib = Kind::EditLibWp;
        // The number box is read-only in the edit dialogs, so the number column is left empty and
        // never typed.
        QTest::newRow("edit lib: name empty") << editLib << "" << "" << "22n" << "122w" << "Waypoint Name is required." << "edtName";
        QTest::newRow("edit lib: latitude empty") << editLib << "" << "Cape" << "" << "122w" << "Latitude is required." << "edtLatitude";
        QTest::newRow("edit lib: longitude range") << editLib << "" << "Cape" << "22n" << "181e" << "Longitude must be from 0 to 180." << "edtLongitude";
        QTest::newRow("edit lib: taken") << editLib << "" << "Cape" << "22-12n" << "122-12w" << "" << "";

        const auto dir = Kind::NewRouteWpDir;
        // The typed dialog's name box accepts digits only (see keyFilters), so "Cape" leaves it
        // empty.
        QTest::newRow("typed: name letters dropped") << dir << "" << "Cape" << "22n" << "122w" << "Waypoint Name is required." << "edtName";
        QTest::newRow("typed: longitude empty") << dir << "" << "12" << "22n" << "" << "Longitude is required." << "edtLongitude";
        QTest::newRow("typed: latitude unreadable") << dir << "" << "12" << "12-1-2n" << "122w" << LatitudeFormat << "edtLatitude";
        QTest::newRow("typed: latitude south range") << dir << "" << "12" << "91s" << "122w" << "Latitude must be from 0 to 90." << "edtLatitude";
        // The filter reduces "A12" to "12". The typed dialog returns focus to the name box after
        // an insert, not to the number box.
        QTest::newRow("typed: taken") << dir << "" << "A12" << "0-30s" << "000-30w" << "" << "edtName";

        const auto editRoute = Kind::EditRouteWp;
        QTest::newRow("edit route: name empty") << editRoute << "" << "" << "22n" << "122w" << "Waypoint Name is required." << "edtName";
        // The edited route waypoint accepts empty latitude and longitude boxes, reading them as 0.
        QTest::newRow("edit route: empty position reads 0") << editRoute << "" << "Cape" << "" << "" << "" << "";
        QTest::newRow("edit route: latitude range") << editRoute << "" << "Cape" << "90-00.1s" << "" << "Latitude must be from 0 to 90." << "edtLatitude";
        QTest::newRow("edit route: longitude unreadable") << editRoute << "" << "Cape" << "" << "1-2-3e" << LongitudeFormat << "edtLongitude";
    }
    void inputChecks()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        Fill();
        const int libraryBefore = m_doc->Library.Count();
        const int routeBefore = m_doc->Route.Count();
        auto form = Show(kind);
        // Only the new library dialog has an editable number box; in the other dialogs the box is
        // read-only, so typing into it is skipped.
        if (form->edtNumber && !form->edtNumber->isReadOnly())
            Type(form->edtNumber, number);
        Type(form->edtName, name);
        Type(form->edtLatitude, latitude);
        Type(form->edtLongitude, longitude);
        // Enter in a box presses the default button.
        QTest::keyClick(form->edtLongitude, Qt::Key_Return);

        const bool taken = message.isEmpty();
        QCOMPARE(m_prompts.Messages(), taken ? QStringList() : QStringList{message});
        if (!taken)
            QCOMPARE(m_prompts.Last().messageKind, MessageKind::Error);
        const bool editing = kind == Kind::EditLibWp || kind == Kind::EditRouteWp;
        // The edit dialogs close once input is accepted; the new-waypoint dialogs stay open for
        // the next entry, and so does any dialog that has just shown a message.
        QCOMPARE(form->isVisible(), !(taken && editing));
        if (!focus.isEmpty())
            QCOMPARE(form->focusWidget()->objectName(), focus);
        const int added = taken && !editing ? 1 : 0;
        // Only the dialogs that add waypoints change a count: the library dialog adds to the
        // library, the typed dialog adds to the route.
        QCOMPARE(m_doc->Library.Count(), libraryBefore + (kind == Kind::NewLibWp ? added : 0));
        QCOMPARE(m_doc->Route.Count(), routeBefore + (kind == Kind::NewRouteWpDir ? added : 0));
        if (taken && !editing) // ready for the next waypoint
            for (QLineEdit *box : form->findChildren<QLineEdit *>())
                QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    }

    // What a taken input stores: the texts read as positions, names and descriptions trimmed.
    void storedValues()
    {
        Fill();
        {
            auto form = Show(Kind::NewLibWp);
            Type(form->edtNumber, "12");
            Type(form->edtName, "  Cape Flattery ");
            Type(form->edtLatitude, "48-23.3n");
            Type(form->edtLongitude, "124-44.2w");
            Type(form->edtDescription, " light ");
            // Insert is called directly and returns whether the waypoint was taken.
            QVERIFY(static_cast<TFormNewLibWp &>(*form).Insert());
            const LibraryWaypoint *wp = m_doc->Library.CurrentWaypoint();
            QCOMPARE(wp->WpId, 12);
            QCOMPARE(wp->WpName, QString("Cape Flattery"));
            // Worked example: "48-23.3n" is 48 degrees 23.3 minutes north, shown with three
            // decimals of minutes.
            QCOMPARE(wp->CalcLatitude(), QString("48° 23.300' N"));
            QCOMPARE(wp->CalcLongitude(), QString("124° 44.200' W"));
            QCOMPARE(wp->Description, QString("light"));
            // Library numbers 5, 7, 9, 12, so the new waypoint lands at index 3.
            QCOMPARE(m_doc->Library.IndexOf(12), 3); // kept in number order
        }
        {
            m_doc->Route.SetCurrent(0);
            auto form = Show(Kind::EditRouteWp);
            QCOMPARE(form->windowTitle(), QString("Waypoint No. 1"));
            QCOMPARE(form->edtNumber->text(), QString("1"));
            QCOMPARE(form->edtLatitude->text(), QString("10-00.000N"));
            QCOMPARE(form->edtLongitude->text(), QString("010-00.000E"));
            Type(form->edtLatitude, "10-00.000S");
            QTest::mouseClick(Button(*form, "btnSave"), Qt::LeftButton);
            QCOMPARE(form->result(), int(QDialog::Accepted));
            // Five was at 10 N, 10 E; it is now at 10 S, and the leg to Seven at 20 N, 20 E runs
            // north-east on course 18.3.
            QCOMPARE(m_doc->Route.At(0).Latitude, -10.0);
            // The leg from the edited waypoint is recomputed and the totals follow.
            QCOMPARE(m_doc->Route.At(0).CalcCourse, 18.3);
            // With two waypoints the route has one leg, so the total is that leg's distance.
            QCOMPARE(m_doc->Route.Header().Distance, m_doc->Route.At(0).CalcDistance);
        }
    }

    // Keys a box takes from the keyboard; the rest never reach it.
    void keyFilters_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        // The latitude filter keeps digits, '-', '.' and N or S in either case, and drops letters,
        // blanks, '/' and ':'.
        QTest::newRow("latitude") << Kind::NewLibWp << "edtLatitude" << "2a2- 1/2:.3NnSsEeWw" << "22-12.3NnSs";
        QTest::newRow("longitude") << Kind::NewRouteWpDir << "edtLongitude" << "1x2-3 .4EeWwNnSs" << "12-3.4EeWw";
        // In the edit dialogs the position filters also drop '+', ',' and the degree sign.
        QTest::newRow("edit latitude") << Kind::EditRouteWp << "edtLatitude" << "+1,5°n" << "15n";
        QTest::newRow("edit longitude") << Kind::EditLibWp << "edtLongitude" << "+1,5°e" << "15e";
        // The number box keeps only digits, so a sign, decimal point or exponent typed there
        // cannot appear.
        QTest::newRow("library number") << Kind::NewLibWp << "edtNumber" << "-1.2e3 x4" << "1234";
        // The typed route name is also digits only, unlike the free-text names in the library and
        // edit dialogs.
        QTest::newRow("typed route name") << Kind::NewRouteWpDir << "edtName" << "WP 12-a3" << "123";
        QTest::newRow("library name") << Kind::NewLibWp << "edtName" << "Cape 12-a" << "Cape 12-a";
        QTest::newRow("edited route name") << Kind::EditRouteWp << "edtName" << "Cape 12-a" << "Cape 12-a";
        QTest::newRow("description") << Kind::NewRouteWpDir << "edtDescription" << "Abc 1-/:" << "Abc 1-/:";
    }
    void keyFilters()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);

        Fill();
        auto form = Show(kind);
        QLineEdit *edit = Box(*form, box);
        Type(edit, typed);
        QCOMPARE(edit->text(), shown);
        // Editing keys still work on a filtered box.
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Home then Delete removes the first character, and End then Backspace removes the last;
        // for example "15n" becomes "5".
        QCOMPARE(edit->text(), shown.mid(1, shown.size() - 2));
    }

    // Pasting is not filtered; the input checks judge what it brings.
    void pasteGoesThrough()
    {
        // No Fill, so the starter library is used; the number 4 2 never reaches it anyway.
        auto form = Show(Kind::NewLibWp);
        QApplication::clipboard()->setText("4 2");
        // Where the platform has no clipboard, setText has no effect and the read-back differs, so
        // the test skips.
        if (QApplication::clipboard()->text() != "4 2")
            QSKIP("no clipboard on this platform");
        Type(form->edtNumber, "");
        QTest::keyClick(form->edtNumber, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->edtNumber->text(), QString("4 2"));
        Type(form->edtName, "Cape");
        Type(form->edtLatitude, "1n");
        Type(form->edtLongitude, "1e");
        QTest::mouseClick(Button(*form, "btnInsert"), Qt::LeftButton);
        // The pasted text reaches the number check unchanged and is quoted in the message.
        QCOMPARE(m_prompts.Messages(), QStringList{"Invalid format: '4 2' is not a valid integer value"});
        QCOMPARE(form->focusWidget(), form->edtNumber);
    }

    // The new-waypoint dialog opens with real texts in its number and name boxes; inserting
    // without typing over the number refuses it as a number.
    void newLibWpInitialTexts()
    {
        auto form = Show(Kind::NewLibWp);
        QCOMPARE(form->windowTitle(), QString("New Waypoint"));
        // Real text, not a placeholder, unlike the position boxes below; it is selected so that
        // the first key typed replaces it.
        QCOMPARE(form->edtNumber->text(), QString("<Waypoint Number>"));
        QCOMPARE(form->edtName->text(), QString("<Waypoint Name>"));
        QCOMPARE(form->edtName->toolTip(), QString("Waypoint name"));
        QCOMPARE(form->edtLatitude->placeholderText(), QString("<Waypoint Latitude>"));
        QCOMPARE(form->edtLongitude->placeholderText(), QString("<Waypoint Longitude> "));
        QCOMPARE(form->edtLatitude->toolTip(), QString("Format: 22-12.3n; 22-12N; 22n"));
        QCOMPARE(form->edtLongitude->toolTip(), QString("Format: 122-12.3w; 122-12W; 122w"));
        QCOMPARE(form->focusWidget(), form->edtNumber);
        QCOMPARE(form->edtNumber->selectedText(), form->edtNumber->text()); // typing replaces it
        Type(form->edtLatitude, "1n");
        Type(form->edtLongitude, "1e");
        QTest::mouseClick(Button(*form, "btnInsert"), Qt::LeftButton);
        QCOMPARE(m_prompts.Messages(), QStringList{"Invalid format: '<Waypoint Number>' is not a valid integer value"});
        // The refusal leaves only the starter library's single waypoint.
        QCOMPARE(m_doc->Library.Count(), 1);
    }

    // Insert leaves the dialog open for the next waypoint and tells the window each time.
    void insertKeepsDialogOpen()
    {
        auto form = Show(Kind::NewLibWp);
        auto &dialog = static_cast<TFormNewLibWp &>(*form);
        QSignalSpy changed(&dialog, &TFormNewLibWp::changed);
        // Inserted out of number order to show that the library keeps waypoints sorted by number.
        for (const char *number : {"30", "20"}) {
            Type(form->edtNumber, number);
            Type(form->edtName, QString("Wp ") + number);
            Type(form->edtLatitude, "10-30n");
            Type(form->edtLongitude, "20-15e");
            QTest::mouseClick(dialog.btnInsert, Qt::LeftButton);
            QVERIFY(form->isVisible());
            QCOMPARE(form->focusWidget(), form->edtNumber);
        }
        QCOMPARE(changed.count(), 2);
        QCOMPARE(m_doc->Library.Count(), 3);
        QCOMPARE(m_doc->Library.At(1).WpName, QString("Wp 20"));
        // "10-30n" is 10 + 30/60 = 10.5 degrees.
        QCOMPARE(m_doc->Library.At(2).Latitude, 10.5);
        QCOMPARE(m_changes, 0); // adding to the library does not mark the route plan changed
        QTest::mouseClick(dialog.btnClose, Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(m_doc->Library.Count(), 3);
    }

    // From the library: the list follows the library, Insert appends the chosen waypoint and
    // closing recalculates once.
    void addFromLibrary()
    {
        Fill();
        auto form = Show(Kind::NewRouteWp);
        auto &dialog = static_cast<TFormNewRouteWp &>(*form);
        QSignalSpy changed(&dialog, &TFormNewRouteWp::changed);
        QCOMPARE(dialog.cbWaypoints->count(), 3);
        // Opening the dialog selects the first library entry, moving the library's current index
        // from Fill's 1 to 0.
        QCOMPARE(dialog.cbWaypoints->currentText(), QString("5"));
        QCOMPARE(m_doc->Library.Current(), 0);
        QCOMPARE(form->edtName->text(), QString("Five"));
        // Choosing in the combo box moves the library's current waypoint, and the read-only boxes
        // follow it.
        dialog.cbWaypoints->setCurrentIndex(2);
        QCOMPARE(m_doc->Library.Current(), 2);
        QCOMPARE(form->edtName->text(), QString("Nine"));
        QCOMPARE(form->edtLatitude->text(), QString("33° 48.000' S"));
        QCOMPARE(form->edtLongitude->text(), QString("151° 18.000' E"));
        QCOMPARE(form->edtDescription->text(), QString("third"));
        QVERIFY(form->edtName->isReadOnly());
        QTest::mouseClick(dialog.btnInsert, Qt::LeftButton);
        // Up moves from Nine at index 2 to Seven at index 1, and Return then inserts Seven through
        // the default button.
        QTest::keyClick(dialog.cbWaypoints, Qt::Key_Up);
        QTest::keyClick(dialog.cbWaypoints, Qt::Key_Return); // the default button
        QCOMPARE(changed.count(), 2);
        QVERIFY(form->isVisible());
        QCOMPARE(m_doc->Route.Count(), 4);
        QCOMPARE(m_doc->Route.At(2).WpName, QString("Nine"));
        QCOMPARE(m_doc->Route.At(3).WpName, QString("Seven"));
        // The new waypoint is numbered by its place in the route: the fourth waypoint gets 4.
        QCOMPARE(m_doc->Route.At(3).RouteWpId, 4);
        // The route's totals still describe the two waypoints from Fill until the dialog is
        // closed.
        QCOMPARE(m_doc->Route.Header().WpCount, 2); // not yet recalculated
        QCOMPARE(m_changes, 0);
        QTest::mouseClick(dialog.btnClose, Qt::LeftButton);
        QCOMPARE(m_changes, 1);
        QCOMPARE(m_doc->Route.Header().WpCount, 4);
        QVERIFY(m_doc->Route.At(2).CalcDistance > 0);
        QCOMPARE(m_prompts.Messages(), QStringList());
    }

    void addFromEmptyLibrary()
    {
        m_doc->Library.Clear();
        auto form = Show(Kind::NewRouteWp);
        auto &dialog = static_cast<TFormNewRouteWp &>(*form);
        // With nothing to choose, Insert returns false and adds nothing.
        QVERIFY(!dialog.Insert());
        QCOMPARE(m_doc->Route.Count(), 0);
        CheckNothingCut(*form);
    }

    // The typed dialog as a modal dialog: two inserts, closed by Escape; the route is
    // recalculated once after it and the library is untouched.
    void addTypedModal()
    {
        TFormNewRouteWpDir dialog(m_prompts, m_doc->Route);
        QSignalSpy changed(&dialog, &TFormNewRouteWpDir::changed);
        // The zero-delay timer runs inside exec's event loop, once the modal dialog is up, so it
        // can drive the dialog from there.
        QTimer::singleShot(0, this, [this] {
            auto *form = qobject_cast<TFormNewRouteWpDir *>(QApplication::activeModalWidget());
            QVERIFY(form);
            // Both waypoints are typed with the name "1"; the route keeps both.
            for (const auto &[lat, lon] : {std::pair{"10n", "10e"}, std::pair{"20n", "20e"}}) {
                Type(form->edtName, "1");
                Type(form->edtLatitude, lat);
                Type(form->edtLongitude, lon);
                QTest::mouseClick(form->btnInsert, Qt::LeftButton);
                QCOMPARE(form->focusWidget(), form->edtName);
                QCOMPARE(m_changes, 0);
            }
            // Escape closes the dialog as rejected; the inserted waypoints stay in the route.
            QTest::keyClick(form->edtName, Qt::Key_Escape);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(changed.count(), 2);
        const TRoutePlan &route = m_doc->Route;
        QCOMPARE(route.Count(), 2);
        QCOMPARE(route.At(0).CalcCourse, 44.1);
        // From 10 N, 10 E to 20 N, 20 E: course 44.1, distance 836.14 nm; with one leg the total
        // is the same number.
        QCOMPARE(route.At(0).CalcDistance, 836.14);
        QCOMPARE(route.Header().Distance, 836.14);
        QCOMPARE(route.Header().WpCount, 2);
        QCOMPARE(m_changes, 1);
        // The typed dialog writes only to the route, so the starter library still holds one
        // waypoint.
        QCOMPARE(m_doc->Library.Count(), 1);
    }

    // Save of the library edit dialog changes the current waypoint and marks the route plan
    // changed; Close leaves everything as it was.
    void editLibrary_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("save") << true;
        QTest::newRow("close") << false;
    }
    void editLibrary()
    {
        QFETCH(bool, save);
        Fill();
        auto form = Show(Kind::EditLibWp);
        auto &dialog = static_cast<TFormEditLibWp &>(*form);
        // The edit dialog works on the library's current waypoint, which Fill set to Seven at
        // index 1.
        QCOMPARE(form->windowTitle(), QString("Waypoint No. 7"));
        QCOMPARE(form->edtNumber->text(), QString("7"));
        QVERIFY(form->edtNumber->isReadOnly());
        QCOMPARE(form->edtName->text(), QString("Seven"));
        QCOMPARE(form->edtLatitude->text(), QString("20-00.000N"));
        QCOMPARE(form->edtDescription->text(), QString("second"));
        Type(form->edtName, " Renamed ");
        Type(form->edtLongitude, "020-30w");
        QTest::mouseClick(save ? dialog.btnSave : dialog.btnClose, Qt::LeftButton);
        QCOMPARE(form->result(), int(save ? QDialog::Accepted : QDialog::Rejected));
        const LibraryWaypoint &wp = m_doc->Library.At(1);
        QCOMPARE(wp.WpId, 7);
        QCOMPARE(wp.WpName, QString(save ? "Renamed" : "Seven"));
        // "020-30w" is 20 + 30/60 = 20.5 degrees west, stored as -20.5.
        QCOMPARE(wp.Longitude, save ? -20.5 : 20.0);
        QCOMPARE(m_changes, save ? 1 : 0);
        // The route waypoint copied from Seven before the edit does not change with the library.
        QCOMPARE(m_doc->Route.At(1).WpName, QString("Seven")); // the route keeps its copy
    }

    void editRouteClose()
    {
        Fill();
        const std::vector<RouteWaypoint> before = m_doc->Route.Waypoints().ToVector();
        auto form = Show(Kind::EditRouteWp);
        QCOMPARE(form->windowTitle(), QString("Waypoint No. 2"));
        Type(form->edtName, "Other");
        Type(form->edtLatitude, "1n");
        // Alt+C triggers the Close button through its access key.
        QTest::keyClick(form->edtName, Qt::Key_C, Qt::AltModifier);
        // Waits until the dialog is hidden, since the close may not happen within the key event
        // itself.
        QTRY_VERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Rejected));
        QCOMPARE(m_doc->Route.At(1).WpName, before[1].WpName);
        QCOMPARE(m_doc->Route.At(1).Latitude, before[1].Latitude);
        QCOMPARE(m_changes, 0);
    }

    // The new-library dialog: the name is taken only when it can become a new file directly in
    // the Waypoints folder; Cancel is the default button.
    void newLibrary_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");

        QTest::newRow("empty") << "   " << "Library name is required.";
        // " Pacific " matches the existing Pacific.xml once trimmed, while the message quotes the
        // name as typed, spaces included.
        QTest::newRow("exists") << " Pacific " << "Library:  Pacific  already exists.\n\rPlease enter another library name";
        // A name that would leave the Waypoints folder or create a subfolder is refused with the
        // same message as an empty name.
        QTest::newRow("path step") << "../Pacific2" << "Library name is required.";
        QTest::newRow("separator") << "sub/route" << "Library name is required.";
        QTest::newRow("new") << "  Atlantic " << "";
    }
    void newLibrary()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QFile existing(folder.filePath("Pacific.xml"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();

        TFormNewLibrary dialog(m_prompts, folder.path());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QString("New Library"));
        QVERIFY(dialog.btnCancel->isDefault());
        QTest::keyClicks(dialog.edtLibraryName, typed);
        // Alt+O triggers the OK button through its access key.
        QTest::keyClick(dialog.edtLibraryName, Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(dialog.isVisible(), !message.isEmpty());
        QTRY_COMPARE(m_prompts.Messages(), message.isEmpty() ? QStringList() : QStringList{message});
        if (message.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.LibraryName(), QString("Atlantic"));
        } else {
            QCOMPARE(dialog.focusWidget(), dialog.edtLibraryName);
            // Enter presses Cancel, the default button, and nothing is shown.
            QTest::keyClick(dialog.edtLibraryName, Qt::Key_Return);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(m_prompts.Messages().size(), 1);
        }
    }

    // Every dialog at its minimum size, with nothing cut.
    void screenshots_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("new lib") << Kind::NewLibWp << "wayloft-new-lib-wp";
        QTest::newRow("edit lib") << Kind::EditLibWp << "wayloft-edit-lib-wp";
        QTest::newRow("from library") << Kind::NewRouteWp << "wayloft-new-route-wp";
        QTest::newRow("typed") << Kind::NewRouteWpDir << "wayloft-new-route-wp-dir";
        QTest::newRow("edit route") << Kind::EditRouteWp << "wayloft-edit-route-wp";
    }
    void screenshots()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        Fill();
        // The widest values a user meets: a long number, name and position.
        m_doc->Library.Insert({12345678, "Cape Flattery Lighthouse North", -89.99, -179.99, QString(100, 'd')});
        // The longest position the typed format allows, just short of the south pole and the
        // antimeridian.
        m_doc->Route.AppendTyped({{}, "123456789012345678901234567890", "89-59.999s", "179-59.999w", {}});
        auto form = Show(kind);
        if (auto *list = form->findChild<QComboBox *>("cbWaypoints"))
            list->setCurrentIndex(list->count() - 1);
        form->resize(form->minimumSize());
        // Confirms the dialog really shrank to its minimum size, so the checks that follow judge
        // the smallest layout.
        QCOMPARE(form->size(), form->minimumSize());
        CheckNothingCut(*form);
        SaveScreenshot(*form, name);
    }

    void newLibraryScreenshot()
    {
        TFormNewLibrary dialog(m_prompts, QDir::tempPath());
        dialog.show();
        // Waits only for the window to be shown, not activated, since no keys are sent here.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resize(dialog.minimumSize());
        CheckNothingCut(dialog);
        SaveScreenshot(dialog, "wayloft-new-library");
    }
};


// Needs a full QApplication, since the tests create widgets and use the clipboard.
QTEST_MAIN(TestWayloftDialogs)
#include "tst_wayloft_dialogs.moc"
