/*
 * Tests the navigation arithmetic behind route legs: meridional parts by latitude, the course and
 * distance of a leg, the rounding of leg values for display, and the position check that bounds
 * latitude and folds longitude. Each data-driven leg case passes raw coordinates through
 * CheckPosition before CalcLeg, so the leg rows also depend on how longitude is folded. Raw
 * results are compared within a tolerance; rounded ones are compared with QCOMPARE.
 */
#include "AppError.h"
#include "RoutePlan.h"
#include "UtilsWayloftCalc.h"
#include "WayloftTestSupport.h"

#include <QtTest>

class TestCalc : public QObject
{
    Q_OBJECT

private slots:
    void meridionalParts_data();
    void meridionalParts();
    void legs_data();
    void legs();
    void roundedLegs_data();
    void roundedLegs();
    void checkPosition_data();
    void checkPosition();
    void poleLegsAreFinite();
    void nearlyEqualLatitudesAreParallelSailing();
    void legRoundingTiesToEven();
};

void TestCalc::meridionalParts_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("parts");
    QTest::newRow("10") << 10.0 << 599.073;
    QTest::newRow("20") << 20.0 << 1217.266;
    QTest::newRow("60") << 60.0 << 4507.404;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("below zero tolerance") << 0.00000009 << 0.0;
}

void TestCalc::meridionalParts()
{
    QFETCH(double, latitude);
    QFETCH(double, parts);
    // The tolerance of half a thousandth matches the three decimals that the expected parts are
    // given with.
    QCOMPARE_NEAR(MeridionalParts(latitude), parts, 0.0005);
}

void TestCalc::legs_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("course");
    QTest::addColumn<double>("distance");
    QTest::newRow("mercator NE") << 10.0 << 10.0 << 20.0 << 20.0 << 44.1444 << 836.1356;
    QTest::newRow("mercator SW") << 20.0 << 20.0 << 10.0 << 10.0 << 224.1444 << 836.1356;
    QTest::newRow("mercator W") << 50.0 << -5.0 << 40.0 << -70.0 << 257.7196 << 2820.9365;
    QTest::newRow("southern SE") << -33.8 << 151.3 << -41.3 << 174.8 << 111.8745 << 1207.8120;
    // Parallel rows: with equal latitudes the distance is the longitude difference in minutes
    // times cos of the latitude, 600 x cos 30 ≈ 519.6152.
    QTest::newRow("parallel") << 30.0 << 10.0 << 30.0 << 20.0 << 90.0 << 519.6152;
    QTest::newRow("parallel west") << 30.0 << 20.0 << 30.0 << 10.0 << 270.0 << 519.6152;
    // Meridian rows: with no change of longitude the distance is the latitude difference in
    // minutes, 10 x 60 = 600.
    QTest::newRow("meridian north") << 10.0 << 5.0 << 20.0 << 5.0 << 0.0 << 600.0;
    QTest::newRow("meridian south") << 20.0 << 5.0 << 10.0 << 5.0 << 180.0 << 600.0;
    // The short way across the antimeridian: 179E to 179W is 2 degrees, so 120 minutes on course
    // 90, not 358 degrees of westing.
    QTest::newRow("equator across 180") << 0.0 << 179.0 << 0.0 << -179.0 << 90.0 << 120.0;
    QTest::newRow("equator across 180 westward") << 0.0 << -179.0 << 0.0 << 179.0 << 270.0 << 120.0;
    // A zero-length leg is expected to report course 0 and distance 0.
    QTest::newRow("same point") << 12.0 << 34.0 << 12.0 << 34.0 << 0.0 << 0.0;
    // -180 and 180 are the same meridian, so this leg is due south over 5 degrees of latitude: 5 x
    // 60 = 300.
    QTest::newRow("180W and 180E one meridian") << 10.0 << -180.0 << 5.0 << 180.0 << 180.0 << 300.0;
}

void TestCalc::legs()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, course);
    QFETCH(double, distance);
    // CheckPosition throws AppError on a bad position; every row here is in range, so no row
    // expects a refusal.
    const LegResult leg = CalcLeg(CheckPosition(lat1, lon1), CheckPosition(lat2, lon2));
    QCOMPARE_NEAR(leg.Course, course, 1e-4);
    QCOMPARE_NEAR(leg.Distance, distance, 1e-4);
}

void TestCalc::roundedLegs_data()
{
    QTest::addColumn<double>("lat1");
    QTest::addColumn<double>("lon1");
    QTest::addColumn<double>("lat2");
    QTest::addColumn<double>("lon2");
    QTest::addColumn<double>("course");
    QTest::addColumn<double>("distance");
    // 179.5E to 179.5W is one degree of easting across 180. The next row's 180.5 is folded to
    // -179.5, so both rows must give the same rounded leg.
    QTest::newRow("short way across 180") << 10.0 << 179.5 << 11.0 << -179.5 << 44.7 << 84.41;
    QTest::newRow("longitude above 180 is west") << 10.0 << 179.5 << 11.0 << 180.5 << 44.7 << 84.41;
    // A few tenths of a minute of westing: the course rounds up to 360.0.
    QTest::newRow("just west of north") << 10.0 << 10.0 << 20.0 << 9.996 << 360.0 << 600.0;
}

void TestCalc::roundedLegs()
{
    QFETCH(double, lat1);
    QFETCH(double, lon1);
    QFETCH(double, lat2);
    QFETCH(double, lon2);
    QFETCH(double, course);
    QFETCH(double, distance);
    const LegResult leg = CalcLeg(CheckPosition(lat1, lon1), CheckPosition(lat2, lon2));
    // QCOMPARE on doubles is Qt's fuzzy comparison, so the rounded value must equal the one- or
    // two-decimal figure to about twelve digits.
    QCOMPARE(RoundLegValue(leg.Course, 1), course);
    QCOMPARE(RoundLegValue(leg.Distance, 2), distance);
}

void TestCalc::checkPosition_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("outLon");
    QTest::addColumn<QString>("error");
    // Longitudes above 180 and up to 360 are accepted and moved west by 360: 190 gives -170 and
    // 360 gives 0. Exactly -180 and 180 are kept as they are.
    QTest::newRow("west from above 180") << 10.0 << 190.0 << -170.0 << "";
    QTest::newRow("360 passes") << 10.0 << 360.0 << 0.0 << "";
    QTest::newRow("-180 passes") << 10.0 << -180.0 << -180.0 << "";
    QTest::newRow("180 stays") << 10.0 << 180.0 << 180.0 << "";
    QTest::newRow("north pole passes") << 90.0 << 0.0 << 0.0 << "";
    QTest::newRow("south pole passes") << -90.0 << 0.0 << 0.0 << "";
    // When the error column is not empty, CheckPosition must throw AppError with that exact
    // message, and outLon is not used.
    QTest::newRow("above 360") << 10.0 << 360.5 << 0.0 << "Invalid Longitude";
    QTest::newRow("below -180") << 10.0 << -180.5 << 0.0 << "Invalid Longitude";
    QTest::newRow("latitude") << 90.5 << 0.0 << 0.0 << "Invalid Latitude";
    // Both values are out of range, but only the latitude message is expected, so latitude is
    // checked before longitude.
    QTest::newRow("latitude tested first") << -90.5 << 400.0 << 0.0 << "Invalid Latitude";
}

void TestCalc::checkPosition()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, outLon);
    QFETCH(QString, error);
    // One body covers both outcomes. A return fails the QVERIFY2 if an error was expected. A throw
    // fails the QCOMPARE if no error was expected, because the message is then compared with an
    // empty string.
    try {
        const GeoPoint p = CheckPosition(lat, lon);
        QVERIFY2(error.isEmpty(), "expected a refusal");
        QCOMPARE(p.Latitude, lat);
        QCOMPARE(p.Longitude, outLon);
    } catch (const AppError &e) {
        QCOMPARE(e.message(), error);
    }
}

void TestCalc::poleLegsAreFinite()
{
    // At latitude 90 the parts must be a finite and very large number, so legs that touch a pole
    // stay computable.
    QVERIFY(std::isfinite(MeridionalParts(90)));
    QVERIFY(MeridionalParts(90) > 100000);
    for (const auto &[from, to] : {std::pair{GeoPoint{80, 0}, GeoPoint{90, 10}}, {GeoPoint{-90, 0}, GeoPoint{-80, -10}}}) {
        const LegResult leg = CalcLeg(from, to);
        QVERIFY(std::isfinite(leg.Course) && std::isfinite(leg.Distance));
        QVERIFY(leg.Course >= 0 && leg.Course < 360);
        // Each leg spans 10 degrees of latitude, so its distance must be at least 600 minutes. The
        // course must stay within [0, 360).
        QVERIFY(leg.Distance >= 600);
    }
}

void TestCalc::nearlyEqualLatitudesAreParallelSailing()
{
    // The latitudes differ by only 5e-8 degrees, and the course must still be exactly 90, with no
    // tiny northing.
    const LegResult leg = CalcLeg({60, 0}, {60.00000005, 1});
    QCOMPARE(leg.Course, 90.0);
    QCOMPARE_NEAR(leg.Distance, 30.0, 1e-9); // 60' x cos 60 of the first point
}

void TestCalc::legRoundingTiesToEven()
{
    // Ties go to the even neighbour: 0.125 gives 0.12 and 0.25 gives 0.2, while 0.375 gives 0.38
    // because 8 is even. These three values are exact in binary, so they are true ties.
    QCOMPARE(RoundLegValue(0.125, 2), 0.12);
    QCOMPARE(RoundLegValue(0.375, 2), 0.38);
    QCOMPARE(RoundLegValue(0.25, 1), 0.2);
    // A value that is not a tie rounds to the nearest figure as usual.
    QCOMPARE(RoundLegValue(836.1356, 2), 836.14);
}

QTEST_GUILESS_MAIN(TestCalc)
#include "tst_wayloft_calc.moc"
