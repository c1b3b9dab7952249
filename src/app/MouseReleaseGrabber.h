#pragma once

// A one-shot catch of the next left-button release anywhere in the editor process: a drag that
// started in the image window learns about the release even when the pointer has left every
// window of the program. The release that fires the callback reaches no window.

// Prepares the grabber; main calls it first thing. The grabber attaches itself to each
// toolkit application object as it is armed (the editor creates one per About and Start).
void install_mouse_grabber();

// Arms a one-shot callback for the next left-button release on the main thread; arming again
// before a release replaces the earlier callback. Needs a toolkit application object.
void catch_mouse_release(void (*callback)(void*), void* userData);

// Disarms without calling (the start of a new event loop does this).
void reset_mouse_release();
