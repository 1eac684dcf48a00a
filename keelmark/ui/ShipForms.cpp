/*
 * Builds the ship editor's widgets and binds them to ship data it receives by reference.
 * TShipEditorParts creates the option groups, number fields, grids and curves, and writes each
 * user change straight into the general data. Whenever the units or the M.C.T. choice change, it
 * applies the units again to the grid models and the curves. ShowGeneral pushes stored data into
 * the widgets without the change handlers running. The rest are presentation widgets: a tab widget
 * whose left-side tabs read horizontally, and two painted pictures, a banner and a draft mark
 * diagram.
 */
#include "ShipForms.h"

#include "NumberEdit.h"
#include "Prompts.h"
#include "ShipDialogParts.h"
#include "ShipGrid.h"
#include "ShipCurves.h"
#include "ShipTableChecks.h"
#include "SurveyDialogs.h"

#include <QDialog>
#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

using namespace SurveyDialogTexts;

// ---- Ship fields ------------------------------------------------------------------------

TShipEditorParts::TShipEditorParts(QDialog &owner, Prompts &prompts, TShipGeneral &general,
                                   THydrostaticTable &hydrostatic, std::vector<TBallastRecord> &ballast,
                                   const QStringList &mctItems)
    : QObject(&owner), m_prompts(prompts), m_general(general)
{
    // The groups and fields are parented to the dialog, while the models below are children of
    // this object, which the dialog owns.
    Units = new TRadioGroup(QStringLiteral("rgUnits"), UnitsCaption, UnitsItems, {}, &owner);
    Shape = new TRadioGroup(QStringLiteral("rgHullShape"), HullShapeCaption, HullShapeItems, HullShapeHint, &owner);
    Lcf = new TRadioGroup(QStringLiteral("rgLcf"), LcfCaption, LcfItems, LcfHint, &owner);
    Mct = new TRadioGroup(QStringLiteral("rgMct"), MctCaption, mctItems, MctHint, &owner);

    ShipName = new QLineEdit(&owner);
    ShipName->setObjectName(QStringLiteral("txtShipName"));
    ShipName->setPlaceholderText(QStringLiteral("<Ship Name>"));
    // Each number field gets its decimals and a unit label; ShowUnits later changes the unit of
    // LBP.
    auto number = [&owner](const char *name, int decimals, const char *unit) {
        auto *edit = new TNumberEdit(decimals, &owner);
        edit->setObjectName(QLatin1String(name));
        edit->SetUnit(QLatin1String(unit));
        return edit;
    };
    LBP = number("txtLBP", 3, "m");
    LightShip = number("txtLightShip", 3, "t");
    TableDensity = number("txtTableDensity", 4, "t/m3");
    // Numbers keep one width; the ship name takes the rest of its line.
    for (TNumberEdit *edit : {LBP, LightShip, TableDensity}) {
        // The width fits a long value with its unit plus 12 pixels; the Minimum policy lets the
        // field grow but not shrink below that.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000.0000 t/m3")) + 12);
        edit->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    }

    m_hydrostaticModel = new TCheckedHydrostaticModel(hydrostatic, this);
    m_ballastModel = new TBallastModel(ballast, this);
    HydrostaticGrid = new TShipGridView(prompts, QStringLiteral("gvHydrostatic"), &owner);
    HydrostaticGrid->SetShipModel(m_hydrostaticModel);
    HydrostaticPage = new THydrostaticPage(HydrostaticGrid, m_hydrostaticModel, &owner);
    Curves = new TShipCurves(hydrostatic, &owner);
    // The curves are redrawn with the current units each time the checked hydrostatic model
    // reports new findings.
    connect(m_hydrostaticModel, &TCheckedHydrostaticModel::FindingsChanged, this, [this] {
        Curves->Refresh(m_general.Choices.Metric, m_general.Choices.MctIndex == 1);
    });
    connect(HydrostaticGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { Curves->MarkRow(current.row()); });
    BallastGrid = new TShipGridView(prompts, QStringLiteral("gvBallast"), &owner);
    BallastGrid->SetShipModel(m_ballastModel);

    connect(Units, &TRadioGroup::ItemIndexChanged, this, &TShipEditorParts::UnitsChanged);
    connect(Shape, &TRadioGroup::ItemIndexChanged, this, [this](int i) { m_general.Choices.ShapeIndex = i; });
    connect(Lcf, &TRadioGroup::ItemIndexChanged, this, [this](int i) { m_general.Choices.LcfIndex = i; });
    // The M.C.T. choice affects the captions and the model's M.C.T. type, so the units are applied
    // again.
    connect(Mct, &TRadioGroup::ItemIndexChanged, this, [this](int i) {
        m_general.Choices.MctIndex = i;
        ShowUnits();
    });
    // textEdited fires only on user typing, so the setText in ShowGeneral does not write back.
    connect(ShipName, &QLineEdit::textEdited, this, [this](const QString &text) { m_general.ShipName = text; });
    connect(LBP, &TNumberEdit::ValueEdited, this, [this](double v) { m_general.LBP = v; });
    connect(LightShip, &TNumberEdit::ValueEdited, this, [this](double v) { m_general.LightShip = v; });
    connect(TableDensity, &TNumberEdit::ValueEdited, this, [this](double v) { m_general.TableDensity = v; });
    // Fills the widgets from the stored data once every connection is in place.
    ShowGeneral();
}

void TShipEditorParts::AddParticularsRows(QFormLayout &form) const
{
    form.setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form.addRow(QStringLiteral("Ship Name:"), ShipName);
    form.addRow(QStringLiteral("L.B.P:"), LBP);
    form.addRow(QStringLiteral("Light Ship:"), LightShip);
}

void TShipEditorParts::AddOptions(QBoxLayout &layout) const
{
    layout.addWidget(Shape);
    layout.addWidget(Lcf);
    layout.addWidget(Mct);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(QStringLiteral("Table Density:"), TableDensity);
    layout.addLayout(form);
}

void TShipEditorParts::ShowGeneral()
{
    const TShipChoices &c = m_general.Choices;
    // Units index 0 is metric, matching UnitsChanged; SetItemIndex emits nothing, so loading
    // writes nothing back into m_general.
    Units->SetItemIndex(c.Metric ? 0 : 1);
    Shape->SetItemIndex(c.ShapeIndex);
    Lcf->SetItemIndex(c.LcfIndex);
    Mct->SetItemIndex(c.MctIndex);
    ShipName->setText(m_general.ShipName);
    LBP->SetValue(m_general.LBP);
    LightShip->SetValue(m_general.LightShip);
    TableDensity->SetValue(m_general.TableDensity);
    // ShowUnits runs once at the end rather than after each choice.
    ShowUnits();
}

void TShipEditorParts::UnitsChanged(int index)
{
    m_general.Choices.Metric = index == 0;
    // Metric units come back with the per-centimetre M.C.T., in the captions and in the
    // choice alike, so that what is stored is the unit the column shows.
    if (m_general.Choices.Metric) {
        m_general.Choices.MctIndex = 0;
        // This is silent, so the Mct handler does not also run; ShowUnits follows below.
        Mct->SetItemIndex(0);
    }
    ShowUnits();
}

void TShipEditorParts::ShowUnits()
{
    const TShipChoices &c = m_general.Choices;
    // The M.C.T. choice is hidden outside metric units; MctIndex 1 counts as per metre for the
    // captions and the curves.
    Mct->setVisible(c.Metric);
    LBP->SetUnit(c.Metric ? QStringLiteral("m") : QStringLiteral("ft"));
    m_hydrostaticModel->SetUnits(c.Metric, c.MctIndex == 1);
    m_hydrostaticModel->SetMctType(MctTypeFromChoice(c));
    Curves->Refresh(c.Metric, c.MctIndex == 1);
    // The ballast grid always gets false for the M.C.T. flag.
    m_ballastModel->SetUnits(c.Metric, false);
}

bool TShipEditorParts::CommitAndValidate(const QString &errors)
{
    // Both grids post any cell still open before the result is given.
    HydrostaticGrid->CommitEdit();
    BallastGrid->CommitEdit();
    if (errors.isEmpty())
        return true;
    m_prompts.ShowMessage(errors, MessageKind::Error);
    return false;
}

// ---- Tabs down the left side ------------------------------------------------------------

namespace
{

class THorizontalTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        const QFontMetrics fm = fontMetrics();
        QString text = tabText(index);
        // The mnemonic marker takes no space when drawn, so it is left out of the width.
        text.remove(QLatin1Char('&'));
        // The hint allows 28 pixels of side room and 16 of height around one line of text.
        return {fm.horizontalAdvance(text) + 28, fm.height() + 16};
    }

    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab tab;
            initStyleOption(&tab, i);
            // The style draws the tab shape, but the text is drawn here, left-aligned and
            // horizontal, because West tabs would otherwise turn it on its side.
            p.drawControl(QStyle::CE_TabBarTabShape, tab);
            // The text sits 12 pixels in from the left and 6 from the right; TextShowMnemonic
            // underlines the shortcut letter, and disabled tabs are drawn greyed.
            p.drawItemText(tab.rect.adjusted(12, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                           tab.palette, tab.state & QStyle::State_Enabled, tab.text, QPalette::WindowText);
        }
    }
};

} // namespace

TLeftTabWidget::TLeftTabWidget(QWidget *parent) : QTabWidget(parent)
{
    setTabBar(new THorizontalTabBar(this));
    setTabPosition(QTabWidget::West);
    // No scroll arrows are offered for the tabs.
    setUsesScrollButtons(false);
}

// ---- Pictures ---------------------------------------------------------------------------

TWizardBanner::TWizardBanner(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imgBanner"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TWizardBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // The sea starts at 68% of the height, so a 100 px banner has 68 px of sky.
    const qreal sea = r.height() * 0.68;
    QLinearGradient sky(0, 0, 0, sea);
    sky.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    sky.setColorAt(1, QColor(0x9d, 0xc3, 0xe6));
    p.fillRect(QRectF(0, 0, r.width(), sea), sky);
    p.fillRect(QRectF(0, sea, r.width(), r.height() - sea), QColor(0x1b, 0x3a, 0x5c));

    // A bulk carrier at the right, its waterline on the sea.
    const qreal x = r.width() - 230;
    // The ship starts 230 px in from the right edge; its deck sits 14 px above the sea and its
    // hull bottom 8 px below it.
    const qreal deck = sea - 14;
    QPainterPath hull;
    hull.moveTo(x, deck);
    hull.lineTo(x + 170, deck);
    hull.lineTo(x + 182, deck - 4);
    hull.lineTo(x + 172, sea + 8);
    hull.lineTo(x + 8, sea + 8);
    hull.closeSubpath();
    p.fillPath(hull, QColor(0x7a, 0x1f, 0x1f));
    p.fillRect(QRectF(x + 8, deck - 18, 22, 18), QColor(0xf2, 0xf2, 0xf2)); // accommodation
    p.fillRect(QRectF(x + 16, deck - 26, 6, 8), QColor(0x30, 0x30, 0x30));  // funnel
    // Five hatches, each 18 px wide, are placed on a 25 px pitch starting at x + 42.
    for (int h = 0; h < 5; ++h)
        p.fillRect(QRectF(x + 42 + h * 25, deck - 5, 18, 5), QColor(0x3d, 0x5a, 0x3d)); // hatches
    p.setPen(QPen(QColor(0xff, 0xff, 0xff, 120), 1));
    // The half-pixel offset puts the 1 px line on a single pixel row.
    p.drawLine(QPointF(0, sea + 0.5), QPointF(r.width(), sea + 0.5));
}

TDraftMarkPicture::TDraftMarkPicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imgHelp"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TDraftMarkPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().color(QPalette::Base));
    // Drawn on a 520 x 300 sheet, scaled to the page with its proportions kept.
    const qreal scale = std::min(width() / 520.0, height() / 300.0);
    // Example: a 1040 x 300 page gives scale 1 and a 260 px margin on each side.
    p.translate((width() - 520 * scale) / 2, (height() - 300 * scale) / 2);
    p.scale(scale, scale);

    const qreal water = 150, keel = 200, deck = 80;
    // Amidships lies halfway between the perpendiculars, at 268.5.
    const qreal ap = 90, fp = 447, mid = (ap + fp) / 2;
    p.fillRect(QRectF(10, water, 500, 70), QColor(0xd6, 0xe9, 0xf8));
    QPainterPath hull;
    hull.moveTo(55, deck);
    hull.lineTo(55, 130);
    hull.lineTo(ap, keel);
    hull.lineTo(430, keel);
    hull.lineTo(470, deck);
    hull.closeSubpath();
    p.fillPath(hull, QColor(0xc8, 0xc8, 0xc8));
    p.setPen(QPen(Qt::black, 1.2));
    p.drawPath(hull);
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 1.5));
    p.drawLine(QPointF(10, water), QPointF(510, water));

    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    const QColor ink = palette().color(QPalette::Text);

    // The perpendiculars and amidships.
    const std::pair<qreal, const char *> lines[] = {{ap, "A.P."}, {mid, "Amidships"}, {fp, "F.P."}};
    for (const auto &[x, name] : lines) {
        p.setPen(QPen(ink, 1, Qt::DashLine));
        p.drawLine(QPointF(x, 40), QPointF(x, 262));
        p.setPen(ink);
        p.drawText(QRectF(x - 50, 20, 100, 16), Qt::AlignCenter, QLatin1String(name));
    }

    // Draft marks: aft ones forward of the A.P., the others aft of their lines.
    const qreal aftMark = 110, midMark = 250, fwdMark = 432;
    p.setPen(QPen(QColor(0xb0, 0x20, 0x20), 2));
    // Each mark is a 60-unit upright, with ticks every 10 units from 30 above to 30 below the
    // waterline.
    for (qreal x : {aftMark, midMark, fwdMark}) {
        p.drawLine(QPointF(x, water - 30), QPointF(x, water + 30));
        for (int t = -3; t <= 3; ++t)
            p.drawLine(QPointF(x, water + t * 10), QPointF(x + 5, water + t * 10));
    }

    // The three distances with their signs.
    auto distance = [&](qreal from, qreal to, qreal y, const QString &name) {
        p.setPen(QPen(ink, 1));
        p.drawLine(QPointF(from, y), QPointF(to, y));
        // The arrowhead points at to, the draft mark, away from the perpendicular.
        const qreal dir = to > from ? 1 : -1;
        p.drawLine(QPointF(to, y), QPointF(to - dir * 6, y - 3));
        p.drawLine(QPointF(to, y), QPointF(to - dir * 6, y + 3));
        p.drawText(QRectF(std::min(from, to) - 70, y + 4, std::abs(to - from) + 140, 16), Qt::AlignCenter, name);
    };
    // Forward is to the right, so the aft mark at 110 lies forward of the A.P. at 90, hence plus;
    // the other two marks lie aft of their lines, hence minus.
    distance(ap, aftMark, 232, QStringLiteral("AftPP_Dist (+)"));
    distance(mid, midMark, 232, QStringLiteral("MidPP_Dist (-)"));
    distance(fp, fwdMark, 232, QStringLiteral("FwdPP_Dist (-)"));

    p.setPen(ink);
    p.drawText(QRectF(10, 268, 500, 30), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("A distance is positive when its draft mark lies forward of the perpendicular "
                              "(amidships), negative when it lies aft."));
    // Which way is forward.
    p.drawLine(QPointF(12, 60), QPointF(72, 60));
    // The head at 72 shows that forward is rightward, toward the F.P.
    p.drawLine(QPointF(72, 60), QPointF(66, 57));
    p.drawLine(QPointF(72, 60), QPointF(66, 63));
    p.drawText(QRectF(2, 42, 80, 14), Qt::AlignCenter, QStringLiteral("Forward"));
}
