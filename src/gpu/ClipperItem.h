// Rectangles that keep a decoration inside them or cut it out of them. During the viewport's
// clip pass the item fills its rectangles into the depth buffer.
#pragma once

#include <vector>

#include <QObject>

#include "gpu/DrawItem.h"

namespace Nemro::GPU {

class ClipperItem;

// UpdateViewportPoints has to run before Paint, which draws from the mapped points; ClipperItem
// sees to that through CornersStale.
class cClipShape {
public:
    explicit cClipShape(ClipperItem* owner) : m_owner(owner) {}
    virtual ~cClipShape() = default;
    virtual int Kind() const = 0;
    virtual RectT<double> Bounds() const = 0;
    virtual void UpdateViewportPoints(const tAffineTransform<double>& t) = 0;
    virtual void Paint(FastViewport* vp) = 0;

protected:
    ClipperItem* m_owner;
};

class cClipShapeArea : public cClipShape {
public:
    cClipShapeArea(ClipperItem* owner, double x1, double y1, double x2, double y2);
    int Kind() const override { return 0; }
    RectT<double> Bounds() const override { return RectT<double>(left, top, right, bottom); }
    void UpdateViewportPoints(const tAffineTransform<double>& t) override;
    void Paint(FastViewport* vp) override;

    // Half-open local box: right and bottom lie one past the last covered pixel.
    double left, top, right, bottom;
    // Rounded viewport corners, clockwise from the top left when unrotated, with the first
    // repeated to close the loop.
    PointT<float> points[5];
};

class ClipperItem : public QObject {
    Q_OBJECT

public:
    enum : unsigned {
        KeepInside = 0x1,
        UnderConstruction = 0x2,
        // m_screen no longer matches m_local and m_transform; ScreenBounds recomputes it and
        // clears this bit.
        ScreenBoundsStale = 0x4,
        // The shapes' mapped points are out of date; SetArea and SetTransform raise it.
        CornersStale = 0x8,
        PartialDrawMark = 0x400,
    };

    ClipperItem();
    ~ClipperItem() override;

    void BeginConstruct(bool keepInside);
    void SetArea(double x1, double y1, double x2, double y2);
    void EndConstruct();
    void SetTransform(const tAffineTransform<double>& t);
    RectT<double> ScreenBounds();
    RectT<double> LocalBounds() const { return m_local; }
    void CalcLocalBounds();
    unsigned Flags() const { return m_flags; }
    bool IsKeepInside() const { return m_flags & KeepInside; }

    // Widens dirty by the area the clip affects; an empty clip leaves it unchanged.
    virtual void GetDirtyBackground(RectT<int>& dirty, const RectT<int>& whole);
    virtual void PaintGPU(FastViewport* vp, const tRegion<int>& region);

signals:
    void Invalidate();

protected:
    unsigned m_flags = ScreenBoundsStale | CornersStale;
    RectT<double> m_local;
    RectT<double> m_screen;
    tAffineTransform<double> m_transform;
    // Owned raw pointers, deleted by BeginConstruct and the destructor.
    std::vector<cClipShape*> m_shapes;
};

}  // namespace Nemro::GPU
