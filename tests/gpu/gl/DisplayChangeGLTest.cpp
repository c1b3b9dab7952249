// The view converts to the display profile the system gives after a change of the displays: a
// profile published on the X server's root window (_ICC_PROFILE, as colour daemons and xprop set
// it), a new primary screen, or the view's window moved to another screen.
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/XFormTestSupport.h"
#include "gpu/FastViewport.h"
#include "platform/DisplayProfile.h"

using namespace Nemro;
using namespace Nemro::GPU;

namespace {

// Our serialisation of a profile: two objects read from the same bytes give the same text.
QByteArray Saved(const SmartPtr<CMM::cProfile>& profile) { return profile ? CMM::Test::SaveOurs(*profile) : QByteArray(); }

QByteArray SavedOf(const QByteArray& iccBytes) { return Saved(CMM::Test::LoadOurs(iccBytes)); }

// Sets (or, with empty bytes, deletes) the _ICC_PROFILE property of the first screen's root
// window, on a connection of the test's own, as a colour daemon does.
bool SetRootProfile(const QByteArray& bytes)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 12, "_ICC_PROFILE"), nullptr);
    bool ok = atom != nullptr;
    if (atom) {
        xcb_void_cookie_t done =
            bytes.isEmpty() ? xcb_delete_property_checked(c, root, atom->atom)
                            : xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_CARDINAL, 8,
                                                          uint32_t(bytes.size()), bytes.constData());
        if (xcb_generic_error_t* error = xcb_request_check(c, done)) {
            ok = false;
            free(error);
        }
        free(atom);
    }
    xcb_disconnect(c);
    return ok;
}

class DisplayChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv(Platform::kDisplayProfileVariable);
        Platform::SetDisplayProfileSource(nullptr);
        ASSERT_TRUE(SetRootProfile(QByteArray()));
        CMM::ManagerCMM_Profile()->NotifyDisplayChanged();
        srgb = Saved(CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB")));
        window = std::make_unique<QWidget>();
        window->resize(200, 150);
        vp = new FastViewport(window.get());
        vp->resize(200, 150);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_EQ(Saved(vp->MonitorProfile()), srgb) << "the display starts without a profile of its own";
    }
    void TearDown() override
    {
        window.reset();
        SetRootProfile(QByteArray());
        Platform::SetDisplayProfileSource(nullptr);
        CMM::ManagerCMM_Profile()->NotifyDisplayChanged();
    }

    // Waits (events processed) until the view converts to a profile that saves as `wanted`.
    bool ViewShows(const QByteArray& wanted)
    {
        return QTest::qWaitFor([&] { return Saved(vp->MonitorProfile()) == wanted; }, 5000);
    }

    QByteArray srgb;
    std::unique_ptr<QWidget> window;
    FastViewport* vp = nullptr;
};

TEST_F(DisplayChange, AProfileSetOnTheRootWindowReachesTheView)
{
    const QByteArray adobe = CMM::Test::LcmsAdobeBytes();
    ASSERT_TRUE(SetRootProfile(adobe));
    EXPECT_TRUE(ViewShows(SavedOf(adobe)));
    // Replaced by another profile, then removed: the view follows, back to sRGB.
    const QByteArray proPhoto = CMM::Test::LcmsProPhotoBytes();
    ASSERT_TRUE(SetRootProfile(proPhoto));
    EXPECT_TRUE(ViewShows(SavedOf(proPhoto)));
    ASSERT_TRUE(SetRootProfile(QByteArray()));
    EXPECT_TRUE(ViewShows(srgb));
}

// The toolkit's screen signals make the registry read the display profiles again (here from
// files named for the screens).
TEST_F(DisplayChange, ScreenChangesReachTheView)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray adobe = CMM::Test::LcmsAdobeBytes(), proPhoto = CMM::Test::LcmsProPhotoBytes();
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? f.fileName() : QString();
    };
    const QString adobePath = write("adobe.icc", adobe), proPhotoPath = write("prophoto.icc", proPhoto);
    ASSERT_FALSE(adobePath.isEmpty() || proPhotoPath.isEmpty());
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);

    // Another primary screen.
    Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList{adobePath}));
    emit qApp->primaryScreenChanged(screen);
    EXPECT_TRUE(ViewShows(SavedOf(adobe)));

    // The view's window moved to another screen.
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList{proPhotoPath}));
    emit handle->screenChanged(screen);
    EXPECT_TRUE(ViewShows(SavedOf(proPhoto)));

    // A screen plugged in or out.
    Platform::SetDisplayProfileSource(std::make_shared<Platform::cFileDisplayProfiles>(QStringList{adobePath}));
    emit qApp->screenAdded(screen);
    EXPECT_TRUE(ViewShows(SavedOf(adobe)));
}

}  // namespace
