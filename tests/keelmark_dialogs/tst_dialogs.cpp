/*
 * Drives Keelmark's four survey dialogs through their named child widgets, the way a user would,
 * and checks the model each exposes after OK or Cancel. Every test gets a fresh temporary folder
 * from init, holding a Data folder the dialogs list ship files from and a separate folder to
 * import from; FillDataFolder writes ships of each unit kind plus two files that are not ships.
 * Messages and file choices go through ScriptedPrompts, which records what was shown and is handed
 * file answers before the click that needs them; cleanup fails a test that leaves anything
 * pending. The tests address each radio button as its group's name plus an index, such as
 * rgUnits_1.
 */
#include "DialogTestSupport.h"
#include "Prompts.h"
#include "UnitNewAuto.h"
#include "UnitNewManual.h"
#include "UnitProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QTemporaryDir>

// Lets TProgramState values sit in QTest data columns and QTEST comparisons.
Q_DECLARE_METATYPE(TProgramState)

namespace
{

// Drop-down texts in display order; callers sort them where the order is not part of the check.
QStringList Items(QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

} // namespace

class TestKeelmarkDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Data folder the dialogs read ship files from, rebuilt for each test.
    QString m_data;
    // A folder outside Data, used as the source of imported files.
    QString m_elsewhere;
    // Gives scripted answers to, and records, every message and file dialog the code under test
    // shows.
    ScriptedPrompts m_prompts;

    // Two metric ships, two imperial ones, a file without "MctType" and one that is no XML.
    void FillDataFolder()
    {
        // Alpha and Bravo use mtSantimeters and mtMeters, which the tests treat as metric; Ivory
        // and Juno use mtInches and mtFeet, listed under imperial units.
        WriteShip(m_data, QStringLiteral("Alpha.xml"), mtSantimeters);
        WriteShip(m_data, QStringLiteral("Bravo.xml"), mtMeters);
        WriteShip(m_data, QStringLiteral("Ivory.xml"), mtInches);
        WriteShip(m_data, QStringLiteral("Juno.xml"), mtFeet);
        // Valid XML without an MctType element; it must not appear as a ship.
        SaveFileAtomic(QDir(m_data).filePath(QStringLiteral("notes.xml")), "<?xml version=\"1.0\"?><Notes><A>1</A></Notes>");
        // Not XML at all; listing must skip it without a message, as newAutoListsShipsByUnits
        // checks.
        SaveFileAtomic(QDir(m_data).filePath(QStringLiteral("broken.xml")), "not xml at all");
    }

private slots:
    void init()
    {
        // Replacing the pointer destroys the previous test's temporary folder, which QTemporaryDir
        // removes with its contents.
        m_dir = std::make_unique<QTemporaryDir>();
        m_data = m_dir->filePath(QStringLiteral("Data"));
        m_elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
        QDir().mkpath(m_data);
        QDir().mkpath(m_elsewhere);
        // Drops answers and records left from the previous test.
        m_prompts.Clear();
    }
    // Every scripted answer must have been used by the end of the test.
    void cleanup() { QCOMPARE(m_prompts.Pending(), 0); }

    void newManualResults_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("list");
        QTest::addColumn<TProgramState>("state");
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("lcf");
        QTest::addColumn<int>("mct");
        QTest::addColumn<bool>("loading");

        // Defaults as the dialog opens: metric, loading, finer shape, L.C.F. from the aft
        // perpendicular, M.C.T. type mtSantimeters.
        QTest::newRow("as opened") << QStringList() << false << psManualMetric << int(ssFinerShape)
                                   << int(ltFromAftPerp) << int(mtSantimeters) << true;
        // Index 1 in every group: not loading, box shape, L.C.F. from midships, M.C.T. per metre.
        QTest::newRow("metric, every second item")
            << QStringList{"rgCondition_1", "rgHullShape_1", "rgLcf_1", "rgMct_1"} << true << psManualMetric
            << int(ssBoxShape) << int(ltFromMidships) << int(mtMeters) << false;
        // The per-metre choice made before switching units does not survive imperial units.
        QTest::newRow("imperial after per metre")
            << QStringList{"rgMct_1", "rgUnits_1", "rgLcf_1"} << false << psManualImperial << int(ssFinerShape)
            << int(ltFromMidships) << int(mtInches) << true;
        // Returning to metric brings back the per-metre choice made before the switch.
        QTest::newRow("back to metric keeps the choice")
            << QStringList{"rgMct_1", "rgUnits_1", "rgUnits_0", "rgHullShape_1"} << true << psManualMetric
            << int(ssBoxShape) << int(ltFromAftPerp) << int(mtMeters) << true;
    }

    void newManualResults()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, list);
        TFormNewManual dialog;
        ShowAndWait(dialog);
        for (const QString &name : clicks)
            Click(dialog, name);
        if (list)
            Click(dialog, QStringLiteral("chkListCorrection"));
        Click(dialog, QStringLiteral("btnOK"));
        // OK must both accept and close the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        const NewManualModel &m = dialog.Model();
        // QTEST compares against the current data row's named column.
        QTEST(m.ProgramState, "state");
        QTEST(int(m.ShipShape), "shape");
        QTEST(int(m.LcfType), "lcf");
        QTEST(int(m.MctType), "mct");
        QTEST(m.IsLoading, "loading");
        QCOMPARE(m.IsListCorrection, list);
    }

    void cancelGivesNoResult()
    {
        TFormNewManual dialog;
        ShowAndWait(dialog);
        Click(dialog, QStringLiteral("rgUnits_1"));
        Click(dialog, QStringLiteral("btnCancel"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Cancel leaves the model at its defaults even after the units were switched to imperial.
        QCOMPARE(dialog.Model().ProgramState, psManualMetric);
    }

    // The M.C.T. group shows only for metric units, in the new dialog and in Properties;
    // the list correction's hint differs between new surveys and Properties.
    void mctGroupOnlyForMetric()
    {
        TFormNewManual dialog;
        ShowAndWait(dialog);
        auto *mct = Child<QGroupBox>(dialog, QStringLiteral("rgMct"));
        QVERIFY(mct->isVisible());
        Click(dialog, QStringLiteral("rgUnits_1"));
        QVERIFY(!mct->isVisible());
        Click(dialog, QStringLiteral("rgUnits_0"));
        QVERIFY(mct->isVisible());

        // Properties shows the group only when opened for a metric ship, and its list-correction
        // tooltip must differ from the new-survey dialog's.
        for (bool metric : {true, false}) {
            PropertiesManualModel initial;
            initial.IsMetric = metric;
            TFormPropertiesManual properties(initial);
            ShowAndWait(properties);
            QCOMPARE(Child<QGroupBox>(properties, QStringLiteral("rgMct"))->isVisible(), metric);
            QVERIFY(Child<QCheckBox>(properties, QStringLiteral("chkListCorrection"))->toolTip()
                    != Child<QCheckBox>(dialog, QStringLiteral("chkListCorrection"))->toolTip());
        }
    }

    void newAutoListsShipsByUnits()
    {
        FillDataFolder();
        // The dialog reads m_data on construction and reports through m_prompts.
        TFormNewAuto dialog(m_prompts, m_data);
        ShowAndWait(dialog);
        auto *ships = Child<QComboBox>(dialog, QStringLiteral("cbShips"));
        // Not editable: only listed ships can be chosen.
        QVERIFY(!ships->isEditable());
        QStringList shown = Items(*ships);
        // Sorted because only membership is checked; notes.xml and broken.xml must be absent.
        shown.sort();
        QCOMPARE(shown, (QStringList{"Alpha.xml", "Bravo.xml"}));
        QCOMPARE(ships->currentIndex(), 0);
        // Switching to imperial refills the list with the imperial ships and selects the first.
        Click(dialog, QStringLiteral("rgUnits_1"));
        shown = Items(*ships);
        shown.sort();
        QCOMPARE(shown, (QStringList{"Ivory.xml", "Juno.xml"}));
        QCOMPARE(ships->currentIndex(), 0);
        // The middle perpendicular choice, no deflection, is the default.
        QVERIFY(CheckedIn(dialog, QStringLiteral("rgPerp")) == QStringLiteral("rgPerp_1"));
        // The two non-ship files were skipped without any message.
        QVERIFY(m_prompts.Shown().empty());
    }

    void newAutoResults_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("ship");
        QTest::addColumn<TProgramState>("state");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("list");
        QTest::addColumn<int>("perp");

        // rgPerp_0, _1 and _2 give pcManual, pcNoDeflection and pcDeflection in that order.
        QTest::newRow("as opened, second ship") << QStringList() << "Bravo.xml" << psAutoMetric << true << false
                                                << int(pcNoDeflection);
        QTest::newRow("imperial, discharging, manual corrections, list")
            << QStringList{"rgUnits_1", "rgCondition_1", "rgPerp_0", "chkListCorrection"} << "Juno.xml"
            << psAutoImperial << false << true << int(pcManual);
        QTest::newRow("with hull deflection") << QStringList{"rgPerp_2"} << "Alpha.xml" << psAutoMetric << true
                                              << false << int(pcDeflection);
    }

    void newAutoResults()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, ship);
        FillDataFolder();
        TFormNewAuto dialog(m_prompts, m_data);
        ShowAndWait(dialog);
        for (const QString &name : clicks)
            Click(dialog, name);
        auto *ships = Child<QComboBox>(dialog, QStringLiteral("cbShips"));
        // The ship is picked by name after any unit switch has refilled the list.
        ships->setCurrentIndex(ships->findText(ship));
        Click(dialog, QStringLiteral("btnOK"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const NewAutoModel &m = dialog.Model();
        QTEST(m.ProgramState, "state");
        QTEST(m.IsLoading, "loading");
        QTEST(m.IsListCorrection, "list");
        QTEST(int(m.PerpCorrection), "perp");
        // Compared as QFileInfo rather than as strings, so path spelling alone cannot fail it.
        QCOMPARE(QFileInfo(m.PathToDB), QFileInfo(QDir(m_data).filePath(ship)));
    }

    // With no ship to choose, OK says so and the dialog stays open on the drop-down.
    void newAutoNeedsAShip()
    {
        // Only a metric ship exists, so imperial units leave nothing to choose.
        WriteShip(m_data, QStringLiteral("Alpha.xml"), mtSantimeters);
        TFormNewAuto dialog(m_prompts, m_data);
        ShowAndWait(dialog);
        // Activated so the focus check at the end can succeed.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        Click(dialog, QStringLiteral("rgUnits_1")); // no imperial ship
        QCOMPARE(Child<QComboBox>(dialog, QStringLiteral("cbShips"))->count(), 0);
        Click(dialog, QStringLiteral("btnOK"));
        // One information message; the dialog stays open and unaccepted, with focus moved to the
        // drop-down.
        QCOMPARE(m_prompts.Messages(), QStringList{"Please select Vessel Name."});
        QCOMPARE(m_prompts.Last().messageKind, MessageKind::Information);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(QApplication::focusWidget(), Child<QWidget>(dialog, QStringLiteral("cbShips")));
    }

    void newAutoAdd_data()
    {
        QTest::addColumn<QByteArray>("body");      // the chosen file; empty: the dialog is cancelled
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("clicks");   // before and after the import
        QTest::addColumn<QStringList>("shown");    // the drop-down afterwards
        QTest::addColumn<QString>("message");      // %1: the chosen path
        QTest::addColumn<bool>("copied");

        // A valid ship file whose M.C.T. type decides under which units it is listed.
        auto ship = [](int mct) { return ShipBytes(QStringLiteral("Imported"), mct); };
        QTest::newRow("metric ship") << ship(mtMeters) << "Delta.xml" << QStringList() << QStringList{"Alpha.xml", "Delta.xml"}
                                     << QString() << true;
        QTest::newRow("imperial ship waits for imperial units")
            << ship(mtInches) << "Echo.xml" << QStringList() << QStringList{"Alpha.xml"} << QString() << true;
        // The empty item splits the clicks into those before Add and those after it: here imperial
        // units are chosen once the file is in.
        QTest::newRow("imperial ship, then imperial units")
            << ship(mtFeet) << "Echo.xml" << QStringList{"", "rgUnits_1"} << QStringList{"Echo.xml"} << QString() << true;
        // An existing Alpha.xml blocks the copy; the message carries the chosen source path, and
        // Alpha.xml must stay unchanged.
        QTest::newRow("name already in the Data folder")
            << ship(mtInches) << "Alpha.xml" << QStringList() << QStringList{"Alpha.xml"}
            << "Unable to copy the file: %1" << false;
        // Files without a unit, or with an MctType out of range, are neither copied nor reported.
        QTest::newRow("no unit element") << QByteArray("<?xml version=\"1.0\"?>\r\n<Data><Particulars/></Data>") << "Odd.xml"
                                         << QStringList() << QStringList{"Alpha.xml"} << QString() << false;
        QTest::newRow("unit out of range") << QByteArray("<Data><Options><MctType>7</MctType></Options></Data>")
                                           << "Seven.xml" << QStringList() << QStringList{"Alpha.xml"} << QString() << false;
        // An unparsable file gives a load message and no copy.
        QTest::newRow("not XML") << QByteArray("just text") << "Text.xml" << QStringList() << QStringList{"Alpha.xml"}
                                 << "Unable to load the file: %1" << false;
        // An empty body means no source file is written and the file choice answers with an empty
        // path.
        QTest::newRow("cancelled") << QByteArray() << "" << QStringList() << QStringList{"Alpha.xml"} << QString() << false;
    }

    void newAutoAdd()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        QFETCH(QStringList, clicks);
        QFETCH(QString, message);
        QFETCH(bool, copied);
        WriteShip(m_data, QStringLiteral("Alpha.xml"), mtSantimeters);
        // The existing ship's bytes, to show no import overwrites it.
        const QByteArray existing = ReadAll(QDir(m_data).filePath(QStringLiteral("Alpha.xml")));
        const QString source = QDir(m_elsewhere).filePath(name);
        if (!body.isEmpty())
            SaveFileAtomic(source, body);

        TFormNewAuto dialog(m_prompts, m_data);
        ShowAndWait(dialog);
        // Index of the empty item, or -1 when there is none, in which case neither loop clicks
        // anything.
        const int split = int(clicks.indexOf(QString()));
        for (int i = 0; i < split; ++i)
            Click(dialog, clicks[i]);
        // Queues the answer the Add button's file dialog will receive.
        m_prompts.ChooseFile(body.isEmpty() ? QString() : source);
        Click(dialog, QStringLiteral("btnAdd"));
        // Clicks after the separator run once the import is done.
        for (int i = split + 1; split >= 0 && i < clicks.size(); ++i)
            Click(dialog, clicks[i]);

        // The file dialog must have been shown, even when cancelled, with this title, filter,
        // default extension and start folder.
        const PromptRecord open = m_prompts.ShownOf(PromptRecord::OpenDialog).at(0);
        QCOMPARE(open.dialog.title, QStringLiteral("Open"));
        QCOMPARE(open.dialog.filter, QStringLiteral("XML Files (*.xml)|*.xml|All files (*.*)|*.*"));
        QCOMPARE(open.dialog.defaultExt, QStringLiteral("xml"));
        QCOMPARE(open.dialog.startFolder, QCoreApplication::applicationDirPath());
        // %1 becomes the source path; rows without a message expect none at all.
        QCOMPARE(m_prompts.Messages(), message.isEmpty() ? QStringList() : QStringList{message.arg(source)});
        QTEST(Items(*Child<QComboBox>(dialog, QStringLiteral("cbShips"))), "shown");
        // Copied means a file of the same name in Data holds exactly the source bytes.
        QCOMPARE(!body.isEmpty() && ReadAll(QDir(m_data).filePath(name)) == body, copied);
        QCOMPARE(ReadAll(QDir(m_data).filePath(QStringLiteral("Alpha.xml"))), existing);
        // Add must not close the dialog.
        QVERIFY(dialog.isVisible());
    }

    void propertiesManual_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("list");
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("lcf");
        QTest::addColumn<int>("mct");
        QTest::addColumn<QStringList>("selected"); // condition, shape, L.C.F., M.C.T. as opened
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("loadingAfter");
        QTest::addColumn<bool>("listAfter");
        QTest::addColumn<int>("shapeAfter");
        QTest::addColumn<int>("lcfAfter");
        QTest::addColumn<int>("mctAfter");

        // Starting values show as opened and come back unchanged when nothing is clicked.
        QTest::newRow("metric per metre, unchanged")
            << true << false << true << int(ssBoxShape) << int(ltFromMidships) << int(mtMeters)
            << QStringList{"rgCondition_1", "rgHullShape_1", "rgLcf_1", "rgMct_1"} << QStringList() << false << true
            << int(ssBoxShape) << int(ltFromMidships) << int(mtMeters);
        QTest::newRow("metric, every choice changed")
            << true << true << false << int(ssFinerShape) << int(ltFromAftPerp) << int(mtSantimeters)
            << QStringList{"rgCondition_0", "rgHullShape_0", "rgLcf_0", "rgMct_0"}
            << QStringList{"rgCondition_1", "rgHullShape_1", "rgLcf_1", "rgMct_1", "chkListCorrection"} << false << true
            << int(ssBoxShape) << int(ltFromMidships) << int(mtMeters);
        // For imperial the hidden M.C.T. group keeps mtInches, shown as index 0, and only the
        // shape changes.
        QTest::newRow("imperial stays in inches")
            << false << true << false << int(ssFinerShape) << int(ltFromAftPerp) << int(mtInches)
            << QStringList{"rgCondition_0", "rgHullShape_0", "rgLcf_0", "rgMct_0"} << QStringList{"rgHullShape_1"}
            << true << false << int(ssBoxShape) << int(ltFromAftPerp) << int(mtInches);
    }

    void propertiesManual()
    {
        PropertiesManualModel initial;
        QFETCH(bool, metric);
        QFETCH(bool, loading);
        QFETCH(bool, list);
        QFETCH(int, shape);
        QFETCH(int, lcf);
        QFETCH(int, mct);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, clicks);
        initial.IsMetric = metric;
        initial.IsLoading = loading;
        initial.IsListCorrection = list;
        initial.ShipShape = TShipShape(shape);
        initial.LcfType = TLcfType(lcf);
        initial.MctType = TMctType(mct);
        TFormPropertiesManual dialog(initial);
        // The title must be set on construction, before the dialog is shown.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Properties"));
        ShowAndWait(dialog);
        const QStringList groups{"rgCondition", "rgHullShape", "rgLcf", "rgMct"};
        // groups and selected pair up by position.
        for (int i = 0; i < groups.size(); ++i)
            QCOMPARE(CheckedIn(dialog, groups[i]), selected[i]);
        QCOMPARE(Child<QCheckBox>(dialog, QStringLiteral("chkListCorrection"))->isChecked(), list);
        for (const QString &name : clicks)
            Click(dialog, name);
        Click(dialog, QStringLiteral("btnOK"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const PropertiesManualModel &m = dialog.Model();
        QTEST(m.IsLoading, "loadingAfter");
        QTEST(m.IsListCorrection, "listAfter");
        QTEST(int(m.ShipShape), "shapeAfter");
        QTEST(int(m.LcfType), "lcfAfter");
        QTEST(int(m.MctType), "mctAfter");
    }

    void propertiesAuto_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("list");
        QTest::addColumn<int>("perp");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("loadingAfter");
        QTest::addColumn<bool>("listAfter");
        QTest::addColumn<int>("perpAfter");

        QTest::newRow("manual corrections, unchanged") << false << true << int(pcManual)
                                                       << QStringList{"rgCondition_1", "rgPerp_0"} << QStringList()
                                                       << false << true << int(pcManual);
        // Three clicks change every value, the check box turning list correction on.
        QTest::newRow("deflection to none, loading")
            << false << false << int(pcDeflection) << QStringList{"rgCondition_1", "rgPerp_2"}
            << QStringList{"rgPerp_1", "rgCondition_0", "chkListCorrection"} << true << true << int(pcNoDeflection);
        QTest::newRow("none to deflection") << true << false << int(pcNoDeflection)
                                            << QStringList{"rgCondition_0", "rgPerp_1"} << QStringList{"rgPerp_2"}
                                            << true << false << int(pcDeflection);
    }

    void propertiesAuto()
    {
        PropertiesAutoModel initial;
        QFETCH(bool, loading);
        QFETCH(bool, list);
        QFETCH(int, perp);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, clicks);
        initial.IsLoading = loading;
        initial.IsListCorrection = list;
        initial.PerpCorrection = TPerpCorrection(perp);
        TFormPropertiesAuto dialog(initial);
        ShowAndWait(dialog);
        QCOMPARE(CheckedIn(dialog, QStringLiteral("rgCondition")), selected[0]);
        QCOMPARE(CheckedIn(dialog, QStringLiteral("rgPerp")), selected[1]);
        for (const QString &name : clicks)
            Click(dialog, name);
        Click(dialog, QStringLiteral("btnOK"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QTEST(dialog.Model().IsLoading, "loadingAfter");
        QTEST(dialog.Model().IsListCorrection, "listAfter");
        QTEST(int(dialog.Model().PerpCorrection), "perpAfter");
    }

    // Each dialog at its least size: at least the size it is meant to have, nothing cut.
    void smallDialogsAtLeastSize()
    {
        // Fills Data so the new-survey dialog's drop-down holds ship names when its size is
        // checked.
        FillDataFolder();
        PropertiesManualModel manual;
        PropertiesAutoModel automatic;
        std::vector<std::pair<std::unique_ptr<QDialog>, QSize>> dialogs;
        // Each dialog with the least size it must keep; the vector owns them and destroys them at
        // the end.
        dialogs.emplace_back(std::make_unique<TFormNewManual>(), QSize(287, 368));
        dialogs.emplace_back(std::make_unique<TFormNewAuto>(m_prompts, m_data), QSize(280, 330));
        dialogs.emplace_back(std::make_unique<TFormPropertiesManual>(manual), QSize(258, 368));
        dialogs.emplace_back(std::make_unique<TFormPropertiesAuto>(automatic), QSize(290, 269));
        for (auto &[dialog, least] : dialogs) {
            ShowAndWait(*dialog);
            // The minimum must reach that size; the dialog is then shrunk to its minimum, checked
            // for cut or stray widgets and saved as keelmark_ plus its object name.
            QVERIFY(dialog->minimumWidth() >= least.width() && dialog->minimumHeight() >= least.height());
            dialog->resize(dialog->minimumSize());
            CheckFitsAndSave(*dialog, QStringLiteral("keelmark_") + dialog->objectName());
        }
    }
};

// QTEST_MAIN with a full application, since real windows are shown and clicked.
QTEST_MAIN(TestKeelmarkDialogs)
#include "tst_dialogs.moc"
