// The selection outline: a pyramid connected with draw effect 8 is shown as the marching-ants
// outline of its mask. The outline is traced into polylines once per change of the pyramid and
// turned into view-space point lists only when the visible part, the scale or the whole-pixel
// translation of the view changed. A pyramid's mask is traced at the level the view shows (a
// zoomed-out view needs no full-resolution outline), and one trace makes at most
// `SegmentBudget` segments: a level whose outline needs more is given up for the next coarser
// level, whose outline is drawn scaled up.
//
// The view's item traces on a worker thread: the interface thread hands the worker a copy of the
// pyramid (which shares its tiles; the pyramid's later writes replace the tiles they change), the
// worker validates the level and traces it, and the outline comes back to the interface thread,
// which keeps drawing the outline it has until then. One trace runs at a time; a change made
// while it runs is traced once the result is in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/filters/Vectorizer.h"
#include "gpu/DrawItem.h"

namespace Nemro::GPU {

class cVectorSelection {
public:
    struct sGroup {
        int first = 0, count = 0;
        RectT<int> bounds;
    };
    struct sShape {
        int flags = 0;  // 1 has points to draw, 2 has been painted
        RectT<int> bounds;
        std::vector<PointT<float>> segments;
        std::vector<PointT<float>> strip;
    };

    // What one trace of a pyramid leaves: made without touching any outline, so that a worker
    // thread can make it from its own copy of the pyramid.
    struct sTraced {
        bool ok = true;  // false: the mask has no border to draw
        int requestedLevel = 0, level = 0;
        size_t segments = 0;
        RectT<int> extent;
        int polylines = 0;
        std::vector<DataStorage::Vectorizer::sPolyPoint> points;
        std::vector<sGroup> groups;
        // With `simplify`: the simplified polylines drawn at less than half size.
        int simplifiedPolylines = 0;
        std::vector<DataStorage::Vectorizer::sPolyPoint> simplified;
    };
    // The outline of level `level` of the pyramid (clamped to its levels), or of a coarser level
    // when that level's outline needs more than `SegmentBudget` segments; with `simplify` also
    // its simplified polylines (otherwise made when first drawn). Validates the levels it reads,
    // so the pyramid must not be used by another thread meanwhile.
    static sTraced Trace(const DataStorage::DataPyramid* pyramid, int level, bool simplify = false);
    // The trace Init(mask) makes: the whole channel at full size, or its halvings when that
    // needs more than `SegmentBudget` segments; a null mask has no outline.
    static sTraced TraceMask(const DataStorage::DataChannel* mask);
    // The trace of an outline image: the mask of the plane (Init(plane)) when `rect` is the whole
    // plane, else that of the part `rect` of the plane (clipped to it), traced as a pyramid of the
    // part at full size. The plane is only read.
    static sTraced TraceImage(const DataStorage::PixelPlane& plane, const RectT<int>& rect);
    // Makes a trace the outline (the area of the shapes drawn before is kept to be repainted);
    // returns its `ok`.
    bool Install(sTraced&& traced);
    // The level Init(pyramid, level) and Trace trace from: `level` clamped to the pyramid's levels.
    static int ClampLevel(const DataStorage::DataPyramid* pyramid, int level);
    // Called on the thread that traces, before each trace of a pyramid (null: none). For tests.
    static void SetTraceHook(std::function<void()> hook);

    bool Init(const DataStorage::PixelPlane* plane);
    bool Init(const DataStorage::DataChannel* mask);
    bool Init(const DataStorage::DataPyramid* pyramid);
    // Traces the level `level` of the pyramid, or a coarser one when the outline of that level
    // needs more than `SegmentBudget` segments, on the calling thread: Install(Trace(...)) unless
    // the outline is already that of the level. Polylines are in the traced level's pixels.
    bool Init(const DataStorage::DataPyramid* pyramid, int level);
    void ClearPolyGroups();
    void FillGroups(const std::vector<DataStorage::Vectorizer::sPolyPoint>& points, int count);
    void MarkFullDirty(int);
    void MarkPartialDirty(int);
    std::vector<sShape>::const_iterator begin() const { return m_shapes.begin(); }
    std::vector<sShape>::const_iterator end() const { return m_shapes.end(); }
    std::vector<sShape>& Shapes() { return m_shapes; }
    RectT<double> GroupsBounds() const;
    void Transform(const RectT<int>& visible, const RectT<int>& view, const tAffineTransform<double>& imageToView);
    bool AddLastDirtyBackground(tRegion<int>& dirty, const RectT<int>& view);
    bool AddDirtyBackground(tRegion<int>& dirty, const RectT<int>& view, bool);

    bool IsDirty() const { return m_dirty; }
    int GroupCount() const { return int(m_groups.size()); }
    int PolylineCount() const { return m_polylines; }
    bool SimplifiedInUse() const { return m_simplifiedInUse != 0; }
    // The level asked for by the last trace, and the level traced.
    int RequestedLevel() const { return m_requestedLevel; }
    int TracedLevel() const { return m_level; }
    // The segments made by the last trace, the given-up levels included: its work.
    size_t TracedSegments() const { return m_tracedSegments; }

    static constexpr size_t SegmentBudget = size_t(1) << 20;

private:
    // Traces channel c from level `first` on, up to the first level whose outline fits the budget.
    static void traceLevels(const DataStorage::DataPyramid& pyramid, DataStorage::Channel c, int first, sTraced& out);
    static std::vector<sGroup> makeGroups(const std::vector<DataStorage::Vectorizer::sPolyPoint>& points, int count);

    bool m_dirty = true;
    RectT<int> m_lastVisible;
    double m_lastAxis[2] = {-1, -1};
    int m_lastTx = 0, m_lastTy = 0;
    std::vector<sGroup> m_groups;
    std::vector<sShape> m_shapes;
    int m_simplifiedInUse = 0;
    int m_polylines = 0;
    int m_simplifiedPolylines = 0;
    int m_requestedLevel = 0;
    int m_level = 0;
    size_t m_tracedSegments = 0;
    RectT<int> m_extent;  // the traced raster in level-0 pixels (empty: unbounded)
    std::vector<DataStorage::Vectorizer::sPolyPoint> m_points;
    std::vector<DataStorage::Vectorizer::sPolyPoint> m_simplified;
    tRegion<int> m_lastDrawn;
};

class SelectionDI : public DrawItemWO {
public:
    SelectionDI(FastViewport* vp, const DataStorage::DataPyramid* pyramid, const PointT<double>& baseOffset);
    ~SelectionDI() override;

    bool AddDirtyBackgroundGPU(FastViewport* vp, tRegion<int>& dirty, const RectT<int>& view, bool tickFired,
                               int& animationRequests) override;
    bool CanPaintGPU(const tRegion<int>& region) const override;
    void PaintGPU(FastViewport* vp, const tRegion<int>& region) override;
    bool IsResourcesGPU() const override { return false; }
    void CleanupGPU(FastViewport*) override {}

    QObject* Object() const override;
    PointT<double> BaseOffset() const override { return m_offset; }
    void SetBaseOffset(const PointT<double>& offset) override { m_offset = offset; }
    DataView::DrawEffect DrawEffect() const override { return 8; }
    void SetDrawEffect(DataView::DrawEffect) override {}
    float Opacity() const override { return 1.0f; }
    void SetOpacity(float) override {}
    bool IsVisible() const override { return m_visible; }
    void SetVisible(bool visible) override { m_visible = visible; }
    const DataStorage::ChannelSet& ChannelsFilter() const override { return m_channels; }
    void SetChannelsFilter(const DataStorage::ChannelSet& channels) override { m_channels = channels; }
    bool DirectCopy() const override { return true; }
    // A change of the pyramid: the outline is traced again at the next frame; the outline traced
    // before is drawn until the new one is in.
    void MarkFullDirty(int) override { ++m_change; }
    void MarkPartialDirty(int) override { ++m_change; }

    RectT<double> LocalBounds() const { return m_outline.GroupsBounds(); }
    cVectorSelection& Outline() { return m_outline; }
    // Whether a trace of this item's pyramid runs on a worker thread.
    bool TracePending() const { return bool(m_trace); }
    // Whether the outline drawn is that of the pyramid as it is now, at the level `level`
    // (clamped to the pyramid's levels).
    bool OutlineCurrent(int level) const;

private:
    struct sTraceJob;
    // Hands a copy of the pyramid to a worker thread that traces it at `level`.
    void startTrace(int level);
    // Interface thread: the result of the job.
    void traced(const sTraceJob& job, cVectorSelection::sTraced&& result);

    FastViewport* m_vp;
    const DataStorage::DataPyramid* m_pyramid;
    DataStorage::ChannelSet m_channels;
    PointT<double> m_offset;
    bool m_visible = true;
    bool m_notReady = true;
    cVectorSelection m_outline;
    uint64_t m_change = 1;       // counts the changes of the pyramid
    uint64_t m_shownChange = 0;  // the change the outline was traced at (0: none traced yet)
    int m_shownLevel = -1;       // the level asked for by that trace
    bool m_shownOk = false;      // that trace found a border to draw
    std::shared_ptr<sTraceJob> m_trace;  // the trace running (null: none)
    std::unique_ptr<QObject> m_receiver;  // the results are handed to it by queued calls
};

}  // namespace Nemro::GPU
