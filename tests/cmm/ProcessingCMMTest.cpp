// Pixel formats and CMM codes, the choice of row processors for two formats under two
// profiles, and the per-thread scratch buffers.
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/MessageCatcher.h"
#include "XFormTestSupport.h"
#include "cmm/ManagerCMM_Profile.h"
#include "cmm/ManagerCMM_XForm.h"
#include "cmm/ProcessingCMM.h"
#include "cmm/StaticProcessing.h"
#include "cmm/XFormProcessing.h"
#include "datastorage/pixels/PixelPlane.h"

namespace Nemro::DataStorage {
namespace {

using TestSupport::MessageCatcher;

const auto kDefaultIntent = CMM::icRenderingIntent(0xFFFFFFFFu);
const QFlags<CMM::eXForm_Flags> kDefaultFlags(CMM::eXForm_Flags(0xFFFFFFFFu));

ProfilePtr Registered(const char* name) { return CMM::ManagerCMM_Profile()->Get(QString::fromLatin1(name)); }

// One layout and the code expected for it. The ids are ints because the table also holds 0, a
// skipped entry; they are cast to Channel when the format is built. An expected code of 0 means
// that the layout cannot be described.
struct sFormatCase {
    const char* what;
    std::vector<int> ids;
    ChannelType type;
    unsigned code;
};

// The code packs its fields from the low end: sample bytes in bits 0 to 2, colour channels from
// bit 3, extra channels from bit 7, the order bits 0x400 and 0x800, and the colour space from bit
// 16. RGB 8 is 6 * 65536 + 3 * 8 + 1 = 393241. Float samples have size 0, so Gray Alpha float is 5
// * 65536 + 128 + 8 = 327816.
TEST(PixelFormat2CMM_PF, CodesOfLayouts)
{
    // The order bits combine: 0x800 moves the extra channel to the front and 0x400 then reverses
    // the whole pixel. From RGBA, 0x800 gives ARGB, 0x400 gives ABGR, and both together turn ARGB
    // round to BGRA. The extra field has three bits below 0x400, so it counts up to seven, and the
    // row with eight must give 0 rather than spill into the order bits.
    const sFormatCase cases[] = {
        {"RGB 8", {Red, Green, Blue}, TypeUInt8, 393241},
        {"BGRA 8", {Blue, Green, Red, Alpha}, TypeUInt8, 396441},
        {"ARGB 8", {Alpha, Red, Green, Blue}, TypeUInt8, 395417},
        {"ABGR 8", {Alpha, Blue, Green, Red}, TypeUInt8, 394393},
        {"BGR 8", {Blue, Green, Red}, TypeUInt8, 0x60419},
        {"Gray 16", {Gray}, TypeUInt16, 327690},
        {"Gray Alpha float", {Gray, Alpha}, TypeFloat, 327816},
        {"Alpha Gray 8", {Alpha, Gray}, TypeUInt8, 0x50889},
        {"Lab 16", {L, A, B}, TypeUInt16, 262170},
        {"CMYK Alpha 16", {Cyan, Magenta, Yellow, Black, Alpha}, TypeUInt16, 524450},
        {"RGBA Mask 8: extra count 2", {Red, Green, Blue, Alpha, Mask}, TypeUInt8, 0x60119},
        {"RGB with a skipped entry after it", {Red, Green, Blue, 0}, TypeUInt8, 0x60099},
        {"RGB with a user channel first", {UserType0, Red, Green, Blue}, TypeUInt8, 0x60899},
        {"Red Blue Green", {Red, Blue, Green}, TypeUInt8, 0},
        {"Alpha between colour channels", {Red, Alpha, Green, Blue}, TypeUInt8, 0},
        {"extra channels on both sides", {Alpha, Red, Green, Blue, Mask}, TypeUInt8, 0},
        {"incomplete RGB", {Red, Green}, TypeUInt8, 0},
        {"Indexed", {Indexed}, TypeUInt8, 0},
        {"Mask only", {Mask}, TypeUInt8, 0},
        {"empty", {}, TypeUInt8, 0},
        {"double samples", {Red, Green, Blue}, TypeDouble, 0},
        {"two skipped entries", {Red, Green, Blue, 0, 0}, TypeUInt8, 0},
        {"eight extra channels", {Red, Green, Blue, Alpha, Mask, Selection, Extra, UserType0, UserType1, UserType2, UserType3},
         TypeUInt8, 0},
    };
    for (const sFormatCase& c : cases) {
        PixelFormat f;
        for (int id : c.ids) f.addChannel(Channel(id), c.type);
        MessageCatcher catcher;
        EXPECT_EQ(CMM::PixelFormat2CMM_PF(f), c.code) << c.what;
        // A refused layout gives 0 without a critical message. Only the empty row is let off this
        // check, so a message there passes unnoticed.
        EXPECT_TRUE(catcher.criticals().isEmpty() || c.ids.empty()) << c.what;
    }
}

TEST(PixelFormat2CMM_PF, MixedSampleTypesAreReported)
{
    // Only the middle channel differs, so comparing just the first and last sample types would
    // miss the mismatch. Unlike an unsupported channel order, this refusal is reported.
    PixelFormat f;
    f.addChannel(Red, TypeUInt8);
    f.addChannel(Green, TypeUInt16);
    f.addChannel(Blue, TypeUInt8);
    MessageCatcher catcher;
    EXPECT_EQ(CMM::PixelFormat2CMM_PF(f), 0u);
    EXPECT_EQ(catcher.criticals(), QStringList{"Not identical pixel type in Nemro pixel format not supported\n"});
}

TEST(CMM_PF2PixelFormat, FormatsOfCodes)
{
    // The mapping back is not lossless: the code for two extra channels returns as plain RGB,
    // three bytes a pixel instead of five, so a format obtained from such a code must not be used
    // to step through the pixels.
    EXPECT_EQ(CMM::CMM_PF2PixelFormat(396441), PixelFormat({Blue, Green, Red, Alpha}, TypeUInt8));
    EXPECT_EQ(CMM::CMM_PF2PixelFormat(395417), PixelFormat({Alpha, Red, Green, Blue}, TypeUInt8));
    EXPECT_EQ(CMM::CMM_PF2PixelFormat(394393), PixelFormat({Alpha, Blue, Green, Red}, TypeUInt8));
    EXPECT_EQ(CMM::CMM_PF2PixelFormat(262170), PixelFormat({L, A, B}, TypeUInt16));
    EXPECT_EQ(CMM::CMM_PF2PixelFormat(524448), PixelFormat({Cyan, Magenta, Yellow, Black, Alpha}, TypeFloat));
    // Gray with alpha first: two entries swap.
    EXPECT_EQ(CMM::CMM_PF2PixelFormat(0x50889), PixelFormat({Alpha, Gray}, TypeUInt8));
    // Two extra channels come back as none.
    EXPECT_EQ(CMM::CMM_PF2PixelFormat(0x60119), PixelFormat({Red, Green, Blue}, TypeUInt8));
    // Sample-size fields of 3 and more give nothing, without a message.
    MessageCatcher quiet;
    // 0x6001B is the RGB 8 code with its sample size raised from 1 to 3. The result is a format
    // without channels, which a caller can recognise by its count.
    EXPECT_EQ(CMM::CMM_PF2PixelFormat(0x6001B).count(), 0);
    EXPECT_TRUE(quiet.criticals().isEmpty());
}

TEST(CMM_PF2PixelFormat, FlavorIsRefused)
{
    MessageCatcher catcher;
    const PixelFormat f = CMM::CMM_PF2PixelFormat(393241 | 0x2000);
    EXPECT_EQ(f.count(), 0);
    EXPECT_EQ(f.pixelSize(), 0);
    EXPECT_EQ(catcher.criticals(), QStringList{"CMM Flavor in color format not supported\n"});
}

TEST(PixelFormat2CMM_PF, RoundTripOfEveryStandardLayout)
{
    for (ColorSpace cs : {ColorSpaceGray, ColorSpaceRGB, ColorSpaceCMYK, ColorSpaceLab})
        for (ChannelType type : {TypeUInt8, TypeUInt16, TypeFloat})
            for (bool alpha : {false, true})
                for (unsigned order : {0u, 0x400u, 0x800u, 0xC00u}) {
                    // Without an extra channel the extra-first bit rotates the colour channels.
                    if (!alpha && (order & 0x800u) && cs != ColorSpaceGray) continue;
                    const int colors = cs == ColorSpaceGray ? 1 : (cs == ColorSpaceCMYK ? 4 : 3);
                    const unsigned bytes = type == TypeFloat ? 0 : (type == TypeUInt8 ? 1 : 2);
                    const unsigned space = cs == ColorSpaceGray ? 5 : cs == ColorSpaceRGB ? 6 : cs == ColorSpaceCMYK ? 8 : 4;
                    const unsigned code = CMM::PF_Make(space, unsigned(colors), alpha ? 1 : 0, bytes, order);
                    const PixelFormat f = CMM::CMM_PF2PixelFormat(code);
                    ASSERT_EQ(f.count(), colors + (alpha ? 1 : 0)) << code;
                    // Gray with alpha shows why back may differ from code: 0x400 and 0x800 both
                    // put alpha before gray, and 0xC00 swaps the pair twice, ending in the same
                    // layout as 0.
                    const unsigned back = CMM::PixelFormat2CMM_PF(f);
                    // Codes that give the same layout are equivalent: compare the layouts.
                    EXPECT_EQ(CMM::CMM_PF2PixelFormat(back), f) << std::hex << code << " " << back;
                    EXPECT_EQ(CMM::PF_Extra(back), alpha ? 1u : 0u);
                }
}

TEST(ColorSpaceCMM2Nemro, Signatures)
{
    EXPECT_EQ(CMM::ColorSpaceCMM2Nemro(CMM::icSigGrayData), ColorSpaceGray);
    EXPECT_EQ(CMM::ColorSpaceCMM2Nemro(CMM::icSigRgbData), ColorSpaceRGB);
    EXPECT_EQ(CMM::ColorSpaceCMM2Nemro(CMM::icSigCmykData), ColorSpaceCMYK);
    EXPECT_EQ(CMM::ColorSpaceCMM2Nemro(CMM::icSigLabData), ColorSpaceLab);
    EXPECT_EQ(CMM::ColorSpaceCMM2Nemro(CMM::icColorSpaceSignature(0x58595A20)), ColorSpaceNone);  // 'XYZ '
}

TEST(GetProcessingCMM, NullWhenNothingToConvert)
{
    const PixelFormat rgb8({Red, Green, Blue}, TypeUInt8);
    const PixelFormat rgb16({Red, Green, Blue}, TypeUInt16);
    const PixelFormat mask({Mask}, TypeUInt8);
    // A missing profile stands for the default of its colour space, *sRGB for RGB, so both sides
    // have the same profile here. The answer is null although the samples are 8 and 16 bits wide:
    // null means no colour conversion, and a caller may still have to change the sample type.
    EXPECT_FALSE(CMM::GetProcessingCMM(rgb8, ProfilePtr(), rgb16, Registered("*sRGB"), kDefaultIntent, kDefaultIntent, kDefaultFlags));
    EXPECT_FALSE(CMM::GetProcessingCMM(rgb8, Registered("*sRGB"), rgb16, ProfilePtr(), kDefaultIntent, kDefaultIntent, kDefaultFlags));
    EXPECT_FALSE(CMM::GetProcessingCMM(rgb8, ProfilePtr(), rgb8, ProfilePtr(), kDefaultIntent, kDefaultIntent, kDefaultFlags));
    EXPECT_FALSE(CMM::GetProcessingCMM(rgb8, ProfilePtr(), mask, ProfilePtr(), kDefaultIntent, kDefaultIntent, kDefaultFlags));
    // An undescribable layout gives none.
    EXPECT_FALSE(CMM::GetProcessingCMM(PixelFormat({Red, Blue, Green}, TypeUInt8), ProfilePtr(), PixelFormat({L, A, B}, TypeUInt8),
                                  ProfilePtr(), kDefaultIntent, kDefaultIntent, kDefaultFlags));
}

TEST(GetProcessingCMM, ChoosesTheProcessorOfTheCodes)
{
    const auto rgbToLab = CMM::GetProcessingCMM(PixelFormat({Red, Green, Blue}, TypeUInt8), ProfilePtr(),
                                           PixelFormat({L, A, B, Alpha}, TypeUInt16), ProfilePtr(), kDefaultIntent,
                                           kDefaultIntent, kDefaultFlags);
    ASSERT_TRUE(rgbToLab);
    using Static = CMM::tDefCMMProcessing<393241, 262298>;
    // The codes are template arguments, so the cast succeeds only for a processor made for RGB 8
    // to Lab 16 with one extra channel. 262298 is 4 * 65536 + 128 + 3 * 8 + 2.
    EXPECT_NE(dynamic_cast<const Static*>(rgbToLab.get()), nullptr);
    EXPECT_EQ(rgbToLab->transform->inputFormat, 393241u);
    EXPECT_EQ(rgbToLab->transform->outputFormat, 262298u);

    const auto bgra = CMM::GetProcessingCMM(PixelFormat({Blue, Green, Red, Alpha}, TypeUInt8), ProfilePtr(),
                                       PixelFormat({L, A, B}, TypeUInt16), ProfilePtr(), kDefaultIntent, kDefaultIntent,
                                       kDefaultFlags);
    ASSERT_TRUE(bgra);
    EXPECT_NE(dynamic_cast<const CMM::cDefCMMProcessing*>(bgra.get()), nullptr);

    const auto floatTo8 = CMM::GetProcessingCMM(PixelFormat({Red, Green, Blue}, TypeFloat), ProfilePtr(),
                                           PixelFormat({Gray}, TypeUInt8), ProfilePtr(), kDefaultIntent, kDefaultIntent,
                                           kDefaultFlags);
    ASSERT_TRUE(floatTo8);
    EXPECT_NE(dynamic_cast<const CMM::cDefCMMProcessing*>(floatTo8.get()), nullptr);
}

// A pixel with two channels beside its colour (alpha and a mask: five bytes) is read five bytes
// at a time; a processor of the same spaces without alpha would step three bytes and mix up the
// pixels after the first.
TEST(GetProcessingCMM, TwoExtraChannelsKeepThePixelStride)
{
    const auto plain = CMM::GetProcessingCMM(PixelFormat({Red, Green, Blue}, TypeUInt8), ProfilePtr(),
                                        PixelFormat({Gray}, TypeUInt8), ProfilePtr(), kDefaultIntent, kDefaultIntent,
                                        kDefaultFlags);
    const auto extras = CMM::GetProcessingCMM(PixelFormat({Red, Green, Blue, Alpha, Mask}, TypeUInt8), ProfilePtr(),
                                         PixelFormat({Gray}, TypeUInt8), ProfilePtr(), kDefaultIntent, kDefaultIntent,
                                         kDefaultFlags);
    ASSERT_TRUE(plain && extras);
    EXPECT_EQ(CMM::PF_Extra(extras->transform->inputFormat), 2u);
    const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50, 10, 20, 30};
    unsigned char rgbam[5 * 5];
    // Pixel i starts at byte 5 * i, with its colour copied from byte 3 * i. Pixel 2, blue, moves
    // from bytes 6 to 8 to bytes 10 to 12; a three-byte step would still read bytes 6 to 8 and
    // find 255, 0, 255 there.
    for (int i = 0; i < 5; ++i) {
        std::memcpy(rgbam + 5 * i, rgb + 3 * i, 3);
        rgbam[5 * i + 3] = 255;
        rgbam[5 * i + 4] = 7;
    }
    unsigned char want[5] = {}, got[5] = {};
    plain->Process(rgb, want, 5);
    extras->Process(rgbam, got, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], want[i]) << i;
}

TEST(GetProcessingCMM, ProcessorKeepsItsTransformWhenTheCacheLetsGo)
{
    const PixelFormat rgb({Red, Green, Blue}, TypeUInt8);
    const PixelFormat gray({Gray}, TypeUInt8);
    SmartPtr<CMM::cProcessing> p = CMM::GetProcessingCMM(rgb, ProfilePtr(), gray, ProfilePtr(), CMM::icRelativeColorimetric,
                                                    kDefaultIntent, QFlags<CMM::eXForm_Flags>(CMM::XForm_NoPrecalc));
    ASSERT_TRUE(p);
    const unsigned char in[6] = {255, 255, 255, 0, 0, 0};
    unsigned char before[2] = {}, after[2] = {};
    p->Process(in, before, 2);
    // The processor has to share ownership of its transform: the cache may drop its own reference
    // here, and a processor with a bare pointer would then use freed memory in the next call.
    CMM::ManagerCMM_XForm()->Cleanup();
    p->Process(in, after, 2);
    EXPECT_EQ(before[0], after[0]);
    EXPECT_EQ(before[1], after[1]);
    EXPECT_GE(before[0], 254);
    EXPECT_LE(before[1], 1);
}

TEST(GetProcessingCMM, ConvertsLikeLcms)
{
    // 8-bit sRGB to the built-in Gray, both default profiles written out for lcms2.
    const ProfilePtr srgb = Registered("*sRGB");
    const ProfilePtr gray = Registered("*Gray22");
    ASSERT_TRUE(srgb && gray);
    // Writing our profiles out for lcms2 gives both engines the same profile data, so a difference
    // comes from the conversion and not from another definition of sRGB or gray.
    CMM::Test::sFixtureProfile lcmsRgb(CMM::Test::SaveOurs(*srgb));
    CMM::Test::sFixtureProfile lcmsGray(CMM::Test::SaveOurs(*gray));
    ASSERT_TRUE(lcmsRgb.ok() && lcmsGray.ok());
    // The flags keep lcms2 from replacing its pipeline by an approximating shortcut and from
    // reusing the last pixel's result.
    cmsHTRANSFORM ref = cmsCreateTransform(lcmsRgb.lcms, TYPE_RGB_16, lcmsGray.lcms, TYPE_GRAY_16, INTENT_PERCEPTUAL,
                                           cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(ref, nullptr);
    auto p = CMM::GetProcessingCMM(PixelFormat({Red, Green, Blue}, TypeUInt16), ProfilePtr(), PixelFormat({Gray}, TypeUInt16),
                              ProfilePtr(), CMM::icPerceptual, kDefaultIntent,
                              QFlags<CMM::eXForm_Flags>(CMM::XForm_NoPrecalc));
    ASSERT_TRUE(p);
    const unsigned short in[] = {0, 0, 0, 65535, 65535, 65535, 65535, 0, 0, 0, 40000, 0, 12000, 30000, 50000};
    unsigned short ours[5] = {}, theirs[5] = {};
    p->Process(in, ours, 5);
    cmsDoTransform(ref, in, theirs, 5);
    cmsDeleteTransform(ref);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(ours[i], theirs[i], 40) << i;
}

TEST(tGetProcessingCMM, PlanesByColourChannelsAndProfiles)
{
    const SizeT<int> size(10, 10);
    PixelPlane rgba(ChannelSet{Red, Green, Blue, Alpha}, TypeUInt8, size);
    PixelPlane rgb16(ChannelSet{Red, Green, Blue}, TypeUInt16, size, Registered("*sRGB"));
    PixelPlane graya(ChannelSet{Gray, Alpha}, TypeFloat, size);
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the comma
    // between the template arguments. The result is null because rgba has no profile and so counts
    // as *sRGB, the profile of rgb16.
    EXPECT_FALSE((CMM::tGetProcessingCMM<PixelPlane, PixelPlane>(rgba, rgb16)));
    auto p = CMM::tGetProcessingCMM<PixelPlane, PixelPlane>(rgba, graya);
    ASSERT_TRUE(p);
    // Only the colour channels take part.
    EXPECT_EQ(p->transform->inputFormat, 393241u);
    EXPECT_EQ(p->transform->outputFormat, 327688u);
}

TEST(CMMBuffers, PerThreadGrowAndClear)
{
    // A fresh thread starts without buffers, so the sizes met here do not depend on what earlier
    // tests asked for.
    std::thread t([] {
        unsigned char* a = static_cast<unsigned char*>(CMM::GetCMMInpBuf(100000, true));
        bool zero = true;
        for (int i = 0; i < 100000; ++i) zero = zero && a[i] == 0;
        EXPECT_TRUE(zero);
        std::memset(a, 7, 100000);
        // A smaller request returns the same memory and, with false, leaves its content. This is
        // also why a stays usable in the checks below: no later input request goes beyond 100000
        // bytes.
        EXPECT_EQ(CMM::GetCMMInpBuf(10, false), a);
        EXPECT_EQ(a[9], 7);
        void* out = CMM::GetCMMOutBuf(10, false);
        EXPECT_NE(out, static_cast<void*>(a));
        // The output buffer is still the first 64 KiB one: asking for exactly that keeps it.
        EXPECT_EQ(CMM::GetCMMOutBuf(65536, true), out);
        // Clearing covers only the bytes asked for: after a request for 10, byte 0 is zero while
        // byte 10 keeps its 7. Code that reads further must ask for the full length.
        EXPECT_EQ(static_cast<unsigned char*>(CMM::GetCMMInpBuf(10, true))[0], 0);
        EXPECT_EQ(a[10], 7);
    });
    t.join();
    // Another thread has buffers of its own.
    void* mine = CMM::GetCMMInpBuf(16, false);
    void* theirs = nullptr;
    // mine belongs to a thread that is still running, so its memory cannot have been handed out
    // again, and differing addresses prove separate buffers. theirs is only compared, never read,
    // because its thread has ended.
    std::thread u([&] { theirs = CMM::GetCMMInpBuf(16, false); });
    u.join();
    EXPECT_NE(mine, theirs);
}

}  // namespace
}  // namespace Nemro::DataStorage
