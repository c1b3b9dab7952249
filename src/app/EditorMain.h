#pragma once

// The editor program's entry: the windows' start-up (the mouse-release grabber, the view's skin
// colours and support address), then the editor's side of the plug-in channel
// (app/channel/EditorChannel.h, whose functions this header brings along).

#include "app/channel/EditorChannel.h"

namespace Nemro::App {

// The whole of main(); returns the exit status of runEditorChannel.
int editorMain(int argc, char** argv);

} // namespace Nemro::App
