// Cursors that keep the current tile of a channel open while per-pixel code walks it tile by
// tile. Tiles are addressed by tile coordinates (column, row); inside the open tile a sample
// has the index y * 64 + x (0 to 4095).
#pragma once

#include <cstdint>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Flags.h"

namespace Nemro {
namespace DataStorage {

// Where a sample lies on the borders of its tile.
enum PositionOnBorder : uint32_t {
    OnTopBorder = 1,
    OnBottomBorder = 2,
    OnLeftBorder = 4,
    OnRightBorder = 8,
};

constexpr Flags<PositionOnBorder> operator|(PositionOnBorder a, PositionOnBorder b)
{
    return Flags<PositionOnBorder>(a) | Flags<PositionOnBorder>(b);
}

// Read cursor: one tile of one channel open for reading. A null channel leaves it unbound.
class RODataChannelPositionHolder {
public:
    explicit RODataChannelPositionHolder(const DataChannel* channel = nullptr);

    // Opens tile (column, row); coordinates outside the channel's tile grid close the cursor.
    void prepare(const PointT<int>& tile);
    // Closes the open tile and binds the cursor to `channel` with no tile open.
    void setChannel(const DataChannel* channel);

    const DataChannel* channel() const { return m_tile.channel(); }
    const DataChannel::TileReadOnly& tile() const { return m_tile; }
    bool isOpen() const { return m_tile.isOpen(); }
    // The open tile's 4096 samples (null when no tile is open).
    const void* data() const { return m_tile.data(); }
    template <typename T>
    const T* dataT() const { return m_tile.dataT<T>(); }
    template <typename T>
    const T& elementT(unsigned index) const { return m_tile.dataT<T>()[index]; }

private:
    DataChannel::TileReadOnly m_tile;
};

// Write cursor: one tile open for writing (made private to the channel when opened). Moving
// on, rebinding or destroying the cursor finishes the open tile with the lazy single-value
// check.
class RWDataChannelPositionHolder {
public:
    explicit RWDataChannelPositionHolder(DataChannel* channel = nullptr);

    void prepare(const PointT<int>& tile);
    void setChannel(DataChannel* channel);

    DataChannel* channel() const { return m_tile.channel(); }
    const DataChannel::TileReadWrite& tile() const { return m_tile; }
    bool isOpen() const { return m_tile.isOpen(); }
    void* data() const { return m_tile.data(); }
    template <typename T>
    T* dataT() const { return m_tile.dataT<T>(); }
    template <typename T>
    T& elementT(unsigned index) const { return m_tile.dataT<T>()[index]; }

private:
    DataChannel::TileReadWrite m_tile;
};

// Read cursor that also keeps the four edge neighbours of the current tile open, so that code
// reading the 3 x 3 neighbourhood of a sample crosses tile borders without reopening tiles.
//
// The diagonal neighbour tiles are opened on first use and stay open (read-locked) until the
// cursor moves, is unprepared or destroyed; a reference returned by a neighbour accessor stays
// valid that long. A neighbour outside the channel reads as a zero sample.
class RODataChannelPosHolderWithNeighbors {
public:
    enum Slot { Current = 0, Above = 1, Left = 2, Right = 3, Below = 4 };

    explicit RODataChannelPosHolderWithNeighbors(const DataChannel* channel = nullptr);

    // Opens the tile (x, y) and those of (x, y - 1), (x - 1, y), (x + 1, y), (x, y + 1) that
    // lie in the channel's tile grid; a tile outside the grid opens nothing.
    void prepare(const PointT<int>& tile);
    // Closes every tile.
    void unprepare();
    void setChannel(const DataChannel* channel);

    const DataChannel* channel() const { return m_channel; }
    const PointT<int>& currentTile() const { return m_current; }
    const DataChannel::TileReadOnly& tile(Slot slot) const { return m_tiles[slot]; }
    bool isOpen() const { return m_tiles[Current].isOpen(); }
    const void* data() const { return m_tiles[Current].data(); }
    template <typename T>
    const T* dataT() const { return m_tiles[Current].dataT<T>(); }
    template <typename T>
    const T& elementT(unsigned index) const { return m_tiles[Current].dataT<T>()[index]; }

    // The sample up-right, down-left or down-right of sample `index` of the current tile.
    // With Border = false the neighbour is taken from the current tile without looking at
    // `flags` (the caller knows the sample is not on the borders concerned).
    template <typename T, bool Border = true>
    const T& elementNE_T(unsigned index, Flags<PositionOnBorder> flags) const
    {
        return neighbour<T, Border>(index, flags, +1, -1);
    }
    template <typename T, bool Border = true>
    const T& elementSW_T(unsigned index, Flags<PositionOnBorder> flags) const
    {
        return neighbour<T, Border>(index, flags, -1, +1);
    }
    template <typename T, bool Border = true>
    const T& elementSE_T(unsigned index, Flags<PositionOnBorder> flags) const
    {
        return neighbour<T, Border>(index, flags, +1, +1);
    }
    // The sample up-left of sample `index`, and the four edge neighbours.
    template <typename T, bool Border = true>
    const T& elementNW_T(unsigned index, Flags<PositionOnBorder> flags) const
    {
        return neighbour<T, Border>(index, flags, -1, -1);
    }
    template <typename T, bool Border = true>
    const T& elementN_T(unsigned index, Flags<PositionOnBorder> flags) const
    {
        return straight<T, Border>(index, flags, 0, -1);
    }
    template <typename T, bool Border = true>
    const T& elementS_T(unsigned index, Flags<PositionOnBorder> flags) const
    {
        return straight<T, Border>(index, flags, 0, +1);
    }
    template <typename T, bool Border = true>
    const T& elementW_T(unsigned index, Flags<PositionOnBorder> flags) const
    {
        return straight<T, Border>(index, flags, -1, 0);
    }
    template <typename T, bool Border = true>
    const T& elementE_T(unsigned index, Flags<PositionOnBorder> flags) const
    {
        return straight<T, Border>(index, flags, +1, 0);
    }

private:
    // Step (dx, dy), each -1 or +1, from sample `index`.
    template <typename T, bool Border>
    const T& neighbour(unsigned index, Flags<PositionOnBorder> flags, int dx, int dy) const
    {
        const int x = int(index & 63), y = int(index >> 6);
        const unsigned char* tile = static_cast<const unsigned char*>(m_tiles[Current].data());
        int element = int(index) + dy * 64 + dx;
        if constexpr (Border) {
            const bool vertical = flags.testAny(dy < 0 ? OnTopBorder : OnBottomBorder);
            const bool horizontal = flags.testAny(dx < 0 ? OnLeftBorder : OnRightBorder);
            if (vertical && horizontal) {
                tile = diagonalTile(dx, dy);
                element = (dy < 0 ? 63 * 64 : 0) + (dx < 0 ? 63 : 0);
            } else if (vertical) {
                tile = static_cast<const unsigned char*>(m_tiles[dy < 0 ? Above : Below].data());
                element = (dy < 0 ? 63 * 64 : 0) + x + dx;
            } else if (horizontal) {
                tile = static_cast<const unsigned char*>(m_tiles[dx < 0 ? Left : Right].data());
                element = 64 * (y + dy) + (dx < 0 ? 63 : 0);
            }
            if (tile == nullptr) return zero<T>();
        }
        return reinterpret_cast<const T*>(tile)[element];
    }

    // One step along an axis (dx or dy is 0).
    template <typename T, bool Border>
    const T& straight(unsigned index, Flags<PositionOnBorder> flags, int dx, int dy) const
    {
        const int x = int(index & 63), y = int(index >> 6);
        const unsigned char* tile = static_cast<const unsigned char*>(m_tiles[Current].data());
        int element = int(index) + dy * 64 + dx;
        if constexpr (Border) {
            if (dy != 0 && flags.testAny(dy < 0 ? OnTopBorder : OnBottomBorder)) {
                tile = static_cast<const unsigned char*>(m_tiles[dy < 0 ? Above : Below].data());
                element = (dy < 0 ? 63 * 64 : 0) + x;
            } else if (dx != 0 && flags.testAny(dx < 0 ? OnLeftBorder : OnRightBorder)) {
                tile = static_cast<const unsigned char*>(m_tiles[dx < 0 ? Left : Right].data());
                element = 64 * y + (dx < 0 ? 63 : 0);
            }
            if (tile == nullptr) return zero<T>();
        }
        return reinterpret_cast<const T*>(tile)[element];
    }

    // Opens (or keeps open) the diagonal tile at (current + (dx, dy)); null outside the grid.
    const unsigned char* diagonalTile(int dx, int dy) const;

    template <typename T>
    static const T& zero()
    {
        static const T value{};
        return value;
    }

    const DataChannel* m_channel = nullptr;
    DataChannel::TileReadOnly m_tiles[5];
    PointT<int> m_current{-1, -1};
    // Up-left, up-right, down-left, down-right.
    mutable DataChannel::TileReadOnly m_diagonal[4];
};

}  // namespace DataStorage
}  // namespace Nemro
