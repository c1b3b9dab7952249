/*
 * Finds the folders for a user's files from the environment, with fallbacks. privateRuntimeFolder
 * creates the folder it returns when needed and accepts it only after isPrivateFolder has checked
 * the result; applicationSupportFolder merely builds a path.
 */
#include "platform/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Nemro::Platform {

bool isPrivateFolder(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    // Mode 0700 & 077 is 0 and passes; 0750 & 077 is 050 and fails.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

namespace {

// Creates path with mode 0700 if it is missing, then verifies that it is private.
bool ensurePrivateFolder(const std::string& path)
{
    // An existing entry is no failure here: the check below decides whether it will do.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return isPrivateFolder(path);
}

std::string homeFolder()
{
    // A relative HOME is skipped in favour of the password database.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}

} // namespace

std::string privateRuntimeFolder()
{
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/') {
        const std::string base(xdg);
        if (isPrivateFolder(base)) {
            const std::string folder = base + "/nemro";
            if (ensurePrivateFolder(folder))
                return folder;
        }
    }
    const std::string folder = "/tmp/nemro-" + std::to_string(static_cast<unsigned long>(::geteuid()));
    if (ensurePrivateFolder(folder))
        return folder;
    return {};
}

std::string applicationSupportFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return xdg;
    const std::string home = homeFolder();
    if (home.empty())
        return {};
    return home + "/.local/share";
}

} // namespace Nemro::Platform
