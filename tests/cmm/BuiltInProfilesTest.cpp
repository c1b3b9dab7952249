// Built-in profiles: the creators' tags and texts, sRGB against its published colorants and
// lcms2's sRGB, and the compiled-in CMYK press profile used through lcms2.
#include <cmath>

#include <gtest/gtest.h>

#include "IccTestSupport.h"
#include "MessageCapture.h"
#include "cmm/GammaTable.h"
#include "cmm/LUT.h"

using namespace Nemro;
using namespace Nemro::CMM;
using namespace Nemro::CMM::Test;

namespace {

// Signatures in the order the profile holds them. Comparing the whole vector also catches an extra
// tag, which single HasTag checks would miss.
std::vector<uint32_t> TagList(const cProfile& p)
{
    std::vector<uint32_t> sigs;
    for (const auto& [sig, object] : p.tags) sigs.push_back(sig);
    return sigs;
}

// The connection space's white as chromaticity plus luminance, the form the profile creators take.
sCIExyY D50xyY()
{
    sCIExyY w;
    w.Set(sCIEXYZ(kD50_X, kD50_Y, kD50_Z));
    return w;
}

TEST(BuiltInProfiles, CreateRGBTagsFollowTheArguments)
{
    // White, primaries and curves may each be null, and what depends on a missing one is left out.
    // With none of them only the texts remain, while the header's white point is still D50.
    cProfile::ptr_t bare = cProfile::CreateRGB(nullptr, nullptr, nullptr);
    ASSERT_TRUE(bare);
    EXPECT_EQ(TagList(*bare), (std::vector<uint32_t>{icSigCopyrightTag, icSigProfileDescriptionTag, icSigDeviceModelDescTag}));
    EXPECT_EQ(*bare->Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("RGB virtual profile"));
    EXPECT_EQ(bare->mediaWhitePoint.X, kD50_X);

    sCIExyYTriple primaries;
    primaries.Red = sCIExyY(0.64f, 0.33f, 1.0f);
    primaries.Green = sCIExyY(0.30f, 0.60f, 1.0f);
    primaries.Blue = sCIExyY(0.15f, 0.06f, 1.0f);
    cGammaTable curves[3];
    const float g[1] = {2.2f};
    for (auto& c : curves) c.Build(256, 1, g);
    // Curves and chromaticities can be stored without a white, but colorants cannot be worked out,
    // so neither they nor a white tag appear.
    cProfile::ptr_t noWhite = cProfile::CreateRGB(nullptr, &primaries, curves);
    ASSERT_TRUE(noWhite);
    EXPECT_TRUE(noWhite->HasTag(icSigRedTRCTag));
    EXPECT_TRUE(noWhite->HasTag(icSigChromaticityTag));
    EXPECT_FALSE(noWhite->HasTag(icSigMediaWhitePointTag));
    EXPECT_FALSE(noWhite->HasTag(icSigRedColorantTag));

    sCIExyY white(0.3127f, 0.329f, 0.5f);
    // Three primaries on the line x = y span no triangle. Their matrix has no inverse, so no
    // colorants exist and the creator returns null.
    sCIExyYTriple line;
    line.Red = sCIExyY(0.2f, 0.2f, 1.0f);
    line.Green = sCIExyY(0.3f, 0.3f, 1.0f);
    line.Blue = sCIExyY(0.4f, 0.4f, 1.0f);
    EXPECT_FALSE(cProfile::CreateRGB(&white, &line, nullptr));

    // A white with Y = 0.5 keeps that luminance in its own tag but must not scale the colorants.
    cProfile::ptr_t scaled = cProfile::CreateRGB(&white, &primaries, nullptr);
    ASSERT_TRUE(scaled);
    EXPECT_NEAR(scaled->Tag<sCIEXYZ>(icSigMediaWhitePointTag)->Y, 0.5f, 1e-6);
    const sCIEXYZ* r = scaled->Tag<sCIEXYZ>(icSigRedColorantTag);
    const sCIEXYZ* gr = scaled->Tag<sCIEXYZ>(icSigGreenColorantTag);
    const sCIEXYZ* b = scaled->Tag<sCIEXYZ>(icSigBlueColorantTag);
    EXPECT_NEAR(r->Y + gr->Y + b->Y, 1.0f, 1e-5);  // colorants for Y = 1
}

TEST(BuiltInProfiles, SrgbValues)
{
    cProfile::ptr_t p = cProfile::Create_sRGB();
    ASSERT_TRUE(p);
    EXPECT_EQ(*p->Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("sRGB IEC61966-2.1"));
    EXPECT_EQ(*p->Tag<QString>(icSigDeviceModelDescTag), QStringLiteral("sRGB built-in"));
    const sCIEXYZ* w = p->Tag<sCIEXYZ>(icSigMediaWhitePointTag);
    // The white tag holds the D65 white itself, not the D50 one the colorants are adapted to.
    EXPECT_NEAR(w->X, 0.950155f, 2e-5);
    EXPECT_NEAR(w->Z, 1.088259f, 2e-5);
    const sCIEXYZ r = *p->Tag<sCIEXYZ>(icSigRedColorantTag), g = *p->Tag<sCIEXYZ>(icSigGreenColorantTag),
                  b = *p->Tag<sCIEXYZ>(icSigBlueColorantTag);
    EXPECT_NEAR(r.X, 0.4359f, 1e-4);
    EXPECT_NEAR(g.Y, 0.7170f, 1e-4);
    EXPECT_NEAR(b.Z, 0.7138f, 1e-4);
    // The adapted colorants add up to the D50 white (0.9642, 1, 0.8249), so device white lands on
    // the white of the connection space.
    EXPECT_NEAR(r.X + g.X + b.X, 0.9642f, 1e-5);
    EXPECT_NEAR(r.Y + g.Y + b.Y, 1.0f, 1e-5);
    EXPECT_NEAR(r.Z + g.Z + b.Z, 0.8249f, 1e-5);
    const cGammaTable* c = p->Tag<cGammaTable>(icSigRedTRCTag);
    ASSERT_EQ(c->table.size(), 1024u);
    // The end points have to be exact: a first entry above 0 or a last one below 65535 would tint
    // black or dim white.
    EXPECT_EQ(c->table.front(), 0);
    EXPECT_EQ(c->table.back(), 65535);
    EXPECT_EQ(p->Tag<cGammaTable>(icSigBlueTRCTag)->table, c->table);
    EXPECT_TRUE(p->IsMatrixShaper());

    // Saved: version 2.3, zero ID, text description, plain copyright, 1024-entry curves; lcms2
    // converts with it like with its own sRGB.
    const QByteArray saved = SaveOurs(*p);
    EXPECT_EQ(GetU32(saved, 8), 0x02300000u);
    // Bytes 84 to 99 of the header are the profile ID, which version 2 leaves zero.
    EXPECT_EQ(saved.mid(84, 16), QByteArray(16, '\0'));
    uint32_t offset = 0, size = 0;
    ASSERT_TRUE(FindTagEntry(saved, icSigRedTRCTag, offset, size));
    EXPECT_EQ(GetU32(saved, int(offset)), uint32_t(icSigCurveType));
    // A curve tag is its type signature, four reserved bytes and then the entry count, hence
    // offset + 8.
    EXPECT_EQ(GetU32(saved, int(offset + 8)), 1024u);
    ASSERT_TRUE(FindTagEntry(saved, icSigCopyrightTag, offset, size));
    EXPECT_EQ(GetU32(saved, int(offset)), IccSig('t', 'e', 'x', 't'));
    cmsHPROFILE ours = OpenLcms(saved);
    // The reference is the library's own sRGB. Both profiles go to Lab with the same intent, so
    // the difference measured is that of colorants and curves alone.
    cmsHPROFILE theirs = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM a = cmsCreateTransform(ours, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM b2 = cmsCreateTransform(theirs, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    double worst = 0.0;
    // 18 values of v by 6 of u give 108 colours. Blue runs against red, which brings in saturated
    // colours as well as near neutrals.
    for (int v = 0; v < 256; v += 15)
        for (int u = 0; u < 256; u += 51) {
            const uint8_t rgb[3] = {uint8_t(v), uint8_t(u), uint8_t(255 - v)};
            cmsCIELab la, lb;
            cmsDoTransform(a, rgb, &la, 1);
            cmsDoTransform(b2, rgb, &lb, 1);
            worst = std::max(worst, cmsDeltaE(&la, &lb));
        }
    EXPECT_LT(worst, 0.5);
    cmsDeleteTransform(a);
    cmsDeleteTransform(b2);
    cmsCloseProfile(ours);
    cmsCloseProfile(theirs);
    cmsCloseProfile(lab);
}

TEST(BuiltInProfiles, GrayXYZAndLab)
{
    const sCIExyY d50 = D50xyY();
    cGammaTable gamma;
    const float g[1] = {2.0f};
    gamma.Build(256, 1, g);
    cProfile::ptr_t gray = cProfile::CreateGray(&d50, &gamma);
    ASSERT_TRUE(gray);
    // The creator recognises the white and puts its name in the description.
    EXPECT_EQ(*gray->Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("Gray D50 virtual profile"));
    EXPECT_FALSE(gray->HasTag(icSigCopyrightTag));
    EXPECT_TRUE(gray->IsMatrixShaper());
    // The "*Gray22" curve is saved as one exponent.
    const QByteArray saved = SaveOurs(*gray);
    uint32_t offset = 0, size = 0;
    ASSERT_TRUE(FindTagEntry(saved, icSigGrayTRCTag, offset, size));
    // A count of 1 means the tag holds one gamma as 8.8 fixed point in place of a table. For 2.0
    // that is 0x0200, so the byte at offset + 12 is 2.
    EXPECT_EQ(GetU32(saved, int(offset + 8)), 1u);
    EXPECT_EQ(uint8_t(saved[int(offset + 12)]), 2);

    cProfile::ptr_t xyz = cProfile::CreateXYZ();
    ASSERT_TRUE(xyz);
    EXPECT_EQ(xyz->deviceClass, uint32_t(icSigAbstractClass));
    EXPECT_EQ(*xyz->Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("XYZ identity"));
    EXPECT_TRUE(xyz->HasTag(icSigPreview0Tag));
    const cLUT* pass = xyz->Tag<cLUT>(icSigAToB0Tag);
    ASSERT_TRUE(pass && pass->IsValid());
    // An identity table has to return its input; 30000 lies away from the ends, where a table with
    // swapped or bent curves would still look right.
    const uint16_t in[3] = {1, 30000, 65535};
    uint16_t out[16] = {};
    pass->Eval(in, out);
    EXPECT_EQ(out[1], 30000);

    cProfile::ptr_t lab = cProfile::CreateLab(&d50);
    ASSERT_TRUE(lab);
    EXPECT_FALSE(lab->HasTag(icSigPreview0Tag));
    EXPECT_EQ(*lab->Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("Lab D50 identity"));
    // The name follows from the white: 6504 K is reported as D65, and a null white leaves the name
    // out.
    sCIExyY d65;
    d65.SetWhitePointFromTemp(6504);
    EXPECT_EQ(*cProfile::CreateLab(&d65)->Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("Lab D65 (daylight) identity"));
    EXPECT_EQ(*cProfile::CreateLab(nullptr)->Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("Lab identity"));
    EXPECT_EQ(*cProfile::CreateRGB(&d50, nullptr, nullptr)->Tag<QString>(icSigProfileDescriptionTag),
              QStringLiteral("RGB D50 virtual profile"));
    // lcms2 reads the saved identities.
    for (const cProfile::ptr_t& p : {xyz, lab}) {
        cmsHPROFILE h = OpenLcms(SaveOurs(*p));
        ASSERT_NE(h, nullptr);
        EXPECT_NE(cmsReadTag(h, cmsSigAToB0Tag), nullptr);
        cmsCloseProfile(h);
    }
}

TEST(BuiltInProfiles, CmykPressProfile)
{
    cProfile::ptr_t p = cProfile::Create_CMYK();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->deviceClass, uint32_t(icSigOutputClass));
    EXPECT_EQ(p->colorSpace, icSigCmykData);
    EXPECT_EQ(p->pcs, icSigLabData);
    EXPECT_EQ(p->renderingIntent, icPerceptual);
    EXPECT_EQ(*p->Tag<QString>(icSigDeviceModelDescTag), QStringLiteral("CMYK built-in"));
    EXPECT_TRUE(p->Tag<QString>(icSigProfileDescriptionTag)->startsWith(QStringLiteral("Quorvane CMYK")));
    // Stops at a missing or invalid table, since the checks below use these pointers without
    // testing them again.
    for (icTagSignature sig : {icSigAToB0Tag, icSigAToB1Tag, icSigAToB2Tag, icSigBToA0Tag, icSigBToA1Tag, icSigBToA2Tag, icSigGamutTag})
        ASSERT_TRUE(p->Tag<cLUT>(sig) && p->Tag<cLUT>(sig)->IsValid()) << std::hex << sig;
    // Intent 3, absolute colorimetric, has no table of its own among the tags above, yet it has to
    // be reported as supported.
    for (int intent = 0; intent < 4; ++intent) {
        EXPECT_TRUE(p->IsIntentSupported(icRenderingIntent(intent), UsedAsInput));
        EXPECT_TRUE(p->IsIntentSupported(icRenderingIntent(intent), UsedAsOutput));
    }
    // The gamut tag flags saturated sRGB green and passes a mid gray.
    uint16_t green[3], gray[3], flag[16] = {};
    // ToFixed gives the 16-bit Lab encoding that the tables take as input.
    sCIELab(87.7f, -86.2f, 83.2f).ToFixed(green);
    sCIELab(50.0f, 0.0f, 0.0f).ToFixed(gray);
    p->Tag<cLUT>(icSigGamutTag)->Eval(green, flag);
    // In a gamut tag zero means printable and anything else means out of gamut. The wide margins
    // on both sides allow for interpolation between grid points.
    EXPECT_GT(flag[0], 32768);
    p->Tag<cLUT>(icSigGamutTag)->Eval(gray, flag);
    EXPECT_LT(flag[0], 1000);
    // Paper is the connection-space white; separations stay within the 300 % ink limit.
    const uint16_t paper[4] = {0, 0, 0, 0};
    uint16_t lab[16] = {};
    p->Tag<cLUT>(icSigAToB1Tag)->Eval(paper, lab);
    // 0xFF00 is L = 100 and 0x8000 is a = 0 in the 16-bit Lab encoding of version 2 profiles;
    // version 4 would put L = 100 at 0xFFFF.
    EXPECT_NEAR(lab[0], 0xFF00, 2);
    EXPECT_NEAR(lab[1], 0x8000, 2);
    const cLUT* sep = p->Tag<cLUT>(icSigBToA1Tag);
    // The grid of 11 x 6 x 6 = 396 colours reaches far outside the press gamut, where the
    // separation has to keep the ink limit as well.
    for (int L = 0; L <= 100; L += 10)
        for (int a = -100; a <= 100; a += 40)
            for (int b = -100; b <= 100; b += 40) {
                uint16_t in[3];
                sCIELab(float(L), float(a), float(b)).ToFixed(in);
                uint16_t cmyk[16] = {};
                sep->Eval(in, cmyk);
                // Full ink is 65535, so 300 % is 196605. The extra 400 is about 0.6 % of one ink
                // and leaves room for rounding and interpolation.
                EXPECT_LE(int(cmyk[0]) + cmyk[1] + cmyk[2] + cmyk[3], 3 * 65535 + 400) << L << " " << a << " " << b;
            }

    // lcms2 uses it: sRGB -> CMYK -> Lab comes back close to sRGB -> Lab for colours inside the
    // press gamut.
    cmsHPROFILE cmyk = OpenLcms(SaveOurs(*p));
    ASSERT_NE(cmyk, nullptr);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
    // The three transforms share the relative colorimetric intent. With different intents the
    // white would be handled differently, and the comparison would measure that too.
    cmsHTRANSFORM to = cmsCreateTransform(srgb, TYPE_RGB_16, cmyk, TYPE_CMYK_16, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM back = cmsCreateTransform(cmyk, TYPE_CMYK_16, labProfile, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM direct = cmsCreateTransform(srgb, TYPE_RGB_16, labProfile, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_TRUE(to && back && direct);
    // Neutrals from dark to light and two muted colours. A saturated one would be moved to the
    // edge of the gamut on the way to CMYK and could not come back.
    const uint16_t colours[][3] = {{32768, 32768, 32768}, {50000, 30000, 20000}, {45000, 45000, 52000},
                                   {60000, 60000, 60000}, {10000, 10000, 10000}};
    for (const auto& c : colours) {
        uint16_t device[4];
        cmsCIELab printed, wanted;
        cmsDoTransform(to, c, device, 1);
        cmsDoTransform(back, device, &printed, 1);
        cmsDoTransform(direct, c, &wanted, 1);
        // The direct path is the reference, so the error covers the separation and the way back
        // together.
        EXPECT_LT(cmsDeltaE(&printed, &wanted), 2.0) << c[0] << " " << c[1] << " " << c[2];
    }
    // A neutral mid gray gets black from the gray-component replacement.
    uint16_t device[4];
    cmsDoTransform(to, colours[0], device, 1);
    // Black is the fourth ink. A separation that built gray from cyan, magenta and yellow alone
    // would leave it at 0; 5000 is about 7.6 % of full ink.
    EXPECT_GT(device[3], 5000);
    cmsDeleteTransform(to);
    cmsDeleteTransform(back);
    cmsDeleteTransform(direct);
    cmsCloseProfile(srgb);
    cmsCloseProfile(labProfile);
    cmsCloseProfile(cmyk);
}

}  // namespace
