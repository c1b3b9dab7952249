// The per-pixel rows of the plane frame's pieces that the stepped rows do not take (weighted,
// partly outside the source, or too small: edgePiece, which the frame calls once a piece): the
// tables and vector rows that take what they can of the piece (edgeTables, tableRows, the wide
// weighted rows, the bicubic weighted rows, exactEdgeRow), then the rest of each row pixel by
// pixel (edgeRow and edgePixel, inlined into the piece's row loop on a per-piece copy of their
// arguments, PixelArgs).
//
// A stage header of the plane frame: only AffinePlaneFrame.cpp includes it (the state it reads
// is AffinePlaneParts.h's). Its helpers are file-local to that translation unit.
#pragma once

#include "datastorage/pyramid/AffinePlaneParts.h"

namespace Nemro::DataStorage {

namespace AffinePlaneFrameLocal {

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
            const auto pairs = c.rows.wide ? (n == 1   ? weightedRowPairsAVX512<T, 1>
                                              : n == 2 ? weightedRowPairsAVX512<T, 2>
                                              : n == 3 ? weightedRowPairsAVX512<T, 3>
                                                       : weightedRowPairsAVX512<T, 4>)
                                           : (n == 1   ? weightedRowPairsAVX2<T, 1>
                                              : n == 2 ? weightedRowPairsAVX2<T, 2>
                                              : n == 3 ? weightedRowPairsAVX2<T, 3>
                                                       : weightedRowPairsAVX2<T, 4>);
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
        // Opaque tiles (at the image border, or too small for the stepped rows): their inner
        // pixels the same way, unweighted.
        if (!piece.weighted && separableMapsAllowed() && paths.cubicSteppedRows && cpuHasAVX2() &&
            int64_t(piece.w) * int64_t(piece.h) * int64_t(std::max(n, 1)) < (int64_t(1) << 30))
            e.cubicRows = cpuHasAVX512BWVL() && paths.wideRows ? bicubicOpaqueRowAVX512<T> : bicubicOpaqueRowAVX2<T>;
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

}  // namespace AffinePlaneFrameLocal

}  // namespace Nemro::DataStorage
