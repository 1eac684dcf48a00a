#include "GuiTestSupport.h"
#include "Prompts.h"
#include "UnitMain.h"
#include "Xml.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

namespace {

const QStringList DocumentCommands{"btnClose", "btnSave", "btnSaveAs", "btnExport", "btnPreview", "btnPrint",
                                   "btnCalculate", "btnProperties", "btnDesign", "btnPrintDesignReport",
                                   "btnPreviewDesignedReport"};

QString DocumentsHome()
{
    return QDir::homePath() + QStringLiteral("/Documents/Orvanto/Keelmark/");
}

} // namespace

class TestKeelmarkMain : public QObject
{
    Q_OBJECT

    ScriptedPrompts m_prompts;
    std::unique_ptr<TFormMain> m_form;

    // New surveys of a chosen kind without the new-survey dialog.
    void WireFakeSurveys(int state, bool loading)
    {
        auto make = [this, state, loading](int &chosen, bool &isLoading) -> std::unique_ptr<LifecycleDocument> {
            chosen = state;
            isLoading = loading;
            return std::make_unique<FakeDocumentWindow>(*m_form, "Keelmark", QString::number(state));
        };
        m_form->SetNewManualSurvey(make);
        m_form->SetNewAutoSurvey(make);
        for (int kind = 1; kind <= 4; ++kind)
            m_form->RegisterDocumentKind(kind, [this, kind] {
                return std::make_unique<FakeDocumentWindow>(*m_form, "Keelmark", QString::number(kind));
            });
    }

    QString SurveyFile(const QString &name, const QByteArray &body)
    {
        const QString path = m_form->Paths().archive + name;
        SaveFileAtomic(path, body);
        return path;
    }

private Q_SLOTS:
    void init()
    {
        QDir(DocumentsHome()).removeRecursively();
        m_prompts.Clear();
        m_form = std::make_unique<TFormMain>(&m_prompts);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void cleanup()
    {
        m_form->Lifecycle().SetDirty(false);
        m_form.reset();
        QCOMPARE(m_prompts.Pending(), 0);
    }

    void startState()
    {
        TFormMain &f = *m_form;
        QCOMPARE(f.windowTitle(), QString("Keelmark"));
        QCOMPARE(f.StatusText(0), QString("Ready..."));
        QCOMPARE(f.StatusText(1), QString());
        QCOMPARE(f.StatusText(2), QString());
        QCOMPARE(VisibleIn(f.menuBar()->actions()), (QStringList{"mnuFile", "mnuShip", "mnuHelp"}));
        QCOMPARE(VisibleMenuItems(f, "mnuFile"), (QStringList{"btnNew", "btnOpen", "btnExit"}));
        QCOMPARE(VisibleMenuItems(f, "mnuShip"), QStringList{"btnShipManager"});
        QCOMPARE(VisibleMenuItems(f, "mnuHelp"), (QStringList{"btnHelpContents", "btnHelpVisitWeb", "btnAbout"}));
        QCOMPARE(VisibleMenuItems(f, "btnNew"), (QStringList{"btnNewManual", "btnNewAuto"}));
        QCOMPARE(VisibleToolButtons(f), (QStringList{"btnNew", "btnOpen", "btnShipManager", "btnHelpContents", "btnAbout", "btnExit"}));
        QCOMPARE(VisibleToolSeparators(f), 2);
        for (const QString &name : DocumentCommands)
            QVERIFY2(!f.Command(name)->isVisible(), qPrintable(name));
        QCOMPARE(f.minimumSize(), QSize(600, 500));
        QCOMPARE(f.size(), QSize(820, 755));
        // The test executable has no help file beside it.
        QVERIFY(!f.Command("btnHelpContents")->isEnabled());
        QCOMPARE(f.ToolBar()->objectName(), QString("Standard"));
        // The folders exist from the start.
        for (const char *sub : {"Templates", "Archive", "Data"})
            QVERIFY(QFileInfo(DocumentsHome() + sub).isDir());
        SaveScreenshot(f, "keelmark-start");
    }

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
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->toolTip(), hint);
        QCOMPARE(a->shortcut().toString(), shortcut);
        // The hint shows in the first panel while the command is under the mouse.
        a->hover();
        QCOMPARE(m_form->StatusText(0), hint);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_form->ToolBar(), &leave);
        QCOMPARE(m_form->StatusText(0), QString("Ready..."));
    }

    void newSurveyShowsDocumentState()
    {
        WireFakeSurveys(4, false);
        m_form->Click("btnNewAuto");
        TFormMain &f = *m_form;
        QCOMPARE(f.windowTitle(), QString("Keelmark [Untitled.kmf]"));
        QCOMPARE(f.StatusText(1), QString("Auto Imperial"));
        QCOMPARE(f.StatusText(2), QString("Discharging"));
        for (const QString &name : DocumentCommands)
            QVERIFY2(f.Command(name)->isVisible(), qPrintable(name));
        QCOMPARE(VisibleToolSeparators(f), 7);
        QVERIFY(f.DocumentWidget());
        QCOMPARE(f.DocumentWidget()->objectName(), QString("FakeDocumentWindow"));
        QVERIFY(f.DocumentWidget()->isVisible());
        SaveScreenshot(f, "keelmark-survey");

        // F5 recalculates; the never-saved title keeps its form.
        auto *survey = dynamic_cast<FakeDocumentWindow *>(f.Lifecycle().Document());
        QTest::keyClick(&f, Qt::Key_F5);
        QCOMPARE(survey->calculations, 1);
        QCOMPARE(f.windowTitle(), QString("Keelmark [Untitled.kmf]"));

        // Close asks although the title shows no star; No discards.
        m_prompts.Answer(PromptAnswer::No);
        f.Click("btnClose");
        QCOMPARE(f.windowTitle(), QString("Keelmark"));
        QCOMPARE(f.StatusText(1), QString());
        QCOMPARE(f.StatusText(2), QString());
        QVERIFY(!f.DocumentWidget());
        QVERIFY(!f.Command("btnSave")->isVisible());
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
        m_form->UpdateStatusBar(state, loading);
        QCOMPARE(m_form->StatusText(1), kind);
        QCOMPARE(m_form->StatusText(2), condition);
        m_form->UpdateStatusBar(0);
        QCOMPARE(m_form->StatusText(1), QString());
        QCOMPARE(m_form->StatusText(2), QString());
    }

    void shortcutsOfHiddenCommandsDoNothing()
    {
        bool ran = false;
        m_form->SetCommandHandler("btnCalculate", [&] { ran = true; });
        m_form->SetCommandHandler("btnProperties", [&] { ran = true; });
        QTest::keyClick(m_form.get(), Qt::Key_F5);
        QTest::keyClick(m_form.get(), Qt::Key_F6);
        QVERIFY(!ran);
        bool manager = false;
        m_form->SetCommandHandler("btnShipManager", [&] { manager = true; });
        QTest::keyClick(m_form.get(), Qt::Key_F4);
        QVERIFY(manager);
    }

    void openSurvey()
    {
        WireFakeSurveys(1, true);
        const QString path = SurveyFile("Voyage 12.kmf",
            "<Keelmark><Header><Contents>Keelmark</Contents><Version>9.8.0.0</Version><CalcMethod>2</CalcMethod></Header>"
            "<Voyage><DataBase>None</DataBase><Loading>True</Loading></Voyage></Keelmark>");
        m_prompts.ChooseFile(path);
        m_form->Click("btnOpen");
        const PromptRecord dialog = m_prompts.ShownOf(PromptRecord::OpenDialog).front();
        QCOMPARE(dialog.dialog.title, QString("Open"));
        QCOMPARE(dialog.dialog.filter, QString("Keelmark files (*.kmf)|*.kmf|All files (*.*)|*.*"));
        QCOMPARE(dialog.dialog.startFolder, m_form->Paths().archive);
        QCOMPARE(m_form->windowTitle(), QString("Keelmark [Voyage 12.kmf]"));
        QCOMPARE(m_form->Lifecycle().Kind(), 2);
        QCOMPARE(m_form->StatusText(1), QString("Manual Imperial"));
        QCOMPARE(m_form->StatusText(2), QString("Loading"));

        m_form->Click("btnCalculate");
        QCOMPARE(m_form->windowTitle(), QString("Keelmark [Voyage 12.kmf*]"));
        m_form->Click("btnSave"); // in place, no dialog
        QCOMPARE(m_form->windowTitle(), QString("Keelmark [Voyage 12.kmf]"));
        QVERIFY(m_prompts.ShownOf(PromptRecord::SaveDialog).empty());
    }

    void openRefusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("namesShipFile");
        QTest::newRow("another program's document")
            << QByteArray("<RoutePlan><Header><Contents>Wayloft</Contents><CalcMethod>Wayloft</CalcMethod></Header></RoutePlan>") << false;
        QTest::newRow("no such kind")
            << QByteArray("<Keelmark><Header><Contents>Keelmark</Contents><CalcMethod>9</CalcMethod></Header></Keelmark>") << false;
        QTest::newRow("ship file deleted")
            << QByteArray("<Keelmark><Header><Contents>Keelmark</Contents><CalcMethod>3</CalcMethod></Header>"
                          "<Voyage><DataBase>C:\\Ships\\Gone.xml</DataBase></Voyage></Keelmark>") << true;
    }
    void openRefusals()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, namesShipFile);
        WireFakeSurveys(1, true);
        const QString path = SurveyFile("other.kmf", body);
        m_prompts.ChooseFile(path);
        m_form->Click("btnOpen");
        const QString named = namesShipFile ? m_form->Paths().data + "Gone.xml" : path;
        QCOMPARE(m_prompts.Messages(), QStringList{"Unable to open the file: " + named});
        QCOMPARE(int(m_prompts.Last().messageKind), int(MessageKind::Error));
        QCOMPARE(m_form->windowTitle(), QString("Keelmark"));
        QVERIFY(!m_form->Command("btnClose")->isVisible());
        QCOMPARE(m_form->StatusText(1), QString());
    }

    void automaticSurveyWithShipFileOpens()
    {
        WireFakeSurveys(3, true);
        SaveFileAtomic(m_form->Paths().data + "Ship.xml", "<Data/>");
        const QString path = SurveyFile("auto.kmf",
            "<Keelmark><Header><Contents>Keelmark</Contents><CalcMethod>3</CalcMethod></Header>"
            "<Voyage><DataBase>Ship.xml</DataBase><Loading>false</Loading></Voyage></Keelmark>");
        m_prompts.ChooseFile(path);
        m_form->Click("btnOpen");
        QVERIFY(m_prompts.Messages().isEmpty());
        QCOMPARE(m_form->StatusText(1), QString("Auto Metric"));
        QCOMPARE(m_form->StatusText(2), QString("Discharging"));
    }

    void saveFailureInPlainBox()
    {
        WireFakeSurveys(1, true);
        m_form->Click("btnNewManual");
        dynamic_cast<FakeDocumentWindow *>(m_form->Lifecycle().Document())->failSave = true;
        const QString target = m_form->Paths().archive + "x.kmf";
        m_prompts.ChooseFile(target);
        m_form->Click("btnSave");
        QCOMPARE(m_prompts.ShownOf(PromptRecord::SaveDialog).front().dialog.proposedName, QString("Untitled.kmf"));
        QCOMPARE(m_prompts.Messages(), QStringList{"Unable to save the file: " + target});
        QCOMPARE(int(m_prompts.Last().messageKind), int(MessageKind::Plain));
        QCOMPARE(m_form->windowTitle(), QString("Keelmark [Untitled.kmf]"));
    }

    void exitCancelledStillWritesPlacement()
    {
        WireFakeSurveys(1, true);
        m_form->Click("btnNewManual");
        m_form->Lifecycle().Document()->CalculateAll();
        const QString ini = DocumentsHome() + "Keelmark.ini";
        QVERIFY(!QFileInfo::exists(ini));
        m_form->resize(700, 600);
        m_prompts.Answer(PromptAnswer::Cancel);
        m_form->Click("btnExit");
        QVERIFY(m_form->isVisible());
        QVERIFY(m_form->Lifecycle().HasDocument());
        QVERIFY(QFileInfo::exists(ini));
        const WindowPlacement p = LoadWindowPlacement(SuiteProgram::Keelmark, ini);
        QCOMPARE(p.width, 700);
        QCOMPARE(p.height, 600);

        // No closes the window; the next start restores the size.
        m_prompts.Answer(PromptAnswer::No);
        m_form->Click("btnExit");
        QVERIFY(!m_form->isVisible());
        TFormMain again(&m_prompts);
        QCOMPARE(again.size(), QSize(700, 600));
    }

    void helpContentsEnabledWithHelpFile()
    {
        const QString help = QCoreApplication::applicationDirPath() + "/OrvantoSuite.chm";
        SaveFileAtomic(help, "help");
        TFormMain withHelp(&m_prompts);
        QFile::remove(help);
        QVERIFY(withHelp.Command("btnHelpContents")->isEnabled());
        QCOMPARE(withHelp.Paths().helpFile, help);
    }
};

QTEST_MAIN(TestKeelmarkMain)
#include "tst_keelmark_main.moc"
