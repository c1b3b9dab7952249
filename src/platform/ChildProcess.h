#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Nemro::Platform {

// A child process started with posix_spawn and reaped with waitpid by this object alone (its
// owner's thread). The process id may be read from any thread; it is 0 when there is no child
// or the child has been reaped.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the executable at path with the arguments (argv[0] is the path); the child
    // inherits the environment and, under the same numbers, the descriptors in inherit (even
    // when they are close-on-exec here). False with a reason in error when it cannot be started.
    bool start(const std::string& path, const std::vector<std::string>& arguments,
               std::string* error = nullptr, const std::vector<int>& inherit = {});

    // True while the child runs; reaps it (without blocking) once it has ended.
    bool isRunning();

    // Asks the child to end (SIGTERM), waits up to graceMilliseconds for it, then kills it
    // (SIGKILL) and reaps it. Does nothing without a child. Never throws.
    void terminate(int graceMilliseconds = 2000) noexcept;

    // The child's process id, or 0.
    std::int64_t pid() const { return m_pid.load(); }
    // The wait status of the reaped child, or -1 while none was reaped.
    int exitStatus() const { return m_status; }

private:
    bool reap(bool block) noexcept;

    std::atomic<std::int64_t> m_pid{0};
    int m_status = -1;
};

} // namespace Nemro::Platform
