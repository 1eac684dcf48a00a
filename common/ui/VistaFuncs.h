#pragma once

class QFont;

// Sets `font` to the desktop's icon-title font, or to the default GUI font when the
// desktop reports none.
void UseIconTitleFont(QFont &font);
