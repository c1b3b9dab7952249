// Hue/saturation's AVX2 rows against the pixel code, bit for bit: every 8-bit RGB triple, random
// and edge floats (just inside and outside [0, 1], signed zeros, subnormals, huge values, NaN,
// infinities), greys and black, every hue range setting, hue/saturation/intensity inputs the
// scratch plane never holds, rows of 1..70 pixels at every offset, in place; and the whole
// adjustment with the lanes against it without them over planes around the tile size and
// random dirty regions. The pixels the lanes hand to the pixel code are counted.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/adjustments/Adjustments.h"
#include "document/adjustments/HueSaturationRows.h"
#include "document/adjustments/PathOptions.h"
#include "support/Random.h"

namespace HueSaturationRowsTestLocal {

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;
using Nemro::TestSupport::Random;
using Delta = Adjustment_HueSaturation::sDelta;
using Params = Adjustment_HueSaturation::sParams;

// Under a sanitizer the exhaustive grids take every 7th value of the first sample.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kGridStep = 7;
#else
constexpr int kGridStep = 1;
#endif

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kPi = 3.14159265358979323846;

uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

#define SKIP_WITHOUT_LANES()                                                           \
    do {                                                                               \
        if (!HueSaturationRows::lanesAvailable()) GTEST_SKIP() << "no AVX2 lanes here"; \
    } while (0)

struct Rows {
    explicit Rows(size_t n) : v(6, std::vector<float>(n)) {}
    std::vector<std::vector<float>> v;
    float* operator[](int k) { return v[size_t(k)].data(); }
};

// Compares the rows' RGB to HSI with the pixel code over n pixels; returns the lanes' fallbacks.
size_t checkToHsi(const float* r, const float* g, const float* b, size_t n)
{
    Rows got(n), want(n);
    const size_t redone = HueSaturationRows::toHsiAVX2(r, g, b, got[0], got[1], got[2], n);
    for (size_t k = 0; k < n; ++k) HueSaturationRGB2HSI(r[k], g[k], b[k], want[0][k], want[1][k], want[2][k]);
    for (size_t k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c)
            if (bitsOf(got[c][k]) != bitsOf(want[c][k])) {
                ADD_FAILURE() << "RGB (" << r[k] << ", " << g[k] << ", " << b[k] << ") output " << c << ": lanes "
                              << got[c][k] << " pixel code " << want[c][k];
                return redone;
            }
    return redone;
}

// Compares the rows' adjustment with the pixel code over n pixels (into other rows and in
// place); returns the lanes' fallbacks of the first run.
size_t checkAdjust(const Delta* table, const float* h, const float* s, const float* i, const float* sr,
                   const float* sg, const float* sb, size_t n)
{
    Rows got(n), want(n);
    // A table whose entries are all alike also goes through the lanes that skip the bins.
    const bool uniform = HueSaturationRows::uniformTable(table);
    const size_t redone = HueSaturationRows::adjustAVX2(table, false, h, s, i, sr, sg, sb, got[0], got[1], got[2], n);
    Rows alike(n);
    if (uniform) HueSaturationRows::adjustAVX2(table, true, h, s, i, sr, sg, sb, alike[0], alike[1], alike[2], n);
    for (size_t k = 0; k < n; ++k)
        HueSaturationAdjustPixel(table, h[k], s[k], i[k], sr[k], sg[k], sb[k], want[0][k], want[1][k], want[2][k]);
    Rows inPlace(n);
    std::memcpy(inPlace[0], sr, n * 4);
    std::memcpy(inPlace[1], sg, n * 4);
    std::memcpy(inPlace[2], sb, n * 4);
    HueSaturationRows::adjustAVX2(table, uniform, h, s, i, inPlace[0], inPlace[1], inPlace[2], inPlace[0], inPlace[1],
                                  inPlace[2], n);
    for (size_t k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c)
            if (bitsOf(got[c][k]) != bitsOf(want[c][k]) || bitsOf(inPlace[c][k]) != bitsOf(want[c][k]) ||
                (uniform && bitsOf(alike[c][k]) != bitsOf(want[c][k]))) {
                ADD_FAILURE() << "HSI (" << h[k] << ", " << s[k] << ", " << i[k] << ") source (" << sr[k] << ", "
                              << sg[k] << ", " << sb[k] << ") output " << c << ": lanes " << got[c][k]
                              << " in place " << inPlace[c][k] << " bins skipped " << (uniform ? alike[c][k] : want[c][k]) << " pixel code " << want[c][k];
                return redone;
            }
    return redone;
}

// The parameter sets: the master alone in several settings, each colour range alone with its
// default positions, ranges with moved positions (crossing the seam) and everything at once.
std::vector<Params> parameterSets()
{
    std::vector<Params> sets;
    auto master = [&](float h, float s, float l) {
        Params p;
        p.ranges[0].hue = h;
        p.ranges[0].saturation = s;
        p.ranges[0].lightness = l;
        sets.push_back(p);
    };
    master(0.5f, 0.2f, 0.0f);
    master(float(kPi), 0, 0);
    master(-float(kPi), 0.5f, -0.5f);
    master(0, -1, 0);
    master(0, 1, 0.3f);
    master(0, 0, -1);
    master(0, 0, 1);
    master(2.0f, -0.3f, 0.6f);
    for (int r = 1; r <= 6; ++r) {
        Params p;
        p.ranges[r].hue = 0.8f;
        p.ranges[r].saturation = 0.4f;
        p.ranges[r].lightness = -0.2f;
        sets.push_back(p);
    }
    {
        Params p;  // greens moved across the seam, blues narrowed, with the master
        p.ranges[3].positions[0] = 2.9f;
        p.ranges[3].positions[1] = -3.0f;
        p.ranges[3].positions[2] = -2.5f;
        p.ranges[3].positions[3] = -2.0f;
        p.ranges[3].hue = -1.2f;
        p.ranges[3].lightness = 0.4f;
        p.ranges[5].positions[1] = p.ranges[5].positions[2] = 1.0f;
        p.ranges[5].saturation = 0.9f;
        p.ranges[0].saturation = -0.25f;
        sets.push_back(p);
    }
    {
        Params p;
        for (int r = 0; r < 7; ++r) {
            p.ranges[r].hue = 0.37f * float(r) - 1.1f;
            p.ranges[r].saturation = 0.29f * float(r % 4) - 0.4f;
            p.ranges[r].lightness = 0.13f * float(r % 3) - 0.1f;
        }
        sets.push_back(p);
    }
    return sets;
}

using Table = std::array<Delta, 1025>;

Table tableOf(const Params& p)
{
    Adjustment_HueSaturation::sPrecalcParams t;
    t.params = p;
    Create(t);
    return t.deltas;
}

// The 8-bit triples with red r, every green and blue.
void gridRow(int r, std::vector<float>& R, std::vector<float>& G, std::vector<float>& B, int step = 1)
{
    R.clear();
    G.clear();
    B.clear();
    for (int g = 0; g < 256; g += step)
        for (int b = 0; b < 256; b += step) {
            R.push_back(float(r) / 255.0f);
            G.push_back(float(g) / 255.0f);
            B.push_back(float(b) / 255.0f);
        }
}

TEST(HueSaturationRows, EveryEightBitTripleToHsi)
{
    SKIP_WITHOUT_LANES();
    std::vector<float> R, G, B;
    size_t redone = 0, total = 0;
    for (int r = 0; r < 256; r += kGridStep) {
        gridRow(r, R, G, B);
        redone += checkToHsi(R.data(), G.data(), B.data(), R.size());
        total += R.size();
        if (HasFailure()) return;
    }
    std::printf("RGB to HSI: %zu of %zu pixels through the pixel code\n", redone, total);
    EXPECT_LT(double(redone), 1e-3 * double(total));
}

TEST(HueSaturationRows, EveryEightBitTripleAdjusted)
{
    SKIP_WITHOUT_LANES();
    const std::vector<Params> sets = parameterSets();
    std::vector<float> R, G, B;
    for (size_t set = 0; set < sets.size(); ++set) {
        SCOPED_TRACE(testing::Message() << "parameter set " << set);
        const auto table = tableOf(sets[set]);
        // The first set over every triple, the others over every 5th value of each sample.
        const int step = set == 0 ? 1 : 5, rStep = set == 0 ? kGridStep : 5;
        size_t redone = 0, total = 0;
        for (int r = 0; r < 256; r += rStep) {
            gridRow(r, R, G, B, step);
            Rows hsi(R.size());
            for (size_t k = 0; k < R.size(); ++k) HueSaturationRGB2HSI(R[k], G[k], B[k], hsi[0][k], hsi[1][k], hsi[2][k]);
            redone += checkAdjust(table.data(), hsi[0], hsi[1], hsi[2], R.data(), G.data(), B.data(), R.size());
            total += R.size();
            if (HasFailure()) return;
        }
        std::printf("adjustment, parameter set %zu: %zu of %zu pixels through the pixel code\n", set, redone, total);
        // The grid holds many pixels whose hue lies exactly on a sector's edge, where x cancels
        // to nearly 0 and its bound spans several floats.
        EXPECT_LT(double(redone), 1e-2 * double(total));
    }
}

// Edge samples: zeros of both signs, just inside and outside [0, 1], subnormals, the lanes'
// limit 2^50 and beyond, the float range's ends, infinities and NaN.
std::vector<float> edgeSamples()
{
    return {0.0f,   -0.0f,     1.0f,         std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f),
            -1e-7f, 1e-7f,     1e-40f,       -1e-40f,                    0.5f,
            0.25f,  2.0f,      -1.0f,        0x1p50f,                    std::nextafter(0x1p50f, kInf),
            1e30f,  -3.4e38f,  3.4e38f,      kInf,                       -kInf,
            kNaN,   1.0f / 3.0f, 0.999f};
}

TEST(HueSaturationRows, RandomAndEdgeFloats)
{
    SKIP_WITHOUT_LANES();
    Random rng(60);
    std::vector<float> R, G, B;
    for (int k = 0; k < 400000; ++k) {
        R.push_back(float(rng.uniformReal(0, 1)));
        G.push_back(float(rng.uniformReal(0, 1)));
        B.push_back(float(rng.uniformReal(0, 1)));
    }
    const size_t randoms = R.size();
    // Greys and near-greys.
    for (int k = 0; k < 20000; ++k) {
        const float v = float(rng.uniformReal(0, 1));
        R.push_back(v);
        G.push_back(rng.chance(0.5) ? v : std::nextafter(v, 2.0f));
        B.push_back(v);
    }
    // Every triple of edge samples, and edge samples beside random ones.
    const std::vector<float> e = edgeSamples();
    for (float a : e)
        for (float b : e)
            for (float c : e) {
                R.push_back(a);
                G.push_back(b);
                B.push_back(c);
            }
    for (int k = 0; k < 50000; ++k) {
        float v[3] = {float(rng.uniformReal(-0.01, 1.01)), float(rng.uniformReal(0, 1)), float(rng.uniformReal(0, 1))};
        v[rng.uniform(0, 2)] = e[size_t(rng.uniform(0, int(e.size()) - 1))];
        std::swap(v[0], v[rng.uniform(0, 2)]);
        R.push_back(v[0]);
        G.push_back(v[1]);
        B.push_back(v[2]);
    }
    Rows hsiRandom(randoms);
    const size_t redone = HueSaturationRows::toHsiAVX2(R.data(), G.data(), B.data(), hsiRandom[0], hsiRandom[1],
                                                       hsiRandom[2], randoms);
    std::printf("random RGB to HSI: %zu of %zu pixels through the pixel code\n", redone, randoms);
    EXPECT_LT(double(redone), 1e-3 * double(randoms));
    checkToHsi(R.data(), G.data(), B.data(), R.size());

    Rows hsi(R.size());
    for (size_t k = 0; k < R.size(); ++k) HueSaturationRGB2HSI(R[k], G[k], B[k], hsi[0][k], hsi[1][k], hsi[2][k]);
    const std::vector<Params> sets = parameterSets();
    for (size_t set = 0; set < sets.size(); ++set) {
        const auto table = tableOf(sets[set]);
        checkAdjust(table.data(), hsi[0], hsi[1], hsi[2], R.data(), G.data(), B.data(), R.size());
        if (HasFailure()) return;
        Rows out(randoms);
        const size_t n = HueSaturationRows::adjustAVX2(table.data(), false, hsi[0], hsi[1], hsi[2], R.data(), G.data(),
                                                       B.data(), out[0], out[1], out[2], randoms);
        std::printf("random adjustment, parameter set %zu: %zu of %zu pixels through the pixel code\n", set, n, randoms);
        EXPECT_LT(double(n), 1e-3 * double(randoms));
    }
}

// Hue, saturation and intensity the scratch plane never holds (hues off the circle, saturations
// outside [0, 1], negative intensities, NaN), and tables with non-finite or huge entries (from
// parameters read from a file): the lanes still give the pixel code's bits.
TEST(HueSaturationRows, InputsOutsideTheModelAndOddTables)
{
    SKIP_WITHOUT_LANES();
    Random rng(61);
    const float hues[] = {0.0f, -0.0f, 1e-7f, 2.0943951f, 2.0943952f, 4.1887903f, 4.1887905f, 6.2831855f, 6.2831850f,
                          -0.5f, 7.0f, 1e10f, -1e10f, kNaN, kInf};
    const float sats[] = {0.0f, -0.0f, 1.0f, 0.5f, -0.25f, 1.5f, kNaN, 1e-30f};
    const float ints[] = {0.0f, -0.0f, 1.0f, 0.3f, -0.2f, 1.2f, kNaN, 1e-38f, 1e-45f};
    std::vector<float> H, S, I, R, G, B;
    for (float h : hues)
        for (float s : sats)
            for (float i : ints) {
                H.push_back(h);
                S.push_back(s);
                I.push_back(i);
                R.push_back(float(rng.uniformReal(0, 1)));
                G.push_back(rng.chance(0.1) ? kNaN : float(rng.uniformReal(0, 1)));
                B.push_back(float(rng.uniformReal(-1, 2)));
            }
    for (int k = 0; k < 20000; ++k) {
        H.push_back(float(rng.uniformReal(-0.1, 6.4)));
        S.push_back(float(rng.uniformReal(0, 1)));
        I.push_back(float(rng.uniformReal(0, 1)));
        R.push_back(float(rng.uniformReal(0, 1)));
        G.push_back(float(rng.uniformReal(0, 1)));
        B.push_back(float(rng.uniformReal(0, 1)));
    }
    std::vector<Table> tables;
    for (const Params& p : parameterSets()) tables.push_back(tableOf(p));
    for (float odd : {kNaN, kInf, -kInf, 100.0f, -1e30f}) {
        for (int field = 0; field < 3; ++field) {
            for (size_t every : {size_t(3), size_t(1)}) {  // some entries, and all (a table of one value)
                Table t = tables[0];
                for (size_t k = 0; k < t.size(); k += every)
                    (field == 0 ? t[k].dHue : field == 1 ? t[k].dSaturation : t[k].dLightness) = odd;
                tables.push_back(t);
            }
        }
    }
    for (size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "table " << t);
        checkAdjust(tables[t].data(), H.data(), S.data(), I.data(), R.data(), G.data(), B.data(), H.size());
        if (HasFailure()) return;
    }
}

// Rows of 1..70 pixels at offsets 0..8: the same bits as the pixel code, nothing written past the
// row's end.
TEST(HueSaturationRows, EveryWidthAndOffset)
{
    SKIP_WITHOUT_LANES();
    Random rng(62);
    const auto table = tableOf(parameterSets().back());
    const float guard = -123.5f;
    for (size_t width = 1; width <= 70; ++width)
        for (size_t offset = 0; offset <= 8; ++offset) {
            SCOPED_TRACE(testing::Message() << "width " << width << " offset " << offset);
            const size_t n = offset + width + 9;
            Rows in(n), out(n);
            for (int c = 0; c < 3; ++c)
                for (size_t k = 0; k < n; ++k) in[c][k] = rng.chance(0.05) ? 0.5f : float(rng.uniformReal(0, 1));
            for (int c = 0; c < 6; ++c)
                for (size_t k = 0; k < n; ++k) out[c][k] = guard;
            HueSaturationRows::toHsiAVX2(in[0] + offset, in[1] + offset, in[2] + offset, out[0] + offset,
                                         out[1] + offset, out[2] + offset, width);
            HueSaturationRows::adjustAVX2(table.data(), false, out[0] + offset, out[1] + offset, out[2] + offset,
                                          in[0] + offset, in[1] + offset, in[2] + offset, out[3] + offset,
                                          out[4] + offset, out[5] + offset, width);
            for (size_t k = 0; k < n; ++k) {
                const bool inside = k >= offset && k < offset + width;
                float h, s, i, r, g, b;
                HueSaturationRGB2HSI(in[0][k], in[1][k], in[2][k], h, s, i);
                HueSaturationAdjustPixel(table.data(), h, s, i, in[0][k], in[1][k], in[2][k], r, g, b);
                const float want[6] = {h, s, i, r, g, b};
                for (int c = 0; c < 6; ++c)
                    ASSERT_EQ(bitsOf(out[c][k]), bitsOf(inside ? want[c] : guard)) << "pixel " << k << " output " << c;
            }
        }
}

// Reads a float channel whole.
std::vector<uint32_t> channelBits(const PixelPlane& p, Channel c)
{
    std::vector<float> v(size_t(p.width()) * size_t(p.height()));
    getData(*p.channelReadOnly(c), RectT<int>(0, 0, p.width(), p.height()), v.data(), unsigned(p.width() * 4));
    std::vector<uint32_t> u(v.size());
    for (size_t k = 0; k < v.size(); ++k) u[k] = bitsOf(v[k]);
    return u;
}

PixelPlane randomFloatPlane(const ChannelSet& set, SizeT<int> size, Random& rng)
{
    PixelPlane p(set, TypeFloat, size);
    const std::vector<float> e = edgeSamples();
    for (Channel c : set) {
        std::vector<float> v(size_t(size.width) * size_t(size.height));
        for (float& x : v) x = rng.chance(0.02) ? e[size_t(rng.uniform(0, int(e.size()) - 1))] : float(rng.uniformReal(0, 1));
        setData(*p.channelReadWrite(c), RectT<int>(0, 0, size.width, size.height), v.data(), unsigned(size.width * 4));
    }
    return p;
}

// The whole adjustment with the lanes against the pixel-at-a-time path: planes around the tile
// size, with and without Alpha, in place and into another plane, whole and random dirty regions
// (tile seams inside them).
TEST(HueSaturationRows, ApplyMatchesThePixelPath)
{
    SKIP_WITHOUT_LANES();
    Random rng(63);
    const std::vector<Params> sets = parameterSets();
    const SizeT<int> sizes[] = {{1, 1}, {63, 2}, {64, 64}, {65, 63}, {1, 70}, {130, 67}};
    int round = 0;
    for (SizeT<int> size : sizes)
        for (bool alpha : {false, true})
            for (bool apart : {false, true}) {
                ++round;
                SCOPED_TRACE(testing::Message() << "size " << size.width << " x " << size.height << " alpha " << alpha
                                                << " apart " << apart);
                const ChannelSet set = ChannelSet::standardChannels(ColorSpaceRGB, alpha);
                const PixelPlane src = randomFloatPlane(set, size, rng);
                const PixelPlane before = randomFloatPlane(set, size, rng);
                Adjustment_HueSaturation hs;
                hs.params = sets[size_t(round) % sets.size()];
                tRegion<int> region;
                if (round % 3 == 0) {
                    region = tRegion<int>(src.bounds());
                } else {
                    for (int k = 0; k < 3; ++k) {
                        const int x0 = rng.uniform(0, size.width - 1), y0 = rng.uniform(0, size.height - 1);
                        region.Include(RectT<int>(x0, y0, rng.uniform(x0 + 1, size.width), rng.uniform(y0 + 1, size.height)));
                    }
                }
                const ChannelsDirty dirty(set, region);
                PixelPlane result[2];
                for (int lanes = 0; lanes < 2; ++lanes) {
                    adjustmentPathOptions.change([&](AdjustmentPathOptions& o) { o.hueSaturationRowsInLanes = lanes == 1; });
                    BufferMgr buffers;
                    if (apart) {
                        result[lanes] = before;
                        hs.Apply(src, result[lanes], dirty, 0, nullptr, buffers);
                    } else {
                        result[lanes] = src;
                        hs.Apply(result[lanes], result[lanes], dirty, 0, nullptr, buffers);
                    }
                }
                adjustmentPathOptions.set({});
                for (Channel c : set) EXPECT_EQ(channelBits(result[1], c), channelBits(result[0], c)) << "channel " << int(c);
            }
}

}  // namespace HueSaturationRowsTestLocal

#undef SKIP_WITHOUT_LANES
