// The 16-bit Normal blend's vector rows against its plain block loops
// (BlendPathOptions::vectorNormal16 off): the same samples for every case (general, full
// opacity, uniform source alpha, opaque backdrop with and without a uniform source alpha) over
// random channels of every kind of tile at widths 1 to 70 and around the tile edge, in place and
// into a separate result, with the source off the tile grid; and the rows' two exact steps, the
// rounded product and the source-over's quotient, over their whole domains against the exact
// rational values. The float Normal blend's vector rows (BlendPathOptions::vectorNormalFloat)
// against its plain block loops in the same way: the same bits, NaNs, infinities, negative
// values and values above 1 among the samples.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelSamples.h"
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/blend/NormalBlendRows.h"
#include "datastorage/blend/NormalBlendRows16.h"
#include "datastorage/blend/PathOptions.h"
#include "datastorage/engine/DataProcessing.h"
#include "support/Random.h"

#if defined(__SANITIZE_ADDRESS__)
#define NEMRO_ROWS16_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define NEMRO_ROWS16_SANITIZED 1
#endif
#endif
#ifndef NEMRO_ROWS16_SANITIZED
#define NEMRO_ROWS16_SANITIZED 0
#endif

namespace Nemro::BlendTest::NormalBlendRows16TestLocal {

using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::SizeT;
using Nemro::TestSupport::Random;

// Under the sanitizers the sweeps take every 61st first operand.
constexpr int kSweepStride = NEMRO_ROWS16_SANITIZED ? 61 : 1;

struct VectorRows16 {
    explicit VectorRows16(bool on) { blendPathOptions.change([on](BlendPathOptions& o) { o.vectorNormal16 = on; }); }
    ~VectorRows16() { blendPathOptions.set({}); }
};

// A sample that is often an edge value: 0, 1, 2, the middle, the top and their neighbours.
int edgySample(Random& rng)
{
    static constexpr int kEdges[] = {0, 1, 2, 255, 256, 257, 32767, 32768, 32769, 65279, 65533, 65534, 65535};
    if (rng.chance(0.3)) return kEdges[rng.uniform(0, int(std::size(kEdges)) - 1)];
    return rng.uniform(0, 65535);
}

// Tile by tile one of: the maximum, zero, one value, samples with edge values, random samples
// (`opaque`: the maximum everywhere).
DataChannel randomChannel(Random& rng, const SizeT<int>& size, bool opaque)
{
    DataChannel c(size, -2);
    const int w = size.width, h = size.height;
    std::vector<uint16_t> buffer(size_t(w) * h);
    for (int ty = 0; ty < (h + 63) / 64; ++ty)
        for (int tx = 0; tx < (w + 63) / 64; ++tx) {
            const int kind = opaque ? 0 : rng.uniform(0, 5);
            const int one = kind == 0 ? 65535 : kind == 1 ? 0 : edgySample(rng);
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x)
                    buffer[size_t(y) * w + x] =
                        uint16_t(kind < 3 ? one : kind == 3 ? edgySample(rng) : rng.uniform(0, 65535));
        }
    setData(c, c.bounds(), buffer.data(), unsigned(w * 2));
    return c;
}

std::vector<uint16_t> samplesOf(const DataChannel& c)
{
    std::vector<uint16_t> b(size_t(c.width()) * c.height());
    getData(c, c.bounds(), b.data(), unsigned(c.width() * 2));
    return b;
}

struct Inputs {
    DataChannel cb, ab, cs, as;
    PointT<int> sourceOffset;
};

// The Normal blend of `in` with colours of `type` and the source alpha's own type, the vector
// rows that `Rows` switches on or off: in place (into a copy of cb) or into a fresh result channel.
template <typename Rows>
DataChannel blendWith(bool vector, int type, const Inputs& in, float opacity, bool inPlace)
{
    Rows rows(vector);
    DataProcessingPtr op = GetDataProcessing_blend(type, type, type, type, in.as.type());
    op->setOpacity(opacity);
    DataChannel out = inPlace ? DataChannel(in.cb) : DataChannel(in.cb.size(), type);
    DataProcessingResult result;
    result.channel = &out;
    result.region = tRegion<int>(out.bounds());
    const DataChannel& backdrop = inPlace ? out : in.cb;
    DataProcessing(*op, result, DataProcessingArgument{&backdrop, PointT<int>(0, 0)},
                   DataProcessingArgument{&in.ab, PointT<int>(0, 0)}, DataProcessingArgument{&in.cs, in.sourceOffset},
                   DataProcessingArgument{&in.as, in.sourceOffset}, nullptr);
    return out;
}

// The 16-bit blend of the inputs with the option as given.
std::vector<uint16_t> blend(bool vector, const Inputs& in, float opacity, bool inPlace)
{
    return samplesOf(blendWith<VectorRows16>(vector, -2, in, opacity, inPlace));
}

constexpr float kOpacities[] = {1.0f, 0.5f, 0.73f, 0.999f, 0.002f, 1.0f / 65535.0f, 0.0f};

bool haveRows() { return NormalBlendRows::normalRowsAVX2(); }

TEST(NormalBlendRows16, RandomChannelsOfEveryWidth)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    Random rng(20261229);
    std::vector<SizeT<int>> sizes;
    for (int w = 1; w <= 70; ++w) sizes.push_back({w, 1 + (w * 7) % 5});
    for (SizeT<int> s : {SizeT<int>(63, 63), SizeT<int>(64, 64), SizeT<int>(65, 65), SizeT<int>(64, 3),
                         SizeT<int>(17, 130), SizeT<int>(200, 129)})
        sizes.push_back(s);
    for (const SizeT<int>& size : sizes)
        for (int round = 0; round < 6; ++round) {
            const bool opaque = round % 3 == 0;
            const PointT<int> offset = round % 2 ? PointT<int>(0, 0) : PointT<int>(rng.uniform(-7, 7), rng.uniform(-7, 7));
            Inputs in{randomChannel(rng, size, false), randomChannel(rng, size, opaque), randomChannel(rng, size, false),
                      randomChannel(rng, size, false), offset};
            for (float q : kOpacities)
                for (bool inPlace : {true, false}) {
                    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " round " << round
                                                    << " opacity " << q << (inPlace ? " in place" : ""));
                    ASSERT_EQ(blend(true, in, q, inPlace), blend(false, in, q, inPlace));
                }
        }
}

// 256 x 256 pixels: every 16-bit source alpha (x + 256 y) over random backdrops, varied and
// opaque, and every backdrop alpha under random source alphas; random colours with edge values.
TEST(NormalBlendRows16, EveryAlpha)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    Random rng(29);
    const SizeT<int> size(256, 256);
    auto every = [&] {
        DataChannel c(size, -2);
        std::vector<uint16_t> b(65536);
        for (size_t i = 0; i < b.size(); ++i) b[i] = uint16_t(i);
        setData(c, c.bounds(), b.data(), 512);
        return c;
    };
    auto noise = [&] {
        DataChannel c(size, -2);
        std::vector<uint16_t> b(65536);
        for (auto& v : b) v = uint16_t(edgySample(rng));
        setData(c, c.bounds(), b.data(), 512);
        return c;
    };
    DataChannel opaque(size, -2);
    fillAll(opaque, 65535);
    const Inputs sourceAlphas{noise(), noise(), noise(), every(), {0, 0}};
    const Inputs opaqueBackdrop{noise(), opaque, noise(), every(), {0, 0}};
    const Inputs backdropAlphas{noise(), every(), noise(), noise(), {0, 0}};
    const Inputs colours{every(), noise(), every(), noise(), {0, 0}};
    for (const Inputs* in : {&sourceAlphas, &opaqueBackdrop, &backdropAlphas, &colours})
        for (float q : {1.0f, 0.5f, 0.31f, 0.87f, 1.0f / 255.0f}) {
            SCOPED_TRACE(testing::Message() << "inputs " << (in - &sourceAlphas) << " opacity " << q);
            EXPECT_EQ(blend(true, *in, q, false), blend(false, *in, q, false));
        }
}

// Uniform source alphas over varied and opaque backdrops: one value per source alpha tile.
TEST(NormalBlendRows16, UniformSourceAlphas)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    Random rng(11);
    const SizeT<int> size(130, 70);
    for (int v : {1, 2, 255, 257, 32767, 32768, 257 * 77 + 5, 65534}) {
        for (bool opaque : {false, true}) {
            DataChannel as(size, -2);
            fillAll(as, v);
            Inputs in{randomChannel(rng, size, false), randomChannel(rng, size, opaque), randomChannel(rng, size, false),
                      as, {0, 0}};
            for (float q : kOpacities) {
                SCOPED_TRACE(testing::Message() << "alpha " << v << " opacity " << q << (opaque ? " opaque" : ""));
                EXPECT_EQ(blend(true, in, q, true), blend(false, in, q, true));
            }
        }
    }
}

// The failures of products of x by every y (y at index y): the rounded product r of x y is the
// one with |x y - 65535 r| <= 32767, that is x y + 32767 - 65535 r in 0..65534, in 32-bit
// arithmetic (no term wraps in a way that lets a wrong r pass).
int countWrongProducts(uint32_t x, const uint16_t* r)
{
    int bad = 0;
    for (uint32_t y = 0; y < 65536; ++y) bad += x * y + 32767u - 65535u * r[y] > 65534u;
    return bad;
}

// The failures of the quotients of every num (at index num) by ar > 0: r = 65535 exactly when num
// >= ar, otherwise 65535 num - ar r in 0..ar - 1 (in 32-bit arithmetic: a negative difference
// wraps far above ar).
int countWrongQuotients(uint32_t ar, const uint16_t* r)
{
    int bad = 0;
    for (uint32_t num = 0; num < 65536; ++num) {
        const uint32_t k = r[num];
        bad += (k == 65535u) ? num < ar : 65535u * num - ar * k >= ar;
    }
    return bad;
}

// mul16(x, y) for every pair against the product rounded to nearest.
TEST(NormalBlendRows16, ProductOfEveryPair)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    std::vector<uint16_t> x(65536), y(65536), r(65536);
    for (int i = 0; i < 65536; ++i) y[size_t(i)] = uint16_t(i);
    int64_t wrong = 0, first = -1;
    for (int v = 0; v < 65536; v += v < 65536 - kSweepStride ? kSweepStride : 1) {
        std::fill(x.begin(), x.end(), uint16_t(v));
        NormalBlendRows16::products(r.data(), x.data(), y.data(), 65536);
        const int bad = countWrongProducts(uint32_t(v), r.data());
        if (bad && first < 0) first = v;
        wrong += bad;
    }
    EXPECT_EQ(wrong, 0) << "first at x " << first;
}

// The source-over's quotient min(65535, floor(65535 num / ar)) for every num and every ar > 0.
TEST(NormalBlendRows16, QuotientOfEveryPair)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    std::vector<uint16_t> num(65536), ar(65536), r(65536);
    for (int i = 0; i < 65536; ++i) num[size_t(i)] = uint16_t(i);
    int64_t wrong = 0, first = -1;
    for (int d = 1; d < 65536; d += d < 65536 - kSweepStride ? kSweepStride : 1) {
        std::fill(ar.begin(), ar.end(), uint16_t(d));
        NormalBlendRows16::quotients(r.data(), num.data(), ar.data(), 65536);
        const int bad = countWrongQuotients(uint32_t(d), r.data());
        if (bad && first < 0) first = d;
        wrong += bad;
    }
    EXPECT_EQ(wrong, 0) << "first at ar " << first;
}

// The two steps at row lengths 1 to 70 in place of whole vectors: only the row's own samples
// are written.
TEST(NormalBlendRows16, StepsAtEveryRowLength)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    Random rng(5);
    for (int n = 1; n <= 70; ++n) {
        std::vector<uint16_t> x(size_t(n) + 16), y(size_t(n) + 16);
        for (auto& v : x) v = uint16_t(edgySample(rng));
        for (auto& v : y) v = uint16_t(std::max(1, edgySample(rng)));
        std::vector<uint16_t> p(size_t(n) + 16, 7), q(size_t(n) + 16, 7);
        NormalBlendRows16::products(p.data(), x.data(), y.data(), n);
        NormalBlendRows16::quotients(q.data(), x.data(), y.data(), n);
        for (int i = 0; i < n + 16; ++i) {
            SCOPED_TRACE(testing::Message() << "n " << n << " i " << i);
            if (i >= n) {
                ASSERT_EQ(p[size_t(i)], 7);
                ASSERT_EQ(q[size_t(i)], 7);
                continue;
            }
            const uint32_t t = uint32_t(x[size_t(i)]) * y[size_t(i)];
            ASSERT_EQ(p[size_t(i)], (uint64_t(t) * 2 + 65535) / 131070);
            ASSERT_EQ(q[size_t(i)], std::min<uint64_t>(65535, 65535 * uint64_t(x[size_t(i)]) / y[size_t(i)]));
        }
    }
}

// The float rows. Float samples are not clamped: every channel may hold NaNs, infinities,
// negative zero, subnormals, negative values and values above 1, and the two paths must give the
// same bits for all of them. Where an operation meets two NaNs of different payloads the one it
// passes on depends on which operand the compiler made the first (the plain loop itself, for one
// expression, puts them one way round in its vectorised body and the other in its remainder);
// so the tables that check every bit of the NaNs too give the channels one NaN, the one the
// processor's invalid operations (0 inf, inf - inf) make, and a further table of NaNs of several
// payloads, a signalling one too, checks the bits of every result that is no NaN and that the
// NaNs fall on the same samples.

struct VectorRowsFloat {
    explicit VectorRowsFloat(bool on)
    {
        blendPathOptions.change([on](BlendPathOptions& o) { o.vectorNormalFloat = on; });
    }
    ~VectorRowsFloat() { blendPathOptions.set({}); }
};

float fromBits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

// The NaN of invalid operations, and that with others: a positive quiet one, one with a payload
// and a signalling one.
const float kDefaultNaN = fromBits(0xFFC00000u);
const float kOtherNaNs[] = {fromBits(0x7FC00000u), fromBits(0x7FC12345u), fromBits(0x7F800001u)};

// A float sample that is often a special value (`manyNaNs`: the NaN one of four kinds).
float edgyFloat(Random& rng, bool manyNaNs = false)
{
    static const float kSpecial[] = {0.0f,  -0.0f, 1.0f,   0.5f,    -0.25f,
                                     1.75f, -3.0f, 1e-40f, -1e-40f, 1e30f,
                                     fromBits(0x7F800000u), fromBits(0xFF800000u), kDefaultNaN};
    if (rng.chance(0.35)) {
        const float v = kSpecial[rng.uniform(0, int(std::size(kSpecial)) - 1)];
        if (v == v || !manyNaNs) return v;
        const int k = rng.uniform(0, int(std::size(kOtherNaNs)));
        return k == 0 ? v : kOtherNaNs[k - 1];
    }
    return float(rng.uniformReal(-0.5, 1.5));
}

// Samples of type t from floats: integers rounded from 0..1 (the alpha of a mask), floats as
// they are.
void storeSamples(DataChannel& c, const std::vector<float>& v)
{
    const int w = c.width();
    if (c.type() == -3) {
        setData(c, c.bounds(), v.data(), unsigned(w * 4));
    } else if (c.type() == -2) {
        std::vector<uint16_t> b(v.size());
        for (size_t i = 0; i < v.size(); ++i) b[i] = uint16_t(std::clamp(v[i], 0.0f, 1.0f) * 65535.0f + 0.5f);
        setData(c, c.bounds(), b.data(), unsigned(w * 2));
    } else {
        std::vector<uint8_t> b(v.size());
        for (size_t i = 0; i < v.size(); ++i) b[i] = uint8_t(std::clamp(v[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        setData(c, c.bounds(), b.data(), unsigned(w));
    }
}

// Tile by tile one of: 1, 0, one edgy value, edgy samples, samples in 0..1 (`opaque`: 1
// everywhere); integer channels hold the integers rounded from them (NaN: 0).
DataChannel randomFloatChannel(Random& rng, const SizeT<int>& size, int type, bool opaque, bool manyNaNs = false)
{
    DataChannel c(size, type);
    const int w = size.width, h = size.height;
    std::vector<float> buffer(size_t(w) * h);
    for (int ty = 0; ty < (h + 63) / 64; ++ty)
        for (int tx = 0; tx < (w + 63) / 64; ++tx) {
            const int kind = opaque ? 0 : rng.uniform(0, 5);
            const float one = kind == 0 ? 1.0f : kind == 1 ? 0.0f : edgyFloat(rng, manyNaNs);
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x)
                    buffer[size_t(y) * w + x] =
                        kind < 3 ? one : kind == 3 ? edgyFloat(rng, manyNaNs) : float(rng.uniformReal(0.0, 1.0));
        }
    for (float& v : buffer)
        if (type != -3 && !(v == v)) v = 0.0f;
    storeSamples(c, buffer);
    return c;
}

std::vector<uint32_t> bitsOf(const DataChannel& c)
{
    std::vector<uint32_t> b(size_t(c.width()) * c.height());
    getData(c, c.bounds(), b.data(), unsigned(c.width() * 4));
    return b;
}

// The float blend of the inputs (source alpha of any type) with the option as given, in place or
// into a fresh float result channel: the bits of the result.
std::vector<uint32_t> blendFloat(bool vector, const Inputs& in, float opacity, bool inPlace)
{
    return bitsOf(blendWith<VectorRowsFloat>(vector, -3, in, opacity, inPlace));
}

// The first position where two results differ, for the message.
std::string firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) 
            return (testing::Message() << "at " << i << std::hex << ": " << a[i] << " vs " << b[i]).GetString();
    return a.size() == b.size() ? "" : "sizes differ";
}

// The first position where a result that is no NaN differs, or a NaN stands in one result only.
std::string firstDifferenceButNaNs(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    auto isNaN = [](uint32_t v) { return (v & 0x7FFFFFFFu) > 0x7F800000u; };
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i] && !(isNaN(a[i]) && isNaN(b[i])))
            return (testing::Message() << "at " << i << std::hex << ": " << a[i] << " vs " << b[i]).GetString();
    return a.size() == b.size() ? "" : "sizes differ";
}

// Every size of the table, the backdrop alpha varied or opaque (the interpolations), the source
// alpha a float, 16-bit or 8-bit mask, every opacity, in place and not, the source off the tile
// grid or on it.
TEST(NormalBlendRowsFloat, SameBitsAsThePlainLoops)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    struct Case {
        SizeT<int> size;
        bool opaqueBackdrop;
        int alphaType;
    };
    std::vector<Case> cases;
    for (SizeT<int> s : {SizeT<int>(1, 1), SizeT<int>(63, 63), SizeT<int>(64, 64), SizeT<int>(65, 65),
                         SizeT<int>(7, 3), SizeT<int>(9, 2), SizeT<int>(64, 3), SizeT<int>(200, 129)})
        for (bool opaque : {false, true})
            for (int alphaType : {-3, -2, -1}) cases.push_back({s, opaque, alphaType});
    Random rng(20270101);
    for (const Case& k : cases)
        for (int round = 0; round < 4; ++round) {
            const PointT<int> offset =
                round % 2 ? PointT<int>(0, 0) : PointT<int>(rng.uniform(-7, 7), rng.uniform(-7, 7));
            Inputs in{randomFloatChannel(rng, k.size, -3, false), randomFloatChannel(rng, k.size, -3, k.opaqueBackdrop),
                      randomFloatChannel(rng, k.size, -3, false), randomFloatChannel(rng, k.size, k.alphaType, false),
                      offset};
            for (float q : kOpacities)
                for (bool inPlace : {true, false}) {
                    SCOPED_TRACE(testing::Message() << k.size.width << "x" << k.size.height << " alpha type "
                                                    << k.alphaType << (k.opaqueBackdrop ? " opaque" : "") << " round "
                                                    << round << " opacity " << q << (inPlace ? " in place" : ""));
                    const std::vector<uint32_t> vector = blendFloat(true, in, q, inPlace);
                    const std::vector<uint32_t> plain = blendFloat(false, in, q, inPlace);
                    ASSERT_TRUE(vector == plain) << firstDifference(vector, plain);
                }
        }
}

// NaNs of several payloads in every channel: the same bits but for the payloads of the NaNs.
TEST(NormalBlendRowsFloat, NaNsOfSeveralPayloads)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    Random rng(20270102);
    for (SizeT<int> size : {SizeT<int>(1, 1), SizeT<int>(63, 63), SizeT<int>(65, 65), SizeT<int>(200, 129)})
        for (bool opaque : {false, true}) {
            Inputs in{randomFloatChannel(rng, size, -3, false, true), randomFloatChannel(rng, size, -3, opaque, true),
                      randomFloatChannel(rng, size, -3, false, true), randomFloatChannel(rng, size, -3, false, true),
                      {0, 0}};
            for (float q : kOpacities) {
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " opacity " << q
                                                << (opaque ? " opaque" : ""));
                const std::string d = firstDifferenceButNaNs(blendFloat(true, in, q, true), blendFloat(false, in, q, true));
                EXPECT_TRUE(d.empty()) << d;
            }
        }
}

// Uniform source alphas (one value per mask tile, special values among them) over varied and
// opaque backdrops.
TEST(NormalBlendRowsFloat, UniformSourceAlphas)
{
    if (!haveRows()) GTEST_SKIP() << "no AVX2";
    Random rng(12);
    const SizeT<int> size(130, 70);
    for (float v : {0.5f, 1e-7f, 0.999f, 1.5f, -0.25f, -0.0f, fromBits(0x7F800000u), kDefaultNaN})
        for (bool opaque : {false, true}) {
            DataChannel as(size, -3);
            storeSamples(as, std::vector<float>(size_t(size.width) * size.height, v));
            Inputs in{randomFloatChannel(rng, size, -3, false), randomFloatChannel(rng, size, -3, opaque),
                      randomFloatChannel(rng, size, -3, false), as, {0, 0}};
            for (float q : kOpacities) {
                SCOPED_TRACE(testing::Message() << "alpha " << v << " opacity " << q << (opaque ? " opaque" : ""));
                const std::vector<uint32_t> vector = blendFloat(true, in, q, true);
                const std::vector<uint32_t> plain = blendFloat(false, in, q, true);
                EXPECT_TRUE(vector == plain) << firstDifference(vector, plain);
            }
        }
}

}  // namespace Nemro::BlendTest::NormalBlendRows16TestLocal
