#pragma once

#include <cstdint>

namespace Nemro::RPC {

// One System V semaphore (a set of exactly one, number 0).
//
// Create mode makes a new private set with permissions 0600, all values 0, and removes it from
// the system when the object dies; the id passed in must be 0. The system may hand out 0 as a
// set id, which the open mode would refuse; such a set is exchanged for another one. Open
// mode adopts an existing id (never 0) and leaves the set alone when it dies.
class RpcSemaphore {
public:
    enum Mode : std::int32_t { Create = 0, Open = 1 };

    RpcSemaphore(std::int32_t id_or_name, std::int32_t mode);
    // Create mode under a key of its own instead of a private set, for a maker that may be
    // killed before it can tell anyone the set's id: the fresh random key is stored into
    // keys[0] before the set exists (keys[1] holds the key of a stand-in while a set of id 0
    // is exchanged), so that whoever can read the keys finds, and may remove, every set made
    // (removeUnused). The words are written by atomic stores; they may lie in shared memory.
    RpcSemaphore(std::int32_t id_or_name, std::int32_t mode, std::uint32_t keys[2]);
    ~RpcSemaphore();
    RpcSemaphore(const RpcSemaphore&) = delete;
    RpcSemaphore& operator=(const RpcSemaphore&) = delete;

    void post();
    // Blocks while the value is 0. Throws "RpcSemaphore::wait() failed" when the set is gone.
    void wait();
    // Takes one without blocking; false when the value is 0.
    bool try_wait();
    // Waits like wait(), without a time limit, and returns true; the time is not used.
    bool timed_wait(int milliseconds);
    // Waits at most milliseconds; true when one was taken, false when the time ran out.
    // Throws "RpcSemaphore::wait() failed" when the set is gone.
    bool wait_for(int milliseconds);

    // Removes the set from the system although this side did not create it: for the editor,
    // once the plug-in's host process is gone and can no longer remove it. Only a set that
    // belongs to this user is removed. True when it was removed.
    bool removeOrphan() noexcept;
    // Removes the set made under key by a maker that is gone before it gave the set's id to
    // anyone: only a set of this user, of one semaphore, that nobody has ever operated on.
    // True when it was removed.
    static bool removeUnused(std::uint32_t key) noexcept;
    // False once the set has been removed from the system.
    bool exists() const noexcept;

    std::int32_t id() const { return id_; }
    std::int32_t mode() const { return mode_; }

private:
    std::int32_t id_ = 0;
    std::int32_t mode_ = Open;
};

} // namespace Nemro::RPC
