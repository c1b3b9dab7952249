// The free transform engine on a 4000 x 3000 8-bit RGBA layer: the nearest-neighbour preview
// that runs while a drag rests, and the committed bicubic result of a 30-degree rotation,
// beside OpenCV's warpAffine (INTER_CUBIC) of the same pixels on one thread and on all.
//
//   BM_Preview/<angle>/<0|1|2> one preview apply of the rotated state (the engine's fast path); 1:
//                            each channel makes its own offset tables (the channels' parts in one
//                            pool call); 2: besides, each channel in a pool call of its own
//   BM_PreviewMove           one preview apply of a whole-pixel move
//   BM_Commit/<threads>      the final bicubic apply of the rotation (full re-render from source) on
//                            that many threads of the worker pool (0: all)
//   BM_CommitPerPixel/<t>    the same through the resampler's per-pixel loop (its gathered rows
//                            off), the path before the eight-pixel runs
//   BM_CommitTraced/<t>      BM_Commit with the worker pool's trace on (counters: bench/PoolTraceSummary.h)
//   BM_OpenCV/<threads>      cv::warpAffine INTER_CUBIC of the same RGBA pixels (0: all threads)
//   BM_WeightedCubic/<bits>/<form>   the plane bicubic transform of a 1024 x 1024 RGBA plane whose
//                            alpha is not opaque, rotated by 30 degrees, on one thread: 8, 16 or
//                            32 (float) bits; form 0 the alpha-weighted rows (eight pixels a step
//                            under AVX2, sixteen under AVX-512), 1 the per-pixel loop they replace,
//                            2 the eight-pixel AVX2 rows on a processor with AVX-512 (wideRows off)
//   BM_NearestTables/<bits>/<form>   the plane nearest-neighbour transform of the same plane on one
//                            thread: form 0 the vector offset tables, 1 the per-pixel walk's
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QApplication>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "PoolTraceSummary.h"
#include "datastorage/foundation/PathOptions.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "document/layers/RasterLayer.h"
#include "document/workspace/WorkSpace.h"
#include "document/xform/FreeTransform.h"
#include "document/xform/TransformFTE.h"

namespace {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::XFormUtils;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

constexpr int kW = 4000, kH = 3000;

std::vector<uint8_t> samples(size_t n, unsigned seed)
{
    std::vector<uint8_t> v(n);
    std::mt19937 rng(seed);
    for (auto& s : v) s = uint8_t(rng());
    return v;
}

struct Doc {
    std::unique_ptr<WorkSpace> ws{new WorkSpace()};
    unsigned id = 0;
    Doc()
    {
        static int argc = 1;
        static char name[] = "bench_xform";
        static char* argv[] = {name, nullptr};
        // The frame builds cursors and pixmaps: a GUI application, on the offscreen platform.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize(SizeT<int>(kW, kH));
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        d->SetChannelType(DS::TypeUInt8);
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8, SizeT<int>(kW, kH),
                             SmartPtr<CMM::cProfile>());
        unsigned seed = 1;
        for (DS::Channel c : plane.channelSet(DS::FilterAll)) {
            const std::vector<uint8_t> v = samples(size_t(kW) * kH, seed++);
            DS::setData(*plane.channelReadWrite(c), RectT<int>(0, 0, kW, kH), v.data(), kW);
        }
        auto* layer = new RasterLayer;
        layer->SetPlane(DS::PixelPlane::shared_ptr_t(new DS::PixelPlane(plane)));
        shared_ptr<Layer> l(layer);
        id = d->internalAddLayer(l, 0, 0, InsertAbove);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws->SetDocuments(s, QStringLiteral("bench"), true);
        ws->SetSingleActiveLayer(id);
    }
};

Doc& doc()
{
    static Doc d;
    return d;
}

// An engine inside an open transaction, prepared without a view.
struct Session {
    Doc& d = doc();
    shared_ptr<DocumentData> source;
    std::unique_ptr<Filters::TransformFTE<FreeTransform>> engine;
    Session()
    {
        source = d.ws->Document();
        d.ws->BeginTransaction(QStringLiteral("bench"), QString(), BM_Panel);
        ActiveLayers targets;
        targets.layers = {d.id};
        sXFromLParam p;
        p.target = 2;
        engine.reset(new Filters::TransformFTE<FreeTransform>(nullptr, d.ws.get(), source.get(), d.ws->rwDocument(), targets, p));
        engine->InitWithoutViewport();
    }
    ~Session()
    {
        engine.reset();
        d.ws->Rollback();
    }
    void command(int32_t kind, double x, double y)
    {
        sXFromLParam c;
        c.mode = eXFormMode(kind);
        c.value = PointT<double>(x, y);
        engine->RunCommand(c, false);
    }
};

void BM_Preview(benchmark::State& state)
{
    // Arg 1: tables per channel; 2: each channel's parts in a pool call of its own as well.
    DS::pyramidPathOptions.change([&](DS::PyramidPathOptions& o) { o.sharedNearestTables = state.range(1) == 0; });
    DS::poolPathOptions.change([&](DS::PoolPathOptions& o) { o.gatheredRanges = state.range(1) < 2; });
    Session s;
    double angle = double(state.range(0));
    for (auto _ : state) {
        // A new angle each time, as a drag gives: the preview renders anew.
        s.engine->mode = XF_Rotate;
        s.engine->BeginUpdateTransform(false);
        s.engine->xform.angle = float(angle);
        s.engine->xform.UpdateMatrices();
        s.engine->ApplyTransform(false);
        angle += 0.5;
    }
    DS::poolPathOptions.change([](DS::PoolPathOptions& o) { o.gatheredRanges = true; });
    DS::pyramidPathOptions.change([](DS::PyramidPathOptions& o) { o.sharedNearestTables = true; });
}
BENCHMARK(BM_Preview)->Args({30, 0})->Args({30, 1})->Args({30, 2})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewMove(benchmark::State& state)
{
    Session s;
    int step = 1;
    s.engine->mode = XF_Move;
    s.engine->BeginUpdateTransform(false);
    for (auto _ : state) {
        s.engine->xform.translation.x += double(step);
        s.engine->xform.UpdateMatrices();
        s.engine->ApplyTransform(false);
        step = -step;
    }
}
BENCHMARK(BM_PreviewMove)->Unit(benchmark::kMillisecond)->UseRealTime();

void commit(benchmark::State& state, bool perPixel, bool traced = false)
{
    const int threads = DS::workThreadCount();
    if (state.range(0) > 0) DS::setWorkThreadCount(int(state.range(0)));
    if (perPixel) DS::pyramidPathOptions.change([](DS::PyramidPathOptions& o) { o.gatheredRows = false; });
    Session s;
    // The command turns by its value: 30 degrees, then -30, 30, ... (every commit a 30-degree
    // turn of the source, mirrored each time; turning back by 30 would commit the unturned layer).
    double step = 30;
    std::unique_ptr<PoolTraceSummary::Trace> trace(traced ? new PoolTraceSummary::Trace : nullptr);
    for (auto _ : state) {
        s.command(XF_Rotate, step, 0);
        step = step > 0 ? -60 : 60;
    }
    if (trace) trace->report(state, DS::workThreadCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    if (perPixel) DS::pyramidPathOptions.change([](DS::PyramidPathOptions& o) { o.gatheredRows = true; });
    DS::setWorkThreadCount(threads);
}

void BM_Commit(benchmark::State& state) { commit(state, false); }
BENCHMARK(BM_Commit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CommitTraced(benchmark::State& state) { commit(state, false, true); }
BENCHMARK(BM_CommitTraced)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CommitPerPixel(benchmark::State& state) { commit(state, true); }
BENCHMARK(BM_CommitPerPixel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCV(benchmark::State& state)
{
    cv::setNumThreads(state.range(0) > 0 ? int(state.range(0)) : -1);
    cv::Mat src(kH, kW, CV_8UC4);
    const std::vector<uint8_t> v = samples(size_t(kW) * kH * 4, 7);
    std::memcpy(src.data, v.data(), v.size());
    const double a = 30 * 3.14159265358979323846 / 180;
    // The rotated bounds, as the engine places them.
    const int ow = int(std::ceil(std::fabs(kW * std::cos(a)) + std::fabs(kH * std::sin(a))));
    const int oh = int(std::ceil(std::fabs(kW * std::sin(a)) + std::fabs(kH * std::cos(a))));
    cv::Mat M = cv::getRotationMatrix2D(cv::Point2f(kW / 2.f, kH / 2.f), -30, 1.0);
    M.at<double>(0, 2) += (ow - kW) / 2.0;
    M.at<double>(1, 2) += (oh - kH) / 2.0;
    cv::Mat dst;
    for (auto _ : state) {
        cv::warpAffine(src, dst, M, cv::Size(ow, oh), cv::INTER_CUBIC, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        benchmark::DoNotOptimize(dst.data);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_OpenCV)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kPlaneSide = 1024;

DS::PixelFormat rgba(DS::ChannelType type)
{
    DS::PixelFormat format;
    for (DS::Channel c : {DS::Red, DS::Green, DS::Blue, DS::Alpha}) format.addChannel(c, type);
    return format;
}

// An RGBA plane of noise whose alpha is never full.
template <typename T>
DS::PixelPlane noisyPlane(DS::ChannelType type)
{
    DS::PixelPlane plane(rgba(type), SizeT<int>(kPlaneSide, kPlaneSide));
    std::mt19937 rng(11);
    const double full = std::is_same_v<T, float> ? 1.0 : double(std::numeric_limits<T>::max());
    for (DS::Channel c : {DS::Red, DS::Green, DS::Blue, DS::Alpha}) {
        std::vector<T> v(size_t(kPlaneSide) * kPlaneSide);
        for (T& s : v) s = T(std::uniform_real_distribution<double>(0.0, c == DS::Alpha ? 0.95 * full : full)(rng));
        DS::setData(*plane.channelReadWrite(c), RectT<int>(0, 0, kPlaneSide, kPlaneSide), v.data(), unsigned(kPlaneSide * sizeof(T)));
    }
    return plane;
}

// The source plane rotated by 30 degrees about its centre into a plane of its size.
DAffineTransform rotatedAboutCentre()
{
    const double c = kPlaneSide / 2.0;
    return DAffineTransform::translation(-c, -c) * DAffineTransform::rotation(30 * 3.14159265358979323846 / 180) *
           DAffineTransform::translation(c, c);
}

template <typename T>
void planeTransform(benchmark::State& state, bool cubic)
{
    const DS::ChannelType type = state.range(0) == 8 ? DS::TypeUInt8 : (state.range(0) == 16 ? DS::TypeUInt16 : DS::TypeFloat);
    const bool reference = state.range(1) == 1;
    const bool narrow = state.range(1) == 2;
    const int threads = DS::workThreadCount();
    DS::setWorkThreadCount(1);
    if (reference)
        DS::pyramidPathOptions.change([&](DS::PyramidPathOptions& o) {
            if (cubic) o.weightedRows = false;
            else o.vectorOffsets = false;
        });
    if (narrow) DS::pyramidPathOptions.change([](DS::PyramidPathOptions& o) { o.wideRows = false; });
    const DS::PixelPlane src = noisyPlane<T>(type);
    DS::PixelPlane dst(rgba(type), src.size());
    const DAffineTransform m = rotatedAboutCentre();
    for (auto _ : state) {
        const bool done = cubic ? DS::bicubicTransform<T, DS::PixelPlane, DS::PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr)
                                : DS::nearestTransform<T, DS::PixelPlane, DS::PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr);
        benchmark::DoNotOptimize(done);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlaneSide * kPlaneSide);
    if (reference)
        DS::pyramidPathOptions.change([&](DS::PyramidPathOptions& o) {
            o.weightedRows = true;
            o.vectorOffsets = true;
        });
    if (narrow) DS::pyramidPathOptions.change([](DS::PyramidPathOptions& o) { o.wideRows = true; });
    DS::setWorkThreadCount(threads);
}

template <bool Cubic>
void byDepth(benchmark::State& state)
{
    if (state.range(0) == 8) planeTransform<uint8_t>(state, Cubic);
    else if (state.range(0) == 16) planeTransform<uint16_t>(state, Cubic);
    else planeTransform<float>(state, Cubic);
}

void BM_WeightedCubic(benchmark::State& state) { byDepth<true>(state); }
BENCHMARK(BM_WeightedCubic)->ArgsProduct({{8, 16, 32}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NearestTables(benchmark::State& state) { byDepth<false>(state); }
BENCHMARK(BM_NearestTables)->ArgsProduct({{8, 16, 32}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
