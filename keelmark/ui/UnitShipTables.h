#pragma once

#include "ShipEditing.h"

#include <QDialog>

#include <memory>

class Prompts;
class TShipEditorParts;

// The ship tables editor: everything in one ship file of the Data folder, written back to
// the same file on OK. Reading the file throws AppError; the editor is then not built.
class TFormShipTables : public QDialog
{
    Q_OBJECT

public:
    TFormShipTables(Prompts &prompts, const QString &dataFolder, const QString &fileName, QWidget *parent = nullptr);
    ~TFormShipTables() override;

    const TShipTablesModel &Model() const { return *m_model; }
    TShipEditorParts &Parts() const { return *m_parts; }

private:
    void btnOKClick();

    Prompts &m_prompts;
    std::unique_ptr<TShipTablesModel> m_model;
    TShipEditorParts *m_parts;
};
