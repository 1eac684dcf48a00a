/*
 * Tests the cargo-securing document in its advanced and alternative methods. Helpers enter a
 * worked example's inputs and lashing rows by field name. The tests compare forces, verdict texts
 * and result lines, and check when calculation runs and which change and calculated signals fire.
 * They also cover the XML file that is written and read back, the refusal of broken files, and the
 * report variables and data sets.
 */
#include "AppError.h"
#include "SecuringDocument.h"
#include "Xml.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace
{

// Each setter finds the input by its control name and stores the value through the document.
void SetReal(SecuringDocument &doc, const char *name, double value)
{
    doc.SetReal(*FindInputField(QLatin1String(name)), value);
}

void SetIndex(SecuringDocument &doc, const char *name, int index)
{
    doc.SetIndex(*FindInputField(QLatin1String(name)), index);
}

void SetText(SecuringDocument &doc, const char *name, const QString &text)
{
    doc.SetText(*FindInputField(QLatin1String(name)), text);
}

// Removes row 0 until none remain; used to drop the five rows SetupUI creates.
void ClearRows(SecuringDocument &doc)
{
    while (doc.RowCount() > 0)
        doc.RemoveRow(0);
}

// The ship, cargo and stowage of the worked example.
void EnterExampleInputs(SecuringDocument &doc)
{
    SetText(doc, "txtShipName", QStringLiteral("Example Trader"));
    SetReal(doc, "txtShipLength", 120);
    SetReal(doc, "txtShipBreadth", 20);
    SetReal(doc, "txtShipSpeed", 15);
    SetReal(doc, "txtShipGM", 2);
    SetText(doc, "txtCargoName", QStringLiteral("Transformer"));
    SetReal(doc, "txtCargoMass", 50);
    SetReal(doc, "txtCargoLength", 6);
    SetReal(doc, "txtCargoWidth", 3);
    SetReal(doc, "txtCargoHeight", 2.5);
    SetIndex(doc, "cmbVertical", 1);
    SetIndex(doc, "cmbLongitudinal", 5);
    SetIndex(doc, "cmbFriction", 3);
    SetReal(doc, "txtTippingArm", 1.2);
    SetReal(doc, "txtStableArm", 1.4);
}

// Appends a row and fills only the position and the count; every other cell keeps the new row's
// defaults.
void AddAdvancedRow(SecuringDocument &doc, const QString &position, int number)
{
    doc.AppendRow();
    const int r = doc.RowCount() - 1;
    doc.SetCell(r, AdvancedDocument::colPosition, position);
    doc.SetCell(r, AdvancedDocument::colNumber, number);
}

void AddAlternativeRow(SecuringDocument &doc, const QString &vertical, const QString &horizontal)
{
    doc.AppendRow();
    const int r = doc.RowCount() - 1;
    doc.SetCell(r, AlternativeDocument::colVertPos, vertical);
    doc.SetCell(r, AlternativeDocument::colHorizPos, horizontal);
}

// Six rows: three single PORT lashings, one STBD row of two, one PORT->FWD and one STBD->AFT.
void BuildAdvancedExample(AdvancedDocument &doc)
{
    doc.SetupUI();
    ClearRows(doc);
    EnterExampleInputs(doc);
    for (int i = 0; i < 3; ++i)
        AddAdvancedRow(doc, QStringLiteral("PORT"), 1);
    AddAdvancedRow(doc, QStringLiteral("STBD"), 2);
    AddAdvancedRow(doc, QStringLiteral("PORT->FWD"), 1);
    AddAdvancedRow(doc, QStringLiteral("STBD->AFT"), 1);
}

// Six rows: three STBD/FWD, then three PORT/AFT.
void BuildAlternativeExample(AlternativeDocument &doc)
{
    doc.SetupUI();
    ClearRows(doc);
    EnterExampleInputs(doc);
    for (int i = 0; i < 3; ++i)
        AddAlternativeRow(doc, QStringLiteral("STBD"), QStringLiteral("FWD"));
    for (int i = 0; i < 3; ++i)
        AddAlternativeRow(doc, QStringLiteral("PORT"), QStringLiteral("AFT"));
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed QVERIFY returns from this helper only; the calling test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // Gives an empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Passes when the absolute difference is within the tolerance, and prints the actual value to six
// decimals on failure. Both arguments are evaluated more than once.
#define QCOMPARE_NEAR(actual, expected, tolerance)                                                   \
    QVERIFY2(std::abs((actual) - (expected)) <= (tolerance),                                          \
             qPrintable(QStringLiteral("%1 is %2, expected %3").arg(#actual).arg(actual, 0, 'f', 6).arg(expected)))

// Verdict texts, with two spaces after "NOT O.K.".
const QString kPortFailure = QStringLiteral("NOT O.K.  Place More Lashing On P/Side.");
const QString kStbdFailure = QStringLiteral("NOT O.K.  Place More Lashing On S/Side.");
const QString kFwdFailure = QStringLiteral("NOT O.K.  Place More Lashing On Fwd/Side.");
const QString kAftFailure = QStringLiteral("NOT O.K.  Place More Lashing On Aft/Side.");

} // namespace

class TestSecuringDocument : public QObject
{
    Q_OBJECT

private slots:
    void newDocumentRows();
    void advancedWorkedExample();
    void alternativeWorkedExample();
    void alternativeRowCoefficients();
    void alternativeSquareLashingAndEmptySide();
    void advancedPositionsShareStrength();
    void advancedWithoutFriction();
    void verdictTies();
    void calculationWaitsForAllTenValues_data();
    void calculationWaitsForAllTenValues();
    void zeroedValueKeepsResults();
    void advancedNeedsSomeMsl();
    void alternativeRunsWithoutMsl();
    void changeSignals();
    void listWithoutSelection();

    void saveWorkedExample();
    void saveAlternativeRows();
    void roundTrip_data();
    void roundTrip();
    void openFindsValuesAnywhere();
    void openIgnoresLashingsBeyondCount();
    void openRefusals_data();
    void openRefusals();
    void methodFromHeader_data();
    void methodFromHeader();
    void saveFailureLeavesOldFile();

    void reportVariables();
    void reportVariablesBeforeCalculation();
    void advancedDataSetSortedByType();
    void alternativeDataSetInGridOrder();
};

void TestSecuringDocument::newDocumentRows()
{
    AdvancedDocument adv;
    adv.SetupUI();
    // SetupUI creates five rows of Class 1 chain on PORT, each with MSL 90 and angle 40.
    QCOMPARE(adv.RowCount(), 5);
    for (int r = 0; r < 5; ++r)
        QCOMPARE(adv.RowAt(r), (SecuringDocument::Row{QStringLiteral("Class 1 chain"), QStringLiteral("PORT"), 1, 90.0, 40, 1.0}));
    QVERIFY(adv.ResultLines().isEmpty());

    AlternativeDocument alt;
    alt.SetupUI();
    QCOMPARE(alt.RowCount(), 5);
    for (int r = 0; r < 5; ++r) {
        QCOMPARE(alt.TextOf(r, AlternativeDocument::colVertPos), QStringLiteral("STBD"));
        QCOMPARE(alt.TextOf(r, AlternativeDocument::colHorizPos), QStringLiteral("FWD"));
    }
    // A row the user appends starts on the port side.
    alt.AppendRow();
    QCOMPARE(alt.RowAt(5), (SecuringDocument::Row{QStringLiteral("Class 1 chain"), 90.0, 40, QStringLiteral("PORT"), 30,
                                                  QStringLiteral("FWD"), 1.0, 0.0, 0.0, 0.0, 0.0}));
    // The alternative method's list defaults are vertical 3, longitudinal 5 and friction 3.
    QCOMPARE(alt.Inputs().cmbVertical, 3);
    QCOMPARE(alt.Inputs().cmbLongitudinal, 5);
    QCOMPARE(alt.Inputs().cmbFriction, 3);
}

void TestSecuringDocument::advancedWorkedExample()
{
    AdvancedDocument doc;
    BuildAdvancedExample(doc);
    const SecuringResults &r = doc.Results();
    // The tolerances follow the printed precision; for example cf must lie within 5e-5 of 0.8891.
    QCOMPARE_NEAR(r.cf, 0.8891, 5e-5);
    QCOMPARE_NEAR(r.ax, 2.9, 1e-9);
    QCOMPARE_NEAR(r.ay, 6.954, 1e-9);
    QCOMPARE_NEAR(r.az, 4.3, 1e-9);
    QCOMPARE_NEAR(r.Fx, 140.17, 0.005);
    QCOMPARE_NEAR(r.Fy, 331.63, 0.005);
    QCOMPARE_NEAR(r.Fz, 191.15, 0.005);
    QCOMPARE_NEAR(r.portSliding, 377.28, 0.005);
    QCOMPARE_NEAR(r.stbdSliding, 319.75, 0.005);
    QCOMPARE_NEAR(r.fwdSliding, 118.57, 0.005);
    QCOMPARE_NEAR(r.aftSliding, 118.57, 0.005);
    QCOMPARE_NEAR(r.portTipping, 902.7, 1e-9);
    QCOMPARE_NEAR(r.stbdTipping, 848.7, 1e-9);
    QCOMPARE(r.portSlidingResult, QStringLiteral("O.K."));
    QCOMPARE(r.stbdSlidingResult, kStbdFailure);
    QCOMPARE(r.fwdSlidingResult, kFwdFailure);
    QCOMPARE(r.aftSlidingResult, kAftFailure);
    QCOMPARE(r.portTippingResult, QStringLiteral("O.K."));
    QCOMPARE(r.stbdTippingResult, QStringLiteral("O.K."));

    // The advanced method prints forces as whole numbers and accelerations with one decimal:
    // 140.17 becomes "140", 319.75 becomes "320" and 6.954 becomes "7.0". Its separator is 85
    // dashes.
    const QStringList expected{
        " Correction factor \t\tcf = 0.89",
        " Longitudinal acceleration\tAx = 2.9 m/s2\t\t Longitudinal force\t\tFx = 140 kN",
        " Transverse acceleration \tAy = 7.0 m/s2\t\t Transverse force\t\tFy = 332 kN",
        " Vertical acceleration \tAz = 4.3 m/s2\t\t Vertical force\t\tFz = 191 kN",
        QString(85, QLatin1Char('-')),
        " Transverse balance of forces (PORT arrangement)\t377\t>= Fy\t\tO.K.",
        " Transverse balance of forces (STBD arrangement)\t320\t>= Fy\t\t" + kStbdFailure,
        " Longitudinal balance of forces (FWD arrangement)\t119\t>= Fx\t\t" + kFwdFailure,
        " Longitudinal balance of forces (AFT arrangement)\t119\t>= Fx\t\t" + kAftFailure,
        " Transverse tipping (PORT arrangement)\t\t903\t>= Fy * a\tO.K.",
        " Transverse tipping (STBD arrangement)\t\t849\t>= Fy * a\tO.K.",
    };
    QCOMPARE(doc.ResultLines(), expected);
}

void TestSecuringDocument::alternativeWorkedExample()
{
    AlternativeDocument doc;
    BuildAlternativeExample(doc);
    const SecuringResults &r = doc.Results();
    QCOMPARE_NEAR(r.portSliding, 318.40, 0.005);
    QCOMPARE_NEAR(r.stbdSliding, 318.40, 0.005);
    QCOMPARE_NEAR(r.fwdSliding, 204.98, 0.005);
    QCOMPARE_NEAR(r.aftSliding, 204.98, 0.005);
    QCOMPARE_NEAR(r.portTipping, 866.70, 0.005);
    QCOMPARE_NEAR(r.stbdTipping, 866.70, 0.005);
    QCOMPARE(r.portSlidingResult, kPortFailure);
    QCOMPARE(r.stbdSlidingResult, kStbdFailure);
    QCOMPARE(r.fwdSlidingResult, QStringLiteral("O.K."));
    QCOMPARE(r.aftSlidingResult, QStringLiteral("O.K."));
    QCOMPARE(r.portTippingResult, QStringLiteral("O.K."));
    QCOMPARE(r.stbdTippingResult, QStringLiteral("O.K."));

    // The same inputs in the alternative method print two decimals everywhere, for example Ay =
    // 6.95, with a 56-dash separator.
    const QStringList expected{
        " Correction factor \t\tcf = 0.89",
        " Longitudinal acceleration\tAx = 2.90 m/s2\t\t Longitudinal force\t\tFx = 140.17 kN",
        " Transverse acceleration \tAy = 6.95 m/s2\t\t Transverse force\t\tFy = 331.63 kN",
        " Vertical acceleration \tAz = 4.30 m/s2\t\t Vertical force\t\tFz = 191.15 kN",
        QString(56, QLatin1Char('-')),
        " Transverse balance of forces (PORT arrangement)\t318.40\t>= Fy\t\t" + kPortFailure,
        " Transverse balance of forces (STBD arrangement)\t318.40\t>= Fy\t\t" + kStbdFailure,
        " Longitudinal balance of forces (FWD arrangement)\t204.98\t>= Fx\t\tO.K.",
        " Longitudinal balance of forces (AFT arrangement)\t204.98\t>= Fx\t\tO.K.",
        " Transverse tipping (PORT arrangement)\t\t866.70\t>= Fy * a\tO.K.",
        " Transverse tipping (STBD arrangement)\t\t866.70\t>= Fy * a\tO.K.",
    };
    QCOMPARE(doc.ResultLines(), expected);
}

void TestSecuringDocument::alternativeRowCoefficients()
{
    // For α = 40, β = 30 and μ = 0.3. In the rows, CSFy = (90 / 1.35) × 0.8563 = 66.67 × 0.8563 =
    // 57.08, and CSFx = 66.67 × 0.5759 = 38.39.
    QCOMPARE_NEAR(AlternativeDocument::CoefficientFy(40, 30, 0.3), 0.8563, 5e-5);
    QCOMPARE_NEAR(AlternativeDocument::CoefficientFx(40, 30, 0.3), 0.5759, 5e-5);

    AlternativeDocument doc;
    BuildAlternativeExample(doc);
    for (int r = 0; r < doc.RowCount(); ++r) {
        QCOMPARE_NEAR(doc.Cell(r, AlternativeDocument::colFy).toDouble(), 0.8563, 5e-5);
        QCOMPARE_NEAR(doc.Cell(r, AlternativeDocument::colCSFy).toDouble(), 57.08, 0.005);
        QCOMPARE_NEAR(doc.Cell(r, AlternativeDocument::colFx).toDouble(), 0.5759, 5e-5);
        QCOMPARE_NEAR(doc.Cell(r, AlternativeDocument::colCSFx).toDouble(), 38.39, 0.005);
    }
    // A value typed into a computed column lasts until the next calculation.
    doc.SetCell(0, AlternativeDocument::colFy, 5.0);
    QCOMPARE_NEAR(doc.Cell(0, AlternativeDocument::colFy).toDouble(), 0.8563, 5e-5);
}

void TestSecuringDocument::alternativeSquareLashingAndEmptySide()
{
    AlternativeDocument doc;
    BuildAlternativeExample(doc);
    const SecuringResults before = doc.Results();
    // α = β = 0: full strength on its side, nothing along the ship although it names FWD.
    doc.AppendRow();
    const int r = doc.RowCount() - 1;
    doc.SetCell(r, AlternativeDocument::colAlpha, 0);
    doc.SetCell(r, AlternativeDocument::colBeta, 0);
    QCOMPARE(doc.Cell(r, AlternativeDocument::colFy).toDouble(), 1.0);
    QCOMPARE(doc.Cell(r, AlternativeDocument::colFx).toDouble(), 0.0);
    // With Fy coefficient 1, port sliding gains the full 90 / 1.35 = 66.67 kN. Port tipping gains
    // 0.9 × 66.67 times the lever arm 1.0 of a new row.
    QCOMPARE_NEAR(doc.Results().portSliding, before.portSliding + 90 / 1.35, 1e-9);
    QCOMPARE_NEAR(doc.Results().fwdSliding, before.fwdSliding, 1e-9);
    QCOMPARE_NEAR(doc.Results().portTipping, before.portTipping + 0.9 * 90 / 1.35 * 1.0, 1e-9);

    // The empty item: still computed in the row, counted only along the ship.
    doc.SetCell(r, AlternativeDocument::colBeta, 30);
    doc.SetCell(r, AlternativeDocument::colAlpha, 40);
    // Clearing the vertical position leaves CSFy computed in the row but adds it to no side. Only
    // the CSFx of 38.39 reaches forward sliding.
    doc.SetCell(r, AlternativeDocument::colVertPos, QString());
    QCOMPARE_NEAR(doc.Cell(r, AlternativeDocument::colCSFy).toDouble(), 57.08, 0.005);
    QCOMPARE_NEAR(doc.Results().portSliding, before.portSliding, 1e-9);
    QCOMPARE_NEAR(doc.Results().stbdSliding, before.stbdSliding, 1e-9);
    QCOMPARE_NEAR(doc.Results().portTipping, before.portTipping, 1e-9);
    QCOMPARE_NEAR(doc.Results().fwdSliding, before.fwdSliding + 38.39, 0.005);
}

void TestSecuringDocument::advancedPositionsShareStrength()
{
    AdvancedDocument doc;
    BuildAdvancedExample(doc);
    const SecuringResults before = doc.Results();
    // cs = 90 / 1.5 = 60 kN. f = 0.3 sin 40° + cos 40° ≈ 0.959, so a single lashing adds about
    // 57.5 kN.
    const double cs = 90 / 1.5;
    const double f = 0.3 * std::sin(40 * M_PI / 180) + std::cos(40 * M_PI / 180);

    AddAdvancedRow(doc, QStringLiteral("PORT->FWD"), 1);
    // A diagonal PORT->FWD row counts in full on port and half forward. It also adds 0.9 × cs ×
    // lever arm 1.0 to port tipping and leaves aft untouched.
    QCOMPARE_NEAR(doc.Results().portSliding - before.portSliding, cs * f, 1e-9);
    QCOMPARE_NEAR(doc.Results().fwdSliding - before.fwdSliding, 0.5 * cs * f, 1e-9);
    QCOMPARE_NEAR(doc.Results().portTipping - before.portTipping, 0.9 * cs * 1.0, 1e-9);
    QCOMPARE_NEAR(doc.Results().aftSliding, before.aftSliding, 1e-9);

    const SecuringResults middle = doc.Results();
    AddAdvancedRow(doc, QStringLiteral("FWD"), 1);
    // A plain FWD row adds only to forward sliding.
    QCOMPARE_NEAR(doc.Results().fwdSliding - middle.fwdSliding, cs * f, 1e-9);
    QCOMPARE_NEAR(doc.Results().portSliding, middle.portSliding, 1e-9);
    QCOMPARE_NEAR(doc.Results().portTipping, middle.portTipping, 1e-9);
    QCOMPARE_NEAR(doc.Results().stbdTipping, middle.stbdTipping, 1e-9);

    // A row without a position adds nothing anywhere.
    doc.SetCell(doc.RowCount() - 1, AdvancedDocument::colPosition, QVariant());
    QCOMPARE_NEAR(doc.Results().fwdSliding, middle.fwdSliding, 1e-9);
}

void TestSecuringDocument::advancedWithoutFriction()
{
    AdvancedDocument doc;
    BuildAdvancedExample(doc);
    SetIndex(doc, "cmbFriction", 0);
    const double f = std::cos(40 * M_PI / 180);
    // Friction index 0 leaves f = cos 40° ≈ 0.766. Port counts four single rows (three PORT and
    // one PORT->FWD): 4 × 60 × 0.766 ≈ 183.9. Forward gets half of the diagonal: 0.5 × 60 × 0.766
    // ≈ 23.0.
    QCOMPARE_NEAR(doc.Results().portSliding, 4 * 60 * f, 1e-9);
    QCOMPARE_NEAR(doc.Results().fwdSliding, 0.5 * 60 * f, 1e-9);
    // Vertical lashings without friction hold nothing sideways.
    for (int r = 0; r < doc.RowCount(); ++r)
        doc.SetCell(r, AdvancedDocument::colVerticalAngle, 90);
    QCOMPARE_NEAR(doc.Results().portSliding, 0.0, 1e-9);
    QCOMPARE_NEAR(doc.Results().stbdSliding, 0.0, 1e-9);
    QCOMPARE_NEAR(doc.Results().aftSliding, 0.0, 1e-9);
}

void TestSecuringDocument::verdictTies()
{
    // cf exactly 1, no wind or sloshing, no friction and f = 1: both the port sliding capacity
    // and Fy come out at exactly 54 kN, and the tipping moment equals the stability moment.
    AdvancedDocument doc;
    doc.SetupUI();
    ClearRows(doc);
    SetReal(doc, "txtShipLength", 100);
    SetReal(doc, "txtShipSpeed", 15);
    SetReal(doc, "txtShipBreadth", 26);
    SetReal(doc, "txtShipGM", 2);
    SetReal(doc, "txtCargoMass", 10);
    SetReal(doc, "txtCargoLength", 4);
    SetReal(doc, "txtCargoWidth", 2);
    SetReal(doc, "txtCargoHeight", 2);
    SetIndex(doc, "cmbVertical", 2);
    SetIndex(doc, "cmbFriction", 0);
    SetReal(doc, "txtTippingArm", 9.81);
    SetReal(doc, "txtStableArm", 5.4);
    AddAdvancedRow(doc, QStringLiteral("PORT"), 1);
    // 81 / 1.5 = 54 kN with f = cos 0 = 1, equal to Fy. The lever arm of 0 keeps the lashing out
    // of tipping, so port tipping comes only from the cargo's stable arm: 5.4 × 10 × 9.81 = 529.74
    // = 9.81 × 54.
    doc.SetCell(0, AdvancedDocument::colMSL, 81.0);
    doc.SetCell(0, AdvancedDocument::colVerticalAngle, 0);
    doc.SetCell(0, AdvancedDocument::colLeverArm, 0.0);

    const SecuringResults &r = doc.Results();
    QCOMPARE(r.Fy, 54.0);
    QCOMPARE(r.portSliding, r.Fy);
    QCOMPARE(r.portSlidingResult, QStringLiteral("O.K."));
    QCOMPARE(9.81 * r.Fy, r.portTipping);
    QCOMPARE(r.portTippingResult, QStringLiteral("O.K."));
    QCOMPARE(r.stbdTippingResult, QStringLiteral("O.K."));
    QCOMPARE(r.stbdSlidingResult, kStbdFailure);
    // The balances the chart draws judge alike: a tie holds, with no margin.
    auto holding = [&doc] {
        QList<bool> holds;
        for (const SecuringBalance &b : doc.Balances())
            holds << b.holds;
        return holds;
    };
    // Order: port, stbd, fwd and aft sliding, then port and stbd tipping. Forward and aft have no
    // lashing and fail.
    QCOMPARE(holding(), (QList<bool>{true, false, false, false, true, true}));
    QCOMPARE(doc.Balances()[0].Margin(), 0.0);
    QCOMPARE(doc.Balances()[0].MarginPercent().value(), 0.0);
    QCOMPARE(doc.Balances()[4].required, 9.81 * 54.0);

    // 80.9 / 1.5 ≈ 53.93 < 54, so port sliding fails. Then 9.82 × 54 = 530.28 > 529.74, so both
    // tipping checks fail.
    doc.SetCell(0, AdvancedDocument::colMSL, 80.9);
    QCOMPARE(doc.Results().portSlidingResult, kPortFailure);
    SetReal(doc, "txtTippingArm", 9.82);
    QCOMPARE(doc.Results().portTippingResult, kPortFailure);
    QCOMPARE(doc.Results().stbdTippingResult, kStbdFailure);
    QCOMPARE(holding(), (QList<bool>{false, false, false, false, false, false}));
    QVERIFY(doc.Balances()[0].Margin() < 0);
    // Nothing to judge before a calculation, and no share of nothing.
    QVERIFY(AdvancedDocument().Balances().empty());
    const SecuringBalance nothingToHold{QStringLiteral("x"), QStringLiteral("kN"), 0, 5, true};
    QVERIFY(!nothingToHold.MarginPercent());
}

void TestSecuringDocument::calculationWaitsForAllTenValues_data()
{
    QTest::addColumn<int>("method");
    QTest::newRow("advanced") << int(TSecuringMethod::smAdvanced);
    QTest::newRow("alternative") << int(TSecuringMethod::smAlternative);
}

void TestSecuringDocument::calculationWaitsForAllTenValues()
{
    QFETCH(int, method);
    // Runs the same check for each method through the factory.
    auto doc = SecuringDocument::Create(TSecuringMethod(method));
    doc->SetupUI();
    const char *names[] = {"txtShipLength", "txtShipBreadth", "txtShipSpeed", "txtShipGM", "txtCargoMass",
                           "txtCargoLength", "txtCargoWidth", "txtCargoHeight", "txtTippingArm", "txtStableArm"};
    for (const char *name : names) {
        // Results stay empty until the tenth value is given, however the others are set.
        QVERIFY2(doc->ResultLines().isEmpty(), name);
        // Negative values count as given.
        SetReal(*doc, name, QLatin1String(name) == QLatin1String("txtStableArm") ? -1.0 : 2.0);
    }
    QCOMPARE(doc->ResultLines().size(), 11);
}

void TestSecuringDocument::zeroedValueKeepsResults()
{
    AdvancedDocument doc;
    BuildAdvancedExample(doc);
    const QStringList lines = doc.ResultLines();
    // A zero cargo mass stops calculation, so even an explicit CalculateAll keeps the previous
    // lines and forces. Restoring the mass recalculates, now with the changed vertical position.
    SetReal(doc, "txtCargoMass", 0);
    SetIndex(doc, "cmbVertical", 0);
    doc.CalculateAll();
    QCOMPARE(doc.ResultLines(), lines);
    QCOMPARE_NEAR(doc.Results().Fy, 331.63, 0.005);
    SetReal(doc, "txtCargoMass", 50);
    QVERIFY(doc.ResultLines() != lines);
}

void TestSecuringDocument::advancedNeedsSomeMsl()
{
    AdvancedDocument doc;
    BuildAdvancedExample(doc);
    for (int r = 0; r < doc.RowCount(); ++r)
        doc.SetCell(r, AdvancedDocument::colMSL, 0.0);
    // The last calculation ran while one row still had its MSL.
    const QStringList lowerHold = doc.ResultLines();
    SetIndex(doc, "cmbVertical", 3);
    QCOMPARE(doc.ResultLines(), lowerHold);
    // An empty MSL cell counts 0 in the footer sum as well.
    doc.SetCell(0, AdvancedDocument::colMSL, QVariant());
    doc.CalculateAll();
    QCOMPARE(doc.ResultLines(), lowerHold);
    // One non-zero MSL is enough to calculate. The footer sum counts the empty cell as 0, giving
    // 0.1.
    doc.SetCell(1, AdvancedDocument::colMSL, 0.1);
    QVERIFY(doc.ResultLines() != lowerHold);
    QCOMPARE(doc.ColumnSum(AdvancedDocument::colMSL), 0.1);
}

void TestSecuringDocument::alternativeRunsWithoutMsl()
{
    AlternativeDocument doc;
    BuildAlternativeExample(doc);
    for (int r = 0; r < doc.RowCount(); ++r)
        doc.SetCell(r, AlternativeDocument::colMSL, 0.0);
    const double m = 50, g = 9.81, mu = 0.3;
    // Without MSL only friction holds. Port = 50 × 0.3 × 9.81 = 147.15. Forward = (490.5 − Fz) ×
    // 0.3. Stbd tipping = 50 × 1.4 × 9.81 = 686.7.
    QCOMPARE_NEAR(doc.Results().portSliding, m * mu * g, 1e-9);
    QCOMPARE_NEAR(doc.Results().fwdSliding, (m * g - doc.Results().Fz) * mu, 1e-9);
    QCOMPARE_NEAR(doc.Results().stbdTipping, m * 1.4 * g, 1e-9);
}

void TestSecuringDocument::changeSignals()
{
    AdvancedDocument doc;
    doc.SetupUI();
    QSignalSpy changed(&doc, &SecuringDocument::changed);
    QSignalSpy calculated(&doc, &SecuringDocument::calculated);
    SetText(doc, "txtRemarks", QStringLiteral("lashed at sea"));
    // Each edited input emits changed once, and nothing calculates while values are missing.
    QCOMPARE(changed.count(), 1);
    SetReal(doc, "txtShipLength", 100);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(calculated.count(), 0);

    BuildAdvancedExample(doc);
    changed.clear();
    calculated.clear();
    SetText(doc, "txtShipName", QStringLiteral("Other"));
    // A name change does not recalculate.
    QCOMPARE(calculated.count(), 0);
    // A recalculating change marks the document before and after the calculation.
    doc.SetCheck(*FindInputField(QStringLiteral("ckRestrictedArea")), true);
    QCOMPARE(calculated.count(), 1);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(doc.Inputs().ckRestrictedArea, true);
    // In a restricted area the sloshing term is 0.
    QCOMPARE(doc.Results().sloshingY, 0.0);
    doc.CalculateAll();
    // An explicit CalculateAll emits calculated once and changed once.
    QCOMPARE(calculated.count(), 2);
    QCOMPARE(changed.count(), 4);
}

void TestSecuringDocument::listWithoutSelection()
{
    AdvancedDocument doc;
    BuildAdvancedExample(doc);
    SetIndex(doc, "cmbVertical", -1);
    // -1 is kept as "no selection", and an index outside the list such as 42 is stored as -1.
    SetIndex(doc, "cmbLongitudinal", 42);
    QCOMPARE(doc.Inputs().cmbLongitudinal, -1);
    // No selection: Deck High at 0.0 L without friction.
    QCOMPARE(doc.Results().ax, 3.8);
    QCOMPARE_NEAR(doc.Results().ay, 7.1 * 1.19, 1e-9);
    QCOMPARE(doc.Results().az, 7.6);
    // No friction selection gives the same port sliding as friction index 0.
    SetIndex(doc, "cmbFriction", -1);
    QCOMPARE_NEAR(doc.Results().portSliding, 4 * 60 * std::cos(40 * M_PI / 180), 1e-9);
    // The report shows an empty text for an unselected vertical position.
    QCOMPARE(doc.ReportValue(QStringLiteral("Vertical"))->toString(), QString());
}

void TestSecuringDocument::saveWorkedExample()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("example.cwf"));
    AdvancedDocument doc;
    BuildAdvancedExample(doc);
    doc.SaveVoyage(path);

    const QByteArray bytes = ReadFile(path);
    // The header is compared byte for byte, including the CRLF line ends and tab indentation.
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Cinchwell>\r\n\t<Header>\r\n"
                             "\t\t<Contents>Cinchwell</Contents>\r\n\t\t<Version>9.8.0.0</Version>\r\n"
                             "\t\t<CalcMethod>Advanced</CalcMethod>\r\n\t</Header>\r\n"));

    const XmlDocument xml = XmlDocument::LoadBytes(bytes);
    const pugi::xml_node top = xml.Node();
    auto text = [&](const char *name) { return NodeText(FindFirst(top, name)); };
    // Numbers are written without trailing zeros (120, 2.5), and lists as their indices.
    QCOMPARE(text("ShipLength"), QStringLiteral("120"));
    QCOMPARE(text("ShipGm"), QStringLiteral("2"));
    QCOMPARE(text("CargoHeight"), QStringLiteral("2.5"));
    QCOMPARE(text("VertPosition"), QStringLiteral("1"));
    QCOMPARE(text("LongPosition"), QStringLiteral("5"));
    QCOMPARE(text("FrictionCoef"), QStringLiteral("3"));
    QCOMPARE(text("TippingArm"), QStringLiteral("1.2"));
    QCOMPARE(text("RestrictedArea"), QStringLiteral("false"));
    QCOMPARE(text("LashingsCount"), QStringLiteral("6"));

    auto childNames = [](pugi::xml_node n) {
        QStringList names;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            names << QString::fromUtf8(c.name());
        return names;
    };
    // The root's children must come in this order, with one Lashing per row after General.
    QCOMPARE(childNames(xml.Root()),
             (QStringList{"Header", "ShipParticulars", "CargoParticulars", "General", "Lashing", "Lashing", "Lashing",
                          "Lashing", "Lashing", "Lashing"}));
    QCOMPARE(childNames(FindFirst(top, "ShipParticulars")),
             (QStringList{"ShipName", "ShipLength", "ShipGm", "ShipBreadth", "ShipSpeed"}));
    QCOMPARE(childNames(FindFirst(top, "CargoParticulars")),
             (QStringList{"CargoName", "CargoMass", "CargoLength", "CargoWidth", "CargoHeight", "VertPosition",
                          "LongPosition", "FrictionCoef", "TippingArm", "StableArm"}));
    QCOMPARE(childNames(FindFirst(top, "General")), (QStringList{"RestrictedArea", "LashingsCount", "Remarks"}));

    const std::vector<pugi::xml_node> lashings = FindAll(top, "Lashing");
    QCOMPARE(lashings.size(), size_t(6));
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(childNames(lashings[size_t(i)]),
                 (QStringList{"LashingID", "Type", "Position", "Number", "MSL", "VertAngle", "LeverArm"}));
        // LashingID counts from 0 in row order.
        QCOMPARE(NodeText(ChildByName(lashings[size_t(i)], "LashingID")), QString::number(i));
    }
    QCOMPARE(NodeText(ChildByName(lashings[4], "Position")), QStringLiteral("PORT->FWD"));
    QCOMPARE(NodeText(ChildByName(lashings[3], "Number")), QStringLiteral("2"));
    // Empty remarks may be written as either form of an empty element.
    QVERIFY(bytes.contains("\t\t<Remarks />\r\n") || bytes.contains("\t\t<Remarks/>\r\n"));
}

void TestSecuringDocument::saveAlternativeRows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alt.cwf"));
    AlternativeDocument doc;
    BuildAlternativeExample(doc);
    doc.SetCell(0, AlternativeDocument::colVertPos, QString());
    // Empty cells are written with their stand-in values.
    doc.SetCell(1, AlternativeDocument::colType, QString());
    doc.SetCell(1, AlternativeDocument::colMSL, QVariant());
    doc.SaveVoyage(path);

    const XmlDocument xml = XmlDocument::LoadFile(path);
    QCOMPARE(NodeText(FindFirst(xml.Node(), "CalcMethod")), QStringLiteral("Alternative"));
    const std::vector<pugi::xml_node> lashings = FindAll(xml.Node(), "Lashing");
    QCOMPARE(lashings.size(), size_t(6));
    QStringList names;
    for (pugi::xml_node c = lashings[0].first_child(); c; c = c.next_sibling())
        names << QString::fromUtf8(c.name());
    QCOMPARE(names, (QStringList{"LashingID", "Type", "MSL", "Alpha", "VertPos", "Beta", "HorizPos", "LeverArm", "Fy", "Fx"}));
    // An empty position is written as an empty element, while an empty type and MSL are written as
    // "Class 1 chain" and "0".
    QCOMPARE(NodeText(ChildByName(lashings[0], "VertPos")), QString());
    QCOMPARE(NodeText(ChildByName(lashings[1], "Type")), QStringLiteral("Class 1 chain"));
    QCOMPARE(NodeText(ChildByName(lashings[1], "MSL")), QStringLiteral("0"));
    // A computed force is stored in full, so that the file holds what the report printed.
    QVERIFY(NodeText(ChildByName(lashings[2], "Fy")).startsWith(QStringLiteral(".85625")));
    QCOMPARE(NodeText(ChildByName(lashings[5], "HorizPos")), QStringLiteral("AFT"));
}

void TestSecuringDocument::roundTrip_data()
{
    QTest::addColumn<int>("method");
    QTest::newRow("advanced") << int(TSecuringMethod::smAdvanced);
    QTest::newRow("alternative") << int(TSecuringMethod::smAlternative);
}

void TestSecuringDocument::roundTrip()
{
    QFETCH(int, method);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trip.cwf"));
    auto doc = SecuringDocument::Create(TSecuringMethod(method));
    doc->SetupUI();
    // XML-special and non-ASCII characters in the name must survive the round trip.
    SetText(*doc, "txtShipName", QStringLiteral("Ærø & <Sons>"));
    SetReal(*doc, "txtShipLength", 12.3456789);
    SetReal(*doc, "txtShipGM", 0.85);
    SetReal(*doc, "txtShipBreadth", -3);
    SetIndex(*doc, "cmbVertical", 0);
    SetIndex(*doc, "cmbLongitudinal", 10);
    SetIndex(*doc, "cmbFriction", 0);
    doc->SetCheck(*FindInputField(QStringLiteral("ckRestrictedArea")), true);
    SetText(*doc, "txtRemarks", QStringLiteral("two\nlines"));
    doc->SetCell(2, 0, QStringLiteral("Web lashing 5t"));
    doc->SaveVoyage(path);

    // 0.85 is written as ".85".
    QCOMPARE(NodeText(FindFirst(XmlDocument::LoadFile(path).Node(), "ShipGm")), QStringLiteral(".85"));

    auto back = SecuringDocument::Create(TSecuringMethod(method));
    QSignalSpy changed(back.get(), &SecuringDocument::changed);
    back->OpenVoyage(path);
    // Opening a file does not emit changed.
    QCOMPARE(changed.count(), 0);
    const SecuringInputs &a = back->Inputs();
    QCOMPARE(a.txtShipName, QStringLiteral("Ærø & <Sons>"));
    QCOMPARE(a.txtShipLength, 12.3456789); // every digit typed comes back
    QCOMPARE(a.txtShipGM, 0.85);
    QCOMPARE(a.txtShipBreadth, -3.0);
    QCOMPARE(a.cmbVertical, 0);
    QCOMPARE(a.cmbLongitudinal, 10);
    QCOMPARE(a.cmbFriction, 0);
    QCOMPARE(a.ckRestrictedArea, true);
    // The remarks are compared with the saved document's own value, not with the typed literal.
    QCOMPARE(a.txtRemarks, doc->Inputs().txtRemarks);
    QCOMPARE(back->RowCount(), 5);
    // The five rows from SetupUI, including the type changed in row 2, come back unchanged.
    for (int r = 0; r < 5; ++r)
        QCOMPARE(back->RowAt(r), doc->RowAt(r));
}

void TestSecuringDocument::openFindsValuesAnywhere()
{
    QTemporaryDir dir;
    const QString source = QStringLiteral(SUITE_TEST_DATA_DIR "/cinchwell/alternative-example.cwf");
    QByteArray bytes = ReadFile(source);
    QVERIFY(!bytes.isEmpty());
    // Move the ship's name out of its group, directly under the root.
    bytes.replace("<ShipName>Example Trader</ShipName>", "");
    // A value is found by its element name anywhere in the document, even in lower case and
    // outside its group.
    bytes.replace("<Cinchwell>", "<Cinchwell><shipname>Moved Name</shipname>");
    const QString path = dir.filePath(QStringLiteral("moved.cwf"));
    WriteFile(path, bytes);

    auto doc = OpenSecuringDocument(path);
    QCOMPARE(doc->Method(), TSecuringMethod::smAlternative);
    QCOMPARE(doc->Inputs().txtShipName, QStringLiteral("Moved Name"));
    // The stored coefficients are replaced by the calculation that follows opening.
    QCOMPARE_NEAR(doc->Cell(0, AlternativeDocument::colFy).toDouble(), 0.8563, 5e-5);
    QCOMPARE_NEAR(doc->Cell(0, AlternativeDocument::colCSFy).toDouble(), 57.08, 0.005);
    QCOMPARE(doc->Results().portSlidingResult, kPortFailure);

    AlternativeDocument raw;
    raw.OpenVoyage(path);
    // OpenVoyage alone keeps the values stored in the file.
    QCOMPARE(raw.Cell(0, AlternativeDocument::colFy).toDouble(), 0.5);
    QCOMPARE(raw.Cell(0, AlternativeDocument::colCSFy).toDouble(), 0.0);
}

void TestSecuringDocument::openIgnoresLashingsBeyondCount()
{
    QTemporaryDir dir;
    QByteArray bytes = ReadFile(QStringLiteral(SUITE_TEST_DATA_DIR "/cinchwell/advanced-example.cwf"));
    // With LashingsCount 2, only the first two Lashing elements are read.
    bytes.replace("<LashingsCount>6</LashingsCount>", "<LashingsCount>2</LashingsCount>");
    const QString path = dir.filePath(QStringLiteral("two.cwf"));
    WriteFile(path, bytes);
    AdvancedDocument doc;
    doc.OpenVoyage(path);
    QCOMPARE(doc.RowCount(), 2);
    QCOMPARE(doc.Inputs().txtShipLength, 120.0);
}

void TestSecuringDocument::openRefusals_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    // Each row replaces `from` with `to` in the advanced example; an empty `to` removes the
    // element.
    QTest::newRow("missing single value") << QByteArray("<StableArm>1.4</StableArm>") << QByteArray();
    QTest::newRow("missing lashing value") << QByteArray("<VertAngle>40</VertAngle>") << QByteArray();
    QTest::newRow("missing count") << QByteArray("<LashingsCount>6</LashingsCount>") << QByteArray();
    // The letter O in place of a zero.
    QTest::newRow("bad number") << QByteArray("<ShipLength>120</ShipLength>") << QByteArray("<ShipLength>12O</ShipLength>");
    QTest::newRow("decimal comma") << QByteArray("<ShipGm>2</ShipGm>") << QByteArray("<ShipGm>2,5</ShipGm>");
    QTest::newRow("bad boolean") << QByteArray("<RestrictedArea>false</RestrictedArea>")
                                 << QByteArray("<RestrictedArea>no</RestrictedArea>");
    QTest::newRow("fewer lashings than counted") << QByteArray("<LashingsCount>6</LashingsCount>")
                                                 << QByteArray("<LashingsCount>7</LashingsCount>");
    QTest::newRow("not well-formed") << QByteArray("</Cinchwell>") << QByteArray();
}

void TestSecuringDocument::openRefusals()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QTemporaryDir dir;
    QByteArray bytes = ReadFile(QStringLiteral(SUITE_TEST_DATA_DIR "/cinchwell/advanced-example.cwf"));
    QVERIFY(bytes.contains(from));
    bytes.replace(from, to);
    const QString path = dir.filePath(QStringLiteral("bad.cwf"));
    WriteFile(path, bytes);

    AdvancedDocument doc;
    doc.SetupUI();
    QVERIFY_THROWS_EXCEPTION(AppError, doc.OpenVoyage(path));
    // Nothing half-read.
    QCOMPARE(doc.RowCount(), 5);
    QCOMPARE(doc.Inputs().txtShipLength, 0.0);
    try {
        OpenSecuringDocument(path);
        QFAIL("opened");
    } catch (const AppError &e) {
        // Every refusal gives the same message, naming the path.
        QCOMPARE(e.message(), QStringLiteral("Unable to open the file: ") + path);
    }
}

void TestSecuringDocument::methodFromHeader_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("method"); // -1: refused
    // Method column: 0 is Advanced, 1 is Alternative, and -1 means the file is refused.
    QTest::newRow("advanced") << QByteArray("<Contents>Cinchwell</Contents><CalcMethod>Advanced</CalcMethod>") << 0;
    QTest::newRow("alternative") << QByteArray("<Contents>Cinchwell</Contents><CalcMethod>Alternative</CalcMethod>") << 1;
    // Contents and CalcMethod are found anywhere in the header, even nested.
    QTest::newRow("header elements anywhere")
        << QByteArray("<X><CalcMethod>Alternative</CalcMethod></X><Contents>Cinchwell</Contents>") << 1;
    QTest::newRow("method missing") << QByteArray("<Contents>Cinchwell</Contents>") << -1;
    QTest::newRow("method empty") << QByteArray("<Contents>Cinchwell</Contents><CalcMethod/>") << -1;
    QTest::newRow("method unknown") << QByteArray("<Contents>Cinchwell</Contents><CalcMethod>3</CalcMethod>") << -1;
    QTest::newRow("other program") << QByteArray("<Contents>Keelmark</Contents><CalcMethod>Advanced</CalcMethod>") << -1;
    QTest::newRow("contents missing") << QByteArray("<CalcMethod>Advanced</CalcMethod>") << -1;
}

void TestSecuringDocument::methodFromHeader()
{
    QFETCH(QByteArray, header);
    QFETCH(int, method);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.cwf"));
    WriteFile(path, "<?xml version=\"1.0\"?><Cinchwell><Header>" + header + "</Header></Cinchwell>");
    if (method >= 0) {
        QCOMPARE(int(ReadSecuringMethod(path)), method);
        return;
    }
    try {
        ReadSecuringMethod(path);
        QFAIL("accepted");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to open the file: ") + path);
    }
}

void TestSecuringDocument::saveFailureLeavesOldFile()
{
    QTemporaryDir dir;
    AdvancedDocument doc;
    doc.SetupUI();
    // Saving into a folder that does not exist throws.
    QVERIFY_THROWS_EXCEPTION(AppError, doc.SaveVoyage(dir.filePath(QStringLiteral("no/such/folder/x.cwf"))));
    const QString path = dir.filePath(QStringLiteral("keep.cwf"));
    WriteFile(path, "old");
    // The folder loses write permission so that the save should fail while "old" is still there.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    bool threw = false;
    try {
        doc.SaveVoyage(path);
    } catch (const AppError &) {
        threw = true;
    }
    // Permissions are restored before any check, so the temporary folder can still be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A process that can write into the folder regardless skips the test rather than failing it.
    if (!threw)
        QSKIP("running with rights to write into a read-only folder");
    QCOMPARE(ReadFile(path), QByteArray("old"));
}

void TestSecuringDocument::reportVariables()
{
    AdvancedDocument doc;
    BuildAdvancedExample(doc);
    SetText(doc, "txtRemarks", QStringLiteral("Checked"));
    auto value = [&](const char *name) { return doc.ReportValue(QLatin1String(name)).value_or(QVariant(QStringLiteral("?"))).toString(); };
    QCOMPARE(value("Length"), QStringLiteral("120.00 m"));
    // Variable names are matched without regard to case.
    QCOMPARE(value("length"), QStringLiteral("120.00 m"));
    QCOMPARE(value("LENGTH"), QStringLiteral("120.00 m"));
    QCOMPARE(value("Speed"), QStringLiteral("15.00 kt"));
    QCOMPARE(value("BGM"), QStringLiteral("10.00"));
    QCOMPARE(value("VesselName"), QStringLiteral("Example Trader"));
    QCOMPARE(value("CargoSpec"), QStringLiteral("Transformer"));
    QCOMPARE(value("Vertical"), QStringLiteral("Deck Low"));
    QCOMPARE(value("Longitudinal"), QStringLiteral("0.5"));
    QCOMPARE(value("Friction"), QStringLiteral("0.3"));
    QCOMPARE(value("CargoHeight"), QStringLiteral("2.50 m"));
    QCOMPARE(value("CargoMass"), QStringLiteral("50.00 t"));
    QCOMPARE(value("CargoTippingArm"), QStringLiteral("1.20 m"));
    QCOMPARE(value("ay"), QStringLiteral("6.95 m/s2"));
    QCOMPARE(value("Fy"), QStringLiteral("331.63 kN"));
    QCOMPARE(value("PortSliding"), QStringLiteral("377.28"));
    QCOMPARE(value("StbdTipping"), QStringLiteral("848.70"));
    QCOMPARE(value("StbdSlidingResult"), kStbdFailure);
    QCOMPARE(value("portslidingresult"), QStringLiteral("O.K."));
    QCOMPARE(value("Remarks"), QStringLiteral("Checked"));
    // An unknown name gives no value.
    QVERIFY(!doc.ReportValue(QStringLiteral("NoSuchVariable")).has_value());
    QCOMPARE(doc.ReportVariables().size(), size_t(35));

    SetReal(doc, "txtShipGM", 0);
    const QVariant bgm = *doc.ReportValue(QStringLiteral("BGM"));
    // With GM 0, BGM comes back as a number rather than formatted text.
    QVERIFY(bgm.typeId() != QMetaType::QString);
    QCOMPARE(bgm.toDouble(), 0.0);
}

void TestSecuringDocument::reportVariablesBeforeCalculation()
{
    AlternativeDocument doc;
    doc.SetupUI();
    // Before any calculation, forces print as zero and verdicts are empty. The default vertical
    // index 3 shows as Lower Hold.
    QCOMPARE(doc.ReportValue(QStringLiteral("Fx"))->toString(), QStringLiteral("0.00 kN"));
    QCOMPARE(doc.ReportValue(QStringLiteral("AftSliding"))->toString(), QStringLiteral("0.00"));
    QCOMPARE(doc.ReportValue(QStringLiteral("AftSlidingResult"))->toString(), QString());
    QCOMPARE(doc.ReportValue(QStringLiteral("Vertical"))->toString(), QStringLiteral("Lower Hold"));
}

void TestSecuringDocument::advancedDataSetSortedByType()
{
    AdvancedDocument doc;
    BuildAdvancedExample(doc);
    doc.SetCell(0, AdvancedDocument::colType, QStringLiteral("Wire rope"));
    doc.SetCell(2, AdvancedDocument::colType, QStringLiteral("chain 13 mm"));
    doc.SetCell(4, AdvancedDocument::colType, QString()); // empty: reported as "Class 1 chain"
    doc.SetCell(5, AdvancedDocument::colNumber, QVariant());

    const std::vector<ReportDataSet> sets = doc.ReportDataSets();
    QCOMPARE(sets.size(), size_t(1));
    const ReportDataSet &set = sets[0];
    QCOMPARE(set.name, QStringLiteral("frxDBDataset"));
    QCOMPARE(set.fields, (QStringList{"RecId", "Type", "Position", "Number", "MSL", "VerticalAngle", "LeverArm"}));
    QStringList order;
    for (const QVariantList &row : set.rows)
        order << row[0].toString() + QLatin1Char(':') + row[1].toString();
    // Rows are sorted by type without regard to case, so "chain 13 mm" comes before "Class 1
    // chain". Rows of equal type keep grid order (RecId 2, 4, 5, 6). The empty type of RecId 5
    // sorts as Class 1 chain.
    QCOMPARE(order, (QStringList{"3:chain 13 mm", "2:Class 1 chain", "4:Class 1 chain", "5:Class 1 chain",
                                 "6:Class 1 chain", "1:Wire rope"}));
    // RecId 6, whose number was cleared, reports an Int 0.
    QCOMPARE(set.rows[4][3].toInt(), 0);
    QCOMPARE(set.rows[4][3].typeId(), QMetaType::Int);
    // rows[3] is RecId 5, the PORT->FWD row, and rows[2] is RecId 4, the STBD row of two.
    QCOMPARE(set.rows[3][2].toString(), QStringLiteral("PORT->FWD"));
    QCOMPARE(set.rows[2][3].toInt(), 2);
}

void TestSecuringDocument::alternativeDataSetInGridOrder()
{
    AlternativeDocument doc;
    BuildAlternativeExample(doc);
    doc.SetCell(0, AlternativeDocument::colType, QStringLiteral("Zurrgurt"));
    const ReportDataSet set = doc.LashingDataSet();
    QCOMPARE(set.name, QStringLiteral("frxDBDataset"));
    QCOMPARE(set.fields, (QStringList{"RecId", "mtType", "mtMSL", "mtAlpha", "mtVertPos", "mtBeta", "mtHorizPos", "mtC",
                                      "mtFy", "mtCSFy", "mtFx", "mtCSFx"}));
    QCOMPARE(set.rows.size(), size_t(6));
    // Rows stay in grid order and RecId counts from 1.
    QCOMPARE(set.rows[0][0].toInt(), 1);
    QCOMPARE(set.rows[0][1].toString(), QStringLiteral("Zurrgurt"));
    QCOMPARE(set.rows[5][4].toString(), QStringLiteral("PORT"));
    QCOMPARE(set.rows[5][6].toString(), QStringLiteral("AFT"));
    // Index 9 is mtCSFy and index 11 is mtCSFx, the row values 57.08 and 38.39.
    QCOMPARE_NEAR(set.rows[5][9].toDouble(), 57.08, 0.005);
    QCOMPARE_NEAR(set.rows[5][11].toDouble(), 38.39, 0.005);
}

QTEST_GUILESS_MAIN(TestSecuringDocument)
#include "tst_securingdocument.moc"
