#include "RPC/MappedFile.h"

#include "RPC/RpcLog.h"
#include "platform/Folders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nemro::RPC {

namespace {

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

// Opens a new file exclusively. A regular file of ours already at the path (left by an earlier
// run in this private folder) is removed and the exclusive open tried once more; anything else
// there (a link, a folder, another user's file) makes the open fail.
int createExclusive(const char* path)
{
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path, flags, 0600);
    if (fd >= 0 || errno != EEXIST)
        return fd;
    struct stat st {};
    if (::lstat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return -1;
    if (::unlink(path) != 0)
        return -1;
    return ::open(path, flags, 0600);
}

} // namespace

void MappedFileImpl::cleanup() noexcept
{
    if (address_ != MAP_FAILED) {
        ::munmap(address_, length_);
        address_ = MAP_FAILED;
    }
    if (fd_ != -1) {
        ::close(fd_);
        fd_ = -1;
        if (owner_ && path_)
            ::unlink(path_);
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
    fd_ = createExclusive(path_);
    if (fd_ < 0)
        cleanup_and_throw("master open failed");
    if (::access(path_, F_OK) != 0)
        writeDebugLog("[MappedFileImpl] master: file not created!");

    // The file becomes size + 1 zero bytes. A failed write would leave pages of the mapping
    // without a backing file, so it is an error.
    const char zero = 0;
    if (!writeAll(fd_, &zero, 1, static_cast<off_t>(size)))
        cleanup_and_throw("master write failed");

    address_ = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (address_ == MAP_FAILED)
        cleanup_and_throw("master mmap failed");
    length_ = size;
    writeDebugLog("[MappedFileImpl] master file created\n");
}

void MappedFileImpl::open(const std::string& path)
{
    writeDebugLog("[MappedFileImpl] name=%s\n", path.c_str());
    fd_ = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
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
    writeDebugLog("[MappedFileImpl] slave file created\n");
}

MappedFile::MappedFile(const std::string& path, std::uint32_t size)
    : impl_(std::make_unique<MappedFileImpl>())
{
    impl_->create(path, size);
}

MappedFile::MappedFile(const std::string& path) : impl_(std::make_unique<MappedFileImpl>())
{
    impl_->open(path);
}

MappedFile::~MappedFile() = default;

} // namespace Nemro::RPC
