#pragma once

#include "UtilsWayloft.h"

#include <QDialog>

#include <functional>

class Prompts;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

// What the waypoint dialogs share: a column of captioned boxes, a row of buttons at the
// bottom right, the input read from the boxes, and an input error shown with the focus
// moved to the box it concerns.
class WaypointForm : public QDialog
{
    Q_OBJECT

public:
    // Boxes the dialog has; a box it lacks stays null.
    QLineEdit *edtNumber = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtLatitude = nullptr;
    QLineEdit *edtLongitude = nullptr;
    QLineEdit *edtDescription = nullptr;
    // "&Close": closes the dialog ("btnClose").
    QPushButton *btnClose = nullptr;

    // The texts of the boxes as typed.
    WaypointInput Input() const;

Q_SIGNALS:
    // After each waypoint a dialog that stays open has inserted, so the window refreshes.
    void changed();

protected:
    WaypointForm(Prompts &prompts, const QString &caption, QWidget *parent);

    // The library dialogs caption the positions "&Latitude:", the route dialogs "L&atitude:".
    enum class Captions { Library, Route };

    // A captioned widget on the next row; the caption carries the widget's access key.
    void AddRow(const QString &caption, QWidget *widget);
    QLineEdit *AddBox(const QString &caption, const char *objectName, int maxLength = 0);
    // The number box when asked for, then name, latitude, longitude (with their hints,
    // placeholders and key filters) and description.
    void AddWaypointBoxes(Captions captions, bool numberBox, int nameLimit, int descriptionLimit);
    // The default button ("&Insert", "&Save") and "&Close", which closes the dialog.
    QPushButton *AddDefaultButton(const QString &caption, const char *objectName);
    void AddCloseButton();
    // A box that only shows its value, grey like the other read-only fields.
    static void ShowOnly(QLineEdit *box);
    void SetInput(const WaypointInput &input);
    // Puts the focus on a box with its text selected, so typing replaces it.
    void FocusBox(QLineEdit *box);
    QLineEdit *BoxOf(WaypointField field) const;
    // Runs `store`: true when it stored. A refused input shows its error with the focus on
    // its box; a failure shows "Cannot set a value due to the exception: " and its text with
    // the focus on `failBox`.
    bool Stored(const std::function<std::optional<InputError>()> &store, QLineEdit *failBox);
    // Fixes the dialog's minimum size once every box and button is in place.
    void FinishLayout();

    Prompts &m_prompts;

private:
    bool Refused(const std::optional<InputError> &error);
    void StoreFailed(const std::exception &e, QLineEdit *box);

    QGridLayout *m_boxes;
    QHBoxLayout *m_buttons;
};
