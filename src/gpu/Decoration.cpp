/*
 * Keeps a list of vector and image shapes and draws them in a viewport under one transform, with
 * hit testing and in-place updates by id. Geometry changes raise BoundsStale or ShapesStale;
 * AddDirtyBackgroundGPU then maps points, fills textures and reports the area to redraw. PaintGPU
 * draws from what that pass prepared, so it has to run after it. Image outlines are traced on a
 * pool thread and come back through a queued call. A batch of updates ends with EndUpdate, which
 * refreshes the Shown flag and asks for a repaint.
 */
#include "gpu/Decoration.h"

#include <atomic>
#include <cmath>

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include "cmm/ManagerCMM_Profile.h"
#include "gpu/ClipperItem.h"
#include "gpu/FastViewport.h"
#include "gpu/ItemBounds.h"
#include "gpu/SelectionDI.h"

namespace Nemro::GPU {

using namespace Nemro::DataStorage;

namespace {

// Halves move away from zero, 2.5 to 3 and -2.5 to -3, so mirrored geometry rounds alike.
double decoRoundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }
int decoFloorTo8(int v) { return int(std::floor(v / 8.0)) * 8; }

// Distance from p to the nearest point of the segment a-b, not of the infinite line: t is the
// projection of p, clamped to the segment. With a (0,0), b (10,0) and p (13,4), t is 1.3, clamped
// to 1, and the result is 5.
double segDistance(const PointT<double>& p, const PointT<double>& a, const PointT<double>& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Box of the points grown by half the line width, plus 1 because a point stands for a whole pixel:
// a single point (10,20) with width 1 gives 9.5, 19.5, 11.5, 21.5.
RectT<double> pointsBounds(const std::vector<PointT<double>>& pts, double width)
{
    if (pts.empty()) return RectT<double>(0, 0, 0, 0);
    double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const double h = width / 2;
    return RectT<double>(x0 - h, y0 - h, x1 + 1 + h, y1 + 1 + h);
}

std::atomic<int> g_transaction{0};
// The atomic gives calls from several threads different numbers, and 0 is skipped when the counter
// wraps round.
int nextTransaction()
{
    int v = ++g_transaction;
    if (v == 0) v = ++g_transaction;
    return v;
}

// Dots (1), segments (3) and polylines (4): a list of points.
class cShapePoints : public cDecoShape {
public:
    cShapePoints(Decoration* o, int id, bool vis, int kind, const PointT<double>* p, unsigned long n)
        : cDecoShape(o, id, vis), m_kind(kind)
    {
        Set(p, n);
    }
    // Copies the points, so the caller's array may go once this returns; null or a zero count
    // empties the shape. view gets the same size because UpdatePoints writes it by index.
    void Set(const PointT<double>* p, unsigned long n)
    {
        pts.clear();
        if (p && n) pts.assign(p, p + n);
        view.assign(pts.size(), PointT<float>());
    }
    int Kind() const override { return m_kind; }
    RectT<double> Bounds() const override
    {
        return visible ? pointsBounds(pts, lineWidth) : RectT<double>(0, 0, 0, 0);
    }
    void HitTest(const PointT<double>& p, int, std::vector<int>& hits) const override
    {
        // Only shapes with a negative id take part in hit tests; the same check opens the HitTest
        // of the other shapes.
        if (!visible || id >= 0) return;
        // The tolerance grows with the pen but never drops below 2.5 local units: width 1 gives
        // 1.75 and so 2.5, width 10 gives 6.25.
        const double tol = std::max(lineWidth / 2 + 1.25, 2.5);
        bool hit = false;
        if (m_kind == 1) {
            for (const auto& q : pts)
                if (std::hypot(p.x - q.x, p.y - q.y) <= lineWidth / 2 + 2.5) hit = true;
        } else if (m_kind == 3) {
            // Points pair up as (0,1), (2,3) and so on, so an odd last point belongs to no
            // segment. Zero-length segments are not hit.
            for (size_t i = 0; i + 1 < pts.size(); i += 2)
                if (pts[i] != pts[i + 1] && segDistance(p, pts[i], pts[i + 1]) <= tol) hit = true;
        } else {
            for (size_t i = 0; i + 1 < pts.size(); ++i)
                if (pts[i] != pts[i + 1] && segDistance(p, pts[i], pts[i + 1]) <= tol) hit = true;
        }
        if (hit) hits.push_back(id);
    }
    void UpdatePoints() override
    {
        // Hidden dots and polylines keep their old view points, which Paint does not read;
        // UpdateVisible raises ShapesStale, so they are mapped again when shown.
        if (!visible && m_kind != 3) return;
        for (size_t i = 0; i < pts.size(); ++i) view[i] = toView(pts[i]);
    }
    void Paint(FastViewport* vp, const tRegion<int>&) override
    {
        if (!visible || view.empty()) return;
        if (m_kind == 1) {
            if (effect == 9) vp->Draw_DotsContrast(view.data(), view.size(), float(lineWidth));
            else if (effect == 2 || effect == 7) vp->Draw_DotsOverlay(view.data(), view.size(), paintColor(), float(lineWidth));
            return;
        }
        paintLines(vp, view.data(), view.size(), m_kind == 4);
    }
    std::vector<PointT<double>> pts;
    std::vector<PointT<float>> view;

private:
    int m_kind;
};

class cShapeLine : public cDecoShape {
public:
    cShapeLine(Decoration* o, int id, bool vis, double x1, double y1, double x2, double y2)
        : cDecoShape(o, id, vis), a(x1, y1), b(x2, y2)
    {
    }
    int Kind() const override { return 2; }
    RectT<double> Bounds() const override
    {
        return visible ? pointsBounds({a, b}, lineWidth) : RectT<double>(0, 0, 0, 0);
    }
    void HitTest(const PointT<double>& p, int, std::vector<int>& hits) const override
    {
        if (!visible || id >= 0 || a == b) return;
        if (segDistance(p, a, b) <= std::max(lineWidth / 2 + 1.25, 2.5)) hits.push_back(id);
    }
    void UpdatePoints() override
    {
        if (visible && (std::fabs(a.x - b.x) > 1e-6 || std::fabs(a.y - b.y) > 1e-6)) {
            view[0] = toView(a);
            view[1] = toView(b);
        }
    }
    void Paint(FastViewport* vp, const tRegion<int>&) override
    {
        if (!visible || a == b) return;
        paintLines(vp, view, 2, true);
    }
    PointT<double> a, b;
    PointT<float> view[2];
};

class cShapeArea : public cDecoShape {
public:
    cShapeArea(Decoration* o, int id, bool vis, double x1, double y1, double x2, double y2, bool f)
        : cDecoShape(o, id, vis)
    {
        Set(x1, y1, x2, y2, f);
    }
    // The corners are inclusive pixels and the stored box is half-open, so 0 to 9 becomes 0 to 10,
    // and a rectangle with x1 equal to x2 is still one wide.
    void Set(double x1, double y1, double x2, double y2, bool f)
    {
        filled = f;
        r = RectT<double>(x1, y1, x2 + 1, y2 + 1);
    }
    int Kind() const override { return 5; }
    RectT<double> Bounds() const override { return visible ? r : RectT<double>(); }
    void HitTest(const PointT<double>& p, int type, std::vector<int>& hits) const override
    {
        if (!visible || id >= 0 || r.isEmpty()) return;
        bool hit;
        // Type 0 tests the interior. Other types test the distance to the outline, which runs
        // through the last covered pixels, hence the minus 1 on right and bottom.
        if (type == 0) {
            hit = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
        } else {
            const PointT<double> c[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                                         {r.left, r.bottom - 1}, {r.left, r.top}};
            hit = false;
            for (int i = 0; i < 4; ++i)
                if (segDistance(p, c[i], c[i + 1]) <= 2.5) hit = true;
        }
        if (hit) hits.push_back(id);
    }
    void UpdatePoints() override
    {
        if (!visible || r.isEmpty()) return;
        view[0] = toView({r.left, r.top});
        view[1] = toView({r.right, r.top});
        view[2] = toView({r.right, r.bottom});
        view[3] = toView({r.left, r.bottom});
        // In an unrotated outline (k is 0) the right and bottom edges move in by one view pixel,
        // onto the last covered pixels: a box mapped to 0..10 gets the corners (0,0), (9,0),
        // (9,9), (0,9). A filled area keeps the full box.
        if (!filled) {
            const double dx = view[1].x - view[0].x, dy = view[1].y - view[0].y;
            const double len = std::hypot(dx, dy);
            const double a = len > 0 ? decoRoundHalfAway(std::atan2(dy / len, dx / len) * 180.0 / M_PI) : 0.0;
            const int k = (a >= 0 && a < 90) ? 0 : (a >= 90 && a < 180) ? 1 : (a >= -90 && a < 0) ? 3 : 2;
            view[(k + 1) % 4].x -= 1;
            view[(k + 2) % 4].x -= 1;
            view[(k + 2) % 4].y -= 1;
            view[(k + 3) % 4].y -= 1;
        }
        // Repeats the finished first corner, so it has to follow the adjustments above.
        view[4] = view[0];
    }
    void Paint(FastViewport* vp, const tRegion<int>&) override
    {
        if (!visible || r.isEmpty()) return;
        if ((effect == 2 || effect == 7) && filled) vp->Draw_RectOverlay(view, paintColor());
        else paintLines(vp, view, 5, true);
    }
    bool filled = false;
    RectT<double> r;
    PointT<float> view[5];
};

class cShapePie : public cDecoShape {
public:
    cShapePie(Decoration* o, int id, bool vis, const PointT<double>& c, double rad, double rat, double s, double e,
              bool f)
        : cDecoShape(o, id, vis)
    {
        Set(c, rad, rat, s, e, f);
    }
    void Set(const PointT<double>& c, double rad, double rat, double s, double e, bool f)
    {
        centre = c;
        radius = rad;
        ratio = rat;
        start = s;
        end = e;
        filled = f;
        // Dropping the count makes Paint skip the pie until UpdatePoints has rebuilt its points.
        count = 0;
    }
    int Kind() const override { return 6; }
    RectT<double> Bounds() const override
    {
        if (!visible || radius <= 0) return RectT<double>();
        RectT<double> b(centre.x - radius, centre.y - radius * ratio, centre.x + radius, centre.y + radius * ratio);
        // The flat pie would otherwise have a box of zero height, and the decoration skips hit
        // tests and drawing when its screen box is empty.
        if (ratio == 0) b.bottom += 1e-5;
        return b;
    }
    // Angles are radians, and the sine is subtracted because y grows downwards: pi/2 gives the top
    // point, (centre.x, centre.y - radius * ratio).
    PointT<double> at(double a) const { return {centre.x + radius * std::cos(a), centre.y - radius * ratio * std::sin(a)}; }
    void HitTest(const PointT<double>& p, int type, std::vector<int>& hits) const override
    {
        if (!visible || id >= 0 || radius <= 0 || !(start < end)) return;
        // A pie of ratio 0 is degenerate: a flat segment along its horizontal diameter, with
        // no interior and an outline that is that segment.
        if (ratio == 0) {
            if (type != 0 && segDistance(p, {centre.x - radius, centre.y}, {centre.x + radius, centre.y}) <= 2.5)
                hits.push_back(id);
            return;
        }
        const double dx = p.x - centre.x;
        // Dividing by ratio turns the ellipse into a circle of the given radius, so one distance
        // serves both tests: with radius 10 and ratio 0.5, a point 5 below the centre has d 10 and
        // lies on the outline.
        const double dy = (p.y - centre.y) / ratio;
        const double d = std::sqrt(dx * dx + dy * dy);
        bool hit;
        if (type != 0) {
            hit = radius - 2.5 <= d && d <= radius + 2.5;
        } else {
            hit = d <= radius;
            // A sweep within 0.05 of a full turn counts as the whole ellipse. For a shorter one
            // the chord from start to end splits the ellipse, and p has to be on the same side as
            // the arc's middle point; a point on the chord counts as inside.
            if (hit && end - start < 6.233185307179586) {
                const PointT<double> a = at(start), b = at(end), m = at((start + end) / 2);
                auto side = [&](const PointT<double>& q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
                const double sm = side(m), sp = side(p);
                hit = (sm >= 0) == (sp >= 0) || sp == 0;
            }
        }
        if (hit) hits.push_back(id);
    }
    void UpdatePoints() override
    {
        count = 0;
        if (!visible || (radius <= 0 && start >= end)) return;
        const tAffineTransform<double>& T = owner->Transform();
        const PointT<double> o = T.map(PointT<double>(0, 0)), u = T.map(PointT<double>(1, 0));
        const double s = std::hypot(u.x - o.x, u.y - o.y);
        // Bigger pies on screen get more points: a scaled radius of 600 gives 250 segments, 150
        // gives 125, and tiny ones are raised to 6. The scale is taken from the x axis.
        int n = int(decoRoundHalfAway(250.0 * std::sqrt(std::fabs(s * radius) / 600.0)));
        // The upper limit is tied to the size of points: 250 segments make 251 points, and the
        // closing point is number 252, the last slot.
        n = std::clamp(n, 6, 250);
        for (int i = 0; i <= n; ++i) {
            const PointT<double> m = T.map(at(start + i * (end - start) / n));
            points[count++] = PointT<float>(float(m.x), float(m.y));
        }
        // Closes the figure only if its ends round to different pixels; a full turn already ends
        // where it began.
        if (decoRoundHalfAway(points[0].x) != decoRoundHalfAway(points[count - 1].x) ||
            decoRoundHalfAway(points[0].y) != decoRoundHalfAway(points[count - 1].y))
            points[count++] = points[0];
        const PointT<double> c = T.map(centre);
        viewCentre = PointT<float>(float(decoRoundHalfAway(c.x)), float(decoRoundHalfAway(c.y)));
    }
    void Paint(FastViewport* vp, const tRegion<int>&) override
    {
        if (!visible || radius <= 0 || !(start < end) || count == 0) return;
        if ((effect == 2 || effect == 7) && filled) vp->Draw_PieOverlay(viewCentre, points, count, paintColor());
        else paintLines(vp, points, count, true);
    }
    bool filled = false;
    PointT<double> centre;
    double radius = 0, ratio = 1, start = 0, end = 0;
    PointT<float> viewCentre;
    PointT<float> points[252];
    unsigned long count = 0;
};

// An image shown through a texture grid, or with draw effect 8 as the marching-ants outline
// of its mask.
class cShapeImage : public cDecoShape {
public:
    cShapeImage(Decoration* o, int id, bool vis, const PixelPlane& plane, const RectT<int>& rect,
                const PointT<double>& anchor)
        : cDecoShape(o, id, vis)
    {
        Update(plane, rect, anchor);
    }
    ~cShapeImage() override
    {
        // The order matters: clearing the job's shape under its mutex stops the worker from
        // posting to the receiver, and only then may the receiver go, taking queued calls with it.
        dropTrace();
        receiver.reset();
    }
    // Takes one of three ways: an empty plane leaves an empty pyramid, effect 8 starts an outline
    // trace, and other effects build a pyramid from the plane or its crop. The effect has to be
    // set before the call.
    void Update(const PixelPlane& plane, const RectT<int>& rect, const PointT<double>& a)
    {
        dropTrace();
        anchor = a;
        bounds = RectT<double>(0, 0, plane.width(), plane.height());
        if (plane.width() < 1 || plane.height() < 1) {
            pyramid = std::make_unique<DataPyramid>();
            grid.MarkFullDirty(nextTransaction());
            outline.MarkFullDirty(0);
            return;
        }
        if (effect == 8) {
            pyramid = std::make_unique<DataPyramid>();
            outline.MarkFullDirty(0);
            if (rect != RectT<int>(0, 0, plane.width(), plane.height())) {
                RectT<int> r = rect;
                r &= plane.bounds();
                // The crop starts again at 0,0: a rect from 10 to 50 inside the plane gives bounds
                // from 0 to 40.
                bounds = RectT<double>(0, 0, r.width(), r.height());
            }
            startTrace(plane, rect);
            return;
        }
        ProfilePtr profile = plane.profile();
        if (!profile) {
            const ColorSpace cs = plane.channelSet(FilterColor).colorSpace();
            profile = CMM::ManagerCMM_Profile()->Get(CMM::ManagerCMM_Profile()->ProfileName(cs));
        }
        auto p = std::make_unique<DataPyramid>();
        if (rect == RectT<int>(0, 0, plane.width(), plane.height())) {
            *p = plane;
            if (!p->profile()) p->setProfile(profile);
        } else {
            RectT<int> r = rect;
            r &= plane.bounds();
            if (r.isEmpty()) r = RectT<int>(0, 0, 0, 0);
            *p = DataPyramid(plane.pixelFormat(FilterColor | FilterAuxiliary), r.size(), profile);
            if (!r.isEmpty())
                copy(*p, plane, plane.channelSet(FilterColor | FilterAuxiliary), r, PointT<int>(0, 0));
            if (p->levelCount() > 0) bounds = RectT<double>(0, 0, p->level(0).width(), p->level(0).height());
        }
        // InitCache gave the grid a raw pointer to the old pyramid, so the grid is reset before
        // the assignment below destroys that pyramid.
        grid.ResetCacheEntry();
        pyramid = std::move(p);
        grid.MarkFullDirty(nextTransaction());
    }
    int Kind() const override { return 7; }
    RectT<double> Bounds() const override
    {
        if (!visible) return RectT<double>();
        // The anchor is the image point placed at the decoration's origin: a 20 x 10 image with
        // anchor (5,5) covers -5,-5 to 15,5.
        return RectT<double>(-anchor.x, -anchor.y, bounds.width() - anchor.x, bounds.height() - anchor.y);
    }
    void HitTest(const PointT<double>& p, int, std::vector<int>& hits) const override
    {
        if (!visible || id >= 0) return;
        const RectT<double> b = Bounds();
        if (p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom) hits.push_back(id);
    }
    void UpdatePoints() override {}
    // Returns true while tiles are still to be loaded, which makes the caller keep ShapesStale and
    // ask for another pass. For a visible image, ready is cleared first and set again only when
    // there is something to draw, so Paint skips it after an early exit.
    bool UpdateTextures(FastViewport* vp, tRegion<int>& scratch, const RectT<int>& v) override
    {
        if (!visible) return false;
        ready = false;
        const tAffineTransform<double> T = tAffineTransform<double>::translation(-anchor.x, -anchor.y) * owner->Transform();
        bool ok = true;
        const tAffineTransform<double> inv = T.inverted(&ok);
        if (!ok) return false;
        // Works backwards from the view to image pixels, so only the part on screen is loaded; a
        // transform without an inverse draws nothing.
        RectT<double> vis = inv.mapRect(RectT<double>(v.left, v.top, v.right, v.bottom));
        vis &= bounds;
        if (vis.isEmpty()) return false;
        if (effect == 8) {
            const RectT<int> r(int(std::floor(vis.left)), int(std::floor(vis.top)), int(std::ceil(vis.right)),
                               int(std::ceil(vis.bottom)));
            outline.Transform(r, v, T);
            outline.AddDirtyBackground(scratch, v, false);
            ready = true;
            // No further pass is needed even while a trace runs: its result calls
            // ShapeContentChanged, which raises ShapesStale again.
            return false;
        }
        if (!pyramid || pyramid->levelCount() == 0) return false;
        if (!grid.InitCache(pyramid.get(), pyramid->level(0).channelSet(FilterColor), vp->MonitorProfile()))
            return false;
        const PointT<double> o = T.map(PointT<double>(0, 0)), ux = T.map(PointT<double>(1, 0)),
                             uy = T.map(PointT<double>(0, 1));
        double scale = std::max(std::hypot(ux.x - o.x, ux.y - o.y), std::hypot(uy.x - o.x, uy.y - o.y));
        const int level = pyramid->GetLevelForScale(scale);
        // Each level halves the size, so level 2 divides by 4 and the visible range 100 to 300
        // becomes 25 to 75.
        const double f = double(1 << level);
        RectT<int> r(int(decoRoundHalfAway(vis.left / f)), int(decoRoundHalfAway(vis.top / f)),
                     int(decoRoundHalfAway(vis.right / f)), int(decoRoundHalfAway(vis.bottom / f)));
        r &= pyramid->level(level).bounds();
        if (r.isEmpty()) return false;
        tAffineTransform<double> LT = T;
        if (level > 0) LT = tAffineTransform<double>::scaling(f, f) * T;
        // Tiles are 128 pixels a side; the start rounds down and the end rounds up, so pixels 130
        // to 300 need tiles 1 and 2, with 3 as the exclusive end.
        RectT<int> tiles(r.left >> 7, r.top >> 7, (r.right + 127) >> 7, (r.bottom + 127) >> 7);
        if (tiles.right <= tiles.left) tiles.right = tiles.left + 1;
        if (tiles.bottom <= tiles.top) tiles.bottom = tiles.top + 1;
        // The filters of image items: by the pyramid's display flags and palette.
        const int flags = pyramid->averageLevelsWord();
        const bool paletteOk = !pyramid->palette() || pyramid->palette()->flag() != 0;
        const eTexFilter min = scale < 1.0 && flags != 0 && paletteOk ? FilterLinear : FilterNearest;
        const eTexFilter mag = (flags & 2) ? FilterLinear : FilterNearest;
        const int left = grid.UpdateTextures(tiles, level, PointT<double>(f, f), LT, min, mag, false);
        ready = true;
        return left != 0;
    }
    void Paint(FastViewport* vp, const tRegion<int>& region) override
    {
        if (!visible || !ready) return;
        if (effect == 8) {
            for (auto& s : outline.Shapes()) {
                if (s.flags == 0 || !region.intersects(s.bounds)) continue;
                if (!s.segments.empty()) vp->Draw_LineAnts(s.segments.data(), s.segments.size(), false, QColor(Qt::white));
                if (!s.strip.empty()) vp->Draw_LineAnts(s.strip.data(), s.strip.size(), true, QColor(Qt::white));
                s.flags = 2;
            }
            return;
        }
        if (!grid.IsValidCache() || grid.NodeCount() == 0) return;
        using TileFn = void (FastViewport::*)(const PointT<float>*, PointT<float>&, const SizeT<int>&, const cTexture2D&);
        // The effect picks a matching begin, tile and end call; end runs only after begin has
        // succeeded, and an effect without a case draws nothing.
        TileFn tile = nullptr;
        void (FastViewport::*endFn)() = nullptr;
        bool ok = false;
        switch (effect) {
        case 1: ok = vp->Draw_Protected_Beg(opacity); tile = &FastViewport::Draw_Protected; endFn = &FastViewport::Draw_Protected_End; break;
        case 2:
        case 7: ok = vp->Draw_Overlay_Beg(opacity, grid.TextureFmt()); tile = &FastViewport::Draw_Overlay; endFn = &FastViewport::Draw_Overlay_End; break;
        case 3: ok = vp->Draw_Direct_Beg(); tile = &FastViewport::Draw_Direct; endFn = &FastViewport::Draw_Direct_End; break;
        case 4: ok = vp->Draw_Direct3Map_Beg(); tile = &FastViewport::Draw_Direct3Map; endFn = &FastViewport::Draw_Direct3Map_End; break;
        case 5:
        case 6: ok = vp->Draw_Mask_Beg(effect == 6); tile = &FastViewport::Draw_Mask; endFn = &FastViewport::Draw_Mask_End; break;
        case 9: ok = vp->Draw_Contrast_Beg(); tile = &FastViewport::Draw_Contrast; endFn = &FastViewport::Draw_Contrast_End; break;
        default: return;
        }
        if (!ok) return;
        PointT<float> origin = grid.Node(0).corners[0];
        for (int i = 0; i < grid.NodeCount(); ++i) {
            auto& n = grid.Node(i);
            if (!(n.flags & 1u) || !n.texture || !n.texture->HasObject() || !region.intersects(n.screen)) continue;
            n.flags |= 2u;
            (vp->*tile)(n.corners, origin, n.dataSize, *n.texture);
        }
        (vp->*endFn)();
    }
    bool MarkFullDirty() override
    {
        // Returning true tells Decoration to raise its stale flags, which lets UpdateTextures run
        // again; outlines and direct-copy grids have nothing to mark here.
        if (effect == 8 || grid.DirectCopy()) return false;
        grid.MarkFullDirty(nextTransaction());
        return true;
    }
    bool IsResourcesGPU() const override { return grid.IsResourcesGPU(); }
    void CleanupGPU(FastViewport*) override { grid.CleanupGPU(); }

    bool TracePending() const override { return bool(trace); }
    const cVectorSelection* Outline() const override { return effect == 8 ? &outline : nullptr; }

    // The outline of an image is traced on a worker thread from a copy of the plane (sharing its
    // channels: a later write to the plane replaces the channel it writes); nothing is drawn
    // until it is in. `shape` is cleared when the shape goes or a newer trace takes its place;
    // the worker hands the result over only while it is set, under the mutex, so a queued call
    // never outlives its receiver.
    struct sTraceJob {
        QMutex mutex;
        cShapeImage* shape = nullptr;
    };
    void dropTrace()
    {
        if (!trace) return;
        {
            QMutexLocker lock(&trace->mutex);
            trace->shape = nullptr;
        }
        trace.reset();
    }
    void startTrace(const PixelPlane& plane, const RectT<int>& rect)
    {
        dropTrace();
        auto job = std::make_shared<sTraceJob>();
        job->shape = this;
        trace = job;
        // The raw pointer is used only under the mutex while job->shape is set, and the destructor
        // clears that before it frees the receiver.
        QObject* to = receiver.get();
        QThreadPool::globalInstance()->start([job, to, plane = PixelPlane(plane), rect]() mutable {
            auto result = std::make_shared<cVectorSelection::sTraced>(cVectorSelection::TraceImage(plane, rect));
            plane = PixelPlane();
            QMutexLocker lock(&job->mutex);
            if (!job->shape) return;
            // Queued, so the inner lambda runs later on the receiver's thread and can take the
            // same mutex without deadlock.
            QMetaObject::invokeMethod(
                to,
                [job, result]() {
                    cShapeImage* s = nullptr;
                    {
                        QMutexLocker l(&job->mutex);
                        s = job->shape;
                    }
                    // Ignores a result whose shape is gone or has started another trace since the
                    // call was queued.
                    if (!s || s->trace != job) return;
                    // Reset before the notice, so TracePending is already false for whoever reacts
                    // to the repaint; the captured job keeps the mutex alive meanwhile.
                    s->trace.reset();
                    s->outline.Install(std::move(*result));
                    s->owner->ShapeContentChanged();
                },
                Qt::QueuedConnection);
        });
    }

    std::unique_ptr<DataPyramid> pyramid;
    bool ready = false;
    RectT<double> bounds;
    PointT<double> anchor;
    cTextureGrid grid;
    cVectorSelection outline;
    std::shared_ptr<sTraceJob> trace;  // the outline's trace running (null: none)
    // A target for queued calls that dies with the shape; Qt drops calls still pending for a
    // destroyed receiver.
    std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
};

}  // namespace

cDecoShape::cDecoShape(Decoration* o, int i, bool v) : owner(o), id(i), visible(v) {}

QColor cDecoShape::paintColor() const
{
    QColor c = lineColor;
    c.setAlphaF(std::clamp(c.alphaF() * double(opacity), 0.0, 1.0));
    return c;
}

PointT<float> cDecoShape::toView(const PointT<double>& p) const
{
    const PointT<double> m = owner->Transform().map(p);
    return PointT<float>(float(decoRoundHalfAway(m.x)), float(decoRoundHalfAway(m.y)));
}

// Effect 8 takes no style, width or opacity; effects outside 2, 7, 8 and 9 draw no lines.
void cDecoShape::paintLines(FastViewport* vp, const PointT<float>* pts, unsigned long n, bool strip) const
{
    if (effect == 2 || effect == 7) vp->Draw_LineOverlay(pts, n, strip, paintColor(), lineStyle, float(lineWidth));
    else if (effect == 8) vp->Draw_LineAnts(pts, n, strip, lineColor);
    else if (effect == 9) vp->Draw_LineContrast(pts, n, strip, lineStyle, float(lineWidth));
}

Decoration::Decoration() = default;
Decoration::~Decoration() = default;

// Takes ownership and stamps the shape with the decoration's current pen, effect and opacity; a
// later UpdateOpacity or UpdateLineColor changes the one shape found, not these defaults.
void Decoration::add(cDecoShape* s)
{
    s->effect = m_effect;
    s->opacity = m_opacity;
    s->lineColor = m_lineColor;
    s->lineStyle = m_lineStyle;
    s->lineWidth = m_lineWidth;
    m_shapes.emplace_back(s);
    m_flags |= BoundsStale | ShapesStale;
}

void Decoration::BeginConstruct(DataView::DrawEffect effect, float opacity, bool visible, ePriority priority)
{
    // The assignment also clears Connected, Shown and Updating. m_lastDrawn is left as it is, so
    // the next AddDirtyBackgroundGPU can still redraw what the old shapes covered.
    m_flags = UnderConstruction | BoundsStale | ShapesStale | (visible ? unsigned(Visible) : 0u);
    m_priority = priority;
    m_local = RectT<double>();
    m_effect = effect;
    m_opacity = opacity;
    m_lineColor = Qt::black;
    m_lineStyle = DataView::LineSolid;
    m_lineWidth = 1.0;
    m_shapes.clear();
    m_transform = tAffineTransform<double>();
}

void Decoration::DrawDots(const PointT<double>* p, unsigned long n, bool v, int id) { add(new cShapePoints(this, id, v, 1, p, n)); }
void Decoration::DrawLine(double x1, double y1, double x2, double y2, bool v, int id)
{
    add(new cShapeLine(this, id, v, x1, y1, x2, y2));
}
void Decoration::DrawLines(const PointT<double>* p, unsigned long n, bool v, int id) { add(new cShapePoints(this, id, v, 3, p, n)); }
void Decoration::DrawPolyline(const PointT<double>* p, unsigned long n, bool v, int id) { add(new cShapePoints(this, id, v, 4, p, n)); }
void Decoration::DrawArea(double x1, double y1, double x2, double y2, bool f, bool v, int id)
{
    add(new cShapeArea(this, id, v, x1, y1, x2, y2, f));
}
void Decoration::DrawPie(const PointT<double>& c, double r, double ratio, double s, double e, bool f, bool v, int id)
{
    add(new cShapePie(this, id, v, c, r, ratio, s, e, f));
}
void Decoration::DrawImage(const PixelPlane& plane, const RectT<int>& rect, const PointT<double>& anchor, bool v, int id)
{
    // The shape is first made from an empty plane, because Update looks at the effect and add is
    // what sets it; with the real plane in the constructor, Update would choose its path before
    // the effect is known.
    auto* s = new cShapeImage(this, id, v, PixelPlane(), RectT<int>(), anchor);
    add(s);
    s->Update(plane, rect, anchor);
}

// Shown needs both the decoration's own Visible and at least one visible shape, so an empty
// decoration is never shown.
void Decoration::updateShown()
{
    m_flags &= ~unsigned(Shown);
    if (m_flags & Visible)
        for (const auto& s : m_shapes)
            if (s->visible) {
                m_flags |= Shown;
                break;
            }
}

void Decoration::EndConstruct()
{
    updateShown();
    CalcLocalBounds();
    m_flags &= ~unsigned(UnderConstruction);
}

// Closes a batch of Update calls: those change shapes without a signal, so the repaint comes from
// here, after Shown and the local bounds are current.
void Decoration::EndUpdate()
{
    m_flags &= ~unsigned(Updating);
    updateShown();
    if (m_flags & BoundsStale) CalcLocalBounds();
    if (m_flags & Connected) emit Repaint(m_lastDrawn.isEmpty());
}

// Showing goes through updateShown since all shapes may be hidden; hiding clears both flags
// outright.
void Decoration::SetVisible(bool v)
{
    if (bool(m_flags & Visible) == v) return;
    if (v) {
        m_flags |= Visible;
        updateShown();
    } else {
        m_flags &= ~unsigned(Visible | Shown);
    }
    m_flags |= BoundsStale;
    if (connectedIdle()) emit Repaint(true);
}

void Decoration::SetConnected(bool c)
{
    if (c) m_flags |= Connected;
    else m_flags &= ~unsigned(Connected);
}

void Decoration::SetTransform(const DAffineTransform& t)
{
    m_transform = t;
    m_flags |= BoundsStale | ShapesStale;
    if (connectedIdle() && (m_flags & Shown)) emit Repaint(false);
}

// Id 0 is never found, so such shapes cannot be updated; with duplicate ids the first one added
// wins. Kind 0 accepts any kind, while a fixed kind makes the callers' static_cast valid.
cDecoShape* Decoration::find(int id, int kind) const
{
    if (id == 0) return nullptr;
    for (const auto& s : m_shapes)
        if (s->id == id && (kind == 0 || s->Kind() == kind)) return s.get();
    return nullptr;
}

bool Decoration::IsVisible(int id) const
{
    cDecoShape* s = find(id);
    return s && s->visible;
}
void Decoration::UpdateVisible(int id, bool v)
{
    if (cDecoShape* s = find(id); s && s->visible != v) {
        s->visible = v;
        m_flags |= BoundsStale | ShapesStale;
    }
}
void Decoration::UpdateOpacity(int id, float o)
{
    if (cDecoShape* s = find(id)) s->opacity = o;
}
void Decoration::UpdateLineColor(int id, const QColor& c)
{
    if (cDecoShape* s = find(id)) s->lineColor = c;
}
void Decoration::UpdateLineStyle(int id, DataView::LineStyle st)
{
    if (cDecoShape* s = find(id)) s->lineStyle = st;
}
void Decoration::UpdateLine(int id, double x1, double y1, double x2, double y2)
{
    if (auto* s = static_cast<cShapeLine*>(find(id, 2))) {
        s->a = {x1, y1};
        s->b = {x2, y2};
        m_flags |= BoundsStale | ShapesStale;
    }
}
// Asks for kind 3 while UpdatePolyline asks for 4: both are cShapePoints, and an id that belongs
// to the other kind leaves its shape unchanged.
void Decoration::UpdateLines(int id, const PointT<double>* p, unsigned long n)
{
    if (auto* s = static_cast<cShapePoints*>(find(id, 3))) {
        s->Set(p, n);
        m_flags |= BoundsStale | ShapesStale;
    }
}
void Decoration::UpdatePolyline(int id, const PointT<double>* p, unsigned long n)
{
    if (auto* s = static_cast<cShapePoints*>(find(id, 4))) {
        s->Set(p, n);
        m_flags |= BoundsStale | ShapesStale;
    }
}
void Decoration::UpdateArea(int id, double x1, double y1, double x2, double y2, bool f)
{
    if (auto* s = static_cast<cShapeArea*>(find(id, 5))) {
        s->Set(x1, y1, x2, y2, f);
        m_flags |= BoundsStale | ShapesStale;
    }
}
void Decoration::UpdatePie(int id, const PointT<double>& c, double r, double ratio, double st, double e, bool f)
{
    if (auto* s = static_cast<cShapePie*>(find(id, 6))) {
        s->Set(c, r, ratio, st, e, f);
        m_flags |= BoundsStale | ShapesStale;
    }
}
void Decoration::UpdateImage(int id, const PixelPlane& plane, const RectT<int>& rect, const PointT<double>& anchor)
{
    if (auto* s = static_cast<cShapeImage*>(find(id, 7))) {
        s->Update(plane, rect, anchor);
        m_flags |= BoundsStale | ShapesStale;
    }
}

void Decoration::SetClipperItem(GPU::ClipperItem* c)
{
    // Setting the same item twice returns here, or its signals would be connected twice.
    if (c == m_clip) return;
    if (m_clip) disconnect(m_clip, nullptr, this, nullptr);
    m_clip = c;
    if (c) {
        connect(c, &QObject::destroyed, this, &Decoration::ClipperDestroyed);
        connect(c, &GPU::ClipperItem::Invalidate, this, &Decoration::ClipperItemUpdated);
    }
    if (connectedIdle() && !(m_flags & UnderConstruction)) emit Repaint(true);
}

void Decoration::ClipperItemUpdated()
{
    if (connectedIdle() && !(m_flags & UnderConstruction)) emit Repaint(true);
}

void Decoration::ClipperDestroyed(QObject* obj)
{
    // A clip item destroyed while attached detaches itself: the decoration draws unclipped
    // from now on and asks for a full repaint of what it covered.
    if (obj != static_cast<QObject*>(m_clip)) return;
    // The destroyed signal comes from the QObject destructor, when the ClipperItem part is already
    // gone, so the pointer may only be compared or cleared.
    qCritical("Clipper Item destroyed before disconnect from decoration\n");
    m_clip = nullptr;
    if (connectedIdle() && !(m_flags & UnderConstruction)) emit Repaint(true);
}

void Decoration::CalcLocalBounds()
{
    m_local = UnionOfShapeBounds(m_shapes);
    m_flags |= BoundsStale;
}

RectT<double> Decoration::ScreenBounds()
{
    if (m_flags & BoundsStale) {
        // The one stale flag stands for the local bounds too: a geometry update that no
        // EndUpdate has closed yet must not leave them behind once the flag is cleared here.
        m_local = UnionOfShapeBounds(m_shapes);
        m_flags &= ~unsigned(BoundsStale);
        m_screen = ScreenBoxOf(m_local, m_transform);
    }
    return m_screen;
}

std::vector<int> Decoration::HitTest(const PointT<double>& point, eHitTestType type)
{
    std::vector<int> hits;
    if (!(m_flags & Shown)) return hits;
    RectT<double> b = ScreenBounds();
    if (m_clip && !m_clip->LocalBounds().isEmpty()) {
        // A keep-inside clip narrows the box; a cut-out matters only when it covers the whole box,
        // and a partial one leaves it as it is.
        const RectT<double> cb = m_clip->ScreenBounds();
        if (m_clip->IsKeepInside()) b &= cb;
        else if (cb.left <= b.left && cb.top <= b.top && cb.right >= b.right && cb.bottom >= b.bottom)
            b = RectT<double>();
    }
    if (b.isEmpty() || !(point.x >= b.left && point.x < b.right && point.y >= b.top && point.y < b.bottom)) return hits;
    bool ok = true;
    // Shapes are tested in local coordinates, so their tolerances are local units: under a scale
    // of 2, 2.5 units are 5 view pixels.
    const PointT<double> local = m_transform.inverted(&ok).map(point);
    if (!ok) return hits;
    for (const auto& s : m_shapes) s->HitTest(local, type, hits);
    return hits;
}

void Decoration::ShapeContentChanged()
{
    m_flags |= ShapesStale;
    if (connectedIdle() && (m_flags & Shown)) emit Repaint(false);
}

bool Decoration::OutlineTracesPending() const
{
    for (const auto& s : m_shapes)
        if (s->TracePending()) return true;
    return false;
}

bool Decoration::MarkFullDirty()
{
    bool any = false;
    // The call stands left of ||, so it runs for every shape even after one has returned true.
    for (const auto& s : m_shapes) any = s->MarkFullDirty() || any;
    if (any) m_flags |= BoundsStale | ShapesStale;
    return any;
}

// Brings stale shapes up to date and adds to dirty the union of the area drawn last time and the
// area covered now, so both the old and the new place are redrawn.
bool Decoration::AddDirtyBackgroundGPU(FastViewport* vp, tRegion<int>& dirty, const RectT<int>& view, bool,
                                       int& animationRequests)
{
    auto addArea = [&](RectT<int> r) -> bool {
        r &= view;
        if (r.isEmpty()) return false;
        dirty.Include(r);
        return true;
    };
    if (!(m_flags & Shown) || ScreenBounds().isEmpty()) {
        // Hidden now but drawn before: the old area is given up once for repainting and then
        // forgotten.
        if (m_lastDrawn.isEmpty()) return false;
        RectT<int> r = m_lastDrawn;
        r &= view;
        if (!r.isEmpty()) {
            dirty.Include(r);
            m_lastDrawn = RectT<int>();
            return true;
        }
        m_lastDrawn = r;
        return false;
    }
    if (m_flags & ShapesStale) {
        bool work = false;
        for (const auto& s : m_shapes) {
            if (s->Kind() == 7) work = s->UpdateTextures(vp, dirty, view) || work;
            else s->UpdatePoints();
        }
        // With tiles left, ShapesStale stays set and another repaint is requested, so loading goes
        // on in the next pass.
        if (work) vp->Repaint(1);
        else m_flags &= ~unsigned(ShapesStale);
    }
    const RectT<double> sb = ScreenBounds();
    const RectT<int> b(int(std::floor(sb.left)), int(std::floor(sb.top)), int(std::ceil(sb.right)),
                       int(std::ceil(sb.bottom)));
    RectT<int> current;
    if (view.intersects(RectT<int>(b.left - 1, b.top - 1, b.right + 1, b.bottom + 1))) {
        // At least one pixel of margin, snapped to 8: a box from 17 to 41 becomes 16 to 48.
        current = RectT<int>(decoFloorTo8(b.left - 1), decoFloorTo8(b.top - 1), decoFloorTo8(b.right + 8),
                             decoFloorTo8(b.bottom + 8));
        m_lastDrawn |= current;
        for (const auto& s : m_shapes)
            if (s->effect == 8) ++animationRequests;
    }
    if (!m_lastDrawn.isEmpty() && addArea(m_lastDrawn)) {
        // From here only the present area counts; keeping the union would make it grow with each
        // move.
        m_lastDrawn = current;
        return true;
    }
    m_lastDrawn = current;
    return !current.isEmpty();
}

bool Decoration::CanPaintGPU(const tRegion<int>& region) const
{
    if (!(m_flags & Shown)) return false;
    // ScreenBounds may refresh the cached box, hence the cast in a const method.
    const RectT<double> sb = const_cast<Decoration*>(this)->ScreenBounds();
    if (sb.isEmpty()) return false;
    return region.intersects(RectT<int>(int(std::floor(sb.left)) - 1, int(std::floor(sb.top)) - 1,
                                        int(std::ceil(sb.right)) + 1, int(std::ceil(sb.bottom)) + 1));
}

// Draws in the order of adding, so later shapes lie on top, from the points and textures that
// AddDirtyBackgroundGPU prepared.
void Decoration::PaintGPU(FastViewport* vp, const tRegion<int>& region)
{
    for (const auto& s : m_shapes) s->Paint(vp, region);
}

bool Decoration::IsResourcesGPU() const
{
    for (const auto& s : m_shapes)
        if (s->IsResourcesGPU()) return true;
    return false;
}

void Decoration::CleanupGPU(FastViewport* vp)
{
    for (const auto& s : m_shapes) s->CleanupGPU(vp);
    m_lastDrawn = RectT<int>();
}

}  // namespace Nemro::GPU
