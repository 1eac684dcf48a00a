#pragma once

#include "HydrostaticTable.h"

#include <QString>

#include <functional>

// Where CalcDisplacement's notices go: the windows show an information box with an OK
// button, the headless tools print them. Without a sink they are dropped.
using TNoticeSink = std::function<void(const QString &)>;

// Hydrostatic lookups and draft-mark corrections over one ship's hydrostatic table.
// Values come back in the table's own units; nothing is converted.
class TDraftCalc
{
public:
    TDraftCalc() = default;
    explicit TDraftCalc(const THydrostaticTable *table, double aLbp = 0, TNoticeSink sink = {})
        : tbl(table), lbp(aLbp), Notice(std::move(sink)) {}

    // The ship's hydrostatic table: not owned, never changed here. Null reads as empty.
    const THydrostaticTable *tbl = nullptr;
    // Length between perpendiculars in the survey's length unit (corrections only).
    double lbp = 0;
    TNoticeSink Notice;

    // Linear interpolation between the two rows enclosing aDraft; the end row's value
    // outside the table (no extrapolation), 0 for an empty table.
    // CalcDisplacement alone reports an empty table or a draft outside it, on every call,
    // and matches a tabulated draft within 1e-7.
    double CalcDisplacement(double aDraft) const;
    double CalcTPC(double aDraft) const;
    double CalcMCT(double aDraft) const;
    double CalcLCF(double aDraft) const;
    double CalcDistFwdPP(double aDraft) const;
    double CalcDistAftPP(double aDraft) const;
    double CalcDistMidPP(double aDraft) const;

    // Corrections of the mean observed drafts to their perpendiculars (added to the mean
    // draft). Zero on an even keel (|dFore - dAft| < 1e-7). The mark distances are taken
    // at the observed drafts. A zero length between the marks gives 0.
    double CalcFwdCor(double dFore, double dAft) const;
    double CalcAftCor(double dFore, double dAft) const;
    double CalcMidCor(double dFore, double dAft, double dMid) const;
    // The same allowing for hog or sag: when the quarter mean differs from dMid by 1e-7
    // or more, the ends use the half length between their marks and amidships.
    double CalcFwdCorHullDef(double dFore, double dAft, double dMid) const;
    double CalcAftCorHullDef(double dFore, double dAft, double dMid) const;
    double CalcMidCorHullDef(double dFore, double dAft, double dMid) const;

    // List correction, t (never negative): drafts in m and T.P.C. in t/cm, or drafts in ft
    // and T.P.I. in t/in for the imperial one. Zero when both sides' T.P.C. agree.
    double CalcListCor(double dMidPort, double dMidStbd) const;
    double CalcListCorImperial(double dMidPort, double dMidStbd) const;
};

// A number as the notices write it: up to 15 significant digits, no trailing zeros,
// "." separator, exponent ("1E-7", "1E15") only for very small or large magnitudes.
QString FormatGeneralNumber(double value);
