// The adjustment layers as the editor runs them: a 4000 x 3000 RGB document (opaque alpha) of one
// raster layer
// (8-bit, 16-bit or float) under one adjustment layer, recomposited by the scene graph after the
// adjustment layer's parameters changed (as when its panel moves a slider: a new version of the
// document, the graph's tree brought up to it). The graph starts from the
// composite it keeps below the changed layer, so a frame is the adjustment node's work: the
// backdrop copied into the node's cache, the adjustment, and its compositing over the backdrop.
// Arguments: the adjustment kind's code (2 brightness/contrast, 3 hue/saturation, 5 invert,
// 6 threshold, 7 posterize, 8 black and white), the sample type (-1 8-bit, -2 16-bit, -3 float) and the worker pool's
// threads (1: the job thread alone, 0: all). The adjustment itself runs on the graph's job
// thread; the copies and the compositing around it use the pool. Invert, which has no parameter,
// is timed after a change of the whole layer below it instead (that layer composited again too).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstring>
#include <random>
#include <vector>

#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/adjustments/Adjustments.h"
#include "document/adjustments/HueSaturationRows.h"
#include "document/adjustments/PathOptions.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"

using namespace Nemro::DataStorage;
using namespace Nemro::Document;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace {

const SizeT<int> kSize(4000, 3000);

void app()
{
    static int argc = 1;
    static char name[] = "bench_adjustment_node";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// The kind's adjustment; variant 1 differs in one parameter (a slider's step), so that the two
// alternate as edits.
Adjustment* make(int kind, int variant)
{
    switch (kind) {
    case 2: {
        auto* a = new Adjustment_BrightnessContrast;
        a->brightness = 20 + variant;
        a->contrast = 35;
        return a;
    }
    case 3: {
        auto* a = new Adjustment_HueSaturation;
        a->params.ranges[0].hue = 0.5f + 0.01f * float(variant);
        a->params.ranges[0].saturation = 0.2f;
        return a;
    }
    case 6: {
        auto* a = new Adjustment_Threshold;
        a->level += variant;
        return a;
    }
    case 7: {
        auto* a = new Adjustment_Posterize;
        a->sampleStep += variant;
        return a;
    }
    case 8: {
        auto* a = new Adjustment_BlackAndWhite;
        a->params.grayMix[0] += 0.01f * float(variant);
        return a;
    }
    default: return new Adjustment_Invert;
    }
}

struct Document {
    Document(int kind_, int type) : kind(kind_), rgb(ChannelSet::standardChannels(ColorSpaceRGB, true))
    {
        d = shared_ptr<DocumentData>(new DocumentData);
        d->SetChannelSet(rgb);
        d->SetChannelType(ChannelType(type));
        d->SetSize(kSize);
        d->SetProfile(Nemro::CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")));
        auto* l = new RasterLayer;
        PixelPlane::shared_ptr_t plane(new PixelPlane(rgb, type, kSize));
        std::mt19937 rng(7);
        const int es = type == TypeUInt8 ? 1 : (type == TypeUInt16 ? 2 : 4);
        std::vector<unsigned char> row(size_t(kSize.width) * es);
        for (Channel c : rgb)
            for (int y = 0; y < kSize.height; ++y) {
                for (size_t i = 0; i < row.size(); i += size_t(es)) {
                    if (c == Alpha) {  // opaque, as a host's image arrives
                        const float one = 1.0f;
                        if (type == TypeFloat) std::memcpy(&row[i], &one, 4);
                        else std::memset(&row[i], 0xFF, size_t(es));
                    } else if (type == TypeFloat) {
                        const float f = float(rng() % 1000) / 999.0f;
                        std::memcpy(&row[i], &f, 4);
                    } else {
                        for (int b = 0; b < es; ++b) row[i + size_t(b)] = uint8_t(rng());
                    }
                }
                setData(*plane.exclusiveData()->channelReadWrite(c), RectT<int>(0, y, kSize.width, y + 1), row.data(),
                        unsigned(row.size()));
            }
        l->SetPlane(plane);
        l->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
        l->SetBlendChannels(rgb);
        shared_ptr<Layer> lh(l);
        back = d->internalAddLayer(lh, 0, 0, InsertAbove);
        auto* a = new AdjustLayer;
        a->SetAdjustment(shared_ptr<Adjustment>(make(kind, 0)));
        a->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, 1.0f)));
        a->SetBlendChannels(rgb);
        a->SetOpacityBounds(RectT<int>(), true);
        shared_ptr<Layer> ah(a);
        adjust = d->internalAddLayer(ah, 0, 0, InsertAbove);
        g.BuildTree(d, 0, active, 1);
        g.Validate(false);
        // The two versions of the document the edits alternate between, as the panel makes them:
        // a copy of the document whose adjustment layer holds the other parameters.
        versions[0] = d;
        versions[1] = shared_ptr<DocumentData>(new DocumentData(*d));
        versions[1]->rwRoot().ExclusiveData();
        shared_ptr<Layer>& h = versions[1]->rwRoot()->rwGetChild(adjust);
        h.ExclusiveData();
        static_cast<AdjustLayer*>(h.get())->SetAdjustment(shared_ptr<Adjustment>(make(kind, 1)));
    }
    ~Document() { g.StopJobContext(); }

    // The graph brought up to the other version, incrementally, and rendered. Invert has no
    // parameter to change: its edit is a change of the whole layer below (as after a fill).
    void edit()
    {
        if (kind == 5) {
            g.InvalidateLayer(back, rgb, nullptr);
        } else {
            current ^= 1;
            g.BuildTree(versions[current], 0, active, 4);
        }
        g.Validate(false);
        benchmark::DoNotOptimize(g.Composite().level(0).plane.channelReadOnly(Red));
    }

    int kind;
    ChannelSet rgb;
    shared_ptr<DocumentData> d;
    unsigned back = 0, adjust = 0;
    shared_ptr<DocumentData> versions[2];
    int current = 0;
    Detail::cSceneGraph g;
    ActiveLayers active;
};

void BM_AdjustmentNode(benchmark::State& state)
{
    app();
    const int kind = int(state.range(0)), type = int(state.range(1));
    WorkerPool& pool = WorkerPool::instance();
    const int saved = pool.concurrency();
    if (state.range(2) > 0) pool.setConcurrency(int(state.range(2)));
    {
        Document doc(kind, type);
        doc.edit();  // one change before the timed ones, as when a slider starts to move
        for (auto _ : state) doc.edit();
    }
    pool.setConcurrency(saved);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize.width * kSize.height);
}

BENCHMARK(BM_AdjustmentNode)
    ->ArgsProduct({{2, 3, 5, 6, 7, 8}, {TypeUInt8, TypeUInt16, TypeFloat}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Hue/saturation through the node, one thread, with its AVX2 rows (second argument 1) and with
// the pixel-at-a-time path before them (0), for each sample type.
void BM_AdjustmentNodeHueSaturationPath(benchmark::State& state)
{
    app();
    const int type = int(state.range(0));
    const bool lanes = state.range(1) != 0;
    WorkerPool& pool = WorkerPool::instance();
    const int saved = pool.concurrency();
    pool.setConcurrency(1);
    adjustmentPathOptions.change([&](AdjustmentPathOptions& o) { o.hueSaturationRowsInLanes = lanes; });
    {
        Document doc(3, type);
        doc.edit();
        for (auto _ : state) doc.edit();
    }
    adjustmentPathOptions.set({});
    pool.setConcurrency(saved);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize.width * kSize.height);
}

BENCHMARK(BM_AdjustmentNodeHueSaturationPath)
    ->ArgsProduct({{TypeUInt8, TypeUInt16, TypeFloat}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
