// One axis of the tiled blur (TB_VPass) runs the passes of a strip interleaved tile by tile in
// windows whose memory repeats down the strip, on any number of threads. Its results must be the
// bits of the plain order: each whole strip read, then every pass over the whole strip one after
// the other into full-length buffers, then the strip written (built here from the exported
// pieces: TB_GetData, TB_RunKernel, TB_SetData). Strips far longer than a window, radii that
// reach past one and several tiles, every sample type in both directions, alpha on either side,
// flat tiles skipped or not, limits on and off, partial areas.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ChannelTestSupport.h"
#include "BlurReference.h"
#include "datastorage/filters/BlurPasses.h"
#include "datastorage/filters/PathOptions.h"
#include "datastorage/foundation/WorkerPool.h"
#include "support/Random.h"

namespace BlurStripOrderTestLocal {

using namespace Nemro::DataStorage;
using namespace Nemro::DataStorage::ns_cltBlur;
using BlurRef::makeChannel;
using BlurRef::readChannel;
using Nemro::TestSupport::Random;

namespace {

using ChannelTest::typeCode;

// Noise, steps, runs of flat tiles of one value and of neighbouring values, zero-alpha tiles.
template <typename T>
std::vector<T> image(Random& rng, int w, int h, bool alpha)
{
    const double m = BlurRef::maxValue<T>();
    std::vector<T> v(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int tx = x / 64, ty = y / 64;
            const int kind = (tx * 7 + ty / 3) % 5;
            double s;
            if (kind == 0)
                s = alpha ? 0.0 : m / 3.0;  // long flat runs
            else if (kind == 1)
                s = ((ty % 4) * m) / 4.0;  // flat tiles, neighbours of other values
            else if (kind == 2)
                s = ((x / 3 + y / 5) % 2) ? m : 0.0;
            else
                s = rng.uniformReal(0.0, m);
            if constexpr (std::is_same_v<T, float>)
                v[std::size_t(y) * w + x] = T(s);
            else
                v[std::size_t(y) * w + x] = T(std::lround(s));
        }
    return v;
}

// The plain order, on the calling thread alone.
template <typename T1, typename T2>
void plainPass(const DataChannel& src, DataChannel& dst, const DataChannel* srcAlpha, const DataChannel* dstAlpha,
               const TB_AlgData& alg, const RectT<int>& area, const RectT<int>& dstClip, const RectT<int>& srcBounds,
               PointT<int> dstOffset, bool clamp)
{
    const int tx0 = area.left / 64, ty0 = area.top / 64;
    const int tx1 = std::max((area.right + 63) / 64, tx0 + 1), ty1 = std::max((area.bottom + 63) / 64, ty0 + 1);
    const int stride = TB_TransposedStride(srcBounds.height());
    const std::size_t size =
        std::size_t(64) * std::size_t(TB_TransposedStride(std::max(srcBounds.width(), srcBounds.height())));
    TB_Cache<T1> cache(size, RectT<int>(tx0, ty0, tx1, ty1));
    TB_IOData<T2> samples2;
    const TB_Kernel kernel = TB_BestKernel();
    const int r = alg.radius;
    const float first = float(r) * alg.coreWeight + alg.outerBoxWeight;
    TB_IOData<float>& work = cache.work;
    TB_AuxData& aux = cache.aux;
    for (int tx = tx0; tx < tx1; ++tx) {
        const RectT<int> strip = RectT<int>(64 * tx, 64 * ty0, 64 * tx + 64, 64 * ty1) & srcBounds;
        const int w = strip.width(), h = strip.height();
        if (w <= 0 || h <= 0) continue;
        const RectT<int> tiles(tx, ty0, tx + 1, ty1);
        TB_GetData<T1>(src, srcAlpha, srcBounds, work, cache.samples, aux, tx, tiles, alg);
        const int wv = std::min(64, (std::max(w, 1) + 7) / 8 * 8);
        for (int p = 0; p < alg.passes; ++p) {
            bool accReady = false;
            const float* in = (p & 1) ? work.bufferB.data() : work.bufferA.data();
            float* out = (p & 1) ? work.bufferA.data() : work.bufferB.data();
            const bool lastPass = p == alg.passes - 1;
            for (int k = 0; k < ty1 - ty0 && 64 * k < h; ++k) {
                if (!aux.settledTiles[std::size_t(k)]) {
                    if (!accReady) {
                        const int row0 = 64 * k;
                        for (int j = 0; j < wv; ++j) {
                            float sum = 0.0f;
                            for (int m = row0; m <= row0 + r - 2; ++m) sum += in[std::min(m, h - 1) * 64 + j];
                            aux.acc[std::size_t(j)] = (first * in[row0 * 64 + j] + alg.coreWeight * sum) +
                                                      alg.outerBoxWeight * in[std::min(row0 + r - 1, h - 1) * 64 + j];
                        }
                        accReady = true;
                    }
                    TB_RunKernel(kernel, in, out, aux.acc.data(), alg, k, h, w, 64, lastPass ? stride : 64, lastPass);
                } else if (!lastPass && !aux.idleTiles[std::size_t(k)]) {
                    const int rows = std::min(64 * k + 63, h - 1) - 64 * k + 1;
                    for (int y = 0; y < rows; ++y) std::fill_n(out + (64 * k + y) * 64, w, aux.tileValues[std::size_t(k)]);
                }
            }
        }
        TB_SetData<T2>(dst, dstAlpha, work, samples2, aux, tx, tiles, stride, dstOffset, dstClip, clamp);
    }
}

template <typename T>
void expectSameChannel(const DataChannel& got, const DataChannel& want)
{
    const std::vector<T> g = readChannel<T>(got);
    const std::vector<T> e = readChannel<T>(want);
    ASSERT_EQ(g.size(), e.size());
    for (std::size_t i = 0; i < g.size(); ++i)
        ASSERT_TRUE(std::memcmp(&g[i], &e[i], sizeof(T)) == 0)
            << "sample " << i << " (x " << i % std::size_t(got.width()) << ", y " << i / std::size_t(got.width())
            << "): " << double(g[i]) << " instead of " << double(e[i]);
    for (int n = 0; n < got.tileCount(); ++n) EXPECT_EQ(got.isTileMonotone(n), want.isTileMonotone(n)) << "tile " << n;
}

struct Shape {
    int w, h;
    float sigma;
};

// One axis from T1 samples into a transposed T2 channel, both ways of running it.
template <typename T1, typename T2>
void checkPass(const Shape& s, bool srcAlphaOn, bool dstAlphaOn, bool clamp, bool partial, uint64_t seed)
{
    SCOPED_TRACE(testing::Message() << s.w << " x " << s.h << " sigma " << s.sigma << " alpha " << srcAlphaOn << "/"
                                    << dstAlphaOn << " clamp " << clamp << " partial " << partial << " types "
                                    << sizeof(T1) << ">" << sizeof(T2));
    Random rng(seed);
    const DataChannel src = makeChannel<T1>(s.w, s.h, image<T1>(rng, s.w, s.h, false));
    const DataChannel srcAlpha = makeChannel<T1>(s.w, s.h, image<T1>(rng, s.w, s.h, true));
    std::vector<float> a = image<float>(rng, s.h, s.w, true);
    // Zero, small and varying alpha beside one another.
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = a[i] * 0.9f + (i % 2 ? 0.05f : 0.0f);
    const DataChannel dstAlpha = makeChannel<float>(s.h, s.w, a);
    const TB_AlgData alg(s.sigma, 3);
    const RectT<int> srcBounds(0, 0, s.w, s.h);
    const RectT<int> area = partial ? RectT<int>(s.w / 3, s.h / 5, s.w - s.w / 4, s.h - s.h / 7 + 1) & srcBounds
                                    : srcBounds;
    // The destination holds data beforehand, so that what is not written shows.
    const DataChannel before = makeChannel<T2>(s.h, s.w, image<T2>(rng, s.h, s.w, false));
    const RectT<int> dstClip = partial ? RectT<int>(area.top + 5, area.left + 3, area.bottom - 2, area.right)
                                       : RectT<int>(0, 0, s.h, s.w);
    DataChannel want(before);
    plainPass<T1, T2>(src, want, srcAlphaOn ? &srcAlpha : nullptr, dstAlphaOn ? &dstAlpha : nullptr, alg, area,
                      dstClip, srcBounds, PointT<int>(0, 0), clamp);
    const int saved = workThreadCount();
    for (int threads : {1, 5}) {
        setWorkThreadCount(threads);
        const std::size_t size =
            std::size_t(64) * std::size_t(TB_TransposedStride(std::max(s.w, s.h)));
        TB_Cache<std::conditional_t<std::is_same_v<T1, float>, T2, T1>> cache(size, RectT<int>(0, 0, (s.w + 63) / 64, (s.h + 63) / 64));
        TB_IOData<float> none;
        DataChannel got(before);
        if constexpr (std::is_same_v<T1, float>)
            TB_VPass<T1, T2>(src, got, srcAlphaOn ? &srcAlpha : nullptr, dstAlphaOn ? &dstAlpha : nullptr, alg,
                             cache.work, none, cache.samples, cache.aux, area, dstClip, srcBounds, PointT<int>(0, 0),
                             nullptr, clamp, &cache.helpers);
        else
            TB_VPass<T1, T2>(src, got, srcAlphaOn ? &srcAlpha : nullptr, dstAlphaOn ? &dstAlpha : nullptr, alg,
                             cache.work, cache.samples, none, cache.aux, area, dstClip, srcBounds, PointT<int>(0, 0),
                             nullptr, clamp, &cache.helpers);
        SCOPED_TRACE(testing::Message() << threads << " threads");
        expectSameChannel<T2>(got, want);
    }
    setWorkThreadCount(saved);
}

// Strips far longer than a window (a few hundred to about 1400 rows) and short ones; radii of a
// few samples, beyond one tile and beyond several tiles, and 63 and 64 (the largest radius whose
// passes run one tile apart, the smallest that runs them two apart).
const Shape kShapes[] = {{130, 1500, 2.0f},  {65, 2100, 0.7f},  {1, 1300, 5.0f},   {200, 1400, 40.0f},
                         {70, 1900, 90.0f},  {64, 3000, 200.0f}, {63, 700, 12.0f}, {300, 64, 3.0f},
                         {129, 577, 1.0f},   {64, 65, 30.0f},    {66, 2500, 63.0f}, {64, 2600, 64.0f}};

}  // namespace

TEST(BlurStripOrder, IntegerSamplesToFloatsAsThePlainOrder)
{
    uint64_t seed = 700;
    for (const Shape& s : kShapes)
        for (bool alpha : {false, true}) {
            checkPass<unsigned char, float>(s, alpha, false, false, !alpha && s.w > 100, ++seed);
            checkPass<unsigned short, float>(s, alpha, false, false, alpha, ++seed);
        }
}

TEST(BlurStripOrder, FloatsToSamplesAsThePlainOrder)
{
    uint64_t seed = 800;
    for (const Shape& s : kShapes)
        for (bool alpha : {false, true}) {
            checkPass<float, unsigned char>(s, false, alpha, true, alpha, ++seed);
            checkPass<float, unsigned short>(s, false, alpha, s.w % 2 == 0, !alpha, ++seed);
        }
}

TEST(BlurStripOrder, FloatsToFloatsAsThePlainOrder)
{
    uint64_t seed = 900;
    for (const Shape& s : kShapes)
        for (bool clamp : {false, true}) {
            // Without alpha or limits whole tiles go straight into the destination.
            checkPass<float, float>(s, false, false, clamp, false, ++seed);
            checkPass<float, float>(s, !clamp, clamp, clamp, true, ++seed);
        }
}

TEST(BlurStripOrder, WithoutFlatTileSkipping)
{
    filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = false; });
    uint64_t seed = 1000;
    for (const Shape& s : {kShapes[0], kShapes[3], kShapes[5]}) {
        checkPass<unsigned char, float>(s, true, false, false, false, ++seed);
        checkPass<float, unsigned short>(s, false, true, true, false, ++seed);
    }
    filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = true; });
}

// Strips with more windows than the repeated mapping is made for take plain memory for their
// rows; the bits stay those of the plain order.
TEST(BlurStripOrder, StripsTooLongForRepeatedWindowsAsThePlainOrder)
{
    checkPass<unsigned char, float>({1, 80000, 1.0f}, false, false, false, false, 1100);
    checkPass<float, unsigned short>({3, 80000, 2.0f}, false, true, true, true, 1101);
}

namespace {

// Whether row i and row i + period of the ring share their memory for every period in rows.
bool repeats(const TB_RowRing& ring, int rows)
{
    float* d = ring.data();
    for (int i = 0; i + ring.period() < rows; i += ring.period() / 2 + 1) {
        d[std::ptrdiff_t(i) * 64 + 7] = float(i) + 0.5f;
        if (d[std::ptrdiff_t(i + ring.period()) * 64 + 7] != float(i) + 0.5f) return false;
    }
    return true;
}

}  // namespace

// Rings that end give their mappings to a process-wide reserve for later rings: a kept mapping
// goes to one ring at a time, still repeats every period, and is taken only for its own period
// and at most its own rows.
TEST(BlurRowRing, KeptMappingsRepeatAndAreNeverShared)
{
    const int period = 576;
    std::vector<float*> first;
    {
        TB_RowRing a, b;
        a.allocate(2000, period);
        b.allocate(2000, period);
        ASSERT_EQ(a.period(), period);
        ASSERT_GE(a.rows(), 2000);
        first = {a.data(), b.data()};
        EXPECT_TRUE(repeats(a, a.rows()));
        EXPECT_TRUE(repeats(b, b.rows()));
    }
    // Three rings of that period alive together: every one its own memory (the two kept
    // mappings are handed out once each, the third is new).
    TB_RowRing r[3];
    for (TB_RowRing& ring : r) ring.allocate(1500, period);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(r[k].period(), period);
        ASSERT_GE(r[k].rows(), 1500);
        EXPECT_TRUE(repeats(r[k], r[k].rows()));
        for (int i = 0; i < period; ++i) r[k].data()[std::ptrdiff_t(i) * 64] = float(k);
    }
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < period; ++i) ASSERT_EQ(r[k].data()[std::ptrdiff_t(i) * 64], float(k)) << k << " " << i;
    int reused = 0;
    for (const TB_RowRing& ring : r) reused += ring.data() == first[0] || ring.data() == first[1];
    EXPECT_EQ(reused, 2);

    // Longer than the kept mappings, or another period: new mappings that repeat as asked.
    TB_RowRing longer, other;
    longer.allocate(9000, period);
    other.allocate(2000, 640);
    EXPECT_GE(longer.rows(), 9000);
    EXPECT_EQ(longer.period(), period);
    EXPECT_TRUE(repeats(longer, longer.rows()));
    EXPECT_EQ(other.period(), 640);
    EXPECT_TRUE(repeats(other, other.rows()));
}

}  // namespace BlurStripOrderTestLocal
