// The compositing routines over planes: Normal against a double-precision source-over with
// the alpha union, the channel selection, offsets of the source and of its alpha, Dissolve,
// and the routing of every separable mode to its family (CMYK swaps and inverted runs).
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "PlaneSupport.h"
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/engine/DataProcessing.h"
#include "document/combiner/CombinerFunctions.h"
#include "support/MessageCatcher.h"

namespace Nemro::CombinerTest {
namespace {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::tRegion;
using namespace Nemro::Document;
using Nemro::TestSupport::MessageCatcher;

// The source carries no alpha of its own; its alpha is a separate channel, so its size, sample
// type and position can differ from those of the source colours.
struct Scene {
    PixelPlane destination;
    PixelPlane source;
    DataChannel sourceAlpha;
};

// Fills a 130 x 70 destination and a 100 x 90 source with noise. An alpha that moves with the
// source gets the source's size, and one pinned at 0, 0 gets the destination's, so in the second
// case it covers every destination pixel. The channels are drawn in a fixed order, so equal seeds
// and types give equal scenes.
Scene makeScene(Random& rng, int destType, int srcType, int srcAlphaType, bool alphaAtSourceOffset)
{
    const SizeT<int> dSize(130, 70), sSize(100, 90);
    Scene s{PixelPlane(ChannelSet{Red, Green, Blue, Alpha}, destType, dSize),
            PixelPlane(ChannelSet{Red, Green, Blue}, srcType, sSize),
            DataChannel(alphaAtSourceOffset ? sSize : dSize, srcAlphaType)};
    for (Channel id : {Red, Green, Blue, Alpha}) randomize(*s.destination.channelReadWrite(id), rng);
    for (Channel id : {Red, Green, Blue}) randomize(*s.source.channelReadWrite(id), rng);
    randomize(s.sourceAlpha, rng);
    return s;
}

double workingOpacity(float opacity, int x, int s, int a)
{
    // Wider types have smaller codes, so the minimum picks the widest.
    const int w = std::min({x, s, a});
    if (w == -3) return opacity;
    return std::floor(double(opacity) * maxOf(w) + 0.5) / maxOf(w);
}

// Runs every mix of destination, source and alpha types with both alpha placements, with and
// without the union. Each pixel is either recomputed in doubles and compared within a tolerance
// or, where nothing may be written, compared exactly.
TEST(CombineNormal, AgainstDoublePrecisionSourceOverAndAlphaUnion)
{
    Random rng(4242);
    const int codes[] = {-1, -2, -3};
    // The shifted source covers destination columns 17 to 116. Columns 5 to 16 and 117 to 119 of
    // the area therefore lie in the region but have no source pixel, and their colours must stay.
    const PointT<int> offset(17, -5);
    const RectT<int> area(5, 3, 120, 66);
    for (int d : codes)
        for (int sc : codes)
            for (int sa : codes)
                for (bool alphaAt : {true, false})
                    for (bool withAlpha : {true, false}) {
                        // Full opacity comes up about half the time, so both it and partial
                        // opacities are met. The value goes into the trace because it differs from
                        // run to run of the loop.
                        const float opacity = rng.chance(0.5) ? 1.0f : float(rng.uniformReal(0.05, 0.95));
                        SCOPED_TRACE("dest " + std::to_string(d) + " source " + std::to_string(sc) + " alpha " +
                                     std::to_string(sa) + (alphaAt ? " alpha at source offset" : " alpha at 0, 0") +
                                     (withAlpha ? " with alpha union" : " colours only") + " opacity " +
                                     std::to_string(opacity));
                        Scene s = makeScene(rng, d, sc, sa, alphaAt);
                        // The copy is the baseline for both the formula and the untouched pixels.
                        // It holds the old values only because the routine separates shared
                        // channels before it writes.
                        const PixelPlane before(s.destination);
                        // Green is left out on purpose: it has to come through unchanged even
                        // inside the area.
                        ChannelSet channels{Red, Blue};
                        if (withAlpha) channels.addChannel(Alpha);
                        CombineNormal(s.destination, tRegion<int>(area), s.source, offset, channels, &s.sourceAlpha,
                                      alphaAt, opacity);

                        const int w = 130;
                        const std::vector<double> ab = fractions(*before.channelReadOnly(Alpha));
                        const std::vector<double> as = fractions(s.sourceAlpha);
                        const PointT<int> aOff = alphaAt ? offset : PointT<int>(0, 0);
                        const int aw = s.sourceAlpha.width(), ah = s.sourceAlpha.height();
                        const double k = workingOpacity(opacity, d, sc, sa);
                        // One step of the coarsest type involved, the unit in which errors are
                        // counted. A -1 destination with a -2 source gives 1/255. Type -3 has no
                        // integer step and counts as 1e6 steps, so a run with nothing but -3 is
                        // held to 1.5e-6.
                        const double code = 1.0 / std::min({d == -3 ? 1e6 : maxOf(d), sc == -3 ? 1e6 : maxOf(sc),
                                                            sa == -3 ? 1e6 : maxOf(sa)});
                        const double tolerance = code == 1.0 / 65535 ? 3.5 : 1.5;
                        // Looks up the source alpha under a destination pixel, and returns false
                        // without touching v where the alpha plane does not reach.
                        auto alphaAtPixel = [&](int x, int y, double& v) {
                            const int ax = x - aOff.x, ay = y - aOff.y;
                            if (ax < 0 || ay < 0 || ax >= aw || ay >= ah) return false;
                            v = as[size_t(ay) * aw + ax];
                            return true;
                        };
                        for (Channel id : {Red, Green, Blue}) {
                            const std::vector<double> cb = fractions(*before.channelReadOnly(id));
                            const std::vector<double> cs = fractions(*s.source.channelReadOnly(id));
                            const std::vector<double> got = fractions(*s.destination.channelReadOnly(id));
                            int bad = 0;
                            // Both loops stop after three bad pixels in a channel, so a broken
                            // routine does not flood the log.
                            for (int y = 0; y < 70 && bad < 3; ++y)
                                for (int x = 0; x < w && bad < 3; ++x) {
                                    const size_t i = size_t(y) * w + x;
                                    const int sx = x - offset.x, sy = y - offset.y;
                                    double a = 0;
                                    // A colour is written only where the channel is selected and
                                    // the area, the source and the source alpha all cover the
                                    // pixel. If one is missing, the old value must remain bit for
                                    // bit.
                                    const bool computed = id != Green && area.contains(x, y) && sx >= 0 && sy >= 0 &&
                                                          sx < 100 && sy < 90 && alphaAtPixel(x, y, a);
                                    if (!computed) {
                                        if (got[i] != cb[i]) ++bad;
                                        EXPECT_EQ(got[i], cb[i]) << "changed outside at " << x << "," << y;
                                        continue;
                                    }
                                    // Source-over on colours that are not premultiplied: mix
                                    // weighted by alpha, then divide by the united alpha. With
                                    // backdrop alpha 0.5, source alpha 0.5, backdrop 0.2 and
                                    // source 0.8, ar is 0.75 and the result (0.05 + 0.4) / 0.75 =
                                    // 0.6.
                                    const double fa = a * k, ar = ab[i] + fa - ab[i] * fa;
                                    // Where both alphas are zero the division would be 0 / 0, and
                                    // the backdrop colour is expected to stay.
                                    const double ref =
                                        ar == 0 ? cb[i] : ((1 - fa) * ab[i] * cb[i] + fa * cs[size_t(sy) * 100 + sx]) / ar;
                                    // The error is weighted by the united alpha, since dividing by
                                    // a small alpha magnifies rounding. At ar = 0.1 a colour 5
                                    // steps off counts as 0.5.
                                    const double err = std::abs(got[i] - ref) * ar / code;
                                    if (err > tolerance) {
                                        ++bad;
                                        ADD_FAILURE() << "channel " << id << " at " << x << "," << y << ": got "
                                                      << got[i] << " want " << ref << " (" << err << " code values)";
                                    }
                                }
                        }
                        const std::vector<double> gotAlpha = fractions(*s.destination.channelReadOnly(Alpha));
                        // The source's colour type is not part of this step, because the union
                        // reads only the two alphas.
                        const double alphaCode = 1.0 / std::min(d == -3 ? 1e6 : maxOf(d), sa == -3 ? 1e6 : maxOf(sa));
                        int bad = 0;
                        for (int y = 0; y < 70 && bad < 3; ++y)
                            for (int x = 0; x < w && bad < 3; ++x) {
                                const size_t i = size_t(y) * w + x;
                                double a = 0;
                                // Unlike the colours, the union does not ask whether the source
                                // covers the pixel. With the alpha pinned at 0, 0, column 10 keeps
                                // its colours and still gets a new alpha.
                                if (!withAlpha || !area.contains(x, y) || !alphaAtPixel(x, y, a)) {
                                    if (gotAlpha[i] != ab[i]) ++bad;
                                    EXPECT_EQ(gotAlpha[i], ab[i]) << "alpha changed at " << x << "," << y;
                                    continue;
                                }
                                // The union involves no division, so its error is compared without
                                // weighting.
                                const double ref = ab[i] + a * k - ab[i] * a * k;
                                if (std::abs(gotAlpha[i] - ref) / alphaCode > 1.5) {
                                    ++bad;
                                    ADD_FAILURE() << "alpha at " << x << "," << y << ": got " << gotAlpha[i]
                                                  << " want " << ref;
                                }
                            }
                    }
}

// The first call at zero opacity must leave every sample as it was, which is also why before can
// still serve as the baseline for the second call.
TEST(CombineNormal, OpacityZeroAndAlphaOnlyRuns)
{
    Random rng(7);
    Scene s = makeScene(rng, -1, -2, -1, true);
    const PixelPlane before(s.destination);
    CombineNormal(s.destination, tRegion<int>(RectT<int>(0, 0, 130, 70)), s.source, PointT<int>(3, 4),
                  ChannelSet{Red, Green, Blue, Alpha}, &s.sourceAlpha, true, 0.0f);
    for (Channel id : {Red, Green, Blue, Alpha})
        EXPECT_EQ(raw(*s.destination.channelReadOnly(id)), raw(*before.channelReadOnly(id))) << id;

    // Alpha alone: the colours stay, the alpha becomes the union.
    CombineNormal(s.destination, tRegion<int>(RectT<int>(0, 0, 130, 70)), s.source, PointT<int>(0, 0),
                  ChannelSet{Alpha}, &s.sourceAlpha, true, 1.0f);
    for (Channel id : {Red, Green, Blue})
        EXPECT_EQ(raw(*s.destination.channelReadOnly(id)), raw(*before.channelReadOnly(id))) << id;
    const std::vector<double> b = raw(*before.channelReadOnly(Alpha)), a = raw(s.sourceAlpha);
    const std::vector<double> got = raw(*s.destination.channelReadOnly(Alpha));
    // The alpha is 100 columns wide and sits at 0, 0, so the loop ends at column 100, and the two
    // planes need different row strides. In raw -1 samples, 100 united with 51 gives 100 + 51 - 20
    // = 131; the tolerance of 1 leaves room for rounding.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x) {
            const size_t i = size_t(y) * 130 + x;
            const double want = b[i] + a[size_t(y) * 100 + x] - b[i] * a[size_t(y) * 100 + x] / 255.0;
            ASSERT_NEAR(got[i], want, 1.0) << x << "," << y;
        }
}

// A plane copy shares its channels, so writing in place would change the copy as well. The
// expected samples are read out before the call, because afterwards keep itself could have
// changed; the last check proves that the call did write.
TEST(CombineNormal, SharedDestinationChannelsAreCopiedBeforeWriting)
{
    Random rng(11);
    Scene s = makeScene(rng, -2, -2, -2, true);
    const PixelPlane keep(s.destination);  // shares every channel object
    const std::vector<double> red = raw(*keep.channelReadOnly(Red)), alpha = raw(*keep.channelReadOnly(Alpha));
    CombineNormal(s.destination, tRegion<int>(RectT<int>(0, 0, 130, 70)), s.source, PointT<int>(0, 0),
                  ChannelSet{Red, Green, Blue, Alpha}, &s.sourceAlpha, true, 0.7f);
    EXPECT_EQ(raw(*keep.channelReadOnly(Red)), red);
    EXPECT_EQ(raw(*keep.channelReadOnly(Alpha)), alpha);
    EXPECT_NE(raw(*s.destination.channelReadOnly(Red)), red);
}

TEST(CombineDissolve, CopiesWhereTheAlphaIsNotZeroWhateverTheOpacity)
{
    for (float opacity : {0.0f, 0.4f, 1.0f}) {
        // Seeding inside the loop gives each opacity the same scene, so the expected pixels are
        // the same in all three passes.
        Random rng(99);
        Scene s = makeScene(rng, -1, -1, -1, false);
        const PixelPlane before(s.destination);
        CombineDissolve(s.destination, tRegion<int>(RectT<int>(0, 0, 130, 70)), s.source, PointT<int>(10, 0),
                        ChannelSet{Red, Green, Blue, Alpha}, &s.sourceAlpha, false, opacity);
        const std::vector<double> a = raw(s.sourceAlpha), b = raw(*before.channelReadOnly(Alpha));
        const std::vector<double> gotAlpha = raw(*s.destination.channelReadOnly(Alpha));
        for (Channel id : {Red, Green, Blue}) {
            const std::vector<double> cb = raw(*before.channelReadOnly(id)), cs = raw(*s.source.channelReadOnly(id));
            const std::vector<double> got = raw(*s.destination.channelReadOnly(id));
            for (int y = 0; y < 70; ++y)
                for (int x = 0; x < 130; ++x) {
                    const size_t i = size_t(y) * 130 + x;
                    const bool inSource = x >= 10 && x < 110;
                    // The source lies over columns 10 to 109 and all 70 rows. Any alpha other than
                    // zero, even 1 of 255, copies the source sample whole, with no mixing. The
                    // alpha has the destination's size here, so it shares the index i.
                    const double want = inSource && a[i] != 0 ? cs[size_t(y) * 100 + x - 10] : cb[i];
                    ASSERT_EQ(got[i], want) << id << " at " << x << "," << y << " opacity " << opacity;
                }
        }
        // The union takes the source alpha without the opacity and covers every pixel, including
        // columns 0 to 9 and 110 to 129, where the colours stay.
        for (size_t i = 0; i < gotAlpha.size(); ++i)
            ASSERT_NEAR(gotAlpha[i], b[i] + a[i] - b[i] * a[i] / 255.0, 1.0) << i;
    }
}

// Every blend mode of the table has its family; Pass Through and unknown codes have none.
TEST(CombinerFunctions, EveryModeIsAvailable)
{
    // Codes 10 to 43 are those the table in the next test pairs with functions; 2 and 3 are not in
    // that table.
    for (int code : {2, 3, 10, 11, 12, 20, 21, 22, 23, 30, 31, 32, 40, 41, 42, 43})
        EXPECT_TRUE(IsCombinerModeAvailable(code)) << code;
    EXPECT_FALSE(IsCombinerModeAvailable(1));
    EXPECT_FALSE(IsCombinerModeAvailable(99));
}

// Every separable mode composites through its family's operation, each colour channel in place
// over the destination's alpha; over CMYK the darkening and lightening families trade places
// (Darken and Lighten, Multiply and Screen, Color Burn and Color Dodge), Linear Dodge,
// Difference, Exclusion, Subtract and Divide run inverted, and the contrast modes run plainly;
// the alpha is united after.
TEST(CombinerFunctions, SeparableModesRunTheirFamily)
{
    // Names the operation expected for each colour space. The flag matters for CMYK alone; over
    // RGB the samples are never inverted.
    struct Row {
        CombinerFunction function;
        int code;
        BlendFactory rgb, cmyk;
        bool invertForCmyk;
    };
    // Ink values run against light, which is why families swap. Darken on light 0.2 and 0.6 keeps
    // 0.2; as inks these are 0.8 and 0.4, and Lighten keeps 0.8, the same tone. Rows with the flag
    // set use one family for both spaces and invert the samples instead.
    const Row rows[] = {
        {&CombineDarken, 10, &GetDataProcessing_darken, &GetDataProcessing_lighten, false},
        {&CombineMultiply, 11, &GetDataProcessing_multiply, &GetDataProcessing_screen, false},
        {&CombineColorBurn, 12, &GetDataProcessing_color_burn, &GetDataProcessing_color_dodge, false},
        {&CombineLighten, 20, &GetDataProcessing_lighten, &GetDataProcessing_darken, false},
        {&CombineScreen, 21, &GetDataProcessing_screen, &GetDataProcessing_multiply, false},
        {&CombineColorDodge, 22, &GetDataProcessing_color_dodge, &GetDataProcessing_color_burn, false},
        {&CombineLinearDodge, 23, &GetDataProcessing_plus, &GetDataProcessing_plus, true},
        {&CombineOverlay, 30, &GetDataProcessing_overlay, &GetDataProcessing_overlay, false},
        {&CombineSoftLight, 31, &GetDataProcessing_soft_light, &GetDataProcessing_soft_light, false},
        {&CombineHardLight, 32, &GetDataProcessing_hard_light, &GetDataProcessing_hard_light, false},
        {&CombineDifference, 40, &GetDataProcessing_difference, &GetDataProcessing_difference, true},
        {&CombineExclusion, 41, &GetDataProcessing_exclusion, &GetDataProcessing_exclusion, true},
        {&CombineSubtract, 42, &GetDataProcessing_subtract, &GetDataProcessing_subtract, true},
        {&CombineDivide, 43, &GetDataProcessing_divide, &GetDataProcessing_divide, true},
    };
    Random rng(21);
    for (const Row& row : rows) {
        EXPECT_TRUE(IsCombinerModeAvailable(row.code));
        for (int type : {-1, -2, -3})
            for (bool cmyk : {false, true}) {
                SCOPED_TRACE("mode " + std::to_string(row.code) + " type " + std::to_string(type) +
                             (cmyk ? " CMYK" : " RGB"));
                const ChannelSet colours = cmyk ? ChannelSet{Cyan, Magenta, Yellow, Black} : ChannelSet{Red, Green, Blue};
                ChannelSet all = colours;
                all.addChannel(Alpha);
                // Both sides go a little past 64, so a run does not end at that multiple.
                const SizeT<int> size(70, 66);
                PixelPlane dst(all, type, size), src(colours, type, size);
                for (Channel id : all) randomize(*dst.channelReadWrite(id), rng);
                for (Channel id : colours) randomize(*src.channelReadWrite(id), rng);
                DataChannel alpha(size, type);
                randomize(alpha, rng);
                const PixelPlane before(dst);
                const float opacity = 0.7f;
                // The set passed holds no Alpha, so this run must leave the destination alpha
                // alone, which the last check of the loop confirms.
                row.function(dst, tRegion<int>(dst.bounds()), src, PointT<int>(0, 0), colours, &alpha, true, opacity);

                DataProcessingPtr op = (cmyk ? row.cmyk : row.rgb)(type, type, type, type, type);
                ASSERT_TRUE(op);
                op->setOpacity(opacity);
                // Must be set before the operation runs, as must the opacity, or the expected
                // samples would come from a plain blend.
                op->invertedSamples = cmyk && row.invertForCmyk;
                for (Channel id : colours) {
                    // Starts from the old samples because the operation reads its backdrop from
                    // the channel it writes. The backdrop alpha also comes from before, so nothing
                    // the tested routine wrote enters the expected values.
                    DataChannel want(*before.channelReadOnly(id));
                    DataProcessingResult result;
                    result.channel = &want;
                    result.region = tRegion<int>(want.bounds());
                    DataProcessing(*op, result, DataProcessingArgument{&want, {0, 0}},
                                   DataProcessingArgument{before.channelReadOnly(Alpha), {0, 0}},
                                   DataProcessingArgument{src.channelReadOnly(id), {0, 0}},
                                   DataProcessingArgument{&alpha, {0, 0}}, nullptr);
                    // Exact equality is fair here: the same operation with the same types and
                    // opacity should give identical samples, so a difference points to the wrong
                    // family, flag or argument.
                    EXPECT_EQ(raw(*dst.channelReadOnly(id)), raw(want)) << int(id);
                }
                EXPECT_EQ(raw(*dst.channelReadOnly(Alpha)), raw(*before.channelReadOnly(Alpha)));
            }
    }
}

// Normal ignores the colour space: a CMYK destination composites like any other.
TEST(CombineNormal, CmykDestinationCompositesPlainly)
{
    Random rng(3);
    PixelPlane dst(ChannelSet{Cyan, Magenta, Yellow, Black, Alpha}, -1, SizeT<int>(64, 64));
    PixelPlane src(ChannelSet{Cyan, Magenta, Yellow, Black}, -1, SizeT<int>(64, 64));
    for (Channel id : {Cyan, Magenta, Yellow, Black}) {
        Nemro::BlendTest::fillAll(*dst.channelReadWrite(id), 40);
        Nemro::BlendTest::fillAll(*src.channelReadWrite(id), 200);
    }
    Nemro::BlendTest::fillAll(*dst.channelReadWrite(Alpha), 255);
    DataChannel alpha(SizeT<int>(64, 64), -1);
    Nemro::BlendTest::fillAll(alpha, 255);
    // With both alphas full, only the opacity mixes: 0.5 becomes 128 of 255, and 40 + 160 * 128 /
    // 255 is about 120.3, stored as 120. Magenta is not in the set, so it keeps 40 although its
    // source holds 200.
    CombineNormal(dst, tRegion<int>(dst.bounds()), src, PointT<int>(0, 0), ChannelSet{Cyan, Black, Alpha}, &alpha,
                  true, 0.5f);
    EXPECT_EQ(Nemro::BlendTest::sample(*dst.channelReadOnly(Cyan), 5, 5), 120);  // lerp8(40, 200, 128)
    EXPECT_EQ(Nemro::BlendTest::sample(*dst.channelReadOnly(Magenta), 5, 5), 40);
    EXPECT_EQ(Nemro::BlendTest::sample(*dst.channelReadOnly(Black), 5, 5), 120);
}

}  // namespace
}  // namespace Nemro::CombinerTest
