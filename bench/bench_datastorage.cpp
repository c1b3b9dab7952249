// Pixel storage: fill, copy and sample-type conversion of an 8192 x 8192 channel, on and off
// the tile grid, beside memset/memcpy of the same bytes (the unaligned copy also at 1024,
// 2048 and 4096 square, on one and several threads, beside the rows it replaced: `BM_OursEarlier...`);
// conversion throughput per type pair;
// tile sample memory taken and given back on one and on eight threads, beside posix_memalign;
// the drop of a channel whose tiles the worker pool has just written (its descriptors pooled and
// its blocks given back in chains, or as before: `BM_ChannelReleaseHeapDescriptors`,
// `BM_ChannelReleaseSorted`, both: `BM_ChannelReleaseEarlier`; every large drop on the pool:
// `BM_ChannelReleaseUncosted`); the making of a new zero channel (`BM_NewZeroChannel`).
// `BM_DistinctFlatTiles`: many distinct single-value tiles kept in use (the single-value cache).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/SampleConversion.h"
#include "datastorage/pixels/TileMemory.h"

using namespace Nemro;
using namespace Nemro::DataStorage;

namespace {

constexpr int kSide = 8192;

// A channel of random samples (no flat tiles).
DataChannel randomChannel(int type, int side = kSide)
{
    DataChannel c(ISize(side, side), type);
    const int es = channelTypeSize(type);
    std::vector<unsigned char> row(size_t(side) * es * 64);
    std::mt19937 rng(1);
    for (int y = 0; y < side; y += 64) {
        for (auto& b : row) b = uint8_t(rng());
        if (type == -3)
            for (size_t i = 0; i < row.size() / 4; ++i) reinterpret_cast<float*>(row.data())[i] = float(i % 1000) / 1000.0f;
        setData(c, IRect(0, y, side, y + 64), row.data(), unsigned(side * es));
    }
    return c;
}

int64_t channelBytes(int type, int side = kSide) { return int64_t(side) * side * channelTypeSize(type); }

void BM_FillAligned(benchmark::State& state)
{
    DataChannel c(ISize(kSide, kSide), -1);
    uint8_t v = 0;
    for (auto _ : state) {
        ++v;
        c.fillRect(c.bounds(), &v);
    }
    state.SetBytesProcessed(state.iterations() * channelBytes(-1));
}
BENCHMARK(BM_FillAligned)->Unit(benchmark::kMillisecond);

// Every thread takes 64 MiB of 16-bit tile samples (8192 blocks of 8 KiB), writes each block
// whole (as a walk writing its destination tiles does) and gives them all back, over and over:
// the tile pool (`pool`) or posix_memalign and free (`posix_memalign`, what tiles used before).
void BM_TileSampleChurn(benchmark::State& state, bool pool)
{
    constexpr std::size_t kBlock = std::size_t(TileDescriptor::Elements) * 2, kCount = 8192;
    std::vector<unsigned char*> blocks(kCount);
    // The first round (untimed) takes its memory from the kernel; the timed ones show what
    // each allocator does with memory given back.
    for (bool first = true; auto _ : state) {
        if (first) {
            state.PauseTiming();
            for (std::size_t i = 0; i < kCount; ++i) {
                void* q = nullptr;
                if (pool)
                    q = allocateTileSamples(kBlock);
                else if (::posix_memalign(&q, 64, kBlock) != 0)
                    state.SkipWithError("out of memory");
                std::memset(q, 0, kBlock);
                blocks[i] = static_cast<unsigned char*>(q);
            }
            for (unsigned char* p : blocks) {
                if (pool)
                    freeTileSamples(p, kBlock);
                else
                    std::free(p);
            }
            first = false;
            state.ResumeTiming();
        }
        for (std::size_t i = 0; i < kCount; ++i) {
            unsigned char* p;
            if (pool) {
                p = allocateTileSamples(kBlock);
            } else {
                void* q = nullptr;
                if (::posix_memalign(&q, 64, kBlock) != 0) state.SkipWithError("out of memory");
                p = static_cast<unsigned char*>(q);
            }
            std::memset(p, int(i), kBlock);
            blocks[i] = p;
        }
        benchmark::ClobberMemory();
        for (unsigned char* p : blocks) {
            if (pool)
                freeTileSamples(p, kBlock);
            else
                std::free(p);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBlock * kCount));
}
BENCHMARK_CAPTURE(BM_TileSampleChurn, pool, true)->Threads(1)->Threads(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_TileSampleChurn, posix_memalign, false)
    ->Threads(1)
    ->Threads(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FillUnaligned(benchmark::State& state)
{
    DataChannel c(ISize(kSide, kSide), -1);
    uint8_t v = 0;
    for (auto _ : state) {
        ++v;
        c.fillRect(IRect(1, 1, kSide - 1, kSide - 1), &v);
    }
    state.SetBytesProcessed(state.iterations() * channelBytes(-1));
}
BENCHMARK(BM_FillUnaligned)->Unit(benchmark::kMillisecond);

// A fill of one value into every sample written out (a pattern that never stays flat).
void BM_FillEverySample(benchmark::State& state)
{
    DataChannel c(ISize(kSide, kSide), -1);
    uint8_t v = 0;
    for (auto _ : state) {
        ++v;
        for (int y = 0; y < kSide; y += 64) c.fillRect(IRect(0, y + 1, kSide, y + 64), &v);
    }
    state.SetBytesProcessed(state.iterations() * channelBytes(-1) * 63 / 64);
}
BENCHMARK(BM_FillEverySample)->Unit(benchmark::kMillisecond);

void BM_Memset(benchmark::State& state)
{
    std::vector<unsigned char> buf(size_t(channelBytes(-1)));
    uint8_t v = 0;
    for (auto _ : state) {
        std::memset(buf.data(), ++v, buf.size());
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * channelBytes(-1));
}
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond);

void BM_CopyAligned(benchmark::State& state)
{
    const DataChannel src = randomChannel(-1);
    DataChannel dst(ISize(kSide, kSide), -1);
    for (auto _ : state) dst.copy(src, src.bounds(), IPoint(0, 0));
    state.SetBytesProcessed(state.iterations() * channelBytes(-1));
}
BENCHMARK(BM_CopyAligned)->Unit(benchmark::kMillisecond);

// A channel copy one sample off the tile grid (type, side, threads of the pool): the rows of the
// current copy, the direct rows one destination tile after the other instead of in runs of tiles
// (`TileByTile`), the AVX-512 rows with the tile opens and checks before the direct ones
// (`TileOpens`), or the rows joined through a band buffer on the caller that they replaced
// (`BandRows`), in the same run; on processors with AVX2 but without the AVX-512 rows, the band
// rows with the rest of the current copy, as they were before the AVX2 rows (`NoAvx2Rows`).
enum class CopyForm { Current, TileByTile, TileOpens, BandRows, NoAvx2Rows };

void copyUnaligned(benchmark::State& state, CopyForm form)
{
    const int type = int(state.range(0)), side = int(state.range(1)), threads = int(state.range(2));
    const DataChannel src = randomChannel(type, side);
    DataChannel dst(ISize(side, side), type);
    pixelPathOptions.change([&](PixelPathOptions& o) {
        o.fastUnalignedCopies = form != CopyForm::BandRows;
        o.directUnalignedTiles = form == CopyForm::Current || form == CopyForm::TileByTile || form == CopyForm::NoAvx2Rows;
        o.unalignedTileRuns = form == CopyForm::Current || form == CopyForm::NoAvx2Rows;
        o.avx2UnalignedRows = form != CopyForm::NoAvx2Rows;
    });
    const int before = workThreadCount();
    setWorkThreadCount(threads);
    dst.copy(src, src.bounds(), IPoint(1, 1));  // warm-up: the destination's tiles become private
    for (auto _ : state) dst.copy(src, src.bounds(), IPoint(1, 1));
    setWorkThreadCount(before);
    pixelPathOptions.change([&](PixelPathOptions& o) {
        o.fastUnalignedCopies = true;
        o.directUnalignedTiles = true;
        o.unalignedTileRuns = true;
        o.avx2UnalignedRows = true;
    });
    state.SetBytesProcessed(state.iterations() * channelBytes(type, side));
}

// The same copy into a new channel every time (every slot shares the zero tile), the copy alone
// timed: whole tiles the rows overwrite are no longer copied from the zero tile first
// (`Current`, `TileByTile`) or still are (`TileOpens`).
void copyUnalignedFresh(benchmark::State& state, CopyForm form)
{
    const int type = int(state.range(0)), side = int(state.range(1));
    const DataChannel src = randomChannel(type, side);
    pixelPathOptions.change([&](PixelPathOptions& o) {
        o.directUnalignedTiles = form == CopyForm::Current || form == CopyForm::TileByTile;
        o.unalignedTileRuns = form == CopyForm::Current;
    });
    const int before = workThreadCount();
    setWorkThreadCount(1);
    for (auto _ : state) {
        DataChannel dst(ISize(side, side), type);
        const auto start = std::chrono::steady_clock::now();
        dst.copy(src, src.bounds(), IPoint(1, 1));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    setWorkThreadCount(before);
    pixelPathOptions.change([&](PixelPathOptions& o) {
        o.directUnalignedTiles = true;
        o.unalignedTileRuns = true;
    });
    state.SetBytesProcessed(state.iterations() * channelBytes(type, side));
}

void BM_CopyUnaligned(benchmark::State& state) { copyUnaligned(state, CopyForm::Current); }
void BM_CopyUnalignedFresh(benchmark::State& state) { copyUnalignedFresh(state, CopyForm::Current); }
void BM_OursEarlierTilesCopyUnalignedFresh(benchmark::State& state)
{
    copyUnalignedFresh(state, CopyForm::TileOpens);
}
void BM_OursEarlierTileByTileCopyUnalignedFresh(benchmark::State& state)
{
    copyUnalignedFresh(state, CopyForm::TileByTile);
}
BENCHMARK(BM_OursEarlierTileByTileCopyUnalignedFresh)
    ->ArgsProduct({{-1, -2, -3}, {1024, 4096}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyUnalignedFresh)
    ->ArgsProduct({{-1, -2, -3}, {1024, 4096}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursEarlierTilesCopyUnalignedFresh)
    ->ArgsProduct({{-1, -2, -3}, {1024, 4096}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
void BM_OursEarlierTilesCopyUnaligned(benchmark::State& state) { copyUnaligned(state, CopyForm::TileOpens); }
void BM_OursEarlierTileByTileCopyUnaligned(benchmark::State& state) { copyUnaligned(state, CopyForm::TileByTile); }
BENCHMARK(BM_OursEarlierTileByTileCopyUnaligned)
    ->ArgsProduct({{-1, -2, -3}, {1024, 2048, 4096, kSide}, {1}})
    ->ArgsProduct({{-1, -2, -3}, {1024, 2048, 4096, kSide}, {4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
void BM_OursEarlierCopyUnaligned(benchmark::State& state) { copyUnaligned(state, CopyForm::BandRows); }
void BM_OursEarlierNoAvx2RowsCopyUnaligned(benchmark::State& state) { copyUnaligned(state, CopyForm::NoAvx2Rows); }
BENCHMARK(BM_OursEarlierNoAvx2RowsCopyUnaligned)
    ->ArgsProduct({{-1, -2, -3}, {1024, 2048, 4096, kSide}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CopyUnaligned)
    ->ArgsProduct({{-1, -2, -3}, {1024, 2048, 4096, kSide}, {1}})
    ->ArgsProduct({{-1, -2, -3}, {1024, 2048, 4096, kSide}, {4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OursEarlierTilesCopyUnaligned)
    ->ArgsProduct({{-1, -2, -3}, {1024, 2048, 4096, kSide}, {1}})
    ->ArgsProduct({{-1, -2, -3}, {1024, 2048, 4096, kSide}, {4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OursEarlierCopyUnaligned)
    ->ArgsProduct({{-1, -2, -3}, {1024, 2048, 4096, kSide}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Memcpy(benchmark::State& state)
{
    const int type = int(state.range(0)), side = int(state.range(1));
    std::vector<unsigned char> a(size_t(channelBytes(type, side)), 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(state.iterations() * channelBytes(type, side));
}
BENCHMARK(BM_Memcpy)->ArgsProduct({{-1, -2, -3}, {1024, 2048, 4096, kSide}})->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole-channel conversion (8-bit source) through the converting constructor and through an
// unaligned converting copy.
void BM_ConvertChannel(benchmark::State& state)
{
    const int type = int(state.range(0));
    const DataChannel src = randomChannel(-1);
    for (auto _ : state) {
        DataChannel c(src, type);
        benchmark::DoNotOptimize(c.pointer_by_number(0));
    }
    state.SetBytesProcessed(state.iterations() * channelBytes(-1));
}
BENCHMARK(BM_ConvertChannel)->Arg(-2)->Arg(-3)->Arg(-4)->Unit(benchmark::kMillisecond);

void BM_ConvertCopyUnaligned(benchmark::State& state)
{
    const DataChannel src = randomChannel(-1);
    DataChannel dst(ISize(kSide, kSide), -3);
    dst.copy(src, src.bounds(), IPoint(1, 1));  // warm-up: the destination's tiles become private
    for (auto _ : state) dst.copy(src, src.bounds(), IPoint(1, 1));
    state.SetBytesProcessed(state.iterations() * channelBytes(-1));
}
BENCHMARK(BM_ConvertCopyUnaligned)->Unit(benchmark::kMillisecond);

// convertMemory over 4 Mi samples per type pair; bytes counted on the source side.
void BM_ConvertMemory(benchmark::State& state)
{
    const int dst = int(state.range(0)), src = int(state.range(1));
    const int n = 4 << 20;
    std::vector<unsigned char> in(size_t(n) * channelTypeSize(src)), out(size_t(n) * channelTypeSize(dst));
    // Valid samples of the source type: 8/16-bit anything, floats in 0..1.
    std::mt19937 rng(2);
    for (int i = 0; i < n; ++i) {
        const double v = double(rng() % 65536) / 65535.0;
        unsigned char* p = in.data() + size_t(i) * channelTypeSize(src);
        switch (src) {
        case -1: *p = uint8_t(rng()); break;
        case -2: { uint16_t x = uint16_t(rng()); std::memcpy(p, &x, 2); break; }
        case -3: { float x = float(v); std::memcpy(p, &x, 4); break; }
        default: std::memcpy(p, &v, 8);
        }
    }
    for (auto _ : state) {
        convertMemory(out.data(), in.data(), dst, src, n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(n) * channelTypeSize(src));
    state.SetLabel(std::to_string(src) + " -> " + std::to_string(dst));
}
// The drop of a channel of `side` x `side` samples of `type` (1024 tiles at 2048) whose every
// tile the worker pool has just written on `writers` threads, as a whole-channel call leaves its
// destination; the drop alone is timed, with the pool on `threads` threads, its tiles released
// the current way (`pooled`) or one by one on the dropping thread (`oneByOne`, the path before);
// `pause`: a millisecond between the writes and the drop, the pool's threads asleep by then.
void BM_ChannelRelease(benchmark::State& state, bool pooled, bool pause = false)
{
    const int side = int(state.range(0)), type = int(state.range(1));
    const int writers = int(state.range(2)), threads = int(state.range(3));
    pixelPathOptions.change([&](PixelPathOptions& o) { o.pooledRelease = pooled; });
    for (auto _ : state) {
        auto* c = new DataChannel(ISize(side, side), type);
        const int bytes = c->elementSize() * TileDescriptor::Elements;
        setWorkThreadCount(writers);
        parallelRanges(c->tileCount(), 4, c->tileCount() / 4, [&](int64_t begin, int64_t end) {
            DataChannel::ReleaseBatch batch;
            for (int64_t n = begin; n < end; ++n) {
                DataChannel::TileReadWrite w(c, int(n), DataChannel::TileReadWrite::LazyCheck,
                                             DataChannel::TileReadWrite::OverwriteAll);
                std::memset(w.data(), int(n) | 1, size_t(bytes));
            }
        });
        setWorkThreadCount(threads);
        // Long enough for the pool's threads to go to sleep.
        if (pause) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto start = std::chrono::steady_clock::now();
        delete c;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    pixelPathOptions.change([&](PixelPathOptions& o) { o.pooledRelease = true; });
    state.SetItemsProcessed(state.iterations() * int64_t((side + 63) / 64) * ((side + 63) / 64));
}
void releaseCases(benchmark::internal::Benchmark* b)
{
    b->ArgsProduct({{1024, 2048, 4096}, {-1, -2, -3}, {1, 5}, {1, 5}})->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
BENCHMARK_CAPTURE(BM_ChannelRelease, pooled, true)->Apply(releaseCases);
BENCHMARK_CAPTURE(BM_ChannelRelease, oneByOne, false)->Apply(releaseCases);
void BM_ChannelReleaseUnbatched(benchmark::State& state)
{
    pixelPathOptions.change([&](PixelPathOptions& o) { o.freeBatches = false; });
    BM_ChannelRelease(state, true);
    pixelPathOptions.change([&](PixelPathOptions& o) { o.freeBatches = true; });
}
BENCHMARK(BM_ChannelReleaseUnbatched)->Apply(releaseCases);
// The same with every drop of 256 tiles or more on the pool, its threads awake or not (the path
// before the drops that stay on the caller when its first tiles come quickly and the pool sleeps).
void BM_ChannelReleaseUncosted(benchmark::State& state)
{
    pixelPathOptions.change([&](PixelPathOptions& o) { o.costedDrops = false; });
    BM_ChannelRelease(state, true);
    pixelPathOptions.change([&](PixelPathOptions& o) { o.costedDrops = true; });
}
BENCHMARK(BM_ChannelReleaseUncosted)->Apply(releaseCases);
BENCHMARK_CAPTURE(BM_ChannelRelease, pooledAfterPause, true, true)->Apply(releaseCases);
BENCHMARK_CAPTURE(BM_ChannelRelease, oneByOneAfterPause, false, true)->Apply(releaseCases);
void BM_ChannelReleaseUncostedAfterPause(benchmark::State& state)
{
    pixelPathOptions.change([&](PixelPathOptions& o) { o.costedDrops = false; });
    BM_ChannelRelease(state, true, true);
    pixelPathOptions.change([&](PixelPathOptions& o) { o.costedDrops = true; });
}
BENCHMARK(BM_ChannelReleaseUncostedAfterPause)->Apply(releaseCases);
// The making alone of a new all-zero channel of `side` x `side` samples of `type`, its zero tile's
// count raised once (`oneStep`) or slot by slot (the path before); the drop is not timed.
void BM_NewZeroChannel(benchmark::State& state, bool oneStep)
{
    const int side = int(state.range(0)), type = int(state.range(1));
    pixelPathOptions.change([&](PixelPathOptions& o) { o.oneStepZeroFill = oneStep; });
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto* c = new DataChannel(ISize(side, side), type);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(c);
        delete c;
    }
    pixelPathOptions.change([&](PixelPathOptions& o) { o.oneStepZeroFill = true; });
    state.SetItemsProcessed(state.iterations() * int64_t((side + 63) / 64) * ((side + 63) / 64));
}
BENCHMARK_CAPTURE(BM_NewZeroChannel, oneStep, true)->ArgsProduct({{1024, 2048, 4096}, {-1}})->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NewZeroChannel, slotBySlot, false)->ArgsProduct({{1024, 2048, 4096}, {-1}})->UseManualTime()->Unit(benchmark::kMicrosecond);
// The same with the tiles' descriptors from the global heap (the path before the descriptor pool).
void BM_ChannelReleaseHeapDescriptors(benchmark::State& state)
{
    pixelPathOptions.change([&](PixelPathOptions& o) { o.pooledDescriptors = false; });
    BM_ChannelRelease(state, true);
    pixelPathOptions.change([&](PixelPathOptions& o) { o.pooledDescriptors = true; });
}
BENCHMARK(BM_ChannelReleaseHeapDescriptors)->Apply(releaseCases);
// With the batches' blocks sorted by address before they are linked (the path before the chains).
void BM_ChannelReleaseSorted(benchmark::State& state)
{
    pixelPathOptions.change([&](PixelPathOptions& o) { o.chainedRelease = false; });
    BM_ChannelRelease(state, true);
    pixelPathOptions.change([&](PixelPathOptions& o) { o.chainedRelease = true; });
}
BENCHMARK(BM_ChannelReleaseSorted)->Apply(releaseCases);
// Both: the release before the descriptor pool and the chains.
void BM_ChannelReleaseEarlier(benchmark::State& state)
{
    pixelPathOptions.change([&](PixelPathOptions& o) {
        o.pooledDescriptors = false;
        o.chainedRelease = false;
    });
    BM_ChannelRelease(state, true);
    pixelPathOptions.change([&](PixelPathOptions& o) {
        o.chainedRelease = true;
        o.pooledDescriptors = true;
    });
}
BENCHMARK(BM_ChannelReleaseEarlier)->Apply(releaseCases);

BENCHMARK(BM_ConvertMemory)
    ->ArgsProduct({{-1, -2, -3, -4}, {-1, -2, -3, -4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Distinct single-value tiles that all stay in use, as a load of many flat blocks makes them:
// n channels of one float tile, each filled with a value of its own (new in every run) and kept,
// so every tile enters the process-wide single-value cache and none can be purged.
void BM_DistinctFlatTiles(benchmark::State& state)
{
    const int n = int(state.range(0));
    static float next = 1.0f;
    for (auto _ : state) {
        std::vector<DataChannel> kept;
        kept.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            kept.emplace_back(ISize(64, 64), -3);
            const float v = next;
            next += 1.0f;
            kept.back().fillRect(kept.back().bounds(), &v);
        }
        benchmark::DoNotOptimize(kept.data());
        state.PauseTiming();
        kept.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DistinctFlatTiles)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
