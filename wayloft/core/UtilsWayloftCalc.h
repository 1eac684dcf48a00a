#pragma once

// Rhumb-line sailings of Wayloft: parallel, meridian and Mercator sailing with meridional
// parts on the spheroid. Degrees and nautical miles throughout.

struct GeoPoint
{
    double Latitude = 0;  // degrees, north positive, -90..90
    double Longitude = 0; // degrees, east positive, -180..180 after CheckPosition
};

struct LegResult
{
    double Course = 0;   // degrees true, 0 <= course < 360
    double Distance = 0; // nautical miles
};

// Accepts |latitude| <= 90 and longitude -180..360 (above 180 read as west); throws AppError
// "Invalid Latitude" or "Invalid Longitude", the latitude tested first.
GeoPoint CheckPosition(double latitude, double longitude);

// Meridional parts in minutes of arc for a latitude in degrees (non-negative in use);
// finite at 90 degrees.
double MeridionalParts(double latitude);

// Course and distance of the rhumb line A to B; both points passed CheckPosition.
// Legs across the 180th meridian take the short way; the same point gives 0 and 0.
LegResult CalcLeg(const GeoPoint &from, const GeoPoint &to);
