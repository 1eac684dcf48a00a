#pragma once

#include "RouteFiles.h"

#include <QByteArray>
#include <QString>

class TRoutePlan;

// RTZ route exchange (IEC 61174). Written as version 1.0 or 1.1; read in 1.0, 1.1 and 1.2.
// The suite sails rhumb lines: every exported leg is a loxodrome, and a great-circle leg of
// an imported file keeps its two waypoints and says so after the description of the first
// ("description; note", within the description's width).
// Header fields RTZ has no place for travel in an extension of our own; other vendors'
// extensions are left unread.

enum class RtzVersion { V10, V11 };

inline constexpr const char *RtzNamespace10 = "http://www.cirm.org/RTZ/1/0";
inline constexpr const char *RtzNamespace11 = "http://www.cirm.org/RTZ/1/1";
inline constexpr const char *RtzNamespace12 = "http://www.cirm.org/RTZ/1/2";
// The waypoint note of an imported great-circle leg.
inline constexpr const char *RtzGreatCircleNote = "Great circle leg sailed as rhumb line";

// The schema asks for two waypoints at least: fewer throw AppError.
QByteArray RtzXml(const TRoutePlan &route, RtzVersion version);
void ExportRtzFile(TRoutePlan &route, const QString &fileName, RtzVersion version);
// Refuses (AppError) a foreign root or namespace, a missing waypoints list, a waypoint
// without id or position, a repeated id, and a number that is not one or out of range.
void ImportRtzFile(TRoutePlan &route, const QString &fileName);
// The commands: "Unable to import the file: <path>" / "Unable to export to the file: <path>".
void ImportRtz(TRoutePlan &route, const QString &fileName);
void ExportRtz(TRoutePlan &route, const QString &fileName, RtzVersion version = RtzVersion::V11);

inline constexpr FileDialogSettings RtzImportDialog{"Import from RTZ File", "rtz", "rtz files (*.rtz)|*.rtz|All files (*.*)|*.*"};
inline constexpr FileDialogSettings Rtz11ExportDialog{"Export to RTZ 1.1 File", "rtz", "rtz files (*.rtz)|*.rtz|All files (*.*)|*.*"};
inline constexpr FileDialogSettings Rtz10ExportDialog{"Export to RTZ 1.0 File", "rtz", "rtz files (*.rtz)|*.rtz|All files (*.*)|*.*"};
