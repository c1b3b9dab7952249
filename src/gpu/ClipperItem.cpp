/*
 * Holds the rectangles of a clip item and paints them as opaque quads. BeginConstruct, SetArea and
 * EndConstruct fill the item in that order; two stale flags put off the mapping until
 * ScreenBounds, GetDirtyBackground or PaintGPU needs it. Decoration listens to Invalidate and
 * reads the bounds in its hit test.
 */
#include "gpu/ClipperItem.h"

#include <cmath>

#include "gpu/FastViewport.h"
#include "gpu/ItemBounds.h"

namespace Nemro::GPU {

namespace {
// 2.5 goes to 3 and -2.5 to -3, so rounding is symmetric around zero.
float roundHalfAway(double v) { return float(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }
int floorTo8(int v) { return int(std::floor(v / 8.0)) * 8; }
}  // namespace

// The corners come in as inclusive pixels: x from 0 to 9 is stored as left 0, right 10.
cClipShapeArea::cClipShapeArea(ClipperItem* owner, double x1, double y1, double x2, double y2)
    : cClipShape(owner), left(x1), top(y1), right(x2 + 1), bottom(y2 + 1)
{
}

void cClipShapeArea::UpdateViewportPoints(const tAffineTransform<double>& t)
{
    const PointT<double> c[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i) {
        const PointT<double> m = t.map(c[i]);
        points[i] = PointT<float>(roundHalfAway(m.x), roundHalfAway(m.y));
    }
    points[4] = points[0];
}

void cClipShapeArea::Paint(FastViewport* vp)
{
    if (right <= left || bottom <= top) return;
    vp->Draw_RectOverlay(points, QColor(0, 0, 0, 255));
}

ClipperItem::ClipperItem() = default;

ClipperItem::~ClipperItem()
{
    for (cClipShape* s : m_shapes) delete s;
}

void ClipperItem::BeginConstruct(bool keepInside)
{
    // The flags are replaced, not merged, and no signal goes out before EndConstruct.
    m_flags = (keepInside ? KeepInside : 0u) | UnderConstruction | ScreenBoundsStale | CornersStale;
    m_local = RectT<double>();
    for (cClipShape* s : m_shapes) delete s;
    m_shapes.clear();
    m_transform = tAffineTransform<double>();
}

void ClipperItem::SetArea(double x1, double y1, double x2, double y2)
{
    m_shapes.push_back(new cClipShapeArea(this, x1, y1, x2, y2));
    m_flags |= ScreenBoundsStale | CornersStale;
}

void ClipperItem::EndConstruct()
{
    CalcLocalBounds();
    m_flags &= ~unsigned(UnderConstruction);
    emit Invalidate();
}

void ClipperItem::SetTransform(const tAffineTransform<double>& t)
{
    m_transform = t;
    m_flags |= ScreenBoundsStale | CornersStale;
    if (!(m_flags & UnderConstruction)) emit Invalidate();
}

void ClipperItem::CalcLocalBounds()
{
    m_local = UnionOfShapeBounds(m_shapes);
    m_flags |= ScreenBoundsStale;
}

RectT<double> ClipperItem::ScreenBounds()
{
    if (m_flags & ScreenBoundsStale) {
        m_flags &= ~unsigned(ScreenBoundsStale);
        m_screen = ScreenBoxOf(m_local, m_transform);
    }
    return m_screen;
}

void ClipperItem::GetDirtyBackground(RectT<int>& dirty, const RectT<int>& whole)
{
    const RectT<double> sb = ScreenBounds();
    if (m_local.isEmpty() || sb.isEmpty()) return;
    if (m_flags & CornersStale) {
        m_flags &= ~unsigned(CornersStale);
        for (cClipShape* s : m_shapes) s->UpdateViewportPoints(m_transform);
    }
    RectT<int> area;
    if (m_flags & KeepInside) {
        // Grows the box by at least one pixel and snaps it to multiples of 8: 17.3 to 40.2 becomes
        // 16 to 48.
        area = RectT<int>(floorTo8(int(std::floor(sb.left)) - 1), floorTo8(int(std::floor(sb.top)) - 1),
                          floorTo8(int(std::ceil(sb.right)) + 8), floorTo8(int(std::ceil(sb.bottom)) + 8));
    } else {
        // A cut-out leaves the decoration visible everywhere outside it, so the whole view is
        // dirty.
        area = whole;
    }
    if (area.isEmpty()) return;
    if (dirty.isEmpty())
        dirty = area;
    else
        dirty |= area;
}

void ClipperItem::PaintGPU(FastViewport* vp, const tRegion<int>&)
{
    if (m_flags & CornersStale) {
        // PaintGPU may run without GetDirtyBackground having mapped the corners, so it checks the
        // flag too.
        m_flags &= ~unsigned(CornersStale);
        for (cClipShape* s : m_shapes) s->UpdateViewportPoints(m_transform);
    }
    for (cClipShape* s : m_shapes) s->Paint(vp);
}

}  // namespace Nemro::GPU
