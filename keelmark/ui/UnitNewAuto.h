#pragma once

#include "SurveyDialogs.h"

#include <QDialog>

class Prompts;
class QComboBox;

// The settings of a new automatic survey and its ship, chosen from the Data folder's ship
// files; "&Add..." imports one. Results are valid after exec() == Accepted.
class TFormNewAuto : public QDialog
{
    Q_OBJECT

public:
    TFormNewAuto(Prompts &prompts, const QString &dataFolder, QWidget *parent = nullptr);
    const NewAutoModel &Model() const { return m_model; }

private:
    void btnAddClick();
    void btnOKClick();
    // The drop-down from the list of the selected unit system.
    void ShowShips();

    Prompts &m_prompts;
    NewAutoModel m_model;
    QComboBox *m_ships = nullptr;
};
