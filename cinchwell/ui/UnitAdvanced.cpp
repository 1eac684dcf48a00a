/*
 * Builds the advanced-method window on an AdvancedDocument, with a footer under the grid summing
 * Number without decimals and MSL with one.
 */
#include "UnitAdvanced.h"

#include "LashingGrid.h"

#include <QVBoxLayout>

TFormAdvanced::TFormAdvanced(QWidget *parent) : TFormBase(std::make_unique<AdvancedDocument>(), parent)
{
    setObjectName(QStringLiteral("frmAdvanced"));
    m_footer = new LashingFooter(*Grid(), Document(),
                                 {{AdvancedDocument::colNumber, 0}, {AdvancedDocument::colMSL, 1}}, this);
    GridLayout()->addWidget(m_footer);
}
