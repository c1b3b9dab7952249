#include "datastorage/pyramid/BoxHalving.h"

#include "datastorage/foundation/CpuFeatures.h"
#include "datastorage/pyramid/PathOptions.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NEMRO_BOX_HALVING_AVX512 1
#endif

namespace Nemro::DataStorage::BoxHalving {

namespace {

constexpr int kSide = TileDescriptor::Side;

inline int tileOffset(int x, int y) { return (y & (kSide - 1)) * kSide + (x & (kSide - 1)); }


#if NEMRO_BOX_HALVING_AVX512
// GCC 12's AVX-512 headers warn of their own undefined-vector idiom when inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// 32 means from 64 samples of each row, halveRowsPlain's arithmetic lane by lane. 8-bit: the
// pair sums of unsigned bytes (at most 510) in 16-bit lanes.
__attribute__((target("avx512f,avx512bw"))) inline void halve32(const uint8_t* r0, const uint8_t* r1, uint8_t* out,
                                                                int bias)
{
    const __m512i ones = _mm512_set1_epi8(1);
    const __m512i a = _mm512_maddubs_epi16(_mm512_loadu_si512(r0), ones);
    const __m512i c = _mm512_maddubs_epi16(_mm512_loadu_si512(r1), ones);
    const __m512i s = _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(a, c), _mm512_set1_epi16(int16_t(bias))), 2);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_cvtepi16_epi8(s));
}

// 16-bit: the pair sums in 32-bit lanes; the means fit 16 bits.
__attribute__((target("avx512f,avx512bw"))) inline void halve32(const uint16_t* r0, const uint16_t* r1, uint16_t* out,
                                                                int bias)
{
    const __m512i low = _mm512_set1_epi32(0xFFFF), b = _mm512_set1_epi32(bias);
    for (int h = 0; h < 2; ++h) {
        const __m512i v0 = _mm512_loadu_si512(r0 + 32 * h), v1 = _mm512_loadu_si512(r1 + 32 * h);
        const __m512i p0 = _mm512_add_epi32(_mm512_and_si512(v0, low), _mm512_srli_epi32(v0, 16));
        const __m512i p1 = _mm512_add_epi32(_mm512_and_si512(v1, low), _mm512_srli_epi32(v1, 16));
        const __m512i s = _mm512_srli_epi32(_mm512_add_epi32(_mm512_add_epi32(p0, p1), b), 2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16 * h), _mm512_cvtepi32_epi16(s));
    }
}

// Float: ((((0 + a) + b) + c) + d) * 0.25 (x / 4 and x * 0.25 round the same exact value).
__attribute__((target("avx512f,avx512bw"))) inline void halve32(const float* r0, const float* r1, float* out, int)
{
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    const __m512 quarter = _mm512_set1_ps(0.25f);
    for (int h = 0; h < 2; ++h) {
        const __m512 p0 = _mm512_loadu_ps(r0 + 32 * h), p1 = _mm512_loadu_ps(r0 + 32 * h + 16);
        const __m512 q0 = _mm512_loadu_ps(r1 + 32 * h), q1 = _mm512_loadu_ps(r1 + 32 * h + 16);
        __m512 v = _mm512_add_ps(_mm512_setzero_ps(), _mm512_permutex2var_ps(p0, even, p1));
        v = _mm512_add_ps(v, _mm512_permutex2var_ps(p0, odd, p1));
        v = _mm512_add_ps(v, _mm512_permutex2var_ps(q0, even, q1));
        v = _mm512_add_ps(v, _mm512_permutex2var_ps(q0, odd, q1));
        _mm512_storeu_ps(out + 16 * h, _mm512_mul_ps(v, quarter));
    }
}

template <typename T>
__attribute__((target("avx512f,avx512bw"))) void halveRowsAVX512(const T* r0, const T* r1, T* out, int n, int bias)
{
    int i = 0;
    for (; i + 32 <= n; i += 32) halve32(r0 + 2 * i, r1 + 2 * i, out + i, bias);
    halveRows(r0 + 2 * i, r1 + 2 * i, out + i, n - i, bias);
}

#pragma GCC diagnostic pop
#endif

// The widest rows the processor has for T (AVX-512 for 8-bit, 16-bit and float samples), or null.
template <typename T>
auto wideRowsFor() -> void (*)(const T*, const T*, T*, int, int)
{
#if NEMRO_BOX_HALVING_AVX512
    if constexpr (!std::is_same_v<T, double>)
        if (cpuHasAVX512BW()) return &halveRowsAVX512<T>;
#endif
    return nullptr;
}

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

int reductionThreads(int64_t bytes)
{
    return threadsForWork(bytes, int64_t(std::max<int>(1, pyramidSizeOptions().reductionThreadKiB)) << 10);
}

bool fetchesAhead(const DataChannel& src)
{
    return int64_t(src.width()) * src.height() * src.elementSize() >=
           PyramidSizeOptions::bytes(pyramidSizeOptions().reductionFetchFrom);
}

template <typename T>
bool halveRowsWide(const T* r0, const T* r1, T* out, int n, int bias)
{
    const auto rows = wideRowsFor<T>();
    if (!rows) return false;
    rows(r0, r1, out, n, bias);
    return true;
}

template bool halveRowsWide<uint8_t>(const uint8_t*, const uint8_t*, uint8_t*, int, int);
template bool halveRowsWide<uint16_t>(const uint16_t*, const uint16_t*, uint16_t*, int, int);
template bool halveRowsWide<float>(const float*, const float*, float*, int, int);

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
    if (nextTx >= 0 && nextTy >= 0 && pyramidPathOptions().boxFetchAhead && fetchesAhead(*src)) {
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
    const auto wide = pyramidPathOptions().boxWideRows ? wideRowsFor<T>() : nullptr;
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
                if (pairR > dl) {
                    const T *a = r0 + ((2 * dl) & (kSide - 1)), *b = r1 + ((2 * dl) & (kSide - 1));
                    if (wide) wide(a, b, o + (dl & (kSide - 1)), pairR - dl, 2);
                    else halveRows(a, b, o + (dl & (kSide - 1)), pairR - dl, 2);
                }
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
