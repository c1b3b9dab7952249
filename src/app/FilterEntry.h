#pragma once

// The editor's own filter entry point: what a host would call for each selector, called here by
// the editor side of the plug-in channel with its emulated filter record. Start opens the main
// window on the host's image and runs the toolkit's event loop until the window closes.

#include <cstdint>

class QWidget;

namespace Nemro::Platform {
struct FilterRecord;
}

// The result codes the entry point writes to the host's result word: Start stays at cancelled
// until the main window reports success, and About failures and unknown selectors give internal
// error.
enum FilterResult : std::int16_t {
    filterResultSuccess = 0,
    filterResultCancelled = -128,
    filterResultInternalError = -30100,
};

// The program's own exception, which the main window may throw while it edits. Start catches it
// like any other exception and returns filterResultCancelled.
class NemroException {
public:
    NemroException() = default;
    virtual ~NemroException() = default;
};

// The entry point's signature as the channel's message loop calls it (record is a
// Nemro::Platform::FilterRecord).
void slave_ENTRYPOINT(std::int16_t selector, void* record, std::intptr_t* data, std::int16_t* result);

namespace Nemro::Host {

// Creates the application object for one About or Start; failures are reported and the caller
// goes on.
void makeQAppValid();
// Deletes the toolkit's application instance, if one exists.
void destroyQApp();

} // namespace Nemro::Host

namespace Nemro::App {

// Makes slave_ENTRYPOINT the editor's filter entry point.
void installFilterEntryPoint();

// For tests: replaces the modal About box (null restores it).
using AboutBoxHook = void (*)();
void setAboutBoxHook(AboutBoxHook hook);
// For tests: called with the main window after it is shown and before the event loop runs.
class WindowHook {
public:
    virtual ~WindowHook() = default;
    virtual void shown(QWidget* window) = 0;
};
void setStartWindowHook(WindowHook* hook);

} // namespace Nemro::App
