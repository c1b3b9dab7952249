// QuorvaneTestEditor: the editor program with a window-free test filter that inverts the host
// image's colour channels (QUORVANE_TEST_FILTER=identity leaves them unchanged), for checking
// the pixel path host -> plug-in -> editor -> plug-in -> host.
#include "InvertFilter.h"

#include "RPC/glue/GlueMachine.h"
#include "app/EditorMain.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const char* mode = std::getenv("QUORVANE_TEST_FILTER");
    Nemro::Glue::setFilterEntryPoint(mode && std::strcmp(mode, "identity") == 0
                                         ? &TestEditor::identityEntryPoint
                                         : &TestEditor::invertEntryPoint);
    return Nemro::App::editorMain(argc, argv);
}
