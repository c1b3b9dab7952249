#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// fontconfig's pattern caches (widgets that measure text load them) live for the whole process;
// LeakSanitizer ignores exactly that library's allocations.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

int main(int argc, char** argv)
{
    // Also when ctest lists the tests, which it does without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The panels' preset files go to a data folder of this run, never the user's.
    static QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    {
#if defined(__SANITIZE_ADDRESS__)
        // The platform plug-in keeps what it sets up with the application (its screens) for the
        // whole process.
        __lsan::ScopedDisabler toolkitOwn;
#endif
        // The application stays until the process ends, with the platform objects it made.
        new QApplication(argc, argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
