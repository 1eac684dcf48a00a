/*
 * Drives the program's main window through its named commands, key presses, file drops and
 * command-line start. Scripted prompts stand in for every question, message and file dialog, and
 * record what was shown. Each test gets an empty document folder and a new window from init;
 * cleanup marks the document unchanged before destroying the window. The tests cover the start
 * state, new documents, the save question when a changed document would be replaced, Save and Save
 * As with their failures, opening and refused files, reports from templates, the recent-files
 * list, and the names exports propose.
 */
#include "DiskFaults.h"
#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"
#include "IniFile.h"
#include "LashingGrid.h"
#include "Prompts.h"
#include "ReportService.h"
#include "TFormPreview.h"
#include "UnitAdvanced.h"
#include "UnitAlternative.h"
#include "UnitMain.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>

namespace
{

// The question asked before a changed document is closed or replaced, or the window is closed.
// Tests expect it with Yes, No and Cancel buttons.
const QString kPrompt = QStringLiteral("Current document has been changed.\n\rDo you want to save these changes?");
// File-dialog filter in description|pattern pairs, expected on both the Save and the Open dialogs.
const QString kFilter = QStringLiteral("Cinchwell files (*.cwf)|*.cwf|All files (*.*)|*.*");

QString Home() { return QDir::homePath() + QStringLiteral("/Documents/Orvanto/Cinchwell/"); }

// Path of a named test file in the suite's data folder.
QString Fixture(const char *name) { return QStringLiteral(SUITE_TEST_DATA_DIR "/cinchwell/") + QLatin1String(name); }

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // Returns an empty array when the file cannot be opened, so content checks on it fail.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // The bytes are written only if the file opens for writing; a failure is not reported.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Types into a field of the open document window, as the user does.
void Type(QWidget &form, const char *name, const QString &text)
{
    auto *edit = form.findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(edit, name);
    // Ctrl+A selects the whole text, so the typed text replaces the field's value.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Commands hidden while no document is open and shown once one is.
const QStringList kDocumentCommands{"btnClose", "btnSave", "btnSaveAs", "btnExport", "btnPreview", "btnPrint",
                                    "btnDesign", "btnPrintDesignReport", "btnPreviewDesignedReport"};

} // namespace

class TestCinchwellMain : public QObject
{
    Q_OBJECT

    ScriptedPrompts m_prompts;
    std::unique_ptr<TFormMain> m_form;

    void Start()
    {
        m_form = std::make_unique<TFormMain>(&m_prompts);
        m_form->show();
        // Waits only for exposure; tests that need keyboard focus activate the window themselves.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    // A worked example typed into a new advanced document.
    TFormBase &NewExample()
    {
        m_form->Click(QStringLiteral("btnNewAdvanced"));
        TFormBase &form = *m_form->FormBase();
        // The ten values make the document changed and complete enough to calculate.
        Type(form, "txtShipLength", "120");
        Type(form, "txtShipBreadth", "20");
        Type(form, "txtShipSpeed", "15");
        Type(form, "txtShipGM", "2");
        Type(form, "txtCargoMass", "50");
        Type(form, "txtCargoLength", "6");
        Type(form, "txtCargoWidth", "3");
        Type(form, "txtCargoHeight", "2.5");
        Type(form, "txtTippingArm", "1.2");
        Type(form, "txtStableArm", "1.4");
        return form;
    }

private slots:
    void init()
    {
        QDir(Home()).removeRecursively();
        m_prompts.Clear();
        Start();
    }

    void cleanup()
    {
        m_form->Lifecycle().SetDirty(false);
        m_form.reset();
        QCOMPARE(m_prompts.Pending(), 0);
    }

    void startState()
    {
        // Before any document: a title with no file name, "Ready..." in the first status panel and
        // nothing in the second, a 750 × 630 minimum size, and the Templates and Archive folders
        // created under Home().
        TFormMain &f = *m_form;
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell"));
        QCOMPARE(f.StatusText(0), QStringLiteral("Ready..."));
        QCOMPARE(f.StatusText(1), QString());
        QCOMPARE(f.minimumSize(), QSize(750, 630));
        QVERIFY(!f.FormBase());
        for (const char *sub : {"Templates", "Archive"})
            QVERIFY(QFileInfo(Home() + sub).isDir());
        // Only New, Open, Recalculate, Contents, About and Exit without a document.
        QCOMPARE(VisibleMenuItems(f, "mnuFile"), (QStringList{"btnNew", "btnOpen", "btnExit"}));
        QCOMPARE(VisibleMenuItems(f, "btnNew"), (QStringList{"btnNewAdvanced", "btnNewAlternative"}));
        QCOMPARE(VisibleMenuItems(f, "mnuHelp"), (QStringList{"btnHelpContents", "btnAbout"}));
        QCOMPARE(VisibleIn(f.menuBar()->actions()), (QStringList{"mnuFile", "mnuEdit", "mnuHelp"}));
        QCOMPARE(VisibleToolButtons(f), (QStringList{"btnNew", "btnOpen", "btnCalculate", "btnHelpContents", "btnAbout", "btnExit"}));
        for (const QString &name : kDocumentCommands)
            QVERIFY2(!f.Command(name)->isVisible(), qPrintable(name));
        // Recalculate does nothing without a document.
        f.Click(QStringLiteral("btnCalculate"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell"));
        SaveScreenshot(f, "cinchwell-start");
    }

    void newDocuments_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("status");
        // firstVertPos is the position shown in row 0: column 1 of an advanced document, column 3
        // of an alternative one.
        QTest::addColumn<QString>("firstVertPos");
        QTest::newRow("advanced") << "btnNewAdvanced" << "Cinchwell (Advanced Method)" << "PORT";
        QTest::newRow("alternative") << "btnNewAlternative" << "Cinchwell (Alternative Method)" << "STBD";
    }

    void newDocuments()
    {
        QFETCH(QString, command);
        QFETCH(QString, status);
        QFETCH(QString, firstVertPos);
        TFormMain &f = *m_form;
        f.Click(command);
        QVERIFY(f.FormBase());
        QCOMPARE(f.FormBase()->Document().RowCount(), 5);
        QCOMPARE(f.FormBase()->Document().Cell(0, command == "btnNewAdvanced" ? 1 : 3).toString(), firstVertPos);
        QCOMPARE(f.DocumentWidget(), static_cast<QWidget *>(f.FormBase()));
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell [Untitled.cwf]"));
        QCOMPARE(f.StatusText(1), status);
        // A new document starts unchanged and untitled, shows every document command and adds the
        // Tools menu.
        QVERIFY(!f.Lifecycle().IsDirty());
        for (const QString &name : kDocumentCommands)
            QVERIFY2(f.Command(name)->isVisible(), qPrintable(name));
        QVERIFY(VisibleIn(f.menuBar()->actions()).contains("mnuTools"));
        // The window is shrunk to its minimum so the screenshot shows the smallest layout.
        f.resize(f.minimumSize());
        SaveScreenshot(f, command == "btnNewAdvanced" ? "cinchwell-new-advanced" : "cinchwell-new-alternative");

        // Close keeps the status text.
        f.Click(QStringLiteral("btnClose"));
        QVERIFY(!f.FormBase());
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell"));
        QCOMPARE(f.StatusText(1), status);
        QVERIFY(!f.Command("btnSave")->isVisible());
    }

    void editingMarksTheDocument()
    {
        TFormMain &f = *m_form;
        TFormBase &form = NewExample();
        QVERIFY(f.Lifecycle().IsDirty());
        // A new document keeps its title while changed.
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell [Untitled.cwf]"));
        // The calculation of the typed example fills the result pane with 11 lines.
        QCOMPARE(form.ResultMemo()->toPlainText().split('\n').size(), 11);
        f.resize(f.minimumSize());
        SaveScreenshot(f, "cinchwell-advanced-calculated");

        // Cancel keeps the document, from Close, New, Open and the close box.
        for (const char *command : {"btnClose", "btnNewAlternative", "btnOpen"}) {
            // Each command gets its own scripted Cancel. Afterwards the same form is still open
            // and the last prompt is the save question.
            m_prompts.Answer(PromptAnswer::Cancel);
            f.Click(QLatin1String(command));
            QCOMPARE(f.FormBase(), &form);
            QCOMPARE(m_prompts.Last().text, kPrompt);
            QCOMPARE(m_prompts.Last().buttons, PromptButtons::YesNoCancel);
        }
        m_prompts.Answer(PromptAnswer::Cancel);
        // close() returns false after Cancel; the window stays visible with its document.
        QVERIFY(!f.close());
        QVERIFY(f.isVisible());
        QCOMPARE(f.FormBase(), &form);
        // The placement was written although the window stayed.
        QSettings settings(Home() + "Cinchwell.ini", QSettings::IniFormat);
        // The stored width must equal the window's current width.
        QCOMPARE(settings.value("MainForm/Width").toInt(), f.width());

        // No: the new document replaces it unsaved.
        m_prompts.Answer(PromptAnswer::No);
        f.Click(QStringLiteral("btnNewAlternative"));
        QVERIFY(qobject_cast<TFormAlternative *>(f.FormBase()));
        // After No, the alternative form is open and unchanged.
        QVERIFY(!f.Lifecycle().IsDirty());
    }

    // A number box typed a key at a time after a click: the keys stay in the order typed
    // (a click selects nothing the next key would replace), and a key no number can take is
    // refused aloud, naming the box.
    void typingIntoNumberBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("refusal"); // start of the hint panel's text, empty for none
        // Keys are sent one at a time. In "1e9" the "e" is refused, so the box keeps "19" and
        // stores 19.0, and the status panel names the box and the refused text "1e". "2,5"
        // likewise becomes 25.
        QTest::newRow("length") << "txtShipLength" << "120.75" << "120.75" << 120.75 << "";
        QTest::newRow("exponent refused") << "txtCargoMass" << "1e9" << "19" << 19.0
                                          << "Mass [t]: \"1e\" is not a number";
        QTest::newRow("comma refused") << "txtShipGM" << "2,5" << "25" << 25.0 << "GM [m]: \"2,\" is not a number";
    }
    void typingIntoNumberBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(double, stored);
        QFETCH(QString, refusal);
        m_form->Click(QStringLiteral("btnNewAdvanced"));
        TFormBase &form = *m_form->FormBase();
        auto *edit = form.findChild<QLineEdit *>(box);
        QVERIFY(edit);
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QTest::mouseClick(edit, Qt::LeftButton);
        // The mouse click must leave nothing selected; otherwise the first key would replace a
        // selection.
        QVERIFY(!edit->hasSelectedText());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : typed)
            QTest::keyClick(edit, c.toLatin1());
        QCOMPARE(edit->text(), kept);
        // FindInputField maps the box name to its field in the document's inputs; the stored value
        // must match what the box kept.
        QCOMPARE(form.Document().Inputs().*FindInputField(box)->real, stored);
        // Without a refusal the status returns to "Ready..."; a refusal only has to start with the
        // expected text.
        if (refusal.isEmpty())
            QCOMPARE(m_form->StatusText(0), QStringLiteral("Ready..."));
        else
            QVERIFY2(m_form->StatusText(0).startsWith(refusal), qPrintable(m_form->StatusText(0)));
    }

    void saveAndSaveAs()
    {
        TFormMain &f = *m_form;
        TFormBase &form = NewExample();
        const QString path = Home() + "Archive/lashing one.cwf";
        m_prompts.ChooseFile(path);
        // The first Save of an untitled document opens the Save dialog. It proposes Untitled.cwf
        // with the cwf filter and extension and starts in Archive; the chosen file is then written
        // as XML.
        f.Click(QStringLiteral("btnSave"));
        const PromptRecord dialog = m_prompts.Last();
        QCOMPARE(dialog.kind, PromptRecord::SaveDialog);
        QCOMPARE(dialog.dialog.title, QStringLiteral("Save"));
        QCOMPARE(dialog.dialog.proposedName, QStringLiteral("Untitled.cwf"));
        QCOMPARE(dialog.dialog.filter, kFilter);
        QCOMPARE(dialog.dialog.defaultExt, QStringLiteral("cwf"));
        QCOMPARE(QDir(dialog.dialog.startFolder), QDir(Home() + "Archive"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell [lashing one.cwf]"));
        QVERIFY(ReadAll(path).contains("<ShipLength>120</ShipLength>"));

        Type(form, "txtRemarks", "checked");
        // A changed document that has a file shows '*' after its name in the title.
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell [lashing one.cwf*]"));
        // Save of a document with a file writes without a dialog.
        m_prompts.Clear();
        f.Click(QStringLiteral("btnSave"));
        QVERIFY(m_prompts.Shown().empty());
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell [lashing one.cwf]"));
        QVERIFY(ReadAll(path).contains("<Remarks>checked</Remarks>"));

        const QString other = Home() + "Archive/two.cwf";
        m_prompts.ChooseFile(other);
        f.Click(QStringLiteral("btnSaveAs"));
        // Save As proposes the current file's name; once saved, the title follows the new file.
        QCOMPARE(m_prompts.Last().dialog.proposedName, QStringLiteral("lashing one.cwf"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell [two.cwf]"));
        QVERIFY(QFileInfo::exists(other));
        // Cancelled Save As changes nothing.
        Type(form, "txtRemarks", "again");
        m_prompts.CancelDialog();
        f.Click(QStringLiteral("btnSaveAs"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell [two.cwf*]"));
    }

    void saveFailure()
    {
        TFormMain &f = *m_form;
        NewExample();
        // This folder does not exist, so writing fails. The result is an error naming the path,
        // with the document still changed and untitled.
        const QString path = Home() + "no such folder/x.cwf";
        m_prompts.ChooseFile(path);
        f.Click(QStringLiteral("btnSave"));
        QCOMPARE(m_prompts.Messages().last(), QStringLiteral("Unable to save the file: ") + path);
        QCOMPARE(m_prompts.Last().messageKind, MessageKind::Error);
        QVERIFY(f.Lifecycle().IsDirty());
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell [Untitled.cwf]"));
        // Yes at the prompt with a failing save counts as Cancel.
        m_prompts.Answer(PromptAnswer::Yes).ChooseFile(path);
        // Yes leads into a save dialog scripted with the same failing path, so the form remains
        // open.
        f.Click(QStringLiteral("btnClose"));
        QVERIFY(f.FormBase());
    }

    // Saving over the open file on a full disk: the message, the file as it was, still changed.
    void saveOnFullDiskKeepsFile()
    {
        TFormMain &f = *m_form;
        // FullDisk provides a folder whose disk can be filled. The first save happens before Fill,
        // and the second after it.
        FullDisk disk;
        NewExample();
        const QString path = disk.filePath("voyage.cwf");
        m_prompts.ChooseFile(path);
        f.Click(QStringLiteral("btnSave"));
        const QByteArray saved = ReadAll(path);
        QVERIFY(saved.contains("<Remarks"));
        Type(*f.FormBase(), "txtRemarks", "after the first save");
        disk.Fill();
        f.Click(QStringLiteral("btnSave"));
        disk.Release();
        QCOMPARE(m_prompts.Messages().last(), QStringLiteral("Unable to save the file: ") + path);
        // After the failed save the file keeps the bytes of the first save, no other file is left
        // beside it, and the document stays changed.
        QCOMPARE(ReadAll(path), saved);
        QCOMPARE(disk.Files(), QStringList{"voyage.cwf"});
        QVERIFY(f.Lifecycle().IsDirty());
    }

    void openAlternative()
    {
        TFormMain &f = *m_form;
        const QString path = Home() + "Archive/alt.cwf";
        // The fixture is copied into Archive and opened through the scripted Open dialog, which
        // must start in Archive with the cwf filter.
        QVERIFY(QFile::copy(Fixture("alternative-example.cwf"), path));
        m_prompts.ChooseFile(path);
        f.Click(QStringLiteral("btnOpen"));
        const PromptRecord dialog = m_prompts.Last();
        QCOMPARE(dialog.kind, PromptRecord::OpenDialog);
        QCOMPARE(dialog.dialog.title, QStringLiteral("Open"));
        QCOMPARE(dialog.dialog.filter, kFilter);
        QCOMPARE(QDir(dialog.dialog.startFolder), QDir(Home() + "Archive"));
        auto *form = qobject_cast<TFormAlternative *>(f.FormBase());
        QVERIFY(form);
        QCOMPARE(f.StatusText(1), QStringLiteral("Cinchwell (Alternative Method)"));
        // Recalculated on opening, yet unchanged.
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell [alt.cwf]"));
        QVERIFY(!f.Lifecycle().IsDirty());
        QVERIFY(form->ResultMemo()->toPlainText().contains(QStringLiteral("Fx = 140.17 kN")));
        QCOMPARE(form->Grid()->model()->index(0, AlternativeDocument::colCSFy).data().toString(), QStringLiteral("57.08"));
        // Text fields are filled from the file as well as the computed values.
        QCOMPARE(form->findChild<QLineEdit *>("txtShipName")->text(), QStringLiteral("Example Trader"));
        f.resize(f.minimumSize());
        SaveScreenshot(f, "cinchwell-opened-alternative");

        // Recalculate marks it changed.
        f.Click(QStringLiteral("btnCalculate"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell [alt.cwf*]"));
    }

    void openRefused_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        // Each row replaces one byte string in the advanced example, or removes it when "to" is
        // empty. The cases are another program's name, a missing, empty or unknown method, a
        // non-numeric speed, and a lashing count raised from 6 to 9. With "from" empty, the file
        // holds only an XML declaration.
        QTest::newRow("other program") << QByteArray("<Contents>Cinchwell</Contents>") << QByteArray("<Contents>Keelmark</Contents>");
        QTest::newRow("method missing") << QByteArray("<CalcMethod>Advanced</CalcMethod>") << QByteArray();
        QTest::newRow("method empty") << QByteArray("<CalcMethod>Advanced</CalcMethod>") << QByteArray("<CalcMethod></CalcMethod>");
        QTest::newRow("method other word") << QByteArray("<CalcMethod>Advanced</CalcMethod>") << QByteArray("<CalcMethod>Simple</CalcMethod>");
        QTest::newRow("bad value") << QByteArray("<ShipSpeed>15</ShipSpeed>") << QByteArray("<ShipSpeed>fast</ShipSpeed>");
        QTest::newRow("missing lashing") << QByteArray("<LashingsCount>6</LashingsCount>") << QByteArray("<LashingsCount>9</LashingsCount>");
        QTest::newRow("no root") << QByteArray() << QByteArray();
    }

    void openRefused()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        TFormMain &f = *m_form;
        // An open document is closed before the file is chosen.
        f.Click(QStringLiteral("btnNewAdvanced"));
        // An empty "from" selects the declaration-only file, which has no root element, instead of
        // the fixture.
        QByteArray bytes = from.isEmpty() ? QByteArray("<?xml version=\"1.0\"?>\r\n") : ReadAll(Fixture("advanced-example.cwf"));
        bytes.replace(from, to);
        const QString path = Home() + "Archive/bad.cwf";
        WriteAll(path, bytes);
        m_prompts.ChooseFile(path);
        f.Click(QStringLiteral("btnOpen"));
        // Exactly one error message, naming the path, is required. The window ends with no
        // document and no document commands.
        QCOMPARE(m_prompts.Messages(), QStringList{QStringLiteral("Unable to open the file: ") + path});
        QCOMPARE(m_prompts.Last().messageKind, MessageKind::Error);
        QVERIFY(!f.FormBase());
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell"));
        QVERIFY(!f.Command("btnSave")->isVisible());
    }

    void openCancelledLeavesNoDocument()
    {
        TFormMain &f = *m_form;
        // The new document is unchanged, so Open closes it without asking. Cancelling the file
        // dialog then leaves no document.
        f.Click(QStringLiteral("btnNewAdvanced"));
        m_prompts.CancelDialog();
        f.Click(QStringLiteral("btnOpen"));
        QVERIFY(!f.FormBase());
        QCOMPARE(f.windowTitle(), QStringLiteral("Cinchwell"));
    }

    void openWithYesAndCancelledSave()
    {
        TFormMain &f = *m_form;
        TFormBase &form = NewExample();
        // Yes opens a save dialog, which is cancelled. The Open then stops before its own dialog,
        // and the changed form stays.
        m_prompts.Answer(PromptAnswer::Yes).CancelDialog();
        f.Click(QStringLiteral("btnOpen"));
        // The open did not go on: no open dialog after the cancelled save.
        QCOMPARE(m_prompts.ShownOf(PromptRecord::OpenDialog).size(), size_t(0));
        QCOMPARE(f.FormBase(), &form);
    }

    void exitSavesPlacement()
    {
        TFormMain &f = *m_form;
        // Exit with an unchanged document open hides the window and writes its 800 × 700 size to
        // the settings file under MainForm.
        f.resize(800, 700);
        f.Click(QStringLiteral("btnNewAlternative"));
        f.Click(QStringLiteral("btnExit"));
        QVERIFY(!f.isVisible());
        QSettings settings(Home() + "Cinchwell.ini", QSettings::IniFormat);
        QCOMPARE(settings.value("MainForm/Width").toInt(), 800);
        QCOMPARE(settings.value("MainForm/Height").toInt(), 700);
    }

    void reportsFromTemplates_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QStringList>("expected");
        // Each row lists strings the exported text must contain for that example.
        QTest::newRow("advanced") << "advanced-example.cwf" << "RepCinchwellAdv.fr3"
                                  << QStringList{"377.28", "319.75", "PORT->FWD", "120.00 m", "331.63 kN"};
        QTest::newRow("alternative") << "alternative-example.cwf" << "RepCinchwellAlt.fr3"
                                     << QStringList{"318.40", "866.70", "57.08", "Deck Low", "140.17 kN"};
    }

    void reportsFromTemplates()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, templateName);
        QFETCH(QStringList, expected);
        // Templates come from the source tree; when they are absent the test is skipped rather
        // than failed.
        const QString templateSource = QStringLiteral(SUITE_TEST_DATA_DIR "/../../templates/Cinchwell/") + templateName;
        if (!QFileInfo::exists(templateSource))
            QSKIP("default templates not in the tree");
        TFormMain &f = *m_form;
        const QString path = Home() + "Archive/" + fixture;
        QVERIFY(QFile::copy(Fixture(qPrintable(fixture)), path));
        // The old template is removed first, because QFile::copy does not overwrite an existing
        // file.
        QFile::remove(Home() + "Templates/" + templateName);
        QVERIFY(QFile::copy(templateSource, Home() + "Templates/" + templateName));
        m_prompts.ChooseFile(path);
        f.Click(QStringLiteral("btnOpen"));
        QVERIFY(f.FormBase());
        ReportService &reports = *f.FormBase()->Reports();
        QString opened;
        // openFile and showPreview are replaced by lambdas that record the opened file and the
        // preview's page count.
        reports.openFile = [&opened](const QString &file) { opened = file; };
        int previewPages = 0;
        reports.showPreview = [&previewPages](TFormPreview &preview) { previewPages = preview.PageCount(); };

        const QString text = Home() + "report.txt";
        m_prompts.ChooseFile(text);
        // Export writes the report text to the file chosen in the scripted dialog, then passes
        // that file to openFile.
        f.Click(QStringLiteral("btnExport"));
        QCOMPARE(opened, text);
        const QString exported = QString::fromUtf8(ReadAll(text));
        for (const QString &part : expected)
            QVERIFY2(exported.contains(part), qPrintable(part));

        f.Click(QStringLiteral("btnPreview"));
        QVERIFY(previewPages >= 1);
        // A chosen template previews as well.
        previewPages = 0;
        m_prompts.ChooseFile(Home() + "Templates/" + templateName);
        f.Click(QStringLiteral("btnPreviewDesignedReport"));
        QVERIFY(previewPages >= 1);
        // No message was shown along the way, and producing reports leaves the document unchanged.
        QVERIFY(m_prompts.Messages().isEmpty());
        QVERIFY(!f.Lifecycle().IsDirty());
    }

    void reportCommandsWithoutTemplate()
    {
        TFormMain &f = *m_form;
        QFile::remove(Home() + "Templates/RepCinchwellAdv.fr3");
        f.Click(QStringLiteral("btnNewAdvanced"));
        // Without the advanced template in Templates, each of the four report commands shows only
        // the error naming the missing file.
        for (const char *command : {"btnExport", "btnPreview", "btnPrint", "btnDesign"}) {
            m_prompts.Clear();
            f.Click(QLatin1String(command));
            QCOMPARE(m_prompts.Messages(), QStringList{"Unable to find 'RepCinchwellAdv.fr3' file."});
            QCOMPARE(m_prompts.Last().messageKind, MessageKind::Error);
        }
        // The designed-report commands ask for a template; Cancel does nothing.
        m_prompts.Clear();
        m_prompts.CancelDialog();
        f.Click(QStringLiteral("btnPreviewDesignedReport"));
        // The template dialog is asked for with its own title, filter and extension, starting in
        // Templates.
        QCOMPARE(m_prompts.Last().dialog.title, QStringLiteral("Select Report Template"));
        QCOMPARE(m_prompts.Last().dialog.filter, QStringLiteral("Report Template files (*.fr3)|*.fr3"));
        QCOMPARE(m_prompts.Last().dialog.defaultExt, QStringLiteral("fr3"));
        QCOMPARE(QDir(m_prompts.Last().dialog.startFolder), QDir(Home() + "Templates"));
        QVERIFY(m_prompts.Messages().isEmpty());
    }

    void recentFiles()
    {
        QStringList opened; // newest first
        for (int i = 1; i <= 10; ++i) {
            const QString path = Home() + QStringLiteral("Archive/Lashing %1.cwf").arg(i);
            // Ten distinct files are opened; the menu keeps only the newest 8.
            QVERIFY(PlaceFile(Fixture("advanced-example.cwf"), path));
            m_prompts.ChooseFile(path);
            m_form->Click(QStringLiteral("btnOpen"));
            QCOMPARE(m_form->Lifecycle().FileName(), path);
            opened.prepend(path);
        }
        const RecentFilesMenu &recent = m_form->RecentDocuments();
        QCOMPARE(ShownRecentFiles(recent), opened.mid(0, 8));
        // Entries carry an '&' accelerator and show the file name without its folder. Entry 0 is
        // the last opened, "Lashing 10", and entry 7 is "Lashing 3".
        QCOMPARE(recent.Entry(0)->text(), QStringLiteral("&1 Lashing 10.cwf"));
        QCOMPARE(recent.Entry(7)->text(), QStringLiteral("&8 Lashing 3.cwf"));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(recent.Entry(i)->shortcut(), QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1)));
        // Above Exit, between separators.
        const QList<QAction *> file = m_form->Menu("mnuFile")->actions();
        // In the File menu the eight entries sit between two separators, directly above Exit.
        const qsizetype first = file.indexOf(recent.Entry(0));
        QVERIFY(file[first - 1]->isSeparator());
        QCOMPARE(file[first + 7], recent.Entry(7));
        QVERIFY(file[first + 8]->isSeparator());
        QCOMPARE(file[first + 9], m_form->Command("btnExit"));
        SaveMenuScreenshot(*m_form->Menu("mnuFile"), "cinchwell-file-menu-recent");

        // Saving under another name puts that file in front.
        const QString saved = Home() + "Archive/Saved.cwf";
        m_prompts.ChooseFile(saved);
        m_form->Click(QStringLiteral("btnSaveAs"));
        opened.prepend(saved);
        QCOMPARE(ShownRecentFiles(recent), opened.mid(0, 8));
        // The list is stored in the settings file under RecentFiles, with File1 the newest.
        QCOMPARE(IniFile::Load(Home() + "Cinchwell.ini").Value("RecentFiles", "File1"), saved);

        // The next start shows the same list; Ctrl+3 opens the third, which moves to the front.
        m_form.reset();
        Start();
        QCOMPARE(ShownRecentFiles(m_form->RecentDocuments()), opened.mid(0, 8));
        QTest::keyClick(m_form.get(), Qt::Key_3, Qt::ControlModifier);
        // opened[2] is the third entry; opening it moves it to index 0 and shifts the others down.
        QCOMPARE(m_form->Lifecycle().FileName(), opened[2]);
        opened.move(2, 0);
        QCOMPARE(ShownRecentFiles(m_form->RecentDocuments()), opened.mid(0, 8));

        // A file that has gone is named and taken off; the open document stays.
        QVERIFY(QFile::remove(opened[1]));
        m_form->RecentDocuments().Entry(1)->trigger();
        QCOMPARE(m_prompts.Messages().size(), 1);
        QVERIFY(m_prompts.Messages()[0].startsWith(QStringLiteral("Unable to open the file: ") + opened[1]));
        QCOMPARE(m_form->Lifecycle().FileName(), opened[0]);
        opened.removeAt(1);
        // Only 7 remain: the stored list held 8, and removing one does not bring back older files.
        QCOMPARE(ShownRecentFiles(m_form->RecentDocuments()), opened.mid(0, 7));
    }

    void recentFilesArePerProgram()
    {
        // Another program's list, in its own settings file, is not Cinchwell's.
        const QString other = QDir::homePath() + QStringLiteral("/Documents/Orvanto/Keelmark/Keelmark.ini");
        QDir().mkpath(QFileInfo(other).path());
        QVERIFY(PlaceFile(Fixture("advanced-example.cwf"), Home() + "Archive/a.cwf"));
        IniFile ini;
        ini.SetValue("RecentFiles", "File1", Home() + "Archive/a.cwf");
        ini.Save(other);
        m_form.reset();
        Start();
        QVERIFY(ShownRecentFiles(m_form->RecentDocuments()).isEmpty());
        // Entry 0 exists but is hidden while the list is empty.
        QVERIFY(!m_form->RecentDocuments().Entry(0)->isVisible());
        QDir(QFileInfo(other).path()).removeRecursively();
    }

    void dropOpensDocument_data()
    {
        QTest::addColumn<bool>("changed");
        // "answer" is a PromptAnswer cast to int, or −1 when no question is expected. "replaced"
        // tells whether the dropped file ends up open.
        QTest::addColumn<int>("answer"); // -1: no question
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("onto"); // empty: the window itself
        QTest::newRow("unchanged") << false << -1 << true << QString();
        QTest::newRow("onto a text box") << false << -1 << true << "txtCargoMass";
        QTest::newRow("changed, No") << true << int(PromptAnswer::No) << true << QString();
        QTest::newRow("changed, Cancel") << true << int(PromptAnswer::Cancel) << false << QString();
    }

    void dropOpensDocument()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        QFETCH(QString, onto);
        TFormMain &f = *m_form;
        const QString first = Home() + "Archive/first.cwf";
        const QString dropped = Home() + "Archive/Dropped.cwf";
        QVERIFY(PlaceFile(Fixture("advanced-example.cwf"), first));
        QVERIFY(PlaceFile(Fixture("alternative-example.cwf"), dropped));
        QVERIFY(f.OpenFile(first));
        if (changed)
            Type(*f.FormBase(), "txtShipLength", "130");
        QCOMPARE(f.Lifecycle().IsDirty(), changed);
        m_prompts.Clear();
        if (answer >= 0)
            m_prompts.Answer(PromptAnswer(answer));

        QWidget *target = onto.isEmpty() ? static_cast<QWidget *>(&f) : f.FormBase()->findChild<QLineEdit *>(onto);
        QVERIFY(target);
        // A file of another kind is not taken.
        QVERIFY(!DropFiles(f, {Fixture("../wayloft/route_unordered.wlf")}));
        // A text box does not take the file's path as text: the window opens it.
        QVERIFY(DropFiles(*target, {QStringLiteral(SUITE_TEST_DATA_DIR "/cinchwell"), dropped}));
        // With Cancel the first file stays open and changed; otherwise the alternative example
        // replaces it, unchanged.
        QCOMPARE(f.Lifecycle().FileName(), replaced ? dropped : first);
        QCOMPARE(bool(qobject_cast<TFormAlternative *>(f.FormBase())), replaced);
        QCOMPARE(m_prompts.ShownOf(PromptRecord::Question).size(), size_t(answer >= 0 ? 1 : 0));
        QCOMPARE(f.Lifecycle().IsDirty(), !replaced);
    }

    void commandLineFile_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("opens");
        const QString path = Home() + "Archive/Voyage 12.cwf";
        QTest::newRow("path") << path << true;
        // The argument is split at '\n' into separate arguments. The file is given as a plain
        // path, after a style option, as a file URL, or relative to the current folder.
        QTest::newRow("options first") << "-style=fusion\n" + path << true;
        QTest::newRow("file URL") << QUrl::fromLocalFile(path).toString() << true;
        QTest::newRow("relative") << QStringLiteral("Voyage 12.cwf") << true;
        QTest::newRow("missing") << Home() + "Archive/Nowhere.cwf" << false;
    }

    void commandLineFile()
    {
        QFETCH(QString, argument);
        QFETCH(bool, opens);
        const QString path = Home() + "Archive/Voyage 12.cwf";
        QVERIFY(PlaceFile(Fixture("advanced-example.cwf"), path));
        const QString cwd = QDir::currentPath();
        // The current folder is set to Archive so the relative name resolves, and restored right
        // after the start.
        QDir::setCurrent(Home() + "Archive");
        // As main() starts it, in a window of its own.
        m_form.reset();
        m_form = std::make_unique<TFormMain>(&m_prompts);
        StartProgramWindow(*m_form, argument.split('\n'));
        QDir::setCurrent(cwd);
        QVERIFY(m_form->isVisible());
        QCOMPARE(bool(m_form->FormBase()), opens);
        if (opens) {
            QCOMPARE(m_form->windowTitle(), QStringLiteral("Cinchwell [Voyage 12.cwf]"));
            QVERIFY(m_prompts.Messages().isEmpty());
        } else {
            // A missing file gives one message naming the argument exactly as given, and the
            // window still starts with no document.
            QCOMPARE(m_prompts.Messages(), QStringList{"Unable to open the file: " + argument});
        }
    }

    void exportsProposeDocumentName_data()
    {
        QTest::addColumn<QString>("document"); // empty: a new one
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("proposed");
        // A saved document proposes its own folder and name, "Voyage 12" in ~/Voyages. A new one
        // proposes "Untitled" in Archive. The export's extension is added in both cases.
        QTest::newRow("saved") << QDir::homePath() + "/Voyages/Voyage 12.cwf" << QDir::homePath() + "/Voyages"
                               << "Voyage 12";
        QTest::newRow("untitled") << QString() << Home() + "Archive" << "Untitled";
    }

    void exportsProposeDocumentName()
    {
        QFETCH(QString, document);
        QFETCH(QString, folder);
        QFETCH(QString, proposed);
        const QString templateSource = QStringLiteral(SUITE_TEST_DATA_DIR "/../../templates/Cinchwell/RepCinchwellAdv.fr3");
        if (!QFileInfo::exists(templateSource))
            QSKIP("default templates not in the tree");
        QFile::remove(Home() + "Templates/RepCinchwellAdv.fr3");
        QVERIFY(QFile::copy(templateSource, Home() + "Templates/RepCinchwellAdv.fr3"));
        TFormMain &f = *m_form;
        if (document.isEmpty()) {
            f.Click(QStringLiteral("btnNewAdvanced"));
        } else {
            QDir().mkpath(folder);
            QVERIFY(PlaceFile(Fixture("advanced-example.cwf"), document));
            QVERIFY(f.OpenFile(document));
        }
        ReportService &reports = *f.FormBase()->Reports();
        // The preview hook exports to PDF at once, so Preview also ends in a save dialog. Both
        // dialogs are cancelled and recorded.
        reports.showPreview = [](TFormPreview &preview) { preview.Export(QStringLiteral("pdf")); };

        m_prompts.CancelDialog();
        f.Click(QStringLiteral("btnExport"));
        m_prompts.CancelDialog();
        f.Click(QStringLiteral("btnPreview"));
        const std::vector<PromptRecord> dialogs = m_prompts.ShownOf(PromptRecord::SaveDialog);
        QCOMPARE(dialogs.size(), size_t(2));
        QCOMPARE(QDir(dialogs[0].dialog.startFolder), QDir(folder));
        QCOMPARE(dialogs[0].dialog.proposedName, proposed + ".txt");
        QCOMPARE(QDir(dialogs[1].dialog.startFolder), QDir(folder));
        QCOMPARE(dialogs[1].dialog.proposedName, proposed + ".pdf");
        // ~/Voyages lies outside Home(), which init does not clear, so it is removed here.
        QDir(QDir::homePath() + "/Voyages").removeRecursively();
    }
};

// QTEST_MAIN creates a full QApplication, since the tests use widgets.
QTEST_MAIN(TestCinchwellMain)
#include "tst_main.moc"
