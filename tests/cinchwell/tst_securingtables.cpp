/*
 * Checks the securing-table functions against fixed numbers: table interpolation with clamped
 * ends, the length-and-speed factor and its cut-offs, the transverse, vertical and longitudinal
 * accelerations by stowage level and position, wind and sloshing forces, the lashing factor and
 * the combined forces. Levels are passed as integers; the rows name 0 to 3 as deck high, deck low,
 * tween deck and lower hold, and any other level is expected to give a neutral 1.0. Each
 * data-driven slot has a _data method that builds named rows and a slot that fetches them and
 * compares, exactly or within a stated tolerance.
 */
#include "SecuringTables.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace SecuringTables;

class TestSecuringTables : public QObject
{
    Q_OBJECT

private slots:
    void interpolate_data();
    void interpolate();
    void lengthSpeedFactor_data();
    void lengthSpeedFactor();
    void referenceShipIsExactlyOne();
    void transverseAcceleration_data();
    void transverseAcceleration();
    void verticalAcceleration_data();
    void verticalAcceleration();
    void longitudinalAcceleration_data();
    void longitudinalAcceleration();
    void windAndSloshing_data();
    void windAndSloshing();
    void lashingFactor_data();
    void lashingFactor();
    void lowerHoldForces();
};

void TestSecuringTables::interpolate_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("first row") << 1.0 << 10.0;
    QTest::newRow("inner row") << 2.0 << 30.0;
    QTest::newRow("last row") << 4.0 << 0.0;
    // 1.25 lies a quarter of the way from (1,10) to (2,30): 10 + 0.25 × 20 = 15. 3.5 lies halfway
    // from (3,30) to (4,0): 30 − 0.5 × 30 = 15.
    QTest::newRow("between rising") << 1.25 << 15.0;
    QTest::newRow("between falling") << 3.5 << 15.0;
    // Inputs outside the table take the value of the nearest end row rather than being
    // extrapolated.
    QTest::newRow("below clamps") << -100.0 << 10.0;
    QTest::newRow("above clamps") << 9.0 << 0.0;
    // A NaN input is expected to yield the first row's value, 10, and not NaN.
    QTest::newRow("NaN takes first row") << std::numeric_limits<double>::quiet_NaN() << 10.0;
}

void TestSecuringTables::interpolate()
{
    QFETCH(double, x);
    QFETCH(double, expected);
    // The table rises from 10 to 30, stays flat, then falls to 0, so both slopes and both clamped
    // ends are covered.
    static constexpr LookupRow table[] = {{1, 10}, {2, 30}, {3, 30}, {4, 0}};
    QCOMPARE(Interpolate(table, x), expected);
}

void TestSecuringTables::lengthSpeedFactor_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("expected");
    QTest::newRow("100 m 16 kn") << 100.0 << 16.0 << 1.03475;
    QTest::newRow("150 m 18 kn") << 150.0 << 18.0 << 0.851867;
    QTest::newRow("120 m 15 kn") << 120.0 << 15.0 << 0.889070;
    // Exactly 50 m and 300 m still use the formula. 49.99 m and 300.01 m fall outside that range
    // and give 1.0 whatever the speed, as the 30 kn row shows.
    QTest::newRow("lower end uses formula") << 50.0 << 10.0 << 1.246504;
    QTest::newRow("upper end uses formula") << 300.0 << 24.0 << 0.661952;
    QTest::newRow("just below 50 m") << 49.99 << 10.0 << 1.0;
    QTest::newRow("just below 50 m fast") << 49.99 << 30.0 << 1.0;
    QTest::newRow("above 300 m") << 300.01 << 24.0 << 1.0;
}

void TestSecuringTables::lengthSpeedFactor()
{
    QFETCH(double, length);
    QFETCH(double, speed);
    QFETCH(double, expected);
    // The 5e-7 tolerance suits expected values given to six significant digits. On failure the
    // actual factor is printed to eight decimals.
    QVERIFY2(std::abs(LengthSpeedFactor(length, speed) - expected) < 5e-7,
             qPrintable(QString::number(LengthSpeedFactor(length, speed), 'f', 8)));
}

void TestSecuringTables::referenceShipIsExactlyOne()
{
    // The formula alone would give 1.00025 here.
    QCOMPARE(LengthSpeedFactor(100.0, 15.0), 1.0);
    // Inputs a hundred-millionth away from the reference ship still give exactly 1.0, while a ship
    // 0.001 m longer no longer does.
    QCOMPARE(LengthSpeedFactor(100.00000001, 15.00000001), 1.0);
    QVERIFY(LengthSpeedFactor(100.001, 15.0) != 1.0);
}

void TestSecuringTables::transverseAcceleration_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("breadth");
    QTest::addColumn<double>("gm");
    QTest::addColumn<double>("expected");
    // Each expected value is the level's base acceleration times the B/GM correction. B/GM = 20 /
    // 2 = 10 gives 6.7 × 1.19 on deck high, while 26 / 2 = 13 leaves 6.7 unchanged.
    QTest::newRow("deck high B/GM 10") << 0 << 0.5 << 20.0 << 2.0 << 6.7 * 1.19;
    QTest::newRow("deck high B/GM 13 uncorrected") << 0 << 0.5 << 26.0 << 2.0 << 6.7;
    QTest::newRow("deck low B/GM 10") << 1 << 0.5 << 20.0 << 2.0 << 6.1 * 1.14;
    // In the lower hold, B/GM 12.5 is expected to take the row-12 factor 1.02, and B/GM 3 the
    // row-4 factor 1.31. On the tween deck, B/GM 8.5 gets the interpolated 1.165.
    QTest::newRow("lower hold B/GM 12.5 takes row 12") << 3 << 0.5 << 25.0 << 2.0 << 5.0 * 1.02;
    QTest::newRow("lower hold B/GM 3 takes row 4") << 3 << 0.5 << 6.0 << 2.0 << 5.0 * 1.31;
    QTest::newRow("tween deck B/GM 8.5 interpolates") << 2 << 0.5 << 17.0 << 2.0 << 5.4 * 1.165;
    // Breadth 30 and GM 2 give B/GM 15, so these rows expect the plain base value and test
    // position alone. The stern reads the 0.1 L value 7.1, 0.95 L reads the 0.9 L value 7.4, and
    // 0.85 L gives 7.25.
    QTest::newRow("stern equals 0.1 L") << 0 << 0.0 << 30.0 << 2.0 << 7.1;
    QTest::newRow("0.1 L") << 0 << 0.1 << 30.0 << 2.0 << 7.1;
    QTest::newRow("0.95 L takes 0.9 value") << 0 << 0.95 << 30.0 << 2.0 << 7.4;
    QTest::newRow("between positions") << 0 << 0.85 << 30.0 << 2.0 << 7.25;
    // Positions before 0 or beyond 1 clamp to the ends; both give 5.9 here, for the tween deck and
    // the lower hold.
    QTest::newRow("aft of the ship clamps") << 2 << -0.5 << 30.0 << 2.0 << 5.9;
    QTest::newRow("forward of the ship clamps") << 3 << 1.5 << 30.0 << 2.0 << 5.9;
    // A level outside 0 to 3 is expected to give exactly 1.0, whatever its position and B/GM.
    QTest::newRow("unknown level uncorrected") << 7 << 0.5 << 6.0 << 2.0 << 1.0;
}

void TestSecuringTables::transverseAcceleration()
{
    QFETCH(int, level);
    QFETCH(double, position);
    QFETCH(double, breadth);
    QFETCH(double, gm);
    QFETCH(double, expected);
    // The 1e-9 tolerance is needed because products such as 6.7 × 1.19 are not exact in binary
    // floating point.
    QVERIFY2(std::abs(TransverseAcceleration(level, position, breadth, gm) - expected) < 1e-9,
             qPrintable(QString::number(TransverseAcceleration(level, position, breadth, gm), 'f', 6)));
}

void TestSecuringTables::verticalAcceleration_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("expected");
    // Vertical acceleration depends on position only: 7.6 from the stern to 0.1 L, 4.3 at
    // midships, 9.2 from 0.95 L forward. Positions outside 0 to 1 clamp.
    QTest::newRow("stern") << 0.0 << 7.6;
    QTest::newRow("0.1 L") << 0.1 << 7.6;
    QTest::newRow("midships") << 0.5 << 4.3;
    QTest::newRow("0.25 L") << 0.25 << 5.6;
    QTest::newRow("0.95 L") << 0.95 << 9.2;
    QTest::newRow("beyond the stem") << 2.0 << 9.2;
    QTest::newRow("beyond the stern") << -1.0 << 7.6;
}

void TestSecuringTables::verticalAcceleration()
{
    QFETCH(double, position);
    QFETCH(double, expected);
    QVERIFY(std::abs(VerticalAcceleration(position) - expected) < 1e-9);
}

void TestSecuringTables::longitudinalAcceleration_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("expected");
    // Longitudinal acceleration is one value per level, falling from deck high to lower hold.
    // Levels 4 and −1 fall back to 1.0.
    QTest::newRow("deck high") << 0 << 3.8;
    QTest::newRow("deck low") << 1 << 2.9;
    QTest::newRow("tween deck") << 2 << 2.0;
    QTest::newRow("lower hold") << 3 << 1.5;
    QTest::newRow("unknown above") << 4 << 1.0;
    QTest::newRow("unknown below") << -1 << 1.0;
}

void TestSecuringTables::longitudinalAcceleration()
{
    QFETCH(int, level);
    QFETCH(double, expected);
    QCOMPARE(LongitudinalAcceleration(level), expected);
}

void TestSecuringTables::windAndSloshing_data()
{
    // Cargo 6 m long and 3 m wide.
    QTest::addColumn<int>("level");
    // Wind is compared exactly and sloshing within 1e-12. Wind equals the given dimension times
    // height (3 × 2.0 = 6.0, 6 × 2.0 = 12.0), and sloshing is half of that (0.5 × 3 × 1.99 =
    // 2.985).
    QTest::addColumn<bool>("restricted");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("windX");
    QTest::addColumn<double>("windY");
    QTest::addColumn<double>("sloshingX");
    QTest::addColumn<double>("sloshingY");
    // On deck low, 1.99 m is just under the height at which wind starts, so only sloshing counts;
    // at 2.0 m both apply.
    QTest::newRow("deck low 1.99 m: sloshing only") << 1 << false << 1.99 << 0.0 << 0.0 << 2.985 << 5.97;
    QTest::newRow("deck low 2.0 m: both") << 1 << false << 2.0 << 6.0 << 12.0 << 3.0 << 6.0;
    // A restricted deck drops sloshing but keeps wind. Below 2 m, a restricted deck-high unit gets
    // neither.
    QTest::newRow("deck high restricted: wind only") << 0 << true << 2.5 << 7.5 << 15.0 << 0.0 << 0.0;
    QTest::newRow("deck high restricted low: nothing") << 0 << true << 1.5 << 0.0 << 0.0 << 0.0 << 0.0;
    // Tween deck and lower hold get no wind and no sloshing whatever the height.
    QTest::newRow("tween deck: neither") << 2 << false << 2.5 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("lower hold: neither") << 3 << false << 3.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestSecuringTables::windAndSloshing()
{
    QFETCH(int, level);
    QFETCH(bool, restricted);
    QFETCH(double, height);
    QFETCH(double, windX);
    QFETCH(double, windY);
    QFETCH(double, sloshingX);
    QFETCH(double, sloshingY);
    // The X functions are given the 3.0 m width and the Y functions the 6.0 m length.
    QCOMPARE(WindForceX(level, 3.0, height), windX);
    QCOMPARE(WindForceY(level, 6.0, height), windY);
    QVERIFY(std::abs(SloshingForceX(level, restricted, 3.0, height) - sloshingX) < 1e-12);
    QVERIFY(std::abs(SloshingForceY(level, restricted, 6.0, height) - sloshingY) < 1e-12);
}

void TestSecuringTables::lashingFactor_data()
{
    QTest::addColumn<int>("alpha");
    QTest::addColumn<double>("friction");
    QTest::addColumn<double>("expected");
    // All rows fit cos α + μ·sin α. At 40° this gives 0.766044 + 0.3 × 0.642788 = 0.958881; at 90°
    // it gives μ, and at 0° it gives 1.
    QTest::newRow("vertical lashing gives mu") << 90 << 0.3 << 0.3;
    QTest::newRow("vertical lashing without friction") << 90 << 0.0 << 0.0;
    QTest::newRow("horizontal lashing") << 0 << 0.5 << 1.0;
    QTest::newRow("40 degrees") << 40 << 0.3 << 0.958881;
}

void TestSecuringTables::lashingFactor()
{
    QFETCH(int, alpha);
    QFETCH(double, friction);
    QFETCH(double, expected);
    QVERIFY(std::abs(LashingFactor(alpha, friction) - expected) < 1e-6);
}

void TestSecuringTables::lowerHoldForces()
{
    // In the lower hold, wind and sloshing are zero, so the external force reduces to mass ×
    // longitudinal acceleration × factor, that is 40 × 1.5 × cf.
    const double cf = LengthSpeedFactor(150, 18);
    const int level = slLowerHold;
    const double fx = ExternalForce(40, LongitudinalAcceleration(level), cf, WindForceX(level, 3, 4),
                                    SloshingForceX(level, false, 3, 4));
    QCOMPARE(fx, 40 * 1.5 * cf);
    QCOMPARE(VerticalForce(40, VerticalAcceleration(0.5), cf), 40 * 4.3 * cf);
    // 10 × 2 × 0.5 + 3 + 4 = 17: wind and sloshing are added unscaled after mass × acceleration ×
    // factor.
    QCOMPARE(ExternalForce(10, 2, 0.5, 3, 4), 17.0);
}

// QTEST_GUILESS_MAIN runs the tests under a core application, as no widgets are used.
QTEST_GUILESS_MAIN(TestSecuringTables)
#include "tst_securingtables.moc"
