#pragma once

#include "ReportData.h"
#include "RouteWaypointList.h"
#include "UtilsWayloft.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct LibraryWaypoint;
class TWaypointLibrary;

// tblRoute: the one header record of a route plan.
struct RouteHeader
{
    qint64 RouteId = 0;
    QString RouteNo;     // 10 characters
    QString RouteName;   // 50
    QString Departure;   // 30
    QString Destination; // 30
    QString Description; // 100
    QString Charts;      // lines separated by single carriage returns
    double Distance = 0; // nautical miles, sum of the rounded legs
    qint64 WpCount = 0;

    bool operator==(const RouteHeader &) const = default;

    // The header of a new route plan: its text fields hold their own names.
    static RouteHeader NewRoutePlan();
};

// The charts list of a new route plan.
QString DefaultChartsText();

// The route of a route plan: header, ordered waypoints, the selected waypoint and the leg
// recalculation. Every operation that recalculates throws AppError ("Invalid Latitude",
// "Invalid Longitude") when a stored position is out of range; the operation's own change
// stays done, legs before the faulty waypoint are new, the totals are not updated.
class TRoutePlan : public ReportDataProvider
{
public:
    static constexpr int RouteNoLimit = 10;
    static constexpr int RouteNameLimit = 50;
    static constexpr int DepartureLimit = 30;
    static constexpr int DestinationLimit = 30;
    static constexpr int HeaderDescriptionLimit = 100;
    static constexpr int WpNameLimit = RouteWaypointList::WpNameLimit;
    static constexpr int DescriptionLimit = RouteWaypointList::DescriptionLimit;

    // Called whenever the route plan becomes changed (the main window's SetDirty(true)).
    std::function<void()> OnChanged;

    const RouteHeader &Header() const { return m_header; }
    // Header boxes edited by the user: stored as typed (cut to the limits), no recalculation.
    void SetHeader(const RouteHeader &header);

    int Count() const { return static_cast<int>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    RouteWaypoint At(int index) const { return m_rows.at(index); }
    const RouteWaypointList &Waypoints() const { return m_rows; }

    int Current() const { return m_current; } // -1 when there are no waypoints
    void SetCurrent(int index);
    std::optional<RouteWaypoint> CurrentWaypoint() const;

    // Init: the new route plan, one header with the placeholder values and no waypoints.
    void Init();

    // Replaces everything, e.g. from a file; the waypoints are put in OrdNumber order.
    void Assign(const RouteHeader &header, RouteWaypointList waypoints);
    void Assign(const RouteHeader &header, const std::vector<RouteWaypoint> &waypoints);

    // Undo: the header and waypoints as they are, and the selected one.
    struct State
    {
        RouteHeader header;
        RouteWaypointList rows;
        int current = -1;
        bool SameContent(const State &other) const { return header == other.header && rows == other.rows; }
    };
    State SaveState() const { return {m_header, m_rows, m_current}; }
    void RestoreState(const State &state)
    {
        m_header = state.header;
        m_rows = state.rows;
        m_current = state.current;
    }

    // Leg recalculation; false (nothing changed) with fewer than two waypoints.
    bool CalcDistAndBearing();
    // Recalculate: legs, totals, then the first waypoint selected.
    void CalculateAll();

    // ---- Route commands ------------------------------------------------------------------

    // One "Insert" of the add-from-library dialog: appended, no recalculation yet.
    void AppendFromLibrary(const LibraryWaypoint &wp);
    // The same for the library's current waypoint (the one chosen in the dialog's number
    // list); an empty library inserts nothing.
    void AppendFromLibrary(const TWaypointLibrary &library);
    // One "Insert" of the add-typed-waypoint dialog: validated, then appended.
    std::optional<InputError> AppendTyped(const WaypointInput &input);
    // After either add dialog is closed.
    void AddDialogClosed();

    QString EditCaption() const; // "Waypoint No. <RouteWpId>" of the selected waypoint
    WaypointInput EditInput() const;
    // "Save" of the edit dialog: validates; on success stores and recalculates.
    std::optional<InputError> SaveEdit(const WaypointInput &input);

    void DeleteCurrent();
    void DeleteAll();
    void MoveUp();
    void MoveDown();
    void Reverse();

    // The information shown instead of the command when there are no waypoints, else empty.
    QString NoWaypointsToEditMessage() const;
    QString NoWaypointsToDeleteMessage() const;
    // Confirmations (question icon, Yes and No).
    QString DeleteQuestion() const;
    static QString DeleteAllQuestion();

    // Sum of CalcDistance, the grid footer ("0.00 nm").
    double LegDistanceSum() const;
    QString FooterText() const;

    // Report data: "frxDsRoute" (the header) and "frxDsRouteWaypoints"; no variables.
    std::optional<QVariant> ReportValue(const QString &name) const override;
    std::vector<ReportDataSet> ReportDataSets() const override;
    QString ReportSubject() const override { return QStringLiteral("Route report"); }

private:
    void MarkChanged();
    void UpdateTotals();
    // Recalculation after an add, edit or delete; fewer than two waypoints leave the
    // count right and the distance 0.
    void RecalculateAfterChange();
    // Moves rows a and b into each other's place; the place numbers stay where they were.
    void SwapKeepingNumbers(int a, int b);

    RouteHeader m_header;
    RouteWaypointList m_rows;
    int m_current = -1;
};

// Round half to even to a multiple of 10^-decimals, as the leg values are stored.
double RoundLegValue(double v, int decimals);
