#include "GuiTestSupport.h"
#include "Prompts.h"
#include "UnitMain.h"
#include "Xml.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QTest>

namespace {

const QString RoutePrompt = QStringLiteral("Current route plan has been changed.\n\rDo you want to save these changes?");

QString Home()
{
    return QDir::homePath() + QStringLiteral("/Documents/Orvanto/Wayloft/");
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestWayloftMain : public QObject
{
    Q_OBJECT

    ScriptedPrompts m_prompts;
    std::unique_ptr<TFormMain> m_form;

    void Start()
    {
        m_form = std::make_unique<TFormMain>(&m_prompts);
        m_form->SetRoutePlanFactory([this] {
            return std::make_unique<FakeDocumentWindow>(*m_form, "RoutePlan", "Wayloft", "Wayloft");
        });
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

private Q_SLOTS:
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
        TFormMain &f = *m_form;
        QCOMPARE(f.windowTitle(), QString("Wayloft"));
        QCOMPARE(f.StatusText(0), QString("Ready..."));
        QCOMPARE(f.StatusText(1), QString("Waypoints Library: default.xml"));
        QCOMPARE(f.LibraryFile(), Home() + "Waypoints/default.xml");
        QCOMPARE(f.size(), QSize(820, 755));
        QCOMPARE(f.minimumSize(), QSize(700, 550));
        QCOMPARE(VisibleIn(f.menuBar()->actions()), (QStringList{"mnuFile", "mnuHelp"}));
        QCOMPARE(VisibleMenuItems(f, "mnuFile"), (QStringList{"btnNew", "btnOpen", "mnuImport", "btnExit"}));
        QCOMPARE(VisibleMenuItems(f, "mnuImport"), (QStringList{"btnImportGPX", "btnImportRT3"}));
        QCOMPARE(VisibleMenuItems(f, "mnuHelp"), (QStringList{"btnHelpContents", "btnHelpVisitWeb", "btnAbout"}));
        QCOMPARE(VisibleToolButtons(f), (QStringList{"btnNew", "btnOpen", "btnHelpContents", "btnAbout", "btnExit"}));
        QVERIFY(!f.Command("btnHelpContents")->isEnabled());
        for (const char *sub : {"Templates", "Archive", "Waypoints"})
            QVERIFY(QFileInfo(Home() + sub).isDir());
        SaveScreenshot(f, "wayloft-start");
    }

    void commandTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("menu");
        const struct { const char *name, *caption, *hint, *key, *menu; } rows[] = {
            {"btnNew", "New Route", "Create New Route", "Ctrl+N", "mnuFile"},
            {"btnOpen", "Open Route", "Open Route", "Ctrl+O", "mnuFile"},
            {"btnClose", "Close Route", "Close Route", "Ctrl+W", "mnuFile"},
            {"btnImportGPX", "Import Route from GPX File...", "Import Route from GPX File...", "", "mnuImport"},
            {"btnImportRT3", "Import Route from RT3 File...", "Import Route from RT3 File", "", "mnuImport"},
            {"btnExportGPX", "Export Route to GPX File...", "Export Route to GPX File...", "", "mnuExport"},
            {"btnExportRT3", "Export Route to RT3 File...", "Export Route to RT3 File", "", "mnuExport"},
            {"btnSave", "Save Route", "Save Route", "Ctrl+S", "mnuFile"},
            {"btnSaveAs", "Save  Route As...", "Save  Route As", "", "mnuFile"},
            {"btnExit", "Exit", "Exit", "", "mnuFile"},
            {"btnCalculate", "Recalculate", "Recalculate", "F5", "mnuRoute"},
            {"btnRouteAddDBWpt", "Add DB Wpt", "Add DB Wpt", "", "mnuRoute"},
            {"btnRouteAddWpt", "Add Wpt", "Add Wpt", "", "mnuRoute"},
            {"btnRouteEditWpt", "Edit Wpt", "Edit Wpt", "", "mnuRoute"},
            {"btnRouteDeleteWpt", "Delete Wpt", "Delete Wpt", "", "mnuRoute"},
            {"btnRouteDeleteAllWpts", "Delete All Wpts", "Delete All Wpts", "", "mnuRoute"},
            {"btnRouteMoveUp", "Move Up", "Move Up", "", "mnuRoute"},
            {"btnRouteMoveDown", "Move Down", "Move Down", "", "mnuRoute"},
            {"btnRouteReverse", " Reverse", " Reverse", "", "mnuRoute"},
            {"btnRouteExport", "Export", "Export", "Ctrl+E", "mnuRoute"},
            {"btnRoutePrintPreview", "Print Preview", "Print Preview", "", "mnuRoute"},
            {"btnRoutePrint", "Print", "Print", "Ctrl+P", "mnuRoute"},
            {"btnDesign", "Design Report", "Design Report", "", "mnuRoute"},
            {"btnPrintDesignReport", "Print Designed Report", "Print Designed Report", "", "mnuRoute"},
            {"btnPreviewDesignedReport", "Preview Designed Report", "Preview Designed Report", "", "mnuRoute"},
            {"btnLibraryNew", "New Library", "New Library", "", "mnuLibrary"},
            {"btnLibraryOpen", "Open Library", "Open Library", "", "mnuLibrary"},
            {"btnLibrarySave", "Save Library", "Save Library", "", "mnuLibrary"},
            {"btnLibrarySaveAs", "Save Library As...", "Save Library As", "", "mnuLibrary"},
            {"btnLibraryNewWpt", "New Wpt", "New Wpt", "", "mnuLibrary"},
            {"btnLibraryEditWpt", "Edit Wpt", "Edit Wpt", "", "mnuLibrary"},
            {"btnLibraryDeleteWpt", "Delete Wpt", "Delete Wpt", "", "mnuLibrary"},
            {"btnLibraryDeleteAllWpts", "Delete All Wpts", "Delete All Wpts", "", "mnuLibrary"},
            {"btnLibraryExport", "Export", "Export", "", "mnuLibrary"},
            {"btnLibraryPrintPreview", "Print Preview", "Print Preview", "", "mnuLibrary"},
            {"btnLibraryPrint", "Print", "Print", "", "mnuLibrary"},
            {"btnHelpContents", "Help Contents", "Help Contents", "F1", "mnuHelp"},
            {"btnHelpVisitWeb", "Visit Web Site", "Visit Web Site", "", "mnuHelp"},
            {"btnAbout", "About", "About", "", "mnuHelp"},
        };
        for (const auto &r : rows)
            QTest::newRow(r.name) << r.name << r.caption << r.hint << r.key << r.menu;
    }
    void commandTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, shortcut);
        QFETCH(QString, menu);
        QAction *a = m_form->Command(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->toolTip(), hint);
        QCOMPARE(a->shortcut().toString(), shortcut);
        QVERIFY(m_form->Menu(menu)->actions().contains(a));
        a->hover();
        QCOMPARE(m_form->StatusText(0), hint);
        emit m_form->Menu(menu)->aboutToHide();
        QCOMPARE(m_form->StatusText(0), QString("Ready..."));
    }

    void menuSeparators()
    {
        // Separators stand before Close, Import, Save and Exit; before Add DB Wpt, Move Up,
        // Export and Design Report; before New Wpt and Export; before About.
        auto before = [this](const QString &menu) {
            QStringList names;
            const QList<QAction *> items = m_form->Menu(menu)->actions();
            for (int i = 1; i < items.size(); ++i)
                if (items[i - 1]->isSeparator())
                    names << (items[i]->menu() ? items[i]->menu()->objectName() : items[i]->objectName());
            return names;
        };
        QCOMPARE(before("mnuFile"), (QStringList{"btnClose", "menu_mnuImport", "btnSave", "btnExit"}));
        QCOMPARE(before("mnuRoute"), (QStringList{"btnRouteAddDBWpt", "btnRouteMoveUp", "btnRouteExport", "btnDesign"}));
        QCOMPARE(before("mnuLibrary"), (QStringList{"btnLibraryNewWpt", "btnLibraryExport"}));
        QCOMPARE(before("mnuHelp"), QStringList{"btnAbout"});
    }

    void routePlanCommandsAndTitles()
    {
        TFormMain &f = *m_form;
        bool reportRan = false;
        f.SetCommandHandler("btnRoutePrint", [&] { reportRan = true; });
        QTest::keyClick(&f, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!reportRan); // hidden with its menu

        f.Click("btnNew");
        QCOMPARE(f.windowTitle(), QString("Wayloft [Untitled.wlf]"));
        QCOMPARE(VisibleIn(f.menuBar()->actions()), (QStringList{"mnuFile", "mnuRoute", "mnuLibrary", "mnuHelp"}));
        QCOMPARE(VisibleMenuItems(f, "mnuFile"),
                 (QStringList{"btnNew", "btnOpen", "btnClose", "mnuImport", "mnuExport", "btnSave", "btnSaveAs", "btnExit"}));
        QCOMPARE(VisibleToolButtons(f), (QStringList{"btnNew", "btnOpen", "btnClose", "btnSave", "btnSaveAs",
                                                     "btnCalculate", "btnHelpContents", "btnAbout", "btnExit"}));
        QTest::keyClick(&f, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(reportRan);
        SaveScreenshot(f, "wayloft-route");

        f.Click("btnCalculate");
        QCOMPARE(f.windowTitle(), QString("Wayloft [Untitled.wlf]"));
        const QString path = f.Paths().archive + "route.wlf";
        m_prompts.ChooseFile(path);
        f.Click("btnSaveAs");
        const PromptRecord dialog = m_prompts.Last();
        QCOMPARE(dialog.dialog.title, QString("Save"));
        QCOMPARE(dialog.dialog.proposedName, QString("Untitled.wlf"));
        QCOMPARE(dialog.dialog.filter, QString("Wayloft files (*.wlf)|*.wlf|All files (*.*)|*.*"));
        QCOMPARE(dialog.dialog.defaultExt, QString("wlf"));
        QCOMPARE(f.windowTitle(), QString("Wayloft [route.wlf]"));
        f.Click("btnCalculate");
        QCOMPARE(f.windowTitle(), QString("Wayloft [route.wlf*]"));

        // New on the changed route: Cancel keeps it, with the route plan's question.
        m_prompts.Answer(PromptAnswer::Cancel);
        f.Click("btnNew");
        QCOMPARE(m_prompts.Last().text, RoutePrompt);
        QCOMPARE(f.windowTitle(), QString("Wayloft [route.wlf*]"));
        // Yes saves in place and goes on.
        m_prompts.Answer(PromptAnswer::Yes);
        f.Click("btnNew");
        QCOMPARE(f.windowTitle(), QString("Wayloft [Untitled.wlf]"));

        // Reopen what was saved; a Keelmark document is refused.
        QVERIFY(f.Open(path));
        QCOMPARE(f.windowTitle(), QString("Wayloft [route.wlf]"));
        const QString keelmark = f.Paths().archive + "survey.wlf";
        SaveFileAtomic(keelmark, WriteXml(MakeDocumentEnvelope("Keelmark", "Keelmark", 1)));
        QVERIFY(!f.Open(keelmark));
        QCOMPARE(m_prompts.Messages(), QStringList{"Unable to open the file: " + keelmark});
        QCOMPARE(f.windowTitle(), QString("Wayloft"));
        QVERIFY(!f.Menu("mnuRoute")->menuAction()->isVisible());
        QVERIFY(!f.Menu("mnuExport")->menuAction()->isVisible());
    }

    void saveFailureInErrorBox()
    {
        m_form->Click("btnNew");
        dynamic_cast<FakeDocumentWindow *>(m_form->Lifecycle().Document())->failSave = true;
        const QString path = m_form->Paths().archive + "r.wlf";
        m_prompts.ChooseFile(path);
        m_form->Click("btnSave");
        QCOMPARE(m_prompts.Messages(), QStringList{"Unable to save the file: " + path});
        QCOMPARE(int(m_prompts.Last().messageKind), int(MessageKind::Error));
    }

    void settingsKeepTheLibrary()
    {
        m_form->Click("btnNew");
        m_form->Lifecycle().Document()->CalculateAll();
        m_form->SetLibraryFile(m_form->Paths().data + "North Sea.xml");
        QCOMPARE(m_form->StatusText(1), QString("Waypoints Library: North Sea.xml"));
        // Exit cancelled: still running, settings written all the same.
        m_prompts.Answer(PromptAnswer::Cancel);
        m_form->Click("btnExit");
        QVERIFY(m_form->isVisible());
        const QByteArray ini = ReadAll(Home() + "Wayloft.ini");
        QVERIFY(ini.contains("[Database]"));
        QVERIFY(ini.contains("DataBase=North Sea.xml"));
        QVERIFY(ini.contains("Width=820"));

        m_form->Lifecycle().SetDirty(false);
        m_form.reset();
        Start();
        QCOMPARE(m_form->LibraryFile(), Home() + "Waypoints/North Sea.xml");
        QCOMPARE(m_form->StatusText(1), QString("Waypoints Library: North Sea.xml"));
    }
};

QTEST_MAIN(TestWayloftMain)
#include "tst_wayloft_main.moc"
