/*
 * Shows the document window docked into its parent via ExecuteDocumentWindow.
 */
#include "UnitBase.h"

#include "DocumentWindow.h"

void TFormBase::Execute(QWidget *parent) { ExecuteDocumentWindow(*this, parent); }
