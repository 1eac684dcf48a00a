/*
 * Drives the route planner's main window through Qt Test, with each slot getting a fresh TFormMain
 * built over a ScriptedPrompts object that supplies answers and file choices and records every
 * question shown. A test clicks commands, fills modal dialogs from timers and then checks window
 * titles, grids, status panels, files on disk and the recorded prompts. init wipes the program
 * folder so every test starts from a first run, and cleanup clears the changed flag and requires
 * every scripted answer to have been used. The helpers in the anonymous namespace read grids back
 * as text and type into dialog boxes. NewWorkedRoute builds the three-waypoint route that several
 * tests share, and a modal dialog's action has to be armed with OnModal before the click that
 * opens it.
 */
#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"
#include "Prompts.h"
#include "ReportService.h"
#include "TFormPreview.h"
#include "UnitMain.h"
#include "UnitRoutePlan.h"
#include "WaypointGrid.h"
#include "Xml.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <set>

namespace {

// Returns the program's folder under the home directory with a trailing slash, so callers append
// names such as "Waypoints/default.xml" directly; init removes this whole folder before every
// test.
QString Home()
{
    return QDir::homePath() + QStringLiteral("/Documents/Orvanto/Wayloft/");
}

// The environment variable, when set, overrides the folder compiled in; tests that need
// third-party samples from it skip when a sample file is absent.
QString SharedData()
{
    return qEnvironmentVariableIsSet("SUITE_SHARED_DATA_DIR") ? qEnvironmentVariable("SUITE_SHARED_DATA_DIR")
                                                             : QStringLiteral(SUITE_SHARED_DATA_DIR);
}

// An unreadable or missing file gives an empty array, so a before-and-after comparison treats
// missing and empty alike.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Acts on the next modal dialog once it is up; the caller then runs the command that opens it.
void OnModal(std::function<void(QDialog &)> act, int tries = 500)
{
    // Polls every 10 ms. The timer fires inside the local event loop the modal dialog runs, so the
    // action executes while the command that opened the dialog is still blocked. After 500 misses
    // it stops silently, and the caller's check of the dialog name is what reports the failure.
    QTimer::singleShot(10, [act = std::move(act), tries]() mutable {
        // activeModalWidget can be null or a widget that is not a QDialog; qobject_cast gives null
        // for both, so polling goes on.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog)
            act(*dialog);
        else if (tries > 0)
            OnModal(std::move(act), tries - 1);
    });
}

// Types into a box of a dialog over what it holds, as the user does.
void Type(QWidget &dialog, const char *box, const QString &text)
{
    // findChild searches all descendants by object name, so boxes nested in layouts or group
    // widgets are found too.
    auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(box));
    if (!edit) {
        qWarning("no box %s", box);
        return;
    }
    // Focus, Ctrl+A and Delete empty the box first, so the typed text replaces what the dialog
    // preset instead of being appended to it.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void Press(QWidget &dialog, const char *button)
{
    // A missing button only logs a warning; the test then fails later on what it checks, not here.
    if (auto *b = dialog.findChild<QPushButton *>(QLatin1String(button)))
        QTest::mouseClick(b, Qt::LeftButton);
    else
        qWarning("no button %s", button);
}

void ClickRow(QTableView &grid, int row)
{
    // Scrolls first because visualRect of a row outside the viewport lies outside it, and a click
    // there would select nothing.
    grid.scrollTo(grid.model()->index(row, 0));
    // Clicks the centre of column 1 of the row, which makes it the current row the way a user's
    // click does.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, 1)).center());
}

// A column of a grid as it shows it.
QStringList Column(const QTableView &grid, int column)
{
    // Reads the display text through the model, so the result is what the view shows, formatted,
    // not the stored numbers.
    QStringList texts;
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        texts << grid.model()->index(r, column).data().toString();
    return texts;
}

// Shortcut for the route tab's grid of a route plan window.
QStringList Column(const TFormRoutePlan &route, int column)
{
    return Column(*route.RouteGrid(), column);
}

// Looks the box up by object name and returns its current text.
QString Box(const TFormRoutePlan &route, const char *name)
{
    return route.findChild<QLineEdit *>(QLatin1String(name))->text();
}

// Every row of the route grid, cells joined by "|".
QStringList Legs(const TFormRoutePlan &route)
{
    // Joined rows are compared against WorkedLegs: number, name, latitude, longitude, course and
    // distance to the next waypoint.
    QStringList rows;
    const QAbstractItemModel &m = *route.RouteGrid()->model();
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells << m.index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// 10° N 10° E, 20° N 20° E, 20° N 30° E: the second leg is parallel sailing at 20°.
const QStringList WorkedLegs{
    "1|Name|10° 00.000' N|010° 00.000' E|44.1|836.14",
    "2|Bravo|20° 00.000' N|020° 00.000' E|90.0|563.82",
    "3|3|20° 00.000' N|030° 00.000' E|0.0|0.00",
};

// Remembers which rows the view asked for.
class CountingLibraryModel : public LibraryWaypointModel
{
public:
    using LibraryWaypointModel::LibraryWaypointModel;
    // Counts a row only for the display role, since that is the role a view asks for when it
    // paints a cell.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            rows.insert(index.row());
        return LibraryWaypointModel::data(index, role);
    }
    // Mutable because data() is const; a set keeps each row once, so size() is the number of
    // distinct rows painted.
    mutable std::set<int> rows;
};

} // namespace

// Qt Test fixture whose private slots are the test cases. Each is wrapped by init and cleanup, and
// the class owns the scripted prompts and the window under test.
class TestWayloftMain : public QObject
{
    Q_OBJECT

    ScriptedPrompts m_prompts;
    // Owned through a pointer so a test can destroy the window and build another to check what the
    // next start restores; it is declared after m_prompts, so it is destroyed first and never
    // outlives the prompts it points to.
    std::unique_ptr<TFormMain> m_form;

    // Waits for the window to be exposed so later clicks, key presses and screenshots reach a
    // mapped window.
    void Start()
    {
        m_form = std::make_unique<TFormMain>(&m_prompts);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    // Library waypoints typed into the New Waypoint dialog: number, name, latitude, longitude.
    void AddLibraryWaypoints(const QList<QStringList> &rows)
    {
        // Captured by reference and read after Click returns, which works because the dialog runs
        // and closes inside that call.
        QString seen;
        OnModal([&](QDialog &d) {
            seen = d.objectName();
            // All rows go through one open dialog, one Insert per row, and Close is pressed only
            // after the last.
            for (const QStringList &row : rows) {
                Type(d, "edtNumber", row[0]);
                Type(d, "edtName", row[1]);
                Type(d, "edtLatitude", row[2]);
                Type(d, "edtLongitude", row[3]);
                Press(d, "btnInsert");
            }
            Press(d, "btnClose");
        });
        m_form->Click("btnLibraryNewWpt");
        // The dialog name proves the action ran on the New Waypoint dialog and not on some other
        // modal window.
        QCOMPARE(seen, QString("TFormNewLibWp"));
    }

    // New Route; library waypoint 2 typed into the library beside the starter waypoint 1;
    // 1 and 2 added from the library, the third typed.
    TFormRoutePlan *NewWorkedRoute()
    {
        // A failure at any step returns null instead of failing here, so callers can check the
        // result with a single QVERIFY.
        m_form->Click("btnNew");
        TFormRoutePlan *route = m_form->RoutePlan();
        if (!route)
            return nullptr;
        // Bravo must be in the library before the Add DB Wpt dialog opens, since its list is
        // filled from the library.
        AddLibraryWaypoints({{"2", "Bravo", "20n", "20e"}});
        QString seen;
        OnModal([&](QDialog &d) {
            seen = d.objectName();
            auto *list = d.findChild<QComboBox *>(QStringLiteral("cbWaypoints"));
            // The first Insert adds the list's preselected waypoint 1; Down moves the list to
            // waypoint 2 for the second Insert.
            Press(d, "btnInsert");
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
            Press(d, "btnInsert");
            Press(d, "btnClose");
        });
        m_form->Click("btnRouteAddDBWpt");
        if (seen != QLatin1String("TFormNewRouteWp"))
            return nullptr;
        seen.clear();
        OnModal([&](QDialog &d) {
            seen = d.objectName();
            Type(d, "edtName", "3");
            Type(d, "edtLatitude", "20n");
            Type(d, "edtLongitude", "30e");
            // Emptied so the third waypoint has no description, whatever the dialog proposes.
            Type(d, "edtDescription", "");
            Press(d, "btnInsert");
            Press(d, "btnClose");
        });
        m_form->Click("btnRouteAddWpt");
        // Keys go to the main window again once the dialogs are gone.
        m_form->activateWindow();
        // Later key presses such as Ctrl+S are sent to the window, so it must be active again
        // before the route is handed back.
        if (!QTest::qWaitForWindowActive(m_form.get()))
            return nullptr;
        // Checking the name shows that the typed waypoint went through the Add Wpt dialog, which
        // differs from the library dialog.
        return seen == QLatin1String("TFormNewRouteWpDir") ? route : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        // Removing the folder deletes settings, libraries and templates, so the window recreates
        // them as on a first start.
        QDir(Home()).removeRecursively();
        m_prompts.Clear();
        Start();
    }
    void cleanup()
    {
        // Cleared so destroying the window asks no save question, which would otherwise take or
        // need a scripted answer.
        m_form->Lifecycle().SetDirty(false);
        m_form.reset();
        // Any answer or file choice still queued means the test expected a prompt that never came.
        QCOMPARE(m_prompts.Pending(), 0);
    }

    void startState()
    {
        TFormMain &f = *m_form;
        QCOMPARE(f.windowTitle(), QString("Wayloft"));
        QCOMPARE(f.StatusText(0), QString("Ready..."));
        QCOMPARE(f.StatusText(1), QString("Waypoints Library: default.xml"));
        QCOMPARE(f.LibraryFile(), Home() + "Waypoints/default.xml");
        QCOMPARE(f.size(), QSize(820, 755));
        QCOMPARE(f.minimumSize(), QSize(700, 550));
        // Only File, Edit and Help show until a route plan is open; the route and library menus
        // appear with one.
        QCOMPARE(VisibleIn(f.menuBar()->actions()), (QStringList{"mnuFile", "mnuEdit", "mnuHelp"}));
        QCOMPARE(VisibleMenuItems(f, "mnuFile"), (QStringList{"btnNew", "btnOpen", "mnuImport", "btnExit"}));
        QCOMPARE(VisibleMenuItems(f, "mnuImport"), (QStringList{"btnImportGPX", "btnImportRT3", "btnImportRtz"}));
        QCOMPARE(VisibleMenuItems(f, "mnuHelp"), (QStringList{"btnHelpContents", "btnHelpVisitWeb", "btnAbout"}));
        QCOMPARE(VisibleToolButtons(f), (QStringList{"btnNew", "btnOpen", "btnHelpContents", "btnAbout", "btnExit"}));
        // Help Contents is present in the menu and tool bar but disabled.
        QVERIFY(!f.Command("btnHelpContents")->isEnabled());
        // The three subfolders are made at start, before any command needs them.
        for (const char *sub : {"Templates", "Archive", "Waypoints"})
            QVERIFY(QFileInfo(Home() + sub).isDir());
        SaveScreenshot(f, "wayloft-start");
    }

    // One row per command, with its object name, caption, tooltip, shortcut text and the menu that
    // must hold the action.
    void commandTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("menu");
        const struct { const char *name, *caption, *hint, *key, *menu; } rows[] = {
            {"btnNew", "New Route", "Create New Route", "Ctrl+N", "mnuFile"},
            {"btnOpen", "Open Route", "Open Route", "Ctrl+O", "mnuFile"},
            {"btnClose", "Close Route", "Close Route", "Ctrl+W", "mnuFile"},
            {"btnImportGPX", "Import Route from GPX File...", "Import Route from GPX File...", "", "mnuImport"},
            {"btnImportRT3", "Import Route from RT3 File...", "Import Route from RT3 File", "", "mnuImport"},
            {"btnExportGPX", "Export Route to GPX File...", "Export Route to GPX File...", "", "mnuExport"},
            {"btnExportRT3", "Export Route to RT3 File...", "Export Route to RT3 File", "", "mnuExport"},
            {"btnImportRtz", "Import Route from RTZ File...", "Import Route from RTZ File", "", "mnuImport"},
            {"btnExportRtz", "Export Route to RTZ 1.1 File...", "Export Route to RTZ 1.1 File", "", "mnuExport"},
            {"btnExportRtz10", "Export Route to RTZ 1.0 File...", "Export Route to RTZ 1.0 File", "", "mnuExport"},
            {"btnSave", "Save Route", "Save Route", "Ctrl+S", "mnuFile"},
            {"btnSaveAs", "Save  Route As...", "Save  Route As", "", "mnuFile"},
            {"btnExit", "Exit", "Exit", "", "mnuFile"},
            {"btnCalculate", "Recalculate", "Recalculate", "F5", "mnuRoute"},
            {"btnRouteAddDBWpt", "Add DB Wpt", "Add DB Wpt", "", "mnuRoute"},
            {"btnRouteAddWpt", "Add Wpt", "Add Wpt", "", "mnuRoute"},
            {"btnRouteEditWpt", "Edit Wpt", "Edit Wpt", "", "mnuRoute"},
            {"btnRouteDeleteWpt", "Delete Wpt", "Delete Wpt", "", "mnuRoute"},
            {"btnRouteDeleteAllWpts", "Delete All Wpts", "Delete All Wpts", "", "mnuRoute"},
            {"btnRouteMoveUp", "Move Up", "Move Up", "", "mnuRoute"},
            {"btnRouteMoveDown", "Move Down", "Move Down", "", "mnuRoute"},
            {"btnRouteReverse", " Reverse", " Reverse", "", "mnuRoute"},
            {"btnRouteExport", "Export", "Export", "Ctrl+E", "mnuRoute"},
            {"btnRoutePrintPreview", "Print Preview", "Print Preview", "", "mnuRoute"},
            {"btnRoutePrint", "Print", "Print", "Ctrl+P", "mnuRoute"},
            {"btnDesign", "Design Report", "Design Report", "", "mnuRoute"},
            {"btnPrintDesignReport", "Print Designed Report", "Print Designed Report", "", "mnuRoute"},
            {"btnPreviewDesignedReport", "Preview Designed Report", "Preview Designed Report", "", "mnuRoute"},
            {"btnLibraryNew", "New Library", "New Library", "", "mnuLibrary"},
            {"btnLibraryOpen", "Open Library", "Open Library", "", "mnuLibrary"},
            {"btnLibrarySave", "Save Library", "Save Library", "", "mnuLibrary"},
            {"btnLibrarySaveAs", "Save Library As...", "Save Library As", "", "mnuLibrary"},
            {"btnLibraryNewWpt", "New Wpt", "New Wpt", "", "mnuLibrary"},
            {"btnLibraryEditWpt", "Edit Wpt", "Edit Wpt", "", "mnuLibrary"},
            {"btnLibraryDeleteWpt", "Delete Wpt", "Delete Wpt", "", "mnuLibrary"},
            {"btnLibraryDeleteAllWpts", "Delete All Wpts", "Delete All Wpts", "", "mnuLibrary"},
            {"btnLibraryExport", "Export", "Export", "", "mnuLibrary"},
            {"btnLibraryPrintPreview", "Print Preview", "Print Preview", "", "mnuLibrary"},
            {"btnLibraryPrint", "Print", "Print", "", "mnuLibrary"},
            {"btnHelpContents", "Help Contents", "Help Contents", "F1", "mnuHelp"},
            {"btnHelpVisitWeb", "Visit Web Site", "Visit Web Site", "", "mnuHelp"},
            {"btnAbout", "About", "About", "", "mnuHelp"},
        };
        // Rows are named after the command so a failure names it.
        for (const auto &r : rows)
            QTest::newRow(r.name) << r.name << r.caption << r.hint << r.key << r.menu;
    }
    void commandTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, shortcut);
        QFETCH(QString, menu);
        QAction *a = m_form->Command(name);
        QVERIFY(a);
        // QVERIFY2 prints the action's actual text when the captions differ.
        QVERIFY2(SameCaption(a->text(), caption), qPrintable(a->text()));
        QCOMPARE(a->toolTip(), hint);
        QCOMPARE(a->shortcut().toString(), shortcut);
        QVERIFY(m_form->Menu(menu)->actions().contains(a));
        // Hovering the action puts its tooltip into status panel 0, and hiding its menu puts
        // "Ready..." back; the order tests both directions.
        a->hover();
        QCOMPARE(m_form->StatusText(0), hint);
        emit m_form->Menu(menu)->aboutToHide();
        QCOMPARE(m_form->StatusText(0), QString("Ready..."));
    }

    // Every menu and item has an access key of its own within its menu.
    void accessKeys() { QCOMPARE(AccessKeyProblems(*m_form), QStringList()); }

    // Asserts where separators fall in each menu, naming the item that follows every separator.
    void menuSeparators()
    {
        // Separators stand before Close, Import, Save and Exit; before Add DB Wpt, Move Up,
        // Export and Design Report; before New Wpt and Export; before About.
        auto before = [this](const QString &menu) {
            QStringList names;
            const QList<QAction *> items = m_form->Menu(menu)->actions();
            // Starting at 1 checks each item against the one before it; a separator in last place
            // has no follower and is not listed.
            for (int i = 1; i < items.size(); ++i)
                if (items[i - 1]->isSeparator())
                    names << (items[i]->menu() ? items[i]->menu()->objectName() : items[i]->objectName());
            return names;
        };
        // The recent route plans and libraries stand between separators of their own.
        QCOMPARE(before("mnuFile"), (QStringList{"btnClose", "menu_mnuImport", "btnSave", "btnRecentFile1", "btnExit"}));
        QCOMPARE(before("mnuRoute"), (QStringList{"btnRouteAddDBWpt", "btnRouteMoveUp", "btnRouteExport", "btnDesign"}));
        QCOMPARE(before("mnuLibrary"), (QStringList{"btnRecentLibrary1", "btnLibraryNewWpt", "btnLibraryExport"}));
        QCOMPARE(before("mnuHelp"), QStringList{"btnAbout"});
    }

    void routePlanCommandsAndTitles()
    {
        TFormMain &f = *m_form;
        TFormRoutePlan *route = NewWorkedRoute();
        QVERIFY(route);
        // An unsaved plan is titled with "Untitled.wlf" and no change mark.
        QCOMPARE(f.windowTitle(), QString("Wayloft [Untitled.wlf]"));
        QCOMPARE(VisibleIn(f.menuBar()->actions()), (QStringList{"mnuFile", "mnuEdit", "mnuRoute", "mnuLibrary", "mnuHelp"}));
        QCOMPARE(VisibleMenuItems(f, "mnuFile"),
                 (QStringList{"btnNew", "btnOpen", "btnClose", "mnuImport", "mnuExport", "btnSave", "btnSaveAs", "btnExit"}));
        QCOMPARE(VisibleToolButtons(f), (QStringList{"btnNew", "btnOpen", "btnClose", "btnSave", "btnSaveAs",
                                                     "btnCalculate", "btnHelpContents", "btnAbout", "btnExit"}));

        const QString path = f.Paths().archive + "route.wlf";
        // The next file dialog returns this path; Last() then holds that dialog's title, proposed
        // name, filter and default extension.
        m_prompts.ChooseFile(path);
        f.Click("btnSaveAs");
        const PromptRecord dialog = m_prompts.Last();
        QCOMPARE(dialog.dialog.title, QString("Save"));
        QCOMPARE(dialog.dialog.proposedName, QString("Untitled.wlf"));
        // The filter uses pairs of label and pattern separated by "|".
        QCOMPARE(dialog.dialog.filter, QString("Wayloft files (*.wlf)|*.wlf|All files (*.*)|*.*"));
        QCOMPARE(dialog.dialog.defaultExt, QString("wlf"));
        QCOMPARE(f.windowTitle(), QString("Wayloft [route.wlf]"));
        f.Click("btnCalculate");
        // Recalculate alone counts as a change, and the title shows it once the plan has a file
        // name.
        QCOMPARE(f.windowTitle(), QString("Wayloft [route.wlf*]"));

        // New on the changed route: Cancel keeps it, with the route plan's question.
        m_prompts.Answer(PromptAnswer::Cancel);
        // Cancel on the save question keeps the same route plan window, the same pointer, and its
        // change mark.
        f.Click("btnNew");
        QCOMPARE(m_prompts.Last().text, QString("Current route plan has been changed.\n\rDo you want to save these changes?"));
        QCOMPARE(f.windowTitle(), QString("Wayloft [route.wlf*]"));
        QCOMPARE(f.RoutePlan(), route);
        // Yes saves in place and goes on with an empty route.
        m_prompts.Answer(PromptAnswer::Yes);
        // Yes writes route.wlf and then replaces the plan with an empty untitled one.
        f.Click("btnNew");
        QCOMPARE(f.windowTitle(), QString("Wayloft [Untitled.wlf]"));
        QCOMPARE(f.RoutePlan()->RouteModel()->rowCount(), 0);
        QCOMPARE(Box(*f.RoutePlan(), "RouteNo"), QString("01/2011"));

        // Header boxes change the header directly; typed text is a change to save (and undo).
        QLineEdit *name = f.RoutePlan()->findChild<QLineEdit *>("RouteName");
        // selectAll then typing replaces the name; the header takes the text without any further
        // commit step.
        name->selectAll();
        QTest::keyClicks(name, "Coastal run");
        QCOMPARE(f.RoutePlan()->Route().Header().RouteName, QString("Coastal run"));
        // The charts list keeps its lines apart with single carriage returns.
        auto *charts = f.RoutePlan()->findChild<QPlainTextEdit *>("Charts");
        charts->selectAll();
        QTest::keyClicks(charts, "BA 2182");
        // Return in the plain text box becomes a single carriage return in the stored header text.
        QTest::keyClick(charts, Qt::Key_Return);
        QTest::keyClicks(charts, "ALRS 2");
        QCOMPARE(f.RoutePlan()->Route().Header().Charts, QString("BA 2182\rALRS 2"));
        QVERIFY(f.Lifecycle().IsDirty());
    }

    void unreadableLibraryStopsTheRoutePlan()
    {
        // The library of the last run cannot be read: no route plan is made over it.
        const QString library = Home() + "Waypoints/default.xml";
        // The library is written before New so the plan's first load hits it.
        SaveFileAtomic(library, "<?xml version=\"1.0\"?>\r\n<Library><Waypoints><WpId>x</WpId></Waypoints></Library>\r\n");
        const QByteArray before = ReadAll(library);
        m_form->Click("btnNew");
        QCOMPARE(m_prompts.Messages(), QStringList{"Unable to load the file: " + library});
        QVERIFY(!m_form->RoutePlan());
        QCOMPARE(m_form->windowTitle(), QString("Wayloft"));
        // The failed load leaves the file byte for byte as it was.
        QCOMPARE(ReadAll(library), before);
    }

    // One row per button of the route plan window: the operation that names it, its caption with
    // access key, its tooltip and the tab that holds it, 0 for Route and 1 for Library.
    void routeWindowButtons_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("tab");
        const struct { const char *operation, *caption, *hint; int tab; } rows[] = {
            {"RouteAddDBWaypoint", "&Add DB Wpt", "Insert new waypoint from library", 0},
            {"RouteAddWaypoint", "Add &Wpt", "Insert new waypoint", 0},
            {"RouteEditWaypoint", "Ed&it Wpt", "Edit selected waypoint", 0},
            {"RouteDeleteWaypoint", "D&elete Wpt", "Delete selected waypoint", 0},
            {"RouteDeleteAllWaypoints", "Dele&te All Wpts", "Delete all waypoints", 0},
            {"RouteMoveUp", "Move &Up", "Move up selected waypoint", 0},
            {"RouteMoveDown", "Move &Down", "Move down selected waypoint", 0},
            {"RouteReverse", "Re&verse", "Reverse route", 0},
            {"RouteExport", "E&xport", "Export route", 0},
            {"RoutePrintPreview", "P&rint Preview", "Preview route", 0},
            {"RoutePrint", "&Print", "Print route", 0},
            {"LibraryNew", "&New Library", "Create new waypoint library", 1},
            {"LibraryOpen", "&Open Library", "Open waypoint library", 1},
            {"LibrarySave", "&Save Library", "Save waypoint library", 1},
            {"LibrarySaveAs", "S&ave Library As", "Save waypoint library as...", 1},
            {"LibraryNewWaypoint", "Ne&w Wpt", "Insert new waypoint", 1},
            {"LibraryEditWaypoint", "E&dit Wpt", "Edit selected waypoint", 1},
            {"LibraryDeleteWaypoint", "De&lete Wpt", "Delete selected waypoint", 1},
            {"LibraryDeleteAllWaypoints", "Dele&te All Wpts", "Delete all waypoints", 1},
            {"LibraryExport", "&Export", "Export waypoint library", 1},
            {"LibraryPrintPreview", "P&rint Preview", "Preview waypoint library", 1},
            {"LibraryPrint", "&Print", "Print waypoint library", 1},
        };
        for (const auto &r : rows)
            QTest::newRow(r.operation) << r.operation << r.caption << r.hint << r.tab;
    }
    void routeWindowButtons()
    {
        QFETCH(QString, operation);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(int, tab);
        m_form->Click("btnNew");
        TFormRoutePlan *route = m_form->RoutePlan();
        QVERIFY(route);
        QCOMPARE(route->Tabs()->currentIndex(), 0); // the window opens on the Route tab
        QPushButton *button = route->Button(operation);
        QVERIFY(button);
        // The button sits in a container on the tab page, so its grandparent is the page whose
        // index is compared.
        QCOMPARE(route->Tabs()->indexOf(button->parentWidget()->parentWidget()), tab);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), hint);
        QVERIFY(button->isEnabled());
        // The hint of the button under the mouse goes to the first panel.
        route->Tabs()->setCurrentIndex(tab);
        // Local, scene and global positions all at 4,4, a point inside the button.
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QApplication::sendEvent(button, &enter);
        QCOMPARE(m_form->StatusText(0), hint);
        QEvent leave(QEvent::Leave);
        // A Leave event has to restore "Ready..." in the first panel.
        QApplication::sendEvent(button, &leave);
        QCOMPARE(m_form->StatusText(0), QString("Ready..."));
    }

    void workedRouteThroughTheDialogs()
    {
        TFormMain &f = *m_form;
        TFormRoutePlan *route = NewWorkedRoute();
        QVERIFY(route);
        // The route plan window is the main window's document widget while it is open.
        QCOMPARE(f.DocumentWidget(), static_cast<QWidget *>(route));
        QCOMPARE(Legs(*route), WorkedLegs);
        // The footer is the sum of the legs: 836.14 + 563.82 = 1399.96 nm, and the second leg is
        // 600' of longitude at cos 20° ≈ 0.9397, or 563.82 nm.
        QCOMPARE(route->Footer()->Text(), QString("1399.96 nm"));
        QCOMPARE(route->Route().Header().WpCount, 3);
        QCOMPARE(route->Route().Header().Distance, 1399.96);
        QVERIFY(f.Lifecycle().IsDirty());
        QCOMPARE(f.windowTitle(), QString("Wayloft [Untitled.wlf]")); // no change mark without a file
        SaveScreenshot(f, "wayloft-worked-route");

        // The moved waypoint stays selected; its legs are recomputed.
        WaypointView *grid = route->RouteGrid();
        // Selecting the third row makes it current in the route, index 2.
        ClickRow(*grid, 2);
        QCOMPARE(route->Route().Current(), 2);
        f.Click("btnRouteMoveUp");
        // Move Up swaps waypoints 3 and Bravo, and the current index follows the moved one to row
        // 1.
        QCOMPARE(Column(*route, 1), (QStringList{"Name", "3", "Bravo"}));
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(route->Route().Current(), 1);
        f.Click("btnRouteMoveDown");
        // Move Down puts the order back, and the legs equal WorkedLegs again, so courses and
        // distances were recomputed from the positions.
        QCOMPARE(Legs(*route), WorkedLegs);
        QCOMPARE(grid->currentIndex().row(), 2);

        // Save goes back to the first waypoint and writes the library beside the route.
        const QString path = f.Paths().archive + "worked.wlf";
        m_prompts.ChooseFile(path);
        // Ctrl+S is sent to the window; the file comes from the scripted choice because the plan
        // has no name yet.
        QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.windowTitle(), QString("Wayloft [worked.wlf]"));
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(route->Route().Current(), 0);
        TWaypointLibrary written;
        written.OpenLibrary(Home() + "Waypoints/default.xml");
        // The library saved with the route holds the starter waypoint and Bravo.
        QCOMPARE(written.Count(), 2);

        // Close asks nothing here because the save just cleared the change flag.
        f.Click("btnClose");
        QVERIFY(!f.RoutePlan());
        QVERIFY(!f.DocumentWidget());
        // With no plan open the empty panel is shown in its place.
        QVERIFY(f.EmptyPanel()->isVisible());
        m_prompts.ChooseFile(path);
        f.Click("btnOpen");
        route = f.RoutePlan();
        QVERIFY(route);
        grid = route->RouteGrid();
        QCOMPARE(Legs(*route), WorkedLegs);
        QCOMPARE(route->Footer()->Text(), QString("1399.96 nm"));
        QCOMPARE(f.windowTitle(), QString("Wayloft [worked.wlf]"));
        // The library comes back with the route: the same two waypoints.
        QCOMPARE(route->Library().Count(), 2);

        // Reverse recomputes the courses; then the title shows the change.
        f.Click("btnRouteReverse");
        // Reverse runs 3, Bravo, Name; each course turns by 180°, so 90.0 becomes 270.0 and 44.1
        // becomes 224.1, and distances keep their values in the new order.
        QCOMPARE(Column(*route, 4), (QStringList{"270.0", "224.1", "0.0"}));
        QCOMPARE(Column(*route, 5), (QStringList{"563.82", "836.14", "0.00"}));
        QCOMPARE(route->Footer()->Text(), QString("1399.96 nm"));
        QCOMPARE(f.windowTitle(), QString("Wayloft [worked.wlf*]"));

        // A double click edits the row; Save stores and recalculates.
        QString seen;
        OnModal([&](QDialog &d) {
            seen = d.objectName();
            Type(d, "edtName", "11");
            Press(d, "btnSave");
        });
        // The first row after reversing is waypoint "3"; selecting it before the double click
        // makes it the row the dialog edits.
        ClickRow(*grid, 0);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        QCOMPARE(seen, QString("TFormEditRouteWp"));
        QCOMPARE(Column(*route, 1), (QStringList{"11", "Bravo", "Name"}));

        // Delete asks; No keeps the waypoint, Yes deletes it and recomputes the rest.
        ClickRow(*grid, 1);
        m_prompts.Answer(PromptAnswer::No);
        f.Click("btnRouteDeleteWpt");
        QCOMPARE(m_prompts.Last().text, QString("Delete waypoint - \"Bravo\" ?"));
        QCOMPARE(route->Route().Count(), 3);
        m_prompts.Answer(PromptAnswer::Yes);
        f.Click("btnRouteDeleteWpt");
        QCOMPARE(Column(*route, 1), (QStringList{"11", "Name"}));
        // Waypoints are renumbered from 1 after the delete.
        QCOMPARE(Column(*route, 0), (QStringList{"1", "2"}));
        QCOMPARE(route->Footer()->Text(), route->Route().FooterText());
        // The total changes because the remaining leg runs straight from 11 to Name, not through
        // Bravo.
        QVERIFY(route->Footer()->Text() != QString("1399.96 nm"));
        m_prompts.Answer(PromptAnswer::Yes);
        f.Click("btnRouteDeleteAllWpts");
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(route->Footer()->Text(), QString("0.00 nm"));
        f.Click("btnRouteEditWpt");
        // Editing with an empty route shows a message instead of a dialog.
        QCOMPARE(m_prompts.Messages().last(), QString("There are no waypoints to edit."));
    }

    // Each kind of route edit, undone and redone: the grid, the legs, the total, the header
    // and the title follow; undone to the saved state the route plan is unchanged.
    void undoRedoEdits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("name");
        QTest::newRow("header box") << "header box" << "Route Name";
        QTest::newRow("charts") << "charts" << "Charts and Publications";
        QTest::newRow("row added") << "row added" << "Add Wpt";
        QTest::newRow("row removed") << "row removed" << "Delete Wpt";
        QTest::newRow("move up") << "move up" << "Move Up";
        QTest::newRow("reverse") << "reverse" << "Reverse";
        QTest::newRow("delete all") << "delete all" << "Delete All Wpts";
        QTest::newRow("window button") << "window button" << "Move Down";
    }

    void undoRedoEdits()
    {
        QFETCH(QString, edit);
        QFETCH(QString, name);
        TFormMain &f = *m_form;
        TFormRoutePlan *route = NewWorkedRoute();
        QVERIFY(route);
        // Saved first so the title has a file name and no change mark, and undoing back to here
        // can remove the mark again.
        m_prompts.ChooseFile(f.Paths().archive + "undo.wlf");
        f.Click("btnSave");
        QCOMPARE(f.windowTitle(), QString("Wayloft [undo.wlf]"));
        // Snapshot of what the user sees: every grid row, the footer, the route name box and the
        // charts text.
        const auto shown = [route] {
            return Legs(*route) << route->Footer()->Text() << Box(*route, "RouteName")
                                << route->findChild<QPlainTextEdit *>("Charts")->toPlainText();
        };
        const QStringList before = shown();

        WaypointView &grid = *route->RouteGrid();
        if (edit == "header box" || edit == "charts") {
            QWidget *box = edit == "charts" ? static_cast<QWidget *>(route->findChild<QPlainTextEdit *>("Charts"))
                                            : route->findChild<QLineEdit *>("RouteName");
            box->setFocus();
            QTest::keyClicks(box, "Atlantic");
            // Tab moves focus out of the box before the undo command is read.
            QTest::keyClick(box, Qt::Key_Tab);
        } else if (edit == "row added") {
            OnModal([&](QDialog &d) {
                Type(d, "edtName", "4");
                Type(d, "edtLatitude", "25n");
                Type(d, "edtLongitude", "35e");
                Press(d, "btnInsert");
                Type(d, "edtName", "5");
                Type(d, "edtLatitude", "26n");
                Type(d, "edtLongitude", "36e");
                Press(d, "btnInsert");
                Press(d, "btnClose");
            });
            // Two inserts in one dialog session end as five waypoints, undone as a single step.
            f.Click("btnRouteAddWpt");
            QCOMPARE(route->Route().Count(), 5); // two inserts, one step
        } else if (edit == "row removed") {
            ClickRow(grid, 1);
            m_prompts.Answer(PromptAnswer::Yes);
            f.Click("btnRouteDeleteWpt");
        } else if (edit == "move up") {
            ClickRow(grid, 2);
            f.Click("btnRouteMoveUp");
        } else if (edit == "reverse") {
            f.Click("btnRouteReverse");
        } else if (edit == "delete all") {
            m_prompts.Answer(PromptAnswer::Yes);
            f.Click("btnRouteDeleteAllWpts");
        } else if (edit == "window button") {
            ClickRow(grid, 1);
            // The window's own button goes through the same undo as the menu command, with the
            // label "Move Down".
            QTest::mouseClick(route->Button("RouteMoveDown"), Qt::LeftButton);
        }
        // Runs pending events so queued updates of the grid and footer land before the snapshot.
        QCoreApplication::processEvents();
        const QStringList after = shown();
        QVERIFY(after != before);
        QCOMPARE(f.windowTitle(), QString("Wayloft [undo.wlf*]"));
        QCOMPARE(f.Command("btnUndo")->text(), "&Undo " + name);

        f.Click("btnUndo");
        QCOMPARE(shown(), before);
        // Undo to the saved state removes the change mark, so the mark follows the position in the
        // undo history and not a simple flag.
        QCOMPARE(f.windowTitle(), QString("Wayloft [undo.wlf]"));
        QCOMPARE(f.Command("btnRedo")->text(), "&Redo " + name);
        f.Click("btnRedo");
        QCOMPARE(shown(), after);
        QCOMPARE(f.windowTitle(), QString("Wayloft [undo.wlf*]"));
        // After the redo the moved waypoint, now row 1, is still the current one.
        if (edit == "move up")
            QCOMPARE(route->Route().Current(), 1); // the moved waypoint stays selected
    }

    // A library edit marks the route plan, which saves the library: no undo of the route
    // takes that mark away.
    void libraryEditStaysMarked()
    {
        TFormMain &f = *m_form;
        TFormRoutePlan *route = NewWorkedRoute();
        QVERIFY(route);
        m_prompts.ChooseFile(f.Paths().archive + "undo.wlf");
        f.Click("btnSave");
        f.Click("btnRouteReverse");
        OnModal([&](QDialog &d) {
            Type(d, "edtName", "Renamed");
            Press(d, "btnSave");
        });
        f.Click("btnLibraryEditWpt");
        // The library dialog edited its first waypoint, the starter one.
        QCOMPARE(route->Library().At(0).WpName, QString("Renamed"));
        f.Click("btnUndo");
        // The undo reverted the reverse: the courses are back in worked order.
        QCOMPARE(Column(*route, 4), (QStringList{"44.1", "90.0", "0.0"}));
        // The library edit keeps the change mark after the route's undo.
        QCOMPARE(f.windowTitle(), QString("Wayloft [undo.wlf*]"));
    }

    void saveFailureInErrorBox()
    {
        m_form->Click("btnNew");
        const QString path = m_form->Paths().archive + "no such folder/r.wlf";
        m_prompts.ChooseFile(path);
        m_form->Click("btnSave");
        // The failure is reported once, with the full path, as an error-kind message.
        QCOMPARE(m_prompts.Messages(), QStringList{"Unable to save the file: " + path});
        QCOMPARE(int(m_prompts.Last().messageKind), int(MessageKind::Error));
        // The plan stays untitled since nothing was written.
        QCOMPARE(m_form->windowTitle(), QString("Wayloft [Untitled.wlf]"));
    }

    void refusedRoutePlan()
    {
        TFormMain &f = *m_form;
        const QString keelmark = f.Paths().archive + "survey.wlf";
        SaveFileAtomic(keelmark, WriteXml(MakeDocumentEnvelope("Keelmark", "Keelmark", 1)));
        // Open returns false, and the window stays as at start, with no title file and no route or
        // export menus.
        QVERIFY(!f.Open(keelmark));
        QCOMPARE(m_prompts.Messages(), QStringList{"Unable to open the file: " + keelmark});
        QCOMPARE(f.windowTitle(), QString("Wayloft"));
        QVERIFY(!f.RoutePlan());
        QVERIFY(!f.Menu("mnuRoute")->menuAction()->isVisible());
        QVERIFY(!f.Menu("mnuExport")->menuAction()->isVisible());
    }

    void gpxFromAnotherProgram()
    {
        const QString sample = SharedData() + "/gpx/opencpn_test_foo_route.gpx";
        if (!QFileInfo::exists(sample))
            QSKIP("third-party samples not available");
        TFormMain &f = *m_form;
        m_prompts.ChooseFile(sample);
        f.Click("btnImportGPX");
        const PromptRecord dialog = m_prompts.Last();
        QCOMPARE(dialog.dialog.title, QString("Import from GPX File"));
        QCOMPARE(dialog.dialog.filter, QString("gpx files (*.gpx)|*.gpx|All files (*.*)|*.*"));
        // Imports start in the archive folder; QDir comparison ignores a trailing slash.
        QCOMPARE(QDir(dialog.dialog.startFolder), QDir(f.Paths().archive));
        TFormRoutePlan *route = f.RoutePlan();
        QVERIFY(route);
        QCOMPARE(route->RouteModel()->rowCount(), 13);
        QCOMPARE(Column(*route, 1).first(), QString("001"));
        QCOMPARE(Column(*route, 1).last(), QString("013"));
        QCOMPARE(route->findChild<QLineEdit *>("RouteName")->text(), QString("foo"));
        QCOMPARE(route->Footer()->Text(), route->Route().FooterText());
        QVERIFY(route->Route().Header().Distance > 0);
        // A freshly imported route counts as unchanged, so replacing it later asks no question.
        QVERIFY(!f.Lifecycle().IsDirty());
        QCOMPARE(f.windowTitle(), QString("Wayloft [Untitled.wlf]"));
        // Names and positions of the first import are kept as the reference for every round trip.
        const QStringList names = Column(*route, 1);
        const std::vector<RouteWaypoint> points = route->Route().Waypoints().ToVector();

        // Written and read back, every exchange format gives the same route: GPX and RT3 to
        // the six significant digits they hold, RTZ exactly.
        const struct { const char *exportCommand, *importCommand, *file, *title; double tolerance; } kinds[] = {
            {"btnExportRtz", "btnImportRtz", "foo11.rtz", "Export to RTZ 1.1 File", 0},
            {"btnExportRtz10", "btnImportRtz", "foo10.rtz", "Export to RTZ 1.0 File", 0},
            {"btnExportGPX", "btnImportGPX", "foo.gpx", "Export to GPX File", 1e-3},
            {"btnExportRT3", "btnImportRT3", "foo.rt3", "Export to RT3 File", 1e-3},
        };
        // Each pass exports the current route and imports it back, so every format reads the file
        // its own export wrote.
        for (const auto &kind : kinds) {
            const QString out = f.Paths().archive + kind.file;
            m_prompts.ChooseFile(out);
            f.Click(kind.exportCommand);
            QCOMPARE(m_prompts.Last().dialog.title, QString(kind.title));
            QVERIFY2(QFileInfo::exists(out), kind.file);
            m_prompts.ChooseFile(out);
            f.Click(kind.importCommand);
            // Import replaces the route plan window, so the pointer is fetched again on each pass.
            route = f.RoutePlan();
            QVERIFY(route);
            QCOMPARE(Column(*route, 1), names);
            for (size_t i = 0; i < points.size(); ++i) {
                // A tolerance of 1e-3 degrees is at most 0.06 nm of latitude; the RTZ rows use 0
                // and must match exactly.
                QVERIFY(std::abs(route->Route().At(int(i)).Latitude - points[i].Latitude) <= kind.tolerance);
                QVERIFY(std::abs(route->Route().At(int(i)).Longitude - points[i].Longitude) <= kind.tolerance);
            }
            // Only the RTZ import is checked for its dialog title, which both RTZ exports share.
            if (QString(kind.importCommand) == "btnImportRtz")
                QCOMPARE(m_prompts.Last().dialog.title, QString("Import from RTZ File"));
        }

        // A file whose root is not gpx is refused, and no route plan is open afterwards.
        const QString bad = f.Paths().archive + "upper.gpx";
        // XML names are case-sensitive, so the root "GPX" is not "gpx".
        SaveFileAtomic(bad, "<?xml version=\"1.0\"?>\r\n<GPX><rte><name>x</name></rte></GPX>\r\n");
        m_prompts.ChooseFile(bad);
        f.Click("btnImportGPX");
        QCOMPARE(m_prompts.Messages().last(), "Unable to import the file: " + bad);
        // After the refused import no plan is open and the title shows no file.
        QVERIFY(!f.RoutePlan());
        QCOMPARE(f.windowTitle(), QString("Wayloft"));
    }

    void rtzFromAnotherProgram()
    {
        const QString sample = SharedData() + "/rtz/rtz11_all_optional.rtz";
        if (!QFileInfo::exists(sample))
            QSKIP("third-party samples not available");
        TFormMain &f = *m_form;
        m_prompts.ChooseFile(sample);
        f.Click("btnImportRtz");
        TFormRoutePlan *route = f.RoutePlan();
        QVERIFY(route);
        QCOMPARE(route->RouteModel()->rowCount(), 6);
        QCOMPARE(route->findChild<QLineEdit *>("RouteName")->text(), QString("RTZ1.1AllOptionalElementsAndAttributes"));
        // The route name is taken from the file's routeInfo.
        QVERIFY(route->Route().Header().Distance > 4000); // across the Pacific
        QVERIFY(!f.Lifecycle().IsDirty());

        // Two waypoints with one id: refused with the import's message, no route plan left.
        const QString bad = f.Paths().archive + "twice.rtz";
        // Both waypoints share id 4; everything else in the file is well formed.
        SaveFileAtomic(bad, "<route xmlns=\"http://www.cirm.org/RTZ/1/1\" version=\"1.1\"><routeInfo routeName=\"x\"/>"
                            "<waypoints><waypoint id=\"4\"><position lat=\"1\" lon=\"1\"/></waypoint>"
                            "<waypoint id=\"4\"><position lat=\"2\" lon=\"2\"/></waypoint></waypoints></route>");
        m_prompts.ChooseFile(bad);
        f.Click("btnImportRtz");
        QCOMPARE(m_prompts.Messages().last(), "Unable to import the file: " + bad);
        QVERIFY(!f.RoutePlan());
    }

    void routeReports()
    {
        TFormMain &f = *m_form;
        QVERIFY(QFileInfo::exists(Home() + "Templates/RepRoute.fr3")); // given at the first start
        TFormRoutePlan *route = NewWorkedRoute();
        QVERIFY(route);
        ReportService &reports = route->Reports();
        int pages = 0;
        // Preview and file opening are replaced with lambdas that record the page count and the
        // file name, so no window or external program appears.
        reports.showPreview = [&pages](TFormPreview &preview) { pages = preview.PageCount(); };
        QString opened;
        reports.openFile = [&opened](const QString &file) { opened = file; };

        // Selecting the last row first shows that the preview resets the current waypoint.
        ClickRow(*route->RouteGrid(), 2);
        f.Click("btnRoutePrintPreview");
        QVERIFY(pages >= 1);
        QCOMPARE(route->Route().Current(), 0); // the report leaves the route on its first waypoint
        QCOMPARE(route->RouteGrid()->currentIndex().row(), 0);

        const QString text = Home() + "route.txt";
        m_prompts.ChooseFile(text);
        // Ctrl+E is the route Export shortcut; the scripted path receives the text, which then
        // goes to openFile.
        QTest::keyClick(&f, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(opened, text);
        const QString exported = QString::fromUtf8(ReadAll(text));
        // The exported text must hold Bravo and both leg distances of the worked route.
        for (const char *part : {"Bravo", "836.14", "563.82"})
            QVERIFY2(exported.contains(part), part);

        pages = 0;
        f.Click("btnLibraryPrintPreview");
        QVERIFY(pages >= 1);
        // The library preview shows no message.
        QVERIFY(m_prompts.Messages().isEmpty());

        QVERIFY(QFile::remove(Home() + "Templates/RepRoute.fr3"));
        QVERIFY(QFile::remove(Home() + "Templates/RepLibrary.fr3"));
        // All four route report commands need RepRoute.fr3 and each names it once; prompts are
        // cleared before each so the comparison sees one message.
        for (const char *command : {"btnRoutePrintPreview", "btnRoutePrint", "btnRouteExport", "btnDesign"}) {
            m_prompts.Clear();
            f.Click(command);
            QCOMPARE(m_prompts.Messages(), QStringList{"Unable to find 'RepRoute.fr3' file."});
        }
        m_prompts.Clear();
        f.Click("btnLibraryPrint");
        // The library report names its own template.
        QCOMPARE(m_prompts.Messages(), QStringList{"Unable to find 'RepLibrary.fr3' file."});

        // Without a route plan the report keys do nothing.
        f.Lifecycle().SetDirty(false);
        // The change flag is cleared first so Close asks nothing.
        f.Click("btnClose");
        m_prompts.Clear();
        QTest::keyClick(&f, Qt::Key_P, Qt::ControlModifier);
        // Ctrl+P without a plan shows nothing at all, not even a message.
        QVERIFY(m_prompts.Shown().empty());
    }

    void libraryCommands()
    {
        TFormMain &f = *m_form;
        f.Click("btnNew");
        TFormRoutePlan *route = f.RoutePlan();
        route->Tabs()->setCurrentIndex(1);
        // Latitude "20-30.5s" reads as degrees and minutes, 20° 30.500' S, and "030-15w" as 030°
        // 15.000' W, which the detail boxes check below.
        AddLibraryWaypoints({{"2", "Bravo", "20n", "20e"}, {"3", "Charlie", "20-30.5s", "030-15w"}});
        WaypointView &grid = *route->LibraryGrid();
        // Three rows: the starter waypoint plus the two typed.
        QCOMPARE(grid.model()->rowCount(), 3);
        QVERIFY(!f.Lifecycle().IsDirty()); // adding to the library is no change of the route plan

        ClickRow(grid, 2);
        QCOMPARE(Box(*route, "LibWpId"), QString("3"));
        QCOMPARE(Box(*route, "LibWpName"), QString("Charlie"));
        QCOMPARE(Box(*route, "LibLatitude"), QString("20° 30.500' S"));
        QCOMPARE(Box(*route, "LibLongitude"), QString("030° 15.000' W"));

        // A double click edits the selected waypoint, which marks the route plan changed.
        QString seen;
        OnModal([&](QDialog &d) {
            seen = d.objectName();
            Type(d, "edtName", "Charlie Two");
            Press(d, "btnSave");
        });
        // A double click on row 2 opens the library edit dialog for that waypoint.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(2, 1)).center());
        QCOMPARE(seen, QString("TFormEditLibWp"));
        QCOMPARE(grid.model()->index(2, 1).data().toString(), QString("Charlie Two"));
        QCOMPARE(Box(*route, "LibWpName"), QString("Charlie Two"));
        // Unlike adding, editing a library waypoint marks the route plan changed.
        QVERIFY(f.Lifecycle().IsDirty());

        m_prompts.Answer(PromptAnswer::No);
        f.Click("btnLibraryDeleteWpt");
        QCOMPARE(m_prompts.Last().text, QString("Delete waypoint - \"Charlie Two\""));
        // No leaves all three rows.
        QCOMPARE(grid.model()->rowCount(), 3);
        m_prompts.Answer(PromptAnswer::Yes);
        f.Click("btnLibraryDeleteWpt");
        QCOMPARE(grid.model()->rowCount(), 2);
        // After the delete the detail boxes are empty exactly when the library has no current
        // waypoint.
        QCOMPARE(Box(*route, "LibWpId").isEmpty(), route->Library().Current() < 0);

        m_prompts.Answer(PromptAnswer::No);
        f.Click("btnLibraryDeleteAllWpts");
        QCOMPARE(m_prompts.Last().text, QString("Delete all library waypoints?"));
        QCOMPARE(grid.model()->rowCount(), 2);
        m_prompts.Answer(PromptAnswer::Yes);
        f.Click("btnLibraryDeleteAllWpts");
        QCOMPARE(grid.model()->rowCount(), 0);
        QCOMPARE(Box(*route, "LibWpName"), QString());
        m_prompts.Clear();
        f.Click("btnLibraryEditWpt");
        f.Click("btnLibraryDeleteWpt");
        // Edit and Delete on an empty library each show their message, in that order.
        QCOMPARE(m_prompts.Messages(), (QStringList{"There are no waypoints to edit.", "There are no waypoints to delete."}));
    }

    // Three kinds of bad library file, each with the start of the message it gets; the path is
    // appended to the message.
    void libraryFileRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("another root") << QByteArray("<?xml version=\"1.0\"?>\r\n<RoutePlan><Waypoints/></RoutePlan>\r\n")
                                      << "Unknown file format: ";
        QTest::newRow("not XML") << QByteArray("WpId;WpName\r\n1;A\r\n") << "Unable to open the file: ";
        QTest::newRow("waypoint without its name")
            << QByteArray("<?xml version=\"1.0\"?>\r\n<Library><Waypoints><WpId>7</WpId><Latitude>1</Latitude>"
                          "<Longitude>1</Longitude><Description/></Waypoints></Library>\r\n")
            << "Unable to load the file: ";
    }
    void libraryFileRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        TFormMain &f = *m_form;
        f.Click("btnNew");
        TFormRoutePlan *route = f.RoutePlan();
        route->Tabs()->setCurrentIndex(1);
        AddLibraryWaypoints({{"2", "Bravo", "20n", "20e"}});
        const QString bad = f.Paths().archive + "faulty.xml";
        SaveFileAtomic(bad, content);
        m_prompts.ChooseFile(bad);
        f.Click("btnLibraryOpen");
        QCOMPARE(m_prompts.Messages(), QStringList{message + bad});
        // On refusal the file name, status panel and grid all keep the previous library.
        QCOMPARE(f.LibraryFile(), Home() + "Waypoints/default.xml");
        QCOMPARE(f.StatusText(1), QString("Waypoints Library: default.xml"));
        QCOMPARE(route->LibraryGrid()->model()->rowCount(), 2);
        QCOMPARE(route->Library().At(1).WpName, QString("Bravo"));
        // A refused file is not copied into the Waypoints folder, unlike an accepted one.
        QVERIFY(!QFileInfo::exists(Home() + "Waypoints/faulty.xml"));
    }

    void libraryFiles()
    {
        TFormMain &f = *m_form;
        f.Click("btnNew");
        TFormRoutePlan *route = f.RoutePlan();
        route->Tabs()->setCurrentIndex(1);

        // Open Library takes a library from elsewhere and keeps a copy by name.
        TWaypointLibrary other;
        // Each entry is number, name, latitude, longitude and description.
        other.Assign({{5, "Echo", 1.5, -2.5, "e"}, {6, "Foxtrot", 3, 4, ""}});
        const QString elsewhere = f.Paths().archive + "Other.xml";
        other.SaveLibrary(elsewhere);
        m_prompts.ChooseFile(elsewhere);
        f.Click("btnLibraryOpen");
        QCOMPARE(m_prompts.Last().dialog.title, QString("Open"));
        QCOMPARE(QDir(m_prompts.Last().dialog.startFolder), QDir(Home() + "Waypoints"));
        // The current library is the chosen path, while a copy by the same name appears under
        // Waypoints.
        QCOMPARE(f.LibraryFile(), elsewhere);
        QCOMPARE(f.StatusText(1), QString("Waypoints Library: Other.xml"));
        QVERIFY(QFileInfo::exists(Home() + "Waypoints/Other.xml"));
        QCOMPARE(Column(*route->LibraryGrid(), 1), (QStringList{"Echo", "Foxtrot"}));
        QVERIFY(QFileInfo::exists(Home() + "Waypoints/default.xml")); // the library before was saved first

        // New Library: a name taken is refused in the dialog, a new one becomes current.
        QString seen;
        OnModal([&](QDialog &d) {
            seen = d.objectName();
            Type(d, "edtLibraryName", "North Sea");
            Press(d, "btnOK");
        });
        f.Click("btnLibraryNew");
        QCOMPARE(seen, QString("TFormNewLibrary"));
        QCOMPARE(f.StatusText(1), QString("Waypoints Library: North Sea.xml"));
        // A new library starts with one waypoint, the starter named "Name".
        QCOMPARE(Column(*route->LibraryGrid(), 1), QStringList{"Name"});
        QVERIFY(!QFileInfo::exists(Home() + "Waypoints/North Sea.xml")); // nothing written yet
        f.Click("btnLibrarySave");
        QVERIFY(QFileInfo::exists(Home() + "Waypoints/North Sea.xml"));

        // Save Library As asks and adopts the file.
        const QString copy = Home() + "Waypoints/Copy.xml";
        m_prompts.ChooseFile(copy);
        f.Click("btnLibrarySaveAs");
        // Save As proposes the current library's file name.
        QCOMPARE(m_prompts.Last().dialog.proposedName, QString("North Sea.xml"));
        QCOMPARE(f.StatusText(1), QString("Waypoints Library: Copy.xml"));
        QVERIFY(QFileInfo::exists(copy));
    }

    void largeLibrary()
    {
        constexpr int Count = 100000;
        std::vector<LibraryWaypoint> waypoints;
        waypoints.reserve(Count);
        for (int i = 0; i < Count; ++i)
            waypoints.push_back({i + 1, QString("WP %1").arg(i + 1), (i % 160) * 0.5 - 40, (i % 350) * 0.5 - 87, ""});
        TWaypointLibrary big;
        big.Assign(std::move(waypoints));
        big.SaveLibrary(Home() + "Waypoints/default.xml");

        TFormMain &f = *m_form;
        f.Click("btnNew");
        TFormRoutePlan *route = f.RoutePlan();
        QVERIFY(route);
        route->Tabs()->setCurrentIndex(1);
        WaypointView &grid = *route->LibraryGrid();
        QCOMPARE(grid.model()->rowCount(), Count);
        // Counted before scrolling, to show that scrolling creates no widget per row.
        const qsizetype widgets = grid.findChildren<QWidget *>().size();

        // The view asks only for the rows it shows, at the top and at the bottom.
        CountingLibraryModel counting(route->Library());
        // The counting model wraps the same library, so row count and content are unchanged.
        grid.setModel(&counting);
        // grab() paints the view once now; the second grab after scrolling paints the bottom rows.
        grid.grab();
        grid.scrollToBottom();
        grid.grab();
        QVERIFY(counting.rows.count(0));
        QVERIFY(counting.rows.count(Count - 1));
        // Fewer than 200 distinct rows out of 100000 were asked for; on failure the message shows
        // the count.
        QVERIFY2(counting.rows.size() < 200, qPrintable(QString::number(counting.rows.size())));
        QCOMPARE(grid.findChildren<QWidget *>().size(), widgets);
        // The form's own model goes back before the function ends, since the local counting model
        // is destroyed there and the grid lives on.
        grid.setModel(route->LibraryModel());
    }

    void minimumSizeShowsEverything()
    {
        TFormMain &f = *m_form;
        TFormRoutePlan *route = NewWorkedRoute();
        QVERIFY(route);
        f.resize(f.minimumSize());
        for (int tab : {0, 1}) {
            route->Tabs()->setCurrentIndex(tab);
            SaveScreenshot(f, tab == 0 ? "wayloft-route-minimum" : "wayloft-library-minimum");
            QWidget *page = route->Tabs()->currentWidget();
            const QRect area = page->rect();
            for (QWidget *w : page->findChildren<QWidget *>()) {
                // Only buttons, labels, line edits and tables are measured; other widgets and
                // hidden ones are skipped.
                if (!w->isVisible() || (!qobject_cast<QAbstractButton *>(w) && !qobject_cast<QLabel *>(w)
                                            && !qobject_cast<QLineEdit *>(w) && !qobject_cast<QTableView *>(w)))
                    continue;
                // The widget's rectangle in page coordinates must lie wholly inside the page.
                const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
                QVERIFY2(area.contains(r), qPrintable(w->objectName()));
                if (auto *label = qobject_cast<QLabel *>(w))
                    QVERIFY2(ShowsWholeText(*label), qPrintable(label->text()));
                if (auto *button = qobject_cast<QPushButton *>(w))
                    QVERIFY2(button->width() >= button->sizeHint().width() - 2, qPrintable(button->text()));
            }
            // Every column of the grid fits; no horizontal scrolling.
            QTableView *grid = tab == 0 ? static_cast<QTableView *>(route->RouteGrid()) : route->LibraryGrid();
            QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
            // At least three rows must fit in the grid's viewport.
            QVERIFY(grid->viewport()->height() >= 3 * grid->verticalHeader()->defaultSectionSize());
            if (tab == 0) {
                QVERIFY(route->Footer()->isVisible());
                QVERIFY(route->Footer()->height() >= route->Footer()->sizeHint().height());
            }
        }
    }

    void settingsKeepTheLibrary()
    {
        QVERIFY(NewWorkedRoute());
        OnModal([](QDialog &d) {
            Type(d, "edtLibraryName", "North Sea");
            Press(d, "btnOK");
        });
        m_form->Click("btnLibraryNew");
        QCOMPARE(m_form->StatusText(1), QString("Waypoints Library: North Sea.xml"));
        // Exit cancelled: still running, settings written all the same.
        m_prompts.Answer(PromptAnswer::Cancel);
        // The worked route is unsaved, so Exit asks; Cancel keeps the window running.
        m_form->Click("btnExit");
        QVERIFY(m_form->isVisible());
        const QByteArray ini = ReadAll(Home() + "Wayloft.ini");
        QVERIFY(ini.contains("[Database]"));
        QVERIFY(ini.contains("DataBase=North Sea.xml"));
        // 820 is the default width the start test checks.
        QVERIFY(ini.contains("Width=820"));

        m_form->Lifecycle().SetDirty(false);
        // The flag is cleared so destroying the window asks nothing before the restart.
        m_form.reset();
        Start();
        QCOMPARE(m_form->LibraryFile(), Home() + "Waypoints/North Sea.xml");
        QCOMPARE(m_form->StatusText(1), QString("Waypoints Library: North Sea.xml"));
    }

    // A route plan opens, an exchange file is imported into a new untitled one: dropped on the
    // window, or named on the command line.
    void openByDropAndByName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("route plan") << "Voyage 12.wlf" << QByteArray() << "Wayloft [Voyage 12.wlf]" << QStringList();
        QTest::newRow("GPX") << "Passage.gpx"
                             << QByteArray("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
                                           "xmlns=\"http://www.topografix.com/GPX/1/1\"><rte><name>Passage</name>"
                                           "<rtept lat=\"10\" lon=\"10\"><name>Alpha</name></rtept>"
                                           "<rtept lat=\"11\" lon=\"11\"><name>Bravo</name></rtept></rte></gpx>\n")
                             << "Wayloft [Untitled.wlf]" << QStringList{"Alpha", "Bravo"};
        QTest::newRow("RT3") << "Passage.rt3"
                             << QByteArray("<?xml version=\"1.0\"?>\n<TSH_Route RtVersion=\"3\" RtName=\"Passage\">"
                                           "<WayPoints WPCount=\"2\"><WayPoint WPName=\"Alpha\" Lat=\"600\" Lon=\"600\"/>"
                                           "<WayPoint WPName=\"Bravo\" Lat=\"660\" Lon=\"660\"/></WayPoints></TSH_Route>\n")
                             << "Wayloft [Untitled.wlf]" << QStringList{"Alpha", "Bravo"};
    }

    void openByDropAndByName()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, title);
        QFETCH(QStringList, names);
        const QString path = m_form->Paths().archive + file;
        if (content.isEmpty())
            QVERIFY(PlaceFile(QStringLiteral(SUITE_TEST_DATA_DIR "/wayloft/route_unordered.wlf"), path));
        else
            SaveFileAtomic(path, content);

        // Named on the command line, in a window started as main() starts it.
        m_form.reset();
        m_form = std::make_unique<TFormMain>(&m_prompts);
        // Started with the path as its only argument, the way the program starts.
        StartProgramWindow(*m_form, {path});
        QCOMPARE(m_form->windowTitle(), title);
        QVERIFY(m_form->RoutePlan());
        if (!names.isEmpty())
            QCOMPARE(Column(*m_form->RoutePlan(), 1), names);
        QVERIFY(!m_form->Lifecycle().IsDirty());
        QVERIFY(m_prompts.Messages().isEmpty());

        // Dropped on a changed route plan: asked first; Cancel keeps it, No replaces it.
        m_form->Click("btnNew");
        m_form->SetDirty(true);
        m_prompts.Answer(PromptAnswer::Cancel);
        // DropFiles reports whether the drop was taken; with Cancel the plan stays and keeps its
        // mark.
        QVERIFY(DropFiles(*m_form, {path}));
        QCOMPARE(m_prompts.Last().text, QString("Current route plan has been changed.\n\rDo you want to save these changes?"));
        QVERIFY(m_form->Lifecycle().IsDirty());
        m_prompts.Answer(PromptAnswer::No);
        // No discards the changed plan and opens or imports the dropped file, unmarked.
        QVERIFY(DropFiles(*m_form, {path}));
        QCOMPARE(m_form->windowTitle(), title);
        QVERIFY(!m_form->Lifecycle().IsDirty());
        // Only route plans reach the recent list.
        QCOMPARE(ShownRecentFiles(m_form->RecentDocuments()), content.isEmpty() ? QStringList{path} : QStringList());
    }

    void recentLibraries()
    {
        TFormMain &f = *m_form;
        f.Click("btnNew");
        QStringList libraries;
        for (const char *name : {"Baltic.xml", "North Sea.xml"}) {
            TWaypointLibrary library;
            // Each library's one waypoint is named after its file, so the grid shows which file is
            // loaded.
            library.Assign({{7, name, 1, 2, ""}});
            const QString path = f.Paths().archive + name;
            library.SaveLibrary(path);
            m_prompts.ChooseFile(path);
            f.Click("btnLibraryOpen");
            // The newest entry goes first: after both loops and Save As the list is Saved, North
            // Sea, Baltic.
            libraries.prepend(path);
        }
        const QString saved = Home() + "Waypoints/Saved.xml";
        m_prompts.ChooseFile(saved);
        f.Click("btnLibrarySaveAs");
        libraries.prepend(saved);
        QCOMPARE(ShownRecentFiles(f.RecentLibraries()), libraries);
        // Entries are numbered from 1 with an access key, so index 2 reads "&3".
        QCOMPARE(f.RecentLibraries().Entry(2)->text(), QString("&3 Baltic.xml"));
        // Not the route plans' list, and no Ctrl keys of their own.
        QVERIFY(ShownRecentFiles(f.RecentDocuments()).isEmpty());
        QVERIFY(f.RecentLibraries().Entry(0)->shortcut().isEmpty());
        SaveMenuScreenshot(*f.Menu("mnuLibrary"), "wayloft-library-menu-recent");

        // The next start has them; choosing one opens it as Open Library does.
        m_form.reset();
        Start();
        m_form->Click("btnNew");
        QCOMPARE(ShownRecentFiles(m_form->RecentLibraries()), libraries);
        // Choosing Baltic moves it to the front: Baltic, Saved, North Sea.
        m_form->RecentLibraries().Entry(2)->trigger();
        QCOMPARE(m_form->LibraryFile(), libraries[2]);
        QCOMPARE(m_form->StatusText(1), QString("Waypoints Library: Baltic.xml"));
        QCOMPARE(Column(*m_form->RoutePlan()->LibraryGrid(), 1), QStringList{"Baltic.xml"});
        QCOMPARE(ShownRecentFiles(m_form->RecentLibraries()).first(), libraries[2]);

        // One that has gone is named and taken off; the current library stays.
        QVERIFY(QFile::remove(libraries[1]));
        // Entry 2 is now North Sea, whose file was removed; after the message the list is Baltic
        // then Saved.
        m_form->RecentLibraries().Entry(2)->trigger();
        QVERIFY(m_prompts.Messages().last().startsWith("Unable to open the file: " + libraries[1]));
        QCOMPARE(m_form->LibraryFile(), libraries[2]);
        QCOMPARE(ShownRecentFiles(m_form->RecentLibraries()), (QStringList{libraries[2], libraries[0]}));
    }

    // Each row gives the route plan's path, empty for a new one, and the base name every export
    // must propose.
    void exportsProposeRoutePlanName_data()
    {
        QTest::addColumn<QString>("document"); // empty: a new route plan
        QTest::addColumn<QString>("proposed");
        QTest::newRow("saved") << QDir::homePath() + "/Voyages/Voyage 12.wlf" << "Voyage 12";
        QTest::newRow("untitled") << QString() << "Untitled";
    }

    void exportsProposeRoutePlanName()
    {
        QFETCH(QString, document);
        QFETCH(QString, proposed);
        TFormMain &f = *m_form;
        QString folder = f.Paths().archive;
        if (document.isEmpty()) {
            f.Click("btnNew");
        } else {
            folder = QFileInfo(document).path();
            // The folder lies outside Home(), so it is made here and removed at the end, since
            // init does not clear it.
            QDir().mkpath(folder);
            QVERIFY(PlaceFile(QStringLiteral(SUITE_TEST_DATA_DIR "/wayloft/route_unordered.wlf"), document));
            QVERIFY(f.OpenFile(document));
        }
        const struct { const char *command, *extension; } exports[] = {
            {"btnExportGPX", "gpx"}, {"btnExportRT3", "rt3"}, {"btnExportRtz", "rtz"}, {"btnRouteExport", "txt"},
        };
        for (const auto &e : exports) {
            // Each dialog is cancelled, so nothing is written and no message follows.
            m_prompts.CancelDialog();
            f.Click(e.command);
            QCOMPARE(QDir(m_prompts.Last().dialog.startFolder), QDir(folder));
            QCOMPARE(m_prompts.Last().dialog.proposedName, proposed + "." + e.extension);
        }
        // The library's report goes beside the route plan under the library's name.
        m_prompts.CancelDialog();
        f.Click("btnLibraryExport");
        QCOMPARE(QDir(m_prompts.Last().dialog.startFolder), QDir(folder));
        // The library export proposes the library's name, default, in the route plan's folder.
        QCOMPARE(m_prompts.Last().dialog.proposedName, QString("default.txt"));
        QVERIFY(m_prompts.Messages().isEmpty());
        QDir(QDir::homePath() + "/Voyages").removeRecursively();
    }

    // The waypoint grids offer the window's commands on a right click; Delete runs the delete
    // command with its question; Ctrl+C copies the row as tab-separated text.
    void waypointGridMenus()
    {
        TFormRoutePlan *route = NewWorkedRoute();
        QVERIFY(route);
        WaypointView &grid = *route->RouteGrid();
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(1, 0)); // the user's choice of row
        // The menu is prepared for the chosen index directly; the popup below is only for the
        // screenshot.
        grid.PrepareContextMenu(grid.currentIndex());
        QCOMPARE(VisibleIn(grid.ContextMenu()->actions()),
                 (QStringList{"btnRouteAddDBWpt", "btnRouteAddWpt", "btnRouteEditWpt", "btnRouteDeleteWpt",
                              "btnRouteDeleteAllWpts", "btnRouteMoveUp", "btnRouteMoveDown", "btnRouteReverse", "mnuCopy"}));
        grid.ContextMenu()->popup(grid.viewport()->mapToGlobal(grid.visualRect(grid.currentIndex()).center()));
        SaveScreenshot(*grid.ContextMenu(), "wayloft-route-menu");
        grid.ContextMenu()->hide();
        // The library grid's menu is prepared with no index.
        route->LibraryGrid()->PrepareContextMenu({});
        QCOMPARE(VisibleIn(route->LibraryGrid()->ContextMenu()->actions()),
                 (QStringList{"btnLibraryNewWpt", "btnLibraryEditWpt", "btnLibraryDeleteWpt", "btnLibraryDeleteAllWpts", "mnuCopy"}));

        QStringList cells;
        // Row 1 is Bravo; its display texts joined by tabs are the clipboard text expected.
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            cells << grid.model()->index(1, c).data().toString();
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), cells.join(QLatin1Char('\t')));

        m_prompts.Clear();
        // Answers are used in the order queued: No for the first Delete key, Yes for the second.
        m_prompts.Answer(PromptAnswer::No).Answer(PromptAnswer::Yes);
        QTest::keyClick(&grid, Qt::Key_Delete);
        QCOMPARE(grid.model()->rowCount(), 3);
        QTest::keyClick(&grid, Qt::Key_Delete);
        QCOMPARE(grid.model()->rowCount(), 2);
        QCOMPARE(m_prompts.Shown().size(), size_t(2));
        for (const PromptRecord &question : m_prompts.Shown())
            QCOMPARE(question.text, QStringLiteral("Delete waypoint - \"") + cells[1] + QStringLiteral("\" ?"));
    }

    // A command key pressed in a header box runs the command.
    void commandKeysWhileTyping_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("extension"); // of the file dialog the command shows
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << "wlf";
        QTest::newRow("Ctrl+E") << int(Qt::Key_E) << "txt";
    }
    void commandKeysWhileTyping()
    {
        QFETCH(int, key);
        QFETCH(QString, extension);
        m_form->Click("btnNew");
        TFormRoutePlan *route = m_form->RoutePlan();
        QVERIFY(route);
        m_form->activateWindow();
        // The window must be active for its shortcuts to reach the box.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        auto *box = route->findChild<QLineEdit *>(QStringLiteral("RouteName"));
        QVERIFY(box);
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("Coastal"));
        // The filter is parented to the box, so it is deleted with it.
        box->installEventFilter(new ClaimsCtrlKeys(box));
        m_prompts.Clear();
        // The dialog is cancelled so no file is written and no further prompt follows.
        m_prompts.CancelDialog();
        QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(m_prompts.Shown().size(), size_t(1));
        QCOMPARE(m_prompts.Shown()[0].dialog.defaultExt, extension);
    }
};

// Makes the QApplication and runs the slots; the moc include after it is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestWayloftMain)
#include "tst_wayloft_main.moc"
