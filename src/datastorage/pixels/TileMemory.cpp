#include "datastorage/pixels/TileMemory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <sys/mman.h>

#include "datastorage/foundation/Allocation.h"
#include "datastorage/pixels/PathOptions.h"

// The sanitizers must see every tile's allocation and release on its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NEMRO_TILE_SAMPLES_UNPOOLED 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define NEMRO_TILE_SAMPLES_UNPOOLED 1
#endif
#endif

namespace Nemro {
namespace DataStorage {

// The bookkeeping of a chunk, at its start (in its first block).
struct TileSampleArena::Chunk {
    Chunk* prev;
    Chunk* next;
    void* freeList;     // blocks given back, linked through their first word
    uint32_t used;      // blocks out
    uint32_t fresh;     // blocks [0, fresh) have been handed out at least once
    uint32_t capacity;  // usable blocks
    uint32_t populated; // bytes [0, populated) need no populating (kept while the chunk is recycled)
    int16_t sizeClass;
    int16_t shard;
    bool listed;        // in its shard's list of chunks with a free block
};

struct alignas(64) TileSampleArena::Shard {
    TileMemoryLock lock;
    Chunk* open = nullptr;  // chunks with at least one free block
};

namespace {

std::size_t blockBytes(int sizeClass) noexcept { return TileSampleArena::SmallestBlock << sizeClass; }

// Threads take numbers in turn on their first allocation; a thread's shard is its number modulo
// the shards in use.
int threadShard() noexcept
{
    static std::atomic<unsigned> next{0};
    thread_local unsigned number = next.fetch_add(1, std::memory_order_relaxed);
    return int(number % (pixelPathOptions().wideShards ? unsigned(TileSampleArena::Shards) : 8u));
}

// Chunks keep small pages unless asked otherwise (`Pages::Huge`): a huge page pays on memory that
// is used again (a pyramid of 64 Mpx built up to 1.5x faster on one thread on them), but the
// kernel may compact memory to find one and clears it whole, and a chunk of which few blocks are
// used then holds 2 MiB. They stay on a 2 MiB boundary, so huge pages are one switch away.

// A chunk of ChunkBytes on a ChunkBytes boundary, or null.
void* mapChunk(bool hugePages) noexcept
{
    constexpr std::size_t size = TileSampleArena::ChunkBytes;
    const int prot = PROT_READ | PROT_WRITE, flags = MAP_PRIVATE | MAP_ANONYMOUS;
    void* p = ::mmap(nullptr, size, prot, flags, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    if ((reinterpret_cast<uintptr_t>(p) & (size - 1)) != 0) {
        // Map twice the size and keep the aligned middle.
        ::munmap(p, size);
        void* raw = ::mmap(nullptr, 2 * size, prot, flags, -1, 0);
        if (raw == MAP_FAILED) return nullptr;
        const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
        const uintptr_t aligned = (start + size - 1) & ~uintptr_t(size - 1);
        if (aligned > start) ::munmap(raw, aligned - start);
        const uintptr_t end = start + 2 * size, used = aligned + size;
        if (end > used) ::munmap(reinterpret_cast<void*>(used), end - used);
        p = reinterpret_cast<void*>(aligned);
    }
#ifdef MADV_HUGEPAGE
    if (hugePages) ::madvise(p, size, MADV_HUGEPAGE);  // fails harmlessly where huge pages are not available
#else
    (void)hugePages;
#endif
    return p;
}

// Cleared once the kernel has said it cannot populate pages ahead.
std::atomic<bool> g_canPopulate{true};

}  // namespace

bool TileSampleArena::populatePages(void* start, std::size_t bytes) noexcept
{
#ifdef MADV_POPULATE_WRITE
    if (!g_canPopulate.load(std::memory_order_relaxed)) return false;
    if (::madvise(start, bytes, MADV_POPULATE_WRITE) == 0) return true;
    // EINVAL: a kernel without it. Anything else (no memory now, a signal) leaves the rest of
    // the pages to be faulted in as they are written.
    if (errno == EINVAL) g_canPopulate.store(false, std::memory_order_relaxed);
#else
    (void)start;
    (void)bytes;
#endif
    return false;
}

TileSampleArena::TileSampleArena(int reserveChunks, std::chrono::milliseconds idleKeep, Pages pages, int aheadChunks)
    : m_shards(new Shard[std::size_t(SizeClasses) * Shards]),
      m_pages(int(pages)),
      m_reserveLimit(reserveChunks < 0 ? 0 : reserveChunks),
      m_idleKeep(std::chrono::duration_cast<std::chrono::steady_clock::duration>(idleKeep)),
      m_aheadLimit(aheadChunks < 0 ? 0 : aheadChunks)
{
    static_assert(sizeof(Chunk) <= SmallestBlock, "the bookkeeping fits the first block");
}

TileSampleArena::~TileSampleArena()
{
    {
        std::lock_guard<std::mutex> guard(m_reserveLock);
        m_aheadStop = true;
    }
    m_aheadWake.notify_all();
    if (m_aheadThread.joinable()) m_aheadThread.join();
    expireIdle(true);
    for (Chunk* c = m_reserve; c;) {
        Chunk* next = c->next;
        ::munmap(c, ChunkBytes);
        c = next;
    }
    delete[] m_shards;
}

int TileSampleArena::sizeClass(std::size_t bytes) noexcept
{
    for (int c = 0; c < SizeClasses; ++c)
        if (bytes == blockBytes(c)) return c;
    return -1;
}

std::size_t TileSampleArena::blocksPerChunk(int sizeClass) noexcept { return ChunkBytes / blockBytes(sizeClass) - 1; }

int64_t TileSampleArena::reservedChunks() const noexcept
{
    std::lock_guard<std::mutex> guard(m_reserveLock);
    return m_reserved;
}

int64_t TileSampleArena::idleChunks() const noexcept
{
    std::lock_guard<std::mutex> guard(m_reserveLock);
    return int64_t(m_idle.size());
}

int64_t TileSampleArena::aheadChunks() const noexcept
{
    std::lock_guard<std::mutex> guard(m_reserveLock);
    return int64_t(m_ahead.size());
}

void TileSampleArena::setAheadChunks(int chunks) noexcept
{
    std::lock_guard<std::mutex> guard(m_reserveLock);
    m_aheadLimit = chunks < 0 ? 0 : chunks;
    m_aheadWanted = std::min(m_aheadWanted, m_aheadLimit);
}

void TileSampleArena::waitForAhead() noexcept
{
    std::unique_lock<std::mutex> lock(m_reserveLock);
    m_aheadWake.wait(lock, [this] {
        return m_aheadMaking == 0 && (int(m_ahead.size()) >= m_aheadWanted || !m_aheadThread.joinable() || m_aheadStop);
    });
}

void TileSampleArena::unmapIdle() noexcept
{
    {
        // The helper makes no more until a chunk is mapped again; one it is making now is
        // waited for, so that it is given back too.
        std::unique_lock<std::mutex> lock(m_reserveLock);
        m_aheadWanted = 0;
        m_aheadWake.wait(lock, [this] { return m_aheadMaking == 0; });
    }
    expireIdle(true);
}

TileSampleArena::Chunk* TileSampleArena::takeAhead(std::chrono::steady_clock::time_point now)
{
    Chunk* c = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_reserveLock);
        if (m_aheadLimit == 0 || m_aheadStop) return nullptr;
        if (!m_ahead.empty()) {
            c = m_ahead.front().chunk;
            m_ahead.pop_front();
        }
        // The chunks left ready count from now on for their expiry.
        for (IdleChunk& a : m_ahead) a.since = now;
        m_aheadWanted = m_aheadLimit;
        if (!m_aheadThread.joinable()) {
            try {
                m_aheadThread = std::thread([this] { makeAhead(); });
            } catch (...) {
                // No helper: chunks are mapped and populated as they are taken.
                m_aheadLimit = 0;
                m_aheadWanted = 0;
            }
        }
    }
    m_aheadWake.notify_all();
    return c;
}

void TileSampleArena::makeAhead() noexcept
{
    std::unique_lock<std::mutex> lock(m_reserveLock);
    while (true) {
        m_aheadWake.wait(lock, [this] { return m_aheadStop || int(m_ahead.size()) < m_aheadWanted; });
        if (m_aheadStop) return;
        ++m_aheadMaking;
        const PagePopulator populate = m_populate;
        lock.unlock();
        // Populated a window per call, so that a thread mapping or faulting meanwhile waits little.
        bool populated = true;
        void* p = mapChunk(false);
        if (p) {
            m_mapped.fetch_add(1, std::memory_order_relaxed);
            for (std::size_t at = 0; at < ChunkBytes && populated; at += PopulateWindow)
                populated = populate(static_cast<unsigned char*>(p) + at, PopulateWindow);
        }
        const auto now = std::chrono::steady_clock::now();
        lock.lock();
        --m_aheadMaking;
        if (p) {
            try {
                m_ahead.push_back({static_cast<Chunk*>(p), now});
            } catch (...) {
                unmapChunk(static_cast<Chunk*>(p));
                populated = false;
            }
        }
        // Out of memory, or a kernel that cannot populate: nothing more until asked again.
        if (!p || !populated) m_aheadWanted = 0;
        m_aheadWake.notify_all();
    }
}

void TileSampleArena::unmapChunk(Chunk* c) noexcept
{
    ::munmap(c, ChunkBytes);
    m_mapped.fetch_sub(1, std::memory_order_relaxed);
}

void TileSampleArena::expireIdle(bool all) noexcept
{
    const auto now = std::chrono::steady_clock::now();
    while (true) {
        // A few at a time, unmapped outside the lock.
        Chunk* expired[16];
        int n = 0;
        {
            std::lock_guard<std::mutex> guard(m_reserveLock);
            while (n < 16 && !m_idle.empty() && (all || now - m_idle.front().since >= m_idleKeep)) {
                expired[n++] = m_idle.front().chunk;
                m_idle.pop_front();
            }
            // Chunks made ahead and not taken for as long go too (with no idle time kept, only
            // when all are asked for); the helper makes no more until a chunk is mapped again.
            while (n < 16 && !m_ahead.empty() &&
                   (all || (m_idleKeep.count() > 0 && now - m_ahead.front().since >= m_idleKeep))) {
                expired[n++] = m_ahead.front().chunk;
                m_ahead.pop_front();
                m_aheadWanted = 0;
            }
        }
        for (int i = 0; i < n; ++i) unmapChunk(expired[i]);
        if (n < 16) return;
    }
}

void TileSampleArena::unlinkChunk(Chunk*& head, Chunk* c) noexcept
{
    if (c->prev)
        c->prev->next = c->next;
    else
        head = c->next;
    if (c->next) c->next->prev = c->prev;
    c->prev = c->next = nullptr;
    c->listed = false;
}

void TileSampleArena::linkChunk(Chunk*& head, Chunk* c) noexcept
{
    c->prev = nullptr;
    c->next = head;
    if (head) head->prev = c;
    head = c;
    c->listed = true;
}

TileSampleArena::Chunk* TileSampleArena::takeChunk(int sizeClass, int shard)
{
    Chunk* c = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_reserveLock);
        if (m_reserve) {
            c = m_reserve;
            m_reserve = c->next;
            --m_reserved;
        } else if (!m_idle.empty()) {
            c = m_idle.back().chunk;
            m_idle.pop_back();
        }
    }
    expireIdle(false);
    const Pages form = pages();
    if (!c && form == Pages::Populated && pixelPathOptions().chunksPopulatedAhead) {
        c = takeAhead(std::chrono::steady_clock::now());
        if (c) c->populated = uint32_t(ChunkBytes);
    }
    if (!c) {
        c = static_cast<Chunk*>(mapChunk(form == Pages::Huge));
        if (!c) {
            // Idle chunks may still hold address space or pages: give them back and try again.
            expireIdle(true);
            c = static_cast<Chunk*>(mapChunk(form == Pages::Huge));
        }
        if (!c) {
            reportOutOfMemory(blockBytes(sizeClass));
            throw std::bad_alloc();
        }
        m_mapped.fetch_add(1, std::memory_order_relaxed);
        // Populated from the first usable block on (the bookkeeping's page is written below).
        c->populated = form == Pages::Populated ? uint32_t(blockBytes(sizeClass)) : uint32_t(ChunkBytes);
    }
    c->prev = c->next = nullptr;
    c->freeList = nullptr;
    c->used = 0;
    c->fresh = 0;
    c->capacity = uint32_t(blocksPerChunk(sizeClass));
    c->sizeClass = int16_t(sizeClass);
    c->shard = int16_t(shard);
    c->listed = false;
    return c;
}

void TileSampleArena::releaseChunk(Chunk* c) noexcept
{
    {
        std::lock_guard<std::mutex> guard(m_reserveLock);
        if (m_reserved < m_reserveLimit) {
            c->next = m_reserve;
            m_reserve = c;
            ++m_reserved;
            return;
        }
    }
    // Kept as it is (telling the kernel it may take the pages lazily costs a shootdown of
    // every thread's TLB entries, as much as unmapping), unmapped once idle long enough.
    bool idle = false;
    if (m_idleKeep.count() > 0) {
        try {
            std::lock_guard<std::mutex> guard(m_reserveLock);
            m_idle.push_back({c, std::chrono::steady_clock::now()});
            idle = true;
        } catch (...) {
        }
    }
    if (!idle) unmapChunk(c);
    expireIdle(false);
}

void* TileSampleArena::allocate(std::size_t bytes)
{
    const int cls = sizeClass(bytes);
    if (cls < 0) throw std::invalid_argument("no tile sample size class for this size");
    const int s = threadShard();
    Shard& shard = m_shards[cls * Shards + s];
    std::lock_guard<TileMemoryLock> guard(shard.lock);
    Chunk* c = shard.open;
    if (!c) {
        c = takeChunk(cls, s);
        linkChunk(shard.open, c);
    }
    void* block;
    if (c->freeList) {
        block = c->freeList;
        c->freeList = *static_cast<void**>(block);
    } else {
        const std::size_t offset = std::size_t(1 + c->fresh++) * blockBytes(cls);
        block = reinterpret_cast<unsigned char*>(c) + offset;
        if (offset + blockBytes(cls) > c->populated) {
            // The next window of pages in one call; every block handed out lies below `populated`.
            const std::size_t from = std::max<std::size_t>(c->populated, offset);
            const std::size_t to = std::min(ChunkBytes, (offset + blockBytes(cls) + PopulateWindow - 1) & ~(PopulateWindow - 1));
            const bool done = m_populate(reinterpret_cast<unsigned char*>(c) + from, to - from);
            c->populated = uint32_t(done ? to : ChunkBytes);
        }
    }
    if (++c->used == c->capacity) unlinkChunk(shard.open, c);
    return block;
}

TileSampleArena::Chunk* TileSampleArena::chunkOf(void* block) noexcept
{
    return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(ChunkBytes - 1));
}

int TileSampleArena::shardIndex(const Chunk* c) noexcept { return c->sizeClass * Shards + c->shard; }

bool TileSampleArena::giveBack(Shard& shard, Chunk* c, void* const* blocks, int count) noexcept
{
    // The blocks linked last to first, as the free list took them one by one.
    for (int k = 1; k < count; ++k) *static_cast<void**>(blocks[k]) = blocks[k - 1];
    return giveBackChain(shard, c, blocks[count - 1], blocks[0], count);
}

bool TileSampleArena::giveBackChain(Shard& shard, Chunk* c, void* head, void* tail, int count) noexcept
{
    *static_cast<void**>(tail) = c->freeList;
    c->freeList = head;
    c->used -= uint32_t(count);
    if (c->used != 0) {
        if (!c->listed) linkChunk(shard.open, c);
        return false;
    }
    if (c->listed) unlinkChunk(shard.open, c);
    return true;
}

void TileSampleArena::deallocate(void* block, std::size_t) noexcept
{
    if (!block) return;
    Chunk* c = chunkOf(block);
    Shard& shard = m_shards[shardIndex(c)];
    bool empty;
    {
        std::lock_guard<TileMemoryLock> guard(shard.lock);
        empty = giveBack(shard, c, &block, 1);
    }
    if (empty) releaseChunk(c);
}

void TileSampleArena::deallocateMany(void** blocks, int count) noexcept
{
    if (!pixelPathOptions().chainedRelease) {
        deallocateSorted(blocks, count);
        return;
    }
    // Each block linked into its chunk's chain as it comes (a channel's tiles come in runs from a
    // few chunks, so the chunk is mostly the last one's), the chains given back shard by shard.
    struct Chain {
        Chunk* chunk;
        void* head;
        void* tail;
        int count;
    };
    constexpr int kChains = 16;
    Chain chains[kChains];
    int chainCount = 0;
    const auto giveChains = [&] {
        // Chains of one shard next to each other (insertion sort of at most 16).
        for (int i = 1; i < chainCount; ++i)
            for (int k = i; k > 0 && shardIndex(chains[k - 1].chunk) > shardIndex(chains[k].chunk); --k)
                std::swap(chains[k - 1], chains[k]);
        Chunk* emptied[kChains];
        int empties = 0;
        for (int i = 0; i < chainCount;) {
            const int index = shardIndex(chains[i].chunk);
            Shard& shard = m_shards[index];
            int j = i;
            {
                std::lock_guard<TileMemoryLock> guard(shard.lock);
                for (; j < chainCount && shardIndex(chains[j].chunk) == index; ++j)
                    if (giveBackChain(shard, chains[j].chunk, chains[j].head, chains[j].tail, chains[j].count))
                        emptied[empties++] = chains[j].chunk;
            }
            i = j;
        }
        for (int k = 0; k < empties; ++k) releaseChunk(emptied[k]);
        chainCount = 0;
    };
    int last = 0;
    for (int i = 0; i < count; ++i) {
        void* block = blocks[i];
        Chunk* c = chunkOf(block);
        int at = last;
        if (at >= chainCount || chains[at].chunk != c) {
            at = 0;
            while (at < chainCount && chains[at].chunk != c) ++at;
            if (at == chainCount) {
                if (chainCount == kChains) {
                    giveChains();
                    at = 0;
                }
                chains[at] = Chain{c, nullptr, block, 0};
                chainCount = at + 1;
            }
        }
        *static_cast<void**>(block) = chains[at].head;
        chains[at].head = block;
        ++chains[at].count;
        last = at;
    }
    giveChains();
}

void TileSampleArena::deallocateSorted(void** blocks, int count) noexcept
{
    // The blocks of one chunk next to each other (a channel's tiles come in runs from a few
    // chunks, so this is mostly in order already).
    std::sort(blocks, blocks + count);
    Chunk* emptied[16];
    int empties = 0;
    Shard* held = nullptr;
    for (int i = 0; i < count;) {
        Chunk* c = chunkOf(blocks[i]);
        int j = i + 1;
        while (j < count && chunkOf(blocks[j]) == c) ++j;
        Shard* shard = &m_shards[shardIndex(c)];
        if (shard != held || empties == 16) {
            if (held) held->lock.unlock();
            for (int k = 0; k < empties; ++k) releaseChunk(emptied[k]);
            empties = 0;
            held = shard;
            held->lock.lock();
        }
        if (giveBack(*held, c, blocks + i, j - i)) emptied[empties++] = c;
        i = j;
    }
    if (held) held->lock.unlock();
    for (int k = 0; k < empties; ++k) releaseChunk(emptied[k]);
}

// ---------------------------------------------------------------------------------------------

namespace {

thread_local TileSampleFreeBatch* t_freeBatch = nullptr;

#ifndef NEMRO_TILE_SAMPLES_UNPOOLED
// Fresh chunks the process-wide pool keeps ready while images are being built: enough for the
// worker pool's threads to each take one at once.
constexpr int kAheadChunks = 3;

// Made on first use and never destroyed: tiles may still be freed while the process exits.
TileSampleArena& processArena()
{
    static TileSampleArena* arena =
        new TileSampleArena(4, std::chrono::seconds(10), TileSampleArena::Pages::Populated, kAheadChunks);
    return *arena;
}
#endif

unsigned char* alignedSamples(std::size_t bytes)
{
    void* p = nullptr;
    if (::posix_memalign(&p, 64, bytes ? bytes : 1) != 0 || !p) {
        reportOutOfMemory(bytes);
        throw std::bad_alloc();
    }
    return static_cast<unsigned char*>(p);
}

}  // namespace

unsigned char* allocateTileSamples(std::size_t bytes)
{
#ifndef NEMRO_TILE_SAMPLES_UNPOOLED
    if (TileSampleArena::sizeClass(bytes) >= 0) return static_cast<unsigned char*>(processArena().allocate(bytes));
#endif
    return alignedSamples(bytes);
}

void freeTileSamples(void* block, std::size_t bytes) noexcept
{
#ifndef NEMRO_TILE_SAMPLES_UNPOOLED
    if (TileSampleArena::sizeClass(bytes) >= 0) {
        if (!block || TileSampleFreeBatch::take(block)) return;
        processArena().deallocate(block, bytes);
        return;
    }
#else
    (void)bytes;
#endif
    std::free(block);
}

bool tileSamplesPooled() noexcept
{
#ifndef NEMRO_TILE_SAMPLES_UNPOOLED
    return true;
#else
    return false;
#endif
}

int64_t tileSampleChunks() noexcept
{
#ifndef NEMRO_TILE_SAMPLES_UNPOOLED
    return processArena().mappedChunks();
#else
    return 0;
#endif
}

void releaseIdleTileSamples() noexcept
{
#ifndef NEMRO_TILE_SAMPLES_UNPOOLED
    processArena().unmapIdle();
#endif
}

void setTileSamplePages(TileSampleArena::Pages pages) noexcept
{
#ifndef NEMRO_TILE_SAMPLES_UNPOOLED
    processArena().setPages(pages);
#else
    (void)pages;
#endif
}

TileSampleFreeBatch::TileSampleFreeBatch() noexcept : m_outer(t_freeBatch) { t_freeBatch = this; }

TileSampleFreeBatch::~TileSampleFreeBatch()
{
    flush();
    t_freeBatch = m_outer;
}

bool TileSampleFreeBatch::take(void* block) noexcept
{
#ifndef NEMRO_TILE_SAMPLES_UNPOOLED
    TileSampleFreeBatch* batch = t_freeBatch;
    if (!batch || !pixelPathOptions().freeBatches) return false;
    if (batch->m_count == Capacity) batch->flush();
    batch->m_blocks[batch->m_count++] = block;
    return true;
#else
    (void)block;
    return false;
#endif
}

void TileSampleFreeBatch::flush() noexcept
{
#ifndef NEMRO_TILE_SAMPLES_UNPOOLED
    if (m_count > 0) processArena().deallocateMany(m_blocks, m_count);
#endif
    m_count = 0;
}

}  // namespace DataStorage
}  // namespace Nemro
