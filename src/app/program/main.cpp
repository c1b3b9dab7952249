// The editor program Quorvane: the child process that the plug-in starts.
#include "app/EditorMain.h"
#include "app/FilterEntry.h"

int main(int argc, char** argv)
{
    Nemro::App::installFilterEntryPoint();
    return Nemro::App::editorMain(argc, argv);
}
