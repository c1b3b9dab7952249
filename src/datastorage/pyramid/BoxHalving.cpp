#include "datastorage/pyramid/BoxHalving.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Nemro::DataStorage::BoxHalving {

namespace {

constexpr int kSide = 64;

inline int tileOffset(int x, int y) { return (y & (kSide - 1)) * kSide + (x & (kSide - 1)); }

std::atomic<bool> g_fetchAhead{true};

// Asks for the `bytes` bytes at p (a multiple of 64 from a line start) to be brought into the
// second-level cache (a hint the processor serves with more misses in flight than it gives the
// first level).
inline void fetchLines(const void* p, int bytes)
{
    const char* c = static_cast<const char*>(p);
    for (int b = 0; b < bytes; b += 64) __builtin_prefetch(c + b, 0, 2);
}

// The mean of a box of one or two samples: (0 + a) (+ b), divided by the count.
template <typename T>
inline T meanOf(T a)
{
    if constexpr (std::is_integral_v<T>) {
        return a;
    } else {
        T s = T(0);
        s += a;
        return s / T(1);
    }
}

// The mean of a whole 2 x 2 box of v, by the row kernel's arithmetic.
template <typename T>
inline T halveOne(T v)
{
    const T pair[2] = {v, v};
    T out;
    halveRowsPlain(pair, pair, &out, 1, 2);
    return out;
}

template <typename T>
inline T meanOf(T a, T b)
{
    if constexpr (std::is_integral_v<T>) {
        return T((uint32_t(a) + b + 1) >> 1);
    } else {
        T s = T(0);
        s += a;
        s += b;
        return s / T(2);
    }
}

}  // namespace

void setFetchAhead(bool on) { g_fetchAhead.store(on, std::memory_order_relaxed); }

template <typename T>
void halveTile(DataChannel* dst, const DataChannel* src, int tx, int ty, int nextTx, int nextTy)
{
    if (!dst || !src || dst == src || tx < 0 || ty < 0 || tx >= dst->tilesAcross() || ty >= dst->tilesDown()) return;
    const RectT<int> P = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & dst->bounds();
    // Destination samples whose box reaches the source.
    const int reachX = int((int64_t(src->width()) + 1) / 2), reachY = int((int64_t(src->height()) + 1) / 2);
    const RectT<int> reach = P & RectT<int>(0, 0, reachX, reachY);
    if (reach.isEmpty()) return;
    const bool whole = reach.width() == kSide && reach.height() == kSide;
    const int dn = ty * dst->tilesAcross() + tx;
    DataChannel::TileReadOnly readers[4] = {{src, -1}, {src, -1}, {src, -1}, {src, -1}};
    const T* in[4] = {nullptr, nullptr, nullptr, nullptr};
    bool flat[4] = {false, false, false, false};
    T value[4];
    for (int q = 0; q < 4; ++q) {
        const int64_t sx = 2 * int64_t(tx) + (q & 1), sy = 2 * int64_t(ty) + (q >> 1);
        if (sx >= src->tilesAcross() || sy >= src->tilesDown()) continue;
        readers[q].switchTo(int(sy * src->tilesAcross() + sx));
        in[q] = readers[q].dataT<T>();
        if (in[q] && readers[q].tile()->state() == TileDescriptor::Monotone) {
            flat[q] = true;
            readers[q].getMonotoneValue(&value[q]);
        }
    }
    // A whole tile of whole boxes over four source tiles of one value becomes a shared flat tile.
    if (whole && 2 * int64_t(reach.right) <= src->width() && 2 * int64_t(reach.bottom) <= src->height() && flat[0] &&
        flat[1] && flat[2] && flat[3] && std::memcmp(&value[0], &value[1], sizeof(T)) == 0 &&
        std::memcmp(&value[0], &value[2], sizeof(T)) == 0 && std::memcmp(&value[0], &value[3], sizeof(T)) == 0) {
        const T mean = halveOne(value[0]);
        dst->tileFill(dn, &mean);
        return;
    }
    // The source tiles of the next destination tile, whose rows are asked for while the rows at
    // the same places of this tile's source tiles are read: each source tile is a page of its own,
    // which the processor's prefetching does not enter before the first misses.
    DataChannel::TileReadOnly nextReaders[4] = {{src, -1}, {src, -1}, {src, -1}, {src, -1}};
    const T* ahead[4] = {nullptr, nullptr, nullptr, nullptr};
    if (nextTx >= 0 && nextTy >= 0 && g_fetchAhead.load(std::memory_order_relaxed)) {
        for (int q = 0; q < 4; ++q) {
            const int64_t sx = 2 * int64_t(nextTx) + (q & 1), sy = 2 * int64_t(nextTy) + (q >> 1);
            if (sx >= src->tilesAcross() || sy >= src->tilesDown()) continue;
            nextReaders[q].switchTo(int(sy * src->tilesAcross() + sx));
            if (nextReaders[q].tile() && nextReaders[q].tile()->state() != TileDescriptor::Monotone)
                ahead[q] = nextReaders[q].dataT<T>();
        }
        // The descriptors of the source tiles of the tile after that come in meanwhile as well.
        for (int q = 0; q < 4; ++q) {
            const int64_t sx = 2 * int64_t(nextTx) + 2 + (q & 1), sy = 2 * int64_t(nextTy) + (q >> 1);
            if (sx < src->tilesAcross() && sy < src->tilesDown()) src->fetchTile(int(sy * src->tilesAcross() + sx));
        }
    }
    DataChannel::TileReadWrite writer(dst, dn, DataChannel::TileReadWrite::LazyCheck,
                                      whole ? DataChannel::TileReadWrite::OverwriteAll
                                            : DataChannel::TileReadWrite::KeepSamples);
    T* out = writer.dataT<T>();
    if (!out) return;
    for (int q = 0; q < 4; ++q) {
        if (!in[q]) continue;
        const T* const tile = in[q];
        // The source tile's samples inside the source (its corner lies on even coordinates).
        const int64_t sl = (2 * int64_t(tx) + (q & 1)) * kSide, st = (2 * int64_t(ty) + (q >> 1)) * kSide;
        const int64_t sr = std::min<int64_t>(sl + kSide, src->width()), sb = std::min<int64_t>(st + kSide, src->height());
        // Its destination part, clipped to the destination.
        const int dl = std::max<int>(int(sl / 2), reach.left), dt = std::max<int>(int(st / 2), reach.top);
        const int dr = std::min<int>(int((sr + 1) / 2), reach.right), db = std::min<int>(int((sb + 1) / 2), reach.bottom);
        if (dl >= dr || dt >= db) continue;
        // Columns and rows whose boxes hold two source columns (rows).
        const int pairR = std::min<int>(dr, int(sr / 2)), pairB = std::min<int>(db, int(sb / 2));
        if (flat[q]) {
            // One source value: each box's mean follows from its shape (the same arithmetic).
            const T v = value[q], four = halveOne(v), two = meanOf(v, v), one = meanOf(v);
            for (int y = dt; y < db; ++y) {
                T* o = out + tileOffset(0, y);
                for (int x = dl; x < dr; ++x) o[x & (kSide - 1)] = y < pairB ? (x < pairR ? four : two) : (x < pairR ? two : one);
            }
            continue;
        }
        const T* const next = ahead[q];
        for (int y = dt; y < db; ++y) {
            const T* r0 = tile + tileOffset(0, 2 * y);
            T* o = out + tileOffset(0, y);
            if (next) fetchLines(next + tileOffset(0, 2 * y), int(2 * kSide * sizeof(T)));
            if (y < pairB) {
                const T* r1 = r0 + kSide;
                if (pairR > dl) halveRows(r0 + ((2 * dl) & (kSide - 1)), r1 + ((2 * dl) & (kSide - 1)), o + (dl & (kSide - 1)), pairR - dl, 2);
                for (int x = std::max(dl, pairR); x < dr; ++x) {
                    const int c = (2 * x) & (kSide - 1);
                    o[x & (kSide - 1)] = meanOf(r0[c], r1[c]);
                }
            } else {
                for (int x = dl; x < dr; ++x) {
                    const int c = (2 * x) & (kSide - 1);
                    o[x & (kSide - 1)] = x < pairR ? meanOf(r0[c], r0[c + 1]) : meanOf(r0[c]);
                }
            }
        }
    }
}

template void halveTile<uint8_t>(DataChannel*, const DataChannel*, int, int, int, int);
template void halveTile<uint16_t>(DataChannel*, const DataChannel*, int, int, int, int);
template void halveTile<float>(DataChannel*, const DataChannel*, int, int, int, int);
template void halveTile<double>(DataChannel*, const DataChannel*, int, int, int, int);

}  // namespace Nemro::DataStorage::BoxHalving
