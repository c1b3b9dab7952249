// The shared library QuorvanePlugin: its code is the nemro_plugin archive, linked whole; this
// unit only anchors the target. The host finds ENTRYPOINT (and CFM_ENTRY1) with dlsym.
#include "plugin/Thunk.h"
