// The factories of the separable families other than Normal: every mix of types with its
// argument types and initial state, the refusals, the shortcut's answers and the opacity as the
// working type holds it (seen through one-pixel results).
#include <string>

#include <gtest/gtest.h>

#include "BlendTiles.h"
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

TEST(BlendFamiliesFrameDeathTest, BackdropColourAndAlphaOfDifferentTypesEndTheProcess)
{
    EXPECT_DEATH(GetDataProcessing_subtract(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
    EXPECT_DEATH(GetDataProcessing_plus(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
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
                        {-1, -1, 0.001f, 0},        {-1, -2, 0.001f, 66},     {-1, -2, 1.5f, 65535}};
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
