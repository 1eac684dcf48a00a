// Hydrostatic table checks: one planted fault per table and the finding it must give.
#include "TableChecks.h"

#include <QTest>

#include <cmath>

namespace {

// Rounds v to the nearest multiple of step, e.g. Round(31.234, 0.01) = 31.23. The generated tables
// therefore carry the same rounding noise as a printed table, and a clean table must pass the
// checks with it.
double Round(double v, double step)
{
    return std::round(v / step) * step;
}

// 20 rows 0.5 m apart of a smooth metric table: T.P.C. bends, L.C.F. turns at 6 m, and the
// displacement is T.P.C.'s integral.
std::vector<THydrostaticRecord> LongMetric()
{
    std::vector<THydrostaticRecord> rows;
    for (int k = 0; k < 20; ++k) {
        // Drafts run 2.0, 2.5, and so on up to 11.5 m.
        const double d = 2.0 + 0.5 * k;
        THydrostaticRecord r;
        r.Draft = d;
        // At d = 2: 30 + 3 - 0.08 = 32.92 t/cm.
        r.TPC = Round(30 + 1.5 * d - 0.02 * d * d, 0.01);
        // The factor 100 turns t/cm into tonnes per metre of draft, so the step between two rows
        // divided by 100 times the draft difference is close to the mean T.P.C. At d = 2: 5000 +
        // 100 × (60 + 3 - 0.0533) = 11294.67, rounded to 11295.
        r.Displacement = Round(5000 + 100 * (30 * d + 0.75 * d * d - 0.02 * d * d * d / 3), 1);
        // L.C.F. peaks at 95 at d = 6 and falls on both sides: a genuine turn the checks must not
        // flag.
        r.LCF = Round(95 - 0.08 * (d - 6) * (d - 6), 0.01);
        r.MCT = Round(300 + 20 * d, 0.1);
        rows.push_back(r);
    }
    return rows;
}

// The same in feet, t/in and t·ft/in.
std::vector<THydrostaticRecord> LongImperial()
{
    std::vector<THydrostaticRecord> rows;
    for (int k = 0; k < 20; ++k) {
        // Drafts run 10 to 29 feet, one foot apart.
        const double d = 10.0 + k;
        THydrostaticRecord r;
        r.Draft = d;
        r.TPC = Round(40 + 0.5 * d - 0.005 * d * d, 0.01);
        // The factor 12 turns t/in into tonnes per foot of draft, playing the part that 100 plays
        // in the metric table.
        r.Displacement = Round(8000 + 12 * (40 * d + 0.25 * d * d - 0.005 * d * d * d / 3), 1);
        r.LCF = Round(4 - 0.05 * d, 0.01);
        r.MCT = Round(1000 + 30 * d, 0.1);
        rows.push_back(r);
    }
    return rows;
}

// A hydrostatic table together with the MctType code it is checked under.
struct Ship
{
    std::vector<THydrostaticRecord> rows;
    int mctType = mtSantimeters;
};

// "long" and "imperial" pick the generated tables. Any other name, "bulker" in the data rows,
// loads the example ship file and takes the MctType of its first options record.
Ship Base(const QString &name)
{
    if (name == QLatin1String("long"))
        return {LongMetric(), mtSantimeters};
    if (name == QLatin1String("imperial"))
        return {LongImperial(), mtInches};
    TDM dm;
    dm.FillAllTables(QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark/Example Bulker.xml"));
    return {dm.tblHydrostatic.Rows(), dm.tblOptions.front().MctType};
}

// Returns a reference to the cell a column names, so Plant can change it in place. Any column not
// listed maps to L.C.F.
double &Cell(THydrostaticRecord &r, TShipColumn column)
{
    switch (column) {
    case TShipColumn::Draft: return r.Draft;
    case TShipColumn::Displacement: return r.Displacement;
    case TShipColumn::TPC: return r.TPC;
    case TShipColumn::MCT: return r.MCT;
    default: return r.LCF;
    }
}

// The planted value; an empty row is planted by zeroing L.C.F., which takes the rest with it.
void Plant(THydrostaticRecord &r, TShipColumn column, double scale, double add)
{
    double &cell = Cell(r, column);
    // scale 0 with add 0 empties a cell, and scale 100 multiplies it. At row 12 of "long" (d = 8),
    // the M.C.T. of 460 becomes 46000.
    cell = cell * scale + add;
    if (column == TShipColumn::LCF && cell == 0)
        r.Displacement = r.TPC = r.MCT = 0;
}

// Joins every finding's FindingLine, one per line. It is used as the failure text, so a failing
// row shows all the findings.
QString Describe(const std::vector<TTableFinding> &findings)
{
    QStringList lines;
    for (const TTableFinding &f : findings)
        lines << FindingLine(f);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Registered so the two enums can be QFETCH data columns.
Q_DECLARE_METATYPE(TShipColumn)
Q_DECLARE_METATYPE(TTableFault)

class TestTableChecks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clean_data();
    void clean();
    void plantedFault_data();
    void plantedFault();
    void toleranceSetting();
    void emptyRowsOnce();
    void ship();
};

// All three bases must give no findings at all. plantedFault depends on this: any finding it sees
// then comes from the planted value.
void TestTableChecks::clean_data()
{
    QTest::addColumn<QString>("base");
    QTest::newRow("example ship") << "bulker";
    QTest::newRow("20 metric rows") << "long";
    QTest::newRow("20 imperial rows") << "imperial";
}

void TestTableChecks::clean()
{
    QFETCH(QString, base);
    const Ship ship = Base(base);
    const auto findings = CheckHydrostaticTable(ship.rows, ship.mctType);
    QVERIFY2(findings.empty(), qPrintable(Describe(findings)));
}

// Each row gives the base, the 0-based row index and column to change, scale and add, and then the
// finding expected: its fault, the column it names, and its first and last row indexes. Worked
// case, "displacement tens digit": row 10 of "long" is at d = 7. The 0.5 m step from row 9 implies
// a T.P.C. of about 39.21. Adding 90 t raises it by 90 / 50 = 1.8 to about 41.01, about 4.6 % off,
// over the default 3 %.
void TestTableChecks::plantedFault_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("row");
    QTest::addColumn<TShipColumn>("column");
    QTest::addColumn<double>("scale"); // the planted value is old × scale + add
    QTest::addColumn<double>("add");
    QTest::addColumn<TTableFault>("fault");
    QTest::addColumn<TShipColumn>("findingColumn");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    using C = TShipColumn;
    using F = TTableFault;
    QTest::newRow("draft repeated") << "bulker" << 2 << C::Draft << 1.0 << -1.0 << F::DraftOrder << C::Draft << 1 << 2;
    QTest::newRow("displacement falls") << "bulker" << 3 << C::Displacement << 1.0 << -4600.0 << F::DisplacementOrder
                                        << C::Displacement << 2 << 3;
    QTest::newRow("displacement hundreds digit") << "bulker" << 2 << C::Displacement << 1.0 << 500.0 << F::TpcStep
                                                 << C::TPC << 1 << 2;
    QTest::newRow("displacement tens digit, 20 rows") << "long" << 10 << C::Displacement << 1.0 << 90.0 << F::TpcStep
                                                      << C::TPC << 9 << 10;
    QTest::newRow("t.p.c. digit") << "bulker" << 2 << C::TPC << 1.0 << 6.0 << F::TpcStep << C::TPC << 2 << 3;
    QTest::newRow("t.p.i. digit, imperial") << "imperial" << 7 << C::TPC << 1.0 << 3.0 << F::Jump << C::TPC << 7 << 7;
    QTest::newRow("t.p.c. last row") << "long" << 19 << C::TPC << 1.0 << 2.0 << F::Jump << C::TPC << 19 << 19;
    QTest::newRow("l.c.f. first row") << "long" << 0 << C::LCF << 1.0 << 1.0 << F::Jump << C::LCF << 0 << 0;
    QTest::newRow("l.c.f. mid table") << "long" << 9 << C::LCF << 1.0 << -0.5 << F::Jump << C::LCF << 9 << 9;
    QTest::newRow("m.c.t. jump") << "long" << 13 << C::MCT << 1.0 << 40.0 << F::Jump << C::MCT << 13 << 13;
    QTest::newRow("m.c.t. missing") << "long" << 5 << C::MCT << 0.0 << 0.0 << F::MctMissing << C::MCT << 5 << 5;
    QTest::newRow("m.c.t. per metre") << "long" << 12 << C::MCT << 100.0 << 0.0 << F::MctRange << C::MCT << 12 << 12;
    QTest::newRow("row left empty") << "long" << 6 << C::LCF << 0.0 << 0.0 << F::Unfilled << C::Displacement << 6 << 6;
    QTest::newRow("m.c.t. negative") << "bulker" << 4 << C::MCT << -1.0 << 0.0 << F::MctRange << C::MCT << 4 << 4;
}

// The expected finding must be among the findings. Every finding must also cover the planted row
// and carry a message. The checks may report one fault under several headings, but may not reach a
// row left alone.
void TestTableChecks::plantedFault()
{
    QFETCH(QString, base);
    QFETCH(int, row);
    QFETCH(TShipColumn, column);
    QFETCH(double, scale);
    QFETCH(double, add);
    QFETCH(TTableFault, fault);
    QFETCH(TShipColumn, findingColumn);
    QFETCH(int, first);
    QFETCH(int, last);

    Ship ship = Base(base);
    // The row comes from the data as an int and is cast to index the vector.
    Plant(ship.rows[static_cast<size_t>(row)], column, scale, add);
    const auto findings = CheckHydrostaticTable(ship.rows, ship.mctType);
    const QString all = Describe(findings);

    bool found = false;
    for (const TTableFinding &f : findings) {
        found = found || (f.Fault == fault && f.Column == findingColumn && f.FirstRow == first && f.LastRow == last);
        // Nothing but the planted row is blamed.
        QVERIFY2(f.Covers(row), qPrintable(all));
        QVERIFY(!f.Message.isEmpty());
    }
    QVERIFY2(found, qPrintable(all));
}

void TestTableChecks::toleranceSetting()
{
    Ship ship = Base(QStringLiteral("bulker"));
    ship.rows[2].TPC += 6; // the mean of rows 2-3 is 7 % off the step
    // Counts the TpcStep findings that one tolerance setting gives.
    auto tpcSteps = [&](double tolerance) {
        TTableCheckSettings settings;
        settings.TpcTolerance = tolerance;
        int n = 0;
        for (const TTableFinding &f : CheckHydrostaticTable(ship.rows, ship.mctType, settings))
            n += f.Fault == TTableFault::TpcStep;
        return n;
    };
    // The 7 % error lies between the two settings: at 3 % two TpcStep findings appear, at 10 %
    // none.
    QCOMPARE(tpcSteps(0.03), 2);
    QCOMPARE(tpcSteps(0.10), 0);
    // Without a settings argument, the default applies, and the finding's text names it as 3.0%.
    QVERIFY(FindingLine(CheckHydrostaticTable(ship.rows, ship.mctType).front()).contains(QStringLiteral("tolerance 3.0%")));
}

// New rows hold only a draft: one finding for the run of them, and the filled rows are checked
// across the gap.
void TestTableChecks::emptyRowsOnce()
{
    // The wizard's ten sample rows hold drafts only. They give one finding over the whole run,
    // printed as rows 1-10, and not one per row or per column.
    TWizardModel wizard;
    auto findings = CheckHydrostaticTable(wizard.Hydrostatic.Rows(), mtSantimeters);
    QCOMPARE(findings.size(), size_t(1));
    QCOMPARE(FindingLine(findings[0]), QStringLiteral("Rows 1-10: Displacement, T.P.C., M.C.T. and L.C.F. are still empty"));

    Ship ship = Base(QStringLiteral("bulker"));
    THydrostaticRecord empty;
    empty.Draft = 8.5;
    // The empty row is inserted at index 3 and printed as "row 4": texts number rows from 1.
    ship.rows.insert(ship.rows.begin() + 3, empty);
    findings = CheckHydrostaticTable(ship.rows, ship.mctType);
    QCOMPARE(findings.size(), size_t(1));
    QCOMPARE(FindingRowsText(findings[0]), QStringLiteral("row 4"));

    // Index 4 is the filled row just after the empty one. Raising its T.P.C. gives a TpcStep on
    // indexes 4 and 5, printed as "rows 5-6".
    ship.rows[4].TPC += 6;
    findings = CheckHydrostaticTable(ship.rows, ship.mctType);
    QCOMPARE(findings.back().Fault, TTableFault::TpcStep);
    QCOMPARE(FindingRowsText(findings.back()), QStringLiteral("rows 5-6"));
}

// A loaded ship is checked in its own unit system; the imperial fixture's displacement steps are
// steeper than its T.P.I. column.
void TestTableChecks::ship()
{
    TDM metric;
    metric.FillAllTables(QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark/Example Bulker.xml"));
    // The example ship, with its own options, gives no findings.
    QVERIFY(CheckShipTables(metric).empty());

    TDM imperial;
    imperial.FillAllTables(QStringLiteral(SUITE_TEST_DATA_DIR "/keelmark/Imperial Trader.xml"));
    // CheckShipTables takes the unit system from the ship's options, so the imperial file's
    // findings are worded in T.P.I.
    const auto findings = CheckShipTables(imperial);
    QVERIFY(!findings.empty());
    for (const TTableFinding &f : findings)
        QCOMPARE(f.Fault, TTableFault::TpcStep);
    QCOMPARE(FindingRowsText(findings.front()), QStringLiteral("rows 1-2"));
    QVERIFY(findings.front().Message.startsWith(QStringLiteral("The displacement step gives T.P.I. 62.500")));
    // FindingRows gives row indexes from 0, so "rows 1-2" starts at 0.
    QCOMPARE(FindingRows(findings).front(), 0);
}

QTEST_GUILESS_MAIN(TestTableChecks)
#include "tst_tablechecks.moc"
