/*
 * Drives the Cinchwell main window through QTest as a user would, to check the undo and redo
 * commands of the Edit menu. Each test gets a fresh window from init, over an emptied home folder.
 * SavedExample builds and saves a calculated example, and Apply, Type or TypeCell then make edits.
 * The tests compare snapshots from Shown, the results text, the window title, the dirty flag and
 * the Undo and Redo labels. Scripted prompts answer file choices and questions, and cleanup
 * requires every scripted answer to have been used.
 */
#include "GuiTestSupport.h"
#include "LashingGrid.h"
#include "Prompts.h"
#include "UnitAdvanced.h"
#include "UnitMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>


namespace
{

// Document folder under the user's home: init deletes it so no earlier saved file survives, and
// the example is saved under its Archive folder.
QString Home() { return QDir::homePath() + QStringLiteral("/Documents/Orvanto/Cinchwell/"); }

// Types into a box as the user does and leaves it with Tab: one committed box edit.
void Type(QWidget &form, const char *name, const QString &text, bool leave = true)
{
    auto *edit = form.findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(edit, name);
    edit->setFocus();
    // Ctrl+A selects the old text so the typed text replaces it, so 50 becomes 80 rather than
    // 5080.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    // With leave false the box keeps focus and the typing stays uncommitted, which keysInABox
    // needs to test the box's own Ctrl+Z.
    if (leave)
        QTest::keyClick(edit, Qt::Key_Tab);
}

// Opens the cell's editor, replaces its text and commits it with Tab, the same as one user edit of
// the cell.
void TypeCell(LashingView &view, int row, int column, const QString &text)
{
    const QModelIndex index = view.model()->index(row, column);
    view.setFocus();
    view.setCurrentIndex(index);
    view.edit(index);
    QWidget *editor = nullptr;
    // The editor is found as a visible line edit among the viewport's direct children; if several
    // match, the last one wins.
    for (QWidget *w : view.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && qobject_cast<QLineEdit *>(w))
            editor = w;
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
}

// All the window shows: every input, every grid cell and the result text.
QStringList Shown(TFormBase &form)
{
    // A box being edited shows the whole number, not the display form.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    QStringList shown;
    // Inputs are listed in SecuringInputFields order; a widget that is not a line edit, combo box
    // or check box adds nothing.
    for (const InputField &field : SecuringInputFields()) {
        QWidget *w = form.findChild<QWidget *>(QLatin1String(field.name));
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            shown << edit->text();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            shown << combo->currentText();
        else if (auto *check = qobject_cast<QCheckBox *>(w))
            shown << (check->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
    }
    // Cells are added row by row, so adding or removing a row changes the list's length as well as
    // its content.
    const QAbstractItemModel &grid = *form.Grid()->model();
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            shown << grid.index(r, c).data().toString();
    shown << form.ResultMemo()->toPlainText();
    return shown;
}

// Handles the events already posted, so the effects queued by an edit or a save show before the
// next check.
void Settle()
{
    QCoreApplication::processEvents();
}

// An edit made the way the user makes it.
void Apply(const QString &edit, TFormBase &form)
{
    LashingView &grid = *form.Grid();
    // The names match the first column of undoRedoEdits_data; an unknown name changes nothing, so
    // the test's after != before check fails.
    if (edit == QLatin1String("box")) {
        Type(form, "txtCargoMass", "80");
    } else if (edit == QLatin1String("text")) {
        Type(form, "txtRemarks", "lashed twice");
    } else if (edit == QLatin1String("list")) {
        form.findChild<QComboBox *>("cmbFriction")->setCurrentIndex(1);
    } else if (edit == QLatin1String("check")) {
        QTest::mouseClick(form.findChild<QCheckBox *>("ckRestrictedArea"), Qt::LeftButton);
    } else if (edit == QLatin1String("cell")) {
        TypeCell(grid, 0, AdvancedDocument::colMSL, "160");
    } else if (edit == QLatin1String("row added")) {
        // Row RowCount() is one past the document's rows, and typing there is expected to add a
        // row.
        TypeCell(grid, form.Document().RowCount(), AdvancedDocument::colMSL, "200");
    } else if (edit == QLatin1String("row removed")) {
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(0, 0));
        // Ctrl+Delete on the current row, row 0, is the key for removing it.
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    } else if (edit == QLatin1String("paste")) {
        // Two MSL cells and a new row from a spreadsheet: one step however many cells.
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(0, AdvancedDocument::colMSL));
        const int rows = form.Document().RowCount();
        QString block;
        // With 2 rows, r runs 0 to 2, giving three lines: 170,5 then 171,5 then 172,5. The last
        // line lands past the rows and adds one, and each line fills MSL and the next column.
        for (int r = 0; r <= rows; ++r)
            block += QStringLiteral("17%1,5\n").arg(r);
        grid.Paste(block);
    }
}

} // namespace

// Each test starts from init's window, so no undo history carries over between tests.
class TestCinchwellUndo : public QObject
{
    Q_OBJECT

    ScriptedPrompts m_prompts;
    std::unique_ptr<TFormMain> m_form;

    // A calculated example, saved: the clean state the edits start from.
    TFormBase &SavedExample()
    {
        // Opens a new advanced form; every later edit goes to the form it returns.
        m_form->Click(QStringLiteral("btnNewAdvanced"));
        TFormBase &form = *m_form->FormBase();
        // Ten inputs typed one box at a time, each committed with Tab.
        const std::pair<const char *, const char *> example[] = {
            {"txtShipLength", "120"}, {"txtShipBreadth", "20"}, {"txtShipSpeed", "15"}, {"txtShipGM", "2"},
            {"txtCargoMass", "50"},   {"txtCargoLength", "6"},  {"txtCargoWidth", "3"}, {"txtCargoHeight", "2.5"},
            {"txtTippingArm", "1.2"}, {"txtStableArm", "1.4"}};
        for (const auto &[name, value] : example)
            Type(form, name, QLatin1String(value));
        // The file choice is queued before Save so the save dialog gets the Archive path.
        m_prompts.ChooseFile(Home() + QStringLiteral("Archive/lashing.cwf"));
        m_form->Click(QStringLiteral("btnSave"));
        Settle();
        return form;
    }

    // Labels keep the & mnemonic, as in &Undo.
    QString UndoText() const { return m_form->Command(QStringLiteral("btnUndo"))->text(); }
    QString RedoText() const { return m_form->Command(QStringLiteral("btnRedo"))->text(); }
    bool CanUndo() const { return m_form->Command(QStringLiteral("btnUndo"))->isEnabled(); }
    bool CanRedo() const { return m_form->Command(QStringLiteral("btnRedo"))->isEnabled(); }

private slots:
    void init()
    {
        QDir(Home()).removeRecursively();
        m_prompts.Clear();
        m_form = std::make_unique<TFormMain>(&m_prompts);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    void cleanup()
    {
        // Marks the window clean before it is destroyed; the count check then fails if any
        // scripted answer was never asked for.
        m_form->Lifecycle().SetDirty(false);
        m_form.reset();
        QCOMPARE(m_prompts.Pending(), 0);
    }

    void editMenu()
    {
        TFormMain &f = *m_form;
        // Only the first two visible menu bar entries are fixed: File, then Edit.
        QCOMPARE(VisibleIn(f.menuBar()->actions()).mid(0, 2), (QStringList{"mnuFile", "mnuEdit"}));
        QCOMPARE(VisibleMenuItems(f, "mnuEdit"), (QStringList{"btnUndo", "btnRedo"}));
        QCOMPARE(f.Command("btnUndo")->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
        // Redo has two shortcuts, checked in this order.
        QCOMPARE(f.Command("btnRedo")->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
        QVERIFY(!CanUndo());
        QVERIFY(!CanRedo());
        QCOMPARE(UndoText(), QStringLiteral("&Undo"));

        SavedExample();
        Type(*f.FormBase(), "txtCargoMass", "80");
        Settle();
        // The undo label names the caption of the edited field.
        QCOMPARE(UndoText(), QStringLiteral("&Undo Cargo Unit Data Mass [t]"));
        // What the user sees of the menu with an undo pending.
        QMenu &edit = *f.Menu("mnuEdit");
        // Pops the menu up near the window's top left so the screenshot shows it.
        edit.popup(f.mapToGlobal(QPoint(60, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        SaveScreenshot(edit, "cinchwell-edit-menu");
        edit.hide();
    }

    // Each kind of edit, undone and redone: what is shown, the results and the title follow.
    void undoRedoEdits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("recalculates");
        // Columns: the Apply key, the caption expected after Undo and Redo, and whether the
        // results text must change.
        QTest::newRow("box") << "box" << "Cargo Unit Data Mass [t]" << true;
        QTest::newRow("text box") << "text" << "Remarks" << false;
        QTest::newRow("list") << "list" << QString::fromUtf8("Stowage Position Coefficient of friction ( μ )") << true;
        QTest::newRow("check") << "check" << "Restricted Area" << false;
        QTest::newRow("cell") << "cell" << "MSL [ kN ]" << true;
        QTest::newRow("row added") << "row added" << "MSL [ kN ]" << true;
        QTest::newRow("row removed") << "row removed" << "Class / Type" << true;
        QTest::newRow("paste") << "paste" << "Paste" << true;
    }

    void undoRedoEdits()
    {
        QFETCH(QString, edit);
        QFETCH(QString, name);
        QFETCH(bool, recalculates);
        TFormMain &f = *m_form;
        TFormBase &form = SavedExample();
        const QString clean = QStringLiteral("Cinchwell [lashing.cwf]");
        QCOMPARE(f.windowTitle(), clean);
        const QStringList before = Shown(form);
        const QString resultsBefore = form.ResultMemo()->toPlainText();

        Apply(edit, form);
        Settle();
        const QStringList after = Shown(form);
        QVERIFY(after != before);
        // The remarks and check rows expect the results unchanged.
        QCOMPARE(form.ResultMemo()->toPlainText() != resultsBefore, recalculates);
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell [lashing.cwf*]"));
        QCOMPARE(UndoText(), QStringLiteral("&Undo ") + name);

        f.Click(QStringLiteral("btnUndo"));
        // Undoing back to the saved state must also clear the dirty flag and the asterisk in the
        // title.
        QCOMPARE(Shown(form), before);
        QVERIFY(!f.Lifecycle().IsDirty());
        QCOMPARE(f.windowTitle(), clean);
        QCOMPARE(RedoText(), QStringLiteral("&Redo ") + name);

        f.Click(QStringLiteral("btnRedo"));
        QCOMPARE(Shown(form), after);
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell [lashing.cwf*]"));
        // Redo has replayed the only step, so nothing is left to redo.
        QVERIFY(!CanRedo());

        // Saved here, the edited state is the clean one: undo marks the document again.
        f.Click(QStringLiteral("btnSave"));
        // Saving moves the clean point to the edited state, so Undo now leads away from it.
        QCOMPARE(f.windowTitle(), clean);
        f.Click(QStringLiteral("btnUndo"));
        QCOMPARE(Shown(form), before);
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell [lashing.cwf*]"));
    }

    // Several edits go back one at a time; typing in one box is one step.
    void stepByStep()
    {
        TFormMain &f = *m_form;
        TFormBase &form = SavedExample();
        const QStringList start = Shown(form);
        Type(form, "txtCargoMass", "75");
        const QStringList mass = Shown(form);
        Type(form, "txtShipSpeed", "18");
        const QStringList speed = Shown(form);
        // Each edit must show a difference, or the undo checks below could pass trivially.
        QVERIFY(start != mass && mass != speed);

        f.Click(QStringLiteral("btnUndo"));
        QCOMPARE(Shown(form), mass);
        // After one undo the mass edit remains, so the document still differs from the saved one.
        QVERIFY(f.Lifecycle().IsDirty());
        f.Click(QStringLiteral("btnUndo"));
        QCOMPARE(Shown(form), start);
        QVERIFY(!f.Lifecycle().IsDirty());
        f.Click(QStringLiteral("btnRedo"));
        f.Click(QStringLiteral("btnRedo"));
        QCOMPARE(Shown(form), speed);

        // A new edit after an undo drops what could be redone.
        f.Click(QStringLiteral("btnUndo"));
        // A new edit after an undo clears the redo step.
        Type(form, "txtShipGM", "3");
        Settle();
        QVERIFY(!CanRedo());
    }

    // Ctrl+Z while typing takes back the typing in the box, the document following it;
    // with no typing left it undoes the document's last step.
    void keysInABox()
    {
        TFormBase &form = SavedExample();
        Type(form, "txtShipSpeed", "18");
        const QStringList speed = Shown(form);
        auto *mass = form.findChild<QLineEdit *>("txtCargoMass");
        Type(form, "txtCargoMass", "75", false);
        QCOMPARE(mass->text(), QStringLiteral("75"));
        // The typing is not yet committed, so Ctrl+Z reverts the box itself from 75 to 50, and the
        // document's value follows.
        QTest::keyClick(mass, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(mass->text(), QStringLiteral("50"));
        QCOMPARE(form.Document().Inputs().txtCargoMass, 50.0);
        // Ctrl+Shift+Z in the box redoes the typing, and the document reads 75 again.
        QTest::keyClick(mass, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(form.Document().Inputs().txtCargoMass, 75.0);
        // Tab commits 75 as one document step.
        QTest::keyClick(mass, Qt::Key_Tab);
        Settle();
        // Left, the box's edit is a step of the document: Ctrl+Z in it goes there.
        mass->setFocus();
        // The box holds no typing of its own now, so Ctrl+Z undoes the document's last step, the
        // mass, back to the speed snapshot.
        QTest::keyClick(mass, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Shown(form), speed);
        QTest::keyClick(mass, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(form.Document().Inputs().txtCargoMass, 75.0);
    }

    // New, Open and Close start the history afresh.
    void lifecycleClearsHistory_data()
    {
        QTest::addColumn<QString>("command");
        // New here uses the alternative form's command.
        QTest::newRow("new") << "btnNewAlternative";
        QTest::newRow("open") << "btnOpen";
        QTest::newRow("close") << "btnClose";
    }

    void lifecycleClearsHistory()
    {
        QFETCH(QString, command);
        TFormMain &f = *m_form;
        TFormBase &form = SavedExample();
        Type(form, "txtCargoMass", "80");
        Settle();
        QVERIFY(CanUndo());
        // One No answer is scripted for the command; Open also gets the saved file as its choice.
        m_prompts.Answer(PromptAnswer::No);
        if (command == QLatin1String("btnOpen"))
            m_prompts.ChooseFile(Home() + QStringLiteral("Archive/lashing.cwf"));
        f.Click(command);
        Settle();
        QVERIFY(!CanUndo());
        QVERIFY(!CanRedo());
        QVERIFY(!f.Lifecycle().IsDirty());
    }
};

// Provides main, creating the application object and running every private slot as a test.
QTEST_MAIN(TestCinchwellUndo)
#include "tst_undo.moc"
