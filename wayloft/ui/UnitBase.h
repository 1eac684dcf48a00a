#pragma once

#include "DocumentLifecycle.h"
#include "DocumentReports.h"

#include <QWidget>

// Wayloft's document window: what the main window's lifecycle and report commands need of
// it, and the docking into the main window's client area.
class TFormBase : public QWidget, public LifecycleDocument, public DocumentReports
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Makes the window a borderless child of parent that fills its client area, and shows it.
    void Execute(QWidget *parent);
};
