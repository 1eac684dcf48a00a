#include "VistaFuncs.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

void UseIconTitleFont(QFont &font)
{
    // Desktop themes give icon labels the item-view font.
    const QFont iconTitle = QApplication::font("QListView");
    if (!iconTitle.family().isEmpty())
        font = iconTitle;
    else
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}
