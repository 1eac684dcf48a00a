/*
 * Checks the route plan: the defaults of a new plan, waypoints added from a library or typed in,
 * and the course and distance each waypoint keeps for its leg to the next one (zero on the last).
 * It also covers header totals, reordering, deletion, editing, refusal of bad positions, report
 * data sets, and a long randomized comparison of the compact waypoint store with a plain vector.
 * Routes built by MakeThreePointRoute report changes into the shared m_changes counter, which
 * slots reset before the step they measure. Assign loads rows and header as given without
 * recalculating, so tests use it to set up stale or faulty states.
 */
#include "AppError.h"
#include "RoutePlan.h"
#include "WaypointLibrary.h"
#include "WayloftTestSupport.h"

#include <QtTest>

#include <algorithm>
#include <random>

namespace {

// Sets RouteWpId and OrdNumber both to ord and leaves every other field as a default-constructed
// RouteWaypoint has it.
RouteWaypoint Point(qint64 ord, const char *name, double lat, double lon)
{
    RouteWaypoint wp;
    wp.RouteWpId = wp.OrdNumber = ord;
    wp.WpName = QString::fromLatin1(name);
    wp.Latitude = lat;
    wp.Longitude = lon;
    return wp;
}

// One expected row: its order number and the course and distance of the leg from it to the next
// waypoint.
struct Leg
{
    qint64 ord;
    double course;
    double distance;
};

} // namespace

class TestRoute : public QObject
{
    Q_OBJECT

private:
    // Counts OnChanged calls of routes built by MakeThreePointRoute; the lambda captures this, so
    // such routes must not outlive the test object.
    int m_changes = 0;

    // 10N 10E -> 20N 20E -> 20N 30E, added from the library as the add dialog does.
    void MakeThreePointRoute(TRoutePlan &route)
    {
        // Init comes first and OnChanged is set after it, so only later steps are counted.
        route.Init();
        route.OnChanged = [this] { ++m_changes; };
        TWaypointLibrary lib;
        lib.Insert({1, QStringLiteral("A"), 10, 10, {}});
        lib.Insert({2, QStringLiteral("B"), 20, 20, {}});
        lib.Insert({3, QStringLiteral("C"), 20, 30, {}});
        // AppendFromLibrary takes the library's current waypoint, so each one is made current in
        // turn, giving A, B, C in number order.
        for (int i = 0; i < lib.Count(); ++i) {
            lib.SetCurrent(i); // chosen in the dialog's number list
            route.AppendFromLibrary(lib);
        }
        // Appends are not counted, so a test expecting 1 sees only the notification from closing
        // the dialog, which recalculates the legs.
        m_changes = 0;
        route.AddDialogClosed();
    }

    // Checks the count and then, row by row, the order number, course and distance. Expected
    // courses are given to one decimal and distances to two.
    static void CompareLegs(const TRoutePlan &route, const QList<Leg> &legs)
    {
        QCOMPARE(route.Count(), legs.size());
        for (int i = 0; i < legs.size(); ++i) {
            QCOMPARE(route.At(i).OrdNumber, legs[i].ord);
            QCOMPARE(route.At(i).CalcCourse, legs[i].course);
            QCOMPARE(route.At(i).CalcDistance, legs[i].distance);
        }
    }

private slots:
    void newRoutePlan();
    void threePointRoute();
    void reverse();
    void moves();
    void deleteMiddle();
    void shrinkingBelowTwoWaypoints();
    void deleteAll();
    void recalculateWithOneWaypointChangesNothing();
    void typedWaypoints();
    void libraryTextsAreCut();
    void editWaypoint();
    void outOfRangePositionStopsRecalculation();
    void messages();
    void reportDataSets();
    void storedRowsMatchPlainOnes();
};

// Init fills the header with placeholder texts, RouteId 1 and no waypoints; the chart list is
// separated by carriage returns and no row is current.
void TestRoute::newRoutePlan()
{
    TRoutePlan route;
    route.Init();
    const RouteHeader &h = route.Header();
    QCOMPARE(h.RouteId, 1);
    QCOMPARE(h.RouteNo, QStringLiteral("01/2011"));
    QCOMPARE(h.RouteName, QStringLiteral("RouteName"));
    QCOMPARE(h.Departure, QStringLiteral("Departure"));
    QCOMPARE(h.Destination, QStringLiteral("Destination"));
    QCOMPARE(h.Description, QStringLiteral("Description"));
    QCOMPARE(h.Charts, QStringLiteral("Charts:\rList of Lights:\rALRS:\rPilot Books:"));
    QCOMPARE(h.Distance, 0.0);
    QCOMPARE(h.WpCount, 0);
    QCOMPARE(route.Count(), 0);
    QCOMPARE(route.Current(), -1);
}

// A to B runs at 44.1 for 836.14, and B to C, along 20N, runs due east for 563.82. The header
// total is their sum, 836.14 + 563.82 = 1399.96, and the last row's leg is zero.
void TestRoute::threePointRoute()
{
    TRoutePlan route;
    MakeThreePointRoute(route);
    CompareLegs(route, {{1, 44.1, 836.14}, {2, 90.0, 563.82}, {3, 0, 0}});
    QCOMPARE(route.Header().Distance, 1399.96);
    QCOMPARE(route.Header().WpCount, 3);
    // The footer shows the total with nm appended.
    QCOMPARE(route.FooterText(), QStringLiteral("1399.96 nm"));
    // One notification for the whole build, from AddDialogClosed.
    QCOMPARE(m_changes, 1);
}

// Reverse turns A, B, C into C, B, A, renumbers OrdNumber 1 to 3 and recomputes the legs. C to B
// is due west, 270, and B to A is 224.1, 180 more than A to B, over the same 836.14. The total is
// unchanged.
void TestRoute::reverse()
{
    TRoutePlan route;
    MakeThreePointRoute(route);
    route.SetCurrent(2);
    route.Reverse();
    CompareLegs(route, {{1, 270.0, 563.82}, {2, 224.1, 836.14}, {3, 0, 0}});
    QCOMPARE(route.At(0).WpName, QStringLiteral("C"));
    QCOMPARE(route.At(0).RouteWpId, 3); // the second number is not renumbered
    QCOMPARE(route.Header().Distance, 1399.96);
    // Current follows the waypoint: C was at 2 and is now at 0.
    QCOMPARE(route.Current(), 0);

    TRoutePlan single;
    // A one-waypoint route reverses to itself.
    single.Assign(RouteHeader::NewRoutePlan(), {Point(1, "X", 1, 1)});
    single.Reverse();
    QCOMPARE(single.At(0).WpName, QStringLiteral("X"));
}

// Moving the first row up or the last row down does nothing and sends no notification. A real move
// renumbers, recomputes the legs and notifies once.
void TestRoute::moves()
{
    TRoutePlan route;
    MakeThreePointRoute(route);
    m_changes = 0;
    route.SetCurrent(0);
    route.MoveUp();
    route.SetCurrent(2);
    route.MoveDown();
    QCOMPARE(m_changes, 0);
    QCOMPARE(route.At(0).WpName, QStringLiteral("A"));

    route.SetCurrent(1); // B up: B, A, C
    route.MoveUp();
    QCOMPARE(route.Current(), 0);
    QCOMPARE(route.At(0).WpName, QStringLiteral("B"));
    QCOMPARE(route.At(1).WpName, QStringLiteral("A"));
    // The middle row's course and distance are passed back as their own expected values, so only
    // its order number is checked; the next line checks that A to C is a new, longer leg.
    CompareLegs(route, {{1, 224.1, 836.14}, {2, route.At(1).CalcCourse, route.At(1).CalcDistance}, {3, 0, 0}});
    QVERIFY(route.At(1).CalcDistance > 1000); // A to C is a new leg
    QCOMPARE(m_changes, 1);

    // Moving B down again restores A, B, C and the original legs, and current follows B to index
    // 1.
    route.MoveDown(); // B down again: A, B, C
    QCOMPARE(route.Current(), 1);
    CompareLegs(route, {{1, 44.1, 836.14}, {2, 90.0, 563.82}, {3, 0, 0}});
}

// Deleting B renumbers C to 2 and recomputes A's leg straight to C, whose course lies between the
// two old ones; the header total is that single leg.
void TestRoute::deleteMiddle()
{
    TRoutePlan route;
    MakeThreePointRoute(route);
    route.SetCurrent(1);
    route.DeleteCurrent();
    QCOMPARE(route.Count(), 2);
    QCOMPARE(route.At(1).WpName, QStringLiteral("C"));
    QCOMPARE(route.At(0).OrdNumber, 1);
    QCOMPARE(route.At(1).OrdNumber, 2);
    QVERIFY(route.At(0).CalcCourse > 44.1 && route.At(0).CalcCourse < 90);
    QCOMPARE(route.Header().WpCount, 2);
    QCOMPARE(route.Header().Distance, route.At(0).CalcDistance);
}

// Going from two waypoints to one zeroes the remaining leg and sets the count to 1 and the total
// to 0, yet OnChanged is not called.
void TestRoute::shrinkingBelowTwoWaypoints()
{
    TRoutePlan route;
    MakeThreePointRoute(route);
    route.SetCurrent(0);
    route.DeleteCurrent();
    m_changes = 0;
    route.SetCurrent(0);
    route.DeleteCurrent(); // only C remains
    QCOMPARE(route.Count(), 1);
    QCOMPARE(route.At(0).WpName, QStringLiteral("C"));
    QCOMPARE(route.At(0).OrdNumber, 1);
    QCOMPARE(route.At(0).CalcCourse, 0.0);
    QCOMPARE(route.At(0).CalcDistance, 0.0);
    QCOMPARE(route.Header().WpCount, 1);
    QCOMPARE(route.Header().Distance, 0.0);
    QCOMPARE(m_changes, 0);
}

// DeleteAll clears the waypoints and the header totals but keeps the header texts, including the
// edited RouteName, and sends no notification.
void TestRoute::deleteAll()
{
    TRoutePlan route;
    MakeThreePointRoute(route);
    RouteHeader h = route.Header();
    h.RouteName = QStringLiteral("Kept");
    route.SetHeader(h);
    m_changes = 0;
    route.DeleteAll();
    QCOMPARE(route.Count(), 0);
    QCOMPARE(route.Header().WpCount, 0);
    QCOMPARE(route.Header().Distance, 0.0);
    QCOMPARE(route.Header().RouteName, QStringLiteral("Kept"));
    QCOMPARE(route.Header().Departure, QStringLiteral("Departure"));
    QCOMPARE(m_changes, 0);
}

// Assign keeps the header totals and row values as given. With one waypoint, CalcDistAndBearing
// reports false and CalculateAll changes nothing: the stale Distance 12.5, WpCount 4 and OrdNumber
// 3 all stay, and OnChanged is not called.
void TestRoute::recalculateWithOneWaypointChangesNothing()
{
    TRoutePlan route;
    RouteHeader h = RouteHeader::NewRoutePlan();
    h.Distance = 12.5;
    h.WpCount = 4;
    RouteWaypoint wp = Point(3, "X", 1, 1);
    wp.CalcDistance = 7;
    route.Assign(h, {wp});
    int changes = 0;
    route.OnChanged = [&] { ++changes; };
    QVERIFY(!route.CalcDistAndBearing());
    route.CalculateAll();
    QCOMPARE(route.Header().Distance, 12.5);
    QCOMPARE(route.Header().WpCount, 4);
    QCOMPARE(route.At(0).OrdNumber, 3);
    QCOMPARE(changes, 0);
}

// AppendTyped requires a name, trims name and description, and accepts both whole degrees (10N)
// and degrees-minutes (20-00N).
void TestRoute::typedWaypoints()
{
    TRoutePlan route;
    route.Init();
    auto error = route.AppendTyped({{}, QStringLiteral(""), QStringLiteral("1N"), QStringLiteral("1E"), {}});
    QVERIFY(error);
    QCOMPARE(error->message, QStringLiteral("Waypoint Name is required."));
    QCOMPARE(route.Count(), 0);

    QVERIFY(!route.AppendTyped({{}, QStringLiteral(" 1 "), QStringLiteral("10N"), QStringLiteral("10E"),
                                QStringLiteral(" first ")}));
    QVERIFY(!route.AppendTyped({{}, QStringLiteral("2"), QStringLiteral("20-00N"), QStringLiteral("20-00E"), {}}));
    QCOMPARE(route.At(0).WpName, QStringLiteral("1"));
    QCOMPARE(route.At(0).Description, QStringLiteral("first"));
    // The second typed waypoint gets RouteWpId 2 and RouteId 1.
    QCOMPARE(route.At(1).RouteWpId, 2);
    QCOMPARE(route.At(1).RouteId, 1);
    QCOMPARE(route.At(0).CalcDistance, 0.0); // nothing computed before the dialog closes
    route.AddDialogClosed();
    // Closing the add dialog computes the legs: 10N 10E to 20N 20E gives the same 836.14 as in the
    // three-point route.
    QCOMPARE(route.At(0).CalcDistance, 836.14);
    QCOMPARE(route.Header().WpCount, 2);

    TRoutePlan first;
    first.Init();
    // With one typed waypoint, closing the dialog sets the count to 1 and leaves the total at 0.
    QVERIFY(!first.AppendTyped({{}, QStringLiteral("9"), QStringLiteral("1N"), QStringLiteral("1E"), {}}));
    first.AddDialogClosed();
    QCOMPARE(first.Header().WpCount, 1);
    QCOMPARE(first.Header().Distance, 0.0);
}

// An empty library adds nothing. A library waypoint added to the route keeps its 30-character
// name, but its 100-character description is cut to 50. SetHeader cuts a 13-character RouteNo to
// 10.
void TestRoute::libraryTextsAreCut()
{
    TRoutePlan route;
    route.Init();
    route.AppendFromLibrary(TWaypointLibrary()); // an empty library inserts nothing
    QCOMPARE(route.Count(), 0);
    route.AppendFromLibrary({1, QString(30, QLatin1Char('n')), 1, 1, QString(100, QLatin1Char('d'))});
    QCOMPARE(route.At(0).Description, QString(50, QLatin1Char('d')));
    QCOMPARE(route.At(0).WpName.size(), 30);
    RouteHeader h = route.Header();
    h.RouteNo = QStringLiteral("0123456789ABC");
    route.SetHeader(h);
    QCOMPARE(route.Header().RouteNo, QStringLiteral("0123456789"));
}

// EditInput formats the current waypoint as degrees-minutes with three decimals, latitude degrees
// in two digits and longitude degrees in three, so 20 becomes 020.
void TestRoute::editWaypoint()
{
    TRoutePlan route;
    MakeThreePointRoute(route);
    route.SetCurrent(1);
    QCOMPARE(route.EditCaption(), QStringLiteral("Waypoint No. 2"));
    const WaypointInput in = route.EditInput();
    QCOMPARE(in.name, QStringLiteral("B"));
    QCOMPARE(in.latitude, QStringLiteral("20-00.000N"));
    QCOMPARE(in.longitude, QStringLiteral("020-00.000E"));

    // 91N is refused and the stored latitude stays 20.
    auto error = route.SaveEdit({{}, QStringLiteral("B"), QStringLiteral("91N"), {}, {}});
    QVERIFY(error);
    QCOMPARE(error->message, QStringLiteral("Latitude must be from 0 to 90."));
    QCOMPARE(route.At(1).Latitude, 20.0);

    // Empty boxes read as 0 in the route edit dialog.
    QVERIFY(!route.SaveEdit({{}, QStringLiteral(" B2 "), QString(), QString(), QStringLiteral("x")}));
    QCOMPARE(route.At(1).WpName, QStringLiteral("B2"));
    QCOMPARE(route.At(1).Latitude, 0.0);
    QCOMPARE(route.At(1).Longitude, 0.0);
    // Moving B to 0, 0 turns A's leg (from 10N 10E) south-west, between 180 and 270, and the
    // header total is the sum of the two legs.
    QVERIFY(route.At(0).CalcCourse > 180 && route.At(0).CalcCourse < 270);
    QCOMPARE(route.Header().Distance, route.At(0).CalcDistance + route.At(1).CalcDistance);
}

// C's latitude of 95 is out of range. CalculateAll throws on the leg from B, the first to reach C.
// A's leg is recomputed, B's stored values 1 and 2 stay, the header total remains 5, and OnChanged
// is not called.
void TestRoute::outOfRangePositionStopsRecalculation()
{
    TRoutePlan route;
    RouteWaypoint a = Point(1, "A", 10, 10), b = Point(2, "B", 20, 20), c = Point(3, "C", 95, 30),
                  d = Point(4, "D", 20, 40);
    b.CalcDistance = 1;
    b.CalcCourse = 2;
    RouteHeader h = RouteHeader::NewRoutePlan();
    h.Distance = 5;
    route.Assign(h, {a, b, c, d});
    int changes = 0;
    route.OnChanged = [&] { ++changes; };
    try {
        route.CalculateAll();
        QFAIL("not refused");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("Invalid Latitude"));
    }
    QCOMPARE(route.At(0).CalcDistance, 836.14); // before the faulty one: new
    QCOMPARE(route.At(1).CalcDistance, 1.0);    // from it on: previous
    QCOMPARE(route.Header().Distance, 5.0);
    QCOMPARE(changes, 0);
}

// The route's delete question ends with " ?", unlike the library's; DeleteAllQuestion is static
// and needs no route.
void TestRoute::messages()
{
    TRoutePlan route;
    route.Init();
    QCOMPARE(route.NoWaypointsToEditMessage(), QStringLiteral("There are no waypoints to edit."));
    QCOMPARE(route.NoWaypointsToDeleteMessage(), QStringLiteral("There are no waypoints to delete."));
    route.AppendFromLibrary({1, QStringLiteral("Cape"), 1, 1, {}});
    QCOMPARE(route.NoWaypointsToEditMessage(), QString());
    QCOMPARE(route.DeleteQuestion(), QStringLiteral("Delete waypoint - \"Cape\" ?"));
    QCOMPARE(TRoutePlan::DeleteAllQuestion(), QStringLiteral("Delete all route waypoints?"));
}

// Two data sets: the header as one row of nine fields with Distance at index 7, and the waypoints
// as one row each with eleven fields, whose Calc position texts are built like the library's.
void TestRoute::reportDataSets()
{
    TRoutePlan route;
    MakeThreePointRoute(route);
    const auto sets = route.ReportDataSets();
    QCOMPARE(sets.size(), size_t(2));
    QCOMPARE(sets[0].name, QStringLiteral("frxDsRoute"));
    QCOMPARE(sets[0].fields, (QStringList{"RouteId", "RouteNo", "RouteName", "Departure", "Destination",
                                          "Description", "Charts", "Distance", "WpCount"}));
    QCOMPARE(sets[0].rows.size(), size_t(1));
    QCOMPARE(sets[0].rows[0][7].toDouble(), 1399.96);
    QCOMPARE(sets[1].name, QStringLiteral("frxDsRouteWaypoints"));
    QCOMPARE(sets[1].fields, (QStringList{"RouteWpId", "OrdNumber", "WpName", "Latitude", "Longitude", "Description",
                                          "RouteId", "CalcLatitude", "CalcLongitude", "CalcCourse", "CalcDistance"}));
    QCOMPARE(sets[1].RowCount(), 3);
    // 10 degrees north shows as 10° 00.000' N.
    QCOMPARE(sets[1].Value(0, 7).toString(), QString::fromUtf8("10° 00.000' N"));
    QCOMPARE(sets[1].Value(0, 9).toDouble(), 44.1);
    QCOMPARE(sets[1].Value(1, 10).toDouble(), 563.82);
    QCOMPARE(sets[1].Value(2, 2).toString(), route.At(2).WpName);
    // Asking past the last row or the last field gives a null value instead of failing.
    QVERIFY(sets[1].Value(3, 0).isNull());
    QVERIFY(sets[1].Value(0, 11).isNull());
    // The route answers no single named report value and returns an empty result for RouteName.
    QVERIFY(!route.ReportValue(QStringLiteral("RouteName")));
}

// The compact store against a plain vector of the same rows, through a long seeded run of
// every change a route makes: texts of each kind, cut at the limits (a cut may leave half a
// surrogate pair), blocks filling up, edits and deletions leaving waste until it is shed.
void TestRoute::storedRowsMatchPlainOnes()
{
    const QString pair = QString::fromUtf8("\xF0\x9F\x9A\xA2"); // one character, two UTF-16 units
    // Texts cover the empty string, plain ASCII, accented and non-Latin letters, a pair at the
    // start, a lone surrogate unit, and lengths chosen against the limits. 29 'n' plus a pair is
    // 31 units, so a cut after 30 splits the pair, and 49 'd' plus a pair straddles the 50-unit
    // description cut. 70 units of one character exceed both limits.
    const QString texts[] = {QString(),
                             QStringLiteral("WP 000123"),
                             QString::fromUtf8("Caf\xC3\xA9 \xC3\x9F\xC3\xBF"),
                             QString::fromUtf8("\xD0\x9C\xD1\x8B\xD1\x81 \xE2\x9A\x93"),
                             pair + QStringLiteral(" ship"),
                             QString(QChar(0xD800)) + QStringLiteral("x"),
                             QString(29, QLatin1Char('n')) + pair,
                             QString(49, QLatin1Char('d')) + pair + QStringLiteral("tail"),
                             QString(70, QChar(0x0416))};
    // A fixed seed makes every run replay the same operations, so a failure reported with its step
    // number can be reproduced.
    std::mt19937 rng(20261217);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto randomPoint = [&] {
        RouteWaypoint wp;
        // Values span wide ranges: negative ids, latitudes from -90 to 90 and longitudes from 180
        // down to -180 in thousandths, and, in one draw of three, a RouteId of 2^40, beyond 32
        // bits.
        wp.RouteWpId = pick(1000000) - 500;
        wp.OrdNumber = pick(50);
        wp.WpName = texts[pick(std::size(texts))];
        wp.Description = texts[pick(std::size(texts))];
        wp.Latitude = pick(180001) / 1000.0 - 90;
        wp.Longitude = -pick(360001) / 1000.0 + 180;
        wp.RouteId = pick(3) ? 1 : (qint64(1) << 40);
        wp.CalcCourse = pick(3600) / 10.0;
        wp.CalcDistance = pick(100000) / 100.0;
        return wp;
    };
    // The plain vector holds what the store is expected to hold: the same row with name and
    // description truncated at the store's limits.
    const auto cut = [](RouteWaypoint wp) {
        wp.WpName.truncate(RouteWaypointList::WpNameLimit);
        wp.Description.truncate(RouteWaypointList::DescriptionLimit);
        return wp;
    };

    RouteWaypointList list;
    std::vector<RouteWaypoint> plain;
    RouteWaypointList snapshot;
    std::vector<RouteWaypoint> plainSnapshot;
    // Out of 100 draws, 20 append (always when fewer than two rows remain), 60 replace, 15 erase,
    // 2 swap, 1 sets the leg fields, and 1 reverses or sorts.
    for (int step = 1; step <= 120000; ++step) {
        const int op = pick(100);
        const qsizetype n = list.size();
        if (op < 20 || n < 2) {
            const RouteWaypoint wp = randomPoint();
            list.push_back(wp);
            plain.push_back(cut(wp));
        } else if (op < 80) {
            const int i = pick(int(n));
            const RouteWaypoint wp = randomPoint();
            list.Replace(i, wp);
            plain[size_t(i)] = cut(wp);
        } else if (op < 95) {
            const int i = pick(int(n));
            list.erase(i);
            plain.erase(plain.begin() + i);
        } else if (op < 97) {
            const int i = pick(int(n)), j = pick(int(n));
            // i may equal j; swapping a row with itself must leave it as it was.
            list.swap(i, j);
            std::swap(plain[size_t(i)], plain[size_t(j)]);
        } else if (op < 98) {
            const int i = pick(int(n));
            const RouteWaypoint leg = randomPoint();
            // SetLeg changes only order number, course and distance, leaving texts and positions
            // alone.
            list.SetLeg(i, leg.OrdNumber, leg.CalcCourse, leg.CalcDistance);
            plain[size_t(i)].OrdNumber = leg.OrdNumber;
            plain[size_t(i)].CalcCourse = leg.CalcCourse;
            plain[size_t(i)].CalcDistance = leg.CalcDistance;
        } else if (op < 99) {
            if (pick(2)) {
                list.reverse();
                std::reverse(plain.begin(), plain.end());
            } else {
                list.SortByOrdNumber();
                // OrdNumber repeats often (values below 50), so the store's sort must keep rows
                // with equal numbers in their current order, as stable_sort does.
                std::stable_sort(plain.begin(), plain.end(),
                                 [](const RouteWaypoint &a, const RouteWaypoint &b) { return a.OrdNumber < b.OrdNumber; });
            }
        }
        if (step % 50000 == 0) { // a copy sheds the waste, which must also build up enough to be shed
            RouteWaypointList copy(list);
            list = std::move(copy);
        }
        // Compared at the first step and every 5000th: the row count, then each row with a message
        // naming both texts, then the whole vector.
        if (step % 5000 == 0 || step == 1) {
            QCOMPARE(list.size(), qsizetype(plain.size()));
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (!(list[i] == plain[size_t(i)]))
                    QFAIL(qPrintable(QStringLiteral("step %1, row %2: %3 / %4 against %5 / %6")
                                         .arg(step).arg(i).arg(list[i].WpName, list[i].Description,
                                                                plain[size_t(i)].WpName, plain[size_t(i)].Description)));
            }
            QVERIFY(list.ToVector() == plain);
            // Against the snapshot from the previous check, the store's equality must agree with
            // the vector's, so both true and false answers get exercised. After copying, the copy
            // must equal the original.
            QCOMPARE(list == snapshot, plain == plainSnapshot);
            snapshot = list;
            plainSnapshot = plain;
            QVERIFY(snapshot == list);
        }
    }
}

// Runs every private slot under a QCoreApplication; the moc include follows because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestRoute)
#include "tst_wayloft_route.moc"
