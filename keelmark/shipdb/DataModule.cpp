#include "DataModule.h"

#include "AppError.h"
#include "Xml.h"
#include "XmlValue.h"

#include <QFile>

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

double ChildNumber(pugi::xml_node record, const char *name)
{
    const pugi::xml_node child = RequiredChild(record, name);
    try {
        return NodeNumber(child);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Invalid value of \"%1\" in \"%2\": %3")
                           .arg(QLatin1String(name), QString::fromUtf8(record.name()), e.message()));
    }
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

// A value the survey divides by: 0 would turn the results into "nan".
double ChildDivisor(pugi::xml_node record, const char *name)
{
    const double v = ChildNumber(record, name);
    if (v == 0)
        throw AppError(QStringLiteral("Invalid value of \"%1\" in \"%2\": it must not be 0")
                           .arg(QLatin1String(name), QString::fromUtf8(record.name())));
    return v;
}

} // namespace

TBallastRecord TDM::tblballastNewRecord()
{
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
    try {
        doc = load();
    } catch (const AppError &) {
        throw AppError(unableToLoad);
    }
    const pugi::xml_node root = doc.Root();
    if (!root)
        throw AppError(unableToLoad);

    // Records are searched in the whole tree, as the lookups do everywhere in the suite.
    int n = 0;
    for (const pugi::xml_node e : FindAll(root, "Particulars")) {
        TParticularsRecord r;
        r.ParticularsID = ++n;
        r.ShipName = ChildText(e, "ShipName");
        r.LBP = ChildDivisor(e, "LBP");
        r.LightShip = ChildNumber(e, "LightShip");
        tblParticulars.push_back(r);
    }
    n = 0;
    std::vector<THydrostaticRecord> rows;
    for (const pugi::xml_node e : FindAll(root, "Hydrostatic")) {
        THydrostaticRecord r;
        r.HydrostaticID = ++n;
        r.Draft = ChildNumber(e, "Draft");
        r.Displacement = ChildNumber(e, "Displacement");
        r.TPC = ChildNumber(e, "TPC");
        r.MCT = ChildNumber(e, "MCT");
        r.LCF = ChildNumber(e, "LCF");
        r.FwdPPDist = ChildNumber(e, "FwdPPDist");
        r.AftPPDist = ChildNumber(e, "AftPPDist");
        r.MidPPDist = ChildNumber(e, "MidPPDist");
        rows.push_back(r);
    }
    tblHydrostatic.AppendRows(std::move(rows));
    n = 0;
    for (const pugi::xml_node e : FindAll(root, "Ballast")) {
        TBallastRecord r;
        r.BallastID = ++n;
        r.Tank = ChildText(e, "Tank");
        r.Capacity = ChildNumber(e, "Capacity");
        tblballast.push_back(r);
    }
    n = 0;
    for (const pugi::xml_node e : FindAll(root, "Options")) {
        TOptionsRecord r;
        r.OptionsID = ++n;
        r.TableDensity = ChildDivisor(e, "TableDensity");
        r.ShipShape = ChildOrdinal(e, "ShipShape", ssBoxShape);
        r.MctType = ChildOrdinal(e, "MctType", mtFeet);
        r.LcfType = ChildOrdinal(e, "LcfType", ltFromMidships);
        tblOptions.push_back(r);
    }
}

QByteArray TDM::SaveAllTablesToBytes()
{
    XmlWriter out(true, 4096 + static_cast<qsizetype>(tblHydrostatic.Count()) * 340);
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
    return out.Finish();
}

void TDM::SaveAllTables(const QString &APathToDB)
{
    SaveFileAtomic(APathToDB, SaveAllTablesToBytes());
}
