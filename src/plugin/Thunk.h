#pragma once

// The plug-in side of the editor channel ("thunk"): the host's entry point, the selector
// worker thread, the launch of the editor, the state machine of one editor run, the server of
// the editor's host-service requests, and the plug-in's logs and image dumps.

#include "platform/PluginInterface.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <set>
#include <string>

namespace Nemro::RPC {
struct SimpleMsgBase;
}

extern "C" {
// The host's entry point; the only exported symbols of the library with CFM_ENTRY1.
__attribute__((visibility("default"))) void ENTRYPOINT(short selector,
                                                       Nemro::Platform::FilterRecord* filterRecord,
                                                       std::intptr_t* data, short* result);
__attribute__((visibility("default"))) void CFM_ENTRY1();
}

namespace Nemro::Thunk {

using Nemro::Platform::FilterRecord;

// The plug-in's mutable state (the running call, the editor run, logs, tables) is one
// PluginSession: plugin/ThunkSession.h.

// The plug-in's own exception: reported where it was raised, only logged by the handler.
class silent_exception : public std::exception {
public:
    silent_exception(int line, const char* file);
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// ------------------------------------------------------------------ entry and worker

void do_entrypoint(short selector, FilterRecord* record, std::intptr_t* data, short* result);
// Decides channel ports (2) or advanceState (1) for a record; logs the reason.
std::int32_t decideChannelMode(const FilterRecord* record);
// Runs one selector on a worker thread while the calling thread watches the editor.
void RunThread(short selector);
void selectorSwitch(int selector);
// Called inside a catch block: reports the exception, ends the editor run, raises the
// fatal-error flag and sets the call's result to -30100. Never throws.
void thunkExceptionHandler() noexcept;
// Sets the host record's inRect, outRect and maskRect to zero.
void clearRects(FilterRecord* record) noexcept;

// ------------------------------------------------------------------ editor launch

// A new path for a named shared file inside the user's private runtime folder, unique to
// the channel: "nemro-<process id>-<instance>-<random>". The channel uses it only where the
// system has no memory files.
std::string sharedName();
// The editor's executable: $QUORVANE_EDITOR when set, otherwise "bin/Quorvane" of the editor
// bundle three path components above the plug-in's bundle (the folder of the library).
std::string childName();
// The plug-in bundle: the folder that holds the library.
std::string pluginBundlePath();
// Launches the editor when none is remembered; true when the remembered editor runs. Throws
// "Main module '<path>' not found!" when the executable is missing.
bool initChild();
// Terminates a running editor, reaps it and forgets it. Never throws.
void doneChild() noexcept;
bool isChildRunning();
std::int64_t childProcessId();
// "[M] Product: ...": the version text of the plug-in for its error reports.
std::string pluginVersionInfo();
std::string url_decode(const std::string& text);
// A value of the plug-in bundle's information ("CFBundleExecutable", "CFBundleVersion",
// "DumpImage"; the latter from the bundle's "Info.ini"), or "" when it has none.
std::string bundleInfo(const char* key);

// ------------------------------------------------------------------ state machine

class ThunkMachine;
ThunkMachine& initThunkMachine();
void handleAbout();
void handleParameters();
void handlePrepare();
void handleStart();
void handleFinish();
void handleReturn();
bool isMachineTerminated();
// Raises the fatal-error flag, marks the pad as failed and tears the current editor run down
// (editor stopped, file and semaphores removed). Never throws and never starts an editor.
void killThunkMachine() noexcept;

// ------------------------------------------------------------------ request server

void processWorkSelector(int messageId);
void callSelector(int messageId, const Nemro::RPC::SimpleMsgBase& message);
void processSelector();
// Serves the request that the editor has written into the pad; true when it ended the
// selector (S2M_Return, and the ends of the nested loops).
bool serveRequest(int code);

// The tokens of host objects that the editor was given. A token the editor sends back is used
// only when it is in the table of its kind; the tables belong to the session, worker thread only.
class TokenTable {
public:
    void add(std::uint64_t token)
    {
        if (token)
            tokens_.insert(token);
    }
    void remove(std::uint64_t token) { tokens_.erase(token); }
    bool contains(std::uint64_t token) const { return token && tokens_.count(token) != 0; }
    std::size_t size() const { return tokens_.size(); }
    void clear() { tokens_.clear(); }

private:
    std::set<std::uint64_t> tokens_;
};
TokenTable& handleTable();     // host handles
TokenTable& descriptorTable(); // action descriptors
TokenTable& referenceTable();  // action references
TokenTable& zstringTable();    // strings

// Reports an error through the "RPC Error" alert and throws silent_exception.
[[noreturn]] void failRequest(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Descriptor and suite requests; true when code was one of them (false: not served here).
bool serveDescriptorOrSuiteRequest(int code);
std::string read_params_as_string(FilterRecord* record);
void write_params_from_string(FilterRecord* record, const std::string& text);
// Forgets the acquired suites (tests).
void resetSuiteTable();

// ------------------------------------------------------------------ logs and dumps

// Chooses the next pair of log names in the log folder, removing the oldest files while 50
// or more remain.
void prepareLogFiles();
const char* thunkLogPath();
const char* appLogPath();
// "NEMRO/Logs" in the user's application-data folder ($XDG_DATA_HOME or ~/.local/share); without
// one (neither HOME nor a user entry), "Logs" in the user's private runtime folder (mode 0700,
// $XDG_RUNTIME_DIR/nemro or /tmp/nemro-<uid>); empty when there is neither.
std::string logFolderPath();
// The logs folder of logFolderPath for the application-data folder `dataFolder` (empty: none).
std::string logFolderFor(const std::string& dataFolder);
// Creates path with its missing parents, each new folder with mode; true when it exists.
bool createFolder(const std::string& path, unsigned mode = 0700);
// The private per-user folder of image dumps ("NEMRO/ImageDumps" next to the logs, 0700).
std::string dumpFolderPath();
bool isImageDumpOn();
void dumpInputImage(FilterRecord* record);
void dumpOutputImage(FilterRecord* record);
void dumpImage(bool input, FilterRecord* record, const char* path);

} // namespace Nemro::Thunk
