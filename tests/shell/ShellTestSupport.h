// The application object as the shell tests make it.
#pragma once

#include "shell/NemroApplication.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace ShellTest {

// Switches LeakSanitizer off for this thread until TestApplication's body runs.
struct ToolkitAllocationsIgnored {
    ToolkitAllocationsIgnored()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
};

// Qt 5.15's offscreen platform plug-in never frees the screen it creates with each application
// object, so LeakSanitizer ignores what is allocated while the object is constructed (the base
// classes are made in order: first the switch, then the application). Leaks of later work are
// still reported.
class TestApplication : private ToolkitAllocationsIgnored, public NemroApplication {
public:
    TestApplication()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
};

} // namespace ShellTest
