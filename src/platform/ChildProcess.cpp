#include "platform/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Nemro::Platform {

ChildProcess::~ChildProcess()
{
    terminate();
}

bool ChildProcess::start(const std::string& path, const std::vector<std::string>& arguments,
                         std::string* error, const std::vector<int>& inherit)
{
    if (m_pid.load() != 0) {
        if (error)
            *error = "a child process is already running";
        return false;
    }
    std::vector<std::string> args;
    args.reserve(arguments.size() + 1);
    args.push_back(path);
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with default signal handling and an empty signal mask, whatever the
    // host has set up for its own threads.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // Descriptors handed down keep their numbers; a dup2 onto itself clears close-on-exec in
    // the child only, so no other child of the host ever sees them.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : inherit)
        posix_spawn_file_actions_adddup2(&actions, fd, fd);

    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        if (error)
            *error = std::strerror(rc);
        return false;
    }
    m_status = -1;
    m_pid.store(pid);
    return true;
}

bool ChildProcess::reap(bool block) noexcept
{
    const std::int64_t pid = m_pid.load();
    if (pid == 0)
        return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(static_cast<pid_t>(pid), &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
        return false; // still running
    // Reaped, or not our child any more (ECHILD: someone else reaped it).
    m_status = r > 0 ? status : -1;
    m_pid.store(0);
    return true;
}

bool ChildProcess::isRunning()
{
    return !reap(false);
}

void ChildProcess::terminate(int graceMilliseconds) noexcept
{
    const std::int64_t pid = m_pid.load();
    if (pid == 0 || reap(false))
        return;
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMilliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (reap(false))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    reap(true);
}

} // namespace Nemro::Platform
