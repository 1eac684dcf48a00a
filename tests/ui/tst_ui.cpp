/*
 * Tests the shared pieces the programs' windows are built from: QtPrompts' filter conversion, its
 * message boxes and file dialogs answered from zero-delay timers while they run modally, the about
 * box, and a MainFrame built from SmallSetup to check toolbar separators, command errors, document
 * docking, report wiring and toolbar icon sizes. The frames get a ScriptedPrompts, so whatever
 * they would show is recorded and checked instead. The last tests cover the icon-title font helper
 * and how TNumberEdit shows its unit while showing and while editing.
 */
#include "GuiTestSupport.h"
#include "MainFrame.h"
#include "NumberEdit.h"
#include "Prompts.h"
#include "QtPrompts.h"
#include "UnitAbout.h"
#include "VistaFuncs.h"
#include "AppError.h"
#include "DocumentReports.h"
#include "Utils.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A minimal frame for the MainFrame tests: a File menu and a toolbar holding A, B, C and D in four
// groups, with B and C marked as document commands so they stay hidden until
// ShowDocumentCommands(true).
FrameSetup SmallSetup()
{
    FrameSetup f;
    f.program = SuiteProgram::Cinchwell;
    f.minimumSize = QSize(400, 300);
    auto cmd = [](const char *name, const char *caption, bool document) {
        FrameCommand c;
        c.name = name;
        c.caption = caption;
        c.documentCommand = document;
        return c;
    };
    f.commands = {cmd("mnuFile", "&File", false), cmd("btnA", "&A", false), cmd("btnB", "&B", true),
                  cmd("btnC", "&C", true), cmd("btnD", "&D", false), cmd("btnFail", "&Fail", false)};
    f.menus = {{"", "mnuFile"}, {"mnuFile", "btnA"}, {"mnuFile", ""}, {"mnuFile", "btnB"}, {"mnuFile", ""},
               {"mnuFile", "btnC"}, {"mnuFile", ""}, {"mnuFile", "btnD"}};
    // "|" marks a toolbar separator; with B and C hidden, the three separators have to show as
    // one, which toolbarSeparatorsFollowVisibleGroups checks.
    f.toolbar = {"btnA", "|", "btnB", "|", "btnC", "|", "btnD"};
    f.panels = {{200, 100, Qt::AlignLeft, "Ready..."}};
    f.lifecycle.programName = "Cinchwell";
    f.lifecycle.untitledName = "Untitled.cwf";
    return f;
}

} // namespace

class TestUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The input is name and patterns separated by '|'; Qt wants "name (patterns)" joined by ";;".
    // The rows show the parenthesised part of a name is replaced by the patterns, so "Text
    // (*.txt)|*.csv" gives "Text (*.csv)", several ';' patterns become space separated, and an
    // empty filter stays empty.
    void convertFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        QTest::newRow("document") << "Keelmark files (*.kmf)|*.kmf|All files (*.*)|*.*"
                                  << "Keelmark files (*.kmf);;All files (*.*)";
        QTest::newRow("single") << "Report Template files (*.fr3)|*.fr3" << "Report Template files (*.fr3)";
        QTest::newRow("name without patterns") << "Ship files|*.xml" << "Ship files (*.xml)";
        QTest::newRow("several patterns") << "Routes|*.gpx;*.rt3" << "Routes (*.gpx *.rt3)";
        QTest::newRow("name disagrees with patterns") << "Text (*.txt)|*.csv" << "Text (*.csv)";
        QTest::newRow("empty") << "" << "";
    }
    void convertFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(QtPrompts::ConvertFilter(filter), qt);
    }

    // Qt boxes and dialogs, answered from a timer while they run modally.
    void qtQuestionAnswers_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        // Escape gives Cancel where the box has a Cancel button and No on a yes/no box.
        QTest::newRow("yes/no/cancel: escape") << int(PromptButtons::YesNoCancel) << int(Qt::Key_Escape) << int(PromptAnswer::Cancel);
        QTest::newRow("yes/no/cancel: Y") << int(PromptButtons::YesNoCancel) << int(Qt::Key_Y) << int(PromptAnswer::Yes);
        QTest::newRow("yes/no/cancel: N") << int(PromptButtons::YesNoCancel) << int(Qt::Key_N) << int(PromptAnswer::No);
        QTest::newRow("yes/no: escape") << int(PromptButtons::YesNo) << int(Qt::Key_Escape) << int(PromptAnswer::No);
        QTest::newRow("ok/cancel: escape") << int(PromptButtons::OkCancel) << int(Qt::Key_Escape) << int(PromptAnswer::Cancel);
        QTest::newRow("ok/cancel: enter") << int(PromptButtons::OkCancel) << int(Qt::Key_Return) << int(PromptAnswer::Ok);
    }
    void qtQuestionAnswers()
    {
        QFETCH(int, buttons);
        QFETCH(int, key);
        QFETCH(int, answer);
        QString shownText;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        // A zero-delay timer fires only once the event loop runs, which here is the modal loop Ask
        // enters, so the box is already the active modal widget when the lambda reads it.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownText = box->text();
            shownIcon = box->icon();
            // Return, Y and N are sent as clicks on the matching button; only Escape goes in as a
            // real key press.
            if (key == Qt::Key_Return)
                box->button(QMessageBox::Ok)->click();
            else if (key == Qt::Key_Y)
                box->button(QMessageBox::Yes)->click();
            else if (key == Qt::Key_N)
                box->button(QMessageBox::No)->click();
            else
                QTest::keyClick(box, Qt::Key(key));
        });
        QtPrompts prompts;
        const PromptAnswer got = prompts.Ask("Line one.\n\rLine two?", PromptButtons(buttons), PromptIcon::Confirmation);
        QCOMPARE(int(got), answer);
        QCOMPARE(shownText, QString("Line one.\n\rLine two?"));
        // A Confirmation prompt is shown with the Question icon, and the "\n\r" text reaches the
        // box unchanged.
        QCOMPARE(shownIcon, QMessageBox::Question);
    }

    void qtSaveDialogSettings()
    {
        QTemporaryDir dir;
        QString title;
        QStringList filters;
        QString suffix;
        bool confirmsOverwrite = true;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            suffix = dialog->defaultSuffix();
            confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            // Accepting at once takes the proposed name, so the chosen path is the start folder
            // plus "Untitled.kmf".
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QtPrompts prompts;
        FileDialogRequest request;
        request.title = "Save";
        request.filter = "Keelmark files (*.kmf)|*.kmf|All files (*.*)|*.*";
        request.defaultExt = "kmf";
        request.startFolder = dir.path() + "/";
        request.proposedName = "Untitled.kmf";
        const QString chosen = prompts.SaveFileDialog(request);
        QCOMPARE(title, QString("Save"));
        QCOMPARE(filters, (QStringList{"Keelmark files (*.kmf)", "All files (*.*)"}));
        QCOMPARE(suffix, QString("kmf"));
        QVERIFY(!confirmsOverwrite);
        // Both sides go through absoluteFilePath, so a doubled or missing slash after the
        // temporary folder does not break the comparison.
        QCOMPARE(QFileInfo(chosen).absoluteFilePath(), QFileInfo(dir.filePath("Untitled.kmf")).absoluteFilePath());

        // Cancel gives an empty path.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        QVERIFY(prompts.OpenFileDialog(request).isEmpty());
    }

    // The hint is the caption with the access-key '&' removed, "&&" reduced to one literal '&',
    // and spacing such as a double space kept as written.
    void hintFromCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::newRow("access key") << "Pr&int Designed Report" << "Print Designed Report";
        QTest::newRow("plain") << "Save  Route As" << "Save  Route As";
        QTest::newRow("literal ampersand") << "Tom && &Jerry" << "Tom & Jerry";
    }
    void hintFromCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        FrameCommand c;
        c.caption = caption;
        QCOMPARE(MainFrame::HintOf(c), hint);
    }

    void aboutBox_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("Keelmark") << "Keelmark";
        QTest::newRow("Wayloft") << "Wayloft";
        QTest::newRow("Cinchwell") << "Cinchwell";
    }
    void aboutBox()
    {
        QFETCH(QString, program);
        ScriptedPrompts prompts;
        // The shown 800 by 600 owner is what the about box centres on, checked to within 2 pixels
        // below.
        QWidget owner;
        owner.resize(800, 600);
        owner.show();
        TFormAbout about(program, &owner, &prompts);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.windowTitle(), QString("About"));
        QVERIFY(about.width() >= 385 && about.height() >= 330);
        QCOMPARE(about.minimumSize(), QSize(385, 330));
        QCOMPARE(about.lblProgram->text(), program);
        QVERIFY(about.lblProgram->font().bold());
        QCOMPARE(about.lblVersion->text(), QString("Version 9.8.0.0"));
        QVERIFY(about.lblWebSite->text().contains(Maker::WebAddress));
        QVERIFY(about.lblEmail->text().contains(Maker::MailAddress));
        QCOMPARE(about.lblWebSite->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(about.txtLegal->isReadOnly());
        QCOMPARE(about.txtLegal->toPlainText(), Maker::LegalText);
        QCOMPARE(about.lblNotice->text(), Maker::NoticeLine);
        QCOMPARE(about.btnOK->text(), QString("&OK"));
        QVERIFY(about.btnOK->isDefault());
        // Centred on its owner.
        QVERIFY((about.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() <= 2);
        SaveScreenshot(about, "about-" + program.toLower());
        // Escape closes it as the OK button does.
        QTest::keyClick(&about, Qt::Key_Escape);
        QVERIFY(!about.isVisible());
        QVERIFY(prompts.Shown().empty());
    }

    void aboutLinkFailureIsShown()
    {
        ScriptedPrompts prompts;
        // No owner is given here; only the failure report of an unopenable link is checked, as
        // exactly one Error message.
        TFormAbout about("Keelmark", nullptr, &prompts);
        about.OpenLink("/no/such/help.chm");
        QCOMPARE(prompts.Messages().size(), 1);
        QCOMPARE(int(prompts.Last().messageKind), int(MessageKind::Error));
    }

    void toolbarSeparatorsFollowVisibleGroups()
    {
        ScriptedPrompts prompts;
        MainFrame frame(SmallSetup(), &prompts);
        // B and C hidden: one separator between A and D, none doubled.
        QCOMPARE(VisibleToolButtons(frame), (QStringList{"btnA", "btnD"}));
        QCOMPARE(VisibleToolSeparators(frame), 1);
        QCOMPARE(VisibleMenuItems(frame, "mnuFile"), (QStringList{"btnA", "btnD"}));
        // With B and C shown, all four groups are visible, so each of the three separators shows.
        frame.ShowDocumentCommands(true);
        QCOMPARE(VisibleToolButtons(frame), (QStringList{"btnA", "btnB", "btnC", "btnD"}));
        QCOMPARE(VisibleToolSeparators(frame), 3);
        frame.ShowDocumentCommands(false);
        QCOMPARE(VisibleToolSeparators(frame), 1);
    }

    void commandErrorsAreShownAndTheProgramGoesOn()
    {
        ScriptedPrompts prompts;
        MainFrame frame(SmallSetup(), &prompts);
        // An AppError and a plain std::runtime_error are both caught and shown with their own
        // text, in click order, and the frame keeps running.
        frame.SetCommandHandler("btnA", [] { throw AppError("Unable to copy the file: x"); });
        frame.SetCommandHandler("btnD", [] { throw std::runtime_error("plain failure"); });
        frame.Click("btnA");
        frame.Click("btnD");
        QCOMPARE(prompts.Messages(), (QStringList{"Unable to copy the file: x", "plain failure"}));
        QCOMPARE(int(prompts.Last().messageKind), int(MessageKind::Error));
        // Hidden commands do not run.
        bool ran = false;
        frame.SetCommandHandler("btnB", [&] { ran = true; });
        frame.Click("btnB");
        QVERIFY(!ran);
    }

    void documentDocksAndGoes()
    {
        ScriptedPrompts prompts;
        MainFrame frame(SmallSetup(), &prompts);
        frame.resize(500, 400);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // A QPointer turns null when its widget is deleted, which later proves CloseDocument
        // destroyed the document window rather than hiding it.
        QPointer<QWidget> docked;
        QVERIFY(frame.Lifecycle().NewDocument(1, [&] {
            auto document = std::make_unique<FakeDocumentWindow>(frame, "Cinchwell", "Cinchwell", "Advanced");
            docked = document.get();
            return document;
        }));
        QCOMPARE(frame.DocumentWidget(), docked.data());
        QVERIFY(docked->isVisible());
        // The docked document fills the whole central widget.
        QCOMPARE(docked->size(), frame.centralWidget()->size());
        QVERIFY(frame.Command("btnB")->isVisible());
        QCOMPARE(frame.windowTitle(), QString("Cinchwell [Untitled.cwf]"));
        QVERIFY(frame.Lifecycle().CloseDocument());
        QVERIFY(docked.isNull());
        QVERIFY(!frame.DocumentWidget());
        QVERIFY(frame.EmptyPanel()->isVisible());
        QCOMPARE(frame.windowTitle(), QString("Cinchwell"));
    }

    void reportCommandsReachTheDocument()
    {
        struct ReportingWindow : FakeDocumentWindow, DocumentReports
        {
            using FakeDocumentWindow::FakeDocumentWindow;
            QStringList calls;
            void ExportAsText() override { calls << "export"; }
            void PreviewReport() override { calls << "preview"; }
            void PrintReport() override { calls << "print"; }
            void DesignReport() override { calls << "design"; }
            void PrintDesignReport() override { calls << "print designed"; }
            void PreviewDesignReport() override { calls << "preview designed"; }
        };
        FrameSetup definition = SmallSetup();
        // WireReportCommands binds the names in order to the six report calls: r0 to export
        // through r5 to preview designed, as the expected list shows.
        const QStringList names{"r0", "r1", "r2", "r3", "r4", "r5"};
        for (const QString &n : names) {
            FrameCommand c;
            c.name = n;
            c.caption = n;
            definition.commands.push_back(c);
        }
        ScriptedPrompts prompts;
        MainFrame frame(definition, &prompts);
        frame.WireReportCommands(names);
        // Without a document these clicks must do nothing and show no error.
        for (const QString &n : names)
            frame.Click(n); // no document: nothing, and no error
        QVERIFY(prompts.Shown().empty());
        ReportingWindow *window = nullptr;
        QVERIFY(frame.Lifecycle().NewDocument(1, [&] {
            auto w = std::make_unique<ReportingWindow>(frame, "Cinchwell", "Cinchwell", "Advanced");
            window = w.get();
            return w;
        }));
        for (const QString &n : names)
            frame.Click(n);
        QCOMPARE(window->calls, (QStringList{"export", "preview", "print", "design", "print designed", "preview designed"}));
    }

    // Style pixmaps that exist only in menu size still fill a large toolbar button.
    void toolbarIconsAreLarge()
    {
        FrameSetup definition = SmallSetup();
        for (FrameCommand &c : definition.commands)
            c.fallback = QStyle::SP_DriveFDIcon;
        // Index 1 is btnA, so btnA gets a different style icon from the others, and both icons are
        // checked against the toolbar's size.
        definition.commands[1].fallback = QStyle::SP_ComputerIcon;
        ScriptedPrompts prompts;
        MainFrame frame(definition, &prompts);
        for (const QString &name : {QString("btnA"), QString("btnD")})
            QCOMPARE(frame.Command(name)->icon().actualSize(frame.ToolBar()->iconSize()), frame.ToolBar()->iconSize());
    }

    void iconTitleFontIsApplied()
    {
        // A family that cannot exist and an odd size make it visible that UseIconTitleFont
        // replaced both.
        QFont font(QStringLiteral("Nonexistent Font Family"), 31);
        UseIconTitleFont(font);
        QVERIFY(font.family() != QStringLiteral("Nonexistent Font Family"));
        QVERIFY(font.pointSize() != 31);
    }

    // The unit follows the shown number only: the edit works on the bare value.
    void numberFieldUnit_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("editing");
        QTest::newRow("feet") << 150.0 << 3 << "ft" << "150.000 ft" << "150";
        QTest::newRow("no unit") << 1.025 << 4 << "" << "1.0250" << "1.025";
        QTest::newRow("rounds to zero") << -0.0001 << 3 << "m" << "0.000 m" << "-0.0001";
        QTest::newRow("compound unit") << 1.025 << 4 << "t/m3" << "1.0250 t/m3" << "1.025";
    }

    void numberFieldUnit()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, unit);
        QWidget window;
        auto *edit = new TNumberEdit(decimals, &window);
        auto *other = new QLineEdit(&window);
        other->move(0, 40);
        // Unit "m" is set before the value and then replaced, checking a unit changed after the
        // value is shown takes effect at once.
        edit->SetUnit(QStringLiteral("m"));
        edit->SetValue(value);
        edit->SetUnit(unit); // a unit changed while shown is shown at once
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Moving focus to the other field leaves the edit in its display form before the shown
        // text is checked.
        other->setFocus(); // the window gave its first field the focus
        QTEST(edit->text(), "shown");
        edit->setFocus(Qt::TabFocusReason); // tabbed into: the whole text is selected
        QTEST(edit->text(), "editing");
        // Tab focus selected the whole text, so typing replaces it and the value becomes 12.5.
        QTest::keyClicks(edit, QStringLiteral("12.5"));
        QCOMPARE(edit->Value(), 12.5);
        other->setFocus();
        // Leaving rebuilds the display text, e.g. 12.5 with 3 decimals and "ft" gives "12.500 ft".
        QCOMPARE(edit->text(), FixedNumberText(12.5, decimals) + (unit.isEmpty() ? QString() : " " + unit));
    }
};

// Creates the application and runs every private slot; the moc include is needed for the Q_OBJECT
// class declared in this file.
QTEST_MAIN(TestUi)
#include "tst_ui.moc"
