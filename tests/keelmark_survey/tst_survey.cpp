// Survey computations (automatic and manual), window rules, ballast table and report values.
#include "SurveyAuto.h"
#include "SurveyManual.h"
#include "SurveyTestUtil.h"

#include <QTest>

#include <set>

namespace {

// Writes the six observed drafts of one survey in argument order: fwd port, fwd stbd, aft port,
// aft stbd, mid port, mid stbd. Survey 1 is the initial survey and survey 2 the final one; the
// tests read them back as the txt...1 and txt...2 fields.
void SetDrafts(SurveyDocument &d, int survey, double fp, double fs, double ap, double as, double mp, double ms)
{
    SurveySide s = d.Side(survey);
    s.txtFwdPort = fp;
    s.txtFwdStbd = fs;
    s.txtAftPort = ap;
    s.txtAftStbd = as;
    s.txtMidPort = mp;
    s.txtMidStbd = ms;
}

// The worked example of the automatic method, prepared as Keelmark prepares a new survey.
std::unique_ptr<MetricAutoSurvey> WorkedExample(TPerpCorrection perp = pcNoDeflection)
{
    // The order matters. The grid and text boxes are set up before InitNew takes the ship's data,
    // and SetupUI comes after it because it is passed d->LcfType, which is only read once InitNew
    // has run.
    auto d = std::make_unique<MetricAutoSurvey>();
    d->PathToDB = KeelmarkFixture(QStringLiteral("Example Bulker.xml"));
    d->PerpCorrection = perp;
    d->IsListCorrection = true;
    d->IsLoading = true;
    d->SetupGrid(false);
    d->SetTextBoxes(perp, false, true);
    d->InitNew();
    d->SetupUI(true, d->LcfType);
    // Side means are 7.51 forward, 8.51 aft and 8.01 midships. The 0.06 m port/starboard
    // difference at midships is what produces the 0.0216 t list correction expected in
    // workedExample_data.
    SetDrafts(*d, 1, 7.50, 7.52, 8.50, 8.52, 7.98, 8.04);
    // Water of 1.020 against the table's 1.025 makes the density correction negative.
    d->txtDensity1 = 1.020;
    // The deductibles sum to 1000 + 300 + 25 + 500 = 1825 t, the txtTotalDeductibles1 expected
    // below.
    d->txtFuelOil1 = 1000;
    d->txtDieselOil1 = 300;
    d->txtLubOil1 = 25;
    d->txtFreshWater1 = 500;
    return d;
}

// A manual metric survey: F 7.5, A 8.5, M 8.0 initially, all drafts 10 m finally.
std::unique_ptr<ManualSurvey> ManualCase(bool metric)
{
    // Both classes get identical inputs below, so the imperial variant differs only in the
    // arithmetic and units of its own class.
    std::unique_ptr<ManualSurvey> d;
    if (metric)
        d = std::make_unique<MetricManualSurvey>();
    else
        d = std::make_unique<ImperialManualSurvey>();
    d->SetupGrid(true);
    d->SetTextBoxes(pcManual, true, false);
    d->InitNew();
    d->txtLBP = 180;
    d->txtLightShip = 8000;
    // The initial survey is trimmed 1 m by the stern, and its midships draft equals the quarter
    // mean (7.5 + 8.5)/2 = 8.0, so the hull reads Even Keel.
    SetDrafts(*d, 1, 7.5, 7.5, 8.5, 8.5, 8.0, 8.0);
    d->txtDensity1 = 1.025;
    d->txtDispl1 = 28000;
    d->txtLcf1 = 93;
    d->txtTpc1 = 42;
    d->txtMctcPlus1 = 450;
    d->txtMctcMinus1 = 430;
    d->txtFuelOil1 = 500;
    // The final survey is at even keel, 10 m all round. Its net displacement is 40000 - 400 fuel =
    // 39600 t, the txtNetDispl2 expected in manualCase_data.
    SetDrafts(*d, 2, 10, 10, 10, 10, 10, 10);
    d->txtDensity2 = 1.025;
    d->txtDispl2 = 40000;
    d->txtLcf2 = 90;
    d->txtTpc2 = 45;
    d->txtMctcPlus2 = 500;
    d->txtMctcMinus2 = 480;
    d->txtFuelOil2 = 400;
    return d;
}

// Maps a field name to the document's index, which is the key for Number, IsEditable,
// TriggersRecalculation, Caption and the OnFieldChanged notifications.
int Field(const char *name)
{
    return SurveyDocument::FieldIndex(QString::fromLatin1(name));
}

} // namespace

// QtTest runs each private slot as a test function. A slot with a matching _data slot runs once
// per row added there, reading the columns with QFETCH.
class TestSurvey : public QObject
{
    Q_OBJECT

private slots:
    // ---- automatic method ----
    void workedExample_data();
    void workedExample();
    void workedExampleText();
    void autoNewTakesShip();
    void autoImperialShip();
    void autoPerpCorrectionModes();
    void autoEvenKeel();
    void autoFinalGuardKeepsResults();
    void autoNoticesOutsideTable();
    void autoListOffClearsSides();

    // ---- manual method ----
    void manualCase_data();
    void manualCase();
    void manualImperialCase();
    void manualResultsGuard();
    void loadingAndDischarging_data();
    void loadingAndDischarging();
    void hullText_data();
    void hullText();
    void meanOfMeansByShape();
    void mctMetersDividesBy100();
    void firstTrimSignFollowsOwnLcf();
    void densityCorrection();
    void manualListCorrection();
    void dirtyFlagOnlyWithInitialDrafts();

    // ---- window rules ----
    void textBoxes_data();
    void textBoxes();
    void triggers();
    void recalculationOnEdit();
    void captions();

    // ---- ballast table ----
    void ballastWeights_data();
    void ballastWeights();
    void ballastSortedByTank();
    void ballastBulkCommands();
    void ballastMenuState();
    void ballastNewManual();
    void ballastEditFeedsSurvey();

    // ---- report values ----
    void reportNames();
    void reportCaseInsensitive_data();
    void reportCaseInsensitive();
    void reportFormats();
    void reportBallastDataSet();
    void reportCaptions_data();
    void reportCaptions();
};

// ---- automatic method ------------------------------------------------------------------

void TestSurvey::workedExample_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    // Each row is named after the field it checks. A tolerance of 5e-4 marks values known to three
    // decimals, 1e-6 the six-decimal ones, and 1e-9 or 0 values that come out exact.
    auto row = [](const char *f, double e, double t) { QTest::newRow(f) << QString::fromLatin1(f) << e << t; };
    // These fit mark distances of fwd -2 m, aft 4 m and mid 0.5 m with L.B.M. 180 - 2 - 4 = 174.
    // With observed trim 7.51 - 8.51 = -1.0: -(-2 x -1.0)/174 = -0.011494, -(4 x -1.0)/174 =
    // 0.022989, and -(0.5 x -1.0)/174 = 0.002874.
    row("txtFdwCor1", -0.011494, 1e-6);
    row("txtAftCor1", 0.022989, 1e-6);
    row("txtMidCor1", 0.002874, 1e-6);
    // Trim is taken from the corrected drafts: (7.51 - 0.011494) - (8.51 + 0.022989) = 7.498506 -
    // 8.532989 = -1.034483, by the stern.
    row("txtTrim1", -1.034483, 1e-6);
    // (F + A + 6M)/8 with M = 8.01 + 0.002874 = 8.012874 gives (7.498506 + 8.532989 + 48.077244)/8
    // = 8.013592.
    row("txtMeanOfMeans1", 8.013592, 1e-6);
    row("txtDispl1", 28358.445, 5e-4);
    // (T.P.C. stbd - T.P.C. port) x 6 x (mid stbd - mid port) = 0.06 x 6 x 0.06 = 0.0216. Each
    // T.P.C. is read at that side's own midships draft.
    row("txtListCor1", 0.0216, 1e-6);
    row("txtTpcPort1", 41.98, 1e-9);
    row("txtTpcStbd1", 42.04, 1e-9);
    // The sign is negative because the ship trims by the stern, which is the same rule checked in
    // firstTrimSignFollowsOwnLcf.
    row("txt1stCor1", -96.419, 5e-4);
    // trim squared x (M.C.T.+ - M.C.T.-) x 50 / L.B.P. = 1.070155 x 20.0 x 50 / 180 = 5.945. The
    // two M.C.T. values are checked in workedExampleText.
    row("txt2ndCor1", 5.945, 5e-4);
    // Computed as displacement x (1.020 - 1.025)/1.025 on the displacement after the trim and list
    // corrections: about 28267.99 x -0.005/1.025 = -137.893.
    row("txtDensityCor1", -137.893, 5e-4);
    row("txtTotalDeductibles1", 1825, 1e-9);
    row("txtNetDispl1", 26305.101, 5e-4);
    // Loading: the constant is the initial net displacement less the light ship.
    row("txtConstant", 26305.101 - 8000, 5e-4);
    // While loading, nothing is computed for cargo until a final survey exists, so the total stays
    // 0.
    row("txtTotalCargo", 0, 0);
}

void TestSurvey::workedExample()
{
    QFETCH(QString, field);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    auto d = WorkedExample();
    d->CalculateAll();
    // Number returns the field's value as a double, so one helper covers every numeric row.
    QFUZZY(d->Number(SurveyDocument::FieldIndex(field)), expected, tolerance);
}

void TestSurvey::workedExampleText()
{
    auto d = WorkedExample();
    d->CalculateAll();
    // The corrected midships draft 8.012874 lies below the quarter mean (7.498506 + 8.532989)/2 =
    // 8.015748, so the hull reads Hog. The observed drafts alone would give Even Keel.
    QCOMPARE(d->txtHull1, QStringLiteral("Hog"));
    QFUZZY(d->txtMeanOfMeansPlus1, d->txtMeanOfMeans1 + 0.5, 1e-12);
    QFUZZY(d->txtMeanOfMeansMinus1, d->txtMeanOfMeans1 - 0.5, 1e-12);
    // M.C.T. half a metre either side of 8.013592 m, interpolated in steps of 20 per metre.
    QFUZZY(d->txtMctcPlus1, 440 + 20 * (d->txtMeanOfMeans1 + 0.5 - 8), 1e-9);
    QFUZZY(d->txtMctcMinus1, 420 + 20 * (d->txtMeanOfMeans1 - 0.5 - 7), 1e-9);
    // The final survey has no drafts yet: untouched.
    QCOMPARE(d->txtNetDispl2, 0.0);
    QCOMPARE(d->txtHull2, QStringLiteral("Even Keel"));
}

void TestSurvey::autoNewTakesShip()
{
    auto d = WorkedExample();
    // These values come from the ship file named by PathToDB, read during InitNew.
    QCOMPARE(d->txtShipName, QStringLiteral("Example Bulker"));
    QCOMPARE(d->txtLBP, 180.0);
    QCOMPARE(d->txtLightShip, 8000.0);
    QCOMPARE(d->TableDensity, 1.025);
    QCOMPARE(d->LcfType, ltFromAftPerp);
    QCOMPARE(d->MctType, mtSantimeters);
    // The calculator object exists after InitNew and carries the ship's L.B.P.
    QVERIFY(d->calc);
    QCOMPARE(d->calc->lbp, 180.0);
    // The ship's tanks, in the table's text order, with density 1.025 and nothing aboard.
    QCOMPARE(d->Ballast().RowCount(), 3);
    QCOMPARE(d->Ballast().Row(0).Tank, QStringLiteral("Fore Peak"));
    QCOMPARE(d->Ballast().Row(1).Capacity, 500.0);
    QCOMPARE(*d->Ballast().Row(2).Density, 1.025);
    QCOMPARE(*d->Ballast().Row(2).InitVolume, 0.0);
    QCOMPARE(d->txtBallastWater1, 0.0);
}

void TestSurvey::autoImperialShip()
{
    ImperialAutoSurvey d;
    d.PathToDB = KeelmarkFixture(QStringLiteral("Imperial Trader.xml"));
    d.PerpCorrection = pcNoDeflection;
    d.IsListCorrection = true;
    d.InitNew();
    // The first argument is false, so the captions are in feet. captions shows the same switch
    // between [ft] and [m].
    d.SetupUI(false, d.LcfType);
    QCOMPARE(d.LcfType, ltFromMidships);
    QCOMPARE(d.ShipShape, ssBoxShape);
    QCOMPARE(d.MctType, mtInches);
    QCOMPARE(d.Caption(Field("txtLcf1")), QStringLiteral("LCF from Amidships [ft]"));
    // Box-shaped: (F + A + 4M)/6; drafts inside the table at rows of 2 ft.
    SetDrafts(d, 1, 24, 24, 26, 26, 25, 25.5);
    d.txtDensity1 = 1.025;
    d.CalculateAll();
    // Forward and aft sides are equal; the midships mean is (25 + 25.5)/2 = 25.25.
    const double fm = 24, am = 26, mm = 25.25;
    // Mark distances constant: f -6, a 12, m 1.5; t = -2; LBM = 560 - 6 - 12 = 542.
    const double fc = -(-6 * -2.0) / 542, ac = -(12 * -2.0) / 542, mc = -(1.5 * -2.0) / 542;
    QFUZZY(d.txtFdwCor1, fc, 1e-12);
    QFUZZY(d.txtAftCor1, ac, 1e-12);
    QFUZZY(d.txtMidCor1, mc, 1e-12);
    // trim = (24 + fc) - (26 + ac), about -2 ft, by the stern.
    const double f = fm + fc, a = am + ac, m = mm + mc, trim = f - a;
    const double mom = (f + a + 4 * m) / 6;
    QFUZZY(d.txtMeanOfMeans1, mom, 1e-12);
    // Table rows 24 -> 21050 t, 26 -> 22650 t; TPC 62, 63; LCF 3.0, 2.5; MCT 1580, 1620.
    const double displ = 21050 + (22650 - 21050) * (mom - 24) / 2;
    QFUZZY(d.txtDispl1, displ, 1e-9);
    // T.P.I. rises from 62 to 63 over the 2 ft span, i.e. 0.5 per foot. It is used only in the
    // first correction.
    const double tpc = 62 + (mom - 24) / 2;
    const double lcf = 3.0 - 0.5 * (mom - 24) / 2;
    QFUZZY(d.txtLcf1, lcf, 1e-12);
    // Imperial list correction: factor 0.72 on the T.P.I. at the observed side drafts.
    const double tpcPort = 62 + (25 - 24) / 2.0, tpcStbd = 62 + (25.5 - 24) / 2;
    // 62.5 at 25 ft port and 62.75 at 25.5 ft stbd give 0.25 x 0.72 x 0.5 = 0.09.
    QFUZZY(d.txtListCor1, std::fabs((tpcStbd - tpcPort) * 0.72 * (25.5 - 25)), 1e-12);
    // From amidships the lever is the L.C.F. itself (positive: aft of amidships), K1 = 12.
    const double first = std::fabs(lcf * tpc * trim * 12 / 560);
    // By the stern (trim < 0) with the L.C.F. aft of amidships, the correction is positive. The
    // head-trim case takes the opposite sign.
    QFUZZY(d.txt1stCor1, trim < 0 ? first : -first, 1e-9);
    const double mctPlus = 1580 + 20 * (mom + 0.5 - 24), mctMinus = 1580 + 20 * (mom - 0.5 - 24);
    // The M.C.T. difference over 1 ft is 20 and is used without dividing by 100. It is then scaled
    // by 6/560 instead of the metric 50/L.B.P.
    QFUZZY(d.txt2ndCor1, std::fabs(trim * trim * (mctPlus - mctMinus) * 6 / 560), 1e-9);
}

void TestSurvey::autoPerpCorrectionModes()
{
    // Deflected hull (M below the quarter mean): the ends use the half lengths.
    auto d = WorkedExample(pcDeflection);
    // A midships draft of 7.9 lies below (7.51 + 8.51)/2 = 8.01, which selects the deflected
    // formulas.
    d->txtMidPort1 = 7.9;
    d->txtMidStbd1 = 7.9;
    d->CalculateAll();
    const double fm = 7.51, am = 8.51, mm = 7.9;
    // |fm - mm| = 0.39 gives -2 x 0.39/(90 - 2) = -0.008864 forward, and |am - mm| = 0.61 gives 4
    // x 0.61/(90 + 4) = 0.025957 aft. The midships correction keeps the straight-keel form
    // 0.5/174.
    QFUZZY(d->txtFdwCor1, -std::fabs(-2.0 * std::fabs(fm - mm) / (90 - 2.0)), 1e-12);
    QFUZZY(d->txtAftCor1, std::fabs(4.0 * std::fabs(am - mm) / (90 + 4.0)), 1e-12);
    QFUZZY(d->txtMidCor1, 0.5 * 1.0 / 174, 1e-12);

    // Typed corrections stay as typed.
    auto m = WorkedExample(pcManual);
    // With pcManual, typed corrections are added to the observed means unchanged: 7.51 + 0.1 =
    // 7.61, 8.51 - 0.2 = 8.31, 8.01 + 0.05 = 8.06.
    m->txtFdwCor1 = 0.1;
    m->txtAftCor1 = -0.2;
    m->txtMidCor1 = 0.05;
    m->CalculateAll();
    QCOMPARE(m->txtFdwCor1, 0.1);
    QCOMPARE(m->txtAftCor1, -0.2);
    QFUZZY(m->txtFwdTrue1, 7.61, 1e-12);
    QFUZZY(m->txtAftTrue1, 8.31, 1e-12);
    QFUZZY(m->txtMidTrue1, 8.06, 1e-12);
}

void TestSurvey::autoEvenKeel()
{
    auto d = WorkedExample();
    SetDrafts(*d, 1, 8.0, 8.0, 8.0, 8.0, 8.0, 8.0);
    // Seeded with 99 to show that an even keel overwrites both corrections with zero rather than
    // leaving stale values.
    d->txt1stCor1 = 99;
    d->txt2ndCor1 = 99;
    d->CalculateAll();
    QCOMPARE(d->txtFdwCor1, 0.0);
    QCOMPARE(d->txtAftCor1, 0.0);
    QCOMPARE(d->txtMidCor1, 0.0);
    QCOMPARE(d->txtTrim1, 0.0);
    QCOMPARE(d->txt1stCor1, 0.0);
    QCOMPARE(d->txt2ndCor1, 0.0);
    QCOMPARE(d->txtHull1, QStringLiteral("Even Keel"));
    // A draft of 8.0 falls exactly on a table row, so the displacement is the table value and can
    // be compared exactly.
    QCOMPARE(d->txtDispl1, 28300.0);
}

void TestSurvey::autoFinalGuardKeepsResults()
{
    auto d = WorkedExample();
    // Discharging routes the constant and the cargo through the other branch.
    d->IsLoading = false;
    // A midships starboard draft of 0 counts as missing, so the final survey is skipped as a
    // whole.
    SetDrafts(*d, 2, 9.2, 9.2, 9.6, 9.6, 9.4, 0); // one final draft missing
    d->txtDensity2 = 1.025;
    // These sentinels show that a skipped survey keeps whatever its result fields held.
    d->txtNetDispl2 = 777;
    d->txtHull2 = QStringLiteral("Sag");
    d->CalculateAll();
    QCOMPARE(d->txtNetDispl2, 777.0);
    QCOMPARE(d->txtHull2, QStringLiteral("Sag"));
    // Discharging with no final survey: cargo shows the initial net displacement less light ship.
    QCOMPARE(d->txtConstant, 0.0);
    QFUZZY(d->txtTotalCargo, 26305.101 - 8000, 5e-4);

    // A zero density stops the initial survey, and with it the final one.
    d->txtMidStbd2 = 9.4;
    d->txtDensity1 = 0;
    d->txtNetDispl1 = 555;
    d->CalculateAll();
    QCOMPARE(d->txtNetDispl1, 555.0);
    QCOMPARE(d->txtNetDispl2, 777.0);
}

void TestSurvey::autoNoticesOutsideTable()
{
    auto d = WorkedExample();
    QStringList notices;
    d->OnNotice = [&](const QString &n) { notices << n; };
    // Initial drafts are above the table's maximum of 10 m; final drafts are below its minimum.
    // Each survey raises one notice per run.
    SetDrafts(*d, 1, 12, 12, 12, 12, 12, 12);
    SetDrafts(*d, 2, 5, 5, 5, 5, 5, 5);
    // The final density is set so that the final survey runs and reaches its table lookup.
    d->txtDensity2 = 1.025;
    d->CalculateAll();
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices[0], QStringLiteral("Value of input draft more than maximum table draft value.\n\rInput Draft = 12\n\r"
                                        "Maximum Table Draft = 10\n\rUsing Maximum Table Draft.\n\r"));
    QVERIFY(notices[1].startsWith(QStringLiteral("Value of input draft less than minimum table draft value.")));
    // Clamped, not extrapolated; the calculation goes on.
    QCOMPARE(d->txtDispl1, 37000.0);
    QCOMPARE(d->txtDispl2, 20000.0);
    d->CalculateAll();
    QCOMPARE(notices.size(), 4); // again at every run
}

void TestSurvey::autoListOffClearsSides()
{
    auto d = WorkedExample();
    d->CalculateAll();
    // With list correction on, the side T.P.C. values are filled from the table.
    QVERIFY(d->txtTpcPort1 != 0);
    d->IsListCorrection = false;
    d->CalculateAll();
    QCOMPARE(d->txtListCor1, 0.0);
    QCOMPARE(d->txtTpcPort1, 0.0);
    QCOMPARE(d->txtTpcStbd1, 0.0);
    // Without the list correction the net displacement loses exactly the 0.0216 t (and its
    // density share).
    QFUZZY(d->txtNetDispl1, 26305.101 - 0.0216 * 1.020 / 1.025, 5e-4);
}

// ---- manual method ---------------------------------------------------------------------

void TestSurvey::manualCase_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");
    auto row = [](const char *f, double e) { QTest::newRow(f) << QString::fromLatin1(f) << e; };
    // Initial: trim -1 m, M of M 8.0, lever 90 - 93 = -3 m (forward of amidships).
    const double u1 = 28000 - 70 + 20.0 * 50 / 180;
    row("txtFwdTrue1", 7.5);
    row("txtTrim1", -1.0);
    row("txtMeanOfMeans1", 8.0);
    row("txtMeanOfMeansPlus1", 8.5);
    row("txtMeanOfMeansMinus1", 7.5);
    // |trim x T.P.C. x lever x 100 / L.B.P.| = 1 x 42 x 3 x 100/180 = 70. It is negative because
    // the L.C.F. is forward of amidships while trimmed by the stern.
    row("txt1stCor1", -70.0);
    // 1 squared x (450 - 430) x 50 / 180 = 5.556.
    row("txt2ndCor1", 20.0 * 50 / 180);
    // The density equals the 1.025 reference used by densityCorrection, so there is no correction.
    row("txtDensityCor1", 0.0);
    row("txtCorrectedDispl1", u1);
    // Fuel oil 500 is the only deductible entered for the initial survey.
    row("txtTotalDeductibles1", 500.0);
    row("txtNetDispl1", u1 - 500);
    // Final: even keel at 10 m, so no trim corrections.
    row("txtTrim2", 0.0);
    row("txt1stCor2", 0.0);
    row("txt2ndCor2", 0.0);
    row("txtNetDispl2", 39600.0);
    // While loading, the constant comes from the initial survey: 27435.556 - 8000 = 19435.556.
    row("txtConstant", u1 - 500 - 8000);
    // 39600 - 27435.556 = 12164.444 t loaded.
    row("txtTotalCargo", 39600 - (u1 - 500));
}

void TestSurvey::manualCase()
{
    QFETCH(QString, field);
    QFETCH(double, expected);
    auto d = ManualCase(true);
    d->IsLoading = true;
    d->CalculateAll();
    QFUZZY(d->Number(SurveyDocument::FieldIndex(field)), expected, 1e-9);
}

void TestSurvey::manualImperialCase()
{
    auto d = ManualCase(false);
    d->IsLoading = true;
    d->IsListCorrection = true;
    // Amidships L.C.F. and M.C.T. in t.ft/in select the imperial lever and constant 12 with no
    // division by 100.
    d->LcfType = ltFromMidships;
    d->MctType = mtInches;
    d->txtLBP = 500;
    d->txtLightShip = 9000;
    SetDrafts(*d, 1, 24, 24, 26, 26, 25, 25.5);
    d->txtDispl1 = 30000;
    d->txtLcf1 = 2;
    d->txtTpc1 = 60;
    d->txtMctcPlus1 = 1500;
    d->txtMctcMinus1 = 1460;
    // In the manual method the side T.P.I. values are typed, not looked up.
    d->txtTpcPort1 = 50;
    d->txtTpcStbd1 = 50.5;
    d->txtFuelOil1 = 0;
    // Row 0 is the first of the ten default tanks. With fuel cleared, this ballast is the only
    // deductible.
    d->BallastSetCell(0, BallastColumn::InitVolume, 1000.0); // Tank No.1, 1000 ft3
    d->CalculateAll();
    // The midships draft 25.25 is deeper than the quarter mean (24 + 26)/2 = 25, so the hull reads
    // Sag.
    QCOMPARE(d->txtHull1, QStringLiteral("Sag"));
    QFUZZY(d->txtMeanOfMeans1, (24 + 26 + 6 * 25.25) / 8.0, 1e-12);
    // |(50.5 - 50) x 0.72 x (25 - 25.5)| = 0.5 x 0.72 x 0.5 = 0.18.
    QFUZZY(d->txtListCor1, 0.18, 1e-12);
    QFUZZY(d->txt1stCor1, 5.76, 1e-9);   // trim -2 ft, L.C.F. aft of amidships: positive, K1 12
    QFUZZY(d->txt2ndCor1, 1.92, 1e-9);   // 4 x 40 x 6 / 500, M.C.T. in t.ft/in not divided
    // 1000 ft3 x 0.0283168 m3/ft3 x 1.025 t/m3 = 29.0248 t.
    QFUZZY(d->txtBallastWater1, 29.02476775475, 1e-9);
    // 30000 + 5.76 + 1.92 + 0.18 = 30007.86. At density 1.025 nothing is added, and only the
    // ballast is deducted.
    QFUZZY(d->txtNetDispl1, 30007.86 - 29.02476775475, 1e-9);
    QFUZZY(d->txtConstant, 30007.86 - 29.02476775475 - 9000, 1e-9);
}

void TestSurvey::manualResultsGuard()
{
    auto d = ManualCase(true);
    // A displacement of 0 counts as not entered, so the results step is skipped.
    d->txtDispl1 = 0;
    d->txtNetDispl1 = 123;
    // A sentinel in a final-survey field shows that the final survey is skipped too when the
    // initial one is incomplete.
    d->txtTrim2 = 456;
    d->CalculateAll();
    // The drafts step ran, so the mean of means is there to look the hydrostatics up ...
    QCOMPARE(d->txtMeanOfMeans1, 8.0);
    QCOMPARE(d->txtTrim1, -1.0);
    // ... but the results and the whole final survey stayed as they were.
    QCOMPARE(d->txtNetDispl1, 123.0);
    QCOMPARE(d->txtTrim2, 456.0);

    // An L.C.F. of 0 counts as not entered, even from amidships.
    d->txtDispl1 = 28000;
    d->LcfType = ltFromMidships;
    d->txtLcf1 = 0;
    d->CalculateAll();
    QCOMPARE(d->txtNetDispl1, 123.0);

    // So does an L.B.P. too short to divide by: the trim corrections would overflow.
    d->txtLcf1 = 1;
    const double lbp = d->txtLBP;
    // 1801e-320 is about 1.8e-317: not zero, but so small that dividing a normal value by it
    // exceeds the range of a double.
    d->txtLBP = 1801e-320;
    d->CalculateAll();
    QCOMPARE(d->txtNetDispl1, 123.0);
    d->txtLBP = lbp;

    // A calculation that overflows leaves every value as it was: drafts far beyond any ship's.
    SetDrafts(*d, 1, 1e300, 1e300, -1e300, -1e300, 8.0, 8.0);
    d->CalculateAll();
    QCOMPARE(d->txtNetDispl1, 123.0);
    // The mean of means keeps its earlier 8.0 even though the drafts changed, so the drafts step
    // is rolled back as well.
    QCOMPARE(d->txtMeanOfMeans1, 8.0);
    SetDrafts(*d, 1, 7.5, 7.5, 8.5, 8.5, 8.0, 8.0);

    // The light ship is required too.
    d->txtLightShip = 0;
    d->CalculateAll();
    QCOMPARE(d->txtNetDispl1, 123.0);
    d->txtLightShip = 8000;
    d->CalculateAll();
    QVERIFY(d->txtNetDispl1 != 123.0);
    // Once the initial survey completes, the final one runs again and its even keel replaces the
    // 456 sentinel.
    QCOMPARE(d->txtTrim2, 0.0);
}

void TestSurvey::loadingAndDischarging_data()
{
    QTest::addColumn<bool>("loading");
    QTest::newRow("loading") << true;
    QTest::newRow("discharging") << false;
}

void TestSurvey::loadingAndDischarging()
{
    QFETCH(bool, loading);
    auto d = ManualCase(true);
    d->IsLoading = loading;
    d->CalculateAll();
    const double n1 = d->txtNetDispl1, n2 = d->txtNetDispl2;
    // The two net displacements must differ, or the branch checks below could not tell the surveys
    // apart.
    QVERIFY(n1 != n2);
    if (loading) {
        // Loading: the constant is from the survey before loading, and cargo is the gain.
        QCOMPARE(d->txtConstant, n1 - 8000);
        QCOMPARE(d->txtTotalCargo, n2 - n1);
    } else {
        // Discharging: the constant is from the final, emptier survey, and cargo is the loss.
        QCOMPARE(d->txtConstant, n2 - 8000);
        QCOMPARE(d->txtTotalCargo, n1 - n2);
    }
}

void TestSurvey::hullText_data()
{
    QTest::addColumn<double>("mid");
    QTest::addColumn<QString>("hull");
    // The quarter mean here is (8 + 9)/2 = 8.5, so a 1 mm difference at midships decides the hull
    // text.
    QTest::newRow("even") << 8.5 << QStringLiteral("Even Keel");
    QTest::newRow("1 mm deeper") << 8.501 << QStringLiteral("Sag");
    QTest::newRow("1 mm shallower") << 8.499 << QStringLiteral("Hog");
}

void TestSurvey::hullText()
{
    QFETCH(double, mid);
    QFETCH(QString, hull);
    auto d = ManualCase(true);
    SetDrafts(*d, 1, 8, 8, 9, 9, mid, mid);
    d->CalculateAll();
    QCOMPARE(d->txtHull1, hull);
}

void TestSurvey::meanOfMeansByShape()
{
    auto d = ManualCase(true);
    SetDrafts(*d, 1, 8.0, 8.0, 9.0, 9.0, 8.6, 8.6);
    d->ShipShape = ssBoxShape;
    d->CalculateAll();
    // The box shape uses (F + A + 4M)/6 = (8 + 9 + 34.4)/6 = 8.5667.
    QFUZZY(d->txtMeanOfMeans1, (8.0 + 9.0 + 34.4) / 6, 1e-12);
    d->ShipShape = ssFinerShape;
    d->CalculateAll();
    // The finer shape uses (F + A + 6M)/8 = (8 + 9 + 51.6)/8 = 8.575.
    QFUZZY(d->txtMeanOfMeans1, 8.575, 1e-12);
}

void TestSurvey::mctMetersDividesBy100()
{
    auto d = ManualCase(true);
    d->MctType = mtMeters;
    d->CalculateAll();
    // For t.m per metre the M.C.T. difference is divided by 100: 1 x 0.2 x 50/180 = 0.0556 instead
    // of 5.556.
    QFUZZY(d->txt2ndCor1, 1.0 * (20.0 / 100) * 50 / 180, 1e-12);
    d->MctType = mtFeet; // only t.m per metre changes the arithmetic
    d->CalculateAll();
    QFUZZY(d->txt2ndCor1, 20.0 * 50 / 180, 1e-12);
}

void TestSurvey::firstTrimSignFollowsOwnLcf()
{
    auto d = ManualCase(true);
    d->LcfType = ltFromMidships;
    d->txtLcf1 = -3; // forward of amidships, trimmed by the stern: negative
    SetDrafts(*d, 2, 10.5, 10.5, 9.5, 9.5, 10, 10); // by the head
    d->txtLcf2 = 2;  // aft of amidships, trimmed by the head: negative
    d->CalculateAll();
    // Initial: |-3 x 42 x -1 x 100/180| = 70, negated.
    QFUZZY(d->txt1stCor1, -std::fabs(-3 * 42 * -1.0 * 100 / 180), 1e-9);
    // Final: by the head with trim +1, |2 x 45 x 1 x 100/180| = 100, negated. Each survey's sign
    // follows its own L.C.F., not the other survey's.
    QFUZZY(d->txt1stCor2, -std::fabs(2 * 45 * 1.0 * 100 / 180), 1e-9);
    d->txtLcf2 = -2; // forward, by the head: positive
    d->CalculateAll();
    QFUZZY(d->txt1stCor2, std::fabs(2 * 45 * 1.0 * 100 / 180), 1e-9);
    // With the L.C.F. exactly amidships (from A.P.: L.B.P./2) there is no first correction.
    d->LcfType = ltFromAftPerp;
    // 90 from A.P. is L.B.P./2, so the lever 90 - 90 is zero.
    d->txtLcf2 = 90;
    d->CalculateAll();
    QCOMPARE(d->txt1stCor2, 0.0);
}

void TestSurvey::densityCorrection()
{
    auto d = ManualCase(true);
    d->txtDensity1 = 1.000;
    d->CalculateAll();
    const double u = 28000 - 70 + 20.0 * 50 / 180;
    // u x (1.000 - 1.025)/1.025 = 27935.556 x -0.02439, about -681.36 t.
    QFUZZY(d->txtDensityCor1, -u * 0.025 / 1.025, 1e-9);
    d->txtDensity1 = 1.030; // heavier water: positive
    d->CalculateAll();
    QVERIFY(d->txtDensityCor1 > 0);
}

void TestSurvey::manualListCorrection()
{
    auto d = ManualCase(true);
    d->IsListCorrection = true;
    // The side drafts differ by 0.2 m at midships and are used with the typed side T.P.C. values.
    SetDrafts(*d, 1, 7.5, 7.5, 8.5, 8.5, 7.9, 8.1);
    d->txtTpcPort1 = 41.9;
    d->txtTpcStbd1 = 42.1;
    d->CalculateAll();
    // 0.2 x 6 x 0.2 = 0.24 t.
    QFUZZY(d->txtListCor1, std::fabs((42.1 - 41.9) * 6 * (7.9 - 8.1)), 1e-12);
    // Equal sides within 1e-7: none, whatever the drafts.
    d->txtTpcStbd1 = 41.9 + 5e-8;
    d->CalculateAll();
    QCOMPARE(d->txtListCor1, 0.0);
    // Switched off: typed side values are cleared.
    d->txtTpcStbd1 = 42.1;
    d->IsListCorrection = false;
    d->CalculateAll();
    QCOMPARE(d->txtListCor1, 0.0);
    QCOMPARE(d->txtTpcPort1, 0.0);
    QCOMPARE(d->txtTpcStbd1, 0.0);
}

void TestSurvey::dirtyFlagOnlyWithInitialDrafts()
{
    auto d = ManualCase(true);
    int dirty = 0;
    // Only calls with true are counted, so the count is the number of runs that marked the
    // document.
    d->SetDirty = [&](bool on) { dirty += on ? 1 : 0; };
    // A missing initial draft stops the run before anything is marked.
    d->txtMidStbd1 = 0;
    d->CalculateAll();
    QCOMPARE(dirty, 0);
    d->txtMidStbd1 = 8;
    d->CalculateAll();
    QCOMPARE(dirty, 1); // once per run, by the initial survey only

    auto a = WorkedExample();
    int autoDirty = 0;
    a->SetDirty = [&](bool on) { autoDirty += on ? 1 : 0; };
    // A zero initial density likewise stops the automatic run before it marks the document.
    a->txtDensity1 = 0;
    a->CalculateAll();
    QCOMPARE(autoDirty, 0);
    a->txtDensity1 = 1.02;
    a->CalculateAll();
    QCOMPARE(autoDirty, 1);
}

// ---- window rules ------------------------------------------------------------------------

void TestSurvey::textBoxes_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<int>("perp");
    QTest::addColumn<bool>("list");
    QTest::newRow("manual, list off") << true << int(pcManual) << false;
    QTest::newRow("manual, list on") << true << int(pcManual) << true;
    QTest::newRow("auto straight keel") << false << int(pcNoDeflection) << false;
    QTest::newRow("auto deflection, list on") << false << int(pcDeflection) << true;
    QTest::newRow("auto typed corrections") << false << int(pcManual) << false;
}

void TestSurvey::textBoxes()
{
    QFETCH(bool, manual);
    QFETCH(int, perp);
    QFETCH(bool, list);
    std::unique_ptr<SurveyDocument> d = CreateSurvey(manual ? psManualMetric : psAutoMetric);
    d->IsListCorrection = list;
    d->PerpCorrection = static_cast<TPerpCorrection>(perp);
    // The third argument is ignored: the rule follows the document's own flag.
    d->SetTextBoxes(static_cast<TPerpCorrection>(perp), manual, !list);
    // Draft corrections are editable only when they are typed (pcManual), in either method.
    for (const char *f : {"txtFdwCor1", "txtAftCor2", "txtMidCor1"})
        QCOMPARE(d->IsEditable(Field(f)), perp == pcManual);
    // Ship and hydrostatic inputs are editable only in the manual method; the automatic method
    // takes them from the ship file and tables.
    for (const char *f : {"txtShipName", "txtLBP", "txtLightShip", "txtDispl1", "txtLcf2", "txtTpc1", "txtMctcPlus2",
                          "txtMctcMinus1"})
        QCOMPARE(d->IsEditable(Field(f)), manual);
    for (const char *f : {"txtTpcPort1", "txtTpcStbd1", "txtTpcPort2", "txtTpcStbd2"})
        QCOMPARE(d->IsEditable(Field(f)), list);
    // Observed inputs and free text are editable under every setting.
    for (const char *f : {"txtFwdPort1", "txtDensity2", "txtFuelOil1", "txtVoyageNumber", "txtDate2", "txtRemarks"})
        QVERIFY(d->IsEditable(Field(f)));
    // Computed results are never editable.
    for (const char *f : {"txtNetDispl1", "txtBallastWater1", "txtConstant", "txtHull2", "txtMeanOfMeans1", "txtTrim2"})
        QVERIFY(!d->IsEditable(Field(f)));
}

void TestSurvey::triggers()
{
    struct Case
    {
        TProgramState state;
        TPerpCorrection perp;
        bool list;
    };
    // The cases cover both methods and both unit systems with different correction and list
    // settings.
    for (const Case c : {Case{psManualMetric, pcManual, true}, Case{psManualImperial, pcManual, false},
                         Case{psAutoMetric, pcNoDeflection, true}, Case{psAutoImperial, pcManual, false}}) {
        std::unique_ptr<SurveyDocument> d = CreateSurvey(c.state);
        d->PerpCorrection = c.perp;
        d->IsListCorrection = c.list;
        // Triggers are attached according to the settings at the time of this call.
        d->EnableValueChanged();
        const bool manual = IsManualState(c.state);
        for (const char *f : {"txtLBP", "txtLightShip", "txtDensity1", "txtFuelOil2", "txtDieselOil1", "txtLubOil2",
                              "txtSludge1", "txtFreshWater2", "txtOther1", "txtBallastWater2", "txtFwdPort1",
                              "txtMidStbd2"})
            QVERIFY2(d->TriggersRecalculation(Field(f)), f);
        // Correction fields trigger a recalculation only when they are typed.
        QCOMPARE(d->TriggersRecalculation(Field("txtFdwCor2")), c.perp == pcManual);
        // Hydrostatic inputs trigger only in the manual method, where they are inputs at all.
        QCOMPARE(d->TriggersRecalculation(Field("txtDispl1")), manual);
        QCOMPARE(d->TriggersRecalculation(Field("txtMctcMinus2")), manual);
        // Side T.P.C. fields trigger only when they are manual inputs and the list correction is
        // on.
        QCOMPARE(d->TriggersRecalculation(Field("txtTpcPort1")), manual && c.list);
        for (const char *f : {"txtShipName", "txtVoyageNumber", "txtDate1", "txtRemarks", "txtNetDispl1", "txtTrim1"})
            QVERIFY2(!d->TriggersRecalculation(Field(f)), f);
        // Ballast edits trigger recalculation under every setting.
        QVERIFY(d->BallastTriggersRecalculation());
    }
    // Attached once: a later change of settings does not change the attachment.
    std::unique_ptr<SurveyDocument> d = CreateSurvey(psAutoMetric);
    d->PerpCorrection = pcNoDeflection;
    d->EnableValueChanged();
    d->PerpCorrection = pcManual;
    // Switching to pcManual after attachment does not attach the correction fields.
    QVERIFY(!d->TriggersRecalculation(Field("txtFdwCor1")));
}

void TestSurvey::recalculationOnEdit()
{
    auto d = ManualCase(true);
    int dirty = 0;
    std::set<int> changed;
    d->SetDirty = [&](bool on) { dirty += on ? 1 : 0; };
    d->OnFieldChanged = [&](int f) { changed.insert(f); };
    // Before the trigger is attached nothing is recalculated ...
    auto fresh = std::make_unique<MetricManualSurvey>();
    int freshDirty = 0;
    fresh->SetDirty = [&](bool on) { freshDirty += on ? 1 : 0; };
    fresh->SetNumber(Field("txtFwdPort1"), 1);
    QCOMPARE(freshDirty, 0);

    // ... afterwards (InitNew attached it) a draft edit recalculates and notifies the results.
    d->SetNumber(Field("txtFwdPort1"), 7.6);
    QCOMPARE(dirty, 1);
    QFUZZY(d->txtFwdTrue1, 7.55, 1e-12);
    // The notifications cover the edited field and every recalculated result, but not inputs the
    // run left alone.
    QVERIFY(changed.count(Field("txtFwdPort1")));
    QVERIFY(changed.count(Field("txtFwdTrue1")));
    QVERIFY(changed.count(Field("txtNetDispl1")));
    QVERIFY(!changed.count(Field("txtDensity1")));
    // A text edit neither recalculates nor marks the document.
    d->SetText(Field("txtVoyageNumber"), QStringLiteral("V-13"));
    QCOMPARE(dirty, 1);
    QCOMPARE(d->txtVoyageNumber, QStringLiteral("V-13"));
    // The same value again is no change.
    d->SetNumber(Field("txtFwdPort1"), 7.6);
    QCOMPARE(dirty, 1);
}

void TestSurvey::captions()
{
    std::unique_ptr<SurveyDocument> d = CreateSurvey(psAutoImperial);
    // The false argument gives imperial captions, and ltFromAftPerp gives the "from A.P." wording
    // for the L.C.F.
    d->SetupUI(false, ltFromAftPerp);
    QCOMPARE(d->Caption(Field("txtLBP")), QStringLiteral("L.B.P. [ft]"));
    QCOMPARE(d->Caption(Field("txtTpc2")), QStringLiteral("T.P.C. [t/in]"));
    QCOMPARE(d->Caption(Field("txtMctcPlus1")), QStringLiteral("M.C.T. (+ 0.5 ft) [tft/in]"));
    QCOMPARE(d->Caption(Field("txtMeanOfMeansMinus2")), QStringLiteral("M of M (- 0.5 ft) [ft]"));
    QCOMPARE(d->Caption(Field("txtTpcStbd1")), QStringLiteral("T.P.C. Stbd [t/in]"));
    QCOMPARE(d->Caption(Field("txtLcf2")), QStringLiteral("LCF from A.P. [ft]"));
    QCOMPARE(d->Caption(Field("txtDispl1")), QStringLiteral("Displacement [t]"));
    // Density stays in t/m3 in imperial, matching the ft3 x t/m3 ballast conversion.
    QCOMPARE(d->Caption(Field("txtDensity1")), QStringLiteral("Density [t/m3]"));
    QCOMPARE(d->BallastCaption(BallastColumn::Capacity), QStringLiteral("Capacity [ft3]"));
    QCOMPARE(d->BallastCaption(BallastColumn::FinalSounding), QStringLiteral("Sounding [ft]"));

    std::unique_ptr<SurveyDocument> m = CreateSurvey(psManualMetric);
    m->SetupUI(true, ltFromMidships);
    QCOMPARE(m->Caption(Field("txtLcf1")), QStringLiteral("LCF from Amidships [m]"));
    QCOMPARE(m->Caption(Field("txtMctcMinus2")), QStringLiteral("M.C.T. (- 0.5 m) [tm/cm]"));
    QCOMPARE(m->Caption(Field("txtAftStbd1")), QStringLiteral("Stbd Side [m]"));
    QCOMPARE(m->BallastCaption(BallastColumn::InitVolume), QStringLiteral("Volume [m3]"));
    // Defaults of a new document.
    QCOMPARE(m->txtDensity1, 1.025);
    QCOMPARE(m->txtDensity2, 1.025);
    QCOMPARE(m->txtHull1, QStringLiteral("Even Keel"));
    QCOMPARE(m->txtFwdPort2, 0.0);
}

// ---- ballast table ----------------------------------------------------------------------

void TestSurvey::ballastWeights_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<double>("volume");
    QTest::addColumn<bool>("hasDensity");
    QTest::addColumn<double>("weight"); // -1: none
    // 250 m3 x 1.025 = 256.25 t.
    QTest::newRow("metric") << int(psManualMetric) << 250.0 << true << 256.25;
    QTest::newRow("auto metric") << int(psAutoMetric) << 250.0 << true << 256.25;
    // Imperial volumes are in ft3 and density is in t/m3: 1000 x 0.0283168 x 1.025 = 29.0248 t.
    QTest::newRow("imperial") << int(psAutoImperial) << 1000.0 << true << 29.02476775475;
    QTest::newRow("no density") << int(psManualMetric) << 250.0 << false << -1.0;
    // Without a survey state no unit system is known, so no weight is produced.
    QTest::newRow("no survey") << int(psEmpty) << 250.0 << true << -1.0;
    // 1.79e308 x 1.025 exceeds the largest double, so the row gets no weight instead of infinity.
    QTest::newRow("beyond any tank") << int(psManualMetric) << 1.79e308 << true << -1.0;
}

void TestSurvey::ballastWeights()
{
    QFETCH(int, state);
    QFETCH(double, volume);
    QFETCH(bool, hasDensity);
    QFETCH(double, weight);
    BallastTable t;
    BallastRow r;
    r.InitVolume = volume;
    r.FinalVolume = volume;
    // Density is optional, and an empty density yields no weight.
    if (!hasDensity)
        r.Density.reset();
    t.Append(r);
    const auto s = static_cast<TProgramState>(state);
    if (weight < 0) {
        QVERIFY(!BallastTable::InitWeight(t.Row(0), s));
        QVERIFY(!BallastTable::FinalWeight(t.Row(0), s));
        // A row without a weight adds 0 to the total.
        QCOMPARE(t.InitTotal(s), 0.0);
    } else {
        QFUZZY(*BallastTable::InitWeight(t.Row(0), s), weight, 1e-10);
        QFUZZY(t.FinalTotal(s), weight, 1e-10);
    }
}

void TestSurvey::ballastSortedByTank()
{
    BallastTable t;
    for (const char *name : {"Tank No.2", "Tank No.10", "Aft Peak", "Tank No.1"}) {
        BallastRow r;
        r.Tank = QString::fromLatin1(name);
        t.Append(r);
    }
    QStringList order;
    for (const BallastRow &r : t.Rows())
        order << r.Tank;
    // Rows are kept in plain text order, so "Tank No.10" sorts before "Tank No.2".
    QCOMPARE(order, (QStringList{"Aft Peak", "Tank No.1", "Tank No.10", "Tank No.2"}));
    // Renaming re-sorts the table and returns the row's new index; "Z Peak" moves from first to
    // last.
    const int at = t.SetTank(0, QStringLiteral("Z Peak"));
    QCOMPARE(at, 3);
    QCOMPARE(t.Row(3).Tank, QStringLiteral("Z Peak"));
    BallastRow longName;
    longName.Tank = QString(35, QLatin1Char('x'));
    // Append returns the inserted row's index, and tank names are cut to 30 characters.
    QCOMPARE(t.Row(t.Append(longName)).Tank, QString(30, QLatin1Char('x')));
}

void TestSurvey::ballastBulkCommands()
{
    auto d = ManualCase(true);
    // Ten tanks of 100 m3; give two some water first.
    d->BallastSetCell(0, BallastColumn::InitVolume, 40.0);
    d->BallastSetCell(0, BallastColumn::InitSounding, 1.5);
    d->BallastSetCell(1, BallastColumn::FinalVolume, 30.0);
    d->BallastSetCell(1, BallastColumn::FinalSounding, 0.7);

    // Load all sets every row's final volume to its capacity.
    d->mnuLoadAllTanksClick(BallastColumn::FinalVolume);
    for (const BallastRow &r : d->Ballast().Rows()) {
        QCOMPARE(*r.FinalVolume, r.Capacity);
    }
    QCOMPARE(*d->Ballast().Row(0).InitVolume, 40.0); // initial columns untouched
    QCOMPARE(d->Ballast().Row(1).FinalSounding, 0.7); // soundings untouched
    // 10 x 100 x 1.025 = 1025 t. The total updates through the edit trigger, with no explicit
    // CalculateAll.
    QFUZZY(d->txtBallastWater2, 10 * 100 * 1.025, 1e-9);

    // Discharge all zeroes the initial volume and initial sounding of every row.
    d->mnuDischargeAllTanksClick(BallastColumn::InitVolume);
    QCOMPARE(*d->Ballast().Row(0).InitVolume, 0.0);
    QCOMPARE(d->Ballast().Row(0).InitSounding, 0.0);
    QCOMPARE(d->txtBallastWater1, 0.0);
    QCOMPARE(d->Ballast().Row(1).FinalSounding, 0.7);

    // Fill down from the third row reaches the rows above it as well.
    d->BallastSetCell(2, BallastColumn::Density, 1.010);
    d->BallastSetCurrentRow(2);
    // Fill down copies the current row's density to every row, including rows above it, and moves
    // the current row to 0.
    d->mnuFillDownClick(BallastColumn::Density);
    for (const BallastRow &r : d->Ballast().Rows())
        QCOMPARE(*r.Density, 1.010);
    QCOMPARE(d->Ballast().CurrentRow(), 0);
    // 10 x 100 x 1.010 = 1010 t.
    QFUZZY(d->txtBallastWater2, 10 * 100 * 1.010, 1e-9);

    // A column the command does not apply to changes nothing; no focused column: nothing.
    d->BallastSetCurrentRow(4);
    // On a column the command does not apply to, no values change, but the current row still
    // returns to 0.
    d->mnuLoadAllTanksClick(BallastColumn::Capacity);
    QCOMPARE(d->Ballast().CurrentRow(), 0);
    QCOMPARE(*d->Ballast().Row(0).InitVolume, 0.0);
    d->BallastSetCurrentRow(4);
    // With no column given, even the current row stays where it was.
    d->mnuFillDownClick(std::nullopt);
    QCOMPARE(d->Ballast().CurrentRow(), 4);
}

void TestSurvey::ballastMenuState()
{
    BallastTable t;
    // A fresh table's header menu enables all three commands.
    BallastMenuState s = t.OpenMenuOverHeader();
    QVERIFY(s.LoadAllTanks && s.DischargeAllTanks && s.FillDown); // before any opening over a cell
    // Density cells allow only fill down.
    s = t.OpenMenuOverCell(BallastColumn::Density);
    QVERIFY(!s.LoadAllTanks && !s.DischargeAllTanks && s.FillDown);
    // Volume cells allow only load and discharge.
    s = t.OpenMenuOverCell(BallastColumn::FinalVolume);
    QVERIFY(s.LoadAllTanks && s.DischargeAllTanks && !s.FillDown);
    // The header menu repeats the state left by the last cell the menu was opened over.
    s = t.OpenMenuOverHeader();
    QVERIFY(s.LoadAllTanks && s.DischargeAllTanks && !s.FillDown);
    // Every other column disables all three commands.
    for (BallastColumn c : {BallastColumn::Tank, BallastColumn::Capacity, BallastColumn::InitSounding,
                            BallastColumn::FinalSounding, BallastColumn::InitWeight, BallastColumn::FinalWeight}) {
        s = t.OpenMenuOverCell(c);
        QVERIFY(!s.LoadAllTanks && !s.DischargeAllTanks && !s.FillDown);
    }
}

void TestSurvey::ballastNewManual()
{
    MetricManualSurvey d;
    d.InitNew();
    QCOMPARE(d.Ballast().RowCount(), 10);
    QCOMPARE(d.Ballast().Row(0).Tank, QStringLiteral("Tank No.1"));
    // Text order places "Tank No.10" second, just as in ballastSortedByTank.
    QCOMPARE(d.Ballast().Row(1).Tank, QStringLiteral("Tank No.10")); // text order
    for (const BallastRow &r : d.Ballast().Rows()) {
        QCOMPARE(r.Capacity, 100.0);
        QCOMPARE(*r.Density, 1.025);
    }
    QCOMPARE(d.txtBallastWater1, 0.0);
    QCOMPARE(d.txtBallastWater2, 0.0);
    // A row appended by the user gets the defaults.
    const int at = d.BallastAppend();
    QCOMPARE(d.Ballast().Row(at).Tank, QStringLiteral("Tank No."));
    QCOMPARE(*d.Ballast().Row(at).Density, 1.025);
    QCOMPARE(d.Ballast().Row(at).Capacity, 0.0);
}

void TestSurvey::ballastEditFeedsSurvey()
{
    auto d = ManualCase(true);
    d->CalculateAll();
    const double before = d->txtNetDispl1;
    // 80 m3 x 1.025 = 82 t, deducted from the net displacement through the edit trigger.
    d->BallastSetCell(3, BallastColumn::InitVolume, 80.0);
    QFUZZY(d->txtBallastWater1, 82.0, 1e-9);
    QFUZZY(d->txtNetDispl1, before - 82.0, 1e-9); // recalculated by the edit
    // Clearing the density removes the row's weight, so the total and the net return to their
    // earlier values.
    d->BallastSetCell(3, BallastColumn::Density, std::nullopt);
    QCOMPARE(d->txtBallastWater1, 0.0);
    QFUZZY(d->txtNetDispl1, before, 1e-9);
    // Weights that add up beyond a double leave the totals as they were.
    d->BallastSetCell(3, BallastColumn::Density, 1.0);
    d->BallastSetCell(4, BallastColumn::Density, 1.0);
    d->BallastSetCell(3, BallastColumn::InitVolume, 1e308);
    // A single weight of 1e308 still fits in a double.
    QCOMPARE(d->txtBallastWater1, 1e308);
    // Two such weights sum to 2e308, which overflows, so the total keeps its previous 1e308.
    d->BallastSetCell(4, BallastColumn::InitVolume, 1e308);
    QCOMPARE(d->txtBallastWater1, 1e308);
    // The net displacement stays finite because the overflowing total never reached it.
    QVERIFY(std::isfinite(d->txtNetDispl1));
    d->BallastRemove(3);
    QCOMPARE(d->Ballast().RowCount(), 9);
}

// ---- report values ----------------------------------------------------------------------

void TestSurvey::reportNames()
{
    const auto &names = SurveyDocument::ReportVariableNames();
    QCOMPARE(static_cast<int>(names.size()), 82);
    // Converting to a set catches duplicate names: the count must stay 82.
    QCOMPARE(static_cast<int>(std::set<QString>(names.begin(), names.end()).size()), 82);
    const QStringList head = {"VoyageNumber", "VesselName", "LBP", "LightShip", "Cargo", "PortOfLoading",
                              "PortOfDischarge", "Commenced", "Completed", "Constant", "TotalCargo", "Remarks",
                              "FwdPort", "FwdPort2", "FwdStbd", "FwdStbd2", "FwdCorrection", "FwdCorrection2"};
    for (int i = 0; i < head.size(); ++i)
        QCOMPARE(names[static_cast<size_t>(i)], head[i]);
    QCOMPARE(names[20], QStringLiteral("AftPort"));
    QCOMPARE(names[28], QStringLiteral("Trim"));
    QCOMPARE(names[80], QStringLiteral("NetDesplacement"));
    QCOMPARE(names[81], QStringLiteral("NetDesplacement2"));
    auto d = ManualCase(true);
    // Every listed name resolves to a value on a filled manual document.
    for (const QString &n : names) {
        QString v;
        QVERIFY2(d->frxRepGetValue(n, v), qPrintable(n));
    }
}

void TestSurvey::reportCaseInsensitive_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::newRow("as written") << "FwdPort" << true;
    QTest::newRow("capitals") << "FWDPORT" << true;
    QTest::newRow("small") << "fwdport" << true;
    QTest::newRow("mixed") << "fWdpOrT" << true;
    // Only names exactly in the list, apart from letter case, are known.
    QTest::newRow("corrected spelling") << "NetDisplacement" << false;
    QTest::newRow("side T.P.C.") << "TpcPort" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSurvey::reportCaseInsensitive()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    auto d = ManualCase(true);
    // 7.4567 must appear as "7.457", i.e. rounded to three decimals.
    d->txtFwdPort1 = 7.4567;
    QString v = QStringLiteral("untouched");
    QCOMPARE(d->frxRepGetValue(name, v), known);
    // An unknown name leaves the out-parameter exactly as it was.
    QCOMPARE(v, known ? QStringLiteral("7.457") : QStringLiteral("untouched"));
    // ReportValue agrees with frxRepGetValue on which names are known.
    QCOMPARE(d->ReportValue(name).has_value(), known);
}

void TestSurvey::reportFormats()
{
    auto d = ManualCase(true);
    d->txt1stCor1 = -96.4188;
    d->txtDensity2 = 1.02;
    d->txtFwdPort2 = 0;
    d->txtListCor1 = -0.0;
    d->txtTrim1 = -1.8e-15; // rounding noise of an even keel
    d->txtRemarks = QStringLiteral("a < b & c");
    d->txtDate1 = QStringLiteral("01.03.2026 08:00");
    const auto value = [&](const char *n) {
        QString v;
        d->frxRepGetValue(QString::fromLatin1(n), v);
        return v;
    };
    QCOMPARE(value("FirstCorrection"), QStringLiteral("-96.419"));
    // Densities use four decimals; other numbers use three.
    QCOMPARE(value("Density2"), QStringLiteral("1.0200"));
    QCOMPARE(value("FwdPort2"), QStringLiteral("0.000"));
    // Negative zero and rounding noise both print without a minus sign.
    QCOMPARE(value("ListCorrection"), QStringLiteral("0.000"));
    QCOMPARE(value("Trim"), QStringLiteral("0.000"));
    // A value that rounds to zero loses its sign. Just past half a unit, -0.0005001 rounds away
    // from zero and keeps it.
    QCOMPARE(FormatSurveyNumber(-0.0004, 3), QStringLiteral("0.000"));
    QCOMPARE(FormatSurveyNumber(-0.0005001, 3), QStringLiteral("-0.001"));
    // Text fields pass through as typed, with no escaping.
    QCOMPARE(value("Remarks"), QStringLiteral("a < b & c"));
    QCOMPARE(value("Commenced"), QStringLiteral("01.03.2026 08:00"));
    QCOMPARE(value("HullDeformation2"), QStringLiteral("Even Keel"));
    QCOMPARE(value("LightShip"), QStringLiteral("8000.000"));
    // ManualCase sets no ship name, so the value is an empty string.
    QCOMPARE(value("VesselName"), QString());
}

void TestSurvey::reportBallastDataSet()
{
    auto d = ManualCase(false);
    // Imperial manual survey: row 0 holds 1000 ft3 and row 1 has its density cleared.
    d->BallastSetCell(0, BallastColumn::InitVolume, 1000.0);
    d->BallastSetCell(1, BallastColumn::Density, std::nullopt);
    const std::vector<ReportDataSet> sets = d->ReportDataSets();
    QCOMPARE(static_cast<int>(sets.size()), 1);
    const ReportDataSet &s = sets[0];
    QCOMPARE(s.name, QStringLiteral("frxDsBallast"));
    QCOMPARE(s.fields, (QStringList{"Tank", "Capacity", "Density", "InitSounding", "InitVolume", "InitWeight",
                                    "FinalSounding", "FinalVolume", "FinalWeight"}));
    // The ballast table is the only data set, with one row per tank.
    QCOMPARE(static_cast<int>(s.rows.size()), 10);
    QCOMPARE(s.rows[0][0].toString(), QStringLiteral("Tank No.1"));
    // Column 5 is InitWeight: 1000 ft3 at 1.025 gives 29.0248 t.
    QFUZZY(s.rows[0][5].toDouble(), 29.02476775475, 1e-10);
    // Missing values are null, not zero.
    QVERIFY(s.rows[1][5].isNull()); // no density, no weight
    QVERIFY(s.rows[1][2].isNull());
}


void TestSurvey::reportCaptions_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("mctType");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<QStringList>("expected"); // UnitLength ... UnitVolume, SurveyMethod, Condition
    QTest::newRow("manual metric, t.m per cm, loading")
        << int(psManualMetric) << int(mtSantimeters) << true
        << QStringList{"m", "t", "t/cm", "t\u00B7m/cm", "t/m\u00B3", "m\u00B3", "Manual Metric", "Loading"};
    QTest::newRow("auto metric, t.m per m, discharging")
        << int(psAutoMetric) << int(mtMeters) << false
        << QStringList{"m", "t", "t/cm", "t\u00B7m/m", "t/m\u00B3", "m\u00B3", "Auto Metric", "Discharging"};
    QTest::newRow("manual imperial, t.ft per inch, discharging")
        << int(psManualImperial) << int(mtInches) << false
        << QStringList{"ft", "t", "t/in", "t\u00B7ft/in", "t/m\u00B3", "ft\u00B3", "Manual Imperial", "Discharging"};
    QTest::newRow("auto imperial, t.ft per foot, loading")
        << int(psAutoImperial) << int(mtFeet) << true
        << QStringList{"ft", "t", "t/in", "t\u00B7ft/ft", "t/m\u00B3", "ft\u00B3", "Auto Imperial", "Loading"};
}

void TestSurvey::reportCaptions()
{
    QFETCH(int, state);
    QFETCH(int, mctType);
    QFETCH(bool, loading);
    QFETCH(QStringList, expected);
    const std::unique_ptr<SurveyDocument> d = CreateSurvey(TProgramState(state));
    d->MctType = TMctType(mctType);
    d->IsLoading = loading;
    const std::vector<QString> &names = SurveyDocument::ReportCaptionNames();
    QCOMPARE(QStringList(names.begin(), names.end()),
             (QStringList{"UnitLength", "UnitWeight", "UnitTPC", "UnitMCT", "UnitDensity", "UnitVolume", "SurveyMethod", "Condition",
                          "Checks"}));
    // "Checks" comes last and is empty for a new survey.
    expected << QString(); // a fresh survey gives nothing to question
    for (size_t i = 0; i < names.size(); ++i) {
        QString value;
        // Captions are looked up with the same case-insensitive rule, here using upper case.
        QVERIFY2(d->frxRepGetValue(names[i].toUpper(), value), qPrintable(names[i])); // without case, as the others
        QCOMPARE(value, expected[qsizetype(i)]);
    }
    // Not values of the survey: the companion's list of them stays the survey's own.
    for (const QString &n : names)
        QVERIFY(std::find(SurveyDocument::ReportVariableNames().begin(), SurveyDocument::ReportVariableNames().end(), n)
                == SurveyDocument::ReportVariableNames().end());
}

// QTEST_GUILESS_MAIN builds main() around a QCoreApplication and runs every slot. The .moc include
// supplies the meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestSurvey)
#include "tst_survey.moc"
