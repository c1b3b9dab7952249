// The ICC byte format: reading lcms2-made profiles, writing profiles lcms2 reads back, the
// header and table checks, text encodings, the profile ID and raw pass-through.
#include <cmath>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "IccTestSupport.h"
#include "MessageCapture.h"
#include "cmm/GammaTable.h"
#include "cmm/IccFormat.h"

using namespace Nemro;
using namespace Nemro::CMM;
using namespace Nemro::CMM::Test;

namespace {

// The ASSERTs return from this helper only, so the caller goes on after a null pointer. The
// tolerance of 2e-5 lets the two readings differ by one step of the file's 16.16 fixed point
// numbers (1/65536, about 1.53e-5), but not by two.
void ExpectSameXYZ(const sCIEXYZ* ours, const cmsCIEXYZ* theirs, const char* what)
{
    ASSERT_NE(ours, nullptr) << what;
    ASSERT_NE(theirs, nullptr) << what;
    EXPECT_NEAR(ours->X, theirs->X, 2e-5) << what;
    EXPECT_NEAR(ours->Y, theirs->Y, 2e-5) << what;
    EXPECT_NEAR(ours->Z, theirs->Z, 2e-5) << what;
}

// Asks for the en-US text, the record our reader also prefers in a 'mluc' tag, so both sides name
// the same string.
QString LcmsText(cmsHPROFILE h, cmsInfoType info)
{
    // Zero-filled, so the result is an empty string if lcms2 writes nothing.
    wchar_t buffer[512] = {};
    cmsGetProfileInfo(h, info, "en", "US", buffer, 512);
    return QString::fromWCharArray(buffer);
}

// Compares the header and the plain tags of our reading with lcms2's.
void CompareWithLcms(const cProfile& p, cmsHPROFILE h, const QString& name, bool saved = false)
{
    // Every failure below carries the profile's name; without it, failures from the many profiles
    // that pass through here could not be told apart.
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(p.deviceClass, uint32_t(cmsGetDeviceClass(h)));
    EXPECT_EQ(uint32_t(p.colorSpace), uint32_t(cmsGetColorSpace(h)));
    EXPECT_EQ(uint32_t(p.pcs), uint32_t(cmsGetPCS(h)));
    EXPECT_EQ(uint32_t(p.renderingIntent), cmsGetHeaderRenderingIntent(h));
    // Only the upper two bytes of the version are compared, so 0x04300000 and 0x04300001 would
    // count as equal.
    EXPECT_EQ(p.version & 0xFFFF0000u, cmsGetEncodedICCversion(h) & 0xFFFF0000u);
    EXPECT_EQ(p.profileFlags, cmsGetHeaderFlags(h));
    EXPECT_EQ(p.manufacturer, cmsGetHeaderManufacturer(h));
    EXPECT_EQ(p.model, cmsGetHeaderModel(h));
    EXPECT_EQ(p.creator, cmsGetHeaderCreator(h));
    cmsUInt8Number id[16];
    cmsGetHeaderProfileID(h, id);
    // A saved version 2 profile carries a zero ID whatever it was read with.
    const std::array<uint8_t, 16> want = saved && p.version < 0x04000000 ? std::array<uint8_t, 16>{} : p.ProfileID();
    // For a saved version 4 profile this ties the ID bytes in the header to what ProfileID()
    // returns.
    EXPECT_EQ(std::memcmp(want.data(), id, 16), 0);
    for (icTagSignature sig : {icSigMediaWhitePointTag, icSigMediaBlackPointTag, icSigRedColorantTag,
                               icSigGreenColorantTag, icSigBlueColorantTag}) {
        const auto* theirs = static_cast<const cmsCIEXYZ*>(cmsReadTag(h, cmsTagSignature(sig)));
        const sCIEXYZ* ours = p.Tag<sCIEXYZ>(sig);
        // Presence is compared before value: a tag that only one side finds is a failure, one that
        // both lack is not.
        EXPECT_EQ(theirs != nullptr, ours != nullptr) << std::hex << sig;
        // XYZ values with X above 2 are checked for presence only. Those are on a 0..100 scale,
        // which has its own test in XYZOnAHundredScale.
        if (theirs && ours && theirs->X <= 2.0) ExpectSameXYZ(ours, theirs, "XYZ tag");
    }
    // lcms2 hands the matrix out as nine doubles row by row, so row r, column c is element 3 * r +
    // c; row 1, column 2 is element 5.
    if (const auto* chad = static_cast<const cmsFloat64Number*>(cmsReadTag(h, cmsSigChromaticAdaptationTag))) {
        const mat33real_t* m = p.Tag<mat33real_t>(icSigChromaticAdaptationTag);
        // A null here leaves the whole helper, so the chromaticity, curve and description checks
        // below do not run for that profile.
        ASSERT_NE(m, nullptr);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(m->m[r][c], chad[3 * r + c], 2e-5);
    }
    if (const auto* chrm = static_cast<const cmsCIExyYTRIPLE*>(cmsReadTag(h, cmsSigChromaticityTag))) {
        const sCIExyYTriple* t = p.Tag<sCIExyYTriple>(icSigChromaticityTag);
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->Red.x, chrm->Red.x, 2e-5);
        EXPECT_NEAR(t->Blue.y, chrm->Blue.y, 2e-5);
    }
    for (icTagSignature sig : {icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag, icSigGrayTRCTag}) {
        const auto* theirs = static_cast<const cmsToneCurve*>(cmsReadTag(h, cmsTagSignature(sig)));
        const cGammaTable* ours = p.Tag<cGammaTable>(sig);
        EXPECT_EQ(theirs != nullptr, ours != nullptr) << std::hex << sig;
        // The EXPECT above does not stop the loop, and a profile may lack these curves on both
        // sides, so null pointers do reach this point.
        if (!theirs || !ours) continue;
        // Steps of 257 divide 0..65535 into 255 equal parts, which gives 256 samples with both end
        // points included.
        for (int v = 0; v <= 65535; v += 257) {
            const int want = cmsEvalToneCurve16(theirs, cmsUInt16Number(v));
            // The tolerance of 24 in 65535 is about 0.04 percent of full scale. It leaves room for
            // the two libraries to interpolate and round differently.
            EXPECT_NEAR(ours->Eval016(uint16_t(v)), want, 24) << std::hex << sig << std::dec << " at " << v;
        }
    }
    if (cmsIsTag(h, cmsSigProfileDescriptionTag)) {
        const QString* desc = p.Tag<QString>(icSigProfileDescriptionTag);
        ASSERT_NE(desc, nullptr);
        // Both sides decode the same tag, so this compares the text decoding and, for 'mluc', the
        // choice of record.
        EXPECT_EQ(*desc, LcmsText(h, cmsInfoDescription));
    }
}

TEST(IccFormat, ReadsLcmsBuiltInProfiles)
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    const std::vector<std::pair<const char*, cmsHPROFILE>> made = {
        {"sRGB v4", cmsCreate_sRGBProfile()},
        {"Lab v4", cmsCreateLab4Profile(nullptr)},
        {"Lab v2", cmsCreateLab2Profile(nullptr)},
        {"XYZ", cmsCreateXYZProfile()},
        {"gray", cmsCreateGrayProfile(cmsD50_xyY(), gamma)},
    };
    // The gray profile holds its own copy of the curve, so the curve can be freed before that
    // profile is saved.
    cmsFreeToneCurve(gamma);
    for (const auto& [name, h] : made) {
        const QByteArray bytes = SaveLcms(h);
        cProfile::ptr_t p = LoadOurs(bytes);
        ASSERT_TRUE(p) << name;
        // The comparison uses lcms2's reading of the saved bytes, not the handle that made them.
        // Both sides then start from values already rounded to the file's number formats.
        cmsHPROFILE back = OpenLcms(bytes);
        CompareWithLcms(*p, back, QString::fromLatin1(name));
        cmsCloseProfile(back);
        // The created handle stays open through SaveLcms and is closed here, apart from the
        // reopened one.
        cmsCloseProfile(h);
    }
}

TEST(IccFormat, WritesProfilesLcmsReadsTheSame)
{
    // One version on each side of 4, where the writer changes its text types and begins to store a
    // profile ID.
    for (double version : {2.1, 4.3}) {
        cmsHPROFILE h = cmsCreate_sRGBProfile();
        cmsSetProfileVersion(h, version);
        cProfile::ptr_t p = LoadOurs(TakeLcms(h));
        ASSERT_TRUE(p);
        // Set through our own call, so the saved file has to carry a text that was added after
        // loading.
        p->SetTag(icSigDeviceMfgDescTag, QStringLiteral("Quorvane test"));
        const QByteArray saved = SaveOurs(*p);
        ASSERT_FALSE(saved.isEmpty());
        cmsHPROFILE back = OpenLcms(saved);
        ASSERT_NE(back, nullptr) << version;
        // The last argument says the bytes come from our writer, which makes the helper expect a
        // zero ID for the 2.1 round.
        CompareWithLcms(*p, back, QStringLiteral("saved %1").arg(version), true);
        EXPECT_EQ(LcmsText(back, cmsInfoManufacturer), QStringLiteral("Quorvane test"));
        // lcms2 accepts our ID as the MD5 of the profile.
        if (version > 4) {
            cmsUInt8Number stored[16];
            cmsGetHeaderProfileID(back, stored);
            // cmsMD5computeID overwrites the ID in the open profile's header, so the stored one
            // has to be copied out first.
            ASSERT_TRUE(cmsMD5computeID(back));
            cmsUInt8Number computed[16];
            cmsGetHeaderProfileID(back, computed);
            EXPECT_EQ(std::memcmp(stored, computed, 16), 0);
        }
        cmsCloseProfile(back);
        // And we read our own bytes back to the same tags.
        cProfile::ptr_t again = LoadOurs(saved);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->tags.size(), p->tags.size());
        // Saving what was loaded must change nothing: equal bytes here cover the header, the tag
        // order, the padding and the ID at once.
        EXPECT_EQ(SaveOurs(*again), saved);
    }
}

TEST(IccFormat, HeaderChecks)
{
    {
        QByteArray b = BuildProfile({});
        // An empty profile is the 128-byte header plus the four bytes of the tag count.
        ASSERT_EQ(b.size(), 132);
        PutU32(b, 0, 128);  // a header of 128 bytes and a tag count of 0
        MessageCapture log;
        EXPECT_FALSE(LoadOurs(b));
        EXPECT_TRUE(log.contains(QStringLiteral("Corrupted 'MemoryBlock' profile structure\n"))) << log.messages().join("|").toStdString();
    }
    {
        MessageCapture log;
        QByteArray b = BuildProfile({});
        b.truncate(128);  // no tag count at all
        EXPECT_FALSE(LoadOurs(b));
        EXPECT_TRUE(log.contains(QStringLiteral("Corrupted 'MemoryBlock' profile structure\n")));
    }
    {
        QByteArray b = BuildProfile({{icSigMediaWhitePointTag, XYZTag(0.9642, 1, 0.8249)}});
        // Offset 0 holds the profile size. A value of 127 is less than the header itself, so the
        // header is refused before the tag table matters, and with a different message from the
        // 128 case above.
        PutU32(b, 0, 127);
        MessageCapture log;
        EXPECT_FALSE(LoadOurs(b));
        // The whole message list is compared, so an additional message would fail the test too.
        EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Invalid 'MemoryBlock' profile header\n")});
    }
    {
        QByteArray b = BuildProfile({{icSigMediaWhitePointTag, XYZTag(0.9642, 1, 0.8249)}});
        // Offset 36 holds the file signature 'acsp' (0x61637370); the last byte is one too high
        // here. Two messages are expected in this order, first the cause and then the outer
        // refusal.
        PutU32(b, 36, 0x61637371);
        MessageCapture log;
        EXPECT_FALSE(LoadOurs(b));
        EXPECT_EQ(log.messages(), (QStringList{QStringLiteral("Corrupted profile header\n"),
                                               QStringLiteral("Invalid 'MemoryBlock' profile header\n")}));
    }
    {
        QByteArray b = BuildProfile({{icSigMediaWhitePointTag, XYZTag(0.9642, 1, 0.8249)}});
        // The tag table starts at 132 and an entry is signature, offset and size, four bytes each,
        // so 136 is the first entry's offset. A value of 100 points into the header, and that
        // refuses the whole profile.
        PutU32(b, 136, 100);
        MessageCapture log;
        EXPECT_FALSE(LoadOurs(b));
        // 77747074 is 'wtpt' in hex. The size of 20 is the 8-byte type heading plus three 4-byte
        // numbers.
        EXPECT_EQ(log.messages(), (QStringList{QStringLiteral("Invalid icTags1[77747074], offset: 100, size: 20\n"),
                                               QStringLiteral("Corrupted 'MemoryBlock' profile structure\n")}));
    }
    {
        MessageCapture log;
        QByteArray ok = BuildProfile({{icSigMediaWhitePointTag, XYZTag(0.9642, 1, 0.8249)}});
        // Offset 64 holds the rendering intent, and 3 is the highest of the four ICC values.
        PutU32(ok, 64, 3);
        EXPECT_TRUE(LoadOurs(ok));
        // The header's intent is kept as it stands, one beyond the four ICC intents included; such a
        // profile simply supports none of them as a device link.
        PutU32(ok, 64, 7);
        // Offset 12 holds the device class. The same bytes are reused, now as a device link with
        // intent 7.
        PutU32(ok, 12, icSigLinkClass);
        cProfile::ptr_t p = LoadOurs(ok);
        ASSERT_TRUE(p);
        EXPECT_EQ(uint32_t(p->renderingIntent), 7u);
        for (icRenderingIntent intent : {icPerceptual, icRelativeColorimetric, icSaturation, icAbsoluteColorimetric})
            EXPECT_FALSE(p->IsIntentSupported(intent, UsedAsInput));
        EXPECT_FALSE(log.contains(QStringLiteral("Invalid 'MemoryBlock' profile header\n")));
    }
}

// An offset past the end does not refuse the profile, unlike one that points into the header.
// Loading keeps the tags before the bad entry and drops that entry and those after it, even though
// the description here is intact.
TEST(IccFormat, TagBeyondTheDataEndsTagLoading)
{
    QByteArray b = BuildProfile({{icSigMediaWhitePointTag, XYZTag(0.5, 0.6, 0.7)},
                                 {icSigMediaBlackPointTag, XYZTag(0.01, 0.02, 0.03)},
                                 {icSigProfileDescriptionTag, TextTag("x")}});
    // 132 is the table start, 12 skips the first entry and 4 reaches the offset field of the
    // second.
    PutU32(b, 132 + 12 + 4, uint32_t(b.size() + 100));  // 'bkpt' beyond the block
    cProfile::ptr_t p = LoadOurs(b);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->HasTag(icSigMediaWhitePointTag));
    EXPECT_FALSE(p->HasTag(icSigMediaBlackPointTag));
    EXPECT_FALSE(p->HasTag(icSigProfileDescriptionTag));
}

// A later table entry replaces an earlier one of the same signature, so two entries end as one
// tag.
TEST(IccFormat, SameSignatureTwiceKeepsTheLater)
{
    cProfile::ptr_t p = LoadOurs(BuildProfile({{icSigProfileDescriptionTag, TextTag("first")},
                                               {icSigProfileDescriptionTag, TextTag("second")}}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tags.size(), 1u);
    EXPECT_EQ(*p->Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("second"));
}

// A white point of 96.42, 100, 82.49 is divided by 100 into the usual range where Y is 1. A black
// point of 2.0 is left as it stands.
TEST(IccFormat, XYZOnAHundredScale)
{
    cProfile::ptr_t p = LoadOurs(BuildProfile({{icSigMediaWhitePointTag, XYZTag(96.42, 100.0, 82.49)},
                                               {icSigMediaBlackPointTag, XYZTag(2.0, 2.0, 2.0)}}));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->mediaWhitePoint.X, 0.9642f, 1e-5);
    EXPECT_NEAR(p->mediaWhitePoint.Y, 1.0f, 1e-5);
    EXPECT_NEAR(p->mediaWhitePoint.Z, 0.8249f, 1e-5);
    // Compared exactly, because 2.0 has an exact form both in 16.16 fixed point and in float.
    EXPECT_EQ(p->mediaBlackPoint.X, 2.0f);
}

// Returns the type signature, which is the first four bytes of the tag's data. An absent tag gives
// 0, which matches none of the expected types.
uint32_t TagType(const QByteArray& saved, uint32_t sig)
{
    uint32_t offset = 0, size = 0;
    if (!FindTagEntry(saved, sig, offset, size)) return 0;
    return GetU32(saved, int(offset));
}

TEST(IccFormat, TextTypesByVersion)
{
    // A default profile saves with the version 2 types. The same object is then saved again as
    // version 4, which shows that the type is chosen at save time and not when the tag is set.
    cProfile p;
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("Description"));
    p.SetTag(icSigCopyrightTag, QStringLiteral("No copyright"));
    p.SetTag(icSigCharTargetTag, QStringLiteral("target"));
    const QByteArray v2 = SaveOurs(p);
    EXPECT_EQ(TagType(v2, icSigProfileDescriptionTag), IccSig('d', 'e', 's', 'c'));
    EXPECT_EQ(TagType(v2, icSigCopyrightTag), IccSig('t', 'e', 'x', 't'));
    EXPECT_EQ(TagType(v2, icSigCharTargetTag), IccSig('t', 'e', 'x', 't'));
    p.version = 0x04200000;
    const QByteArray v4 = SaveOurs(p);
    EXPECT_EQ(TagType(v4, icSigProfileDescriptionTag), IccSig('m', 'l', 'u', 'c'));
    EXPECT_EQ(TagType(v4, icSigCopyrightTag), IccSig('m', 'l', 'u', 'c'));
    EXPECT_EQ(TagType(v4, icSigCharTargetTag), IccSig('t', 'e', 'x', 't'));
    // In a 'mluc' tag the record count is at 8 and the record size at 12. The first record starts
    // at 16 with language and country, then the length in bytes, then the string's offset.
    uint32_t offset = 0, size = 0;
    ASSERT_TRUE(FindTagEntry(v4, icSigProfileDescriptionTag, offset, size));
    EXPECT_EQ(GetU32(v4, int(offset + 8)), 1u);        // one record
    EXPECT_EQ(GetU32(v4, int(offset + 12)), 12u);      // record size
    EXPECT_EQ(GetU32(v4, int(offset + 16)), 0x656E5553u);  // en US
    EXPECT_EQ(GetU32(v4, int(offset + 20)), 22u);      // 11 code units
    // String offsets count from the start of the tag: a 16-byte heading plus one 12-byte record is
    // 28.
    EXPECT_EQ(GetU32(v4, int(offset + 24)), 28u);
    // 28 + 22 gives 50, which is not a multiple of four, so the size must leave out the padding
    // after the tag.
    EXPECT_EQ(size, 28u + 22u);
}

TEST(IccFormat, NonAsciiTextsSurviveSaveAndReload)
{
    // Version 2 text types hold Latin-1; version 4 'mluc' holds any text.
    const QString latin1 = QStringLiteral("Caf\u00e9 \u00c6r\u00f8 \u00b5");
    const QString unicode = QStringLiteral("\u0426\u0432\u0435\u0442 \u8272 Farbe \u00e9");
    cProfile p;
    p.deviceClass = icSigDisplayClass;
    p.SetTag(icSigProfileDescriptionTag, latin1);
    p.SetTag(icSigCopyrightTag, latin1);
    cProfile::ptr_t v2 = LoadOurs(SaveOurs(p));
    ASSERT_TRUE(v2);
    EXPECT_EQ(*v2->Tag<QString>(icSigProfileDescriptionTag), latin1);
    EXPECT_EQ(*v2->Tag<QString>(icSigCopyrightTag), latin1);
    // From here on the same profile is saved as version 4, so the description may hold characters
    // outside Latin-1.
    p.version = 0x04200000;
    p.SetTag(icSigProfileDescriptionTag, unicode);
    const QByteArray saved = SaveOurs(p);
    cProfile::ptr_t v4 = LoadOurs(saved);
    ASSERT_TRUE(v4);
    EXPECT_EQ(*v4->Tag<QString>(icSigProfileDescriptionTag), unicode);
    // lcms2 reads the text as well, since a mistake made alike in our writer and our reader would
    // cancel out in the check above.
    cmsHPROFILE h = OpenLcms(saved);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LcmsText(h, cmsInfoDescription), unicode);
    cmsCloseProfile(h);
}

// Builds a 'mluc' tag: heading, record table, then the strings in big-endian UTF-16. For two
// records the table ends at 16 + 24 = 40, so "Bonjour" (14 bytes) sits at 40 and the next string
// at 54. `recordSize` changes only the heading field; the records written are 12 bytes whatever it
// says.
QByteArray MlucTag(const std::vector<std::tuple<const char*, const char*, QString>>& records, uint32_t recordSize = 12)
{
    QByteArray b = Words({IccSig('m', 'l', 'u', 'c'), 0, uint32_t(records.size()), recordSize});
    const int tableEnd = 16 + int(records.size()) * 12;
    QByteArray strings;
    for (const auto& [lang, country, text] : records) {
        // Going through uint8_t keeps a char with its top bit set from spreading sign bits over
        // the other bytes of the word.
        b.append(Words({(uint32_t(uint8_t(lang[0])) << 24) | (uint32_t(uint8_t(lang[1])) << 16)
                            | (uint32_t(uint8_t(country[0])) << 8) | uint32_t(uint8_t(country[1])),
                        uint32_t(2 * text.size()), uint32_t(tableEnd + strings.size())}));
        for (QChar c : text) {
            strings.append(char(c.unicode() >> 8));
            strings.append(char(c.unicode() & 0xFF));
        }
    }
    return b + strings;
}

TEST(IccFormat, MlucRecordChoice)
{
    // "<failed>" stands for a profile that was refused, which keeps it apart from one that loads
    // with an empty description.
    auto desc = [](const QByteArray& tag) {
        cProfile::ptr_t p = LoadOurs(BuildProfile({{icSigProfileDescriptionTag, tag}}, 0x04200000));
        return p ? *p->Tag<QString>(icSigProfileDescriptionTag) : QStringLiteral("<failed>");
    };
    // The en-US record wins although it comes last.
    EXPECT_EQ(desc(MlucTag({{"fr", "FR", "Bonjour"}, {"en", "GB", "Colour"}, {"en", "US", "Color"}})), QStringLiteral("Color"));
    EXPECT_EQ(desc(MlucTag({{"de", "DE", "Farbe"}})), QStringLiteral("Farbe"));
    // Without en-US, another English record is taken before the French one ahead of it.
    EXPECT_EQ(desc(MlucTag({{"fr", "FR", "Bonjour"}, {"en", "GB", "Colour"}})), QStringLiteral("Colour"));
    // A declared record size other than 12 does not refuse the profile; the text comes out empty.
    EXPECT_EQ(desc(MlucTag({{"de", "DE", "Farbe"}}, 16)), QString());
}

// The tags are set in an order that is not ascending, so the writer has to sort them. With four
// tags the table ends at 180: 'cprt' takes 180 to 191, 'desc' starts at 192 and ends at 286,
// 'rXYZ' starts at 288 and 'wtpt' at 308.
TEST(IccFormat, TagsAscendingAlignedAndSizedWithoutPadding)
{
    cProfile p;
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("abc"));  // 'desc' of odd length
    p.SetTag(icSigMediaWhitePointTag, sCIEXYZ(0.9642f, 1.0f, 0.8249f));
    p.SetTag(icSigCopyrightTag, QStringLiteral("ab"));
    p.SetTag(icSigRedColorantTag, sCIEXYZ(0.4f, 0.2f, 0.0f));
    const QByteArray b = SaveOurs(p);
    ASSERT_EQ(GetU32(b, 0), uint32_t(b.size()));
    EXPECT_EQ(GetU32(b, 36), icMagicNumber);
    const uint32_t n = GetU32(b, 128);
    ASSERT_EQ(n, 4u);
    uint32_t previousSig = 0, previousEnd = 132 + 12 * n;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t sig = GetU32(b, int(132 + 12 * i)), offset = GetU32(b, int(136 + 12 * i)),
                       size = GetU32(b, int(140 + 12 * i));
        EXPECT_GT(sig, previousSig);
        EXPECT_EQ(offset % 4, 0u);
        // Stricter than alignment alone: each tag starts at the first multiple of four after the
        // one before it, so there are no larger gaps and no overlaps.
        EXPECT_EQ(offset, (previousEnd + 3) / 4 * 4);
        previousSig = sig;
        previousEnd = offset + size;
    }
    uint32_t offset = 0, size = 0;
    ASSERT_TRUE(FindTagEntry(b, icSigCopyrightTag, offset, size));
    // Type and reserved word make 8 bytes; "ab" and its closing zero make 3.
    EXPECT_EQ(size, 8u + 3u);
    ASSERT_TRUE(FindTagEntry(b, icSigProfileDescriptionTag, offset, size));
    // 12 bytes of type, reserved word and length, 4 for "abc" with its zero, then 78 for the empty
    // Unicode and Macintosh parts: 4 + 4 + 2 + 1 + 67.
    EXPECT_EQ(size, 12u + 4u + 78u);
}

TEST(IccFormat, ProfileIdIsTheMd5OfTheSavedBytes)
{
    cProfile p;
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("id"));
    // Flags and intent are given values other than zero, so a digest that forgot to blank those
    // fields would come out different.
    p.profileFlags = 0x12345678;
    p.renderingIntent = icSaturation;
    const QByteArray v2 = SaveOurs(p);
    // Version 2 profiles store no ID: the 16 bytes at offset 84 stay zero, and ProfileID() returns
    // zeros as well.
    EXPECT_EQ(v2.mid(84, 16), QByteArray(16, '\0'));
    EXPECT_EQ(p.ProfileID(), (std::array<uint8_t, 16>{}));

    p.version = 0x04300000;
    const QByteArray v4 = SaveOurs(p);
    QByteArray zeroed = v4;
    // The ICC rule takes the MD5 with three fields set to zero: the flags at 44, the intent at 64
    // and the ID itself at 84.
    for (int i : {44, 45, 46, 47, 64, 65, 66, 67}) zeroed[i] = 0;
    for (int i = 84; i < 100; ++i) zeroed[i] = 0;
    const QByteArray md5 = QCryptographicHash::hash(zeroed, QCryptographicHash::Md5);
    EXPECT_EQ(v4.mid(84, 16), md5);
    // The profile object must report the same ID that the save wrote into the bytes.
    EXPECT_EQ(std::memcmp(p.ProfileID().data(), md5.constData(), 16), 0);
}

// The test suite of RFC 1321 (appendix A.5), each text given whole and in uneven pieces through
// one context, which MD5Final leaves ready for the next digest.
TEST(IccFormat, Md5DigestMatchesTheRfcTestSuite)
{
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // One context serves the whole suite, so state left over from a digest would spoil the one
    // after it.
    MD5_CTX context;
    for (const auto& [text, hex] : suite) {
        QByteArray bytes(text);
        unsigned char digest[16];
        MD5Init(&context);
        MD5Update(&context, reinterpret_cast<unsigned char*>(bytes.data()), unsigned(bytes.size()));
        MD5Final(digest, &context);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest), 16).toHex(), QByteArray(hex)) << text;
        MD5Init(&context);
        // Pieces of 1, 3, 5 and so on bytes, the last cut to what remains. After eight pieces 64
        // bytes are in, so the 80-character text meets MD5's block limit exactly at the end of a
        // piece. The empty text skips the loop and goes straight from init to final.
        for (int at = 0, piece = 1; at < bytes.size(); at += piece, piece += 2)
            MD5Update(&context, reinterpret_cast<unsigned char*>(bytes.data()) + at,
                      unsigned(std::min(piece, int(bytes.size()) - at)));
        MD5Final(digest, &context);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest), 16).toHex(), QByteArray(hex)) << text;
    }
}

// Neither the signature nor the type is one the reader parses. The three bytes added make the
// length 23, so padding that slipped into the tag's size would show.
TEST(IccFormat, RawTagSurvivesByteForByte)
{
    QByteArray raw = Words({IccSig('z', 'z', 'z', 'z'), 0, 1, 2, 3});
    raw.append("odd");
    const uint32_t sig = IccSig('p', 'r', 'i', 'v');
    cProfile::ptr_t p = LoadOurs(BuildProfile({{sig, raw}}));
    ASSERT_TRUE(p);
    const QByteArray saved = SaveOurs(*p);
    uint32_t offset = 0, size = 0;
    ASSERT_TRUE(FindTagEntry(saved, sig, offset, size));
    EXPECT_EQ(saved.mid(int(offset), int(size)), raw);
}

TEST(IccFormat, TextTagErrors)
{
    struct Case {
        QByteArray tag;
        const char* message;
    };
    // In order: a type signature of zero, a valid type that a description may not have, and a
    // 'desc' that claims 100 characters with four bytes behind the count.
    const Case cases[] = {
        {Words({0, 0, 1}), "Bad icTagBase\n"},
        {Words({IccSig('X', 'Y', 'Z', ' '), 0, 1}), "Bad tag signature 58595a20 found\n"},
        {Words({IccSig('d', 'e', 's', 'c'), 0, 100, 0}), "Invalid TextDescriptionType structure\n"},
    };
    for (const Case& c : cases) {
        MessageCapture log;
        EXPECT_FALSE(LoadOurs(BuildProfile({{icSigProfileDescriptionTag, c.tag}})));
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.message))) << log.messages().join("|").toStdString();
        // A bad tag refuses the profile with its own message and must not be reported as a damaged
        // table.
        EXPECT_FALSE(log.contains(QStringLiteral("Corrupted 'MemoryBlock' profile structure\n")));
    }
    MessageCapture log;
    EXPECT_FALSE(LoadOurs(BuildProfile({{icSigChromaticAdaptationTag, Words({IccSig('s', 'f', '3', '2'), 0, 1, 2})}})));
    EXPECT_TRUE(log.contains(QStringLiteral("Bad array size of 1 entries.\n")));
    // The channel count is the upper half of the third word, so 0x00040000 means 4 channels.
    EXPECT_FALSE(LoadOurs(BuildProfile({{icSigChromaticityTag, Words({IccSig('c', 'h', 'r', 'm'), 0, 0x00040000})}})));
    EXPECT_TRUE(log.contains(QStringLiteral("Bad channels count 4.\n")));
}

TEST(IccFormat, FileLoadReportsOpenFailure)
{
    MessageCapture log;
    cProfile p;
    EXPECT_FALSE(p.Load(QStringLiteral("/nonexistent/x.icc")));
    ASSERT_EQ(log.messages().size(), 1);
    // Only the start is compared, because the reason after it comes from the system and can vary.
    EXPECT_TRUE(log.messages()[0].startsWith(QStringLiteral("Failed to open file /nonexistent/x.icc: ")));
}

// ICC dates hold whole seconds, so the times used here have no milliseconds; with them the
// comparison after reloading would fail.
TEST(IccFormat, DateTagAndCreationTime)
{
    cProfile p;
    p.creationTime = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::LocalTime);
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("d"));
    p.SetTag(icSigCalibrationDateTimeTag, new QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)), true);
    cProfile::ptr_t back = LoadOurs(SaveOurs(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->creationTime, p.creationTime);
    EXPECT_EQ(*back->Tag<QDateTime>(icSigCalibrationDateTimeTag), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
}

// Every profile the system's colour packages install: ours must read what lcms2 reads, with the
// same plain tag values, and write it back so that lcms2 reads the same again.
TEST(IccFormat, SystemProfilesAgreeWithLcms)
{
    // Counts the profiles that went through the whole round trip. Those lcms2 cannot open and
    // those we refuse are left out.
    int checked = 0;
    QDirIterator it(QStringLiteral("/usr/share/color/icc"), QStringList{"*.icc", "*.icm", "*.ICC", "*.ICM"},
                    QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        cmsHPROFILE h = OpenLcms(bytes);
        if (!h) continue;
        // lcms2 reads tags on demand: a profile with a tag it cannot read is one we refuse.
        bool lcmsReadsAll = true;
        for (cmsInt32Number t = 0; t < cmsGetTagCount(h); ++t) {
            const cmsTagSignature sig = cmsGetTagSignature(h, cmsUInt32Number(t));
            // Raw tags are kept as bytes without parsing, so lcms2 failing on one of them is no
            // reason for us to refuse the profile.
            if (TagKindOf(icTagSignature(sig)) != eTagKind::Raw && !cmsReadTag(h, sig)) lcmsReadsAll = false;
        }
        cProfile::ptr_t p(new cProfile());
        if (!lcmsReadsAll) {
            // Takes up the error messages that these refusals are expected to give.
            MessageCapture quiet;
            EXPECT_FALSE(p->Load(path)) << path.toStdString();
            cmsCloseProfile(h);
            continue;
        }
        // Loads by path, which exercises the file reader, while lcms2 works from the bytes read
        // above.
        ASSERT_TRUE(p->Load(path)) << path.toStdString();
        CompareWithLcms(*p, h, path);
        cmsCloseProfile(h);
        const QByteArray saved = SaveOurs(*p);
        ASSERT_FALSE(saved.isEmpty()) << path.toStdString();
        cmsHPROFILE back = OpenLcms(saved);
        ASSERT_NE(back, nullptr) << path.toStdString();
        CompareWithLcms(*p, back, path + QStringLiteral(" (saved)"), true);
        cmsCloseProfile(back);
        ++checked;
    }
    // With nothing compared the test reports a skip, since a pass would suggest that profiles had
    // been checked.
    if (checked == 0) GTEST_SKIP() << "no ICC profiles installed under /usr/share/color/icc";
}

}  // namespace

namespace {

TEST(IccFormat, HostileSizesAreCheckedBeforeUse)
{
    MessageCapture log;
    QByteArray b = BuildProfile({{icSigProfileDescriptionTag, TextTag("text")}, {IccSig('p', 'r', 'i', 'v'), Words({1, 0, 7})}});
    {
        QByteArray c = b;
        // In 32 bits, 0x7FFFFFFF entries times 12 wraps to 0xFFFFFFF4, and adding 132 gives 120. A
        // bounds check done in that width would take the table for a small one. The size field is
        // raised as well so that it does not cap the count first.
        PutU32(c, 128, 0x7FFFFFFF);
        PutU32(c, 0, 0xFFFFFFFF);
        EXPECT_FALSE(LoadOurs(c));
        EXPECT_TRUE(log.contains(QStringLiteral("Corrupted 'MemoryBlock' profile structure\n")));
    }
    {
        // Tag sizes beyond the data are cut to the bytes present.
        QByteArray c = b;
        // 132 + 8 is the size field of the first entry, and 132 + 12 + 8 that of the second.
        PutU32(c, 132 + 8, 0xFFFFFFF0);
        PutU32(c, 132 + 12 + 8, 0xFFFFFFFF);
        cProfile::ptr_t p = LoadOurs(c);
        ASSERT_TRUE(p);
        EXPECT_EQ(*p->Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("text"));
        const sUnknownTag* raw = p->Tag<sUnknownTag>(icTagSignature(IccSig('p', 'r', 'i', 'v')));
        ASSERT_NE(raw, nullptr);
        // The raw tag is the last data in the block, so cutting its size to the bytes present
        // gives back its own 12.
        EXPECT_EQ(raw->size, 12u);
    }
    {
        // The character count is the last word of the tag, so no text follows it. Adding 16 to
        // 0xFFFFFFF0 in 32 bits would wrap to 0 and look as if it fitted.
        QByteArray c = BuildProfile({{icSigProfileDescriptionTag, Words({IccSig('d', 'e', 's', 'c'), 0, 0xFFFFFFF0})}});
        EXPECT_FALSE(LoadOurs(c));
        EXPECT_TRUE(log.contains(QStringLiteral("Invalid TextDescriptionType structure\n")));
    }
    {
        QByteArray c = BuildProfile({{icSigProfileDescriptionTag, MlucTag({{"en", "US", "Color"}})}}, 0x04200000);
        // The word at 136 is the tag's offset, and the record count lies 8 bytes into the tag. The
        // one real record must still be found without walking four billion claimed ones.
        PutU32(c, int(GetU32(c, 136)) + 8, 0xFFFFFFFF);  // record count
        cProfile::ptr_t p = LoadOurs(c);
        ASSERT_TRUE(p);
        EXPECT_EQ(*p->Tag<QString>(icSigProfileDescriptionTag), QStringLiteral("Color"));
    }
}

}  // namespace

#include <thread>

namespace {

// Saving a shared version 4 profile on several threads at once gives the same bytes everywhere;
// the ID the saves store is taken under the profile's lock.
TEST(IccFormat, ConcurrentSavesOfASharedProfile)
{
    cProfile::ptr_t p(new cProfile());
    p->version = 0x04300000;
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("shared"));
    p->SetTag(icSigMediaWhitePointTag, sCIEXYZ(0.9642f, 1.0f, 0.8249f));
    // Taken before the threads start, as the bytes every later save has to match.
    const QByteArray reference = SaveOurs(*p);
    // Sized in advance and not resized afterwards, so each thread writes to its own element
    // without a lock.
    std::vector<QByteArray> results(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] {
            // A slot keeps only the last of its thread's 50 saves; the earlier ones are there to
            // make the calls overlap.
            for (int k = 0; k < 50; ++k) {
                results[t] = SaveOurs(*p);
                (void)p->ProfileID();
            }
        });
    // The results may be read only after all threads have been joined.
    for (auto& t : threads) t.join();
    for (const QByteArray& r : results) EXPECT_EQ(r, reference);
    EXPECT_EQ(std::memcmp(p->ProfileID().data(), reference.constData() + 84, 16), 0);
}

}  // namespace

namespace {

// A profile whose tag table holds `entries` entries that all point at one block of `block`
// bytes; the entries' signatures come from `sig`.
template <typename Sig>
QByteArray SharedBlockProfile(int entries, const QByteArray& block, Sig sig)
{
    QByteArray b = BuildProfile({});
    // Drops the tag count, so that the count and table can be laid out for the wanted number of
    // entries.
    b.truncate(128);
    // The end of the table, which is also the offset of the shared block. For 20 entries it is 132
    // + 240 = 372.
    const int table = 132 + 12 * entries;
    // The new bytes hold no defined values until the count and the loop below have written over
    // all of them.
    b.resize(table);
    PutU32(b, 128, uint32_t(entries));
    for (int i = 0; i < entries; ++i) {
        PutU32(b, 132 + 12 * i, sig(i));
        PutU32(b, 136 + 12 * i, uint32_t(table));
        PutU32(b, 140 + 12 * i, uint32_t(block.size()));
    }
    b.append(block);
    // Written last, once the block has been added and the total is known.
    PutU32(b, 0, uint32_t(b.size()));
    return b;
}

// Many table entries over one block: each entry read reads the block anew, so the entries read
// may charge at most four times the profile's bytes plus 16 MiB together (an entry at least 4096
// bytes); past that the profile is refused before any tag is read, as a corrupt structure. Of the
// entries of one signature only the last is read (it replaces the others).
TEST(IccFormat, EntriesSharingOneBlockStayWithinTheTagBudget)
{
    const uint32_t rawBase = 0x7A7A0000;  // signatures no tag kind claims: raw tags
    QByteArray raw(1 << 20, '\0');
    PutU32(raw, 0, 0x64617461);
    // One byte that is not zero, so the content check at the end does not compare zeros alone.
    raw[1000] = 'x';
    // A count of 1 means the curve is a single gamma in 8.8 fixed point: 0x01CD is 461, and 461 /
    // 256 is about 1.8. The length is passed because these are raw bytes, not a C string.
    const QByteArray gamma = Words({0x63757276, 0, 1}) + QByteArray("\x01\xCD", 2);  // 'curv', gamma 1.8
    const QByteArray small = Words({0x64617461, 0, 1, 2});
    enum Kind { RawSignatures, OneRawSignature, SmallRawSignatures, ToneCurves };
    // For 20 raw entries the profile has 1048948 bytes, so the allowance is 4 * 1048948 + 16777216
    // = 20973008. Twenty entries charge 20971520 and fit by 1488 bytes; a 21st goes past it. For
    // the 16-byte block, 4000 entries charge 16384000 of 16969808, and 5000 charge 20480000 of
    // 17017808.
    struct Case {
        const char* what;
        int entries;
        Kind kind;
        bool loads;
    } cases[] = {
        // 20 MiB of 20 entries within 4 * (1 MiB + table) + 16 MiB.
        {"20 raw entries over 1 MiB", 20, RawSignatures, true},
        {"21 raw entries over 1 MiB", 21, RawSignatures, false},
        {"256 raw entries over 1 MiB", 256, RawSignatures, false},
        {"1000 entries of one signature over 1 MiB", 1000, OneRawSignature, true},
        // 4096 bytes an entry: 4000 entries fit the allowance, 5000 do not.
        {"4000 raw entries over 16 bytes", 4000, SmallRawSignatures, true},
        {"5000 raw entries over 16 bytes", 5000, SmallRawSignatures, false},
        {"100000 entries of three tone curves over one curve", 100000, ToneCurves, true},
    };
    const icTagSignature curves[] = {icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each entry its own signature, so none replaces another and each one is charged.
        auto distinct = [&](int i) { return rawBase + uint32_t(i); };
        const QByteArray bytes =
            c.kind == RawSignatures        ? SharedBlockProfile(c.entries, raw, distinct)
            : c.kind == OneRawSignature    ? SharedBlockProfile(c.entries, raw, [&](int) { return rawBase; })
            : c.kind == SmallRawSignatures ? SharedBlockProfile(c.entries, small, distinct)
                                           : SharedBlockProfile(c.entries, gamma, [&](int i) { return uint32_t(curves[i % 3]); });
        MessageCapture log;
        cProfile::ptr_t p = LoadOurs(bytes);
        if (!c.loads) {
            EXPECT_FALSE(p);
            EXPECT_TRUE(log.contains(QStringLiteral("Corrupted 'MemoryBlock' profile structure\n")));
            continue;
        }
        ASSERT_TRUE(p);
        if (c.kind != ToneCurves) {
            const QByteArray& block = c.kind == SmallRawSignatures ? small : raw;
            // Distinct signatures must all be there, while the entries of one signature collapse
            // into a single tag.
            ASSERT_EQ(p->tags.size(), c.kind == OneRawSignature ? 1u : size_t(c.entries));
            // The last entry is the one to look at: it is the last to be charged, and its bytes
            // must be as complete as the first one's.
            const uint32_t lastSig = c.kind == OneRawSignature ? rawBase : rawBase + uint32_t(c.entries - 1);
            const sUnknownTag* last = p->Tag<sUnknownTag>(icTagSignature(lastSig));
            ASSERT_NE(last, nullptr);
            ASSERT_EQ(last->size, uint64_t(block.size()));
            EXPECT_EQ(std::memcmp(last->data.data(), block.constData(), size_t(block.size())), 0);
        } else {
            // 100000 entries name only three signatures, so three small reads are charged and
            // three curves remain.
            EXPECT_EQ(p->tags.size(), 3u);
            for (icTagSignature sig : curves) {
                const cGammaTable* curve = p->Tag<cGammaTable>(sig);
                ASSERT_NE(curve, nullptr);
                // The exponent is the stored 461 / 256, not 1.8. Just above half input this gives
                // about 18810.
                EXPECT_NEAR(curve->Eval016(32768), 65535.0 * std::pow(32768.0 / 65535.0, 461.0 / 256.0), 24);
            }
        }
    }
}

// Tags that share their data, as lcms2 writes linked tags, read as lcms2 reads them.
TEST(IccFormat, LinkedTagsReadAsLcmsReadsThem)
{
    cmsHPROFILE made = cmsCreate_sRGBProfile();
    // Makes the green entry, and on the next line the blue one, point to the red curve's data
    // instead of holding a copy.
    ASSERT_TRUE(cmsLinkTag(made, cmsSigGreenTRCTag, cmsSigRedTRCTag));
    ASSERT_TRUE(cmsLinkTag(made, cmsSigBlueTRCTag, cmsSigRedTRCTag));
    const QByteArray bytes = TakeLcms(made);
    uint32_t red = 0, green = 0, size = 0;
    ASSERT_TRUE(FindTagEntry(bytes, icSigRedTRCTag, red, size));
    ASSERT_TRUE(FindTagEntry(bytes, icSigGreenTRCTag, green, size));
    // Makes sure the saved file really shares its data; otherwise the comparison below would not
    // cover linked tags.
    EXPECT_EQ(red, green);
    cProfile::ptr_t p = LoadOurs(bytes);
    ASSERT_TRUE(p);
    cmsHPROFILE h = OpenLcms(bytes);
    ASSERT_NE(h, nullptr);
    CompareWithLcms(*p, h, QStringLiteral("linked tone curves"));
    cmsCloseProfile(h);
}

}  // namespace
