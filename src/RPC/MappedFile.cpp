#include "RPC/MappedFile.h"
#include "RPC/PathOptions.h"

#include "RPC/RpcLog.h"
#include "RPC/RpcMsgPad.h"
#include "platform/Folders.h"

#include <cerrno>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nemro::RPC {

namespace {

const char InheritedPrefix[] = "/proc/self/fd/";

// Gives the first pages of a fresh mapping (at most the pad and one data area) their backing
// now, in one call: touched one by one by the first data stream, each would fault on its own,
// which costs that stream about twice as long. Where the system cannot, they fault as before.
void populateMapping(void* address, std::uint32_t length)
{
    if (!rpcPathOptions().populatedMappings)
        return;
    const std::size_t n = std::min<std::size_t>(length, RpcMsgPad::MappingSize);
#ifdef MADV_POPULATE_WRITE
    (void)::madvise(address, n, MADV_POPULATE_WRITE);
#else
    (void)address;
    (void)n;
#endif
}

std::string parentFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const void* data, std::size_t size, off_t offset)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, p, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

bool lockExclusive(int fd, bool wait)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Links the locked unnamed file fd under path. False with errno when it cannot.
bool linkUnnamed(int fd, const char* path)
{
    char source[64];
    std::snprintf(source, sizeof source, "%s%d", InheritedPrefix, fd);
    return ::linkat(AT_FDCWD, source, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0;
}

// Makes a new file at path that is locked before anyone can open it by its name. Gives the
// descriptor or -1.
int createLocked(const char* path)
{
    const std::string folder = parentFolder(path);
    int fd = ::open(folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (!lockExclusive(fd, true)) {
            ::close(fd);
            return -1;
        }
        if (linkUnnamed(fd, path))
            return fd;
        const int error = errno;
        ::close(fd);
        if (error != EEXIST)
            return -1;
        // A file of that name exists: replace it only when its owner is gone.
        if (!MappedFile::removeIfLeftover(path))
            return -1;
        fd = ::open(folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
        if (fd < 0 || !lockExclusive(fd, true) || !linkUnnamed(fd, path)) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        return fd;
    }
    // No unnamed files here: create by name and lock at once.
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    fd = ::open(path, flags, 0600);
    if (fd < 0 && errno == EEXIST && MappedFile::removeIfLeftover(path))
        fd = ::open(path, flags, 0600);
    if (fd < 0)
        return -1;
    if (!lockExclusive(fd, true)) {
        ::close(fd);
        ::unlink(path);
        return -1;
    }
    return fd;
}

} // namespace

void MappedFileImpl::cleanup() noexcept
{
    if (address_ != MAP_FAILED) {
        ::munmap(address_, length_);
        address_ = MAP_FAILED;
    }
    if (fd_ != -1) {
        // The name goes before the lock is given up, so nobody finds an unlocked live name.
        if (owner_ && path_)
            ::unlink(path_);
        ::close(fd_);
        fd_ = -1;
    }
    std::free(path_);
    path_ = nullptr;
    length_ = 0;
}

void MappedFileImpl::cleanup_and_throw(const char* message)
{
    cleanup();
    throw std::runtime_error(message);
}

void MappedFileImpl::cleanup_and_throw(const char* message, int error)
{
    // The reason is taken before the clean-up's own calls can change errno.
    const std::string text = std::string(message) + ": " + std::strerror(error != 0 ? error : EIO);
    cleanup();
    throw std::runtime_error(text);
}

void MappedFileImpl::create(const std::string& path, std::uint32_t size)
{
    path_ = ::strdup(path.c_str());
    owner_ = true;
    if (!path_)
        cleanup_and_throw("master open failed");

    if (!Nemro::Platform::isPrivateFolder(parentFolder(path))) {
        writeError("[MappedFileImpl] master: folder of '%s' is not private\n", path_);
        cleanup_and_throw("master open failed");
    }
    fd_ = createLocked(path_);
    if (fd_ < 0) {
        // Not ours to unlink: the path may name another instance's live file.
        std::free(path_);
        path_ = nullptr;
        cleanup_and_throw("master open failed");
    }
    if (::access(path_, F_OK) != 0)
        writeDebugLog("[MappedFileImpl] master: file not created!");

    // The file becomes size + 1 zero bytes. A failed write would leave pages of the mapping
    // without a backing file, so it is an error.
    const char zero = 0;
    if (!writeAll(fd_, &zero, 1, static_cast<off_t>(size)))
        cleanup_and_throw("master write failed", errno);

    address_ = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (address_ == MAP_FAILED)
        cleanup_and_throw("master mmap failed");
    length_ = size;
    populateMapping(address_, length_);
    writeDebugLog("[MappedFileImpl] master file created\n");
}

void MappedFileImpl::createMemory(std::uint32_t size)
{
    owner_ = true;
    fd_ = ::memfd_create("nemro-channel", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd_ < 0)
        cleanup_and_throw("master open failed");
    // Sealed at its size, the file can neither shrink nor grow, whoever holds it: a page of
    // the mapping always has its backing, so no access to it can raise SIGBUS.
    if (::ftruncate(fd_, static_cast<off_t>(size) + 1) != 0 ||
        ::fcntl(fd_, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0)
        cleanup_and_throw("master write failed", errno);
    address_ = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (address_ == MAP_FAILED)
        cleanup_and_throw("master mmap failed");
    length_ = size;
    populateMapping(address_, length_);
    writeDebugLog("[MappedFileImpl] master memory file created\n");
}

void MappedFileImpl::open(const std::string& path)
{
    writeDebugLog("[MappedFileImpl] name=%s\n", path.c_str());
    int inherited = -1;
    if (MappedFile::isInheritedPath(path, &inherited)) {
        // A descriptor handed down by the plug-in: open it anew (it is a link only in name)
        // and keep it from reaching this process's own children.
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ >= 0)
            ::fcntl(inherited, F_SETFD, FD_CLOEXEC);
    } else {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd_ < 0)
        cleanup_and_throw("slave open failed");
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
        cleanup_and_throw("slave open failed");

    const off_t end = ::lseek(fd_, 0, SEEK_END);
    writeDebugLog("[MappedFileImpl] before mmap\n");
    if (end <= 0 || static_cast<std::uint64_t>(end) > static_cast<std::uint64_t>(INT32_MAX))
        cleanup_and_throw("slave mmap failed");
    const std::uint32_t length = static_cast<std::uint32_t>(end);
    address_ = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (address_ == MAP_FAILED)
        cleanup_and_throw("slave mmap failed");
    length_ = length;
    populateMapping(address_, length_);
    writeDebugLog("[MappedFileImpl] slave file created\n");
}

MappedFile::MappedFile(const std::string& path, std::uint32_t size)
    : impl_(std::make_unique<MappedFileImpl>())
{
    impl_->create(path, size);
}

MappedFile::MappedFile(Memory, std::uint32_t size) : impl_(std::make_unique<MappedFileImpl>())
{
    impl_->createMemory(size);
}

MappedFile::MappedFile(const std::string& path) : impl_(std::make_unique<MappedFileImpl>())
{
    impl_->open(path);
}

MappedFile::~MappedFile() = default;

std::string MappedFile::editorPath() const
{
    if (impl_->path_)
        return impl_->path_;
    if (impl_->fd_ < 0)
        return {};
    return InheritedPrefix + std::to_string(impl_->fd_);
}

bool MappedFile::isInheritedPath(const std::string& path, int* fd)
{
    const std::size_t n = sizeof InheritedPrefix - 1;
    if (path.size() <= n || path.size() > n + 9 || path.compare(0, n, InheritedPrefix) != 0)
        return false;
    int value = 0;
    for (std::size_t i = n; i < path.size(); ++i) {
        if (path[i] < '0' || path[i] > '9')
            return false;
        value = value * 10 + (path[i] - '0');
    }
    if (fd)
        *fd = value;
    return true;
}

bool MappedFile::removeIfLeftover(const std::string& path) noexcept
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat st {};
    struct stat now {};
    // A live owner holds the lock for as long as its file has a name, so a lock that can be
    // taken means the owner is gone. The name is removed only while it still names the file
    // that was found unlocked.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        lockExclusive(fd, false) && ::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev &&
        now.st_ino == st.st_ino)
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    if (removed)
        writeDebugLog("[MappedFileImpl] removed left-over '%s'\n", path.c_str());
    return removed;
}

int MappedFile::removeLeftovers(const std::string& folder, const std::string& prefix) noexcept
{
    int removed = 0;
    try {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return 0;
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name.compare(0, prefix.size(), prefix) == 0 && removeIfLeftover(folder + "/" + name))
                ++removed;
        }
        ::closedir(dir);
    } catch (...) {
    }
    return removed;
}

} // namespace Nemro::RPC
