#include "datastorage/pixels/TileDescriptor.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "datastorage/foundation/Allocation.h"
#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/SampleConversion.h"
#include "datastorage/pixels/TileMemory.h"

// AddressSanitizer must see every descriptor's allocation and release on its own.
#if defined(__SANITIZE_ADDRESS__)
#define NEMRO_TILE_DESCRIPTORS_UNPOOLED 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define NEMRO_TILE_DESCRIPTORS_UNPOOLED 1
#endif
#endif

namespace Nemro {
namespace DataStorage {

namespace {

// Whether a 4-byte word holds one repeated element of 1 or 2 bytes (4-byte elements: always).
bool wordRepeats(uint32_t w, int elementSize)
{
    if (elementSize == 1) return (w & 0xFF) * 0x01010101u == w;
    if (elementSize == 2) return (w & 0xFFFF) * 0x00010001u == w;
    return true;
}

uint32_t loadWord(const unsigned char* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// Elements [first, first + count) of a row against a reference element.
bool rowEquals(const unsigned char* row, int count, const unsigned char* ref, int elementSize)
{
    switch (elementSize) {
    case 1: {
        const unsigned char v = *ref;
        for (int i = 0; i < count; ++i)
            if (row[i] != v) return false;
        return true;
    }
    case 2: {
        uint16_t v, x;
        std::memcpy(&v, ref, 2);
        for (int i = 0; i < count; ++i) {
            std::memcpy(&x, row + 2 * i, 2);
            if (x != v) return false;
        }
        return true;
    }
    case 4: {
        const uint32_t v = loadWord(ref);
        for (int i = 0; i < count; ++i)
            if (loadWord(row + 4 * i) != v) return false;
        return true;
    }
    default:
        for (int i = 0; i < count; ++i)
            if (std::memcmp(row + size_t(i) * elementSize, ref, size_t(elementSize)) != 0) return false;
        return true;
    }
}

}  // namespace

TileDescriptor::LiveShard TileDescriptor::s_live[TileDescriptor::kLiveShards] = {};

std::atomic<int64_t>& TileDescriptor::liveShard() noexcept
{
    static std::atomic<unsigned> next{0};
    thread_local const unsigned shard = next.fetch_add(1, std::memory_order_relaxed) % kLiveShards;
    return s_live[shard].count;
}

int64_t TileDescriptor::liveCount() noexcept
{
    int64_t sum = 0;
    for (const LiveShard& s : s_live) sum += s.count.load(std::memory_order_relaxed);
    return sum;
}

// ---------------------------------------------------------------------------------------------
// The descriptor pool.

namespace {

// A free slot, linked into a run of free slots; the first slot of a run in the pool's list
// also links the next run and counts its own.
struct FreeSlot {
    FreeSlot* next;
    FreeSlot* nextRun;
    int64_t count;
};

constexpr std::size_t kSlotBytes = 32;
constexpr std::size_t kSlabBytes = std::size_t(64) << 10;
// Slots a thread's cache hands to the pool or takes from it at once.
constexpr int kRun = 64;

#ifndef NEMRO_TILE_DESCRIPTORS_UNPOOLED

// The runs of free slots and the slab being carved, under one lock (taken once per run). On
// cache lines of its own: the threads spin on the lock's word.
struct alignas(64) DescriptorPool {
    TileMemoryLock lock;
    FreeSlot* runs = nullptr;
    unsigned char* carve = nullptr;
    unsigned char* carveEnd = nullptr;
    std::atomic<int64_t> slotCount{0};

    // A run of free slots (count in its head); throws std::bad_alloc when no slab can be had.
    FreeSlot* takeRun()
    {
        std::lock_guard<TileMemoryLock> guard(lock);
        if (FreeSlot* run = runs) {
            runs = run->nextRun;
            return run;
        }
        if (carve == carveEnd) {
            void* slab = nullptr;
            if (::posix_memalign(&slab, 64, kSlabBytes) != 0 || !slab) {
                reportOutOfMemory(kSlabBytes);
                throw std::bad_alloc();
            }
            carve = static_cast<unsigned char*>(slab);
            carveEnd = carve + kSlabBytes;
            slotCount.fetch_add(int64_t(kSlabBytes / kSlotBytes), std::memory_order_relaxed);
        }
        // kSlabBytes is a whole number of runs: the next kRun slots, in address order.
        auto* run = reinterpret_cast<FreeSlot*>(carve);
        for (int k = 0; k < kRun; ++k)
            reinterpret_cast<FreeSlot*>(carve + k * kSlotBytes)->next =
                k + 1 < kRun ? reinterpret_cast<FreeSlot*>(carve + (k + 1) * kSlotBytes) : nullptr;
        run->count = kRun;
        carve += kRun * kSlotBytes;
        return run;
    }

    // Takes back a run of `count` slots headed by `run`.
    void giveRun(FreeSlot* run, int64_t count) noexcept
    {
        run->count = count;
        std::lock_guard<TileMemoryLock> guard(lock);
        run->nextRun = runs;
        runs = run;
    }
};
static_assert(kSlabBytes % (kRun * kSlotBytes) == 0, "slabs hold whole runs");

// Made on first use and never destroyed: tiles may still be dropped while the process exits.
DescriptorPool& descriptorPool()
{
    static DescriptorPool* pool = new DescriptorPool;
    return *pool;
}

// A thread's free slots: up to kRun in `head` and one whole run in `full`. Trivially
// destructible, so that it can be used (as ended) by thread-exit code that runs after its
// flush.
struct SlotCache {
    FreeSlot* head;
    FreeSlot* full;
    int count;
    bool live;   // armed: its flush at thread exit is registered, and has not run
    bool ended;  // flushed at thread exit: slots go straight to the pool
};
thread_local SlotCache t_slots{};

// Gives the thread's slots back to the pool when the thread ends.
struct SlotCacheEnd {
    bool armed = false;
    ~SlotCacheEnd()
    {
        if (!armed) return;
        SlotCache& c = t_slots;
        c.live = false;
        c.ended = true;
        if (c.head) descriptorPool().giveRun(c.head, c.count);
        if (c.full) descriptorPool().giveRun(c.full, kRun);
        c.head = c.full = nullptr;
        c.count = 0;
    }
};
thread_local SlotCacheEnd t_slotsEnd;

void armSlotCache(SlotCache& c)
{
    t_slotsEnd.armed = true;  // registers its destructor for this thread
    c.live = true;
}

// A free slot, or null on a thread whose cache has been flushed at its end (the heap then);
// `fetchNext`: the line of the slot after it asked for.
void* takeSlot(bool fetchNext)
{
    SlotCache& c = t_slots;
    if (FreeSlot* s = c.head) {
        c.head = s->next;
        --c.count;
        // The next slot was most often freed on another thread (the tiles a pool call drops are
        // made again by other threads): its line is asked for now, so that the next tile's
        // making does not wait on it (it waited about 80 ns a tile on five threads).
        if (fetchNext && c.head) __builtin_prefetch(c.head, 1);
        return s;
    }
    if (c.ended) return nullptr;
    if (!c.live) armSlotCache(c);
    if (c.full) {
        c.head = c.full;
        c.full = nullptr;
        c.count = kRun;
    } else {
        c.head = descriptorPool().takeRun();
        c.count = int(c.head->count);
    }
    FreeSlot* s = c.head;
    c.head = s->next;
    --c.count;
    if (fetchNext && c.head) __builtin_prefetch(c.head, 1);
    return s;
}

void giveSlot(void* slot) noexcept
{
    SlotCache& c = t_slots;
    auto* s = static_cast<FreeSlot*>(slot);
    if (c.live && c.count < kRun) {
        s->next = c.head;
        c.head = s;
        ++c.count;
        return;
    }
    if (c.ended) {
        s->next = nullptr;
        descriptorPool().giveRun(s, 1);
        return;
    }
    if (!c.live) {
        armSlotCache(c);  // registers the thread-exit flush; nothing is thrown
    } else {
        // A whole run in the head: it becomes the spare, the spare goes to the pool.
        if (c.full) descriptorPool().giveRun(c.full, kRun);
        c.full = c.head;
        c.head = nullptr;
        c.count = 0;
    }
    s->next = c.head;
    c.head = s;
    ++c.count;
}

#endif

}  // namespace

TileDescriptor* TileDescriptor::make(int elementSize)
{
    static_assert(sizeof(TileDescriptor) == kSlotBytes && alignof(TileDescriptor) <= kSlotBytes,
                  "a descriptor fills one slot");
    static_assert(sizeof(FreeSlot) <= kSlotBytes, "a free slot's links fit the slot");
#ifndef NEMRO_TILE_DESCRIPTORS_UNPOOLED
    const PixelPathOptions paths = pixelPathOptions();
    if (paths.pooledDescriptors) {
        if (void* slot = takeSlot(paths.nextSlotFetched)) {
            TileDescriptor* t;
            try {
                t = new (slot) TileDescriptor(elementSize);
            } catch (...) {
                giveSlot(slot);
                throw;
            }
            t->m_pooledSlot = true;
            return t;
        }
    }
#endif
    return new TileDescriptor(elementSize);
}

void TileDescriptor::destroy() const noexcept
{
#ifndef NEMRO_TILE_DESCRIPTORS_UNPOOLED
    if (m_pooledSlot) {
        auto* self = const_cast<TileDescriptor*>(this);
        self->~TileDescriptor();
        giveSlot(self);
        return;
    }
#endif
    delete this;
}

int64_t TileDescriptor::descriptorSlots() noexcept
{
#ifndef NEMRO_TILE_DESCRIPTORS_UNPOOLED
    return descriptorPool().slotCount.load(std::memory_order_relaxed);
#else
    return 0;
#endif
}

int64_t TileDescriptor::pooledFreeSlots() noexcept
{
#ifndef NEMRO_TILE_DESCRIPTORS_UNPOOLED
    DescriptorPool& pool = descriptorPool();
    std::lock_guard<TileMemoryLock> guard(pool.lock);
    int64_t free = (pool.carveEnd - pool.carve) / int64_t(kSlotBytes);
    for (const FreeSlot* run = pool.runs; run; run = run->nextRun) free += run->count;
    return free;
#else
    return 0;
#endif
}

int TileDescriptor::threadCachedSlots() noexcept
{
#ifndef NEMRO_TILE_DESCRIPTORS_UNPOOLED
    const SlotCache& c = t_slots;
    return c.count + (c.full ? kRun : 0);
#else
    return 0;
#endif
}

TileDescriptor::TileDescriptor(int elementSize)
    : m_data(allocateTileSamples(size_t(elementSize) * Elements)), m_elementSize(elementSize)
{
    liveShard().fetch_add(1, std::memory_order_relaxed);
}

TileDescriptor::~TileDescriptor()
{
    freeTileSamples(m_data, size_t(m_elementSize) * Elements);
    liveShard().fetch_sub(1, std::memory_order_relaxed);
}

void TileDescriptor::storeSingleValue() const noexcept
{
    if (m_elementSize > 4) return;
    uint32_t v = 0;
    std::memcpy(&v, m_data, size_t(m_elementSize));
    m_singleValue.store(v, std::memory_order_relaxed);
}

void TileDescriptor::setMonotone(bool monotone) const noexcept
{
    if (monotone) storeSingleValue();
    m_state.store(monotone ? Monotone : NotMonotone, std::memory_order_release);
}

bool TileDescriptor::allEqual() const noexcept
{
    const int es = m_elementSize;
    if (es == 1 || es == 2 || es == 4) {
        const uint32_t first = loadWord(m_data);
        if (!wordRepeats(first, es)) return false;
        // In runs of 16 words (a multiple of the tile's words) whose differences are gathered
        // without a branch, so that the compiler compares a run in a few vector steps.
        constexpr int kRun = 16;
        const int words = es * Elements / 4;
        static_assert(Elements % kRun == 0);
        for (int i = 0; i < words; i += kRun) {
            uint32_t diff = 0;
            for (int k = 0; k < kRun; ++k) diff |= loadWord(m_data + 4 * (i + k)) ^ first;
            if (diff != 0) return false;
        }
        return true;
    }
    return rowEquals(m_data + es, Elements - 1, m_data, es);
}

bool TileDescriptor::checkMonotone(int) const noexcept
{
    int32_t s = m_state.load(std::memory_order_acquire);
    if (s == Monotone) return true;
    if (s != Unchecked) return false;
    if (!allEqual()) return false;
    storeSingleValue();
    m_state.compare_exchange_strong(s, Monotone, std::memory_order_acq_rel);
    return true;
}

bool TileDescriptor::checkMonotone(int elementSize, const Detail::RectT<int>& rect) const noexcept
{
    if (m_state.load(std::memory_order_acquire) == Monotone) return true;
    if (rect.isEmpty()) return true;
    const int x0 = rect.left & (Side - 1), y0 = rect.top & (Side - 1);
    const int w = std::min(rect.width(), Side - x0), h = std::min(rect.height(), Side - y0);
    const size_t rowBytes = size_t(Side) * elementSize;
    const unsigned char* ref = m_data + (size_t(y0) * Side + x0) * elementSize;
    for (int y = 0; y < h; ++y)
        if (!rowEquals(ref + y * rowBytes, w, ref, elementSize)) return false;
    return true;
}

int TileDescriptor::monotoneState() const noexcept
{
    int32_t s = m_state.load(std::memory_order_acquire);
    if (s != Unchecked) return s;
    lock(ReadLock);
    int result;
    if (allEqual()) {
        storeSingleValue();
        result = m_state.compare_exchange_strong(s, Monotone, std::memory_order_acq_rel) ? JustFoundMonotone : s;
    } else {
        result = m_state.compare_exchange_strong(s, NotMonotone, std::memory_order_acq_rel) ? NotMonotone : s;
    }
    unlock(ReadLock);  // the caller holds a handle, so this never destroys the tile
    return result;
}

void TileDescriptor::getMonotoneValue(void* out) const noexcept
{
    if (m_elementSize <= 4) {
        const uint32_t v = m_singleValue.load(std::memory_order_relaxed);
        std::memcpy(out, &v, size_t(m_elementSize));
        return;
    }
    lock(ReadLock);
    std::memcpy(out, m_data, size_t(m_elementSize));
    unlock(ReadLock);
}

// ---------------------------------------------------------------------------------------------

uint32_t cMonotoneCache::key(int elementSize, const void* value) noexcept
{
    uint32_t w = 0;
    std::memcpy(&w, value, size_t(std::min(elementSize, 4)));  // little-endian host
    return (w << 8) | uint32_t(elementSize & 0xFF);
}

bool cMonotoneCache::Find(TilePtr& out, unsigned& k, int elementSize, const void* value) const
{
    k = key(elementSize, value);
    auto [it, end] = m_entries.equal_range(k);
    for (; it != end; ++it) {
        const Entry& e = it->second;
        // The low key byte holds the element size only modulo 256, so the size is compared too.
        if (e.elementSize != elementSize) continue;
        bool match;
        if (elementSize == 1 || elementSize == 2) {
            match = true;  // the key holds the whole value
        } else if (elementSize == 4) {
            uint32_t have;
            e.tile->getMonotoneValue(&have);
            match = have == loadWord(static_cast<const unsigned char*>(value));
        } else {
            std::vector<unsigned char> have(static_cast<size_t>(elementSize));
            e.tile->getMonotoneValue(have.data());
            match = std::memcmp(have.data(), value, size_t(elementSize)) == 0;
        }
        if (match) {
            out = e.tile;
            return true;
        }
    }
    return false;
}

void cMonotoneCache::Insert(unsigned k, int elementSize, const TilePtr& tile)
{
    m_entries.emplace(k, Entry{elementSize, tile});  // after existing entries of equal key
}

int cMonotoneCache::Purge()
{
    int dropped = 0;
    m_purgeVisits += int64_t(m_entries.size());
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.tile->refCount() == 1) {
            it = m_entries.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    m_purgeAt = int(std::min<int64_t>(std::max<int64_t>(PurgeThreshold, 2 * int64_t(size())), INT_MAX));
    return dropped;
}

namespace {

// Created by constant initialisation, before any dynamic initialiser could use the cache.
std::recursive_mutex g_cacheMutex;
std::atomic<cMonotoneCache*> g_cache{nullptr};
std::atomic<bool> g_cacheDestroyed{false};

void destroyCache()
{
    std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
    delete g_cache.exchange(nullptr);
    g_cacheDestroyed.store(true);
}

// The map, created on first use; null once it has been destroyed at exit.
cMonotoneCache* cacheMap()
{
    cMonotoneCache* map = g_cache.load(std::memory_order_acquire);
    if (map || g_cacheDestroyed.load()) return map;
    auto* mine = new cMonotoneCache;
    cMonotoneCache* expected = nullptr;
    if (g_cache.compare_exchange_strong(expected, mine, std::memory_order_acq_rel)) {
        std::atexit(&destroyCache);
        return mine;
    }
    delete mine;
    return expected;
}

const unsigned char kZeros[256] = {};

void makeTile(TilePtr& tile, int elementSize, const void* value)
{
    tile = TileDescriptor::make(elementSize);
    tile->lock(TileDescriptor::WriteLock);
    fillBySample(tile->data(), value, elementSize, TileDescriptor::Elements);
    tile->setMonotone(true);
    tile->unlock(TileDescriptor::WriteLock);
}

}  // namespace

void MonotoneCache::getMonotone(TilePtr& tile, int elementSize, const void* value)
{
    std::vector<unsigned char> bigZero;
    if (!value) {
        if (elementSize <= int(sizeof kZeros)) {
            value = kZeros;
        } else {
            bigZero.assign(size_t(elementSize), 0);
            value = bigZero.data();
        }
    }
    std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
    cMonotoneCache* map = cacheMap();
    unsigned k = 0;
    if (map && map->Find(tile, k, elementSize, value)) return;
    TilePtr fresh;
    makeTile(fresh, elementSize, value);
    if (map) {
        // Purging here too keeps many distinct fill values from growing the map without bound.
        if (map->PurgeDue()) map->Purge();
        map->Insert(k, elementSize, fresh);
    }
    tile = std::move(fresh);
}

void MonotoneCache::cacheMonotone(TilePtr& tile, int elementSize)
{
    std::vector<unsigned char> value(static_cast<size_t>(std::max(elementSize, 4)));
    tile->getMonotoneValue(value.data());
    std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
    cMonotoneCache* map = cacheMap();
    if (!map) return;
    unsigned k = 0;
    TilePtr cached;
    if (map->Find(cached, k, elementSize, value.data())) {
        tile = std::move(cached);
        return;
    }
    if (map->PurgeDue()) map->Purge();
    map->Insert(k, elementSize, tile);
}

int MonotoneCache::entryCount()
{
    std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
    const cMonotoneCache* map = g_cache.load();
    return map ? map->size() : 0;
}

int MonotoneCache::purgeLimit()
{
    std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
    const cMonotoneCache* map = g_cache.load();
    return map ? map->purgeLimit() : 0;
}

int64_t MonotoneCache::purgeVisits()
{
    std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
    const cMonotoneCache* map = g_cache.load();
    return map ? map->purgeVisits() : 0;
}

}  // namespace DataStorage
}  // namespace Nemro
