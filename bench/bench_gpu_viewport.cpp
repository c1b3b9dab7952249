// Frames per second of the image view panning an 8192 x 8192 RGBA document at zoom 100 % and
// 25 %, with the texture uploads per frame. Needs an X server: run under
// `xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb build/bench/bench_gpu_viewport`.
#include <memory>

#include <QApplication>

#include <benchmark/benchmark.h>

#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "gpu/Texture.h"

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

}  // namespace

BENCHMARK(BM_PanDocument)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond)->UseRealTime();
