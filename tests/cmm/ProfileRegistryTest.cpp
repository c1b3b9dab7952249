// The profile registry: built-in names, the display profiles, file profiles by path, the
// clean-up of file profiles and the ProfileChanged announcements; and the display-profile layer.
#include <cmath>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <QApplication>
#include <QMetaMethod>
#include <QWidget>
#include <gtest/gtest.h>

#include "MessageCapture.h"
#include "RegistryTestSupport.h"
#include "cmm/GammaTable.h"
#include "cmm/ManagerCMM_Profile.h"
#include "platform/DisplayProfile.h"

using namespace Nemro;
using namespace Nemro::CMM;
using namespace Nemro::CMM::Test;
using Nemro::CMM::cManagerCMM_Profile;
using Nemro::CMM::ManagerCMM_Profile;

namespace {

// The tests share this one registry: names registered by one are still there for the next, so
// counts are compared with a value taken in the same test.
cManagerCMM_Profile& Registry()
{
    cManagerCMM_Profile* r = ManagerCMM_Profile();
    EXPECT_NE(r, nullptr);
    return *r;
}

// Counts ProfileChanged and remembers the last pair.
struct ChangeRecorder {
    explicit ChangeRecorder(cManagerCMM_Profile& registry)
    {
        // The lambda holds this, and the connection has no receiver object that could end it, so
        // the destructor must disconnect; otherwise a later announcement would write to a dead
        // recorder. Such a connection runs directly within the emit, which lets a test read count
        // right after Register.
        connection = QObject::connect(&registry, &cManagerCMM_Profile::ProfileChanged,
                                      [this](cProfile::ptr_t n, cProfile::ptr_t o) {
                                          ++count;
                                          newProfile = n;
                                          oldProfile = o;
                                      });
    }
    ~ChangeRecorder() { QObject::disconnect(connection); }
    QMetaObject::Connection connection;
    int count = 0;
    cProfile::ptr_t newProfile, oldProfile;
};

TEST(ProfileRegistry, BuiltInNamesGiveOneSharedProfileOfTheRightSpace)
{
    struct Case {
        const char* name;
        icColorSpaceSignature space;
    } const cases[] = {{"*sRGB", icSigRgbData}, {"*XYZ", icSigXYZData}, {"*CMYK", icSigCmykData},
                       {"*Lab", icSigLabData},  {"*LabD65", icSigLabData}, {"*Gray22", icSigGrayData}};
    // Raw addresses are enough here because the registry goes on holding the built-in profiles; a
    // freed one could lend its address to the next and make two distinct profiles look like one.
    std::vector<const cProfile*> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cProfile::ptr_t a = Registry().Get(QString::fromLatin1(c.name));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->colorSpace, c.space);
        EXPECT_EQ(Registry().Get(QString::fromLatin1(c.name)).get(), a.get());
        for (const cProfile* s : seen) EXPECT_NE(s, a.get());
        seen.push_back(a.get());
    }
    // *Lab and *LabD65 have the same colour space, so the loop above tells them apart only as
    // objects; the white point shows that their content differs too.
    EXPECT_FALSE(Registry().Get(QStringLiteral("*Lab"))->mediaWhitePoint.X == Registry().Get(QStringLiteral("*LabD65"))->mediaWhitePoint.X);
}

TEST(ProfileRegistry, Gray22IsTheSquareCurve)
{
    const cProfile::ptr_t gray = Registry().Get(QStringLiteral("*Gray22"));
    ASSERT_TRUE(gray);
    const cGammaTable* curve = gray->Tag<cGammaTable>(icSigGrayTRCTag);
    ASSERT_NE(curve, nullptr);
    for (unsigned v : {0u, 8192u, 16384u, 32768u, 49152u, 65535u}) {
        const double x = v / 65535.0;
        // For 32768 the input is about 0.5 and the square about 0.25. A curve of exponent 2.2
        // would give about 0.218 there, 0.032 off and far outside the tolerance of 0.002, so the
        // check tells the two curves apart.
        EXPECT_NEAR(curve->Eval016(uint16_t(v)) / 65535.0, x * x, 2e-3) << v;
    }
}

TEST(ProfileRegistry, MetaObjectNamesTheStorageClassWithItsSignalAndSlots)
{
    cManagerCMM_Profile& registry = Registry();
    const QMetaObject* mo = registry.metaObject();
    EXPECT_STREQ(mo->className(), "Nemro::DataStorage::cManagerCMM_Profile");
    EXPECT_EQ(registry.qt_metacast("Nemro::DataStorage::cManagerCMM_Profile"), static_cast<void*>(&registry));
    EXPECT_EQ(registry.qt_metacast("QObject"), static_cast<void*>(static_cast<QObject*>(&registry)));
    // Subtracting the offset leaves the methods this class declares itself, without those of
    // QObject. Index 0 is the signal because moc lists signals before slots, so a further signal
    // would move the slot indices used below.
    ASSERT_EQ(mo->methodCount() - mo->methodOffset(), 3);
    const char* const methods[] = {
        "ProfileChanged(Nemro::CMM::cProfile::ptr_t,Nemro::CMM::cProfile::ptr_t)", "Cleanup()",
        "NotifyDisplayChanged()"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mo->method(mo->methodOffset() + i).methodSignature(), QByteArray(methods[i])) << i;
    EXPECT_EQ(mo->method(mo->methodOffset()).methodType(), QMetaMethod::Signal);
    EXPECT_EQ(mo->method(mo->methodOffset() + 1).access(), QMetaMethod::Public);
}

TEST(ProfileRegistry, ProfileNameOfColourSpaces)
{
    using namespace Nemro::DataStorage;
    EXPECT_EQ(Registry().ProfileName(ColorSpaceGray), "*Gray22");
    EXPECT_EQ(Registry().ProfileName(ColorSpaceRGB), "*sRGB");
    EXPECT_EQ(Registry().ProfileName(ColorSpaceIndexed), "*sRGB");
    EXPECT_EQ(Registry().ProfileName(ColorSpaceCMYK), "*CMYK");
    EXPECT_EQ(Registry().ProfileName(ColorSpaceLab), "*Lab");
    EXPECT_EQ(Registry().ProfileName(ColorSpaceNone), "");
    EXPECT_EQ(Registry().ProfileName(ColorSpace(17)), "");
}

TEST(ProfileRegistry, EmptyAndUnknownConstantNamesGiveNull)
{
    MessageCapture capture;
    EXPECT_FALSE(Registry().Get(QString()));
    EXPECT_TRUE(capture.messages().isEmpty());
    EXPECT_FALSE(Registry().Get(QStringLiteral("*NoSuch")));
    EXPECT_TRUE(capture.contains("Constant profile *NoSuch not found\n")) << capture.messages().join("|").toStdString();
}

TEST(ProfileRegistry, EveryScreenNameWithoutItsOwnProfileIsScreen0)
{
    // None of these names has a profile of its own, not even the one without a number, so the
    // lookup hands out screen 0's object itself and pointers can be compared.
    const cProfile::ptr_t screen0 = Registry().Get(QStringLiteral("*SCREEN0"));
    ASSERT_TRUE(screen0);
    for (const char* name : {"*SCREEN2", "*SCREEN", "*SCREEN10", "*SCREEN7"})
        EXPECT_EQ(Registry().Get(QString::fromLatin1(name)).get(), screen0.get()) << name;
}

TEST(ProfileRegistry, WithoutDisplayProfileScreen0IsSRGB)
{
    // Nothing offered at all, and a file that is not a profile.
    QTemporaryDir dir;
    const QString junk = WriteFile(dir, "junk.icc", QByteArray(300, 'x'));
    // The four cases are no screen at all, a screen without a file, a file that is not a profile
    // and a path that does not exist. A broken display profile must end in sRGB like a missing
    // one, never in a null *SCREEN0.
    for (const QStringList& files : {QStringList(), QStringList{QString()}, QStringList{junk}, QStringList{dir.filePath("missing.icc")}}) {
        MessageCapture quiet;
        ScopedDisplayProfiles display(files);
        EXPECT_EQ(Registry().Get(QStringLiteral("*SCREEN0")).get(), Registry().Get(QStringLiteral("*sRGB")).get());
    }
}

TEST(ProfileRegistry, InjectedDisplayProfilesAreRegisteredPerScreen)
{
    QTemporaryDir dir;
    const QString gray = WriteFile(dir, "gray.icc", MakeLcmsProfile(eLcmsProfile::Gray18));
    const QString lab = WriteFile(dir, "lab.icc", MakeLcmsProfile(eLcmsProfile::Lab));
    {
        // Only screens 0 and 2 have a file. Screen 1 has an empty entry and screen 5 lies beyond
        // the list; both take the object of screen 0. The gap matters: closed up, the Lab profile
        // would land on screen 1.
        ScopedDisplayProfiles display({gray, QString(), lab});
        const cProfile::ptr_t s0 = Registry().Get(QStringLiteral("*SCREEN0"));
        ASSERT_TRUE(s0);
        EXPECT_EQ(s0->colorSpace, icSigGrayData);
        EXPECT_EQ(Registry().Get(QStringLiteral("*SCREEN1")).get(), s0.get());
        const cProfile::ptr_t s2 = Registry().Get(QStringLiteral("*SCREEN2"));
        ASSERT_TRUE(s2);
        EXPECT_EQ(s2->colorSpace, icSigLabData);
        EXPECT_EQ(Registry().Get(QStringLiteral("*SCREEN5")).get(), s0.get());
    }
    // Screen 2 lost its profile: it follows screen 0 (sRGB) again.
    const cProfile::ptr_t srgb = Registry().Get(QStringLiteral("*sRGB"));
    EXPECT_EQ(Registry().Get(QStringLiteral("*SCREEN0")).get(), srgb.get());
    EXPECT_EQ(Registry().Get(QStringLiteral("*SCREEN2")).get(), srgb.get());
}

TEST(ProfileRegistry, EnvironmentVariableNamesTheDisplayProfile)
{
    QTemporaryDir dir;
    const QString gray = WriteFile(dir, "gray.icc", MakeLcmsProfile(eLcmsProfile::Gray18));
    // An injected source would win over the environment, so it has to be removed first, and the
    // variable must be set before NotifyDisplayChanged makes the registry look at the displays
    // again.
    Platform::SetDisplayProfileSource(nullptr);
    qputenv(Platform::kDisplayProfileVariable, gray.toLocal8Bit());
    Registry().NotifyDisplayChanged();
    const cProfile::ptr_t s0 = Registry().Get(QStringLiteral("*SCREEN0"));
    // The variable is removed before the first assertion: a failing ASSERT leaves the test at once
    // and would otherwise pass the variable on to later tests.
    qunsetenv(Platform::kDisplayProfileVariable);
    ASSERT_TRUE(s0);
    EXPECT_EQ(s0->colorSpace, icSigGrayData);
    ScopedDisplayProfiles reset({});
    EXPECT_EQ(Registry().Get(QStringLiteral("*SCREEN0")).get(), Registry().Get(QStringLiteral("*sRGB")).get());
}

TEST(ProfileRegistry, DisplayChangeAnnouncesTheReplacedProfile)
{
    QTemporaryDir dir;
    const QString rgb = WriteFile(dir, "rgb.icc", MakeLcmsProfile(eLcmsProfile::RGBGamma18));
    ScopedDisplayProfiles start({});
    // before, first and second stay held to the end of the test, so their addresses cannot be
    // reused and the raw pointers in changes identify one object each.
    const cProfile::ptr_t before = Registry().Get(QStringLiteral("*SCREEN0"));
    // Other screen names that an earlier display set-up left behind follow screen 0 and are
    // announced too; only the announcements that replace screen 0's object count here.
    std::vector<std::pair<const cProfile*, const cProfile*>> changes;
    const QMetaObject::Connection c = QObject::connect(&Registry(), &cManagerCMM_Profile::ProfileChanged,
                                                       [&](cProfile::ptr_t n, cProfile::ptr_t o) { changes.push_back({n.get(), o.get()}); });
    Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList{rgb}));
    Registry().NotifyDisplayChanged();
    const cProfile::ptr_t first = Registry().Get(QStringLiteral("*SCREEN0"));
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), std::make_pair(static_cast<const cProfile*>(first.get()), static_cast<const cProfile*>(before.get())));
    // A found profile is loaded afresh on every change, so it is announced every time.
    changes.clear();
    Registry().NotifyDisplayChanged();
    const cProfile::ptr_t second = Registry().Get(QStringLiteral("*SCREEN0"));
    EXPECT_NE(second.get(), first.get());
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), std::make_pair(static_cast<const cProfile*>(second.get()), static_cast<const cProfile*>(first.get())));
    // The lambda refers to the local changes, so it must be cut off before the test returns; the
    // registry lives on.
    QObject::disconnect(c);
}

TEST(ProfileRegistry, RegisterAnnouncesOnlyARealReplacement)
{
    const cProfile::ptr_t a = Registry().Get(QStringLiteral("*sRGB"));
    const cProfile::ptr_t b = Registry().Get(QStringLiteral("*Gray22"));
    ChangeRecorder rec(Registry());
    Registry().Register("*TestName", a);
    EXPECT_EQ(rec.count, 0);  // a new name
    Registry().Register("*TestName", a);
    EXPECT_EQ(rec.count, 0);  // the same object again
    Registry().Register("*TestName", b);
    EXPECT_EQ(rec.count, 1);
    EXPECT_EQ(rec.newProfile.get(), b.get());
    EXPECT_EQ(rec.oldProfile.get(), a.get());
    EXPECT_EQ(Registry().Get(QStringLiteral("*TestName")).get(), b.get());
}

TEST(ProfileRegistry, FileProfilesByPath)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "lab.icc", MakeLcmsProfile(eLcmsProfile::Lab));
    const cProfile::ptr_t a = Registry().Get(path);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->colorSpace, icSigLabData);
    EXPECT_EQ(Registry().Get(path).get(), a.get());

    const QString bad = WriteFile(dir, "bad.icc", QByteArray("not a profile"));
    // The count is taken once the good file is in the map. Asking twice for the broken file shows
    // that a failure leaves nothing behind: both lookups give null and no entry is added.
    const int before = Registry().Count();
    MessageCapture quiet;
    EXPECT_FALSE(Registry().Get(bad));
    EXPECT_FALSE(Registry().Get(bad));
    EXPECT_FALSE(Registry().Get(dir.filePath("missing.icc")));
    EXPECT_EQ(Registry().Count(), before);
}

TEST(ProfileRegistry, CleanupAt101RemovesOnlyUnheldFileProfiles)
{
    // Drops unheld file profiles left by earlier tests, so that the loop has room to add enough of
    // its own before the map reaches 101.
    Registry().Cleanup();
    QTemporaryDir dir;
    const QByteArray bytes = MakeLcmsProfile(eLcmsProfile::sRGB);
    std::vector<cProfile::ptr_t> held;
    int made = 0;
    QStringList unheld;
    // Fill the map to 101 entries: every third file profile stays held by the test.
    while (Registry().Count() < 101) {
        const QString path = WriteFile(dir, QStringLiteral("p%1.icc").arg(made), bytes);
        // p is released at the end of each turn, so a path in unheld is left with the registry's
        // reference alone, while a held profile has a second one in the vector.
        cProfile::ptr_t p = Registry().Get(path);
        ASSERT_TRUE(p);
        if (made % 3 == 0) held.push_back(p);
        else unheld.push_back(path);
        ++made;
    }
    ASSERT_GE(unheld.size(), 2);
    // These are the entries that should survive. With 12 entries at the start, the loop makes 89
    // profiles, of which 30 are held and 59 are not: 101 - 59 = 42. The lookup of extra removes
    // those 59 and adds its own entry, giving 43.
    const int registeredAndHeld = Registry().Count() - int(unheld.size());
    const cProfile::ptr_t extra = Registry().Get(WriteFile(dir, "extra.icc", bytes));
    ASSERT_TRUE(extra);
    EXPECT_EQ(Registry().Count(), registeredAndHeld + 1);
    for (const cProfile::ptr_t& p : held) EXPECT_GE(p->refCount(), 2);  // still in the map
    EXPECT_EQ(Registry().Get(QString::fromLatin1("*sRGB"))->colorSpace, icSigRgbData);
    EXPECT_TRUE(Registry().Get(QStringLiteral("*Gray22")));
    // A removed path loads again as a new object.
    const cProfile::ptr_t again = Registry().Get(unheld.first());
    EXPECT_TRUE(again);
    // The vector has to let go first, as Cleanup passes over profiles that are still held; this
    // way they do not fill the map for later tests.
    held.clear();
    Registry().Cleanup();
}

TEST(ProfileRegistry, ProfileNameOfAWidget)
{
#if defined(__SANITIZE_ADDRESS__)
    // The toolkit's start-up leaves allocations of the font library behind; they are not ours.
    __lsan_disable();
#endif
    // The application stays until the process ends (the platform plug-in keeps its screens).
    static int argc = 1;
    // QApplication refers to argc and argv for its whole life, so they are static like the
    // application itself; the name is an array because argv needs writable characters.
    static char name[] = "test_cmm";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QCoreApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
    QWidget widget;
    EXPECT_EQ(Registry().ProfileName(widget.screen()), "*SCREEN0");
    EXPECT_EQ(Registry().ProfileName(static_cast<const QScreen*>(nullptr)), "*SCREEN0");
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    // Under the offscreen platform the system offers no display profile.
    EXPECT_TRUE(Platform::cSystemDisplayProfiles().Profiles({QStringLiteral("screen")}).isEmpty());
}

TEST(DisplayProfileLayer, FilesAreOfferedPerScreen)
{
    // The empty entry has to stay in the list, since the position is the screen number: if it were
    // dropped, /c.icc would move from screen 2 to screen 1.
    Platform::cFileDisplayProfiles files({"/a.icc", QString(), "/c.icc"});
    const QVector<Platform::sDisplayProfile> p = files.Profiles({});
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].path, "/a.icc");
    EXPECT_TRUE(p[1].isEmpty());
    EXPECT_EQ(p[2].path, "/c.icc");
}

TEST(DisplayProfileLayer, SourceThenEnvironmentThenSystem)
{
    Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList{"/x.icc"}));
    qputenv(Platform::kDisplayProfileVariable, "/env0.icc:/env1.icc");
    ASSERT_EQ(Platform::DisplayProfiles().size(), 1);
    EXPECT_EQ(Platform::DisplayProfiles()[0].path, "/x.icc");
    Platform::SetDisplayProfileSource(nullptr);
    const QVector<Platform::sDisplayProfile> env = Platform::DisplayProfiles();
    ASSERT_EQ(env.size(), 2);
    EXPECT_EQ(env[1].path, "/env1.icc");
    qunsetenv(Platform::kDisplayProfileVariable);
    // With a display present the system may offer profiles of its own, so an empty list can only
    // be expected without one.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        EXPECT_TRUE(Platform::DisplayProfiles().isEmpty());
    }
    // An empty source, not a null one, ends the test: null would let the environment and the
    // system be asked again, and later tests would depend on the machine.
    Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList()));
}

}  // namespace
