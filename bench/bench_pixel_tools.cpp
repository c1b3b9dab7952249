// Throughput of the per-pixel services over a 2048 x 2048 8-bit mask: content bounds, mirrored
// copies, outline tracing (trace, chaining, simplification), neighbour reads through the
// neighbour cursor, and gathering tiles into interleaved pixels. Items are pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "datastorage/pixels/Bounds.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/Interleave.h"
#include "datastorage/pixels/PositionHolders.h"
#include "datastorage/filters/Vectorizer.h"

using namespace Nemro::DataStorage;
using Nemro::IPoint;
using Nemro::IRect;
using Nemro::ISize;

namespace {

// A multiple of the 64-pixel tile side, so the mask fills 32 x 32 tiles with none cut off at an
// edge.
constexpr int kSide = 2048;
constexpr int64_t kPixels = int64_t(kSide) * kSide;

// A soft blob in the middle: smooth borders, flat tiles inside and outside.
DataChannel blob()
{
    std::vector<uint8_t> v(static_cast<size_t>(kPixels));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double dx = x - kSide / 2.0, dy = y - kSide / 2.0;
            // The sine product shifts the distance by at most 40, so the outline wavers but stays
            // within about 760 of the centre, short of the edge at 1024.
            const double r = std::sqrt(dx * dx + dy * dy) + 40.0 * std::sin(x * 0.01) * std::cos(y * 0.013);
            // The 20-unit ramp stays within a byte: r = 700 gives 255, 710 gives 135, and just
            // under 720 gives about 15. The tracing threshold of 127 is crossed near r = 710.7.
            v[size_t(y) * kSide + x] = r < 700 ? 255 : (r < 720 ? uint8_t(255 - (r - 700) * 12) : 0);
        }
    DataChannel c(ISize(kSide, kSide), -1);
    setData(c, c.bounds(), v.data(), kSide);
    return c;
}

const DataChannel& mask()
{
    // Built on the first call and then shared by every benchmark here, so treat it as read-only.
    static const DataChannel c = blob();
    return c;
}

void BM_OpacityBounds(benchmark::State& state)
{
    // Fetched ahead of the loop so that building the mask is not timed.
    const DataChannel& c = mask();
    for (auto _ : state) benchmark::DoNotOptimize(opacityBounds(c, c.bounds()));
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_OpacityBounds);

void BM_FlipCopy(benchmark::State& state)
{
    DataChannel dst(ISize(kSide, kSide), -1);
    const auto flags = QFlags<Nemro::eFlipMode>(int(state.range(0)));
    // The offsets 3, 5 and 1, 2 are not multiples of 64, which keeps the copy off tile boundaries.
    for (auto _ : state) flipCopy(dst, mask(), IRect(3, 5, kSide - 7, kSide - 2), IPoint(1, 2), flags);
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_FlipCopy)->Arg(0)->Arg(1)->Arg(3);

void BM_VectorizerTrace(benchmark::State& state)
{
    std::vector<Vectorizer::sSegment> segs;
    for (auto _ : state) Vectorizer::Make(mask(), mask().bounds(), 127, segs);
    state.SetItemsProcessed(state.iterations() * kPixels);
    state.counters["segments"] = double(segs.size());
}
BENCHMARK(BM_VectorizerTrace);

void BM_VectorizerChainAndSimplify(benchmark::State& state)
{
    std::vector<Vectorizer::sSegment> segs;
    // Traced once outside the loop, so only chaining and simplification are timed.
    Vectorizer::Make(mask(), mask().bounds(), 127, segs);
    std::vector<Vectorizer::sPolyPoint> points, simple;
    for (auto _ : state) {
        const int n = Vectorizer::PolylineSegments(segs, points);
        simple.clear();
        benchmark::DoNotOptimize(Vectorizer::Simplify(simple, points, n));
    }
    // Items are segments here, not pixels, so the rate can't be compared with the trace's.
    state.SetItemsProcessed(state.iterations() * int64_t(segs.size()));
}
BENCHMARK(BM_VectorizerChainAndSimplify);

void BM_NeighbourCursor(benchmark::State& state)
{
    const DataChannel& c = mask();
    RODataChannelPosHolderWithNeighbors h(&c);
    for (auto _ : state) {
        unsigned sum = 0;
        // The last tile row and column are left out, so each visited tile has a neighbour to its
        // right and below.
        for (int ty = 0; ty + 1 < c.tilesDown(); ++ty)
            for (int tx = 0; tx + 1 < c.tilesAcross(); ++tx) {
                h.prepare(Nemro::Detail::PointT<int>(tx, ty));
                // Starting at 64 skips the tile's first row, so no top border flag is needed; 4032
                // elements remain.
                for (unsigned i = 64; i < 4096; ++i) {
                    Nemro::Flags<PositionOnBorder> f;
                    // The low six bits of i are the column, and 4032 = 63 * 64 starts the last
                    // row. Element 4095 gets both the right and bottom flags.
                    if ((i & 63) == 0) f |= OnLeftBorder;
                    if ((i & 63) == 63) f |= OnRightBorder;
                    if (i >= 4032) f |= OnBottomBorder;
                    sum += h.elementSE_T<uint8_t>(i, f);
                }
            }
        benchmark::DoNotOptimize(sum);
    }
    // Matches the loops: 31 * 31 tiles of 4032 reads.
    state.SetItemsProcessed(state.iterations() * int64_t(c.tilesAcross() - 1) * (c.tilesDown() - 1) * 4032);
}
BENCHMARK(BM_NeighbourCursor);

void BM_Channels2Flat(benchmark::State& state)
{
    const DataChannel& c = mask();
    const PixelFormat f({Blue, Green, Red, Alpha}, TypeUInt8);
    std::vector<uint8_t> buffer(4096 * 4);
    for (auto _ : state) {
        for (int n = 0; n < c.tileCount(); ++n) {
            DataChannel::TileReadOnly t(&c, n);
            // One mask tile stands in for all four channels, so a single channel is enough as
            // input.
            const DataChannel::TileReadOnly tiles[4] = {t, t, t, t};
            channels2Flat(buffer.data(), tiles, f, 0, 4096);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_Channels2Flat);

}  // namespace
