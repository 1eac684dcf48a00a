#pragma once

#include "UtilsWayloft.h"

class QLineEdit;

// Keys typed into a position, number or name box that are not in the box's set are dropped
// before they reach it. Editing keys (backspace, delete, arrows, Enter, Tab) and shortcuts
// (copy, paste, select all) pass; pasted text is not filtered, the dialog's input checks
// catch what it brings.
void SetKeyFilter(QLineEdit *box, KeyFilter filter);
