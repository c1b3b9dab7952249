/*
 * Passes alerts to one process-wide handler, or to standard error when none is set.
 */
#include "platform/Alert.h"

#include <atomic>
#include <cstdio>

namespace Nemro::Platform {

namespace {
std::atomic<AlertHandler> g_handler{nullptr};
}

void setAlertHandler(AlertHandler handler)
{
    g_handler.store(handler);
}

void showAlert(const std::string& title, const std::string& text)
{
    // Loaded once, so a concurrent change cannot swap the pointer between test and call.
    if (AlertHandler handler = g_handler.load()) {
        handler(title, text);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

} // namespace Nemro::Platform
