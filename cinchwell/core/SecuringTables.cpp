/*
 * Turns a stowage level, a position along the ship (0..1 of L), ship data and cargo size into
 * accelerations, correction factors and forces, using constant tables. Interpolate is the one
 * lookup: TransverseAcceleration multiplies an interpolated base from the level's ay table by an
 * interpolated B/GM factor, and VerticalAcceleration reads kAz the same way for every level.
 * Levels outside 0..3 get an empty table or a neutral 1.0. Wind and sloshing are nonzero only at
 * the two deck levels. Nothing is kept between calls.
 */
#include "SecuringTables.h"

#include "Utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SecuringTables
{

namespace
{

// Annex 13 Table 1 at 0.1..0.9 L; the ends repeat their neighbours so that a cargo right at
// the stern or stem gets the nearest tabulated value.
constexpr LookupRow kAyDeckHigh[] = {{0.0, 7.1}, {0.1, 7.1}, {0.2, 6.9}, {0.3, 6.8}, {0.4, 6.7}, {0.5, 6.7},
                                     {0.6, 6.8}, {0.7, 6.9}, {0.8, 7.1}, {0.9, 7.4}, {1.0, 7.4}};
constexpr LookupRow kAyDeckLow[] = {{0.0, 6.5}, {0.1, 6.5}, {0.2, 6.3}, {0.3, 6.1}, {0.4, 6.1}, {0.5, 6.1},
                                    {0.6, 6.1}, {0.7, 6.3}, {0.8, 6.5}, {0.9, 6.7}, {1.0, 6.7}};
constexpr LookupRow kAyTweenDeck[] = {{0.0, 5.9}, {0.1, 5.9}, {0.2, 5.6}, {0.3, 5.5}, {0.4, 5.4}, {0.5, 5.4},
                                      {0.6, 5.5}, {0.7, 5.6}, {0.8, 5.9}, {0.9, 6.2}, {1.0, 6.2}};
constexpr LookupRow kAyLowerHold[] = {{0.0, 5.5}, {0.1, 5.5}, {0.2, 5.3}, {0.3, 5.1}, {0.4, 5.0}, {0.5, 5.0},
                                      {0.6, 5.1}, {0.7, 5.3}, {0.8, 5.5}, {0.9, 5.9}, {1.0, 5.9}};
// A single az table serves every stowage level, so VerticalAcceleration takes no level.
constexpr LookupRow kAz[] = {{0.0, 7.6}, {0.1, 7.6}, {0.2, 6.2}, {0.3, 5.0}, {0.4, 4.3}, {0.5, 4.3},
                             {0.6, 5.0}, {0.7, 6.2}, {0.8, 7.6}, {0.9, 9.2}, {1.0, 9.2}};

// Annex 13 Table 3 for B/GM 7..12, carried down to 4 for very stiff ships.
constexpr LookupRow kBgmDeckHigh[] = {{4, 2.30}, {5, 1.96}, {6, 1.72}, {7, 1.56}, {8, 1.40},
                                      {9, 1.27}, {10, 1.19}, {11, 1.11}, {12, 1.05}};
constexpr LookupRow kBgmDeckLow[] = {{4, 1.92}, {5, 1.70}, {6, 1.53}, {7, 1.42}, {8, 1.30},
                                     {9, 1.21}, {10, 1.14}, {11, 1.09}, {12, 1.04}};
constexpr LookupRow kBgmTweenDeck[] = {{4, 1.54}, {5, 1.42}, {6, 1.33}, {7, 1.26}, {8, 1.19},
                                       {9, 1.14}, {10, 1.09}, {11, 1.06}, {12, 1.03}};
constexpr LookupRow kBgmLowerHold[] = {{4, 1.31}, {5, 1.24}, {6, 1.19}, {7, 1.15}, {8, 1.12},
                                       {9, 1.09}, {10, 1.06}, {11, 1.04}, {12, 1.02}};

// One ax per stowage level, indexed directly by the level value, so any index must pass
// IsKnownLevel first.
constexpr double kAx[] = {3.8, 2.9, 2.0, 1.5};

bool IsKnownLevel(int level) { return level >= slDeckHigh && level <= slLowerHold; }
bool IsDeckLevel(int level) { return level == slDeckHigh || level == slDeckLow; }

double Radians(int degrees) { return degrees * std::numbers::pi / 180.0; }

} // namespace

double Interpolate(LookupTable table, double x)
{
    if (table.empty())
        return 0.0;
    // Written so that a NaN (0/0 ratio) lands on the first row rather than off the table.
    if (!(x > table.front().x))
        return table.front().y;
    if (x >= table.back().x)
        return table.back().y;
    // First row with row.x >= x; the clamps above guarantee a row before it.
    const auto hi = std::lower_bound(table.begin(), table.end(), x,
                                     [](const LookupRow &row, double v) { return row.x < v; });
    // An exact hit returns the row's y without interpolating.
    if (hi->x == x)
        return hi->y;
    const auto lo = hi - 1;
    // Example: kAz at 0.25 finds hi at 0.3 (5.0) and lo at 0.2 (6.2), giving 6.2 + (5.0 − 6.2) ×
    // 0.05 / 0.1 = 5.6.
    return lo->y + (hi->y - lo->y) * (x - lo->x) / (hi->x - lo->x);
}

LookupTable TransverseTable(int level)
{
    switch (level) {
    case slDeckHigh: return kAyDeckHigh;
    case slDeckLow: return kAyDeckLow;
    case slTweenDeck: return kAyTweenDeck;
    case slLowerHold: return kAyLowerHold;
    // Any other level, such as the -1 of no vertical selection, gets an empty span, which
    // Interpolate turns into 0.
    default: return {};
    }
}

LookupTable VerticalTable() { return kAz; }

LookupTable BreadthGmTable(int level)
{
    switch (level) {
    case slDeckHigh: return kBgmDeckHigh;
    case slDeckLow: return kBgmDeckLow;
    case slTweenDeck: return kBgmTweenDeck;
    case slLowerHold: return kBgmLowerHold;
    default: return {};
    }
}

double LengthSpeedFactor(double length, double speed)
{
    // The formula misses 1.0 slightly at the reference ship; the code's table says 1.0.
    if (IsZero(length - 100.0) && IsZero(speed - 15.0))
        return 1.0;
    // At the reference ship the formula gives 0.5175 + 0.48275 = 1.00025, which the check above
    // replaces with 1.0.
    if (length < 50.0 || length > 300.0)
        return 1.0;
    // Example: 150 m at 20 kn gives 0.345 × 20 / 12.247 + 7758.5 / 22500 ≈ 0.563 + 0.345 = 0.908.
    return 0.345 * speed / std::sqrt(length) + (58.62 * length - 1034.5) / (length * length);
}

double LashingFactor(int alphaDegrees, double friction)
{
    const double a = Radians(alphaDegrees);
    // Example: α = 30° with μ = 0.3 gives 0.3 × 0.5 + 0.866 ≈ 1.016.
    return friction * std::sin(a) + std::cos(a);
}

double LongitudinalAcceleration(int level)
{
    // A level of -1 or any other unknown value gives 1.0 instead of reading outside kAx.
    return IsKnownLevel(level) ? kAx[level] : 1.0;
}

double TransverseAcceleration(int level, double position, double breadth, double gm)
{
    if (!IsKnownLevel(level))
        return 1.0;
    const double base = Interpolate(TransverseTable(level), position);
    const double ratio = breadth / gm;
    // From B/GM 13 upward the base is used uncorrected, and between 12 and 13 Interpolate clamps
    // to the row at 12. A GM of 0 makes the ratio infinite and returns here. A 0/0 ratio is NaN,
    // which goes on and takes the row at 4. Example: lower hold at 0.5 L with B 20 m and GM 2 m
    // gives ratio 10, so 5.0 × 1.06 = 5.3.
    if (ratio >= 13.0)
        return base;
    return base * Interpolate(BreadthGmTable(level), ratio);
}

double VerticalAcceleration(double position) { return Interpolate(kAz, position); }

double WindForceX(int level, double width, double height)
{
    // Example: 3 m wide and 2.5 m high on deck gives 7.5 kN; a cargo 1.9 m high gets none.
    return IsDeckLevel(level) && height >= 2.0 ? width * height : 0.0;
}

double WindForceY(int level, double length, double height)
{
    return IsDeckLevel(level) && height >= 2.0 ? length * height : 0.0;
}

double SloshingForceX(int level, bool restricted, double width, double height)
{
    // Example: 3 m wide and 2 m high on deck gives 3.0 kN; in a restricted area it gives 0.
    return IsDeckLevel(level) && !restricted ? width * height / 2.0 : 0.0;
}

double SloshingForceY(int level, bool restricted, double length, double height)
{
    return IsDeckLevel(level) && !restricted ? length * height / 2.0 : 0.0;
}

double ExternalForce(double mass, double acceleration, double cf, double wind, double sloshing)
{
    // Example: 20 t × 5.3 × 1.0 + 7.5 + 3.0 = 116.5 kN.
    return mass * acceleration * cf + wind + sloshing;
}

double VerticalForce(double mass, double az, double cf) { return mass * az * cf; }

} // namespace SecuringTables
