/*
 * Draws a report template on a graphics scene and turns mouse and key input into edits of the
 * TFormDesigner. PageItem paints the paper, BandItem paints each band's caption strip and bottom
 * edge, and ObjectItem paints one template object through the report engine's own painter, adding
 * grips when marked. DesignerView finds items by scanning the scene in ascending stacking order. A
 * left press picks one mode (resize, move, band height or rubber band), moves only preview the
 * change on the items, and the release hands the final delta, rectangle, height or selection to
 * the form in one call. Pointers to items are looked up again after any call that changes the
 * selection, and are cleared at release.
 */
#include "DesignerView.h"

#include "ReportExport.h"
#include "TFormDesigner.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include <algorithm>
#include <cmath>

namespace {

// Each grip's hit area reaches this far from the grip's centre on both axes, making it twice as
// wide as the painted square, which has this side length.
constexpr double GripSize = 6;
const QColor SelectionColor(0, 120, 215);

// Grips clockwise from the top-left corner; which edges each one moves.
struct Grip
{
    double x, y;      // 0, 0.5 or 1 across the box
    // The edges of the start rectangle that this grip drags in resize mode.
    bool left, top, right, bottom;
};
// The index order must match gripShapes in mouseMoveEvent: index 0, the top-left corner, gets the
// diagonal cursor, and index 3, the right middle, gets the horizontal one.
constexpr Grip Grips[8] = {
    {0, 0, true, true, false, false},    {0.5, 0, false, true, false, false}, {1, 0, false, true, true, false},
    {1, 0.5, false, false, true, false}, {1, 1, false, false, true, true},    {0.5, 1, false, false, false, true},
    {0, 1, true, false, false, true},    {0, 0.5, true, false, false, false},
};

// Caption fill by band type: title and summary share one colour, page header and footer share
// another, master data has its own, and every other type gets the default.
QColor BandColor(ReportBandType type)
{
    switch (type) {
    case ReportBandType::ReportTitle:
    case ReportBandType::ReportSummary: return QColor(222, 235, 247);
    case ReportBandType::PageHeader:
    case ReportBandType::PageFooter: return QColor(226, 239, 218);
    case ReportBandType::MasterData: return QColor(252, 228, 214);
    default: return QColor(237, 231, 246);
    }
}

} // namespace

// ---- page ---------------------------------------------------------------------------------

void PageItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF paper(QPointF(0, 0), m_paper);
    // The shadow is filled first, shifted by 4, so the paper covers it except for a strip at the
    // right and bottom.
    painter->fillRect(paper.translated(4, 4), QColor(0, 0, 0, 60));
    painter->fillRect(paper, Qt::white);
    // A pen width of 0 is cosmetic: one device pixel at any zoom.
    painter->setPen(QPen(QColor(160, 160, 160), 0));
    painter->drawRect(paper);
    QPen margin(QColor(150, 150, 150), 0, Qt::DashLine);
    painter->setPen(margin);
    painter->drawRect(m_printable);
}

// ---- band ---------------------------------------------------------------------------------

BandItem::BandItem(int band, const ReportBand &source, QRectF area) : m_band(band), m_type(source.type), m_area(area)
{
    // For example, a master data band with a dataset reads "caption: name (dataset)".
    m_caption = QStringLiteral("%1: %2").arg(QLatin1String(BandKindOf(source.type).caption), source.name);
    if (source.type == ReportBandType::MasterData && !source.dataSetName.isEmpty())
        m_caption += QStringLiteral(" (%1)").arg(source.dataSetName);
    // A negative z keeps bands below items at z 0 or above.
    setZValue(-1);
}

QRectF BandItem::boundingRect() const
{
    // The rectangle reaches DesignerCaption above the area and one extra unit on each side, so the
    // pen's outline is repainted too.
    return m_area.adjusted(-1, -DesignerCaption - 1, 1, 1);
}

void BandItem::SetSelected(bool selected)
{
    m_selected = selected;
    update();
}

void BandItem::SetHeightPreview(double height)
{
    // Must come before the area changes, or the scene keeps the old bounding rectangle. The
    // preview is committed only at release, through SetBandHeight.
    prepareGeometryChange();
    m_area.setHeight(std::max(0.0, height));
}

void BandItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF caption = Caption();
    painter->fillRect(caption, m_selected ? SelectionColor.lighter(170) : BandColor(m_type));
    painter->setPen(QPen(m_selected ? SelectionColor : QColor(170, 170, 170), 0));
    painter->drawLine(caption.bottomLeft(), caption.bottomRight());
    painter->setPen(QColor(60, 60, 60));
    QFont f = painter->font();
    f.setPixelSize(11);
    painter->setFont(f);
    painter->drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);
    painter->setPen(QPen(m_selected ? SelectionColor : QColor(190, 190, 190), 0, Qt::DotLine));
    painter->drawLine(m_area.bottomLeft(), m_area.bottomRight());
}

// ---- object -------------------------------------------------------------------------------

ObjectItem::ObjectItem(ObjectRef ref, const ReportObject &source, QPointF bandOrigin)
    : m_ref(ref), m_source(source), m_origin(bandOrigin)
{
    // Objects are stored relative to their band, so the scene position is the band origin plus
    // left and top.
    setPos(bandOrigin + QPointF(source.left, source.top));
    // Later objects stack above earlier ones, and ObjectAt uses this to prefer the higher index
    // within a band.
    setZValue(ref.index);
}

QRectF ObjectItem::boundingRect() const
{
    // The padding covers grips drawn outside the box and thick frame lines.
    const double pad = GripSize + m_source.frame.width;
    return LocalRect().normalized().adjusted(-pad, -pad, pad, pad);
}

QRectF ObjectItem::SceneRect() const
{
    // Not normalized; callers that need a positive size normalize it themselves.
    return LocalRect().translated(pos());
}

void ObjectItem::SetMarked(bool marked)
{
    m_marked = marked;
    update();
}

// Changes only the position and this item's copy of the object; the template stays as it was until
// the release commits the rectangle.
void ObjectItem::SetRectPreview(const QRectF &sceneRect)
{
    prepareGeometryChange();
    setPos(sceneRect.topLeft());
    m_source.width = sceneRect.width();
    m_source.height = sceneRect.height();
}

// Returns the first grip whose centre lies within GripSize of the point on both axes, or -1. For a
// box at 0,0 of size 100 by 50, the point (104, 47) is 4 and 3 away from grip 4 at (100, 50), so 4
// is returned.
int ObjectItem::GripAt(QPointF scenePoint) const
{
    const QRectF r = SceneRect();
    for (int i = 0; i < 8; ++i) {
        const QPointF c(r.left() + Grips[i].x * r.width(), r.top() + Grips[i].y * r.height());
        if (std::abs(scenePoint.x() - c.x()) <= GripSize && std::abs(scenePoint.y() - c.y()) <= GripSize)
            return i;
    }
    return -1;
}

void ObjectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = LocalRect();
    // The engine's own painter draws frames, fills, lines and shapes.
    PreparedPage page;
    PreparedObject p;
    p.type = m_source.type;
    p.rect = r;
    // The object is styled as if it sat in a master data band.
    p.style = PreparedStyle::Of(m_source, ReportBandType::MasterData);
    // Not diagonal: a horizontal line along the top when the box is at least as wide as it is
    // tall, else a vertical one along the left side. A 100 by 2 box gives the horizontal line.
    if (m_source.type == ReportObjectType::Line)
        p.line = m_source.diagonal ? QLineF(0, 0, r.width(), r.height())
                 : (r.width() >= r.height() ? QLineF(0, 0, r.width(), 0) : QLineF(0, 0, 0, r.height()));
    if (m_source.type == ReportObjectType::Picture && !m_source.picture.isEmpty()) {
        // Decoded on every paint. Data that does not decode leaves the picture unset.
        auto image = std::make_shared<QImage>(QImage::fromData(m_source.picture));
        if (!image->isNull())
            p.picture = image;
    }
    page.objects.push_back(p);
    PaintReportPage(*painter, page);

    if (m_source.type == ReportObjectType::Memo) {
        // The template's own text, its expressions unexpanded, placed as the engine places it.
        QString text = m_source.text;
        // An empty memo bound to a field shows it as [DataSet."Field"].
        if (text.isEmpty() && !m_source.dataField.isEmpty())
            text = QStringLiteral("[%1.\"%2\"]").arg(m_source.dataSetName, m_source.dataField);
        // Block alignment maps to justified text. Any alignment not listed falls back to left and
        // top.
        int flags = 0;
        switch (m_source.hAlign) {
        case ReportHAlign::Right: flags |= Qt::AlignRight; break;
        case ReportHAlign::Center: flags |= Qt::AlignHCenter; break;
        case ReportHAlign::Block: flags |= Qt::AlignJustify; break;
        default: flags |= Qt::AlignLeft; break;
        }
        switch (m_source.vAlign) {
        case ReportVAlign::Bottom: flags |= Qt::AlignBottom; break;
        case ReportVAlign::Center: flags |= Qt::AlignVCenter; break;
        default: flags |= Qt::AlignTop; break;
        }
        if (m_source.wordWrap)
            flags |= Qt::TextWordWrap;
        // The save and restore limit the clip and font to the text, so the grips drawn outside the
        // box below are not clipped.
        painter->save();
        painter->setClipRect(r);
        painter->setFont(ReportQFont(m_source.font));
        painter->setPen(ReportQColor(m_source.font.color));
        // The gaps inset the text equally from both sides.
        painter->drawText(r.adjusted(m_source.gapX, m_source.gapY, -m_source.gapX, -m_source.gapY), flags, EditableText(text));
        painter->restore();
        if (!m_source.frame.lines) {
            // Unframed boxes still show where they are.
            painter->setPen(QPen(QColor(190, 190, 190), 0, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r);
        }
    }
    if (m_marked) {
        painter->setPen(QPen(SelectionColor, 0));
        painter->setBrush(SelectionColor);
        // Grips are drawn in item coordinates, each centred on its fraction of the width and
        // height.
        for (const Grip &g : Grips)
            painter->drawRect(QRectF(g.x * r.width() - GripSize / 2, g.y * r.height() - GripSize / 2, GripSize, GripSize));
    }
}

// ---- view ---------------------------------------------------------------------------------

DesignerView::DesignerView(TFormDesigner &form, QWidget *parent) : QGraphicsView(parent), m_form(form)
{
    setObjectName(QStringLiteral("gvDesign"));
    // The view is the scene's parent, so the scene is deleted with the view.
    setScene(new QGraphicsScene(this));
    setBackgroundBrush(QColor(128, 128, 128));
    setRenderHint(QPainter::Antialiasing);
    setRenderHint(QPainter::TextAntialiasing);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFocusPolicy(Qt::StrongFocus);
    // Dragging is handled by hand in the mouse events, including the rubber band.
    setDragMode(QGraphicsView::NoDrag);
}

void DesignerView::SetZoom(double factor)
{
    // Replaces the whole transform with a uniform scale; scene units stay template units.
    setTransform(QTransform::fromScale(factor, factor));
}

ObjectItem *DesignerView::ObjectAt(QPointF p) const
{
    // Topmost first; a line is picked within a few pixels of it.
    ObjectItem *best = nullptr;
    for (ObjectItem *o : Objects()) {
        // The three-unit margin lets a zero-height line be hit.
        const QRectF r = o->SceneRect().normalized().adjusted(-3, -3, 3, 3);
        // Within one band the higher z wins. Across bands the object met later in the ascending
        // scan replaces the earlier one.
        if (r.contains(p) && (!best || o->Ref().band != best->Ref().band || o->zValue() > best->zValue()))
            best = o;
    }
    return best;
}

BandItem *DesignerView::BandAt(QPointF p) const
{
    for (BandItem *b : Bands())
        if (b->Area().united(b->Caption()).contains(p))
            return b;
    return nullptr;
}

template <typename T>
std::vector<T *> DesignerView::ItemsOf() const
{
    std::vector<T *> out;
    // A new vector is built on every call by scanning all scene items, so each lookup costs one
    // pass over the scene.
    for (QGraphicsItem *i : scene()->items(Qt::AscendingOrder))
        if (auto *item = dynamic_cast<T *>(i))
            out.push_back(item);
    return out;
}

std::vector<ObjectItem *> DesignerView::Objects() const
{
    return ItemsOf<ObjectItem>();
}

std::vector<BandItem *> DesignerView::Bands() const
{
    return ItemsOf<BandItem>();
}

BandItem *DesignerView::BandEdgeAt(QPointF p) const
{
    for (BandItem *b : Bands())
        if (std::abs(p.y() - b->Area().bottom()) <= 3 && p.x() >= b->Area().left() && p.x() <= b->Area().right())
            return b;
    return nullptr;
}

QPointF DesignerView::Snapped(QPointF delta, QPointF corner) const
{
    // The grabbed object's corner lands on the grid, counted from its band's corner as the
    // file counts; the other selected objects keep their distance to it.
    const QPointF origin = m_grabbed ? m_grabbed->BandOrigin() : QPointF();
    // The grabbed corner is snapped in band coordinates, and the returned delta moves it there.
    // With a grid of 5, a corner 12 from the band origin dragged by 9 reaches 21, snaps to 20, and
    // the returned delta is 8. Without a grabbed object the origin is the scene's.
    const auto snap = [](double v) { return std::round(v / DesignerGrid) * DesignerGrid; };
    const QPointF at = corner - origin;
    return QPointF(snap(at.x() + delta.x()) - at.x(), snap(at.y() + delta.y()) - at.y());
}

void DesignerView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // The scene point drives hit tests and snapping; the viewport point drives the rubber band,
    // which lives in pixels.
    m_press = mapToScene(event->position().toPoint());
    m_pressView = event->position().toPoint();
    m_delta = QPointF();
    m_mode = Mode::None;

    // Grips of marked objects are tested before any object, so a grip that overlaps a neighbouring
    // object still resizes.
    for (ObjectItem *o : Objects())
        if (o->Marked() && (m_grip = o->GripAt(m_press)) >= 0) {
            m_mode = Mode::Resize;
            m_grabbed = o;
            m_startRect = o->SceneRect();
            return;
        }
    if (ObjectItem *o = ObjectAt(m_press)) {
        // Shift or Ctrl toggles the object and starts no move. A plain press on an object that is
        // already marked keeps the whole selection, so every marked object moves.
        const bool add = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        if (add)
            m_form.ToggleObject(o->Ref());
        else if (!o->Marked())
            m_form.SelectObjects({o->Ref()});
        m_mode = add ? Mode::None : Mode::Move;
        // The selection rebuilt the items; find the grabbed one again.
        m_grabbed = ObjectAt(m_press);
        m_startRect = m_grabbed ? m_grabbed->SceneRect() : QRectF();
        return;
    }
    if (BandItem *edge = BandEdgeAt(m_press)) {
        m_form.SelectBand(edge->Band());
        // Found again for the same reason as the grabbed object above.
        m_band = BandEdgeAt(m_press);
        m_mode = Mode::BandHeight;
        m_newHeight = m_band ? m_band->Area().height() : 0;
        return;
    }
    if (BandItem *b = BandAt(m_press)) {
        // Only the caption selects here. A press in a band's body falls through to the rubber
        // band, and a click without dragging then selects the band at release.
        if (b->Caption().contains(m_press)) {
            m_form.SelectBand(b->Band());
            return;
        }
    }
    m_mode = Mode::Rubber;
    // Created once as a child of the viewport and reused by later drags.
    if (!m_rubber)
        m_rubber = new QRubberBand(QRubberBand::Rectangle, viewport());
    m_rubber->setGeometry(QRect(m_pressView, QSize()));
    m_rubber->show();
}

void DesignerView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = mapToScene(event->position().toPoint());
    switch (m_mode) {
    case Mode::Move: {
        if (!m_grabbed)
            return;
        const QPointF delta = Snapped(p - m_press, m_startRect.topLeft());
        // moveBy is relative, so only the part of the snapped total not yet applied is added.
        // m_delta keeps the total for the release.
        const QPointF step = delta - m_delta;
        if (step.isNull())
            return;
        for (ObjectItem *o : Objects())
            if (o->Marked())
                o->moveBy(step.x(), step.y());
        m_delta = delta;
        return;
    }
    case Mode::Resize: {
        const Grip &g = Grips[m_grip];
        // The snapped corner is the one on the edges this grip moves.
        const QPointF d = Snapped(p - m_press, QPointF(g.right ? m_startRect.right() : m_startRect.left(),
                                                       g.bottom ? m_startRect.bottom() : m_startRect.top()));
        QRectF r = m_startRect;
        // Each dragged edge stops at the opposite edge, so the rectangle stays normalized. With a
        // left grip on a box from 10 to 50 and d.x of 60, the left edge becomes min(70, 50), which
        // is 50, and the width 0.
        if (g.left) r.setLeft(std::min(r.left() + d.x(), r.right()));
        if (g.right) r.setRight(std::max(r.right() + d.x(), r.left()));
        if (g.top) r.setTop(std::min(r.top() + d.y(), r.bottom()));
        if (g.bottom) r.setBottom(std::max(r.bottom() + d.y(), r.top()));
        m_grabbed->SetRectPreview(r);
        return;
    }
    case Mode::BandHeight:
        if (m_band) {
            // With a grid of 5, a band top at 100 and the pointer at 123, 23 rounds to 25. Heights
            // below 0 become 0.
            m_newHeight = std::max(0.0, std::round((p.y() - m_band->Area().top()) / DesignerGrid) * DesignerGrid);
            m_band->SetHeightPreview(m_newHeight);
        }
        return;
    case Mode::Rubber:
        if (m_rubber)
            m_rubber->setGeometry(QRect(m_pressView, event->position().toPoint()).normalized());
        return;
    case Mode::None: {
        // The pointer tells what a press would do there.
        Qt::CursorShape shape = Qt::ArrowCursor;
        // Indexed by grip, in the order of Grips.
        static const Qt::CursorShape gripShapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                                     Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        int grip = -1;
        for (ObjectItem *o : Objects())
            if (o->Marked() && (grip = o->GripAt(p)) >= 0)
                break;
        if (grip >= 0)
            shape = gripShapes[grip];
        else if (ObjectAt(p))
            shape = Qt::SizeAllCursor;
        else if (BandEdgeAt(p))
            shape = Qt::SizeVerCursor;
        viewport()->setCursor(shape);
        // Hover-only moves still reach the base view.
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    }
}

void DesignerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    // The mode is reset first, so moves after the release only update the cursor.
    const Mode mode = std::exchange(m_mode, Mode::None);
    switch (mode) {
    case Mode::Move:
        // One move edit for the whole drag; a press without movement makes no edit.
        if (!m_delta.isNull())
            m_form.MoveSelection(m_delta.x(), m_delta.y());
        break;
    case Mode::Resize:
        // A resize that ends where it started makes no edit.
        if (m_grabbed && m_grabbed->SceneRect() != m_startRect)
            m_form.SetObjectSceneRect(m_grabbed->Ref(), m_grabbed->SceneRect());
        break;
    case Mode::BandHeight:
        if (m_band)
            m_form.SetBandHeight(m_band->Band(), m_newHeight);
        break;
    case Mode::Rubber: {
        if (m_rubber)
            m_rubber->hide();
        const QRect drawn = QRect(m_pressView, event->position().toPoint()).normalized();
        // Less than three pixels on both axes counts as a click, not a drawn rectangle.
        if (drawn.width() < 3 && drawn.height() < 3) {
            // A click: the band there, or nothing.
            BandItem *b = BandAt(m_press);
            if (b)
                m_form.SelectBand(b->Band());
            else
                m_form.SelectObjects({});
            break;
        }
        // The viewport rectangle is mapped to a scene polygon, and its bounding box is used.
        const QRectF area = mapToScene(drawn).boundingRect();
        std::vector<ObjectRef> hit;
        const bool add = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        for (ObjectItem *o : Objects())
            if (area.intersects(o->SceneRect().normalized().adjusted(-0.5, -0.5, 0.5, 0.5)) || (add && o->Marked()))
                hit.push_back(o->Ref());
        m_form.SelectObjects(hit);
        break;
    }
    case Mode::None:
        break;
    }
    // No pointer to an item survives into the next gesture.
    m_grabbed = nullptr;
    m_band = nullptr;
}

void DesignerView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The press of the double click has already set the selection, so the form edits the text of
    // that selection.
    if (ObjectAt(mapToScene(event->position().toPoint())))
        m_form.EditText();
}

void DesignerView::keyPressEvent(QKeyEvent *event)
{
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    // Other keys go to the view's default handling.
    default: QGraphicsView::keyPressEvent(event); return;
    }
    // A grid step; with Ctrl a single pixel. Shift changes the size instead.
    const double step = event->modifiers() & Qt::ControlModifier ? 1.0 : DesignerGrid;
    // With nothing selected the arrows scroll the page.
    if (!m_form.Nudge(dx * step, dy * step, event->modifiers() & Qt::ShiftModifier))
        QGraphicsView::keyPressEvent(event);
}
