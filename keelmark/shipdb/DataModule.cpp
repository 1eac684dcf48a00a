/*
 * Reads and writes a ship file as XML. FillAllTablesFrom loads a document through the given loader
 * and finds every Particulars, Hydrostatic, Ballast and Options element under the root. It turns
 * each into a record by reading named children; the helpers throw AppError naming the field and
 * record on a missing or unparsable value. Hydrostatic rows go to the table in one batch. Writing
 * renumbers each table from 1 and emits it under a Data root; the file and byte forms share
 * WriteAllTables.
 */
#include "DataModule.h"

#include "AppError.h"
#include "Utils.h"
#include "Xml.h"
#include "XmlValue.h"

#include <QFile>

#include <array>
#include <iterator>
#include <limits>

namespace {

// A record element's child, looked up by name in any position; a missing one fails.
pugi::xml_node RequiredChild(pugi::xml_node record, const char *name)
{
    const pugi::xml_node child = ChildByName(record, name);
    if (!child)
        throw AppError(QStringLiteral("Element \"%1\" is missing in \"%2\".")
                           .arg(QLatin1String(name), QString::fromUtf8(record.name())));
    return child;
}

QString ChildText(pugi::xml_node record, const char *name)
{
    return NodeText(RequiredChild(record, name));
}

// `child`, found as `name` in `record` (null when missing), as a number.
double RecordNumber(pugi::xml_node record, const char *name, pugi::xml_node child)
{
    // The caller may pass a child it has already found, as the hydrostatic loop does for all eight
    // fields; a null one is looked up again only so that RequiredChild throws its missing-element
    // message.
    if (!child)
        RequiredChild(record, name);
    // A parse failure keeps the parser's own message after the field and record names, e.g.
    // Invalid value of "TPC" in "Hydrostatic": followed by that message.
    try {
        return NodeNumber(child);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Invalid value of \"%1\" in \"%2\": %3")
                           .arg(QLatin1String(name), QString::fromUtf8(record.name()), e.message()));
    }
}

double ChildNumber(pugi::xml_node record, const char *name)
{
    return RecordNumber(record, name, ChildByName(record, name));
}

int ChildInteger(pugi::xml_node record, const char *name)
{
    const pugi::xml_node child = RequiredChild(record, name);
    qint64 v = 0;
    try {
        v = NodeInteger(child);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Invalid value of \"%1\" in \"%2\": %3")
                           .arg(QLatin1String(name), QString::fromUtf8(record.name()), e.message()));
    }
    // NodeInteger gives a 64-bit value but the fields are int: a value such as 3000000000 parses,
    // yet it is refused here with the element's raw text quoted.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw AppError(QStringLiteral("Invalid value of \"%1\" in \"%2\": '%3' is out of range")
                           .arg(QLatin1String(name), QString::fromUtf8(record.name()), NodeText(child)));
    return static_cast<int>(v);
}

// An enumeration's ordinal, from 0 to `last`.
int ChildOrdinal(pugi::xml_node record, const char *name, int last)
{
    const int v = ChildInteger(record, name);
    if (v < 0 || v > last)
        throw AppError(QStringLiteral("Invalid value of \"%1\" in \"%2\": '%3' is out of range")
                           .arg(QLatin1String(name), QString::fromUtf8(record.name()), NodeText(ChildByName(record, name))));
    return v;
}

// A value the survey divides by: 0, or a value too near it, would turn the results into "nan".
double ChildDivisor(pugi::xml_node record, const char *name)
{
    const double v = ChildNumber(record, name);
    if (IsZero(v))
        throw AppError(QStringLiteral("Invalid value of \"%1\" in \"%2\": it must not be 0")
                           .arg(QLatin1String(name), QString::fromUtf8(record.name())));
    return v;
}

} // namespace

TBallastRecord TDM::tblballastNewRecord()
{
    // New grid rows start with this placeholder tank name and ID 0; WriteAllTables gives them
    // their number on save.
    TBallastRecord r;
    r.Tank = QStringLiteral("Tank No.");
    return r;
}

void TDM::FillAllTables(const QString &APathToDB)
{
    QFile file(APathToDB);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(file.errorString());
    FillAllTablesFrom([&file] { return XmlDocument::Read(file); }, APathToDB);
}

void TDM::FillAllTablesFromBytes(const QByteArray &bytes, const QString &path)
{
    FillAllTablesFrom([&bytes] { return XmlDocument::LoadBytes(bytes); }, path);
}

void TDM::FillAllTablesFrom(const std::function<XmlDocument()> &load, const QString &path)
{
    const QString unableToLoad = QStringLiteral("Unable to load the file: ") + path;
    XmlDocument doc;
    // Any AppError from the loader, whatever its detail, becomes the single Unable to load message
    // naming the path.
    try {
        doc = load();
    } catch (const AppError &) {
        throw AppError(unableToLoad);
    }
    const pugi::xml_node root = doc.Root();
    if (!root)
        throw AppError(unableToLoad);
    // Kept whatever it is: nothing here checks for Data, and the records are read either way.
    RootName = QString::fromUtf8(root.name());

    // Records are searched in the whole tree, as the lookups do everywhere in the suite.
    const auto records = FindAllOf(root, {"Particulars", "Hydrostatic", "Ballast", "Options"});
    // IDs are not read from the file: each table counts from 1 in document order. A throw part-way
    // leaves the records read before it in the tables.
    int n = 0;
    for (const pugi::xml_node e : records[0]) {
        TParticularsRecord r;
        r.ParticularsID = ++n;
        r.ShipName = ChildText(e, "ShipName");
        r.LBP = ChildDivisor(e, "LBP");
        r.LightShip = ChildNumber(e, "LightShip");
        tblParticulars.push_back(r);
    }
    n = 0;
    std::vector<THydrostaticRecord> rows;
    rows.reserve(records[1].size());
    static constexpr const char *hydrostaticFields[] = {"Draft", "Displacement", "TPC", "MCT",
                                                        "LCF", "FwdPPDist", "AftPPDist", "MidPPDist"};
    // fields is reused for every record. ChildrenByName fills it before any field is read, and a
    // null entry makes RecordNumber throw the missing-element error with that field's name.
    std::array<pugi::xml_node, std::size(hydrostaticFields)> fields;
    for (const pugi::xml_node e : records[1]) {
        ChildrenByName(e, hydrostaticFields, fields);
        const auto field = [&](size_t i) { return RecordNumber(e, hydrostaticFields[i], fields[i]); };
        THydrostaticRecord r;
        r.HydrostaticID = ++n;
        r.Draft = field(0);
        r.Displacement = field(1);
        r.TPC = field(2);
        r.MCT = field(3);
        r.LCF = field(4);
        r.FwdPPDist = field(5);
        r.AftPPDist = field(6);
        r.MidPPDist = field(7);
        rows.push_back(r);
    }
    // One batch: rows already in ascending draft order are appended as they are, and any other
    // order gets a single stable sort, so equal drafts keep their file order.
    tblHydrostatic.AppendRows(std::move(rows));
    n = 0;
    for (const pugi::xml_node e : records[2]) {
        TBallastRecord r;
        r.BallastID = ++n;
        r.Tank = ChildText(e, "Tank");
        r.Capacity = ChildNumber(e, "Capacity");
        tblballast.push_back(r);
    }
    n = 0;
    for (const pugi::xml_node e : records[3]) {
        TOptionsRecord r;
        r.OptionsID = ++n;
        r.TableDensity = ChildDivisor(e, "TableDensity");
        r.ShipShape = ChildOrdinal(e, "ShipShape", ssBoxShape);
        // mtFeet is the last ordinal, so MctType accepts 0 to 3 inclusive, while ShipShape and
        // LcfType accept 0 or 1.
        r.MctType = ChildOrdinal(e, "MctType", mtFeet);
        r.LcfType = ChildOrdinal(e, "LcfType", ltFromMidships);
        tblOptions.push_back(r);
    }
}

// The IDs are renumbered in the stored records themselves, not only in the output, so after a save
// the in-memory IDs match the file.
void TDM::WriteAllTables(XmlWriter &out)
{
    out.Start("Data");
    int n = 0;
    for (auto &r : tblParticulars) {
        r.ParticularsID = ++n;
        out.Start("Particulars");
        out.IntegerElement("ParticularsID", r.ParticularsID);
        out.TextElement("ShipName", r.ShipName.Text());
        out.NumberElement("LBP", r.LBP);
        out.NumberElement("LightShip", r.LightShip);
        out.End();
    }
    // Renumber follows table order, so HydrostaticID 1 is the first and shallowest row written.
    tblHydrostatic.Renumber();
    for (const auto &r : tblHydrostatic) {
        out.Start("Hydrostatic");
        out.IntegerElement("HydrostaticID", r.HydrostaticID);
        out.NumberElement("Draft", r.Draft);
        out.NumberElement("Displacement", r.Displacement);
        out.NumberElement("TPC", r.TPC);
        out.NumberElement("MCT", r.MCT);
        out.NumberElement("LCF", r.LCF);
        out.NumberElement("FwdPPDist", r.FwdPPDist);
        out.NumberElement("AftPPDist", r.AftPPDist);
        out.NumberElement("MidPPDist", r.MidPPDist);
        out.End();
    }
    n = 0;
    for (auto &r : tblballast) {
        r.BallastID = ++n;
        out.Start("Ballast");
        out.IntegerElement("BallastID", r.BallastID);
        out.TextElement("Tank", r.Tank.Text());
        out.NumberElement("Capacity", r.Capacity);
        out.End();
    }
    n = 0;
    for (auto &r : tblOptions) {
        r.OptionsID = ++n;
        out.Start("Options");
        out.IntegerElement("OptionsID", r.OptionsID);
        out.NumberElement("TableDensity", r.TableDensity);
        out.IntegerElement("ShipShape", r.ShipShape);
        out.IntegerElement("MctType", r.MctType);
        out.IntegerElement("LcfType", r.LcfType);
        out.End();
    }
    out.End();
}

QByteArray TDM::SaveAllTablesToBytes()
{
    // Shares WriteAllTables and the true flag with SaveAllTables; the size argument grows with the
    // table, 4096 plus 340 per hydrostatic row, e.g. 38096 for 100 rows.
    return XmlBytes(true, 4096 + static_cast<qsizetype>(tblHydrostatic.Count()) * 340,
                    [this](XmlWriter &out) { WriteAllTables(out); });
}

void TDM::SaveAllTables(const QString &APathToDB)
{
    SaveXmlAtomic(APathToDB, true, [this](XmlWriter &out) { WriteAllTables(out); });
}
