// Gives this test program a System V IPC namespace of its own before main() starts, so the
// semaphore sets it (and the hosts and editors it starts, which inherit the namespace) makes
// are the only ones it sees in /proc/sysvipc/sem. Without it a check for sets left behind
// also sees the sets of every other program on the machine: those of test programs running
// at the same moment (a killed host's sets live until its editor notices) and any set a
// crashed program elsewhere left for good.
//
// An unprivileged process needs a user namespace for that; it maps only its own user and
// group ids (to themselves), so files, processes and permissions look as before. Where
// neither is allowed (some containers), the program runs in the shared namespace and says so.
#include "PluginTestSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace {

bool writeFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

bool enterPrivateIpcNamespace()
{
    if (::unshare(CLONE_NEWIPC) == 0)
        return true;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWIPC) != 0)
        return false;
    // The maps must be written before anything in the new namespace needs its ids.
    writeFile("/proc/self/setgroups", "deny");
    return writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") &&
           writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n");
}

const bool privateIpc = [] {
    const bool ok = enterPrivateIpcNamespace();
    if (!ok)
        std::fprintf(stderr, "note: no private IPC namespace (%s); semaphore checks see the whole machine\n",
                     std::strerror(errno));
    return ok;
}();

} // namespace

namespace PluginTest {

bool inPrivateIpcNamespace()
{
    return privateIpc;
}

} // namespace PluginTest
