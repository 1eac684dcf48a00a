/*
 * Drives the ballast tank grid of the survey window through real keys, clicks, menus and the
 * clipboard, then checks what the grid, its footer and the document show. init starts a fresh main
 * window in a clean Documents folder for every slot, and cleanup closes it and fails if a scripted
 * prompt answer was left unused. Most slots first call SmallManualTable, which answers the New
 * dialog through OnModal, opens the ballast page and trims the table to three tanks. Message boxes
 * and file dialogs go through m_prompts, which gives the scripted answers and records what was
 * shown.
 */
#include "KeelmarkGui.h"
#include "Prompts.h"

#include <QClipboard>
#include <QFile>
#include <QMenu>

namespace {

// Column numbers as plain ints for model indexes. By the captions they are 0 Tank, 1 Capacity, 2
// Density, 4 InitVolume, 5 InitWeight, 6 FinalSounding, 7 FinalVolume and 8 FinalWeight, with 3
// the initial sounding.
constexpr int Tank = int(BallastColumn::Tank);
constexpr int Capacity = int(BallastColumn::Capacity);
constexpr int Density = int(BallastColumn::Density);
constexpr int InitVolume = int(BallastColumn::InitVolume);
constexpr int InitWeight = int(BallastColumn::InitWeight);
constexpr int FinalSounding = int(BallastColumn::FinalSounding);
constexpr int FinalVolume = int(BallastColumn::FinalVolume);
constexpr int FinalWeight = int(BallastColumn::FinalWeight);

} // namespace

// The ballast tank grid of a survey made through the program's own New command.
class TestKeelmarkBallast : public QObject
{
    Q_OBJECT

    ScriptedPrompts m_prompts;
    // Rebuilt by init for each slot and destroyed by cleanup.
    std::unique_ptr<TFormMain> m_form;
    // Holds the message of an exception thrown inside an OnModal answer. Empty means the dialog
    // was answered as scripted.
    QString m_failure;

    // Valid only once a survey window is open.
    TFormBase &Form() { return *m_form->FormBase(); }
    BallastView &Grid() { return *Form().Grid(); }
    QString Cell(int row, int column) { return Grid().model()->index(row, column).data().toString(); }
    // Counts rows from the document's ballast, not from the model, so the new-row line a manual
    // grid shows under its tanks is left out.
    QStringList Column(int column)
    {
        QStringList texts;
        for (int r = 0; r < Form().Document().Ballast().RowCount(); ++r)
            texts << Cell(r, column);
        return texts;
    }

    // A manual metric survey whose table keeps three tanks: 1, 10 and 2.
    void SmallManualTable()
    {
        // The answer is queued before the click because the New dialog is modal and the click
        // returns only after it closes. rgUnits_0 is the first units choice, which the captions
        // later show as metric.
        OnModal([](QDialog &dialog) {
            Press(dialog, "rgUnits_0");
            Press(dialog, "btnOK");
        }, &m_failure);
        m_form->Click("btnNewManual");
        QCOMPARE(m_failure, QString());
        QVERIFY(m_form->FormBase());
        // QVERIFY returns only from this helper, so this return guards the calls below and every
        // caller checks currentTestFailed itself.
        if (!m_form->FormBase())
            return;
        // Page 2 holds the ballast grid.
        Form().Pages()->setCurrentIndex(2);
        Grid().setFocus();
        // Each Ctrl+Delete on row 3 removes the fourth tank, until three remain.
        while (Form().Document().Ballast().RowCount() > 3) {
            Grid().setCurrentIndex(Grid().model()->index(3, Capacity));
            QTest::keyClick(&Grid(), Qt::Key_Delete, Qt::ControlModifier);
        }
        // Tanks are sorted as text, so "Tank No.10" comes before "Tank No.2".
        QCOMPARE(Column(Tank), (QStringList{"Tank No.1", "Tank No.10", "Tank No.2"}));
    }

private Q_SLOTS:
    void init()
    {
        m_failure.clear();
        m_form = StartKeelmark(m_prompts);
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    void cleanup() { QVERIFY(EndKeelmark(m_form, m_prompts)); }

    void bandsCaptionsAndFooter()
    {
        SmallManualTable();
        if (QTest::currentTestFailed())
            return;
        const BallastModel &model = *Form().GridModel();
        QStringList captions;
        for (int c = 0; c < model.columnCount(); ++c)
            captions << model.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, (QStringList{"Tank", "Capacity [m3]", "Density [t/m3]", "Sounding [m]", "Volume [m3]",
                                        "Weight [t]", "Sounding [m]", "Volume [m3]", "Weight [t]"}));
        auto *bands = Form().findChild<GridStrip *>("gvBallastBands");
        QVERIFY(bands);
        // The band strip starts the initial group at column 3 and the final group at column 6,
        // over the soundings that open each group.
        QCOMPARE(bands->TextAt(3), QString("Initial Survey"));
        QCOMPARE(bands->TextAt(6), QString("Final Survey"));
        // The footer sums each weight column with its unit, and nothing is filled yet. Capacity
        // shows three decimals and density four.
        QCOMPARE(Form().GridFooter()->TextAt(InitWeight), QString("0.000 t"));
        QCOMPARE(Form().GridFooter()->TextAt(FinalWeight), QString("0.000 t"));
        QCOMPARE(Cell(0, Capacity), QString("100.000"));
        QCOMPARE(Cell(0, Density), QString("1.0250"));
        QCOMPARE(model.data(model.index(0, Capacity), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
        // Weights are computed: no editor.
        QVERIFY(!(model.flags(model.index(0, InitWeight)) & Qt::ItemIsEditable));
    }

    // Enter posts the cell and moves on as Tab does, and on to the next row after the last column.
    void keyboard()
    {
        SmallManualTable();
        if (QTest::currentTestFailed())
            return;
        BallastView &grid = Grid();
        // 80 m3 at the default density of 1.025 gives 82.000 t in the cell, the footer and
        // txtBallastWater1. Enter moved the cursor on to InitWeight.
        TypeInCell(grid, 1, InitVolume, "80");
        QCOMPARE(grid.currentIndex(), grid.model()->index(1, InitWeight));
        QCOMPARE(Cell(1, InitWeight), QString("82.000"));
        QCOMPARE(Form().GridFooter()->TextAt(InitWeight), QString("82.000 t"));
        QCOMPARE(Shown(Form(), "txtBallastWater1"), QString("82.000"));
        QVERIFY(m_form->Lifecycle().IsDirty());
        // Tab goes to the next column, FinalSounding.
        QTest::keyClick(&grid, Qt::Key_Tab);
        QCOMPARE(grid.currentIndex(), grid.model()->index(1, FinalSounding));
        grid.setCurrentIndex(grid.model()->index(1, FinalWeight));
        // Enter on the last column wraps to the Tank column of the next row.
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(grid.currentIndex(), grid.model()->index(2, Tank));

        // An emptied density leaves the tank without weight.
        TypeInCell(grid, 1, Density, "1");
        // Density 1 first gives 80.000 t, so the empty weight below can only come from clearing
        // the density.
        QCOMPARE(Cell(1, InitWeight), QString("80.000"));
        grid.setCurrentIndex(grid.model()->index(1, Density));
        // The editor is opened with edit() and cleared, so Enter posts an empty value.
        grid.edit(grid.currentIndex());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->clear();
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(Cell(1, Density), QString());
        QCOMPARE(Cell(1, InitWeight), QString());
        QCOMPARE(Form().GridFooter()->TextAt(InitWeight), QString("0.000 t"));
    }

    // A manual survey names its tanks and adds them on the new-row line; the table stays sorted.
    void manualTanks()
    {
        SmallManualTable();
        if (QTest::currentTestFailed())
            return;
        BallastView &grid = Grid();
        // Three tanks plus the new-row line, whose vertical header is "*".
        QCOMPARE(grid.model()->rowCount(), 4);
        QCOMPARE(grid.model()->headerData(3, Qt::Vertical).toString(), QString("*"));
        // Typing a capacity on the new-row line makes a tank named "Tank No.", which sorts first,
        // with the default density of 1.0250.
        TypeInCell(grid, 3, Capacity, "300");
        QCOMPARE(Column(Tank), (QStringList{"Tank No.", "Tank No.1", "Tank No.10", "Tank No.2"}));
        QCOMPARE(Cell(0, Capacity), QString("300.000"));
        QCOMPARE(Cell(0, Density), QString("1.0250"));

        // Renamed, the tank moves to its place and the cursor goes with it.
        TypeInCell(grid, 0, Tank, "Wing");
        QCOMPARE(Column(Tank), (QStringList{"Tank No.1", "Tank No.10", "Tank No.2", "Wing"}));
        // The cursor ends on Capacity of Wing's new row 3, and the capacity of 300 moved with the
        // tank.
        QCOMPARE(grid.currentIndex(), grid.model()->index(3, Capacity));
        QCOMPARE(Cell(3, Capacity), QString("300.000"));

        // RowOf finds the tank by name, because renaming reordered the table.
        grid.setCurrentIndex(grid.model()->index(RowOf(grid, "Tank No.10"), Capacity));
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(Column(Tank), (QStringList{"Tank No.1", "Tank No.2", "Wing"}));
    }

    // An automatic survey's tanks are the ship file's: no new row, no renaming, no deleting.
    void automaticTanksFixed()
    {
        // The ship file is copied into the program's data folder before New is clicked, so the
        // dialog can list it.
        const QString ship = m_form->Paths().data + "Example Bulker.xml";
        QVERIFY(QFile::copy(QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark/Example Bulker.xml"), ship));
        OnModal([](QDialog &dialog) {
            ChooseShip(dialog, "Example Bulker");
            Press(dialog, "btnOK");
        }, &m_failure);
        m_form->Click("btnNewAuto");
        QCOMPARE(m_failure, QString());
        QVERIFY(m_form->FormBase());
        Form().Pages()->setCurrentIndex(2);
        BallastView &grid = Grid();
        // Three rows and no new-row line: only the ship's tanks.
        QCOMPARE(grid.model()->rowCount(), 3);
        QCOMPARE(Column(Tank), (QStringList{"Fore Peak", "No.1 WBT P", "No.1 WBT S"}));
        QCOMPARE(Column(Capacity), (QStringList{"250.000", "500.000", "500.000"}));
        QVERIFY(!(grid.model()->flags(grid.model()->index(0, Tank)) & Qt::ItemIsEditable));
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(0, Capacity));
        // Ctrl+Delete changes nothing here, so the row count stays 3.
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(grid.model()->rowCount(), 3);
        // 100 m3 at density 1.025 puts 102.500 t in the final footer.
        TypeInCell(grid, 2, FinalVolume, "100");
        QCOMPARE(Form().GridFooter()->TextAt(FinalWeight), QString("102.500 t"));
    }

    void menuStates_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QList<bool>>("enabled"); // Load, Discharge, Fill Down
        // Load and Discharge are enabled only on the volume columns, and Fill Down only on
        // density.
        QTest::newRow("tank") << Tank << QList<bool>{false, false, false};
        QTest::newRow("capacity") << Capacity << QList<bool>{false, false, false};
        QTest::newRow("density") << Density << QList<bool>{false, false, true};
        QTest::newRow("initial volume") << InitVolume << QList<bool>{true, true, false};
        QTest::newRow("initial weight") << InitWeight << QList<bool>{false, false, false};
        QTest::newRow("final sounding") << FinalSounding << QList<bool>{false, false, false};
        QTest::newRow("final volume") << FinalVolume << QList<bool>{true, true, false};
    }
    void menuStates()
    {
        QFETCH(int, column);
        QFETCH(QList<bool>, enabled);
        SmallManualTable();
        if (QTest::currentTestFailed())
            return;
        BallastView &grid = Grid();
        QMenu *menu = grid.PopupMenu();
        QCOMPARE(menu->objectName(), QString("mnuPopup"));
        // The survey's three commands first, then the commands every grid has.
        QStringList captions;
        for (QAction *a : menu->actions())
            captions << a->objectName() + ":" + a->text();
        // The ":" entries are the two separators, which have neither a name nor text.
        QCOMPARE(captions, (QStringList{"mnuLoadAllTanks:Load All Tanks", "mnuDischargeAllTanks:Discharge All Tanks",
                                        "mnuFillDown:Fill Down With Same Value", ":", "mnuInsertRow:&Insert Row",
                                        "mnuDeleteRow:&Delete Row", ":", "mnuCopy:&Copy", "mnuPaste:&Paste"}));
        // All on until the menu has first opened over a cell; a header keeps the last states.
        grid.PrepareMenu({});
        for (QAction *a : menu->actions().mid(0, 3))
            QVERIFY(a->isEnabled());
        grid.PrepareMenu(grid.model()->index(1, column));
        QCOMPARE((QList<bool>{menu->actions()[0]->isEnabled(), menu->actions()[1]->isEnabled(), menu->actions()[2]->isEnabled()}), enabled);
        grid.PrepareMenu({});
        QCOMPARE((QList<bool>{menu->actions()[0]->isEnabled(), menu->actions()[1]->isEnabled(), menu->actions()[2]->isEnabled()}), enabled);
    }

    // The three commands on the focused column, through a right click and the menu.
    void menuCommands()
    {
        SmallManualTable();
        if (QTest::currentTestFailed())
            return;
        BallastView &grid = Grid();
        // Row 0 gets capacity 50, initial volume 10 and final sounding 1.5, while rows 1 and 2
        // keep capacity 100.
        TypeInCell(grid, 0, Capacity, "50");
        TypeInCell(grid, 0, InitVolume, "10");
        TypeInCell(grid, 0, FinalSounding, "1.5");
        // Opens the context menu over a cell with a real context-menu event, waits until it shows,
        // hides it and then triggers the named action, so the command runs for that cell's column.
        // A failing QVERIFY inside leaves only the lambda.
        auto command = [&grid](int row, int column, const char *name) {
            const QRect cell = grid.visualRect(grid.model()->index(row, column));
            QContextMenuEvent click(QContextMenuEvent::Mouse, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(grid.viewport(), &click);
            QMenu *menu = grid.PopupMenu();
            QTRY_VERIFY(menu->isVisible());
            QAction *action = menu->findChild<QAction *>(QLatin1String(name));
            QVERIFY(action && action->isEnabled());
            menu->hide();
            action->trigger();
        };

        // Load All Tanks from a final volume cell fills each final volume with the tank's
        // capacity. That gives 50 + 100 + 100 = 250 m3, and 250 × 1.025 = 256.250 t. Initial
        // volumes and row 0's sounding of 1.5 stay.
        command(1, FinalVolume, "mnuLoadAllTanks");
        QCOMPARE(Column(FinalVolume), (QStringList{"50.000", "100.000", "100.000"}));
        QCOMPARE(Column(FinalSounding), (QStringList{"1.500", "0.000", "0.000"}));
        QCOMPARE(Column(InitVolume), (QStringList{"10.000", "0.000", "0.000"}));
        QCOMPARE(Form().GridFooter()->TextAt(FinalWeight), QString("256.250 t"));
        QCOMPARE(Shown(Form(), "txtBallastWater2"), QString("256.250"));
        // The table is left on its first row.
        QCOMPARE(grid.currentIndex(), grid.model()->index(0, FinalVolume));

        // Discharge All Tanks empties every final volume and sounding, row 0's 1.5 included, and
        // leaves the initial volumes.
        command(2, FinalVolume, "mnuDischargeAllTanks");
        QCOMPARE(Column(FinalVolume), (QStringList{"0.000", "0.000", "0.000"}));
        QCOMPARE(Column(FinalSounding), (QStringList{"0.000", "0.000", "0.000"}));
        QCOMPARE(Column(InitVolume), (QStringList{"10.000", "0.000", "0.000"}));
        QCOMPARE(Form().GridFooter()->TextAt(FinalWeight), QString("0.000 t"));

        TypeInCell(grid, 2, Density, "1.01");
        // Fill Down from the last row copies its 1.01 into every row, including those above it.
        // The one initial volume, 10 m3, then weighs 10.100 t.
        command(2, Density, "mnuFillDown");
        QCOMPARE(Column(Density), (QStringList{"1.0100", "1.0100", "1.0100"}));
        QCOMPARE(Form().GridFooter()->TextAt(InitWeight), QString("10.100 t"));
    }

    // A block from a spreadsheet: decimal commas, tabs or semicolons, rows past the end
    // become tanks in their sorted places, cells not read are named and keep their values.
    void pasteBlock_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cells"); // "tank,column=shown"
        QTest::addColumn<QString>("message");
        // Pasted at InitVolume, "50,5;;1,5;20,25" fills columns 4, 6 and 7 of Tank No.1, with the
        // empty field falling on the computed weight column. The next line puts 60 into Tank
        // No.10.
        QTest::newRow("volumes with decimal commas")
            << 0 << InitVolume << "50,5;;1,5;20,25\n60" << QStringList{"Tank No.1,4=50.500", "Tank No.1,6=1.500",
                                                                         "Tank No.1,7=20.250", "Tank No.10,4=60.000"}
            << "";
        // Pasted on the new-row line, each line becomes a new tank in its sorted place, and Tank
        // No.2 keeps capacity 100.
        QTest::newRow("new tanks at the new-row line")
            << 3 << Tank << "Fore Peak\t500\t1,025\r\nAft Peak\t300\t1.000\r\n"
            << QStringList{"Fore Peak,1=500.000", "Fore Peak,2=1.0250", "Aft Peak,1=300.000", "Aft Peak,2=1.0000",
                           "Tank No.2,1=100.000"}
            << "";
        // "abc" and "1,0.3" cannot be read, so Tank No.1 keeps capacity 100 and Tank No.10 keeps
        // density 1.0250. The message lists each cell by its pasted row, counted from 1, and its
        // caption.
        QTest::newRow("cells not read")
            << 0 << Capacity << "abc;1,030\n120;1,0.3" << QStringList{"Tank No.1,1=100.000", "Tank No.1,2=1.0300",
                                                                       "Tank No.10,1=120.000", "Tank No.10,2=1.0250"}
            << "These cells could not be read and keep their values:\r\nrow 1, Capacity [m3]\r\nrow 2, Density [t/m3]";
    }
    void pasteBlock()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QStringList, cells);
        QFETCH(QString, message);
        SmallManualTable();
        if (QTest::currentTestFailed())
            return;
        // Clearing the prompts makes Shown report only what the paste showed.
        m_prompts.Clear();
        Grid().setCurrentIndex(Grid().model()->index(row, column));
        QApplication::clipboard()->setText(text);
        QTest::keyClick(&Grid(), Qt::Key_V, Qt::ControlModifier);
        // Splits each "tank,column=shown" entry into tank, column number and text. The tank is
        // found by name because a paste can reorder rows.
        for (const QString &cell : cells) {
            const QString tank = cell.section(QLatin1Char(','), 0, 0);
            const int at = cell.section(QLatin1Char(','), 1).section(QLatin1Char('='), 0, 0).toInt();
            QVERIFY2(RowOf(Grid(), tank) >= 0, qPrintable(tank));
            QCOMPARE(Cell(RowOf(Grid(), tank), at), cell.section(QLatin1Char('='), 1));
        }
        // Only the new-tanks case ends with five tanks, and the other cases must leave the three
        // tanks as they were.
        QCOMPARE(Column(Tank), Column(Tank).size() == 5 ? (QStringList{"Aft Peak", "Fore Peak", "Tank No.1", "Tank No.10", "Tank No.2"})
                                                        : (QStringList{"Tank No.1", "Tank No.10", "Tank No.2"}));
        if (message.isEmpty())
            QVERIFY(m_prompts.Shown().empty());
        else
            QCOMPARE(m_prompts.Shown().back().text, message);
    }

    // Right click: the survey's commands, then the grid's; Delete asks before removing a tank.
    void gridMenuAndDelete()
    {
        SmallManualTable();
        if (QTest::currentTestFailed())
            return;
        Grid().setCurrentIndex(Grid().model()->index(1, Density));
        Grid().PrepareContextMenu(Grid().currentIndex());
        QCOMPARE(VisibleIn(Grid().ContextMenu()->actions()),
                 (QStringList{"mnuLoadAllTanks", "mnuDischargeAllTanks", "mnuFillDown", "mnuInsertRow", "mnuDeleteRow",
                              "mnuCopy", "mnuPaste"}));
        Grid().ContextMenu()->popup(Grid().viewport()->mapToGlobal(Grid().visualRect(Grid().currentIndex()).center()));
        SaveScreenshot(*Grid().ContextMenu(), "keelmark-ballast-menu");
        Grid().ContextMenu()->hide();
        m_prompts.Clear();
        // The first Delete is cancelled and keeps three tanks. The second is confirmed and removes
        // Tank No.10, the current row 1.
        m_prompts.Answer(PromptAnswer::Cancel).Answer(PromptAnswer::Ok);
        QTest::keyClick(&Grid(), Qt::Key_Delete);
        QCOMPARE(Column(Tank).size(), 3);
        QTest::keyClick(&Grid(), Qt::Key_Delete);
        QCOMPARE(Column(Tank), (QStringList{"Tank No.1", "Tank No.2"}));
        QCOMPARE(m_prompts.Shown().back().text, QStringLiteral("Delete record?"));
        // Copy: the selected cells, a tab between them.
        Grid().setCurrentIndex(Grid().model()->index(0, Tank));
        // Copying rows 0–1 across columns 0–2 gives the shown texts, with a tab between cells, a
        // newline between rows and none after the last.
        Grid().selectionModel()->select(QItemSelection(Grid().model()->index(0, Tank), Grid().model()->index(1, Density)),
                                        QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(&Grid(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Tank No.1\t100.000\t1.0250\nTank No.2\t100.000\t1.0250"));
    }

    // A command key pressed in a box or a cell being edited runs the command on what was typed.
    void commandKeysWhileTyping_data()
    {
        QTest::addColumn<bool>("inCell");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("extension"); // of the file dialog the command shows
        QTest::newRow("Ctrl+S in a draft box") << false << int(Qt::Key_S) << "kmf";
        QTest::newRow("Ctrl+E in a draft box") << false << int(Qt::Key_E) << "txt";
        QTest::newRow("Ctrl+S in a ballast cell") << true << int(Qt::Key_S) << "kmf";
        QTest::newRow("Ctrl+E in a ballast cell") << true << int(Qt::Key_E) << "txt";
    }
    void commandKeysWhileTyping()
    {
        QFETCH(bool, inCell);
        QFETCH(int, key);
        QFETCH(QString, extension);
        SmallManualTable();
        if (QTest::currentTestFailed())
            return;
        Activate(Grid());
        QLineEdit *edit = nullptr;
        if (inCell) {
            Grid().setFocus();
            // The first key starts the cell editor and the second goes into it, so "42" is still
            // being edited when the command key arrives.
            const QModelIndex cell = Grid().model()->index(0, InitVolume);
            Grid().setCurrentIndex(cell);
            QTest::keyClicks(&Grid(), QStringLiteral("4"));
            edit = qobject_cast<QLineEdit *>(Grid().indexWidget(cell));
            QVERIFY(edit);
            QTest::keyClicks(edit, QStringLiteral("2"));
        } else {
            Form().Pages()->setCurrentIndex(0);
            edit = qobject_cast<QLineEdit *>(Form().Box(SurveyDocument::FieldIndex(QStringLiteral("txtFwdPort1"))));
            QVERIFY(edit);
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("42"));
        }
        QVERIFY(edit->hasFocus());
        edit->installEventFilter(new ClaimsCtrlKeys(edit));
        m_prompts.Clear();
        // The file dialog the command opens is cancelled. Exactly one prompt must appear, and its
        // default extension tells which command ran.
        m_prompts.CancelDialog();
        QTest::keyClick(edit, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(m_prompts.Shown().size(), size_t(1));
        QCOMPARE(m_prompts.Shown()[0].dialog.defaultExt, extension);
        // A command pressed in a cell posts the edit first, so the document already holds 42 as
        // row 0's initial volume.
        if (inCell)
            QCOMPARE(Form().Document().Ballast().Row(0).InitVolume.value_or(-1), 42.0);
    }
};

// A full application main, needed for windows, focus and the clipboard.
QTEST_MAIN(TestKeelmarkBallast)
#include "tst_keelmark_ballast.moc"
