// Means of 2 x 2 boxes along a pair of rows: out[i] takes r0[2i], r0[2i + 1], r1[2i] and
// r1[2i + 1]. Integer samples: (sum + bias) >> 2 (bias 2 rounds half up, 0 truncates). Float
// samples: ((((0 + a) + b) + c) + d) / 4, one addition at a time in that order. The vector form
// (SSE2) gives the bits of the plain one; out may be r0 itself (each step reads its samples
// before it writes, and writes only below the samples later steps read).
#pragma once

#include <cstdint>
#include <type_traits>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#define NEMRO_BOX_HALVING_SSE2 1
#endif

namespace Nemro::DataStorage::BoxHalving {

template <typename T>
inline void halveRowsPlain(const T* r0, const T* r1, T* out, int n, int bias)
{
    for (int i = 0; i < n; ++i) {
        if constexpr (std::is_integral_v<T>) {
            out[i] = T((uint32_t(r0[2 * i]) + r0[2 * i + 1] + r1[2 * i] + r1[2 * i + 1] + uint32_t(bias)) >> 2);
        } else {
            T s = T(0);
            s += r0[2 * i];
            s += r0[2 * i + 1];
            s += r1[2 * i];
            s += r1[2 * i + 1];
            out[i] = s / T(4);
        }
    }
}

template <typename T>
inline void halveRows(const T* r0, const T* r1, T* out, int n, int bias)
{
    int i = 0;
#if NEMRO_BOX_HALVING_SSE2
    if constexpr (std::is_same_v<T, uint8_t>) {
        const __m128i low = _mm_set1_epi16(0x00FF), b = _mm_set1_epi16(int16_t(bias));
        auto pairs = [&](const uint8_t* p) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            return _mm_add_epi16(_mm_and_si128(v, low), _mm_srli_epi16(v, 8));
        };
        for (; i + 16 <= n; i += 16) {
            const __m128i a0 = pairs(r0 + 2 * i), a1 = pairs(r0 + 2 * i + 16);
            const __m128i c0 = pairs(r1 + 2 * i), c1 = pairs(r1 + 2 * i + 16);
            const __m128i s0 = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a0, c0), b), 2);
            const __m128i s1 = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a1, c1), b), 2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(s0, s1));
        }
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        const __m128i low = _mm_set1_epi32(0xFFFF), b = _mm_set1_epi32(bias), flip = _mm_set1_epi32(32768);
        auto pairs = [&](const uint16_t* p) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            return _mm_add_epi32(_mm_and_si128(v, low), _mm_srli_epi32(v, 16));
        };
        for (; i + 8 <= n; i += 8) {
            const __m128i a0 = pairs(r0 + 2 * i), a1 = pairs(r0 + 2 * i + 8);
            const __m128i c0 = pairs(r1 + 2 * i), c1 = pairs(r1 + 2 * i + 8);
            // Means up to 65535, moved into the signed range for the saturating pack and back.
            const __m128i s0 = _mm_sub_epi32(_mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(a0, c0), b), 2), flip);
            const __m128i s1 = _mm_sub_epi32(_mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(a1, c1), b), 2), flip);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_xor_si128(_mm_packs_epi32(s0, s1), _mm_set1_epi16(int16_t(0x8000))));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        const __m128 quarter = _mm_set1_ps(0.25f);  // x / 4 and x * 0.25 round the same exact value
        for (; i + 4 <= n; i += 4) {
            const __m128 p0 = _mm_loadu_ps(r0 + 2 * i), p1 = _mm_loadu_ps(r0 + 2 * i + 4);
            const __m128 q0 = _mm_loadu_ps(r1 + 2 * i), q1 = _mm_loadu_ps(r1 + 2 * i + 4);
            const __m128 a = _mm_shuffle_ps(p0, p1, _MM_SHUFFLE(2, 0, 2, 0)), bb = _mm_shuffle_ps(p0, p1, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 c = _mm_shuffle_ps(q0, q1, _MM_SHUFFLE(2, 0, 2, 0)), d = _mm_shuffle_ps(q0, q1, _MM_SHUFFLE(3, 1, 3, 1));
            __m128 s = _mm_add_ps(_mm_setzero_ps(), a);
            s = _mm_add_ps(s, bb);
            s = _mm_add_ps(s, c);
            s = _mm_add_ps(s, d);
            _mm_storeu_ps(out + i, _mm_mul_ps(s, quarter));
        }
    }
#endif
    halveRowsPlain(r0 + 2 * i, r1 + 2 * i, out + i, n - i, bias);
}

// halveRows 32 means per AVX-512 step (the same bits; out must not overlap the rows). False,
// writing nothing, where the processor lacks AVX-512BW. T: uint8_t, uint16_t, float.
template <typename T>
bool halveRowsWide(const T* r0, const T* r1, T* out, int n, int bias);

// Box means of 2 x 2 for destination tile (tx, ty) of `dst`, read straight from the (up to four)
// source tiles (2 tx, 2 ty) .. (2 tx + 1, 2 ty + 1) of `src` (same sample type T: uint8_t,
// uint16_t, float or double). Destination sample (X, Y) inside `dst` takes the samples of
// [2X, 2X + 2) x [2Y, 2Y + 2) that lie inside `src`: their sum taken row by row, left to right,
// one addition at a time from 0, divided by their count (integers rounded half up). A sample
// whose box holds no source sample keeps its value. `src` and `dst` must be different channels.
// When nextTx and nextTy are given (not negative), the source tiles of destination tile
// (nextTx, nextTy), the next one the caller halves, are fetched into the caches meanwhile.
template <typename T>
void halveTile(DataChannel* dst, const DataChannel* src, int tx, int ty, int nextTx = -1, int nextTy = -1);

// Tiles per part of a whole-channel halving on the worker pool: about a 32nd of the call's
// tiles, 4 to 16. A part's first tile has no tile before it to fetch its sources ahead, so longer
// parts wait less, while a call of a few hundred tiles still has a part for every thread.
inline int64_t partTiles(int64_t tiles) { return tiles / 32 < 4 ? 4 : (tiles / 32 > 16 ? 16 : tiles / 32); }

// The threads worth waking for a reduction (the box means, the nearest and bilinear maps that
// shrink, a pyramid level) that moves `bytes` bytes of samples, its destination's and its
// source's (threadsForWork, each thread costing the time of moving
// PyramidSizeOptions::reductionThreadKiB, 256 KiB). These calls take a fraction of a nanosecond
// a sample and are bound by the memory's bandwidth well before every processor works on them: the
// halving of 1 Mpx 8-bit RGB (3.75 MiB, about 0.12 ms on one thread) takes four threads, of 4 Mpx
// eight, of 16 Mpx sixteen. On all 15 processors of a busy machine the 1 and 4 Mpx halvings ran
// slower than on five (each thread woken added its wake-up, its arrival and its first part's cold
// caches, and the call waited for the latest of them).
int reductionThreads(int64_t bytes);

// Whether the reductions by two (halveTile, channel nearest, the bilinear map x -> 2x) fetch the
// tiles of `src` ahead: for sources of 8 MiB of samples or more, which are unlikely to be in the
// caches already (with smaller ones the fetched lines mostly come from the caches, and the fetches
// measured slower). PyramidSizeOptions::reductionFetchFrom holds the bound, which the tests move
// (0: every source). Whether halveTile fetches the next tile's sources ahead, and whether it runs
// the rows of halveRowsWide, PyramidPathOptions::boxFetchAhead and boxWideRows say.
bool fetchesAhead(const DataChannel& src);

}  // namespace Nemro::DataStorage::BoxHalving
