// Hands the kit's slider and tab button to the image window and navigator (see
// dataview/KitWidgets.h); the main window calls it before it builds its form.
#pragma once

namespace Nemro::GUI {

void InstallViewKitWidgets();

}  // namespace Nemro::GUI
