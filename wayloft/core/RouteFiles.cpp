#include "RouteFiles.h"

#include "AppError.h"
#include "RoutePlan.h"
#include "Utils.h"
#include "Xml.h"
#include "XmlValue.h"

#include <QDateTime>

#include <cstring>

namespace {

QString S(const char *text) { return QString::fromLatin1(text); }

pugi::xml_node Required(pugi::xml_node from, const char *name, bool anywhere)
{
    const pugi::xml_node node = anywhere ? FindFirst(from, name) : ChildByName(from, name);
    if (!node)
        throw AppError(QStringLiteral("Element '%1' is missing").arg(QLatin1String(name)));
    return node;
}

// Loads a document for a command: unreadable or empty documents fail with `failure`.
XmlDocument LoadOrFail(const QString &fileName, const QString &failure)
{
    try {
        XmlDocument doc = XmlDocument::LoadFile(fileName);
        if (!doc.Root())
            throw AppError(failure);
        return doc;
    } catch (const XmlEncodingError &e) {
        // Which encoding is the one thing the user can act on.
        throw AppError(failure + QLatin1Char('\n') + e.message());
    } catch (const AppError &) {
        throw AppError(failure);
    }
}

// Exchange formats read a missing or unreadable coordinate as 0.
double AttributeNumberOrZero(pugi::xml_node node, const char *name)
{
    const pugi::xml_attribute a = AttributeByName(node, name);
    if (!a)
        return 0;
    try {
        return ReadXmlNumber(QString::fromUtf8(a.value()));
    } catch (const AppError &) {
        return 0;
    }
}

QString AttributeText(pugi::xml_node node, const char *name)
{
    const pugi::xml_attribute a = AttributeByName(node, name);
    return a ? XmlValueText(a.value()) : QString();
}

// xsd:decimal has no exponent: small magnitudes that FormatXmlNumber writes as "1E-3" are
// spelled out with the same digits (".001").
QString DecimalText(double v)
{
    const QString text = FormatXmlNumber(v);
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    if (e < 0)
        return text;
    QString mantissa = text.left(e);
    const int exponent = text.mid(e + 1).toInt();
    QString sign;
    if (mantissa.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        mantissa.remove(0, 1);
    }
    qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = mantissa.size();
    QString digits = mantissa;
    digits.remove(QLatin1Char('.'));
    qsizetype newPoint = point + exponent;
    if (newPoint <= 0) {
        digits = QString(-newPoint, QLatin1Char('0')) + digits;
        newPoint = 0;
    }
    while (digits.size() < newPoint)
        digits += QLatin1Char('0');
    QString result = digits.left(newPoint);
    QString fraction = digits.mid(newPoint);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction;
    if (result.isEmpty())
        result = QStringLiteral("0");
    return sign + result;
}

// GPX longitudes lie in -180 <= lon < 180: the 180th meridian is written as -180, and a
// stored longitude above 180 as the west longitude it stands for.
QString GpxLongitudeText(double lon)
{
    if (lon > 180 && lon <= 360)
        lon -= 360;
    QString text = DecimalText(lon);
    if (text == QLatin1String("180"))
        text = QStringLiteral("-180");
    return text;
}

RouteHeader ImportedHeader(const QString &routeNo)
{
    RouteHeader h = RouteHeader::NewRoutePlan();
    h.RouteNo = routeNo;
    return h;
}

} // namespace

// ---- Route plan file --------------------------------------------------------------------

QByteArray RoutePlanXml(const TRoutePlan &route)
{
    XmlElement root(S("RoutePlan"));
    XmlElement &header = root.AddElement(S("Header"));
    header.AddText(S("Contents"), S("Wayloft"));
    header.AddText(S("Version"), S(SuiteVersion));
    header.AddText(S("CalcMethod"), S("Wayloft"));

    const RouteHeader &h = route.Header();
    XmlElement &r = root.AddElement(S("Route"));
    r.AddInteger(S("RouteId"), 1);
    r.AddText(S("RouteNo"), h.RouteNo);
    r.AddText(S("RouteName"), h.RouteName);
    r.AddText(S("Departure"), h.Departure);
    r.AddText(S("Destination"), h.Destination);
    r.AddText(S("Description"), h.Description);
    r.AddText(S("Charts"), h.Charts); // carriage returns are written as references and come back
    r.AddNumber(S("Distance"), h.Distance);
    r.AddInteger(S("WpCount"), h.WpCount);

    qint64 k = 0;
    for (const RouteWaypoint &wp : route.Waypoints()) {
        XmlElement &e = root.AddElement(S("Waypoints"));
        e.AddInteger(S("RouteWpId"), ++k);
        e.AddText(S("WpName"), wp.WpName);
        e.AddNumber(S("Latitude"), wp.Latitude);
        e.AddNumber(S("Longitude"), wp.Longitude);
        e.AddText(S("Description"), wp.Description);
        e.AddInteger(S("OrdNumber"), wp.OrdNumber);
        e.AddInteger(S("RouteId"), 1);
    }
    return WriteXml(root, true);
}

void SaveRoutePlanFile(const TRoutePlan &route, const QString &fileName)
{
    SaveFileAtomic(fileName, RoutePlanXml(route));
}

namespace {

void FillFromRoutePlan(TRoutePlan &route, const XmlDocument &doc)
{
    route.Assign(route.Header(), {});
    const pugi::xml_node top = doc.Node();

    RouteHeader h;
    h.RouteId = NodeInteger(Required(top, "RouteId", true));
    h.RouteNo = NodeText(Required(top, "RouteNo", true));
    h.RouteName = NodeText(Required(top, "RouteName", true));
    h.Departure = NodeText(Required(top, "Departure", true));
    h.Destination = NodeText(Required(top, "Destination", true));
    h.Description = NodeText(Required(top, "Description", true));
    h.Charts = NodeText(Required(top, "Charts", true));
    h.Distance = NodeNumber(Required(top, "Distance", true));
    h.WpCount = NodeInteger(Required(top, "WpCount", true));

    const std::vector<pugi::xml_node> elements = FindAll(top, "Waypoints");
    std::vector<RouteWaypoint> rows;
    rows.reserve(elements.size());
    for (const pugi::xml_node e : elements) {
        RouteWaypoint wp;
        wp.RouteWpId = NodeInteger(Required(e, "RouteWpId", false));
        wp.WpName = NodeText(Required(e, "WpName", false));
        wp.Latitude = NodeNumber(Required(e, "Latitude", false));
        wp.Longitude = NodeNumber(Required(e, "Longitude", false));
        wp.Description = NodeText(Required(e, "Description", false));
        wp.OrdNumber = NodeInteger(Required(e, "OrdNumber", false));
        wp.RouteId = NodeInteger(Required(e, "RouteId", false));
        rows.push_back(std::move(wp));
    }
    route.Assign(h, std::move(rows));
}

} // namespace

void OpenVoyage(TRoutePlan &route, const QString &fileName)
{
    FillFromRoutePlan(route, XmlDocument::LoadFile(fileName));
}

void OpenRoutePlan(TRoutePlan &route, const QString &fileName)
{
    const QString failure = QStringLiteral("Unable to open the file: ") + fileName;
    const XmlDocument doc = LoadOrFail(fileName, failure);
    const pugi::xml_node contents = FindFirst(doc.Node(), "Contents");
    if (!contents || NodeText(contents) != QLatin1String("Wayloft"))
        throw AppError(failure);
    try {
        FillFromRoutePlan(route, doc);
    } catch (const AppError &) {
        throw AppError(failure);
    }
}

// ---- GPX --------------------------------------------------------------------------------

QByteArray GpxXml(const TRoutePlan &route, const QDate &exportDate)
{
    const QString time = exportDate.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00Z");
    const RouteHeader &h = route.Header();

    XmlElement gpx(S("gpx"));
    gpx.SetAttribute(S("version"), S("1.1"));
    gpx.SetAttribute(S("creator"), S("OpenCPN"));
    gpx.SetAttribute(S("xmlns:xsi"), S("http://www.w3.org/2001/XMLSchema-instance"));
    gpx.SetAttribute(S("xmlns"), S("http://www.topografix.com/GPX/1/1"));
    gpx.SetAttribute(S("xsi:schemaLocation"),
                     S("http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd"));
    gpx.SetAttribute(S("xmlns:opencpn"), S(OpenCpnNamespace));

    XmlElement &rte = gpx.AddElement(S("rte"));
    rte.AddText(S("name"), h.RouteName);
    XmlElement &ext = rte.AddElement(S("extensions"));
    ext.AddText(S("opencpn:start"), h.Departure);
    ext.AddText(S("opencpn:end"), h.Destination);
    ext.AddInteger(S("opencpn:viz"), 1);
    ext.AddText(S("opencpn:guid"), NewGuidText());

    for (const RouteWaypoint &wp : route.Waypoints()) {
        XmlElement &pt = rte.AddElement(S("rtept"));
        pt.SetAttribute(S("lat"), DecimalText(wp.Latitude));
        pt.SetAttribute(S("lon"), GpxLongitudeText(wp.Longitude));
        pt.AddText(S("time"), time);
        pt.AddText(S("name"), wp.WpName);
        pt.AddText(S("sym"), S("diamond"));
        pt.AddText(S("type"), S("WPT"));
        XmlElement &pext = pt.AddElement(S("extensions"));
        pext.AddText(S("opencpn:guid"), NewGuidText());
        pext.AddInteger(S("opencpn:viz"), 1);
        pext.AddInteger(S("opencpn:viz_name"), 1);
        pext.AddInteger(S("opencpn:auto_name"), 1);
    }
    return WriteXml(gpx, true);
}

void ExportGpxFile(TRoutePlan &route, const QString &fileName)
{
    SaveFileAtomic(fileName, GpxXml(route, QDateTime::currentDateTimeUtc().date()));
    route.SetCurrent(0);
}

namespace {

void FillFromGpx(TRoutePlan &route, const XmlDocument &doc)
{
    route.Assign(RouteHeader(), {});
    const pugi::xml_node top = doc.Node();

    // Chart plotters write start and end only when set, and a route may have no name of its
    // own; the route's name is never a waypoint's or the metadata's.
    const pugi::xml_node firstRoute = FindFirst(top, "rte");
    const QString routeName = firstRoute ? NodeText(ChildByName(firstRoute, "name")) : QString();
    const QString departure = NodeText(FindFirst(top, "opencpn:start"));
    const QString destination = NodeText(FindFirst(top, "opencpn:end"));

    const std::vector<pugi::xml_node> points = FindAll(top, "rtept");
    if (points.empty())
        return;
    std::vector<RouteWaypoint> rows;
    rows.reserve(points.size());
    qint64 i = 0;
    for (const pugi::xml_node pt : points) {
        RouteWaypoint wp;
        wp.RouteWpId = wp.OrdNumber = ++i;
        wp.WpName = NodeText(ChildByName(pt, "name"));
        wp.Latitude = AttributeNumberOrZero(pt, "lat");
        wp.Longitude = AttributeNumberOrZero(pt, "lon");
        wp.RouteId = 1;
        rows.push_back(std::move(wp));
    }
    RouteHeader h = ImportedHeader(S("01/2011"));
    h.RouteName = routeName;
    h.Departure = departure;
    h.Destination = destination;
    h.WpCount = i;
    route.Assign(h, std::move(rows));
}

} // namespace

void ImportGpxFile(TRoutePlan &route, const QString &fileName)
{
    FillFromGpx(route, XmlDocument::LoadFile(fileName));
}

void ImportExchangeFile(TRoutePlan &route, const QString &fileName, const char *rootName,
                        const std::function<void(TRoutePlan &, const XmlDocument &)> &fill)
{
    const QString failure = QStringLiteral("Unable to import the file: ") + fileName;
    const XmlDocument doc = LoadOrFail(fileName, failure);
    if (rootName && std::strcmp(doc.Root().name(), rootName) != 0)
        throw AppError(failure);
    try {
        fill(route, doc);
    } catch (const AppError &) {
        throw AppError(failure);
    }
}

void ExportExchangeFile(TRoutePlan &route, const QString &fileName,
                        const std::function<void(TRoutePlan &, const QString &)> &write)
{
    try {
        write(route, fileName);
    } catch (const AppError &) {
        throw AppError(QStringLiteral("Unable to export to the file: ") + fileName);
    }
}

void ImportGpx(TRoutePlan &route, const QString &fileName)
{
    ImportExchangeFile(route, fileName, "gpx", FillFromGpx);
}

void ExportGpx(TRoutePlan &route, const QString &fileName)
{
    ExportExchangeFile(route, fileName, ExportGpxFile);
}

// ---- RT3 --------------------------------------------------------------------------------

QByteArray Rt3Xml(const TRoutePlan &route)
{
    const QString zero = S("0");
    const auto &points = route.Waypoints();
    XmlElement root(S("TSH_Route"));
    root.SetAttribute(S("RtVersion"), S("3"));
    root.SetAttribute(S("RtName"), route.Header().RouteName);

    XmlElement &wps = root.AddElement(S("WayPoints"));
    wps.SetAttribute(S("WPCount"), QString::number(points.size()));
    for (const RouteWaypoint &wp : points) {
        XmlElement &e = wps.AddElement(S("WayPoint"));
        e.SetAttribute(S("WPName"), wp.WpName);
        e.SetAttribute(S("LegType"), zero);
        e.SetAttribute(S("RudderAngle"), zero);
        e.SetAttribute(S("Lat"), FormatXmlNumber(wp.Latitude * 60));
        e.SetAttribute(S("Lon"), FormatXmlNumber(wp.Longitude * 60));
        for (const char *name : {"PortXTE", "StbXTE", "TurnRate", "TurnRadius", "ArrivalC"})
            e.SetAttribute(S(name), zero);
    }

    XmlElement &calcs = root.AddElement(S("Calculations"));
    calcs.SetAttribute(S("CalcCount"), S("1"));
    XmlElement &calc = calcs.AddElement(S("Calculation"));
    calc.SetAttribute(S("CalcName"), S("BaseCalc"));
    for (const char *name : {"CalcOptions", "CalcForecast", "CalcDone"})
        calc.SetAttribute(S(name), zero);
    XmlElement &exs = calc.AddElement(S("WayPointExs"));
    for (size_t k = 0; k < points.size(); ++k) {
        XmlElement &ex = exs.AddElement(S("WayPointEx"));
        for (const char *name : {"ChangedData", "TimeZone", "ETA", "ETD", "Stay", "TTG", "TotalTime", "Speed"})
            ex.SetAttribute(S(name), zero);
    }
    return WriteXml(root, false);
}

void ExportRT3File(TRoutePlan &route, const QString &fileName)
{
    SaveFileAtomic(fileName, Rt3Xml(route));
    route.SetCurrent(0);
}

namespace {

void FillFromRt3(TRoutePlan &route, const XmlDocument &doc)
{
    route.Assign(RouteHeader(), {});
    const QString routeName = AttributeText(doc.Root(), "RtName");

    const std::vector<pugi::xml_node> points = FindAll(doc.Node(), "WayPoint");
    if (points.empty())
        return;
    std::vector<RouteWaypoint> rows;
    rows.reserve(points.size());
    qint64 i = 0;
    for (const pugi::xml_node pt : points) {
        RouteWaypoint wp;
        wp.RouteWpId = wp.OrdNumber = ++i;
        wp.WpName = AttributeText(pt, "WPName");
        wp.Latitude = AttributeNumberOrZero(pt, "Lat") / 60;
        wp.Longitude = AttributeNumberOrZero(pt, "Lon") / 60;
        wp.RouteId = 1;
        rows.push_back(std::move(wp));
    }
    RouteHeader h = ImportedHeader(S("01/2013"));
    h.RouteName = routeName;
    h.WpCount = i;
    route.Assign(h, std::move(rows));
}

} // namespace

void ImportRT3File(TRoutePlan &route, const QString &fileName)
{
    FillFromRt3(route, XmlDocument::LoadFile(fileName));
}

void ImportRt3(TRoutePlan &route, const QString &fileName)
{
    ImportExchangeFile(route, fileName, "TSH_Route", FillFromRt3);
}

void ExportRt3(TRoutePlan &route, const QString &fileName)
{
    ExportExchangeFile(route, fileName, ExportRT3File);
}
