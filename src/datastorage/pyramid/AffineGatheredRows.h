// Bilinear rows of integer samples whose fractions are whole steps, and the bilinear samples of
// rotated, sheared and scaled maps eight (AVX2) and sixteen (AVX-512) pixels at a time.
//
// An internal header of the affine maps (the AffineTransform, Affine*Frame and AffineBoxes
// files): only they include it. Its helpers are file-local to each of those translation units.
#pragma once

#include "datastorage/pyramid/AffineNearestTables.h"
#include "datastorage/pyramid/AffineSteppedKernel.h"

namespace Nemro::DataStorage {

namespace {

// Bilinear rows of integer samples whose fractions are whole steps of 1/kOne (kOne = 256 for
// 8-bit, 16 for 16-bit samples), the halves and quarters of scaling by 2 among them. Then each
// weight of the float sum is a multiple of 1/kOne^2, and every product and partial sum of
// ((((0 + w00 a) + w10 b) + w01 c) + w11 d) is a multiple of 1/kOne^2 below 2^24/kOne^2: exact
// in float, so the sum is N / kOne^2 with N = (kOne - m)((kOne - k) a + k b) + m((kOne - k) c +
// k d), and the rounding store gives floor((N + kOne^2/2) / kOne^2). Here N is formed by rows:
// h = (kOne - k) r[i0] + k r[i1] once per source row and column, then the two rows of each
// destination row, in float on exact integers (the same N, so the same bits as the float sum).
// The row sums h of eight columns at a time from a 16-byte window of an 8-bit source row: the
// taps of the columns of group q lie within base[q] .. base[q] + 15 and are picked by byte
// shuffles into 16-bit lanes; (kOne - k) a + k b <= 256 * 255 fits 16 bits unsigned.
[[maybe_unused]] __attribute__((target("ssse3"))) void bilinearRowSumsSSSE3(const uint8_t* r, const uint8_t (*m0)[16],
                                                           const uint8_t (*m1)[16], const int* base, const int16_t* g,
                                                           const int16_t* k, int groups, float* h)
{
    const __m128i zero = _mm_setzero_si128();
    for (int q = 0; q < groups; ++q) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + base[q]));
        const __m128i a = _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(m0[q])));
        const __m128i b = _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(m1[q])));
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, _mm_load_si128(reinterpret_cast<const __m128i*>(g + 8 * q))),
                                          _mm_mullo_epi16(b, _mm_load_si128(reinterpret_cast<const __m128i*>(k + 8 * q))));
        _mm_store_ps(h + 8 * q, _mm_cvtepi32_ps(_mm_unpacklo_epi16(sum, zero)));
        _mm_store_ps(h + 8 * q + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(sum, zero)));
    }
}

template <typename T>
struct ExactBilinear {
    static constexpr float kOne = sizeof(T) == 1 ? 256.0f : 16.0f;
    static constexpr bool kUsable = std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>;

    // The fraction in steps of 1/kOne, or -1 when it has finer bits (f * kOne is exact).
    static float steps(float f)
    {
        const float k = f * kOne;
        return (k >= 0.0f && k < kOne && k == std::floor(k)) ? k : -1.0f;
    }

    float k[kSide] = {}, g[kSide] = {};
    int i0[kSide] = {}, i1[kSide] = {};
    int count = 0;
    // The byte-shuffle form (8-bit samples with SSSE3).
    bool shuffled = false;
    alignas(16) uint8_t m0[kSide / 8][16], m1[kSide / 8][16];
    int base[kSide / 8];
    alignas(16) int16_t gw[kSide], kw[kSide];
    // Row sums of two source rows (one pair per channel).
    struct Rows {
        struct Slot {
            int row = INT_MIN;
            alignas(16) float h[kSide];
        } slots[2];
        void reset() { slots[0].row = slots[1].row = INT_MIN; }
    } rows;

    // The columns (taps i0, i1 and fractions fu); only those with `use` set need exact steps
    // (the others are given weight 0 on tap 0 and their results are not used). False when a
    // used column has finer steps.
    bool setColumns(const int* a, const int* b, const float* fu, const bool* use, int n)
    {
        count = n;
        for (int i = 0; i < n; ++i) {
            const float q = use ? (use[i] ? steps(fu[i]) : 0.0f) : steps(fu[i]);
            if (q < 0.0f) return false;
            const bool on = !use || use[i];
            k[i] = on ? q : 0.0f;
            g[i] = on ? kOne - q : 0.0f;
            i0[i] = on ? a[i] : 0;
            i1[i] = on ? b[i] : 0;
        }
        for (int i = n; i < kSide; ++i) k[i] = g[i] = 0.0f, i0[i] = i1[i] = 0;
        rows.reset();
        shuffled = false;
        if constexpr (std::is_same_v<T, uint8_t>) {
            if (!cpuHasSSSE3() || !pyramidPathOptions().shuffledRows) return true;
            // Groups of eight columns whose used taps lie within 16 bytes (unused columns read
            // the group's first byte with weight 0). Rows are read 16 bytes from the group's
            // first tap: the caller leaves that much room after the block.
            for (int q = 0; q * 8 < kSide; ++q) {
                int lo = INT_MAX, hi = INT_MIN;
                for (int i = 8 * q; i < 8 * q + 8; ++i)
                    if (g[i] != 0.0f || k[i] != 0.0f) lo = std::min(lo, i0[i]), hi = std::max(hi, i1[i]);
                if (lo == INT_MAX) lo = hi = 0;
                if (hi - lo > 15) return true;
                base[q] = lo;
                for (int i = 8 * q; i < 8 * q + 8; ++i) {
                    const bool on = g[i] != 0.0f || k[i] != 0.0f;
                    m0[q][2 * (i - 8 * q)] = uint8_t(on ? i0[i] - lo : 0);
                    m1[q][2 * (i - 8 * q)] = uint8_t(on ? i1[i] - lo : 0);
                    m0[q][2 * (i - 8 * q) + 1] = m1[q][2 * (i - 8 * q) + 1] = 0x80;  // zero high byte
                    gw[i] = int16_t(g[i]);
                    kw[i] = int16_t(k[i]);
                }
            }
            shuffled = true;
        }
        return true;
    }

    // h of source row `row` (samples r), kept in one of two slots; `keep` names the row whose
    // slot must stay.
    const float* rowSums(int row, const T* r, int keep) { return rowSums(rows, row, r, keep); }
    const float* rowSums(Rows& pair, int row, const T* r, int keep) const
    {
        auto& slots = pair.slots;
        if (slots[0].row == row) return slots[0].h;
        if (slots[1].row == row) return slots[1].h;
        auto& s = slots[slots[0].row == keep ? 1 : 0];
        s.row = row;
        if constexpr (std::is_same_v<T, uint8_t>) {
            if (shuffled) {
                bilinearRowSumsSSSE3(r, m0, m1, base, gw, kw, kSide / 8, s.h);
                return s.h;
            }
        }
        for (int i = 0; i < count; ++i) s.h[i] = g[i] * float(r[i0[i]]) + k[i] * float(r[i1[i]]);
        for (int i = count; i < kSide; ++i) s.h[i] = 0.0f;
        return s.h;
    }

    // Destination row (kSide samples, the first `count` used) from the row sums of source rows
    // iv and iv + 1 with row fraction m steps.
    void store(const float* h0, const float* h1, float m, T* row) const
    {
        constexpr float half = kOne * kOne * 0.5f, scale = 1.0f / (kOne * kOne);
        const __m128 a = _mm_set1_ps(kOne - m), b = _mm_set1_ps(m), hv = _mm_set1_ps(half), sc = _mm_set1_ps(scale);
        for (int i = 0; i < count; i += 8) {
            const __m128 n0 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, _mm_load_ps(h0 + i)), _mm_mul_ps(b, _mm_load_ps(h1 + i))), hv);
            const __m128 n1 =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, _mm_load_ps(h0 + i + 4)), _mm_mul_ps(b, _mm_load_ps(h1 + i + 4))), hv);
            const __m128i v0 = _mm_cvttps_epi32(_mm_mul_ps(n0, sc)), v1 = _mm_cvttps_epi32(_mm_mul_ps(n1, sc));
            if constexpr (std::is_same_v<T, uint8_t>) {
                const __m128i w = _mm_packs_epi32(v0, v1);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(w, w));
            } else {
                const __m128i flip = _mm_set1_epi32(32768);
                const __m128i w = _mm_packs_epi32(_mm_sub_epi32(v0, flip), _mm_sub_epi32(v1, flip));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_xor_si128(w, _mm_set1_epi16(int16_t(0x8000))));
            }
        }
    }
};

// Bilinear samples of rotated, sheared and scaled maps eight pixels at a time (AVX2). Each lane
// computes what the per-pixel loop of the stepped path computes: from the block coordinates u and
// v (floats), the cell int(u), int(v) limited to the block, the fractions u - float(int(u)) and
// v - float(int(v)), the weights (1 - fu)(1 - fv), fu (1 - fv), (1 - fu) fv, fu fv and the sum
// ((((0 + w00 a) + w10 b) + w01 c) + w11 d) of the samples as floats, in that order, stored as
// roundStore does. Integer samples are gathered as the pair (i, i + 1) of one 32-bit read (the
// second replaced by the first where the column is limited to the last one); the block has room
// for a read past its last sample.

// The eight-pixel kernels serve blocks whose sample offsets fit 32 bits.
inline bool gatheredRowsAllowed(int rh, int stride)
{
    return cpuHasAVX2() && pyramidPathOptions().gatheredRows && int64_t(rh) * int64_t(stride) < (int64_t(1) << 30);
}

// The rows eight (AVX2) or sixteen (AVX-512) pixels at a time, compiled once per instruction set
// (AffineSteppedKernel.inc): the pixels [0, count & ~7) of one destination row, u and v per
// pixel, NC channel blocks of `stride` samples a row (rw x rh used), outs[c] the row's first
// output sample of channel c.
template <typename T, int NC>
inline void bilinearGatherRowAVX2(const float* U, const float* V, int count, int rw, int rh, int stride, const T* const* blocks,
                                  T* const* outs, int at)
{
    AffineRows::gatheredRowAVX2(U, V, count, rw, rh, stride, blocks, NC, outs, at);
}

// The same sixteen pixels at a time (the same lanes' arithmetic): the pixels done.
template <typename T, int NC>
inline int bilinearGatherRowAVX512(const float* U, const float* V, int count, int rw, int rh, int stride,
                                   const T* const* blocks, T* const* outs, int at)
{
    return AffineRows::gatheredRowAVX512(U, V, count, rw, rh, stride, blocks, NC, outs, at);
}

}  // namespace

}  // namespace Nemro::DataStorage
