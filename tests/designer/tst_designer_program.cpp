/*
 * Drives the main window the way a user would, with scripted prompts. It shows the window, writes
 * the default report templates into the Templates folder under the home directory, creates an
 * advanced document and presses Design. The report service's showDesigner hook is replaced, so the
 * designer it builds is inspected rather than shown. The designer's title must name the template
 * file, it must hold that file's template, and no prompt may be asked on the way.
 */
#include "DefaultReportTemplates.h"
#include "GuiTestSupport.h"
#include "Prompts.h"
#include "ReportService.h"
#include "TFormDesigner.h"
#include "UnitAdvanced.h"
#include "UnitMain.h"

#include <QFile>
#include <QTest>

// Design Report of a running program opens the designer on its template in the Templates
// folder, as the main window's wiring does it.
class TestDesignerProgram : public QObject
{
    Q_OBJECT

private slots:
    void designReportOpensTheDesigner()
    {
        ScriptedPrompts prompts;
        TFormMain form(&prompts);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString templates = QDir::homePath() + QStringLiteral("/Documents/Orvanto/Cinchwell/Templates/");
        const QString name = QStringLiteral("RepCinchwellAdv.fr3");
        for (const auto &[file, bytes] : DefaultReportTemplates(QStringLiteral("Cinchwell"))) {
            QFile out(templates + file);
            // The open must succeed, so the Templates folder has to exist beforehand. WriteOnly
            // truncates, so each template is replaced by its default bytes.
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        form.Click(QStringLiteral("btnNewAdvanced"));
        QVERIFY(form.FormBase());
        ReportService &reports = *form.FormBase()->Reports();
        QString title;
        ReportTemplate opened;
        // The lambda records the title and template of the designer the click builds, and the
        // checks after the click read them.
        reports.showDesigner = [&](TFormDesigner &designer) {
            title = designer.windowTitle();
            opened = designer.Template();
        };
        form.Click(QStringLiteral("btnDesign"));
        QCOMPARE(title, QStringLiteral("Report Designer - ") + name);
        QCOMPARE(opened, ReadReportTemplate(templates + name));
        // The template was found in the folder without any question to the user.
        QVERIFY(prompts.Shown().empty());
        form.Lifecycle().SetDirty(false);
    }
};

QTEST_MAIN(TestDesignerProgram)
#include "tst_designer_program.moc"
