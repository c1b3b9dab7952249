#include <QApplication>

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

#if defined(__SANITIZE_THREAD__)
// Qt's own traffic between threads (the posted-event list the work thread grows and the GUI
// thread moves) is ordered by Qt's mutexes, which the sanitizer cannot see in the uninstrumented
// Qt libraries: the accesses Qt itself makes are not tracked in this program. The strokes' own
// data is ordered by the tools' request hand-off, which the sanitizer does see. A job context's
// teardown after its thread ended is ordered by QThread's own wait, equally unseen.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt5Core.so.5\n"
           "race:Nemro::Document::WorkJobContext::~WorkJobContext\n";
}
#endif

int main(int argc, char** argv)
{
    // Also when ctest lists the tests, which it does without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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
