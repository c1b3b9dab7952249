// Colour values, encodings, adaptation and white points, compared with lcms2 where it has the
// same operation.
#include <cmath>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "cmm/ColorMath.h"
#include "MessageCapture.h"
#include "support/Random.h"

using namespace Nemro::CMM;
using Nemro::CMM::Test::MessageCapture;

namespace {

// Widening float to double is exact, so comparisons against lcms2 see the engine's rounding and
// not an error added here. lcms2 takes its arguments by pointer, which is why callers keep the
// result in a named local.
cmsCIEXYZ ToCms(sCIEXYZ const& v) { return {v.X, v.Y, v.Z}; }

} // namespace

// Both directions are checked against lcms2 on separate random inputs, and neither result feeds
// the other. Two errors that would cancel out in a round trip therefore still show.
TEST(ColorMath, LabXYZRoundTripsMatchLcms)
{
    Nemro::TestSupport::Random rnd(11);
    for (int i = 0; i < 2000; ++i) {
        const sCIEXYZ xyz(float(rnd.uniformReal(0, 1.2)), float(rnd.uniformReal(0, 1.2)), float(rnd.uniformReal(0, 1.2)));
        sCIELab lab;
        lab.Set(xyz);
        cmsCIEXYZ ref = ToCms(xyz);
        cmsCIELab refLab;
        // A null white point makes lcms2 use D50, the white for which LabEdgeCases expects L =
        // 100.
        cmsXYZ2Lab(nullptr, &refLab, &ref);
        ASSERT_NEAR(lab.L, refLab.L, 2e-3) << i;
        ASSERT_NEAR(lab.a, refLab.a, 5e-3) << i;
        ASSERT_NEAR(lab.b, refLab.b, 5e-3) << i;

        const sCIELab l2(float(rnd.uniformReal(0, 100)), float(rnd.uniformReal(-120, 120)), float(rnd.uniformReal(-120, 120)));
        sCIEXYZ back;
        back.Set(l2);
        cmsCIELab rl = {l2.L, l2.a, l2.b};
        cmsCIEXYZ rx;
        cmsLab2XYZ(nullptr, &rx, &rl);
        // lcms2 extends the inverse linearly below 6/29; the engine clips there to 0.
        ASSERT_NEAR(back.X, std::max(0.0, rx.X), 1e-5) << i;
        ASSERT_NEAR(back.Y, std::max(0.0, rx.Y), 1e-5) << i;
        // Strong b values on dark colours drive the reference negative. With L = 10 and b = 120,
        // fz = 26/116 - 120/200 = -0.376, and the linear branch of lcms2 gives Z of about -0.054,
        // so 0 is expected. Between 16/116 and 24/116 the linear branch is still positive and must
        // match as it stands.
        ASSERT_NEAR(back.Z, std::max(0.0, rx.Z), 1e-5) << i;
    }
}

TEST(ColorMath, LabEdgeCases)
{
    // The row with L = -1 gives f = 15/116, just under the 16/116 that stands for black, so an
    // unclipped inverse would return negative XYZ.
    struct Case { sCIELab lab; sCIEXYZ xyz; };
    const Case cases[] = {
        {{100, 0, 0}, {0.9642f, 1.0f, 0.8249f}},
        {{-1, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        sCIEXYZ v;
        v.Set(c.lab);
        EXPECT_NEAR(v.X, c.xyz.X, 1e-6);
        EXPECT_NEAR(v.Y, c.xyz.Y, 1e-6);
        EXPECT_NEAR(v.Z, c.xyz.Z, 1e-6);
    }
    sCIELab white;
    white.Set(D50XYZ());
    EXPECT_NEAR(white.L, 100.0f, 1e-4);
    EXPECT_NEAR(white.a, 0.0f, 1e-4);
    EXPECT_NEAR(white.b, 0.0f, 1e-4);
    // The plain CIE formula would give a of about 0.0004 and b of about -0.0002 here. The exact
    // comparisons require such near-black input to come out as a true neutral zero.
    sCIELab tiny;
    tiny.Set(sCIEXYZ(1e-7f, 0, 1e-7f));
    EXPECT_EQ(tiny.L, 0.0f);
    EXPECT_EQ(tiny.a, 0.0f);
    EXPECT_EQ(tiny.b, 0.0f);
}

TEST(ColorMath, CubeRootOfLabIsAccurate)
{
    // The rational cube root behind Lab must be within float rounding over many octaves.
    for (float t = 0.009f; t < 64.0f; t *= 1.013f) {
        sCIELab lab;
        // L depends on Y alone and the white has Y = 1, so t reaches the cube root unscaled. X and
        // Z would affect only a and b.
        lab.Set(sCIEXYZ(0, t, 0));
        const double expectL = 116.0 * std::cbrt(double(t)) - 16.0;
        // The tolerance grows with L because float precision is relative: about 8e-5 at the start,
        // where L is 8.1, and about 4.5e-3 near t = 64, where L is 448.
        ASSERT_NEAR(lab.L, expectL, 1e-5 * std::max(1.0, expectL)) << t;
    }
}

TEST(ColorMath, XyYConversionsMatchLcms)
{
    Nemro::TestSupport::Random rnd(12);
    for (int i = 0; i < 500; ++i) {
        // The lower bound of 0.05 keeps the division by y well conditioned. x + y may exceed 1,
        // which makes Z negative, and that must still agree with lcms2.
        const sCIExyY v(float(rnd.uniformReal(0.05, 0.7)), float(rnd.uniformReal(0.05, 0.7)), float(rnd.uniformReal(0, 1)));
        sCIEXYZ xyz;
        xyz.Set(v);
        cmsCIExyY rv = {v.x, v.y, v.Y};
        cmsCIEXYZ rx;
        cmsxyY2XYZ(&rx, &rv);
        // X is x / y * Y and can reach 0.7 / 0.05 = 14, so the tolerance is relative above 1 and
        // absolute below it.
        ASSERT_NEAR(xyz.X, rx.X, 1e-5 * std::max(1.0, std::fabs(rx.X)));
        ASSERT_NEAR(xyz.Z, rx.Z, 1e-5 * std::max(1.0, std::fabs(rx.Z)));
        sCIExyY back;
        back.Set(xyz);
        EXPECT_NEAR(back.x, v.x, 1e-5);
        EXPECT_NEAR(back.y, v.y, 1e-5);
    }
}

TEST(ColorMath, ZeroChromaticityAndZeroSumGiveZeroInsteadOfNaN)
{
    // The non-zero start shows that Set really writes zeros and does not just return early. A NaN
    // would fail the comparisons too, since it equals nothing.
    sCIEXYZ xyz(5, 5, 5);
    xyz.Set(sCIExyY(0.3f, 0.0f, 1.0f));
    EXPECT_EQ(xyz.X, 0.0f);
    EXPECT_EQ(xyz.Y, 0.0f);
    EXPECT_EQ(xyz.Z, 0.0f);
    sCIExyY v;
    v.Set(sCIEXYZ(0, 0, 0));
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
}

TEST(ColorMath, Fixed115Encoding)
{
    // One unit is 1/32768, so 1.0 encodes as 32768, and 2.5 saturates at 65535. A negative X or Z
    // clips by itself, but a negative Y turns all three outputs to 0, while Y = 0 leaves X and Z
    // alone, as the last row shows.
    struct Case { sCIEXYZ v; unsigned short out[3]; };
    const Case cases[] = {
        {{1.0f, 1.0f, 1.0f}, {32768, 32768, 32768}},
        {{2.5f, 1.0f, -0.1f}, {65535, 32768, 0}},
        {{0.5f, -0.01f, 0.5f}, {0, 0, 0}},
        {{0.5f, 0.0f, 0.25f}, {16384, 0, 8192}},
    };
    for (const Case& c : cases) {
        unsigned short o[3];
        c.v.ToFixed115(o);
        EXPECT_EQ(o[0], c.out[0]);
        EXPECT_EQ(o[1], c.out[1]);
        EXPECT_EQ(o[2], c.out[2]);
    }
    Nemro::TestSupport::Random rnd(13);
    for (int i = 0; i < 1000; ++i) {
        // Y starts above 0 because lcms2 writes black for Y = 0, whereas the table above keeps X
        // and Z there. The upper end of 2.1 lies past the largest code, 65535/32768, so saturation
        // is compared as well.
        const sCIEXYZ v(float(rnd.uniformReal(0, 2.1)), float(rnd.uniformReal(0.001, 2.1)), float(rnd.uniformReal(0, 2.1)));
        unsigned short o[3];
        v.ToFixed115(o);
        cmsCIEXYZ r = ToCms(v);
        cmsUInt16Number ro[3];
        cmsFloat2XYZEncoded(ro, &r);
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(o[k], ro[k], 1) << i;
        sCIEXYZ back;
        back.SetFromFixed115(o);
        ASSERT_NEAR(back.Y, std::min(v.Y, 65535.0f / 32768.0f), 1.0 / 32768.0);
    }
}

TEST(ColorMath, LabEncodingMatchesLcmsV2)
{
    // L is scaled by 652.8 and stops at 65280, not 65535, so L = 150 gives the same code as 100. a
    // and b are stored as (v + 128) * 256: 0 gives 32768, and 127.9961 gives 65535.
    struct Case { sCIELab v; unsigned short out[3]; };
    const Case cases[] = {
        {{100, 0, 0}, {65280, 32768, 32768}},
        {{150, -200, 200}, {65280, 0, 65535}},
        {{-3, -128, 127.9961f}, {0, 0, 65535}},
    };
    for (const Case& c : cases) {
        unsigned short o[3];
        c.v.ToFixed(o);
        EXPECT_EQ(o[0], c.out[0]);
        EXPECT_EQ(o[1], c.out[1]);
        EXPECT_EQ(o[2], c.out[2]);
    }
    const unsigned short white[3] = {65280, 32768, 32768};
    sCIELab w;
    w.SetFromFixed(white);
    EXPECT_NEAR(w.L, 100.0f, 1e-5);
    EXPECT_EQ(w.a, 0.0f);
    EXPECT_EQ(w.b, 0.0f);

    Nemro::TestSupport::Random rnd(14);
    for (int i = 0; i < 1000; ++i) {
        const sCIELab v(float(rnd.uniformReal(0, 100)), float(rnd.uniformReal(-127, 127)), float(rnd.uniformReal(-127, 127)));
        unsigned short o[3];
        v.ToFixed(o);
        cmsCIELab r = {v.L, v.a, v.b};
        cmsUInt16Number ro[3];
        cmsFloat2LabEncodedV2(ro, &r);
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(o[k], ro[k], 1) << i;
        sCIELab back;
        back.SetFromFixed(o);
        cmsCIELab rb;
        // Both decoders read the same codes, so encoding error stays out of this comparison. The
        // limit of 1e-4 is far below one code step, which is about 0.0015 in L and 0.0039 in a and
        // b.
        cmsLabEncoded2FloatV2(&rb, o);
        ASSERT_NEAR(back.L, rb.L, 1e-4);
        ASSERT_NEAR(back.a, rb.a, 1e-4);
        ASSERT_NEAR(back.b, rb.b, 1e-4);
    }
}

TEST(ColorMath, DeltaE)
{
    EXPECT_FLOAT_EQ(sCIELab(50, 0, 0).DeltaE(sCIELab(50, 3, 4)), 5.0f);
    // An out-of-range component gives the fixed result 65536 instead of a distance. The three rows
    // put it in a of the left operand, b of the right one and L of the left one, so both operands
    // have to be checked.
    EXPECT_EQ(sCIELab(50, 250, 0).DeltaE(sCIELab(50, 3, 4)), 65536.0f);
    EXPECT_EQ(sCIELab(50, 0, 0).DeltaE(sCIELab(50, 3, 250)), 65536.0f);
    EXPECT_EQ(sCIELab(-1, 0, 0).DeltaE(sCIELab(50, 3, 4)), 65536.0f);
    cmsCIELab a = {30, 20, -10}, b = {40, -5, 12};
    EXPECT_NEAR(sCIELab(30, 20, -10).DeltaE(sCIELab(40, -5, 12)), cmsDeltaE(&a, &b), 1e-4);
}

TEST(ColorMath, WhitePointFromTemperature)
{
    sCIExyY w;
    ASSERT_TRUE(w.SetWhitePointFromTemp(6504));
    EXPECT_NEAR(w.x, 0.312714f, 2e-6);
    EXPECT_NEAR(w.y, 0.329119f, 2e-6);
    EXPECT_EQ(w.Y, 1.0f);
    // 7000 and 7001 lie on either side of the point where the daylight formula changes
    // polynomials, and 4000 and 25000 are the ends of the accepted range.
    for (int t : {4000, 5000, 6504, 7000, 7001, 9300, 15000, 25000}) {
        sCIExyY v;
        ASSERT_TRUE(v.SetWhitePointFromTemp(t));
        cmsCIExyY r;
        ASSERT_TRUE(cmsWhitePointFromTemp(&r, t));
        EXPECT_NEAR(v.x, r.x, 2e-6) << t;
        EXPECT_NEAR(v.y, r.y, 2e-6) << t;
    }
    for (int t : {3999, 25001}) {
        // The capture must exist before the call to see its message, and a fresh one per
        // temperature stops the first message from satisfying the second check. The preset v shows
        // that a refusal leaves the chromaticity alone.
        MessageCapture capture;
        sCIExyY v(0.1f, 0.2f, 0.3f);
        EXPECT_FALSE(v.SetWhitePointFromTemp(t));
        EXPECT_TRUE(capture.contains("WhitePointFromTemp: invalid temperature\n"));
        EXPECT_EQ(v.x, 0.1f);
        EXPECT_EQ(v.y, 0.2f);
    }
}

TEST(ColorMath, ShortIdentifyWhitePoint)
{
    // There are three kinds of result: the name of a known illuminant, a temperature in whole
    // kelvins followed by K, or an empty string when neither applies.
    EXPECT_EQ(ShortIdentifyWhitePoint(sCIExyY(0.3127f, 0.3291f, 1)), "D65 (daylight)");
    EXPECT_EQ(ShortIdentifyWhitePoint(sCIExyY(0.4476f, 0.4074f, 1)), "CIE illuminant A");
    sCIExyY d50;
    d50.SetWhitePointFromTemp(5000);
    EXPECT_EQ(ShortIdentifyWhitePoint(d50), "D50");
    EXPECT_EQ(ShortIdentifyWhitePoint(sCIExyY(0.45f, 0.41f, 1)), "2839K");
    EXPECT_EQ(ShortIdentifyWhitePoint(sCIExyY(0.60f, 0.39f, 1)), "");
    EXPECT_EQ(ShortIdentifyWhitePoint(sCIExyY(0.20f, 0.20f, 1)), "");
    EXPECT_EQ(ShortIdentifyWhitePoint(sCIExyY(0.0f, 0.0f, 0)), "");

    // Robertson's temperature against lcms2's for whites that are no named illuminant.
    const float points[][2] = {{0.45f, 0.41f}, {0.40f, 0.36f}, {0.36f, 0.34f}, {0.30f, 0.28f}, {0.27f, 0.26f}};
    for (const auto& p : points) {
        const QString name = ShortIdentifyWhitePoint(sCIExyY(p[0], p[1], 1));
        // This has to stop the test before the last character is cut off, because the rest of an
        // illuminant name would parse as 0. The 1.5 K tolerance below leaves room for the name
        // holding whole kelvins only.
        ASSERT_TRUE(name.endsWith('K')) << name.toStdString();
        cmsCIExyY r = {p[0], p[1], 1};
        double temp = 0;
        ASSERT_TRUE(cmsTempFromWhitePoint(&temp, &r));
        EXPECT_NEAR(name.chopped(1).toDouble(), temp, 1.5) << p[0] << "," << p[1];
    }
}

TEST(ColorMath, ColourSpaceTables)
{
    EXPECT_EQ(ChannelsOf(icSigRgbData), 3);
    EXPECT_EQ(ChannelsOf(icSigMCHFData), 15);
    EXPECT_EQ(ChannelsOf(icSigGrayData), 1);
    EXPECT_EQ(ChannelsOf(icSigCmykData), 4);
    EXPECT_EQ(ChannelsOf(icSig10colorData), 10);
    // An unknown signature counts as three channels and is not reported as an error.
    EXPECT_EQ(ChannelsOf(icColorSpaceSignature(IccSig('a', 'b', 'c', 'd'))), 3);
    EXPECT_EQ(ColorSpace_ICC2CMM(icSigMCH5Data), 0);
    EXPECT_EQ(ColorSpace_ICC2CMM(icSig5colorData), 0);
    EXPECT_EQ(ColorSpace_ICC2CMM(icSigRgbData), 6);
    EXPECT_EQ(ColorSpace_ICC2CMM(icSigLabData), 4);
    EXPECT_EQ(ColorSpace_ICC2CMM(icSigCmykData), 8);
    EXPECT_EQ(ColorSpace_ICC2CMM(icSigGrayData), 5);
    EXPECT_EQ(ColorSpace_ICC2CMM(icSig15colorData), 24);
    EXPECT_EQ(uint32_t(icSigRgbData), IccSig('R', 'G', 'B', ' '));

    // Either output pointer may be null, as in the first call. The Lab tables use the encoding of
    // LabEncodingMatchesLcmsV2: 0xFF00 is L = 100 and 0x8000 is a neutral a.
    unsigned short const* white = nullptr;
    unsigned short const* black = nullptr;
    EXPECT_EQ(EndPointsBySpace(icSigCmykData, &white, nullptr), 4);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white[3], 0);
    EXPECT_EQ(EndPointsBySpace(icSigLabData, &white, &black), 3);
    EXPECT_EQ(white[0], 0xFF00);
    EXPECT_EQ(black[1], 0x8000);
    white = black = nullptr;
    EXPECT_EQ(EndPointsBySpace(icSigYCbCrData, &white, &black), 0);
    EXPECT_EQ(white, nullptr);
    EXPECT_EQ(black, nullptr);
}

TEST(ColorMath, MatrixInverse)
{
    // The inverse of a permutation is its transpose, so the result can be compared exactly. The
    // diagonal is all zero, which an elimination that never swaps rows could not handle.
    mat33real_t perm;
    perm[0][1] = 1;
    perm[1][2] = 1;
    perm[2][0] = 1;
    mat33real_t inv;
    ASSERT_TRUE(perm.InverseTo(inv));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(inv[i][j], perm[j][i]);

    mat33real_t singular = mat33real_t::Diagonal(1, 1, 1e-6f);
    EXPECT_FALSE(singular.InverseTo(inv));
    // NaN makes every ordered comparison false, so a test that only asks whether the determinant
    // is too small would let this matrix through.
    mat33real_t nan = mat33real_t::Diagonal(1, NAN, 1);
    EXPECT_FALSE(nan.InverseTo(inv));

    mat33real_t b = BradfordMatrix();
    ASSERT_TRUE(b.InverseTo(inv));
    const mat33real_t id = b * inv;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(id[i][j], i == j ? 1.0f : 0.0f, 1e-6);
}

TEST(ColorMath, BradfordAdaptationMatchesLcms)
{
    // The last white is D50 itself, for which adaptation must leave the values unchanged.
    const sCIEXYZ whites[] = {{0.9505f, 1.0f, 1.0888f}, {1.0985f, 1.0f, 0.3558f}, {0.9807f, 1.0f, 1.1823f}, {0.9642f, 1.0f, 0.8249f}};
    const sCIEXYZ values[] = {{0.2f, 0.3f, 0.4f}, {0.9f, 0.8f, 0.1f}, {0.05f, 0.02f, 0.6f}};
    for (const sCIEXYZ& w : whites) {
        for (const sCIEXYZ& v : values) {
            sCIEXYZ r;
            ASSERT_TRUE(AdaptToIlluminant(r, w, D50XYZ(), v));
            cmsCIEXYZ rr, cw = ToCms(w), cd = ToCms(D50XYZ()), cv = ToCms(v);
            ASSERT_TRUE(cmsAdaptToIlluminant(&rr, &cw, &cd, &cv));
            EXPECT_NEAR(r.X, rr.X, 2e-6);
            EXPECT_NEAR(r.Y, rr.Y, 2e-6);
            EXPECT_NEAR(r.Z, rr.Z, 2e-6);
        }
        // The source white maps onto the destination white.
        sCIEXYZ r;
        ASSERT_TRUE(AdaptToIlluminant(r, w, D50XYZ(), w));
        EXPECT_NEAR(r.X, kD50_X, 2e-6);
        EXPECT_NEAR(r.Z, kD50_Z, 2e-6);
    }
}

TEST(ColorMath, AdaptationRefusesWhitesWithoutConeResponse)
{
    // The sevens mark the output, so the check after the first refusal shows that nothing was
    // written. A black white point has zero cone responses, and the scaling would divide by them.
    mat33real_t out = mat33real_t::Diagonal(7, 7, 7);
    EXPECT_FALSE(AdaptationMatrix(out, sCIEXYZ(0, 0, 0), D50XYZ()));
    EXPECT_EQ(out[0][0], 7.0f);
    mat33real_t singularCone;
    EXPECT_FALSE(AdaptationMatrix(out, D50XYZ(), D50XYZ(), &singularCone));
    mat33real_t m = mat33real_t::Identity();
    // With y = 0 the white converts to XYZ of 0, 0, 0, so it is refused like the black white
    // above, and the matrix being adapted in place stays the identity.
    EXPECT_FALSE(AdaptMatrixToD50(m, sCIExyY(0.3f, 0.0f, 1.0f)));
    EXPECT_EQ(m[0][0], 1.0f);
    sCIEXYZ r(1, 2, 3);
    EXPECT_FALSE(AdaptToIlluminant(r, sCIEXYZ(0, 0, 0), D50XYZ(), sCIEXYZ(0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(r.X, 1.0f);
}

TEST(ColorMath, RGBColorantsMatchLcmsProfile)
{
    sCIExyY white;
    white.SetWhitePointFromTemp(6504);
    const sCIExyYTriple primaries = {{0.64f, 0.33f, 1}, {0.30f, 0.60f, 1}, {0.15f, 0.06f, 1}};
    mat33real_t m;
    ASSERT_TRUE(BuildRGB2XYZ_TransferMatrix(m, white, primaries));
    for (int i = 0; i < 3; ++i) {
        // A row sum is the matrix applied to RGB = 1, 1, 1 and must equal the white: about 0.950,
        // 1 and 1.088 for 6504 K. This is checked before AdaptMatrixToD50, which moves the white
        // to D50.
        const float sum = m[i][0] + m[i][1] + m[i][2];
        const float expect = i == 0 ? white.x / white.y : i == 1 ? 1.0f : (1 - white.x - white.y) / white.y;
        EXPECT_NEAR(sum, expect, 1e-5);
    }
    ASSERT_TRUE(AdaptMatrixToD50(m, white));

    cmsCIExyY cw = {white.x, white.y, 1};
    cmsCIExyYTRIPLE cp = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    // lcms2 adapts the colorants to D50 itself, so they compare with the adapted matrix. Tone
    // curves do not affect the colorants, so none are passed.
    cmsHPROFILE p = cmsCreateRGBProfile(&cw, &cp, nullptr);
    ASSERT_NE(p, nullptr);
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        // The tag data belongs to the profile: it must not be freed here, and it must be read
        // before cmsCloseProfile. Column c of the matrix holds the XYZ of primary c.
        auto* xyz = static_cast<cmsCIEXYZ*>(cmsReadTag(p, tags[c]));
        ASSERT_NE(xyz, nullptr);
        EXPECT_NEAR(m[0][c], xyz->X, 1e-4) << c;
        EXPECT_NEAR(m[1][c], xyz->Y, 1e-4) << c;
        EXPECT_NEAR(m[2][c], xyz->Z, 1e-4) << c;
    }
    cmsCloseProfile(p);

    // Degenerate primaries and a white with y = 0 are refused.
    const sCIExyYTriple flat = {{0.3f, 0.3f, 1}, {0.3f, 0.3f, 1}, {0.15f, 0.06f, 1}};
    // Red and green share one chromaticity, so two columns are proportional and the matrix of
    // primaries has no inverse.
    EXPECT_FALSE(BuildRGB2XYZ_TransferMatrix(m, white, flat));
    EXPECT_FALSE(BuildRGB2XYZ_TransferMatrix(m, sCIExyY(0.3f, 0.0f, 1), primaries));
}
