// Frames per second of the image view panning an 8192 x 8192 RGBA document at zoom 100 % and
// 25 %, with the texture uploads per frame; and the frame that refills every texture of a
// 1600 x 1000 view of a 4000 x 3000 RGBA document (BM_RefillView/<zoom>/<paths>, zoom 100 or 33
// %): paths 0 the reference paths (each tile read and uploaded in turn on the GUI thread), 1
// the tiles read on the worker pool and then uploaded (every tile uploaded, as when all
// changed), 2 the production paths on pixels that did not change (the textures kept). Needs an
// X server: run under
// `xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb build/bench/bench_gpu_viewport`;
// GALLIUM_NOOP=1 leaves out Mesa's rasterising (and the copies of its uploads). BM_ConvertCmykPage
// (no GL) is the display conversion of a CMYK page, described at its function;
// BM_FrameAfterSelectionChange the interface thread's share of a noisy selection's outline.
#include <memory>
#include <random>
#include <vector>

#include <QApplication>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "gpu/PathOptions.h"
#include "gpu/SelectionDI.h"
#include "gpu/Texture.h"
#include "gpu/TextureGrid.h"
#include "gpu/VirtualImage.h"

using namespace Nemro;
using namespace Nemro::GPU;
using namespace Nemro::DataStorage;

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_gpu_viewport";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

void BM_PanDocument(benchmark::State& state)
{
    app();
    const double zoom = state.range(0) / 100.0;
    const PixelFormat rgba({Red, Green, Blue, Alpha}, TypeUInt8);
    DataPyramid pyr(rgba, SizeT<int>(8192, 8192), ProfilePtr());
    // Blocks of different colours so that tiles are not single-valued.
    for (int y = 0; y < 8192; y += 32)
        for (int x = 0; x < 8192; x += 32) {
            const unsigned char px[4] = {static_cast<unsigned char>(x >> 5), static_cast<unsigned char>(y >> 5),
                                         static_cast<unsigned char>((x ^ y) >> 5), 255};
            fill(pyr, tRegion<int>(RectT<int>(x, y, x + 32, y + 32)), px, rgba);
        }
    FastViewport vp;
    vp.resize(1024, 768);
    vp.show();
    // An inactive editor throttles its repaint timer; the view under test is the active window.
    vp.activateWindow();
    for (int i = 0; i < 50 && !QApplication::activeWindow(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    vp.Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
    PointT<double> pivot(1024, 1024);
    vp.SetImagePivotScale(pivot, PointT<double>(zoom, zoom), false);
    vp.grabFramebuffer();
    const uint64_t before = TextureStats().wholeUploads + TextureStats().rectUploads;
    int64_t frames = 0;
    for (auto _ : state) {
        pivot.x += 40 / zoom;
        pivot.y += 24 / zoom;
        if (pivot.x > 7000) pivot = PointT<double>(1024, 1024);
        vp.SetImagePivot(pivot, false);
        vp.UpdateGPU();
        QApplication::processEvents();
        ++frames;
    }
    const uint64_t uploads = TextureStats().wholeUploads + TextureStats().rectUploads - before;
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["uploads_per_frame"] = frames ? double(uploads) / double(frames) : 0.0;
    vp.Disconnect(&pyr);
}

void BM_RefillView(benchmark::State& state)
{
    app();
    const double zoom = state.range(0) / 100.0;
    const int paths = int(state.range(1));
    constexpr int kW = 4000, kH = 3000;
    const PixelFormat rgba({Red, Green, Blue, Alpha}, TypeUInt8);
    PixelPlane plane(rgba, SizeT<int>(kW, kH));
    {
        std::mt19937 rng(7);
        std::vector<unsigned char> rows(size_t(kW) * 4 * 64);
        for (int y = 0; y < kH; y += 64) {
            for (auto& b : rows) b = static_cast<unsigned char>(rng());
            setData(plane, RectT<int>(0, y, kW, std::min(kH, y + 64)), rows.data(), unsigned(kW * 4), rgba);
        }
    }
    DataPyramid pyr;
    pyr = plane;
    FastViewport vp;
    vp.resize(1600, 1000);
    vp.show();
    vp.activateWindow();
    for (int i = 0; i < 50 && !QApplication::activeWindow(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    vp.Connect(&pyr, PointT<double>(0, 0), 0, 1.0f);
    vp.SetImagePivotScale(PointT<double>(kW / 2.0, kH / 2.0), PointT<double>(zoom, zoom), false);
    vp.grabFramebuffer();
    auto* item = static_cast<VirtualImage*>(vp.ItemOf(&pyr));
    if (!item || !vp.IsValidGPU()) {
        state.SkipWithError("no GL context: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    gpuPathOptions.change([&](GpuPathOptions& o) {
        o.pooledTileFills = paths != 0;
        o.keepUnchangedTiles = paths == 2;
    });
    cTextureGrid& grid = item->Grid();
    grid.SetBudget(-1);
    vp.grabFramebuffer();
    const uint64_t filled = grid.UploadCount(), kept = grid.KeptCount();
    int64_t frames = 0;
    for (auto _ : state) {
        grid.MarkFullDirty(0);
        vp.SetFullRedraw();
        vp.UpdateGPU();
        QApplication::processEvents();
        ++frames;
    }
    gpuPathOptions.set({});
    state.counters["tiles"] = frames ? double(grid.UploadCount() - filled) / double(frames) : 0.0;
    state.counters["kept"] = frames ? double(grid.KeptCount() - kept) / double(frames) : 0.0;
    vp.Disconnect(&pyr);
}

// The display conversion of a 4000 x 3000 CMYK 8-bit print page (white paper around a noisy
// photograph of 2000 x 1500 in the middle) into texture pixels, the whole page read once per
// iteration from a fresh cache entry: paths 0 converts every pixel, 1 converts each 64 x 64
// area whose source tiles hold one value as one pixel. No GL needed.
void BM_ConvertCmykPage(benchmark::State& state)
{
    const bool singleValues = state.range(0) != 0;
    constexpr int kW = 4000, kH = 3000;
    const PixelFormat cmyk({Cyan, Magenta, Yellow, Black}, TypeUInt8);
    DataPyramid pyr(cmyk, SizeT<int>(kW, kH), ProfilePtr());
    const unsigned char paper[4] = {0, 0, 0, 0};
    fill(pyr, tRegion<int>(RectT<int>(0, 0, kW, kH)), paper, cmyk);
    {
        std::mt19937 rng(11);
        std::vector<unsigned char> rows(size_t(2000) * 4 * 64);
        for (int y = 750; y < 2250; y += 64) {
            for (auto& b : rows) b = static_cast<unsigned char>(rng());
            const RectT<int> r(1000, y, 3000, std::min(2250, y + 64));
            PixelPlane part(cmyk, r.size());
            setData(part, RectT<int>(0, 0, r.width(), r.height()), rows.data(), unsigned(2000 * 4), cmyk);
            copy(pyr, part, cmyk.channels(), RectT<int>(0, 0, r.width(), r.height()), PointT<int>(r.left, r.top));
        }
    }
    gpuPathOptions.change([&](GpuPathOptions& o) { o.singleValueConversions = singleValues; });
    std::vector<uint32_t> out(size_t(kW) * 64);
    for (auto _ : state) {
        SmartPtr<cTextureGrid::sCacheEntry> entry(
            new cTextureGrid::sCacheEntry(&pyr, cmyk.channels(), SmartPtr<CMM::cProfile>()));
        if (entry->mode != 1) {
            state.SkipWithError("no display transform for CMYK");
            break;
        }
        for (int y = 0; y < kH; y += 64)
            entry->GetData(0, RectT<int>(0, y, kW, std::min(kH, y + 64)), out.data(), unsigned(kW * 4));
        benchmark::DoNotOptimize(out.data());
    }
    gpuPathOptions.set({});
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kW) * kH * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// The interface thread's time for the frame that follows a change of a noisy 4000 x 3000
// selection shown at 100 % in a 256 x 256 view (half its pixels selected, at random; the view is
// small so that Mesa's drawing of the ants does not hide the rest): path 0 the trace that frame
// made on the interface thread before (at the view's level, within the segment budget), 1 the
// frame itself, which hands the trace to a worker and draws the outline it has (the events
// between two changes, the outline's arrival and the ants' frames among them, are not timed).
// `traces` counts the outlines that came in per change.
void BM_FrameAfterSelectionChange(benchmark::State& state)
{
    app();
    const bool frame = state.range(0) != 0;
    constexpr int kW = 4000, kH = 3000;
    const PixelFormat mask({Selection}, TypeUInt8);
    PixelPlane plane(mask, SizeT<int>(kW, kH));
    {
        std::mt19937 rng(119);
        std::vector<unsigned char> rows(size_t(kW) * 64);
        for (int y = 0; y < kH; y += 64) {
            for (auto& b : rows) b = (rng() & 1u) ? 255 : 0;
            setData(plane, RectT<int>(0, y, kW, std::min(kH, y + 64)), rows.data(), unsigned(kW), mask);
        }
    }
    DataPyramid sel(plane);
    const auto base = std::make_unique<DataPyramid>(PixelFormat({Red, Green, Blue}, TypeUInt8), SizeT<int>(kW, kH),
                                                    ProfilePtr());
    FastViewport vp;
    vp.resize(256, 256);
    vp.show();
    vp.activateWindow();
    for (int i = 0; i < 50 && !QApplication::activeWindow(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    vp.Connect(base.get(), PointT<double>(0, 0), 0, 1.0f);
    vp.Connect(&sel, PointT<double>(0, 0), 8, 1.0f);
    vp.SetImagePivotScale(PointT<double>(kW / 2.0, kH / 2.0), PointT<double>(1, 1), false);
    vp.grabFramebuffer();
    if (!vp.IsValidGPU()) {
        state.SkipWithError("no GL context: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    auto* item = static_cast<SelectionDI*>(vp.ItemOf(&sel));
    // The frames draw the outline of the selection before the change, as after an edit.
    while (item->TracePending()) QApplication::processEvents(QEventLoop::AllEvents, 10);
    int64_t frames = 0, traces = 0, drawn = 0;
    unsigned char v = 0;
    for (auto _ : state) {
        // One pixel changes.
        v = static_cast<unsigned char>(255 - v);
        fill(sel, tRegion<int>(RectT<int>(10, 10, 11, 11)), &v, mask);
        const bool wasPending = item->TracePending();
        const int framesBefore = vp.FrameCount();
        if (frame) {
            sel.NotifyChanges();
            vp.Invalidate();
            vp.grabFramebuffer();
        } else {
            cVectorSelection outline;
            outline.Init(&sel, 0);
            benchmark::DoNotOptimize(outline.PolylineCount());
        }
        state.PauseTiming();
        drawn += vp.FrameCount() - framesBefore;
        QApplication::processEvents();
        if (wasPending && !item->TracePending()) ++traces;
        state.ResumeTiming();
        ++frames;
    }
    state.counters["traces"] = frames ? double(traces) / double(frames) : 0.0;
    state.counters["frames"] = frames ? double(drawn) / double(frames) : 0.0;
    vp.DisconnectAll();
    QThreadPool::globalInstance()->waitForDone();
}

}  // namespace

BENCHMARK(BM_FrameAfterSelectionChange)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefillView)->ArgsProduct({{100, 33}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertCmykPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PanDocument)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond)->UseRealTime();
