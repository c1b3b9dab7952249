#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/NemroApplication.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The save options read and write the application's settings store; it lives in a folder
    // of this run only.
    static QTemporaryDir configDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler toolkitOwn;
#endif
        new NemroApplication();
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
