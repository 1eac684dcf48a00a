/*
 * Qt Test suite that drives the advanced and alternative securing forms the way a user would: it
 * types into named fields, picks combo items and edits grid cells through their delegate editors.
 * It then compares the result text, grid cells, footer sums, chart geometry and report values with
 * worked examples. Helpers in the anonymous namespace find widgets by object name, replay
 * keystrokes and check the layout of the result text and the chart. Each test builds its own form,
 * and init puts the C locale in force first, so every expected number uses a dot as its decimal
 * separator.
 */
#include "ForceChart.h"
#include "LashingGrid.h"
#include "UnitAdvanced.h"
#include "UnitAlternative.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QPainter>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace
{

// Finds a descendant of type T by object name. A missing widget aborts the whole run with qFatal,
// because returning null would only crash the caller on its next call.
template <typename T> T *Child(QWidget &w, const char *name)
{
    T *child = w.findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no %s", name);
    return child;
}

// Replaces a field's text the way a user does: select everything, type.
void Type(QWidget &form, const char *name, const QString &text)
{
    auto *edit = Child<QLineEdit>(form, name);
    // Ctrl+A selects the whole text, so the following clicks replace the old value instead of
    // appending to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Selects a combo item by its exact text. The QVERIFY2 returns only from this helper, marking the
// test failed while the caller goes on.
void Choose(QWidget &form, const char *name, const QString &item)
{
    auto *combo = Child<QComboBox>(form, name);
    const int index = combo->findText(item);
    QVERIFY2(index >= 0, qPrintable(item));
    combo->setCurrentIndex(index);
}

// Makes the cell current, then opens its delegate editor, which appears as a direct child of the
// viewport. Returns the first visible line edit, combo or spin box found there, or null when no
// editor opened.
QWidget *OpenEditor(LashingView &view, int row, int column)
{
    const QModelIndex index = view.model()->index(row, column);
    view.setCurrentIndex(index);
    view.edit(index);
    // Direct children only, so a line edit inside a spin box or combo editor is not taken for the
    // editor itself.
    for (QWidget *w : view.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QSpinBox *>(w)))
            return w;
    return nullptr;
}

// Types into a grid cell and leaves it with Tab (or Enter).
void TypeCell(LashingView &view, int row, int column, const QString &text, Qt::Key leave = Qt::Key_Tab)
{
    QWidget *editor = OpenEditor(view, row, column);
    QVERIFY(editor);
    // Combo editors get the keys as typed, with no select-all. A prefix such as "PORT->" or
    // "STBD->A" is then shown as a full item ("PORT->FWD", "STBD->AFT") by the tests below.
    if (!qobject_cast<QComboBox *>(editor))
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    // The leaving key commits the editor, so the document and footer see the value before the
    // caller checks them.
    QTest::keyClick(editor, leave);
}

// Fills in the ship and cargo fields of the worked example shared by both form tests; the expected
// result lines and margins further down depend on exactly these values.
void EnterExample(QWidget &form)
{
    Type(form, "txtShipName", QStringLiteral("Example Trader"));
    Type(form, "txtShipLength", QStringLiteral("120"));
    Type(form, "txtShipBreadth", QStringLiteral("20"));
    Type(form, "txtShipSpeed", QStringLiteral("15"));
    Type(form, "txtShipGM", QStringLiteral("2"));
    Type(form, "txtCargoName", QStringLiteral("Transformer"));
    Type(form, "txtCargoMass", QStringLiteral("50"));
    Type(form, "txtCargoLength", QStringLiteral("6"));
    Type(form, "txtCargoWidth", QStringLiteral("3"));
    Type(form, "txtCargoHeight", QStringLiteral("2.5"));
    Choose(form, "cmbVertical", QStringLiteral("Deck Low"));
    Choose(form, "cmbLongitudinal", QStringLiteral("0.5"));
    Choose(form, "cmbFriction", QStringLiteral("0.3"));
    Type(form, "txtTippingArm", QStringLiteral("1.2"));
    Type(form, "txtStableArm", QStringLiteral("1.4"));
}

void Screenshot(QWidget &w, const QString &name)
{
    // mkpath creates the screenshot folder if it is missing. grab renders the widget as it stands,
    // whether or not it is on screen.
    QDir().mkpath(QStringLiteral(SUITE_SCREENSHOT_DIR));
    w.grab().save(QStringLiteral(SUITE_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}

// Where the piece after the given run of tabs of a result line starts on screen.
qreal PieceX(QPlainTextEdit &memo, int line, int piece)
{
    // Finds where the wanted piece of a result line starts on screen.
    const QTextBlock block = memo.document()->findBlockByNumber(line);
    const QString text = block.text();
    qsizetype pos = 0;
    // Each pass finds the next tab, then skips the whole run of tabs, so pos ends on the first
    // character after run number piece. For " Transverse tipping (PORT arrangement)\t\t903\t>= Fy
    // * a\tO.K.", piece 0 lands on "903", piece 1 on ">= Fy * a" and piece 2 on "O.K.".
    for (int run = 0; run <= piece; ++run) {
        pos = text.indexOf(QLatin1Char('\t'), pos);
        // Returns -1 when the line has fewer runs of tabs; the caller's x > 0 check rejects that.
        if (pos < 0)
            return -1;
        while (pos < text.size() && text[pos] == QLatin1Char('\t'))
            ++pos;
    }
    // Reads x from the first layout line, so a line that wrapped would be measured only in its
    // first part.
    return block.layout()->lineAt(0).cursorToX(int(pos));
}

// The values, forces, balances and verdicts of the result text stand in columns, and the
// widest line shows without scrolling.
void CheckResultLayout(QPlainTextEdit &memo)
{
    // Lets pending layout and resize events run first, so the x positions and scroll bar match
    // what is shown.
    QCoreApplication::processEvents();
    const int columns[][3] = {{0, 3, 0}, {1, 3, 1}, {1, 3, 2}, {5, 10, 0}, {5, 10, 1}, {5, 10, 2}};
    for (const auto &[first, last, piece] : columns) {
        const qreal x = PieceX(memo, first, piece);
        QVERIFY(x > 0);
        for (int l = first + 1; l <= last; ++l)
            QCOMPARE(PieceX(memo, l, piece), x);
    }
    // A maximum of zero means the widest line fits the viewport with no horizontal scrolling.
    QCOMPARE(memo.horizontalScrollBar()->maximum(), 0);
}

// The chart drawn offscreen at a fixed size: each bar starts at its scale's zero and ends,
// like the mark of the force it must hold, where its value falls on the scale of its group
// (sliding in kN, tipping in kN·m); rows stand apart in the order of the result text; a
// balance falls short exactly when its verdict fails.
void CheckChart(const ForceChart &chart, const QList<bool> &fallsShort, const QList<double> &margins)
{
    const std::vector<SecuringBalance> &balances = chart.Balances();
    // Expects six balances in the order of the result text: four sliding, then two tipping.
    QCOMPARE(int(balances.size()), 6);
    const QStringList names{"Sliding PORT", "Sliding STBD", "Sliding FWD", "Sliding AFT", "Tipping PORT", "Tipping STBD"};
    // Index 0 keeps the largest value of the sliding group (first four), index 1 that of the
    // tipping group; required and capacity both count.
    double groupMax[2] = {0, 0};
    for (size_t i = 0; i < balances.size(); ++i) {
        QCOMPARE(balances[i].name, names[int(i)]);
        // Margins are compared within 0.1, so the numbers passed in need only two decimals.
        QVERIFY2(std::abs(balances[i].Margin() - margins[int(i)]) < 0.1, qPrintable(names[int(i)]));
        double &top = groupMax[i < 4 ? 0 : 1];
        top = std::max({top, balances[i].required, balances[i].capacity});
    }

    // A fixed 480×180 transparent image keeps the geometry checks independent of the window size.
    QImage image(QSize(480, 180), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    chart.Paint(painter, QRectF(image.rect()));
    painter.end();
    // A corner pixel serves as the background sample for the painted-or-not checks below.
    const QRgb background = image.pixel(1, 1);
    const std::vector<ForceChart::Bar> bars = chart.Bars(QRectF(image.rect()));
    QCOMPARE(int(bars.size()), 6);
    QList<bool> shortOnes;
    for (size_t i = 0; i < bars.size(); ++i) {
        const ForceChart::Bar &bar = bars[i];
        const SecuringBalance &b = balances[i];
        // Pixels per unit on this group's scale. For example, with 300 px between zeroX and fullX
        // and a group maximum of 400, a capacity of 100 must end 75 px to the right of zeroX.
        const double scale = (bar.fullX - bar.zeroX) / groupMax[i < 4 ? 0 : 1];
        QVERIFY(bar.fullX - bar.zeroX > 100);
        QCOMPARE(bar.bar.left(), bar.zeroX);
        QVERIFY(std::abs(bar.bar.right() - (bar.zeroX + b.capacity * scale)) < 0.01);
        QVERIFY(std::abs(bar.requiredX - (bar.zeroX + b.required * scale)) < 0.01);
        // Labels sit left of the scale zero and margins right of its full end, all inside the
        // image.
        QVERIFY(bar.label.right() <= bar.zeroX && bar.label.left() >= 0);
        QVERIFY(bar.fullX <= bar.margin.left() && bar.margin.right() <= image.width());
        QVERIFY(bar.row.bottom() <= image.height());
        QVERIFY(bar.row.contains(bar.bar));
        // Rows must not overlap and must follow each other down the image in list order.
        if (i > 0)
            QVERIFY(bar.row.top() >= bars[i - 1].row.bottom());
        QCOMPARE(bar.marginText, ForceChart::MarginText(b));
        // Painted where it is placed.
        QVERIFY(image.pixel(bar.bar.center().toPoint()) != background);
        shortOnes << bar.fallsShort;
    }
    // The chart's short flags must equal the NOT O.K. verdicts the caller passes.
    QCOMPARE(shortOnes, fallsShort);
    // Each scale ends at the largest value of its group.
    for (auto [first, last] : {std::pair{0, 3}, std::pair{4, 5}}) {
        qreal reach = 0;
        for (int i = first; i <= last; ++i)
            reach = std::max({reach, bars[size_t(i)].bar.right(), bars[size_t(i)].requiredX});
        QCOMPARE(reach, bars[size_t(first)].fullX);
    }
}

// Verdicts for a failing transverse balance, shared by the two example tests.
const QString kStbdFailure = QStringLiteral("NOT O.K.  Place More Lashing On S/Side.");
const QString kPortFailure = QStringLiteral("NOT O.K.  Place More Lashing On P/Side.");

} // namespace

// Qt Test runs each private slot as one test and calls init before each of them.
class TestCinchwellWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startValuesAndCaptions();
    void advancedExampleTypedIn();
    void alternativeExampleTypedIn();
    void chartBesideResultText();
    void enterMovesToNextCell();
    void newRowLineAppends();
    void numberFieldFormats();
    void textFieldsOnlyMarkChanged();
    void openedDocumentShowsItsValues();
};

// Sets the C locale before each test, so expected numbers use "." and numberFieldFormats can rely
// on a comma not being a decimal separator.
void TestCinchwellWindows::init() { QLocale::setDefault(QLocale::c()); }

void TestCinchwellWindows::startValuesAndCaptions()
{
    TFormAdvanced form;
    form.SetupUI();
    form.resize(750, 520);
    form.show();
    QCOMPARE(Child<QComboBox>(form, "cmbVertical")->currentText(), QStringLiteral("Lower Hold"));
    QCOMPARE(Child<QComboBox>(form, "cmbLongitudinal")->currentText(), QStringLiteral("0.5"));
    // Longitudinal offers 11 choices and friction 6, with 0.5 and 0.3 chosen at start.
    QCOMPARE(Child<QComboBox>(form, "cmbLongitudinal")->count(), 11);
    QCOMPARE(Child<QComboBox>(form, "cmbFriction")->currentText(), QStringLiteral("0.3"));
    QCOMPARE(Child<QComboBox>(form, "cmbFriction")->count(), 6);
    // An untouched number field shows zero with two decimals.
    QCOMPARE(Child<QLineEdit>(form, "txtShipLength")->text(), QStringLiteral("0.00"));
    QCOMPARE(Child<QLineEdit>(form, "txtShipName")->placeholderText(), QStringLiteral("<Ship Name>"));
    QCOMPARE(Child<QLineEdit>(form, "txtCargoName")->placeholderText(), QStringLiteral("<Cargo Name>"));
    QCOMPARE(Child<QCheckBox>(form, "ckRestrictedArea")->text(), QStringLiteral("Restricted Area"));
    QVERIFY(!Child<QCheckBox>(form, "ckRestrictedArea")->isChecked());
    // Before a calculation the pane names what it waits for (the missing-values test has the cases).
    QVERIFY(form.ResultMemo()->toPlainText().startsWith(QStringLiteral("Missing:\n")));
    QVERIFY(form.ResultMemo()->isReadOnly());

    const QAbstractItemModel *model = form.Grid()->model();
    QStringList captions, hints;
    for (int c = 0; c < model->columnCount(); ++c) {
        captions << model->headerData(c, Qt::Horizontal).toString();
        hints << model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
    }
    QCOMPARE(captions, (QStringList{"Class / Type", "Position", "Number", "MSL [ kN ]", "\u03B1 [\u00B0]", "c [ m ]"}));
    QCOMPARE(hints, (QStringList{"Class / Type", "Position", "Number of lashings", "Maximum Securing Load (for one lashing)",
                                 "Vertical angle", "Lever arm of securing force"}));
    // Five lashings and the new-row line.
    QCOMPARE(model->rowCount(), 6);
    QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("90.0"));
    QCOMPARE(model->index(4, 5).data().toString(), QStringLiteral("1.0"));
    QCOMPARE(model->headerData(5, Qt::Vertical).toString(), QStringLiteral("*"));
    // The footer sums the Number and MSL columns over the lashings; the new-row line adds nothing.
    QCOMPARE(form.Footer()->SumText(AdvancedDocument::colNumber), QStringLiteral("5"));
    QCOMPARE(form.Footer()->SumText(AdvancedDocument::colMSL), QStringLiteral("450.0"));

    // Collects every label text in the form once, so each caption below is a plain lookup.
    const QStringList labels = [&] {
        QStringList l;
        for (QLabel *label : form.findChildren<QLabel *>())
            l << label->text();
        return l;
    }();
    for (const char *caption : {"Length [m]", "Breadth [m]", "Speed [kt]", "GM [m]", "Mass [t]", "Width [m]", "Height [m]",
                                "Vertical", "Longitudinal", "L", "Coefficient of friction ( \u03BC )",
                                "Lever arm of tipping ( a ) [m]", "Lever arm of stableness ( b ) [m]", "Remarks"})
        QVERIFY2(labels.contains(QString::fromUtf8(caption)), caption);
    Screenshot(form, QStringLiteral("cinchwell-advanced-new"));

    // The alternative form is checked without being shown; its model is still filled after
    // SetupUI.
    TFormAlternative alt;
    alt.SetupUI();
    const QAbstractItemModel *altModel = alt.Grid()->model();
    captions.clear();
    for (int c = 0; c < altModel->columnCount(); ++c)
        captions << altModel->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{"Class / Type", "MSL [ kN ]", "\u03B1 [\u00B0]", "Vert.Pos.", "\u03B2 [\u00B0]",
                                    "Horiz.Pos.", "c [m]", "fy", "CS*fy", "fx", "CS*fx"}));
    // The alternative grid shows two decimals where the advanced grid shows one ("90.0").
    QCOMPARE(altModel->index(0, AlternativeDocument::colMSL).data().toString(), QStringLiteral("90.00"));
    QCOMPARE(altModel->index(0, AlternativeDocument::colVertPos).data().toString(), QStringLiteral("STBD"));
    QCOMPARE(altModel->index(0, AlternativeDocument::colCSFy).data().toString(), QStringLiteral("0.00"));
}

void TestCinchwellWindows::advancedExampleTypedIn()
{
    TFormAdvanced form;
    form.SetupUI();
    form.resize(750, 520);
    form.show();
    // The spy is attached before the example is typed, so typing any field must emit changed.
    QSignalSpy changed(&form, &TFormBase::changed);
    EnterExample(form);
    QVERIFY(changed.count() > 0);

    LashingView &grid = *form.Grid();
    TypeCell(grid, 3, AdvancedDocument::colPosition, QStringLiteral("STBD"));
    TypeCell(grid, 3, AdvancedDocument::colNumber, QStringLiteral("2"));
    TypeCell(grid, 4, AdvancedDocument::colPosition, QStringLiteral("PORT->"));
    // The sixth lashing through the new-row line.
    TypeCell(grid, 5, AdvancedDocument::colPosition, QStringLiteral("STBD->A"));
    // Committing a cell on the new-row line appended a sixth lashing to the document.
    QCOMPARE(form.Document().RowCount(), 6);
    QCOMPARE(grid.model()->index(5, AdvancedDocument::colPosition).data().toString(), QStringLiteral("STBD->AFT"));
    QCOMPARE(grid.model()->index(4, AdvancedDocument::colPosition).data().toString(), QStringLiteral("PORT->FWD"));
    // Worked sums: the Number total goes from 5 to 7 (row 3 from 1 to 2, plus 1 on the new row),
    // and MSL goes from 450.0 to 540.0, the new row adding its 90.0. The MSL column is summed
    // without weighting by Number.
    QCOMPARE(form.Footer()->SumText(AdvancedDocument::colNumber), QStringLiteral("7"));
    QCOMPARE(form.Footer()->SumText(AdvancedDocument::colMSL), QStringLiteral("540.0"));

    // Tabs, not spaces, separate the columns; CheckResultLayout then verifies they line up on
    // screen.
    const QStringList expected{
        " Correction factor \t\tcf = 0.89",
        " Longitudinal acceleration\tAx = 2.9 m/s2\t\t Longitudinal force\t\tFx = 140 kN",
        " Transverse acceleration \tAy = 7.0 m/s2\t\t Transverse force\t\tFy = 332 kN",
        " Vertical acceleration \tAz = 4.3 m/s2\t\t Vertical force\t\tFz = 191 kN",
        QString(85, QLatin1Char('-')),
        " Transverse balance of forces (PORT arrangement)\t377\t>= Fy\t\tO.K.",
        " Transverse balance of forces (STBD arrangement)\t320\t>= Fy\t\t" + kStbdFailure,
        " Longitudinal balance of forces (FWD arrangement)\t119\t>= Fx\t\tNOT O.K.  Place More Lashing On Fwd/Side.",
        " Longitudinal balance of forces (AFT arrangement)\t119\t>= Fx\t\tNOT O.K.  Place More Lashing On Aft/Side.",
        " Transverse tipping (PORT arrangement)\t\t903\t>= Fy * a\tO.K.",
        " Transverse tipping (STBD arrangement)\t\t849\t>= Fy * a\tO.K.",
    };
    QCOMPARE(form.ResultMemo()->toPlainText(), expected.join(QLatin1Char('\n')));
    Screenshot(form, QStringLiteral("cinchwell-advanced-example"));
    CheckResultLayout(*form.ResultMemo());
    // Short flags match the verdicts above: only STBD sliding, FWD and AFT fail, and those margins
    // are the only negative ones.
    CheckChart(*form.Chart(), {false, true, true, true, false, false}, {45.65, -11.88, -21.60, -21.60, 504.74, 450.74});
    // −11.88 kN rounds to −12 kN, and −11.88 against a required force of about 332 kN gives −3.6
    // %.
    QCOMPARE(ForceChart::MarginText(form.Chart()->Balances()[1]), QStringLiteral("-12 kN  -3.6 %"));

    // The report's picture variable: the chart drawn, bars where the chart puts them; every
    // other name is the document's.
    const ForceReportData report(form.Document(), *form.Chart());
    // The "forcechart" variable yields an image; the bars computed for a rect of the same size
    // must each be painted there.
    const QImage picture = report.ReportValue(QStringLiteral("forcechart"))->value<QImage>();
    QCOMPARE(picture.size(), ForceReportData::ChartSize);
    const auto bars = form.Chart()->Bars(QRectF(QPointF(0, 0), QSizeF(ForceReportData::ChartSize)));
    QCOMPARE(bars.size(), size_t(6));
    const QColor background = picture.pixelColor(2, 2);
    for (const ForceChart::Bar &bar : bars)
        QVERIFY(picture.pixelColor(bar.bar.center().toPoint()) != background);
    // Other names, an unknown one among them, give whatever the document itself returns for them.
    for (const QString &name : {QStringLiteral("CargoMass"), QStringLiteral("NoSuchName")})
        QCOMPARE(report.ReportValue(name), form.Document().ReportValue(name));

    // A zero among the required values leaves the results on screen, the chart's too.
    Type(form, "txtCargoMass", QStringLiteral("0"));
    Type(form, "txtTippingArm", QStringLiteral("0"));
    QCOMPARE(form.ResultMemo()->toPlainText(), expected.join(QLatin1Char('\n')));
    CheckChart(*form.Chart(), {false, true, true, true, false, false}, {45.65, -11.88, -21.60, -21.60, 504.74, 450.74});
    Type(form, "txtTippingArm", QStringLiteral("1.2"));
    // "Restricted Area" recalculates: no sloshing, so the forces drop.
    Type(form, "txtCargoMass", QStringLiteral("50"));
    // Space toggles the focused checkbox, which triggers a recalculation that lowers Fy from 332
    // to 324 kN.
    QTest::keyClick(Child<QCheckBox>(form, "ckRestrictedArea"), Qt::Key_Space);
    QVERIFY(form.Document().Inputs().ckRestrictedArea);
    QVERIFY(form.ResultMemo()->toPlainText().contains(QStringLiteral("Fy = 324 kN")));
}

void TestCinchwellWindows::alternativeExampleTypedIn()
{
    TFormAlternative form;
    form.SetupUI();
    form.resize(750, 520);
    form.show();
    EnterExample(form);
    LashingView &grid = *form.Grid();
    // Rows 0-2 stay STBD/FWD; rows 3 and 4 become PORT/AFT, a sixth comes from the new-row line.
    for (int r : {3, 4}) {
        TypeCell(grid, r, AlternativeDocument::colVertPos, QStringLiteral("P"));
        TypeCell(grid, r, AlternativeDocument::colHorizPos, QStringLiteral("A"));
    }
    // The new-row line takes the sixth lashing from its Horiz.Pos. cell alone; Vert.Pos. then
    // shows PORT.
    TypeCell(grid, 5, AlternativeDocument::colHorizPos, QStringLiteral("A"));
    QCOMPARE(form.Document().RowCount(), 6);
    QCOMPARE(grid.model()->index(5, AlternativeDocument::colVertPos).data().toString(), QStringLiteral("PORT"));

    const QStringList lines = form.ResultMemo()->toPlainText().split(QLatin1Char('\n'));
    // Eleven lines as in the advanced form, but with two decimals and 56 dashes instead of 85.
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines[1], QStringLiteral(" Longitudinal acceleration\tAx = 2.90 m/s2\t\t Longitudinal force\t\tFx = 140.17 kN"));
    QCOMPARE(lines[4], QString(56, QLatin1Char('-')));
    QCOMPARE(lines[5], " Transverse balance of forces (PORT arrangement)\t318.40\t>= Fy\t\t" + kPortFailure);
    QCOMPARE(lines[6], " Transverse balance of forces (STBD arrangement)\t318.40\t>= Fy\t\t" + kStbdFailure);
    QCOMPARE(lines[7], QStringLiteral(" Longitudinal balance of forces (FWD arrangement)\t204.98\t>= Fx\t\tO.K."));
    QCOMPARE(lines[8], QStringLiteral(" Longitudinal balance of forces (AFT arrangement)\t204.98\t>= Fx\t\tO.K."));
    QCOMPARE(lines[9], QStringLiteral(" Transverse tipping (PORT arrangement)\t\t866.70\t>= Fy * a\tO.K."));
    QCOMPARE(lines[10], QStringLiteral(" Transverse tipping (STBD arrangement)\t\t866.70\t>= Fy * a\tO.K."));
    // The computed columns as shown.
    const QAbstractItemModel *m = grid.model();
    // The computed fy/fx columns and their CS products for the new row, with two decimals.
    QCOMPARE(m->index(5, AlternativeDocument::colFy).data().toString(), QStringLiteral("0.86"));
    QCOMPARE(m->index(5, AlternativeDocument::colCSFy).data().toString(), QStringLiteral("57.08"));
    QCOMPARE(m->index(5, AlternativeDocument::colFx).data().toString(), QStringLiteral("0.58"));
    QCOMPARE(m->index(5, AlternativeDocument::colCSFx).data().toString(), QStringLiteral("38.39"));
    Screenshot(form, QStringLiteral("cinchwell-alternative-example"));
    CheckResultLayout(*form.ResultMemo());
    // Both transverse balances fail by the same margin, as rows are mirrored PORT/STBD.
    CheckChart(*form.Chart(), {true, true, false, false, false, false}, {-13.23, -13.23, 64.81, 64.81, 468.74, 468.74});
}

void TestCinchwellWindows::chartBesideResultText()
{
    TFormAdvanced form;
    form.SetupUI();
    form.resize(750, 520);
    form.show();
    ForceChart &chart = *form.Chart();
    QPlainTextEdit &memo = *form.ResultMemo();
    // Nothing to draw before the first calculation.
    QVERIFY(chart.Balances().empty());
    QVERIFY(chart.Bars().empty());
    EnterExample(form);
    QCOMPARE(int(chart.Balances().size()), 6);

    // Too narrow for both: the text keeps its width and the chart waits on the next tab.
    auto *tabs = Child<QTabWidget>(form, "tabResults");
    QVERIFY(tabs->isVisible());
    QCOMPARE(tabs->currentWidget(), &memo);
    CheckResultLayout(memo);
    tabs->setCurrentWidget(&chart);
    // The chart on its tab gets at least its minimum height.
    QVERIFY(chart.isVisible() && chart.height() >= chart.minimumSizeHint().height());
    Screenshot(form, QStringLiteral("cinchwell-advanced-forces-tab"));

    // Wide enough: side by side, the text still whole.
    form.resize(1180, 560);
    QCoreApplication::processEvents();
    QVERIFY(!tabs->isVisible());
    QVERIFY(chart.isVisible() && memo.isVisible());
    QVERIFY(chart.geometry().left() >= memo.geometry().right());
    QVERIFY(chart.width() >= chart.minimumSizeHint().width());
    CheckResultLayout(memo);
    Screenshot(form, QStringLiteral("cinchwell-advanced-chart-beside"));

    // Back to narrow.
    form.resize(750, 520);
    QCoreApplication::processEvents();
    QVERIFY(tabs->isVisible());
    CheckResultLayout(memo);

    // A dark theme: the chart takes its colours from the palette.
    QPalette dark;
    dark.setColor(QPalette::Button, QColor(45, 45, 48));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    chart.setPalette(dark);
    chart.resize(420, 170);
    Screenshot(chart, QStringLiteral("cinchwell-chart-dark"));
}

void TestCinchwellWindows::enterMovesToNextCell()
{
    TFormAdvanced form;
    form.SetupUI();
    form.show();
    LashingView &grid = *form.Grid();
    // Return commits the MSL cell and moves on to the vertical angle column in the same row.
    TypeCell(grid, 0, AdvancedDocument::colMSL, QStringLiteral("120.5"), Qt::Key_Return);
    QCOMPARE(form.Document().Cell(0, AdvancedDocument::colMSL).toDouble(), 120.5);
    QCOMPARE(grid.currentIndex().column(), int(AdvancedDocument::colVerticalAngle));
    QCOMPARE(grid.currentIndex().row(), 0);
    // From the last column on to the first cell of the next row.
    TypeCell(grid, 0, AdvancedDocument::colLeverArm, QStringLiteral("2.25"), Qt::Key_Tab);
    QCOMPARE(grid.currentIndex(), grid.model()->index(1, 0));
    // The lever arm is shown with one decimal, so 2.25 reads "2.3".
    QCOMPARE(grid.model()->index(0, AdvancedDocument::colLeverArm).data().toString(), QStringLiteral("2.3"));
    // Enter outside an editor moves on as well.
    grid.setCurrentIndex(grid.model()->index(2, 1));
    // Return on the grid itself, with no editor open, also moves one column to the right.
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(grid.currentIndex(), grid.model()->index(2, 2));
}

void TestCinchwellWindows::newRowLineAppends()
{
    TFormAdvanced form;
    form.SetupUI();
    form.show();
    QSignalSpy changed(&form, &TFormBase::changed);
    LashingView &grid = *form.Grid();
    // The new-row line takes a Class / Type, and the other fields get the defaults listed in the
    // expected Row.
    TypeCell(grid, 5, AdvancedDocument::colType, QStringLiteral("Web lashing"));
    QCOMPARE(form.Document().RowCount(), 6);
    QCOMPARE(form.Document().RowAt(5), (SecuringDocument::Row{QStringLiteral("Web lashing"), QStringLiteral("PORT"), 1, 90.0, 40, 1.0}));
    // The model keeps one extra row at the end for the new-row line: six lashings, seven rows.
    QCOMPARE(grid.model()->rowCount(), 7);
    QVERIFY(changed.count() > 0);
    // Text over 30 characters is refused with a message, never cut.
    ScriptedPrompts prompts;
    grid.SetPrompts(&prompts);
    const QString before = form.Document().TextOf(0, AdvancedDocument::colType);
    TypeCell(grid, 0, AdvancedDocument::colType, QString(40, QLatin1Char('x')));
    QCOMPARE(form.Document().TextOf(0, AdvancedDocument::colType), before);
    // QTRY_COMPARE waits, because the message may be shown only after the editor has closed.
    QTRY_COMPARE(prompts.Shown().size(), size_t(1));
    QVERIFY(prompts.Shown()[0].text.startsWith(QStringLiteral("\"Class / Type\" takes at most 30 characters")));
    // Ctrl+Del removes the current lashing.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(form.Document().RowCount(), 5);
    // Removing row 0, which had Number 1, brings the total from 6 back to 5.
    QCOMPARE(form.Footer()->SumText(AdvancedDocument::colNumber), QStringLiteral("5"));
}

void TestCinchwellWindows::numberFieldFormats()
{
    TFormAdvanced form;
    form.SetupUI();
    form.show();
    // Waiting for the window to be active makes the focus changes below take effect, and with them
    // the reformatting on focus-out.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *length = Child<TNumberEdit>(form, "txtShipLength");
    length->setFocus();
    QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(length, QStringLiteral("12.3456789"));
    // The document takes the full value while the user types, before any reformatting.
    QCOMPARE(form.Document().Inputs().txtShipLength, 12.3456789);
    Child<QLineEdit>(form, "txtShipName")->setFocus();
    // Leaving the field shows two decimals; coming back restores the full text.
    QCOMPARE(length->text(), QStringLiteral("12.35"));
    length->setFocus();
    QCOMPARE(length->text(), QStringLiteral("12.3456789"));
    // An emptied field reads 0; a comma is no decimal separator here.
    QTest::keyClick(length, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(length, Qt::Key_Delete);
    QCOMPARE(form.Document().Inputs().txtShipLength, 0.0);
    QTest::keyClicks(length, QStringLiteral("7,5"));
    // Under the C locale the comma is refused, so "7,5" ends up as 75.
    QCOMPARE(length->text(), QStringLiteral("75"));
}

void TestCinchwellWindows::textFieldsOnlyMarkChanged()
{
    TFormAdvanced form;
    form.SetupUI();
    form.show();
    EnterExample(form);
    // The spies start after the example is entered, so only the edits below count.
    QSignalSpy changed(&form, &TFormBase::changed);
    QSignalSpy calculated(&form.Document(), &SecuringDocument::calculated);
    Type(form, "txtRemarks", QStringLiteral("ok"));
    Type(form, "txtShipName", QStringLiteral("X"));
    QCOMPARE(calculated.count(), 0);
    // Text-only fields never recalculate. Three matches one change per typed character: "o" and
    // "k" in the remarks, "X" in the ship name.
    QCOMPARE(changed.count(), 3);
    // A combo that feeds the calculation recalculates exactly once.
    Choose(form, "cmbFriction", QStringLiteral("0.5"));
    QCOMPARE(calculated.count(), 1);
}

void TestCinchwellWindows::openedDocumentShowsItsValues()
{
    TFormAlternative form;
    // Opening a file must not count as a user change.
    QSignalSpy changed(&form, &TFormBase::changed);
    form.OpenVoyage(QStringLiteral(SUITE_TEST_DATA_DIR "/cinchwell/alternative-example.cwf"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(Child<QLineEdit>(form, "txtShipName")->text(), QStringLiteral("Example Trader"));
    QCOMPARE(Child<QLineEdit>(form, "txtCargoHeight")->text(), QStringLiteral("2.50"));
    QCOMPARE(Child<QComboBox>(form, "cmbVertical")->currentText(), QStringLiteral("Deck Low"));
    QCOMPARE(Child<QLineEdit>(form, "txtRemarks")->text(), QStringLiteral("Worked example"));
    QCOMPARE(form.Grid()->model()->rowCount(), 7);
    // The computed columns show the stored values (0.50) until CalculateAll runs, which gives
    // 0.86.
    QCOMPARE(form.Grid()->model()->index(0, AlternativeDocument::colFy).data().toString(), QStringLiteral("0.50"));
    form.CalculateAll();
    QCOMPARE(form.Grid()->model()->index(0, AlternativeDocument::colFy).data().toString(), QStringLiteral("0.86"));
    QVERIFY(form.ResultMemo()->toPlainText().startsWith(QStringLiteral(" Correction factor \t\tcf = 0.89\n")));
    QVERIFY(changed.count() > 0);
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestCinchwellWindows)
#include "tst_windows.moc"
