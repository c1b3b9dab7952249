#include "platform/Process.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace Nemro::Platform {

std::int64_t currentProcessId()
{
    return static_cast<std::int64_t>(::getpid());
}

namespace {

// The state letter of /proc/<pid>/stat, or 0 when it cannot be read.
char procState(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buf[512];
    ssize_t n;
    do {
        n = ::read(fd, buf, sizeof buf - 1);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0)
        return 0;
    buf[n] = 0;
    // "pid (comm) S ...": the command may itself hold ')' so take the last one.
    const char* close = std::strrchr(buf, ')');
    if (!close || close[1] != ' ' || close[2] == 0)
        return 0;
    return close[2];
}

} // namespace

bool processIsAlive(std::int64_t pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    const pid_t p = static_cast<pid_t>(pid);
    if (::kill(p, 0) != 0 && errno != EPERM)
        return false;
    const char state = procState(p);
    if (state == 0) {
        // No readable /proc entry although kill() found the process: it vanished in between,
        // or /proc is not mounted; ask once more.
        return ::kill(p, 0) == 0 || errno == EPERM;
    }
    return state != 'Z' && state != 'X' && state != 'x';
}

} // namespace Nemro::Platform
