// Brush dabs: dabs per second of the colour brush (spot into the mask track, then the mix of the
// touched tiles into the target) for diameters 20, 200 and 1000 on a 4096 x 4096 RGBA layer at
// 8-bit, 16-bit and float, beside libmypaint drawing dabs of the same size and hardness into its
// fixed tiled surface (16-bit premultiplied RGBA), one dab per atomic section as a pointer that
// moves one spacing per event would. The latency benchmark measures one pass of the stroke
// pipeline from a move node to the pixels copied into the document. The third argument picks
// the paths (the same bits every time): 1 production; 3 production but the spots laid into a
// window read out of the track and written back; 4 production but the tile-by-tile mix opening
// the source tiles anew each time; 2 the paths before those three and the blend operations made
// once a stroke (the mix run operation by operation through DataProcessing); 0 also the soft
// spots laid by the plain loop instead of the AVX2 rows and the track window written back
// through setData; 5 production but the 16-bit and float Normal blends through their plain block
// loops instead of the AVX2 rows.
#include <benchmark/benchmark.h>

#include <QColor>
#include <cstdlib>

#include "datastorage/blend/PathOptions.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/brushes/ColorBrushStroke.h"
#include "document/brushes/PathOptions.h"

extern "C" {
#include <mypaint-fixed-tiled-surface.h>
}

namespace {

using namespace Nemro::DataStorage;
using namespace Nemro::Document::Tool;

constexpr int kSide = 4096;

// One raster layer covering the document, transactions that only keep a flag.
class BenchDocument : public BrushDocument {
public:
    explicit BenchDocument(int type)
        : layer(ChannelSet{Red, Green, Blue, Alpha}, type, SizeT<int>(kSide, kSide))
    {
        const uint8_t half[4] = {128, 128, 128, 255};
        fill(layer, layer.bounds(), half, PixelFormat(ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8));
    }
    ChannelSet workingChannels() const override { return ChannelSet{Red, Green, Blue, Alpha}; }
    SizeT<int> documentSize() const override { return {kSide, kSide}; }
    ChannelSet documentChannels() const override { return workingChannels(); }
    ProfilePtr documentProfile() const override { return ProfilePtr(); }
    unsigned activeLayer() const override { return 1; }
    int totalLayerLocks(unsigned) const override { return 0; }
    PointT<int> layerOffset(unsigned) const override { return {}; }
    PointT<int> layerMaskOffset(unsigned) const override { return {}; }
    const PixelPlane* rasterLayerPlane(unsigned) const override { return &layer; }
    const DataChannel* layerMask(unsigned) const override { return nullptr; }
    bool activeSelection(bool, SelectionInfo&) const override { return false; }
    bool lastPoint(float&, float&) const override { return false; }
    void setLastPoint(float, float) override {}
    bool inTransaction() const override { return open; }
    void beginTransaction(const QString&, const QString&, int) override { open = true; }
    void commit() override { open = false; }
    void rollback() override { open = false; }
    PixelPlane* rwRasterLayerPlane(unsigned) override { return &layer; }
    DataChannel* rwLayerMask(unsigned) override { return nullptr; }
    DataChannel* rwSelectionRaster(unsigned) override { return nullptr; }
    void invalidateLayer(unsigned, const ChannelSet&, const tRegion<int>&, bool) override {}
    void invalidateSelection(unsigned, const tRegion<int>&, bool) override {}

    PixelPlane layer;
    bool open = false;
};

NodeInfo at(float x, float y, int kind)
{
    NodeInfo n;
    n.x = x, n.y = y, n.kind = kind, n.stroke = 1;
    n.tablet.pressure = 1.0f;
    return n;
}

// Walks dab positions one spacing apart in rows across the layer.
struct Walker {
    float d, x, y, step;
    explicit Walker(int diameter) : d(float(diameter)), x(float(diameter)), y(float(diameter)), step(0.2f * float(diameter)) {}
    void next()
    {
        x += step;
        if (x > kSide - d) {
            x = d;
            y += d / 2;
            if (y > kSide - d) y = d;
        }
    }
};

void usePaths(int64_t path)
{
    blendPathOptions.change([&](BlendPathOptions& o) {
        o.vectorNormal16 = path != 5;
        o.vectorNormalFloat = path != 5;
    });
    if (path == 5) path = 1;
    brushPathOptions.change([&](BrushPathOptions& o) {
        o.vectorSoftSpots = path != 0;
        o.variedTrackWrites = path != 0;
        o.tileMajorMix = path == 1 || path == 3 || path == 4;
        o.keptSourceTiles = path == 1 || path == 3;
        o.directTrackSpots = path == 1 || path == 4;
        o.strokeOperations = path == 1 || path == 3 || path == 4;
    });
}

void BM_BrushDabs(benchmark::State& state)
{
    const int diameter = int(state.range(0));
    const int type = -int(state.range(1));
    usePaths(state.range(2));
    BenchDocument doc(type);
    ColorBrushStroke stroke(ColorBrushMode);
    stroke.setDocument(&doc);
    stroke.setEditPermitted(true);
    stroke.setColor(ColorExchange(QColor(30, 200, 60)));
    stroke.brush.diameter = diameter;
    stroke.brush.hardness = 50;
    stroke.updateDataInfo();
    Walker w(diameter);
    NodeInfo press = at(w.x, w.y, NodeInfo::Press);
    stroke.TransactionParams(press);
    stroke.DrawParams(press);
    stroke.handleRequest(-1, &press);
    int inPass = 0;
    for (auto _ : state) {
        stroke.step1_makeMaskTrack(at(w.x, w.y, NodeInfo::Repeat));
        stroke.step2_makeMaskApply();
        if (++inPass == 16) {
            stroke.InvalidateLayer(nullptr);
            inPass = 0;
        }
        w.next();
    }
    brushPathOptions.set({});
    blendPathOptions.set({});
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("dabs");
}

void BM_MyPaintDabs(benchmark::State& state)
{
    const int diameter = int(state.range(0));
    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kSide, kSide);
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    Walker w(diameter);
    MyPaintRectangle roi;
    for (auto _ : state) {
        mypaint_surface_begin_atomic(surface);
        mypaint_surface_draw_dab(surface, w.x, w.y, float(diameter) / 2.0f, 0.12f, 0.78f, 0.24f, 1.0f, 0.5f, 1.0f, 1.0f,
                                 0.0f, 0.0f, 0.0f);
        mypaint_surface_end_atomic(surface, &roi);
        w.next();
    }
    mypaint_surface_unref(surface);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("dabs");
}

// One pass: a move node one spacing further, its spot, the mix and the copy into the document.
void BM_BrushInputToDocument(benchmark::State& state)
{
    const int diameter = int(state.range(0));
    const int type = -int(state.range(1));
    usePaths(state.range(2));
    BenchDocument doc(type);
    ColorBrushStroke stroke(ColorBrushMode);
    stroke.setDocument(&doc);
    stroke.setEditPermitted(true);
    stroke.brush.diameter = diameter;
    stroke.brush.hardness = 50;
    stroke.updateDataInfo();
    Walker w(diameter);
    NodeInfo press = at(w.x, w.y, NodeInfo::Press);
    stroke.TransactionParams(press);
    stroke.queueNode(press);
    stroke.prepareJobData();
    stroke.evalJob();
    for (auto _ : state) {
        const float y = w.y;
        w.next();
        stroke.queueNode(at(w.x, w.y, w.y == y ? NodeInfo::Move : NodeInfo::Repeat));
        stroke.prepareJobData();
        stroke.evalJob();
    }
    brushPathOptions.set({});
    blendPathOptions.set({});
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("passes");
}

void dabPathArgs(benchmark::internal::Benchmark* b)
{
    for (int d : {20, 200, 1000})
        for (int t : {1, 2, 3})
            for (int path : {1, 5, 3, 4, 2, 0}) b->Args({d, t, path});
    b->ArgNames({"diameter", "type", "path"});
}

void passArgs(benchmark::internal::Benchmark* b)
{
    for (int d : {20, 200, 1000})
        for (int t : {1, 2, 3})
            for (int path : {1, 5, 2}) b->Args({d, t, path});
    b->ArgNames({"diameter", "type", "path"});
}

// libmypaint renders with OpenMP: one thread, like the brush's work thread.
const bool kOneOpenMpThread = [] { return setenv("OMP_NUM_THREADS", "1", 0) == 0; }();

}  // namespace

BENCHMARK(BM_BrushDabs)->Apply(dabPathArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MyPaintDabs)->Arg(20)->Arg(200)->Arg(1000)->ArgName("diameter")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrushInputToDocument)->Apply(passArgs)->Unit(benchmark::kMicrosecond);
