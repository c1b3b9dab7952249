// The factories of the separable families other than Normal: every mix of types with its
// argument types and initial state, the refusals, the shortcut's answers and the opacity as the
// working type holds it (seen through one-pixel results).
#include <cmath>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlendCases.h"
#include "BlendTiles.h"
#include "support/Random.h"
#include "support/MessageCatcher.h"

namespace Nemro::BlendTest {
namespace {

using namespace Nemro::DataStorage;
using Nemro::TestSupport::MessageCatcher;

const BlendFactory kFactories[] = {&GetDataProcessing_subtract,   &GetDataProcessing_divide,
                                   &GetDataProcessing_difference, &GetDataProcessing_exclusion,
                                   &GetDataProcessing_overlay,    &GetDataProcessing_hard_light,
                                   &GetDataProcessing_soft_light, &GetDataProcessing_color_burn,
                                   &GetDataProcessing_color_dodge, &GetDataProcessing_plus,
                                   &GetDataProcessing_darken,     &GetDataProcessing_multiply,
                                   &GetDataProcessing_lighten,    &GetDataProcessing_screen};

TEST(BlendFamiliesFrame, FactoriesMakeEveryMixAndRefuseOtherTypes)
{
    const int codes[] = {-1, -2, -3};
    for (BlendFactory factory : kFactories) {
        for (int r : codes)
            for (int x : codes)
                for (int s : codes)
                    for (int a : codes) {
                        DataProcessingPtr op = factory(r, x, x, s, a);
                        ASSERT_TRUE(op);
                        EXPECT_EQ(op->refCount(), 1);
                        EXPECT_EQ(op->opacity, 1.0f);
                        EXPECT_FALSE(op->invertedSamples);
                        const int want[] = {r, x, x, s, a};
                        for (int i = 0; i < 5; ++i) EXPECT_EQ(op->argumentType(i), want[i]);
                        EXPECT_EQ(op->argumentType(5), 0);
                        EXPECT_EQ(op->argumentType(-1), 0);
                        EXPECT_FALSE(op->testEveryTile());
                    }
        MessageCatcher catcher;
        EXPECT_FALSE(factory(-1, -1, -1, -1, 0));
        EXPECT_FALSE(factory(-4, -1, -1, -1, -1));
        ASSERT_EQ(catcher.criticals().size(), 2);
        EXPECT_EQ(catcher.criticals()[0], "( -1, -1, -1 ) unsupported parameters type\n");
        EXPECT_EQ(catcher.criticals()[1], "( -4, -1, -1 ) unsupported parameters type\n");
    }
}

// The refusal names the result, backdrop colour and source colour codes, whichever code is the
// bad one (the backdrop alpha follows the backdrop colour, the source alpha is never shown).
TEST(BlendFamiliesFrame, RefusalsNameTheResultBackdropAndSourceColourCodes)
{
    struct Row {
        int r, x, a1, s, a;
        const char* message;
    };
    const Row rows[] = {
        {-2, 1, 1, -3, -1, "( -2, 1, -3 ) unsupported parameters type\n"},
        {-4, -4, -4, -1, -1, "( -4, -4, -1 ) unsupported parameters type\n"},
        {-1, -4, -4, -1, -1, "( -1, -4, -1 ) unsupported parameters type\n"},
        {-1, -1, -1, 2, -1, "( -1, -1, 2 ) unsupported parameters type\n"},
        {0, -1, -1, -1, -1, "( 0, -1, -1 ) unsupported parameters type\n"},
        {-1, -1, -1, 4, -1, "( -1, -1, 4 ) unsupported parameters type\n"},
        {-1, -1, -1, -1, -4, "( -1, -1, -1 ) unsupported parameters type\n"},
    };
    for (BlendFactory factory : kFactories)
        for (const Row& row : rows) {
            MessageCatcher catcher;
            EXPECT_FALSE(factory(row.r, row.x, row.a1, row.s, row.a));
            ASSERT_EQ(catcher.criticals().size(), 1u);
            EXPECT_EQ(catcher.criticals()[0], row.message);
        }
}

TEST(BlendFamiliesFrameDeathTest, BackdropColourAndAlphaOfDifferentTypesEndTheProcess)
{
    EXPECT_DEATH(GetDataProcessing_subtract(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
    EXPECT_DEATH(GetDataProcessing_plus(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
    // The backdrop types are compared before any code is looked at.
    EXPECT_DEATH(GetDataProcessing_darken(7, -1, -3, -1, -1), "Assert x1 channelType same as a1 channelType");
    EXPECT_DEATH(GetDataProcessing_lighten(7, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
}

// Every call makes an object of its own: an opacity set on one is not seen by the other, and
// releasing one leaves the other with its one reference.
TEST(BlendFamiliesFrame, EachCallMakesItsOwnObject)
{
    for (BlendFactory factory : kFactories) {
        DataProcessingPtr first = factory(-1, -1, -1, -1, -1);
        DataProcessingPtr second = factory(-1, -1, -1, -1, -1);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first.get(), second.get());
        first->setOpacity(0.0f);
        EXPECT_TRUE(first->testEveryTile());
        EXPECT_FALSE(second->testEveryTile());
        first = {};
        EXPECT_EQ(second->refCount(), 1);
        EXPECT_EQ(second->opacity, 1.0f);
    }
}

// Zero opacity or a transparent single-valued source alpha copy the backdrop (1), four single
// values give one computed pixel (-1), anything else computes the block (0).
TEST(BlendFamiliesFrame, ShortcutAnswers)
{
    for (BlendFactory factory : kFactories) {
        DataProcessingPtr op = factory(-1, -1, -1, -1, -2);
        const uint8_t v8 = 7, zero8 = 0;
        const uint16_t v16 = 9, zero16 = 0;
        EXPECT_EQ(op->shortcut(&v8, &v8, &v8, &zero16), 1);
        EXPECT_EQ(op->shortcut(nullptr, nullptr, nullptr, &zero16), 1);
        EXPECT_EQ(op->shortcut(&v8, &v8, &v8, &v16), -1);
        EXPECT_EQ(op->shortcut(&v8, nullptr, &v8, &v16), 0);
        EXPECT_EQ(op->shortcut(&zero8, &zero8, &zero8, nullptr), 0);
        op->setOpacity(0.001f);  // 66 in the 16-bit working type
        EXPECT_FALSE(op->testEveryTile());
        EXPECT_EQ(op->shortcut(&v8, &v8, &v8, &v16), -1);
        op->setOpacity(-0.25f);
        EXPECT_EQ(op->opacity, -0.25f);
        EXPECT_TRUE(op->testEveryTile());
        EXPECT_EQ(op->shortcut(nullptr, nullptr, nullptr, nullptr), 1);

        DataProcessingPtr op8 = factory(-3, -1, -1, -1, -1);
        op8->setOpacity(0.001f);  // 0 in the 8-bit working type
        EXPECT_TRUE(op8->testEveryTile());
    }
}

// The source alpha's single value is read in its own type: a byte beside a 16-bit working type,
// and a float, transparent at either zero and not at a NaN.
TEST(BlendFamiliesFrame, SourceAlphaIsReadInItsOwnType)
{
    const float v = 0.25f, minusZero = -0.0f, nan = std::numeric_limits<float>::quiet_NaN();
    for (BlendFactory factory : kFactories) {
        DataProcessingPtr op16 = factory(-1, -1, -1, -2, -1);  // 16-bit working type, 8-bit source alpha
        const uint8_t zeroThenSeven[2] = {0, 7}, sevenThenZero[2] = {7, 0};
        EXPECT_EQ(op16->shortcut(nullptr, nullptr, nullptr, zeroThenSeven), 1);
        EXPECT_EQ(op16->shortcut(nullptr, nullptr, nullptr, sevenThenZero), 0);

        DataProcessingPtr op = factory(-3, -3, -3, -3, -3);
        EXPECT_EQ(op->shortcut(nullptr, nullptr, nullptr, &minusZero), 1);
        EXPECT_EQ(op->shortcut(&v, &v, &v, &minusZero), 1);
        EXPECT_EQ(op->shortcut(nullptr, nullptr, nullptr, &nan), 0);
        EXPECT_EQ(op->shortcut(&v, &v, &v, &nan), -1);
        op->setOpacity(-0.0f);
        EXPECT_TRUE(op->testEveryTile());
    }
}

// A NaN opacity counts as 0 in every working type: the operation is transparent and leaves the
// backdrop as it was. In the float working type a NaN carried into the arithmetic would turn
// every pixel of the composite, covered or not, into NaN.
TEST(BlendFamiliesFrame, NaNOpacityLeavesTheBackdrop)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (BlendFactory factory : kFactories)
        for (int t : {-1, -2, -3}) {
            SCOPED_TRACE("type " + std::to_string(t));
            DataProcessingPtr op = factory(t, t, t, t, t);
            op->setOpacity(nan);
            EXPECT_TRUE(std::isnan(op->opacity));
            EXPECT_TRUE(op->testEveryTile());
            EXPECT_EQ(op->shortcut(nullptr, nullptr, nullptr, nullptr), 1);

            // Through the driver, and the block process itself as a driver that did not take the
            // shortcut would run it: a covered pixel and one that no layer covers.
            const double half = t == -3 ? 0.5 : (t == -1 ? 128 : 32768), quarter = t == -3 ? 0.25 : 64;
            const SizeT<int> size(2, 1);
            DataChannel cb(size, t), ab(size, t), cs(size, t), as(size, t), out(size, t);
            fillAll(cb, half);
            fillAll(cs, quarter);
            fillAll(as, maxOf(t));
            setSample(ab, 0, 0, maxOf(t));
            setSample(ab, 1, 0, 0);
            setSample(as, 1, 0, 0);
            runBlend(*op, out, cb, ab, cs, as);
            const int es = t == -1 ? 1 : (t == -2 ? 2 : 4);
            unsigned char bcb[64 * 4], bab[64 * 4], bcs[64 * 4], bas[64 * 4], bout[64 * 4] = {};
            for (int x = 0; x < 2; ++x) {
                encode(t, half, bcb + x * es);
                encode(t, quarter, bcs + x * es);
                encode(t, x == 0 ? maxOf(t) : 0, bab + x * es);
                encode(t, x == 0 ? maxOf(t) : 0, bas + x * es);
            }
            op->process(bout, bcb, bab, bcs, bas, size, 0);
            for (int x = 0; x < 2; ++x) {
                EXPECT_EQ(sample(out, x, 0), half) << x;
                const double direct = decode(t, bout + x * es);
                EXPECT_FALSE(std::isnan(direct)) << x;
                EXPECT_EQ(direct, half) << x;
            }
        }
}

// The block process of every family and type mix writes exactly the w x h samples at 64 y + x
// of the result block, each what a 1 x 1 block of its own four samples gives, and nothing else
// (8-bit rows are written by vector rows where the processor has them); a width or height below
// 1 writes nothing, and h whole rows passed as one row of 64 h samples give the same samples.
TEST(BlendFamiliesFrame, BlockProcessWritesExactlyItsBlock)
{
    TestSupport::Random rng(85);
    const int codes[] = {-1, -2, -3};
    auto bytes = [](int t) { return t == -1 ? 1 : (t == -2 ? 2 : 4); };
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{5, 3}, {37, 2}, {64, 3}, {63, 64}, {0, 3}, {5, 0}, {-1, 3}, {5, -2}};
    for (BlendFactory factory : kFactories)
        for (int r : codes)
            for (int x : codes)
                for (int sc : codes)
                    for (int a : codes) {
                        SCOPED_TRACE(typesText(r, x, sc, a));
                        DataProcessingPtr op = factory(r, x, x, sc, a);
                        ASSERT_TRUE(op);
                        op->setOpacity(rng.chance(0.5) ? 1.0f : 0.6f);
                        std::vector<unsigned char> cb(4096 * 4), ab(4096 * 4), cs(4096 * 4), as(4096 * 4);
                        for (int i = 0; i < 4096; ++i) {
                            encode(x, randomValue(rng, x), &cb[size_t(i) * bytes(x)]);
                            encode(x, randomValue(rng, x), &ab[size_t(i) * bytes(x)]);
                            encode(sc, randomValue(rng, sc), &cs[size_t(i) * bytes(sc)]);
                            encode(a, randomValue(rng, a), &as[size_t(i) * bytes(a)]);
                        }
                        const int er = bytes(r);
                        std::vector<unsigned char> want(4096 * 4);
                        for (int i = 0; i < 4096; ++i)
                            op->process(&want[size_t(i) * er], &cb[size_t(i) * bytes(x)], &ab[size_t(i) * bytes(x)],
                                        &cs[size_t(i) * bytes(sc)], &as[size_t(i) * bytes(a)], SizeT<int>(1, 1), 0);
                        for (const Size& size : sizes) {
                            std::vector<unsigned char> out(4096 * 4, 0xA5);
                            op->process(out.data(), cb.data(), ab.data(), cs.data(), as.data(),
                                        SizeT<int>(size.w, size.h), 0);
                            for (int i = 0; i < 4096; ++i) {
                                const bool inside = i % 64 < size.w && i / 64 < size.h;
                                const unsigned char* got = &out[size_t(i) * er];
                                if (inside) {
                                    ASSERT_EQ(std::memcmp(got, &want[size_t(i) * er], size_t(er)), 0)
                                        << size.w << " x " << size.h << " at " << i;
                                } else {
                                    for (int k = 0; k < er; ++k)
                                        ASSERT_EQ(got[k], 0xA5) << size.w << " x " << size.h << " at " << i;
                                }
                            }
                        }
                        std::vector<unsigned char> oneRow(4096 * 4, 0xA5);
                        op->process(oneRow.data(), cb.data(), ab.data(), cs.data(), as.data(), SizeT<int>(64 * 3, 1),
                                    0);
                        ASSERT_EQ(std::memcmp(oneRow.data(), want.data(), size_t(64 * 3 * er)), 0);
                    }
}

// Linear Dodge of an opaque white source over an opaque black backdrop gives the working
// opacity itself: 0.5 is 128 (seen as 128 * 257) in the 8-bit working type and 32768 in the
// 16-bit one, also where the source alpha is 8-bit but the source colour 16-bit.
TEST(BlendFamiliesFrame, OpacityIsHeldInTheWorkingType)
{
    struct Row {
        int s, a;  // source colour and alpha types over an 8-bit backdrop
        float opacity;
        double want16;
    };
    const Row rows[] = {{-1, -1, 0.5f, 128 * 257},  {-1, -2, 0.5f, 32768},    {-1, -3, 0.5f, 32768},
                        {-2, -1, 0.5f, 32768},      {-1, -1, 0.25f, 64 * 257}, {-1, -1, 0.75f, 191 * 257},
                        {-1, -2, 0.25f, 16384},     {-1, -2, 0.75f, 49151},   {-1, -1, 0.498f, 127 * 257},
                        {-1, -1, 0.001f, 0},        {-1, -2, 0.001f, 66},     {-1, -2, 1.5f, 65535},
                        {-1, -1, 0.002f, 257},      {-1, -2, 0.002f, 131},    {-1, -1, 0.0019f, 0},
                        {-1, -2, 0.0019f, 125},     {-1, -1, 0.3f, 77 * 257}, {-1, -2, 0.3f, 19661},
                        {-1, -1, 0.7f, 179 * 257},  {-1, -2, 0.7f, 45875}};
    for (const Row& r : rows) {
        DataChannel cb(SizeT<int>(1, 1), -1), ab(SizeT<int>(1, 1), -1), cs(SizeT<int>(1, 1), r.s);
        DataChannel as(SizeT<int>(1, 1), r.a), out(SizeT<int>(1, 1), -2);
        fillAll(cb, 0);
        fillAll(ab, 255);
        fillAll(cs, maxOf(r.s));
        fillAll(as, maxOf(r.a));
        DataProcessingPtr op = GetDataProcessing_plus(-2, -1, -1, r.s, r.a);
        op->setOpacity(r.opacity);
        runBlend(*op, out, cb, ab, cs, as);
        EXPECT_EQ(sample(out, 0, 0), r.want16) << r.s << " " << r.a << " " << r.opacity;
    }
}

}  // namespace
}  // namespace Nemro::BlendTest
