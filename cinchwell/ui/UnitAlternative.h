#pragma once

#include "UnitBase.h"

// The alternative method: one lashing per row with its own angles, sides and the computed
// coefficients fy, fx and their products with the calculated strength.
class TFormAlternative : public TFormBase
{
    Q_OBJECT

public:
    explicit TFormAlternative(QWidget *parent = nullptr);
    AlternativeDocument &Alternative() const { return static_cast<AlternativeDocument &>(Document()); }
};
