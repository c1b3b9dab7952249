// The development steps that run on the worker pool and read per-entry tables against the plain
// per-sample rules they replaced (kept here as the reference): the same bits at every size, at
// tile borders, for hostile samples (not-a-number, infinities, negative and huge values) and at
// 1, 2 and 9 threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "camera/CameraSensor.h"
#include "camera/ToneCurve.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::Document::FileFormat::CameraSensor;
using Nemro::Document::FileFormat::DemosaicOptions;
using Nemro::Document::FileFormat::ProcessingToneCurve;
using Nemro::Document::FileFormat::WorkingSpaceSRGB;

namespace ParallelStepsTestLocal {

// Restores the pool's thread count after a test.
struct Threads {
    // The member initializer runs before the constructor body, so this holds the count from before
    // the change.
    int before = workThreadCount();
    explicit Threads(int n) { setWorkThreadCount(n); }
    // Also runs when a failed ASSERT returns from the middle of a test, so later tests do not
    // inherit the changed count.
    ~Threads() { setWorkThreadCount(before); }
};

const int kThreads[] = {1, 2, 9};
// 63, 64 and 65 lie around a tile border, 65 x 1 and 1 x 130 are a single row and column, and 200
// x 131 has several tiles each way with partial ones at the edges.
const Detail::SizeT<int> kSizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {65, 1}, {1, 130}, {200, 131}};

// The reference rules, one sample at a time.
uint16_t referenceTone(const std::vector<float>& table, float v)
{
    if (!(v > 0.0f)) v = 0;  // not-a-number, negatives and minus infinity are black
    if (v >= 1.0f) v = 1.0f;
    // For v in 0..1 these two lines give v back: min(a, b) is (a + b - |a - b|) / 2, so c is
    // min(2v, 2) / 2. With v = 0.25, t is 0.5 and c is (2.5 - 1.5) * 0.25 = 0.25. They are spelled
    // out because the test compares exact results.
    const float t = v + std::fabs(v);
    const float c = (t + 2.0f - std::fabs(t - 2.0f)) * 0.25f;
    // The scale is the last index, so 1.0 reads the last entry and the values between are cut
    // down, not rounded. A table of one entry gives m = 0 and index 0 for each sample.
    const float m = static_cast<float>(table.size() - 1);
    size_t index = static_cast<size_t>(c * m);
    index = std::min(index, table.size() - 1);
    float e = table[index];
    // Not-a-number is tested first because clamp would hand it through: both of its comparisons
    // are false.
    e = std::isnan(e) ? 0.0f : std::clamp(e, 0.0f, 1.0f);
    // Cut, not rounded: an entry of 0.5 gives 32767.5 and so 32767.
    return static_cast<uint16_t>(static_cast<double>(e) * 65535.0);
}

// An index past the table reads the last entry, and what lies below black becomes 0. The isnan
// test is needed after max, since max returns its first argument when the comparison with
// not-a-number is false.
float referenceLinear(const std::vector<float>& table, float black, size_t index)
{
    index = std::min(index, table.size() - 1);
    const float v = std::max(table[index] - black, 0.0f);
    return std::isnan(v) ? 0.0f : v;
}

// Not-a-number fails v > 0 and goes to index 0. From 2^32 up, infinity included, the cast is
// avoided and the table size is returned instead, which referenceLinear then lowers to the last
// entry.
size_t floatIndex(float v, size_t tableSize)
{
    return v > 0 ? (v < 4294967296.0f ? size_t(v) : tableSize) : 0;
}

// Only the upper end is limited; negative values pass. Not-a-number fails v < 1 and becomes 1.0,
// so swapping the comparison would change the expected pixels.
double capped(float v) { return v < 1.0f ? double(v) : 1.0; }

// Float samples with the hostile values mixed into a random spread around 0..1.
std::vector<float> floatSamples(size_t n, unsigned seed, float scale = 1.0f)
{
    // The seed is given by the caller, so a failing position can be reproduced.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-0.1f, 1.1f);
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), -0.0f, 0.0f, 1.0f, 0.99999994f, 1e30f, -1e30f,
                         8388608.0f, 4294967296.0f};
    std::vector<float> v(n);
    // Indices 5, 22, 39 and so on take the odd values in turn: 5 is not-a-number, 22 is infinity.
    // All eleven appear once there are 176 samples. Since 17 shares no factor with 3 or 4, they
    // move through all channels. Only the random values are scaled.
    for (size_t i = 0; i < n; ++i) v[i] = (i % 17 == 5) ? odd[(i / 17) % std::size(odd)] : d(rng) * scale;
    return v;
}

// Expects the samples of one pixel side by side, in the channel order of the set, with 4 bytes
// each and no padding between rows.
PixelPlane floatPlane(const ChannelSet& set, Detail::SizeT<int> size, const std::vector<float>& interleaved)
{
    PixelPlane plane(set, -3, size);
    setData(plane, Detail::RectT<int>(0, 0, size.width, size.height), interleaved.data(),
            unsigned(size.width) * unsigned(set.count()) * 4u, PixelFormat(set, -3));
    return plane;
}

// The reverse of floatPlane for a chosen sample type: pixel p, channel c is at p * count + c. T
// has to match type, as the buffer and the stride are sized from T.
template <typename T>
std::vector<T> samplesOf(const PixelPlane& plane, const ChannelSet& set, int type)
{
    std::vector<T> out(size_t(plane.width()) * size_t(plane.height()) * size_t(set.count()));
    getData(plane, Detail::RectT<int>(0, 0, plane.width(), plane.height()), out.data(),
            unsigned(plane.width()) * unsigned(set.count()) * unsigned(sizeof(T)), PixelFormat(set, type));
    return out;
}

// Stricter than ==, which takes -0 and 0 as equal, and unlike == it accepts a not-a-number with
// identical bits.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }


TEST(ParallelSteps, ToneCurveEqualsThePerSampleRule)
{
    // The built-in table, a short one from outside with values past 0..1 and not-a-number, and
    // one entry.
    std::vector<float> built(4096);
    for (size_t i = 0; i < built.size(); ++i) built[i] = std::pow(float(i) / 4095.0f, 0.45f);
    // Seven entries, so the steps are coarse: a sample of 0.4 gives 0.4 * 6 = 2.4 and reads entry
    // 2, the not-a-number, which has to come out as 0.
    const std::vector<float> hostile{0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(), 0.25f, 1.5f, 0.75f, 1.0f};
    const std::vector<std::vector<float>> tables{built, hostile, {0.5f}};
    const ChannelSet set{Red, Green, Blue, Alpha};
    for (const auto& table : tables)
        for (const auto size : kSizes) {
            const size_t n = size_t(size.width) * size_t(size.height);
            // Made once outside the thread loop, so each thread count gets the same input.
            const std::vector<float> in = floatSamples(n * 4, unsigned(n + table.size()));
            for (int threads : kThreads) {
                // Lives for one pass of the loop, so the old count is back before the next one is
                // set.
                Threads t(threads);
                // SetToneCurve changes the plane in place, from type -3 to -2, so each pass needs
                // a new one.
                PixelPlane plane = floatPlane(set, size, in);
                CameraSensor::SetToneCurve(plane, table, nullptr);
                ASSERT_EQ(plane.channelType(Red), -2);
                const auto out = samplesOf<uint16_t>(plane, set, -2);
                for (size_t i = 0; i < out.size(); ++i) {
                    // Each fourth sample is alpha. It has to come out as 65535 whatever went in,
                    // the odd values included.
                    const uint16_t want = i % 4 == 3 ? 65535 : referenceTone(table, in[i]);
                    ASSERT_EQ(out[i], want) << size.width << "x" << size.height << " threads " << threads << " at " << i
                                            << " value " << in[i];
                }
            }
        }
    // The operation's own one-sample rule agrees too.
    const ProcessingToneCurve op(built);
    // A scale of 1.2 puts the random samples between -0.12 and 1.32, which gives more of them past
    // the white end than the planes above have.
    for (float v : floatSamples(5000, 7, 1.2f)) ASSERT_EQ(op.map(v), referenceTone(built, v)) << v;
}

TEST(ParallelSteps, LinearizeEqualsTheTableRule)
{
    const ChannelSet set{Red, Green, Blue};
    // 1 and 65535 are the ends of the accepted range of white levels.
    for (uint32_t white : {1u, 4095u, 65535u})
        for (const auto size : kSizes) {
            CameraSensor sensor;
            sensor.WhiteLevel = white;
            // One channel without black, one with at most 128 and one with black equal to white.
            // For white = 1 this is 0, 1, 1.
            sensor.BlackLevel = {0, uint16_t(std::min<uint32_t>(white, 128)), uint16_t(white)};
            sensor.BuildLinearizationTable();
            // A table from outside may hold not-a-number entries.
            sensor.LinearizationTable[sensor.LinearizationTable.size() / 2] = std::numeric_limits<float>::quiet_NaN();
            const auto& table = sensor.LinearizationTable;
            const size_t n = size_t(size.width) * size_t(size.height) * 3;
            std::mt19937 rng(white + unsigned(n));
            std::vector<uint16_t> counts(n);
            // Counts run to white + 199, past the white level, with 65535 at each thirteenth
            // place. For white = 65535 the cast wraps the largest ones to small counts, which does
            // no harm because the expectation reads the stored value.
            for (size_t i = 0; i < n; ++i) counts[i] = i % 13 == 0 ? 65535 : uint16_t(rng() % (white + 200));
            // Scaled to the white level, since float samples are used as table positions: they
            // spread from -0.12 to 1.32 times white.
            const std::vector<float> floats = floatSamples(n, 3, float(white) * 1.2f);
            for (int threads : kThreads) {
                Threads t(threads);
                // Both planes are made anew for each thread count, because Linearize replaces the
                // samples in place. The same sensor object serves all passes, so Linearize must
                // leave its table and levels as they are.
                PixelPlane words(set, -2, size);
                setData(words, Detail::RectT<int>(0, 0, size.width, size.height), counts.data(),
                        unsigned(size.width) * 6u, PixelFormat(set, -2));
                sensor.Linearize(words, nullptr);
                PixelPlane reals = floatPlane(set, size, floats);
                sensor.Linearize(reals, nullptr);
                const auto a = samplesOf<float>(words, set, -3);
                const auto b = samplesOf<float>(reals, set, -3);
                for (size_t i = 0; i < n; ++i) {
                    // The samples are interleaved, so i % 3 picks the channel and its black level.
                    // The division is done in float, as a double quotient could differ in the last
                    // bit.
                    const float black = float(sensor.BlackLevel[i % 3]) / float(white);
                    ASSERT_TRUE(sameBits(a[i], referenceLinear(table, black, counts[i])))
                        << white << " threads " << threads << " at " << i;
                    ASSERT_TRUE(sameBits(b[i], referenceLinear(table, black, floatIndex(floats[i], table.size()))))
                        << white << " threads " << threads << " at " << i << " value " << floats[i];
                }
            }
        }
}

TEST(ParallelSteps, WhiteBalanceAndMatrixEqualThePerPixelRule)
{
    const float factors[4] = {2.125f, 1.0f, 1.6f, 0.5f};
    // Camera to PCS for three colours, and a 3 x 4 one for green, cyan, magenta, yellow.
    MatrixDynamic<double> m3(Detail::SizeT<int>(3, 3)), m4(Detail::SizeT<int>(4, 3));
    const double v3[9] = {0.61, 0.22, 0.13, 0.27, 0.69, 0.04, 0.01, 0.11, 0.72};
    const double v4[12] = {0.4, -0.1, 0.3, 0.2, 0.1, 0.5, 0.2, 0.1, -0.05, 0.2, 0.1, 0.6};
    std::copy(v3, v3 + 9, m3.data());
    std::copy(v4, v4 + 12, m4.data());
    for (const auto size : kSizes)
        for (int k : {3, 4}) {
            // The channel order has to follow the matrix columns, since column j is multiplied
            // with the j-th colour of the pixel.
            const ChannelSet in = k == 4 ? ChannelSet{Green, Cyan, Magenta, Yellow} : ChannelSet{Red, Green, Blue};
            const size_t n = size_t(size.width) * size_t(size.height);
            const std::vector<float> samples = floatSamples(n * size_t(k), unsigned(n * 3 + size_t(k)));
            // The expected result: balance, then the matrix from the working space.
            const MatrixDynamic<double> t = (WorkingSpaceSRGB().MatrixFromPCS * (k == 4 ? m4 : m3));
            std::vector<float> want(n * 3);
            for (size_t p = 0; p < n; ++p) {
                double c[4];
                // The factor is applied in float and only the product is widened; multiplying in
                // double would give other bits. A red sample of 0.6 becomes 0.6 * 2.125 = 1.275
                // and enters the matrix as 1.0. The limit belongs to the matrix step, as
                // SetWhiteBalance lets values above 1 pass.
                for (int j = 0; j < k; ++j) c[j] = capped(samples[p * size_t(k) + size_t(j)] * factors[j]);
                for (int r = 0; r < 3; ++r) {
                    // The sum starts from the first product and goes up in column order.
                    // Floating-point addition depends on the order, so another one could change
                    // the last bits; starting from 0 would also turn a sum of -0 into 0.
                    double s = t(r, 0) * c[0];
                    for (int j = 1; j < k; ++j) s += t(r, j) * c[j];
                    // Rounded to float once, after the whole sum was taken in double.
                    want[p * 3 + size_t(r)] = float(s);
                }
            }
            for (int threads : kThreads) {
                Threads th(threads);
                PixelPlane plane = floatPlane(in, size, samples);
                // The balance has to come before the conversion: its factors belong to the
                // camera's colours, which ConvertToRGB replaces by red, green and blue.
                CameraSensor::SetWhiteBalance(plane, factors, nullptr);
                CameraSensor::ConvertToRGB(plane, k == 4 ? m4 : m3, nullptr);
                const auto got = samplesOf<float>(plane, ChannelSet{Red, Green, Blue}, -3);
                // Infinite samples can meet with opposite signs in the sum and give not-a-number,
                // whose bits are not fixed. Such a pair counts as equal; everything else is
                // compared bit by bit.
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_TRUE(sameBits(got[i], want[i]) || (std::isnan(got[i]) && std::isnan(want[i])))
                        << size.width << "x" << size.height << " k " << k << " threads " << threads << " at " << i
                        << ": " << got[i] << " " << want[i];
                // The four-colour input has no alpha, yet the converted plane has to carry one
                // that is 1.0 throughout.
                if (k == 4) {
                    float a = 0;
                    ASSERT_TRUE(plane.channelReadOnly(Alpha)->isMonotone(&a));
                    EXPECT_EQ(a, 1.0f);
                }
            }
        }
}

// Every band size (tile rows written by the bands themselves, or kept until the end), on one
// thread and on several, gives the pixels of one band on one thread: all four phases, odd
// sizes, tile borders, and alpha left alone.
TEST(ParallelSteps, BayerBandsEqualOneBand)
{
    // Each row is a 2 x 2 block read row by row, with 0, 1 and 2 for red, green and blue. The four
    // rows are the four positions the block can have against the image corner.
    static const int q[4][4] = {{0, 1, 1, 2}, {2, 1, 1, 0}, {1, 0, 2, 1}, {1, 2, 0, 1}};
    const ChannelSet rgb{Red, Green, Blue};
    const Detail::SizeT<int> sizes[] = {{2, 2}, {63, 63}, {64, 64}, {65, 65}, {3, 200}, {130, 129}, {97, 300}};
    for (int phase = 0; phase < 4; ++phase) {
        QByteArray pattern;
        // The block is repeated to 16 bytes, which is 8 rows of 2 columns, the layout that the
        // lookup below uses.
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k) pattern.append(char(q[phase][k]));
        for (const auto size : sizes) {
            const size_t n = size_t(size.width) * size_t(size.height);
            std::mt19937 rng(unsigned(n) + unsigned(phase));
            std::uniform_real_distribution<float> d(0.0f, 1.0f);
            std::vector<float> mosaic(n * 3, 0.0f);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    // The pattern repeats each 8 rows and 2 columns. At x = 3, y = 5 the index is
                    // 5 * 2 + 1 = 11, the last entry of the block.
                    const int c = pattern[(y & 7) * 2 + (x & 1)];
                    // Only the colour under the filter gets a value; the other two stay 0 for
                    // DeMosaic to fill. The sine gives smooth structure and the random factor
                    // breaks it up, so the pixels differ across band borders.
                    mosaic[(size_t(y) * size_t(size.width) + size_t(x)) * 3 + size_t(c)] =
                        0.3f + 0.4f * std::sin(float(x) * 0.21f + float(y) * 0.07f * float(c + 1)) * d(rng);
                }
            const ChannelSet withAlpha{Red, Green, Blue, Alpha};
            // DeMosaic works in place, so each run needs a new plane. Only the three colours are
            // copied in; alpha is set to 0.5, a value that neither a cleared nor an opaque alpha
            // would have.
            auto make = [&] {
                PixelPlane plane = floatPlane(rgb, size, mosaic);
                PixelPlane out(withAlpha, -3, size);
                copy(out, plane, rgb, Detail::RectT<int>(0, 0, size.width, size.height), Detail::PointT<int>(0, 0));
                const float half = 0.5f;
                out.channelReadWrite(Alpha)->fillRect(Detail::RectT<int>(0, 0, size.width, size.height), &half);
                return out;
            };
            PixelPlane reference = make();
            DemosaicOptions one;
            // 1048576 rows are far more than the tallest image, 300, so the reference is one
            // single band.
            one.bandRows = 1 << 20;
            one.parallel = false;
            CameraSensor::DeMosaic(reference, pattern, nullptr, one);
            const auto want = samplesOf<float>(reference, rgb, -3);
            // 16 is less than a tile, 64, 128 and 192 are whole tiles, and 100 ends inside one.
            // For the image of 300 rows, 100 gives borders at 100 and 200, neither on a tile
            // border.
            for (int bandRows : {16, 64, 100, 128, 192})
                for (int threads : kThreads) {
                    Threads t(threads);
                    PixelPlane plane = make();
                    DemosaicOptions o;
                    o.bandRows = bandRows;
                    CameraSensor::DeMosaic(plane, pattern, nullptr, o);
                    const auto got = samplesOf<float>(plane, rgb, -3);
                    for (size_t i = 0; i < got.size(); ++i)
                        ASSERT_TRUE(sameBits(got[i], want[i]))
                            << "phase " << phase << " " << size.width << "x" << size.height << " band " << bandRows
                            << " threads " << threads << " at " << i;
                    float a = 0;
                    ASSERT_TRUE(plane.channelReadOnly(Alpha)->isMonotone(&a));
                    EXPECT_EQ(a, 0.5f);
                }
        }
    }
}

}  // namespace ParallelStepsTestLocal
