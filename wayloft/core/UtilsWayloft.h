#pragma once

#include "Utils.h"

#include <QChar>
#include <QString>

#include <optional>

// Position text of Wayloft: the compact edit form typed by the user (22-12.3N, 122-12.3W)
// and the display form with marks (22° 12.300' N). Positions are decimal degrees,
// north and east positive.

// Reads a latitude typed as degrees-minutes with an N/S letter; throws AppError when the
// minutes, or a lone degree value, are not a number. Range is not checked here.
double StrToLatitude(const QString &text);
// As StrToLatitude with E/W.
double StrToLongitude(const QString &text);

// Edit text: "22-12.300N", "122-12.300W". Minutes are rounded to three decimals without
// carrying into the degrees (22.99999999 gives "22-60.000N").
QString LatitudeToStr(double degrees);
QString LongitudeToStr(double degrees);

// Display text of the computed fields CalcLatitude/CalcLongitude: "22° 12.300' N".
QString LatitudeDisplayText(double degrees);
QString LongitudeDisplayText(double degrees);

// Kind 1 formats as "00", kind 2 as "000", kind 3 as "00.000"; "0" for anything unformattable.
QString FormatCoordPart(int kind, double value);

// A forgiving number reader: grouping characters, "%", brackets and stray signs are taken
// apart by fixed rules; unreadable text gives 0. Never throws.
double LenientStrToFloat(const QString &text);

// The digit-grouping character the readers remove from and accept in degree tokens.
QChar DigitGroupingChar();

// ---- Keyboard filters of the waypoint dialogs --------------------------------------------

enum class KeyFilter { Latitude, Longitude, WaypointNumber, WaypointName };

// True when a typed character may reach the box; backspace is '\b'.
bool AcceptsKey(KeyFilter filter, QChar ch);

// ---- Dialog validation ---------------------------------------------------------------

// The four waypoint dialogs; each runs its own subset of the checks.
enum class WaypointDialog { NewLibWp, EditLibWp, NewRouteWpDir, EditRouteWp };

enum class WaypointField { Number, Name, Latitude, Longitude, Description };

struct WaypointInput
{
    QString number; // only the new-library-waypoint dialog has one
    QString name;
    QString latitude;
    QString longitude;
    QString description;
};

struct InputError
{
    WaypointField field; // the box that gets the focus
    QString message;     // shown in an error box with an OK button
};

// The first failing check of the dialog, or nothing when the input can be accepted.
std::optional<InputError> HasInputErrors(WaypointDialog dialog, const WaypointInput &input);

// Hints and placeholders of the position and name boxes.
inline constexpr const char *LatitudeHint = "Format: 22-12.3n; 22-12N; 22n";
inline constexpr const char *LongitudeHint = "Format: 122-12.3w; 122-12W; 122w";
inline constexpr const char *LatitudePlaceholder = "<Waypoint Latitude>";
inline constexpr const char *LongitudePlaceholder = "<Waypoint Longitude> ";
inline constexpr const char *NamePlaceholder = "<Waypoint Name>";
inline constexpr const char *NameHint = "Waypoint name";
