// The profile object: defaults, tag storage, member points, product name and intent queries.
#include <gtest/gtest.h>

#include "IccTestSupport.h"
#include "MessageCapture.h"
#include "cmm/Profile.h"

using namespace Nemro;
using namespace Nemro::CMM;
using namespace Nemro::CMM::Test;

namespace {

// Checks what a profile answers before it has tags, then how SetTag changes the stored tags and
// the media points derived from them. Tests fill a cProfile in memory, or build ICC bytes with
// BuildProfile and read them through LoadOurs. The media points depend on the version, the device
// class and the 'chad' matrix, so the order in which a test sets these matters. ExpectXYZ compares
// each component within an absolute tolerance, and a tolerance of 0 demands equal floats.
void ExpectXYZ(const sCIEXYZ& v, float x, float y, float z, float tol = 1e-6f)
{
    EXPECT_NEAR(v.X, x, tol);
    EXPECT_NEAR(v.Y, y, tol);
    EXPECT_NEAR(v.Z, z, tol);
}

TEST(Profile, NewProfileDefaults)
{
    // The one-second margin keeps the lower bound valid even if the creation time is cut down to
    // whole seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    cProfile p;
    EXPECT_EQ(p.deviceClass, 0xFFFFFFFFu);
    EXPECT_EQ(p.colorSpace, icSigRgbData);
    EXPECT_EQ(p.pcs, icSigXYZData);
    EXPECT_EQ(p.renderingIntent, icPerceptual);
    ExpectXYZ(p.illuminant, 0.9642f, 1.0f, 0.8249f, 0.0f);
    ExpectXYZ(p.mediaWhitePoint, 0.9642f, 1.0f, 0.8249f, 0.0f);
    ExpectXYZ(p.mediaBlackPoint, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(p.version, 0x02300000u);
    EXPECT_EQ(p.cmmId, IccSig('N', 'M', 'R', 'O'));
    EXPECT_EQ(p.manufacturer, IccSig('N', 'M', 'R', 'O'));
    EXPECT_EQ(p.creator, IccSig('N', 'M', 'R', 'O'));
    EXPECT_EQ(p.platform, IccSig('A', 'P', 'P', 'L'));
    EXPECT_GE(p.creationTime, before);
    EXPECT_LE(p.creationTime, QDateTime::currentDateTime());
    EXPECT_TRUE(p.tags.empty());
    EXPECT_FALSE(p.IsMatrixShaper());
    EXPECT_TRUE(p.TakeProductName().isEmpty());
    mat33real_t m;
    // With no 'chad' tag the call still succeeds and fills in the identity, so callers need no
    // separate path for a profile without one.
    EXPECT_TRUE(p.ChromaticAdaptationMatrix(m));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);
    EXPECT_EQ(p.ProfileID(), (std::array<uint8_t, 16>{}));
}

TEST(Profile, SetTagReplacesAndKeepsOneEntry)
{
    cProfile p;
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("one"));
    // The string passed with false is not deleted here, unlike the triple in
    // ChromaticitySetterKeepsItsOwnCopy, which is passed without that argument and stays the
    // caller's to delete.
    p.SetTag(icSigProfileDescriptionTag, new QString(QStringLiteral("two")), false);
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("three"));
    EXPECT_EQ(p.tags.size(), 1u);
    EXPECT_EQ(*p.Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("three"));
    // A typed query with the wrong type answers null instead of reinterpreting the object.
    EXPECT_EQ(p.Tag<sCIEXYZ>(icSigProfileDescriptionTag), nullptr);
}

TEST(Profile, Version2PointsFollowTagsUnchanged)
{
    // The version stays at the default 0x02300000, so the 'chad' matrix set below must have no
    // effect. Were its inverse applied, X would drop from 0.95 to 0.475.
    cProfile p;
    p.SetTag(icSigMediaWhitePointTag, sCIEXYZ(0.95f, 1.0f, 1.09f));
    ExpectXYZ(p.mediaWhitePoint, 0.95f, 1.0f, 1.09f, 0.0f);
    auto* chad = new mat33real_t(mat33real_t::Diagonal(2.0f, 2.0f, 2.0f));
    p.SetTag(icSigChromaticAdaptationTag, chad, false);
    ExpectXYZ(p.mediaWhitePoint, 0.95f, 1.0f, 1.09f, 0.0f);
    p.SetTag(icSigMediaBlackPointTag, sCIEXYZ(0.01f, 0.02f, 0.03f));
    ExpectXYZ(p.mediaBlackPoint, 0.01f, 0.02f, 0.03f, 0.0f);
}

TEST(Profile, Version4PointsAreAdaptedByTheInverseChad)
{
    cProfile p;
    // Version and class come before the tags because the points are read straight after each
    // SetTag, which must already see a version 4 profile.
    p.version = 0x04200000;
    p.deviceClass = icSigOutputClass;
    p.SetTag(icSigChromaticAdaptationTag, new mat33real_t(mat33real_t::Diagonal(2.0f, 4.0f, 0.5f)), false);
    p.SetTag(icSigMediaWhitePointTag, sCIEXYZ(0.9642f, 1.0f, 0.8249f));
    // The inverse of the diagonal 2, 4, 0.5 is 0.5, 0.25, 2, so 0.9642, 1, 0.8249 becomes 0.4821,
    // 0.25, 1.6498.
    ExpectXYZ(p.mediaWhitePoint, 0.4821f, 0.25f, 1.6498f);
    p.SetTag(icSigMediaBlackPointTag, sCIEXYZ(0.02f, 0.04f, 0.01f));
    ExpectXYZ(p.mediaBlackPoint, 0.01f, 0.01f, 0.02f);
    // Setting 'wtpt' again adapts it once and leaves the black point alone.
    p.SetTag(icSigMediaWhitePointTag, sCIEXYZ(1.0f, 1.0f, 1.0f));
    ExpectXYZ(p.mediaWhitePoint, 0.5f, 0.25f, 2.0f);
    ExpectXYZ(p.mediaBlackPoint, 0.01f, 0.01f, 0.02f);
}

TEST(Profile, Version4DisplayWithoutChadUsesBradfordFromItsWhite)
{
    const sCIEXYZ d65(0.9505f, 1.0f, 1.089f);
    // The same two tags are loaded under both classes: without 'chad' a display profile gets
    // adapted points, while an output profile keeps its white as stored.
    for (uint32_t cls : {uint32_t(icSigDisplayClass), uint32_t(icSigOutputClass)}) {
        const QByteArray bytes = BuildProfile({{icSigMediaWhitePointTag, XYZTag(d65.X, d65.Y, d65.Z)},
                                               {icSigMediaBlackPointTag, XYZTag(0.01, 0.01, 0.01)}},
                                              0x04200000, cls);
        cProfile::ptr_t p = LoadOurs(bytes);
        ASSERT_TRUE(p);
        // The white is read back from the tag because the file holds fixed-point numbers, so
        // 0.9505 may return slightly changed and fail the zero-tolerance check.
        const sCIEXYZ stored = *p->Tag<sCIEXYZ>(icSigMediaWhitePointTag);
        if (cls == icSigOutputClass) {
            ExpectXYZ(p->mediaWhitePoint, stored.X, stored.Y, stored.Z, 0.0f);
            continue;
        }
        mat33real_t m, n;
        // The expected values use the library's own AdaptationMatrix, so this checks that its
        // inverse is applied, not the matrix's own numbers.
        ASSERT_TRUE(AdaptationMatrix(m, stored, p->illuminant, nullptr));
        m.InverseTo(n);
        const sCIEXYZ want = n * stored;
        ExpectXYZ(p->mediaWhitePoint, want.X, want.Y, want.Z);
        // Black goes through the matrix derived from the white; it has none of its own.
        const sCIEXYZ black = n * *p->Tag<sCIEXYZ>(icSigMediaBlackPointTag);
        ExpectXYZ(p->mediaBlackPoint, black.X, black.Y, black.Z);
    }
}

TEST(Profile, IntentSupportTable)
{
    // The file's only table is AToB1, the colorimetric one for reading device colours. It
    // therefore answers for relative and absolute intent as input, but not for perceptual intent,
    // nor for the output direction.
    cProfile::ptr_t loaded = LoadOurs(BuildProfile({{icSigAToB1Tag, Lut16Tag(4, 3, 2)}}, 0x02100000, icSigOutputClass,
                                                   icSigCmykData, icSigLabData));
    ASSERT_TRUE(loaded);
    cProfile& p = *loaded;
    EXPECT_TRUE(p.IsIntentSupported(icAbsoluteColorimetric, UsedAsInput));
    EXPECT_TRUE(p.IsIntentSupported(icRelativeColorimetric, UsedAsInput));
    EXPECT_FALSE(p.IsIntentSupported(icPerceptual, UsedAsInput));
    EXPECT_FALSE(p.IsIntentSupported(icAbsoluteColorimetric, UsedAsOutput));
    EXPECT_FALSE(p.IsIntentSupported(icRenderingIntent(7), UsedAsInput));
    {
        MessageCapture log;
        EXPECT_FALSE(p.IsIntentSupported(icPerceptual, eUsedDirection(3)));
        EXPECT_TRUE(log.contains(QStringLiteral("Unexpected direction (3)\n")));
    }
    // For a link profile the answer comes from comparing the intent with renderingIntent.
    // Saturation passes even with direction 5, and relative colorimetric fails although AToB1 is
    // present.
    p.deviceClass = icSigLinkClass;
    p.renderingIntent = icSaturation;
    EXPECT_TRUE(p.IsIntentSupported(icSaturation, eUsedDirection(5)));
    EXPECT_FALSE(p.IsIntentSupported(icRelativeColorimetric, UsedAsInput));
}

TEST(Profile, RenderingIntentSetterIgnoresUnknownIntents)
{
    cProfile p;
    p.SetRenderingIntent(icSaturation);
    EXPECT_EQ(p.renderingIntent, icSaturation);
    MessageCapture log;
    // The ICC intents run from 0 to 3, so 4 is the first value out of range and the earlier
    // saturation must survive it.
    p.SetRenderingIntent(icRenderingIntent(4));
    EXPECT_EQ(p.renderingIntent, icSaturation);
}

// A null desc, maker or model means that the tag is not set at all, which differs from setting an
// empty string.
struct NameCase {
    const char* desc;
    const char* maker;
    const char* model;
    const char* want;
};

TEST(Profile, ProductName)
{
    const QString model30(30, QLatin1Char('m'));
    const QString model31(31, QLatin1Char('m'));
    const NameCase cases[] = {
        {"Copyright 2001", nullptr, nullptr, ""},
        {"Copyright 2001", "Acme", "Model X", "Model X - Acme"},
        {"Monitor", "see HTTP://acme", nullptr, "Monitor"},
        {"ACME monitor", "acme", nullptr, "ACME monitor"},
        {"Monitor", "Acme", nullptr, "Acme - Monitor"},
        {nullptr, "Acme", "Model X", "Model X - Acme"},
        {nullptr, "Acme", "Acme Model X", "Acme Model X"},
        {nullptr, "Acme", nullptr, " - Acme"},
        {nullptr, nullptr, "Model X", "Model X"},
    };
    for (const NameCase& c : cases) {
        cProfile p;
        if (c.desc) p.SetTag(icSigProfileDescriptionTag, QString::fromLatin1(c.desc));
        if (c.maker) p.SetTag(icSigDeviceMfgDescTag, QString::fromLatin1(c.maker));
        if (c.model) p.SetTag(icSigDeviceModelDescTag, QString::fromLatin1(c.model));
        EXPECT_EQ(p.TakeProductName(), QString::fromLatin1(c.want)) << (c.desc ? c.desc : "-") << " / " << (c.maker ? c.maker : "-");
    }
    cProfile p;
    p.SetTag(icSigDeviceMfgDescTag, QStringLiteral("Acme"));
    p.SetTag(icSigDeviceModelDescTag, model31);
    // The maker is added to a model of 30 characters but not to one of 31. The second call sees
    // the replaced model and the same maker, so the first neither cached its result nor used up
    // the tags.
    EXPECT_EQ(p.TakeProductName(), model31);
    p.SetTag(icSigDeviceModelDescTag, model30);
    EXPECT_EQ(p.TakeProductName(), model30 + QStringLiteral(" - Acme"));
}

TEST(Profile, ColorantsAndMatrixShaper)
{
    cProfile p;
    sCIEXYZTriple out;
    // The 9s are a marker: with blue still missing, TakeColorants must fail without having written
    // the red it could already find.
    out.Red = sCIEXYZ(9, 9, 9);
    p.SetTag(icSigRedColorantTag, sCIEXYZ(0.4f, 0.2f, 0.01f));
    p.SetTag(icSigGreenColorantTag, sCIEXYZ(0.3f, 0.7f, 0.1f));
    EXPECT_FALSE(p.TakeColorants(out));
    EXPECT_EQ(out.Red.X, 9.0f);
    p.SetTag(icSigBlueColorantTag, sCIEXYZ(0.1f, 0.06f, 0.7f));
    ASSERT_TRUE(p.TakeColorants(out));
    ExpectXYZ(out.Green, 0.3f, 0.7f, 0.1f, 0.0f);
    // Three colorants are not enough for a matrix profile; no tone curve tags have been set here.
    EXPECT_FALSE(p.IsMatrixShaper());
}

TEST(Profile, ChromaticitySetterKeepsItsOwnCopy)
{
    cProfile p;
    auto* triple = new sCIExyYTriple();
    triple->Red = sCIExyY(0.64f, 0.33f, 1.0f);
    p.SetTag(icSigChromaticityTag, triple);
    // Changing the original before deleting it exposes a shared pointer as 0.1 instead of 0.64.
    triple->Red.x = 0.1f;
    delete triple;
    ASSERT_NE(p.Tag<sCIExyYTriple>(icSigChromaticityTag), nullptr);
    EXPECT_EQ(p.Tag<sCIExyYTriple>(icSigChromaticityTag)->Red.x, 0.64f);
}

}  // namespace
