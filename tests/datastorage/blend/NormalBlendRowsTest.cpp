// The Normal blend's vector rows against its plain block loops (BlendPathOptions::vectorNormal8
// off): the same bytes for every case of 8-bit channels with an 8-bit or 16-bit source alpha (general, full opacity, uniform source alpha, opaque
// backdrop with and without a uniform source alpha), over random channels of every kind of tile
// at sizes around the tile edge, in place and into a separate result, with the source placed off
// the tile grid (blocks narrower than a tile), every pair of alphas and of colours, and every
// other mix of sample types unchanged by the option.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelSamples.h"
#include "datastorage/blend/BlendOperations.h"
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

}  // namespace
}  // namespace Nemro::BlendTest
