#include "datastorage/pyramid/DataPyramid.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

#include <emmintrin.h>

#include <QtGlobal>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/ColorConversion.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PixelTransferDetail.h"
#include "datastorage/pixels/SampleConversion.h"
#include "datastorage/pyramid/BoxHalving.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/ScaleData.h"

#include "PyramidMeans.h"

namespace Nemro::DataStorage {

namespace {

using namespace TransferDetail;

constexpr int kSide = TileDescriptor::Side;

std::atomic<uint32_t> g_changeCounter{0};

inline int floorDiv(int v, int d) { return v >= 0 ? v / d : -((-int64_t(v) + d - 1) / d); }
inline int ceilDiv(int v, int d) { return int(v >= 0 ? (int64_t(v) + d - 1) / d : -((-int64_t(v)) / d)); }

// Grown outward to the 64-pixel grid.
RectT<int> alignToTiles(const RectT<int>& r)
{
    auto clamp32 = [](int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
    return RectT<int>(clamp32(int64_t(floorDiv(r.left, kSide)) * kSide), clamp32(int64_t(floorDiv(r.top, kSide)) * kSide),
                      clamp32(int64_t(ceilDiv(r.right, kSide)) * kSide),
                      clamp32(int64_t(ceilDiv(r.bottom, kSide)) * kSide));
}

inline int tilesOf(int extent) { return extent <= 0 ? 0 : int((int64_t(extent) + kSide - 1) / kSide); }

inline bool validSlot(int c) { return c >= 0 && c < PyramidLevel::SlotCount; }

inline int tileElement(int x, int y) { return (y & (kSide - 1)) * kSide + (x & (kSide - 1)); }

// ---------------------------------------------------------------------------------------------
// Level builds by 2x2 means. The rules: integers (tl + tr + bl + br) >> 2, floats
// (((tl + tr) + bl) + br) * 0.25; a lone column or row the rounded-up mean of its pair, a lone
// corner sample copied; a flat source tile gives its value unchanged.

template <typename T>
inline T meanOf4(T tl, T tr, T bl, T br)
{
    if constexpr (std::is_integral_v<T>) return T((uint32_t(tl) + tr + bl + br) >> 2);
    else return T((((tl + tr) + bl) + br) * T(0.25));
}

template <typename T>
inline T meanOf2(T a, T b)
{
    if constexpr (std::is_integral_v<T>) return T((uint32_t(a) + b + 1) >> 1);
    else return T((a + b) * T(0.5));
}

// n outputs from the 2n samples of two rows.
template <typename T>
void meanRow(T* o, const T* r0, const T* r1, int n)
{
    int k = 0;
    if constexpr (std::is_same_v<T, uint8_t>) {
        const __m128i low = _mm_set1_epi16(0x00ff);
        auto sums = [&](const T* a, const T* b) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
            const __m128i sx = _mm_add_epi16(_mm_and_si128(x, low), _mm_srli_epi16(x, 8));
            const __m128i sy = _mm_add_epi16(_mm_and_si128(y, low), _mm_srli_epi16(y, 8));
            return _mm_srli_epi16(_mm_add_epi16(sx, sy), 2);
        };
        for (; k + 16 <= n; k += 16) {
            const __m128i a = sums(r0 + 2 * k, r1 + 2 * k), b = sums(r0 + 2 * k + 16, r1 + 2 * k + 16);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), _mm_packus_epi16(a, b));
        }
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        const __m128i low = _mm_set1_epi32(0xffff);
        const __m128i bias32 = _mm_set1_epi32(0x8000);
        const __m128i bias16 = _mm_set1_epi16(int16_t(0x8000));
        auto sums = [&](const T* a, const T* b) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
            const __m128i sx = _mm_add_epi32(_mm_and_si128(x, low), _mm_srli_epi32(x, 16));
            const __m128i sy = _mm_add_epi32(_mm_and_si128(y, low), _mm_srli_epi32(y, 16));
            // 0..65535 moved to the signed range so that the signed pack keeps every value.
            return _mm_sub_epi32(_mm_srli_epi32(_mm_add_epi32(sx, sy), 2), bias32);
        };
        for (; k + 8 <= n; k += 8) {
            const __m128i a = sums(r0 + 2 * k, r1 + 2 * k), b = sums(r0 + 2 * k + 8, r1 + 2 * k + 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), _mm_xor_si128(_mm_packs_epi32(a, b), bias16));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        const __m128 quarter = _mm_set1_ps(0.25f);
        for (; k + 4 <= n; k += 4) {
            const __m128 a0 = _mm_loadu_ps(r0 + 2 * k), a1 = _mm_loadu_ps(r0 + 2 * k + 4);
            const __m128 b0 = _mm_loadu_ps(r1 + 2 * k), b1 = _mm_loadu_ps(r1 + 2 * k + 4);
            const __m128 tl = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 tr = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 bl = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 br = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1));
            _mm_storeu_ps(o + k, _mm_mul_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(tl, tr), bl), br), quarter));
        }
    }
    for (; k < n; ++k) o[k] = meanOf4(r0[2 * k], r0[2 * k + 1], r1[2 * k], r1[2 * k + 1]);
}

// Asks for `bytes` bytes at p (a multiple of 64 from a line start) to come into the
// second-level cache.
inline void fetchMeanLines(const void* p, int bytes)
{
    const char* c = static_cast<const char*>(p);
    for (int b = 0; b < bytes; b += 64) __builtin_prefetch(c + b, 0, 2);
}

// Writes destination tile `out` from the parts of the (up to four) source tiles inside `S`, the
// source rectangle of that destination tile; `reader` is an accessor on the source channel.
// `ahead` (null: none) holds the samples of the source tiles of the next destination tile, in
// the order this one's are read; the rows at the same places are asked for while these are read
// (each source tile is a page of its own, which the processor's prefetching does not enter before
// its first misses).
template <typename T>
void meanTile(T* out, DataChannel::TileReadOnly& reader, const DataChannel* src, const RectT<int>& S,
              const T* const* ahead = nullptr)
{
    const int tx0 = S.left / kSide, tx1 = (S.right - 1) / kSide;
    const int ty0 = S.top / kSide, ty1 = (S.bottom - 1) / kSide;
    int quadrant = -1;
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) {
            ++quadrant;
            const RectT<int> q = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & S;
            if (q.isEmpty()) continue;
            reader.switchTo(ty * src->tilesAcross() + tx);
            if (!reader.tile()) continue;
            const RectT<int> d(q.left / 2, q.top / 2, (q.right + 1) / 2, (q.bottom + 1) / 2);
            if (reader.tile()->state() == TileDescriptor::Monotone) {
                T value;
                reader.getMonotoneValue(&value);
                for (int y = d.top; y < d.bottom; ++y)
                    for (int x = d.left; x < d.right; ++x) out[tileElement(x, y)] = value;
                continue;
            }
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
            const int c0 = xa & (kSide - 1), o0 = (xa / 2) & (kSide - 1);
            const int cLast = (x1 - 1) & (kSide - 1), oLast = ((x1 - 1) / 2) & (kSide - 1);
            const T* const next = ahead ? ahead[quadrant] : nullptr;
            // A row that halves alone: horizontal pairs, its lone columns copied.
            auto loneRow = [&](int y) {
                const T* r = in + tileElement(0, y);
                T* o = out + tileElement(0, y / 2);
                if (leadX) o[oLead] = r[cLead];
                for (int k = 0; k < pairsX; ++k) o[o0 + k] = meanOf2(r[c0 + 2 * k], r[c0 + 2 * k + 1]);
                if (oddX) o[oLast] = r[cLast];
            };
            if (ya != y0) loneRow(y0);
            for (int y = ya; y < yEven; y += 2) {
                const T* r0 = in + tileElement(0, y);
                const T* r1 = in + tileElement(0, y + 1);
                T* o = out + tileElement(0, y / 2);
                if (next) fetchMeanLines(next + tileElement(0, y), int(2 * kSide * sizeof(T)));
                if (leadX) o[oLead] = meanOf2(r0[cLead], r1[cLead]);
                meanRow(o + o0, r0 + c0, r1 + c0, pairsX);
                if (oddX) o[oLast] = meanOf2(r0[cLast], r1[cLast]);
            }
            if (oddY) loneRow(y1 - 1);
        }
}

template <typename T>
void meanTileOf(void* out, DataChannel::TileReadOnly& reader, const DataChannel* src, const RectT<int>& S)
{
    meanTile<T>(static_cast<T*>(out), reader, src, S);
}

template <typename T>
void meanTileAheadOf(void* out, DataChannel::TileReadOnly& reader, DataChannel::TileReadOnly (&aheadReaders)[4],
                     const DataChannel* src, const RectT<int>& S, const RectT<int>& next)
{
    const T* ahead[4] = {nullptr, nullptr, nullptr, nullptr};
    if (!next.isEmpty()) {
        const int tx0 = next.left / kSide, tx1 = (next.right - 1) / kSide;
        const int ty0 = next.top / kSide, ty1 = (next.bottom - 1) / kSide;
        int q = 0;
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1 && q < 4; ++tx, ++q) {
                DataChannel::TileReadOnly& r = aheadReaders[q];
                r.switchTo(ty * src->tilesAcross() + tx);
                if (r.tile() && r.tile()->state() != TileDescriptor::Monotone) ahead[q] = r.dataT<T>();
            }
    }
    meanTile<T>(static_cast<T*>(out), reader, src, S, ahead);
}

}  // namespace

bool PyramidMeans::readsMostOf(const DataChannel& src, int64_t tiles)
{
    return 8 * tiles >= int64_t(src.tileCount());
}

PyramidMeans::MeanTileAheadFn PyramidMeans::meanTileAheadFor(int type)
{
    switch (type) {
    case TypeUInt8: return &meanTileAheadOf<uint8_t>;
    case TypeUInt16: return &meanTileAheadOf<uint16_t>;
    case TypeFloat: return &meanTileAheadOf<float>;
    case TypeDouble: return &meanTileAheadOf<double>;
    default: return nullptr;
    }
}


PyramidMeans::MeanTileFn PyramidMeans::meanTileFor(int type)
{
    switch (type) {
    case TypeUInt8: return &meanTileOf<uint8_t>;
    case TypeUInt16: return &meanTileOf<uint16_t>;
    case TypeFloat: return &meanTileOf<float>;
    case TypeDouble: return &meanTileOf<double>;
    default: return nullptr;
    }
}

using PyramidMeans::MeanTileAheadFn;
using PyramidMeans::MeanTileFn;
using PyramidMeans::meanTileAheadFor;
using PyramidMeans::meanTileFor;
using PyramidMeans::readsMostOf;

DataPalette::~DataPalette() = default;

int CalcPyramidLevels(const SizeT<int>& size)
{
    int t = std::max(tilesOf(size.width), tilesOf(size.height));
    if (t < 1) return 0;
    if (t == 1) return 1;
    int n = 1, previous;
    do {
        ++n;
        previous = t;
        t = (t + 1) >> 1;
    } while (previous > 2);
    return n;
}

SizeT<int> halvedLevelSize(const SizeT<int>& s)
{
    return SizeT<int>(std::max(1, int((int64_t(s.width) + 1) >> 1)), std::max(1, int((int64_t(s.height) + 1) >> 1)));
}

// =============================================================================================
// PyramidLevel

PyramidLevel::PyramidLevel(const PyramidLevel& other)
    : m_pyramid(other.m_pyramid), m_size(other.m_size), m_tilesAcross(other.m_tilesAcross),
      m_tilesDown(other.m_tilesDown), m_index(other.m_index), m_invalidRegion(other.m_invalidRegion),
      m_validWords(other.m_validWords)
{
    for (int c = 0; c < SlotCount; ++c)
        if (other.m_channels[c]) m_channels[c] = new DataChannel(*other.m_channels[c]);
}

PyramidLevel& PyramidLevel::operator=(const PyramidLevel& other)
{
    if (this == &other) return *this;
    PyramidLevel copy(other);
    std::swap(m_pyramid, copy.m_pyramid);
    std::swap(m_size, copy.m_size);
    std::swap(m_tilesAcross, copy.m_tilesAcross);
    std::swap(m_tilesDown, copy.m_tilesDown);
    std::swap(m_index, copy.m_index);
    for (int c = 0; c < SlotCount; ++c) std::swap(m_channels[c], copy.m_channels[c]);
    std::swap(m_invalidRegion, copy.m_invalidRegion);
    std::swap(m_validWords, copy.m_validWords);
    return *this;
}

PyramidLevel::~PyramidLevel() = default;

void PyramidLevel::Init(DataPyramid* owner, int index, const SizeT<int>& size, const PixelFormat& format,
                        bool noChannels)
{
    m_pyramid = owner;
    m_index = index;
    m_size = size;
    m_tilesAcross = tilesOf(size.width);
    m_tilesDown = tilesOf(size.height);
    for (auto& c : m_channels) c.reset();
    if (!noChannels) {
        for (int i = 0; i < format.count(); ++i) {
            const ChannelDescriptor& e = format.entry(i);
            if (e.channel > 0 && e.channel < SlotCount) m_channels[e.channel] = new DataChannel(size, e.type);
        }
    }
    m_invalidRegion = bounds();
    if (isBase()) m_validWords.clear();
    else m_validWords.assign(size_t(m_tilesAcross) * size_t(m_tilesDown), 0u);
    if (index == 0 && owner) owner->m_updatedRegion = m_invalidRegion;
}

bool PyramidLevel::isBase() const { return !m_pyramid || m_pyramid->m_baseLevel == m_index; }

uint32_t PyramidLevel::validWord(int n) const
{
    if (isBase()) return ~0u;
    return n >= 0 && size_t(n) < m_validWords.size() ? m_validWords[size_t(n)] : 0u;
}

const DataChannel* PyramidLevel::rawChannel(Channel c) const { return validSlot(c) ? m_channels[c].get() : nullptr; }

DataChannel* PyramidLevel::makePrivate(Channel c) const
{
    if (!validSlot(c)) return nullptr;
    DataChannel::ptr_t& slot = m_channels[c];
    if (slot && slot->refCount() >= 2) slot = new DataChannel(*slot);
    return slot.get();
}

void PyramidLevel::allInvalid()
{
    m_invalidRegion = bounds();
    if (isBase()) m_validWords.clear();
    else m_validWords.assign(size_t(m_tilesAcross) * size_t(m_tilesDown), 0u);
}

RectT<int> PyramidLevel::sourceOf(int tx, int ty, const PyramidLevel& source, bool enlarge, RectT<int>& T) const
{
    T = RectT<int>(tx * kSide, ty * kSide, std::min(tx * kSide + kSide, m_size.width),
                   std::min(ty * kSide + kSide, m_size.height));
    RectT<int> S = enlarge ? RectT<int>(32 * tx, 32 * ty, (T.right + 1) / 2, (T.bottom + 1) / 2)
                           : RectT<int>(128 * tx, 128 * ty, 2 * T.right, 2 * T.bottom);
    if (!S.isEmpty()) S &= source.bounds();
    return S;
}

void PyramidLevel::plan(const RectT<int>& rect, Channel c, std::vector<Build>& chain) const
{
    const RectT<int> g = alignToTiles(rect);
    if (!g.isEmpty()) m_invalidRegion.Exclude(g);
    if (isBase() || c < 1 || c >= SlotCount || !m_channels[c]) return;
    if (m_tilesAcross < 1 || m_tilesDown < 1) return;

    const int tx0 = std::clamp(g.left / kSide, 0, m_tilesAcross - 1);
    const int ty0 = std::clamp(g.top / kSide, 0, m_tilesDown - 1);
    const int tx1 = std::clamp(std::max(tx0 + 1, ceilDiv(g.right, kSide)), tx0 + 1, m_tilesAcross);
    const int ty1 = std::clamp(std::max(ty0 + 1, ceilDiv(g.bottom, kSide)), ty0 + 1, m_tilesDown);

    const DataPyramid* p = m_pyramid;
    const bool enlarge = m_index < p->m_baseLevel;
    const PyramidLevel& source = p->m_levels[size_t(enlarge ? m_index + 1 : m_index - 1)];
    const uint32_t bit = 1u << c;
    auto sourceRect = [&](int tx, int ty, RectT<int>& T) { return sourceOf(tx, ty, source, enlarge, T); };
    // The source parts of every tile still to compute are brought up to date first (in one
    // call, so that the level below computes its tiles in parallel too); then this level's
    // tiles, which write distinct tiles.
    RectT<int> need;
    bool any = false;
    for (int ty = ty0; ty < ty1; ++ty)
        for (int tx = tx0; tx < tx1; ++tx) {
            if (m_validWords[size_t(ty) * size_t(m_tilesAcross) + size_t(tx)] & bit) continue;
            RectT<int> T;
            const RectT<int> S = sourceRect(tx, ty, T);
            any = true;
            if (!S.isEmpty()) need = need.isEmpty() ? S : RectT<int>(std::min(need.left, S.left), std::min(need.top, S.top),
                                                                    std::max(need.right, S.right), std::max(need.bottom, S.bottom));
        }
    if (!any) return;
    if (!need.isEmpty()) source.plan(need, c, chain);
    chain.push_back(Build{tx0, ty0, tx1, ty1});
    chain.back().level = this;
}

void PyramidLevel::ValidateData(const RectT<int>& rect, Channel c) const
{
    std::vector<Build> chain;
    plan(rect, c, chain);
    if (buildInBlocks(chain, c)) return;
    for (const Build& b : chain) b.level->build(b, c);
}

bool PyramidLevel::buildInBlocks(const std::vector<Build>& chain, Channel c)
{
    const int count = int(chain.size());
    if (count < 2) return false;
    const DataPyramid* p = chain.front().level->m_pyramid;
    if (bool(p->m_palette) || p->m_averageLevels == 0) return false;
    for (int r = 0; r < count; ++r) {
        const PyramidLevel& l = *chain[size_t(r)].level;
        if (l.m_index <= p->m_baseLevel || (r > 0 && l.m_index != chain[size_t(r - 1)].level->m_index + 1)) return false;
        const DataChannel* d = l.m_channels[c].get();
        const DataChannel* s = p->m_levels[size_t(l.m_index - 1)].m_channels[c].get();
        if (!d || !s || d->type() != s->type() || !meanTileFor(s->type())) return false;
    }
    // Chain entries 0 to block - 1 go block by block (a block: one tile of chain entry block - 1
    // with the tiles below it that it is built from; a tile's source lies in its own block or was
    // up to date already), the entries above level by level.
    const int block = PyramidMeans::blockLevel(count, [&](int r) {
        const PyramidLevel& l = *chain[size_t(r - 1)].level;
        return int64_t(l.m_tilesAcross) * l.m_tilesDown;
    });
    if (block < 2) return false;
    struct Step {
        const PyramidLevel* level;
        DataChannel* d;
        const DataChannel* s;
        const PyramidLevel* source;
        Build range;
        int shift;
    };
    std::vector<Step> steps;
    int bx0 = INT_MAX, by0 = INT_MAX, bx1 = 0, by1 = 0;
    for (int r = 0; r < block; ++r) {
        const Build& b = chain[size_t(r)];
        const PyramidLevel* l = b.level;
        const PyramidLevel* source = &p->m_levels[size_t(l->m_index - 1)];
        const int shift = block - 1 - r;
        steps.push_back(Step{l, l->makePrivate(c), source->m_channels[c].get(), source, b, shift});
        bx0 = std::min(bx0, b.tx0 >> shift);
        by0 = std::min(by0, b.ty0 >> shift);
        bx1 = std::max(bx1, ((b.tx1 - 1) >> shift) + 1);
        by1 = std::max(by1, ((b.ty1 - 1) >> shift) + 1);
    }
    const MeanTileFn mean = meanTileFor(steps.front().s->type());
    const uint32_t bit = 1u << c;
    const int blocksAcross = bx1 - bx0;
    const int64_t blocks = int64_t(blocksAcross) * (by1 - by0);
    // Streamed: the lowest level's source (which nothing writes during the call) read under a
    // read scope when the call reads most of it, the replaced tiles given back in batches, and
    // the source tiles of the lowest level's next tile in the block fetched while the one before
    // is built; the levels above read tiles this part has just written.
    const bool streamed = pyramidPathOptions().streamedBuilds;
    const MeanTileAheadFn meanAhead = streamed ? meanTileAheadFor(steps.front().s->type()) : nullptr;
    const bool fetch = meanAhead && BoxHalving::fetchesAhead(*steps.front().s);
    const Build& lowest = chain.front();
    const int64_t lowestTiles = int64_t(lowest.tx1 - lowest.tx0) * (lowest.ty1 - lowest.ty0);
    const DataChannel* lowestSource = steps.front().s;
    const DataChannel::ReadScope reading(streamed && readsMostOf(*lowestSource, lowestTiles) ? lowestSource : nullptr);
    parallelRanges(blocks, 1, blocks, [&](int64_t a, int64_t e) {
        // Each tile is written in a one-tile channel of this part and then handed to the level
        // (as in the level-by-level build: no tile is allocated under a slot lock of the level
        // channel); a tile at the level's edge in a channel of its own size, so that its edges
        // are the level's edges.
        const DataChannel::ptr_t whole(new DataChannel(SizeT<int>(kSide, kSide), steps.front().d->type()));
        std::optional<DataChannel::ReleaseBatch> batch;
        if (streamed) batch.emplace();
        DataChannel::TileReadOnly readers[3];
        for (int r = 0; r < block; ++r) readers[r] = DataChannel::TileReadOnly(steps[size_t(r)].s, -1);
        DataChannel::TileReadOnly ahead[4] = {{steps.front().s, -1}, {steps.front().s, -1}, {steps.front().s, -1},
                                              {steps.front().s, -1}};
        for (int64_t i = a; i < e; ++i) {
            const int bx = bx0 + int(i % blocksAcross), by = by0 + int(i / blocksAcross);
            for (int r = 0; r < block; ++r) {
                const Step& st = steps[size_t(r)];
                const PyramidLevel& l = *st.level;
                const int x0 = std::max(st.range.tx0, bx << st.shift), x1 = std::min(st.range.tx1, (bx + 1) << st.shift);
                const int y0 = std::max(st.range.ty0, by << st.shift), y1 = std::min(st.range.ty1, (by + 1) << st.shift);
                // The source of the next stale tile of this block's lowest level after (tx, ty).
                auto nextSource = [&](int tx, int ty) {
                    RectT<int> next;
                    for (int y = ty, x = tx + 1; y < y1; ++y, x = x0)
                        for (; x < x1; ++x) {
                            if (l.m_validWords[size_t(y) * size_t(l.m_tilesAcross) + size_t(x)] & bit) continue;
                            RectT<int> NT;
                            return l.sourceOf(x, y, *st.source, false, NT);
                        }
                    return next;
                };
                for (int ty = y0; ty < y1; ++ty)
                    for (int tx = x0; tx < x1; ++tx) {
                        uint32_t& word = l.m_validWords[size_t(ty) * size_t(l.m_tilesAcross) + size_t(tx)];
                        if (word & bit) continue;
                        word |= bit;
                        RectT<int> T;
                        const RectT<int> S = l.sourceOf(tx, ty, *st.source, false, T);
                        if (S.isEmpty() || !isHalvingOf(T, S)) continue;
                        const int n = ty * l.m_tilesAcross + tx;
                        const bool full = T.width() == kSide && T.height() == kSide;
                        DataChannel::ptr_t edge;
                        DataChannel* one = whole.get();
                        if (!full) {
                            edge = new DataChannel(SizeT<int>(T.width(), T.height()), st.d->type());
                            one = edge.get();
                            one->tileCopy(0, *st.d, n);
                        }
                        {
                            DataChannel::TileReadWrite writer(one, 0, DataChannel::TileReadWrite::LazyCheck,
                                                              full ? DataChannel::TileReadWrite::OverwriteAll
                                                                   : DataChannel::TileReadWrite::KeepSamples);
                            if (writer.data()) {
                                if (r == 0 && meanAhead)
                                    meanAhead(writer.data(), readers[r], ahead, st.s, S,
                                              fetch ? nextSource(tx, ty) : RectT<int>());
                                else
                                    mean(writer.data(), readers[r], st.s, S);
                            }
                        }
                        one->isTileMonotone(0);
                        st.d->tileCopy(n, *one, 0);
                    }
            }
        }
    });
    for (int r = block; r < count; ++r) chain[size_t(r)].level->build(chain[size_t(r)], c);
    return true;
}

// This level's tiles, which write distinct tiles, run in rows on the worker pool.
void PyramidLevel::build(const Build& range, Channel c) const
{
    const int tx0 = range.tx0, ty0 = range.ty0, tx1 = range.tx1, ty1 = range.ty1;
    const DataPyramid* p = m_pyramid;
    const bool enlarge = m_index < p->m_baseLevel;
    const PyramidLevel& source = p->m_levels[size_t(enlarge ? m_index + 1 : m_index - 1)];
    const bool pick = bool(p->m_palette) || p->m_averageLevels == 0;
    const uint32_t bit = 1u << c;
    auto sourceRect = [&](int tx, int ty, RectT<int>& T) { return sourceOf(tx, ty, source, enlarge, T); };
    DataChannel* d = makePrivate(c);
    const DataChannel* s = source.m_channels[c].get();
    const int64_t grain = std::max(1, 8 / (tx1 - tx0));
    const MeanTileFn mean = !enlarge && !pick && d && s && d->type() == s->type() ? meanTileFor(s->type()) : nullptr;
    if (mean && pyramidPathOptions().streamedBuilds) {
        buildStreamed(range, c);
        return;
    }
    if (mean) {
        // Each part writes its tiles into a channel of its own (one tile row of this level's
        // width, so that its edge tiles are the level's edge tiles) and then hands each finished
        // tile to the level: new tiles are made without holding the level channel's lock, which
        // all parts share.
        parallelRanges(int64_t(ty1) - ty0, grain, 256, [&](int64_t a, int64_t b) {
            DataChannel::TileReadOnly reader(s, -1);
            for (int ty = ty0 + int(a); ty < ty0 + int(b); ++ty) {
                const DataChannel::ptr_t row(
                    new DataChannel(SizeT<int>(m_size.width, std::min(kSide, m_size.height - ty * kSide)), d->type()));
                for (int tx = tx0; tx < tx1; ++tx) {
                    uint32_t& word = m_validWords[size_t(ty) * size_t(m_tilesAcross) + size_t(tx)];
                    if (word & bit) continue;
                    word |= bit;
                    RectT<int> T;
                    const RectT<int> S = sourceRect(tx, ty, T);
                    if (S.isEmpty() || !isHalvingOf(T, S)) continue;
                    const int n = ty * m_tilesAcross + tx;
                    // A tile at the level's edge keeps what lies beyond the edge; a whole tile is
                    // written over entirely.
                    const bool whole = T.width() == kSide && T.height() == kSide;
                    if (!whole) row->tileCopy(tx, *d, n);
                    {
                        DataChannel::TileReadWrite writer(row.get(), tx, DataChannel::TileReadWrite::LazyCheck,
                                                          whole ? DataChannel::TileReadWrite::OverwriteAll
                                                                : DataChannel::TileReadWrite::KeepSamples);
                        if (writer.data()) mean(writer.data(), reader, s, S);
                    }
                    row->isTileMonotone(tx);  // a pending single-value check runs here, not under the level's lock
                    d->tileCopy(n, *row, tx);
                }
            }
        });
        return;
    }
    parallelRanges(int64_t(ty1) - ty0, grain, 256, [&](int64_t a, int64_t b) {
        for (int ty = ty0 + int(a); ty < ty0 + int(b); ++ty) {
            for (int tx = tx0; tx < tx1; ++tx) {
                uint32_t& word = m_validWords[size_t(ty) * size_t(m_tilesAcross) + size_t(tx)];
                if (word & bit) continue;
                word |= bit;
                RectT<int> T;
                const RectT<int> S = sourceRect(tx, ty, T);
                if (!d || !s) continue;
                if (enlarge) scaleData<ScaleNearest>(d, s, T, S);
                else if (pick) scaleData<ScaleHalvePick>(d, s, T, S);
                else scaleData<ScaleHalveMean>(d, s, T, S);
            }
        }
    });
}

// The means of one level over the worker pool, the source read under a read scope when the call
// reads most of it (nothing writes the level below while this level is built), the zero tiles that the parts' writers
// replace given back in batches, and for sources larger than the caches the source tiles of each
// part's next tile fetched while it builds the one before. The same tiles as `build`.
void PyramidLevel::buildStreamed(const Build& range, Channel c) const
{
    const int tx0 = range.tx0, ty0 = range.ty0, tx1 = range.tx1, ty1 = range.ty1;
    const DataPyramid* p = m_pyramid;
    const PyramidLevel& source = p->m_levels[size_t(m_index - 1)];
    const uint32_t bit = 1u << c;
    DataChannel* d = makePrivate(c);
    const DataChannel* s = source.m_channels[c].get();
    const PyramidMeans::MeanTileAheadFn mean = PyramidMeans::meanTileAheadFor(s->type());
    const bool fetch = BoxHalving::fetchesAhead(*s);
    const int across = tx1 - tx0;
    const int64_t tiles = int64_t(across) * (ty1 - ty0);
    const DataChannel::ReadScope reading(readsMostOf(*s, tiles) ? s : nullptr);
    // Parts of whole tile rows where there are rows enough for the threads, else runs of tiles in
    // row order of about a 32nd of the level, 4 to 16 (a level of few rows still gives every
    // thread work, and a part's tiles after its first have their sources fetched ahead).
    const int64_t part = std::max<int64_t>(BoxHalving::partTiles(tiles), std::min<int64_t>(across, tiles / 64));
    // On the threads its bytes are worth: each tile written reads four (the small levels at the
    // top of a pyramid are calls of a few tiles).
    const int threads = BoxHalving::reductionThreads(tiles * 5 * kSide * kSide * int64_t(d->elementSize()));
    parallelRanges(tiles, part, 256, [&](int64_t a, int64_t b) {
        const DataChannel::ReleaseBatch batch;
        DataChannel::TileReadOnly reader(s, -1);
        DataChannel::TileReadOnly ahead[4] = {{s, -1}, {s, -1}, {s, -1}, {s, -1}};
        // Each tile is written in a one-tile channel of this part and then handed to the level (a
        // whole tile's writer replaces the tile the level took before by a fresh one); a tile at
        // the level's edge in a channel of its own size, so that its edges are the level's edges.
        const DataChannel::ptr_t one(new DataChannel(SizeT<int>(kSide, kSide), d->type()));
        auto stale = [&](int64_t i, int& tx, int& ty) {
            tx = tx0 + int(i % across);
            ty = ty0 + int(i / across);
            return (m_validWords[size_t(ty) * size_t(m_tilesAcross) + size_t(tx)] & bit) == 0;
        };
        for (int64_t i = a; i < b; ++i) {
            int tx, ty;
            if (!stale(i, tx, ty)) continue;
            m_validWords[size_t(ty) * size_t(m_tilesAcross) + size_t(tx)] |= bit;
            RectT<int> T;
            const RectT<int> S = sourceOf(tx, ty, source, false, T);
            if (S.isEmpty() || !isHalvingOf(T, S)) continue;
            RectT<int> next;
            if (fetch) {
                for (int64_t j = i + 1; j < b; ++j) {
                    int nx, ny;
                    if (!stale(j, nx, ny)) continue;
                    RectT<int> NT;
                    next = sourceOf(nx, ny, source, false, NT);
                    break;
                }
            }
            const int n = ty * m_tilesAcross + tx;
            const bool whole = T.width() == kSide && T.height() == kSide;
            DataChannel::ptr_t edge;
            DataChannel* to = one.get();
            if (!whole) {
                edge = new DataChannel(SizeT<int>(T.width(), T.height()), d->type());
                to = edge.get();
                to->tileCopy(0, *d, n);
            }
            {
                DataChannel::TileReadWrite writer(to, 0, DataChannel::TileReadWrite::LazyCheck,
                                                  whole ? DataChannel::TileReadWrite::OverwriteAll
                                                        : DataChannel::TileReadWrite::KeepSamples);
                if (writer.data()) mean(writer.data(), reader, ahead, s, S, next);
            }
            to->isTileMonotone(0);  // a pending single-value check runs here, not under the level's lock
            d->tileCopy(n, *to, 0);
        }
    }, threads);
}

void PyramidLevel::InvalidateData(const RectT<int>& rect, Channel c)
{
    if (rect.isEmpty()) return;
    RectT<int> A = alignToTiles(rect);
    if (!A.isEmpty()) A &= bounds();
    const bool grew = !A.isEmpty() && m_invalidRegion.Include(A);
    DataPyramid* p = m_pyramid;
    if (!p) return;
    const bool base = isBase();
    if (base && !A.isEmpty()) {
        const int s = m_index;
        auto up = [s](int v) { return int(std::clamp<int64_t>(int64_t(v) << s, INT_MIN, INT_MAX)); };
        p->m_updatedRegion.Include(RectT<int>(up(A.left), up(A.top), up(A.right), up(A.bottom)));
    }
    if (!grew) return;
    if (!base) {
        const int tx0 = A.left / kSide, ty0 = A.top / kSide;
        const int tx1 = std::min(std::max(tx0 + 1, ceilDiv(A.right, kSide)), m_tilesAcross);
        const int ty1 = std::min(std::max(ty0 + 1, ceilDiv(A.bottom, kSide)), m_tilesDown);
        bool any = false;
        for (int ty = ty0; ty < ty1; ++ty)
            for (int tx = tx0; tx < tx1; ++tx) {
                uint32_t& word = m_validWords[size_t(ty) * size_t(m_tilesAcross) + size_t(tx)];
                if (word) any = true;
                word = 0;
            }
        if (!any) return;
    }
    const int count = int(p->m_levels.size());
    if (m_index + 1 < count && m_index >= p->m_baseLevel)
        p->m_levels[size_t(m_index + 1)].InvalidateData(
            RectT<int>(A.left / 2, A.top / 2, (A.right + 1) / 2, (A.bottom + 1) / 2), c);
    if (m_index >= 1 && m_index <= p->m_baseLevel)
        p->m_levels[size_t(m_index - 1)].InvalidateData(
            RectT<int>(2 * A.left, 2 * A.top, int(std::min<int64_t>(2 * int64_t(A.right), INT_MAX)),
                       int(std::min<int64_t>(2 * int64_t(A.bottom), INT_MAX))),
            c);
}

const DataChannel* PyramidLevel::channelReadOnly(const RectT<int>& rect, Channel c) const
{
    if (!validSlot(c)) return nullptr;
    const RectT<int> r = rect & bounds();
    if (!rect.isEmpty() && !r.isEmpty()) ValidateData(r, c);
    return m_channels[c].get();
}

DataChannel* PyramidLevel::channelWriteOnly(const RectT<int>& rect, Channel c)
{
    if (!validSlot(c)) return nullptr;
    InvalidateData(rect, c);
    return makePrivate(c);
}

PixelFormat PyramidLevel::pixelFormat(ChannelFilter filter) const
{
    PixelFormat f;
    for (int c = 1; c < SlotCount; ++c)
        if (m_channels[c] && filterSelects(filter & 3, c)) f.addChannel(Channel(c), m_channels[c]->type());
    return f;
}

ChannelSet PyramidLevel::channelSet(ChannelFilter filter) const
{
    ChannelSet s;
    for (int c = 1; c < SlotCount; ++c)
        if (m_channels[c] && filterSelects(filter & 3, c)) s.addChannel(Channel(c));
    return s;
}

int PyramidLevel::channelType(Channel c) const
{
    if (c == ChannelNone) {
        for (int k = 1; k < SlotCount; ++k)
            if (m_channels[k]) return m_channels[k]->type();
        return 0;
    }
    return validSlot(c) && m_channels[c] ? m_channels[c]->type() : 0;
}

int PyramidLevel::channelCount() const
{
    int n = 0;
    for (const auto& c : m_channels)
        if (c) ++n;
    return n;
}

bool PyramidLevel::hasChannel(Channel c) const { return validSlot(c) && m_channels[c]; }

const PalettePtr& PyramidLevel::palette() const
{
    static const PalettePtr none;
    return m_pyramid ? m_pyramid->m_palette : none;
}

const ProfilePtr& PyramidLevel::profile() const
{
    static const ProfilePtr none;
    return m_pyramid ? m_pyramid->m_profile : none;
}

// =============================================================================================
// DataPyramid

namespace {
SizeT<int> orDefault(const SizeT<int>& s) { return s.width <= 0 || s.height <= 0 ? SizeT<int>(64, 64) : s; }
}  // namespace

DataPyramid::DataPyramid() = default;

DataPyramid::DataPyramid(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(3);
    const bool empty = plane.size().isEmpty();
    Init(orDefault(plane.size()), format, plane.palette(), plane.profile(), !empty);
    if (empty || m_levels.empty()) return;
    PyramidLevel& l0 = m_levels[0];
    for (int i = 0; i < format.count(); ++i) {
        const int c = format.entry(i).channel;
        if (c > 0 && c < PyramidLevel::SlotCount)
            l0.m_channels[c] = const_cast<DataChannel*>(plane.channelReadOnly(Channel(c)));
    }
}

DataPyramid::DataPyramid(const PalettePtr& palette, const SizeT<int>& size, const ProfilePtr& profile)
{
    m_averageLevels = 0;
    Init(orDefault(size), PixelFormat({Indexed}, TypeUInt8), palette, profile, false);
}

DataPyramid::DataPyramid(const ChannelSet& channels, ChannelType type, const SizeT<int>& size, const ProfilePtr& profile)
{
    Init(orDefault(size), PixelFormat(channels, type), PalettePtr(), profile, false);
}

DataPyramid::DataPyramid(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile)
{
    Init(orDefault(size), format, PalettePtr(), profile, false);
}

DataPyramid::DataPyramid(const DataPyramid& other)
    : QObject(), m_baseLevel(other.m_baseLevel), m_levels(other.m_levels), m_palette(other.m_palette),
      m_profile(other.m_profile), m_averageLevels(other.m_averageLevels)
{
    if (!m_levels.empty()) m_updatedRegion = m_levels[0].bounds();
    for (PyramidLevel& l : m_levels) l.m_pyramid = this;
}

DataPyramid::~DataPyramid()
{
    // The level channels that only this pyramid holds free their tiles on the worker pool, a
    // channel a part: a pyramid of 64 Mpx frees some twenty thousand tiles.
    std::vector<DataChannel::ptr_t> owned;
    int64_t tiles = 0;
    for (PyramidLevel& l : m_levels)
        for (DataChannel::ptr_t& c : l.m_channels)
            if (c && c->refCount() == 1 && c->tileCount() >= 64) {
                tiles += c->tileCount();
                owned.push_back(std::move(c));
            }
    if (owned.size() >= 2 && tiles >= 4096)
        parallelFor(int64_t(owned.size()), [&](int64_t i) { owned[size_t(i)].reset(); });
}

void DataPyramid::Init(SizeT<int> size, const PixelFormat& format, const PalettePtr& palette,
                       const ProfilePtr& profile, bool noBaseChannels)
{
    if (std::max(tilesOf(size.width), tilesOf(size.height)) < 1) size = SizeT<int>(64, 64);
    bool first = true;
    int firstType = 0;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelDescriptor& e = format.entry(i);
        if (e.channel == ChannelNone) continue;
        if (e.channel < 1 || e.channel > 16) qFatal("Unsupported ChannelId: %d\n", e.channel);
        if (e.channel == Indexed && !palette) qFatal("For indexed mode, palette must be defined\n");
        if (e.channel != Indexed && palette) qFatal("Unsupported ChannelId: %d with palette\n", e.channel);
        if (!isStandardType(e.type)) qFatal("Unsupported ChannelType: %d\n", e.type);
        if (first) {
            first = false;
            firstType = e.type;
            if (palette && e.type != TypeUInt8) qFatal("Palette supported only 8bit channel type\n");
        } else if (e.type != firstType) {
            qFatal("Expected ChannelType: %d\n", firstType);
        }
    }
    m_palette = palette;
    m_profile = profile;
    m_baseLevel = 0;
    const int n = std::max(1, CalcPyramidLevels(size));
    m_levels.resize(size_t(n));
    SizeT<int> s = size;
    for (int i = 0; i < n; ++i) {
        m_levels[size_t(i)].Init(this, i, s, format, i == 0 && noBaseChannels);
        s = halvedLevelSize(s);
    }
}

uint32_t DataPyramid::nextChangeNumber()
{
    uint32_t cur = g_changeCounter.load(std::memory_order_relaxed), next;
    do {
        next = cur + 1;
        if (next == 0) next = 1;
    } while (!g_changeCounter.compare_exchange_weak(cur, next, std::memory_order_relaxed));
    return next;
}

void DataPyramid::setChangeCounter(uint32_t value) { g_changeCounter.store(value); }

bool DataPyramid::sameLayout(const PyramidLevel& level0, const SizeT<int>& size, int type, const ChannelSet& set,
                             bool hasPalette) const
{
    return level0.size() == size && level0.channelType(ChannelNone) == type && level0.channelSet(3) == set &&
           bool(m_palette) == hasPalette;
}

void DataPyramid::moveBase(int b)
{
    if (b == m_baseLevel || b < 0 || b >= int(m_levels.size())) return;
    m_baseLevel = b;
    for (PyramidLevel& l : m_levels) l.allInvalid();
    m_updatedRegion = m_levels[0].bounds();
}

DataPyramid& DataPyramid::operator=(const PixelPlane& plane)
{
    SizeT<int> eff = plane.size();
    if (std::max(tilesOf(eff.width), tilesOf(eff.height)) < 1) eff = SizeT<int>(64, 64);
    if (!m_levels.empty() && !plane.size().isEmpty() &&
        sameLayout(m_levels[0], eff, plane.channelType(ChannelNone), plane.channelSet(FilterAll), bool(plane.palette()))) {
        PyramidLevel& l0 = m_levels[0];
        tRegion<int> D;
        if (plane.profile().get() != m_profile.get()) {
            D = l0.bounds();
        } else {
            D = l0.m_invalidRegion;
            for (Channel c : l0.channelSet(3)) {
                const DataChannel* mine = l0.m_channels[c].get();
                const DataChannel* theirs = plane.channelReadOnly(c);
                if (mine && theirs) mine->fastAddDifferences(*theirs, D);
            }
        }
        m_updatedRegion |= D;
        moveBase(0);
        return FastUpdate(plane, D);
    }
    DataPyramid tmp(plane);
    swap(tmp);
    return *this;
}

DataPyramid& DataPyramid::operator=(const DataPyramid& other)
{
    if (&other == this) return *this;
    if (!m_levels.empty() && !other.m_levels.empty() && other.m_baseLevel < int(m_levels.size()) &&
        sameLayout(m_levels[0], other.m_levels[0].size(), other.m_levels[0].channelType(ChannelNone),
                   other.m_levels[0].channelSet(3), bool(other.m_palette))) {
        const int b = other.m_baseLevel;
        const PyramidLevel& mine = m_levels[size_t(b)];
        const PyramidLevel& theirs = other.m_levels[size_t(b)];
        tRegion<int> D;
        if (m_profile.get() == other.m_profile.get() && m_averageLevels == other.m_averageLevels) {
            D = mine.m_invalidRegion;
            for (Channel c : m_levels[0].channelSet(3)) {
                const DataChannel* a = mine.m_channels[c].get();
                const DataChannel* t = theirs.m_channels[c].get();
                if (a && t) a->fastAddDifferences(*t, D);
            }
        } else {
            D = mine.bounds();
        }
        if (b == 0) m_updatedRegion |= D;
        moveBase(b);
        m_averageLevels = other.m_averageLevels;
        return FastUpdate(other, D);
    }
    DataPyramid tmp(other);
    swap(tmp);
    return *this;
}

void DataPyramid::swap(DataPyramid& other)
{
    if (&other == this) return;
    std::swap(m_baseLevel, other.m_baseLevel);
    std::swap(m_levels, other.m_levels);
    std::swap(m_palette, other.m_palette);
    std::swap(m_profile, other.m_profile);
    std::swap(m_averageLevels, other.m_averageLevels);
    for (PyramidLevel& l : m_levels) l.m_pyramid = this;
    for (PyramidLevel& l : other.m_levels) l.m_pyramid = &other;
    const int n = int(nextChangeNumber());
    m_updatedRegion = m_levels.empty() ? tRegion<int>() : tRegion<int>(m_levels[0].bounds());
    emit Recreated(n);
    m_updatedRegion.clear();
    other.m_updatedRegion = other.m_levels.empty() ? tRegion<int>() : tRegion<int>(other.m_levels[0].bounds());
    emit other.Recreated(n);
    other.m_updatedRegion.clear();
}

DataPyramid& DataPyramid::finishUpdate(const ProfilePtr& profile, const PalettePtr& palette)
{
    if (profile.get() != m_profile.get()) {
        m_profile = profile;
        m_palette = palette;
        emit ProfileChanged(int(nextChangeNumber()));
        m_updatedRegion.clear();
        return *this;
    }
    if (m_palette && palette.data() != m_palette.data()) {
        if (!(palette && *palette == *m_palette)) {
            m_palette = palette;
            emit PaletteChanged(int(nextChangeNumber()));
            m_updatedRegion.clear();
            return *this;
        }
    }
    NotifyChanges();
    return *this;
}

DataPyramid& DataPyramid::FastUpdate(const PixelPlane& plane, const tRegion<int>& region)
{
    if (m_levels.empty()) return *this;
    PyramidLevel& base = baseLevel();
    bool first = true;
    for (int c = 1; c < PyramidLevel::SlotCount; ++c) {
        if (!m_levels[0].m_channels[c]) continue;
        base.m_channels[c] = const_cast<DataChannel*>(plane.channelReadOnly(Channel(c)));
        if (first) {
            first = false;
            for (const RectT<int>& r : region) base.InvalidateData(r, Channel(c));
        }
    }
    return finishUpdate(plane.profile(), plane.palette());
}

DataPyramid& DataPyramid::FastUpdate(const DataPyramid& other, const tRegion<int>& region)
{
    if (m_levels.empty() || m_baseLevel >= int(other.m_levels.size())) return *this;
    PyramidLevel& base = baseLevel();
    const PyramidLevel& source = other.m_levels[size_t(m_baseLevel)];
    bool first = true;
    for (int c = 1; c < PyramidLevel::SlotCount; ++c) {
        if (!m_levels[0].m_channels[c]) continue;
        for (const RectT<int>& r : region) source.ValidateData(r & source.bounds(), Channel(c));
        base.m_channels[c] = source.m_channels[c];
        if (first) {
            first = false;
            for (const RectT<int>& r : region) base.InvalidateData(r, Channel(c));
        }
    }
    return finishUpdate(other.m_profile, other.m_palette);
}

DataPyramid& DataPyramid::FastUpdate(Channel c, const DataChannel& channel, const tRegion<int>& region)
{
    if (m_levels.empty() || c < 1 || c >= PyramidLevel::SlotCount) return *this;
    PyramidLevel& base = baseLevel();
    base.m_channels[c] = new DataChannel(channel);
    for (const RectT<int>& r : region) base.InvalidateData(r, c);
    NotifyChanges();
    return *this;
}

void DataPyramid::SetBaseLevel(int level, bool derive)
{
    if (level == m_baseLevel || level < 0 || level >= int(m_levels.size())) return;
    uint32_t mask = 0;
    PyramidLevel& target = m_levels[size_t(level)];
    if (derive) {
        for (int c = 1; c < PyramidLevel::SlotCount; ++c) {
            if (!m_levels[0].m_channels[c]) continue;
            target.ValidateData(target.bounds(), Channel(c));
            mask |= 1u << c;
        }
    }
    PyramidLevel& old = baseLevel();
    old.m_validWords.assign(size_t(old.m_tilesAcross) * size_t(old.m_tilesDown), derive ? mask : 0u);
    m_baseLevel = level;
    target.m_validWords.clear();
    if (!derive) {
        for (PyramidLevel& l : m_levels) {
            l.m_invalidRegion.Include(l.bounds());
            if (&l != &target) std::fill(l.m_validWords.begin(), l.m_validWords.end(), 0u);
        }
    }
    m_updatedRegion = m_levels[0].bounds();
}

void DataPyramid::NotifyChanges()
{
    if (m_updatedRegion.isEmpty()) return;
    emit Updated(int(nextChangeNumber()));
    m_updatedRegion.clear();
}

void DataPyramid::setProfile(const ProfilePtr& profile)
{
    if (profile.get() == m_profile.get()) return;
    m_profile = profile;
    emit ProfileChanged(int(nextChangeNumber()));
    m_updatedRegion.clear();
}

const DataChannel* DataPyramid::channelReadOnly(Channel c) const
{
    if (m_levels.empty()) return nullptr;
    const PyramidLevel& base = baseLevel();
    return base.channelReadOnly(base.bounds(), c);
}

int levelForScale(int n, double& scale)
{
    if (n < 1) return 0;
    const double eps = double(1e-6f);
    int i = 0;
    for (; i < n; ++i)
        if (scale + eps >= std::ldexp(1.0, -i)) break;
    if (i == 0) return 0;
    const int level = i == n ? n - 1 : (std::fabs(scale - std::ldexp(1.0, -i)) <= eps ? i : i - 1);
    scale /= std::ldexp(1.0, -level);
    return level;
}

int DataPyramid::GetLevelForScale(double& scale) const { return levelForScale(int(m_levels.size()), scale); }

int DataPyramid::GetLevelForSize(int size) const
{
    const int n = int(m_levels.size());
    if (n < 2) return 0;
    for (int i = n - 1; i >= 1; --i) {
        const PyramidLevel& l = m_levels[size_t(i)];
        if (std::max(l.width(), l.height()) >= size) return i;
    }
    return 0;
}

// =============================================================================================
// Copy, fill and reads

void copy(DataPyramid& dst, const PixelPlane& src, const ChannelSet& channels, const RectT<int>& srcRect,
          const PointT<int>& dstPoint)
{
    if (dst.levelCount() == 0) return;
    PyramidLevel& base = dst.baseLevel();
    const PyramidLevel& l0 = dst.level(0);
    const int type = src.channelType(ChannelNone);
    if (srcRect == src.bounds() && base.size() == src.size() && dstPoint == PointT<int>(0, 0) && type != 0 &&
        type == l0.channelType(ChannelNone) && src.profile().get() == dst.profile().get() &&
        bool(src.palette()) == bool(dst.palette()) && src.channelSet(FilterAll) == channels &&
        l0.channelSet(3) == channels) {
        dst.FastUpdate(src, tRegion<int>(srcRect));
        return;
    }
    RectT<int> d(dstPoint, srcRect.size());
    if (!d.isEmpty()) d &= base.bounds();
    if (d.isEmpty() || srcRect.isEmpty()) return;
    const RectT<int> s = d.translated(srcRect.left - dstPoint.x, srcRect.top - dstPoint.y);
    for (Channel c : channels) {
        if (c >= PyramidLevel::SlotCount || !base.hasChannel(c) || !src.hasChannel(c)) continue;
        DataChannel::ptr_t from(const_cast<DataChannel*>(src.channelReadOnly(s, c)));
        if (!from) continue;
        if (DataChannel* to = base.channelWriteOnly(d, c)) to->copy(*from, s, d.topLeft());
    }
}

void copy(DataPyramid& dst, const tRegion<int>& region, const DataChannel& src, Channel c, const PointT<int>& origin)
{
    if (dst.levelCount() == 0) return;
    PyramidLevel& base = dst.baseLevel();
    const int type = src.type();
    if (src.size() == base.size() && origin == PointT<int>(0, 0) && type != 0 &&
        type == dst.level(0).channelType(ChannelNone) && c <= 16 && base.hasChannel(c)) {
        dst.FastUpdate(c, src, region);
        return;
    }
    if (c > 16 || !base.hasChannel(c)) return;
    const DataChannel::ptr_t keep = keepAlive(&src);
    for (const RectT<int>& r : region) {
        RectT<int> s = r.translated(-origin.x, -origin.y);
        if (!s.isEmpty()) s &= src.bounds();
        if (s.isEmpty()) continue;
        const RectT<int> d = s.translated(origin);
        if (DataChannel* to = base.channelWriteOnly(d, c)) to->copy(src, s, d.topLeft());
    }
}

void fill(DataPyramid& dst, const tRegion<int>& region, const void* pixel, const PixelFormat& format)
{
    if (dst.levelCount() == 0 || region.isEmpty()) return;
    PyramidLevel& base = dst.baseLevel();
    for (int i = 0; i < format.count(); ++i) {
        const Channel c = Channel(format.entry(i).channel);
        if (c < 1 || c > 16 || !base.hasChannel(c)) continue;
        alignas(8) unsigned char value[16];
        entryValue(value, pixel, format, i, base.channelType(c));
        for (const RectT<int>& r : region) {
            const RectT<int> clipped = r & base.bounds();
            if (r.isEmpty() || clipped.isEmpty()) continue;
            if (DataChannel* to = base.channelWriteOnly(clipped, c)) to->fillRect(clipped, value);
        }
    }
}

void getData(const DataPyramid& pyramid, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const PixelFormat& format)
{
    if (pyramid.levelCount() == 0) return;
    getData(pyramid.baseLevel(), rect, buffer, rowStride, format);
}

void getData(const PyramidLevel& level, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const PixelFormat& format)
{
    const RectT<int> r = rect & level.bounds();
    if (rect.isEmpty() || r.isEmpty() || !buffer || rowStride > unsigned(INT_MAX)) return;
    const int pixelSize = format.pixelSize();
    auto* out = static_cast<unsigned char*>(buffer);
    forTileParts(level, r, [&](const RectT<int>& part, int n) {
        for (int i = 0; i < format.count(); ++i) {
            const Channel c = Channel(format.entry(i).channel);
            if (c == ChannelNone) continue;
            const int entryType = format.entry(i).type;
            unsigned char* dst = out + bufferOffset(rect, part.left, part.top, pixelSize, rowStride) + format.offset(i);
            if (c < PyramidLevel::SlotCount && level.hasChannel(c))
                readTilePart(level.channelReadOnly(part, c), n, part, dst, entryType, pixelSize, int(rowStride));
            else if (c == Alpha)
                fillOpaque(dst, part, entryType, pixelSize, int(rowStride));
        }
    });
}

void getData(const PyramidLevel& level, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const sRowConversion& conversion)
{
    const RectT<int> r = rect & level.bounds();
    if (rect.isEmpty() || r.isEmpty() || !buffer || !conversion || rowStride > unsigned(INT_MAX)) return;
    const PixelFormat& in = conversion.input;
    const int outSize = conversion.outputPixelSize;
    const int inSize = in.pixelSize();
    const int entries = std::min(in.count(), 16);
    for (int i = 0; i < entries; ++i) {
        const Channel c = Channel(in.entry(i).channel);
        if (c != ChannelNone && !level.hasChannel(c)) return;  // the level must hold the whole input
    }
    auto* out = static_cast<unsigned char*>(buffer);
    std::vector<unsigned char> row(size_t(inSize) * kSide + 16);
    std::vector<unsigned char> one(size_t(std::max(outSize, 16)));
    forTileParts(level, r, [&](const RectT<int>& part, int n) {
        DataChannel::TileReadOnly tiles[16];
        bool allFlat = true;
        for (int i = 0; i < entries; ++i) {
            const Channel c = Channel(in.entry(i).channel);
            if (c == ChannelNone) continue;
            const DataChannel* ch = level.channelReadOnly(part, c);
            tiles[i] = DataChannel::TileReadOnly(ch, n);
            if (!ch->isTileMonotone(n)) allFlat = false;
        }
        // Gathers `count` pixels starting at tile element `first` into the row buffer.
        auto gather = [&](int first, int count) {
            std::memset(row.data(), 0, row.size());
            for (int i = 0; i < entries; ++i) {
                if (in.entry(i).channel == ChannelNone || !tiles[i].data()) continue;
                const DataChannel* ch = tiles[i].channel();
                const int es = ch->elementSize();
                convertMemory2D(row.data() + in.offset(i), tiles[i].dataT<unsigned char>() + size_t(first) * es,
                                in.entry(i).type, ch->type(), count, 1, inSize, es, 0, 0);
            }
        };
        unsigned char* dst0 = out + bufferOffset(rect, part.left, part.top, outSize, rowStride);
        if (allFlat) {
            gather(0, 1);
            conversion.convert(row.data(), one.data(), 1);
            fillBySample2D(dst0, one.data(), outSize, part.width(), part.height(), int(rowStride));
            return;
        }
        for (int y = part.top; y < part.bottom; ++y) {
            gather(tileElement(part.left, y), part.width());
            conversion.convert(row.data(), dst0 + int64_t(y - part.top) * rowStride, part.width());
        }
    });
}

void getData(const PyramidLevel& level, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const DataPalette& palette)
{
    const RectT<int> r = rect & level.bounds();
    if (rect.isEmpty() || r.isEmpty() || !buffer || rowStride > unsigned(INT_MAX) || !level.hasChannel(Indexed)) return;
    auto* out = static_cast<unsigned char*>(buffer);
    forTileParts(level, r, [&](const RectT<int>& part, int n) {
        const DataChannel* ch = level.channelReadOnly(part, Indexed);
        if (ch->type() != TypeUInt8) return;
        unsigned char* dst0 = out + bufferOffset(rect, part.left, part.top, 4, rowStride);
        uint8_t flat;
        if (ch->getTileMonotoneValue(n, &flat)) {
            const uint32_t v = palette.entry(flat);
            fillBySample2D(dst0, &v, 4, part.width(), part.height(), int(rowStride));
            return;
        }
        DataChannel::TileReadOnly tile(ch, n);
        const uint8_t* in = tile.dataT<uint8_t>();
        if (!in) return;
        for (int y = part.top; y < part.bottom; ++y) {
            unsigned char* o = dst0 + int64_t(y - part.top) * rowStride;
            const uint8_t* s = in + tileElement(part.left, y);
            for (int x = 0; x < part.width(); ++x) {
                const uint32_t v = palette.entry(s[x]);
                std::memcpy(o + size_t(x) * 4, &v, 4);
            }
        }
    });
}

PixelPlane planeOf(const PyramidLevel& level)
{
    const int type = level.channelType(ChannelNone);
    DataChannel::ptr_t channels[PyramidLevel::SlotCount];
    for (int id = 0; id < PyramidLevel::SlotCount; ++id) {
        if (!level.hasChannel(Channel(id))) continue;
        channels[id] = const_cast<DataChannel*>(level.channelReadOnly(level.bounds(), Channel(id)));
    }
    return PixelPlane(level.size(), type, level.channelCount(), level.palette(), level.profile(), channels,
                      PyramidLevel::SlotCount);
}

PixelPlane planeOf(const DataPyramid& pyramid)
{
    if (pyramid.levelCount() == 0) return PixelPlane();
    const PyramidLevel& level = pyramid.level(0);
    const int type = level.channelType(ChannelNone);
    DataChannel::ptr_t channels[PyramidLevel::SlotCount];
    int count = 0;
    for (int id = 0; id < PyramidLevel::SlotCount; ++id)
        if (level.hasChannel(Channel(id))) {
            channels[id] = const_cast<DataChannel*>(level.channelReadOnly(level.bounds(), Channel(id)));
            if (channels[id]) ++count;
        }
    return PixelPlane(level.size(), type, count, pyramid.palette(), pyramid.profile(), channels,
                      PyramidLevel::SlotCount);
}

void copy(PixelPlane& dst, const PyramidLevel& src, const ChannelSet& channels, const RectT<int>& srcRect,
          const PointT<int>& dstPoint)
{
    const int type = src.channelType(ChannelNone);
    if (srcRect == src.bounds() && dstPoint == PointT<int>(0, 0) && dst.size() == src.size() && type != 0 &&
        type == dst.channelType(ChannelNone) && dst.profile().get() == src.profile().get() &&
        bool(dst.palette()) == bool(src.palette()) && channels == src.channelSet(3) &&
        channels == dst.channelSet(FilterAll)) {
        PixelPlane shared = planeOf(src);
        dst.swap(shared);
        return;
    }
    const PointT<int> shift = dstPoint - srcRect.topLeft();
    const RectT<int> d = srcRect.translated(shift) & dst.bounds();
    if (d.isEmpty() || srcRect.isEmpty()) return;
    const RectT<int> s = d.translated(-shift.x, -shift.y);
    for (Channel id : channels) {
        if (!dst.hasChannel(id) || !src.hasChannel(id)) continue;
        if (const DataChannel* c = src.channelReadOnly(s, id)) TransferDetail::copyRect(dst, id, *c, d, shift);
    }
}

}  // namespace Nemro::DataStorage
