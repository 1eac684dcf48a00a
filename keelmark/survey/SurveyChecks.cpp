// Soft checks of a survey's inputs and results: figures a surveyor would question before
// signing. They never stop a calculation; the window lists them and the report prints them.
#include "SurveyAuto.h"
#include "UnitBase.h"

#include <cmath>

namespace {

// Converts the side limit for imperial surveys: 0.5 / 0.3048 gives about 1.64 ft.
constexpr double MetresPerFoot = 0.3048;

// The largest port-to-starboard difference at one mark that is a reading, not a typing slip.
constexpr double MaxSideDifferenceMetres = 0.5;
// Density bounds in t/m³; the check message repeats these same figures as text.
constexpr double MinDensity = 0.990;
constexpr double MaxDensity = 1.035;

// Survey 1 is the initial survey; any other number names the final survey.
QString SurveyName(int survey) { return survey == 1 ? QStringLiteral("Initial survey") : QStringLiteral("Final survey"); }

} // namespace

QString SurveyDocument::NumberWithUnit(double v, int decimals, const QString &unit)
{
    return FormatSurveyNumber(v, decimals) + QLatin1Char(' ') + unit;
}

bool SurveyDocument::NeedsHydrostatics(int field)
{
    static const char *const names[] = {"txtDispl", "txtLcf", "txtTpc", "txtMctcPlus", "txtMctcMinus",
                                        "txtListCor", "txtTpcPort", "txtTpcStbd", "txt1stCor", "txt2ndCor",
                                        "txtDensityCor", "txtCorrectedDispl", "txtNetDispl", "txtConstant",
                                        "txtTotalCargo"};
    // An out-of-range field index returns false rather than indexing Fields().
    if (field < 0 || field >= static_cast<int>(Fields().size()))
        return false;
    QLatin1String name(Fields()[static_cast<size_t>(field)].name);
    // One trailing side digit is dropped, so "txtDispl1" and "txtDispl2" both match "txtDispl".
    if (name.endsWith(QLatin1Char('1')) || name.endsWith(QLatin1Char('2')))
        name.chop(1);
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

QString SurveyDocument::CalculationBlocker() const
{
    // An empty string means the calculation may go ahead.
    return {};
}

QString AutoSurvey::CalculationBlocker() const
{
    // Blocks only when a ship is loaded and its table is empty; with no ship loaded this returns
    // empty.
    if (DM && DM->tblHydrostatic.IsEmpty())
        return QStringLiteral("The ship's hydrostatic table has no rows, so no displacement, constant or cargo "
                              "can be found. Fill in the table in the Ship Manager.");
    return {};
}

QStringList SurveyDocument::Checks() const
{
    QStringList out;
    const bool metric = IsMetric();
    const QString length = metric ? QStringLiteral("m") : QStringLiteral("ft");
    const QString weight = QStringLiteral("t");
    const QString volume = metric ? QStringLiteral("m³") : QStringLiteral("ft³");
    // The limit is stated in the survey's own length unit.
    const double sideLimit = metric ? MaxSideDifferenceMetres : MaxSideDifferenceMetres / MetresPerFoot;
    const THydrostaticTable *table = HydrostaticTableOf();
    for (int survey = 1; survey <= 2; ++survey) {
        // Side is not const; its values are only read here.
        SurveySide s = const_cast<SurveyDocument *>(this)->Side(survey);
        const QString name = SurveyName(survey);
        struct Pair { const char *mark; double port; double stbd; };
        const Pair marks[] = {{"Forward", s.txtFwdPort, s.txtFwdStbd},
                              {"Aft", s.txtAftPort, s.txtAftStbd},
                              {"Amidships", s.txtMidPort, s.txtMidStbd}};
        for (const Pair &m : marks) {
            for (const auto &[side, draft] : {std::pair{"Port", m.port}, std::pair{"Stbd", m.stbd}})
                if (draft < 0)
                    out << QStringLiteral("%1: %2 draft %3 is below zero.")
                               .arg(name, QLatin1String(m.mark) + QLatin1Char(' ') + QLatin1String(side),
                                    NumberWithUnit(draft, 3, length));
            // A zero side counts as not entered, so the difference is checked only when both
            // readings exist.
            if (m.port != 0 && m.stbd != 0 && std::fabs(m.port - m.stbd) > sideLimit)
                out << QStringLiteral("%1: %2 drafts differ by %3 port to starboard (more than %4).")
                           .arg(name, QLatin1String(m.mark), NumberWithUnit(std::fabs(m.port - m.stbd), 3, length),
                                NumberWithUnit(sideLimit, metric ? 1 : 2, length));
        }
        // Needs at least two rows to know the end steps, and skips a mean of means of zero. For
        // example, with drafts 2.0, 2.5 … 10.0, the steps are 0.5, so anything from 1.5 to 10.5
        // passes and 10.6 is reported. The first row is treated as the lowest draft.
        if (table && table->Rows().size() >= 2 && s.txtMeanOfMeans != 0) {
            const auto &rows = table->Rows();
            const double low = rows.front().Draft, high = rows.back().Draft;
            const double lowStep = rows[1].Draft - low, highStep = high - rows[rows.size() - 2].Draft;
            if (s.txtMeanOfMeans < low - lowStep || s.txtMeanOfMeans > high + highStep)
                out << QStringLiteral("%1: the mean of means %2 lies beyond the hydrostatic table (%3 to %4) "
                                      "by more than its last step.")
                           .arg(name, NumberWithUnit(s.txtMeanOfMeans, 3, length), FormatSurveyNumber(low, 3),
                                NumberWithUnit(high, 3, length));
        }
        // A zero density is not entered and is not checked.
        if (s.txtDensity != 0 && (s.txtDensity < MinDensity || s.txtDensity > MaxDensity))
            out << QStringLiteral("%1: density %2 t/m³ is outside 0.990 to 1.035 t/m³.")
                       .arg(name, FormatSurveyNumber(s.txtDensity, 4));
        struct Deductible { const char *caption; double value; };
        const Deductible deductibles[] = {{"Fuel Oil", s.txtFuelOil}, {"Diesel/Gas Oil", s.txtDieselOil},
                                          {"Lubrication Oil", s.txtLubOil}, {"Sludge", s.txtSludge},
                                          {"Fresh Water", s.txtFreshWater}, {"Other", s.txtOther}};
        for (const Deductible &d : deductibles)
            if (d.value < 0)
                out << QStringLiteral("%1: deductible %2 %3 is negative.")
                           .arg(name, QLatin1String(d.caption), NumberWithUnit(d.value, 3, weight));
    }
    for (const BallastRow &row : m_ballast.Rows()) {
        for (const auto &[when, v] : {std::pair{"initial", row.InitVolume}, std::pair{"final", row.FinalVolume}}) {
            // An empty volume has nothing to check.
            if (!v)
                continue;
            // A negative volume reports only that; a capacity of 0 or less disables the capacity
            // check.
            if (*v < 0)
                out << QStringLiteral("Ballast tank %1: %2 volume %3 is negative.")
                           .arg(row.Tank, QLatin1String(when), NumberWithUnit(*v, 3, volume));
            else if (row.Capacity > 0 && *v > row.Capacity)
                out << QStringLiteral("Ballast tank %1: %2 volume %3 is above its capacity of %4.")
                           .arg(row.Tank, QLatin1String(when), NumberWithUnit(*v, 3, volume),
                                NumberWithUnit(row.Capacity, 3, volume));
        }
    }
    // With a blocker the cargo was never computed, so its sign is not reported.
    if (txtTotalCargo < 0 && CalculationBlocker().isEmpty())
        out << QStringLiteral("Total cargo %1 is negative.").arg(NumberWithUnit(txtTotalCargo, 3, weight));
    return out;
}
