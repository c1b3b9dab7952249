// The commands of quorvane-file (info, convert, --help, --version), for the program and for the
// fuzzing of its road. They need a GUI application (text layers lay out their text with the
// font database); the program makes one on the offscreen platform.
#pragma once

#include <QStringList>

namespace FileTool {

// The logging rules of the tool (made before the application, whose own notes they cover).
void SetUpLogging();
// Enters the camera raw readers, which live above the format library, into the registry.
void RegisterFormats();
// Removes what a command has in the file system but not yet in place (the hidden file a save
// writes, the folder of a conversion's options): for a program that ends on a signal (from any
// thread but a signal handler); no command may run after it.
void RemoveTemporaries();
// Runs one command line (without the program's name); the exit code.
int Run(const QStringList& args);

}  // namespace FileTool
