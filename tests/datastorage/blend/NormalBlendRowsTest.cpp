// The Normal blend's vector rows against its plain block loops (BlendPathOptions::vectorNormal8
// off): the same bytes for every case of 8-bit channels with an 8-bit or 16-bit source alpha (general, full opacity, uniform source alpha, opaque
// backdrop with and without a uniform source alpha), over random channels of every kind of tile
// at sizes around the tile edge, in place and into a separate result, with the source placed off
// the tile grid (blocks narrower than a tile), every pair of alphas and of colours, and every
// other mix of sample types unchanged by the option.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelSamples.h"
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/blend/NormalBlendRows.h"
#include "datastorage/blend/PathOptions.h"
#include "datastorage/engine/DataProcessing.h"
#include "support/Random.h"

namespace Nemro::BlendTest {
namespace {

using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::SizeT;
using Nemro::TestSupport::Random;

struct VectorRows {
    explicit VectorRows(bool on) { blendPathOptions.change([on](BlendPathOptions& o) { o.vectorNormal8 = on; }); }
    ~VectorRows() { blendPathOptions.set({}); }
};

// Tile by tile one of: the maximum, zero, one random value, random samples (`opaque`: the maximum
// everywhere).
DataChannel randomChannel(Random& rng, int t, const SizeT<int>& size, bool opaque)
{
    DataChannel c(size, t);
    const int w = size.width, h = size.height, es = c.elementSize();
    std::vector<unsigned char> buffer(size_t(w) * h * es);
    for (int ty = 0; ty < (h + 63) / 64; ++ty)
        for (int tx = 0; tx < (w + 63) / 64; ++tx) {
            const int kind = opaque ? 0 : rng.uniform(0, 5);
            const double one = kind == 0 ? maxOf(t) : kind == 1 ? 0.0 : t == -3 ? rng.uniformReal(0, 1) : rng.uniform(0, int(maxOf(t)));
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) {
                    const double v = kind < 3 ? one : t == -3 ? double(float(rng.uniformReal(0, 1))) : rng.uniform(0, int(maxOf(t)));
                    encode(t, v, &buffer[(size_t(y) * w + x) * es]);
                }
        }
    setData(c, c.bounds(), buffer.data(), unsigned(w * es));
    return c;
}

std::vector<unsigned char> bytesOf(const DataChannel& c)
{
    std::vector<unsigned char> b(size_t(c.width()) * c.height() * c.elementSize());
    getData(c, c.bounds(), b.data(), unsigned(c.width() * c.elementSize()));
    return b;
}

struct Inputs {
    DataChannel cb, ab, cs, as;
    PointT<int> sourceOffset;
};

// The blend of the inputs with the option as given: in place (into a copy of cb) or into a fresh
// result channel of type r.
std::vector<unsigned char> blend(bool vector, const Inputs& in, int r, float opacity, bool inPlace)
{
    VectorRows rows(vector);
    DataProcessingPtr op = GetDataProcessing_blend(r, in.cb.type(), in.ab.type(), in.cs.type(), in.as.type());
    op->setOpacity(opacity);
    DataChannel out = inPlace ? DataChannel(in.cb) : DataChannel(in.cb.size(), r);
    DataProcessingResult result;
    result.channel = &out;
    result.region = tRegion<int>(out.bounds());
    const DataChannel& backdrop = inPlace ? out : in.cb;
    DataProcessing(*op, result, DataProcessingArgument{&backdrop, PointT<int>(0, 0)},
                   DataProcessingArgument{&in.ab, PointT<int>(0, 0)}, DataProcessingArgument{&in.cs, in.sourceOffset},
                   DataProcessingArgument{&in.as, in.sourceOffset}, nullptr);
    return bytesOf(out);
}

constexpr float kOpacities[] = {1.0f, 0.5f, 0.73f, 0.999f, 0.002f, 0.0f};

TEST(NormalBlendRows, RandomChannelsAtTileBorders)
{
    Random rng(20261228);
    const SizeT<int> sizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {17, 130}, {200, 129}};
    for (const SizeT<int>& size : sizes)
        for (int round = 0; round < 12; ++round) {
            const bool opaque = round % 3 == 0;
            const int alphaType = round < 6 ? -1 : -2;
            const PointT<int> offset = round % 2 ? PointT<int>(0, 0) : PointT<int>(rng.uniform(-7, 7), rng.uniform(-7, 7));
            Inputs in{randomChannel(rng, -1, size, false), randomChannel(rng, -1, size, opaque),
                      randomChannel(rng, -1, size, false), randomChannel(rng, alphaType, size, false), offset};
            for (float q : kOpacities)
                for (bool inPlace : {true, false}) {
                    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " round " << round
                                                    << " opacity " << q << (inPlace ? " in place" : ""));
                    EXPECT_EQ(blend(true, in, -1, q, inPlace), blend(false, in, -1, q, inPlace));
                }
        }
}

// 256 x 256 pixels: every pair of (backdrop alpha, source alpha) with random colours, then every
// pair of colours with random alphas; varied tiles (general and full-opacity cases) and opaque
// backdrops (interpolation cases).
TEST(NormalBlendRows, EveryPairOfSamples)
{
    Random rng(7);
    const SizeT<int> size(256, 256);
    auto pairs = [&](bool first) {
        DataChannel c(size, -1);
        std::vector<unsigned char> b(65536);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) b[size_t(y) * 256 + x] = uint8_t(first ? x : y);
        setData(c, c.bounds(), b.data(), 256);
        return c;
    };
    auto noise = [&] {
        DataChannel c(size, -1);
        std::vector<unsigned char> b(65536);
        for (auto& v : b) v = uint8_t(rng.uniform(0, 255));
        setData(c, c.bounds(), b.data(), 256);
        return c;
    };
    DataChannel opaque(size, -1);
    fillAll(opaque, 255);
    const Inputs alphas{noise(), pairs(true), noise(), pairs(false), {0, 0}};
    const Inputs colours{pairs(true), noise(), pairs(false), noise(), {0, 0}};
    const Inputs opaqueBackdrop{pairs(true), opaque, pairs(false), noise(), {0, 0}};
    const Inputs opaqueAlphas{noise(), opaque, noise(), pairs(false), {0, 0}};
    // Every 16-bit source alpha (x + 256 y), over varied and opaque backdrops.
    DataChannel wide(size, -2);
    {
        std::vector<uint16_t> b(65536);
        for (size_t i = 0; i < b.size(); ++i) b[i] = uint16_t(i);
        setData(wide, wide.bounds(), b.data(), 512);
    }
    const Inputs wideAlphas{noise(), pairs(true), noise(), wide, {0, 0}};
    const Inputs wideOpaque{noise(), opaque, noise(), wide, {0, 0}};
    for (const Inputs* in : {&alphas, &colours, &opaqueBackdrop, &opaqueAlphas, &wideAlphas, &wideOpaque})
        for (float q : {1.0f, 0.5f, 0.31f, 0.87f, 1.0f / 255.0f}) {
            SCOPED_TRACE(testing::Message() << "inputs " << (in - &alphas) << " opacity " << q);
            EXPECT_EQ(blend(true, *in, -1, q, false), blend(false, *in, -1, q, false));
        }
}

// Uniform source alphas over varied and opaque backdrops: one value per source alpha tile.
TEST(NormalBlendRows, UniformSourceAlphas)
{
    Random rng(11);
    const SizeT<int> size(130, 70);
    for (int v : {1, 2, 127, 128, 200, 254, 257 * 77 + 5, 65534}) {
        for (bool opaque : {false, true}) {
            DataChannel as(size, v > 255 ? -2 : -1);
            fillAll(as, v);
            Inputs in{randomChannel(rng, -1, size, false), randomChannel(rng, -1, size, opaque),
                      randomChannel(rng, -1, size, false), as, {0, 0}};
            for (float q : kOpacities) {
                SCOPED_TRACE(testing::Message() << "alpha " << v << " opacity " << q << (opaque ? " opaque" : ""));
                EXPECT_EQ(blend(true, in, -1, q, true), blend(false, in, -1, q, true));
            }
        }
    }
}

// The option changes nothing for any other mix of sample types.
TEST(NormalBlendRows, OtherSampleTypes)
{
    Random rng(3);
    const SizeT<int> size(65, 65);
    for (int r : {-1, -2, -3})
        for (int x : {-1, -2, -3})
            for (int s : {-1, -2, -3})
                for (int a : {-1, -2, -3}) {
                    Inputs in{randomChannel(rng, x, size, false), randomChannel(rng, x, size, false),
                              randomChannel(rng, s, size, false), randomChannel(rng, a, size, false), {0, 0}};
                    SCOPED_TRACE(testing::Message() << r << " " << x << " " << s << " " << a);
                    EXPECT_EQ(blend(true, in, r, 0.6f, false), blend(false, in, r, 0.6f, false));
                }
}

// Each row entry point on its own, at every length from 1 to 70 and around 128, in place and
// into a separate result, against the plain loop's arithmetic written out sample by sample;
// the guard bytes on both sides of the result row keep their value.
namespace NormalBlendRowsTestLocal {

uint32_t mul16(uint32_t x, uint32_t y)
{
    const uint32_t t = x * y + 32768;
    return (t + (t >> 16)) >> 16;
}

uint32_t mul8(uint32_t x, uint32_t y)
{
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// The source-over in 16 bits with the opacity-scaled source alpha a, to 8 bits; a transparent
// source keeps the backdrop colour, a transparent backdrop gives the source colour.
uint8_t over(uint32_t cb, uint32_t ab, uint32_t cs, uint32_t a)
{
    const uint32_t AB = ab * 257, ar = (a + AB - mul16(a, AB)) & 0xFFFFu;
    if (a == 0 || ar == 0) return uint8_t(cb);
    if (ab == 0) return uint8_t(cs);
    const uint64_t num = mul16(mul16(AB, cb * 257), 65535 - a) + mul16(cs * 257, a);
    const uint64_t q = std::min<uint64_t>(num * 65535 / ar, 65535);
    return uint8_t((q + 127) / 257);
}

uint8_t lerp(uint32_t cb, uint32_t cs, uint32_t t) { return uint8_t((cb * (255 - t) + cs * t + 127) / 255); }

enum class Row { Over, OverAlpha16, OverUniform, Lerp, LerpAlpha16, LerpUniform };

}  // namespace NormalBlendRowsTestLocal

TEST(NormalBlendRows, EveryRowAtEveryLength)
{
    using namespace NormalBlendRowsTestLocal;
    namespace R = NormalBlendRows;
    if (!R::normalRowsAVX2()) GTEST_SKIP() << "no AVX2";
    constexpr int kGuard = 40;
    constexpr uint8_t kMark = 0xA5;
    std::vector<int> lengths;
    for (int n = 1; n <= 70; ++n) lengths.push_back(n);
    for (int n : {127, 128, 129, 200}) lengths.push_back(n);
    Random rng(69);
    auto sample = [&] {
        const int kind = rng.uniform(0, 4);
        return uint8_t(kind == 0 ? 0 : kind == 1 ? 255 : rng.uniform(0, 255));
    };
    for (Row row : {Row::Over, Row::OverAlpha16, Row::OverUniform, Row::Lerp, Row::LerpAlpha16, Row::LerpUniform})
        for (int n : lengths)
            for (int round = 0; round < 6; ++round)
                for (bool inPlace : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "row " << int(row) << " n " << n << " round " << round
                                                    << (inPlace ? " in place" : ""));
                    // The inputs sit between guard samples too, so that a load past the row
                    // reads defined values and a result taken from them shows.
                    std::vector<uint8_t> cb(size_t(n) + 2 * kGuard), ab(cb.size()), cs(cb.size()), as8(cb.size());
                    std::vector<uint16_t> as16(cb.size());
                    for (size_t i = 0; i < cb.size(); ++i) {
                        cb[i] = sample();
                        ab[i] = sample();
                        cs[i] = sample();
                        as8[i] = sample();
                        as16[i] = uint16_t(rng.chance(0.3) ? as8[i] * 257 : rng.uniform(0, 65535));
                    }
                    const uint16_t q16 = round == 0 ? 65535 : round == 1 ? 0 : uint16_t(rng.uniform(1, 65534));
                    const uint8_t q8 = round == 0 ? 255 : round == 1 ? 0 : uint8_t(rng.uniform(1, 254));
                    std::vector<uint8_t> want(static_cast<size_t>(n));
                    for (int i = 0; i < n; ++i) {
                        const size_t j = size_t(i) + kGuard;
                        switch (row) {
                        case Row::Over: want[size_t(i)] = over(cb[j], ab[j], cs[j], mul16(as8[j] * 257u, q16)); break;
                        case Row::OverAlpha16: want[size_t(i)] = over(cb[j], ab[j], cs[j], mul16(as16[j], q16)); break;
                        case Row::OverUniform: want[size_t(i)] = over(cb[j], ab[j], cs[j], q16); break;
                        case Row::Lerp: want[size_t(i)] = lerp(cb[j], cs[j], mul8(as8[j], q8)); break;
                        case Row::LerpAlpha16: want[size_t(i)] = lerp(cb[j], cs[j], (as16[j] + 127u) / 257u); break;
                        case Row::LerpUniform: want[size_t(i)] = lerp(cb[j], cs[j], q8); break;
                        }
                    }
                    std::vector<uint8_t> out(cb.size(), kMark);
                    if (inPlace) {
                        out = cb;
                        std::fill_n(out.begin(), kGuard, kMark);
                        std::fill_n(out.end() - kGuard, kGuard, kMark);
                    }
                    uint8_t* r = out.data() + kGuard;
                    const uint8_t* b = inPlace ? r : cb.data() + kGuard;
                    const size_t o = kGuard;
                    int done = 0;
                    switch (row) {
                    case Row::Over: done = R::overRow(r, b, &ab[o], &cs[o], &as8[o], n, q16); break;
                    case Row::OverAlpha16: done = R::overRowAlpha16(r, b, &ab[o], &cs[o], &as16[o], n, q16); break;
                    case Row::OverUniform: done = R::overRowUniform(r, b, &ab[o], &cs[o], n, q16); break;
                    case Row::Lerp: done = R::lerpRow(r, b, &cs[o], &as8[o], n, q8); break;
                    case Row::LerpAlpha16: done = R::lerpRowAlpha16(r, b, &cs[o], &as16[o], n); break;
                    case Row::LerpUniform: done = R::lerpRowUniform(r, b, &cs[o], n, q8); break;
                    }
                    ASSERT_EQ(done, n);
                    for (int i = 0; i < kGuard; ++i) {
                        ASSERT_EQ(out[size_t(i)], kMark) << "before the row at " << i - kGuard;
                        ASSERT_EQ(out[o + size_t(n) + size_t(i)], kMark) << "after the row at " << i;
                    }
                    for (int i = 0; i < n; ++i) ASSERT_EQ(int(r[i]), int(want[size_t(i)])) << "at " << i;
                }
}

}  // namespace
}  // namespace Nemro::BlendTest
