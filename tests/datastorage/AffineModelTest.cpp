// Affine maps against plain per-pixel models, over maps whose positions are exact in double (so
// the model and every stepped or tabled path agree on each position), at the tile borders, every
// sample type, flat tiles and the fill values: nearest-neighbour channels and planes (with and
// without alpha on either side, transparent and opaque areas), bilinear and bicubic channels
// (with the box pre-reduction of steps of two pixels or more) and planes (footprints below two
// pixels), with the border coverage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace AffineModelTestLocal {

using namespace Nemro::DataStorage;
using Nemro::DAffineTransform;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

// The value that means opaque alpha, and the default fill: 255, 65535 or 1.0f. The models test
// alpha against it with ==, so the opaque branches are taken for this exact value and nothing near
// it.
template <typename T>
constexpr T full()
{
    if constexpr (std::is_same_v<T, float>) return 1.0f;
    else return std::numeric_limits<T>::max();
}

// Each type other than uint8_t and uint16_t falls through to TypeFloat, so instantiate this with
// the three sample types only. A further type would create a float channel while the test handles
// its samples as something else.
template <typename T>
constexpr int typeOf()
{
    if constexpr (std::is_same_v<T, uint8_t>) return TypeUInt8;
    else if constexpr (std::is_same_v<T, uint16_t>) return TypeUInt16;
    else return TypeFloat;
}

// Samples whose blends are exact in every type: floats in steps of 1/256 from 0 to 1.
template <typename T>
T sampleOf(int k)
{
    // Floats stop at 255/256 and do not reach 1.0. For uint16_t, k = 255 gives 65535 and k = 256
    // wraps to 257, so the mask is needed for the upper half of the 0 to 511 range that draw()
    // asks for.
    if constexpr (std::is_same_v<T, float>) return float(k & 255) / 256.0f;
    else if constexpr (std::is_same_v<T, uint8_t>) return T(k & 255);
    else return T((k * 257 + (k >> 8)) & 65535);
}

// Zero and the full value have cases of their own, so fully transparent and fully opaque samples
// turn up often among the random ones. For floats this is also the one way to get 1.0, which
// sampleOf() cannot give.
template <typename T>
T draw(Random& rng)
{
    switch (rng.uniform(0, 9)) {
    case 0: return T(0);
    case 1: return full<T>();
    default: return sampleOf<T>(rng.uniform(0, 511));
    }
}

// Random samples with some 64 x 64 tiles flat (at 0, at the full value or at a random value).
template <typename T>
std::vector<T> randomSamples(Random& rng, ISize size)
{
    std::vector<T> v(size_t(size.width) * size.height);
    for (T& s : v) s = draw<T>(rng);
    // The tile counts round up, so a width of 65 gives two tiles, the second holding only column
    // 64. The min() limits in the fill loops below keep such partial tiles inside the vector.
    const int across = (size.width + 63) / 64, down = (size.height + 63) / 64;
    for (int ty = 0; ty < down; ++ty)
        for (int tx = 0; tx < across; ++tx) {
            // Kind 0 leaves the tile random; the others overwrite it with one value. Flat tiles
            // are what lead to the single-value, transparent and opaque shortcuts of the
            // transforms, which purely random samples would hardly ever reach except at tiny
            // sizes.
            const int kind = rng.uniform(0, 3);
            if (kind == 0) continue;
            const T value = kind == 1 ? T(0) : kind == 2 ? full<T>() : draw<T>(rng);
            for (int y = ty * 64; y < std::min(size.height, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(size.width, tx * 64 + 64); ++x) v[size_t(y) * size.width + x] = value;
        }
    return v;
}

// Writes the whole channel from tightly packed rows. The vector must hold width * height samples
// in row order, and T must match the channel's sample type, since the last argument is the length
// of a row in bytes.
template <typename T>
void put(DataChannel& c, const std::vector<T>& v)
{
    setData(c, c.bounds(), v.data(), unsigned(c.width() * int(sizeof(T))));
}

// Reads back the whole channel and not just the transformed rectangle, so a comparison also
// notices a write outside the rectangle.
template <typename T>
std::vector<T> get(const DataChannel& c)
{
    std::vector<T> v(size_t(c.width()) * c.height());
    getData(c, c.bounds(), v.data(), unsigned(c.width() * int(sizeof(T))));
    return v;
}

// Maps with coefficients of few bits: every mapped centre and every running sum is exact.
DAffineTransform randomMap(Random& rng, ISize src, ISize dst)
{
    // Each scale and shear is a small multiple of a power of two (0.75 is 3/4), so products with
    // half-pixel centres need few bits. A value such as 0.1 would bring in rounding, and the model
    // and a stepped path could then floor to different pixels.
    static const double scales[] = {1, 1, 0.5, 0.75, 1.25, 2, 3, 0.25, -1, -0.5};
    static const double shears[] = {0, 0, 0, 0.5, -0.25, 0.125};
    const double sx = scales[rng.uniform(0, 9)], sy = scales[rng.uniform(0, 9)];
    double a11 = sx, a12 = shears[rng.uniform(0, 5)], a21 = shears[rng.uniform(0, 5)], a22 = sy;
    // The swap moves the scales onto the other axis: (sx, 0, 0, sy) becomes (0, sy, sx, 0), so
    // stepping along a destination row walks down a source column.
    if (rng.chance(0.2)) std::swap(a11, a21), std::swap(a12, a22);  // the axes swapped (a quarter turn)
    // The destination centred over the source, then moved by eighths.
    const double cx = dst.width / 2.0, cy = dst.height / 2.0;
    // Puts the destination's centre on the source's centre, so that most cases overlap, then
    // shifts by at most five pixels. With a source width of 64, a destination width of 130, a11 =
    // 0.5 and a21 = 0, the unshifted dx is 32 - 32.5 = -0.5.
    const double dx = src.width / 2.0 - (a11 * cx + a21 * cy) + rng.uniform(-40, 40) / 8.0;
    const double dy = src.height / 2.0 - (a12 * cx + a22 * cy) + rng.uniform(-40, 40) / 8.0;
    return DAffineTransform(a11, a12, a21, a22, dx, dy);
}

// The source pixel under destination pixel (x, y) (the mapped centre rounded down), or false
// when it maps outside the source.
bool sourcePixel(const DAffineTransform& m, int x, int y, ISize src, int& ix, int& iy)
{
    // The map runs from destination to source, so a scale of 2 shrinks the image. m11 and m21 feed
    // the source x, m12 and m22 the source y; the 0.5 takes the pixel's centre and not its corner.
    const double px = m.m11 * (x + 0.5) + m.m21 * (y + 0.5) + m.m31;
    const double py = m.m12 * (x + 0.5) + m.m22 * (y + 0.5) + m.m32;
    // A plain cast to int would turn -0.25 into 0 and count a position left of the source as
    // inside; floor gives -1. The upper limits are exclusive, so a centre landing exactly on
    // src.width is outside.
    const double fx = std::floor(px), fy = std::floor(py);
    if (fx < 0 || fy < 0 || fx >= src.width || fy >= src.height) return false;
    ix = int(fx);
    iy = int(fy);
    return true;
}

// The fill blended with a sample by a partial alpha: integer division rounding down.
template <typename T>
T blend(T fill, T s, T a)
{
    // For 8 bits, a fill of 100 and a sample of 200 at alpha 128 give (100 * 127 + 200 * 128) /
    // 255 = 150. The 32-bit unsigned type is needed for 16-bit samples: the sum can reach 65535 *
    // 65535, which overflows a signed int but still fits here.
    if constexpr (std::is_same_v<T, float>) return fill * (1.0f - a) + s * a;
    else return T((uint32_t(fill) * (uint32_t(full<T>()) - a) + uint32_t(s) * a) / uint32_t(full<T>()));
}

// The rectangle may stick out of the destination by up to three pixels on each side, and may even
// miss it, as with left -3 and right -2. The models clip it themselves while the transforms
// receive it unclipped, so the clipping is tested too.
IRect randomRect(Random& rng, ISize dst)
{
    if (rng.chance(0.4)) return IRect(0, 0, dst.width, dst.height);
    const int l = rng.uniform(-3, dst.width - 1), t = rng.uniform(-3, dst.height - 1);
    return IRect(l, t, rng.uniform(l + 1, dst.width + 3), rng.uniform(t + 1, dst.height + 3));
}

// The failure text for one case: both sizes, the rectangle as left, top, right, bottom, and the
// map in the order that the DAffineTransform constructor takes. Sample values are not part of it.
std::string describe(ISize ss, ISize ds, const IRect& rect, const DAffineTransform& m)
{
    std::ostringstream o;
    o << ss.width << "x" << ss.height << " -> " << ds.width << "x" << ds.height << " rect " << rect.left << "," << rect.top
      << "," << rect.right << "," << rect.bottom << " map " << m.m11 << " " << m.m12 << " " << m.m21 << " " << m.m22 << " "
      << m.m31 << " " << m.m32;
    return o.str();
}

// Compares bytes and not values, so 0.0f against -0.0f counts as a difference, and so does a float
// that is off by its last bit. The models must therefore repeat the order of the float operations.
// Both vectors must have the same length.
template <typename T>
int differences(const std::vector<T>& got, const std::vector<T>& want)
{
    int wrong = 0;
    for (size_t k = 0; k < got.size(); ++k) wrong += std::memcmp(&got[k], &want[k], sizeof(T)) != 0;
    return wrong;
}

// Where two results first differ, and their values there.
template <typename T>
std::string firstDifference(const std::vector<T>& got, const std::vector<T>& want, ISize size)
{
    // Turns the flat index back into a position: with a width of 65, k = 131 is column 1 of row 2.
    // Equal vectors give an empty string, so callers can append the result without a test. The
    // casts to double make 8-bit samples print as numbers and not as characters.
    for (size_t k = 0; k < got.size(); ++k)
        if (std::memcmp(&got[k], &want[k], sizeof(T)) != 0) {
            std::ostringstream o;
            o << "; first at " << k % size_t(size.width) << "," << k / size_t(size.width) << ": " << double(got[k])
              << " for " << double(want[k]);
            return o.str();
        }
    return std::string();
}

// Gives every listed channel the same sample type, as the typed transforms under test take a
// single T for the whole plane.
PixelFormat formatOf(const std::vector<Channel>& ids, int type)
{
    PixelFormat f;
    for (Channel c : ids) f.addChannel(c, type);
    return f;
}

// Sizes around the 64-pixel tile: a single pixel, one short of a tile, an exact tile, one pixel
// over, strips one pixel thick, and 130 x 70, which spans three tiles by two with partial tiles at
// the right and bottom.
const ISize kSizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {64, 1}, {1, 65}, {130, 70}};
// Destination sizes of the plane forms (fewer: each case maps several channels).
const ISize kPlaneSizes[] = {{1, 1}, {63, 63}, {65, 65}, {130, 70}};

// Runs every pair of source and destination sizes three times with fresh random maps, and builds
// the expected channel pixel by pixel from sourcePixel(): the sample under the centre, or the fill
// value where there is none.
template <typename T>
void channelFormAgainstTheModel(Random& rng)
{
    for (const ISize& ss : kSizes)
        for (const ISize& ds : kSizes)
            for (int round = 0; round < 3; ++round) {
                const DAffineTransform m = randomMap(rng, ss, ds);
                const IRect rect = randomRect(rng, ds);
                const T fillValue = draw<T>(rng);
                DataChannel src(ss, typeOf<T>()), dst(ds, typeOf<T>());
                const auto s = randomSamples<T>(rng, ss);
                put(src, s);
                // The expected result starts as the destination's old contents, so pixels outside
                // the rectangle must come back unchanged.
                auto want = randomSamples<T>(rng, ds);
                put(dst, want);
                const IRect r = rect & dst.bounds();
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x) {
                        // These stay unset when sourcePixel() returns false. That is fine here,
                        // because the conditional below calls it first and reads them only on the
                        // true branch.
                        int ix, iy;
                        want[size_t(y) * ds.width + x] =
                            sourcePixel(m, x, y, ss, ix, iy) ? s[size_t(iy) * ss.width + ix] : fillValue;
                    }
                ASSERT_TRUE(nearestTransform<T>(src, dst, rect, m, nullptr, fillValue));
                ASSERT_EQ(differences(get<T>(dst), want), 0) << describe(ss, ds, rect, m);
            }
}

// srcAlpha: 0 none, 1 random (transparent, opaque and partial areas), 2 opaque everywhere.
template <typename T>
void planeFormAgainstTheModel(Random& rng)
{
    const std::vector<std::vector<Channel>> colourSets = {{Gray}, {Cyan, Magenta, Yellow, Black}};
    for (const auto& colours : colourSets)
        for (int srcAlpha : {0, 1, 2})
            for (bool dstAlpha : {false, true})
                for (const ISize& ss : kSizes)
                    for (const ISize& ds : kPlaneSizes) {
                        const DAffineTransform m = randomMap(rng, ss, ds);
                        const IRect rect = randomRect(rng, ds);
                        // Colours come first and alpha last in both lists, so s[n] and want[n] are
                        // the alpha planes whenever they exist. The indexing below depends on this
                        // order.
                        std::vector<Channel> srcIds = colours, dstIds = colours;
                        if (srcAlpha) srcIds.push_back(Alpha);
                        if (dstAlpha) dstIds.push_back(Alpha);
                        PixelPlane src(formatOf(srcIds, typeOf<T>()), ss), dst(formatOf(dstIds, typeOf<T>()), ds);
                        std::vector<std::vector<T>> s, want;
                        for (Channel c : srcIds) {
                            s.push_back(c == Alpha && srcAlpha == 2 ? std::vector<T>(size_t(ss.width) * ss.height, full<T>())
                                                                    : randomSamples<T>(rng, ss));
                            put(*src.channelReadWrite(c), s.back());
                        }
                        for (Channel c : dstIds) {
                            want.push_back(randomSamples<T>(rng, ds));
                            put(*dst.channelReadWrite(c), want.back());
                        }
                        // The fills are drawn even when the case then passes none. A null pointer
                        // stands for the full value in each colour channel, so both the explicit
                        // fills and that default are covered.
                        std::vector<T> fills;
                        for (size_t i = 0; i < colours.size(); ++i) fills.push_back(draw<T>(rng));
                        const bool withFills = rng.chance(0.5);
                        const size_t n = colours.size();
                        const IRect r = rect & dst.bounds();
                        for (int y = r.top; y < r.bottom; ++y)
                            for (int x = r.left; x < r.right; ++x) {
                                const size_t d = size_t(y) * ds.width + x;
                                // With destination alpha only the alpha is cleared; the colours
                                // under transparent pixels keep their old samples, and the
                                // comparison expects the transform to leave them alone too.
                                // Without alpha the colours themselves take the fill.
                                if (dstAlpha) want[n][d] = T(0);
                                else
                                    for (size_t i = 0; i < n; ++i) want[i][d] = withFills ? fills[i] : full<T>();
                                int ix, iy;
                                if (!sourcePixel(m, x, y, ss, ix, iy)) continue;
                                const size_t k = size_t(iy) * ss.width + ix;
                                const T a = srcAlpha ? s[n][k] : full<T>();
                                // A transparent source pixel is treated like one outside the
                                // source: the pre-filled state stays and its hidden colour is not
                                // copied.
                                if (a == T(0)) continue;
                                if (dstAlpha) want[n][d] = a;
                                // With destination alpha the colour is copied unblended, as the
                                // alpha beside it carries the transparency. Without it, want[i][d]
                                // still holds the fill at this point, so a partly transparent
                                // sample is mixed over that fill.
                                for (size_t i = 0; i < n; ++i)
                                    want[i][d] = dstAlpha || a == full<T>() ? s[i][k] : blend(want[i][d], s[i][k], a);
                            }
                        // The extra parentheses keep the commas of the template argument list from
                        // being read as separators of macro arguments.
                        ASSERT_TRUE((nearestTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, nullptr,
                                                                                 withFills ? fills.data() : nullptr)));
                        for (size_t c = 0; c < dstIds.size(); ++c)
                            ASSERT_EQ(differences(get<T>(*dst.channelReadOnly(dstIds[c])), want[c]), 0)
                                << "channel " << int(dstIds[c]) << " of " << n << " colours, src alpha " << srcAlpha
                                << ", dst alpha " << dstAlpha << ", fills " << withFills << ", " << describe(ss, ds, rect, m);
                    }
}

// The source block of a tile whose source bounds are S: S widened by `boxes` boxes on every side,
// with a box pre-reduction aligned outward to the box grid (negative edges left as they are).
IRect sourceBlock(const IRect& S, int bx, int by, int boxes, bool boxed)
{
    // With bx = 2 and one box, an S from 5 to 11 widens to 3..13 and is then aligned to 2..14. In
    // C++ the remainder of a negative number is zero or negative, so the > 0 tests skip negative
    // edges; callers clip those to 0, which lies on the grid anyway.
    IRect E(S.left - boxes * bx, S.top - boxes * by, S.right + boxes * bx, S.bottom + boxes * by);
    if (boxed && bx >= 2) {
        if (E.left % bx > 0) E.left -= E.left % bx;
        if (E.right % bx > 0) E.right += bx - E.right % bx;
    }
    if (boxed && by >= 2) {
        if (E.top % by > 0) E.top -= E.top % by;
        if (E.bottom % by > 0) E.bottom += by - E.bottom % by;
    }
    return E;
}

// The source block `blk` of a channel of width `stride`, reduced to the means of its bx x by
// boxes when `boxed` (partial boxes at the right and bottom over the samples they hold; integer
// means truncated), as floats in rows of the reduced width; w and h become the reduced size.
template <typename T>
std::vector<float> boxMeans(const std::vector<T>& s, int stride, const IRect& blk, int bx, int by, bool boxed, int& w, int& h)
{
    using Acc = std::conditional_t<std::is_same_v<T, float>, float, uint32_t>;
    // Reads without clamping, so the block must lie inside the channel; callers intersect it with
    // the source bounds first. On entry w and h must hold the block's own size.
    auto at = [&](int x, int y) { return s[size_t(y) * stride + x]; };
    std::vector<float> block;
    if (!boxed) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) block.push_back(float(at(blk.left + x, blk.top + y)));
        return block;
    }
    // Rounds up, so a block 5 wide with boxes of 2 gives three columns, the last of which averages
    // a single source column.
    const int outW = (bx + w - 1) / bx, outH = (by + h - 1) / by;
    // Integer samples are summed in 32 bits. The largest boxes these tests produce are 4 x 4, so a
    // sum stays within 16 * 65535 = 1048560.
    std::vector<Acc> sums(size_t(outW) * outH, Acc(0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) sums[size_t(y / by) * outW + x / bx] += Acc(at(blk.left + x, blk.top + y));
    for (int j = 0; j < outH; ++j)
        for (int i = 0; i < outW; ++i) {
            // Divides by the number of samples the box really holds: for w = 5 and bx = 2 the
            // third box counts min(2, 5 - 4) = 1 column. Dividing by bx * by would darken the
            // right and bottom edges.
            const int count = std::min(bx, w - i * bx) * std::min(by, h - j * by);
            // The mean is brought to the sample type before it becomes a float, so 10 and 11
            // average to 10 and not 10.5. Float samples keep their fraction.
            block.push_back(float(T(sums[size_t(j) * outW + i] / Acc(count))));
        }
    // The new size is stored only now, because the loops above still need the unreduced w and h.
    w = outW;
    h = outH;
    return block;
}

// The bilinear channel form, written out from its rules: the whole-rectangle and per-tile
// single-value shortcuts, the pre-fill, the box pre-reduction of steps of two source pixels or
// more (boxes on the grid of the box size, partial boxes at the block's edges, integer means
// truncated), and per pixel the range tests, the floor of the block position, the four weights
// summed in order, the clamped edge samples and the coverage blend.
template <typename T>
std::vector<T> bilinearModel(const std::vector<T>& s, ISize ss, std::vector<T> d, ISize ds, const IRect& rect,
                             const DAffineTransform& m, T fill)
{
    const IRect R = rect & IRect(0, 0, ds.width, ds.height);
    if (R.isEmpty()) return d;
    const IRect srcBounds(0, 0, ss.width, ss.height);
    auto at = [&](int x, int y) { return s[size_t(y) * ss.width + x]; };
    // One value over the rectangle `r` of the source (inside it).
    auto flatOver = [&](const IRect& r, T& v) {
        // The rectangle must be non-empty and inside the source, as its first sample is read at
        // once. Callers therefore test inside() first in the same condition. On false, v still
        // holds that first sample and must not be used.
        v = at(r.left, r.top);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (std::memcmp(&s[size_t(y) * ss.width + x], &v, sizeof(T)) != 0) return false;
        return true;
    };
    auto inside = [&](const IRect& r) { return r.left >= 0 && r.top >= 0 && r.right <= ss.width && r.bottom <= ss.height; };
    auto set = [&](const IRect& r, T v) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) d[size_t(y) * ds.width + x] = v;
    };
    // B is the source area that the whole rectangle can draw on. If it misses the source, the
    // result is plain fill. If it lies fully inside and holds one value, that value is written as
    // it stands, without weights or rounding.
    const IRect B = bilinearTransformBounds(R, m);
    if ((B & srcBounds).isEmpty()) {
        set(R, fill);
        return d;
    }
    T v;
    if (inside(B) && flatOver(B, v)) {
        set(R, v);
        return d;
    }
    set(R, fill);
    // The length of the source step for one destination pixel along each axis, which is the
    // footprint used for box size and coverage. A step of (3, 0.5) is about 3.04 long and gives a
    // box of 3; any length below 2 gives a box of 1, so no reduction.
    const double footX = std::sqrt(m.m11 * m.m11 + m.m12 * m.m12), footY = std::sqrt(m.m21 * m.m21 + m.m22 * m.m22);
    const int bx = std::max(1, int(footX)), by = std::max(1, int(footY));
    const bool boxed = bx > 1 || by > 1;
    const double divX = boxed ? bx : 1.0, divY = boxed ? by : 1.0;
    const int W = ss.width, H = ss.height;
    // Tiles lie on the destination's own 64-pixel grid and do not start at the rectangle's corner.
    // R is clipped, so its edges are not negative and the division rounds down. The grid matters,
    // since both the shortcuts and the block origin are chosen per tile.
    for (int ty = R.top / 64; ty * 64 < R.bottom; ++ty)
        for (int tx = R.left / 64; tx * 64 < R.right; ++tx) {
            const IRect P = IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64) & R;
            if (P.isEmpty()) continue;
            const IRect S = bilinearTransformBounds(P, m);
            if ((S & srcBounds).isEmpty()) continue;
            const IRect E = sourceBlock(S, bx, by, 1, boxed);
            // The shortcut needs the whole widened block inside the source. A tile touching the
            // border goes on to the pixel loop even when its samples are all equal, because
            // coverage mixes in the fill there.
            if (inside(E) && flatOver(E, v)) {
                set(P, v);
                continue;
            }
            const IRect blk = E & srcBounds;
            const int bl = blk.left, bt = blk.top;
            int w = blk.width(), h = blk.height();
            const std::vector<float> block = boxMeans(s, ss.width, blk, bx, by, boxed, w, h);
            auto sample = [&](int x, int y) { return block[size_t(y) * w + x]; };
            for (int y = P.top; y < P.bottom; ++y)
                for (int x = P.left; x < P.right; ++x) {
                    const double fx = x + 0.5, fy = y + 0.5;
                    const double sx = m.m11 * fx + m.m21 * fy + m.m31;
                    // Positions more than one box outside the source are left with the fill
                    // written earlier. The limits are in source pixels, not in reduced block
                    // units, so they are tested before the division.
                    if (sx < -bx || sx > W + bx) continue;
                    const double sy = m.m12 * fx + m.m22 * fy + m.m32;
                    if (sy < -by || sy > H + by) continue;
                    // The block's samples sit at half positions, hence the 0.5: in an unreduced
                    // block starting at 0, sx = 0.5 lands exactly on sample 0 with no fraction.
                    // The arithmetic is done in double and narrowed once at the end.
                    const float u = float((sx - 0.5 - bl) / divX), vv = float((sy - 0.5 - bt) / divY);
                    // The cast truncates toward zero, so the two corrections below turn it into a
                    // floor. For u = -0.25 the cast gives 0 and a fraction of -0.25, which become
                    // index -1 and fraction 0.75.
                    int iu = int(u), iv = int(vv);
                    float fu = u - float(iu), fv = vv - float(iv);
                    if (fu < 0) fu += 1, --iu;
                    if (fv < 0) fv += 1, --iv;
                    if (iu < -1 || iu > w || iv < -1 || iv > h) continue;
                    // For fu = 0.25 and fv = 0.5 the weights are 0.375, 0.125, 0.375 and 0.125.
                    // They are never negative and add up to 1 apart from rounding.
                    const float w00 = (1 - fu) * (1 - fv), w10 = fu * (1 - fv), w01 = (1 - fu) * fv, w11 = fu * fv;
                    // True when all four samples exist without clamping: iu + 1 must still be at
                    // most w - 1. This refers to the clipped block, and pixels that fail it go
                    // through the coverage step below.
                    const bool interior = iu >= 0 && iu < w - 1 && iv >= 0 && iv < h - 1;
                    // Clamping repeats the edge sample for neighbours outside the block. The x1
                    // and y1 lines need no lower limit, because the range test above has already
                    // made iu and iv at least -1.
                    const int x0 = std::clamp(iu, 0, w - 1), x1 = std::min(iu + 1, w - 1);
                    const int y0 = std::clamp(iv, 0, h - 1), y1 = std::min(iv + 1, h - 1);
                    // The products are added one by one, in this order. Float addition is not
                    // associative, so regrouping them could change the last bit and fail the byte
                    // comparison.
                    float sum = 0;
                    sum += w00 * sample(x0, y0);
                    sum += w10 * sample(x1, y0);
                    sum += w01 * sample(x0, y1);
                    sum += w11 * sample(x1, y1);
                    float value = sum;
                    if (!interior) {
                        // ax and ay are the shares of the pixel's footprint that lie outside the
                        // source. With sx = 0.25 and a footprint of 1, t0 is -0.25, so a quarter
                        // is outside and cx becomes 0.75. With full cover in y, a fill of 0 and a
                        // sum of 200, the output is 150.
                        float ax = 0, ay = 0;
                        const float t0 = float(sx - footX * 0.5), t1 = float(sx + footX * 0.5);
                        if (t0 < 0) ax = float((0 - t0) / footX);
                        if (t1 > float(W)) ax = float((t1 - float(W)) / footX);
                        const float u0 = float(sy - footY * 0.5), u1 = float(sy + footY * 0.5);
                        if (u0 < 0) ay = float((0 - u0) / footY);
                        if (u1 > float(H)) ay = float((u1 - float(H)) / footY);
                        const float cx = std::clamp(1 - ax, 0.0f, 1.0f), cy = std::clamp(1 - ay, 0.0f, 1.0f);
                        const float c = cx * cy;
                        value = float(fill) * (1 - c) + sum * c;
                    }
                    T out;
                    // Integers round to nearest, with halves away from zero. No range limit
                    // follows, unlike in the bicubic model, as weights that are not negative keep
                    // the value between the samples and the fill.
                    if constexpr (std::is_same_v<T, float>) out = value;
                    else out = T(int(value >= 0 ? value + 0.5f : value - 0.5f));
                    d[size_t(y) * ds.width + x] = out;
                }
        }
    return d;
}

// Maps that reduce by two to four source pixels a step along one axis or both (box
// pre-reduction), with shears and mirrors.
DAffineTransform randomBoxedMap(Random& rng, ISize src, ISize dst)
{
    static const double scales[] = {2, 3, 4, 2.5, -2, -3, 1, 0.5};
    static const double shears[] = {0, 0, 0, 0.5, -0.25};
    // a11 may be any of the eight scales, but a22 is taken from the first six, all of which are at
    // least 2 in size. So at least one axis is always reduced by boxes, also after the swap.
    double a11 = scales[rng.uniform(0, 7)], a12 = shears[rng.uniform(0, 4)], a21 = shears[rng.uniform(0, 4)],
           a22 = scales[rng.uniform(0, 5)];
    if (rng.chance(0.2)) std::swap(a11, a21), std::swap(a12, a22);
    const double cx = dst.width / 2.0, cy = dst.height / 2.0;
    const double dx = src.width / 2.0 - (a11 * cx + a21 * cy) + rng.uniform(-40, 40) / 8.0;
    const double dy = src.height / 2.0 - (a12 * cx + a22 * cy) + rng.uniform(-40, 40) / 8.0;
    return DAffineTransform(a11, a12, a21, a22, dx, dy);
}

// Maps whose steps stay below two source pixels along both axes.
DAffineTransform randomUnboxedMap(Random& rng, ISize src, ISize dst)
{
    // The longest possible step is 1.5 with a shear of 0.5, about 1.58 source pixels, so the box
    // size stays 1. The plane models rely on this, as they have no box reduction; a scale of 2
    // added here would put their cases out of range.
    static const double scales[] = {1, 1, 0.5, 0.75, 1.25, 1.5, -1, -0.5, 0.25, 1.125};
    static const double shears[] = {0, 0, 0, 0.5, -0.25, 0.125};
    double a11 = scales[rng.uniform(0, 9)], a12 = shears[rng.uniform(0, 5)], a21 = shears[rng.uniform(0, 5)],
           a22 = scales[rng.uniform(0, 9)];
    if (rng.chance(0.2)) std::swap(a11, a21), std::swap(a12, a22);
    const double cx = dst.width / 2.0, cy = dst.height / 2.0;
    const double dx = src.width / 2.0 - (a11 * cx + a21 * cy) + rng.uniform(-40, 40) / 8.0;
    const double dy = src.height / 2.0 - (a12 * cx + a22 * cy) + rng.uniform(-40, 40) / 8.0;
    return DAffineTransform(a11, a12, a21, a22, dx, dy);
}

template <typename T>
void bilinearChannelFormAgainstTheModel(Random& rng)
{
    for (const ISize& ss : kSizes)
        for (const ISize& ds : kSizes)
            for (int round = 0; round < 3; ++round) {
                // The first two rounds use steps below two pixels and the third a map with box
                // reduction, so each pair of sizes covers both paths.
                const DAffineTransform m = round == 2 ? randomBoxedMap(rng, ss, ds) : randomUnboxedMap(rng, ss, ds);
                const IRect rect = randomRect(rng, ds);
                const T fillValue = draw<T>(rng);
                DataChannel src(ss, typeOf<T>()), dst(ds, typeOf<T>());
                const auto s = randomSamples<T>(rng, ss);
                put(src, s);
                const auto before = randomSamples<T>(rng, ds);
                put(dst, before);
                const auto want = bilinearModel(s, ss, before, ds, rect, m, fillValue);
                ASSERT_TRUE(bilinearTransform<T>(src, dst, rect, m, nullptr, fillValue));
                ASSERT_EQ(differences(get<T>(dst), want), 0) << describe(ss, ds, rect, m) << firstDifference(get<T>(dst), want, ds);
            }
}

// The bilinear plane form of footprints below two source pixels, written out from its rules:
// the pre-fill, the per-tile opaque, transparent and single-value shortcuts, and per pixel the
// alpha-weighted sums, the coverage at the border and the output with or without destination
// alpha. `s` and `d` hold the colour channels in id order, then alpha when the plane has it.
template <typename T>
std::vector<std::vector<T>> bilinearPlaneModel(const std::vector<std::vector<T>>& s, bool srcHasAlpha, ISize ss,
                                               std::vector<std::vector<T>> d, bool dstAlpha, ISize ds, const IRect& rect,
                                               const DAffineTransform& m, const T* fills)
{
    const IRect R = rect & IRect(0, 0, ds.width, ds.height);
    if (R.isEmpty()) return d;
    // The number of colour channels, which is also the index of the alpha plane in s and d when
    // there is one.
    const size_t n = s.size() - (srcHasAlpha ? 1 : 0);
    const int W = ss.width, H = ss.height;
    const IRect srcBounds(0, 0, W, H);
    auto at = [&](size_t c, int x, int y) { return s[c][size_t(y) * W + x]; };
    auto flatOver = [&](size_t c, const IRect& r, T& v) {
        v = at(c, r.left, r.top);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (std::memcmp(&s[c][size_t(y) * W + x], &v, sizeof(T)) != 0) return false;
        return true;
    };
    auto set = [&](size_t c, const IRect& r, T v) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) d[c][size_t(y) * ds.width + x] = v;
    };
    // An alpha plane that is opaque throughout is dropped, and the source is handled as if it had
    // none. This switches off the alpha weighting for all tiles, including those at the border.
    bool srcAlpha = srcHasAlpha;
    if (srcAlpha) {
        T a;
        if (flatOver(n, srcBounds, a) && a == full<T>()) srcAlpha = false;
    }
    std::vector<T> fill(n);
    // With destination alpha the caller's fills are ignored and only the alpha is cleared to 0, so
    // untouched pixels keep their old colours. Without it the colours are pre-filled, and the
    // later steps that skip a pixel or a tile leave that fill as the result.
    for (size_t i = 0; i < n; ++i) fill[i] = dstAlpha ? T(0) : fills ? fills[i] : full<T>();
    if (dstAlpha) set(n, R, T(0));
    else
        for (size_t i = 0; i < n; ++i) set(i, R, fill[i]);
    if ((bilinearTransformBounds(R, m) & srcBounds).isEmpty()) return d;
    const double footX = std::sqrt(m.m11 * m.m11 + m.m12 * m.m12), footY = std::sqrt(m.m21 * m.m21 + m.m22 * m.m22);
    auto weight = [](T a) {
        if constexpr (std::is_same_v<T, float>) return a;
        else return float(a) / float(full<T>());
    };
    auto toT = [](float v) {
        if constexpr (std::is_same_v<T, float>) return v;
        else return T(int(v >= 0 ? v + 0.5f : v - 0.5f));
    };
    for (int ty = R.top / 64; ty * 64 < R.bottom; ++ty)
        for (int tx = R.left / 64; tx * 64 < R.right; ++tx) {
            const IRect P = IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64) & R;
            if (P.isEmpty()) continue;
            const IRect S = bilinearTransformBounds(P, m);
            if ((S & srcBounds).isEmpty()) continue;
            // One sample of margin is enough here, as the footprint stays below two pixels and the
            // bilinear taps reach one sample further at most.
            const IRect E(S.left - 1, S.top - 1, S.right + 1, S.bottom + 1);
            bool opaque = false;
            if (E.left >= 0 && E.top >= 0 && E.right <= W && E.bottom <= H) {
                bool general = false;
                T a;
                // Sorts a tile lying fully inside the source by its alpha. An opaque tile gets its
                // alpha in one go and only its colours remain to be done; a varying alpha sends
                // the tile to the weighted pixel loop.
                if (!srcAlpha) {
                    opaque = true;
                    if (dstAlpha) set(n, P, full<T>());
                } else if (!flatOver(n, E, a)) {
                    general = true;
                } else if (a == T(0)) {
                    // The tile is transparent throughout, so the state from the pre-fill is
                    // already the result.
                    continue;
                } else {
                    // An even but partial alpha is stored for the whole tile, yet the tile still
                    // counts as general: its pixels take the weighted path, which computes the
                    // alpha again for each pixel it writes.
                    if (dstAlpha) set(n, P, a);
                    opaque = a == full<T>();
                    if (!opaque) general = true;
                }
                if (!general) {
                    std::vector<T> values(n);
                    bool allFlat = true;
                    // Stops at the first channel that varies. The later entries of values are then
                    // not filled in, but they are used only when every channel is flat.
                    for (size_t i = 0; i < n && allFlat; ++i) allFlat = flatOver(i, E, values[i]);
                    if (allFlat) {
                        for (size_t i = 0; i < n; ++i) set(i, P, values[i]);
                        continue;
                    }
                }
            }
            // On border tiles opaque stays false even for a source without alpha. Such a tile is
            // not weighted, but with destination alpha it still writes alpha per pixel, so the
            // coverage at the edge becomes partial transparency.
            const bool weighted = srcAlpha && !opaque;
            const IRect blk = E & srcBounds;
            const int bl = blk.left, bt = blk.top, w = blk.width(), h = blk.height();
            for (int y = P.top; y < P.bottom; ++y)
                for (int x = P.left; x < P.right; ++x) {
                    const double fx = x + 0.5, fy = y + 0.5;
                    const double sx = m.m11 * fx + m.m21 * fy + m.m31;
                    if (sx < -1 || sx > W + 1) continue;
                    const double sy = m.m12 * fx + m.m22 * fy + m.m32;
                    if (sy < -1 || sy > H + 1) continue;
                    const float u = float(sx - 0.5 - bl), v = float(sy - 0.5 - bt);
                    int iu = int(u), iv = int(v);
                    float fu = u - float(iu), fv = v - float(iv);
                    if (fu < 0) fu += 1, --iu;
                    if (fv < 0) fv += 1, --iv;
                    if (iu < -1 || iu > w || iv < -1 || iv > h) continue;
                    const bool interior = iu >= 0 && iu < w - 1 && iv >= 0 && iv < h - 1;
                    // Clamps within the clipped block and then adds the block's origin, since the
                    // samples are read straight from the source planes and not from a copied block
                    // as in the channel model.
                    const int x0 = bl + std::clamp(iu, 0, w - 1), x1 = bl + std::min(iu + 1, w - 1);
                    const int y0 = bt + std::clamp(iv, 0, h - 1), y1 = bt + std::min(iv + 1, h - 1);
                    float w00 = (1 - fu) * (1 - fv), w10 = fu * (1 - fv), w01 = (1 - fu) * fv, w11 = fu * fv;
                    float A = 1;
                    // Scaling each weight by its sample's alpha keeps hidden colours out of the
                    // mix. With two taps at 0.5, a 200 that is opaque and a 90 that is
                    // transparent, A is 0.5 and the colour is 100 / 0.5 = 200, untouched by the
                    // 90.
                    if (weighted) {
                        w00 *= weight(at(n, x0, y0));
                        w10 *= weight(at(n, x1, y0));
                        w01 *= weight(at(n, x0, y1));
                        w11 *= weight(at(n, x1, y1));
                        A = (((w00 + 0) + w10) + w01) + w11;
                    }
                    float c = 1;
                    if (!interior) {
                        float ax = 0, ay = 0;
                        const float t0 = float(sx - footX * 0.5), t1 = float(sx + footX * 0.5);
                        if (t0 < 0) ax = float((0 - t0) / footX);
                        if (t1 > float(W)) ax = float((t1 - float(W)) / footX);
                        const float u0 = float(sy - footY * 0.5), u1 = float(sy + footY * 0.5);
                        if (u0 < 0) ay = float((0 - u0) / footY);
                        if (u1 > float(H)) ay = float((u1 - float(H)) / footY);
                        c = std::clamp(1 - ax, 0.0f, 1.0f) * std::clamp(1 - ay, 0.0f, 1.0f);
                        if (c == 0) continue;
                    }
                    // Protects the division by A below: where almost nothing is opaque, the pixel
                    // stays as pre-filled.
                    if (A <= 1e-5f) continue;
                    const float alpha = A * c;
                    const size_t k = size_t(y) * ds.width + x;
                    for (size_t i = 0; i < n; ++i) {
                        float acc = 0;
                        acc += w00 * float(at(i, x0, y0));
                        acc += w10 * float(at(i, x1, y0));
                        acc += w01 * float(at(i, x0, y1));
                        acc += w11 * float(at(i, x1, y1));
                        acc /= A;
                        // When the pixel stores its own alpha the colour goes in undimmed, and the
                        // transparency goes into the alpha plane alone. Otherwise the colour is
                        // mixed over the fill by the alpha sum times the coverage.
                        d[i][k] = dstAlpha && !opaque ? toT(acc) : toT(float(fill[i]) * (1 - alpha) + acc * alpha);
                    }
                    if (dstAlpha && !opaque) {
                        if constexpr (std::is_same_v<T, float>) d[n][k] = alpha;
                        else d[n][k] = toT(alpha * float(full<T>()));
                    }
                }
        }
    return d;
}

// The plane form of an interpolating transform against its per-pixel model: grey and RGB, source
// alpha none, random or opaque, destination alpha or none, with and without fills.
template <typename T, typename Model, typename Transform>
void interpolatedPlaneFormAgainstTheModel(Random& rng, Model model, Transform transform)
{
    // One and three colour channels. The model must return its planes in the order of dstIds,
    // colours first and then alpha, because the check at the end pairs them by index.
    const std::vector<std::vector<Channel>> colourSets = {{Gray}, {Red, Green, Blue}};
    for (const auto& colours : colourSets)
        for (int srcAlpha : {0, 1, 2})
            for (bool dstAlpha : {false, true})
                for (const ISize& ss : kSizes)
                    for (const ISize& ds : kPlaneSizes) {
                        // Only maps without box reduction are used, as both plane models are
                        // written for footprints below two source pixels.
                        const DAffineTransform m = randomUnboxedMap(rng, ss, ds);
                        const IRect rect = randomRect(rng, ds);
                        std::vector<Channel> srcIds = colours, dstIds = colours;
                        if (srcAlpha) srcIds.push_back(Alpha);
                        if (dstAlpha) dstIds.push_back(Alpha);
                        PixelPlane src(formatOf(srcIds, typeOf<T>()), ss), dst(formatOf(dstIds, typeOf<T>()), ds);
                        std::vector<std::vector<T>> s, before;
                        for (Channel c : srcIds) {
                            s.push_back(c == Alpha && srcAlpha == 2 ? std::vector<T>(size_t(ss.width) * ss.height, full<T>())
                                                                    : randomSamples<T>(rng, ss));
                            put(*src.channelReadWrite(c), s.back());
                        }
                        for (Channel c : dstIds) {
                            before.push_back(randomSamples<T>(rng, ds));
                            put(*dst.channelReadWrite(c), before.back());
                        }
                        std::vector<T> fills;
                        for (size_t i = 0; i < colours.size(); ++i) fills.push_back(draw<T>(rng));
                        const bool withFills = rng.chance(0.5);
                        const T* f = withFills ? fills.data() : nullptr;
                        const auto want = model(s, srcAlpha != 0, ss, before, dstAlpha, ds, rect, m, f);
                        ASSERT_TRUE(transform(src, dst, rect, m, f));
                        for (size_t c = 0; c < dstIds.size(); ++c) {
                            const auto got = get<T>(*dst.channelReadOnly(dstIds[c]));
                            // Stays -1 when the planes agree. The message below indexes with it,
                            // but a streamed message is evaluated only when the assertion fails,
                            // and then an index has been found.
                            int first = -1;
                            for (size_t k = 0; k < got.size() && first < 0; ++k)
                                if (std::memcmp(&got[k], &want[c][k], sizeof(T)) != 0) first = int(k);
                            ASSERT_EQ(differences(got, want[c]), 0)
                                << "channel " << int(dstIds[c]) << ", src alpha " << srcAlpha << ", dst alpha " << dstAlpha
                                << ", fills " << withFills << ", " << describe(ss, ds, rect, m) << "; first at "
                                << first % ds.width << "," << first / ds.width << ": " << double(got[size_t(first)])
                                << " for " << double(want[c][size_t(first)]);
                        }
                    }
}


// Supplies the bilinear model and transform to the shared loop. The generic lambda lets T be
// deduced from the planes, and passes its arguments on as lvalues, so the by-value destination of
// the model is a copy.
template <typename T>
void bilinearPlaneFormAgainstTheModel(Random& rng)
{
    interpolatedPlaneFormAgainstTheModel<T>(
        rng, [](auto&&... a) { return bilinearPlaneModel(a...); },
        [](PixelPlane& src, PixelPlane& dst, const IRect& rect, const DAffineTransform& m, const T* f) {
            return bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, nullptr, f);
        });
}

// Keys' cubic (a = -0.75), evaluated as written: near taps (t <= 1) and far taps (1 < t < 2).
inline float keysNear(float t) { return ((1.25f * t + 0.75f - 3.0f) * t) * t + 1.0f; }
// Takes the distance from the sample and is meant for 1 to 2, where it is zero at both ends and
// negative between: at 1.5 it gives -0.09375. With keysNear(0.5) = 0.59375 the four taps at a half
// position add up to 1. The nesting of the operations is part of the expected result.
inline float keysFar(float t) { return ((((t - 5.0f) * -0.75f) * t) - 6.0f) * t + 3.0f; }

// The bicubic channel form, written out from its rules as the bilinear model above: margins of
// two boxes, the box pre-reduction, inner neighbourhoods of 16 direct taps, edge neighbourhoods
// with clamped taps and the coverage blend, rounding and the range limits.
template <typename T>
std::vector<T> bicubicModel(const std::vector<T>& s, ISize ss, std::vector<T> d, ISize ds, const IRect& rect,
                            const DAffineTransform& m, T fill, bool clamp)
{
    const IRect R = rect & IRect(0, 0, ds.width, ds.height);
    if (R.isEmpty()) return d;
    const IRect srcBounds(0, 0, ss.width, ss.height);
    auto at = [&](int x, int y) { return s[size_t(y) * ss.width + x]; };
    auto flatOver = [&](const IRect& r, T& v) {
        v = at(r.left, r.top);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (std::memcmp(&s[size_t(y) * ss.width + x], &v, sizeof(T)) != 0) return false;
        return true;
    };
    auto inside = [&](const IRect& r) { return r.left >= 0 && r.top >= 0 && r.right <= ss.width && r.bottom <= ss.height; };
    auto set = [&](const IRect& r, T v) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) d[size_t(y) * ds.width + x] = v;
    };
    // Cubic weights can be negative, so results may overshoot the samples and need limits. For 8
    // bits, -12.3 becomes 0 and 260 becomes 255. The clamp flag matters for floats alone; integers
    // are limited in any case.
    auto limit = [&](float r) -> T {
        if constexpr (std::is_same_v<T, float>) return clamp ? std::clamp(r, 0.0f, 1.0f) : r;
        else {
            const float q = r >= 0 ? r + 0.5f : r - 0.5f;
            // Written as a negated test so that a NaN gives 0 as well, and does not reach the cast
            // to int, which is undefined for it.
            if (!(q > 0)) return T(0);
            if (q >= float(full<T>())) return full<T>();
            return T(int(q));
        }
    };
    const IRect B = bicubicTransformBounds(R, m);
    if ((B & srcBounds).isEmpty()) {
        set(R, fill);
        return d;
    }
    T v;
    if (inside(B) && flatOver(B, v)) {
        set(R, v);
        return d;
    }
    set(R, fill);
    const double ux = std::sqrt(m.m11 * m.m11 + m.m12 * m.m12), uy = std::sqrt(m.m21 * m.m21 + m.m22 * m.m22);
    const int bx = std::max(1, int(ux)), by = std::max(1, int(uy));
    const bool boxed = bx > 1 || by > 1;
    const double divX = boxed ? bx : 1.0, divY = boxed ? by : 1.0;
    const int W = ss.width, H = ss.height;
    for (int ty = R.top / 64; ty * 64 < R.bottom; ++ty)
        for (int tx = R.left / 64; tx * 64 < R.right; ++tx) {
            const IRect P = IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64) & R;
            if (P.isEmpty()) continue;
            const IRect S = bicubicTransformBounds(P, m);
            if ((S & srcBounds).isEmpty()) continue;
            // Two boxes of margin instead of the bilinear one, because the cubic reads two samples
            // on either side of the position.
            const IRect E = sourceBlock(S, bx, by, 2, boxed);
            if (inside(E) && flatOver(E, v)) {
                set(P, v);
                continue;
            }
            const IRect blk = E & srcBounds;
            const int bl = blk.left, bt = blk.top;
            int w = blk.width(), h = blk.height();
            const std::vector<float> block = boxMeans(s, ss.width, blk, bx, by, boxed, w, h);
            for (int y = P.top; y < P.bottom; ++y)
                for (int x = P.left; x < P.right; ++x) {
                    const double sx = m.m11 * (x + 0.5) + m.m21 * (y + 0.5) + m.m31;
                    const double sy = m.m12 * (x + 0.5) + m.m22 * (y + 0.5) + m.m32;
                    if (sx < -bx || sx > W + bx || sy < -by || sy > H + by) continue;
                    // Unlike in the bilinear model, the position stays in double for the
                    // truncation and is narrowed only for the fraction. Narrowing earlier could
                    // change the index or the last bits of fx close to a whole number.
                    const double u = (sx - 0.5 - bl) / divX, vv = (sy - 0.5 - bt) / divY;
                    int ix = int(u), iy = int(vv);
                    float fx = float(u) - float(ix), fy = float(vv) - float(iy);
                    if (fx < 0) fx += 1, --ix;
                    if (fy < 0) fy += 1, --iy;
                    if (ix < -1 || ix > w || iy < -1 || iy > h) continue;
                    // The taps run from ix - 1 to ix + 2, so ix must be at least 1 and at most w -
                    // 3 for all of them to exist. Outside that range they are clamped and the
                    // coverage is worked out.
                    const bool inner = ix >= 1 && ix < w - 2 && iy >= 1 && iy < h - 2;
                    // At fx = 0.5 the weights are -0.09375, 0.59375, 0.59375 and -0.09375. At fx =
                    // 0 they are 0, 1, 0 and 0, so a position exactly on a sample returns that
                    // sample.
                    const float wx[4] = {keysFar(1 + fx), keysNear(fx), keysNear(1 - fx), keysFar(2 - fx)};
                    const float wy[4] = {keysFar(1 + fy), keysNear(fy), keysNear(1 - fy), keysFar(2 - fy)};
                    float value = 0;
                    // Sums each row first and then weights the rows. The plane model multiplies
                    // the two weights together instead; the two orders round differently in float,
                    // so they must not be exchanged.
                    for (int j = 0; j < 4; ++j) {
                        const int row = std::clamp(iy - 1 + j, 0, h - 1);
                        float rowSum = 0;
                        for (int i = 0; i < 4; ++i) rowSum += wx[i] * block[size_t(row) * w + std::clamp(ix - 1 + i, 0, w - 1)];
                        value += wy[j] * rowSum;
                    }
                    float r = value;
                    if (!inner) {
                        float ox = 0, oy = 0;
                        const float a0 = float(sx - ux / 2), a1 = float(sx + ux / 2);
                        if (a0 < 0) ox = float((0 - a0) / ux);
                        if (a1 > float(W)) ox = float((a1 - W) / ux);
                        const float b0 = float(sy - uy / 2), b1 = float(sy + uy / 2);
                        if (b0 < 0) oy = float((0 - b0) / uy);
                        if (b1 > float(H)) oy = float((b1 - H) / uy);
                        const float c = std::clamp(1 - ox, 0.0f, 1.0f) * std::clamp(1 - oy, 0.0f, 1.0f);
                        // The limit is applied after this blend, so an overshooting cubic value
                        // enters the mix with the fill unlimited.
                        r = float(fill) * (1 - c) + value * c;
                    }
                    d[size_t(y) * ds.width + x] = limit(r);
                }
        }
    return d;
}

template <typename T>
void bicubicChannelFormAgainstTheModel(Random& rng)
{
    for (const ISize& ss : kSizes)
        for (const ISize& ds : kSizes)
            for (int round = 0; round < 3; ++round) {
                const DAffineTransform m = round == 2 ? randomBoxedMap(rng, ss, ds) : randomUnboxedMap(rng, ss, ds);
                const IRect rect = randomRect(rng, ds);
                const T fillValue = draw<T>(rng);
                const bool clamp = rng.chance(0.5);
                DataChannel src(ss, typeOf<T>()), dst(ds, typeOf<T>());
                const auto s = randomSamples<T>(rng, ss);
                put(src, s);
                const auto before = randomSamples<T>(rng, ds);
                put(dst, before);
                const auto want = bicubicModel(s, ss, before, ds, rect, m, fillValue, clamp);
                ASSERT_TRUE(bicubicTransform<T>(src, dst, rect, m, nullptr, fillValue, clamp));
                ASSERT_EQ(differences(get<T>(dst), want), 0) << "clamp " << clamp << ", " << describe(ss, ds, rect, m);
            }
}

// The bicubic plane form of footprints below two source pixels, written out from its rules as
// the bilinear plane model: the per-tile shortcuts of the plane frame, and per pixel the tap
// weights (times the tap's alpha in alpha-weighted tiles), the weight sum, the coverage, and
// the output with or without destination alpha, limited to the type's range (floats to 0..1).
template <typename T>
std::vector<std::vector<T>> bicubicPlaneModel(const std::vector<std::vector<T>>& s, bool srcHasAlpha, ISize ss,
                                              std::vector<std::vector<T>> d, bool dstAlpha, ISize ds, const IRect& rect,
                                              const DAffineTransform& m, const T* fills)
{
    const IRect R = rect & IRect(0, 0, ds.width, ds.height);
    if (R.isEmpty()) return d;
    const size_t n = s.size() - (srcHasAlpha ? 1 : 0);
    const int W = ss.width, H = ss.height;
    const IRect srcBounds(0, 0, W, H);
    auto at = [&](size_t c, int x, int y) { return s[c][size_t(y) * W + x]; };
    auto flatOver = [&](size_t c, const IRect& r, T& v) {
        v = at(c, r.left, r.top);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (std::memcmp(&s[c][size_t(y) * W + x], &v, sizeof(T)) != 0) return false;
        return true;
    };
    auto set = [&](size_t c, const IRect& r, T v) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) d[c][size_t(y) * ds.width + x] = v;
    };
    // Here floats are always limited to 0..1, as the plane form has no clamp flag.
    auto limit = [](float r) -> T {
        if constexpr (std::is_same_v<T, float>) return std::clamp(r, 0.0f, 1.0f);
        else {
            const float q = r >= 0 ? r + 0.5f : r - 0.5f;
            if (!(q > 0)) return T(0);
            if (q >= float(full<T>())) return full<T>();
            return T(int(q));
        }
    };
    bool srcAlpha = srcHasAlpha;
    if (srcAlpha) {
        T a;
        if (flatOver(n, srcBounds, a) && a == full<T>()) srcAlpha = false;
    }
    std::vector<T> fill(n);
    for (size_t i = 0; i < n; ++i) fill[i] = dstAlpha ? T(0) : fills ? fills[i] : full<T>();
    if (dstAlpha) set(n, R, T(0));
    else
        for (size_t i = 0; i < n; ++i) set(i, R, fill[i]);
    if ((bicubicTransformBounds(R, m) & srcBounds).isEmpty()) return d;
    const double ux = std::sqrt(m.m11 * m.m11 + m.m12 * m.m12), uy = std::sqrt(m.m21 * m.m21 + m.m22 * m.m22);
    auto weight = [](T a) {
        if constexpr (std::is_same_v<T, float>) return a;
        else return float(a) / float(full<T>());
    };
    for (int ty = R.top / 64; ty * 64 < R.bottom; ++ty)
        for (int tx = R.left / 64; tx * 64 < R.right; ++tx) {
            const IRect P = IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64) & R;
            if (P.isEmpty()) continue;
            const IRect S = bicubicTransformBounds(P, m);
            if ((S & srcBounds).isEmpty()) continue;
            // Two samples of margin on each side for the cubic taps; with no box reduction the
            // block needs no alignment.
            const IRect E(S.left - 2, S.top - 2, S.right + 2, S.bottom + 2);
            bool opaque = false;
            if (E.left >= 0 && E.top >= 0 && E.right <= W && E.bottom <= H) {
                bool general = false;
                T a;
                if (!srcAlpha) {
                    opaque = true;
                    if (dstAlpha) set(n, P, full<T>());
                } else if (!flatOver(n, E, a)) {
                    general = true;
                } else if (a == T(0)) {
                    continue;
                } else {
                    // As in the bilinear model, a partial even alpha is stored but the tile
                    // remains general, so the pixel loop sets the alpha again where it writes.
                    if (dstAlpha) set(n, P, a);
                    opaque = a == full<T>();
                    if (!opaque) general = true;
                }
                if (!general) {
                    std::vector<T> values(n);
                    bool allFlat = true;
                    for (size_t i = 0; i < n && allFlat; ++i) allFlat = flatOver(i, E, values[i]);
                    if (allFlat) {
                        for (size_t i = 0; i < n; ++i) set(i, P, values[i]);
                        continue;
                    }
                }
            }
            // Opaque tiles already have their alpha from the step above, so the pixel loop must
            // not write it again. Border tiles without source alpha do write it, taking the
            // coverage as alpha.
            const bool weighted = srcAlpha && !opaque, writesAlpha = dstAlpha && !opaque;
            const IRect blk = E & srcBounds;
            const int bl = blk.left, bt = blk.top, w = blk.width(), h = blk.height();
            for (int y = P.top; y < P.bottom; ++y)
                for (int x = P.left; x < P.right; ++x) {
                    const double sx = m.m11 * (x + 0.5) + m.m21 * (y + 0.5) + m.m31;
                    const double sy = m.m12 * (x + 0.5) + m.m22 * (y + 0.5) + m.m32;
                    if (sx < -1 || sx > W + 1 || sy < -1 || sy > H + 1) continue;
                    const double u = sx - 0.5 - bl, vv = sy - 0.5 - bt;
                    int ix = int(u), iy = int(vv);
                    float fx = float(u) - float(ix), fy = float(vv) - float(iy);
                    if (fx < 0) fx += 1, --ix;
                    if (fy < 0) fy += 1, --iy;
                    if (ix < -1 || ix > w || iy < -1 || iy > h) continue;
                    const bool inner = ix >= 1 && ix < w - 2 && iy >= 1 && iy < h - 2;
                    const float wx[4] = {keysFar(1 + fx), keysNear(fx), keysNear(1 - fx), keysFar(2 - fx)};
                    const float wy[4] = {keysFar(1 + fy), keysNear(fy), keysNear(1 - fy), keysFar(2 - fy)};
                    std::vector<float> V(n, 0.0f);
                    float wsum = 0;
                    for (int j = 0; j < 4; ++j)
                        for (int i = 0; i < 4; ++i) {
                            // Taps outside the block repeat its edge sample, in colour and in
                            // alpha alike, so both come from the same source pixel.
                            const int cx = bl + std::clamp(ix - 1 + i, 0, w - 1), cy = bt + std::clamp(iy - 1 + j, 0, h - 1);
                            float wt = wx[i] * wy[j];
                            if (weighted) wt *= weight(at(n, cx, cy));
                            for (size_t c = 0; c < n; ++c) V[c] += wt * float(at(c, cx, cy));
                            wsum += wt;
                        }
                    // Without alpha the sixteen weights add up to 1 except for rounding. Setting
                    // the sum to exactly 1 makes the division below change nothing; edge pixels
                    // keep the computed sum and are divided by it.
                    if (inner && !weighted) wsum = 1;
                    float cov = 1;
                    if (!inner) {
                        float ox = 0, oy = 0;
                        const float a0 = float(sx - ux / 2), a1 = float(sx + ux / 2);
                        if (a0 < 0) ox = float((0 - a0) / ux);
                        if (a1 > float(W)) ox = float((a1 - W) / ux);
                        const float b0 = float(sy - uy / 2), b1 = float(sy + uy / 2);
                        if (b0 < 0) oy = float((0 - b0) / uy);
                        if (b1 > float(H)) oy = float((b1 - H) / uy);
                        cov = std::clamp(1 - ox, 0.0f, 1.0f) * std::clamp(1 - oy, 0.0f, 1.0f);
                        if (cov == 0) continue;
                    }
                    // Tests for less than the limit and not for zero: with alpha weighting the
                    // negative outer taps may outweigh the rest and make the sum negative. Such
                    // pixels keep the pre-filled state.
                    if (wsum < 1e-5f) continue;
                    for (float& e : V) e /= wsum;
                    // The weight sum can exceed 1 when the taps with negative weights are
                    // transparent: along one axis at a half position, the two middle taps alone
                    // give 1.1875. The cap keeps the coverage, and the alpha made from it, at 1 or
                    // below.
                    cov *= std::min(wsum, 1.0f);
                    const size_t k = size_t(y) * ds.width + x;
                    // The colours have been divided by the weight sum, so with their own alpha
                    // they are stored at full strength. Otherwise they are mixed over the fill by
                    // the coverage, which by now includes the alpha sum.
                    for (size_t c = 0; c < n; ++c)
                        d[c][k] = writesAlpha ? limit(V[c]) : limit(V[c] * cov + float(fill[c]) * (1 - cov));
                    if (writesAlpha) d[n][k] = limit(cov * float(full<T>()));
                }
        }
    return d;
}

// Calls the transform without a clamp argument, in line with a model that always limits its
// output.
template <typename T>
void bicubicPlaneFormAgainstTheModel(Random& rng)
{
    interpolatedPlaneFormAgainstTheModel<T>(
        rng, [](auto&&... a) { return bicubicPlaneModel(a...); },
        [](PixelPlane& src, PixelPlane& dst, const IRect& rect, const DAffineTransform& m, const T* f) {
            return bicubicTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, nullptr, f);
        });
}

}  // namespace

TEST(NearestModel, ChannelFormFollowsThePerPixelModel)
{
    // The seed is fixed, so each run sees the same cases. The three types draw from one generator
    // in turn, so an added or removed draw in a helper changes all the cases after it.
    Random rng(6101);
    channelFormAgainstTheModel<uint8_t>(rng);
    channelFormAgainstTheModel<uint16_t>(rng);
    channelFormAgainstTheModel<float>(rng);
}

// Each type runs 336 cases: two colour sets, three kinds of source alpha, with and without
// destination alpha, seven source sizes and four destination sizes.
TEST(NearestModel, PlaneFormFollowsThePerPixelModel)
{
    Random rng(6102);
    planeFormAgainstTheModel<uint8_t>(rng);
    planeFormAgainstTheModel<uint16_t>(rng);
    planeFormAgainstTheModel<float>(rng);
}

TEST(BilinearModel, ChannelFormFollowsThePerPixelModel)
{
    Random rng(6103);
    // A fatal assertion inside a helper returns from that helper only, so the other sample types
    // are still tested after one has failed.
    bilinearChannelFormAgainstTheModel<uint8_t>(rng);
    bilinearChannelFormAgainstTheModel<uint16_t>(rng);
    bilinearChannelFormAgainstTheModel<float>(rng);
}

TEST(BilinearModel, PlaneFormFollowsThePerPixelModel)
{
    Random rng(6104);
    bilinearPlaneFormAgainstTheModel<uint8_t>(rng);
    bilinearPlaneFormAgainstTheModel<uint16_t>(rng);
    bilinearPlaneFormAgainstTheModel<float>(rng);
}

TEST(BicubicModel, ChannelFormFollowsThePerPixelModel)
{
    Random rng(6105);
    bicubicChannelFormAgainstTheModel<uint8_t>(rng);
    bicubicChannelFormAgainstTheModel<uint16_t>(rng);
    bicubicChannelFormAgainstTheModel<float>(rng);
}

// The slowest per pixel of the models, with sixteen taps for every channel, which is one more
// reason to keep the shorter list of destination sizes for planes.
TEST(BicubicModel, PlaneFormFollowsThePerPixelModel)
{
    Random rng(6106);
    bicubicPlaneFormAgainstTheModel<uint8_t>(rng);
    bicubicPlaneFormAgainstTheModel<uint16_t>(rng);
    bicubicPlaneFormAgainstTheModel<float>(rng);
}

}  // namespace AffineModelTestLocal
