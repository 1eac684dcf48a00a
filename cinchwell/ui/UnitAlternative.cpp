#include "UnitAlternative.h"

#include "LashingGrid.h"

#include <QHeaderView>

TFormAlternative::TFormAlternative(QWidget *parent) : TFormBase(std::make_unique<AlternativeDocument>(), parent)
{
    setObjectName(QStringLiteral("frmAlternative"));
    // Eleven columns: the computed ones can be narrow.
    for (int c : {AlternativeDocument::colFy, AlternativeDocument::colFx})
        Grid()->setColumnWidth(c, 48);
}
