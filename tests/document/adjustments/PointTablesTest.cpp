// The 8-bit tile loops of levels, curves, brightness/contrast and threshold against the
// per-sample loops they replaced (kept here): sizes around the 64-pixel tile, flat tiles,
// partial dirty regions, in place over shared tiles and into another plane; and the linear form
// of the brightness/contrast tables over the whole range of the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "document/adjustments/Adjustments.h"
#include "document/adjustments/PathOptions.h"
#include "document/adjustments/PointTables.h"
#include "support/Random.h"

namespace PointTablesTestLocal {

using namespace Nemro::Document;
using namespace Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;
using Nemro::TestSupport::Random;

std::vector<uint8_t> readAll(const PixelPlane& p, Channel c)
{
    std::vector<uint8_t> v(size_t(p.width()) * p.height());
    getData(*p.channelReadOnly(c), RectT<int>(0, 0, p.width(), p.height()), v.data(), unsigned(p.width()));
    return v;
}

// Random samples; now and then a whole tile of one value, and coarse values.
PixelPlane randomPlane(SizeT<int> size, Random& rng)
{
    PixelPlane p(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, size);
    for (Channel c : {Red, Green, Blue, Alpha}) {
        std::vector<uint8_t> v(size_t(size.width) * size.height);
        const bool coarse = rng.chance(0.3);
        for (uint8_t& x : v) x = uint8_t(coarse ? rng.uniform(0, 4) * 63 : rng.uniform(0, 255));
        if (size.width >= 64 && size.height >= 64 && rng.chance(0.5)) {
            const uint8_t one = uint8_t(rng.uniform(0, 255));
            for (int y = 0; y < 64; ++y) std::memset(&v[size_t(y) * size.width], one, 64);
        }
        setData(*p.channelReadWrite(c), RectT<int>(0, 0, size.width, size.height), v.data(), unsigned(size.width));
    }
    return p;
}

// The dirty region: the whole plane, or a few random rectangles (which may reach outside).
tRegion<int> randomDirty(SizeT<int> size, Random& rng)
{
    if (rng.chance(0.4)) return tRegion<int>(RectT<int>(0, 0, size.width, size.height));
    tRegion<int> r;
    for (int k = 0; k < 3; ++k) {
        const int x = rng.uniform(-3, size.width - 1), y = rng.uniform(-3, size.height - 1);
        r.Include(RectT<int>(x, y, x + rng.uniform(1, size.width + 4), y + rng.uniform(1, size.height + 4)));
    }
    return r;
}

bool inRegion(const tRegion<int>& r, int x, int y)
{
    for (const RectT<int>& q : r)
        if (x >= q.left && x < q.right && y >= q.top && y < q.bottom) return true;
    return false;
}

// One pixel of the expected result from the source's R, G, B (returns the new R, G, B).
using Reference = std::function<void(const uint8_t in[3], uint8_t out[3])>;

// Applies `adj` in place (on a copy sharing the source's tiles) and into a second plane, over
// random dirty regions, and compares every colour sample with the reference inside the region
// and with the plane's previous samples outside it.
void check(const Adjustment& adj, const Reference& ref, uint64_t seed)
{
    Random rng(seed);
    for (int side : {1, 63, 64, 65, 130}) {
        for (int round = 0; round < 3; ++round) {
            const SizeT<int> size(side, side == 130 ? 70 : side);
            SCOPED_TRACE(testing::Message() << "size " << side << " round " << round);
            const PixelPlane source = randomPlane(size, rng);
            const tRegion<int> dirty = randomDirty(size, rng);
            const ChannelsDirty cd(source.channelSet(7), dirty);
            BufferMgr buffers;
            PixelPlane inPlace = source;
            adj.Apply(inPlace, inPlace, cd, 0, nullptr, buffers);
            PixelPlane apart = randomPlane(size, rng);
            const PixelPlane apartBefore = apart;
            BufferMgr buffers2;
            adj.Apply(source, apart, cd, 0, nullptr, buffers2);
            const Channel ch[3] = {Red, Green, Blue};
            std::vector<uint8_t> s[3], a[3], b[3], before[3];
            for (int k = 0; k < 3; ++k) {
                s[k] = readAll(source, ch[k]);
                a[k] = readAll(inPlace, ch[k]);
                b[k] = readAll(apart, ch[k]);
                before[k] = readAll(apartBefore, ch[k]);
            }
            int faults = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width && faults < 5; ++x) {
                    const size_t i = size_t(y) * size.width + x;
                    const uint8_t in[3] = {s[0][i], s[1][i], s[2][i]};
                    uint8_t want[3];
                    const bool inside = inRegion(dirty, x, y);
                    if (inside) ref(in, want);
                    for (int k = 0; k < 3; ++k) {
                        const int expectInPlace = inside ? want[k] : in[k];
                        const int expectApart = inside ? want[k] : before[k][i];
                        if (a[k][i] != expectInPlace || b[k][i] != expectApart) {
                            ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << " source " << int(in[k])
                                          << ": in place " << int(a[k][i]) << ", apart " << int(b[k][i])
                                          << ", expected " << expectInPlace;
                            ++faults;
                        }
                    }
                }
            // The source keeps its samples although the in-place plane shared its tiles.
            for (int k = 0; k < 3; ++k) EXPECT_EQ(readAll(source, ch[k]), s[k]);
        }
    }
}

// The brightness/contrast sample function of the per-sample loop: fixed point with the scale
// 2000, products in 64 bits, truncating division.
uint8_t brightnessContrastSample(uint8_t v, float gain, float offset)
{
    auto fixed = [](double x) -> int64_t {
        if (!(x == x)) return 0;
        return int64_t(std::clamp(x * 2000.0, -1099511627776.0, 1099511627776.0));
    };
    const int64_t G = fixed(double(gain)), O = fixed(double(offset));
    const int64_t t = int64_t(v) * G + O;
    if (t < 0) return 0;
    const int64_t q = t / 2000;
    return q > 255 ? 255 : uint8_t(q);
}

}  // namespace PointTablesTestLocal

using namespace PointTablesTestLocal;

TEST(PointTables, BrightnessContrastEqualsThePerSampleLoop)
{
    const double values[][2] = {{20, 35},   {0, 0},      {-200, -200}, {200, 200}, {-37.5, 81}, {150, -100},
                                {1e-7, 0},  {0, -200},   {-100, 0},    {5000, -3}, {-1e9, 7},   {3, 1e12}};
    uint64_t seed = 11;
    for (const auto& v : values) {
        SCOPED_TRACE(testing::Message() << "brightness " << v[0] << " contrast " << v[1]);
        Adjustment_BrightnessContrast adj;
        adj.brightness = v[0];
        adj.contrast = v[1];
        float gain = 1, offset = 0;
        Adjustment_BrightnessContrast::GainOffset(v[0], v[1], TypeUInt8, false, gain, offset);
        const bool identity = std::fabs(gain - 1.0f) <= 1e-6f && std::fabs(offset) <= 1e-6f;
        check(adj,
              [&](const uint8_t in[3], uint8_t out[3]) {
                  for (int k = 0; k < 3; ++k) out[k] = identity ? in[k] : brightnessContrastSample(in[k], gain, offset);
              },
              seed++);
    }
}

// 16-bit brightness/contrast takes its results from a table of every sample and float samples go
// four at a time: every 16-bit value (a 256 x 256 plane: tile seams at 64) and float samples
// with the edge values (NaN, infinities, -0, denormals, values around 0 and 1) against the
// per-sample formulas (the fixed point with the scale 2^20 and a truncating division; the float
// straight line limited to 0..1, NaN to 0), in place and into another plane, over parameters
// inside and far outside the panel's range (a gain of 0 gives every sample one value).
TEST(PointTables, BrightnessContrastSixteenBitAndFloatEqualTheirFormulas)
{
    const SizeT<int> size(256, 256);
    const ChannelSet rgb = ChannelSet::standardChannels(ColorSpaceRGB, false);
    const float specials[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-40f, -1e-40f, 0.99999994f, 1.0000001f,
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::nanf(""), -std::nanf(""), 1e30f, -1e30f, 2.0f};
    Random rng(31);
    std::vector<uint16_t> in16(size_t(size.width) * size.height);
    std::vector<float> inF(in16.size());
    for (size_t i = 0; i < in16.size(); ++i) {
        in16[i] = uint16_t(i);
        inF[i] = i < std::size(specials) * 64 ? specials[i % std::size(specials)]
                                              : float(rng.uniformReal(-0.2, 1.2));
    }
    const double values[][2] = {{20, 35}, {0, 0}, {-200, -200}, {200, 200}, {-37.5, 81}, {150, -100},
                                {1e-7, 0}, {0, -200}, {-100, 0}, {5000, -3}, {-1e9, 7}, {3, 1e12}};
    for (const auto& v : values) {
        SCOPED_TRACE(testing::Message() << "brightness " << v[0] << " contrast " << v[1]);
        Adjustment_BrightnessContrast adj;
        adj.brightness = v[0];
        adj.contrast = v[1];
        for (int type : {int(TypeUInt16), int(TypeFloat)}) {
            SCOPED_TRACE(testing::Message() << "type " << type);
            float gain = 1, offset = 0;
            Adjustment_BrightnessContrast::GainOffset(v[0], v[1], type, false, gain, offset);
            const bool identity = std::fabs(gain - 1.0f) <= 1e-6f && std::fabs(offset) <= 1e-6f;
            auto fixed = [](double x) -> int64_t {
                if (!(x == x)) return 0;
                return int64_t(std::clamp(x * 1048576.0, -1099511627776.0, 1099511627776.0));
            };
            const int64_t G = fixed(double(gain)), O = fixed(double(offset));
            const int es = type == TypeUInt16 ? 2 : 4;
            const unsigned char* input =
                type == TypeUInt16 ? reinterpret_cast<const unsigned char*>(in16.data())
                                   : reinterpret_cast<const unsigned char*>(inF.data());
            PixelPlane source(rgb, type, size);
            for (Channel c : rgb) setData(*source.channelReadWrite(c), source.bounds(), input, unsigned(size.width * es));
            const ChannelsDirty dirty(rgb, tRegion<int>(source.bounds()));
            PixelPlane inPlace = source, apart(rgb, type, size);
            BufferMgr b1, b2;
            adj.Apply(inPlace, inPlace, dirty, 0, nullptr, b1);
            adj.Apply(source, apart, dirty, 0, nullptr, b2);
            for (const PixelPlane* out : {&inPlace, &apart})
                for (Channel c : rgb) {
                    std::vector<unsigned char> got(in16.size() * size_t(es));
                    getData(*out->channelReadOnly(c), out->bounds(), got.data(), unsigned(size.width * es));
                    int faults = 0;
                    for (size_t i = 0; i < in16.size() && faults < 5; ++i) {
                        if (type == TypeUInt16) {
                            uint16_t want = in16[i], have;
                            if (!identity) {
                                const int64_t t = int64_t(in16[i]) * G + O;
                                want = t < 0 ? 0 : uint16_t(std::min<int64_t>(t / 1048576, 65535));
                            }
                            std::memcpy(&have, &got[i * 2], 2);
                            if (have != want) ++faults;
                            EXPECT_EQ(have, want) << "sample " << i;
                        } else {
                            float want = inF[i], have;
                            if (!identity) {
                                // A gain of 0 makes every sample (infinities and NaN too) the one
                                // value of a sample 0.
                                const float r = gain * (std::fabs(gain) <= 1e-6f ? 0.0f : inF[i]) + offset;
                                want = r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : (r == r ? r : 0.0f));
                            }
                            std::memcpy(&have, &got[i * 4], 4);
                            uint32_t wb, hb;
                            std::memcpy(&wb, &want, 4);
                            std::memcpy(&hb, &have, 4);
                            if (wb != hb) ++faults;
                            EXPECT_EQ(hb, wb) << "sample " << i << " in " << inF[i] << " want " << want << " have " << have;
                        }
                    }
                }
        }
    }
}

TEST(PointTables, ThresholdEqualsThePerSampleLoop)
{
    uint64_t seed = 21;
    for (int level : {50, 0, 1, 37, 99, 100, -5, 250}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        Adjustment_Threshold adj;
        adj.level = level;
        const double t = Adjustment_Threshold::ComparisonValue(level, TypeUInt8);
        check(adj,
              [&](const uint8_t in[3], uint8_t out[3]) {
                  const int64_t y = (299 * int64_t(in[0]) + 587 * int64_t(in[1]) + 114 * int64_t(in[2])) / 1000;
                  out[0] = out[1] = out[2] = double(y) > t ? 255 : 0;
              },
              seed++);
    }
}

TEST(PointTables, LevelsAndCurvesEqualTheirTables)
{
    Adjustment_Levels levels;
    levels.params = {{ChannelNone, {0.05f, 0.9f, 1.2f, 0.0f, 1.0f}},
                     {Red, {0.1f, 0.95f, 0.8f, 0.1f, 0.9f}},
                     {Green, {}},
                     {Blue, {0.3f, 0.31f, 9.99f, 1.0f, 0.0f}}};
    LevelsTables lt;
    Create<uint8_t>(lt, levels.params, false);
    check(levels,
          [&](const uint8_t in[3], uint8_t out[3]) {
              const Channel ch[3] = {Red, Green, Blue};
              for (int k = 0; k < 3; ++k) {
                  const auto it = lt.find(ch[k]);
                  out[k] = it == lt.end() || !it->second || it->second->params.IsIdentity()
                               ? in[k]
                               : static_cast<const LevelsLUT<uint8_t>*>(it->second.get())->Lookup(in[k]);
              }
          },
          31);
    Adjustment_Curves curves;
    CurvesParam c;
    c.points = {{0.0f, 0.1f}, {0.3f, 0.4f}, {0.7f, 0.95f}, {1.0f, 0.8f}};
    curves.params = {{ChannelNone, c}, {Red, {}}, {Green, {}}, {Blue, {}}};
    CurvesTables ct;
    Create<uint8_t>(ct, curves.params);
    check(curves,
          [&](const uint8_t in[3], uint8_t out[3]) {
              const Channel ch[3] = {Red, Green, Blue};
              for (int k = 0; k < 3; ++k) {
                  const auto it = ct.find(ch[k]);
                  out[k] = it == ct.end() || !it->second || it->second->params.IsIdentity()
                               ? in[k]
                               : static_cast<const CurvesLUT<uint8_t>*>(it->second.get())->Lookup(in[k]);
              }
          },
          32);
}

// Every whole-number brightness and contrast of the panel's range takes the computed form
// (else the speed falls back to the lookup), and the computed form equals the table.
TEST(PointTables, LinearFormCoversThePanelRange)
{
    int misses = 0;
    for (int b = -200; b <= 200; b += 1)
        for (int c = -200; c <= 200; c += 3) {
            float gain = 1, offset = 0;
            Adjustment_BrightnessContrast::GainOffset(b, c, TypeUInt8, false, gain, offset);
            const int64_t G = int64_t(double(gain) * 2000.0), O = int64_t(double(offset) * 2000.0);
            uint8_t table[256];
            for (int v = 0; v < 256; ++v) table[v] = brightnessContrastSample(uint8_t(v), gain, offset);
            Nemro::Document::PointTables::Linear8 f;
            if (!Nemro::Document::PointTables::FitLinear8(table, G, O, 2000, f)) {
                ++misses;
                continue;
            }
            uint8_t s[256], d[256];
            for (int v = 0; v < 256; ++v) s[v] = uint8_t(v);
            Nemro::Document::PointTables::LinearRun8(d, s, 256, f);
            for (int v = 0; v < 256; ++v) ASSERT_EQ(d[v], table[v]) << b << " " << c << " " << v;
        }
    EXPECT_EQ(misses, 0);
    // A table the linear form cannot give is refused.
    uint8_t table[256];
    for (int v = 0; v < 256; ++v) table[v] = uint8_t(v);
    table[77] = 3;
    Nemro::Document::PointTables::Linear8 f;
    EXPECT_FALSE(Nemro::Document::PointTables::FitLinear8(table, 2000, 0, 2000, f));
}

// The row loop of the 8-bit tables, by byte permutes (where the processor has them) and by the
// shuffles they replaced, against the per-sample lookup: lengths around the vectors of 32, 64
// and 128 samples, in place and into another row, every byte value, random tables.
TEST(PointTables, TableRowsEqualTheLookupOnEitherPath)
{
    Random rng(77);
    struct Restore {
        AdjustmentPathOptions saved = adjustmentPathOptions();
        ~Restore() { adjustmentPathOptions.set(saved); }
    } restore;
    for (bool permutes : {true, false}) {
        for (int round = 0; round < 4; ++round) {
            uint8_t table[256];
            for (uint8_t& t : table) t = uint8_t(rng.uniform(0, 255));
            for (unsigned n : {0u, 1u, 31u, 32u, 33u, 63u, 64u, 65u, 127u, 128u, 129u, 191u, 256u, 300u, 4096u}) {
                SCOPED_TRACE(testing::Message() << "permutes " << permutes << " n " << n);
                std::vector<uint8_t> s(n + 8), d(n + 8, 0xA5), same;
                for (unsigned i = 0; i < n + 8; ++i) s[i] = uint8_t(i < 256 ? i : rng.uniform(0, 255));
                same = s;
                PointTables::TableRun8(d.data(), s.data(), n, table, permutes);
                PointTables::TableRun8(same.data(), same.data(), n, table, permutes);
                for (unsigned i = 0; i < n; ++i) {
                    ASSERT_EQ(d[i], table[s[i]]) << i;
                    ASSERT_EQ(same[i], table[s[i]]) << i;
                }
                for (unsigned i = n; i < n + 8; ++i) {
                    EXPECT_EQ(d[i], 0xA5) << "written past the run at " << i;
                    EXPECT_EQ(same[i], s[i]) << "written past the run at " << i;
                }
            }
        }
        // The whole adjustment over tiles of every size on this path.
        adjustmentPathOptions.change([&](AdjustmentPathOptions& o) { o.tablesByBytePermutes = permutes; });
        Adjustment_Curves curves;
        CurvesParam c;
        c.points = {{0.0f, 0.2f}, {0.4f, 0.3f}, {1.0f, 0.9f}};
        curves.params = {{ChannelNone, c}, {Red, {}}, {Green, {}}, {Blue, {}}};
        CurvesTables ct;
        Create<uint8_t>(ct, curves.params);
        check(curves,
              [&](const uint8_t in[3], uint8_t out[3]) {
                  const Channel ch[3] = {Red, Green, Blue};
                  for (int k = 0; k < 3; ++k) {
                      const auto it = ct.find(ch[k]);
                      out[k] = it == ct.end() || !it->second || it->second->params.IsIdentity()
                                   ? in[k]
                                   : static_cast<const CurvesLUT<uint8_t>*>(it->second.get())->Lookup(in[k]);
                  }
              },
              permutes ? 41 : 42);
    }
}
