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
    // The message followed by the system's reason for `error` (an errno value).
    [[noreturn]] void cleanup_and_throw(const char* message, int error);

    void create(const std::string& path, std::uint32_t size);
    void createMemory(std::uint32_t size);
    void open(const std::string& path);

    char* path_ = nullptr;
    std::int32_t fd_ = -1;
    std::uint32_t length_ = 0;
    void* address_ = reinterpret_cast<void*>(~std::uintptr_t(0));
    bool owner_ = false;
};

// One memory-mapped file. Each form gives the pages of the first RpcMsgPad::MappingSize bytes
// of its mapping their backing at once (the first data stream would fault on each).
//
// The create form (plug-in) makes a fresh file in a folder private to the user
// (Nemro::Platform::isPrivateFolder), so that nobody else can plant or swap it. The file is
// made unnamed (O_TMPFILE), locked (flock, exclusive) and only then linked under its name, so
// a file that anyone can see under a name is held by its owner's lock for as long as the
// owner lives. A file already at the path is replaced only when it is a left-over: a regular
// file of this user whose lock nobody holds (its owner is gone, whatever process-id namespace
// it ran in). A live file of another instance makes the create fail ("master open failed")
// and stays untouched. Where the file system has no unnamed files, the file is created with
// O_EXCL and locked at once. The file gets length size + 1 (all zero) and size bytes are mapped
// read-write, shared; the file is unlinked when the object dies.
//
// The memory form (plug-in) makes a memory file (memfd) of size + 1 bytes whose size is sealed:
// nobody, the editor included, can shrink or grow it, so the mapping can never fault for lack
// of a backing page. It has no name; the editor reaches it through an inherited descriptor
// (editorPath()).
//
// The open form (editor) opens an existing regular file read-write (no symbolic links, except
// the "/proc/self/fd/<n>" form of an inherited descriptor) and maps its whole length; the file
// stays when the object dies.
class MappedFile {
public:
    struct Memory {};
    MappedFile(const std::string& path, std::uint32_t size); // create form
    MappedFile(Memory, std::uint32_t size);                  // memory form
    explicit MappedFile(const std::string& path);            // open form
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    void* data() const { return impl_->address_; }
    std::uint32_t size() const { return impl_->length_; }
    int descriptor() const { return impl_->fd_; }
    // The created file's path; empty for the memory form and the open form.
    std::string path() const { return impl_->path_ ? impl_->path_ : ""; }
    // What the editor is given to open the file: the path, or for a memory file
    // "/proc/self/fd/<descriptor>", which the editor can open when it inherited the descriptor.
    std::string editorPath() const;

    // Removes the left-over files in folder whose names start with prefix: regular files of
    // this user whose lock nobody holds. Gives the number removed. Never throws.
    static int removeLeftovers(const std::string& folder, const std::string& prefix) noexcept;
    // Removes the file at path when it is a left-over (as above); true when it did.
    static bool removeIfLeftover(const std::string& path) noexcept;
    // Whether path names a descriptor of this process ("/proc/self/fd/<n>"); n in *fd.
    static bool isInheritedPath(const std::string& path, int* fd = nullptr);

private:
    std::unique_ptr<MappedFileImpl> impl_;
};

} // namespace Nemro::RPC
