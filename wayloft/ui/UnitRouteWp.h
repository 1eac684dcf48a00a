#pragma once

#include "WaypointForm.h"

class QComboBox;
class QPushButton;
class TRoutePlan;
class TWaypointLibrary;

// The two dialogs that add to the route: however they are closed ("&Close", Escape, the title
// bar), the route is then recalculated and its totals updated once (RouteAddDialogClosed), so
// the caller only refreshes.
class RouteAddForm : public WaypointForm
{
    Q_OBJECT

public:
    QPushButton *btnInsert = nullptr;

    void done(int result) override;

protected:
    RouteAddForm(Prompts &prompts, TRoutePlan &route, QWidget *parent);

    TRoutePlan &m_route;
};

// "New Waypoint" from the library. The list "Wpt &No:" holds every library number; the first
// is selected and the library's current waypoint follows the choice; the grey boxes show it.
// "&Insert" (default) appends it to the route and emits changed(); no checks, the dialog stays
// open. With an empty library Insert adds nothing. Closing recalculates (RouteAddForm).
//
// objectNames: "TFormNewRouteWp", "cbWaypoints", "edtName", "edtLatitude", "edtLongitude",
// "edtDescription" (all four read-only), "btnInsert", "btnClose".
class TFormNewRouteWp : public RouteAddForm
{
    Q_OBJECT

public:
    TFormNewRouteWp(Prompts &prompts, TWaypointLibrary &library, TRoutePlan &route, QWidget *parent = nullptr);

    QComboBox *cbWaypoints = nullptr;

    // "&Insert": true when a waypoint was appended.
    bool Insert();

private:
    void ShowSelected();

    TWaypointLibrary &m_library;
};

// "New Waypoint" typed by the user. The name box takes only digits from the keyboard.
// "&Insert" (default) checks the boxes, appends the waypoint to the route, empties the boxes,
// focuses the name box and emits changed(); the dialog stays open. A refused input shows its
// error and focuses the box concerned. The waypoint is not added to the library. Closing
// recalculates (RouteAddForm).
//
// objectNames: "TFormNewRouteWpDir", "edtName", "edtLatitude", "edtLongitude",
// "edtDescription", "btnInsert", "btnClose".
class TFormNewRouteWpDir : public RouteAddForm
{
    Q_OBJECT

public:
    TFormNewRouteWpDir(Prompts &prompts, TRoutePlan &route, QWidget *parent = nullptr);

    // "&Insert": true when a waypoint was appended.
    bool Insert();
};

// "Waypoint No. <RouteWpId>": edits the route's selected waypoint. Show it only when
// RouteCanEditWaypoint said yes. "&Save" (default) checks the boxes (an empty latitude or
// longitude reads as 0), stores them, recalculates the route with its totals and closes with
// Accepted; a refused input keeps the dialog open. "&Close" changes nothing.
//
// objectNames: "TFormEditRouteWp", "edtNumber" (read-only), "edtName", "edtLatitude",
// "edtLongitude", "edtDescription", "btnSave", "btnClose".
class TFormEditRouteWp : public WaypointForm
{
    Q_OBJECT

public:
    TFormEditRouteWp(Prompts &prompts, TRoutePlan &route, QWidget *parent = nullptr);

    QPushButton *btnSave = nullptr;

    // "&Save": true when stored (the dialog is then closed).
    bool Save();

private:
    TRoutePlan &m_route;
};
