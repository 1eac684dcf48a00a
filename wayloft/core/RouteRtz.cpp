/*
 * Writes a route plan as RTZ XML and reads RTZ back into a route plan. Export writes every
 * waypoint with an id counted from 1 and a position in shortest round-trip decimal form.
 * Longitudes are put into the RTZ range, and header fields and descriptions that RTZ cannot hold
 * go into an extension element marked with this program's manufacturer constant. Import uses
 * RtzReader to accept any prefix bound to a known RTZ namespace, checks ids and coordinates, and
 * renumbers waypoints in document order. Great-circle legs are kept as a note on the description
 * of the leg's first waypoint, and Assign sorts and selects the rows.
 */
#include "RouteRtz.h"

#include "AppError.h"
#include "RoutePlan.h"
#include "Xml.h"
#include "XmlValue.h"

#include <charconv>
#include <cstring>
#include <set>

namespace {

QString S(const char *text) { return QString::fromLatin1(text); }

// The description of a great-circle leg's first waypoint: its own text, then the note, within
// the column's width. The waypoint's own words come first; the note gives way to them.
QString WithGreatCircleNote(const QString &description)
{
    // An empty description becomes just the note. A description that already ends with the note is
    // left alone, so importing the same leg again does not add it twice.
    const QString note = S(RtzGreatCircleNote);
    if (description.isEmpty())
        return note;
    if (description.endsWith(note))
        return description;
    // For example, "Buoy" becomes "Buoy; " followed by the note. The result is then cut to the
    // column width, which trims the note before the waypoint's words.
    return (description + QStringLiteral("; ") + note).left(TRoutePlan::DescriptionLimit);
}

// Our own extension: the header fields RTZ has no attribute for, and waypoint descriptions.
constexpr const char *Manufacturer = "Orvanto";
constexpr const char *RouteExtension = "WayloftRoute";
constexpr const char *WaypointExtension = "WayloftWaypoint";

// xsd:decimal, no exponent, and the shortest digits that read back as the same double:
// a position keeps every digit the user gave it.
struct Decimal
{
    // Both 0.0 and -0.0 compare equal to 0, so either one is written as "0". For example, 0.1 is
    // written "0.1", not with seventeen digits.
    explicit Decimal(double v)
    {
        if (v == 0)
            buffer[size++] = '0'; // no "-0"
        else
            size = static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed).ptr - buffer);
    }
    std::string_view View() const { return {buffer, size}; }

    // Fixed notation of any finite double, the smallest subnormal included, is under 330
    // characters, so 400 always holds it.
    char buffer[400];
    std::size_t size = 0;
};

// RTZ longitudes lie in -180 <= lon < 180: the 180th meridian is written as -180, and a
// stored longitude above 180 as the west longitude it stands for.
Decimal Longitude(double lon)
{
    // For example, 180 becomes -180, 270 becomes -90 and 360 becomes 0. Values below 180 or above
    // 360 are written unchanged.
    if (lon >= 180 && lon <= 360)
        lon -= 360;
    return Decimal(lon);
}

// Writes one extensions/extension pair tagged with the manufacturer, the given name and version
// 1.0, then one attribute for each key in the given order.
void WriteOwnExtension(XmlWriter &out, const char *name, const std::vector<std::pair<const char *, QString>> &values)
{
    out.Start("extensions");
    out.Start("extension");
    out.Attribute("manufacturer", Manufacturer);
    out.Attribute("name", name);
    out.Attribute("version", "1.0");
    for (const auto &[key, value] : values)
        out.Attribute(key, value);
    out.End();
    out.End();
}

// Elements of the RTZ namespace, whatever prefix the writer bound it to.
class RtzReader
{
public:
    // A root named "rtz:route" gives prefix "rtz:" and reads its namespace from "xmlns:rtz". An
    // unprefixed root has colon -1, so mid(0) compares the whole name and "xmlns" is read.
    explicit RtzReader(pugi::xml_node root)
    {
        const QString name = QString::fromUtf8(root.name());
        const qsizetype colon = name.indexOf(QLatin1Char(':'));
        m_prefix = colon < 0 ? QByteArray() : name.left(colon + 1).toUtf8();
        if (name.mid(colon + 1) != QLatin1String("route"))
            throw AppError(S("Not an RTZ route"));
        const QByteArray xmlns = m_prefix.isEmpty() ? QByteArray("xmlns") : "xmlns:" + m_prefix.chopped(1);
        const QString ns = QString::fromUtf8(root.attribute(xmlns.constData()).value());
        if (ns != S(RtzNamespace10) && ns != S(RtzNamespace11) && ns != S(RtzNamespace12))
            throw AppError(QStringLiteral("Unknown RTZ namespace '%1'").arg(ns));
    }

    // Elements of the same local name under another prefix are ignored.
    pugi::xml_node Child(pugi::xml_node parent, const char *local) const
    {
        return ChildByName(parent, (m_prefix + local).constData());
    }
    std::vector<pugi::xml_node> Children(pugi::xml_node parent, const char *local) const
    {
        std::vector<pugi::xml_node> out;
        const QByteArray name = m_prefix + local;
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
            if (NameIs(c, name.constData()))
                out.push_back(c);
        return out;
    }
    // The leg's geometry type, or empty when the element says nothing.
    QString Geometry(pugi::xml_node owner) const
    {
        // With pugixml, a missing leg is a null node whose attribute value is the empty string, so
        // no check is needed.
        return QString::fromUtf8(Child(owner, "leg").attribute("geometryType").value());
    }
    // Attributes of our own extension under `owner`, or a null node.
    pugi::xml_node OwnExtension(pugi::xml_node owner, const char *name) const
    {
        // The first extension with both the matching manufacturer and the matching name wins.
        // Extensions of other writers are skipped.
        for (const pugi::xml_node e : Children(Child(owner, "extensions"), "extension"))
            if (std::strcmp(e.attribute("manufacturer").value(), Manufacturer) == 0
                && std::strcmp(e.attribute("name").value(), name) == 0)
                return e;
        return {};
    }

private:
    QByteArray m_prefix;
};

QString Text(pugi::xml_node node, const char *attribute)
{
    return XmlValueText(node.attribute(attribute).value());
}

// A missing attribute, a value that ReadXmlNumber refuses, or a value beyond ±limit all throw
// before the waypoint is used.
double Coordinate(pugi::xml_node position, const char *name, double limit)
{
    const pugi::xml_attribute a = position.attribute(name);
    if (!a)
        throw AppError(QStringLiteral("Attribute '%1' is missing").arg(QLatin1String(name)));
    const double v = ReadXmlNumber(QString::fromUtf8(a.value()));
    if (v < -limit || v > limit)
        throw AppError(QStringLiteral("'%1' is out of range").arg(QString::fromUtf8(a.value())));
    return v;
}

void FillFromRtz(TRoutePlan &route, const XmlDocument &doc)
{
    const pugi::xml_node root = doc.Root();
    const RtzReader rtz(root);
    const pugi::xml_node info = rtz.Child(root, "routeInfo");
    const pugi::xml_node list = rtz.Child(root, "waypoints");
    if (!list)
        throw AppError(S("Element 'waypoints' is missing"));
    const QString defaultGeometry = rtz.Geometry(rtz.Child(list, "defaultWaypoint"));

    // Ids are checked only for repeats. Rows are numbered 1 to k in document order, whatever ids
    // the file uses.
    std::set<qint64> ids;
    std::vector<RouteWaypoint> rows;
    qint64 k = 0;
    for (const pugi::xml_node w : rtz.Children(list, "waypoint")) {
        const pugi::xml_attribute id = w.attribute("id");
        if (!id)
            throw AppError(S("Attribute 'id' is missing"));
        if (!ids.insert(ReadXmlInteger(QString::fromUtf8(id.value()))).second)
            throw AppError(QStringLiteral("Waypoint id %1 is repeated").arg(QString::fromUtf8(id.value())));
        const pugi::xml_node position = rtz.Child(w, "position");
        if (!position)
            throw AppError(S("Element 'position' is missing"));

        RouteWaypoint wp;
        wp.RouteWpId = wp.OrdNumber = ++k;
        wp.WpName = Text(w, "name").left(TRoutePlan::WpNameLimit);
        wp.Latitude = Coordinate(position, "lat", 90);
        wp.Longitude = Coordinate(position, "lon", 180);
        wp.Description = Text(rtz.OwnExtension(w, WaypointExtension), "description").left(TRoutePlan::DescriptionLimit);
        wp.RouteId = 1;
        // A waypoint's leg is the one that ends at it; in the suite it belongs to its start.
        QString geometry = rtz.Geometry(w);
        if (geometry.isEmpty())
            geometry = defaultGeometry;
        if (!rows.empty() && geometry == QLatin1String("Orthodrome"))
            rows.back().Description = WithGreatCircleNote(rows.back().Description);
        rows.push_back(std::move(wp));
    }

    // Starting from the new-plan header keeps the placeholder texts when the route has no
    // extension of its own. WpCount is set here, while Distance stays 0 until the caller
    // recalculates.
    RouteHeader h = RouteHeader::NewRoutePlan();
    h.RouteName = Text(info, "routeName").left(TRoutePlan::RouteNameLimit);
    if (const pugi::xml_node own = rtz.OwnExtension(info, RouteExtension)) {
        h.RouteNo = Text(own, "routeNo").left(TRoutePlan::RouteNoLimit);
        h.Departure = Text(own, "departure").left(TRoutePlan::DepartureLimit);
        h.Destination = Text(own, "destination").left(TRoutePlan::DestinationLimit);
        h.Description = Text(own, "description").left(TRoutePlan::HeaderDescriptionLimit);
    }
    h.WpCount = k;
    route.Assign(h, std::move(rows));
}

} // namespace

QByteArray RtzXml(const TRoutePlan &route, RtzVersion version)
{
    // RTZ needs at least two waypoints, so shorter routes are refused before anything is written.
    if (route.Count() < 2)
        throw AppError(S("An RTZ route has two waypoints at least"));
    const bool v10 = version == RtzVersion::V10;
    const RouteHeader &h = route.Header();

    XmlWriter out;
    out.Start("route");
    // Only V10 writes the 1.0 namespace and version; every other version writes 1.1.
    out.Attribute("xmlns", v10 ? RtzNamespace10 : RtzNamespace11);
    out.Attribute("version", v10 ? "1.0" : "1.1");
    out.Start("routeInfo");
    out.Attribute("routeName", h.RouteName);
    WriteOwnExtension(out, RouteExtension,
                      {{"routeNo", h.RouteNo}, {"departure", h.Departure}, {"destination", h.Destination},
                       {"description", h.Description}});
    out.End();

    out.Start("waypoints");
    out.Start("defaultWaypoint");
    out.Start("leg");
    // Every leg is written as the default rhumb line. Great-circle notes stay only in the
    // description text.
    out.Attribute("geometryType", "Loxodrome");
    out.End();
    out.End();
    qint64 id = 0;
    for (const RouteWaypoint &wp : route.Waypoints()) {
        out.Start("waypoint");
        // Ids count from 1 in table order, not from RouteWpId.
        out.AttributeInteger("id", ++id);
        out.Attribute("name", wp.WpName);
        out.Start("position");
        out.Attribute("lat", Decimal(wp.Latitude).View());
        out.Attribute("lon", Longitude(wp.Longitude).View());
        out.End();
        // An empty description writes no extension, and an empty one is what import reads back.
        if (!wp.Description.isEmpty())
            WriteOwnExtension(out, WaypointExtension, {{"description", wp.Description}});
        out.End();
    }
    out.End();
    out.End();
    return out.Finish();
}

void ExportRtzFile(TRoutePlan &route, const QString &fileName, RtzVersion version)
{
    SaveFileAtomic(fileName, RtzXml(route, version));
    // The selection resets only after the file has been written; a failed save throws first.
    route.SetCurrent(0);
}

void ImportRtzFile(TRoutePlan &route, const QString &fileName)
{
    FillFromRtz(route, XmlDocument::LoadFile(fileName));
}

void ImportRtz(TRoutePlan &route, const QString &fileName)
{
    // Goes through ImportExchangeFile with FillFromRtz as the reader and nullptr for its other
    // callback.
    ImportExchangeFile(route, fileName, nullptr, FillFromRtz);
}

void ExportRtz(TRoutePlan &route, const QString &fileName, RtzVersion version)
{
    // The lambda binds the version so that ExportExchangeFile can call a two-argument writer.
    ExportExchangeFile(route, fileName,
                       [version](TRoutePlan &r, const QString &f) { ExportRtzFile(r, f, version); });
}
