#pragma once

#include "DesignerModel.h"

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QPointer>

class QRubberBand;
class TFormDesigner;

inline constexpr double DesignerGrid = ReportPixelsPerMm; // objects snap to whole millimetres
inline constexpr double DesignerCaption = DesignerBandGap; // band captions sit in the gap above

// The paper with its margins.
class PageItem : public QGraphicsItem
{
public:
    PageItem(QSizeF paper, QRectF printable) : m_paper(paper), m_printable(printable) {}
    QRectF boundingRect() const override { return QRectF(QPointF(-4, -4), m_paper + QSizeF(10, 10)); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override;

private:
    QSizeF m_paper;
    QRectF m_printable;
};

// A band: its caption strip above and its area below, where its objects lie.
class BandItem : public QGraphicsItem
{
public:
    BandItem(int band, const ReportBand &source, QRectF area);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override;
    int Band() const { return m_band; }
    QRectF Area() const { return m_area; } // scene coordinates of the band's printing area
    QRectF Caption() const { return QRectF(m_area.left(), m_area.top() - DesignerCaption, m_area.width(), DesignerCaption); }
    void SetSelected(bool selected);
    void SetHeightPreview(double height);

private:
    int m_band;
    ReportBandType m_type;
    QString m_caption;
    QRectF m_area;
    bool m_selected = false;
};

// An object drawn as the report prints it, with grips when selected.
class ObjectItem : public QGraphicsItem
{
public:
    ObjectItem(ObjectRef ref, const ReportObject &source, QPointF bandOrigin);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override;

    ObjectRef Ref() const { return m_ref; }
    const ReportObject &Source() const { return m_source; }
    QRectF SceneRect() const; // the object's box in scene coordinates
    QPointF BandOrigin() const { return m_origin; }
    void SetMarked(bool marked);
    bool Marked() const { return m_marked; }
    // The grip at `scenePoint`: 0..7 clockwise from top-left, -1 for none.
    int GripAt(QPointF scenePoint) const;
    void SetRectPreview(const QRectF &sceneRect); // while the mouse resizes

private:
    QRectF LocalRect() const { return QRectF(0, 0, m_source.width, m_source.height); }
    ObjectRef m_ref;
    ReportObject m_source;
    QPointF m_origin;
    bool m_marked = false;
};

// The page view: selection by click and rubber band, moving and resizing with the mouse,
// arrow keys for nudging (Shift resizes).
class DesignerView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit DesignerView(TFormDesigner &form, QWidget *parent = nullptr);

    ObjectItem *ObjectAt(QPointF scenePoint) const;
    BandItem *BandAt(QPointF scenePoint) const;
    BandItem *BandEdgeAt(QPointF scenePoint) const; // the band whose lower edge is there
    std::vector<ObjectItem *> Objects() const;
    std::vector<BandItem *> Bands() const;
    void SetZoom(double factor);
    double Zoom() const { return transform().m11(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Mode { None, Move, Resize, BandHeight, Rubber };
    template <typename T>
    std::vector<T *> ItemsOf() const;
    // `delta` changed so that `corner` (scene) lands on the grid of the grabbed object's band.
    QPointF Snapped(QPointF delta, QPointF corner) const;

    TFormDesigner &m_form;
    Mode m_mode = Mode::None;
    QPointF m_press;         // scene
    QPoint m_pressView;      // viewport
    QPointF m_delta;         // the snapped move so far
    QPointer<QRubberBand> m_rubber;
    ObjectItem *m_grabbed = nullptr;
    int m_grip = -1;
    QRectF m_startRect;
    BandItem *m_band = nullptr;
    double m_newHeight = 0;
};
