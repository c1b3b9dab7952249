/*
 * Turns tile coordinates into the row-major tile numbers that the channel's tile accessors take,
 * with -1 standing for no tile. The single-tile cursors move one accessor; the neighbourhood
 * cursor moves five on each prepare and leaves the diagonal ones closed until a sample at a tile
 * corner asks for them.
 */
#include "datastorage/pixels/PositionHolders.h"

namespace Nemro {
namespace DataStorage {

namespace {

// Tile number of (x, y), or -1 outside the channel's tile grid.
int tileNumber(const DataChannel* channel, int x, int y)
{
    // x needs its own check: with 3 tiles across, (3, 0) would otherwise give 3, the number of
    // tile (0, 1).
    if (!channel || x < 0 || y < 0 || x >= channel->tilesAcross() || y >= channel->tilesDown()) return -1;
    return y * channel->tilesAcross() + x;
}

}  // namespace

RODataChannelPositionHolder::RODataChannelPositionHolder(const DataChannel* channel) : m_tile(channel, -1) {}

void RODataChannelPositionHolder::prepare(const PointT<int>& tile)
{
    m_tile.switchTo(tileNumber(m_tile.channel(), tile.x, tile.y));
}

void RODataChannelPositionHolder::setChannel(const DataChannel* channel)
{
    m_tile.switchTo(-1);
    m_tile = DataChannel::TileReadOnly(channel, -1);
}

RWDataChannelPositionHolder::RWDataChannelPositionHolder(DataChannel* channel)
    : m_tile(channel, -1, DataChannel::TileReadWrite::LazyCheck)
{
}

void RWDataChannelPositionHolder::prepare(const PointT<int>& tile)
{
    m_tile.switchTo(tileNumber(m_tile.channel(), tile.x, tile.y));
}

void RWDataChannelPositionHolder::setChannel(DataChannel* channel)
{
    m_tile.switchTo(-1);
    m_tile = DataChannel::TileReadWrite(channel, -1, DataChannel::TileReadWrite::LazyCheck);
}

RODataChannelPosHolderWithNeighbors::RODataChannelPosHolderWithNeighbors(const DataChannel* channel)
    : m_channel(channel)
{
    for (auto& t : m_tiles) t = DataChannel::TileReadOnly(channel, -1);
    for (auto& t : m_diagonal) t = DataChannel::TileReadOnly(channel, -1);
}

void RODataChannelPosHolderWithNeighbors::prepare(const PointT<int>& tile)
{
    for (auto& t : m_diagonal) t.switchTo(-1);
    m_current = tile;
    // An off-grid centre closes the edge slots too, although a neighbour may lie inside: for (-1,
    // 0) the right one would be (0, 0).
    if (tileNumber(m_channel, tile.x, tile.y) < 0) {
        for (auto& t : m_tiles) t.switchTo(-1);
        return;
    }
    m_tiles[Current].switchTo(tileNumber(m_channel, tile.x, tile.y));
    m_tiles[Above].switchTo(tileNumber(m_channel, tile.x, tile.y - 1));
    m_tiles[Left].switchTo(tileNumber(m_channel, tile.x - 1, tile.y));
    m_tiles[Right].switchTo(tileNumber(m_channel, tile.x + 1, tile.y));
    m_tiles[Below].switchTo(tileNumber(m_channel, tile.x, tile.y + 1));
}

void RODataChannelPosHolderWithNeighbors::unprepare()
{
    for (auto& t : m_tiles) t.switchTo(-1);
    for (auto& t : m_diagonal) t.switchTo(-1);
}

void RODataChannelPosHolderWithNeighbors::setChannel(const DataChannel* channel)
{
    unprepare();
    m_channel = channel;
    m_current = PointT<int>(-1, -1);
    for (auto& t : m_tiles) t = DataChannel::TileReadOnly(channel, -1);
    for (auto& t : m_diagonal) t = DataChannel::TileReadOnly(channel, -1);
}

const unsigned char* RODataChannelPosHolderWithNeighbors::diagonalTile(int dx, int dy) const
{
    // unprepare() leaves m_current at the old tile, so the open centre tile, not the position,
    // decides whether a diagonal may be opened.
    if (!m_tiles[Current].isOpen()) return nullptr;
    const int n = tileNumber(m_channel, m_current.x + dx, m_current.y + dy);
    if (n < 0) return nullptr;
    // Slots follow the signs of the step: (+1, -1) gives 0 + 1 = 1, up-right; (-1, +1) gives 2 + 0
    // = 2, down-left.
    DataChannel::TileReadOnly& accessor = m_diagonal[(dy > 0 ? 2 : 0) + (dx > 0 ? 1 : 0)];
    accessor.switchTo(n);
    return static_cast<const unsigned char*>(accessor.data());
}

}  // namespace DataStorage
}  // namespace Nemro
