#pragma once

#include "SurveyDialogs.h"

#include <QDialog>

// The settings of the open manual survey; its unit system stays. The dialog opens with
// the choices of `initial` (Init) and holds the results after exec() == Accepted.
class TFormPropertiesManual : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPropertiesManual(const PropertiesManualModel &initial, QWidget *parent = nullptr);
    const PropertiesManualModel &Model() const { return m_model; }

private:
    PropertiesManualModel m_model;
};

// The settings of the open automatic survey; its ship and unit system stay.
class TFormPropertiesAuto : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPropertiesAuto(const PropertiesAutoModel &initial, QWidget *parent = nullptr);
    const PropertiesAutoModel &Model() const { return m_model; }

private:
    PropertiesAutoModel m_model;
};
