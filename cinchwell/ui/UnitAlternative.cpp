#include "UnitAlternative.h"

// Builds the alternative-method window on its own AlternativeDocument.
TFormAlternative::TFormAlternative(QWidget *parent) : TFormBase(std::make_unique<AlternativeDocument>(), parent)
{
    setObjectName(QStringLiteral("frmAlternative"));
}
