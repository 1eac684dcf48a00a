// The field table of the survey document: one row per value, in the order of the window
// (shared values, then each per-survey value for the initial and the final survey).
#include "UnitBase.h"

namespace {

// Ranks 0 to 11 of the report order go to the survey-wide values, Commenced and Completed
// included, so per-survey row r takes rank 12 + 2r for the initial survey and 13 + 2r for the
// final one. Row 0 (FwdPort) gets 12 and 13, and the highest row, 34, gets 80 and 81, which makes
// 82 ranks in all. The two hull texts take 52 and 53, the slot of row 20, which no KM_SIDE_NUM
// uses.
constexpr int SharedReportCount = 12; // the survey-wide report variables come first

// A survey-wide number has survey 0, three decimals, an empty group, no prompt, separate metric
// and imperial captions, a default of 0.0 and a pointer to its number member. A file rank of -1
// makes its section FileSection::None, so the file layout leaves it out and it is neither saved
// nor read, as with Constant and TotalCargo. Any other rank places it among the Voyage children.
#define KM_SHARED_NUM(n, capM, capI, rank, elem, rep, repRank, role) \
    {#n, FieldKind::Number, 0, 3, "", capM, capI, nullptr, \
     (rank) >= 0 ? FileSection::Voyage : FileSection::None, rank, elem, rep, repRank, role, 0.0, nullptr, \
     &SurveyDocument::n, nullptr}
// A survey-wide text has no decimals and one caption for both unit systems. It has a prompt text
// and an empty text default, and it points at its text member instead of a number member. The rank
// decides the section just as in KM_SHARED_NUM.
#define KM_SHARED_TEXT(n, caption, prompt, rank, elem, rep, repRank, role) \
    {#n, FieldKind::Text, 0, 0, "", caption, caption, prompt, \
     (rank) >= 0 ? FileSection::Voyage : FileSection::None, rank, elem, rep, repRank, role, 0.0, "", \
     nullptr, &SurveyDocument::n}

// This is one survey's copy of a per-survey number. Both the stringized name and the pasted member
// take the suffix, so txtFwdPort with suffix 1 becomes "txtFwdPort1" and
// SurveyDocument::txtFwdPort1. `survey` (1 or 2) picks the InitialSurvey or FinalSurvey layout.
// KM_SIDE_NUM builds the final report name by literal concatenation, so `rep` must be a string
// literal even for unreported rows; those pass "".
#define KM_SIDE_NUM_ONE(n, suffix, survey, dec, group, capM, capI, rank, elem, rep, repRank, role, def) \
    {#n #suffix, FieldKind::Number, survey, dec, group, capM, capI, nullptr, \
     (rank) >= 0 ? FileSection::Survey : FileSection::None, rank, elem, rep, repRank, role, def, nullptr, \
     &SurveyDocument::n##suffix, nullptr}
// A per-survey number: the initial survey's report variable is `rep`, the final one's `rep` "2";
// `row` is the row of the per-survey report table, -1 when the value is not reported.
#define KM_SIDE_NUM(n, dec, group, capM, capI, rank, elem, rep, row, role, def) \
    KM_SIDE_NUM_ONE(n, 1, 1, dec, group, capM, capI, rank, elem, (row) >= 0 ? rep : nullptr, \
                    (row) >= 0 ? SharedReportCount + 2 * (row) : -1, role, def), \
    KM_SIDE_NUM_ONE(n, 2, 2, dec, group, capM, capI, rank, elem, (row) >= 0 ? rep "2" : nullptr, \
                    (row) >= 0 ? SharedReportCount + 2 * (row) + 1 : -1, role, def)

// These are the group captions of the per-survey numbers. Every field of a group points to the
// same string, while Density and the two dates have an empty group.
const char *const Fwd = "Forward Draft";
const char *const Aft = "Aft Draft";
const char *const Mid = "Amidships Draft";
const char *const ListGroup = "List Correction";
const char *const Deduct = "Deductibles";
const char *const Calc = "Calculations";
const char *const Results = "Results";

// A row's position is its field index: Number(field), Text(field), the file layout and the report
// index all refer to values by it, so inserting a row shifts every later index. Per-survey rows
// come in pairs, initial then final. Per-survey file ranks 0 to 23 are each taken exactly once per
// survey, and the save loop relies on that. Rank -1 marks values kept out of the survey elements,
// such as true drafts, trim, totals and ballast water. Hull texts default to "Even Keel" and
// density to 1.025.
const std::vector<SurveyFieldInfo> FieldTable = {
    KM_SHARED_TEXT(txtShipName, "Ship Name", "<Ship Name>", 5, "ShipName", "VesselName", 1, FieldRole::Particular),
    KM_SHARED_NUM(txtLBP, "L.B.P. [m]", "L.B.P. [ft]", 6, "LBP", "LBP", 2, FieldRole::Particular),
    KM_SHARED_NUM(txtLightShip, "Light Ship [t]", "Light Ship [t]", 7, "LightShip", "LightShip", 3, FieldRole::Particular),
    KM_SHARED_TEXT(txtVoyageNumber, "Voyage No.", "<Voyage Number>", 11, "VoyageNumber", "VoyageNumber", 0, FieldRole::Input),
    KM_SHARED_TEXT(txtLoadingPort, "Port of Loading", "<Port of Loading>", 12, "LoadingPort", "PortOfLoading", 5, FieldRole::Input),
    KM_SHARED_TEXT(txtDischargingPort, "Port of Discharge", "<Port of Discharge>", 13, "DischargingPort", "PortOfDischarge", 6, FieldRole::Input),
    KM_SHARED_TEXT(txtCargo, "Cargo Name", "<Cargo Name>", 14, "Cargo", "Cargo", 4, FieldRole::Input),
    KM_SHARED_NUM(txtConstant, "Constant [t]", "Constant [t]", -1, nullptr, "Constant", 9, FieldRole::Result),
    KM_SHARED_NUM(txtTotalCargo, "Total Cargo [t]", "Total Cargo [t]", -1, nullptr, "TotalCargo", 10, FieldRole::Result),
    KM_SHARED_TEXT(txtRemarks, "Remarks", "<Remarks>", 15, "Remarks", "Remarks", 11, FieldRole::Input),

    {"txtDate1", FieldKind::Text, 1, 0, "", "Date/Time", "Date/Time", "<Date/Time>", FileSection::Survey, 0, "Date",
     "Commenced", 7, FieldRole::Input, 0.0, "", nullptr, &SurveyDocument::txtDate1},
    {"txtDate2", FieldKind::Text, 2, 0, "", "Date/Time", "Date/Time", "<Date/Time>", FileSection::Survey, 0, "Date",
     "Completed", 8, FieldRole::Input, 0.0, "", nullptr, &SurveyDocument::txtDate2},
    KM_SIDE_NUM(txtDensity, 4, "", "Density [t/m3]", "Density [t/m3]", 17, "Density", "Density", 15, FieldRole::Input, 1.025),

    KM_SIDE_NUM(txtFwdPort, 3, Fwd, "Port Side [m]", "Port Side [ft]", 7, "FwdDraftPort", "FwdPort", 0, FieldRole::Input, 0),
    KM_SIDE_NUM(txtFwdStbd, 3, Fwd, "Stbd Side [m]", "Stbd Side [ft]", 8, "FwdDraftStbd", "FwdStbd", 1, FieldRole::Input, 0),
    KM_SIDE_NUM(txtFdwCor, 3, Fwd, "Correction [m]", "Correction [ft]", 9, "FwdPerpCorr", "FwdCorrection", 2, FieldRole::Correction, 0),
    KM_SIDE_NUM(txtFwdTrue, 3, Fwd, "True Draft [m]", "True Draft [ft]", -1, nullptr, "FwdCorrected", 3, FieldRole::Result, 0),

    KM_SIDE_NUM(txtAftPort, 3, Aft, "Port Side [m]", "Port Side [ft]", 10, "AftDraftPort", "AftPort", 4, FieldRole::Input, 0),
    KM_SIDE_NUM(txtAftStbd, 3, Aft, "Stbd Side [m]", "Stbd Side [ft]", 11, "AftDraftStbd", "AftStbd", 5, FieldRole::Input, 0),
    KM_SIDE_NUM(txtAftCor, 3, Aft, "Correction [m]", "Correction [ft]", 12, "AftPerpCorr", "AftCorrection", 6, FieldRole::Correction, 0),
    KM_SIDE_NUM(txtAftTrue, 3, Aft, "True Draft [m]", "True Draft [ft]", -1, nullptr, "AftCorrected", 7, FieldRole::Result, 0),

    KM_SIDE_NUM(txtMidPort, 3, Mid, "Port Side [m]", "Port Side [ft]", 13, "MidDraftPort", "MidPort", 9, FieldRole::Input, 0),
    KM_SIDE_NUM(txtMidStbd, 3, Mid, "Stbd Side [m]", "Stbd Side [ft]", 14, "MidDraftStbd", "MidStbd", 10, FieldRole::Input, 0),
    KM_SIDE_NUM(txtMidCor, 3, Mid, "Correction [m]", "Correction [ft]", 15, "MidPerpCorr", "MidCorrection", 11, FieldRole::Correction, 0),
    KM_SIDE_NUM(txtMidTrue, 3, Mid, "True Draft [m]", "True Draft [ft]", -1, nullptr, "MidCorrected", 12, FieldRole::Result, 0),

    KM_SIDE_NUM(txtTpcPort, 3, ListGroup, "T.P.C. Port [t/cm]", "T.P.C. Port [t/in]", 22, "TpcPort", "", -1, FieldRole::SideTpc, 0),
    KM_SIDE_NUM(txtTpcStbd, 3, ListGroup, "T.P.C. Stbd [t/cm]", "T.P.C. Stbd [t/in]", 23, "TpcStbd", "", -1, FieldRole::SideTpc, 0),

    KM_SIDE_NUM(txtFuelOil, 3, Deduct, "Fuel Oil [t]", "Fuel Oil [t]", 1, "FuelOil", "FO", 26, FieldRole::Input, 0),
    KM_SIDE_NUM(txtDieselOil, 3, Deduct, "Diesel/Gas Oil [t]", "Diesel/Gas Oil [t]", 2, "DieselOil", "DO", 27, FieldRole::Input, 0),
    KM_SIDE_NUM(txtLubOil, 3, Deduct, "Lubrication Oil [t]", "Lubrication Oil [t]", 3, "LubOil", "LO", 28, FieldRole::Input, 0),
    KM_SIDE_NUM(txtSludge, 3, Deduct, "Sludge [t]", "Sludge [t]", 4, "Sludge", "Sludge", 29, FieldRole::Input, 0),
    KM_SIDE_NUM(txtBallastWater, 3, Deduct, "Ballast Water [t]", "Ballast Water [t]", -1, nullptr, "BW", 30, FieldRole::Ballast, 0),
    KM_SIDE_NUM(txtFreshWater, 3, Deduct, "Fresh Water [t]", "Fresh Water [t]", 5, "FreshWater", "FW", 31, FieldRole::Input, 0),
    KM_SIDE_NUM(txtOther, 3, Deduct, "Other [t]", "Other [t]", 6, "Other", "Other", 32, FieldRole::Input, 0),
    KM_SIDE_NUM(txtTotalDeductibles, 3, Deduct, "Total Deductibles [t]", "Total Deductibles [t]", -1, nullptr, "TotalStores", 33, FieldRole::Result, 0),

    KM_SIDE_NUM(txtMeanOfMeans, 3, Calc, "Mean of Means [m]", "Mean of Means [ft]", -1, nullptr, "MeanOfMeans", 13, FieldRole::Result, 0),
    KM_SIDE_NUM(txtMeanOfMeansPlus, 3, Calc, "M of M (+ 0.5 m) [m]", "M of M (+ 0.5 ft) [ft]", -1, nullptr, "", -1, FieldRole::Result, 0),
    KM_SIDE_NUM(txtMeanOfMeansMinus, 3, Calc, "M of M (- 0.5 m) [m]", "M of M (- 0.5 ft) [ft]", -1, nullptr, "", -1, FieldRole::Result, 0),
    KM_SIDE_NUM(txtDispl, 3, Calc, "Displacement [t]", "Displacement [t]", 16, "Displ", "Displacement", 14, FieldRole::Hydrostatic, 0),
    KM_SIDE_NUM(txtLcf, 3, Calc, "LCF from A.P. [m]", "LCF from A.P. [ft]", 18, "Lcf", "LCF", 16, FieldRole::Hydrostatic, 0),
    KM_SIDE_NUM(txtTpc, 3, Calc, "T.P.C. [t/cm]", "T.P.C. [t/in]", 21, "Tpc", "TPC", 17, FieldRole::Hydrostatic, 0),
    KM_SIDE_NUM(txtMctcPlus, 3, Calc, "M.C.T. (+ 0.5 m) [tm/cm]", "M.C.T. (+ 0.5 ft) [tft/in]", 19, "MctPlus", "MCTCPlus", 18, FieldRole::Hydrostatic, 0),
    KM_SIDE_NUM(txtMctcMinus, 3, Calc, "M.C.T. (- 0.5 m) [tm/cm]", "M.C.T. (- 0.5 ft) [tft/in]", 20, "MctMinus", "MCTCMinus", 19, FieldRole::Hydrostatic, 0),

    KM_SIDE_NUM(txtTrim, 3, Results, "True Trim [m]", "True Trim [ft]", -1, nullptr, "Trim", 8, FieldRole::Result, 0),
    {"txtHull1", FieldKind::Text, 1, 0, Results, "Hull Deflection", "Hull Deflection", nullptr, FileSection::None, -1,
     nullptr, "HullDeformation", SharedReportCount + 40, FieldRole::Result, 0.0, "Even Keel", nullptr, &SurveyDocument::txtHull1},
    {"txtHull2", FieldKind::Text, 2, 0, Results, "Hull Deflection", "Hull Deflection", nullptr, FileSection::None, -1,
     nullptr, "HullDeformation2", SharedReportCount + 41, FieldRole::Result, 0.0, "Even Keel", nullptr, &SurveyDocument::txtHull2},
    KM_SIDE_NUM(txtListCor, 3, Results, "List Correction [t]", "List Correction [t]", -1, nullptr, "ListCorrection", 21, FieldRole::Result, 0),
    KM_SIDE_NUM(txt1stCor, 3, Results, "1st Trim Correction [t]", "1st Trim Correction [t]", -1, nullptr, "FirstCorrection", 22, FieldRole::Result, 0),
    KM_SIDE_NUM(txt2ndCor, 3, Results, "2nd Trim Correction [t]", "2nd Trim Correction [t]", -1, nullptr, "SecondCorrection", 23, FieldRole::Result, 0),
    KM_SIDE_NUM(txtDensityCor, 3, Results, "Density Correction [t]", "Density Correction [t]", -1, nullptr, "DensityCorrection", 24, FieldRole::Result, 0),
    KM_SIDE_NUM(txtCorrectedDispl, 3, Results, "Corrected Displ. [t]", "Corrected Displ. [t]", -1, nullptr, "DisplCorrected", 25, FieldRole::Result, 0),
    KM_SIDE_NUM(txtNetDispl, 3, Results, "Net Displacement [t]", "Net Displacement [t]", -1, nullptr, "NetDesplacement", 34, FieldRole::Result, 0),
};

} // namespace

// Returns the one static table, so references and indices into it stay valid for the whole run;
// Layout and the report index cache those indices on first use.
const std::vector<SurveyFieldInfo> &SurveyDocument::Fields()
{
    return FieldTable;
}
