/*
 * Builds the library's two waypoint dialogs on WaypointForm. One adds waypoints to a
 * TWaypointLibrary. The other edits the library's current waypoint through the route plan
 * document. Each runs its store call inside Stored and goes on only when Stored returns true.
 */
#include "UnitLibWp.h"

#include "CoordinateEdit.h"
#include "RoutePlanDocument.h"
#include "WayloftCommands.h"

#include <QLineEdit>
#include <QPushButton>

TFormNewLibWp::TFormNewLibWp(Prompts &prompts, TWaypointLibrary &library, QWidget *parent)
    : WaypointForm(prompts, QStringLiteral("New Waypoint"), parent), m_library(library)
{
    setObjectName(QStringLiteral("TFormNewLibWp"));
    AddWaypointBoxes(Captions::Library, true, TWaypointLibrary::WpNameLimit, TWaypointLibrary::DescriptionLimit);
    SetKeyFilter(edtNumber, KeyFilter::WaypointNumber);
    edtNumber->setText(QString::fromLatin1(WaypointNumberInitialText));
    edtName->setText(QString::fromLatin1(NamePlaceholder));
    edtName->setToolTip(QString::fromLatin1(NameHint));
    btnInsert = AddDefaultButton(QStringLiteral("&Insert"), "btnInsert");
    AddCloseButton();
    connect(btnInsert, &QPushButton::clicked, this, &TFormNewLibWp::Insert);
    FinishLayout();
    FocusBox(edtNumber);
}

bool TFormNewLibWp::Insert()
{
    // edtNumber is the box handed to Stored along with the insertion, and on false the dialog
    // stays as it is.
    if (!Stored([this] { return InsertNewLibraryWaypoint(m_library, Input()); }, edtNumber))
        return false;
    // Clearing the boxes after a success readies the dialog for another waypoint without closing
    // it.
    SetInput({});
    FocusBox(edtNumber);
    Q_EMIT changed();
    return true;
}

TFormEditLibWp::TFormEditLibWp(Prompts &prompts, TRoutePlanDocument &document, QWidget *parent)
    : WaypointForm(prompts, LibraryEditCaption(document.Library), parent), m_document(document)
{
    setObjectName(QStringLiteral("TFormEditLibWp"));
    AddWaypointBoxes(Captions::Library, true, TWaypointLibrary::WpNameLimit, TWaypointLibrary::DescriptionLimit);
    ShowOnly(edtNumber);
    edtName->setPlaceholderText(QString::fromLatin1(NamePlaceholder));
    edtName->setToolTip(QString::fromLatin1(NameHint));
    // The boxes start from the library's current waypoint. Only the name box gets a placeholder
    // rather than real text.
    SetInput(LibraryEditInput(document.Library));
    btnSave = AddDefaultButton(QStringLiteral("&Save"), "btnSave");
    AddCloseButton();
    connect(btnSave, &QPushButton::clicked, this, &TFormEditLibWp::Save);
    FinishLayout();
    FocusBox(edtName);
}

bool TFormEditLibWp::Save()
{
    if (!Stored([this] { return m_document.SaveLibraryWaypointEdit(Input()); }, edtName))
        return false;
    // The dialog closes only after Stored reports success.
    accept();
    return true;
}
