// "Blend If": the weight ramps on single pixels, the tested value of each colour model, the
// 16-bit ramp without overflow, unfiltered planes, and a double-precision reference over
// random planes of every sample type.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "PlaneSupport.h"
#include "document/combiner/LayerCombinerFilter.h"

namespace Nemro::CombinerTest {
namespace {

using namespace Nemro::Document;
using Nemro::BlendTest::fillAll;
using Nemro::BlendTest::sample;
using Nemro::Detail::PointT;
using Nemro::Detail::tRegion;
using Param = LayerCombinerFilter::sParam;

// The alpha left at one pixel by a this-layer range over a plane of one colour.
double filtered(const ChannelSet& colours, int type, std::initializer_list<double> colour, double alphaValue,
                const Param& range, bool under = false)
{
    const SizeT<int> size(3, 2);
    PixelPlane plane(colours, type, size);
    auto it = colour.begin();
    // The values are taken in the order the channel set iterates, so colour must hold at least one
    // value for each channel in the set.
    for (Channel id : colours) fillAll(*plane.channelReadWrite(id), *it++);
    DataChannel alpha(size, type);
    fillAll(alpha, alphaValue);
    LayerCombinerFilter f;
    (under ? f.mUnderLayer : f.mThisLayer) = range;
    // The under range reads the backdrop's channels, chosen by this plane's model.
    PixelPlane self(colours, type, size);
    // With under set, self is black and mThisLayer keeps its default, so any change in the alpha
    // can come only from the range on the backdrop.
    for (Channel id : colours) fillAll(*self.channelReadWrite(id), 0);
    // Apply rewrites alpha in place. Without under, the same plane serves as both layer and
    // backdrop, which does no harm because mUnderLayer is then neutral.
    f.Apply(alpha, tRegion<int>(alpha.bounds()), under ? self : plane, PointT<int>(0, 0), plane, PointT<int>(0, 0));
    return sample(alpha, 1, 1);
}

TEST(BlendIf, RampsOnEightBitGray)
{
    const ChannelSet gray{Gray};
    const Param keepDark{0, 0, 128, 128};
    EXPECT_EQ(filtered(gray, -1, {0}, 200, keepDark), 200);
    // The upper limit is inclusive: with maxFrom and maxTo both 128 there is no ramp, so 128 keeps
    // its full alpha and 129 drops straight to 0.
    EXPECT_EQ(filtered(gray, -1, {128}, 200, keepDark), 200);
    EXPECT_EQ(filtered(gray, -1, {129}, 200, keepDark), 0);

    const Param rise{50, 100, 255, 255};
    EXPECT_EQ(filtered(gray, -1, {49}, 255, rise), 0);
    // A ramp starts at weight 0, so a value equal to minFrom gives the same result as one below
    // it.
    EXPECT_EQ(filtered(gray, -1, {50}, 255, rise), 0);
    // The weight is (75 - 50) / (100 - 50) = 0.5, and 255 * 0.5 = 127.5 is expected as 127.
    EXPECT_EQ(filtered(gray, -1, {75}, 255, rise), 127);
    EXPECT_EQ(filtered(gray, -1, {100}, 255, rise), 255);
    EXPECT_EQ(filtered(gray, -1, {240}, 90, rise), 90);

    const Param fall{0, 0, 200, 250};
    EXPECT_EQ(filtered(gray, -1, {250}, 255, fall), 0);
    // The falling ramp is also at its half here, yet 127.5 is expected as 128, which is 255 minus
    // the truncated 127. The two ramps therefore settle a half in opposite directions.
    EXPECT_EQ(filtered(gray, -1, {225}, 255, fall), 128);
    EXPECT_EQ(filtered(gray, -1, {251}, 255, fall), 0);
    EXPECT_EQ(filtered(gray, -1, {200}, 255, fall), 255);

    // t1 = t2 = v takes the rising ramp, which keeps the alpha.
    EXPECT_EQ(filtered(gray, -1, {100}, 201, Param{50, 100, 100, 150}), 201);
    // Lab tests L.
    EXPECT_EQ(filtered(ChannelSet{L, A, B}, -1, {129, 0, 0}, 200, keepDark), 0);
    // A and B are at 255, above the limit of 128, and would remove the alpha if they took part in
    // the test.
    EXPECT_EQ(filtered(ChannelSet{L, A, B}, -1, {100, 255, 255}, 200, keepDark), 200);
}

TEST(BlendIf, SixteenBitRampDoesNotOverflow)
{
    const ChannelSet gray{Gray};
    // Whole-range ramps: (v - t0) * 65535 is far above 2^31.
    EXPECT_EQ(filtered(gray, -2, {40000}, 65535, Param{0, 255, 255, 255}), 40000);
    // 65534 * 65535 is 4294770690, just below 2^32, so this is close to the largest product a ramp
    // forms in this type.
    EXPECT_EQ(filtered(gray, -2, {65534}, 65535, Param{0, 255, 255, 255}), 65534);
    EXPECT_EQ(filtered(gray, -2, {40000}, 65535, Param{0, 0, 0, 255}), 25535);
    // The weight is (65535 - 65000) / 65535, and 30000 times it is about 244.9, expected as 245.
    EXPECT_EQ(filtered(gray, -2, {65000}, 30000, Param{0, 0, 0, 255}), 245);
    // Range values scale by 257: 128 is 32896, 255 is 65535.
    EXPECT_EQ(filtered(gray, -2, {32896}, 1000, Param{0, 0, 128, 128}), 1000);
    EXPECT_EQ(filtered(gray, -2, {32897}, 1000, Param{0, 0, 128, 128}), 0);
    EXPECT_EQ(filtered(gray, -3, {1.0}, 0.5, Param{0, 0, 255, 255}), 0.5);
    // 1.0 lies at maxTo, the end of a real ramp, so the weight is 0. In the line above maxFrom
    // equals maxTo, so the same sample passes in full.
    EXPECT_EQ(filtered(gray, -3, {1.0}, 0.5, Param{0, 0, 254, 255}), 0.0);
}

TEST(BlendIf, TestedValuePerModel)
{
    // RGB (255, 0, 0) is tested as 85.
    EXPECT_EQ(filtered(ChannelSet{Red, Green, Blue}, -1, {255, 0, 0}, 200, Param{0, 0, 85, 85}), 200);
    EXPECT_EQ(filtered(ChannelSet{Red, Green, Blue}, -1, {255, 0, 0}, 200, Param{0, 0, 84, 84}), 0);
    // CMYK k - (c + m + y) / 3, not below 0: c = m = y = 90, k = 60 gives 0.
    const ChannelSet cmyk{Cyan, Magenta, Yellow, Black};
    // The difference 60 - 90 is clamped to 0, below the minimum of 1. The next check accepts
    // nothing but 0, so together they fix the tested value at exactly 0; a wrapped negative would
    // fail both.
    EXPECT_EQ(filtered(cmyk, -1, {90, 90, 90, 60}, 200, Param{1, 1, 255, 255}), 0);
    EXPECT_EQ(filtered(cmyk, -1, {90, 90, 90, 60}, 200, Param{0, 0, 0, 0}), 200);
    // 200 - 30 = 170 sits exactly on the limit and passes, while a limit of 169 rejects it, so the
    // pair fixes the tested value from both sides.
    EXPECT_EQ(filtered(cmyk, -1, {30, 30, 30, 200}, 200, Param{0, 0, 170, 170}), 200);
    EXPECT_EQ(filtered(cmyk, -1, {30, 30, 30, 200}, 200, Param{0, 0, 169, 169}), 0);
    // The underlying range reads the backdrop.
    EXPECT_EQ(filtered(ChannelSet{Gray}, -1, {200}, 150, Param{0, 0, 100, 100}, true), 0);
    EXPECT_EQ(filtered(ChannelSet{Gray}, -1, {90}, 150, Param{0, 0, 100, 100}, true), 150);
}

TEST(BlendIf, PlanesWithoutAModelAreNotFiltered)
{
    // This range passes the single value 200. The samples below are 10, so an alpha still at 99
    // shows that no test was applied to the plane.
    const Param strict{200, 200, 200, 200};
    EXPECT_EQ(filtered(ChannelSet{Red, Green}, -1, {10, 10}, 99, strict), 99);
    EXPECT_EQ(filtered(ChannelSet{Indexed}, -1, {10}, 99, strict), 99);
    // Gray together with a full RGB set matches no single model, so it is left alone just like the
    // incomplete Red and Green pair.
    EXPECT_EQ(filtered(ChannelSet{Gray, Red, Green, Blue}, -1, {10, 10, 10, 10}, 99, strict), 99);
    // A neutral filter leaves everything.
    EXPECT_EQ(filtered(ChannelSet{Gray}, -1, {10}, 99, Param{}), 99);
}

TEST(BlendIf, CopiesCompareEqual)
{
    LayerCombinerFilter f;
    EXPECT_TRUE(f.mThisLayer.isNeutral());
    EXPECT_TRUE(f.mUnderLayer.isNeutral());
    f.mThisLayer = Param{1, 2, 3, 4};
    f.mUnderLayer = Param{5, 6, 7, 8};
    const LayerCombinerFilter copy(f);
    // The copy starts with its own reference count and without a parent; the ranges are what it
    // has to share with the source.
    EXPECT_EQ(copy.refCount(), 0);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_TRUE(copy.IsEqualParameters(&f));
    // Each pass raises one of the eight range bytes by 1, so a field left out of the comparison
    // would show up under its own number. Field 6, for example, changes mUnderLayer.maxFrom from 7
    // to 8.
    for (int field = 0; field < 8; ++field) {
        LayerCombinerFilter changed(f);
        Param& p = field < 4 ? changed.mThisLayer : changed.mUnderLayer;
        uint8_t* values[] = {&p.minFrom, &p.minTo, &p.maxFrom, &p.maxTo};
        *values[field % 4] = uint8_t(*values[field % 4] + 1);
        EXPECT_FALSE(changed.IsEqualParameters(&f)) << field;
    }
}

// Weight of the range at the tested value in double precision.
double referenceWeight(double v, const double t[4])
{
    // The thresholds must be in ascending order. Both ends are compared strictly, so a value equal
    // to t[0] or t[3] goes on to the ramp tests below.
    if (v < t[0] || v > t[3]) return 0;
    // The inequality check avoids a division by zero for a hard step. This ramp comes before the
    // falling one, so a value where t[1] and t[2] meet gets weight 1.
    if (t[0] != t[1] && v <= t[1]) return (v - t[0]) / (t[1] - t[0]);
    if (t[2] != t[3] && v >= t[2]) return 1 - (v - t[2]) / (t[3] - t[2]);
    return 1;
}

TEST(BlendIf, AgainstDoublePrecisionReference)
{
    // The fixed seed repeats the same planes and ranges on each run, so a reported pixel can be
    // reproduced.
    Random rng(777);
    const struct {
        ColorSpace model;
        ChannelSet colours;
    } models[] = {{ColorSpaceGray, ChannelSet{Gray}},
                  {ColorSpaceRGB, ChannelSet{Red, Green, Blue}},
                  {ColorSpaceCMYK, ChannelSet{Cyan, Magenta, Yellow, Black}},
                  {ColorSpaceLab, ChannelSet{L, A, B}}};
    // Neither side is a multiple of 64: randomize sees three tile columns and two rows, with the
    // last ones just 2 and 3 pixels wide and high.
    const SizeT<int> size(130, 67);
    for (int type : {-1, -2, -3})
        for (const auto& m : models)
            for (int round = 0; round < 4; ++round) {
                PixelPlane self(m.colours, type, size), under(m.colours, type, size);
                for (Channel id : m.colours) {
                    randomize(*self.channelReadWrite(id), rng);
                    randomize(*under.channelReadWrite(id), rng);
                }
                DataChannel alpha(size, type);
                randomize(alpha, rng);
                // The alpha must be copied before Apply, which overwrites it; the reference below
                // starts from these values.
                const std::vector<double> a0 = raw(alpha);
                LayerCombinerFilter f;
                for (Param* p : {&f.mThisLayer, &f.mUnderLayer}) {
                    int v[4];
                    for (int& x : v) x = rng.uniform(0, 255);
                    // Sorting gives the ascending order that referenceWeight relies on.
                    std::sort(v, v + 4);
                    *p = Param{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
                }
                // The last round leaves a single active range, so the result is also checked with
                // one rounding and the tighter tolerance.
                if (round == 3) f.mUnderLayer = Param{};
                f.Apply(alpha, tRegion<int>(alpha.bounds()), self, PointT<int>(0, 0), under, PointT<int>(0, 0));
                const std::vector<double> got = raw(alpha);
                const double M = maxOf(type);

                auto testedValues = [&](const PixelPlane& plane) {
                    std::vector<std::vector<double>> ch;
                    for (Channel id : m.colours) ch.push_back(raw(*plane.channelReadOnly(id)));
                    std::vector<double> v(ch[0].size());
                    for (size_t i = 0; i < v.size(); ++i) {
                        if (m.model == ColorSpaceRGB) {
                            const double sum = ch[0][i] + ch[1][i] + ch[2][i];
                            // The float case repeats the sum and division in single precision and
                            // in the same order, since a last-bit difference could put a value on
                            // the other side of a hard step. The integer case rounds the mean
                            // down.
                            v[i] = type == -3 ? double(float(float(float(ch[0][i]) + float(ch[1][i])) + float(ch[2][i])) / 3.0f)
                                              : std::floor(sum / 3);
                        } else if (m.model == ColorSpaceCMYK) {
                            const double cmy = type == -3 ? double(float(float(float(ch[0][i]) + float(ch[1][i])) + float(ch[2][i])) / 3.0f)
                                                          : std::floor((ch[0][i] + ch[1][i] + ch[2][i]) / 3);
                            // The ink mean is rounded down before it is subtracted: black 200 with
                            // an ink sum of 100 gives 200 - 33 = 167, whereas rounding the exact
                            // difference down would give 166.
                            v[i] = std::clamp(type == -3 ? double(float(ch[3][i]) - float(cmy)) : ch[3][i] - cmy, 0.0, M);
                        } else {
                            // Gray and Lab both test their first channel, which is Gray or L.
                            v[i] = ch[0][i];
                        }
                    }
                    return v;
                };
                auto thresholds = [&](const Param& p, double t[4]) {
                    const uint8_t b[4] = {p.minFrom, p.minTo, p.maxFrom, p.maxTo};
                    // Range bytes are brought to the sample scale: 128 stays 128 in 8 bits,
                    // becomes 32896 in 16 bits and about 0.502 in float.
                    for (int k = 0; k < 4; ++k)
                        t[k] = type == -1 ? b[k] : (type == -2 ? b[k] * 257.0 : double(float(b[k]) * (1.0f / 255.0f)));
                };
                double tThis[4], tUnder[4];
                thresholds(f.mThisLayer, tThis);
                thresholds(f.mUnderLayer, tUnder);
                const std::vector<double> vThis = testedValues(self), vUnder = testedValues(under);
                int bad = 0;
                // The loop stops after five bad pixels, so a broken case does not flood the output
                // with thousands of failures.
                for (size_t i = 0; i < got.size() && bad < 5; ++i) {
                    double want = a0[i] * referenceWeight(vThis[i], tThis);
                    // The two ranges combine by multiplying their weights, so a weight of 0 from
                    // either one clears the alpha.
                    if (!f.mUnderLayer.isNeutral()) want *= referenceWeight(vUnder[i], tUnder);
                    // Two roundings in integer types.
                    const double tolerance = type == -3 ? 1e-6 : (f.mUnderLayer.isNeutral() ? 1.5 : 2.5);
                    if (std::abs(got[i] - want) > tolerance) {
                        ++bad;
                        ADD_FAILURE() << "type " << type << " model " << m.model << " pixel " << i << ": got " << got[i]
                                      << " want " << want << " tested " << vThis[i] << "/" << vUnder[i];
                    }
                }
            }
}

}  // namespace
}  // namespace Nemro::CombinerTest
