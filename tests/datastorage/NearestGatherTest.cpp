// Channel nearest neighbour with the column plans made once per destination tile column and the
// rows gathered by AVX-512 permutes gives the bits of the path before (each tile building its
// own columns, every row opening its source tiles, rows by 16-byte shuffles), which
// `PyramidPathOptions::nearestColumnPlans` false and `nearestWideGathers` false keep (and
// the permutes of 8-bit samples one run at a time, `nearestPairedRuns` false, and the permute
// rows one destination row per call, `nearestSpanRows` false, or their spans without the next
// span's first rows fetched, `nearestSpanFetches` false):
// sizes around the tile side and large ones, enlargements, reductions and odd ratios, whole
// channels and offset rectangles that leave the destination or the source, source tiles of one
// value, every sample type, one thread and several.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ChannelTestSupport.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/ScaleData.h"
#include "support/Random.h"

namespace NearestGatherTestLocal {

using namespace Nemro::DataStorage;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

void setPaths(bool plans, bool wide, bool paired = true, bool spans = true, bool spanFetches = true)
{
    pyramidPathOptions.change([&](PyramidPathOptions& o) {
        o.nearestSpanFetches = spanFetches;
        o.nearestColumnPlans = plans;
        o.nearestWideGathers = wide;
        o.nearestPairedRuns = paired;
        o.nearestSpanRows = spans;
    });
}

// Noise with one whole source tile of one value where the source has more than two tiles.
template <typename T>
DataChannel noiseChannel(Random& rng, int w, int h)
{
    std::vector<T> v(size_t(w) * size_t(h));
    for (T& e : v) {
        if constexpr (std::is_floating_point_v<T>) e = T(rng.uniformReal(-1.5, 1.5));
        else e = T(rng.uniform(0, std::numeric_limits<T>::max()));
    }
    const int across = (w + 63) / 64, down = (h + 63) / 64;
    if (across * down > 2) {
        const int tx = rng.uniform(0, across - 1), ty = rng.uniform(0, down - 1);
        for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
            for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) v[size_t(y) * w + x] = T(9);
    }
    return ChannelTest::channelOf(w, h, v);
}

struct Case {
    IRect d, s;
    ISize dstSize;
};

// The cases of one source: the whole channel at every ratio, then offset rectangles (a source
// part, a destination rectangle partly left of and past the destination).
std::vector<Case> casesOf(Random& rng, const DataChannel& src, double f)
{
    std::vector<Case> cases;
    const int dw = std::max(1, int(src.width() * f)), dh = std::max(1, int(src.height() * f));
    cases.push_back({IRect(0, 0, dw, dh), src.bounds(), ISize(dw, dh)});
    const IRect s = rng.rect(src.bounds(), 3);
    if (!s.isEmpty()) {
        const int w = std::max(1, int(s.width() * f)), h = std::max(1, int(s.height() * f));
        const int ow = w + rng.uniform(0, 90), oh = h + rng.uniform(0, 90);
        const int l = rng.uniform(-5, ow - w + 5), t = rng.uniform(-5, oh - h + 5);
        cases.push_back({IRect(l, t, l + w, t + h), s, ISize(ow, oh)});
    }
    return cases;
}

// A case's description in a failure message.
std::string caseText(uint64_t seed, int w, int h, double f, size_t form, const Case& c)
{
    std::ostringstream out;
    out << "seed " << seed << " " << w << "x" << h << " x" << f << " form " << form << " src " << c.s.left << ","
        << c.s.top << "," << c.s.right << "," << c.s.bottom << " dst " << c.d.left << "," << c.d.top << ","
        << c.d.right << "," << c.d.bottom;
    return out.str();
}

template <typename T>
void checkPaths(uint64_t seed)
{
#ifdef __SANITIZE_THREAD__
    const std::vector<int> widths = {1, 2, 63, 64, 65, 127, 129, 300};
    const std::vector<int> heights = {129, 65, 2, 1, 63, 127, 64, 200};
#else
    const std::vector<int> widths = {1, 2, 63, 64, 65, 127, 129, 1030, 2100};
    const std::vector<int> heights = {129, 65, 2, 1, 63, 127, 64, 1030, 70};
#endif
    const double ratios[] = {2.0, 0.5, 3.0, 0.37, 1.7};
    const int previousThreads = workThreadCount();
    const T marker = T(3);
    for (size_t i = 0; i < widths.size(); ++i) {
        Random rng(seed + i);
        const DataChannel src = noiseChannel<T>(rng, widths[i], heights[i]);
        for (double f : ratios) {
            for (const Case& c : casesOf(rng, src, f)) {
                // Forms: the new paths on 1, 3 and 5 threads; the permutes with the columns per
                // tile, each permute within one run, the spans without the next span's rows
                // fetched, the permute rows one row per call (on 1 and 5 threads); the path
                // before on 1 and 5 threads.
                struct Form {
                    bool plans, wide, paired, spans, spanFetches;
                    int threads;
                } const forms[] = {{true, true, true, true, true, 1},     {true, true, true, true, true, 3},
                                   {true, true, true, true, true, 5},     {false, true, true, true, true, 3},
                                   {true, true, false, true, true, 3},    {true, true, true, true, false, 5},
                                   {true, true, true, false, true, 1},    {true, true, false, false, true, 5},
                                   {false, false, false, true, true, 1},  {false, false, false, true, true, 5}};
                std::vector<std::vector<unsigned char>> results;
                for (const Form& form : forms) {
                    setWorkThreadCount(form.threads);
                    setPaths(form.plans, form.wide, form.paired, form.spans, form.spanFetches);
                    DataChannel dst(c.dstSize, ChannelTest::typeCode<T>());
                    dst.fillRect(dst.bounds(), &marker);
                    EXPECT_TRUE(scaleData<ScaleNearest>(&dst, &src, c.d, c.s));
                    results.push_back(ChannelTest::bytesOf(dst));
                }
                setPaths(true, true);
                setWorkThreadCount(previousThreads);
                for (size_t k = 0; k + 1 < results.size(); ++k)
                    ASSERT_TRUE(results[k] == results.back()) << caseText(seed, widths[i], heights[i], f, k, c);
            }
        }
    }
}

// One nearest call of the kept-plans sequence: its source, destination size, rectangles and the
// paths it takes.
struct PlanCall {
    const DataChannel* src;
    ISize dstSize;
    IRect d, s;
    bool paired, plans;
};

std::vector<unsigned char> runPlanCall(const PlanCall& call)
{
    pyramidPathOptions.change([&](PyramidPathOptions& o) {
        o.nearestPairedRuns = call.paired;
        o.nearestColumnPlans = call.plans;
    });
    DataChannel dst(call.dstSize, call.src->type());
    // Not blank: the samples the call leaves alone must stay.
    const unsigned char bytes[8] = {3, 0, 0, 0, 0, 0, 0, 0};
    if (call.src->type() == TypeFloat) {
        const float f = 3.0f;
        dst.fillRect(dst.bounds(), &f);
    } else {
        dst.fillRect(dst.bounds(), bytes);
    }
    EXPECT_TRUE(scaleData<ScaleNearest>(&dst, call.src, call.d, call.s));
    pyramidPathOptions.change([&](PyramidPathOptions& o) {
        o.nearestPairedRuns = true;
        o.nearestColumnPlans = true;
    });
    return ChannelTest::bytesOf(dst);
}

// A channel whose even columns of even rows hold one value (9) and whose other samples are
// noise: its x0.5 reduction reads only the even ones, so whole destination tiles come out of one
// value although their source windows are not.
template <typename T>
DataChannel evenFlatChannel(Random& rng, int w, int h)
{
    std::vector<T> v(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            T& e = v[size_t(y) * w + x];
            if (x % 2 == 0 && y % 2 == 0) e = T(9);
            else if constexpr (std::is_floating_point_v<T>) e = T(rng.uniformReal(-1.5, 1.5));
            else e = T(rng.uniform(0, std::numeric_limits<T>::max()));
        }
    return ChannelTest::channelOf(w, h, v);
}

// The streamed destination tiles of reductions (every call streaming: the size from which calls
// stream lowered to 0) against ordinary stores, on 1 and 5 threads.
template <typename T>
void checkStreamed(uint64_t seed)
{
#ifdef __SANITIZE_THREAD__
    const std::vector<int> widths = {1, 2, 63, 64, 65, 127, 129, 300};
    const std::vector<int> heights = {129, 65, 2, 1, 63, 127, 64, 200};
#else
    const std::vector<int> widths = {1, 2, 63, 64, 65, 127, 129, 1030, 2100};
    const std::vector<int> heights = {129, 65, 2, 1, 63, 127, 64, 1030, 300};
#endif
    const double ratios[] = {0.5, 2.0, 0.37, 0.5 * 64.0 / 65.0};
    const int previousThreads = workThreadCount();
    const T marker = T(3);
    for (size_t i = 0; i < widths.size(); ++i) {
        Random rng(seed + i);
        const DataChannel sources[2] = {noiseChannel<T>(rng, widths[i], heights[i]),
                                        evenFlatChannel<T>(rng, widths[i], heights[i])};
        for (const DataChannel& src : sources)
            for (double f : ratios)
                for (const Case& c : casesOf(rng, src, f)) {
                    // Streamed, then ordinary stores with the destination rows asked for ahead,
                    // then without (the path before), on 1 and 5 threads.
                    struct Form {
                        bool streamed, writeFetches;
                        int threads;
                    } const forms[] = {{true, true, 1}, {true, true, 5}, {false, true, 5}, {false, true, 1},
                                       {false, false, 5}, {false, false, 1}};
                    std::vector<std::vector<unsigned char>> results;
                    std::vector<std::vector<int>> flat;
                    pyramidSizeOptions.change([&](PyramidSizeOptions& o) { o.nearestStreamFrom = 0; });
                    for (const Form& form : forms) {
                        setWorkThreadCount(form.threads);
                        pyramidPathOptions.change([&](PyramidPathOptions& o) {
                            o.nearestStreamedTiles = form.streamed;
                            o.nearestWriteFetches = form.writeFetches;
                        });
                        DataChannel dst(c.dstSize, ChannelTest::typeCode<T>());
                        dst.fillRect(dst.bounds(), &marker);
                        EXPECT_TRUE(scaleData<ScaleNearest>(&dst, &src, c.d, c.s));
                        results.push_back(ChannelTest::bytesOf(dst));
                        // Which tiles the writers found to hold one value.
                        std::vector<int>& one = flat.emplace_back();
                        alignas(8) unsigned char value[16];
                        for (int n = 0; n < dst.tileCount(); ++n) one.push_back(dst.getTileMonotoneValue(n, value) ? 1 : 0);
                    }
                    pyramidPathOptions.change([&](PyramidPathOptions& o) {
                        o.nearestStreamedTiles = true;
                        o.nearestWriteFetches = true;
                    });
                    pyramidSizeOptions.change([&](PyramidSizeOptions& o) { o.nearestStreamFrom = 24; });
                    setWorkThreadCount(previousThreads);
                    for (size_t k = 0; k + 1 < results.size(); ++k) {
                        ASSERT_TRUE(results[k] == results.back()) << caseText(seed, widths[i], heights[i], f, k, c);
                        ASSERT_TRUE(flat[k] == flat.back()) << "single-value tiles, form " << k;
                    }
                }
    }
}

}  // namespace

// Whole destination tiles of 16- and 32-bit reductions written by non-temporal stores, and the
// ordinary stores' span rows that ask for the destination rows ahead, give the bits of the path
// before (`PyramidPathOptions::nearestStreamedTiles` false, `nearestWriteFetches` false),
// and the writers find the same tiles of one value: sizes around the tile side and large ones, x0.5 (and x0.5 of
// a size one short of whole tiles), x2 and x0.37, whole channels and offset rectangles, a source
// tile of one value and sources whose x0.5 reduction is of one value, every sample type.
TEST(NearestGather, StreamedTilesGiveTheBitsOfCachedStores)
{
    checkStreamed<uint8_t>(511);
    checkStreamed<uint16_t>(512);
    checkStreamed<float>(513);
    checkStreamed<double>(514);
}

// Calls that take a kept plan give the bits of calls that make their own: a sequence of calls
// whose keys differ in one part only (the destination channel's size, the source channel's size,
// the sample type, the paths), each called twice in a row so that the second finds its own
// plan, on 1, 3, 5 and 64 threads.
TEST(NearestGather, KeptPlansGiveTheBitsOfPlansMadeByEachCall)
{
    const int previousThreads = workThreadCount();
    Random rng(505);
    std::vector<DataChannel> sources;
    sources.reserve(64);
    std::vector<PlanCall> calls;
    for (int side : {1, 2, 63, 64, 65, 127, 129, 1030}) {
        const int w = side, h = side == 1030 ? 300 : side;
        // The same noise in channels of three types, and the 8-bit one in a larger channel.
        const size_t first = sources.size();
        sources.push_back(noiseChannel<uint8_t>(rng, w, h));
        sources.push_back(noiseChannel<uint16_t>(rng, w, h));
        sources.push_back(noiseChannel<float>(rng, w, h));
        sources.push_back(noiseChannel<uint8_t>(rng, w + 70, h + 3));
        for (double f : {2.0, 0.5, 1.7}) {
            for (const Case& c : casesOf(rng, sources[first], f)) {
                for (size_t k = first; k < first + 4; ++k) calls.push_back({&sources[k], c.dstSize, c.d, c.s, true, true});
                // A larger destination channel: the rectangle reaches further into it.
                calls.push_back({&sources[first], ISize(c.dstSize.width + 50, c.dstSize.height + 20), c.d, c.s, true, true});
                calls.push_back({&sources[first], c.dstSize, c.d, c.s, false, true});
                calls.push_back({&sources[first], c.dstSize, c.d, c.s, true, false});
                // The destination rectangle a pixel to the right: the same sizes, other columns.
                calls.push_back({&sources[first], c.dstSize, c.d.translated(1, 0), c.s, true, true});
            }
        }
    }
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.nearestKeptPlans = false; });
    setWorkThreadCount(1);
    std::vector<std::vector<unsigned char>> reference;
    for (const PlanCall& call : calls) reference.push_back(runPlanCall(call));
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.nearestKeptPlans = true; });
    for (int threads : {1, 3, 5, 64}) {
        setWorkThreadCount(threads);
        for (size_t k = 0; k < calls.size(); ++k)
            for (int again = 0; again < 2; ++again) {
                const PlanCall& c = calls[k];
                ASSERT_TRUE(runPlanCall(c) == reference[k])
                    << "call " << k << " again " << again << " threads " << threads << " src " << c.src->width() << "x"
                    << c.src->height() << " type " << c.src->type() << " dst " << c.d.left << "," << c.d.top << ","
                    << c.d.right << "," << c.d.bottom << " of " << c.dstSize.width << "x" << c.dstSize.height;
            }
    }
    setWorkThreadCount(previousThreads);
}

TEST(NearestGather, ColumnPlansAndPermutesGiveTheBitsOfThePathBefore)
{
    checkPaths<uint8_t>(501);
    checkPaths<uint16_t>(502);
    checkPaths<float>(503);
    checkPaths<double>(504);
}

}  // namespace NearestGatherTestLocal
