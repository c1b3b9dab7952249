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
// Runs one command line (without the program's name); the exit code.
int Run(const QStringList& args);

}  // namespace FileTool
