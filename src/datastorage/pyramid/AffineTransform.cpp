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

RectT<int> flooredBounds(const RectT<int>& r, const DAffine& m);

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
template <typename F>
void runTiles(const RectT<int>& R, bool parallel, bool rows, const F& tiles, int64_t fewestTiles = 4)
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
    if (rows) parallelRanges(count, kGrain, 256, part);
    else parallelTaperedRanges(count, kGrain, 4, part);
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
// part writes its own destination tiles of its channels.
template <typename F>
void runChannelTiles(const RectT<int>& R, int channels, const F& tiles, const ChannelCut& cut)
{
    const int64_t count = TileSpan(R).count(R), grain = cut.grain, tail = cut.tail;
    const int64_t headParts = (count - tail + grain - 1) / grain, tailBlocks = tail / grain;
    parallelFor(headParts + tailBlocks * channels, [&](int64_t k) {
        const DataChannel::ReleaseBatch releases;  // the zero tiles replaced by the part's writers
        if (k < headParts) {
            const int64_t a = tail + k * grain;
            tiles(a, std::min(count, a + grain), 0, channels);
        } else {
            const int64_t j = k - headParts, a = j % tailBlocks * grain;
            tiles(a, a + grain, int(j / tailBlocks), 1);
        }
    });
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

void fillPart(DataChannel& dst, int n, const RectT<int>& part, const void* value)
{
    const RectT<int> whole = dst.tileRect(n) & dst.bounds();
    if (part == whole) dst.tileFill(n, value);
    else dst.fillRect(part, value);
}

inline int64_t area(const RectT<int>& r) { return int64_t(r.width()) * r.height(); }

// Footprint, box sizes and limits of the bilinear and bicubic kernels.
struct Scale {
    double ux = 1, uy = 1;
    int bx = 1, by = 1;
    bool boxed = false;
    double divX = 1, divY = 1;

    Scale(const DAffine& m, int W, int H)
    {
        ux = std::sqrt(m.m11 * m.m11 + m.m12 * m.m12);
        uy = std::sqrt(m.m21 * m.m21 + m.m22 * m.m22);
        auto box = [](double u, int extent) {
            if (!(u >= 1.0)) return 1;
            const double limit = double(std::max(extent, 1)) + 1.0;
            return int(std::min(std::trunc(u), limit));
        };
        bx = box(ux, W);
        by = box(uy, H);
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

// The two halves of mapToCell for maps without rotation or shear (m12 = m21 = 0): the column
// part depends on x alone (the m21 term is a zero for any y) and the row part on y alone, and
// each computes exactly what mapToCell computes for its axis. A pixel maps inside exactly when
// both parts do.
template <Kernel K>
inline bool mapColumn(const DAffine& m, const Scale& scale, int W, int bl, int rw, int x, int y, SourceCell& c)
{
    const double fx = x + 0.5, fy = y + 0.5;
    c.sx = m.m11 * fx + m.m21 * fy + m.m31;
    if (!(c.sx >= -scale.bx && c.sx <= double(W) + scale.bx)) return false;
    if constexpr (K == KBilinear) {
        floorSplit(float((c.sx - 0.5 - bl) / scale.divX), c.iu, c.fu);
    } else {
        const double u = (c.sx - 0.5 - bl) / scale.divX;
        c.iu = int(u);
        c.fu = float(u) - float(c.iu);
        if (c.fu < 0) { c.fu += 1.0f; c.iu -= 1; }
    }
    return !(c.iu < -1 || c.iu > rw);
}

template <Kernel K>
inline bool mapRow(const DAffine& m, const Scale& scale, int H, int bt, int rh, int x, int y, SourceCell& c)
{
    const double fx = x + 0.5, fy = y + 0.5;
    c.sy = m.m12 * fx + m.m22 * fy + m.m32;
    if (!(c.sy >= -scale.by && c.sy <= double(H) + scale.by)) return false;
    if constexpr (K == KBilinear) {
        floorSplit(float((c.sy - 0.5 - bt) / scale.divY), c.iv, c.fv);
    } else {
        const double vv = (c.sy - 0.5 - bt) / scale.divY;
        c.iv = int(vv);
        c.fv = float(vv) - float(c.iv);
        if (c.fv < 0) { c.fv += 1.0f; c.iv -= 1; }
    }
    return !(c.iv < -1 || c.iv > rh);
}

inline bool separableMapsAllowed() { return pyramidPathOptions().fastPaths; }

// Nearest-neighbour offsets of the pixels of a destination tile part P into its source block E
// (w x h samples, row by row): entry (y - P.top) * kSide + (x - P.left) is the offset of the
// sample pixel (x, y) takes, or -1 where it takes none. The positions are those of the per-pixel
// walk: the mapped centre of P's first pixel, plus dY once per row, plus dX once per pixel, in
// doubles, rounded down by floor32 and kept when inside the block. The vector form walks four
// rows at once, one per lane, with the same additions in each lane; the rounding down and the
// limits are compared in doubles, which give the same decisions (floor32's out-of-range and
// NaN answers fall outside the block there as well). Needs w h < 2^31.
bool nearestOffsetsPlain(const PixelSteps& s, const RectT<int>& P, const RectT<int>& E, int w, int h, int32_t* idx)
{
    bool all = true;
    PointT<double> rowStart = s.p0;
    for (int y = P.top; y < P.bottom; ++y, rowStart += s.dY) {
        PointT<double> pos = rowStart;
        int32_t* o = idx + size_t(y - P.top) * kSide;
        for (int x = P.left; x < P.right; ++x, pos += s.dX) {
            int32_t k = -1;
            const int ix = floor32(pos.x), iy = floor32(pos.y);
            if (ix != INT_MIN && iy != INT_MIN) {
                const int64_t bx = int64_t(ix) - E.left, by = int64_t(iy) - E.top;
                if (bx >= 0 && bx < w && by >= 0 && by < h) k = int32_t(by * w + bx);
            }
            o[x - P.left] = k;
            all &= k >= 0;
        }
    }
    return all;
}

// The source position of the first pixel of each of a tile's `rows` rows, by the per-pixel
// walk's own additions, into rx and ry; the lanes after them, up to `lanes`, NaN (outside every
// block).
inline void nearestRowStarts(const PixelSteps& s, int rows, int lanes, double* rx, double* ry)
{
    PointT<double> rowStart = s.p0;
    for (int j = 0; j < rows; ++j, rowStart += s.dY) {
        rx[j] = rowStart.x;
        ry[j] = rowStart.y;
    }
    for (int j = rows; j < lanes; ++j) rx[j] = ry[j] = std::numeric_limits<double>::quiet_NaN();
}

__attribute__((target("avx2"))) bool nearestOffsetsAVX2(const PixelSteps& s, const RectT<int>& P, const RectT<int>& E,
                                                       int w, int h, int32_t* idx)
{
    alignas(32) double rx[kSide + 4], ry[kSide + 4];
    const int ph = P.height(), pw = P.width();
    nearestRowStarts(s, ph, kSide + 4, rx, ry);
    const __m256d dx = _mm256_set1_pd(s.dX.x), dy = _mm256_set1_pd(s.dX.y);
    const __m256d left = _mm256_set1_pd(double(E.left)), top = _mm256_set1_pd(double(E.top));
    const __m256d zero = _mm256_setzero_pd(), W = _mm256_set1_pd(double(w)), H = _mm256_set1_pd(double(h));
    const __m256d none = _mm256_set1_pd(-1.0);
    bool all = true;
    for (int j = 0; j < ph; j += 4) {
        const int lanes = (1 << std::min(4, ph - j)) - 1;
        __m256d px = _mm256_load_pd(rx + j), py = _mm256_load_pd(ry + j);
        int32_t* o0 = idx + size_t(j) * kSide;
        for (int i = 0; i < pw; ++i) {
            const __m256d bx = _mm256_sub_pd(_mm256_floor_pd(px), left);
            const __m256d by = _mm256_sub_pd(_mm256_floor_pd(py), top);
            const __m256d ok = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(bx, zero, _CMP_GE_OQ), _mm256_cmp_pd(bx, W, _CMP_LT_OQ)),
                                             _mm256_and_pd(_mm256_cmp_pd(by, zero, _CMP_GE_OQ), _mm256_cmp_pd(by, H, _CMP_LT_OQ)));
            all &= (_mm256_movemask_pd(ok) & lanes) == lanes;
            const __m128i ki = _mm256_cvttpd_epi32(_mm256_blendv_pd(none, _mm256_add_pd(_mm256_mul_pd(by, W), bx), ok));
            o0[i] = _mm_extract_epi32(ki, 0);
            if (j + 1 < ph) o0[kSide + i] = _mm_extract_epi32(ki, 1);
            if (j + 2 < ph) o0[2 * kSide + i] = _mm_extract_epi32(ki, 2);
            if (j + 3 < ph) o0[3 * kSide + i] = _mm_extract_epi32(ki, 3);
            px = _mm256_add_pd(px, dx);
            py = _mm256_add_pd(py, dy);
        }
    }
    return all;
}

// The same table eight rows at a time, one per lane of AVX-512 doubles, with the same additions
// in each lane as the per-pixel walk. The limits are compared on the positions themselves: for
// an integer bound L, floor(p) >= L exactly when p >= L and floor(p) < L + w exactly when
// p < L + w (NaN and infinities fail both as they fail after floor32), and the kept positions
// are rounded down into integers by one conversion. Eight columns' entries of the eight rows are
// transposed in registers, so that each row's eight entries are one store instead of eight.
// `Tiled`: each entry names the source tile and the sample in it instead of the block offset
// (TileTaps below), the same entries -1.
template <bool Tiled>
__attribute__((target("avx512f,avx512vl"))) bool nearestOffsetsAVX512(const PixelSteps& s, const RectT<int>& P,
                                                                      const RectT<int>& E, int w, int h, int32_t* idx,
                                                                      int sampleShift = 0)
{
    alignas(64) double rx[kSide + 8], ry[kSide + 8];
    const int ph = P.height(), pw = P.width();
    nearestRowStarts(s, ph, kSide + 8, rx, ry);
    const __m512d dx = _mm512_set1_pd(s.dX.x), dy = _mm512_set1_pd(s.dX.y);
    const __m512d left = _mm512_set1_pd(double(E.left)), right = _mm512_set1_pd(double(E.left) + double(w));
    const __m512d top = _mm512_set1_pd(double(E.top)), bottom = _mm512_set1_pd(double(E.top) + double(h));
    constexpr int kFloor = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    // Block offsets: (y - top) w + (x - left). Tile entries: x and y from the top left corner of
    // E's first tile, X and Y (below 256), then 4 (Y >> 6) + (X >> 6) from bit 16 and
    // (64 (Y & 63) + (X & 63)) << sampleShift below.
    const __m256i origin0 = _mm256_set1_epi32(Tiled ? E.left / kSide * kSide : E.left);
    const __m256i origin1 = _mm256_set1_epi32(Tiled ? E.top / kSide * kSide : E.top);
    const __m256i width = _mm256_set1_epi32(w), none = _mm256_set1_epi32(-1);
    const __m256i innerRows = _mm256_set1_epi32(0xFC0), tileRows = _mm256_set1_epi32(0x300);
    const __m128i shift = _mm_cvtsi32_si128(sampleShift);
    bool all = true;
    for (int j = 0; j < ph; j += 8) {
        const __mmask8 lanes = __mmask8((1u << std::min(8, ph - j)) - 1);
        const int rows = std::min(8, ph - j);
        __m512d px = _mm512_load_pd(rx + j), py = _mm512_load_pd(ry + j);
        int32_t* o0 = idx + size_t(j) * kSide;
        for (int i0 = 0; i0 < pw; i0 += 8) {
            const int cols = std::min(8, pw - i0);
            __m256i v[8];
            for (int c = 0; c < 8; ++c) {
                if (c >= cols) {
                    v[c] = none;
                    continue;
                }
                __mmask8 ok = _mm512_cmp_pd_mask(px, left, _CMP_GE_OQ);
                ok = _mm512_mask_cmp_pd_mask(ok, px, right, _CMP_LT_OQ);
                ok = _mm512_mask_cmp_pd_mask(ok, py, top, _CMP_GE_OQ);
                ok = _mm512_mask_cmp_pd_mask(ok, py, bottom, _CMP_LT_OQ);
                all &= (ok & lanes) == lanes;
                const __m256i X = _mm256_sub_epi32(_mm512_maskz_cvt_roundpd_epi32(ok, px, kFloor), origin0);
                const __m256i Y = _mm256_sub_epi32(_mm512_maskz_cvt_roundpd_epi32(ok, py, kFloor), origin1);
                __m256i entry;
                if constexpr (Tiled) {
                    // 0xE4: the first operand's bits where the third's are set, else the second's
                    // (X has no bits above 7).
                    const __m256i inner = _mm256_ternarylogic_epi32(_mm256_slli_epi32(Y, 6), X, innerRows, 0xE4);
                    const __m256i tile = _mm256_srli_epi32(_mm256_ternarylogic_epi32(_mm256_slli_epi32(Y, 2), X, tileRows, 0xE4), 6);
                    entry = _mm256_or_si256(_mm256_slli_epi32(tile, 16), _mm256_sll_epi32(inner, shift));
                } else {
                    entry = _mm256_add_epi32(_mm256_mullo_epi32(Y, width), X);
                }
                v[c] = _mm256_mask_blend_epi32(ok, none, entry);
                px = _mm512_add_pd(px, dx);
                py = _mm512_add_pd(py, dy);
            }
            // v[c] holds column i0 + c of the eight rows; r[k] row k of the eight columns.
            const __m256i t0 = _mm256_unpacklo_epi32(v[0], v[1]), t1 = _mm256_unpackhi_epi32(v[0], v[1]);
            const __m256i t2 = _mm256_unpacklo_epi32(v[2], v[3]), t3 = _mm256_unpackhi_epi32(v[2], v[3]);
            const __m256i t4 = _mm256_unpacklo_epi32(v[4], v[5]), t5 = _mm256_unpackhi_epi32(v[4], v[5]);
            const __m256i t6 = _mm256_unpacklo_epi32(v[6], v[7]), t7 = _mm256_unpackhi_epi32(v[6], v[7]);
            const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
            const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
            const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
            const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
            const __m256i r[8] = {_mm256_permute2x128_si256(u0, u4, 0x20), _mm256_permute2x128_si256(u1, u5, 0x20),
                                  _mm256_permute2x128_si256(u2, u6, 0x20), _mm256_permute2x128_si256(u3, u7, 0x20),
                                  _mm256_permute2x128_si256(u0, u4, 0x31), _mm256_permute2x128_si256(u1, u5, 0x31),
                                  _mm256_permute2x128_si256(u2, u6, 0x31), _mm256_permute2x128_si256(u3, u7, 0x31)};
            const __mmask8 stored = __mmask8((1u << cols) - 1);
            for (int k = 0; k < rows; ++k) _mm256_mask_storeu_epi32(o0 + size_t(k) * kSide + i0, stored, r[k]);
        }
    }
    return all;
}

// Fills idx (kSide x kSide entries) for P; false when the table cannot be used (a block of
// 2^31 samples or more), leaving the per-pixel walk to the caller. `whole` tells whether P is a
// whole tile and every one of its pixels takes a sample.
bool nearestOffsets(const DAffine& m, const RectT<int>& P, const RectT<int>& E, int w, int h, int32_t* idx, bool& whole)
{
    whole = false;
    if (!separableMapsAllowed() || int64_t(w) * int64_t(h) >= int64_t(INT32_MAX)) return false;
    const PixelSteps s = pixelSteps(m, P);
    bool all;
    if (cpuHasAVX512BWVL() && pyramidPathOptions().vectorOffsets && pyramidPathOptions().wideOffsets)
        all = nearestOffsetsAVX512<false>(s, P, E, w, h, idx);
    else if (cpuHasAVX2() && pyramidPathOptions().vectorOffsets)
        all = nearestOffsetsAVX2(s, P, E, w, h, idx);
    else
        all = nearestOffsetsPlain(s, P, E, w, h, idx);
    whole = all && P.width() == kSide && P.height() == kSide;
    return true;
}

// One channel's samples of P through the offsets, sixteen a step by AVX-512 gathers: masked
// where an offset is -1, so that those destination samples are neither read nor written. 8-bit
// and 16-bit samples are gathered as the 32 bits at their place and cut to their width, which
// reads up to 3 bytes past the last sample: the blocks have kScaledRowsRoom samples of room.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void gatherOffsetsAVX512(const RectT<int>& P, const int32_t* idx,
                                                                             const T* block, T* out)
{
    const int pw = P.width();
    const __m512i zero = _mm512_setzero_si512();
    for (int y = P.top; y < P.bottom; ++y) {
        T* o = out + tileOffset(P.left, y);
        const int32_t* k = idx + size_t(y - P.top) * kSide;
        for (int i = 0; i < pw; i += 16) {
            const __mmask16 lanes = pw - i >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (pw - i)) - 1);
            const __m512i kv = _mm512_maskz_loadu_epi32(lanes, k + i);
            const __mmask16 take = _mm512_mask_cmpge_epi32_mask(lanes, kv, zero);
            if (!take) continue;
            if constexpr (std::is_same_v<T, float>) {
                _mm512_mask_storeu_ps(o + i, take, _mm512_mask_i32gather_ps(_mm512_setzero_ps(), take, kv, block, 4));
            } else if constexpr (std::is_same_v<T, uint16_t>) {
                const __m512i g = _mm512_mask_i32gather_epi32(zero, take, kv, block, 2);
                _mm256_mask_storeu_epi16(o + i, take, _mm512_maskz_cvtepi32_epi16(take, g));
            } else {
                const __m512i g = _mm512_mask_i32gather_epi32(zero, take, kv, block, 1);
                _mm_mask_storeu_epi8(o + i, take, _mm512_maskz_cvtepi32_epi8(take, g));
            }
        }
    }
}

// One channel's samples of P through the offsets (`block` with kScaledRowsRoom samples of room).
template <typename T>
void gatherOffsets(const RectT<int>& P, const int32_t* idx, const T* block, T* out)
{
    if (cpuHasAVX512BWVL() && pyramidPathOptions().wideGathers) {
        gatherOffsetsAVX512(P, idx, block, out);
        return;
    }
    const int pw = P.width();
    for (int y = P.top; y < P.bottom; ++y) {
        T* o = out + tileOffset(P.left, y);
        const int32_t* k = idx + size_t(y - P.top) * kSide;
        for (int i = 0; i < pw; ++i)
            if (k[i] >= 0) o[i] = block[k[i]];
    }
}

// Nearest neighbour straight from the source tiles, without a copy of the block: the offset
// table's entries name a source tile of the block E (bits 16 and up: 4 (row - top row) +
// (column - left column), at most 4 x 4 tiles) and the byte of the sample in it (bits 0 to 13),
// and each channel's samples are gathered from its tiles, opened for the tile part, by offsets
// from the first one (every tile within 1 GiB of it, or the block path). 8-bit and 16-bit samples
// are gathered as the aligned 32 bits that hold them and shifted down, so that no read leaves
// the tile. For maps that read another channel than the one they write.
class TileTaps {
public:
    static constexpr int kMost = 4;

    // Whether E (inside the source) spans few enough tiles, on a processor with the gathers,
    // with read scopes on: the frames read the source under one, so that the tiles a part keeps
    // open hold no locks that a writer could wait for (the tiles are opened one by one where
    // reads take locks).
    static bool usable(const RectT<int>& E)
    {
        return cpuHasAVX512BWVL() && pyramidPathOptions().tileTaps && DataChannel::ReadScope::enabled() && pyramidPathOptions().wideOffsets &&
               pyramidPathOptions().vectorOffsets && pyramidPathOptions().wideGathers &&
               separableMapsAllowed() && (E.right - 1) / kSide - E.left / kSide < kMost &&
               (E.bottom - 1) / kSide - E.top / kSide < kMost;
    }

    // The table of P's entries; `whole` as nearestOffsets gives it.
    static void offsets(const DAffine& m, const RectT<int>& P, const RectT<int>& E, int sampleBytes, int32_t* idx, bool& whole)
    {
        const int shift = sampleBytes == 1 ? 0 : (sampleBytes == 2 ? 1 : 2);
        const bool all = nearestOffsetsAVX512<true>(pixelSteps(m, P), P, E, E.width(), E.height(), idx, shift);
        whole = all && P.width() == kSide && P.height() == kSide;
    }

    // Opens the source tiles of E in `src`; false when one lies beyond 1 GiB of the first or is
    // not aligned to 4 bytes.
    bool open(const DataChannel& src, const RectT<int>& E)
    {
        if (m_channel != &src) {
            for (DataChannel::TileReadOnly& r : m_readers) r = DataChannel::TileReadOnly(&src, -1);
            m_channel = &src;
        }
        const int tx0 = E.left / kSide, ty0 = E.top / kSide, tx1 = (E.right - 1) / kSide, ty1 = (E.bottom - 1) / kSide;
        m_base = nullptr;
        for (int i = 0; i < kMost * kMost; ++i) m_offsets[i] = 0;
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) {
                const int slot = (ty - ty0) * kMost + (tx - tx0);
                m_readers[slot].switchTo(ty * src.tilesAcross() + tx);
                const unsigned char* p = m_readers[slot].dataT<unsigned char>();
                if (!p || (reinterpret_cast<uintptr_t>(p) & 3) != 0) return false;
                if (!m_base) m_base = p;
                const int64_t d = int64_t(reinterpret_cast<intptr_t>(p) - reinterpret_cast<intptr_t>(m_base));
                if (d < -(int64_t(1) << 30) || d > (int64_t(1) << 30)) return false;
                m_offsets[slot] = int32_t(d);
            }
        return true;
    }

    template <typename T>
    void gather(const RectT<int>& P, const int32_t* idx, T* out) const;

private:
    const DataChannel* m_channel = nullptr;
    DataChannel::TileReadOnly m_readers[kMost * kMost];
    alignas(64) int32_t m_offsets[kMost * kMost] = {};
    const unsigned char* m_base = nullptr;
};

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void tileTapsAVX512(const RectT<int>& P, const int32_t* idx,
                                                                        const unsigned char* base, const int32_t* tileOffsets,
                                                                        T* out)
{
    const int pw = P.width();
    const __m512i zero = _mm512_setzero_si512(), tiles = _mm512_load_si512(tileOffsets);
    const __m512i bytes = _mm512_set1_epi32(0x3FFC), low = _mm512_set1_epi32(3);
    for (int y = P.top; y < P.bottom; ++y) {
        T* o = out + tileOffset(P.left, y);
        const int32_t* k = idx + size_t(y - P.top) * kSide;
        for (int i = 0; i < pw; i += 16) {
            const __mmask16 lanes = pw - i >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (pw - i)) - 1);
            const __m512i kv = _mm512_maskz_loadu_epi32(lanes, k + i);
            const __mmask16 take = _mm512_mask_cmpge_epi32_mask(lanes, kv, zero);
            if (!take) continue;
            // (The zero-masked forms with every lane kept: the plain ones leave GCC 12 warning of
            // their undefined pass-through operand.)
            const __m512i at = _mm512_add_epi32(_mm512_maskz_permutexvar_epi32(0xFFFF, _mm512_maskz_srli_epi32(0xFFFF, kv, 16), tiles),
                                                _mm512_and_si512(kv, bytes));
            if constexpr (std::is_same_v<T, float>) {
                _mm512_mask_storeu_ps(o + i, take, _mm512_mask_i32gather_ps(_mm512_setzero_ps(), take, at, base, 1));
            } else {
                const __m512i g = _mm512_maskz_srlv_epi32(0xFFFF, _mm512_mask_i32gather_epi32(zero, take, at, base, 1),
                                                          _mm512_maskz_slli_epi32(0xFFFF, _mm512_and_si512(kv, low), 3));
                if constexpr (std::is_same_v<T, uint16_t>)
                    _mm256_mask_storeu_epi16(o + i, take, _mm512_maskz_cvtepi32_epi16(take, g));
                else
                    _mm_mask_storeu_epi8(o + i, take, _mm512_maskz_cvtepi32_epi8(take, g));
            }
        }
    }
}

template <typename T>
void TileTaps::gather(const RectT<int>& P, const int32_t* idx, T* out) const
{
    tileTapsAVX512<T>(P, idx, m_base, m_offsets, out);
}

// Four bilinear samples of one row of an axis-aligned map, every tap inside the block: the
// per-pixel sum ((((0 + w00 a) + w10 b) + w01 c) + w11 d) with w00 = (1 - fu)(1 - fv), w10 =
// fu (1 - fv), w01 = (1 - fu) fv, w11 = fu fv, in the same order per lane, then stored as
// roundStore does. Taps i0 and i1 of each pixel in rows r0 and r1.
template <typename T>
inline void bilinearFour(const float* r0, const float* r1, const int* i0, const int* i1, const float* fu, const float* gu,
                         float fv, float gv, T* o)
{
    auto gather = [&](const float* r, const int* i) { return _mm_setr_ps(r[i[0]], r[i[1]], r[i[2]], r[i[3]]); };
    const __m128 f = _mm_loadu_ps(fu), g = _mm_loadu_ps(gu), FV = _mm_set1_ps(fv), GV = _mm_set1_ps(gv);
    __m128 sum = _mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(_mm_mul_ps(g, GV), gather(r0, i0)));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(f, GV), gather(r0, i1)));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(g, FV), gather(r1, i0)));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(f, FV), gather(r1, i1)));
    if constexpr (std::is_same_v<T, float>) {
        _mm_storeu_ps(o, sum);
    } else {
        // Negative sums (and NaN) go to 0 as roundStore sends them.
        const __m128 r = _mm_min_ps(_mm_max_ps(_mm_add_ps(sum, _mm_set1_ps(0.5f)), _mm_setzero_ps()),
                                    _mm_set1_ps(float(fullValue<T>())));
        alignas(16) int32_t v[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(v), _mm_cvttps_epi32(r));
        for (int k = 0; k < 4; ++k) o[k] = T(v[k]);
    }
}

// Bilinear rows of integer samples whose fractions are whole steps of 1/kOne (kOne = 256 for
// 8-bit, 16 for 16-bit samples), the halves and quarters of scaling by 2 among them. Then each
// weight of the float sum is a multiple of 1/kOne^2, and every product and partial sum of
// ((((0 + w00 a) + w10 b) + w01 c) + w11 d) is a multiple of 1/kOne^2 below 2^24/kOne^2: exact
// in float, so the sum is N / kOne^2 with N = (kOne - m)((kOne - k) a + k b) + m((kOne - k) c +
// k d), and the rounding store gives floor((N + kOne^2/2) / kOne^2). Here N is formed by rows:
// h = (kOne - k) r[i0] + k r[i1] once per source row and column, then the two rows of each
// destination row, in float on exact integers (the same N, so the same bits as the float sum).
// The row sums h of eight columns at a time from a 16-byte window of an 8-bit source row: the
// taps of the columns of group q lie within base[q] .. base[q] + 15 and are picked by byte
// shuffles into 16-bit lanes; (kOne - k) a + k b <= 256 * 255 fits 16 bits unsigned.
__attribute__((target("ssse3"))) void bilinearRowSumsSSSE3(const uint8_t* r, const uint8_t (*m0)[16],
                                                           const uint8_t (*m1)[16], const int* base, const int16_t* g,
                                                           const int16_t* k, int groups, float* h)
{
    const __m128i zero = _mm_setzero_si128();
    for (int q = 0; q < groups; ++q) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + base[q]));
        const __m128i a = _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(m0[q])));
        const __m128i b = _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(m1[q])));
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, _mm_load_si128(reinterpret_cast<const __m128i*>(g + 8 * q))),
                                          _mm_mullo_epi16(b, _mm_load_si128(reinterpret_cast<const __m128i*>(k + 8 * q))));
        _mm_store_ps(h + 8 * q, _mm_cvtepi32_ps(_mm_unpacklo_epi16(sum, zero)));
        _mm_store_ps(h + 8 * q + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(sum, zero)));
    }
}

template <typename T>
struct ExactBilinear {
    static constexpr float kOne = sizeof(T) == 1 ? 256.0f : 16.0f;
    static constexpr bool kUsable = std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>;

    // The fraction in steps of 1/kOne, or -1 when it has finer bits (f * kOne is exact).
    static float steps(float f)
    {
        const float k = f * kOne;
        return (k >= 0.0f && k < kOne && k == std::floor(k)) ? k : -1.0f;
    }

    float k[kSide] = {}, g[kSide] = {};
    int i0[kSide] = {}, i1[kSide] = {};
    int count = 0;
    // The byte-shuffle form (8-bit samples with SSSE3).
    bool shuffled = false;
    alignas(16) uint8_t m0[kSide / 8][16], m1[kSide / 8][16];
    int base[kSide / 8];
    alignas(16) int16_t gw[kSide], kw[kSide];
    // Row sums of two source rows (one pair per channel).
    struct Rows {
        struct Slot {
            int row = INT_MIN;
            alignas(16) float h[kSide];
        } slots[2];
        void reset() { slots[0].row = slots[1].row = INT_MIN; }
    } rows;

    // The columns (taps i0, i1 and fractions fu); only those with `use` set need exact steps
    // (the others are given weight 0 on tap 0 and their results are not used). False when a
    // used column has finer steps.
    bool setColumns(const int* a, const int* b, const float* fu, const bool* use, int n)
    {
        count = n;
        for (int i = 0; i < n; ++i) {
            const float q = use ? (use[i] ? steps(fu[i]) : 0.0f) : steps(fu[i]);
            if (q < 0.0f) return false;
            const bool on = !use || use[i];
            k[i] = on ? q : 0.0f;
            g[i] = on ? kOne - q : 0.0f;
            i0[i] = on ? a[i] : 0;
            i1[i] = on ? b[i] : 0;
        }
        for (int i = n; i < kSide; ++i) k[i] = g[i] = 0.0f, i0[i] = i1[i] = 0;
        rows.reset();
        shuffled = false;
        if constexpr (std::is_same_v<T, uint8_t>) {
            if (!cpuHasSSSE3() || !pyramidPathOptions().shuffledRows) return true;
            // Groups of eight columns whose used taps lie within 16 bytes (unused columns read
            // the group's first byte with weight 0). Rows are read 16 bytes from the group's
            // first tap: the caller leaves that much room after the block.
            for (int q = 0; q * 8 < kSide; ++q) {
                int lo = INT_MAX, hi = INT_MIN;
                for (int i = 8 * q; i < 8 * q + 8; ++i)
                    if (g[i] != 0.0f || k[i] != 0.0f) lo = std::min(lo, i0[i]), hi = std::max(hi, i1[i]);
                if (lo == INT_MAX) lo = hi = 0;
                if (hi - lo > 15) return true;
                base[q] = lo;
                for (int i = 8 * q; i < 8 * q + 8; ++i) {
                    const bool on = g[i] != 0.0f || k[i] != 0.0f;
                    m0[q][2 * (i - 8 * q)] = uint8_t(on ? i0[i] - lo : 0);
                    m1[q][2 * (i - 8 * q)] = uint8_t(on ? i1[i] - lo : 0);
                    m0[q][2 * (i - 8 * q) + 1] = m1[q][2 * (i - 8 * q) + 1] = 0x80;  // zero high byte
                    gw[i] = int16_t(g[i]);
                    kw[i] = int16_t(k[i]);
                }
            }
            shuffled = true;
        }
        return true;
    }

    // h of source row `row` (samples r), kept in one of two slots; `keep` names the row whose
    // slot must stay.
    const float* rowSums(int row, const T* r, int keep) { return rowSums(rows, row, r, keep); }
    const float* rowSums(Rows& pair, int row, const T* r, int keep) const
    {
        auto& slots = pair.slots;
        if (slots[0].row == row) return slots[0].h;
        if (slots[1].row == row) return slots[1].h;
        auto& s = slots[slots[0].row == keep ? 1 : 0];
        s.row = row;
        if constexpr (std::is_same_v<T, uint8_t>) {
            if (shuffled) {
                bilinearRowSumsSSSE3(r, m0, m1, base, gw, kw, kSide / 8, s.h);
                return s.h;
            }
        }
        for (int i = 0; i < count; ++i) s.h[i] = g[i] * float(r[i0[i]]) + k[i] * float(r[i1[i]]);
        for (int i = count; i < kSide; ++i) s.h[i] = 0.0f;
        return s.h;
    }

    // Destination row (kSide samples, the first `count` used) from the row sums of source rows
    // iv and iv + 1 with row fraction m steps.
    void store(const float* h0, const float* h1, float m, T* row) const
    {
        constexpr float half = kOne * kOne * 0.5f, scale = 1.0f / (kOne * kOne);
        const __m128 a = _mm_set1_ps(kOne - m), b = _mm_set1_ps(m), hv = _mm_set1_ps(half), sc = _mm_set1_ps(scale);
        for (int i = 0; i < count; i += 8) {
            const __m128 n0 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, _mm_load_ps(h0 + i)), _mm_mul_ps(b, _mm_load_ps(h1 + i))), hv);
            const __m128 n1 =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, _mm_load_ps(h0 + i + 4)), _mm_mul_ps(b, _mm_load_ps(h1 + i + 4))), hv);
            const __m128i v0 = _mm_cvttps_epi32(_mm_mul_ps(n0, sc)), v1 = _mm_cvttps_epi32(_mm_mul_ps(n1, sc));
            if constexpr (std::is_same_v<T, uint8_t>) {
                const __m128i w = _mm_packs_epi32(v0, v1);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(w, w));
            } else {
                const __m128i flip = _mm_set1_epi32(32768);
                const __m128i w = _mm_packs_epi32(_mm_sub_epi32(v0, flip), _mm_sub_epi32(v1, flip));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_xor_si128(w, _mm_set1_epi16(int16_t(0x8000))));
            }
        }
    }
};

// Bilinear samples of rotated, sheared and scaled maps eight pixels at a time (AVX2). Each lane
// computes what the per-pixel loop of the stepped path computes: from the block coordinates u and
// v (floats), the cell int(u), int(v) limited to the block, the fractions u - float(int(u)) and
// v - float(int(v)), the weights (1 - fu)(1 - fv), fu (1 - fv), (1 - fu) fv, fu fv and the sum
// ((((0 + w00 a) + w10 b) + w01 c) + w11 d) of the samples as floats, in that order, stored as
// roundStore does. Integer samples are gathered as the pair (i, i + 1) of one 32-bit read (the
// second replaced by the first where the column is limited to the last one); the block has room
// for a read past its last sample.

// The eight-pixel kernels serve blocks whose sample offsets fit 32 bits.
inline bool gatheredRowsAllowed(int rh, int stride)
{
    return cpuHasAVX2() && pyramidPathOptions().gatheredRows && int64_t(rh) * int64_t(stride) < (int64_t(1) << 30);
}

template <typename T>
__attribute__((target("avx2"), always_inline)) inline void storeEight(__m256 sum, T* o)
{
    if constexpr (std::is_same_v<T, float>) {
        _mm256_storeu_ps(o, sum);
    } else {
        // Negative sums (and NaN) go to 0 as roundStore sends them.
        const __m256 r = _mm256_min_ps(_mm256_max_ps(_mm256_add_ps(sum, _mm256_set1_ps(0.5f)), _mm256_setzero_ps()),
                                       _mm256_set1_ps(float(fullValue<T>())));
        const __m256i v = _mm256_cvttps_epi32(r);
        const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
        if constexpr (std::is_same_v<T, uint8_t>) {
            const __m128i w = _mm_packs_epi32(lo, hi);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(w, w));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi32(lo, hi));
        }
    }
}

// The taps of eight pixels of one channel block as floats: (iu, row0), (x1, row0), (iu, row1),
// (x1, row1), where row0 and row1 are the offsets of the two rows and x1 is iu + 1 but where
// `lastColumn` is set (there x1 = iu).
template <typename T>
__attribute__((target("avx2"), always_inline)) inline void tapsEight(const T* block, __m256i iu, __m256i x1, __m256i row0,
                                                                     __m256i row1, __m256i lastColumn, __m256& a, __m256& b,
                                                                     __m256& d0, __m256& d1)
{
    if constexpr (std::is_same_v<T, float>) {
        a = _mm256_i32gather_ps(block, _mm256_add_epi32(row0, iu), 4);
        b = _mm256_i32gather_ps(block, _mm256_add_epi32(row0, x1), 4);
        d0 = _mm256_i32gather_ps(block, _mm256_add_epi32(row1, iu), 4);
        d1 = _mm256_i32gather_ps(block, _mm256_add_epi32(row1, x1), 4);
    } else {
        constexpr int bits = 8 * int(sizeof(T));
        const __m256i mask = _mm256_set1_epi32((1 << bits) - 1);
        const int* base = reinterpret_cast<const int*>(block);
        const __m256i g0 = _mm256_i32gather_epi32(base, _mm256_add_epi32(row0, iu), int(sizeof(T)));
        const __m256i g1 = _mm256_i32gather_epi32(base, _mm256_add_epi32(row1, iu), int(sizeof(T)));
        const __m256i a0 = _mm256_and_si256(g0, mask), a1 = _mm256_and_si256(g1, mask);
        const __m256i b0 = _mm256_blendv_epi8(_mm256_and_si256(_mm256_srli_epi32(g0, bits), mask), a0, lastColumn);
        const __m256i b1 = _mm256_blendv_epi8(_mm256_and_si256(_mm256_srli_epi32(g1, bits), mask), a1, lastColumn);
        a = _mm256_cvtepi32_ps(a0);
        b = _mm256_cvtepi32_ps(b0);
        d0 = _mm256_cvtepi32_ps(a1);
        d1 = _mm256_cvtepi32_ps(b1);
    }
}

// The bilinear sums of eight pixels of one channel block from the taps above.
template <typename T>
__attribute__((target("avx2"), always_inline)) inline __m256 sumEight(const T* block, __m256i iu, __m256i x1, __m256i row0,
                                                                      __m256i row1, __m256i lastColumn, __m256 w00,
                                                                      __m256 w10, __m256 w01, __m256 w11)
{
    __m256 a, b, d0, d1;
    tapsEight<T>(block, iu, x1, row0, row1, lastColumn, a, b, d0, d1);
    __m256 sum = _mm256_add_ps(_mm256_setzero_ps(), _mm256_mul_ps(w00, a));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(w10, b));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(w01, d0));
    return _mm256_add_ps(sum, _mm256_mul_ps(w11, d1));
}

// The pixels [0, count & ~7) of one destination row: u and v per pixel, NC channel blocks of
// `stride` samples a row (rw x rh used), outs[c] the row's first output sample of channel c.
template <typename T, int NC>
__attribute__((target("avx2"))) void bilinearGatherRowAVX2(const float* U, const float* V, int count, int rw, int rh,
                                                           int stride, const T* const* blocks, T* const* outs, int at)
{
    const __m256i zero = _mm256_setzero_si256(), oneI = _mm256_set1_epi32(1);
    const __m256i lastX = _mm256_set1_epi32(rw - 1), lastY = _mm256_set1_epi32(rh - 1), strideV = _mm256_set1_epi32(stride);
    const __m256 one = _mm256_set1_ps(1.0f);
    for (int i = 0; i + 8 <= count; i += 8) {
        const __m256 u = _mm256_loadu_ps(U + i), v = _mm256_loadu_ps(V + i);
        const __m256i iuRaw = _mm256_cvttps_epi32(u), ivRaw = _mm256_cvttps_epi32(v);
        const __m256 fu = _mm256_sub_ps(u, _mm256_cvtepi32_ps(iuRaw)), fv = _mm256_sub_ps(v, _mm256_cvtepi32_ps(ivRaw));
        const __m256i iu = _mm256_min_epi32(_mm256_max_epi32(iuRaw, zero), lastX);
        const __m256i iv = _mm256_min_epi32(_mm256_max_epi32(ivRaw, zero), lastY);
        const __m256i x1 = _mm256_min_epi32(_mm256_add_epi32(iu, oneI), lastX);
        const __m256i y1 = _mm256_min_epi32(_mm256_add_epi32(iv, oneI), lastY);
        const __m256 gu = _mm256_sub_ps(one, fu), gv = _mm256_sub_ps(one, fv);
        const __m256 w00 = _mm256_mul_ps(gu, gv), w10 = _mm256_mul_ps(fu, gv);
        const __m256 w01 = _mm256_mul_ps(gu, fv), w11 = _mm256_mul_ps(fu, fv);
        const __m256i row0 = _mm256_mullo_epi32(iv, strideV), row1 = _mm256_mullo_epi32(y1, strideV);
        const __m256i lastColumn = _mm256_cmpeq_epi32(x1, iu);
        for (int c = 0; c < NC; ++c)
            storeEight<T>(sumEight<T>(blocks[c], iu, x1, row0, row1, lastColumn, w00, w10, w01, w11), outs[c] + at + i);
    }
}

// The same sixteen pixels at a time with AVX-512 (the same lanes' arithmetic). GCC 12's AVX-512
// headers warn of their own undefined-vector idiom when inlined here (clang has no such warning
// group).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

template <typename T, int NC>
__attribute__((target("avx512f,avx512bw,avx512vl"))) int bilinearGatherRowAVX512(const float* U, const float* V, int count,
                                                                                int rw, int rh, int stride,
                                                                                const T* const* blocks, T* const* outs, int at)
{
    const __m512i zero = _mm512_setzero_si512(), oneI = _mm512_set1_epi32(1);
    const __m512i lastX = _mm512_set1_epi32(rw - 1), lastY = _mm512_set1_epi32(rh - 1), strideV = _mm512_set1_epi32(stride);
    const __m512 one = _mm512_set1_ps(1.0f), half = _mm512_set1_ps(0.5f), full = _mm512_set1_ps(float(fullValue<T>()));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512 u = _mm512_loadu_ps(U + i), v = _mm512_loadu_ps(V + i);
        const __m512i iuRaw = _mm512_cvttps_epi32(u), ivRaw = _mm512_cvttps_epi32(v);
        const __m512 fu = _mm512_sub_ps(u, _mm512_cvtepi32_ps(iuRaw)), fv = _mm512_sub_ps(v, _mm512_cvtepi32_ps(ivRaw));
        const __m512i iu = _mm512_min_epi32(_mm512_max_epi32(iuRaw, zero), lastX);
        const __m512i iv = _mm512_min_epi32(_mm512_max_epi32(ivRaw, zero), lastY);
        const __m512i x1 = _mm512_min_epi32(_mm512_add_epi32(iu, oneI), lastX);
        const __m512i y1 = _mm512_min_epi32(_mm512_add_epi32(iv, oneI), lastY);
        const __m512 gu = _mm512_sub_ps(one, fu), gv = _mm512_sub_ps(one, fv);
        const __m512 w00 = _mm512_mul_ps(gu, gv), w10 = _mm512_mul_ps(fu, gv);
        const __m512 w01 = _mm512_mul_ps(gu, fv), w11 = _mm512_mul_ps(fu, fv);
        const __m512i row0 = _mm512_mullo_epi32(iv, strideV), row1 = _mm512_mullo_epi32(y1, strideV);
        const __m512i k00 = _mm512_add_epi32(row0, iu), k01 = _mm512_add_epi32(row1, iu);
        const __mmask16 lastColumn = _mm512_cmpeq_epi32_mask(x1, iu);
        for (int c = 0; c < NC; ++c) {
            __m512 a, b, d0, d1;
            if constexpr (std::is_same_v<T, float>) {
                const float* f = blocks[c];
                a = _mm512_i32gather_ps(k00, f, 4);
                b = _mm512_i32gather_ps(_mm512_add_epi32(row0, x1), f, 4);
                d0 = _mm512_i32gather_ps(k01, f, 4);
                d1 = _mm512_i32gather_ps(_mm512_add_epi32(row1, x1), f, 4);
            } else {
                constexpr int bits = 8 * int(sizeof(T));
                const __m512i mask = _mm512_set1_epi32((1 << bits) - 1);
                const __m512i g0 = _mm512_i32gather_epi32(k00, blocks[c], int(sizeof(T)));
                const __m512i g1 = _mm512_i32gather_epi32(k01, blocks[c], int(sizeof(T)));
                const __m512i a0 = _mm512_and_si512(g0, mask), a1 = _mm512_and_si512(g1, mask);
                const __m512i b0 = _mm512_mask_blend_epi32(lastColumn, _mm512_and_si512(_mm512_srli_epi32(g0, bits), mask), a0);
                const __m512i b1 = _mm512_mask_blend_epi32(lastColumn, _mm512_and_si512(_mm512_srli_epi32(g1, bits), mask), a1);
                a = _mm512_cvtepi32_ps(a0);
                b = _mm512_cvtepi32_ps(b0);
                d0 = _mm512_cvtepi32_ps(a1);
                d1 = _mm512_cvtepi32_ps(b1);
            }
            __m512 sum = _mm512_add_ps(_mm512_setzero_ps(), _mm512_mul_ps(w00, a));
            sum = _mm512_add_ps(sum, _mm512_mul_ps(w10, b));
            sum = _mm512_add_ps(sum, _mm512_mul_ps(w01, d0));
            sum = _mm512_add_ps(sum, _mm512_mul_ps(w11, d1));
            T* o = outs[c] + at + i;
            if constexpr (std::is_same_v<T, float>) {
                _mm512_storeu_ps(o, sum);
            } else {
                // Negative sums (and NaN) go to 0 as roundStore sends them.
                const __m512i r = _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(_mm512_add_ps(sum, half), _mm512_setzero_ps()), full));
                if constexpr (std::is_same_v<T, uint8_t>) _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm512_cvtepi32_epi8(r));
                else _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm512_cvtepi32_epi16(r));
            }
        }
    }
    return i;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// GCC 12's AVX-512 headers warn of their own undefined-vector idiom here too.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Bilinear rows of axis-aligned maps (no rotation or shear) sixteen pixels a step with AVX-512.
// Every destination row of a tile reads the same source columns, so the two taps of each column
// are picked once per source row from a window of 32 samples (converted to float as the per-pixel
// sum converts them) and kept for the destination rows that read that row; then each lane forms
// w00 = (1 - fu)(1 - fv), w10 = fu (1 - fv), w01 = (1 - fu) fv, w11 = fu fv and the sum
// ((((0 + w00 a) + w10 b) + w01 c) + w11 d) in that order, stored as roundStore does: the bits of
// the per-pixel loop for every sample type and every fraction. Columns whose taps of a group of
// sixteen span more than the window keep the tile on the paths before.
// Integer samples whose column and row fractions are all quarters (0, 1/4, 1/2, 3/4: maps by 2,
// shifted by whole or half pixels, flipped) take integer rows there: every float product and
// partial sum of those rows is exact (a multiple of 1/16 below 2^20), so with weights in
// sixteenths the sum plus a half truncated is (S + 8) >> 4 of the integer sum S, halves rounded
// up, and the integer rows give the same bits.

// Room the windows may read past a block's last sample.
constexpr size_t kScaledRowsRoom = 32;

// The column (or row) tables of a tile part of an axis-aligned map: for each destination column
// (row), what mapColumn (mapRow) gives it: the source coordinate s, the cell i and fraction f, and
// whether it maps inside (ok).
struct AxisTable {
    alignas(32) double s[kSide];
    alignas(32) int32_t i[kSide];
    alignas(32) float f[kSide];
    bool ok[kSide];
};

// The column tables of a tile part (they depend on its columns and its block's left edge alone).
// Groups of 16 columns with windows of 32 samples under AVX-512 (`wide`), else groups of 8 with
// windows of 16 under AVX2.
struct ScaledRows {
    alignas(64) int32_t idx0[kSide], idx1[kSide];  // taps within their group's window
    alignas(64) float fu[kSide], gu[kSide];
    int base[kSide / 8] = {};
    uint16_t use[kSide / 8] = {};  // the columns a group writes
    int groups = 0;
    bool wide = false;
    // Every group's taps lie within the first 16 samples of its window (wide groups of maps that
    // enlarge by about 2 or more): the taps come from one conversion of 16 samples.
    bool narrow = false;
    // The integer rows of quarter fractions: every used column's fraction is a quarter and its
    // weight one less it. The sixteen-column form's tables: 8-bit, tap indices into the 16-bit
    // windows of a pair of groups (the odd group's plus 32) and the weights in quarters; 16-bit,
    // the two taps of each column side by side in its group's window and the weight pair
    // (gu, fu) in quarters.
    bool quarter = false;
    alignas(64) uint16_t qa[kSide], qb[kSide], qg[kSide], qf[kSide];
    alignas(64) uint16_t qab[2 * kSide];
    alignas(64) uint32_t qw[kSide];
    uint32_t quse[kSide / 32] = {};  // the columns a pair of groups writes
    // The eight-column form's: 8-bit, for each pair of groups the byte shuffle of the taps (a, b)
    // of each column from the two 16-sample windows side by side and the byte weights (gu, fu);
    // 16-bit, the byte shuffle of each column's taps from either half of its window, the halves
    // it takes them from (0x80: the upper), and the weight pairs in qw.
    alignas(32) uint8_t e8idx[2 * kSide], e8w[2 * kSide];
    alignas(32) uint8_t e16idx[4 * kSide], e16sel[4 * kSide];

    static bool available()
    {
        return (cpuHasAVX512BWVL() || cpuHasAVX2()) && pyramidPathOptions().scaledRows;
    }

    // Columns i < n with `on` set (all when null) take taps i0[i] and i1[i] (within the block) and
    // fraction f[i], weight g[i] = 1 - f[i]. False when a group's taps span more than a window.
    // The arrays hold kSide entries (those past n are not used).
    bool setColumns(const int* i0, const int* i1, const float* f, const float* g, const bool* on, int n)
    {
        wide = cpuHasAVX512BWVL() && pyramidPathOptions().wideRows;
        return wide ? setColumnsWide(i0, i1, f, g, on, n) : setColumnsEight(i0, i1, f, g, on, n);
    }
    bool setColumnsWide(const int* i0, const int* i1, const float* f, const float* g, const bool* on, int n);
    // The quarter tables from the wide tables; false when a used column's fraction is no quarter.
    bool setQuarters();
    bool setColumnsEight(const int* i0, const int* i1, const float* f, const float* g, const bool* on, int n)
    {
        groups = (n + 7) / 8;
        narrow = false;
        for (int q = 0; q < groups; ++q) {
            int lo = INT_MAX, hi = INT_MIN;
            unsigned mask = 0;
            for (int i = 8 * q; i < std::min(n, 8 * q + 8); ++i)
                if (!on || on[i]) {
                    lo = std::min(lo, std::min(i0[i], i1[i]));
                    hi = std::max(hi, std::max(i0[i], i1[i]));
                    mask |= 1u << (i - 8 * q);
                }
            if (mask == 0) lo = hi = 0;
            if (lo < 0 || int64_t(hi) - lo > 15) return false;
            base[q] = lo;
            use[q] = uint16_t(mask);
            for (int i = 8 * q; i < 8 * q + 8; ++i) {
                const bool used = (mask >> (i - 8 * q)) & 1;
                idx0[i] = used ? i0[i] - lo : 0;
                idx1[i] = used ? i1[i] - lo : 0;
                fu[i] = used ? f[i] : 0.0f;
                gu[i] = used ? g[i] : 0.0f;
            }
        }
        quarter = pyramidPathOptions().quarterRows && setQuartersEight();
        return true;
    }
    bool setQuartersEight();
};

// What the rows of one block keep: the taps of two source rows, a[i] = r[i0], b[i] = r[i1] of
// column i, and the column weights of the last two row fractions (bit patterns).
struct ScaledState {
    struct Slot {
        int row = INT_MIN;
        alignas(64) float a[kSide], b[kSide];
    };
    Slot slots[2];
    struct Weights {
        bool set = false;
        uint32_t bits = 0;
        alignas(64) float w00[kSide], w10[kSide], w01[kSide], w11[kSide];
    };
    Weights weights[2];
    int nextWeights = 0;
    // The integer rows' column sums of two source rows, gu a + fu b in quarters (16 bits for
    // 8-bit samples, 32 bits less 4 x 32768 for 16-bit samples).
    struct QuarterSlot {
        int row = INT_MIN;
        alignas(64) uint32_t h[kSide];
    };
    QuarterSlot quarterSlots[2];
    void reset()
    {
        slots[0].row = slots[1].row = INT_MIN;
        weights[0].set = weights[1].set = false;
        quarterSlots[0].row = quarterSlots[1].row = INT_MIN;
    }
    QuarterSlot& quarterSlotFor(int row, int keep, bool& fresh)
    {
        fresh = false;
        if (quarterSlots[0].row == row) return quarterSlots[0];
        if (quarterSlots[1].row == row) return quarterSlots[1];
        QuarterSlot& slot = quarterSlots[quarterSlots[0].row == keep ? 1 : 0];
        slot.row = row;
        fresh = true;
        return slot;
    }
    // The slot holding source row `row`'s taps; `fresh` says they are still to be computed into
    // it (the slot given up is never `keep`'s).
    Slot& slotFor(int row, int keep, bool& fresh)
    {
        fresh = false;
        if (slots[0].row == row) return slots[0];
        if (slots[1].row == row) return slots[1];
        Slot& slot = slots[slots[0].row == keep ? 1 : 0];
        slot.row = row;
        fresh = true;
        return slot;
    }
    // The weights of row fraction fv, kept for the last two fractions; `fresh` as above (the
    // slot given up is never `keep`).
    Weights& weightsFor(float fv, bool& fresh, const Weights* keep = nullptr)
    {
        uint32_t bits;
        std::memcpy(&bits, &fv, sizeof bits);
        fresh = false;
        if (weights[0].set && weights[0].bits == bits) return weights[0];
        if (weights[1].set && weights[1].bits == bits) return weights[1];
        Weights* pick = &weights[nextWeights];
        if (pick == keep) pick = &weights[nextWeights ^ 1];
        else nextWeights ^= 1;
        Weights& w = *pick;
        w.set = true;
        w.bits = bits;
        fresh = true;
        return w;
    }
};

__attribute__((target("avx512f,avx512bw,avx512vl"))) bool ScaledRows::setColumnsWide(const int* i0, const int* i1, const float* f,
                                                                                const float* g, const bool* on, int n)
{
    groups = (n + 15) / 16;
    narrow = pyramidPathOptions().narrowTaps;
    for (int q = 0; q < groups; ++q) {
        const int k = 16 * q;
        __mmask16 mask = n - k >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (n - k)) - 1);
        if (on) {
            const __m128i flags = _mm_loadu_si128(reinterpret_cast<const __m128i*>(on + k));
            mask &= _mm_test_epi8_mask(flags, flags);
        }
        const __m512i a = _mm512_loadu_si512(i0 + k), b = _mm512_loadu_si512(i1 + k);
        const int lo = mask ? _mm512_mask_reduce_min_epi32(mask, _mm512_min_epi32(a, b)) : 0;
        const int hi = mask ? _mm512_mask_reduce_max_epi32(mask, _mm512_max_epi32(a, b)) : 0;
        if (lo < 0 || int64_t(hi) - lo > 31) return false;
        if (hi - lo > 15) narrow = false;
        base[q] = lo;
        use[q] = uint16_t(mask);
        const __m512i L = _mm512_set1_epi32(lo);
        _mm512_store_si512(idx0 + k, _mm512_maskz_sub_epi32(mask, a, L));
        _mm512_store_si512(idx1 + k, _mm512_maskz_sub_epi32(mask, b, L));
        _mm512_store_ps(fu + k, _mm512_maskz_mov_ps(mask, _mm512_loadu_ps(f + k)));
        _mm512_store_ps(gu + k, _mm512_maskz_mov_ps(mask, _mm512_loadu_ps(g + k)));
    }
    quarter = pyramidPathOptions().quarterRows && setQuarters();
    return true;
}

// Quarters of a fraction f (0 to 3), or -1 when f is not one of 0, 1/4, 1/2, 3/4.
inline int quartersOf(float f)
{
    const float q = f * 4.0f;
    return q >= 0.0f && q <= 3.0f && q == float(int(q)) ? int(q) : -1;
}

bool ScaledRows::setQuartersEight()
{
    for (int q = 0; q < groups; ++q)
        for (int j = 0; j < 8; ++j) {
            const int i = 8 * q + j;
            const bool used = (use[q] >> j) & 1;
            const int fq = used ? quartersOf(fu[i]) : 0;
            if (fq < 0 || (used && gu[i] != 1.0f - fu[i])) return false;
            const int gq = used ? 4 - fq : 0;
            e8idx[2 * i] = uint8_t(idx0[i]), e8idx[2 * i + 1] = uint8_t(idx1[i]);
            e8w[2 * i] = uint8_t(gq), e8w[2 * i + 1] = uint8_t(fq);
            const int a = idx0[i], b = idx1[i];
            e16idx[4 * i] = uint8_t(2 * (a & 7)), e16idx[4 * i + 1] = uint8_t(2 * (a & 7) + 1);
            e16idx[4 * i + 2] = uint8_t(2 * (b & 7)), e16idx[4 * i + 3] = uint8_t(2 * (b & 7) + 1);
            e16sel[4 * i] = e16sel[4 * i + 1] = a >= 8 ? 0x80 : 0;
            e16sel[4 * i + 2] = e16sel[4 * i + 3] = b >= 8 ? 0x80 : 0;
            qw[i] = uint32_t(gq) | uint32_t(fq) << 16;
        }
    return true;
}

__attribute__((target("avx512f,avx512bw,avx512vl"))) bool ScaledRows::setQuarters()
{
    const __m512 four = _mm512_set1_ps(4.0f), one = _mm512_set1_ps(1.0f);
    const __m512i three = _mm512_set1_epi32(3), fourI = _mm512_set1_epi32(4), zero = _mm512_setzero_si512();
    for (int q = 0; q < groups; ++q) {
        const int k = 16 * q;
        const __mmask16 used = use[q];
        const __m512 f = _mm512_load_ps(fu + k), g = _mm512_load_ps(gu + k);
        const __m512 f4 = _mm512_mul_ps(f, four);
        const __m512i fq = _mm512_cvttps_epi32(f4);
        // A quarter: 4 f whole and within 0 to 3 (NaN compares false), and g = 1 - f.
        const __mmask16 quarters = _mm512_mask_cmp_ps_mask(used, _mm512_cvtepi32_ps(fq), f4, _CMP_EQ_OQ) &
                                   _mm512_cmp_epi32_mask(fq, zero, _MM_CMPINT_NLT) & _mm512_cmp_epi32_mask(fq, three, _MM_CMPINT_LE) &
                                   _mm512_cmp_ps_mask(g, _mm512_sub_ps(one, f), _CMP_EQ_OQ);
        if (quarters != used) return false;
        if (q % 2 == 0) quse[q / 2] = used;
        else quse[q / 2] |= uint32_t(used) << 16;
        const __m512i qfI = _mm512_maskz_mov_epi32(used, fq), qgI = _mm512_maskz_sub_epi32(used, fourI, fq);
        const __m512i a = _mm512_load_si512(idx0 + k), b = _mm512_load_si512(idx1 + k);
        const __m512i shift = _mm512_set1_epi32((q & 1) * 32);
        _mm256_store_si256(reinterpret_cast<__m256i*>(qa + k), _mm512_cvtepi32_epi16(_mm512_add_epi32(a, shift)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(qb + k), _mm512_cvtepi32_epi16(_mm512_add_epi32(b, shift)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(qf + k), _mm512_cvtepi32_epi16(qfI));
        _mm256_store_si256(reinterpret_cast<__m256i*>(qg + k), _mm512_cvtepi32_epi16(qgI));
        _mm512_store_si512(qab + 2 * k, _mm512_or_si512(a, _mm512_slli_epi32(b, 16)));
        _mm512_store_si512(qw + k, _mm512_or_si512(qgI, _mm512_slli_epi32(qfI, 16)));
    }
    return true;
}

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512 scaledWindow(const T* r)
{
    if constexpr (std::is_same_v<T, float>)
        return _mm512_loadu_ps(r);
    else if constexpr (std::is_same_v<T, uint8_t>)
        return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r))));
    else
        return _mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r))));
}

// The taps of source row r (the block's row, with kScaledRowsRoom samples readable after it).
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void scaledTapsAVX512(const ScaledRows& s, const T* r,
                                                                                               float* a, float* b)
{
    if (s.narrow) {
        for (int q = 0; q < s.groups; ++q) {
            const __m512 lo = scaledWindow<T>(r + s.base[q]);
            _mm512_store_ps(a + 16 * q, _mm512_permutexvar_ps(_mm512_load_si512(s.idx0 + 16 * q), lo));
            _mm512_store_ps(b + 16 * q, _mm512_permutexvar_ps(_mm512_load_si512(s.idx1 + 16 * q), lo));
        }
        return;
    }
    for (int q = 0; q < s.groups; ++q) {
        const T* w = r + s.base[q];
        const __m512 lo = scaledWindow<T>(w), hi = scaledWindow<T>(w + 16);
        _mm512_store_ps(a + 16 * q, _mm512_permutex2var_ps(lo, _mm512_load_si512(s.idx0 + 16 * q), hi));
        _mm512_store_ps(b + 16 * q, _mm512_permutex2var_ps(lo, _mm512_load_si512(s.idx1 + 16 * q), hi));
    }
}

// The weights of the columns for row fraction fv (gv = 1 - fv): w00 = gu gv, w10 = fu gv,
// w01 = gu fv, w11 = fu fv.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void scaledWeightsAVX512(const ScaledRows& s, float fv,
                                                                                                  float gv,
                                                                                                  ScaledState::Weights& w)
{
    const __m512 FV = _mm512_set1_ps(fv), GV = _mm512_set1_ps(gv);
    for (int k = 0; k < 16 * s.groups; k += 16) {
        const __m512 f = _mm512_load_ps(s.fu + k), g = _mm512_load_ps(s.gu + k);
        _mm512_store_ps(w.w00 + k, _mm512_mul_ps(g, GV));
        _mm512_store_ps(w.w10 + k, _mm512_mul_ps(f, GV));
        _mm512_store_ps(w.w01 + k, _mm512_mul_ps(g, FV));
        _mm512_store_ps(w.w11 + k, _mm512_mul_ps(f, FV));
    }
}

// One destination row from the taps of its two source rows and the weights of its fraction; only
// the used columns are written. Integer samples and weights are never negative, so there the sum
// starts from its first product (0 + p is p unless p is -0) and needs no lower limit, and the
// saturating narrowing is the upper limit.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void scaledRowAVX512(const ScaledRows& s, const float* a0,
                                                                         const float* b0, const float* a1,
                                                                         const float* b1, const ScaledState::Weights& w, T* o)
{
    const __m512 half = _mm512_set1_ps(0.5f);
    for (int q = 0; q < s.groups; ++q) {
        const int k = 16 * q;
        __m512 sum = _mm512_mul_ps(_mm512_load_ps(w.w00 + k), _mm512_load_ps(a0 + k));
        if constexpr (std::is_same_v<T, float>) sum = _mm512_add_ps(_mm512_setzero_ps(), sum);
        sum = _mm512_add_ps(sum, _mm512_mul_ps(_mm512_load_ps(w.w10 + k), _mm512_load_ps(b0 + k)));
        sum = _mm512_add_ps(sum, _mm512_mul_ps(_mm512_load_ps(w.w01 + k), _mm512_load_ps(a1 + k)));
        sum = _mm512_add_ps(sum, _mm512_mul_ps(_mm512_load_ps(w.w11 + k), _mm512_load_ps(b1 + k)));
        // Whole groups take plain stores, partial ones masked stores.
        const __mmask16 use = s.use[q];
        if constexpr (std::is_same_v<T, float>) {
            if (use == 0xFFFF) _mm512_storeu_ps(o + k, sum);
            else _mm512_mask_storeu_ps(o + k, use, sum);
        } else {
            const __m512i r = _mm512_cvttps_epi32(_mm512_add_ps(sum, half));
            if constexpr (std::is_same_v<T, uint8_t>) {
                const __m128i v = _mm512_cvtusepi32_epi8(r);
                if (use == 0xFFFF) _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), v);
                else _mm_mask_storeu_epi8(o + k, use, v);
            } else {
                const __m256i v = _mm512_cvtusepi32_epi16(r);
                if (use == 0xFFFF) _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + k), v);
                else _mm256_mask_storeu_epi16(o + k, use, v);
            }
        }
    }
}

// The taps of source row `row` (samples r), kept in one of the two slots of `state`; `keep` names
// the row whose slot must stay.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline const ScaledState::Slot&
scaledTaps(const ScaledRows& s, ScaledState& state, int row, const T* r, int keep)
{
    bool fresh;
    ScaledState::Slot& slot = state.slotFor(row, keep, fresh);
    if (fresh) scaledTapsAVX512<T>(s, r, slot.a, slot.b);
    return slot;
}

// The integer rows' column sums of source row r (8-bit or 16-bit samples, the windows of the
// float rows).
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void quarterTapsAVX512(const ScaledRows& s, const T* r,
                                                                                                uint32_t* h)
{
    if constexpr (std::is_same_v<T, uint8_t>) {
        uint16_t* const h16 = reinterpret_cast<uint16_t*>(h);
        for (int q = 0; q < s.groups; q += 2) {
            const __m512i lo = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + s.base[q])));
            const __m512i hi =
                q + 1 < s.groups ? _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + s.base[q + 1]))) : lo;
            const __m512i a = _mm512_permutex2var_epi16(lo, _mm512_load_si512(s.qa + 16 * q), hi);
            const __m512i b = _mm512_permutex2var_epi16(lo, _mm512_load_si512(s.qb + 16 * q), hi);
            _mm512_store_si512(h16 + 16 * q, _mm512_add_epi16(_mm512_mullo_epi16(a, _mm512_load_si512(s.qg + 16 * q)),
                                                              _mm512_mullo_epi16(b, _mm512_load_si512(s.qf + 16 * q))));
        }
    } else {
        // Samples less 32768 as signed 16-bit pairs: gu (a - 32768) + fu (b - 32768).
        const __m512i bias = _mm512_set1_epi16(int16_t(0x8000));
        for (int q = 0; q < s.groups; ++q) {
            const __m512i w = _mm512_xor_si512(_mm512_loadu_si512(r + s.base[q]), bias);
            const __m512i pairs = _mm512_permutexvar_epi16(_mm512_load_si512(s.qab + 32 * q), w);
            _mm512_store_si512(h + 16 * q, _mm512_madd_epi16(pairs, _mm512_load_si512(s.qw + 16 * q)));
        }
    }
}

// One destination row of the integer rows from the column sums of its two source rows and its
// row fraction in quarters: ((4 - fv) h0 + fv h1 + 8) >> 4, only the used columns written.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void quarterRowAVX512(const ScaledRows& s, const uint32_t* h0,
                                                                                               const uint32_t* h1, int fv, T* o)
{
    if constexpr (std::is_same_v<T, uint8_t>) {
        const uint16_t* const a = reinterpret_cast<const uint16_t*>(h0);
        const uint16_t* const b = reinterpret_cast<const uint16_t*>(h1);
        const __m512i G = _mm512_set1_epi16(int16_t(4 - fv)), F = _mm512_set1_epi16(int16_t(fv)), R = _mm512_set1_epi16(8);
        const int groups = s.groups;
        for (int q = 0; q < groups; q += 2) {
            const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_load_si512(a + 16 * q), G),
                                                                  _mm512_mullo_epi16(_mm512_load_si512(b + 16 * q), F)),
                                                 R);
            const __m256i v = _mm512_cvtepi16_epi8(_mm512_srli_epi16(sum, 4));
            const uint32_t use = s.quse[q / 2];
            if (use == 0xFFFFFFFFu) _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 16 * q), v);
            else _mm256_mask_storeu_epi8(o + 16 * q, __mmask32(use), v);
        }
    } else {
        // The sums less 16 x 32768 from the biased column sums, as 4 h0 + fv (h1 - h0) with the
        // product by fv (0 to 3) from its two bits.
        const __m512i F1 = _mm512_set1_epi32(fv & 1 ? -1 : 0), F2 = _mm512_set1_epi32(fv & 2 ? -1 : 0);
        const __m512i R = _mm512_set1_epi32(8 + 16 * 32768);
        const int groups = s.groups;
        for (int q = 0; q < groups; ++q) {
            const int k = 16 * q;
            const __m512i a = _mm512_load_si512(h0 + k), d = _mm512_sub_epi32(_mm512_load_si512(h1 + k), a);
            const __m512i fd = _mm512_add_epi32(_mm512_and_si512(d, F1), _mm512_and_si512(_mm512_slli_epi32(d, 1), F2));
            const __m512i sum = _mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(a, 2), fd), R);
            const __m256i v = _mm512_cvtepi32_epi16(_mm512_srli_epi32(sum, 4));
            const __mmask16 use = s.use[q];
            if (use == 0xFFFF) _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + k), v);
            else _mm256_mask_storeu_epi16(o + k, use, v);
        }
    }
}

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline const ScaledState::QuarterSlot&
quarterTaps(const ScaledRows& s, ScaledState& state, int row, const T* r, int keep)
{
    bool fresh;
    ScaledState::QuarterSlot& slot = state.quarterSlotFor(row, keep, fresh);
    if (fresh) quarterTapsAVX512<T>(s, r, slot.h);
    return slot;
}

// Destination row `o` (the used columns) from block rows iv and iv1 (`stride` samples apart) with
// row fraction fv, the weights kept per fraction as below.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void
scaledRowCoreAVX512(const ScaledRows& s, ScaledState& state, const T* block, int stride, int iv, int iv1, float fv, T* o)
{
    if constexpr (!std::is_same_v<T, float>) {
        const int quarters = s.quarter ? quartersOf(fv) : -1;
        if (quarters >= 0) {
            const ScaledState::QuarterSlot& t0 = quarterTaps<T>(s, state, iv, block + size_t(iv) * size_t(stride), iv1);
            const ScaledState::QuarterSlot& t1 = quarterTaps<T>(s, state, iv1, block + size_t(iv1) * size_t(stride), iv);
            quarterRowAVX512<T>(s, t0.h, t1.h, quarters, o);
            return;
        }
    }
    const ScaledState::Slot& t0 = scaledTaps<T>(s, state, iv, block + size_t(iv) * size_t(stride), iv1);
    const ScaledState::Slot& t1 = scaledTaps<T>(s, state, iv1, block + size_t(iv1) * size_t(stride), iv);
    bool fresh;
    ScaledState::Weights* w = &state.weightsFor(fv, fresh);
    if (fresh) scaledWeightsAVX512(s, fv, 1 - fv, *w);
    scaledRowAVX512<T>(s, t0.a, t0.b, t1.a, t1.b, *w, o);
}

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void scaledRowOnceAVX512(const ScaledRows& s, ScaledState& state,
                                                                             const T* block, int stride, int iv, int iv1,
                                                                             float fv, T* o)
{
    scaledRowCoreAVX512<T>(s, state, block, stride, iv, iv1, fv, o);
}

// The destination rows i < n of a tile part whose row table entry maps inside with both taps in
// the block (rows.ok[i], 0 <= rows.i[i] < rh - 1), from block rows rows.i[i] and rows.i[i] + 1
// (`stride` samples apart) with fraction rows.f[i]: row i starts at out + i * kSide. The other
// rows are left alone.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void scaledRowsAVX512(const ScaledRows& s, ScaledState& state,
                                                                          const T* block, int stride, const AxisTable& rows,
                                                                          int n, int rh, T* out)
{
    for (int i = 0; i < n; ++i) {
        const int iv = rows.i[i];
        if (!rows.ok[i] || iv < 0 || iv >= rh - 1) continue;
        scaledRowCoreAVX512<T>(s, state, block, stride, iv, iv + 1, rows.f[i], out + size_t(i) * kSide);
    }
}

// Alpha-weighted rows of axis-aligned maps, sixteen pixels a step: for the interior pixels of a
// tile whose source alpha is not opaque, what the per-pixel loop computes, in its order per lane.
// Each tap's weight (w00 = (1 - fu)(1 - fv) and the others, kept per row fraction as above) is
// multiplied by the tap's alpha weight (alpha / full as a float division, float alpha as it is,
// taken once per source row like the colour taps); the weight sum is (((w00 + 0) + w10) + w01) +
// w11; each channel's sum ((((0 + w00 a) + w10 b) + w01 c) + w11 d) is divided by it. Pixels whose
// weight sum is at most 1e-5 are left alone. With `fills`, a channel is blended with its fill by
// the weight sum, f (1 - W) + q W; without, it is stored as it is and `alpha` (when set) gets the
// weight sum (times the full value for integer samples). Stores round as roundStore does.
// The 2 x 2 box means of the bicubic forms (interleaved with alpha weights, and the plain means of
// one channel) computed two source rows at a time, sixteen means a step with AVX-512, each in
// the row forms' order; off, those take the row forms.
// The alpha-weighted bicubic rows of axis-aligned maps taking their taps by permutes from float
// rows of the reduced block (and its alpha weights) where a step's taps lie within 32 samples;
// off, every tap is gathered from the interleaved block.

// The most colour channels the weighted rows take.
constexpr int kWeightedChannels = 16;

// Whether every sample of an alpha block is large enough that no bilinear weight sum of its taps
// (nor of their box means) falls to 1e-5: at least 1 for integer samples (1 / 65535 is above it
// by far more than the weights' rounding), 1e-4 for float ones (NaN is not).
template <typename T>
bool alphaAboveLeast(const T* a, size_t count)
{
    const T least = std::is_same_v<T, float> ? T(1e-4f) : T(1);
    // 64 samples a step without an exit inside, which the compiler vectorises.
    size_t k = 0;
    for (; k + 64 <= count; k += 64) {
        unsigned below = 0;
        for (size_t j = 0; j < 64; ++j) below |= unsigned(!(a[k + j] >= least));
        if (below) return false;
    }
    for (; k < count; ++k)
        if (!(a[k] >= least)) return false;
    return true;
}

// Whole groups take plain stores, partial ones masked stores; the narrowed samples stay in a
// register (the narrowing store to memory with a mask is much slower here).
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void storeRoundedAVX512(__m512 v, __mmask16 use, T* o)
{
    if constexpr (std::is_same_v<T, float>) {
        if (use == 0xFFFF) _mm512_storeu_ps(o, v);
        else _mm512_mask_storeu_ps(o, use, v);
    } else {
        // Negative sums (and NaN) go to 0 as roundStore sends them.
        const __m512i r = _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(_mm512_add_ps(v, _mm512_set1_ps(0.5f)), _mm512_setzero_ps()),
                                                            _mm512_set1_ps(float(fullValue<T>()))));
        if constexpr (std::is_same_v<T, uint8_t>) {
            __m128i b = _mm512_cvtepi32_epi8(r);
            __asm__("" : "+v"(b));
            if (use == 0xFFFF) _mm_storeu_si128(reinterpret_cast<__m128i*>(o), b);
            else _mm_mask_storeu_epi8(o, use, b);
        } else {
            __m256i h = _mm512_cvtepi32_epi16(r);
            __asm__("" : "+v"(h));
            if (use == 0xFFFF) _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), h);
            else _mm256_mask_storeu_epi16(o, use, h);
        }
    }
}

// The alpha weights of the taps of source row `row` (alpha samples r), kept as scaledTaps keeps
// the colour taps.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline const ScaledState::Slot&
weightedAlphaTaps(const ScaledRows& s, ScaledState& state, int row, const T* r, int keep)
{
    bool fresh;
    ScaledState::Slot& slot = state.slotFor(row, keep, fresh);
    if (fresh) {
        scaledTapsAVX512<T>(s, r, slot.a, slot.b);
        if constexpr (!std::is_same_v<T, float>) {
            const __m512 full = _mm512_set1_ps(float(fullValue<T>()));
            for (int k = 0; k < 16 * s.groups; k += 16) {
                _mm512_store_ps(slot.a + k, _mm512_div_ps(_mm512_load_ps(slot.a + k), full));
                _mm512_store_ps(slot.b + k, _mm512_div_ps(_mm512_load_ps(slot.b + k), full));
            }
        }
    }
    return slot;
}

// The destination rows i < count of a tile part whose row table entry maps inside with both taps
// in the block, as scaledRowsAVX512 picks them, for n <= kWeightedChannels channel blocks (states
// one per channel) and the alpha block (`alphaState`), all `stride` samples a row; row i of
// channel c starts at outs[c] + at + i * kSide (of alpha at alpha + at + i * kSide).
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void weightedRowsAVX512(const ScaledRows& s, ScaledState* states,
                                                                            ScaledState& alphaState, const T* const* blocks,
                                                                            const T* alphaBlock, int n, int stride,
                                                                            const AxisTable& rows, int count, int rh,
                                                                            T* const* outs, int at, const T* fills, T* alpha)
{
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f), least = _mm512_set1_ps(1e-5f);
    const __m512 full = _mm512_set1_ps(float(fullValue<T>()));
    const float* a0[kWeightedChannels];
    const float* b0[kWeightedChannels];
    const float* a1[kWeightedChannels];
    const float* b1[kWeightedChannels];
    for (int i = 0; i < count; ++i) {
        const int iv = rows.i[i];
        if (!rows.ok[i] || iv < 0 || iv >= rh - 1) continue;
        const float fv = rows.f[i];
        const size_t r0 = size_t(iv) * size_t(stride), r1 = r0 + size_t(stride);
        const ScaledState::Slot& alpha0 = weightedAlphaTaps<T>(s, alphaState, iv, alphaBlock + r0, iv + 1);
        const ScaledState::Slot& alpha1 = weightedAlphaTaps<T>(s, alphaState, iv + 1, alphaBlock + r1, iv);
        bool fresh;
        ScaledState::Weights& w = alphaState.weightsFor(fv, fresh);
        if (fresh) scaledWeightsAVX512(s, fv, 1 - fv, w);
        for (int c = 0; c < n; ++c) {
            const ScaledState::Slot& t0 = scaledTaps<T>(s, states[c], iv, blocks[c] + r0, iv + 1);
            const ScaledState::Slot& t1 = scaledTaps<T>(s, states[c], iv + 1, blocks[c] + r1, iv);
            a0[c] = t0.a, b0[c] = t0.b, a1[c] = t1.a, b1[c] = t1.b;
        }
        const int row = at + i * kSide;
        for (int q = 0; q < s.groups; ++q) {
            const int k = 16 * q;
            const __m512 w00 = _mm512_mul_ps(_mm512_load_ps(w.w00 + k), _mm512_load_ps(alpha0.a + k));
            const __m512 w10 = _mm512_mul_ps(_mm512_load_ps(w.w10 + k), _mm512_load_ps(alpha0.b + k));
            const __m512 w01 = _mm512_mul_ps(_mm512_load_ps(w.w01 + k), _mm512_load_ps(alpha1.a + k));
            const __m512 w11 = _mm512_mul_ps(_mm512_load_ps(w.w11 + k), _mm512_load_ps(alpha1.b + k));
            const __m512 sum = _mm512_add_ps(_mm512_add_ps(_mm512_add_ps(_mm512_add_ps(w00, zero), w10), w01), w11);
            const __mmask16 use = s.use[q] & _mm512_cmp_ps_mask(sum, least, _CMP_NLE_UQ);
            if (!use) continue;
            for (int c = 0; c < n; ++c) {
                __m512 v = _mm512_mul_ps(w00, _mm512_load_ps(a0[c] + k));
                // Integer samples and weights are never negative: there 0 + p is p.
                if constexpr (std::is_same_v<T, float>) v = _mm512_add_ps(zero, v);
                v = _mm512_add_ps(v, _mm512_mul_ps(w10, _mm512_load_ps(b0[c] + k)));
                v = _mm512_add_ps(v, _mm512_mul_ps(w01, _mm512_load_ps(a1[c] + k)));
                v = _mm512_add_ps(v, _mm512_mul_ps(w11, _mm512_load_ps(b1[c] + k)));
                v = _mm512_div_ps(v, sum);
                if (fills) v = _mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(float(fills[c])), _mm512_sub_ps(one, sum)), _mm512_mul_ps(v, sum));
                storeRoundedAVX512<T>(v, use, outs[c] + row + k);
            }
            if (alpha) {
                if constexpr (std::is_same_v<T, float>) _mm512_mask_storeu_ps(alpha + row + k, use, sum);
                else storeRoundedAVX512<T>(_mm512_mul_ps(sum, full), use, alpha + row + k);
            }
        }
    }
}

// The weighted rows in pairs: where two destination rows read the same two source rows (every
// other pair of rows at x2), one pass over the groups loads the taps and alpha weights once for
// both; each lane keeps the arithmetic of weightedRowsAVX512, in its order. The channel count NC
// (1 to 4) is fixed, so the channel loop unrolls with every pointer in a register. Integer alpha
// weights a / full take no division: q = a r with r the float nearest 1 / full, then
// q + (a - q full) r, both steps fused, which gives the bits of the division for every sample
// value (reciprocalAlphaWeightsMatch checks all of them). Integer samples and weights are never
// negative (and the used lanes' quotients never NaN), so their sums start from the first term
// and their stores need no lower limit, and without fills the saturating narrowing is the upper
// one. With `holds` (NC colour values, then the alpha value when `alpha` is set), the pixels
// whose weight sum is at most 1e-5 take those values instead of being left alone, so that every
// used column of every row is written (a whole tile whose old samples were one value per
// channel need not be copied first).

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512 reciprocalAlphaWeights(__m512 a)
{
    const __m512 full = _mm512_set1_ps(float(fullValue<T>())), r = _mm512_set1_ps(1.0f / float(fullValue<T>()));
    const __m512 q = _mm512_mul_ps(a, r);
    return _mm512_fmadd_ps(_mm512_fnmadd_ps(q, full, a), r, q);
}

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline const ScaledState::Slot&
pairedAlphaTaps(const ScaledRows& s, ScaledState& state, int row, const T* r, int keep)
{
    bool fresh;
    ScaledState::Slot& slot = state.slotFor(row, keep, fresh);
    if (fresh && !std::is_same_v<T, float> && s.narrow) {
        // Each window's weights once, then permuted: the same lanes' arithmetic.
        for (int q = 0; q < s.groups; ++q) {
            const __m512 lo = reciprocalAlphaWeights<T>(scaledWindow<T>(r + s.base[q]));
            _mm512_store_ps(slot.a + 16 * q, _mm512_permutexvar_ps(_mm512_load_si512(s.idx0 + 16 * q), lo));
            _mm512_store_ps(slot.b + 16 * q, _mm512_permutexvar_ps(_mm512_load_si512(s.idx1 + 16 * q), lo));
        }
    } else if (fresh) {
        scaledTapsAVX512<T>(s, r, slot.a, slot.b);
        if constexpr (!std::is_same_v<T, float>)
            for (int k = 0; k < 16 * s.groups; k += 16) {
                _mm512_store_ps(slot.a + k, reciprocalAlphaWeights<T>(_mm512_load_ps(slot.a + k)));
                _mm512_store_ps(slot.b + k, reciprocalAlphaWeights<T>(_mm512_load_ps(slot.b + k)));
            }
    }
    return slot;
}

// One channel's quotients v of a group: the lanes `calc` computed, the others `hold` (a register
// of the held value), stored in the lanes `mask` (`calc` without held values). Without fills
// (`plain`), integer samples round without limits and narrow with saturation.
template <typename T, bool plain>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void storePairedAVX512(__m512 v, __mmask16 calc, __mmask16 mask,
                                                                                                 __m512i hold, T* o)
{
    if constexpr (std::is_same_v<T, float>) {
        v = _mm512_mask_blend_ps(calc, _mm512_castsi512_ps(hold), v);
        if (mask == 0xFFFF) _mm512_storeu_ps(o, v);
        else _mm512_mask_storeu_ps(o, mask, v);
    } else {
        __m512i r;
        if constexpr (plain) {
            r = _mm512_cvttps_epi32(_mm512_add_ps(v, _mm512_set1_ps(0.5f)));
        } else {
            // Negative sums (and NaN) go to 0 as roundStore sends them.
            r = _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(_mm512_add_ps(v, _mm512_set1_ps(0.5f)), _mm512_setzero_ps()),
                                                  _mm512_set1_ps(float(fullValue<T>()))));
        }
        r = _mm512_mask_blend_epi32(calc, hold, r);
        if constexpr (std::is_same_v<T, uint8_t>) {
            __m128i b = _mm512_cvtusepi32_epi8(r);
            __asm__("" : "+v"(b));
            if (mask == 0xFFFF) _mm_storeu_si128(reinterpret_cast<__m128i*>(o), b);
            else _mm_mask_storeu_epi8(o, mask, b);
        } else {
            __m256i h = _mm512_cvtusepi32_epi16(r);
            __asm__("" : "+v"(h));
            if (mask == 0xFFFF) _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), h);
            else _mm256_mask_storeu_epi16(o, mask, h);
        }
    }
}

// A held value as storePairedAVX512 takes it: the float's bits, or the integer sample.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512i heldValue(const T* hold)
{
    if (!hold) return _mm512_setzero_si512();
    if constexpr (std::is_same_v<T, float>) return _mm512_castps_si512(_mm512_set1_ps(*hold));
    else return _mm512_set1_epi32(int(*hold));
}

// The weights of a group of one destination row times the taps' alpha weights, their sum and the
// lanes whose sum is above 1e-5.
struct PairedWeights {
    __m512 w00, w10, w01, w11, sum;
    __mmask16 calc;
};

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline PairedWeights
pairedWeights(const ScaledState::Weights& w, int k, __m512 a0, __m512 b0, __m512 a1, __m512 b1, __mmask16 cols)
{
    PairedWeights p;
    p.w00 = _mm512_mul_ps(_mm512_load_ps(w.w00 + k), a0);
    p.w10 = _mm512_mul_ps(_mm512_load_ps(w.w10 + k), b0);
    p.w01 = _mm512_mul_ps(_mm512_load_ps(w.w01 + k), a1);
    p.w11 = _mm512_mul_ps(_mm512_load_ps(w.w11 + k), b1);
    __m512 first = p.w00;
    // Integer weights are never negative: there w00 + 0 is w00.
    if constexpr (std::is_same_v<T, float>) first = _mm512_add_ps(first, _mm512_setzero_ps());
    p.sum = _mm512_add_ps(_mm512_add_ps(_mm512_add_ps(first, p.w10), p.w01), p.w11);
    p.calc = cols & _mm512_cmp_ps_mask(p.sum, _mm512_set1_ps(1e-5f), _CMP_NLE_UQ);
    return p;
}

// A channel's weighted mean of a group, blended with its fill when Fills.
template <typename T, bool Fills>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512
pairedMean(const PairedWeights& p, __m512 a0, __m512 b0, __m512 a1, __m512 b1, __m512 fill)
{
    __m512 v = _mm512_mul_ps(p.w00, a0);
    if constexpr (std::is_same_v<T, float>) v = _mm512_add_ps(_mm512_setzero_ps(), v);
    v = _mm512_add_ps(v, _mm512_mul_ps(p.w10, b0));
    v = _mm512_add_ps(v, _mm512_mul_ps(p.w01, a1));
    v = _mm512_add_ps(v, _mm512_mul_ps(p.w11, b1));
    v = _mm512_div_ps(v, p.sum);
    if constexpr (Fills) v = _mm512_add_ps(_mm512_mul_ps(fill, _mm512_sub_ps(_mm512_set1_ps(1.0f), p.sum)), _mm512_mul_ps(v, p.sum));
    return v;
}

// The alpha of a group: the weight sum (times the full value for integer samples).
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void storePairedAlphaAVX512(const PairedWeights& p, __mmask16 mask,
                                                                                                      __m512i hold, T* o)
{
    if constexpr (std::is_same_v<T, float>) storePairedAVX512<T, true>(p.sum, p.calc, mask | p.calc, hold, o);
    else storePairedAVX512<T, true>(_mm512_mul_ps(p.sum, _mm512_set1_ps(float(fullValue<T>()))), p.calc, mask | p.calc, hold, o);
}

// The channel taps, outputs, fills and held values of weightedRowPairsAVX512's rows.
template <typename T, int NC>
struct PairedChannels {
    const float* a0[NC];
    const float* b0[NC];
    const float* a1[NC];
    const float* b1[NC];
    T* o[NC];
    float fill[NC];
    const T* hold[NC];
    T* alpha;
    const T* holdAlpha;
    bool holds;
};

// The groups of destination row `row` (and of row + kSide when Two), whose weights are w and w2.
// The pointers are copied into locals first: the stores of 8-bit samples may alias anything in
// memory, locals whose address is not taken they cannot.
template <typename T, int NC, bool Two, bool Fills>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void
pairedGroups(const ScaledRows& s, const PairedChannels<T, NC>& ch, const ScaledState::Slot& alpha0, const ScaledState::Slot& alpha1,
             const ScaledState::Weights& w, const ScaledState::Weights& w2, int row)
{
    const float* a0[NC];
    const float* b0[NC];
    const float* a1[NC];
    const float* b1[NC];
    T* o[NC];
    __m512 fill[NC];
    __m512i hold[NC];
#pragma GCC unroll 4
    for (int c = 0; c < NC; ++c) {
        a0[c] = ch.a0[c], b0[c] = ch.b0[c], a1[c] = ch.a1[c], b1[c] = ch.b1[c];
        o[c] = ch.o[c] + row;
        fill[c] = _mm512_set1_ps(ch.fill[c]);
        hold[c] = heldValue<T>(ch.hold[c]);
    }
    T* const alpha = ch.alpha ? ch.alpha + row : nullptr;
    const __m512i holdAlpha = heldValue<T>(ch.holdAlpha);
    const float* const alpha0a = alpha0.a;
    const float* const alpha0b = alpha0.b;
    const float* const alpha1a = alpha1.a;
    const float* const alpha1b = alpha1.b;
    const bool holds = ch.holds;
    const int groups = s.groups;
    for (int q = 0; q < groups; ++q) {
        const int k = 16 * q;
        const __mmask16 cols = s.use[q];
        const __m512 aa = _mm512_load_ps(alpha0a + k), ab = _mm512_load_ps(alpha0b + k);
        const __m512 ba = _mm512_load_ps(alpha1a + k), bb = _mm512_load_ps(alpha1b + k);
        const PairedWeights p = pairedWeights<T>(w, k, aa, ab, ba, bb, cols);
        PairedWeights p2 = p;
        if constexpr (Two) p2 = pairedWeights<T>(w2, k, aa, ab, ba, bb, cols);
        // With held values every used column is stored.
        const __mmask16 held = holds ? cols : __mmask16(0);
        if (!(p.calc | p2.calc | held)) continue;
        const __mmask16 mask = held | p.calc, mask2 = held | p2.calc;
#pragma GCC unroll 4
        for (int c = 0; c < NC; ++c) {
            const __m512 ta = _mm512_load_ps(a0[c] + k), tb = _mm512_load_ps(b0[c] + k);
            const __m512 tc = _mm512_load_ps(a1[c] + k), td = _mm512_load_ps(b1[c] + k);
            storePairedAVX512<T, !Fills>(pairedMean<T, Fills>(p, ta, tb, tc, td, fill[c]), p.calc, mask, hold[c], o[c] + k);
            if constexpr (Two)
                storePairedAVX512<T, !Fills>(pairedMean<T, Fills>(p2, ta, tb, tc, td, fill[c]), p2.calc, mask2, hold[c], o[c] + kSide + k);
        }
        if (alpha) {
            storePairedAlphaAVX512<T>(p, held, holdAlpha, alpha + k);
            if constexpr (Two) storePairedAlphaAVX512<T>(p2, held, holdAlpha, alpha + kSide + k);
        }
    }
}

// The rows of weightedRowsAVX512 (the same arguments, n = NC), two at a time where they share
// their source rows; `holds` as above.
template <typename T, int NC>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void weightedRowPairsAVX512(const ScaledRows& s, ScaledState* states,
                                                                                ScaledState& alphaState, const T* const* blocks,
                                                                                const T* alphaBlock, int stride, const AxisTable& rows,
                                                                                int count, int rh, T* const* outs, int at,
                                                                                const T* fills, T* alpha, const T* holds)
{
    PairedChannels<T, NC> ch;
    for (int c = 0; c < NC; ++c) {
        ch.o[c] = outs[c];
        ch.fill[c] = fills ? float(fills[c]) : 0.0f;
        ch.hold[c] = holds ? holds + c : nullptr;
    }
    ch.alpha = alpha;
    ch.holdAlpha = holds && alpha ? holds + NC : nullptr;
    ch.holds = holds != nullptr;
    const auto valid = [&](int i) { return rows.ok[i] && rows.i[i] >= 0 && rows.i[i] < rh - 1; };
    for (int i = 0; i < count;) {
        if (!valid(i)) {
            ++i;
            continue;
        }
        const int iv = rows.i[i];
        const bool two = i + 1 < count && valid(i + 1) && rows.i[i + 1] == iv;
        const size_t r0 = size_t(iv) * size_t(stride), r1 = r0 + size_t(stride);
        const ScaledState::Slot& alpha0 = pairedAlphaTaps<T>(s, alphaState, iv, alphaBlock + r0, iv + 1);
        const ScaledState::Slot& alpha1 = pairedAlphaTaps<T>(s, alphaState, iv + 1, alphaBlock + r1, iv);
        bool fresh;
        const float fv = rows.f[i];
        ScaledState::Weights& w = alphaState.weightsFor(fv, fresh);
        if (fresh) scaledWeightsAVX512(s, fv, 1 - fv, w);
        for (int c = 0; c < NC; ++c) {
            const ScaledState::Slot& t0 = scaledTaps<T>(s, states[c], iv, blocks[c] + r0, iv + 1);
            const ScaledState::Slot& t1 = scaledTaps<T>(s, states[c], iv + 1, blocks[c] + r1, iv);
            ch.a0[c] = t0.a, ch.b0[c] = t0.b, ch.a1[c] = t1.a, ch.b1[c] = t1.b;
        }
        const int row = at + i * kSide;
        if (two) {
            const float fv2 = rows.f[i + 1];
            ScaledState::Weights& w2 = alphaState.weightsFor(fv2, fresh, &w);
            if (fresh) scaledWeightsAVX512(s, fv2, 1 - fv2, w2);
            if (fills) pairedGroups<T, NC, true, true>(s, ch, alpha0, alpha1, w, w2, row);
            else pairedGroups<T, NC, true, false>(s, ch, alpha0, alpha1, w, w2, row);
            i += 2;
        } else {
            if (fills) pairedGroups<T, NC, false, true>(s, ch, alpha0, alpha1, w, w, row);
            else pairedGroups<T, NC, false, false>(s, ch, alpha0, alpha1, w, w, row);
            ++i;
        }
    }
}

// Whether reciprocalAlphaWeights gives the bits of the division a / full for every sample value
// of T (8-bit and 16-bit samples).
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) bool reciprocalAlphaWeightsMatch()
{
    constexpr int full = int(fullValue<T>());
    alignas(64) float v[16];
    for (int a = 0; a <= full; a += 16) {
        for (int j = 0; j < 16; ++j) v[j] = float(std::min(a + j, full));
        const __m512 x = _mm512_load_ps(v);
        const __m512 d = _mm512_div_ps(x, _mm512_set1_ps(float(full)));
        if (_mm512_cmpneq_epi32_mask(_mm512_castps_si512(reciprocalAlphaWeights<T>(x)), _mm512_castps_si512(d))) return false;
    }
    return true;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The same eight columns a step with AVX2 (groups of 8, windows of 16 samples: two registers, each
// tap picked from the one its index falls in), the same lanes' arithmetic.
template <typename T>
__attribute__((target("avx2"), always_inline)) inline __m256 scaledWindowEight(const T* r)
{
    if constexpr (std::is_same_v<T, float>)
        return _mm256_loadu_ps(r);
    else if constexpr (std::is_same_v<T, uint8_t>)
        return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r))));
    else
        return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r))));
}

template <typename T>
__attribute__((target("avx2"), always_inline)) inline void scaledTapsAVX2(const ScaledRows& s, const T* r, float* a, float* b)
{
    const __m256i seven = _mm256_set1_epi32(7);
    for (int q = 0; q < s.groups; ++q) {
        const T* w = r + s.base[q];
        const __m256 lo = scaledWindowEight<T>(w), hi = scaledWindowEight<T>(w + 8);
        const __m256i i0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.idx0 + 8 * q));
        const __m256i i1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.idx1 + 8 * q));
        _mm256_store_ps(a + 8 * q, _mm256_blendv_ps(_mm256_permutevar8x32_ps(lo, i0), _mm256_permutevar8x32_ps(hi, i0),
                                                    _mm256_castsi256_ps(_mm256_cmpgt_epi32(i0, seven))));
        _mm256_store_ps(b + 8 * q, _mm256_blendv_ps(_mm256_permutevar8x32_ps(lo, i1), _mm256_permutevar8x32_ps(hi, i1),
                                                    _mm256_castsi256_ps(_mm256_cmpgt_epi32(i1, seven))));
    }
}

__attribute__((target("avx2"), always_inline)) inline void scaledWeightsAVX2(const ScaledRows& s, float fv, float gv,
                                                                           ScaledState::Weights& w)
{
    const __m256 FV = _mm256_set1_ps(fv), GV = _mm256_set1_ps(gv);
    for (int k = 0; k < 8 * s.groups; k += 8) {
        const __m256 f = _mm256_load_ps(s.fu + k), g = _mm256_load_ps(s.gu + k);
        _mm256_store_ps(w.w00 + k, _mm256_mul_ps(g, GV));
        _mm256_store_ps(w.w10 + k, _mm256_mul_ps(f, GV));
        _mm256_store_ps(w.w01 + k, _mm256_mul_ps(g, FV));
        _mm256_store_ps(w.w11 + k, _mm256_mul_ps(f, FV));
    }
}

// Integer sums are never negative: rounded up by a half, truncated, and narrowed with saturation.
template <typename T>
__attribute__((target("avx2"), always_inline)) inline void scaledRowAVX2(const ScaledRows& s, const float* a0, const float* b0,
                                                                       const float* a1, const float* b1,
                                                                       const ScaledState::Weights& w, T* o)
{
    const __m256 half = _mm256_set1_ps(0.5f);
    for (int q = 0; q < s.groups; ++q) {
        const int k = 8 * q;
        __m256 sum = _mm256_mul_ps(_mm256_load_ps(w.w00 + k), _mm256_load_ps(a0 + k));
        if constexpr (std::is_same_v<T, float>) sum = _mm256_add_ps(_mm256_setzero_ps(), sum);
        sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_load_ps(w.w10 + k), _mm256_load_ps(b0 + k)));
        sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_load_ps(w.w01 + k), _mm256_load_ps(a1 + k)));
        sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_load_ps(w.w11 + k), _mm256_load_ps(b1 + k)));
        const unsigned use = s.use[q];
        alignas(32) T v[8];
        T* const to = use == 0xFF ? o + k : v;
        if constexpr (std::is_same_v<T, float>) {
            _mm256_storeu_ps(to, sum);
        } else {
            const __m256i r = _mm256_cvttps_epi32(_mm256_add_ps(sum, half));
            const __m128i lo = _mm256_castsi256_si128(r), hi = _mm256_extracti128_si256(r, 1);
            if constexpr (std::is_same_v<T, uint8_t>) {
                const __m128i p = _mm_packs_epi32(lo, hi);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(p, p));
            } else {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi32(lo, hi));
            }
        }
        if (use != 0xFF)
            for (int j = 0; j < 8; ++j)
                if ((use >> j) & 1) o[k + j] = v[j];
    }
}

// The integer rows of quarter fractions in the eight-column form, as the sixteen-column ones above.
template <typename T>
__attribute__((target("avx2"), always_inline)) inline void quarterTapsAVX2(const ScaledRows& s, const T* r, uint32_t* h)
{
    if constexpr (std::is_same_v<T, uint8_t>) {
        uint16_t* const h16 = reinterpret_cast<uint16_t*>(h);
        for (int q = 0; q < s.groups; q += 2) {
            const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + s.base[q]));
            const __m128i hi = q + 1 < s.groups ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + s.base[q + 1])) : lo;
            const __m256i pairs = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1),
                                                      _mm256_load_si256(reinterpret_cast<const __m256i*>(s.e8idx + 16 * q)));
            _mm256_store_si256(reinterpret_cast<__m256i*>(h16 + 8 * q),
                               _mm256_maddubs_epi16(pairs, _mm256_load_si256(reinterpret_cast<const __m256i*>(s.e8w + 16 * q))));
        }
    } else {
        const __m256i bias = _mm256_set1_epi16(int16_t(0x8000));
        for (int q = 0; q < s.groups; ++q) {
            const __m256i w = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + s.base[q])), bias);
            const __m256i lo = _mm256_permute2x128_si256(w, w, 0x00), hi = _mm256_permute2x128_si256(w, w, 0x11);
            const __m256i idx = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.e16idx + 32 * q));
            const __m256i pairs = _mm256_blendv_epi8(_mm256_shuffle_epi8(lo, idx), _mm256_shuffle_epi8(hi, idx),
                                                     _mm256_load_si256(reinterpret_cast<const __m256i*>(s.e16sel + 32 * q)));
            _mm256_store_si256(reinterpret_cast<__m256i*>(h + 8 * q),
                               _mm256_madd_epi16(pairs, _mm256_load_si256(reinterpret_cast<const __m256i*>(s.qw + 8 * q))));
        }
    }
}

template <typename T>
__attribute__((target("avx2"), always_inline)) inline void quarterRowAVX2(const ScaledRows& s, const uint32_t* h0, const uint32_t* h1,
                                                                        int fv, T* o)
{
    if constexpr (std::is_same_v<T, uint8_t>) {
        const uint16_t* const a = reinterpret_cast<const uint16_t*>(h0);
        const uint16_t* const b = reinterpret_cast<const uint16_t*>(h1);
        const __m256i G = _mm256_set1_epi16(int16_t(4 - fv)), F = _mm256_set1_epi16(int16_t(fv)), R = _mm256_set1_epi16(8);
        const int groups = s.groups;
        for (int q = 0; q < groups; q += 2) {
            const int k = 8 * q;
            const __m256i sum = _mm256_add_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(a + k)), G),
                                 _mm256_mullo_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(b + k)), F)),
                R);
            const __m256i v = _mm256_srli_epi16(sum, 4);
            const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
            const unsigned use = unsigned(s.use[q]) | (q + 1 < groups ? unsigned(s.use[q + 1]) << 8 : 0u);
            if (use == 0xFFFFu) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), bytes);
            } else {
                alignas(16) uint8_t t[16];
                _mm_store_si128(reinterpret_cast<__m128i*>(t), bytes);
                for (int j = 0; j < 16; ++j)
                    if ((use >> j) & 1) o[k + j] = t[j];
            }
        }
    } else {
        const __m256i F1 = _mm256_set1_epi32(fv & 1 ? -1 : 0), F2 = _mm256_set1_epi32(fv & 2 ? -1 : 0);
        const __m256i R = _mm256_set1_epi32(8 + 16 * 32768);
        const int groups = s.groups;
        for (int q = 0; q < groups; ++q) {
            const int k = 8 * q;
            const __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(h0 + k));
            const __m256i d = _mm256_sub_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(h1 + k)), a);
            const __m256i fd = _mm256_add_epi32(_mm256_and_si256(d, F1), _mm256_and_si256(_mm256_slli_epi32(d, 1), F2));
            const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(a, 2), fd), R);
            const __m256i v = _mm256_srli_epi32(sum, 4);
            const __m128i out = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
            const unsigned use = s.use[q];
            if (use == 0xFFu) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k), out);
            } else {
                alignas(16) uint16_t t[8];
                _mm_store_si128(reinterpret_cast<__m128i*>(t), out);
                for (int j = 0; j < 8; ++j)
                    if ((use >> j) & 1) o[k + j] = t[j];
            }
        }
    }
}

template <typename T>
__attribute__((target("avx2"), always_inline)) inline const ScaledState::QuarterSlot&
quarterTapsEight(const ScaledRows& s, ScaledState& state, int row, const T* r, int keep)
{
    bool fresh;
    ScaledState::QuarterSlot& slot = state.quarterSlotFor(row, keep, fresh);
    if (fresh) quarterTapsAVX2<T>(s, r, slot.h);
    return slot;
}

// The drivers of the eight-column form, as those of the sixteen-column form above.
template <typename T>
__attribute__((target("avx2"), always_inline)) inline const ScaledState::Slot&
scaledTapsEight(const ScaledRows& s, ScaledState& state, int row, const T* r, int keep)
{
    bool fresh;
    ScaledState::Slot& slot = state.slotFor(row, keep, fresh);
    if (fresh) scaledTapsAVX2<T>(s, r, slot.a, slot.b);
    return slot;
}

template <typename T>
__attribute__((target("avx2"), always_inline)) inline void scaledRowCoreAVX2(const ScaledRows& s, ScaledState& state,
                                                                           const T* block, int stride, int iv, int iv1,
                                                                           float fv, T* o)
{
    if constexpr (!std::is_same_v<T, float>) {
        const int quarters = s.quarter ? quartersOf(fv) : -1;
        if (quarters >= 0) {
            const ScaledState::QuarterSlot& t0 = quarterTapsEight<T>(s, state, iv, block + size_t(iv) * size_t(stride), iv1);
            const ScaledState::QuarterSlot& t1 = quarterTapsEight<T>(s, state, iv1, block + size_t(iv1) * size_t(stride), iv);
            quarterRowAVX2<T>(s, t0.h, t1.h, quarters, o);
            return;
        }
    }
    const ScaledState::Slot& t0 = scaledTapsEight<T>(s, state, iv, block + size_t(iv) * size_t(stride), iv1);
    const ScaledState::Slot& t1 = scaledTapsEight<T>(s, state, iv1, block + size_t(iv1) * size_t(stride), iv);
    bool fresh;
    ScaledState::Weights* w = &state.weightsFor(fv, fresh);
    if (fresh) scaledWeightsAVX2(s, fv, 1 - fv, *w);
    scaledRowAVX2<T>(s, t0.a, t0.b, t1.a, t1.b, *w, o);
}

template <typename T>
__attribute__((target("avx2"))) void scaledRowOnceAVX2(const ScaledRows& s, ScaledState& state, const T* block, int stride,
                                                      int iv, int iv1, float fv, T* o)
{
    scaledRowCoreAVX2<T>(s, state, block, stride, iv, iv1, fv, o);
}

template <typename T>
__attribute__((target("avx2"))) void scaledRowsAVX2(const ScaledRows& s, ScaledState& state, const T* block, int stride,
                                                   const AxisTable& rows, int n, int rh, T* out)
{
    for (int i = 0; i < n; ++i) {
        const int iv = rows.i[i];
        if (!rows.ok[i] || iv < 0 || iv >= rh - 1) continue;
        scaledRowCoreAVX2<T>(s, state, block, stride, iv, iv + 1, rows.f[i], out + size_t(i) * kSide);
    }
}

// The weighted rows eight columns a step with AVX2 (the scaled rows' eight-column tables), the
// same lanes' arithmetic as weightedRowsAVX512.
template <typename T>
__attribute__((target("avx2"), always_inline)) inline void storeRoundedAVX2(__m256 v, unsigned use, T* o)
{
    if (use == 0xFF) {
        storeEight<T>(v, o);
        return;
    }
    alignas(32) T values[8];
    storeEight<T>(v, values);
    for (int j = 0; j < 8; ++j)
        if ((use >> j) & 1) o[j] = values[j];
}

template <typename T>
__attribute__((target("avx2"), always_inline)) inline const ScaledState::Slot&
weightedAlphaTapsEight(const ScaledRows& s, ScaledState& state, int row, const T* r, int keep)
{
    bool fresh;
    ScaledState::Slot& slot = state.slotFor(row, keep, fresh);
    if (fresh) {
        scaledTapsAVX2<T>(s, r, slot.a, slot.b);
        if constexpr (!std::is_same_v<T, float>) {
            const __m256 full = _mm256_set1_ps(float(fullValue<T>()));
            for (int k = 0; k < 8 * s.groups; k += 8) {
                _mm256_store_ps(slot.a + k, _mm256_div_ps(_mm256_load_ps(slot.a + k), full));
                _mm256_store_ps(slot.b + k, _mm256_div_ps(_mm256_load_ps(slot.b + k), full));
            }
        }
    }
    return slot;
}

template <typename T>
__attribute__((target("avx2"))) void weightedRowsAVX2(const ScaledRows& s, ScaledState* states, ScaledState& alphaState,
                                                     const T* const* blocks, const T* alphaBlock, int n, int stride,
                                                     const AxisTable& rows, int count, int rh, T* const* outs, int at,
                                                     const T* fills, T* alpha)
{
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), least = _mm256_set1_ps(1e-5f);
    const __m256 full = _mm256_set1_ps(float(fullValue<T>()));
    const float* a0[kWeightedChannels];
    const float* b0[kWeightedChannels];
    const float* a1[kWeightedChannels];
    const float* b1[kWeightedChannels];
    for (int i = 0; i < count; ++i) {
        const int iv = rows.i[i];
        if (!rows.ok[i] || iv < 0 || iv >= rh - 1) continue;
        const float fv = rows.f[i];
        const size_t r0 = size_t(iv) * size_t(stride), r1 = r0 + size_t(stride);
        const ScaledState::Slot& alpha0 = weightedAlphaTapsEight<T>(s, alphaState, iv, alphaBlock + r0, iv + 1);
        const ScaledState::Slot& alpha1 = weightedAlphaTapsEight<T>(s, alphaState, iv + 1, alphaBlock + r1, iv);
        bool fresh;
        ScaledState::Weights& w = alphaState.weightsFor(fv, fresh);
        if (fresh) scaledWeightsAVX2(s, fv, 1 - fv, w);
        for (int c = 0; c < n; ++c) {
            const ScaledState::Slot& t0 = scaledTapsEight<T>(s, states[c], iv, blocks[c] + r0, iv + 1);
            const ScaledState::Slot& t1 = scaledTapsEight<T>(s, states[c], iv + 1, blocks[c] + r1, iv);
            a0[c] = t0.a, b0[c] = t0.b, a1[c] = t1.a, b1[c] = t1.b;
        }
        const int row = at + i * kSide;
        for (int q = 0; q < s.groups; ++q) {
            const int k = 8 * q;
            const __m256 w00 = _mm256_mul_ps(_mm256_load_ps(w.w00 + k), _mm256_load_ps(alpha0.a + k));
            const __m256 w10 = _mm256_mul_ps(_mm256_load_ps(w.w10 + k), _mm256_load_ps(alpha0.b + k));
            const __m256 w01 = _mm256_mul_ps(_mm256_load_ps(w.w01 + k), _mm256_load_ps(alpha1.a + k));
            const __m256 w11 = _mm256_mul_ps(_mm256_load_ps(w.w11 + k), _mm256_load_ps(alpha1.b + k));
            const __m256 sum = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_add_ps(w00, zero), w10), w01), w11);
            const unsigned use = s.use[q] & unsigned(_mm256_movemask_ps(_mm256_cmp_ps(sum, least, _CMP_NLE_UQ)));
            if (!use) continue;
            for (int c = 0; c < n; ++c) {
                __m256 v = _mm256_mul_ps(w00, _mm256_load_ps(a0[c] + k));
                // Integer samples and weights are never negative: there 0 + p is p.
                if constexpr (std::is_same_v<T, float>) v = _mm256_add_ps(zero, v);
                v = _mm256_add_ps(v, _mm256_mul_ps(w10, _mm256_load_ps(b0[c] + k)));
                v = _mm256_add_ps(v, _mm256_mul_ps(w01, _mm256_load_ps(a1[c] + k)));
                v = _mm256_add_ps(v, _mm256_mul_ps(w11, _mm256_load_ps(b1[c] + k)));
                v = _mm256_div_ps(v, sum);
                if (fills) v = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(float(fills[c])), _mm256_sub_ps(one, sum)), _mm256_mul_ps(v, sum));
                storeRoundedAVX2<T>(v, use, outs[c] + row + k);
            }
            if (alpha) storeRoundedAVX2<T>(std::is_same_v<T, float> ? sum : _mm256_mul_ps(sum, full), use, alpha + row + k);
        }
    }
}

// Rows i < n of one tile part of one channel, from block rows iv[i] and iv1[i] with fraction fv[i],
// row i at out + i * kSide: scaledRowOnce of each row in turn, in one call.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void scaledRowListAVX512(const ScaledRows& s, ScaledState& state,
                                                                             const T* block, int stride, const int* iv,
                                                                             const int* iv1, const float* fv, int n, T* out)
{
    for (int i = 0; i < n; ++i) scaledRowCoreAVX512<T>(s, state, block, stride, iv[i], iv1[i], fv[i], out + size_t(i) * kSide);
}

// The sixteen- or eight-pixel form the column tables were set up for.
template <typename T>
void scaledRowOnce(const ScaledRows& s, ScaledState& state, const T* block, int stride, int iv, int iv1, float fv, T* o)
{
    if (s.wide) scaledRowOnceAVX512<T>(s, state, block, stride, iv, iv1, fv, o);
    else scaledRowOnceAVX2<T>(s, state, block, stride, iv, iv1, fv, o);
}

// The integer rows of quarter fractions against the float rows, lane by lane, in the sixteen-
// column form (`wide`) or the eight-column one: 64 columns whose two taps are samples 2j and 2j + 1
// of their group's window, every quarter column fraction (the pattern turned four ways) and row
// fraction; for 8-bit samples every pair of the first row's taps with 256 sampled pairs of the
// second row's, for 16-bit samples 2^18 quadruples drawn with every extreme among them.
template <typename T>
bool quarterRowsMatch(bool wide)
{
    ScaledRows s;
    const int group = wide ? 16 : 8;
    int i0[kSide], i1[kSide];
    float f[kSide], g[kSide];
    const int length = 2 * kSide + int(kScaledRowsRoom);
    std::vector<T> block(2 * size_t(length));
    T* const r0 = block.data();
    T* const r1 = r0 + length;
    ScaledState state;
    T viaFloat[kSide], viaInt[kSide];
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    const auto next = [&]() {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        return seed;
    };
    constexpr bool bytes = std::is_same_v<T, uint8_t>;
    const int blocks = bytes ? 1024 * 256 : 4096;
    for (int turn = 0; turn < 4; ++turn) {
        for (int k = 0; k < kSide; ++k) {
            i0[k] = 2 * group * (k / group) + 2 * (k % group), i1[k] = i0[k] + 1;
            f[k] = float((k + turn) % 4) * 0.25f, g[k] = 1 - f[k];
        }
        s.wide = wide;
        const bool set = wide ? s.setColumnsWide(i0, i1, f, g, nullptr, kSide) && s.setQuarters()
                              : s.setColumnsEight(i0, i1, f, g, nullptr, kSide) && s.setQuartersEight();
        if (!set) return false;
        for (int blk = 0; blk < blocks; ++blk) {
            for (int k = 0; k < kSide; ++k) {
                T a, b, c, d;
                if constexpr (bytes) {
                    const int p = (blk / 256) * kSide + k, t = blk % 256;
                    a = T(p & 255), b = T(p >> 8);
                    c = T((t + 37 * k) & 255), d = T((t * 101 + 7 + k) & 255);
                } else {
                    const uint64_t x = next();
                    const auto pick = [&](int sh) {
                        const unsigned v = unsigned(x >> sh) & 0xFFFFu, m = unsigned(x >> (sh + 40)) & 7u;
                        return T(m == 0 ? 0 : (m == 1 ? 65535 : v));
                    };
                    a = pick(0), b = pick(5), c = pick(11), d = pick(19);
                }
                r0[i0[k]] = a, r0[i1[k]] = b, r1[i0[k]] = c, r1[i1[k]] = d;
            }
            state.reset();
            for (int fq = 0; fq < 4; ++fq) {
                const float fv = float(fq) * 0.25f;
                s.quarter = false;
                scaledRowOnce<T>(s, state, block.data(), length, 0, 1, fv, viaFloat);
                s.quarter = true;
                scaledRowOnce<T>(s, state, block.data(), length, 0, 1, fv, viaInt);
                if (std::memcmp(viaFloat, viaInt, sizeof viaInt) != 0) return false;
            }
        }
    }
    return true;
}

template <typename T>
void scaledRowList(const ScaledRows& s, ScaledState& state, const T* block, int stride, const int* iv, const int* iv1, const float* fv,
                   int n, T* out)
{
    if (s.wide) {
        scaledRowListAVX512<T>(s, state, block, stride, iv, iv1, fv, n, out);
    } else {
        for (int i = 0; i < n; ++i) scaledRowOnceAVX2<T>(s, state, block, stride, iv[i], iv1[i], fv[i], out + size_t(i) * kSide);
    }
}

template <typename T>
void scaledRows(const ScaledRows& s, ScaledState& state, const T* block, int stride, const AxisTable& rows, int n, int rh, T* out)
{
    if (s.wide) scaledRowsAVX512<T>(s, state, block, stride, rows, n, rh, out);
    else scaledRowsAVX2<T>(s, state, block, stride, rows, n, rh, out);
}

template <int M>
__attribute__((target("avx2"), always_inline)) inline __m128 stepCoordinate(__m256d p, __m256d origin, __m256d k)
{
    const __m256d t = _mm256_sub_pd(p, origin);
    if constexpr (M == 0) return _mm256_cvtpd_ps(t);
    else if constexpr (M == 1) return _mm256_cvtpd_ps(_mm256_mul_pd(t, k));
    else return _mm256_cvtpd_ps(_mm256_div_pd(t, k));
}

// The block coordinates of the stepped path for eight rows at once, each row in its own lane: the
// rows start at `start` and each next one dY further (one addition a row); along a row the pixel
// centres step by dX, one addition a pixel; then (p - origin) as is (mode 0), times the reciprocal
// (1) or divided (2) by the box size, to float. Rows past the tile's last are computed and unused.
template <int MX, int MY>
__attribute__((target("avx2"))) void stepEightRows(PointT<double> start, PointT<double> dY, PointT<double> dX, int n,
                                                   double bl, double fx, double bt, double fy, float (*U)[kSide],
                                                   float (*V)[kSide])
{
    alignas(32) double sx[8], sy[8];
    for (int r = 0; r < 8; ++r, start += dY) {
        sx[r] = start.x;
        sy[r] = start.y;
    }
    __m256d x0 = _mm256_load_pd(sx), x1 = _mm256_load_pd(sx + 4), y0 = _mm256_load_pd(sy), y1 = _mm256_load_pd(sy + 4);
    const __m256d dx = _mm256_set1_pd(dX.x), dy = _mm256_set1_pd(dX.y);
    const __m256d ox = _mm256_set1_pd(bl), oy = _mm256_set1_pd(bt), kx = _mm256_set1_pd(fx), ky = _mm256_set1_pd(fy);
    // Column-major first (pixel i of rows 0..7), then turned into rows.
    alignas(32) float cu[kSide][8], cv[kSide][8];
    for (int i = 0; i < n; ++i) {
        _mm_store_ps(cu[i], stepCoordinate<MX>(x0, ox, kx));
        _mm_store_ps(cu[i] + 4, stepCoordinate<MX>(x1, ox, kx));
        _mm_store_ps(cv[i], stepCoordinate<MY>(y0, oy, ky));
        _mm_store_ps(cv[i] + 4, stepCoordinate<MY>(y1, oy, ky));
        x0 = _mm256_add_pd(x0, dx);
        x1 = _mm256_add_pd(x1, dx);
        y0 = _mm256_add_pd(y0, dy);
        y1 = _mm256_add_pd(y1, dy);
    }
    for (int r = 0; r < 8; ++r)
        for (int i = 0; i < n; ++i) {
            U[r][i] = cu[i][r];
            V[r][i] = cv[i][r];
        }
}

struct StepCoordinates {
    using F = void (*)(PointT<double>, PointT<double>, PointT<double>, int, double, double, double, double, float (*)[kSide],
                       float (*)[kSide]);
    F f;
    PointT<double> dX;
    double bl, fx, bt, fy;

    StepCoordinates(int modeX, int modeY, PointT<double> dX_, double bl_, double fx_, double bt_, double fy_)
        : dX(dX_), bl(bl_), fx(fx_), bt(bt_), fy(fy_)
    {
        static constexpr F table[3][3] = {{stepEightRows<0, 0>, stepEightRows<0, 1>, stepEightRows<0, 2>},
                                          {stepEightRows<1, 0>, stepEightRows<1, 1>, stepEightRows<1, 2>},
                                          {stepEightRows<2, 0>, stepEightRows<2, 1>, stepEightRows<2, 2>}};
        f = table[modeX][modeY];
    }
    void rows(PointT<double> start, PointT<double> dY, int n, float (*U)[kSide], float (*V)[kSide]) const
    {
        f(start, dY, dX, n, bl, fx, bt, fy, U, V);
    }
};

// What mapToCell needs of the map and a tile's block, for eight pixels at a time.
struct DirectMap {
    double m11, m21, m31, m12, m22, m32;
    double loX, hiX, loY, hiY;  // the source point's limits (the image widened by one box)
    double bl, bt, divX, divY;
    int rw, rh, stride;

    DirectMap(const DAffine& m, const Scale& scale, int W, int H, int bl_, int bt_, int rw_, int rh_, int stride_)
        : m11(m.m11), m21(m.m21), m31(m.m31), m12(m.m12), m22(m.m22), m32(m.m32), loX(-scale.bx),
          hiX(double(W) + scale.bx), loY(-scale.by), hiY(double(H) + scale.by), bl(bl_), bt(bt_), divX(scale.divX),
          divY(scale.divY), rw(rw_), rh(rh_), stride(stride_)
    {
    }
};

// One axis of mapToCell for four pixels: the block coordinate (as floorSplit splits it: cell and
// fraction) of m_a * f + (m_b * g) + m_c, and whether the source point lies within [lo, hi].
__attribute__((target("avx2"), always_inline)) inline __m256d mapFour(__m256d f, double ma, double bg, double mc, double lo,
                                                                     double hi, __m256d& inRange)
{
    const __m256d s = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(ma), f), _mm256_set1_pd(bg)), _mm256_set1_pd(mc));
    inRange = _mm256_and_pd(_mm256_cmp_pd(s, _mm256_set1_pd(lo), _CMP_GE_OQ), _mm256_cmp_pd(s, _mm256_set1_pd(hi), _CMP_LE_OQ));
    return s;
}

// (s - 0.5 - origin) / div of eight source points (two halves of four) in double, then to float.
__attribute__((target("avx2"), always_inline)) inline __m256 blockCoordinate(__m256d s0, __m256d s1, double origin,
                                                                             double div)
{
    const __m256d half = _mm256_set1_pd(0.5), o = _mm256_set1_pd(origin), dv = _mm256_set1_pd(div);
    const __m128 lo = _mm256_cvtpd_ps(_mm256_div_pd(_mm256_sub_pd(_mm256_sub_pd(s0, half), o), dv));
    const __m128 hi = _mm256_cvtpd_ps(_mm256_div_pd(_mm256_sub_pd(_mm256_sub_pd(s1, half), o), dv));
    return _mm256_set_m128(hi, lo);
}

// floorSplit of eight values within +-2147483000: the cell, and the fraction in f.
__attribute__((target("avx2"), always_inline)) inline __m256i floorSplitEight(__m256 t, __m256& f)
{
    const __m256i i = _mm256_cvttps_epi32(t);
    f = _mm256_sub_ps(t, _mm256_cvtepi32_ps(i));
    const __m256 negative = _mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_LT_OQ);
    f = _mm256_blendv_ps(f, _mm256_add_ps(f, _mm256_set1_ps(1.0f)), negative);
    return _mm256_add_epi32(i, _mm256_castps_si256(negative));  // -1 where negative
}

// Destination pixels x .. x + 7 of row y mapped as mapToCell maps them: the interior ones (source
// point in range, all four taps inside the block), bit k for pixel x + k, with their cells (iu,
// iv) and fractions (fu, fv); the cells of the others are moved inside the block for the reads.
__attribute__((target("avx2"), always_inline)) inline unsigned directCellsEight(const DirectMap& d, int x, int y, __m256i& iu,
                                                                              __m256i& iv, __m256& fu, __m256& fv)
{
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
    const __m256 u = blockCoordinate(sx0, sx1, d.bl, d.divX), v = blockCoordinate(sy0, sy1, d.bt, d.divY);
    // floorSplit: values beyond +-2147483000 (and NaN) are never interior.
    const __m256 limit = _mm256_set1_ps(2147483000.0f);
    const __m256 finite = _mm256_and_ps(_mm256_cmp_ps(u, _mm256_sub_ps(_mm256_setzero_ps(), limit), _CMP_GT_OQ),
                                        _mm256_cmp_ps(u, limit, _CMP_LT_OQ));
    const __m256 finiteV = _mm256_and_ps(_mm256_cmp_ps(v, _mm256_sub_ps(_mm256_setzero_ps(), limit), _CMP_GT_OQ),
                                         _mm256_cmp_ps(v, limit, _CMP_LT_OQ));
    done &= unsigned(_mm256_movemask_ps(_mm256_and_ps(finite, finiteV)));
    if (!done) return 0;
    iu = floorSplitEight(u, fu);
    iv = floorSplitEight(v, fv);
    // Interior: 0 <= iu < rw - 1 and 0 <= iv < rh - 1.
    const __m256i minus1 = _mm256_set1_epi32(-1);
    const __m256i lastU = _mm256_set1_epi32(d.rw - 2), lastV = _mm256_set1_epi32(d.rh - 2);
    const __m256i inside = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(iu, minus1), _mm256_cmpgt_epi32(_mm256_set1_epi32(d.rw - 1), iu)),
        _mm256_and_si256(_mm256_cmpgt_epi32(iv, minus1), _mm256_cmpgt_epi32(_mm256_set1_epi32(d.rh - 1), iv)));
    done &= unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(inside)));
    if (!done) return 0;
    // The cells of the other pixels are moved inside the block for the reads (their sums are not
    // stored); the interior ones stay as they are.
    iu = _mm256_min_epi32(_mm256_max_epi32(iu, _mm256_setzero_si256()), lastU);
    iv = _mm256_min_epi32(_mm256_max_epi32(iv, _mm256_setzero_si256()), lastV);
    return done;
}

// Destination pixels x .. x + 7 of row y mapped as mapToCell maps them; those that are interior
// get their bilinear sums of the n channel blocks, stored as the per-pixel loops store interior
// pixels: `fills` null, the sum rounded; otherwise blended with the fill at full coverage
// (f (1 - 1) + sum 1); with `alpha`, the full value there. Returns the pixels written, bit k for
// pixel x + k; the others are left alone.
template <typename T>
__attribute__((target("avx2"))) unsigned bilinearDirectEightAVX2(const DirectMap& d, int x, int y, int n,
                                                                 const T* const* blocks, T* const* outs, int at,
                                                                 const T* fills, T* alpha)
{
    __m256i iu, iv;
    __m256 fu, fv;
    const unsigned done = directCellsEight(d, x, y, iu, iv, fu, fv);
    if (!done) return 0;
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 gu = _mm256_sub_ps(one, fu), gv = _mm256_sub_ps(one, fv);
    const __m256 w00 = _mm256_mul_ps(gu, gv), w10 = _mm256_mul_ps(fu, gv);
    const __m256 w01 = _mm256_mul_ps(gu, fv), w11 = _mm256_mul_ps(fu, fv);
    const __m256i x1 = _mm256_add_epi32(iu, _mm256_set1_epi32(1));
    const __m256i row0 = _mm256_mullo_epi32(iv, _mm256_set1_epi32(d.stride));
    const __m256i row1 = _mm256_add_epi32(row0, _mm256_set1_epi32(d.stride));
    const __m256i noLast = _mm256_setzero_si256();
    const auto put = [done](const T* values, T* o) {
        for (int k = 0; k < 8; ++k)
            if ((done >> k) & 1) o[k] = values[k];
    };
    alignas(32) T values[8];
    for (int c = 0; c < n; ++c) {
        __m256 sum = sumEight<T>(blocks[c], iu, x1, row0, row1, noLast, w00, w10, w01, w11);
        if (fills) {
            // c = 1: f * (1 - c) + sum * c.
            const __m256 f = _mm256_set1_ps(float(fills[c]));
            sum = _mm256_add_ps(_mm256_mul_ps(f, _mm256_sub_ps(one, one)), _mm256_mul_ps(sum, one));
        }
        if (done == 255) {
            storeEight<T>(sum, outs[c] + at);
        } else {
            storeEight<T>(sum, values);
            put(values, outs[c] + at);
        }
    }
    if (alpha) {
        std::fill(values, values + 8, std::is_same_v<T, float> ? T(1.0f) : fullValue<T>());
        put(values, alpha + at);
    }
    return done;
}

// The same pixels of a tile whose source alpha is not opaque (alpha: its block, the same stride),
// as the per-pixel loop computes its interior pixels: each tap's weight times the tap's alpha
// weight (alpha / full, float alpha as it is), the weight sum (((w00 + 0) + w10) + w01) + w11,
// each channel's sum divided by it; `fills` as weightedRowsAVX512 takes them, `alpha` the weight
// sum. Pixels whose weight sum is at most 1e-5 are left alone; they are among those returned.
template <typename T>
__attribute__((target("avx2"))) unsigned bilinearWeightedEightAVX2(const DirectMap& d, int x, int y, int n,
                                                                   const T* const* blocks, const T* alphaBlock,
                                                                   T* const* outs, int at, const T* fills, T* alpha)
{
    __m256i iu, iv;
    __m256 fu, fv;
    const unsigned done = directCellsEight(d, x, y, iu, iv, fu, fv);
    if (!done) return 0;
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 gu = _mm256_sub_ps(one, fu), gv = _mm256_sub_ps(one, fv);
    const __m256i x1 = _mm256_add_epi32(iu, _mm256_set1_epi32(1));
    const __m256i row0 = _mm256_mullo_epi32(iv, _mm256_set1_epi32(d.stride));
    const __m256i row1 = _mm256_add_epi32(row0, _mm256_set1_epi32(d.stride));
    const __m256i noLast = _mm256_setzero_si256();
    __m256 a00, a10, a01, a11;
    tapsEight<T>(alphaBlock, iu, x1, row0, row1, noLast, a00, a10, a01, a11);
    if constexpr (!std::is_same_v<T, float>) {
        const __m256 full = _mm256_set1_ps(float(fullValue<T>()));
        a00 = _mm256_div_ps(a00, full);
        a10 = _mm256_div_ps(a10, full);
        a01 = _mm256_div_ps(a01, full);
        a11 = _mm256_div_ps(a11, full);
    }
    const __m256 w00 = _mm256_mul_ps(_mm256_mul_ps(gu, gv), a00), w10 = _mm256_mul_ps(_mm256_mul_ps(fu, gv), a10);
    const __m256 w01 = _mm256_mul_ps(_mm256_mul_ps(gu, fv), a01), w11 = _mm256_mul_ps(_mm256_mul_ps(fu, fv), a11);
    const __m256 sum = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_add_ps(w00, zero), w10), w01), w11);
    const unsigned use = done & unsigned(_mm256_movemask_ps(_mm256_cmp_ps(sum, _mm256_set1_ps(1e-5f), _CMP_NLE_UQ)));
    if (!use) return done;
    const auto put = [use](const T* values, T* o) {
        for (int k = 0; k < 8; ++k)
            if ((use >> k) & 1) o[k] = values[k];
    };
    alignas(32) T values[8];
    for (int c = 0; c < n; ++c) {
        __m256 v = _mm256_div_ps(sumEight<T>(blocks[c], iu, x1, row0, row1, noLast, w00, w10, w01, w11), sum);
        if (fills) v = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(float(fills[c])), _mm256_sub_ps(one, sum)), _mm256_mul_ps(v, sum));
        if (use == 255) {
            storeEight<T>(v, outs[c] + at);
        } else {
            storeEight<T>(v, values);
            put(values, outs[c] + at);
        }
    }
    if (alpha) {
        const __m256 a = std::is_same_v<T, float> ? sum : _mm256_mul_ps(sum, _mm256_set1_ps(float(fullValue<T>())));
        if (use == 255) {
            storeEight<T>(a, alpha + at);
        } else {
            storeEight<T>(a, values);
            put(values, alpha + at);
        }
    }
    return done;
}

// GCC 12's AVX-512 headers warn of their own undefined-vector idiom here too.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The taps (iu, iv), (iu + 1, iv), (iu, iv + 1), (iu + 1, iv + 1) of sixteen pixels of one block
// as floats, from the offsets k00 of (iu, iv) and k01 of (iu, iv + 1); integer samples as the pair
// of one 32-bit read (the block has room for a read past its last sample).
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void tapsSixteen(const T* block, __m512i k00, __m512i k01,
                                                                                          __m512& a, __m512& b, __m512& c, __m512& e)
{
    if constexpr (std::is_same_v<T, float>) {
        const __m512i oneI = _mm512_set1_epi32(1);
        a = _mm512_i32gather_ps(k00, block, 4);
        b = _mm512_i32gather_ps(_mm512_add_epi32(k00, oneI), block, 4);
        c = _mm512_i32gather_ps(k01, block, 4);
        e = _mm512_i32gather_ps(_mm512_add_epi32(k01, oneI), block, 4);
    } else {
        constexpr int bits = 8 * int(sizeof(T));
        const __m512i sampleMask = _mm512_set1_epi32((1 << bits) - 1);
        const __m512i g0 = _mm512_i32gather_epi32(k00, block, int(sizeof(T)));
        const __m512i g1 = _mm512_i32gather_epi32(k01, block, int(sizeof(T)));
        a = _mm512_cvtepi32_ps(_mm512_and_si512(g0, sampleMask));
        b = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(g0, bits), sampleMask));
        c = _mm512_cvtepi32_ps(_mm512_and_si512(g1, sampleMask));
        e = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(g1, bits), sampleMask));
    }
}

// The block coordinate (s - 0.5 - origin) / div of sixteen source points (two halves of eight) in
// double, then to float.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512 coordinateSixteen(__m512d s0, __m512d s1,
                                                                                                  __m512d origin, __m512d div)
{
    const __m512d half = _mm512_set1_pd(0.5);
    const __m256 lo = _mm512_cvtpd_ps(_mm512_div_pd(_mm512_sub_pd(_mm512_sub_pd(s0, half), origin), div));
    const __m256 hi = _mm512_cvtpd_ps(_mm512_div_pd(_mm512_sub_pd(_mm512_sub_pd(s1, half), origin), div));
    return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castps_pd(_mm512_castps256_ps512(lo)), _mm256_castps_pd(hi), 1));
}

// Whether each of eight source coordinates lies within [lo, hi].
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline unsigned inRangeEight(__m512d s, __m512d lo, __m512d hi)
{
    return unsigned(_mm512_cmp_pd_mask(s, lo, _CMP_GE_OQ) & _mm512_cmp_pd_mask(s, hi, _CMP_LE_OQ));
}

// The weighted pixels above sixteen at a time with AVX-512, a row part at a time: pixels x0 ..
// x0 + count - 1 of row y (count <= kSide), pixel x0 + k at offset at + k of the outputs. Each
// lane maps its pixel as mapToCell does (the operations of directCellsEight) and computes what
// bilinearWeightedEightAVX2 computes. Returns the pixels taken (bit k for pixel x0 + k): the
// interior ones, written or, where their weight sum is at most 1e-5, left alone.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) uint64_t bilinearWeightedRowAVX512(const DirectMap& d, int x0, int count, int y,
                                                                                      int n, const T* const* blocks,
                                                                                      const T* alphaBlock, T* const* outs, int at,
                                                                                      const T* fills, T* alpha)
{
    const double fy = y + 0.5;
    const __m512d m11 = _mm512_set1_pd(d.m11), m21fy = _mm512_set1_pd(d.m21 * fy), m31 = _mm512_set1_pd(d.m31);
    const __m512d m12 = _mm512_set1_pd(d.m12), m22fy = _mm512_set1_pd(d.m22 * fy), m32 = _mm512_set1_pd(d.m32);
    const __m512d loX = _mm512_set1_pd(d.loX), hiX = _mm512_set1_pd(d.hiX), loY = _mm512_set1_pd(d.loY), hiY = _mm512_set1_pd(d.hiY);
    const __m512d halfD = _mm512_set1_pd(0.5), bl = _mm512_set1_pd(d.bl), bt = _mm512_set1_pd(d.bt);
    const __m512d divX = _mm512_set1_pd(d.divX), divY = _mm512_set1_pd(d.divY);
    const __m512 limit = _mm512_set1_ps(2147483000.0f), negLimit = _mm512_set1_ps(-2147483000.0f);
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f), least = _mm512_set1_ps(1e-5f);
    const __m512 full = _mm512_set1_ps(float(fullValue<T>()));
    const __m512i minus1 = _mm512_set1_epi32(-1), lastU = _mm512_set1_epi32(d.rw - 1), lastV = _mm512_set1_epi32(d.rh - 1);
    const __m512i stride = _mm512_set1_epi32(d.stride), oneI = _mm512_set1_epi32(1);
    uint64_t taken = 0;
    for (int k = 0; k < count; k += 16) {
        const __mmask16 lanes = count - k >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (count - k)) - 1);
        const __m512d f0 = _mm512_add_pd(_mm512_cvtepi32_pd(_mm256_add_epi32(_mm256_set1_epi32(x0 + k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))),
                                         halfD);
        const __m512d f1 = _mm512_add_pd(f0, _mm512_set1_pd(8.0));
        const __m512d sx0 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(m11, f0), m21fy), m31);
        const __m512d sx1 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(m11, f1), m21fy), m31);
        const __m512d sy0 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(m12, f0), m22fy), m32);
        const __m512d sy1 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(m12, f1), m22fy), m32);
        __mmask16 mask = lanes & __mmask16((inRangeEight(sx0, loX, hiX) & inRangeEight(sy0, loY, hiY)) |
                                           ((inRangeEight(sx1, loX, hiX) & inRangeEight(sy1, loY, hiY)) << 8));
        if (!mask) continue;
        const __m512 u = coordinateSixteen(sx0, sx1, bl, divX), v = coordinateSixteen(sy0, sy1, bt, divY);
        // floorSplit: values beyond +-2147483000 (and NaN) are never interior.
        mask &= _mm512_cmp_ps_mask(u, negLimit, _CMP_GT_OQ) & _mm512_cmp_ps_mask(u, limit, _CMP_LT_OQ) &
                _mm512_cmp_ps_mask(v, negLimit, _CMP_GT_OQ) & _mm512_cmp_ps_mask(v, limit, _CMP_LT_OQ);
        if (!mask) continue;
        __m512i iu = _mm512_cvttps_epi32(u), iv = _mm512_cvttps_epi32(v);
        __m512 fu = _mm512_sub_ps(u, _mm512_cvtepi32_ps(iu)), fv = _mm512_sub_ps(v, _mm512_cvtepi32_ps(iv));
        const __mmask16 negU = _mm512_cmp_ps_mask(fu, zero, _CMP_LT_OQ), negV = _mm512_cmp_ps_mask(fv, zero, _CMP_LT_OQ);
        fu = _mm512_mask_add_ps(fu, negU, fu, one);
        fv = _mm512_mask_add_ps(fv, negV, fv, one);
        iu = _mm512_mask_sub_epi32(iu, negU, iu, oneI);
        iv = _mm512_mask_sub_epi32(iv, negV, iv, oneI);
        // Interior: 0 <= iu < rw - 1 and 0 <= iv < rh - 1.
        mask &= _mm512_cmpgt_epi32_mask(iu, minus1) & _mm512_cmpgt_epi32_mask(lastU, iu) & _mm512_cmpgt_epi32_mask(iv, minus1) &
                _mm512_cmpgt_epi32_mask(lastV, iv);
        if (!mask) continue;
        taken |= uint64_t(mask) << k;
        // The cells of the other lanes are moved inside the block for the reads.
        iu = _mm512_min_epi32(_mm512_max_epi32(iu, _mm512_setzero_si512()), _mm512_sub_epi32(lastU, oneI));
        iv = _mm512_min_epi32(_mm512_max_epi32(iv, _mm512_setzero_si512()), _mm512_sub_epi32(lastV, oneI));
        const __m512 gu = _mm512_sub_ps(one, fu), gv = _mm512_sub_ps(one, fv);
        const __m512i row0 = _mm512_mullo_epi32(iv, stride);
        const __m512i k00 = _mm512_add_epi32(row0, iu), k01 = _mm512_add_epi32(k00, stride);
        __m512 a00, a10, a01, a11;
        tapsSixteen<T>(alphaBlock, k00, k01, a00, a10, a01, a11);
        if constexpr (!std::is_same_v<T, float>) {
            a00 = _mm512_div_ps(a00, full);
            a10 = _mm512_div_ps(a10, full);
            a01 = _mm512_div_ps(a01, full);
            a11 = _mm512_div_ps(a11, full);
        }
        const __m512 w00 = _mm512_mul_ps(_mm512_mul_ps(gu, gv), a00), w10 = _mm512_mul_ps(_mm512_mul_ps(fu, gv), a10);
        const __m512 w01 = _mm512_mul_ps(_mm512_mul_ps(gu, fv), a01), w11 = _mm512_mul_ps(_mm512_mul_ps(fu, fv), a11);
        const __m512 sum = _mm512_add_ps(_mm512_add_ps(_mm512_add_ps(_mm512_add_ps(w00, zero), w10), w01), w11);
        const __mmask16 use = mask & _mm512_cmp_ps_mask(sum, least, _CMP_NLE_UQ);
        if (!use) continue;
        for (int c = 0; c < n; ++c) {
            __m512 s00, s10, s01, s11;
            tapsSixteen<T>(blocks[c], k00, k01, s00, s10, s01, s11);
            __m512 value = _mm512_add_ps(zero, _mm512_mul_ps(w00, s00));
            value = _mm512_add_ps(value, _mm512_mul_ps(w10, s10));
            value = _mm512_add_ps(value, _mm512_mul_ps(w01, s01));
            value = _mm512_div_ps(_mm512_add_ps(value, _mm512_mul_ps(w11, s11)), sum);
            if (fills) value = _mm512_add_ps(_mm512_mul_ps(_mm512_set1_ps(float(fills[c])), _mm512_sub_ps(one, sum)), _mm512_mul_ps(value, sum));
            storeRoundedAVX512<T>(value, use, outs[c] + at + k);
        }
        if (alpha) {
            if constexpr (std::is_same_v<T, float>) storeRoundedAVX512<T>(sum, use, alpha + at + k);
            else storeRoundedAVX512<T>(_mm512_mul_ps(sum, full), use, alpha + at + k);
        }
    }
    return taken;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Bicubic weights of a fractional offset.
inline void cubicWeights(float f, float w[4])
{
    auto nearK = [](float t) { return ((((t * 1.25f) + 0.75f) + (-3.0f)) * t) * t + 1.0f; };
    auto farK = [](float t) { return ((((t + (-5.0f)) * (-0.75f)) * t + (-6.0f)) * t) + 3.0f; };
    w[0] = farK(1.0f + f);
    w[1] = nearK(f);
    w[2] = nearK(1.0f - f);
    w[3] = farK(2.0f - f);
}

// GCC 12's AVX-512 headers warn of their own undefined-vector idiom here too.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// cubicWeights of sixteen fractions, each lane with its operations in their order.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512 cubicNearSixteen(__m512 t)
{
    const __m512 a = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(t, _mm512_set1_ps(1.25f)), _mm512_set1_ps(0.75f)), _mm512_set1_ps(-3.0f));
    return _mm512_add_ps(_mm512_mul_ps(_mm512_mul_ps(a, t), t), _mm512_set1_ps(1.0f));
}

__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512 cubicFarSixteen(__m512 t)
{
    const __m512 a = _mm512_mul_ps(_mm512_mul_ps(_mm512_add_ps(t, _mm512_set1_ps(-5.0f)), _mm512_set1_ps(-0.75f)), t);
    return _mm512_add_ps(_mm512_mul_ps(_mm512_add_ps(a, _mm512_set1_ps(-6.0f)), t), _mm512_set1_ps(3.0f));
}

__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void cubicWeightsSixteen(__m512 f, __m512 w[4])
{
    const __m512 one = _mm512_set1_ps(1.0f), two = _mm512_set1_ps(2.0f);
    w[0] = cubicFarSixteen(_mm512_add_ps(one, f));
    w[1] = cubicNearSixteen(f);
    w[2] = cubicNearSixteen(_mm512_sub_ps(one, f));
    w[3] = cubicFarSixteen(_mm512_sub_ps(two, f));
}

// (s - 0.5 - origin) / div of eight source points in double, as mapToCell<KBicubic> computes it.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512d cubicCoordinateEight(__m512d s, __m512d origin,
                                                                                                     __m512d div)
{
    return _mm512_div_pd(_mm512_sub_pd(_mm512_sub_pd(s, _mm512_set1_pd(0.5)), origin), div);
}

// The cell int(u) and fraction float(u) - float(int(u)) of sixteen block coordinates (two halves
// of eight doubles), moved down one cell where the fraction is negative, as mapToCell<KBicubic>
// splits them.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512i cubicSplitSixteen(__m512d u0, __m512d u1, __m512& f)
{
    const __m512i i = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(u0)), _mm512_cvttpd_epi32(u1), 1);
    const __m512 uf = _mm512_castpd_ps(
        _mm512_insertf64x4(_mm512_castps_pd(_mm512_castps256_ps512(_mm512_cvtpd_ps(u0))), _mm256_castps_pd(_mm512_cvtpd_ps(u1)), 1));
    f = _mm512_sub_ps(uf, _mm512_cvtepi32_ps(i));
    const __mmask16 negative = _mm512_cmp_ps_mask(f, _mm512_setzero_ps(), _CMP_LT_OQ);
    f = _mm512_mask_add_ps(f, negative, f, _mm512_set1_ps(1.0f));
    return _mm512_mask_sub_epi32(i, negative, i, _mm512_set1_epi32(1));
}

// Sample `part` (0 .. 4 / sizeof(T) - 1) of sixteen 32-bit reads of T samples, as floats.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline __m512 sampleOfSixteen(__m512i g, int part)
{
    if constexpr (std::is_same_v<T, float>) {
        return _mm512_castsi512_ps(g);
    } else {
        constexpr int bits = 8 * int(sizeof(T));
        const __m512i s = _mm512_srlv_epi32(g, _mm512_set1_epi32(bits * part));
        return _mm512_cvtepi32_ps(_mm512_and_si512(s, _mm512_set1_epi32((1 << bits) - 1)));
    }
}

// A channel of the weighted bicubic pixels: its sum divided by the weight sum, blended with its
// fill by the coverage c (with `fills`), float samples held to 0 .. 1, stored rounded.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void storeWeightedCubicAVX512(__m512 acc, __m512 sum, __m512 c,
                                                                                                       const T* fills, int channel,
                                                                                                       __mmask16 use, T* o)
{
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f);
    __m512 v = _mm512_div_ps(acc, sum);
    if (fills) v = _mm512_add_ps(_mm512_mul_ps(v, c), _mm512_mul_ps(_mm512_set1_ps(float(fills[channel])), _mm512_sub_ps(one, c)));
    if constexpr (std::is_same_v<T, float>) v = _mm512_min_ps(_mm512_max_ps(v, zero), one);
    storeRoundedAVX512<T>(v, use, o);
}

// The four taps (iu - 1 .. iu + 2) of sixteen pixels from one float row of TapPlanes (`row`:
// the row's start, `at`: each pixel's first tap in it), two taps a read: eight 64-bit gathers
// twice, split into the taps by permutes.
__attribute__((target("avx512f,avx512bw,avx512vl"), always_inline)) inline void pairedTapsAVX512(const float* row, __m512i at,
                                                                                                __m512 taps[4])
{
    const __m256i lo = _mm512_castsi512_si256(at), hi = _mm512_extracti64x4_epi64(at, 1);
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
    for (int q = 0; q < 4; q += 2) {
        const __m512 a = _mm512_castpd_ps(_mm512_i32gather_pd(lo, row + q, 4));
        const __m512 b = _mm512_castpd_ps(_mm512_i32gather_pd(hi, row + q, 4));
        taps[q] = _mm512_permutex2var_ps(a, even, b);
        taps[q + 1] = _mm512_permutex2var_ps(a, odd, b);
    }
}

// Float rows of a tile's (reduced) block for the windowed taps of the weighted bicubic rows: the
// colour samples of channel c, float(sample), row r at colour + c * plane + r * pitch; the alpha
// weights (alphaWeight, the same division as the rows') at alpha + r * pitch. Each row has room for
// a 32-sample read from any of its first rw - 3 samples.
struct TapPlanes {
    const float* colour = nullptr;
    const float* alpha = nullptr;
    size_t plane = 0;
    int pitch = 0;
};

// The alpha-weighted bicubic pixels of a tile whose source alpha is not opaque, sixteen at a time
// with AVX-512, a row part at a time: pixels x0 .. x0 + count - 1 of row y (count <= kSide), pixel
// x0 + k at offset at + k of the outputs. Each lane maps its pixel as mapToCell<KBicubic> does and
// takes it when the per-pixel loop counts it inner (iu in [1, rw - 3], iv in [1, rh - 3]); for
// those it computes what the loop computes: the sixteen taps' weights wx[q] wy[j] times the taps'
// alpha weights, the weight sum and each channel's sum over the taps row by row, the sums divided
// by the weight sum, the coverage min(sum, 1), and the store (`fills` null: the colour and, in
// `alpha`, the coverage times the full value; otherwise the colour blended with the fills). The
// colour is the interleaved block of n channels (stride samples a row, pixel by pixel), alpha its
// own block of the same stride; both have room for a 32-bit read past their last sample. Returns
// the pixels taken (bit k for pixel x0 + k): written or, where the weight sum is below 1e-5, left
// alone as the loop leaves them. With `planes`, a step whose taken pixels read one block row of
// taps (one iv) within 32 samples takes the taps by permutes from the planes' rows instead of
// gathers, and other steps of float samples gather two taps of a plane row at a time (half the
// gathered elements): the same values, the same operations.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) uint64_t bicubicWeightedRowAVX512(const DirectMap& d, int x0, int count, int y,
                                                                                     int n, const T* block, const T* alphaBlock,
                                                                                     T* const* outs, int at, const T* fills, T* alpha,
                                                                                     const TapPlanes* planes)
{
    if (d.rw < 4 || d.rh < 4) return 0;
    constexpr int perRead = 4 / int(sizeof(T));  // samples of one 32-bit read
    const double fy = y + 0.5;
    const __m512d m11 = _mm512_set1_pd(d.m11), m21fy = _mm512_set1_pd(d.m21 * fy), m31 = _mm512_set1_pd(d.m31);
    const __m512d m12 = _mm512_set1_pd(d.m12), m22fy = _mm512_set1_pd(d.m22 * fy), m32 = _mm512_set1_pd(d.m32);
    const __m512d loX = _mm512_set1_pd(d.loX), hiX = _mm512_set1_pd(d.hiX), loY = _mm512_set1_pd(d.loY), hiY = _mm512_set1_pd(d.hiY);
    const __m512d halfD = _mm512_set1_pd(0.5), bl = _mm512_set1_pd(d.bl), bt = _mm512_set1_pd(d.bt);
    const __m512d divX = _mm512_set1_pd(d.divX), divY = _mm512_set1_pd(d.divY);
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f), least = _mm512_set1_ps(1e-5f);
    const __m512 full = _mm512_set1_ps(float(fullValue<T>()));
    const __m512i zeroI = _mm512_setzero_si512(), oneI = _mm512_set1_epi32(1);
    const __m512i lastU = _mm512_set1_epi32(d.rw - 3), lastV = _mm512_set1_epi32(d.rh - 3);
    const __m512i stride = _mm512_set1_epi32(d.stride), channels = _mm512_set1_epi32(n);
    const int rowStep = d.stride * n;
    uint64_t taken = 0;
    for (int k = 0; k < count; k += 16) {
        const __mmask16 lanes = count - k >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (count - k)) - 1);
        const __m512d f0 = _mm512_add_pd(_mm512_cvtepi32_pd(_mm256_add_epi32(_mm256_set1_epi32(x0 + k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))),
                                         halfD);
        const __m512d f1 = _mm512_add_pd(f0, _mm512_set1_pd(8.0));
        const __m512d sx0 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(m11, f0), m21fy), m31);
        const __m512d sx1 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(m11, f1), m21fy), m31);
        const __m512d sy0 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(m12, f0), m22fy), m32);
        const __m512d sy1 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(m12, f1), m22fy), m32);
        __mmask16 mask = lanes & __mmask16((inRangeEight(sx0, loX, hiX) & inRangeEight(sy0, loY, hiY)) |
                                           ((inRangeEight(sx1, loX, hiX) & inRangeEight(sy1, loY, hiY)) << 8));
        if (!mask) continue;
        __m512 fu, fv;
        __m512i iu = cubicSplitSixteen(cubicCoordinateEight(sx0, bl, divX), cubicCoordinateEight(sx1, bl, divX), fu);
        __m512i iv = cubicSplitSixteen(cubicCoordinateEight(sy0, bt, divY), cubicCoordinateEight(sy1, bt, divY), fv);
        // Inner: 1 <= iu <= rw - 3 and 1 <= iv <= rh - 3.
        mask &= _mm512_cmpgt_epi32_mask(iu, zeroI) & _mm512_cmple_epi32_mask(iu, lastU) & _mm512_cmpgt_epi32_mask(iv, zeroI) &
                _mm512_cmple_epi32_mask(iv, lastV);
        if (!mask) continue;
        taken |= uint64_t(mask) << k;
        // The cells of the other lanes are moved inside for the reads.
        iu = _mm512_min_epi32(_mm512_max_epi32(iu, oneI), lastU);
        iv = _mm512_min_epi32(_mm512_max_epi32(iv, oneI), lastV);
        // The offset of each pixel's first tap (iu - 1, iv - 1).
        const __m512i first = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(iv, oneI), stride), _mm512_sub_epi32(iu, oneI));
        // Windowed taps: the taken pixels on one block row, their taps iu - 1 .. iu + 2 within the
        // 32 samples from the leftmost one's first.
        bool windowed = false, paired = false;
        size_t window = 0;  // the window's first tap in the planes' rows
        __m512i tapAt[4], pairAt = zeroI;
        if (planes) {
            const int ivLo = _mm512_mask_reduce_min_epi32(mask, iv), ivHi = _mm512_mask_reduce_max_epi32(mask, iv);
            const int iuLo = _mm512_mask_reduce_min_epi32(mask, iu), iuHi = _mm512_mask_reduce_max_epi32(mask, iu);
            if (ivLo == ivHi && iuHi - iuLo <= 28) {
                windowed = true;
                window = size_t(ivLo - 1) * size_t(planes->pitch) + size_t(iuLo - 1);
                const __m512i rel = _mm512_sub_epi32(iu, _mm512_set1_epi32(iuLo));
                for (int q = 0; q < 4; ++q) tapAt[q] = _mm512_add_epi32(rel, _mm512_set1_epi32(q));
            } else if constexpr (std::is_same_v<T, float>) {
                // Other float steps read two taps of a plane row at a time.
                paired = true;
                pairAt = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(iv, oneI), _mm512_set1_epi32(planes->pitch)),
                                          _mm512_sub_epi32(iu, oneI));
            }
        }
        __m512 wx[4], wy[4];
        cubicWeightsSixteen(fu, wx);
        cubicWeightsSixteen(fv, wy);
        // The taps' weights times their alpha weights, and their sum, row by row.
        __m512 wgt[16];
        __m512 sum = zero;
        for (int j = 0; j < 4; ++j) {
            if (windowed) {
                const float* const r = planes->alpha + window + size_t(j) * size_t(planes->pitch);
                const __m512 lo = _mm512_loadu_ps(r), hi = _mm512_loadu_ps(r + 16);
                for (int q = 0; q < 4; ++q) {
                    const __m512 w = _mm512_mul_ps(_mm512_mul_ps(wx[q], wy[j]), _mm512_permutex2var_ps(lo, tapAt[q], hi));
                    wgt[j * 4 + q] = w;
                    sum = _mm512_add_ps(sum, w);
                }
                continue;
            }
            if (paired) {
                __m512 a[4];
                pairedTapsAVX512(planes->alpha + size_t(j) * size_t(planes->pitch), pairAt, a);
                for (int q = 0; q < 4; ++q) {
                    const __m512 w = _mm512_mul_ps(_mm512_mul_ps(wx[q], wy[j]), a[q]);
                    wgt[j * 4 + q] = w;
                    sum = _mm512_add_ps(sum, w);
                }
                continue;
            }
            const __m512i row = _mm512_add_epi32(first, _mm512_set1_epi32(j * d.stride));
            __m512 a[4];
            for (int q = 0; q < 4; q += perRead) {
                const __m512i g = _mm512_i32gather_epi32(_mm512_add_epi32(row, _mm512_set1_epi32(q)), alphaBlock, int(sizeof(T)));
                for (int p = 0; p < perRead; ++p) a[q + p] = sampleOfSixteen<T>(g, p);
            }
            for (int q = 0; q < 4; ++q) {
                __m512 w = _mm512_mul_ps(wx[q], wy[j]);
                if constexpr (!std::is_same_v<T, float>) w = _mm512_mul_ps(w, _mm512_div_ps(a[q], full));
                else w = _mm512_mul_ps(w, a[q]);
                wgt[j * 4 + q] = w;
                sum = _mm512_add_ps(sum, w);
            }
        }
        const __mmask16 use = mask & _mm512_cmp_ps_mask(sum, least, _CMP_NLT_UQ);
        if (!use) continue;
        const __m512 c = _mm512_mul_ps(one, _mm512_min_ps(one, sum));
        if (windowed || paired) {
            for (int ch = 0; ch < n; ++ch) {
                const float* const p = planes->colour + size_t(ch) * planes->plane + window;
                __m512 acc = zero;
                for (int j = 0; j < 4; ++j) {
                    const float* const r = p + size_t(j) * size_t(planes->pitch);
                    __m512 taps[4];
                    if (paired) {
                        pairedTapsAVX512(r, pairAt, taps);
                    } else {
                        const __m512 lo = _mm512_loadu_ps(r), hi = _mm512_loadu_ps(r + 16);
                        for (int q = 0; q < 4; ++q) taps[q] = _mm512_permutex2var_ps(lo, tapAt[q], hi);
                    }
                    for (int q = 0; q < 4; ++q) acc = _mm512_add_ps(acc, _mm512_mul_ps(wgt[j * 4 + q], taps[q]));
                }
                storeWeightedCubicAVX512<T>(acc, sum, c, fills, ch, use, outs[ch] + at + k);
            }
        } else {
            const __m512i firstSample = _mm512_mullo_epi32(first, channels);
            for (int c0 = 0; c0 < n; c0 += perRead) {
                const int parts = std::min(perRead, n - c0);
                __m512 acc[perRead];
                for (int p = 0; p < perRead; ++p) acc[p] = zero;
                for (int j = 0; j < 4; ++j) {
                    const __m512i row = _mm512_add_epi32(firstSample, _mm512_set1_epi32(j * rowStep + c0));
                    for (int q = 0; q < 4; ++q) {
                        const __m512i g = _mm512_i32gather_epi32(_mm512_add_epi32(row, _mm512_set1_epi32(q * n)), block, int(sizeof(T)));
                        for (int p = 0; p < parts; ++p)
                            acc[p] = _mm512_add_ps(acc[p], _mm512_mul_ps(wgt[j * 4 + q], sampleOfSixteen<T>(g, p)));
                    }
                }
                for (int p = 0; p < parts; ++p) storeWeightedCubicAVX512<T>(acc[p], sum, c, fills, c0 + p, use, outs[c0 + p] + at + k);
            }
        }
        if (alpha) {
            __m512 a = _mm512_mul_ps(c, full);
            if constexpr (std::is_same_v<T, float>) a = _mm512_min_ps(_mm512_max_ps(a, zero), one);
            storeRoundedAVX512<T>(a, use, alpha + at + k);
        }
    }
    return taken;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The same under AVX2, eight pixels a step (each lane with the operations above in their order).
__attribute__((target("avx2"), always_inline)) inline __m256 cubicNearEight(__m256 t)
{
    const __m256 a = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(t, _mm256_set1_ps(1.25f)), _mm256_set1_ps(0.75f)), _mm256_set1_ps(-3.0f));
    return _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(a, t), t), _mm256_set1_ps(1.0f));
}

__attribute__((target("avx2"), always_inline)) inline __m256 cubicFarEight(__m256 t)
{
    const __m256 a = _mm256_mul_ps(_mm256_mul_ps(_mm256_add_ps(t, _mm256_set1_ps(-5.0f)), _mm256_set1_ps(-0.75f)), t);
    return _mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(a, _mm256_set1_ps(-6.0f)), t), _mm256_set1_ps(3.0f));
}

__attribute__((target("avx2"), always_inline)) inline void cubicWeightsEight(__m256 f, __m256 w[4])
{
    const __m256 one = _mm256_set1_ps(1.0f), two = _mm256_set1_ps(2.0f);
    w[0] = cubicFarEight(_mm256_add_ps(one, f));
    w[1] = cubicNearEight(f);
    w[2] = cubicNearEight(_mm256_sub_ps(one, f));
    w[3] = cubicFarEight(_mm256_sub_ps(two, f));
}

// mapToCell<KBicubic>'s split of eight block coordinates (s - 0.5 - origin) / div of the source
// points s0, s1 (four each): the cells, and the fractions in f.
__attribute__((target("avx2"), always_inline)) inline __m256i cubicSplitEight(__m256d s0, __m256d s1, double origin, double div,
                                                                            __m256& f)
{
    const __m256d half = _mm256_set1_pd(0.5), o = _mm256_set1_pd(origin), dv = _mm256_set1_pd(div);
    const __m256d u0 = _mm256_div_pd(_mm256_sub_pd(_mm256_sub_pd(s0, half), o), dv);
    const __m256d u1 = _mm256_div_pd(_mm256_sub_pd(_mm256_sub_pd(s1, half), o), dv);
    const __m256i i = _mm256_set_m128i(_mm256_cvttpd_epi32(u1), _mm256_cvttpd_epi32(u0));
    f = _mm256_sub_ps(_mm256_set_m128(_mm256_cvtpd_ps(u1), _mm256_cvtpd_ps(u0)), _mm256_cvtepi32_ps(i));
    const __m256 negative = _mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_LT_OQ);
    f = _mm256_blendv_ps(f, _mm256_add_ps(f, _mm256_set1_ps(1.0f)), negative);
    return _mm256_add_epi32(i, _mm256_castps_si256(negative));  // -1 where negative
}

template <typename T>
__attribute__((target("avx2"), always_inline)) inline __m256 sampleOfEight(__m256i g, int part)
{
    if constexpr (std::is_same_v<T, float>) {
        return _mm256_castsi256_ps(g);
    } else {
        constexpr int bits = 8 * int(sizeof(T));
        const __m256i s = _mm256_srlv_epi32(g, _mm256_set1_epi32(bits * part));
        return _mm256_cvtepi32_ps(_mm256_and_si256(s, _mm256_set1_epi32((1 << bits) - 1)));
    }
}

// storeEight of the lanes of `use` alone.
template <typename T>
__attribute__((target("avx2"), always_inline)) inline void storeUsedEight(__m256 v, unsigned use, T* o)
{
    if (use == 255) {
        storeEight<T>(v, o);
        return;
    }
    alignas(32) T values[8];
    storeEight<T>(v, values);
    for (int i = 0; i < 8; ++i)
        if ((use >> i) & 1) o[i] = values[i];
}

// bicubicWeightedRowAVX512 under AVX2, eight pixels a step: the same pixels taken, the same bits.
template <typename T>
__attribute__((target("avx2"))) uint64_t bicubicWeightedRowAVX2(const DirectMap& d, int x0, int count, int y, int n, const T* block,
                                                                const T* alphaBlock, T* const* outs, int at, const T* fills, T* alpha,
                                                                const TapPlanes*)
{
    if (d.rw < 4 || d.rh < 4) return 0;
    constexpr int perRead = 4 / int(sizeof(T));
    const double fy = y + 0.5;
    const double m21fy = d.m21 * fy, m22fy = d.m22 * fy;
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), least = _mm256_set1_ps(1e-5f);
    const __m256 full = _mm256_set1_ps(float(fullValue<T>()));
    const __m256i zeroI = _mm256_setzero_si256(), oneI = _mm256_set1_epi32(1);
    const __m256i lastU = _mm256_set1_epi32(d.rw - 3), lastV = _mm256_set1_epi32(d.rh - 3);
    const __m256i endU = _mm256_set1_epi32(d.rw - 2), endV = _mm256_set1_epi32(d.rh - 2);
    const __m256i stride = _mm256_set1_epi32(d.stride), channels = _mm256_set1_epi32(n);
    const int rowStep = d.stride * n;
    const int* const colour = reinterpret_cast<const int*>(block);
    const int* const alphas = reinterpret_cast<const int*>(alphaBlock);
    uint64_t taken = 0;
    for (int k = 0; k < count; k += 8) {
        const unsigned lanes = count - k >= 8 ? 255u : (1u << (count - k)) - 1;
        const __m256d fx0 = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(x0 + k), _mm_setr_epi32(0, 1, 2, 3))),
                                          _mm256_set1_pd(0.5));
        const __m256d fx1 = _mm256_add_pd(fx0, _mm256_set1_pd(4.0));
        __m256d okX0, okX1, okY0, okY1;
        const __m256d sx0 = mapFour(fx0, d.m11, m21fy, d.m31, d.loX, d.hiX, okX0);
        const __m256d sx1 = mapFour(fx1, d.m11, m21fy, d.m31, d.loX, d.hiX, okX1);
        const __m256d sy0 = mapFour(fx0, d.m12, m22fy, d.m32, d.loY, d.hiY, okY0);
        const __m256d sy1 = mapFour(fx1, d.m12, m22fy, d.m32, d.loY, d.hiY, okY1);
        unsigned mask = lanes & (unsigned(_mm256_movemask_pd(_mm256_and_pd(okX0, okY0))) |
                                 (unsigned(_mm256_movemask_pd(_mm256_and_pd(okX1, okY1))) << 4));
        if (!mask) continue;
        __m256 fu, fv;
        __m256i iu = cubicSplitEight(sx0, sx1, d.bl, d.divX, fu);
        __m256i iv = cubicSplitEight(sy0, sy1, d.bt, d.divY, fv);
        // Inner: 1 <= iu <= rw - 3 and 1 <= iv <= rh - 3.
        const __m256i inner = _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(iu, zeroI), _mm256_cmpgt_epi32(endU, iu)),
                                               _mm256_and_si256(_mm256_cmpgt_epi32(iv, zeroI), _mm256_cmpgt_epi32(endV, iv)));
        mask &= unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(inner)));
        if (!mask) continue;
        taken |= uint64_t(mask) << k;
        iu = _mm256_min_epi32(_mm256_max_epi32(iu, oneI), lastU);
        iv = _mm256_min_epi32(_mm256_max_epi32(iv, oneI), lastV);
        const __m256i first = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(iv, oneI), stride), _mm256_sub_epi32(iu, oneI));
        __m256 wx[4], wy[4];
        cubicWeightsEight(fu, wx);
        cubicWeightsEight(fv, wy);
        __m256 wgt[16];
        __m256 sum = zero;
        for (int j = 0; j < 4; ++j) {
            const __m256i row = _mm256_add_epi32(first, _mm256_set1_epi32(j * d.stride));
            __m256 a[4];
            for (int q = 0; q < 4; q += perRead) {
                const __m256i g = _mm256_i32gather_epi32(alphas, _mm256_add_epi32(row, _mm256_set1_epi32(q)), int(sizeof(T)));
                for (int p = 0; p < perRead; ++p) a[q + p] = sampleOfEight<T>(g, p);
            }
            for (int q = 0; q < 4; ++q) {
                __m256 w = _mm256_mul_ps(wx[q], wy[j]);
                if constexpr (!std::is_same_v<T, float>) w = _mm256_mul_ps(w, _mm256_div_ps(a[q], full));
                else w = _mm256_mul_ps(w, a[q]);
                wgt[j * 4 + q] = w;
                sum = _mm256_add_ps(sum, w);
            }
        }
        const unsigned use = mask & unsigned(_mm256_movemask_ps(_mm256_cmp_ps(sum, least, _CMP_NLT_UQ)));
        if (!use) continue;
        const __m256 c = _mm256_mul_ps(one, _mm256_min_ps(one, sum));
        const __m256i firstSample = _mm256_mullo_epi32(first, channels);
        for (int c0 = 0; c0 < n; c0 += perRead) {
            const int parts = std::min(perRead, n - c0);
            __m256 acc[perRead];
            for (int p = 0; p < perRead; ++p) acc[p] = zero;
            for (int j = 0; j < 4; ++j) {
                const __m256i row = _mm256_add_epi32(firstSample, _mm256_set1_epi32(j * rowStep + c0));
                for (int q = 0; q < 4; ++q) {
                    const __m256i g = _mm256_i32gather_epi32(colour, _mm256_add_epi32(row, _mm256_set1_epi32(q * n)), int(sizeof(T)));
                    for (int p = 0; p < parts; ++p)
                        acc[p] = _mm256_add_ps(acc[p], _mm256_mul_ps(wgt[j * 4 + q], sampleOfEight<T>(g, p)));
                }
            }
            for (int p = 0; p < parts; ++p) {
                __m256 v = _mm256_div_ps(acc[p], sum);
                if (fills)
                    v = _mm256_add_ps(_mm256_mul_ps(v, c), _mm256_mul_ps(_mm256_set1_ps(float(fills[c0 + p])), _mm256_sub_ps(one, c)));
                if constexpr (std::is_same_v<T, float>) v = _mm256_min_ps(_mm256_max_ps(v, zero), one);
                storeUsedEight<T>(v, use, outs[c0 + p] + at + k);
            }
        }
        if (alpha) {
            __m256 a = _mm256_mul_ps(c, full);
            if constexpr (std::is_same_v<T, float>) a = _mm256_min_ps(_mm256_max_ps(a, zero), one);
            storeUsedEight<T>(a, use, alpha + at + k);
        }
    }
    return taken;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12's AVX-512 headers, as above
#endif
// The first `count` pixels of an interleaved row of three channels as three float rows (the
// conversions float(sample)), sixteen pixels a step: the pixels done.
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) int splitThreeAVX512(const T* in, int count, float* o0, float* o1, float* o2)
{
    // Channel c of lane l is sample 3 l + c of the 48: from the first two loads where below 32,
    // then from the third.
    __m512i low[3], high[3];
    for (int c = 0; c < 3; ++c) {
        alignas(64) int32_t a[16], b[16];
        for (int l = 0; l < 16; ++l) {
            const int at = 3 * l + c;
            a[l] = at < 32 ? at : 0;
            b[l] = at < 32 ? l : 16 + at - 32;
        }
        low[c] = _mm512_load_si512(a);
        high[c] = _mm512_load_si512(b);
    }
    float* const outs[3] = {o0, o1, o2};
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const T* const p = in + size_t(3) * size_t(x);
        const __m512 v0 = scaledWindow<T>(p), v1 = scaledWindow<T>(p + 16), v2 = scaledWindow<T>(p + 32);
        for (int c = 0; c < 3; ++c)
            _mm512_storeu_ps(outs[c] + x, _mm512_permutex2var_ps(_mm512_permutex2var_ps(v0, low[c], v1), high[c], v2));
    }
    return x;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// out[x] = alphaWeight<T>(a[x]) (with the box reductions below).
template <typename T>
void alphaWeightRow(const T* a, int count, float* out);

// The float rows of TapPlanes for the first rw samples of rows 0 .. rh - 1 of a block of n
// interleaved channels (`stride` pixels a row) and its alpha block, in `buffer`; the rooms past
// each row's samples are zero. Called where the processor has AVX-512.
template <typename T>
void makeTapPlanes(const T* block, const T* alphaBlock, int n, int stride, int rw, int rh, std::vector<float>& buffer, TapPlanes& planes)
{
    const int pitch = (rw + 32 + 15) & ~15;
    const size_t plane = size_t(pitch) * size_t(rh);
    buffer.resize(plane * size_t(n + 1));
    float* const colour = buffer.data();
    float* const alpha = colour + plane * size_t(n);
    const auto rows = [&]<int NC>() {
        const int nn = NC ? NC : n;
        for (int r = 0; r < rh; ++r) {
            const T* const in = block + size_t(r) * size_t(stride) * size_t(nn);
            const size_t row = size_t(r) * size_t(pitch);
            int x0 = 0;
            if constexpr (NC == 3)
                x0 = splitThreeAVX512(in, rw, colour + row, colour + plane + row, colour + 2 * plane + row);
            for (int c = 0; c < nn; ++c) {
                float* const o = colour + size_t(c) * plane + row;
                for (int x = x0; x < rw; ++x) o[x] = float(in[size_t(x) * size_t(nn) + size_t(c)]);
                std::fill(o + rw, o + pitch, 0.0f);
            }
            float* const o = alpha + row;
            alphaWeightRow(alphaBlock + size_t(r) * size_t(stride), rw, o);
            std::fill(o + rw, o + pitch, 0.0f);
        }
    };
    switch (n) {
    case 1: rows.template operator()<1>(); break;
    case 3: rows.template operator()<3>(); break;
    case 4: rows.template operator()<4>(); break;
    default: rows.template operator()<0>(); break;
    }
    planes.colour = colour;
    planes.alpha = alpha;
    planes.plane = plane;
    planes.pitch = pitch;
}

// The 2 x 2 box means of block E of `src` read straight from its tiles into `out` (rows of
// E.width() / 2 samples): the sums and the truncating means of the whole-box path of the
// bilinear doBoxed, without copying the block first. E's edges must lie on even coordinates
// inside the channel; false (with `out` partly written) when a tile cannot be read.
template <typename T>
bool halvedBlock(const DataChannel& src, const RectT<int>& E, T* out)
{
    if (E.isEmpty() || ((E.left | E.top | E.right | E.bottom) & 1) != 0 || E.left < 0 || E.top < 0 ||
        E.right > src.width() || E.bottom > src.height())
        return false;
    const size_t rw = size_t(E.width() / 2);
    DataChannel::TileReadOnly reader(&src, -1);
    for (int ty = E.top / kSide; ty <= (E.bottom - 1) / kSide; ++ty)
        for (int tx = E.left / kSide; tx <= (E.right - 1) / kSide; ++tx) {
            const RectT<int> q = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & E;
            reader.switchTo(ty * src.tilesAcross() + tx);
            const T* in = reader.dataT<T>();
            if (!in) return false;
            T* o = out + size_t((q.top - E.top) / 2) * rw + size_t((q.left - E.left) / 2);
            for (int y = q.top; y < q.bottom; y += 2, o += rw) {
                const T* r0 = in + tileOffset(q.left, y);
                BoxHalving::halveRows(r0, r0 + kSide, o, q.width() / 2, 0);
            }
        }
    return true;
}

// Block E of `src` (inside the channel) into `out`, rows of E.width() samples: getData's copy,
// each tile part's rows by 64-byte moves and one masked move for the rest of the row, without the
// per-row length tests and calls of the general copy (a block of a 1 Mpx x2 map is a few dozen
// rows of two parts each, 32 samples and 1 or 2: those rows were a tenth of the call in a profile).
__attribute__((target("avx512f,avx512bw"))) void maskedBlockAVX512(const DataChannel& src, const RectT<int>& E, unsigned char* out)
{
    const int es = src.elementSize();
    const size_t rowBytes = size_t(E.width()) * size_t(es), tileRow = size_t(kSide) * size_t(es);
    DataChannel::TileReadOnly reader(&src, -1);
    for (int ty = E.top / kSide; ty <= (E.bottom - 1) / kSide; ++ty)
        for (int tx = E.left / kSide; tx <= (E.right - 1) / kSide; ++tx) {
            const RectT<int> q = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & E;
            reader.switchTo(ty * src.tilesAcross() + tx);
            const unsigned char* in = reader.dataT<unsigned char>() + size_t(tileOffset(q.left, q.top)) * size_t(es);
            unsigned char* o = out + size_t(q.top - E.top) * rowBytes + size_t(q.left - E.left) * size_t(es);
            const size_t bytes = size_t(q.width()) * size_t(es), whole = bytes & ~size_t(63), rest = bytes - whole;
            const __mmask64 k = rest ? (__mmask64(1) << rest) - 1 : 0;
            for (int y = q.top; y < q.bottom; ++y, in += tileRow, o += rowBytes) {
                for (size_t c = 0; c < whole; c += 64) _mm512_storeu_si512(o + c, _mm512_loadu_si512(in + c));
                if (rest) _mm512_mask_storeu_epi8(o + whole, k, _mm512_maskz_loadu_epi8(k, in + whole));
            }
        }
}

// Block E of `src` (inside the channel) into `out` (rows of E.width() samples), as getData copies it.
void readBlock(const DataChannel& src, const RectT<int>& E, void* out)
{
    if (E.isEmpty()) return;
    if (cpuHasAVX512BW() && pyramidPathOptions().maskedBlocks && inside(E, src.width(), src.height()))
        maskedBlockAVX512(src, E, static_cast<unsigned char*>(out));
    else
        getData(src, E, out, unsigned(E.width() * src.elementSize()));
}

// The columns of the stepped rows of opaque plane tiles under an axis-aligned map, kept for the
// tiles below in the same tile column: they depend on the tile part's columns, its block's left
// edge and width and the call's map alone (its rows' term is a zero). `left`, `right`, `origin`
// and `reduced` are the key.
struct SteppedColumns {
    int left = INT_MIN, right = 0, origin = 0, reduced = 0;
    int iu[kSide] = {}, i1[kSide] = {};
    float fu[kSide] = {}, gu[kSide] = {};
    bool scaled = false;  // `rows` holds the sixteen-pixel rows' tables
    ScaledRows rows;

    bool matches(const RectT<int>& P, int o, int r) const { return left == P.left && right == P.right && origin == o && reduced == r; }
};
// The destination tiles (of one channel) a part of the fused rows takes on the pool: about 16,
// and about a sixteenth of a call of fewer than 256 tiles (at least 4), so that a small call
// still has a part for every thread (64 tiles in parts of 16 kept three of seven threads idle).
constexpr int kHalfRowsTilesPerPart = 16;
constexpr int kHalfRowsFewestPartTiles = 4;
inline int64_t halfRowsPartTiles(const RectT<int>& R)
{
    return std::clamp<int64_t>(TileSpan(R).count(R) / 16, kHalfRowsFewestPartTiles, kHalfRowsTilesPerPart);
}

// The destination pixels that the bilinear map x -> 2x (m = scaling(2, 2) without translation,
// boxes of 2 x 2) sends to the fused rows of HalfBilinear: those whose four taps are whole boxes
// inside the source (2x + 4 <= W, 2y + 4 <= H). Every such pixel is interior, its cell is box
// (x, y) and its fractions are 1/4 in any block, so the general paths give it the bits of those
// rows. Empty for any other map, for samples the fused rows do not serve on this processor, and
// when the faster paths are off.
RectT<int> halfRowsInterior(const DAffine& m, const Scale& scale, int W, int H, int elementSize)
{
    if (!separableMapsAllowed() || !pyramidPathOptions().halfRows ||
        !HalfBilinear::servesSamplesOf(elementSize) || m.m11 != 2.0 || m.m22 != 2.0 ||
        m.m12 != 0.0 || m.m21 != 0.0 || m.m31 != 0.0 || m.m32 != 0.0 || !scale.boxed || scale.bx != 2 || scale.by != 2)
        return RectT<int>();
    const RectT<int> r(0, 0, std::max(0, (W - 2) / 2), std::max(0, (H - 2) / 2));
    return r.isEmpty() ? RectT<int>() : r;
}

// Whether source block E (the footprint of a destination tile whose fused part is `inner`) holds
// one value, and which (into *v). The samples the fused rows of `inner` read are looked at first:
// they are read next anyway, while E's first tiles reach into the tile row above and the tile
// column to the left, which nothing else reads then. A difference among them settles it;
// otherwise the whole of E is looked at, as before.
template <typename T>
bool halfBlockIsMonotone(const DataChannel& src, const RectT<int>& E, const RectT<int>& inner, T* v)
{
    const RectT<int> core = RectT<int>(2 * inner.left, 2 * inner.top, 2 * inner.right + 2, 2 * inner.bottom + 2) & E;
    if (pyramidPathOptions().coreFirstChecks && !core.isEmpty() && !src.isMonotone(core, v)) return false;
    return src.isMonotone(E, v);
}

// The parts of tile part P outside its fused part `inner` (a rectangle sharing P's top left
// corner): the columns right of it, then the rows below it. Returns how many are not empty.
int remainderParts(const RectT<int>& P, const RectT<int>& inner, RectT<int> (&parts)[2])
{
    int count = 0;
    const RectT<int> right(inner.right, P.top, P.right, P.bottom), below(P.left, inner.bottom, inner.right, P.bottom);
    if (!right.isEmpty()) parts[count++] = right;
    if (!below.isEmpty()) parts[count++] = below;
    return count;
}

// mapColumn (or mapRow) of destination columns (rows) first .. first + n - 1, four at a time with
// AVX2: the source coordinate (a t + bc) + c of t = first + k + 0.5 (a t + bc is bc + a t, as
// mapRow adds them), its range test, the block coordinate ((s - 0.5) - origin) / div to float and
// its floorSplit, each the same operation per lane as the scalar forms (a division by one left out:
// it gives the dividend, bit for bit). Writes s, i, f and ok of
// every entry below n rounded up to four (n <= kSide).
__attribute__((target("avx2"))) void mapAxisAVX2(double a, double bc, double c, double lo, double hi, double origin,
                                                 double div, int reduced, int first, int n, double* s, int* i, float* f,
                                                 bool* ok)
{
    const __m256d A = _mm256_set1_pd(a), BC = _mm256_set1_pd(bc), C = _mm256_set1_pd(c), LO = _mm256_set1_pd(lo),
                  HI = _mm256_set1_pd(hi), half = _mm256_set1_pd(0.5), O = _mm256_set1_pd(origin), D = _mm256_set1_pd(div);
    const bool unit = div == 1.0;  // dividing by one gives the dividend
    const __m128 limit = _mm_set1_ps(2147483000.0f), negLimit = _mm_set1_ps(-2147483000.0f);
    const __m128i lowest = _mm_set1_epi32(-1), highest = _mm_set1_epi32(reduced);
    for (int k = 0; k < n; k += 4) {
        const __m256d t = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(first + k), _mm_setr_epi32(0, 1, 2, 3))), half);
        const __m256d sv = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(A, t), BC), C);
        const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(sv, LO, _CMP_GE_OQ), _mm256_cmp_pd(sv, HI, _CMP_LE_OQ));
        const __m256d t0 = _mm256_sub_pd(_mm256_sub_pd(sv, half), O);
        const __m128 u = _mm256_cvtpd_ps(unit ? t0 : _mm256_div_pd(t0, D));
        const __m128 finite = _mm_and_ps(_mm_cmpgt_ps(u, negLimit), _mm_cmplt_ps(u, limit));
        __m128i iv = _mm_cvttps_epi32(u);
        __m128 fv = _mm_sub_ps(u, _mm_cvtepi32_ps(iv));
        const __m128 negative = _mm_cmplt_ps(fv, _mm_setzero_ps());
        fv = _mm_blendv_ps(fv, _mm_add_ps(fv, _mm_set1_ps(1.0f)), negative);
        iv = _mm_add_epi32(iv, _mm_castps_si128(negative));  // -1 where negative
        iv = _mm_castps_si128(_mm_blendv_ps(_mm_castsi128_ps(_mm_set1_epi32(INT_MIN / 2)), _mm_castsi128_ps(iv), finite));
        fv = _mm_and_ps(fv, finite);
        // In the block: -1 <= i <= reduced.
        const __m128i outside = _mm_or_si128(_mm_cmplt_epi32(iv, lowest), _mm_cmpgt_epi32(iv, highest));
        _mm256_storeu_pd(s + k, sv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(i + k), iv);
        _mm_storeu_ps(f + k, fv);
        const unsigned flags = unsigned(_mm256_movemask_pd(inRange)) & ~unsigned(_mm_movemask_ps(_mm_castsi128_ps(outside)));
        for (int j = 0; j < 4; ++j) ok[k + j] = (flags >> j) & 1;
    }
}

// The column (axis 0) or row (axis 1) table of tile part P of an axis-aligned map.

template <Kernel K, int Axis>
void mapAxis(const DAffine& m, const Scale& scale, int extent, int origin, int reduced, const RectT<int>& P, AxisTable& t)
{
    const int first = Axis == 0 ? P.left : P.top, n = Axis == 0 ? P.width() : P.height();
    if (K == KBilinear && cpuHasAVX2() && n <= kSide) {
        const double other = (Axis == 0 ? P.top : P.left) + 0.5;
        if (Axis == 0)
            mapAxisAVX2(m.m11, m.m21 * other, m.m31, -scale.bx, double(extent) + scale.bx, origin, scale.divX, reduced, first, n,
                        t.s, t.i, t.f, t.ok);
        else
            mapAxisAVX2(m.m22, m.m12 * other, m.m32, -scale.by, double(extent) + scale.by, origin, scale.divY, reduced, first, n,
                        t.s, t.i, t.f, t.ok);
        return;
    }
    for (int k = 0; k < n; ++k) {
        SourceCell c;
        if (Axis == 0) {
            t.ok[k] = mapColumn<K>(m, scale, extent, origin, reduced, first + k, P.top, c);
            t.s[k] = c.sx, t.i[k] = c.iu, t.f[k] = c.fu;
        } else {
            t.ok[k] = mapRow<K>(m, scale, extent, origin, reduced, P.left, first + k, c);
            t.s[k] = c.sy, t.i[k] = c.iv, t.f[k] = c.fv;
        }
    }
}

// The column tables of one tile column of an axis-aligned map: they depend on the tile part's
// columns and its block's left edge and width alone (the row term of mapColumn is a zero for any
// row), so the tiles below reuse them. `left`, `right`, `origin` and `reduced` are the key.
struct ColumnTables {
    int left = INT_MIN, right = 0, origin = 0, reduced = 0;
    AxisTable cols = {};
    bool inner[kSide] = {};  // every tap inside the block without clamping
    int i0[kSide] = {}, i1[kSide] = {};
    float f[kSide] = {}, g[kSide] = {};
    float w[kSide][4] = {};  // bicubic weights
    int edges[kSide] = {};   // the columns that map inside but are not inner
    int edgeCount = 0;
    bool allInner = false;   // kSide columns, all inner
    bool scaled = false;     // `rows` holds the sixteen-pixel rows' tables
    ScaledRows rows;

    bool matches(const RectT<int>& P, int o, int r) const { return left == P.left && right == P.right && origin == o && reduced == r; }

    template <Kernel K>
    void set(const DAffine& m, const Scale& scale, int W, int o, int r, const RectT<int>& P)
    {
        left = P.left, right = P.right, origin = o, reduced = r;
        mapAxis<K, 0>(m, scale, W, o, r, P, cols);
        const int lo = K == KBilinear ? 0 : 1, hiGap = K == KBilinear ? 1 : 2, n = P.width();
        edgeCount = 0;
        bool all = n == kSide;
        for (int i = 0; i < n; ++i) {
            inner[i] = cols.ok[i] & (cols.i[i] >= lo) & (cols.i[i] < r - hiGap);
            all &= inner[i];
            if (K == KBicubic) cubicWeights(cols.f[i], w[i]);
            i0[i] = cols.i[i];
            i1[i] = cols.i[i] + 1;
            f[i] = cols.f[i];
            g[i] = 1 - cols.f[i];
            if (cols.ok[i] && !inner[i]) edges[edgeCount++] = i;
        }
        allInner = all;
        scaled = K == KBilinear && ScaledRows::available() && rows.setColumns(i0, i1, f, g, inner, n);
    }
};

// The row tables of one tile row of an axis-aligned map (the column term of mapRow is a zero for
// any column); `top`, `bottom`, `origin` and `reduced` are the key.
struct RowTables {
    int top = INT_MIN, bottom = 0, origin = 0, reduced = 0;
    AxisTable rows = {};
    bool allInner = false;  // kSide rows, all inside the block with both taps

    bool matches(const RectT<int>& P, int o, int r) const { return top == P.top && bottom == P.bottom && origin == o && reduced == r; }

    template <Kernel K>
    void set(const DAffine& m, const Scale& scale, int H, int o, int r, const RectT<int>& P)
    {
        top = P.top, bottom = P.bottom, origin = o, reduced = r;
        mapAxis<K, 1>(m, scale, H, o, r, P, rows);
        bool all = P.height() == kSide;
        for (int i = 0; i < P.height(); ++i) all &= rows.ok[i] & (rows.i[i] >= 0) & (rows.i[i] < r - 1);
        allInner = all;
    }

    template <Kernel K>
    const RowTables& get(const DAffine& m, const Scale& scale, int H, int o, int r, const RectT<int>& P)
    {
        if (!matches(P, o, r)) set<K>(m, scale, H, o, r, P);
        return *this;
    }
};

// The column tables of every tile column and the row tables of every tile row of one channel
// call, made by the first part that needs each and then read by the others: the parts' own
// tables (one set per part buffer, a tile row's at a time) made the same tables up to once per
// thread and a tile row's again for every part, about 4 % of the threads' time in a 1 Mpx x2
// call on five threads. Kept on a shelf for later calls like the parts' buffers.
struct SharedAxisTables {
    std::vector<ColumnTables> columns;
    std::vector<RowTables> rows;
    // Per table, columns first: 0 not made, 1 being made, 2 made (what the table holds is read
    // only after an acquire of 2).
    std::unique_ptr<std::atomic<uint8_t>[]> states;
    size_t stateCount = 0;

    void start(int across, int down)
    {
        if (columns.size() < size_t(across)) columns.resize(size_t(across));
        if (rows.size() < size_t(down)) rows.resize(size_t(down));
        const size_t n = size_t(across) + size_t(down);
        if (stateCount < n) {
            states.reset(new std::atomic<uint8_t>[n]);
            stateCount = n;
        }
        for (size_t k = 0; k < n; ++k) states[k].store(0, std::memory_order_relaxed);
    }
    // The states, which `start` clears, drop what the tables hold from the call.
    size_t forget()
    {
        if (!pyramidPathOptions().tablesDroppedInParts) {
            for (ColumnTables& c : columns) c.left = INT_MIN;
            for (RowTables& r : rows) r.top = INT_MIN;
        }
        return heldBytes(columns) + heldBytes(rows) + stateCount;
    }
};

// The shared table t (state `state`) when it is made for the key `matches` checks: made here
// when no part has begun it; null when another part is making it or it was made for another key
// (the caller then makes its own).
template <typename Table, typename Make, typename Matches>
const Table* sharedTable(Table& t, std::atomic<uint8_t>& state, const Make& make, const Matches& matches)
{
    uint8_t s = state.load(std::memory_order_acquire);
    if (s == 0 && state.compare_exchange_strong(s, 1, std::memory_order_acquire)) {
        make(t);
        state.store(2, std::memory_order_release);
        return &t;
    }
    return s == 2 && matches(t) ? &t : nullptr;
}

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

// ---------------------------------------------------------------------------------------------
// Channel frame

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

    const Scale scale(m, W, H);
    const int mx = K == KNearest ? 1 : (K == KBilinear ? scale.bx : 2 * scale.bx);
    const int my = K == KNearest ? 1 : (K == KBilinear ? scale.by : 2 * scale.by);
    const bool separable = m.m12 == 0.0 && m.m21 == 0.0 && separableMapsAllowed();
    const RectT<int> halfInterior = K == KBilinear && &src != &dst ? halfRowsInterior(m, scale, W, H, int(sizeof(T))) : RectT<int>();
    // Destination tiles in parts on the worker pool, each with its own writer and buffers.
    ProgressSteps steps(progress);
    struct Buffers {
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
    PartBuffers<Buffers> partBuffers;
    const TileSpan span(R);
    // Axis-aligned maps: the tables of the tile columns and rows shared by the parts.
    PartBuffers<SharedAxisTables> sharedStore;
    std::optional<typename PartBuffers<SharedAxisTables>::Lease> sharedLease;
    SharedAxisTables* shared = nullptr;
    if (K != KNearest && separable && paths.sharedAxisTables) {
        sharedLease.emplace(sharedStore);
        shared = sharedLease->operator->();
        shared->start(span.across, int(span.count(R) / span.across));
    }
    const auto tiles = [&](int64_t tileA, int64_t tileB) {
    T v;  // this part's own one-value probe
    const typename PartBuffers<Buffers>::Lease held(partBuffers);
    held->fresh();
    SharedAxisTables* const sharedTables = shared;
    TileTaps taps;  // nearest neighbour's source tiles
    HalfBilinear::TileReduction<T> halfRows;
    const bool halfStreamed = !halfInterior.isEmpty() && HalfBilinear::streamsInto(dst);
    std::vector<T>& block = held->block;
    ScaledState scaledState;
    std::vector<float>& floats = held->floats;
    auto& sums = held->sums;
    ExactBilinear<T> exactRows;
    std::vector<int32_t>& offsetTable = held->offsetTable;
    DataChannel::TileReadWrite writer(&dst, -1, DataChannel::TileReadWrite::LazyCheck);
    for (int64_t tile = tileA; tile < tileB; ++tile) {
        {
            const int tx = span.tx(tile), ty = span.ty(tile);
            const RectT<int> tileP = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & R;
            if (tileP.isEmpty()) continue;
            const int n = ty * dst.tilesAcross() + tx;
            // The pixels of the map x -> 2x whose taps lie inside take the fused rows straight
            // from the tiles (a block of one value keeps its shortcut below); the rest of the
            // tile takes the paths below.
            RectT<int> parts[2] = {tileP};
            int partCount = 1;
            if (const RectT<int> inner = tileP & halfInterior; !inner.isEmpty()) {
                if (steps.found()) return;
                const RectT<int> E = scale.block(nearestTransformBounds(tileP, m), mx, my);
                if (!(inside(E, W, H) && halfBlockIsMonotone(src, E, inner, &v)) && halfRows.open(src, inner)) {
                    const bool whole = inner.width() == kSide && inner.height() == kSide;
                    if (whole) {
                        // Every sample of the tile is written: a shared tile need not be copied first.
                        writer.switchTo(n, DataChannel::TileReadWrite::OverwriteAll);
                    } else {
                        writer.switchTo(n);
                    }
                    halfRows.run(writer.dataT<T>(), whole && halfStreamed);
                    partCount = remainderParts(tileP, inner, parts);
                    if (!steps.testThenDone(area(inner))) return;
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
            if (inside(E, W, H) && src.isMonotone(E, &v)) {
                writer.switchTo(-1);
                fillPart(dst, n, P, &v);
                steps.done(area(P));
                continue;
            }
            E &= src.bounds();
            int w = E.width(), h = E.height();
            // Nearest neighbour into another channel: the samples straight from the source tiles.
            const bool tileTaps = K == KNearest && &src != &dst && TileTaps::usable(E) && taps.open(src, E);
            // Room after the block for the 16-byte row reads of the exact rows and the windows of
            // the scaled rows.
            if (!tileTaps) block.resize(size_t(w) * size_t(h) + kScaledRowsRoom);
            // Whole 2 x 2 boxes are taken straight from the tiles (the same means).
            const bool halved = K == KBilinear && scale.boxed && scale.bx == 2 && scale.by == 2 &&
                                separableMapsAllowed() && halvedBlock(src, E, block.data());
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
            // Axis-aligned maps: the source column of each destination column and the row of
            // each destination row, mapped once per tile column and tile row (the same
            // arithmetic per pixel).
            const ColumnTables* columnTables = nullptr;
            const RowTables* rowTables = nullptr;
            if constexpr (K != KNearest) {
                if (separable) {
                    const int rw = (scale.bx + w - 1) / scale.bx, rh = (scale.by + h - 1) / scale.by;
                    const int column = tx - span.firstX, row = ty - span.firstY;
                    if (sharedTables) {
                        columnTables = sharedTable(
                            sharedTables->columns[size_t(column)], sharedTables->states[size_t(column)],
                            [&](ColumnTables& t) { t.template set<K>(m, scale, W, E.left, rw, P); },
                            [&](const ColumnTables& t) { return t.matches(P, E.left, rw); });
                        rowTables = sharedTable(
                            sharedTables->rows[size_t(row)], sharedTables->states[size_t(span.across + row)],
                            [&](RowTables& t) { t.template set<K>(m, scale, H, E.top, rh, P); },
                            [&](const RowTables& t) { return t.matches(P, E.top, rh); });
                    }
                    if (!columnTables) {
                        std::vector<ColumnTables>& columns = held->columns;
                        if (columns.size() < size_t(span.across)) columns.resize(size_t(span.across));
                        ColumnTables& c = columns[size_t(column)];
                        if (!c.matches(P, E.left, rw)) c.template set<K>(m, scale, W, E.left, rw, P);
                        columnTables = &c;
                    }
                    if (!rowTables) rowTables = &held->rows.template get<K>(m, scale, H, E.top, rh, P);
                    // A whole tile whose bilinear taps all lie inside the block has every sample
                    // written below: a shared tile need not be copied first.
                    whole = K == KBilinear && columnTables->allInner && rowTables->allInner;
                }
            }
            if (whole) {
                // Every sample of the tile is written: a shared tile need not be copied first.
                writer.switchTo(n, DataChannel::TileReadWrite::OverwriteAll);
            } else {
                writer.switchTo(n);
            }
            T* out = writer.dataT<T>();
            if (!out) continue;

            if (offsets) {
                if (tileTaps)
                    taps.gather(P, offsetTable.data(), out);
                else
                    gatherOffsets(P, offsetTable.data(), block.data(), out);
            } else if constexpr (K == KNearest) {
                const PixelSteps steps = pixelSteps(m, P);
                const PointT<double> dX = steps.dX, dY = steps.dY;
                PointT<double> rowStart = steps.p0;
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
            } else {
                const int bl = E.left, bt = E.top;
                if (scale.boxed && !halved) {
                    if constexpr (K == KBilinear) {
                        ns_bilinearTransform::doBoxed(scale.bx, scale.by, w, h, block.data(), sums);
                    } else {
                        ns_bicubicTransform::doBoxed(scale.bx, scale.by, w, h, block.data(), sums, 1);
                    }
                }
                // Reduced block: rw x rh samples; compact rows for bilinear, the unreduced row
                // stride for bicubic.
                const int rw = (scale.bx + w - 1) / scale.bx, rh = (scale.by + h - 1) / scale.by;
                const int stride = K == KBilinear ? rw : w;
                auto at = [&](int i, int j) { return block[size_t(j) * size_t(stride) + size_t(i)]; };
                const auto pixel = [&](T* o, int x, const SourceCell& cell) {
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
                };
                if (separable) {
                    // Axis-aligned maps: the source column depends on x alone and the row on y
                    // alone, so each is mapped once per tile column and tile row (the same
                    // arithmetic per pixel). Interior columns (every tap inside the block without
                    // clamping) and, for bicubic, their weights.
                    const int lo = K == KBilinear ? 0 : 1, hiGap = K == KBilinear ? 1 : 2;
                    const ColumnTables& ct = *columnTables;
                    const AxisTable& cols = ct.cols;
                    const AxisTable& rows = rowTables->rows;
                    const bool* const colInner = ct.inner;
                    const int* const colIu = ct.i0;
                    const int* const colI1 = ct.i1;
                    const float* const colFu = ct.f;
                    const float* const colGu = ct.g;
                    [[maybe_unused]] const float(*const colW)[4] = ct.w;
                    const T* const base = block.data();
                    // The bilinear rows read the block as floats, converted once per tile.
                    bool converted = false;
                    const auto floatBlock = [&]() -> const float* {
                        if constexpr (std::is_same_v<T, float>) {
                            return base;
                        } else {
                            if (!converted) {
                                floats.resize(size_t(stride) * size_t(rh));
                                for (size_t k = 0; k < floats.size(); ++k) floats[k] = float(base[k]);
                                converted = true;
                            }
                            return floats.data();
                        }
                    };
                    // The columns that are not inner, on the per-pixel path.
                    const auto edgePixels = [&](T* o, SourceCell cell) {
                        for (int e = 0; e < ct.edgeCount; ++e) {
                            const int i = ct.edges[e], x = P.left + i;
                            cell.sx = cols.s[i];
                            cell.iu = cols.i[i];
                            cell.fu = cols.f[i];
                            pixel(o, x, cell);
                        }
                    };
                    // Integer samples whose column fractions are whole steps take the exact rows.
                    bool exactTile = false, allInner = true;
                    int innerEnd[kSide];  // for an inner column, the end of its run of inner columns
                    // The sixteen-pixel rows where the processor has them (the same bits as both
                    // forms below), every inner row at once; their other columns below.
                    const bool scaledTile = ct.scaled;
                    if (scaledTile) {
                        scaledState.reset();
                        scaledRows<T>(ct.rows, scaledState, base, stride, rows, P.height(), rh, out + tileOffset(P.left, P.top));
                    }
                    if constexpr (K == KBilinear && ExactBilinear<T>::kUsable) {
                        if (!scaledTile) exactTile = exactRows.setColumns(colIu, colI1, colFu, colInner, P.width());
                        if (exactTile) {
                            for (int i = 0; i < P.width(); ++i) allInner = allInner && colInner[i];
                            for (int i = P.width() - 1; i >= 0; --i)
                                innerEnd[i] = !colInner[i] ? i : (i + 1 < P.width() && colInner[i + 1] ? innerEnd[i + 1] : i + 1);
                        }
                    }
                    // The sixteen-pixel rows have written every inner row of a tile without edge
                    // columns, so the loop below skips those rows: visiting them (a row cell built
                    // and handed to an empty edge loop) was about a tenth of a 1 Mpx x2 channel
                    // call in a profile, the most of it on the read of the cell just stored.
                    const bool innerRowsWritten = K == KBilinear && scaledTile && ct.edgeCount == 0 &&
                                                  paths.skipWrittenRows;
                    // A whole tile of inner rows has none left for the loop (looking at its 64 rows
                    // took a few per cent of a 1 Mpx x2 call).
                    const bool everyRowWritten = innerRowsWritten && rowTables->allInner;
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
                            // Rows whose taps are all inside: the same sums from straight reads.
                            if constexpr (K == KBilinear) {
                                if (scaledTile) {
                                    edgePixels(o, cell);
                                    continue;
                                }
                            }
                            if constexpr (K == KBilinear && ExactBilinear<T>::kUsable) {
                                const float mq = exactTile ? ExactBilinear<T>::steps(cell.fv) : -1.0f;
                                if (mq >= 0.0f) {
                                    const T* const t0 = base + size_t(cell.iv) * size_t(stride);
                                    const float* h0 = exactRows.rowSums(cell.iv, t0, cell.iv + 1);
                                    const float* h1 = exactRows.rowSums(cell.iv + 1, t0 + stride, cell.iv);
                                    alignas(16) T vals[kSide];
                                    exactRows.store(h0, h1, mq, vals);
                                    T* const row = o + (P.left & (kSide - 1));
                                    if (allInner) {
                                        std::memcpy(row, vals, size_t(P.width()) * sizeof(T));
                                    } else {
                                        for (int i = 0, pw = P.width(); i < pw;) {
                                            if (!colInner[i]) {
                                                ++i;
                                                continue;
                                            }
                                            std::memcpy(row + i, vals + i, size_t(innerEnd[i] - i) * sizeof(T));
                                            i = innerEnd[i];
                                        }
                                    }
                                    edgePixels(o, cell);
                                    continue;
                                }
                            }
                            if constexpr (K == KBilinear) {
                                const float* const r0 = floatBlock() + size_t(cell.iv) * size_t(stride);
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
                                    const float sum = (((0.0f + w00 * float(r0[iu])) + w10 * float(r0[iu + 1])) +
                                                       w01 * float(r1[iu])) +
                                                      w11 * float(r1[iu + 1]);
                                    o[x & (kSide - 1)] = roundStore<T>(sum);
                                }
                            } else {
                                float wy[4];
                                cubicWeights(cell.fv, wy);
                                const T* const r0 = base + size_t(cell.iv - 1) * size_t(stride);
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
                            edgePixels(o, cell);
                            continue;
                        }
                        for (int x = P.left; x < P.right; ++x) {
                            const int i = x - P.left;
                            if (!cols.ok[i]) continue;
                            cell.sx = cols.s[i];
                            cell.iu = cols.i[i];
                            cell.fu = cols.f[i];
                            pixel(o, x, cell);
                        }
                    }
                } else {
                    // Bilinear: runs of eight interior pixels at a time where they are (the same
                    // mapping and sums), the others one by one.
                    const bool eights = K == KBilinear && gatheredRowsAllowed(rh, stride);
                    const bool cubicEights = K == KBicubic && gatheredRowsAllowed(rh, stride);
                    const DirectMap direct(m, scale, W, H, bl, bt, rw, rh, stride);
                    const T* const blockData = block.data();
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
            }
            if (!steps.testThenDone(area(P))) return;
            }
        }
    }
    };
    // The parts open the source's tiles without locks.
    const DataChannel::ReadScope reading(&src != &dst ? &src : nullptr);
    // Tiles of the fused rows take a few microseconds: parts of fewer would cost more to hand
    // out than they take.
    runTiles(R, &src != &dst, K == KBicubic, tiles, halfInterior.isEmpty() ? 4 : halfRowsPartTiles(R));
    return !steps.found();
}

// ---------------------------------------------------------------------------------------------
// Plane frame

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
                                const auto rows = c.rows.wide ? weightedRowsAVX512<T> : weightedRowsAVX2<T>;
                                rows(c.rows, scaledStates.data(), *alphaState, blockPointers.data(), alphaBlock.data(), n, stride, rt.rows,
                                     P.height(), rh, outs.data(), at, rowFills, rowAlpha);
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

namespace {

// nearestTransformBounds with left and top rounded down: the source pixels nearest-neighbour
// positions of `r` fall in.
RectT<int> flooredBounds(const RectT<int>& r, const DAffine& m)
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

}  // namespace

bool ns_affineTesting::quarterRowsMatchFloatRows()
{
    for (const bool wide : {true, false}) {
        if (wide ? !cpuHasAVX512BWVL() : !cpuHasAVX2()) continue;
        if (!quarterRowsMatch<uint8_t>(wide) || !quarterRowsMatch<uint16_t>(wide)) return false;
    }
    return true;
}
bool ns_affineTesting::reciprocalAlphaWeightsExact()
{
    if (!cpuHasAVX512BWVL()) return true;
    return reciprocalAlphaWeightsMatch<uint8_t>() && reciprocalAlphaWeightsMatch<uint16_t>();
}

RectT<int> nearestTransformBounds(const RectT<int>& r, const DAffine& m)
{
    PointT<double> a = m.map(double(r.left), double(r.top)), b = m.map(double(r.right), double(r.bottom));
    if (a.x == b.x) b.x += 1e-5;
    if (a.y == b.y) b.y += 1e-5;
    Nemro::Detail::RectT<double> d(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    d.contain(m.map(double(r.right), double(r.top)));
    d.contain(m.map(double(r.left), double(r.bottom)));
    for (double v : {d.left, d.top, d.right, d.bottom})
        if (!std::isfinite(v)) return RectT<int>();
    auto t = [](double v) { return int(std::clamp(std::trunc(v), double(INT_MIN / 2), double(INT_MAX / 2))); };
    return RectT<int>(t(d.left), t(d.top), t(d.right) + 1, t(d.bottom) + 1);
}

namespace {

// The row forms of the box reductions. Each row's alpha weights (alpha / full, the division of
// alphaWeight) and weighted samples (sample times weight) are computed for the whole row first,
// eight at a time where the processor has AVX2 (the same IEEE divisions and products), then
// added into their boxes left to right, so that every box sum takes its terms in the order of the
// sample-by-sample loops.

template <typename T>
__attribute__((target("avx2"), always_inline)) inline __m256 floatsEight(const T* p)
{
    if constexpr (std::is_same_v<T, float>) return _mm256_loadu_ps(p);
    else if constexpr (sizeof(T) == 1)
        return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    else return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

template <typename T>
__attribute__((target("avx2"))) int alphaWeightsAVX2(const T* a, int count, float* out)
{
    const __m256 full = _mm256_set1_ps(float(fullValue<T>()));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256 v = floatsEight(a + x);
        _mm256_storeu_ps(out + x, std::is_same_v<T, float> ? v : _mm256_div_ps(v, full));
    }
    return x;
}

template <typename T>
__attribute__((target("avx2"))) int weightedSamplesAVX2(const T* s, const float* weights, int count, float* out)
{
    int x = 0;
    for (; x + 8 <= count; x += 8)
        _mm256_storeu_ps(out + x, _mm256_mul_ps(floatsEight(s + x), _mm256_loadu_ps(weights + x)));
    return x;
}

// out[x] = alphaWeight<T>(a[x]).
template <typename T>
void alphaWeightRow(const T* a, int count, float* out)
{
    int x = cpuHasAVX2() ? alphaWeightsAVX2(a, count, out) : 0;
    for (; x < count; ++x) out[x] = alphaWeight<T>(a[x]);
}

// out[x] = float(s[x]) * weights[x].
template <typename T>
void weightedSampleRow(const T* s, const float* weights, int count, float* out)
{
    int x = cpuHasAVX2() ? weightedSamplesAVX2(s, weights, count, out) : 0;
    for (; x < count; ++x) out[x] = float(s[x]) * weights[x];
}

template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) size_t roundedQuotientsAVX512(const float* num, const float* den, size_t count,
                                                                                  T* out)
{
    size_t k = 0;
    for (; k + 16 <= count; k += 16)
        storeRoundedAVX512<T>(_mm512_div_ps(_mm512_loadu_ps(num + k), _mm512_loadu_ps(den + k)), 0xFFFF, out + k);
    return k;
}

// out[k] = roundStore<T>(num[k] / den[k]).
template <typename T>
void roundedQuotients(const float* num, const float* den, size_t count, T* out)
{
    size_t k = cpuHasAVX512BWVL() ? roundedQuotientsAVX512(num, den, count, out) : 0;
    for (; k < count; ++k) out[k] = roundStore<T>(num[k] / den[k]);
}

// Per-thread rows of the row forms.
struct BoxedScratch {
    std::vector<float> weights, values, pairs;
};

BoxedScratch& boxedScratch()
{
    thread_local BoxedScratch scratch;
    return scratch;
}

// The sample-by-sample loops the row forms replace (kept as their reference).
template <typename T>
void weightedBoxesLoop(int bx, int by, int width, int height, T* colour, std::vector<float>& colourSums, const T* alpha,
                       std::vector<float>& alphaSums)
{
    const int outW = (bx + width - 1) / bx, outH = (by + height - 1) / by;
    colourSums.assign(size_t(outW) * size_t(outH), 0.0f);
    alphaSums.assign(size_t(outW) * size_t(outH), 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t s = size_t(y) * width + x, k = size_t(y / by) * size_t(outW) + size_t(x / bx);
            const float a = alphaWeight<T>(alpha[s]);
            colourSums[k] += float(colour[s]) * a;
            alphaSums[k] += a;
        }
    for (size_t k = 0; k < colourSums.size(); ++k) {
        const float v = alphaSums[k] >= 1e-5f ? colourSums[k] / alphaSums[k] : colourSums[k] / 1.0f;
        colour[k] = roundStore<T>(v);
    }
}

template <typename T, typename Acc>
void interleavedBoxesLoop(int bx, int by, int w, int h, T* data, std::vector<Acc>& sums, int stride)
{
    const int outW = (bx + w - 1) / bx, outH = (by + h - 1) / by;
    sums.resize(size_t(outW) * size_t(outH));
    const int remX = w % bx, remY = h % by;
    for (int c = 0; c < stride; ++c) {
        std::fill(sums.begin(), sums.end(), Acc(0));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sums[size_t(y / by) * size_t(outW) + size_t(x / bx)] +=
                    Acc(data[(size_t(y) * size_t(w) + size_t(x)) * size_t(stride) + size_t(c)]);
        for (int j = 0; j < outH; ++j)
            for (int i = 0; i < outW; ++i) {
                const int64_t cw = (remX && i == outW - 1) ? remX : bx, ch = (remY && j == outH - 1) ? remY : by;
                const Acc s = sums[size_t(j) * size_t(outW) + size_t(i)];
                T& out = data[(size_t(j) * size_t(w) + size_t(i)) * size_t(stride) + size_t(c)];
                if constexpr (std::is_floating_point_v<Acc>) out = T(s / Acc(cw * ch));
                else out = T(s / uint64_t(cw * ch));
            }
    }
}

template <typename T>
void weightedInterleavedBoxesLoop(int bx, int by, int w, int h, T* data, std::vector<float>& valueSums, const T* alpha,
                                  std::vector<float>& weightSums, int stride)
{
    const int outW = (bx + w - 1) / bx, outH = (by + h - 1) / by;
    valueSums.resize(size_t(outW) * size_t(outH));
    weightSums.resize(size_t(outW) * size_t(outH));
    for (int c = 0; c < stride; ++c) {
        std::fill(valueSums.begin(), valueSums.end(), 0.0f);
        std::fill(weightSums.begin(), weightSums.end(), 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t k = size_t(y / by) * size_t(outW) + size_t(x / bx);
                const float a = alphaWeight<T>(alpha[size_t(y) * size_t(w) + size_t(x)]);
                valueSums[k] += float(data[(size_t(y) * size_t(w) + size_t(x)) * size_t(stride) + size_t(c)]) * a;
                weightSums[k] += a;
            }
        for (int j = 0; j < outH; ++j)
            for (int i = 0; i < outW; ++i) {
                const size_t k = size_t(j) * size_t(outW) + size_t(i);
                const float d = weightSums[k] < 1e-5f ? 1.0f : weightSums[k];
                data[(size_t(j) * size_t(w) + size_t(i)) * size_t(stride) + size_t(c)] = roundStore<T>(valueSums[k] / d);
            }
    }
}

// Adds the terms of one row (`terms`, `count` of them) into `sums`, box i taking terms
// [i * bx, min((i + 1) * bx, count)) in turn; the same for `weights` into `weightSums` when set.
__attribute__((target("avx2"))) void addRowBoxesAVX2Two(const float* terms, const float* weights, int boxes, float* sums,
                                                        float* weightSums)
{
    // Boxes of two: the even and odd terms of sixteen apart, added in that order.
    int i = 0;
    for (; i + 8 <= boxes; i += 8) {
        const __m256 a = _mm256_loadu_ps(terms + 2 * i), b = _mm256_loadu_ps(terms + 2 * i + 8);
        const __m256 even = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0x88)), 0xD8));
        const __m256 odd = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0xDD)), 0xD8));
        _mm256_storeu_ps(sums + i, _mm256_add_ps(_mm256_add_ps(_mm256_loadu_ps(sums + i), even), odd));
        if (weights) {
            const __m256 p = _mm256_loadu_ps(weights + 2 * i), q = _mm256_loadu_ps(weights + 2 * i + 8);
            const __m256 pe = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(p, q, 0x88)), 0xD8));
            const __m256 po = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(p, q, 0xDD)), 0xD8));
            _mm256_storeu_ps(weightSums + i, _mm256_add_ps(_mm256_add_ps(_mm256_loadu_ps(weightSums + i), pe), po));
        }
    }
    for (; i < boxes; ++i) {
        sums[i] = (sums[i] + terms[2 * i]) + terms[2 * i + 1];
        if (weights) weightSums[i] = (weightSums[i] + weights[2 * i]) + weights[2 * i + 1];
    }
}

void addRowBoxes(const float* terms, const float* weights, int count, int bx, float* sums, float* weightSums)
{
    const int whole = count / bx;
    int i = 0;
    if (bx == 2 && cpuHasAVX2()) {
        addRowBoxesAVX2Two(terms, weights, whole, sums, weightSums);
        i = whole;
    }
    for (; i < whole; ++i) {
        const float* t = terms + size_t(i) * size_t(bx);
        float s = sums[i];
        for (int k = 0; k < bx; ++k) s += t[k];
        sums[i] = s;
        if (weights) {
            const float* q = weights + size_t(i) * size_t(bx);
            float ws = weightSums[i];
            for (int k = 0; k < bx; ++k) ws += q[k];
            weightSums[i] = ws;
        }
    }
    if (whole * bx < count) {
        float s = sums[whole], ws = weights ? weightSums[whole] : 0.0f;
        for (int x = whole * bx; x < count; ++x) {
            s += terms[x];
            if (weights) ws += weights[x];
        }
        sums[whole] = s;
        if (weights) weightSums[whole] = ws;
    }
}

// Adds the weighted samples of one interleaved row of NC channels (0: `stride`) into their boxes,
// and the weights into the boxes' weight sums; BX, when set, is bx.
template <int NC, int BX = 0>
void addInterleavedBoxes(const float* values, const float* weights, int w, int bx, int outW, int stride, float* vs, float* ws)
{
    const int nn = NC ? NC : stride;
    if constexpr (BX != 0) {
        // Whole boxes of BX pixels, then the rest as below.
        const int whole = w / BX;
        for (int i = 0; i < whole; ++i) {
            float* const v = vs + size_t(i) * size_t(NC);
            const float* t = values + size_t(i) * size_t(BX * NC);
            float acc[NC];
            for (int c = 0; c < NC; ++c) acc[c] = v[c];
            float wsum = ws[i];
            for (int x = 0; x < BX; ++x) {
                for (int c = 0; c < NC; ++c) acc[c] += t[x * NC + c];
                wsum += weights[i * BX + x];
            }
            for (int c = 0; c < NC; ++c) v[c] = acc[c];
            ws[i] = wsum;
        }
        if (whole < outW)
            addInterleavedBoxes<NC>(values + size_t(whole) * size_t(BX * NC), weights + size_t(whole) * BX, w - whole * BX, BX,
                                    outW - whole, stride, vs + size_t(whole) * size_t(NC), ws + whole);
        return;
    }
    for (int i = 0, x0 = 0; i < outW; ++i, x0 += bx) {
        const int x1 = std::min(x0 + bx, w);
        float* const v = vs + size_t(i) * size_t(nn);
        float acc[NC ? NC : 1];
        if constexpr (NC != 0)
            for (int c = 0; c < NC; ++c) acc[c] = v[c];
        float wsum = ws[i];
        for (int x = x0; x < x1; ++x) {
            const float* t = values + size_t(x) * size_t(nn);
            if constexpr (NC != 0)
                for (int c = 0; c < NC; ++c) acc[c] += t[c];
            else
                for (int c = 0; c < nn; ++c) v[c] += t[c];
            wsum += weights[x];
        }
        if constexpr (NC != 0)
            for (int c = 0; c < NC; ++c) v[c] = acc[c];
        ws[i] = wsum;
    }
}

// Adds one interleaved row of NC channels (0: `stride`) into its boxes.
template <int NC, typename T, typename Acc>
void addInterleavedSamples(const T* in, int w, int bx, int outW, int stride, Acc* row)
{
    const int nn = NC ? NC : stride;
    for (int i = 0, x0 = 0; i < outW; ++i, x0 += bx) {
        const int x1 = std::min(x0 + bx, w);
        Acc* const s = row + size_t(i) * size_t(nn);
        if constexpr (NC != 0) {
            Acc acc[NC];
            for (int c = 0; c < NC; ++c) acc[c] = s[c];
            for (int x = x0; x < x1; ++x, in += NC)
                for (int c = 0; c < NC; ++c) acc[c] += Acc(in[c]);
            for (int c = 0; c < NC; ++c) s[c] = acc[c];
        } else {
            for (int x = x0; x < x1; ++x, in += nn)
                for (int c = 0; c < nn; ++c) s[c] += Acc(in[c]);
        }
    }
}

// The terms of the boxes of two pixels of an interleaved row of `stride` channels: mean k (box
// k / stride, channel k % stride) takes the samples at pairTerm(k) and pairTerm(k) + stride.
inline int pairTerm(int k, int stride) { return 2 * stride * (k / stride) + k % stride; }

// weightedInterleavedBoxesRows for boxes of 2 x 2 and at most four channels, two source rows at a
// time: each row's alpha weights and weighted samples as there, then sixteen means a step, their
// terms picked from 32 samples by permutes (the first terms of means k0 .. k0 + 15 lie within the
// 32 from pairTerm(k0), the second ones `stride` further), each mean's sum and weight sum taken
// from zero row by row, left to right, divided by the weight sum (by one where it is below 1e-5)
// and rounded as roundedQuotients does: the row form's operations in its order. The sums stay in
// registers; each output row is written after its two source rows were read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12's permutexvar_ps on an undefined vector
#endif
template <typename T>
__attribute__((target("avx512f,avx512bw,avx512vl"))) void weightedPairBoxesAVX512(int w, int h, T* data, const T* alpha, int stride)
{
    const int outW = (w + 1) / 2, outH = (h + 1) / 2, whole = w / 2;
    const int means = whole * stride, rowMeans = outW * stride;
    const size_t rowSamples = size_t(w) * size_t(stride);
    const size_t weightRow = size_t(w) + 32, sampleRow = rowSamples + 32;
    BoxedScratch& scratch = boxedScratch();
    scratch.pairs.resize(2 * weightRow + 4 * sampleRow);
    float* const wr[2] = {scratch.pairs.data(), scratch.pairs.data() + weightRow};
    float* const sp[2] = {wr[1] + weightRow, wr[1] + weightRow + sampleRow};
    float* const vr[2] = {sp[1] + sampleRow, sp[1] + 2 * sampleRow};
    // The index vectors of the phases of sixteen means (three for three channels: 48 means are 96
    // samples).
    const int phases = stride == 3 ? 3 : 1;
    // And the weights' for sixteen samples from 16 p: pixel (16 p + l) / stride.
    __m512i idx[3] = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512()}, spreadIdx[3] = {idx[0], idx[0], idx[0]};
    for (int p = 0; p < phases; ++p) {
        alignas(64) int32_t lanes[16], pixels[16];
        for (int l = 0; l < 16; ++l) {
            lanes[l] = pairTerm(16 * p + l, stride) - pairTerm(16 * p, stride);
            pixels[l] = (16 * p + l) / stride - (16 * p) / stride;
        }
        idx[p] = _mm512_load_si512(lanes);
        spreadIdx[p] = _mm512_load_si512(pixels);
    }
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f), least = _mm512_set1_ps(1e-5f);
    for (int j = 0; j < outH; ++j) {
        const int rows = std::min(2, h - 2 * j);
        const float* q[2] = {wr[0], wr[1]};
        for (int r = 0; r < rows; ++r) {
            alphaWeightRow(alpha + size_t(2 * j + r) * size_t(w), w, wr[r]);
            if (stride > 1) {
                // Each pixel's weight once per channel.
                float* const o = sp[r];
                const float* const a = wr[r];
                size_t k = 0;
                for (; k + 16 <= rowSamples; k += 16)
                    _mm512_storeu_ps(o + k, _mm512_permutexvar_ps(spreadIdx[phases == 3 ? (k / 16) % 3 : 0],
                                                                  _mm512_loadu_ps(a + k / size_t(stride))));
                for (; k < rowSamples; ++k) o[k] = a[k / size_t(stride)];
                q[r] = sp[r];
            }
            weightedSampleRow(data + size_t(2 * j + r) * rowSamples, q[r], int(rowSamples), vr[r]);
        }
        T* const out = data + size_t(j) * rowSamples;
        int k = 0;
        for (; k + 16 <= means; k += 16) {
            const __m512i ix = idx[phases == 3 ? (k / 16) % 3 : 0];
            const int first = pairTerm(k, stride);
            __m512 sum = zero, weights = zero;
            for (int r = 0; r < rows; ++r) {
                const float* v = vr[r] + first;
                const float* u = q[r] + first;
                sum = _mm512_add_ps(sum, _mm512_permutex2var_ps(_mm512_loadu_ps(v), ix, _mm512_loadu_ps(v + 16)));
                sum = _mm512_add_ps(sum, _mm512_permutex2var_ps(_mm512_loadu_ps(v + stride), ix, _mm512_loadu_ps(v + stride + 16)));
                weights = _mm512_add_ps(weights, _mm512_permutex2var_ps(_mm512_loadu_ps(u), ix, _mm512_loadu_ps(u + 16)));
                weights =
                    _mm512_add_ps(weights, _mm512_permutex2var_ps(_mm512_loadu_ps(u + stride), ix, _mm512_loadu_ps(u + stride + 16)));
            }
            const __m512 d = _mm512_mask_blend_ps(_mm512_cmp_ps_mask(weights, least, _CMP_LT_OQ), weights, one);
            storeRoundedAVX512<T>(_mm512_div_ps(sum, d), 0xFFFF, out + k);
        }
        for (; k < rowMeans; ++k) {
            const int i = k / stride, c = k % stride;
            float sum = 0.0f, weights = 0.0f;
            for (int r = 0; r < rows; ++r)
                for (int x = 2 * i; x < std::min(2 * i + 2, w); ++x) {
                    sum += vr[r][size_t(x) * size_t(stride) + size_t(c)];
                    weights += wr[r][x];
                }
            const float d = weights < 1e-5f ? 1.0f : weights;
            out[k] = roundStore<T>(sum / d);
        }
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// interleavedBoxesRows for one channel and boxes of 2 x 2: whole boxes of two source rows by
// BoxHalving's rows (the same sums from zero, the same truncating or float means), the rest as
// there. Output row j is written after its source rows 2j and 2j + 1 were read (row 0 in place).
template <typename T, typename Acc>
void pairMeansOne(int w, int h, T* data)
{
    const int outW = (w + 1) / 2, outH = (h + 1) / 2, whole = w / 2;
    auto mean = [](Acc s, int64_t count) {
        if constexpr (std::is_floating_point_v<Acc>) return T(s / Acc(count));
        else return T(s / uint64_t(count));
    };
    for (int j = 0; j < outH; ++j) {
        const T* const r0 = data + size_t(2 * j) * size_t(w);
        T* const out = data + size_t(j) * size_t(w);
        if (2 * j + 1 < h) {
            const T* const r1 = r0 + w;
            if (j == 0 || !BoxHalving::halveRowsWide(r0, r1, out, whole, 0)) BoxHalving::halveRows(r0, r1, out, whole, 0);
            if (whole < outW) {
                Acc s = Acc(0);
                s += Acc(r0[w - 1]);
                s += Acc(r1[w - 1]);
                out[whole] = mean(s, 2);
            }
        } else {
            for (int i = 0; i < outW; ++i) {
                Acc s = Acc(0);
                const int x1 = std::min(2 * i + 2, w);
                for (int x = 2 * i; x < x1; ++x) s += Acc(r0[x]);
                out[i] = mean(s, x1 - 2 * i);
            }
        }
    }
}

// Row form of ns_bilinearTransform::doBoxed with alpha weights.
template <typename T>
void weightedBoxesRows(int bx, int by, int width, int height, T* colour, std::vector<float>& colourSums, const T* alpha,
                       std::vector<float>& alphaSums)
{
    const int outW = (bx + width - 1) / bx, outH = (by + height - 1) / by;
    colourSums.assign(size_t(outW) * size_t(outH), 0.0f);
    alphaSums.assign(size_t(outW) * size_t(outH), 0.0f);
    BoxedScratch& scratch = boxedScratch();
    scratch.weights.resize(size_t(width));
    scratch.values.resize(size_t(width));
    float* const weights = scratch.weights.data();
    float* const values = scratch.values.data();
    for (int y = 0; y < height; ++y) {
        const size_t row = size_t(y) * size_t(width), box = size_t(y / by) * size_t(outW);
        alphaWeightRow(alpha + row, width, weights);
        weightedSampleRow(colour + row, weights, width, values);
        addRowBoxes(values, weights, width, bx, colourSums.data() + box, alphaSums.data() + box);
    }
    // Boxes of too little weight are divided by one.
    const size_t boxes = colourSums.size();
    if (scratch.weights.size() < boxes) scratch.weights.resize(boxes);
    float* const divisors = scratch.weights.data();
    for (size_t k = 0; k < boxes; ++k) divisors[k] = alphaSums[k] >= 1e-5f ? alphaSums[k] : 1.0f;
    roundedQuotients(colourSums.data(), divisors, boxes, colour);
}

// Row form of ns_bicubicTransform::doBoxed with alpha weights: every channel of a row at once
// (the weight sums are the same for each channel).
template <typename T>
void weightedInterleavedBoxesRows(int bx, int by, int w, int h, T* data, std::vector<float>& valueSums, const T* alpha,
                                  std::vector<float>& weightSums, int stride)
{
    if (bx == 2 && by == 2 && stride <= 4 && pyramidPathOptions().pairedBoxes && cpuHasAVX512BWVL()) {
        weightedPairBoxesAVX512(w, h, data, alpha, stride);
        return;
    }
    const int outW = (bx + w - 1) / bx, outH = (by + h - 1) / by;
    const size_t boxes = size_t(outW) * size_t(outH);
    valueSums.assign(boxes * size_t(stride), 0.0f);
    weightSums.assign(boxes, 0.0f);
    BoxedScratch& scratch = boxedScratch();
    const size_t rowSamples = size_t(w) * size_t(stride);
    scratch.weights.resize(size_t(w) + rowSamples);
    scratch.values.resize(rowSamples);
    float* const weights = scratch.weights.data();
    float* const spread = weights + w;  // each pixel's weight once per channel
    float* const values = scratch.values.data();
    for (int y = 0; y < h; ++y) {
        alphaWeightRow(alpha + size_t(y) * size_t(w), w, weights);
        const float* q = weights;
        if (stride == 3) {
            for (int x = 0; x < w; ++x) spread[3 * size_t(x)] = spread[3 * size_t(x) + 1] = spread[3 * size_t(x) + 2] = weights[x];
            q = spread;
        } else if (stride > 1) {
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < stride; ++c) spread[size_t(x) * size_t(stride) + size_t(c)] = weights[x];
            q = spread;
        }
        weightedSampleRow(data + size_t(y) * rowSamples, q, int(rowSamples), values);
        float* const vs = valueSums.data() + size_t(y / by) * size_t(outW) * size_t(stride);
        float* const ws = weightSums.data() + size_t(y / by) * size_t(outW);
        switch (stride) {
        case 1: addRowBoxes(values, weights, w, bx, vs, ws); break;
        case 2: addInterleavedBoxes<2>(values, weights, w, bx, outW, stride, vs, ws); break;
        case 3:
            if (bx == 2) addInterleavedBoxes<3, 2>(values, weights, w, bx, outW, stride, vs, ws);
            else addInterleavedBoxes<3>(values, weights, w, bx, outW, stride, vs, ws);
            break;
        case 4:
            if (bx == 2) addInterleavedBoxes<4, 2>(values, weights, w, bx, outW, stride, vs, ws);
            else addInterleavedBoxes<4>(values, weights, w, bx, outW, stride, vs, ws);
            break;
        default: addInterleavedBoxes<0>(values, weights, w, bx, outW, stride, vs, ws); break;
        }
    }
    // Each box's divisor once per channel (one where the weight is too little), then each output
    // row of boxes at once.
    const size_t rowBoxes = size_t(outW) * size_t(stride);
    float* const divisors = weights;
    for (int j = 0; j < outH; ++j) {
        const float* const ws = weightSums.data() + size_t(j) * size_t(outW);
        for (int i = 0; i < outW; ++i) {
            const float d = ws[i] < 1e-5f ? 1.0f : ws[i];
            for (int c = 0; c < stride; ++c) divisors[size_t(i) * size_t(stride) + size_t(c)] = d;
        }
        roundedQuotients(valueSums.data() + size_t(j) * rowBoxes, divisors, rowBoxes, data + size_t(j) * rowSamples);
    }
}

// Row form of ns_bicubicTransform::doBoxed: every channel of a row at once, box by box.
template <typename T, typename Acc>
void interleavedBoxesRows(int bx, int by, int w, int h, T* data, std::vector<Acc>& sums, int stride)
{
    if constexpr (std::is_same_v<T, Acc> || std::is_integral_v<Acc>) {
        if (stride == 1 && bx == 2 && by == 2 && pyramidPathOptions().pairedBoxes) {
            pairMeansOne<T, Acc>(w, h, data);
            return;
        }
    }
    const int outW = (bx + w - 1) / bx, outH = (by + h - 1) / by;
    sums.assign(size_t(outW) * size_t(outH) * size_t(stride), Acc(0));
    const int remX = w % bx, remY = h % by;
    const size_t rowSamples = size_t(w) * size_t(stride);
    for (int y = 0; y < h; ++y) {
        const T* in = data + size_t(y) * rowSamples;
        Acc* const row = sums.data() + size_t(y / by) * size_t(outW) * size_t(stride);
        switch (stride) {
        case 1: addInterleavedSamples<1>(in, w, bx, outW, stride, row); break;
        case 2: addInterleavedSamples<2>(in, w, bx, outW, stride, row); break;
        case 3: addInterleavedSamples<3>(in, w, bx, outW, stride, row); break;
        case 4: addInterleavedSamples<4>(in, w, bx, outW, stride, row); break;
        default: addInterleavedSamples<0>(in, w, bx, outW, stride, row); break;
        }
    }
    for (int j = 0; j < outH; ++j)
        for (int i = 0; i < outW; ++i) {
            const int64_t cw = (remX && i == outW - 1) ? remX : bx, ch = (remY && j == outH - 1) ? remY : by;
            const Acc* const s = sums.data() + (size_t(j) * size_t(outW) + size_t(i)) * size_t(stride);
            T* const out = data + (size_t(j) * size_t(w) + size_t(i)) * size_t(stride);
            for (int c = 0; c < stride; ++c) {
                if constexpr (std::is_floating_point_v<Acc>) out[c] = T(s[c] / Acc(cw * ch));
                else out[c] = T(s[c] / uint64_t(cw * ch));
            }
        }
}

}  // namespace

namespace ns_bilinearTransform {

template <typename T, typename Acc>
void doBoxed(int bx, int by, int width, int height, T* data, std::vector<Acc>& sums)
{
    const int outW = (bx + width - 1) / bx, outH = (by + height - 1) / by;
    if (bx == 2 && by == 2 && width % 2 == 0 && height % 2 == 0) {
        // Whole 2 x 2 boxes, in place: box k is written after every sample it needs was read,
        // and before any sample of a later box (those lie at larger indices). The sum runs in the
        // same order as below; integer means truncate as the division does.
        for (int j = 0; j < outH; ++j) {
            const T* r0 = data + size_t(2 * j) * size_t(width);
            const T* r1 = r0 + width;
            T* o = data + size_t(j) * size_t(outW);
            if constexpr (std::is_same_v<T, Acc> || std::is_integral_v<Acc>) {
                BoxHalving::halveRows(r0, r1, o, outW, 0);
            } else {
                for (int i = 0; i < outW; ++i) {
                    Acc s = Acc(0);
                    s += Acc(r0[2 * i]);
                    s += Acc(r0[2 * i + 1]);
                    s += Acc(r1[2 * i]);
                    s += Acc(r1[2 * i + 1]);
                    o[i] = T(s / Acc(4));
                }
            }
        }
        return;
    }
    sums.assign(size_t(outW) * size_t(outH), Acc(0));
    // Each box sum takes its samples row by row, left to right, one addition at a time.
    const int whole = width / bx;
    for (int y = 0; y < height; ++y) {
        Acc* const row = sums.data() + size_t(y / by) * size_t(outW);
        const T* in = data + size_t(y) * size_t(width);
        if (bx == 2) {
            for (int i = 0; i < whole; ++i, in += 2) {
                Acc s = row[i];
                s += Acc(in[0]);
                s += Acc(in[1]);
                row[i] = s;
            }
        } else {
            for (int i = 0; i < whole; ++i) {
                Acc s = row[i];
                for (int k = 0; k < bx; ++k, ++in) s += Acc(*in);
                row[i] = s;
            }
        }
        for (int x = whole * bx; x < width; ++x, ++in) row[whole] += Acc(*in);
    }
    const int remX = width % bx, remY = height % by;
    // Whole boxes of a power-of-two size divide by a shift (the same quotient).
    const uint64_t wholeCount = uint64_t(bx) * uint64_t(by);
    const bool shift = std::is_integral_v<Acc> && (wholeCount & (wholeCount - 1)) == 0;
    const int shiftBits = std::countr_zero(wholeCount);
    for (int j = 0; j < outH; ++j) {
        const int64_t ch = (remY && j == outH - 1) ? remY : by;
        const int wholeBoxes = (remX || ch != by) ? (ch != by ? 0 : outW - 1) : outW;
        const size_t rowStart = size_t(j) * size_t(outW);
        int i = 0;
        if constexpr (std::is_integral_v<Acc>) {
            if (shift)
                for (; i < wholeBoxes; ++i) data[rowStart + size_t(i)] = T(sums[rowStart + size_t(i)] >> shiftBits);
        }
        for (; i < outW; ++i) {
            const int64_t cw = (remX && i == outW - 1) ? remX : bx;
            const size_t k = rowStart + size_t(i);
            if constexpr (std::is_floating_point_v<Acc>) data[k] = T(sums[k] / Acc(cw * ch));
            else data[k] = T(sums[k] / uint64_t(cw * ch));
        }
    }
}

template <typename T>
void doBoxed(int bx, int by, int width, int height, T* colour, std::vector<float>& colourSums, const T* alpha,
             std::vector<float>& alphaSums)
{
    if (pyramidPathOptions().boxedRows) weightedBoxesRows(bx, by, width, height, colour, colourSums, alpha, alphaSums);
    else weightedBoxesLoop(bx, by, width, height, colour, colourSums, alpha, alphaSums);
}

}  // namespace ns_bilinearTransform

namespace ns_bicubicTransform {

template <typename T, typename Acc>
void doBoxed(int bx, int by, int w, int h, T* data, std::vector<Acc>& sums, int stride)
{
    if (pyramidPathOptions().boxedRows) interleavedBoxesRows(bx, by, w, h, data, sums, stride);
    else interleavedBoxesLoop(bx, by, w, h, data, sums, stride);
}

template <typename T>
void doBoxed(int bx, int by, int w, int h, T* data, std::vector<float>& valueSums, const T* alpha,
             std::vector<float>& weightSums, int stride)
{
    if (pyramidPathOptions().boxedRows)
        weightedInterleavedBoxesRows(bx, by, w, h, data, valueSums, alpha, weightSums, stride);
    else
        weightedInterleavedBoxesLoop(bx, by, w, h, data, valueSums, alpha, weightSums, stride);
}

}  // namespace ns_bicubicTransform

template <typename T>
bool nearestTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect, const DAffine& m,
                      ProgressData* progress, T fill)
{
    return channelTransform<T, KNearest>(src, dst, rect, m, progress, fill, false);
}

template <typename T>
bool bilinearTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect, const DAffine& m,
                       ProgressData* progress, T fill)
{
    return channelTransform<T, KBilinear>(src, dst, rect, m, progress, fill, false);
}

template <typename T>
bool bicubicTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect, const DAffine& m,
                      ProgressData* progress, T fill, bool clamp)
{
    return channelTransform<T, KBicubic>(src, dst, rect, m, progress, fill, clamp);
}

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

#define NEMRO_AFFINE_INSTANCES(T)                                                                                    \
    template bool nearestTransform<T>(const DataChannel&, DataChannel&, const RectT<int>&, const DAffine&,          \
                                      ProgressData*, T);                                                             \
    template bool bilinearTransform<T>(const DataChannel&, DataChannel&, const RectT<int>&, const DAffine&,         \
                                       ProgressData*, T);                                                            \
    template bool bicubicTransform<T>(const DataChannel&, DataChannel&, const RectT<int>&, const DAffine&,          \
                                      ProgressData*, T, bool);                                                       \
    template bool nearestTransform<T, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, const RectT<int>&,    \
                                                              const DAffine&, ProgressData*, const T*);              \
    template bool bilinearTransform<T, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, const RectT<int>&,   \
                                                               const DAffine&, ProgressData*, const T*);             \
    template bool bicubicTransform<T, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, const RectT<int>&,    \
                                                              const DAffine&, ProgressData*, const T*);

NEMRO_AFFINE_INSTANCES(unsigned char)
NEMRO_AFFINE_INSTANCES(unsigned short)
NEMRO_AFFINE_INSTANCES(float)
#undef NEMRO_AFFINE_INSTANCES

template void ns_bilinearTransform::doBoxed<unsigned char, uint64_t>(int, int, int, int, unsigned char*, std::vector<uint64_t>&);
template void ns_bilinearTransform::doBoxed<unsigned short, uint64_t>(int, int, int, int, unsigned short*, std::vector<uint64_t>&);
template void ns_bilinearTransform::doBoxed<float, float>(int, int, int, int, float*, std::vector<float>&);
template void ns_bilinearTransform::doBoxed<unsigned char>(int, int, int, int, unsigned char*, std::vector<float>&,
                                                           const unsigned char*, std::vector<float>&);
template void ns_bilinearTransform::doBoxed<unsigned short>(int, int, int, int, unsigned short*, std::vector<float>&,
                                                            const unsigned short*, std::vector<float>&);
template void ns_bilinearTransform::doBoxed<float>(int, int, int, int, float*, std::vector<float>&, const float*,
                                                   std::vector<float>&);
template void ns_bicubicTransform::doBoxed<unsigned char, uint64_t>(int, int, int, int, unsigned char*, std::vector<uint64_t>&, int);
template void ns_bicubicTransform::doBoxed<unsigned short, uint64_t>(int, int, int, int, unsigned short*, std::vector<uint64_t>&, int);
template void ns_bicubicTransform::doBoxed<float, float>(int, int, int, int, float*, std::vector<float>&, int);
template void ns_bicubicTransform::doBoxed<unsigned char>(int, int, int, int, unsigned char*, std::vector<float>&,
                                                          const unsigned char*, std::vector<float>&, int);
template void ns_bicubicTransform::doBoxed<unsigned short>(int, int, int, int, unsigned short*, std::vector<float>&,
                                                           const unsigned short*, std::vector<float>&, int);
template void ns_bicubicTransform::doBoxed<float>(int, int, int, int, float*, std::vector<float>&, const float*,
                                                  std::vector<float>&, int);

}  // namespace Nemro::DataStorage
