// The editor's main window on a 6000 x 4000 16-bit RGB host image, in one process with a host
// that serves the image from memory through the record's advanceState: from the Start (window
// construction, the host image read into the document, the window shown) to the first frame of
// the image window, and from Apply to the host holding the result. Beside them, a memcpy of the
// image's bytes. The counters give the editor's resident memory for the opened image beside the
// image's raw size: editor_MiB the most over the runs, first_open_MiB after the first (later
// windows of the one process find memory the earlier ones gave back to the allocators still
// resident). Needs an X server: run under `xvfb-run -a`.
//
// BM_DabToFrame: the road from a mouse event to the frame that shows its dab, in that window
// with the colour brush (B, its default tip) over the middle of the view at the opening zoom.
// Argument 0: a stroke's first dab (the press); 1: its steady state (moves of 4 view pixels
// after 8 moves that start the stroke, 40 timed). A dab's time runs from the event's delivery
// to the end of the first frame drawn after the chain of stage boundaries of PaintStages that
// follows it, put on the window; the counters split it (medians): event to stroke (the tool's
// handling and the stroke's job until its show request ran), stroke to composite (the scene
// graph's job), composite to pyramid, pyramid to upload (the view's tiles refilled), upload to
// frame (the frame's GL calls, frame_gl_calls_ms, then the view's framebuffer composed into the
// window and flushed); frames_per_dab counts the view's frames from the event to that one
// (cursor frames included). Between events the interface thread runs its event loop without
// sleeping. Run with GALLIUM_NOOP=1 (the GL calls
// taken, nothing rasterised) and without (llvmpipe).

#include "app/LocalHost.h"
#include "app/PluginUI.h"
#include "dataview/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "datastorage/foundation/PaintStages.h"
#include "shell/NemroApplication.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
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

namespace DS = Nemro::DataStorage;
using DS::PaintStage;
using DS::PaintStages;

// The stage times of one dab, in milliseconds; false when the chain did not end in 5 s.
struct DabTimes {
    double stroke = 0, composite = 0, pyramid = 0, upload = 0, frame = 0, calls = 0, total = 0, frames = 0;
};

void sendMouse(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), QPointF(view->mapTo(view->window(), at)), QPointF(view->mapToGlobal(at)), button,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
}

// Delivers the event and runs the event loop until a frame was drawn after the chain of stages
// that follows it.
bool timeDab(const Nemro::GPU::FastViewport* view, const std::function<void()>& deliver, DabTimes& out)
{
    const int framesBefore = view->FrameCount();
    const int64_t t0 = PaintStages::now();
    deliver();
    QElapsedTimer clock;
    clock.start();
    int64_t shown = 0, composited = 0, pyramid = 0, uploaded = 0, calls = 0, frame = 0;
    while (clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!shown && PaintStages::last(PaintStage::StrokeShown) > t0) shown = PaintStages::last(PaintStage::StrokeShown);
        if (shown && !composited && PaintStages::last(PaintStage::Composited) > shown)
            composited = PaintStages::last(PaintStage::Composited);
        if (composited && !pyramid && PaintStages::last(PaintStage::PyramidUpdated) >= composited)
            pyramid = PaintStages::last(PaintStage::PyramidUpdated);
        if (pyramid && !uploaded && PaintStages::last(PaintStage::Uploaded) > pyramid)
            uploaded = PaintStages::last(PaintStage::Uploaded);
        if (uploaded && PaintStages::last(PaintStage::FrameDrawn) > uploaded) {
            // The event loop's call that drew the frame has also put it on the window (the
            // view's framebuffer composed into the window and flushed, where a software
            // rasteriser does its work).
            calls = PaintStages::last(PaintStage::FrameDrawn);
            frame = PaintStages::now();
            break;
        }
    }
    if (!frame) {
        std::fprintf(stderr, "dab: stages reached after the event (ms, negative: not since):");
        for (int k = 0; k < int(PaintStage::Count); ++k)
            std::fprintf(stderr, " %.1f", double(PaintStages::last(PaintStage(k)) - t0) / 1e6);
        std::fprintf(stderr, "\n");
        return false;
    }
    const auto ms = [](int64_t a, int64_t b) { return double(b - a) / 1e6; };
    out.stroke = ms(t0, shown);
    out.composite = ms(shown, composited);
    out.pyramid = ms(composited, pyramid);
    out.upload = ms(pyramid, uploaded);
    out.frame = ms(uploaded, frame);
    out.calls = ms(uploaded, calls);
    out.frames = double(view->FrameCount() - framesBefore);
    out.total = ms(t0, frame);
    return true;
}

// Runs the event loop until no frame was drawn for `quietMs`.
void settle(int quietMs)
{
    QElapsedTimer clock, quiet;
    clock.start();
    quiet.start();
    int64_t last = PaintStages::last(PaintStage::FrameDrawn);
    while (quiet.elapsed() < quietMs && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (PaintStages::last(PaintStage::FrameDrawn) != last) {
            last = PaintStages::last(PaintStage::FrameDrawn);
            quiet.restart();
        }
    }
}

void BM_DabToFrame(benchmark::State& state)
{
    Setup& s = setup();
    std::int16_t result = -128;
    auto window = std::make_unique<PluginUI>(nullptr, &s.host.record, &result);
    window->resize(1700, 1100);
    if (!waitForFirstFrame(*window)) {
        state.SkipWithError("no frame drawn");
        return;
    }
    QApplication::setActiveWindow(window.get());
    settle(500);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_B);
    settle(200);
    Nemro::GPU::FastViewport* view = window->form().mainView->MasterViewport();
    const QPoint centre(view->width() / 2, view->height() / 2);
    // The pointer comes into the view and rests there before the stroke, as a user's does.
    {
        QEnterEvent enter(QPointF(centre), QPointF(view->mapTo(window.get(), centre)), QPointF(view->mapToGlobal(centre)));
        QApplication::sendEvent(view, &enter);
        sendMouse(view, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
        settle(200);
    }
    const bool steady = state.range(0) == 1;
    constexpr int StartMoves = 8, TimedMoves = 40, Step = 4;
    std::vector<DabTimes> dabs;
    bool failed = false;
    int strokes = 0;
    for (auto _ : state) {
        // Each stroke on a row of its own, away from the last one.
        const QPoint start = centre + QPoint(-(StartMoves + TimedMoves) * Step / 2, (strokes++ % 9 - 4) * 40);
        DabTimes t;
        double iteration = 0;
        if (!steady) {
            if (!timeDab(view, [&] { sendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton); }, t)) {
                failed = true;
            } else {
                dabs.push_back(t);
                iteration = t.total;
            }
        } else {
            sendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
            QPoint at = start;
            for (int i = 0; i < StartMoves; ++i) {
                at += QPoint(Step, 0);
                sendMouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
                settle(30);
            }
            for (int i = 0; i < TimedMoves && !failed; ++i) {
                at += QPoint(Step, 0);
                if (!timeDab(view, [&] { sendMouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }, t)) {
                    failed = true;
                } else {
                    dabs.push_back(t);
                    iteration += t.total / TimedMoves;
                }
            }
        }
        state.SetIterationTime(iteration / 1000.0);
        sendMouse(view, QEvent::MouseButtonRelease, start + QPoint((StartMoves + TimedMoves) * Step, 0), Qt::LeftButton,
                  Qt::NoButton);
        settle(300);
        if (failed) {
            state.SkipWithError("a dab reached no frame within 5 s");
            break;
        }
    }
    if (!dabs.empty()) {
        const auto median = [&](double DabTimes::*field) {
            std::vector<double> v;
            for (const DabTimes& d : dabs) v.push_back(d.*field);
            std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        state.counters["event_to_stroke_ms"] = median(&DabTimes::stroke);
        state.counters["stroke_to_composite_ms"] = median(&DabTimes::composite);
        state.counters["composite_to_pyramid_ms"] = median(&DabTimes::pyramid);
        state.counters["pyramid_to_upload_ms"] = median(&DabTimes::upload);
        state.counters["upload_to_frame_ms"] = median(&DabTimes::frame);
        state.counters["frame_gl_calls_ms"] = median(&DabTimes::calls);
        state.counters["frames_per_dab"] = median(&DabTimes::frames);
        state.counters["median_ms"] = median(&DabTimes::total);
        state.counters["dabs"] = double(dabs.size());
    }
    window.reset();
    QCoreApplication::processEvents();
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
BENCHMARK(BM_DabToFrame)->Arg(0)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DabToFrame)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyOfTheImage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
