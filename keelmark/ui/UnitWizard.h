#pragma once

#include "ShipEditing.h"

#include <QDialog>

class Prompts;
class TShipEditorParts;

// The new-ship wizard: particulars, options, hydrostatic table and ballast tanks of a new
// ship, written on OK as a new file in the Data folder.
class TFormWizard : public QDialog
{
    Q_OBJECT

public:
    TFormWizard(Prompts &prompts, const QString &dataFolder, QWidget *parent = nullptr);
    ~TFormWizard() override;

    const TWizardModel &Model() const { return m_model; }
    TShipEditorParts &Parts() const { return *m_parts; }
    // The file name of the ship written by OK; empty before.
    const QString &CreatedFile() const { return m_created; }

private:
    void btnOKClick();

    Prompts &m_prompts;
    QString m_dataFolder;
    TWizardModel m_model;
    TShipEditorParts *m_parts;
    QString m_created;
};
