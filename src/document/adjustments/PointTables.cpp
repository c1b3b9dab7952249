#include "document/adjustments/PointTables.h"

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/DataChannel.h"
#include "document/adjustments/PathOptions.h"

namespace Nemro::Document {
constinit DataStorage::PathOptionsWord<AdjustmentPathOptions> adjustmentPathOptions;
}  // namespace Nemro::Document

namespace Nemro::Document::PointTables {

using DataStorage::BaseProgressData;
using DataStorage::DataChannel;
using Nemro::Detail::RectT;
using Nemro::Detail::tRegion;

namespace PointTablesLocal {

constexpr int kSide = DataStorage::TileDescriptor::Side;

bool hasAVX2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool hasVBMI()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}

// A 256-entry byte table through two two-register byte permutes of 128 entries each (the index's
// low seven bits), the one the index's top bit names kept; the last partial vector by masks.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i lookVBMI(__m512i v, __m512i t0, __m512i t1,
                                                                               __m512i t2, __m512i t3)
{
    const __m512i low = _mm512_permutex2var_epi8(t0, v, t1), high = _mm512_permutex2var_epi8(t2, v, t3);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void tableVBMI(uint8_t* d, const uint8_t* s, unsigned n,
                                                                      const uint8_t* table)
{
    const __m512i t0 = _mm512_loadu_si512(table), t1 = _mm512_loadu_si512(table + 64);
    const __m512i t2 = _mm512_loadu_si512(table + 128), t3 = _mm512_loadu_si512(table + 192);
    unsigned i = 0;
    for (; i + 128 <= n; i += 128) {
        const __m512i a = _mm512_loadu_si512(s + i), b = _mm512_loadu_si512(s + i + 64);
        _mm512_storeu_si512(d + i, lookVBMI(a, t0, t1, t2, t3));
        _mm512_storeu_si512(d + i + 64, lookVBMI(b, t0, t1, t2, t3));
    }
    for (; i + 64 <= n; i += 64) _mm512_storeu_si512(d + i, lookVBMI(_mm512_loadu_si512(s + i), t0, t1, t2, t3));
    if (i < n) {
        const __mmask64 m = (uint64_t(1) << (n - i)) - 1;
        _mm512_mask_storeu_epi8(d + i, m, lookVBMI(_mm512_maskz_loadu_epi8(m, s + i), t0, t1, t2, t3));
    }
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

// How a walk counts its tiles: in a range it estimates itself, as the engine's driver does, or as
// steps of the range that the point-processing driver has opened and estimated already (which a
// record with nested ranges switched off leaves to its owner).
enum class Steps { Estimate, InDriverRange };

// The region clipped to `bounds`, walked tile by tile in rectangle order: visit(tile rect part,
// tile column, tile row). One progress step per tile; false when stopped.
template <typename Visit>
bool walk(const tRegion<int>& region, const RectT<int>& bounds, BaseProgressData* progress, Visit&& visit,
          Steps steps = Steps::Estimate)
{
    tRegion<int> work = region;
    work.ClipTo(bounds);
    if (work.isEmpty()) return true;
    if (progress && steps == Steps::Estimate) {
        int64_t tiles = 0;
        for (const RectT<int>& r : work)
            tiles += int64_t((r.right + kSide - 1) / kSide - r.left / kSide) * ((r.bottom + kSide - 1) / kSide - r.top / kSide);
        progress->setEstimate(tiles);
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

void TableRun8(uint8_t* d, const uint8_t* s, unsigned n, const uint8_t table[256], bool permutes)
{
    if (permutes && PointTablesLocal::hasVBMI()) {
        PointTablesLocal::tableVBMI(d, s, n, table);
        return;
    }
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
    const bool permutes = adjustmentPathOptions().tablesByBytePermutes;
    auto run = [&](uint8_t* d, const uint8_t* s, unsigned n) {
        if (linear) LinearRun8(d, s, n, *linear);
        else TableRun8(d, s, n, table, permutes);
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
    }, Steps::InDriverRange);
}

namespace PointTablesLocal {

template <typename T>
constexpr T maxSample()
{
    if constexpr (std::is_same_v<T, uint8_t>) return 255;
    else if constexpr (std::is_same_v<T, uint16_t>) return 65535;
    else return 1.0f;
}

// Integer samples: round half away from zero, then limit; float samples: limit to 0..1.
template <typename T>
inline T toSample(float v)
{
    if constexpr (std::is_same_v<T, float>) {
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : (v == v ? v : 0.0f));
    } else {
        if (!(v == v)) return T(0);
        const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
        if (r <= 0.0f) return T(0);
        if (r >= float(maxSample<T>())) return T(maxSample<T>());
        return T(r);
    }
}

// One tile of three channels at a time, as ThresholdRGB8 walks them: run(d, s, n) over runs of
// samples; a full tile whose three sources are flat is computed once through `flat`.
template <typename T, typename Run, typename Flat>
void walkRGB(const DataChannel* const src[3], DataChannel* const dst[3], const tRegion<int>& region,
             BaseProgressData* progress, Run&& run, Flat&& flat)
{
    if (progress && progress->isStopped()) return;
    RectT<int> bounds = boundsOf(*src[0]);
    for (int k = 0; k < 3; ++k) bounds = bounds & boundsOf(*src[k]) & boundsOf(*dst[k]);
    walk(region, bounds, progress, [&](const RectT<int>& c, int tx, int ty) {
        const bool full = c.width() == kSide && c.height() == kSide;
        auto at = [&](const DataChannel* ch) { return ty * ch->tilesAcross() + tx; };
        DataChannel::TileReadOnly in[3] = {{src[0], at(src[0])}, {src[1], at(src[1])}, {src[2], at(src[2])}};
        const T* s[3];
        for (int k = 0; k < 3; ++k)
            if (!(s[k] = in[k].template dataT<T>())) return;
        if (full && in[0].tile() && in[1].tile() && in[2].tile() && in[0].tile()->monotoneState() != 0 &&
            in[1].tile()->monotoneState() != 0 && in[2].tile()->monotoneState() != 0) {
            T v[3], o[3];
            for (int k = 0; k < 3; ++k) in[k].getMonotoneValue(&v[k]);
            flat(o, v);
            for (int k = 0; k < 3; ++k) in[k].switchTo(-1);
            for (int k = 0; k < 3; ++k) dst[k]->tileFill(at(dst[k]), &o[k]);
            return;
        }
        const auto mode = full ? DataChannel::TileReadWrite::OverwriteAll : DataChannel::TileReadWrite::KeepSamples;
        const auto lazy = DataChannel::TileReadWrite::LazyCheck;
        DataChannel::TileReadWrite w[3] = {
            {dst[0], at(dst[0]), lazy, mode}, {dst[1], at(dst[1]), lazy, mode}, {dst[2], at(dst[2]), lazy, mode}};
        T* d[3];
        for (int k = 0; k < 3; ++k)
            if (!(d[k] = w[k].template dataT<T>())) return;
        if (full) {
            run(d, s, unsigned(kSide * kSide));
            return;
        }
        const unsigned x0 = unsigned(c.left % kSide), y0 = unsigned(c.top % kSide);
        for (unsigned y = y0; y < y0 + unsigned(c.height()); ++y) {
            const unsigned o = y * kSide + x0;
            const T* so[3] = {s[0] + o, s[1] + o, s[2] + o};
            T* dO[3] = {d[0] + o, d[1] + o, d[2] + o};
            run(dO, so, unsigned(c.width()));
        }
    }, Steps::InDriverRange);
}

// The same for one channel: run(d, s, n); a full flat tile through `flat`.
template <typename T, typename Run, typename Flat>
void walkOne(const DataChannel& src, DataChannel& dst, const tRegion<int>& region, BaseProgressData* progress,
             Run&& run, Flat&& flat)
{
    if (progress && progress->isStopped()) return;
    const RectT<int> bounds = boundsOf(src) & boundsOf(dst);
    walk(region, bounds, progress, [&](const RectT<int>& c, int tx, int ty) {
        const bool full = c.width() == kSide && c.height() == kSide;
        DataChannel::TileReadOnly in(&src, ty * src.tilesAcross() + tx);
        const int n = ty * dst.tilesAcross() + tx;
        if (!in.data()) return;
        if (full && in.tile() && in.tile()->monotoneState() != 0) {
            T v{};
            in.getMonotoneValue(&v);
            const T out = flat(v);
            in.switchTo(-1);
            dst.tileFill(n, &out);
            return;
        }
        DataChannel::TileReadWrite w(&dst, n, DataChannel::TileReadWrite::LazyCheck,
                                     full ? DataChannel::TileReadWrite::OverwriteAll
                                          : DataChannel::TileReadWrite::KeepSamples);
        T* d = w.dataT<T>();
        const T* s = in.dataT<T>();
        if (!d) return;
        if (full) {
            run(d, s, unsigned(kSide * kSide));
            return;
        }
        const unsigned x0 = unsigned(c.left % kSide), y0 = unsigned(c.top % kSide);
        for (unsigned y = y0; y < y0 + unsigned(c.height()); ++y)
            run(d + y * kSide + x0, s + y * kSide + x0, unsigned(c.width()));
    }, Steps::InDriverRange);
}

// ---- threshold of one channel

template <typename T>
struct ThresholdLimit {
    // v > limit for the integer types as v >= first (0: every sample, above the maximum: none).
    explicit ThresholdLimit(double limit) : t(limit), tf(float(limit))
    {
        if constexpr (!std::is_same_v<T, float>) {
            if (!(limit >= 0.0)) first = 0;  // NaN never compares greater: no sample
            else if (limit >= double(maxSample<T>())) first = int64_t(maxSample<T>()) + 1;
            else first = int64_t(std::floor(limit)) + 1;
            if (limit != limit) first = int64_t(maxSample<T>()) + 1;
        }
    }
    T value(T v) const { return double(v) > t ? maxSample<T>() : T(0); }
    double t;
    float tf;
    int64_t first = 0;
};

__attribute__((target("avx2"))) void thresholdRun16AVX2(uint16_t* d, const uint16_t* s, unsigned n, uint16_t first)
{
    const __m256i f = _mm256_set1_epi16(int16_t(first));
    unsigned i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_cmpeq_epi16(_mm256_max_epu16(v, f), v));
    }
    for (; i < n; ++i) d[i] = s[i] >= first ? 65535 : 0;
}

__attribute__((target("avx2"))) void thresholdRun8AVX2(uint8_t* d, const uint8_t* s, unsigned n, uint8_t first)
{
    const __m256i f = _mm256_set1_epi8(int8_t(first));
    unsigned i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_cmpeq_epi8(_mm256_max_epu8(v, f), v));
    }
    for (; i < n; ++i) d[i] = s[i] >= first ? 255 : 0;
}

__attribute__((target("avx2"))) void thresholdRunFloatAVX2(float* d, const float* s, unsigned n, float t)
{
    const __m256 tv = _mm256_set1_ps(t), one = _mm256_set1_ps(1.0f);
    unsigned i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 v = _mm256_loadu_ps(s + i);
        _mm256_storeu_ps(d + i, _mm256_and_ps(_mm256_cmp_ps(v, tv, _CMP_GT_OQ), one));
    }
    for (; i < n; ++i) d[i] = s[i] > t ? 1.0f : 0.0f;
}

// ---- black and white

__attribute__((target("avx2"), always_inline)) inline __m256i ld(const void* p)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// The uniform branch of the tint's component(t) for one t: 0: p + (q - p) 6 t; 1: q;
// 2: p + (q - p) (4 - 6 t); 3: p.
struct TintComponent {
    int kind = 3;
    float t = 0.0f, c = 0.0f;
    explicit TintComponent(float t0)
    {
        if (t0 < 0.0f) t0 += 1.0f;
        if (t0 > 1.0f) t0 -= 1.0f;
        t = t0;
        if (t0 < 0.16666667f) kind = 0;
        else if (t0 < 0.5f) kind = 1;
        else if (t0 < 0.6666667f) kind = 2;
        else kind = 3;
        c = 4.0f - 6.0f * t0;
    }
    float operator()(float p, float q) const
    {
        switch (kind) {
        case 0: return p + (q - p) * 6.0f * t;
        case 1: return q;
        case 2: return p + (q - p) * c;
        default: return p;
        }
    }
};

template <typename T>
inline void greyPixel(const GreyMix& m, const TintComponent (&tc)[3], const T* in, T* out)
{
    const float R = float(in[0]), G = float(in[1]), B = float(in[2]);
    const float mx = std::max(R, std::max(G, B)), mn = std::min(R, std::min(G, B)), d = mx - mn;
    float h = 0.0f;
    if (d > 0.0f) {
        if (R == mx) h = ((mx - B) / d + 3.0f) - ((mx - G) / d + 3.0f);
        else if (G == mx) h = ((mx - R) / d + 3.0f) + 2.0f - ((mx - B) / d + 3.0f);
        else h = ((mx - G) / d + 3.0f) + 4.0f - ((mx - R) / d + 3.0f);
        if (h < 0.0f) h += 6.0f;
        else if (h > 6.0f) h -= 6.0f;
    }
    // A hue that is not a number (infinite samples) takes the first sextant, as the conversion of
    // not-a-number gave on this processor; converting it is undefined.
    int k = std::isfinite(h) ? int(h) : 0;
    if (k > 5) k = 5;
    if (k < 0) k = 0;
    const float f = h - float(k);
    const float lo = m.table[k] * d + mn, hi = m.table[k + 1] * d + mn;
    const float grey = lo + (hi - lo) * f;
    if (!m.tint) {
        out[0] = out[1] = out[2] = toSample<T>(grey);
        return;
    }
    const float max = float(maxSample<T>());
    const float Lf = std::is_same_v<T, float> ? grey : grey / max;
    const float S = m.saturation;
    const float q = Lf < 0.5f ? Lf * (1.0f + S) : Lf + S - S * Lf;
    const float p = 2.0f * Lf - q;
    for (int c = 0; c < 3; ++c) {
        const float v = tc[c](p, q);
        out[c] = toSample<T>(std::is_same_v<T, float> ? v : v * max);
    }
}

template <typename T>
__attribute__((target("avx2"), always_inline)) inline __m256 loadLanes(const T* s)
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s))));
    else if constexpr (std::is_same_v<T, uint16_t>)
        return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))));
    else
        return _mm256_loadu_ps(s);
}

// toSample over 8 lanes: integers as max(v + 0.5, 0) (NaN and every negative v give 0) limited
// to the maximum and truncated; floats limited to 0..1 with NaN 0 and -0 kept.
template <typename T>
__attribute__((target("avx2"), always_inline)) inline __m256 sampleLanes(__m256 v)
{
    if constexpr (std::is_same_v<T, float>) {
        const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
        const __m256 low = _mm256_or_ps(_mm256_cmp_ps(v, zero, _CMP_LT_OQ), _mm256_cmp_ps(v, v, _CMP_UNORD_Q));
        v = _mm256_blendv_ps(v, zero, low);
        return _mm256_blendv_ps(v, one, _mm256_cmp_ps(v, one, _CMP_GT_OQ));
    } else {
        const __m256 r = _mm256_min_ps(_mm256_max_ps(_mm256_add_ps(v, _mm256_set1_ps(0.5f)), _mm256_setzero_ps()),
                                       _mm256_set1_ps(float(maxSample<T>())));
        return _mm256_castsi256_ps(_mm256_cvttps_epi32(r));
    }
}

// The 8 lanes of sampleLanes as samples: 8 bytes, 16 bytes or 32 bytes.
template <typename T>
__attribute__((target("avx2"), always_inline)) inline void storeSamples(T* d, __m256 v)
{
    if constexpr (std::is_same_v<T, float>) {
        _mm256_storeu_ps(d, v);
    } else {
        const __m256i i = _mm256_castps_si256(v);
        const __m256i p16 = _mm256_packus_epi32(i, i);
        if constexpr (std::is_same_v<T, uint8_t>) {
            const __m256i p8 = _mm256_packus_epi16(p16, p16);
            const __m256i o = _mm256_permutevar8x32_epi32(p8, _mm256_setr_epi32(0, 4, 0, 4, 0, 4, 0, 4));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(o));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(_mm256_permute4x64_epi64(p16, 0x08)));
        }
    }
}

template <typename T>
__attribute__((target("avx2"), always_inline)) inline __m256 tintLanes(const TintComponent& c, __m256 p, __m256 q)
{
    switch (c.kind) {
    case 0:
        return _mm256_add_ps(p, _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(q, p), _mm256_set1_ps(6.0f)),
                                              _mm256_set1_ps(c.t)));
    case 1: return q;
    case 2: return _mm256_add_ps(p, _mm256_mul_ps(_mm256_sub_ps(q, p), _mm256_set1_ps(c.c)));
    default: return p;
    }
}

// Eight pixels per step: the sextant's three quotients computed for every lane and the case of
// the largest component chosen by masks; std::max(a, b) is max_ps(b, a) and std::min(a, b)
// min_ps(b, a) (NaN lanes take the same operand).
template <typename T>
__attribute__((target("avx2"))) void greyAVX2(T* const d[3], const T* const s[3], unsigned n, const GreyMix& m,
                                               const TintComponent (&tc)[3])
{
    const __m256 tab = _mm256_setr_ps(m.table[0], m.table[1], m.table[2], m.table[3], m.table[4], m.table[5],
                                      m.table[6], 0.0f);
    const __m256 zero = _mm256_setzero_ps(), two = _mm256_set1_ps(2.0f), three = _mm256_set1_ps(3.0f),
                 four = _mm256_set1_ps(4.0f), six = _mm256_set1_ps(6.0f), half = _mm256_set1_ps(0.5f);
    const __m256i five = _mm256_set1_epi32(5), onei = _mm256_set1_epi32(1), zeroi = _mm256_setzero_si256();
    const __m256 maxv = _mm256_set1_ps(float(maxSample<T>()));
    const __m256 S = _mm256_set1_ps(m.saturation), S1 = _mm256_set1_ps(1.0f + m.saturation);
    const T* const s0 = s[0];
    const T* const s1 = s[1];
    const T* const s2 = s[2];
    T* const d0 = d[0];
    T* const d1 = d[1];
    T* const d2 = d[2];
    unsigned i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 R = loadLanes(s0 + i), G = loadLanes(s1 + i), B = loadLanes(s2 + i);
        const __m256 mx = _mm256_max_ps(_mm256_max_ps(B, G), R);
        const __m256 mn = _mm256_min_ps(_mm256_min_ps(B, G), R);
        const __m256 dd = _mm256_sub_ps(mx, mn);
        // The case's two components chosen before the divisions: (mx - a) / d + 3 + c - ((mx - b) / d + 3).
        const __m256 isR = _mm256_cmp_ps(R, mx, _CMP_EQ_OQ), isG = _mm256_cmp_ps(G, mx, _CMP_EQ_OQ);
        const __m256 a = _mm256_blendv_ps(_mm256_blendv_ps(G, R, isG), B, isR);
        const __m256 b = _mm256_blendv_ps(_mm256_blendv_ps(R, B, isG), G, isR);
        const __m256 first = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(mx, a), dd), three);
        const __m256 second = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(mx, b), dd), three);
        const __m256 c = _mm256_blendv_ps(_mm256_blendv_ps(four, two, isG), zero, isR);
        __m256 h = _mm256_sub_ps(_mm256_add_ps(first, c), second);
        const __m256 lt = _mm256_cmp_ps(h, zero, _CMP_LT_OQ), gt = _mm256_cmp_ps(h, six, _CMP_GT_OQ);
        h = _mm256_blendv_ps(_mm256_blendv_ps(h, _mm256_sub_ps(h, six), gt), _mm256_add_ps(h, six), lt);
        h = _mm256_and_ps(h, _mm256_cmp_ps(dd, zero, _CMP_GT_OQ));
        const __m256i k = _mm256_max_epi32(_mm256_min_epi32(_mm256_cvttps_epi32(h), five), zeroi);
        const __m256 f = _mm256_sub_ps(h, _mm256_cvtepi32_ps(k));
        const __m256 t0 = _mm256_permutevar8x32_ps(tab, k), t1 = _mm256_permutevar8x32_ps(tab, _mm256_add_epi32(k, onei));
        const __m256 lo = _mm256_add_ps(_mm256_mul_ps(t0, dd), mn), hi = _mm256_add_ps(_mm256_mul_ps(t1, dd), mn);
        const __m256 grey = _mm256_add_ps(lo, _mm256_mul_ps(_mm256_sub_ps(hi, lo), f));
        if (!m.tint) {
            const __m256 v = sampleLanes<T>(grey);
            storeSamples(d0 + i, v);
            storeSamples(d1 + i, v);
            storeSamples(d2 + i, v);
            continue;
        }
        const __m256 L = std::is_same_v<T, float> ? grey : _mm256_div_ps(grey, maxv);
        const __m256 q = _mm256_blendv_ps(_mm256_sub_ps(_mm256_add_ps(L, S), _mm256_mul_ps(S, L)), _mm256_mul_ps(L, S1),
                                          _mm256_cmp_ps(L, half, _CMP_LT_OQ));
        const __m256 p = _mm256_sub_ps(_mm256_mul_ps(two, L), q);
        T* const dd3[3] = {d0, d1, d2};
        for (int ch = 0; ch < 3; ++ch) {
            const __m256 v = tintLanes<T>(tc[ch], p, q);
            storeSamples(dd3[ch] + i, sampleLanes<T>(std::is_same_v<T, float> ? v : _mm256_mul_ps(v, maxv)));
        }
    }
    for (; i < n; ++i) {
        const T in[3] = {s[0][i], s[1][i], s[2][i]};
        T out[3];
        greyPixel(m, tc, in, out);
        for (int ch = 0; ch < 3; ++ch) d[ch][i] = out[ch];
    }
}

// Group g (0..3) of 32 bytes as 32-bit lanes (zero-extended), in the order of the in-lane
// unpacks: bytes 4 g to 4 g + 3 of each 128-bit half, by one in-lane shuffle; packGroups8 packs
// the four groups back into the bytes' order.
template <int g>
__attribute__((target("avx2"), always_inline)) inline __m256i widenGroup(__m256i v)
{
    constexpr char z = char(0x80);
    const __m256i pick = _mm256_setr_epi8(4 * g, z, z, z, 4 * g + 1, z, z, z, 4 * g + 2, z, z, z, 4 * g + 3, z, z, z,
                                          4 * g, z, z, z, 4 * g + 1, z, z, z, 4 * g + 2, z, z, z, 4 * g + 3, z, z, z);
    return _mm256_shuffle_epi8(v, pick);
}

// Integers of 0..255 (larger ones saturate to 255, negative ones and INT_MIN to 0) of the four
// groups as 32 bytes.
__attribute__((target("avx2"), always_inline)) inline __m256i packGroups8(const __m256i (&o)[4])
{
    return _mm256_packus_epi16(_mm256_packus_epi32(o[0], o[1]), _mm256_packus_epi32(o[2], o[3]));
}

// An 8-bit sample of v: cvtt(min(255, v + 0.5)) packed with saturation is toSample's rounding:
// a NaN stays NaN through the min and converts to INT_MIN, which packs to 0, as every negative
// value does; +inf becomes 255.
__attribute__((target("avx2"), always_inline)) inline __m256i byteLanes(__m256 v)
{
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_set1_ps(255.0f), _mm256_add_ps(v, _mm256_set1_ps(0.5f))));
}

// The byte lanes of 32 pixels that the float steps of grey8AVX2 read, and its constants.
struct Grey8Bytes {
    __m256i d, n, mn, code;
};
struct Grey8Consts {
    __m256 tab0, tab1, S, S1;
};

// The sextant's sum per case code (below) as h = (X + Y) - Z: X is A or t = (mx - mid) / d + 3,
// Y is 0 or A, Z is t or Z0; a negative Z0 (sign bit set) picks X = A, Y = 0, Z = t.
//   0, 2, 4: the first quotient is 1 (the largest component is R, G, B): h = (4 + c) - t, c the
//            case's 0, 2 or 4 (A = 4 + c: the sum 4 + c is exact).
//   3, 5:    the second quotient is 1 (G, B largest): h = (t + c) - 4 (A = c, Z0 = 4).
//   1:       the same with R largest: t - 4 lies in -1..0 (t < 4) and is exact, so its wrap
//            (t - 4) + 6 is the rounded t + 2: h = (t + 2) - 0.
//   6:       d = 0; t (0 / 0) is made 3 by the max below: h = (3 + 0) - 3 = 0.
constexpr float kGrey8A[8] = {4.0f, 2.0f, 6.0f, 2.0f, 8.0f, 4.0f, 3.0f, 0.0f};
constexpr float kGrey8Z0[8] = {-1.0f, 0.0f, -1.0f, 4.0f, -1.0f, 4.0f, -1.0f, 0.0f};

// Group g of grey8AVX2's 32 pixels: o[ch][g] the 8 results of channel ch (one for all three
// without tint) as 32-bit integers.
template <int g, bool Tint>
__attribute__((target("avx2"), always_inline)) inline void grey8Group(const Grey8Bytes& b, const Grey8Consts& k8,
                                                                      const TintComponent (&tc)[3], __m256i (&o)[3][4])
{
    const __m256 three = _mm256_set1_ps(3.0f);
    const __m256 D = _mm256_cvtepi32_ps(widenGroup<g>(b.d));
    const __m256 N = _mm256_cvtepi32_ps(widenGroup<g>(b.n));
    const __m256 mnf = _mm256_cvtepi32_ps(widenGroup<g>(b.mn));
    const __m256i code = widenGroup<g>(b.code);
    const __m256 A = _mm256_permutevar8x32_ps(_mm256_loadu_ps(kGrey8A), code);
    const __m256 Z0 = _mm256_permutevar8x32_ps(_mm256_loadu_ps(kGrey8Z0), code);
    // max(NaN, 3) is 3: the 0 / 0 of d = 0.
    const __m256 t = _mm256_max_ps(_mm256_add_ps(_mm256_div_ps(N, D), three), three);
    const __m256 X = _mm256_blendv_ps(t, A, Z0), Y = _mm256_blendv_ps(A, _mm256_setzero_ps(), Z0),
                 Z = _mm256_blendv_ps(Z0, t, Z0);
    const __m256 h = _mm256_sub_ps(_mm256_add_ps(X, Y), Z);
    const __m256i k = _mm256_cvttps_epi32(h);
    const __m256 f = _mm256_sub_ps(h, _mm256_cvtepi32_ps(k));
    const __m256 t0 = _mm256_permutevar8x32_ps(k8.tab0, k), t1 = _mm256_permutevar8x32_ps(k8.tab1, k);
    const __m256 lo = _mm256_add_ps(_mm256_mul_ps(t0, D), mnf), hi = _mm256_add_ps(_mm256_mul_ps(t1, D), mnf);
    const __m256 grey = _mm256_add_ps(lo, _mm256_mul_ps(_mm256_sub_ps(hi, lo), f));
    if constexpr (!Tint) {
        o[0][g] = byteLanes(grey);
    } else {
        const __m256 maxv = _mm256_set1_ps(255.0f), half = _mm256_set1_ps(0.5f);
        const __m256 L = _mm256_div_ps(grey, maxv);
        const __m256 q = _mm256_blendv_ps(_mm256_sub_ps(_mm256_add_ps(L, k8.S), _mm256_mul_ps(k8.S, L)),
                                          _mm256_mul_ps(L, k8.S1), _mm256_cmp_ps(L, half, _CMP_LT_OQ));
        const __m256 p = _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(2.0f), L), q);
        for (int ch = 0; ch < 3; ++ch) o[ch][g] = byteLanes(_mm256_mul_ps(tintLanes<uint8_t>(tc[ch], p, q), maxv));
    }
}

// Black and white of 8-bit samples, 32 pixels per step. The largest and smallest component, the
// middle one and the case of the largest are found in byte lanes. Of the sextant's two
// quotients (mx - a) / d and (mx - b) / d one has the smallest component, so it is d / d = 1,
// and the other is (mx - mid) / d: one division a pixel. The sum that gives h is then one of a
// few forms chosen per pixel (kGrey8A), each with the roundings of greyAVX2's sum and wrap; the
// clamps of h and of its whole part never act on 8-bit samples. The exhaustive test over every
// 8-bit pixel holds this. Returns the pixels done.
template <bool Tint>
__attribute__((target("avx2"))) unsigned grey8AVX2(uint8_t* const d[3], const uint8_t* const s[3], unsigned n,
                                                   const GreyMix& m, const TintComponent (&tc)[3])
{
    const float* t = m.table;
    Grey8Consts k8;
    k8.tab0 = _mm256_setr_ps(t[0], t[1], t[2], t[3], t[4], t[5], t[6], 0.0f);
    k8.tab1 = _mm256_setr_ps(t[1], t[2], t[3], t[4], t[5], t[6], 0.0f, 0.0f);
    k8.S = _mm256_set1_ps(m.saturation);
    k8.S1 = _mm256_set1_ps(1.0f + m.saturation);
    const __m256i c1 = _mm256_set1_epi8(1), c3 = _mm256_set1_epi8(3), c5 = _mm256_set1_epi8(5),
                  c6 = _mm256_set1_epi8(6);
    unsigned i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i R = ld(s[0] + i), G = ld(s[1] + i), B = ld(s[2] + i);
        Grey8Bytes b;
        const __m256i mx = _mm256_max_epu8(R, _mm256_max_epu8(G, B));
        b.mn = _mm256_min_epu8(R, _mm256_min_epu8(G, B));
        b.d = _mm256_sub_epi8(mx, b.mn);
        const __m256i mid = _mm256_xor_si256(_mm256_xor_si256(R, G), _mm256_xor_si256(B, _mm256_xor_si256(mx, b.mn)));
        b.n = _mm256_sub_epi8(mx, mid);
        const __m256i isR = _mm256_cmpeq_epi8(R, mx), isG = _mm256_andnot_si256(isR, _mm256_cmpeq_epi8(G, mx));
        // a: the component of the first quotient (B when R is largest, R when G is, else G);
        // when it is the smallest (ma = -1), the first quotient is 1, else the second is.
        const __m256i a = _mm256_blendv_epi8(_mm256_blendv_epi8(G, R, isG), B, isR);
        const __m256i ma = _mm256_cmpeq_epi8(a, b.mn);
        const __m256i code = _mm256_add_epi8(_mm256_blendv_epi8(_mm256_blendv_epi8(c5, c3, isG), c1, isR), ma);
        b.code = _mm256_blendv_epi8(code, c6, _mm256_cmpeq_epi8(b.d, _mm256_setzero_si256()));
        __m256i o[3][4];
        grey8Group<0, Tint>(b, k8, tc, o);
        grey8Group<1, Tint>(b, k8, tc, o);
        grey8Group<2, Tint>(b, k8, tc, o);
        grey8Group<3, Tint>(b, k8, tc, o);
        if constexpr (!Tint) {
            const __m256i v = packGroups8(o[0]);
            for (int ch = 0; ch < 3; ++ch) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d[ch] + i), v);
        } else {
            for (int ch = 0; ch < 3; ++ch)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d[ch] + i), packGroups8(o[ch]));
        }
    }
    return i;
}

struct TintComponents {
    explicit TintComponents(const GreyMix& m)
        : c{TintComponent(m.hue + 0.33333334f), TintComponent(m.hue), TintComponent(m.hue - 0.33333334f)}
    {
    }
    TintComponent c[3];
};

template <typename T>
void greyRun(T* const d[3], const T* const s[3], unsigned n, const GreyMix& m, const TintComponent (&tc)[3])
{
    if (hasAVX2()) {
        unsigned i = 0;
        if constexpr (std::is_same_v<T, uint8_t>) i = m.tint ? grey8AVX2<true>(d, s, n, m, tc) : grey8AVX2<false>(d, s, n, m, tc);
        if (i == n) return;
        T* const dr[3] = {d[0] + i, d[1] + i, d[2] + i};
        const T* const sr[3] = {s[0] + i, s[1] + i, s[2] + i};
        greyAVX2<T>(dr, sr, n - i, m, tc);
        return;
    }
    for (unsigned i = 0; i < n; ++i) {
        const T in[3] = {s[0][i], s[1][i], s[2][i]};
        T out[3];
        greyPixel(m, tc, in, out);
        for (int ch = 0; ch < 3; ++ch) d[ch][i] = out[ch];
    }
}

// ---- posterize

// One sample of a simplification pass: the first equal pair of SW-NE, W-E, NW-SE, N-S, or its own.
template <typename T>
inline T simplifySample(const T* n, const T* c, const T* s, unsigned x)
{
    if (s[x - 1] == n[x + 1]) return s[x - 1];
    if (c[x - 1] == c[x + 1]) return c[x - 1];
    if (n[x - 1] == s[x + 1]) return n[x - 1];
    if (n[x] == s[x]) return n[x];
    return c[x];
}

// The lanes of the simplification: T's vector, its load, equality and selection.
template <typename T>
struct SimplifyLanes;
template <>
struct SimplifyLanes<uint8_t> {
    using V = __m256i;
    static constexpr unsigned step = 32;
    __attribute__((target("avx2"), always_inline)) static V load(const uint8_t* p) { return ld(p); }
    __attribute__((target("avx2"), always_inline)) static V take(V v, V a, V b)
    {
        return _mm256_blendv_epi8(v, a, _mm256_cmpeq_epi8(a, b));
    }
    __attribute__((target("avx2"), always_inline)) static void store(uint8_t* p, V v)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
};
template <>
struct SimplifyLanes<uint16_t> {
    using V = __m256i;
    static constexpr unsigned step = 16;
    __attribute__((target("avx2"), always_inline)) static V load(const uint16_t* p) { return ld(p); }
    __attribute__((target("avx2"), always_inline)) static V take(V v, V a, V b)
    {
        return _mm256_blendv_epi8(v, a, _mm256_cmpeq_epi16(a, b));
    }
    __attribute__((target("avx2"), always_inline)) static void store(uint16_t* p, V v)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
};
template <>
struct SimplifyLanes<float> {
    using V = __m256;
    static constexpr unsigned step = 8;
    __attribute__((target("avx2"), always_inline)) static V load(const float* p) { return _mm256_loadu_ps(p); }
    __attribute__((target("avx2"), always_inline)) static V take(V v, V a, V b)
    {
        return _mm256_blendv_ps(v, a, _mm256_cmp_ps(a, b, _CMP_EQ_OQ));
    }
    __attribute__((target("avx2"), always_inline)) static void store(float* p, V v) { _mm256_storeu_ps(p, v); }
};

template <typename T>
constexpr unsigned SimplifyLanesStep = SimplifyLanes<T>::step;

// Two rows of a simplification pass at once, o0 from rows r0, r1, r2 and o1 from r1, r2, r3, so
// that the two rows between are loaded once for both: samples lo to hi - 1 (1 <= lo,
// hi - lo >= step, hi <= w - 1 of rows of w samples; the last step overlaps the one before it),
// sample x at o0[x - lo] and o1[x - lo]. The pairs are taken in the order of simplifySample.
template <typename T>
__attribute__((target("avx2"))) void simplifyPairAVX2(T* o0, T* o1, const T* r0, const T* r1, const T* r2, const T* r3,
                                                      unsigned lo, unsigned hi)
{
    using L = SimplifyLanes<T>;
    using V = typename L::V;
    const unsigned last = hi - L::step;
    for (unsigned x = lo;; x += L::step) {
        if (x > last) x = last;
        const V aW = L::load(r0 + x - 1), aC = L::load(r0 + x), aE = L::load(r0 + x + 1);
        const V bW = L::load(r1 + x - 1), bC = L::load(r1 + x), bE = L::load(r1 + x + 1);
        const V cW = L::load(r2 + x - 1), cC = L::load(r2 + x), cE = L::load(r2 + x + 1);
        const V dW = L::load(r3 + x - 1), dC = L::load(r3 + x), dE = L::load(r3 + x + 1);
        // o0: N = a, c = b, S = c; o1: N = b, c = c, S = d. The last pair checked wins, so they
        // go N-S, NW-SE, W-E, SW-NE.
        V v0 = L::take(bC, aC, cC), v1 = L::take(cC, bC, dC);
        v0 = L::take(v0, aW, cE);
        v1 = L::take(v1, bW, dE);
        v0 = L::take(v0, bW, bE);
        v1 = L::take(v1, cW, cE);
        v0 = L::take(v0, cW, aE);
        v1 = L::take(v1, dW, bE);
        L::store(o0 + (x - lo), v0);
        L::store(o1 + (x - lo), v1);
        if (x == last) break;
    }
}

// One row of a simplification pass over samples lo to hi - 1 as simplifyPairAVX2 takes them,
// sample x at o[x - lo].
template <typename T>
__attribute__((target("avx2"))) void simplifyOneAVX2(T* o, const T* n, const T* c, const T* s, unsigned lo, unsigned hi)
{
    using L = SimplifyLanes<T>;
    using V = typename L::V;
    const unsigned last = hi - L::step;
    for (unsigned x = lo;; x += L::step) {
        if (x > last) x = last;
        V v = L::take(L::load(c + x), L::load(n + x), L::load(s + x));
        v = L::take(v, L::load(n + x - 1), L::load(s + x + 1));
        v = L::take(v, L::load(c + x - 1), L::load(c + x + 1));
        v = L::take(v, L::load(s + x - 1), L::load(n + x + 1));
        L::store(o + (x - lo), v);
        if (x == last) break;
    }
}

// Samples a to b - 1 (0 <= a < b <= w) of one row of a pass over rows of w samples, sample x at
// o[x - a]: the row's first and last sample keep theirs (`copy`: every sample does). Spans
// narrower than a vector step take one step over samples around them (rows of at least a step
// and two) and keep their part.
template <typename T>
void simplifySpan(T* o, const T* n, const T* c, const T* s, unsigned a, unsigned b, unsigned w, bool copy)
{
    if (copy) {
        std::memcpy(o, c + a, sizeof(T) * (b - a));
        return;
    }
    if (a == 0) o[0] = c[0];
    if (b == w && w > 1) o[w - 1 - a] = c[w - 1];
    const unsigned lo = std::max(a, 1u), hi = std::min(b, w - 1);
    if (hi <= lo) return;
    constexpr unsigned step = SimplifyLanesStep<T>;
    if (hasAVX2() && hi - lo >= step) {
        simplifyOneAVX2(o + (lo - a), n, c, s, lo, hi);
    } else if (hasAVX2() && w >= step + 2) {
        const unsigned x0 = std::min(lo, w - 1 - step);
        T t[step];
        simplifyOneAVX2(t, n, c, s, x0, x0 + step);
        std::memcpy(o + (lo - a), t + (lo - x0), sizeof(T) * (hi - lo));
    } else {
        for (unsigned x = lo; x < hi; ++x) o[x - a] = simplifySample(n, c, s, x);
    }
}

// The same for two rows at once: o0 from rows r0, r1, r2, o1 from r1, r2, r3.
template <typename T>
void simplifyPairSpan(T* o0, T* o1, const T* r0, const T* r1, const T* r2, const T* r3, unsigned a, unsigned b,
                      unsigned w)
{
    constexpr unsigned step = SimplifyLanesStep<T>;
    const unsigned lo = std::max(a, 1u), hi = std::min(b, w - 1);
    if (!hasAVX2() || hi <= lo || w < step + 2) {
        simplifySpan(o0, r0, r1, r2, a, b, w, false);
        simplifySpan(o1, r1, r2, r3, a, b, w, false);
        return;
    }
    if (a == 0) {
        o0[0] = r1[0];
        o1[0] = r2[0];
    }
    if (b == w) {
        o0[w - 1 - a] = r1[w - 1];
        o1[w - 1 - a] = r2[w - 1];
    }
    if (hi - lo >= step) {
        simplifyPairAVX2(o0 + (lo - a), o1 + (lo - a), r0, r1, r2, r3, lo, hi);
        return;
    }
    const unsigned x0 = std::min(lo, w - 1 - step);
    T t0[step], t1[step];
    simplifyPairAVX2(t0, t1, r0, r1, r2, r3, x0, x0 + step);
    std::memcpy(o0 + (lo - a), t0 + (lo - x0), sizeof(T) * (hi - lo));
    std::memcpy(o1 + (lo - a), t1 + (lo - x0), sizeof(T) * (hi - lo));
}

// Up to kTallRows rows of a simplification pass at once: n rows (1 <= n <= kTallRows), row k at
// o + k ostride from rows r[k], r[k + 1], r[k + 2]: samples lo to hi - 1 as simplifyPairAVX2
// takes them, sample x at [x - lo]. Each column step walks down the rows, keeping the two rows
// above in registers, so that a row's three vectors are loaded once for the three results that
// read them.
constexpr int kTallRows = 8;
template <typename T>
__attribute__((target("avx2"))) void simplifyRowsAVX2(T* o, size_t ostride, const T* const* rp, int n, unsigned lo,
                                                      unsigned hi)
{
    using L = SimplifyLanes<T>;
    using V = typename L::V;
    constexpr int N = kTallRows;
    const T* r[N + 2];
    for (int k = 0; k < N + 2; ++k) r[k] = rp[std::min(k, n + 1)];
    const unsigned last = hi - L::step;
    for (unsigned x = lo;; x += L::step) {
        if (x > last) x = last;
        V W0 = L::load(r[0] + x - 1), C0 = L::load(r[0] + x), E0 = L::load(r[0] + x + 1);
        V W1 = L::load(r[1] + x - 1), C1 = L::load(r[1] + x), E1 = L::load(r[1] + x + 1);
        T* const out = o + (x - lo);
#pragma GCC unroll 8
        for (int k = 0; k < N; ++k) {
            if (k == n) break;
            const V W2 = L::load(r[k + 2] + x - 1), C2 = L::load(r[k + 2] + x), E2 = L::load(r[k + 2] + x + 1);
            // Above: row 0, the sample's own: row 1, below: row 2. The last pair checked wins:
            // N-S, NW-SE, W-E, SW-NE.
            V v = L::take(C1, C0, C2);
            v = L::take(v, W0, E2);
            v = L::take(v, W1, E1);
            v = L::take(v, W2, E0);
            L::store(out + size_t(k) * ostride, v);
            W0 = W1;
            C0 = C1;
            E0 = E1;
            W1 = W2;
            C1 = C2;
            E1 = E2;
        }
        if (x == last) break;
    }
}

// simplifyRowsAVX2 over n rows (n >= 1), kTallRows at a time.
template <typename T>
void simplifyRowsSteps(T* o, size_t ostride, const T* const* r, int n, unsigned lo, unsigned hi)
{
    for (int k = 0; k < n; k += kTallRows)
        simplifyRowsAVX2<T>(o + size_t(k) * ostride, ostride, r + k, std::min(kTallRows, n - k), lo, hi);
}

// Samples a to b - 1 of n rows of a pass (none of them a first or last row), row k at
// o + k ostride (sample x at [x - a]) from rows r[k], r[k + 1], r[k + 2]; as simplifyPairSpan.
template <typename T>
void simplifyRowsSpan(T* o, size_t ostride, const T* const* r, int n, unsigned a, unsigned b, unsigned w)
{
    constexpr unsigned step = SimplifyLanesStep<T>;
    constexpr int kMost = kTallRows;
    const unsigned lo = std::max(a, 1u), hi = std::min(b, w - 1);
    if (!hasAVX2() || hi <= lo || w < step + 2) {
        for (int k = 0; k < n; ++k) simplifySpan(o + size_t(k) * ostride, r[k], r[k + 1], r[k + 2], a, b, w, false);
        return;
    }
    for (int k = 0; k < n; ++k) {
        T* const ok = o + size_t(k) * ostride;
        if (a == 0) ok[0] = r[k + 1][0];
        if (b == w) ok[w - 1 - a] = r[k + 1][w - 1];
    }
    if (hi - lo >= step) {
        simplifyRowsSteps(o + (lo - a), ostride, r, n, lo, hi);
        return;
    }
    const unsigned x0 = std::min(lo, w - 1 - step);
    for (int k0 = 0; k0 < n; k0 += kMost) {
        const int m = std::min(kMost, n - k0);
        T t[kMost][step];
        simplifyRowsSteps(&t[0][0], step, r + k0, m, x0, x0 + step);
        for (int k = 0; k < m; ++k)
            std::memcpy(o + size_t(k0 + k) * ostride + (lo - a), t[k] + (lo - x0), sizeof(T) * (hi - lo));
    }
}

// Posterize's float rounding 8 samples at a time: trunc((2 v + fs) / (2 fs)) fs limited to 0..1
// (NaN 0, -0 kept). Returns the samples done.
__attribute__((target("avx2"))) size_t roundFloatAVX2(float* p, size_t n, float fs)
{
    const __m256 f = _mm256_set1_ps(fs), f2 = _mm256_set1_ps(2.0f * fs), two = _mm256_set1_ps(2.0f);
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 v = _mm256_loadu_ps(p + i);
        const __m256 q = _mm256_round_ps(_mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(two, v), f), f2),
                                         _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        __m256 r = _mm256_mul_ps(q, f);
        r = _mm256_blendv_ps(r, zero, _mm256_or_ps(_mm256_cmp_ps(r, zero, _CMP_LT_OQ), _mm256_cmp_ps(r, r, _CMP_UNORD_Q)));
        r = _mm256_blendv_ps(r, one, _mm256_cmp_ps(r, one, _CMP_GT_OQ));
        _mm256_storeu_ps(p + i, r);
    }
    return i;
}

// Posterize's rounding of 8-bit samples as q = (2 v + s) / (2 s) by a multiply-high and a shift
// in 16-bit lanes, then q s (at most 255 + s / 2, packed with saturation to 255). `ok` when
// some multiplier gives every one of the 256 quotients exactly (checked here against the
// division).
struct Round8 {
    explicit Round8(uint32_t step)
    {
        if (step == 0 || step > 255) return;
        s = uint16_t(step);
        const uint32_t D = 2u * step;
        for (int sh = 0; sh < 16 && !ok; ++sh) {
            const uint64_t M = ((uint64_t(1) << (16 + sh)) + D - 1) / D;
            if (M > 0xFFFF) break;
            bool all = true;
            for (uint32_t v = 0; v < 256 && all; ++v) {
                const uint32_t x = 2u * v + step;
                all = ((x * uint32_t(M)) >> (16 + sh)) == x / D;
            }
            if (all) {
                ok = true;
                m = uint16_t(M);
                shift = sh;
            }
        }
    }
    // A step of 2 to 128 that is a power of two rounds in byte lanes: q s is v + s / 2 (with
    // saturation) with its low bits cleared, and 255 from v = 256 - s / 2 on (where q s is 256
    // or more). `inBytes` when that gives every one of the 256 values of the division.
    void allowBytes()
    {
        if (s < 2 || (s & (s - 1)) != 0) return;
        half = uint8_t(s / 2);
        low = uint8_t(~(s - 1));
        from = uint8_t(256 - s / 2);
        bool all = true;
        for (uint32_t v = 0; v < 256 && all; ++v) {
            const uint32_t t = std::min(255u, v + half);
            const uint32_t r = v >= from ? 255u : (t & low);
            const uint32_t q = (2u * v + s) / (2u * s);
            all = r == std::min(255u, q * s);
        }
        inBytes = all;
    }
    bool ok = false, inBytes = false;
    uint16_t s = 1, m = 0;
    int shift = 0;
    uint8_t half = 0, low = 0, from = 0;
};

// d[i] = the rounded s[i] for the whole vector steps of n (d may be s); returns the samples done.
__attribute__((target("avx2"))) size_t round8AVX2(uint8_t* d, const uint8_t* p, size_t n, const Round8& k)
{
    if (k.inBytes) {
        const __m256i H = _mm256_set1_epi8(int8_t(k.half)), Lo = _mm256_set1_epi8(int8_t(k.low)),
                      F = _mm256_set1_epi8(int8_t(k.from));
        size_t i = 0;
        for (; i + 32 <= n; i += 32) {
            const __m256i v = ld(p + i);
            const __m256i r = _mm256_and_si256(_mm256_adds_epu8(v, H), Lo);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                                _mm256_or_si256(r, _mm256_cmpeq_epi8(_mm256_max_epu8(v, F), v)));
        }
        return i;
    }
    const __m256i S = _mm256_set1_epi16(int16_t(k.s)), M = _mm256_set1_epi16(int16_t(k.m)), zero = _mm256_setzero_si256();
    const __m128i sh = _mm_cvtsi32_si128(k.shift);
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = ld(p + i);
        __m256i lo = _mm256_unpacklo_epi8(v, zero), hi = _mm256_unpackhi_epi8(v, zero);
        lo = _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(_mm256_add_epi16(lo, lo), S), M), sh);
        hi = _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(_mm256_add_epi16(hi, hi), S), M), sh);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_packus_epi16(_mm256_mullo_epi16(lo, S), _mm256_mullo_epi16(hi, S)));
    }
    return i;
}

// Rows [y0, y1) and columns [x0, x1) of an 8-bit channel (inside it), rounded, into `rows` (row y
// at rows + (y - y0) stride), tile by tile; the next tile of the row is opened one tile ahead and
// its rows asked for while the current one is rounded.
void readRounded8(const DataChannel& src, int x0, int x1, int y0, int y1, uint8_t* rows, size_t stride,
                  const Round8& k, const uint8_t* table)
{
    const RectT<int> all = RectT<int>(x0, y0, x1, y1) & boundsOf(src);
    if (all.isEmpty()) return;
    rows += size_t(all.top - y0) * stride + size_t(all.left - x0);
    x0 = all.left;
    x1 = all.right;
    y0 = all.top;
    y1 = all.bottom;
    DataChannel::TileReadOnly in[2] = {{&src, -1}, {&src, -1}};
    for (int ty = y0 / kSide; ty * kSide < y1; ++ty) {
        const int tx0 = x0 / kSide, tx1 = (x1 - 1) / kSide;
        const int r0 = std::max(y0, ty * kSide), r1 = std::min(y1, ty * kSide + kSide);
        in[tx0 % 2].switchTo(ty * src.tilesAcross() + tx0);
        for (int tx = tx0; tx <= tx1; ++tx) {
            const DataChannel::TileReadOnly& cur = in[tx % 2];
            const uint8_t* next = nullptr;
            if (tx < tx1) {
                in[(tx + 1) % 2].switchTo(ty * src.tilesAcross() + tx + 1);
                next = in[(tx + 1) % 2].dataT<uint8_t>();
            }
            const uint8_t* t = cur.dataT<uint8_t>();
            if (!t) continue;
            const int c0 = std::max(x0, tx * kSide), c1 = std::min(x1, tx * kSide + kSide);
            const size_t n = size_t(c1 - c0);
            for (int y = r0; y < r1; ++y) {
                const int ry = y - ty * kSide;
                if (next) __builtin_prefetch(next + ry * kSide);
                const uint8_t* sp = t + ry * kSide + (c0 - tx * kSide);
                uint8_t* dp = rows + size_t(y - y0) * stride + size_t(c0 - x0);
                size_t i = round8AVX2(dp, sp, n, k);
                for (; i < n; ++i) dp[i] = table[sp[i]];
            }
        }
    }
}

// Posterize's 16-bit rounding as level numbers: q = (2 v + s) / (2 s) = v / s + (the remainder
// is at least s / 2), v / s by a multiply-high and a shift, of v or (for the divisors whose
// rounded-up multiplier would need 17 bits) of v + 1 (saturated) by the rounded-down one; the
// form is checked against the division for all 65536 values (`ok`). The value of level q is q s
// limited to 65535. With s >= 257, q < 256.
struct Levels16 {
    explicit Levels16(uint32_t step)
    {
        if (step < 257 || step > 65535 || (2u * 65535u + step) / (2u * step) >= 256u) return;
        s = uint16_t(step);
        half = uint16_t((step + 1) / 2);
        cap = uint16_t(65535 / step);
        for (int up = 0; up < 2 && !ok; ++up)
            for (int sh = 0; sh < 16 && !ok; ++sh) {
                const uint64_t M = up ? (uint64_t(1) << (16 + sh)) / step
                                      : ((uint64_t(1) << (16 + sh)) + step - 1) / step;
                if (M > 0xFFFF) break;
                bool all = true;
                for (uint32_t v = 0; v < 65536 && all; ++v)
                    all = ((std::min(v + uint32_t(up), 65535u) * uint32_t(M)) >> (16 + sh)) == v / step;
                if (all) {
                    ok = true;
                    m = uint16_t(M);
                    shift = sh;
                    increment = up != 0;
                }
            }
    }
    uint8_t level(uint16_t v) const { return uint8_t((2u * v + s) / (2u * s)); }
    uint16_t value(uint8_t q) const { return q > cap ? uint16_t(65535) : uint16_t(q * s); }
    bool ok = false, increment = false;
    uint16_t s = 1, half = 1, cap = 0, m = 0;
    int shift = 0;
};

// Samples at least kLevels16Area go through the level numbers (their check costs 65536 steps).
constexpr int64_t kLevels16Area = 16384;

// The levels of n 16-bit samples (whole steps of 32); returns the samples done.
__attribute__((target("avx2"), always_inline)) inline size_t levels16AVX2(uint8_t* d, const uint16_t* p, size_t n,
                                                                        const Levels16& k)
{
    const __m256i S = _mm256_set1_epi16(int16_t(k.s)), M = _mm256_set1_epi16(int16_t(k.m)),
                  H = _mm256_set1_epi16(int16_t(k.half)), inc = _mm256_set1_epi16(k.increment ? 1 : 0);
    const __m128i sh = _mm_cvtsi32_si128(k.shift);
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i q[2];
        for (int h = 0; h < 2; ++h) {
            const __m256i v = ld(p + i + 16 * h);
            const __m256i q0 = _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_adds_epu16(v, inc), M), sh);
            const __m256i rem = _mm256_sub_epi16(v, _mm256_mullo_epi16(q0, S));
            q[h] = _mm256_sub_epi16(q0, _mm256_cmpeq_epi16(_mm256_max_epu16(rem, H), rem));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(q[0], q[1]), 0xD8));
    }
    return i;
}

// Rows [y0, y1) and columns [x0, x1) of a 16-bit channel as levels into `rows` (row y at
// rows + (y - y0) stride), tile by tile, as readRounded8 reads.
__attribute__((target("avx2"))) void readLevels16(const DataChannel& src, int x0, int x1, int y0, int y1,
                                                 uint8_t* rows, size_t stride, const Levels16& k)
{
    const RectT<int> all = RectT<int>(x0, y0, x1, y1) & boundsOf(src);
    if (all.isEmpty()) return;
    rows += size_t(all.top - y0) * stride + size_t(all.left - x0);
    DataChannel::TileReadOnly in[2] = {{&src, -1}, {&src, -1}};
    for (int ty = all.top / kSide; ty * kSide < all.bottom; ++ty) {
        const int tx0 = all.left / kSide, tx1 = (all.right - 1) / kSide;
        const int r0 = std::max(all.top, ty * kSide), r1 = std::min(all.bottom, ty * kSide + kSide);
        in[tx0 % 2].switchTo(ty * src.tilesAcross() + tx0);
        for (int tx = tx0; tx <= tx1; ++tx) {
            const DataChannel::TileReadOnly& cur = in[tx % 2];
            const uint16_t* next = nullptr;
            if (tx < tx1) {
                in[(tx + 1) % 2].switchTo(ty * src.tilesAcross() + tx + 1);
                next = in[(tx + 1) % 2].dataT<uint16_t>();
            }
            const uint16_t* t = cur.dataT<uint16_t>();
            if (!t) continue;
            const int c0 = std::max(all.left, tx * kSide), c1 = std::min(all.right, tx * kSide + kSide);
            const size_t n = size_t(c1 - c0);
            for (int y = r0; y < r1; ++y) {
                const int ry = y - ty * kSide;
                if (next) {
                    __builtin_prefetch(next + ry * kSide);
                    __builtin_prefetch(next + ry * kSide + 32);
                }
                const uint16_t* sp = t + ry * kSide + (c0 - tx * kSide);
                uint8_t* dp = rows + size_t(y - all.top) * stride + size_t(c0 - all.left);
                size_t i = levels16AVX2(dp, sp, n, k);
                for (; i < n; ++i) dp[i] = k.level(sp[i]);
            }
        }
    }
}

// Writes rows [y0, y1) and columns [x0, x1) of a 16-bit channel as the values of the levels in
// `rows` (row y at rows + (y - y0) stride, column x at + (x - x0)), as writeRows writes.
__attribute__((target("avx2"))) void writeLevels16(DataChannel& dst, int x0, int x1, int y0, int y1,
                                                  const uint8_t* rows, size_t stride, const Levels16& k)
{
    const RectT<int> all = RectT<int>(x0, y0, x1, y1) & boundsOf(dst);
    if (all.isEmpty()) return;
    const __m256i S = _mm256_set1_epi16(int16_t(k.s)), cap = _mm256_set1_epi16(int16_t(k.cap));
    for (int ty = all.top / kSide; ty * kSide < all.bottom; ++ty)
        for (int tx = all.left / kSide; tx * kSide < all.right; ++tx) {
            const RectT<int> c = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & all;
            const bool full = c.width() == kSide && c.height() == kSide;
            DataChannel::TileReadWrite w(&dst, ty * dst.tilesAcross() + tx, DataChannel::TileReadWrite::LazyCheck,
                                         full ? DataChannel::TileReadWrite::OverwriteAll
                                              : DataChannel::TileReadWrite::KeepSamples);
            uint16_t* d = w.dataT<uint16_t>();
            if (!d) continue;
            const size_t n = size_t(c.width());
            for (int y = c.top; y < c.bottom; ++y) {
                uint16_t* to = d + (y - ty * kSide) * kSide + (c.left - tx * kSide);
                const uint8_t* from = rows + size_t(y - y0) * stride + size_t(c.left - x0);
                size_t i = 0;
                for (; i + 16 <= n; i += 16) {
                    // q s, or 65535 (all bits) above the last level whose value fits.
                    const __m256i q = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                                        _mm256_or_si256(_mm256_mullo_epi16(q, S), _mm256_cmpgt_epi16(q, cap)));
                }
                for (; i < n; ++i) to[i] = k.value(from[i]);
            }
        }
}

// Writes rows [y0, y1) and columns [x0, x1) of a channel from `rows` (row y at
// rows + (y - y0) stride, column x at + (x - x0)), tile by tile; tiles wholly inside are
// replaced by fresh ones (their samples are not copied first).
template <typename T>
void writeRows(DataChannel& dst, int x0, int x1, int y0, int y1, const T* rows, size_t stride)
{
    const RectT<int> all = RectT<int>(x0, y0, x1, y1) & boundsOf(dst);
    if (all.isEmpty()) return;
    for (int ty = all.top / kSide; ty * kSide < all.bottom; ++ty)
        for (int tx = all.left / kSide; tx * kSide < all.right; ++tx) {
            const RectT<int> c = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & all;
            const bool full = c.width() == kSide && c.height() == kSide;
            DataChannel::TileReadWrite w(&dst, ty * dst.tilesAcross() + tx, DataChannel::TileReadWrite::LazyCheck,
                                         full ? DataChannel::TileReadWrite::OverwriteAll
                                              : DataChannel::TileReadWrite::KeepSamples);
            T* d = w.dataT<T>();
            if (!d) continue;
            for (int y = c.top; y < c.bottom; ++y)
                std::memcpy(d + (y - ty * kSide) * kSide + (c.left - tx * kSide),
                            rows + size_t(y - y0) * stride + size_t(c.left - x0), sizeof(T) * size_t(c.width()));
        }
}

}  // namespace PointTablesLocal

template <typename T>
void ThresholdChannel(const DataChannel& src, DataChannel& dst, double limit, const tRegion<int>& region,
                      BaseProgressData* progress)
{
    using namespace PointTablesLocal;
    const ThresholdLimit<T> L(limit);
    auto flat = [&](T v) { return L.value(v); };
    if constexpr (!std::is_same_v<T, float>) {
        // v > limit as v >= first: the larger of v and first is v.
        walkOne<T>(src, dst, region, progress,
                   [&](T* d, const T* s, unsigned n) {
                       if (L.first == 0) std::fill(d, d + n, maxSample<T>());
                       else if (L.first > int64_t(maxSample<T>())) std::fill(d, d + n, T(0));
                       else if (!hasAVX2())
                           for (unsigned i = 0; i < n; ++i) d[i] = L.value(s[i]);
                       else if constexpr (std::is_same_v<T, uint8_t>) thresholdRun8AVX2(d, s, n, uint8_t(L.first));
                       else thresholdRun16AVX2(d, s, n, uint16_t(L.first));
                   },
                   flat);
    } else {
        walkOne<T>(src, dst, region, progress,
                   [&](T* d, const T* s, unsigned n) {
                       if (hasAVX2()) thresholdRunFloatAVX2(d, s, n, L.tf);
                       else
                           for (unsigned i = 0; i < n; ++i) d[i] = L.value(s[i]);
                   },
                   flat);
    }
}

template <typename T>
void BlackAndWhiteRun(T* const d[3], const T* const s[3], unsigned n, const GreyMix& mix)
{
    const PointTablesLocal::TintComponents tc(mix);
    PointTablesLocal::greyRun<T>(d, s, n, mix, tc.c);
}

template <typename T>
void BlackAndWhite(const DataChannel* const src[3], DataChannel* const dst[3], const GreyMix& mix,
                   const tRegion<int>& region, BaseProgressData* progress)
{
    using namespace PointTablesLocal;
    const TintComponents tc(mix);
    walkRGB<T>(
        src, dst, region, progress, [&](T* const d[3], const T* const s[3], unsigned n) { greyRun<T>(d, s, n, mix, tc.c); },
        [&](T* out, const T* in) { greyPixel<T>(mix, tc.c, in, out); });
}

namespace PointTablesLocal {

// The band loop of PosterizeRect over samples of B (the channel's, or level numbers):
// read(rows, at, stride) puts the rounded samples of `rows` at `at`, rows `stride` apart;
// write(y0, y1, rows, stride) writes rows y0 to y1 of r's columns from `rows` (column r.left).
// With `direct` (samples of B, passes > 0) the last pass writes r's samples straight into the
// channel's tiles instead, and `write` is not called. `tall`: the passes make eight rows a step
// (simplifyRowsAVX2) on strips of 512 bytes a row (at least 4 tile columns), else two rows a
// step on strips of about 1 KiB.
template <typename B, typename Read, typename Write>
void posterizeBands(const RectT<int>& r, const RectT<int>& grown, int P, Read&& read, Write&& write, DataChannel* direct,
                    bool tall)
{
    const unsigned w = unsigned(grown.width());
    if (P == 0) direct = nullptr;
    // Bands of output rows on the tile grid; each reads its rows grown by P (inside `grown`),
    // keeping the 2 P rows it shares with the next band, so that every source row is read once
    // and before the band that covers it is written. The passes run row by row over the band:
    // pass j's row m once pass j - 1 has its row m + 1, each pass (but the last) in a ring of a
    // few rows of its own, so the rows being worked on stay in the first-level cache.
    const int band = kSide;
    const size_t cap = size_t(band + 2 * P) * w;
    // Rows a step (N) and rows of each pass's ring: pass j + 1 reads pass j's rows m - 1 to
    // m + N while pass j has made them up to m + 2 N - 1 (2 N + 1 rows). The tall steps' ring
    // holds 3 N rows, so that the N rows of a step (m a multiple of N) lie in one piece.
    const int N = tall ? kTallRows : 2;
    const int kRing = tall ? 3 * N : 6;
    // Tile columns a strip: about 1 KiB a row; tall steps, whose ring is larger, 512 bytes of
    // 8-bit samples (wider strips were slower) and 4 tiles of wider ones (narrower were slower).
    const int kStrip = tall ? std::max<int>(4, 8 / int(sizeof(B))) : std::max<int>(4, 16 / int(sizeof(B)));
    std::vector<B> S(cap), O(P > 0 && !direct ? size_t(band) * w : 0), ring(P > 1 ? size_t(P - 1) * kRing * w : 0),
        Q(direct ? size_t(N) * w : 0);
    // The band's destination tiles (direct): their writers, first samples and columns of r.
    struct Span {
        B* at;
        unsigned a, b;  // columns of `grown` (from 0)
    };
    std::vector<DataChannel::TileReadWrite> writers;
    std::vector<Span> spans;
    if (direct) {
        const size_t across = size_t((r.right - 1) / kSide - r.left / kSide + 1);
        writers.reserve(across);
        spans.reserve(across);
    }
    int sTop = 0, sRows = 0;
    for (int y0 = r.top; y0 < r.bottom;) {
        const int y1 = std::min(r.bottom, (y0 / band + 1) * band);
        const int need0 = std::max(grown.top, y0 - P), need1 = std::min(grown.bottom, y1 + P);
        if (sRows > 0 && sTop + sRows > need0) {
            const int keep = sTop + sRows - need0;
            std::memmove(S.data(), S.data() + size_t(need0 - sTop) * w, sizeof(B) * size_t(keep) * w);
            sRows = keep;
        } else {
            sRows = 0;
        }
        sTop = need0;
        if (need1 > sTop + sRows) {
            const RectT<int> rows(grown.left, sTop + sRows, grown.right, need1);
            read(rows, S.data() + size_t(sRows) * w, w);
            sRows = need1 - sTop;
        }
        const int R = sRows, o0 = y0 - sTop, o1 = y1 - sTop;
        if (P == 0) {
            write(y0, y1, S.data() + size_t(o0) * w + unsigned(r.left - grown.left), w);
            y0 = y1;
            continue;
        }
        const int ty = y0 / kSide;
        if (direct) {
            // Every source row of the band has been read (src may be the channel itself).
            for (int tx = r.left / kSide; tx * kSide < r.right; ++tx) {
                const RectT<int> c =
                    RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & RectT<int>(r.left, y0, r.right, y1);
                const bool full = c.width() == kSide && c.height() == kSide;
                writers.emplace_back(direct, ty * direct->tilesAcross() + tx, DataChannel::TileReadWrite::LazyCheck,
                                     full ? DataChannel::TileReadWrite::OverwriteAll
                                          : DataChannel::TileReadWrite::KeepSamples);
                B* d = writers.back().dataT<B>();
                spans.push_back({d ? d + (c.left - tx * kSide) : nullptr, unsigned(c.left - grown.left),
                                 unsigned(c.right - grown.left)});
            }
        }
        // Row m of pass j (0: the rounded rows); pass P's rows are those of the band, in O.
        auto row = [&](int j, int m) -> B* {
            if (j == 0) return S.data() + size_t(m) * w;
            if (j == P) return O.data() + size_t(m - o0) * w;
            return ring.data() + (size_t(j - 1) * kRing + size_t(m % kRing)) * w;
        };
        std::vector<const B*> inputs(size_t(N) + 2);
        // The passes run over strips of kStrip tile columns, each pass on the strip's output
        // columns grown by the passes after it, so that the rows worked on stay in the first-
        // level cache and the last pass writes a few tiles at a time.
        size_t first = 0;
        for (int sx = r.left; sx < r.right;) {
            const int sxEnd = std::min(r.right, (sx / kSide + kStrip) * kSide);
            const unsigned ca = unsigned(sx - grown.left), cb = unsigned(sxEnd - grown.left);
            size_t last = first;
            if (direct)
                while (last < spans.size() && spans[last].b <= cb) ++last;
            // Row m of the last pass (in q, columns of `grown`) into the strip's tiles.
            auto toTiles = [&](int m, const B* q) {
                const int at = (sTop + m - ty * kSide) * kSide;
                for (size_t k = first; k < last; ++k) {
                    if (!spans[k].at) continue;
                    if (spans[k].b - spans[k].a == unsigned(kSide)) std::memcpy(spans[k].at + at, q + spans[k].a, sizeof(B) * kSide);
                    else std::memcpy(spans[k].at + at, q + spans[k].a, sizeof(B) * (spans[k].b - spans[k].a));
                }
            };
            // Pass j's rows m and m + 1 (`two`) over its columns (the last pass: r's columns); the
            // first and last row of the band keep their samples.
            auto rows = [&](int j, int m, bool two) {
                const unsigned xa = unsigned(std::max(0, int(ca) - (P - j))), xb = std::min(w, cb + unsigned(P - j));
                const B* const n = m > 0 ? row(j - 1, m - 1) : nullptr;
                const B* const c = row(j - 1, m);
                if (two) {
                    const B* const c2 = row(j - 1, m + 1);
                    const B* const s2 = row(j - 1, m + 2);
                    if (j == P && direct) {
                        simplifyPairSpan(Q.data() + xa, Q.data() + w + xa, n, c, c2, s2, xa, xb, w);
                        toTiles(m, Q.data());
                        toTiles(m + 1, Q.data() + w);
                    } else {
                        simplifyPairSpan(row(j, m) + xa, row(j, m + 1) + xa, n, c, c2, s2, xa, xb, w);
                    }
                    return;
                }
                const bool copy = m == 0 || m == R - 1;
                const B* const s1 = copy ? nullptr : row(j - 1, m + 1);
                if (j == P && direct) {
                    simplifySpan(Q.data() + xa, n, c, s1, xa, xb, w, copy);
                    toTiles(m, Q.data());
                } else {
                    simplifySpan(row(j, m) + xa, n, c, s1, xa, xb, w, copy);
                }
            };
            // Pass j's rows m to m + n - 1 (none a first or last row of the band) of a tall
            // step: into the first n rows of Q and from there into the strip's tiles (the last
            // pass, direct), else into pass j's rows, which lie in one piece.
            auto tallRows = [&](int j, int m, int n) {
                const unsigned xa = unsigned(std::max(0, int(ca) - (P - j))), xb = std::min(w, cb + unsigned(P - j));
                for (int k = 0; k < n + 2; ++k) inputs[size_t(k)] = row(j - 1, m - 1 + k);
                if (j == P && direct) {
                    simplifyRowsSpan(Q.data() + xa, w, inputs.data(), n, xa, xb, w);
                    for (int k = 0; k < n; ++k) toTiles(m + k, Q.data() + size_t(k) * w);
                } else {
                    simplifyRowsSpan(row(j, m) + xa, w, inputs.data(), n, xa, xb, w);
                }
            };
            // Pass j is needed on rows o0 - (P - j) to o1 + (P - j) only.
            auto needed = [&](int j, int m) { return m >= 0 && m < R && m >= o0 - (P - j) && m < o1 + (P - j); };
            // In steps of N rows: pass j makes its rows t - N j to t - N j + N - 1 once pass j - 1
            // has its row t - N j + N.
            for (int t = 0; t < R + N * P; t += N)
                for (int j = 1; j <= P; ++j) {
                    const int m = t - N * j;
                    const int lo = std::max({1, o0 - (P - j)}), hi = std::min(R - 1, o1 + (P - j));  // rows computed
                    if (!tall) {
                        if (m >= lo && m + 1 < hi) {
                            rows(j, m, true);
                        } else {
                            if (needed(j, m)) rows(j, m, false);
                            if (needed(j, m + 1)) rows(j, m + 1, false);
                        }
                        continue;
                    }
                    // The rows before and after those computed (the band's first and last) are copied.
                    const int a = std::max(m, lo), b = std::min(m + N, hi);
                    for (int y = m; y < std::min(a, m + N); ++y)
                        if (needed(j, y)) rows(j, y, false);
                    if (a < b) tallRows(j, a, b - a);
                    for (int y = std::max(b, m); y < m + N; ++y)
                        if (needed(j, y)) rows(j, y, false);
                }
            first = last;
            sx = sxEnd;
        }
        if (direct) {
            writers.clear();
            spans.clear();
        } else {
            write(y0, y1, O.data() + unsigned(r.left - grown.left), w);
        }
        y0 = y1;
    }
}

}  // namespace PointTablesLocal

template <typename T>
void PosterizeRect(const DataChannel& src, DataChannel& dst, const RectT<int>& r, const RectT<int>& grown, int passes,
                   const PosterizeStep& step)
{
    using namespace PointTablesLocal;
    if (r.isEmpty() || grown.isEmpty()) return;
    const unsigned w = unsigned(grown.width());
    const int P = std::max(passes, 0);
    const bool tall = adjustmentPathOptions().posterizeTallSteps;
    // The rounding: 8-bit samples by the multiply-high (or a table), 16-bit samples of large
    // areas as level numbers (or through a table).
    std::vector<T> table;
    Round8 round8(std::is_same_v<T, uint8_t> ? uint32_t(step.s) : 0u);
    if (adjustmentPathOptions().posterizeRoundingInBytes) round8.allowBytes();
    const bool fast8 = std::is_same_v<T, uint8_t> && (round8.ok || round8.inBytes) && hasAVX2();
    const Levels16 lv(std::is_same_v<T, uint16_t> && hasAVX2() && int64_t(w) * grown.height() >= kLevels16Area
                          ? uint32_t(step.s)
                          : 0u);
    const bool levels16 = lv.ok;
    const bool tabled = !std::is_same_v<T, float> && !fast8 && !levels16 &&
                        (std::is_same_v<T, uint8_t> || int64_t(w) * grown.height() >= 65536 * 4);
    if constexpr (!std::is_same_v<T, float>) {
        if (tabled || fast8) {
            table.resize(size_t(maxSample<T>()) + 1);
            for (size_t v = 0; v < table.size(); ++v) table[v] = step.value(T(v));
        }
    }
    auto round = [&](T* p, size_t n) {
        if constexpr (std::is_same_v<T, uint8_t>) {
            TableRun8(p, p, unsigned(n), table.data());
        } else {
            if constexpr (std::is_same_v<T, float>) {
                size_t i = 0;
                if (hasAVX2()) i = roundFloatAVX2(p, n, step.fs);
                for (; i < n; ++i) p[i] = step.value(p[i]);
            } else if (tabled) {
                for (size_t i = 0; i < n; ++i) p[i] = table[size_t(p[i])];
            } else {
                for (size_t i = 0; i < n; ++i) p[i] = step.value(p[i]);
            }
        }
    };
    if constexpr (std::is_same_v<T, uint16_t>) {
        // 16-bit samples as their level numbers (the quotient q of the rounding is below 256 and
        // equal values have equal q), so the passes run in byte lanes.
        if (levels16) {
            posterizeBands<uint8_t>(
                r, grown, P,
                [&](const RectT<int>& rows, uint8_t* at, unsigned stride) {
                    readLevels16(src, rows.left, rows.right, rows.top, rows.bottom, at, stride, lv);
                },
                [&](int y0, int y1, const uint8_t* rows, unsigned stride) {
                    writeLevels16(dst, r.left, r.right, y0, y1, rows, stride, lv);
                },
                nullptr, tall);
            return;
        }
    }
    posterizeBands<T>(
        r, grown, P,
        [&](const RectT<int>& rows, T* at, unsigned stride) {
            if constexpr (std::is_same_v<T, uint8_t>) {
                if (fast8) {
                    readRounded8(src, rows.left, rows.right, rows.top, rows.bottom, at, stride, round8, table.data());
                    return;
                }
            }
            getData(src, rows, at, unsigned(sizeof(T) * stride));
            round(at, size_t(rows.height()) * stride);
        },
        [&](int y0, int y1, const T* rows, unsigned stride) { writeRows(dst, r.left, r.right, y0, y1, rows, stride); },
        &dst, tall);
}

template void ThresholdChannel<uint8_t>(const DataChannel&, DataChannel&, double, const tRegion<int>&, BaseProgressData*);
template void ThresholdChannel<uint16_t>(const DataChannel&, DataChannel&, double, const tRegion<int>&, BaseProgressData*);
template void ThresholdChannel<float>(const DataChannel&, DataChannel&, double, const tRegion<int>&, BaseProgressData*);
template void BlackAndWhite<uint8_t>(const DataChannel* const[3], DataChannel* const[3], const GreyMix&,
                                     const tRegion<int>&, BaseProgressData*);
template void BlackAndWhite<uint16_t>(const DataChannel* const[3], DataChannel* const[3], const GreyMix&,
                                      const tRegion<int>&, BaseProgressData*);
template void BlackAndWhite<float>(const DataChannel* const[3], DataChannel* const[3], const GreyMix&,
                                   const tRegion<int>&, BaseProgressData*);
template void BlackAndWhiteRun<uint8_t>(uint8_t* const[3], const uint8_t* const[3], unsigned, const GreyMix&);
template void BlackAndWhiteRun<uint16_t>(uint16_t* const[3], const uint16_t* const[3], unsigned, const GreyMix&);
template void BlackAndWhiteRun<float>(float* const[3], const float* const[3], unsigned, const GreyMix&);
template void PosterizeRect<uint8_t>(const DataChannel&, DataChannel&, const RectT<int>&, const RectT<int>&, int,
                                     const PosterizeStep&);
template void PosterizeRect<uint16_t>(const DataChannel&, DataChannel&, const RectT<int>&, const RectT<int>&, int,
                                      const PosterizeStep&);
template void PosterizeRect<float>(const DataChannel&, DataChannel&, const RectT<int>&, const RectT<int>&, int,
                                   const PosterizeStep&);

}  // namespace Nemro::Document::PointTables
