#pragma once

#include "HydrostaticTable.h"
#include "KeelmarkTypes.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class XmlDocument;
class XmlWriter;

// Text of a table field that holds at most N characters: longer text is cut when stored.
template <int N>
class TLimitedText
{
public:
    static constexpr int MaxLength = N;
    TLimitedText() = default;
    TLimitedText(const QString &text) : m_text(text.left(N)) {}
    TLimitedText(const char *text) : m_text(QString::fromUtf8(text).left(N)) {}
    TLimitedText &operator=(const QString &text) { m_text = text.left(N); return *this; }
    operator const QString &() const { return m_text; }
    const QString &Text() const { return m_text; }
    friend bool operator==(const TLimitedText &a, const QString &b) { return a.m_text == b; }

private:
    QString m_text;
};

using TText30 = TLimitedText<30>;

struct TParticularsRecord
{
    int ParticularsID = 0;
    TText30 ShipName = "Ship Name";
    double LBP = 0;       // m or ft
    double LightShip = 0; // t
};

struct TOptionsRecord
{
    int OptionsID = 0;
    double TableDensity = 1.025; // t/m3
    int ShipShape = ssFinerShape; // TShipShape
    int MctType = mtSantimeters;  // TMctType; 3 is read but never written by Keelmark
    int LcfType = ltFromAftPerp;  // TLcfType
};

struct TBallastRecord
{
    int BallastID = 0;
    TText30 Tank = "Tank";
    double Capacity = 0; // m3 or ft3
};

// One ship in memory: the four tables of a ship data file.
class TDM
{
public:
    std::vector<TParticularsRecord> tblParticulars;
    THydrostaticTable tblHydrostatic; // ascending by Draft
    std::vector<TOptionsRecord> tblOptions;
    std::vector<TBallastRecord> tblballast; // in the order entered
    // The root element's name of the file last read: "Data" for a ship file.
    QString RootName;

    // Rows the user appends in an editor grid.
    static THydrostaticRecord tblHydrostaticNewRecord() { return THydrostaticTable::NewRecord(); }
    static TBallastRecord tblballastNewRecord();

    // Appends the ship file at APathToDB to the tables (callers start from a fresh TDM).
    // Throws AppError: "Unable to load the file: " + path for a file without a root element
    // or not XML, the system's message when it cannot be opened, and a message naming the
    // element for a missing child, a value that does not parse, an enumeration's ordinal
    // out of its range, or an L.B.P. or table density of 0.
    void FillAllTables(const QString &APathToDB);
    // The same from the file's bytes; `path` only goes into messages.
    void FillAllTablesFromBytes(const QByteArray &bytes, const QString &path);

    // Writes the four tables to APathToDB atomically, renumbering the IDs 1, 2, ….
    // Throws AppError with the system's message when the file cannot be written.
    void SaveAllTables(const QString &APathToDB);
    // The file's bytes exactly as SaveAllTables writes them (IDs renumbered too).
    QByteArray SaveAllTablesToBytes();

private:
    void WriteAllTables(XmlWriter &out);
    void FillAllTablesFrom(const std::function<XmlDocument()> &load, const QString &path);
};
