// 64 x 64 tiles of channel samples and the process-wide cache of single-value tiles.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/RefCounted.h"

namespace Nemro {
namespace DataStorage {

// One tile: 64 x 64 elements, row by row (row stride 64 elements). Shared between channels
// through SmartPtr<TileDescriptor>; a tile that holds one value everywhere may also be shared
// through the single-value cache.
//
// Lifetime: one atomic 64-bit word counts the handles (low 32 bits), the open read accessors
// (bits 32-47) and the open write accessors (bits 48-63). Every handle and every open accessor
// holds a share of it, and the one release that brings the whole word to zero destroys the
// tile. So an accessor keeps its tile alive after every channel has dropped it, and two
// releases can never both (or neither) destroy the tile.
//
// The single-value state and value are atomics: channels that share a tile settle its state
// from different threads under different channel locks.
class TileDescriptor {
public:
    static constexpr int Side = 64;
    static constexpr int Elements = Side * Side;

    // 1 is a write lock; any other value (0 is used) a read lock.
    enum TileLock : int { ReadLock = 0, WriteLock = 1 };

    // Single-value states.
    enum : int32_t { NotMonotone = 0, Monotone = 1, Unchecked = 2, JustFoundMonotone = 3 };

    // A tile from the global heap; `make` is the usual way to a tile.
    explicit TileDescriptor(int elementSize);
    ~TileDescriptor();
    // A tile of `elementSize` bytes an element, its descriptor a slot of the process-wide
    // descriptor pool (the global heap with the pool switched off, and under AddressSanitizer).
    // The pool keeps a cache of free slots on each thread (at most 2 x 64) and hands runs of 64
    // between the threads' caches and its own free runs under one lock, so that tiles made on
    // some threads and dropped on others take no heap lock and no heap free list per tile; its
    // slots lie in slabs of 64 KiB, which it keeps for the next tiles (never given back).
    // Throws std::bad_alloc like new.
    static TileDescriptor* make(int elementSize);
    TileDescriptor(const TileDescriptor&) = delete;
    TileDescriptor& operator=(const TileDescriptor&) = delete;

    // Handles (used by SmartPtr<TileDescriptor>). releaseRef destroys the tile when it was the
    // last holder of any kind.
    void addRef() const noexcept { m_counts.fetch_add(kHandle, std::memory_order_relaxed); }
    void releaseRef() const noexcept { release(kHandle); }
    // Adds `count` handles at once (one counter change), for slots that then take the tile
    // through SmartPtr::attach.
    void addRefs(uint32_t count) const noexcept { m_counts.fetch_add(uint64_t(count) * kHandle, std::memory_order_relaxed); }
    // Releases `count` handles at once (one counter change).
    void releaseRefs(uint32_t count) const noexcept
    {
        if (count) release(uint64_t(count) * kHandle);
    }

    void lock(TileLock kind) const noexcept { m_counts.fetch_add(unit(kind), std::memory_order_relaxed); }
    // Destroys the tile when no handle and no other lock remains.
    void unlock(TileLock kind) const noexcept { release(unit(kind)); }

    // Number of handles (channels, the cache, temporaries); open accessors are not counted.
    int32_t refCount() const noexcept { return int32_t(m_counts.load(std::memory_order_acquire) & 0xFFFFFFFFu); }
    int32_t readLocks() const noexcept { return int32_t((m_counts.load(std::memory_order_acquire) >> 32) & 0xFFFF); }
    int32_t writeLocks() const noexcept { return int32_t(m_counts.load(std::memory_order_acquire) >> 48); }

    // Tiles alive in the process (for leak checks; exact while no thread makes or drops tiles).
    static int64_t liveCount() noexcept;

    // Slots of the descriptor pool's slabs (its tiles alive and its free slots; 0 where the pool
    // is not built in); for tests.
    static int64_t descriptorSlots() noexcept;
    // Of those, the free slots in the pool's own runs (not in the threads' caches), and the free
    // slots in the calling thread's cache; for tests.
    static int64_t pooledFreeSlots() noexcept;
    static int threadCachedSlots() noexcept;
    // Whether this tile's descriptor is a slot of the pool.
    bool pooledSlot() const noexcept { return m_pooledSlot; }

    unsigned char* data() const noexcept { return m_data; }
    int elementSize() const noexcept { return m_elementSize; }
    int32_t state() const noexcept { return m_state.load(std::memory_order_acquire); }

    // State 1 (taking the single value from the first element) or 0.
    void setMonotone(bool monotone) const noexcept;
    // State 2: the next reader runs the full single-value check.
    void markUnchecked() const noexcept { m_state.store(Unchecked, std::memory_order_release); }
    // State 1: true; 0: false; 2: checks every element against the first and, when all are
    // equal, moves to state 1 (a mismatch leaves state 2).
    bool checkMonotone(int elementSize) const noexcept;
    // True in state 1; otherwise whether every element of `rect` (channel coordinates inside
    // this tile) equals the one at its top-left corner. An empty rectangle gives true. The
    // state is not changed.
    bool checkMonotone(int elementSize, const Nemro::Detail::RectT<int>& rect) const noexcept;
    // 0 or 1; state 2 is resolved under a read lock to 0, or to 1 with the answer 3 for the
    // one caller that made the change (it should exchange the tile for the cached one).
    int monotoneState() const noexcept;
    // Copies the element-size bytes of the single value; does not test the state.
    void getMonotoneValue(void* out) const noexcept;

private:
    static constexpr uint64_t kHandle = 1;
    static constexpr uint64_t kRead = uint64_t(1) << 32;
    static constexpr uint64_t kWrite = uint64_t(1) << 48;
    static constexpr uint64_t unit(TileLock kind) noexcept { return kind == WriteLock ? kWrite : kRead; }

    void release(uint64_t amount) const noexcept
    {
        if (m_counts.fetch_sub(amount, std::memory_order_acq_rel) == amount) destroy();
    }
    // Destroys the tile and gives its descriptor back to the pool or the heap.
    void destroy() const noexcept;
    bool allEqual() const noexcept;
    void storeSingleValue() const noexcept;

    // The live count in shards of threads, each on its own cache line: the threads of a
    // whole-channel call make a tile every microsecond or two, and one counter for all of them
    // moved its line from core to core on every tile. A tile may be counted in on one shard and
    // out on another; the sum is the count.
    struct alignas(64) LiveShard {
        std::atomic<int64_t> count;
    };
    static constexpr int kLiveShards = 16;
    static LiveShard s_live[kLiveShards];
    static std::atomic<int64_t>& liveShard() noexcept;

    mutable std::atomic<uint64_t> m_counts{0};
    mutable std::atomic<uint32_t> m_singleValue{0};
    bool m_pooledSlot = false;  // in the padding before m_data: the descriptor stays 32 bytes
    unsigned char* m_data = nullptr;
    mutable std::atomic<int32_t> m_state{NotMonotone};
    int32_t m_elementSize = 0;
};

// Handle hooks found by SmartPtr through argument-dependent lookup.
inline void intrusiveAddRef(const TileDescriptor* p) noexcept { p->addRef(); }
inline void intrusiveRelease(const TileDescriptor* p) noexcept { p->releaseRef(); }

using TilePtr = SmartPtr<TileDescriptor>;

// The map behind the single-value cache: a 32-bit key to {element size, tile}, entries with
// equal keys in insertion order. Not locked itself; MonotoneCache guards it.
class cMonotoneCache {
public:
    struct Entry {
        int32_t elementSize;
        TilePtr tile;
    };

    // The key of a value: its first four bytes as a little-endian word (shorter elements
    // zero-extended) shifted left by 8, with the element size in the low 8 bits.
    static uint32_t key(int elementSize, const void* value) noexcept;

    // Computes `key` and looks for a cached tile holding exactly `value`.
    bool Find(TilePtr& out, unsigned& key, int elementSize, const void* value) const;
    void Insert(unsigned key, int elementSize, const TilePtr& tile);
    // Drops every entry whose tile only the cache still holds; returns how many. Sets the size
    // at which the next purge is due: twice what the purge kept, and at least PurgeThreshold.
    int Purge();
    // True when an insertion is to purge first: the map holds PurgeThreshold entries or more and
    // has doubled since the last purge, so that the purges' cost stays linear in the insertions
    // however many entries stay in use.
    bool PurgeDue() const { return size() >= m_purgeAt; }
    int size() const { return int(m_entries.size()); }
    int purgeLimit() const { return m_purgeAt; }
    // Entries visited by all purges so far.
    int64_t purgeVisits() const { return m_purgeVisits; }

    static constexpr int PurgeThreshold = 101;

private:
    std::multimap<uint32_t, Entry> m_entries;
    int m_purgeAt = PurgeThreshold;
    int64_t m_purgeVisits = 0;
};

// The process-wide entry point of the cache. Each call holds the cache's recursive mutex for
// its whole duration; the map is created on first use and destroyed at process exit (after
// which tiles are made but no longer cached).
struct MonotoneCache {
    // Makes `tile` a single-value tile of `value` (null: an all-zero element), the cached one
    // when it exists; otherwise a new tile that is then cached.
    static void getMonotone(TilePtr& tile, int elementSize, const void* value);
    // For a tile just found single-valued: takes the cached tile of its value when there is
    // one, otherwise registers `tile` as the cached tile of its value.
    static void cacheMonotone(TilePtr& tile, int elementSize);
    // Number of cached entries (0 before first use and after process exit).
    static int entryCount();
    // The entry count at which the next insertion purges, and the entries visited by the
    // purges so far (0 before first use and after exit).
    static int purgeLimit();
    static int64_t purgeVisits();
};

}  // namespace DataStorage
}  // namespace Nemro
