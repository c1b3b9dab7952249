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
//
// The call's, part's and piece's state is AffinePlaneParts.h's; the stepped rows are
// AffinePlaneStepped.h's and the per-pixel rows AffinePlaneEdges.h's: stage headers that only
// this file includes, so the frame stays one translation unit (the tables and rows of the
// Affine*.h headers are file-local to each translation unit, and the rows stay inlined into their
// loops).
#include "datastorage/pyramid/AffinePlaneParts.h"
#include "datastorage/pyramid/AffinePlaneStepped.h"
#include "datastorage/pyramid/AffinePlaneEdges.h"

namespace Nemro::DataStorage {

namespace AffinePlaneFrameLocal {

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
    piece.pairedRows = (c.rows.wide || cpuHasAVX2FMA()) && n <= 4 && map.paths.weightedRowPairs;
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
    // The fused x0.5 rows move their samples at a fraction of a nanosecond each: the call takes
    // the threads its bytes are worth (the destination's and the four times as many it reads),
    // and its parts are cut for those.
    const int threads = map.halfInterior.isEmpty() ? 0 : BoxHalving::reductionThreads(5 * area(R) * n * int64_t(sizeof(T)));
    const int callThreads = callThreadCount(threads);
    const TileSpan& span = map.span;
    if (map.channelParts && callThreads > 1 && span.count(R) / fewestTiles < kChannelPartsBelow * callThreads) {
        const ChannelCut cut = channelCut(R, n, fewestTiles, callThreads);
        if (progress) {
            int64_t tailArea = 0;
            for (int64_t tile = 0; tile < cut.tail; ++tile) {
                const int tx = span.tx(tile), ty = span.ty(tile);
                tailArea += area(RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & R);
            }
            progress->setEstimate(area(R) + (n - 1) * tailArea);
        }
        runChannelTiles(R, n, channelTiles, cut, threads);
    } else {
        runTiles(R, &src != &dst, K == KBicubic, [&](int64_t a, int64_t b) { channelTiles(a, b, 0, n); }, fewestTiles,
                 threads);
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
