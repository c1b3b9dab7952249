// The adjustments over a 4000 x 3000 RGB plane in 8-bit, 16-bit and float, one thread, in
// place as the compositor applies them (hue/saturation beside its peers in bench_hue_saturation);
// levels and curves beside OpenCV's cv::LUT over
// the same 8-bit samples; the threshold of Gray and Lab planes; the opening of the threshold,
// levels and curves panels with their histograms (`BM_HistogramPanelOpen`).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QThreadPool>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/UserCommands.h"
#include "document/adjustments/AdjustmentPanels.h"
#include "document/adjustments/Adjustments.h"
#include "document/adjustments/PathOptions.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"

#include <opencv2/core.hpp>

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;

namespace {

const SizeT<int> kSize(4000, 3000);

PixelPlane makePlane(int type, ColorSpace space = ColorSpaceRGB)
{
    PixelPlane p(ChannelSet::standardChannels(space, false), type, kSize);
    std::mt19937 rng(7);
    const int es = type == TypeUInt8 ? 1 : (type == TypeUInt16 ? 2 : 4);
    std::vector<unsigned char> row(size_t(kSize.width) * es);
    for (Channel c : p.channelSet(7))
        for (int y = 0; y < kSize.height; ++y) {
            for (size_t i = 0; i < row.size(); i += size_t(es)) {
                if (type == TypeFloat) {
                    const float f = float(rng() % 1000) / 999.0f;
                    std::memcpy(&row[i], &f, 4);
                } else {
                    for (int b = 0; b < es; ++b) row[i + size_t(b)] = uint8_t(rng());
                }
            }
            setData(*p.channelReadWrite(c), RectT<int>(0, y, kSize.width, y + 1), row.data(), unsigned(row.size()));
        }
    return p;
}

std::unique_ptr<Adjustment> make(int kind)
{
    switch (kind) {
    case 0: {
        auto* a = new Adjustment_Levels;
        a->params = {{ChannelNone, {0.05f, 0.9f, 1.2f, 0.0f, 1.0f}},
                     {Red, {0.1f, 0.95f, 0.8f, 0.0f, 1.0f}},
                     {Green, {}},
                     {Blue, {}}};
        return std::unique_ptr<Adjustment>(a);
    }
    case 1: {
        auto* a = new Adjustment_Curves;
        CurvesParam c;
        c.points = {{0.0f, 0.0f}, {0.3f, 0.4f}, {0.7f, 0.75f}, {1.0f, 1.0f}};
        a->params = {{ChannelNone, c}, {Red, {}}, {Green, {}}, {Blue, {}}};
        return std::unique_ptr<Adjustment>(a);
    }
    case 2: {
        auto* a = new Adjustment_BrightnessContrast;
        a->brightness = 20;
        a->contrast = 35;
        return std::unique_ptr<Adjustment>(a);
    }
    case 3: {
        auto* a = new Adjustment_HueSaturation;
        a->params.ranges[0].hue = 0.5f;
        a->params.ranges[0].saturation = 0.2f;
        return std::unique_ptr<Adjustment>(a);
    }
    case 5: return std::unique_ptr<Adjustment>(new Adjustment_Invert);
    case 6: return std::unique_ptr<Adjustment>(new Adjustment_Threshold);
    case 7: return std::unique_ptr<Adjustment>(new Adjustment_Posterize);
    default: return std::unique_ptr<Adjustment>(new Adjustment_BlackAndWhite);
    }
}

void BM_Adjustment(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const int type = int(state.range(1));
    std::unique_ptr<Adjustment> adj = make(kind);
    const PixelPlane source = makePlane(kind == 3 ? TypeFloat : type);
    const ChannelsDirty dirty(source.channelSet(7), tRegion<int>(source.bounds()));
    BufferMgr buffers;
    for (auto _ : state) {
        PixelPlane p = source;  // shares the tiles; the apply makes them private
        adj->Apply(p, p, dirty, 0, nullptr, buffers);
        benchmark::DoNotOptimize(p.channelReadOnly(Red));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize.width * kSize.height);
}

void kinds(benchmark::internal::Benchmark* b)
{
    for (int kind : {0, 1, 5, 2, 6, 7, 8})
        for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) b->Args({kind, type});
    b->Args({3, int(TypeFloat)});
}

BENCHMARK(BM_Adjustment)->Apply(kinds)->Unit(benchmark::kMillisecond);

// 8-bit levels and curves (first argument 0, 1) by the production lookup (second argument 1:
// AVX-512 byte permutes where the processor has them) beside the AVX2 shuffles before it (0).
void BM_TablePaths(benchmark::State& state)
{
    std::unique_ptr<Adjustment> adj = make(int(state.range(0)));
    const PixelPlane source = makePlane(TypeUInt8);
    const ChannelsDirty dirty(source.channelSet(7), tRegion<int>(source.bounds()));
    BufferMgr buffers;
    const AdjustmentPathOptions saved = adjustmentPathOptions();
    adjustmentPathOptions.change([&](AdjustmentPathOptions& o) { o.tablesByBytePermutes = state.range(1) != 0; });
    for (auto _ : state) {
        PixelPlane p = source;
        adj->Apply(p, p, dirty, 0, nullptr, buffers);
        benchmark::DoNotOptimize(p.channelReadOnly(Red));
    }
    adjustmentPathOptions.set(saved);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize.width * kSize.height);
}

BENCHMARK(BM_TablePaths)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);

// Posterize (sample step 32) with the passes as the second argument, the production path (third
// argument 3) beside the paths before it: 1 the 8-bit rounding by the multiply-high, 0 also the
// simplification passes two rows a step.
void BM_PosterizePaths(benchmark::State& state)
{
    const int type = int(state.range(0));
    Adjustment_Posterize adj;
    adj.SetParams(32, int(state.range(1)));
    const PixelPlane source = makePlane(type);
    const ChannelsDirty dirty(source.channelSet(7), tRegion<int>(source.bounds()));
    BufferMgr buffers;
    const AdjustmentPathOptions saved = adjustmentPathOptions();
    adjustmentPathOptions.change([&](AdjustmentPathOptions& o) {
        o.posterizeTallSteps = (state.range(2) & 1) != 0;
        o.posterizeRoundingInBytes = (state.range(2) & 2) != 0;
    });
    for (auto _ : state) {
        PixelPlane p = source;
        adj.Apply(p, p, dirty, 0, nullptr, buffers);
        benchmark::DoNotOptimize(p.channelReadOnly(Red));
    }
    adjustmentPathOptions.set(saved);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize.width * kSize.height);
}

BENCHMARK(BM_PosterizePaths)
    ->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {2, 0, 8}, {3, 1, 0}})
    ->Unit(benchmark::kMillisecond);

// OpenCV's table lookup over the same three 8-bit channels (one thread), each a separate
// 4000 x 3000 plane as the adjustment sees them.
void BM_OpenCV_LUT(benchmark::State& state)
{
    cv::setNumThreads(1);
    std::mt19937 rng(7);
    std::vector<cv::Mat> planes;
    for (int c = 0; c < 3; ++c) {
        cv::Mat m(kSize.height, kSize.width, CV_8UC1);
        for (int y = 0; y < m.rows; ++y)
            for (int x = 0; x < m.cols; ++x) m.at<uint8_t>(y, x) = uint8_t(rng());
        planes.push_back(m);
    }
    cv::Mat lut(1, 256, CV_8UC1);
    for (int k = 0; k < 256; ++k) lut.at<uint8_t>(0, k) = uint8_t(std::lround(255.0 * std::pow(k / 255.0, 0.8)));
    std::vector<cv::Mat> out(3);
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) cv::LUT(planes[size_t(c)], lut, out[size_t(c)]);
        benchmark::DoNotOptimize(out[0].data);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize.width * kSize.height);
}

BENCHMARK(BM_OpenCV_LUT)->Unit(benchmark::kMillisecond);

// The threshold of Gray and Lab images (the colour space as the first argument: 0 Gray, 1 Lab).
void BM_ThresholdGrayLab(benchmark::State& state)
{
    const ColorSpace space = state.range(0) == 0 ? ColorSpaceGray : ColorSpaceLab;
    Adjustment_Threshold adj;
    const PixelPlane source = makePlane(int(state.range(1)), space);
    const ChannelsDirty dirty(source.channelSet(7), tRegion<int>(source.bounds()));
    BufferMgr buffers;
    for (auto _ : state) {
        PixelPlane p = source;
        adj.Apply(p, p, dirty, 0, nullptr, buffers);
        benchmark::DoNotOptimize(p.channelReadOnly(space == ColorSpaceGray ? Gray : L));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize.width * kSize.height);
}

BENCHMARK(BM_ThresholdGrayLab)
    ->ArgsProduct({{0, 1}, {TypeUInt8, TypeUInt16, TypeFloat}})
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Opening the threshold, levels and curves panels: the histogram of the composite below the
// adjustment layer, a document of three RGBA layers of side x (2 side / 3). `ui_ms` is what the
// interface thread spends in the panel's start (the document with the layers above hidden); the
// iteration's time is the whole histogram, the composite rendered at the counted level and
// counted on the worker, until the panel has it. Beside it, BM_Adjustment's levels
// over a 4000 x 3000 plane are the panel's other cost while it is open. The third argument: 0, a
// workspace without a render graph (the composite made from the full-size layers); 1, with the
// editor's graph, validated at the level a view of about 1500 pixels shows (the layers' copies
// there are what the count starts from).
void BM_HistogramPanelOpen(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_adjustments";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    RegisterAdjustments();
    const int kind = int(state.range(0));
    const SizeT<int> size(int(state.range(1)), int(state.range(1)) * 2 / 3);
    const bool shown = state.range(2) != 0;
    const ChannelSet rgba = ChannelSet::standardChannels(ColorSpaceRGB, true);
    WorkSpace ws(shown ? std::make_unique<Nemro::Document::Detail::cSceneGraph>() : nullptr);
    {
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize(size);
        d->SetChannelSet(rgba);
        d->SetChannelType(TypeUInt8);
        std::mt19937 rng(3);
        for (int n = 0; n < 3; ++n) {
            auto* l = new RasterLayer;
            PixelPlane::shared_ptr_t p(new PixelPlane(rgba, TypeUInt8, size));
            std::vector<unsigned char> row(size_t(size.width));
            for (Channel c : rgba)
                for (int y = 0; y < size.height; ++y) {
                    for (auto& b : row) b = c == Alpha ? uint8_t(n == 0 ? 255 : 128 + rng() % 128) : uint8_t(rng());
                    setData(*p.exclusiveData()->channelReadWrite(c), RectT<int>(0, y, size.width, y + 1), row.data(),
                            unsigned(row.size()));
                }
            l->SetPlane(p);
            l->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
            l->SetBlendChannels(rgba);
            shared_ptr<Layer> layer(l);
            d->internalAddLayer(layer, 0, 0, InsertAbove);
        }
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
    }
    ActiveLayers a;
    a.layers = {3};
    const unsigned id = UserCommands::CreateAdjustLayer(&ws, a, kind, InsertAbove);
    const AdjustLayer* layer = ws.Document()->Get<AdjustLayer>(id).get();
    if (auto* graph = dynamic_cast<Nemro::Document::Detail::cSceneGraph*>(ws.Graph())) {
        // The view shows the whole image in a window of about 1500 pixels.
        int level = 0;
        for (int i = graph->Composite().levelCount() - 1; i >= 0; --i)
            if (graph->Composite().level(i).size().width >= 1500) {
                level = i;
                break;
            }
        graph->SetSyncLevel(level);
        graph->Validate(false);
    }
    double ui = 0;
    for (auto _ : state) {
        std::unique_ptr<AdjustmentPanel> panel(static_cast<AdjustmentPanel*>(layer->MakePropertyUI(layer)));
        const auto t0 = std::chrono::steady_clock::now();
        panel->start(&ws);
        ui += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        panel->accept(false);
    }
    state.counters["ui_ms"] = ui / double(state.iterations());
}
BENCHMARK(BM_HistogramPanelOpen)
    ->ArgsProduct({{6, 0, 1}, {3000, 6000, 12000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
