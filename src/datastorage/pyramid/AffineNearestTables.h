// The separable halves of the cell mapping and the nearest-neighbour offset tables: the
// source sample of every destination pixel of a tile, gathered from a block or straight from
// the tiles, and the four-pixel bilinear sums of axis-aligned rows.
//
// An internal header of the affine maps (the AffineTransform, Affine*Frame and AffineBoxes
// files): only they include it. Its helpers are file-local to each of those translation units.
#pragma once

#include "datastorage/pyramid/AffinePlan.h"
#include "datastorage/pyramid/AffineSteppedKernel.h"

namespace Nemro::DataStorage {

namespace {

// The two halves of mapToCell for maps without rotation or shear (m12 = m21 = 0): the column
// part depends on x alone (the m21 term is a zero for any y) and the row part on y alone, and
// each computes exactly what mapToCell computes for its axis. A pixel maps inside exactly when
// both parts do.
template <Kernel K>
inline bool mapColumn(const DAffine& m, const Scale& scale, int W, int bl, int rw, int x, int y, SourceCell& c)
{
    const double fx = x + 0.5, fy = y + 0.5;
    c.sx = m.m11 * fx + m.m21 * fy + m.m31;
    if (!(c.sx >= -scale.bx && c.sx <= double(W) + scale.bx)) return false;
    if constexpr (K == KBilinear) {
        floorSplit(float((c.sx - 0.5 - bl) / scale.divX), c.iu, c.fu);
    } else {
        const double u = (c.sx - 0.5 - bl) / scale.divX;
        c.iu = int(u);
        c.fu = float(u) - float(c.iu);
        if (c.fu < 0) { c.fu += 1.0f; c.iu -= 1; }
    }
    return !(c.iu < -1 || c.iu > rw);
}

template <Kernel K>
inline bool mapRow(const DAffine& m, const Scale& scale, int H, int bt, int rh, int x, int y, SourceCell& c)
{
    const double fx = x + 0.5, fy = y + 0.5;
    c.sy = m.m12 * fx + m.m22 * fy + m.m32;
    if (!(c.sy >= -scale.by && c.sy <= double(H) + scale.by)) return false;
    if constexpr (K == KBilinear) {
        floorSplit(float((c.sy - 0.5 - bt) / scale.divY), c.iv, c.fv);
    } else {
        const double vv = (c.sy - 0.5 - bt) / scale.divY;
        c.iv = int(vv);
        c.fv = float(vv) - float(c.iv);
        if (c.fv < 0) { c.fv += 1.0f; c.iv -= 1; }
    }
    return !(c.iv < -1 || c.iv > rh);
}

inline bool separableMapsAllowed() { return pyramidPathOptions().fastPaths; }

// Nearest-neighbour offsets of the pixels of a destination tile part P into its source block E
// (w x h samples, row by row): entry (y - P.top) * kSide + (x - P.left) is the offset of the
// sample pixel (x, y) takes, or -1 where it takes none. The positions are those of the per-pixel
// walk: the mapped centre of P's first pixel, plus dY once per row, plus dX once per pixel, in
// doubles, rounded down by floor32 and kept when inside the block. The vector form walks four
// rows at once, one per lane, with the same additions in each lane; the rounding down and the
// limits are compared in doubles, which give the same decisions (floor32's out-of-range and
// NaN answers fall outside the block there as well). Needs w h < 2^31.
bool nearestOffsetsPlain(const PixelSteps& s, const RectT<int>& P, const RectT<int>& E, int w, int h, int32_t* idx)
{
    bool all = true;
    PointT<double> rowStart = s.p0;
    for (int y = P.top; y < P.bottom; ++y, rowStart += s.dY) {
        PointT<double> pos = rowStart;
        int32_t* o = idx + size_t(y - P.top) * kSide;
        for (int x = P.left; x < P.right; ++x, pos += s.dX) {
            int32_t k = -1;
            const int ix = floor32(pos.x), iy = floor32(pos.y);
            if (ix != INT_MIN && iy != INT_MIN) {
                const int64_t bx = int64_t(ix) - E.left, by = int64_t(iy) - E.top;
                if (bx >= 0 && bx < w && by >= 0 && by < h) k = int32_t(by * w + bx);
            }
            o[x - P.left] = k;
            all &= k >= 0;
        }
    }
    return all;
}

// The source position of the first pixel of each of a tile's `rows` rows, by the per-pixel
// walk's own additions, into rx and ry; the lanes after them, up to `lanes`, NaN (outside every
// block).
inline void nearestRowStarts(const PixelSteps& s, int rows, int lanes, double* rx, double* ry)
{
    PointT<double> rowStart = s.p0;
    for (int j = 0; j < rows; ++j, rowStart += s.dY) {
        rx[j] = rowStart.x;
        ry[j] = rowStart.y;
    }
    for (int j = rows; j < lanes; ++j) rx[j] = ry[j] = std::numeric_limits<double>::quiet_NaN();
}

__attribute__((target("avx2"))) bool nearestOffsetsAVX2(const PixelSteps& s, const RectT<int>& P, const RectT<int>& E,
                                                       int w, int h, int32_t* idx)
{
    alignas(32) double rx[kSide + 4], ry[kSide + 4];
    const int ph = P.height(), pw = P.width();
    nearestRowStarts(s, ph, kSide + 4, rx, ry);
    const __m256d dx = _mm256_set1_pd(s.dX.x), dy = _mm256_set1_pd(s.dX.y);
    const __m256d left = _mm256_set1_pd(double(E.left)), top = _mm256_set1_pd(double(E.top));
    const __m256d zero = _mm256_setzero_pd(), W = _mm256_set1_pd(double(w)), H = _mm256_set1_pd(double(h));
    const __m256d none = _mm256_set1_pd(-1.0);
    bool all = true;
    for (int j = 0; j < ph; j += 4) {
        const int lanes = (1 << std::min(4, ph - j)) - 1;
        __m256d px = _mm256_load_pd(rx + j), py = _mm256_load_pd(ry + j);
        int32_t* o0 = idx + size_t(j) * kSide;
        for (int i = 0; i < pw; ++i) {
            const __m256d bx = _mm256_sub_pd(_mm256_floor_pd(px), left);
            const __m256d by = _mm256_sub_pd(_mm256_floor_pd(py), top);
            const __m256d ok = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(bx, zero, _CMP_GE_OQ), _mm256_cmp_pd(bx, W, _CMP_LT_OQ)),
                                             _mm256_and_pd(_mm256_cmp_pd(by, zero, _CMP_GE_OQ), _mm256_cmp_pd(by, H, _CMP_LT_OQ)));
            all &= (_mm256_movemask_pd(ok) & lanes) == lanes;
            const __m128i ki = _mm256_cvttpd_epi32(_mm256_blendv_pd(none, _mm256_add_pd(_mm256_mul_pd(by, W), bx), ok));
            o0[i] = _mm_extract_epi32(ki, 0);
            if (j + 1 < ph) o0[kSide + i] = _mm_extract_epi32(ki, 1);
            if (j + 2 < ph) o0[2 * kSide + i] = _mm_extract_epi32(ki, 2);
            if (j + 3 < ph) o0[3 * kSide + i] = _mm_extract_epi32(ki, 3);
            px = _mm256_add_pd(px, dx);
            py = _mm256_add_pd(py, dy);
        }
    }
    return all;
}

// The same table eight rows at a time, one per lane of AVX-512 doubles, with the same additions
// in each lane as the per-pixel walk. The limits are compared on the positions themselves: for
// an integer bound L, floor(p) >= L exactly when p >= L and floor(p) < L + w exactly when
// p < L + w (NaN and infinities fail both as they fail after floor32), and the kept positions
// are rounded down into integers by one conversion. Eight columns' entries of the eight rows are
// transposed in registers, so that each row's eight entries are one store instead of eight.
// `Tiled`: each entry names the source tile and the sample in it instead of the block offset
// (TileTaps below), the same entries -1.
template <bool Tiled>
__attribute__((target("avx512f,avx512vl"))) bool nearestOffsetsAVX512(const PixelSteps& s, const RectT<int>& P,
                                                                      const RectT<int>& E, int w, int h, int32_t* idx,
                                                                      int sampleShift = 0)
{
    alignas(64) double rx[kSide + 8], ry[kSide + 8];
    const int ph = P.height(), pw = P.width();
    nearestRowStarts(s, ph, kSide + 8, rx, ry);
    const __m512d dx = _mm512_set1_pd(s.dX.x), dy = _mm512_set1_pd(s.dX.y);
    const __m512d left = _mm512_set1_pd(double(E.left)), right = _mm512_set1_pd(double(E.left) + double(w));
    const __m512d top = _mm512_set1_pd(double(E.top)), bottom = _mm512_set1_pd(double(E.top) + double(h));
    constexpr int kFloor = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    // Block offsets: (y - top) w + (x - left). Tile entries: x and y from the top left corner of
    // E's first tile, X and Y (below 256), then 4 (Y >> 6) + (X >> 6) from bit 16 and
    // (64 (Y & 63) + (X & 63)) << sampleShift below.
    const __m256i origin0 = _mm256_set1_epi32(Tiled ? E.left / kSide * kSide : E.left);
    const __m256i origin1 = _mm256_set1_epi32(Tiled ? E.top / kSide * kSide : E.top);
    const __m256i width = _mm256_set1_epi32(w), none = _mm256_set1_epi32(-1);
    const __m256i innerRows = _mm256_set1_epi32(0xFC0), tileRows = _mm256_set1_epi32(0x300);
    const __m128i shift = _mm_cvtsi32_si128(sampleShift);
    bool all = true;
    for (int j = 0; j < ph; j += 8) {
        const __mmask8 lanes = __mmask8((1u << std::min(8, ph - j)) - 1);
        const int rows = std::min(8, ph - j);
        __m512d px = _mm512_load_pd(rx + j), py = _mm512_load_pd(ry + j);
        int32_t* o0 = idx + size_t(j) * kSide;
        for (int i0 = 0; i0 < pw; i0 += 8) {
            const int cols = std::min(8, pw - i0);
            __m256i v[8];
            for (int c = 0; c < 8; ++c) {
                if (c >= cols) {
                    v[c] = none;
                    continue;
                }
                __mmask8 ok = _mm512_cmp_pd_mask(px, left, _CMP_GE_OQ);
                ok = _mm512_mask_cmp_pd_mask(ok, px, right, _CMP_LT_OQ);
                ok = _mm512_mask_cmp_pd_mask(ok, py, top, _CMP_GE_OQ);
                ok = _mm512_mask_cmp_pd_mask(ok, py, bottom, _CMP_LT_OQ);
                all &= (ok & lanes) == lanes;
                const __m256i X = _mm256_sub_epi32(_mm512_maskz_cvt_roundpd_epi32(ok, px, kFloor), origin0);
                const __m256i Y = _mm256_sub_epi32(_mm512_maskz_cvt_roundpd_epi32(ok, py, kFloor), origin1);
                __m256i entry;
                if constexpr (Tiled) {
                    // 0xE4: the first operand's bits where the third's are set, else the second's
                    // (X has no bits above 7).
                    const __m256i inner = _mm256_ternarylogic_epi32(_mm256_slli_epi32(Y, 6), X, innerRows, 0xE4);
                    const __m256i tile = _mm256_srli_epi32(_mm256_ternarylogic_epi32(_mm256_slli_epi32(Y, 2), X, tileRows, 0xE4), 6);
                    entry = _mm256_or_si256(_mm256_slli_epi32(tile, 16), _mm256_sll_epi32(inner, shift));
                } else {
                    entry = _mm256_add_epi32(_mm256_mullo_epi32(Y, width), X);
                }
                v[c] = _mm256_mask_blend_epi32(ok, none, entry);
                px = _mm512_add_pd(px, dx);
                py = _mm512_add_pd(py, dy);
            }
            // v[c] holds column i0 + c of the eight rows; r[k] row k of the eight columns.
            const __m256i t0 = _mm256_unpacklo_epi32(v[0], v[1]), t1 = _mm256_unpackhi_epi32(v[0], v[1]);
            const __m256i t2 = _mm256_unpacklo_epi32(v[2], v[3]), t3 = _mm256_unpackhi_epi32(v[2], v[3]);
            const __m256i t4 = _mm256_unpacklo_epi32(v[4], v[5]), t5 = _mm256_unpackhi_epi32(v[4], v[5]);
            const __m256i t6 = _mm256_unpacklo_epi32(v[6], v[7]), t7 = _mm256_unpackhi_epi32(v[6], v[7]);
            const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
            const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
            const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
            const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
            const __m256i r[8] = {_mm256_permute2x128_si256(u0, u4, 0x20), _mm256_permute2x128_si256(u1, u5, 0x20),
                                  _mm256_permute2x128_si256(u2, u6, 0x20), _mm256_permute2x128_si256(u3, u7, 0x20),
                                  _mm256_permute2x128_si256(u0, u4, 0x31), _mm256_permute2x128_si256(u1, u5, 0x31),
                                  _mm256_permute2x128_si256(u2, u6, 0x31), _mm256_permute2x128_si256(u3, u7, 0x31)};
            const __mmask8 stored = __mmask8((1u << cols) - 1);
            for (int k = 0; k < rows; ++k) _mm256_mask_storeu_epi32(o0 + size_t(k) * kSide + i0, stored, r[k]);
        }
    }
    return all;
}

// Fills idx (kSide x kSide entries) for P; false when the table cannot be used (a block of
// 2^31 samples or more), leaving the per-pixel walk to the caller. `whole` tells whether P is a
// whole tile and every one of its pixels takes a sample.
[[maybe_unused]] bool nearestOffsets(const DAffine& m, const RectT<int>& P, const RectT<int>& E, int w, int h, int32_t* idx, bool& whole)
{
    whole = false;
    if (!separableMapsAllowed() || int64_t(w) * int64_t(h) >= int64_t(INT32_MAX)) return false;
    const PixelSteps s = pixelSteps(m, P);
    bool all;
    if (cpuHasAVX512BWVL() && pyramidPathOptions().vectorOffsets && pyramidPathOptions().wideOffsets)
        all = nearestOffsetsAVX512<false>(s, P, E, w, h, idx);
    else if (cpuHasAVX2() && pyramidPathOptions().vectorOffsets)
        all = nearestOffsetsAVX2(s, P, E, w, h, idx);
    else
        all = nearestOffsetsPlain(s, P, E, w, h, idx);
    whole = all && P.width() == kSide && P.height() == kSide;
    return true;
}

// One channel's samples of P through the offsets (`block` with kScaledRowsRoom samples of room).
template <typename T>
void gatherOffsets(const RectT<int>& P, const int32_t* idx, const T* block, T* out)
{
    // Sixteen a step by AVX-512 gathers, else eight by AVX2 (AffineSteppedKernel.inc).
    if (cpuHasAVX512BWVL() && pyramidPathOptions().wideGathers) {
        AffineRows::nearestGatherAVX512(idx, block, out + tileOffset(P.left, P.top), P.height(), P.width());
        return;
    }
    if (cpuHasAVX2() && pyramidPathOptions().wideGathers) {
        AffineRows::nearestGatherAVX2(idx, block, out + tileOffset(P.left, P.top), P.height(), P.width());
        return;
    }
    const int pw = P.width();
    for (int y = P.top; y < P.bottom; ++y) {
        T* o = out + tileOffset(P.left, y);
        const int32_t* k = idx + size_t(y - P.top) * kSide;
        for (int i = 0; i < pw; ++i)
            if (k[i] >= 0) o[i] = block[k[i]];
    }
}

// Nearest neighbour straight from the source tiles, without a copy of the block: the offset
// table's entries name a source tile of the block E (bits 16 and up: 4 (row - top row) +
// (column - left column), at most 4 x 4 tiles) and the byte of the sample in it (bits 0 to 13),
// and each channel's samples are gathered from its tiles, opened for the tile part, by offsets
// from the first one (every tile within 1 GiB of it, or the block path). 8-bit and 16-bit samples
// are gathered as the aligned 32 bits that hold them and shifted down, so that no read leaves
// the tile. For maps that read another channel than the one they write.
class TileTaps {
public:
    static constexpr int kMost = 4;

    // Whether E (inside the source) spans few enough tiles, on a processor with the gathers,
    // with read scopes on: the frames read the source under one, so that the tiles a part keeps
    // open hold no locks that a writer could wait for (the tiles are opened one by one where
    // reads take locks).
    static bool usable(const RectT<int>& E)
    {
        return cpuHasAVX512BWVL() && pyramidPathOptions().tileTaps && DataChannel::ReadScope::enabled() && pyramidPathOptions().wideOffsets &&
               pyramidPathOptions().vectorOffsets && pyramidPathOptions().wideGathers &&
               separableMapsAllowed() && (E.right - 1) / kSide - E.left / kSide < kMost &&
               (E.bottom - 1) / kSide - E.top / kSide < kMost;
    }

    // The table of P's entries; `whole` as nearestOffsets gives it.
    static void offsets(const DAffine& m, const RectT<int>& P, const RectT<int>& E, int sampleBytes, int32_t* idx, bool& whole)
    {
        const int shift = sampleBytes == 1 ? 0 : (sampleBytes == 2 ? 1 : 2);
        const bool all = nearestOffsetsAVX512<true>(pixelSteps(m, P), P, E, E.width(), E.height(), idx, shift);
        whole = all && P.width() == kSide && P.height() == kSide;
    }

    // Opens the source tiles of E in `src`; false when one lies beyond 1 GiB of the first or is
    // not aligned to 4 bytes.
    bool open(const DataChannel& src, const RectT<int>& E)
    {
        if (m_channel != &src) {
            for (DataChannel::TileReadOnly& r : m_readers) r = DataChannel::TileReadOnly(&src, -1);
            m_channel = &src;
        }
        const int tx0 = E.left / kSide, ty0 = E.top / kSide, tx1 = (E.right - 1) / kSide, ty1 = (E.bottom - 1) / kSide;
        m_base = nullptr;
        for (int i = 0; i < kMost * kMost; ++i) m_offsets[i] = 0;
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) {
                const int slot = (ty - ty0) * kMost + (tx - tx0);
                m_readers[slot].switchTo(ty * src.tilesAcross() + tx);
                const unsigned char* p = m_readers[slot].dataT<unsigned char>();
                if (!p || (reinterpret_cast<uintptr_t>(p) & 3) != 0) return false;
                if (!m_base) m_base = p;
                const int64_t d = int64_t(reinterpret_cast<intptr_t>(p) - reinterpret_cast<intptr_t>(m_base));
                if (d < -(int64_t(1) << 30) || d > (int64_t(1) << 30)) return false;
                m_offsets[slot] = int32_t(d);
            }
        return true;
    }

    template <typename T>
    void gather(const RectT<int>& P, const int32_t* idx, T* out) const;

private:
    const DataChannel* m_channel = nullptr;
    DataChannel::TileReadOnly m_readers[kMost * kMost];
    alignas(64) int32_t m_offsets[kMost * kMost] = {};
    const unsigned char* m_base = nullptr;
};

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void tileTapsAVX512(const RectT<int>& P, const int32_t* idx,
                                                                        const unsigned char* base, const int32_t* tileOffsets,
                                                                        T* out)
{
    const int pw = P.width();
    const __m512i zero = _mm512_setzero_si512(), tiles = _mm512_load_si512(tileOffsets);
    const __m512i bytes = _mm512_set1_epi32(0x3FFC), low = _mm512_set1_epi32(3);
    for (int y = P.top; y < P.bottom; ++y) {
        T* o = out + tileOffset(P.left, y);
        const int32_t* k = idx + size_t(y - P.top) * kSide;
        for (int i = 0; i < pw; i += 16) {
            const __mmask16 lanes = pw - i >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (pw - i)) - 1);
            const __m512i kv = _mm512_maskz_loadu_epi32(lanes, k + i);
            const __mmask16 take = _mm512_mask_cmpge_epi32_mask(lanes, kv, zero);
            if (!take) continue;
            // (The zero-masked forms with every lane kept: the plain ones leave GCC 12 warning of
            // their undefined pass-through operand.)
            const __m512i at = _mm512_add_epi32(_mm512_maskz_permutexvar_epi32(0xFFFF, _mm512_maskz_srli_epi32(0xFFFF, kv, 16), tiles),
                                                _mm512_and_si512(kv, bytes));
            if constexpr (std::is_same_v<T, float>) {
                _mm512_mask_storeu_ps(o + i, take, _mm512_mask_i32gather_ps(_mm512_setzero_ps(), take, at, base, 1));
            } else {
                const __m512i g = _mm512_maskz_srlv_epi32(0xFFFF, _mm512_mask_i32gather_epi32(zero, take, at, base, 1),
                                                          _mm512_maskz_slli_epi32(0xFFFF, _mm512_and_si512(kv, low), 3));
                if constexpr (std::is_same_v<T, uint16_t>)
                    _mm256_mask_storeu_epi16(o + i, take, _mm512_maskz_cvtepi32_epi16(take, g));
                else
                    _mm_mask_storeu_epi8(o + i, take, _mm512_maskz_cvtepi32_epi8(take, g));
            }
        }
    }
}

template <typename T>
void TileTaps::gather(const RectT<int>& P, const int32_t* idx, T* out) const
{
    tileTapsAVX512<T>(P, idx, m_base, m_offsets, out);
}

// Four bilinear samples of one row of an axis-aligned map, every tap inside the block: the
// per-pixel sum ((((0 + w00 a) + w10 b) + w01 c) + w11 d) with w00 = (1 - fu)(1 - fv), w10 =
// fu (1 - fv), w01 = (1 - fu) fv, w11 = fu fv, in the same order per lane, then stored as
// roundStore does. Taps i0 and i1 of each pixel in rows r0 and r1.
template <typename T>
inline void bilinearFour(const float* r0, const float* r1, const int* i0, const int* i1, const float* fu, const float* gu,
                         float fv, float gv, T* o)
{
    auto gather = [&](const float* r, const int* i) { return _mm_setr_ps(r[i[0]], r[i[1]], r[i[2]], r[i[3]]); };
    const __m128 f = _mm_loadu_ps(fu), g = _mm_loadu_ps(gu), FV = _mm_set1_ps(fv), GV = _mm_set1_ps(gv);
    __m128 sum = _mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(_mm_mul_ps(g, GV), gather(r0, i0)));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(f, GV), gather(r0, i1)));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(g, FV), gather(r1, i0)));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(f, FV), gather(r1, i1)));
    if constexpr (std::is_same_v<T, float>) {
        _mm_storeu_ps(o, sum);
    } else {
        // Negative sums (and NaN) go to 0 as roundStore sends them.
        const __m128 r = _mm_min_ps(_mm_max_ps(_mm_add_ps(sum, _mm_set1_ps(0.5f)), _mm_setzero_ps()),
                                    _mm_set1_ps(float(fullValue<T>())));
        alignas(16) int32_t v[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(v), _mm_cvttps_epi32(r));
        for (int k = 0; k < 4; ++k) o[k] = T(v[k]);
    }
}

}  // namespace

}  // namespace Nemro::DataStorage
