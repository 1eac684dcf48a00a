/*
 * Drives the survey program's main window through its real menus, keys, dialogs and file choices,
 * and checks what the window shows in its title, status panels, menus, boxes and prepared reports.
 * Each test starts a fresh main window in init() and ends it in cleanup(). Prompts are scripted
 * through one shared WindowedPrompts object, which records every notice and answers file and save
 * questions in place of a user. Modal dialogs are handled by registering an OnModal handler before
 * the click that opens them, and any failure inside that handler lands in m_dialogFailure for the
 * test to report. Survey tests first copy a ship file into the data folder so the new-survey
 * dialog can offer it.
 */
#include "DataModule.h"
#include "DesktopTestSupport.h"
#include "KeelmarkGui.h"
#include "Prompts.h"
#include "ReportService.h"
#include "TFormPreview.h"
#include "UnitManager.h"
#include "Xml.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// The eleven commands that only belong to an open survey. startState expects every one hidden and
// automaticSurveyEndToEnd expects every one shown.
const QStringList DocumentCommands{"btnClose", "btnSave", "btnSaveAs", "btnExport", "btnPreview", "btnPrint",
                                   "btnCalculate", "btnProperties", "btnDesign", "btnPrintDesignReport",
                                   "btnPreviewDesignedReport"};

// Builds the path by joining string literals at compile time, so SUITE_TEST_DATA_DIR has to expand
// to a string literal. For example, Fixture("auto_metric.kmf") names that file in the keelmark
// subfolder of the test data.
QString Fixture(const QString &name) { return QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark/") + name; }

// Every caption of the survey tab that shows has room for its whole text.
QStringList CutCaptions(const TFormBase &form)
{
    // Walks every survey field by index and asks the form for its caption. A null caption is
    // skipped, and so is a hidden one, so only the current tab is checked. Each cut caption is
    // listed with its usable width and the width its text needs, for example "Density [t/m3] (80 <
    // 95)", so a failing test names the caption and the missing pixels.
    QStringList cut;
    for (int i = 0; i < int(SurveyDocument::Fields().size()); ++i) {
        QLabel *caption = form.CaptionOf(i);
        if (caption && caption->isVisible() && !ShowsWholeText(*caption))
            cut << caption->text() + QStringLiteral(" (%1 < %2)").arg(caption->contentsRect().width()).arg(caption->fontMetrics().horizontalAdvance(caption->text()));
    }
    return cut;
}

// The texts of a prepared report, page by page.
QString PreparedText(const PreparedReport &report)
{
    // Every object's text goes on its own line, in page order, so tests can look for one figure
    // with contains() without caring about layout.
    QString all;
    for (const PreparedPage &page : report.pages)
        for (const PreparedObject &object : page.objects)
            all += object.text + QLatin1Char('\n');
    return all;
}

// A notice takes the focus as the real message box does: a modal window is shown and
// closed, and the main window gets the focus back.
class WindowedPrompts : public ScriptedPrompts
{
public:
    // Off by default, so notices are only recorded. A test turns it on only around typing that has
    // to contend with focus stealing.
    bool windowed = false;
    void ShowMessage(const QString &text, MessageKind kind, const QString &title = {}) override
    {
        // The base class still records the notice, so Messages() sees it whether or not a window
        // is shown.
        ScriptedPrompts::ShowMessage(text, kind, title);
        if (!windowed)
            return;
        // The active window is the parent, so the box is modal over the main window and focus
        // returns there when it closes.
        QDialog box(QApplication::activeWindow());
        box.setWindowTitle(QStringLiteral("Notice"));
        // The timer is owned by the box, so it fires inside the box's own event loop and accepts
        // it after 30 ms. This keeps exec() below from blocking the test.
        QTimer::singleShot(30, &box, &QDialog::accept);
        box.exec();
    }
};

} // namespace

// One test class for the main window. Qt Test runs init before each test slot and cleanup after
// it, so every slot gets a new window and every slot's leftovers are checked by EndKeelmark.
class TestKeelmarkMain : public QObject
{
    Q_OBJECT

    WindowedPrompts m_prompts;
    // Owned here so tests can end the window and create a new one in its place, as the restart
    // checks in openByNameDropAndRecentList do.
    std::unique_ptr<TFormMain> m_form;
    // Filled by OnModal handlers when a control they press is missing or a dialog never shows.
    // Cleared in init, so an empty string means every expected dialog was handled.
    QString m_dialogFailure;

    // Puts a fresh copy of a ship fixture into the program's data folder, where the new-survey
    // dialog looks for ships.
    void PlaceShip(const QString &name)
    {
        const QString target = m_form->Paths().data + name;
        // QFile::copy refuses to overwrite, so any earlier copy is removed first. QVERIFY returns
        // from this helper only, so callers keep running after a failed copy.
        QFile::remove(target);
        QVERIFY(QFile::copy(Fixture(name), target));
    }

    // New, Auto Survey through the real dialog: the units, condition and list correction
    // chosen, the ship picked from the drop-down.
    bool NewAuto(const char *units, const char *condition, bool listCorrection, const QString &ship)
    {
        // The handler has to be armed before the click, because the click opens the dialog modally
        // and does not return until the dialog closes. The lambda captures by value, so the units
        // and ship it was given stay valid when the dialog opens later.
        OnModal([=](QDialog &dialog) {
            Press(dialog, units);
            Press(dialog, condition);
            auto &list = Part<QAbstractButton>(dialog, "chkListCorrection");
            // The checkbox is clicked only when it differs from the wanted state, so the result
            // does not depend on the dialog's default.
            if (list.isChecked() != listCorrection)
                list.click();
            ChooseShip(dialog, ship);
            Press(dialog, "btnOK");
        }, &m_dialogFailure);
        m_form->Click("btnNewAuto");
        // Succeeds only when the dialog was handled without error and a survey form now exists.
        // Cancelling the dialog would leave FormBase() null and fail here.
        return m_dialogFailure.isEmpty() && m_form->FormBase();
    }

    // Same pattern as NewAuto, but the caller's lambda sets every choice before OK is pressed.
    bool NewManual(const std::function<void(QDialog &)> &choose)
    {
        OnModal([=](QDialog &dialog) {
            choose(dialog);
            Press(dialog, "btnOK");
        }, &m_dialogFailure);
        m_form->Click("btnNewManual");
        return m_dialogFailure.isEmpty() && m_form->FormBase();
    }

    // Shows each tab at the window's smallest size, saves a screenshot of it and fails on the
    // first cut caption. Then it restores the size and saves one more full-size shot of the first
    // tab.
    void Screens(const QString &name)
    {
        TFormMain &f = *m_form;
        // The size is kept so the window can be put back afterwards. Later steps in the calling
        // test run at the normal size.
        const QSize full = f.size();
        f.resize(f.minimumSize());
        QTabWidget *pages = f.FormBase()->Pages();
        // These names follow the tab order: tab 0 initial, tab 1 final, tab 2 ballast. The ballast
        // grid is on index 2, the same index the tests switch to before typing into it.
        const QStringList tabs{"initial", "final", "ballast"};
        for (int t = 0; t < pages->count(); ++t) {
            pages->setCurrentIndex(t);
            SaveScreenshot(f, name + "-" + tabs[t] + "-minimum");
            const QStringList cut = CutCaptions(*f.FormBase());
            // QVERIFY2 returns from Screens only. The calling test goes on, but Qt Test still
            // marks it failed.
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
        }
        pages->setCurrentIndex(0);
        f.resize(full);
        SaveScreenshot(f, name);
    }

private Q_SLOTS:
    void init()
    {
        // The failure text is cleared so that one test's dialog error cannot make the next test's
        // NewAuto or NewManual fail.
        m_dialogFailure.clear();
        m_form = StartKeelmark(m_prompts);
        // Waits until the window is really active, because key clicks such as F4 and F6 go to the
        // focused window.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    // EndKeelmark has to succeed, so a test that leaves the window in a state that will not close
    // fails here.
    void cleanup() { QVERIFY(EndKeelmark(m_form, m_prompts)); }

    void startState()
    {
        TFormMain &f = *m_form;
        QCOMPARE(f.windowTitle(), QString("Keelmark"));
        QCOMPARE(f.StatusText(0), QString("Ready..."));
        QCOMPARE(f.StatusText(1), QString());
        QCOMPARE(f.StatusText(2), QString());
        // Without a survey the Edit menu is listed as visible on the menu bar, while only the
        // File, Ship and Help contents are checked item by item.
        QCOMPARE(VisibleIn(f.menuBar()->actions()), (QStringList{"mnuFile", "mnuEdit", "mnuShip", "mnuHelp"}));
        QCOMPARE(VisibleMenuItems(f, "mnuFile"), (QStringList{"btnNew", "btnOpen", "btnExit"}));
        QCOMPARE(VisibleMenuItems(f, "mnuShip"), QStringList{"btnShipManager"});
        QCOMPARE(VisibleMenuItems(f, "mnuHelp"), (QStringList{"btnHelpContents", "btnHelpVisitWeb", "btnAbout"}));
        QCOMPARE(VisibleMenuItems(f, "btnNew"), (QStringList{"btnNewManual", "btnNewAuto"}));
        QCOMPARE(VisibleToolButtons(f), (QStringList{"btnNew", "btnOpen", "btnShipManager", "btnHelpContents", "btnAbout", "btnExit"}));
        // Two separators with no survey, against seven once a survey opens and the document
        // commands appear.
        QCOMPARE(VisibleToolSeparators(f), 2);
        for (const QString &name : DocumentCommands)
            QVERIFY2(!f.Command(name)->isVisible(), qPrintable(name));
        // The smallest and the starting sizes are fixed. Tests that shrink the window to its
        // minimum check their layouts against exactly 600 by 500.
        QCOMPARE(f.minimumSize(), QSize(600, 500));
        QCOMPARE(f.size(), QSize(820, 755));
        // The test executable has no help file beside it.
        QVERIFY(!f.Command("btnHelpContents")->isEnabled());
        QCOMPARE(f.ToolBar()->objectName(), QString("Standard"));
        // The folders exist from the start, the standard template in its folder.
        for (const char *sub : {"Templates", "Archive", "Data"})
            QVERIFY(QFileInfo(KeelmarkHome() + sub).isDir());
        QVERIFY(QFileInfo::exists(KeelmarkHome() + "Templates/RepKeelmark.fr3"));
        SaveScreenshot(f, "keelmark-start");
        // The window is shrunk last, so the start screenshot above shows the default size.
        f.resize(f.minimumSize());
        SaveScreenshot(f, "keelmark-start-minimum");
    }

    // One row per command and menu. The caption keeps its access-key ampersand, the hint is the
    // tooltip, and an empty shortcut means none is set.
    void commandTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("New") << "btnNew" << "New" << "New Survey" << "";
        QTest::newRow("Manual") << "btnNewManual" << "&Manual Survey" << "Manual Survey" << "";
        QTest::newRow("Auto") << "btnNewAuto" << "&Auto Survey" << "Auto Survey" << "";
        QTest::newRow("Open") << "btnOpen" << "&Open" << "Open" << "Ctrl+O";
        QTest::newRow("Close") << "btnClose" << "&Close" << "Close" << "Ctrl+W";
        QTest::newRow("Save") << "btnSave" << "&Save" << "Save" << "Ctrl+S";
        QTest::newRow("Save As") << "btnSaveAs" << "Save &As..." << "Save As" << "";
        QTest::newRow("Export") << "btnExport" << "&Export Report" << "Export Report" << "Ctrl+E";
        QTest::newRow("Preview") << "btnPreview" << "Preview &Report" << "Preview Report" << "";
        QTest::newRow("Print") << "btnPrint" << "&Print Report" << "Print Report" << "Ctrl+P";
        QTest::newRow("Design") << "btnDesign" << "&Design Report" << "Design Report" << "";
        QTest::newRow("Print designed") << "btnPrintDesignReport" << "Pr&int Designed Report" << "Print Designed Report" << "";
        QTest::newRow("Preview designed") << "btnPreviewDesignedReport" << "Pre&view Designed Report" << "Preview Designed Report" << "";
        QTest::newRow("Exit") << "btnExit" << "E&xit" << "Exit" << "";
        QTest::newRow("Recalculate") << "btnCalculate" << "&Recalculate" << "Recalculate" << "F5";
        QTest::newRow("Ship manager") << "btnShipManager" << "&Ship Manager" << "Ship Manager" << "F4";
        QTest::newRow("Properties") << "btnProperties" << "&Properties" << "Properties" << "F6";
        QTest::newRow("Contents") << "btnHelpContents" << "&Contents" << "Contents" << "F1";
        QTest::newRow("Web") << "btnHelpVisitWeb" << "&Visit Web Site" << "Visit Web Site" << "";
        QTest::newRow("About") << "btnAbout" << "&About" << "About" << "";
        QTest::newRow("File menu") << "mnuFile" << "&File" << "File" << "";
        QTest::newRow("Ship menu") << "mnuShip" << "&Ship" << "Ship" << "";
        QTest::newRow("Help menu") << "mnuHelp" << "&Help" << "Help" << "";
    }
    void commandTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, shortcut);
        QAction *a = m_form->Command(name);
        QVERIFY(a);
        // SameCaption is used in place of an exact compare, and on failure the message shows the
        // caption the action really has.
        QVERIFY2(SameCaption(a->text(), caption), qPrintable(a->text()));
        QCOMPARE(a->toolTip(), hint);
        QCOMPARE(a->shortcut().toString(), shortcut);
        // The hint shows in the first panel while the command is under the mouse.
        a->hover();
        QCOMPARE(m_form->StatusText(0), hint);
        // A Leave event on the tool bar stands in for the mouse moving away, and the panel falls
        // back to the idle text.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_form->ToolBar(), &leave);
        QCOMPARE(m_form->StatusText(0), QString("Ready..."));
    }

    // Every menu and item has an access key of its own within its menu.
    void accessKeys() { QCOMPARE(AccessKeyProblems(*m_form), QStringList()); }

    // The worked example of the automatic method, typed as a surveyor types it.
    void automaticSurveyEndToEnd()
    {
        TFormMain &f = *m_form;
        PlaceShip("Example Bulker.xml");
        QVERIFY2(NewAuto("rgUnits_0", "rgCondition_0", true, "Example Bulker"), qPrintable(m_dialogFailure));
        // A new survey has no file yet and is titled Untitled.kmf until it is saved.
        QCOMPARE(f.windowTitle(), QString("Keelmark [Untitled.kmf]"));
        QCOMPARE(f.StatusText(1), QString("Auto Metric"));
        QCOMPARE(f.StatusText(2), QString("Loading"));
        for (const QString &name : DocumentCommands)
            QVERIFY2(f.Command(name)->isVisible(), qPrintable(name));
        // Seven separators once the survey commands are on the tool bar, against two before a
        // survey.
        QCOMPARE(VisibleToolSeparators(f), 7);
        TFormBase &form = *f.FormBase();
        QCOMPARE(f.DocumentWidget(), &form);
        QCOMPARE(form.Pages()->tabText(form.Pages()->currentIndex()), QString("Initial Survey"));
        QCOMPARE(Shown(form, "txtShipName"), QString("Example Bulker"));
        QCOMPARE(Shown(form, "txtLBP"), QString("180.000"));
        QCOMPARE(Shown(form, "txtLightShip"), QString("8000.000"));
        QCOMPARE(Shown(form, "txtDensity1"), QString("1.0250"));
        // The ship file's values and the computed corrections are read-only, on the button face.
        for (const char *name : {"txtShipName", "txtLBP", "txtDispl1", "txtFdwCor1", "txtNetDispl1", "txtBallastWater1"}) {
            auto *box = qobject_cast<QLineEdit *>(form.Box(SurveyDocument::FieldIndex(name)));
            QVERIFY2(box->isReadOnly(), name);
            // Read-only boxes take the button colour as their base, so a surveyor can tell
            // computed values from inputs by colour alone.
            QCOMPARE(box->palette().color(QPalette::Base), box->palette().color(QPalette::Button));
        }
        auto *input = qobject_cast<QLineEdit *>(form.Box(SurveyDocument::FieldIndex("txtFwdPort1")));
        QVERIFY(!input->isReadOnly());
        QVERIFY(input->palette().color(QPalette::Base) != input->palette().color(QPalette::Button));
        // Number inputs are right-aligned. Only the horizontal bits are compared, so a vertical
        // alignment flag does not matter.
        QCOMPARE(input->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

        // Drafts and deductibles are typed in the order a surveyor fills the form in. Every Type
        // call triggers a recalculation, so the final values below come out of the last pass.
        const std::pair<const char *, const char *> typed[] = {
            {"txtVoyageNumber", "V-7"}, {"txtDate1", "12.03 08:00"}, {"txtDensity1", "1.020"},
            {"txtFwdPort1", "7.50"}, {"txtFwdStbd1", "7.52"}, {"txtAftPort1", "8.50"}, {"txtAftStbd1", "8.52"},
            {"txtMidPort1", "7.98"}, {"txtMidStbd1", "8.04"},
            {"txtFuelOil1", "1200"}, {"txtDieselOil1", "100"}, {"txtLubOil1", "20"}, {"txtFreshWater1", "300"}};
        for (const auto &[name, text] : typed)
            Type(form, name, text);
        // 200 m3 in the fore peak at 1.025 t/m3: 205 t of ballast, 1825 t of deductibles in all.
        form.Pages()->setCurrentIndex(2);
        BallastView &grid = *form.Grid();
        // Worked numbers: 200 m3 at the default 1.025 t/m3 gives 205.000 t. The final-weight
        // column stays 0.000 t, because only the initial survey was filled in.
        TypeInCell(grid, RowOf(grid, "Fore Peak"), int(BallastColumn::InitVolume), "200");
        QCOMPARE(form.GridFooter()->TextAt(int(BallastColumn::InitWeight)), QString("205.000 t"));
        QCOMPARE(form.GridFooter()->TextAt(int(BallastColumn::FinalWeight)), QString("0.000 t"));
        form.Pages()->setCurrentIndex(0);

        // The corrections add up: 28358.445 + 0.022 - 96.419 + 5.945 - 137.893 = 28130.100. Less
        // 1825 t of deductibles (1200 + 100 + 20 + 300 + 205) that is the net 26305.101, to
        // rounding. Less the 8000 t light ship it gives the constant 18305.101.
        const std::pair<const char *, const char *> results[] = {
            {"txtFdwCor1", "-0.011"}, {"txtAftCor1", "0.023"}, {"txtMidCor1", "0.003"},
            {"txtTrim1", "-1.034"}, {"txtMeanOfMeans1", "8.014"}, {"txtHull1", "Hog"},
            {"txtDispl1", "28358.445"}, {"txtListCor1", "0.022"}, {"txt1stCor1", "-96.419"},
            {"txt2ndCor1", "5.945"}, {"txtDensityCor1", "-137.893"}, {"txtBallastWater1", "205.000"},
            {"txtTotalDeductibles1", "1825.000"}, {"txtNetDispl1", "26305.101"}, {"txtConstant", "18305.101"}};
        for (const auto &[name, text] : results)
            QCOMPARE(Shown(form, name), QString(text));
        QVERIFY(m_prompts.Messages().isEmpty());
        // Screens also fails the test if any caption is cut at the smallest window size.
        Screens("keelmark-auto-metric");

        // The report preview shows the survey's figures and its tanks.
        QString reportText;
        // The hook catches the preview window before it is shown, so the prepared report's text
        // can be read without a window staying open.
        form.Reports()->showPreview = [&reportText](TFormPreview &preview) { reportText = PreparedText(preview.Report()); };
        f.Click("btnPreview");
        for (const char *part : {"Example Bulker", "V-7", "26305.101", "-96.419", "1825.000", "Fore Peak", "205.000"})
            QVERIFY2(reportText.contains(QLatin1String(part)), part);
        QVERIFY(m_prompts.Messages().isEmpty());

        // Save, close, open: the same survey.
        const QStringList before = AllShown(form);
        // The survey is saved in the archive folder that the program created at start.
        const QString path = f.Paths().archive + "Example.kmf";
        m_prompts.ChooseFile(path);
        f.Click("btnSaveAs");
        QCOMPARE(f.windowTitle(), QString("Keelmark [Example.kmf]"));
        // Closing the survey also clears the kind panel, which proves that no document stays
        // behind.
        f.Click("btnClose");
        QVERIFY(!f.FormBase());
        QCOMPARE(f.StatusText(1), QString());
        m_prompts.ChooseFile(path);
        f.Click("btnOpen");
        QVERIFY(f.FormBase());
        // Every shown value, computed ones included, comes back the same after a save and reopen.
        QCOMPARE(AllShown(*f.FormBase()), before);
        QCOMPARE(f.windowTitle(), QString("Keelmark [Example.kmf]"));
        QCOMPARE(f.StatusText(2), QString("Loading"));

        // Properties: Discharging shows at once; the cargo is what the ship had on board.
        OnModal([](QDialog &dialog) {
            // Index 1 of the condition group is Discharging. The condition panel changes without
            // any other command being needed.
            Press(dialog, "rgCondition_1");
            Press(dialog, "btnOK");
        }, &m_dialogFailure);
        // The window has to be active again after the save and open prompts, or the F6 key would
        // not reach it.
        Activate(f);
        QTest::keyClick(&f, Qt::Key_F6);
        QCOMPARE(m_dialogFailure, QString());
        QCOMPARE(f.StatusText(2), QString("Discharging"));
        // When discharging, the ship's load is counted as cargo instead of constant. The 18305.101
        // t that was the constant while loading becomes the total cargo, and the constant shows
        // 0.000.
        QCOMPARE(Shown(*f.FormBase(), "txtConstant"), QString("0.000"));
        QCOMPARE(Shown(*f.FormBase(), "txtTotalCargo"), QString("18305.101"));
        f.Click("btnSave");
        QCOMPARE(f.windowTitle(), QString("Keelmark [Example.kmf]"));
        // Cancel recalculates all the same, which marks the survey.
        OnModal([](QDialog &dialog) { Press(dialog, "btnCancel"); }, &m_dialogFailure);
        // The dialog is opened from the menu command this time, where the step above used the F6
        // shortcut.
        f.Click("btnProperties");
        QCOMPARE(m_dialogFailure, QString());
        QCOMPARE(f.StatusText(2), QString("Discharging"));
        // The star in the title marks unsaved changes. Here it comes from the recalculation that
        // runs even when the dialog is cancelled.
        QCOMPARE(f.windowTitle(), QString("Keelmark [Example.kmf*]"));
    }

    // A manual survey in imperial units: the hydrostatic values typed, the list correction's
    // own example, 1000 ft3 of ballast.
    void manualImperialSurveyEndToEnd()
    {
        TFormMain &f = *m_form;
        // Index 1 of the units group is imperial. The list-correction box is pressed once, which
        // turns it on, since the side drafts and side T.P.C. typed below are then editable.
        QVERIFY2(NewManual([](QDialog &dialog) {
            Press(dialog, "rgUnits_1");
            Press(dialog, "rgCondition_0");
            Press(dialog, "chkListCorrection");
        }), qPrintable(m_dialogFailure));
        QCOMPARE(f.StatusText(1), QString("Manual Imperial"));
        QCOMPARE(f.StatusText(2), QString("Loading"));
        TFormBase &form = *f.FormBase();
        auto caption = [&form](const char *name) {
            return form.CaptionOf(SurveyDocument::FieldIndex(QLatin1String(name)))->text();
        };
        QCOMPARE(caption("txtLBP"), QString("L.B.P. [ft]"));
        QCOMPARE(caption("txtTpc2"), QString("T.P.C. [t/in]"));
        // Captions carry the units of the chosen system. Tonnes per inch and tonne-feet per inch
        // replace the metric centimetre units.
        QCOMPARE(caption("txtMctcPlus1"), QString("M.C.T. (+ 0.5 ft) [tft/in]"));
        QCOMPARE(caption("txtDispl1"), QString("Displacement [t]"));
        QCOMPARE(caption("txtDensity1"), QString("Density [t/m3]"));
        QCOMPARE(form.GridModel()->headerData(int(BallastColumn::Capacity), Qt::Horizontal).toString(), QString("Capacity [ft3]"));
        // The grid starts with the ten default tanks, and one more row is kept empty for adding a
        // tank.
        QCOMPARE(form.Grid()->model()->rowCount(), 11); // ten tanks and the new-row line

        // A manual survey has no ship file, so the ship data and the hydrostatic values are typed
        // by hand.
        const std::pair<const char *, const char *> typed[] = {
            {"txtShipName", "Feet Ship"}, {"txtLBP", "500"}, {"txtLightShip", "9000"},
            {"txtFwdPort1", "25.25"}, {"txtFwdStbd1", "25.25"}, {"txtAftPort1", "25.25"}, {"txtAftStbd1", "25.25"},
            {"txtMidPort1", "25.0"}, {"txtMidStbd1", "25.5"},
            {"txtTpcPort1", "50.0"}, {"txtTpcStbd1", "50.5"},
            {"txtDispl1", "30000.75"}, {"txtLcf1", "250"}, {"txtTpc1", "60"}, {"txtMctcPlus1", "1500"}, {"txtMctcMinus1", "1460"},
            {"txtFuelOil1", "100"}};
        for (const auto &[name, text] : typed)
            Type(form, name, text);
        form.Pages()->setCurrentIndex(2);
        TypeInCell(*form.Grid(), RowOf(*form.Grid(), "Tank No.1"), int(BallastColumn::InitVolume), "1000");
        form.Pages()->setCurrentIndex(0);

        // The drafts are even, so trim and the trim corrections are zero, and only the list
        // correction changes the displacement: 30000.75 + 0.180 = 30000.930. The 1000 ft3 of
        // ballast, about 28.317 m3 at 1.025 t/m3, weighs 29.025 t. Adding the 100 t of fuel gives
        // 129.025 t of deductibles, so net is 29871.905 and the constant, less 9000 t light ship,
        // is 20871.905.
        const std::pair<const char *, const char *> results[] = {
            {"txtTrim1", "0.000"}, {"txtMeanOfMeans1", "25.250"}, {"txtHull1", "Even Keel"},
            {"txtListCor1", "0.180"}, {"txt1stCor1", "0.000"}, {"txt2ndCor1", "0.000"}, {"txtDensityCor1", "0.000"},
            {"txtCorrectedDispl1", "30000.930"}, {"txtBallastWater1", "29.025"}, {"txtTotalDeductibles1", "129.025"},
            {"txtNetDispl1", "29871.905"}, {"txtConstant", "20871.905"}};
        for (const auto &[name, text] : results)
            QCOMPARE(Shown(form, name), QString(text));
        // The title has no star even though values were typed, which shows that typing into a new
        // untitled survey does not mark it.
        QCOMPARE(f.windowTitle(), QString("Keelmark [Untitled.kmf]"));
        Screens("keelmark-manual-imperial");

        // A report printed before Save is the report printed after reopening, to the last digit
        // (a displacement of seven digits once came back rounded to six).
        const auto reportText = [&f] {
            QString text;
            f.FormBase()->Reports()->showPreview = [&text](TFormPreview &preview) { text = PreparedText(preview.Report()); };
            f.Click("btnPreview");
            // The line with the print time is cut out, so two previews taken at different moments
            // can still be compared text for text.
            return text.remove(QRegularExpression(QStringLiteral("\\d{1,2}/\\d{1,2}/\\d{4}[^\\n]*"))); // print time
        };
        const QString reportBefore = reportText();
        // The typed displacement has to appear in full with three decimals, which is the figure
        // the reopened report is compared on.
        QVERIFY(reportBefore.contains(QLatin1String("30000.750")));
        const QStringList before = AllShown(form);
        const QString path = f.Paths().archive + "Feet.kmf";
        m_prompts.ChooseFile(path);
        f.Click("btnSave");
        f.Click("btnClose");
        m_prompts.ChooseFile(path);
        f.Click("btnOpen");
        QVERIFY(f.FormBase());
        QCOMPARE(AllShown(*f.FormBase()), before);
        // The whole report, not just the boxes, has to match after the round trip through the
        // file.
        QCOMPARE(reportText(), reportBefore);
        QCOMPARE(f.StatusText(1), QString("Manual Imperial"));

        // Properties of a manual survey: list correction off makes the side values read-only.
        OnModal([](QDialog &dialog) {
            Press(dialog, "chkListCorrection");
            Press(dialog, "btnOK");
        }, &m_dialogFailure);
        f.Click("btnProperties");
        QCOMPARE(m_dialogFailure, QString());
        // Pressing the checkbox again turns the list correction off. The side box becomes
        // read-only and the correction drops to zero.
        auto *side = qobject_cast<QLineEdit *>(f.FormBase()->Box(SurveyDocument::FieldIndex("txtTpcPort1")));
        QVERIFY(side->isReadOnly());
        QCOMPARE(Shown(*f.FormBase(), "txtListCor1"), QString("0.000"));
    }

    // Drafts beyond the ship's table: the calculation says so and goes on at the table's end.
    void draftOutsideTableIsReported()
    {
        PlaceShip("Example Bulker.xml");
        // List correction is off here, so only the mean drafts decide the table lookup.
        QVERIFY2(NewAuto("rgUnits_0", "rgCondition_0", false, "Example Bulker"), qPrintable(m_dialogFailure));
        TFormBase &form = *m_form->FormBase();
        for (const char *name : {"txtFwdPort1", "txtFwdStbd1", "txtAftPort1", "txtAftStbd1", "txtMidPort1", "txtMidStbd1"})
            Type(form, name, "12");
        QVERIFY(!m_prompts.Messages().isEmpty());
        // The message keeps its "\n\r" line ends exactly. The notice reports the typed 12 against
        // the table maximum of 10 and says the maximum is used.
        QCOMPARE(m_prompts.Messages().last(), QString("Value of input draft more than maximum table draft value.\n\r"
                                                      "Input Draft = 12\n\rMaximum Table Draft = 10\n\r"
                                                      "Using Maximum Table Draft.\n\r"));
        QCOMPARE(int(m_prompts.Last().messageKind), int(MessageKind::Information));
        // With the lookup clamped at the 10 m row, the displacement is that row's 37000.000.
        QCOMPARE(Shown(form, "txtDispl1"), QString("37000.000"));
    }

    // Typed one key at a time into a box the way a user does (click, select all, type, Tab),
    // while the survey recalculates on every key and its notices take the focus: the box
    // ends with what was typed, and a notice comes only for the committed value.
    void typingIsNeverOverridden_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("notice"); // the one notice after commit; empty for none
        // "1" alone gives a mean draft below the table, "10" lies in it.
        QTest::newRow("half-typed below table") << "txtMidStbd1" << "10.04" << 10.04 << "";
        // A single "1" left in the box after Tab puts the mean draft below the table's first row,
        // so exactly one notice is expected. "10.04" passes through "1" on the way but ends inside
        // the table, so it brings none.
        QTest::newRow("committed below table") << "txtMidStbd1" << "1" << 1.0 << "less than minimum";
        QTest::newRow("fraction after a point") << "txtFwdPort1" << "7.5" << 7.5 << "";
        QTest::newRow("density") << "txtDensity1" << "1.0155" << 1.0155 << "";
    }
    void typingIsNeverOverridden()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, notice);
        PlaceShip("Example Bulker.xml");
        QVERIFY2(NewAuto("rgUnits_0", "rgCondition_0", false, "Example Bulker"), qPrintable(m_dialogFailure));
        TFormBase &form = *m_form->FormBase();
        for (const char *name : {"txtFwdPort1", "txtFwdStbd1", "txtAftPort1", "txtAftStbd1", "txtMidPort1", "txtMidStbd1"})
            Type(form, name, "8");
        // Notices counted here come from the setup drafts. Only the ones after this point belong
        // to the typing under test.
        const int before = m_prompts.Messages().size();
        // From here on every notice opens and closes a real modal box, which takes the focus away
        // from the edit as a real message box would.
        m_prompts.windowed = true;
        auto *edit = qobject_cast<QLineEdit *>(form.Box(SurveyDocument::FieldIndex(box)));
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        // A plain click must not select the text, since that would let the first key replace the
        // box's content in a way a user would not expect.
        QVERIFY2(!edit->hasSelectedText(), "a click selected the text");
        // Ctrl+A selects everything, so the first typed character replaces the old "8" or the
        // ship's density.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // QTest needs a plain character for keyClick, so each QChar is passed as Latin-1. Every
        // character in the rows is ASCII.
        for (const QChar c : typed) {
            QTest::keyClick(edit, c.toLatin1());
            // After each key a notice box may have taken the focus, so the window is made active
            // again and the edit refocused before the next key.
            Activate(*edit);
            edit->setFocus(Qt::ActiveWindowFocusReason);
        }
        QCOMPARE(edit->text(), typed);
        // No notice may appear while the value is still being typed, even if a part such as "1" of
        // "10.04" would be out of range on its own.
        QCOMPARE(m_prompts.Messages().size(), before); // nothing while typing
        // Tab commits the value, and only the committed value may bring a notice.
        QTest::keyClick(edit, Qt::Key_Tab);
        // The flag is cleared before any QVERIFY can return early, so later typing in this fixture
        // does not open boxes.
        m_prompts.windowed = false;
        const QStringList after = m_prompts.Messages().mid(before);
        // Exactly one notice after commit when the row expects one, and none otherwise.
        QCOMPARE(after.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty())
            QVERIFY2(after.first().contains(notice), qPrintable(after.first()));
        // The stored number is compared as a double, so "7.5" has to be held as 7.5 and not as the
        // 7 typed before the point.
        QCOMPARE(form.Document().Number(SurveyDocument::FieldIndex(box)), stored);
    }

    // A key no number can hold is refused aloud, naming the box, and the value is the rest.
    void refusedKeyIsNamed()
    {
        PlaceShip("Example Bulker.xml");
        QVERIFY2(NewAuto("rgUnits_0", "rgCondition_0", false, "Example Bulker"), qPrintable(m_dialogFailure));
        TFormBase &form = *m_form->FormBase();
        auto *edit = qobject_cast<QLineEdit *>(form.Box(SurveyDocument::FieldIndex("txtFuelOil1")));
        Activate(*edit);
        edit->setFocus(Qt::TabFocusReason);
        // The keys are typed one at a time. "1" is taken, then "e" makes "1e", which is no number,
        // so it is refused, and "9" then makes "19".
        QTest::keyClicks(edit, "1e9");
        const QString hint = m_form->StatusText(0);
        // The status hint names the box by its caption and unit, and quotes the text that was
        // refused.
        QVERIFY2(hint.startsWith("Fuel Oil [t]: \"1e\" is not a number"), qPrintable(hint));
        // The box keeps the digits around the refused key, so 19 is stored and not 1e9.
        QCOMPARE(edit->text(), QString("19"));
    }

    // A ship without hydrostatic rows gives no displacement, constant or cargo: they show
    // blank, not a constant of minus the light ship, and the hint panel says why.
    void shipWithoutTableLeavesFiguresBlank()
    {
        // A ship file with no hydrostatic rows is built from the fixture. The ship gets a new name
        // so the dialog lists it apart from the real example ship.
        TDM dm;
        dm.FillAllTables(Fixture("Example Bulker.xml"));
        dm.tblParticulars.front().ShipName = QStringLiteral("No Table");
        dm.tblHydrostatic = THydrostaticTable();
        // It is saved straight into the program's data folder, where the new-survey dialog lists
        // ships.
        dm.SaveAllTables(m_form->Paths().data + "No Table.xml");
        QVERIFY2(NewAuto("rgUnits_0", "rgCondition_0", false, "No Table"), qPrintable(m_dialogFailure));
        TFormBase &form = *m_form->FormBase();
        for (const char *name : {"txtFwdPort1", "txtFwdStbd1", "txtAftPort1", "txtAftStbd1", "txtMidPort1", "txtMidStbd1"})
            Type(form, name, "8");
        for (const char *name : {"txtDispl1", "txtNetDispl1", "txtConstant", "txtTotalCargo"})
            QCOMPARE(Shown(form, name), QString());
        // The missing table is reported only in the hint panel, never as a message box.
        QVERIFY(m_prompts.Messages().isEmpty());
        QVERIFY2(m_form->StatusText(0).startsWith("The ship's hydrostatic table has no rows"), qPrintable(m_form->StatusText(0)));
        QString constant;
        // The report value is looked up by name and comes back as an empty string. The report
        // therefore prints a blank instead of minus the light ship.
        QVERIFY(form.Document().frxRepGetValue("Constant", constant));
        QCOMPARE(constant, QString());
    }

    // Soft checks: questionable figures are listed in the hint panel and the report, and
    // nothing stops the calculation.
    void checksAreListed()
    {
        PlaceShip("Example Bulker.xml");
        QVERIFY2(NewAuto("rgUnits_0", "rgCondition_0", false, "Example Bulker"), qPrintable(m_dialogFailure));
        TFormBase &form = *m_form->FormBase();
        // A forward port draft of 8 and starboard of 8.75 differ by 0.750 m, beyond the 0.5 m
        // limit in the message.
        Type(form, "txtFwdPort1", "8");
        Type(form, "txtFwdStbd1", "8.75");
        // A density of 1.2 lies outside the 0.990 to 1.035 t/m3 range, and a fuel oil of -5 is a
        // negative deductible. These are the three expected checks.
        Type(form, "txtDensity1", "1.2");
        Type(form, "txtFuelOil1", "-5");
        const QString hint = m_form->StatusText(0);
        for (const char *part : {"Initial survey: Forward drafts differ by 0.750 m port to starboard (more than 0.5 m).",
                                 "Initial survey: density 1.2000 t/m³ is outside 0.990 to 1.035 t/m³.",
                                 "Initial survey: deductible Fuel Oil -5.000 t is negative."})
            QVERIFY2(hint.contains(QString::fromUtf8(part)), qPrintable(hint));
        QString checks;
        QVERIFY(form.Document().frxRepGetValue("Checks", checks));
        // Three checks joined by line breaks give two '\n' characters, so this confirms that the
        // report lists all three as one text.
        QCOMPARE(checks.count('\n'), 2);
    }

    void reportCommandsWithoutTemplate()
    {
        // The standard template, which startState shows was created at start, is deleted, so the
        // fixed-template commands have nothing to load.
        QVERIFY(QFile::remove(m_form->Paths().templates + "RepKeelmark.fr3"));
        QVERIFY2(NewManual([](QDialog &dialog) { Press(dialog, "rgUnits_0"); }), qPrintable(m_dialogFailure));
        // Each command has to report the missing template once, as an error box. The prompts are
        // cleared per command so that each one is checked alone.
        for (const char *command : {"btnExport", "btnPreview", "btnPrint", "btnDesign"}) {
            m_prompts.Clear();
            m_form->Click(QLatin1String(command));
            QCOMPARE(m_prompts.Messages(), QStringList{"Unable to find 'RepKeelmark.fr3' file."});
            QCOMPARE(int(m_prompts.Last().messageKind), int(MessageKind::Error));
        }
        // A chosen template still prints the survey.
        const QString chosen = m_form->Paths().templates + "Mine.fr3";
        // A copy of the template from the source tree is placed under a different name, so only
        // the designed-report path can find it.
        QVERIFY(QFile::copy(QStringLiteral(SUITE_TEST_DATA_DIR "/../../templates/Keelmark/RepKeelmark.fr3"), chosen));
        m_prompts.Clear();
        int pages = 0;
        // The hook records how many pages the preview prepared without showing the preview window.
        m_form->FormBase()->Reports()->showPreview = [&pages](TFormPreview &preview) { pages = preview.PageCount(); };
        m_prompts.ChooseFile(chosen);
        // The designed-report commands ask for a template file first, and the scripted prompts
        // answer with the copied one.
        m_form->Click("btnPreviewDesignedReport");
        QCOMPARE(m_prompts.Last().dialog.title, QString("Select Report Template"));
        QVERIFY(pages >= 1);
        QVERIFY(m_prompts.Messages().isEmpty());
    }

    // A text changes no figure, but it is part of the survey: Close asks before it is lost.
    void typedTextAsksBeforeClose()
    {
        QVERIFY2(NewManual([](QDialog &dialog) { Press(dialog, "rgUnits_0"); }), qPrintable(m_dialogFailure));
        TFormBase &form = *m_form->FormBase();
        const int calculated = m_prompts.Messages().size();
        // Remarks is a text field, so no recalculation notice is added, yet the survey is still
        // marked changed.
        Type(form, "txtRemarks", "Swell");
        QCOMPARE(Shown(form, "txtRemarks"), QString("Swell"));
        QCOMPARE(m_prompts.Messages().size(), calculated);
        QVERIFY(m_form->Lifecycle().IsDirty());
        // Cancel at the save question has to keep the survey open with nothing lost.
        m_prompts.Answer(PromptAnswer::Cancel);
        m_form->Click("btnClose");
        QVERIFY(m_form->FormBase());
        QCOMPARE(m_prompts.Last().text, QString("Current document has been changed.\n\rDo you want to save these changes?"));
    }

    void conditionAndKindTexts_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("condition");
        QTest::newRow("1") << 1 << true << "Manual Metric" << "Loading";
        QTest::newRow("2") << 2 << false << "Manual Imperial" << "Discharging";
        QTest::newRow("3") << 3 << true << "Auto Metric" << "Loading";
        QTest::newRow("4") << 4 << false << "Auto Imperial" << "Discharging";
    }
    void conditionAndKindTexts()
    {
        QFETCH(int, state);
        QFETCH(bool, loading);
        QFETCH(QString, kind);
        QFETCH(QString, condition);
        // Kinds 1 to 4 are manual metric, manual imperial, auto metric and auto imperial, matching
        // the status texts in the rows. The flag picks Loading or Discharging.
        m_form->UpdateStatusBar(state, loading);
        QCOMPARE(m_form->StatusText(1), kind);
        QCOMPARE(m_form->StatusText(2), condition);
        // Whole also at the smallest size of the window.
        m_form->resize(m_form->minimumSize());
        // The longest kind and condition texts must fit in their panels even at the 600 by 500
        // minimum.
        QVERIFY(ShowsWholeText(*m_form->StatusPanel(1)));
        QVERIFY(ShowsWholeText(*m_form->StatusPanel(2)));
        // Kind 0 means no survey and blanks both panels, with the default condition argument.
        m_form->UpdateStatusBar(0);
        QCOMPARE(m_form->StatusText(1), QString());
        QCOMPARE(m_form->StatusText(2), QString());
    }

    // F4 opens the ship manager with or without a survey; F5 and F6 need one.
    void shipManagerAndSurveyKeys()
    {
        QStringList opened;
        // The handler records the ship manager by its type and every other dialog by its class
        // name, then rejects each one so the test never blocks.
        auto record = [&opened](QDialog &dialog) {
            opened << (dynamic_cast<TFormManager *>(&dialog) ? QStringLiteral("manager") : dialog.metaObject()->className());
            dialog.reject();
        };
        // The handler stays armed while F6 and F5 are pressed. Since no survey is open, neither
        // may open a dialog.
        QPointer<QTimer> waiting = OnModal(record);
        QTest::keyClick(m_form.get(), Qt::Key_F6);
        QTest::keyClick(m_form.get(), Qt::Key_F5);
        // A short wait gives a wrongly opened dialog time to reach the handler before the empty
        // list is checked.
        QTest::qWait(30);
        QCOMPARE(opened, QStringList());
        QTest::keyClick(m_form.get(), Qt::Key_F4);
        QCOMPARE(opened, QStringList{"manager"});
        // The first handler is removed so it cannot also record the second F4 below. QPointer
        // makes this delete do nothing if the timer is already gone.
        delete waiting;

        PlaceShip("Example Bulker.xml");
        QVERIFY2(NewAuto("rgUnits_0", "rgCondition_1", false, "Example Bulker"), qPrintable(m_dialogFailure));
        // A second handler is armed for the F4 press made while a survey is open.
        OnModal(record);
        Activate(*m_form);
        QTest::keyClick(m_form.get(), Qt::Key_F4);
        QCOMPARE(opened, (QStringList{"manager", "manager"}));
        // The survey keeps its ship.
        QCOMPARE(Shown(*m_form->FormBase(), "txtShipName"), QString("Example Bulker"));
    }

    void openSurveyFile_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("ship");
        QTest::newRow("manual imperial") << "manual_imperial.kmf" << "Manual Imperial" << "Loading" << "Feet Ship";
        QTest::newRow("auto metric") << "auto_metric.kmf" << "Auto Metric" << "Loading" << "Example Bulker";
    }
    void openSurveyFile()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, kind);
        QFETCH(QString, condition);
        QFETCH(QString, ship);
        PlaceShip("Example Bulker.xml");
        const QString path = m_form->Paths().archive + fixture;
        // The survey fixture is copied into the archive folder, which is where the Open dialog is
        // expected to start.
        QVERIFY(QFile::copy(Fixture(fixture), path));
        m_prompts.ChooseFile(path);
        m_form->Click("btnOpen");
        // The first open-file prompt is taken, and its title, filter and start folder are checked.
        const PromptRecord dialog = m_prompts.ShownOf(PromptRecord::OpenDialog).front();
        QCOMPARE(dialog.dialog.title, QString("Open"));
        // The filter is a pipe-separated list of description and pattern pairs: survey files
        // first, then all files.
        QCOMPARE(dialog.dialog.filter, QString("Keelmark files (*.kmf)|*.kmf|All files (*.*)|*.*"));
        QCOMPARE(dialog.dialog.startFolder, m_form->Paths().archive);
        QVERIFY(m_form->FormBase());
        QCOMPARE(m_form->windowTitle(), "Keelmark [" + fixture + "]");
        QCOMPARE(m_form->StatusText(1), kind);
        QCOMPARE(m_form->StatusText(2), condition);
        QCOMPARE(Shown(*m_form->FormBase(), "txtShipName"), ship);
        QCOMPARE(Shown(*m_form->FormBase(), "txtLoadingPort"), QString("Narvik"));

        // F5 recalculates, which marks the survey; Save writes in place.
        Activate(*m_form);
        // F5 recalculates, and the title gains a star even though no value changed.
        QTest::keyClick(m_form.get(), Qt::Key_F5);
        QCOMPARE(m_form->windowTitle(), "Keelmark [" + fixture + "*]");
        m_form->Click("btnSave");
        QCOMPARE(m_form->windowTitle(), "Keelmark [" + fixture + "]");
        // A survey that already has a file name saves without asking where, so no save dialog
        // appears.
        QVERIFY(m_prompts.ShownOf(PromptRecord::SaveDialog).empty());
        QVERIFY(m_prompts.Messages().isEmpty());
    }

    // A mistyped ship table is named in the hint panel; the survey opens all the same, no box.
    void shipTableWarning_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("hint");
        // A survey on a consistent ship table leaves the hint panel at its idle text.
        QTest::newRow("clean ship") << "auto_metric.kmf" << "Ready...";
        QTest::newRow("steps off the T.P.I.") << "auto_imperial.kmf"
                                              << "Check the hydrostatic table of Imperial Trader.xml, rows 1-2, 2-3, 3-4, 4-5";
    }
    void shipTableWarning()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, hint);
        PlaceShip("Example Bulker.xml");
        PlaceShip("Imperial Trader.xml");
        const QString path = m_form->Paths().archive + fixture;
        QVERIFY(QFile::copy(Fixture(fixture), path));
        m_prompts.ChooseFile(path);
        m_form->Click("btnOpen");
        QVERIFY(m_form->FormBase());
        QCOMPARE(m_form->StatusText(0), hint);
        // The tooltip holds one line per suspect row pair, four here for rows 1-2 through 4-5. A
        // clean ship has none.
        QCOMPARE(m_form->StatusPanel(0)->toolTip().count(QStringLiteral("The displacement step gives")),
                 hint.startsWith(QStringLiteral("Check")) ? 4 : 0);
        QVERIFY(m_prompts.Messages().isEmpty());
        m_form->Click("btnClose");
        // Closing the survey clears the warning tooltip, so it cannot carry over to the next
        // survey.
        QVERIFY(m_form->StatusPanel(0)->toolTip().isEmpty());
    }

    void openRefusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("namesShipFile");
        // Every row makes Open fail. The first has a foreign root and header, the second an
        // unknown method number, the third a ship file that is not there, and the fourth a number
        // field holding letters.
        QTest::newRow("another program's document")
            << QByteArray("<RoutePlan><Header><Contents>Wayloft</Contents><CalcMethod>Wayloft</CalcMethod></Header></RoutePlan>") << false;
        QTest::newRow("no such kind")
            << QByteArray("<Keelmark><Header><Contents>Keelmark</Contents><CalcMethod>9</CalcMethod></Header></Keelmark>") << false;
        // The stored ship path is not looked up as written. The error names the file of that name
        // in the program's data folder.
        QTest::newRow("ship file deleted")
            << QByteArray("<Keelmark><Header><Contents>Keelmark</Contents><CalcMethod>3</CalcMethod></Header>"
                          "<Voyage><DataBase>C:\\Ships\\Gone.xml</DataBase></Voyage></Keelmark>") << true;
        QTest::newRow("damaged values")
            << QByteArray("<Keelmark><Header><Contents>Keelmark</Contents><CalcMethod>1</CalcMethod></Header>"
                          "<Voyage><DataBase>None</DataBase><LBP>abc</LBP></Voyage></Keelmark>") << false;
    }
    void openRefusals()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, namesShipFile);
        const QString path = m_form->Paths().archive + "other.kmf";
        // The body is written exactly as given, so each refusal is tested on just that XML.
        SaveFileAtomic(path, body);
        m_prompts.ChooseFile(path);
        m_form->Click("btnOpen");
        // Only the missing-ship case names the ship file, and every other case names the survey
        // file itself.
        const QString named = namesShipFile ? m_form->Paths().data + "Gone.xml" : path;
        // Exactly one error box, and afterwards the window is back in its no-survey state: plain
        // title, no Close command, no form and a blank kind panel.
        QCOMPARE(m_prompts.Messages(), QStringList{"Unable to open the file: " + named});
        QCOMPARE(int(m_prompts.Last().messageKind), int(MessageKind::Error));
        QCOMPARE(m_form->windowTitle(), QString("Keelmark"));
        QVERIFY(!m_form->Command("btnClose")->isVisible());
        QVERIFY(!m_form->FormBase());
        QCOMPARE(m_form->StatusText(1), QString());
    }

    void saveFailureInPlainBox()
    {
        QVERIFY2(NewManual([](QDialog &dialog) { Press(dialog, "rgUnits_0"); }), qPrintable(m_dialogFailure));
        // The chosen folder does not exist, so writing the file has to fail.
        const QString target = m_form->Paths().archive + "no such folder/x.kmf";
        m_prompts.ChooseFile(target);
        m_form->Click("btnSave");
        // An untitled survey opens the save dialog even for Save, proposing the default name.
        QCOMPARE(m_prompts.ShownOf(PromptRecord::SaveDialog).front().dialog.proposedName, QString("Untitled.kmf"));
        QCOMPARE(m_prompts.Messages(), QStringList{"Unable to save the file: " + target});
        // This failure comes as a plain box, not an error box as the open failures do.
        QCOMPARE(int(m_prompts.Last().messageKind), int(MessageKind::Plain));
        QCOMPARE(m_form->windowTitle(), QString("Keelmark [Untitled.kmf]"));
    }

    // New closes the open survey before its dialog; Cancel there opens nothing.
    void cancelledNewSurveyLeavesNone()
    {
        QVERIFY2(NewManual([](QDialog &dialog) { Press(dialog, "rgUnits_0"); }), qPrintable(m_dialogFailure));
        OnModal([](QDialog &dialog) { Press(dialog, "btnCancel"); }, &m_dialogFailure);
        // The first survey is unchanged, so it closes without a question before the new-survey
        // dialog opens. Cancelling that dialog then leaves no survey at all.
        m_form->Click("btnNewAuto");
        QCOMPARE(m_dialogFailure, QString());
        QVERIFY(!m_form->FormBase());
        QCOMPARE(m_form->StatusText(1), QString());
        QCOMPARE(m_form->windowTitle(), QString("Keelmark"));
        QVERIFY(!m_form->Command("btnSave")->isVisible());
    }

    void exitCancelledStillWritesPlacement()
    {
        QVERIFY2(NewManual([](QDialog &dialog) { Press(dialog, "rgUnits_0"); }), qPrintable(m_dialogFailure));
        Type(*m_form->FormBase(), "txtFuelOil1", "12");
        QVERIFY(m_form->Lifecycle().IsDirty());
        const QString ini = KeelmarkHome() + "Keelmark.ini";
        // No settings file exists before the exit, so the file checked below is the one this exit
        // writes.
        QVERIFY(!QFileInfo::exists(ini));
        m_form->resize(700, 600);
        // Cancel at the save question stops the exit, yet the window placement has already been
        // written.
        m_prompts.Answer(PromptAnswer::Cancel);
        m_form->Click("btnExit");
        QVERIFY(m_form->isVisible());
        QVERIFY(m_form->Lifecycle().HasDocument());
        QVERIFY(QFileInfo::exists(ini));
        // The stored width and height are those of the resize above, not the default 820 by 755.
        const WindowPlacement p = LoadWindowPlacement(SuiteProgram::Keelmark, ini);
        QCOMPARE(p.width, 700);
        QCOMPARE(p.height, 600);

        // No closes the window; the next start restores the size.
        m_prompts.Answer(PromptAnswer::No);
        // No discards the changes, and the window closes without saving.
        m_form->Click("btnExit");
        QVERIFY(!m_form->isVisible());
        // A new window reading the same settings starts at the stored size.
        TFormMain again(&m_prompts);
        QCOMPARE(again.size(), QSize(700, 600));
    }

    void helpContentsEnabledWithHelpFile()
    {
        const QString help = QCoreApplication::applicationDirPath() + "/OrvantoSuite.chm";
        // A help file is placed beside the test executable before the window is built, since the
        // window checks for it when it is created.
        SaveFileAtomic(help, "help");
        TFormMain withHelp(&m_prompts);
        // The file is removed again right after the window is built, so the enabled state was
        // fixed at construction and other tests still see no help file.
        QFile::remove(help);
        QVERIFY(withHelp.Command("btnHelpContents")->isEnabled());
        QCOMPARE(withHelp.Paths().helpFile, help);
    }

    // Named on the command line, dropped on a changed survey (asked first), then listed
    // in the File menu where the next start finds them; exports go beside the survey.
    void openByNameDropAndRecentList()
    {
        const QString folder = QDir::homePath() + "/Surveys/";
        QDir().mkpath(folder);
        const QString first = folder + "manual_metric.kmf";
        const QString second = folder + "Voyage 12.kmf";
        QVERIFY(PlaceFile(Fixture("manual_metric.kmf"), first));
        QVERIFY(PlaceFile(Fixture("manual_imperial.kmf"), second));
        // The window from init is ended first, so the program can start again with a file named on
        // its command line.
        QVERIFY(EndKeelmark(m_form, m_prompts));
        m_form = std::make_unique<TFormMain>(&m_prompts);
        // The file list stands in for command-line arguments, and the named survey opens at start.
        StartProgramWindow(*m_form, {first});
        QCOMPARE(m_form->windowTitle(), QString("Keelmark [manual_metric.kmf]"));
        QCOMPARE(m_form->StatusText(1), QString("Manual Metric"));

        // The survey is marked changed by hand, so the next drop has to ask first.
        m_form->SetDirty(true);
        // A ship XML is not a survey, so the drop is refused before any question is asked.
        QVERIFY(!DropFiles(*m_form, {Fixture("Example Bulker.xml")}));
        m_prompts.Answer(PromptAnswer::Cancel);
        // The drop is accepted, but Cancel at the save question keeps the first survey open.
        QVERIFY(DropFiles(*m_form, {second}));
        QCOMPARE(m_prompts.Last().text, QString("Current document has been changed.\n\rDo you want to save these changes?"));
        QCOMPARE(m_form->Lifecycle().FileName(), first);
        m_prompts.Answer(PromptAnswer::No);
        // No discards the change and opens the dropped survey.
        QVERIFY(DropFiles(*m_form, {second}));
        QCOMPARE(m_form->windowTitle(), QString("Keelmark [Voyage 12.kmf]"));
        QCOMPARE(m_form->StatusText(1), QString("Manual Imperial"));
        // The recent list shows the newest first, so the dropped survey comes before the one from
        // the command line.
        QCOMPARE(ShownRecentFiles(m_form->RecentDocuments()), (QStringList{second, first}));

        // Exports propose the survey's name in its folder.
        m_prompts.CancelDialog();
        // The export dialog is cancelled by the scripted prompts, and only the proposed folder and
        // name are checked.
        m_form->Click("btnExport");
        QCOMPARE(QDir(m_prompts.Last().dialog.startFolder), QDir(folder));
        // The survey's base name is kept and given the export extension.
        QCOMPARE(m_prompts.Last().dialog.proposedName, QString("Voyage 12.txt"));
        SaveMenuScreenshot(*m_form->Menu("mnuFile"), "keelmark-file-menu-recent");

        // The next start lists them; Ctrl+2 opens the older one.
        QVERIFY(EndKeelmark(m_form, m_prompts));
        // A fresh window reads the recent list back from the stored settings.
        m_form = std::make_unique<TFormMain>(&m_prompts);
        m_form->show();
        QCOMPARE(ShownRecentFiles(m_form->RecentDocuments()), (QStringList{second, first}));
        // Entries are numbered from 1 with an access key, and the second entry is the older
        // survey.
        QCOMPARE(m_form->RecentDocuments().Entry(1)->text(), QString("&2 manual_metric.kmf"));
        Activate(*m_form);
        // Ctrl+2 opens the second entry, which then moves to the top of the list.
        QTest::keyClick(m_form.get(), Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(m_form->Lifecycle().FileName(), first);
        QCOMPARE(ShownRecentFiles(m_form->RecentDocuments()), (QStringList{first, second}));
        QVERIFY(m_prompts.Messages().isEmpty());
        // The surveys folder is in the real home folder, so it is removed at the end.
        QDir(folder).removeRecursively();
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot of the
// class as a test.
QTEST_MAIN(TestKeelmarkMain)
#include "tst_keelmark_main.moc"
