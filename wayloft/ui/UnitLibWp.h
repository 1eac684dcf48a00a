#pragma once

#include "WaypointForm.h"

class QPushButton;
class TRoutePlanDocument;
class TWaypointLibrary;

// "New Waypoint" of the library. "&Insert" (default) checks the five boxes, adds the waypoint
// to the library (it becomes the current record), empties the boxes, focuses the number box
// and emits changed(); the dialog stays open until "&Close". A refused input shows its error
// and focuses the box concerned. The number and name boxes open with "<Waypoint Number>" and
// "<Waypoint Name>" as real text.
//
// objectNames: "TFormNewLibWp", "edtNumber", "edtName", "edtLatitude", "edtLongitude",
// "edtDescription", "btnInsert", "btnClose".
class TFormNewLibWp : public WaypointForm
{
    Q_OBJECT

public:
    TFormNewLibWp(Prompts &prompts, TWaypointLibrary &library, QWidget *parent = nullptr);

    QPushButton *btnInsert = nullptr;

    // "&Insert": true when a waypoint was added.
    bool Insert();

private:
    TWaypointLibrary &m_library;
};

// "Waypoint No. <WpId>": edits the library's current waypoint. Show it only when
// LibraryCanEditWaypoint said yes. "&Save" (default) checks the boxes, stores them in the
// current waypoint (which marks the route plan changed) and closes with Accepted; a refused
// input keeps the dialog open. "&Close" changes nothing.
//
// objectNames: "TFormEditLibWp", "edtNumber" (read-only), "edtName", "edtLatitude",
// "edtLongitude", "edtDescription", "btnSave", "btnClose".
class TFormEditLibWp : public WaypointForm
{
    Q_OBJECT

public:
    TFormEditLibWp(Prompts &prompts, TRoutePlanDocument &document, QWidget *parent = nullptr);

    QPushButton *btnSave = nullptr;

    // "&Save": true when stored (the dialog is then closed).
    bool Save();

private:
    TRoutePlanDocument &m_document;
};
