// Full recomposite of a many-layer RGBA 8-bit document by the scene graph (every layer marked
// dirty, then a synchronous validation at full resolution: source copies, layer caches and the
// Normal compositing of every layer), beside pixman's OVER compositing the same layers with
// their opacity onto one premultiplied a8r8g8b8 image in the same run. Layers are 2048 x 2048
// with varied alpha; the argument is the number of layers.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdint>
#include <random>
#include <vector>

#include <pixman.h>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"

using namespace Nemro::DataStorage;
using namespace Nemro::Document;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

namespace {

constexpr int kSide = 2048;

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
std::vector<uint8_t> layerPixels(int seed)
{
    std::mt19937 rng{uint32_t(seed)};
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        const uint32_t v = rng();
        px[i] = uint8_t(v);
        px[i + 1] = uint8_t(v >> 8);
        px[i + 2] = uint8_t(v >> 16);
        px[i + 3] = uint8_t(128 + (v >> 25));
    }
    return px;
}

float opacityOf(int i) { return 0.5f + 0.5f * float(i % 3) / 2.0f; }

void BM_SceneGraphFullRecomposite(benchmark::State& state)
{
    app();
    const int layers = int(state.range(0));
    shared_ptr<DocumentData> d(new DocumentData);
    const ChannelSet cs = ChannelSet::standardChannels(ColorSpaceRGB, true);
    d->SetChannelSet(cs);
    d->SetChannelType(TypeUInt8);
    d->SetSize(SizeT<int>(kSide, kSide));
    std::vector<unsigned> ids;
    for (int i = 0; i < layers; ++i) {
        auto* l = new RasterLayer;
        PixelPlane::shared_ptr_t plane(new PixelPlane(cs, TypeUInt8, SizeT<int>(kSide, kSide)));
        const std::vector<uint8_t> px = layerPixels(i + 1);
        setData(*plane.exclusiveData(), RectT<int>(0, 0, kSide, kSide), px.data(), kSide * 4,
                PixelFormat({int(Red), int(Green), int(Blue), int(Alpha)}, TypeUInt8));
        l->SetPlane(plane);
        l->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner(LayerCombiner::Normal, opacityOf(i))));
        l->SetBlendChannels(cs);
        shared_ptr<Layer> h(l);
        ids.push_back(d->internalAddLayer(h, 0, 0, InsertAbove));
    }
    Detail::cSceneGraph g;
    ActiveLayers active;
    g.BuildTree(d, 0, active, 1);
    g.Validate(false);
    for (auto _ : state) {
        for (unsigned id : ids) g.InvalidateLayer(id, cs, nullptr);
        g.Validate(false);
        benchmark::DoNotOptimize(g.Composite().level(0).plane.channelReadOnly(Red));
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(kSide) * kSide * layers / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    g.StopJobContext();
}

void BM_PixmanOverFullRecomposite(benchmark::State& state)
{
    const int layers = int(state.range(0));
    std::vector<std::vector<uint32_t>> srcs;
    std::vector<pixman_image_t*> images;
    for (int i = 0; i < layers; ++i) {
        const std::vector<uint8_t> px = layerPixels(i + 1);
        std::vector<uint32_t> pre(size_t(kSide) * kSide);
        for (size_t p = 0; p < pre.size(); ++p) {
            const uint32_t a = px[p * 4 + 3];
            auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
            pre[p] = (a << 24) | (mul(px[p * 4]) << 16) | (mul(px[p * 4 + 1]) << 8) | mul(px[p * 4 + 2]);
        }
        srcs.push_back(std::move(pre));
        images.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, srcs.back().data(), kSide * 4));
    }
    std::vector<uint32_t> dstPixels(size_t(kSide) * kSide);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dstPixels.data(), kSide * 4);
    std::vector<pixman_image_t*> masks;
    for (int i = 0; i < layers; ++i) {
        const pixman_color_t c = {0, 0, 0, uint16_t(opacityOf(i) * 65535.0f)};
        masks.push_back(pixman_image_create_solid_fill(&c));
    }
    for (auto _ : state) {
        std::fill(dstPixels.begin(), dstPixels.end(), 0u);
        for (int i = 0; i < layers; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, images[size_t(i)], masks[size_t(i)], dst, 0, 0, 0, 0, 0, 0, kSide,
                                     kSide);
        benchmark::DoNotOptimize(dstPixels.data());
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(kSide) * kSide * layers / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    for (auto* m : masks) pixman_image_unref(m);
    for (auto* im : images) pixman_image_unref(im);
    pixman_image_unref(dst);
}

}  // namespace

BENCHMARK(BM_SceneGraphFullRecomposite)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PixmanOverFullRecomposite)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
