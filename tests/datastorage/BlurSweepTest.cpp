// The fused sweep of a strip's three passes and the band-by-band order of the two axes give the
// bits of the passes one tile apart over the full working channel (both switched off), for every
// sample type, channel and plane blurs with and without alpha weighting, partial rectangles,
// flat and transparent tiles (skipped or not), radii on both sides of the sweep's limit and one
// axis on each side of it, blurs in place, on one thread (bands of one tile column) and on
// several (a pipeline of bands of one tile column, or bands of eight, strips side by side); the
// rings addressed row by row and the 8-bit paths of the sweep give the bits of the segments and
// float paths they replace.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "ChannelTestSupport.h"
#include "datastorage/filters/BlurKernels.h"
#include "datastorage/filters/BlurPasses.h"
#include "datastorage/filters/Bluring.h"
#include "datastorage/filters/PathOptions.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PixelPlane.h"
#include "support/Random.h"

namespace BlurSweepTestLocal {

using namespace Nemro::DataStorage;
using namespace Nemro::DataStorage::ns_cltBlur;
using Nemro::TestSupport::Random;

namespace {

using ChannelTest::typeCode;

// Noise, steps, flat tiles (some of one value over several tile rows), and for Alpha transparent
// and opaque tiles.
template <typename T>
std::vector<T> image(Random& rng, int w, int h, int channel)
{
    const double m = std::is_same_v<T, unsigned char> ? 255.0 : std::is_same_v<T, unsigned short> ? 65535.0 : 1.0;
    std::vector<T> v(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int tx = x / 64, ty = y / 64;
            const int kind = (tx * 5 + ty / 2 + channel) % 6;
            double s;
            if (kind == 0)
                s = channel == 3 ? 0.0 : m / 3.0;
            else if (kind == 1)
                s = channel == 3 ? m : ((ty % 3) * m) / 3.0;
            else if (kind == 2)
                s = ((x / 3 + y / 5) % 2) ? m : 0.0;
            else
                s = rng.uniformReal(0.0, m);
            if constexpr (std::is_same_v<T, float>)
                v[std::size_t(y) * w + x] = T(s);
            else
                v[std::size_t(y) * w + x] = T(s + 0.5);
        }
    return v;
}

// Wide flat areas of two values that meet on tile borders and inside tiles (runs of one-value
// tiles several tiles long each way), a band of noise, and a few noisy tiles.
template <typename T>
std::vector<T> flatImage(Random& rng, int w, int h)
{
    const double m = std::is_same_v<T, unsigned char> ? 255.0 : std::is_same_v<T, unsigned short> ? 65535.0 : 1.0;
    std::vector<T> v(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int tx = x / 64, ty = y / 64;
            // Two values meeting on tile borders above, inside tiles below.
            const int area = y < 660 ? x / 256 + y / 330 : (x + 40) / 300;
            double s = area % 2 ? m / 5.0 : m * 0.75;
            if ((tx * 7 + ty * 3) % 23 == 0 || (y >= 400 && y < 470)) s = rng.uniformReal(0.0, m);
            if constexpr (std::is_same_v<T, float>)
                v[std::size_t(y) * w + x] = T(s);
            else
                v[std::size_t(y) * w + x] = T(s + 0.5);
        }
    return v;
}

struct Case {
    int w, h;
    float sx, sy;
    int mode;  // 0 channel, 1 channel and partial rect, 2 RGBA plane, 3 RGB of an RGBA plane alpha-weighted,
               // 4 channel in place, 5 channel of wide flat areas (flatImage), in place
};

// The result's samples, channel after channel.
template <typename T>
std::vector<unsigned char> blur(const Case& c, uint64_t seed)
{
    Random rng(seed);
    const Channel ids[4] = {Red, Green, Blue, Alpha};
    const RectT<int> all(0, 0, c.w, c.h);
    std::vector<unsigned char> bytes;
    const auto append = [&](const DataChannel& ch) {
        std::vector<T> out(std::size_t(c.w) * c.h);
        getData(ch, all, out.data(), unsigned(c.w * sizeof(T)));
        const std::size_t n = bytes.size();
        bytes.resize(n + out.size() * sizeof(T));
        std::memcpy(bytes.data() + n, out.data(), out.size() * sizeof(T));
    };
    if (c.mode == 4 || c.mode == 5) {
        DataChannel ch(SizeT<int>(c.w, c.h), typeCode<T>());
        const std::vector<T> v = c.mode == 4 ? image<T>(rng, c.w, c.h, 0) : flatImage<T>(rng, c.w, c.h);
        setData(ch, all, v.data(), unsigned(c.w * sizeof(T)));
        Bluring_CLT<T>(ch, ch, PointT<float>(c.sx, c.sy), all, all, nullptr, true);
        append(ch);
        return bytes;
    }
    if (c.mode <= 1) {
        DataChannel src(SizeT<int>(c.w, c.h), typeCode<T>());
        const std::vector<T> v = image<T>(rng, c.w, c.h, 0);
        setData(src, all, v.data(), unsigned(c.w * sizeof(T)));
        DataChannel dst(SizeT<int>(c.w, c.h), typeCode<T>());
        const RectT<int> rect = c.mode == 0 ? all : RectT<int>(c.w / 3, c.h / 4, c.w - c.w / 5, c.h - c.h / 6 + 1) & all;
        Bluring_CLT<T>(src, dst, PointT<float>(c.sx, c.sy), rect, all, nullptr, c.w % 2 == 0);
        append(dst);
        return bytes;
    }
    PixelPlane src(ChannelSet{Red, Green, Blue, Alpha}, typeCode<T>(), SizeT<int>(c.w, c.h));
    for (int k = 0; k < 4; ++k) {
        const std::vector<T> v = image<T>(rng, c.w, c.h, k);
        setData(*src.channelReadWrite(ids[k]), all, v.data(), unsigned(c.w * sizeof(T)));
    }
    PixelPlane dst(ChannelSet{Red, Green, Blue, Alpha}, typeCode<T>(), SizeT<int>(c.w, c.h));
    Bluring_CLT<T, PixelPlane, PixelPlane>(src, dst, PointT<float>(c.sx, c.sy), all,
                                           c.mode == 3 ? ChannelSet{Red, Green, Blue} : ChannelSet{Red, Green, Blue, Alpha},
                                           all, nullptr, true, c.mode == 3);
    for (Channel id : ids) append(*dst.channelReadOnly(id));
    return bytes;
}

std::vector<unsigned char> blurAt(int type, const Case& c, uint64_t seed)
{
    return type == 1 ? blur<unsigned char>(c, seed) : type == 2 ? blur<unsigned short>(c, seed) : blur<float>(c, seed);
}

// The old order (no sweep, no bands) against the sweep alone and the sweep in bands.
void expectEveryOrderGivesTheSameBits(int type, const Case& c, uint64_t seed, const std::string& what)
{
    filterPathOptions.change([&](FilterPathOptions& o) {
        o.sweep = false;
        o.bandedBlur = false;
    });
    const std::vector<unsigned char> want = blurAt(type, c, seed);
    filterPathOptions.change([&](FilterPathOptions& o) { o.sweep = true; });
    const std::vector<unsigned char> swept = blurAt(type, c, seed);
    filterPathOptions.change([&](FilterPathOptions& o) { o.bandedBlur = true; });
    const std::vector<unsigned char> banded = blurAt(type, c, seed);
    EXPECT_TRUE(swept == want) << "sweep, " << what;
    EXPECT_TRUE(banded == want) << "sweep in bands, " << what;
}

std::string label(int type, const Case& c, int threads, bool skipping)
{
    return "type " + std::to_string(type) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) + " sigma " +
           std::to_string(c.sx) + "," + std::to_string(c.sy) + " mode " + std::to_string(c.mode) + " threads " +
           std::to_string(threads) + (skipping ? "" : " without flat-tile skipping");
}

class SweepSettings : public ::testing::Test {
protected:
    void TearDown() override
    {
        filterPathOptions.set({});  // the production paths
        setWorkThreadCount(m_threads);
    }
    const int m_threads = workThreadCount();
};

using BlurSweep = SweepSettings;

TEST_F(BlurSweep, SameBitsAsThePassesOneTileApartAroundTheTileSize)
{
    if (!TB_SweepApplies(TB_AlgData(1.0f, 3), TB_BestKernel())) GTEST_SKIP() << "no sweep with this processor's kernel";
    uint64_t seed = 1;
    for (int threads : {1, 3}) {
        setWorkThreadCount(threads);
        for (int type : {1, 2, 4})
            for (int w : {1, 63, 64, 65, 129})
                for (int h : {1, 63, 64, 65, 129})
                    // 13: the sweep's largest radius; 13.5 the first beyond it; 0.3 the smallest radius.
                    for (float sigma : {0.3f, 1.0f, 2.0f, 3.0f, 5.0f, 13.0f, 13.5f})
                        for (int mode : {0, 1, 2, 3, 4}) {
                            const Case c{w, h, sigma, mode == 1 ? sigma * 0.7f : sigma, mode};
                            expectEveryOrderGivesTheSameBits(type, c, ++seed, label(type, c, threads, true));
                        }
    }
}

TEST_F(BlurSweep, SameBitsOnLargeImagesAndMixedAxes)
{
    if (!TB_SweepApplies(TB_AlgData(1.0f, 3), TB_BestKernel())) GTEST_SKIP() << "no sweep with this processor's kernel";
    uint64_t seed = 1000;
    // Long strips over many bands, a last band and strip of one column, one axis swept and the
    // other not (radius 2 and 20), and both beyond the sweep.
    const Case cases[] = {{1100, 700, 1.0f, 1.0f, 2}, {1100, 700, 2.0f, 3.0f, 3}, {577, 1089, 3.0f, 3.0f, 1},
                          {577, 1089, 2.0f, 20.0f, 0}, {833, 321, 20.0f, 2.0f, 2}, {833, 321, 20.0f, 20.0f, 0},
                          {1100, 700, 2.0f, 2.0f, 4}};
    for (bool skipping : {true, false}) {
        filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = skipping; });
        for (int threads : {1, 4}) {
            setWorkThreadCount(threads);
            for (int type : {1, 2, 4})
                for (const Case& c : cases)
                    expectEveryOrderGivesTheSameBits(type, c, ++seed, label(type, c, threads, skipping));
        }
    }
}

// The sweep's rings addressed row by row and its 8-bit paths (whole destination tiles rounded
// before they are transposed) against the segments and float paths they replace, each alone
// and both, around the tile size and on large images, on one thread and on several.
void expectNewPathsGiveTheSameBits(int type, const Case& c, uint64_t seed, const std::string& what)
{
    filterPathOptions.change([&](FilterPathOptions& o) {
        o.sweepRingRows = false;
        o.byteTranspose = false;
    });
    const std::vector<unsigned char> want = blurAt(type, c, seed);
    filterPathOptions.change([&](FilterPathOptions& o) { o.sweepRingRows = true; });
    EXPECT_TRUE(blurAt(type, c, seed) == want) << "ring rows, " << what;
    filterPathOptions.change([&](FilterPathOptions& o) { o.byteTranspose = true; });
    EXPECT_TRUE(blurAt(type, c, seed) == want) << "ring rows and byte transposes, " << what;
    if (type == 1) {
        filterPathOptions.change([&](FilterPathOptions& o) { o.sweepRingRows = false; });
        EXPECT_TRUE(blurAt(type, c, seed) == want) << "byte transposes, " << what;
        filterPathOptions.change([&](FilterPathOptions& o) { o.sweepRingRows = true; });
    }
}

TEST_F(BlurSweep, RingRowsAndBytePathsGiveTheEarlierBits)
{
    if (!TB_SweepApplies(TB_AlgData(1.0f, 3), TB_BestKernel())) GTEST_SKIP() << "no sweep with this processor's kernel";
    uint64_t seed = 7000;
    for (int threads : {1, 3}) {
        setWorkThreadCount(threads);
        for (int type : {1, 2, 4})
            for (int w : {1, 2, 63, 64, 65, 127, 129})
                for (int h : {1, 2, 63, 64, 65, 127, 129})
                    for (float sigma : {0.5f, 1.0f, 2.0f, 5.0f, 13.0f})
                        for (int mode : {0, 1, 2, 3, 4}) {
                            const Case c{w, h, sigma, mode == 1 ? sigma * 0.7f : sigma, mode};
                            expectNewPathsGiveTheSameBits(type, c, ++seed, label(type, c, threads, true));
                        }
    }
    // Many bands and strips, partial last ones, one axis beyond the sweep, flat tiles kept or not.
    const Case cases[] = {{1100, 700, 1.0f, 1.0f, 2}, {1100, 700, 2.0f, 3.0f, 3}, {577, 1089, 1.0f, 2.0f, 1},
                          {577, 1089, 2.0f, 20.0f, 0}, {833, 321, 20.0f, 1.0f, 2}, {1100, 700, 1.0f, 1.0f, 4},
                          {640, 512, 3.0f, 3.0f, 0}};
    for (bool skipping : {true, false}) {
        filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = skipping; });
        for (int threads : {1, 4}) {
            setWorkThreadCount(threads);
            for (int type : {1, 2, 4})
                for (const Case& c : cases)
                    expectNewPathsGiveTheSameBits(type, c, ++seed, label(type, c, threads, skipping));
        }
    }
}

// Rings sized to the radius and 8-bit strips' rows kept as bytes (converted in the sweep)
// against full rings and rows converted as they are read, each alone and both (and sized rings
// with the rings' rows found in segments, where the rows stay floats): every depth, channels,
// partial rectangles, RGBA and alpha-weighted RGB planes, in place, wide flat areas; sizes
// around the tile size each way and large ones of odd sides; radii 1 to 13 (8, 16 and 32 rows:
// sigma 0.5 to 13), one axis beyond the sweep; flat tiles skipped or not; on 1 and 4 threads.
TEST_F(BlurSweep, SizedRingsAndByteRowsGiveTheEarlierBits)
{
    if (!TB_SweepApplies(TB_AlgData(1.0f, 3), TB_BestKernel())) GTEST_SKIP() << "no sweep with this processor's kernel";
    EXPECT_EQ(TB_SweepRingRowsFor(1), 8);
    EXPECT_EQ(TB_SweepRingRowsFor(2), 8);
    EXPECT_EQ(TB_SweepRingRowsFor(3), 16);
    EXPECT_EQ(TB_SweepRingRowsFor(6), 16);
    EXPECT_EQ(TB_SweepRingRowsFor(7), 32);
    EXPECT_EQ(TB_SweepRingRowsFor(kSweepMaxRadius), kSweepRingRows);
    EXPECT_TRUE(TB_SweepBytesApplies(TB_Kernel::AVX512));
    struct Setting {
        bool sized, bytes, ringRows;
        const char* name;
    };
    const Setting settings[] = {{true, false, true, "sized rings"},
                                {false, true, true, "byte rows"},
                                {true, true, true, "sized rings and byte rows"},
                                {true, true, false, "sized rings in segments"}};
    const auto compare = [&](int type, const Case& c, uint64_t seed, const std::string& what) {
        filterPathOptions.change([&](FilterPathOptions& o) {
            o.sweepRingsSized = false;
            o.sweepBytes = false;
        });
        const std::vector<unsigned char> want = blurAt(type, c, seed);
        for (const Setting& st : settings) {
            filterPathOptions.change([&](FilterPathOptions& o) {
                o.sweepRingsSized = st.sized;
                o.sweepBytes = st.bytes;
                o.sweepRingRows = st.ringRows;
            });
            EXPECT_TRUE(blurAt(type, c, seed) == want) << st.name << ", " << what;
        }
        filterPathOptions.change([&](FilterPathOptions& o) { o.sweepRingRows = true; });
    };
    uint64_t seed = 8000;
    for (int threads : {1, 4}) {
        setWorkThreadCount(threads);
        for (int type : {1, 2, 4})
            for (int w : {1, 2, 63, 64, 65, 127, 129})
                for (int h : {1, 2, 63, 64, 65, 127, 129})
                    for (float sigma : {0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 5.0f, 13.0f})
                        for (int mode : {0, 1, 2, 3, 4, 5}) {
                            const Case c{w, h, sigma, mode == 1 ? sigma * 0.7f : sigma, mode};
                            compare(type, c, ++seed, label(type, c, threads, true));
                        }
    }
    const Case cases[] = {{1030, 1031, 1.0f, 1.0f, 2}, {1030, 1029, 2.0f, 2.0f, 3}, {1031, 1030, 1.0f, 2.0f, 1},
                          {1030, 577, 1.5f, 20.0f, 0}, {833, 1030, 20.0f, 1.0f, 2}, {1030, 1031, 1.0f, 1.0f, 4},
                          {1030, 1030, 5.0f, 3.0f, 5}, {1030, 1030, 2.0f, 2.0f, 5}};
    for (bool skipping : {true, false}) {
        filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = skipping; });
        for (int threads : {1, 4}) {
            setWorkThreadCount(threads);
            for (int type : {1, 2, 4})
                for (const Case& c : cases) compare(type, c, ++seed, label(type, c, threads, skipping));
        }
    }
}

// Whole 8-bit destination tiles streamed around the caches (channels of 8 MiB of samples or
// more; their first rows through the caches or not) against stores through them and against
// the code before the byte rows and sized rings: channels, partial rectangles, RGBA planes,
// alpha-weighted RGB, in place, wide flat areas, odd sides, on 1 and 4 threads.
TEST_F(BlurSweep, StreamedByteTilesGiveTheBitsOfCachedStores)
{
    if (!TB_SweepApplies(TB_AlgData(1.0f, 3), TB_BestKernel())) GTEST_SKIP() << "no sweep with this processor's kernel";
    const Case cases[] = {{4100, 2049, 1.0f, 1.0f, 0}, {4097, 2050, 2.0f, 1.5f, 1}, {4100, 2049, 1.0f, 2.0f, 2},
                          {4099, 2048, 2.0f, 2.0f, 3}, {4100, 2049, 1.0f, 1.0f, 4}, {4100, 2051, 2.0f, 2.0f, 5}};
    uint64_t seed = 8800;
    for (int threads : {1, 4}) {
        setWorkThreadCount(threads);
        for (const Case& c : cases) {
            const std::string what = label(1, c, threads, true);
            filterPathOptions.change([&](FilterPathOptions& o) { o.streamedByteTiles = false; });
            const std::vector<unsigned char> want = blurAt(1, c, ++seed);
            filterPathOptions.change([&](FilterPathOptions& o) { o.streamedByteTiles = true; });
            EXPECT_TRUE(blurAt(1, c, seed) == want) << "streamed tiles, " << what;
            filterPathOptions.change([&](FilterPathOptions& o) { o.cachedFirstRows = false; });
            EXPECT_TRUE(blurAt(1, c, seed) == want) << "streamed tiles, first rows streamed too, " << what;
            filterPathOptions.change([&](FilterPathOptions& o) {
                o.cachedFirstRows = true;
                o.sweepRingsSized = false;
                o.sweepBytes = false;
            });
            EXPECT_TRUE(blurAt(1, c, seed) == want) << "streamed tiles, full rings, float rows, " << what;
            filterPathOptions.change([&](FilterPathOptions& o) {
                o.sweepRingsSized = true;
                o.sweepBytes = true;
                o.byteTranspose8Lanes = false;
            });
            EXPECT_TRUE(blurAt(1, c, seed) == want) << "no 8-lane byte transposes, " << what;
            filterPathOptions.change([&](FilterPathOptions& o) { o.byteTranspose8Lanes = true; });
        }
    }
}

// The paths around the 8-bit sweep, each against the path before it (its switch off) and all
// of them together against all of them off: the source tiles' rows read where they lie, whole
// written tiles let go one tile late, the source and the bands read under read scopes, float
// blocks transposed with their quarters moved as they are loaded, bytes rounded with the packs'
// saturation as the limit at 0, source rows fetched ahead, whole 8-bit tiles rounded and
// transposed as bytes where the 8-lane kernel runs the sweep. Every
// depth (the paths take only 8-bit strips; the others must not change), channels, partial
// rectangles, RGBA and alpha-weighted RGB planes, in place, wide flat areas; sides around the
// tile size each way and large ones of odd sides; sigma 0.5 to 13 (radius 1 to 13); flat tiles
// skipped or not; on 1 and 4 threads.
struct PathSwitch {
    void (*set)(bool);
    const char* name;
};
// A filter library option as a switch: FILTER_PATH(scopedReads).
#define FILTER_PATH(field) \
    [](bool on) { filterPathOptions.change([on](FilterPathOptions& o) { o.field = on; }); }
const PathSwitch kSweepPaths[] = {{FILTER_PATH(sweepBytesFromTiles), "rows read from the tiles"},
                                  {FILTER_PATH(lateTileRelease), "tiles let go late"},
                                  {FILTER_PATH(scopedReads), "scoped reads"},
                                  {FILTER_PATH(loadedTransposes), "transposes moving quarters as they load"},
                                  {FILTER_PATH(saturatingByteRounding), "byte rounding left to the packs below 0"},
                                  {FILTER_PATH(sweepFetchAhead), "source rows fetched ahead"},
                                  {FILTER_PATH(byteTranspose8Lanes), "8-lane byte transposes"}};

void expectSweepPathsGiveTheEarlierBits(int type, const Case& c, uint64_t seed, const std::string& what)
{
    for (const PathSwitch& p : kSweepPaths) p.set(false);
    const std::vector<unsigned char> want = blurAt(type, c, seed);
    for (const PathSwitch& p : kSweepPaths) {
        p.set(true);
        EXPECT_TRUE(blurAt(type, c, seed) == want) << p.name << ", " << what;
        p.set(false);
    }
    if (std::size(kSweepPaths) > 1) {
        for (const PathSwitch& p : kSweepPaths) p.set(true);
        EXPECT_TRUE(blurAt(type, c, seed) == want) << "every path, " << what;
    }
    for (const PathSwitch& p : kSweepPaths) p.set(true);
}

// The pass kernels with a block's rows found by one step against the table of every row's
// offsets, through whole blurs of every depth: channels, partial rectangles, RGBA and
// alpha-weighted RGB planes, in place, wide flat areas; sides around the tile size and large
// odd ones; radius 1 to 13 and beyond the sweep's limit; on 1 and 4 threads.
TEST_F(BlurSweep, InteriorRowOffsetsGiveTheTablesBits)
{
    uint64_t seed = 15000;
    const auto expectSame = [&](int type, const Case& c, int threads) {
        filterPathOptions.change([](FilterPathOptions& o) { o.interiorRowOffsets = false; });
        const std::vector<unsigned char> want = blurAt(type, c, ++seed);
        filterPathOptions.change([](FilterPathOptions& o) { o.interiorRowOffsets = true; });
        EXPECT_TRUE(blurAt(type, c, seed) == want) << label(type, c, threads, true);
    };
    for (int threads : {1, 4}) {
        setWorkThreadCount(threads);
        for (int type : {1, 2, 4})
            for (int w : {1, 63, 64, 65, 129})
                for (int h : {1, 63, 64, 65, 129})
                    for (float sigma : {1.0f, 2.0f, 5.0f, 20.0f})
                        for (int mode : {0, 2, 3, 4}) expectSame(type, Case{w, h, sigma, sigma, mode}, threads);
        const Case cases[] = {{1030, 1031, 1.0f, 1.0f, 2}, {1030, 1029, 2.0f, 2.0f, 3}, {1031, 1030, 1.0f, 2.0f, 1},
                              {1030, 577, 1.5f, 20.0f, 0}, {1030, 1030, 3.0f, 5.0f, 5}, {1029, 1030, 13.0f, 0.5f, 4}};
        for (int type : {1, 2, 4})
            for (const Case& c : cases) expectSame(type, c, threads);
    }
}

TEST_F(BlurSweep, PathsAroundTheByteSweepGiveTheEarlierBits)
{
    if (!TB_SweepApplies(TB_AlgData(1.0f, 3), TB_BestKernel())) GTEST_SKIP() << "no sweep with this processor's kernel";
    uint64_t seed = 12000;
    for (int threads : {1, 4}) {
        setWorkThreadCount(threads);
        for (int type : {1, 2, 4})
            for (int w : {1, 2, 63, 64, 65, 127, 129})
                for (int h : {1, 2, 63, 64, 65, 127, 129})
                    for (float sigma : {0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 5.0f, 13.0f})
                        for (int mode : {0, 1, 2, 3, 4, 5}) {
                            if (type != 1 && (sigma == 1.5f || sigma == 3.0f || mode == 5)) continue;
                            const Case c{w, h, sigma, mode == 1 ? sigma * 0.7f : sigma, mode};
                            expectSweepPathsGiveTheEarlierBits(type, c, ++seed, label(type, c, threads, true));
                        }
    }
    const Case cases[] = {{1030, 1031, 1.0f, 1.0f, 2}, {1030, 1029, 2.0f, 2.0f, 3}, {1031, 1030, 1.0f, 2.0f, 1},
                          {1030, 577, 1.5f, 20.0f, 0}, {833, 1030, 20.0f, 1.0f, 2}, {1030, 1031, 1.0f, 1.0f, 4},
                          {1030, 1030, 5.0f, 3.0f, 5}, {1030, 1030, 2.0f, 2.0f, 5}, {1029, 1030, 13.0f, 0.5f, 0}};
    for (bool skipping : {true, false}) {
        filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = skipping; });
        for (int threads : {1, 4}) {
            setWorkThreadCount(threads);
            for (int type : {1, 2, 4})
                for (const Case& c : cases)
                    expectSweepPathsGiveTheEarlierBits(type, c, ++seed, label(type, c, threads, skipping));
        }
    }
}

// The byte tiles' rounding with the limit at 0 left to the packs against both limits, and both
// against the scalar rounding, on every kind of float: NaN, infinities, -0, negatives, halves
// on both sides of 0 and 255, values beyond 255, at and beyond the integer range, denormals;
// with the 16-lane and the 8-lane byte transposes.
TEST_F(BlurSweep, SaturatingByteRoundingGivesTheLimitedBits)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float special[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                             inf, -inf, 0.0f, -0.0f, 0.49999997f, 0.5f, -0.5f, -0.50000006f, -1.0f, -1.5f,
                             254.5f, 254.49998f, 255.0f, 255.49998f, 255.5f, 256.0f, 32767.5f, 32768.0f, 65535.5f,
                             2147483520.0f, 2147483648.0f, 4294967296.0f, -2147483648.0f, -2147483904.0f, 1.0e30f,
                             -1.0e30f, std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                             std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    Random rng(77);
    std::vector<float> block(64 * 64);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = i % 3 == 0 ? special[(i / 3) % std::size(special)] : float(rng.uniformReal(-300.0, 560.0));
    // The 16-lane transposes where the processor has them, and the 8-lane ones (forced).
    int kernelsTested = 0;
    for (TB_Kernel kernel : {TB_Kernel::AVX512, TB_Kernel::AVX2}) {
        if (!TB_ForceKernel(kernel)) continue;
        std::vector<unsigned char> want(64 * 64), got(64 * 64);
        filterPathOptions.change([&](FilterPathOptions& o) { o.saturatingByteRounding = false; });
        if (!TB_TransposeBytesBlock(block.data(), want.data())) continue;
        filterPathOptions.change([&](FilterPathOptions& o) { o.saturatingByteRounding = true; });
        ASSERT_TRUE(TB_TransposeBytesBlock(block.data(), got.data()));
        ++kernelsTested;
        const std::string lanes = kernel == TB_Kernel::AVX512 ? "16 lanes, " : "8 lanes, ";
        for (int i = 0; i < 64; ++i)
            for (int j = 0; j < 64; ++j) {
                unsigned char scalar = 0;
                TB_StoreSamples<unsigned char>(&block[std::size_t(i) * 64 + j], &scalar, 1, true);
                EXPECT_EQ(int(want[std::size_t(j) * 64 + i]), int(scalar))
                    << lanes << "limits, value " << block[std::size_t(i) * 64 + j];
                EXPECT_EQ(int(got[std::size_t(j) * 64 + i]), int(scalar))
                    << lanes << "packs, value " << block[std::size_t(i) * 64 + j];
            }
    }
    TB_ResetKernel();
    if (kernelsTested == 0) GTEST_SKIP() << "no byte transposes on this processor";
}

// The several-thread pipeline of the bands (bands of one tile column, a band's second axis as
// soon as every strip has written it, the strips going on meanwhile) against one thread's bands
// and the bands of eight whose second axis waits for the first, on 2, 3 and 5 threads: every
// depth, channels, partial rectangles, RGBA and alpha-weighted RGB planes, in place, sizes
// around the tile size each way, and images of many bands and strip groups (partial last ones,
// bands reusing their channels), flat tiles skipped or not.
// The pipeline's second axes run in parts along the bands (FilterPathOptions::bandSplit) on 2, 3 and 5
// threads, and as one task per band on 3.
void expectThePipelineGivesTheBandsBits(int type, const Case& c, uint64_t seed, const std::string& what)
{
    setWorkThreadCount(1);
    const std::vector<unsigned char> want = blurAt(type, c, seed);
    filterPathOptions.change([&](FilterPathOptions& o) { o.bandPipeline = false; });
    setWorkThreadCount(3);
    EXPECT_TRUE(blurAt(type, c, seed) == want) << "bands of eight, 3 threads, " << what;
    filterPathOptions.change([&](FilterPathOptions& o) {
        o.bandPipeline = true;
        o.bandSplit = false;
    });
    EXPECT_TRUE(blurAt(type, c, seed) == want) << "pipeline, whole bands, 3 threads, " << what;
    filterPathOptions.change([&](FilterPathOptions& o) { o.bandSplit = true; });
    for (int threads : {2, 3, 5}) {
        setWorkThreadCount(threads);
        EXPECT_TRUE(blurAt(type, c, seed) == want) << "pipeline, " << threads << " threads, " << what;
    }
}

TEST_F(BlurSweep, BandPipelineGivesTheBandsBits)
{
    if (!TB_SweepApplies(TB_AlgData(1.0f, 3), TB_BestKernel())) GTEST_SKIP() << "no sweep with this processor's kernel";
    uint64_t seed = 9000;
    for (int type : {1, 2, 4})
        for (int w : {1, 2, 63, 64, 65, 127, 129})
            for (int h : {1, 2, 63, 64, 65, 127, 129})
                for (float sigma : {0.5f, 2.0f, 13.0f})
                    for (int mode : {0, 1, 2, 3, 4}) {
                        const Case c{w, h, sigma, mode == 1 ? sigma * 0.7f : sigma, mode};
                        expectThePipelineGivesTheBandsBits(type, c, ++seed, label(type, c, 0, true));
                    }
    const Case cases[] = {{1100, 700, 1.0f, 1.0f, 2},  {1100, 700, 2.0f, 3.0f, 3}, {577, 1089, 3.0f, 5.0f, 1},
                          {1089, 577, 10.0f, 1.0f, 0}, {1100, 700, 1.0f, 1.0f, 4}, {1201, 1150, 2.0f, 2.0f, 3},
                          {833, 321, 20.0f, 2.0f, 2}};
    for (bool skipping : {true, false}) {
        filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = skipping; });
        for (int type : {1, 2, 4})
            for (const Case& c : cases) expectThePipelineGivesTheBandsBits(type, c, ++seed, label(type, c, 0, skipping));
    }
}

// The bands' second axes in parts: images wide enough for several groups of strips per thread
// (parts of one to eight band tiles, the sweep's state and the flags carried from part to
// part), flat areas whose one-value tiles run across the parts' ends, against one thread and
// the whole bands' second axes, on 2, 3, 4, 5 and 7 threads.
TEST_F(BlurSweep, BandPartsGiveTheWholeBandsBits)
{
    if (!TB_SweepApplies(TB_AlgData(1.0f, 3), TB_BestKernel())) GTEST_SKIP() << "no sweep with this processor's kernel";
    uint64_t seed = 9500;
    const Case cases[] = {{2300, 200, 1.0f, 1.0f, 5},  {2300, 200, 3.0f, 0.5f, 0}, {3100, 129, 2.0f, 13.0f, 5},
                          {1990, 330, 13.0f, 2.0f, 1}, {2113, 190, 1.0f, 2.0f, 2}, {2113, 190, 2.0f, 1.0f, 3},
                          {2050, 140, 5.0f, 5.0f, 4},  {4100, 65, 0.5f, 3.0f, 5},  {1600, 1250, 2.0f, 2.0f, 5}};
    for (bool skipping : {true, false}) {
        filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = skipping; });
        for (int type : {1, 2, 4})
            for (const Case& c : cases) {
                const std::string what = label(type, c, 0, skipping);
                setWorkThreadCount(1);
                const std::vector<unsigned char> want = blurAt(type, c, ++seed);
                filterPathOptions.change([&](FilterPathOptions& o) { o.bandSplit = false; });
                setWorkThreadCount(3);
                EXPECT_TRUE(blurAt(type, c, seed) == want) << "whole bands, 3 threads, " << what;
                filterPathOptions.change([&](FilterPathOptions& o) { o.bandSplit = true; });
                for (int threads : {2, 3, 4, 5, 7}) {
                    setWorkThreadCount(threads);
                    EXPECT_TRUE(blurAt(type, c, seed) == want) << "parts, " << threads << " threads, " << what;
                }
            }
    }
}

// Every kernel against the plain passes (the 16-lane one sweeps), on one thread in bands.
TEST_F(BlurSweep, EveryKernelGivesThePlainPassesBits)
{
    setWorkThreadCount(1);
    uint64_t seed = 5000;
    for (TB_Kernel k : {TB_Kernel::SSE, TB_Kernel::AVX2, TB_Kernel::AVX512}) {
        if (!TB_ForceKernel(k)) continue;
        for (int type : {1, 4})
            for (const Case& c :
                 {Case{200, 150, 1.0f, 2.0f, 2}, Case{65, 300, 3.0f, 1.0f, 3}, Case{300, 65, 13.0f, 5.0f, 1}}) {
                const uint64_t s = ++seed;
                ASSERT_TRUE(TB_ForceKernel(TB_Kernel::Scalar));
                const std::vector<unsigned char> want = blurAt(type, c, s);
                ASSERT_TRUE(TB_ForceKernel(k));
                EXPECT_TRUE(blurAt(type, c, s) == want) << "kernel " << int(k) << ", " << label(type, c, 1, true);
            }
    }
    TB_ResetKernel();
}

// The sweep and the bands with the 8-lane kernel (forced, so that processors with 16 lanes test
// it too) against that kernel's passes one tile apart over the full working channel: sizes
// around the tile and the sweep's groups of 32 columns, long strips both ways, every sample
// type, channels, RGBA planes, alpha-weighted RGB and blurs in place, radii 1 to 13 and one
// beyond, on one thread and on four, with and without flat-tile skipping; the steps compiled for
// radii 1 and 2 against those for any radius, and whole 8-bit tiles rounded and transposed as
// bytes against those transposed as floats and then rounded.
TEST_F(BlurSweep, EightLaneSweepGivesThePassesBits)
{
    if (!TB_ForceKernel(TB_Kernel::AVX2)) GTEST_SKIP() << "no 8-lane kernel on this processor";
    ASSERT_TRUE(TB_SweepApplies(TB_AlgData(1.0f, 3), TB_Kernel::AVX2));
    uint64_t seed = 12000;
    const auto compare = [&](int type, const Case& c, const std::string& what) {
        const uint64_t s = ++seed;
        filterPathOptions.change([&](FilterPathOptions& o) { o.sweep8Lanes = false; });
        const std::vector<unsigned char> want = blurAt(type, c, s);
        filterPathOptions.change([&](FilterPathOptions& o) {
            o.sweep8Lanes = true;
            o.sweepFixedRadius = false;
        });
        EXPECT_TRUE(blurAt(type, c, s) == want) << "8-lane sweep, " << what;
        filterPathOptions.change([&](FilterPathOptions& o) { o.sweepFixedRadius = true; });
        EXPECT_TRUE(blurAt(type, c, s) == want) << "8-lane sweep, steps for the radius, " << what;
        filterPathOptions.change([&](FilterPathOptions& o) { o.byteTranspose8Lanes = false; });
        EXPECT_TRUE(blurAt(type, c, s) == want) << "8-lane sweep, tiles transposed as floats, " << what;
        filterPathOptions.change([&](FilterPathOptions& o) { o.byteTranspose8Lanes = true; });
    };
    for (int threads : {1, 4}) {
        setWorkThreadCount(threads);
        for (int type : {1, 2, 4})
            for (int w : {1, 63, 64, 65, 129})
                for (int h : {1, 63, 64, 65, 129})
                    // Radii 1 to 5 (1 and 2 with steps of their own), 13 and one beyond the sweep.
                    for (float sigma : {0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 13.0f, 13.5f})
                        for (int mode : {0, 1, 2, 3, 4}) {
                            const Case c{w, h, sigma, mode == 1 ? sigma * 0.7f : sigma, mode};
                            compare(type, c, label(type, c, threads, true));
                        }
    }
    const Case cases[] = {{1030, 1030, 1.0f, 1.0f, 2}, {1030, 1030, 2.0f, 3.0f, 3}, {1030, 1030, 5.0f, 5.0f, 4},
                          {4100, 70, 2.0f, 1.0f, 2},   {70, 4100, 3.0f, 2.0f, 3},   {4097, 130, 1.0f, 13.0f, 5},
                          {577, 1089, 2.0f, 20.0f, 0}, {1100, 700, 13.5f, 2.0f, 1}};
    for (bool skipping : {true, false}) {
        filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = skipping; });
        for (int threads : {1, 4}) {
            setWorkThreadCount(threads);
            for (int type : {1, 2, 4})
                for (const Case& c : cases) compare(type, c, label(type, c, threads, skipping));
        }
    }
    TB_ResetKernel();
}

}  // namespace

}  // namespace BlurSweepTestLocal
