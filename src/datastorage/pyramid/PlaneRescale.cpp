#include "datastorage/pyramid/PlaneRescale.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pyramid/BicubicRows.h"
#include "datastorage/pyramid/ScaleData.h"

namespace Nemro::DataStorage {

namespace {

constexpr int kSide = 64;

template <typename T>
inline T storeResult(float v, bool clampResult)
{
    if constexpr (std::is_same_v<T, float>) {
        if (!clampResult) return v;
        if (!(v > 0.0f)) return 0.0f;
        return v > 1.0f ? 1.0f : v;
    } else {
        constexpr float maxV = float(std::numeric_limits<T>::max());
        const float r = v >= 0.0f ? v + 0.5f : v - 0.5f;
        if (!(r > 0.0f)) return T(0);
        if (r >= maxV) return std::numeric_limits<T>::max();
        return T(int64_t(r));
    }
}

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

// The bicubic pass over the listed channels; false when stopped.
template <typename T>
bool bicubicPass(const PixelPlane& src, PixelPlane& dst, const std::vector<Channel>& ids, ProgressData* progress,
                 bool clampResult)
{
    constexpr bool Vectorised = !std::is_same_v<T, double>;
    const int SW = src.width(), SH = src.height(), DW = dst.width(), DH = dst.height();
    if (SW < 1 || SH < 1 || DW < 1 || DH < 1) return true;
    if (progress) progress->setEstimate(int64_t(ids.size()) * DH);
    const auto cols = exportWeights(SW, DW), rows = exportWeights(SH, DH);
    const int R = int((int64_t(kSide) * SH) / DH + 5);
    std::vector<T> band(size_t(R) * size_t(SW), T(0)), out(size_t(kSide) * size_t(DW), T(0));
    // Every tap clamped to the source once, for all rows.
    BicubicRows::Columns columns;
    // Band rows as float copies padded with their edge samples: the taps of column x, clamped
    // to the row, start at its base in the padded row (bases lie in 0 .. SW - 1).
    const int pw = SW + BicubicRows::kPadBefore + BicubicRows::kPadAfter;
    std::vector<float> floats;
    if constexpr (Vectorised) {
        columns.resize(DW);
        for (int x = 0; x < DW; ++x) columns.set(x, std::clamp(cols[size_t(x)].base, 0, SW - 1), cols[size_t(x)].w);
        columns.pad();
        floats.resize(size_t(R) * size_t(pw));
    }
    for (Channel id : ids) {
        const DataChannel* s = src.channelReadOnly(id);
        for (int b = 0; b * kSide < DH; ++b) {
            const int y0 = b * kSide, y1 = std::min(y0 + kSide, DH);
            const int first = rows[size_t(y0)].base - 1;
            const int r0 = std::max(first, 0), r1 = std::min<int64_t>(int64_t(first) + R, SH);
            if (r1 > r0) getData(*s, RectT<int>(0, r0, SW, r1), band.data() + size_t(r0 - first) * size_t(SW), unsigned(SW * int(sizeof(T))));
            if constexpr (Vectorised) {
                // The band's rows in parts of eight on the work threads; each part converts its
                // share of the source rows, then computes its output rows into its own rows of
                // `out`. A part that sees the stop flag leaves; the band is then not written.
                for (int r = r0; r < r1; ++r)
                    BicubicRows::padRow(band.data() + size_t(r - first) * size_t(SW), 0, SW - 1,
                                        floats.data() + size_t(r - first) * size_t(pw));
                constexpr int kRowsPerPart = 8;
                std::atomic<bool> stopped{false};
                parallelFor((y1 - y0 + kRowsPerPart - 1) / kRowsPerPart, [&](int part) {
                    std::vector<float> partSums(columns.start.size());
                    const int py1 = std::min(y0 + (part + 1) * kRowsPerPart, y1);
                    for (int y = y0 + part * kRowsPerPart; y < py1; ++y) {
                        if (stopped.load(std::memory_order_relaxed) || (progress && progress->isStopped())) {
                            stopped.store(true, std::memory_order_relaxed);
                            return;
                        }
                        const ns_Bicubic::RescaleWeights& Y = rows[size_t(y)];
                        const float* lines[4];
                        for (int j = 0; j < 4; ++j) {
                            const int row = std::clamp(std::clamp(Y.base - 1 + j, 0, SH - 1), r0, r1 - 1);
                            lines[j] = floats.data() + size_t(row - first) * size_t(pw);
                        }
                        BicubicRows::sumRow(lines, Y.w, columns, partSums.data());
                        T* o = out.data() + size_t(y - y0) * size_t(DW);
                        for (int x = 0; x < DW; ++x) o[x] = storeResult<T>(partSums[size_t(x)], clampResult);
                    }
                });
                if (progress) {
                    if (stopped.load() || progress->isStopped()) return false;
                    progress->done(y1 - y0);
                }
            }
            for (int y = y0; y < y1 && !Vectorised; ++y) {
                const ns_Bicubic::RescaleWeights& Y = rows[size_t(y)];
                T* o = out.data() + size_t(y - y0) * size_t(DW);
                for (int x = 0; x < DW; ++x) {
                    const ns_Bicubic::RescaleWeights& X = cols[size_t(x)];
                    const bool border = X.border || Y.border;
                    float sum = 0.0f;
                    for (int j = 0; j < 4; ++j) {
                        int row = Y.base - 1 + j;
                        if (border) row = std::clamp(row, 0, SH - 1);
                        row = std::clamp(row, r0, r1 - 1);  // never outside the rows read
                        const T* line = band.data() + size_t(row - first) * size_t(SW);
                        for (int i = 0; i < 4; ++i) {
                            int col = X.base - 1 + i;
                            if (border) col = std::clamp(col, 0, SW - 1);
                            sum += (float(line[col]) * X.w[i]) * Y.w[j];
                        }
                    }
                    o[x] = storeResult<T>(sum, clampResult);
                }
                if (progress) {
                    if (progress->isStopped()) return false;
                    progress->done();
                }
            }
            const RectT<int> rect(0, y0, DW, y1);
            setData(*dst.channelWriteOnly(rect, id), rect, out.data(), unsigned(DW * int(sizeof(T))));
        }
    }
    return true;
}

}  // namespace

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
    const int tilesX = std::max(1, (w + 63) / 64), tilesY = std::max(1, (h + 63) / 64);
    if (progress) progress->setEstimate(int64_t(ids.size()) * tilesX * tilesY);
    ProgressSteps steps(progress);
    for (Channel id : ids) {
        const DataChannel* s = src.channelReadOnly(id);
        DataChannel* d = dst.channelReadWrite(id);
        // Destination tile rows in parts on the worker pool, each with its own sums and reader.
        forTileRows(tilesY, tilesX, s != d, [&](int tyA, int tyB) {
        std::vector<float> acc(size_t(kSide) * kSide);
        DataChannel::TileReadOnly reader(s, -1);
        for (int ty = tyA; ty < tyB; ++ty) {
            for (int tx = 0; tx < tilesX; ++tx) {
                const int x0 = tx * kSide, y0 = ty * kSide, x1 = std::min(x0 + kSide, w), y1 = std::min(y0 + kSide, h);
                std::fill(acc.begin(), acc.end(), 0.0f);
                const int sx0 = std::max<int64_t>(0, int64_t(x0) * W / w - 1);
                const int sx1 = int(std::min<int64_t>(W, (int64_t(x1) * W + w - 1) / w + 1));
                const int sy0 = std::max<int64_t>(0, int64_t(y0) * H / h - 1);
                const int sy1 = int(std::min<int64_t>(H, (int64_t(y1) * H + h - 1) / h + 1));
                for (int sty = sy0 / kSide; sty * kSide < sy1; ++sty)
                    for (int stx = sx0 / kSide; stx * kSide < sx1; ++stx) {
                        const RectT<int> part =
                            RectT<int>(stx * kSide, sty * kSide, stx * kSide + kSide, sty * kSide + kSide) &
                            RectT<int>(sx0, sy0, sx1, sy1);
                        if (part.isEmpty()) continue;
                        reader.switchTo(sty * s->tilesAcross() + stx);
                        const T* in = reader.dataT<T>();
                        if (!in) continue;
                        // Each sample adds its four shares in the same order as always; the
                        // tests of which shares land in this tile are made once per column
                        // and once per row.
                        const int tw = x1 - x0, th = y1 - y0;
                        int dxs[kSide];
                        float fxs[kSide], gxs[kSide];
                        unsigned char lands[kSide];  // bit 0: dx inside, bit 1: dx + 1 inside
                        for (int sx = part.left; sx < part.right; ++sx) {
                            const int i = sx - part.left, dx = colOf[size_t(sx)] - x0;
                            dxs[i] = dx;
                            fxs[i] = colShare[size_t(sx)];
                            gxs[i] = 1.0f - fxs[i];
                            lands[i] = (unsigned char)((dx >= 0 && dx < tw ? 1 : 0) | (dx + 1 >= 0 && dx + 1 < tw ? 2 : 0));
                        }
                        const int pw = part.width();
                        for (int sy = part.top; sy < part.bottom; ++sy) {
                            const int dy = rowOf[size_t(sy)] - y0;
                            const float fy = rowShare[size_t(sy)], gy = 1.0f - fy;
                            const bool top = dy >= 0 && dy < th, bottom = dy + 1 >= 0 && dy + 1 < th;
                            if (!top && !bottom) continue;
                            float* const a0 = top ? acc.data() + size_t(dy) * kSide : nullptr;
                            float* const a1 = bottom ? acc.data() + size_t(dy + 1) * kSide : nullptr;
                            const T* const row = in + tileOffset(0, sy) - (part.left & ~(kSide - 1));
                            for (int i = 0; i < pw; ++i) {
                                const int dx = dxs[i];
                                const float v = float(row[part.left + i]);
                                const float vf = v * fxs[i], vg = gxs[i] * v;
                                const unsigned l = lands[i];
                                if (top) {
                                    if (l & 1) a0[dx] += vf * fy;
                                    if (l & 2) a0[dx + 1] += vg * fy;
                                }
                                if (bottom) {
                                    if (l & 1) a1[dx] += vf * gy;
                                    if (l & 2) a1[dx + 1] += vg * gy;
                                }
                            }
                        }
                    }
                {
                    DataChannel::TileReadWrite writer(d, ty * d->tilesAcross() + tx);
                    T* out = writer.dataT<T>();
                    if (out)
                        for (int y = y0; y < y1; ++y)
                            for (int x = x0; x < x1; ++x)
                                out[tileOffset(x, y)] =
                                    storeResult<T>((acc[size_t(y - y0) * kSide + size_t(x - x0)] * rx) * ry, clampResult);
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
                            for (; x < dpart.right && int64_t(x) * 2 + 2 <= srect.right; ++x) {
                                const size_t c = size_t(int64_t(x) * 2 - srect.left);
                                Sum sum = 0;
                                sum += Sum(r0[c]);
                                sum += Sum(r0[c + 1]);
                                sum += Sum(r1[c]);
                                sum += Sum(r1[c + 1]);
                                if constexpr (std::is_same_v<T, float>) o[x & (kSide - 1)] = sum / float(4);
                                else o[x & (kSide - 1)] = T((sum + 2) >> 2);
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
