/*
 * Runs the multigrid passes of the healing solver on tiled channels: building the right-hand side,
 * smoothing, taking the residual, restricting residuals, masks and values to a coarser level, and
 * adding an interpolated coarse correction to a finer one. A pass walks the tiles in row order,
 * copies a tile with the neighbours it needs into local buffers, computes there and writes the
 * tile back through storePart. A nonzero mask sample marks a fixed point, which is read as a
 * neighbour but not solved. The one state the passes share is healPathOptions, read by the
 * smoother at its start. The stop flag is looked at after a tile, so a pass that returns false
 * leaves its output written up to that tile.
 */
#include "datastorage/heal/PoissonKernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datastorage/foundation/Progress.h"
#include "datastorage/heal/PathOptions.h"

namespace Nemro::DataStorage {

// constinit has the word initialised at compile time, so the initialisers of other translation
// units can read it whatever order they run in.
constinit PathOptionsWord<HealPathOptions> healPathOptions;

namespace {

constexpr int kSide = TileDescriptor::Side;
// In a buffer of this width the tile's sample (lx, ly) sits at (ly + 1) * kPad + lx + 1, and its
// four neighbours at -kPad, -1, +1 and +kPad, with no special case at the tile's border.
constexpr int kPad = kSide + 2;  // a tile with a frame of one sample on every side

// 0: the mask tile is fixed everywhere (nothing to do), 1: solved everywhere (no per-point
// test), 2: mixed.
int maskTileState(const DataChannel& mask, int n)
{
    uint8_t v = 0;
    // A tile not reported as uniform falls to state 2, which costs a test per point but gives the
    // same values as the shortcuts.
    if (mask.getTileMonotoneValue(n, &v)) return v != 0 ? 0 : 1;
    return 2;
}

bool stopped(const ProgressData* progress) { return progress != nullptr && progress->isStopped(); }
void step(ProgressData* progress, int64_t n = 1)
{
    // A zero count is dropped here: a coarse tile may have no fine tile with a coarsening centre
    // below it.
    if (progress != nullptr && n > 0) progress->done(n);
}

RectT<int> tilePart(const DataChannel& ch, int tx, int ty)
{
    // Tiles at the right and bottom edges are cut to the channel: with a side of 64 and a width of
    // 100, tile 1 covers columns 64 to 99, so its part is 36 wide.
    return RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & ch.bounds();
}

// Tile (tx, ty) with its one-sample frame into a kPad x kPad buffer; samples outside the
// channel read `outside`.
template <typename T>
void loadFramed(const DataChannel& ch, int tx, int ty, T* buf, T outside)
{
    // The fill has to come first: it supplies the samples beyond the channel, and getData then
    // writes the ones the channel has.
    std::fill_n(buf, kPad * kPad, outside);
    getData(ch, RectT<int>(tx * kSide - 1, ty * kSide - 1, tx * kSide + kSide + 1, ty * kSide + kSide + 1), buf,
            unsigned(kPad * sizeof(T)));
}

// Writes `part` (inside one tile of `ch`) from rows `stride` elements apart.
template <typename T>
void storePart(DataChannel& ch, const RectT<int>& part, const T* src, int stride)
{
    // The tile is found from the part's top left corner alone, so a part reaching into a second
    // tile would be written to the wrong place.
    const int n = (part.top / kSide) * ch.tilesAcross() + part.left / kSide;
    DataChannel::TileReadWrite writer(&ch, n);
    T* dst = writer.dataT<T>() + (part.top % kSide) * kSide + part.left % kSide;
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(dst + y * kSide, src + y * stride, size_t(part.width()) * sizeof(T));
}

// The fine tiles below coarse tile (ctx, cty) that hold a coarsening centre (odd x and odd y).
int64_t fineTilesWithCentres(const DataChannel& fine, int ctx, int cty)
{
    int64_t count = 0;
    for (int ty = 2 * cty; ty < std::min(2 * cty + 2, fine.tilesDown()); ++ty)
        for (int tx = 2 * ctx; tx < std::min(2 * ctx + 2, fine.tilesAcross()); ++tx) {
            const RectT<int> part = tilePart(fine, tx, ty);
            // Tiles start at even coordinates, so a part one sample wide or high has no odd column
            // or row. With a width of 65, tile 1 holds just column 64 and is not counted.
            if (part.width() >= 2 && part.height() >= 2) ++count;
        }
    return count;
}

// Walks the coarse tiles; for each, `f(n, coarsePart, fineRect)` where fineRect is the fine
// block that the coarse part's centres and their 3 x 3 neighbourhoods cover.
template <typename F>
bool walkCoarsening(const DataChannel& coarse, const DataChannel& fine, ProgressData* progress, F&& f)
{
    for (int cty = 0; cty < coarse.tilesDown(); ++cty)
        for (int ctx = 0; ctx < coarse.tilesAcross(); ++ctx) {
            const int n = cty * coarse.tilesAcross() + ctx;
            const RectT<int> cp = tilePart(coarse, ctx, cty);
            // The centre of coarse X is fine 2X + 1 and its block spans 2X to 2X + 2, hence the +
            // 1 on the exclusive end: coarse columns 0 to 63 need fine columns 0 to 128. The
            // rectangle may pass the fine level's right or bottom edge, so callers fill their
            // buffers before reading it.
            if (!cp.isEmpty())
                f(n, cp, RectT<int>(2 * cp.left, 2 * cp.top, 2 * cp.right + 1, 2 * cp.bottom + 1));
            // Steps are counted even for a coarse tile that f skipped as fixed, so the total
            // depends on the level sizes and not on the mask.
            step(progress, fineTilesWithCentres(fine, ctx, cty));
            if (stopped(progress)) return false;
        }
    return true;
}

// The product of two entries weights a 3 x 3 block as 1 2 1, 2 4 2, 1 2 1, which sums to 16 when
// the whole block is inside the level.
constexpr float kW3[3] = {1.f, 2.f, 1.f};

// For a solved point, sums the differences to its solved neighbours; a fixed neighbour or one
// outside the level adds nothing. With a value of 5, solved neighbours 3 and 6 and a fixed
// neighbour 9, the result is 2 - 1 = 1. Both variants share this body, and the guide's buffer and
// reads exist only in the WithGuide one.
template <bool WithGuide>
bool calcFreePart(DataChannel& F, const DataChannel& X, const DataChannel& M, const DataChannel* G,
                  ProgressData* progress)
{
    // Tiles that are fixed everywhere are skipped below, so this fill is what sets their
    // right-hand side.
    F.fillRect(F.bounds(), nullptr);
    const int w = X.width(), h = X.height();
    std::vector<float> xb(kPad * kPad), gb(WithGuide ? kPad * kPad : 0), fb(kSide * kSide);
    std::vector<uint8_t> mb(kPad * kPad);
    for (int ty = 0; ty < X.tilesDown(); ++ty)
        for (int tx = 0; tx < X.tilesAcross(); ++tx) {
            const int n = ty * X.tilesAcross() + tx;
            step(progress);
            const int state = maskTileState(M, n);
            if (state != 0) {
                const RectT<int> part = tilePart(X, tx, ty);
                loadFramed(X, tx, ty, xb.data(), 0.f);
                // The mask is loaded even for a tile solved everywhere, unlike in the smoother:
                // this pass tests the neighbours' mask too, and the frame can hold fixed points of
                // the next tile.
                loadFramed(M, tx, ty, mb.data(), uint8_t(1));
                if constexpr (WithGuide) loadFramed(*G, tx, ty, gb.data(), 0.f);
                std::fill(fb.begin(), fb.end(), 0.f);
                for (int ly = 0; ly < part.height(); ++ly) {
                    const int gy = part.top + ly;
                    for (int lx = 0; lx < part.width(); ++lx) {
                        const int gx = part.left + lx;
                        const int c = (ly + 1) * kPad + lx + 1;
                        if (mb[c] != 0) continue;
                        const int offs[4] = {-kPad, -1, 1, kPad};
                        // Tested in level coordinates, so a neighbour in the next tile counts as
                        // present and one beyond the level does not.
                        const bool present[4] = {gy > 0, gx > 0, gx < w - 1, gy < h - 1};
                        float sum = 0.f;
                        for (int k = 0; k < 4; ++k) {
                            if (!present[k] || mb[c + offs[k]] != 0) continue;
                            float d = xb[c] - xb[c + offs[k]];
                            if constexpr (WithGuide) {
                                const float g = gb[c] - gb[c + offs[k]];
                                // Keeps whichever difference is larger in magnitude, with its
                                // sign; a tie goes to the guide. For d = 2, a guide difference of
                                // -3 gives -3 and one of 1 leaves 2. The negated comparison also
                                // takes the guide's difference when either one is NaN.
                                if (!(std::abs(g) < std::abs(d))) d = g;
                            }
                            sum += d;
                        }
                        fb[ly * kSide + lx] = sum;
                    }
                }
                storePart(F, part, fb.data(), kSide);
            }
            if (stopped(progress)) return false;
        }
    return true;
}

}  // namespace

bool PoissonCalcFreePart::process(DataChannel& F, const DataChannel& X, const DataChannel& M, ProgressData* progress)
{
    return calcFreePart<false>(F, X, M, nullptr, progress);
}

bool PoissonCalcFreePartBack::process(DataChannel& F, const DataChannel& X, const DataChannel& M,
                                      const DataChannel& G, ProgressData* progress)
{
    return calcFreePart<true>(F, X, M, &G, progress);
}

namespace {

// Allocated once per pass and reused from tile to tile. Contents of the previous tile stay behind,
// so a buffer may be read only after the current tile has loaded it.
struct SmootherBuffers {
    std::vector<float> xb = std::vector<float>(kPad * kPad), fb = std::vector<float>(kSide * kSide);
    std::vector<uint8_t> mb = std::vector<uint8_t>(kPad * kPad);
};

// The sweep over a whole tile of solved points away from the level's edges, in bands of 8 rows:
// at step s the band's row j updates its point in column s - j, after its west neighbour (step
// s - 1) and the north one (row j - 1 at step s - 1, or the band above), before its east and
// south neighbours; the 8 updates of a step are independent of each other.
void smoothInteriorTileStaggered(float* xb, const float* fb)
{
    constexpr int kBand = 8;
    // kSide has to be a multiple of the band height, or the last band would run past the tile. A
    // band finishes before the next starts, so the next band's first row finds its north
    // neighbours updated.
    for (int y0 = 0; y0 < kSide; y0 += kBand) {
        // Row 7 trails row 0 by seven columns, hence the seven extra steps: with a side of 64, the
        // last step, s = 70, updates only column 63 of row 7.
        for (int s = 0; s < kSide + kBand - 1; ++s) {
            for (int j = 0; j < kBand; ++j) {
                const int x = s - j;
                // At both ends of the band some rows have not yet entered the tile or have already
                // left it: at s = 2 only rows 0 to 2 have a point.
                if (x < 0 || x >= kSide) continue;
                float* p = xb + (y0 + j + 1) * kPad + x + 1;
                // The sum below is grouped exactly as in smoothTile's inner case. Float addition
                // is not associative, so another grouping in one of them would break the equality
                // of bits between the two paths.
                const float f = fb[(y0 + j) * kSide + x];
                *p = ((f + p[-kPad] + p[1] + p[kPad]) + p[-1]) * 0.25f;
            }
        }
    }
}

// The sweep over one tile, in place.
void smoothTile(DataChannel& X, const DataChannel& F, const DataChannel& M, int tx, int ty, SmootherBuffers& bufs,
                bool staggered)
{
    const int w = X.width(), h = X.height();
    const int n = ty * X.tilesAcross() + tx;
    const int state = maskTileState(M, n);
    if (state == 0) return;
    std::vector<float>& xb = bufs.xb;
    std::vector<float>& fb = bufs.fb;
    std::vector<uint8_t>& mb = bufs.mb;
    const RectT<int> part = tilePart(X, tx, ty);
    loadFramed(X, tx, ty, xb.data(), 0.f);
    // For a tile solved everywhere mb keeps stale data, which is why the point loop tests state ==
    // 2 before it looks at mb.
    if (state == 2) loadFramed(M, tx, ty, mb.data(), uint8_t(1));
    getData(F, part, fb.data(), unsigned(kSide * sizeof(float)));
    // The conditions guarantee that all four neighbours of every point exist and that no point is
    // fixed, since the staggered sweep tests neither.
    if (staggered && state == 1 && part.width() == kSide && part.height() == kSide && part.left > 0 &&
        part.top > 0 && part.right < w && part.bottom < h) {
        smoothInteriorTileStaggered(xb.data(), fb.data());
        storePart(X, part, xb.data() + kPad + 1, kPad);
        return;
    }
    for (int ly = 0; ly < part.height(); ++ly) {
        const int gy = part.top + ly;
        const bool rowInside = gy > 0 && gy < h - 1;
        for (int lx = 0; lx < part.width(); ++lx) {
            const int c = (ly + 1) * kPad + lx + 1;
            if (state == 2 && mb[c] != 0) continue;
            const int gx = part.left + lx;
            float* p = &xb[c];
            const float f = fb[ly * kSide + lx];
            // Fixed neighbours count here with their values; this is how the boundary values enter
            // the solution.
            if (rowInside && gx > 0 && gx < w - 1) {
                // The west neighbour, just updated, is added last: the rest of the sum does not
                // wait for the previous point.
                *p = ((f + p[-kPad] + p[1] + p[kPad]) + p[-1]) * 0.25f;
                continue;
            }
            // At the level's edge the mean runs over the neighbours that exist. A corner with f =
            // 2 and neighbours 3 and 5 becomes (2 + 3 + 5) / 2 = 5.
            float sum = f;
            int k = 0;
            if (gy > 0) { sum += p[-kPad]; ++k; }
            if (gx > 0) { sum += p[-1]; ++k; }
            if (gx < w - 1) { sum += p[1]; ++k; }
            if (gy < h - 1) { sum += p[kPad]; ++k; }
            // A point with no neighbour has no equation to relax: it keeps its value.
            if (k > 0) *p = sum / float(k);
        }
    }
    storePart(X, part, xb.data() + kPad + 1, kPad);
}

}  // namespace

bool PoissonSmoother::process(DataChannel& X, const DataChannel& F, const DataChannel& M, ProgressData* progress)
{
    const int across = X.tilesAcross(), down = X.tilesDown();
    // Read once, so a change of the options during the pass cannot mix the two sweeps.
    const bool staggered = healPathOptions().staggeredTileSweep;
    SmootherBuffers bufs;
    // Tiles must go in this order, each stored before the next is loaded: a tile's frame then
    // holds updated samples on its west and north and old ones on its east and south, which makes
    // the result that of one row-by-row sweep over the whole level.
    for (int ty = 0; ty < down; ++ty)
        for (int tx = 0; tx < across; ++tx) {
            step(progress);
            smoothTile(X, F, M, tx, ty, bufs, staggered);
            if (stopped(progress)) return false;
        }
    return true;
}

bool PoissonCalcResidual::process(DataChannel& r, const DataChannel& X, const DataChannel& F, const DataChannel& M,
                                  ProgressData* progress)
{
    // Fixed tiles are skipped below and keep what this fill leaves.
    r.fillRect(r.bounds(), nullptr);
    const int w = X.width(), h = X.height();
    std::vector<float> xb(kPad * kPad), fb(kSide * kSide), rb(kSide * kSide);
    std::vector<uint8_t> mb(kPad * kPad);
    for (int ty = 0; ty < X.tilesDown(); ++ty)
        for (int tx = 0; tx < X.tilesAcross(); ++tx) {
            const int n = ty * X.tilesAcross() + tx;
            step(progress);
            const int state = maskTileState(M, n);
            if (state != 0) {
                const RectT<int> part = tilePart(X, tx, ty);
                loadFramed(X, tx, ty, xb.data(), 0.f);
                if (state == 2) loadFramed(M, tx, ty, mb.data(), uint8_t(1));
                getData(F, part, fb.data(), unsigned(kSide * sizeof(float)));
                std::fill(rb.begin(), rb.end(), 0.f);
                for (int ly = 0; ly < part.height(); ++ly) {
                    const int gy = part.top + ly;
                    for (int lx = 0; lx < part.width(); ++lx) {
                        const int c = (ly + 1) * kPad + lx + 1;
                        if (state == 2 && mb[c] != 0) continue;
                        const int gx = part.left + lx;
                        const float* p = &xb[c];
                        const float f = fb[ly * kSide + lx];
                        float res;
                        if (gy > 0 && gy < h - 1 && gx > 0 && gx < w - 1) {
                            // The same equation the smoother relaxes: right after its update a
                            // point's residual is zero up to rounding, until a neighbour changes.
                            res = f + p[-kPad] + p[-1] + p[1] + p[kPad] + (-4.f) * p[0];
                        } else {
                            // Each existing neighbour brings its own - p[0], so the centre's
                            // factor matches the neighbour count. The corner with f = 2,
                            // neighbours 3 and 5 and value 5 gives 2 - 2 + 0 = 0.
                            res = f;
                            if (gy > 0) res += p[-kPad] - p[0];
                            if (gx > 0) res += p[-1] - p[0];
                            if (gx < w - 1) res += p[1] - p[0];
                            if (gy < h - 1) res += p[kPad] - p[0];
                        }
                        rb[ly * kSide + lx] = res;
                    }
                }
                storePart(r, part, rb.data(), kSide);
            }
            if (stopped(progress)) return false;
        }
    return true;
}

bool PoissonShrinkResidual::process(DataChannel& coarseF, const DataChannel& r, const DataChannel& coarseM,
                                    ProgressData* progress)
{
    coarseF.fillRect(coarseF.bounds(), nullptr);
    const int fw = r.width(), fh = r.height();
    // Fine samples along one side of a full coarse tile's block: 129 for a side of 64, the last
    // column and row being shared with the next tile's block.
    constexpr int kFine = 2 * kSide + 1;
    std::vector<float> rb(kFine * kFine), out(kSide * kSide);
    std::vector<uint8_t> mb(kSide * kSide);
    return walkCoarsening(coarseF, r, progress, [&](int n, const RectT<int>& cp, const RectT<int>& fineRect) {
        const int state = maskTileState(coarseM, n);
        // Leaves only this tile: walkCoarsening still counts its steps and goes on to the next
        // one.
        if (state == 0) return;
        if (state == 2) getData(coarseM, cp, mb.data(), kSide);
        std::fill(rb.begin(), rb.end(), 0.f);
        getData(r, fineRect, rb.data(), unsigned(kFine * sizeof(float)));
        std::fill(out.begin(), out.end(), 0.f);
        for (int Y = cp.top; Y < cp.bottom; ++Y)
            for (int X = cp.left; X < cp.right; ++X) {
                const int li = (Y - cp.top) * kSide + (X - cp.left);
                // A fixed coarse point keeps the 0 from the fill above, as it has no equation to
                // solve.
                if (state == 2 && mb[li] != 0) continue;
                const int bx = 2 * (X - cp.left) + 1, by = 2 * (Y - cp.top) + 1;
                const float* c = &rb[by * kFine + bx];
                // Only the right and bottom edges need the test, because a block starts at 2X and
                // 2Y, which are never negative.
                if (2 * X + 2 < fw && 2 * Y + 2 < fh) {
                    // The weights 4, 2 and 1 sum to 16 and 0.0625 is 1/16, so a constant residual
                    // passes to the coarse level unchanged.
                    out[li] = (4.f * c[0] + 2.f * (c[-kFine] + c[-1] + c[1] + c[kFine]) + c[-kFine - 1] +
                               c[-kFine + 1] + c[kFine - 1] + c[kFine + 1]) *
                              0.0625f;
                    continue;
                }
                out[li] = EdgeRestriction(X, Y, fw, fh, [&](int dx, int dy) { return c[dy * kFine + dx]; });
            }
        storePart(coarseF, cp, out.data(), kSide);
    });
}

// A coarse point is fixed as soon as one sample of its 3 x 3 fine block is, so fixed areas tend to
// widen from level to level. Every nonempty coarse tile is written, hence no clearing first.
bool MaskRestriction::process(DataChannel& coarseM, const DataChannel& fineM, ProgressData* progress)
{
    const int fw = fineM.width(), fh = fineM.height();
    constexpr int kFine = 2 * kSide + 1;
    std::vector<uint8_t> fb(kFine * kFine), out(kSide * kSide);
    return walkCoarsening(coarseM, fineM, progress, [&](int, const RectT<int>& cp, const RectT<int>& fineRect) {
        std::fill(fb.begin(), fb.end(), uint8_t(0));
        getData(fineM, fineRect, fb.data(), kFine);
        for (int Y = cp.top; Y < cp.bottom; ++Y)
            for (int X = cp.left; X < cp.right; ++X) {
                const uint8_t* c = &fb[(2 * (Y - cp.top) + 1) * kFine + 2 * (X - cp.left) + 1];
                uint8_t any = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    // Samples beyond the fine level are left out and so never make a coarse point
                    // fixed, whereas the framed loads of the other passes treat the outside as
                    // fixed.
                    if (2 * Y + 1 + dy >= fh) continue;
                    for (int dx = -1; dx <= 1; ++dx)
                        if (2 * X + 1 + dx < fw) any |= c[dy * kFine + dx];
                }
                out[(Y - cp.top) * kSide + (X - cp.left)] = any != 0 ? 1 : 0;
            }
        storePart(coarseM, cp, out.data(), kSide);
    });
}

bool PoissonValuesRestriction::process(DataChannel& coarseX, const DataChannel& fineX, const DataChannel& fineM,
                                       ProgressData* progress)
{
    const int fw = fineX.width(), fh = fineX.height();
    constexpr int kFine = 2 * kSide + 1;
    std::vector<float> xb(kFine * kFine), out(kSide * kSide);
    std::vector<uint8_t> mb(kFine * kFine);
    return walkCoarsening(coarseX, fineX, progress, [&](int, const RectT<int>& cp, const RectT<int>& fineRect) {
        std::fill(xb.begin(), xb.end(), 0.f);
        std::fill(mb.begin(), mb.end(), uint8_t(0));
        getData(fineX, fineRect, xb.data(), unsigned(kFine * sizeof(float)));
        getData(fineM, fineRect, mb.data(), kFine);
        for (int Y = cp.top; Y < cp.bottom; ++Y)
            for (int X = cp.left; X < cp.right; ++X) {
                const int c = (2 * (Y - cp.top) + 1) * kFine + 2 * (X - cp.left) + 1;
                // Index 0 collects the solved samples and index 1 the fixed ones, so the two kinds
                // are never averaged together.
                float sum[2] = {0.f, 0.f}, weight[2] = {0.f, 0.f};
                for (int dy = -1; dy <= 1; ++dy) {
                    if (2 * Y + 1 + dy >= fh) continue;
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (2 * X + 1 + dx >= fw) continue;
                        const int i = c + dy * kFine + dx;
                        const int fixed = mb[i] != 0 ? 1 : 0;
                        const float wgt = kW3[dx + 1] * kW3[dy + 1];
                        sum[fixed] += wgt * xb[i];
                        weight[fixed] += wgt;
                    }
                }
                // One fixed sample is enough for the fixed mean to win, the same condition under
                // which MaskRestriction marks the point fixed. A fixed centre of 8 (weight 4) and
                // a fixed corner of 3 (weight 1) give 35 / 5 = 7, whatever the solved samples
                // hold. The block needs at least one sample inside the fine level, or both weights
                // are zero.
                out[(Y - cp.top) * kSide + (X - cp.left)] =
                    weight[1] != 0.f ? sum[1] / weight[1] : sum[0] / weight[0];
            }
        storePart(coarseX, cp, out.data(), kSide);
    });
}

bool PoissonExpandError::process(DataChannel& fineX, const DataChannel& coarseX, const DataChannel& fineM,
                                 ProgressData* progress)
{
    const int cw = coarseX.width(), ch = coarseX.height();
    // The extra node serves the tile's first column and row, which lie between two coarse nodes:
    // for tile 1 with a side of 64, fine column 64 needs nodes 31 and 32, so the buffer covers 31
    // to 63.
    constexpr int kC = kSide / 2 + 1;  // coarse nodes one left of and above the tile's own 32
    std::vector<float> eb(kC * kC), xb(kSide * kSide);
    std::vector<uint8_t> mb(kSide * kSide);
    for (int ty = 0; ty < fineX.tilesDown(); ++ty)
        for (int tx = 0; tx < fineX.tilesAcross(); ++tx) {
            const int n = ty * fineX.tilesAcross() + tx;
            step(progress);
            const int state = maskTileState(fineM, n);
            if (state != 0) {
                const RectT<int> part = tilePart(fineX, tx, ty);
                const int cx0 = tx * (kSide / 2) - 1, cy0 = ty * (kSide / 2) - 1;
                // In the first tile column or row cx0 or cy0 is -1, outside the coarse level;
                // those entries stay 0 and the X - 1 and Y - 1 tests below keep them out of the
                // sum.
                std::fill(eb.begin(), eb.end(), 0.f);
                getData(coarseX, RectT<int>(cx0, cy0, cx0 + kC, cy0 + kC), eb.data(), unsigned(kC * sizeof(float)));
                if (state == 2) getData(fineM, part, mb.data(), kSide);
                // The fine values are loaded first because the whole part is stored back: fixed
                // points return unchanged and solved ones gain the correction.
                getData(fineX, part, xb.data(), unsigned(kSide * sizeof(float)));
                for (int y = part.top; y < part.bottom; ++y) {
                    const int Y = y >> 1;
                    int ys[2], ny = 0;
                    // Coarse row Y lies on fine row 2Y + 1, so an odd row takes one coarse row and
                    // an even one lies midway between two: row 6 uses 3 and 2. At the level's edge
                    // only the one that exists is used. Columns work the same way.
                    if (y & 1) {
                        ys[ny++] = Y;
                    } else {
                        if (Y < ch) ys[ny++] = Y;
                        if (Y - 1 >= 0) ys[ny++] = Y - 1;
                    }
                    for (int x = part.left; x < part.right; ++x) {
                        const int li = (y - part.top) * kSide + (x - part.left);
                        if (state == 2 && mb[li] != 0) continue;
                        const int X = x >> 1;
                        int xs[2], nx = 0;
                        if (x & 1) {
                            xs[nx++] = X;
                        } else {
                            if (X < cw) xs[nx++] = X;
                            if (X - 1 >= 0) xs[nx++] = X - 1;
                        }
                        const int count = nx * ny;
                        if (count == 0) continue;
                        float sum = 0.f;
                        for (int j = 0; j < ny; ++j)
                            for (int i = 0; i < nx; ++i) sum += eb[(ys[j] - cy0) * kC + (xs[i] - cx0)];
                        // Divides by the number of nodes used, so a constant correction is added
                        // unchanged at the edges as well.
                        xb[li] += count == 4 ? sum * 0.25f : count == 2 ? sum * 0.5f : sum;
                    }
                }
                storePart(fineX, part, xb.data(), kSide);
            }
            if (stopped(progress)) return false;
        }
    return true;
}

}  // namespace Nemro::DataStorage
