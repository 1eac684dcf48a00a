/*
 * Drives the Cinchwell main window (TFormMain) through its commands, menus, status panels and
 * document lifecycle, with every dialog and question answered by a ScriptedPrompts script instead
 * of a user. Each test gets an emptied home folder and a freshly shown window whose two
 * new-document kinds build FakeDocumentWindow objects tagged with the matching method word, so
 * saving writes a real document envelope and recalculation only marks the document changed. The
 * open tests write their input files into the window's archive folder in that same envelope
 * format. Cleanup clears the change mark, destroys the window, then requires every scripted answer
 * to have been used.
 */
#include "GuiTestSupport.h"
#include "Prompts.h"
#include "UnitMain.h"
#include "Xml.h"

#include <QFileInfo>
#include <QMenuBar>
#include <QTest>

namespace {

// The folder the program keeps its settings file and its Templates and Archive subfolders in; it
// ends with a slash so callers append names directly, and init deletes it so no test sees folders
// or settings left by an earlier one.
QString Home()
{
    return QDir::homePath() + QStringLiteral("/Documents/Orvanto/Cinchwell/");
}

// Commands that exist only while a document is open: startState expects each of them hidden and
// newDocumentsAndStatus expects each of them shown.
const QStringList DocumentCommands{"btnClose", "btnSave", "btnSaveAs", "btnExport", "btnPreview", "btnPrint",
                                   "btnDesign", "btnPrintDesignReport", "btnPreviewDesignedReport"};

} // namespace

class TestCinchwellMain : public QObject
{
    Q_OBJECT

    ScriptedPrompts m_prompts;
    // Declared after m_prompts, so it is destroyed first and the window never outlives the prompts
    // object whose address it was given.
    std::unique_ptr<TFormMain> m_form;

    // Writes a document into the window's archive folder with root "Cinchwell" and the given
    // program name and method put into the envelope unchecked, so openByMethod can also produce
    // files the window has to reject.
    QString CinchwellFile(const QString &name, const QString &contents, const QString &method)
    {
        const QString path = m_form->Paths().archive + name;
        SaveFileAtomic(path, WriteXml(MakeDocumentEnvelope("Cinchwell", contents, method)));
        return path;
    }

private Q_SLOTS:
    void init()
    {
        QDir(Home()).removeRecursively();
        m_prompts.Clear();
        m_form = std::make_unique<TFormMain>(&m_prompts);
        // The factories capture this and the method word by value, so each new document is built
        // for the current window and carries its own method, e.g. the Alternative kind yields an
        // envelope saying "Alternative".
        for (CinchwellKind kind : {CinchwellKind::Advanced, CinchwellKind::Alternative}) {
            const QString method = kind == CinchwellKind::Advanced ? "Advanced" : "Alternative";
            m_form->SetDocumentFactory(kind, [this, method] {
                return std::make_unique<FakeDocumentWindow>(*m_form, "Cinchwell", "Cinchwell", method);
            });
        }
        m_form->show();
        // Waits until the window is on screen, so later key clicks, resizes and screenshots act on
        // a laid-out window.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void cleanup()
    {
        // Tests such as newDocumentsAndStatus end with a changed document; the mark is cleared so
        // the window is torn down without a changed document in it.
        m_form->Lifecycle().SetDirty(false);
        m_form.reset();
        // A leftover scripted answer means a dialog or question the test expected never came.
        QCOMPARE(m_prompts.Pending(), 0);
    }

    void startState()
    {
        TFormMain &f = *m_form;
        QCOMPARE(f.windowTitle(), QString("Cinchwell"));
        QCOMPARE(f.StatusText(0), QString("Ready..."));
        QCOMPARE(f.StatusText(1), QString());
        QCOMPARE(f.minimumSize(), QSize(750, 630));
        QCOMPARE(f.width(), 750);
        QCOMPARE(VisibleIn(f.menuBar()->actions()), (QStringList{"mnuFile", "mnuEdit", "mnuHelp"}));
        QCOMPARE(VisibleMenuItems(f, "mnuFile"), (QStringList{"btnNew", "btnOpen", "btnExit"}));
        QCOMPARE(VisibleMenuItems(f, "btnNew"), (QStringList{"btnNewAdvanced", "btnNewAlternative"}));
        QCOMPARE(VisibleMenuItems(f, "mnuHelp"), (QStringList{"btnHelpContents", "btnAbout"}));
        QCOMPARE(VisibleToolButtons(f), (QStringList{"btnNew", "btnOpen", "btnCalculate", "btnHelpContents", "btnAbout", "btnExit"}));
        QVERIFY(!f.Command("btnHelpContents")->isEnabled());
        for (const QString &name : DocumentCommands)
            QVERIFY2(!f.Command(name)->isVisible(), qPrintable(name));
        // init deleted the home folder, so finding both subfolders here shows the window itself
        // created them on start.
        for (const char *sub : {"Templates", "Archive"})
            QVERIFY(QFileInfo(Home() + sub).isDir());
        // Recalculate without a document does nothing.
        QTest::keyClick(&f, Qt::Key_F5);
        // An empty record also means no error message came from running the command without a
        // document.
        QVERIFY(m_prompts.Shown().empty());
        SaveScreenshot(f, "cinchwell-frame-start");
    }

    // Captions written without '&' go through SameCaption, which accepts the menu having added
    // exactly one access key: shown "&Open" matches "Open". An empty key column means no shortcut,
    // since an empty QKeySequence gives an empty string.
    void commandTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shortcut");
        const struct { const char *name, *caption, *hint, *key; } rows[] = {
            {"btnNewAdvanced", "Advanced Method", "Advanced Method", ""},
            {"btnNewAlternative", "Alternative Method", "Alternative Method", ""},
            {"btnOpen", "Open", "Open", "Ctrl+O"},
            {"btnClose", "Close", "Close", "Ctrl+W"},
            {"btnSave", "Save", "Save", "Ctrl+S"},
            {"btnSaveAs", "Save As...", "Save As", "Ctrl+Shift+S"},
            {"btnExport", "Export Report", "Export Report", "Ctrl+E"},
            {"btnPreview", "Preview Report", "Preview Report", "Ctrl+Shift+P"},
            {"btnPrint", "Print Report", "Print Report", "Ctrl+P"},
            {"btnDesign", "&Design Report", "Design Report", ""},
            {"btnPrintDesignReport", "Pr&int Designed Report", "Print Designed Report", ""},
            {"btnPreviewDesignedReport", "Pre&view Designed Report", "Preview Designed Report", ""},
            {"btnCalculate", "Recalculate", "Recalculate", "F5"},
            {"btnHelpContents", "Contents", "Contents", "F1"},
            {"btnAbout", "About", "About", ""},
            {"btnExit", "Exit", "Exit", ""},
            {"mnuFile", "&File", "File", ""},
            {"btnNew", "&New", "New", ""},
            {"mnuTools", "&Tools", "Tools", ""},
            {"mnuHelp", "&Help", "Help", ""},
        };
        for (const auto &r : rows)
            QTest::newRow(r.name) << r.name << r.caption << r.hint << r.key;
    }
    void commandTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, shortcut);
        // Command gives null for an unknown name; QVERIFY stops the row before it is dereferenced.
        QAction *a = m_form->Command(name);
        QVERIFY(a);
        QVERIFY2(SameCaption(a->text(), caption), qPrintable(a->text()));
        QCOMPARE(a->toolTip(), hint);
        QCOMPARE(a->shortcut().toString(), shortcut);
    }

    // Every menu and item has an access key of its own within its menu.
    void accessKeys() { QCOMPARE(AccessKeyProblems(*m_form), QStringList()); }

    void newDocumentsAndStatus()
    {
        TFormMain &f = *m_form;
        f.Click("btnNewAdvanced");
        QCOMPARE(f.windowTitle(), QString("Cinchwell [Untitled.cwf]"));
        QCOMPARE(f.StatusText(1), QString("Cinchwell (Advanced Method)"));
        // The Tools menu joins the bar only once a document is open.
        QCOMPARE(VisibleIn(f.menuBar()->actions()), (QStringList{"mnuFile", "mnuEdit", "mnuTools", "mnuHelp"}));
        for (const QString &name : DocumentCommands)
            QVERIFY2(f.Command(name)->isVisible(), qPrintable(name));
        SaveScreenshot(f, "cinchwell-advanced");
        // Nothing is cut off at the smallest size the window allows.
        const QSize full = f.size();
        // Shrinks to the minimum size for a screenshot, then restores the size so the rest of the
        // test runs at full width.
        f.resize(f.minimumSize());
        SaveScreenshot(f, "cinchwell-advanced-minimum");
        f.resize(full);

        // Close keeps the method's status text.
        f.Click("btnClose");
        QCOMPARE(f.windowTitle(), QString("Cinchwell"));
        QCOMPARE(f.StatusText(1), QString("Cinchwell (Advanced Method)"));
        QVERIFY(!f.Command("btnSave")->isVisible());

        f.Click("btnNewAlternative");
        QCOMPARE(f.StatusText(1), QString("Cinchwell (Alternative Method)"));
        // An untitled document shows no '*' even after F5, while the saved lashing.cwf gains one
        // from the same key.
        QTest::keyClick(&f, Qt::Key_F5); // the calculation marks it changed
        QCOMPARE(f.windowTitle(), QString("Cinchwell [Untitled.cwf]"));
        const QString path = f.Paths().archive + "lashing.cwf";
        // Scripts the file the Save dialog returns; an untitled document's Save opens that dialog,
        // whose request is checked below.
        m_prompts.ChooseFile(path);
        f.Click("btnSave");
        const PromptRecord dialog = m_prompts.Last();
        QCOMPARE(dialog.dialog.title, QString("Save"));
        QCOMPARE(dialog.dialog.proposedName, QString("Untitled.cwf"));
        QCOMPARE(dialog.dialog.defaultExt, QString("cwf"));
        QCOMPARE(dialog.dialog.filter, QString("Cinchwell files (*.cwf)|*.cwf|All files (*.*)|*.*"));
        QCOMPARE(dialog.dialog.startFolder, f.Paths().archive);
        QCOMPARE(f.windowTitle(), QString("Cinchwell [lashing.cwf]"));
        QTest::keyClick(&f, Qt::Key_F5);
        QCOMPARE(f.windowTitle(), QString("Cinchwell [lashing.cwf*]"));
        // Cancel to the question keeps the document, whichever command asked.
        for (const char *command : {"btnClose", "btnNewAdvanced", "btnOpen", "btnExit"}) {
            m_prompts.Answer(PromptAnswer::Cancel);
            f.Click(command);
            QCOMPARE(f.windowTitle(), QString("Cinchwell [lashing.cwf*]"));
            QVERIFY(f.isVisible());
        }
        QCOMPARE(m_prompts.Last().text, QString("Current document has been changed.\n\rDo you want to save these changes?"));
        QVERIFY(QFileInfo::exists(Home() + "Cinchwell.ini"));
    }

    // Only "Advanced" or "Alternative" in that exact case, under program name Cinchwell, opens; an
    // empty status marks rows that must be rejected with an error and no document.
    void openByMethod_data()
    {
        QTest::addColumn<QString>("contents");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("status");
        QTest::newRow("advanced") << "Cinchwell" << "Advanced" << "Cinchwell (Advanced Method)";
        QTest::newRow("alternative") << "Cinchwell" << "Alternative" << "Cinchwell (Alternative Method)";
        QTest::newRow("empty method") << "Cinchwell" << "" << "";
        QTest::newRow("another word") << "Cinchwell" << "Simple" << "";
        QTest::newRow("method in lower case") << "Cinchwell" << "advanced" << "";
        QTest::newRow("another program") << "Keelmark" << "Advanced" << "";
    }
    void openByMethod()
    {
        QFETCH(QString, contents);
        QFETCH(QString, method);
        QFETCH(QString, status);
        const QString path = CinchwellFile("doc.cwf", contents, method);
        m_prompts.ChooseFile(path);
        m_form->Click("btnOpen");
        if (status.isEmpty()) {
            // Exactly one message, naming the path, and nothing else was shown.
            QCOMPARE(m_prompts.Messages(), QStringList{"Unable to open the file: " + path});
            QCOMPARE(int(m_prompts.Last().messageKind), int(MessageKind::Error));
            QCOMPARE(m_form->windowTitle(), QString("Cinchwell"));
            QVERIFY(!m_form->Lifecycle().HasDocument());
        } else {
            QVERIFY(m_prompts.Messages().isEmpty());
            QCOMPARE(m_form->StatusText(1), status);
            // Calculated on opening, yet without a change mark.
            QCOMPARE(m_form->windowTitle(), QString("Cinchwell [doc.cwf]"));
        }
    }

    // The new document is unchanged, so Open asks no question; after the dialog is cancelled the
    // window has no document at all, not the one it held before.
    void openDialogCancelledLeavesNoDocument()
    {
        m_form->Click("btnNewAdvanced");
        m_prompts.CancelDialog();
        m_form->Click("btnOpen");
        QCOMPARE(m_prompts.Last().dialog.title, QString("Open"));
        QVERIFY(!m_form->Lifecycle().HasDocument());
    }
};

// Creates the application and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestCinchwellMain)
#include "tst_cinchwell_main.moc"
