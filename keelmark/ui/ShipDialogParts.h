#pragma once

#include <QGroupBox>
#include <QStringList>

class Prompts;
class QButtonGroup;
class QCheckBox;
class QDialog;
class QPushButton;
class QBoxLayout;

// An option group: a captioned box of radio buttons named "<group>_<index>", of which one
// is selected. Its hint shows over the whole group.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    TRadioGroup(const QString &objectName, const QString &caption, const QStringList &items,
                const QString &hint = {}, QWidget *parent = nullptr);

    int ItemIndex() const;
    // Selects an item without announcing it as the user's choice.
    void SetItemIndex(int index);
    // Replaces the item texts (the same number of items).
    void SetItems(const QStringList &items);

signals:
    void ItemIndexChanged(int index);

private:
    QButtonGroup *m_buttons;
};

// "Measure Units" and "Condition" side by side, added to `layout`.
std::pair<TRadioGroup *, TRadioGroup *> AddUnitsAndCondition(QDialog &dialog, QBoxLayout &layout);
// "Apply List Correction" with its hint, added to `layout`; it keeps `choice` up to date.
QCheckBox *AddListCorrection(QDialog &dialog, QBoxLayout &layout, const QString &hint, bool &choice);
// The open dialog of "&Add...": the chosen ship file, empty when cancelled.
QString ChooseShipFileToImport(Prompts &prompts);

// "&OK" (default, "btnOK") and "&Cancel" (cancel button, "btnCancel") at the right of a row
// added to `layout`; Cancel rejects the dialog. Returns the OK button.
QPushButton *AddOkCancel(QDialog &dialog, QBoxLayout &layout);

// The dialog's font and its least size: the given size, or more when its contents need it.
void FinishDialog(QDialog &dialog, int minWidth, int minHeight);

// Deletes a window's children (grids, their models) while the tables they show still exist.
void ReleaseChildrenFirst(QObject &window);
