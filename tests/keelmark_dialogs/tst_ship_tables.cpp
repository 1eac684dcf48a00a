/*
 * Qt Test cases that drive the ship manager, the new-ship wizard and the ship tables editor
 * through their child widgets, found by object name, and check both the widgets and the XML files
 * the dialogs write. Each test gets a fresh temporary folder with a Data subfolder, writes any
 * ship files it needs there, then opens a dialog on it. A ScriptedPrompts member records every
 * prompt the dialogs show and answers them from queued answers or chosen files; cleanup fails a
 * test that leaves a queued answer unused. Saved results are read back through TDM. The helpers
 * above the class type into grid cells with key clicks, cell by cell.
 */
#include "DialogTestSupport.h"
#include "Prompts.h"
#include "ShipCurves.h"
#include "ShipGrid.h"
#include "ShipTableChecks.h"
#include "SurveyDialogs.h"
#include "UnitManager.h"
#include "UnitShipTables.h"
#include "UnitWizard.h"

#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLineSeries>
#include <QScatterSeries>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>

namespace
{

// Collects the texts of the lvShips list in their displayed order.
QStringList Listed(QWidget &manager)
{
    QStringList names;
    auto *list = Child<QListWidget>(manager, QStringLiteral("lvShips"));
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Returns the current item's text, or an empty string when the list has no current item.
QString Selected(QWidget &manager)
{
    QListWidgetItem *item = Child<QListWidget>(manager, QStringLiteral("lvShips"))->currentItem();
    return item ? item->text() : QString();
}

TShipGridView &Grid(QWidget &window, const char *name) { return *Child<TShipGridView>(window, QLatin1String(name)); }

// The cell editor the grid has open, if any.
QLineEdit *OpenEditor(TShipGridView &grid)
{
    // A viewport can hold line edits that are not shown, so only a visible one counts as the open
    // editor.
    for (QLineEdit *e : grid.viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Types into the current cell as a user does and leaves it with `leave`. Moving on from a
// cell opens the next one's editor with its text selected; else the first key opens it.
void TypeCell(TShipGridView &grid, const QString &text, Qt::Key leave = Qt::Key_Tab)
{
    // With no editor open, the first character goes to the grid so that the key opens the editor,
    // and the rest goes to the editor. For example, "12345.5" sends "1" to the grid and "2345.5"
    // to the editor. An editor already open has its text selected, so the whole text replaces it.
    QLineEdit *editor = OpenEditor(grid);
    QString rest = text;
    if (!editor) {
        QTest::keyClicks(&grid, text.left(1));
        editor = OpenEditor(grid);
        rest = text.mid(1);
    }
    // QVERIFY2 here returns only from this helper; the test is marked failed, but the caller's
    // lines still run.
    QVERIFY2(editor, "no cell editor");
    QTest::keyClicks(editor, rest);
    QTest::keyClick(editor, leave);
}

void TypeRow(TShipGridView &grid, const QStringList &cells, Qt::Key last = Qt::Key_Tab)
{
    // Every cell but the last is left with Tab; the last uses `last`, such as Return at the end of
    // the wizard's first hydrostatic row.
    for (int i = 0; i < cells.size(); ++i)
        TypeCell(grid, cells[i], i + 1 == cells.size() ? last : Qt::Key_Tab);
}

// Packs row into x and column into y. The (row, column) points in gridKeys_data rely on this
// order.
QPoint Cell(const QAbstractItemView &grid) { return {grid.currentIndex().row(), grid.currentIndex().column()}; }

QString CellText(TShipGridView &grid, int row, int column)
{
    return grid.model()->index(row, column).data().toString();
}

QString Header(TShipGridView &grid, int column, int role = Qt::DisplayRole)
{
    return grid.model()->headerData(column, Qt::Horizontal, role).toString();
}

void ShowPage(QWidget &window, const char *tabs, int page)
{
    Child<QTabWidget>(window, QLatin1String(tabs))->setCurrentIndex(page);
    // Lets events queued by the page switch be handled before the test touches widgets on that
    // page.
    QCoreApplication::processEvents();
}

// Deletes every record of a grid through Ctrl+Del, each confirmed.
void DeleteAll(TShipGridView &grid, ScriptedPrompts &prompts)
{
    // The grid's last row is the new-row line, which is no record, so one fewer deletions than
    // rows are needed.
    const int records = grid.model()->rowCount() - 1;
    for (int i = 0; i < records; ++i) {
        // Each Ctrl+Del asks for confirmation, so an Ok is queued before every key press.
        prompts.Answer(PromptAnswer::Ok);
        // Always deletes row 0: the remaining rows move up after each deletion.
        grid.setCurrentIndex(grid.model()->index(0, 0));
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    }
    // Only the new-row line is left.
    QCOMPARE(grid.model()->rowCount(), 1);
}

// Builds a hydrostatic record with fixed T.P.C. 20, M.C.T. 150 and L.C.F. 60. Drafts two metres
// apart with displacements 4000 apart match that T.P.C.: 4000 t over 200 cm is 20 t/cm. The
// findings and curves tests depend on this.
THydrostaticRecord Row(double draft, double displacement)
{
    THydrostaticRecord r;
    r.Draft = draft;
    r.Displacement = displacement;
    r.TPC = 20;
    r.MCT = 150;
    r.LCF = 60;
    return r;
}

} // namespace

// Each private slot is one test, run between init and cleanup.
class TestShipTables : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the Data folder inside the current temporary folder, set again by init for each
    // test.
    QString m_data;
    // Shared by all tests; init clears it and cleanup checks that no queued answer is left.
    ScriptedPrompts m_prompts;

    QString Path(const QString &name) const { return QDir(m_data).filePath(name); }

    // Loads every table of a file in the Data folder into a new TDM, used to check what a dialog
    // saved.
    TDM Read(const QString &name)
    {
        TDM dm;
        dm.FillAllTables(Path(name));
        return dm;
    }

    // The three required fields of a new ship.
    void TypeParticulars(QWidget &wizard, const QString &name, const QString &lbp, const QString &lightShip)
    {
        // The name, LBP and light ship fields are on page 1 of pcWizard, so that page is shown
        // first. It also works on the wizard opened as a modal by the manager.
        ShowPage(wizard, "pcWizard", 1);
        Type(wizard, QStringLiteral("txtShipName"), name);
        Type(wizard, QStringLiteral("txtLBP"), lbp);
        Type(wizard, QStringLiteral("txtLightShip"), lightShip);
    }

private slots:
    void init()
    {
        // A new temporary folder per test keeps files written by one test out of the next.
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder.
        m_dir = std::make_unique<QTemporaryDir>();
        m_data = m_dir->filePath(QStringLiteral("Data"));
        QDir().mkpath(m_data);
        m_prompts.Clear();
    }
    // A queued answer still pending means a prompt the test expected was never shown.
    void cleanup() { QCOMPARE(m_prompts.Pending(), 0); }

    // ---- Ship manager ----

    void managerListsAndDeletes()
    {
        // Two ships with different units; both must be listed.
        WriteShip(m_data, QStringLiteral("Alpha.xml"), mtSantimeters);
        WriteShip(m_data, QStringLiteral("Bravo.xml"), mtInches);
        // A folder whose name ends in .xml must not appear in the list, as the comparison below
        // shows.
        QDir().mkpath(Path(QStringLiteral("folder.xml")));
        TFormManager manager(m_prompts, m_data);
        QCOMPARE(manager.windowTitle(), QStringLiteral("Ship Manager"));
        ShowAndWait(manager);
        QStringList listed = Listed(manager);
        // Sorted before comparing, because only the set of names is checked here; the selection
        // check then uses the list's own order.
        listed.sort();
        QCOMPARE(listed, (QStringList{"Alpha.xml", "Bravo.xml"}));
        QCOMPARE(Selected(manager), Listed(manager).first());

        // Selects Bravo by its position, whatever the listing order.
        Child<QListWidget>(manager, QStringLiteral("lvShips"))->setCurrentRow(int(Listed(manager).indexOf("Bravo.xml")));
        // Cancel at the confirmation leaves the file and the list unchanged.
        m_prompts.Answer(PromptAnswer::Cancel);
        Click(manager, QStringLiteral("btnDelete"));
        QCOMPARE(m_prompts.Last().text, QStringLiteral("Delete selected ship?"));
        QCOMPARE(m_prompts.Last().buttons, PromptButtons::OkCancel);
        QCOMPARE(m_prompts.Last().icon, PromptIcon::Confirmation);
        QVERIFY(QFile::exists(Path(QStringLiteral("Bravo.xml"))));
        QCOMPARE(Listed(manager).size(), 2);

        // Ok removes the file, drops it from the list and leaves no current item.
        m_prompts.Answer(PromptAnswer::Ok);
        Click(manager, QStringLiteral("btnDelete"));
        QVERIFY(!QFile::exists(Path(QStringLiteral("Bravo.xml"))));
        QCOMPARE(Listed(manager), QStringList{"Alpha.xml"});
        QCOMPARE(Selected(manager), QString());

        // Without a selection neither Delete nor Ship Tables does anything.
        m_prompts.Clear();
        Click(manager, QStringLiteral("btnDelete"));
        bool seen = false;
        // OnModal sets `seen` if a TFormShipTables modal opens, so the check below can show that
        // none did.
        OnModal("TFormShipTables", [](QDialog &d) { d.reject(); }, &seen);
        Click(manager, QStringLiteral("btnShipTables"));
        // Handles any events the click left pending before `seen` is checked.
        QCoreApplication::processEvents();
        QVERIFY(!seen);
        QVERIFY(m_prompts.Shown().empty());

        Click(manager, QStringLiteral("btnClose"));
        QVERIFY(!manager.isVisible());
    }

    void managerImport_data()
    {
        // Each row is one file offered through the Open dialog, with the message expected and
        // whether its name ends up listed.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // %1: the chosen path
        QTest::addColumn<bool>("listed");

        QTest::newRow("ship") << ShipBytes(QStringLiteral("Delta"), mtMeters) << "Delta.xml" << QString() << true;
        // A survey document whose MctType sits under Voyage is accepted as well.
        QTest::newRow("survey document with its unit")
            << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Keelmark><Header><Contents>Keelmark</Contents>"
                          "</Header><Voyage><MctType>1</MctType></Voyage></Keelmark>")
            << "Survey.xml" << QString() << true;
        // A file without an MctType element and one whose MctType is 4 are both reported as an
        // unknown format.
        QTest::newRow("no unit element") << QByteArray("<Data><Particulars/></Data>") << "Odd.xml"
                                         << "Unknown file format: %1" << false;
        QTest::newRow("unit out of range") << QByteArray("<Data><Options><MctType>4</MctType></Options></Data>")
                                           << "Four.xml" << "Unknown file format: %1" << false;
        // A file named like the existing Alpha.xml is refused, yet Alpha.xml stays listed, so
        // `listed` is true.
        QTest::newRow("name already there") << ShipBytes(QStringLiteral("Other"), mtInches) << "Alpha.xml"
                                            << "Unable to copy the file: %1" << true;
        QTest::newRow("not XML") << QByteArray("plain words") << "Words.xml" << "Unable to load the file: %1" << false;
    }

    void managerImport()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(bool, listed);
        // Alpha.xml is written first so the "name already there" row collides with it; its bytes
        // are kept to show later that the import did not overwrite it.
        WriteShip(m_data, QStringLiteral("Alpha.xml"), mtSantimeters);
        const QByteArray alpha = ReadAll(Path(QStringLiteral("Alpha.xml")));
        // The source lies outside the Data folder, in an import subfolder of the temporary folder.
        const QString source = m_dir->filePath(QStringLiteral("import/") + name);
        QDir().mkpath(QFileInfo(source).path());
        SaveFileAtomic(source, body);

        TFormManager manager(m_prompts, m_data);
        ShowAndWait(manager);
        // Queues the path that the next Open dialog returns.
        m_prompts.ChooseFile(source);
        Click(manager, QStringLiteral("btnAdd"));
        // The first recorded Open dialog prompt gives the title and filter the manager used.
        const PromptRecord open = m_prompts.ShownOf(PromptRecord::OpenDialog).at(0);
        QCOMPARE(open.dialog.title, QStringLiteral("Open"));
        QCOMPARE(open.dialog.filter, QStringLiteral("XML Files (*.xml)|*.xml|All files (*.*)|*.*"));
        // Rows with an empty message expect no message at all; the others expect one, with %1
        // replaced by the source path.
        QCOMPARE(m_prompts.Messages(), message.isEmpty() ? QStringList() : QStringList{message.arg(source)});
        QCOMPARE(Listed(manager).contains(name), listed);
        // In every row Alpha.xml stays first and selected, and its content is unchanged.
        QCOMPARE(Listed(manager).first(), QStringLiteral("Alpha.xml"));
        QCOMPARE(Selected(manager), QStringLiteral("Alpha.xml"));
        QCOMPARE(ReadAll(Path(QStringLiteral("Alpha.xml"))), alpha);
    }

    // New Ship runs the wizard; the ship it writes is listed and selected at once.
    void managerNewShip()
    {
        WriteShip(m_data, QStringLiteral("Alpha.xml"), mtSantimeters);
        TFormManager manager(m_prompts, m_data);
        ShowAndWait(manager);
        bool seen = false;
        // A cancelled wizard adds nothing to the list.
        OnModal("TFormWizard", [](QDialog &d) { Click(d, QStringLiteral("btnCancel")); }, &seen);
        Click(manager, QStringLiteral("btnNewShip"));
        QVERIFY(seen);
        QCOMPARE(Listed(manager), QStringList{"Alpha.xml"});

        // The second run fills the required fields and presses OK; the new file is then listed and
        // becomes the current item.
        OnModal("TFormWizard", [this](QDialog &d) {
            TypeParticulars(d, QStringLiteral("Cape Dawn"), QStringLiteral("190"), QStringLiteral("8000"));
            Click(d, QStringLiteral("btnOK"));
        }, &seen);
        Click(manager, QStringLiteral("btnNewShip"));
        QVERIFY(seen);
        QCOMPARE(m_prompts.Messages(), QStringList{"New ship \"Cape Dawn\" was created successfully."});
        QVERIFY(Listed(manager).contains(QStringLiteral("Cape Dawn.xml")));
        QCOMPARE(Selected(manager), QStringLiteral("Cape Dawn.xml"));
    }

    // Ship Tables opens the editor on the selected file; a file it cannot read is reported.
    void managerShipTables()
    {
        WriteShip(m_data, QStringLiteral("Alpha.xml"), mtSantimeters);
        // An LBP written with a comma, which the editor cannot read; the message must quote that
        // value.
        SaveFileAtomic(Path(QStringLiteral("Broken.xml")), "<Data><Options><MctType>1</MctType></Options><Particulars>"
                                                           "<ShipName>B</ShipName><LBP>1,5</LBP><LightShip>1</LightShip>"
                                                           "</Particulars></Data>");
        TFormManager manager(m_prompts, m_data);
        ShowAndWait(manager);
        auto *list = Child<QListWidget>(manager, QStringLiteral("lvShips"));
        list->setCurrentRow(int(Listed(manager).indexOf("Alpha.xml")));
        QString caption;
        bool seen = false;
        // The caption is read inside the modal handler, while the dialog still exists.
        OnModal("TFormShipTables", [&caption](QDialog &d) {
            caption = d.windowTitle();
            Click(d, QStringLiteral("btnCancel"));
        }, &seen);
        Click(manager, QStringLiteral("btnShipTables"));
        QVERIFY(seen);
        QCOMPARE(caption, QStringLiteral("Ship Tables - Alpha.xml"));
        QCOMPARE(Selected(manager), QStringLiteral("Alpha.xml"));

        // For the unreadable file no editor opens, and exactly one message is shown.
        list->setCurrentRow(int(Listed(manager).indexOf("Broken.xml")));
        OnModal("TFormShipTables", [](QDialog &d) { d.reject(); }, &seen);
        Click(manager, QStringLiteral("btnShipTables"));
        QCoreApplication::processEvents();
        QVERIFY(!seen);
        QCOMPARE(m_prompts.Messages().size(), 1);
        QVERIFY2(m_prompts.Messages().at(0).contains(QStringLiteral("1,5")), qPrintable(m_prompts.Messages().at(0)));
    }

    // ---- Wizard ----

    // A ship typed into the wizard's fields and grids is written to the Data folder, read
    // back with the typed values, and carries an automatic survey.
    void wizardCreatesShipFromTypedTables()
    {
        TFormWizard wizard(m_prompts, m_data);
        ShowAndWait(wizard);
        // The name keeps its spaces and the LBP is negative. The file is read back with the name
        // trimmed and an LBP of 180. The success message keeps the spaces.
        TypeParticulars(wizard, QStringLiteral(" Cape Dawn "), QStringLiteral("-180"), QStringLiteral("7000"));
        ShowPage(wizard, "pcWizard", 2);
        // Read back below as box shape, L.C.F. from midships and M.C.T. per metre.
        Click(wizard, QStringLiteral("rgHullShape_1"));
        Click(wizard, QStringLiteral("rgLcf_1"));
        Click(wizard, QStringLiteral("rgMct_1"));

        ShowPage(wizard, "pcWizard", 3);
        TShipGridView &hydrostatic = Grid(wizard, "gvHydrostatic");
        QCOMPARE(hydrostatic.model()->rowCount(), 11); // ten sample rows and the new-row line
        // The ten sample rows are removed first, so only typed rows are saved.
        DeleteAll(hydrostatic, m_prompts);
        hydrostatic.setFocus();
        hydrostatic.setCurrentIndex(hydrostatic.model()->index(0, 0));
        // The first row is left with Return; the next two are typed from the new-row line, where
        // the cursor is expected to be.
        TypeRow(hydrostatic, {"4", "10000", "30", "200", "70.5", "1.5", "-2", "0.25"}, Qt::Key_Return);
        TypeRow(hydrostatic, {"6", "16000", "31", "210", "71", "1.5", "-2", "0.25"});
        TypeRow(hydrostatic, {"8", "22000", "32", "220", "71.5", "1.5", "-2", "0.25"});
        // A draft between two rows takes its place, and the cursor goes with it.
        TypeCell(hydrostatic, QStringLiteral("5"));
        // Draft 5 lies between rows 4 and 6, so its row becomes row 1 and the cursor follows to
        // its displacement cell.
        QCOMPARE(Cell(hydrostatic), QPoint(1, 1));
        TypeRow(hydrostatic, {"13000", "30.5", "205", "70.75", "1.5", "-2", "0.25"});
        // Four records (drafts 4, 5, 6 and 8) and the new-row line.
        QCOMPARE(hydrostatic.model()->rowCount(), 5);
        // Values are shown with three decimals; row 3 is draft 8 after the sort.
        QCOMPARE(CellText(hydrostatic, 1, 0), QStringLiteral("5.000"));
        QCOMPARE(CellText(hydrostatic, 3, 1), QStringLiteral("22000.000"));

        ShowPage(wizard, "pcWizard", 4);
        TShipGridView &ballast = Grid(wizard, "gvBallast");
        ballast.setFocus();
        ballast.setCurrentIndex(ballast.model()->index(0, 0));
        // Overwrites the first of the ten sample tanks; the other nine keep their sample names, up
        // to "Tank No.10".
        TypeRow(ballast, {"FPT", "120.5"});

        Click(wizard, QStringLiteral("btnOK"));
        QCOMPARE(m_prompts.Messages(), QStringList{"New ship \" Cape Dawn \" was created successfully."});
        QCOMPARE(m_prompts.Last().messageKind, MessageKind::Information);
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(wizard.CreatedFile(), QStringLiteral("Cape Dawn.xml"));

        const TDM dm = Read(QStringLiteral("Cape Dawn.xml"));
        QCOMPARE(dm.tblParticulars.at(0).ShipName.Text(), QStringLiteral("Cape Dawn"));
        QCOMPARE(dm.tblParticulars.at(0).LBP, 180.0);
        QCOMPARE(dm.tblParticulars.at(0).LightShip, 7000.0);
        QCOMPARE(dm.tblOptions.at(0).TableDensity, 1.025);
        QCOMPARE(dm.tblOptions.at(0).ShipShape, int(ssBoxShape));
        QCOMPARE(dm.tblOptions.at(0).LcfType, int(ltFromMidships));
        QCOMPARE(dm.tblOptions.at(0).MctType, int(mtMeters));
        QCOMPARE(dm.tblHydrostatic.Count(), 4);
        const double drafts[] = {4, 5, 6, 8}, displacements[] = {10000, 13000, 16000, 22000},
                     mcts[] = {200, 205, 210, 220}, lcfs[] = {70.5, 70.75, 71, 71.5};
        for (int i = 0; i < 4; ++i) {
            const THydrostaticRecord &r = dm.tblHydrostatic[i];
            QCOMPARE(r.Draft, drafts[i]);
            QCOMPARE(r.Displacement, displacements[i]);
            QCOMPARE(r.MCT, mcts[i]);
            QCOMPARE(r.LCF, lcfs[i]);
            QCOMPARE(r.FwdPPDist, 1.5);
            QCOMPARE(r.AftPPDist, -2.0);
            QCOMPARE(r.MidPPDist, 0.25);
        }
        QCOMPARE(dm.tblballast.size(), size_t(10));
        QCOMPARE(dm.tblballast[0].Tank.Text(), QStringLiteral("FPT"));
        QCOMPARE(dm.tblballast[0].Capacity, 120.5);
        QCOMPARE(dm.tblballast[9].Tank.Text(), QStringLiteral("Tank No.10"));

        // An automatic survey of the new ship: even keel at 5 m in water of the table density.
        NewAutoModel chooser(m_data);
        chooser.Selected = int(chooser.Ships().indexOf(QStringLiteral("Cape Dawn.xml")));
        QVERIFY(chooser.Selected >= 0);
        QVERIFY(chooser.Accept());
        const std::unique_ptr<SurveyDocument> survey = CreateNewAutoSurvey(chooser, m_data);
        QCOMPARE(survey->txtShipName, QStringLiteral("Cape Dawn"));
        QCOMPARE(survey->txtLBP, 180.0);
        survey->txtDensity1 = 1.025;
        // All six draft marks at 5 m give a mean of means of 5. That is exactly the typed draft-5
        // row, so displacement 13000 and T.P.C. 30.5 come straight from it.
        for (double *draft : {&survey->txtFwdPort1, &survey->txtFwdStbd1, &survey->txtAftPort1, &survey->txtAftStbd1,
                              &survey->txtMidPort1, &survey->txtMidStbd1})
            *draft = 5;
        survey->CalculateAll();
        QCOMPARE(survey->txtMeanOfMeans1, 5.0);
        QCOMPARE(survey->txtDispl1, 13000.0);
        QCOMPARE(survey->txtTpc1, 30.5);
    }

    void wizardRequiredFields()
    {
        TFormWizard wizard(m_prompts, m_data);
        ShowAndWait(wizard);
        ShowPage(wizard, "pcWizard", 2);
        // With the density cleared and the particulars left empty, all four errors arrive in one
        // message. The wizard stays open and writes no file.
        Type(wizard, QStringLiteral("txtTableDensity"), QString());
        Click(wizard, QStringLiteral("btnOK"));
        QCOMPARE(m_prompts.Messages(), QStringList{"Errors:\r\n* Vessel name is required.\r\n* LBP must be greater then 0\r\n"
                                                   "* Light Ship must be greater then 0\r\n"
                                                   "* Table Density must be greater then 0\r\n"});
        QCOMPARE(m_prompts.Last().messageKind, MessageKind::Error);
        QVERIFY(wizard.isVisible());
        QVERIFY(QDir(m_data).entryList(QDir::Files).isEmpty());

        // Spaces alone are no name.
        m_prompts.Clear();
        // A name of spaces alone still fails. The other fields and the density are valid, so the
        // name error is the only one.
        TypeParticulars(wizard, QStringLiteral("   "), QStringLiteral("100"), QStringLiteral("5000"));
        ShowPage(wizard, "pcWizard", 2);
        Type(wizard, QStringLiteral("txtTableDensity"), QStringLiteral("1.0"));
        Click(wizard, QStringLiteral("btnOK"));
        QCOMPARE(m_prompts.Messages(), QStringList{"Errors:\r\n* Vessel name is required.\r\n"});
        QVERIFY(wizard.isVisible());

        // A name that would lead out of the Data folder writes nothing and keeps the wizard open.
        m_prompts.Clear();
        // The save fails and the wizard stays open. No file appears in the Data folder or in the
        // temporary folder above it.
        TypeParticulars(wizard, QStringLiteral("../Escape"), QStringLiteral("100"), QStringLiteral("5000"));
        Click(wizard, QStringLiteral("btnOK"));
        QCOMPARE(m_prompts.Messages().size(), 1);
        QVERIFY(m_prompts.Messages().at(0).startsWith(QStringLiteral("Unable to save the file: ")));
        QCOMPARE(m_prompts.Last().messageKind, MessageKind::Error);
        QVERIFY(wizard.isVisible());
        QVERIFY(QDir(m_data).entryList(QDir::Files).isEmpty());
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Escape.xml"))));
    }

    // The captions and hints follow the units and the M.C.T. choice; the stored M.C.T. type
    // is the unit the column shows.
    void wizardUnits_data()
    {
        // Each row lists the radio buttons clicked in order, then the captions, hints and LBP text
        // expected, whether the M.C.T. group shows, and the M.C.T. type saved.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("mct");
        QTest::addColumn<QString>("mctHint");
        QTest::addColumn<QString>("tpc");
        QTest::addColumn<QString>("capacity");
        QTest::addColumn<QString>("lbp");
        QTest::addColumn<bool>("mctGroup");
        QTest::addColumn<int>("stored");

        QTest::newRow("as opened") << QStringList() << "M.C.T. [tm/cm]"
                                   << "Moment to change trim one centimeter [tons meters/centimeter]" << "T.P.C. [t/cm]"
                                   << "Capacity [m3]" << "150.000 m" << true << int(mtSantimeters);
        QTest::newRow("per metre") << QStringList{"rgMct_1"} << "M.C.T. [tm/m]"
                                   << "Moment to change trim one meter [tons meters/meter]" << "T.P.C. [t/cm]"
                                   << "Capacity [m3]" << "150.000 m" << true << int(mtMeters);
        // With imperial units the M.C.T. group is hidden, and inches are stored even though per
        // metre was clicked.
        QTest::newRow("imperial") << QStringList{"rgMct_1", "rgUnits_1"} << "M.C.T. [tft/in]"
                                  << "Moment to change trim one inch [tons feet/inch]" << "T.P.I. [t/in]"
                                  << "Capacity [ft3]" << "150.000 ft" << false << int(mtInches);
        // Going back to metric shows centimetres again, although per metre was clicked before.
        QTest::newRow("metric again") << QStringList{"rgMct_1", "rgUnits_1", "rgUnits_0"} << "M.C.T. [tm/cm]"
                                      << "Moment to change trim one centimeter [tons meters/centimeter]"
                                      << "T.P.C. [t/cm]" << "Capacity [m3]" << "150.000 m" << true << int(mtSantimeters);
    }

    void wizardUnits()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, mctGroup);
        TFormWizard wizard(m_prompts, m_data);
        ShowAndWait(wizard);
        TypeParticulars(wizard, QStringLiteral("Unit Test"), QStringLiteral("150"), QStringLiteral("5000"));
        for (const QString &name : clicks) {
            // The units buttons are on page 0 and the M.C.T. buttons on page 2; each page is shown
            // before its click.
            ShowPage(wizard, "pcWizard", name.startsWith(QStringLiteral("rgUnits")) ? 0 : 2);
            Click(wizard, name);
        }
        TShipGridView &hydrostatic = Grid(wizard, "gvHydrostatic");
        QTEST(Header(hydrostatic, 3), "mct");
        QTEST(Header(hydrostatic, 3, Qt::ToolTipRole), "mctHint");
        QTEST(Header(hydrostatic, 2), "tpc");
        QTEST(Header(Grid(wizard, "gvBallast"), 1), "capacity");
        QTEST(Child<QLineEdit>(wizard, QStringLiteral("txtLBP"))->text(), "lbp");
        // isHidden is used because isVisible is false for any widget on a tab page that is not
        // showing.
        QCOMPARE(!Child<QGroupBox>(wizard, QStringLiteral("rgMct"))->isHidden(), mctGroup);
        Click(wizard, QStringLiteral("btnOK"));
        // The type stored in the saved file must match the unit the column showed.
        QTEST(Read(QStringLiteral("Unit Test.xml")).tblOptions.at(0).MctType, "stored");
        // Drops the success message recorded by OK.
        m_prompts.Clear();
    }

    // ---- Tables editor ----

    void editorSavesChangesToTheSameFile()
    {
        // An imperial file with drafts 2, 4 and 6. It opens with the second units button checked
        // and the LBP shown in feet.
        const QString path = WriteShip(m_data, QStringLiteral("Imperial.xml"), mtFeet,
                                       {Row(2, 4000), Row(4, 9000), Row(6, 14000)});
        TFormShipTables editor(m_prompts, m_data, QStringLiteral("Imperial.xml"));
        QCOMPARE(editor.windowTitle(), QStringLiteral("Ship Tables - Imperial.xml"));
        ShowAndWait(editor);
        QCOMPARE(CheckedIn(editor, QStringLiteral("rgUnits")), QStringLiteral("rgUnits_1"));
        QCOMPARE(Child<QLineEdit>(editor, QStringLiteral("txtShipName"))->text(), QStringLiteral("Imperial"));
        QCOMPARE(Child<QLineEdit>(editor, QStringLiteral("txtLBP"))->text(), QStringLiteral("150.000 ft"));
        Type(editor, QStringLiteral("txtShipName"), QStringLiteral("Renamed"));

        ShowPage(editor, "pcTables", 1);
        TShipGridView &hydrostatic = Grid(editor, "gvHydrostatic");
        QCOMPARE(Header(hydrostatic, 0), QStringLiteral("Draft [ft]"));
        hydrostatic.setFocus();
        hydrostatic.setCurrentIndex(hydrostatic.model()->index(1, 1));
        // Row 1 is draft 4, so 12345.5 becomes the displacement for draft 4.
        TypeCell(hydrostatic, QStringLiteral("12345.5"));
        // The first draft typed past the others moves its row to the end.
        hydrostatic.setCurrentIndex(hydrostatic.model()->index(0, 0));
        // Draft 2 becomes 7, so that row moves to the end with its displacement of 4000. The rows
        // become 4, 6 and 7, and the cursor lands on (2, 1). The read-back below shows 12345.5 at
        // draft 4, now row 0, and 4000 at draft 7, row 2.
        TypeCell(hydrostatic, QStringLiteral("7"));
        QCOMPARE(Cell(hydrostatic), QPoint(2, 1));
        QCOMPARE((QStringList{CellText(hydrostatic, 0, 0), CellText(hydrostatic, 1, 0), CellText(hydrostatic, 2, 0)}),
                 (QStringList{"4.000", "6.000", "7.000"}));

        ShowPage(editor, "pcTables", 2);
        TShipGridView &ballast = Grid(editor, "gvBallast");
        ballast.setFocus();
        ballast.setCurrentIndex(ballast.model()->index(0, 0));
        // Renames the first tank; row 1 is then the new-row line.
        TypeCell(ballast, QStringLiteral("Aft Peak"), Qt::Key_Return);
        ballast.setCurrentIndex(ballast.model()->index(1, 1));
        // A capacity typed on the new-row line appends a record whose tank name reads back as
        // "Tank No.".
        TypeCell(ballast, QStringLiteral("55"), Qt::Key_Return); // on the new-row line

        Click(editor, QStringLiteral("btnOK"));
        QCOMPARE(m_prompts.Messages(), QStringList{"The ship \"Renamed\" was successfully updated."});
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const TDM dm = Read(QStringLiteral("Imperial.xml"));
        QCOMPARE(dm.tblParticulars.at(0).ShipName.Text(), QStringLiteral("Renamed"));
        // The file was written with feet, but the editor saves it with the inches type.
        QCOMPARE(dm.tblOptions.at(0).MctType, int(mtInches));
        QCOMPARE(dm.tblHydrostatic.Count(), 3);
        QCOMPARE(dm.tblHydrostatic[0].Displacement, 12345.5);
        QCOMPARE(dm.tblHydrostatic[2].Draft, 7.0);
        QCOMPARE(dm.tblHydrostatic[2].Displacement, 4000.0);
        QCOMPARE(dm.tblballast.size(), size_t(2));
        QCOMPARE(dm.tblballast[0].Tank.Text(), QStringLiteral("Aft Peak"));
        QCOMPARE(dm.tblballast[1].Tank.Text(), QStringLiteral("Tank No."));
        QCOMPARE(dm.tblballast[1].Capacity, 55.0);
        // The ship is saved under its file name; the new ship name creates no second file.
        QVERIFY(!QFile::exists(Path(QStringLiteral("Renamed.xml"))));
        Q_UNUSED(path);
    }

    void editorCancelKeepsTheFile()
    {
        const QString path = WriteShip(m_data, QStringLiteral("Keep.xml"), mtMeters, {Row(3, 5000)});
        const QByteArray before = ReadAll(path);
        TFormShipTables editor(m_prompts, m_data, QStringLiteral("Keep.xml"));
        ShowAndWait(editor);
        // A per-metre file opens with the second M.C.T. button checked and the column captioned
        // per metre.
        QCOMPARE(CheckedIn(editor, QStringLiteral("rgMct")), QStringLiteral("rgMct_1"));
        QCOMPARE(Header(Grid(editor, "gvHydrostatic"), 3), QStringLiteral("M.C.T. [tm/m]"));
        // Changes units and a cell, then cancels. The file must keep its exact bytes, and no
        // prompt may appear.
        Click(editor, QStringLiteral("rgUnits_1"));
        ShowPage(editor, "pcTables", 1);
        TShipGridView &hydrostatic = Grid(editor, "gvHydrostatic");
        hydrostatic.setCurrentIndex(hydrostatic.model()->index(0, 1));
        TypeCell(hydrostatic, QStringLiteral("1"));
        Click(editor, QStringLiteral("btnCancel"));
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(ReadAll(path), before);
        QVERIFY(m_prompts.Shown().empty());
    }

    // The findings under the grid follow each posted value, and their rows are tinted.
    void editorListsTableFindings()
    {
        WriteShip(m_data, QStringLiteral("Checked.xml"), mtSantimeters,
                  {Row(2, 4000), Row(4, 8000), Row(6, 12000), Row(8, 16000)});
        TFormShipTables editor(m_prompts, m_data, QStringLiteral("Checked.xml"));
        ShowAndWait(editor);
        ShowPage(editor, "pcTables", 1);
        TShipGridView &grid = Grid(editor, "gvHydrostatic");
        auto *list = Child<QListWidget>(editor, QStringLiteral("lbTableChecks"));
        QVERIFY(list->isVisible());
        auto listed = [list] {
            QStringList lines;
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
            return lines;
        };
        // A row counts as tinted when its T.P.C. cell has the finding background colour.
        auto tinted = [&grid] {
            QList<int> rows;
            for (int r = 0; r < grid.model()->rowCount(); ++r)
                if (grid.model()->index(r, 2).data(Qt::BackgroundRole).value<QColor>()
                    == TCheckedHydrostaticModel::FindingBackground())
                    rows << r;
            return rows;
        };
        QCOMPARE(listed(), QStringList{THydrostaticPage::NoFindingsText()});
        QCOMPARE(tinted(), QList<int>());

        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(2, 1));
        // Worked through: rows 2 to 3 step 12900 − 8000 = 4900 t over 200 cm, 24.5 t/cm. Rows 3 to
        // 4 step 16000 − 12900 = 3100 t, 15.5 t/cm. Both are far from the mean of 20. Each pair
        // tints its two rows, giving indices 1, 2 and 3.
        TypeCell(grid, QStringLiteral("12900"));
        QCOMPARE(listed(), (QStringList{
            "Rows 2-3: The displacement step gives T.P.C. 24.500, the mean of the two rows is 20.000 (tolerance 3.0%)",
            "Rows 3-4: The displacement step gives T.P.C. 15.500, the mean of the two rows is 20.000 (tolerance 3.0%)"}));
        QCOMPARE(tinted(), (QList<int>{1, 2, 3}));

        // Choosing a finding goes to its row.
        grid.setCurrentIndex(grid.model()->index(0, 0));
        // Item 1 is the "Rows 3-4" finding, and activating it moves the cursor to its first row,
        // index 2.
        emit list->itemActivated(list->item(1));
        QCOMPARE(grid.currentIndex().row(), 2);

        grid.setCurrentIndex(grid.model()->index(2, 1));
        // Restoring 12000 brings back even steps of 20 t/cm, so the findings and tints clear.
        TypeCell(grid, QStringLiteral("12000"));
        QCOMPARE(listed(), QStringList{THydrostaticPage::NoFindingsText()});
        QCOMPARE(tinted(), QList<int>());

        // Per metre the same M.C.T. is a hundred times too small for these displacements.
        ShowPage(editor, "pcTables", 0);
        // Per metre, an M.C.T. of 150 is out of range for every row: four findings, all rows
        // tinted.
        Click(editor, QStringLiteral("rgMct_1"));
        QCOMPARE(list->count(), 4);
        QVERIFY(listed().at(0).startsWith(QStringLiteral("Row 1: M.C.T. 150.000 is out of range")));
        QCOMPARE(tinted(), (QList<int>{0, 1, 2, 3}));
        Click(editor, QStringLiteral("btnCancel"));
    }

    // The wizard's sample rows are one finding until they are filled in.
    void wizardListsTableFindings()
    {
        TFormWizard wizard(m_prompts, m_data);
        ShowAndWait(wizard);
        ShowPage(wizard, "pcWizard", 3);
        auto *list = Child<QListWidget>(wizard, QStringLiteral("lbTableChecks"));
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 1);
        // The wizard's ten sample rows have empty values and are grouped into one finding.
        QCOMPARE(list->item(0)->text(), QStringLiteral("Rows 1-10: Displacement, T.P.C., M.C.T. and L.C.F. are still empty"));
        Click(wizard, QStringLiteral("btnCancel"));
    }

    // Each curve carries the table; the grid's current row is drawn as a mark where the chart
    // places that row's draft and value.
    void curvesMarkTheCurrentRow()
    {
        WriteShip(m_data, QStringLiteral("Curved.xml"), mtSantimeters,
                  {Row(2, 4000), Row(4, 8000), Row(6, 12000), Row(8, 16000)});
        TFormShipTables editor(m_prompts, m_data, QStringLiteral("Curved.xml"));
        // A fixed size gives each chart enough room to read a mark's pixel below.
        editor.resize(900, 640);
        ShowAndWait(editor);
        ShowPage(editor, "pcTables", 1);
        TShipGridView &grid = Grid(editor, "gvHydrostatic");
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(2, 1));
        // Row 2's displacement becomes 12500, which curve 0 must then show at index 2.
        TypeCell(grid, QStringLiteral("12500")); // posted values redraw the curves
        grid.setCurrentIndex(grid.model()->index(1, 0));
        ShowPage(editor, "pcTables", 3);
        auto *curves = Child<TShipCurves>(editor, QStringLiteral("tabCurves"));
        QCOMPARE(curves->MarkedRow(), 1);
        // One mark per curve at draft 4, the current row 1. The curves are in the order
        // displacement, T.P.C., L.C.F. and M.C.T. (8000, 20, 60 and 150).
        const QList<QPointF> expected{{4, 8000}, {4, 20}, {4, 60}, {4, 150}};
        for (int i = 0; i < TShipCurves::CurveCount; ++i) {
            QCOMPARE(curves->Curve(i)->count(), 4);
            // Only the displacement curve carries the edited 12500; the other curves keep Row's
            // fixed values.
            QCOMPARE(curves->Curve(i)->at(2).y(), i == 0 ? 12500.0 : expected[i].y());
            QCOMPARE(curves->Mark(i)->points(), QList<QPointF>{expected[i]});
            QChartView *view = curves->View(i);
            // Maps the mark's data point to the chart scene, requires it inside the plot area,
            // then checks that the grabbed pixel there has the mark colour.
            const QPointF scene = view->chart()->mapToPosition(expected[i], curves->Mark(i));
            QVERIFY(view->chart()->plotArea().contains(scene));
            const QPoint at = view->mapFromScene(scene);
            const QImage image = view->grab().toImage();
            QCOMPARE(image.pixelColor(at).rgb(), TShipCurves::MarkColor().rgb());
        }
        // Another row moves the marks; the draft axis is the grid's draft.
        grid.setCurrentIndex(grid.model()->index(3, 0));
        // With row 3 current, the L.C.F. mark moves to draft 8 at 60.
        QCOMPARE(curves->Mark(2)->points(), (QList<QPointF>{{8, 60}}));
        QCOMPARE(curves->Chart(0)->title(), QStringLiteral("Displacement [t]"));
        Click(editor, QStringLiteral("btnCancel"));
    }

    // ---- Grid keys ----

    // Tab and Enter go to the next cell and on across rows, whether a cell is being edited
    // or not; passing through the new-row line appends nothing.
    void gridKeys_data()
    {
        // From and to are (row, column) as Cell builds them. The ballast grid has two records and
        // the new-row line at row 2.
        QTest::addColumn<QPoint>("from");   // (row, column)
        QTest::addColumn<QString>("typed"); // empty: the key without editing
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("rows"); // records afterwards

        QTest::newRow("tab to the next column") << QPoint(0, 0) << "" << int(Qt::Key_Tab) << QPoint(0, 1) << 2;
        QTest::newRow("tab on to the next row") << QPoint(0, 1) << "" << int(Qt::Key_Tab) << QPoint(1, 0) << 2;
        QTest::newRow("enter on to the next row") << QPoint(0, 1) << "" << int(Qt::Key_Return) << QPoint(1, 0) << 2;
        QTest::newRow("typed, tab") << QPoint(0, 0) << "Wing" << int(Qt::Key_Tab) << QPoint(0, 1) << 2;
        // Enter in the last column after typing goes on to the first column of the next row.
        QTest::newRow("typed, enter across rows") << QPoint(1, 1) << "75" << int(Qt::Key_Return) << QPoint(2, 0) << 2;
        QTest::newRow("into the new-row line") << QPoint(1, 1) << "" << int(Qt::Key_Tab) << QPoint(2, 0) << 2;
        QTest::newRow("through the new-row line") << QPoint(2, 0) << "" << int(Qt::Key_Tab) << QPoint(2, 1) << 2;
        // Typing on the new-row line appends a third record; the cursor moves along that row.
        QTest::newRow("typed on the new-row line") << QPoint(2, 0) << "Deep Tank" << int(Qt::Key_Return) << QPoint(2, 1)
                                                   << 3;
    }

    void gridKeys()
    {
        QFETCH(QPoint, from);
        QFETCH(QString, typed);
        QFETCH(int, key);
        WriteShip(m_data, QStringLiteral("Small.xml"), mtSantimeters);
        {
            TDM dm = Read(QStringLiteral("Small.xml"));
            TBallastRecord second;
            second.Tank = QStringLiteral("No.2 DB");
            second.Capacity = 300;
            dm.tblballast.push_back(second);
            dm.SaveAllTables(Path(QStringLiteral("Small.xml")));
        }
        TFormShipTables editor(m_prompts, m_data, QStringLiteral("Small.xml"));
        ShowAndWait(editor);
        ShowPage(editor, "pcTables", 2);
        TShipGridView &grid = Grid(editor, "gvBallast");
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(from.x(), from.y()));
        // With nothing to type, the key goes to the grid itself, with no editor open.
        if (typed.isEmpty())
            QTest::keyClick(&grid, Qt::Key(key));
        else
            TypeCell(grid, typed, Qt::Key(key));
        QTEST(Cell(grid), "to");
        QTEST(grid.model()->rowCount() - 1, "rows");
        if (!typed.isEmpty())
            QCOMPARE(grid.model()->index(from.x(), from.y()).data(Qt::EditRole).toString(), typed);
        // The appended record's capacity defaults to 0.000.
        if (typed == QStringLiteral("Deep Tank"))
            QCOMPARE(CellText(grid, 2, 1), QStringLiteral("0.000"));
    }

    void gridDeleteAsks()
    {
        WriteShip(m_data, QStringLiteral("Small.xml"), mtSantimeters, {Row(2, 4000), Row(4, 9000)});
        TFormShipTables editor(m_prompts, m_data, QStringLiteral("Small.xml"));
        ShowAndWait(editor);
        ShowPage(editor, "pcTables", 1);
        TShipGridView &grid = Grid(editor, "gvHydrostatic");
        grid.setFocus();
        // Any column of the current row is enough for Ctrl+Del; Cancel keeps both records.
        grid.setCurrentIndex(grid.model()->index(0, 2));
        m_prompts.Answer(PromptAnswer::Cancel);
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_prompts.Last().text, QStringLiteral("Delete record?"));
        QCOMPARE(m_prompts.Last().buttons, PromptButtons::OkCancel);
        QCOMPARE(grid.model()->rowCount(), 3);
        m_prompts.Answer(PromptAnswer::Ok);
        // Ok deletes row 0, draft 2, so draft 4 moves to the top.
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(grid.model()->rowCount(), 2);
        QCOMPARE(CellText(grid, 0, 0), QStringLiteral("4.000"));
        // The new-row line is no record: nothing is asked.
        m_prompts.Clear();
        // Row 1 is now the new-row line, where Ctrl+Del asks nothing and removes nothing.
        grid.setCurrentIndex(grid.model()->index(1, 0));
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(m_prompts.Shown().empty());
        QCOMPARE(grid.model()->rowCount(), 2);
    }

    // ---- Looks ----

    void windowsAtLeastSize()
    {
        WriteShip(m_data, QStringLiteral("Alpha.xml"), mtSantimeters, {Row(2, 4000), Row(4, 9000)});
        TFormManager manager(m_prompts, m_data);
        ShowAndWait(manager);
        // Each window must allow at least the minimum size checked here, and is then shrunk to its
        // minimum before each page is checked and saved.
        QVERIFY(manager.minimumWidth() >= 340 && manager.minimumHeight() >= 320);
        manager.resize(manager.minimumSize());
        CheckFitsAndSave(manager, QStringLiteral("keelmark_TFormManager"));

        TFormWizard wizard(m_prompts, m_data);
        ShowAndWait(wizard);
        QVERIFY(wizard.minimumWidth() >= 698 && wizard.minimumHeight() >= 496);
        wizard.resize(wizard.minimumSize());
        const char *pages[] = {"General", "Particulars", "Options", "Hydrostatic", "Ballast", "Curves", "Help"};
        // One check per wizard page, named after the page titles in the array.
        for (int i = 0; i < 7; ++i) {
            ShowPage(wizard, "pcWizard", i);
            CheckFitsAndSave(wizard, QStringLiteral("keelmark_TFormWizard_") + QLatin1String(pages[i]));
        }

        TFormShipTables editor(m_prompts, m_data, QStringLiteral("Alpha.xml"));
        ShowAndWait(editor);
        QVERIFY(editor.minimumWidth() >= 676 && editor.minimumHeight() >= 496);
        editor.resize(editor.minimumSize());
        const char *tabs[] = {"General", "Hydrostatic", "Ballast", "Curves"};
        for (int i = 0; i < 4; ++i) {
            ShowPage(editor, "pcTables", i);
            CheckFitsAndSave(editor, QStringLiteral("keelmark_TFormShipTables_") + QLatin1String(tabs[i]));
        }
    }
};

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestShipTables)
#include "tst_ship_tables.moc"
