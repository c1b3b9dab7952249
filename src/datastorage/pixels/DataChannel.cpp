#include "datastorage/pixels/DataChannel.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <emmintrin.h>
#include <immintrin.h>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "datastorage/foundation/Allocation.h"
#include "datastorage/foundation/CpuFeatures.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/SampleConversion.h"
#include "datastorage/pixels/TileMemory.h"
#include "datastorage/foundation/SpinLock.h"
#include "datastorage/foundation/WorkerPool.h"

namespace Nemro {
namespace DataStorage {

namespace {

constexpr int kSide = TileDescriptor::Side;
constexpr int kElements = TileDescriptor::Elements;
const unsigned char kZeros[256] = {};

// An element value as bytes; null stands for zero.
class ElementValue {
public:
    ElementValue(const void* value, int size)
    {
        if (value) {
            m_ptr = static_cast<const unsigned char*>(value);
        } else if (size <= int(sizeof kZeros)) {
            m_ptr = kZeros;
        } else {
            m_own.assign(size_t(size), 0);
            m_ptr = m_own.data();
        }
    }
    const unsigned char* get() const { return m_ptr; }

private:
    const unsigned char* m_ptr = nullptr;
    std::vector<unsigned char> m_own;
};

// Address of sample (x, y), channel coordinates, inside the tile that holds it.
inline size_t tileOffset(int x, int y, int elementSize)
{
    return (size_t(x & (kSide - 1)) + size_t(y & (kSide - 1)) * kSide) * size_t(elementSize);
}

// The tile's rectangle cut to the channel.
inline RectT<int> clippedTileRect(const RectT<int>& tile, const SizeT<int>& size)
{
    return RectT<int>(tile.left, tile.top, std::min(tile.right, size.width), std::min(tile.bottom, size.height));
}

// One element's bytes: on the stack for the usual sizes, on the heap beyond them.
class ElementBytes {
public:
    explicit ElementBytes(int bytes) : m_long(bytes > int(sizeof(m_short)) ? size_t(bytes) : 0) {}
    unsigned char* data() { return m_long.empty() ? m_short : m_long.data(); }

private:
    unsigned char m_short[32];
    std::vector<unsigned char> m_long;
};

}  // namespace

namespace {

// The slot locks: a power of two of spin-lock words, one per cache line.
constexpr int kSlotLockBits = 7;
constexpr int kSlotLocks = 1 << kSlotLockBits;

struct alignas(64) SlotLockWord {
    std::atomic<uint32_t> word{0};
};

SlotLockWord g_slotLocks[kSlotLocks];

// The lock of slot n of the channel at `channel`: a multiplicative hash of the channel and of
// n's run of 8 slots, so that the runs of one tile row, the slots of one tile column and
// neighbouring channels spread over the locks, while a thread that walks a run of slots (a part
// of a parallel copy or fill) finds its lock word in its own cache for 7 of every 8 slots instead
// of taking each word over from the thread that used it last.
inline std::atomic<uint32_t>& slotLock(const void* channel, int n)
{
    const uint64_t h = (uint64_t(reinterpret_cast<uintptr_t>(channel)) >> 4) * 0x9E3779B97F4A7C15ull +
                       uint64_t(uint32_t(n) >> 3) * 0xC2B2AE3D27D4EB4Full;
    return g_slotLocks[h >> (64 - kSlotLockBits)].word;
}

}  // namespace

class DataChannel::SlotGuard {
public:
    SlotGuard(const DataChannel& c, int n) : m_word(slotLock(&c, n)) { spinLock(m_word); }
    ~SlotGuard() { spinUnlock(m_word); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

private:
    std::atomic<uint32_t>& m_word;
};

// The locks of slot n of `a` and slot m of `b`, taken in address order (one lock when both
// hash to the same word).
class DataChannel::SlotPairGuard {
public:
    SlotPairGuard(const DataChannel& a, int n, const DataChannel& b, int m) : m_guard(slotLock(&a, n), slotLock(&b, m)) {}

private:
    SpinLockPairGuard m_guard;
};

// Every slot lock, in address order (a slot or pair guard also takes its locks in address
// order, so no two threads wait on each other).
class DataChannel::AllSlotsGuard {
public:
    AllSlotsGuard()
    {
        for (SlotLockWord& w : g_slotLocks) spinLock(w.word);
    }
    ~AllSlotsGuard()
    {
        for (int i = kSlotLocks - 1; i >= 0; --i) spinUnlock(g_slotLocks[i].word);
    }
    AllSlotsGuard(const AllSlotsGuard&) = delete;
    AllSlotsGuard& operator=(const AllSlotsGuard&) = delete;
};

// ---------------------------------------------------------------------------------------------
// Construction

DataChannel::DataChannel() : m_type(-1), m_elementSize(1), m_size(0, 0) {}

DataChannel::DataChannel(const SizeT<int>& size, int type) : m_type(type), m_elementSize(channelTypeSize(type))
{
    if (m_elementSize == 0) throw std::runtime_error("DataChannel with element size = 0");
    m_size = SizeT<int>(std::max(size.width, 0), std::max(size.height, 0));
    const int64_t across = (int64_t(m_size.width) + kSide - 1) / kSide;
    const int64_t down = (int64_t(m_size.height) + kSide - 1) / kSide;
    const int64_t count = across * down;
    if (count > INT_MAX / 2) {
        reportOutOfMemory(size_t(count) * sizeof(TilePtr));
        throw std::bad_alloc();
    }
    m_tilesAcross = int32_t(across);
    m_tilesDown = int32_t(down);
    if (count > 0) {
        m_tiles.reset(new TilePtr[size_t(count)]);
        MonotoneCache::getMonotone(m_tiles[0], m_elementSize, nullptr);
        if (pixelPathOptions().oneStepZeroFill) {
            // One counter change for every slot after the first, which each take a handle of it.
            TileDescriptor* const zero = m_tiles[0].get();
            zero->addRefs(uint32_t(count - 1));
            for (int64_t i = 1; i < count; ++i) m_tiles[i].attach(zero);
        } else {
            for (int64_t i = 1; i < count; ++i) m_tiles[i] = m_tiles[0];
        }
    }
}

DataChannel::DataChannel(const DataChannel& other)
    : RefCounted<MultiThreadedLocks>(other), m_type(other.m_type), m_elementSize(other.m_elementSize),
      m_size(other.m_size), m_tilesAcross(other.m_tilesAcross), m_tilesDown(other.m_tilesDown)
{
    // Read before the slots: a channel found without unchecked tiles gains none while it is read.
    m_mayHoldUnchecked.store(other.m_mayHoldUnchecked.load(std::memory_order_acquire), std::memory_order_relaxed);
    const int count = tileCount();
    if (count > 0) {
        m_tiles.reset(new TilePtr[size_t(count)]);
        for (int i = 0; i < count; ++i) {
            SlotGuard lock(other, i);  // readers of `other` may be exchanging flat tiles meanwhile
            m_tiles[i] = other.m_tiles[i];
        }
    }
}

DataChannel::DataChannel(const DataChannel& src, int type) : DataChannel(src.m_size, type)
{
    const int count = tileCount();
    if (type == src.m_type) {
        for (int i = 0; i < count; ++i) {
            SlotGuard lock(src, i);
            src.settleLocked(i);
            m_tiles[i] = src.m_tiles[i];
        }
        return;
    }
    std::vector<unsigned char> flatSrc(static_cast<size_t>(std::max(src.m_elementSize, 4)));
    std::vector<unsigned char> flatDst(static_cast<size_t>(std::max(m_elementSize, 4)));
    for (int i = 0; i < count; ++i) {
        if (src.getTileMonotoneValue(i, flatSrc.data())) {
            if (convertMemory(flatDst.data(), flatSrc.data(), m_type, src.m_type, 1)) tileFill(i, flatDst.data());
            continue;
        }
        m_tiles[i] = TileDescriptor::make(m_elementSize);  // private: no copy of the zero tile
        TileReadOnly from(&src, i);
        TileReadWrite to(this, i, TileReadWrite::LazyCheck);
        convertMemory(to.data(), from.data(), m_type, src.m_type, kElements);
    }
}

DataChannel& DataChannel::operator=(const DataChannel& other)
{
    if (this != &other) {
        DataChannel copy(other);
        swap(copy);
    }
    return *this;
}

namespace {

// A channel of this many tiles or more releases them on the worker pool, in parts of
// kReleasePart tiles: the last handles of a channel that the pool's threads have just written
// are lines of other cores (the tile's counter, the first line of its samples, which its memory
// block's free list takes, the descriptor's heap block), 70-90 ns a tile one by one on one
// thread (a 16 Mpx x0.5 channel of 1024 tiles: 70-90 us between two calls of a plane's
// channels), 45-55 ns with the lines asked for ahead and the blocks given back in batches.
constexpr int64_t kPooledReleaseTiles = 256;
constexpr int64_t kReleasePart = 128;
// How many slots ahead the release asks for a tile's descriptor.
constexpr int64_t kReleaseAhead = 8;

// Asks for the line at `p` with the intent to write it (the counter's change, the free list's
// link): PREFETCHW, which processors without it take as a no-op.
inline void fetchForWrite(const void* p) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __asm__ volatile("prefetchw %0" : : "m"(*static_cast<const unsigned char*>(p)));
#else
    __builtin_prefetch(p, 1);
#endif
}

// Releases the handles of slots [begin, end), leaving them empty: the handles of one tile in
// a row (the zero tile of a channel never written) with one counter change, each tile's
// descriptor asked for a few slots ahead.
void releaseHandles(TilePtr* tiles, int64_t begin, int64_t end) noexcept
{
    TileSampleFreeBatch blocks;
    TileDescriptor* run = nullptr;
    uint32_t handles = 0;
    for (int64_t i = begin; i < end; ++i) {
        if (i + kReleaseAhead < end)
            if (const TileDescriptor* t = tiles[i + kReleaseAhead].get()) fetchForWrite(t);
        if (i + kReleaseAhead / 2 < end)
            if (const TileDescriptor* t = tiles[i + kReleaseAhead / 2].get()) fetchForWrite(t->data());
        TileDescriptor* t = tiles[i].detach();
        if (t == run && handles < UINT32_MAX) {
            ++handles;
            continue;
        }
        if (run) run->releaseRefs(handles);
        run = t;
        handles = t ? 1 : 0;
    }
    if (run) run->releaseRefs(handles);
}

// The tiles of one channel to release: slots [0, count) of `tiles`.
struct ReleaseRun {
    TilePtr* tiles;
    int64_t count;
};

// While no pool thread looks for work, a drop releases this many tiles on the caller first, timed,
// and keeps the rest there when releasing them on the caller at that pace would cost less than
// waking the pool: what the pool's threads would save the caller beyond their wake-ups and
// arrivals, about 80 us on a virtual machine (a 1024-tile drop from sleeping threads measured
// 86-136 us on five threads, against 31-37 us on the caller alone for tiles the caller wrote and
// 51-61 us for tiles the pool's threads wrote).
constexpr int64_t kProbeTiles = 64;
constexpr int64_t kWakeNanoseconds = 80000;

// Releases the tiles of `runs`: on the caller when they are few or the pool has one thread, else
// in parts of kReleasePart tiles of one run, every run's parts in one call of the pool (after the
// probe of the caller's cost while the pool's threads sleep). The slots are left empty.
void releaseRuns(const ReleaseRun* runs, int n) noexcept
{
    int64_t total = 0;
    for (int r = 0; r < n; ++r) total += runs[r].count;
    int first = 0;      // the first run not released yet
    int64_t from = 0;   // its first slot not released yet
    const auto onCaller = [&] {
        for (int r = first; r < n; ++r) releaseHandles(runs[r].tiles, r == first ? from : 0, runs[r].count);
    };
    if (total < kPooledReleaseTiles || workThreadCount() <= 1) {
        onCaller();
        return;
    }
    if (pixelPathOptions().costedDrops && lookingPoolThreads() == 0) {
        const auto began = std::chrono::steady_clock::now();
        int64_t probed = 0;
        while (first < n && probed < kProbeTiles) {
            const int64_t take = std::min(runs[first].count - from, kProbeTiles - probed);
            releaseHandles(runs[first].tiles, from, from + take);
            probed += take;
            from += take;
            if (from == runs[first].count) {
                ++first;
                from = 0;
            }
        }
        const int64_t spent =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began).count();
        // The caller's time for the rest, less the share it would still take with the pool.
        const int threads = workThreadCount();
        const double rest = double(spent) / double(std::max<int64_t>(probed, 1)) * double(total - probed);
        if (rest * double(threads - 1) / double(threads) <= double(kWakeNanoseconds) || total - probed < kPooledReleaseTiles) {
            onCaller();
            return;
        }
    }
    try {
        struct Part {
            TilePtr* tiles;
            int64_t begin, end;
        };
        std::vector<Part> parts;
        parts.reserve(size_t(total / kReleasePart) + size_t(n) + 1);
        for (int r = first; r < n; ++r) {
            const int64_t begin = r == first ? from : 0, count = runs[r].count - begin;
            if (count <= 0) continue;
            // As parallelRanges splits one channel: parts of kReleasePart tiles or a little more.
            const int64_t pieces = std::max<int64_t>(count / kReleasePart, 1);
            const int64_t chunk = (count + pieces - 1) / pieces;
            for (int64_t b = begin; b < runs[r].count; b += chunk)
                parts.push_back({runs[r].tiles, b, std::min(runs[r].count, b + chunk)});
        }
        parallelFor(int64_t(parts.size()), [&parts](int64_t k) {
            const Part& p = parts[size_t(k)];
            releaseHandles(p.tiles, p.begin, p.end);
        });
        return;
    } catch (...) {
        // The pool could not take the call (no memory for it): the parts that ran left their
        // slots empty, the rest are released below.
    }
    onCaller();
}

}  // namespace

void DataChannel::releaseOwnTiles() noexcept
{
    const PixelPathOptions paths = pixelPathOptions();
    if (!m_tiles || !paths.pooledRelease) return;  // released slot by slot
    TilePtr* tiles = m_tiles.get();
    const int64_t count = int64_t(m_tilesAcross) * m_tilesDown;
    if (paths.costedDrops) {
        const ReleaseRun run{tiles, count};
        releaseRuns(&run, 1);
        return;
    }
    if (count >= kPooledReleaseTiles && workThreadCount() > 1) {
        try {
            parallelRanges(count, kReleasePart, count / kReleasePart,
                           [tiles](int64_t begin, int64_t end) { releaseHandles(tiles, begin, end); });
            return;
        } catch (...) {
            // The pool could not take the call (no memory for it): the parts that ran left
            // their slots empty, the rest are released below.
        }
    }
    releaseHandles(tiles, 0, count);
}

DataChannel::~DataChannel() { releaseOwnTiles(); }

void DataChannel::forgetTiles() noexcept
{
    m_tiles.reset();  // slot by slot where the release was left to it (pooled release off)
    m_size = SizeT<int>(0, 0);
    m_tilesAcross = 0;
    m_tilesDown = 0;
    m_mayHoldUnchecked.store(false, std::memory_order_relaxed);
}

void DataChannel::releaseTogether(DataChannel* const* channels, int count) noexcept
{
    const auto oneByOne = [&] {
        for (int i = 0; i < count; ++i)
            if (channels[i]) {
                channels[i]->releaseOwnTiles();
                channels[i]->forgetTiles();
            }
    };
    const PixelPathOptions paths = pixelPathOptions();
    if (!paths.gatheredDrops || !paths.pooledRelease) {
        oneByOne();
        return;
    }
    constexpr int kOnStack = 16;
    ReleaseRun stackRuns[kOnStack] = {};
    std::vector<ReleaseRun> heapRuns;
    ReleaseRun* runs = stackRuns;
    if (count > kOnStack) {
        try {
            heapRuns.resize(size_t(count));
            runs = heapRuns.data();
        } catch (...) {
            oneByOne();
            return;
        }
    }
    int n = 0;
    for (int i = 0; i < count; ++i) {
        DataChannel* c = channels[i];
        if (c && c->m_tiles) runs[n++] = {c->m_tiles.get(), int64_t(c->m_tilesAcross) * c->m_tilesDown};
    }
    releaseRuns(runs, n);
    for (int i = 0; i < count; ++i)
        if (channels[i]) channels[i]->forgetTiles();
}

void DataChannel::swap(DataChannel& other)
{
    if (this == &other) return;
    AllSlotsGuard lock;
    std::swap(m_type, other.m_type);
    std::swap(m_elementSize, other.m_elementSize);
    std::swap(m_size, other.m_size);
    std::swap(m_tilesAcross, other.m_tilesAcross);
    std::swap(m_tilesDown, other.m_tilesDown);
    std::swap(m_tiles, other.m_tiles);
    const bool mine = m_mayHoldUnchecked.load(std::memory_order_relaxed);
    m_mayHoldUnchecked.store(other.m_mayHoldUnchecked.load(std::memory_order_relaxed), std::memory_order_relaxed);
    other.m_mayHoldUnchecked.store(mine, std::memory_order_relaxed);
}

void DataChannel::resize(const SizeT<int>& size, bool keep)
{
    DataChannel fresh(size, m_type);
    if (keep) {
        const int across = std::min(m_tilesAcross, fresh.m_tilesAcross);
        const int down = std::min(m_tilesDown, fresh.m_tilesDown);
        for (int r = 0; r < down; ++r)
            for (int c = 0; c < across; ++c) {
                const int n = r * m_tilesAcross + c;
                SlotGuard lock(*this, n);
                settleLocked(n);
                fresh.m_tiles[size_t(r) * fresh.m_tilesAcross + c] = m_tiles[n];
            }
    }
    swap(fresh);
}

RectT<int> DataChannel::tileRect(int n) const
{
    const int across = std::max(m_tilesAcross, 1);
    const int x = (n % across) * kSide, y = (n / across) * kSide;
    return RectT<int>(x, y, x + kSide, y + kSide);
}

// ---------------------------------------------------------------------------------------------
// Tiles

void DataChannel::settleLocked(int n) const
{
    if (m_tiles[n]->monotoneState() == TileDescriptor::JustFoundMonotone)
        MonotoneCache::cacheMonotone(m_tiles[n], m_elementSize);
}

void DataChannel::tileFill(int n, const void* value)
{
    if (!validTile(n)) return;
    TilePtr flat;
    MonotoneCache::getMonotone(flat, m_elementSize, value);
    TilePtr old;
    {
        SlotGuard lock(*this, n);
        old = std::move(m_tiles[n]);
        m_tiles[n] = std::move(flat);
    }
}

void DataChannel::tileCopy(int n, const DataChannel& src, int m)
{
    if (!validTile(n) || !src.validTile(m) || src.m_elementSize != m_elementSize) return;
    TilePtr old;
    if (&src != this && src.lockFreeReads()) {
        // The source's tiles are settled and nobody writes its slots while its read scope lives:
        // only the destination's slot lock is taken (one lock line fewer that the threads of a
        // parallel copy pass between them).
        SlotGuard lock(*this, n);
        if (m_tiles[n].get() == src.m_tiles[m].get()) return;
        old = std::move(m_tiles[n]);
        m_tiles[n] = src.m_tiles[m];
        return;
    }
    SlotPairGuard lock(*this, n, src, m);
    src.settleLocked(m);
    if (m_tiles[n].get() == src.m_tiles[m].get()) return;
    old = std::move(m_tiles[n]);
    m_tiles[n] = src.m_tiles[m];
}

bool DataChannel::isTileMonotone(int n) const
{
    if (!validTile(n)) return false;
    SlotGuard lock(*this, n);
    settleLocked(n);
    return m_tiles[n]->state() == TileDescriptor::Monotone;
}

bool DataChannel::getTileMonotoneValue(int n, void* out) const
{
    if (!validTile(n)) return false;
    if (lockFreeReads()) {
        // Settled tiles that nobody writes while the scope lives, as in a scoped read open.
        const TileDescriptor* t = m_tiles[n].get();
        if (t->state() != TileDescriptor::Unchecked) {
            t->getMonotoneValue(out);
            return t->state() == TileDescriptor::Monotone;
        }
    }
    SlotGuard lock(*this, n);
    settleLocked(n);
    m_tiles[n]->getMonotoneValue(out);
    return m_tiles[n]->state() == TileDescriptor::Monotone;
}

TileDescriptor* DataChannel::pointer_by_number(int n) const
{
    if (!validTile(n)) throw std::out_of_range("DataChannel::pointer_by_number");
    SlotGuard lock(*this, n);
    return m_tiles[n].get();
}

// ---------------------------------------------------------------------------------------------
// Areas

void DataChannel::fillRect(const RectT<int>& rect, const void* value)
{
    if (rect.isEmpty()) return;
    const RectT<int> clip = rect & bounds();
    if (clip.isEmpty()) return;
    const ElementValue v(value, m_elementSize);
    // The tiles' values, compared with v: on the stack for every sample type there is.
    unsigned char haveSmall[16];
    std::vector<unsigned char> haveLarge(m_elementSize > int(sizeof haveSmall) ? size_t(m_elementSize) : 0);
    unsigned char* have = haveLarge.empty() ? haveSmall : haveLarge.data();
    TileReadWrite writer(this, -1, TileReadWrite::LazyCheck);
    // A tile found to hold the value already: the other slots that share it (every slot of a new
    // channel shares the zero tile) are passed over without their slot locks. Nobody reads or
    // writes the channel meanwhile (it is being written), and the tile, held by a slot this call
    // leaves alone, keeps its value.
    const TileDescriptor* holdsValue = nullptr;
    const bool passOver = pixelPathOptions().fillPassOver;
    for (int ty = clip.top / kSide; ty <= (clip.bottom - 1) / kSide; ++ty) {
        for (int tx = clip.left / kSide; tx <= (clip.right - 1) / kSide; ++tx) {
            const int n = ty * m_tilesAcross + tx;
            if (holdsValue && m_tiles[n].get() == holdsValue) continue;
            RectT<int> tr(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide);
            // A rectangle reaching the channel's edge covers the last tiles up to that edge.
            if (rect.right >= m_size.width && tx == m_tilesAcross - 1) tr.right = std::min(tr.right, m_size.width);
            if (rect.bottom >= m_size.height && ty == m_tilesDown - 1) tr.bottom = std::min(tr.bottom, m_size.height);
            if (getTileMonotoneValue(n, have) && std::memcmp(have, v.get(), size_t(m_elementSize)) == 0) {
                if (passOver && m_tiles[n]->state() == TileDescriptor::Monotone) holdsValue = m_tiles[n].get();
                continue;
            }
            if (tr.left >= rect.left && tr.top >= rect.top && tr.right <= rect.right && tr.bottom <= rect.bottom) {
                writer.switchTo(-1);
                tileFill(n, v.get());
                continue;
            }
            const RectT<int> piece = tr & clip;
            writer.switchTo(n);
            fillBySample2D(writer.dataT<unsigned char>() + tileOffset(piece.left, piece.top, m_elementSize), v.get(),
                           m_elementSize, piece.width(), piece.height(), kSide * m_elementSize);
        }
    }
}

namespace {

// One row of ES-byte samples; written around the caches when `streaming` (the destination is
// 64-byte aligned, rows are whole lines).
template <int ES>
inline void putRow(unsigned char* dst, const unsigned char* src, bool streaming)
{
    constexpr size_t rowBytes = size_t(kSide) * ES;
    if (!streaming) {
        std::memcpy(dst, src, rowBytes);
        return;
    }
    for (size_t i = 0; i < rowBytes; i += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 48), d);
    }
}

// A whole tile of kSide x kSide samples of ES bytes from the up to four source tiles src (top
// left, top right, bottom left, bottom right) that hold the area starting shiftX samples right
// of and shiftY rows below the top left tile's corner. Each output row is the window at shiftX
// of the left and right source rows laid side by side in `both`; the rows of a band are laid
// out before any is read back, so that no read waits for the stores that just wrote it. When
// `streaming`, the first and last rows still go through the caches: the writer's quick
// single-value check reads the tile's first and last 64 bytes back as it lets the tile go.
template <int ES>
void joinTile(unsigned char* dst, const unsigned char* const src[4], int shiftX, int shiftY, unsigned char* both,
              bool streaming)
{
    constexpr size_t rowBytes = size_t(kSide) * ES;
    constexpr int band = 16;
    for (int r0 = 0; r0 < kSide; r0 += band) {
        for (int r = r0; r < r0 + band; ++r) {
            const int sy = shiftY + r;
            const int half = sy >= kSide ? 2 : 0;
            const size_t rowOffset = size_t(sy & (kSide - 1)) * rowBytes;
            if (shiftX == 0) {
                putRow<ES>(dst + size_t(r) * rowBytes, src[half] + rowOffset, streaming && r != 0 && r != kSide - 1);
                continue;
            }
            unsigned char* pair = both + size_t(r - r0) * 2 * rowBytes;
            std::memcpy(pair, src[half] + rowOffset, rowBytes);
            std::memcpy(pair + rowBytes, src[half + 1] + rowOffset, rowBytes);
        }
        if (shiftX == 0) continue;
        for (int r = r0; r < r0 + band; ++r)
            putRow<ES>(dst + size_t(r) * rowBytes, both + size_t(r - r0) * 2 * rowBytes + size_t(shiftX) * ES,
                       streaming && r != 0 && r != kSide - 1);
    }
    if (streaming) _mm_sfence();
}

// Destination tiles of one run (see copyTiles).
constexpr int kRunTiles = 8;

// joinTile with AVX-512: each output row straight from the source rows, no band buffer. The
// registers of a row that lie inside the left or the right source row are loaded from it; the one
// that straddles both is the last register of the left row and the first of the right joined by
// a two-source permute. The same bytes.
template <int ES>
__attribute__((target("avx512f,avx512bw"))) void joinTileWide(unsigned char* dst, const unsigned char* const src[4],
                                                              int shiftX, int shiftY, bool streaming)
{
    static_assert(ES == 2 || ES == 4 || ES == 8);
    constexpr int rowBytes = kSide * ES, regs = ES;
    const int b = shiftX * ES, q = b / 64, rem = b % 64;
    const int straddle = rem ? regs - 1 - q : -1;
    // Element i of the joined register is element i + rem / ES of (left register, right register).
    __m512i idx;
    if constexpr (ES == 2)
        idx = _mm512_add_epi16(_mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                                                13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
                               _mm512_set1_epi16(short(rem / 2)));
    else if constexpr (ES == 4)
        idx = _mm512_add_epi32(_mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
                               _mm512_set1_epi32(rem / 4));
    else
        idx = _mm512_add_epi64(_mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0), _mm512_set1_epi64(rem / 8));
    for (int r = 0; r < kSide; ++r) {
        const int sy = shiftY + r;
        const int half = sy >= kSide ? 2 : 0;
        const size_t rowOffset = size_t(sy & (kSide - 1)) * rowBytes;
        const unsigned char* left = src[half] + rowOffset;
        const unsigned char* right = shiftX ? src[half + 1] + rowOffset : left;
        unsigned char* out = dst + size_t(r) * rowBytes;
        const bool around = streaming && r != 0 && r != kSide - 1;
        for (int j = 0; j < regs; ++j) {
            const int start = j * 64 + b;
            __m512i v;
            if (j == straddle) {
                const __m512i l = _mm512_load_si512(left + rowBytes - 64), h = _mm512_load_si512(right);
                if constexpr (ES == 2)
                    v = _mm512_permutex2var_epi16(l, idx, h);
                else if constexpr (ES == 4)
                    v = _mm512_permutex2var_epi32(l, idx, h);
                else
                    v = _mm512_permutex2var_epi64(l, idx, h);
            } else if (start < rowBytes) {
                v = _mm512_loadu_si512(left + start);
            } else {
                v = _mm512_loadu_si512(right + (start - rowBytes));
            }
            if (around)
                _mm512_stream_si512(reinterpret_cast<__m512i*>(out + j * 64), v);
            else
                _mm512_store_si512(out + j * 64, v);
        }
    }
    if (streaming) _mm_sfence();
}

// The same for 8-bit samples (never streamed: see copy()), one register a row: a byte permute
// of the left and right rows; the rows from the upper source tiles, then those from the lower,
// four a step.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void joinTileBytes(unsigned char* dst,
                                                                          const unsigned char* const src[4],
                                                                          int shiftX, int shiftY)
{
    const __m512i idx = _mm512_add_epi8(
        _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40,
                        39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
        _mm512_set1_epi8(char(shiftX)));
    const int upperRows = kSide - shiftY;
    for (int part = 0; part < 2; ++part) {
        const int rows = part ? shiftY : upperRows;
        const unsigned char* left = part ? src[2] : src[0] + size_t(shiftY) * kSide;
        const unsigned char* right = shiftX ? (part ? src[3] : src[1] + size_t(shiftY) * kSide) : left;
        unsigned char* out = dst + (part ? size_t(upperRows) * kSide : 0);
        int r = 0;
        if (shiftX) {
            for (; r + 4 <= rows; r += 4) {
                const unsigned char* l = left + size_t(r) * kSide;
                const unsigned char* h = right + size_t(r) * kSide;
                const __m512i a = _mm512_permutex2var_epi8(_mm512_load_si512(l), idx, _mm512_load_si512(h));
                const __m512i b = _mm512_permutex2var_epi8(_mm512_load_si512(l + 64), idx, _mm512_load_si512(h + 64));
                const __m512i c = _mm512_permutex2var_epi8(_mm512_load_si512(l + 128), idx, _mm512_load_si512(h + 128));
                const __m512i d = _mm512_permutex2var_epi8(_mm512_load_si512(l + 192), idx, _mm512_load_si512(h + 192));
                unsigned char* o = out + size_t(r) * kSide;
                _mm512_store_si512(o, a);
                _mm512_store_si512(o + 64, b);
                _mm512_store_si512(o + 128, c);
                _mm512_store_si512(o + 192, d);
            }
            for (; r < rows; ++r)
                _mm512_store_si512(out + size_t(r) * kSide,
                                   _mm512_permutex2var_epi8(_mm512_load_si512(left + size_t(r) * kSide), idx,
                                                            _mm512_load_si512(right + size_t(r) * kSide)));
        } else {
            for (; r < rows; ++r)
                _mm512_store_si512(out + size_t(r) * kSide, _mm512_load_si512(left + size_t(r) * kSide));
        }
    }
}

// joinTile with AVX2 (processors without the AVX-512 rows): each output row straight from the
// source rows in 32-byte registers, no band buffer. The registers that lie inside the left or
// the right source row are loaded from it; the one that straddles both (when the shift is not a
// multiple of 32 bytes) is joined from the left row's last 32 bytes and the right row's first 32
// by a lane swap and two byte shuffles (the 16-byte lanes of AVX2 shuffle on their own). The
// rows from the upper source tiles, then those from the lower. The same bytes; written around the
// caches as joinTileWide writes them when `Streaming`.
//
// The straddling register is bytes rem..rem + 31 of (l, h), l and h the 32 bytes either side of
// the row boundary. With m = (upper lane of l, lower lane of h), each lane is bytes s.. of the
// lanes (lo, hi) of l, m (rem < 16: `UpperPair` false) or of m, h (rem >= 16), s = rem % 16: one
// shuffle takes lo's bytes (the others zero), the other hi's.
template <int ES, bool Streaming, bool UpperPair>
__attribute__((target("avx2"))) void joinRowsAvx2(unsigned char* dst, const unsigned char* const src[4], int shiftX,
                                                  int shiftY, __m256i idxLo, __m256i idxHi)
{
    constexpr int rowBytes = kSide * ES, regs = rowBytes / 32;
    const int b = shiftX * ES, q = b / 32, rem = b % 32;
    // Registers 0..fromLeft - 1 from the left row, the straddling one (if any), the rest from
    // the right row.
    const int fromLeft = rem ? regs - 1 - q : regs - q;
    const int upperRows = kSide - shiftY;
    for (int part = 0; part < 2; ++part) {
        const int rows = part ? shiftY : upperRows;
        const unsigned char* left = part ? src[2] : src[0] + size_t(shiftY) * rowBytes;
        const unsigned char* right = shiftX ? (part ? src[3] : src[1] + size_t(shiftY) * rowBytes) : left;
        unsigned char* out = dst + (part ? size_t(upperRows) * rowBytes : 0);
        const int outRow0 = part ? upperRows : 0;
        for (int r = 0; r < rows; ++r) {
            const unsigned char* lrow = left + size_t(r) * rowBytes + b;
            const unsigned char* hrow = right + size_t(r) * rowBytes;
            unsigned char* orow = out + size_t(r) * rowBytes;
            const bool around = Streaming && outRow0 + r != 0 && outRow0 + r != kSide - 1;
            const auto put = [&](int j, __m256i v) __attribute__((target("avx2"))) {
                if (around)
                    _mm256_stream_si256(reinterpret_cast<__m256i*>(orow + j * 32), v);
                else
                    _mm256_store_si256(reinterpret_cast<__m256i*>(orow + j * 32), v);
            };
            int j = 0;
            for (; j < fromLeft; ++j) put(j, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lrow + j * 32)));
            if (rem) {
                const __m256i l =
                    _mm256_load_si256(reinterpret_cast<const __m256i*>(left + size_t(r) * rowBytes + rowBytes - 32));
                const __m256i h = _mm256_load_si256(reinterpret_cast<const __m256i*>(hrow));
                const __m256i m = _mm256_permute2x128_si256(l, h, 0x21);
                const __m256i lo = UpperPair ? m : l, hi = UpperPair ? h : m;
                put(j, _mm256_or_si256(_mm256_shuffle_epi8(lo, idxLo), _mm256_shuffle_epi8(hi, idxHi)));
                ++j;
            }
            for (; j < regs; ++j)
                put(j, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hrow + (j * 32 + b - rowBytes))));
        }
    }
    if (Streaming) _mm_sfence();
}

template <int ES>
__attribute__((target("avx2"))) void joinTileAvx2(unsigned char* dst, const unsigned char* const src[4], int shiftX,
                                                  int shiftY, bool streaming)
{
    static_assert(ES == 1 || ES == 2 || ES == 4 || ES == 8);
    const int rem = (shiftX * ES) % 32, s = rem & 15;
    alignas(32) char fromLo[32], fromHi[32];
    for (int k = 0; k < 32; ++k) {
        const int i = (k & 15) + s;
        fromLo[k] = char(i < 16 ? i : 0x80);
        fromHi[k] = char(i >= 16 ? i - 16 : 0x80);
    }
    const __m256i idxLo = _mm256_load_si256(reinterpret_cast<const __m256i*>(fromLo));
    const __m256i idxHi = _mm256_load_si256(reinterpret_cast<const __m256i*>(fromHi));
    const bool upperPair = rem >= 16;
    if constexpr (ES >= 2) {
        if (streaming) {
            if (upperPair)
                joinRowsAvx2<ES, true, true>(dst, src, shiftX, shiftY, idxLo, idxHi);
            else
                joinRowsAvx2<ES, true, false>(dst, src, shiftX, shiftY, idxLo, idxHi);
            return;
        }
    }
    if (upperPair)
        joinRowsAvx2<ES, false, true>(dst, src, shiftX, shiftY, idxLo, idxHi);
    else
        joinRowsAvx2<ES, false, false>(dst, src, shiftX, shiftY, idxLo, idxHi);
}

// endsUniform (below) with AVX2.
__attribute__((target("avx2"))) bool endsUniformAvx2(const unsigned char* tile, int es)
{
    __m256i e;
    switch (es) {
    case 1: e = _mm256_set1_epi8(char(tile[0])); break;
    case 2: {
        uint16_t v;
        std::memcpy(&v, tile, 2);
        e = _mm256_set1_epi16(short(v));
        break;
    }
    case 4: {
        uint32_t v;
        std::memcpy(&v, tile, 4);
        e = _mm256_set1_epi32(int(v));
        break;
    }
    default: {
        uint64_t v;
        std::memcpy(&v, tile, 8);
        e = _mm256_set1_epi64x((long long)v);
        break;
    }
    }
    const __m256i* first = reinterpret_cast<const __m256i*>(tile);
    const __m256i* last = reinterpret_cast<const __m256i*>(tile + size_t(es) * kElements - 64);
    const __m256i same = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_load_si256(first), e), _mm256_cmpeq_epi8(_mm256_load_si256(first + 1), e)),
        _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_load_si256(last), e), _mm256_cmpeq_epi8(_mm256_load_si256(last + 1), e)));
    return _mm256_movemask_epi8(same) == -1;
}

// Whether the first and last 64 bytes of a tile of ES-byte samples all hold its first sample:
// the writer's quick single-value check (its first and last max(64 / ES, 3) samples against one
// value), on rows just written.
__attribute__((target("avx512f,avx512bw"))) bool endsUniform(const unsigned char* tile, int es)
{
    __m512i e;
    switch (es) {
    case 1: e = _mm512_set1_epi8(char(tile[0])); break;
    case 2: {
        uint16_t v;
        std::memcpy(&v, tile, 2);
        e = _mm512_set1_epi16(short(v));
        break;
    }
    case 4: {
        uint32_t v;
        std::memcpy(&v, tile, 4);
        e = _mm512_set1_epi32(int(v));
        break;
    }
    default: {
        uint64_t v;
        std::memcpy(&v, tile, 8);
        e = _mm512_set1_epi64((long long)v);
        break;
    }
    }
    const __m512i first = _mm512_load_si512(tile);
    const __m512i last = _mm512_load_si512(tile + size_t(es) * kElements - 64);
    return (_mm512_cmpneq_epi8_mask(first, e) | _mm512_cmpneq_epi8_mask(last, e)) == 0;
}

// Which rows straight from the source tiles a copy's whole unaligned tiles of es-byte samples
// take on this processor (None: the rows joined through a band buffer).
enum class DirectRows { None, Avx2, Avx512 };

DirectRows directRowsFor(int es, const PixelPathOptions& paths)
{
    if (!paths.fastUnalignedCopies || (es != 1 && es != 2 && es != 4 && es != 8)) return DirectRows::None;
    if (es == 1 ? cpuHasAVX512VBMI() : cpuHasAVX512BW()) return DirectRows::Avx512;
    if (paths.avx2UnalignedRows && cpuHasAVX2()) return DirectRows::Avx2;
    return DirectRows::None;
}

// The direct rows of one whole destination tile (see copyWholeTileUnaligned); `rows` not None.
void joinFromSlots(DirectRows rows, unsigned char* dst, const unsigned char* const src[4], int shiftX, int shiftY,
                   int es, bool streaming)
{
    if (rows == DirectRows::Avx2) {
        switch (es) {
        case 1: joinTileAvx2<1>(dst, src, shiftX, shiftY, streaming); break;
        case 2: joinTileAvx2<2>(dst, src, shiftX, shiftY, streaming); break;
        case 4: joinTileAvx2<4>(dst, src, shiftX, shiftY, streaming); break;
        default: joinTileAvx2<8>(dst, src, shiftX, shiftY, streaming); break;
        }
        return;
    }
    switch (es) {
    case 1: joinTileBytes(dst, src, shiftX, shiftY); break;
    case 2: joinTileWide<2>(dst, src, shiftX, shiftY, streaming); break;
    case 4: joinTileWide<4>(dst, src, shiftX, shiftY, streaming); break;
    default: joinTileWide<8>(dst, src, shiftX, shiftY, streaming); break;
    }
}

bool endsUniformFor(DirectRows rows, const unsigned char* tile, int es)
{
    return rows == DirectRows::Avx2 ? endsUniformAvx2(tile, es) : endsUniform(tile, es);
}

// Rows of `bytes` bytes (at most a tile row), `stride` bytes apart in both: whole 64-byte pieces
// and a masked last piece, which touches no byte past the row (the convertMemory2D of one type
// it stands for copies row by row with memcpy).
__attribute__((target("avx512f,avx512bw"))) void copyRowsMasked(unsigned char* dst, const unsigned char* src,
                                                                size_t bytes, int rows, size_t stride)
{
    const size_t whole = bytes / 64, rest = bytes % 64;
    const __mmask64 last = rest ? ~0ull >> (64 - rest) : 0;
    for (int r = 0; r < rows; ++r) {
        const unsigned char* in = src + size_t(r) * stride;
        unsigned char* out = dst + size_t(r) * stride;
        for (size_t k = 0; k < whole; ++k) _mm512_storeu_si512(out + k * 64, _mm512_loadu_si512(in + k * 64));
        if (rest) _mm512_mask_storeu_epi8(out + whole * 64, last, _mm512_maskz_loadu_epi8(last, in + whole * 64));
    }
}

// copyRowsMasked with AVX2 (rows of `bytes` bytes, 1 to a tile row): whole 32-byte pieces and a
// last piece that overlaps the one before it (the same bytes written twice), rows under 32 bytes
// as two overlapping moves of their first and last bytes; no byte past the row is touched.
__attribute__((target("avx2"))) void copyRowsAvx2(unsigned char* dst, const unsigned char* src, size_t bytes,
                                                  int rows, size_t stride)
{
    const auto pair = [&]<typename T>(unsigned char* out, const unsigned char* in) {
        T head, tail;
        std::memcpy(&head, in, sizeof(T));
        std::memcpy(&tail, in + bytes - sizeof(T), sizeof(T));
        std::memcpy(out, &head, sizeof(T));
        std::memcpy(out + bytes - sizeof(T), &tail, sizeof(T));
    };
    for (int r = 0; r < rows; ++r) {
        const unsigned char* in = src + size_t(r) * stride;
        unsigned char* out = dst + size_t(r) * stride;
        if (bytes >= 32) {
            size_t k = 0;
            for (; k + 32 <= bytes; k += 32)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k)));
            if (k < bytes)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + bytes - 32),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + bytes - 32)));
        } else if (bytes >= 16) {
            const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + bytes - 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), head);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + bytes - 16), tail);
        } else if (bytes >= 8) {
            pair.template operator()<uint64_t>(out, in);
        } else if (bytes >= 4) {
            pair.template operator()<uint32_t>(out, in);
        } else if (bytes >= 2) {
            pair.template operator()<uint16_t>(out, in);
        } else {
            out[0] = in[0];
        }
    }
}

// The source tiles `need` (-1: none) of one destination tile, each through the reader of
// `corners` that holds it already where one does (a tile is the right-hand or lower source of one
// destination tile and the left-hand or upper source of the next), else through a reader that no
// other tile needs; their samples into src. False when one is missing or known to hold one
// value (settled when its reader opened it): such tiles take the general road, which fills from
// the value.
bool openCorners(const int (&need)[4], DataChannel::TileReadOnly (&corners)[4], const unsigned char* (&src)[4])
{
    DataChannel::TileReadOnly* use[4] = {};
    bool taken[4] = {};
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < 4 && need[k] >= 0; ++r)
            if (!taken[r] && corners[r].isOpen() && corners[r].number() == need[k]) {
                use[k] = &corners[r];
                taken[r] = true;
                break;
            }
    for (int k = 0; k < 4; ++k) {
        if (need[k] < 0) continue;
        if (!use[k]) {
            int r = 0;
            while (taken[r]) ++r;
            taken[r] = true;
            use[k] = &corners[r];
            use[k]->switchTo(need[k]);
        }
        if (!use[k]->isOpen() || use[k]->tile()->state() == TileDescriptor::Monotone) return false;
        src[k] = use[k]->dataT<unsigned char>();
    }
    return true;
}

}  // namespace

bool DataChannel::copyWholeTileUnaligned(TileReadWrite& writer, int dn, const DataChannel& from,
                                         const RectT<int>& sPart, TileReadOnly (&corners)[4],
                                         bool streaming)
{
    // Room for one band of 16 row pairs of the widest sample.
    alignas(16) unsigned char band[16 * 2 * kSide * 8];
    const int es = m_elementSize;
    if (es != 1 && es != 2 && es != 4 && es != 8) return false;
    const int shiftX = sPart.left & (kSide - 1), shiftY = sPart.top & (kSide - 1);
    const int stx = sPart.left / kSide, sty = sPart.top / kSide;
    const int across = shiftX ? 2 : 1, down = shiftY ? 2 : 1;
    // The source tiles: top left, top right, bottom left, bottom right (-1: not needed).
    int need[4] = {-1, -1, -1, -1};
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i) need[j * 2 + i] = (sty + j) * from.m_tilesAcross + stx + i;
    const PixelPathOptions paths = pixelPathOptions();
    const DirectRows rows = directRowsFor(es, paths);
    const bool wide = rows != DirectRows::None;
    const bool direct = wide && paths.directUnalignedTiles;
    const unsigned char* src[4] = {};
    // Under a read scope the slots hold settled tiles that the channel's handles keep: the
    // samples are taken straight from the slots, as a read accessor opened now would take them,
    // with no accessor moved.
    bool fromSlots = direct && from.lockFreeReads();
    for (int k = 0; k < 4 && fromSlots; ++k) {
        if (need[k] < 0) continue;
        const TileDescriptor* t = from.m_tiles[need[k]].get();
        const int32_t state = t->state();
        if (state == TileDescriptor::Monotone) return false;
        if (state == TileDescriptor::Unchecked) fromSlots = false;
        src[k] = t->data();
    }
    if (!fromSlots && !openCorners(need, corners, src)) return false;
    // The rows below write every sample of the tile: a shared tile is replaced without its
    // samples being copied first.
    writer.switchTo(dn, direct ? TileReadWrite::OverwriteAll : TileReadWrite::KeepSamples);
    unsigned char* dst = writer.dataT<unsigned char>();
    if (wide) {
        joinFromSlots(rows, dst, src, shiftX, shiftY, es, streaming);
        // The tile lies inside the channel (the destination rectangle covers it); its quick
        // single-value check on the rows just written.
        if (direct) writer.finishChecked(endsUniformFor(rows, dst, es));
        return true;
    }
    switch (es) {
    case 1: joinTile<1>(dst, src, shiftX, shiftY, band, streaming); break;
    case 2: joinTile<2>(dst, src, shiftX, shiftY, band, streaming); break;
    case 4: joinTile<4>(dst, src, shiftX, shiftY, band, streaming); break;
    default: joinTile<8>(dst, src, shiftX, shiftY, band, streaming); break;
    }
    return true;
}

void DataChannel::copy(const DataChannel& src, const RectT<int>& srcRect, const PointT<int>& dstPoint)
{
    RectT<int> s = srcRect & src.bounds();
    if (srcRect.isEmpty() || s.isEmpty()) return;
    const int64_t dx64 = int64_t(dstPoint.x) - srcRect.left, dy64 = int64_t(dstPoint.y) - srcRect.top;
    // Destination rectangle in 64-bit, then clipped to this channel.
    const int64_t l = std::max<int64_t>(s.left + dx64, 0), t = std::max<int64_t>(s.top + dy64, 0);
    const int64_t r = std::min<int64_t>(s.right + dx64, m_size.width), b = std::min<int64_t>(s.bottom + dy64, m_size.height);
    if (l >= r || t >= b) return;
    const RectT<int> d{int(l), int(t), int(r), int(b)};
    // Source position = destination position + off.
    const int offX = int(-dx64), offY = int(-dy64);

    // Copying a channel onto itself reads from a snapshot, so overlapping areas come out as
    // copies of the original samples.
    DataChannel snapshot;
    const DataChannel* from = &src;
    if (&src == this) {
        snapshot = src;
        from = &snapshot;
    }

    // A copy larger than the caches writes whole destination tiles of wide samples around them:
    // nothing of it would stay cached, and the stores then need no read of the old samples.
    // (8-bit tiles of 4 KiB measured slower so: each tile's stores must drain before the
    // locked counts of the next tile's accessors.)
    const bool large = int64_t(d.width()) * d.height() * m_elementSize >= (int64_t(16) << 20);
    const bool streaming = m_elementSize >= 2 && large;
    const bool runs = large || pixelPathOptions().unalignedTileRunsAtAnySize;
    const RectT<int> tiles(d.left / kSide, d.top / kSide, (d.right - 1) / kSide + 1, (d.bottom - 1) / kSide + 1);
    const int64_t count = int64_t(tiles.width()) * tiles.height();
    // Parts of at least 64 tiles (256 KiB of 8-bit samples, about ten microseconds), at most 64
    // of them; each part writes only its own destination tiles, so the bits never depend on the
    // split.
    constexpr int64_t kPartTiles = 64, kMaxParts = 64;
    const bool fast = pixelPathOptions().fastUnalignedCopies;
    // The source is only read meanwhile: a read scope lets the parts open its tiles without
    // locks. Only when it costs nothing to begin (no tile of the source waits for its
    // single-value check).
    std::optional<ReadScope> scope;
    if (fast && !from->m_mayHoldUnchecked.load(std::memory_order_acquire)) scope.emplace(from);
    if (!fast || count < 2 * kPartTiles) {
        copyTiles(*from, d, tiles, 0, count, offX, offY, streaming, runs);
        return;
    }
    parallelRanges(count, kPartTiles, std::min(count / kPartTiles, kMaxParts), [&](int64_t first, int64_t last) {
        ReleaseBatch batch;
        copyTiles(*from, d, tiles, first, last, offX, offY, streaming, runs);
    });
}

bool DataChannel::sourcesFromSlots(const DataChannel& from, const RectT<int>& sPart, const unsigned char* (&src)[4])
{
    const int shiftX = sPart.left & (kSide - 1), shiftY = sPart.top & (kSide - 1);
    const int stx = sPart.left / kSide, sty = sPart.top / kSide;
    const int across = shiftX ? 2 : 1, down = shiftY ? 2 : 1;
    for (int k = 0; k < 4; ++k) src[k] = nullptr;
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i) {
            const TileDescriptor* t = from.m_tiles[(sty + j) * from.m_tilesAcross + stx + i].get();
            const int32_t state = t->state();
            if (state == TileDescriptor::Monotone || state == TileDescriptor::Unchecked) return false;
            src[j * 2 + i] = t->data();
        }
    return true;
}

void DataChannel::copyTiles(const DataChannel& src, const RectT<int>& d, const RectT<int>& tiles, int64_t first,
                            int64_t last, int offX, int offY, bool streaming, bool runs)
{
    const DataChannel* from = &src;
    const bool sameType = from->m_type == m_type;
    const int des = m_elementSize, ses = from->m_elementSize;
    std::vector<unsigned char> flat(static_cast<size_t>(std::max(ses, 4))), flatConv(size_t(std::max(des, 4)));
    TileReadWrite writer(this, -1, TileReadWrite::LazyCheck);
    TileReadOnly reader(from, -1);
    TileReadOnly corners[4] = {TileReadOnly(from, -1), TileReadOnly(from, -1), TileReadOnly(from, -1),
                               TileReadOnly(from, -1)};
    const int64_t across = tiles.width();
    const PixelPathOptions paths = pixelPathOptions();
    const bool fast = paths.fastUnalignedCopies;
    const bool rowsMasked = fast && cpuHasAVX512BW();
    const bool rowsAvx2 = fast && !rowsMasked && paths.avx2UnalignedRows && cpuHasAVX2();
    const bool direct = fast && paths.directUnalignedTiles;
    // Destination tile dn's samples from the area sPart of the source, piece by piece of the source
    // tiles under it, through `w` (the road of every tile that is not a whole one from source tiles
    // that all hold samples): flat source tiles by their value, others by their rows.
    const auto pieces = [&](TileReadWrite& w, int dn, const RectT<int>& sPart) {
        for (int sty = sPart.top / kSide; sty <= (sPart.bottom - 1) / kSide; ++sty) {
            for (int stx = sPart.left / kSide; stx <= (sPart.right - 1) / kSide; ++stx) {
                const int sn = sty * from->m_tilesAcross + stx;
                const RectT<int> sp =
                    RectT<int>(stx * kSide, sty * kSide, stx * kSide + kSide, sty * kSide + kSide) & sPart;
                if (sp.isEmpty()) continue;
                const RectT<int> dp = sp.translated(-offX, -offY);
                w.switchTo(dn);
                unsigned char* dst = w.dataT<unsigned char>() + tileOffset(dp.left, dp.top, des);
                if (from->getTileMonotoneValue(sn, flat.data())) {
                    const unsigned char* value = flat.data();
                    if (!sameType) {
                        if (!convertMemory(flatConv.data(), flat.data(), m_type, from->m_type, 1)) continue;
                        value = flatConv.data();
                    }
                    fillBySample2D(dst, value, des, dp.width(), dp.height(), kSide * des);
                } else {
                    reader.switchTo(sn);
                    const unsigned char* sp0 = reader.dataT<unsigned char>() + tileOffset(sp.left, sp.top, ses);
                    if (sameType && rowsMasked) {
                        copyRowsMasked(dst, sp0, size_t(dp.width()) * des, dp.height(), size_t(kSide) * des);
                        continue;
                    }
                    if (sameType && rowsAvx2) {
                        copyRowsAvx2(dst, sp0, size_t(dp.width()) * des, dp.height(), size_t(kSide) * des);
                        continue;
                    }
                    convertMemory2D(dst, sp0, m_type, from->m_type, dp.width(), dp.height(), des, ses, kSide * des,
                                    kSide * ses);
                }
            }
        }
    };
    // The tile's column and row, stepped along (no division per tile).
    int ty = tiles.top + int(first / across), tx = tiles.left + int(first % across) - 1;
    const auto step = [&] {
        if (++tx == tiles.right) {
            tx = tiles.left;
            ++ty;
        }
    };
    const DirectRows rows = directRowsFor(des, paths);
    const bool wide = rows != DirectRows::None;
    if (runs && direct && wide && sameType && paths.unalignedTileRuns &&
        ((offX & (kSide - 1)) != 0 || (offY & (kSide - 1)) != 0) && from->lockFreeReads()) {
        // Runs of destination tiles: the writers of a run's tiles opened first, then the rows of all
        // of them, then the writers let go. Each open and let-go changes a locked counter, which
        // waits until every store before it has drained (those around the caches: until they have
        // reached memory); so the rows of a run drain once instead of once a tile. The tiles are
        // independent (each written by its own writer from the source alone): the same bits and
        // states in any order. Only for copies larger than the caches: where the stores stay
        // cached they drain quickly, and the runs measured a few per cent slower (1 Mpx).
        TileReadWrite writers[kRunTiles];
        for (TileReadWrite& w : writers) w = TileReadWrite(this, -1, TileReadWrite::LazyCheck);
        struct RunTile {
            int dn;
            bool whole;  // whole and from source tiles that all hold samples: rows straight from them
            bool uniform;
            RectT<int> sPart;
            const unsigned char* src[4];
        };
        RunTile run[kRunTiles];
        for (int64_t i = first; i < last;) {
            const int count = int(std::min<int64_t>(kRunTiles, last - i));
            for (int k = 0; k < count; ++k) {
                step();
                RunTile& t = run[k];
                t.dn = ty * m_tilesAcross + tx;
                if (i + k + kRunTiles < last && tx + kRunTiles < tiles.right) {
                    // The descriptors of the tile one run on, as the tile-by-tile loop asks for them
                    // (within this part: another part's slots are being written by its thread).
                    const int sx = (tx + kRunTiles) * kSide + offX, sy = ty * kSide + offY;
                    if (sx >= 0 && sy >= 0)
                        for (int j = 0; j < 2; ++j)
                            for (int c = 0; c < 2; ++c)
                                if (sx / kSide + c < from->m_tilesAcross)
                                    from->fetchTile((sy / kSide + j) * from->m_tilesAcross + sx / kSide + c);
                    __builtin_prefetch(&slotLock(this, t.dn + kRunTiles), 1);
                    __builtin_prefetch(m_tiles[t.dn + kRunTiles].get(), 1);
                }
                const RectT<int> dPart =
                    RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & d;
                t.sPart = dPart.translated(offX, offY);
                t.whole = dPart.width() == kSide && dPart.height() == kSide && sourcesFromSlots(*from, t.sPart, t.src);
                writers[k].switchTo(t.dn, t.whole ? TileReadWrite::OverwriteAll : TileReadWrite::KeepSamples);
            }
            for (int k = 0; k < count; ++k) {
                RunTile& t = run[k];
                if (!t.whole) {
                    pieces(writers[k], t.dn, t.sPart);
                    continue;
                }
                unsigned char* dst = writers[k].dataT<unsigned char>();
                joinFromSlots(rows, dst, t.src, t.sPart.left & (kSide - 1), t.sPart.top & (kSide - 1), des,
                              streaming);
                t.uniform = endsUniformFor(rows, dst, des);
            }
            for (int k = 0; k < count; ++k) {
                if (run[k].whole)
                    writers[k].finishChecked(run[k].uniform);
                else
                    writers[k].switchTo(-1);
            }
            i += count;
        }
        return;
    }
    for (int64_t i = first; i < last; ++i) {
        step();
        const int dn = ty * m_tilesAcross + tx;
        if (fast && i + 2 < last && tx + 2 < tiles.right) {
            // The descriptors of the tiles two destination tiles on (source tiles under a read
            // scope only; the destination's own slot is this part's), so that their opens and
            // single-value looks need not wait for memory.
            const int sx = (tx + 2) * kSide + offX, sy = ty * kSide + offY;
            if (sx >= 0 && sy >= 0)
                for (int j = 0; j < 2; ++j)
                    for (int k = 0; k < 2; ++k)
                        if (sx / kSide + k < from->m_tilesAcross)
                            from->fetchTile((sy / kSide + j) * from->m_tilesAcross + sx / kSide + k);
            if (direct) {
                // The destination's lock word and descriptor, both about to be changed by the
                // writer's open: asked for in the exclusive state.
                __builtin_prefetch(&slotLock(this, dn + 2), 1);
                __builtin_prefetch(m_tiles[dn + 2].get(), 1);
            } else {
                __builtin_prefetch(m_tiles[dn + 2].get());
            }
        }
        const RectT<int> dPart = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & d;
        const RectT<int> sPart = dPart.translated(offX, offY);
        // A whole destination tile from one whole, aligned source tile: share it.
        if (dPart.width() == kSide && dPart.height() == kSide && (sPart.left & (kSide - 1)) == 0 &&
            (sPart.top & (kSide - 1)) == 0 && des == ses) {
            writer.switchTo(-1);
            tileCopy(dn, *from, (sPart.top / kSide) * from->m_tilesAcross + sPart.left / kSide);
            continue;
        }
        // A whole destination tile from up to four unaligned source tiles that all hold
        // samples: rows put together from fixed-size pieces.
        if (sameType && dPart.width() == kSide && dPart.height() == kSide &&
            copyWholeTileUnaligned(writer, dn, *from, sPart, corners, streaming))
            continue;
        pieces(writer, dn, sPart);
    }
}

int DataChannel::monotoneOver(const RectT<int>& rect, unsigned char* value, bool haveRef) const
{
    const RectT<int> clip = rect & bounds();
    if (rect.isEmpty() || clip.isEmpty()) return -1;
    const int es = m_elementSize;
    ElementBytes flatBytes(es);
    unsigned char* flat = flatBytes.data();
    TileReadOnly reader(this, -1);
    for (int ty = clip.top / kSide; ty <= (clip.bottom - 1) / kSide; ++ty) {
        for (int tx = clip.left / kSide; tx <= (clip.right - 1) / kSide; ++tx) {
            const int n = ty * m_tilesAcross + tx;
            if (getTileMonotoneValue(n, flat)) {
                if (!haveRef) {
                    std::memcpy(value, flat, size_t(es));
                    haveRef = true;
                } else if (std::memcmp(value, flat, size_t(es)) != 0) {
                    return 0;
                }
                continue;
            }
            // Not known flat: compare the samples of the tile's part of the rectangle.
            const RectT<int> piece = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & clip;
            reader.switchTo(n);
            const unsigned char* base = reader.dataT<unsigned char>() + tileOffset(piece.left, piece.top, es);
            if (!haveRef) {
                std::memcpy(value, base, size_t(es));
                haveRef = true;
            }
            for (int y = 0; y < piece.height(); ++y) {
                const unsigned char* row = base + size_t(y) * kSide * es;
                for (int x = 0; x < piece.width(); ++x)
                    if (std::memcmp(row + size_t(x) * es, value, size_t(es)) != 0) return 0;
            }
        }
    }
    return 1;
}

bool DataChannel::isMonotone(const RectT<int>& rect, void* value) const
{
    ElementBytes valueBytes(m_elementSize);
    unsigned char* v = valueBytes.data();
    if (monotoneOver(rect, v, false) != 1) return false;
    if (value) std::memcpy(value, v, size_t(m_elementSize));
    return true;
}

bool DataChannel::isMonotone(const tRegion<int>& region, void* value) const
{
    std::vector<unsigned char> v(static_cast<size_t>(std::max(m_elementSize, 4)));
    bool any = false;
    for (const RectT<int>& r : region) {
        const int res = monotoneOver(r, v.data(), any);
        if (res == 0) return false;
        if (res == 1) any = true;
    }
    if (!any) return false;
    if (value) std::memcpy(value, v.data(), size_t(m_elementSize));
    return true;
}

bool DataChannel::isMonotone(void* value) const { return isMonotone(bounds(), value); }

void DataChannel::fastAddDifferences(const DataChannel& other, tRegion<int>& region) const
{
    if (&other == this) return;
    const RectT<int> all = bounds();
    if (other.m_size != m_size) {
        region.Include(all);
        return;
    }
    if (region.rectCount() == 1 && *region.begin() == all) return;
    {
        const int count = tileCount();
        for (int n = 0; n < count; ++n) {
            SlotPairGuard lock(*this, n, other, n);
            settleLocked(n);
            other.settleLocked(n);
            if (m_tiles[n].get() != other.m_tiles[n].get()) region.Include(tileRect(n));
        }
    }
    region.ClipTo(all);
}

// ---------------------------------------------------------------------------------------------
// Accessors

DataChannel::TileReadOnly::TileReadOnly(const DataChannel* channel, int n) : m_channel(channel) { open(n); }

DataChannel::TileReadOnly::TileReadOnly(const TileReadOnly& other)
    : m_channel(other.m_channel), m_number(other.m_number), m_data(other.m_data), m_tile(other.m_tile),
      m_counted(other.m_counted)
{
    if (m_tile && m_counted) m_tile->lock(TileDescriptor::ReadLock);
}

DataChannel::TileReadOnly& DataChannel::TileReadOnly::operator=(const TileReadOnly& other)
{
    if (other.m_tile && other.m_counted) other.m_tile->lock(TileDescriptor::ReadLock);
    TileDescriptor* old = m_tile;
    const bool oldCounted = m_counted;
    m_channel = other.m_channel;
    m_number = other.m_number;
    m_data = other.m_data;
    m_tile = other.m_tile;
    m_counted = other.m_counted;
    if (old && oldCounted) old->unlock(TileDescriptor::ReadLock);
    return *this;
}

DataChannel::TileReadOnly::~TileReadOnly() { close(); }

void DataChannel::TileReadOnly::close()
{
    if (m_tile && m_counted) m_tile->unlock(TileDescriptor::ReadLock);
    m_tile = nullptr;
    m_data = nullptr;
    m_number = -1;
    m_counted = false;
}

void DataChannel::TileReadOnly::open(int n)
{
    if (!m_channel || !m_channel->validTile(n)) {
        m_number = -1;
        return;
    }
    if (m_channel->lockFreeReads()) {
        // Every tile was settled when the scope began and the channel is not written while it
        // lives: the slot holds its tile, which the channel's handle keeps alive.
        TileDescriptor* t = m_channel->m_tiles[n].get();
        if (t->state() != TileDescriptor::Unchecked) {
            m_tile = t;
            m_data = t->data();
            m_number = n;
            m_counted = false;
            return;
        }
    }
    SlotGuard lock(*m_channel, n);
    m_channel->settleLocked(n);
    TileDescriptor* t = m_channel->m_tiles[n].get();
    t->lock(TileDescriptor::ReadLock);
    m_tile = t;
    m_data = t->data();
    m_number = n;
    m_counted = true;
}

void DataChannel::TileReadOnly::switchTo(int n)
{
    if (m_tile && n == m_number) return;
    close();
    open(n);
}

void DataChannel::TileReadOnly::getMonotoneValue(void* out) const
{
    if (m_tile) m_tile->getMonotoneValue(out);
}

DataChannel::TileReadWrite::TileReadWrite(DataChannel* channel, int n, MonotoneStrategy strategy)
    : m_channel(channel), m_strategy(strategy)
{
    open(n);
}

DataChannel::TileReadWrite::TileReadWrite(DataChannel* channel, int n, MonotoneStrategy strategy, Samples samples)
    : m_channel(channel), m_strategy(strategy)
{
    open(n, samples == OverwriteAll);
}

DataChannel::TileReadWrite::TileReadWrite(const TileReadWrite& other)
    : m_channel(other.m_channel), m_data(other.m_data), m_tile(other.m_tile), m_number(other.m_number),
      m_strategy(other.m_strategy)
{
    if (m_tile) m_tile->lock(TileDescriptor::WriteLock);
}

DataChannel::TileReadWrite& DataChannel::TileReadWrite::operator=(const TileReadWrite& other)
{
    if (this == &other) return *this;
    if (other.m_tile) other.m_tile->lock(TileDescriptor::WriteLock);
    done();
    m_channel = other.m_channel;
    m_data = other.m_data;
    m_tile = other.m_tile;
    m_number = other.m_number;
    m_strategy = other.m_strategy;
    return *this;
}

DataChannel::TileReadWrite::~TileReadWrite() { done(); }

void DataChannel::TileReadWrite::open(int n, bool overwrite)
{
    if (!m_channel || !m_channel->validTile(n)) {
        m_number = -1;
        m_tile = nullptr;
        m_data = nullptr;
        return;
    }
    TilePtr old;  // a shared tile given up, released after the slot lock
    const PixelPathOptions paths = pixelPathOptions();
    const bool fast = paths.readScopes;
    // A writer that overwrites the whole tile makes its fresh tile before it takes the slot lock
    // (the tile's samples come from the pool, under the pool's own lock): the slot locks of
    // other writers' tiles that hash to the same word are not held up meanwhile. A fresh tile
    // the slot turns out not to need stays for the next overwriting open.
    if (m_spare && m_spare->elementSize() != m_channel->m_elementSize) m_spare = TilePtr();
    if (fast && overwrite && !m_spare && paths.freshTilesBeforeLock)
        m_spare = TilePtr(TileDescriptor::make(m_channel->m_elementSize));
    {
        SlotGuard lock(*m_channel, n);
        m_number = n;
        TilePtr& slot = m_channel->m_tiles[n];
        // A tile whose handle the thread's batch holds is shared: its counter, whose line every
        // writing thread's batch changes, is not read (a miss on nearly every open on five
        // threads).
        if (!fast || (!(paths.batchHeldShared && ReleaseBatch::holds(slot.get())) && slot->refCount() < 2)) {
            m_tile = slot.get();
            m_tile->lock(TileDescriptor::WriteLock);
            prepareForWrite(overwrite);
            return;
        }
        // Another channel (or the single-value cache) shares the tile, so nobody writes it: the
        // slot's handle keeps it alive while it is copied, and the private copy replaces it
        // without a write lock on it. A tile shared by every new channel (the zero tile) sees
        // one release (or a share of a batch's) instead of five counter changes from every
        // thread that writes.
        TilePtr fresh = m_spare ? std::move(m_spare) : TilePtr(TileDescriptor::make(m_channel->m_elementSize));
        fresh->lock(TileDescriptor::WriteLock);
        if (!overwrite) std::memcpy(fresh->data(), slot->data(), size_t(m_channel->m_elementSize) * kElements);
        old = std::move(slot);
        slot = std::move(fresh);
        m_tile = slot.get();
        m_tile->setMonotone(false);
        m_data = m_tile->data();
    }
    ReleaseBatch::take(old);
}

void DataChannel::TileReadWrite::switchTo(int n, Samples samples)
{
    if (m_tile && n == m_number) return;
    done();
    open(n, samples == OverwriteAll);
}

void DataChannel::TileReadWrite::finishChecked(bool endsUniform)
{
    TileDescriptor* t = m_tile;
    if (!t) return;
    if (m_strategy == CheckAtOnce || t->writeLocks() != 1) {
        done();
        return;
    }
    m_tile = nullptr;
    m_data = nullptr;
    m_number = -1;
    // done()'s lazy check of a tile inside the channel, its answer given.
    if (endsUniform) {
        t->markUnchecked();
        m_channel->noteUnchecked();
    }
    t->unlock(TileDescriptor::WriteLock);
}

// Called under the channel's lock with a write lock on the channel's tile m_number.
void DataChannel::TileReadWrite::prepareForWrite(bool overwrite)
{
    TilePtr& slot = m_channel->m_tiles[m_number];
    if (slot->refCount() >= 2) {
        TilePtr old = slot;  // keeps the old tile while its data is copied
        TilePtr fresh(TileDescriptor::make(m_channel->m_elementSize));
        fresh->lock(TileDescriptor::WriteLock);
        if (!overwrite) std::memcpy(fresh->data(), old->data(), size_t(m_channel->m_elementSize) * kElements);
        slot = std::move(fresh);
        old->unlock(TileDescriptor::WriteLock);
        m_tile = slot.get();
    }
    m_tile->setMonotone(false);
    m_data = m_tile->data();
}

void DataChannel::TileReadWrite::done()
{
    TileDescriptor* t = m_tile;
    if (!t) return;
    const int n = m_number;
    DataChannel* ch = m_channel;
    m_tile = nullptr;
    m_data = nullptr;
    m_number = -1;

    if (t->writeLocks() != 1) {  // another writer of this thread still holds the tile
        t->unlock(TileDescriptor::WriteLock);
        return;
    }
    const int es = ch->m_elementSize;
    const int across = ch->m_tilesAcross, down = ch->m_tilesDown;
    const int col = n % across, row = n / across;
    const bool partial = (col == across - 1 && ch->m_size.width % kSide != 0) ||
                         (row == down - 1 && ch->m_size.height % kSide != 0);
    if (partial) {
        const RectT<int> inside = clippedTileRect(ch->tileRect(n), ch->m_size);
        if (!t->checkMonotone(es, inside)) {
            t->unlock(TileDescriptor::WriteLock);
            return;
        }
        // The value copied out of the tile (on the stack for every sample type there is).
        unsigned char small[16];
        std::vector<unsigned char> large(es > int(sizeof small) ? size_t(es) : 0);
        unsigned char* value = large.empty() ? small : large.data();
        std::memcpy(value, t->data(), size_t(es));
        TilePtr flat;
        MonotoneCache::getMonotone(flat, es, value);
        TilePtr old;
        SlotGuard lock(*ch, n);
        t->unlock(TileDescriptor::WriteLock);  // the channel's handle keeps it
        if (ch->m_tiles[n].get() == t) {
            old = std::move(ch->m_tiles[n]);
            ch->m_tiles[n] = std::move(flat);
        }
        return;
    }
    if (m_strategy == CheckAtOnce) {
        t->markUnchecked();
        if (!t->checkMonotone(es)) {
            // Checked in full: no reader needs to check it again (and no read scope to settle it).
            t->setMonotone(false);
            t->unlock(TileDescriptor::WriteLock);
            return;
        }
        SlotGuard lock(*ch, n);
        t->unlock(TileDescriptor::WriteLock);
        if (ch->m_tiles[n].get() == t) MonotoneCache::cacheMonotone(ch->m_tiles[n], es);
        return;
    }
    // Lazy check: the first and last k elements against one value.
    const int k = std::max(64 / es, 3);
    const unsigned char* data = t->data();
    const unsigned char* last = data + size_t(kElements - k) * es;
    // Each run of k elements equals itself shifted by one element exactly when all its elements
    // are equal.
    const size_t run = size_t(k - 1) * es;
    const bool uniform = std::memcmp(last, last + es, run) == 0 && std::memcmp(data, data + es, run) == 0 &&
                         std::memcmp(data, last, size_t(es)) == 0;
    if (uniform) {
        t->markUnchecked();
        ch->noteUnchecked();
    }
    t->unlock(TileDescriptor::WriteLock);
}

DataChannel::ReadScope::ReadScope(const DataChannel* channel)
{
    if (!channel || !pixelPathOptions().readScopes) return;
    if (channel->m_mayHoldUnchecked.load(std::memory_order_acquire)) {
        const int count = channel->tileCount();
        for (int n = 0; n < count; ++n) {
            SlotGuard lock(*channel, n);
            channel->settleLocked(n);
        }
        channel->m_mayHoldUnchecked.store(false, std::memory_order_release);
    }
    m_channel = channel;
    m_channel->m_readScopes.fetch_add(1, std::memory_order_release);
}

DataChannel::ReadScope::~ReadScope()
{
    if (m_channel) m_channel->m_readScopes.fetch_sub(1, std::memory_order_release);
}

namespace {
thread_local DataChannel::ReleaseBatch* t_releaseBatch = nullptr;
}  // namespace

DataChannel::ReleaseBatch::ReleaseBatch() : m_outer(t_releaseBatch) { t_releaseBatch = this; }

DataChannel::ReleaseBatch::~ReleaseBatch()
{
    flush();
    t_releaseBatch = m_outer;
}

void DataChannel::ReleaseBatch::flush()
{
    if (m_tile) m_tile->releaseRefs(m_handles);
    m_tile = nullptr;
    m_handles = 0;
}

bool DataChannel::ReleaseBatch::holds(const TileDescriptor* tile)
{
    const ReleaseBatch* batch = t_releaseBatch;
    return batch && batch->m_handles > 0 && batch->m_tile == tile;
}

bool DataChannel::ReleaseBatch::take(TilePtr& handle)
{
    ReleaseBatch* batch = t_releaseBatch;
    if (!batch || !handle) return false;
    if (handle.get() != batch->m_tile || batch->m_handles == UINT32_MAX) {
        batch->flush();
        batch->m_tile = handle.get();
    }
    handle.detach();
    ++batch->m_handles;
    return true;
}

bool DataChannel::ReadScope::enabled() { return pixelPathOptions().readScopes; }

// ---------------------------------------------------------------------------------------------
// Free functions

void copy(DataChannel& dst, const DataChannel& src, const tRegion<int>& srcRegion, const PointT<int>& offset)
{
    for (const RectT<int>& r : srcRegion) dst.copy(src, r, r.topLeft() + offset);
}

void copy(DataChannel& dst, const tRegion<int>& dstRegion, const DataChannel& src, const PointT<int>& offset)
{
    for (const RectT<int>& r : dstRegion) {
        const RectT<int> s = r.translated(-offset.x, -offset.y) & src.bounds();
        if (!s.isEmpty() && !r.isEmpty()) dst.copy(src, s, s.topLeft() + offset);
    }
}

namespace {

// Walks the tiles of `rect` clipped to the channel; calls f(tileNumber, part) row by row.
template <typename F>
void forEachTilePart(const DataChannel& ch, const RectT<int>& rect, F&& f)
{
    const RectT<int> clip = rect & ch.bounds();
    if (rect.isEmpty() || clip.isEmpty()) return;
    for (int ty = clip.top / kSide; ty <= (clip.bottom - 1) / kSide; ++ty)
        for (int tx = clip.left / kSide; tx <= (clip.right - 1) / kSide; ++tx)
            f(ty * ch.tilesAcross() + tx,
              RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & clip);
}

// n bytes from s to d (not overlapping): a row of a tile part of up to 64 bytes by two
// overlapping moves of its first and last bytes instead of a call (small blocks have many short
// rows), longer rows by memcpy.
inline void copyRowBytes(unsigned char* d, const unsigned char* s, size_t n)
{
    const auto pair = [&]<size_t B>() {
        unsigned char head[B], tail[B];
        std::memcpy(head, s, B);
        std::memcpy(tail, s + n - B, B);
        std::memcpy(d, head, B);
        std::memcpy(d + n - B, tail, B);
    };
    if (n > 64) std::memcpy(d, s, n);
    else if (n >= 32) pair.template operator()<32>();
    else if (n >= 16) pair.template operator()<16>();
    else if (n >= 8) pair.template operator()<8>();
    else if (n >= 4) pair.template operator()<4>();
    else if (n >= 2) pair.template operator()<2>();
    else if (n == 1) d[0] = s[0];
}

}  // namespace

void getData(const DataChannel& channel, const RectT<int>& rect, void* buffer, unsigned rowStride)
{
    const int es = channel.elementSize();
    auto* out = static_cast<unsigned char*>(buffer);
    DataChannel::TileReadOnly reader(&channel, -1);
    forEachTilePart(channel, rect, [&](int n, const RectT<int>& part) {
        reader.switchTo(n);
        const unsigned char* src = reader.dataT<unsigned char>() + tileOffset(part.left, part.top, es);
        unsigned char* dst = out + int64_t(part.top - rect.top) * rowStride + int64_t(part.left - rect.left) * es;
        for (int y = 0; y < part.height(); ++y)
            copyRowBytes(dst + int64_t(y) * rowStride, src + size_t(y) * kSide * es, size_t(part.width()) * es);
    });
}

void setData(DataChannel& channel, const RectT<int>& rect, const void* buffer, unsigned rowStride)
{
    const int es = channel.elementSize();
    const auto* in = static_cast<const unsigned char*>(buffer);
    DataChannel::TileReadWrite writer(&channel, -1, DataChannel::TileReadWrite::CheckAtOnce);
    forEachTilePart(channel, rect, [&](int n, const RectT<int>& part) {
        writer.switchTo(n);
        unsigned char* dst = writer.dataT<unsigned char>() + tileOffset(part.left, part.top, es);
        const unsigned char* src = in + int64_t(part.top - rect.top) * rowStride + int64_t(part.left - rect.left) * es;
        for (int y = 0; y < part.height(); ++y)
            copyRowBytes(dst + size_t(y) * kSide * es, src + int64_t(y) * rowStride, size_t(part.width()) * es);
    });
}

}  // namespace DataStorage
}  // namespace Nemro
