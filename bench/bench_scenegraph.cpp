// Full recomposite of a many-layer RGBA 8-bit document by the scene graph (every layer marked
// dirty, then a synchronous validation at full resolution: source copies, layer caches and the
// Normal compositing of every layer), beside pixman's OVER compositing the same layers with
// their opacity onto one premultiplied a8r8g8b8 image in the same run (pixman on one thread).
// Layers have varied alpha; the arguments are the number of layers, the document (0: 2048 x
// 2048, 1: 6000 x 4000) and the threads of the worker pool (0: all, 1: the caller alone).
// BM_SceneGraphCopiesOneByOne is the full recomposite with the nodes' copies of their pixels one
// pool call after another (the path before the gathered copies); "cpu_ms" is the processor time
// of all threads an iteration.
// BM_SceneGraphOpacityChange recomposites after an opacity change of the middle layer (from the
// composite kept below it, and with the walk before that);
// BM_SceneGraphOverOpaqueBottom composites over an opaque bottom layer, BM_SceneGraphOpaqueLayers
// layers of opaque pixels under their opacities over one of varied alpha;
// BM_SceneGraphModeRecomposite composites 4 layers of one blend mode (the mode code the last
// argument) for the comparison of the separable modes with Normal. BM_SceneGraphPlainKernels is
// the full recomposite on one thread with the plain block loops of the Normal blend (the
// reference path of its vector rows), BM_SceneGraphEarlierPaths with the paths its one pass per
// tile replaced, BM_SceneGraphModePlainFrame the separable modes with their per-pixel frame,
// BM_SceneGraphModeChannelWalk with each channel and the union walking the tiles alone.
// BM_SceneGraphFullRecompositeTraced is the full recomposite with the worker pool's trace on
// (where the threads' time goes: bench/PoolTraceSummary.h).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdint>
#include <ctime>
#include <random>
#include <vector>

#include <pixman.h>

#include "PoolTraceSummary.h"
#include "datastorage/blend/PathOptions.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/PathOptions.h"
#include "document/scenegraph/SceneGraph.h"

using namespace Nemro::DataStorage;
using namespace Nemro::Document;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace {

SizeT<int> documentSize(int64_t kind) { return kind == 0 ? SizeT<int>(2048, 2048) : SizeT<int>(6000, 4000); }

// The pool limited for one benchmark, restored after it.
struct PoolThreads {
    explicit PoolThreads(int64_t threads) : saved(WorkerPool::instance().concurrency())
    {
        if (threads > 0) WorkerPool::instance().setConcurrency(int(threads));
    }
    ~PoolThreads() { WorkerPool::instance().setConcurrency(saved); }
    int saved;
};

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_scenegraph";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)instance;
    return *QCoreApplication::instance();
}

// Interleaved RGBA bytes of one layer (straight alpha), the same for both compositors.
std::vector<uint8_t> layerPixels(int seed, const SizeT<int>& size, bool opaque = false)
{
    std::mt19937 rng{uint32_t(seed)};
    std::vector<uint8_t> px(size_t(size.width) * size.height * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        const uint32_t v = rng();
        px[i] = uint8_t(v);
        px[i + 1] = uint8_t(v >> 8);
        px[i + 2] = uint8_t(v >> 16);
        px[i + 3] = opaque ? uint8_t(255) : uint8_t(128 + (v >> 25));
    }
    return px;
}

float opacityOf(int i) { return 0.5f + 0.5f * float(i % 3) / 2.0f; }

// A document of `layers` raster layers of `size` with the given mode, and its graph validated once.
struct Document {
    Document(int layers, const SizeT<int>& size, LayerCombiner::eMode mode, bool opaqueBottom = false,
             bool opaqueAbove = false)
        : cs(ChannelSet::standardChannels(ColorSpaceRGB, true))
    {
        d = shared_ptr<DocumentData>(new DocumentData);
        d->SetChannelSet(cs);
        d->SetChannelType(TypeUInt8);
        d->SetSize(size);
        for (int i = 0; i < layers; ++i) {
            auto* l = new RasterLayer;
            PixelPlane::shared_ptr_t plane(new PixelPlane(cs, TypeUInt8, size));
            const std::vector<uint8_t> px = layerPixels(i + 1, size, i == 0 ? opaqueBottom : opaqueAbove);
            setData(*plane.exclusiveData(), RectT<int>(0, 0, size.width, size.height), px.data(), size.width * 4,
                    PixelFormat({int(Red), int(Green), int(Blue), int(Alpha)}, TypeUInt8));
            l->SetPlane(plane);
            combiners.push_back(
                shared_ptr<LayerCombiner>(new LayerCombiner(i == 0 ? LayerCombiner::Normal : mode, opacityOf(i))));
            l->SetCombiner(combiners.back());
            l->SetBlendChannels(cs);
            shared_ptr<Layer> h(l);
            ids.push_back(d->internalAddLayer(h, 0, 0, InsertAbove));
        }
        g.BuildTree(d, 0, active, 1);
        g.Validate(false);
    }
    ~Document() { g.StopJobContext(); }

    void recomposite()
    {
        for (unsigned id : ids) g.InvalidateLayer(id, cs, nullptr);
        g.Validate(false);
        benchmark::DoNotOptimize(g.Composite().level(0).plane.channelReadOnly(Red));
    }

    ChannelSet cs;
    shared_ptr<DocumentData> d;
    std::vector<unsigned> ids;
    std::vector<shared_ptr<LayerCombiner>> combiners;
    Detail::cSceneGraph g;
    ActiveLayers active;
};

void setRate(benchmark::State& state, const SizeT<int>& size, int layers)
{
    state.counters["Mpx/s"] = benchmark::Counter(double(size.width) * size.height * layers / 1e6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// The processor time of every thread of the process, in milliseconds.
double processMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The processor time of all threads an iteration ("cpu_ms": the pool's spinning threads
// included), beside the wall time, for a machine that other work loads.
void setProcessTime(benchmark::State& state, double milliseconds)
{
    state.counters["cpu_ms"] = benchmark::Counter(milliseconds, benchmark::Counter::kAvgIterations);
}

void BM_SceneGraphFullRecomposite(benchmark::State& state)
{
    app();
    const int layers = int(state.range(0));
    const SizeT<int> size = documentSize(state.range(1));
    PoolThreads threads(state.range(2));
    Document doc(layers, size, LayerCombiner::Normal);
    const double start = processMilliseconds();
    for (auto _ : state) doc.recomposite();
    setProcessTime(state, processMilliseconds() - start);
    setRate(state, size, layers);
}

// BM_SceneGraphFullRecomposite with the worker pool's trace on (counters: bench/PoolTraceSummary.h).
void BM_SceneGraphFullRecompositeTraced(benchmark::State& state)
{
    app();
    const int layers = int(state.range(0));
    const SizeT<int> size = documentSize(state.range(1));
    PoolThreads threads(state.range(2));
    Document doc(layers, size, LayerCombiner::Normal);
    PoolTraceSummary::Trace trace;
    for (auto _ : state) doc.recomposite();
    trace.report(state, WorkerPool::instance().concurrency());
    setRate(state, size, layers);
}

// BM_SceneGraphFullRecomposite with every layer composited over the whole area before the next
// (the walk before the block walk).
void BM_SceneGraphNodeByNode(benchmark::State& state)
{
    app();
    const int layers = int(state.range(0));
    const SizeT<int> size = documentSize(state.range(1));
    PoolThreads threads(state.range(2));
    scenePathOptions.change([](ScenePathOptions& o) { o.blockWalk = false; });
    {
        Document doc(layers, size, LayerCombiner::Normal);
        const double start = processMilliseconds();
        for (auto _ : state) doc.recomposite();
        setProcessTime(state, processMilliseconds() - start);
    }
    scenePathOptions.set({});
    setRate(state, size, layers);
}

// BM_SceneGraphFullRecomposite with the nodes' copies one pool call after another (the
// preparation before the gathered copies).
void BM_SceneGraphCopiesOneByOne(benchmark::State& state)
{
    app();
    const int layers = int(state.range(0));
    const SizeT<int> size = documentSize(state.range(1));
    PoolThreads threads(state.range(2));
    scenePathOptions.change([](ScenePathOptions& o) { o.gatheredCopies = false; });
    {
        Document doc(layers, size, LayerCombiner::Normal);
        const double start = processMilliseconds();
        for (auto _ : state) doc.recomposite();
        setProcessTime(state, processMilliseconds() - start);
    }
    scenePathOptions.set({});
    setRate(state, size, layers);
}

void BM_SceneGraphPlainKernels(benchmark::State& state)
{
    app();
    const int layers = int(state.range(0));
    const SizeT<int> size = documentSize(0);
    PoolThreads threads(1);
    blendPathOptions.change([](BlendPathOptions& o) { o.vectorNormal8 = false; });
    {
        Document doc(layers, size, LayerCombiner::Normal);
        for (auto _ : state) doc.recomposite();
    }
    blendPathOptions.set({});
    setRate(state, size, layers);
}

// The full recomposite on one thread with the Normal blend's earlier paths: 0 each colour channel
// and then the alpha union walked alone, 1 every channel in one pass per tile with the AVX2
// encodings only (where the processor has the EVEX ones), 2 that pass with the AVX2 rows before
// the compact ones and the tiles over an opaque backdrop left to the channel walk, 3 the compact
// rows with their quotient in 32-bit lanes, 4 the compact rows with the carries of their
// roundings found as before (BlendPathOptions::directCarryNormal8 off).
void BM_SceneGraphEarlierPaths(benchmark::State& state)
{
    app();
    const int layers = int(state.range(0));
    const SizeT<int> size = documentSize(state.range(2));
    PoolThreads threads(1);
    const int64_t path = state.range(1);
    blendPathOptions.change([path](BlendPathOptions& o) {
        if (path == 0) o.fusedNormal8 = false;
        else o.wideNormal8 = false;
        if (path == 2) o.compactNormal8 = false;
        if (path == 3) o.narrowNormal8 = false;
        if (path == 4) o.directCarryNormal8 = false;
    });
    {
        Document doc(layers, size, LayerCombiner::Normal);
        for (auto _ : state) doc.recomposite();
    }
    blendPathOptions.set({});
    setRate(state, size, layers);
}

// The full recomposite on one thread of layers over a bottom layer whose pixels are opaque, at
// its opacity 0.5 (the backdrop alpha one value, 128, from the first layer on) or 1 (opaque): 0
// production, 1 the code before the compact rows (those tiles left to the channel walk).
void BM_SceneGraphOverOpaqueBottom(benchmark::State& state)
{
    app();
    const int layers = int(state.range(0));
    const SizeT<int> size = documentSize(0);
    PoolThreads threads(1);
    if (state.range(1) == 1) blendPathOptions.change([](BlendPathOptions& o) { o.compactNormal8 = false; });
    {
        Document doc(layers, size, LayerCombiner::Normal, true);
        if (state.range(2) == 1) doc.combiners[0]->SetOpacityCoeff(1.0f);
        for (auto _ : state) doc.recomposite();
    }
    blendPathOptions.set({});
    setRate(state, size, layers);
}

// The full recomposite on one thread of layers of opaque pixels under their opacities (0.5,
// 0.75, 1 in turn, as photographs stacked at lower opacities) over a bottom layer of varied
// alpha, the backdrop alpha varied until the union saturates: 0 production, 1 the code before the
// pass took source alpha tiles of one value (those left to the channel walk).
void BM_SceneGraphOpaqueLayers(benchmark::State& state)
{
    app();
    const int layers = int(state.range(0));
    const SizeT<int> size = documentSize(0);
    PoolThreads threads(1);
    if (state.range(1) == 1) blendPathOptions.change([](BlendPathOptions& o) { o.narrowNormal8 = false; });
    {
        Document doc(layers, size, LayerCombiner::Normal, false, true);
        for (auto _ : state) doc.recomposite();
    }
    blendPathOptions.set({});
    setRate(state, size, layers);
}

// The middle layer's opacity changes between 0.5 and 0.6 before each recomposite (the blend
// dirt of that layer, the graph finding what to redo), as while its slider moves. The last
// argument is the walk: 2 the render job starting from the composite it kept below the changed
// layer (counter backdrop_MiB: that composite's samples) and compositing the layers above block
// by block, 1 the same node by node, 0 the walk before both (every layer composited again, node
// by node).
void BM_SceneGraphOpacityChange(benchmark::State& state)
{
    app();
    const int layers = int(state.range(0));
    const SizeT<int> size = documentSize(state.range(1));
    PoolThreads threads(state.range(2));
    const int64_t walk = state.range(3);
    scenePathOptions.change([walk](ScenePathOptions& o) {
        o.backdrop = walk >= 1;
        o.blockWalk = walk >= 2;
    });
    Document doc(layers, size, LayerCombiner::Normal);
    const unsigned middle = doc.ids[doc.ids.size() / 2];
    LayerCombiner& combiner = *doc.combiners[doc.ids.size() / 2];
    int flip = 0;
    // One change before the timed ones, as when the slider starts to move: the first render after
    // it keeps the backdrop, at about the cost of the walk before.
    combiner.SetOpacityCoeff(0.55f);
    doc.g.InvalidateLayerEffects(middle, -1, doc.cs);
    doc.g.Validate(false);
    for (auto _ : state) {
        combiner.SetOpacityCoeff((flip++ & 1) ? 0.5f : 0.6f);
        doc.g.InvalidateLayerEffects(middle, -1, doc.cs);
        doc.g.Validate(false);
        benchmark::DoNotOptimize(doc.g.Composite().level(0).plane.channelReadOnly(Red));
    }
    state.counters["backdrop_MiB"] = double(doc.g.BackdropBytes()) / (1024.0 * 1024.0);
    state.counters["backdrop_starts"] = double(doc.g.BackdropStarts());
    scenePathOptions.set({});
    setRate(state, size, layers);
}

void BM_SceneGraphModeRecomposite(benchmark::State& state)
{
    app();
    const SizeT<int> size = documentSize(0);
    PoolThreads threads(state.range(0));
    Document doc(4, size, LayerCombiner::eMode(state.range(1)));
    for (auto _ : state) doc.recomposite();
    setRate(state, size, 4);
}

// BM_SceneGraphModeRecomposite with the per-pixel frame of the separable modes (the reference
// path of their vector rows).
void BM_SceneGraphModePlainFrame(benchmark::State& state)
{
    app();
    const SizeT<int> size = documentSize(0);
    PoolThreads threads(state.range(0));
    blendPathOptions.change([](BlendPathOptions& o) { o.vectorSeparable8 = false; });
    {
        Document doc(4, size, LayerCombiner::eMode(state.range(1)));
        for (auto _ : state) doc.recomposite();
    }
    blendPathOptions.set({});
    setRate(state, size, 4);
}

// BM_SceneGraphModeRecomposite with the separable modes' channel-by-channel walk of the tiles
// (the reference path of their one pass over every channel and the alpha union per tile).
void BM_SceneGraphModeChannelWalk(benchmark::State& state)
{
    app();
    const SizeT<int> size = documentSize(0);
    PoolThreads threads(state.range(0));
    blendPathOptions.change([](BlendPathOptions& o) { o.fusedSeparable8 = false; });
    {
        Document doc(4, size, LayerCombiner::eMode(state.range(1)));
        for (auto _ : state) doc.recomposite();
    }
    blendPathOptions.set({});
    setRate(state, size, 4);
}

// BM_SceneGraphModeRecomposite of Soft Light with its one-pass 8-bit rows (the reference path of
// the two-pass ones).
void BM_SceneGraphSoftLightOnePass(benchmark::State& state)
{
    app();
    const SizeT<int> size = documentSize(0);
    PoolThreads threads(state.range(0));
    blendPathOptions.change([](BlendPathOptions& o) { o.twoPassSoftLight8 = false; });
    {
        Document doc(4, size, LayerCombiner::SoftLight);
        for (auto _ : state) doc.recomposite();
    }
    blendPathOptions.set({});
    setRate(state, size, 4);
}

void BM_PixmanOverFullRecomposite(benchmark::State& state)
{
    const int layers = int(state.range(0));
    const SizeT<int> size = documentSize(state.range(1));
    const int W = size.width, H = size.height;
    std::vector<std::vector<uint32_t>> srcs;
    std::vector<pixman_image_t*> images;
    for (int i = 0; i < layers; ++i) {
        const std::vector<uint8_t> px = layerPixels(i + 1, size);
        std::vector<uint32_t> pre(size_t(W) * H);
        for (size_t p = 0; p < pre.size(); ++p) {
            const uint32_t a = px[p * 4 + 3];
            auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
            pre[p] = (a << 24) | (mul(px[p * 4]) << 16) | (mul(px[p * 4 + 1]) << 8) | mul(px[p * 4 + 2]);
        }
        srcs.push_back(std::move(pre));
        images.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, srcs.back().data(), W * 4));
    }
    std::vector<uint32_t> dstPixels(size_t(W) * H);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, dstPixels.data(), W * 4);
    std::vector<pixman_image_t*> masks;
    for (int i = 0; i < layers; ++i) {
        const pixman_color_t c = {0, 0, 0, uint16_t(opacityOf(i) * 65535.0f)};
        masks.push_back(pixman_image_create_solid_fill(&c));
    }
    for (auto _ : state) {
        std::fill(dstPixels.begin(), dstPixels.end(), 0u);
        for (int i = 0; i < layers; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, images[size_t(i)], masks[size_t(i)], dst, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::DoNotOptimize(dstPixels.data());
    }
    setRate(state, size, layers);
    for (auto* m : masks) pixman_image_unref(m);
    for (auto* im : images) pixman_image_unref(im);
    pixman_image_unref(dst);
}

}  // namespace

// {layers, document, threads}
BENCHMARK(BM_SceneGraphFullRecomposite)
    ->ArgsProduct({{4, 20}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SceneGraphFullRecompositeTraced)
    ->ArgsProduct({{20}, {0}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SceneGraphPlainKernels)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
// {layers, path, document}
BENCHMARK(BM_SceneGraphEarlierPaths)
    ->ArgsProduct({{4, 20}, {0, 1, 2, 3, 4}, {0}})
    ->Args({4, 2, 1})
    ->Args({20, 2, 1})
    ->Args({4, 3, 1})
    ->Args({20, 3, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// {layers, path, bottom opacity: 0 one half, 1 full}
BENCHMARK(BM_SceneGraphOverOpaqueBottom)->ArgsProduct({{4, 20}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
// {layers, path}
BENCHMARK(BM_SceneGraphOpaqueLayers)->ArgsProduct({{4, 20}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PixmanOverFullRecomposite)->ArgsProduct({{4, 20}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
// {layers, document, threads, walk}; the threads of the pool 1, 2, 4, 8 and all.
BENCHMARK(BM_SceneGraphOpacityChange)
    ->ArgsProduct({{20}, {0, 1}, {1, 0}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SceneGraphOpacityChange)
    ->ArgsProduct({{20}, {0}, {2, 4, 8}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The scaling of the full recomposite over the pool's threads, block by block and node by node.
BENCHMARK(BM_SceneGraphFullRecomposite)
    ->ArgsProduct({{20}, {0}, {2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Six threads (run under taskset with six processors), beside pixman on one.
BENCHMARK(BM_SceneGraphFullRecomposite)
    ->ArgsProduct({{4, 20}, {0, 1}, {6}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SceneGraphCopiesOneByOne)
    ->ArgsProduct({{20}, {0}, {1, 2, 4, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SceneGraphNodeByNode)
    ->ArgsProduct({{4, 20}, {0, 1}, {1, 2, 4, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// {threads, mode}: Normal and the separable modes.
BENCHMARK(BM_SceneGraphModeRecomposite)
    ->ArgsProduct({{1}, {2, 10, 11, 12, 20, 21, 22, 23, 30, 31, 32, 40, 41, 42, 43}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SceneGraphModeChannelWalk)
    ->ArgsProduct({{1}, {10, 11, 12, 20, 21, 22, 23, 30, 31, 32, 40, 41, 42, 43}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SceneGraphSoftLightOnePass)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneGraphModePlainFrame)
    ->ArgsProduct({{1}, {10, 11, 12, 20, 21, 22, 23, 30, 31, 32, 40, 41, 42, 43}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
