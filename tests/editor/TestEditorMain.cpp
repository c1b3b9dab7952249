// QuorvaneTestEditor: the editor program with a window-free test filter that inverts the host
// image's colour channels (QUORVANE_TEST_FILTER=identity leaves them unchanged), for checking
// the pixel path host -> plug-in -> editor -> plug-in -> host. QUORVANE_TEST_FILTER=cancel reads
// the image and ends Start as a user's Cancel would. QUORVANE_TEST_WALK chooses how Start moves
// through the image: "exchange" (the default: the editor's host exchange, channel by channel),
// "whole" (advanceState on the whole image, plane after plane), "tiles-planes-inner" or
// "tiles-planes-outer" (advanceState on 64 x 64 tiles). QUORVANE_TEST_PROFILE_OUT names a file that
// Start writes the host's ICC profile bytes into, as the editor received them.
#include "InvertFilter.h"

#include "RPC/glue/GlueMachine.h"
#include "app/channel/EditorChannel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const char* mode = std::getenv("QUORVANE_TEST_FILTER");
    Nemro::Glue::FilterEntryPoint entry = &TestEditor::invertEntryPoint;
    if (mode && std::strcmp(mode, "identity") == 0)
        entry = &TestEditor::identityEntryPoint;
    else if (mode && std::strcmp(mode, "cancel") == 0)
        entry = &TestEditor::cancelEntryPoint;
    if (const char* walkName = std::getenv("QUORVANE_TEST_WALK")) {
        TestEditor::Walk walk;
        if (!TestEditor::walkFromName(walkName, walk)) {
            std::fprintf(stderr, "QuorvaneTestEditor: unknown QUORVANE_TEST_WALK %s\n", walkName);
            return 64;
        }
        TestEditor::setWalk(walk);
    }
    Nemro::Glue::setFilterEntryPoint(entry);
    return Nemro::App::runEditorChannel(argc, argv);
}
