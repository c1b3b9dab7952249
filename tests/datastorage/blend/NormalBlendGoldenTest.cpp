// The Normal blend's published sample values, each forced into the case it names through the
// real four-argument driver: the case follows from which argument tiles hold one value (the
// backdrop alpha one opaque value for the opaque-backdrop cases, the source alpha one value
// for the uniform-alpha cases) and from the opacity. Float results are compared bit for bit.
//
// A source over a transparent backdrop pixel gives the source colour exactly, converted straight
// to the result's type as the shortcut's copy of a transparent backdrop tile gives it (rounding
// through the source-over would give 64249, 0.9803769 and 0.98039216 here), so that results do
// not depend on where the tiles fall.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "ChannelSamples.h"
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/engine/DataProcessing.h"

namespace Nemro::BlendTest {
namespace {

using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::SizeT;

// Each row is one input pixel, an opacity and the value they must give, together with the case
// that must compute it. The case matters because equal inputs can round differently: 8-bit samples
// 253, 255, 174 and 163 at full opacity give 202 in case 2 but 203 in case 3. runGolden spreads
// the four samples over channels, shapes the tiles so that the shortcut test records blendCase,
// and compares one pixel of the driver's output with expected.
struct Golden {
    // Type codes are -1 for 8-bit, -2 for 16-bit and -3 for float. One x covers both backdrop
    // channels because the factory asserts that their types are equal.
    int r, x, s, a;   // result, backdrop colour and alpha, source colour, source alpha
    float opacity;
    int blendCase;
    // Samples are in the units of their own type, not scaled to 0..1: a half-covering source alpha
    // is 128, 32768 or 0.5 for types -1, -2 and -3. encode() casts them, so a fraction in an
    // integer row would be cut off.
    double cb, ab, cs, as;
    // Decimal text, parsed according to r, so a float value is rounded only once, straight to the
    // nearest float.
    const char* expected;
};

// About 0.392157, which is 100 on a 0..255 scale, the same step as the source alpha of 100 in the
// rows that use it.
constexpr float k100 = 100.0f / 255.0f;

// clang-format off
const Golden kGolden[] = {
    // 8-bit results
    {-1, -1, -1, -1, 0.5f, 0, 10, 200, 250, 128, "82"},
    {-1, -1, -1, -1, 0.5f, 1, 10, 200, 250, 128, "82"},
    {-1, -1, -1, -1, 1.0f, 2, 10, 200, 250, 128, "145"},
    {-1, -1, -1, -1, 1.0f, 3, 10, 255, 250, 128, "130"},
    {-1, -1, -1, -1, 0.5f, 4, 10, 255, 250, 128, "70"},
    {-1, -1, -1, -1, 0.5f, 5, 10, 255, 250, 128, "70"},
    {-1, -1, -1, -1, 0.5f, 0, 10, 0, 250, 0, "10"},
    {-1, -1, -1, -1, 0.5f, 0, 10, 0, 250, 128, "250"},
    {-1, -1, -1, -1, 1.0f, 2, 10, 0, 250, 255, "250"},
    {-1, -1, -1, -2, 1.0f, 3, 10, 255, 250, 32768, "130"},
    {-1, -1, -1, -2, 0.5f, 4, 10, 255, 250, 32768, "70"},
    {-1, -1, -1, -2, 0.5f, 5, 10, 255, 250, 32768, "70"},
    {-1, -1, -1, -3, 1.0f, 3, 10, 255, 250, 0.5, "130"},
    {-1, -1, -1, -3, 0.5f, 5, 10, 255, 250, 0.5, "70"},
    {-1, -1, -1, -3, 0.5f, 0, 10, 200, 250, 0.5, "82"},
    {-1, -2, -2, -2, 0.5f, 0, 2570, 51400, 64250, 32896, "82"},
    {-1, -2, -2, -2, 1.0f, 3, 2570, 65535, 64250, 32896, "130"},
    {-1, -3, -3, -3, 0.5f, 0, 0.5, 0.0, 0.25, 0.0, "128"},
    {-1, -3, -3, -3, 0.5f, 0, 0.1, 0.8, 0.9, 0.5, "86"},
    {-1, -3, -3, -3, 1.0f, 3, 0.1, 1.0, 0.9, 0.5, "127"},
    {-1, -2, -1, -1, 0.5f, 0, 2570, 0, 250, 0, "10"},
    {-1, -1, -1, -1, 1.0f, 2, 253, 255, 174, 163, "202"},
    {-1, -1, -1, -1, 1.0f, 3, 253, 255, 174, 163, "203"},
    {-1, -1, -1, -1, 0.5f, 0, 224, 255, 178, 138, "211"},
    {-1, -1, -1, -1, 0.5f, 5, 224, 255, 178, 138, "212"},
    {-1, -1, -1, -2, 0.7f, 4, 17, 255, 140, 30000, "57"},
    {-1, -1, -1, -2, 0.7f, 5, 17, 255, 140, 30000, "56"},
    {-1, -1, -1, -3, 0.7f, 4, 10, 255, 250, 0.3, "61"},
    {-1, -1, -1, -3, 0.7f, 5, 10, 255, 250, 0.3, "60"},
    // 16-bit results
    {-2, -1, -1, -1, 0.5f, 0, 10, 200, 250, 128, "21101"},
    {-2, -1, -1, -1, 0.5f, 1, 10, 200, 250, 128, "21032"},
    {-2, -1, -1, -1, 1.0f, 2, 10, 200, 250, 128, "37257"},
    {-2, -1, -1, -1, 1.0f, 3, 10, 255, 250, 128, "33410"},
    {-2, -1, -1, -1, 0.5f, 4, 10, 255, 250, 128, "17990"},
    {-2, -1, -1, -1, 0.5f, 5, 10, 255, 250, 128, "17990"},
    {-2, -1, -1, -1, 0.5f, 0, 10, 0, 250, 0, "2570"},
    {-2, -1, -1, -1, 0.5f, 0, 10, 0, 250, 128, "64250"},
    {-2, -1, -1, -1, 1.0f, 2, 10, 0, 250, 255, "64250"},
    {-2, -1, -1, -2, 1.0f, 3, 10, 255, 250, 32768, "33410"},
    {-2, -1, -1, -2, 0.5f, 4, 10, 255, 250, 32768, "17990"},
    {-2, -1, -1, -2, 0.5f, 5, 10, 255, 250, 32768, "17990"},
    {-2, -1, -1, -3, 1.0f, 3, 10, 255, 250, 0.5, "33410"},
    {-2, -1, -1, -3, 0.5f, 4, 10, 255, 250, 0.5, "17990"},
    {-2, -1, -1, -3, 0.5f, 5, 10, 255, 250, 0.5, "17990"},
    {-2, -1, -1, -3, 0.5f, 0, 10, 200, 250, 0.5, "20966"},
    {-2, -2, -2, -2, 0.5f, 0, 2570, 51400, 64250, 32896, "21032"},
    {-2, -2, -2, -2, 1.0f, 3, 2570, 65535, 64250, 32896, "33531"},
    {-2, -2, -2, -2, 0.6f, 0, 13107, 32768, 58982, 19661, "27103"},
    {-2, -3, -3, -3, 0.6f, 0, 0.2, 0.5, 0.9, 0.3, "27103"},
    {-2, -3, -3, -3, 0.5f, 0, 0.5, 0.0, 0.25, 0.0, "32768"},
    {-2, -3, -3, -3, 0.5f, 0, 0.1, 0.8, 0.9, 0.5, "21974"},
    {-2, -3, -3, -3, 1.0f, 3, 0.1, 1.0, 0.9, 0.5, "32767"},
    {-2, -2, -1, -1, 0.5f, 0, 2570, 0, 250, 0, "2570"},
    {-2, -2, -2, -2, 1.0f, 2, 15455, 65535, 64937, 58915, "59938"},
    {-2, -2, -2, -2, 1.0f, 3, 15455, 65535, 64937, 58915, "59939"},
    {-2, -1, -1, -2, 0.7f, 4, 17, 255, 140, 30000, "14649"},
    {-2, -1, -1, -2, 0.7f, 5, 17, 255, 140, 30000, "14498"},
    {-2, -1, -1, -3, 0.7f, 4, 10, 255, 250, 0.3, "15677"},
    {-2, -1, -1, -3, 0.7f, 5, 10, 255, 250, 0.3, "15523"},
    {-2, -1, -1, -2, 1.0f, 3, 10, 255, 250, 129, "2570"},
    {-2, -1, -1, -2, 0.9999f, 5, 10, 255, 250, 129, "2691"},
    // float results
    {-3, -1, -1, -1, 0.5f, 0, 10, 200, 250, 128, "0.32198063"},
    {-3, -1, -1, -1, 0.5f, 1, 10, 200, 250, 128, "0.32092774"},
    {-3, -1, -1, -1, 1.0f, 2, 10, 200, 250, 128, "0.5685054"},
    {-3, -1, -1, -1, 1.0f, 3, 10, 255, 250, 128, "0.50980395"},
    {-3, -1, -1, -1, 0.5f, 4, 10, 255, 250, 128, "0.27450982"},
    {-3, -1, -1, -1, 0.5f, 5, 10, 255, 250, 128, "0.27450982"},
    {-3, -1, -1, -1, 0.5f, 0, 10, 0, 250, 0, "0.039215688"},
    {-3, -1, -1, -1, 0.5f, 0, 10, 0, 250, 128, "0.98039222"},
    {-3, -1, -1, -1, 1.0f, 2, 10, 0, 250, 255, "0.98039222"},
    {-3, -1, -1, -1, k100, 0, 40, 128, 220, 100, "0.3444724"},
    {-3, -1, -1, -1, k100, 1, 40, 128, 220, 100, "0.3435874"},
    {-3, -1, -1, -2, 1.0f, 3, 10, 255, 250, 32768, "0.50980395"},
    {-3, -1, -1, -2, 0.5f, 4, 10, 255, 250, 32768, "0.27450982"},
    {-3, -1, -1, -2, 0.5f, 5, 10, 255, 250, 32768, "0.27450982"},
    {-3, -1, -1, -3, 1.0f, 3, 10, 255, 250, 0.5, "0.50980395"},
    {-3, -1, -3, -3, 1.0f, 3, 0, 255, 1.0, 0.5, "0.5"},
    {-3, -1, -1, -3, 0.5f, 4, 10, 255, 250, 0.5, "0.27450982"},
    {-3, -1, -1, -3, 0.5f, 5, 10, 255, 250, 0.5, "0.27450982"},
    {-3, -1, -1, -3, 0.5f, 0, 10, 200, 250, 0.5, "0.3199174"},
    {-3, -2, -2, -2, 0.5f, 0, 2570, 51400, 64250, 32896, "0.32092774"},
    {-3, -2, -2, -2, 1.0f, 3, 2570, 65535, 64250, 32896, "0.51165026"},
    {-3, -2, -2, -2, 0.6f, 0, 13107, 32768, 58982, 19661, "0.41356528"},
    {-3, -3, -3, -3, 0.6f, 0, 0.2, 0.5, 0.9, 0.3, "0.41355932"},
    {-3, -3, -3, -3, 0.5f, 0, 0.5, 0.0, 0.25, 0.0, "0.5"},
    {-3, -3, -3, -3, 0.5f, 0, 0.1, 0.8, 0.9, 0.5, "0.33529413"},
    {-3, -3, -3, -3, 1.0f, 3, 0.1, 1.0, 0.9, 0.5, "0.49999997"},
    {-3, -2, -1, -1, 0.5f, 0, 2570, 0, 250, 0, "0.039215688"},
    {-3, -2, -2, -2, 1.0f, 2, 15455, 65535, 64937, 58915, "0.91459525"},
    {-3, -2, -2, -2, 1.0f, 3, 15455, 65535, 64937, 58915, "0.9146105"},
    {-3, -1, -1, -2, 0.7f, 4, 17, 255, 140, 30000, "0.22352943"},
    {-3, -1, -1, -2, 0.7f, 5, 17, 255, 140, 30000, "0.2212253"},
    {-3, -1, -1, -3, 0.7f, 4, 10, 255, 250, 0.3, "0.2392157"},
    {-3, -1, -1, -3, 0.7f, 5, 10, 255, 250, 0.3, "0.23686276"},
    {-3, -1, -1, -2, 1.0f, 3, 10, 255, 250, 129, "0.039215688"},
    {-3, -1, -1, -2, 0.9999f, 5, 10, 255, 250, 129, "0.041062027"},
};
// clang-format on

// A value of type t that differs from v, for the other pixels of a tile that must not hold
// one value.
double otherThan(int t, double v)
{
    // 0.25 and 0.75 are exact in binary, so the comparison is reliable and the filler survives the
    // conversion from double to float: 0.1 is surrounded by 0.25, and 0.25 by 0.75.
    if (t == -3) return v == 0.25 ? 0.75 : 0.25;
    // Both fillers fit either integer type and are neither 0 nor the maximum.
    return v == 1 ? 2 : 1;
}

// A channel of type t holding v at (gx, gy): one value everywhere, or v among other values.
DataChannel makeChannel(int t, const SizeT<int>& size, int gx, int gy, double v, bool uniform)
{
    DataChannel c(size, t);
    if (uniform) {
        fillAll(c, v);
    } else {
        // The fill has to come first or it would erase the sample. Only the tile containing (gx,
        // gy) ends up with two values; other tiles of a larger channel still hold the filler
        // alone. In a 1x1 channel the sample replaces the only pixel, so the channel holds one
        // value even when uniform is false.
        fillAll(c, otherThan(t, v));
        setSample(c, gx, gy, v);
    }
    return c;
}

// gx and gy must lie inside size: they say both where the row's sample is written and where the
// result is read.
struct Layout {
    const char* name;
    SizeT<int> size;
    int gx, gy;
    bool uniformColours;  // cases 1 and 4 only: every tile one value, so the block is one filled pixel
};

// Tiles are 64 pixels wide and high, so in the 150 by 100 channels pixel (70, 66) falls in the
// second tile across and down, at offset (6, 2) within it.
const Layout kLayouts[] = {
    {"one tile", SizeT<int>(64, 64), 5, 9, false},
    {"inner tile of a larger channel", SizeT<int>(150, 100), 70, 66, false},
    {"one pixel", SizeT<int>(1, 1), 0, 0, false},
    {"filled block", SizeT<int>(150, 100), 70, 66, true},
};

std::string describe(const Golden& g, const Layout& l, bool inPlace)
{
    // g.x appears twice to mirror the factory's five type arguments. std::to_string prints six
    // decimals, so k100 shows as 0.392157.
    return "blend<" + std::to_string(g.r) + ", " + std::to_string(g.x) + ", " + std::to_string(g.x) + ", " +
           std::to_string(g.s) + ", " + std::to_string(g.a) + "> opacity " + std::to_string(g.opacity) + " case " +
           std::to_string(g.blendCase) + " (" + std::to_string(g.cb) + ", " + std::to_string(g.ab) + ", " +
           std::to_string(g.cs) + ", " + std::to_string(g.as) + "), " + l.name + (inPlace ? ", in place" : "");
}

// All channels and the operation are built afresh on each call, so an in-place run that overwrites
// its backdrop cannot affect a later one.
void runGolden(const Golden& g, const Layout& l, bool inPlace)
{
    SCOPED_TRACE(describe(g, l, inPlace));
    const int c = g.blendCase;
    // One-pixel channels hold one value in every tile: only the uniform-alpha cases fit.
    const bool onePixel = l.size.width == 1;
    // Cases 3, 4 and 5 need a backdrop alpha tile holding only the maximum. Case 2 rows may also
    // have alpha 255, but there it sits among other values, which keeps the tile from counting as
    // opaque.
    const bool opaqueBackdrop = c >= 3;
    const bool uniformAlpha = c == 1 || c == 4;
    // A single source alpha would steer other rows to the wrong case: 200 and 128 at opacity 0.5,
    // meant for case 0, would be recorded as case 1. Such combinations return without checking
    // anything.
    if ((onePixel || l.uniformColours) && !uniformAlpha) return;

    const bool colourOne = l.uniformColours || onePixel;
    DataChannel cb = makeChannel(g.x, l.size, l.gx, l.gy, g.cb, colourOne);
    // Case 1 needs a single backdrop alpha only in the filled layouts; without it the shortcut
    // could not answer that the whole block is one value.
    DataChannel ab = makeChannel(g.x, l.size, l.gx, l.gy, g.ab, opaqueBackdrop || (c == 1 && colourOne));
    DataChannel cs = makeChannel(g.s, l.size, l.gx, l.gy, g.cs, colourOne);
    DataChannel as = makeChannel(g.a, l.size, l.gx, l.gy, g.as, uniformAlpha || onePixel);
    DataChannel separate(l.size, g.r);
    // The filler is 1 or 0.25, which no row expects, so a pixel the driver failed to write cannot
    // pass.
    fillAll(separate, otherThan(g.r, 0));
    // In place, the backdrop colour channel is also the destination, so g.r must equal g.x; the
    // caller ensures this.
    DataChannel& out = inPlace ? cb : separate;

    DataProcessingPtr op = GetDataProcessing_blend(g.r, g.x, g.x, g.s, g.a);
    // A failed assertion returns from this function only, so the remaining rows and layouts still
    // run.
    ASSERT_TRUE(op);
    op->setOpacity(g.opacity);

    // The shortcut test must pick the named case for these tiles.
    {
        unsigned char vcb[8], vab[8], vcs[8], vas[8];
        encode(g.x, g.cb, vcb);
        encode(g.x, g.ab, vab);
        encode(g.s, g.cs, vcs);
        encode(g.a, g.as, vas);
        // A null pointer tells the shortcut that the tile holds many values. These conditions must
        // match the uniform flags given to makeChannel above, or this check would describe
        // different tiles from those the driver meets.
        const int answer = op->shortcut(colourOne ? vcb : nullptr, opaqueBackdrop || (c == 1 && colourOne) ? vab : nullptr,
                                        colourOne ? vcs : nullptr, uniformAlpha ? vas : nullptr);
        const auto* note = dynamic_cast<const RecordedCase*>(op.get());
        ASSERT_TRUE(note);
        EXPECT_EQ(note->recordedCase(), c);
        // One computed pixel can fill the block only if all four inputs are single values; a
        // uniform source alpha alone selects the case but still needs every pixel processed.
        EXPECT_EQ(answer, colourOne && uniformAlpha ? BaseDataProcessing::ShortcutOneValue
                                                    : BaseDataProcessing::ShortcutProcess);
        unsigned char scratch[8];
        // The zero size leaves no pixels to compute, so the call serves only to clear the recorded
        // case before the driver starts.
        op->process(scratch, vcb, vab, vcs, vas, SizeT<int>(0, 0), 0);  // forgets the case
        EXPECT_EQ(note->recordedCase(), 0);
    }

    DataProcessingResult result;
    result.channel = &out;
    result.region = tRegion<int>(out.bounds());
    DataProcessing(*op, result, DataProcessingArgument{&cb, PointT<int>(0, 0)},
                   DataProcessingArgument{&ab, PointT<int>(0, 0)}, DataProcessingArgument{&cs, PointT<int>(0, 0)},
                   DataProcessingArgument{&as, PointT<int>(0, 0)}, nullptr);
    // A case left behind here would carry over to the next block processed with this operation.
    EXPECT_EQ(dynamic_cast<const RecordedCase*>(op.get())->recordedCase(), 0);

    if (g.r == -3) {
        const float want = std::strtof(g.expected, nullptr);
        const float got = floatSample(out, l.gx, l.gy);
        // Comparing bits shows a difference of a single step, such as the expected 0.49999997
        // against 0.5, which a tolerant float comparison would accept.
        EXPECT_EQ(bitsOf(got), bitsOf(want)) << "got " << got << " want " << g.expected;
    } else {
        // 8-bit and 16-bit integers are exact as doubles, so plain equality is enough.
        EXPECT_EQ(sample(out, l.gx, l.gy), std::strtod(g.expected, nullptr));
    }
}

TEST(NormalBlendGolden, EveryPublishedValueThroughTheDriver)
{
    for (const Golden& g : kGolden) {
        for (const Layout& l : kLayouts) {
            runGolden(g, l, false);
            // The second run overwrites the backdrop and must give the same value as the run with
            // a separate destination.
            if (g.r == g.x) runGolden(g, l, true);
        }
    }
}

}  // namespace
}  // namespace Nemro::BlendTest
