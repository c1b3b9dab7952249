// The heaviest artistic brush stroke: the oil brush at diameter 300 (300 bristles, 5 x 5
// footprints every 0.8 pixel of path) along a 2000-pixel wavy stroke with input points 4 pixels
// apart, as the tool's work thread draws it; the end of the stroke alone (the work left after
// the user releases the pen: the last move mark, the end mark and the write-back); and beside
// them libmypaint's dabs of the same size along the same path into its fixed tiled surface.
#include <benchmark/benchmark.h>

#include <mypaint-fixed-tiled-surface.h>

#include <cmath>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/artistic/TrackMarks.h"

namespace {

using namespace Nemro::DataStorage;
using namespace Nemro::Document::Tool;

constexpr int kWidth = 2400, kHeight = 700, kDiameter = 300;

struct Buffers {
    PixelPlane color{ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, Nemro::Detail::SizeT<int>{kWidth, kHeight}};
    DataChannel relief{Nemro::Detail::SizeT<int>{kWidth, kHeight}, TypeFloat};
    DataChannel mark{Nemro::Detail::SizeT<int>{kWidth, kHeight}, TypeUInt8};
    Nemro::Detail::tRegion<int> changed;
    ArtisticCanvas canvas()
    {
        ArtisticCanvas c;
        c.color = &color, c.relief = &relief, c.mark = &mark, c.changed = &changed;
        c.editBounds = Nemro::Detail::RectT<int>(0, 0, kWidth, kHeight);
        return c;
    }
};

// 2000 pixels of path: a gentle wave from left to right, a point every 4 pixels of x.
std::vector<NodeInfo> strokeNodes()
{
    std::vector<NodeInfo> v;
    for (int i = 0; i <= 500; ++i) {
        NodeInfo n;
        n.x = 200.0f + 4.0f * float(i) * 0.97f;
        n.y = 350.0f + 120.0f * std::sin(float(i) * 0.02f);
        n.kind = i == 0 ? NodeInfo::Press : (i == 500 ? NodeInfo::Release : NodeInfo::Move);
        n.stroke = 1;
        v.push_back(n);
    }
    return v;
}

TrackMarker makeOilBrush()
{
    TrackMarker m(TrackOilBrush);
    TrackDrawValues v;
    v.diameter = kDiameter, v.fill = 0.5f, v.reserve = 0.5f, v.mixing = 1.0f;
    m.setValues(v);
    const uint8_t paint[4] = {180, 90, 30, 255};
    m.setPaint(paint);
    m.initArrays();
    return m;
}

void BM_OilBrushStroke(benchmark::State& state)
{
    const std::vector<NodeInfo> nodes = strokeNodes();
    TrackMarker m = makeOilBrush();
    uint64_t marks = 0, points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Buffers b;
        const ArtisticCanvas c = b.canvas();
        const uint64_t m0 = m.marksDrawn(), p0 = m.pointsDrawn();
        state.ResumeTiming();
        m.drawOne(nodes[0], c);
        for (size_t i = 1; i < nodes.size(); ++i) m.drawPair(nodes[i - 1], nodes[i], c);
        marks += m.marksDrawn() - m0;
        points += m.pointsDrawn() - p0;
    }
    state.counters["marks/s"] = benchmark::Counter(double(marks), benchmark::Counter::kIsRate);
    state.counters["footprints/s"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
    state.counters["marks/stroke"] = double(marks) / double(state.iterations());
    state.SetLabel("one 2000-pixel stroke");
}

// What the user waits for after releasing the pen: the release node's marks.
void BM_OilBrushAfterRelease(benchmark::State& state)
{
    const std::vector<NodeInfo> nodes = strokeNodes();
    TrackMarker m = makeOilBrush();
    for (auto _ : state) {
        state.PauseTiming();
        Buffers b;
        const ArtisticCanvas c = b.canvas();
        m.drawOne(nodes[0], c);
        for (size_t i = 1; i + 1 < nodes.size(); ++i) m.drawPair(nodes[i - 1], nodes[i], c);
        state.ResumeTiming();
        m.drawPair(nodes[nodes.size() - 2], nodes.back(), c);
    }
    state.SetLabel("release to written paint");
}

// libmypaint along the same path: dabs of the same diameter, a quarter radius apart.
void BM_MyPaintStroke(benchmark::State& state)
{
    const std::vector<NodeInfo> nodes = strokeNodes();
    const float radius = kDiameter / 2.0f, step = radius / 4.0f;
    uint64_t dabs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kWidth, kHeight);
        MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
        state.ResumeTiming();
        MyPaintRectangle roi;
        mypaint_surface_begin_atomic(surface);
        float carry = 0.0f;
        for (size_t i = 1; i < nodes.size(); ++i) {
            const float dx = nodes[i].x - nodes[i - 1].x, dy = nodes[i].y - nodes[i - 1].y;
            const float len = std::sqrt(dx * dx + dy * dy);
            float t = carry;
            for (; t < len; t += step) {
                mypaint_surface_draw_dab(surface, nodes[i - 1].x + dx * t / len, nodes[i - 1].y + dy * t / len, radius,
                                         0.7f, 0.35f, 0.12f, 1.0f, 0.8f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
                ++dabs;
            }
            carry = t - len;
        }
        mypaint_surface_end_atomic(surface, &roi);
        state.PauseTiming();
        mypaint_surface_unref(surface);
        state.ResumeTiming();
    }
    state.counters["dabs/s"] = benchmark::Counter(double(dabs), benchmark::Counter::kIsRate);
    state.SetLabel("one 2000-pixel stroke");
}

// libmypaint renders with OpenMP: one thread, like the brush's work thread.
const bool kOneOpenMpThread = [] { return setenv("OMP_NUM_THREADS", "1", 0) == 0; }();

}  // namespace

BENCHMARK(BM_OilBrushStroke)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OilBrushAfterRelease)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MyPaintStroke)->Unit(benchmark::kMillisecond)->Iterations(3);
