/*
 * Checks positions and works out rhumb-line course and distance. CalcLeg uses parallel sailing
 * when the latitudes are equal and meridian sailing when the longitude difference is zero.
 * Otherwise it uses Mercator sailing, based on the difference of signed meridional parts.
 */
#include "UtilsWayloftCalc.h"

#include "AppError.h"
#include "Utils.h"

#include <cmath>

namespace {

constexpr double DegToRad = 0.017453292519943295;
constexpr double RadToDeg = 57.29577951308232;
constexpr double MinutesPerDegree = 60;

// MeridionalParts is computed on the absolute latitude, and the sign is then restored, so -30
// gives minus the parts of 30.
double SignedMeridionalParts(double latitude)
{
    const double mp = MeridionalParts(std::fabs(latitude));
    return latitude < 0 ? -mp : mp;
}

} // namespace

GeoPoint CheckPosition(double latitude, double longitude)
{
    if (std::fabs(latitude) > 90)
        throw AppError(QStringLiteral("Invalid Latitude"));
    if (longitude > 360 || longitude < -180)
        throw AppError(QStringLiteral("Invalid Longitude"));
    // A longitude above 180 is read as west: 190 becomes -170.
    if (longitude > 180)
        longitude -= 360;
    return {latitude, longitude};
}

double MeridionalParts(double latitude)
{
    // Returns exactly 0 at the equator, within IsZero's tolerance.
    if (IsZero(latitude))
        return 0;
    const double phi = latitude * DegToRad;
    const double s = std::sin(phi);
    const double s3 = s * s * s;
    const double s5 = s3 * s * s;
    return 7915.704468 * std::log10(std::tan(45 * DegToRad + phi / 2)) - 23.0133633 * s - 0.051353 * s3
           - 0.000206 * s5;
}

LegResult CalcLeg(const GeoPoint &from, const GeoPoint &to)
{
    const double dLatDeg = to.Latitude - from.Latitude;
    double dLonDeg = to.Longitude - from.Longitude;
    // Wraps the difference so legs take the short way round. From 170 to -170 gives -340, which
    // becomes +20, heading east.
    if (dLonDeg > 180)
        dLonDeg -= 360;
    else if (dLonDeg < -180)
        dLonDeg += 360;
    const double dLat = dLatDeg * MinutesPerDegree;
    const double dLon = dLonDeg * MinutesPerDegree;

    LegResult leg;
    // Parallel sailing: distance is the departure, |dLon|·cos(latitude). The course is 90 or 270,
    // or 0 when both points are the same.
    if (IsZero(from.Latitude - to.Latitude)) {
        leg.Distance = std::fabs(dLon * std::cos(from.Latitude * DegToRad));
        leg.Course = dLon > 0 ? 90 : dLon < 0 ? 270 : 0;
        return leg;
    }
    // Meridian sailing: distance is the latitude difference in minutes, and the course is due
    // north or due south.
    if (IsZero(dLonDeg)) {
        leg.Distance = std::fabs(dLat);
        leg.Course = dLat < 0 ? 180 : 0;
        return leg;
    }
    const double dmp = SignedMeridionalParts(to.Latitude) - SignedMeridionalParts(from.Latitude);
    // The course angle is measured from the meridian toward east or west. For dLat<0 and dLon>0
    // (south-east), the course is 180 minus that angle.
    const double c = std::atan(std::fabs(dLon) / std::fabs(dmp));
    leg.Distance = std::fabs(dLat) / std::cos(c);
    const double cDeg = c * RadToDeg;
    if (dLat > 0)
        leg.Course = dLon > 0 ? cDeg : 360 - cDeg;
    else
        leg.Course = dLon > 0 ? 180 - cDeg : 180 + cDeg;
    return leg;
}
