// Faults the blend families must not have, for Subtract, Divide, Difference, Exclusion,
// Overlay, Hard Light, Soft Light, Color Burn, Color Dodge and Linear Dodge, plain and
// inverted:
// - a transparent source inside a computed block keeps the backdrop exactly and a transparent
//   backdrop gives the source exactly, so results do not depend on the tiling;
// - float composites outside 0..1 saturate into integer results and NaN gives 0;
// - Linear Dodge in float clamps exactly at 1 (tiny sums stay tiny);
// - Divide by a zero, denormal or negative float source colour never gives an infinity or NaN;
// - 16-bit intermediates never wrap (white over white, full alphas, at every opacity).
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlendCases.h"
#include "BlendTiles.h"
#include "support/Random.h"

namespace Nemro::BlendTest {
namespace {

using namespace Nemro::DataStorage;
using Nemro::TestSupport::Random;

enum Fam { Sub, Div, Dif, Exc, Ovl, Hard, Soft, Burn, Dodge, Plus };
const Fam kFamilies[] = {Sub, Div, Dif, Exc, Ovl, Hard, Soft, Burn, Dodge, Plus};
const char* const kNames[] = {"subtract", "divide",     "difference", "exclusion",   "overlay",
                              "hard light", "soft light", "color burn", "color dodge", "linear dodge"};

BlendFactory factoryOf(Fam f)
{
    const BlendFactory all[] = {&GetDataProcessing_subtract,   &GetDataProcessing_divide,
                                &GetDataProcessing_difference, &GetDataProcessing_exclusion,
                                &GetDataProcessing_overlay,    &GetDataProcessing_hard_light,
                                &GetDataProcessing_soft_light, &GetDataProcessing_color_burn,
                                &GetDataProcessing_color_dodge, &GetDataProcessing_plus};
    return all[f];
}

DataChannel run(Fam f, bool inverted, int r, float opacity, const Channel4& c)
{
    DataProcessingPtr op = factoryOf(f)(r, c.cb.type(), c.ab.type(), c.cs.type(), c.as.type());
    DataChannel out(SizeT<int>(c.cb.width(), c.cb.height()), r);
    if (!op) {
        ADD_FAILURE() << "no operation";
        return out;
    }
    op->setOpacity(opacity);
    op->invertedSamples = inverted;
    runBlend(*op, out, c.cb, c.ab, c.cs, c.as);
    return out;
}

std::string typesOf(Fam f, bool inverted, int r, int x, int s, int a)
{
    return std::string(kNames[f]) + (inverted ? " inverted " : " ") + typesText(r, x, s, a);
}

TEST(BlendFamiliesFaults, TransparentSourceKeepsBackdropAndTransparentBackdropGivesSource)
{
    Random rng(78);
    const int codes[] = {-1, -2, -3};
    const SizeT<int> size(130, 70);
    for (Fam f : kFamilies)
        for (bool inverted : {false, true})
            for (int r : codes)
                for (int x : codes)
                    for (int s : codes)
                        for (int a : codes) {
                            SCOPED_TRACE(typesOf(f, inverted, r, x, s, a));
                            Channel4 c{DataChannel(size, x), DataChannel(size, x), DataChannel(size, s),
                                       DataChannel(size, a)};
                            fillFrom(c.cb, [&](int, int) { return randomValue(rng, x); });
                            fillFrom(c.cs, [&](int, int) { return randomValue(rng, s); });
                            // Source alpha 0 on the left half, backdrop alpha 0 on the right half.
                            fillFrom(c.as, [&](int px, int) {
                                return px < 65 ? 0.0 : std::max(randomValue(rng, a), a == -3 ? 0.01 : 2.0);
                            });
                            fillFrom(c.ab, [&](int px, int) { return px >= 65 ? 0.0 : randomValue(rng, x); });
                            setSample(c.as, 3, 3, maxOf(a));  // no tile of the left half holds one value
                            setSample(c.as, 3, 66, maxOf(a));
                            setSample(c.as, 67, 3, 0.0);
                            const std::vector<double> vr = readAll(run(f, inverted, r, 0.6f, c)), vcb = readAll(c.cb),
                                                      vcs = readAll(c.cs);
                            for (int y = 0; y < size.height; ++y)
                                for (int px = 0; px < size.width; ++px) {
                                    const size_t i = size_t(y) * size.width + px;
                                    if ((px == 3 && (y == 3 || y == 66)) || (px == 67 && y == 3)) continue;
                                    const double want =
                                        px < 65 ? convertSample(x, r, vcb[i]) : convertSample(s, r, vcs[i]);
                                    if (r == -3) ASSERT_EQ(bitsOf(float(vr[i])), bitsOf(float(want))) << px << "," << y;
                                    else ASSERT_EQ(vr[i], want) << px << "," << y;
                                }
                        }
}

// The same image composited at the origin and shifted inside larger channels (so that the tile
// borders, and with them the uniform tiles that the driver shortcuts, fall elsewhere) gives
// bit-identical results.
TEST(BlendFamiliesFaults, ResultsDoNotDependOnTiling)
{
    Random rng(65);
    const int codes[] = {-1, -2, -3};
    const SizeT<int> size(150, 140), big(150 + 37, 140 + 21);
    for (Fam f : kFamilies)
        for (int r : codes)
            for (int x : codes)
                for (int s : codes)
                    for (int a : codes) {
                        const bool inverted = rng.chance(0.5);
                        SCOPED_TRACE(typesOf(f, inverted, r, x, s, a));
                        const TiledImages images(rng, size, x, s, a);
                        const Channel4 one = images.at(size, 0, 0), shifted = images.at(big, 37, 21);
                        const float opacity = rng.chance(0.5) ? 1.0f : 0.55f;
                        const std::vector<double> a0 = readAll(run(f, inverted, r, opacity, one));
                        const std::vector<double> a1 = readAll(run(f, inverted, r, opacity, shifted));
                        expectSameAtOffset(a0, size, a1, big.width, 37, 21, r);
                    }
}

// One float pixel computed in a block of other values and filling a whole block.
double onePixel(Fam f, bool inverted, int r, float cb, float ab, float cs, float as)
{
    const SizeT<int> size(66, 66);
    Channel4 c{DataChannel(size, -3), DataChannel(size, -3), DataChannel(size, -3), DataChannel(size, -3)};
    fillFrom(c.cb, [&](int px, int) { return px == 65 ? 0.25 : double(cb); });
    fillFrom(c.ab, [&](int, int) { return ab; });
    fillFrom(c.cs, [&](int, int) { return cs; });
    fillFrom(c.as, [&](int, int) { return as; });
    const DataChannel out = run(f, inverted, r, 1.0f, c);
    const double inBlock = sample(out, 7, 7), filled = sample(out, 7, 65);
    EXPECT_EQ(r == -3 ? double(bitsOf(float(inBlock))) : inBlock, r == -3 ? double(bitsOf(float(filled))) : filled);
    return inBlock;
}

// Float composites outside 0..1 saturate into integer results and NaN gives 0 (a plain
// conversion would keep the low bits of the integer); in-range values are untouched.
TEST(BlendFamiliesFaults, FloatToIntegerResultsSaturate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        Fam f;
        bool inverted;
        float cb, ab, cs, as;
        double r8, r16;
    };
    const Row rows[] = {
        {Sub, false, -1.0f, 0.5f, -1.0f, 1, 0, 0},   // -0.5 would keep the low bits 128 / 32768
        {Ovl, false, -0.5f, 1, 0.5f, 1, 0, 0},       // -0.5
        {Burn, false, 0.2f, 1, -0.5f, 1, 255, 65535},
        {Exc, false, 0.5f, 1, nan, 1, 0, 0},
        {Dif, false, nan, 1, 0.5f, 1, 0, 0},
        {Soft, false, 0.5f, nan, 0.5f, 1, 0, 0},
        {Hard, false, 0.5f, 1, nan, 1, 0, 0},
        {Dodge, false, 0.5f, 1, nan, 1, 0, 0},
        {Plus, false, -0.5f, 1, 0, 0.5f, 0, 0},      // -0.25
        {Sub, true, 1.5f, 1, 0.25f, 0.5f, 255, 65535},  // -0.25 of the complements, then complemented
        {Div, false, -0.5f, 1, 0.5f, 1, 0, 0},       // -1
        {Sub, false, 0.75f, 1, 0.25f, 1, 128, 32768},  // in range: unchanged
    };
    for (const Row& row : rows)
        for (int r : {-1, -2}) {
            SCOPED_TRACE(std::string(kNames[row.f]) + (row.inverted ? " inverted" : "") + " (" +
                         std::to_string(row.cb) + ", " + std::to_string(row.ab) + ", " + std::to_string(row.cs) +
                         ", " + std::to_string(row.as) + ") result " + std::to_string(r));
            EXPECT_EQ(onePixel(row.f, row.inverted, r, row.cb, row.ab, row.cs, row.as), r == -1 ? row.r8 : row.r16);
        }
}

// Float results carry a NaN sample of a covered pixel through as NaN, plain and inverted: a NaN
// backdrop colour, a NaN backdrop alpha, or a NaN source colour over an opaque backdrop.
TEST(BlendFamiliesFaults, NaNSamplesOfCoveredPixelsGiveNaNInFloat)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Fam f : kFamilies)
        for (bool inverted : {false, true}) {
            SCOPED_TRACE(std::string(kNames[f]) + (inverted ? " inverted" : ""));
            EXPECT_TRUE(std::isnan(onePixel(f, inverted, -3, nan, 1, 0.5f, 1)));
            EXPECT_TRUE(std::isnan(onePixel(f, inverted, -3, 0.3f, nan, 0.5f, 1)));
            EXPECT_TRUE(std::isnan(onePixel(f, inverted, -3, 0.3f, 1, 0.5f, nan)));
            EXPECT_TRUE(std::isnan(onePixel(f, inverted, -3, 0.3f, 1, nan, 1)));
        }
}

// Linear Dodge in float: sums above 1 give exactly 1, sums below 0 give 0, and every sum in
// between, tiny ones included, comes through unchanged (opaque pixels give the sum itself).
TEST(BlendFamiliesFaults, LinearDodgeClampsExactlyInFloat)
{
    Random rng(23);
    for (int i = 0; i < 2000; ++i) {
        float cb = float(rng.uniformReal(0.0, 1.0)), cs = float(rng.uniformReal(0.0, 1.0));
        if (i % 4 == 0) cb = std::ldexp(cb, -rng.uniform(10, 120));
        if (i % 4 == 1) cs = std::ldexp(cs, -rng.uniform(10, 120));
        const float sum = cb + cs;
        const float want = sum > 1.0f ? 1.0f : sum;
        EXPECT_EQ(bitsOf(float(onePixel(Plus, false, -3, cb, 1, cs, 1))), bitsOf(want)) << cb << " + " << cs;
    }
    EXPECT_EQ(onePixel(Plus, false, -3, 1e-30f, 1, 1e-30f, 1), double(2e-30f));
    EXPECT_EQ(onePixel(Plus, false, -3, 3e7f, 1, 3e7f, 1), 1.0);      // the branchless form gave 0
    EXPECT_EQ(onePixel(Plus, false, -3, 1.05f, 1, 0.5f, 1), 1.0);
    EXPECT_EQ(onePixel(Plus, false, -3, 0.6f, 1, 0.5f, 1), 1.0);      // the branchless form gave 0.99999994
    EXPECT_EQ(onePixel(Plus, false, -3, -0.75f, 1, 0.5f, 0.5f), -0.375);
    EXPECT_EQ(onePixel(Plus, false, -1, 3e7f, 1, 3e7f, 1), 255.0);
}

// Divide by a zero, denormal or negative float source colour: finite results, and the rule
// for zero (full scale) where the source is not above 0.
TEST(BlendFamiliesFaults, DivideByZeroOrDenormalStaysFinite)
{
    const float denormal = std::numeric_limits<float>::denorm_min();
    const float sources[] = {0.0f, -0.0f, denormal, 1e-40f, -1e-40f, -0.5f};
    const float backdrops[] = {0.0f, -0.0f, -0.5f, -1e-30f, denormal, 1e-41f, 0.3f, 1.0f};
    for (float cs : sources)
        for (float cb : backdrops)
            for (float ab : {1.0f, 0.5f})
                for (float as : {1.0f, 0.25f})
                    for (bool inverted : {false, true}) {
                        const double got = onePixel(Div, inverted, -3, cb, ab, cs, as);
                        EXPECT_TRUE(std::isfinite(got)) << cb << " / " << cs << " alphas " << ab << ", " << as;
                    }
    EXPECT_EQ(onePixel(Div, false, -3, 0.3f, 1, 0.0f, 1), 1.0);
    EXPECT_EQ(onePixel(Div, false, -3, -0.5f, 1, 0.0f, 1), 1.0);
    EXPECT_EQ(onePixel(Div, false, -3, 0.0f, 1, denormal, 1), 0.0);
    EXPECT_EQ(onePixel(Div, false, -3, denormal, 1, 2 * denormal, 1), 0.5);
    EXPECT_EQ(onePixel(Div, false, -3, 0.3f, 1, 1e-40f, 1), 1.0);
}

// White over white and black under white, every alpha at its maximum, in the 16-bit working
// type at several opacities: products of three 16-bit samples never wrap.
TEST(BlendFamiliesFaults, SixteenBitIntermediatesDoNotWrap)
{
    struct Row {
        Fam f;
        double cb, cs, full;  // result at full opacity
    };
    const Row rows[] = {
        {Sub, 65535, 0, 65535},   {Sub, 65535, 65535, 0}, {Div, 65535, 65535, 65535}, {Div, 0, 65535, 0},
        {Dif, 65535, 0, 65535},   {Dif, 65535, 65535, 0}, {Exc, 65535, 65535, 0},     {Exc, 65535, 0, 65535},
        {Ovl, 65535, 65535, 65535}, {Hard, 0, 65535, 65535}, {Soft, 65535, 65535, 65535}, {Burn, 65535, 65535, 65535},
        {Dodge, 65535, 0, 65535}, {Plus, 65535, 65535, 65535},
    };
    const SizeT<int> size(64, 64);
    for (const Row& row : rows)
        for (float opacity : {1.0f, 65534.0f / 65535.0f, 0.5f}) {
            SCOPED_TRACE(std::string(kNames[row.f]) + " opacity " + std::to_string(opacity));
            Channel4 c{DataChannel(size, -2), DataChannel(size, -2), DataChannel(size, -2), DataChannel(size, -2)};
            fillFrom(c.cb, [&](int px, int) { return px == 63 ? 1.0 : row.cb; });
            fillAll(c.ab, 65535);
            fillAll(c.cs, row.cs);
            fillAll(c.as, 65535);
            const double got = sample(run(row.f, false, -2, opacity, c), 5, 5);
            // Between the backdrop and the full-opacity result (both ends included).
            const double lo = std::min(row.cb, row.full), hi = std::max(row.cb, row.full);
            EXPECT_GE(got, lo - 1);
            EXPECT_LE(got, hi + 1);
            if (opacity == 1.0f) {
                EXPECT_EQ(got, row.full);
            }
        }
}

}  // namespace
}  // namespace Nemro::BlendTest
