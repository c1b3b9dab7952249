// Vector overlays drawn above the images of a viewport: numbered shapes (dots, a line,
// segments, a polyline, a rectangle, a pie, an image) sharing one transform to viewport pixels,
// a draw effect, a priority, a visibility flag and an optional clip item.
#pragma once

#include <memory>
#include <vector>

#include <QObject>

#include "datastorage/pixels/PixelPlane.h"
#include "gpu/DrawItem.h"
#include "gpu/TextureGrid.h"

namespace Nemro::GPU {

class Decoration;
class cVectorSelection;

// Base of the numbered shapes. Decoration keeps them in m_shapes through unique_ptr to this type
// and deletes them through it, which is why the destructor has to be virtual.
class cDecoShape {
public:
    cDecoShape(Decoration* owner, int id, bool visible);
    virtual ~cDecoShape() = default;
    virtual int Kind() const = 0;
    virtual RectT<double> Bounds() const = 0;
    virtual void HitTest(const PointT<double>& p, int type, std::vector<int>& hits) const = 0;
    virtual void UpdatePoints() = 0;
    virtual void Paint(FastViewport* vp, const tRegion<int>& region) = 0;
    // The default bodies from here on suit a shape with no textures and no outline: nothing to
    // mark, release, upload or wait for. A shape that does hold textures has to override the GPU
    // group together, since the viewport asks IsResourcesGPU before it makes a context current for
    // CleanupGPU.
    virtual bool MarkFullDirty() { return false; }
    virtual bool IsResourcesGPU() const { return false; }
    virtual void CleanupGPU(FastViewport*) {}
    virtual bool UpdateTextures(FastViewport*, tRegion<int>&, const RectT<int>&) { return false; }
    // Whether the shape's outline is still being traced on a worker thread.
    virtual bool TracePending() const { return false; }
    // The marching-ants outline the shape draws (null when it draws none).
    virtual const cVectorSelection* Outline() const { return nullptr; }

    // Plain back pointer: the owner holds the shape, so the shape must never delete it.
    Decoration* owner;
    int id;
    bool visible;
    DataView::DrawEffect effect;
    float opacity;
    QColor lineColor;
    DataView::LineStyle lineStyle;
    double lineWidth;

protected:
    QColor paintColor() const;
    PointT<float> toView(const PointT<double>& p) const;
    void paintLines(FastViewport* vp, const PointT<float>* pts, unsigned long n, bool strip) const;
};

class Decoration : public QObject, public DrawItemGPU {
    Q_OBJECT

public:
    // Separate bits combined in m_flags. Visible and Shown are told apart by the viewport: it asks
    // for a redraw when Shown is set, while the alignment of its title looks at Visible.
    enum : unsigned {
        Connected = 0x1,
        UnderConstruction = 0x2,
        Updating = 0x4,
        Visible = 0x8,
        Shown = 0x10,
        BoundsStale = 0x20,
        ShapesStale = 0x40,
    };
    using ePriority = int;
    using eHitTestType = int;

    Decoration();
    ~Decoration() override;

    // Shapes are made between this call and EndConstruct: set the drawing state, call the Draw
    // methods with an id for each shape, then close. The ids are what the Update methods later use
    // to find a shape.
    void BeginConstruct(DataView::DrawEffect effect, float opacity, bool visible, ePriority priority);
    void DrawDots(const PointT<double>* points, unsigned long count, bool visible, int id);
    void DrawLine(double x1, double y1, double x2, double y2, bool visible, int id);
    void DrawLines(const PointT<double>* points, unsigned long count, bool visible, int id);
    void DrawPolyline(const PointT<double>* points, unsigned long count, bool visible, int id);
    void DrawArea(double x1, double y1, double x2, double y2, bool filled, bool visible, int id);
    void DrawPie(const PointT<double>& centre, double radius, double ratio, double start, double end, bool filled,
                 bool visible, int id);
    void DrawImage(const DataStorage::PixelPlane& plane, const RectT<int>& rect, const PointT<double>& anchor,
                   bool visible, int id);
    // These setters only store the state in the decoration and leave existing shapes alone. To
    // change a shape that is already there, use the Update method that takes its id.
    void SetDrawEffect(DataView::DrawEffect e) { m_effect = e; }
    void SetOpacity(float o) { m_opacity = o; }
    void SetLineColor(const QColor& c) { m_lineColor = c; }
    void EndConstruct();

    // Updating is a flag and not a counter, so nested pairs leave no record of their depth. While
    // it is set connectedIdle() is false; close with EndUpdate.
    void BeginUpdate() { m_flags |= Updating; }
    void EndUpdate();
    void SetVisible(bool v);
    void SetConnected(bool c);
    bool IsConnectedFlag() const { return m_flags & Connected; }
    bool IsShown() const { return m_flags & Shown; }
    bool IsVisibleFlag() const { return m_flags & Visible; }
    unsigned Flags() const { return m_flags; }
    ePriority Priority() const { return m_priority; }
    const tAffineTransform<double>& Transform() const { return m_transform; }

    bool IsVisible(int id) const;
    void UpdateVisible(int id, bool v);
    void UpdateOpacity(int id, float o);
    void UpdateLineColor(int id, const QColor& c);
    void UpdateLineStyle(int id, DataView::LineStyle s);
    void UpdateLine(int id, double x1, double y1, double x2, double y2);
    void UpdateLines(int id, const PointT<double>* points, unsigned long count);
    void UpdatePolyline(int id, const PointT<double>* points, unsigned long count);
    void UpdateArea(int id, double x1, double y1, double x2, double y2, bool filled);
    void UpdatePie(int id, const PointT<double>& centre, double radius, double ratio, double start, double end,
                   bool filled);
    void UpdateImage(int id, const DataStorage::PixelPlane& plane, const RectT<int>& rect,
                     const PointT<double>& anchor);

    void SetClipperItem(GPU::ClipperItem* c);
    GPU::ClipperItem* ClipperItem() const override { return m_clip; }

    std::vector<int> HitTest(const PointT<double>& point, eHitTestType type);
    RectT<double> ScreenBounds();
    RectT<double> LocalBounds() const { return m_local; }
    void CalcLocalBounds();
    bool MarkFullDirty();
    // A shape's content came in outside an update (an outline traced on a worker): the shapes
    // are made again and the views asked for a repaint.
    void ShapeContentChanged();
    // Whether an image shape's outline is still being traced on a worker thread.
    bool OutlineTracesPending() const;
    const RectT<int>& LastDrawnArea() const { return m_lastDrawn; }
    int ShapeCount() const { return int(m_shapes.size()); }
    // Takes a position from 0 to ShapeCount() - 1, not a shape id, and does no range check. The
    // decoration keeps ownership of the result.
    cDecoShape* Shape(int i) const { return m_shapes[size_t(i)].get(); }

    // A false result leaves the decoration out of the frame; otherwise the viewport adds the
    // reported area to what it redraws.
    bool AddDirtyBackgroundGPU(FastViewport* vp, tRegion<int>& dirty, const RectT<int>& view, bool tickFired,
                               int& animationRequests) override;
    bool CanPaintGPU(const tRegion<int>& region) const override;
    void PaintGPU(FastViewport* vp, const tRegion<int>& region) override;
    bool IsResourcesGPU() const override;
    void CleanupGPU(FastViewport* vp) override;

public slots:
    void SetTransform(const Nemro::DAffineTransform& t);

signals:
    // With true the viewport redraws its whole surface; with false it asks for a frame and lets
    // the decorations report their own dirty areas.
    void Repaint(bool fullRedraw);

private slots:
    void ClipperDestroyed(QObject* obj);
    void ClipperItemUpdated();

private:
    cDecoShape* find(int id, int kind = 0) const;
    void add(cDecoShape* s);
    // True only with Connected set and Updating clear: flags 0x9 give true, 0xD gives false
    // because bit 0x4 is on.
    bool connectedIdle() const { return (m_flags & Connected) && !(m_flags & Updating); }
    void updateShown();

    // Starts as 0x68: visible, with bounds and shapes still to be worked out, and not connected.
    unsigned m_flags = Visible | BoundsStale | ShapesStale;
    // The viewport sorts its decorations by rising priority, so a higher one is painted later and
    // lies on top. It reads the value when it inserts, so a later change does not move a
    // decoration already listed.
    ePriority m_priority = 4;
    RectT<double> m_local;
    RectT<double> m_screen;
    tAffineTransform<double> m_transform;
    std::vector<std::unique_ptr<cDecoShape>> m_shapes;
    DataView::DrawEffect m_effect = 2;
    float m_opacity = 1.0f;
    QColor m_lineColor{Qt::black};
    DataView::LineStyle m_lineStyle = DataView::LineSolid;
    double m_lineWidth = 1.0;
    RectT<int> m_lastDrawn;
    // Null means the decoration is drawn without a clip of its own; the viewport reads it through
    // ClipperItem() for each frame.
    GPU::ClipperItem* m_clip = nullptr;
};

}  // namespace Nemro::GPU
