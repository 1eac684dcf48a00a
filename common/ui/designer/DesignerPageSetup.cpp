/*
 * A dialog for the paper size, orientation and margins of the page being designed. The constructor
 * fills the controls from the page, showing the paper portrait way round. Choosing a listed size
 * fills in and locks width and height, while "Custom" unlocks them. ApplyTo writes back only
 * values that moved by more than 0.05 mm. It calls SetPaper only when the paper, a margin or the
 * orientation changed, so an untouched dialog leaves the page exactly as read.
 */
#include "DesignerPageSetup.h"

#include "DesignerModel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

DesignerPageSetup::DesignerPageSetup(const ReportPage &page, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormPageSetup"));
    setWindowTitle(QStringLiteral("Page Setup"));
    // Each box has one decimal and a range from `low` to 2000 mm. setValue clamps any value
    // outside that range.
    const auto mm = [this](const char *name, double value, double low) {
        auto *box = new QDoubleSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setDecimals(1);
        box->setRange(low, 2000);
        box->setSuffix(QStringLiteral(" mm"));
        box->setValue(value);
        return box;
    };

    auto *paperBox = new QGroupBox(QStringLiteral("Paper"), this);
    auto *paper = new QFormLayout(paperBox);
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("cmbPaperSize"));
    for (const PaperSize &p : PaperSizes())
        m_paper->addItem(QStringLiteral("%1 (%2 × %3 mm)").arg(QLatin1String(p.caption)).arg(p.width).arg(p.height));
    // "Custom" is always the last item. PaperChosen and the constructor tell custom from listed
    // sizes by index, so it must stay last.
    m_paper->addItem(QStringLiteral("Custom"));
    // Shown the portrait way round; the orientation turns it.
    const double shortSide = std::min(page.paperWidth, page.paperHeight);
    const double longSide = std::max(page.paperWidth, page.paperHeight);
    m_width = mm("txtPaperWidth", shortSide, 10);
    m_height = mm("txtPaperHeight", longSide, 10);
    const PaperSize *known = FindPaperSize(shortSide, longSide);
    // A known size's index is its offset in the PaperSizes table, which matches the combo because
    // the items were added in the table's order.
    m_paper->setCurrentIndex(known ? static_cast<int>(known - PaperSizes().data()) : m_paper->count() - 1);
    paper->addRow(QStringLiteral("&Size:"), m_paper);
    paper->addRow(QStringLiteral("&Width:"), m_width);
    paper->addRow(QStringLiteral("&Height:"), m_height);

    auto *orientationBox = new QGroupBox(QStringLiteral("Orientation"), this);
    auto *orientation = new QHBoxLayout(orientationBox);
    m_portrait = new QRadioButton(QStringLiteral("&Portrait"), this);
    m_portrait->setObjectName(QStringLiteral("rbPortrait"));
    m_landscape = new QRadioButton(QStringLiteral("&Landscape"), this);
    m_landscape->setObjectName(QStringLiteral("rbLandscape"));
    (page.landscape ? m_landscape : m_portrait)->setChecked(true);
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    orientation->addStretch(1);

    auto *marginBox = new QGroupBox(QStringLiteral("Margins"), this);
    auto *margins = new QFormLayout(marginBox);
    m_margins[0] = mm("txtLeftMargin", page.leftMargin, 0);
    m_margins[1] = mm("txtTopMargin", page.topMargin, 0);
    m_margins[2] = mm("txtRightMargin", page.rightMargin, 0);
    m_margins[3] = mm("txtBottomMargin", page.bottomMargin, 0);
    margins->addRow(QStringLiteral("L&eft:"), m_margins[0]);
    margins->addRow(QStringLiteral("&Top:"), m_margins[1]);
    margins->addRow(QStringLiteral("&Right:"), m_margins[2]);
    margins->addRow(QStringLiteral("&Bottom:"), m_margins[3]);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // This connect comes after the index was set above, so PaperChosen is called once by hand
    // below.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &DesignerPageSetup::PaperChosen);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(paperBox);
    layout->addWidget(orientationBox);
    layout->addWidget(marginBox);
    layout->addWidget(buttons);
    // For a listed size this replaces width and height with the table's values and disables both
    // boxes; for "Custom" it only enables them.
    PaperChosen();
    if (m_paper->currentIndex() == m_paper->count() - 1) {
        m_width->setValue(shortSide);
        m_height->setValue(longSide);
    }
}

void DesignerPageSetup::PaperChosen()
{
    const int i = m_paper->currentIndex();
    // Any index outside the table counts as custom: the "Custom" entry, or -1 when nothing is
    // selected.
    const bool custom = i < 0 || i >= static_cast<int>(PaperSizes().size());
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    if (!custom) {
        m_width->setValue(PaperSizes()[i].width);
        m_height->setValue(PaperSizes()[i].height);
    }
}

void DesignerPageSetup::ApplyTo(ReportPage &page) const
{
    // Unchanged values stay exactly as the file had them.
    bool changed = false;
    // The 0.05 mm threshold is half the boxes' one-decimal step. A stored 10.02 mm margin shown as
    // 10.0 therefore stays 10.02 unless the user edits it.
    const auto set = [&](double &field, const QDoubleSpinBox *box) {
        if (std::abs(field - box->value()) > 0.05) {
            field = box->value();
            changed = true;
        }
    };
    // The sides are compared portrait way round, as the boxes show them, so a stored landscape
    // paper is not mistaken for a new size.
    double w = std::min(page.paperWidth, page.paperHeight), h = std::max(page.paperWidth, page.paperHeight);
    set(w, m_width);
    set(h, m_height);
    set(page.leftMargin, m_margins[0]);
    set(page.topMargin, m_margins[1]);
    set(page.rightMargin, m_margins[2]);
    set(page.bottomMargin, m_margins[3]);
    // Bands follow the new printable width.
    if (changed || m_landscape->isChecked() != page.landscape)
        SetPaper(page, w, h, m_landscape->isChecked());
}
