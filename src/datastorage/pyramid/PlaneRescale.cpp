#include "datastorage/pyramid/PlaneRescale.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pyramid/BicubicRows.h"
#include "datastorage/pyramid/BoxHalving.h"
#include "datastorage/pyramid/ScaleData.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NEMRO_RESCALE_X86 1
#endif

namespace Nemro::DataStorage {

namespace {

constexpr int kSide = TileDescriptor::Side;

inline int tileOffset(int x, int y) { return (y & (kSide - 1)) * kSide + (x & (kSide - 1)); }

// Calls rows(a, b) for the tile rows [a, b) of `tileRows`, in parts on the worker pool when
// `parallel` (each part writes its own destination tile rows; the split depends only on the
// sizes).
template <typename F>
void forTileRows(int tileRows, int tilesPerRow, bool parallel, const F& rows)
{
    const int64_t grain = std::max(1, 8 / std::max(1, tilesPerRow));
    if (!parallel || tileRows <= grain) {
        rows(0, tileRows);
        return;
    }
    parallelRanges(tileRows, grain, 256, [&](int64_t a, int64_t b) { rows(int(a), int(b)); });
}

// Fills the channels of one value and returns the others (the working set), in id order.
template <typename T>
std::vector<Channel> workingSet(const PixelPlane& src, PixelPlane& dst)
{
    std::vector<Channel> ids;
    for (Channel c : src.channelSet(FilterAll)) {
        if (!dst.hasChannel(c)) continue;
        const DataChannel* s = src.channelReadOnly(c);
        T v;
        if (s->isMonotone(&v)) {
            const RectT<int> all = dst.bounds();
            dst.channelWriteOnly(all, c)->fillRect(all, &v);
            continue;
        }
        ids.push_back(c);
    }
    return ids;
}

std::vector<ns_Bicubic::RescaleWeights> exportWeights(int from, int to)
{
    std::vector<ns_Bicubic::RescaleWeights> table(size_t(std::max(to, 0)));
    for (int i = 0; i < to; ++i) {
        float s = ((float(i) + 0.5f) * float(from)) / float(to) - 0.5f;
        s = std::max(s, 0.0f);
        table[size_t(i)] = ns_Bicubic::makeWeights(s, from);
    }
    return table;
}

// The bicubic pass over the listed channels; false when stopped. Work items are bands of 64
// destination rows (one destination tile row) of one channel, on the worker pool: each reads the
// source rows its band reaches and computes the band tile by tile (the column products of each
// source row once per tile, kept in a ring for the following destination rows), writing into the
// destination tile. The stop flag is tested before each tile; tiles written stay.
template <typename T>
bool bicubicPass(const PixelPlane& src, PixelPlane& dst, const std::vector<Channel>& ids, ProgressData* progress,
                 bool clampResult)
{
    const int SW = src.width(), SH = src.height(), DW = dst.width(), DH = dst.height();
    if (SW < 1 || SH < 1 || DW < 1 || DH < 1) return true;
    if (progress) progress->setEstimate(int64_t(ids.size()) * DH);
    const auto cols = exportWeights(SW, DW), rows = exportWeights(SH, DH);
    const int R = int((int64_t(kSide) * SH) / DH + 5);
    const int bands = (DH + kSide - 1) / kSide;
    // Runs of columns: each reads source samples lo .. hi (clamped to the row) as a padded
    // float row, its taps starting at base - 1 - lo.
    constexpr int kRun = kSide;
    struct Run {
        int x0 = 0, x1 = 0, lo = 0, hi = 0;
        BicubicRows::Columns columns;
    };
    std::vector<Run> runs(size_t((DW + kRun - 1) / kRun));
    int widest = 0, spanned = 1;
    for (size_t k = 0; k < runs.size(); ++k) {
        Run& run = runs[k];
        run.x0 = int(k) * kRun;
        run.x1 = std::min(run.x0 + kRun, DW);
        run.lo = std::clamp(cols[size_t(run.x0)].base, 0, SW - 1) - 1;
        run.hi = std::clamp(cols[size_t(run.x1 - 1)].base, 0, SW - 1) + 2;
        run.columns.resize(run.x1 - run.x0);
        for (int x = run.x0; x < run.x1; ++x)
            run.columns.set(x - run.x0, std::clamp(cols[size_t(x)].base, 0, SW - 1) - 1 - run.lo, cols[size_t(x)].w);
        run.columns.pad();
        widest = std::max(widest, run.hi - run.lo + 1);
        spanned = std::max(spanned, std::min(run.hi, SW - 1) / kSide - std::max(run.lo, 0) / kSide + 1);
    }
    std::vector<DataChannel*> outs;
    for (Channel id : ids) outs.push_back(bands == 1 ? dst.channelWriteOnly(id) : dst.channelReadWrite(id));
    ProgressSteps steps(progress);
    std::atomic<bool> stopped{false};
    parallelFor(int64_t(ids.size()) * bands, [&](int64_t item) {
        const size_t c = size_t(item / bands);
        const int b = int(item % bands);
        const DataChannel* s = src.channelReadOnly(ids[c]);
        const int y0 = b * kSide, y1 = std::min(y0 + kSide, DH);
        const int first = rows[size_t(y0)].base - 1;
        const int r0 = std::max(first, 0), r1 = int(std::min<int64_t>(int64_t(first) + R, SH));
        if (stopped.load(std::memory_order_relaxed)) return;
        // Source rows are read from the tiles as the products ask for them (rows outside
        // r0 .. r1 - 1 are never asked for): one reader per tile column a run reaches.
        std::vector<float> padded(static_cast<size_t>(widest));
        std::vector<DataChannel::TileReadOnly> readers(size_t(spanned), DataChannel::TileReadOnly(s, -1));
        const int across = s->tilesAcross();
        BicubicRows::ProductRing ring;
        for (const Run& run : runs) {
            ring.reset(run.columns);
            const int inLo = std::max(run.lo, 0), inHi = std::min(run.hi, SW - 1);
            // Source row r's samples lo .. hi, clamped to the row, as floats.
            auto rowAt = [&](int r) -> const float* {
                const int at = (r & (kSide - 1)) * kSide, tr = r / kSide;
                float* o = padded.data();  // o[x - lo] holds sample x
                for (int tc = inLo / kSide, k = 0; tc * kSide <= inHi; ++tc, ++k) {
                    DataChannel::TileReadOnly& reader = readers[size_t(k)];
                    reader.switchTo(tr * across + tc);
                    const int a = std::max(inLo, tc * kSide), e = std::min(inHi, tc * kSide + kSide - 1);
                    const T* tile = reader.dataT<T>();
                    if (tile) BicubicRows::toFloats(tile + at + (a & (kSide - 1)), e - a + 1, o + (a - run.lo));
                    else std::fill(o + (a - run.lo), o + (e + 1 - run.lo), 0.0f);
                }
                for (int x = run.lo; x < inLo; ++x) o[x - run.lo] = o[inLo - run.lo];
                for (int x = inHi + 1; x <= run.hi; ++x) o[x - run.lo] = o[inHi - run.lo];
                return o;
            };
            if (stopped.load(std::memory_order_relaxed) || (progress && progress->isStopped())) {
                stopped.store(true, std::memory_order_relaxed);
                return;
            }
            // The run is one destination tile: its rows are written in place.
            // A whole tile is written in full: a shared one is replaced without copying it first.
            const bool whole = run.x1 - run.x0 == kSide && y1 - y0 == kSide;
            DataChannel::TileReadWrite writer(outs[c], b * outs[c]->tilesAcross() + run.x0 / kSide,
                                              DataChannel::TileReadWrite::CheckAtOnce,
                                              whole ? DataChannel::TileReadWrite::OverwriteAll
                                                    : DataChannel::TileReadWrite::KeepSamples);
            T* tile = writer.dataT<T>();
            if (!tile) continue;
            for (int y = y0; y < y1; ++y) {
                const ns_Bicubic::RescaleWeights& Y = rows[size_t(y)];
                const float* lines[4];
                for (int j = 0; j < 4; ++j)
                    lines[j] = ring.row(std::clamp(std::clamp(Y.base - 1 + j, 0, SH - 1), r0, r1 - 1), rowAt);
                BicubicRows::sumProducts<T>(lines, Y.w, run.columns, tile + size_t(y - y0) * size_t(kSide), clampResult);
            }
        }
        steps.done(y1 - y0);
    });
    return !(stopped.load() || (progress && progress->isStopped()));
}

// Area summing, one destination tile at a time. Every destination sample's sum is formed as it
// always was: the source tiles its window reaches in tile order (by tile row, then by tile
// column), within a tile the rows top to bottom and within a row the columns left to right, each
// sample adding (v * wx) * wy, where wx is the column's share in that destination column (share
// or 1 - share) and wy the row's. Only the work is arranged differently: for one part (a source
// tile within the window) and one source row, the destination columns are lanes, each running
// through its own source columns (its taps) in order. Lanes never meet, so several destination
// samples are summed at once while each sum sees the same additions in the same order, hence
// the same bits.
//
// Padding taps and padding lanes add +0, which leaves every sum as it is (a sum is never -0: it
// starts at +0, and under round-to-nearest x + y is -0 only when both are -0).
struct AreaTaps {
    static constexpr int kMaxLanes = kSide + 8;
    int first = 0;  // tile column of lane 0
    int lanes = 0;  // a multiple of four
    int taps = 0;   // taps of the longest lane
    std::vector<int32_t> start;  // per lane: position of its first tap in the part's row
    // Tap k of lane l at [k * lanes + l], k < taps rounded up to four; the mask is all ones for
    // a tap, 0 for padding.
    std::vector<float> weight;
    std::vector<uint32_t> mask;

    // The taps of source columns left .. right - 1 into the destination columns x0 .. x0 + tw - 1;
    // false when none lands there.
    bool build(const int* colOf, const float* colShare, int left, int right, int x0, int tw)
    {
        const int dA = std::max(0, colOf[left] - x0), dB = std::min(tw - 1, colOf[right - 1] - x0 + 1);
        if (dA > dB) return false;
        const int n = dB - dA + 1;
        first = dA;
        lanes = (n + 3) & ~3;
        start.assign(size_t(lanes), 0);
        std::vector<int> count(size_t(lanes), 0);
        // Lane l takes the source columns whose left share lands on it, then those whose right
        // share does: with colOf rising, a run of consecutive columns in order.
        auto forEachTap = [&](auto&& tap) {
            for (int sx = left; sx < right; ++sx) {
                const int l = colOf[sx] - x0 - dA;
                if (l >= 0 && l < n) tap(l, sx - left, colShare[sx]);
                if (l + 1 >= 0 && l + 1 < n) tap(l + 1, sx - left, 1.0f - colShare[sx]);
            }
        };
        forEachTap([&](int l, int i, float) {
            if (count[size_t(l)]++ == 0) start[size_t(l)] = i;
        });
        taps = *std::max_element(count.begin(), count.end());
        const size_t rows = size_t((taps + 3) & ~3);
        weight.assign(rows * size_t(lanes), 0.0f);
        mask.assign(rows * size_t(lanes), 0u);
        std::fill(count.begin(), count.end(), 0);
        forEachTap([&](int l, int, float w) {
            const size_t at = size_t(count[size_t(l)]++) * size_t(lanes) + size_t(l);
            weight[at] = w;
            mask[at] = ~0u;
        });
        return true;
    }
};

// The parts of the source (tile column by tile column) that the window of destination tile
// column tx reaches, with their taps; the same for every tile row and channel.
struct AreaColumnParts {
    struct Part {
        int left = 0, right = 0;
        AreaTaps taps;
    };
    std::vector<Part> parts;
};

// Adds one source row (the part's samples as floats, with room for `taps` rounded up to four
// samples after the last) into the destination rows `top` (row share fy) and `bottom` (1 - fy):
// for each lane l and tap k in order, top[first + l] += (row[start[l] + k] * w) * fy, the same
// into bottom with gy.
void areaRowPlain(const float* row, const AreaTaps& t, float* top, float fy, float* bottom, float gy)
{
    const size_t L = size_t(t.lanes);
    for (int l = 0; l < t.lanes; ++l) {
        float a = top[t.first + l], b = bottom[t.first + l];
        for (int k = 0; k < t.taps; ++k) {
            float v = row[t.start[size_t(l)] + k] * t.weight[size_t(k) * L + size_t(l)];
            uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            bits &= t.mask[size_t(k) * L + size_t(l)];
            std::memcpy(&v, &bits, sizeof bits);
            a += v * fy;
            b += v * gy;
        }
        top[t.first + l] = a;
        bottom[t.first + l] = b;
    }
}

#if NEMRO_RESCALE_X86
// `Masked`: padding taps are cleared to +0 after the multiplication. Without it they are
// multiplied by a zero weight, which gives +-0 too as long as the samples are finite, as 8-bit
// and 16-bit samples always are (float samples may hold infinities or NaN).
//
// Lanes l .. l + 3 of one row (SSE2).
template <bool Masked>
__attribute__((always_inline)) inline void areaGroupSSE2(const float* row, const AreaTaps& t, int l, float* top,
                                                         __m128 vfy, float* bottom, __m128 vgy)
{
    const size_t L = size_t(t.lanes);
    __m128 a = _mm_loadu_ps(top + t.first + l), b = _mm_loadu_ps(bottom + t.first + l);
    const int32_t* s = t.start.data() + l;
    const float* w = t.weight.data() + l;
    const uint32_t* m = t.mask.data() + l;
    auto step = [&](__m128 v, int k) __attribute__((always_inline)) {
        const size_t at = size_t(k) * L;
        __m128 h = _mm_mul_ps(v, _mm_loadu_ps(w + at));
        if constexpr (Masked)
            h = _mm_and_ps(h, _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + at))));
        a = _mm_add_ps(a, _mm_mul_ps(h, vfy));
        b = _mm_add_ps(b, _mm_mul_ps(h, vgy));
    };
    for (int k = 0; k < t.taps; k += 4) {
        __m128 v0 = _mm_loadu_ps(row + s[0] + k), v1 = _mm_loadu_ps(row + s[1] + k), v2 = _mm_loadu_ps(row + s[2] + k),
               v3 = _mm_loadu_ps(row + s[3] + k);
        _MM_TRANSPOSE4_PS(v0, v1, v2, v3);
        step(v0, k);
        // The last group of taps may be short (three taps are common at x0.7).
        const int left = t.taps - k;
        if (left > 1) step(v1, k + 1);
        if (left > 2) step(v2, k + 2);
        if (left > 3) step(v3, k + 3);
    }
    _mm_storeu_ps(top + t.first + l, a);
    _mm_storeu_ps(bottom + t.first + l, b);
}

template <bool Masked>
void areaRowSSE2(const float* row, const AreaTaps& t, float* top, float fy, float* bottom, float gy)
{
    const __m128 vfy = _mm_set1_ps(fy), vgy = _mm_set1_ps(gy);
    for (int l = 0; l < t.lanes; l += 4) areaGroupSSE2<Masked>(row, t, l, top, vfy, bottom, vgy);
}

#endif

// sums[i] = (sums[i] * rx) * ry for i < n.
void scaleRow(float* sums, int n, float rx, float ry)
{
    int i = 0;
#if NEMRO_RESCALE_X86
    const __m128 vx = _mm_set1_ps(rx), vy = _mm_set1_ps(ry);
    for (; i + 4 <= n; i += 4) _mm_storeu_ps(sums + i, _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(sums + i), vx), vy));
#endif
    for (; i < n; ++i) sums[i] = (sums[i] * rx) * ry;
}

using AreaRowKernel = void (*)(const float*, const AreaTaps&, float*, float, float*, float);

std::atomic<int> g_areaForm{-1};

template <typename T>
AreaRowKernel areaRowKernel()
{
    constexpr bool masked = std::is_same_v<T, float>;
    switch (g_areaForm.load(std::memory_order_relaxed)) {
    case 0: return areaRowPlain;
#if NEMRO_RESCALE_X86
    default: return areaRowSSE2<masked>;
#else
    default: return areaRowPlain;
#endif
    }
}

}  // namespace

bool setAreaSummingForm(int form)
{
    if (form < -1 || form > 1) return false;
#if !NEMRO_RESCALE_X86
    if (form == 1) return false;
#endif
    g_areaForm.store(form, std::memory_order_relaxed);
    return true;
}

template <typename T, typename S, typename D>
void rescaleSumming(const S& src, D& dst, ProgressData* progress, bool clampResult)
{
    ProgressDataIsolation isolation(progress);
    const std::vector<Channel> ids = workingSet<T>(src, dst);
    if (ids.empty()) return;
    const int W = src.width(), H = src.height(), w = dst.width(), h = dst.height();
    if (W < 1 || H < 1 || w < 1 || h < 1 || w > W || h > H) return;
    const float rx = float(w) / float(W), ry = float(h) / float(H);
    std::vector<int> colOf(static_cast<size_t>(W)), rowOf(static_cast<size_t>(H));
    std::vector<float> colShare(static_cast<size_t>(W)), rowShare(static_cast<size_t>(H));
    for (int i = 0; i < W; ++i) {
        const float p = float(i) * rx;
        colOf[size_t(i)] = int(p);
        colShare[size_t(i)] = std::min((float(colOf[size_t(i)] + 1) - p) / rx, 1.0f);
    }
    for (int i = 0; i < H; ++i) {
        const float p = float(i) * ry;
        rowOf[size_t(i)] = int(p);
        rowShare[size_t(i)] = std::min((float(rowOf[size_t(i)] + 1) - p) / ry, 1.0f);
    }
    const AreaRowKernel accumulate = areaRowKernel<T>();
    const int tilesX = std::max(1, (w + 63) / 64), tilesY = std::max(1, (h + 63) / 64);
    if (progress) progress->setEstimate(int64_t(ids.size()) * tilesX * tilesY);
    ProgressSteps steps(progress);
    constexpr int M = AreaTaps::kMaxLanes;
    // The source tile columns each destination tile column's window reaches, with their taps
    // (those where no share lands in the tile are left out: they add nothing).
    std::vector<AreaColumnParts> columnParts(static_cast<size_t>(tilesX));
    for (int tx = 0; tx < tilesX; ++tx) {
        const int x0 = tx * kSide, x1 = std::min(x0 + kSide, w);
        const int sx0 = std::max<int64_t>(0, int64_t(x0) * W / w - 1);
        const int sx1 = int(std::min<int64_t>(W, (int64_t(x1) * W + w - 1) / w + 1));
        for (int stx = sx0 / kSide; stx * kSide < sx1; ++stx) {
            AreaColumnParts::Part part;
            part.left = std::max(stx * kSide, sx0);
            part.right = std::min(stx * kSide + kSide, sx1);
            if (part.left >= part.right) continue;
            if (!part.taps.build(colOf.data(), colShare.data(), part.left, part.right, x0, x1 - x0)) continue;
            columnParts[size_t(tx)].parts.push_back(std::move(part));
        }
    }
    for (Channel id : ids) {
        const DataChannel* s = src.channelReadOnly(id);
        DataChannel* d = dst.channelReadWrite(id);
        const DataChannel::ReadScope reading(s != d ? s : nullptr);
        // Destination tile rows in parts on the worker pool, each with its own sums and reader.
        forTileRows(tilesY, tilesX, s != d, [&](int tyA, int tyB) {
        std::vector<float> acc(size_t(kSide) * M);
        // Rows of a destination row outside the tile go to `spare`, which is never read.
        std::vector<float> spare(static_cast<size_t>(M));
        std::vector<float> line(size_t(2 * kSide + 8), 0.0f);
        DataChannel::TileReadOnly reader(s, -1);
        for (int ty = tyA; ty < tyB; ++ty) {
            for (int tx = 0; tx < tilesX; ++tx) {
                const int x0 = tx * kSide, y0 = ty * kSide, x1 = std::min(x0 + kSide, w), y1 = std::min(y0 + kSide, h);
                std::fill(acc.begin(), acc.end(), 0.0f);
                const int sy0 = std::max<int64_t>(0, int64_t(y0) * H / h - 1);
                const int sy1 = int(std::min<int64_t>(H, (int64_t(y1) * H + h - 1) / h + 1));
                const int tw = x1 - x0, th = y1 - y0;
                for (int sty = sy0 / kSide; sty * kSide < sy1; ++sty)
                    for (const AreaColumnParts::Part& part : columnParts[size_t(tx)].parts) {
                        const int top0 = std::max(sty * kSide, sy0), bottom0 = std::min(sty * kSide + kSide, sy1);
                        if (top0 >= bottom0) continue;
                        reader.switchTo(sty * s->tilesAcross() + part.left / kSide);
                        const T* in = reader.dataT<T>();
                        if (!in) continue;
                        const int pw = part.right - part.left;
                        for (int sy = top0; sy < bottom0; ++sy) {
                            const int dy = rowOf[size_t(sy)] - y0;
                            const float fy = rowShare[size_t(sy)], gy = 1.0f - fy;
                            const bool top = dy >= 0 && dy < th, bottom = dy + 1 >= 0 && dy + 1 < th;
                            if (!top && !bottom) continue;
                            BicubicRows::toFloats(in + tileOffset(part.left, sy), pw, line.data());
                            accumulate(line.data(), part.taps, top ? acc.data() + size_t(dy) * M : spare.data(), fy,
                                       bottom ? acc.data() + size_t(dy + 1) * M : spare.data(), gy);
                        }
                    }
                {
                    DataChannel::TileReadWrite writer(d, ty * d->tilesAcross() + tx, DataChannel::TileReadWrite::LazyCheck,
                                                      tw == kSide && th == kSide ? DataChannel::TileReadWrite::OverwriteAll
                                                                                 : DataChannel::TileReadWrite::KeepSamples);
                    T* out = writer.dataT<T>();
                    if (out)
                        for (int y = y0; y < y1; ++y) {
                            float* sums = acc.data() + size_t(y - y0) * M;
                            scaleRow(sums, tw, rx, ry);
                            BicubicRows::storeSums<T>(sums, tw, out + tileOffset(x0, y), clampResult);
                        }
                }
                if (!steps.doneThenTest()) return;
            }
        }
        });
        if (steps.stopped()) return;
    }
}

template <typename T>
void reduceBoxed(const DataChannel* src, DataChannel* dst, int fx, int fy, ProgressData* progress)
{
    ProgressDataIsolation isolation(progress);
    if (!src || !dst || fx < 1 || fy < 1) return;
    const int tilesX = std::max(1, dst->tilesAcross()), tilesY = std::max(1, dst->tilesDown());
    if (progress) progress->setEstimate(int64_t(tilesX) * tilesY);
    const int64_t stride = int64_t(kSide) * fx;
    using Sum = std::conditional_t<std::is_same_v<T, float>, float, uint64_t>;
    // Destination tile rows in parts on the worker pool, each with its own buffer.
    ProgressSteps steps(progress);
    const DataChannel::ReadScope reading(src != dst ? src : nullptr);  // parts open its tiles without locks
    if (fx == 2 && fy == 2 && src != dst) {
        // Boxes of 2 x 2 read the source tiles directly, one destination tile at a time, in
        // parts of 4 to 16 tiles (a small channel has too few tile rows to keep every thread busy).
        const int64_t count = int64_t(tilesX) * tilesY;
        // On the threads the bytes are worth (the destination's and the source's).
        const int threads = BoxHalving::reductionThreads(
            (int64_t(dst->width()) * dst->height() + int64_t(src->width()) * src->height()) * int64_t(sizeof(T)));
        parallelTaperedRanges(
            count, BoxHalving::partTiles(count), 4,
            [&](int64_t a, int64_t b) {
                const DataChannel::ReleaseBatch releases;  // the zero tiles replaced by the part's writers
                for (int64_t i = a; i < b; ++i) {
                    const int64_t n = i + 1 < b ? i + 1 : -1;  // the part's next tile
                    BoxHalving::halveTile<T>(dst, src, int(i % tilesX), int(i / tilesX), n < 0 ? -1 : int(n % tilesX),
                                             n < 0 ? -1 : int(n / tilesX));
                    if (!steps.testThenDone()) return;
                }
            },
            threads);
        return;
    }
    forTileRows(tilesY, tilesX, src != dst, [&](int trA, int trB) {
    std::vector<T> buffer(size_t(stride) * size_t(int64_t(kSide) * fy));
    for (int tr = trA; tr < trB; ++tr) {
        for (int tc = 0; tc < tilesX; ++tc) {
            const RectT<int> dpart =
                RectT<int>(tc * kSide, tr * kSide, tc * kSide + kSide, tr * kSide + kSide) & dst->bounds();
            if (dpart.isEmpty()) continue;
            const int64_t l = int64_t(tc) * stride, t = int64_t(tr) * kSide * fy;
            const RectT<int> srect = RectT<int>(int(std::min<int64_t>(l, INT32_MAX)), int(std::min<int64_t>(t, INT32_MAX)),
                                                int(std::min<int64_t>(l + stride, INT32_MAX)),
                                                int(std::min<int64_t>(t + int64_t(kSide) * fy, INT32_MAX))) &
                                     src->bounds();
            if (!srect.isEmpty()) getData(*src, srect, buffer.data(), unsigned(stride * int64_t(sizeof(T))));
            {
                DataChannel::TileReadWrite writer(dst, tr * dst->tilesAcross() + tc);
                T* out = writer.dataT<T>();
                if (out && !srect.isEmpty()) {
                    for (int y = dpart.top; y < dpart.bottom; ++y) {
                        int x = dpart.left;
                        if (fx == 2 && fy == 2 && int64_t(y) * 2 + 2 <= srect.bottom) {
                            // Whole 2 x 2 boxes: the same sums (row by row) and means.
                            const T* r0 = buffer.data() + size_t(int64_t(y) * 2 - srect.top) * size_t(stride);
                            const T* r1 = r0 + stride;
                            T* o = out + tileOffset(0, y);
                            const int64_t xEnd = std::min<int64_t>(dpart.right, srect.right / 2);
                            if (xEnd > x) {
                                const size_t c = size_t(int64_t(x) * 2 - srect.left);
                                BoxHalving::halveRows(r0 + c, r1 + c, o + (x & (kSide - 1)), int(xEnd - x), 2);
                                x = int(xEnd);
                            }
                        }
                        for (; x < dpart.right; ++x) {
                            const int64_t cx0 = std::max<int64_t>(int64_t(x) * fx, srect.left);
                            const int64_t cx1 = std::min<int64_t>(int64_t(x) * fx + fx, srect.right);
                            const int64_t cy0 = std::max<int64_t>(int64_t(y) * fy, srect.top);
                            const int64_t cy1 = std::min<int64_t>(int64_t(y) * fy + fy, srect.bottom);
                            if (cx0 >= cx1 || cy0 >= cy1) continue;
                            Sum sum = 0;
                            for (int64_t sy = cy0; sy < cy1; ++sy) {
                                const T* row = buffer.data() + size_t(sy - srect.top) * size_t(stride);
                                for (int64_t sx = cx0; sx < cx1; ++sx) sum += Sum(row[sx - srect.left]);
                            }
                            const int64_t count = (cx1 - cx0) * (cy1 - cy0);
                            if constexpr (std::is_same_v<T, float>) out[tileOffset(x, y)] = sum / float(count);
                            else out[tileOffset(x, y)] = T((sum + uint64_t(count / 2)) / uint64_t(count));
                        }
                    }
                }
            }
            if (!steps.testThenDone()) return;
        }
    }
    });
}

template <typename T, typename S, typename D>
void rescaleBicubic(const S* src, D* dst, ProgressData* progress, bool clampResult)
{
    ProgressDataIsolation isolation(progress);
    const std::vector<Channel> ids = workingSet<T>(*src, *dst);
    if (ids.empty()) return;
    const int SW = src->width(), SH = src->height(), DW = dst->width(), DH = dst->height();
    if (SW < 1 || SH < 1 || DW < 1 || DH < 1) return;
    if (DW > SW / 2 && DH > SH / 2) {
        if (progress) progress->setSubRange(1.0);
        bicubicPass<T>(*src, *dst, ids, progress, clampResult);
        return;
    }
    const int fx = std::max(1, SW / DW), fy = std::max(1, SH / DH);
    const int RW = (SW + fx - 1) / fx, RH = (SH + fy - 1) / fy;
    if (RW == DW && RH == DH) {
        for (Channel id : ids) {
            if (progress) progress->setSubRange(1.0 / double(ids.size()));
            reduceBoxed<T>(src->channelReadOnly(id), dst->channelReadWrite(id), fx, fy, progress);
            if (progress && progress->isStopped()) break;
        }
        return;
    }
    if (DW <= SW && DH <= SH) {
        rescaleSumming<T, S, D>(*src, *dst, progress, clampResult);
        return;
    }
    const double P = (DW < SW / 2 || DH < SH / 2) ? 0.25 : 0.0;
    PixelPlane scratch(*src);
    scratch.resize(SizeT<int>(RW, RH), false);
    if (progress) progress->setSubRange(P);
    rescaleSumming<T, PixelPlane, PixelPlane>(*src, scratch, progress, clampResult);
    if (progress && progress->isStopped()) return;
    if (progress) progress->setSubRange(1.0 - P);
    bicubicPass<T>(scratch, *dst, ids, progress, clampResult);
}

#define NEMRO_RESCALE_INSTANCES(T)                                                                                  \
    template void rescaleBicubic<T, PixelPlane, PixelPlane>(const PixelPlane*, PixelPlane*, ProgressData*, bool); \
    template void rescaleSumming<T, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, ProgressData*, bool); \
    template void reduceBoxed<T>(const DataChannel*, DataChannel*, int, int, ProgressData*);

NEMRO_RESCALE_INSTANCES(unsigned char)
NEMRO_RESCALE_INSTANCES(unsigned short)
NEMRO_RESCALE_INSTANCES(float)
#undef NEMRO_RESCALE_INSTANCES

}  // namespace Nemro::DataStorage
