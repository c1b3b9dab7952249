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
// doubles, rounded down by floor32 and kept when inside the block. The vector forms
// (AffineNearestKernel.inc) walk four or eight rows at once, one per lane, with the same
// additions in each lane; their limits, compared on the positions, give the same decisions
// (floor32's out-of-range and NaN answers fall outside the block there as well). Needs w h < 2^31.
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

// The walk of P's positions as the vector tables take it (AffineNearestKernel.inc).
inline AffineRows::NearestWalk nearestWalk(const PixelSteps& s)
{
    return AffineRows::NearestWalk{s.p0.x, s.p0.y, s.dX.x, s.dX.y, s.dY.x, s.dY.y};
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
    // Eight rows a step with AVX-512, four with AVX2 (AffineNearestKernel.inc).
    if (cpuHasAVX512BWVL() && pyramidPathOptions().vectorOffsets && pyramidPathOptions().wideOffsets)
        all = AffineRows::nearestOffsetsAVX512(nearestWalk(s), P.width(), P.height(), E.left, E.top, w, h, idx);
    else if (cpuHasAVX2() && pyramidPathOptions().vectorOffsets)
        all = AffineRows::nearestOffsetsAVX2(nearestWalk(s), P.width(), P.height(), E.left, E.top, w, h, idx);
    else
        all = nearestOffsetsPlain(s, P, E, w, h, idx);
    whole = all && P.width() == kSide && P.height() == kSide;
    return true;
}

// One channel's samples of P through the offsets (`block` with kScaledRowsRoom samples of room).
template <typename T>
void gatherOffsets(const RectT<int>& P, const int32_t* idx, const T* block, T* out)
{
    // Sixteen a step by AVX-512 gathers, else eight by AVX2 where asked (AffineSteppedKernel.inc).
    if (cpuHasAVX512BWVL() && pyramidPathOptions().wideGathers) {
        AffineRows::nearestGatherAVX512(idx, block, out + tileOffset(P.left, P.top), P.height(), P.width());
        return;
    }
    if (cpuHasAVX2() && pyramidPathOptions().wideGathers && pyramidPathOptions().avx2Gathers) {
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
        const bool all = AffineRows::tiledOffsetsAVX512(nearestWalk(pixelSteps(m, P)), P.width(), P.height(), E.left, E.top,
                                                         E.width(), E.height(), idx, shift);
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
