#pragma once

#include "SurveyDialogs.h"

#include <QDialog>

class TRadioGroup;

// The settings of a new manual survey. Results are valid after exec() == Accepted.
class TFormNewManual : public QDialog
{
    Q_OBJECT

public:
    explicit TFormNewManual(QWidget *parent = nullptr);
    const NewManualModel &Model() const { return m_model; }

private:
    void btnOKClick();

    NewManualModel m_model;
    TRadioGroup *m_mct = nullptr;
};
