#pragma once

#include "ShipManager.h"

#include <QDialog>

class Prompts;
class QListWidget;

// The ship manager: the ship files of the Data folder, their import and deletion, and the
// way to the new-ship wizard and the ship tables editor.
class TFormManager : public QDialog
{
    Q_OBJECT

public:
    TFormManager(Prompts &prompts, const QString &dataFolder, QWidget *parent = nullptr);
    const TShipManagerModel &Model() const { return m_model; }

private:
    void btnAddClick();
    void btnDeleteClick();
    void btnNewShipClick();
    void btnShipTablesClick();
    // The list box from the model's list; `select` is selected when listed, else the
    // model's selection stands.
    void ShowList(const QString &select = {});

    Prompts &m_prompts;
    TShipManagerModel m_model;
    QListWidget *m_list;
};
