// The coverage effects on a 4000 x 3000 layer, for each sample type: drop shadow (size 50) and
// outer glow (size 10, spread 50), beside OpenCV's Gaussian blur of the same coverage (sigma
// size / 3), which is what such an effect costs at least; the bevel (size 20) beside the blur of
// the same coverage with sigma 20 / 3 (OpenCV's and the effects' own), and the colour stroke (size 10, 100, 200) beside OpenCV's Euclidean distance
// transform of the same mask. The scratch manager is kept between
// iterations, as the scene graph keeps it between frames; the effects report the allocations of
// a frame after the first ("allocs", heap blocks; tile samples come from the tile memory's own
// chunks).
//
// The `*Detailed` rows run the same effects and peers on a layer whose alpha is detailed, as a
// user's text or cut-out is: lines of antialiased text (DejaVu Sans, 96 px, rendered with
// QPainter into an 8-bit alpha at run time, scaled to the sample type) over the same box. The
// effects pass over tiles whose alpha within reach is one value, so on the one rectangle most of
// the box is such tiles; here nearly every tile of the box has edges.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>
#include <opencv2/imgproc.hpp>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/layers/LayerEffects.h"
#include "document/layers/LayerEffectsRelief.h"
#include "document/layers/PathOptions.h"

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;

// Every heap allocation of the process, counted: glibc's allocator behind a counting front
// (the replacement glibc allows for malloc and its family).
namespace {
std::atomic<int64_t> allocations{0};
}  // namespace

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }
int posix_memalign(void** out, size_t align, size_t n)
{
    void* p = memalign(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}

namespace {

constexpr int kW = 4000, kH = 3000;

// The threads of a run: the last argument, 1 for one thread (ours and OpenCV's alike), 0 for
// every processor.
struct Threads {
    int saved = workThreadCount();
    // `arg` < 0: every processor.
    Threads(const benchmark::State& state, int arg)
    {
        const bool one = arg >= 0 && state.range(arg) == 1;
        if (one) setWorkThreadCount(1);
        cv::setNumThreads(one ? 1 : -1);
    }
    ~Threads()
    {
        setWorkThreadCount(saved);
        cv::setNumThreads(-1);
    }
};

// Lines of antialiased text filling the box (500, 400) - (3500, 2600) of a kW x kH alpha.
const QImage& TextAlpha()
{
    static const QImage image = [] {
        static int argc = 1;
        static char name[] = "bench_effects";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            new QGuiApplication(argc, argv);
        }
        QImage a(kW, kH, QImage::Format_Grayscale8);
        a.fill(0);
        QPainter p(&a);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont font("DejaVu Sans");
        font.setPixelSize(96);
        p.setFont(font);
        p.setPen(Qt::white);
        p.setClipRect(QRect(500, 400, 3000, 2200));
        const QString words = "The quick brown fox jumps over the lazy dog, 0123456789. Sphinx of black quartz, judge my vow! ";
        for (int line = 0, y = 400 + 96; y < 2600 + 96; ++line, y += 112)
            p.drawText(500 - (line * 37) % 400, y, words + words);
        p.end();
        return a;
    }();
    return image;
}

DataChannel DetailedCoverage(int type)
{
    const QImage& a = TextAlpha();
    DataChannel c(SizeT<int>(kW, kH), type);
    std::vector<uint16_t> row16(kW);
    std::vector<float> rowF(kW);
    for (int y = 0; y < kH; ++y) {
        const uchar* in = a.constScanLine(y);
        const RectT<int> r(0, y, kW, y + 1);
        if (type == TypeUInt8) {
            setData(c, r, in, unsigned(kW));
        } else if (type == TypeUInt16) {
            for (int x = 0; x < kW; ++x) row16[size_t(x)] = uint16_t(in[x] * 257);
            setData(c, r, row16.data(), unsigned(kW * 2));
        } else {
            for (int x = 0; x < kW; ++x) rowF[size_t(x)] = float(in[x]) / 255.0f;
            setData(c, r, rowF.data(), unsigned(kW * 4));
        }
    }
    return c;
}

// The detailed alpha as OpenCV's blur gets it.
cv::Mat DetailedMat(int type)
{
    const QImage& a = TextAlpha();
    cv::Mat m8(kH, kW, CV_8UC1);
    for (int y = 0; y < kH; ++y) std::memcpy(m8.ptr(y), a.constScanLine(y), size_t(kW));
    if (type == TypeUInt8) return m8;
    cv::Mat m;
    if (type == TypeUInt16)
        m8.convertTo(m, CV_16UC1, 257.0);
    else
        m8.convertTo(m, CV_32FC1, 1.0 / 255.0);
    return m;
}

DataChannel Coverage(int type)
{
    DataChannel c(SizeT<int>(kW, kH), type);
    const float one = 1.0f;
    const uint8_t full8 = 255;
    const uint16_t full16 = 65535;
    const void* v = type == TypeUInt8 ? static_cast<const void*>(&full8)
                    : type == TypeUInt16 ? static_cast<const void*>(&full16) : static_cast<const void*>(&one);
    c.fillRect(RectT<int>(500, 400, 3500, 2600), v);
    return c;
}

void RunEffect(benchmark::State& state, const LayerEffect& e, int threadsArg, bool detailed = false)
{
    const Threads threads(state, threadsArg);
    const int type = int(state.range(0));
    const DataChannel alpha = detailed ? DetailedCoverage(type) : Coverage(type);
    PixelPlane out(ChannelSet{Red, Green, Blue, Alpha}, type, SizeT<int>(kW, kH), ProfilePtr());
    BufferMgr buffers;
    std::atomic<int> stop{0};
    ChannelsDirty dirty;
    dirty.Include(ChannelSet{Red, Green, Blue, Alpha}, tRegion<int>(RectT<int>(0, 0, kW, kH)));
    int64_t frames = 0, after = 0;
    for (auto _ : state) {
        RectT<int> bounds(0, 0, kW, kH);
        const int64_t before = allocations.load(std::memory_order_relaxed);
        e.Apply(dirty, alpha, 1.0f, out, bounds, stop, buffers);
        if (frames++ > 0) after += allocations.load(std::memory_order_relaxed) - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = frames > 1 ? double(after) / double(frames - 1) : 0.0;
}

void BM_DropShadow50(benchmark::State& state)
{
    DropShadow e;
    e.rwParams().size = 50;
    RunEffect(state, e, 1);
}

void BM_OuterGlow(benchmark::State& state)
{
    OuterGlow e;
    RunEffect(state, e, 1);
}

// The same two effects with the blur's runs blurred like any other stretch (the path before).
struct BlurRunsOff {
    BlurRunsOff() { layerPathOptions.change([](LayerPathOptions& o) { o.blurRuns = false; }); }
    ~BlurRunsOff() { layerPathOptions.set({}); }
};

void BM_DropShadow50BlurRunsOff(benchmark::State& state)
{
    const BlurRunsOff off;
    DropShadow e;
    e.rwParams().size = 50;
    RunEffect(state, e, 1);
}

void BM_OuterGlowBlurRunsOff(benchmark::State& state)
{
    const BlurRunsOff off;
    OuterGlow e;
    RunEffect(state, e, 1);
}

// The coverage through the float scratch plane: copied in, blurred in place, hardened there and
// copied out (the path before the blur read the alpha and wrote the output itself).
struct ThroughPlane {
    ThroughPlane() { layerPathOptions.change([](LayerPathOptions& o) { o.coverageBlurDirect = false; }); }
    ~ThroughPlane() { layerPathOptions.set({}); }
};

void BM_DropShadow50ThroughPlane(benchmark::State& state)
{
    const ThroughPlane plane;
    DropShadow e;
    e.rwParams().size = 50;
    RunEffect(state, e, 1);
}

void BM_OuterGlowThroughPlane(benchmark::State& state)
{
    const ThroughPlane plane;
    OuterGlow e;
    RunEffect(state, e, 1);
}

void BM_InnerGlow(benchmark::State& state)
{
    InnerGlow e;
    RunEffect(state, e, 1);
}

void BM_InnerGlowThroughPlane(benchmark::State& state)
{
    const ThroughPlane plane;
    InnerGlow e;
    RunEffect(state, e, 1);
}

void BM_Bevel20(benchmark::State& state)
{
    Bevel e;
    RunEffect(state, e, 1);
}

// The bevel through every cell: the distance field everywhere and the blur in place over the
// whole box (the path before quiet cells were passed over).
void BM_Bevel20EveryCell(benchmark::State& state)
{
    layerPathOptions.change([](LayerPathOptions& o) { o.quietReliefCellsSkipped = false; });
    Bevel e;
    RunEffect(state, e, 1);
    layerPathOptions.set({});
}

// The bevel with its per-sample rows one sample at a time and its softening blur over the whole
// lit cells (the paths before the rows ran in lanes and the blur kept to the lit samples).
void BM_Bevel20RowsAndBlurBefore(benchmark::State& state)
{
    layerPathOptions.change([](LayerPathOptions& o) {
        o.reliefRowsInLanes = false;
        o.reliefBlurTight = false;
    });
    Bevel e;
    RunEffect(state, e, 1);
    layerPathOptions.set({});
}

void BM_ColorStroke(benchmark::State& state)
{
    ColorStroke e;
    e.rwParams().size = int(state.range(1));
    RunEffect(state, e, -1);
}

// The colour stroke's combiner over a user's layer: the alpha of the layer after its colour was
// composited, set from the stroke's coverage and the effect's opacity (0.7). The layer's inside
// and the far outside are one-value tiles; the band along the edge is per sample.
void BM_StrokeCombinerAlpha(benchmark::State& state)
{
    const int type = int(state.range(0));
    const DataChannel alpha = Coverage(type);
    ColorStroke e;
    e.rwParams().size = 10;
    PixelPlane stroke(ChannelSet{Red, Green, Blue, Alpha}, type, SizeT<int>(kW, kH), ProfilePtr());
    BufferMgr buffers;
    std::atomic<int> stop{0};
    ChannelsDirty dirty;
    dirty.Include(ChannelSet{Red, Green, Blue, Alpha}, tRegion<int>(RectT<int>(0, 0, kW, kH)));
    RectT<int> bounds(0, 0, kW, kH);
    e.Apply(dirty, alpha, 1.0f, stroke, bounds, stop, buffers);
    const DataChannel& coverage = *stroke.channelReadOnly(Alpha);
    DataChannel work(SizeT<int>(kW, kH), type);
    for (auto _ : state) {
        state.PauseTiming();
        work.copy(alpha, RectT<int>(0, 0, kW, kH), Nemro::Detail::PointT<int>(0, 0));
        state.ResumeTiming();
        ColorStroke_PP(work, coverage, RectT<int>(0, 0, kW, kH), 0.7f);
        benchmark::ClobberMemory();
    }
}

// The same blend by OpenCV on dense 8-bit planes: a' = a (255 - m) / 255 + m p.
void BM_OpenCVStrokeAlpha(benchmark::State& state)
{
    cv::Mat a(kH, kW, CV_8UC1, cv::Scalar(0)), m(kH, kW, CV_8UC1, cv::Scalar(0)), inv, out;
    a(cv::Rect(500, 400, 3000, 2200)).setTo(255);
    m(cv::Rect(490, 390, 3020, 2220)).setTo(255);
    m(cv::Rect(510, 410, 2980, 2180)).setTo(0);
    for (auto _ : state) {
        cv::subtract(cv::Scalar(255), m, inv);
        cv::multiply(a, inv, out, 1.0 / 255.0);
        cv::addWeighted(out, 1.0, m, 0.7, 0.0, out);
        benchmark::DoNotOptimize(out.data);
    }
}

// The effects' own blur (sigma size / 3) of the same coverage, as the effects hold it: floats,
// the result written back over the layer's box.
void RunEffectBlur(benchmark::State& state, bool detailed)
{
    const Threads threads(state, 2);
    const int type = int(state.range(0));
    const DataChannel alpha = detailed ? DetailedCoverage(type) : Coverage(type);
    PixelPlane work(ChannelSet{Alpha}, TypeFloat, SizeT<int>(kW, kH), ProfilePtr());
    BufferMgr buffers;
    for (auto _ : state) {
        state.PauseTiming();
        work.channelReadWrite(Alpha)->copy(alpha, RectT<int>(0, 0, kW, kH), Nemro::Detail::PointT<int>(0, 0));
        state.ResumeTiming();
        DataChannel& c = *work.channelReadWrite(Alpha);
        BlurEffectCoverage(c, c, kW, kH, float(state.range(1)) / 3.0f, RectT<int>(0, 0, kW, kH), buffers);
        benchmark::ClobberMemory();
    }
}

void BM_EffectBlur(benchmark::State& state) { RunEffectBlur(state, false); }

void BM_DropShadow50Detailed(benchmark::State& state)
{
    DropShadow e;
    e.rwParams().size = 50;
    RunEffect(state, e, 1, true);
}

void BM_OuterGlowDetailed(benchmark::State& state)
{
    OuterGlow e;
    RunEffect(state, e, 1, true);
}

void BM_InnerGlowDetailed(benchmark::State& state)
{
    InnerGlow e;
    RunEffect(state, e, 1, true);
}

// The outer glow of an 8-bit text alpha with its rows converted to floats before the blur takes
// them (the path before the blur took the bytes themselves), and with its results hardened into
// a row of floats converted afterwards (the path before the two were one loop).
void BM_OuterGlowDetailedFloatRows(benchmark::State& state)
{
    layerPathOptions.change([](LayerPathOptions& o) { o.blurRowsFromBytes = false; });
    OuterGlow e;
    RunEffect(state, e, 1, true);
    layerPathOptions.set({});
}

void BM_OuterGlowDetailedHardenThenConvert(benchmark::State& state)
{
    layerPathOptions.change([](LayerPathOptions& o) { o.hardenIntoBytes = false; });
    OuterGlow e;
    RunEffect(state, e, 1, true);
    layerPathOptions.set({});
}

// The same with the box passes' last pass into the second buffer, copied back (the path before
// it ran in place).
void BM_OuterGlowDetailedLastPassCopied(benchmark::State& state)
{
    layerPathOptions.change([](LayerPathOptions& o) { o.boxLastPassInPlace = false; });
    OuterGlow e;
    RunEffect(state, e, 1, true);
    layerPathOptions.set({});
}

// The same with every row into one plane of the whole blur, read back by the columns afterwards
// (the path before the bands of columns were swept one by one).
void BM_OuterGlowDetailedWholePlane(benchmark::State& state)
{
    layerPathOptions.change([](LayerPathOptions& o) { o.blurInColumnBands = false; });
    OuterGlow e;
    RunEffect(state, e, 1, true);
    layerPathOptions.set({});
}

void BM_Bevel20Detailed(benchmark::State& state)
{
    Bevel e;
    RunEffect(state, e, 1, true);
}

void BM_ColorStrokeDetailed(benchmark::State& state)
{
    ColorStroke e;
    e.rwParams().size = int(state.range(1));
    RunEffect(state, e, -1, true);
}

// The stroke with its distance field lowered column by column, one sample at a time (range 2:
// 0 with its blocks in order, each lowering the whole buffer it reads, 1 with them on the pool),
// and the bevel with that field: the paths before.
void BM_ColorStrokeDetailedByColumns(benchmark::State& state)
{
    layerPathOptions.change([&](LayerPathOptions& o) {
        o.edgeFieldInRows = false;
        o.strokeBlocksOnPool = state.range(2) != 0;
    });
    ColorStroke e;
    e.rwParams().size = int(state.range(1));
    RunEffect(state, e, -1, true);
    layerPathOptions.set({});
}

void BM_Bevel20DetailedByColumns(benchmark::State& state)
{
    layerPathOptions.change([](LayerPathOptions& o) { o.edgeFieldInRows = false; });
    Bevel e;
    RunEffect(state, e, 1, true);
    layerPathOptions.set({});
}

// The bevel on one thread with the blocks of 256 x 256 of several threads (the path before the
// blocks of one thread were of 512 x 512).
void BM_Bevel20DetailedNarrowBlocks(benchmark::State& state)
{
    layerPathOptions.change([](LayerPathOptions& o) { o.reliefBlocksWideOnOneThread = false; });
    Bevel e;
    RunEffect(state, e, 1, true);
    layerPathOptions.set({});
}

void BM_EffectBlurDetailed(benchmark::State& state) { RunEffectBlur(state, true); }

void BM_OpenCVGaussianDetailed(benchmark::State& state)
{
    const Threads threads(state, 2);
    const int type = int(state.range(0));
    const float sigma = float(state.range(1)) / 3.0f;
    const cv::Mat src = DetailedMat(type);
    cv::Mat dst;
    for (auto _ : state) {
        cv::GaussianBlur(src, dst, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(dst.data);
    }
}

void BM_OpenCVDistanceTransformDetailed(benchmark::State& state)
{
    cv::Mat mask, dist;
    cv::threshold(DetailedMat(TypeUInt8), mask, 127, 255, cv::THRESH_BINARY);
    for (auto _ : state) {
        cv::distanceTransform(mask, dist, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        benchmark::DoNotOptimize(dist.data);
    }
}

void BM_OpenCVDistanceTransform(benchmark::State& state)
{
    cv::Mat mask(kH, kW, CV_8UC1, cv::Scalar(0)), dist;
    mask(cv::Rect(500, 400, 3000, 2200)).setTo(255);
    for (auto _ : state) {
        cv::distanceTransform(mask, dist, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        benchmark::DoNotOptimize(dist.data);
    }
}

void BM_OpenCVGaussian(benchmark::State& state)
{
    const Threads threads(state, 2);
    const int type = int(state.range(0));
    const float sigma = float(state.range(1)) / 3.0f;
    const int cvType = type == TypeUInt8 ? CV_8UC1 : type == TypeUInt16 ? CV_16UC1 : CV_32FC1;
    cv::Mat src(kH, kW, cvType, cv::Scalar(0)), dst;
    src(cv::Rect(500, 400, 3000, 2200)).setTo(type == TypeUInt8 ? 255 : type == TypeUInt16 ? 65535 : 1.0);
    for (auto _ : state) {
        cv::GaussianBlur(src, dst, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(dst.data);
    }
}

}  // namespace

// The last argument of the effects and blurs: 0 every processor, 1 one thread.
BENCHMARK(BM_DropShadow50)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OuterGlow)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropShadow50BlurRunsOff)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OuterGlowBlurRunsOff)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropShadow50ThroughPlane)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OuterGlowThroughPlane)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InnerGlow)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InnerGlowThroughPlane)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bevel20)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bevel20RowsAndBlurBefore)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bevel20EveryCell)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorStroke)
    ->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {10, 100, 200}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVDistanceTransform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeCombinerAlpha)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVStrokeAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectBlur)
    ->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {50, 20}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVGaussian)
    ->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {50, 20, 10}, {0, 1}})
    ->Args({TypeUInt8, 5, 0})
    ->Unit(benchmark::kMillisecond);

// The detailed alpha: each effect beside the peer of its goal, in turn.
BENCHMARK(BM_DropShadow50Detailed)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVGaussianDetailed)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {50}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OuterGlowDetailed)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OuterGlowDetailedFloatRows)->ArgsProduct({{TypeUInt8}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OuterGlowDetailedHardenThenConvert)->ArgsProduct({{TypeUInt8}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OuterGlowDetailedLastPassCopied)->ArgsProduct({{TypeUInt8}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OuterGlowDetailedWholePlane)->ArgsProduct({{TypeUInt8}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InnerGlowDetailed)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVGaussianDetailed)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {10}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bevel20Detailed)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectBlurDetailed)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {20}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVGaussianDetailed)->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {20}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorStrokeDetailed)->ArgsProduct({{TypeUInt8}, {10, 100, 200}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorStrokeDetailedByColumns)->ArgsProduct({{TypeUInt8}, {10, 200}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bevel20DetailedByColumns)->ArgsProduct({{TypeUInt8}, {1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bevel20DetailedNarrowBlocks)->ArgsProduct({{TypeUInt8}, {1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCVDistanceTransformDetailed)->Unit(benchmark::kMillisecond);
