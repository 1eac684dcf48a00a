// Cinchwell as a desktop program: the lashing grid's menu, copy and paste, command keys
// while typing, the verdict colours, the missing values and refused cell input.

#include "GuiTestSupport.h"
#include "LashingGrid.h"
#include "Prompts.h"
#include "UnitAdvanced.h"
#include "UnitMain.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

using Col = AdvancedDocument::Column;

namespace
{

// The program's document folder under the user's home. Each test's init deletes it, so every test
// starts from an empty folder.
QString Home() { return QDir::homePath() + QStringLiteral("/Documents/Orvanto/Cinchwell/"); }

void Type(QWidget &form, const char *name, const QString &text)
{
    // A name with no matching box fails the test through QVERIFY2.
    auto *edit = form.findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(edit, name);
    edit->setFocus();
    // Ctrl+A selects the box's text first, so the typed text replaces the value rather than being
    // added to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Field names and values of one complete worked example: a 120 m ship and a 50 t unit of 6 × 3 ×
// 2.5 m.
const std::pair<const char *, const char *> kExample[] = {
    {"txtShipLength", "120"}, {"txtShipBreadth", "20"}, {"txtShipSpeed", "15"}, {"txtShipGM", "2"},
    {"txtCargoMass", "50"},   {"txtCargoLength", "6"},  {"txtCargoWidth", "3"}, {"txtCargoHeight", "2.5"},
    {"txtTippingArm", "1.2"}, {"txtStableArm", "1.4"}};

// The line editor a cell opens, typed into but not left.
QLineEdit *TypeInCell(LashingView &grid, int row, int column, const QString &text)
{
    const QModelIndex index = grid.model()->index(row, column);
    grid.setCurrentIndex(index);
    // edit() opens the cell's editor. indexWidget then yields it as a QLineEdit, or null when the
    // cell has no such editor; callers check for null.
    grid.edit(index);
    auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(index));
    if (!editor)
        return nullptr;
    editor->setFocus();
    // Ctrl+A first, so the typed text replaces the cell's shown value.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    return editor;
}

// WCAG contrast of two colours.
double Contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        // Each sRGB channel in 0..1 is linearised, then the three are weighted 0.2126, 0.7152 and
        // 0.0722 to give relative luminance.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The ratio runs from 1 for equal colours to 21 for white on black: (1 + 0.05) / (0 + 0.05) =
    // 21. The order of the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The Base colour, the background of text areas, has a lightness well under 0.5, so verdictColours
// can check that the result pane follows the palette.
QPalette DarkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
    return p;
}

} // namespace

// Drives the main window through keys and clicks on the lashing grid and document fields.
// m_prompts answers and records each question and dialog, and m_form is rebuilt for each test by
// init.
class TestCinchwellGridKeys : public QObject
{
    Q_OBJECT

    ScriptedPrompts m_prompts;
    std::unique_ptr<TFormMain> m_form;

    TFormBase &NewAdvanced()
    {
        // Opens a new advanced document through its command and returns the form holding it.
        m_form->Click(QStringLiteral("btnNewAdvanced"));
        return *m_form->FormBase();
    }

private slots:
    void init()
    {
        QDir(Home()).removeRecursively();
        m_prompts.Clear();
        m_form = std::make_unique<TFormMain>(&m_prompts);
        m_form->show();
        // Activation is awaited because key clicks go to the focused widget, and a widget only
        // reports focus inside the active window.
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    void cleanup()
    {
        // The dirty flag is cleared so the form is destroyed as unchanged, and the palette is
        // reset to undo verdictColours' dark case. Pending() must then be 0.
        m_form->Lifecycle().SetDirty(false);
        m_form.reset();
        QApplication::setPalette(QPalette());
        QCOMPARE(m_prompts.Pending(), 0);
    }

    void pasteBlock_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // Every new advanced document starts with 5 lashings, so a count above 5 means the paste
        // added rows.
        QTest::addColumn<int>("rows");       // lashings afterwards
        QTest::addColumn<QStringList>("cells"); // "row,column=value" as the grid shows it
        QTest::addColumn<QString>("message");  // "" for none
        // Pasted at row 1 from column 0. ';' separates cells and ',' in numbers is read as a
        // decimal point. The grid shows MSL with one decimal (95,5 → 95.5, 80 → 80.0) and
        // positions in capitals (fwd → FWD). Both rows fit, so the count stays 5.
        QTest::newRow("semicolons and decimal commas")
            << 1 << 0 << "Web lashing;STBD;2;95,5;45;1,5\r\nChain;fwd;1;80;30;0,8\r\n" << 5
            << QStringList{"1,0=Web lashing", "1,1=STBD", "1,2=2", "1,3=95.5", "1,4=45", "1,5=1.5", "2,1=FWD", "2,3=80.0"}
            << "";
        // Three rows pasted from row 4 need rows 4 to 6, so two lashings are added, 7 in all. The
        // new row 6 shows the default type "Class 1 chain".
        QTest::newRow("tabs from the current cell, growing the table")
            << 4 << 3 << "120\t10\n130\t20\n140\t30" << 7
            << QStringList{"4,3=120.0", "4,4=10", "5,3=130.0", "5,4=20", "6,3=140.0", "6,4=30", "6,0=Class 1 chain"} << "";
        // Unreadable cells keep their values: "two" keeps Number 1, "1.5,0" keeps MSL 90.0, 300
        // keeps α 40, and "sideways" keeps PORT. AFT and the 3 are taken. The refused cells are
        // listed in one message, with rows counted from 1.
        QTest::newRow("cells not read keep their values")
            << 0 << 1 << "AFT;two;1.5,0;300\nsideways;3" << 5
            << QStringList{"0,1=AFT", "0,2=1", "0,3=90.0", "0,4=40", "1,1=PORT", "1,2=3"}
            << "These cells could not be read and keep their values:\r\nrow 1, Number\r\nrow 1, MSL [ kN ]\r\n"
               "row 1, \u03B1 [\u00B0]\r\nrow 2, Position";
    }
    void pasteBlock()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(QStringList, cells);
        QFETCH(QString, message);
        TFormBase &form = NewAdvanced();
        LashingView &grid = *form.Grid();
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(row, column));
        QApplication::clipboard()->setText(text);
        // Ctrl+V is sent to the grid itself, which reads the clipboard text set just above.
        QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form.Document().RowCount(), rows);
        for (const QString &cell : cells) {
            // Each expectation is split into "row,column" and the value, and compared with the
            // model's display text.
            const QStringList parts = cell.split(QLatin1Char('='));
            const QStringList at = parts[0].split(QLatin1Char(','));
            QCOMPARE(grid.model()->index(at[0].toInt(), at[1].toInt()).data().toString(), parts[1]);
        }
        // An empty message means no prompt at all; otherwise exactly one prompt with that text is
        // required.
        if (message.isEmpty()) {
            QVERIFY(m_prompts.Shown().empty());
        } else {
            QCOMPARE(m_prompts.Shown().size(), size_t(1));
            QCOMPARE(m_prompts.Shown()[0].text, message);
        }
    }

    void copyGivesTabSeparatedText()
    {
        TFormBase &form = NewAdvanced();
        LashingView &grid = *form.Grid();
        // Row 1's position is changed to STBD so the two copied rows differ.
        form.Document().SetCell(1, Col::colPosition, QStringLiteral("STBD"));
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(0, Col::colPosition));
        // The selection spans Position to MSL over rows 0 and 1. The copy has one line per row,
        // with cells joined by tabs and lines by '\n', and no newline after the last.
        grid.selectionModel()->select(QItemSelection(grid.model()->index(0, Col::colPosition), grid.model()->index(1, Col::colMSL)),
                                      QItemSelectionModel::ClearAndSelect);
        // The clipboard is cleared so text left from an earlier test cannot satisfy the
        // comparison.
        QApplication::clipboard()->clear();
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QCOMPARE(copied, QStringLiteral("PORT\t1\t90.0\nSTBD\t1\t90.0"));
        // What was copied pastes back as it was, here onto two further rows.
        grid.setCurrentIndex(grid.model()->index(3, Col::colPosition));
        // Only the current cell is set before pasting; the two copied lines fill rows 3 and 4.
        QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
        grid.selectionModel()->select(QItemSelection(grid.model()->index(3, Col::colPosition), grid.model()->index(4, Col::colMSL)),
                                      QItemSelectionModel::ClearAndSelect);
        QCOMPARE(grid.SelectedText(), copied);
    }

    void menuAndDelete()
    {
        TFormBase &form = NewAdvanced();
        LashingView &grid = *form.Grid();
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(2, Col::colMSL));
        grid.PrepareContextMenu(grid.currentIndex());
        // Only these four actions are visible for a grid cell. The popup is shown only for the
        // screenshot and is hidden before keys are sent.
        QCOMPARE(VisibleIn(grid.ContextMenu()->actions()), (QStringList{"mnuInsertRow", "mnuDeleteRow", "mnuCopy", "mnuPaste"}));
        grid.ContextMenu()->popup(grid.viewport()->mapToGlobal(grid.visualRect(grid.currentIndex()).center()));
        SaveScreenshot(*grid.ContextMenu(), "cinchwell-grid-menu");
        grid.ContextMenu()->hide();

        // Delete asks first: Cancel keeps the lashing, OK removes it.
        m_prompts.Answer(PromptAnswer::Cancel).Answer(PromptAnswer::Ok);
        QTest::keyClick(&grid, Qt::Key_Delete);
        QCOMPARE(form.Document().RowCount(), 5);
        QTest::keyClick(&grid, Qt::Key_Delete);
        QCOMPARE(form.Document().RowCount(), 4);
        // Both Delete presses asked the question, with OK and Cancel buttons.
        QCOMPARE(m_prompts.Shown().size(), size_t(2));
        QCOMPARE(m_prompts.Shown()[0].text, QStringLiteral("Delete record?"));
        QCOMPARE(m_prompts.Shown()[0].buttons, PromptButtons::OkCancel);

        // Insert Row puts a new lashing before the current one.
        form.Document().SetCell(1, Col::colType, QStringLiteral("Marked"));
        grid.setCurrentIndex(grid.model()->index(1, Col::colMSL));
        // The action is triggered directly. The marked lashing then moves to row 2, the new row 1
        // holds the default MSL of 90.0, and the current row stays 1.
        grid.ContextMenu()->findChild<QAction *>(QStringLiteral("mnuInsertRow"))->trigger();
        QCOMPARE(form.Document().RowCount(), 5);
        QCOMPARE(form.Document().TextOf(2, Col::colType), QStringLiteral("Marked"));
        QCOMPARE(form.Document().Cell(1, Col::colMSL).toDouble(), 90.0);
        QCOMPARE(grid.currentIndex().row(), 1);
    }

    void commandKeysWhileTyping_data()
    {
        // "shown" is a prompt's text or, for Save, the save dialog's title. Report commands show
        // the missing-template message because the test deletes the templates folder.
        QTest::addColumn<QString>("box"); // a field, or "cell" for the MSL cell's editor
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("shown"); // what the command shows first
        QTest::newRow("Ctrl+E in a number box") << "txtShipLength" << int(Qt::Key_E) << int(Qt::ControlModifier)
                                                << "Unable to find 'RepCinchwellAdv.fr3' file.";
        QTest::newRow("Ctrl+P in a text box") << "txtCargoName" << int(Qt::Key_P) << int(Qt::ControlModifier)
                                              << "Unable to find 'RepCinchwellAdv.fr3' file.";
        QTest::newRow("Ctrl+S in a text box") << "txtRemarks" << int(Qt::Key_S) << int(Qt::ControlModifier) << "Save";
        QTest::newRow("Ctrl+S in a cell editor") << "cell" << int(Qt::Key_S) << int(Qt::ControlModifier) << "Save";
        QTest::newRow("Ctrl+E in a cell editor") << "cell" << int(Qt::Key_E) << int(Qt::ControlModifier)
                                                 << "Unable to find 'RepCinchwellAdv.fr3' file.";
    }
    void commandKeysWhileTyping()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, shown);
        TFormBase &form = NewAdvanced();
        // With the templates folder gone, Ctrl+E and Ctrl+P stop at the missing-template message.
        // For Ctrl+S the save dialog is scripted as cancelled, so nothing is written.
        QDir(m_form->Paths().templates).removeRecursively();
        if (shown == QLatin1String("Save"))
            m_prompts.CancelDialog();
        QLineEdit *edit = nullptr;
        if (box == QLatin1String("cell")) {
            edit = TypeInCell(*form.Grid(), 0, Col::colMSL, QStringLiteral("150"));
        } else {
            // Typing 7 leaves the box focused, with its text changed but not yet left.
            Type(form, box.toLatin1().constData(), QStringLiteral("7"));
            edit = form.findChild<QLineEdit *>(box);
        }
        QVERIFY(edit && edit->hasFocus());
        // ClaimsCtrlKeys is installed as an event filter on the editor before the command key is
        // sent; a prompt must still appear afterwards.
        edit->installEventFilter(new ClaimsCtrlKeys(edit));
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!m_prompts.Shown().empty());
        const PromptRecord &first = m_prompts.Shown()[0];
        // A save dialog is recorded by its title rather than a text, so the comparison picks the
        // field that fits the record's kind.
        QCOMPARE(first.kind == PromptRecord::SaveDialog ? first.dialog.title : first.text, shown);
        // What was being typed counted before the command ran.
        if (box == QLatin1String("cell"))
            QCOMPARE(form.Document().Cell(0, Col::colMSL).toDouble(), 150.0);
    }

    void editingKeysStayWithTheBox()
    {
        TFormBase &form = NewAdvanced();
        Type(form, "txtCargoName", QStringLiteral("Crate"));
        auto *edit = form.findChild<QLineEdit *>(QStringLiteral("txtCargoName"));
        edit->installEventFilter(new ClaimsCtrlKeys(edit));
        // With the same filter installed, Home and Ctrl+A still act as editing keys: the cursor
        // goes to 0, the five letters are selected, and no command prompt appears.
        QTest::keyClick(edit, Qt::Key_Home);
        QCOMPARE(edit->cursorPosition(), 0);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(edit->selectedText(), QStringLiteral("Crate"));
        QVERIFY(m_prompts.Shown().empty());
    }

    void verdictColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light palette") << false;
        QTest::newRow("dark palette") << true;
    }
    void verdictColours()
    {
        QFETCH(bool, dark);
        if (dark) {
            // The palette is set before the form is rebuilt through init, because the check relies
            // on a result pane created under the dark palette.
            QApplication::setPalette(DarkPalette());
            m_form.reset();
            init();
        }
        TFormBase &form = NewAdvanced();
        // Typing the full example lets the calculation run and fill the result pane.
        for (const auto &[name, value] : kExample)
            Type(form, name, QLatin1String(value));
        // Enough on the port side, too little on the starboard side.
        form.Document().SetCell(0, Col::colNumber, 4);
        QPlainTextEdit &memo = *form.ResultMemo();
        const QString text = memo.toPlainText();
        QCOMPARE(text, form.Document().ResultText()); // the text itself is unchanged
        const QColor background = memo.palette().color(QPalette::Base);
        QCOMPARE(background.lightnessF() < 0.5, dark);
        int passes = 0, failures = 0;
        for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
            // Only lines containing "O.K." carry a verdict. "NOT O.K." also contains "O.K.", so a
            // failed line is recognised by "NOT", and its coloured range must start there.
            const int at = block.text().indexOf(QStringLiteral("O.K."));
            if (at < 0)
                continue;
            const bool failed = block.text().contains(QStringLiteral("NOT O.K."));
            const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
            // Each verdict line needs exactly one format range, running to the end of the line. It
            // is red (hue 0) for a failure or green (hue 120) for a pass, with contrast of at
            // least 4.5 against the pane's background.
            QCOMPARE(formats.size(), 1);
            QCOMPARE(formats[0].start, failed ? block.text().indexOf(QStringLiteral("NOT")) : at);
            QCOMPARE(formats[0].start + formats[0].length, block.text().size());
            const QColor colour = formats[0].format.foreground().color();
            QCOMPARE(colour.hue(), failed ? 0 : 120);
            QVERIFY2(Contrast(colour, background) >= 4.5, qPrintable(colour.name() + " on " + background.name()));
            (failed ? failures : passes)++;
        }
        // Both kinds must appear, so that the example exercises both colours.
        QVERIFY(passes > 0);
        QVERIFY(failures > 0);
        SaveScreenshot(*m_form, dark ? "cinchwell-verdicts-dark" : "cinchwell-verdicts-light");
    }

    void missingValues_data()
    {
        QTest::addColumn<QStringList>("typed"); // "field=value"
        QTest::addColumn<bool>("noLashingLoad");
        // "pane" is the whole result text. Missing fields are listed by group, one line per group,
        // and a group with nothing missing is left out, as Ship Particulars is in the second row.
        QTest::addColumn<QString>("pane");
        QTest::newRow("new calculation")
            << QStringList{} << false
            << "Missing:\nShip Particulars: Length [m], Breadth [m], Speed [kt], GM [m]\n"
               "Cargo Unit Data: Mass [t], Length [m], Width [m], Height [m]\n"
               "Stowage Position: Lever arm of tipping ( a ) [m], Lever arm of stableness ( b ) [m]";
        // Everything except mass and the stableness lever arm is typed, and the MSL of each
        // lashing is set to 0.0, so the pane also names the lashings' MSL.
        QTest::newRow("two values and the lashings' MSL")
            << QStringList{"txtShipLength=120", "txtShipBreadth=20", "txtShipSpeed=15", "txtShipGM=2", "txtCargoLength=6",
                           "txtCargoWidth=3", "txtCargoHeight=2.5", "txtTippingArm=1.2"}
            << true << "Missing:\nCargo Unit Data: Mass [t]\nStowage Position: Lever arm of stableness ( b ) [m]\nLashings: MSL [ kN ]";
    }
    void missingValues()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, noLashingLoad);
        QFETCH(QString, pane);
        TFormBase &form = NewAdvanced();
        if (noLashingLoad)
            for (int r = 0; r < form.Document().RowCount(); ++r)
                form.Document().SetCell(r, Col::colMSL, 0.0);
        for (const QString &t : typed)
            Type(form, t.section(QLatin1Char('='), 0, 0).toLatin1().constData(), t.section(QLatin1Char('='), 1));
        QCOMPARE(form.ResultMemo()->toPlainText(), pane);
        if (typed.isEmpty())
            SaveScreenshot(*m_form, "cinchwell-missing-values");
    }

    void refusedCellInput_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Number and α take whole numbers from 0 to 200, and Class / Type at most 30 characters.
        // Each row types one value just outside that range: 300, −1 or 31 letters.
        QTest::newRow("alpha over its range") << int(Col::colVerticalAngle) << "300"
                                              << "\"\u03B1 [\u00B0]\" takes whole numbers from 0 to 200; \"300\" was not taken.";
        QTest::newRow("number under its range") << int(Col::colNumber) << "-1"
                                                << "\"Number\" takes whole numbers from 0 to 200; \"-1\" was not taken.";
        QTest::newRow("type over its length") << int(Col::colType) << QString(31, QLatin1Char('w'))
                                              << "\"Class / Type\" takes at most 30 characters; \"" + QString(31, QLatin1Char('w'))
                                                     + "\" was not taken.";
    }
    void refusedCellInput()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TFormBase &form = NewAdvanced();
        const QVariant before = form.Document().Cell(0, column);
        QLineEdit *editor = TypeInCell(*form.Grid(), 0, column, typed);
        QVERIFY(editor);
        // The editor holds all that was typed; the value is checked only when the cell is left.
        QCOMPARE(editor->text(), typed); // typed whole, not cut while typing
        // Tab leaves the cell and commits the value. Because the value is refused, the document
        // cell still equals what it held before.
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(form.Document().Cell(0, column), before);
        // QTRY_COMPARE keeps running the event loop until the condition holds, so the warning may
        // appear after the key click has returned.
        QTRY_COMPARE(m_prompts.Shown().size(), size_t(1));
        QCOMPARE(m_prompts.Shown()[0].text, message);
        QCOMPARE(m_prompts.Shown()[0].messageKind, MessageKind::Warning);
    }
};

// QTEST_MAIN creates a full QApplication, since the tests use widgets.
QTEST_MAIN(TestCinchwellGridKeys)
#include "tst_grid_keys.moc"
