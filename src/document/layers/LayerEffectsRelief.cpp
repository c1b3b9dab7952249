// The bevel and emboss family, satin and the colour stroke.
//
// The relief and the stroke both start from the distance to the coverage's edge, computed per
// block of at most 1024 x 1024 samples from the block grown by every sample's reach: each
// result sample depends on the coverage in a window around it alone, never on how the area
// was cut into blocks or dirty pieces, so an incremental render equals a full one bit for bit.
#include "document/layers/LayerEffectsRelief.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "datastorage/foundation/CpuFeatures.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/PointProcessing.h"
#include "document/layers/PathOptions.h"
#include "document/layers/ReliefRows.h"

namespace Nemro::Document {

using namespace DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::tRegion;

namespace LayerEffectsReliefLocal {

float SampleMax(int type) { return type == TypeUInt8 ? 255.0f : type == TypeUInt16 ? 65535.0f : 1.0f; }

bool Stopped(const std::atomic<int>& stop) { return stop.load(std::memory_order_relaxed) != 0; }

RectT<int> Widened(const RectT<int>& r, int by) { return RectT<int>(r.left - by, r.top - by, r.right + by, r.bottom + by); }

// A rectangle of a channel of any of the three sample types as floats in the samples' own
// scale (0..255, 0..65535, 0..1); a float that is not a number reads as 0.
void ReadScaled(const DataChannel& c, const RectT<int>& r, float* out, std::vector<uint8_t>& scratch)
{
    const int w = r.width(), h = r.height();
    const size_t n = size_t(w) * size_t(h);
    if (n == 0) return;
    if (c.type() == TypeFloat) {
        getData(c, r, out, unsigned(w) * 4);
        for (size_t i = 0; i < n; ++i)
            if (std::isnan(out[i])) out[i] = 0.0f;
        return;
    }
    const int bytes = channelTypeSize(c.type());
    scratch.resize(n * size_t(bytes));
    getData(c, r, scratch.data(), unsigned(w * bytes));
    if (c.type() == TypeUInt8)
        for (size_t i = 0; i < n; ++i) out[i] = float(scratch[i]);
    else {
        const uint16_t* s = reinterpret_cast<const uint16_t*>(scratch.data());
        for (size_t i = 0; i < n; ++i) out[i] = float(s[i]);
    }
}

// Writes a rectangle of scaled values (rows of its width) into a channel: integers rounded half up and limited to the
// sample range, floats as they are.
void WriteScaled(DataChannel& c, const RectT<int>& r, const float* v, std::vector<uint8_t>& scratch)
{
    const int n = r.width() * r.height();
    if (c.type() == TypeFloat) {
        setData(c, r, v, unsigned(r.width()) * 4);
        return;
    }
    const float top = SampleMax(c.type());
    const int bytes = channelTypeSize(c.type());
    scratch.resize(size_t(n) * size_t(bytes));
    for (int i = 0; i < n; ++i) {
        const float f = std::clamp(std::floor(v[i] + 0.5f), 0.0f, top);
        if (bytes == 1) scratch[size_t(i)] = uint8_t(f);
        else reinterpret_cast<uint16_t*>(scratch.data())[i] = uint16_t(f);
    }
    setData(c, r, scratch.data(), unsigned(r.width() * bytes));
}

// The integer value of a blurred integer sample (the blur's result stored in the sample type).
inline float Quantised(float v, float top, bool integer)
{
    return integer ? std::clamp(std::floor(v + 0.5f), 0.0f, top) : v;
}

// Whether the float channel holds +0.0 throughout the rectangle (checked by tiles of one value).
bool FlatZero(const DataChannel& c, const RectT<int>& r)
{
    float v = 1.0f;
    if (!c.isMonotone(r, &v)) return false;
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits == 0;
}

// A byte vector kept in a scratch manager between calls.
struct ByteScratch : RefCounted<MultiThreadedLocks>, std::vector<uint8_t> {};
// A float vector kept alike.
struct FloatScratch : RefCounted<MultiThreadedLocks>, std::vector<float> {};

// Cuts a box into nearly equal blocks of at most `most` x `most` whose sides, but the last ones,
// are whole multiples of 64 (so that blocks written into a channel from the box's corner own
// their tiles).
std::vector<RectT<int>> TileBlocks(const RectT<int>& box, int most)
{
    std::vector<RectT<int>> out;
    if (box.isEmpty()) return out;
    const int nx = (box.width() + most - 1) / most, ny = (box.height() + most - 1) / most;
    const int bw = ((box.width() + nx - 1) / nx + 63) / 64 * 64, bh = ((box.height() + ny - 1) / ny + 63) / 64 * 64;
    for (int y = box.top; y < box.bottom; y += bh)
        for (int x = box.left; x < box.right; x += bw)
            out.emplace_back(x, y, std::min(box.right, x + bw), std::min(box.bottom, y + bh));
    return out;
}

// Cuts a box into nearly equal blocks of at most 1024 x 1024.
std::vector<RectT<int>> Blocks(const RectT<int>& box)
{
    std::vector<RectT<int>> out;
    if (box.isEmpty()) return out;
    const int nx = (box.width() + 1023) / 1024, ny = (box.height() + 1023) / 1024;
    const int bw = (box.width() + nx - 1) / nx, bh = (box.height() + ny - 1) / ny;
    for (int y = box.top; y < box.bottom; y += bh)
        for (int x = box.left; x < box.right; x += bw)
            out.emplace_back(x, y, std::min(box.right, x + bw), std::min(box.bottom, y + bh));
    return out;
}

// n / d for the sub-pixel crossing; 0 where the two coverages are equal or a value is not a
// number (a damaged layer), so no 0 / 0 reaches the distances.
inline float Crossing(float n, float d)
{
    if (!(d != 0.0f)) return 0.0f;
    const float r = n / d;
    return std::isfinite(r) ? r : 0.0f;
}

// The output's colour channels: for each, its offset in a pixel of the colour format and its
// sample size.
struct ColorLayout {
    std::vector<Channel> ids;
    std::vector<int> offsets, sizes;
    explicit ColorLayout(const PixelFormat& f)
    {
        for (int i = 0; i < f.count(); ++i) {
            ids.push_back(Channel(f.entry(i).channel));
            offsets.push_back(f.offset(i));
            sizes.push_back(channelTypeSize(f.entry(i).type));
        }
    }
};

}  // namespace LayerEffectsReliefLocal

using namespace LayerEffectsReliefLocal;

// ---------------------------------------------------------------------------------------------
// Distance to the edge

namespace LayerEffectsReliefLocal {

// slot = min(slot, fx2[i] + fy2) over n samples (the compare of the one-sample splat, in lanes).
inline void LowerRow(float* slot, const float* fx2, float fy2, int n)
{
    for (int i = 0; i < n; ++i) {
        const float d2 = fx2[i] + fy2;
        slot[i] = d2 < slot[i] ? d2 : slot[i];
    }
}

}  // namespace LayerEffectsReliefLocal

bool EdgeDistanceField(const float* a, int w, int h, float threshold, bool outerSide, float cutoff2, int reach,
                       uint8_t* mask, float* dist, const std::atomic<int>& stop, const ReliefRowKernels* lanes,
                       bool splatInRows, const RectT<int>* keep)
{
    const size_t n = size_t(w) * size_t(h);
    const uint8_t beyond = outerSide ? 1 : 0;
    if (lanes) {
        lanes->startField(a, n, threshold, outerSide, cutoff2, mask, dist);
    } else {
        for (size_t i = 0; i < n; ++i) {
            mask[i] = uint8_t(outerSide ? a[i] < threshold : a[i] >= threshold);
            dist[i] = cutoff2;
        }
    }
    if (Stopped(stop)) return false;
    auto m = [&](int x, int y) -> uint8_t {
        return x < 0 || y < 0 || x >= w || y >= h ? beyond : mask[size_t(y) * w + x];
    };
    auto cov = [&](int x, int y) -> float { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : a[size_t(y) * w + x]; };
    for (int y = 0; y < h; ++y) {
        // Away from the buffer's border the neighbours are read directly (the same test).
        const bool inner = y > 0 && y < h - 1;
        uint8_t* row = mask + size_t(y) * w;
        // A 1 turned into 2 is still not 0, so the order the samples go in changes nothing.
        const bool inRows = lanes && inner && w > 2;
        if (inRows) lanes->markEdges(row, 1, w - 1, w);
        for (int x = 0; x < w; x = inRows && x == 0 ? w - 1 : x + 1) {
            uint8_t& v = row[x];
            if (v != 1) continue;
            if (inner && x > 0 && x < w - 1) {
                if (row[x - 1] == 0 || row[x + 1] == 0 || row[x - w] == 0 || row[x + w] == 0) v = 2;
            } else if (m(x - 1, y) == 0 || m(x + 1, y) == 0 || m(x, y - 1) == 0 || m(x, y + 1) == 0) {
                v = 2;
            }
        }
        if (Stopped(stop)) return false;
    }
    // An edge sample; a diagonal neighbour beyond the buffer counts as one.
    auto edge = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? true : mask[size_t(y) * w + x] == 2; };
    // The samples whose distance is wanted, and per edge sample the squares of its column
    // offsets across its reach.
    const RectT<int> kept = keep ? (*keep & RectT<int>(0, 0, w, h)) : RectT<int>(0, 0, w, h);
    // (On the stack up to a reach of 511, so that a field allocates nothing.)
    const size_t across = splatInRows ? size_t(2 * std::max(reach, 0) + 1) : 0;
    float fx2Stack[1023];
    std::vector<float> fx2Heap(across > 1023 ? across : 0);
    float* const fx2 = across > 1023 ? fx2Heap.data() : fx2Stack;
    for (int y = 0; y < h; ++y) {
        const uint8_t* mrow = mask + size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            if (lanes) {
                x = lanes->nextEdge(mrow, x, w);
                if (x == w) break;
            } else if (mrow[x] != 2) {
                continue;
            }
            const float c = a[size_t(y) * w + x];
            const uint8_t L = m(x - 1, y), R = m(x + 1, y), U = m(x, y - 1), D = m(x, y + 1);
            float dx = 0, dy = 0;
            if (L && !R) dx = Crossing(c - threshold, c - cov(x + 1, y));
            else if (!L && R) dx = -Crossing(c - threshold, c - cov(x - 1, y));
            if (U && !D) dy = Crossing(c - threshold, c - cov(x, y + 1));
            else if (!U && D) dy = -Crossing(c - threshold, c - cov(x, y - 1));
            if (std::fabs(dx) > 1e-6f && std::fabs(dy) > 1e-6f) {
                const float k = 1.0f / std::sqrt(dx * dx + dy * dy);
                const float t = dy * dx * k;
                const float nx = k * dy * t, ny = t * (dx * k);
                dx = nx;
                dy = ny;
            }
            // Offsets from the edge sample itself, so that the result does not depend on where
            // the buffer starts.
            auto lower = [&](int px, int py) {
                const float fx = float(px - x) - dx, fy = float(py - y) - dy;
                const float d2 = fx * fx + fy * fy;
                float& slot = dist[size_t(py) * w + px];
                if (d2 < slot) slot = d2;
                return d2;
            };
            const int xl = std::max(x - reach, 0), xr = std::min(x + reach, w - 1);
            const int yt = std::max(y - reach, 0), yb = std::min(y + reach, h - 1);
            if (splatInRows) {
                // The samples it lowers, row by row: the rows above when the sample above is no
                // edge, each from the left quadrant's columns (when that quadrant is open) through
                // its own column to the right quadrant's; its own row from the left arm to the
                // right one; the rows below alike. Along a row or a column away from the edge
                // sample the distance only grows (its offsets are within one sample), so the
                // one-sample splat's stop at the cutoff lowers the same samples as the whole
                // box does, and a row ends where its squares reach the cutoff.
                const int kl = std::max(xl, kept.left), kr = std::min(xr, kept.right - 1);
                const int kt = std::max(yt, kept.top), kb = std::min(yb, kept.bottom - 1);
                if (kl > kr || kt > kb) continue;
                const bool eL = edge(x - 1, y), eR = edge(x + 1, y), eU = edge(x, y - 1), eD = edge(x, y + 1);
                // The columns left of its own are lowered only when the sample on the left is no
                // edge, and those right of it alike.
                for (int cx = eL ? std::max(kl, x) : kl, end = eR ? std::min(kr, x) : kr; cx <= end; ++cx) {
                    const float fx = float(cx - x) - dx;
                    fx2[size_t(cx - kl)] = fx * fx;
                }
                // Row cy from column `left` to `right` (the box's), both ends narrowed to the kept
                // samples and then, as the rows go away from the edge sample, to those below the
                // cutoff.
                auto rows = [&](int from, int to, int step, bool openLeft, bool openRight) {
                    if (step < 0) {
                        from = std::min(from, kb);
                        to = std::max(to, kt);
                    } else {
                        from = std::max(from, kt);
                        to = std::min(to, kb);
                    }
                    const int count = (to - from) * step + 1;
                    int left = openLeft ? kl : std::max(kl, x), right = openRight ? kr : std::min(kr, x);
                    if (count <= 0 || left > right) return;
                    if (left == right) {  // one column (an arm): no narrowing
                        float* slot = dist + size_t(from) * w + left;
                        const ptrdiff_t down = ptrdiff_t(step) * w;
                        const float c2 = fx2[size_t(left - kl)];
                        for (int k = 0, cy = from; k < count; ++k, cy += step, slot += down) {
                            const float fy = float(cy - y) - dy;
                            const float fy2 = fy * fy;
                            if (!(fy2 < cutoff2)) break;
                            const float d2 = c2 + fy2;
                            if (d2 < *slot) *slot = d2;
                        }
                        return;
                    }
                    for (int k = 0, cy = from; k < count; ++k, cy += step) {
                        const float fy = float(cy - y) - dy;
                        const float fy2 = fy * fy;
                        if (!(fy2 < cutoff2)) break;
                        // The ends stay within [kl, kr]: an edge sample beside the kept samples
                        // has them all on one side of its column, and once every one of them is
                        // at the cutoff the rows further away lower nothing either.
                        while (left < x && left <= right && !(fx2[size_t(left - kl)] + fy2 < cutoff2)) ++left;
                        while (right > x && right >= left && !(fx2[size_t(right - kl)] + fy2 < cutoff2)) --right;
                        if (left > right) break;
                        const int n = right - left + 1;
                        if (lanes && n >= 16) lanes->lowerRow(dist + size_t(cy) * w + left, fx2 + (left - kl), fy2, n);
                        else if (n > 0) LowerRow(dist + size_t(cy) * w + left, fx2 + (left - kl), fy2, n);
                    }
                };
                if (y > 0 && !eU) rows(y - 1, yt, -1, !eL && !edge(x - 1, y - 1), !eR && !edge(x + 1, y - 1));
                rows(y, y, 1, !eL, !eR);
                if (y < h - 1 && !eD) rows(y + 1, yb, 1, !eL && !edge(x - 1, y + 1), !eR && !edge(x + 1, y + 1));
                continue;
            }
            auto quadrant = [&](int sx, int sy) {
                const int xc = sx < 0 ? xl : xr, yc = sy < 0 ? yt : yb;
                for (int cx = x + sx; sx < 0 ? cx >= xc : cx <= xc; cx += sx)
                    for (int cy = y + sy; sy < 0 ? cy >= yc : cy <= yc; cy += sy)
                        if (lower(cx, cy) > cutoff2) break;
            };
            const bool eL = edge(x - 1, y), eR = edge(x + 1, y), eU = edge(x, y - 1), eD = edge(x, y + 1);
            if (!eL && !eU && !edge(x - 1, y - 1)) quadrant(-1, -1);
            if (y > 0 && !eU)
                for (int cy = y - 1; cy >= yt; --cy) lower(x, cy);
            if (!eR && !eU && !edge(x + 1, y - 1)) quadrant(1, -1);
            if (x > 0 && !eL)
                for (int cx = x - 1; cx >= xl; --cx) lower(cx, y);
            lower(x, y);
            if (x < w - 1 && !eR)
                for (int cx = x + 1; cx <= xr; ++cx) lower(cx, y);
            if (!eL && !eD && !edge(x - 1, y + 1)) quadrant(-1, 1);
            if (y < h - 1 && !eD)
                for (int cy = y + 1; cy <= yb; ++cy) lower(x, cy);
            if (!eR && !eD && !edge(x + 1, y + 1)) quadrant(1, 1);
        }
        if (Stopped(stop)) return false;
    }
    return true;
}

const ReliefRowKernels* reliefRowKernels(bool wide)
{
#if defined(__x86_64__) || defined(__i386__)
    return wide && cpuHasAVX2() ? &ReliefRows8::kernels : &ReliefRows4::kernels;
#else
    (void)wide;
    return nullptr;
#endif
}

// ---------------------------------------------------------------------------------------------
// Gradients of the distance field

namespace LayerEffectsReliefLocal {

struct GradTaps {
    int K = 1;
    float w[13] = {}, b[13] = {};
    float norm = 1;
    explicit GradTaps(int s)
    {
        const double sigma = s / 3.0;
        const double two = 2.0 * sigma * sigma;
        K = 13;
        for (int k = 0; k < 13; ++k) {
            const double g = std::exp(-double(k) * k / two);
            const double wk =
                (std::exp(-(k + 0.5) * (k + 0.5) / two) + g + std::exp(-(k - 0.5) * (k - 0.5) / two)) / 3.0;
            w[k] = float(wk);
            b[k] = float(-k * g / (sigma * sigma));
            if (wk < 0.00001 && K == 13) K = k;
        }
        double sum = w[0];
        for (int k = 1; k < K; ++k) sum += 2.0 * w[k];
        norm = float(sum);
    }
};

}  // namespace LayerEffectsReliefLocal

void MakeGradXY(int s, int w, int h, const float* dist, float* gx, float* gy, const RectT<int>& region,
                BufferMgr& buffers, const ReliefRowKernels* lanes)
{
    // The rows with every tap inside the buffer go through the lanes (SSE2's unless others are
    // given); without any, every sample is taken as at the buffer's border.
    if (!lanes) lanes = reliefRowKernels(false);
    const RectT<int> reg = region & RectT<int>(0, 0, w, h);
    if (reg.isEmpty()) return;
    const GradTaps t(s);
    const int K = t.K;
    if (K <= 1) {
        for (int y = reg.top; y < reg.bottom; ++y)
            for (int x = reg.left; x < reg.right; ++x) gx[size_t(y) * w + x] = gy[size_t(y) * w + x] = 0.0f;
        return;
    }
    const RectT<int> grown = Widened(reg, K) & RectT<int>(0, 0, w, h);
    const size_t n = size_t(w) * size_t(h);
    float* f4 = buffers.Get<float>(QStringLiteral("Float_buf4"), n);
    float* f5 = buffers.Get<float>(QStringLiteral("Float_buf5"), n);
    auto cx = [w](int x) { return x < 0 ? 0 : (x >= w ? w - 1 : x); };
    auto cy = [h](int y) { return y < 0 ? 0 : (y >= h ? h - 1 : y); };
    // The columns of a row whose every tap lies inside the buffer: [K, w - K].
    auto innerSpan = [&](const RectT<int>& r, int y, int& xa, int& xb) {
        xa = std::max(r.left, K);
        xb = std::min(r.right, w - K + 1);
        if (!lanes || y < K || y + K > h || xb <= xa) xa = xb = r.right;
    };
    auto smoothClamped = [&](int x, int y) {
        float v = t.w[0] * dist[size_t(y) * w + x], u = v;
        for (int k = 1; k < K; ++k) {
            v += t.w[k] * (dist[size_t(cy(y + k)) * w + x] + dist[size_t(cy(y - k)) * w + x]);
            u += t.w[k] * (dist[size_t(y) * w + cx(x + k)] + dist[size_t(y) * w + cx(x - k)]);
        }
        f4[size_t(y) * w + x] = v / t.norm;
        f5[size_t(y) * w + x] = u / t.norm;
    };
    for (int y = grown.top; y < grown.bottom; ++y) {
        int xa, xb;
        innerSpan(grown, y, xa, xb);
        for (int x = grown.left; x < xa; ++x) smoothClamped(x, y);
        if (xa < xb) lanes->smoothRow(dist + size_t(y) * w, w, xa, xb, t.w, K, t.norm, f4 + size_t(y) * w, f5 + size_t(y) * w);
        for (int x = std::max(xa, xb); x < grown.right; ++x) smoothClamped(x, y);
    }
    // The derivative reads the smoothed rows no further than the grown area, except where that
    // is clamped to the buffer, and clamping there is what the smoothing did too.
    auto deriveClamped = [&](int x, int y) {
        float a = 0, b = 0;
        for (int k = 1; k < K; ++k) {
            a += t.b[k] * (f4[size_t(y) * w + cx(x - k)] - f4[size_t(y) * w + cx(x + k)]);
            b += t.b[k] * (f5[size_t(cy(y - k)) * w + x] - f5[size_t(cy(y + k)) * w + x]);
        }
        gx[size_t(y) * w + x] = a;
        gy[size_t(y) * w + x] = b;
    };
    for (int y = reg.top; y < reg.bottom; ++y) {
        int xa, xb;
        innerSpan(reg, y, xa, xb);
        for (int x = reg.left; x < xa; ++x) deriveClamped(x, y);
        const size_t row = size_t(y) * w;
        if (xa < xb) lanes->deriveRow(f4 + row, f5 + row, w, xa, xb, t.b, K, gx + row, gy + row);
        for (int x = std::max(xa, xb); x < reg.right; ++x) deriveClamped(x, y);
    }
}

// ---------------------------------------------------------------------------------------------
// Bevel and emboss family

BaseEmboss::EffectParams& BaseEmboss::EffectParams::operator=(const EffectParams& o)
{
    if (this != &o) {
        combiner = CopyEffectCombiner(o.combiner);
        hlColor = o.hlColor;
        shColor = o.shColor;
        hlOpacity = o.hlOpacity;
        shOpacity = o.shOpacity;
        size = o.size;
        smooth = o.smooth;
        angle = o.angle;
        altitude = o.altitude;
        depth = o.depth;
        border = o.border;
        position = o.position;
        spare = o.spare;
    }
    return *this;
}

bool BaseEmboss::EffectParams::operator==(const EffectParams& o) const
{
    return SameEffectCombiner(combiner, o.combiner) && hlColor.IsEqual(o.hlColor, false) &&
           shColor.IsEqual(o.shColor, false) && hlOpacity == o.hlOpacity && shOpacity == o.shOpacity &&
           size == o.size && smooth == o.smooth && angle == o.angle && altitude == o.altitude && depth == o.depth &&
           border == o.border && position == o.position && spare == o.spare;
}

void BaseEmboss::EffectParams::Rescale(float factor)
{
    size = RescaleValue(size, factor, 1, 200);
    smooth = RescaleValue(smooth, factor, 0, 50);
}

void BaseEmboss::EffectParams::Clamp()
{
    hlOpacity = std::clamp(hlOpacity, 0, 100);
    shOpacity = std::clamp(shOpacity, 0, 100);
    size = std::clamp(size, 1, 200);
    smooth = std::clamp(smooth, 0, 50);
    altitude = std::clamp(altitude, 0, 90);
    depth = std::clamp(depth, 1, 150);
    border = std::clamp(border, 1, 99);
}

bool BaseEmboss::IsEqualParameters(const LayerEffect* other) const
{
    const BaseEmboss* o = qobject_cast<const BaseEmboss*>(other);
    return o && m_params == o->m_params;
}

namespace LayerEffectsReliefLocal {

// The relief radius and its reach in whole samples.
float ReliefRadius(const BaseEmboss::EffectParams& p) { return p.position == 1 ? (p.size + 1) * 0.5f : float(p.size); }
int ReliefReach(const BaseEmboss::EffectParams& p) { return int(ReliefRadius(p) + 0.5f); }
int ReliefSmoothing(const BaseEmboss::EffectParams& p) { return std::clamp(p.smooth, 2, 15); }

}  // namespace LayerEffectsReliefLocal

int BaseEmboss::Margin(const EffectParams& params)
{
    EffectParams p = params;
    p.Clamp();
    return ReliefReach(p) + GradTaps(ReliefSmoothing(p)).K + EffectBlurReach(p.smooth) + 1;
}

void BaseEmboss::EvalLayerDirty(const RectT<int>& rect, const ChannelSet& channels, ChannelsDirty& dirty) const
{
    tRegion<int> T = GrowRegion(dirty.TotalDirty(), Margin(m_params));
    T.ClipTo(rect);
    if (!T.isEmpty() && !channels.isEmpty()) dirty.Include(channels, T);
}

RectT<int> BaseEmboss::ExpandSourceBounds(const RectT<int>& rect, float scale) const
{
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
    return Widened(rect, Margin(p));
}

void ReliefShade(float gx, float gy, int s, const float light[3], float kz, float c, float V, bool integer, float& hv,
                 float& sv)
{
    hv = sv = 0.0f;
    const float gxs = gx / float(s), gys = gy / float(s);
    const float g2 = gxs * gxs + gys * gys;
    const float nz = std::sqrt(1.0f - g2) * kz;
    const float lambda = (light[1] * gys - light[0] * gxs + light[2] * nz) / std::sqrt(nz * nz + g2);
    // A gradient steeper than the surface allows makes no normal: no light, in every type.
    if (!std::isfinite(lambda)) return;
    hv = std::max(lambda, 0.0f) * V * c;
    sv = std::max(-lambda, 0.0f) * V * c;
    if (integer) {
        hv = std::clamp(std::trunc(hv), 0.0f, V);
        sv = std::clamp(std::trunc(sv), 0.0f, V);
    } else {
        hv = std::clamp(hv, 0.0f, 1.0f);
        sv = std::clamp(sv, 0.0f, 1.0f);
    }
}

namespace LayerEffectsReliefLocal {

// The first and last i in [0, n) where a[i] or b[i] has any bit set; false when none has.
bool NonzeroSpan(const ReliefRowKernels* lanes, const float* a, const float* b, int n, int& first, int& last)
{
    if (lanes) return lanes->nonzeroSpan(a, b, n, first, last);
    first = -1;
    for (int i = 0; i < n; ++i) {
        uint32_t x, y;
        std::memcpy(&x, a + i, 4);
        std::memcpy(&y, b + i, 4);
        if (!(x | y)) continue;
        if (first < 0) first = i;
        last = i;
    }
    return first >= 0;
}

// One sample of the channel's type as a float in its own scale; not a number reads as 0 (as
// ReadScaled gives).
float ScaledValue(const unsigned char* v, int type)
{
    if (type == TypeUInt8) return float(v[0]);
    if (type == TypeUInt16) {
        uint16_t u;
        std::memcpy(&u, v, 2);
        return float(u);
    }
    float f;
    std::memcpy(&f, v, 4);
    return std::isnan(f) ? 0.0f : f;
}

// Marks in `lit` (one flag per 64 x 64 cell of `bb` from its corner, row-major) the cells that an
// edge of the coverage may reach: those whose neighbourhood of `grow` samples holds coverage on
// both sides of the threshold, or, when the chosen side is the one at or above it (not
// `outerSide`), reaches beyond the channel with coverage on that side (beyond the channel counts
// as the other side there). The other cells hold no edge sample within the relief's reach, so
// their distances stay at the cutoff and their intensities are zero. The sides are gathered in
// squares of 16 x 16 (every channel tile read once, a single-valued one not at all), so a cell is
// marked at worst for a square's worth of samples beyond its neighbourhood. False when stopped.
bool MarkEdgeCells(const DataChannel& alpha, const RectT<int>& bb, int grow, float theta, bool outerSide,
                   std::vector<uint8_t>& lit, const std::atomic<int>& stop, BufferMgr& buffers,
                   const ReliefRowKernels* lanes)
{
    const RectT<int> K0(0, 0, alpha.width(), alpha.height());
    const RectT<int> G = Widened(bb, grow) & K0;
    const int cellsX = (bb.width() + 63) / 64, cellsY = (bb.height() + 63) / 64;
    lit.assign(size_t(cellsX) * size_t(cellsY), 1);
    if (G.isEmpty()) return true;
    // Bit 1: a sample at or above the threshold; bit 2: one below it.
    const int fx0 = G.left >> 4, fy0 = G.top >> 4;
    const int fw = ((G.right - 1) >> 4) - fx0 + 1, fh = ((G.bottom - 1) >> 4) - fy0 + 1;
    std::vector<uint8_t> sides(size_t(fw) * size_t(fh), 0);
    const int type = alpha.type();
    const int ty0 = G.top >> 6, ty1 = (G.bottom - 1) >> 6;
    ForEachEffectPart(buffers, ty1 - ty0 + 1, [&](int64_t part, BufferMgr& own) {
        if (Stopped(stop)) return;
        const int y0 = std::max(G.top, (ty0 + int(part)) * 64), y1 = std::min(G.bottom, (ty0 + int(part) + 1) * 64);
        std::vector<uint8_t>& scratch = *own.Get<ByteScratch>(QStringLiteral("Byte_scratch"));
        float* vals = own.Get<float>(QStringLiteral("Float_buf6"), 64 * 64);
        for (int x0 = G.left; x0 < G.right; x0 = (x0 / 64 + 1) * 64) {
            const RectT<int> t(x0, y0, std::min(G.right, (x0 / 64 + 1) * 64), y1);
            alignas(8) unsigned char v[8] = {};
            if (alpha.isMonotone(t, v)) {
                const uint8_t side = ScaledValue(v, type) >= theta ? 1 : 2;
                for (int fy = (t.top >> 4) - fy0; fy <= ((t.bottom - 1) >> 4) - fy0; ++fy)
                    for (int fx = (t.left >> 4) - fx0; fx <= ((t.right - 1) >> 4) - fx0; ++fx)
                        sides[size_t(fy) * fw + fx] |= side;
                continue;
            }
            ReadScaled(alpha, t, vals, scratch);
            const int tw = t.width();
            for (int y = t.top; y < t.bottom; ++y) {
                uint8_t* srow = sides.data() + size_t((y >> 4) - fy0) * fw;
                const float* vrow = vals + size_t(y - t.top) * tw;
                int x = t.left;
                if (lanes) {
                    // Up to a square's edge one at a time, then whole squares.
                    for (; x < t.right && (x & 15); ++x) srow[(x >> 4) - fx0] |= vrow[x - t.left] >= theta ? 1 : 2;
                    if (x < t.right) lanes->sides(vrow + (x - t.left), t.right - x, theta, srow + ((x >> 4) - fx0));
                    continue;
                }
                for (; x < t.right; ++x) srow[(x >> 4) - fx0] |= vrow[x - t.left] >= theta ? 1 : 2;
            }
        }
    });
    if (Stopped(stop)) return false;
    // A row of cells a part.
    ForEachEffectPart(buffers, cellsY, [&](int64_t part, BufferMgr&) {
        const int cy = int(part);
        for (int cx = 0; cx < cellsX; ++cx) {
            const RectT<int> cell(bb.left + cx * 64, bb.top + cy * 64, std::min(bb.right, bb.left + cx * 64 + 64),
                                  std::min(bb.bottom, bb.top + cy * 64 + 64));
            const RectT<int> W = Widened(cell, grow);
            const RectT<int> Wc = W & K0;
            uint8_t met = 0;
            for (int fy = (Wc.top >> 4) - fy0; fy <= ((Wc.bottom - 1) >> 4) - fy0; ++fy)
                for (int fx = (Wc.left >> 4) - fx0; fx <= ((Wc.right - 1) >> 4) - fx0; ++fx)
                    met |= sides[size_t(fy) * fw + fx];
            const bool inside = Wc == W;
            const bool quiet = met == 2 || (met == 1 && (outerSide || inside));
            lit[size_t(cy) * cellsX + cx] = !quiet;
        }
    });
    return true;
}

// The relief of one level: highlight and shadow intensities from the lit distance field,
// softened, then composited into the output as one of the two colours per pixel.
void RenderRelief(const tRegion<int>& T, RectT<int>& bounds, const DataChannel& alpha, PixelPlane& output,
                  const BaseEmboss::EffectParams& p, const std::atomic<int>& stop, BufferMgr& buffers)
{
    const int type = alpha.type();
    const bool integer = type != TypeFloat;
    const float V = SampleMax(type);
    const RectT<int> K0(0, 0, alpha.width(), alpha.height());
    const int M = BaseEmboss::Margin(p);
    bounds = Widened(bounds, M);
    if (!bounds.isEmpty()) bounds &= K0;
    if (T.isEmpty()) return;

    tRegion<int> reach = GrowRegion(T, M);
    reach.ClipTo(K0);
    tRegion<int> R1 = reach;
    R1.ClipTo(bounds);
    if (!R1.isEmpty()) {
        const int s = ReliefSmoothing(p);
        const GradTaps taps(s);
        const float r = ReliefRadius(p);
        const int N = ReliefReach(p);
        const float theta = float(p.border) * 0.01f * V;
        const float a = float(p.angle) * 3.1415927f / 180.0f;
        const float e = float(90 - p.altitude) * 3.1415927f / 180.0f;
        const float Lx = std::cos(a) * std::sin(e), Ly = std::sin(a) * std::sin(e), Lz = std::cos(e);
        const float kz = 1.0f / (float(p.depth) * 0.1f);
        const float light[3] = {Lx, Ly, Lz};
        const int style = p.position;
        const int blurReach = EffectBlurReach(p.smooth);
        tRegion<int> R2 = GrowRegion(R1, blurReach);
        R2.ClipTo(K0);
        const RectT<int> bb = R2.BoundsBox();
        PixelPlane* P = buffers.Get(QStringLiteral("tmp_pp"), TypeFloat, bb.size(), ChannelSet{A, B}, false);
        DataChannel* hA = P->channelReadWrite(A);
        DataChannel* hB = P->channelReadWrite(B);
        const int qm = taps.K + N + 3;  // beyond this the buffer's own border changes nothing
        const LayerPathOptions options = layerPathOptions();
        const bool skipQuiet = options.quietReliefCellsSkipped;
        const ReliefRowKernels* lanes = options.reliefRowsInLanes ? reliefRowKernels(options.reliefRowsWide) : nullptr;
        ReliefShadeRow shadeRow;
        shadeRow.style = style;
        shadeRow.r = r;
        shadeRow.s = s;
        std::copy(light, light + 3, shadeRow.light);
        shadeRow.kz = kz;
        shadeRow.V = V;
        shadeRow.integer = integer;
        const int cellsX = (bb.width() + 63) / 64, cellsY = (bb.height() + 63) / 64;
        auto cellRect = [&](int cx, int cy) {  // in the planes' coordinates
            return RectT<int>(cx * 64, cy * 64, std::min(bb.width(), cx * 64 + 64), std::min(bb.height(), cy * 64 + 64));
        };
        std::vector<uint8_t> lit(size_t(cellsX) * size_t(cellsY), 1);
        // Per cell, the box of its samples that hold light (filled by the blocks when the blur
        // is to cover only those).
        const bool tight = skipQuiet && options.reliefBlurTight && p.smooth > 0;
        std::vector<RectT<int>> shaded(tight ? lit.size() : 0);
        if (skipQuiet && !MarkEdgeCells(alpha, bb, N + 1, theta, style == 2, lit, stop, buffers, lanes)) return;
        // The blocks go to the worker pool, each with the scratch of its thread; each writes
        // only the tiles of its own block into the two planes. Passing over quiet cells, blocks
        // of 256 share the work among the threads; on one thread, blocks of 512 read the field's
        // margin around them (the relief's reach and the gradients' taps) fewer times.
        const bool wideBlocks = !skipQuiet || (options.reliefBlocksWideOnOneThread && workThreadCount() <= 1);
        const std::vector<RectT<int>> blocks = TileBlocks(bb, wideBlocks ? 512 : 256);
        ForEachEffectPart(buffers, int64_t(blocks.size()), [&](int64_t part, BufferMgr& own) {
            if (Stopped(stop)) return;
            // The box of the block's lit cells goes through the distance field; the quiet cells
            // around it are zero.
            const RectT<int>& full = blocks[size_t(part)];
            const int cx0 = (full.left - bb.left) / 64, cx1 = (full.right - bb.left + 63) / 64;
            const int cy0 = (full.top - bb.top) / 64, cy1 = (full.bottom - bb.top + 63) / 64;
            RectT<int> litBox;
            for (int cy = cy0; cy < cy1; ++cy)
                for (int cx = cx0; cx < cx1; ++cx)
                    if (lit[size_t(cy) * cellsX + cx]) {
                        const RectT<int> c = cellRect(cx, cy);
                        litBox = litBox.isEmpty() ? c : (litBox | c);
                    }
            for (int cy = cy0; cy < cy1; ++cy)
                for (int cx = cx0; cx < cx1; ++cx) {
                    const RectT<int> c = cellRect(cx, cy);
                    if (!litBox.isEmpty() && !(c & litBox).isEmpty()) continue;
                    hA->fillRect(c, nullptr);
                    hB->fillRect(c, nullptr);
                }
            if (litBox.isEmpty()) return;
            const RectT<int> block(litBox.left + bb.left, litBox.top + bb.top, litBox.right + bb.left,
                                   litBox.bottom + bb.top);
            const RectT<int> Q = Widened(block, qm) & K0;
            const int w = Q.width(), h = Q.height();
            const size_t n = size_t(w) * size_t(h);
            float* cov = own.Get<float>(QStringLiteral("Float_buf6"), n);
            uint8_t* mask = own.Get<uint8_t>(QStringLiteral("Mask_buf"), n);
            float* dist = own.Get<float>(QStringLiteral("Float_buf"), n);
            float* gx = own.Get<float>(QStringLiteral("Float_buf2"), n);
            float* gy = own.Get<float>(QStringLiteral("Float_buf3"), n);
            std::vector<uint8_t>& scratch = *own.Get<ByteScratch>(QStringLiteral("Byte_scratch"));
            ReadScaled(alpha, Q, cov, scratch);
            if (!EdgeDistanceField(cov, w, h, theta, style == 2, r * r, N, mask, dist, stop, lanes, options.edgeFieldInRows))
                return;
            if (lanes) {
                lanes->signedDistances(dist, mask, n);
            } else {
                for (size_t i = 0; i < n; ++i) {
                    float d = std::sqrt(dist[i]);
                    if (d < 1.0f) d *= 0.8f;
                    dist[i] = mask[i] ? d : -d;
                }
            }
            const RectT<int> local(block.left - Q.left, block.top - Q.top, block.right - Q.left, block.bottom - Q.top);
            // Only where the relief has weight is its gradient read: cells of 64 x 64 without
            // any such sample are left out.
            auto weighted = [&](size_t i) {
                const float rho = std::fabs(dist[i]);
                if (style == 1) return rho < r;
                if (style == 0 || style == 2) return mask[i] ? rho < r : rho < 1.0f;
                return false;
            };
            const int cellsAcross = (local.width() + 63) / 64;
            const int cellsDown = (local.height() + 63) / 64;
            uint8_t* cellWeighted = own.Get<uint8_t>(QStringLiteral("Mask_buf3"), size_t(cellsAcross) * cellsDown);
            for (int cy = local.top; cy < local.bottom; cy += 64) {
                uint8_t* rowCells = cellWeighted + size_t((cy - local.top) / 64) * cellsAcross;
                for (int cx = local.left; cx < local.right; cx += 64) {
                    const RectT<int> cell(cx, cy, std::min(local.right, cx + 64), std::min(local.bottom, cy + 64));
                    bool any = false;
                    for (int y = cell.top; y < cell.bottom && !any; ++y) {
                        const size_t i0 = size_t(y) * w + size_t(cell.left);
                        if (lanes) {
                            any = lanes->anyWeighted(dist + i0, mask + i0, cell.width(), style, r);
                            continue;
                        }
                        for (int x = cell.left; x < cell.right; ++x)
                            if (weighted(size_t(y) * w + x)) {
                                any = true;
                                break;
                            }
                    }
                    rowCells[(cx - local.left) / 64] = any;
                }
                // A run of weighted cells at once: its gradients are those of each cell alone.
                for (int i = 0; i < cellsAcross;) {
                    if (!rowCells[i]) {
                        ++i;
                        continue;
                    }
                    int e = i;
                    while (e < cellsAcross && rowCells[e]) ++e;
                    const RectT<int> run(local.left + i * 64, cy, std::min(local.right, local.left + e * 64),
                                         std::min(local.bottom, cy + 64));
                    MakeGradXY(s, w, h, dist, gx, gy, run, own, lanes);
                    i = e;
                }
            }
            if (Stopped(stop)) return;
            const int bw = block.width();
            const size_t bn = size_t(bw) * size_t(block.height());
            float* hlAll = own.Get<float>(QStringLiteral("Data_buf3"), bn * 2);
            float* shAll = hlAll + bn;
            for (int y = local.top; y < local.bottom; ++y) {
                float* hl = hlAll + size_t(y - local.top) * bw;
                float* sh = shAll + size_t(y - local.top) * bw;
                const uint8_t* rowCells = cellWeighted + size_t((y - local.top) / 64) * cellsAcross;
                if (lanes) {
                    // Runs of weighted cells in lanes, the others zero.
                    for (int i = 0; i < cellsAcross;) {
                        const int x0 = local.left + i * 64;
                        int e = i + 1;
                        while (e < cellsAcross && rowCells[e] == rowCells[i]) ++e;
                        const int x1 = std::min(local.right, local.left + e * 64);
                        if (rowCells[i]) {
                            const size_t at = size_t(y) * w + size_t(x0);
                            lanes->shade(dist + at, mask + at, gx + at, gy + at, x1 - x0, shadeRow,
                                         hl + (x0 - local.left), sh + (x0 - local.left));
                        } else {
                            std::fill(hl + (x0 - local.left), hl + (x1 - local.left), 0.0f);
                            std::fill(sh + (x0 - local.left), sh + (x1 - local.left), 0.0f);
                        }
                        i = e;
                    }
                    if (Stopped(stop)) return;
                    continue;
                }
                for (int x = local.left; x < local.right; ++x) {
                    // A cell without weight has no light anywhere (the weight test is the
                    // band's own): zero, as the shading below would give.
                    if (!rowCells[(x - local.left) / 64]) {
                        const int end = std::min(local.right, local.left + ((x - local.left) / 64 + 1) * 64);
                        std::fill(hl + (x - local.left), hl + (end - local.left), 0.0f);
                        std::fill(sh + (x - local.left), sh + (end - local.left), 0.0f);
                        x = end - 1;
                        continue;
                    }
                    const size_t i = size_t(y) * w + x;
                    const float rho = std::fabs(dist[i]);
                    float c = 0.0f;
                    auto band = [&] { return rho < r ? (rho > r - 1.0f ? std::max(0.0f, r - rho) : 1.0f) : 0.0f; };
                    if (style == 1) c = band();
                    else if (style == 0 || style == 2) c = mask[i] ? band() : (rho < 1.0f ? std::max(0.0f, 1.0f - rho) : 0.0f);
                    float hv = 0.0f, sv = 0.0f;
                    if (c > 0.0f) ReliefShade(gx[i], gy[i], s, light, kz, c, V, integer, hv, sv);
                    hl[x - local.left] = hv;
                    sh[x - local.left] = sv;
                }
                if (Stopped(stop)) return;
            }
            const RectT<int> whole(block.left - bb.left, block.top - bb.top, block.right - bb.left,
                                   block.bottom - bb.top);
            // The box of each weighted cell's samples that hold light (in the planes'
            // coordinates), for the blur.
            if (tight)
                for (int cy = local.top; cy < local.bottom; cy += 64) {
                    const uint8_t* rowCells = cellWeighted + size_t((cy - local.top) / 64) * cellsAcross;
                    for (int i = 0; i < cellsAcross; ++i) {
                        if (!rowCells[i]) continue;
                        const int x0 = i * 64, x1 = std::min(bw, x0 + 64);
                        const int y0 = cy - local.top, y1 = std::min(local.bottom, cy + 64) - local.top;
                        RectT<int> box;
                        for (int y = y0; y < y1; ++y) {
                            int first = 0, last = 0;
                            const size_t at = size_t(y) * bw + size_t(x0);
                            if (!NonzeroSpan(lanes, hlAll + at, shAll + at, x1 - x0, first, last)) continue;
                            const RectT<int> span(x0 + first, y, x0 + last + 1, y + 1);
                            box = box.isEmpty() ? span : (box | span);
                        }
                        if (box.isEmpty()) continue;
                        const int gcx = (whole.left + x0) / 64, gcy = (whole.top + y0) / 64;
                        shaded[size_t(gcy) * cellsX + gcx] =
                            RectT<int>(box.left + whole.left, box.top + whole.top, box.right + whole.left,
                                       box.bottom + whole.top);
                    }
                }
            setData(*hA, whole, hlAll, unsigned(bw) * 4);
            setData(*hB, whole, shAll, unsigned(bw) * 4);
        });
        if (Stopped(stop)) return;
        const RectT<int> out1 = R1.BoundsBox();
        const RectT<int> outLocal(out1.left - bb.left, out1.top - bb.top, out1.right - bb.left, out1.bottom - bb.top);
        if (p.smooth > 0 && !skipQuiet) {
            const float sigma = float(p.smooth) / 3.0f;
            BlurEffectCoverage(*hA, *hA, bb.width(), bb.height(), sigma, outLocal, buffers);
            if (Stopped(stop)) return;
            BlurEffectCoverage(*hB, *hB, bb.width(), bb.height(), sigma, outLocal, buffers);
            if (Stopped(stop)) return;
        } else if (p.smooth > 0) {
            // Only the cells within the blur's reach of a lit cell can take light; the others
            // stay zero. The blur writes planes of its own, so that its pieces read the
            // unblurred intensities whatever their order.
            const float sigma = float(p.smooth) / 3.0f;
            PixelPlane* S = buffers.Get(QStringLiteral("tmp_pp2"), TypeFloat, bb.size(), ChannelSet{A, B}, false);
            DataChannel* sA = S->channelReadWrite(A);
            DataChannel* sB = S->channelReadWrite(B);
            // What each cell brings to the blur: the box of its samples that hold light, or with
            // `reliefBlurTight` off the whole cell when it is lit.
            std::vector<RectT<int>> cellBox(lit.size());
            for (int cy = 0; cy < cellsY; ++cy)
                for (int cx = 0; cx < cellsX; ++cx) {
                    const size_t i = size_t(cy) * cellsX + cx;
                    if (!tight) cellBox[i] = lit[i] ? cellRect(cx, cy) : RectT<int>();
                    else cellBox[i] = shaded[i];
                }
            // Runs of such cells along each row of cells, a run going on down while the next row
            // has the same one (or, of boxes, while one box of the two costs no more blur than
            // two); each grown by the blur's reach is a piece to blur.
            auto grownArea = [&](const RectT<int>& q) {
                const RectT<int> g = Widened(q, blurReach);
                return int64_t(g.width()) * g.height();
            };
            std::vector<RectT<int>> pieces, open;
            for (int cy = 0; cy < cellsY; ++cy) {
                std::vector<RectT<int>> runs;
                for (int cx = 0; cx < cellsX;) {
                    if (cellBox[size_t(cy) * cellsX + cx].isEmpty()) {
                        ++cx;
                        continue;
                    }
                    RectT<int> run = cellBox[size_t(cy) * cellsX + cx];
                    int ex = cx + 1;
                    for (; ex < cellsX && !cellBox[size_t(cy) * cellsX + ex].isEmpty(); ++ex)
                        run = run | cellBox[size_t(cy) * cellsX + ex];
                    runs.push_back(run);
                    cx = ex;
                }
                std::vector<RectT<int>> next;
                for (RectT<int>& run : runs) {
                    auto same = std::find_if(open.begin(), open.end(), [&](const RectT<int>& o) {
                        if (o.left == run.left && o.right == run.right) return true;
                        return tight && o.left < run.right && run.left < o.right &&
                               grownArea(o | run) <= grownArea(o) + grownArea(run);
                    });
                    if (same != open.end()) {
                        run = run | *same;
                        open.erase(same);
                    }
                    next.push_back(run);
                }
                pieces.insert(pieces.end(), open.begin(), open.end());
                open = std::move(next);
            }
            pieces.insert(pieces.end(), open.begin(), open.end());
            int64_t blurred = 0;
            for (RectT<int>& piece : pieces) {
                piece = Widened(piece, blurReach) & outLocal;
                blurred += int64_t(piece.width()) * piece.height();
            }
            // Scattered lit cells: their pieces' overlaps would cost more than one blur of the box.
            if (blurred > int64_t(outLocal.width()) * outLocal.height()) pieces.assign(1, outLocal);
            // Every cell not wholly inside a piece is zero first (a piece may cover part of it).
            std::vector<uint8_t> covered(lit.size(), 0);
            for (const RectT<int>& q : pieces)
                for (int cy = std::max(0, q.top / 64); cy < cellsY && cy * 64 < q.bottom; ++cy)
                    for (int cx = std::max(0, q.left / 64); cx < cellsX && cx * 64 < q.right; ++cx) {
                        const RectT<int> c = cellRect(cx, cy);
                        if ((c & q) == c) covered[size_t(cy) * cellsX + cx] = 1;
                    }
            for (int cy = 0; cy < cellsY; ++cy)
                for (int cx = 0; cx < cellsX; ++cx) {
                    if (covered[size_t(cy) * cellsX + cx]) continue;
                    const RectT<int> c = cellRect(cx, cy);
                    sA->fillRect(c, nullptr);
                    sB->fillRect(c, nullptr);
                }
            // On several threads, with a short reach, the pieces go tile by tile to the pool:
            // each tile's part of them (their box in it) in slices whose blur, grown by its
            // reach, fits in one row and one column of tiles, so that each runs on its thread
            // alone. Each part writes its own tile. Otherwise the pieces go one after the other,
            // each blur on the pool itself.
            const int sliceRows = 64 - 2 * blurReach;
            if (workThreadCount() > 1 && sliceRows >= 32) {
                std::vector<RectT<int>> tiles(size_t(cellsX) * size_t(cellsY));
                for (const RectT<int>& piece : pieces) {
                    const RectT<int> o = piece & outLocal;
                    for (int cy = o.top / 64; cy * 64 < o.bottom; ++cy)
                        for (int cx = o.left / 64; cx * 64 < o.right; ++cx) {
                            const RectT<int> part = o & cellRect(cx, cy);
                            if (part.isEmpty()) continue;
                            RectT<int>& t = tiles[size_t(cy) * cellsX + cx];
                            t = t.isEmpty() ? part : (t | part);
                        }
                }
                std::vector<RectT<int>> jobs;
                for (const RectT<int>& t : tiles)
                    if (!t.isEmpty()) jobs.push_back(t);
                ForEachEffectPart(buffers, int64_t(jobs.size()) * 2, [&](int64_t part, BufferMgr& own) {
                    if (Stopped(stop)) return;
                    const RectT<int>& t = jobs[size_t(part / 2)];
                    const int slices = (t.height() + sliceRows - 1) / sliceRows;
                    const int rows = (t.height() + slices - 1) / slices;
                    for (int y = t.top; y < t.bottom; y += rows) {
                        const RectT<int> o(t.left, y, t.right, std::min(t.bottom, y + rows));
                        if (part % 2 == 0) BlurEffectCoverage(*hA, *sA, bb.width(), bb.height(), sigma, o, own);
                        else BlurEffectCoverage(*hB, *sB, bb.width(), bb.height(), sigma, o, own);
                    }
                });
                if (Stopped(stop)) return;
            } else {
                for (const RectT<int>& piece : pieces) {
                    const RectT<int> o = piece & outLocal;
                    if (o.isEmpty()) continue;
                    BlurEffectCoverage(*hA, *sA, bb.width(), bb.height(), sigma, o, buffers);
                    BlurEffectCoverage(*hB, *sB, bb.width(), bb.height(), sigma, o, buffers);
                    if (Stopped(stop)) return;
                }
            }
            hA = sA;
            hB = sB;
        }
        // Composite: per pixel the stronger of the two colours, its alpha the difference. One
        // of the output's tiles per part (every rectangle's piece of it), so that each part
        // writes whole tiles of its own.
        const PixelFormat colors = output.pixelFormat(FilterColor);
        const ColorLayout layout(colors);
        const std::vector<unsigned char> hpx = EffectColorPixel(p.hlColor, colors, output.profile());
        const std::vector<unsigned char> spx = EffectColorPixel(p.shColor, colors, output.profile());
        const float hop = float(p.hlOpacity) * 0.01f, sop = float(p.shOpacity) * 0.01f;
        DataChannel* outAlpha = output.channelReadWrite(Alpha);
        std::vector<DataChannel*> colorChannels;
        for (Channel id : layout.ids) colorChannels.push_back(output.channelReadWrite(id));
        const RectT<int> box1 = R1.BoundsBox();
        const int firstRow = box1.top / 64, firstColumn = box1.left / 64;
        const int tilesAcross = (box1.right + 63) / 64 - firstColumn;
        const int alphaBytes = outAlpha ? channelTypeSize(outAlpha->type()) : 0;
        // The lanes write the alpha samples themselves where the output's alpha has the
        // intensities' scale.
        const bool alphaInLanes = lanes && outAlpha && outAlpha->type() == type && integer;
        ForEachEffectPart(buffers, int64_t((box1.bottom + 63) / 64 - firstRow) * tilesAcross, [&](int64_t part,
                                                                                                 BufferMgr& own) {
            if (Stopped(stop)) return;
            const int y0 = (firstRow + int(part / tilesAcross)) * 64, y1 = y0 + 64;
            const int x0 = (firstColumn + int(part % tilesAcross)) * 64, x1 = x0 + 64;
            std::vector<uint8_t>& wscratch = *own.Get<ByteScratch>(QStringLiteral("Byte_scratch"));
            for (const RectT<int>& whole : R1.rects()) {
                // Where both intensities are zero throughout (flat zero tiles, the usual case away
                // from the edge), every pixel takes the shadow colour with alpha 0, as the loop
                // below would give.
                const RectT<int> rect = whole & RectT<int>(x0, y0, x1, y1);
                if (rect.isEmpty()) continue;
                const RectT<int> src(rect.left - bb.left, rect.top - bb.top, rect.right - bb.left, rect.bottom - bb.top);
                if (FlatZero(*hA, src) && FlatZero(*hB, src)) {
                    for (size_t c = 0; c < layout.ids.size(); ++c)
                        if (DataChannel* ch = colorChannels[c]) ch->fillRect(rect, spx.data() + layout.offsets[c]);
                    if (outAlpha) outAlpha->fillRect(rect, nullptr);
                    continue;
                }
                const int rw = rect.width();
                const size_t n = size_t(rw) * size_t(rect.height());
                float* hrow = own.Get<float>(QStringLiteral("Float_buf4"), n * 3);
                float* srow = hrow + n;
                float* arow = srow + n;
                uint8_t* pick = own.Get<uint8_t>(QStringLiteral("Mask_buf2"), n);
                uint8_t* crow = own.Get<uint8_t>(QStringLiteral("Data_buf4"), n * 4);
                getData(*hA, src, hrow, unsigned(rw) * 4);
                getData(*hB, src, srow, unsigned(rw) * 4);
                if (lanes) lanes->composite(hrow, srow, int(n), V, integer, hop, sop, arow, pick);
                else for (size_t i = 0; i < n; ++i) {
                    const float hv = Quantised(hrow[i], V, integer);
                    const float sv = Quantised(srow[i], V, integer);
                    const bool high = hv > sv;
                    float av = high ? (hv - sv) * hop : (sv - hv) * sop;
                    if (integer) av = std::trunc(av);
                    arow[i] = av;
                    pick[i] = high;
                }
                for (size_t c = 0; c < layout.ids.size(); ++c) {
                    DataChannel* ch = colorChannels[c];
                    if (!ch) continue;
                    const int sz = layout.sizes[c];
                    const unsigned char* hs = hpx.data() + layout.offsets[c];
                    const unsigned char* ss = spx.data() + layout.offsets[c];
                    if (sz == 1) {
                        const uint8_t hv = *hs, sv = *ss;
                        for (size_t i = 0; i < n; ++i) crow[i] = pick[i] ? hv : sv;
                    } else if (sz == 2) {
                        uint16_t hv, sv;
                        std::memcpy(&hv, hs, 2);
                        std::memcpy(&sv, ss, 2);
                        uint16_t* c16 = reinterpret_cast<uint16_t*>(crow);
                        for (size_t i = 0; i < n; ++i) c16[i] = pick[i] ? hv : sv;
                    } else if (sz == 4) {
                        uint32_t hv, sv;
                        std::memcpy(&hv, hs, 4);
                        std::memcpy(&sv, ss, 4);
                        uint32_t* c32 = reinterpret_cast<uint32_t*>(crow);
                        for (size_t i = 0; i < n; ++i) c32[i] = pick[i] ? hv : sv;
                    } else {
                        for (size_t i = 0; i < n; ++i)
                            std::memcpy(crow + i * size_t(sz), pick[i] ? hs : ss, size_t(sz));
                    }
                    setData(*ch, rect, crow, unsigned(rw * sz));
                }
                if (alphaInLanes) {
                    lanes->quantise(arow, int(n), V, alphaBytes, crow);
                    setData(*outAlpha, rect, crow, unsigned(rw * alphaBytes));
                } else if (outAlpha) {
                    WriteScaled(*outAlpha, rect, arow, wscratch);
                }
            }
        });
        if (Stopped(stop)) return;
    }
    tRegion<int> J = reach;
    if (!R1.isEmpty()) J = J ^ R1;
    if (DataChannel* out = output.channelReadWrite(Alpha))
        for (const RectT<int>& j : J.rects()) out->fillRect(j, nullptr);
}

}  // namespace LayerEffectsReliefLocal

void BaseEmboss::Apply(const ChannelsDirty& dirty, const DataChannel& alpha, float scale, PixelPlane& output,
                       RectT<int>& bounds, const std::atomic<int>& stop, tBufferMgr<PixelPlane>& buffers) const
{
    const int type = alpha.type();
    if (type != TypeUInt8 && type != TypeUInt16 && type != TypeFloat) return;
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
    p.Clamp();
    RenderRelief(dirty.TotalDirty(), bounds, alpha, output, p, stop, buffers);
}

// ---------------------------------------------------------------------------------------------
// Satin

Satin::EffectParams& Satin::EffectParams::operator=(const EffectParams& o)
{
    if (this != &o) {
        combiner = CopyEffectCombiner(o.combiner);
        color = o.color;
        distance = o.distance;
        angle = o.angle;
        size = o.size;
        invert = o.invert;
    }
    return *this;
}

bool Satin::EffectParams::operator==(const EffectParams& o) const
{
    return SameEffectCombiner(combiner, o.combiner) && color.IsEqual(o.color, false) && distance == o.distance &&
           angle == o.angle && size == o.size && invert == o.invert;
}

void Satin::EffectParams::Rescale(float factor)
{
    distance = RescaleValue(distance, factor, 0, 300);
    size = RescaleValue(size, factor, 0, 300);
}

bool Satin::IsEqualParameters(const LayerEffect* other) const
{
    const Satin* o = qobject_cast<const Satin*>(other);
    return o && m_params == o->m_params;
}

namespace LayerEffectsReliefLocal {

// The blur's reach for a satin size: the size itself at least (distance and size clamped).
int SatinReach(const Satin::EffectParams& p) { return std::max(std::clamp(p.size, 0, 300), EffectBlurReach(std::clamp(p.size, 0, 300))); }

PointT<int> SatinOffset(const Satin::EffectParams& p) { return EffectOffset(p.angle, std::clamp(p.distance, 0, 300)); }

tRegion<int> Displaced(const tRegion<int>& T, PointT<int> d)
{
    return T | T.translated(PointT<int>(-d.x, -d.y)) | T.translated(d);
}

}  // namespace LayerEffectsReliefLocal

void Satin::EvalLayerDirty(const RectT<int>& rect, const ChannelSet& channels, ChannelsDirty& dirty) const
{
    tRegion<int> E = GrowRegion(Displaced(dirty.TotalDirty(), SatinOffset(m_params)), SatinReach(m_params));
    E.ClipTo(rect);
    const ChannelSet colors = channels.filter(FilterColor);
    if (!E.isEmpty() && !colors.isEmpty()) dirty.Include(colors, E);
}

RectT<int> Satin::ExpandSourceBounds(const RectT<int>& rect, float scale) const
{
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
    const PointT<int> d = SatinOffset(p);
    RectT<int> U = rect;
    const RectT<int> minus(rect.left - d.x, rect.top - d.y, rect.right - d.x, rect.bottom - d.y);
    const RectT<int> plus(rect.left + d.x, rect.top + d.y, rect.right + d.x, rect.bottom + d.y);
    if (!minus.isEmpty()) U = U.isEmpty() ? minus : (U | minus);
    if (!plus.isEmpty()) U = U.isEmpty() ? plus : (U | plus);
    return Widened(U, SatinReach(p));
}

void Satin::Apply(const ChannelsDirty& dirty, const DataChannel& alpha, float scale, PixelPlane& output,
                  RectT<int>& bounds, const std::atomic<int>& stop, tBufferMgr<PixelPlane>& buffers) const
{
    if (dirty.channels().isEmpty() || bounds.isEmpty()) return;
    const int type = alpha.type();
    if (type != TypeUInt8 && type != TypeUInt16 && type != TypeFloat) return;
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
    const PointT<int> d = SatinOffset(p);
    const int size = std::clamp(p.size, 0, 300);
    const int g = SatinReach(p);
    const RectT<int> K(0, 0, alpha.width(), alpha.height());
    tRegion<int> T = dirty.TotalDirty();
    T.ClipTo(bounds);
    tRegion<int> R = GrowRegion(Displaced(T, d), g);
    R.ClipTo(K);
    if (R.isEmpty()) return;
    // A(q) = alpha(q + d) and B(q) = alpha(q - d) over the written area grown by the blur's
    // reach, zero where no layer pixel lies.
    const RectT<int> rb = R.BoundsBox();
    const RectT<int> box = Widened(rb, g);
    PixelPlane* P = buffers.Get(QStringLiteral("tmp_pp"), TypeFloat, box.size(), ChannelSet{A, B}, false);
    DataChannel* cA = P->channelReadWrite(A);
    DataChannel* cB = P->channelReadWrite(B);
    const RectT<int> local(0, 0, box.width(), box.height());
    std::vector<float> buf;
    std::vector<uint8_t> scratch;
    for (int which = 0; which < 2; ++which) {
        DataChannel* c = which == 0 ? cB : cA;
        const PointT<int> shift = which == 0 ? PointT<int>(-d.x, -d.y) : d;  // source of q is q + shift
        c->fillRect(local, nullptr);
        const RectT<int> src = RectT<int>(box.left + shift.x, box.top + shift.y, box.right + shift.x,
                                          box.bottom + shift.y) & K;
        if (!src.isEmpty()) {
            buf.resize(size_t(src.width()) * size_t(src.height()));
            ReadScaled(alpha, src, buf.data(), scratch);
            const RectT<int> dst(src.left - shift.x - box.left, src.top - shift.y - box.top,
                                 src.right - shift.x - box.left, src.bottom - shift.y - box.top);
            setData(*c, dst, buf.data(), unsigned(src.width()) * 4);
        }
        if (Stopped(stop)) return;
    }
    const RectT<int> outLocal(rb.left - box.left, rb.top - box.top, rb.right - box.left, rb.bottom - box.top);
    if (size > 0) {
        BlurEffectCoverage(*cA, *cA, box.width(), box.height(), float(size) / 3.0f, outLocal, buffers);
        BlurEffectCoverage(*cB, *cB, box.width(), box.height(), float(size) / 3.0f, outLocal, buffers);
    }
    if (Stopped(stop)) return;
    const bool integer = type != TypeFloat;
    const float V = SampleMax(type);
    const PixelFormat colors = output.pixelFormat(FilterColor);
    const std::vector<unsigned char> px = EffectColorPixel(p.color, colors, output.profile());
    fill(output, R, px.data(), colors);
    if (Stopped(stop)) return;
    DataChannel* outAlpha = output.channelReadWrite(Alpha);
    if (!outAlpha) return;
    std::vector<float> ra, rbuf;
    for (const RectT<int>& rect : R.rects()) {
        const int rw = rect.width();
        for (int y0 = rect.top; y0 < rect.bottom; y0 = (y0 / 64 + 1) * 64) {
            const int y1 = std::min(rect.bottom, (y0 / 64 + 1) * 64);
            const size_t n = size_t(rw) * size_t(y1 - y0);
            ra.resize(n);
            rbuf.resize(n);
            const RectT<int> src(rect.left - box.left, y0 - box.top, rect.right - box.left, y1 - box.top);
            getData(*cA, src, ra.data(), unsigned(rw) * 4);
            getData(*cB, src, rbuf.data(), unsigned(rw) * 4);
            for (size_t i = 0; i < n; ++i) {
                const float diff = std::fabs(Quantised(ra[i], V, integer) - Quantised(rbuf[i], V, integer));
                ra[i] = p.invert ? diff : V - diff;
            }
            WriteScaled(*outAlpha, RectT<int>(rect.left, y0, rect.right, y1), ra.data(), scratch);
        }
        if (Stopped(stop)) return;
    }
}

// ---------------------------------------------------------------------------------------------
// Colour stroke

shared_ptr<LayerCombiner> ColorStroke::NewStrokeCombiner()
{
    return shared_ptr<LayerCombiner>(new StrokeCombiner);
}

namespace LayerEffectsReliefLocal {

shared_ptr<LayerCombiner> CopyStrokeCombiner(const shared_ptr<LayerCombiner>& c)
{
    if (!c) return shared_ptr<LayerCombiner>();
    return shared_ptr<LayerCombiner>(new ColorStroke::StrokeCombiner(*c.get()));
}

}  // namespace LayerEffectsReliefLocal

ColorStroke::EffectParams::EffectParams(const EffectParams& o) : combiner(CopyStrokeCombiner(o.combiner))
{
    *this = o;
}

ColorStroke::EffectParams& ColorStroke::EffectParams::operator=(const EffectParams& o)
{
    if (this != &o) {
        combiner = CopyStrokeCombiner(o.combiner);
        color = o.color;
        size = o.size;
        reserved = o.reserved;
        smooth = o.smooth;
        border = o.border;
        position = o.position;
    }
    return *this;
}

bool ColorStroke::EffectParams::operator==(const EffectParams& o) const
{
    return combiner.get() == o.combiner.get() && SameSettings(o);
}

bool ColorStroke::EffectParams::SameSettings(const EffectParams& o) const
{
    return SameEffectCombiner(combiner, o.combiner) && color.IsEqual(o.color, false) && size == o.size &&
           reserved == o.reserved && smooth == o.smooth && border == o.border && position == o.position;
}

void ColorStroke::EffectParams::Rescale(float factor)
{
    size = RescaleValue(size, factor, 1, 200);
    smooth = RescaleValue(smooth, factor, 0, 50);
}

void ColorStroke::EffectParams::Clamp()
{
    size = std::clamp(size, 1, 200);
    smooth = std::clamp(smooth, 0, 50);
    border = std::clamp(border, 1, 99);
    if (position < 0 || position > 2) position = 1;
}

float ColorStroke::EffectParams::Radius() const
{
    const int sz = std::clamp(size, 1, 200);
    return position == 1 ? float(sz + 1) * 0.5f : float(sz);
}

int ColorStroke::EffectParams::Reach() const { return int(Radius()) + std::clamp(smooth, 0, 50); }

bool ColorStroke::IsEqualParameters(const LayerEffect* other) const
{
    const ColorStroke* o = qobject_cast<const ColorStroke*>(other);
    return o && m_params.SameSettings(o->m_params);
}

namespace LayerEffectsReliefLocal {

// How far a changed alpha sample changes the stroke: 2 x reach + 2, and never less than the
// distance field's window plus the softening blur's reach.
int StrokeGrowth(const ColorStroke::EffectParams& p)
{
    const int r = int(p.Radius());
    return std::max(2 * p.Reach() + 2, r + 2 + EffectBlurReach(std::clamp(p.smooth, 0, 50)));
}

void DoStroke(const tRegion<int>& T, RectT<int>& bounds, const DataChannel& alpha, PixelPlane& output,
                  const ColorStroke::EffectParams& p, const std::atomic<int>& stop, BufferMgr& buffers)
{
    const int type = alpha.type();
    const bool integer = type != TypeFloat;
    const float V = SampleMax(type);
    const RectT<int> K0(0, 0, alpha.width(), alpha.height());
    const float s = p.Radius();
    const int r = int(s);
    const int pad = p.smooth + r + 1;
    const int blurReach = EffectBlurReach(p.smooth);
    bounds = Widened(bounds, pad);
    if (!bounds.isEmpty()) bounds &= K0;
    if (T.isEmpty()) return;
    tRegion<int> reach = GrowRegion(T, pad);
    reach.ClipTo(K0);
    tRegion<int> R1 = reach;
    R1.ClipTo(bounds);
    if (!R1.isEmpty()) {
        tRegion<int> R2 = GrowRegion(R1, std::max(pad, blurReach));
        R2.ClipTo(K0);
        const RectT<int> B = R2.BoundsBox();
        PixelPlane* P = buffers.Get(QStringLiteral("tmp_pp"), TypeFloat, B.size(), ChannelSet{Alpha}, false);
        DataChannel* cov = P->channelReadWrite(Alpha);
        const float threshold = float(p.border) * 0.01f * V;
        const bool outer = p.position == 2;
        const LayerPathOptions options = layerPathOptions();
        // Each block reads the alpha over itself grown by the reach and writes only its own
        // samples; on the pool the blocks are whole tiles of the coverage plane (which starts at
        // B's corner), so that no two write into one tile.
        const bool onPool = options.strokeBlocksOnPool;
        // The field's first passes in lanes (the same bits) on the pool's path.
        const ReliefRowKernels* lanes =
            onPool && options.reliefRowsInLanes ? reliefRowKernels(options.reliefRowsWide) : nullptr;
        const std::vector<RectT<int>> blocks = onPool ? TileBlocks(B, 512) : Blocks(B);
        std::atomic<bool> stopped{false};
        auto strokeBlock = [&](int64_t part, BufferMgr& own) {
            if (Stopped(stop)) {
                stopped = true;
                return;
            }
            const RectT<int>& block = blocks[size_t(part)];
            const RectT<int> Q = Widened(block, pad) & K0;
            const int w = Q.width(), h = Q.height();
            const size_t n = size_t(w) * size_t(h);
            float* data = own.Get<float>(QStringLiteral("Data_buf3"), n);
            uint8_t* mask = own.Get<uint8_t>(QStringLiteral("Mask_buf"), n);
            float* dist = own.Get<float>(QStringLiteral("Float_buf6"), n);
            std::vector<uint8_t>& scratch = *own.Get<ByteScratch>(QStringLiteral("Byte_scratch"));
            std::vector<float>& row = *own.Get<FloatScratch>(QStringLiteral("Float_scratch"));
            ReadScaled(alpha, Q, data, scratch);
            const RectT<int> local(block.left - Q.left, block.top - Q.top, block.right - Q.left, block.bottom - Q.top);
            if (!EdgeDistanceField(data, w, h, threshold, outer, s * s, r, mask, dist, stop, lanes,
                                   options.edgeFieldInRows, onPool ? &local : nullptr)) {
                stopped = true;
                return;
            }
            const int bw = block.width();
            row.resize(size_t(bw) * size_t(block.height()));
            for (int y = block.top; y < block.bottom; ++y) {
                float* out = row.data() + size_t(y - block.top) * bw;
                for (int x = block.left; x < block.right; ++x) {
                    const size_t i = size_t(y - Q.top) * w + size_t(x - Q.left);
                    const float d2 = dist[i];
                    const float d = std::sqrt(d2);
                    const float band = d <= s - 1.0f ? 1.0f : std::max(0.0f, s - d);
                    const float rim = d >= 1.0f ? 1.0f : std::max(0.0f, 1.0f - d);
                    float c = 0.0f;
                    if (p.position == 1) c = d2 < s * s ? band : 0.0f;
                    else if (p.position == 0 || p.position == 2)
                        c = mask[i] == 0 ? (d2 < 1.0f ? rim : 0.0f) : (d2 < s * s ? band : 0.0f);
                    out[x - block.left] = integer ? std::trunc(c * V) : c;
                }
                if (Stopped(stop)) {
                    stopped = true;
                    return;
                }
            }
            setData(*cov, RectT<int>(block.left - B.left, block.top - B.top, block.right - B.left, block.bottom - B.top),
                    row.data(), unsigned(bw) * 4);
        };
        if (onPool) {
            ForEachEffectPart(buffers, int64_t(blocks.size()), strokeBlock);
        } else {
            for (int64_t part = 0; part < int64_t(blocks.size()) && !stopped; ++part) strokeBlock(part, buffers);
        }
        if (stopped || Stopped(stop)) return;
        std::vector<uint8_t>& scratch = *buffers.Get<ByteScratch>(QStringLiteral("Byte_scratch"));
        std::vector<float> row;
        const RectT<int> o = R1.BoundsBox();
        if (p.smooth > 0)
            BlurEffectCoverage(*cov, *cov, B.width(), B.height(), float(p.smooth) / 3.0f,
                               RectT<int>(o.left - B.left, o.top - B.top, o.right - B.left, o.bottom - B.top), buffers);
        if (Stopped(stop)) return;
        const PixelFormat colors = output.pixelFormat(FilterColor);
        const std::vector<unsigned char> px = EffectColorPixel(p.color, colors, output.profile());
        DataChannel* const outAlpha = output.channelReadWrite(Alpha);
        if (onPool) {
            // By bands of the output's tile rows, each holding every rectangle's part in it, so
            // that no two bands write into one tile.
            const RectT<int> box1 = R1.BoundsBox();
            const int firstBand = box1.top / 64;
            ForEachEffectPart(buffers, int64_t((box1.bottom + 63) / 64 - firstBand), [&](int64_t part, BufferMgr& own) {
                if (Stopped(stop)) return;
                const int y0 = (firstBand + int(part)) * 64;
                const RectT<int> band(box1.left, y0, box1.right, y0 + 64);
                std::vector<uint8_t>& bytes = *own.Get<ByteScratch>(QStringLiteral("Byte_scratch"));
                std::vector<float>& values = *own.Get<FloatScratch>(QStringLiteral("Float_scratch"));
                for (const RectT<int>& whole : R1.rects()) {
                    const RectT<int> rect = whole & band;
                    if (rect.isEmpty()) continue;
                    fill(output, rect, px.data(), colors);
                    if (!outAlpha) continue;
                    const int rw = rect.width();
                    values.resize(size_t(rw) * size_t(rect.height()));
                    getData(*cov, RectT<int>(rect.left - B.left, rect.top - B.top, rect.right - B.left, rect.bottom - B.top),
                            values.data(), unsigned(rw) * 4);
                    WriteScaled(*outAlpha, rect, values.data(), bytes);
                }
            });
        } else {
            fill(output, R1, px.data(), colors);
        }
        if (Stopped(stop)) return;
        if (outAlpha && !onPool)
            for (const RectT<int>& rect : R1.rects()) {
                const int rw = rect.width();
                for (int y0 = rect.top; y0 < rect.bottom; y0 = (y0 / 64 + 1) * 64) {
                    const int y1 = std::min(rect.bottom, (y0 / 64 + 1) * 64);
                    row.resize(size_t(rw) * size_t(y1 - y0));
                    getData(*cov, RectT<int>(rect.left - B.left, y0 - B.top, rect.right - B.left, y1 - B.top),
                            row.data(), unsigned(rw) * 4);
                    WriteScaled(*outAlpha, RectT<int>(rect.left, y0, rect.right, y1), row.data(), scratch);
                }
            }
    }
    tRegion<int> J = reach;
    if (!R1.isEmpty()) J = J ^ R1;
    if (DataChannel* out = output.channelReadWrite(Alpha))
        for (const RectT<int>& j : J.rects()) out->fillRect(j, nullptr);
}

}  // namespace LayerEffectsReliefLocal

void ColorStroke::EvalLayerDirty(const RectT<int>& rect, const ChannelSet& channels, ChannelsDirty& dirty) const
{
    EffectParams p = m_params;
    p.Clamp();
    tRegion<int> T = GrowRegion(dirty.TotalDirty(), StrokeGrowth(p));
    T.ClipTo(rect);
    if (T.isEmpty()) return;
    ChannelSet c = channels;
    c.addChannel(Alpha);
    dirty.Include(c, T);
}

RectT<int> ColorStroke::ExpandSourceBounds(const RectT<int>& rect, float scale) const
{
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
    p.Clamp();
    return Widened(rect, StrokeGrowth(p));
}

void ColorStroke::Apply(const ChannelsDirty& dirty, const DataChannel& alpha, float scale, PixelPlane& output,
                        RectT<int>& bounds, const std::atomic<int>& stop, tBufferMgr<PixelPlane>& buffers) const
{
    const int type = alpha.type();
    if (type != TypeUInt8 && type != TypeUInt16 && type != TypeFloat) return;
    EffectParams p = m_params;
    if (scale != 1.0f) p.Rescale(scale);
    p.Clamp();
    DoStroke(dirty.TotalDirty(), bounds, alpha, output, p, stop, buffers);
}

namespace LayerEffectsReliefLocal {

// The stroke combiner's alpha step as a kernel of the simple point-processing driver: the
// destination alpha a and the coverage m at the same coordinates give
// a' = ((m k) p + (1 - m k) (a k)) / k, with k the sample scale (1 / 255, 1 / 65535 or 1) and p
// the opacity, computed exactly; integers are truncated and limited, floats clamped to 0..1. A
// tile that lies wholly inside the rectangle and whose alpha and coverage each hold one value is filled with
// the one result.
template <typename T>
class ColorStrokeKernel : public SimplePointProcessingT<ColorStrokeKernel<T>, ProgressIsolation> {
public:
    ColorStrokeKernel(DataChannel& alpha, const DataChannel& coverage, float opacity)
        : m_alpha(alpha), m_coverage(coverage), m_p(opacity), m_V(SampleMax(alpha.type())),
          m_a(&alpha), m_m(&coverage)
    {
    }
    // Integers: a' = (m p V + (V - m) a) / V, exact before the truncation: the numerator is
    // exact in the wide type (8-bit in double, 16-bit in long double, whose 64-bit significand
    // holds m V p) and a correctly rounded quotient cannot pass an integer, so full coverage at
    // full opacity is V and zero coverage keeps a.
    T value(T a, T m) const
    {
        if constexpr (std::is_same_v<T, float>) {
            const double v = double(m) * double(m_p) + (1.0 - double(m)) * double(a);
            return std::isnan(v) ? 0.0f : float(std::clamp(v, 0.0, 1.0));
        } else {
            using W = std::conditional_t<std::is_same_v<T, uint8_t>, double, long double>;
            const W V = W(m_V);
            const W v = (W(m) * W(m_p) * V + (V - W(m)) * W(a)) / V;
            if (!(v > 0)) return T(0);
            return v >= V ? T(m_V) : T(v);
        }
    }
    int checkTile(const PointT<int>& tile)
    {
        constexpr int side = TileDescriptor::Side;
        const int x = tile.x * side, y = tile.y * side;
        if (x < this->m_start.x || y < this->m_start.y || x + side > this->m_end.x || y + side > this->m_end.y)
            return 1;
        T a{}, m{};
        if (!m_alpha.getTileMonotoneValue(tile.y * m_alpha.tilesAcross() + tile.x, &a) ||
            !m_coverage.getTileMonotoneValue(tile.y * m_coverage.tilesAcross() + tile.x, &m))
            return 1;
        const T v = value(a, m);
        m_alpha.tileFill(tile.y * m_alpha.tilesAcross() + tile.x, &v);
        return 0;
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        m_a.prepare(tile);
        m_m.prepare(tile);
    }
    void processPoint(unsigned i)
    {
        T& a = m_a.template elementT<T>(i);
        a = value(a, m_m.template elementT<T>(i));
    }

private:
    DataChannel& m_alpha;
    const DataChannel& m_coverage;
    float m_p, m_V;
    RWDataChannelPositionHolder m_a;
    RODataChannelPositionHolder m_m;
};

}  // namespace LayerEffectsReliefLocal

void ColorStroke_PP(DataChannel& alpha, const DataChannel& coverage, const RectT<int>& rect, float opacity)
{
    using namespace LayerEffectsReliefLocal;
    if (alpha.type() != coverage.type()) return;
    const RectT<int> r = rect & RectT<int>(0, 0, alpha.width(), alpha.height()) &
                         RectT<int>(0, 0, coverage.width(), coverage.height());
    if (r.isEmpty()) return;
    switch (alpha.type()) {
    case TypeUInt8: ColorStrokeKernel<uint8_t>(alpha, coverage, opacity).processRectImpl(r, nullptr); break;
    case TypeUInt16: ColorStrokeKernel<uint16_t>(alpha, coverage, opacity).processRectImpl(r, nullptr); break;
    case TypeFloat: ColorStrokeKernel<float>(alpha, coverage, opacity).processRectImpl(r, nullptr); break;
    default: break;
    }
}

void ColorStroke::StrokeCombiner::Apply(PixelPlane& destination, const tRegion<int>& region, const PixelPlane& source,
                                        const PointT<int>& sourceOffset, const ChannelSet& channels,
                                        const DataChannel* coverage, bool alphaAtSourceOffset) const
{
    if (Function())
        Function()(destination, region, source, sourceOffset, channels, coverage, alphaAtSourceOffset, 1.0f);
    DataChannel* a = destination.channelReadWrite(Alpha);
    if (!a || !coverage) return;
    for (const RectT<int>& r : region.rects()) ColorStroke_PP(*a, *coverage, r, OpacityCoeff());
}

}  // namespace Nemro::Document
