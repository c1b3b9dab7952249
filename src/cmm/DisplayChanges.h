// The profile registry follows the displays: a screen added or removed, another primary screen,
// a window moved to another screen, or a display profile published anew on the X server makes it
// read the display profiles again (cManagerCMM_Profile::NotifyDisplayChanged), once for all the
// changes of one round of events. Views then follow the registry's ProfileChanged.
#pragma once

namespace Nemro::CMM {

// Sets the watch up for the current GUI application (once; later calls do nothing). Call on the
// application's thread; without a GUI application nothing is watched.
void FollowDisplayChanges();

// Asks for the display profiles to be read again at the end of this round of events (with the
// watch's other changes), or at once when no watch is set up.
void DisplayChanged();

}  // namespace Nemro::CMM
