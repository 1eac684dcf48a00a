#pragma once

#include <QDialog>

class Prompts;
class QLineEdit;
class QPushButton;

// "New Library": asks for the name of a new waypoint library. OK closes the dialog only for
// a name that can become a new file in the Waypoints folder; otherwise the error is shown,
// the focus goes back to the name box and the dialog stays open. Cancel is the default
// button. The caller then applies LibraryNewAccepted with LibraryName().
//
// objectNames: "TFormNewLibrary", "edtLibraryName", "btnOK", "btnCancel".
class TFormNewLibrary : public QDialog
{
    Q_OBJECT

public:
    TFormNewLibrary(Prompts &prompts, const QString &waypointsFolder, QWidget *parent = nullptr);

    QLineEdit *edtLibraryName = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // The accepted name, trimmed.
    QString LibraryName() const;

    // "&OK": checks the name and closes with Accepted when it is taken.
    bool Ok();

private:
    Prompts &m_prompts;
    QString m_waypointsFolder;
};
