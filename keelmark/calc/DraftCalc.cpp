#include "DraftCalc.h"

#include "Utils.h"

#include <algorithm>
#include <cmath>

namespace {

using Column = double THydrostaticRecord::*;

double Interpolate(const THydrostaticRecord &lo, const THydrostaticRecord &hi, Column c, double d)
{
    return lo.*c + ((hi.*c - lo.*c) * (d - lo.Draft)) / (hi.Draft - lo.Draft);
}

// The row walk of the lookups, found by binary search: on a sorted table the first row
// that equals d or starts an enclosing pair is where the walk from the top would stop.
// The caller has already handled an empty table and drafts at or beyond either end.
double LookupInside(const std::vector<THydrostaticRecord> &rows, Column c, double d, bool tolerant)
{
    const auto first = rows.begin();
    const auto last = rows.end();
    if (!tolerant) {
        const auto k = std::lower_bound(first, last, d,
                                        [](const THydrostaticRecord &r, double v) { return r.Draft < v; });
        if (k == last)
            return 0;
        if (k->Draft == d)
            return (*k).*c;
        if (k == first)
            return 0;
        return Interpolate(*(k - 1), *k, c, d);
    }
    // Rows far enough below d match neither test. The first row that is not lies within
    // 1e-7 of d, and is the match from either side, or above d, closing the enclosing pair.
    const auto k = std::partition_point(first, last,
                                        [d](const THydrostaticRecord &r) { return d - r.Draft >= 1e-7; });
    if (k == last)
        return 0;
    if (IsZero(d - k->Draft))
        return (*k).*c;
    if (k == first)
        return 0;
    return Interpolate(*(k - 1), *k, c, d);
}

double Lookup(const THydrostaticTable *tbl, Column c, double d)
{
    if (!tbl || tbl->IsEmpty())
        return 0;
    if (d >= tbl->Last().Draft)
        return tbl->Last().*c;
    if (d <= tbl->First().Draft)
        return tbl->First().*c;
    return LookupInside(tbl->Rows(), c, d, false);
}

// The sign of every perpendicular correction: against the trim when the marks lie on the
// same side as the trim, with it otherwise.
double SignedCorrection(double distance, double trim, double magnitude)
{
    const bool sameSign = (distance > 0 && trim > 0) || (distance < 0 && trim < 0);
    return sameSign ? -magnitude : magnitude;
}

// |D × x / L| with the sign rule; a zero length cannot come from a valid ship and gives 0
// rather than an infinite draft.
double Correction(double distance, double trim, double x, double length)
{
    if (IsZero(length))
        return 0;
    return SignedCorrection(distance, trim, std::fabs(distance * x / length));
}

double ListCorrection(const TDraftCalc &calc, double dMidPort, double dMidStbd, double factor)
{
    const double tpcPort = calc.CalcTPC(dMidPort);
    const double tpcStbd = calc.CalcTPC(dMidStbd);
    if (IsZero(tpcPort - tpcStbd))
        return 0;
    return std::fabs((tpcStbd - tpcPort) * factor * (dMidStbd - dMidPort));
}

} // namespace

QString FormatGeneralNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return QString::number(value);
    // Fixed notation from 1E-5 up to 15 integer digits, exponent outside that range.
    const double mag = std::fabs(value);
    QString text;
    if (mag >= 1e-5 && mag < 1e15) {
        text = QString::number(value, 'g', 15);
        if (!text.contains(QLatin1Char('e')))
            return text;
        // 'g' writes an exponent below 1E-4; those still get fixed digits here.
        const int exp10 = static_cast<int>(std::floor(std::log10(mag)));
        text = QString::number(value, 'f', std::clamp(14 - exp10, 0, 20));
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        return text;
    }
    text = QString::number(value, 'e', 14);
    const int e = text.indexOf(QLatin1Char('e'));
    QString mantissa = text.left(e);
    const int exponent = text.mid(e + 1).toInt();
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    return mantissa + QLatin1Char('E') + QString::number(exponent);
}

double TDraftCalc::CalcDisplacement(double aDraft) const
{
    const auto notify = [this](const QString &text) {
        if (Notice)
            Notice(text);
    };
    if (!tbl || tbl->IsEmpty()) {
        notify(QStringLiteral("Please Fill in Hydrostatic Table"));
        return 0;
    }
    const THydrostaticRecord &last = tbl->Last();
    if (aDraft >= last.Draft) {
        if (aDraft > last.Draft)
            notify(QStringLiteral("Value of input draft more than maximum table draft value.\n\r"
                                  "Input Draft = %1\n\rMaximum Table Draft = %2\n\r"
                                  "Using Maximum Table Draft.\n\r")
                       .arg(FormatGeneralNumber(aDraft), FormatGeneralNumber(last.Draft)));
        return last.Displacement;
    }
    const THydrostaticRecord &first = tbl->First();
    if (aDraft <= first.Draft) {
        if (aDraft < first.Draft)
            notify(QStringLiteral("Value of input draft less than minimum table draft value.\n\r"
                                  "Input Draft = %1\n\rMinimum Table Draft = %2\n\r"
                                  "Using Minimum Table Draft.")
                       .arg(FormatGeneralNumber(aDraft), FormatGeneralNumber(first.Draft)));
        return first.Displacement;
    }
    return LookupInside(tbl->Rows(), &THydrostaticRecord::Displacement, aDraft, true);
}

double TDraftCalc::CalcTPC(double aDraft) const { return Lookup(tbl, &THydrostaticRecord::TPC, aDraft); }
double TDraftCalc::CalcMCT(double aDraft) const { return Lookup(tbl, &THydrostaticRecord::MCT, aDraft); }
double TDraftCalc::CalcLCF(double aDraft) const { return Lookup(tbl, &THydrostaticRecord::LCF, aDraft); }
double TDraftCalc::CalcDistFwdPP(double aDraft) const { return Lookup(tbl, &THydrostaticRecord::FwdPPDist, aDraft); }
double TDraftCalc::CalcDistAftPP(double aDraft) const { return Lookup(tbl, &THydrostaticRecord::AftPPDist, aDraft); }
double TDraftCalc::CalcDistMidPP(double aDraft) const { return Lookup(tbl, &THydrostaticRecord::MidPPDist, aDraft); }

double TDraftCalc::CalcFwdCor(double dFore, double dAft) const
{
    const double t = dFore - dAft;
    if (IsZero(t))
        return 0;
    const double f = CalcDistFwdPP(dFore);
    const double a = CalcDistAftPP(dAft);
    return Correction(f, t, t, lbp + f - a);
}

double TDraftCalc::CalcAftCor(double dFore, double dAft) const
{
    const double t = dFore - dAft;
    if (IsZero(t))
        return 0;
    const double f = CalcDistFwdPP(dFore);
    const double a = CalcDistAftPP(dAft);
    return Correction(a, t, t, lbp + f - a);
}

double TDraftCalc::CalcMidCor(double dFore, double dAft, double dMid) const
{
    const double t = dFore - dAft;
    if (IsZero(t))
        return 0;
    const double f = CalcDistFwdPP(dFore);
    const double a = CalcDistAftPP(dAft);
    const double m = CalcDistMidPP(dMid);
    return Correction(m, t, t, lbp + f - a);
}

double TDraftCalc::CalcFwdCorHullDef(double dFore, double dAft, double dMid) const
{
    const double t = dFore - dAft;
    if (IsZero(t))
        return 0;
    if (IsZero((dFore + dAft) / 2 - dMid))
        return CalcFwdCor(dFore, dAft);
    const double f = CalcDistFwdPP(dFore);
    // The sign follows the overall trim, the size the forward half's slope.
    return Correction(f, t, std::fabs(dFore - dMid), lbp / 2 + f);
}

double TDraftCalc::CalcAftCorHullDef(double dFore, double dAft, double dMid) const
{
    const double t = dFore - dAft;
    if (IsZero(t))
        return 0;
    if (IsZero((dFore + dAft) / 2 - dMid))
        return CalcAftCor(dFore, dAft);
    const double a = CalcDistAftPP(dAft);
    // lbp/2 + a, the same plus sign as forward, as the established survey figures use.
    return Correction(a, t, std::fabs(dAft - dMid), lbp / 2 + a);
}

double TDraftCalc::CalcMidCorHullDef(double dFore, double dAft, double dMid) const
{
    return CalcMidCor(dFore, dAft, dMid);
}

double TDraftCalc::CalcListCor(double dMidPort, double dMidStbd) const
{
    return ListCorrection(*this, dMidPort, dMidStbd, 6.0);
}

double TDraftCalc::CalcListCorImperial(double dMidPort, double dMidStbd) const
{
    return ListCorrection(*this, dMidPort, dMidStbd, 0.72);
}
