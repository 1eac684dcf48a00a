#pragma once

#include "UnitBase.h"

class LashingFooter;

// The advanced calculation method: lashings grouped by the side they act on, with the sums
// of Number and MSL under the grid.
class TFormAdvanced : public TFormBase
{
    Q_OBJECT

public:
    explicit TFormAdvanced(QWidget *parent = nullptr);
    AdvancedDocument &Advanced() const { return static_cast<AdvancedDocument &>(Document()); }
    LashingFooter *Footer() const { return m_footer; }

private:
    LashingFooter *m_footer = nullptr;
};
