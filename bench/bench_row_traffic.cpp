// What reading every other row of tile blocks costs beside reading every row: the memory traffic
// under a x0.5 channel reduction, which reads the even rows of each 64 x 64 source tile (rows of
// 128 bytes in the 8 KiB block of a 16-bit tile, 256 bytes in the 16 KiB block of a float tile).
// If the even rows cost about what all rows cost, the processor's own prefetchers fetch the
// skipped rows too. Beside them, every other row of an image whose rows are whole image rows
// (an interleaved RGB image of 2048 pixels a row: 12 KiB at 16 bits, 24 KiB in float), as a
// reduction over such an image reads them.
//
// Arguments: mode, buffer MiB, block bytes (8192 or 16384; the image row is 1.5 blocks), threads
// (the worker pool's, pinned with taskset). Buffers of 24 MiB stay in the last-level cache
// between iterations (a 4 Mpx 16-bit RGB source); buffers of 1 GiB are far larger than it.
// Bytes are the bytes of the rows read.
//
// Modes:
//   0  every row of every block
//   1  the even rows of every block
//   2  the even rows, each row asking for the even row 12 rows later (_MM_HINT_T0), the last
//      rows of a block for the first rows of the next: the source fetches of the nearest rows
//   3  the same into the second-level cache (_MM_HINT_T1)
//   4  the same, non-temporal (_MM_HINT_NTA)
//   5  every other whole image row (rows 1.5 blocks long)
//   6  every image row
//   7  the even rows of every block in a scattered order (even row 2 (13 i mod 32) i-th), so that
//      no two rows read one after the other lie next to each other
//   8  the even rows of every block from the last up
//   9  the even rows of every block, each row's first half stored into a destination block of
//      a quarter of the size (a second buffer, the same on every iteration): the reads and
//      stores of a x0.5 reduction; bytes are the rows read
//  10  the same with non-temporal stores
//  11  the same gathered into a buffer in the first-level cache, each destination block then
//      copied by `rep movsb` (whose whole-line stores need not read the lines first)
#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "datastorage/foundation/WorkerPool.h"

namespace {

struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};

unsigned char* buffer(size_t bytes)
{
    static std::map<size_t, std::unique_ptr<unsigned char, FreeDeleter>> cache;
    auto& b = cache[bytes];
    if (!b) {
        b.reset(static_cast<unsigned char*>(std::aligned_alloc(size_t(2) << 20, bytes)));
        for (size_t i = 0; i < bytes; i += 64) std::memset(b.get() + i, int(i >> 6) & 0xff, 64);
    }
    return b.get();
}

__attribute__((target("avx512f"))) inline __m512i readRow(const unsigned char* p, size_t bytes, __m512i acc)
{
    for (size_t b = 0; b < bytes; b += 64)
        acc = _mm512_or_si512(acc, _mm512_load_si512(reinterpret_cast<const void*>(p + b)));
    return acc;
}

template <int Hint>
__attribute__((target("avx512f"))) inline void ask(const unsigned char* p, size_t bytes)
{
    for (size_t b = 0; b < bytes; b += 64) _mm_prefetch(reinterpret_cast<const char*>(p + b), static_cast<_mm_hint>(Hint));
}

constexpr int kRows = 64;
constexpr int kAhead = 12;

// Reads blocks [a, b): modes 0 to 4, 7 and 8.
template <int Hint>
__attribute__((target("avx512f"))) uint64_t readBlocks(const unsigned char* base, size_t block, int64_t a, int64_t b,
                                                      int mode)
{
    const size_t row = block / kRows;
    __m512i acc = _mm512_setzero_si512();
    for (int64_t k = a; k < b; ++k) {
        const unsigned char* p = base + size_t(k) * block;
        if (mode == 0) {
            for (int y = 0; y < kRows; ++y) acc = readRow(p + size_t(y) * row, row, acc);
            continue;
        }
        if (mode == 7) {
            for (int i = 0; i < kRows / 2; ++i) acc = readRow(p + size_t(2 * ((13 * i) & 31)) * row, row, acc);
            continue;
        }
        if (mode == 8) {
            for (int y = kRows - 2; y >= 0; y -= 2) acc = readRow(p + size_t(y) * row, row, acc);
            continue;
        }
        for (int y = 0; y < kRows; y += 2) {
            acc = readRow(p + size_t(y) * row, row, acc);
            if (mode < 2) continue;
            const int ya = y + kAhead;
            if (ya < kRows) ask<Hint>(p + size_t(ya) * row, row);
            else if (k + 1 < b) ask<Hint>(p + block + size_t(ya - kRows) * row, row);
        }
    }
    uint64_t out[8];
    _mm512_storeu_si512(out, acc);
    return out[0] ^ out[7];
}

// How modes 9 to 11 store: ordinary stores, non-temporal ones, or gathered into a buffer in the
// first-level cache, each destination block then copied by rep movsb.
enum class Store { Cached, Streamed, Staged };

// Reads the even rows of blocks [a, b) and stores half of each into dst.
template <Store S>
__attribute__((target("avx512f"))) void halveBlocks(const unsigned char* base, unsigned char* dst, size_t block,
                                                   int64_t a, int64_t b)
{
    const size_t row = block / kRows;
    alignas(64) unsigned char stage[16384 / 4];
    for (int64_t k = a; k < b; ++k) {
        const unsigned char* p = base + size_t(k) * block;
        unsigned char* const to = dst + size_t(k) * block / 4;
        unsigned char* o = S == Store::Staged ? stage : to;
        for (int y = 0; y < kRows; y += 2, o += row / 2)
            for (size_t c = 0; c < row / 2; c += 64) {
                const __m512i v = _mm512_or_si512(_mm512_load_si512(p + size_t(y) * row + 2 * c),
                                                  _mm512_load_si512(p + size_t(y) * row + 2 * c + 64));
                if constexpr (S == Store::Streamed) _mm512_stream_si512(reinterpret_cast<__m512i*>(o + c), v);
                else _mm512_store_si512(o + c, v);
            }
        if constexpr (S == Store::Staged) {
            void* d = to;
            const void* from = stage;
            size_t n = block / 4;
            asm volatile("rep movsb" : "+D"(d), "+S"(from), "+c"(n) : : "memory");
        }
    }
    if constexpr (S == Store::Streamed) _mm_sfence();
}

// Every other image row (mode 5) or every row (6) of image rows [a, b), rows `rowBytes` long.
__attribute__((target("avx512f"))) uint64_t readImageRows(const unsigned char* base, size_t rowBytes, int64_t a,
                                                         int64_t b, int step)
{
    __m512i acc = _mm512_setzero_si512();
    for (int64_t y = a; y < b; y += step) acc = readRow(base + size_t(y) * rowBytes, rowBytes, acc);
    uint64_t out[8];
    _mm512_storeu_si512(out, acc);
    return out[0] ^ out[7];
}

void BM_RowTraffic(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const size_t bytes = size_t(state.range(1)) << 20, block = size_t(state.range(2));
    Nemro::DataStorage::setWorkThreadCount(int(state.range(3)));
    state.counters["threads"] = double(Nemro::DataStorage::workThreadCount());
    const unsigned char* base = buffer(bytes);
    std::atomic<uint64_t> sink{0};
    int64_t read = 0;
    if (mode <= 4 || mode >= 7) {
        unsigned char* const out = mode >= 9 ? buffer(bytes / 4) : nullptr;
        const int64_t blocks = int64_t(bytes / block);
        for (auto _ : state) {
            Nemro::DataStorage::parallelRanges(blocks, 16, 256, [&](int64_t a, int64_t b) {
                uint64_t v = 0;
                if (mode == 9) halveBlocks<Store::Cached>(base, out, block, a, b);
                else if (mode == 10) halveBlocks<Store::Streamed>(base, out, block, a, b);
                else if (mode == 11) halveBlocks<Store::Staged>(base, out, block, a, b);
                else if (mode == 3) v = readBlocks<_MM_HINT_T1>(base, block, a, b, mode);
                else if (mode == 4) v = readBlocks<_MM_HINT_NTA>(base, block, a, b, mode);
                else v = readBlocks<_MM_HINT_T0>(base, block, a, b, mode);
                sink.fetch_xor(v, std::memory_order_relaxed);
            });
        }
        read = int64_t(mode == 0 ? bytes : bytes / 2);
    } else {
        const size_t rowBytes = block * 3 / 2;
        const int64_t rows = int64_t(bytes / rowBytes) & ~int64_t(1);
        const int step = mode == 5 ? 2 : 1;
        for (auto _ : state) {
            // Parts of whole row pairs, so that every part reads its even rows.
            Nemro::DataStorage::parallelRanges(rows / 2, 8, 256, [&](int64_t a, int64_t b) {
                sink.fetch_xor(readImageRows(base, rowBytes, 2 * a, 2 * b, step), std::memory_order_relaxed);
            });
        }
        read = int64_t(rows / step) * int64_t(rowBytes);
    }
    benchmark::DoNotOptimize(sink.load());
    state.SetBytesProcessed(state.iterations() * read);
}

void cases(benchmark::internal::Benchmark* b)
{
    for (int64_t mib : {24, 1024})
        for (int64_t block : {8192, 16384})
            for (int64_t threads : {1, 5})
                for (int64_t mode = 0; mode <= 11; ++mode) b->Args({mode, mib, block, threads});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.1);
}

BENCHMARK(BM_RowTraffic)->Apply(cases);

}  // namespace
