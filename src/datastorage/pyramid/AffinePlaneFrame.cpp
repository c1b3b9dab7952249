// The plane frame of the affine maps: a plane mapped into another, every channel of a tile in
// one part (or a channel a part), alpha-weighted where the source has alpha, with the kernels of
// the Affine*.h headers.
#include "datastorage/pyramid/AffineBlocks.h"

namespace Nemro::DataStorage {

namespace {

template <typename T, Kernel K>
bool planeTransform(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect, const DAffine& m,
                    ProgressData* progress, const T* fillIn)
{
    // The reference paths in force, read once for the whole call and its parts.
    const PyramidPathOptions paths = pyramidPathOptions();
    const RectT<int> R = rect & dst.bounds();
    if (rect.isEmpty() || R.isEmpty()) return true;
    ProgressDataIsolation isolation(progress);
    if (progress) progress->setEstimate(area(R));

    const PixelFormat colourFormat = src.pixelFormat(FilterColor);
    const int n = colourFormat.count();
    std::vector<Channel> ids;
    for (int i = 0; i < n; ++i) ids.push_back(Channel(colourFormat.entry(i).channel));
    for (Channel c : ids)
        if (!dst.hasChannel(c)) return true;  // the destination must hold every colour channel

    const T full = fullValue<T>();
    const DataChannel* srcA = src.channelReadOnly(Alpha);
    bool srcAlpha = srcA != nullptr;
    if (srcAlpha) {
        T a;
        if (srcA->isMonotone(&a) && a == full) srcAlpha = false;
    }
    const bool dstAlpha = dst.hasChannel(Alpha);

    std::vector<T> fills(size_t(n), full);
    const RectT<int> B = nearestTransformBounds(R, m);
    const bool reaches = !B.isEmpty() && !(B & src.bounds()).isEmpty();
    // Bilinear and nearest maps into another plane without alpha leave the colour channels' fill
    // of R to the parts, which fill only the tiles they do not write whole (the fill of a few
    // thousand tiles on the caller was about a tenth of a 1 Mpx x2 call on five threads, the
    // pool's threads waiting meanwhile; the same fills in the parts were slower still, all on one
    // cache's lock). A nearest tile whose block S +- 1 lies inside the source has every pixel
    // written, and the bilinear block of the test below holds that block.
    const bool fillInParts = (K == KBilinear || K == KNearest) && !dstAlpha && !srcAlpha && reaches && &src != &dst &&
                             paths.fillInParts;
    // The parts of the fused x0.5 rows leave the tiles they write whole unfilled too (each fill of
    // a whole tile took the single-value cache's lock, on which the parts' threads met).
    const bool unfilledHalfTiles = paths.unfilledHalfTiles;
    const bool halfRemainderFills = paths.halfRemainderFills;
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
    if (!reaches) return true;
    // Maps of opaque colour into a plane without alpha: each colour channel's pixels depend on its
    // own source channel alone, so a call whose tiles make few parts ends in parts of one channel
    // (runChannelTiles; a 1 Mpx x0.5 call's 16 parts of every channel left the threads idle at its
    // end, and parts of one channel throughout were slower). Progress counts those parts' pixels
    // once per channel.
    const bool channelParts = (K == KBilinear || K == KNearest) && !srcAlpha && !dstAlpha && &src != &dst && n > 1 &&
                              workThreadCount() > 1 && paths.channelParts;

    const int W = src.width(), H = src.height();
    const Scale scale(m, W, H);
    const int mx = K == KNearest ? 1 : (K == KBilinear ? scale.bx : 2 * scale.bx);
    const int my = K == KNearest ? 1 : (K == KBilinear ? scale.by : 2 * scale.by);

    std::vector<DataChannel*> dstCh(static_cast<size_t>(n));
    std::vector<const DataChannel*> srcCh(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        dstCh[size_t(i)] = dst.channelReadWrite(ids[size_t(i)]);
        srcCh[size_t(i)] = src.channelReadOnly(ids[size_t(i)]);
    }
    DataChannel* dstA = dstAlpha ? dst.channelReadWrite(Alpha) : nullptr;
    // The map x -> 2x without source alpha: pixels whose taps lie inside take the fused rows (the
    // paths below blend them with the fill at full coverage, which a fill that is not finite
    // would not leave alone).
    bool finiteFills = true;
    for (const T f : fills) finiteFills = finiteFills && std::isfinite(float(f));
    const RectT<int> halfInterior =
        K == KBilinear && !srcAlpha && finiteFills && &src != &dst ? halfRowsInterior(m, scale, W, H, int(sizeof(T))) : RectT<int>();
    // Destination tiles in parts on the worker pool, each with its own writers and buffers.
    ProgressSteps steps(progress);
    using Acc = std::conditional_t<std::is_same_v<T, float>, float, uint64_t>;
    struct Buffers {
        std::vector<std::vector<T>> blocks;
        std::vector<int32_t> offsetTable = std::vector<int32_t>(K == KNearest ? size_t(kSide * kSide) : 0);
        std::vector<T> interleaved, alphaBlock;
        std::vector<float> floatInterleaved;
        std::vector<std::vector<float>> floatBlocks;
        std::vector<Acc> sums;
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
    PartBuffers<Buffers> partBuffers;
    const TileSpan span(R);
    // The plane's channels, for the tests whose outcome every channel shares (a block of one
    // value in every channel takes the fill below, whichever channels the part maps).
    const int planeN = n;
    const std::vector<const DataChannel*>& planeSrc = srcCh;
    const std::vector<DataChannel*>& dstChannels = dstCh;
    const std::vector<T>& planeFills = fills;
    // The tiles [tileA, tileB) of the colour channels [c0, c0 + cn).
    const auto channelTiles = [&](int64_t tileA, int64_t tileB, int c0, int cn) {
    const int n = cn;
    const std::span<DataChannel* const> dstCh(dstChannels.data() + c0, size_t(cn));
    const std::span<const DataChannel* const> srcCh(planeSrc.data() + c0, size_t(cn));
    const std::span<const T> fills(planeFills.data() + c0, size_t(cn));
    std::vector<HalfBilinear::TileReduction<T>> halfRows(halfInterior.isEmpty() ? 0 : static_cast<size_t>(n));
    const bool halfStreamed = !halfInterior.isEmpty() && n > 0 && HalfBilinear::streamsInto(*dstCh[0]);
    std::vector<DataChannel::TileReadWrite> writers(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) writers[size_t(i)] = DataChannel::TileReadWrite(dstCh[size_t(i)], -1);
    DataChannel::TileReadWrite alphaWriter(dstA, -1);
    // The fill of the part's tiles that the paths below may leave partly alone: all but those
    // whose block lies inside the source, which (opaque, without fused rows) take one value per
    // channel or the stepped rows, both writing every pixel of the tile's part in every channel.
    // `from` on, for a part stopped before it mapped them (`stopped`): the tiles that are written
    // whole, and the fused parts of those below whose fused part was not written.
    // Under the fused rows the same test holds: a tile whose block lies inside has every pixel's
    // taps inside, so the fused rows write it whole, or (a block of one value per channel, a
    // source tile that cannot be read) the paths below do as without them. The other tiles that
    // reach into the fused part have only the pixels outside it filled first (every pixel of
    // the fused part is written by the fused rows or, its taps inside, by the paths below): a
    // whole tile's fill took the single-value cache's lock.
    int64_t innerWritten = -1;  // the last tile whose fused part the fused rows wrote
    const auto fillTiles = [&](int64_t from, bool stopped) {
        for (int64_t tile = from; tile < tileB; ++tile) {
            const int tx = span.tx(tile), ty = span.ty(tile);
            const RectT<int> tileP = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & R;
            if (tileP.isEmpty()) continue;
            bool whole = false;
            if ((halfInterior.isEmpty() || unfilledHalfTiles) && tileP.width() >= 2 && tileP.height() >= 2) {
                const RectT<int> S = nearestTransformBounds(tileP, m);
                whole = !S.isEmpty() && inside(scale.block(S, mx, my), W, H);
            }
            const int tn = ty * dst.tilesAcross() + tx;
            const RectT<int> inner = halfRemainderFills && !whole ? tileP & halfInterior : RectT<int>();
            if (!inner.isEmpty()) {
                RectT<int> rest[2] = {inner};
                const int restCount = stopped ? (tile == innerWritten ? 0 : 1) : remainderParts(tileP, inner, rest);
                for (int i = 0; i < n; ++i)
                    for (int k = 0; k < restCount; ++k) dstCh[size_t(i)]->fillRect(rest[k], &fills[size_t(i)]);
                continue;
            }
            if (whole != stopped) continue;
            for (int i = 0; i < n; ++i) fillPart(*dstCh[size_t(i)], tn, tileP, &fills[size_t(i)]);
        }
    };
    if (fillInParts) fillTiles(tileA, false);
    int64_t reached = tileA;  // the tile the part maps or last mapped
    [&] {

    // Buffers: per channel (nearest, bilinear) or interleaved (bicubic), kept from part to part.
    const typename PartBuffers<Buffers>::Lease held(partBuffers);
    held->fresh();
    std::vector<std::vector<T>>& blocks = held->blocks;
    blocks.resize(static_cast<size_t>(n));
    std::vector<int32_t>& offsetTable = held->offsetTable;
    std::vector<T>& interleaved = held->interleaved;
    std::vector<T>& alphaBlock = held->alphaBlock;
    std::vector<float>& floatInterleaved = held->floatInterleaved;
    std::vector<std::vector<float>>& floatBlocks = held->floatBlocks;
    ExactBilinear<T> exactRows;
    // The rows' states kept with the part's buffers (zeroing a fresh set was a few per cent of a
    // 1 Mpx x2 call of short parts), or the part's own.
    const bool keptStates = paths.keptRowStates;
    std::vector<typename ExactBilinear<T>::Rows> ownPairs;
    std::vector<ScaledState> ownStates;
    std::optional<ScaledState> ownAlpha;
    std::vector<typename ExactBilinear<T>::Rows>& exactPairs = keptStates ? held->exactPairs : ownPairs;
    std::vector<ScaledState>& scaledStates = keptStates ? held->scaledStates : ownStates;
    std::optional<ScaledState>& alphaState = keptStates ? held->alphaState : ownAlpha;  // the weighted rows' alpha taps and weights
    exactPairs.resize(static_cast<size_t>(n));
    scaledStates.resize(K == KBilinear ? static_cast<size_t>(n) : 0);
    int colIu[kSide] = {}, colI1[kSide] = {};
    float colFu[kSide] = {};  // the exact rows of border tiles
    ScaledRows tileColumns;  // the stepped rows' tables of a tile whose columns are not kept
    int tileIu[kSide] = {}, tileI1[kSide] = {};
    float tileFu[kSide] = {}, tileGu[kSide] = {};
    std::vector<Acc>& sums = held->sums;
    std::vector<float>& valueSums = held->valueSums;
    std::vector<float>& weightSums = held->weightSums;
    std::vector<float> acc(static_cast<size_t>(n));
    std::vector<T*> outs(static_cast<size_t>(n));
    std::vector<const T*> blockPointers;
    bool halved = false;
    // Nearest neighbour's source tiles, per channel.
    std::vector<TileTaps> taps(K == KNearest ? static_cast<size_t>(n) : 0);

    for (int64_t tile = tileA; tile < tileB; ++tile) {
        reached = tile;
        {
            const int tx = span.tx(tile), ty = span.ty(tile);
            const RectT<int> tileP = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & R;
            if (tileP.isEmpty()) continue;
            const int tn = ty * dst.tilesAcross() + tx;
            // Pixels of the map x -> 2x whose taps lie inside: the fused rows straight from the
            // tiles, every colour channel (blocks of one value per channel keep their shortcut
            // below); the rest of the tile takes the paths below.
            RectT<int> parts[2] = {tileP};
            int partCount = 1;
            if (const RectT<int> inner = tileP & halfInterior; !inner.isEmpty()) {
                if (steps.found()) return;
                const RectT<int> E = scale.block(nearestTransformBounds(tileP, m), mx, my);
                bool flat = inside(E, W, H);
                T value;
                for (int i = 0; i < planeN && flat; ++i) flat = halfBlockIsMonotone(*planeSrc[size_t(i)], E, inner, &value);
                bool opened = !flat;
                for (int i = 0; i < n && opened; ++i) opened = halfRows[size_t(i)].open(*srcCh[size_t(i)], inner);
                if (opened) {
                    const bool whole = inner.width() == kSide && inner.height() == kSide;
                    for (int i = 0; i < n; ++i) {
                        if (whole) {
                            // Every sample of the tile is written: a shared tile need not be copied first.
                            writers[size_t(i)].switchTo(tn, DataChannel::TileReadWrite::OverwriteAll);
                        } else {
                            writers[size_t(i)].switchTo(tn);
                        }
                        halfRows[size_t(i)].run(writers[size_t(i)].dataT<T>(), whole && halfStreamed);
                    }
                    innerWritten = tile;
                    if (dstA) {
                        alphaWriter.switchTo(-1);
                        fillPart(*dstA, tn, inner, &full);
                    }
                    partCount = remainderParts(tileP, inner, parts);
                    if (!steps.testThenDone(area(inner))) {
                        if (unfilledHalfTiles) reached = tile + 1;  // mapped: not filled again
                        return;
                    }
                }
            }
            for (int part = 0; part < partCount; ++part) {
            if (steps.found()) return;
            const RectT<int> P = parts[part];
            const RectT<int> S = nearestTransformBounds(P, m);
            if (S.isEmpty() || (S & src.bounds()).isEmpty()) {
                steps.done(area(P));
                continue;
            }
            RectT<int> E = K == KNearest ? RectT<int>(S.left - 1, S.top - 1, S.right + 1, S.bottom + 1)
                                         : scale.block(S, mx, my);
            bool opaque = false;
            if (inside(E, W, H)) {
                bool general = false;
                if (!srcAlpha) {
                    opaque = true;
                    if (dstAlpha) {
                        alphaWriter.switchTo(-1);
                        fillPart(*dstA, tn, P, &full);
                    }
                } else {
                    T a;
                    if (!srcA->isMonotone(E, &a)) {
                        general = true;
                    } else if (a == 0) {
                        steps.done(area(P));
                        continue;
                    } else {
                        if (dstAlpha) {
                            alphaWriter.switchTo(-1);
                            fillPart(*dstA, tn, P, &a);
                        }
                        opaque = a == full;
                        if (!opaque) general = true;
                    }
                }
                if (opaque && !general) {
                    std::vector<T> values(static_cast<size_t>(planeN));
                    bool allFlat = true;
                    for (int i = 0; i < planeN && allFlat; ++i)
                        if (!planeSrc[size_t(i)]->isMonotone(E, &values[size_t(i)])) allFlat = false;
                    if (allFlat) {
                        for (int i = 0; i < n; ++i) {
                            writers[size_t(i)].switchTo(-1);
                            fillPart(*dstCh[size_t(i)], tn, P, &values[size_t(c0 + i)]);
                        }
                        steps.done(area(P));
                        continue;
                    }
                }
            }
            E &= src.bounds();
            const int w = E.width(), h = E.height();
            const bool weighted = srcAlpha && !opaque;
            const bool writesAlpha = dstAlpha && !opaque;
            // Nearest neighbour of unweighted samples into other channels: straight from the
            // source tiles.
            bool tileTaps = K == KNearest && !weighted && &src != &dst && TileTaps::usable(E);
            for (int i = 0; i < n && tileTaps; ++i)
                tileTaps = srcCh[size_t(i)] != dstCh[size_t(i)] && taps[size_t(i)].open(*srcCh[size_t(i)], E);
            if (tileTaps) {
                // No blocks: the gathers below read the tiles.
            } else if (K == KBicubic) {
                // Room for the weighted rows' 32-bit reads past the last sample.
                interleaved.resize(size_t(w) * size_t(h) * size_t(std::max(n, 1)) + 4);
                getData(src, E, interleaved.data(), unsigned(w * n * int(sizeof(T))), colourFormat);
            } else {
                // Unweighted whole 2 x 2 boxes are taken straight from the tiles (the same means).
                halved = K == KBilinear && !weighted && scale.boxed && scale.bx == 2 && scale.by == 2 && separableMapsAllowed();
                for (int i = 0; i < n; ++i) {
                    // Room for the exact rows' reads and the scaled rows' windows.
                    blocks[size_t(i)].resize(size_t(w) * size_t(h) + kScaledRowsRoom);
                    if (halved && halvedBlock(*srcCh[size_t(i)], E, blocks[size_t(i)].data())) continue;
                    if (halved) {
                        // Every channel takes one path: the earlier ones again from a copy.
                        halved = false;
                        i = -1;
                        continue;
                    }
                    readBlock(*srcCh[size_t(i)], E, blocks[size_t(i)].data());
                }
            }
            if (weighted) {
                // Room for the weighted rows' windows and the eight-pixel reads.
                alphaBlock.resize(size_t(w) * size_t(h) + kScaledRowsRoom);
                readBlock(*srcA, E, alphaBlock.data());
            }
            bool offsets = false, whole = false;
            if constexpr (K == KNearest) {
                if (tileTaps) {
                    TileTaps::offsets(m, P, E, int(sizeof(T)), offsetTable.data(), whole);
                    offsets = true;
                } else {
                    offsets = nearestOffsets(m, P, E, w, h, offsetTable.data(), whole);
                }
            }
            // Alpha-weighted tiles of axis-aligned maps: the column and row tables of the weighted
            // rows below, which are what mapToCell gives each column and row. A whole tile whose
            // every pixel they take, with alpha samples that keep every weight sum above 1e-5,
            // has every sample written.
            const ColumnTables* weightedColumns = nullptr;
            const RowTables* weightedRows = nullptr;
            // The weighted rows in pairs (weightedRowPairsAVX512), and with `holding`, the old
            // values of a whole destination tile of one value per channel, which they write
            // into the pixels they would leave alone.
            bool pairedRows = false, holding = false;
            T holds[kWeightedChannels + 1];
            if constexpr (K == KBilinear) {
                if (weighted && n <= kWeightedChannels && m.m12 == 0.0 && m.m21 == 0.0 && separableMapsAllowed() &&
                    paths.weightedRows) {
                    const int rw = (scale.bx + w - 1) / scale.bx, rh = (scale.by + h - 1) / scale.by;
                    std::vector<ColumnTables>& columns = held->columns;
                    if (columns.size() < size_t(span.across)) columns.resize(size_t(span.across));
                    ColumnTables& c = columns[size_t(tx - span.firstX)];
                    if (!c.matches(P, E.left, rw)) c.template set<K>(m, scale, W, E.left, rw, P);
                    if (c.scaled) {
                        weightedColumns = &c;
                        weightedRows = &held->rows.template get<K>(m, scale, H, E.top, rh, P);
                        pairedRows = c.rows.wide && n <= 4 && paths.weightedRowPairs;
                        if (c.allInner && weightedRows->allInner) {
                            holding = pairedRows;
                            for (int i = 0; i < n && holding; ++i) holding = dstCh[size_t(i)]->getTileMonotoneValue(tn, &holds[i]);
                            if (holding && writesAlpha) holding = dstA->getTileMonotoneValue(tn, &holds[n]);
                            whole = holding || alphaAboveLeast(alphaBlock.data(), size_t(w) * size_t(h));
                        }
                    }
                }
            }
            // Opaque bilinear tiles take the stepped rows below, which write every pixel of P in
            // every channel.
            if constexpr (K == KBilinear)
                if (opaque && P.width() == kSide && P.height() == kSide && paths.opaqueWholeTiles)
                    whole = true;
            // Opaque colour, or weighted colour and alpha, whose every sample of a whole tile is
            // written: shared tiles need not be copied first.
            const bool overwrite = whole && (opaque || weightedColumns);
            for (int i = 0; i < n; ++i) {
                if (overwrite) {
                    writers[size_t(i)].switchTo(tn, DataChannel::TileReadWrite::OverwriteAll);
                } else {
                    writers[size_t(i)].switchTo(tn);
                }
                outs[size_t(i)] = writers[size_t(i)].dataT<T>();
            }
            T* outA = nullptr;
            if (writesAlpha) {
                if (overwrite) {
                    alphaWriter.switchTo(tn, DataChannel::TileReadWrite::OverwriteAll);
                } else {
                    alphaWriter.switchTo(tn);
                }
                outA = alphaWriter.dataT<T>();
            }

            if (offsets && (opaque || !srcAlpha)) {
                // Without source alpha every sampled pixel takes its samples as they are (and a
                // written destination alpha the full value).
                for (int i = 0; i < n; ++i) {
                    if (!outs[size_t(i)]) continue;
                    if (tileTaps)
                        taps[size_t(i)].gather(P, offsetTable.data(), outs[size_t(i)]);
                    else
                        gatherOffsets(P, offsetTable.data(), blocks[size_t(i)].data(), outs[size_t(i)]);
                }
                if (outA) {
                    const int32_t* k = offsetTable.data();
                    for (int y = P.top; y < P.bottom; ++y, k += kSide)
                        for (int x = P.left; x < P.right; ++x)
                            if (k[x - P.left] >= 0) outA[tileOffset(x, y)] = full;
                }
            } else if constexpr (K == KNearest) {
                const PixelSteps steps = pixelSteps(m, P);
                const PointT<double> dX = steps.dX, dY = steps.dY;
                PointT<double> rowStart = steps.p0;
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
                                    outs[size_t(i)][to] =
                                        T((uint32_t(f) * uint32_t(full - a) + uint32_t(s) * uint32_t(a)) / uint32_t(full));
                            }
                        }
                    }
                }
            } else {
                const int bl = E.left, bt = E.top;
                if (scale.boxed) {
                    if constexpr (K == KBilinear) {
                        for (int i = 0; i < n; ++i) {
                            if (weighted)
                                ns_bilinearTransform::doBoxed(scale.bx, scale.by, w, h, blocks[size_t(i)].data(), valueSums,
                                                              alphaBlock.data(), weightSums);
                            else if (!halved)
                                ns_bilinearTransform::doBoxed(scale.bx, scale.by, w, h, blocks[size_t(i)].data(), sums);
                        }
                        if (weighted) ns_bilinearTransform::doBoxed(scale.bx, scale.by, w, h, alphaBlock.data(), sums);
                    } else {
                        if (weighted) {
                            ns_bicubicTransform::doBoxed(scale.bx, scale.by, w, h, interleaved.data(), valueSums,
                                                         alphaBlock.data(), weightSums, n);
                            ns_bicubicTransform::doBoxed(scale.bx, scale.by, w, h, alphaBlock.data(), sums, 1);
                        } else {
                            ns_bicubicTransform::doBoxed(scale.bx, scale.by, w, h, interleaved.data(), sums, n);
                        }
                    }
                }
                const int rw = (scale.bx + w - 1) / scale.bx, rh = (scale.by + h - 1) / scale.by;
                const int stride = K == KBilinear ? rw : w;
                auto sample = [&](int i, int col, int row) -> float {
                    if constexpr (K == KBilinear) return float(blocks[size_t(i)][size_t(row) * size_t(stride) + size_t(col)]);
                    else return float(interleaved[(size_t(row) * size_t(stride) + size_t(col)) * size_t(n) + size_t(i)]);
                };
                auto alphaAt = [&](int col, int row) { return alphaWeight<T>(alphaBlock[size_t(row) * size_t(stride) + size_t(col)]); };
                const int minStep = K == KBilinear ? 2 : 3;
                if (opaque && P.width() >= minStep && P.height() >= minStep) {
                    // Stepped path of an opaque inner tile, for NC channels (0: any number).
                    const auto stepped = [&]<int NC>() {
                    const int nn = NC ? NC : n;
                    constexpr bool fixed = NC != 0;
                    // The block as floats (the same values the per-tap conversions give), with
                    // room for a four-lane read past the last sample.
                    const size_t cells = K == KBilinear ? size_t(rw) * size_t(rh) : size_t(stride) * size_t(rh) * size_t(nn);
                    const float* fb[4] = {nullptr, nullptr, nullptr, nullptr};
                    const float* fi = nullptr;
                    // Bilinear blocks are converted when a row first needs them (rows on the
                    // exact integer path read the samples).
                    const auto floatRows = [&]() {
                        if constexpr (K == KBilinear) {
                            if (fixed && !fb[0]) {
                                floatBlocks.resize(size_t(nn));
                                for (int i = 0; i < nn; ++i) {
                                    floatBlocks[size_t(i)].resize(cells);
                                    const T* b = blocks[size_t(i)].data();
                                    float* f = floatBlocks[size_t(i)].data();
                                    for (size_t k = 0; k < cells; ++k) f[k] = float(b[k]);
                                    fb[i] = f;
                                }
                            }
                        }
                    };
                    if constexpr (K != KBilinear) {
                        if (fixed) {
                            floatInterleaved.resize(cells + 4);
                            for (size_t k = 0; k < cells; ++k) floatInterleaved[k] = float(interleaved[k]);
                            std::fill(floatInterleaved.begin() + std::ptrdiff_t(cells), floatInterleaved.end(), 0.0f);
                            fi = floatInterleaved.data();
                        }
                    }
                    // Dividing by a power of two is multiplying by its exact reciprocal (both
                    // round the same quotient); by one it is nothing.
                    const auto powerOfTwo = [](double d) { int e; return std::frexp(d, &e) == 0.5; };
                    const bool unitX = fixed && scale.divX == 1.0, unitY = fixed && scale.divY == 1.0;
                    const bool pow2X = fixed && powerOfTwo(scale.divX), pow2Y = fixed && powerOfTwo(scale.divY);
                    const double invX = 1.0 / scale.divX, invY = 1.0 / scale.divY;
                    auto mapc = [&](double px, double py) {
                        PointT<double> p = m.map(px, py);
                        return PointT<double>(p.x - 0.5, p.y - 0.5);
                    };
                    const PointT<double> p0 = mapc(P.left + 0.5, P.top + 0.5);
                    const PointT<double> pc = mapc(P.right - 0.5, P.top + 0.5);
                    const PointT<double> pr = mapc(P.left + 0.5, P.bottom - 0.5);
                    const PointT<double> dX((pc.x - p0.x) / (P.width() - 1), (pc.y - p0.y) / (P.width() - 1));
                    const PointT<double> dY((pr.x - p0.x) / (P.height() - 1), (pr.y - p0.y) / (P.height() - 1));
                    PointT<double> rowStart = p0;
                    if constexpr (K == KBilinear) {
                        if (fixed && dX.y == 0.0 && dY.x == 0.0) {
                            // Axis-aligned: every row steps through the same columns and every
                            // pixel of a row has the row's v, so both are stepped once per tile
                            // (with the same additions) and the rows run four pixels at a time.
                            const int pw = P.width();
                            // With no row term at all the columns are those of every tile of the
                            // tile column (the same block columns): stepped once and kept.
                            SteppedColumns* kept = nullptr;
                            if (m.m12 == 0.0 && m.m21 == 0.0 && paths.keptStepColumns) {
                                std::vector<SteppedColumns>& stepped = held->stepped;
                                if (stepped.size() < size_t(span.across)) stepped.resize(size_t(span.across));
                                kept = &stepped[size_t(tx - span.firstX)];
                            }
                            int* const colIu = kept ? kept->iu : tileIu;
                            int* const colI1 = kept ? kept->i1 : tileI1;
                            float* const colFu = kept ? kept->fu : tileFu;
                            float* const colGu = kept ? kept->gu : tileGu;
                            ScaledRows& scaledColumns = kept ? kept->rows : tileColumns;
                            bool scaledTile;
                            if (kept && kept->matches(P, bl, rw)) {
                                scaledTile = kept->scaled;
                            } else {
                                double px = rowStart.x;
                                for (int i = 0; i < pw; ++i, px += dX.x) {
                                    const float u = float(unitX ? px - bl : (pow2X ? (px - bl) * invX : (px - bl) / scale.divX));
                                    colIu[i] = std::clamp(int(u), 0, rw - 1);
                                    colI1[i] = std::min(colIu[i] + 1, rw - 1);
                                    colFu[i] = u - float(int(u));
                                    colGu[i] = 1 - colFu[i];
                                }
                                // The sixteen-pixel rows where the processor has them (taps and
                                // weights kept per channel); else integer samples whose column
                                // fractions are whole steps take the exact rows (row sums kept per
                                // channel). Both give the bits of the loops below.
                                scaledTile = ScaledRows::available() && scaledColumns.setColumns(colIu, colI1, colFu, colGu, nullptr, pw);
                                if (kept) {
                                    kept->left = P.left, kept->right = P.right, kept->origin = bl, kept->reduced = rw;
                                    kept->scaled = scaledTile;
                                }
                            }
                            if (scaledTile)
                                for (int c = 0; c < nn; ++c) scaledStates[c].reset();
                            bool exactTile = false;
                            if constexpr (ExactBilinear<T>::kUsable) {
                                if (!scaledTile) exactTile = exactRows.setColumns(colIu, colI1, colFu, nullptr, pw);
                                for (int c = 0; c < nn; ++c) exactPairs[size_t(c)].reset();
                            }
                            // Integer samples under the integer rows of quarter fractions: the
                            // rows mapped first (the same additions), then each channel's rows in
                            // one call (the same rows and states, channel after channel).
                            if (scaledTile && scaledColumns.quarter) {
                                int listIv[kSide], listIv1[kSide];
                                float listFv[kSide];
                                for (int y = P.top; y < P.bottom; ++y, rowStart += dY) {
                                    const double py = rowStart.y;
                                    const float v = float(unitY ? py - bt : (pow2Y ? (py - bt) * invY : (py - bt) / scale.divY));
                                    const int r = y - P.top;
                                    listIv[r] = std::clamp(int(v), 0, rh - 1);
                                    listIv1[r] = std::min(listIv[r] + 1, rh - 1);
                                    listFv[r] = v - float(int(v));
                                }
                                for (int c = 0; c < nn; ++c)
                                    scaledRowList<T>(scaledColumns, scaledStates[c], blocks[size_t(c)].data(), stride, listIv, listIv1, listFv,
                                                     P.height(), outs[size_t(c)] + tileOffset(P.left, P.top));
                                return;
                            }
                            for (int y = P.top; y < P.bottom; ++y, rowStart += dY) {
                                const double py = rowStart.y;
                                const float v = float(unitY ? py - bt : (pow2Y ? (py - bt) * invY : (py - bt) / scale.divY));
                                const int iv = std::clamp(int(v), 0, rh - 1), y1 = std::min(iv + 1, rh - 1);
                                const float fv = v - float(int(v)), gv = 1 - fv;
                                const int to = tileOffset(P.left, y);
                                if (scaledTile) {
                                    for (int c = 0; c < nn; ++c)
                                        scaledRowOnce<T>(scaledColumns, scaledStates[c], blocks[size_t(c)].data(), stride, iv, y1,
                                                               fv, outs[size_t(c)] + to);
                                    continue;
                                }
                                if constexpr (ExactBilinear<T>::kUsable) {
                                    const float mq = exactTile ? ExactBilinear<T>::steps(fv) : -1.0f;
                                    if (mq >= 0.0f) {
                                        for (int c = 0; c < nn; ++c) {
                                            const T* const b = blocks[size_t(c)].data();
                                            auto& pair = exactPairs[size_t(c)];
                                            const float* h0 = exactRows.rowSums(pair, iv, b + size_t(iv) * size_t(stride), y1);
                                            const float* h1 = exactRows.rowSums(pair, y1, b + size_t(y1) * size_t(stride), iv);
                                            alignas(16) T vals[kSide];
                                            exactRows.store(h0, h1, mq, vals);
                                            std::memcpy(outs[size_t(c)] + to, vals, size_t(pw) * sizeof(T));
                                        }
                                        continue;
                                    }
                                }
                                floatRows();
                                for (int c = 0; c < nn; ++c) {
                                    const float* r0 = fb[c] + size_t(iv) * size_t(stride);
                                    const float* r1 = fb[c] + size_t(y1) * size_t(stride);
                                    T* o = outs[size_t(c)] + to;
                                    int i = 0;
                                    for (; i + 4 <= pw; i += 4)
                                        bilinearFour<T>(r0, r1, colIu + i, colI1 + i, colFu + i, colGu + i, fv, gv, o + i);
                                    for (; i < pw; ++i) {
                                        const float fu = colFu[i];
                                        const float w00 = (1 - fu) * gv, w10 = fu * gv, w01 = (1 - fu) * fv, w11 = fu * fv;
                                        o[i] = roundStore<T>((((0.0f + w00 * r0[colIu[i]]) + w10 * r0[colI1[i]]) + w01 * r1[colIu[i]]) +
                                                             w11 * r1[colI1[i]]);
                                    }
                                }
                            }
                            return;
                        }
                    }
                    if constexpr (K == KBilinear) {
                        if (fixed && gatheredRowsAllowed(rh, stride)) {
                            // Rotated or sheared: each row's block coordinates stepped as below,
                            // then eight pixels at a time straight from the sample blocks.
                            const int pw = P.width();
                            // Integer rows of a multiple of sixteen pixels take the AVX-512 form where
                            // there is one (float rows measured no faster with it).
                            const bool wide = !std::is_same_v<T, float> && pw % 16 == 0 && cpuHasAVX512BWVL() &&
                                              paths.wideRows;
                            const T* bp[4] = {};
                            T* op[4] = {};
                            for (int c = 0; c < nn; ++c) {
                                bp[c] = blocks[size_t(c)].data();
                                op[c] = outs[size_t(c)];
                            }
                            // The coordinates of eight rows at a time, each row stepped as below.
                            const int modeX = unitX ? 0 : (pow2X ? 1 : 2), modeY = unitY ? 0 : (pow2Y ? 1 : 2);
                            const StepCoordinates coordinates(modeX, modeY, dX, double(bl), modeX == 1 ? invX : scale.divX,
                                                              double(bt), modeY == 1 ? invY : scale.divY);
                            alignas(64) float Us[8][kSide], Vs[8][kSide];
                            for (int y = P.top; y < P.bottom; ++y, rowStart += dY) {
                                const int r = (y - P.top) % 8;
                                if (r == 0) coordinates.rows(rowStart, dY, pw, Us, Vs);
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
                                    const size_t k00 = size_t(iv) * size_t(stride) + size_t(iu);
                                    const size_t k10 = size_t(iv) * size_t(stride) + size_t(x1);
                                    const size_t k01 = size_t(y1) * size_t(stride) + size_t(iu);
                                    const size_t k11 = size_t(y1) * size_t(stride) + size_t(x1);
                                    for (int c = 0; c < nn; ++c) {
                                        const T* b = bp[c];
                                        op[c][to + i] = roundStore<T>((((0.0f + w00 * float(b[k00])) + w10 * float(b[k10])) +
                                                                       w01 * float(b[k01])) +
                                                                      w11 * float(b[k11]));
                                    }
                                }
                            }
                            return;
                        }
                    }
                    floatRows();
                    for (int y = P.top; y < P.bottom; ++y, rowStart += dY) {
                        PointT<double> pos = rowStart;
                        for (int x = P.left; x < P.right; ++x, pos += dX) {
                            // Division by one is exact and left out.
                            const float u = float(unitX ? pos.x - bl : (pow2X ? (pos.x - bl) * invX : (pos.x - bl) / scale.divX));
                            const float v = float(unitY ? pos.y - bt : (pow2Y ? (pos.y - bt) * invY : (pos.y - bt) / scale.divY));
                            const int iu = std::clamp(int(u), 0, rw - 1), iv = std::clamp(int(v), 0, rh - 1);
                            const float fu = u - float(int(u)), fv = v - float(int(v));
                            const int to = tileOffset(x, y);
                            if constexpr (K == KBilinear) {
                                const int x1 = std::min(iu + 1, rw - 1), y1 = std::min(iv + 1, rh - 1);
                                const float w00 = (1 - fu) * (1 - fv), w10 = fu * (1 - fv), w01 = (1 - fu) * fv, w11 = fu * fv;
                                if (fixed) {
                                    const size_t k00 = size_t(iv) * size_t(stride) + size_t(iu);
                                    const size_t k10 = size_t(iv) * size_t(stride) + size_t(x1);
                                    const size_t k01 = size_t(y1) * size_t(stride) + size_t(iu);
                                    const size_t k11 = size_t(y1) * size_t(stride) + size_t(x1);
                                    for (int i = 0; i < nn; ++i) {
                                        const float* f = fb[i];
                                        outs[size_t(i)][to] = roundStore<T>(
                                            (((0.0f + w00 * f[k00]) + w10 * f[k10]) + w01 * f[k01]) + w11 * f[k11]);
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
                                    // All 16 taps inside the block: straight reads of the
                                    // interleaved rows, every channel at once (one lane each).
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
                                        for (int q = 0; q < 4; ++q)
                                            value += (wx[q] * wy[j]) * sample(i, std::clamp(iu - 1 + q, 0, rw - 1), row);
                                    }
                                    outs[size_t(i)][to] = cubicStore<T>(value, true);
                                }
                            }
                        }
                    }
                    };
                    switch (separableMapsAllowed() ? n : 0) {
                    case 1: stepped.template operator()<1>(); break;
                    case 3: stepped.template operator()<3>(); break;
                    case 4: stepped.template operator()<4>(); break;
                    default: stepped.template operator()<0>(); break;
                    }
                } else {
                    // Tiles whose block reaches past the image: with an axis-aligned map and
                    // unweighted integer samples, pixels whose taps all lie inside the block
                    // and whose fractions are whole steps take the exact rows (what this loop
                    // computes for them: the float sum, stored with full coverage); mapColumn
                    // and mapRow compute exactly what mapToCell does for each axis.
                    // Without alpha on either side, an axis-aligned map's pixels whose taps all lie
                    // inside the block take the sixteen-pixel rows of the channel form (what the
                    // loop computes for them, the fill's share a zero where the fills are finite),
                    // on the column and row tables of the weighted rows; the loop leaves them alone.
                    const ColumnTables* edgeColumns = nullptr;
                    const RowTables* edgeRows = nullptr;
                    if constexpr (K == KBilinear) {
                        if (!weighted && !writesAlpha && finiteFills && m.m12 == 0.0 && m.m21 == 0.0 && separableMapsAllowed() &&
                            paths.edgeScaledRows) {
                            std::vector<ColumnTables>& columns = held->columns;
                            if (columns.size() < size_t(span.across)) columns.resize(size_t(span.across));
                            ColumnTables& c = columns[size_t(tx - span.firstX)];
                            if (!c.matches(P, bl, rw)) c.template set<K>(m, scale, W, bl, rw, P);
                            if (c.scaled) {
                                edgeColumns = &c;
                                edgeRows = &held->rows.template get<K>(m, scale, H, bt, rh, P);
                            }
                        }
                    }
                    bool exactEdge = false;
                    bool edgeInner[kSide] = {};
                    int innerEnd[kSide];  // for a column of edgeInner, the end of its run of such columns
                    if constexpr (K == KBilinear && ExactBilinear<T>::kUsable) {
                        if (!edgeColumns && !weighted && !writesAlpha && m.m12 == 0.0 && m.m21 == 0.0 && separableMapsAllowed()) {
                            const int pw = P.width();
                            for (int i = 0; i < pw; ++i) {
                                SourceCell col;
                                const bool ok = mapColumn<K>(m, scale, W, bl, rw, P.left + i, P.top, col);
                                edgeInner[i] = ok && col.iu >= 0 && col.iu < rw - 1;
                                colIu[i] = edgeInner[i] ? col.iu : 0;
                                colI1[i] = edgeInner[i] ? col.iu + 1 : 0;
                                colFu[i] = edgeInner[i] ? col.fu : 0.0f;
                            }
                            exactEdge = exactRows.setColumns(colIu, colI1, colFu, edgeInner, pw);
                            for (int i = 0; i < n; ++i) exactPairs[size_t(i)].reset();
                            for (int i = pw - 1; i >= 0; --i)
                                innerEnd[i] = !edgeInner[i] ? i : (i + 1 < pw && edgeInner[i + 1] ? innerEnd[i + 1] : i + 1);
                        }
                    }
                    // Bilinear without alpha weights: runs of eight interior pixels at a time
                    // where they are (the same mapping, sums and stores), the others one by one.
                    const bool eights = K == KBilinear && (!weighted || paths.weightedRows) &&
                                        gatheredRowsAllowed(rh, stride);
                    const DirectMap direct(m, scale, W, H, bl, bt, rw, rh, stride);
                    if (eights || weighted) {
                        blockPointers.resize(size_t(n));
                        for (int i = 0; i < n; ++i) blockPointers[size_t(i)] = blocks[size_t(i)].data();
                    }
                    // Alpha-weighted tiles of axis-aligned maps: the interior pixels of the rows
                    // whose taps lie inside the block take the weighted rows, sixteen pixels a
                    // step with AVX-512 and eight with AVX2 (the same bits; their tables are set
                    // above); the loop below leaves them alone.
                    bool rowWeighted[kSide] = {};
                    uint64_t columnsWeighted = 0;  // bit i: column P.left + i takes the weighted rows
                    const uint64_t wholeRow = P.width() == 64 ? ~uint64_t(0) : (uint64_t(1) << P.width()) - 1;
                    if constexpr (K == KBilinear) {
                        if (weightedColumns) {
                            const ColumnTables& c = *weightedColumns;
                            const RowTables& rt = *weightedRows;
                            for (int i = 0; i < n; ++i) scaledStates[size_t(i)].reset();
                            if (!alphaState) alphaState.emplace();
                            alphaState->reset();
                            const int at = tileOffset(P.left, P.top);
                            const T* const rowFills = writesAlpha ? nullptr : fills.data();
                            T* const rowAlpha = writesAlpha ? outA : nullptr;
                            if (pairedRows) {
                                const auto pairs = n == 1   ? weightedRowPairsAVX512<T, 1>
                                                   : n == 2 ? weightedRowPairsAVX512<T, 2>
                                                   : n == 3 ? weightedRowPairsAVX512<T, 3>
                                                            : weightedRowPairsAVX512<T, 4>;
                                pairs(c.rows, scaledStates.data(), *alphaState, blockPointers.data(), alphaBlock.data(), stride, rt.rows,
                                      P.height(), rh, outs.data(), at, rowFills, rowAlpha, holding ? holds : nullptr);
                            } else {
                                weightedScaledRows<T>(c.rows, scaledStates.data(), *alphaState, blockPointers.data(), alphaBlock.data(), n,
                                                      stride, rt.rows, P.height(), rh, outs.data(), at, rowFills, rowAlpha);
                            }
                            for (int r = 0; r < P.height(); ++r)
                                rowWeighted[r] = rt.rows.ok[r] && rt.rows.i[r] >= 0 && rt.rows.i[r] < rh - 1;
                            for (int i = 0; i < P.width(); ++i) columnsWeighted |= uint64_t(c.inner[i]) << i;
                        } else if (edgeColumns) {
                            const AxisTable& rows = edgeRows->rows;
                            for (int i = 0; i < n; ++i) {
                                scaledStates[size_t(i)].reset();
                                scaledRows<T>(edgeColumns->rows, scaledStates[size_t(i)], blocks[size_t(i)].data(), stride, rows,
                                              P.height(), rh, outs[size_t(i)] + tileOffset(P.left, P.top));
                            }
                            for (int r = 0; r < P.height(); ++r) rowWeighted[r] = rows.ok[r] && rows.i[r] >= 0 && rows.i[r] < rh - 1;
                            for (int i = 0; i < P.width(); ++i) columnsWeighted |= uint64_t(edgeColumns->inner[i]) << i;
                        }
                    }
                    // The other weighted rows sixteen pixels a step where the processor has AVX-512.
                    const bool weightedWide = eights && weighted && n <= kWeightedChannels && cpuHasAVX512BWVL() &&
                                              paths.wideRows;
                    // Bicubic weighted tiles: the inner pixels sixteen at a time where the processor
                    // has AVX-512, eight with AVX2 (sample offsets within 32 bits).
                    decltype(&bicubicWeightedRowAVX2<T>) cubicRows = nullptr;
                    if constexpr (K == KBicubic) {
                        if (weighted && separableMapsAllowed() && paths.weightedRows && cpuHasAVX2() &&
                            int64_t(w) * int64_t(h) * int64_t(std::max(n, 1)) < (int64_t(1) << 30))
                            cubicRows = cpuHasAVX512BWVL() && paths.wideRows ? bicubicWeightedRowAVX512<T>
                                                                                                        : bicubicWeightedRowAVX2<T>;
                    }
                    // Axis-aligned maps (and float samples under any map): the block's float rows
                    // for the windowed and paired taps of the sixteen-pixel rows.
                    TapPlanes tapPlanes;
                    const TapPlanes* planes = nullptr;
                    if constexpr (K == KBicubic) {
                        if (cubicRows == bicubicWeightedRowAVX512<T> && (std::is_same_v<T, float> || (m.m12 == 0.0 && m.m21 == 0.0)) &&
                            rw >= 4 && rh >= 4 && paths.windowedTaps) {
                            makeTapPlanes(interleaved.data(), alphaBlock.data(), n, stride, rw, rh, held->tapPlanes, tapPlanes);
                            planes = &tapPlanes;
                        }
                    }
                    // The other pixels of axis-aligned maps with column and row tables take their
                    // cells from the tables.
                    const AxisTable* cellColumns = nullptr;
                    const AxisTable* cellRows = nullptr;
                    if (paths.tableCells) {
                        if (weightedColumns) cellColumns = &weightedColumns->cols, cellRows = &weightedRows->rows;
                        else if (edgeColumns) cellColumns = &edgeColumns->cols, cellRows = &edgeRows->rows;
                    }
                    for (int y = P.top; y < P.bottom; ++y) {
                        const bool weightedRow = rowWeighted[y - P.top];
                        if (weightedRow && columnsWeighted == wholeRow) continue;
                        // The pixels of the row the weighted rows or runs took (bit i for P.left + i).
                        uint64_t rowTaken = weightedRow ? columnsWeighted : 0;
                        if constexpr (K == KBilinear) {
                            if (weightedWide && !weightedRow) {
                                rowTaken = bilinearWeightedRowAVX512<T>(direct, P.left, P.width(), y, n, blockPointers.data(),
                                                                        alphaBlock.data(), outs.data(), tileOffset(P.left, y),
                                                                        writesAlpha ? nullptr : fills.data(),
                                                                        writesAlpha ? outA : nullptr);
                                if (rowTaken == wholeRow) continue;
                            }
                        }
                        if constexpr (K == KBicubic) {
                            if (cubicRows) {
                                rowTaken = cubicRows(direct, P.left, P.width(), y, n, interleaved.data(), alphaBlock.data(),
                                                     outs.data(), tileOffset(P.left, y), writesAlpha ? nullptr : fills.data(),
                                                     writesAlpha ? outA : nullptr, planes);
                                if (rowTaken == wholeRow) continue;
                            }
                        }
                        bool rowExact = false;
                        if constexpr (K == KBilinear && ExactBilinear<T>::kUsable) {
                            SourceCell row;
                            if (exactEdge && mapRow<K>(m, scale, H, bt, rh, P.left, y, row) && row.iv >= 0 && row.iv < rh - 1) {
                                const float mq = ExactBilinear<T>::steps(row.fv);
                                if (mq >= 0.0f) {
                                    rowExact = true;
                                    for (int i = 0; i < n; ++i) {
                                        const T* const b = blocks[size_t(i)].data();
                                        auto& pair = exactPairs[size_t(i)];
                                        const float* h0 = exactRows.rowSums(pair, row.iv, b + size_t(row.iv) * size_t(stride), row.iv + 1);
                                        const float* h1 =
                                            exactRows.rowSums(pair, row.iv + 1, b + size_t(row.iv + 1) * size_t(stride), row.iv);
                                        alignas(16) T vals[kSide];
                                        exactRows.store(h0, h1, mq, vals);
                                        T* const o = outs[size_t(i)] + tileOffset(P.left, y);
                                        for (int k = 0, pw = P.width(); k < pw;) {
                                            if (!edgeInner[k]) {
                                                ++k;
                                                continue;
                                            }
                                            std::memcpy(o + k, vals + k, size_t(innerEnd[k] - k) * sizeof(T));
                                            k = innerEnd[k];
                                        }
                                    }
                                }
                            }
                        }
                        const int rowAt = tileOffset(0, y);
                        unsigned groupDone = 0;  // the pixels of the current group of eight already written
                        for (int x = P.left; x < P.right; ++x) {
                            if (const uint64_t rest = rowTaken >> (x - P.left); rest & 1) {
                                // Past the run of taken pixels; the group of eight they began in is
                                // not the one the next pixel falls in.
                                x += std::countr_one(rest) - 1;
                                groupDone = 0;
                                continue;
                            }
                            if constexpr (K == KBilinear) {
                                if (eights && !rowExact && !weightedWide && (x - P.left) % 8 == 0)
                                    groupDone = x + 8 > P.right ? 0
                                                : weighted
                                                    ? bilinearWeightedEightAVX2<T>(direct, x, y, n, blockPointers.data(), alphaBlock.data(),
                                                                                   outs.data(), rowAt + (x & (kSide - 1)),
                                                                                   writesAlpha ? nullptr : fills.data(),
                                                                                   writesAlpha ? outA : nullptr)
                                                    : bilinearDirectEightAVX2<T>(direct, x, y, n, blockPointers.data(), outs.data(),
                                                                                 rowAt + (x & (kSide - 1)),
                                                                                 writesAlpha ? nullptr : fills.data(),
                                                                                 writesAlpha ? outA : nullptr);
                                if ((groupDone >> ((x - P.left) & 7)) & 1) continue;
                            }
                            if (rowExact && edgeInner[x - P.left]) {
                                x = P.left + innerEnd[x - P.left] - 1;  // past the run of columns written above
                                continue;
                            }
                            SourceCell cell;
                            if (cellColumns) {
                                // The tables' entries for the column and the row: mapToCell's cell.
                                const int i = x - P.left, r = y - P.top;
                                if (!cellColumns->ok[i] || !cellRows->ok[r]) continue;
                                cell.sx = cellColumns->s[i], cell.iu = cellColumns->i[i], cell.fu = cellColumns->f[i];
                                cell.sy = cellRows->s[r], cell.iv = cellRows->i[r], cell.fv = cellRows->f[r];
                            } else if (!mapToCell<K>(m, scale, W, H, bl, bt, rw, rh, x, y, cell)) {
                                continue;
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
                                    acc[size_t(i)] = (((0.0f + w00 * sample(i, x0, y0)) + w10 * sample(i, x1, y0)) +
                                                      w01 * sample(i, x0, y1)) +
                                                     w11 * sample(i, x1, y1);
                                if (!interior) {
                                    c = coverage(sx, scale.ux, W) * coverage(sy, scale.uy, H);
                                    if (c == 0.0f) continue;
                                }
                                if (Wsum <= 1e-5f) continue;
                                for (int i = 0; i < n; ++i) acc[size_t(i)] /= Wsum;
                                c = Wsum * c;
                            } else {
                                float wx[4], wy[4];
                                cubicWeights(fu, wx);
                                cubicWeights(fv, wy);
                                const bool inner = iu >= 1 && iu < rw - 2 && iv >= 1 && iv < rh - 2;
                                std::fill(acc.begin(), acc.end(), 0.0f);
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
                                    if (c == 0.0f) continue;
                                }
                                if (Wsum < 1e-5f) continue;
                                for (int i = 0; i < n; ++i) acc[size_t(i)] /= Wsum;
                                c = c * std::min(Wsum, 1.0f);
                            }
                            if (writesAlpha) {
                                if constexpr (K == KBilinear) {
                                    if (outA) outA[to] = std::is_same_v<T, float> ? T(c) : roundStore<T>(c * float(full));
                                    for (int i = 0; i < n; ++i) outs[size_t(i)][to] = roundStore<T>(acc[size_t(i)]);
                                } else {
                                    if (outA) outA[to] = cubicStore<T>(c * float(full), true);
                                    for (int i = 0; i < n; ++i) outs[size_t(i)][to] = cubicStore<T>(acc[size_t(i)], true);
                                }
                            } else {
                                for (int i = 0; i < n; ++i) {
                                    const float f = float(fills[size_t(i)]);
                                    if constexpr (K == KBilinear)
                                        outs[size_t(i)][to] = roundStore<T>(f * (1.0f - c) + acc[size_t(i)] * c);
                                    else
                                        outs[size_t(i)][to] = cubicStore<T>(acc[size_t(i)] * c + f * (1.0f - c), true);
                                }
                            }
                        }
                    }
                }
            }
            if (!steps.testThenDone(area(P))) {
                if (unfilledHalfTiles && !halfInterior.isEmpty()) reached = tile + 1;  // as above
                return;
            }
            }
        }
    }
    }();
    // Stopped: the tiles not mapped keep the fill, as when the caller filled them all first (the
    // one it stopped on among them).
    if (fillInParts && steps.found()) fillTiles(reached, true);
    };
    // As in the channel frame: the source channels read without locks, and parts of the fused
    // rows take as many tiles.
    std::deque<DataChannel::ReadScope> reading;
    if (&src != &dst) {
        for (int i = 0; i < n; ++i)
            if (srcCh[size_t(i)] != dstCh[size_t(i)]) reading.emplace_back(srcCh[size_t(i)]);
        if (srcA && srcA != dstA) reading.emplace_back(srcA);
    }
    const int64_t fewestTiles = halfInterior.isEmpty() ? 4 : halfRowsPartTiles(R);
    if (channelParts && span.count(R) / fewestTiles < kChannelPartsBelow * workThreadCount()) {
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

}  // namespace

template <typename T, typename S, typename D>
    requires std::is_same_v<S, PixelPlane> && std::is_same_v<D, PixelPlane>
bool nearestTransform(const S& src, D& dst, const RectT<int>& rect, const DAffine& m, ProgressData* progress,
                      const T* fill)
{
    return planeTransform<T, KNearest>(src, dst, rect, m, progress, fill);
}

template <typename T, typename S, typename D>
    requires std::is_same_v<S, PixelPlane> && std::is_same_v<D, PixelPlane>
bool bilinearTransform(const S& src, D& dst, const RectT<int>& rect, const DAffine& m, ProgressData* progress,
                       const T* fill)
{
    return planeTransform<T, KBilinear>(src, dst, rect, m, progress, fill);
}

template <typename T, typename S, typename D>
    requires std::is_same_v<S, PixelPlane> && std::is_same_v<D, PixelPlane>
bool bicubicTransform(const S& src, D& dst, const RectT<int>& rect, const DAffine& m, ProgressData* progress,
                      const T* fill)
{
    return planeTransform<T, KBicubic>(src, dst, rect, m, progress, fill);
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
