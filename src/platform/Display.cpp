/*
 * Judges from environment variables alone whether a message box can be shown; the checks that
 * forbid dialogs come before the display names.
 */
#include "platform/Display.h"

#include <cstdlib>
#include <cstring>

namespace Nemro::Platform {

namespace {
bool named(const char* variable)
{
    const char* value = std::getenv(variable);
    // A variable set to an empty string counts as unset.
    return value && value[0] != '\0';
}
} // namespace

bool interactiveDialogsAvailable()
{
    if (std::getenv("NEMRO_NO_DIALOGS"))
        return false;
    if (const char* qpa = std::getenv("QT_QPA_PLATFORM")) {
        if (std::strncmp(qpa, "offscreen", 9) == 0 || std::strncmp(qpa, "minimal", 7) == 0)
            return false;
    }
    return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

} // namespace Nemro::Platform
