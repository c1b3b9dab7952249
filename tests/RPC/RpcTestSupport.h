#pragma once

// Helpers of the channel tests: private temporary folders, a look into the system's
// semaphore table, and running code in a forked child that reports back through a pipe.

#include <functional>
#include <string>
#include <sys/types.h>

// Set under ThreadSanitizer, which cannot start threads in a forked child of a process that has
// threads. GCC names its sanitizers with macros, clang answers __has_feature.
#if defined(__SANITIZE_THREAD__)
#define RPC_TEST_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RPC_TEST_UNDER_TSAN 1
#endif
#endif
#ifndef RPC_TEST_UNDER_TSAN
#define RPC_TEST_UNDER_TSAN 0
#endif

namespace RpcTest {

// A fresh 0700 folder under /tmp, removed (with any files left in it) when it dies.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return path_; }
    // True when the folder holds no entries.
    bool empty() const;

private:
    std::string path_;
};

// True when a System V semaphore set with this id is listed in /proc/sysvipc/sem.
bool semaphoreSetExists(int id);
// The permission bits of that set as listed there, or -1.
int semaphoreSetMode(int id);

// A child process running body() after fork. The child ends with body's result as its exit
// status; an exception that escapes body ends it with status 100 and its what() text is
// passed back to the parent.
class ForkedChild {
public:
    ForkedChild() = default;
    ~ForkedChild(); // kills and reaps a child that still runs
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    void start(const std::function<int()>& body);
    pid_t pid() const { return pid_; }
    // Waits for the child; its exit status, or 1000 + signal number when a signal ended it.
    int wait();
    void kill();
    // The error text sent back by the child (valid after wait()).
    const std::string& error() const { return error_; }
    // Lets body report a text without ending (the last one wins).
    static void report(const std::string& text);

private:
    pid_t pid_ = -1;
    int pipe_ = -1;
    std::string error_;
};

// Waits until some thread or process is blocked on semaphore 0 of the set (its count of
// waiters is above zero), at most timeoutMs; false when none was within that time.
bool waitForWaiter(int id, int timeoutMs = 30000);

// Waits until the semaphore set with this id is gone, at most timeoutMs; false when it stays.
bool waitUntilGone(int id, int timeoutMs = 10000);
// Waits until done() is true, at most timeoutMs; false when it did not become true.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// The pid of a process that has ended but was not reaped (a zombie child of this process).
pid_t makeZombie();

} // namespace RpcTest
