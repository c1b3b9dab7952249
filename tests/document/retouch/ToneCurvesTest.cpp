/*
 * Checks makeBuffer, which applies dodge, burn and sponge to a buffer in place, against formulas
 * evaluated in long double. For dodge and burn, refCurve gives the curve on a 0..1 scale, and
 * refTone adds the CMYK complement, the rounding and the clamp around it. The sponge has its own
 * reference, which scales the chroma of whole RGB pixels. As the buffer is overwritten, the tests
 * keep or rebuild the input before they compute a reference. Fixed values and settings that must
 * change nothing complete the checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "document/retouch/ToneCurves.h"
#include "support/Random.h"

using namespace Nemro::Document::Retouch;

namespace {

// Independent reference: the published curves in long double, one case per mode and range.
long double refCurve(RepaintMode mode, int range, long double k, long double s, bool& applies)
{
    // Ranges 1, 2 and 3 have the curves that KnownValues expects of Shadows, Midtones and
    // Highlights. Any other range clears the flag, which tells the caller to leave the sample
    // exactly as it is rather than round it. Burn in range 1 divides by 1 - s / 3, which stays at
    // or above 2/3 for strengths up to 1.
    applies = true;
    if (mode == RepaintMode::Dodge && range == 1) return k * (1 - s / 3) + s / 3;
    if (mode == RepaintMode::Dodge && range == 2) return std::pow(k, 1 / (1 + s));
    if (mode == RepaintMode::Dodge && range == 3) return k * (1 + s / 3);
    if (mode == RepaintMode::Burn && range == 1) return (k - s / 3) / (1 - s / 3);
    if (mode == RepaintMode::Burn && range == 2) return std::pow(k, 1 + s / 3);
    if (mode == RepaintMode::Burn && range == 3) return k * (1 - s / 3);
    applies = false;
    return k;
}

// Reference sample for a full scale M; `nearHalf` reports a value on a rounding boundary.
long double refTone(RepaintMode mode, int range, long double x, long double M, long double s, bool cmyk,
                    bool& nearHalf)
{
    bool applies = false;
    // CMYK samples are amounts of ink, so the curve works on the complement and the result is
    // turned back at the end.
    const long double k = cmyk ? (M - x) / M : x / M;
    long double y = refCurve(mode, range, k, s, applies);
    nearHalf = false;
    if (!applies) return x;
    long double v = y * M;
    if (M > 1) {
        const long double frac = v - std::floor(v);
        // On a rounding boundary, lower precision may fall to either side. Dodge in range 1 with
        // strength 0.5 takes 0 to 255 x 0.5 / 3 = 42.5: the reference says 43, and 42 is accepted
        // as well.
        nearHalf = std::fabs(frac - 0.5L) < 1e-7L;
        // Halves are rounded away from zero. Negative values occur when burning dark samples and
        // are clamped on the next line. A full scale of 1 means float samples, which are not
        // rounded.
        v = v < 0 ? -std::floor(-v + 0.5L) : std::floor(v + 0.5L);
    }
    // The clamp comes before the complement is undone, so CMYK results stay within 0..M too.
    v = std::min(std::max(v, 0.0L), M);
    return cmyk ? M - v : v;
}

struct ToneCase {
    RepaintMode mode;
    int range;
};

// Ranges 0 and 7 have no curve, so these cases expect each sample back unchanged.
const ToneCase kToneCases[] = {
    {RepaintMode::Dodge, 1}, {RepaintMode::Dodge, 2}, {RepaintMode::Dodge, 3}, {RepaintMode::Dodge, 0},
    {RepaintMode::Burn, 1},  {RepaintMode::Burn, 2},  {RepaintMode::Burn, 3},  {RepaintMode::Burn, 7},
};
const float kStrengths[] = {0.01f, 0.3f, 0.5f, 0.77f, 1.0f};

TEST(ToneCurves, EightBitExhaustiveAgainstReference)
{
    std::vector<uint8_t> all(256);
    for (const ToneCase& c : kToneCases)
        for (float s : kStrengths)
            for (bool cmyk : {false, true}) {
                // Refilled for each combination, because makeBuffer overwrote the samples in the
                // round before.
                for (int x = 0; x < 256; ++x) all[std::size_t(x)] = uint8_t(x);
                RepaintSettings set{c.mode, c.range, Saturate, s, cmyk};
                makeBuffer<uint8_t>(all.data(), 256, 1, set);
                for (int x = 0; x < 256; ++x) {
                    bool nearHalf = false;
                    const long double ref = refTone(c.mode, c.range, x, 255, s, cmyk, nearHalf);
                    const long double tol = nearHalf ? 1 : 0;
                    EXPECT_LE(std::fabs(all[std::size_t(x)] - ref), tol)
                        << "mode " << int(c.mode) << " range " << c.range << " s " << s << " cmyk " << cmyk
                        << " x " << x;
                }
            }
}

TEST(ToneCurves, SixteenBitAndFloatRandomAgainstReference)
{
    Nemro::TestSupport::Random rnd(29017);
    for (const ToneCase& c : kToneCases)
        for (float s : kStrengths)
            for (bool cmyk : {false, true}) {
                // Small buffers take the per-sample road, large ones the table.
                for (int count : {3, 70000}) {
                    std::vector<uint16_t> w(static_cast<std::size_t>(count));
                    std::vector<float> f(static_cast<std::size_t>(count));
                    for (auto& v : w) v = uint16_t(rnd.uniform(0, 65535));
                    for (auto& v : f) v = float(rnd.uniformReal(0.0, 1.0));
                    w[0] = 0;
                    // Puts both ends of the scale into even the smallest buffer, where random
                    // values would rarely hit them.
                    if (count > 2) w[1] = 65535, f[1] = 1.0f, f[2] = 0.0f;
                    const std::vector<uint16_t> w0 = w;
                    const std::vector<float> f0 = f;
                    RepaintSettings set{c.mode, c.range, Saturate, s, cmyk};
                    makeBuffer<uint16_t>(w.data(), count, 1, set);
                    // The float buffer goes through the same settings, and its reference uses a
                    // full scale of 1, so there is no rounding boundary to allow for.
                    makeBuffer<float>(f.data(), count, 1, set);
                    for (int i = 0; i < count; ++i) {
                        bool nearHalf = false;
                        const long double ref = refTone(c.mode, c.range, w0[std::size_t(i)], 65535, s, cmyk, nearHalf);
                        ASSERT_LE(std::fabs(w[std::size_t(i)] - ref), nearHalf ? 1 : 0)
                            << "mode " << int(c.mode) << " range " << c.range << " s " << s << " x " << w0[std::size_t(i)];
                        const long double fref = refTone(c.mode, c.range, f0[std::size_t(i)], 1, s, cmyk, nearHalf);
                        ASSERT_NEAR(f[std::size_t(i)], double(fref), 1e-6)
                            << "mode " << int(c.mode) << " range " << c.range << " s " << s << " x " << f0[std::size_t(i)];
                    }
                }
            }
}

// Worked results that do not depend on the reference above. Burning midtones at full strength
// takes 128 to 255 x (128 / 255)^(4/3) = 101.7, stored as 102. In the CMYK case, full ink 255 has
// the complement 0, which dodging shadows lifts to 85, and 255 - 85 = 170.
TEST(ToneCurves, KnownValues)
{
    struct Case {
        RepaintMode mode;
        int range;
        float s;
        bool cmyk;
        uint8_t in, out;
    } cases[] = {
        {RepaintMode::Dodge, Midtones, 1.0f, false, 64, 128},   // exponent 0.5
        {RepaintMode::Burn, Midtones, 1.0f, false, 128, 102},   // exponent 4/3
        {RepaintMode::Burn, Shadows, 1.0f, false, 85, 0},       // at or below a third: black
        {RepaintMode::Burn, Shadows, 1.0f, false, 40, 0},
        {RepaintMode::Dodge, Shadows, 1.0f, false, 0, 85},      // black lifted
        {RepaintMode::Dodge, Highlights, 1.0f, false, 255, 255},  // clamped
        {RepaintMode::Dodge, Shadows, 1.0f, true, 255, 170},    // full ink lowered on the complement
        {RepaintMode::Burn, Highlights, 1.0f, true, 0, 85},     // no ink raised
    };
    for (const Case& c : cases) {
        uint8_t v = c.in;
        makeBuffer<uint8_t>(&v, 1, 1, RepaintSettings{c.mode, c.range, Saturate, c.s, c.cmyk});
        EXPECT_EQ(int(v), int(c.out)) << int(c.mode) << " range " << c.range << " in " << int(c.in);
    }
}

// Dodge lightens and so removes ink, burn adds it. An ink of 128 has the complement 127; at
// strength 0.5 dodge turns that into 160 and burn into 113, which gives inks of 95 and 142.
// Equality is allowed because a small change near the ends can be lost in rounding.
TEST(ToneCurves, CmykDodgeLowersInkBurnRaisesIt)
{
    for (int x = 1; x < 255; ++x) {
        uint8_t d = uint8_t(x), b = uint8_t(x);
        makeBuffer<uint8_t>(&d, 1, 1, RepaintSettings{RepaintMode::Dodge, Midtones, Saturate, 0.5f, true});
        makeBuffer<uint8_t>(&b, 1, 1, RepaintSettings{RepaintMode::Burn, Midtones, Saturate, 0.5f, true});
        EXPECT_LE(d, x);
        EXPECT_GE(b, x);
    }
}

// Sponge reference: JFIF full-range YCbCr with the chroma scaled, in long double.
template <typename T>
void refSponge(const T* in, long double* out, long double M, long double g)
{
    const long double R = in[0], G = in[1], B = in[2];
    const long double Y = 0.299L * R + 0.587L * G + 0.114L * B;
    // Only the two chroma values are scaled, so brightness Y is kept unless a sample is clamped.
    // The weights in each chroma line add up to 0, which leaves grey pixels grey at any factor.
    const long double Cr = (0.5L * R - 0.41869L * G - 0.08131L * B) * g;
    const long double Cb = (-0.16874L * R - 0.33126L * G + 0.5L * B) * g;
    const long double v[3] = {Y + 1.402L * Cr, Y - 0.34414L * Cb - 0.71414L * Cr, Y + 1.772L * Cb};
    for (int i = 0; i < 3; ++i) out[i] = std::min(std::max(v[i], 0.0L), M);
}

template <typename T>
void checkSponge(Nemro::TestSupport::Random& rnd, long double M, int spp)
{
    const int pixels = 4000;
    for (int mode : {Saturate, Desaturate})
        for (float s : kStrengths) {
            std::vector<T> buf(std::size_t(pixels * spp));
            for (auto& v : buf)
                v = std::is_floating_point_v<T> ? T(rnd.uniformReal(0, 1)) : T(rnd.uniform(0, int(M)));
            const std::vector<T> before = buf;
            makeBuffer<T>(buf.data(), pixels, spp, RepaintSettings{RepaintMode::Sponge, Midtones, mode, s, false});
            // Strength 1 doubles the chroma when saturating and removes it when desaturating.
            const long double g = mode == Saturate ? 1.0L + s : 1.0L - s;
            for (int p = 0; p < pixels; ++p) {
                long double ref[3];
                refSponge(&before[std::size_t(p * spp)], ref, M, g);
                for (int i = 0; i < 3; ++i) {
                    const long double got = buf[std::size_t(p * spp + i)];
                    if constexpr (std::is_floating_point_v<T>) {
                        ASSERT_NEAR(double(got), double(ref[i]), 1e-6);
                    } else {
                        // The reference is clamped but not rounded, so a correctly rounded integer
                        // may differ from it by up to half a step.
                        ASSERT_LE(std::fabs(got - ref[i]), 0.5L + 1e-6L) << "pixel " << p << " sample " << i;
                    }
                }
                // Runs only for pixels with more than three samples, whose extra samples must come
                // back bit for bit.
                for (int i = 3; i < spp; ++i)
                    ASSERT_EQ(buf[std::size_t(p * spp + i)], before[std::size_t(p * spp + i)]);  // alpha untouched
            }
        }
}

TEST(Sponge, AllDepthsAgainstReference)
{
    Nemro::TestSupport::Random rnd(2902);
    checkSponge<uint8_t>(rnd, 255, 3);
    checkSponge<uint8_t>(rnd, 255, 4);
    checkSponge<uint16_t>(rnd, 65535, 4);
    checkSponge<float>(rnd, 1, 3);
}

// With the chroma removed, all three samples equal Y = 59.8 + 23.48 + 10.26 = 93.54, rounded to
// 94.
TEST(Sponge, FullDesaturateGivesGrey)
{
    uint8_t px[3] = {200, 40, 90};
    makeBuffer<uint8_t>(px, 1, 3, RepaintSettings{RepaintMode::Sponge, Midtones, Desaturate, 1.0f, false});
    const int Y = int(std::lround(0.299 * 200 + 0.587 * 40 + 0.114 * 90));
    EXPECT_EQ(px[0], Y);
    EXPECT_EQ(px[1], Y);
    EXPECT_EQ(px[2], Y);
}

TEST(Sponge, UnknownModeOrTooFewSamplesLeaveBufferAlone)
{
    uint16_t px[3] = {1000, 50000, 7};
    // The sponge mode 0 must leave the pixel alone. Its samples are far apart, so any scaling of
    // the chroma would show.
    makeBuffer<uint16_t>(px, 1, 3, RepaintSettings{RepaintMode::Sponge, Midtones, 0, 1.0f, false});
    EXPECT_EQ(px[0], 1000);
    EXPECT_EQ(px[1], 50000);
    // Two samples per pixel cannot form an RGB triple, so the call must change nothing, although
    // the mode itself is valid.
    makeBuffer<uint16_t>(px, 1, 2, RepaintSettings{RepaintMode::Sponge, Midtones, Saturate, 1.0f, false});
    EXPECT_EQ(px[1], 50000);
}

}  // namespace
