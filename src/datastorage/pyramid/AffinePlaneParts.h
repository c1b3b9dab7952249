// The state of the plane frame's calls (AffinePlaneFrame.cpp): the call's map, planes, channels,
// fills and choices (PlaneMap, with its set-up, setUpPlaneMap), a part's channels and writers
// (PlanePart), its working set over the buffers it leases (PlanePartBuffers, PlaneWork) and one
// piece of a tile with its source block and what its paths chose (PlanePiece). The frame's
// stages read and write them: the tiles and pieces in AffinePlaneFrame.cpp, the stepped rows of
// opaque pieces in AffinePlaneStepped.h, the per-pixel rows of the others in AffinePlaneEdges.h.
//
// An internal header of the plane frame: only AffinePlaneFrame.cpp includes it (directly and
// through its stage headers), so the frame stays one translation unit: the tables and rows of
// the Affine*.h headers it holds are file-local to each translation unit, and the per-pixel
// and stepped rows stay inlined into their loops.
#pragma once

#include "datastorage/pyramid/AffineBlocks.h"

namespace Nemro::DataStorage {

namespace AffinePlaneFrameLocal {

enum class eNext { Go, Stop };  // after a tile or piece: on to the next, or stopped

template <typename T>
using Acc = std::conditional_t<std::is_same_v<T, float>, float, uint64_t>;

// The buffers of one part of a plane map, kept from part to part (PartBuffers): per channel
// (nearest, bilinear) or interleaved (bicubic).
template <typename T, Kernel K>
struct PlanePartBuffers {
    std::vector<std::vector<T>> blocks;
    std::vector<int32_t> offsetTable = std::vector<int32_t>(K == KNearest ? size_t(kSide * kSide) : 0);
    std::vector<T> interleaved, alphaBlock;
    std::vector<float> floatInterleaved;
    std::vector<std::vector<float>> floatBlocks;
    std::vector<Acc<T>> sums;
    std::vector<float> valueSums, weightSums;
    std::vector<float> tapPlanes;  // the windowed taps' float rows of the reduced block
    std::vector<ColumnTables> columns;  // of the weighted and border rows of axis-aligned maps, by tile column
    RowTables rows;
    std::vector<SteppedColumns> stepped;  // of the opaque stepped rows of axis-aligned maps, by tile column
    // The rows' kept taps, weights and sums (each reset before a tile uses it).
    std::vector<ScaledState> scaledStates;
    std::vector<typename ExactBilinear<T>::Rows> exactPairs;
    std::optional<ScaledState> alphaState;

    bool stale = false;  // the tables are another call's: `fresh()` drops them

    // Kept for another call: the tables are keyed by tile and block, not by the map (dropped
    // by the first part of that call that takes the set, as the channel form's).
    size_t forget()
    {
        stale = true;
        if (!pyramidPathOptions().tablesDroppedInParts) fresh();
        size_t bytes = heldBytes(blocks) + heldBytes(offsetTable) + heldBytes(interleaved) + heldBytes(alphaBlock) +
                       heldBytes(floatInterleaved) + heldBytes(floatBlocks) + heldBytes(sums) + heldBytes(valueSums) +
                       heldBytes(weightSums) + heldBytes(tapPlanes) + heldBytes(columns) + heldBytes(stepped) +
                       heldBytes(scaledStates) + heldBytes(exactPairs) + (alphaState ? sizeof(ScaledState) : 0);
        for (const std::vector<T>& b : blocks) bytes += heldBytes(b);
        for (const std::vector<float>& b : floatBlocks) bytes += heldBytes(b);
        return bytes;
    }
    void fresh()
    {
        if (!stale) return;
        for (ColumnTables& c : columns) c.left = INT_MIN;
        for (SteppedColumns& c : stepped) c.left = INT_MIN;
        rows.top = INT_MIN;
        stale = false;
    }
};

template <typename T, Kernel K>
using PlaneBuffers = PartBuffers<PlanePartBuffers<T, K>>;

// One plane map's call: what its parts read (the map, the planes and their channels, the fills,
// the scale and reach of the kernel, the paths in force and the choices made from them). The
// constructor takes what the map gives; setUpPlaneMap the rest.
template <typename T, Kernel K>
struct PlaneMap {
    PlaneMap(const PixelPlane& src, PixelPlane& dst, const RectT<int>& R, const DAffine& m, ProgressSteps& steps)
        : src(src), dst(dst), R(R), m(m), paths(pyramidPathOptions()), W(src.width()), H(src.height()), scale(m, W, H),
          mx(K == KNearest ? 1 : (K == KBilinear ? scale.bx : 2 * scale.bx)),
          my(K == KNearest ? 1 : (K == KBilinear ? scale.by : 2 * scale.by)), span(R), steps(steps)
    {
    }

    const PixelPlane& src;
    PixelPlane& dst;
    const RectT<int> R;  // the destination pixels mapped
    const DAffine& m;
    // The reference paths in force, read once for the whole call and its parts.
    const PyramidPathOptions paths;
    const int W, H;  // the source's size
    const Scale scale;
    const int mx, my;  // the block's margin around a piece's reach
    const TileSpan span;
    ProgressSteps& steps;

    PixelFormat colourFormat;
    int n = 0;  // the colour channels
    std::vector<const DataChannel*> srcCh;
    std::vector<DataChannel*> dstCh;
    std::vector<T> fills;  // per colour channel
    const DataChannel* srcA = nullptr;
    DataChannel* dstA = nullptr;
    bool srcAlpha = false;  // the source has alpha that is not full everywhere
    bool dstAlpha = false;
    bool finiteFills = true;
    bool fillInParts = false;  // the parts fill the tiles they do not write whole
    bool channelParts = false;  // a call of few parts ends in parts of one channel
    bool unfilledHalfTiles = false, halfRemainderFills = false;
    RectT<int> halfInterior;  // the pixels of the fused x0.5 rows
};

// The call's channels, fills and choices, and the fill of R where the parts do not fill it.
// False when nothing is left to map: the destination lacks a colour channel (nothing written),
// or R maps outside the source (R filled).
template <typename T, Kernel K>
static bool setUpPlaneMap(PlaneMap<T, K>& map, const T* fillIn)
{
    const PixelPlane& src = map.src;
    PixelPlane& dst = map.dst;
    const RectT<int>& R = map.R;
    map.colourFormat = src.pixelFormat(FilterColor);
    const int n = map.n = map.colourFormat.count();
    std::vector<Channel> ids;
    for (int i = 0; i < n; ++i) ids.push_back(Channel(map.colourFormat.entry(i).channel));
    for (Channel c : ids)
        if (!dst.hasChannel(c)) return false;  // the destination must hold every colour channel

    const T full = fullValue<T>();
    const DataChannel* const srcA = map.srcA = src.channelReadOnly(Alpha);
    bool srcAlpha = srcA != nullptr;
    if (srcAlpha) {
        T a;
        if (srcA->isMonotone(&a) && a == full) srcAlpha = false;
    }
    const bool dstAlpha = dst.hasChannel(Alpha);
    map.srcAlpha = srcAlpha;
    map.dstAlpha = dstAlpha;

    std::vector<T>& fills = map.fills;
    fills.assign(size_t(n), full);
    const RectT<int> B = nearestTransformBounds(R, map.m);
    const bool reaches = !B.isEmpty() && !(B & src.bounds()).isEmpty();
    // Bilinear and nearest maps into another plane without alpha leave the colour channels' fill
    // of R to the parts, which fill only the tiles they do not write whole (the fill of a few
    // thousand tiles on the caller was about a tenth of a 1 Mpx x2 call on five threads, the
    // pool's threads waiting meanwhile; the same fills in the parts were slower still, all on one
    // cache's lock). A nearest tile whose block S +- 1 lies inside the source has every pixel
    // written, and the bilinear block of the test below holds that block.
    const bool fillInParts = map.fillInParts = (K == KBilinear || K == KNearest) && !dstAlpha && !srcAlpha && reaches &&
                                               &src != &dst && map.paths.fillInParts;
    // The parts of the fused x0.5 rows leave the tiles they write whole unfilled too (each fill of
    // a whole tile took the single-value cache's lock, on which the parts' threads met).
    map.unfilledHalfTiles = map.paths.unfilledHalfTiles;
    map.halfRemainderFills = map.paths.halfRemainderFills;
    if (dstAlpha) {
        const T zero = 0;
        dst.channelWriteOnly(R, Alpha)->fillRect(R, &zero);
        std::fill(fills.begin(), fills.end(), T(0));
    } else {
        for (int i = 0; i < n; ++i) {
            fills[size_t(i)] = fillIn ? fillIn[i] : full;
            DataChannel* const d = dst.channelWriteOnly(R, ids[size_t(i)]);
            if (!fillInParts) d->fillRect(R, &fills[size_t(i)]);
        }
    }
    if (!reaches) return false;
    // Maps of opaque colour into a plane without alpha: each colour channel's pixels depend on its
    // own source channel alone, so a call whose tiles make few parts ends in parts of one channel
    // (runChannelTiles; a 1 Mpx x0.5 call's 16 parts of every channel left the threads idle at its
    // end, and parts of one channel throughout were slower). Progress counts those parts' pixels
    // once per channel.
    map.channelParts = (K == KBilinear || K == KNearest) && !srcAlpha && !dstAlpha && &src != &dst && n > 1 &&
                       workThreadCount() > 1 && map.paths.channelParts;

    map.dstCh.resize(size_t(n));
    map.srcCh.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        map.dstCh[size_t(i)] = dst.channelReadWrite(ids[size_t(i)]);
        map.srcCh[size_t(i)] = src.channelReadOnly(ids[size_t(i)]);
    }
    map.dstA = dstAlpha ? dst.channelReadWrite(Alpha) : nullptr;
    // The map x -> 2x without source alpha: pixels whose taps lie inside take the fused rows (the
    // paths below blend them with the fill at full coverage, which a fill that is not finite
    // would not leave alone).
    bool finiteFills = true;
    for (const T f : fills) finiteFills = finiteFills && std::isfinite(float(f));
    map.finiteFills = finiteFills;
    map.halfInterior = K == KBilinear && !srcAlpha && finiteFills && &src != &dst
                           ? halfRowsInterior(map.m, map.scale, map.W, map.H, int(sizeof(T)), map.paths.halfEdgeRows)
                           : RectT<int>();
    return true;
}

// What one part keeps from tile to tile: its channels (the colour channels [c0, c0 + n) of the
// plane), their writers and fused rows, and how far it came. The plane's own channels stay on
// the map, for the tests whose outcome every channel shares (a block of one value in every
// channel takes the fill, whichever channels the part maps).
template <typename T, Kernel K>
struct PlanePart {
    PlanePart(const PlaneMap<T, K>& map, int64_t tileA, int64_t tileB, int c0, int cn)
        : tileA(tileA), tileB(tileB), c0(c0), n(cn), dstCh(map.dstCh.data() + c0, size_t(cn)),
          srcCh(map.srcCh.data() + c0, size_t(cn)), fills(map.fills.data() + c0, size_t(cn)),
          halfRows(map.halfInterior.isEmpty() ? 0 : size_t(cn)),
          halfStreamed(!map.halfInterior.isEmpty() && cn > 0 && HalfBilinear::streamsInto(*dstCh[0])), writers(size_t(cn)),
          alphaWriter(map.dstA, -1), reached(tileA)
    {
        for (int i = 0; i < n; ++i) writers[size_t(i)] = DataChannel::TileReadWrite(dstCh[size_t(i)], -1);
    }

    const int64_t tileA, tileB;
    const int c0, n;
    const std::span<DataChannel* const> dstCh;
    const std::span<const DataChannel* const> srcCh;
    const std::span<const T> fills;
    std::vector<HalfBilinear::TileReduction<T>> halfRows;
    const bool halfStreamed;
    std::vector<DataChannel::TileReadWrite> writers;
    DataChannel::TileReadWrite alphaWriter;
    int64_t innerWritten = -1;  // the last tile whose fused part the fused rows wrote
    int64_t reached;  // the tile the part maps or last mapped
};

// A part's working set over its leased buffers: what the pieces' paths keep from piece to piece.
template <typename T, Kernel K>
struct PlaneWork {
    using Buffers = PlanePartBuffers<T, K>;

    PlaneWork(Buffers& held, bool keptStates, int n)
        : held(held), exactPairs(keptStates ? held.exactPairs : ownPairs),
          scaledStates(keptStates ? held.scaledStates : ownStates), alphaState(keptStates ? held.alphaState : ownAlpha),
          acc(size_t(n)), outs(size_t(n)), taps(K == KNearest ? size_t(n) : 0)
    {
        held.blocks.resize(size_t(n));
        exactPairs.resize(size_t(n));
        scaledStates.resize(K == KBilinear ? size_t(n) : 0);
    }
    PlaneWork(const PlaneWork&) = delete;
    PlaneWork& operator=(const PlaneWork&) = delete;

    Buffers& held;
    ExactBilinear<T> exactRows;
    // The rows' states kept with the part's buffers (zeroing a fresh set was a few per cent of a
    // 1 Mpx x2 call of short parts), or the part's own.
    std::vector<typename ExactBilinear<T>::Rows> ownPairs;
    std::vector<ScaledState> ownStates;
    std::optional<ScaledState> ownAlpha;
    std::vector<typename ExactBilinear<T>::Rows>& exactPairs;
    std::vector<ScaledState>& scaledStates;
    std::optional<ScaledState>& alphaState;  // the weighted rows' alpha taps and weights
    int colIu[kSide] = {}, colI1[kSide] = {};
    float colFu[kSide] = {};  // the exact rows of border tiles
    ScaledRows tileColumns;  // the stepped rows' tables of a tile whose columns are not kept
    int tileIu[kSide] = {}, tileI1[kSide] = {};
    float tileFu[kSide] = {}, tileGu[kSide] = {};
    std::vector<float> acc;
    std::vector<T*> outs;  // the piece's tile in each channel
    std::vector<const T*> blockPointers;
    bool halved = false;  // the blocks are whole 2 x 2 boxes' means, taken from the tiles
    std::vector<TileTaps> taps;  // nearest neighbour's source tiles, per channel
};

// One piece of a tile (the tile's part of R, or what the fused rows left of it), its source
// block and what the piece's paths chose.
template <typename T>
struct PlanePiece {
    int64_t tile = 0;
    int tx = 0, tn = 0;  // the tile's column and number
    RectT<int> P;  // the piece
    RectT<int> E;  // its source block (within the source once read)
    int w = 0, h = 0;  // E's size
    int rw = 0, rh = 0, stride = 0;  // the reduced block: compact rows for bilinear, E's row for bicubic
    bool opaque = false, weighted = false, writesAlpha = false;
    bool tileTaps = false;  // nearest neighbour straight from the source tiles
    bool offsets = false;  // the nearest offset table is set
    bool whole = false;  // every sample of the tile is written
    // Alpha-weighted tiles of axis-aligned maps: the column and row tables of the weighted rows.
    const ColumnTables* weightedColumns = nullptr;
    const RowTables* weightedRows = nullptr;
    // The weighted rows in pairs (weightedRowPairsAVX512 or AVX2), and with `holding`, the old values of a
    // whole destination tile of one value per channel, which they write into the pixels they
    // would leave alone.
    bool pairedRows = false, holding = false;
    T holds[kWeightedChannels + 1];
    T* outA = nullptr;  // the tile of the destination alpha, where the piece writes it
};

}  // namespace AffinePlaneFrameLocal

}  // namespace Nemro::DataStorage
