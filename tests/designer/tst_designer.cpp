/*
 * Qt Test cases for the report designer, opened on real templates: mainly the Keelmark default
 * with parts the designer does not know about added. The tests drive TFormDesigner with simulated
 * clicks, drags and keys, with inspector fields and with QActions found by object name. They check
 * the template model, undo and redo, the window title, the bytes saved, the prompts recorded by
 * ScriptedPrompts, previews and printing through ReportService, and that no widget is cut off at
 * minimum size. The class holds a temporary folder with a Templates subfolder, a ScriptedPrompts
 * whose queued answers must all be used by the end of each test, and a Survey that supplies values
 * and one data set. EditCases is a table of edit and check pairs that drives everyEditUndoes.
 */
#include "DefaultReportTemplates.h"
#include "DesignerPropertyPanel.h"
#include "DesignerView.h"
#include "GuiTestSupport.h"
#include "Prompts.h"
#include "ReportService.h"
#include "TFormDesigner.h"
#include "TFormPreview.h"
#include "TestReportData.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace {

// A file that cannot be opened reads as empty, so it differs from any real content.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY here returns only from this helper; the caller carries on, with the failure already
    // recorded.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray DefaultTemplate(const QString &program, const QString &name)
{
    // Looks up a built-in template by file name; an unknown name gives empty bytes, which
    // initTestCase guards against for the fixture.
    for (const auto &[file, bytes] : DefaultReportTemplates(program))
        if (file == name)
            return bytes;
    return {};
}

// Keelmark's default template with things the designer does not know about: an attribute on
// the vessel's name and an element in the title band.
QByteArray KeelmarkFixture()
{
    QByteArray bytes = DefaultTemplate(QStringLiteral("Keelmark"), QStringLiteral("RepKeelmark.fr3"));
    // If the searched text is missing, replace changes nothing, and the later checks on the saved
    // Restrictions attribute and the BarCode1 element fail.
    bytes.replace("Text=\"[VesselName]\"/>", "Text=\"[VesselName]\" Restrictions=\"8\"/>");
    bytes.replace("<TfrxMemoView Name=\"ReportTitleText\"",
                  "<TfrxBarCodeView Name=\"BarCode1\" Left=\"600\" Top=\"0\" Width=\"100\" Height=\"30\" Expression=\"[VoyageNumber]\"/>\r\n"
                  "\t\t\t<TfrxMemoView Name=\"ReportTitleText\"");
    return bytes;
}

// A survey as the report sees it.
struct Survey : MapProvider
{
    Survey()
    {
        // The values reports refer to by name, e.g. [VesselName] in Memo4 and in the designed
        // title.
        values.insert(QStringLiteral("VesselName"), QStringLiteral("MV Example"));
        values.insert(QStringLiteral("PortOfLoading"), QStringLiteral("Rotterdam"));
        values.insert(QStringLiteral("Remarks"), QStringLiteral("Holds clean and dry"));
        // One data set of three rows; the designed report's preview later expects tanks 1 to 3.
        sets.push_back(NumberedRows(QStringLiteral("frxDsBallast"), 3));
    }
};

// Linear search by object name over the view's drawn items; a missing name gives nullptr, which
// callers use without checking.
ObjectItem *Item(TFormDesigner &d, const QString &name)
{
    for (ObjectItem *o : d.View()->Objects())
        if (o->Source().name == name)
            return o;
    return nullptr;
}

BandItem *BandNamed(TFormDesigner &d, const QString &name)
{
    // A band item holds an index into the page's bands, and the name is read through that index.
    for (BandItem *b : d.View()->Bands())
        if (d.Page().bands[b->Band()].name == name)
            return b;
    return nullptr;
}

// The object of that name and the band it is in.
std::pair<const ReportObject *, QString> Find(const ReportTemplate &t, const QString &name)
{
    // Only the first page is searched; the first match wins.
    for (const ReportBand &b : t.pages.front().bands)
        for (const ReportObject &o : b.objects)
            if (o.name == name)
                return {&o, b.name};
    return {nullptr, QString()};
}

const ReportBand *Band(const ReportTemplate &t, const QString &name)
{
    for (const ReportBand &b : t.pages.front().bands)
        if (b.name == name)
            return &b;
    return nullptr;
}

QPoint ViewPoint(TFormDesigner &d, QPointF scene)
{
    // The 80 pixel margins may scroll the view, so the point is mapped only after scrolling.
    d.View()->ensureVisible(QRectF(scene, QSizeF(1, 1)), 80, 80);
    return d.View()->mapFromScene(scene);
}

// View pixels from one scene point to another; scrolling between the two lookups, as
// ViewPoint may do, would skew it.
QPoint ViewDistance(TFormDesigner &d, QPointF from, QPointF to)
{
    // Both points are mapped without any scrolling in between, so the difference is a true pixel
    // offset.
    return d.View()->mapFromScene(to) - d.View()->mapFromScene(from);
}

void Click(TFormDesigner &d, QPointF scene, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(d.View()->viewport(), Qt::LeftButton, modifiers, ViewPoint(d, scene));
}

// Presses at `from`, moves in a few steps and lets go `by` view pixels further on.
void Drag(TFormDesigner &d, QPointF from, QPoint by, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *viewport = d.View()->viewport();
    const QPoint start = ViewPoint(d, from);
    QTest::mousePress(viewport, Qt::LeftButton, modifiers, start);
    // Moves in four steps, so the view sees a drag in progress rather than a press and release at
    // two points.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(viewport, start + by * step / 4);
    QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, start + by);
}

QAction *Command(TFormDesigner &d, const char *name)
{
    // Commands are QActions found by object name; a missing one gives a warning and nullptr, which
    // Trigger ignores.
    auto *a = d.findChild<QAction *>(QLatin1String(name));
    if (!a)
        qWarning("no command %s", name);
    return a;
}

void Trigger(TFormDesigner &d, const char *name)
{
    if (QAction *a = Command(d, name))
        a->trigger();
}

template <typename W>
W *Field(TFormDesigner &d, const char *name)
{
    // Inspector fields are looked up by object name and widget type.
    auto *w = d.Inspector()->findChild<W *>(QLatin1String(name));
    if (!w)
        qWarning("no field %s", name);
    return w;
}

void UndoAll(TFormDesigner &d)
{
    // Undoes until the undo command is disabled, i.e. the stack is back where it started.
    while (Command(d, "btnUndo")->isEnabled())
        Trigger(d, "btnUndo");
}

void RedoAll(TFormDesigner &d)
{
    while (Command(d, "btnRedo")->isEnabled())
        Trigger(d, "btnRedo");
}

// Positions are kept to the 1/10000 px the file is written with.
#define QNEAR(actual, expected) \
    QVERIFY2(std::abs((actual) - (expected)) < 1e-3, qPrintable(QStringLiteral("%1 is not %2").arg(actual).arg(expected)))

double Snap(double v)
{
    // Rounds to the nearest multiple of DesignerGrid: a value of 2.6 grid steps becomes 3 steps,
    // and 2.4 becomes 2.
    return std::round(v / DesignerGrid) * DesignerGrid;
}

QString AllText(const PreparedReport &r)
{
    // Every object's text on every page, one per line, so a test can look for a phrase anywhere in
    // the report.
    QString text;
    for (const PreparedPage &p : r.pages)
        for (const PreparedObject &o : p.objects)
            text += o.text + QLatin1Char('\n');
    return text;
}

// Widgets showing a text that has less room than it needs, or that lie outside the window.
QStringList CutWidgets(QWidget &window)
{
    // Lets pending layout and resize events run first, so the sizes measured are the final ones.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QStringList cut;
    const QRect inside = window.rect();
    for (QWidget *w : window.findChildren<QWidget *>()) {
        // Hidden widgets and those of other windows, such as popups, are not judged.
        if (!w->isVisible() || w->window() != &window)
            continue;
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        bool tooSmall = false;
        // A label without word wrap is cut when narrower than its size hint; buttons, combo boxes
        // and spin boxes are cut when narrower than their minimum size hint.
        if (auto *label = qobject_cast<QLabel *>(w))
            tooSmall = !label->wordWrap() && !label->text().isEmpty() && label->width() < label->sizeHint().width();
        else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            tooSmall = w->width() < w->minimumSizeHint().width();
        // What a scroll area shows is judged by its viewport.
        QRect shown = QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
        bool scrolled = false;
        // Widgets inside a scroll area may lie outside the window, since they can be scrolled into
        // view.
        for (QWidget *p = w->parentWidget(); p && p != &window; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea *>(p))
                scrolled = true;
        if (tooSmall || (!scrolled && !inside.contains(shown)))
            cut << name;
    }
    // A visible extension button means the toolbar could not show all its commands.
    for (auto *bar : window.findChildren<QToolBar *>())
        for (auto *b : bar->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
            if (b->isVisible())
                cut << bar->objectName() + QStringLiteral(" (commands hidden)");
    return cut;
}

} // namespace

class TestDesigner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Holds scripted answers and file choices; each prompt shown takes the next one and is
    // recorded.
    ScriptedPrompts m_prompts;
    Survey m_survey;

    // Ends with a slash so file names can be appended directly.
    QString Templates() const { return m_dir.filePath(QStringLiteral("Templates")) + QLatin1Char('/'); }
    QString Install(const QString &name, const QByteArray &bytes)
    {
        const QString path = Templates() + name;
        WriteAll(path, bytes);
        return path;
    }

    // The designer on a template, shown.
    std::unique_ptr<TFormDesigner> Open(const QString &path)
    {
        auto d = std::make_unique<TFormDesigner>(m_prompts, m_survey);
        d->SetTemplatesFolder(Templates());
        // A fixed colour stands in for the colour dialog, so the colour case can check the value
        // stored.
        d->chooseColor = [](const QColor &) { return QColor(200, 0, 0); };
        d->OpenTemplate(path);
        d->show();
        // Waits until the window is exposed, so synthetic mouse events reach a laid-out viewport.
        if (!QTest::qWaitForWindowExposed(d.get()))
            qWarning("designer not shown");
        return d;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(Templates()));
        QVERIFY(!KeelmarkFixture().isEmpty());
    }

    void init() { m_prompts.Clear(); }
    // Every answer queued by a test must have been used by a prompt.
    void cleanup() { QCOMPARE(m_prompts.Pending(), 0); }

    // The surveyor's road: Design Report, move and restyle, undo and redo, save. The file
    // changes only in the lines of what was edited.
    void editDefaultTemplate()
    {
        const QByteArray original = KeelmarkFixture();
        const QString path = Install(QStringLiteral("RepKeelmark.fr3"), original);
        ReportService service(m_prompts);
        service.SetTemplatesFolder(Templates());
        bool shown = false;
        // DesignReport calls this with the designer it opened; all the editing happens inside, and
        // `shown` proves it ran.
        service.showDesigner = [&](TFormDesigner &d) {
            shown = true;
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QCOMPARE(d.windowTitle(), QStringLiteral("Report Designer - RepKeelmark.fr3"));
            // The template as opened, which undoing everything must give back.
            const ReportTemplate opened = d.Template();

            // By key: two steps right and one down, then one wider.
            Click(d, Item(d, QStringLiteral("Memo4"))->SceneRect().center());
            QCOMPARE(d.Selection().size(), size_t(1));
            QCOMPARE(Item(d, QStringLiteral("Memo4"))->Ref(), d.Selection().front());
            // Each arrow key moves the selection one grid step; Shift with an arrow resizes
            // instead.
            QTest::keyClick(d.View(), Qt::Key_Right);
            QTest::keyClick(d.View(), Qt::Key_Right);
            QTest::keyClick(d.View(), Qt::Key_Down);
            QTest::keyClick(d.View(), Qt::Key_Right, Qt::ShiftModifier);
            const ReportObject *memo4 = Find(d.Template(), QStringLiteral("Memo4")).first;
            // Memo4 starts at left 140 and top 78, so two steps right and one down give 140 + 2
            // grid steps and 78 + one.
            QNEAR(memo4->left, 140 + 2 * DesignerGrid);
            QNEAR(memo4->top, 78 + DesignerGrid);
            QNEAR(memo4->width, 213.0551 + DesignerGrid);
            QCOMPARE(memo4->height, 20.0);
            // The asterisk marks unsaved changes.
            QCOMPARE(d.windowTitle(), QStringLiteral("Report Designer - RepKeelmark.fr3*"));

            // By mouse: the caption beside it, dragged and snapped to the grid.
            Drag(d, Item(d, QStringLiteral("Memo3"))->SceneRect().center(), QPoint(30, 13));
            const ReportObject *memo3 = Find(d.Template(), QStringLiteral("Memo3")).first;
            QNEAR(memo3->left, Snap(30));
            QNEAR(memo3->top, Snap(78 + 13));
            // A move that stays within the band keeps the object in the band.
            QCOMPARE(Find(d.Template(), QStringLiteral("Memo3")).second, QStringLiteral("ReportTitle1"));

            // Text and font through the inspector.
            Click(d, Item(d, QStringLiteral("Memo4"))->SceneRect().center());
            auto *text = Field<QPlainTextEdit>(d, "txtText");
            QCOMPARE(text->toPlainText(), QStringLiteral("[VesselName]"));
            // Typing over the selection replaces the whole text.
            text->selectAll();
            QTest::keyClicks(text, QStringLiteral("Ship: [VesselName]"));
            Field<QSpinBox>(d, "txtFontSize")->setValue(12);
            Field<QToolButton>(d, "ckBold")->click();
            QLineEdit *fontName = Field<QComboBox>(d, "cmbFontName")->lineEdit();
            fontName->selectAll();
            QTest::keyClicks(fontName, QStringLiteral("Times New Roman"));
            QTest::keyClick(fontName, Qt::Key_Return);
            memo4 = Find(d.Template(), QStringLiteral("Memo4")).first;
            QCOMPARE(memo4->text, QStringLiteral("Ship: [VesselName]"));
            // 12 points is stored as the pixel height -16, i.e. 12 × 4/3 with a minus sign.
            QCOMPARE(memo4->font.height, -16);
            QCOMPARE(memo4->font.style, int(FontBold));
            QCOMPARE(memo4->font.name, QStringLiteral("Times New Roman"));
            // Typing is one step, not one per letter.
            QCOMPARE(d.UndoStack().count(), 7);

            const ReportTemplate edited = d.Template();
            // Undoing everything restores the template and the title, and refreshes the
            // inspector's text field.
            UndoAll(d);
            QCOMPARE(d.Template(), opened);
            QCOMPARE(d.windowTitle(), QStringLiteral("Report Designer - RepKeelmark.fr3"));
            QCOMPARE(Field<QPlainTextEdit>(d, "txtText")->toPlainText(), QStringLiteral("[VesselName]"));
            RedoAll(d);
            QCOMPARE(d.Template(), edited);

            // Saving clears the asterisk; the file then holds the edits checked below.
            Trigger(d, "btnDesignerSave");
            QCOMPARE(d.windowTitle(), QStringLiteral("Report Designer - RepKeelmark.fr3"));
            d.close();
            QVERIFY(!d.isVisible());
        };
        service.DesignReport(m_survey, QStringLiteral("RepKeelmark.fr3"));
        QVERIFY(shown);
        // No prompt at all came up during opening, editing, saving or closing.
        QVERIFY(m_prompts.Shown().empty());

        const QByteArray saved = ReadAll(path);
        // Line by line, the saved file must keep the original's line count and change only the
        // lines of Memo3 and Memo4.
        const QList<QByteArray> before = original.split('\n');
        const QList<QByteArray> after = saved.split('\n');
        QCOMPARE(after.size(), before.size());
        QStringList changed;
        for (qsizetype i = 0; i < before.size(); ++i)
            if (before[i] != after[i]) {
                const QByteArray line = after[i];
                // Reads the Name attribute of a changed line by taking the text after Name=" up to
                // the next quote.
                changed << QString::fromUtf8(line.mid(line.indexOf("Name=\"") + 6).split('"').front());
            }
        QCOMPARE(changed, (QStringList{QStringLiteral("Memo3"), QStringLiteral("Memo4")}));
        // The Restrictions attribute the designer does not know stays after the edited text, and
        // so does the barcode element.
        QVERIFY(saved.contains("Text=\"Ship: [VesselName]\" Restrictions=\"8\"/>"));
        // The font attributes are written in this order, with style 1 for bold.
        QVERIFY(saved.contains("Font.Height=\"-16\" Font.Name=\"Times New Roman\" Font.Style=\"1\""));
        QVERIFY(saved.contains("<TfrxBarCodeView Name=\"BarCode1\""));

        // Read back, it is what the designer showed.
        const ReportTemplate back = ReadReportTemplate(path);
        const ReportObject *memo4 = Find(back, QStringLiteral("Memo4")).first;
        QVERIFY(memo4);
        QCOMPARE(memo4->text, QStringLiteral("Ship: [VesselName]"));
        QNEAR(memo4->left, 140 + 2 * DesignerGrid);
        QNEAR(Find(back, QStringLiteral("Memo3")).first->left, Snap(30));
    }

    // What the designer saves without edits is the file it opened, byte for byte.
    void unchangedTemplatesWriteBackAsRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // One row for each built-in template of each program, plus the fixture with its unknown
        // parts.
        for (const char *program : {"Keelmark", "Wayloft", "Cinchwell"})
            for (const auto &[name, bytes] : DefaultReportTemplates(QLatin1String(program)))
                QTest::newRow(qPrintable(name)) << bytes;
        QTest::newRow("with unknown parts") << KeelmarkFixture();
    }

    void unchangedTemplatesWriteBackAsRead()
    {
        QFETCH(QByteArray, bytes);
        const QString path = Install(QStringLiteral("Same.fr3"), bytes);
        const QString copy = Templates() + QStringLiteral("Same copy.fr3");
        const auto d = Open(path);
        // Queued before Save As, so its file dialog chooses the copy.
        m_prompts.ChooseFile(copy);
        Trigger(*d, "btnDesignerSaveAs");
        QCOMPARE(d->windowTitle(), QStringLiteral("Report Designer - Same copy.fr3"));
        // Line ends are the writer's CR LF, whatever an editor left in the file.
        QByteArray expected = bytes;
        // Turns CR LF into LF first, then every LF into CR LF, so lone LFs gain a CR and existing
        // pairs are not doubled.
        expected.replace("\r\n", "\n").replace("\n", "\r\n");
        QCOMPARE(ReadAll(copy), expected);
    }

    // Every kind of edit is one undoable step: undo gives back the template as opened, redo
    // the edited one.
    void everyEditUndoes_data()
    {
        QTest::addColumn<int>("row");
        // Rows carry the index into EditCases; the test fetches the case itself.
        for (int i = 0; i < static_cast<int>(EditCases().size()); ++i)
            QTest::newRow(EditCases()[i].name) << i;
    }

    void everyEditUndoes()
    {
        QFETCH(int, row);
        const EditCase &c = EditCases()[row];
        const auto d = Open(Install(QStringLiteral("Edits.fr3"), KeelmarkFixture()));
        const ReportTemplate opened = d->Template();
        // The test object is passed too, for cases that need one of its members, such as
        // PageSetupLandscape.
        c.edit(*this, *d);
        // Guards against an edit that did nothing, which would make the undo checks pass
        // trivially.
        QVERIFY2(d->Template() != opened, "nothing was edited");
        c.check(d->Template());
        const ReportTemplate edited = d->Template();
        QVERIFY(d->IsModified());
        UndoAll(*d);
        QCOMPARE(d->Template(), opened);
        QVERIFY(!d->IsModified());
        RedoAll(*d);
        QCOMPARE(d->Template(), edited);
        // What is drawn follows the model.
        for (ObjectItem *o : d->View()->Objects())
            QCOMPARE(o->Source(), d->Page().bands[o->Ref().band].objects[o->Ref().index]);
        // Marks the stack as saved, so the designer holds no unsaved changes when it is destroyed.
        d->UndoStack().setClean();
    }

    // A template made from nothing, saved into the Templates folder, printed and previewed as
    // a designed report with the document's values.
    void newTemplateServesDesignedReports()
    {
        Install(QStringLiteral("RepStart.fr3"), KeelmarkFixture());
        ReportService service(m_prompts);
        service.SetTemplatesFolder(Templates());
        std::vector<PreparedReport> previews;
        // Previews are collected here instead of being shown, and each call adds one report.
        service.showPreview = [&](TFormPreview &p) { previews.push_back(p.Report()); };
        QString saved;
        service.showDesigner = [&](TFormDesigner &designer) {
            designer.show();
            QVERIFY(QTest::qWaitForWindowExposed(&designer));
            DesignNew(designer, saved);
            // QCOMPARE in DesignNew returns only from DesignNew, so a failure there is caught here
            // before going on.
            if (QTest::currentTestFailed())
                return;
            // The designer's own preview shows the document's values.
            Trigger(designer, "btnDesignerPreview");
            QCOMPARE(previews.size(), size_t(1));
            QVERIFY2(AllText(previews.back()).contains(QLatin1String("Vessel MV Example")), qPrintable(AllText(previews.back())));
            designer.close();
        };
        // The survey's value names are passed in; DesignNew expects VesselName among the data
        // tree's items.
        service.DesignReport(m_survey, QStringLiteral("RepStart.fr3"), m_survey.values.keys());
        QVERIFY(QFileInfo::exists(saved));

        // Preview and print each ask for a template file, so the designed one is queued before
        // each call.
        m_prompts.ChooseFile(saved);
        service.PreviewDesignReport(m_survey);
        QCOMPARE(previews.size(), size_t(2));
        const QString text = AllText(previews.back());
        for (const char *expected : {"Vessel MV Example", "Tank 00001", "Tank 00003"})
            QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));

        const QString pdf = m_dir.filePath(QStringLiteral("company.pdf"));
        // Printing goes to a PDF file instead of a printer, and returning true accepts the printer
        // set up this way.
        service.choosePrinter = [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        m_prompts.ChooseFile(saved);
        service.PrintDesignReport(m_survey);
        // A PDF file begins with %PDF, so this shows something was printed to it.
        QVERIFY(ReadAll(pdf).startsWith("%PDF"));
        QVERIFY(m_prompts.Messages().isEmpty());
    }

    // Closing with changes asks; Cancel stays, No leaves the file as it was, Yes saves.
    void closingAsksToSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        QTest::newRow("cancel") << int(PromptAnswer::Cancel) << false << false;
        QTest::newRow("no") << int(PromptAnswer::No) << true << false;
        QTest::newRow("yes") << int(PromptAnswer::Yes) << true << true;
    }

    void closingAsksToSave()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        const QByteArray original = KeelmarkFixture();
        const QString path = Install(QStringLiteral("Close.fr3"), original);
        const auto d = Open(path);
        // With no changes, closing asks nothing.
        d->close(); // unchanged: no question
        QVERIFY(!d->isVisible());
        QVERIFY(m_prompts.Shown().empty());
        d->show();
        Click(*d, Item(*d, QStringLiteral("Memo3"))->SceneRect().center());
        // Deleting Memo3 leaves a change for closing to ask about.
        Trigger(*d, "btnDelete");
        // The answer is queued before close, which shows the question and takes it.
        m_prompts.Answer(static_cast<PromptAnswer>(answer));
        d->close();
        QCOMPARE(m_prompts.Last().text, QStringLiteral("Save changes to the report template 'Close.fr3'?"));
        QCOMPARE(d->isVisible(), !closes);
        // The file on disk changes only when the answer is Yes.
        QCOMPARE(ReadAll(path) != original, saved);
        // After the Cancel row the designer still holds changes, so they are marked saved before
        // the designer is destroyed.
        d->UndoStack().setClean();
    }

    // A file that is no template is refused with the reader's message; nothing opens.
    void damagedTemplateIsRefused()
    {
        Install(QStringLiteral("RepBroken.fr3"), "<NotAReport/>");
        ReportService service(m_prompts);
        service.SetTemplatesFolder(Templates());
        bool shown = false;
        // The designer must never be handed over for a file that is not a template.
        service.showDesigner = [&](TFormDesigner &) { shown = true; };
        service.DesignReport(m_survey, QStringLiteral("RepBroken.fr3"));
        QVERIFY(!shown);
        QCOMPARE(m_prompts.Last().messageKind, MessageKind::Error);
        QVERIFY2(m_prompts.Last().text.contains(QLatin1String("RepBroken.fr3")), qPrintable(m_prompts.Last().text));
    }

    // The designer at its minimum size, with each pane the inspector shows, and its page setup.
    void screenshots()
    {
        const auto d = Open(Install(QStringLiteral("Shots.fr3"), KeelmarkFixture()));
        // At minimum size every pane must still fit.
        d->resize(d->minimumSize());
        QCOMPARE(d->size(), d->minimumSize());
        SaveScreenshot(*d, QStringLiteral("designer_page"));
        // CutWidgets runs a second time only to build the failure message.
        QVERIFY2(CutWidgets(*d).isEmpty(), qPrintable(CutWidgets(*d).join(QLatin1String(", "))));
        Click(*d, Item(*d, QStringLiteral("Memo4"))->SceneRect().center());
        SaveScreenshot(*d, QStringLiteral("designer_memo"));
        QVERIFY2(CutWidgets(*d).isEmpty(), qPrintable(CutWidgets(*d).join(QLatin1String(", "))));
        // The inspector needs no sideways scrolling.
        QVERIFY2(d->Inspector()->widget()->width() <= d->Inspector()->viewport()->width(), qPrintable(QStringLiteral("%1 > %2; min %3 inner min %4 width %5").arg(d->Inspector()->widget()->width()).arg(d->Inspector()->viewport()->width()).arg(d->Inspector()->minimumWidth()).arg(d->Inspector()->widget()->minimumSizeHint().width()).arg(d->Inspector()->width())));
        Click(*d, BandNamed(*d, QStringLiteral("BallastData"))->Caption().center());
        SaveScreenshot(*d, QStringLiteral("designer_band"));
        QVERIFY2(CutWidgets(*d).isEmpty(), qPrintable(CutWidgets(*d).join(QLatin1String(", "))));

        QStringList setupCut;
        // The page setup dialog runs its own modal loop, so this timer, queued before the command,
        // fires inside that loop to measure, capture and reject the dialog.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->resize(dialog->minimumSizeHint());
            setupCut = CutWidgets(*dialog);
            SaveScreenshot(*dialog, QStringLiteral("designer_page_setup"));
            dialog->reject();
        });
        Trigger(*d, "btnDesignerPageSetup");
        QVERIFY2(setupCut.isEmpty(), qPrintable(setupCut.join(QLatin1String(", "))));
        // Rejecting page setup leaves the template unmodified.
        QVERIFY(!d->IsModified());
    }

public:
    // One row of everyEditUndoes: the row name, the edit made through the GUI, and the checks on
    // the edited template.
    struct EditCase
    {
        const char *name;
        std::function<void(TestDesigner &, TFormDesigner &)> edit;
        std::function<void(const ReportTemplate &)> check;
    };
    // Defined after the helpers below, which the cases use.
    static const std::vector<EditCase> &EditCases();
    // New, a title with the vessel's name and a list of the ballast tanks, saved as
    // Company.fr3 in the Templates folder.
    void DesignNew(TFormDesigner &designer, QString &saved)
    {
        TFormDesigner *d = &designer;
        // New starts Untitled.fr3 on A4 portrait paper, 210 by 297 mm, with 10 mm margins.
        Trigger(*d, "btnDesignerNew");
        QCOMPARE(d->windowTitle(), QStringLiteral("Report Designer - Untitled.fr3"));
        const ReportPage &page = d->Page();
        QCOMPARE(page.paperWidth, 210.0);
        QCOMPARE(page.paperHeight, 297.0);
        QVERIFY(!page.landscape);
        for (double m : {page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin})
            QCOMPARE(m, 10.0);

        // A title with the vessel's name, picked from the document's variables.
        Click(*d, BandNamed(*d, QStringLiteral("ReportTitle1"))->Caption().center());
        Trigger(*d, "btnInsertText");
        QCOMPARE(d->Selection().size(), size_t(1));
        auto *data = Field<QTreeWidget>(*d, "tvData");
        // A recursive search, since variables sit below group items in the data tree.
        const auto vessel = data->findItems(QStringLiteral("VesselName"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(vessel.size(), 1);
        data->setCurrentItem(vessel.front());
        // Text typed first is kept, and inserting the field appends [VesselName], which gives
        // "Vessel [VesselName]".
        QTest::keyClicks(Field<QPlainTextEdit>(*d, "txtText"), QStringLiteral("Vessel "));
        Field<QPushButton>(*d, "btnInsertField")->click();
        const ReportObject &title = d->Page().bands[d->Selection().front().band].objects[d->Selection().front().index];
        QCOMPARE(title.text, QStringLiteral("Vessel [VesselName]"));
        QCOMPARE(title.font.name, QStringLiteral("Arial"));
        // A new text gets Arial at 10 points.
        QCOMPARE(FontPoints(title.font.height), 10);

        // A list of the ballast tanks.
        Trigger(*d, "btnAddBand_MasterData");
        Field<QComboBox>(*d, "cmbDataSet")->lineEdit()->setText(QStringLiteral("frxDsBallast"));
        // setText does not emit editingFinished, so it is emitted by hand to apply the data set.
        emit Field<QComboBox>(*d, "cmbDataSet")->lineEdit()->editingFinished();
        Trigger(*d, "btnInsertText");
        const auto tank = data->findItems(QStringLiteral("Tank"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(tank.size(), 1);
        data->setCurrentItem(tank.front());
        Field<QPushButton>(*d, "btnInsertField")->click();

        saved = Templates() + QStringLiteral("Company.fr3");
        // An untitled template has no path, so Save shows a save dialog, which takes this queued
        // file.
        m_prompts.ChooseFile(saved);
        Trigger(*d, "btnDesignerSave");
        const PromptRecord &dialog = m_prompts.Last();
        QCOMPARE(dialog.kind, PromptRecord::SaveDialog);
        QCOMPARE(dialog.dialog.startFolder, Templates());
        QCOMPARE(dialog.dialog.defaultExt, QStringLiteral("fr3"));
        // The filter is in description|pattern form.
        QCOMPARE(dialog.dialog.filter, QStringLiteral("Report Template files (*.fr3)|*.fr3"));
        QCOMPARE(dialog.dialog.proposedName, QStringLiteral("Untitled.fr3"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Report Designer - Company.fr3"));
    }

    void PageSetupLandscape(TFormDesigner &d)
    {
        // Queued before the command, as in screenshots, so it runs inside the page setup dialog's
        // modal loop.
        QTimer::singleShot(0, this, [] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Landscape with a 15 mm left margin, then OK.
            dialog->findChild<QRadioButton *>(QStringLiteral("rbLandscape"))->click();
            dialog->findChild<QDoubleSpinBox *>(QStringLiteral("txtLeftMargin"))->setValue(15);
            dialog->accept();
        });
        Trigger(d, "btnDesignerPageSetup");
    }
};

namespace {

void Select(TFormDesigner &d, const char *name)
{
    // A click on the object's centre, which selects only that object.
    Click(d, Item(d, QLatin1String(name))->SceneRect().center());
}

void SelectBandOf(TFormDesigner &d, const char *name)
{
    // A click on the band's caption, which selects the band.
    Click(d, BandNamed(d, QLatin1String(name))->Caption().center());
}

// The one object the fixture did not have, with its band.
std::pair<const ReportObject *, QString> Added(const ReportTemplate &t)
{
    // The fixture is read once and kept for every call.
    static const ReportTemplate fixture = ReadReportTemplateBytes(KeelmarkFixture());
    std::pair<const ReportObject *, QString> found{nullptr, QString()};
    for (const ReportBand &b : t.pages.front().bands)
        for (const ReportObject &o : b.objects)
            if (!Find(fixture, o.name).first) {
                // A second new object makes the result null, with "more than one" as the band
                // name, so the caller's QVERIFY fails; no new object gives null and an empty name.
                if (found.first)
                    return {nullptr, QStringLiteral("more than one")};
                found = {&o, b.name};
            }
    return found;
}

int Count(const ReportTemplate &t, ReportObjectType type)
{
    int n = 0;
    for (const ReportBand &b : t.pages.front().bands)
        for (const ReportObject &o : b.objects)
            n += o.type == type;
    return n;
}

std::vector<QString> BandNames(const ReportTemplate &t)
{
    std::vector<QString> names;
    // Names in the order BandOrder gives, which need not be the order they are stored in.
    for (const int i : BandOrder(t.pages.front()))
        names.push_back(t.pages.front().bands[i].name);
    return names;
}

} // namespace

const std::vector<TestDesigner::EditCase> &TestDesigner::EditCases()
{
    using T = ReportTemplate;
    // Built on the first call and kept; a case's position in the list is its row index.
    static const std::vector<EditCase> cases = {
        {"delete", [](TestDesigner &, TFormDesigner &d) { Select(d, "Memo3"); QTest::keyClick(d.View(), Qt::Key_Delete); },
         [](const T &t) { QVERIFY(!Find(t, QStringLiteral("Memo3")).first); }},
        {"copy and paste",
         [](TestDesigner &, TFormDesigner &d) { Select(d, "Memo3"); Trigger(d, "btnCopy"); Trigger(d, "btnPaste"); },
         [](const T &t) {
             const auto [copy, band] = Added(t);
             QVERIFY(copy);
             QCOMPARE(copy->text, QStringLiteral("Vessel"));
             QCOMPARE(band, QStringLiteral("ReportTitle1"));
             // The paste lands one grid step to the right of the original.
             QNEAR(copy->left, Find(t, QStringLiteral("Memo3")).first->left + DesignerGrid);
         }},
        {"cut and paste into another band",
         [](TestDesigner &, TFormDesigner &d) {
             Select(d, "Memo3");
             Trigger(d, "btnCut");
             SelectBandOf(d, "ReportSummary1");
             Trigger(d, "btnPaste");
         },
         [](const T &t) {
             QVERIFY(!Find(t, QStringLiteral("Memo3")).first);
             const auto [moved, band] = Added(t);
             QVERIFY(moved);
             QCOMPARE(band, QStringLiteral("ReportSummary1"));
         }},
        {"bring to front", [](TestDesigner &, TFormDesigner &d) { Select(d, "Memo3"); Trigger(d, "btnBringToFront"); },
         [](const T &t) { QCOMPARE(Band(t, QStringLiteral("ReportTitle1"))->objects.back().name, QStringLiteral("Memo3")); }},
        {"send to back", [](TestDesigner &, TFormDesigner &d) { Select(d, "Memo4"); Trigger(d, "btnSendToBack"); },
         [](const T &t) { QCOMPARE(Band(t, QStringLiteral("ReportTitle1"))->objects.front().name, QStringLiteral("Memo4")); }},
        {"insert text", [](TestDesigner &, TFormDesigner &d) { SelectBandOf(d, "ReportSummary1"); Trigger(d, "btnInsertText"); },
         [](const T &t) {
             const auto [memo, band] = Added(t);
             QVERIFY(memo);
             QCOMPARE(band, QStringLiteral("ReportSummary1"));
             QCOMPARE(memo->font, ReportFont());
         }},
        {"insert line", [](TestDesigner &, TFormDesigner &d) { Trigger(d, "btnInsertLine"); },
         [](const T &t) { QCOMPARE(Count(t, ReportObjectType::Line), Count(ReadReportTemplateBytes(KeelmarkFixture()), ReportObjectType::Line) + 1); }},
        {"insert rectangle", [](TestDesigner &, TFormDesigner &d) { Trigger(d, "btnInsertRectangle"); },
         [](const T &t) { QCOMPARE(Count(t, ReportObjectType::Shape), 1); }},
        {"add band", [](TestDesigner &, TFormDesigner &d) { Trigger(d, "btnAddBand_MasterData"); },
         [](const T &t) {
             const auto names = BandNames(t);
             const auto at = std::find(names.begin(), names.end(), QStringLiteral("MasterData1"));
             QVERIFY(at != names.end());
             // The new band comes right after BallastData in band order.
             QCOMPARE(*(at - 1), QStringLiteral("BallastData"));
         }},
        {"delete band", [](TestDesigner &, TFormDesigner &d) { SelectBandOf(d, "BallastHeader"); Trigger(d, "btnDeleteBand"); },
         [](const T &t) {
             QVERIFY(!Band(t, QStringLiteral("BallastHeader")));
             // The bands below move up into the room.
             QCOMPARE(Band(t, QStringLiteral("BallastData"))->top, 1027.0);
         }},
        {"band height by mouse",
         [](TestDesigner &, TFormDesigner &d) {
             const QRectF area = BandNamed(d, QStringLiteral("ReportTitle1"))->Area();
             // Dragging the bottom edge of the title band 40 pixels down.
             Drag(d, QPointF(area.center().x(), area.bottom()), QPoint(0, 40));
         },
         [](const T &t) {
             const double height = Band(t, QStringLiteral("ReportTitle1"))->height;
             // The title band grows from 208 to Snap(248), and PageHeader1 follows one
             // DesignerBandGap below it.
             QNEAR(height, Snap(208 + 40));
             QCOMPARE(Band(t, QStringLiteral("PageHeader1"))->top, height + DesignerBandGap);
         }},
        {"band height by key",
         [](TestDesigner &, TFormDesigner &d) { SelectBandOf(d, "PageHeader1"); QTest::keyClick(d.View(), Qt::Key_Down, Qt::ShiftModifier); },
         [](const T &t) { QNEAR(Band(t, QStringLiteral("PageHeader1"))->height, 26 + DesignerGrid); }},
        {"resize by mouse",
         [](TestDesigner &, TFormDesigner &d) {
             Select(d, "Memo3");
             // Dragging the bottom-right corner resizes: Memo3, 140 wide with its bottom at 98,
             // becomes Snap(161) wide with its bottom at Snap(107).
             Drag(d, Item(d, QStringLiteral("Memo3"))->SceneRect().bottomRight(), QPoint(21, 9));
         },
         [](const T &t) {
             const ReportObject *o = Find(t, QStringLiteral("Memo3")).first;
             // Resizing from the corner leaves the left edge where it was.
             QCOMPARE(o->left, 0.0);
             QNEAR(o->width, Snap(140 + 21));
             QNEAR(o->top + o->height, Snap(98 + 9));
         }},
        {"rubber band and key",
         [](TestDesigner &, TFormDesigner &d) {
             // From the left margin across the vessel's caption and name, not the port's.
             const QRectF memo3 = Item(d, QStringLiteral("Memo3"))->SceneRect();
             // Starting left of the objects, the rubber band takes in Memo3 and Memo4 but stops
             // short of Memo5.
             const QPointF from(memo3.left() - 20, memo3.top() + 5);
             // The distance is measured before dragging, since Drag's first ViewPoint may scroll.
             const QPoint by = ViewDistance(d, from, QPointF(memo3.left() + 300, memo3.top() + 10));
             Drag(d, from, by);
             QCOMPARE(d.Selection().size(), size_t(2));
             // Up moves both selected objects one grid step.
             QTest::keyClick(d.View(), Qt::Key_Up);
         },
         [](const T &t) {
             QNEAR(Find(t, QStringLiteral("Memo3")).first->top, 78 - DesignerGrid);
             QNEAR(Find(t, QStringLiteral("Memo4")).first->top, 78 - DesignerGrid);
             QCOMPARE(Find(t, QStringLiteral("Memo5")).first->top, 78.0);
         }},
        {"ctrl click adds to the selection",
         [](TestDesigner &, TFormDesigner &d) {
             Select(d, "Memo5");
             // Control-click adds Memo7 to the selection instead of replacing it.
             Click(d, Item(d, QStringLiteral("Memo7"))->SceneRect().center(), Qt::ControlModifier);
             QCOMPARE(d.Selection().size(), size_t(2));
             // Control with an arrow moves the two selected objects together; the expected
             // positions follow.
             QTest::keyClick(d.View(), Qt::Key_Left, Qt::ControlModifier);
         },
         [](const T &t) {
             QCOMPARE(Find(t, QStringLiteral("Memo5")).first->left, 364.0551);
             QCOMPARE(Find(t, QStringLiteral("Memo7")).first->left, -1.0);
         }},
        {"move into another band",
         [](TestDesigner &, TFormDesigner &d) {
             // The remarks, under the figures.
             const QRectF remarks = Item(d, QStringLiteral("RemarksText"))->SceneRect();
             const QRectF figures = BandNamed(d, QStringLiteral("SurveyData"))->Area();
             // 30 units above the bottom of SurveyData, straight below where the remarks are now.
             const QPointF target(remarks.center().x(), figures.bottom() - 30);
             // The distance is measured before dragging, so scrolling cannot skew it.
             Drag(d, remarks.center(), ViewDistance(d, remarks.center(), target));
         },
         [](const T &t) {
             const auto [remarks, band] = Find(t, QStringLiteral("RemarksText"));
             QCOMPARE(band, QStringLiteral("SurveyData"));
             QVERIFY(remarks->top > 733 - 60 && remarks->top < 733);
         }},
        {"page setup",
         [](TestDesigner &test, TFormDesigner &d) { test.PageSetupLandscape(d); },
         [](const T &t) {
             const ReportPage &p = t.pages.front();
             QVERIFY(p.landscape);
             QCOMPARE(p.paperWidth, 297.0);
             QCOMPARE(p.paperHeight, 210.0);
             QCOMPARE(p.leftMargin, 15.0);
             for (const ReportBand &b : p.bands)
                 QNEAR(b.width, (297 - 25) * ReportPixelsPerMm);
         }},
        {"position in mm",
         [](TestDesigner &, TFormDesigner &d) { Select(d, "Memo4"); Field<QDoubleSpinBox>(d, "txtLeft")->setValue(50); },
         [](const T &t) { QNEAR(Find(t, QStringLiteral("Memo4")).first->left, 50 * ReportPixelsPerMm); }},
        {"frame line",
         [](TestDesigner &, TFormDesigner &d) { Select(d, "Memo4"); Field<QCheckBox>(d, "ckFrameLeft")->click(); },
         [](const T &t) { QCOMPARE(Find(t, QStringLiteral("Memo4")).first->frame.lines, FrameBottom | FrameLeft); }},
        {"alignment",
         [](TestDesigner &, TFormDesigner &d) { Select(d, "Memo4"); Field<QComboBox>(d, "cmbHAlign")->setCurrentIndex(1); },
         [](const T &t) { QCOMPARE(Find(t, QStringLiteral("Memo4")).first->hAlign, ReportHAlign::Right); }},
        {"word wrap",
         [](TestDesigner &, TFormDesigner &d) { Select(d, "Memo4"); Field<QCheckBox>(d, "ckWordWrap")->click(); },
         [](const T &t) { QVERIFY(!Find(t, QStringLiteral("Memo4")).first->wordWrap); }},
        {"colour",
         [](TestDesigner &, TFormDesigner &d) { Select(d, "Memo4"); Field<QToolButton>(d, "btnFontColor")->click(); },
         [](const T &t) { QCOMPARE(Find(t, QStringLiteral("Memo4")).first->font.color, qint64(200)); }},
        {"display format",
         [](TestDesigner &, TFormDesigner &d) { Select(d, "Memo4"); Field<QComboBox>(d, "cmbDisplayFormat")->setCurrentText(QStringLiteral("%2.2f")); },
         [](const T &t) {
             const ReportObject *o = Find(t, QStringLiteral("Memo4")).first;
             QCOMPARE(o->displayFormat, QStringLiteral("%2.2f"));
             // Choosing a number format also sets the display kind to numeric.
             QCOMPARE(o->displayKind, QStringLiteral("fkNumeric"));
         }},
        {"styles of several",
         [](TestDesigner &, TFormDesigner &d) {
             Select(d, "Memo4");
             // Shift-click adds Memo6 to the selection, and italic then applies to both objects
             // but not to Memo8.
             Click(d, Item(d, QStringLiteral("Memo6"))->SceneRect().center(), Qt::ShiftModifier);
             Field<QToolButton>(d, "ckItalic")->click();
         },
         [](const T &t) {
             QCOMPARE(Find(t, QStringLiteral("Memo4")).first->font.style, int(FontItalic));
             QCOMPARE(Find(t, QStringLiteral("Memo6")).first->font.style, int(FontItalic));
             QCOMPARE(Find(t, QStringLiteral("Memo8")).first->font.style, 0);
         }},
        {"band kind and data set",
         [](TestDesigner &, TFormDesigner &d) {
             SelectBandOf(d, "SurveyData");
             auto *sets = Field<QComboBox>(d, "cmbDataSet");
             sets->lineEdit()->setText(QStringLiteral("frxDsBallast"));
             // As in DesignNew, editingFinished is emitted by hand to apply the typed data set.
             emit sets->lineEdit()->editingFinished();
             SelectBandOf(d, "BallastFooter");
             auto *kinds = Field<QComboBox>(d, "cmbBandKind");
             // The band kind is chosen by its text in the list.
             kinds->setCurrentIndex(kinds->findText(QStringLiteral("Report Summary")));
         },
         [](const T &t) {
             QCOMPARE(Band(t, QStringLiteral("SurveyData"))->dataSetName, QStringLiteral("frxDsBallast"));
             QCOMPARE(Band(t, QStringLiteral("BallastFooter"))->type, ReportBandType::ReportSummary);
         }},
    };
    return cases;
}

// The designer is a widget, so QTEST_MAIN with a full application is needed.
QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
