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
    FillAllTablesFromBytes(file.readAll(), APathToDB);
}

void TDM::FillAllTablesFromBytes(const QByteArray &bytes, const QString &path)
{
    const QString unableToLoad = QStringLiteral("Unable to load the file: ") + path;
    XmlDocument doc;
    try {
        doc = XmlDocument::LoadBytes(bytes);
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
    XmlElement root(QStringLiteral("Data"));
    int n = 0;
    for (auto &r : tblParticulars) {
        r.ParticularsID = ++n;
        XmlElement &e = root.AddElement(QStringLiteral("Particulars"));
        e.AddInteger(QStringLiteral("ParticularsID"), r.ParticularsID);
        e.AddText(QStringLiteral("ShipName"), r.ShipName);
        e.AddNumber(QStringLiteral("LBP"), r.LBP);
        e.AddNumber(QStringLiteral("LightShip"), r.LightShip);
    }
    tblHydrostatic.Renumber();
    for (const auto &r : tblHydrostatic) {
        XmlElement &e = root.AddElement(QStringLiteral("Hydrostatic"));
        e.AddInteger(QStringLiteral("HydrostaticID"), r.HydrostaticID);
        e.AddNumber(QStringLiteral("Draft"), r.Draft);
        e.AddNumber(QStringLiteral("Displacement"), r.Displacement);
        e.AddNumber(QStringLiteral("TPC"), r.TPC);
        e.AddNumber(QStringLiteral("MCT"), r.MCT);
        e.AddNumber(QStringLiteral("LCF"), r.LCF);
        e.AddNumber(QStringLiteral("FwdPPDist"), r.FwdPPDist);
        e.AddNumber(QStringLiteral("AftPPDist"), r.AftPPDist);
        e.AddNumber(QStringLiteral("MidPPDist"), r.MidPPDist);
    }
    n = 0;
    for (auto &r : tblballast) {
        r.BallastID = ++n;
        XmlElement &e = root.AddElement(QStringLiteral("Ballast"));
        e.AddInteger(QStringLiteral("BallastID"), r.BallastID);
        e.AddText(QStringLiteral("Tank"), r.Tank);
        e.AddNumber(QStringLiteral("Capacity"), r.Capacity);
    }
    n = 0;
    for (auto &r : tblOptions) {
        r.OptionsID = ++n;
        XmlElement &e = root.AddElement(QStringLiteral("Options"));
        e.AddInteger(QStringLiteral("OptionsID"), r.OptionsID);
        e.AddNumber(QStringLiteral("TableDensity"), r.TableDensity);
        e.AddInteger(QStringLiteral("ShipShape"), r.ShipShape);
        e.AddInteger(QStringLiteral("MctType"), r.MctType);
        e.AddInteger(QStringLiteral("LcfType"), r.LcfType);
    }
    return WriteXml(root, true);
}

void TDM::SaveAllTables(const QString &APathToDB)
{
    SaveFileAtomic(APathToDB, SaveAllTablesToBytes());
}
