// The combiner function over a plane: every available mode against the layer compositing
// routines on the same planes, the CMYK swap, opaque stand-in alpha, Dissolve's pattern, and
// regions at tile borders.
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "datastorage/blend/BlendOperations.h"
#include "document/combiner/CombinerFunctions.h"
#include "document/layers/CombinerFunction.h"
#include "support/DensePlane.h"
#include "support/Random.h"
#include "datastorage/pixels/PlaneTransfer.h"

namespace CombinerFunctionTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::TestHelpers;
using namespace Nemro::DataStorage;
using Detail::PointT;
using Detail::tRegion;

namespace {

// Each channel, alpha included, is filled in a dense buffer first and then copied into the tiled
// channel. The generator moves on with every channel, so the data depends on the order of the
// calls: adding a plane in the middle of a test changes the samples of the planes after it.
void randomise(TestSupport::Random& rng, PixelPlane& p)
{
    for (Channel c : p.channelSet(FilterAll)) {
        DataChannel* ch = p.channelReadWrite(c);
        TestSupport::DenseChannel model(ch->size(), ch->type());
        TestSupport::randomSamples(rng, ch->type(), model.at(0, 0), ch->width() * ch->height());
        // The last argument is the length of a buffer row in bytes, width times sample size: 65
        // pixels of TypeUInt16 make 130 bytes.
        DataStorage::setData(*ch, IRect(0, 0, ch->width(), ch->height()), model.at(0, 0), unsigned(ch->width() * model.elementSize()));
    }
}

// With alpha set, the alpha channel is random too, so such a plane has transparent, partly covered
// and opaque pixels mixed.
PixelPlane randomPlane(TestSupport::Random& rng, const ISize& size, int type, bool alpha)
{
    PixelPlane p(ChannelSet::standardChannels(ColorSpaceRGB, alpha), type, size);
    randomise(rng, p);
    return p;
}

// One row joins the code given to ApplyCombinerFunction with the layer routine that has to give
// the same pixels. The family serves only to ask blendFactory whether the blend is available.
struct ModeRoutine {
    LayerCombiner::eMode mode;
    CombinerFunction routine;
    BlendFamily family;
};

// A mode is compared with its layer routine only if it has a row here. The names do not match
// everywhere: Linear Dodge belongs to the Plus family. Dissolve and Pass Through have no row and
// are checked in tests of their own.
const ModeRoutine kModes[] = {
    {LayerCombiner::Normal, CombineNormal, BlendFamily::Normal},
    {LayerCombiner::Darken, CombineDarken, BlendFamily::Darken},
    {LayerCombiner::Multiply, CombineMultiply, BlendFamily::Multiply},
    {LayerCombiner::ColorBurn, CombineColorBurn, BlendFamily::ColorBurn},
    {LayerCombiner::Lighten, CombineLighten, BlendFamily::Lighten},
    {LayerCombiner::Screen, CombineScreen, BlendFamily::Screen},
    {LayerCombiner::ColorDodge, CombineColorDodge, BlendFamily::ColorDodge},
    {LayerCombiner::LinearDodge, CombineLinearDodge, BlendFamily::Plus},
    {LayerCombiner::Overlay, CombineOverlay, BlendFamily::Overlay},
    {LayerCombiner::SoftLight, CombineSoftLight, BlendFamily::SoftLight},
    {LayerCombiner::HardLight, CombineHardLight, BlendFamily::HardLight},
    {LayerCombiner::Difference, CombineDifference, BlendFamily::Difference},
    {LayerCombiner::Exclusion, CombineExclusion, BlendFamily::Exclusion},
    {LayerCombiner::Subtract, CombineSubtract, BlendFamily::Subtract},
    {LayerCombiner::Divide, CombineDivide, BlendFamily::Divide},
};

}  // namespace

// On RGB planes with alpha the function and the layer compositing routine are the same blend,
// bit for bit, for every available family, sample type and size around the tile edge.
TEST(CombinerFunctionPlane, MatchesTheLayerRoutinesOnPlanes)
{
    TestSupport::Random rng(1107);
    // One pixel, both sides of the tile edge at 64, the edge itself, and 130, which reaches into a
    // third tile. The height is one more than the width, so the two cross the edge at different
    // entries: width 63 comes with height 64, and width 64 with height 65.
    const int sizes[] = {1, 63, 64, 65, 130};
    const int types[] = {TypeUInt8, TypeUInt16, TypeFloat};
    int compared = 0;
    for (const ModeRoutine& m : kModes) {
        // A missing family is skipped without a failure, so the count after the loops has to make
        // sure that enough was really compared.
        if (!blendFactory(m.family)) continue;  // a family not in the program yet
        for (int type : types)
            for (int n : sizes) {
                const ISize size(n, n + 1);
                PixelPlane backdrop = randomPlane(rng, size, type, true);
                PixelPlane source = randomPlane(rng, size, type, true);
                // The source's own alpha serves as the cover. It is a reference into the source
                // plane, so the source must stay alive and unchanged through both calls.
                const DataChannel& cover = *source.channelReadOnly(Alpha);
                // Both results start from the same backdrop, and each call writes to its own copy,
                // so the second does not blend over the outcome of the first.
                PixelPlane mine(backdrop), theirs(backdrop);
                const tRegion<int> region(IRect(0, 0, n, n + 1));
                const ChannelSet colours = ChannelSet::standardChannels(ColorSpaceRGB, false);
                ASSERT_TRUE(Helpers::ApplyCombinerFunction(mine, region, source, colours, &cover, {0, 0}, {0, 0}, 0.75f,
                                                           m.mode, true, 0));
                // The same job in another form: the routine wants Alpha as part of its channel
                // set, while the function above gets the colours alone. Region, cover and opacity
                // must stay equal in both calls. An opacity of 0.75 makes the opacity arithmetic
                // part of the comparison.
                m.routine(theirs, region, source, {0, 0}, colours | ChannelSet{Alpha}, &cover, false, 0.75f);
                EXPECT_TRUE(TestSupport::samePixels(mine, TestSupport::DensePlane::fromPlane(theirs)))
                    << "mode " << int(m.mode) << " type " << type << " size " << n;
                ++compared;
            }
    }
    // Each available family adds 3 sample types * 5 sizes = 15 comparisons, so five families give
    // 75.
    EXPECT_GE(compared, 5 * 15);  // at least Normal and the four separable families
}

TEST(CombinerFunctionPlane, EmptyRegionAndFullCopy)
{
    TestSupport::Random rng(3);
    PixelPlane dst = randomPlane(rng, ISize(70, 70), TypeUInt8, true);
    PixelPlane src = randomPlane(rng, ISize(70, 70), TypeUInt8, false);
    // The copy is taken before the first call because it is used twice: to show that an empty
    // region changes nothing, and as the expected value outside the rectangle later on.
    const PixelPlane before(dst);
    DataChannel cover(ISize(70, 70), TypeUInt8);
    const uint8_t full = 255;
    // The source has no alpha, so its coverage comes from this channel alone. With cover 255 and
    // opacity 1, Normal leaves nothing of the backdrop, whatever its random alpha was, and the
    // result can be compared exactly with the source.
    cover.fillRect(IRect(0, 0, 70, 70), &full);
    const ChannelSet colours = ChannelSet::standardChannels(ColorSpaceRGB, false);
    EXPECT_TRUE(Helpers::ApplyCombinerFunction(dst, tRegion<int>(), src, colours, &cover, {0, 0}, {0, 0}, 1.0f,
                                               LayerCombiner::Normal, true, 0));
    EXPECT_TRUE(TestSupport::samePixels(dst, TestSupport::DensePlane::fromPlane(before)));

    // The region 60..69 x 0..9 crosses the tile edge at 64: exactly there the source colours.
    const IRect r(60, 0, 70, 10);
    EXPECT_TRUE(Helpers::ApplyCombinerFunction(dst, tRegion<int>(r), src, colours, &cover, {0, 0}, {0, 0}, 1.0f,
                                               LayerCombiner::Normal, true, 0));
    for (Channel c : colours)
        for (int y = 0; y < 12; ++y)
            for (int x = 56; x < 70; ++x) {
                // The right and bottom edges of the rectangle are exclusive. The loops start four
                // columns left of it and go two rows below it, so a write beyond the region would
                // be noticed.
                const bool inside = x >= 60 && y < 10;
                const PixelPlane& expected = inside ? src : before;
                ASSERT_EQ(At8(*dst.channelReadOnly(c), x, y), At8(*expected.channelReadOnly(c), x, y))
                    << x << "," << y;
            }
    // Full cover at full opacity makes the pixel opaque although the destination's alpha was
    // random.
    EXPECT_EQ(At8(*dst.channelReadOnly(Alpha), 65, 5), 255);
}

// Codes without a blend of their own (Pass Through and codes no mode has) lay the source on
// as Normal does, bit for bit.
TEST(CombinerFunctionPlane, CodesWithoutABlendOfTheirOwnBlendAsNormal)
{
    TestSupport::Random rng(11);
    const PixelPlane backdrop = randomPlane(rng, ISize(65, 66), TypeUInt8, true);
    const PixelPlane src = randomPlane(rng, ISize(65, 66), TypeUInt8, true);
    const DataChannel& cover = *src.channelReadOnly(Alpha);
    const ChannelSet colours = ChannelSet::standardChannels(ColorSpaceRGB, false);
    // The region starts at (1, 2), off the tile corner, and ends in the second tile both ways, so
    // partly covered tiles are included.
    const tRegion<int> region(IRect(1, 2, 65, 66));
    PixelPlane normal(backdrop);
    ASSERT_TRUE(Helpers::ApplyCombinerFunction(normal, region, src, colours, &cover, {0, 0}, {0, 0}, 0.6f,
                                               LayerCombiner::Normal, true, 0));
    // If Normal had changed nothing, a code that does nothing would pass the comparison below.
    // This check rules that out.
    ASSERT_FALSE(TestSupport::samePixels(normal, TestSupport::DensePlane::fromPlane(backdrop)));
    for (int code : {int(LayerCombiner::PassThrough), 0, 99}) {
        PixelPlane other(backdrop);
        EXPECT_TRUE(Helpers::ApplyCombinerFunction(other, region, src, colours, &cover, {0, 0}, {0, 0}, 0.6f,
                                                   LayerCombiner::eMode(code), true, 0))
            << code;
        EXPECT_TRUE(TestSupport::samePixels(other, TestSupport::DensePlane::fromPlane(normal))) << code;
    }
}

TEST(CombinerFunctionPlane, DestinationWithoutAlphaIsOpaque)
{
    TestSupport::Random rng(5);
    PixelPlane withAlpha = randomPlane(rng, ISize(65, 65), TypeUInt16, true);
    const uint16_t opaque = 65535;
    // The alpha must be opaque before the plane is copied: then the two destinations have the same
    // colours and differ only in having an alpha channel or not. 65535 is the full value for
    // TypeUInt16.
    withAlpha.channelReadWrite(Alpha)->fillRect(IRect(0, 0, 65, 65), &opaque);
    PixelPlane without(withAlpha);
    without.dropChannel(Alpha);
    PixelPlane src = randomPlane(rng, ISize(65, 65), TypeUInt16, true);
    const DataChannel& cover = *src.channelReadOnly(Alpha);
    const ChannelSet colours = ChannelSet::standardChannels(ColorSpaceRGB, false);
    // The source's random alpha at opacity 0.5 lets the backdrop show through, so a wrong value
    // assumed for the absent alpha would change the colours.
    const tRegion<int> region(IRect(3, 3, 65, 65));
    ASSERT_TRUE(Helpers::ApplyCombinerFunction(withAlpha, region, src, colours, &cover, {0, 0}, {0, 0}, 0.5f,
                                               LayerCombiner::Normal, false, 0));
    ASSERT_TRUE(Helpers::ApplyCombinerFunction(without, region, src, colours, &cover, {0, 0}, {0, 0}, 0.5f,
                                               LayerCombiner::Normal, false, 0));
    // Alpha is dropped only after blending, so that both planes have the same channels and just
    // the colours are compared.
    withAlpha.dropChannel(Alpha);
    EXPECT_TRUE(TestSupport::samePixels(without, TestSupport::DensePlane::fromPlane(withAlpha)));
}

TEST(CombinerFunctionPlane, DarkenSwapsWithLightenOverCmyk)
{
    // The expected value applies to each colour channel, since all of them are filled alike. CMYK
    // samples stand for ink, where more is darker: Darken therefore keeps the larger sample, 200,
    // and Lighten the smaller, 100. In RGB it is the other way round.
    struct Case {
        ColorSpace space;
        LayerCombiner::eMode mode;
        uint8_t expected;
    };
    // Backdrop 100, source 200, both opaque.
    const Case cases[] = {
        {ColorSpaceRGB, LayerCombiner::Darken, 100},
        {ColorSpaceRGB, LayerCombiner::Lighten, 200},
        {ColorSpaceCMYK, LayerCombiner::Darken, 200},
        {ColorSpaceCMYK, LayerCombiner::Lighten, 100},
    };
    for (const Case& c : cases) {
        const ChannelSet colours = ChannelSet::standardChannels(c.space, false);
        PixelPlane dst(ChannelSet::standardChannels(c.space, true), TypeUInt8, ISize(8, 8));
        PixelPlane src(colours, TypeUInt8, ISize(8, 8));
        const uint8_t b = 100, s = 200, full = 255;
        for (Channel ch : colours) {
            dst.channelReadWrite(ch)->fillRect(IRect(0, 0, 8, 8), &b);
            src.channelReadWrite(ch)->fillRect(IRect(0, 0, 8, 8), &s);
        }
        dst.channelReadWrite(Alpha)->fillRect(IRect(0, 0, 8, 8), &full);
        DataChannel cover(ISize(8, 8), TypeUInt8);
        cover.fillRect(IRect(0, 0, 8, 8), &full);
        ASSERT_TRUE(Helpers::ApplyCombinerFunction(dst, tRegion<int>(IRect(0, 0, 8, 8)), src, colours, &cover, {0, 0},
                                                   {0, 0}, 1.0f, c.mode, true, 0));
        // Looking at the first channel is enough to tell the cases apart, because every colour
        // channel starts with 100 in the destination and 200 in the source.
        EXPECT_EQ(At8(*dst.channelReadOnly(colours.front()), 4, 4), c.expected) << int(c.space) << " " << int(c.mode);
    }
}

// Over CMYK channels the function inverts only Linear Dodge; Difference, Exclusion, Subtract and
// Divide run on the samples as they are (the layer routines invert those too). Backdrop 100 and
// source 200, both opaque.
TEST(CombinerFunctionPlane, OverCmykOnlyLinearDodgeRunsInverted)
{
    struct Case {
        LayerCombiner::eMode mode;
        uint8_t rgb, cmyk;
    };
    // In RGB, Linear Dodge gives 100 + 200, limited to 255, and Subtract gives 100 - 200, limited
    // to 0. Divide gives 100 / 200 * 255 = 127.5, stored as 127. Exclusion takes the product as a
    // whole number first: 100 * 200 / 255 becomes 78, and 300 - 2 * 78 = 144, whereas unrounded
    // arithmetic would end at 143.
    const Case cases[] = {
        {LayerCombiner::LinearDodge, 255, 45},  // inverted: 255 - (155 + 55)
        {LayerCombiner::Subtract, 0, 0},        // inverted it would be 155
        {LayerCombiner::Divide, 127, 127},      // inverted it would be 0
        {LayerCombiner::Difference, 100, 100},  // inverted it would be 155
        {LayerCombiner::Exclusion, 144, 144},   // inverted it would be 111
    };
    for (const Case& c : cases)
        for (ColorSpace space : {ColorSpaceRGB, ColorSpaceCMYK}) {
            // The channel set follows the colour space, so the same fill and check loops handle
            // three channels for RGB and four for CMYK.
            const ChannelSet colours = ChannelSet::standardChannels(space, false);
            PixelPlane dst(ChannelSet::standardChannels(space, true), TypeUInt8, ISize(8, 8));
            PixelPlane src(colours, TypeUInt8, ISize(8, 8));
            const uint8_t b = 100, s = 200, full = 255;
            for (Channel ch : colours) {
                dst.channelReadWrite(ch)->fillRect(IRect(0, 0, 8, 8), &b);
                src.channelReadWrite(ch)->fillRect(IRect(0, 0, 8, 8), &s);
            }
            dst.channelReadWrite(Alpha)->fillRect(IRect(0, 0, 8, 8), &full);
            DataChannel cover(ISize(8, 8), TypeUInt8);
            cover.fillRect(IRect(0, 0, 8, 8), &full);
            ASSERT_TRUE(Helpers::ApplyCombinerFunction(dst, tRegion<int>(IRect(0, 0, 8, 8)), src, colours, &cover,
                                                       {0, 0}, {0, 0}, 1.0f, c.mode, true, 0));
            // Every channel is checked here, so black has to be treated just like the other three
            // inks.
            for (Channel ch : colours)
                EXPECT_EQ(At8(*dst.channelReadOnly(ch), 4, 4), space == ColorSpaceCMYK ? c.cmyk : c.rgb)
                    << "mode " << int(c.mode) << " space " << int(space) << " channel " << int(ch);
        }
}

TEST(CombinerFunctionPlane, DissolveIsRepeatableAndOpacityZeroCopiesNothing)
{
    TestSupport::Random rng(9);
    PixelPlane dst = randomPlane(rng, ISize(100, 70), TypeUInt8, true);
    PixelPlane src = randomPlane(rng, ISize(100, 70), TypeUInt8, false);
    DataChannel cover(ISize(100, 70), TypeUInt8);
    const uint8_t half = 128;
    // A cover of 128 out of 255 at opacity 1 selects about half of the pixels, so the result
    // differs both from the untouched destination and from a full copy.
    cover.fillRect(IRect(0, 0, 100, 70), &half);
    const ChannelSet colours = ChannelSet::standardChannels(ColorSpaceRGB, false);
    const tRegion<int> region(IRect(0, 0, 100, 70));
    // Three independent copies of one destination: two for the repeated run and one for opacity 0,
    // with dst itself kept as the reference.
    PixelPlane a(dst), b(dst), none(dst);
    ASSERT_TRUE(Helpers::ApplyCombinerFunction(a, region, src, colours, &cover, {0, 0}, {0, 0}, 1.0f,
                                               LayerCombiner::Dissolve, true, 17));
    // Every argument is the same as in the first run, including the final 17, so the choice of
    // pixels has to come out the same.
    ASSERT_TRUE(Helpers::ApplyCombinerFunction(b, region, src, colours, &cover, {0, 0}, {0, 0}, 1.0f,
                                               LayerCombiner::Dissolve, true, 17));
    EXPECT_TRUE(TestSupport::samePixels(a, TestSupport::DensePlane::fromPlane(b)));
    // Without this check a function that copied nothing would also count as repeatable.
    EXPECT_FALSE(TestSupport::samePixels(a, TestSupport::DensePlane::fromPlane(dst))) << "about half is copied";
    // Opacity 0 leaves no pixel to copy even though the cover is still 128. The call nevertheless
    // returns true, as it does for an empty region.
    ASSERT_TRUE(Helpers::ApplyCombinerFunction(none, region, src, colours, &cover, {0, 0}, {0, 0}, 0.0f,
                                               LayerCombiner::Dissolve, true, 17));
    EXPECT_TRUE(TestSupport::samePixels(none, TestSupport::DensePlane::fromPlane(dst)));
}

}  // namespace CombinerFunctionTestLocal
