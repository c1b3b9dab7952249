#pragma once

// Copies of data-stream blocks into and out of the channel's data area, split into pieces that
// the calling thread and a few copy threads of this process take in turn.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Nemro::RPC {

// Fills [offset, offset + length) of a job; called on any of the copying threads, for
// disjoint ranges, never twice for one byte.
using CopyPiece = void (*)(void* context, std::size_t offset, std::size_t length);

// The copy threads of one process. Each copy is cut into pieces of PieceSize bytes (the last
// one shorter); the caller starts on the first piece at once and the woken helpers take the
// next ones from a shared counter, so a helper that wakes late only takes fewer pieces. A copy
// returns when every piece is done. One copy runs at a time (the channel has one data area);
// copies from several threads are served one after the other.
//
// The helpers are started on the first copy that needs them and sleep on a futex between
// copies. A pool found in a forked child (its threads stayed in the parent) is left alone and
// never touched again.
class CopyPool {
public:
    static constexpr std::size_t PieceSize = 256 * 1024;
    // Copies shorter than this run on the calling thread alone.
    static constexpr std::size_t MinSplit = 2 * PieceSize;
    static constexpr int MaxThreads = 8;

    explicit CopyPool(int threads);
    ~CopyPool();
    CopyPool(const CopyPool&) = delete;
    CopyPool& operator=(const CopyPool&) = delete;

    // The calling thread and threads - 1 helpers.
    int threads() const { return threads_; }
    void run(std::size_t length, CopyPiece piece, void* context);

    struct State;

private:
    int threads_;
    std::unique_ptr<State> state_;
};

// The number of threads a block copy uses: set by setCopyThreads, or by default 2 where this
// process may run on four processors or more, else 1.
int copyThreads();
// 0 goes back to the default; 1 copies on the calling thread alone. At most
// CopyPool::MaxThreads. Not while a copy runs.
void setCopyThreads(int threads);

// Runs piece over [0, length) on copyThreads() threads.
void runCopy(std::size_t length, CopyPiece piece, void* context);

} // namespace Nemro::RPC
