// The blend frame and Normal's shortcut test: opacity forms, argument types, the factory's
// refusals, the case table of the shortcut, the recorded case's life, and conversions of
// out-of-range float results.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "ChannelSamples.h"
#include "support/MessageCatcher.h"
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/engine/DataProcessing.h"

namespace Nemro::BlendTest {
namespace {

using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::SizeT;
using Nemro::TestSupport::MessageCatcher;

int recorded(const DataProcessingPtr& op) { return dynamic_cast<const RecordedCase&>(*op).recordedCase(); }

void forget(const DataProcessingPtr& op)
{
    unsigned char scratch[8] = {};
    op->process(scratch, scratch, scratch, scratch, scratch, SizeT<int>(0, 0), 0);
}

TEST(BlendFrame, FactoryMakesEveryMixAndAnswersItsTypes)
{
    const int codes[] = {-1, -2, -3};
    for (int r : codes)
        for (int x : codes)
            for (int s : codes)
                for (int a : codes) {
                    DataProcessingPtr op = GetDataProcessing_blend(r, x, x, s, a);
                    ASSERT_TRUE(op);
                    EXPECT_EQ(op->refCount(), 1);
                    EXPECT_EQ(op->opacity, 1.0f);
                    EXPECT_FALSE(op->invertedSamples);
                    EXPECT_EQ(op->argumentType(0), r);
                    EXPECT_EQ(op->argumentType(1), x);
                    EXPECT_EQ(op->argumentType(2), x);
                    EXPECT_EQ(op->argumentType(3), s);
                    EXPECT_EQ(op->argumentType(4), a);
                    EXPECT_EQ(op->argumentType(5), 0);
                    EXPECT_EQ(op->argumentType(-1), 0);
                    EXPECT_EQ(recorded(op), 0);
                    // Full opacity: every block reaches the shortcut test.
                    EXPECT_TRUE(op->testEveryTile());
                }
}

TEST(BlendFrame, FactoryRefusesOtherTypesNamingThreeCodes)
{
    MessageCatcher catcher;
    EXPECT_FALSE(GetDataProcessing_blend(-1, -1, -1, -1, -4));
    EXPECT_FALSE(GetDataProcessing_blend(-4, -1, -1, -1, -1));
    EXPECT_FALSE(GetDataProcessing_blend(-1, -2, -2, 4, -1));
    ASSERT_EQ(catcher.criticals().size(), 3);
    EXPECT_EQ(catcher.criticals()[0], "( -1, -1, -1 ) unsupported parameters type\n");
    EXPECT_EQ(catcher.criticals()[1], "( -4, -1, -1 ) unsupported parameters type\n");
    EXPECT_EQ(catcher.criticals()[2], "( -1, -2, 4 ) unsupported parameters type\n");
}

TEST(BlendFrameDeathTest, BackdropColourAndAlphaOfDifferentTypesEndTheProcess)
{
    EXPECT_DEATH(GetDataProcessing_blend(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
}

TEST(BlendFrame, OpacityIsKeptAndQuantisedInTheWorkingType)
{
    struct Row {
        int x, s, a;
        float opacity;
        bool everyTile;  // 0 or the maximum in the working type
    };
    // 8-bit working type only for all-8-bit inputs; 0.998 gives 254, 0.5 gives 128.
    const Row rows[] = {
        {-1, -1, -1, 1.2f, true},  {-1, -1, -1, -0.3f, true}, {-1, -1, -1, 0.5f, false},
        {-1, -1, -1, 0.998f, false}, {-1, -1, -1, 0.999f, true}, {-2, -1, -1, 0.99999f, false},
        {-1, -1, -3, 0.5f, false}, {-1, -1, -3, 1.0f, true},   {-1, -1, -3, 0.0f, true},
    };
    for (const Row& r : rows) {
        DataProcessingPtr op = GetDataProcessing_blend(-1, r.x, r.x, r.s, r.a);
        op->setOpacity(r.opacity);
        EXPECT_EQ(op->opacity, r.opacity);
        EXPECT_EQ(op->testEveryTile(), r.everyTile) << r.opacity;
    }
}

// Quantised opacities seen through one-pixel results: an opaque backdrop, source 255 over 0,
// source alpha one value at its maximum, so the result is the opacity in the working type.
TEST(BlendFrame, OpacityQuantisationShowsInResults)
{
    struct Row {
        int a;  // source alpha type (sets W with 8-bit colours)
        float opacity;
        double expect16;  // 16-bit result
    };
    const Row rows[] = {
        {-1, 0.5f, 128 * 257},  {-2, 0.5f, 32768}, {-1, 1.0f / 3.0f, 85 * 257},
        {-2, 1.0f / 3.0f, 21845}, {-1, 0.998f, 254 * 257},
    };
    for (const Row& r : rows) {
        DataChannel cb(SizeT<int>(1, 1), -1), ab(SizeT<int>(1, 1), -1), cs(SizeT<int>(1, 1), -1);
        DataChannel as(SizeT<int>(1, 1), r.a), out(SizeT<int>(1, 1), -2);
        fillAll(cb, 0);
        fillAll(ab, 255);
        fillAll(cs, 255);
        fillAll(as, maxOf(r.a));
        DataProcessingPtr op = GetDataProcessing_blend(-2, -1, -1, -1, r.a);
        op->setOpacity(r.opacity);
        DataProcessingResult res;
        res.channel = &out;
        res.region = tRegion<int>(out.bounds());
        DataProcessing(*op, res, {&cb, {0, 0}}, {&ab, {0, 0}}, {&cs, {0, 0}}, {&as, {0, 0}}, nullptr);
        // W 16-bit with an 8-bit colour type interpolates in 8 bits: t = (q + 127) / 257.
        const double want = r.a == -2 ? double(uint32_t((r.expect16 + 127) / 257) * 257) : r.expect16;
        EXPECT_EQ(sample(out, 0, 0), want) << r.a << " " << r.opacity;
    }
}

// The shortcut's table for one instantiation of each working type: inputs are the single
// values (absent: the tile holds many values).
TEST(NormalShortcut, CaseTable)
{
    constexpr double N = -1;  // absent
    struct Row {
        float opacity;
        double cb, ab, cs, as;
        int answer;
        int blendCase;
    };
    const Row rows8[] = {
        {0.0f, 1, 2, 3, 4, 1, 0},          // opacity 0 keeps the backdrop
        {0.0f, N, N, N, N, 1, 0},
        {0.5f, N, 0, N, N, 3, 0},          // transparent backdrop: the source colour
        {0.5f, N, 0, N, 0, 3, 0},
        {0.5f, N, 255, N, N, 0, 5},
        {1.0f, N, 255, N, N, 0, 3},
        {0.5f, N, 255, N, 0, 1, 0},
        {1.0f, N, 255, N, 255, 3, 0},
        {0.5f, N, 255, N, 255, 0, 4},
        {0.5f, 7, 255, 9, 255, -1, 4},
        {1.0f, 7, 255, 9, 100, -1, 4},
        {0.5f, N, N, N, 0, 1, 0},
        {1.0f, N, 100, N, 255, 3, 0},
        {0.5f, N, 100, N, 255, 0, 1},
        {0.5f, 7, 100, 9, 255, -1, 1},
        {0.5f, 7, N, 9, 60, 0, 1},          // the backdrop alpha has many values: no fill
        {1.0f, N, N, N, N, 0, 2},
        {0.5f, N, N, N, N, 0, 0},
        {0.5f, N, 100, N, N, 0, 0},
    };
    for (const Row& r : rows8) {
        DataProcessingPtr op = GetDataProcessing_blend(-1, -1, -1, -1, -1);
        op->setOpacity(r.opacity);
        unsigned char v[4][8];
        const double in[4] = {r.cb, r.ab, r.cs, r.as};
        const void* p[4];
        for (int i = 0; i < 4; ++i) {
            if (in[i] != N) encode(-1, in[i], v[i]);
            p[i] = in[i] == N ? nullptr : v[i];
        }
        EXPECT_EQ(op->shortcut(p[0], p[1], p[2], p[3]), r.answer)
            << r.opacity << " " << r.cb << " " << r.ab << " " << r.cs << " " << r.as;
        EXPECT_EQ(recorded(op), r.blendCase) << r.opacity << " " << r.ab << " " << r.as;
        forget(op);
        EXPECT_EQ(recorded(op), 0);
    }
    // Float: full only at exactly 1.0, so 1.5 is neither full nor zero.
    DataProcessingPtr op = GetDataProcessing_blend(-3, -3, -3, -3, -3);
    op->setOpacity(1.0f);
    const float one = 1.0f, big = 1.5f, half = 0.5f, zero = 0.0f, negZero = -0.0f;
    EXPECT_EQ(op->shortcut(nullptr, &one, nullptr, &one), 3);
    EXPECT_EQ(op->shortcut(nullptr, &big, nullptr, &one), 3);
    EXPECT_EQ(op->shortcut(nullptr, &big, nullptr, &half), 0);
    EXPECT_EQ(recorded(op), 1);
    forget(op);
    EXPECT_EQ(op->shortcut(nullptr, &one, nullptr, &big), 0);
    EXPECT_EQ(recorded(op), 4);
    forget(op);
    EXPECT_EQ(op->shortcut(nullptr, &negZero, nullptr, nullptr), 3);
    EXPECT_EQ(op->shortcut(nullptr, nullptr, nullptr, &zero), 1);
}

// A block without a shortcut test runs case 0, which equals case 2 at full opacity; every
// block process forgets the case.
TEST(NormalShortcut, BlockWithoutShortcutRunsTheGeneralCase)
{
    DataProcessingPtr op = GetDataProcessing_blend(-1, -1, -1, -1, -1);
    const uint8_t cb = 10, ab = 200, cs = 250, as = 128;
    uint8_t r = 0;
    op->process(&r, &cb, &ab, &cs, &as, SizeT<int>(1, 1), 0);
    EXPECT_EQ(r, 145);
    op->setOpacity(0.5f);
    op->process(&r, &cb, &ab, &cs, &as, SizeT<int>(1, 1), 0);
    EXPECT_EQ(r, 82);
    // A recorded opaque-backdrop case applies to one block only.
    const uint8_t opaque = 255;
    EXPECT_EQ(op->shortcut(nullptr, &opaque, nullptr, nullptr), 0);
    EXPECT_EQ(recorded(op), 5);
    op->process(&r, &cb, &opaque, &cs, &as, SizeT<int>(1, 1), 0);
    EXPECT_EQ(r, 70);
    EXPECT_EQ(recorded(op), 0);
}

// Float results outside 0..1 convert to 8 and 16 bits saturated (NaN gives 0) instead of
// keeping the low bits of the rounded value; in-range values are unchanged.
TEST(NormalBlend, OutOfRangeFloatResultsSaturate)
{
    struct Row {
        int r;
        double cb, cs;
        double want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {-1, 0.5, 2.0, 255},  {-1, 0.5, -1.0, 0},   {-1, 0.5, nan, 0},  {-1, 0.5, 1.002, 255},
        {-2, 0.5, 2.0, 65535}, {-2, 0.5, -1.0, 0}, {-2, 0.5, nan, 0},   {-2, 0.5, 0.5, 32768},
        {-1, 0.5, 0.5, 128},
    };
    for (const Row& row : rows) {
        for (int blendCase : {0, 3}) {
            // Case 3: opaque backdrop alpha as one value, source alpha 1 among others; case 0:
            // nothing uniform at opacity 0.5 with a source alpha of 2 (a = 1).
            const SizeT<int> size(64, 64);
            DataChannel cb(size, -3), ab(size, -3), cs(size, -3), as(size, -3), out(size, row.r);
            fillAll(cb, row.cb);
            fillAll(cs, 0.25);
            setSample(cs, 3, 3, row.cs);
            fillAll(as, 0.25);
            if (blendCase == 3) {
                fillAll(ab, 1.0);
                setSample(as, 3, 3, 1.0);
            } else {
                fillAll(ab, 0.25);
                setSample(ab, 3, 3, 1.0);
                setSample(as, 3, 3, 1.0);
            }
            DataProcessingPtr op = GetDataProcessing_blend(row.r, -3, -3, -3, -3);
            DataProcessingResult res;
            res.channel = &out;
            res.region = tRegion<int>(out.bounds());
            DataProcessing(*op, res, {&cb, {0, 0}}, {&ab, {0, 0}}, {&cs, {0, 0}}, {&as, {0, 0}}, nullptr);
            EXPECT_EQ(sample(out, 3, 3), row.want) << row.r << " " << row.cs << " case " << blendCase;
        }
    }
}

// A transparent source keeps the backdrop exactly, whether its alpha is one value for the
// tile (the shortcut copies) or one pixel among others (the block process).
TEST(NormalBlend, TransparentSourcePixelsKeepTheBackdropExactly)
{
    const int codes[] = {-1, -2, -3};
    for (int x : codes)
        for (int a : codes) {
            const SizeT<int> size(64, 64);
            DataChannel cb(size, x), ab(size, x), cs(size, -2), as(size, a);
            // A faint backdrop alpha, where a premultiplied round trip loses the colour.
            fillAll(ab, x == -3 ? 1e-5 : 1);
            setSample(ab, 9, 9, x == -3 ? 0.5 : maxOf(x) / 2);
            fillAll(cb, x == -3 ? 0.7 : (x == -1 ? 201 : 51713));
            fillAll(cs, 1234);
            fillAll(as, 0);
            setSample(as, 9, 9, x == -3 ? 0.5 : maxOf(a) / 2);
            for (float opacity : {0.5f, 1.0f}) {
                DataChannel out(cb);
                DataProcessingPtr op = GetDataProcessing_blend(x, x, x, -2, a);
                op->setOpacity(opacity);
                DataProcessingResult res;
                res.channel = &out;
                res.region = tRegion<int>(out.bounds());
                DataProcessing(*op, res, {&out, {0, 0}}, {&ab, {0, 0}}, {&cs, {0, 0}}, {&as, {0, 0}}, nullptr);
                for (int y = 0; y < 64; ++y)
                    for (int xx = 0; xx < 64; ++xx) {
                        if (xx == 9 && y == 9) continue;
                        ASSERT_EQ(sample(out, xx, y), sample(cb, xx, y)) << x << " " << a << " at " << xx << "," << y;
                    }
            }
        }
}

// A source over a fully transparent backdrop pixel gives the source colour exactly (converted to
// the result's type), whether the backdrop alpha is one value for the tile (the shortcut copies
// the source) or one pixel among others (the block process), so the result does not depend on
// where the tiles fall. Faint source alphas are where a rounded source-over loses the colour.
TEST(NormalBlend, TransparentBackdropPixelsTakeTheSourceExactly)
{
    const int codes[] = {-1, -2, -3};
    std::mt19937 rng(7);
    for (int r : codes)
        for (int x : codes)
            for (int s : codes)
                for (int a : codes)
                    for (int width : {1, 63, 64, 65, 150}) {
                        const SizeT<int> size(width, 70);
                        DataChannel cb(size, x), ab(size, x), cs(size, s), as(size, a);
                        fillAll(ab, 0);
                        // One covered backdrop pixel makes every tile of its row a computed block.
                        for (int tx = 0; tx < width; tx += 64) setSample(ab, tx, 3, maxOf(x) / 2);
                        for (int y = 0; y < 70; ++y)
                            for (int xx = 0; xx < width; ++xx) {
                                const auto any = [&](int t) {
                                    return t == -3 ? double(rng() % 1000) / 999.0 : double(rng() % (int(maxOf(t)) + 1));
                                };
                                setSample(cb, xx, y, any(x));
                                setSample(cs, xx, y, any(s));
                                // Faint alphas (1, 2, 3 steps) and any other, never 0.
                                const int k = int(rng() % 4);
                                setSample(as, xx, y,
                                          a == -3 ? (k < 3 ? (k + 1) * 1e-4 : (1 + rng() % 999) / 999.0)
                                                  : (k < 3 ? k + 1 : 1 + rng() % int(maxOf(a))));
                            }
                        for (float opacity : {1.0f, 0.5f}) {
                            SCOPED_TRACE(std::to_string(r) + " " + std::to_string(x) + " " + std::to_string(s) + " " +
                                         std::to_string(a) + " width " + std::to_string(width) + " opacity " +
                                         std::to_string(opacity));
                            DataProcessingPtr op = GetDataProcessing_blend(r, x, x, s, a);
                            op->setOpacity(opacity);
                            DataChannel out(size, r), alone(size, r);
                            DataProcessingResult res;
                            res.channel = &out;
                            res.region = tRegion<int>(out.bounds());
                            DataProcessing(*op, res, {&cb, {0, 0}}, {&ab, {0, 0}}, {&cs, {0, 0}}, {&as, {0, 0}},
                                           nullptr);
                            // The source alone, as the shortcut's copy gives it.
                            DataProcessingPtr copy = GetDataProcessing_blend(r, s, s, s, a);
                            DataChannel none(size, s);
                            fillAll(none, 0);
                            DataProcessingResult cres;
                            cres.channel = &alone;
                            cres.region = tRegion<int>(alone.bounds());
                            DataProcessing(*copy, cres, {&cs, {0, 0}}, {&none, {0, 0}}, {&cs, {0, 0}}, {&as, {0, 0}},
                                           nullptr);
                            int bad = 0;
                            for (int y = 0; y < 70 && bad < 3; ++y)
                                for (int xx = 0; xx < width && bad < 3; ++xx) {
                                    if (y == 3 && xx % 64 == 0) continue;
                                    if (sample(out, xx, y) != sample(alone, xx, y) && !(r == -3 &&
                                        bitsOf(floatSample(out, xx, y)) == bitsOf(floatSample(alone, xx, y)))) {
                                        ++bad;
                                        ADD_FAILURE() << "at " << xx << "," << y << ": (" << sample(cb, xx, y) << ", 0, "
                                                      << sample(cs, xx, y) << ", " << sample(as, xx, y) << ") gives "
                                                      << sample(out, xx, y) << ", the source " << sample(alone, xx, y);
                                    }
                                }
                        }
                    }
}

TEST(BlendFamilies, EachWrittenFamilyHasItsFactory)
{
    EXPECT_EQ(blendFactory(BlendFamily::Normal), &GetDataProcessing_blend);
    EXPECT_EQ(blendFactory(BlendFamily::Darken), &GetDataProcessing_darken);
    EXPECT_EQ(blendFactory(BlendFamily::Multiply), &GetDataProcessing_multiply);
    EXPECT_EQ(blendFactory(BlendFamily::Lighten), &GetDataProcessing_lighten);
    EXPECT_EQ(blendFactory(BlendFamily::Screen), &GetDataProcessing_screen);
    EXPECT_EQ(blendFactory(BlendFamily::Subtract), &GetDataProcessing_subtract);
    EXPECT_EQ(blendFactory(BlendFamily::Divide), &GetDataProcessing_divide);
    EXPECT_EQ(blendFactory(BlendFamily::Difference), &GetDataProcessing_difference);
    EXPECT_EQ(blendFactory(BlendFamily::Exclusion), &GetDataProcessing_exclusion);
    EXPECT_EQ(blendFactory(BlendFamily::Overlay), &GetDataProcessing_overlay);
    EXPECT_EQ(blendFactory(BlendFamily::HardLight), &GetDataProcessing_hard_light);
    EXPECT_EQ(blendFactory(BlendFamily::SoftLight), &GetDataProcessing_soft_light);
    EXPECT_EQ(blendFactory(BlendFamily::ColorBurn), &GetDataProcessing_color_burn);
    EXPECT_EQ(blendFactory(BlendFamily::ColorDodge), &GetDataProcessing_color_dodge);
    EXPECT_EQ(blendFactory(BlendFamily::Plus), &GetDataProcessing_plus);
    EXPECT_STREQ(blendFamilyName(BlendFamily::Plus), "linear dodge");
    EXPECT_STREQ(blendFamilyName(BlendFamily::Multiply), "multiply");
    EXPECT_EQ(blendFactory(BlendFamily(99)), nullptr);
}

}  // namespace
}  // namespace Nemro::BlendTest

namespace Nemro::BlendTest {
namespace {

// The 16-bit source-over against its integer formula, written out plainly, over many random
// samples and every union alpha: the kernel's quotient must be the truncated integer one (a
// transparent source keeps the backdrop colour, a transparent backdrop gives the source colour).
TEST(NormalBlend, SixteenBitSourceOverIsTheIntegerFormula)
{
    auto mul16 = [](uint32_t x, uint32_t y) { return (x * y + 32767u) / 65535u; };
    DataProcessingPtr op = GetDataProcessing_blend(-2, -2, -2, -2, -2);
    std::mt19937_64 rng(99);
    for (int i = 0; i < 400000; ++i) {
        const uint16_t cb = uint16_t(rng()), ab = uint16_t(i < 65536 ? i : rng()), cs = uint16_t(rng());
        const uint16_t as = uint16_t(rng() % 4 == 0 ? 0 : rng());
        uint16_t got = 0;
        // No shortcut test before: case 0 at full opacity, a = as.
        op->process(&got, &cb, &ab, &cs, &as, SizeT<int>(1, 1), 0);
        const uint32_t a = as, ar = (a + ab - mul16(a, ab)) & 0xFFFFu;
        uint32_t want = cb;
        if (a != 0 && ar != 0) want = ab == 0 ? cs : (mul16(mul16(ab, cb), 65535u - a) + mul16(cs, a)) * 65535u / ar;
        ASSERT_EQ(got, want) << cb << " " << ab << " " << cs << " " << as;
    }
}

}  // namespace
}  // namespace Nemro::BlendTest
