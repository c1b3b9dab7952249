// One walk for every number of arguments: DataProcessing<N> below serves the five overloads.
#include "datastorage/engine/DataProcessing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <atomic>
#include <optional>
#include <vector>

#include <QtGlobal>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/SampleConversion.h"
#include "datastorage/foundation/WorkerPool.h"

namespace Nemro::DataStorage {

namespace {

using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Detail::tRegion;

constexpr int kTile = TileDescriptor::Side;

// Rounds towards minus infinity, where plain division would round towards zero and put -1 into
// tile 0: -1 and -64 give -1, -65 gives -2. The sum is taken in 64 bits so that neither the
// negation nor the added 63 overflows.
inline int floorDiv64(int v) { return v >= 0 ? v / kTile : -((-(int64_t(v)) + kTile - 1) / kTile); }
// Rounds up, for exclusive ends: 64 gives 1, 65 gives 2, -1 gives 0. The tiles from
// floorDiv64(left) up to, but not including, ceilDiv64(right) are those a non-empty span touches.
inline int ceilDiv64(int v) { return v >= 0 ? int((int64_t(v) + kTile - 1) / kTile) : -((-v) / kTile); }

// A mismatch aborts through qFatal instead of returning an error, because the operation gets
// untyped pointers and has no other way to notice it. Index 0 is the result, 1 to N are the
// arguments.
void checkType(int index, int channelType, int operationType)
{
    if (channelType != operationType)
        qFatal("Different type of argument%d ( DataChannel: %d, Function: %d )\n", index, channelType, operationType);
}

// Spreads the array over the overload with N pointers; s[k] is null unless argument k's tile is
// flat.
template <int N>
int askShortcut(const BaseDataProcessing& op, const void* const* s)
{
    if constexpr (N == 1) return op.shortcut(s[0]);
    else if constexpr (N == 2) return op.shortcut(s[0], s[1]);
    else if constexpr (N == 3) return op.shortcut(s[0], s[1], s[2]);
    else if constexpr (N == 4) return op.shortcut(s[0], s[1], s[2], s[3]);
    else return op.shortcut(s[0], s[1], s[2], s[3], s[4]);
}

// Only the one-argument form passes `place` on; with more arguments the operation is not told
// where in the tile its block starts.
template <int N>
void runProcess(const BaseDataProcessing& op, void* r, const void* const* p, const SizeT<int>& size, int tile,
                int place = 0)
{
    if constexpr (N == 1) op.processPlaced(r, p[0], size, tile, place);
    else if constexpr (N == 2) op.process(r, p[0], p[1], size, tile);
    else if constexpr (N == 3) op.process(r, p[0], p[1], p[2], size, tile);
    else if constexpr (N == 4) op.process(r, p[0], p[1], p[2], p[3], size, tile);
    else op.process(r, p[0], p[1], p[2], p[3], p[4], size, tile);
}

// One visit of the walk: result tile (col, row) inside rectangle `rect` of the working region.
struct Visit {
    // Index into the list of working rectangles; the same tile can be visited once for each
    // rectangle that crosses it.
    int rect;
    int row;
    int col;
    // row * tilesAcross + col in the result channel, the key by which the parallel walk sorts and
    // groups.
    int tile;
};

// Serves a single run: the constructor just stores its inputs, run() works out the plan, then
// walkTile cuts each result tile into blocks and handleBlock decides and computes each block.
template <int N>
class Walk {
public:
    // At most (N + 1)^2 blocks per result tile: each argument draws at most one vertical and
    // one horizontal tile border across a 64 x 64 area.
    static constexpr int kMaxBlocks = (N + 1) * (N + 1);

    // What one thread of the walk changes: its open argument tiles, the blocks of the tile it
    // works on and the operation's note for the block in hand. The plan (the members of Walk)
    // is only read once the tiles are walked.
    struct Cursor {
        // Opening the scope makes `note` the current slot of the constructing thread, so a cursor
        // has to be used and destroyed on the thread that made it. `note` is declared before
        // `scope` and therefore outlives it.
        explicit Cursor(const Walk& w) : scope(note)
        {
            for (int k = 0; k < N; ++k) acc[k] = DataChannel::TileReadOnly(w.m_argChannel[k], -1);
        }
        int note = 0;
        RecordedCase::Scope scope;
        DataChannel::TileReadOnly acc[N];
        // Index of the argument tile that acc[k] has open, -1 for none; handleBlock compares
        // against it to avoid reopening a tile.
        int accTile[N] = {};
        bool accSingle[N] = {};
        RectT<int> blocks[kMaxBlocks];
        int blockCount = 0;
    };

    Walk(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument* const* args,
         BaseProgressData* progress, WalkMode mode)
        : m_op(op), m_result(result), m_res(*result.channel), m_progress(progress), m_mode(mode)
    {
        for (int k = 0; k < N; ++k) {
            m_argChannel[k] = args[k]->channel;
            m_offset[k] = args[k]->offset;
        }
    }

    // Checks the types, clips the region, fills in the plan, walks the tiles and last fills what
    // the clip cut off. A stop request returns early: samples written so far stay, and the outside
    // fill is skipped.
    void run()
    {
        if (m_progress && m_progress->isStopped()) return;
        checkType(0, m_res.type(), m_op.argumentType(0));
        if (m_result.region.isEmpty()) return;

        // The clip: the region's bounding box where the result and every argument have pixels,
        // in 64-bit so that far-off offsets cannot overflow.
        const RectT<int> b0 = m_result.region.BoundsBox();
        int64_t l = std::max<int64_t>(b0.left, 0), t = std::max<int64_t>(b0.top, 0);
        int64_t r = std::min<int64_t>(b0.right, m_res.width()), b = std::min<int64_t>(b0.bottom, m_res.height());
        for (int k = 0; k < N; ++k) {
            const DataChannel& ch = *m_argChannel[k];
            checkType(k + 1, ch.type(), m_op.argumentType(k + 1));
            const int64_t ox = m_offset[k].x, oy = m_offset[k].y;
            // Argument k covers offset to offset + size in result coordinates. For a result and an
            // argument both 100 wide, the argument at x offset 30, l becomes 30 and r stays
            // min(100, 130) = 100.
            l = std::max(l, ox);
            t = std::max(t, oy);
            r = std::min(r, ox + ch.width());
            b = std::min(b, oy + ch.height());
        }
        if (r <= l || b <= t) return;
        // The casts lose nothing: l and t are at least 0, and r and b are at most the result's
        // width and height.
        m_clip = RectT<int>(int(l), int(t), int(r), int(b));

        // The working region.
        m_work = m_result.region;
        bool clipped = false;
        if (m_clip != b0) {
            m_work.adjust(m_clip.left - b0.left, m_clip.top - b0.top, m_clip.right - b0.right, m_clip.bottom - b0.bottom);
            clipped = true;
            if (m_work.isEmpty()) return;
        }
        m_bounds = m_work.BoundsBox();
        if (m_bounds.isEmpty()) return;

        m_allAligned = true;
        for (int k = 0; k < N; ++k) {
            m_argClip[k] = m_clip.translated(-m_offset[k].x, -m_offset[k].y);
            // The remainder is 0 for negative multiples as well (-128 % 64), so offsets of either
            // sign can be aligned. If all are, a result tile lies over one tile of each argument
            // and needs no splitting.
            if (m_offset[k].x % kTile != 0 || m_offset[k].y % kTile != 0) m_allAligned = false;
            // The result channel read at an offset is read from a snapshot taken now.
            m_inPlace[k] = m_argChannel[k] == &m_res;
            // At offset (0, 0) a tile reads just its own old samples. At any other offset it would
            // read tiles that the walk may already have overwritten, with results depending on the
            // order of the walk.
            if (m_inPlace[k] && m_offset[k] != PointT<int>(0, 0)) {
                m_snapshot[k].emplace(m_res);
                m_argChannel[k] = &*m_snapshot[k];
                m_inPlace[k] = false;
            }
            m_argElement[k] = m_argChannel[k]->elementSize();
        }

        if (m_progress) {
            // Counts visits, not distinct tiles, to match the one done() per visit: a rectangle
            // from x 60 to 130 and y 0 to 64 gives (3 - 0) * (1 - 0) = 3 steps, and a tile crossed
            // by two rectangles counts twice.
            int64_t steps = 0;
            for (const RectT<int>& rc : m_work)
                steps += int64_t(ceilDiv64(rc.right) - floorDiv64(rc.left)) * (ceilDiv64(rc.bottom) - floorDiv64(rc.top));
            m_progress->setEstimate(steps);
        }
        m_everyTile = m_op.testEveryTile();
        m_resType = m_res.type();
        m_resElement = m_res.elementSize();

        const std::vector<RectT<int>> rects = m_work.rects();
        if (m_mode == WalkMode::Parallel) {
            if (!walkInParallel(rects)) return;
        } else {
            Cursor cursor(*this);
            for (const RectT<int>& rc : rects) {
                for (int row = floorDiv64(rc.top); row < ceilDiv64(rc.bottom); ++row) {
                    for (int col = floorDiv64(rc.left); col < ceilDiv64(rc.right); ++col) {
                        walkTile(cursor, rc, row, col);
                        if (m_progress) {
                            m_progress->done();
                            if (m_progress->isStopped()) return;
                        }
                    }
                }
            }
        }

        if (clipped && m_result.fillOutside) {
            unsigned char value[8] = {};
            convertMemory(value, &m_result.outsideValue, m_resType, -1, 1);
            // Taking the walked rectangles from the requested region leaves the part beyond the
            // clip: a region from x 0 to 100 walked from 30 to 100 leaves 0 to 30 to fill.
            tRegion<int> uncovered = m_result.region;
            for (const RectT<int>& rc : rects) uncovered.Exclude(rc);
            for (const RectT<int>& rc : uncovered) m_res.fillRect(rc, value);
        }
    }

private:
    // The visits of the serial walk, grouped by result tile: a tile's visits (one per working
    // rectangle that crosses it) stay together and in walk order, so one thread does them all;
    // different tiles are independent (each result sample depends only on the arguments, and
    // the result is read only in place, at its own tile). Returns false when stopped.
    bool walkInParallel(const std::vector<RectT<int>>& rects)
    {
        std::vector<Visit> visits;
        for (int i = 0; i < int(rects.size()); ++i) {
            const RectT<int>& rc = rects[size_t(i)];
            for (int row = floorDiv64(rc.top); row < ceilDiv64(rc.bottom); ++row)
                for (int col = floorDiv64(rc.left); col < ceilDiv64(rc.right); ++col)
                    visits.push_back({i, row, col, row * m_res.tilesAcross() + col});
        }
        // The sort has to be stable: it keeps the visits of one tile in the order in which the
        // rectangles were listed, as in the serial walk.
        std::stable_sort(visits.begin(), visits.end(), [](const Visit& a, const Visit& b) { return a.tile < b.tile; });
        std::vector<size_t> groups;  // first visit of every tile, then the end
        for (size_t i = 0; i < visits.size(); ++i)
            if (i == 0 || visits[i].tile != visits[i - 1].tile) groups.push_back(i);
        // The end marker lets group g run from groups[g] to groups[g + 1] without a special case
        // for the last: visits of tiles 3, 3, 5 give 0, 2, 3, which is two groups.
        groups.push_back(visits.size());

        std::atomic<bool> stopped{false};
        auto walkGroup = [&](int64_t g) {
            // A group not yet begun is dropped after a stop, while groups under way notice it
            // after their current visit. The flag guards no other data, so relaxed order is
            // enough.
            if (stopped.load(std::memory_order_relaxed)) return;
            // Made inside the group so that its note slot belongs to the thread running the group;
            // a cursor shared between groups would mix their notes and open tiles.
            Cursor cursor(*this);
            for (size_t i = groups[size_t(g)]; i < groups[size_t(g) + 1]; ++i) {
                const Visit& v = visits[i];
                walkTile(cursor, rects[size_t(v.rect)], v.row, v.col);
                if (m_progress) {
                    m_progress->done();
                    if (m_progress->isStopped()) {
                        stopped.store(true, std::memory_order_relaxed);
                        return;
                    }
                }
            }
        };
        const int64_t count = int64_t(groups.size()) - 1;
        // The lambda refers to local vectors, so forEach must not return before the last group has
        // ended. A single group runs directly on the calling thread.
        if (count > 1) WorkerPool::instance().forEach(count, walkGroup);
        else if (count == 1) walkGroup(0);
        return !stopped.load();
    }

    void walkTile(Cursor& c, const RectT<int>& rc, int row, int col) const
    {
        // Bounded by the box of the whole working region, not by `rc`; the blocks are cut to `rc`
        // afterwards, and those that miss it are passed over.
        const RectT<int> tileArea = RectT<int>(col * kTile, row * kTile, col * kTile + kTile, row * kTile + kTile) & m_bounds;
        const int t = row * m_res.tilesAcross() + col;
        for (int k = 0; k < N; ++k) {
            // Forgets the previous visit. Tile indices are never negative here, so accTile of -1
            // forces handleBlock to open the tile and read its flat state afresh.
            c.acc[k].switchTo(-1);
            c.accTile[k] = -1;
            c.accSingle[k] = false;
        }
        c.blockCount = 0;
        if (m_allAligned) c.blocks[c.blockCount++] = tileArea;
        else split(c, tileArea);
        for (int i = 0; i < c.blockCount; ++i) {
            const RectT<int> block = c.blocks[i] & rc;
            if (block.isEmpty()) continue;
            handleBlock(c, block, t);
        }
        for (int k = 0; k < N; ++k) c.acc[k].switchTo(-1);
    }

    // The cells of the grid that the argument tile borders draw across q, row by row from the
    // top, each row from left to right.
    void split(Cursor& c, const RectT<int>& q) const
    {
        if (q.isEmpty()) return;
        RectT<int> piece = q;
        // Intersects, over all arguments, the tile that holds q's top left corner, so the piece
        // lies within one tile of each. With one argument at x offset 10, the area from 64 to 128
        // first meets the argument tile spanning 10 to 74, which gives 64 to 74; the remainder
        // then gives 74 to 128.
        for (int k = 0; k < N && !piece.isEmpty(); ++k) {
            const int gx = floorDiv64(q.left - m_offset[k].x) * kTile;
            const int gy = floorDiv64(q.top - m_offset[k].y) * kTile;
            const RectT<int> argTile = RectT<int>(gx, gy, gx + kTile, gy + kTile) & m_argClip[k];
            piece &= argTile.translated(m_offset[k].x, m_offset[k].y);
        }
        if (piece.isEmpty()) return;  // cannot happen: q's corner lies in every argument
        piece &= m_bounds;
        if (piece.isEmpty() || c.blockCount >= kMaxBlocks) return;
        c.blocks[c.blockCount++] = piece;
        // The piece takes q's corner and reaches to the next tile border or q's edge, so what
        // remains is again made of whole cells. Each recursion removes a non-empty piece, which
        // ends it.
        RectT<int> rest[4];
        const int n = q.subtract(piece, rest);
        for (int i = 0; i < n; ++i) split(c, rest[i]);
    }

    unsigned char* resultAt(const DataChannel::TileReadWrite& w, int x, int y) const
    {
        // The low six bits of x and y are the position inside the tile. The writer must be open on
        // the tile holding (x, y) and have data; callers test data() first.
        return static_cast<unsigned char*>(w.data()) + std::ptrdiff_t((y & 63) * kTile + (x & 63)) * m_resElement;
    }

    // `full` may be true only for a 64 x 64 block, since tileFill replaces the entire tile. A
    // smaller block goes through a writer and leaves the samples around it alone.
    void fillBlock(const void* value, int x, int y, int w, int h, int t, bool full) const
    {
        if (full) {
            m_res.tileFill(t, value);
            return;
        }
        DataChannel::TileReadWrite wr(&m_res, t, DataChannel::TileReadWrite::LazyCheck);
        if (wr.data()) fillBySample2D(resultAt(wr, x, y), value, m_resElement, w, h, kTile * m_resElement);
    }

    // Finds each argument's tile and first sample, asks the shortcut test where that can pay off,
    // and then skips, fills, copies or computes the block. The block must lie within one tile of
    // every argument, which walkTile ensures.
    void handleBlock(Cursor& c, const RectT<int>& block, int t) const
    {
        const int x = block.left, y = block.top, w = block.width(), h = block.height();
        const void* p[N];
        const void* s[N];
        bool anySingle = false;
        for (int k = 0; k < N; ++k) {
            const DataChannel& ch = *m_argChannel[k];
            const int ax = x - m_offset[k].x, ay = y - m_offset[k].y;
            // Plain division is enough: the clip keeps ax and ay at 0 or above.
            const int idx = (ay / kTile) * ch.tilesAcross() + ax / kTile;
            if (c.accTile[k] == idx) {
                // Reused for a later block of this result tile; the result read in place may
                // have been written by an earlier block, so it no longer counts as flat.
                if (m_inPlace[k]) c.accSingle[k] = false;
            } else {
                c.acc[k].switchTo(idx);
                c.accTile[k] = idx;
                c.accSingle[k] = c.acc[k].tile() && c.acc[k].tile()->monotoneState() != 0;
            }
            p[k] = static_cast<const unsigned char*>(c.acc[k].data()) +
                   std::ptrdiff_t((ay & 63) * kTile + (ax & 63)) * m_argElement[k];
            // The operation sees a value just for flat tiles; null tells it that the samples may
            // differ.
            s[k] = c.accSingle[k] ? p[k] : nullptr;
            anySingle = anySingle || s[k];
        }
        const bool full = w == kTile && h == kTile;

        if (anySingle || m_everyTile) {
            // Cleared before the question so that a note left by another block cannot reach this
            // one. What the test records now stays in the slot for runProcess below.
            c.note = 0;
            const int answer = askShortcut<N>(m_op, s);
            if (answer == BaseDataProcessing::ShortcutSkip) return;
            if (answer == BaseDataProcessing::ShortcutOneValue) {
                // The operation computes one sample into this buffer from the block's first
                // argument samples, and the fill spreads it over the block. The buffer lies
                // outside the channel, so a full tile need not be opened for writing.
                alignas(8) unsigned char one[16] = {};
                runProcess<N>(m_op, one, p, SizeT<int>(1, 1), t);
                fillBlock(one, x, y, w, h, t, full);
                return;
            }
            // Answers count arguments from 1, so answer 2 copies p[1]. ShortcutProcess, or a
            // number above N, falls through to the block process.
            if (answer >= 1 && answer <= N) {
                copyArgument(c, answer - 1, p, s, x, y, w, h, t, full);
                return;
            }
        } else {
            c.note = 0;
        }

        // A block 64 wide has no gap between its rows in any buffer, so it is passed as one long
        // row: a full tile becomes 4096 x 1, and 64 x 10 becomes 640 x 1. Narrower blocks keep
        // their shape, and the operation steps 64 samples per row.
        const SizeT<int> size = w == kTile ? SizeT<int>(kTile * h, 1) : SizeT<int>(w, h);
        DataChannel::TileReadWrite wr(&m_res, t, DataChannel::TileReadWrite::LazyCheck);
        // The last value is the block's first sample in its tile: x = 74, y = 3 gives 3 * 64 + 10
        // = 202.
        if (wr.data()) runProcess<N>(m_op, resultAt(wr, x, y), p, size, t, (y & 63) * kTile + (x & 63));
    }

    void copyArgument(const Cursor& c, int k, const void* const* p, const void* const* s, int x, int y, int w,
                      int h, int t, bool full) const
    {
        const DataChannel& ch = *m_argChannel[k];
        if (m_inPlace[k]) {
            // The result itself at offset (0, 0): the block already holds the values.
            DataChannel::TileReadWrite touch(&m_res, t, DataChannel::TileReadWrite::LazyCheck);
            return;
        }
        if (!s[k]) {
            // A full block within one argument tile covers that tile exactly, so with equal types
            // the whole tile can be copied by index. Otherwise the samples are converted row by
            // row, with strides in bytes.
            if (ch.type() == m_resType && full) {
                m_res.tileCopy(t, ch, c.accTile[k]);
                return;
            }
            DataChannel::TileReadWrite wr(&m_res, t, DataChannel::TileReadWrite::LazyCheck);
            if (wr.data())
                convertMemory2D(resultAt(wr, x, y), p[k], m_resType, ch.type(), w, h, m_resElement, m_argElement[k],
                                kTile * m_resElement, kTile * m_argElement[k]);
            return;
        }
        alignas(8) unsigned char value[16] = {};
        // A flat argument needs one conversion, whatever the block's size; with equal types the
        // sample's bytes are taken as they are.
        if (ch.type() != m_resType) convertMemory(value, s[k], m_resType, ch.type(), 1);
        else std::memcpy(value, s[k], size_t(m_resElement));
        fillBlock(value, x, y, w, h, t, full);
    }

    // The operation, result and argument channels are held by reference or pointer and must
    // outlive the walk. m_progress may be null.
    const BaseDataProcessing& m_op;
    DataProcessingResult& m_result;
    DataChannel& m_res;
    BaseProgressData* m_progress;
    WalkMode m_mode;

    // Points at the caller's channel, or at m_snapshot[k] once run() has replaced a result read at
    // an offset.
    const DataChannel* m_argChannel[N];
    PointT<int> m_offset[N];
    // The clip in argument k's own coordinates, that is, shifted back by its offset.
    RectT<int> m_argClip[N];
    int m_argElement[N] = {};
    // True when argument k is the result itself at offset (0, 0); its tiles then change while they
    // are being read.
    bool m_inPlace[N] = {};
    // Owns the copies that m_argChannel points into, so a Walk must not be copied or moved after
    // run() has begun.
    std::optional<DataChannel> m_snapshot[N];

    RectT<int> m_clip, m_bounds;
    tRegion<int> m_work;
    bool m_allAligned = true;
    bool m_everyTile = false;
    int m_resType = 0;
    int m_resElement = 1;

};

template <int N>
void drive(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument* const* args,
           BaseProgressData* progress, WalkMode mode)
{
    Walk<N>(op, result, args, progress, mode).run();
}

}  // namespace

// The position in `args` fixes the numbering: a1 is checked against argumentType(1) and arrives as
// the first pointer of the shortcut test and the block process.
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    BaseProgressData* progress, WalkMode mode)
{
    const DataProcessingArgument* args[] = {&a1};
    drive<1>(op, result, args, progress, mode);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, BaseProgressData* progress, WalkMode mode)
{
    const DataProcessingArgument* args[] = {&a1, &a2};
    drive<2>(op, result, args, progress, mode);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3, BaseProgressData* progress, WalkMode mode)
{
    const DataProcessingArgument* args[] = {&a1, &a2, &a3};
    drive<3>(op, result, args, progress, mode);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, BaseProgressData* progress, WalkMode mode)
{
    const DataProcessingArgument* args[] = {&a1, &a2, &a3, &a4};
    drive<4>(op, result, args, progress, mode);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, const DataProcessingArgument& a5, BaseProgressData* progress, WalkMode mode)
{
    // The array length has to match the N given to drive, which reads exactly N entries.
    const DataProcessingArgument* args[] = {&a1, &a2, &a3, &a4, &a5};
    drive<5>(op, result, args, progress, mode);
}

}  // namespace Nemro::DataStorage
