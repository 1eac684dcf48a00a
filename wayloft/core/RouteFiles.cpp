/*
 * Reads and writes route plans in three XML forms: the program's own route plan file, GPX 1.1 and
 * RT3. Each writer emits the header and then one element per waypoint through an XmlWriter, either
 * into bytes (XmlBytes, with a size hint) or straight into a file through SaveXmlAtomic. Route
 * plan files are read by RoutePlanReading, which keeps the first copy of each header element and
 * builds waypoints as they arrive, reading large files in pieces. GPX and RT3 imports start from a
 * fresh header and number waypoints from 1. The command forms turn any AppError into one message
 * that names the file.
 */
#include "RouteFiles.h"

#include "AppError.h"
#include "DocumentLifecycle.h"
#include "RoutePlan.h"
#include "Utils.h"
#include "Xml.h"
#include "XmlValue.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

namespace {

// Latin-1 text to QString, used for the fixed route numbers given to imported headers.
QString S(const char *text) { return QString::fromLatin1(text); }

// Loads a document for a command: unreadable or empty documents fail with `failure`.
XmlDocument LoadOrFail(const QString &fileName, const QString &failure)
{
    try {
        XmlDocument doc = XmlDocument::LoadFile(fileName);
        // A document with no root element fails with the same `failure` message as an unreadable
        // one.
        if (!doc.Root())
            throw AppError(failure);
        return doc;
    } catch (const XmlEncodingError &e) {
        // Which encoding is the one thing the user can act on.
        throw AppError(failure + QLatin1Char('\n') + e.message());
    } catch (const AppError &) {
        // The cause of any other AppError is dropped, so the caller sees only `failure`.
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
        // Any AppError from parsing is caught below, so one bad coordinate yields 0 instead of
        // failing the import.
        return ReadXmlNumber(std::string_view(a.value()));
    } catch (const AppError &) {
        return 0;
    }
}

QString AttributeText(pugi::xml_node node, const char *name)
{
    const pugi::xml_attribute a = AttributeByName(node, name);
    // A missing attribute gives a null QString; a present one is decoded by XmlValueText.
    return a ? XmlValueText(a.value()) : QString();
}

// A number's text for the writer, without a QString.
struct NumberText
{
    // A fixed buffer, so a number is formatted without the heap; DecimalText cuts longer results
    // to fit.
    char text[400];
    // Count of bytes used; the text is not null-terminated.
    std::size_t size = 0;
    std::string_view View() const { return {text, size}; }
};

// xsd:decimal has no exponent: small magnitudes that FormatXmlNumber writes as "1E-3" are
// spelled out with the same digits (".001").
NumberText DecimalText(double v)
{
    NumberText out;
    char formatted[XmlNumberChars];
    const std::string_view text(formatted, FormatXmlNumberTo(v, formatted));
    const std::size_t e = text.find('E');
    if (e == std::string_view::npos) {
        std::memcpy(out.text, formatted, text.size());
        out.size = text.size();
        return out;
    }
    // Everything before 'E' is the mantissa, for example "-1.5" in "-1.5E-3".
    std::string_view mantissa = text.substr(0, e);
    int exponent = 0;
    // If the exponent cannot be parsed, from_chars leaves it at 0 and the mantissa's point stays
    // where it is.
    std::from_chars(text.data() + e + 1, text.data() + text.size(), exponent);
    std::string result;
    if (!mantissa.empty() && mantissa.front() == '-') {
        result += '-';
        mantissa.remove_prefix(1);
    }
    // A mantissa without '.' has its point after its last digit: "1" gives 1.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    std::string digits(mantissa);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    // Worked example: "-1.5E-3" gives point 1 and digits "15", so newPoint is -2, two zeros are
    // put in front ("0015"), whole is empty, and the result is "-.0015".
    long long newPoint = static_cast<long long>(point) + exponent;
    if (newPoint <= 0) {
        digits.insert(0, static_cast<std::size_t>(-newPoint), '0');
        newPoint = 0;
    }
    // A positive exponent pads with zeros: "1.5E3" gives digits "15" and newPoint 4, so the digits
    // become "1500" and there is no fraction.
    if (digits.size() < static_cast<std::size_t>(newPoint))
        digits.append(static_cast<std::size_t>(newPoint) - digits.size(), '0');
    std::string_view whole = std::string_view(digits).substr(0, static_cast<std::size_t>(newPoint));
    std::string_view fraction = std::string_view(digits).substr(static_cast<std::size_t>(newPoint));
    // Trailing zeros are dropped from the fraction; if nothing is left, no point is written.
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    const std::size_t signSize = result.size();
    result += whole;
    if (!fraction.empty()) {
        result += '.';
        result += fraction;
    }
    // When neither a whole part nor a fraction is left (a mantissa of 0), a single "0" is written
    // after any sign.
    if (result.size() == signSize)
        result += '0';
    // A result longer than 400 bytes is cut at the buffer's size.
    out.size = std::min(result.size(), sizeof out.text);
    std::memcpy(out.text, result.data(), out.size);
    return out;
}

// GPX longitudes lie in -180 <= lon < 180: the 180th meridian is written as -180, and a
// stored longitude above 180 as the west longitude it stands for.
NumberText GpxLongitudeText(double lon)
{
    // For example, 270 becomes -90 and 360 becomes 0; values at or below 180 are left as they are.
    if (lon > 180 && lon <= 360)
        lon -= 360;
    NumberText text = DecimalText(lon);
    // Only the exact text "180" is turned into "-180".
    if (text.View() == "180") {
        std::memcpy(text.text, "-180", 4);
        text.size = 4;
    }
    return text;
}

RouteHeader ImportedHeader(const QString &routeNo)
{
    // Starts from NewRoutePlan's defaults and sets only the route number.
    RouteHeader h = RouteHeader::NewRoutePlan();
    h.RouteNo = routeNo;
    return h;
}

} // namespace

// ---- Route plan file --------------------------------------------------------------------

namespace {

void WriteRoutePlan(XmlWriter &out, const TRoutePlan &route)
{
    // OpenRoutePlan later requires the Contents element to read "Wayloft".
    StartDocumentEnvelope(out, "RoutePlan", "Wayloft", u"Wayloft");

    const RouteHeader &h = route.Header();
    out.Start("Route");
    // RouteId is always written as 1, matching the RouteId written on every waypoint; the header's
    // own RouteId is not written.
    out.IntegerElement("RouteId", 1);
    out.TextElement("RouteNo", h.RouteNo);
    out.TextElement("RouteName", h.RouteName);
    out.TextElement("Departure", h.Departure);
    out.TextElement("Destination", h.Destination);
    out.TextElement("Description", h.Description);
    out.TextElement("Charts", h.Charts); // carriage returns are written as references and come back
    out.NumberElement("Distance", h.Distance);
    out.IntegerElement("WpCount", h.WpCount);
    out.End();

    qint64 k = 0;
    // Each waypoint is its own "Waypoints" element, which is the name RoutePlanReading matches.
    for (const RouteWaypoint &wp : route.Waypoints()) {
        out.Start("Waypoints");
        // RouteWpId is renumbered 1, 2, 3… in list order, whatever id the waypoint holds.
        out.IntegerElement("RouteWpId", ++k);
        out.TextElement("WpName", wp.WpName);
        out.NumberElement("Latitude", wp.Latitude);
        out.NumberElement("Longitude", wp.Longitude);
        out.TextElement("Description", wp.Description);
        out.IntegerElement("OrdNumber", wp.OrdNumber);
        out.IntegerElement("RouteId", 1);
        out.End();
    }
    out.End();
}

} // namespace

QByteArray RoutePlanXml(const TRoutePlan &route)
{
    // Capacity hint of 1024 bytes plus 280 per waypoint: 10 waypoints reserve 3824 bytes.
    return XmlBytes(true, 1024 + static_cast<qsizetype>(route.Waypoints().size()) * 280,
                    [&](XmlWriter &out) { WriteRoutePlan(out, route); });
}

void SaveRoutePlanFile(const TRoutePlan &route, const QString &fileName)
{
    // The same writer as RoutePlanXml, written into the file through SaveXmlAtomic.
    SaveXmlAtomic(fileName, true, [&](XmlWriter &out) { WriteRoutePlan(out, route); });
}

namespace {

// A route plan gathered element by element as its file is read, so that a long one is never
// held whole: the first of each header element, and the waypoints read as they come. Faults
// are reported as a reading of the whole document would meet them: the header's first, in
// its order, then the first faulty waypoint.
class RoutePlanReading
{
public:
    // The enum indexes Names and m_first, so its order must match Names. Waypoints comes last, so
    // m_first sized by it has one slot per header name.
    enum Name { Contents, RouteId, RouteNo, RouteName, Departure, Destination, Description, Charts, Distance, WpCount, Waypoints };
    static constexpr const char *Names[] = {"Contents", "RouteId", "RouteNo", "RouteName", "Departure", "Destination",
                                            "Description", "Charts", "Distance", "WpCount", "Waypoints"};

    explicit RoutePlanReading(const QString &fileName)
    {
        // The element's index in Names becomes its Name, which relies on the two lists sharing one
        // order.
        const auto visit = [this](size_t i, pugi::xml_node e) { Visit(static_cast<Name>(i), e); };
        // A large file is read a piece at a time, never held whole. Anything else is read
        // once, whole, from one open: the piecewise reading looks at a small file before it
        // reads it, which a pipe (read only once) does not survive.
        const QFileInfo file(fileName);
        // A regular file over 256 KiB is read in pieces; a pipe is not a regular file, so it is
        // always read whole.
        if (file.isFile() && file.size() > PieceSize) {
            m_fileSize = file.size();
            // Restart is passed so the gathered state is cleared whenever VisitNamedElements
            // starts over.
            VisitNamedElements(fileName, Names, [this] { Restart(); }, visit, PieceSize);
            return;
        }
        const XmlDocument document = XmlDocument::LoadFile(fileName);
        ForEachElement(document.Node(), [&](pugi::xml_node e) {
            for (size_t i = 0; i < std::size(Names); ++i)
                if (SameNameNoCase(e.name(), Names[i])) {
                    visit(i, e);
                    break;
                }
            return true;
        });
    }

    // Text of the first Contents element, which OpenRoutePlan compares with "Wayloft".
    QString ContentsText() const { return NodeText(m_first[Contents]); }

    // Fills `route`, or throws the first fault with its waypoints emptied.
    void Fill(TRoutePlan &route)
    {
        // Waypoints are emptied before anything can throw, so any fault leaves the route with its
        // old header and no waypoints.
        route.Assign(route.Header(), RouteWaypointList());
        RouteHeader h;
        // The header's faults are reported in the order of these calls, so a missing RouteId is
        // named before a missing RouteNo.
        h.RouteId = NodeInteger(Required(RouteId));
        h.RouteNo = NodeText(Required(RouteNo));
        h.RouteName = NodeText(Required(RouteName));
        h.Departure = NodeText(Required(Departure));
        h.Destination = NodeText(Required(Destination));
        h.Description = NodeText(Required(Description));
        h.Charts = NodeText(Required(Charts));
        h.Distance = NodeNumber(Required(Distance));
        h.WpCount = NodeInteger(Required(WpCount));
        // A waypoint fault is raised only once the header has read cleanly.
        if (m_rowFault)
            std::rethrow_exception(m_rowFault);
        // m_rows is moved out, so Fill fills a route only once.
        route.Assign(h, std::move(m_rows));
    }

private:
    void Restart()
    {
        // Resetting m_firsts frees the copied nodes, so every m_first slot is nulled as well.
        m_firsts.reset();
        std::fill(std::begin(m_first), std::end(m_first), pugi::xml_node());
        m_rows = {};
        m_rowFault = nullptr;
    }

    pugi::xml_node Required(Name name) const
    {
        if (!m_first[name])
            throw AppError(QStringLiteral("Element '%1' is missing").arg(QLatin1String(Names[name])));
        return m_first[name];
    }

    void Visit(Name name, pugi::xml_node e)
    {
        if (name != Waypoints) {
            // Only the first of each header element is kept. It is deep-copied into m_firsts so it
            // outlives the piece of the file that held it.
            if (!m_first[name])
                m_first[name] = m_firsts.append_copy(e);
            return;
        }
        // After the first faulty waypoint, every later one is ignored.
        if (m_rowFault)
            return;
        // The reservation is made at the first waypoint, which helps only if WpCount came before
        // it.
        if (m_rows.empty())
            ReserveRows();
        static constexpr const char *Fields[] = {"RouteWpId", "WpName", "Latitude", "Longitude", "Description", "OrdNumber", "RouteId"};
        pugi::xml_node f[std::size(Fields)];
        try {
            // RequiredChildren fills f in Fields order, so f[1] is WpName and f[4] is Description.
            RequiredChildren(e, Fields, f);
            RouteWaypoint wp;
            wp.RouteWpId = NodeInteger(f[0]);
            wp.Latitude = NodeNumber(f[2]);
            wp.Longitude = NodeNumber(f[3]);
            wp.OrdNumber = NodeInteger(f[5]);
            wp.RouteId = NodeInteger(f[6]);
            // Names and remarks are mostly plain ASCII: stored from the file's bytes as they are.
            std::string_view name, description;
            // The Latin-1 path is taken only when both texts pass NodePlainText; otherwise both
            // are decoded by NodeText.
            if (NodePlainText(f[1], name) && NodePlainText(f[4], description)) {
                m_rows.push_back(wp, QLatin1StringView(name.data(), qsizetype(name.size())),
                                 QLatin1StringView(description.data(), qsizetype(description.size())));
            } else {
                wp.WpName = NodeText(f[1]);
                wp.Description = NodeText(f[4]);
                m_rows.push_back(wp);
            }
        } catch (const AppError &) {
            // The first AppError, from a missing child or an unreadable number, is kept for Fill,
            // and the rows gathered so far are released.
            m_rowFault = std::current_exception();
            m_rows = {};
        }
    }

    // Room for the waypoints the header counts, when it comes first: a long route then never
    // holds its rows twice while they grow. The count is the file's word, so it is held to
    // what the file's size can hold. A file read whole is small: its rows grow as they come.
    void ReserveRows()
    {
        // Only a file read in pieces (m_fileSize set) whose WpCount element has already been seen
        // gets a reservation.
        if (!m_first[WpCount] || m_fileSize == 0)
            return;
        constexpr qint64 SmallestWaypoint = 100; // bytes of the seven elements, all empty
        qint64 count = 0;
        try {
            // An unreadable count skips the reservation; Fill reports it later through
            // NodeInteger.
            count = NodeInteger(m_first[WpCount]);
        } catch (const AppError &) {
            return;
        }
        // The cap is one row per 100 bytes of file: a 1,048,576-byte file caps the reservation at
        // 10,486 rows even if WpCount claims a billion.
        const qint64 most = m_fileSize / SmallestWaypoint + 1;
        // A zero or negative count reserves nothing.
        if (count > 0)
            m_rows.reserve(std::min(count, most));
    }

    // 256 KiB, which is 262,144 bytes.
    static constexpr qsizetype PieceSize = qsizetype(256) << 10;

    qint64 m_fileSize = 0; // of a file read in pieces
    pugi::xml_document m_firsts;
    pugi::xml_node m_first[Waypoints];
    RouteWaypointList m_rows;
    std::exception_ptr m_rowFault;
};

} // namespace

void OpenVoyage(TRoutePlan &route, const QString &fileName)
{
    // Faults pass through with their own cause, unlike OpenRoutePlan.
    RoutePlanReading(fileName).Fill(route);
}

void OpenRoutePlan(TRoutePlan &route, const QString &fileName)
{
    const QString failure = QStringLiteral("Unable to open the file: ") + fileName;
    try {
        RoutePlanReading reading(fileName);
        // A file whose Contents element is not "Wayloft" is refused before any waypoint is used.
        if (reading.ContentsText() != QLatin1String("Wayloft"))
            throw AppError(failure);
        reading.Fill(route);
    } catch (const XmlEncodingError &e) {
        // Which encoding is the one thing the user can act on.
        throw AppError(failure + QLatin1Char('\n') + e.message());
    } catch (const AppError &) {
        // The cause is dropped; only the message naming the file reaches the user.
        throw AppError(failure);
    }
}

// ---- GPX --------------------------------------------------------------------------------

namespace {

void WriteGpx(XmlWriter &out, const TRoutePlan &route, const QDate &exportDate)
{
    // Every point gets the same time (the export date at midnight UTC), built once here.
    const QByteArray time = exportDate.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + "T00:00:00Z";
    const std::string_view timeText(time.constData(), static_cast<std::size_t>(time.size()));
    const RouteHeader &h = route.Header();
    // NewGuidTo writes into this buffer and returns the length; the buffer is reused, so the route
    // and each point get a fresh guid.
    char guid[36];

    out.Start("gpx");
    out.Attribute("version", "1.1");
    out.Attribute("creator", "OpenCPN");
    out.Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    out.Attribute("xmlns", "http://www.topografix.com/GPX/1/1");
    out.Attribute("xsi:schemaLocation", "http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd");
    out.Attribute("xmlns:opencpn", OpenCpnNamespace);

    out.Start("rte");
    out.TextElement("name", h.RouteName);
    out.Start("extensions");
    out.TextElement("opencpn:start", h.Departure);
    out.TextElement("opencpn:end", h.Destination);
    out.IntegerElement("opencpn:viz", 1);
    out.TextElement("opencpn:guid", std::string_view(guid, NewGuidTo(guid)));
    out.End();

    for (const RouteWaypoint &wp : route.Waypoints()) {
        out.Start("rtept");
        // Coordinates are written through DecimalText, so they carry no exponent.
        out.Attribute("lat", DecimalText(wp.Latitude).View());
        out.Attribute("lon", GpxLongitudeText(wp.Longitude).View());
        out.TextElement("time", timeText);
        out.TextElement("name", wp.WpName);
        out.TextElement("sym", "diamond");
        out.TextElement("type", "WPT");
        out.Start("extensions");
        out.TextElement("opencpn:guid", std::string_view(guid, NewGuidTo(guid)));
        out.IntegerElement("opencpn:viz", 1);
        out.IntegerElement("opencpn:viz_name", 1);
        out.IntegerElement("opencpn:auto_name", 1);
        out.End();
        out.End();
    }
    // Closes "rte" and then "gpx".
    out.End();
    out.End();
}

} // namespace

QByteArray GpxXml(const TRoutePlan &route, const QDate &exportDate)
{
    // Capacity hint of 1024 bytes plus 440 per waypoint.
    return XmlBytes(true, 1024 + static_cast<qsizetype>(route.Waypoints().size()) * 440,
                    [&](XmlWriter &out) { WriteGpx(out, route, exportDate); });
}

void SaveGpxFile(const TRoutePlan &route, const QString &fileName, const QDate &exportDate)
{
    SaveXmlAtomic(fileName, true, [&](XmlWriter &out) { WriteGpx(out, route, exportDate); });
}

void ExportGpxFile(TRoutePlan &route, const QString &fileName)
{
    // The points carry today's UTC date; if the save throws, the current waypoint is left
    // unchanged.
    SaveGpxFile(route, fileName, QDateTime::currentDateTimeUtc().date());
    route.SetCurrent(0);
}

namespace {

void FillFromGpx(TRoutePlan &route, const XmlDocument &doc)
{
    // The route is emptied first, so a file without points leaves a default header and no
    // waypoints.
    route.Assign(RouteHeader(), RouteWaypointList());
    const pugi::xml_node top = doc.Node();

    // Chart plotters write start and end only when set, and a route may have no name of its
    // own; the route's name is never a waypoint's or the metadata's.
    // One walk finds them all: the first of each and every point.
    pugi::xml_node firstRoute, start, end;
    std::vector<pugi::xml_node> points;
    // Every "rtept" in document order is collected, including those of routes after the first.
    ForEachElement(top, [&](pugi::xml_node e) {
        const char *name = e.name();
        if (SameNameNoCase(name, "rtept"))
            points.push_back(e);
        else if (!firstRoute && SameNameNoCase(name, "rte"))
            firstRoute = e;
        else if (!start && SameNameNoCase(name, "opencpn:start"))
            start = e;
        else if (!end && SameNameNoCase(name, "opencpn:end"))
            end = e;
        return true;
    });
    // Only the first "rte" element's own "name" child is used, so a waypoint's name or the
    // metadata name is never taken.
    const QString routeName = firstRoute ? NodeText(ChildByName(firstRoute, "name")) : QString();
    const QString departure = NodeText(start);
    const QString destination = NodeText(end);

    // With no points, the name, departure and destination just found are not kept.
    if (points.empty())
        return;
    RouteWaypointList rows;
    rows.reserve(static_cast<qsizetype>(points.size()));
    qint64 i = 0;
    for (const pugi::xml_node pt : points) {
        RouteWaypoint wp;
        // Ids and order numbers run 1 to n in document order.
        wp.RouteWpId = wp.OrdNumber = ++i;
        wp.WpName = NodeText(ChildByName(pt, "name"));
        wp.Latitude = AttributeNumberOrZero(pt, "lat");
        wp.Longitude = AttributeNumberOrZero(pt, "lon");
        wp.RouteId = 1;
        rows.push_back(wp);
    }
    // Every GPX import gets this fixed route number.
    RouteHeader h = ImportedHeader(S("01/2011"));
    h.RouteName = routeName;
    h.Departure = departure;
    h.Destination = destination;
    // WpCount is the number of points read.
    h.WpCount = i;
    route.Assign(h, std::move(rows));
}

} // namespace

void ImportGpxFile(TRoutePlan &route, const QString &fileName)
{
    // No root check is made and no message is added; errors pass through as they are.
    FillFromGpx(route, XmlDocument::LoadFile(fileName));
}

void ImportExchangeFile(TRoutePlan &route, const QString &fileName, const char *rootName,
                        const std::function<void(TRoutePlan &, const XmlDocument &)> &fill)
{
    const QString failure = QStringLiteral("Unable to import the file: ") + fileName;
    const XmlDocument doc = LoadOrFail(fileName, failure);
    // The root's name is compared exactly, with case, unlike the SameNameNoCase matching
    // elsewhere.
    if (rootName && std::strcmp(doc.Root().name(), rootName) != 0)
        throw AppError(failure);
    try {
        // Only an AppError from `fill` is replaced by the message; other exceptions pass through.
        fill(route, doc);
    } catch (const AppError &) {
        throw AppError(failure);
    }
}

void ExportExchangeFile(TRoutePlan &route, const QString &fileName,
                        const std::function<void(TRoutePlan &, const QString &)> &write)
{
    try {
        // Only an AppError is replaced by the message; other exceptions pass through.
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

namespace {

void WriteRt3(XmlWriter &out, const TRoutePlan &route)
{
    const auto &points = route.Waypoints();
    out.Start("TSH_Route");
    out.Attribute("RtVersion", "3");
    // The route's name is the only header field written.
    out.Attribute("RtName", route.Header().RouteName);

    out.Start("WayPoints");
    out.AttributeInteger("WPCount", static_cast<qint64>(points.size()));
    for (const RouteWaypoint &wp : points) {
        out.Start("WayPoint");
        out.Attribute("WPName", wp.WpName);
        out.Attribute("LegType", "0");
        out.Attribute("RudderAngle", "0");
        // Coordinates are written as degrees times 60 (59.5 becomes 3570); FillFromRt3 divides by
        // 60 again.
        out.AttributeNumber("Lat", wp.Latitude * 60);
        out.AttributeNumber("Lon", wp.Longitude * 60);
        for (const char *name : {"PortXTE", "StbXTE", "TurnRate", "TurnRadius", "ArrivalC"})
            out.Attribute(name, "0");
        out.End();
    }
    out.End();

    out.Start("Calculations");
    out.Attribute("CalcCount", "1");
    out.Start("Calculation");
    out.Attribute("CalcName", "BaseCalc");
    for (const char *name : {"CalcOptions", "CalcForecast", "CalcDone"})
        out.Attribute(name, "0");
    out.Start("WayPointExs");
    // One WayPointEx, all zeros, for each waypoint, so the two lists stay the same length.
    for (qsizetype k = 0; k < points.size(); ++k) {
        out.Start("WayPointEx");
        for (const char *name : {"ChangedData", "TimeZone", "ETA", "ETD", "Stay", "TTG", "TotalTime", "Speed"})
            out.Attribute(name, "0");
        out.End();
    }
    // Closes WayPointExs, Calculation, Calculations and TSH_Route, in that order.
    out.End();
    out.End();
    out.End();
    out.End();
}

} // namespace

QByteArray Rt3Xml(const TRoutePlan &route)
{
    // Capacity hint of 1024 bytes plus 300 per waypoint.
    return XmlBytes(false, 1024 + static_cast<qsizetype>(route.Waypoints().size()) * 300,
                    [&](XmlWriter &out) { WriteRt3(out, route); });
}

void SaveRt3File(const TRoutePlan &route, const QString &fileName)
{
    SaveXmlAtomic(fileName, false, [&](XmlWriter &out) { WriteRt3(out, route); });
}

void ExportRT3File(TRoutePlan &route, const QString &fileName)
{
    SaveRt3File(route, fileName);
    // The current waypoint is set to 0 only after the save returns.
    route.SetCurrent(0);
}

namespace {

void FillFromRt3(TRoutePlan &route, const XmlDocument &doc)
{
    // The route is emptied first, so a file without WayPoint elements leaves a default header and
    // no waypoints.
    route.Assign(RouteHeader(), RouteWaypointList());
    // RtName is read from whatever root element the document has; ImportRT3File checks no root
    // name.
    const QString routeName = AttributeText(doc.Root(), "RtName");

    const std::vector<pugi::xml_node> points = FindAll(doc.Node(), "WayPoint");
    if (points.empty())
        return;
    RouteWaypointList rows;
    rows.reserve(static_cast<qsizetype>(points.size()));
    qint64 i = 0;
    for (const pugi::xml_node pt : points) {
        RouteWaypoint wp;
        wp.RouteWpId = wp.OrdNumber = ++i;
        wp.WpName = AttributeText(pt, "WPName");
        // A missing or unreadable coordinate gives 0, so the waypoint lands at 0 degrees.
        wp.Latitude = AttributeNumberOrZero(pt, "Lat") / 60;
        wp.Longitude = AttributeNumberOrZero(pt, "Lon") / 60;
        wp.RouteId = 1;
        rows.push_back(wp);
    }
    // Every RT3 import gets this fixed route number.
    RouteHeader h = ImportedHeader(S("01/2013"));
    h.RouteName = routeName;
    h.WpCount = i;
    route.Assign(h, std::move(rows));
}

} // namespace

void ImportRT3File(TRoutePlan &route, const QString &fileName)
{
    // No root check is made and no message is added; errors pass through as they are.
    FillFromRt3(route, XmlDocument::LoadFile(fileName));
}

void ImportRt3(TRoutePlan &route, const QString &fileName)
{
    // The root must be named exactly "TSH_Route".
    ImportExchangeFile(route, fileName, "TSH_Route", FillFromRt3);
}

void ExportRt3(TRoutePlan &route, const QString &fileName)
{
    ExportExchangeFile(route, fileName, ExportRT3File);
}
