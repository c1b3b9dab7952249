#include "RpcTestSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/sem.h>
#include <sys/wait.h>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace RpcTest {

namespace {
int g_reportFd = -1;
}

TempFolder::TempFolder()
{
    char name[] = "/tmp/nemro-rpc-test-XXXXXX";
    if (!::mkdtemp(name))
        throw std::runtime_error("mkdtemp failed");
    path_ = name;
}

TempFolder::~TempFolder()
{
    if (DIR* dir = ::opendir(path_.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                ::unlink((path_ + "/" + e->d_name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(path_.c_str());
}

bool TempFolder::empty() const
{
    DIR* dir = ::opendir(path_.c_str());
    if (!dir)
        return false;
    bool none = true;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            none = false;
    }
    ::closedir(dir);
    return none;
}

namespace {
// Columns: key semid perms nsems uid gid ...
bool findSet(int id, int* mode)
{
    std::ifstream in("/proc/sysvipc/sem");
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long long key = 0;
        int semid = -1;
        std::string perms;
        if (!(fields >> key >> semid >> perms))
            continue;
        if (semid == id) {
            if (mode)
                *mode = static_cast<int>(std::strtol(perms.c_str(), nullptr, 8));
            return true;
        }
    }
    return false;
}
} // namespace

bool semaphoreSetExists(int id)
{
    return findSet(id, nullptr);
}

int semaphoreSetMode(int id)
{
    int mode = -1;
    return findSet(id, &mode) ? mode : -1;
}

ForkedChild::~ForkedChild()
{
    if (pid_ > 0) {
        kill();
        wait();
    }
    if (pipe_ >= 0)
        ::close(pipe_);
}

void ForkedChild::start(const std::function<int()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(fds[0]);
        g_reportFd = fds[1];
        int status = 0;
        try {
            status = body();
        } catch (const std::exception& e) {
            report(e.what());
            status = 100;
        } catch (...) {
            report("unknown exception");
            status = 101;
        }
        std::_Exit(status);
    }
    ::close(fds[1]);
    pid_ = pid;
    pipe_ = fds[0];
}

void ForkedChild::report(const std::string& text)
{
    if (g_reportFd < 0)
        return;
    // Each report is a length and the text; the parent keeps the last.
    const std::uint32_t n = static_cast<std::uint32_t>(text.size());
    (void)!::write(g_reportFd, &n, sizeof n);
    (void)!::write(g_reportFd, text.data(), n);
}

int ForkedChild::wait()
{
    if (pid_ <= 0)
        return -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (pipe_ >= 0) {
        std::string all;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(pipe_, buf, sizeof buf)) > 0)
            all.append(buf, static_cast<std::size_t>(n));
        ::close(pipe_);
        pipe_ = -1;
        std::size_t pos = 0;
        while (pos + 4 <= all.size()) {
            std::uint32_t len = 0;
            std::memcpy(&len, all.data() + pos, 4);
            pos += 4;
            if (pos + len > all.size())
                break;
            error_ = all.substr(pos, len);
            pos += len;
        }
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 1000 + WTERMSIG(status);
    return -1;
}

void ForkedChild::kill()
{
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
}

bool waitForWaiter(int id, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int waiting = ::semctl(id, 0, GETNCNT);
        if (waiting > 0)
            return true;
        if (waiting < 0 || std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::yield();
    }
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool waitUntilGone(int id, int timeoutMs)
{
    return waitUntil([id] { return !semaphoreSetExists(id); }, timeoutMs);
}

pid_t makeZombie()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        std::_Exit(0);
    // Wait until it has ended without reaping it.
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    return pid;
}

} // namespace RpcTest
