/*
 * Finds the file a loaded address belongs to and shortens paths by whole components, working on
 * the text alone.
 */
#include "platform/ModulePath.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace Nemro::Platform {

std::string modulePathOf(const void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname || !info.dli_fname[0])
        return {};
    char resolved[PATH_MAX];
    // If the path cannot be resolved, the loader's own name for the module is returned below.
    if (::realpath(info.dli_fname, resolved))
        return resolved;
    return info.dli_fname;
}

std::string removeLastComponents(const std::string& path, int count)
{
    std::string p = path;
    for (int i = 0; i < count; ++i) {
        while (p.size() > 1 && p.back() == '/')
            p.pop_back();
        const auto slash = p.find_last_of('/');
        if (slash == std::string::npos)
            return {};
        // A slash at 0 is the root, which stays: "/a" becomes "/".
        p.erase(slash == 0 ? 1 : slash);
    }
    return p;
}

} // namespace Nemro::Platform
