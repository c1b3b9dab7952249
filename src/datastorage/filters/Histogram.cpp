/*
 * Counts the samples of a raster's channels into histograms of 256 bins (8-bit) or 2048 bins
 * (other types), with a luminosity and a combined histogram on request. Init records the wanted
 * channels and marks a full count as pending; Validate then zeroes the bins, counts and clears the
 * mark, so calling it again without Init does nothing. Counting passes through two type
 * dispatches, on the mask and then on the data, to tile loops that worker threads may share, each
 * part filling its own bins. Alpha, where the raster has it, masks the other channels. The figures
 * derived from the bins are computed lazily, and cachedMaxShow = -1 marks them stale.
 */
#include "datastorage/filters/Histogram.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <type_traits>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pyramid/DataPyramid.h"

namespace Nemro::DataStorage {

using Statistic = HistogramData::Statistic;
using ChannelStat = HistogramData::ChannelStat;

// ---------------------------------------------------------------------------------------------
// Statistic

Statistic& Statistic::operator=(const Statistic& other)
{
    // The copy is made first, so if allocating it throws, this object is unchanged;
    // self-assignment needs no special case for the same reason.
    Statistic copy(other);
    Swap(copy);
    return *this;
}

// Swaps the cached figures together with the bins they were computed from. A new field must be
// added here too, or assignment, which goes through this method, would lose it.
void Statistic::Swap(Statistic& other)
{
    bins.swap(other.bins);
    std::swap(id, other.id);
    std::swap(cachedMax, other.cachedMax);
    std::swap(cachedMean, other.cachedMean);
    std::swap(cachedTotal, other.cachedTotal);
    std::swap(cachedMaxShow, other.cachedMaxShow);
}

// Fills the cached figures from the bins on first use; it can do so in a const method, so readers
// calling it concurrently on one object also write to it. Code that changes bins must set
// cachedMaxShow to -1, or the old figures stay in force.
void Statistic::computeCache() const
{
    if (cachedMaxShow >= 0) return;
    // Setting cachedMaxShow to 0 here also marks an all-zero histogram as computed, since the
    // early return below leaves it at that.
    cachedMax = cachedMean = cachedTotal = cachedMaxShow = 0;
    int32_t nonEmpty = 0;
    uint32_t total = 0;  // the 32-bit sum, wrapping as the counts do
    for (int32_t v : bins) {
        if (v == 0) continue;
        if (v > cachedMax) cachedMax = v;
        total += uint32_t(v);
        ++nonEmpty;
    }
    cachedTotal = int32_t(total);
    if (nonEmpty == 0) return;
    // The mean is taken over non-empty bins, so unused levels do not pull it down.
    cachedMean = cachedTotal / nonEmpty;
    // Caps the display height at four times the mean, so one tall spike does not flatten the rest.
    // With 99 bins of 10 and one of 10010, the total is 11000, the mean 110 and the result 440
    // instead of 10010. The product is 64-bit because four times a 32-bit mean can overflow.
    cachedMaxShow = int32_t(std::min<int64_t>(cachedMax, 4 * int64_t(cachedMean)));
}

int Statistic::MaxShow() const
{
    computeCache();
    return cachedMaxShow;
}

int Statistic::Total() const
{
    computeCache();
    return cachedTotal;
}

// Writes a version with n bins to out, treating n below 1 as 1. Unless the sizes already match,
// out must be a different object, because its bins are overwritten before this object's are read.
void Statistic::GetResampled(Statistic& out, int n) const
{
    const int old = int(bins.size());
    if (old == n) {
        out = *this;
        return;
    }
    if (n < 1) n = 1;
    out.id = id;
    out.bins.assign(std::size_t(n), 0);
    out.cachedMax = out.cachedMean = out.cachedTotal = 0;
    // The figures of the source do not fit the new bins, so they are recomputed when next asked
    // for.
    out.cachedMaxShow = -1;
    if (old == 0) return;
    if (old > n) {
        // Shrinking maps each old bin to an interval of width step on the new axis and shares its
        // count among the bins it touches. For 4 bins to 3, step is 0.75: old bin 0 covers 0 to
        // 0.75 and goes whole to bin 0, while old bin 1 covers 0.75 to 1.5 and gives a third to
        // bin 0 and two thirds to bin 1.
        const double step = double(n) / double(old);
        double pos = 0.0;
        for (int i = 0; i < old; ++i) {
            const int lo = int(pos);
            pos += step;
            const int hi = int(pos);
            const int32_t v = bins[std::size_t(i)];
            // The last interval ends at about n, so hi can be one past the end; the whole count
            // then goes to lo, itself clamped in case rounding pushes pos too far.
            if (lo == hi || hi >= n) {
                out.bins[std::size_t(std::min(lo, n - 1))] += v;
            } else {
                // f is the share of the interval lying beyond the boundary hi. Both shares are
                // truncated, so a split can lose a count: 10 split into thirds gives 3 and 6.
                const double f = (pos - hi) / step;
                out.bins[std::size_t(lo)] += int32_t((1.0 - f) * v);
                out.bins[std::size_t(hi)] += int32_t(f * v);
            }
        }
    } else {
        // Growing repeats old bins without dividing their counts, so the total rises: 2 bins to 4
        // gives step 0.5 and the result b0, b0, b1, b1. The shape and peak height are kept.
        const double step = double(old) / double(n);
        out.bins[0] += bins[0];
        double pos = 0.0;
        for (int i = 1; i < n; ++i) {
            pos += step;
            out.bins[std::size_t(i)] += bins[std::size_t(std::min(int(pos), old - 1))];
        }
    }
}

// Sizes the bins for the sample type and zeroes them, also when they held counts before. The sizes
// must agree with what binOf and lumBin return, since the counting loops index without a bounds
// check.
void ChannelStat::InitCache(Channel, int sampleType)
{
    statistic.bins.assign(sampleType == TypeUInt8 ? 256 : 2048, 0);
    statistic.cachedMax = statistic.cachedMean = statistic.cachedTotal = 0;
    statistic.cachedMaxShow = -1;
}

// ---------------------------------------------------------------------------------------------
// Counting

namespace {

// Bin of one sample (2048 bins for every type but 8-bit); samples outside 0..1 and NaN fall
// into the end bins.
template <typename T>
inline int binOf(T v)
{
    if constexpr (std::is_same_v<T, unsigned char>) {
        return v;
    } else if constexpr (std::is_same_v<T, unsigned short>) {
        // The product stays below 2^32 (65535 * 2047 is 134150145). Division truncates, so 32768
        // lands in bin 1023 and the top bin takes 65535 alone.
        return int(uint32_t(v) * 2047u / 65535u);
    } else {
        const T p = v * T(2047);
        // The negated test also catches NaN, for which every ordered comparison is false. Both
        // range tests must precede the cast, because converting NaN or an out-of-range value to
        // int is undefined.
        if (!(p > T(0))) return 0;
        if (p >= T(2047)) return 2047;
        return int(p);
    }
}

// Decides whether a mask sample lets its pixel count: any non-zero value does so fully, without
// weighting. NaN counts as non-zero and -0.0 as zero.
template <typename T>
inline bool notZero(T v)
{
    if constexpr (std::is_floating_point_v<T>)
        return !(v == T(0));
    else
        return v != T(0);
}

template <typename T>
constexpr T maxSample()
{
    if constexpr (std::is_same_v<T, unsigned char>)
        return 255;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return 65535;
    else
        return T(1);
}

// Bin of the weighted sum of three samples. The weights add up to 1000, so equal inputs at full
// scale reach the top bin; an 8-bit 255, 0, 0 gives 76245 / 1000, bin 76. The 16-bit sum peaks at
// 65535000 and fits 32 bits.
template <typename T>
inline int lumBin(T a, T b, T c)
{
    if constexpr (std::is_same_v<T, unsigned char>) {
        return int((299u * a + 587u * b + 114u * c) / 1000u);
    } else if constexpr (std::is_same_v<T, unsigned short>) {
        const uint32_t L = (299u * a + 587u * b + 114u * c) / 1000u;
        return int(L * 2047u / 65535u);
    } else {
        const T l = ((T(299) * a + T(587) * b) + T(114) * c) / T(1000) * T(2047);
        if (!(l > T(0))) return 0;
        if (l >= T(2047)) return 2047;
        return int(l);
    }
}

// Counts of 8-bit samples for up to four histograms, each kept as four partial histograms that
// consecutive samples alternate between, so that runs of equal samples do not wait on one counter.
struct SubCounts {
    int arrays;
    std::vector<uint32_t> c;
    // Each partial histogram has a 257th counter that masked-out samples go to.
    static constexpr int kLane = 260;
    explicit SubCounts(int n) : arrays(n), c(size_t(n) * 4 * kLane, 0u) {}
    // Start of one partial histogram: the four lanes of an array lie next to each other, then
    // those of the next array follow. addLumRow relies on this layout for its fixed offsets.
    uint32_t* at(int array, int lane) { return c.data() + (size_t(array) * 4 + size_t(lane)) * kLane; }
    void addRow(const unsigned char* d, int w)
    {
        uint32_t *c0 = at(0, 0), *c1 = at(0, 1), *c2 = at(0, 2), *c3 = at(0, 3);
        int x = 0;
        for (; x + 4 <= w; x += 4) {
            ++c0[d[x]];
            ++c1[d[x + 1]];
            ++c2[d[x + 2]];
            ++c3[d[x + 3]];
        }
        // The up to three samples left over go to the first lane; which lane takes a sample does
        // not matter, as addTo sums all four.
        for (; x < w; ++x) ++c0[d[x]];
    }
    // Only samples whose mask sample is not zero count.
    template <typename TM>
    void addRow(const unsigned char* d, const TM* m, int w)
    {
        uint32_t *c0 = at(0, 0), *c1 = at(0, 1), *c2 = at(0, 2), *c3 = at(0, 3);
        // A masked-out sample is sent to counter 256 instead of being skipped, which keeps the
        // increment unconditional.
        auto pick = [&](int i) { return notZero(m[i]) ? unsigned(d[i]) : 256u; };
        int x = 0;
        for (; x + 4 <= w; x += 4) {
            ++c0[pick(x)];
            ++c1[pick(x + 1)];
            ++c2[pick(x + 2)];
            ++c3[pick(x + 3)];
        }
        for (; x < w; ++x) ++c0[pick(x)];
    }
    // Red, green, blue and luminosity of one row of three 8-bit channels.
    // With a mask (TM void: none), only samples whose mask sample is not zero count.
    template <typename TM>
    void addLumRow(const unsigned char* r, const unsigned char* g, const unsigned char* b, const TM* m, int w)
    {
        // Needs an object built for four arrays. An offset of 4 * kLane moves to the same lane of
        // the next array, so the offsets 0, 4, 8 and 12 select the three channels and the
        // luminosity.
        uint32_t* base = c.data();
        for (int x = 0; x < w; ++x) {
            uint32_t* lane = base + size_t(x & 3) * kLane;
            const unsigned a = r[x], bb = g[x], cc = b[x];
            bool counted = true;
            if constexpr (!std::is_void_v<TM>) counted = notZero(m[x]);
            const unsigned l = (299u * a + 587u * bb + 114u * cc) / 1000u;
            ++lane[counted ? a : 256u];
            ++lane[4 * kLane + (counted ? bb : 256u)];
            ++lane[8 * kLane + (counted ? cc : 256u)];
            ++lane[12 * kLane + (counted ? l : 256u)];
        }
    }
    // Adds the four lanes to bins and leaves out counter 256, which drops the masked-out samples.
    // The lanes are not cleared, so a second call would count them twice. An object built for no
    // arrays returns at once.
    void addTo(int array, int32_t* bins)
    {
        if (array >= arrays) return;
        for (int lane = 0; lane < 4; ++lane) {
            const uint32_t* s = at(array, lane);
            for (int i = 0; i < 256; ++i) bins[i] = int32_t(uint32_t(bins[i]) + s[i]);
        }
    }
};

// Splits a channel into 64 by 64 tiles, rounding up: a width of 130 gives 3 across. Even an empty
// channel gets one tile, whose rect is empty and is skipped by the counting loops. Tile numbers
// use channelAcross, the channel's own row length, rather than across.
struct TileGeometry {
    int across, down, channelAcross, W, H;
    explicit TileGeometry(const DataChannel& c)
        : across(std::max(1, int((uint32_t(std::max(c.width(), 0)) + 63u) >> 6))),
          down(std::max(1, int((uint32_t(std::max(c.height(), 0)) + 63u) >> 6))), channelAcross(c.tilesAcross()),
          W(c.width()), H(c.height())
    {
    }
    // Cuts the last column and row to the image, so samples stored beyond the edge are not
    // counted: at width 130, tile column 2 spans x from 128 to 130.
    RectT<int> rect(int tx, int ty) const
    {
        return RectT<int>(64 * tx, 64 * ty, std::min(64 * tx + 64, W), std::min(64 * ty + 64, H));
    }
};

// Mask state of tile t: 0 zero everywhere, 1 non-zero everywhere (or no mask), 2 varies.
template <typename TM>
int maskState(const DataChannel* mask, int t)
{
    // The tile number was worked out from the data channel, so the mask must be tiled the same
    // way. TM must match the mask's sample type, because the value is read straight into a TM.
    if (!mask) return 1;
    TM v{};
    if (mask->getTileMonotoneValue(t, &v)) return notZero(v) ? 1 : 0;
    return 2;
}

// Splits the tile rows of g into parts of at least 64 tiles for the worker pool and calls
// part(ty0, ty1, bins) with bins to count into: the histogram's own when there is one part,
// otherwise zeroed bins of the part's own, added to the histogram's (as 32-bit counters, so in
// any order with the same result) when the part ends.
template <typename Part>
void countInParts(const TileGeometry& g, int32_t** bins, int arrays, std::size_t binCount, const Part& part)
{
    // The smallest number of tile rows per part. At 10 tiles across it is 6, so an image of up to
    // 6 tile rows is counted directly without local bins or locking; wide images go down to 1 row.
    const int64_t grain = std::max(1, 64 / g.across);
    if (g.down <= grain) {
        part(0, g.down, bins);
        return;
    }
    std::mutex mutex;
    parallelRanges(g.down, grain, 64, [&](int64_t ty0, int64_t ty1) {
        std::vector<int32_t> local(std::size_t(arrays) * binCount, 0);
        // Room for the largest case, four channels plus luminosity. Callers must not pass more
        // arrays than this.
        int32_t* own[5] = {};
        for (int i = 0; i < arrays; ++i) own[i] = local.data() + std::size_t(i) * binCount;
        part(int(ty0), int(ty1), own);
        // Only the merge is locked, as the counting before it touches nothing but the part's own
        // bins.
        std::lock_guard<std::mutex> lock(mutex);
        for (int i = 0; i < arrays; ++i)
            for (std::size_t k = 0; k < binCount; ++k) bins[i][k] = int32_t(uint32_t(bins[i][k]) + uint32_t(own[i][k]));
    });
}

template <typename TD, typename TM>
void CountTileRows(int32_t* bins, const TileGeometry& g, int ty0, int ty1, const DataChannel& data,
                   const DataChannel* mask, ProgressSteps& steps)
{
    // 8-bit samples are counted into four interleaved partial histograms, added to the bins on
    // every way out (also when stopped).
    SubCounts sub(std::is_same_v<TD, unsigned char> ? 1 : 0);
    // Declared after sub, so it is destroyed first and still finds the counts alive when it adds
    // them to the bins.
    const struct Flush {
        SubCounts& s;
        int32_t* b;
        ~Flush() { s.addTo(0, b); }
    } flush{sub, bins};
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = 0; tx < g.across; ++tx) {
            // Leaves the remaining tiles uncounted when told to stop; the bins then hold a partial
            // count, which ValidateT leaves marked as pending.
            if (!steps.doneThenTest()) return;
            const RectT<int> r = g.rect(tx, ty);
            if (r.isEmpty()) continue;
            const int t = ty * g.channelAcross + tx;
            const int ms = maskState<TM>(mask, t);
            if (ms == 0) continue;
            const int w = r.width(), h = r.height();
            TD v{};
            // A tile of one value needs no sample reads: its whole clipped area, or the number of
            // non-zero mask samples in it, goes to a single bin.
            if (data.getTileMonotoneValue(t, &v)) {
                int64_t n = int64_t(w) * h;
                if (ms == 2) {
                    const DataChannel::TileReadOnly mt(mask, t);
                    const TM* m = mt.dataT<TM>();
                    n = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) n += notZero(m[y * 64 + x]) ? 1 : 0;
                }
                bins[binOf(v)] += int32_t(n);
                continue;
            }
            const DataChannel::TileReadOnly dt(&data, t);
            const TD* d = dt.dataT<TD>();
            if constexpr (std::is_same_v<TD, unsigned char>) {
                if (ms != 2) {
                    // Rows within a tile are 64 samples apart even where the tile is cut at the
                    // edge, hence y * 64 with w limiting the count.
                    for (int y = 0; y < h; ++y) sub.addRow(d + y * 64, w);
                } else {
                    const DataChannel::TileReadOnly mt(mask, t);
                    const TM* m = mt.dataT<TM>();
                    for (int y = 0; y < h; ++y) sub.addRow(d + y * 64, m + y * 64, w);
                }
                continue;
            }
            if (ms == 2) {
                const DataChannel::TileReadOnly mt(mask, t);
                const TM* m = mt.dataT<TM>();
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (notZero(m[y * 64 + x])) ++bins[binOf(d[y * 64 + x])];
            } else {
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) ++bins[binOf(d[y * 64 + x])];
            }
        }
    }
}

template <typename TD, typename TM>
void CountTiles(ChannelStat& stat, const DataChannel& data, const DataChannel* mask, ProgressData* progress)
{
    const TileGeometry g(data);
    if (progress) progress->setEstimate(int64_t(g.across) * g.down);
    int32_t* bins = stat.statistic.bins.data();
    const std::size_t binCount = stat.statistic.bins.size();
    // Bins too small for the sample type are left untouched, since a bin number could run past
    // their end.
    if (binCount < (std::is_same_v<TD, unsigned char> ? 256u : 2048u)) return;
    ProgressSteps steps(progress);
    countInParts(g, &bins, 1, std::is_same_v<TD, unsigned char> ? 256u : 2048u, [&](int ty0, int ty1, int32_t** into) {
        CountTileRows<TD, TM>(into[0], g, ty0, ty1, data, mask, steps);
    });
}

// Counts n colour channels and their luminosity in one pass; bins holds n + 1 arrays, with
// luminosity last. Only three 8-bit channels go through SubCounts, while the other cases increment
// the bins directly.
template <typename TD, typename TM>
void CountLumTileRows(int32_t** bins, const TileGeometry& g, int ty0, int ty1, const DataChannel** channels, int n,
                      const DataChannel* mask, ProgressSteps& steps)
{
    constexpr TD top = maxSample<TD>();
    SubCounts sub(std::is_same_v<TD, unsigned char> && n == 3 ? 4 : 0);
    const struct Flush {
        SubCounts& s;
        int32_t** b;
        ~Flush()
        {
            for (int i = 0; i < s.arrays; ++i) s.addTo(i, b[i]);
        }
    } flush{sub, bins};
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = 0; tx < g.across; ++tx) {
            if (!steps.doneThenTest()) return;
            const int t = ty * g.channelAcross + tx;
            const int ms = maskState<TM>(mask, t);
            if (ms == 0) continue;
            const RectT<int> r = g.rect(tx, ty);
            if (r.isEmpty()) continue;
            const int w = r.width(), h = r.height();
            DataChannel::TileReadOnly tiles[4];
            const TD* d[4] = {};
            for (int i = 0; i < n; ++i) {
                tiles[i] = DataChannel::TileReadOnly(channels[i], t);
                d[i] = tiles[i].dataT<TD>();
            }
            DataChannel::TileReadOnly maskTile;
            const TM* m = nullptr;
            if (ms == 2) {
                maskTile = DataChannel::TileReadOnly(mask, t);
                m = maskTile.dataT<TM>();
            }
            if constexpr (std::is_same_v<TD, unsigned char>) {
                if (n == 3) {
                    for (int y = 0; y < h; ++y) {
                        if (m) sub.addLumRow(d[0] + y * 64, d[1] + y * 64, d[2] + y * 64, m + y * 64, w);
                        else sub.addLumRow<void>(d[0] + y * 64, d[1] + y * 64, d[2] + y * 64, nullptr, w);
                    }
                    continue;
                }
            }
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int k = y * 64 + x;
                    if (m && !notZero(m[k])) continue;
                    if (n == 3) {
                        const TD a = d[0][k], b = d[1][k], c = d[2][k];
                        ++bins[0][binOf(a)];
                        ++bins[1][binOf(b)];
                        ++bins[2][binOf(c)];
                        ++bins[3][lumBin(a, b, c)];
                    } else {
                        // Four channels are counted inverted, so an 8-bit sample of 0 lands in bin
                        // 255. The luminosity comes from the first three inverted values, and the
                        // fourth has its own histogram but no part in it.
                        const TD a = TD(top - d[0][k]), b = TD(top - d[1][k]), c = TD(top - d[2][k]),
                                 kk = TD(top - d[3][k]);
                        ++bins[0][binOf(a)];
                        ++bins[1][binOf(b)];
                        ++bins[2][binOf(c)];
                        ++bins[3][binOf(kk)];
                        ++bins[4][lumBin(a, b, c)];
                    }
                }
            }
        }
    }
}

template <typename TD, typename TM>
void CountLumTiles(ChannelStat** stats, const DataChannel** channels, int n, const DataChannel* mask,
                   ProgressData* progress)
{
    const TileGeometry g(*channels[0]);
    if (progress) progress->setEstimate(int64_t(g.across) * g.down);
    const std::size_t need = std::is_same_v<TD, unsigned char> ? 256u : 2048u;
    for (int i = 0; i <= n; ++i)
        if (stats[i]->statistic.bins.size() < need) return;
    // One geometry, tile number and sample type serve all channels, so they must agree in type and
    // size. Otherwise nothing is counted and the bins stay as they were.
    for (int i = 0; i < n; ++i)
        if (channels[i]->type() != channels[0]->type() || channels[i]->size() != channels[0]->size()) return;
    int32_t* bins[5] = {};
    for (int i = 0; i <= n; ++i) bins[i] = stats[i]->statistic.bins.data();
    ProgressSteps steps(progress);
    countInParts(g, bins, n + 1, need, [&](int ty0, int ty1, int32_t** into) {
        CountLumTileRows<TD, TM>(into, g, ty0, ty1, channels, n, mask, steps);
    });
}

// Second dispatch, on the data type, once TM is fixed by the mask type. A data type not listed is
// not counted.
template <typename TM>
void countTilesForData(ChannelStat& stat, const DataChannel& data, const DataChannel* mask, ProgressData* progress)
{
    switch (data.type()) {
    case TypeUInt8: CountTiles<unsigned char, TM>(stat, data, mask, progress); break;
    case TypeUInt16: CountTiles<unsigned short, TM>(stat, data, mask, progress); break;
    case TypeFloat: CountTiles<float, TM>(stat, data, mask, progress); break;
    case TypeDouble: CountTiles<double, TM>(stat, data, mask, progress); break;
    default: break;
    }
}

template <typename TM>
void countLumForData(ChannelStat** stats, const DataChannel** channels, int n, const DataChannel* mask,
                     ProgressData* progress)
{
    switch (channels[0]->type()) {
    case TypeUInt8: CountLumTiles<unsigned char, TM>(stats, channels, n, mask, progress); break;
    case TypeUInt16: CountLumTiles<unsigned short, TM>(stats, channels, n, mask, progress); break;
    case TypeFloat: CountLumTiles<float, TM>(stats, channels, n, mask, progress); break;
    case TypeDouble: CountLumTiles<double, TM>(stats, channels, n, mask, progress); break;
    default: break;
    }
}

// The range step of the count: the finished part of the previous share is added and the next
// share begins.
void rangeStep(ProgressData* progress, double share)
{
    if (progress) progress->setSubRange(share);
}

// These overloads give ValidateT one way to reach a channel or the channel set of either raster
// type. For a pyramid level the request covers its full area.
const DataChannel* rasterChannel(const PixelPlane& plane, Channel id) { return plane.channelReadOnly(id); }
const DataChannel* rasterChannel(const PyramidLevel& level, Channel id)
{
    return level.channelReadOnly(RectT<int>(0, 0, level.width(), level.height()), id);
}
ChannelSet rasterSet(const PixelPlane& plane) { return plane.channelSet(FilterAll); }
ChannelSet rasterSet(const PyramidLevel& level) { return level.channelSet(FilterColor | FilterAuxiliary); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// HistogramData

HistogramData::~HistogramData()
{
    while (!stats.empty()) stats.pop_back();
}

// Changes no counts; it only sets what the next Validate has to produce. Luminosity is dropped
// unless the colour channels form RGB or CMYK, the two cases the luminosity count handles.
void HistogramData::Init(const ChannelSet& set, bool)
{
    channels = set;
    fullCountPending = true;
    if (channels.contains(HistogramLuminosity)) {
        const ColorSpace cs = channels.filter(FilterColor).colorSpace();
        if (cs != ColorSpaceRGB && cs != ColorSpaceCMYK) channels.removeChannel(HistogramLuminosity);
    }
    for (ChannelStatPtr& p : stats) p.exclusiveData();
}

void HistogramData::RemoveUnused()
{
    if (!fullCountPending) return;
    // The index stays put after an erase, because the next entry has moved into that place.
    for (std::size_t i = 0; i < stats.size();) {
        if (!channels.contains(stats[i]->statistic.id))
            stats.erase(stats.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

// Looks up a histogram for writing, calling exclusiveData() on the matching entry alone. Returns
// null when there is none, which callers use to decide whether to create one.
HistogramData::ChannelStat* HistogramData::findExclusive(Channel id)
{
    for (ChannelStatPtr& p : stats)
        if (p->statistic.id == id) return p.exclusiveData();
    return nullptr;
}

// Creates the histogram if stat is null, handing the new object to stats and returning it through
// the reference. New or existing, its bins end up zeroed, so repeated counts do not pile up.
void HistogramData::InitChannelStat(ChannelStat*& stat, Channel id, int sampleType)
{
    if (!stat) {
        stat = new ChannelStat;
        stat->statistic.id = id;
        stats.emplace_back(stat);
    }
    stat->InitCache(id, sampleType);
}

// Adds one channel's samples to its histogram without zeroing the bins first; ValidateT has done
// that through InitChannelStat. Without a histogram for id it does nothing.
void HistogramData::SimpleProcessing(int id, const DataChannel& data, const DataChannel* mask, ProgressData* progress)
{
    ChannelStat* stat = findExclusive(Channel(id));
    if (!stat) return;
    stat->statistic.cachedMaxShow = -1;
    if (!mask) {
        // With no mask the mask type plays no part, so unsigned char merely fills the template
        // argument.
        countTilesForData<unsigned char>(*stat, data, nullptr, progress);
        return;
    }
    switch (mask->type()) {
    case TypeUInt8: countTilesForData<unsigned char>(*stat, data, mask, progress); break;
    case TypeUInt16: countTilesForData<unsigned short>(*stat, data, mask, progress); break;
    case TypeFloat: countTilesForData<float>(*stat, data, mask, progress); break;
    case TypeDouble: countTilesForData<double>(*stat, data, mask, progress); break;
    default: break;
    }
}

// statArray must hold n + 1 histograms, luminosity last, and channelArray n channels. Unlike
// SimpleProcessing it does not mark the cached figures stale, so the caller has to.
void HistogramData::LumProcessing(ChannelStat** statArray, const DataChannel** channelArray, int n,
                                  const DataChannel* mask, ProgressData* progress)
{
    if ((n != 3 && n != 4) || !channelArray[0]) return;
    if (!mask) {
        countLumForData<unsigned char>(statArray, channelArray, n, nullptr, progress);
        return;
    }
    switch (mask->type()) {
    case TypeUInt8: countLumForData<unsigned char>(statArray, channelArray, n, mask, progress); break;
    case TypeUInt16: countLumForData<unsigned short>(statArray, channelArray, n, mask, progress); break;
    case TypeFloat: countLumForData<float>(statArray, channelArray, n, mask, progress); break;
    case TypeDouble: countLumForData<double>(statArray, channelArray, n, mask, progress); break;
    default: break;
    }
}

// Prepares every wanted histogram, counts the channels, then sums the combined one. The order
// matters: the sum needs finished counts, and the pending mark is cleared last, so a stopped run
// is redone from zeroed bins by the next Validate.
template <typename T>
void HistogramData::ValidateT(const T& raster, ProgressData* progress)
{
    if (!fullCountPending) return;
    RemoveUnused();
    ChannelSet simple;
    for (Channel id : channels) {
        if (id == HistogramCombined || id == HistogramLuminosity) continue;
        simple.addChannel(id);
        ChannelStat* stat = findExclusive(id);
        InitChannelStat(stat, id, raster.channelType(id));
    }
    const ChannelSet colour = simple.filter(FilterColor);
    const int colourType = colour.isEmpty() ? 0 : raster.channelType(colour.front());
    if (channels.contains(HistogramLuminosity)) {
        ChannelStat* stat = findExclusive(HistogramLuminosity);
        InitChannelStat(stat, HistogramLuminosity, colourType);
    }
    if (channels.contains(HistogramCombined)) {
        // The type chosen here sets the number of bins, and the sum below takes in only histograms
        // of equal size.
        int type = colourType;
        if (colour.isEmpty()) {
            type = 0;
            for (Channel id : simple) {
                const int t = raster.channelType(id);
                // The narrowest of the counted types: 8-bit before 16-bit before float.
                if (isStandardType(t) && (type == 0 || t > type)) type = t;
            }
            if (type == 0) type = TypeUInt8;
        }
        ChannelStat* stat = findExclusive(HistogramCombined);
        InitChannelStat(stat, HistogramCombined, type);
    }
    // With luminosity wanted, the colour channels are counted together with it and leave the
    // single list. For RGB with Alpha, lum holds the three colours and single holds Alpha, giving
    // two parts with a progress share of 0.5 each.
    ChannelSet lum;
    const ColorSpace cs = colour.colorSpace();
    if (channels.contains(HistogramLuminosity) && (cs == ColorSpaceRGB || cs == ColorSpaceCMYK)) lum = colour;
    const ChannelSet single = simple - lum;

    ProgressDataIsolation isolation(progress);
    const DataChannel* mask = rasterSet(raster).contains(Alpha) ? rasterChannel(raster, Alpha) : nullptr;
    const int parts = single.count() + (lum.isEmpty() ? 0 : 1);
    const double share = parts > 0 ? 1.0 / parts : 1.0;

    // Alpha is counted without a mask, as masking it by itself would empty its zero bin.
    for (Channel id : single) {
        rangeStep(progress, share);
        // A channel the raster does not hold keeps its zero bins.
        if (const DataChannel* data = rasterChannel(raster, id))
            SimpleProcessing(id, *data, id == Alpha ? nullptr : mask, progress);
        if (progress && progress->isStopped()) return;
    }
    if (!lum.isEmpty()) {
        ChannelStat* statArray[5] = {};
        const DataChannel* channelArray[4] = {};
        int n = 0;
        bool complete = true;
        for (Channel id : lum) {
            statArray[n] = findExclusive(id);
            channelArray[n] = rasterChannel(raster, id);
            // If any channel or histogram of the group is absent, the group is not counted at all
            // and its bins stay zero.
            complete = complete && statArray[n] && channelArray[n];
            ++n;
        }
        statArray[n] = findExclusive(HistogramLuminosity);
        complete = complete && statArray[n];
        for (int i = 0; i <= n; ++i)
            if (statArray[i]) statArray[i]->statistic.cachedMaxShow = -1;
        rangeStep(progress, share);
        if (complete) LumProcessing(statArray, channelArray, n, mask, progress);
        if (progress && progress->isStopped()) return;
    }
    if (ChannelStat* combined = findExclusive(HistogramCombined)) {
        Statistic& c = combined->statistic;
        std::fill(c.bins.begin(), c.bins.end(), 0);
        c.cachedMax = c.cachedMean = c.cachedTotal = 0;
        c.cachedMaxShow = -1;
        // Sums the colour channels when they were counted with luminosity, otherwise all singly
        // counted ones, Alpha included. The luminosity and combined histograms are in neither set,
        // so they are not added in.
        const ChannelSet& summed = lum.isEmpty() ? single : lum;
        for (const ChannelStatPtr& p : stats) {
            const Statistic& s = p->statistic;
            if (!summed.contains(s.id) || s.bins.size() != c.bins.size()) continue;
            for (std::size_t i = 0; i < c.bins.size(); ++i) c.bins[i] += s.bins[i];
        }
    }
    fullCountPending = false;
}

void HistogramData::Validate(const PixelPlane& plane, ProgressData* progress) { ValidateT(plane, progress); }
void HistogramData::Validate(const PyramidLevel& level, ProgressData* progress) { ValidateT(level, progress); }

// ValidateT is defined in this source file, so these instantiations let other sources link to it.
// Another raster type would also need its own rasterChannel and rasterSet overloads.
template void HistogramData::ValidateT<PixelPlane>(const PixelPlane&, ProgressData*);
template void HistogramData::ValidateT<PyramidLevel>(const PyramidLevel&, ProgressData*);

}  // namespace Nemro::DataStorage
