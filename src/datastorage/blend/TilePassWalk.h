// The tile walk the fused 8-bit passes share (NormalBlendTiles.cpp, SeparableBlendTiles.cpp),
// internal to them: what both ask of a job, the clip of a pass, its tile cursors (a reader of
// every argument tile, a writer of every result tile, opened as the channel walk opens them), the
// walk over the whole-width tile blocks, the blocks of a tile row left to the channel walk, and
// the row pointers of a tile the rows run over. A job type has
// the members `channels`, `results`, `sources`, `backdropAlpha`, `unite`, `sourceAlpha`,
// `sourceOffset` and `alphaOffset`; a rows type has `cb`, `cs` and `r`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "datastorage/foundation/Geometry.h"
#include "datastorage/pixels/DataChannel.h"

namespace Nemro::DataStorage::TilePassWalk {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Walk = std::function<void(const RectT<int>&)>;

constexpr int kTile = TileDescriptor::Side;

inline int floorTile(int v) { return v >= 0 ? v / kTile : -((kTile - 1 - v) / kTile); }

inline bool onGrid(const PointT<int>& p) { return p.x % kTile == 0 && p.y % kTile == 0; }

inline bool holdsOneValue(const DataChannel::TileReadOnly& t) { return !t.tile() || t.tile()->monotoneState() != 0; }

inline const uint8_t* tileRow(const DataChannel::TileReadOnly& t, int y)
{
    return static_cast<const uint8_t*>(t.data()) + std::ptrdiff_t(y & (kTile - 1)) * kTile * t.channel()->elementSize();
}

// Where a result tile whose writer has no samples writes: nowhere anyone reads (the walk
// passes such a tile over).
inline uint8_t* sink()
{
    alignas(32) static thread_local uint8_t samples[kTile * kTile];
    return samples;
}

// What both passes ask of a job beyond their own tests: one to four channels, the alphas given
// and the backdrop's 8-bit, the union (if any) in the backdrop's alpha, the offsets on the tile
// grid, every colour 8-bit, no channel read as one argument and written as another.
template <class Job>
bool channelsFit(const Job& job)
{
    if (job.channels < 1 || job.channels > 4 || !job.backdropAlpha || !job.sourceAlpha) return false;
    if (job.backdropAlpha->type() != TypeUInt8) return false;
    if (job.unite && job.unite != job.backdropAlpha) return false;
    if (!onGrid(job.sourceOffset) || !onGrid(job.alphaOffset)) return false;
    for (int c = 0; c < job.channels; ++c) {
        const DataChannel* r = job.results[c];
        const DataChannel* s = job.sources[c];
        if (!r || !s || r->type() != TypeUInt8 || s->type() != TypeUInt8) return false;
        if (r == job.backdropAlpha || s == job.backdropAlpha || job.sourceAlpha == r) return false;
        for (int d = 0; d < job.channels; ++d)
            if (s == job.results[d] || (d != c && r == job.results[d])) return false;
    }
    return true;
}

// The clip of a pass over `rect`: where the results and every argument have pixels. The union's
// walk clips to the alphas alone; where that is more, the whole rectangle goes to the walk and
// the clip is empty.
template <class Job>
RectT<int> clipOf(const Job& job, const RectT<int>& rect, const Walk& walk)
{
    const RectT<int> alphaClip =
        rect & job.backdropAlpha->bounds() & job.sourceAlpha->bounds().translated(job.alphaOffset);
    RectT<int> clip = alphaClip;
    for (int c = 0; c < job.channels; ++c) {
        clip &= job.results[c]->bounds();
        clip &= job.sources[c]->bounds().translated(job.sourceOffset);
    }
    if (job.unite && clip != alphaClip && !alphaClip.isEmpty()) {
        walk(rect);
        return RectT<int>();
    }
    return clip;
}

// The tiles a pass has open: the argument tiles read first (a tile found flat just now becomes
// the cached one), the result tiles written with the lazy single-value check.
struct Cursors {
    using Reader = DataChannel::TileReadOnly;
    using Writer = DataChannel::TileReadWrite;

    template <class Job>
    explicit Cursors(const Job& job) : channels(job.channels)
    {
        for (int c = 0; c < channels; ++c) {
            cb[c] = Reader(job.results[c], -1);
            cs[c] = Reader(job.sources[c], -1);
        }
        for (int c = 0; c < channels; ++c) out[c] = Writer(job.results[c], -1, Writer::LazyCheck);
        ab = Reader(job.backdropAlpha, -1);
        as = Reader(job.sourceAlpha, -1);
        united = Writer(job.unite, -1, Writer::LazyCheck);
    }

    void closeAll()
    {
        for (int c = 0; c < channels; ++c) {
            out[c].switchTo(-1);
            cb[c].switchTo(-1);
            cs[c].switchTo(-1);
        }
        united.switchTo(-1);
        ab.switchTo(-1);
        as.switchTo(-1);
    }

    // Whether a colour tile of the block at (row, col) holds one value, the colour readers
    // switched to the block up to the first that does.
    template <class Job>
    bool anyColourFlat(const Job& job, int row, int col)
    {
        const int sdx = job.sourceOffset.x / kTile, sdy = job.sourceOffset.y / kTile;
        for (int c = 0; c < channels; ++c) {
            cb[c].switchTo(row * job.results[c]->tilesAcross() + col);
            cs[c].switchTo((row - sdy) * job.sources[c]->tilesAcross() + (col - sdx));
            if (holdsOneValue(cb[c]) || holdsOneValue(cs[c])) return true;
        }
        return false;
    }

    // The result writers opened on the block at (row, col) and the rows' colour pointers from
    // the tile row `top` on.
    template <class Job, class Rows>
    void pointRows(const Job& job, Rows& rows, int row, int col, int top)
    {
        const std::ptrdiff_t o = std::ptrdiff_t(top & (kTile - 1)) * kTile;
        for (int c = 0; c < channels; ++c) {
            out[c].switchTo(row * job.results[c]->tilesAcross() + col);
            rows.cb[c] = tileRow(cb[c], top);
            rows.cs[c] = tileRow(cs[c], top);
            rows.r[c] = out[c].data() ? static_cast<uint8_t*>(out[c].data()) + o : sink();
        }
    }

    // The union's writer opened on tile t and where its rows from `top` on go.
    uint8_t* unitedRows(int t, int top)
    {
        united.switchTo(t);
        const std::ptrdiff_t o = std::ptrdiff_t(top & (kTile - 1)) * kTile;
        return united.data() ? static_cast<uint8_t*>(united.data()) + o : sink();
    }

    int channels;
    Reader cb[4], cs[4];
    Writer out[4];
    Reader ab, as;
    Writer united;
};

// The blocks of one tile row [top, bottom) left to the channel walk, handed to it in runs:
// [left, right).
class PendingBlocks {
public:
    PendingBlocks(const Walk& walk, int top, int bottom) : m_walk(walk), m_top(top), m_bottom(bottom) {}

    void flush()
    {
        if (m_right > m_left) m_walk(RectT<int>(m_left, m_top, m_right, m_bottom));
        m_left = m_right = 0;
    }

    void leave(int left, int right)
    {
        if (m_right != left) {
            flush();
            m_left = left;
        }
        m_right = right;
    }

private:
    const Walk& m_walk;
    int m_top, m_bottom;
    int m_left = 0, m_right = 0;
};

// The walk of a pass over `rect`: every whole-width tile block of its clip with the backdrop
// and source alpha readers switched to it goes to `take(tiles, row, col)`; where that is false
// the block's tiles are closed and the block left to the channel walk, else `run(tiles, row, col, t,
// top, bottom)` does its work (t the backdrop alpha's tile, [top, bottom) the rows) after the blocks
// left before it went to the walk. The ends of the rectangle go to the walk too, in runs along
// the tile row.
template <class Job, class Take, class Run>
void forEachBlock(const Job& job, const RectT<int>& rect, const Walk& walk, Take&& take, Run&& run)
{
    const RectT<int> clip = clipOf(job, rect, walk);
    if (clip.isEmpty()) return;
    const int adx = job.alphaOffset.x / kTile, ady = job.alphaOffset.y / kTile;
    Cursors tiles(job);
    const int lastCol = floorTile(clip.right - 1);
    for (int row = floorTile(clip.top); row <= floorTile(clip.bottom - 1); ++row) {
        const int top = std::max(clip.top, row * kTile), bottom = std::min(clip.bottom, row * kTile + kTile);
        PendingBlocks pending(walk, top, bottom);
        for (int col = floorTile(clip.left); col <= lastCol; ++col) {
            const int left = std::max(clip.left, col * kTile), right = std::min(clip.right, col * kTile + kTile);
            // Part of a tile across (the ends of the rectangle): the walk's.
            if (right - left != kTile) {
                pending.leave(left, right);
                continue;
            }
            const int t = row * job.backdropAlpha->tilesAcross() + col;
            tiles.ab.switchTo(t);
            tiles.as.switchTo((row - ady) * job.sourceAlpha->tilesAcross() + (col - adx));
            if (!take(tiles, row, col)) {
                tiles.closeAll();
                pending.leave(left, right);
                continue;
            }
            pending.flush();
            run(tiles, row, col, t, top, bottom);
            tiles.closeAll();
        }
        pending.flush();
    }
}

}  // namespace Nemro::DataStorage::TilePassWalk
