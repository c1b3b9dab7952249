// Memory for tile samples: blocks of the tile sizes carved from 2 MiB chunks.
#pragma once

#include <atomic>
#include <cstddef>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "datastorage/foundation/SpinLock.h"

namespace Nemro {
namespace DataStorage {

// The lock of a shard of the tile memory and of the descriptor pool: held for a few list changes
// (rarely for the mapping of a chunk), and taken by every thread of a call at once when a whole
// channel's tiles are dropped on the pool, whose threads then gave each other the mutex through
// the kernel (a 1024-tile channel's drop on five threads took twice as long as on one). Spins
// on its word, then yields.
class TileMemoryLock {
public:
    void lock() noexcept { spinLock(m_word); }
    void unlock() noexcept { spinUnlock(m_word); }

private:
    std::atomic<uint32_t> m_word{0};
};

// A pool of blocks for tile samples. Blocks of one size class (4096 elements of 1, 2, 4, 8 or
// 16 bytes: 4 to 64 KiB) come from chunks of 2 MiB, mapped from the kernel on a 2 MiB boundary
// (so that they can take transparent huge pages). The first block of a chunk holds its
// bookkeeping; every block starts on a multiple of its own size, so on a cache line.
//
// A fresh chunk's pages are asked of the kernel as its blocks are first handed out, a window of
// `PopulateWindow` bytes at a time (one call instead of a fault per page), so that a chunk of
// which few blocks are ever used holds no more pages than those blocks; where the kernel cannot
// populate pages ahead, they are faulted in as they are first written, as with `Lazy`.
//
// Threads are spread over shards (each with its own lock and its own chunks) so that the
// worker pool's threads do not meet on one lock; a block freed on another thread goes back to
// the chunk it came from. A chunk whose blocks are all free again goes to a reserve shared by
// every size class (at most `reserveChunks` chunks). Beyond the reserve it goes idle: it stays
// mapped, pages and all, and is unmapped once it has stayed idle for `idleKeep` (checked
// whenever a chunk is taken or given back), or at once when `idleKeep` is zero. So freed images
// give their memory back, and an image made again soon after (the next read of the same size,
// the next pass of a walk) takes the same pages without faulting them in afresh. New chunks are
// taken from the reserve first, then from the idle chunks (the most recent first).
//
// An arena given chunks to make ahead (`aheadChunks`, or setAheadChunks) keeps up to that many
// fresh `Populated` chunks ready: once a shard has had to map a chunk, a helper thread of the
// arena maps the next ones and populates them whole, so that a thread taking chunk after chunk
// (an image being built) finds its pages there instead of waiting for the kernel to clear them.
// The helper writes nothing into a chunk: it maps and populates it before any thread can take
// it. Ready chunks are given back with the idle ones (unmapIdle, or once idle for `idleKeep`).
class TileSampleArena {
public:
    static constexpr std::size_t ChunkBytes = std::size_t(2) << 20;
    static constexpr std::size_t SmallestBlock = 4096;
    static constexpr int SizeClasses = 5;
    // Shards per size class: one for each of the worker pool's threads and the caller on
    // machines of up to 16 processors (threads take them in turn), so that the threads of one
    // call rarely share a shard's lock, whose line and waits cost a few per cent of a 1 Mpx call
    // on five threads when two of them met on it.
    static constexpr int Shards = 16;
    static constexpr std::size_t PopulateWindow = std::size_t(256) << 10;

    // How a fresh chunk gets its pages: faulted in page by page as they are first written
    // (`Lazy`), populated a window ahead of the blocks handed out (`Populated`), or the chunk
    // asks for a transparent huge page (`Huge`).
    enum class Pages : int { Lazy = 0, Populated = 1, Huge = 2 };
    // Populates [start, start + bytes) for writing; false when it could not (the pages are then
    // faulted in on first touch).
    using PagePopulator = bool (*)(void* start, std::size_t bytes) noexcept;

    explicit TileSampleArena(int reserveChunks = 4, std::chrono::milliseconds idleKeep = std::chrono::milliseconds(0),
                             Pages pages = Pages::Populated, int aheadChunks = 0);
    // Unmaps the reserve and the idle chunks. Every block must have been given back before.
    ~TileSampleArena();
    TileSampleArena(const TileSampleArena&) = delete;
    TileSampleArena& operator=(const TileSampleArena&) = delete;

    // The size class of `bytes` (0..SizeClasses-1), or -1 when the pool has no such class.
    static int sizeClass(std::size_t bytes) noexcept;
    // Usable blocks of one chunk in class `sizeClass`.
    static std::size_t blocksPerChunk(int sizeClass) noexcept;

    // A block of `bytes` (std::invalid_argument when it has no size class). Reports running out of memory and
    // throws std::bad_alloc when no chunk can be mapped.
    void* allocate(std::size_t bytes);
    // Gives back a block from allocate(bytes) with the same `bytes`.
    void deallocate(void* block, std::size_t bytes) noexcept;
    // Gives back `count` blocks from allocate (of any sizes) at once: the blocks of one chunk
    // with one change of its bookkeeping, one lock of a shard for its chunks. The blocks are
    // chained chunk by chunk through their free-list links before any lock is taken (up to 16
    // chunks at a time); may reorder `blocks`.
    void deallocateMany(void** blocks, int count) noexcept;

    // Chunks mapped now, the reserve and the idle chunks included.
    int64_t mappedChunks() const noexcept { return m_mapped.load(std::memory_order_relaxed); }
    // Wholly free chunks kept for reuse.
    int64_t reservedChunks() const noexcept;
    // Wholly free chunks beyond the reserve, not yet unmapped.
    int64_t idleChunks() const noexcept;
    // Fresh chunks made ahead and not yet taken.
    int64_t aheadChunks() const noexcept;
    // How many fresh chunks to keep ready from the next chunk mapped on (0: none).
    void setAheadChunks(int chunks) noexcept;
    // Waits until the helper has made every chunk it was asked for (for tests).
    void waitForAhead() noexcept;
    // Unmaps every idle chunk now.
    void unmapIdle() noexcept;

    // For chunks mapped from now on.
    void setPages(Pages pages) noexcept { m_pages.store(int(pages), std::memory_order_relaxed); }
    Pages pages() const noexcept { return Pages(m_pages.load(std::memory_order_relaxed)); }
    // The populating call (madvise MADV_POPULATE_WRITE by default; tests put in one that fails).
    void setPagePopulator(PagePopulator populator) noexcept { m_populate = populator; }
    // The kernel's populating call on [start, start + bytes); false where it failed or the
    // kernel lacks it (then it is not asked again in this process).
    static bool populatePages(void* start, std::size_t bytes) noexcept;

private:
    struct Chunk;
    struct alignas(64) Shard;

    struct IdleChunk {
        Chunk* chunk;
        std::chrono::steady_clock::time_point since;
    };

    Chunk* takeChunk(int sizeClass, int shard);
    // A ready chunk made ahead, or null; asks the helper for more (starting it when needed).
    Chunk* takeAhead(std::chrono::steady_clock::time_point now);
    // The helper's loop: makes chunks until `m_aheadLimit` are ready.
    void makeAhead() noexcept;
    void releaseChunk(Chunk* chunk) noexcept;
    // Unmaps idle chunks older than idleKeep (all when `all`).
    void expireIdle(bool all) noexcept;
    void unmapChunk(Chunk* chunk) noexcept;
    static void linkChunk(Chunk*& head, Chunk* chunk) noexcept;
    static void unlinkChunk(Chunk*& head, Chunk* chunk) noexcept;
    // The chunk that holds a block.
    static Chunk* chunkOf(void* block) noexcept;
    // The index in m_shards of the shard that owns chunk c.
    static int shardIndex(const Chunk* c) noexcept;
    // Puts `count` blocks of chunk c back on its free list, under the lock of its shard; true when
    // the chunk is now wholly free (taken off the shard's open list, to be released).
    static bool giveBack(Shard& shard, Chunk* c, void* const* blocks, int count) noexcept;
    // The same for a chain of `count` blocks of chunk c already linked from `head` to `tail`.
    static bool giveBackChain(Shard& shard, Chunk* c, void* head, void* tail, int count) noexcept;
    // deallocateMany by sorting (the path before the chains).
    void deallocateSorted(void** blocks, int count) noexcept;

    Shard* m_shards = nullptr;  // SizeClasses x Shards
    std::atomic<int64_t> m_mapped{0};
    std::atomic<int> m_pages;
    PagePopulator m_populate = &populatePages;
    int m_reserveLimit;
    std::chrono::steady_clock::duration m_idleKeep;
    // The reserve (a list of wholly free chunks) and the idle chunks (oldest first; their
    // bookkeeping is kept here, since a write into an idle chunk would keep its pages), under
    // one lock.
    mutable std::mutex m_reserveLock;
    Chunk* m_reserve = nullptr;
    int64_t m_reserved = 0;
    std::deque<IdleChunk> m_idle;
    // Chunks made ahead (oldest first), the helper's state and its wake-up, under m_reserveLock.
    std::deque<IdleChunk> m_ahead;
    int m_aheadLimit = 0;
    int m_aheadWanted = 0;   // ready chunks asked for; the helper makes them while fewer are ready
    int m_aheadMaking = 0;   // chunks the helper is mapping or populating now
    bool m_aheadStop = false;
    std::condition_variable m_aheadWake;
    std::thread m_aheadThread;
};

// The process-wide tile sample memory: the pool for sizes it has classes for, posix_memalign
// otherwise. Blocks start on a cache line. Under AddressSanitizer and ThreadSanitizer every
// block comes from posix_memalign, so that the tools see each tile's lifetime. Running out of
// memory is reported through reportOutOfMemory and throws std::bad_alloc.
unsigned char* allocateTileSamples(std::size_t bytes);
void freeTileSamples(void* block, std::size_t bytes) noexcept;

// While one lives on a thread, the blocks of the pool's sizes that freeTileSamples is given on
// that thread are gathered and given back together (deallocateMany) every 64 blocks and when it
// ends, so that the memory is free for the next allocation once it has ended. For the release of
// a whole channel's tiles, whose blocks lie in few chunks. Batches nest (the innermost one
// gathers); nothing under the sanitizers.
class TileSampleFreeBatch {
public:
    TileSampleFreeBatch() noexcept;
    ~TileSampleFreeBatch();
    TileSampleFreeBatch(const TileSampleFreeBatch&) = delete;
    TileSampleFreeBatch& operator=(const TileSampleFreeBatch&) = delete;

    // Takes `block` into the thread's live batch; false without one.
    static bool take(void* block) noexcept;


private:
    void flush() noexcept;

    static constexpr int Capacity = 64;
    TileSampleFreeBatch* m_outer;
    int m_count = 0;
    void* m_blocks[Capacity];
};

// Whether tile samples come from the pool in this build (false under the sanitizers).
bool tileSamplesPooled() noexcept;
// Chunks the process-wide pool holds mapped now (0 when it is not used); for tests.
int64_t tileSampleChunks() noexcept;
// Unmaps the process-wide pool's idle chunks now (they are otherwise unmapped once they have
// been idle for ten seconds, when the pool is next used).
void releaseIdleTileSamples() noexcept;
// How the process-wide pool's fresh chunks get their pages (`Populated` unless set; for
// benchmarks that compare the forms in one run). Nothing under the sanitizers.
void setTileSamplePages(TileSampleArena::Pages pages) noexcept;

}  // namespace DataStorage
}  // namespace Nemro
