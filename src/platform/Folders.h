#pragma once

#include <string>

namespace Nemro::Platform {

// True when path names a real directory (not a symbolic link) owned by the effective user
// that neither the group nor others may write to or enter (no permission bits in 077).
bool isPrivateFolder(const std::string& path);

// A folder for the user's short-lived private files (the RPC shared file): "nemro" inside
// $XDG_RUNTIME_DIR when that is a private folder, otherwise "/tmp/nemro-<uid>". The folder is
// created with mode 0700 when missing and verified with isPrivateFolder; an empty string when
// no such folder can be had (for example when someone else owns "/tmp/nemro-<uid>").
std::string privateRuntimeFolder();

// The user's application-data folder: $XDG_DATA_HOME, or "~/.local/share" (not created).
std::string applicationSupportFolder();

} // namespace Nemro::Platform
