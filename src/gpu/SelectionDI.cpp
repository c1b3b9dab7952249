/*
 * Turns the mask channel of a pyramid into outline polylines and draws them over the image. In
 * each frame AddDirtyBackgroundGPU picks the pyramid level for the current scale, starts a worker
 * trace if the outline is out of date, maps the last installed outline to viewport pixels and
 * reports its rectangles as dirty; CanPaintGPU and PaintGPU then rely on the state that pass left
 * behind. A finished trace comes back through a queued call and replaces the outline in one step.
 * The Init overloads of cVectorSelection do the same tracing synchronously.
 */
#include "gpu/SelectionDI.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include "gpu/FastViewport.h"

namespace Nemro::GPU {

using namespace Nemro::DataStorage;

namespace {

// Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives -3, where
// floor(v + 0.5) alone would give -2.
int selectionRha(double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// The mask of a set of channels: Gray; else the only channel; else the lowest of two or more
// of Alpha, Mask, Selection and Extra; else the lowest channel.
Channel chooseMask(const ChannelSet& all, const ChannelSet& aux)
{
    if (all.contains(Gray)) return Gray;
    if (all.count() == 1) return all.front();
    // One auxiliary channel beside colour channels is not enough to win here; the choice then
    // falls to the front of the whole set.
    if (aux.count() >= 2) return aux.front();
    return all.isEmpty() ? ChannelNone : all.front();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Outline

namespace {

std::mutex& traceHookMutex()
{
    static std::mutex m;
    return m;
}

std::function<void()>& traceHook()
{
    static std::function<void()> hook;
    return hook;
}

void runTraceHook()
{
    // The hook is copied under the lock and called after it is released, so a hook that blocks or
    // calls SetTraceHook itself does not deadlock.
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(traceHookMutex());
        hook = traceHook();
    }
    if (hook) hook();
}

}  // namespace

// The hook runs at the start of TraceMask and Trace, on whichever thread does the tracing, so it
// must be callable from a pool worker. An empty function turns it off.
void cVectorSelection::SetTraceHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(traceHookMutex());
    traceHook() = std::move(hook);
}

bool cVectorSelection::Init(const DataChannel* mask)
{
    // While the outline is not dirty the mask is not looked at; a different mask takes effect
    // after MarkFullDirty or MarkPartialDirty.
    if (!m_dirty) return true;
    return Install(TraceMask(mask));
}

cVectorSelection::sTraced cVectorSelection::TraceMask(const DataChannel* mask)
{
    runTraceHook();
    sTraced t;
    if (!mask) return t;
    DataChannel converted;
    // The contour is cut at 127 in 8-bit data, so other types are converted first. The converted
    // channel is declared outside this block because mask points to it for the rest of the
    // function.
    if (mask->type() != TypeUInt8) {
        converted = DataChannel(mask->size(), TypeUInt8);
        converted.copy(*mask, RectT<int>(0, 0, mask->width(), mask->size().height), PointT<int>(0, 0));
        mask = &converted;
    }
    std::vector<Vectorizer::sSegment> segments;
    const bool whole =
        Vectorizer::Make(*mask, RectT<int>(0, 0, mask->width(), mask->size().height), 127, segments, SegmentBudget);
    t.segments = segments.size();
    if (!whole) {
        // Too fine to be drawn whole: traced from the halvings of the mask.
        segments.clear();
        // Level 0 of this pyramid is the mask that has just overrun the budget, so the search
        // starts at level 1. The extent is kept in full-size pixels because GroupsBounds clips the
        // scaled-up bounds to it.
        const DataPyramid halvings(PixelPlane(*mask, Selection));
        t.extent = RectT<int>(0, 0, mask->width(), mask->size().height);
        traceLevels(halvings, Selection, 1, t);
        return t;
    }
    if (segments.empty()) {
        t.ok = false;
        return t;
    }
    t.polylines = Vectorizer::PolylineSegments(segments, t.points);
    t.groups = makeGroups(t.points, t.polylines);
    t.ok = !t.groups.empty();
    return t;
}

// For a part of the plane, the polylines are relative to the top left corner of the clipped
// rectangle, not to the plane: the part is copied to (0, 0) of its own pyramid before it is
// traced.
cVectorSelection::sTraced cVectorSelection::TraceImage(const PixelPlane& plane, const RectT<int>& rect)
{
    if (rect == RectT<int>(0, 0, plane.width(), plane.height())) {
        const Channel c = chooseMask(plane.channelSet(FilterAll), plane.channelSet(FilterAuxiliary));
        return TraceMask(c == ChannelNone ? nullptr : plane.channelReadOnly(c));
    }
    RectT<int> r = rect;
    r &= plane.bounds();
    // A pyramid holds colour channels and ids 13 to 16 only; the mask is one of them.
    const ChannelFilter held = FilterColor | FilterAuxiliary;
    DataPyramid part(plane.pixelFormat(held), r.size(), plane.profile());
    if (!r.isEmpty()) copy(part, plane, plane.channelSet(held), r, PointT<int>(0, 0));
    return Trace(&part, 0);
}

bool cVectorSelection::Init(const PixelPlane* plane)
{
    if (!m_dirty) return true;
    if (!plane) return Init(static_cast<const DataChannel*>(nullptr));
    const Channel c = chooseMask(plane->channelSet(FilterAll), plane->channelSet(FilterAuxiliary));
    return Init(c == ChannelNone ? nullptr : plane->channelReadOnly(c));
}

bool cVectorSelection::Init(const DataPyramid* pyramid) { return Init(pyramid, 0); }

// With five levels, 7 becomes 4 and -1 becomes 0; a null or empty pyramid gives 0.
int cVectorSelection::ClampLevel(const DataPyramid* pyramid, int level)
{
    const int levels = pyramid ? pyramid->levelCount() : 0;
    return std::clamp(level, 0, std::max(0, levels - 1));
}

bool cVectorSelection::Init(const DataPyramid* pyramid, int level)
{
    level = ClampLevel(pyramid, level);
    // Compared with the level asked for, not with m_level: the trace may have settled on a coarser
    // level, and a comparison with that one would trace again on every call.
    if (!m_dirty && level == m_requestedLevel) return true;
    return Install(Trace(pyramid, level));
}

// Works on its arguments and a local result without touching an outline object, which lets a pool
// thread run it while the GUI thread goes on drawing the old outline. Install then takes the
// result over.
cVectorSelection::sTraced cVectorSelection::Trace(const DataPyramid* pyramid, int level, bool simplify)
{
    runTraceHook();
    sTraced t;
    const int levels = pyramid ? pyramid->levelCount() : 0;
    if (levels == 0) return t;
    const PyramidLevel& l0 = pyramid->level(0);
    const Channel c = chooseMask(l0.channelSet(FilterColor | FilterAuxiliary), l0.channelSet(FilterAuxiliary));
    if (c == ChannelNone) return t;
    t.requestedLevel = t.level = ClampLevel(pyramid, level);
    t.extent = l0.bounds();
    traceLevels(*pyramid, c, t.level, t);
    // Doing this here spares Transform the simplification on the GUI thread when the scale first
    // drops below 0.5.
    if (simplify && t.polylines > 0) t.simplifiedPolylines = Vectorizer::Simplify(t.simplified, t.points, t.polylines);
    return t;
}

bool cVectorSelection::Install(sTraced&& t)
{
    // Must come first: it saves the rectangles of the shapes on screen for erasing before the data
    // behind them is replaced.
    ClearPolyGroups();
    m_dirty = false;
    m_requestedLevel = t.requestedLevel;
    m_level = t.level;
    m_extent = t.extent;
    m_tracedSegments = t.segments;
    m_polylines = t.polylines;
    m_points = std::move(t.points);
    m_groups = std::move(t.groups);
    m_simplifiedPolylines = t.simplifiedPolylines;
    m_simplified = std::move(t.simplified);
    // No real axis length is negative, so the next Transform cannot take its early return and has
    // to build new shapes.
    m_lastAxis[0] = m_lastAxis[1] = -1;
    return t.ok;
}

// Tries one level after another, from `first` towards the coarser ones, until a contour fits the
// segment budget. If level 1 overruns it and level 2 fits, out.level is 2 and the points are in
// pixels of level 2, a quarter of the image's scale.
void cVectorSelection::traceLevels(const DataPyramid& p, Channel c, int first, sTraced& out)
{
    const DataPyramid* pyramid = &p;
    const int levels = p.levelCount();
    std::vector<Vectorizer::sSegment> segments;
    for (int L = first; L < levels; ++L) {
        const PyramidLevel& pl = pyramid->level(L);
        const DataChannel* mask = L == 0 ? pyramid->channelReadOnly(c) : pl.channelReadOnly(pl.bounds(), c);
        if (!mask) return;
        DataChannel converted;
        if (mask->type() != TypeUInt8) {
            converted = DataChannel(mask->size(), TypeUInt8);
            converted.copy(*mask, RectT<int>(0, 0, mask->width(), mask->size().height), PointT<int>(0, 0));
            mask = &converted;
        }
        const bool whole = Vectorizer::Make(*mask, RectT<int>(0, 0, mask->width(), mask->size().height), 127,
                                            segments, SegmentBudget);
        // Includes the segments of levels that were given up, so the sum can exceed what the final
        // outline holds.
        out.segments += segments.size();
        if (!whole) {
            segments.clear();
            continue;
        }
        out.level = L;
        // A level without any contour ends the search; coarser levels are not tried.
        if (segments.empty()) {
            out.ok = false;
            return;
        }
        out.polylines = Vectorizer::PolylineSegments(segments, out.points);
        out.groups = makeGroups(out.points, out.polylines);
        out.ok = !out.groups.empty();
        return;
    }
    // Reached when no level fitted the budget.
    out.ok = false;
}

// The point array is a chain of groups: a header entry, whose y is the index of the next header,
// followed by the group's points. A header at 0 with y = 5 gives first = 1 and count = 4, and the
// next header is at 5.
std::vector<cVectorSelection::sGroup> cVectorSelection::makeGroups(const std::vector<Vectorizer::sPolyPoint>& points,
                                                                   int count)
{
    std::vector<sGroup> groups(size_t(std::max(count, 0)), sGroup());
    size_t h = 0;
    for (int g = 0; g < count && h < points.size(); ++g) {
        // The end is forced to lie past the header and within the array, so the loop advances even
        // when a header holds a bad index.
        const size_t e = std::min(points.size(), size_t(std::max<int32_t>(points[h].y, int32_t(h + 1))));
        sGroup& grp = groups[size_t(g)];
        grp.first = int(h + 1);
        grp.count = int(e - h - 1);
        RectT<int> b;
        for (size_t i = h + 1; i < e; ++i) {
            const auto& p = points[i];
            // Right and bottom are exclusive, so a point covers one pixel: points (2, 3) and (6,
            // 3) give the bounds 2, 3, 7, 4.
            if (i == h + 1) b = RectT<int>(p.x, p.y, p.x + 1, p.y + 1);
            else {
                b.left = std::min(b.left, p.x);
                b.top = std::min(b.top, p.y);
                b.right = std::max(b.right, p.x + 1);
                b.bottom = std::max(b.bottom, p.y + 1);
            }
        }
        grp.bounds = b;
        h = e;
    }
    return groups;
}

void cVectorSelection::FillGroups(const std::vector<Vectorizer::sPolyPoint>& points, int count)
{
    m_groups = makeGroups(points, count);
    m_shapes.clear();
    m_lastVisible = RectT<int>();
    m_lastAxis[0] = m_lastAxis[1] = -1;
}

void cVectorSelection::ClearPolyGroups()
{
    // What is on screen now has to be repainted once the shapes are gone; AddLastDirtyBackground
    // hands these rectangles over in a later frame.
    for (const sShape& s : m_shapes)
        if (!s.bounds.isEmpty()) m_lastDrawn.Include(s.bounds);
    m_lastVisible = RectT<int>();
    m_shapes.clear();
    m_groups.clear();
    m_simplifiedInUse = 0;
    m_polylines = 0;
    m_simplifiedPolylines = 0;
    m_points.clear();
    m_simplified.clear();
}

void cVectorSelection::MarkFullDirty(int)
{
    m_dirty = true;
    ClearPolyGroups();
}

void cVectorSelection::MarkPartialDirty(int)
{
    m_dirty = true;
    ClearPolyGroups();
}

// Bounds in full-size image pixels, empty while the outline is dirty. At level 2 a right edge of
// 26 becomes 104, which the extent cuts to 101 in an image 101 pixels wide.
RectT<double> cVectorSelection::GroupsBounds() const
{
    if (m_dirty) return RectT<double>();
    RectT<double> r;
    for (const sGroup& g : m_groups)
        if (g.count >= 2 && !g.bounds.isEmpty()) r |= g.bounds;
    if (m_level == 0 || r.isEmpty()) return r;
    const double f = double(1 << m_level);
    r = RectT<double>(r.left * f, r.top * f, r.right * f, r.bottom * f);
    return r & RectT<double>(m_extent.left, m_extent.top, m_extent.right, m_extent.bottom);
}

void cVectorSelection::Transform(const RectT<int>& visible0, const RectT<int>&, const tAffineTransform<double>& M0)
{
    // The polylines are in pixels of the traced level.
    const double f = double(1 << m_level);
    // M takes points of the traced level to the viewport: at level 2 the point (10, 5) stands for
    // image pixel (40, 20), which M0 then maps. The visible rectangle goes the other way and is
    // rounded outwards, so no partly visible pixel is lost.
    const tAffineTransform<double> M = m_level ? tAffineTransform<double>::scaling(f, f) * M0 : M0;
    const RectT<int> visible =
        m_level ? RectT<int>(int(std::floor(visible0.left / f)), int(std::floor(visible0.top / f)),
                             int(std::ceil(visible0.right / f)), int(std::ceil(visible0.bottom / f)))
                : visible0;
    const PointT<double> o = M.map(PointT<double>(0, 0)), ux = M.map(PointT<double>(1, 0)),
                         uy = M.map(PointT<double>(0, 1));
    // The length in the viewport of one traced pixel along each axis.
    const double ax = std::hypot(ux.x - o.x, ux.y - o.y), ay = std::hypot(uy.x - o.x, uy.y - o.y);
    const int tx = selectionRha(o.x), ty = selectionRha(o.y);
    const double eps = double(1e-6f);
    // With the same visible area, pixel size and rounded origin, the shapes of the last call are
    // kept, which saves mapping every point again while nothing but the animation moves.
    if (visible == m_lastVisible && std::fabs(ax - m_lastAxis[0]) <= eps && std::fabs(ay - m_lastAxis[1]) <= eps &&
        tx == m_lastTx && ty == m_lastTy && !m_shapes.empty())
        return;
    m_lastVisible = visible;
    m_lastAxis[0] = ax;
    m_lastAxis[1] = ay;
    m_lastTx = tx;
    m_lastTy = ty;
    const double s = std::max(ax, ay);
    // Offset, in traced pixels, that leads to the last viewport pixel of a traced pixel. At s = 4
    // it is 0.75, so x + 0.75 maps to 4x + 3 from the origin, where x + 1 would already be the
    // neighbour's first pixel.
    const double d = 1.0 - 1.0 / s;
    // s is the size of a traced pixel, not the image scale: at an image scale of 0.2 and level 2
    // it is 0.8, and the full polylines stay in use.
    if (s < 0.5 && !m_simplifiedInUse) {
        m_simplifiedInUse = 1;
        if (m_simplified.empty()) m_simplifiedPolylines = Vectorizer::Simplify(m_simplified, m_points, m_polylines);
        FillGroups(m_simplified, m_simplifiedPolylines);
        // FillGroups has reset these values, so they are stored again; otherwise the next
        // identical frame would miss the early return.
        m_lastVisible = visible;
        m_lastAxis[0] = ax;
        m_lastAxis[1] = ay;
    } else if (s >= 0.5 && m_simplifiedInUse) {
        m_simplifiedInUse = 0;
        FillGroups(m_points, m_polylines);
        m_lastVisible = visible;
        m_lastAxis[0] = ax;
        m_lastAxis[1] = ay;
    }
    // Chosen after the switch above, because the groups index into exactly this array.
    const std::vector<Vectorizer::sPolyPoint>& pts = m_simplifiedInUse ? m_simplified : m_points;
    auto viewRect = [&](const RectT<int>& b) {
        // All four corners are mapped and sorted, so a transform that mirrors or rotates still
        // gives a proper rectangle.
        const PointT<double> c[4] = {M.map(PointT<double>(b.left, b.top)), M.map(PointT<double>(b.right, b.top)),
                                     M.map(PointT<double>(b.right, b.bottom)), M.map(PointT<double>(b.left, b.bottom))};
        double x0 = c[0].x, y0 = c[0].y, x1 = x0, y1 = y0;
        for (const auto& p : c) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        return RectT<int>(int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1)));
    };
    auto mapGroup = [&](const sGroup& g, std::vector<PointT<float>>& out) {
        // X and Y carry the far-side offset from one point to the next, so that both ends of an
        // edge get the same one. With d = 0.75, a point of kind 1 gets (0.75, 0) and sets X; a
        // following point of kind 0 gets (0.75, 0) too and clears both flags.
        bool X = false, Y = false;
        for (int i = 0; i < g.count; ++i) {
            const auto& p = pts[size_t(g.first + i)];
            double ox, oy;
            if (s <= 1) {
                // At one viewport pixel or less per traced pixel there is no far side to choose,
                // so all points get the same shift.
                ox = oy = d / 2;
            } else if (!(p.kind & 1u)) {
                ox = X ? d : 0;
                oy = Y ? d : 0;
                X = Y = false;
            } else if (!(p.kind & 2u)) {
                ox = d;
                oy = Y ? d : 0;
                X = true;
                Y = false;
            } else {
                ox = X ? d : 0;
                oy = d;
                X = false;
                Y = true;
            }
            const PointT<double> m = M.map(PointT<double>(p.x + ox, p.y + oy));
            out.push_back(PointT<float>(float(selectionRha(m.x)), float(selectionRha(m.y))));
        }
    };
    auto used = [&](const sGroup& g, RectT<int>& clipped) {
        if (g.count < 2 || g.bounds.isEmpty()) return false;
        clipped = g.bounds & visible;
        return !clipped.isEmpty();
    };
    m_shapes.clear();
    const int n = int(m_groups.size());
    if (n <= 49) {
        // One shape per group, at the same index. Groups that are too short or out of view leave a
        // shape without points, which PaintGPU skips by its flags.
        m_shapes.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            RectT<int> c;
            if (!used(m_groups[size_t(i)], c)) continue;
            sShape& sh = m_shapes[size_t(i)];
            sh.strip.reserve(size_t(m_groups[size_t(i)].count));
            mapGroup(m_groups[size_t(i)], sh.strip);
            sh.flags = 1;
            // Covers the visible part of the group, although the whole polyline was mapped; this
            // keeps the dirty area small.
            sh.bounds = viewRect(c);
        }
        return;
    }
    m_shapes.resize(50);
    // Spreads many groups over 50 shapes to limit the draw calls: 120 groups give 3 per shape, so
    // shapes 0 to 39 are filled and 40 to 49 stay empty.
    const int per = int(std::ceil(float(n) / 50.0f));
    for (int k = 0; k < 50; ++k) {
        sShape& sh = m_shapes[size_t(k)];
        sh.segments.reserve(size_t(per) * 30);
        for (int gi = k * per; gi < std::min(n, k * per + per); ++gi) {
            RectT<int> c;
            if (!used(m_groups[size_t(gi)], c)) continue;
            std::vector<PointT<float>> mapped;
            mapGroup(m_groups[size_t(gi)], mapped);
            // Stored as separate point pairs, so that groups sharing a shape are not joined by a
            // line: a polyline of 4 points becomes 3 segments, or 6 entries.
            for (size_t i = 1; i < mapped.size(); ++i) {
                sh.segments.push_back(mapped[i - 1]);
                sh.segments.push_back(mapped[i]);
            }
            sh.bounds |= viewRect(c);
        }
        if (!sh.segments.empty()) sh.flags = 1;
    }
}

bool cVectorSelection::AddLastDirtyBackground(tRegion<int>& dirty, const RectT<int>& view)
{
    if (m_lastDrawn.isEmpty()) return false;
    tRegion<int> r = m_lastDrawn;
    r.ClipTo(view);
    if (r.isEmpty()) return false;
    for (const RectT<int>& rect : r) dirty.Include(rect);
    // Forgotten once handed over. If nothing of it lies inside the view, the function has returned
    // earlier and the record is kept for a later call.
    m_lastDrawn.clear();
    return true;
}

bool cVectorSelection::AddDirtyBackground(tRegion<int>& dirty, const RectT<int>& view, bool)
{
    // The rectangles of the former outline go in along with the current ones, so old lines are
    // erased in the same frame that draws the new ones.
    bool any = AddLastDirtyBackground(dirty, view);
    for (const sShape& s : m_shapes) {
        if (s.bounds.isEmpty()) continue;
        RectT<int> r = s.bounds;
        r &= view;
        if (r.isEmpty()) continue;
        dirty.Include(r);
        any = true;
    }
    return any;
}

// ---------------------------------------------------------------------------------------------
// Item

// One trace on a worker. `owner` is cleared when the item goes; the worker hands the result over
// only while it is set, under the mutex, so a queued call never outlives the receiver it was
// posted to (the receiver drops the calls still queued when it is destroyed).
struct SelectionDI::sTraceJob {
    QMutex mutex;
    SelectionDI* owner = nullptr;
    // Used by the worker under the mutex and after it has found owner set; the destructor clears
    // owner before it deletes this object.
    QObject* receiver = nullptr;
    // The item's m_change when the trace began. It becomes m_shownChange on delivery, so if
    // m_change has moved on by then, OutlineCurrent stays false and another trace follows.
    uint64_t change = 0;
    int level = 0;
};

SelectionDI::SelectionDI(FastViewport* vp, const DataPyramid* pyramid, const PointT<double>& baseOffset)
    : m_vp(vp), m_pyramid(pyramid), m_offset(baseOffset), m_receiver(std::make_unique<QObject>())
{
    if (pyramid && pyramid->levelCount() > 0) m_channels = pyramid->level(0).channelSet(FilterColor | FilterAuxiliary);
}

SelectionDI::~SelectionDI()
{
    if (m_trace) {
        // Waits for a worker that is just posting its result; a worker that comes later finds no
        // owner and posts nothing.
        QMutexLocker lock(&m_trace->mutex);
        m_trace->owner = nullptr;
    }
    m_receiver.reset();
}

QObject* SelectionDI::Object() const { return const_cast<DataPyramid*>(m_pyramid); }

bool SelectionDI::OutlineCurrent(int level) const
{
    // Compares the level asked for, since the trace itself may have ended on a coarser one.
    return m_shownChange == m_change && m_shownLevel == cVectorSelection::ClampLevel(m_pyramid, level);
}

void SelectionDI::startTrace(int level)
{
    auto job = std::make_shared<sTraceJob>();
    job->owner = this;
    job->receiver = m_receiver.get();
    job->change = m_change;
    job->level = level;
    // The copy shares the pyramid's tiles and levels; the worker validates its own levels, and a
    // write to the pyramid meanwhile replaces the tiles it changes instead of writing them.
    auto copy = std::make_shared<DataPyramid>(*m_pyramid);
    // The copy is destroyed on the worker, so it must not stay bound to the thread that made it.
    copy->moveToThread(nullptr);
    m_trace = job;
    QThreadPool::globalInstance()->start([job, copy]() mutable {
        auto result =
            std::make_shared<cVectorSelection::sTraced>(cVectorSelection::Trace(copy.get(), job->level, true));
        // Released before the result is delivered, so the copy no longer shares tiles with the
        // pyramid when the item gets its outline.
        copy.reset();
        QMutexLocker lock(&job->mutex);
        if (!job->owner) return;
        QMetaObject::invokeMethod(
            job->receiver,
            [job, result]() {
                SelectionDI* owner = nullptr;
                {
                    QMutexLocker l(&job->mutex);
                    owner = job->owner;
                }
                if (owner) owner->traced(*job, std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

void SelectionDI::traced(const sTraceJob& job, cVectorSelection::sTraced&& result)
{
    // A result that does not belong to the trace in progress is dropped.
    if (m_trace.get() != &job) return;
    // The job outlives this reset, because the queued call that led here holds its own reference;
    // its fields are still read below.
    m_trace.reset();
    // Newer than the outline drawn even when the pyramid changed meanwhile: it is drawn until
    // the trace of the change is in.
    m_shownOk = m_outline.Install(std::move(result));
    m_shownChange = job.change;
    m_shownLevel = job.level;
    // The frame that started the trace is long finished, so a new one is needed to show the
    // result.
    if (m_vp && m_visible) m_vp->Repaint(1);
}

bool SelectionDI::AddDirtyBackgroundGPU(FastViewport* vp, tRegion<int>& dirty, const RectT<int>& view, bool tickFired,
                                        int& animationRequests)
{
    if (!m_visible || !m_pyramid || m_pyramid->levelCount() == 0) return m_outline.AddLastDirtyBackground(dirty, view);
    // Stays set on every early return below, which keeps CanPaintGPU false until the outline has
    // put something into the dirty region.
    m_notReady = true;
    const RectT<double> r = vp->ImageViewRect(m_pyramid, true);
    if (r.isEmpty()) return m_outline.AddLastDirtyBackground(dirty, view);
    const PointT<double> sc = vp->ImageScale();
    // The outline is traced at the level the image is shown from, on a worker; until it is in,
    // the outline traced before is drawn.
    double levelScale = std::max(std::fabs(sc.x), std::fabs(sc.y));
    const int level = cVectorSelection::ClampLevel(m_pyramid, m_pyramid->GetLevelForScale(levelScale));
    // One trace runs at a time. If the level or the content changes meanwhile, a later frame
    // starts the next trace after this one has been delivered.
    if (!OutlineCurrent(level) && !m_trace) startTrace(level);
    if (m_shownChange == 0 || !m_shownOk) return m_outline.AddLastDirtyBackground(dirty, view);
    // The visible part of the image in level 0 pixels, cut to the image; Transform converts it to
    // the traced level itself.
    RectT<int> ri(selectionRha(r.left), selectionRha(r.top), selectionRha(r.right), selectionRha(r.bottom));
    if (!ri.isEmpty()) ri &= m_pyramid->level(0).bounds();
    if (ri.isEmpty()) return m_outline.AddLastDirtyBackground(dirty, view);
    const PointT<double> o = vp->Image2Viewport(PointT<double>(0, 0), m_pyramid);
    const tAffineTransform<double> M(sc.x, 0, 0, sc.y, o.x, o.y);
    m_outline.Transform(ri, view, M);
    if (m_outline.AddDirtyBackground(dirty, view, tickFired)) {
        m_notReady = false;
        // Asks for a further animation frame, and does so just while some of the outline is in
        // view.
        ++animationRequests;
    }
    return true;
}

bool SelectionDI::CanPaintGPU(const tRegion<int>&) const
{
    return m_visible && !m_notReady && m_pyramid && m_pyramid->levelCount() > 0;
}

void SelectionDI::PaintGPU(FastViewport* vp, const tRegion<int>& region)
{
    for (cVectorSelection::sShape& s : m_outline.Shapes()) {
        // Flags are 0 for a shape with nothing to draw, 1 once Transform has filled it and 2 after
        // it has been drawn. Shapes outside the region being repainted are skipped.
        if (s.flags == 0 || !region.intersects(s.bounds)) continue;
        if (!s.segments.empty()) vp->Draw_LineAnts(s.segments.data(), s.segments.size(), false, QColor(Qt::white));
        if (!s.strip.empty()) vp->Draw_LineAnts(s.strip.data(), s.strip.size(), true, QColor(Qt::white));
        s.flags = 2;
    }
}

}  // namespace Nemro::GPU
