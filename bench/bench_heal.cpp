// The healing solve beside OpenCV's seamlessClone, and the box mean beside OpenCV's boxFilter.
//
// Heal: an 8-bit RGB square of 256, 1024 or 2048 pixels, a textured patch pasted into a smooth
// gradient with an elliptic mask (one pixel of fixed frame at least); ours solves the three
// channels as the healing brush does (PoissonMultigrid::solveEach: channel to float, full
// multigrid, clamp, back); OpenCV's seamlessClone (NORMAL_CLONE) gets the same background,
// patch and mask. One run each: the first is the time that matters to a user; the
// `BM_HealRepeated_*` rows time the same solves over repeated calls (a stroke heals dab after
// dab) in 5 repetitions, each row's median beside the peer's of the same size. The second
// argument of ours: 4 the production paths (the levels in plain arrays laid out along the
// sweep's wavefronts, AVX2, the channels solved at once over the worker pool), 3 the same with
// the channels one after the other on one solver; on the tiled levels: 2 the channels at once,
// 1 one after the other, 0 that and the row-by-row Gauss-Seidel sweep that the staggered one
// replaced (the same bits every way).
// Box filter: a 4096 x 4096 float plane, radius 16 and 2048, whole plane.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "datastorage/heal/PathOptions.h"
#include "datastorage/heal/PoissonFlat.h"
#include "datastorage/heal/PoissonMultigrid.h"
#include "datastorage/heal/SolverPixelOps.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/DataChannel.h"

using namespace Nemro::DataStorage;

namespace {

struct HealData {
    int side = 0;
    cv::Mat background, patch, mask;  // 8UC3, 8UC3, 8UC1 (255 inside)
};

HealData makeHealData(int side)
{
    HealData d;
    d.side = side;
    d.background = cv::Mat(side, side, CV_8UC3);
    d.patch = cv::Mat(side, side, CV_8UC3);
    d.mask = cv::Mat::zeros(side, side, CV_8UC1);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-20, 20);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            for (int c = 0; c < 3; ++c) {
                d.background.at<cv::Vec3b>(y, x)[c] = cv::saturate_cast<uint8_t>(60 + 120 * x / side + 30 * c);
                d.patch.at<cv::Vec3b>(y, x)[c] =
                    cv::saturate_cast<uint8_t>(180 + 40 * (((x / 8) + (y / 8)) % 2) + noise(rng) - 20 * c);
            }
        }
    cv::ellipse(d.mask, cv::Point(side / 2, side / 2), cv::Size(side * 3 / 8, side / 4), 0, 0, 360, cv::Scalar(255),
                cv::FILLED);
    return d;
}

void BM_Heal_Ours(benchmark::State& state)
{
    const HealData d = makeHealData(int(state.range(0)));
    const int side = d.side;
    // The working image: the patch pasted over the background where the mask is set.
    DataChannel channels[3];
    DataChannel mask(SizeT<int>(side, side), TypeUInt8);
    std::vector<uint8_t> row(static_cast<size_t>(side), 0);
    for (int c = 0; c < 3; ++c) {
        channels[c] = DataChannel(SizeT<int>(side, side), TypeUInt8);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x)
                row[size_t(x)] = d.mask.at<uint8_t>(y, x) ? d.patch.at<cv::Vec3b>(y, x)[c] : d.background.at<cv::Vec3b>(y, x)[c];
            setData(channels[c], RectT<int>(0, y, side, y + 1), row.data(), unsigned(side));
        }
    }
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) row[size_t(x)] = d.mask.at<uint8_t>(y, x) ? 0 : 1;
        setData(mask, RectT<int>(0, y, side, y + 1), row.data(), unsigned(side));
    }
    const int64_t path = state.range(1);
    healPathOptions.change([&](HealPathOptions& o) {
        o.staggeredTileSweep = path >= 1;
        o.parallelSolves = path == 2 || path == 4;
        o.flatLevels = path >= 3;
    });
    for (auto _ : state) {
        DataChannel work[3] = {channels[0], channels[1], channels[2]};
        PoissonMultigrid::solveEach(SizeT<int>(side, side), 3, nullptr, [&](int i, PoissonMultigrid& solver) {
            DataChannel& ch = work[i];
            solver.levels[0].mask = mask;
            solver.levels[0].values.copy(ch, ch.bounds(), PointT<int>(0, 0));
            solver.solveFMG(nullptr);
            Clamp_PP(solver.levels[0].values, 0.f, 1.f, ch.bounds());
            ch.copy(solver.levels[0].values, ch.bounds(), PointT<int>(0, 0));
            return true;
        });
        benchmark::DoNotOptimize(work);
    }
    healPathOptions.set({});
}

void BM_Heal_OpenCV(benchmark::State& state)
{
    const HealData d = makeHealData(int(state.range(0)));
    cv::Mat out;
    for (auto _ : state) {
        cv::seamlessClone(d.patch, d.background, d.mask, cv::Point(d.side / 2, d.side / 2), out, cv::NORMAL_CLONE);
        benchmark::DoNotOptimize(out.data);
    }
}

// The sweep alone on one level of the plain-array layout (AVX2 and portable kernels): five
// passes over a square of `side`, nine tenths of it solved; the time per vector of 8 points.
void BM_HealSweep(benchmark::State& state)
{
    const int side = int(state.range(0));
    healPathOptions.change([&](HealPathOptions& o) { o.avx2Sweep = state.range(1) != 0; });
    const PoissonFlat::Grid g(side, side);
    std::vector<float> X(g.elements(), 0.f), F(g.elements(), 0.f);
    std::vector<uint8_t> M(g.elements(), 1);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            X[size_t(g.at(x, y))] = u(rng);
            F[size_t(g.at(x, y))] = u(rng) * 0.01f;
            M[size_t(g.at(x, y))] = u(rng) < 0.9f ? 0 : 1;
        }
    const PoissonFlat::SweepKernels& k = PoissonFlat::sweepKernels();
    for (auto _ : state) {
        k.smooth(g, X.data(), F.data(), M.data(), 5);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_vector"] = benchmark::Counter(double(state.iterations()) * 5 * g.bands * (g.w + 7),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    healPathOptions.set({});
}

// The same solves over repeated calls: warm caches and pools, as a stroke's later dabs find them.
void BM_HealRepeated_Ours(benchmark::State& state) { BM_Heal_Ours(state); }
void BM_HealRepeated_OpenCV(benchmark::State& state) { BM_Heal_OpenCV(state); }

constexpr int kBoxSide = 4096;

void BM_BoxFilter_Ours(benchmark::State& state)
{
    const int radius = int(state.range(0));
    DataChannel src(SizeT<int>(kBoxSide, kBoxSide), TypeFloat), dst(src.size(), TypeFloat);
    std::vector<float> row(kBoxSide);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    for (int y = 0; y < kBoxSide; ++y) {
        for (float& v : row) v = u(rng);
        setData(src, RectT<int>(0, y, kBoxSide, y + 1), row.data(), kBoxSide * 4);
    }
    const tRegion<int> region(src.bounds());
    for (auto _ : state) {
        Box_Filter(dst, src, radius, region, nullptr);
        benchmark::ClobberMemory();
    }
}

void BM_BoxFilter_OpenCV(benchmark::State& state)
{
    const int radius = int(state.range(0));
    cv::Mat src(kBoxSide, kBoxSide, CV_32F), dst;
    cv::randu(src, 0.f, 1.f);
    cv::setNumThreads(1);
    for (auto _ : state) {
        // Sums over the window inside the image, then the in-bounds count (as ours averages).
        cv::boxFilter(src, dst, CV_32F, cv::Size(2 * radius + 1, 2 * radius + 1), cv::Point(-1, -1), false,
                      cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(dst.data);
    }
}

}  // namespace

// The sizes one after the other, each with ours and OpenCV's side by side.
BENCHMARK(BM_Heal_Ours)->ArgsProduct({{256}, {0, 1, 2, 3, 4}})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Heal_OpenCV)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Heal_Ours)->ArgsProduct({{1024, 2048}, {0, 1, 2, 3, 4}})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Heal_OpenCV)->Arg(1024)->Arg(2048)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Repeated calls, ours (the production path, 4) and OpenCV's in turn at each size, medians of 5.
BENCHMARK(BM_HealRepeated_Ours)->Args({256, 4})->MinTime(0.3)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HealRepeated_OpenCV)->Arg(256)->MinTime(0.3)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HealRepeated_Ours)->Args({1024, 4})->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HealRepeated_OpenCV)->Arg(1024)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HealRepeated_Ours)->Args({2048, 4})->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HealRepeated_OpenCV)->Arg(2048)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HealSweep)->ArgsProduct({{16, 64, 256, 2048}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxFilter_Ours)->Arg(16)->Arg(2048)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxFilter_OpenCV)->Arg(16)->Arg(2048)->Iterations(1)->Unit(benchmark::kMillisecond);
