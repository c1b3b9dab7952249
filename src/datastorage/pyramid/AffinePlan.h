// The plan of an affine map: its kernels and types, the tiles and parts a call runs in, the
// buffers its parts share, the footprint of the kernels and the mapping of destination pixels
// to source cells.
//
// An internal header of the affine maps (the AffineTransform, Affine*Frame and AffineBoxes
// files): only they include it. Its helpers are file-local to each of those translation units.
#pragma once

#include "datastorage/pyramid/AffineTransform.h"

#include "datastorage/foundation/CpuFeatures.h"

#include <algorithm>
#include <deque>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include <immintrin.h>

#include "datastorage/foundation/SpinLock.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/BoxHalving.h"
#include "datastorage/pyramid/HalfBilinear.h"
#include "datastorage/pyramid/PathOptions.h"

namespace Nemro::DataStorage {

namespace {

constexpr int kSide = TileDescriptor::Side;
using DAffine = tAffineTransform<double>;
using Nemro::Detail::PointT;

enum Kernel { KNearest, KBilinear, KBicubic };

template <typename T>
constexpr T fullValue()
{
    if constexpr (std::is_same_v<T, float>) return 1.0f;
    else return std::numeric_limits<T>::max();
}

template <typename T>
inline float alphaWeight(T a)
{
    if constexpr (std::is_same_v<T, float>) return a;
    else return float(a) / float(fullValue<T>());
}

// Rounds half away from zero into T; integer results are limited to the type's range.
template <typename T>
inline T roundStore(float v)
{
    if constexpr (std::is_same_v<T, float>) {
        return v;
    } else {
        const float r = v >= 0.0f ? v + 0.5f : v - 0.5f;
        if (!(r > 0.0f)) return T(0);
        if (r >= float(fullValue<T>())) return fullValue<T>();
        return T(int64_t(r));
    }
}

// The bicubic store: integers rounded and limited, floats limited to 0..1 when asked.
template <typename T>
inline T cubicStore(float v, bool clampFloat)
{
    if constexpr (std::is_same_v<T, float>) {
        if (!clampFloat) return v;
        if (!(v > 0.0f)) return 0.0f;
        return v > 1.0f ? 1.0f : v;
    } else {
        return roundStore<T>(v);
    }
}

// Rounding down into 32 bits; values that do not fit (and NaN) give INT_MIN, which every range
// test treats as outside. Rounding down (not toward zero) sends positions in (-1, 0) to -1,
// outside the source, as positions in (W, W + 1) go to W on the far side.
inline int floor32(double v)
{
    if (!(v > -2147483648.0 && v < 2147483648.0)) return INT_MIN;
    const int i = int(v);
    return double(i) > v ? i - 1 : i;
}

// nearestTransformBounds with left and top rounded down: the source pixels nearest-neighbour
// positions of `r` fall in.
inline RectT<int> flooredBounds(const RectT<int>& r, const DAffine& m)
{
    const RectT<int> b = nearestTransformBounds(r, m);
    if (b.isEmpty()) return b;
    PointT<double> p[4] = {m.map(double(r.left), double(r.top)), m.map(double(r.right), double(r.top)),
                           m.map(double(r.left), double(r.bottom)), m.map(double(r.right), double(r.bottom))};
    double l = p[0].x, t = p[0].y;
    for (const auto& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
    }
    return RectT<int>(l < 0.0 && double(b.left) > l ? b.left - 1 : b.left, t < 0.0 && double(b.top) > t ? b.top - 1 : b.top,
                      b.right, b.bottom);
}

inline int tileOffset(int x, int y) { return (y & (kSide - 1)) * kSide + (x & (kSide - 1)); }

// The destination tiles that R touches, numbered row by row from its top left tile.
struct TileSpan {
    int firstX, firstY, across;
    explicit TileSpan(const RectT<int>& R)
        : firstX(R.left / kSide), firstY(R.top / kSide), across((R.right - 1) / kSide - R.left / kSide + 1)
    {
    }
    int64_t count(const RectT<int>& R) const { return (int64_t((R.bottom - 1) / kSide) - firstY + 1) * across; }
    int tx(int64_t i) const { return firstX + int(i % across); }
    int ty(int64_t i) const { return firstY + int(i / across); }
};

// Calls tiles(a, b) for the tiles [a, b) of R (numbered as in TileSpan), split into parts of
// four tiles or more on the worker pool when `parallel`: small images have few tile rows, and
// rotated maps leave some rows nearly empty, so parts of whole rows would keep threads idle.
// `rows` keeps parts of about a tile row or more (bicubic tiles are long enough to share out
// by rows, and measured slower in short parts); otherwise a part takes at least `fewestTiles`
// (the last ones fewer, down to 4: parallelTaperedRanges).
// Each part writes its own destination tiles; the split depends only on R and the arguments.
// `threads`, when positive, bounds the threads the parts run on (threadsForWork).
template <typename F>
void runTiles(const RectT<int>& R, bool parallel, bool rows, const F& tiles, int64_t fewestTiles = 4, int threads = 0)
{
    const TileSpan span(R);
    const int64_t count = span.count(R);
    const int64_t kGrain = rows ? std::max(1, 8 / span.across) * int64_t(span.across) : std::max<int64_t>(1, fewestTiles);
    if (!parallel || count <= kGrain) {
        tiles(0, count);
        return;
    }
    const auto part = [&](int64_t a, int64_t b) {
        const DataChannel::ReleaseBatch releases;  // the zero tiles replaced by the part's writers
        tiles(a, b);
    };
    if (rows) parallelRanges(count, kGrain, 256, part, threads);
    else parallelTaperedRanges(count, kGrain, 4, part, threads);
}

// How runChannelTiles cuts the tiles of R: parts of `grain` tiles (at least the fewest asked
// for, and at most about 256 parts of every channel), the first `tail` tiles handed out last in
// parts of one channel: about two parts per thread, whole parts, at most half the tiles.
struct ChannelCut {
    int64_t grain = 1;
    int64_t tail = 0;
};

inline ChannelCut channelCut(const RectT<int>& R, int channels, int64_t fewestTiles, int threads)
{
    const int64_t count = TileSpan(R).count(R);
    ChannelCut cut;
    cut.grain = std::max<int64_t>({1, fewestTiles, (count + 255) / 256});
    const int64_t wanted = (2 * int64_t(threads) * cut.grain + channels - 1) / channels;
    cut.tail = std::min(count / 2 / cut.grain, (wanted + cut.grain - 1) / cut.grain) * cut.grain;
    return cut;
}

// Calls tiles(a, b, 0, channels) for the tiles [a, b) of R (numbered as in TileSpan) in parts of
// cut.grain tiles, from cut.tail on, then tiles(a, b, c, 1) for the tiles before it in parts of
// cut.grain tiles of one channel c, one channel after another: the threads run out of work
// closer together, and only those last parts pay for each tile's set-up once per channel. Each
// part writes its own destination tiles of its channels. `threads` as in runTiles.
template <typename F>
void runChannelTiles(const RectT<int>& R, int channels, const F& tiles, const ChannelCut& cut, int threads = 0)
{
    const int64_t count = TileSpan(R).count(R), grain = cut.grain, tail = cut.tail;
    const int64_t headParts = (count - tail + grain - 1) / grain, tailBlocks = tail / grain;
    WorkerPool::instance().forEach(headParts + tailBlocks * channels, [&](int64_t k) {
        const DataChannel::ReleaseBatch releases;  // the zero tiles replaced by the part's writers
        if (k < headParts) {
            const int64_t a = tail + k * grain;
            tiles(a, std::min(count, a + grain), 0, channels);
        } else {
            const int64_t j = k - headParts, a = j % tailBlocks * grain;
            tiles(a, a + grain, int(j / tailBlocks), 1);
        }
    }, -1, threads);
}

// Calls whose tiles make fewer parts than this per thread take parts by channel too.
constexpr int64_t kChannelPartsBelow = 8;

// The buffers of one call's parts, handed from a part that has ended to the next that starts:
// parts reuse the memory (and its pages) instead of allocating and faulting in their own. When
// the call ends its buffers go to a shelf kept for the next call of the same kind (at most
// kShelved sets, each set of at most kShelvedBytes; `S::forget()` drops what the set keeps from
// the call, such as tables keyed by tile without the map, and answers its bytes): the tables of
// a 1 Mpx call's parts were new heap blocks every call, and faulting their pages in cost about
// a twentieth of a five-thread call.
template <typename S>
class alignas(64) PartBuffers {
    struct Node {
        S buffers;
        std::unique_ptr<Node> next;
    };
    static constexpr int kShelved = 16;
    static constexpr size_t kShelvedBytes = size_t(1) << 20;
    struct Shelf {
        std::atomic<uint32_t> lock{0};
        std::unique_ptr<Node> top;
        int count = 0;
    };
    static Shelf& shelf()
    {
        static Shelf s;
        return s;
    }

public:
    PartBuffers() = default;
    PartBuffers(const PartBuffers&) = delete;
    PartBuffers& operator=(const PartBuffers&) = delete;
    ~PartBuffers()
    {
        if (!pyramidPathOptions().keptPartBuffers) return;
        Shelf& kept = shelf();
        while (m_free) {
            std::unique_ptr<Node> node = std::move(m_free);
            m_free = std::move(node->next);
            if (node->buffers.forget() > kShelvedBytes) continue;
            const SpinLockGuard lock(kept.lock);
            if (kept.count >= kShelved) break;
            node->next = std::move(kept.top);
            kept.top = std::move(node);
            ++kept.count;
        }
    }

    class Lease {
    public:
        explicit Lease(PartBuffers& owner) : m_owner(owner), m_node(owner.take()) {}
        ~Lease() { m_owner.give(std::move(m_node)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        S* operator->() const { return &m_node->buffers; }

    private:
        PartBuffers& m_owner;
        std::unique_ptr<Node> m_node;
    };

private:
    std::unique_ptr<Node> take()
    {
        {
            const SpinLockGuard lock(m_lock);
            if (m_free) {
                std::unique_ptr<Node> node = std::move(m_free);
                m_free = std::move(node->next);
                return node;
            }
        }
        if (pyramidPathOptions().keptPartBuffers) {
            Shelf& kept = shelf();
            const SpinLockGuard lock(kept.lock);
            if (kept.top) {
                std::unique_ptr<Node> node = std::move(kept.top);
                kept.top = std::move(node->next);
                --kept.count;
                return node;
            }
        }
        return std::make_unique<Node>();
    }
    void give(std::unique_ptr<Node> node) noexcept
    {
        const SpinLockGuard lock(m_lock);
        node->next = std::move(m_free);
        m_free = std::move(node);
    }

    // Held for a pointer exchange only: a mutex here was met by the parts of a 1 Mpx call on
    // five threads often enough to cost futex waits and wake-ups.
    std::atomic<uint32_t> m_lock{0};
    std::unique_ptr<Node> m_free;
    // The lock's line is written by every part's start and end: it holds nothing else, so that
    // the parts' reads of the caller's frame around it (the call's map, spans and tables) do not
    // bring it to their processors and away from the next part's lease.
    char m_padding[48];
};
static_assert(sizeof(PartBuffers<int>) == 64);

// The bytes a vector holds.
template <typename V>
size_t heldBytes(const V& v)
{
    return v.capacity() * sizeof(typename V::value_type);
}

bool inside(const RectT<int>& r, int w, int h) { return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h; }

[[maybe_unused]] void fillPart(DataChannel& dst, int n, const RectT<int>& part, const void* value)
{
    const RectT<int> whole = dst.tileRect(n) & dst.bounds();
    if (part == whole) dst.tileFill(n, value);
    else dst.fillRect(part, value);
}

inline int64_t area(const RectT<int>& r) { return int64_t(r.width()) * r.height(); }

// Footprint, box sizes and limits of the bilinear and bicubic kernels.
struct Scale {
    // The largest box side: twice it (the bicubic margin) and a block side plus it stay in int.
    static constexpr int kMaxBox = 1 << 29;
    double ux = 1, uy = 1;
    int bx = 1, by = 1;
    bool boxed = false;
    double divX = 1, divY = 1;

    Scale(const DAffine& m, int, int)
    {
        ux = std::sqrt(m.m11 * m.m11 + m.m12 * m.m12);
        uy = std::sqrt(m.m21 * m.m21 + m.m22 * m.m22);
        // The footprint's whole pixels, also where they exceed the source's extent (a box then
        // reaches past the source, which changes which pixels lie within a box of it and their
        // block positions): limited only so that the margins and box sums stay in int.
        auto box = [](double u) {
            if (!(u >= 1.0)) return 1;
            return int(std::min(std::trunc(u), double(kMaxBox)));
        };
        bx = box(ux);
        by = box(uy);
        boxed = bx > 1 || by > 1;
        divX = boxed ? double(bx) : 1.0;
        divY = boxed ? double(by) : 1.0;
    }

    // The source block of a tile: S widened by (mx, my) and, when boxed, aligned to the box grid.
    RectT<int> block(const RectT<int>& S, int mx, int my) const
    {
        int64_t l = int64_t(S.left) - mx, t = int64_t(S.top) - my, r = int64_t(S.right) + mx, b = int64_t(S.bottom) + my;
        if (boxed) {
            if (bx >= 2) {
                if (l % bx > 0) l -= l % bx;
                if (r % bx > 0) r += bx - r % bx;
            }
            if (by >= 2) {
                if (t % by > 0) t -= t % by;
                if (b % by > 0) b += by - b % by;
            }
        }
        auto c = [](int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2)); };
        return RectT<int>(c(l), c(t), c(r), c(b));
    }
};

// Coverage along one axis of a footprint of `u` centred on `s` over [0, extent).
inline float coverage(double s, double u, int extent)
{
    float a = 0.0f;
    const float t0 = float(s - u * 0.5);
    if (t0 < 0.0f) a = float((0.0 - double(t0)) / u);
    const float t1 = float(s + u * 0.5);
    if (t1 > float(extent)) a = float((double(t1) - double(extent)) / u);
    return std::clamp(1.0f - a, 0.0f, 1.0f);
}

inline void floorSplit(float u, int& i, float& f)
{
    if (!(u > -2147483000.0f && u < 2147483000.0f)) {
        i = INT_MIN / 2;
        f = 0.0f;
        return;
    }
    i = int(u);
    f = u - float(i);
    if (f < 0.0f) {
        f += 1.0f;
        i -= 1;
    }
}

// The first pixel centre of P mapped through m and the steps to the next pixel along a row and
// down a column (zero along a side one pixel long), for nearest-neighbour stepping.
struct PixelSteps {
    PointT<double> p0, dX, dY;
};

inline PixelSteps pixelSteps(const DAffine& m, const RectT<int>& P)
{
    PixelSteps s{m.map(P.left + 0.5, P.top + 0.5), PointT<double>(0, 0), PointT<double>(0, 0)};
    if (P.width() >= 2) {
        const PointT<double> pc = m.map(P.right - 0.5, P.top + 0.5);
        s.dX = PointT<double>((pc.x - s.p0.x) / (P.width() - 1), (pc.y - s.p0.y) / (P.width() - 1));
    }
    if (P.height() >= 2) {
        const PointT<double> pr = m.map(P.left + 0.5, P.bottom - 0.5);
        s.dY = PointT<double>((pr.x - s.p0.x) / (P.height() - 1), (pr.y - s.p0.y) / (P.height() - 1));
    }
    return s;
}

// Where the centre of a destination pixel falls: the source point (sx, sy) and, in a tile's block
// reduced by the box factors, the cell (iu, iv) with fractions (fu, fv).
struct SourceCell {
    double sx = 0, sy = 0;
    int iu = 0, iv = 0;
    float fu = 0, fv = 0;
};

// Maps destination pixel centres through m into a tile's block (origin (bl, bt), reduced to
// rw x rh samples). False when the source point lies outside the image widened by one box or its
// cell is beyond the block's one-sample border. Bilinear splits the block coordinate in float,
// bicubic in double.
template <Kernel K>
inline bool mapToCell(const DAffine& m, const Scale& scale, int W, int H, int bl, int bt, int rw, int rh, int x, int y,
                      SourceCell& c)
{
    const double fx = x + 0.5, fy = y + 0.5;
    c.sx = m.m11 * fx + m.m21 * fy + m.m31;
    if (!(c.sx >= -scale.bx && c.sx <= double(W) + scale.bx)) return false;
    c.sy = m.m12 * fx + m.m22 * fy + m.m32;
    if (!(c.sy >= -scale.by && c.sy <= double(H) + scale.by)) return false;
    if constexpr (K == KBilinear) {
        floorSplit(float((c.sx - 0.5 - bl) / scale.divX), c.iu, c.fu);
        floorSplit(float((c.sy - 0.5 - bt) / scale.divY), c.iv, c.fv);
    } else {
        const double u = (c.sx - 0.5 - bl) / scale.divX, vv = (c.sy - 0.5 - bt) / scale.divY;
        c.iu = int(u);
        c.fu = float(u) - float(c.iu);
        if (c.fu < 0) { c.fu += 1.0f; c.iu -= 1; }
        c.iv = int(vv);
        c.fv = float(vv) - float(c.iv);
        if (c.fv < 0) { c.fv += 1.0f; c.iv -= 1; }
    }
    return !(c.iu < -1 || c.iu > rw || c.iv < -1 || c.iv > rh);
}

}  // namespace

}  // namespace Nemro::DataStorage
