#pragma once

#include "ReportTemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

// Paper size, orientation and margins of the page being designed.
class DesignerPageSetup : public QDialog
{
    Q_OBJECT

public:
    DesignerPageSetup(const ReportPage &page, QWidget *parent = nullptr);
    void ApplyTo(ReportPage &page) const;

private:
    void PaperChosen();

    QComboBox *m_paper = nullptr;
    QDoubleSpinBox *m_width = nullptr, *m_height = nullptr;
    QRadioButton *m_portrait = nullptr, *m_landscape = nullptr;
    QDoubleSpinBox *m_margins[4] = {}; // left, top, right, bottom
};
