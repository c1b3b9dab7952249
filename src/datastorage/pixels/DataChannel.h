// One raster channel of one sample type, stored as shared copy-on-write 64 x 64 tiles.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "datastorage/pixels/Channels.h"
#include "datastorage/foundation/Geometry.h"
#include "datastorage/foundation/RefCounted.h"
#include "datastorage/foundation/Region.h"
#include "datastorage/pixels/TileDescriptor.h"

namespace Nemro {
namespace DataStorage {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;

// Samples live in tiles numbered row by row (n = row * tilesAcross + column); sample (x, y) is
// element (x & 63) + 64 * (y & 63) of tile (x / 64, y / 64). Copying a channel copies tile
// handles only; a write replaces just the written tile by a private copy; tiles that hold one
// value everywhere are shared process-wide through MonotoneCache.
//
// Threads: any number of threads may read a channel while none writes it; a channel is written
// by one thread at a time. Tiles shared between channels may be read and written from different
// threads (a write never changes a shared tile). Tile handles are exchanged under spin locks of
// tile slots: slot n of a channel is guarded by one of a fixed set of process-wide locks chosen
// by hashing the channel's address with n (each lock on its own cache line), so that threads
// opening different tiles of one channel rarely wait for each other. Whole-channel exchanges
// (swap) hold every slot lock. While a ReadScope of the channel lives, its read accessors open
// tiles without the slot locks and without counting themselves on the tile (see ReadScope).
class DataChannel : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SmartPtr<DataChannel>;
    using shared_ptr_t = SharedPtr<DataChannel, CloneViaCopyConstructor<DataChannel>>;

    class TileReadOnly;
    class TileReadWrite;
    class ReadScope;
    class ReleaseBatch;

    // 8-bit, 0 x 0, no tiles.
    DataChannel();
    // All zero (every tile is the cached zero tile). Type 0 (or any code that is no type)
    // throws std::runtime_error("DataChannel with element size = 0"); negative extents count
    // as 0; a tile count beyond the 32-bit range is an allocation failure (std::bad_alloc).
    DataChannel(const SizeT<int>& size, int type);
    // Shares every tile.
    DataChannel(const DataChannel& other);
    // `src` in another sample type: flat tiles stay flat (converted value), others are converted
    // into new private tiles. With the same type every tile is shared.
    DataChannel(const DataChannel& src, int type);
    DataChannel& operator=(const DataChannel& other);
    // Releases every tile handle before it returns, so that the memory of the tiles that only
    // this channel held is free for the next allocation. A channel of 256 tiles or more does it
    // on the worker pool.
    ~DataChannel() override;

    // Releases the tiles of `count` distinct channels that no other thread uses meanwhile (the
    // channels of a plane, the destinations of one call), as their destructors would, but in one
    // call of the worker pool for all of them when they are many; each channel is left 0 x 0
    // without tiles, its sample type kept. Null entries are passed over. Every tile that only
    // these channels held is destroyed before it returns.
    static void releaseTogether(DataChannel* const* channels, int count) noexcept;

    void swap(DataChannel& other);
    // New all-zero channel of `size`; with `keep`, tile positions present in both share the
    // old tiles (kept edge tiles keep what they hold beyond the old edge).
    void resize(const SizeT<int>& size, bool keep);

    int type() const { return m_type; }
    int elementSize() const { return m_elementSize; }
    const SizeT<int>& size() const { return m_size; }
    int width() const { return m_size.width; }
    int height() const { return m_size.height; }
    RectT<int> bounds() const { return RectT<int>(0, 0, m_size.width, m_size.height); }
    int tilesAcross() const { return m_tilesAcross; }
    int tilesDown() const { return m_tilesDown; }
    int tileCount() const { return m_tilesAcross * m_tilesDown; }
    // The full 64 x 64 rectangle of tile n (it may reach beyond the channel).
    RectT<int> tileRect(int n) const;

    // Tile n becomes the cached flat tile of `value` (null: zero).
    void tileFill(int n, const void* value);
    // Tile n shares tile m of `src` (same element size required; otherwise nothing happens).
    void tileCopy(int n, const DataChannel& src, int m);
    bool isTileMonotone(int n) const;
    // Copies tile n's single value; returns whether the tile is flat (the value is only
    // meaningful then).
    bool getTileMonotoneValue(int n, void* out) const;
    // Throws std::out_of_range outside the tile array.
    TileDescriptor* pointer_by_number(int n) const;
    // While a ReadScope of the channel opens its tiles without locks: asks for tile n's descriptor
    // to be brought into the caches, so that a read open of it a little later need not wait for
    // memory. Nothing otherwise, or outside the tile array.
    void fetchTile(int n) const
    {
        if (validTile(n) && lockFreeReads()) __builtin_prefetch(m_tiles[n].get());
    }

    // Fills the rectangle, clipped to the channel, with one element (null: zero). A tile found
    // to hold the value already is passed over in the slots that share it without a look.
    void fillRect(const RectT<int>& rect, const void* value);
    // Copies `srcRect` of `src` so that its top-left corner lands on `dstPoint`, converting
    // the sample type; clipped to both channels. Aligned whole tiles are shared. A copy of many
    // tiles splits its destination tiles over the worker pool (runs of tiles in row order, the
    // split by size alone), each tile written by one part as on one thread.
    void copy(const DataChannel& src, const RectT<int>& srcRect, const PointT<int>& dstPoint);

    // Whether the channel holds one value over the area (clipped to the channel); the value
    // is copied to `value` when not null. An area empty after clipping gives false.
    bool isMonotone(const RectT<int>& rect, void* value) const;
    bool isMonotone(const tRegion<int>& region, void* value) const;
    bool isMonotone(void* value) const;

    // Adds to `region` the tiles where the two channels hold different tile objects.
    void fastAddDifferences(const DataChannel& other, tRegion<int>& region) const;

private:
    friend class TileReadOnly;
    friend class TileReadWrite;

    class SlotGuard;
    class SlotPairGuard;
    class AllSlotsGuard;
    // With the lock of slot n held: resolves an unchecked state of tile n, exchanging a tile found flat
    // just now for the cached one.
    void settleLocked(int n) const;
    // 0 not flat, 1 flat (value copied to `value`), -1 empty after clipping.
    int monotoneOver(const RectT<int>& rect, unsigned char* value, bool haveRef) const;
    // Part of copy(): fills the whole destination tile dn from the kSide x kSide area sPart of
    // `from` (same sample type, not on the tile grid) when none of its source tiles is flat.
    // False (nothing written) otherwise. `streaming` writes around the caches.
    bool copyWholeTileUnaligned(TileReadWrite& writer, int dn, const DataChannel& from, const RectT<int>& sPart,
                                TileReadOnly (&corners)[4], bool streaming);
    // Part of copy(): under a read scope of `from`, the source tiles of the whole kSide x kSide area
    // sPart (not on the tile grid) straight from the slots, as copyWholeTileUnaligned takes them;
    // false when one holds a single value or still waits for its check.
    static bool sourcesFromSlots(const DataChannel& from, const RectT<int>& sPart, const unsigned char* (&src)[4]);
    // Part of copy(): destination tiles first..last - 1 of the tile rectangle `tiles` (numbered
    // row by row inside it) of the clipped destination `d`, read at destination + (offX, offY);
    // `runs`: whole unaligned tiles in runs of several (a copy larger than the caches).
    void copyTiles(const DataChannel& from, const RectT<int>& d, const RectT<int>& tiles, int64_t first, int64_t last,
                   int offX, int offY, bool streaming, bool runs);
    bool validTile(int n) const { return n >= 0 && n < m_tilesAcross * m_tilesDown; }
    // The tiles' release of the destructor; leaves the slots empty.
    void releaseOwnTiles() noexcept;
    // Leaves the channel 0 x 0 without its (emptied) slot array.
    void forgetTiles() noexcept;
    // While a ReadScope lives and every tile was settled when it began: the slots hold their tiles
    // and nobody writes the channel, so its tiles may be read without the slot locks.
    bool lockFreeReads() const
    {
        return m_readScopes.load(std::memory_order_acquire) > 0 && !m_mayHoldUnchecked.load(std::memory_order_acquire);
    }
    // Stores only on a change: the writers of a channel's tiles share the word.
    void noteUnchecked() const
    {
        if (!m_mayHoldUnchecked.load(std::memory_order_relaxed)) m_mayHoldUnchecked.store(true, std::memory_order_relaxed);
    }

    int32_t m_type;
    // Live ReadScopes of this channel; never copied or swapped.
    mutable std::atomic<int32_t> m_readScopes{0};
    // Whether a slot may hold a tile whose single-value check is pending (state 2, which a read
    // settles): set by the writes that leave one, cleared by a ReadScope that settled them all.
    mutable std::atomic<bool> m_mayHoldUnchecked{false};
    int32_t m_elementSize;
    SizeT<int> m_size;
    int32_t m_tilesAcross = 0;
    int32_t m_tilesDown = 0;
    std::unique_ptr<TilePtr[]> m_tiles;
};

// Read access to one tile of a channel: holds a read lock (which keeps the tile alive) and the
// tile's elements. A tile that was found flat just now is first exchanged for the cached one.
class DataChannel::TileReadOnly {
public:
    TileReadOnly() = default;
    TileReadOnly(const DataChannel* channel, int n);
    TileReadOnly(const TileReadOnly& other);
    TileReadOnly& operator=(const TileReadOnly& other);
    ~TileReadOnly();

    // Opens tile n (nothing when it is open already); -1 or a number outside the channel
    // closes the accessor.
    void switchTo(int n);
    void getMonotoneValue(void* out) const;

    const void* data() const { return m_data; }
    template <typename T>
    const T* dataT() const { return reinterpret_cast<const T*>(m_data); }
    TileDescriptor* tile() const { return m_tile; }
    int number() const { return m_number; }
    const DataChannel* channel() const { return m_channel; }
    bool isOpen() const { return m_tile != nullptr; }

private:
    void open(int n);
    void close();

    const DataChannel* m_channel = nullptr;
    int m_number = -1;
    const unsigned char* m_data = nullptr;
    TileDescriptor* m_tile = nullptr;
    bool m_counted = false;  // holds a read lock on m_tile (false: opened under a ReadScope)
};

// A span in which a channel is only read, by any number of threads (the channel's rule: no
// thread writes it meanwhile). The constructor settles every tile under its slot lock (a tile
// found flat is exchanged for the cached one, as a first read would), after which no slot of the
// channel changes until a write, so the channel's own handles keep its tiles alive and a read
// accessor opened while a scope lives needs neither the slot lock nor a read lock of its own: it
// reads the slot and the tile's state, and touches no shared cache line. A tile still waiting for
// its single-value check (left by a write against the rule) is opened the locked way. An
// accessor opened under the scope must be closed before the channel is written again; scopes
// are for whole-channel calls whose parts end before the call returns. Scopes of one channel
// may nest and overlap from several threads.
class DataChannel::ReadScope {
public:
    explicit ReadScope(const DataChannel* channel);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

    // Whether scopes open tiles without locks (the library's reference paths may turn them off:
    // scopes then do nothing and writers take the write lock of a shared tile before they
    // replace it).
    static bool enabled();

private:
    const DataChannel* m_channel = nullptr;
};

// While one lives on a thread, the handles of shared tiles that the thread's writers give up when
// they replace them by private copies (the zero tile of a new channel, once for every tile
// written) are gathered and released together, when a different tile comes and when the batch
// ends: one change of that tile's counter per run of written tiles instead of one per tile, on a
// line that every writing thread shares. The tiles given up stay alive until then. For the parts
// of whole-channel calls on the worker pool; batches nest.
class DataChannel::ReleaseBatch {
public:
    ReleaseBatch();
    ~ReleaseBatch();
    ReleaseBatch(const ReleaseBatch&) = delete;
    ReleaseBatch& operator=(const ReleaseBatch&) = delete;

    // Takes the handle (left empty) into the thread's live batch; false (handle kept) without one.
    static bool take(TilePtr& handle);
    // Whether the thread's live batch holds a handle of `tile` (which is then shared: the batch's
    // handle and any other), without a look at the tile's counter.
    static bool holds(const TileDescriptor* tile);

private:
    void flush();

    ReleaseBatch* m_outer;
    const TileDescriptor* m_tile = nullptr;
    uint32_t m_handles = 0;
};

// Write access to one tile: holds a write lock; the tile is made private to the channel first
// (copy-on-write) and re-examined for a single value when the accessor lets it go.
class DataChannel::TileReadWrite {
public:
    // 1: the full single-value check when the write ends; any other value (0): the quick check
    // of the tile's first and last bytes, the full check left to the next reader.
    enum MonotoneStrategy : int32_t { LazyCheck = 0, CheckAtOnce = 1 };

    // Whether the writer will write every sample of the tile: a shared tile is then replaced by
    // a fresh one without copying its samples (only for the tile opened by the constructor).
    enum Samples : int32_t { KeepSamples = 0, OverwriteAll = 1 };

    TileReadWrite() = default;
    TileReadWrite(DataChannel* channel, int n, MonotoneStrategy strategy = LazyCheck);
    TileReadWrite(DataChannel* channel, int n, MonotoneStrategy strategy, Samples samples);
    TileReadWrite(const TileReadWrite& other);
    TileReadWrite& operator=(const TileReadWrite& other);
    ~TileReadWrite();

    // Finishes the open tile and opens tile n (nothing when it is open already); -1 or a
    // number outside the channel only finishes. With OverwriteAll, for a writer that will write
    // every sample of tile n, a shared tile is replaced by a fresh one without copying its
    // samples (a tile already open stays as it is).
    void switchTo(int n, Samples samples = KeepSamples);
    // Finishes the open tile (nothing when none is open) for a writer that has just compared the
    // tile's first and last 64 bytes with its first element itself (`endsUniform`: all equal):
    // the lazy check's outcome without reading them again. The tile must lie wholly inside the
    // channel. A full-check writer, or a tile another writer of this thread still holds,
    // finishes as switchTo(-1) does.
    void finishChecked(bool endsUniform);

    void* data() const { return m_data; }
    template <typename T>
    T* dataT() const { return reinterpret_cast<T*>(m_data); }
    TileDescriptor* tile() const { return m_tile; }
    int number() const { return m_number; }
    DataChannel* channel() const { return m_channel; }
    MonotoneStrategy strategy() const { return m_strategy; }
    bool isOpen() const { return m_tile != nullptr; }

private:
    void open(int n, bool overwrite = false);
    void prepareForWrite(bool overwrite);
    void done();

    DataChannel* m_channel = nullptr;
    unsigned char* m_data = nullptr;
    TileDescriptor* m_tile = nullptr;
    int m_number = -1;
    MonotoneStrategy m_strategy = LazyCheck;
    // A fresh tile made before an overwriting open took its slot lock and found the slot's tile
    // private: kept for this writer's next overwriting open.
    TilePtr m_spare;
};

// For each rectangle R of `srcRegion` in order: dst.copy(src, R, R's corner + offset).
void copy(DataChannel& dst, const DataChannel& src, const tRegion<int>& srcRegion, const PointT<int>& offset);
// For each rectangle R of `dstRegion` (destination coordinates) in order: the part of R moved
// by -offset that lies in `src`, copied back to R's place.
void copy(DataChannel& dst, const tRegion<int>& dstRegion, const DataChannel& src, const PointT<int>& offset);

// Raw samples of `rect` into memory, rows `rowStride` bytes apart, samples packed; sample
// (x, y) lies at buffer + (y - rect.top) * rowStride + (x - rect.left) * elementSize. Only the
// part of `rect` inside the channel is transferred; the rest of the buffer is left as it is.
void getData(const DataChannel& channel, const RectT<int>& rect, void* buffer, unsigned rowStride);
// The reverse; tiles written get the full single-value check. Samples outside the channel are
// ignored.
void setData(DataChannel& channel, const RectT<int>& rect, const void* buffer, unsigned rowStride);

// A handle that keeps a channel alive while the plane or pyramid that shares it may drop it
// (source and destination of a copy may be one raster). Empty for a channel that nobody counts
// (on the caller's stack or inside another object): such a channel is no raster's slot and must
// never be released through a handle.
inline DataChannel::ptr_t keepAlive(const DataChannel* channel)
{
    return channel && channel->refCount() > 0 ? DataChannel::ptr_t(const_cast<DataChannel*>(channel))
                                              : DataChannel::ptr_t();
}

}  // namespace DataStorage
}  // namespace Nemro
