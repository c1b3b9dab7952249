#include "datastorage/pixels/TileDescriptor.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "datastorage/foundation/Allocation.h"
#include "datastorage/pixels/SampleConversion.h"
#include "datastorage/pixels/TileMemory.h"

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
        const int words = es * Elements / 4;
        for (int i = 1; i < words; ++i)
            if (loadWord(m_data + 4 * i) != first) return false;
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
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.tile->refCount() == 1) {
            it = m_entries.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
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
    tile = new TileDescriptor(elementSize);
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
        if (map->size() >= cMonotoneCache::PurgeThreshold) map->Purge();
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
    if (map->size() >= cMonotoneCache::PurgeThreshold) map->Purge();
    map->Insert(k, elementSize, tile);
}

int MonotoneCache::entryCount()
{
    std::lock_guard<std::recursive_mutex> lock(g_cacheMutex);
    const cMonotoneCache* map = g_cache.load();
    return map ? map->size() : 0;
}

}  // namespace DataStorage
}  // namespace Nemro
