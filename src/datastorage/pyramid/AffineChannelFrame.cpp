// The channel frame of the affine maps: one channel mapped into another, tile by tile over the
// pool, with the kernels of the Affine*.h headers.
#include "datastorage/pyramid/AffineBlocks.h"

#include <cmath>

namespace Nemro::DataStorage {

namespace AffineChannelFrameLocal {

// cubicSplitEight where div is 1 (no reduction): the division by 1 gives its dividend, so it is
// left out (the same bits).
__attribute__((target("avx2"), always_inline)) inline __m256i cubicSplitEightUndivided(__m256d s0, __m256d s1, double origin,
                                                                                     __m256& f)
{
    const __m256d half = _mm256_set1_pd(0.5), o = _mm256_set1_pd(origin);
    const __m256d u0 = _mm256_sub_pd(_mm256_sub_pd(s0, half), o);
    const __m256d u1 = _mm256_sub_pd(_mm256_sub_pd(s1, half), o);
    const __m256i i = _mm256_set_m128i(_mm256_cvttpd_epi32(u1), _mm256_cvttpd_epi32(u0));
    f = _mm256_sub_ps(_mm256_set_m128(_mm256_cvtpd_ps(u1), _mm256_cvtpd_ps(u0)), _mm256_cvtepi32_ps(i));
    const __m256 negative = _mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_LT_OQ);
    f = _mm256_blendv_ps(f, _mm256_add_ps(f, _mm256_set1_ps(1.0f)), negative);
    return _mm256_add_epi32(i, _mm256_castps_si256(negative));  // -1 where negative
}

// Destination pixels x .. x + 7 of row y of a channel's bicubic map, those the per-pixel loop
// counts inner (source point in range, iu in [1, rw - 3], iv in [1, rh - 3]), computed as the loop
// computes them: mapped as mapToCell<KBicubic>, the weights of cubicWeights, each tap row's sum
// over its four taps from 0 in order, the rows' weighted sum from 0 in order, and cubicStore.
// Returns the pixels written (bit k for pixel x + k); the others are left to the loop. The block
// (rh rows of `stride` samples) has room for a 32-bit read from its last sample.
template <typename T>
__attribute__((target("avx2"))) unsigned bicubicDirectEightAVX2(const DirectMap& d, int x, int y, const T* block, T* o,
                                                               bool clampFloat)
{
    if (d.rw < 4 || d.rh < 4) return 0;
    const double fy = y + 0.5;
    const __m256d fx0 = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3))),
                                      _mm256_set1_pd(0.5));
    const __m256d fx1 = _mm256_add_pd(fx0, _mm256_set1_pd(4.0));
    __m256d okX0, okX1, okY0, okY1;
    const double m21fy = d.m21 * fy, m22fy = d.m22 * fy;
    const __m256d sx0 = mapFour(fx0, d.m11, m21fy, d.m31, d.loX, d.hiX, okX0);
    const __m256d sx1 = mapFour(fx1, d.m11, m21fy, d.m31, d.loX, d.hiX, okX1);
    const __m256d sy0 = mapFour(fx0, d.m12, m22fy, d.m32, d.loY, d.hiY, okY0);
    const __m256d sy1 = mapFour(fx1, d.m12, m22fy, d.m32, d.loY, d.hiY, okY1);
    unsigned done = unsigned(_mm256_movemask_pd(_mm256_and_pd(okX0, okY0))) |
                    (unsigned(_mm256_movemask_pd(_mm256_and_pd(okX1, okY1))) << 4);
    if (!done) return 0;
    __m256 fu, fv;
    __m256i iu = d.divX == 1.0 ? cubicSplitEightUndivided(sx0, sx1, d.bl, fu) : cubicSplitEight(sx0, sx1, d.bl, d.divX, fu);
    __m256i iv = d.divY == 1.0 ? cubicSplitEightUndivided(sy0, sy1, d.bt, fv) : cubicSplitEight(sy0, sy1, d.bt, d.divY, fv);
    const __m256i zeroI = _mm256_setzero_si256(), oneI = _mm256_set1_epi32(1);
    const __m256i lastU = _mm256_set1_epi32(d.rw - 3), lastV = _mm256_set1_epi32(d.rh - 3);
    const __m256i inner = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(iu, zeroI), _mm256_cmpgt_epi32(_mm256_add_epi32(lastU, oneI), iu)),
        _mm256_and_si256(_mm256_cmpgt_epi32(iv, zeroI), _mm256_cmpgt_epi32(_mm256_add_epi32(lastV, oneI), iv)));
    done &= unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(inner)));
    if (!done) return 0;
    // The cells of the other lanes are moved inside for the reads.
    iu = _mm256_min_epi32(_mm256_max_epi32(iu, oneI), lastU);
    iv = _mm256_min_epi32(_mm256_max_epi32(iv, oneI), lastV);
    const __m256i stride = _mm256_set1_epi32(d.stride);
    __m256i first = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(iv, oneI), stride), _mm256_sub_epi32(iu, oneI));
    const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
    __m256 wx[4], wy[4];
    cubicWeightsEight(fu, wx);
    cubicWeightsEight(fv, wy);
    __m256 value = zero;
    for (int j = 0; j < 4; ++j, first = _mm256_add_epi32(first, stride)) {
        __m256 taps[4];
        if constexpr (std::is_same_v<T, float>) {
            for (int q = 0; q < 4; ++q)
                taps[q] = _mm256_i32gather_ps(block, _mm256_add_epi32(first, _mm256_set1_epi32(q)), 4);
        } else {
            constexpr int bits = 8 * int(sizeof(T));
            constexpr int perRead = 4 / int(sizeof(T));
            const __m256i mask = _mm256_set1_epi32((1 << bits) - 1);
            for (int q = 0; q < 4; q += perRead) {
                const __m256i g = _mm256_i32gather_epi32(reinterpret_cast<const int*>(block + q), first, int(sizeof(T)));
                for (int p = 0; p < perRead; ++p)
                    taps[q + p] = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(g, bits * p), mask));
            }
        }
        __m256 rs = zero;
        for (int q = 0; q < 4; ++q) rs = _mm256_add_ps(rs, _mm256_mul_ps(wx[q], taps[q]));
        value = _mm256_add_ps(value, _mm256_mul_ps(wy[j], rs));
    }
    alignas(32) T values[8];
    if constexpr (std::is_same_v<T, float>) {
        // cubicStore: limited to 0 .. 1 when asked (NaN and -0 to 0).
        if (clampFloat) value = _mm256_min_ps(_mm256_max_ps(value, zero), one);
        if (done == 0xFFu) {
            _mm256_storeu_ps(o, value);
            return done;
        }
        _mm256_store_ps(values, value);
    } else {
        // roundStore: v + 0.5 truncated within 0 .. full (NaN to 0; below 0.5 gives 0 either way).
        const __m256 r = _mm256_min_ps(_mm256_max_ps(_mm256_add_ps(value, _mm256_set1_ps(0.5f)), zero),
                                       _mm256_set1_ps(float(fullValue<T>())));
        const __m256i i = _mm256_cvttps_epi32(r);
        // Eight values within 0 .. full packed to samples (the packs do not saturate any).
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(i), _mm256_extracti128_si256(i, 1));
        if constexpr (sizeof(T) == 1) {
            const __m128i bytes = _mm_packus_epi16(words, words);
            if (done == 0xFFu) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(o), bytes);
                return done;
            }
            _mm_storel_epi64(reinterpret_cast<__m128i*>(values), bytes);
        } else {
            if (done == 0xFFu) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), words);
                return done;
            }
            _mm_store_si128(reinterpret_cast<__m128i*>(values), words);
        }
    }
    for (int k = 0; k < 8; ++k)
        if ((done >> k) & 1) o[k] = values[k];
    return done;
}

// The buffers of one part of a channel map, kept from call to call (PartBuffers).
template <typename T, Kernel K>
struct ChannelPartBuffers {
    std::vector<T> block;
    std::vector<float> floats;
    std::vector<std::conditional_t<std::is_same_v<T, float>, float, uint64_t>> sums;
    std::vector<int32_t> offsetTable = std::vector<int32_t>(K == KNearest ? size_t(kSide * kSide) : 0);
    std::vector<ColumnTables> columns;  // of axis-aligned maps, by tile column
    RowTables rows;
    bool stale = false;  // the tables are another call's: `fresh()` drops them

    // Kept for another call: the tables are keyed by tile and block, not by the map. They are
    // dropped by the first part of that call that takes the set: dropped here, on the caller
    // after the parts (a line a table, most of them last written by other threads), they
    // took about 2.6 us of every 1 Mpx x2 channel call, with the shared tables' 1.3 us most
    // of the caller's 10 us after a plane's gathered parts.
    size_t forget()
    {
        stale = true;
        if (!pyramidPathOptions().tablesDroppedInParts) fresh();
        return heldBytes(block) + heldBytes(floats) + heldBytes(sums) + heldBytes(offsetTable) + heldBytes(columns);
    }
    void fresh()
    {
        if (!stale) return;
        for (ColumnTables& c : columns) c.left = INT_MIN;
        rows.top = INT_MIN;
        stale = false;
    }
};

// One channel map's call: what its parts read (the map, the source and its scale, the reach
// of the kernel, the paths in force, the shared axis tables), and a part's steps: tile by tile,
// each tile in one or two pieces (the fused x0.5 rows take the rest), each piece mapped from its
// source block by the nearest tables, the axis-aligned rows or pixel by pixel.
template <typename T, Kernel K>
class ChannelMap {
public:
    using Buffers = ChannelPartBuffers<T, K>;

    ChannelMap(const DataChannel& src, DataChannel& dst, const RectT<int>& R, const DAffine& m, T fill, bool clampFloat,
               const PyramidPathOptions& paths, ProgressSteps& steps)
        : src(src), dst(dst), R(R), m(m), fill(fill), clampFloat(clampFloat), paths(paths), steps(steps), W(src.width()),
          H(src.height()), scale(m, W, H), mx(K == KNearest ? 1 : (K == KBilinear ? scale.bx : 2 * scale.bx)),
          my(K == KNearest ? 1 : (K == KBilinear ? scale.by : 2 * scale.by)),
          separable(m.m12 == 0.0 && m.m21 == 0.0 && separableMapsAllowed()),
          halfInterior(K == KBilinear && &src != &dst
                           ? halfRowsInterior(m, scale, W, H, int(sizeof(T)), paths.halfEdgeRows && std::isfinite(float(fill)))
                           : RectT<int>()),
          span(R)
    {
    }

    // The tiles [tileA, tileB) of R (numbered as in TileSpan), on the calling thread.
    void run(int64_t tileA, int64_t tileB, PartBuffers<Buffers>& partBuffers) const
    {
        const typename PartBuffers<Buffers>::Lease held(partBuffers);
        held->fresh();
        Part part(*held.operator->(), dst, !halfInterior.isEmpty() && HalfBilinear::streamsInto(dst));
        for (int64_t tile = tileA; tile < tileB; ++tile)
            if (mapTile(part, tile) == eNext::Stop) return;
    }

    const DataChannel& src;
    DataChannel& dst;
    const RectT<int> R;
    const DAffine& m;
    const T fill;
    const bool clampFloat;
    const PyramidPathOptions paths;
    ProgressSteps& steps;
    const int W, H;
    const Scale scale;
    const int mx, my;  // the block's margin around a piece's reach
    const bool separable;
    const RectT<int> halfInterior;  // the pixels of the fused x0.5 rows
    const TileSpan span;
    // Axis-aligned maps: the tables of the tile columns and rows shared by the parts.
    SharedAxisTables* shared = nullptr;

private:
    enum class eNext { Go, Stop };  // after a tile or piece: on to the next, or stopped

    // What one part keeps from tile to tile.
    struct Part {
        Part(Buffers& held, DataChannel& dst, bool halfStreamed)
            : held(held), halfStreamed(halfStreamed), writer(&dst, -1, DataChannel::TileReadWrite::LazyCheck)
        {
        }
        Buffers& held;
        TileTaps taps;  // nearest neighbour's source tiles
        HalfBilinear::TileReduction<T> halfRows;
        const bool halfStreamed;
        ScaledState scaledState;
        ExactBilinear<T> exactRows;
        DataChannel::TileReadWrite writer;
    };

    eNext mapTile(Part& part, int64_t tile) const
    {
        const int tx = span.tx(tile), ty = span.ty(tile);
        const RectT<int> tileP = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & R;
        if (tileP.isEmpty()) return eNext::Go;
        const int n = ty * dst.tilesAcross() + tx;
        // The pixels of the map x -> 2x whose taps lie inside take the fused rows straight
        // from the tiles (a block of one value keeps its shortcut below); the rest of the
        // tile takes the paths below.
        RectT<int> parts[2] = {tileP};
        int partCount = 1;
        if (const RectT<int> inner = tileP & halfInterior; !inner.isEmpty()) {
            if (steps.found()) return eNext::Stop;
            T v;
            const RectT<int> E = scale.block(nearestTransformBounds(tileP, m), mx, my);
            if (!(inside(E, W, H) && halfBlockIsMonotone(src, E, inner, &v)) && part.halfRows.open(src, inner)) {
                const bool whole = inner.width() == kSide && inner.height() == kSide;
                if (whole) {
                    // Every sample of the tile is written: a shared tile need not be copied first.
                    part.writer.switchTo(n, DataChannel::TileReadWrite::OverwriteAll);
                } else {
                    part.writer.switchTo(n);
                }
                part.halfRows.run(part.writer.template dataT<T>(), whole && part.halfStreamed);
                partCount = remainderParts(tileP, inner, parts);
                if (!steps.testThenDone(area(inner))) return eNext::Stop;
            }
        }
        for (int k = 0; k < partCount; ++k)
            if (mapPiece(part, tx, ty, n, parts[k]) == eNext::Stop) return eNext::Stop;
        return eNext::Go;
    }

    // The piece P of tile n (column tx, row ty of the tiles).
    eNext mapPiece(Part& part, int tx, int ty, int n, const RectT<int>& P) const
    {
        if (steps.found()) return eNext::Stop;
        const RectT<int> S = nearestTransformBounds(P, m);
        if (S.isEmpty() || (S & src.bounds()).isEmpty()) {
            steps.done(area(P));
            return eNext::Go;
        }
        RectT<int> E = K == KNearest ? RectT<int>(S.left - 1, S.top - 1, S.right + 1, S.bottom + 1) : scale.block(S, mx, my);
        T v;
        if (inside(E, W, H) && src.isMonotone(E, &v)) {
            part.writer.switchTo(-1);
            fillPart(dst, n, P, &v);
            steps.done(area(P));
            return eNext::Go;
        }
        E &= src.bounds();
        const int w = E.width(), h = E.height();
        std::vector<T>& block = part.held.block;
        std::vector<int32_t>& offsetTable = part.held.offsetTable;
        // Nearest neighbour into another channel: the samples straight from the source tiles.
        const bool tileTaps = K == KNearest && &src != &dst && TileTaps::usable(E) && part.taps.open(src, E);
        // Room after the block for the 16-byte row reads of the exact rows and the windows of
        // the scaled rows.
        if (!tileTaps) block.resize(size_t(w) * size_t(h) + kScaledRowsRoom);
        // Whole 2 x 2 boxes are taken straight from the tiles (the same means).
        const bool halved = K == KBilinear && scale.boxed && scale.bx == 2 && scale.by == 2 && separableMapsAllowed() &&
                            halvedBlock(src, E, block.data());
        if (!halved && !tileTaps) readBlock(src, E, block.data());
        bool offsets = false, whole = false;
        if constexpr (K == KNearest) {
            if (tileTaps) {
                TileTaps::offsets(m, P, E, int(sizeof(T)), offsetTable.data(), whole);
                offsets = true;
            } else {
                offsets = nearestOffsets(m, P, E, w, h, offsetTable.data(), whole);
            }
        }
        const ColumnTables* columnTables = nullptr;
        const RowTables* rowTables = nullptr;
        if constexpr (K != KNearest) {
            if (separable) {
                axisTables(part, tx, ty, P, E, columnTables, rowTables);
                // A whole tile whose bilinear taps all lie inside the block has every sample
                // written below: a shared tile need not be copied first.
                whole = K == KBilinear && columnTables->allInner && rowTables->allInner;
            }
        }
        if (whole) {
            // Every sample of the tile is written: a shared tile need not be copied first.
            part.writer.switchTo(n, DataChannel::TileReadWrite::OverwriteAll);
        } else {
            part.writer.switchTo(n);
        }
        T* out = part.writer.template dataT<T>();
        if (!out) return eNext::Go;

        if (offsets) {
            if (tileTaps)
                part.taps.gather(P, offsetTable.data(), out);
            else
                gatherOffsets(P, offsetTable.data(), block.data(), out);
        } else if constexpr (K == KNearest) {
            nearestWalk(P, E, w, h, block.data(), out);
        } else {
            if (scale.boxed && !halved) {
                if constexpr (K == KBilinear) {
                    ns_bilinearTransform::doBoxed(scale.bx, scale.by, w, h, block.data(), part.held.sums);
                } else {
                    ns_bicubicTransform::doBoxed(scale.bx, scale.by, w, h, block.data(), part.held.sums, 1);
                }
            }
            if (separable)
                separableRows(part, P, E, *columnTables, *rowTables, out);
            else
                directRows(P, E, block.data(), out);
        }
        return steps.testThenDone(area(P)) ? eNext::Go : eNext::Stop;
    }

    // Axis-aligned maps: the source column of each destination column and the row of each
    // destination row, mapped once per tile column and tile row (the same arithmetic per pixel),
    // from the call's shared tables or the part's own.
    void axisTables(Part& part, int tx, int ty, const RectT<int>& P, const RectT<int>& E, const ColumnTables*& columnTables,
                    const RowTables*& rowTables) const
    {
        const int w = E.width(), h = E.height();
        const int rw = (scale.bx + w - 1) / scale.bx, rh = (scale.by + h - 1) / scale.by;
        const int column = tx - span.firstX, row = ty - span.firstY;
        if (shared) {
            columnTables = sharedTable(
                shared->columns[size_t(column)], shared->states[size_t(column)],
                [&](ColumnTables& t) { t.template set<K>(m, scale, W, E.left, rw, P); },
                [&](const ColumnTables& t) { return t.matches(P, E.left, rw); });
            rowTables = sharedTable(
                shared->rows[size_t(row)], shared->states[size_t(span.across + row)],
                [&](RowTables& t) { t.template set<K>(m, scale, H, E.top, rh, P); },
                [&](const RowTables& t) { return t.matches(P, E.top, rh); });
        }
        if (!columnTables) {
            std::vector<ColumnTables>& columns = part.held.columns;
            if (columns.size() < size_t(span.across)) columns.resize(size_t(span.across));
            ColumnTables& c = columns[size_t(column)];
            if (!c.matches(P, E.left, rw)) c.template set<K>(m, scale, W, E.left, rw, P);
            columnTables = &c;
        }
        if (!rowTables) rowTables = &part.held.rows.template get<K>(m, scale, H, E.top, rh, P);
    }

    // Nearest neighbour pixel by pixel: the per-pixel walk over the block (w x h samples).
    void nearestWalk(const RectT<int>& P, const RectT<int>& E, int w, int h, const T* block, T* out) const
    {
        const PixelSteps walk = pixelSteps(m, P);
        const PointT<double> dX = walk.dX, dY = walk.dY;
        PointT<double> rowStart = walk.p0;
        for (int y = P.top; y < P.bottom; ++y, rowStart += dY) {
            PointT<double> pos = rowStart;
            T* o = out + tileOffset(0, y);
            for (int x = P.left; x < P.right; ++x, pos += dX) {
                const int ix = floor32(pos.x), iy = floor32(pos.y);
                if (ix == INT_MIN || iy == INT_MIN) continue;
                const int64_t bx = int64_t(ix) - E.left, by = int64_t(iy) - E.top;
                if (bx < 0 || bx >= w || by < 0 || by >= h) continue;
                o[x & (kSide - 1)] = block[size_t(by) * size_t(w) + size_t(bx)];
            }
        }
    }

    // One pixel of the bilinear or bicubic map from its cell in the (reduced) block: rw x rh
    // samples, `stride` apart by rows.
    void mapPixel(T* o, int x, const SourceCell& cell, const T* block, int stride, int rw, int rh) const
    {
        auto at = [&](int i, int j) { return block[size_t(j) * size_t(stride) + size_t(i)]; };
        const auto& [sx, sy, iu, iv, fu, fv] = cell;
        if constexpr (K == KBilinear) {
            const float w00 = (1 - fu) * (1 - fv), w10 = fu * (1 - fv), w01 = (1 - fu) * fv, w11 = fu * fv;
            const bool interior = iu >= 0 && iu < rw - 1 && iv >= 0 && iv < rh - 1;
            const int x0 = interior ? iu : std::clamp(iu, 0, rw - 1);
            const int x1 = interior ? iu + 1 : std::min(iu + 1, rw - 1);
            const int y0 = interior ? iv : std::clamp(iv, 0, rh - 1);
            const int y1 = interior ? iv + 1 : std::min(iv + 1, rh - 1);
            const float sum = (((0.0f + w00 * float(at(x0, y0))) + w10 * float(at(std::max(x1, 0), y0))) +
                               w01 * float(at(x0, std::max(y1, 0)))) +
                              w11 * float(at(std::max(x1, 0), std::max(y1, 0)));
            if (interior) {
                o[x & (kSide - 1)] = roundStore<T>(sum);
            } else {
                const float c = coverage(sx, scale.ux, W) * coverage(sy, scale.uy, H);
                o[x & (kSide - 1)] = roundStore<T>(float(fill) * (1.0f - c) + sum * c);
            }
        } else {
            float wx[4], wy[4];
            cubicWeights(fu, wx);
            cubicWeights(fv, wy);
            const bool inner = iu >= 1 && iu < rw - 2 && iv >= 1 && iv < rh - 2;
            float value = 0.0f;
            for (int j = 0; j < 4; ++j) {
                const int row = inner ? iv - 1 + j : std::clamp(iv - 1 + j, 0, rh - 1);
                float rs = 0.0f;
                for (int i = 0; i < 4; ++i) {
                    const int col = inner ? iu - 1 + i : std::clamp(iu - 1 + i, 0, rw - 1);
                    rs += wx[i] * float(at(col, row));
                }
                value += wy[j] * rs;
            }
            if (inner) {
                o[x & (kSide - 1)] = cubicStore<T>(value, clampFloat);
            } else {
                const float c = coverage(sx, scale.ux, W) * coverage(sy, scale.uy, H);
                o[x & (kSide - 1)] = cubicStore<T>(float(fill) * (1.0f - c) + value * c, clampFloat);
            }
        }
    }

    // Reduced block of a piece: rw x rh samples; compact rows for bilinear, the unreduced row
    // stride for bicubic.
    struct Reduced {
        int rw, rh, stride;
        Reduced(const Scale& scale, int w, int h)
            : rw((scale.bx + w - 1) / scale.bx), rh((scale.by + h - 1) / scale.by), stride(K == KBilinear ? rw : w)
        {
        }
    };

    // What the rows of an axis-aligned piece share: the reduced block, the tables of its columns
    // (the source column depends on x alone) and rows (the row on y alone), each mapped once per
    // tile column and tile row with the same arithmetic per pixel, and the block as floats for
    // the bilinear rows.
    struct AxisPiece {
        AxisPiece(Part& part, const RectT<int>& P, const RectT<int>& E, const Scale& scale, const ColumnTables& ct,
                  const RowTables& rt)
            : P(P), reduced(scale, E.width(), E.height()), ct(ct), rt(rt), base(part.held.block.data()),
              floats(part.held.floats)
        {
        }

        // The bilinear rows read the block as floats, converted once per tile.
        const float* floatBlock()
        {
            if constexpr (std::is_same_v<T, float>) {
                return base;
            } else {
                if (!converted) {
                    floats.resize(size_t(reduced.stride) * size_t(reduced.rh));
                    for (size_t k = 0; k < floats.size(); ++k) floats[k] = float(base[k]);
                    converted = true;
                }
                return floats.data();
            }
        }

        const RectT<int>& P;
        const Reduced reduced;
        const ColumnTables& ct;  // interior columns (every tap inside the block without clamping), for bicubic their weights
        const RowTables& rt;
        const T* const base;
        std::vector<float>& floats;
        bool converted = false;
        bool scaledTile = false;  // the sixteen-pixel rows took the inner rows
        // Integer samples whose column fractions are whole steps take the exact rows.
        bool exactTile = false, allInner = true;
        int innerEnd[kSide];  // for an inner column, the end of its run of inner columns
    };

    // The columns of a row that are not inner, on the per-pixel path.
    void edgePixels(const AxisPiece& a, T* o, SourceCell cell) const
    {
        const AxisTable& cols = a.ct.cols;
        for (int e = 0; e < a.ct.edgeCount; ++e) {
            const int i = a.ct.edges[e], x = a.P.left + i;
            cell.sx = cols.s[i];
            cell.iu = cols.i[i];
            cell.fu = cols.f[i];
            mapPixel(o, x, cell, a.base, a.reduced.stride, a.reduced.rw, a.reduced.rh);
        }
    }

    // A row whose taps are all inside: the inner columns' sums from straight reads (the exact
    // rows where they serve; none where the sixteen-pixel rows wrote them), then its edge columns.
    void innerRow(Part& part, AxisPiece& a, T* o, const SourceCell& cell) const
    {
        const RectT<int>& P = a.P;
        const int stride = a.reduced.stride;
        const AxisTable& cols = a.ct.cols;
        const bool* const colInner = a.ct.inner;
        if constexpr (K == KBilinear) {
            if (a.scaledTile) {
                edgePixels(a, o, cell);
                return;
            }
        }
        if constexpr (K == KBilinear && ExactBilinear<T>::kUsable) {
            const float mq = a.exactTile ? ExactBilinear<T>::steps(cell.fv) : -1.0f;
            if (mq >= 0.0f) {
                ExactBilinear<T>& exactRows = part.exactRows;
                const T* const t0 = a.base + size_t(cell.iv) * size_t(stride);
                const float* h0 = exactRows.rowSums(cell.iv, t0, cell.iv + 1);
                const float* h1 = exactRows.rowSums(cell.iv + 1, t0 + stride, cell.iv);
                alignas(16) T vals[kSide];
                exactRows.store(h0, h1, mq, vals);
                T* const row = o + (P.left & (kSide - 1));
                if (a.allInner) {
                    std::memcpy(row, vals, size_t(P.width()) * sizeof(T));
                } else {
                    for (int i = 0, pw = P.width(); i < pw;) {
                        if (!colInner[i]) {
                            ++i;
                            continue;
                        }
                        std::memcpy(row + i, vals + i, size_t(a.innerEnd[i] - i) * sizeof(T));
                        i = a.innerEnd[i];
                    }
                }
                edgePixels(a, o, cell);
                return;
            }
        }
        if constexpr (K == KBilinear) {
            const int* const colIu = a.ct.i0;
            const int* const colI1 = a.ct.i1;
            const float* const colFu = a.ct.f;
            const float* const colGu = a.ct.g;
            const float* const r0 = a.floatBlock() + size_t(cell.iv) * size_t(stride);
            const float* const r1 = r0 + stride;
            const float fv = cell.fv, gv = 1 - fv;
            const int pw = P.width();
            int i = 0;
            for (; i + 4 <= pw; i += 4) {
                if (!(colInner[i] && colInner[i + 1] && colInner[i + 2] && colInner[i + 3])) break;
                bilinearFour<T>(r0, r1, colIu + i, colI1 + i, colFu + i, colGu + i, fv, gv, o + ((P.left + i) & (kSide - 1)));
            }
            for (int x = P.left + i; x < P.right; ++x) {
                const int i = x - P.left;
                if (!colInner[size_t(i)]) continue;
                const float fu = cols.f[i];
                const int iu = cols.i[i];
                const float w00 = (1 - fu) * gv, w10 = fu * gv, w01 = (1 - fu) * fv, w11 = fu * fv;
                const float sum =
                    (((0.0f + w00 * float(r0[iu])) + w10 * float(r0[iu + 1])) + w01 * float(r1[iu])) + w11 * float(r1[iu + 1]);
                o[x & (kSide - 1)] = roundStore<T>(sum);
            }
        } else {
            const float(*const colW)[4] = a.ct.w;
            float wy[4];
            cubicWeights(cell.fv, wy);
            const T* const r0 = a.base + size_t(cell.iv - 1) * size_t(stride);
            for (int x = P.left; x < P.right; ++x) {
                const int i = x - P.left;
                if (!colInner[size_t(i)]) continue;
                const float* wx = colW[i];
                const T* r = r0 + (cols.i[i] - 1);
                float value = 0.0f;
                for (int j = 0; j < 4; ++j, r += stride) {
                    float rs = 0.0f;
                    for (int q = 0; q < 4; ++q) rs += wx[q] * float(r[q]);
                    value += wy[j] * rs;
                }
                o[x & (kSide - 1)] = cubicStore<T>(value, clampFloat);
            }
        }
        edgePixels(a, o, cell);
    }

    // Axis-aligned maps: the sixteen-pixel rows where the processor has them (the same bits as
    // the forms of innerRow), every inner row at once; then row by row, the inner rows by
    // innerRow and the others pixel by pixel.
    void separableRows(Part& part, const RectT<int>& P, const RectT<int>& E, const ColumnTables& ct, const RowTables& rt,
                       T* out) const
    {
        AxisPiece a(part, P, E, scale, ct, rt);
        const int rh = a.reduced.rh;
        const int lo = K == KBilinear ? 0 : 1, hiGap = K == KBilinear ? 1 : 2;
        const AxisTable& cols = ct.cols;
        const AxisTable& rows = rt.rows;
        const bool* const colInner = ct.inner;
        a.scaledTile = ct.scaled;
        if (a.scaledTile) {
            part.scaledState.reset();
            scaledRows<T>(ct.rows, part.scaledState, a.base, a.reduced.stride, rows, P.height(), rh, out + tileOffset(P.left, P.top));
        }
        if constexpr (K == KBilinear && ExactBilinear<T>::kUsable) {
            if (!a.scaledTile) a.exactTile = part.exactRows.setColumns(ct.i0, ct.i1, ct.f, colInner, P.width());
            if (a.exactTile) {
                for (int i = 0; i < P.width(); ++i) a.allInner = a.allInner && colInner[i];
                for (int i = P.width() - 1; i >= 0; --i)
                    a.innerEnd[i] = !colInner[i] ? i : (i + 1 < P.width() && colInner[i + 1] ? a.innerEnd[i + 1] : i + 1);
            }
        }
        // The sixteen-pixel rows have written every inner row of a tile without edge columns, so
        // the loop below skips those rows: visiting them (a row cell built and handed to an empty
        // edge loop) was about a tenth of a 1 Mpx x2 channel call in a profile, the most of it on
        // the read of the cell just stored.
        const bool innerRowsWritten = K == KBilinear && a.scaledTile && ct.edgeCount == 0 && paths.skipWrittenRows;
        // A whole tile of inner rows has none left for the loop (looking at its 64 rows took a few
        // per cent of a 1 Mpx x2 call).
        const bool everyRowWritten = innerRowsWritten && rt.allInner;
        for (int y = everyRowWritten ? P.bottom : P.top; y < P.bottom; ++y) {
            const int r = y - P.top;
            if (!rows.ok[r]) continue;
            if (innerRowsWritten && rows.i[r] >= lo && rows.i[r] < rh - hiGap) continue;
            SourceCell cell;
            cell.sy = rows.s[r];
            cell.iv = rows.i[r];
            cell.fv = rows.f[r];
            T* o = out + tileOffset(0, y);
            if (cell.iv >= lo && cell.iv < rh - hiGap) {
                innerRow(part, a, o, cell);
                continue;
            }
            for (int x = P.left; x < P.right; ++x) {
                const int i = x - P.left;
                if (!cols.ok[i]) continue;
                cell.sx = cols.s[i];
                cell.iu = cols.i[i];
                cell.fu = cols.f[i];
                mapPixel(o, x, cell, a.base, a.reduced.stride, a.reduced.rw, rh);
            }
        }
    }

    // Rotated and sheared maps: pixel by pixel, runs of eight where the processor has them.
    void directRows(const RectT<int>& P, const RectT<int>& E, const T* blockData, T* out) const
    {
        const Reduced reduced(scale, E.width(), E.height());
        const int rw = reduced.rw, rh = reduced.rh, stride = reduced.stride;
        const int bl = E.left, bt = E.top;
        const auto pixel = [&](T* o, int x, const SourceCell& cell) { mapPixel(o, x, cell, blockData, stride, rw, rh); };
        // Bilinear: runs of eight interior pixels at a time where they are (the same
        // mapping and sums), the others one by one.
        const bool eights = K == KBilinear && gatheredRowsAllowed(rh, stride);
        const bool cubicEights = K == KBicubic && gatheredRowsAllowed(rh, stride);
        const DirectMap direct(m, scale, W, H, bl, bt, rw, rh, stride);
        for (int y = P.top; y < P.bottom; ++y) {
            T* o = out + tileOffset(0, y);
            unsigned groupDone = 0;  // the pixels of the current group of eight already written
            for (int x = P.left; x < P.right; ++x) {
                if constexpr (K == KBilinear) {
                    if (eights && (x - P.left) % 8 == 0)
                        groupDone = x + 8 <= P.right ? bilinearDirectEightAVX2<T>(direct, x, y, 1, &blockData, &o,
                                                                                   x & (kSide - 1), nullptr, nullptr)
                                                     : 0;
                    if ((groupDone >> ((x - P.left) & 7)) & 1) continue;
                }
                if constexpr (K == KBicubic) {
                    if (cubicEights && (x - P.left) % 8 == 0) {
                        groupDone = x + 8 <= P.right ? bicubicDirectEightAVX2<T>(direct, x, y, blockData,
                                                                                  o + (x & (kSide - 1)), clampFloat)
                                                     : 0;
                        if (groupDone == 0xFFu) {  // the whole group written: on to the next
                            x += 7;
                            continue;
                        }
                    }
                    if ((groupDone >> ((x - P.left) & 7)) & 1) continue;
                }
                SourceCell cell;
                if (!mapToCell<K>(m, scale, W, H, bl, bt, rw, rh, x, y, cell)) continue;
                pixel(o, x, cell);
            }
        }
    }
};

template <typename T, Kernel K>
bool channelTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect, const DAffine& m,
                      ProgressData* progress, T fill, bool clampFloat)
{
    // The reference paths in force, read once for the whole call and its parts.
    const PyramidPathOptions paths = pyramidPathOptions();
    std::optional<ProgressDataIsolation> isolation;
    if (K != KNearest) isolation.emplace(progress);
    const RectT<int> R = rect & dst.bounds();
    if (rect.isEmpty() || R.isEmpty()) return true;
    const int W = src.width(), H = src.height();
    const RectT<int> B = nearestTransformBounds(R, m);
    if (B.isEmpty() || (B & src.bounds()).isEmpty()) {
        dst.fillRect(R, &fill);
        return true;
    }
    T v;
    // Nearest neighbour reaches outside the source from mapped positions in (-1, 0) too.
    const RectT<int> reach = K == KNearest ? flooredBounds(R, m) : B;
    if (inside(reach, W, H) && src.isMonotone(B, &v)) {
        dst.fillRect(R, &v);
        if (progress && K != KBilinear) {
            progress->setEstimate(1);
            progress->done();
        }
        return true;
    }
    if (K == KNearest) isolation.emplace(progress);
    if (progress) progress->setEstimate(area(R));
    dst.fillRect(R, &fill);

    // Destination tiles in parts on the worker pool, each with its own writer and buffers.
    ProgressSteps steps(progress);
    ChannelMap<T, K> map(src, dst, R, m, fill, clampFloat, paths, steps);
    PartBuffers<typename ChannelMap<T, K>::Buffers> partBuffers;
    PartBuffers<SharedAxisTables> sharedStore;
    std::optional<typename PartBuffers<SharedAxisTables>::Lease> sharedLease;
    if (K != KNearest && map.separable && paths.sharedAxisTables) {
        sharedLease.emplace(sharedStore);
        map.shared = sharedLease->operator->();
        map.shared->start(map.span.across, int(map.span.count(R) / map.span.across));
    }
    const auto tiles = [&](int64_t tileA, int64_t tileB) { map.run(tileA, tileB, partBuffers); };
    // The parts open the source's tiles without locks.
    const DataChannel::ReadScope reading(&src != &dst ? &src : nullptr);
    // Tiles of the fused rows take a few microseconds: parts of fewer would cost more to hand
    // out than they take.
    // They take the threads their bytes are worth, as in the plane frame.
    const int threads = map.halfInterior.isEmpty() ? 0 : BoxHalving::reductionThreads(5 * area(R) * int64_t(sizeof(T)));
    runTiles(R, &src != &dst, K == KBicubic, tiles, map.halfInterior.isEmpty() ? 4 : halfRowsPartTiles(R), threads);
    return !steps.found();
}

}  // namespace AffineChannelFrameLocal

template <typename T>
bool nearestTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect, const DAffine& m,
                      ProgressData* progress, T fill)
{
    return AffineChannelFrameLocal::channelTransform<T, KNearest>(src, dst, rect, m, progress, fill, false);
}

template <typename T>
bool bilinearTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect, const DAffine& m,
                       ProgressData* progress, T fill)
{
    return AffineChannelFrameLocal::channelTransform<T, KBilinear>(src, dst, rect, m, progress, fill, false);
}

template <typename T>
bool bicubicTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect, const DAffine& m,
                      ProgressData* progress, T fill, bool clamp)
{
    return AffineChannelFrameLocal::channelTransform<T, KBicubic>(src, dst, rect, m, progress, fill, clamp);
}

#define NEMRO_AFFINE_CHANNEL_INSTANCES(T)                                                                            \
    template bool nearestTransform<T>(const DataChannel&, DataChannel&, const RectT<int>&, const DAffine&,          \
                                      ProgressData*, T);                                                             \
    template bool bilinearTransform<T>(const DataChannel&, DataChannel&, const RectT<int>&, const DAffine&,         \
                                       ProgressData*, T);                                                            \
    template bool bicubicTransform<T>(const DataChannel&, DataChannel&, const RectT<int>&, const DAffine&,          \
                                      ProgressData*, T, bool);

NEMRO_AFFINE_CHANNEL_INSTANCES(unsigned char)
NEMRO_AFFINE_CHANNEL_INSTANCES(unsigned short)
NEMRO_AFFINE_CHANNEL_INSTANCES(float)
#undef NEMRO_AFFINE_CHANNEL_INSTANCES

}  // namespace Nemro::DataStorage
