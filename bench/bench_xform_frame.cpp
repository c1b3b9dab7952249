// The free transform's preview frame as the user sees it while rotating a 4000 x 3000 8-bit RGBA
// layer (or a 6000 x 4000 16-bit one, a photograph's size and depth): the transform editor
// installed on a workspace whose scene graph is shown in an image window (1600 x 1000), each step
// a new angle, the engine's preview apply, the scene graph's recomposite at the view's level, the
// image pyramid's update and the view's frame drawn with the changed textures uploaded.
//
//   BM_DragFrame/<zoom>/<paths>/<preview>/<document>  one drag step, at 100 % (zoom 100) or
//                        at fit zoom (zoom 0), with the view's production paths (paths 1) or its
//                        reference paths (paths 0: tiles read and uploaded one by one on the GUI thread,
//                        every refilled tile uploaded, partial frames without a scissor box;
//                        gpu/PathOptions.h), and the engine's view-first previews (preview 1: at
//                        the full-size level the tiles the view shows first, the rest when the
//                        drag rests) or the whole layer each step (preview 0; document/xform/
//                        PathOptions.h), on the 4000 x 3000 8-bit layer (document 0) or the
//                        6000 x 4000 16-bit one (document 1). Counters, in
//                        ms from the step's start unless named a span:
//                        apply_ms      the preview apply (span)
//                        graph_ms      from the apply until the scene graph is idle again (span;
//                                      the event loop runs meanwhile, so frames drawn before the
//                                      graph's job ends fall in it)
//                        frame_ms      from then until the view drew a frame after the pyramid's
//                                      last change (span; apply + graph + frame = the step)
//                        first_change_ms  the image pyramid's first change (the job renders the
//                                      visible part first)
//                        shown_ms      the first frame swapped after that change: the new state
//                                      on the screen, the figure to hold against 16 ms
//                        frames        the view's frames per step
//
//   BM_FinishRest       the rest of a view-first preview at 100 % rendered and shown when the
//                        drag rests (what a drag step skipped: apply, recomposite and frame).
//
// Needs a valid GL context and an active window: run under
// `xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb build/bench/bench_xform_frame`
// (with --benchmark_enable_random_interleaving=true and repetitions to set the paths side by side).
// Under Xvfb the frame is Mesa's software renderer; with GALLIUM_NOOP=1 Mesa takes every GL call
// and draws nothing, which leaves the frame's own work (texture fills, uploads, state) without
// the rasterising a hardware GL would do.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <memory>
#include <random>
#include <vector>

#include "dataview/ImageWindow.h"
#include "datastorage/pixels/DataChannel.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "document/xform/Transform.h"
#include "document/xform/FreeTransform.h"
#include "document/xform/PathOptions.h"
#include "document/xform/TransformEditor.h"
#include "gpu/FastViewport.h"
#include "gpu/PathOptions.h"

namespace {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::XFormUtils;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

struct DocumentKind {
    int w, h;
    DS::ChannelType type;
};
// Argument <document>: 0 the 4000 x 3000 8-bit layer, 1 the 6000 x 4000 16-bit one.
constexpr DocumentKind kDocuments[] = {{4000, 3000, DS::TypeUInt8}, {6000, 4000, DS::TypeUInt16}};

template <class T>
void fillRandom(DS::PixelPlane& plane, int w, int h)
{
    std::mt19937 rng(1);
    std::vector<T> v(size_t(w) * h);
    for (DS::Channel c : plane.channelSet(DS::FilterAll)) {
        for (auto& s : v) s = T(rng());
        DS::setData(*plane.channelReadWrite(c), RectT<int>(0, 0, w, h), v.data(), unsigned(w * sizeof(T)));
    }
}

snapshots_t document(const DocumentKind& k, unsigned& id)
{
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize(SizeT<int>(k.w, k.h));
    d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
    d->SetChannelType(k.type);
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), k.type, SizeT<int>(k.w, k.h),
                         SmartPtr<CMM::cProfile>());
    if (k.type == DS::TypeUInt16) fillRandom<uint16_t>(plane, k.w, k.h);
    else fillRandom<uint8_t>(plane, k.w, k.h);
    auto* layer = new RasterLayer;
    layer->SetPlane(DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(plane)));
    shared_ptr<Layer> l(layer);
    id = d->internalAddLayer(l, 0, 0, InsertAbove);
    snapshots_t s;
    s.records.push_back({d, QString()});
    return s;
}

// Runs events until the scene graph has no job and no validation pending; false after 10 s.
bool graphIdle(Document::Detail::cSceneGraph& graph)
{
    QElapsedTimer clock;
    clock.start();
    while (graph.JobInProcessing() || graph.PendingValidations() > 0 || !graph.IsValid()) {
        if (clock.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Runs events until the view drew a frame after `frames`; false after 10 s.
bool frameAfter(GPU::FastViewport& view, int frames)
{
    QElapsedTimer clock;
    clock.start();
    while (view.FrameCount() <= frames) {
        if (clock.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void BM_DragFrame(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_xform_frame";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    GPU::gpuPathOptions.change([&](GPU::GpuPathOptions& o) {
        o.pooledTileFills = o.keepUnchangedTiles = o.scissoredPartialFrames = state.range(1) != 0;
    });
    const bool rest = state.range(2) < 0;
    XFormUtils::xformPathOptions.change(
        [&](XFormUtils::XFormPathOptions& o) { o.viewFirstPreviews = rest || state.range(2) != 0; });
    DataView::ImageWindow window;
    auto* graph = new Document::Detail::cSceneGraph;
    WorkSpace ws{std::unique_ptr<Document::Detail::cSceneGraph>(graph)};
    unsigned id = 0;
    const DocumentKind& kind = kDocuments[state.range(3)];
    ws.SetDocuments(document(kind, id), QStringLiteral("d"), true);
    ws.SetSingleActiveLayer(id);
    window.resize(1600, 1000);
    window.show();
    QApplication::setActiveWindow(&window);
    ws.SetImageWindow(&window);
    QApplication::processEvents();
    if (state.range(0) == 0) window.Fit2Viewport(false);
    else window.SetImagePivotZoom(Nemro::DPoint(kind.w / 2.0, kind.h / 2.0), state.range(0) / 100.0);
    GPU::FastViewport* view = window.MasterViewport();
    const auto finish = [&] {
        ws.SetFilter(SmartPtr<WorkSpaceFilter>());
        graphIdle(*graph);
        ws.SetImageWindow(nullptr);
        QApplication::processEvents();
        GPU::gpuPathOptions.set({});
        XFormUtils::xformPathOptions.set({});
    };
    if (!view || !view->IsValidGPU() || !QApplication::activeWindow()) {
        state.SkipWithError("no GL context or no active window: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        finish();
        return;
    }
    sXFromLParam request;
    request.target = 2;
    SmartPtr<WorkSpaceFilter> filter = Filters::MakeTransformEditor(request);
    // As the main window opens it: the check (it settles the targets), then the install.
    if (!filter->IncompatibilityText(&ws).isEmpty()) {
        state.SkipWithError("the editor refused the layer");
        finish();
        return;
    }
    ws.SetFilter(filter);
    auto* editor = static_cast<Filters::TransformEditor*>(filter.get());
    Transform* engine = editor->Engine();
    auto* free = dynamic_cast<FreeTransform*>(engine);
    // The rest renders only when asked (BM_FinishRest), never in the middle of the steps.
    if (free) free->restInterval = 1000000;
    if (!engine || !graphIdle(*graph) || !frameAfter(*view, view->FrameCount())) {
        state.SkipWithError("the editor did not open or the view drew no frame");
        finish();
        return;
    }
    // The view's frame count when the image pyramid last changed: the step ends with the next.
    // The first change of a step is the part of the view the job renders first.
    int changedAt = 0;
    qint64 firstChange = -1;
    QElapsedTimer clock;
    const auto changed = [&](int) {
        changedAt = view->FrameCount();
        if (firstChange < 0) firstChange = clock.nsecsElapsed();
    };
    QObject::connect(graph->ImagePyramid(), &DS::DataPyramid::Updated, view, changed);
    QObject::connect(graph->ImagePyramid(), &DS::DataPyramid::Recreated, view, changed);
    // The first frame swapped after the first change: the new state on the screen.
    qint64 firstFrame = -1;
    QObject::connect(view, &QOpenGLWidget::frameSwapped, view, [&] {
        if (firstChange >= 0 && firstFrame < 0) firstFrame = clock.nsecsElapsed();
    });
    double angle = 30, applyMs = 0, graphMs = 0, frameMs = 0, firstMs = 0, shownMs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        int before = view->FrameCount();
        changedAt = before;
        firstChange = firstFrame = -1;
        clock.start();
        // A new angle each step, as a rotating drag gives: the preview renders anew.
        if (rest) {
            // A view-first step, not timed; then its rest, timed.
            state.PauseTiming();
            engine->mode = XF_Rotate;
            engine->BeginUpdateTransform(false);
            engine->xform.angle = float(angle);
            engine->xform.UpdateMatrices();
            engine->ApplyTransform(false);
            const bool settled = graphIdle(*graph) && frameAfter(*view, changedAt);
            if (!settled || !free || !free->ViewFirstPending()) {
                state.ResumeTiming();
                state.SkipWithError("no view-first preview to finish");
                break;
            }
            before = changedAt = view->FrameCount();
            firstChange = firstFrame = -1;
            state.ResumeTiming();
            clock.start();
            free->FinishViewFirst();
        } else {
            engine->mode = XF_Rotate;
            engine->BeginUpdateTransform(false);
            engine->xform.angle = float(angle);
            engine->xform.UpdateMatrices();
            engine->ApplyTransform(false);
        }
        const qint64 applied = clock.nsecsElapsed();
        const bool idle = graphIdle(*graph);
        const qint64 composed = clock.nsecsElapsed();
        const bool drawn = idle && frameAfter(*view, changedAt);
        const qint64 done = clock.nsecsElapsed();
        if (!drawn) {
            state.SkipWithError("the scene graph or the view did not finish a step");
            break;
        }
        applyMs += double(applied) / 1e6;
        graphMs += double(composed - applied) / 1e6;
        frameMs += double(done - composed) / 1e6;
        firstMs += double(firstChange) / 1e6;
        shownMs += double(firstFrame) / 1e6;
        frames += view->FrameCount() - before;
        angle += 0.5;
    }
    const double n = double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["apply_ms"] = applyMs / n;
    state.counters["graph_ms"] = graphMs / n;
    state.counters["frame_ms"] = frameMs / n;
    state.counters["first_change_ms"] = firstMs / n;
    state.counters["shown_ms"] = shownMs / n;
    state.counters["frames"] = double(frames) / n;
    editor->OnCancel();
    finish();
}
BENCHMARK(BM_DragFrame)->ArgsProduct({{100, 0}, {1, 0}, {1, 0}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// BM_DragFrame/100/1/-1/<document>: the rest of each view-first step (the step itself not timed).
void BM_FinishRest(benchmark::State& state) { BM_DragFrame(state); }
BENCHMARK(BM_FinishRest)->ArgsProduct({{100}, {1}, {-1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
