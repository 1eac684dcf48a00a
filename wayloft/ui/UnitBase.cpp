#include "UnitBase.h"

#include "MainFrame.h"

void TFormBase::Execute(QWidget *parent) { DockDocumentWindow(this, parent); }
