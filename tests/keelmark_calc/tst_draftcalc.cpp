/*
 * Checks TDraftCalc's hydrostatic table lookups and draft-mark corrections against worked figures,
 * and against WalkLookup, a plain row walk kept here as the reference. Row and Table build small
 * tables, and kLookups pairs each lookup method with the record column it should read, so
 * data-driven tests can reach all seven lookups by index. Each test builds its own table and then
 * a TDraftCalc over a pointer to it, optionally with an lbp and a callback that collects notices
 * into a list. FormatGeneralNumber from Utils is tested on its own as well.
 */
#include "DraftCalc.h"

#include "Utils.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

namespace {

using Column = double THydrostaticRecord::*;

// Builds one record; any column left out stays 0, which the mark and list tests rely on when only
// some columns matter.
THydrostaticRecord Row(double draft, double displacement, double tpc = 0, double mct = 0, double lcf = 0,
                       double fwd = 0, double aft = 0, double mid = 0)
{
    THydrostaticRecord r;
    r.Draft = draft;
    r.Displacement = displacement;
    r.TPC = tpc;
    r.MCT = mct;
    r.LCF = lcf;
    r.FwdPPDist = fwd;
    r.AftPPDist = aft;
    r.MidPPDist = mid;
    return r;
}

// Inserts rows in the order given; tests pass rows unsorted or with repeated drafts and expect the
// table's Insert to place them.
THydrostaticTable Table(std::initializer_list<THydrostaticRecord> rows)
{
    THydrostaticTable t;
    for (const auto &r : rows)
        t.Insert(r);
    return t;
}

// The lookup as the survey procedure words it: ends first, then a walk from the top row.
// Displacement takes a row within 1e-7 as that row from below too, so the walk looks one
// row ahead for it. The class answers by binary search and must agree everywhere.
double WalkLookup(const THydrostaticTable &t, Column c, double d, bool tolerant)
{
    // An empty table gives 0 for every column, as the class is expected to.
    if (t.IsEmpty())
        return 0;
    // The top end is tested before the bottom, so a one-row table, where both hold, returns that
    // row, and with repeated top drafts Last() wins.
    if (d >= t.Last().Draft)
        return t.Last().*c;
    if (d <= t.First().Draft)
        return t.First().*c;
    for (int i = 0; i < t.Count(); ++i) {
        const bool equal = tolerant ? std::fabs(d - t[i].Draft) < 1e-7 : d == t[i].Draft;
        if (equal)
            return t[i].*c;
        // Checked before the interpolation branch below: at 8.99999995 between rows 8 and 9 the
        // pair test would give 11499.999925, whereas this returns row 9's 11500 exactly.
        if (tolerant && i + 1 < t.Count() && std::fabs(d - t[i + 1].Draft) < 1e-7)
            return t[i + 1].*c;
        // Linear interpolation; with rows 8.0 -> 10000 and 9.0 -> 11500, d = 8.4 gives 10000 +
        // 1500 * 0.4 / 1 = 10600. Equal adjacent drafts never enclose d, so such a pair is skipped
        // rather than divided by zero.
        if (i + 1 < t.Count() && t[i].Draft < d && d < t[i + 1].Draft)
            return t[i].*c + ((t[i + 1].*c - t[i].*c) * (d - t[i].Draft)) / (t[i + 1].Draft - t[i].Draft);
    }
    // Reached when no row matches and no pair encloses d, for example a NaN draft, for which every
    // comparison above is false.
    return 0;
}

// Ties a TDraftCalc lookup to the record column it must read, so one loop can check all seven
// against the walk or a fixed row.
struct Lookup
{
    const char *name;
    double (TDraftCalc::*fn)(double) const;
    Column column;
};

// Order matters: interpolation_data indexes this array and its expected-value arrays by the same
// position, Displacement first through MidPPDist last.
const Lookup kLookups[] = {
    {"CalcDisplacement", &TDraftCalc::CalcDisplacement, &THydrostaticRecord::Displacement},
    {"CalcTPC", &TDraftCalc::CalcTPC, &THydrostaticRecord::TPC},
    {"CalcMCT", &TDraftCalc::CalcMCT, &THydrostaticRecord::MCT},
    {"CalcLCF", &TDraftCalc::CalcLCF, &THydrostaticRecord::LCF},
    {"CalcDistFwdPP", &TDraftCalc::CalcDistFwdPP, &THydrostaticRecord::FwdPPDist},
    {"CalcDistAftPP", &TDraftCalc::CalcDistAftPP, &THydrostaticRecord::AftPPDist},
    {"CalcDistMidPP", &TDraftCalc::CalcDistMidPP, &THydrostaticRecord::MidPPDist},
};

// A table whose mark distances are the same at every draft.
THydrostaticTable MarkTable(double f, double a, double m, double tpcLow = 0, double tpcHigh = 0)
{
    // Two rows, drafts 2 and 14, displacements 1000 and 30000, T.P.C. running linearly from tpcLow
    // to tpcHigh; M.C.T. and L.C.F. are 0.
    return Table({Row(2.0, 1000, tpcLow, 0, 0, f, a, m), Row(14.0, 30000, tpcHigh, 0, 0, f, a, m)});
}

} // namespace

class TestDraftCalc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every lookup interpolates its own column between the enclosing rows.
    void interpolation_data()
    {
        QTest::addColumn<int>("lookup");
        QTest::addColumn<double>("draft");
        QTest::addColumn<double>("expected");
        // Draft 8.0 -> 10000 t and 9.0 -> 11500 t, the other columns chosen per lookup.
        const double at84[] = {10600, 30.4, 192, 70.8, -1.8, 2.4, 0.08};
        // Values are linear between the 8.0 and 9.0 rows, e.g. T.P.C. 30 + 0.4 * (31 - 30) = 30.4
        // and L.C.F. 71 + 0.4 * (70.5 - 71) = 70.8.
        for (int i = 0; i < 7; ++i)
            QTest::addRow("%s at 8.4", kLookups[i].name) << i << 8.4 << at84[i];
        // A tabulated draft must return that row's values themselves.
        const double at8[] = {10000, 30, 190, 71, -2, 2, 0};
        for (int i = 0; i < 7; ++i)
            QTest::addRow("%s at tabulated 8.0", kLookups[i].name) << i << 8.0 << at8[i];
        // 9.5 lies between the 9.0 and 10.0 rows: displacement 11500 + 0.5 * 1500 = 12250, M.C.T.
        // (195 + 205) / 2 = 200.
        const double at95[] = {12250, 31, 200, 70, -1.5, 3, 0.2};
        for (int i = 0; i < 7; ++i)
            QTest::addRow("%s at 9.5", kLookups[i].name) << i << 9.5 << at95[i];
    }
    void interpolation()
    {
        QFETCH(int, lookup);
        QFETCH(double, draft);
        QFETCH(double, expected);
        // Rows are given out of order (9, 8, 10); the expected values only hold if the table
        // orders them by draft.
        const THydrostaticTable t = Table({Row(9.0, 11500, 31, 195, 70.5, -1.5, 3.0, 0.2),
                                           Row(8.0, 10000, 30, 190, 71.0, -2.0, 2.0, 0.0),
                                           Row(10.0, 13000, 31, 205, 69.5, -1.5, 3.0, 0.2)});
        TDraftCalc calc(&t);
        // Calls the method through its member pointer; 1e-9 absorbs rounding in the interpolation.
        QVERIFY(std::fabs((calc.*kLookups[lookup].fn)(draft) - expected) < 1e-9);
    }

    // Outside the table the end rows are used unchanged; only displacement says so.
    void clampingAndNotices_data()
    {
        QTest::addColumn<double>("draft");
        QTest::addColumn<double>("displacement");
        QTest::addColumn<double>("tpc");
        QTest::addColumn<QString>("notice");
        // Notice texts put \n\r between lines and print drafts without trailing zeros (8, not
        // 8.0); the whole string is compared, including the extra \n\r that ends the 'above' text
        // and not the 'below' one.
        QTest::newRow("below") << 7.5 << 10000.0 << 30.0
                               << "Value of input draft less than minimum table draft value.\n\rInput Draft = 7.5"
                                  "\n\rMinimum Table Draft = 8\n\rUsing Minimum Table Draft.";
        QTest::newRow("above") << 10.25 << 13000.0 << 32.0
                               << "Value of input draft more than maximum table draft value.\n\rInput Draft = 10.25"
                                  "\n\rMaximum Table Draft = 10\n\rUsing Maximum Table Draft.\n\r";
        // A negative draft clamps the same way as one just under the first row.
        QTest::newRow("far below, negative") << -1.0 << 10000.0 << 30.0
                                             << "Value of input draft less than minimum table draft value.\n\rInput "
                                                "Draft = -1\n\rMinimum Table Draft = 8\n\rUsing Minimum Table Draft.";
        QTest::newRow("first draft") << 8.0 << 10000.0 << 30.0 << QString();
        QTest::newRow("last draft") << 10.0 << 13000.0 << 32.0 << QString();
        // Within 1e-7 of a tabulated draft is that draft for displacement only.
        QTest::newRow("just above 9") << 9.00000005 << 11500.0 << 31.0000000500 << QString();
        // From below, the 8-9 pair encloses the draft, so T.P.C. is 30 + 0.99999995 = 30.99999995;
        // displacement again gives 11500, the walk's look-ahead case.
        QTest::newRow("just below 9") << 8.99999995 << 11500.0 << 30.9999999500 << QString();
    }
    void clampingAndNotices()
    {
        QFETCH(double, draft);
        QFETCH(double, displacement);
        QFETCH(double, tpc);
        QFETCH(QString, notice);
        const THydrostaticTable t = Table({Row(8.0, 10000, 30), Row(9.0, 11500, 31), Row(10.0, 13000, 32)});
        QStringList notices;
        // An lbp of 0 is enough since only lookups are called; the callback collects every notice.
        TDraftCalc calc(&t, 0, [&](const QString &s) { notices << s; });
        QCOMPARE(calc.CalcDisplacement(draft), displacement);
        QVERIFY(std::fabs(calc.CalcTPC(draft) - tpc) < 1e-9);
        // Both lookups have run once, yet at most one notice is expected: T.P.C. clamps silently.
        QCOMPARE(notices, notice.isNull() ? QStringList() : QStringList{notice});
        // Every call brings the notice up again.
        calc.CalcDisplacement(draft);
        // So the count becomes 2 for a clamped draft and stays 0 inside the table.
        QCOMPARE(notices.size(), notice.isNull() ? 0 : 2);
    }

    void emptyTable()
    {
        const THydrostaticTable empty;
        QStringList notices;
        // The same checks run on an empty table and on a null table pointer; both must behave
        // alike.
        for (const THydrostaticTable *t : {&empty, static_cast<const THydrostaticTable *>(nullptr)}) {
            notices.clear();
            TDraftCalc calc(t, 180, [&](const QString &s) { notices << s; });
            for (const Lookup &l : kLookups)
                QCOMPARE((calc.*l.fn)(8.4), 0.0);
            // The seven lookups together add exactly one notice, so six of them raise none here.
            QCOMPARE(notices, QStringList{"Please Fill in Hydrostatic Table"});
            // The corrections also return 0 without a table; notices they might add are not
            // checked.
            QCOMPARE(calc.CalcFwdCor(8, 9), 0.0);
            QCOMPARE(calc.CalcAftCorHullDef(8, 9, 8.6), 0.0);
            QCOMPARE(calc.CalcListCor(8.4, 8.6), 0.0);
        }
    }

    void oneRowTable_data()
    {
        QTest::addColumn<double>("draft");
        QTest::addColumn<QString>("noticeStart");
        QTest::newRow("smaller") << 5.0 << "Value of input draft less";
        QTest::newRow("equal") << 6.0 << QString();
        QTest::newRow("larger") << 7.0 << "Value of input draft more";
    }
    void oneRowTable()
    {
        QFETCH(double, draft);
        QFETCH(QString, noticeStart);
        // One row at 6.0: every draft, below, on or above it, must return that row's values
        // unchanged.
        const THydrostaticTable t = Table({Row(6.0, 9000, 25, 150, 60, 1, 2, 3)});
        QStringList notices;
        TDraftCalc calc(&t, 0, [&](const QString &s) { notices << s; });
        for (const Lookup &l : kLookups)
            QCOMPARE((calc.*l.fn)(draft), t.First().*l.column);
        // At most one notice, and only off the row's draft; its start tells which side.
        QCOMPARE(notices.size(), noticeStart.isNull() ? 0 : 1);
        if (!noticeStart.isNull())
            QVERIFY(notices.first().startsWith(noticeStart));
    }

    // Rows of equal draft: the first in table order matches, the first enclosing pair
    // is interpolated; at the top end the last row wins (the end test comes first).
    void equalDrafts()
    {
        // Repeated drafts at 9 and at 10, expected to stay in insertion order.
        const THydrostaticTable t = Table({Row(8, 100), Row(9, 200), Row(9, 300), Row(10, 400), Row(10, 500)});
        TDraftCalc calc(&t);
        QCOMPARE(calc.CalcDisplacement(9), 200.0);
        // 8.5 interpolates 100 and 200.
        QCOMPARE(calc.CalcDisplacement(8.5), 150.0);
        // 9.5: the pair (9, 200)-(9, 300) encloses nothing, so the first enclosing pair is (9,
        // 300)-(10, 400), giving 350.
        QCOMPARE(calc.CalcDisplacement(9.5), 350.0);
        // The end test returns Last(), the second row at 10, so 500 rather than 400.
        QCOMPARE(calc.CalcDisplacement(10), 500.0);
    }

    // The binary search must give what the row walk gives, on tables with repeated
    // drafts and at drafts on, near and between the rows.
    void agreesWithRowWalk()
    {
        // A fixed seed draws the same 200 tables on every run, so a failure can be reproduced.
        QRandomGenerator rng(20261216);
        for (int round = 0; round < 200; ++round) {
            THydrostaticTable t;
            // Between 1 and 12 rows.
            const int n = 1 + int(rng.bounded(12));
            double draft = rng.bounded(3.0);
            for (int i = 0; i < n; ++i) {
                // One time in four the draft is not advanced, giving a repeated draft; otherwise
                // it rises by 0.01 to 1.01.
                if (rng.bounded(4) != 0)
                    draft += 0.01 + rng.bounded(1.0);
                t.Insert(Row(draft, rng.bounded(20000.0), rng.bounded(50.0), rng.bounded(400.0),
                             rng.bounded(100.0), rng.bounded(6.0) - 3, rng.bounded(6.0) - 3, rng.bounded(2.0) - 1));
            }
            // -1 and 100 lie outside every table, whose drafts start in [0, 3) and rise by under
            // 1.01 per row.
            std::vector<double> drafts{-1.0, 100.0};
            for (const auto &r : t) {
                // Offsets of 5e-8 fall inside the 1e-7 tolerance and 2e-7 outside it, probing the
                // displacement snap from both sides.
                for (double off : {0.0, 5e-8, -5e-8, 2e-7, -2e-7, 0.3})
                    drafts.push_back(r.Draft + off);
            }
            // Ten more drafts spread over the table and up to 1 m past its top.
            for (int i = 0; i < 10; ++i)
                drafts.push_back(t.First().Draft + rng.bounded(t.Last().Draft - t.First().Draft + 1.0));
            TDraftCalc calc(&t);
            for (double d : drafts) {
                for (const Lookup &l : kLookups) {
                    // Only the displacement lookup snaps to nearby rows; the other columns compare
                    // row drafts exactly.
                    const bool tolerant = l.column == &THydrostaticRecord::Displacement;
                    const double want = WalkLookup(t, l.column, d, tolerant);
                    const double got = (calc.*l.fn)(d);
                    // The comparison is exact, so the class has to reproduce the walk's
                    // interpolation expression, not merely a close value; the draft is printed to
                    // 17 digits so the case can be rerun.
                    if (got != want)
                        QFAIL(qPrintable(QStringLiteral("%1(%2): %3, walk gives %4")
                                             .arg(QLatin1String(l.name)).arg(d, 0, 'g', 17).arg(got).arg(want)));
                }
            }
        }
    }

    void generalNumberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The rows pin the format: at most 15 significant digits, fixed notation from 1E-5
        // upwards, exponent form below it and from 16 integer digits, trailing zeros dropped as in
        // 1E15.
        QTest::newRow("12.5") << 12.5 << "12.5";
        QTest::newRow("ten") << 10.0 << "10";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -7.25 << "-7.25";
        // Rounding to 15 digits stops 1/3 at fifteen threes and turns 0.1 + 0.2 into 0.3.
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("0.1 plus 0.2") << 0.1 + 0.2 << "0.3";
        QTest::newRow("1E-5 fixed") << 0.00001 << "0.00001";
        QTest::newRow("1.5E-5 fixed") << 0.000015 << "0.000015";
        QTest::newRow("below 1E-5") << 0.0000025 << "2.5E-6";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        // The 16-digit mantissa is rounded to 15 significant digits.
        QTest::newRow("16 digits") << 1234567890123456.0 << "1.23456789012346E15";
        QTest::newRow("1E15") << 1e15 << "1E15";
    }
    void generalNumberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormatGeneralNumber(value), text);
    }

    // The worked examples, and variations whose figures follow from the same formulas.
    void perpendicularCorrections_data()
    {
        QTest::addColumn<double>("lbp");
        QTest::addColumn<double>("dFore");
        QTest::addColumn<double>("dAft");
        QTest::addColumn<double>("dMid");
        QTest::addColumn<double>("f");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("m");
        QTest::addColumn<double>("fwd");
        QTest::addColumn<double>("aft");
        QTest::addColumn<double>("mid");
        QTest::addColumn<double>("fwdDef");
        QTest::addColumn<double>("aftDef");
        // Straight keel, dMid at the quarter mean: both sets agree.
        QTest::newRow("worked example, straight keel")
            << 180.0 << 8.0 << 9.0 << 8.5 << -2.0 << 4.0 << 0.0 << -0.011494 << 0.022989 << 0.0 << -0.011494 << 0.022989;
        // Straight keel: length between marks 180 - 2 - 4 = 174 and trim 9 - 8 = 1, so forward -2
        // / 174 = -0.011494, aft 4 / 174 = 0.022989, midships 0.5 / 174 = 0.002874. With dMid 8.6,
        // 0.1 off the mean 8.5, the deflection set uses half lengths 90 - 2 = 88 and 90 + 4 = 94:
        // -2 * 0.6 / 88 = -0.013636 and 4 * 0.4 / 94 = 0.017021.
        QTest::newRow("worked example, hull deflection")
            << 180.0 << 8.0 << 9.0 << 8.6 << -2.0 << 4.0 << 0.5 << -0.011494 << 0.022989 << 0.002874 << -0.013636
            << 0.017021;
        // Trim reversed: every sign reverses.
        QTest::newRow("trim by the head")
            << 180.0 << 9.0 << 8.0 << 8.5 << -2.0 << 4.0 << 0.5 << 0.011494 << -0.022989 << -0.002874 << 0.011494
            << -0.022989;
        // Zero trim gives zero corrections, even with dMid off the mean.
        QTest::newRow("even keel") << 180.0 << 8.5 << 8.5 << 8.6 << -2.0 << 4.0 << 0.5 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // A trim under 1e-7 counts as even keel, and the 0.2 deflection of dMid is then ignored as
        // well.
        QTest::newRow("even keel within 1e-7")
            << 180.0 << 8.50000005 << 8.5 << 8.3 << -2.0 << 4.0 << 0.5 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // Zero mark distances give zero corrections for any trim.
        QTest::newRow("marks on the perpendiculars")
            << 180.0 << 8.0 << 9.0 << 8.6 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // Hog or sag of 1 mm switches to the half lengths (sag: 2*0.501/88, 4*0.499/94).
        QTest::newRow("sag of 1 mm")
            << 180.0 << 8.0 << 9.0 << 8.501 << -2.0 << 4.0 << 0.0 << -0.011494 << 0.022989 << 0.0 << -0.011386
            << 0.021234;
        // Hog: -2 * 0.499 / 88 = -0.011341 forward and 4 * 0.501 / 94 = 0.021319 aft.
        QTest::newRow("hog of 1 mm")
            << 180.0 << 8.0 << 9.0 << 8.499 << -2.0 << 4.0 << 0.0 << -0.011494 << 0.022989 << 0.0 << -0.011341
            << 0.021319;
        // Under 1e-7 of deflection the straight-keel values stand.
        QTest::newRow("deflection under 1e-7")
            << 180.0 << 8.0 << 9.0 << 8.50000005 << -2.0 << 4.0 << 0.0 << -0.011494 << 0.022989 << 0.0 << -0.011494
            << 0.022989;
        // Marks aft of both perpendiculars with the ship trimmed by the stern.
        QTest::newRow("marks aft, by the stern")
            << 100.0 << 5.0 << 6.0 << 5.5 << -1.0 << -3.0 << -0.5 << -0.009804 << -0.029412 << -0.004902
            << -0.009804 << -0.029412;
    }
    void perpendicularCorrections()
    {
        QFETCH(double, lbp);
        QFETCH(double, dFore);
        QFETCH(double, dAft);
        QFETCH(double, dMid);
        QFETCH(double, f);
        QFETCH(double, a);
        QFETCH(double, m);
        // The distances are the same at every draft, so the observed drafts cannot change them
        // here.
        const THydrostaticTable t = MarkTable(f, a, m);
        TDraftCalc calc(&t, lbp);
        // The expected figures are rounded to six decimals, so they may be off by up to 5e-7.
        const double tol = 5e-7;
        QFETCH(double, fwd);
        QFETCH(double, aft);
        QFETCH(double, mid);
        QFETCH(double, fwdDef);
        QFETCH(double, aftDef);
        // On failure the actual value is printed to eight decimals.
        QVERIFY2(std::fabs(calc.CalcFwdCor(dFore, dAft) - fwd) < tol, qPrintable(QString::number(calc.CalcFwdCor(dFore, dAft), 'f', 8)));
        QVERIFY2(std::fabs(calc.CalcAftCor(dFore, dAft) - aft) < tol, qPrintable(QString::number(calc.CalcAftCor(dFore, dAft), 'f', 8)));
        QVERIFY(std::fabs(calc.CalcMidCor(dFore, dAft, dMid) - mid) < tol);
        QVERIFY2(std::fabs(calc.CalcFwdCorHullDef(dFore, dAft, dMid) - fwdDef) < tol,
                 qPrintable(QString::number(calc.CalcFwdCorHullDef(dFore, dAft, dMid), 'f', 8)));
        QVERIFY2(std::fabs(calc.CalcAftCorHullDef(dFore, dAft, dMid) - aftDef) < tol,
                 qPrintable(QString::number(calc.CalcAftCorHullDef(dFore, dAft, dMid), 'f', 8)));
        // The midships correction must not depend on the deflection choice.
        QCOMPARE(calc.CalcMidCorHullDef(dFore, dAft, dMid), calc.CalcMidCor(dFore, dAft, dMid));
    }

    // The distances come from the table at the observed mean drafts.
    void distancesAtObservedDrafts()
    {
        // Distances vary with draft, so each correction must read its own mark's distance at its
        // own draft: f at dFore, a at dAft, m at dMid.
        const THydrostaticTable t = Table({Row(8.0, 0, 0, 0, 0, -2, 2, 0), Row(9.0, 0, 0, 0, 0, -4, 4, 1)});
        TDraftCalc calc(&t, 100);
        // f(8.5) = -3, a(9.0) = 4, m(8.6) = 0.6, t = -0.5, LBM = 100 - 3 - 4 = 93.
        QVERIFY(std::fabs(calc.CalcFwdCor(8.5, 9.0) - (-1.5 / 93)) < 1e-12);
        QVERIFY(std::fabs(calc.CalcAftCor(8.5, 9.0) - (2.0 / 93)) < 1e-12);
        QVERIFY(std::fabs(calc.CalcMidCor(8.5, 9.0, 8.6) - (0.3 / 93)) < 1e-12);
    }

    void zeroLengthBetweenMarks()
    {
        const THydrostaticTable t = MarkTable(-2, 4, 1);
        TDraftCalc calc(&t, 6); // LBM = 6 - 2 - 4 = 0
        // A zero length between marks yields 0 instead of a division by it.
        QCOMPARE(calc.CalcFwdCor(8, 9), 0.0);
        QCOMPARE(calc.CalcMidCor(8, 9, 8.5), 0.0);
        // lbp is a plain field, and the next call is expected to use the new value without a new
        // TDraftCalc.
        calc.lbp = 4; // lbp/2 + f = 0
        // dMid 8.7 is 0.2 off the mean, so the half-length path runs, and its zero forward half
        // length also gives 0.
        QCOMPARE(calc.CalcFwdCorHullDef(8, 9, 8.7), 0.0);
    }

    void listCorrection_data()
    {
        QTest::addColumn<double>("tpcLow");
        QTest::addColumn<double>("tpcHigh");
        QTest::addColumn<double>("port");
        QTest::addColumn<double>("stbd");
        QTest::addColumn<double>("metric");
        QTest::addColumn<double>("imperial");
        // T.P.C. 50 at 2 m to 62 at 14 m: 1 t/cm per metre.
        QTest::newRow("heeled to starboard") << 50.0 << 62.0 << 8.4 << 8.6 << 0.24 << 0.0288;
        QTest::newRow("heeled to port") << 50.0 << 62.0 << 8.6 << 8.4 << 0.24 << 0.0288;
        QTest::newRow("upright") << 50.0 << 62.0 << 8.5 << 8.5 << 0.0 << 0.0;
        // Equal T.P.C. gives no correction, even with a 1 m draft difference.
        QTest::newRow("equal T.P.C. on both sides") << 55.0 << 55.0 << 8.0 << 9.0 << 0.0 << 0.0;
        // T.P.C. rises 1e-7 per metre, so drafts 0.5 m apart differ by 5e-8, under the 1e-7
        // cutoff, giving 0.
        QTest::newRow("T.P.C. apart by less than 1e-7") << 50.0 << 50.0000012 << 8.0 << 8.5 << 0.0 << 0.0;
    }
    void listCorrection()
    {
        QFETCH(double, tpcLow);
        QFETCH(double, tpcHigh);
        QFETCH(double, port);
        QFETCH(double, stbd);
        QFETCH(double, metric);
        QFETCH(double, imperial);
        // Mark distances are 0; only the T.P.C. column matters here.
        const THydrostaticTable t = MarkTable(0, 0, 0, tpcLow, tpcHigh);
        TDraftCalc calc(&t, 180);
        QVERIFY(std::fabs(calc.CalcListCor(port, stbd) - metric) < 1e-9);
        QVERIFY(std::fabs(calc.CalcListCorImperial(port, stbd) - imperial) < 1e-9);
        // Swapping port and starboard must give the same value.
        QCOMPARE(calc.CalcListCor(stbd, port), calc.CalcListCor(port, stbd));
    }
};

// A GUI-less main suffices, since these tests open no windows.
QTEST_GUILESS_MAIN(TestDraftCalc)
#include "tst_draftcalc.moc"
