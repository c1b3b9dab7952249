// Bilinear rows of integer samples whose fractions are whole steps, and the bilinear samples of
// rotated, sheared and scaled maps eight (AVX2) and sixteen (AVX-512) pixels at a time.
//
// An internal header of the affine maps (the AffineTransform, Affine*Frame and AffineBoxes
// files): only they include it. Its helpers are file-local to each of those translation units.
#pragma once

#include "datastorage/pyramid/AffineNearestTables.h"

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

template <typename T>
__attribute__((target("avx2"), always_inline)) inline void storeEight(__m256 sum, T* o)
{
    if constexpr (std::is_same_v<T, float>) {
        _mm256_storeu_ps(o, sum);
    } else {
        // Negative sums (and NaN) go to 0 as roundStore sends them.
        const __m256 r = _mm256_min_ps(_mm256_max_ps(_mm256_add_ps(sum, _mm256_set1_ps(0.5f)), _mm256_setzero_ps()),
                                       _mm256_set1_ps(float(fullValue<T>())));
        const __m256i v = _mm256_cvttps_epi32(r);
        const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
        if constexpr (std::is_same_v<T, uint8_t>) {
            const __m128i w = _mm_packs_epi32(lo, hi);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(w, w));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi32(lo, hi));
        }
    }
}

// The taps of eight pixels of one channel block as floats: (iu, row0), (x1, row0), (iu, row1),
// (x1, row1), where row0 and row1 are the offsets of the two rows and x1 is iu + 1 but where
// `lastColumn` is set (there x1 = iu).
template <typename T>
__attribute__((target("avx2"), always_inline)) inline void tapsEight(const T* block, __m256i iu, __m256i x1, __m256i row0,
                                                                     __m256i row1, __m256i lastColumn, __m256& a, __m256& b,
                                                                     __m256& d0, __m256& d1)
{
    if constexpr (std::is_same_v<T, float>) {
        a = _mm256_i32gather_ps(block, _mm256_add_epi32(row0, iu), 4);
        b = _mm256_i32gather_ps(block, _mm256_add_epi32(row0, x1), 4);
        d0 = _mm256_i32gather_ps(block, _mm256_add_epi32(row1, iu), 4);
        d1 = _mm256_i32gather_ps(block, _mm256_add_epi32(row1, x1), 4);
    } else {
        constexpr int bits = 8 * int(sizeof(T));
        const __m256i mask = _mm256_set1_epi32((1 << bits) - 1);
        const int* base = reinterpret_cast<const int*>(block);
        const __m256i g0 = _mm256_i32gather_epi32(base, _mm256_add_epi32(row0, iu), int(sizeof(T)));
        const __m256i g1 = _mm256_i32gather_epi32(base, _mm256_add_epi32(row1, iu), int(sizeof(T)));
        const __m256i a0 = _mm256_and_si256(g0, mask), a1 = _mm256_and_si256(g1, mask);
        const __m256i b0 = _mm256_blendv_epi8(_mm256_and_si256(_mm256_srli_epi32(g0, bits), mask), a0, lastColumn);
        const __m256i b1 = _mm256_blendv_epi8(_mm256_and_si256(_mm256_srli_epi32(g1, bits), mask), a1, lastColumn);
        a = _mm256_cvtepi32_ps(a0);
        b = _mm256_cvtepi32_ps(b0);
        d0 = _mm256_cvtepi32_ps(a1);
        d1 = _mm256_cvtepi32_ps(b1);
    }
}

// The bilinear sums of eight pixels of one channel block from the taps above.
template <typename T>
__attribute__((target("avx2"), always_inline)) inline __m256 sumEight(const T* block, __m256i iu, __m256i x1, __m256i row0,
                                                                      __m256i row1, __m256i lastColumn, __m256 w00,
                                                                      __m256 w10, __m256 w01, __m256 w11)
{
    __m256 a, b, d0, d1;
    tapsEight<T>(block, iu, x1, row0, row1, lastColumn, a, b, d0, d1);
    __m256 sum = _mm256_add_ps(_mm256_setzero_ps(), _mm256_mul_ps(w00, a));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(w10, b));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(w01, d0));
    return _mm256_add_ps(sum, _mm256_mul_ps(w11, d1));
}

// The pixels [0, count & ~7) of one destination row: u and v per pixel, NC channel blocks of
// `stride` samples a row (rw x rh used), outs[c] the row's first output sample of channel c.
template <typename T, int NC>
__attribute__((target("avx2"))) void bilinearGatherRowAVX2(const float* U, const float* V, int count, int rw, int rh,
                                                           int stride, const T* const* blocks, T* const* outs, int at)
{
    const __m256i zero = _mm256_setzero_si256(), oneI = _mm256_set1_epi32(1);
    const __m256i lastX = _mm256_set1_epi32(rw - 1), lastY = _mm256_set1_epi32(rh - 1), strideV = _mm256_set1_epi32(stride);
    const __m256 one = _mm256_set1_ps(1.0f);
    for (int i = 0; i + 8 <= count; i += 8) {
        const __m256 u = _mm256_loadu_ps(U + i), v = _mm256_loadu_ps(V + i);
        const __m256i iuRaw = _mm256_cvttps_epi32(u), ivRaw = _mm256_cvttps_epi32(v);
        const __m256 fu = _mm256_sub_ps(u, _mm256_cvtepi32_ps(iuRaw)), fv = _mm256_sub_ps(v, _mm256_cvtepi32_ps(ivRaw));
        const __m256i iu = _mm256_min_epi32(_mm256_max_epi32(iuRaw, zero), lastX);
        const __m256i iv = _mm256_min_epi32(_mm256_max_epi32(ivRaw, zero), lastY);
        const __m256i x1 = _mm256_min_epi32(_mm256_add_epi32(iu, oneI), lastX);
        const __m256i y1 = _mm256_min_epi32(_mm256_add_epi32(iv, oneI), lastY);
        const __m256 gu = _mm256_sub_ps(one, fu), gv = _mm256_sub_ps(one, fv);
        const __m256 w00 = _mm256_mul_ps(gu, gv), w10 = _mm256_mul_ps(fu, gv);
        const __m256 w01 = _mm256_mul_ps(gu, fv), w11 = _mm256_mul_ps(fu, fv);
        const __m256i row0 = _mm256_mullo_epi32(iv, strideV), row1 = _mm256_mullo_epi32(y1, strideV);
        const __m256i lastColumn = _mm256_cmpeq_epi32(x1, iu);
        for (int c = 0; c < NC; ++c)
            storeEight<T>(sumEight<T>(blocks[c], iu, x1, row0, row1, lastColumn, w00, w10, w01, w11), outs[c] + at + i);
    }
}

// The same sixteen pixels at a time with AVX-512 (the same lanes' arithmetic). GCC 12's AVX-512
// headers warn of their own undefined-vector idiom when inlined here (clang has no such warning
// group).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

template <typename T, int NC>
__attribute__((target("avx512f,avx512bw,avx512vl"))) int bilinearGatherRowAVX512(const float* U, const float* V, int count,
                                                                                int rw, int rh, int stride,
                                                                                const T* const* blocks, T* const* outs, int at)
{
    const __m512i zero = _mm512_setzero_si512(), oneI = _mm512_set1_epi32(1);
    const __m512i lastX = _mm512_set1_epi32(rw - 1), lastY = _mm512_set1_epi32(rh - 1), strideV = _mm512_set1_epi32(stride);
    const __m512 one = _mm512_set1_ps(1.0f), half = _mm512_set1_ps(0.5f), full = _mm512_set1_ps(float(fullValue<T>()));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512 u = _mm512_loadu_ps(U + i), v = _mm512_loadu_ps(V + i);
        const __m512i iuRaw = _mm512_cvttps_epi32(u), ivRaw = _mm512_cvttps_epi32(v);
        const __m512 fu = _mm512_sub_ps(u, _mm512_cvtepi32_ps(iuRaw)), fv = _mm512_sub_ps(v, _mm512_cvtepi32_ps(ivRaw));
        const __m512i iu = _mm512_min_epi32(_mm512_max_epi32(iuRaw, zero), lastX);
        const __m512i iv = _mm512_min_epi32(_mm512_max_epi32(ivRaw, zero), lastY);
        const __m512i x1 = _mm512_min_epi32(_mm512_add_epi32(iu, oneI), lastX);
        const __m512i y1 = _mm512_min_epi32(_mm512_add_epi32(iv, oneI), lastY);
        const __m512 gu = _mm512_sub_ps(one, fu), gv = _mm512_sub_ps(one, fv);
        const __m512 w00 = _mm512_mul_ps(gu, gv), w10 = _mm512_mul_ps(fu, gv);
        const __m512 w01 = _mm512_mul_ps(gu, fv), w11 = _mm512_mul_ps(fu, fv);
        const __m512i row0 = _mm512_mullo_epi32(iv, strideV), row1 = _mm512_mullo_epi32(y1, strideV);
        const __m512i k00 = _mm512_add_epi32(row0, iu), k01 = _mm512_add_epi32(row1, iu);
        const __mmask16 lastColumn = _mm512_cmpeq_epi32_mask(x1, iu);
        for (int c = 0; c < NC; ++c) {
            __m512 a, b, d0, d1;
            if constexpr (std::is_same_v<T, float>) {
                const float* f = blocks[c];
                a = _mm512_i32gather_ps(k00, f, 4);
                b = _mm512_i32gather_ps(_mm512_add_epi32(row0, x1), f, 4);
                d0 = _mm512_i32gather_ps(k01, f, 4);
                d1 = _mm512_i32gather_ps(_mm512_add_epi32(row1, x1), f, 4);
            } else {
                constexpr int bits = 8 * int(sizeof(T));
                const __m512i mask = _mm512_set1_epi32((1 << bits) - 1);
                const __m512i g0 = _mm512_i32gather_epi32(k00, blocks[c], int(sizeof(T)));
                const __m512i g1 = _mm512_i32gather_epi32(k01, blocks[c], int(sizeof(T)));
                const __m512i a0 = _mm512_and_si512(g0, mask), a1 = _mm512_and_si512(g1, mask);
                const __m512i b0 = _mm512_mask_blend_epi32(lastColumn, _mm512_and_si512(_mm512_srli_epi32(g0, bits), mask), a0);
                const __m512i b1 = _mm512_mask_blend_epi32(lastColumn, _mm512_and_si512(_mm512_srli_epi32(g1, bits), mask), a1);
                a = _mm512_cvtepi32_ps(a0);
                b = _mm512_cvtepi32_ps(b0);
                d0 = _mm512_cvtepi32_ps(a1);
                d1 = _mm512_cvtepi32_ps(b1);
            }
            __m512 sum = _mm512_add_ps(_mm512_setzero_ps(), _mm512_mul_ps(w00, a));
            sum = _mm512_add_ps(sum, _mm512_mul_ps(w10, b));
            sum = _mm512_add_ps(sum, _mm512_mul_ps(w01, d0));
            sum = _mm512_add_ps(sum, _mm512_mul_ps(w11, d1));
            T* o = outs[c] + at + i;
            if constexpr (std::is_same_v<T, float>) {
                _mm512_storeu_ps(o, sum);
            } else {
                // Negative sums (and NaN) go to 0 as roundStore sends them.
                const __m512i r = _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(_mm512_add_ps(sum, half), _mm512_setzero_ps()), full));
                if constexpr (std::is_same_v<T, uint8_t>) _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm512_cvtepi32_epi8(r));
                else _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm512_cvtepi32_epi16(r));
            }
        }
    }
    return i;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

}  // namespace Nemro::DataStorage
