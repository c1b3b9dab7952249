/*
 * Installs the window services first, then hands control to runEditorChannel until it returns.
 */
#include "app/EditorMain.h"

#include "app/MouseReleaseGrabber.h"
#include "app/ViewServices.h"

namespace Nemro::App {

int editorMain(int argc, char** argv)
{
    install_mouse_grabber();
    installViewServices();
    return runEditorChannel(argc, argv);
}

} // namespace Nemro::App
