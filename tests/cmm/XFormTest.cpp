// Matrix-shaper stages, the PCS conversion, black-point detection, transform construction,
// proofing, gamut check and precalculated device links: edge cases, faults from hostile profile
// data, and comparisons with lcms2 where it has the same operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "MessageCapture.h"
#include "XFormTestSupport.h"
#include "cmm/ColorFormat.h"
#include "cmm/GammaTable.h"
#include "cmm/InternalProcessing.h"
#include "cmm/XForm.h"

using namespace Nemro;
using namespace Nemro::CMM;
using namespace Nemro::CMM::Test;

namespace {

// These format codes are this library's own and differ from lcms2's TYPE_ constants: lcms2's
// TYPE_RGB_16 is 0x4001A, which the link comparison below uses here for a Lab input. Keep the two
// sets apart when a test drives both libraries.
constexpr unsigned kRGB16 = 0x6001A, kRGB8 = 0x60019, kCMYK16 = 0x80022, kGray16 = 0x5000A;

// Entry i is i * 65535 / (n - 1), rounded, so with n = 256 entry 100 is 25700. A non-negative `at`
// shifts that one entry by `bump`, which gives a curve a known distance from a straight line. n
// must be at least 2, or the division has a zero divisor.
cGammaTable Ramp(int n, int bump = 0, int at = -1)
{
    cGammaTable c;
    c.table.resize(size_t(n));
    for (int i = 0; i < n; ++i) c.table[size_t(i)] = uint16_t(std::lround(double(i) * 65535.0 / double(n - 1)));
    if (at >= 0) c.table[size_t(at)] = uint16_t(c.table[size_t(at)] + bump);
    return c;
}

// Goes through the library's own curve builder instead of filling the table by hand. The tests
// rely on g = 1.0 giving a table that counts as linear and on g = 2.2 giving output = input^2.2.
cGammaTable Gamma(int n, float g)
{
    cGammaTable c;
    c.Build(unsigned(n), 1, &g);
    return c;
}

// ---- matrix-shaper stages ---------------------------------------------------------------------

TEST(MatrixShaper, IdentityAndLinearCurvesLeaveOnlyTheDirection)
{
    const cGammaTable lin[3] = {Gamma(4096, 1.0f), Gamma(4096, 1.0f), Gamma(4096, 1.0f)};
    cMatrixShaper to(mat33real_t::Identity(), lin, ToPCS);
    // Compares the whole flag word, not one bit, so a leftover matrix or curve flag fails here as
    // well.
    EXPECT_EQ(unsigned(to.flags), unsigned(ToPCS));
    EXPECT_TRUE(to.curves[0].empty());
    EXPECT_TRUE(to.evaluator == &cMatrixShaper::Eval_ToPCS<Int2Type<0>>);
    unsigned short in[3] = {65535, 0, 32768}, out[3];
    to.Eval(in, out);
    // XYZ in the PCS is coded with 1.0 at 32768, so a full device value of 65535 comes out at half
    // size, 32767.5 rounded up.
    EXPECT_EQ(out[0], 32768);
    EXPECT_EQ(out[1], 0);
    cMatrixShaper from(mat33real_t::Identity(), lin, FromPCS);
    EXPECT_TRUE(from.evaluator == &cMatrixShaper::Eval_FromPCS<Int2Type<0>>);
    // The reverse direction doubles the value: 32768 * 2 = 65536 no longer fits 16 bits and has to
    // saturate at 65535 instead of wrapping to 0.
    unsigned short pcs[3] = {32768, 32768, 32768};
    from.Eval(pcs, out);
    EXPECT_EQ(out[0], 65535);
}

TEST(MatrixShaper, LinearityLimitAndNearIdentityMatrix)
{
    // Entry 100 is 25703 instead of 25700. A miss of 3 codes still counts as linear and the curves
    // are dropped; a miss of 4, in the next set, keeps them. Together the two cases pin the limit
    // from both sides.
    const cGammaTable near3[3] = {Ramp(256, 3, 100), Ramp(256), Ramp(256)};
    EXPECT_FALSE(cMatrixShaper(mat33real_t::Identity(), near3, ToPCS).flags.testFlag(WithCurves));
    const cGammaTable off4[3] = {Ramp(256), Ramp(256, 4, 100), Ramp(256)};
    cMatrixShaper kept(mat33real_t::Identity(), off4, ToPCS);
    EXPECT_TRUE(kept.flags.testFlag(WithCurves));
    // The bent curve is number 1, yet curves 0 and 2 must stay too, since the stage either has all
    // three curves or none.
    EXPECT_EQ(kept.curves[0].size(), 256u);  // the whole set is kept
    EXPECT_EQ(kept.curves[2].size(), 256u);
    // Deviations of 0.000009 are taken as identity, while 0.0001 two lines down is not, so the
    // matrix tolerance lies between these values. The null curve pointer means that the stage has
    // no curves at all.
    const mat33real_t nearly = mat33real_t::Diagonal(1.000009f, 1.0f, 0.999991f);
    EXPECT_FALSE(cMatrixShaper(nearly, nullptr, ToPCS).flags.testFlag(WithMatrix));
    EXPECT_TRUE(cMatrixShaper(mat33real_t::Diagonal(1.0001f, 1.0f, 1.0f), nullptr, ToPCS).flags.testFlag(WithMatrix));
}

TEST(MatrixShaper, CurvesOfDifferentLengthsAndClamping)
{
    // Three lengths in one stage show that each lookup scales by its own table's size; using one
    // length for all three would read the wrong position in the others.
    const cGammaTable c[3] = {Gamma(256, 2.2f), Gamma(1024, 2.2f), Gamma(4096, 2.2f)};
    cMatrixShaper s(mat33real_t::Identity(), c, FromPCS);
    // 16384 is 0.5 in the PCS coding, and 0.5^2.2 is about 0.2176, so each channel should land
    // near 14263. The 40 codes of slack cover table interpolation, which is coarsest with 256
    // entries.
    unsigned short in[3] = {16384, 16384, 16384}, out[3];
    s.Eval(in, out);  // 0.5 through each table of its own length
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], 65535.0 * std::pow(0.5, 2.2), 40.0) << k;

    mat33real_t m = mat33real_t::Identity();
    m[0][1] = -1.0f;  // X = R - G
    m[1][1] = 3.0f;   // Y = 3 G
    cMatrixShaper clamp(m, nullptr, ToPCS);
    EXPECT_TRUE(clamp.evaluator == &cMatrixShaper::Eval_ToPCS<Int2Type<1>>);
    // With R = 0 and G = 1 the matrix gives X = -1 and Y = 3. Both lie outside what 16 bits can
    // hold in this coding, 0 to 65535 / 32768 = 1.99997, so one clamps at each end.
    unsigned short v[3] = {0, 65535, 0};
    clamp.Eval(v, out);
    EXPECT_EQ(out[0], 0);      // negative
    EXPECT_EQ(out[1], 65535);  // above 1.99997
}

TEST(MatrixShaper, MissingTagsGiveEmptyStagesAndJoiningWithItselfDropsTheMatrix)
{
    sFixtureProfile srgb(LcmsSRGBBytes());
    ASSERT_TRUE(srgb.ok());
    cMatrixShaper self;
    // The joined stage goes from device to device, so its matrix is one profile's colorant matrix
    // times the inverse of the other's. With the same profile on both sides the product is the
    // identity and is dropped, while the curves remain: one set on the input side and one on the
    // output side.
    cMatrixShaper::BuildNonePCS(*srgb.ours, *srgb.ours, self);
    ASSERT_TRUE(self.IsBuilt());
    EXPECT_FALSE(self.flags.testFlag(WithMatrix));
    EXPECT_TRUE(self.flags.testFlag(WithCurves) && self.flags.testFlag(WithInputCurves));

    for (icTagSignature drop : {icSigBlueTRCTag, icSigGreenColorantTag}) {
        // Each round loads a fresh copy, so exactly one tag is absent at a time and `srgb.ours`
        // stays complete as the partner in the joined build.
        cProfile::ptr_t p = LoadOurs(srgb.bytes);
        p->SetTag(drop, nullptr, true);
        cMatrixShaper a, b, c;
        // The build functions return the stage they were given, so the refusal shows through
        // IsBuilt() on the result rather than through an error code.
        EXPECT_FALSE(cMatrixShaper::BuildToPCS(*p, a).IsBuilt());
        EXPECT_FALSE(cMatrixShaper::BuildFromPCS(*p, b).IsBuilt());
        EXPECT_FALSE(cMatrixShaper::BuildNonePCS(*p, *srgb.ours, c).IsBuilt());
    }
}

TEST(MatrixShaper, GrayRoundTripAndLabConnectionSpace)
{
    sFixtureProfile gray(LcmsGrayBytes(2.2));
    ASSERT_TRUE(gray.ok());
    cMatrixShaper to, from;
    cMatrixShaper::BuildToPCS(*gray.ours, to);
    cMatrixShaper::BuildFromPCS(*gray.ours, from);
    ASSERT_TRUE(to.IsBuilt() && from.IsBuilt());
    // The step 4369 is 65535 / 15, so the loop visits 16 levels and hits both ends exactly.
    for (int g = 0; g <= 65535; g += 4369) {
        unsigned short in[3] = {uint16_t(g), uint16_t(g), uint16_t(g)}, pcs[3], back[3];
        to.Eval(in, pcs);
        from.Eval(pcs, back);
        // The wider tolerance applies to g = 0 alone, as the next level is already 4369. Near
        // black a 2.2 curve is so flat that one PCS code spans many device codes, and the inverse
        // can't be held to 40.
        EXPECT_NEAR(back[0], g, g < 2000 ? 300 : 40) << g;
    }
    cProfile::ptr_t labGray = LoadOurs(gray.bytes);
    // Changes the loaded object and not its tags, so the curve length checked below follows from
    // the connection space alone.
    labGray->pcs = icSigLabData;
    cMatrixShaper lto;
    cMatrixShaper::BuildToPCS(*labGray, lto);
    EXPECT_EQ(lto.curves[0].size(), 4096u);
}

// Fault: a gray profile whose illuminant has Y = 0 (from the file) made the inverse stage divide
// by zero. The stage is refused and the transform has no routine.
TEST(MatrixShaper, GrayIlluminantWithZeroLuminanceIsRefused)
{
    sFixtureProfile gray(LcmsGrayBytes(2.2));
    cProfile::ptr_t broken = LoadOurs(gray.bytes);
    broken->illuminant = sCIEXYZ(0.9642f, 0.0f, 0.8249f);
    cMatrixShaper from;
    EXPECT_FALSE(cMatrixShaper::BuildFromPCS(*broken, from).IsBuilt());
    // The capture has to exist before the transform, because the message is issued while the
    // constructor runs.
    MessageCapture log;
    // The input side is the intact profile, so the failure and its message must come from the
    // output side.
    cXForm x(gray.ours.get(), kGray16, broken.get(), kGray16, icRelativeColorimetric, XForm_NoPrecalc);
    EXPECT_FALSE(x.IsValid());
    EXPECT_TRUE(log.contains("Profile is unsuitable for output"));
}

// ---- PCS conversion ---------------------------------------------------------------------------

struct sSide {
    // The defaults describe a side that needs no correction: zero black, D50 media white and D50
    // illuminant. Each test changes just the fields it is about, so a result other than the
    // identity can be traced to them.
    sCIEXYZ black{0, 0, 0}, white{kD50_X, kD50_Y, kD50_Z}, illuminant{kD50_X, kD50_Y, kD50_Z};
    mat33real_t adaptation = mat33real_t::Identity();
};

// Spreads two sSide values over the long argument list of CalcEvaluator, input side first. `state`
// is the adaptation state, which the absolute test below varies.
cConversion Convert(bool absolute, cConversion::eMode in, sSide const& a, cConversion::eMode out, sSide const& b,
                    bool bpc, float state = 0.0f)
{
    cConversion c;
    c.CalcEvaluator(absolute, in, a.black, a.white, a.illuminant, a.adaptation, out, b.black, b.white, b.illuminant,
                    b.adaptation, bpc, state);
    return c;
}

TEST(Conversion, EvaluatorChoice)
{
    const sSide d50;
    using M = cConversion;
    // Without an evaluator there is nothing to convert. The four cases reach this in different
    // ways: same space, equal black points with compensation on, and equal whites with the
    // absolute intent. Each reduces to an identity matrix and zero offset.
    EXPECT_FALSE(Convert(false, M::XYZRelative, d50, M::XYZRelative, d50, false).HasEvaluator());
    EXPECT_FALSE(Convert(false, M::LabRelative, d50, M::LabRelative, d50, false).HasEvaluator());
    EXPECT_FALSE(Convert(false, M::LabRelative, d50, M::LabRelative, d50, true).HasEvaluator());
    EXPECT_FALSE(Convert(true, M::XYZRelative, d50, M::XYZRelative, d50, false).HasEvaluator());
    const cConversion toLab = Convert(false, M::XYZRelative, d50, M::LabRelative, d50, false);
    EXPECT_TRUE(toLab.evaluator == &cConversion::XYZ2Lab);
    // Matrix entries are fixed point with 16 fraction bits, so 65536 is 1.0. A change of space
    // needs an evaluator even when the matrix it applies is the identity.
    EXPECT_EQ(toLab.matrix.m[0], 65536);
    EXPECT_TRUE(Convert(false, M::LabRelative, d50, M::XYZRelative, d50, false).evaluator == &cConversion::Lab2XYZ);
}

TEST(Conversion, Encodings)
{
    cConversion c;  // identity matrix, zero offset
    unsigned short out[3];
    const unsigned short xyz[3] = {32768, 65535, 0};
    c.XYZ2XYZ(xyz, out);
    EXPECT_EQ(out[0], 32768);
    EXPECT_EQ(out[1], 65535);
    const unsigned short zero[3] = {0, 0, 0};
    // Black in this Lab coding is L* = 0 with a* and b* at their midpoint 0x8000, which stands for
    // zero; all three at 0 would be a strongly coloured value.
    c.XYZ2Lab(zero, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0x8000);
    EXPECT_EQ(out[2], 0x8000);
    // L* = 100 is coded as 65280 here, not 65535. It must return the D50 white times 32768: 0.9642
    // gives 31595, 1.0 gives 32768 and 0.8249 gives 27030.
    const unsigned short white[3] = {65280, 32768, 32768};
    c.Lab2XYZ(white, out);
    EXPECT_EQ(out[0], 31595);
    EXPECT_EQ(out[1], 32768);
    EXPECT_EQ(out[2], 27030);
    // Offsets share the matrix's scale, so this subtracts 1.0 from Y. The input 65535 is 1.99997,
    // which leaves 0.99997, coded 32767.
    c.offset[1] = -65536;  // a negative intermediate clamps to 0
    c.XYZ2XYZ(xyz, out);
    EXPECT_EQ(out[1], 32767);
    // X is 1.0 here, and less 2.0 that makes -1.0, which can't be coded and must become 0 rather
    // than wrap to a bright value.
    c.offset[0] = -2 * 65536;
    c.XYZ2XYZ(xyz, out);
    EXPECT_EQ(out[0], 0);
}

TEST(Conversion, AdaptationStateChangesTheAbsoluteMatrix)
{
    sSide in, out;
    AdaptationMatrix(in.adaptation, sCIEXYZ(0.9505f, 1.0f, 1.089f), D50XYZ());
    in.white = sCIEXYZ(0.9505f, 1.0f, 1.089f);
    // The two calls differ in the last argument alone, so whatever separates the matrices comes
    // from the adaptation state. The input side needs an adaptation other than the identity, or
    // the state would have nothing to act on.
    const cConversion a = Convert(true, cConversion::XYZRelative, in, cConversion::XYZRelative, out, false, 1.0f);
    const cConversion b = Convert(true, cConversion::XYZRelative, in, cConversion::XYZRelative, out, false, 0.0f);
    EXPECT_FALSE(a.matrix.IsEqual(b.matrix, 1e-3f));
}

// Fault: a media white point with a zero component (absolute intent) and a black point equal to
// the illuminant (black-point compensation) divided by zero. The affected component is left
// unscaled; the other components keep their scaling.
TEST(Conversion, ZeroDivisorsFromProfileDataLeaveTheComponentUnscaled)
{
    sSide in, zeroWhite;
    // X has no usable quotient, while Y has an exact one (1.0 / 0.5 = 2.0), so a single matrix
    // shows both the skipped and the scaled component.
    zeroWhite.white = sCIEXYZ(0.0f, 0.5f, 0.8249f);
    const cConversion abs = Convert(true, cConversion::XYZRelative, in, cConversion::XYZRelative, zeroWhite, false);
    ASSERT_TRUE(abs.HasEvaluator());
    EXPECT_EQ(abs.matrix.m[0], 65536);       // X: no quotient, unscaled
    EXPECT_EQ(abs.matrix.m[4], 2 * 65536);   // Y: 1.0 / 0.5
    sSide bright;
    // Black-point compensation divides by the distance from the input black to the illuminant, and
    // here that distance is zero in X, Y and Z.
    bright.black = bright.illuminant;  // black point on the illuminant
    sSide dark;
    dark.black = sCIEXYZ(0.01f, 0.01f, 0.01f);
    const cConversion bpc = Convert(false, cConversion::XYZRelative, bright, cConversion::XYZRelative, dark, true);
    // k % 4 == 0 picks entries 0, 4 and 8, the diagonal of the 3x3 matrix, so this asks for the
    // exact identity.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(bpc.matrix.m[k], (k % 4 == 0) ? 65536 : 0) << k;
    EXPECT_EQ(bpc.offset[0], 0);
    // The whole transform with such a profile works and stays finite.
    sFixtureProfile srgb(LcmsSRGBBytes());
    cProfile::ptr_t broken = LoadOurs(srgb.bytes);
    broken->mediaWhitePoint = sCIEXYZ(0.0f, 0.0f, 0.0f);
    // The absolute intent is needed here, as it is the one that brings the media white into the
    // matrix; NoPrecalc keeps the conversion in the per-pixel path that Eval runs.
    cXForm x(srgb.ours.get(), kRGB16, broken.get(), kRGB16, icAbsoluteColorimetric, XForm_NoPrecalc);
    ASSERT_TRUE(x.IsValid());
    const unsigned short in3[3] = {30000, 20000, 10000};
    unsigned short out3[4];
    x.Eval(in3, out3);
}

// ---- black points ------------------------------------------------------------------------------

TEST(BlackPoint, DetectionRules)
{
    sFixtureProfile cmyk(BuiltInCmykBytes());
    ASSERT_TRUE(cmyk.ok());
    sCIExyY d50;
    d50.Set(D50XYZ());
    cProfile::ptr_t lab = cProfile::CreateLab(&d50);
    // Version 4 lookup-table profile, perceptual: the fixed black.
    cProfile::ptr_t v4 = LoadOurs(cmyk.bytes);
    // The version is changed in memory on a profile whose tables stay the same, so the fixed black
    // is chosen by version, intent and the presence of lookup tables, not by measuring.
    v4->version = 0x04200000;
    sCIEXYZ b;
    EXPECT_TRUE(DetectBlackPoint(b, *v4, icPerceptual, true, lab.get()));
    // These are the X and Y of the ICC version 4 perceptual reference black.
    EXPECT_FLOAT_EQ(b.X, 0.00336f);
    EXPECT_FLOAT_EQ(b.Y, 0.0034731f);
    // CMYK output profile, relative: measured through the perceptual round trip, L* at most 50.
    EXPECT_TRUE(DetectBlackPoint(b, *cmyk.ours, icRelativeColorimetric, true, lab.get()));
    EXPECT_GT(b.Y, 0.0f);
    // 0.1842 is the luminance of L* = 50: ((50 + 16) / 116)^3. A measured black may not be lighter
    // than that.
    EXPECT_LE(b.Y, 0.1842f);
    sCIEXYZ absolute;
    EXPECT_TRUE(DetectBlackPoint(absolute, *cmyk.ours, icAbsoluteColorimetric, false, lab.get()));
    // No tables for the intent and no matrix-shaper: nothing found.
    cProfile bare;
    bare.colorSpace = icSigCmykData;
    bare.deviceClass = icSigOutputClass;
    bare.pcs = icSigLabData;
    // Starts from a non-zero value, so the zeros below prove that a failed detection clears the
    // result instead of leaving the caller's old one.
    b = sCIEXYZ(1, 1, 1);
    EXPECT_FALSE(DetectBlackPoint(b, bare, icPerceptual, false, lab.get()));
    EXPECT_EQ(b.X, 0.0f);
    EXPECT_EQ(b.Y, 0.0f);
}

// ---- construction -----------------------------------------------------------------------------

TEST(XForm, MatrixShaperPairsPickTheJoinedStageOrThePCSRoute)
{
    sFixtureProfile srgb(LcmsSRGBBytes()), pro(LcmsProPhotoBytes());
    // Two matrix-shaper profiles can be merged into one device-to-device stage when nothing has to
    // happen in the PCS between them. Precalculation is switched off so that the stage itself is
    // chosen and not a link built from it.
    cXForm joined(srgb.ours.get(), kRGB16, pro.ours.get(), kRGB16, icPerceptual, XForm_NoPrecalc);
    EXPECT_TRUE(joined.routine == &cXForm::DoMatrixShaper);
    cXForm linked(srgb.ours.get(), kRGB16, pro.ours.get(), kRGB16, icPerceptual, {});
    EXPECT_TRUE(linked.deviceLink.IsValid());
    EXPECT_EQ(linked.deviceLink.gridIpol.samples, 33);
    EXPECT_TRUE(linked.deviceLink.gridIpol.tetrahedral);
    // Which routine runs depends on whether the finished link carries LUT_TL1. The check ties
    // routine and flag together without fixing which of the two this pair yields.
    EXPECT_TRUE(linked.routine == ((linked.deviceLink.flags & LUT_TL1) ? &cXForm::DoPrecalc : &cXForm::DoPrecalcTetra16));
    // Black-point compensation and the absolute intent both change values in the PCS, so the
    // profiles can't be joined. The route is then fromInput, the conversion and toOutput for each
    // pixel.
    for (auto [intent, flags] : {std::pair{icPerceptual, XForm_BlackPointCompensation},
                                 std::pair{icAbsoluteColorimetric, eXForm_Flags(0)}}) {
        cXForm x(srgb.ours.get(), kRGB16, pro.ours.get(), kRGB16, intent, flags | XForm_NoPrecalc);
        EXPECT_TRUE(x.routine == &cXForm::DoNormal);
        EXPECT_TRUE(x.fromInput == &cXForm::ShaperMatrixToPCS);
        EXPECT_TRUE(x.toOutput == &cXForm::PCStoShaperMatrix);
    }
}

TEST(XForm, FormatsAndUnsuitableRequests)
{
    sFixtureProfile srgb(LcmsSRGBBytes()), cmyk(BuiltInCmykBytes());
    // Colour-space bits 0 are accepted for any profile.
    EXPECT_TRUE(cXForm(srgb.ours.get(), 0x1A, cmyk.ours.get(), 0x22, icPerceptual, XForm_NoPrecalc).IsValid());
    {
        // Each case has its own capture, so a message from one case can't satisfy the check of the
        // next.
        MessageCapture log;
        EXPECT_FALSE(cXForm(srgb.ours.get(), kCMYK16, cmyk.ours.get(), kCMYK16, icPerceptual, {}).IsValid());
        EXPECT_TRUE(log.contains("Input profile is operating on wrong colorspace\n"));
    }
    {
        MessageCapture log;
        EXPECT_FALSE(cXForm(srgb.ours.get(), kRGB16, cmyk.ours.get(), kRGB16, icPerceptual, {}).IsValid());
        EXPECT_TRUE(log.contains("Output profile is operating on wrong colorspace\n"));
    }
    {
        cProfile::ptr_t named = LoadOurs(srgb.bytes);
        // The object keeps its RGB tags and colour space; the class alone makes the plain kRGB16
        // format unacceptable.
        named->deviceClass = icSigNamedColorClass;
        MessageCapture log;
        EXPECT_FALSE(cXForm(named.get(), kRGB16, srgb.ours.get(), kRGB16, icPerceptual, {}).IsValid());
        EXPECT_TRUE(log.contains("Named color needs FMT_NAMED_COLOR_INDEX\n"));
    }
}

// Fault: an intent of 4 or more (from a caller or a profile header) used to end the process or
// index past the tag tables. It makes an unusable transform with a critical message.
TEST(XForm, IntentsOutOfRangeMakeAnUnusableTransform)
{
    sFixtureProfile srgb(LcmsSRGBBytes()), cmyk(BuiltInCmykBytes());
    // 4 is the first value past the absolute intent (3). The pairs put the bad value in the
    // rendering intent, then in the proofing intent, then use 0xFFFFFFFF, which would slip past an
    // upper-limit check made on a signed number. The flags ask for no proofing, yet the proofing
    // intent is checked all the same.
    for (auto [intent, proofIntent] : {std::pair{4u, 3u}, std::pair{0u, 7u}, std::pair{0xFFFFFFFFu, 0u}}) {
        MessageCapture log;
        cXForm x(srgb.ours.get(), kRGB8, cmyk.ours.get(), 0x80021, icRenderingIntent(intent), {}, cmyk.ours.get(),
                 icRenderingIntent(proofIntent));
        EXPECT_FALSE(x.IsValid());
        EXPECT_TRUE(log.contains("CreateTransform: intent mismatch\n"));
    }
}

TEST(XForm, LookupTableTagChoiceFallsBackToA2B0)
{
    sFixtureProfile cmyk(BuiltInCmykBytes()), srgb(LcmsSRGBBytes());
    cProfile::ptr_t onlyA2B0 = LoadOurs(cmyk.bytes);
    // Saturation would take A2B2. With that and A2B1 gone, the choice has to fall back to A2B0,
    // which the grid comparison below confirms.
    onlyA2B0->SetTag(icSigAToB1Tag, nullptr, true);
    onlyA2B0->SetTag(icSigAToB2Tag, nullptr, true);
    cXForm sat(onlyA2B0.get(), kCMYK16, srgb.ours.get(), kRGB16, icSaturation, XForm_NoPrecalc);
    ASSERT_TRUE(sat.IsValid());
    EXPECT_EQ(sat.inputLUT.gridData, onlyA2B0->Tag<cLUT>(icSigAToB0Tag)->gridData);
    cProfile::ptr_t none = LoadOurs(cmyk.bytes);
    // The fallback goes to A2B0 and no further: A2B1 is not removed here, and the perceptual
    // request must still be refused rather than served from another intent's table.
    none->SetTag(icSigAToB0Tag, nullptr, true);
    none->SetTag(icSigAToB2Tag, nullptr, true);
    MessageCapture log;
    EXPECT_FALSE(cXForm(none.get(), kCMYK16, srgb.ours.get(), kRGB16, icPerceptual, XForm_NoPrecalc).IsValid());
    EXPECT_TRUE(log.contains("Profile is unsuitable for input"));
}

// ---- proofing and gamut check -------------------------------------------------------------------

// Fraction of an 8-bit RGB grid on which our transform and lcms2's agree within `tol` codes.
struct sAgreement {
    // `agree` counts pixels whose largest channel difference is within the tolerance, so a pixel
    // that both sides mark as out of gamut counts as agreement. `maxDiff` also takes in pixels
    // marked by one side alone and can then be large.
    int pixels = 0, agree = 0, alarmsOurs = 0, alarmsRef = 0, alarmsBoth = 0, maxDiff = 0;
};

// Runs the same RGB pixels through both engines and tallies the differences. Both transforms must
// take and give 8-bit RGB with three bytes a pixel, as the buffers are sized for that.
sAgreement CompareProofing(cXForm const& ours, cmsHTRANSFORM ref, int tol)
{
    sAgreement a;
    std::vector<unsigned char> in;
    // Steps of 15 hit both 0 and 255, which makes 18 levels per channel and 18^3 = 5832 pixels.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) in.insert(in.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
    a.pixels = int(in.size() / 3);
    std::vector<unsigned char> x(in.size()), y(in.size());
    cInternalProcessing(&ours).Process(in.data(), x.data(), a.pixels);
    cmsDoTransform(ref, in.data(), y.data(), cmsUInt32Number(a.pixels));
    // The 16-bit alarm code brought down to 8 bits: (36863 + 127) / 257 = 143. All three channels
    // must equal it, so an ordinary gray of 143 would be counted as an alarm too.
    const uint8_t alarm = uint8_t((0x8FFF + 127) / 257);
    for (int p = 0; p < a.pixels; ++p) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(x[size_t(p) * 3 + c]) - int(y[size_t(p) * 3 + c])));
        a.maxDiff = std::max(a.maxDiff, d);
        a.agree += d <= tol;
        const bool ax = x[size_t(p) * 3] == alarm && x[size_t(p) * 3 + 1] == alarm && x[size_t(p) * 3 + 2] == alarm;
        const bool ay = y[size_t(p) * 3] == alarm && y[size_t(p) * 3 + 1] == alarm && y[size_t(p) * 3 + 2] == alarm;
        a.alarmsOurs += ax;
        a.alarmsRef += ay;
        a.alarmsBoth += ax && ay;
    }
    return a;
}

class Proofing : public ::testing::Test {
protected:
    // Adaptation state and alarm codes are global settings in lcms2, so they are set before any
    // reference transform of this suite is created, and they stay set for later tests in the same
    // process. The alarm code has to equal the one our transform writes, or no alarms would match.
    static void SetUpTestSuite()
    {
        cmsSetAdaptationState(0.0);
        cmsUInt16Number alarm[cmsMAXCHANNELS] = {0x8FFF, 0x8FFF, 0x8FFF};
        cmsSetAlarmCodes(alarm);
    }
};

// Soft proofing sRGB on sRGB through the CMYK press: within 3 code values of lcms2 on 99 % of
// the grid (the press gamut's edge is sampled by different grids), never more than 12 apart.
TEST_F(Proofing, SoftProofMatchesLcms2)
{
    sFixtureProfile srgb(LcmsSRGBBytes()), cmyk(BuiltInCmykBytes());
    // The combinations are perceptual and relative rendering, each with relative and absolute
    // proofing.
    for (int intent : {0, 1}) {
        for (int proofIntent : {1, 3}) {
            cXForm ours(srgb.ours.get(), kRGB8, srgb.ours.get(), kRGB8, icRenderingIntent(intent), XForm_SoftProofing,
                        cmyk.ours.get(), icRenderingIntent(proofIntent));
            ASSERT_TRUE(ours.IsValid());
            EXPECT_TRUE(ours.previewLUT.IsValid());
            EXPECT_EQ(ours.previewLUT.gridIpol.samples, 33);
            cmsHTRANSFORM ref = cmsCreateProofingTransform(srgb.lcms, TYPE_RGB_8, srgb.lcms, TYPE_RGB_8, cmyk.lcms,
                                                           intent, proofIntent, cmsFLAGS_SOFTPROOFING | cmsFLAGS_NOCACHE);
            const sAgreement a = CompareProofing(ours, ref, 3);
            cmsDeleteTransform(ref);
            // With 5832 pixels the integer limit is 5773, so at most 59 may differ by more than 3
            // codes.
            EXPECT_GE(a.agree, a.pixels * 99 / 100) << intent << " " << proofIntent;
            EXPECT_LE(a.maxDiff, 12) << intent << " " << proofIntent;
        }
    }
}

// Gamut check with soft proofing: our result and lcms2's agree (same alarm, or both within 2 code
// values) on at least 95 % of the grid, and at least 95 % of lcms2's alarms are ours too; colours
// near the press gamut's edge may fall either way (the two measure the miss differently).
TEST_F(Proofing, GamutCheckAgreesWithLcms2)
{
    sFixtureProfile srgb(LcmsSRGBBytes()), cmyk(BuiltInCmykBytes());
    for (bool precalc : {true, false}) {
        // lcms2's gamut check always soft-proofs the colours it does not mark; ours does so when asked.
        QFlags<eXForm_Flags> flags = XForm_GamutCheck | XForm_SoftProofing;
        if (!precalc) flags |= XForm_NoPrecalc;
        cXForm ours(srgb.ours.get(), kRGB8, srgb.ours.get(), kRGB8, icRelativeColorimetric, flags, cmyk.ours.get(),
                    icRelativeColorimetric);
        ASSERT_TRUE(ours.IsValid());
        // The two modes check the gamut with different tables. The precalculated one is indexed
        // directly by the input's device channels, while the per-pixel mode uses gamutLUT with its
        // own, finer grid.
        if (precalc) {
            EXPECT_TRUE(ours.routine == &cXForm::DoPrecalGamutCheck);
            EXPECT_EQ(ours.inputGamutLUT.inputChannels, 3);
            EXPECT_EQ(ours.inputGamutLUT.gridIpol.samples, 49);
        } else {
            EXPECT_TRUE(ours.gamutLUT.IsValid());
            EXPECT_EQ(ours.gamutLUT.gridIpol.samples, 53);
            EXPECT_TRUE(ours.gamutLUT.flags & LUT_TL1);
        }
        cmsHTRANSFORM ref = cmsCreateProofingTransform(srgb.lcms, TYPE_RGB_8, srgb.lcms, TYPE_RGB_8, cmyk.lcms,
                                                       INTENT_RELATIVE_COLORIMETRIC, INTENT_RELATIVE_COLORIMETRIC,
                                                       cmsFLAGS_GAMUTCHECK | cmsFLAGS_SOFTPROOFING | cmsFLAGS_NOCACHE);
        const sAgreement a = CompareProofing(ours, ref, 2);
        cmsDeleteTransform(ref);
        // Guards the two ratios below: if neither side raised an alarm, they would hold without
        // testing anything. More than 583 of the 5832 pixels must be marked.
        EXPECT_GT(a.alarmsOurs, a.pixels / 10);
        EXPECT_GE(a.alarmsBoth, a.alarmsRef * 95 / 100);
        EXPECT_GE(a.agree, a.pixels * 95 / 100) << precalc << " alarms " << a.alarmsOurs << " / " << a.alarmsRef << " of " << a.pixels;
        // Saturated blue is outside any press gamut, mid gray inside.
        const unsigned short blue[3] = {0, 0, 65535}, gray[3] = {32768, 32768, 32768};
        // The buffer holds four values even for RGB output, because the alarm path writes the
        // fourth as well. Starting from 1 shows that out[3] was really set to 0.
        unsigned short out[4] = {1, 1, 1, 1};
        ours.Eval(blue, out);
        EXPECT_EQ(out[0], 0x8FFF);
        EXPECT_EQ(out[2], 0x8FFF);
        EXPECT_EQ(out[3], 0);
        ours.Eval(gray, out);
        EXPECT_NE(out[0], 0x8FFF);
    }
}

// Fault: with an RGB input proofed on a CMYK press the precalculated gamut table was indexed by
// the press's four channels; with a CMYK input on an RGB proof by three, which dropped the black
// ink. The table follows the input's channels.
TEST_F(Proofing, PrecalculatedGamutTableFollowsTheInputChannels)
{
    sFixtureProfile srgb(LcmsSRGBBytes()), cmyk(BuiltInCmykBytes());
    // The reverse of the tests above: four input channels and a three-channel proofing profile, so
    // a table sized by the proof would show 3 here.
    cXForm fromCmyk(cmyk.ours.get(), kCMYK16, cmyk.ours.get(), kCMYK16, icRelativeColorimetric, XForm_GamutCheck,
                    srgb.ours.get(), icRelativeColorimetric);
    ASSERT_TRUE(fromCmyk.IsValid());
    EXPECT_EQ(fromCmyk.inputGamutLUT.inputChannels, 4);
    // Fewer points per axis than the 49 of an RGB input, as the size grows with the channel count:
    // 23^4 is 279841 nodes, 49^3 is 117649.
    EXPECT_EQ(fromCmyk.inputGamutLUT.gridIpol.samples, 23);
}

// ---- precalculated device links ------------------------------------------------------------------

TEST(DeviceLink, GridPoints)
{
    EXPECT_EQ(ReasonableGridpointsByColorspace(icSigCmykData, {}), 17);
    EXPECT_EQ(ReasonableGridpointsByColorspace(icSigCmykData, XForm_HighResPrecalc), 23);
    EXPECT_EQ(ReasonableGridpointsByColorspace(icSigGrayData, XForm_LowResPrecalc), 33);
    // When both resolution flags are set, the high one wins: 49 is the high-resolution count for
    // RGB.
    EXPECT_EQ(ReasonableGridpointsByColorspace(icSigRgbData, XForm_LowResPrecalc | XForm_HighResPrecalc), 49);
    EXPECT_EQ(ReasonableGridpointsByColorspace(icSig6colorData, XForm_LowResPrecalc), 6);
    sFixtureProfile cmyk(BuiltInCmykBytes()), srgb(LcmsSRGBBytes());
    // Checks that the flag travels from the constructor to the link's real grid, beyond what the
    // helper function returns.
    cXForm x(cmyk.ours.get(), kCMYK16, srgb.ours.get(), kRGB16, icPerceptual, XForm_HighResPrecalc);
    EXPECT_EQ(x.deviceLink.gridIpol.samples, 23);
}

TEST(DeviceLink, WhiteFixUp)
{
    sFixtureProfile srgb(LcmsSRGBBytes()), cmyk(BuiltInCmykBytes());
    const unsigned short white[3] = {65535, 65535, 65535};
    unsigned short out[4];
    // Device white on the input must leave the paper bare. The fix-up writes zero ink for it,
    // whatever small amounts the pipeline would compute.
    cXForm fixed(srgb.ours.get(), kRGB16, cmyk.ours.get(), kCMYK16, icRelativeColorimetric, {});
    ASSERT_TRUE(fixed.IsValid());
    ASSERT_FALSE(fixed.deviceLink.flags & LUT_TL1);
    fixed.Eval(white, out);
    EXPECT_EQ(std::vector<int>(out, out + 4), std::vector<int>({0, 0, 0, 0}));
    // One transform has a link without the fix-up, the other no link at all. White sits on the
    // last node of every axis, so interpolation adds no error and the results can be compared for
    // equality.
    cXForm grid(srgb.ours.get(), kRGB16, cmyk.ours.get(), kCMYK16, icRelativeColorimetric, XForm_NoWhiteOnWhiteFixup);
    cXForm pipe(srgb.ours.get(), kRGB16, cmyk.ours.get(), kCMYK16, icRelativeColorimetric, XForm_NoPrecalc);
    unsigned short a[4], b[4];
    grid.Eval(white, a);
    pipe.Eval(white, b);
    EXPECT_EQ(std::vector<int>(a, a + 4), std::vector<int>(b, b + 4));  // the node holds the pipeline's value
}

TEST(DeviceLink, PreserveBlackKeepsPureBlackInk)
{
    sFixtureProfile cmyk(BuiltInCmykBytes());
    cXForm plain(cmyk.ours.get(), kCMYK16, cmyk.ours.get(), kCMYK16, icPerceptual, {});
    cXForm keep(cmyk.ours.get(), kCMYK16, cmyk.ours.get(), kCMYK16, icPerceptual, XForm_PreserveBlack);
    ASSERT_TRUE(plain.IsValid() && keep.IsValid());
    int cmyAdded = 0;
    // Sixteen levels of pure black ink from 0 to 61440. Level 0 is bare paper, which must stay
    // without colour inks too.
    for (int k = 0; k <= 65535; k += 4096) {
        const unsigned short in[4] = {0, 0, 0, uint16_t(k)};
        unsigned short a[4], b[4];
        keep.Eval(in, a);
        EXPECT_EQ(a[0] + a[1] + a[2], 0) << k;
        plain.Eval(in, b);
        cmyAdded += b[0] + b[1] + b[2] > 0;
    }
    EXPECT_GT(cmyAdded, 0);  // the ordinary link does add colour inks to pure black
    // Without the output's device-to-PCS table the black-preserving link is not built.
    cProfile::ptr_t noA2B = LoadOurs(cmyk.bytes);
    // The perceptual intent reads the output's device side from A2B0. The ordinary link needs the
    // output profile only in the PCS-to-device direction, so it can still be built, and both
    // transforms must end up with the same grid data.
    noA2B->SetTag(icSigAToB0Tag, nullptr, true);
    cXForm fallback(cmyk.ours.get(), kCMYK16, noA2B.get(), kCMYK16, icPerceptual, XForm_PreserveBlack);
    cXForm ordinary(cmyk.ours.get(), kCMYK16, noA2B.get(), kCMYK16, icPerceptual, {});
    EXPECT_EQ(fallback.deviceLink.gridData, ordinary.deviceLink.gridData);
}

// The precalculated link evaluates as the per-pixel pipeline: on a 16-bit grid both results are
// taken to Lab (lcms2, output profile) and differ by at most 1.5 (RGB or Lab inputs) or 1.0
// (CMYK inputs) inside the destination gamut.
TEST(DeviceLink, LinkMatchesThePipeline)
{
    struct sCase {
        QByteArray src, dst;
        unsigned inCode, outCode;
        cmsUInt32Number outType;
        // Largest colour difference allowed, in cmsDeltaE units.
        double tol;
    };
    const sCase cases[] = {
        {LcmsSRGBBytes(), BuiltInCmykBytes(), kRGB16, kCMYK16, TYPE_CMYK_16, 1.5},
        {BuiltInCmykBytes(), LcmsAdobeBytes(), kCMYK16, kRGB16, TYPE_RGB_16, 1.0},
        {LcmsLabBytes(), LcmsSRGBBytes(), 0x4001A, kRGB16, TYPE_RGB_16, 1.5},
        {LcmsGrayBytes(1.8), LcmsSRGBBytes(), kGray16, kRGB16, TYPE_RGB_16, 1.0},
    };
    for (const sCase& c : cases) {
        sFixtureProfile src(c.src), dst(c.dst);
        cXForm link(src.ours.get(), c.inCode, dst.ours.get(), c.outCode, icPerceptual, {});
        cXForm pipe(src.ours.get(), c.inCode, dst.ours.get(), c.outCode, icPerceptual, XForm_NoPrecalc);
        ASSERT_TRUE(link.IsValid() && pipe.IsValid());
        const int nIn = int(PF_Channels(c.inCode)), nOut = int(PF_Channels(c.outCode));
        // The level count falls as channels are added, to keep the pixel count moderate: 7^4 =
        // 2401, 17^3 = 4913, or 200 for gray.
        const int steps = nIn == 4 ? 7 : nIn == 1 ? 200 : 17;
        std::vector<uint16_t> in;
        std::vector<int> idx(size_t(nIn), 0);
        for (;;) {
            for (int k = 0; k < nIn; ++k) {
                double t = double(idx[size_t(k)]) / (steps - 1);
                // Limits Lab inputs to codes that real colours use: L* stops at 65280, which is
                // 100, and a* and b* are squeezed into the middle half, so t = 0 becomes 0.25 and
                // t = 1 becomes 0.75.
                if (c.inCode == 0x4001A) t = k == 0 ? t * 65280.0 / 65535.0 : 0.5 + (t - 0.5) * 0.5;  // real colours
                in.push_back(uint16_t(std::lround(t * 65535.0)));
            }
            // Counts like an odometer with the last channel fastest: with 17 levels, {0, 0, 16}
            // becomes {0, 1, 0}. When the carry runs off the left end, k is -1 and every
            // combination has been added.
            int k = nIn - 1;
            while (k >= 0 && ++idx[size_t(k)] == steps) idx[size_t(k--)] = 0;
            if (k < 0) break;
        }
        const int n = int(in.size()) / nIn;
        std::vector<uint16_t> a(size_t(n) * size_t(nOut)), b(a.size());
        cInternalProcessing(&link).Process(in.data(), a.data(), n);
        cInternalProcessing(&pipe).Process(in.data(), b.data(), n);
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        // NOOPTIMIZE keeps lcms2 from replacing its pipeline with a resampled grid, whose own
        // error would be counted against the link.
        cmsHTRANSFORM toLab = cmsCreateTransform(dst.lcms, c.outType, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                                 cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
        // The static_cast is needed: la(size_t(n)) would be parsed as the declaration of a
        // function.
        std::vector<cmsCIELab> la(static_cast<size_t>(n)), lb(static_cast<size_t>(n));
        cmsDoTransform(toLab, a.data(), la.data(), cmsUInt32Number(n));
        cmsDoTransform(toLab, b.data(), lb.data(), cmsUInt32Number(n));
        cmsDeleteTransform(toLab);
        cmsCloseProfile(lab);
        double worst = 0.0;
        for (int p = 0; p < n; ++p) {
            bool edge = false;  // RGB destinations: clipped channels mark the gamut's edge
            if (c.outCode == kRGB16)
                for (int k = 0; k < 3; ++k) edge = edge || b[size_t(p) * 3 + k] < 6554 || b[size_t(p) * 3 + k] > 58981;
            if (!edge) worst = std::max(worst, cmsDeltaE(&la[size_t(p)], &lb[size_t(p)]));
        }
        EXPECT_LE(worst, c.tol) << std::hex << c.inCode << " -> " << c.outCode;
    }
}

TEST(DeviceLink, DeviceLinkProfiles)
{
    sFixtureProfile srgb(LcmsSRGBBytes()), pro(LcmsProPhotoBytes());
    cmsHTRANSFORM t = cmsCreateTransform(srgb.lcms, TYPE_RGB_16, pro.lcms, TYPE_RGB_16, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    cmsHPROFILE linkProfile = cmsTransform2DeviceLink(t, 3.4, 0);
    sFixtureProfile link(TakeLcms(linkProfile));
    ASSERT_TRUE(link.ok());
    MessageCapture log;
    // The output profile is surplus here, as a device link already leads to the final device
    // colour. It brings a message but does not make the transform unusable.
    cXForm x(link.ours.get(), kRGB16, pro.ours.get(), kRGB16, icPerceptual, {});
    ASSERT_TRUE(x.IsValid());
    EXPECT_TRUE(log.contains("Output Profile profile should be NULL, since this is a device-link transform\n"));
    int worst = 0;
    // Steps of 4681 give 15 levels from 0 to 65534, so 3375 colours are compared.
    for (int i = 0; i < 65536; i += 4681)
        for (int j = 0; j < 65536; j += 4681)
            for (int k = 0; k < 65536; k += 4681) {
                const unsigned short in[3] = {uint16_t(i), uint16_t(j), uint16_t(k)};
                unsigned short a[4], b[4];
                x.Eval(in, a);
                cmsDoTransform(t, in, b, 1);
                for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
            }
    EXPECT_LE(worst, 1024);  // 16-bit: the link's grid against lcms2's own optimised transform
    cmsDeleteTransform(t);
    cProfile::ptr_t broken = LoadOurs(link.bytes);
    broken->SetTag(icSigAToB0Tag, nullptr, true);
    MessageCapture log2;
    // A null output profile is the proper call for a device link, so the refusal comes from the
    // absent A2B0 table, the one that holds the link itself.
    EXPECT_FALSE(cXForm(broken.get(), kRGB16, nullptr, kRGB16, icPerceptual, {}).IsValid());
    EXPECT_TRUE(log2.contains("Noncompliant device-link profile\n"));
}

}  // namespace
