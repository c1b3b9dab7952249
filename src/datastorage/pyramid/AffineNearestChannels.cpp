// Nearest neighbour of several channels of one size under one map (the channels of a plane): the
// destination tiles go over the pool once, and each tile part's offset table, which depends on
// the map, the part and the source block alone, is made once for all the channels instead of
// once per channel. Every channel's samples, fills and shortcuts are those of its own call.
#include "datastorage/pyramid/AffineBlocks.h"

namespace Nemro::DataStorage {

namespace AffineNearestChannelsLocal {

// Whether the channels can share the tables: one size for the sources, one for the destinations,
// one sample size, no destination that is a source or another destination.
template <typename T>
bool shareable(const DataChannel* const* src, DataChannel* const* dst, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!src[i] || !dst[i] || src[i]->size() != src[0]->size() || dst[i]->size() != dst[0]->size() ||
            src[i]->elementSize() != int(sizeof(T)) || dst[i]->elementSize() != int(sizeof(T)))
            return false;
        for (int j = 0; j < count; ++j)
            if (static_cast<const DataChannel*>(dst[i]) == src[j] || (j != i && dst[i] == dst[j])) return false;
    }
    return true;
}

// The offset table of one tile part, made by the first channel that needs it: entries into the
// copied block (`Block`) or into the source tiles (`Tiled`, TileTaps), the two kinds kept apart
// since channels of one part may take either.
struct PartTables {
    enum Kind { Block = 0, Tiled = 1 };
    std::vector<int32_t> table[2] = {std::vector<int32_t>(size_t(kSide * kSide)), std::vector<int32_t>(size_t(kSide * kSide))};
    bool made[2] = {false, false};
    bool usable[2] = {false, false};  // false: the per-pixel walk (a block too large for the table)
    bool whole[2] = {false, false};

    void reset() { made[0] = made[1] = false; }
    const int32_t* get(Kind k, const DAffine& m, const RectT<int>& P, const RectT<int>& E, int sampleBytes)
    {
        if (!made[k]) {
            made[k] = true;
            if (k == Tiled) {
                TileTaps::offsets(m, P, E, sampleBytes, table[k].data(), whole[k]);
                usable[k] = true;
            } else {
                usable[k] = nearestOffsets(m, P, E, E.width(), E.height(), table[k].data(), whole[k]);
            }
        }
        return usable[k] ? table[k].data() : nullptr;
    }
};

struct Buffers {
    std::vector<unsigned char> block;
    PartTables tables;
    size_t forget() { return heldBytes(block) + heldBytes(tables.table[0]) + heldBytes(tables.table[1]); }
};

// One channel's samples of the part P of tile n, as the channel frame maps them: the block E
// (inside the source) read or its tiles opened, the table of the part, the samples gathered or
// walked pixel by pixel.
template <typename T>
void mapPart(const DataChannel& src, DataChannel::TileReadWrite& writer, TileTaps& taps,
             std::vector<unsigned char>& bytes, PartTables& tables, const DAffine& m, int n, const RectT<int>& P,
             const RectT<int>& E)
{
    const int w = E.width(), h = E.height();
    const bool tileTaps = TileTaps::usable(E) && taps.open(src, E);
    T* block = nullptr;
    if (!tileTaps) {
        bytes.resize((size_t(w) * size_t(h) + kScaledRowsRoom) * sizeof(T));
        block = reinterpret_cast<T*>(bytes.data());
        readBlock(src, E, block);
    }
    const PartTables::Kind kind = tileTaps ? PartTables::Tiled : PartTables::Block;
    const int32_t* table = tables.get(kind, m, P, E, int(sizeof(T)));
    if (table && tables.whole[kind]) {
        // Every sample of the tile is written: a shared tile need not be copied first.
        writer.switchTo(n, DataChannel::TileReadWrite::OverwriteAll);
    } else {
        writer.switchTo(n);
    }
    T* out = writer.dataT<T>();
    if (!out) return;
    if (table) {
        if (tileTaps)
            taps.gather(P, table, out);
        else
            gatherOffsets(P, table, block, out);
        return;
    }
    const PixelSteps steps = pixelSteps(m, P);
    PointT<double> rowStart = steps.p0;
    for (int y = P.top; y < P.bottom; ++y, rowStart += steps.dY) {
        PointT<double> pos = rowStart;
        T* o = out + tileOffset(0, y);
        for (int x = P.left; x < P.right; ++x, pos += steps.dX) {
            const int ix = floor32(pos.x), iy = floor32(pos.y);
            if (ix == INT_MIN || iy == INT_MIN) continue;
            const int64_t bx = int64_t(ix) - E.left, by = int64_t(iy) - E.top;
            if (bx < 0 || bx >= w || by < 0 || by >= h) continue;
            o[x & (kSide - 1)] = block[size_t(by) * size_t(w) + size_t(bx)];
        }
    }
}

template <typename T>
bool mapTogether(const DataChannel* const* src, DataChannel* const* dst, int count, const RectT<int>& rect,
                 const DAffine& m, T fill)
{
    const RectT<int> R = rect & dst[0]->bounds();
    if (rect.isEmpty() || R.isEmpty()) return true;
    const RectT<int> bounds = src[0]->bounds();
    const int W = bounds.width(), H = bounds.height();
    const RectT<int> B = nearestTransformBounds(R, m);
    if (B.isEmpty() || (B & bounds).isEmpty()) {
        for (int i = 0; i < count; ++i) dst[i]->fillRect(R, &fill);
        return true;
    }
    // The channels of one value over the reach are filled with it; the others take the tiles.
    const bool reachInside = inside(flooredBounds(R, m), W, H);
    std::vector<int> mapped;
    for (int i = 0; i < count; ++i) {
        T v;
        if (reachInside && src[i]->isMonotone(B, &v)) {
            dst[i]->fillRect(R, &v);
        } else {
            dst[i]->fillRect(R, &fill);
            mapped.push_back(i);
        }
    }
    if (mapped.empty()) return true;
    const int k = int(mapped.size());
    PartBuffers<Buffers> partBuffers;
    const TileSpan span(R);
    const auto tiles = [&](int64_t tileA, int64_t tileB) {
        const typename PartBuffers<Buffers>::Lease held(partBuffers);
        std::vector<TileTaps> taps(static_cast<size_t>(k));
        std::vector<DataChannel::TileReadWrite> writers;
        writers.reserve(size_t(k));
        for (int c : mapped) writers.emplace_back(dst[c], -1, DataChannel::TileReadWrite::LazyCheck);
        for (int64_t tile = tileA; tile < tileB; ++tile) {
            const int tx = span.tx(tile), ty = span.ty(tile);
            const RectT<int> P = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & R;
            if (P.isEmpty()) continue;
            const RectT<int> S = nearestTransformBounds(P, m);
            if (S.isEmpty() || (S & bounds).isEmpty()) continue;
            const int n = ty * dst[0]->tilesAcross() + tx;
            const RectT<int> E(S.left - 1, S.top - 1, S.right + 1, S.bottom + 1);
            const bool blockInside = inside(E, W, H);
            held->tables.reset();
            for (int c = 0; c < k; ++c) {
                const DataChannel& s = *src[mapped[size_t(c)]];
                T v;
                if (blockInside && s.isMonotone(E, &v)) {
                    writers[size_t(c)].switchTo(-1);
                    fillPart(*dst[mapped[size_t(c)]], n, P, &v);
                    continue;
                }
                mapPart<T>(s, writers[size_t(c)], taps[size_t(c)], held->block, held->tables, m, n, P, E & bounds);
            }
        }
    };
    // The parts open the sources' tiles without locks.
    std::vector<std::optional<DataChannel::ReadScope>> reading(static_cast<size_t>(k));
    for (int c = 0; c < k; ++c) reading[size_t(c)].emplace(src[mapped[size_t(c)]]);
    runTiles(R, true, false, tiles);
    return true;
}

}  // namespace AffineNearestChannelsLocal

template <typename T>
bool nearestTransform(const DataChannel* const* src, DataChannel* const* dst, int count, const RectT<int>& rect,
                      const DAffine& m, ProgressData* progress, T fill)
{
    using namespace AffineNearestChannelsLocal;
    if (count <= 0) return true;
    if (progress || count == 1 || !pyramidPathOptions().sharedNearestTables || !shareable<T>(src, dst, count)) {
        for (int i = 0; i < count; ++i)
            if (src[i] && dst[i] && !nearestTransform<T>(*src[i], *dst[i], rect, m, progress, fill)) return false;
        return true;
    }
    return mapTogether<T>(src, dst, count, rect, m, fill);
}

#define NEMRO_AFFINE_NEAREST_CHANNELS(T)                                                                                 \
    template bool nearestTransform<T>(const DataChannel* const*, DataChannel* const*, int, const RectT<int>&,           \
                                      const DAffine&, ProgressData*, T);
NEMRO_AFFINE_NEAREST_CHANNELS(unsigned char)
NEMRO_AFFINE_NEAREST_CHANNELS(unsigned short)
NEMRO_AFFINE_NEAREST_CHANNELS(float)
#undef NEMRO_AFFINE_NEAREST_CHANNELS

}  // namespace Nemro::DataStorage
