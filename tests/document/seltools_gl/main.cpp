// The GL tests run with a real X server (Xvfb) and Mesa's renderer.
#include <QApplication>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// fontconfig's pattern caches and the D-Bus connection the X11 platform opens live for the
// whole process; LeakSanitizer ignores exactly those libraries' allocations.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv)
{
    {
#if defined(__SANITIZE_ADDRESS__)
        // The platform plug-in keeps what it sets up with the application (screens, its
        // connections) for the whole process.
        __lsan::ScopedDisabler toolkitOwn;
#endif
        // The application stays until the process ends: closing the X display at its end
        // unloads Mesa's driver, whose kept allocations would then show as leaks nobody can name.
        new QApplication(argc, argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
