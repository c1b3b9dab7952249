// The editor's filter entry point, called as the channel's message loop calls it: the simple
// selectors, About with its own application object, and Start running the main window.

#include "LocalHost.h"
#include "app/FilterEntry.h"
#include "app/MouseReleaseGrabber.h"
#include "app/PluginUI.h"
#include "shell/NemroApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstring>

namespace PI = Nemro::Platform;
using Nemro::AppTest::LocalHost;

namespace {

// Sends the settings to a temporary folder but creates no application, because the entry point
// makes its own and a second one must not exist beside it. The folder is removed with this object,
// so declare it before the call that uses the settings.
struct Store {
    QTemporaryDir dir;
    Store() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path()); }
};

// True only when all three rectangles are zero; false means that at least one still holds a value.
// Tests therefore put something other than zero in a rectangle first, or the check would prove
// nothing.
bool rectsCleared(const PI::FilterRecord& r)
{
    const PI::Rect zero{};
    return std::memcmp(&r.inRect, &zero, sizeof zero) == 0 && std::memcmp(&r.outRect, &zero, sizeof zero) == 0 &&
           std::memcmp(&r.maskRect, &zero, sizeof zero) == 0;
}

// What the user does once the window shows: Apply, or close it.
struct UserAction : Nemro::App::WindowHook {
    bool apply = false;
    int shownCount = 0;
    void shown(QWidget* window) override
    {
        ++shownCount;
        auto* ui = static_cast<PluginUI*>(window);
        // The zero timer delays the action until the event loop runs, after this hook has
        // returned. With ui as context the timer is dropped if the window goes first. The lambda
        // also uses this hook object, which must therefore outlive the loop.
        QTimer::singleShot(0, ui, [this, ui] {
            if (apply)
                ui->form().btnOK->click();
            else
                ui->close();
        });
    }
};

} // namespace

TEST(FilterEntry, SimpleSelectors)
{
    LocalHost host;
    host.setUp(PI::plugInModeRGBColor, 4, 4, 3, false, 1);
    host.record.inRect = PI::Rect{1, 2, 3, 4};
    host.record.outRect = PI::Rect{1, 2, 3, 4};
    host.record.maskRect = PI::Rect{1, 2, 3, 4};
    std::intptr_t data = 0;
    // 7 is a marker that matches none of the results expected from the entry point, so it shows
    // whether a call wrote a result at all.
    std::int16_t result = 7;

    slave_ENTRYPOINT(1, &host.record, &data, &result);
    EXPECT_EQ(result, 0);

    result = 7;
    slave_ENTRYPOINT(2, &host.record, &data, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(host.record.maxSpace, 20971520);
    EXPECT_EQ(host.record.bufferSpace, 0);

    // The snapshot lets the comparison below show that a refused selector changes nothing in the
    // record, whichever field it might have touched.
    PI::FilterRecord before = host.record;
    result = 7;
    slave_ENTRYPOINT(6, &host.record, &data, &result);
    EXPECT_EQ(result, -30100);
    EXPECT_EQ(std::memcmp(&before, &host.record, sizeof before), 0);

    result = 7;
    // Selectors 5 and 4 both leave the result alone, so 7 stays through both calls. They differ in
    // the rectangles: 5 keeps them and 4 clears them, which is why 5 is called first.
    slave_ENTRYPOINT(5, &host.record, &data, &result);
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(rectsCleared(host.record));

    slave_ENTRYPOINT(4, &host.record, &data, &result);
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(rectsCleared(host.record));
    EXPECT_EQ(Nemro::Host::filterRecord(), nullptr);
}

namespace {
// The About hook is a plain function without a context argument, so what it sees has to go through
// globals.
int g_aboutCalls = 0;
bool g_aboutSawApplication = false;
void aboutHook()
{
    ++g_aboutCalls;
    // Qt quits on the last closed window by default, so false here shows that this setting was
    // switched off before the hook ran.
    g_aboutSawApplication = qobject_cast<NemroApplication*>(QCoreApplication::instance()) != nullptr &&
                            !QApplication::quitOnLastWindowClosed();
}
} // namespace

TEST(FilterEntry, EachAboutHasItsOwnApplicationObject)
{
    Store store;
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    Nemro::App::setAboutBoxHook(&aboutHook);
    PI::FilterRecord record{};
    // The second round shows that the first one removed its application completely, since Qt
    // allows only one at a time. The flag is reset in each round so that an earlier success cannot
    // count again.
    for (int i = 1; i <= 2; ++i) {
        std::int16_t result = 7;
        g_aboutSawApplication = false;
        slave_ENTRYPOINT(0, &record, nullptr, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(g_aboutCalls, i);
        EXPECT_TRUE(g_aboutSawApplication);
        EXPECT_EQ(QCoreApplication::instance(), nullptr);
    }
    Nemro::App::setAboutBoxHook(nullptr);
}

TEST(FilterEntry, StartRunsTheWindowUntilApplyOrClose)
{
    struct Case {
        const char* name;
        int mode;
        bool apply;
        std::int16_t result;
        int shown;
    };
    // Closing gives -128, the cancelled result. The indexed image gives it too, but no window is
    // shown, so its apply flag is never used.
    const Case cases[] = {
        {"apply", PI::plugInModeRGBColor, true, 0, 1},
        {"close without edits", PI::plugInModeRGBColor, false, -128, 1},
        {"unreadable image", PI::plugInModeIndexedColor, true, -128, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store;
        LocalHost host;
        host.setUp(c.mode, 70, 66, 3, false, 1);
        host.fillRandom(5);
        const std::vector<unsigned char> original = host.image;
        host.record.inRect = PI::Rect{0, 0, 1, 1};
        UserAction user;
        user.apply = c.apply;
        Nemro::App::setStartWindowHook(&user);
        std::int16_t result = 7;
        slave_ENTRYPOINT(3, &host.record, nullptr, &result);
        // The hook is global and user is local to this round, so it is unset before user goes.
        Nemro::App::setStartWindowHook(nullptr);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(user.shownCount, c.shown);
        EXPECT_TRUE(rectsCleared(host.record));
        EXPECT_EQ(QCoreApplication::instance(), nullptr);
        host.record.advanceState(); // the last output block
        // Nothing was edited, so Apply must write back the very same pixels, and closing must
        // leave them untouched.
        EXPECT_TRUE(host.image == original);
    }
}

TEST(FilterEntry, WhatTheClosedWindowLeavesToTheEventLoopGoesBeforeTheApplication)
{
    // An object that the window's teardown hands to the event loop, as a tool hands its panels:
    // no loop runs after Start's, so the application deletes it as it goes, instead of leaking it.
    struct Leftover : UserAction {
        bool gone = false;
        void shown(QWidget* window) override
        {
            // It has no parent, so the window's destruction does not delete it directly; only the
            // deleteLater connected below does.
            auto* leftover = new QObject;
            QObject::connect(leftover, &QObject::destroyed, [this] { gone = true; });
            QObject::connect(window, &QObject::destroyed, leftover, [leftover] { leftover->deleteLater(); });
            // The base counts the call and, as apply is false, closes the window once the loop
            // runs.
            UserAction::shown(window);
        }
    };
    Store store;
    LocalHost host;
    host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    host.record.inRect = PI::Rect{0, 0, 1, 1};
    Leftover user;
    Nemro::App::setStartWindowHook(&user);
    std::int16_t result = 7;
    slave_ENTRYPOINT(3, &host.record, nullptr, &result);
    Nemro::App::setStartWindowHook(nullptr);
    EXPECT_EQ(user.shownCount, 1);
    EXPECT_TRUE(user.gone);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

namespace {
void aboutThrows()
{
    throw NemroException();
}
} // namespace

// The program's exception ends About with an internal error and Start as cancelled, even after
// the window had written the image back and reported success; the application goes either way.
TEST(FilterEntry, TheProgramsExceptionEndsAboutAndStart)
{
    Store store;
    Nemro::App::setAboutBoxHook(&aboutThrows);
    PI::FilterRecord record{};
    std::int16_t result = 7;
    slave_ENTRYPOINT(0, &record, nullptr, &result);
    Nemro::App::setAboutBoxHook(nullptr);
    EXPECT_EQ(result, filterResultInternalError);
    EXPECT_EQ(result, -30100);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);

    // Clicks Apply inside the hook instead of from a timer, so the exception leaves through the
    // entry point's own call and not through Qt's event loop, which does not support exceptions
    // passing through it.
    struct ThrowAfterApply : Nemro::App::WindowHook {
        std::int16_t* result = nullptr;
        std::int16_t seen = 7;
        void shown(QWidget* window) override
        {
            static_cast<PluginUI*>(window)->form().btnOK->click();
            // The click runs its handlers before it returns, so this reads the result that Apply
            // wrote. The pointer refers to the same variable the entry point was given: 0 here,
            // then -128 after the exception.
            seen = *result;
            throw NemroException();
        }
    };
    LocalHost host;
    host.setUp(PI::plugInModeRGBColor, 65, 64, 3, false, 1);
    host.record.inRect = PI::Rect{0, 0, 1, 1};
    ThrowAfterApply user;
    result = 7;
    user.result = &result;
    Nemro::App::setStartWindowHook(&user);
    slave_ENTRYPOINT(3, &host.record, nullptr, &result);
    Nemro::App::setStartWindowHook(nullptr);
    EXPECT_EQ(user.seen, filterResultSuccess);
    EXPECT_EQ(result, filterResultCancelled);
    EXPECT_EQ(result, -128);
    EXPECT_TRUE(rectsCleared(host.record));
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(Nemro::Host::filterRecord(), nullptr);
}

namespace {
int g_staleReleaseCalls = 0;
void staleRelease(void*)
{
    ++g_staleReleaseCalls;
}
} // namespace

TEST(FilterEntry, StartsItsEventLoopWithTheReleaseCatchDisarmed)
{
    // A catch armed before Start's event loop runs must not take the first left release of the
    // loop away from the window that is pressed.
    struct ArmBeforeLoop : UserAction {
        int delivered = 0;
        void shown(QWidget* window) override
        {
            // Counts by itself because UserAction::shown would queue a close of its own beside the
            // one below.
            ++shownCount;
            catch_mouse_release(&staleRelease, nullptr);
            struct Probe : QObject {
                int* count;
                explicit Probe(int* c) : count(c) {}
                bool eventFilter(QObject*, QEvent* e) override
                {
                    if (e->type() == QEvent::MouseButtonRelease)
                        ++*count;
                    // False lets the event go on to the window; the probe only counts.
                    return false;
                }
            };
            auto* probe = new Probe(&delivered);
            // The window owns the probe and deletes it, while the counter belongs to the hook
            // object, which outlives both.
            probe->setParent(window);
            window->installEventFilter(probe);
            auto* ui = static_cast<PluginUI*>(window);
            // The timer fires inside the loop, so the release is sent after the point where the
            // catch must be disarmed. A catch still armed would swallow it, giving one stale call
            // and no delivery.
            QTimer::singleShot(0, ui, [ui] {
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5),
                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(ui, &release);
                ui->close();
            });
        }
    };
    Store store;
    LocalHost host;
    host.setUp(PI::plugInModeRGBColor, 8, 8, 3, false, 1);
    host.record.inRect = PI::Rect{0, 0, 1, 1};
    ArmBeforeLoop user;
    g_staleReleaseCalls = 0;
    Nemro::App::setStartWindowHook(&user);
    std::int16_t result = 7;
    slave_ENTRYPOINT(3, &host.record, nullptr, &result);
    Nemro::App::setStartWindowHook(nullptr);
    // Clears the catch here as well, so that a failure in this test cannot leave it armed for
    // later ones.
    reset_mouse_release();
    ASSERT_EQ(user.shownCount, 1);
    EXPECT_EQ(g_staleReleaseCalls, 0);
    EXPECT_EQ(user.delivered, 1);
}
