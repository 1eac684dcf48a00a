#pragma once

#include <span>

// Design loads on a cargo unit after CSS Code Annex 13: accelerations by stowage position,
// the length/speed and B/GM corrections, wind and sea sloshing, and the lashing f-value.
// Units: m, kn, t, m/s², kN; angles in whole degrees. Stateless.
namespace SecuringTables
{

// Stowage level, in the order of the "Vertical" list; levels 0 and 1 are on deck.
enum TStowageLevel : int { slDeckHigh = 0, slDeckLow = 1, slTweenDeck = 2, slLowerHold = 3 };

struct LookupRow
{
    double x;
    double y;
};
// Rows with x strictly ascending.
using LookupTable = std::span<const LookupRow>;

// Piecewise-linear y at x; outside the table the end row's y (never extrapolated).
// An empty table gives 0.
double Interpolate(LookupTable table, double x);

// The constant tables (level 0..3); an empty table for any other level.
LookupTable TransverseTable(int level);
LookupTable VerticalTable();
LookupTable BreadthGmTable(int level);

// Correction for ship length L (m) and speed v (kn); 1.0 outside 50..300 m and at exactly
// 100 m / 15 kn.
double LengthSpeedFactor(double length, double speed);
// f = μ·sin α + cos α.
double LashingFactor(int alphaDegrees, double friction);

double LongitudinalAcceleration(int level);                        // ax; 1.0 for an unknown level
double TransverseAcceleration(int level, double position, double breadth, double gm); // ay, B/GM corrected
double VerticalAcceleration(double position);                     // az, any level

// Wind: 1 kN/m² on the exposed face, deck stowage with a cargo at least 2 m high only.
double WindForceX(int level, double width, double height);
double WindForceY(int level, double length, double height);
// Sea sloshing: 1 kN/m² over half the height, deck stowage outside a restricted area only.
double SloshingForceX(int level, bool restricted, double width, double height);
double SloshingForceY(int level, bool restricted, double length, double height);

// m·a·cf + wind + sloshing (kN).
double ExternalForce(double mass, double acceleration, double cf, double wind, double sloshing);
// m·az·cf (kN); neither wind nor sloshing.
double VerticalForce(double mass, double az, double cf);

} // namespace SecuringTables
