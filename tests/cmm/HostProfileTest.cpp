// The document profile made from a host's ICC bytes: profiles made by lcms2 for each colour
// space, with and without the descriptions of the program's built-in profiles, in image modes
// that expect the same or another space; bytes that are empty, garbage or cut short.

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <lcms2.h>

#include "IccTestSupport.h"
#include "cmm/HostProfile.h"
#include "cmm/ManagerCMM_Profile.h"

namespace DS = Nemro::DataStorage;
using namespace Nemro::CMM;

namespace HostProfileCases {

// Chooses which profile lcms2 builds. It is kept apart from the DS::ColorSpace values that the
// tested function receives.
enum class Space { Gray, RGB, CMYK, Lab };

// A CMYK output profile: 4 -> Lab and Lab -> 4 tables of two grid points.
cmsHPROFILE makeCmyk()
{
    // A placeholder has no class or colour spaces, so these are set by hand before the tags are
    // written.
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    cmsSetDeviceClass(h, cmsSigOutputClass);
    cmsSetColorSpace(h, cmsSigCmykData);
    cmsSetPCS(h, cmsSigLabData);
    cmsPipeline* a2b = cmsPipelineAlloc(nullptr, 4, 3);
    // Two grid points on four inputs make 16 nodes of three values. Without a table they are zero:
    // the profile is complete in form, but its colours mean nothing.
    cmsPipelineInsertStage(a2b, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 4, 3, nullptr));
    cmsWriteTag(h, cmsSigAToB0Tag, a2b);
    // cmsWriteTag stores its own copy, so the pipeline is still owned here and has to be freed.
    cmsPipelineFree(a2b);
    cmsPipeline* b2a = cmsPipelineAlloc(nullptr, 3, 4);
    cmsPipelineInsertStage(b2a, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 3, 4, nullptr));
    cmsWriteTag(h, cmsSigBToA0Tag, b2a);
    cmsPipelineFree(b2a);
    cmsCIEXYZ white = *cmsD50_XYZ();
    cmsWriteTag(h, cmsSigMediaWhitePointTag, &white);
    return h;
}

// An lcms2 profile of the space; `description` replaces lcms2's own ("" removes the tag).
QByteArray makeProfile(Space space, std::optional<std::string> description)
{
    cmsHPROFILE h = nullptr;
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    switch (space) {
    case Space::Gray: h = cmsCreateGrayProfile(cmsD50_xyY(), gamma); break;
    case Space::RGB: {
        const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        // One curve serves all three channels, so it is freed once, after the profile has copied
        // it into its tags.
        cmsToneCurve* curves[3] = {gamma, gamma, gamma};
        h = cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves);
        break;
    }
    case Space::CMYK: h = makeCmyk(); break;
    case Space::Lab: h = cmsCreateLab4Profile(nullptr); break;
    }
    cmsFreeToneCurve(gamma);
    if (description) {
        if (description->empty()) {
            // Writing a null pointer is how lcms2 deletes a tag.
            cmsWriteTag(h, cmsSigProfileDescriptionTag, nullptr);
        } else {
            cmsMLU* text = cmsMLUalloc(nullptr, 1);
            cmsMLUsetASCII(text, "en", "US", description->c_str());
            cmsWriteTag(h, cmsSigProfileDescriptionTag, text);
            cmsMLUfree(text);
        }
    }
    return Nemro::CMM::Test::TakeLcms(h);
}

DS::ProfilePtr resolve(const QByteArray& bytes, DS::ColorSpace expected, DS::ColorSpace planeSpace)
{
    // An empty QByteArray still returns a non-null data pointer, so null is passed explicitly to
    // stand for a host that supplies no profile.
    return HostDocumentProfile(bytes.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(bytes.constData()),
                               std::size_t(bytes.size()), expected, planeSpace);
}

// Registry lookup. The pointer comparisons in check() rely on repeated calls with one name
// returning the same object.
DS::ProfilePtr named(const char* name)
{
    return ManagerCMM_Profile()->Get(QString::fromLatin1(name));
}

// A missing profile, a missing tag and an empty text give the same empty string.
QString descriptionOf(const DS::ProfilePtr& p)
{
    const QString* d = p ? p->Tag<QString>(icSigProfileDescriptionTag) : nullptr;
    return d ? *d : QString();
}

// What a case must give: no profile, the host's own profile, or a registry profile by name.
struct Case {
    const char* what;
    QByteArray bytes;
    DS::ColorSpace expected;
    // Equal to expected in the cases below, except where expected is ColorSpaceNone; there the
    // pixels' own space decides.
    DS::ColorSpace planeSpace;
    const char* result; // nullptr: none; "host": the host's profile; else a registry name
};

// A failed ASSERT leaves only this function, so the calling loop goes on with its next case.
// SCOPED_TRACE adds the name of the case to the failure.
void check(const Case& c)
{
    SCOPED_TRACE(c.what);
    const DS::ProfilePtr p = resolve(c.bytes, c.expected, c.planeSpace);
    if (!c.result) {
        EXPECT_FALSE(p);
        return;
    }
    ASSERT_TRUE(p);
    if (std::strcmp(c.result, "host") == 0) {
        // The host's bytes themselves, not a registry object.
        for (const char* name : {"*Gray22", "*sRGB", "*CMYK", "*Lab"})
            EXPECT_NE(p.get(), named(name).get()) << name;
        // The same bytes are loaded a second time on their own. The two objects differ, so they
        // are compared by space, description and saved bytes instead of by pointer.
        const DS::ProfilePtr reference = Nemro::CMM::Test::LoadOurs(c.bytes);
        ASSERT_TRUE(reference);
        EXPECT_EQ(p->colorSpace, reference->colorSpace);
        EXPECT_EQ(descriptionOf(p), descriptionOf(reference));
        EXPECT_EQ(Nemro::CMM::Test::SaveOurs(*p), Nemro::CMM::Test::SaveOurs(*reference));
    } else {
        // Shows an unknown registry name as such, before it can look like a wrong choice of
        // profile.
        ASSERT_TRUE(named(c.result));
        EXPECT_EQ(p.get(), named(c.result).get()) << "got " << descriptionOf(p).toStdString();
    }
}

constexpr DS::ColorSpace G = DS::ColorSpaceGray, R = DS::ColorSpaceRGB, K = DS::ColorSpaceCMYK,
                         L = DS::ColorSpaceLab, N = DS::ColorSpaceNone;

TEST(HostDocumentProfile, HostProfileOfTheExpectedSpaceIsKept)
{
    // The cases without a description make sure that a missing text is not taken for one of the
    // built-in descriptions.
    for (const Case& c : std::vector<Case>{
             {"gray", makeProfile(Space::Gray, "Scanner gray"), G, G, "host"},
             {"rgb", makeProfile(Space::RGB, "Camera RGB"), R, R, "host"},
             {"cmyk", makeProfile(Space::CMYK, "Press CMYK"), K, K, "host"},
             {"lab", makeProfile(Space::Lab, "Lab measured"), L, L, "host"},
             {"gray without description", makeProfile(Space::Gray, ""), G, G, "host"},
             {"rgb without description", makeProfile(Space::RGB, ""), R, R, "host"},
             {"cmyk without description", makeProfile(Space::CMYK, ""), K, K, "host"},
         })
        check(c);
}

TEST(HostDocumentProfile, MissingOrWrongSpaceFallsBackToTheModesDefault)
{
    // RGB is the exception: without host bytes it gets no profile at all, while a host profile of
    // the wrong space gives *sRGB. Gray, CMYK and Lab get their default either way.
    for (const Case& c : std::vector<Case>{
             {"gray, none", {}, G, G, "*Gray22"},
             {"rgb, none", {}, R, R, nullptr},
             {"cmyk, none", {}, K, K, "*CMYK"},
             {"lab, none", {}, L, L, "*Lab"},
             {"rgb profile in gray", makeProfile(Space::RGB, "Camera RGB"), G, G, "*Gray22"},
             {"gray profile in rgb", makeProfile(Space::Gray, "Scanner gray"), R, R, "*sRGB"},
             {"rgb profile in cmyk", makeProfile(Space::RGB, "Camera RGB"), K, K, "*CMYK"},
             {"cmyk profile in lab", makeProfile(Space::CMYK, "Press CMYK"), L, L, "*Lab"},
             {"lab profile in gray", makeProfile(Space::Lab, "Lab measured"), G, G, "*Gray22"},
         })
        check(c);
}

TEST(HostDocumentProfile, HostCopiesOfTheBuiltInProfilesAreReplacedByDescription)
{
    // The sRGB test looks only at the start of the text and minds case: "sRGB" and "sRGB
    // IEC61966-2.1" match, "Display sRGB" and "srgb" do not. The other spaces need their full
    // description; one more or one fewer word keeps the host's profile.
    for (const Case& c : std::vector<Case>{
             {"gray built-in", makeProfile(Space::Gray, "Gray D50 virtual profile"), G, G, "*Gray22"},
             {"gray near miss", makeProfile(Space::Gray, "Gray D50 virtual profile 2"), G, G, "host"},
             {"srgb", makeProfile(Space::RGB, "sRGB IEC61966-2.1"), R, R, "*sRGB"},
             {"srgb short", makeProfile(Space::RGB, "sRGB"), R, R, "*sRGB"},
             {"srgb not at the start", makeProfile(Space::RGB, "Display sRGB"), R, R, "host"},
             {"srgb lower case", makeProfile(Space::RGB, "srgb"), R, R, "host"},
             {"cmyk built-in", makeProfile(Space::CMYK, "CMYK virtual profile"), K, K, "*CMYK"},
             {"cmyk near miss", makeProfile(Space::CMYK, "CMYK virtual"), K, K, "host"},
             {"lab built-in", makeProfile(Space::Lab, "Lab D50 identity"), L, L, "*Lab"},
             {"lab near miss", makeProfile(Space::Lab, "Lab D65 identity"), L, L, "host"},
         })
        check(c);
}

TEST(HostDocumentProfile, BadBytesCountAsNoProfile)
{
    const QByteArray good = makeProfile(Space::Gray, "Scanner gray");
    // Longer than the 128-byte ICC header, so its length alone does not give it away.
    const QByteArray garbage(300, '\x5a');
    QByteArray lyingSize = good;
    // The header begins with the profile size, which now claims far more bytes than there are.
    Nemro::CMM::Test::PutU32(lyingSize, 0, 0x7fffffff);
    QByteArray tagPastEnd = good;
    // The 128-byte header is followed by the tag count and then the first tag's signature, 4 bytes
    // each. Byte 136 is thus that tag's offset, now pointing beyond the data.
    Nemro::CMM::Test::PutU32(tagPastEnd, 128 + 4 + 4, 0x00ffff00);
    // Unreadable bytes give the same results as no bytes: the default in gray, CMYK and Lab, and
    // no profile in RGB.
    for (const Case& c : std::vector<Case>{
             {"garbage gray", garbage, G, G, "*Gray22"},
             {"garbage rgb", garbage, R, R, nullptr},
             {"one byte cmyk", QByteArray(1, '\0'), K, K, "*CMYK"},
             {"header only lab", good.left(128), L, L, "*Lab"},
             {"half gray", good.left(good.size() / 2), G, G, "*Gray22"},
             {"half rgb", makeProfile(Space::RGB, "Camera RGB").left(200), R, R, nullptr},
             {"garbage without expected space", garbage, N, R, nullptr},
         })
        check(c);
    // The reader may keep what it can of a damaged profile; whatever it keeps still describes
    // the document's space.
    for (const QByteArray& damaged : {lyingSize, tagPastEnd}) {
        // Either the repaired host profile or the gray default is accepted; only a missing profile
        // or another colour space fails.
        const DS::ProfilePtr p = resolve(damaged, G, G);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->colorSpace, icSigGrayData);
    }
}

TEST(HostDocumentProfile, WithoutExpectedSpaceAProfileFittingThePixelsIsKept)
{
    // With no expected space there is neither replacement by description nor a default. The host's
    // profile is kept if it fits the pixels, even when it is named like a built-in one; otherwise
    // the result is no profile.
    for (const Case& c : std::vector<Case>{
             {"rgb pixels", makeProfile(Space::RGB, "Camera RGB"), N, R, "host"},
             {"srgb stays the host's", makeProfile(Space::RGB, "sRGB IEC61966-2.1"), N, R, "host"},
             {"gray pixels", makeProfile(Space::Gray, "Gray D50 virtual profile"), N, G, "host"},
             {"rgb profile for gray pixels", makeProfile(Space::RGB, "Camera RGB"), N, G, nullptr},
             {"gray profile for rgb pixels", makeProfile(Space::Gray, "Scanner gray"), N, R, nullptr},
             {"none", {}, N, G, nullptr},
             {"no pixels", makeProfile(Space::RGB, "Camera RGB"), N, N, nullptr},
         })
        check(c);
}

} // namespace HostProfileCases
