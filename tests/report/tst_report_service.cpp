/*
 * Tests the report commands of ReportService and the TFormPreview window with no real desktop
 * involved. A Fixture builds a service over a temporary Templates folder, with ScriptedPrompts
 * that answer file dialogs and record messages. It also replaces the service's openFile,
 * choosePrinter and showPreview hooks with lambdas that record each call. Tests install copies of
 * one shared template under the names the commands look for, or write damaged or edited copies.
 * They then check the prompts shown, the files written and opened, the previews captured and how
 * often the document was asked. The last test drives RunReportJob to check its progress dialog and
 * cancellation.
 */
#include "Prompts.h"
#include "ReportProgressDialog.h"
#include "ReportService.h"
#include "TFormDesigner.h"
#include "TFormPreview.h"
#include "TestReportData.h"
#include "Xml.h"

#include <QAction>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString OwnTemplate()
{
    // Every installed template, whatever its name, is a copy of this one file.
    return QStringLiteral(SUITE_TEST_DATA_DIR "/report/own.fr3");
}

QString LastLines(const PreparedReport &r)
{
    // Gathers every text line of every object on every page, each followed by '\n'. This lets
    // tests match a whole line, as with "Line two\n".
    QString text;
    for (const PreparedPage &p : r.pages)
        for (const PreparedObject &o : p.objects)
            for (const PreparedTextLine &l : o.lines)
                text += l.text + QLatin1Char('\n');
    return text;
}

// A service over a fresh Templates folder whose desktop hand-offs are recorded.
struct Fixture
{
    // Removed with its contents when the fixture goes out of scope.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    // Declared after prompts, so prompts is already constructed when the service is given it.
    ReportService service{prompts};
    QStringList opened;
    // Counts every call to the printer chooser, including cancelled ones.
    int printed = 0;
    // Left empty, the chooser cancels; set to a path, printing goes to a PDF file there.
    QString printTo;
    std::vector<PreparedReport> previews;
    MapProvider document;

    Fixture()
    {
        // The folder must exist before it is handed to the service.
        QDir(dir.path()).mkpath(QStringLiteral("Templates"));
        service.SetTemplatesFolder(Templates());
        // Records files the service would open on the desktop instead of opening them.
        service.openFile = [this](const QString &path) { opened << path; };
        service.choosePrinter = [this](QPrinter &printer) {
            ++printed;
            if (printTo.isEmpty())
                return false; // the user cancelled the print dialog
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printTo);
            return true;
        };
        // Keeps a copy of each previewed report, so later changes to the document cannot alter
        // what was seen.
        service.showPreview = [this](TFormPreview &preview) { previews.push_back(preview.Report()); };
        document.values.insert(QStringLiteral("VesselName"), QStringLiteral("MV Example"));
        // Three rows in the data set the templates print.
        document.sets.push_back(NumberedRows(QStringLiteral("frxDsBallast"), 3));
    }
    // Ends with '/', so template names can be appended directly. The designed-report test also
    // compares it with the dialog's start folder.
    QString Templates() const { return dir.filePath(QStringLiteral("Templates")) + QLatin1Char('/'); }
    // QFile::copy does not overwrite, so installing the same name twice in one fixture fails.
    void Install(const QString &name) { QVERIFY(QFile::copy(OwnTemplate(), Templates() + name)); }
};

} // namespace

class TestReportService : public QObject
{
    Q_OBJECT

private slots:
    void missingStandardTemplate_data();
    void missingStandardTemplate();
    void designedReportsTakeAnyTemplate();
    void cancelledChoiceDoesNothing();
    void exportAsTextWritesAndOpensTheFile();
    void previewAndPrintAskTheDocumentAfresh();
    void damagedTemplateIsReported();
    void designReportOpensTheTemplate();
    void previewWindow();
    void pageSetupLaysTheReportOutAgain();
    void quickExportWritesTextAndOpensIt();
    void layoutWarningsAreShown_data();
    void layoutWarningsAreShown();
    void longJobShowsProgressAndCancels();
};

void TestReportService::missingStandardTemplate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("operation");
    // Five template names times four commands give 20 rows; the command's index drives the switch
    // in the test.
    const char *names[] = {"RepKeelmark.fr3", "RepRoute.fr3", "RepLibrary.fr3", "RepCinchwellAdv.fr3", "RepCinchwellAlt.fr3"};
    const char *operations[] = {"ExportAsText", "PreviewReport", "PrintReport", "DesignReport"};
    for (const char *name : names)
        for (int op = 0; op < 4; ++op)
            QTest::addRow("%s %s", operations[op], name) << QString::fromLatin1(name) << op;
}

void TestReportService::missingStandardTemplate()
{
    QFETCH(QString, name);
    QFETCH(int, operation);
    Fixture f;
    // Another template is present, so the folder exists and is not empty; only the requested file
    // is missing.
    f.Install(QStringLiteral("Other.fr3"));
    switch (operation) {
    case 0: f.service.ExportAsText(f.document, name); break;
    case 1: f.service.PreviewReport(f.document, name); break;
    case 2: f.service.PrintReport(f.document, name); break;
    default: f.service.DesignReport(name); break;
    }
    // The only effect is one error message: nothing opened, printed or previewed, and the document
    // is never asked for data.
    QCOMPARE(f.prompts.Shown().size(), size_t(1));
    QCOMPARE(f.prompts.Last().kind, PromptRecord::Message);
    QCOMPARE(f.prompts.Last().messageKind, MessageKind::Error);
    QCOMPARE(f.prompts.Last().text, QStringLiteral("Unable to find '%1' file.").arg(name));
    QVERIFY(f.opened.isEmpty());
    QCOMPARE(f.printed, 0);
    QVERIFY(f.previews.empty());
    QCOMPARE(f.document.asked, 0);
}

void TestReportService::designedReportsTakeAnyTemplate()
{
    Fixture f;
    f.Install(QStringLiteral("MyDesign.fr3")); // and no standard template at all
    // Scripts the answer to the next file dialog: a template that is not one of the standard
    // names.
    f.prompts.ChooseFile(f.Templates() + QStringLiteral("MyDesign.fr3"));
    f.service.PreviewDesignReport(f.document);
    const PromptRecord &dialog = f.prompts.Last();
    QCOMPARE(dialog.kind, PromptRecord::OpenDialog);
    QCOMPARE(dialog.dialog.title, QStringLiteral("Select Report Template"));
    QCOMPARE(dialog.dialog.filter, QStringLiteral("Report Template files (*.fr3)|*.fr3"));
    QCOMPARE(dialog.dialog.defaultExt, QStringLiteral("fr3"));
    QCOMPARE(dialog.dialog.startFolder, f.Templates());
    QCOMPARE(f.previews.size(), size_t(1));
    QVERIFY(LastLines(f.previews[0]).contains(QLatin1String("Ballast Report of MV Example")));

    // Setting printTo makes the chooser accept and print to this PDF file.
    f.printTo = f.dir.filePath(QStringLiteral("printed.pdf"));
    f.prompts.ChooseFile(f.Templates() + QStringLiteral("MyDesign.fr3"));
    f.service.PrintDesignReport(f.document);
    QCOMPARE(f.printed, 1);
    QVERIFY(QFileInfo(f.printTo).size() > 0);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The PDF's text is checked only where pdftotext is installed; "-" sends its output to stdout.
    if (!pdftotext.isEmpty()) {
        QProcess p;
        p.start(pdftotext, {f.printTo, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(text.contains(QLatin1String("Ballast Report of MV Example")));
        QVERIFY(text.contains(QLatin1String("Tank 00003")));
    }
    // Neither command showed any message.
    QCOMPARE(f.prompts.ShownOf(PromptRecord::Message).size(), size_t(0));
}

void TestReportService::cancelledChoiceDoesNothing()
{
    Fixture f;
    f.prompts.CancelDialog();
    f.service.PreviewDesignReport(f.document);
    f.prompts.CancelDialog();
    f.service.PrintDesignReport(f.document);
    // Only the two file dialogs were shown: cancelling ends each command before any report is
    // prepared or the document is asked.
    QCOMPARE(f.prompts.Shown().size(), size_t(2));
    QVERIFY(f.previews.empty());
    QCOMPARE(f.printed, 0);
    QCOMPARE(f.document.asked, 0);
}

void TestReportService::exportAsTextWritesAndOpensTheFile()
{
    Fixture f;
    f.Install(QStringLiteral("RepKeelmark.fr3"));
    const QString target = f.dir.filePath(QStringLiteral("survey.txt"));
    f.prompts.ChooseFile(target);
    f.service.ExportAsText(f.document, QStringLiteral("RepKeelmark.fr3"));
    const PromptRecord &dialog = f.prompts.Last();
    QCOMPARE(dialog.kind, PromptRecord::SaveDialog);
    QCOMPARE(dialog.dialog.defaultExt, QStringLiteral("txt"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.contains(QLatin1String("Ballast Report of MV Example")));
    QVERIFY(text.contains(QLatin1String("Tank 00002")));
    // The written file is handed to openFile exactly once.
    QCOMPARE(f.opened, QStringList{target});

    // Cancelling the file dialog ends the command: nothing written, nothing opened.
    Fixture g;
    g.Install(QStringLiteral("RepRoute.fr3"));
    g.prompts.CancelDialog();
    g.service.ExportAsText(g.document, QStringLiteral("RepRoute.fr3"));
    QVERIFY(g.opened.isEmpty());
    QCOMPARE(g.prompts.ShownOf(PromptRecord::Message).size(), size_t(0));
}

void TestReportService::previewAndPrintAskTheDocumentAfresh()
{
    Fixture f;
    f.Install(QStringLiteral("RepCinchwellAdv.fr3"));
    f.service.PreviewReport(f.document, QStringLiteral("RepCinchwellAdv.fr3"));
    // Changed between the two previews, so the second must read the document again rather than
    // reuse the first's data.
    f.document.values.insert(QStringLiteral("VesselName"), QStringLiteral("MV Changed"));
    f.service.PreviewReport(f.document, QStringLiteral("RepCinchwellAdv.fr3"));
    QCOMPARE(f.previews.size(), size_t(2));
    QVERIFY(LastLines(f.previews[0]).contains(QLatin1String("MV Example")));
    QVERIFY(LastLines(f.previews[1]).contains(QLatin1String("MV Changed")));

    // A cancelled print dialog prints nothing and says nothing.
    f.service.PrintReport(f.document, QStringLiteral("RepCinchwellAdv.fr3"));
    QCOMPARE(f.printed, 1);
    QCOMPARE(f.prompts.Shown().size(), size_t(0));
}

void TestReportService::damagedTemplateIsReported()
{
    Fixture f;
    QFile bad(f.Templates() + QStringLiteral("RepLibrary.fr3"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // Truncated XML that the reader cannot parse.
    bad.write("<TfrxReport><TfrxReportPage");
    bad.close();
    f.service.PreviewReport(f.document, QStringLiteral("RepLibrary.fr3"));
    QCOMPARE(f.prompts.Shown().size(), size_t(1));
    QCOMPARE(f.prompts.Last().messageKind, MessageKind::Error);
    // The error names the damaged file.
    QVERIFY2(f.prompts.Last().text.contains(QLatin1String("RepLibrary.fr3")), qPrintable(f.prompts.Last().text));
    QVERIFY(f.previews.empty());
}

void TestReportService::designReportOpensTheTemplate()
{
    Fixture f;
    f.Install(QStringLiteral("RepKeelmark.fr3"));
    QString title;
    // Captures the designer's window title instead of showing the window.
    f.service.showDesigner = [&title](TFormDesigner &designer) { title = designer.windowTitle(); };
    f.service.DesignReport(f.document, QStringLiteral("RepKeelmark.fr3"));
    QCOMPARE(title, QStringLiteral("Report Designer - RepKeelmark.fr3"));
    QVERIFY(f.opened.isEmpty());
    QCOMPARE(f.prompts.Shown().size(), size_t(0));
}

void TestReportService::previewWindow()
{
    Fixture f;
    // 150 rows are enough to spread the report over at least three pages.
    f.document.sets = {NumberedRows(QStringLiteral("frxDsBallast"), 150)};
    const PreparedReport prepared = PrepareReport(ReadReportTemplate(OwnTemplate()), f.document);
    QVERIFY(prepared.pages.size() >= 3);
    TFormPreview preview(prepared, f.prompts, {QStringLiteral("Ballast"), QString(), QStringLiteral("Orvanto"), QString()});
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.PageCount(), int(prepared.pages.size()));
    QCOMPARE(preview.View()->pageCount(), int(prepared.pages.size()));
    QCOMPARE(preview.ZoomFactor(), 1.0);
    QCOMPARE(preview.CurrentPage(), 1);
    QDir().mkpath(QStringLiteral(SUITE_SCREENSHOT_DIR));
    preview.grab().save(QStringLiteral(SUITE_SCREENSHOT_DIR "/report_preview.png"));

    // Each page opens at its top, where its title and page header are.
    const auto *graphics = preview.View()->findChild<QGraphicsView *>();
    QVERIFY(graphics);
    // A page counts as opened at its top when its top-left corner maps into the upper quarter of
    // the viewport.
    const auto topShown = [&](int page) {
        const QRectF area = preview.PageArea(page);
        const QPoint top = graphics->mapFromScene(area.topLeft());
        return !area.isEmpty() && top.y() >= 0 && top.y() < graphics->viewport()->height() / 4;
    };
    // The page is taller than the viewport, so topShown passes only if the view actually scrolled
    // to the page's top.
    QVERIFY(preview.PageArea(1).height() > graphics->viewport()->height());
    QVERIFY(topShown(1));
    preview.findChild<QAction *>(QStringLiteral("btnNextPage"))->trigger();
    QCOMPARE(preview.CurrentPage(), 2);
    QVERIFY(topShown(2));
    preview.findChild<QAction *>(QStringLiteral("btnLastPage"))->trigger();
    QCOMPARE(preview.CurrentPage(), preview.PageCount());
    // Next on the last page stays on the last page.
    preview.findChild<QAction *>(QStringLiteral("btnNextPage"))->trigger();
    QCOMPARE(preview.CurrentPage(), preview.PageCount());
    preview.findChild<QAction *>(QStringLiteral("btnFirstPage"))->trigger();
    QCOMPARE(preview.CurrentPage(), 1);
    preview.SetZoomPercent(200);
    QCOMPARE(preview.ZoomFactor(), 2.0);

    // Export from the preview through the save dialog, each format its own bytes.
    const QString pdf = f.dir.filePath(QStringLiteral("preview.pdf"));
    f.prompts.ChooseFile(pdf);
    preview.findChild<QAction *>(QStringLiteral("btnExport_pdf"))->trigger();
    QCOMPARE(f.prompts.Last().dialog.defaultExt, QStringLiteral("pdf"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("%PDF"));
    // The folder does not exist, so the export fails and names the path in its message.
    const QString odt = f.dir.filePath(QStringLiteral("missing-folder/preview.odt"));
    f.prompts.ChooseFile(odt);
    preview.Export(QStringLiteral("odt"));
    QCOMPARE(f.prompts.Last().text, QStringLiteral("Unable to export to the file: ") + odt);

    // Printing from the preview goes through the printer chooser.
    int asked = 0;
    // The preview has its own printer hook, separate from the service's.
    preview.choosePrinter = [&](QPrinter &) { ++asked; return false; };
    preview.findChild<QAction *>(QStringLiteral("btnPreviewPrint"))->trigger();
    QCOMPARE(asked, 1);
}

void TestReportService::pageSetupLaysTheReportOutAgain()
{
    Fixture f;
    f.Install(QStringLiteral("RepKeelmark.fr3"));
    f.document.sets = {NumberedRows(QStringLiteral("frxDsBallast"), 150)};
    int portraitPages = 0;
    PreparedReport landscape;
    double marginShown = -1;
    // Runs inside PreviewReport and drives the page setup dialog while the preview is on screen.
    f.service.showPreview = [&](TFormPreview &preview) {
        portraitPages = preview.PageCount();
        preview.show();
        // The user picks Landscape in the page setup dialog and confirms.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Read only if the dialog has this spin box; the value is checked after PreviewReport
            // returns.
            if (auto *top = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("topMargin")))
                marginShown = top->value();
            auto *turn = dialog->findChild<QRadioButton *>(QStringLiteral("landscape"));
            QVERIFY(turn);
            turn->click();
            QDir().mkpath(QStringLiteral(SUITE_SCREENSHOT_DIR));
            dialog->grab().save(QStringLiteral(SUITE_SCREENSHOT_DIR "/report_page_setup.png"));
            dialog->accept();
        });
        preview.findChild<QAction *>(QStringLiteral("btnPreviewPageSetup"))->trigger();
        // After accept, the preview holds the report laid out again for landscape.
        landscape = preview.Report();
        QCOMPARE(preview.PageCount(), int(landscape.pages.size()));
        QCOMPARE(preview.View()->pageCount(), int(landscape.pages.size()));
        preview.grab().save(QStringLiteral(SUITE_SCREENSHOT_DIR "/report_preview_landscape.png"));
    };
    f.service.PreviewReport(f.document, QStringLiteral("RepKeelmark.fr3"));
    // The template's top margin (12.5 mm) is what the dialog showed.
    QCOMPARE(marginShown, 12.5);

    QVERIFY(landscape.landscape);
    QVERIFY(landscape.warnings.isEmpty());
    // A landscape page is shorter, so the same rows need more pages than in portrait.
    QVERIFY(int(landscape.pages.size()) > portraitPages);
    QStringList tanks;
    for (const PreparedPage &page : landscape.pages) {
        // The paper's sides swap: 297 mm wide and 210 mm high, in pixels.
        QVERIFY(qAbs(page.width - 297 * ReportPixelsPerMm) < 1e-6);
        QVERIFY(qAbs(page.height - 210 * ReportPixelsPerMm) < 1e-6);
        // Nothing below the bottom margin: the lower part is on the next page, not cut off.
        for (const PreparedObject &o : page.objects) {
            // No object reaches below the page height less 10 mm.
            QVERIFY2(o.rect.bottom() <= page.height - 10 * ReportPixelsPerMm + 1e-6, qPrintable(o.style->name));
            if (o.style->name == QLatin1String("Tank"))
                tanks << o.text;
        }
    }
    // All 150 rows appear once across the pages, ending with the last row.
    QCOMPARE(tanks.size(), 150);
    QCOMPARE(tanks.back(), QStringLiteral("Tank 00150"));
}

void TestReportService::quickExportWritesTextAndOpensIt()
{
    Fixture f;
    const PreparedReport prepared = PrepareReport(ReadReportTemplate(OwnTemplate()), f.document);
    TFormPreview preview(prepared, f.prompts, {QStringLiteral("Ballast"), QString(), QStringLiteral("Orvanto"), QString()});
    QStringList opened;
    preview.openFile = [&](const QString &path) { opened << path; };
    const QString target = f.dir.filePath(QStringLiteral("quick.txt"));
    f.prompts.ChooseFile(target);
    preview.findChild<QAction *>(QStringLiteral("btnPreviewQuickExport"))->trigger();
    QCOMPARE(f.prompts.Last().dialog.title, QStringLiteral("Export to Text"));
    // The proposed name is the preview's first string plus ".txt".
    QCOMPARE(f.prompts.Last().dialog.proposedName, QStringLiteral("Ballast.txt"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds exactly what ExportReportText gives for the same report.
    QCOMPARE(file.readAll(), ExportReportText(prepared));
    QCOMPARE(opened, QStringList{target});

    // Cancelled: nothing opened.
    f.prompts.CancelDialog();
    preview.QuickExport();
    // Still one: a cancelled quick export opens nothing.
    QCOMPARE(opened.size(), 1);

    // The export menu offers every format, each written as the exporter makes it.
    for (const QString &format : ReportFormats()) {
        // Each format has its own action, named btnExport_ followed by the format.
        QAction *action = preview.findChild<QAction *>(QStringLiteral("btnExport_") + format);
        QVERIFY2(action, qPrintable(format));
        const QString path = f.dir.filePath(QStringLiteral("menu.") + format);
        f.prompts.ChooseFile(path);
        action->trigger();
        QCOMPARE(f.prompts.Last().dialog.defaultExt, format);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        const QByteArray expected = ExportReport(prepared, format, {QStringLiteral("Ballast"), QString(), QStringLiteral("Orvanto"), QString()});
        // Zip entries carry the time they were made; their size and start are the same.
        QCOMPARE(bytes.size(), expected.size());
        QCOMPARE(bytes.left(4), expected.left(4));
    }
    // Exports from the menu write the file but never open it, unlike the quick export.
    QCOMPARE(opened.size(), 1);
}

void TestReportService::layoutWarningsAreShown_data()
{
    // Each row lists byte strings to replace in the template, the warning text expected, and text
    // that must still print. The template writes decimals with commas.
    QTest::addColumn<QByteArrayList>("from");
    QTest::addColumn<QByteArrayList>("to");
    QTest::addColumn<QString>("named"); // what the warning names
    QTest::addColumn<QString>("printed"); // still in the report
    // The misspelt name prints as nothing, leaving the rest of the line.
    QTest::newRow("misspelt variable") << QByteArrayList{"Ballast Report of [VesselName]"}
                                       << QByteArrayList{"Ballast Report of [VesselNme]"} << "'VesselNme'"
                                       << "Ballast Report of \n";
    // Objects no page holds whole: in a title taller than the page's body, and beside it.
    QTest::newRow("taller than a page")
        << QByteArrayList{"Height=\"60,47244\" Left=\"0\" Top=\"18,89765\"", "Name=\"Remarks\" Left=\"110\" Top=\"34\" Width=\"300\" Height=\"20\""}
        << QByteArrayList{"Height=\"1110\" Left=\"0\" Top=\"18,89765\"", "Name=\"Remarks\" Left=\"110\" Top=\"34\" Width=\"300\" Height=\"1100\""}
        << "'Remarks' has been cut off" << "Line two\n";
    // Moves the object past the right margin of the title band.
    QTest::newRow("beyond the margins") << QByteArrayList{"Name=\"Odd\" Left=\"420\""} << QByteArrayList{"Name=\"Odd\" Left=\"700\""}
                                        << "'Odd' of the band 'ReportTitle1' does not fit between the page's margins" << "x\n";
}

void TestReportService::layoutWarningsAreShown()
{
    QFETCH(QByteArrayList, from);
    QFETCH(QByteArrayList, to);
    QFETCH(QString, named);
    QFETCH(QString, printed);
    Fixture f;
    QFile own(OwnTemplate());
    QVERIFY(own.open(QIODevice::ReadOnly));
    QByteArray bytes = own.readAll();
    for (qsizetype i = 0; i < from.size(); ++i) {
        // Each original string must be present, so the test fails if the shared template changes
        // rather than silently replacing nothing.
        QVERIFY(bytes.contains(from[i]));
        bytes.replace(from[i], to[i]);
    }
    // Written under a standard name so PreviewReport finds the edited template.
    QFile bad(f.Templates() + QStringLiteral("RepRoute.fr3"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(bytes);
    bad.close();
    f.service.PreviewReport(f.document, QStringLiteral("RepRoute.fr3"));
    // Exactly one prompt, a warning that names the problem.
    QCOMPARE(f.prompts.Shown().size(), size_t(1));
    QCOMPARE(f.prompts.Last().messageKind, MessageKind::Warning);
    QVERIFY2(f.prompts.Last().text.contains(named), qPrintable(f.prompts.Last().text));
    // The report is still shown, with what could be printed.
    QCOMPARE(f.previews.size(), size_t(1));
    QVERIFY(LastLines(f.previews[0]).contains(printed));
}

void TestReportService::longJobShowsProgressAndCancels()
{
    // A job quicker than half a second shows nothing and returns its result.
    const auto quick = RunReportJob(nullptr, QStringLiteral("Preparing the report..."), [](const ReportProgress &progress) {
        for (int i = 1; i <= 10; ++i)
            progress(i, 10);
        return 7;
    });
    QCOMPARE(quick, std::optional<int>(7));

    // A slow one brings the dialog up; its Cancel stops the job at the next step.
    int steps = 0;
    bool seen = false;
    QString label;
    // If never cancelled, this job would run 2000 steps of 5 ms, about 10 seconds.
    const auto slow = RunReportJob(nullptr, QStringLiteral("Preparing the report..."), [&](const ReportProgress &progress) -> int {
        for (steps = 1; steps <= 2000; ++steps) {
            QThread::msleep(5);
            // Once the dialog's Cancel has been clicked, progress returns false and the job throws
            // ReportCancelled, which RunReportJob turns into an empty result.
            if (!progress(steps, 2000))
                throw ReportCancelled();
            auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            // seen makes sure the dialog is captured and its button clicked only once.
            if (dialog && dialog->isVisible() && !seen) {
                seen = true;
                label = dialog->labelText();
                dialog->grab().save(QStringLiteral(SUITE_SCREENSHOT_DIR "/report_progress.png"));
                QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
            }
        }
        return 1;
    });
    QVERIFY(seen);
    QCOMPARE(label, QStringLiteral("Preparing the report..."));
    QVERIFY(!slow.has_value());
    // Fewer than 2000 steps shows the job stopped early rather than finishing.
    QVERIFY(steps < 2000);
}

QTEST_MAIN(TestReportService)
#include "tst_report_service.moc"
