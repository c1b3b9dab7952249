#pragma once

// The editor side of the plug-in channel: the state machine that records which filter call is
// under way, and the message loop that serves the plug-in one message at a time.

#include "platform/PluginInterface.h"

#include <cstdint>


namespace Nemro::Glue {

// The published filter entry point: selector, host record (an About record for About), data word, result word.
using FilterEntryPoint = void (*)(std::int16_t selector, void* record, std::intptr_t* data,
                                  std::int16_t* result);

// The entry point that M2S_Init index 0 selects: the program's own filter. The editor program
// installs it before work_as_slave; without one, every selector ends with -30100.
void setFilterEntryPoint(FilterEntryPoint entry);
FilterEntryPoint filterEntryPoint();
// The entry point chosen by the last M2S_Init (null before).
FilterEntryPoint activeEntryPoint();

// The published automation message as far as this system fills it.
struct PIActionParameters {
    Nemro::Platform::int32 playInfo;
    Nemro::Platform::int32 recordInfo;
    Nemro::Platform::PIActionDescriptor descriptor;
};
struct AutomationMessage {
    Nemro::Platform::uint32 checkCode; // 'SPCk'
    Nemro::Platform::Handle self;
    Nemro::Platform::Handle globals;
    Nemro::Platform::SPBasicSuite* basicSuite;
    PIActionParameters* actionParameters; // null when the host gave none
};

// The automation entry point: the two text arguments and an AutomationMessage; its result
// goes back to the plug-in in S2M_AutomationFinish.
using AutomationEntryPoint = std::int32_t (*)(const char* arg1, const char* arg2, void* message);
// Returns 0 and does nothing else.
std::int32_t slave_AUTOMATION_ENTRY(const char* arg1, const char* arg2, void* message);
// The automation entry point that M2S_Automation calls: slave_AUTOMATION_ENTRY.
extern AutomationEntryPoint automation_entry;

// Entry point 1: reports the call and ends the process at once.
void slave_ENTRYPOINT2(std::int16_t selector, void* record, std::intptr_t* data,
                       std::int16_t* result);

// The whole editor-side run: connects to the plug-in through the shared file, serves its
// messages until it stops the editor, the machine ends after About or Finish, or its host
// process is gone. Returns 0 then; a channel failure ends the process (status 15) through
// slave_exception_handler.
int work_as_slave(const char* file);

// Creates and starts the machine, whose outermost state opens the channel and connects. Throws
// the channel's runtime errors.
bool init_machine(const char* file);
// Ends and destroys the machine (closing the channel); nothing when there is none.
void kill_machine();
// True when there is no machine or it has no active state.
bool machine_terminated();

void handleAbout();
void handleParameters();
void handlePrepare();
void handleStart();
void handleContinue();
void handleFinish();
void handleAlienCall();
void handleReturn();

// Waits for M2S_Init, selects the entry point and answers S2M_Inited with this process's id.
bool connectToMaster();
// Wakes the plug-in (posts masterSemaphore).
void disconnectFromMaster();

// Serving one message each; every one ends with S2M_Return (or S2M_AutomationFinish).
void glueProcessAbout();
void glueProcessSelector(std::int16_t selector);
void glueProcessAutomation();
void glueAlienCall();

// Reports the exception in flight ("RPC Error"), releases the channel and ends the process
// with status 15.
[[noreturn]] void slave_exception_handler();

} // namespace Nemro::Glue
