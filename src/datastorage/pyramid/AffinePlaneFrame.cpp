// The plane frame of the affine maps: a plane mapped into another, every channel of a tile in
// one part (or a channel a part), alpha-weighted where the source has alpha, with the kernels of
// the Affine*.h headers.
//
// A call (planeTransform) sets up a PlaneMap (the channels, fills and choices its parts share),
// then runs its tiles in parts on the worker pool (mapPart). A part leases its buffers
// (PlaneWork) and maps tile by tile (mapTile): the fused x0.5 rows where they reach (fusedRows),
// then the tile's part of R or the one or two pieces they leave. A piece (mapPiece) is filled
// where its block is flat, gathered by the nearest tables, or mapped from its source block by the
// stepped rows of opaque pieces (steppedPiece) or the per-pixel rows of the others (edgePiece),
// each with its vector runs.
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
                           ? halfRowsInterior(map.m, map.scale, map.W, map.H, int(sizeof(T)))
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
    // The weighted rows in pairs (weightedRowPairsAVX512), and with `holding`, the old values of a
    // whole destination tile of one value per channel, which they write into the pixels they
    // would leave alone.
    bool pairedRows = false, holding = false;
    T holds[kWeightedChannels + 1];
    T* outA = nullptr;  // the tile of the destination alpha, where the piece writes it
};

template <typename T, Kernel K>
static eNext mapTile(const PlaneMap<T, K>& map, PlanePart<T, K>& part, PlaneWork<T, K>& work, int64_t tile);

// The fill of the part's tiles that the paths may leave partly alone: all but those whose block
// lies inside the source, which (opaque, without fused rows) take one value per channel or the
// stepped rows, both writing every pixel of the tile's part in every channel.
// `from` on, for a part stopped before it mapped them (`stopped`): the tiles that are written
// whole, and the fused parts of those below whose fused part was not written.
// Under the fused rows the same test holds: a tile whose block lies inside has every pixel's
// taps inside, so the fused rows write it whole, or (a block of one value per channel, a source
// tile that cannot be read) the paths do as without them. The other tiles that reach into the
// fused part have only the pixels outside it filled first (every pixel of the fused part is
// written by the fused rows or, its taps inside, by the other paths): a whole tile's fill took
// the single-value cache's lock.
template <typename T, Kernel K>
static void fillTiles(const PlaneMap<T, K>& map, const PlanePart<T, K>& part, int64_t from, bool stopped)
{
    const RectT<int>& R = map.R;
    const RectT<int>& halfInterior = map.halfInterior;
    const TileSpan& span = map.span;
    const int n = part.n;
    for (int64_t tile = from; tile < part.tileB; ++tile) {
        const int tx = span.tx(tile), ty = span.ty(tile);
        const RectT<int> tileP = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & R;
        if (tileP.isEmpty()) continue;
        bool whole = false;
        if ((halfInterior.isEmpty() || map.unfilledHalfTiles) && tileP.width() >= 2 && tileP.height() >= 2) {
            const RectT<int> S = nearestTransformBounds(tileP, map.m);
            whole = !S.isEmpty() && inside(map.scale.block(S, map.mx, map.my), map.W, map.H);
        }
        const int tn = ty * map.dst.tilesAcross() + tx;
        const RectT<int> inner = map.halfRemainderFills && !whole ? tileP & halfInterior : RectT<int>();
        if (!inner.isEmpty()) {
            RectT<int> rest[2] = {inner};
            const int restCount = stopped ? (tile == part.innerWritten ? 0 : 1) : remainderParts(tileP, inner, rest);
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < restCount; ++k) part.dstCh[size_t(i)]->fillRect(rest[k], &part.fills[size_t(i)]);
            continue;
        }
        if (whole != stopped) continue;
        for (int i = 0; i < n; ++i) fillPart(*part.dstCh[size_t(i)], tn, tileP, &part.fills[size_t(i)]);
    }
}

// The part's tiles with its leased buffers, up to the end or a stop.
template <typename T, Kernel K>
static void mapTiles(const PlaneMap<T, K>& map, PlanePart<T, K>& part, PlaneBuffers<T, K>& partBuffers)
{
    const typename PlaneBuffers<T, K>::Lease held(partBuffers);
    held->fresh();
    PlaneWork<T, K> work(*held.operator->(), map.paths.keptRowStates, part.n);
    for (int64_t tile = part.tileA; tile < part.tileB; ++tile) {
        part.reached = tile;
        if (mapTile(map, part, work, tile) == eNext::Stop) return;
    }
}

// One part: the tiles [tileA, tileB) of the colour channels [c0, c0 + cn), on the calling thread.
template <typename T, Kernel K>
static void mapPart(const PlaneMap<T, K>& map, PlaneBuffers<T, K>& partBuffers, int64_t tileA, int64_t tileB, int c0,
                    int cn)
{
    PlanePart<T, K> part(map, tileA, tileB, c0, cn);
    if (map.fillInParts) fillTiles(map, part, tileA, false);
    mapTiles(map, part, partBuffers);
    // Stopped: the tiles not mapped keep the fill, as when the caller filled them all first (the
    // one it stopped on among them).
    if (map.fillInParts && map.steps.found()) fillTiles(map, part, part.reached, true);
}

template <typename T, Kernel K>
static eNext mapPiece(const PlaneMap<T, K>& map, PlanePart<T, K>& part, PlaneWork<T, K>& work, PlanePiece<T>& piece);

// Pixels of the map x -> 2x whose taps lie inside (`inner`, the tile's part of the fused
// interior): the fused rows straight from the tiles, every colour channel (blocks of one value
// per channel keep their shortcut in mapPiece). `parts` and `partCount` become what is left of
// the tile for the other paths.
template <typename T, Kernel K>
static eNext fusedRows(const PlaneMap<T, K>& map, PlanePart<T, K>& part, int64_t tile, const RectT<int>& tileP,
                      const RectT<int>& inner, int tn, RectT<int> (&parts)[2], int& partCount)
{
    ProgressSteps& steps = map.steps;
    const int n = part.n;
    if (steps.found()) return eNext::Stop;
    const RectT<int> E = map.scale.block(nearestTransformBounds(tileP, map.m), map.mx, map.my);
    bool flat = inside(E, map.W, map.H);
    T value;
    for (int i = 0; i < map.n && flat; ++i) flat = halfBlockIsMonotone(*map.srcCh[size_t(i)], E, inner, &value);
    bool opened = !flat;
    for (int i = 0; i < n && opened; ++i) opened = part.halfRows[size_t(i)].open(*part.srcCh[size_t(i)], inner);
    if (!opened) return eNext::Go;
    const bool whole = inner.width() == kSide && inner.height() == kSide;
    for (int i = 0; i < n; ++i) {
        if (whole) {
            // Every sample of the tile is written: a shared tile need not be copied first.
            part.writers[size_t(i)].switchTo(tn, DataChannel::TileReadWrite::OverwriteAll);
        } else {
            part.writers[size_t(i)].switchTo(tn);
        }
        part.halfRows[size_t(i)].run(part.writers[size_t(i)].template dataT<T>(), whole && part.halfStreamed);
    }
    part.innerWritten = tile;
    if (map.dstA) {
        const T full = fullValue<T>();
        part.alphaWriter.switchTo(-1);
        fillPart(*map.dstA, tn, inner, &full);
    }
    partCount = remainderParts(tileP, inner, parts);
    if (!steps.testThenDone(area(inner))) {
        if (map.unfilledHalfTiles) part.reached = tile + 1;  // mapped: not filled again
        return eNext::Stop;
    }
    return eNext::Go;
}

// The tile's part of R: the fused rows where they reach, the pieces left by the other paths.
template <typename T, Kernel K>
static eNext mapTile(const PlaneMap<T, K>& map, PlanePart<T, K>& part, PlaneWork<T, K>& work, int64_t tile)
{
    const int tx = map.span.tx(tile), ty = map.span.ty(tile);
    const RectT<int> tileP = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & map.R;
    if (tileP.isEmpty()) return eNext::Go;
    const int tn = ty * map.dst.tilesAcross() + tx;
    RectT<int> parts[2] = {tileP};
    int partCount = 1;
    if (const RectT<int> inner = tileP & map.halfInterior; !inner.isEmpty())
        if (fusedRows(map, part, tile, tileP, inner, tn, parts, partCount) == eNext::Stop) return eNext::Stop;
    for (int k = 0; k < partCount; ++k) {
        PlanePiece<T> piece;
        piece.tile = tile;
        piece.tx = tx;
        piece.tn = tn;
        piece.P = parts[k];
        if (mapPiece(map, part, work, piece) == eNext::Stop) return eNext::Stop;
    }
    return eNext::Go;
}

// A piece whose block lies inside the source: the destination alpha it takes where the source
// alpha is one value (or the source has none), and the piece's fill where every channel's block
// is one value or the alpha is zero (true: the piece is done). `opaque`: the alpha is full.
template <typename T, Kernel K>
static bool flatPiece(const PlaneMap<T, K>& map, PlanePart<T, K>& part, PlanePiece<T>& piece)
{
    const RectT<int>& P = piece.P;
    const RectT<int>& E = piece.E;
    const T full = fullValue<T>();
    bool general = false;
    if (!map.srcAlpha) {
        piece.opaque = true;
        if (map.dstAlpha) {
            part.alphaWriter.switchTo(-1);
            fillPart(*map.dstA, piece.tn, P, &full);
        }
    } else {
        T a;
        if (!map.srcA->isMonotone(E, &a)) {
            general = true;
        } else if (a == 0) {
            return true;
        } else {
            if (map.dstAlpha) {
                part.alphaWriter.switchTo(-1);
                fillPart(*map.dstA, piece.tn, P, &a);
            }
            piece.opaque = a == full;
            if (!piece.opaque) general = true;
        }
    }
    if (!piece.opaque || general) return false;
    std::vector<T> values(static_cast<size_t>(map.n));
    for (int i = 0; i < map.n; ++i)
        if (!map.srcCh[size_t(i)]->isMonotone(E, &values[size_t(i)])) return false;
    for (int i = 0; i < part.n; ++i) {
        part.writers[size_t(i)].switchTo(-1);
        fillPart(*part.dstCh[size_t(i)], piece.tn, P, &values[size_t(part.c0 + i)]);
    }
    return true;
}

// The piece's source samples: none where nearest neighbour reads the source tiles, interleaved
// rows for bicubic, a block per channel otherwise (2 x 2 means straight from the tiles where
// they serve), and the alpha block of weighted pieces.
template <typename T, Kernel K>
static void readBlocks(const PlaneMap<T, K>& map, const PlanePart<T, K>& part, PlaneWork<T, K>& work, PlanePiece<T>& piece)
{
    const int n = part.n;
    const RectT<int>& E = piece.E;
    const int w = piece.w, h = piece.h;
    std::vector<std::vector<T>>& blocks = work.held.blocks;
    // Nearest neighbour of unweighted samples into other channels: straight from the source
    // tiles.
    bool tileTaps = K == KNearest && !piece.weighted && &map.src != &map.dst && TileTaps::usable(E);
    for (int i = 0; i < n && tileTaps; ++i)
        tileTaps = part.srcCh[size_t(i)] != part.dstCh[size_t(i)] && work.taps[size_t(i)].open(*part.srcCh[size_t(i)], E);
    piece.tileTaps = tileTaps;
    if (tileTaps) {
        // No blocks: the gathers read the tiles.
    } else if (K == KBicubic) {
        // Room for the weighted rows' 32-bit reads past the last sample.
        std::vector<T>& interleaved = work.held.interleaved;
        interleaved.resize(size_t(w) * size_t(h) * size_t(std::max(n, 1)) + 4);
        getData(map.src, E, interleaved.data(), unsigned(w * n * int(sizeof(T))), map.colourFormat);
    } else {
        // Unweighted whole 2 x 2 boxes are taken straight from the tiles (the same means).
        const Scale& scale = map.scale;
        bool& halved = work.halved;
        halved = K == KBilinear && !piece.weighted && scale.boxed && scale.bx == 2 && scale.by == 2 && separableMapsAllowed();
        for (int i = 0; i < n; ++i) {
            // Room for the exact rows' reads and the scaled rows' windows.
            blocks[size_t(i)].resize(size_t(w) * size_t(h) + kScaledRowsRoom);
            if (halved && halvedBlock(*part.srcCh[size_t(i)], E, blocks[size_t(i)].data())) continue;
            if (halved) {
                // Every channel takes one path: the earlier ones again from a copy.
                halved = false;
                i = -1;
                continue;
            }
            readBlock(*part.srcCh[size_t(i)], E, blocks[size_t(i)].data());
        }
    }
    if (piece.weighted) {
        // Room for the weighted rows' windows and the eight-pixel reads.
        std::vector<T>& alphaBlock = work.held.alphaBlock;
        alphaBlock.resize(size_t(w) * size_t(h) + kScaledRowsRoom);
        readBlock(*map.srcA, E, alphaBlock.data());
    }
}

// Alpha-weighted tiles of axis-aligned maps: the column and row tables of the weighted rows,
// which are what mapToCell gives each column and row. A whole tile whose every pixel they take,
// with alpha samples that keep every weight sum above 1e-5, has every sample written.
template <typename T, Kernel K>
static void weightedTables(const PlaneMap<T, K>& map, const PlanePart<T, K>& part, PlaneWork<T, K>& work,
                           PlanePiece<T>& piece)
{
    const int n = part.n;
    const DAffine& m = map.m;
    const Scale& scale = map.scale;
    const RectT<int>& P = piece.P;
    const RectT<int>& E = piece.E;
    const int w = piece.w, h = piece.h;
    if (!(piece.weighted && n <= kWeightedChannels && m.m12 == 0.0 && m.m21 == 0.0 && separableMapsAllowed() &&
          map.paths.weightedRows))
        return;
    const int rw = (scale.bx + w - 1) / scale.bx, rh = (scale.by + h - 1) / scale.by;
    std::vector<ColumnTables>& columns = work.held.columns;
    if (columns.size() < size_t(map.span.across)) columns.resize(size_t(map.span.across));
    ColumnTables& c = columns[size_t(piece.tx - map.span.firstX)];
    if (!c.matches(P, E.left, rw)) c.template set<K>(m, scale, map.W, E.left, rw, P);
    if (!c.scaled) return;
    piece.weightedColumns = &c;
    piece.weightedRows = &work.held.rows.template get<K>(m, scale, map.H, E.top, rh, P);
    piece.pairedRows = c.rows.wide && n <= 4 && map.paths.weightedRowPairs;
    if (c.allInner && piece.weightedRows->allInner) {
        bool holding = piece.pairedRows;
        for (int i = 0; i < n && holding; ++i) holding = part.dstCh[size_t(i)]->getTileMonotoneValue(piece.tn, &piece.holds[i]);
        if (holding && piece.writesAlpha) holding = map.dstA->getTileMonotoneValue(piece.tn, &piece.holds[n]);
        piece.holding = holding;
        piece.whole = holding || alphaAboveLeast(work.held.alphaBlock.data(), size_t(w) * size_t(h));
    }
}

// The writers of the piece's tile (and its alpha where the piece writes it): opaque colour, or
// weighted colour and alpha, whose every sample of a whole tile is written need not copy a
// shared tile first.
template <typename T, Kernel K>
static void openWriters(PlanePart<T, K>& part, PlaneWork<T, K>& work, PlanePiece<T>& piece)
{
    const bool overwrite = piece.whole && (piece.opaque || piece.weightedColumns);
    const int tn = piece.tn;
    for (int i = 0; i < part.n; ++i) {
        if (overwrite) {
            part.writers[size_t(i)].switchTo(tn, DataChannel::TileReadWrite::OverwriteAll);
        } else {
            part.writers[size_t(i)].switchTo(tn);
        }
        work.outs[size_t(i)] = part.writers[size_t(i)].template dataT<T>();
    }
    if (piece.writesAlpha) {
        if (overwrite) {
            part.alphaWriter.switchTo(tn, DataChannel::TileReadWrite::OverwriteAll);
        } else {
            part.alphaWriter.switchTo(tn);
        }
        piece.outA = part.alphaWriter.template dataT<T>();
    }
}

// Nearest neighbour by the offset table without source alpha: every sampled pixel takes its
// samples as they are (and a written destination alpha the full value).
template <typename T, Kernel K>
static void nearestGathered(const PlanePart<T, K>& part, PlaneWork<T, K>& work, const PlanePiece<T>& piece)
{
    const RectT<int>& P = piece.P;
    const std::vector<int32_t>& offsetTable = work.held.offsetTable;
    for (int i = 0; i < part.n; ++i) {
        if (!work.outs[size_t(i)]) continue;
        if (piece.tileTaps)
            work.taps[size_t(i)].gather(P, offsetTable.data(), work.outs[size_t(i)]);
        else
            gatherOffsets(P, offsetTable.data(), work.held.blocks[size_t(i)].data(), work.outs[size_t(i)]);
    }
    if (T* const outA = piece.outA) {
        const T full = fullValue<T>();
        const int32_t* k = offsetTable.data();
        for (int y = P.top; y < P.bottom; ++y, k += kSide)
            for (int x = P.left; x < P.right; ++x)
                if (k[x - P.left] >= 0) outA[tileOffset(x, y)] = full;
    }
}

// Nearest neighbour pixel by pixel (by the offset table where it is set), blended by the source
// alpha.
template <typename T, Kernel K>
static void nearestPixels(const PlaneMap<T, K>& map, const PlanePart<T, K>& part, const PlaneWork<T, K>& work,
                          const PlanePiece<T>& piece)
{
    const int n = part.n;
    const RectT<int>& P = piece.P;
    const RectT<int>& E = piece.E;
    const int w = piece.w, h = piece.h;
    const bool opaque = piece.opaque, offsets = piece.offsets, srcAlpha = map.srcAlpha, dstAlpha = map.dstAlpha;
    const T full = fullValue<T>();
    const std::span<const T> fills = part.fills;
    const std::vector<std::vector<T>>& blocks = work.held.blocks;
    const std::vector<T>& alphaBlock = work.held.alphaBlock;
    const std::vector<int32_t>& offsetTable = work.held.offsetTable;
    const std::vector<T*>& outs = work.outs;
    T* const outA = piece.outA;
    const PixelSteps walk = pixelSteps(map.m, P);
    const PointT<double> dX = walk.dX, dY = walk.dY;
    PointT<double> rowStart = walk.p0;
    for (int y = P.top; y < P.bottom; ++y, rowStart += dY) {
        PointT<double> pos = rowStart;
        for (int x = P.left; x < P.right; ++x, pos += dX) {
            size_t k;
            if (offsets) {
                const int32_t o = offsetTable[size_t(y - P.top) * kSide + size_t(x - P.left)];
                if (o < 0) continue;
                k = size_t(o);
            } else {
                const int ix = floor32(pos.x), iy = floor32(pos.y);
                if (ix == INT_MIN || iy == INT_MIN) continue;
                const int64_t bxi = int64_t(ix) - E.left, byi = int64_t(iy) - E.top;
                if (bxi < 0 || bxi >= w || byi < 0 || byi >= h) continue;
                k = size_t(byi) * size_t(w) + size_t(bxi);
            }
            const int to = tileOffset(x, y);
            if (opaque) {
                for (int i = 0; i < n; ++i) outs[size_t(i)][to] = blocks[size_t(i)][k];
                continue;
            }
            const T a = srcAlpha ? alphaBlock[k] : full;
            if (srcAlpha && a == 0) continue;
            if (dstAlpha) {
                if (outA) outA[to] = a;
                for (int i = 0; i < n; ++i) outs[size_t(i)][to] = blocks[size_t(i)][k];
            } else if (a == full) {
                for (int i = 0; i < n; ++i) outs[size_t(i)][to] = blocks[size_t(i)][k];
            } else {
                for (int i = 0; i < n; ++i) {
                    const T s = blocks[size_t(i)][k], f = fills[size_t(i)];
                    if constexpr (std::is_same_v<T, float>)
                        outs[size_t(i)][to] = f * (1.0f - a) + s * a;
                    else
                        outs[size_t(i)][to] = T((uint32_t(f) * uint32_t(full - a) + uint32_t(s) * uint32_t(a)) / uint32_t(full));
                }
            }
        }
    }
}

// Box pre-reduction of a boxed map's blocks: the means of bx x by boxes (alpha-weighted, with
// the alpha's own means, where the piece is weighted).
template <typename T, Kernel K>
static void boxedSums(const Scale& scale, int n, PlaneWork<T, K>& work, const PlanePiece<T>& piece)
{
    const int w = piece.w, h = piece.h;
    std::vector<T>& alphaBlock = work.held.alphaBlock;
    std::vector<Acc<T>>& sums = work.held.sums;
    std::vector<float>& valueSums = work.held.valueSums;
    std::vector<float>& weightSums = work.held.weightSums;
    if constexpr (K == KBilinear) {
        for (int i = 0; i < n; ++i) {
            if (piece.weighted)
                ns_bilinearTransform::doBoxed(scale.bx, scale.by, w, h, work.held.blocks[size_t(i)].data(), valueSums,
                                              alphaBlock.data(), weightSums);
            else if (!work.halved)
                ns_bilinearTransform::doBoxed(scale.bx, scale.by, w, h, work.held.blocks[size_t(i)].data(), sums);
        }
        if (piece.weighted) ns_bilinearTransform::doBoxed(scale.bx, scale.by, w, h, alphaBlock.data(), sums);
    } else {
        std::vector<T>& interleaved = work.held.interleaved;
        if (piece.weighted) {
            ns_bicubicTransform::doBoxed(scale.bx, scale.by, w, h, interleaved.data(), valueSums, alphaBlock.data(),
                                         weightSums, n);
            ns_bicubicTransform::doBoxed(scale.bx, scale.by, w, h, alphaBlock.data(), sums, 1);
        } else {
            ns_bicubicTransform::doBoxed(scale.bx, scale.by, w, h, interleaved.data(), sums, n);
        }
    }
}

template <typename T, Kernel K, int NC>
static void steppedPiece(const PlaneMap<T, K>& map, const PlanePart<T, K>& part, PlaneWork<T, K>& work,
                         const PlanePiece<T>& piece);
template <typename T, Kernel K>
static void edgePiece(const PlaneMap<T, K>& map, const PlanePart<T, K>& part, PlaneWork<T, K>& work,
                      const PlanePiece<T>& piece);

// The bilinear or bicubic piece from its (box-reduced) block: opaque pieces of a few pixels a side
// on the stepped rows, for one, three or four channels or any number; the others pixel by pixel.
template <typename T, Kernel K>
static void mapFromBlock(const PlaneMap<T, K>& map, const PlanePart<T, K>& part, PlaneWork<T, K>& work, PlanePiece<T>& piece)
{
    const Scale& scale = map.scale;
    if (scale.boxed) boxedSums(scale, part.n, work, piece);
    piece.rw = (scale.bx + piece.w - 1) / scale.bx;
    piece.rh = (scale.by + piece.h - 1) / scale.by;
    piece.stride = K == KBilinear ? piece.rw : piece.w;
    const int minStep = K == KBilinear ? 2 : 3;
    if (piece.opaque && piece.P.width() >= minStep && piece.P.height() >= minStep) {
        switch (separableMapsAllowed() ? part.n : 0) {
        case 1: steppedPiece<T, K, 1>(map, part, work, piece); break;
        case 3: steppedPiece<T, K, 3>(map, part, work, piece); break;
        case 4: steppedPiece<T, K, 4>(map, part, work, piece); break;
        default: steppedPiece<T, K, 0>(map, part, work, piece); break;
        }
    } else {
        edgePiece(map, part, work, piece);
    }
}

// The piece P of a tile: skipped where it maps outside the source, filled where its block is
// flat, else mapped from its block by the kernel's paths.
template <typename T, Kernel K>
static eNext mapPiece(const PlaneMap<T, K>& map, PlanePart<T, K>& part, PlaneWork<T, K>& work, PlanePiece<T>& piece)
{
    ProgressSteps& steps = map.steps;
    if (steps.found()) return eNext::Stop;
    const RectT<int>& P = piece.P;
    const RectT<int> S = nearestTransformBounds(P, map.m);
    if (S.isEmpty() || (S & map.src.bounds()).isEmpty()) {
        steps.done(area(P));
        return eNext::Go;
    }
    piece.E = K == KNearest ? RectT<int>(S.left - 1, S.top - 1, S.right + 1, S.bottom + 1) : map.scale.block(S, map.mx, map.my);
    if (inside(piece.E, map.W, map.H) && flatPiece(map, part, piece)) {
        steps.done(area(P));
        return eNext::Go;
    }
    piece.E &= map.src.bounds();
    piece.w = piece.E.width();
    piece.h = piece.E.height();
    piece.weighted = map.srcAlpha && !piece.opaque;
    piece.writesAlpha = map.dstAlpha && !piece.opaque;
    readBlocks(map, part, work, piece);
    if constexpr (K == KNearest) {
        if (piece.tileTaps) {
            TileTaps::offsets(map.m, P, piece.E, int(sizeof(T)), work.held.offsetTable.data(), piece.whole);
            piece.offsets = true;
        } else {
            piece.offsets = nearestOffsets(map.m, P, piece.E, piece.w, piece.h, work.held.offsetTable.data(), piece.whole);
        }
    }
    if constexpr (K == KBilinear) {
        weightedTables(map, part, work, piece);
        // Opaque bilinear tiles take the stepped rows, which write every pixel of P in every
        // channel.
        if (piece.opaque && P.width() == kSide && P.height() == kSide && map.paths.opaqueWholeTiles) piece.whole = true;
    }
    openWriters(part, work, piece);
    if (piece.offsets && (piece.opaque || !map.srcAlpha))
        nearestGathered(part, work, piece);
    else if constexpr (K == KNearest)
        nearestPixels(map, part, work, piece);
    else
        mapFromBlock(map, part, work, piece);
    if (!steps.testThenDone(area(P))) {
        if (map.unfilledHalfTiles && !map.halfInterior.isEmpty()) part.reached = piece.tile + 1;  // as in fusedRows
        return eNext::Stop;
    }
    return eNext::Go;
}

// The stepped rows' grid of an opaque piece, for NC channels (0: any number): the block's
// coordinates of the piece's first pixel and their steps along a row and down a column, how the
// rows divide by the box size, and the block as floats.
template <typename T, Kernel K, int NC>
struct StepGrid {
    static constexpr bool fixed = NC != 0;

    StepGrid(const PlaneMap<T, K>& map, int n, const PlanePiece<T>& piece)
        : nn(NC ? NC : n), cells(K == KBilinear ? size_t(piece.rw) * size_t(piece.rh)
                                                : size_t(piece.stride) * size_t(piece.rh) * size_t(nn)),
          unitX(fixed && map.scale.divX == 1.0), unitY(fixed && map.scale.divY == 1.0),
          pow2X(fixed && powerOfTwo(map.scale.divX)), pow2Y(fixed && powerOfTwo(map.scale.divY)),
          invX(1.0 / map.scale.divX), invY(1.0 / map.scale.divY)
    {
        const DAffine& m = map.m;
        const RectT<int>& P = piece.P;
        auto mapc = [&](double px, double py) {
            PointT<double> p = m.map(px, py);
            return PointT<double>(p.x - 0.5, p.y - 0.5);
        };
        p0 = mapc(P.left + 0.5, P.top + 0.5);
        const PointT<double> pc = mapc(P.right - 0.5, P.top + 0.5);
        const PointT<double> pr = mapc(P.left + 0.5, P.bottom - 0.5);
        dX = PointT<double>((pc.x - p0.x) / (P.width() - 1), (pc.y - p0.y) / (P.width() - 1));
        dY = PointT<double>((pr.x - p0.x) / (P.height() - 1), (pr.y - p0.y) / (P.height() - 1));
    }

    // Dividing by a power of two is multiplying by its exact reciprocal (both round the same
    // quotient); by one it is nothing.
    static bool powerOfTwo(double d)
    {
        int e;
        return std::frexp(d, &e) == 0.5;
    }
    // A block coordinate of the reduced block: the offset from its origin divided by the box size.
    float reducedX(double x, int origin, double divX) const
    {
        return float(unitX ? x - origin : (pow2X ? (x - origin) * invX : (x - origin) / divX));
    }
    float reducedY(double y, int origin, double divY) const
    {
        return float(unitY ? y - origin : (pow2Y ? (y - origin) * invY : (y - origin) / divY));
    }

    // The block as floats (the same values the per-tap conversions give), with room for a
    // four-lane read past the last sample. Bilinear blocks are converted when a row first needs
    // them (rows on the exact integer path read the samples); bicubic ones at once (`interleaved`).
    void floatRows(PlaneWork<T, K>& work)
    {
        if constexpr (K == KBilinear) {
            if (fixed && !fb[0]) {
                std::vector<std::vector<float>>& floatBlocks = work.held.floatBlocks;
                floatBlocks.resize(size_t(nn));
                for (int i = 0; i < nn; ++i) {
                    floatBlocks[size_t(i)].resize(cells);
                    const T* b = work.held.blocks[size_t(i)].data();
                    float* f = floatBlocks[size_t(i)].data();
                    for (size_t k = 0; k < cells; ++k) f[k] = float(b[k]);
                    fb[i] = f;
                }
            }
        }
    }
    void interleaved(PlaneWork<T, K>& work)
    {
        if (!fixed) return;
        std::vector<float>& floatInterleaved = work.held.floatInterleaved;
        const std::vector<T>& interleaved = work.held.interleaved;
        floatInterleaved.resize(cells + 4);
        for (size_t k = 0; k < cells; ++k) floatInterleaved[k] = float(interleaved[k]);
        std::fill(floatInterleaved.begin() + std::ptrdiff_t(cells), floatInterleaved.end(), 0.0f);
        fi = floatInterleaved.data();
    }

    const int nn;
    const size_t cells;
    const float* fb[4] = {nullptr, nullptr, nullptr, nullptr};  // bilinear, per channel
    const float* fi = nullptr;  // bicubic, interleaved
    const bool unitX, unitY, pow2X, pow2Y;
    const double invX, invY;
    PointT<double> p0, dX, dY;
};

// The column tables of an axis-aligned piece's stepped rows: kept per tile column (when the map
// has no row term the columns are those of every tile of the column) or the tile's own.
struct StepColumns {
    int* iu;
    int* i1;
    float* fu;
    float* gu;
    ScaledRows* rows;
    bool scaled;  // the sixteen-pixel rows take the piece
};

template <typename T, Kernel K, int NC>
static StepColumns stepColumns(const PlaneMap<T, K>& map, PlaneWork<T, K>& work, const PlanePiece<T>& piece,
                               const StepGrid<T, K, NC>& grid)
{
    const DAffine& m = map.m;
    const RectT<int>& P = piece.P;
    const int bl = piece.E.left, rw = piece.rw, pw = P.width();
    SteppedColumns* kept = nullptr;
    if (m.m12 == 0.0 && m.m21 == 0.0 && map.paths.keptStepColumns) {
        std::vector<SteppedColumns>& stepped = work.held.stepped;
        if (stepped.size() < size_t(map.span.across)) stepped.resize(size_t(map.span.across));
        kept = &stepped[size_t(piece.tx - map.span.firstX)];
    }
    StepColumns c{kept ? kept->iu : work.tileIu, kept ? kept->i1 : work.tileI1, kept ? kept->fu : work.tileFu,
                  kept ? kept->gu : work.tileGu, kept ? &kept->rows : &work.tileColumns, false};
    if (kept && kept->matches(P, bl, rw)) {
        c.scaled = kept->scaled;
        return c;
    }
    double px = grid.p0.x;
    for (int i = 0; i < pw; ++i, px += grid.dX.x) {
        const float u = grid.reducedX(px, bl, map.scale.divX);
        c.iu[i] = std::clamp(int(u), 0, rw - 1);
        c.i1[i] = std::min(c.iu[i] + 1, rw - 1);
        c.fu[i] = u - float(int(u));
        c.gu[i] = 1 - c.fu[i];
    }
    // The sixteen-pixel rows where the processor has them (taps and weights kept per channel);
    // else integer samples whose column fractions are whole steps take the exact rows (row sums
    // kept per channel). Both give the bits of the loops of axisRows.
    c.scaled = ScaledRows::available() && c.rows->setColumns(c.iu, c.i1, c.fu, c.gu, nullptr, pw);
    if (kept) {
        kept->left = P.left, kept->right = P.right, kept->origin = bl, kept->reduced = rw;
        kept->scaled = c.scaled;
    }
    return c;
}

// Axis-aligned bilinear pieces: every row steps through the same columns and every pixel of a
// row has the row's v, so both are stepped once per tile (with the same additions) and the rows
// run sixteen (scaled rows), a row (exact rows) or four pixels at a time.
template <typename T, Kernel K, int NC>
static void axisRows(const PlaneMap<T, K>& map, PlaneWork<T, K>& work, const PlanePiece<T>& piece, StepGrid<T, K, NC>& grid)
{
    const int nn = grid.nn;
    const RectT<int>& P = piece.P;
    const int pw = P.width(), bt = piece.E.top, rh = piece.rh, stride = piece.stride;
    const double divY = map.scale.divY;
    const std::vector<std::vector<T>>& blocks = work.held.blocks;
    const std::vector<T*>& outs = work.outs;
    std::vector<ScaledState>& scaledStates = work.scaledStates;
    ExactBilinear<T>& exactRows = work.exactRows;
    const StepColumns c = stepColumns(map, work, piece, grid);
    const int* const colIu = c.iu;
    const int* const colI1 = c.i1;
    const float* const colFu = c.fu;
    const float* const colGu = c.gu;
    const bool scaledTile = c.scaled;
    if (scaledTile)
        for (int k = 0; k < nn; ++k) scaledStates[k].reset();
    bool exactTile = false;
    if constexpr (ExactBilinear<T>::kUsable) {
        if (!scaledTile) exactTile = exactRows.setColumns(colIu, colI1, colFu, nullptr, pw);
        for (int k = 0; k < nn; ++k) work.exactPairs[size_t(k)].reset();
    }
    PointT<double> rowStart = grid.p0;
    // Integer samples under the integer rows of quarter fractions: the rows mapped first (the
    // same additions), then each channel's rows in one call (the same rows and states, channel
    // after channel).
    if (scaledTile && c.rows->quarter) {
        int listIv[kSide], listIv1[kSide];
        float listFv[kSide];
        for (int y = P.top; y < P.bottom; ++y, rowStart += grid.dY) {
            const float v = grid.reducedY(rowStart.y, bt, divY);
            const int r = y - P.top;
            listIv[r] = std::clamp(int(v), 0, rh - 1);
            listIv1[r] = std::min(listIv[r] + 1, rh - 1);
            listFv[r] = v - float(int(v));
        }
        for (int k = 0; k < nn; ++k)
            scaledRowList<T>(*c.rows, scaledStates[k], blocks[size_t(k)].data(), stride, listIv, listIv1, listFv, P.height(),
                             outs[size_t(k)] + tileOffset(P.left, P.top));
        return;
    }
    for (int y = P.top; y < P.bottom; ++y, rowStart += grid.dY) {
        const float v = grid.reducedY(rowStart.y, bt, divY);
        const int iv = std::clamp(int(v), 0, rh - 1), y1 = std::min(iv + 1, rh - 1);
        const float fv = v - float(int(v)), gv = 1 - fv;
        const int to = tileOffset(P.left, y);
        if (scaledTile) {
            for (int k = 0; k < nn; ++k)
                scaledRowOnce<T>(*c.rows, scaledStates[k], blocks[size_t(k)].data(), stride, iv, y1, fv, outs[size_t(k)] + to);
            continue;
        }
        if constexpr (ExactBilinear<T>::kUsable) {
            const float mq = exactTile ? ExactBilinear<T>::steps(fv) : -1.0f;
            if (mq >= 0.0f) {
                for (int k = 0; k < nn; ++k) {
                    const T* const b = blocks[size_t(k)].data();
                    auto& pair = work.exactPairs[size_t(k)];
                    const float* h0 = exactRows.rowSums(pair, iv, b + size_t(iv) * size_t(stride), y1);
                    const float* h1 = exactRows.rowSums(pair, y1, b + size_t(y1) * size_t(stride), iv);
                    alignas(16) T vals[kSide];
                    exactRows.store(h0, h1, mq, vals);
                    std::memcpy(outs[size_t(k)] + to, vals, size_t(pw) * sizeof(T));
                }
                continue;
            }
        }
        grid.floatRows(work);
        for (int k = 0; k < nn; ++k) {
            const float* r0 = grid.fb[k] + size_t(iv) * size_t(stride);
            const float* r1 = grid.fb[k] + size_t(y1) * size_t(stride);
            T* o = outs[size_t(k)] + to;
            int i = 0;
            for (; i + 4 <= pw; i += 4) bilinearFour<T>(r0, r1, colIu + i, colI1 + i, colFu + i, colGu + i, fv, gv, o + i);
            for (; i < pw; ++i) {
                const float fu = colFu[i];
                const float w00 = (1 - fu) * gv, w10 = fu * gv, w01 = (1 - fu) * fv, w11 = fu * fv;
                o[i] = roundStore<T>((((0.0f + w00 * r0[colIu[i]]) + w10 * r0[colI1[i]]) + w01 * r1[colIu[i]]) +
                                     w11 * r1[colI1[i]]);
            }
        }
    }
}

// The four taps' offsets of a bilinear cell in a block of rows `stride` apart: (iu, iv), (x1, iv),
// (iu, y1), (x1, y1).
struct BilinearTaps {
    size_t k00, k10, k01, k11;
    BilinearTaps(int iu, int x1, int iv, int y1, int stride)
        : k00(size_t(iv) * size_t(stride) + size_t(iu)), k10(size_t(iv) * size_t(stride) + size_t(x1)),
          k01(size_t(y1) * size_t(stride) + size_t(iu)), k11(size_t(y1) * size_t(stride) + size_t(x1))
    {
    }
};

// Rotated or sheared bilinear pieces: each row's block coordinates stepped as in pixelRows, then
// eight pixels at a time straight from the sample blocks.
template <typename T, Kernel K, int NC>
static void gatheredRows(const PlaneMap<T, K>& map, PlaneWork<T, K>& work, const PlanePiece<T>& piece,
                         const StepGrid<T, K, NC>& grid)
{
    const int nn = grid.nn;
    const RectT<int>& P = piece.P;
    const int pw = P.width(), bl = piece.E.left, bt = piece.E.top, rw = piece.rw, rh = piece.rh, stride = piece.stride;
    // Integer rows of a multiple of sixteen pixels take the AVX-512 form where there is one
    // (float rows measured no faster with it).
    const bool wide = !std::is_same_v<T, float> && pw % 16 == 0 && cpuHasAVX512BWVL() && map.paths.wideRows;
    const T* bp[4] = {};
    T* op[4] = {};
    for (int c = 0; c < nn; ++c) {
        bp[c] = work.held.blocks[size_t(c)].data();
        op[c] = work.outs[size_t(c)];
    }
    // The coordinates of eight rows at a time, each row stepped as in pixelRows.
    const int modeX = grid.unitX ? 0 : (grid.pow2X ? 1 : 2), modeY = grid.unitY ? 0 : (grid.pow2Y ? 1 : 2);
    const StepCoordinates coordinates(modeX, modeY, grid.dX, double(bl), modeX == 1 ? grid.invX : map.scale.divX,
                                      double(bt), modeY == 1 ? grid.invY : map.scale.divY);
    alignas(64) float Us[8][kSide], Vs[8][kSide];
    PointT<double> rowStart = grid.p0;
    for (int y = P.top; y < P.bottom; ++y, rowStart += grid.dY) {
        const int r = (y - P.top) % 8;
        if (r == 0) coordinates.rows(rowStart, grid.dY, pw, Us, Vs);
        const float* const U = Us[r];
        const float* const V = Vs[r];
        const int to = tileOffset(P.left, y);
        if (wide) bilinearGatherRowAVX512<T, NC>(U, V, pw, rw, rh, stride, bp, op, to);
        else bilinearGatherRowAVX2<T, NC>(U, V, pw, rw, rh, stride, bp, op, to);
        for (int i = pw & ~7; i < pw; ++i) {
            const float u = U[i], v = V[i];
            const int iu = std::clamp(int(u), 0, rw - 1), iv = std::clamp(int(v), 0, rh - 1);
            const float fu = u - float(int(u)), fv = v - float(int(v));
            const int x1 = std::min(iu + 1, rw - 1), y1 = std::min(iv + 1, rh - 1);
            const float w00 = (1 - fu) * (1 - fv), w10 = fu * (1 - fv), w01 = (1 - fu) * fv, w11 = fu * fv;
            const BilinearTaps k(iu, x1, iv, y1, stride);
            for (int c = 0; c < nn; ++c) {
                const T* b = bp[c];
                op[c][to + i] = roundStore<T>((((0.0f + w00 * float(b[k.k00])) + w10 * float(b[k.k10])) + w01 * float(b[k.k01])) +
                                              w11 * float(b[k.k11]));
            }
        }
    }
}

// Opaque pieces pixel by pixel on the stepped grid (bicubic: every channel at once where all
// sixteen taps lie inside the block).
template <typename T, Kernel K, int NC>
static void pixelRows(const PlaneMap<T, K>& map, PlaneWork<T, K>& work, const PlanePiece<T>& piece, StepGrid<T, K, NC>& grid)
{
    constexpr bool fixed = NC != 0;
    const int nn = grid.nn;
    const RectT<int>& P = piece.P;
    const int bl = piece.E.left, bt = piece.E.top, rw = piece.rw, rh = piece.rh, stride = piece.stride;
    const double divX = map.scale.divX, divY = map.scale.divY;
    const std::vector<std::vector<T>>& blocks = work.held.blocks;
    const std::vector<T>& interleaved = work.held.interleaved;
    const std::vector<T*>& outs = work.outs;
    const int n = nn;
    auto sample = [&](int i, int col, int row) -> float {
        if constexpr (K == KBilinear) return float(blocks[size_t(i)][size_t(row) * size_t(stride) + size_t(col)]);
        else return float(interleaved[(size_t(row) * size_t(stride) + size_t(col)) * size_t(n) + size_t(i)]);
    };
    grid.floatRows(work);
    const float* const* const fb = grid.fb;
    const float* const fi = grid.fi;
    PointT<double> rowStart = grid.p0;
    for (int y = P.top; y < P.bottom; ++y, rowStart += grid.dY) {
        PointT<double> pos = rowStart;
        for (int x = P.left; x < P.right; ++x, pos += grid.dX) {
            // Division by one is exact and left out.
            const float u = grid.reducedX(pos.x, bl, divX);
            const float v = grid.reducedY(pos.y, bt, divY);
            const int iu = std::clamp(int(u), 0, rw - 1), iv = std::clamp(int(v), 0, rh - 1);
            const float fu = u - float(int(u)), fv = v - float(int(v));
            const int to = tileOffset(x, y);
            if constexpr (K == KBilinear) {
                const int x1 = std::min(iu + 1, rw - 1), y1 = std::min(iv + 1, rh - 1);
                const float w00 = (1 - fu) * (1 - fv), w10 = fu * (1 - fv), w01 = (1 - fu) * fv, w11 = fu * fv;
                if (fixed) {
                    const BilinearTaps k(iu, x1, iv, y1, stride);
                    for (int i = 0; i < nn; ++i) {
                        const float* f = fb[i];
                        outs[size_t(i)][to] = roundStore<T>((((0.0f + w00 * f[k.k00]) + w10 * f[k.k10]) + w01 * f[k.k01]) +
                                                            w11 * f[k.k11]);
                    }
                    continue;
                }
                for (int i = 0; i < nn; ++i)
                    outs[size_t(i)][to] = roundStore<T>(
                        (((0.0f + w00 * sample(i, iu, iv)) + w10 * sample(i, x1, iv)) + w01 * sample(i, iu, y1)) +
                        w11 * sample(i, x1, y1));
            } else {
                float wx[4], wy[4];
                cubicWeights(fu, wx);
                cubicWeights(fv, wy);
                if (fixed && iu >= 1 && iu + 2 < rw && iv >= 1 && iv + 2 < rh) {
                    // All 16 taps inside the block: straight reads of the interleaved rows,
                    // every channel at once (one lane each).
                    __m128 value = _mm_setzero_ps();
                    for (int j = 0; j < 4; ++j) {
                        const float* row = fi + (size_t(iv - 1 + j) * size_t(stride) + size_t(iu - 1)) * size_t(nn);
                        for (int q = 0; q < 4; ++q) {
                            const float wgt = wx[q] * wy[j];
                            value = _mm_add_ps(value, _mm_mul_ps(_mm_set1_ps(wgt), _mm_loadu_ps(row + q * nn)));
                        }
                    }
                    alignas(16) float lanes[4];
                    _mm_store_ps(lanes, value);
                    for (int i = 0; i < nn; ++i) outs[size_t(i)][to] = cubicStore<T>(lanes[i], true);
                    continue;
                }
                for (int i = 0; i < nn; ++i) {
                    float value = 0.0f;
                    for (int j = 0; j < 4; ++j) {
                        const int row = std::clamp(iv - 1 + j, 0, rh - 1);
                        for (int q = 0; q < 4; ++q) value += (wx[q] * wy[j]) * sample(i, std::clamp(iu - 1 + q, 0, rw - 1), row);
                    }
                    outs[size_t(i)][to] = cubicStore<T>(value, true);
                }
            }
        }
    }
}

// An opaque inner piece on the stepped rows, for NC channels (0: any number): axis-aligned
// bilinear maps on the axis rows, other bilinear maps on the gathered rows where they serve,
// the rest pixel by pixel.
template <typename T, Kernel K, int NC>
static void steppedPiece(const PlaneMap<T, K>& map, const PlanePart<T, K>& part, PlaneWork<T, K>& work,
                         const PlanePiece<T>& piece)
{
    StepGrid<T, K, NC> grid(map, part.n, piece);
    if constexpr (K != KBilinear) grid.interleaved(work);
    if constexpr (K == KBilinear) {
        if (grid.fixed && grid.dX.y == 0.0 && grid.dY.x == 0.0) {
            axisRows(map, work, piece, grid);
            return;
        }
        if (grid.fixed && gatheredRowsAllowed(piece.rh, piece.stride)) {
            gatheredRows(map, work, piece, grid);
            return;
        }
    }
    pixelRows(map, work, piece, grid);
}

// The rows of a piece that the stepped rows do not take (weighted, partly outside the source, or
// too small): what edgePiece chose for them before the rows.
template <typename T, Kernel K>
struct EdgeRows {
    EdgeRows(const PlaneMap<T, K>& map, const PlanePiece<T>& piece)
        : direct(map.m, map.scale, map.W, map.H, piece.E.left, piece.E.top, piece.rw, piece.rh, piece.stride),
          wholeRow(piece.P.width() == 64 ? ~uint64_t(0) : (uint64_t(1) << piece.P.width()) - 1)
    {
    }

    // Unweighted axis-aligned pieces without alpha: the column and row tables of the channel
    // form's sixteen-pixel rows.
    const ColumnTables* edgeColumns = nullptr;
    const RowTables* edgeRows = nullptr;
    // The exact rows of unweighted axis-aligned pieces: the columns whose taps lie inside.
    bool exactEdge = false;
    bool edgeInner[kSide] = {};
    int innerEnd[kSide];  // for a column of edgeInner, the end of its run of such columns
    bool eights = false;  // bilinear runs of eight interior pixels
    const DirectMap direct;
    // The rows and columns the weighted or scaled rows wrote before the loop.
    bool rowWeighted[kSide] = {};
    uint64_t columnsWeighted = 0;  // bit i: column P.left + i takes the weighted rows
    const uint64_t wholeRow;
    bool weightedWide = false;  // the other weighted rows sixteen pixels a step
    decltype(&bicubicWeightedRowAVX2<T>) cubicRows = nullptr;
    TapPlanes tapPlanes;
    const TapPlanes* planes = nullptr;
    // The other pixels of axis-aligned maps with column and row tables take their cells from the
    // tables.
    const AxisTable* cellColumns = nullptr;
    const AxisTable* cellRows = nullptr;
};

// Tiles whose block reaches past the image: with an axis-aligned map and unweighted integer
// samples, pixels whose taps all lie inside the block and whose fractions are whole steps take the
// exact rows (what the pixel loop computes for them: the float sum, stored with full coverage);
// mapColumn and mapRow compute exactly what mapToCell does for each axis.
// Without alpha on either side, an axis-aligned map's pixels whose taps all lie inside the block
// take the sixteen-pixel rows of the channel form (what the loop computes for them, the fill's
// share a zero where the fills are finite), on the column and row tables of the weighted rows; the
// loop leaves them alone.
template <typename T, Kernel K>
static void edgeTables(const PlaneMap<T, K>& map, int n, PlaneWork<T, K>& work, const PlanePiece<T>& piece,
                       EdgeRows<T, K>& e)
{
    const DAffine& m = map.m;
    const RectT<int>& P = piece.P;
    const int bl = piece.E.left, rw = piece.rw;
    if (!piece.weighted && !piece.writesAlpha && map.finiteFills && m.m12 == 0.0 && m.m21 == 0.0 && separableMapsAllowed() &&
        map.paths.edgeScaledRows) {
        std::vector<ColumnTables>& columns = work.held.columns;
        if (columns.size() < size_t(map.span.across)) columns.resize(size_t(map.span.across));
        ColumnTables& c = columns[size_t(piece.tx - map.span.firstX)];
        if (!c.matches(P, bl, rw)) c.template set<K>(m, map.scale, map.W, bl, rw, P);
        if (c.scaled) {
            e.edgeColumns = &c;
            e.edgeRows = &work.held.rows.template get<K>(m, map.scale, map.H, piece.E.top, piece.rh, P);
        }
    }
    if constexpr (ExactBilinear<T>::kUsable) {
        if (!e.edgeColumns && !piece.weighted && !piece.writesAlpha && m.m12 == 0.0 && m.m21 == 0.0 && separableMapsAllowed()) {
            const int pw = P.width();
            for (int i = 0; i < pw; ++i) {
                SourceCell col;
                const bool ok = mapColumn<K>(m, map.scale, map.W, bl, rw, P.left + i, P.top, col);
                e.edgeInner[i] = ok && col.iu >= 0 && col.iu < rw - 1;
                work.colIu[i] = e.edgeInner[i] ? col.iu : 0;
                work.colI1[i] = e.edgeInner[i] ? col.iu + 1 : 0;
                work.colFu[i] = e.edgeInner[i] ? col.fu : 0.0f;
            }
            e.exactEdge = work.exactRows.setColumns(work.colIu, work.colI1, work.colFu, e.edgeInner, pw);
            for (int i = 0; i < n; ++i) work.exactPairs[size_t(i)].reset();
            for (int i = pw - 1; i >= 0; --i)
                e.innerEnd[i] = !e.edgeInner[i] ? i : (i + 1 < pw && e.edgeInner[i + 1] ? e.innerEnd[i + 1] : i + 1);
        }
    }
}

// Alpha-weighted tiles of axis-aligned maps: the interior pixels of the rows whose taps lie inside
// the block take the weighted rows, sixteen pixels a step with AVX-512 and eight with AVX2 (the
// same bits; their tables are set by weightedTables); unweighted ones with edge tables the
// channel form's scaled rows. The rows and columns they took are marked for the loop.
template <typename T, Kernel K>
static void tableRows(const PlanePart<T, K>& part, PlaneWork<T, K>& work, const PlanePiece<T>& piece, EdgeRows<T, K>& e)
{
    const int n = part.n;
    const RectT<int>& P = piece.P;
    const int rh = piece.rh, stride = piece.stride;
    std::vector<ScaledState>& scaledStates = work.scaledStates;
    if (piece.weightedColumns) {
        const ColumnTables& c = *piece.weightedColumns;
        const RowTables& rt = *piece.weightedRows;
        for (int i = 0; i < n; ++i) scaledStates[size_t(i)].reset();
        std::optional<ScaledState>& alphaState = work.alphaState;
        if (!alphaState) alphaState.emplace();
        alphaState->reset();
        const int at = tileOffset(P.left, P.top);
        const T* const rowFills = piece.writesAlpha ? nullptr : part.fills.data();
        T* const rowAlpha = piece.writesAlpha ? piece.outA : nullptr;
        const T* const alphaBlock = work.held.alphaBlock.data();
        if (piece.pairedRows) {
            const auto pairs = n == 1   ? weightedRowPairsAVX512<T, 1>
                               : n == 2 ? weightedRowPairsAVX512<T, 2>
                               : n == 3 ? weightedRowPairsAVX512<T, 3>
                                        : weightedRowPairsAVX512<T, 4>;
            pairs(c.rows, scaledStates.data(), *alphaState, work.blockPointers.data(), alphaBlock, stride, rt.rows, P.height(),
                  rh, work.outs.data(), at, rowFills, rowAlpha, piece.holding ? piece.holds : nullptr);
        } else {
            weightedScaledRows<T>(c.rows, scaledStates.data(), *alphaState, work.blockPointers.data(), alphaBlock, n, stride,
                                  rt.rows, P.height(), rh, work.outs.data(), at, rowFills, rowAlpha);
        }
        for (int r = 0; r < P.height(); ++r) e.rowWeighted[r] = rt.rows.ok[r] && rt.rows.i[r] >= 0 && rt.rows.i[r] < rh - 1;
        for (int i = 0; i < P.width(); ++i) e.columnsWeighted |= uint64_t(c.inner[i]) << i;
    } else if (e.edgeColumns) {
        const AxisTable& rows = e.edgeRows->rows;
        for (int i = 0; i < n; ++i) {
            scaledStates[size_t(i)].reset();
            scaledRows<T>(e.edgeColumns->rows, scaledStates[size_t(i)], work.held.blocks[size_t(i)].data(), stride, rows,
                          P.height(), rh, work.outs[size_t(i)] + tileOffset(P.left, P.top));
        }
        for (int r = 0; r < P.height(); ++r) e.rowWeighted[r] = rows.ok[r] && rows.i[r] >= 0 && rows.i[r] < rh - 1;
        for (int i = 0; i < P.width(); ++i) e.columnsWeighted |= uint64_t(e.edgeColumns->inner[i]) << i;
    }
}

// The exact rows of row y of an unweighted axis-aligned piece, where the row's taps lie inside
// and its fraction is a whole step: the columns of edgeInner written (true) or none (false).
template <typename T, Kernel K>
static bool exactEdgeRow(const PlaneMap<T, K>& map, int n, PlaneWork<T, K>& work, const PlanePiece<T>& piece,
                         const EdgeRows<T, K>& e, int y)
{
    const RectT<int>& P = piece.P;
    const int rh = piece.rh, stride = piece.stride;
    SourceCell row;
    if (!(e.exactEdge && mapRow<K>(map.m, map.scale, map.H, piece.E.top, rh, P.left, y, row) && row.iv >= 0 && row.iv < rh - 1))
        return false;
    const float mq = ExactBilinear<T>::steps(row.fv);
    if (!(mq >= 0.0f)) return false;
    ExactBilinear<T>& exactRows = work.exactRows;
    for (int i = 0; i < n; ++i) {
        const T* const b = work.held.blocks[size_t(i)].data();
        auto& pair = work.exactPairs[size_t(i)];
        const float* h0 = exactRows.rowSums(pair, row.iv, b + size_t(row.iv) * size_t(stride), row.iv + 1);
        const float* h1 = exactRows.rowSums(pair, row.iv + 1, b + size_t(row.iv + 1) * size_t(stride), row.iv);
        alignas(16) T vals[kSide];
        exactRows.store(h0, h1, mq, vals);
        T* const o = work.outs[size_t(i)] + tileOffset(P.left, y);
        for (int k = 0, pw = P.width(); k < pw;) {
            if (!e.edgeInner[k]) {
                ++k;
                continue;
            }
            std::memcpy(o + k, vals + k, size_t(e.innerEnd[k] - k) * sizeof(T));
            k = e.innerEnd[k];
        }
    }
    return true;
}

// What the per-pixel rows read of the map, the part, its buffers and the piece, copied once per
// piece into a local of edgePiece, so that the rows' loops keep it in registers instead of
// reading it again after every store of a sample.
template <typename T>
struct PixelArgs {
    int n, W, H, rw, rh, stride, bl, bt, left, top;
    bool weighted, writesAlpha;
    const std::vector<T>* blocks;  // bilinear, per channel
    const T* interleaved;  // bicubic
    const T* alphaBlock;
    const T* const* blockPointers;
    const T* fills;
    float* acc;
    T* const* outs;
    T* outA;
    const AxisTable* cellColumns;
    const AxisTable* cellRows;
};

// Pixel (x, y) of a piece's rows from its cell (by the tables, or mapToCell): the bilinear or
// bicubic sums of its taps, alpha-weighted where the piece is weighted, scaled by the coverage of
// taps past the image, stored with the alpha or blended with the fills.
template <typename T, Kernel K>
__attribute__((always_inline)) static inline void edgePixel(const PlaneMap<T, K>& map, const PixelArgs<T>& a, int x, int y)
{
    const Scale& scale = map.scale;
    const int n = a.n;
    const int W = a.W, H = a.H, rw = a.rw, rh = a.rh, stride = a.stride;
    const bool weighted = a.weighted;
    const std::vector<T>* const blocks = a.blocks;
    const T* const interleaved = a.interleaved;
    const T* const alphaBlock = a.alphaBlock;
    float* const acc = a.acc;
    T* const* const outs = a.outs;
    auto sample = [&](int i, int col, int row) -> float {
        if constexpr (K == KBilinear) return float(blocks[size_t(i)][size_t(row) * size_t(stride) + size_t(col)]);
        else return float(interleaved[(size_t(row) * size_t(stride) + size_t(col)) * size_t(n) + size_t(i)]);
    };
    auto alphaAt = [&](int col, int row) { return alphaWeight<T>(alphaBlock[size_t(row) * size_t(stride) + size_t(col)]); };
    SourceCell cell;
    if (const AxisTable* const cellColumns = a.cellColumns) {
        // The tables' entries for the column and the row: mapToCell's cell.
        const AxisTable* const cellRows = a.cellRows;
        const int i = x - a.left, r = y - a.top;
        if (!cellColumns->ok[i] || !cellRows->ok[r]) return;
        cell.sx = cellColumns->s[i], cell.iu = cellColumns->i[i], cell.fu = cellColumns->f[i];
        cell.sy = cellRows->s[r], cell.iv = cellRows->i[r], cell.fv = cellRows->f[r];
    } else if (!mapToCell<K>(map.m, scale, W, H, a.bl, a.bt, rw, rh, x, y, cell)) {
        return;
    }
    const auto& [sx, sy, iu, iv, fu, fv] = cell;
    const int to = tileOffset(x, y);
    float c = 1.0f, Wsum;
    if constexpr (K == KBilinear) {
        const bool interior = iu >= 0 && iu < rw - 1 && iv >= 0 && iv < rh - 1;
        const int x0 = std::clamp(iu, 0, rw - 1), x1 = std::clamp(iu + 1, 0, rw - 1);
        const int y0 = std::clamp(iv, 0, rh - 1), y1 = std::clamp(iv + 1, 0, rh - 1);
        float w00 = (1 - fu) * (1 - fv), w10 = fu * (1 - fv), w01 = (1 - fu) * fv, w11 = fu * fv;
        if (weighted) {
            w00 *= alphaAt(x0, y0);
            w10 *= alphaAt(x1, y0);
            w01 *= alphaAt(x0, y1);
            w11 *= alphaAt(x1, y1);
            Wsum = (((w00 + 0.0f) + w10) + w01) + w11;
        } else {
            Wsum = 1.0f;
        }
        for (int i = 0; i < n; ++i)
            acc[size_t(i)] =
                (((0.0f + w00 * sample(i, x0, y0)) + w10 * sample(i, x1, y0)) + w01 * sample(i, x0, y1)) + w11 * sample(i, x1, y1);
        if (!interior) {
            c = coverage(sx, scale.ux, W) * coverage(sy, scale.uy, H);
            if (c == 0.0f) return;
        }
        if (Wsum <= 1e-5f) return;
        for (int i = 0; i < n; ++i) acc[size_t(i)] /= Wsum;
        c = Wsum * c;
    } else {
        float wx[4], wy[4];
        cubicWeights(fu, wx);
        cubicWeights(fv, wy);
        const bool inner = iu >= 1 && iu < rw - 2 && iv >= 1 && iv < rh - 2;
        std::fill(acc, acc + n, 0.0f);
        Wsum = 0.0f;
        for (int j = 0; j < 4; ++j) {
            const int row = std::clamp(iv - 1 + j, 0, rh - 1);
            for (int q = 0; q < 4; ++q) {
                const int col = std::clamp(iu - 1 + q, 0, rw - 1);
                float wgt = wx[q] * wy[j];
                if (weighted) wgt *= alphaAt(col, row);
                Wsum += wgt;
                for (int i = 0; i < n; ++i) acc[size_t(i)] += wgt * sample(i, col, row);
            }
        }
        if (inner && !weighted) Wsum = 1.0f;
        if (!inner) {
            c = coverage(sx, scale.ux, W) * coverage(sy, scale.uy, H);
            if (c == 0.0f) return;
        }
        if (Wsum < 1e-5f) return;
        for (int i = 0; i < n; ++i) acc[size_t(i)] /= Wsum;
        c = c * std::min(Wsum, 1.0f);
    }
    if (a.writesAlpha) {
        const T full = fullValue<T>();
        T* const outA = a.outA;
        if constexpr (K == KBilinear) {
            if (outA) outA[to] = std::is_same_v<T, float> ? T(c) : roundStore<T>(c * float(full));
            for (int i = 0; i < n; ++i) outs[size_t(i)][to] = roundStore<T>(acc[size_t(i)]);
        } else {
            if (outA) outA[to] = cubicStore<T>(c * float(full), true);
            for (int i = 0; i < n; ++i) outs[size_t(i)][to] = cubicStore<T>(acc[size_t(i)], true);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const float f = float(a.fills[size_t(i)]);
            if constexpr (K == KBilinear)
                outs[size_t(i)][to] = roundStore<T>(f * (1.0f - c) + acc[size_t(i)] * c);
            else
                outs[size_t(i)][to] = cubicStore<T>(acc[size_t(i)] * c + f * (1.0f - c), true);
        }
    }
}

// Row y of a piece on the per-pixel path: the pixels the weighted or scaled rows did not take,
// sixteen a step (the wide weighted rows, the bicubic weighted rows) or in runs of eight (bilinear,
// AVX2) where they serve, the exact rows' columns, and the rest one by one.
template <typename T, Kernel K>
__attribute__((always_inline)) static inline void edgeRow(const PlaneMap<T, K>& map, PlaneWork<T, K>& work,
                                                          const PlanePiece<T>& piece, const EdgeRows<T, K>& e,
                                                          const PixelArgs<T>& a, int y)
{
    const int n = a.n;
    const RectT<int>& P = piece.P;
    const int left = a.left, right = P.right;
    const bool weightedRow = e.rowWeighted[y - a.top];
    const uint64_t wholeRow = e.wholeRow;
    if (weightedRow && e.columnsWeighted == wholeRow) return;
    const bool eights = e.eights, weightedWide = e.weightedWide, weighted = a.weighted;
    const T* const rowFills = a.writesAlpha ? nullptr : a.fills;
    T* const rowAlpha = a.writesAlpha ? a.outA : nullptr;
    const T* const alphaBlock = a.alphaBlock;
    const T* const* const blockPointers = a.blockPointers;
    T* const* const outs = a.outs;
    // The pixels of the row the weighted rows or runs took (bit i for P.left + i).
    uint64_t rowTaken = weightedRow ? e.columnsWeighted : 0;
    if constexpr (K == KBilinear) {
        if (weightedWide && !weightedRow) {
            rowTaken = bilinearWeightedRowAVX512<T>(e.direct, left, P.width(), y, n, blockPointers, alphaBlock, outs,
                                                    tileOffset(left, y), rowFills, rowAlpha);
            if (rowTaken == wholeRow) return;
        }
    }
    if constexpr (K == KBicubic) {
        if (e.cubicRows) {
            rowTaken = e.cubicRows(e.direct, left, P.width(), y, n, a.interleaved, alphaBlock, outs, tileOffset(left, y), rowFills,
                                   rowAlpha, e.planes);
            if (rowTaken == wholeRow) return;
        }
    }
    bool rowExact = false;
    if constexpr (K == KBilinear && ExactBilinear<T>::kUsable) rowExact = exactEdgeRow(map, n, work, piece, e, y);
    const int rowAt = tileOffset(0, y);
    unsigned groupDone = 0;  // the pixels of the current group of eight already written
    for (int x = left; x < right; ++x) {
        if (const uint64_t rest = rowTaken >> (x - left); rest & 1) {
            // Past the run of taken pixels; the group of eight they began in is not the one the
            // next pixel falls in.
            x += std::countr_one(rest) - 1;
            groupDone = 0;
            continue;
        }
        if constexpr (K == KBilinear) {
            if (eights && !rowExact && !weightedWide && (x - left) % 8 == 0)
                groupDone = x + 8 > right ? 0
                            : weighted    ? bilinearWeightedEightAVX2<T>(e.direct, x, y, n, blockPointers, alphaBlock, outs,
                                                                         rowAt + (x & (kSide - 1)), rowFills, rowAlpha)
                                          : bilinearDirectEightAVX2<T>(e.direct, x, y, n, blockPointers, outs,
                                                                       rowAt + (x & (kSide - 1)), rowFills, rowAlpha);
            if ((groupDone >> ((x - left) & 7)) & 1) continue;
        }
        if (rowExact && e.edgeInner[x - left]) {
            x = left + e.innerEnd[x - left] - 1;  // past the run of columns written above
            continue;
        }
        edgePixel(map, a, x, y);
    }
}

// A piece the stepped rows do not take (weighted, partly outside the source, or too small): the
// tables and vector rows that serve its rows (edgeTables, tableRows, the wide and bicubic rows),
// then row by row.
template <typename T, Kernel K>
static void edgePiece(const PlaneMap<T, K>& map, const PlanePart<T, K>& part, PlaneWork<T, K>& work, const PlanePiece<T>& piece)
{
    const int n = part.n;
    const PyramidPathOptions& paths = map.paths;
    EdgeRows<T, K> e(map, piece);
    if constexpr (K == KBilinear) edgeTables(map, n, work, piece, e);
    // Bilinear without alpha weights: runs of eight interior pixels at a time where they are (the
    // same mapping, sums and stores), the others one by one.
    e.eights = K == KBilinear && (!piece.weighted || paths.weightedRows) && gatheredRowsAllowed(piece.rh, piece.stride);
    if (e.eights || piece.weighted) {
        work.blockPointers.resize(size_t(n));
        for (int i = 0; i < n; ++i) work.blockPointers[size_t(i)] = work.held.blocks[size_t(i)].data();
    }
    if constexpr (K == KBilinear) tableRows(part, work, piece, e);
    // The other weighted rows sixteen pixels a step where the processor has AVX-512.
    e.weightedWide = e.eights && piece.weighted && n <= kWeightedChannels && cpuHasAVX512BWVL() && paths.wideRows;
    if constexpr (K == KBicubic) {
        // Bicubic weighted tiles: the inner pixels sixteen at a time where the processor has
        // AVX-512, eight with AVX2 (sample offsets within 32 bits).
        if (piece.weighted && separableMapsAllowed() && paths.weightedRows && cpuHasAVX2() &&
            int64_t(piece.w) * int64_t(piece.h) * int64_t(std::max(n, 1)) < (int64_t(1) << 30))
            e.cubicRows = cpuHasAVX512BWVL() && paths.wideRows ? bicubicWeightedRowAVX512<T> : bicubicWeightedRowAVX2<T>;
        // Axis-aligned maps (and float samples under any map): the block's float rows for the
        // windowed and paired taps of the sixteen-pixel rows.
        const DAffine& m = map.m;
        if (e.cubicRows == bicubicWeightedRowAVX512<T> && (std::is_same_v<T, float> || (m.m12 == 0.0 && m.m21 == 0.0)) &&
            piece.rw >= 4 && piece.rh >= 4 && paths.windowedTaps) {
            makeTapPlanes(work.held.interleaved.data(), work.held.alphaBlock.data(), n, piece.stride, piece.rw, piece.rh,
                          work.held.tapPlanes, e.tapPlanes);
            e.planes = &e.tapPlanes;
        }
    }
    if (paths.tableCells) {
        if (piece.weightedColumns) e.cellColumns = &piece.weightedColumns->cols, e.cellRows = &piece.weightedRows->rows;
        else if (e.edgeColumns) e.cellColumns = &e.edgeColumns->cols, e.cellRows = &e.edgeRows->rows;
    }
    const PixelArgs<T> a{n,
                         map.W,
                         map.H,
                         piece.rw,
                         piece.rh,
                         piece.stride,
                         piece.E.left,
                         piece.E.top,
                         piece.P.left,
                         piece.P.top,
                         piece.weighted,
                         piece.writesAlpha,
                         work.held.blocks.data(),
                         work.held.interleaved.data(),
                         work.held.alphaBlock.data(),
                         work.blockPointers.data(),
                         part.fills.data(),
                         work.acc.data(),
                         work.outs.data(),
                         piece.outA,
                         e.cellColumns,
                         e.cellRows};
    for (int y = piece.P.top; y < piece.P.bottom; ++y) edgeRow(map, work, piece, e, a, y);
}

// The call: R filled, then its tiles in parts (by channel too where the parts are few).
template <typename T, Kernel K>
static bool planeTransform(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect, const DAffine& m,
                           ProgressData* progress, const T* fillIn)
{
    const RectT<int> R = rect & dst.bounds();
    if (rect.isEmpty() || R.isEmpty()) return true;
    ProgressDataIsolation isolation(progress);
    if (progress) progress->setEstimate(area(R));
    ProgressSteps steps(progress);
    PlaneMap<T, K> map(src, dst, R, m, steps);
    if (!setUpPlaneMap(map, fillIn)) return true;
    const int n = map.n;
    // Destination tiles in parts on the worker pool, each with its own writers and buffers.
    PlaneBuffers<T, K> partBuffers;
    const auto channelTiles = [&](int64_t tileA, int64_t tileB, int c0, int cn) {
        mapPart(map, partBuffers, tileA, tileB, c0, cn);
    };
    // As in the channel frame: the source channels read without locks, and parts of the fused
    // rows take as many tiles.
    std::deque<DataChannel::ReadScope> reading;
    if (&src != &dst) {
        for (int i = 0; i < n; ++i)
            if (map.srcCh[size_t(i)] != map.dstCh[size_t(i)]) reading.emplace_back(map.srcCh[size_t(i)]);
        if (map.srcA && map.srcA != map.dstA) reading.emplace_back(map.srcA);
    }
    const int64_t fewestTiles = map.halfInterior.isEmpty() ? 4 : halfRowsPartTiles(R);
    const TileSpan& span = map.span;
    if (map.channelParts && span.count(R) / fewestTiles < kChannelPartsBelow * workThreadCount()) {
        const ChannelCut cut = channelCut(R, n, fewestTiles, workThreadCount());
        if (progress) {
            int64_t tailArea = 0;
            for (int64_t tile = 0; tile < cut.tail; ++tile) {
                const int tx = span.tx(tile), ty = span.ty(tile);
                tailArea += area(RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & R);
            }
            progress->setEstimate(area(R) + (n - 1) * tailArea);
        }
        runChannelTiles(R, n, channelTiles, cut);
    } else {
        runTiles(R, &src != &dst, K == KBicubic, [&](int64_t a, int64_t b) { channelTiles(a, b, 0, n); }, fewestTiles);
    }
    return !steps.found();
}

}  // namespace AffinePlaneFrameLocal

template <typename T, typename S, typename D>
    requires std::is_same_v<S, PixelPlane> && std::is_same_v<D, PixelPlane>
bool nearestTransform(const S& src, D& dst, const RectT<int>& rect, const DAffine& m, ProgressData* progress,
                      const T* fill)
{
    return AffinePlaneFrameLocal::planeTransform<T, KNearest>(src, dst, rect, m, progress, fill);
}

template <typename T, typename S, typename D>
    requires std::is_same_v<S, PixelPlane> && std::is_same_v<D, PixelPlane>
bool bilinearTransform(const S& src, D& dst, const RectT<int>& rect, const DAffine& m, ProgressData* progress,
                       const T* fill)
{
    return AffinePlaneFrameLocal::planeTransform<T, KBilinear>(src, dst, rect, m, progress, fill);
}

template <typename T, typename S, typename D>
    requires std::is_same_v<S, PixelPlane> && std::is_same_v<D, PixelPlane>
bool bicubicTransform(const S& src, D& dst, const RectT<int>& rect, const DAffine& m, ProgressData* progress,
                      const T* fill)
{
    return AffinePlaneFrameLocal::planeTransform<T, KBicubic>(src, dst, rect, m, progress, fill);
}

#define NEMRO_AFFINE_PLANE_INSTANCES(T)                                                                              \
    template bool nearestTransform<T, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, const RectT<int>&,    \
                                                              const DAffine&, ProgressData*, const T*);              \
    template bool bilinearTransform<T, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, const RectT<int>&,   \
                                                               const DAffine&, ProgressData*, const T*);             \
    template bool bicubicTransform<T, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, const RectT<int>&,    \
                                                              const DAffine&, ProgressData*, const T*);

NEMRO_AFFINE_PLANE_INSTANCES(unsigned char)
NEMRO_AFFINE_PLANE_INSTANCES(unsigned short)
NEMRO_AFFINE_PLANE_INSTANCES(float)
#undef NEMRO_AFFINE_PLANE_INSTANCES

}  // namespace Nemro::DataStorage
