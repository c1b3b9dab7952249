// The editor window comes to the front over the host when it first shows. Qt's offscreen platform
// makes every window it shows active, so the check runs this program once more on a virtual X
// server (scripts/xvfb-exec.sh), where a shown window stays inactive unless it asks to be
// activated.

#include "AppTestSupport.h"
#include "LocalHost.h"
#include "app/PluginUI.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

const char* const InnerSwitch = "QUORVANE_TEST_X11_ACTIVATION";

} // namespace

// Runs only inside the X server the outer test starts.
TEST(PluginUIActivationX11, Inner)
{
    if (qEnvironmentVariableIsEmpty(InnerSwitch))
        GTEST_SKIP() << "runs only on the X server of TheWindowComesToTheFrontOverTheHost";
    Nemro::AppTest::ApplicationFixture app;
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The host's window has the keyboard.
    QWidget host;
    host.setWindowTitle(QStringLiteral("host"));
    host.resize(200, 100);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &host; }, 5000));

    Nemro::AppTest::LocalHost image;
    image.setUp(Nemro::Platform::plugInModeRGBColor, 8, 8, 3, false, 1);
    std::int16_t result = 1;
    auto window = std::make_unique<PluginUI>(nullptr, &image.record, &result);
    window->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }, 5000));
    EXPECT_TRUE(window->isActiveWindow());
    window.reset();
}

TEST(PluginUIActivationX11, TheWindowComesToTheFrontOverTheHost)
{
    if (!qEnvironmentVariableIsEmpty(InnerSwitch))
        GTEST_SKIP() << "the inner run";
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs it)";
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    ASSERT_FALSE(self.isEmpty());
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QLatin1String(InnerSwitch), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path());
    env.remove(QStringLiteral("DISPLAY"));
    // Under AddressSanitizer the inner run checks no leaks: the X platform plug-in's libraries keep
    // a few blocks to the end and are unloaded before the leak scan, so a suppression cannot name them.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    QString output;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QProcess inner;
        inner.setProcessEnvironment(env);
        inner.setProcessChannelMode(QProcess::MergedChannels);
        inner.start(QStringLiteral("bash"), {QStringLiteral(XVFB_EXEC), QStringLiteral("-s"),
                                             QStringLiteral("-screen 0 1024x768x24"), self,
                                             QStringLiteral("--gtest_filter=PluginUIActivationX11.Inner")});
        ASSERT_TRUE(inner.waitForFinished(180000));
        output = QString::fromLocal8Bit(inner.readAll());
        if (!output.contains(QLatin1String("[ RUN      ] PluginUIActivationX11.Inner")))
            continue; // the X server did not come up
        EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
        EXPECT_FALSE(output.contains(QLatin1String("SKIPPED"))) << output.toStdString();
        return;
    }
    GTEST_SKIP() << "no X server could be started: " << output.toStdString();
}
