#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Nemro::RPC {

// The state behind a MappedFile: path copy (creator only), descriptor, mapped length, address
// and the owner flag. An owner unlinks the file when it cleans up.
class MappedFileImpl {
public:
    MappedFileImpl() = default;
    ~MappedFileImpl() { cleanup(); }
    MappedFileImpl(const MappedFileImpl&) = delete;
    MappedFileImpl& operator=(const MappedFileImpl&) = delete;

    // Unmaps, closes and (owner) unlinks; never throws.
    void cleanup() noexcept;
    // cleanup(), then throws std::runtime_error(message).
    [[noreturn]] void cleanup_and_throw(const char* message);

    void create(const std::string& path, std::uint32_t size);
    void open(const std::string& path);

    char* path_ = nullptr;
    std::int32_t fd_ = -1;
    std::uint32_t length_ = 0;
    void* address_ = reinterpret_cast<void*>(~std::uintptr_t(0));
    bool owner_ = false;
};

// One memory-mapped file.
//
// The create form (plug-in) makes a fresh file: it must not exist yet unless it is a regular
// file of ours left over from an earlier run (it is then removed first), it is opened with
// O_CREAT|O_EXCL|O_NOFOLLOW and mode 0600, and its folder must be private to the user
// (Nemro::Platform::isPrivateFolder) so that nobody else can plant or swap the file. The file
// gets length size + 1 (all zero) and size bytes are mapped read-write, shared; the file is
// unlinked when the object dies.
//
// The open form (editor) opens an existing regular file read-write (no symbolic links) and
// maps its whole length; the file stays when the object dies.
class MappedFile {
public:
    MappedFile(const std::string& path, std::uint32_t size); // create form
    explicit MappedFile(const std::string& path);            // open form
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    void* data() const { return impl_->address_; }
    std::uint32_t size() const { return impl_->length_; }

private:
    std::unique_ptr<MappedFileImpl> impl_;
};

} // namespace Nemro::RPC
