#pragma once

// Logging, error reporting and small shared services of the plug-in channel. Both the editor
// and the plug-in link this code; the role letter of appSym tells their log lines apart.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Nemro::Platform {
class Bundle;
}

namespace Nemro::Thunk {

// The writable record of log names and the role letter. Layout: role at 0, app_prefix at 1,
// thunk_prefix at 8, log_suffix at 18, switches (used by the editor's message log) at 24.
struct AppSym {
    char role;              // 'S' in the editor (as built), 'M' once the plug-in has set it
    char app_prefix[7];     // "Nemro_": editor log files
    char thunk_prefix[10];  // "NemroRPC_": plug-in (RPC) log files
    char log_suffix[6];     // ".log"
    std::uint32_t switches; // editor message log switches
};
static_assert(sizeof(AppSym) == 28);

extern AppSym appSym;

// The version text of this process for error reports: "[S] Product: \t<name>\nVersion: \t\t<v>\n"
// from the main bundle's "CFBundleName" and "CFBundleVersion". The plug-in installs its own
// form (with "[M]" and its own bundle) through setVersionInfoProvider.
std::string GetVersionInfo();
using VersionInfoProvider = std::string (*)();
void setVersionInfoProvider(VersionInfoProvider provider);

// A text value of a bundle's information dictionary; "[no bundle]", "[no info]",
// "[No value for <key>]" or "[not a string]" when it has none.
std::string CopyBundleInfo(const Nemro::Platform::Bundle* bundle, const char* key);

} // namespace Nemro::Thunk

namespace Nemro::RPC {

// Keeps private copies of the RPC (thunk) log path and the editor log path; RPC log lines are
// appended to the first. Either may be null (unset).
void SetupLogFiles(const char* thunk_log, const char* app_log);
std::string thunkLogFile();
std::string appLogFile();

// One line "[<role>]: <text>" in the thunk log, only when NEMRO_RPC_LOG exists in the
// environment (looked at once per process, on the first call).
void writeDebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same line, always.
void writeError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs the version text and the message and shows them in the "RPC Error" alert.
void showErrorToUser(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows text (literally) in the "RPC Error" alert, without waiting.
void show_string_to_user(const std::string& text);

// A broken invariant of the channel protocol. The channel code writes the line
// "ASSERTION FAILED: <source>:<line>, <function>: <condition>\n" to the RPC log and throws
// this error; the entry points of both processes turn it into their fatal error report, so a
// misbehaving peer can never take down the process that reads its messages.
class AssertionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void assertionFailed(const char* source, int line, const char* function,
                                  const char* condition);

// A host service the emulation does not provide.
class not_implemented : public std::logic_error {
public:
    explicit not_implemented(const std::string& name) : std::logic_error(name) {}
};

// Process numbers are 64-bit values.
bool processIsRunningSlave(std::uint64_t number);
std::uint64_t processToNumberSlave(std::uint64_t process);
std::uint64_t processFromNumberSlave(std::uint64_t number);
std::uint64_t currentProcessNumber();
bool processIsEmpty(std::uint64_t process);

// Copies a length-prefixed string (length byte, up to 255 characters) into a 256-byte
// destination, adding a terminating 0 when the length is below 255.
void copyStr255(unsigned char* destination, const unsigned char* source);
// A four-character code as text, or "0x%08X" when a byte is not printable.
std::string code_as_string(std::uint32_t code);
// Four characters back to a code, "0x..." as a hexadecimal number, otherwise 0.
std::uint32_t code_from_string(const std::string& text);
// 'ABCD' (with the apostrophes) when every byte is printable, otherwise "0x%X".
std::string unsigned_constant(std::uint32_t value);

// Scope guard of a platform autorelease pool; Linux has no such pool, so it does nothing.
class AutoreleasePool {
public:
    AutoreleasePool() = default;
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;
};

} // namespace Nemro::RPC

namespace Nemro::Glue {

// Process number of the plug-in's host process; 0 while unknown.
extern std::uint64_t host_id;
bool hostIsRunning();

} // namespace Nemro::Glue

// Protocol assertion with the fixed condition text used in the log.
#define NEMRO_RPC_ASSERT(cond, source, function, text)                                     \
    do {                                                                                   \
        if (!(cond))                                                                       \
            ::Nemro::RPC::assertionFailed((source), __LINE__, (function), (text));          \
    } while (0)
