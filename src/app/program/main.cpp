// The editor program Quorvane: the child process that the plug-in starts.
#include "app/EditorMain.h"

int main(int argc, char** argv)
{
    return Nemro::App::editorMain(argc, argv);
}
