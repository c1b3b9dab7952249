// The stepped rows of the plane frame's opaque pieces (steppedPiece, which the frame calls once a
// piece whose block lies inside the source and whose alpha is full): the piece's grid of block
// coordinates (StepGrid), the column tables of axis-aligned maps (stepColumns) and their rows
// (axisRows: sixteen pixels a step, exact integer rows or four pixels a step), the gathered rows
// of rotated and sheared bilinear maps (gatheredRows) and the other pieces pixel by pixel
// (pixelRows).
//
// A stage header of the plane frame: only AffinePlaneFrame.cpp includes it (the state it reads
// is AffinePlaneParts.h's). Its helpers are file-local to that translation unit.
#pragma once

#include "datastorage/pyramid/AffinePlaneParts.h"

namespace Nemro::DataStorage {

namespace AffinePlaneFrameLocal {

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

// (File-local as the scaled rows it points at.)
namespace {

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

}  // namespace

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

// The stepping of a piece's source coordinates from its grid: whole steps, steps of a power of two
// (multiplied by their inverse) or any step (divided by the map's scale), per axis.
template <class Grid, class Map>
inline StepCoordinates steppedCoordinates(const Grid& grid, const Map& map, int bl, int bt)
{
    const int modeX = grid.unitX ? 0 : (grid.pow2X ? 1 : 2), modeY = grid.unitY ? 0 : (grid.pow2Y ? 1 : 2);
    return StepCoordinates(modeX, modeY, grid.dX, double(bl), modeX == 1 ? grid.invX : map.scale.divX, double(bt),
                           modeY == 1 ? grid.invY : map.scale.divY);
}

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
    const StepCoordinates coordinates = steppedCoordinates(grid, map, bl, bt);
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

// The bicubic rows of opaque pieces serve one, three or four channels whose interleaved block's
// sample offsets fit the gathers' 32 bits.
template <typename T, Kernel K>
static bool cubicSteppedRowsAllowed(const PlaneMap<T, K>& map, const PlanePiece<T>& piece, int channels)
{
    return map.paths.cubicSteppedRows && cpuHasAVX2() &&
           int64_t(piece.rh) * int64_t(piece.stride) * int64_t(channels) < (int64_t(1) << 30);
}

// Opaque bicubic pieces of NC channels (1, 3 or 4) sixteen (AVX-512) or eight (AVX2) pixels a
// step: each row's block coordinates stepped eight rows at a time as pixelRows steps them, the
// pixels whose sixteen taps lie inside the block summed in the lanes (cubicSteppedRow), the others
// with pixelRows' per-pixel arithmetic. The same bits as pixelRows.
template <typename T, Kernel K, int NC>
static void cubicSteppedRows(const PlaneMap<T, K>& map, PlaneWork<T, K>& work, const PlanePiece<T>& piece,
                             const StepGrid<T, K, NC>& grid)
{
    static_assert(NC >= 1 && NC <= 4);
    const RectT<int>& P = piece.P;
    const int pw = P.width(), bl = piece.E.left, bt = piece.E.top, rw = piece.rw, rh = piece.rh, stride = piece.stride;
    const bool wide = cpuHasAVX512BWVL() && map.paths.wideRows;
    const T* const block = work.held.interleaved.data();
    T* op[4] = {};
    for (int c = 0; c < NC; ++c) op[c] = work.outs[size_t(c)];
    const StepCoordinates coordinates = steppedCoordinates(grid, map, bl, bt);
    alignas(64) float Us[8][kSide], Vs[8][kSide];
    PointT<double> rowStart = grid.p0;
    for (int y = P.top; y < P.bottom; ++y, rowStart += grid.dY) {
        const int r = (y - P.top) % 8;
        if (r == 0) coordinates.rows(rowStart, grid.dY, pw, Us, Vs);
        const float* const U = Us[r];
        const float* const V = Vs[r];
        const int to = tileOffset(P.left, y);
        const uint64_t taken = wide ? AffineRows::cubicSteppedRowAVX512(U, V, pw, rw, rh, stride, block, NC, op, to)
                                    : AffineRows::cubicSteppedRowAVX2(U, V, pw, rw, rh, stride, block, NC, op, to);
        if (pw == 64 ? taken == ~uint64_t(0) : taken == (uint64_t(1) << pw) - 1) continue;
        for (int i = 0; i < pw; ++i) {
            if ((taken >> i) & 1) continue;
            const float u = U[i], v = V[i];
            const int iu = std::clamp(int(u), 0, rw - 1), iv = std::clamp(int(v), 0, rh - 1);
            const float fu = u - float(int(u)), fv = v - float(int(v));
            float wx[4], wy[4];
            cubicWeights(fu, wx);
            cubicWeights(fv, wy);
            for (int c = 0; c < NC; ++c) {
                float value = 0.0f;
                for (int j = 0; j < 4; ++j) {
                    const int row = std::clamp(iv - 1 + j, 0, rh - 1);
                    for (int q = 0; q < 4; ++q) {
                        const int col = std::clamp(iu - 1 + q, 0, rw - 1);
                        value += (wx[q] * wy[j]) * float(block[(size_t(row) * size_t(stride) + size_t(col)) * NC + size_t(c)]);
                    }
                }
                op[c][to + i] = cubicStore<T>(value, true);
            }
        }
    }
}

// An opaque inner piece on the stepped rows, for NC channels (0: any number): axis-aligned
// bilinear maps on the axis rows, other bilinear maps on the gathered rows where they serve,
// bicubic maps of one, three or four channels on the bicubic rows, the rest pixel by pixel.
template <typename T, Kernel K, int NC>
static void steppedPiece(const PlaneMap<T, K>& map, const PlanePart<T, K>& part, PlaneWork<T, K>& work,
                         const PlanePiece<T>& piece)
{
    StepGrid<T, K, NC> grid(map, part.n, piece);
    if constexpr (K != KBilinear) {
        if constexpr (NC != 0 && K == KBicubic) {
            if (cubicSteppedRowsAllowed(map, piece, NC)) {
                cubicSteppedRows(map, work, piece, grid);
                return;
            }
        }
        grid.interleaved(work);
    }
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

}  // namespace AffinePlaneFrameLocal

}  // namespace Nemro::DataStorage
