// The text layer editor while typing: one key press forwarded from the view into a paragraph of
// 2,000 characters on a 4000 x 3000 document at 100 % zoom, until the caret and the glyph are
// drawn again (the layer rendered over the changed area and the caret decoration moved).
//
//   BM_Keystroke        one typed character and its backspace (time per key): the key and the
//                       events it posts, the layer rendered and the caret moved; the view's repaint
//                       timer is left out, since without a GL context (the offscreen platform) each
//                       of its ticks sleeps 100 ms on purpose, the throttle of a view that cannot paint
//   BM_KeystrokeFrame   the same with every pending event and timer run, the view's frame drawn:
//                       needs a valid GL context and an active window (run under xvfb-run with
//                       QT_QPA_PLATFORM=xcb; under Xvfb the frame is Mesa's software renderer).
//                       Times are per iteration, that is per two keys (a character and its
//                       backspace). The part a hardware GL would leave: the same run with
//                       GALLIUM_NOOP=1, Mesa's driver that takes every GL call and draws nothing
//                       (the frame's own work and the GL state handling stay, the rasterising goes).
//                       BM_KeystrokeFrame/<paths>: the view's production paths (1) or its
//                       reference paths (0: tiles read and uploaded one by one on the GUI thread,
//                       every refilled tile uploaded, partial frames without a scissor box;
//                       gpu/PathOptions.h)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontDatabase>
#include <QTest>
#include <QTextDocument>
#include <memory>

#include "dataview/ImageWindow.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "document/xform/TextLayerEditor.h"
#include "gpu/FastViewport.h"
#include "gpu/PathOptions.h"

namespace {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

void keystrokes(benchmark::State& state, bool frames)
{
    static int argc = 1;
    static char name[] = "bench_text_editor";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    const int font = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    DataView::ImageWindow window;
    auto* graph = new Document::Detail::cSceneGraph;
    WorkSpace ws{std::unique_ptr<Document::Detail::cSceneGraph>(graph)};
    {
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize(SizeT<int>(4000, 3000));
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        d->SetChannelType(DS::TypeUInt8);
        auto* layer = new RasterLayer;
        layer->SetPlane(DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(
            DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8, SizeT<int>(4000, 3000),
            SmartPtr<CMM::cProfile>())));
        shared_ptr<Layer> l(layer);
        const unsigned id = d->internalAddLayer(l, 0, 0, InsertAbove);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, QStringLiteral("d"), true);
        ws.SetSingleActiveLayer(id);
    }
    window.resize(1200, 900);
    window.show();
    QApplication::setActiveWindow(&window);
    ws.SetImageWindow(&window);
    QApplication::processEvents();
    window.SetImagePivotZoom(Nemro::DPoint(1000, 700), 1.0);
    auto filter = Filters::MakeTextLayerEditor(RectT<int>(600, 400, 1400, 1400), 0);
    auto* editor = static_cast<Filters::TextLayerEditor*>(filter.get());
    editor->textParams.fontFamily = QFontDatabase::applicationFontFamilies(font).value(0);
    editor->textParams.fontSize = 14;
    ws.SetFilter(filter);
    QApplication::processEvents();
    GPU::FastViewport* view = window.MasterViewport();
    view->setFocus();
    QString text;
    for (int i = 0; text.size() < 2000; ++i) text += QStringLiteral("word%1 ").arg(i % 97);
    text.truncate(2000);
    editor->Transform()->textControl->insertPlainText(text);
    editor->Transform()->rasterUpdatePending = true;
    editor->Transform()->UpdateRasterPlane();
    QApplication::processEvents();
    if (frames && !(view->IsValidGPU() && QApplication::activeWindow())) {
        state.SkipWithError("no GL context or no active window: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        editor->OnCancel();
        ws.SetFilter(SmartPtr<WorkSpaceFilter>());
        QApplication::processEvents();
        ws.SetImageWindow(nullptr);
        return;
    }
    const auto settle = [frames] {
        if (frames) QApplication::processEvents();
        else QCoreApplication::sendPostedEvents();
    };
    for (auto _ : state) {
        QTest::keyClick(view, Qt::Key_X);
        settle();
        QTest::keyClick(view, Qt::Key_Backspace);
        settle();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    editor->OnCancel();
    ws.SetFilter(SmartPtr<WorkSpaceFilter>());
    QApplication::processEvents();
    ws.SetImageWindow(nullptr);
}
void BM_Keystroke(benchmark::State& state) { keystrokes(state, false); }
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeystrokeFrame(benchmark::State& state)
{
    GPU::gpuPathOptions.change([&](GPU::GpuPathOptions& o) {
        o.pooledTileFills = o.keepUnchangedTiles = o.scissoredPartialFrames = state.range(0) != 0;
    });
    keystrokes(state, true);
    GPU::gpuPathOptions.set({});
}
BENCHMARK(BM_KeystrokeFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
