#include "datastorage/pyramid/ScaleData.h"

#include "datastorage/foundation/CpuFeatures.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pyramid/BicubicRows.h"
#include "datastorage/pyramid/BoxHalving.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/PyramidMeans.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <immintrin.h>

namespace Nemro::DataStorage {

namespace {

constexpr int kSide = TileDescriptor::Side;

inline int tileOffset(int x, int y) { return (y & (kSide - 1)) * kSide + (x & (kSide - 1)); }

// ---------------------------------------------------------------------------------------------
// Halving (methods 0 and 1)

template <typename T>
struct MeanRule {
    static T block(T tl, T tr, T bl, T br)
    {
        if constexpr (std::is_integral_v<T>) return T((uint32_t(tl) + tr + bl + br) >> 2);
        else return T((((tl + tr) + bl) + br) * T(0.25));
    }
    static T pair(T a, T b)
    {
        if constexpr (std::is_integral_v<T>) return T((uint32_t(a) + b + 1) >> 1);
        else return T((a + b) * T(0.5));
    }
};

template <typename T>
inline uint32_t pickKey(T v)
{
    if constexpr (std::is_integral_v<T>) {
        return uint32_t(v);
    } else {
        // Truncated toward zero to 64 bits, low 32 bits used; values beyond the 64-bit range
        // (and NaN) count as 0.
        const double d = double(v);
        if (!(std::fabs(d) < 9.2e18)) return 0;
        return uint32_t(uint64_t(int64_t(d)));
    }
}

template <typename T>
struct PickRule {
    static T block(T tl, T tr, T bl, T br)
    {
        const T s[4] = {tl, tr, bl, br};
        const uint32_t k = pickKey(tl) ^ pickKey(tr) ^ pickKey(bl) ^ pickKey(br) ^ 0x10000u;
        return s[(k >> 16) & 3];
    }
    static T pair(T a, T b)
    {
        const T s[2] = {a, b};
        return s[(~(pickKey(a) ^ pickKey(b)) >> 16) & 1];
    }
};

template <typename T, typename Rule>
void halve(DataChannel* dst, const DataChannel* src, const RectT<int>& srcRect)
{
    if (srcRect.isEmpty()) return;
    const int tx0 = srcRect.left / kSide, tx1 = (srcRect.right - 1) / kSide;
    const int ty0 = srcRect.top / kSide, ty1 = (srcRect.bottom - 1) / kSide;
    // Source tile rows 2k and 2k + 1 write destination tile row k: parts take whole pairs.
    // The threads its bytes are worth: the source's and a quarter as many written.
    const int threads =
        BoxHalving::reductionThreads(int64_t(srcRect.width()) * srcRect.height() * src->elementSize() * 5 / 4);
    forTileRows(ty0 / 2, ty1 / 2, (tx1 - tx0 + 2) / 2, [&](int kA, int kB) {
    DataChannel::TileReadWrite writer(dst, -1, DataChannel::TileReadWrite::LazyCheck);
    for (int ty = std::max(ty0, 2 * kA); ty <= std::min(ty1, 2 * kB + 1); ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            const RectT<int> q = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & srcRect;
            if (q.isEmpty()) continue;
            const int sn = ty * src->tilesAcross() + tx;
            const RectT<int> d(q.left / 2, q.top / 2, (q.right + 1) / 2, (q.bottom + 1) / 2);
            writer.switchTo((d.top / kSide) * dst->tilesAcross() + d.left / kSide);
            T* out = writer.dataT<T>();
            if (!out) continue;
            T value;
            if (src->getTileMonotoneValue(sn, &value)) {
                for (int y = d.top; y < d.bottom; ++y)
                    for (int x = d.left; x < d.right; ++x) out[tileOffset(x, y)] = value;
                continue;
            }
            DataChannel::TileReadOnly reader(src, sn);
            const T* in = reader.dataT<T>();
            if (!in) continue;
            const int x0 = q.left, x1 = q.right, y0 = q.top, y1 = q.bottom;
            // Blocks pair on even coordinates: a first column or row on an odd coordinate (an odd
            // left or top edge) halves alone, as a last one on an even coordinate does.
            const int xa = x0 + (x0 & 1), ya = y0 + (y0 & 1);
            const bool leadX = xa != x0;
            const int pairsX = (x1 - xa - (x1 & 1)) / 2;
            const int yEven = y1 - ((y1 - ya) & 1);
            const bool oddX = ((x1 - xa) & 1) != 0, oddY = ((y1 - ya) & 1) != 0;
            const int cLead = x0 & (kSide - 1), oLead = (x0 / 2) & (kSide - 1);
            // A row that halves alone: horizontal pairs, its lone columns copied.
            auto loneRow = [&](int y) {
                const T* r = in + tileOffset(0, y);
                T* o = out + tileOffset(0, y / 2);
                if (leadX) o[oLead] = r[cLead];
                int x = xa;
                for (int k = 0; k < pairsX; ++k, x += 2) {
                    const int c = x & (kSide - 1);
                    o[(x / 2) & (kSide - 1)] = Rule::pair(r[c], r[c + 1]);
                }
                if (oddX) o[((x1 - 1) / 2) & (kSide - 1)] = r[(x1 - 1) & (kSide - 1)];
            };
            if (ya != y0) loneRow(y0);
            for (int y = ya; y < yEven; y += 2) {
                const T* r0 = in + tileOffset(0, y);
                const T* r1 = in + tileOffset(0, y + 1);
                T* o = out + tileOffset(0, y / 2);
                if (leadX) o[oLead] = Rule::pair(r0[cLead], r1[cLead]);
                int x = xa;
                for (int k = 0; k < pairsX; ++k, x += 2) {
                    const int c = x & (kSide - 1);
                    o[(x / 2) & (kSide - 1)] = Rule::block(r0[c], r0[c + 1], r1[c], r1[c + 1]);
                }
                if (oddX) {
                    const int c = (x1 - 1) & (kSide - 1);
                    o[((x1 - 1) / 2) & (kSide - 1)] = Rule::pair(r0[c], r1[c]);
                }
            }
            if (oddY) loneRow(y1 - 1);
        }
    }
    }, 16, threads);
}

template <template <typename, typename> class Walk, template <typename> class Rule>
bool dispatchHalving(DataChannel* dst, const DataChannel* src, const RectT<int>& srcRect)
{
    switch (src->type()) {
    case TypeUInt8: Walk<uint8_t, Rule<uint8_t>>::run(dst, src, srcRect); return true;
    case TypeUInt16: Walk<uint16_t, Rule<uint16_t>>::run(dst, src, srcRect); return true;
    case TypeFloat: Walk<float, Rule<float>>::run(dst, src, srcRect); return true;
    case TypeDouble: Walk<double, Rule<double>>::run(dst, src, srcRect); return true;
    default: return false;
    }
}

template <typename T, typename R>
struct HalveWalk {
    static void run(DataChannel* dst, const DataChannel* src, const RectT<int>& s) { halve<T, R>(dst, src, s); }
};

// ---------------------------------------------------------------------------------------------
// Window of source samples that a destination part [x0, x1) x [y0, y1) reaches.

RectT<int> sourceWindow(const RectT<int>& part, const RectT<int>& dstRect, const RectT<int>& srcRect)
{
    const int64_t sw = srcRect.width(), sh = srcRect.height(), dw = dstRect.width(), dh = dstRect.height();
    const int64_t l = srcRect.left + (int64_t(part.left - dstRect.left) * sw) / dw;
    const int64_t r = srcRect.left + (int64_t(part.right - dstRect.left) * sw + dw - 1) / dw;
    const int64_t t = srcRect.top + (int64_t(part.top - dstRect.top) * sh) / dh;
    const int64_t b = srcRect.top + (int64_t(part.bottom - dstRect.top) * sh + dh - 1) / dh;
    auto clamp32 = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return RectT<int>(clamp32(l), clamp32(t), clamp32(r), clamp32(b));
}

bool insideChannel(const RectT<int>& r, const DataChannel& c)
{
    return r.left >= 0 && r.top >= 0 && r.right <= c.width() && r.bottom <= c.height() && !r.isEmpty();
}

// Fills a destination tile part with one value: a whole tile becomes a shared flat tile.
void fillPart(DataChannel* dst, int n, const RectT<int>& part, const void* value)
{
    const RectT<int> whole = dst->tileRect(n) & dst->bounds();
    if (part == whole) dst->tileFill(n, value);
    else dst->fillRect(part, value);
}

// Calls rows(tyA, tyB) for parts of the tile rows first..last (inclusive) on the worker pool,
// parts of about `minTiles` tiles or more, on at most `threads` threads when positive. Each
// destination tile row belongs to one part, so parts write distinct tiles; the split depends only
// on the sizes.
template <typename F>
void forTileRows(int first, int last, int tilesPerRow, const F& rows, int minTiles = 16, int threads = 0)
{
    const int64_t count = int64_t(last) - first + 1;
    if (count <= 0) return;
    const int64_t grain = std::max(1, minTiles / std::max(1, tilesPerRow));
    if (count <= grain) {
        rows(first, last);
        return;
    }
    parallelRanges(
        count, grain, 256,
        [&](int64_t a, int64_t b) {
            const DataChannel::ReleaseBatch releases;  // the zero tiles replaced by the part's writers
            rows(first + int(a), first + int(b) - 1);
        },
        threads);
}

// The tiles of the tile rows first..last and tile columns left..right (inclusive), numbered row
// by row from the top left one.
struct TileSpan {
    int left, top, across;
    int64_t count;
    TileSpan(int left, int top, int right, int bottom)
        : left(left), top(top), across(std::max(0, right - left + 1)),
          count(int64_t(std::max(0, bottom - top + 1)) * std::max(0, right - left + 1))
    {
    }
    int tx(int64_t i) const { return left + int(i % across); }
    int ty(int64_t i) const { return top + int(i / across); }
};

// Calls tiles(a, b) for the tiles [a, b) of `span` in parts of `minTiles` tiles or more on the worker
// pool (the last ones shorter, down to 4: parallelTaperedRanges): a call on a small channel has
// only a few tile rows, too few to keep every thread busy.
// Each tile belongs to one part, so parts write distinct tiles; the split depends only on the
// sizes. `threads`, when positive, bounds the threads the parts run on.
template <typename F>
void forTiles(const TileSpan& span, const F& tiles, int64_t minTiles = 4, int threads = 0)
{
    if (span.count <= 0) return;
    if (span.count <= minTiles) {
        tiles(int64_t(0), span.count);
        return;
    }
    parallelTaperedRanges(
        span.count, minTiles, 4,
        [&](int64_t a, int64_t b) {
            const DataChannel::ReleaseBatch releases;  // the zero tiles replaced by the part's writers
            tiles(a, b);
        },
        threads);
}

// The threads a reduction from S of `src` into D of `dst` is worth (BoxHalving::reductionThreads
// of the bytes of both); 0 (no bound) for a call that enlarges.
int reductionThreadsOf(const DataChannel& dst, const RectT<int>& D, const DataChannel& src, const RectT<int>& S)
{
    const int64_t to = int64_t(D.width()) * D.height(), from = int64_t(S.width()) * S.height();
    if (from < to) return 0;
    return BoxHalving::reductionThreads(to * dst.elementSize() + from * src.elementSize());
}

// Half away from zero.
inline int roundAway(float v) { return v >= 0.0f ? int(v + 0.5f) : int(v - 0.5f); }

// ---------------------------------------------------------------------------------------------
// Nearest neighbour (method 2)
//
// The source column of every destination column and the source row of every destination row
// are computed once per call. A destination tile's columns fall into runs that read one source
// tile each; every run keeps its own reader, so a reader is opened again only when the source
// tile row changes. Within a run, 16 destination bytes whose source bytes lie within 32 bytes of
// one tile row are gathered by two byte shuffles (SSSE3); other columns are copied one by one.

// How one destination tile's row is gathered: pieces of consecutive columns [start, end) of one
// run, either copied sample by sample or (shuffled) 16 bytes taken from the 32 source bytes at
// byte `from` of the source tile row through the masks lo (first 16 bytes) and hi (next 16).
struct GatherPlan {
    int count = 0;
    uint8_t start[kSide], end[kSide], run[kSide];
    bool shuffled[kSide];
    uint16_t from[kSide];
    alignas(16) uint8_t lo[kSide][16];
    alignas(16) uint8_t hi[kSide][16];
};

// Builds the pieces of the runs [runStart, runEnd) given the column of each destination column
// within its source tile row (nondecreasing along a run).
template <int ES>
void planGather(GatherPlan& plan, const uint8_t* within, const int* runStart, const int* runEnd, int runCount,
                bool shuffles)
{
    constexpr int G = 16 / ES;  // destination samples per 16 bytes
    plan.count = 0;
    auto add = [&](int a, int b, int r, bool s) {
        const int k = plan.count++;
        plan.start[k] = uint8_t(a);
        plan.end[k] = uint8_t(b);
        plan.run[k] = uint8_t(r);
        plan.shuffled[k] = s;
    };
    for (int r = 0; r < runCount; ++r) {
        int i = runStart[r];
        int plainFrom = i;  // start of the pending sample-by-sample columns
        while (shuffles && i + G <= runEnd[r]) {
            const int first = within[i] * ES, last = within[i + G - 1] * ES + ES - 1;
            const int from = std::min(first, kSide * ES - 32);
            if (last - from >= 32) {
                ++i;
                continue;
            }
            if (plainFrom < i) add(plainFrom, i, r, false);
            const int k = plan.count;
            add(i, i + G, r, true);
            plan.from[k] = uint16_t(from);
            for (int j = 0; j < G; ++j)
                for (int b = 0; b < ES; ++b) {
                    const int at = within[i + j] * ES + b - from;
                    plan.lo[k][j * ES + b] = uint8_t(at < 16 ? at : 0x80);
                    plan.hi[k][j * ES + b] = uint8_t(at >= 16 ? at - 16 : 0x80);
                }
            i += G;
            plainFrom = i;
        }
        if (plainFrom < runEnd[r]) add(plainFrom, runEnd[r], r, false);
    }
}

template <int ES>
inline void gatherPlain(const unsigned char* in, unsigned char* row, const uint8_t* within, int a, int b)
{
    struct Elem { unsigned char b[ES]; };
    const Elem* s = reinterpret_cast<const Elem*>(in);
    Elem* d = reinterpret_cast<Elem*>(row);
    for (int i = a; i < b; ++i) d[i] = s[within[i]];
}

// One destination row: ins[r] is the source tile row of run r, row the destination samples from
// the tile part's left edge.
template <int ES>
void gatherRow(const unsigned char* const* ins, unsigned char* row, const uint8_t* within, const GatherPlan& plan)
{
    for (int k = 0; k < plan.count; ++k) gatherPlain<ES>(ins[plan.run[k]], row, within, plan.start[k], plan.end[k]);
}

template <int ES>
__attribute__((target("ssse3"))) void gatherRowSSSE3(const unsigned char* const* ins, unsigned char* row,
                                                      const uint8_t* within, const GatherPlan& plan)
{
    for (int k = 0; k < plan.count; ++k) {
        const unsigned char* in = ins[plan.run[k]];
        if (!plan.shuffled[k]) {
            gatherPlain<ES>(in, row, within, plan.start[k], plan.end[k]);
            continue;
        }
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + plan.from[k]));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + plan.from[k] + 16));
        const __m128i lo = _mm_load_si128(reinterpret_cast<const __m128i*>(plan.lo[k]));
        const __m128i hi = _mm_load_si128(reinterpret_cast<const __m128i*>(plan.hi[k]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + plan.start[k] * ES),
                         _mm_or_si128(_mm_shuffle_epi8(a, lo), _mm_shuffle_epi8(b, hi)));
    }
}

bool nearestShuffles()
{
    return cpuHasSSSE3() && pyramidPathOptions().nearestShuffles;
}

// One piece of a destination tile row gathered by one AVX-512 permute: the destination columns
// [start, start + lanes written) of run `run`, taken from the source samples of its tile row
// from `from` on (64 bytes for 8-bit samples, 128 bytes otherwise) through the sample indices
// idx; mask has a bit for each destination sample written.
// A piece of 8-bit samples may take the next run's columns as well (`paired`), from the next
// run's source tile row in a second register (indices 64 on).
struct WidePiece {
    alignas(64) uint8_t idx[64];
    uint64_t mask;
    uint16_t from;
    uint8_t start, run;
    bool paired;
};

// Source samples one permute reaches: the whole 64-byte row of 8-bit samples (one register),
// two registers of wider ones.
template <int ES>
constexpr int kWideWindow = ES == 1 ? 64 : 128 / ES;

template <int ES>
bool nearestWide()
{
    if constexpr (ES > 4) return false;
    else return (ES == 1 ? cpuHasAVX512VBMI() : cpuHasAVX512BW());
}

// Cuts the runs [runStart, runEnd) into permute pieces: as many consecutive columns (at most one
// register of destination samples) as read samples within one window of their source row.
template <int ES>
void planWide(std::vector<WidePiece>& pieces, const uint8_t* within, const int* runStart, const int* runEnd,
              int runCount)
{
    constexpr int lanes = 64 / ES, window = kWideWindow<ES>;
    for (int r = 0; r < runCount; ++r)
        for (int i = runStart[r]; i < runEnd[r];) {
            const int from = std::min<int>(within[i], kSide - window);
            int c = 0;
            while (c < lanes && i + c < runEnd[r] && within[i + c] - from < window) ++c;
            WidePiece& p = pieces.emplace_back();
            std::memset(p.idx, 0, sizeof p.idx);
            for (int j = 0; j < c; ++j) {
                const unsigned at = unsigned(within[i + j] - from);
                if constexpr (ES == 1) p.idx[j] = uint8_t(at);
                else if constexpr (ES == 2) {
                    const uint16_t v = uint16_t(at);
                    std::memcpy(p.idx + 2 * j, &v, 2);
                } else {
                    const uint32_t v = at;
                    std::memcpy(p.idx + 4 * j, &v, 4);
                }
            }
            p.mask = c == 64 ? ~uint64_t(0) : (uint64_t(1) << c) - 1;
            p.from = uint16_t(from);
            p.start = uint8_t(i);
            p.run = uint8_t(r);
            p.paired = false;
            i += c;
        }
}

// Joins each 8-bit piece that ends its run with the next run's first piece when that one starts
// at the next column and both fit one register: one permute of the two source rows and one
// store instead of two of each.
inline void pairWide(std::vector<WidePiece>& pieces, size_t first, const int* runEnd)
{
    size_t out = first;
    for (size_t k = first; k < pieces.size(); ++k) {
        WidePiece p = pieces[k];
        if (k + 1 < pieces.size()) {
            const WidePiece& q = pieces[k + 1];
            const int c = std::popcount(p.mask), d = std::popcount(q.mask);
            if (q.run == p.run + 1 && p.start + c == runEnd[p.run] && q.start == p.start + c && c + d <= 64) {
                for (int j = 0; j < d; ++j) p.idx[c + j] = uint8_t(q.idx[j] + 64);
                p.mask = c + d == 64 ? ~uint64_t(0) : (uint64_t(1) << (c + d)) - 1;
                p.paired = true;
                ++k;
            }
        }
        pieces[out++] = p;
    }
    pieces.resize(out);
}

// 8-bit samples: VPERMT2B (AVX-512 VBMI) over one source tile row, or two (paired pieces).
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void gatherRowWideBytes(const unsigned char* const* ins,
                                                                                unsigned char* row,
                                                                                const WidePiece* pieces, int count)
{
    for (int k = 0; k < count; ++k) {
        const WidePiece& p = pieces[k];
        const __m512i idx = _mm512_load_si512(p.idx);
        const __m512i a = _mm512_loadu_si512(ins[p.run] + p.from);
        const __m512i b = p.paired ? _mm512_loadu_si512(ins[p.run + 1]) : a;
        _mm512_mask_storeu_epi8(row + p.start, __mmask64(p.mask), _mm512_permutex2var_epi8(a, idx, b));
    }
}

// One piece of 16- or 32-bit samples: VPERMT2W / VPERMT2D (AVX-512 BW) over the 128 bytes from
// `in`, the piece's lanes stored at `out`.
// `Stream`: a piece that writes a whole aligned line of the destination writes it with a
// non-temporal store (the writer fences once its tile is written).
template <int ES, bool Stream = false>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void permuteWidePiece(const unsigned char* in,
                                                                                         unsigned char* out,
                                                                                         const WidePiece& p)
{
    const __m512i idx = _mm512_load_si512(p.idx);
    const __m512i a = _mm512_loadu_si512(in);
    const __m512i b = _mm512_loadu_si512(in + 64);
    const __m512i v = ES == 2 ? _mm512_permutex2var_epi16(a, idx, b) : _mm512_permutex2var_epi32(a, idx, b);
    if constexpr (Stream) {
        constexpr uint64_t whole = ES == 2 ? 0xffffffffu : 0xffffu;
        if (p.mask == whole && (reinterpret_cast<uintptr_t>(out) & 63) == 0) {
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out), v);
            return;
        }
    }
    if constexpr (ES == 2) _mm512_mask_storeu_epi16(out, __mmask32(p.mask), v);
    else _mm512_mask_storeu_epi32(out, __mmask16(p.mask), v);
}

// 16- and 32-bit samples: a permute per piece over 128 bytes of the source tile row.
template <int ES>
__attribute__((target("avx512f,avx512bw"))) void gatherRowWideWords(const unsigned char* const* ins, unsigned char* row,
                                                                     const WidePiece* pieces, int count)
{
    for (int k = 0; k < count; ++k) {
        const WidePiece& p = pieces[k];
        permuteWidePiece<ES>(ins[p.run] + size_t(p.from) * ES, row + size_t(p.start) * ES, p);
    }
}

template <int ES>
void gatherRowWide(const unsigned char* const* ins, unsigned char* row, const WidePiece* pieces, int count)
{
    if constexpr (ES == 1) gatherRowWideBytes(ins, row, pieces, count);
    else if constexpr (ES == 2 || ES == 4) gatherRowWideWords<ES>(ins, row, pieces, count);
}

// A span of destination rows that read distinct rows of one source tile row: rows[i] is the
// source row of destination row i, out its first destination row (rows kSide samples apart),
// bases[r] the samples of run r's source tile. Each row also asks for the lines that its runs read
// `ahead` rows later (bytes [lo[r], hi[r]) of the source row, into the first-level cache) and for
// the same source row of the tiles in `aheadBases` (the next destination tile's, into the second).
// The last rows of a span ask for the first rows of the span after it instead: `nextCount` rows
// `nextRows` of the tiles `nextBases` (bytes [nextLo[r], nextHi[r]) of run r's row).
struct SpanFetch {
    int lo[kSide], hi[kSide];
    int ahead = 0;
    const unsigned char* const* aheadBases = nullptr;
    int aheadCount = 0;
    const unsigned char* nextBases[kSide];
    int nextLo[kSide], nextHi[kSide];
    const int* nextRows = nullptr;
    int nextCount = 0, nextRunCount = 0;
};

// The span rows of 16- and 32-bit samples that write with ordinary stores ask for the lines of
// the destination row this many rows later, within the tile, for writing (PREFETCHW): each store
// of a fresh tile's line waits for the line otherwise.
constexpr int kNearestWriteAhead = 8;

template <int ES>
inline __attribute__((always_inline)) void fetchSpanRow(const unsigned char* const* bases, int runCount, const int* rows,
                                                        int i, int count, const SpanFetch& f)
{
    const size_t at = size_t(tileOffset(0, rows[i])) * ES;
    for (int k = 0; k < f.aheadCount; ++k)
        if (f.aheadBases[k])
            for (int b = 0; b < kSide * ES; b += 64)
                _mm_prefetch(reinterpret_cast<const char*>(f.aheadBases[k] + at + b), _MM_HINT_T1);
    if (i + f.ahead < count) {
        const size_t next = size_t(tileOffset(0, rows[i + f.ahead])) * ES;
        for (int r = 0; r < runCount; ++r)
            for (int b = f.lo[r]; b < f.hi[r]; b += 64) _mm_prefetch(reinterpret_cast<const char*>(bases[r] + next + b), _MM_HINT_T0);
    } else if (const int j = i + f.ahead - count; j < f.nextCount) {
        const size_t next = size_t(tileOffset(0, f.nextRows[j])) * ES;
        for (int r = 0; r < f.nextRunCount; ++r)
            if (f.nextBases[r])
                for (int b = f.nextLo[r]; b < f.nextHi[r]; b += 64)
                    _mm_prefetch(reinterpret_cast<const char*>(f.nextBases[r] + next + b), _MM_HINT_T0);
    }
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void gatherSpanWideBytes(
    const unsigned char* const* bases, int runCount, const int* rows, int count, unsigned char* out,
    const WidePiece* pieces, int pieceCount, const SpanFetch& f)
{
    for (int i = 0; i < count; ++i, out += kSide) {
        const size_t at = size_t(tileOffset(0, rows[i]));
        for (int k = 0; k < pieceCount; ++k) {
            const WidePiece& p = pieces[k];
            const __m512i idx = _mm512_load_si512(p.idx);
            const __m512i a = _mm512_loadu_si512(bases[p.run] + at + p.from);
            const __m512i b = p.paired ? _mm512_loadu_si512(bases[p.run + 1] + at) : a;
            _mm512_mask_storeu_epi8(out + p.start, __mmask64(p.mask), _mm512_permutex2var_epi8(a, idx, b));
        }
        fetchSpanRow<1>(bases, runCount, rows, i, count, f);
    }
}

// `Stream`: the rows from `cachedRows` on write their whole lines by non-temporal stores.
// `tileRows`: the tile's rows from `out` on, whose lines kNearestWriteAhead rows later each row
// asks for (0: none).
template <int ES, bool Stream>
__attribute__((target("avx512f,avx512bw,prfchw"))) void gatherSpanWideWords(const unsigned char* const* bases, int runCount,
                                                                      const int* rows, int count, unsigned char* out,
                                                                      const WidePiece* pieces, int pieceCount,
                                                                      const SpanFetch& f, int cachedRows, int tileRows)
{
    for (int i = 0; i < count; ++i, out += kSide * ES) {
        if (i + kNearestWriteAhead < tileRows)
            for (int b = 0; b < kSide * ES; b += 64) __builtin_prefetch(out + kNearestWriteAhead * kSide * ES + b, 1, 3);
        const size_t at = size_t(tileOffset(0, rows[i])) * ES;
        if (Stream && i >= cachedRows)
            for (int k = 0; k < pieceCount; ++k) {
                const WidePiece& p = pieces[k];
                permuteWidePiece<ES, true>(bases[p.run] + at + size_t(p.from) * ES, out + size_t(p.start) * ES, p);
            }
        else
            for (int k = 0; k < pieceCount; ++k) {
                const WidePiece& p = pieces[k];
                permuteWidePiece<ES>(bases[p.run] + at + size_t(p.from) * ES, out + size_t(p.start) * ES, p);
            }
        fetchSpanRow<ES>(bases, runCount, rows, i, count, f);
    }
}

// `stream` (16- and 32-bit samples): whole destination lines by non-temporal stores, but for the
// first `cachedRows` rows (a tile's first row, which the writer's single-value check reads).
template <int ES>
void gatherSpanWide(const unsigned char* const* bases, int runCount, const int* rows, int count, unsigned char* out,
                    const WidePiece* pieces, int pieceCount, const SpanFetch& f, bool stream, int cachedRows,
                    int tileRows)
{
    if constexpr (ES == 1) gatherSpanWideBytes(bases, runCount, rows, count, out, pieces, pieceCount, f);
    else if constexpr (ES == 2 || ES == 4) {
        if (stream) gatherSpanWideWords<ES, true>(bases, runCount, rows, count, out, pieces, pieceCount, f, cachedRows, 0);
        else gatherSpanWideWords<ES, false>(bases, runCount, rows, count, out, pieces, pieceCount, f, 0, tileRows);
    }
}

// The columns of one destination tile column (or of one tile, the path before): each column's
// sample within its source tile row, the runs of columns inside the source that read one source
// tile (columns outside the source are left out: they keep their samples), and the pieces that
// gather a row, permute pieces (`wide`) or the shuffle plan.
struct NearestColumns {
    int w = 0, runCount = 0, covered = 0;
    uint8_t within[kSide];
    int runStart[kSide], runEnd[kSide], runTile[kSide];
    int firstPiece = 0, pieceCount = 0;  // in the call's (or the part's) permute pieces
    int plan = -1;                       // in the call's (or the part's) shuffle plans
};

// Builds c for the destination columns cols[0, w) (source columns) over the source columns
// [sLeft, sRight), appending its pieces to `pieces` (wide) or its plan to `plans`.
template <int ES>
void buildNearestColumns(NearestColumns& c, const int* cols, int w, int sLeft, int sRight, bool wide, bool shuffles,
                         bool pairedRuns, std::vector<WidePiece>& pieces, std::vector<GatherPlan>& plans)
{
    c.w = w;
    c.runCount = 0;
    c.covered = 0;
    for (int i = 0; i < w; ++i) c.within[i] = uint8_t(cols[i] & (kSide - 1));
    for (int i = 0; i < w;) {
        if (cols[i] < sLeft || cols[i] >= sRight) {
            ++i;
            continue;
        }
        const int tile = cols[i] >> 6;
        int j = i + 1;
        while (j < w && cols[j] >= sLeft && cols[j] < sRight && (cols[j] >> 6) == tile) ++j;
        c.runStart[c.runCount] = i;
        c.runEnd[c.runCount] = j;
        c.runTile[c.runCount] = tile;
        ++c.runCount;
        c.covered += j - i;
        i = j;
    }
    if (wide) {
        c.firstPiece = int(pieces.size());
        planWide<ES>(pieces, c.within, c.runStart, c.runEnd, c.runCount);
        if (ES == 1 && pairedRuns) pairWide(pieces, size_t(c.firstPiece), c.runEnd);
        c.pieceCount = int(pieces.size()) - c.firstPiece;
    } else {
        c.plan = int(plans.size());
        planGather<ES>(plans.emplace_back(), c.within, c.runStart, c.runEnd, c.runCount, shuffles);
    }
}

// A nearest tile takes a microsecond or two: parts take a few of them, so that setting a part up
// and handing it to another thread stay small beside its work: about 16, and about a sixteenth
// of a call of fewer than 256 tiles (at least 4), so that a call of a few dozen tiles still has
// a part for every thread (64 tiles in parts of 16 kept three of seven threads idle).
constexpr int kNearestPartTiles = 16;
constexpr int kNearestFewestPartTiles = 4;
// At most this many source tiles of the next destination tile are fetched ahead.
constexpr int kNearestAheadTiles = 4;
// Reductions skip source rows, which the processor does not fetch ahead by itself: each row asks
// for the lines of the source row that the destination row this many rows later reads.
constexpr int kNearestAheadRows = 12;

// The tables of a nearest call that depend only on its rectangles, the sample size and the
// paths taken: the source column of every destination column and the source row of every
// destination row, and the columns of each destination tile column with their pieces or plans.
// Read only once made, so the parts of a call, and the calls after it with the same key (each
// channel of a plane, the next plane of the same size), share them.
struct NearestPlan {
    RectT<int> dstRect, srcRect, D, S;
    int es = 0;
    bool wide = false, shuffles = false, pairedRuns = false, columnPlans = false;
    std::vector<int> colOf, rowOf;
    std::vector<NearestColumns> columns;
    std::vector<WidePiece> pieces;
    std::vector<GatherPlan> plans;

    bool matches(const NearestPlan& k) const
    {
        return dstRect == k.dstRect && srcRect == k.srcRect && D == k.D && S == k.S && es == k.es && wide == k.wide &&
               shuffles == k.shuffles && pairedRuns == k.pairedRuns && columnPlans == k.columnPlans;
    }
    size_t bytes() const
    {
        return (colOf.capacity() + rowOf.capacity()) * sizeof(int) + columns.capacity() * sizeof(NearestColumns) +
               pieces.capacity() * sizeof(WidePiece) + plans.capacity() * sizeof(GatherPlan);
    }
};

// The latest plans of calls large enough to take them from here, newest first: making one took
// about a fifth of a 1 Mpx x2 channel call's time on five threads, on the caller before its parts
// began, and the channels of a plane make the same one in turn.
class NearestPlans {
public:
    static std::shared_ptr<const NearestPlan> find(const NearestPlan& key)
    {
        Store& s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        for (size_t i = 0; i < s.plans.size(); ++i)
            if (s.plans[i]->matches(key)) {
                std::shared_ptr<const NearestPlan> p = s.plans[i];
                std::rotate(s.plans.begin(), s.plans.begin() + ptrdiff_t(i), s.plans.begin() + ptrdiff_t(i) + 1);
                return p;
            }
        return nullptr;
    }
    static void keep(std::shared_ptr<const NearestPlan> plan)
    {
        if (plan->bytes() > kKeptBytes) return;
        Store& s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.plans.insert(s.plans.begin(), std::move(plan));
        if (s.plans.size() > kKept) s.plans.pop_back();
    }

private:
    static constexpr size_t kKept = 4;
    static constexpr size_t kKeptBytes = size_t(1) << 20;
    struct Store {
        std::mutex mutex;
        std::vector<std::shared_ptr<const NearestPlan>> plans;
    };
    static Store& store()
    {
        static Store* s = new Store;  // never destroyed: calls may run while the process ends
        return *s;
    }
};

// Fills plan's tables for its key.
template <int ES>
void makeNearestPlan(NearestPlan& plan)
{
    const RectT<int>&D = plan.D, &S = plan.S, &dstRect = plan.dstRect, &srcRect = plan.srcRect;
    const float sx = float(srcRect.width()) / float(dstRect.width());
    const float sy = float(srcRect.height()) / float(dstRect.height());
    plan.colOf.resize(size_t(D.width()));
    plan.rowOf.resize(size_t(D.height()));
    for (int x = D.left; x < D.right; ++x)
        plan.colOf[size_t(x - D.left)] = srcRect.left + roundAway((float(x - dstRect.left) + 0.5f) * sx - 0.5f);
    for (int y = D.top; y < D.bottom; ++y)
        plan.rowOf[size_t(y - D.top)] = srcRect.top + roundAway((float(y - dstRect.top) + 0.5f) * sy - 0.5f);
    if (!plan.columnPlans) return;
    const TileSpan span(D.left / kSide, D.top / kSide, (D.right - 1) / kSide, (D.bottom - 1) / kSide);
    plan.columns.resize(size_t(span.across));
    for (int i = 0; i < span.across; ++i) {
        const int tx = span.left + i;
        const int l = std::max(tx * kSide, D.left), r = std::min(tx * kSide + kSide, D.right);
        buildNearestColumns<ES>(plan.columns[size_t(i)], plan.colOf.data() + (l - D.left), r - l, S.left, S.right, plan.wide,
                                plan.shuffles, plan.pairedRuns, plan.pieces, plan.plans);
    }
}

template <int ES>
void nearest(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect, const RectT<int>& srcRect)
{
    const RectT<int> D = dstRect & dst->bounds();
    const RectT<int> S = srcRect & src->bounds();
    if (dstRect.isEmpty() || D.isEmpty() || srcRect.isEmpty()) return;
    const bool shuffles = nearestShuffles();
    const bool wide = shuffles && pyramidPathOptions().nearestWideGathers && nearestWide<ES>();
    const bool fetchAhead = pyramidPathOptions().nearestFetchAhead && BoxHalving::fetchesAhead(*src);
    // Spans of rows for calls whose destination rows read distinct source rows (enlargements
    // repeat rows, which the row loop copies from the row above).
    const bool reduces = srcRect.height() >= dstRect.height();
    // Reductions into PyramidSizeOptions::nearestStreamFrom destination bytes or more write whole
    // destination tiles of 16- and 32-bit samples by non-temporal stores, their lines not read
    // first. Smaller calls keep ordinary stores: their destination blocks (those the calls before
    // let go of) mostly lie in the last-level cache, and streaming them out to memory made 4 Mpx
    // x0.5 calls (2 MiB a channel) about a tenth slower, on one thread too; from 16 MiB a call
    // (16 Mpx float) the streamed stores were faster on five threads and no slower on one.
    const bool streamCall = (ES == 2 || ES == 4) && pyramidPathOptions().nearestStreamedTiles &&
                            int64_t(D.width()) * D.height() * ES >=
                                PyramidSizeOptions::bytes(pyramidSizeOptions().nearestStreamFrom);
    const auto rowKernel = shuffles ? gatherRowSSSE3<ES> : gatherRow<ES>;
    const TileSpan span(D.left / kSide, D.top / kSide, (D.right - 1) / kSide, (D.bottom - 1) / kSide);
    // The columns of each destination tile column, once per call (they depend on nothing else).
    const bool columnPlans = pyramidPathOptions().nearestColumnPlans;
    const bool pairedRuns = pyramidPathOptions().nearestPairedRuns;
    // Calls for one destination tile (pyramid levels) make their own plan; larger ones take a
    // kept plan of the same key where there is one.
    NearestPlan key;
    key.dstRect = dstRect, key.srcRect = srcRect, key.D = D, key.S = S, key.es = ES;
    key.wide = wide, key.shuffles = shuffles, key.pairedRuns = pairedRuns, key.columnPlans = columnPlans;
    const bool kept = pyramidPathOptions().nearestKeptPlans && (D.width() > kSide || D.height() > kSide);
    // Spans of rows, their fetches across spans and the fetches of the rows they write.
    const bool spanRows = wide && columnPlans && reduces && pyramidPathOptions().nearestSpanRows;
    const bool spanFetches = pyramidPathOptions().nearestSpanFetches;
    const bool writeFetches = pyramidPathOptions().nearestWriteFetches;
    std::shared_ptr<const NearestPlan> shared = kept ? NearestPlans::find(key) : nullptr;
    if (!shared) {
        auto made = std::make_shared<NearestPlan>(std::move(key));
        makeNearestPlan<ES>(*made);
        if (kept) NearestPlans::keep(made);
        shared = std::move(made);
    }
    const NearestPlan& plan = *shared;
    const int* const colOf = plan.colOf.data();
    const int* const rowOf = plan.rowOf.data();
    const std::vector<NearestColumns>& callColumns = plan.columns;
    const std::vector<WidePiece>& callPieces = plan.pieces;
    const std::vector<GatherPlan>& callPlans = plan.plans;
    forTiles(span, [&](int64_t tileA, int64_t tileB) {
    DataChannel::TileReadWrite writer(dst, -1, DataChannel::TileReadWrite::CheckAtOnce);
    DataChannel::TileReadOnly readers[kSide];
    int readersSet = 0;  // readers [0, readersSet) read src
    DataChannel::TileReadOnly aheadReaders[kNearestAheadTiles] = {{src, -1}, {src, -1}, {src, -1}, {src, -1}};
    int aheadTile[kNearestAheadTiles];
    // The path before: each tile builds its own columns.
    NearestColumns tileColumns;
    std::vector<WidePiece> tilePieces;
    std::vector<GatherPlan> tilePlans;
    const unsigned char* ins[kSide];
    const unsigned char* bases[kSide];
    const unsigned char* aheadBases[kNearestAheadTiles];
    alignas(8) unsigned char value[16];
    SpanFetch spanFetch;
    // The source tiles of the next span, opened ahead for their fetches.
    DataChannel::TileReadOnly nextReaders[kSide];
    int nextReadersSet = 0;
    for (int64_t tile = tileA; tile < tileB; ++tile) {
        {
            const int tx = span.tx(tile), ty = span.ty(tile);
            const RectT<int> P = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & D;
            if (P.isEmpty()) continue;
            const int n = ty * dst->tilesAcross() + tx;
            const RectT<int> W = sourceWindow(P, dstRect, srcRect);
            if ((W & src->bounds()).isEmpty() || W.isEmpty()) continue;
            const int* const cols = colOf + (P.left - D.left);
            const int* const rows = rowOf + (P.top - D.top);
            const int w = P.width();
            if (!columnPlans) {
                tilePieces.clear();
                tilePlans.clear();
                buildNearestColumns<ES>(tileColumns, cols, w, S.left, S.right, wide, shuffles, pairedRuns, tilePieces,
                                        tilePlans);
            }
            const NearestColumns& C = columnPlans ? callColumns[size_t(tx - span.left)] : tileColumns;
            const WidePiece* const pieces = columnPlans ? callPieces.data() : tilePieces.data();
            const GatherPlan* const plans = columnPlans ? callPlans.data() : tilePlans.data();
            const uint8_t* const within = C.within;
            const int* const runStart = C.runStart;
            const int* const runEnd = C.runEnd;
            const int* const runTile = C.runTile;
            const int runCount = C.runCount, covered = C.covered;
            for (; readersSet < runCount; ++readersSet) readers[readersSet] = DataChannel::TileReadOnly(src, -1);
            // Two samples of the window that the tile reads and that differ show at once that the
            // window is not flat.
            bool mixed = false;
            if (runCount > 0 && rows[0] >= std::max(W.top, S.top) && rows[0] < std::min(W.bottom, S.bottom)) {
                const int a = cols[runStart[0]], b = cols[runEnd[runCount - 1] - 1];
                if (a >= W.left && a < W.right && b >= W.left && b < W.right) {
                    const int rowBase = (rows[0] >> 6) * src->tilesAcross();
                    readers[0].switchTo(rowBase + runTile[0]);
                    readers[runCount - 1].switchTo(rowBase + runTile[runCount - 1]);
                    const unsigned char* pa = readers[0].dataT<unsigned char>();
                    const unsigned char* pb = readers[runCount - 1].dataT<unsigned char>();
                    if (pa && pb)
                        mixed = std::memcmp(pa + size_t(tileOffset(a, rows[0])) * ES, pb + size_t(tileOffset(b, rows[0])) * ES,
                                            ES) != 0;
                }
            }
            if (!mixed && insideChannel(W, *src) && src->isMonotone(W, value)) {
                writer.switchTo(-1);
                fillPart(dst, n, P, value);
                continue;
            }
            const bool allColumns = covered == w;
            bool allRows = true;
            for (int y = P.top; y < P.bottom && allRows; ++y) allRows = rows[y - P.top] >= S.top && rows[y - P.top] < S.bottom;
            const bool wholeTile = allColumns && allRows && P.width() == kSide && P.height() == kSide;
            // A whole tile whose every sample is written need not be copied first.
            if (wholeTile) {
                writer.switchTo(-1);
                writer = DataChannel::TileReadWrite(dst, n, DataChannel::TileReadWrite::CheckAtOnce,
                                                    DataChannel::TileReadWrite::OverwriteAll);
            } else {
                writer.switchTo(n);
            }
            unsigned char* out = writer.dataT<unsigned char>();
            if (!out || runCount == 0) continue;
            // The source tiles of the part's next tile (on the same tile row) that this tile does
            // not read: the rows that this tile reads are fetched from them as well, a tile ahead.
            int aheadCount = 0;
            if (tile + 1 < tileB && span.ty(tile + 1) == ty && fetchAhead) {
                const int ntx = span.tx(tile + 1);
                const RectT<int> NP = RectT<int>(ntx * kSide, ty * kSide, ntx * kSide + kSide, ty * kSide + kSide) & D;
                if (!NP.isEmpty()) {
                    const int a = std::max(colOf[NP.left - D.left], S.left), b = std::min(colOf[NP.right - 1 - D.left], S.right - 1);
                    for (int t = a >> 6; a <= b && t <= (b >> 6) && aheadCount < kNearestAheadTiles; ++t) {
                        bool read = false;
                        for (int r = 0; r < runCount && !read; ++r) read = runTile[r] == t;
                        if (!read) aheadTile[aheadCount++] = t;
                    }
                }
            }
            const bool streamed = spanRows && streamCall && wholeTile;
            // Sources that fetch the next tile's rows ahead have those in the second-level cache.
            const bool crossFetch = spanRows && !fetchAhead && src != dst && spanFetches;
            if (spanRows) {
                spanFetch.ahead = kNearestAheadRows;
                spanFetch.aheadBases = aheadBases;
                for (int r = 0; r < runCount; ++r) {
                    spanFetch.lo[r] = (within[runStart[r]] * ES) & ~63;
                    spanFetch.hi[r] = within[runEnd[r] - 1] * ES + ES;
                }
            }
            int lastRow = INT_MIN;  // the source row of the previous destination row
            int openRow = INT_MIN;  // the source tile row that readers and aheadReaders hold
            for (int y = P.top; y < P.bottom; ++y) {
                const int cy = rows[y - P.top];
                if (cy < S.top || cy >= S.bottom) {
                    lastRow = INT_MIN;
                    continue;
                }
                unsigned char* const row = out + size_t(tileOffset(P.left, y)) * ES;
                if (allColumns && cy == lastRow) {
                    // Enlargements repeat source rows: the same samples as the row above.
                    std::memcpy(row, row - kSide * ES, size_t(w) * ES);
                    continue;
                }
                lastRow = cy;
                const int rowBase = (cy >> 6) * src->tilesAcross();
                // The source tiles are opened once per source tile row (the path before: on
                // every row).
                if (!columnPlans || (cy >> 6) != openRow) {
                    openRow = cy >> 6;
                    for (int r = 0; r < runCount; ++r) {
                        readers[r].switchTo(rowBase + runTile[r]);
                        bases[r] = readers[r].dataT<unsigned char>();
                    }
                    for (int k = 0; k < aheadCount; ++k) {
                        aheadReaders[k].switchTo(rowBase + aheadTile[k]);
                        aheadBases[k] = aheadReaders[k].dataT<unsigned char>();
                    }
                }
                if (spanRows) {
                    // The rows after this one that read other rows of the same source tile row go
                    // with it in one span.
                    int y1 = y + 1;
                    while (y1 < P.bottom) {
                        const int c = rows[y1 - P.top];
                        if (c < S.top || c >= S.bottom || (c >> 6) != (cy >> 6) || c == rows[y1 - 1 - P.top]) break;
                        ++y1;
                    }
                    spanFetch.aheadCount = aheadCount;
                    spanFetch.nextCount = 0;
                    if (crossFetch) {
                        // The first rows of the next span: of the next source tile row, or of the
                        // part's next tile on the tile row.
                        const NearestColumns* N = nullptr;
                        int from = y1;
                        if (y1 < P.bottom) {
                            const int c = rows[y1 - P.top];
                            if (c >= S.top && c < S.bottom && (c >> 6) != (cy >> 6)) N = &C;
                        } else if (tile + 1 < tileB && span.ty(tile + 1) == ty) {
                            N = &callColumns[size_t(span.tx(tile + 1) - span.left)];
                            for (from = P.top; from < P.bottom; ++from)
                                if (rows[from - P.top] >= S.top && rows[from - P.top] < S.bottom) break;
                            if (from == P.bottom || N->runCount == 0) N = nullptr;
                        }
                        if (N) {
                            const int c = rows[from - P.top];
                            int n = 0;
                            while (n < kNearestAheadRows && from + n < P.bottom && rows[from + n - P.top] < S.bottom &&
                                   (rows[from + n - P.top] >> 6) == (c >> 6))
                                ++n;
                            for (; nextReadersSet < N->runCount; ++nextReadersSet)
                                nextReaders[nextReadersSet] = DataChannel::TileReadOnly(src, -1);
                            for (int r = 0; r < N->runCount; ++r) {
                                nextReaders[r].switchTo((c >> 6) * src->tilesAcross() + N->runTile[r]);
                                spanFetch.nextBases[r] = nextReaders[r].dataT<unsigned char>();
                                spanFetch.nextLo[r] = (N->within[N->runStart[r]] * ES) & ~63;
                                spanFetch.nextHi[r] = N->within[N->runEnd[r] - 1] * ES + ES;
                            }
                            spanFetch.nextRows = rows + (from - P.top);
                            spanFetch.nextCount = n;
                            spanFetch.nextRunCount = N->runCount;
                        }
                    }
                    gatherSpanWide<ES>(bases, runCount, rows + (y - P.top), y1 - y, row, pieces + C.firstPiece, C.pieceCount,
                                       spanFetch, streamed, y == P.top ? 1 : 0,
                                       writeFetches ? P.bottom - y : 0);
                    // The ahead tiles of the next source tile row: their descriptors.
                    if (y1 < P.bottom) {
                        const int c = rows[y1 - P.top];
                        if (c >= S.top && c < S.bottom && (c >> 6) != (cy >> 6))
                            for (int k = 0; k < aheadCount; ++k) src->fetchTile((c >> 6) * src->tilesAcross() + aheadTile[k]);
                    }
                    lastRow = rows[y1 - 1 - P.top];
                    y = y1 - 1;
                    continue;
                }
                for (int r = 0; r < runCount; ++r) ins[r] = bases[r] + size_t(tileOffset(0, cy)) * ES;
                if (wide) gatherRowWide<ES>(ins, row, pieces + C.firstPiece, C.pieceCount);
                else rowKernel(ins, row, within, plans[C.plan]);
                for (int k = 0; k < aheadCount; ++k) {
                    const unsigned char* p = aheadBases[k];
                    if (!p) continue;
                    p += size_t(tileOffset(0, cy)) * ES;
                    // Into the second-level cache, which takes more misses in flight than the first.
                    for (int b = 0; b < kSide * ES; b += 64) _mm_prefetch(reinterpret_cast<const char*>(p + b), _MM_HINT_T1);
                }
                // Reductions skip source rows, which the processor does not fetch ahead by
                // itself: ask for the lines of a later row of the same source tiles (12 rows
                // ahead; 6 before the column plans, where the rows took longer).
                const int kAhead = columnPlans ? kNearestAheadRows : 6;
                if (y + kAhead < P.bottom) {
                    const int ca = rows[y + kAhead - P.top];
                    if (ca != cy && (ca >> 6) == (cy >> 6) && ca < S.bottom)
                        for (int r = 0; r < runCount; ++r) {
                            const unsigned char* p = bases[r] + size_t(tileOffset(0, ca)) * ES;
                            for (int b = (within[runStart[r]] * ES) & ~63; b < within[runEnd[r] - 1] * ES + ES; b += 64)
                                _mm_prefetch(reinterpret_cast<const char*>(p + b), _MM_HINT_T0);
                        }
                    // The ahead tiles of the next source tile row: their descriptors.
                    if ((ca >> 6) != (cy >> 6) && ca < S.bottom)
                        for (int k = 0; k < aheadCount; ++k) src->fetchTile((ca >> 6) * src->tilesAcross() + aheadTile[k]);
                }
            }
            // The streamed lines reach memory before the writer's check reads the tile and
            // before other threads may.
            if (streamed) _mm_sfence();
        }
    }
    }, std::clamp<int64_t>(span.count / 16, kNearestFewestPartTiles, kNearestPartTiles), reductionThreadsOf(*dst, D, *src, S));
}

// ---------------------------------------------------------------------------------------------
// Bicubic (method 4)

template <typename T>
inline T storeBicubic(float sum)
{
    if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>) {
        constexpr int maxV = std::is_same_v<T, uint8_t> ? 255 : 65535;
        const float r = sum >= 0.0f ? sum + 0.5f : sum - 0.5f;
        if (!(r > 0.0f)) return T(0);  // also NaN
        if (r >= float(maxV)) return T(maxV);
        return T(int(r));
    } else {
        if (!(sum > 0.0f)) return T(0);
        return sum > 1.0f ? T(1) : T(sum);
    }
}

// The separable rows' columns of one destination tile column: destination columns first ..
// last reach the source (-1 when none do); `padded` when every centre tap lies in [cl, cr], so
// that the taps are consecutive samples of the padded float rows; `inPlace` (float samples)
// when every tap lies inside, so that the window's rows are read as they are. Built for the
// window columns [cl, cr] (the source columns a tile of the column reads).
struct BicubicTileColumn {
    int cl = 0, cr = -1;
    int first = -1, last = -1;
    bool padded = false, inPlace = false;
    BicubicRows::Columns columns;
};

template <typename T>
void buildTileColumn(BicubicTileColumn& tc, int pLeft, int pRight, int cl, int cr,
                     const std::vector<ns_Bicubic::RescaleWeights>& cols, const RectT<int>& dstRect,
                     const RectT<int>& srcRect, const RectT<int>& S)
{
    tc.cl = cl;
    tc.cr = cr;
    tc.first = tc.last = -1;
    tc.padded = true;
    for (int x = pLeft; x < pRight; ++x) {
        const int cx = srcRect.left + cols[size_t(x - dstRect.left)].base;
        if (cx < S.left || cx >= S.right) continue;
        if (tc.first < 0) tc.first = x;
        tc.last = x;
        if (cx < cl || cx > cr) tc.padded = false;
    }
    if (tc.first < 0 || !tc.padded) return;
    // Columns between first and last all lie in the source: the map is monotone. Float windows
    // whose taps all lie inside are read in place (taps start at cx - 1 - cl); other windows
    // become padded float rows (taps at cx - cl).
    bool inPlace = std::is_same_v<T, float>;
    for (int x = tc.first; x <= tc.last && inPlace; ++x) {
        const int cx = srcRect.left + cols[size_t(x - dstRect.left)].base;
        inPlace = cx - 1 >= cl && cx + 2 <= cr;
    }
    tc.inPlace = inPlace;
    tc.columns.resize(tc.last - tc.first + 1);
    for (int x = tc.first; x <= tc.last; ++x) {
        const ns_Bicubic::RescaleWeights& X = cols[size_t(x - dstRect.left)];
        tc.columns.set(x - tc.first, srcRect.left + X.base - cl - (inPlace ? 1 : 0), X.w);
    }
    tc.columns.pad();
}

template <typename T>
void bicubic(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect, const RectT<int>& srcRect)
{
    using ns_Bicubic::RescaleWeights;
    const RectT<int> D = dstRect & dst->bounds();
    const RectT<int> S = srcRect & src->bounds();
    if (dstRect.isEmpty() || D.isEmpty() || srcRect.isEmpty()) return;
    const float sx = float(srcRect.width()) / float(dstRect.width());
    const float sy = float(srcRect.height()) / float(dstRect.height());
    std::vector<RescaleWeights> cols(size_t(dstRect.width())), rows(size_t(dstRect.height()));
    for (int i = 0; i < dstRect.width(); ++i)
        cols[size_t(i)] = ns_Bicubic::makeWeights(std::max((float(i) + 0.5f) * sx + (-0.5f), 0.0f), srcRect.width());
    for (int j = 0; j < dstRect.height(); ++j)
        rows[size_t(j)] = ns_Bicubic::makeWeights(std::max((float(j) + 0.5f) * sy + (-0.5f), 0.0f), srcRect.height());

    const int srcW = src->width(), srcH = src->height();
    // Destination tiles in parts on the worker pool (each tile reads its own source window and
    // writes only itself; the split depends only on the sizes).
    const int tx0 = D.left / kSide, ty0 = D.top / kSide;
    const int64_t across = (D.right - 1) / kSide - tx0 + 1, total = across * ((D.bottom - 1) / kSide - ty0 + 1);
    // The columns of every destination tile column, made once for all its tiles (a tile's window
    // columns depend only on its column); a tile whose window columns differ makes its own.
    std::vector<BicubicTileColumn> tileColumns;
    if constexpr (!std::is_same_v<T, double>) {
        tileColumns.resize(size_t(across));
        for (int64_t c = 0; c < across; ++c) {
            const int tx = tx0 + int(c);
            const int pLeft = std::max(tx * kSide, D.left), pRight = std::min(tx * kSide + kSide, D.right);
            const RectT<int> W = sourceWindow(RectT<int>(pLeft, D.top, pRight, D.bottom), dstRect, srcRect);
            const int cl = std::max(0, W.left - 2), cr = std::min(srcW, W.right + 2) - 1;
            if (cl <= cr) buildTileColumn<T>(tileColumns[size_t(c)], pLeft, pRight, cl, cr, cols, dstRect, srcRect, S);
        }
    }
    BicubicRows::SumProductsFn<std::conditional_t<std::is_same_v<T, double>, float, T>> sums = nullptr;
    if constexpr (!std::is_same_v<T, double>) sums = BicubicRows::sumProductsKernel<T>();
    auto tiles = [&](int64_t a, int64_t b) {
    std::vector<T> window;
    BicubicTileColumn own;
    BicubicRows::ProductRing ring;
    std::vector<float> floats;
    alignas(8) unsigned char value[16];
    for (int64_t i = a; i < b; ++i) {
        const int ty = ty0 + int(i / across), tx = tx0 + int(i % across);
        {
            const RectT<int> P = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & D;
            if (P.isEmpty()) continue;
            const int n = ty * dst->tilesAcross() + tx;
            const RectT<int> W = sourceWindow(P, dstRect, srcRect);
            if (W.isEmpty() || (W & src->bounds()).isEmpty()) continue;
            // Every tap lies in the window widened by the kernel's reach (clipped to the channel,
            // where taps are clamped), so only a flat widened window gives a flat result.
            const RectT<int> W2 = RectT<int>(W.left - 2, W.top - 2, W.right + 2, W.bottom + 2) & src->bounds();
            if (insideChannel(W, *src) && src->isMonotone(W2, value)) {
                fillPart(dst, n, P, value);
                continue;
            }
            // Taps are limited to the source channel and, as a safeguard, to the window read.
            const int cl = std::max(0, W2.left), cr = std::min(srcW, W2.right) - 1;
            const int ct = std::max(0, W2.top), cb = std::min(srcH, W2.bottom) - 1;
            const BicubicTileColumn* tc = nullptr;
            if constexpr (!std::is_same_v<T, double>) {
                tc = &tileColumns[size_t(tx - tx0)];
                if (tc->cl != cl || tc->cr != cr) {
                    buildTileColumn<T>(own, P.left, P.right, cl, cr, cols, dstRect, srcRect, S);
                    tc = &own;
                }
                if (tc->first < 0) continue;  // no column reaches the source
            }
            const int ww = W2.width();
            window.resize(size_t(ww) * size_t(W2.height()));
            getData(*src, W2, window.data(), unsigned(ww * int(sizeof(T))));
            if constexpr (!std::is_same_v<T, double>) {
                if (tc->padded && cl == W2.left && cr == W2.right - 1 && ct == W2.top && cb == W2.bottom - 1) {
                    // Every sample of a whole tile whose columns and rows all reach the source is
                    // written: its old samples need not be kept.
                    bool all = P.width() == kSide && P.height() == kSide && tc->first == P.left && tc->last == P.right - 1;
                    for (int y = P.top; y < P.bottom && all; ++y) {
                        const int cy = srcRect.top + rows[size_t(y - dstRect.top)].base;
                        all = cy >= S.top && cy < S.bottom;
                    }
                    DataChannel::TileReadWrite writer(dst, n, DataChannel::TileReadWrite::LazyCheck,
                                                      all ? DataChannel::TileReadWrite::OverwriteAll
                                                          : DataChannel::TileReadWrite::KeepSamples);
                    T* out = writer.dataT<T>();
                    if (!out) continue;
                    const BicubicRows::Columns& columns = tc->columns;
                    // Window rows become padded float rows only when a destination row reaches
                    // them, and their column products are kept for the next rows.
                    const int pw = ww + BicubicRows::kPadBefore + BicubicRows::kPadAfter;
                    floats.resize(size_t(pw));
                    ring.reset(columns);
                    const bool inPlace = tc->inPlace;
                    auto rowAt = [&](int r) -> const float* {
                        const T* line = window.data() + size_t(r - W2.top) * size_t(ww);
                        if constexpr (std::is_same_v<T, float>)
                            if (inPlace) return line;
                        BicubicRows::padRow(line, 0, ww - 1, floats.data());
                        return floats.data();
                    };
                    const int first = tc->first;
                    const float* lines[4];
                    int linesOf = INT_MIN;  // the centre row whose products `lines` holds
                    for (int y = P.top; y < P.bottom; ++y) {
                        const RescaleWeights& Y = rows[size_t(y - dstRect.top)];
                        const int cy = srcRect.top + Y.base;
                        if (cy < S.top || cy >= S.bottom) continue;
                        // Enlargements give runs of rows with one centre row.
                        if (cy != linesOf) {
                            for (int k = 0; k < 4; ++k) lines[k] = ring.row(std::clamp(cy - 1 + k, ct, cb), rowAt);
                            linesOf = cy;
                        }
                        sums(lines, Y.w, columns, out + tileOffset(first, y), true);
                    }
                    continue;
                }
            }
            DataChannel::TileReadWrite writer(dst, n, DataChannel::TileReadWrite::LazyCheck);
            T* out = writer.dataT<T>();
            if (!out) continue;
            for (int y = P.top; y < P.bottom; ++y) {
                const RescaleWeights& Y = rows[size_t(y - dstRect.top)];
                const int cy = srcRect.top + Y.base;
                if (cy < S.top || cy >= S.bottom) continue;
                for (int x = P.left; x < P.right; ++x) {
                    const RescaleWeights& X = cols[size_t(x - dstRect.left)];
                    const int cx = srcRect.left + X.base;
                    if (cx < S.left || cx >= S.right) continue;
                    int ry[4], rx[4];
                    const bool inner = !Y.border && !X.border && cx - 1 >= cl && cx + 2 <= cr && cy - 1 >= ct &&
                                       cy + 2 <= cb;
                    for (int k = 0; k < 4; ++k) {
                        ry[k] = inner ? cy - 1 + k : std::clamp(cy - 1 + k, ct, cb);
                        rx[k] = inner ? cx - 1 + k : std::clamp(cx - 1 + k, cl, cr);
                    }
                    float sum = 0.0f;
                    for (int j = 0; j < 4; ++j) {
                        const T* row = window.data() + size_t(ry[j] - W2.top) * size_t(ww) - W2.left;
                        for (int i = 0; i < 4; ++i) {
                            if constexpr (std::is_same_v<T, double>)
                                sum = float(double(sum) + (row[rx[i]] * double(X.w[i])) * double(Y.w[j]));
                            else
                                sum += (float(row[rx[i]]) * X.w[i]) * Y.w[j];
                        }
                    }
                    if constexpr (std::is_same_v<T, double>) out[tileOffset(x, y)] = double(storeBicubic<float>(sum));
                    else out[tileOffset(x, y)] = storeBicubic<T>(sum);
                }
            }
        }
    }
    };
    constexpr int64_t kTilesPerPart = 2;
    if (total <= kTilesPerPart) tiles(0, total);
    else parallelRanges(total, kTilesPerPart, 256, tiles);
}

// ---------------------------------------------------------------------------------------------
// Box means (method 5)

template <typename T>
struct BoxAcc {
    using Sum = std::conditional_t<std::is_integral_v<T>, uint64_t, T>;
    std::vector<Sum> sum = std::vector<Sum>(kSide * kSide);
    std::vector<int32_t> count = std::vector<int32_t>(kSide * kSide);
    void clear()
    {
        std::fill(sum.begin(), sum.end(), Sum(0));
        std::fill(count.begin(), count.end(), 0);
    }
    T mean(int k) const
    {
        const int c = count[size_t(k)];
        if constexpr (std::is_integral_v<T>) {
            // Power-of-two counts (whole boxes of 2 x 2, 4 x 4...) divide by a shift.
            if ((c & (c - 1)) == 0) return T((sum[size_t(k)] + uint64_t(c >> 1)) >> std::countr_zero(unsigned(c)));
            return T((sum[size_t(k)] + uint64_t(c >> 1)) / uint64_t(c));
        }
        else return T(sum[size_t(k)] / T(c));
    }
};

// Adds the samples of `part` (source coordinates, inside source tile n) to the accumulators:
// sample (sx, sy) goes to column (sx - left) / fx, row (sy - top) / fy.
template <typename T>
void accumulate(BoxAcc<T>& acc, const DataChannel* src, DataChannel::TileReadOnly& reader, int n,
                const RectT<int>& part, int64_t left, int64_t top, int fx, int fy)
{
    T flat;
    const bool isFlat = src->getTileMonotoneValue(n, &flat);
    const T* in = nullptr;
    if (!isFlat) {
        reader.switchTo(n);
        in = reader.dataT<T>();
        if (!in) return;
    }
    // The box column of every sample column of the part (it lies in one tile: at most 64).
    int column[kSide];
    int first = part.right, last = part.left - 1;
    for (int x = part.left; x < part.right; ++x) {
        const int64_t k = (x - left) / fx;
        column[x - part.left] = (k < 0 || k >= kSide) ? -1 : int(k);
        if (k >= 0 && k < kSide) {
            first = std::min(first, x);
            last = x;
        }
    }
    for (int y = part.top; y < part.bottom; ++y) {
        const int64_t l = (y - top) / fy;
        if (l < 0 || l >= kSide) continue;
        auto* const sums = acc.sum.data() + size_t(l) * kSide;
        int32_t* const counts = acc.count.data() + size_t(l) * kSide;
        const T* const row = isFlat ? nullptr : in + tileOffset(0, y);
        // Columns are visited left to right, so every box takes its samples in the same order.
        for (int x = first; x <= last; ++x) {
            const int k = column[x - part.left];
            if (k < 0) continue;
            sums[k] += isFlat ? flat : row[x & (kSide - 1)];
            ++counts[k];
        }
    }
}

// Writes the means of the accumulators over `P` into tile n of dst. A box that holds no source
// sample (sizes that are not the source size divided by the factor, rounded up) keeps its sample.
template <typename T>
void storeMeans(DataChannel* dst, int n, const RectT<int>& P, const BoxAcc<T>& acc)
{
    DataChannel::TileReadWrite writer(dst, n, DataChannel::TileReadWrite::LazyCheck);
    T* out = writer.dataT<T>();
    if (!out) return;
    for (int y = P.top; y < P.bottom; ++y)
        for (int x = P.left; x < P.right; ++x) {
            const int k = (y - P.top) * kSide + (x - P.left);
            if (acc.count[size_t(k)] > 0) out[tileOffset(x, y)] = acc.mean(k);
        }
}

}  // namespace

template <class T>
bool scaleDataBoxed(DataChannel* dst, const DataChannel* src, RectT<int> dstRect, RectT<int> srcRect, int fx, int fy)
{
    const RectT<int> D = dstRect & dst->bounds();
    const RectT<int> S = srcRect & src->bounds();
    if (dstRect.isEmpty() || D.isEmpty() || fx < 1 || fy < 1) return true;
    const TileSpan span(D.left / kSide, D.top / kSide, (D.right - 1) / kSide, (D.bottom - 1) / kSide);
    forTiles(span, [&](int64_t tileA, int64_t tileB) {
    BoxAcc<T> acc;
    DataChannel::TileReadOnly reader(src, -1);
    for (int64_t tile = tileA; tile < tileB; ++tile) {
        {
            const int tx = span.tx(tile), ty = span.ty(tile);
            const RectT<int> P = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & D;
            if (P.isEmpty()) continue;
            const int64_t left = srcRect.left + int64_t(P.left - dstRect.left) * fx;
            const int64_t top = srcRect.top + int64_t(P.top - dstRect.top) * fy;
            const int64_t right = left + int64_t(P.width()) * fx, bottom = top + int64_t(P.height()) * fy;
            const int64_t ml = std::max<int64_t>(left, S.left), mt = std::max<int64_t>(top, S.top);
            const int64_t mr = std::min<int64_t>(right, S.right), mb = std::min<int64_t>(bottom, S.bottom);
            if (S.isEmpty() || ml >= mr || mt >= mb) continue;
            const RectT<int> M{int(ml), int(mt), int(mr), int(mb)};
            acc.clear();
            bool any = false;
            for (int sty = M.top / kSide; sty <= (M.bottom - 1) / kSide; ++sty)
                for (int stx = M.left / kSide; stx <= (M.right - 1) / kSide; ++stx) {
                    const RectT<int> part =
                        RectT<int>(stx * kSide, sty * kSide, stx * kSide + kSide, sty * kSide + kSide) & M;
                    if (part.isEmpty()) continue;
                    accumulate(acc, src, reader, sty * src->tilesAcross() + stx, part, left, top, fx, fy);
                    any = true;
                }
            if (!any) continue;
            storeMeans(dst, ty * dst->tilesAcross() + tx, P, acc);
        }
    }
    }, 4, reductionThreadsOf(*dst, D, *src, S));
    return true;
}

template <class T>
bool scaleDataBoxed(DataChannel* dst, const DataChannel* src, int fx, int fy)
{
    if (fx < 1 || fy < 1) return true;
    const int dtw = std::max(1, dst->tilesAcross()), dth = std::max(1, dst->tilesDown());
    const TileSpan span(0, 0, dtw - 1, dth - 1);
    forTiles(span, [&](int64_t tileA, int64_t tileB) {
    std::optional<BoxAcc<T>> sums;  // made on first use: halving by 2 x 2 needs none
    DataChannel::TileReadOnly reader(src, -1);
    for (int64_t tile = tileA; tile < tileB; ++tile) {
        {
            const int tx = span.tx(tile), ty = span.ty(tile);
            const RectT<int> P = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & dst->bounds();
            if (P.isEmpty()) continue;
            if (fx == 2 && fy == 2 && dst != src) {
                const bool more = tile + 1 < tileB;  // the part's next tile
                BoxHalving::halveTile<T>(dst, src, tx, ty, more ? span.tx(tile + 1) : -1, more ? span.ty(tile + 1) : -1);
                continue;
            }
            if (!sums) sums.emplace();
            BoxAcc<T>& acc = *sums;
            acc.clear();
            bool any = false;
            const int64_t sty0 = int64_t(ty) * fy, stx0 = int64_t(tx) * fx;
            const int64_t sty1 = std::min<int64_t>(sty0 + fy, src->tilesDown());
            const int64_t stx1 = std::min<int64_t>(stx0 + fx, src->tilesAcross());
            for (int64_t sty = sty0; sty < sty1; ++sty)
                for (int64_t stx = stx0; stx < stx1; ++stx) {
                    const RectT<int> part = RectT<int>(int(stx * kSide), int(sty * kSide), int(stx * kSide + kSide),
                                                       int(sty * kSide + kSide)) &
                                            src->bounds();
                    if (part.isEmpty()) continue;
                    // Column ((stx - tx fx) 64 + c) / fx = (x - tx fx 64) / fx.
                    accumulate(acc, src, reader, int(sty * src->tilesAcross() + stx), part, stx0 * kSide,
                               sty0 * kSide, fx, fy);
                    any = true;
                }
            if (!any) continue;
            storeMeans(dst, ty * dst->tilesAcross() + tx, P, acc);
        }
    }
    }, fx == 2 && fy == 2 && dst != src ? BoxHalving::partTiles(span.count) : 4,
       reductionThreadsOf(*dst, dst->bounds(), *src, src->bounds()));
    return true;
}

template bool scaleDataBoxed<uint8_t>(DataChannel*, const DataChannel*, RectT<int>, RectT<int>, int, int);
template bool scaleDataBoxed<uint16_t>(DataChannel*, const DataChannel*, RectT<int>, RectT<int>, int, int);
template bool scaleDataBoxed<float>(DataChannel*, const DataChannel*, RectT<int>, RectT<int>, int, int);
template bool scaleDataBoxed<double>(DataChannel*, const DataChannel*, RectT<int>, RectT<int>, int, int);
template bool scaleDataBoxed<uint8_t>(DataChannel*, const DataChannel*, int, int);
template bool scaleDataBoxed<uint16_t>(DataChannel*, const DataChannel*, int, int);
template bool scaleDataBoxed<float>(DataChannel*, const DataChannel*, int, int);
template bool scaleDataBoxed<double>(DataChannel*, const DataChannel*, int, int);

namespace ns_Bicubic {

float nearWeight(float d) { return ((((d * 1.25f) + 0.75f) + (-3.0f)) * d) * d + 1.0f; }
float farWeight(float d) { return ((((d + (-5.0f)) * (-0.75f)) * d + (-6.0f)) * d) + 3.0f; }

RescaleWeights makeWeights(float u, int extent)
{
    RescaleWeights r;
    r.base = int(u);
    const float t = u - float(r.base);
    r.w[0] = farWeight(1.0f + t);
    r.w[1] = nearWeight(t);
    r.w[2] = nearWeight(1.0f - t);
    r.w[3] = farWeight(2.0f - t);
    r.border = r.base < 1 || r.base >= extent - 2;
    return r;
}

}  // namespace ns_Bicubic

namespace {

// 2 x 2 means through the pyramids' tile kernel, one destination tile at a time (the bits of
// `halve` with MeanRule). False, writing nothing, when the rectangles leave their channels or
// the channels are one.
bool halveMeansByTiles(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect, const RectT<int>& srcRect)
{
    if (!dst || !src || dst == src || srcRect.isEmpty() || !insideChannel(srcRect, *src) ||
        !insideChannel(dstRect, *dst) || dst->type() != src->type())
        return false;
    const PyramidMeans::MeanTileFn mean = PyramidMeans::meanTileFor(src->type());
    if (!mean) return false;
    const int tx0 = dstRect.left / kSide, tx1 = (dstRect.right - 1) / kSide;
    const TileSpan span(tx0, dstRect.top / kSide, tx1, (dstRect.bottom - 1) / kSide);
    forTiles(span, [&](int64_t tileA, int64_t tileB) {
        DataChannel::TileReadOnly reader(src, -1);
        for (int64_t tile = tileA; tile < tileB; ++tile) {
            const int tx = span.tx(tile), ty = span.ty(tile);
            const RectT<int> T = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & dstRect;
            if (T.isEmpty()) continue;
            // The source part that halves onto T (its edges lie on even coordinates inside).
            const RectT<int> S(std::max(2 * T.left, srcRect.left), std::max(2 * T.top, srcRect.top),
                               int(std::min<int64_t>(2 * int64_t(T.right), srcRect.right)),
                               int(std::min<int64_t>(2 * int64_t(T.bottom), srcRect.bottom)));
            const bool whole = T.width() == kSide && T.height() == kSide;
            DataChannel::TileReadWrite writer(dst, ty * dst->tilesAcross() + tx, DataChannel::TileReadWrite::LazyCheck,
                                              whole ? DataChannel::TileReadWrite::OverwriteAll
                                                    : DataChannel::TileReadWrite::KeepSamples);
            if (writer.data()) mean(writer.data(), reader, src, S);
        }
    }, 4, reductionThreadsOf(*dst, dstRect, *src, srcRect));
    return true;
}

}  // namespace

template <>
bool scaleData<ScaleHalveMean>(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect,
                               const RectT<int>& srcRect)
{
    const DataChannel::ReadScope reading(src != dst ? src : nullptr);
    if (!isHalvingOf(dstRect, srcRect)) return false;
    if (halveMeansByTiles(dst, src, dstRect, srcRect)) return true;
    return dispatchHalving<HalveWalk, MeanRule>(dst, src, srcRect);
}

template <>
bool scaleData<ScaleHalvePick>(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect,
                               const RectT<int>& srcRect)
{
    const DataChannel::ReadScope reading(src != dst ? src : nullptr);
    if (!isHalvingOf(dstRect, srcRect)) return false;
    return dispatchHalving<HalveWalk, PickRule>(dst, src, srcRect);
}

template <>
bool scaleData<ScaleNearest>(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect,
                             const RectT<int>& srcRect)
{
    const DataChannel::ReadScope reading(src != dst ? src : nullptr);
    switch (src->type()) {
    case TypeUInt8: nearest<1>(dst, src, dstRect, srcRect); return true;
    case TypeUInt16: nearest<2>(dst, src, dstRect, srcRect); return true;
    case TypeFloat: nearest<4>(dst, src, dstRect, srcRect); return true;
    case TypeDouble: nearest<8>(dst, src, dstRect, srcRect); return true;
    default: return false;
    }
}

template <>
bool scaleData<ScaleBicubic>(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect,
                             const RectT<int>& srcRect)
{
    const DataChannel::ReadScope reading(src != dst ? src : nullptr);
    switch (src->type()) {
    case TypeUInt8: bicubic<uint8_t>(dst, src, dstRect, srcRect); return true;
    case TypeUInt16: bicubic<uint16_t>(dst, src, dstRect, srcRect); return true;
    case TypeFloat: bicubic<float>(dst, src, dstRect, srcRect); return true;
    case TypeDouble: bicubic<double>(dst, src, dstRect, srcRect); return true;
    default: return false;
    }
}

template <>
bool scaleData<ScaleBoxed>(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect,
                           const RectT<int>& srcRect)
{
    const DataChannel::ReadScope reading(src != dst ? src : nullptr);
    const int srcW = srcRect.width(), srcH = srcRect.height(), dstW = dstRect.width(), dstH = dstRect.height();
    if (srcW < dstW || srcH < dstH) return scaleData<ScaleNearest>(dst, src, dstRect, srcRect);
    if (!isStandardType(src->type())) return false;
    if (dstW < 1 || dstH < 1) return true;
    const int fx = int((int64_t(srcW) + dstW - 1) / dstW), fy = int((int64_t(srcH) + dstH - 1) / dstH);
    const bool whole = srcRect == src->bounds() && dstRect == dst->bounds();
    switch (src->type()) {
    case TypeUInt8:
        whole ? scaleDataBoxed<uint8_t>(dst, src, fx, fy) : scaleDataBoxed<uint8_t>(dst, src, dstRect, srcRect, fx, fy);
        break;
    case TypeUInt16:
        whole ? scaleDataBoxed<uint16_t>(dst, src, fx, fy) : scaleDataBoxed<uint16_t>(dst, src, dstRect, srcRect, fx, fy);
        break;
    case TypeFloat:
        whole ? scaleDataBoxed<float>(dst, src, fx, fy) : scaleDataBoxed<float>(dst, src, dstRect, srcRect, fx, fy);
        break;
    default:
        whole ? scaleDataBoxed<double>(dst, src, fx, fy) : scaleDataBoxed<double>(dst, src, dstRect, srcRect, fx, fy);
        break;
    }
    return true;
}

}  // namespace Nemro::DataStorage
