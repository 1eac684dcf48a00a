/*
 * Builds the three route waypoint dialogs on top of WaypointForm: two that add to the route and
 * stay open, and one that edits the route's selected waypoint. Each constructor adds its rows and
 * buttons, connects the default button, calls FinishLayout and then sets the focus. The two adding
 * dialogs share RouteAddForm, whose done() runs RouteAddDialogClosed once the dialog closes. The
 * edit dialog saves through RouteSaveEditedWaypoint only when HasInputErrors finds nothing. Stored
 * wraps every store, so a refused input or an exception keeps the dialog open.
 */
#include "UnitRouteWp.h"

#include "CoordinateEdit.h"
#include "RoutePlan.h"
#include "WayloftCommands.h"
#include "WaypointGrid.h"
#include "WaypointLibrary.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <algorithm>

namespace {

const QString NewWaypointCaption = QStringLiteral("New Waypoint");

} // namespace

RouteAddForm::RouteAddForm(Prompts &prompts, TRoutePlan &route, QWidget *parent)
    : WaypointForm(prompts, NewWaypointCaption, parent), m_route(route)
{
}

void RouteAddForm::done(int result)
{
    // The base close runs first, so the dialog is already hidden and its result set before the
    // route is recalculated. Reject, accept and the title bar all end here.
    QDialog::done(result);
    RouteAddDialogClosed(m_route, m_prompts);
}

TFormNewRouteWp::TFormNewRouteWp(Prompts &prompts, TWaypointLibrary &library, TRoutePlan &route, QWidget *parent)
    : RouteAddForm(prompts, route, parent), m_library(library)
{
    setObjectName(QStringLiteral("TFormNewRouteWp"));
    cbWaypoints = new QComboBox(this);
    cbWaypoints->setObjectName(QStringLiteral("cbWaypoints"));
    // The list reads the library itself: a library of many thousand waypoints opens at once.
    cbWaypoints->setModel(new LibraryWaypointModel(library, cbWaypoints));
    // The closed list shows the number column. Its rows are the library's rows in order, so the
    // combo index is the library row that ShowSelected passes to SetCurrent.
    cbWaypoints->setModelColumn(LibraryWaypointModel::ColWpId);
    // Uniform item heights let the popup list skip measuring each of possibly thousands of rows.
    if (auto *list = qobject_cast<QListView *>(cbWaypoints->view()))
        list->setUniformItemSizes(true);
    // Sized for the widest number (the library is in number order) rather than by measuring each.
    qsizetype digits = 6;
    // Example: numbers running from 7 to 1234567 give max(6, 1, 7) = 7 characters. An empty
    // library keeps 6.
    if (library.Count() > 0)
        digits = std::max({digits, QString::number(library.At(0).WpId).size(),
                           QString::number(library.At(library.Count() - 1).WpId).size()});
    // The width then comes from the minimum contents length and not from scanning the items.
    cbWaypoints->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbWaypoints->setMinimumContentsLength(int(digits));
    AddRow(QStringLiteral("Wpt &No:"), cbWaypoints);
    edtName = AddBox(QStringLiteral("&Wpt Name:"), "edtName");
    edtLatitude = AddBox(QStringLiteral("L&atitude:"), "edtLatitude");
    edtLongitude = AddBox(QStringLiteral("L&ongitude:"), "edtLongitude");
    edtDescription = AddBox(QStringLiteral("&Description:"), "edtDescription");
    // All four boxes only show the chosen waypoint. Its values come from the list, never from
    // typing.
    for (QLineEdit *box : {edtName, edtLatitude, edtLongitude, edtDescription})
        ShowOnly(box);
    btnInsert = AddDefaultButton(QStringLiteral("&Insert"), "btnInsert");
    AddCloseButton();
    // The list already chose its first row when the model was set, before this connect, so
    // ShowSelected is also called once by hand below.
    connect(cbWaypoints, &QComboBox::currentIndexChanged, this, &TFormNewRouteWp::ShowSelected);
    connect(btnInsert, &QPushButton::clicked, this, &TFormNewRouteWp::Insert);
    ShowSelected();
    FinishLayout();
    cbWaypoints->setFocus();
}

void TFormNewRouteWp::ShowSelected()
{
    // Duplicate numbers from a file each keep their own entry: the list follows the table.
    m_library.SetCurrent(cbWaypoints->currentIndex());
    // When the library has no current waypoint the boxes are emptied. The number field stays empty
    // either way, since the list shows it.
    const LibraryWaypoint *wp = m_library.CurrentWaypoint();
    SetInput(wp ? WaypointInput{{}, wp->WpName, wp->CalcLatitude(), wp->CalcLongitude(), wp->Description}
                : WaypointInput{});
}

bool TFormNewRouteWp::Insert()
{
    // With no current waypoint, as in an empty library, nothing is appended and changed() is not
    // emitted.
    if (!m_library.CurrentWaypoint())
        return false;
    // The library itself is passed; its current waypoint is the one ShowSelected set from the
    // list.
    m_route.AppendFromLibrary(m_library);
    // The route is not recalculated here; that happens once, when the dialog closes.
    Q_EMIT changed();
    return true;
}

TFormNewRouteWpDir::TFormNewRouteWpDir(Prompts &prompts, TRoutePlan &route, QWidget *parent)
    : RouteAddForm(prompts, route, parent)
{
    setObjectName(QStringLiteral("TFormNewRouteWpDir"));
    // No number box: edtNumber stays null, so Input() gives an empty number.
    AddWaypointBoxes(Captions::Route, false, TRoutePlan::WpNameLimit, TRoutePlan::DescriptionLimit);
    SetKeyFilter(edtName, KeyFilter::WaypointName);
    edtName->setPlaceholderText(QString::fromLatin1(NamePlaceholder));
    btnInsert = AddDefaultButton(QStringLiteral("&Insert"), "btnInsert");
    AddCloseButton();
    connect(btnInsert, &QPushButton::clicked, this, &TFormNewRouteWpDir::Insert);
    FinishLayout();
    FocusBox(edtName);
}

bool TFormNewRouteWpDir::Insert()
{
    // AppendTyped returns an input error if any. Stored shows it and focuses its box, or, on an
    // exception, focuses the name box.
    if (!Stored([this] { return m_route.AppendTyped(Input()); }, edtName))
        return false;
    // The boxes are cleared only after a stored waypoint, ready for the next one. A refused input
    // keeps what was typed.
    SetInput({});
    FocusBox(edtName);
    Q_EMIT changed();
    return true;
}

TFormEditRouteWp::TFormEditRouteWp(Prompts &prompts, TRoutePlan &route, QWidget *parent)
    : WaypointForm(prompts, route.EditCaption(), parent), m_route(route)
{
    setObjectName(QStringLiteral("TFormEditRouteWp"));
    AddWaypointBoxes(Captions::Route, true, TRoutePlan::WpNameLimit, TRoutePlan::DescriptionLimit);
    // The number is shown but cannot be typed. It is also out of the focus chain, so Tab and
    // FocusBox skip it.
    ShowOnly(edtNumber);
    edtName->setPlaceholderText(QString::fromLatin1(NamePlaceholder));
    edtName->setToolTip(QString::fromLatin1(NameHint));
    // The boxes start with the selected waypoint's values from the route.
    SetInput(route.EditInput());
    btnSave = AddDefaultButton(QStringLiteral("&Save"), "btnSave");
    AddCloseButton();
    connect(btnSave, &QPushButton::clicked, this, &TFormEditRouteWp::Save);
    FinishLayout();
    FocusBox(edtName);
}

bool TFormEditRouteWp::Save()
{
    const bool stored = Stored(
        [this] {
            const WaypointInput input = Input();
            // The check runs first. Only an input with no error is saved, and the error is
            // returned for Stored to show.
            std::optional<InputError> error = HasInputErrors(WaypointDialog::EditRouteWp, input);
            if (!error)
                RouteSaveEditedWaypoint(m_route, m_prompts, input);
            return error;
        },
        edtName);
    if (!stored)
        return false;
    // accept() is reached only after a successful save, so a refused input or an exception leaves
    // the dialog open.
    accept();
    return true;
}
