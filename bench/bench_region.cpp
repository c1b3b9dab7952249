// Region building and cutting as the tile drivers and the view's invalid areas use them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "datastorage/foundation/Matrix.h"
#include "datastorage/foundation/Region.h"

using namespace Nemro;

namespace {

// The fixed seed gives the same rectangles on every call within a build, so repeated runs time the
// same work. Sides are at least 1, so none is empty, and corners may lie at `extent` itself: with
// 4096 and 256 an edge can reach 4352.
std::vector<IRect> randomRects(int count, int extent, int maxSize, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> pos(0, extent), size(1, maxSize);
    std::vector<IRect> out;
    for (int i = 0; i < count; ++i) {
        const int x = pos(rng), y = pos(rng);
        out.emplace_back(x, y, x + size(rng), y + size(rng));
    }
    return out;
}

void BM_RegionInclude(benchmark::State& state)
{
    const auto rects = randomRects(int(state.range(0)), 4096, 256, 1);
    for (auto _ : state) {
        // Starting empty in each iteration times the whole build; a region kept across iterations
        // would already cover every rectangle after the first.
        IRegion r;
        for (const IRect& q : rects) r.Include(q);
        benchmark::DoNotOptimize(r.area());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RegionInclude)->Arg(16)->Arg(128)->Arg(512);

void BM_RegionExclude(benchmark::State& state)
{
    const auto rects = randomRects(int(state.range(0)), 4096, 128, 2);
    for (auto _ : state) {
        IRegion r(IRect(0, 0, 4096, 4096));
        for (const IRect& q : rects) r.Exclude(q);
        benchmark::DoNotOptimize(r.area());
    }
    // Counts rectangles, so the rates for 16, 128 and 512 compare as cost per rectangle.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RegionExclude)->Arg(16)->Arg(128)->Arg(512);

void BM_RegionAlignToTiles(benchmark::State& state)
{
    IRegion base;
    for (const IRect& q : randomRects(int(state.range(0)), 4096, 256, 3)) base.Include(q);
    for (auto _ : state) {
        // AlignTo changes the region in place, so each iteration aligns a fresh copy; the copy is
        // timed too, the building of `base` is not.
        IRegion r = base;
        r.AlignTo(64, true);
        benchmark::DoNotOptimize(r.rectCount());
    }
}
BENCHMARK(BM_RegionAlignToTiles)->Arg(16)->Arg(128);

void BM_MatrixInvert(benchmark::State& state)
{
    const int n = int(state.range(0));
    MatrixDynamic<double> m(Detail::SizeT<int>(n, n));
    std::mt19937_64 rng(4);
    std::uniform_real_distribution<double> v(-1, 1);
    // Adding n on the diagonal keeps the matrix well away from singular: for n = 3 the diagonal
    // lies in [2, 4), while the other two entries of a row sum to at most 2 in magnitude.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) m(r, c) = v(rng) + (r == c ? n : 0);
    for (auto _ : state) benchmark::DoNotOptimize(Invert(m));
}
BENCHMARK(BM_MatrixInvert)->Arg(3)->Arg(4)->Arg(16);

}  // namespace
