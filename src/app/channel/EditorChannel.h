#pragma once

// The editor process's side of the plug-in channel, without the editor's windows: checks the
// three arguments (shared file, plug-in log, editor log), sets up the logs and the message
// handler, describes the machine in the RPC debug log and runs the editor side of the channel
// until the plug-in stops it. The editor program (app/EditorMain.h) and the window-free test
// editor both run it; whatever the filter entry point shows is installed before.

#include <string>

namespace Nemro::App {

// The whole of main() but for the windows' start-up; returns the exit status: -1 with fewer than
// three arguments (after the installation hint), else the result of Nemro::Glue::work_as_slave.
int runEditorChannel(int argc, char** argv);

// "Linux <major>.<minor>.<patch> (<machine>)  Processors:<n> RAM:<MiB>Mb".
std::string systemDescription();

// Installs the editor's way of showing "RPC Error" alerts: always a line on standard error, and
// a message box queued to the toolkit's main thread while an application object exists and a
// screen is available.
void installEditorAlertHandler();

} // namespace Nemro::App

namespace Nemro::Thunk {

// Shows the installation hint ("Installation": "Please drag this file into the Plugins folder of
// Photoshop or Photoshop Elements.") in a critical message box and waits until it is closed; with
// no screen to show it on (see Nemro::Platform::interactiveDialogsAvailable) the two texts go to
// standard error instead.
void NotifyUser(int argumentCount, char** argumentVector);

} // namespace Nemro::Thunk
