// The editor's main window on a 6000 x 4000 16-bit RGB host image, in one process with a host
// that serves the image from memory through the record's advanceState: from the Start (window
// construction, the host image read into the document, the window shown) to the first frame of
// the image window, and from Apply to the host holding the result. Beside them, a memcpy of the
// image's bytes. The counters give the editor's resident memory for the opened image beside the
// image's raw size: editor_MiB the most over the runs, first_open_MiB after the first (later
// windows of the one process find memory the earlier ones gave back to the allocators still
// resident). Needs an X server: run under `xvfb-run -a`.

#include "app/LocalHost.h"
#include "app/PluginUI.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "shell/NemroApplication.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace PI = Nemro::Platform;

namespace {

constexpr int Width = 6000, Height = 4000;
constexpr double RawBytes = double(Width) * Height * 3 * 2;

double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
}

struct Setup {
    QTemporaryDir settings;
    std::unique_ptr<NemroApplication> app;
    Nemro::AppTest::LocalHost host;
    Setup()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        app = std::make_unique<NemroApplication>();
        host.setUp(PI::plugInModeRGB48, Width, Height, 3, false, 2);
        host.fillRandom(3);
        baseline = residentBytes();
    }
    // Resident memory with the host's image in place and no window yet.
    double baseline = 0;
};

Setup& setup()
{
    // Never destroyed: the application's end at the process's exit would run Qt WebEngine's
    // post routines after Qt's thread storage is gone (a crash in QOpenGLContext::destroy).
    static Setup* s = new Setup;
    return *s;
}

// Shows the window and runs the event loop until the image window has drawn a frame.
bool waitForFirstFrame(PluginUI& window)
{
    window.show();
    Nemro::GPU::FastViewport* view = window.form().mainView->MasterViewport();
    QElapsedTimer clock;
    clock.start();
    while (view && view->FrameCount() == 0 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return view && view->FrameCount() > 0;
}

void BM_StartToFirstFrame(benchmark::State& state)
{
    Setup& s = setup();
    double editorBytes = 0, firstBytes = 0;
    for (auto _ : state) {
        std::int16_t result = -128;
        auto window = std::make_unique<PluginUI>(nullptr, &s.host.record, &result);
        if (!waitForFirstFrame(*window)) {
            state.SkipWithError("no frame drawn");
            break;
        }
        state.PauseTiming();
        if (firstBytes == 0) firstBytes = residentBytes() - s.baseline;
        editorBytes = std::max(editorBytes, residentBytes() - s.baseline);
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["editor_MiB"] = editorBytes / 1048576.0;
    state.counters["first_open_MiB"] = firstBytes / 1048576.0;
    state.counters["raw_MiB"] = RawBytes / 1048576.0;
}

void BM_ApplyToHostHasResult(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        std::int16_t result = -128;
        auto window = std::make_unique<PluginUI>(nullptr, &s.host.record, &result);
        waitForFirstFrame(*window);
        state.ResumeTiming();
        window->applyAction()->trigger();
        // The last output block reaches the host when the selector ends.
        s.host.record.inRect = s.host.record.outRect = PI::Rect{};
        s.host.record.advanceState();
        if (result != 0) {
            state.SkipWithError("the write-back failed");
            break;
        }
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_MemcpyOfTheImage(benchmark::State& state)
{
    std::vector<unsigned char> a(static_cast<std::size_t>(RawBytes), 1);
    std::vector<unsigned char> b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
}

BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ApplyToHostHasResult)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MemcpyOfTheImage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
