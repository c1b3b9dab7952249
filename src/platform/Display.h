#pragma once

namespace Nemro::Platform {

// Whether a modal message box can be shown to a person. False when the environment variable
// NEMRO_NO_DIALOGS exists (tests and unattended runs), when the toolkit runs without a screen
// (QT_QPA_PLATFORM "offscreen" or "minimal"), or when neither an X11 nor a Wayland display is
// named. Callers then write their message to standard error instead of blocking on a box that
// nobody can close.
bool interactiveDialogsAvailable();

} // namespace Nemro::Platform
