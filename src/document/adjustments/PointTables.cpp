#include "document/adjustments/PointTables.h"

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/DataChannel.h"

namespace Nemro::Document::PointTables {

using DataStorage::BaseProgressData;
using DataStorage::DataChannel;
using Nemro::Detail::RectT;
using Nemro::Detail::tRegion;

namespace PointTablesLocal {

constexpr int kSide = 64;

bool hasAVX2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// A 256-entry byte table through 16 in-lane shuffles of 16 entries each: w = v - 16 k picks the
// entries of the k-th group; adding 0x70 with saturation leaves the shuffle's index bits for
// w < 16 and sets the zeroing bit for every other w.
__attribute__((target("avx2"))) void tableAVX2(uint8_t* d, const uint8_t* s, unsigned n, const uint8_t* table)
{
    __m256i t[16];
    for (int k = 0; k < 16; ++k)
        t[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * k)));
    const __m256i bias = _mm256_set1_epi8(0x70), step = _mm256_set1_epi8(16);
    unsigned i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        __m256i r = _mm256_shuffle_epi8(t[0], _mm256_adds_epu8(w, bias));
        for (int k = 1; k < 16; ++k) {
            w = _mm256_sub_epi8(w, step);
            r = _mm256_or_si256(r, _mm256_shuffle_epi8(t[k], _mm256_adds_epu8(w, bias)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), r);
    }
    for (; i < n; ++i) d[i] = table[s[i]];
}

// 16 pixels at a time: the weighted sums in 32-bit lanes (pairs R, G times 299, 587 and B times
// 114 by multiply-add), compared with the limit and packed back into bytes of 0 or 255 (the
// in-lane unpacks and packs cancel, so the bytes come back in pixel order).
__attribute__((target("avx2"))) void thresholdAVX2(uint8_t* const d[3], const uint8_t* const s[3], unsigned n,
                                                   int32_t limit)
{
    const __m256i wRG = _mm256_set1_epi32((587 << 16) | 299), wB = _mm256_set1_epi32(114);
    const __m256i below = _mm256_set1_epi32(limit - 1), zero = _mm256_setzero_si256();
    unsigned i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i R = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s[0] + i)));
        const __m256i G = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s[1] + i)));
        const __m256i B = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s[2] + i)));
        const __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(R, G), wRG),
                                            _mm256_madd_epi16(_mm256_unpacklo_epi16(B, zero), wB));
        const __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(R, G), wRG),
                                            _mm256_madd_epi16(_mm256_unpackhi_epi16(B, zero), wB));
        const __m256i m16 = _mm256_packs_epi32(_mm256_cmpgt_epi32(lo, below), _mm256_cmpgt_epi32(hi, below));
        const __m128i m8 = _mm_packs_epi16(_mm256_castsi256_si128(m16), _mm256_extracti128_si256(m16, 1));
        for (int k = 0; k < 3; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(d[k] + i), m8);
    }
    for (; i < n; ++i) {
        const int32_t y = 299 * int32_t(s[0][i]) + 587 * int32_t(s[1][i]) + 114 * int32_t(s[2][i]);
        const uint8_t v = y >= limit ? 255 : 0;
        for (int k = 0; k < 3; ++k) d[k][i] = v;
    }
}

inline uint8_t linearValue(uint8_t v, const Linear8& f)
{
    const int32_t t = (int32_t(v) * f.a + f.b) >> 20;
    return uint8_t(t < 0 ? 0 : (t > 255 ? 255 : t));
}

// 16 samples in 16-bit lanes: (v a + b) >> 20 in 32-bit lanes, packed back with saturation.
__attribute__((target("avx2"), always_inline)) inline __m256i linearHalf(__m256i u, __m256i a, __m256i b)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_unpacklo_epi16(u, zero), a), b), 20);
    const __m256i hi = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_unpackhi_epi16(u, zero), a), b), 20);
    return _mm256_packs_epi32(lo, hi);
}

// 32 samples at a time in 32-bit lanes; the saturating packs clamp to 0..255, and the in-lane
// unpacks and packs give the bytes back in lane halves that one permutation orders.
__attribute__((target("avx2"))) void linearAVX2(uint8_t* d, const uint8_t* s, unsigned n, const Linear8& f)
{
    const __m256i a = _mm256_set1_epi32(f.a), b = _mm256_set1_epi32(f.b);
    unsigned i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i w0 = linearHalf(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(x)), a, b);
        const __m256i w1 = linearHalf(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(x, 1)), a, b);
        const __m256i r = _mm256_permute4x64_epi64(_mm256_packus_epi16(w0, w1), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), r);
    }
    for (; i < n; ++i) d[i] = linearValue(s[i], f);
}

void thresholdRun(uint8_t* const d[3], const uint8_t* const s[3], unsigned n, int32_t limit)
{
    if (hasAVX2()) {
        thresholdAVX2(d, s, n, limit);
        return;
    }
    for (unsigned i = 0; i < n; ++i) {
        const int32_t y = 299 * int32_t(s[0][i]) + 587 * int32_t(s[1][i]) + 114 * int32_t(s[2][i]);
        const uint8_t v = y >= limit ? 255 : 0;
        for (int k = 0; k < 3; ++k) d[k][i] = v;
    }
}

// The region clipped to `bounds`, walked tile by tile in rectangle order: visit(tile rect part,
// tile column, tile row). One progress step per tile; false when stopped.
template <typename Visit>
bool walk(const tRegion<int>& region, const RectT<int>& bounds, BaseProgressData* progress, Visit&& visit)
{
    tRegion<int> work = region;
    work.ClipTo(bounds);
    if (work.isEmpty()) return true;
    if (progress) {
        int64_t steps = 0;
        for (const RectT<int>& r : work)
            steps += int64_t((r.right + kSide - 1) / kSide - r.left / kSide) * ((r.bottom + kSide - 1) / kSide - r.top / kSide);
        progress->setEstimate(steps);
    }
    for (const RectT<int>& r : work) {
        if (r.isEmpty()) continue;
        for (int ty = r.top / kSide; ty < (r.bottom + kSide - 1) / kSide; ++ty)
            for (int tx = r.left / kSide; tx < (r.right + kSide - 1) / kSide; ++tx) {
                const RectT<int> c = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & r;
                visit(c, tx, ty);
                if (progress) {
                    progress->done();
                    if (progress->isStopped()) return false;
                }
            }
    }
    return true;
}

RectT<int> boundsOf(const DataChannel& c) { return RectT<int>(0, 0, c.width(), c.height()); }

}  // namespace PointTablesLocal

void TableRun8(uint8_t* d, const uint8_t* s, unsigned n, const uint8_t table[256])
{
    if (PointTablesLocal::hasAVX2()) {
        PointTablesLocal::tableAVX2(d, s, n, table);
        return;
    }
    for (unsigned i = 0; i < n; ++i) d[i] = table[s[i]];
}

void LinearRun8(uint8_t* d, const uint8_t* s, unsigned n, const Linear8& f)
{
    if (PointTablesLocal::hasAVX2()) {
        PointTablesLocal::linearAVX2(d, s, n, f);
        return;
    }
    for (unsigned i = 0; i < n; ++i) d[i] = PointTablesLocal::linearValue(s[i], f);
}

bool FitLinear8(const uint8_t table[256], int64_t gain, int64_t offset, int64_t scale, Linear8& out)
{
    if (scale <= 0 || scale > (int64_t(1) << 20) / 257) return false;
    const int64_t lim = int64_t(1) << 40;
    if (gain < -lim || gain > lim || offset < -lim || offset > lim) return false;
    auto up = [&](int64_t v) {
        const int64_t n = v * (int64_t(1) << 20);
        const int64_t q = n / scale;
        return q * scale < n ? q + 1 : q;  // rounded up (division truncates toward zero)
    };
    const int64_t a = up(gain), b = up(offset);
    const int64_t lo = std::min(b, 255 * a + b), hi = std::max(b, 255 * a + b);
    if (lo < INT32_MIN || hi > INT32_MAX || a < INT32_MIN || a > INT32_MAX) return false;
    Linear8 f;
    f.a = int32_t(a);
    f.b = int32_t(b);
    for (int v = 0; v < 256; ++v)
        if (PointTablesLocal::linearValue(uint8_t(v), f) != table[v]) return false;
    out = f;
    return true;
}

void ApplyTable8(const uint8_t table[256], const DataChannel& src, DataChannel& dst, const tRegion<int>& region,
                 BaseProgressData* progress, const Linear8* linear)
{
    auto run = [&](uint8_t* d, const uint8_t* s, unsigned n) {
        if (linear) LinearRun8(d, s, n, *linear);
        else TableRun8(d, s, n, table);
    };
    using namespace PointTablesLocal;
    if (progress && progress->isStopped()) return;
    const RectT<int> bounds = boundsOf(src) & boundsOf(dst);
    walk(region, bounds, progress, [&](const RectT<int>& c, int tx, int ty) {
        const bool full = c.width() == kSide && c.height() == kSide;
        DataChannel::TileReadOnly in(&src, ty * src.tilesAcross() + tx);
        const int n = ty * dst.tilesAcross() + tx;
        if (!in.data()) return;
        if (full && in.tile() && in.tile()->monotoneState() != 0) {
            uint8_t v = 0;
            in.getMonotoneValue(&v);
            const uint8_t out = table[v];
            dst.tileFill(n, &out);
            return;
        }
        DataChannel::TileReadWrite w(&dst, n, DataChannel::TileReadWrite::LazyCheck,
                                     full ? DataChannel::TileReadWrite::OverwriteAll
                                          : DataChannel::TileReadWrite::KeepSamples);
        uint8_t* d = w.dataT<uint8_t>();
        const uint8_t* s = in.dataT<uint8_t>();
        if (!d) return;
        if (full) {
            run(d, s, unsigned(kSide * kSide));
            return;
        }
        const unsigned x0 = unsigned(c.left % kSide), y0 = unsigned(c.top % kSide);
        for (unsigned y = y0; y < y0 + unsigned(c.height()); ++y)
            run(d + y * kSide + x0, s + y * kSide + x0, unsigned(c.width()));
    });
}

void ThresholdRGB8(const DataChannel* const src[3], DataChannel* const dst[3], int32_t limit, const tRegion<int>& region,
                   BaseProgressData* progress)
{
    using namespace PointTablesLocal;
    if (progress && progress->isStopped()) return;
    RectT<int> bounds = boundsOf(*src[0]);
    for (int k = 0; k < 3; ++k) bounds = bounds & boundsOf(*src[k]) & boundsOf(*dst[k]);
    walk(region, bounds, progress, [&](const RectT<int>& c, int tx, int ty) {
        const bool full = c.width() == kSide && c.height() == kSide;
        const auto mode = full ? DataChannel::TileReadWrite::OverwriteAll : DataChannel::TileReadWrite::KeepSamples;
        const auto lazy = DataChannel::TileReadWrite::LazyCheck;
        auto at = [&](const DataChannel* ch) { return ty * ch->tilesAcross() + tx; };
        DataChannel::TileReadOnly in[3] = {{src[0], at(src[0])}, {src[1], at(src[1])}, {src[2], at(src[2])}};
        const uint8_t* s[3];
        for (int k = 0; k < 3; ++k)
            if (!(s[k] = in[k].dataT<uint8_t>())) return;
        DataChannel::TileReadWrite w[3] = {
            {dst[0], at(dst[0]), lazy, mode}, {dst[1], at(dst[1]), lazy, mode}, {dst[2], at(dst[2]), lazy, mode}};
        uint8_t* d[3];
        for (int k = 0; k < 3; ++k)
            if (!(d[k] = w[k].dataT<uint8_t>())) return;
        if (full) {
            thresholdRun(d, s, unsigned(kSide * kSide), limit);
            return;
        }
        const unsigned x0 = unsigned(c.left % kSide), y0 = unsigned(c.top % kSide);
        for (unsigned y = y0; y < y0 + unsigned(c.height()); ++y) {
            const unsigned o = y * kSide + x0;
            const uint8_t* so[3] = {s[0] + o, s[1] + o, s[2] + o};
            uint8_t* dO[3] = {d[0] + o, d[1] + o, d[2] + o};
            thresholdRun(dO, so, unsigned(c.width()), limit);
        }
    });
}

}  // namespace Nemro::Document::PointTables
