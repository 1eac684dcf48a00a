#pragma once

#include "DataModule.h"

#include <QString>

// The logic of the new-ship wizard and the ship tables editor, without their windows.

// The choices of the shared option groups, as item indexes.
struct TShipChoices
{
    bool Metric = true; // "Measure Units": "Metric Units" / "Imperial Units"
    int ShapeIndex = 0; // "Finer lined", "Box-shaped"
    int LcfIndex = 0;   // "From Aft Perpendicular", "From Amidships"
    int MctIndex = 0;   // metric only: per centimetre, per metre
};

// Stored values from the choices: box-shaped 1 else 0; from amidships 1 else 0; an
// imperial ship always mtInches, a metric one mtMeters for the second item else
// mtSantimeters.
int ShipShapeFromChoice(const TShipChoices &c);
int LcfTypeFromChoice(const TShipChoices &c);
int MctTypeFromChoice(const TShipChoices &c);
// The other way, as the tables editor selects them when it opens.
TShipChoices ChoicesFromOptions(const TOptionsRecord &options);

// The fields of the particulars and options pages.
struct TShipGeneral
{
    QString ShipName;   // as typed
    double LBP = 0;
    double LightShip = 0;
    double TableDensity = 1.025;
    TShipChoices Choices;
};

// Empty when the fields pass; else "Errors:\r\n" followed by one line per failed check,
// each ending in "\r\n", in the fixed order name, L.B.P., light ship, density.
// Negative numbers pass (they are stored as absolute values).
QString ValidateShip(const TShipGeneral &general);

// Columns of the hydrostatic and ballast grids with their captions and hints per unit
// system; mctPerMeter selects the metric per-metre M.C.T. texts.
enum class TShipColumn { Tank, Capacity, Draft, Displacement, TPC, MCT, LCF, FwdPPDist, AftPPDist, MidPPDist };
QString ShipColumnCaption(TShipColumn column, bool metric, bool mctPerMeter = false);
QString ShipColumnHint(TShipColumn column, bool metric, bool mctPerMeter = false);

// The full path of the file a new ship named `shipName` is written to: Data folder + the
// trimmed name + ".xml". A name holding a path separator or ".." would leave the Data
// folder and throws AppError "Unable to save the file: " + the path.
QString NewShipFilePath(const QString &dataFolder, const QString &shipName);

// The new-ship wizard: its own tables, filled with sample rows when it opens.
class TWizardModel
{
public:
    TWizardModel();

    TShipGeneral General;
    THydrostaticTable Hydrostatic;
    std::vector<TBallastRecord> Ballast;

    QString Validate() const { return ValidateShip(General); }
    // Writes the new ship file into the Data folder, replacing one of that name, and
    // returns its path. Throws AppError (refused name, or the system's file error).
    QString CreateShipFile(const QString &dataFolder) const;
    // "New ship \"<name as typed>\" was created successfully."
    QString SuccessMessage() const;
};

// The ship tables editor: a TDM read from Data folder + file name, edited and saved back
// to the same file.
class TShipTablesModel
{
public:
    // Reads the ship; throws AppError as TDM::FillAllTables does.
    TShipTablesModel(const QString &dataFolder, const QString &fileName);

    const QString &FileName() const { return m_fileName; }
    const QString &Path() const { return m_path; }
    // "Ship Tables - " + file name
    QString Caption() const;

    TDM DM;
    TShipGeneral General;

    QString Validate() const { return ValidateShip(General); }
    // Puts the fields into the first particulars and options records (trimmed name,
    // absolute values, mapped choices) and writes the file. Throws AppError.
    void Save();
    // "The ship \"<name as typed>\" was successfully updated."
    QString SuccessMessage() const;

private:
    QString m_fileName;
    QString m_path;
};
