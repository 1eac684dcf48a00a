/*
 * A Qt Test case that drives the program's main window and checks undo and redo of survey edits.
 * Each test gets a fresh window from init, then builds and saves a small manual survey with
 * SavedSurvey. It then applies edits and compares the whole visible state, the title's asterisk,
 * the dirty flag and the Undo/Redo command texts. Everything takes the snapshots that are
 * compared, and Apply turns a data-row name into one kind of edit. cleanup must succeed in ending
 * the program after every test.
 */
#include "KeelmarkGui.h"

#include <QMenu>

namespace {

// Column of the initial volume in the ballast grid, as an int for model indexes and TypeInCell.
constexpr int InitVolume = int(BallastColumn::InitVolume);

} // namespace

// Undo and redo of the edits of a survey, in the program as main() builds it.
class TestKeelmarkUndo : public QObject
{
    Q_OBJECT

    ScriptedPrompts m_prompts;
    // Recreated by init for every test, so undo history never carries over between tests.
    std::unique_ptr<TFormMain> m_form;
    QString m_failure;

    // Dereferences FormBase directly, so it needs an open survey; SavedSurvey verifies FormBase
    // before any later call.
    TFormBase &Form() { return *m_form->FormBase(); }
    QString UndoText() { return m_form->Command("btnUndo")->text(); }
    QString RedoText() { return m_form->Command("btnRedo")->text(); }

    // Every box, every grid cell and the footer: what the user sees of the survey.
    QStringList Everything()
    {
        // Row-major order means equal lists match cell by cell, and a row added or removed changes
        // the length.
        QStringList all = AllShown(Form());
        const QAbstractItemModel &grid = *Form().Grid()->model();
        for (int r = 0; r < grid.rowCount(); ++r)
            for (int c = 0; c < grid.columnCount(); ++c)
                all << grid.index(r, c).data().toString();
        return all;
    }

    // A calculated manual metric survey with list correction, saved: the clean start.
    void SavedSurvey()
    {
        // The handler is registered before the click because the modal dialog blocks inside Click;
        // anything the handler reports lands in m_failure, which is checked afterwards.
        OnModal([](QDialog &dialog) {
            Press(dialog, "rgUnits_0");
            Press(dialog, "rgCondition_0");
            Press(dialog, "chkListCorrection");
            Press(dialog, "btnOK");
        }, &m_failure);
        m_form->Click("btnNewManual");
        QCOMPARE(m_failure, QString());
        QVERIFY(m_form->FormBase());
        const std::pair<const char *, const char *> typed[] = {
            {"txtLBP", "150"}, {"txtLightShip", "5000"},
            {"txtFwdPort1", "8.1"}, {"txtFwdStbd1", "8.1"}, {"txtAftPort1", "8.5"}, {"txtAftStbd1", "8.5"},
            {"txtMidPort1", "8.2"}, {"txtMidStbd1", "8.4"}, {"txtTpcPort1", "25"}, {"txtTpcStbd1", "25.5"},
            {"txtDispl1", "20000"}, {"txtLcf1", "75"}, {"txtTpc1", "25"}, {"txtMctcPlus1", "300"}, {"txtMctcMinus1", "290"}};
        for (const auto &[name, text] : typed)
            Type(Form(), name, text);
        // A non-zero corrected displacement shows the calculation ran on the typed values.
        QVERIFY(Shown(Form(), "txtCorrectedDispl1") != QString("0.000"));
        // The file choice is queued before Save so that the save prompt receives the archive path.
        m_prompts.ChooseFile(m_form->Paths().archive + "Undo.kmf");
        m_form->Click("btnSave");
        // Lets queued events run before the title is checked.
        QCoreApplication::processEvents();
        QCOMPARE(m_form->windowTitle(), QString("Keelmark [Undo.kmf]"));
    }

    // Performs one edit per data-row name; an unknown name edits nothing and would then fail the
    // after != before check.
    void Apply(const QString &edit)
    {
        BallastView &grid = *Form().Grid();
        if (edit == "box") {
            Type(Form(), "txtFwdPort1", "7.9");
        } else if (edit == "text box") {
            Type(Form(), "txtRemarks", "Swell 1 m");
        } else if (edit == "properties") {
            OnModal([](QDialog &dialog) {
                Press(dialog, "chkListCorrection");
                Press(dialog, "btnOK");
            }, &m_failure);
            m_form->Click("btnProperties");
            QCOMPARE(m_failure, QString());
        } else if (edit == "cell") {
            // Switches to page 2, where the grid edits are made.
            Form().Pages()->setCurrentIndex(2);
            TypeInCell(grid, RowOf(grid, "Tank No.1"), InitVolume, "500");
        } else if (edit == "row added") {
            Form().Pages()->setCurrentIndex(2);
            // Typing into the last row is the edit this test calls "row added".
            TypeInCell(grid, grid.model()->rowCount() - 1, InitVolume, "40");
        } else if (edit == "row removed") {
            Form().Pages()->setCurrentIndex(2);
            Activate(grid);
            grid.setFocus();
            grid.setCurrentIndex(grid.model()->index(0, InitVolume));
            // Ctrl+Delete with focus on the grid and row 0 current is the "row removed" edit.
            QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        m_failure.clear();
        m_form = StartKeelmark(m_prompts);
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    void cleanup() { QVERIFY(EndKeelmark(m_form, m_prompts)); }

    // Each kind of edit, undone and redone: the boxes, the grid, the results, the status
    // bar and the title follow; undone to the saved state the document is unchanged.
    void undoRedoEdits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result"); // a box the edit recalculates; "" none
        QTest::newRow("box") << "box" << "Forward Draft Port Side [m]" << "txtTrim1";
        QTest::newRow("text box") << "text box" << "Remarks" << "";
        QTest::newRow("properties") << "properties" << "Properties" << "txtListCor1";
        QTest::newRow("cell") << "cell" << "Volume [m3]" << "txtBallastWater1";
        QTest::newRow("row added") << "row added" << "Volume [m3]" << "txtBallastWater1";
        QTest::newRow("row removed") << "row removed" << "Volume [m3]" << "";
    }

    void undoRedoEdits()
    {
        QFETCH(QString, edit);
        QFETCH(QString, name);
        QFETCH(QString, result);
        SavedSurvey();
        // A failed QVERIFY in SavedSurvey returns only from that helper, so the test stops here.
        if (QTest::currentTestFailed())
            return;
        TFormMain &f = *m_form;
        const QStringList before = Everything();
        // Read only when the row names a result box.
        const QString resultBefore = result.isEmpty() ? QString() : Shown(Form(), result);

        Apply(edit);
        const QStringList after = Everything();
        QVERIFY(after != before);
        if (!result.isEmpty())
            QVERIFY(Shown(Form(), result) != resultBefore);
        QCOMPARE(f.windowTitle(), QString("Keelmark [Undo.kmf*]"));
        // The command text is "&Undo " plus the field name; the & marks the keyboard mnemonic.
        QCOMPARE(UndoText(), "&Undo " + name);

        f.Click("btnUndo");
        QCOMPARE(Everything(), before);
        QCOMPARE(f.windowTitle(), QString("Keelmark [Undo.kmf]"));
        // Undoing back to the saved state clears the dirty flag as well as the asterisk.
        QVERIFY(!f.Lifecycle().IsDirty());
        QCOMPARE(RedoText(), "&Redo " + name);

        f.Click("btnRedo");
        QCOMPARE(Everything(), after);
        QCOMPARE(f.windowTitle(), QString("Keelmark [Undo.kmf*]"));
        // After redoing the only undone step, nothing is left to redo.
        QVERIFY(!f.Command("btnRedo")->isEnabled());
    }

    // Undoing the properties also puts their condition and editable boxes back.
    void propertiesComeBack()
    {
        SavedSurvey();
        if (QTest::currentTestFailed())
            return;
        // This box is editable in the condition SavedSurvey chose.
        auto *side = qobject_cast<QLineEdit *>(Form().Box(SurveyDocument::FieldIndex("txtTpcPort1")));
        QVERIFY(!side->isReadOnly());
        OnModal([](QDialog &dialog) {
            Press(dialog, "rgCondition_1");
            Press(dialog, "chkListCorrection");
            Press(dialog, "btnOK");
        }, &m_failure);
        m_form->Click("btnProperties");
        QCOMPARE(m_failure, QString());
        // Choosing the second condition, shown as "Discharging", makes the box read-only.
        QVERIFY(side->isReadOnly());
        QCOMPARE(m_form->StatusText(2), QString("Discharging"));
        m_form->Click("btnUndo");
        QVERIFY(!side->isReadOnly());
        QCOMPARE(m_form->StatusText(2), QString("Loading"));
        QVERIFY(!m_form->Lifecycle().IsDirty());
    }

    // Several edits go back one at a time, each box's typing one step; the menu names them.
    void stepByStep()
    {
        SavedSurvey();
        if (QTest::currentTestFailed())
            return;
        TFormMain &f = *m_form;
        const QStringList start = Everything();
        Type(Form(), "txtFwdPort1", "7.95");
        const QStringList first = Everything();
        Type(Form(), "txtAftStbd1", "8.75");
        QCoreApplication::processEvents();
        // The latest edit is on top of the undo stack.
        QCOMPARE(UndoText(), QString("&Undo Aft Draft Stbd Side [m]"));
        // The Edit menu as the user opens it, an undo pending.
        QMenu &menu = *f.Menu("mnuEdit");
        // Window coordinates are mapped to global ones because popup takes a screen position; the
        // screenshot records the menu with an undo pending.
        menu.popup(f.mapToGlobal(QPoint(60, 30)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        SaveScreenshot(menu, "keelmark-edit-menu");
        menu.hide();

        f.Click("btnUndo");
        QCOMPARE(Everything(), first);
        // Still dirty, because the first edit remains.
        QVERIFY(f.Lifecycle().IsDirty());
        QCOMPARE(UndoText(), QString("&Undo Forward Draft Port Side [m]"));
        f.Click("btnUndo");
        QCOMPARE(Everything(), start);
        QVERIFY(!f.Lifecycle().IsDirty());
    }
};

// Generates main, which creates the application and runs this test object; the moc include is
// needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestKeelmarkUndo)
#include "tst_keelmark_undo.moc"
