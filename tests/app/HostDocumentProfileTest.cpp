// The editor's document gets its colour profile from the host's ICC bytes when Start opens the
// window: the host's own profile or the mode's default; an RGB image without one has none, and
// its document gets "*sRGB" when it is loaded.

#include "LocalHost.h"
#include "app/FilterEntry.h"
#include "app/PluginUI.h"
#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <QBuffer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <string>

namespace PI = Nemro::Platform;
using Nemro::AppTest::LocalHost;

namespace HostDocumentProfileCases {

std::string lcmsBytes(cmsHPROFILE h, const char* description)
{
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(h, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    cmsUInt32Number length = 0;
    cmsSaveProfileToMem(h, nullptr, &length);
    std::string bytes(length, '\0');
    cmsSaveProfileToMem(h, bytes.data(), &length);
    cmsCloseProfile(h);
    return bytes;
}

std::string grayProfile(const char* description)
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    std::string bytes = lcmsBytes(cmsCreateGrayProfile(cmsD50_xyY(), gamma), description);
    cmsFreeToneCurve(gamma);
    return bytes;
}

std::string rgbProfile(const char* description)
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    std::string bytes = lcmsBytes(cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves), description);
    cmsFreeToneCurve(gamma);
    return bytes;
}

QString descriptionOf(const Nemro::DataStorage::ProfilePtr& p)
{
    const QString* d = p ? p->Tag<QString>(Nemro::CMM::icSigProfileDescriptionTag) : nullptr;
    return d ? *d : QString();
}

// Notes the document's profile when the window shows, then applies.
struct ProfileProbe : Nemro::App::WindowHook {
    Nemro::DataStorage::ProfilePtr hostProfile, documentProfile, planeProfile;
    bool shownOnce = false;
    void shown(QWidget* window) override
    {
        shownOnce = true;
        auto* ui = static_cast<PluginUI*>(window);
        hostProfile = Nemro::Host::DocumentProfile();
        if (const auto& d = ui->WorkSpace().Document())
            documentProfile = d->Profile();
        // What a write-back is made of carries the same profile.
        Nemro::DataStorage::PixelPlane plane;
        if (Nemro::Host::Host2DataStorage(plane, Nemro::Host::documentBounds(), false))
            planeProfile = plane.profile();
        QTimer::singleShot(0, ui, [ui] { ui->form().btnOK->click(); });
    }
};

TEST(HostDocumentProfile, StartGivesTheDocumentTheHostsProfileOrTheModesDefault)
{
    struct Case {
        const char* what;
        int mode, colours;
        std::string icc;
        const char* expected; // "" none; a registry name; else the host profile's description
    };
    const Case cases[] = {
        {"gray host profile", PI::plugInModeGrayScale, 1, grayProfile("Scanner gray"), "Scanner gray"},
        {"rgb host profile", PI::plugInModeRGBColor, 3, rgbProfile("Camera RGB"), "Camera RGB"},
        {"gray without profile", PI::plugInModeGrayScale, 1, "", "*Gray22"},
        {"rgb without profile", PI::plugInModeRGBColor, 3, "", ""},
        {"rgb profile in gray", PI::plugInModeGrayScale, 1, rgbProfile("Camera RGB"), "*Gray22"},
        {"truncated in rgb", PI::plugInModeRGBColor, 3, rgbProfile("Camera RGB").substr(0, 150), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir settings;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        LocalHost host;
        host.setUp(c.mode, 65, 3, c.colours, false, 1);
        host.fillRandom(3);
        std::string bytes = c.icc;
        if (!bytes.empty()) {
            host.record.iCCprofileData = reinterpret_cast<PI::Handle>(&bytes);
            host.record.iCCprofileSize = PI::int32(bytes.size());
        }
        ProfileProbe probe;
        Nemro::App::setStartWindowHook(&probe);
        std::int16_t result = 7;
        slave_ENTRYPOINT(3, &host.record, nullptr, &result);
        Nemro::App::setStartWindowHook(nullptr);
        ASSERT_TRUE(probe.shownOnce);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(bytes, c.icc); // the host's bytes are only read
        EXPECT_EQ(probe.planeProfile.get(), probe.hostProfile.get());
        const std::string expected = c.expected;
        if (expected.empty()) {
            // The host's image has no profile, which stands for the space's default; the
            // document loaded from it gets that default by name.
            EXPECT_FALSE(probe.hostProfile);
            const auto* registry = Nemro::CMM::ManagerCMM_Profile();
            ASSERT_TRUE(registry);
            EXPECT_EQ(probe.documentProfile.get(), registry->Get(QStringLiteral("*sRGB")).get());
        } else if (expected[0] == '*') {
            const auto* registry = Nemro::CMM::ManagerCMM_Profile();
            ASSERT_TRUE(registry);
            ASSERT_TRUE(probe.hostProfile);
            EXPECT_EQ(probe.hostProfile.get(), registry->Get(QString::fromStdString(expected)).get());
            EXPECT_EQ(probe.documentProfile.get(), probe.hostProfile.get());
        } else {
            ASSERT_TRUE(probe.hostProfile);
            EXPECT_EQ(descriptionOf(probe.hostProfile), QString::fromStdString(expected));
            EXPECT_EQ(probe.documentProfile.get(), probe.hostProfile.get());
            // The profile is the host's, tag for tag: saving it gives what lcms2 reads as the
            // same description and colour space.
            QBuffer saved;
            ASSERT_TRUE(probe.hostProfile->Save(saved));
            cmsHPROFILE reread = cmsOpenProfileFromMem(saved.data().constData(), cmsUInt32Number(saved.data().size()));
            cmsHPROFILE original = cmsOpenProfileFromMem(c.icc.data(), cmsUInt32Number(c.icc.size()));
            ASSERT_TRUE(reread && original);
            EXPECT_EQ(cmsGetColorSpace(reread), cmsGetColorSpace(original));
            EXPECT_EQ(cmsGetEncodedICCversion(reread) >> 24, cmsGetEncodedICCversion(original) >> 24);
            cmsCloseProfile(reread);
            cmsCloseProfile(original);
        }
    }
}

} // namespace HostDocumentProfileCases
