/*
 * Maps between a ship's editable fields and its stored records. The choice helpers turn the choice
 * indices and metric flag into enumeration ordinals and back, and ValidateShip collects errors in
 * the general fields. The caption and hint functions label each column for the ship's units.
 * TWizardModel builds a new ship with default tanks and hydrostatic rows and writes it to a new
 * file in the data folder. TShipTablesModel loads an existing file into a TDM, copies its first
 * particulars and options records into General, and writes them back on Save.
 */
#include "ShipEditing.h"

#include "AppError.h"

#include <QDir>

#include <cmath>

int ShipShapeFromChoice(const TShipChoices &c)
{
    // Only index 1 means box shape; any other index gives finer shape.
    return c.ShapeIndex == 1 ? ssBoxShape : ssFinerShape;
}

int LcfTypeFromChoice(const TShipChoices &c)
{
    return c.LcfIndex == 1 ? ltFromMidships : ltFromAftPerp;
}

int MctTypeFromChoice(const TShipChoices &c)
{
    // Imperial ships are always stored as inches: a file read with MctType 3 comes back with
    // Metric false and MctIndex 0, and saving then writes 2.
    if (!c.Metric)
        return mtInches;
    return c.MctIndex == 1 ? mtMeters : mtSantimeters;
}

TShipChoices ChoicesFromOptions(const TOptionsRecord &options)
{
    TShipChoices c;
    // Metric comes from the M.C.T. type alone, and MctIndex is 1 only for mtMeters, so a metric
    // ship keeps centimetres or metres through a load and a save.
    c.ShapeIndex = options.ShipShape == ssBoxShape ? 1 : 0;
    c.LcfIndex = options.LcfType == ltFromMidships ? 1 : 0;
    c.Metric = IsMetricMctType(options.MctType);
    c.MctIndex = options.MctType == mtMeters ? 1 : 0;
    return c;
}

QString ValidateShip(const TShipGeneral &general)
{
    // Only an exact 0 is refused: a negative LBP such as -120 passes, and CreateShipFile and Save
    // store its absolute value, 120.
    QString lines;
    if (general.ShipName.trimmed().isEmpty())
        lines += QStringLiteral("* Vessel name is required.\r\n");
    if (general.LBP == 0)
        lines += QStringLiteral("* LBP must be greater then 0\r\n");
    if (general.LightShip == 0)
        lines += QStringLiteral("* Light Ship must be greater then 0\r\n");
    if (general.TableDensity == 0)
        lines += QStringLiteral("* Table Density must be greater then 0\r\n");
    // An empty string means no errors; otherwise the lines follow an Errors: heading, each ending
    // in CR LF.
    return lines.isEmpty() ? QString() : QStringLiteral("Errors:\r\n") + lines;
}

QString ShipColumnCaption(TShipColumn column, bool metric, bool mctPerMeter)
{
    switch (column) {
    case TShipColumn::Tank: return QStringLiteral("Tank");
    case TShipColumn::Capacity: return metric ? QStringLiteral("Capacity [m3]") : QStringLiteral("Capacity [ft3]");
    case TShipColumn::Draft: return metric ? QStringLiteral("Draft [m]") : QStringLiteral("Draft [ft]");
    case TShipColumn::Displacement: return QStringLiteral("Displacement [t]");
    case TShipColumn::TPC: return metric ? QStringLiteral("T.P.C. [t/cm]") : QStringLiteral("T.P.I. [t/in]");
    case TShipColumn::MCT:
        // mctPerMeter matters only for metric ships; imperial M.C.T. is always per inch, in line
        // with MctTypeFromChoice.
        if (!metric)
            return QStringLiteral("M.C.T. [tft/in]");
        return mctPerMeter ? QStringLiteral("M.C.T. [tm/m]") : QStringLiteral("M.C.T. [tm/cm]");
    case TShipColumn::LCF: return metric ? QStringLiteral("L.C.F. [m]") : QStringLiteral("L.C.F. [ft]");
    case TShipColumn::FwdPPDist: return metric ? QStringLiteral("FwdPP_Dist [m]") : QStringLiteral("FwdPP_Dist [ft]");
    case TShipColumn::AftPPDist: return metric ? QStringLiteral("AftPP_Dist [m]") : QStringLiteral("AftPP_Dist [ft]");
    case TShipColumn::MidPPDist: return metric ? QStringLiteral("MidPP_Dist [m]") : QStringLiteral("MidPP_Dist [ft]");
    }
    return {};
}

QString ShipColumnHint(TShipColumn column, bool metric, bool mctPerMeter)
{
    // Only the LCF hint and the three mark-distance hints use this unit text.
    const QString unit = metric ? QStringLiteral("[meters]") : QStringLiteral("[feet]");
    switch (column) {
    case TShipColumn::Tank: return QStringLiteral("Tank name");
    case TShipColumn::Capacity:
        return metric ? QStringLiteral("Tank capacity [cubic meters]") : QStringLiteral("Tank capacity [cubic feet]");
    case TShipColumn::Draft: return metric ? QStringLiteral("Draft [meters]") : QStringLiteral("Draft [feet]");
    case TShipColumn::Displacement: return QStringLiteral("Displacement [tons]");
    case TShipColumn::TPC:
        return metric ? QStringLiteral("Tonnes per centimeter immersion [tons/centimeter]")
                      : QStringLiteral("Tons per inch immersion [tons/inch]");
    case TShipColumn::MCT:
        if (!metric)
            return QStringLiteral("Moment to change trim one inch [tons feet/inch]");
        return mctPerMeter ? QStringLiteral("Moment to change trim one meter [tons meters/meter]")
                           : QStringLiteral("Moment to change trim one centimeter [tons meters/centimeter]");
    case TShipColumn::LCF:
        return QStringLiteral("Longitudinal center of flotation from aft perpendicular ") + unit;
    case TShipColumn::FwdPPDist:
        return QStringLiteral("Distance from fore perpendicular till fore draft mark %1.\n\r"
                              "If draft mark is forward of fore perpendicular type positive value.")
            .arg(unit);
    case TShipColumn::AftPPDist:
        return QStringLiteral("Distance from aft perpendicular till aft draft mark %1.\n\r"
                              "If draft mark is forward of aft perpendicular type positive value.")
            .arg(unit);
    case TShipColumn::MidPPDist:
        return QStringLiteral("Distance from amidships perpendicular till amidships draft mark %1.\n\r"
                              "If draft mark is forward of amidships type positive value.")
            .arg(unit);
    }
    return {};
}

QString NewShipFilePath(const QString &dataFolder, const QString &shipName)
{
    const QString name = shipName.trimmed();
    // The refusal message shows the rejected path. E.g. Sea Star becomes Sea Star.xml in
    // dataFolder, while ../x, a/b and even A..B are refused.
    const QString path = QDir(dataFolder).filePath(name + QStringLiteral(".xml"));
    // The file always goes directly into the Data folder: no name may lead out of it.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QStringLiteral("..")))
        throw AppError(QStringLiteral("Unable to save the file: ") + path);
    return path;
}

TWizardModel::TWizardModel()
{
    // Ten tanks, Tank No.1 to Tank No.10, each of capacity 100, and ten rows with ID i and draft
    // 0.1 + (i - 1): 0.1 for i = 1 up to 9.1 for i = 10. Their other columns stay 0.
    for (int i = 1; i <= 10; ++i) {
        TBallastRecord tank;
        tank.BallastID = i;
        tank.Tank = QStringLiteral("Tank No.") + QString::number(i);
        tank.Capacity = 100;
        Ballast.push_back(tank);

        THydrostaticRecord row;
        row.HydrostaticID = i;
        row.Draft = 0.1 + (i - 1);
        Hydrostatic.Insert(row);
    }
}

QString TWizardModel::CreateShipFile(const QString &dataFolder) const
{
    // The name check runs first, so a refused name throws before any table is built.
    const QString path = NewShipFilePath(dataFolder, General.ShipName);
    TDM dm;
    TParticularsRecord particulars;
    // The file name uses the whole trimmed name, but the stored ShipName keeps only 30 characters,
    // so a 40-character name is cut inside the file only.
    particulars.ShipName = General.ShipName.trimmed();
    particulars.LBP = std::fabs(General.LBP);
    particulars.LightShip = std::fabs(General.LightShip);
    dm.tblParticulars.push_back(particulars);
    for (const auto &row : Hydrostatic)
        dm.tblHydrostatic.Insert(row);
    dm.tblballast = Ballast;
    TOptionsRecord options;
    options.TableDensity = std::fabs(General.TableDensity);
    options.ShipShape = ShipShapeFromChoice(General.Choices);
    options.MctType = MctTypeFromChoice(General.Choices);
    options.LcfType = LcfTypeFromChoice(General.Choices);
    dm.tblOptions.push_back(options);
    // SaveAllTables renumbers every ID and throws AppError when the file cannot be written, so the
    // path is returned only after a successful write.
    dm.SaveAllTables(path);
    return path;
}

QString TWizardModel::SuccessMessage() const
{
    return QStringLiteral("New ship \"") + General.ShipName + QStringLiteral("\" was created successfully.");
}

TShipTablesModel::TShipTablesModel(const QString &dataFolder, const QString &fileName)
    : m_fileName(fileName), m_path(QDir(dataFolder).filePath(fileName))
{
    // A missing or unreadable file throws AppError out of the constructor, so no model exists for
    // it; fileName itself is not checked here.
    DM.FillAllTables(m_path);
    // Only the first particulars and options records feed General; when there are none, General
    // keeps its constructed values.
    if (!DM.tblParticulars.empty()) {
        const TParticularsRecord &p = DM.tblParticulars.front();
        General.ShipName = p.ShipName;
        General.LBP = p.LBP;
        General.LightShip = p.LightShip;
    }
    if (!DM.tblOptions.empty()) {
        General.TableDensity = DM.tblOptions.front().TableDensity;
        General.Choices = ChoicesFromOptions(DM.tblOptions.front());
    }
}

QString TShipTablesModel::Caption() const
{
    return QStringLiteral("Ship Tables - ") + m_fileName;
}

void TShipTablesModel::Save()
{
    // A file without these records still gets the edited fields rather than losing them.
    if (DM.tblParticulars.empty())
        DM.tblParticulars.emplace_back();
    if (DM.tblOptions.empty())
        DM.tblOptions.emplace_back();
    // Only these first records are overwritten. Any further particulars or options records, and
    // all hydrostatic and ballast rows, are written back as loaded or edited.
    TParticularsRecord &p = DM.tblParticulars.front();
    p.ShipName = General.ShipName.trimmed();
    p.LBP = std::fabs(General.LBP);
    p.LightShip = std::fabs(General.LightShip);
    TOptionsRecord &o = DM.tblOptions.front();
    o.TableDensity = std::fabs(General.TableDensity);
    o.ShipShape = ShipShapeFromChoice(General.Choices);
    o.MctType = MctTypeFromChoice(General.Choices);
    o.LcfType = LcfTypeFromChoice(General.Choices);
    DM.SaveAllTables(m_path);
}

QString TShipTablesModel::SuccessMessage() const
{
    return QStringLiteral("The ship \"") + General.ShipName + QStringLiteral("\" was successfully updated.");
}
