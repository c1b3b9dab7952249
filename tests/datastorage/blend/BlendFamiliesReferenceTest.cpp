// Subtract, Divide, Difference, Exclusion, Overlay, Hard Light, Soft Light, Color Burn, Color
// Dodge and Linear Dodge against an independent double-precision reference: the separable
// source-over of the W3C compositing and blending recommendation,
//   co = (1 - ab) as cs + (1 - as) ab cb + ab as B(cb, cs),  ao = ab + as - ab as,  r = co / ao
// with the recommendation's blend functions (difference, exclusion, overlay, hard light, soft
// light, color burn, color dodge) and the plain ones of the others (subtract max(cb - cs, 0),
// divide 1 when cb >= cs else cb / cs, linear dodge min(1, cb + cs)); as is the source alpha
// times the working opacity. Soft Light evaluates the recommendation's function on the stored
// backdrop colour in its premultiplied form, which equals the reference wherever ab > 0. The
// inverted runs (CMYK colour channels) are compared with 1 - r of the complemented colours.
//
// Agreement is measured on the premultiplied colour r ao, in code values of the coarser of the
// working type and the result type. Bounds:
//   8-bit  (working or result type): 3 codes (the premultiplied colours or the triple
//          products are rounded, the blend value of divide and the dodges is a rounded
//          quotient, and the last quotient by the union alpha is truncated); 4 codes for
//          overlay and hard light, whose term doubles a rounded product
//   16-bit (working and result type): the same, 3 codes and 4 for overlay and hard light
//   float  (working and result type): 1e-5 for every mode
// The 8-bit grid is dense: every backdrop and source colour against 10 alphas each side, at
// full opacity and at 0.7, plain and inverted; 16-bit extremes of all four samples exercise the
// widest intermediates; every mix of sample types is sampled at random.
#include <algorithm>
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

double hardLight(double cb, double cs)
{
    return cs <= 0.5 ? 2 * cb * cs : 1 - 2 * (1 - cb) * (1 - cs);
}

double blendFunction(Fam f, double cb, double cs)
{
    switch (f) {
    case Sub: return std::max(cb - cs, 0.0);
    case Div: return cb >= cs ? 1.0 : cb / cs;
    case Dif: return std::abs(cb - cs);
    case Exc: return cb + cs - 2 * cb * cs;
    case Ovl: return hardLight(cs, cb);
    case Hard: return hardLight(cb, cs);
    case Soft: {
        if (cs <= 0.5) return cb - (1 - 2 * cs) * cb * (1 - cb);
        const double d = cb <= 0.25 ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
        return cb + (2 * cs - 1) * (d - cb);
    }
    case Burn:
        if (cb >= 1) return 1;
        if (cs <= 0) return 0;
        return 1 - std::min(1.0, (1 - cb) / cs);
    case Dodge:
        if (cb <= 0) return 0;
        if (cs >= 1) return 1;
        return std::min(1.0, cb / (1 - cs));
    default: return std::min(1.0, cb + cs);
    }
}

struct Ref {
    double co, ao;
};

// Color Burn and Color Dodge are discontinuous where the source colour reaches 0 (burn) or 1
// (dodge): B jumps to 1 for a backdrop at full value (burn) or above 0 (dodge). The operations
// decide these points on the premultiplied colours as the working type holds them (a source
// whose premultiplied colour rounds to 0, or to its alpha), which the recommendation leaves to
// exact arithmetic; the reference takes the same decision there and the formula elsewhere.
double premultiplied(double c, double a, int w)
{
    if (w == -3) return double(float(c) * float(a));
    const double m = maxOf(w);
    return std::floor(c * m * a * m / m + 0.5);
}

double blendAt(Fam f, double cb, double ab, double cs, double as, int w)
{
    // The alpha as the working type holds it.
    auto held = [w](double a) { return w == -3 ? double(float(a)) : a * maxOf(w); };
    if (f == Burn && premultiplied(cs, as, w) == 0) return premultiplied(cb, ab, w) == held(ab) ? 1 : 0;
    if (f == Dodge && premultiplied(cs, as, w) >= held(as)) return premultiplied(cb, ab, w) != 0 ? 1 : 0;
    return blendFunction(f, cb, cs);
}

Ref reference(Fam f, double cb, double ab, double cs, double as, int w)
{
    return {(1 - ab) * as * cs + (1 - as) * ab * cb + ab * as * blendAt(f, cb, ab, cs, as, w), ab + as - ab * as};
}

// Overlay and Hard Light double a rounded product, so their integer bound is one code wider.
double boundOf(Fam f, int coarse)
{
    if (coarse == -3) return 1e-5;
    return f == Ovl || f == Hard ? 4.0 : 3.0;
}

int workingType(int x, int s, int a) { return std::min({x, s, a}); }

double workingOpacity(float opacity, int w)
{
    if (w == -3) return opacity;
    const float t = opacity * float(maxOf(w)) + 0.5f;
    return std::floor(double(t)) / maxOf(w);
}

double scaledAlpha(double as, double q, int w)
{
    if (w == -3) return double(float(as) * float(q));
    const double m = maxOf(w);
    return std::floor(as * m * q * m / m + 0.5) / m;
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

// The four channels' samples, read once for several runs.
struct Values {
    std::vector<double> cb, ab, cs, as;
};

Values valuesOf(const Channel4& c) { return {readAll(c.cb), readAll(c.ab), readAll(c.cs), readAll(c.as)}; }

// Compares a run's results with the reference; false after the first sample out of bounds.
bool compare(Fam f, bool inverted, int r, float opacity, const Channel4& c, const Values& v, const std::string& what)
{
    const DataChannel out = run(f, inverted, r, opacity, c);
    const std::vector<double> vr = readAll(out);
    const std::vector<double>&vcb = v.cb, &vab = v.ab, &vcs = v.cs, &vas = v.as;
    const int w = workingType(c.cb.type(), c.cs.type(), c.as.type());
    const int coarse = std::max(w, r);
    const double code = coarse == -3 ? 1.0 : 1.0 / maxOf(coarse);
    const double bound = boundOf(f, coarse);
    const double q = workingOpacity(opacity, w);
    for (size_t i = 0; i < vr.size(); ++i) {
        double fcb = vcb[i] / maxOf(c.cb.type()), fcs = vcs[i] / maxOf(c.cs.type());
        const double fab = vab[i] / maxOf(c.ab.type());
        const double fas = scaledAlpha(vas[i] / maxOf(c.as.type()), q, w);
        double got = vr[i] / maxOf(r);
        if (fas == 0) {
            if (got != fcb && std::abs(got - fcb) > 1.0 / maxOf(std::max(r, c.cb.type())) + 1e-7) {
                ADD_FAILURE() << kNames[f] << " " << what << " at " << i << ": transparent source gives " << got
                              << " for the backdrop " << fcb;
                return false;
            }
            continue;
        }
        if (inverted) {
            fcb = 1 - fcb;
            fcs = 1 - fcs;
            got = 1 - got;
        }
        const Ref ref = reference(f, fcb, fab, fcs, fas, w);
        const double err = std::abs(got * ref.ao - ref.co) / code;
        if (!(err <= bound)) {
            ADD_FAILURE() << kNames[f] << (inverted ? " inverted " : " ") << what << " at " << i << ": (" << vcb[i]
                          << ", " << vab[i] << ", " << vcs[i] << ", " << vas[i] << ") gives " << vr[i]
                          << ", reference " << (inverted ? 1 - ref.co / ref.ao : ref.co / ref.ao) * maxOf(r)
                          << " (error " << err << " codes)";
            return false;
        }
    }
    return true;
}

TEST(BlendFamiliesReference, DenseEightBitGrid)
{
    const int alphas[] = {0, 1, 3, 17, 64, 127, 128, 200, 254, 255};
    const SizeT<int> size(256, 256);
    Channel4 c{DataChannel(size, -1), DataChannel(size, -1), DataChannel(size, -1), DataChannel(size, -1)};
    fillFrom(c.cb, [](int x, int) { return x; });
    fillFrom(c.cs, [](int, int y) { return y; });
    for (int ab : alphas)
        for (int as : alphas) {
            fillAll(c.ab, ab);
            fillAll(c.as, as);
            const Values v = valuesOf(c);
            for (Fam f : kFamilies)
                for (bool inverted : {false, true})
                    for (float opacity : {1.0f, 0.7f})
                        for (int r : {-1, -3}) {
                            if (inverted && r == -3) continue;
                            ASSERT_TRUE(compare(f, inverted, r, opacity, c, v,
                                                "8-bit ab " + std::to_string(ab) + " as " + std::to_string(as) +
                                                    " opacity " + std::to_string(opacity) + " result " +
                                                    std::to_string(r)));
                        }
        }
}

TEST(BlendFamiliesReference, SixteenBitExtremes)
{
    const double v[] = {0, 1, 2, 257, 32767, 32768, 65533, 65534, 65535};
    const int n = 9;
    const Channel4 c = extremeChannels16(v, n);
    const Values values = valuesOf(c);
    for (Fam f : kFamilies)
        for (bool inverted : {false, true})
            for (float opacity : {1.0f, 65534.0f / 65535.0f, 0.5f})
                for (int r : {-1, -2, -3})
                    EXPECT_TRUE(compare(f, inverted, r, opacity, c, values, "16-bit extremes"));
}

TEST(BlendFamiliesReference, EveryTypeMixAtRandom)
{
    Random rng(2514);
    const int codes[] = {-1, -2, -3};
    const SizeT<int> size(65, 63);
    for (Fam f : kFamilies)
        for (int r : codes)
            for (int x : codes)
                for (int s : codes)
                    for (int a : codes) {
                        const Channel4 c = randomChannels(rng, size, x, s, a);
                        const float opacity = rng.chance(0.5) ? 1.0f : float(rng.uniformReal(0.05, 0.95));
                        const bool inverted = rng.chance(0.5);
                        EXPECT_TRUE(compare(f, inverted, r, opacity, c, valuesOf(c),
                                            "types " + typesText(r, x, s, a) + " opacity " + std::to_string(opacity)));
                    }
}

}  // namespace
}  // namespace Nemro::BlendTest
