// Darken, Multiply, Lighten and Screen against an independent double-precision reference:
// the separable source-over of the W3C compositing and blending recommendation,
//   co = (1 - ab) as cs + (1 - as) ab cb + ab as B(cb, cs),  ao = ab + as - ab as,  r = co / ao
// with B = min, cb cs, max and cb + cs - cb cs, as the source alpha times the working opacity.
//
// Agreement is measured on the premultiplied colour r ao, in code values of the coarser of the
// working type and the result type (the composite carries no more precision than that). Bounds:
//   8-bit  (working or result type): 3 codes for every mode (darken and lighten round three
//          triple products with the addend 32258, which leans low; multiply and screen round the
//          premultiplied colours before multiplying them; then the quotient is truncated)
//   16-bit (working and result type): 3 codes for every mode
//   float  (working and result type): 1e-5 for every mode
// The 8-bit grid is dense: every backdrop and source colour against 10 alphas each side, at
// full opacity and at 0.7; 16-bit extremes (0, 1, 2, half, max - 2 .. max) of all four samples
// exercise the widest intermediates; every mix of sample types is sampled at random.
//
// Faults: a transparent source inside a computed block keeps the backdrop exactly and a
// transparent backdrop gives the source exactly, so results do not depend on the tiling;
// float-to-integer results saturate and NaN gives 0.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BlendCases.h"
#include "ChannelSamples.h"
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/engine/DataProcessing.h"
#include "support/Random.h"

namespace Nemro::BlendTest {
namespace {

using namespace Nemro::DataStorage;
using Nemro::Detail::PointT;
using Nemro::Detail::SizeT;
using Nemro::TestSupport::Random;

enum Fam { D, M, L, S };
const Fam kFamilies[] = {D, M, L, S};
const char* kNames[] = {"darken", "multiply", "lighten", "screen"};

BlendFactory factoryOf(Fam f)
{
    switch (f) {
    case D: return &GetDataProcessing_darken;
    case M: return &GetDataProcessing_multiply;
    case L: return &GetDataProcessing_lighten;
    default: return &GetDataProcessing_screen;
    }
}

double blendFunction(Fam f, double cb, double cs)
{
    switch (f) {
    case D: return std::min(cb, cs);
    case M: return cb * cs;
    case L: return std::max(cb, cs);
    default: return cb + cs - cb * cs;
    }
}

// The premultiplied reference colour and the union alpha.
struct Ref {
    double co, ao;
};

Ref reference(Fam f, double cb, double ab, double cs, double as)
{
    return {(1 - ab) * as * cs + (1 - as) * ab * cb + ab * as * blendFunction(f, cb, cs), ab + as - ab * as};
}

int workingType(int x, int s, int a) { return std::min({x, s, a}); }

double workingOpacity(float opacity, int w)
{
    if (w == -3) return opacity;
    // The opacity is quantised in single precision (0.7 gives 179, not 178).
    const float t = opacity * float(maxOf(w)) + 0.5f;
    return std::floor(double(t)) / maxOf(w);
}

// Rounded product in the working type of two fractions (the opacity scaling of the alpha).
double scaledAlpha(double as, double q, int w)
{
    if (w == -3) return double(float(as) * float(q));
    const double m = maxOf(w);
    return std::floor(as * m * q * m / m + 0.5) / m;
}

DataChannel run(Fam f, int r, float opacity, const DataChannel& cb, const DataChannel& ab, const DataChannel& cs,
                const DataChannel& as)
{
    DataProcessingPtr op = factoryOf(f)(r, cb.type(), ab.type(), cs.type(), as.type());
    DataChannel out(SizeT<int>(cb.width(), cb.height()), r);
    if (!op) return out;
    op->setOpacity(opacity);
    DataProcessingResult result;
    result.channel = &out;
    result.region = tRegion<int>(out.bounds());
    DataProcessing(*op, result, DataProcessingArgument{&cb, PointT<int>(0, 0)},
                   DataProcessingArgument{&ab, PointT<int>(0, 0)}, DataProcessingArgument{&cs, PointT<int>(0, 0)},
                   DataProcessingArgument{&as, PointT<int>(0, 0)}, nullptr);
    return out;
}

// Compares a run's results with the reference; returns the largest premultiplied error in
// code values of the bound's type.
double compare(Fam f, int r, float opacity, const DataChannel& cb, const DataChannel& ab, const DataChannel& cs,
               const DataChannel& as, const std::string& what)
{
    const DataChannel out = run(f, r, opacity, cb, ab, cs, as);
    const std::vector<double> vr = readAll(out), vcb = readAll(cb), vab = readAll(ab), vcs = readAll(cs),
                              vas = readAll(as);
    const int w = workingType(cb.type(), cs.type(), as.type());
    const int coarse = std::max(w, r);
    const double code = coarse == -3 ? 1.0 : 1.0 / maxOf(coarse);
    const double bound = coarse == -1 ? 3.0 : (coarse == -2 ? 3.0 : 1e-5);
    const double q = workingOpacity(opacity, w);
    double worst = 0;
    for (size_t i = 0; i < vr.size(); ++i) {
        const double fcb = vcb[i] / maxOf(cb.type()), fab = vab[i] / maxOf(ab.type());
        const double fcs = vcs[i] / maxOf(cs.type()), fas = scaledAlpha(vas[i] / maxOf(as.type()), q, w);
        const Ref ref = reference(f, fcb, fab, fcs, fas);
        const double got = vr[i] / maxOf(r);
        if (ref.ao == 0) {
            EXPECT_NEAR(got, fcb, 1.0 / maxOf(std::max(r, cb.type())) + 1e-7) << what << " at " << i;
            continue;
        }
        const double err = std::abs(got * ref.ao - ref.co) / code;
        worst = std::max(worst, err);
        if (err > bound) {
            ADD_FAILURE() << kNames[f] << " " << what << " at " << i << ": (" << vcb[i] << ", " << vab[i] << ", "
                          << vcs[i] << ", " << vas[i] << ") gives " << vr[i] << ", reference "
                          << ref.co / ref.ao * maxOf(r) << " (error " << err << " codes)";
            return worst;
        }
    }
    return worst;
}

TEST(SeparableBlendReference, DenseEightBitGrid)
{
    const int alphas[] = {0, 1, 3, 17, 64, 127, 128, 200, 254, 255};
    const SizeT<int> size(256, 256);
    Channel4 c{DataChannel(size, -1), DataChannel(size, -1), DataChannel(size, -1), DataChannel(size, -1)};
    fillFrom(c.cb, [](int x, int) { return x; });
    fillFrom(c.cs, [](int, int y) { return y; });
    for (Fam f : kFamilies)
        for (int ab : alphas)
            for (int as : alphas) {
                fillAll(c.ab, ab);
                fillAll(c.as, as);
                for (float opacity : {1.0f, 0.7f})
                    for (int r : {-1, -3})
                        compare(f, r, opacity, c.cb, c.ab, c.cs, c.as,
                                "8-bit ab " + std::to_string(ab) + " as " + std::to_string(as) + " opacity " +
                                    std::to_string(opacity) + " result " + std::to_string(r));
            }
}

TEST(SeparableBlendReference, SixteenBitExtremes)
{
    const double v[] = {0, 1, 2, 257, 32767, 32768, 65533, 65534, 65535};
    const int n = 9;
    const Channel4 c = extremeChannels16(v, n);
    for (Fam f : kFamilies)
        for (float opacity : {1.0f, 65534.0f / 65535.0f, 0.5f})
            for (int r : {-1, -2, -3}) compare(f, r, opacity, c.cb, c.ab, c.cs, c.as, "16-bit extremes");
}

TEST(SeparableBlendReference, EveryTypeMixAtRandom)
{
    Random rng(2512);
    const int codes[] = {-1, -2, -3};
    const SizeT<int> size(65, 63);
    for (Fam f : kFamilies)
        for (int r : codes)
            for (int x : codes)
                for (int s : codes)
                    for (int a : codes) {
                        const Channel4 c = randomChannels(rng, size, x, s, a);
                        const float opacity = rng.chance(0.5) ? 1.0f : float(rng.uniformReal(0.05, 0.95));
                        compare(f, r, opacity, c.cb, c.ab, c.cs, c.as,
                                "types " + typesText(r, x, s, a) + " opacity " + std::to_string(opacity));
                    }
}

// Inside computed blocks (each tile holds other values too), a source alpha of 0 (or one that
// the opacity scales to 0) keeps the backdrop colour exactly, as the shortcut's copy of a
// transparent tile does; a backdrop alpha of 0 gives the source colour exactly.
TEST(SeparableBlendFaults, TransparentSourceKeepsBackdropAndTransparentBackdropGivesSource)
{
    Random rng(77);
    const int codes[] = {-1, -2, -3};
    const SizeT<int> size(130, 70);
    for (Fam f : kFamilies)
        for (int r : codes)
            for (int x : codes)
                for (int s : codes)
                    for (int a : codes) {
                        SCOPED_TRACE(std::string(kNames[f]) + " " + typesText(r, x, s, a));
                        Channel4 c{DataChannel(size, x), DataChannel(size, x), DataChannel(size, s), DataChannel(size, a)};
                        fillFrom(c.cb, [&](int, int) { return randomValue(rng, x); });
                        fillFrom(c.cs, [&](int, int) { return randomValue(rng, s); });
                        // Source alpha 0 on the left half, backdrop alpha 0 on the right half.
                        fillFrom(c.as, [&](int px, int) { return px < 65 ? 0.0 : std::max(randomValue(rng, a), a == -3 ? 0.01 : 2.0); });
                        fillFrom(c.ab, [&](int px, int) { return px >= 65 ? 0.0 : randomValue(rng, x); });
                        setSample(c.as, 3, 3, maxOf(a));  // no tile of the left half holds one value
                        setSample(c.as, 3, 66, maxOf(a));
                        setSample(c.as, 67, 3, 0.0);
                        const DataChannel out = run(f, r, 0.6f, c.cb, c.ab, c.cs, c.as);
                        const std::vector<double> vr = readAll(out), vcb = readAll(c.cb), vcs = readAll(c.cs),
                                                  vas = readAll(c.as);
                        for (int y = 0; y < size.height; ++y)
                            for (int px = 0; px < size.width; ++px) {
                                const size_t i = size_t(y) * size.width + px;
                                if ((px == 3 && (y == 3 || y == 66)) || (px == 67 && y == 3)) continue;
                                const double want = px < 65 ? convertSample(x, r, vcb[i]) : convertSample(s, r, vcs[i]);
                                if (r == -3) {
                                    ASSERT_EQ(bitsOf(float(vr[i])), bitsOf(float(want))) << px << "," << y;
                                } else {
                                    ASSERT_EQ(vr[i], want) << px << "," << y << " as " << vas[i];
                                }
                            }
                    }
}

// The same image composited at the origin and shifted inside larger channels (so that the tile
// borders, and with them the uniform tiles that the driver shortcuts, fall elsewhere) gives
// bit-identical results.
TEST(SeparableBlendFaults, ResultsDoNotDependOnTiling)
{
    Random rng(64);
    const int codes[] = {-1, -2, -3};
    const SizeT<int> size(150, 140), big(150 + 37, 140 + 21);
    for (Fam f : kFamilies)
        for (int r : codes)
            for (int x : codes)
                for (int s : codes)
                    for (int a : codes) {
                        SCOPED_TRACE(std::string(kNames[f]) + " " + typesText(r, x, s, a));
                        // Tile-sized areas of one value (transparent, opaque) among random samples.
                        const TiledImages images(rng, size, x, s, a);
                        const Channel4 one = images.at(size, 0, 0), shifted = images.at(big, 37, 21);
                        const float opacity = rng.chance(0.5) ? 1.0f : 0.55f;
                        const std::vector<double> a0 = readAll(run(f, r, opacity, one.cb, one.ab, one.cs, one.as));
                        const std::vector<double> a1 =
                            readAll(run(f, r, opacity, shifted.cb, shifted.ab, shifted.cs, shifted.as));
                        expectSameAtOffset(a0, size, a1, big.width, 37, 21, r);
                    }
}

// Float composites outside 0..1 saturate into integer results and NaN gives 0 (a plain
// conversion would keep the low bits of the integer); in-range values are untouched.
TEST(SeparableBlendFaults, FloatToIntegerResultsSaturate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Row {
        Fam f;
        float cb, ab, cs, as;
        double r8, r16;
    };
    const Row rows[] = {
        {M, -0.5f, 1, 1, 1, 0, 0},          // -0.5 would keep the low bits 128 / 32768
        {M, 0.5f, 0.5f, -1, 1, 0, 0},       // -0.75
        {M, -1.5f, 1, 1, 1, 0, 0},
        {M, 0.5f, 1, nan, 1, 0, 0},
        {D, nan, 1, 0.5f, 1, 0, 0},
        {L, 0.5f, 1, nan, 1, 0, 0},
        {S, 0.5f, nan, 0.5f, 1, 0, 0},
        {M, -inf, 1, 1, 1, 0, 0},
        {S, 2.0f, 1, 0.5f, 1, 255, 65535},
        {M, 1e30f, 1, 0.5f, 1, 255, 65535},
        {M, 1.5f, 1, 0.5f, 1, 191, 49151},  // in range: unchanged
    };
    const SizeT<int> size(66, 66);
    for (const Row& row : rows)
        for (int r : {-1, -2}) {
            SCOPED_TRACE(std::string(kNames[row.f]) + " (" + std::to_string(row.cb) + ", " + std::to_string(row.ab) +
                         ", " + std::to_string(row.cs) + ", " + std::to_string(row.as) + ") result " +
                         std::to_string(r));
            Channel4 c{DataChannel(size, -3), DataChannel(size, -3), DataChannel(size, -3), DataChannel(size, -3)};
            fillFrom(c.cb, [&](int px, int) { return px == 65 ? 0.25 : row.cb; });
            fillFrom(c.ab, [&](int, int) { return row.ab; });
            fillFrom(c.cs, [&](int, int) { return row.cs; });
            fillFrom(c.as, [&](int, int) { return row.as; });
            const DataChannel out = run(row.f, r, 1.0f, c.cb, c.ab, c.cs, c.as);
            EXPECT_EQ(sample(out, 7, 7), r == -1 ? row.r8 : row.r16);      // computed block
            EXPECT_EQ(sample(out, 7, 65), r == -1 ? row.r8 : row.r16);     // one value filling a block
        }
}

}  // namespace
}  // namespace Nemro::BlendTest
