#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

class TRoutePlan;
class XmlDocument;

// Route plan files (.wlf), GPX 1.1 and RT3 exchange. The plain writers and readers throw
// AppError with the cause; the command forms throw the message Wayloft shows, naming the file.

// ---- Route plan file ----------------------------------------------------------------------

QByteArray RoutePlanXml(const TRoutePlan &route);
// The route part of SaveVoyage (the library is saved by the caller, see TRoutePlanDocument).
void SaveRoutePlanFile(const TRoutePlan &route, const QString &fileName);
// OpenVoyage: replaces header and waypoints by the file's; every header element and every
// child of a "Waypoints" element is required.
void OpenVoyage(TRoutePlan &route, const QString &fileName);
// Open command, from loading to filling the route plan: "Unable to open the file: <path>".
// The caller recalculates afterwards.
void OpenRoutePlan(TRoutePlan &route, const QString &fileName);

// ---- GPX ----------------------------------------------------------------------------------

inline constexpr const char *OpenCpnNamespace = "http://www.opencpn.org";

// exportDate: the date written into every point's time (midnight UTC).
QByteArray GpxXml(const TRoutePlan &route, const QDate &exportDate);
// The same written straight into the file, as ExportGpxFile does with today's date.
void SaveGpxFile(const TRoutePlan &route, const QString &fileName, const QDate &exportDate);
void ExportGpxFile(TRoutePlan &route, const QString &fileName);
void ImportGpxFile(TRoutePlan &route, const QString &fileName);
// Import command: "Unable to import the file: <path>" for any refusal.
void ImportGpx(TRoutePlan &route, const QString &fileName);
// Export command: "Unable to export to the file: <path>".
void ExportGpx(TRoutePlan &route, const QString &fileName);

// ---- RT3 ----------------------------------------------------------------------------------

QByteArray Rt3Xml(const TRoutePlan &route);
// The same written straight into the file; ExportRT3File also moves to the first waypoint.
void SaveRt3File(const TRoutePlan &route, const QString &fileName);
void ExportRT3File(TRoutePlan &route, const QString &fileName);
void ImportRT3File(TRoutePlan &route, const QString &fileName);
void ImportRt3(TRoutePlan &route, const QString &fileName);
void ExportRt3(TRoutePlan &route, const QString &fileName);

// ---- Shared by the exchange formats ------------------------------------------------------

// The import commands' form: any fault, a foreign root included, is reported as
// "Unable to import the file: <path>". A null rootName leaves the root to `fill`.
void ImportExchangeFile(TRoutePlan &route, const QString &fileName, const char *rootName,
                        const std::function<void(TRoutePlan &, const XmlDocument &)> &fill);
// The export commands' form: "Unable to export to the file: <path>".
void ExportExchangeFile(TRoutePlan &route, const QString &fileName,
                        const std::function<void(TRoutePlan &, const QString &)> &write);

// ---- Dialog settings ----------------------------------------------------------------------

struct FileDialogSettings
{
    const char *title;
    const char *defaultExtension;
    const char *filter;
};

inline constexpr FileDialogSettings RoutePlanOpenDialog{"Open", "wlf", "Wayloft files (*.wlf)|*.wlf|All files (*.*)|*.*"};
inline constexpr FileDialogSettings RoutePlanSaveDialog{"Save", "wlf", "Wayloft files (*.wlf)|*.wlf|All files (*.*)|*.*"};
inline constexpr const char *UntitledRoutePlan = "Untitled.wlf";
inline constexpr FileDialogSettings GpxImportDialog{"Import from GPX File", "gpx", "gpx files (*.gpx)|*.gpx|All files (*.*)|*.*"};
inline constexpr FileDialogSettings GpxExportDialog{"Export to GPX File", "gpx", "gpx files (*.gpx)|*.gpx|All files (*.*)|*.*"};
inline constexpr FileDialogSettings Rt3ImportDialog{"Import from RT3 File", "rt3", "rt3 files (*.rt3)|*.rt3|All files (*.*)|*.*"};
inline constexpr FileDialogSettings Rt3ExportDialog{"Export to RT3 File", "rt3", "rt3 files (*.rt3)|*.rt3|All files (*.*)|*.*"};
