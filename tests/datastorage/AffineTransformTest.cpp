// Affine resampling: the frame's rules and the kernels' listed cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "datastorage/pyramid/HalfBilinear.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/PathOptions.h"
#include "ChannelTestSupport.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace AffineTransformTestLocal {

using namespace Nemro::DataStorage;
using Nemro::DAffineTransform;
using Nemro::IRect;
using Nemro::ISize;

namespace {

using ChannelTest::channelOf;
using ChannelTest::kFull;

template <typename T>
std::vector<T> samples(const DataChannel& c, IRect r = IRect())
{
    if (r.isEmpty()) r = c.bounds();
    std::vector<T> v(size_t(r.width()) * r.height());
    getData(c, r, v.data(), unsigned(r.width() * int(sizeof(T))));
    return v;
}

// Every form's results (the samples of each written channel) byte for byte against the first form's.
template <typename T>
::testing::AssertionResult sameAsTheFirstForm(const std::vector<std::vector<T>>* results, int forms)
{
    for (int form = 1; form < forms; ++form) {
        if (results[form].size() != results[0].size())
            return ::testing::AssertionFailure() << "form " << form << " gave " << results[form].size() << " results, form 0 "
                                                 << results[0].size();
        for (size_t c = 0; c < results[0].size(); ++c)
            if (results[form][c].size() != results[0][c].size() ||
                std::memcmp(results[0][c].data(), results[form][c].data(), results[0][c].size() * sizeof(T)) != 0)
                return ::testing::AssertionFailure() << "form " << form << " result " << c;
    }
    return ::testing::AssertionSuccess();
}

// The channels of a stopped call into a destination of width x height whose old samples were all
// `old`: outside `rect` each sample kept it; inside, each is its channel's fill or the value the
// whole call gave it.
template <typename T>
::testing::AssertionResult fillOrMapped(const std::vector<std::vector<T>>& stopped, const std::vector<std::vector<T>>& whole,
                                        const T* fills, const IRect& rect, int width, int height, T old)
{
    for (size_t c = 0; c < stopped.size(); ++c)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t k = size_t(y) * size_t(width) + size_t(x);
                const T v = stopped[c][k];
                const bool right = rect.contains(x, y) ? v == fills[c] || v == whole[c][k] : v == old;
                if (!right) return ::testing::AssertionFailure() << "channel " << c << " at " << x << "," << y;
            }
    return ::testing::AssertionSuccess();
}

// The samples of every channel of a plane map of src into a plane of dstFormat, then of one
// channel's map (`first`, with a fill) into a channel; both destinations are not blank, for tiles
// opened without their samples.
template <typename T>
std::vector<std::vector<T>> bilinearPlaneAndChannel(const PixelPlane& src, const PixelFormat& dstFormat, ISize size,
                                                    const IRect& rect, const DAffineTransform& m, Channel first, T fill)
{
    std::vector<std::vector<T>> results;
    PixelPlane dst(dstFormat, size);
    for (Channel c : dst.channelSet(FilterAll)) {
        const T start = T(std::is_same_v<T, float> ? T(0.125) : T(3));
        dst.channelReadWrite(c)->fillRect(dst.bounds(), &start);
    }
    EXPECT_TRUE((bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, nullptr, nullptr)));
    for (Channel c : dst.channelSet(FilterAll)) results.push_back(samples<T>(*dst.channelReadOnly(c)));
    DataChannel one(size, src.channelReadOnly(first)->type());
    const T start = T(3);
    one.fillRect(one.bounds(), &start);
    EXPECT_TRUE(bilinearTransform<T>(*src.channelReadOnly(first), one, rect, m, nullptr, fill));
    results.push_back(samples<T>(one));
    return results;
}

std::vector<uint8_t> ramp(int w, int h)
{
    std::vector<uint8_t> v(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v[size_t(y) * w + x] = uint8_t((x * 7 + y * 13) & 255);
    return v;
}

}  // namespace

TEST(NearestTransform, ListedCases)
{
    const auto src = channelOf<uint8_t>(100, 70, ramp(100, 70));
    const auto s = samples<uint8_t>(src);
    // Identity copies the clipped rectangle; an empty rectangle writes nothing.
    DataChannel dst(ISize(100, 70), -1);
    EXPECT_TRUE(nearestTransform<uint8_t>(src, dst, IRect(-5, -5, 200, 200), DAffineTransform(), nullptr, 9));
    EXPECT_EQ(samples<uint8_t>(dst), s);
    DataChannel untouched(ISize(10, 10), -1);
    EXPECT_TRUE(nearestTransform<uint8_t>(src, untouched, IRect(3, 3, 3, 9), DAffineTransform(), nullptr, 9));
    EXPECT_TRUE(nearestTransform<uint8_t>(src, untouched, IRect(20, 20, 30, 30), DAffineTransform(), nullptr, 9));
    EXPECT_EQ(samples<uint8_t>(untouched), std::vector<uint8_t>(100, 0));

    // Translation by -3: column 2 maps to -0.5, left of the source, and takes the fill like
    // columns 0 and 1; column 3 maps to 0.5 and takes column 0.
    DataChannel t(ISize(100, 70), -1);
    nearestTransform<uint8_t>(src, t, t.bounds(), DAffineTransform::translation(-3, 0), nullptr, 9);
    const auto ts = samples<uint8_t>(t);
    for (int y = 0; y < 70; y += 13) {
        EXPECT_EQ(ts[size_t(y) * 100 + 0], 9);
        EXPECT_EQ(ts[size_t(y) * 100 + 1], 9);
        EXPECT_EQ(ts[size_t(y) * 100 + 2], 9);
        EXPECT_EQ(ts[size_t(y) * 100 + 3], s[size_t(y) * 100 + 0]);
        EXPECT_EQ(ts[size_t(y) * 100 + 50], s[size_t(y) * 100 + 47]);
    }
    // +0.5 takes pixel x + 1; -0.7 gives the fill at 0 (centre at -0.2) like +0.7 past the end.
    nearestTransform<uint8_t>(src, t, t.bounds(), DAffineTransform::translation(0.5, 0), nullptr, 9);
    EXPECT_EQ(samples<uint8_t>(t, IRect(10, 5, 11, 6))[0], s[5 * 100 + 11]);
    nearestTransform<uint8_t>(src, t, t.bounds(), DAffineTransform::translation(-0.7, 0), nullptr, 9);
    EXPECT_EQ(samples<uint8_t>(t, IRect(0, 5, 1, 6))[0], 9);
    EXPECT_EQ(samples<uint8_t>(t, IRect(1, 5, 2, 6))[0], s[5 * 100 + 0]);
    nearestTransform<uint8_t>(src, t, t.bounds(), DAffineTransform::translation(0.7, 0), nullptr, 9);
    EXPECT_EQ(samples<uint8_t>(t, IRect(99, 5, 100, 6))[0], 9);

    // Halving takes (2x + 1, 2y + 1); doubling repeats every pixel over 2 x 2.
    DataChannel half(ISize(50, 35), -1);
    nearestTransform<uint8_t>(src, half, half.bounds(), DAffineTransform::scaling(2, 2), nullptr, 0);
    const auto hs = samples<uint8_t>(half);
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 50; ++x) ASSERT_EQ(hs[size_t(y) * 50 + x], s[size_t(2 * y + 1) * 100 + 2 * x + 1]);
    DataChannel twice(ISize(200, 140), -1);
    nearestTransform<uint8_t>(src, twice, twice.bounds(), DAffineTransform::scaling(0.5, 0.5), nullptr, 0);
    const auto ws = samples<uint8_t>(twice);
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(ws[size_t(y) * 200 + x], s[size_t(y / 2) * 100 + x / 2]);
}

// Every destination pixel whose centre maps outside [0, W) x [0, H) takes the fill, on all four
// sides alike: the source position is rounded down, never toward zero. Checked against a plain
// per-pixel model for translations by fractions on both sides, for a flat source (the
// whole-rectangle shortcut) and a ramp (the per-tile path), and for planes with and without alpha.
TEST(NearestTransform, PositionsJustOutsideTakeTheFillOnEverySide)
{
    const int n = 200;
    const uint8_t fill = 0;
    std::vector<uint8_t> flatValues(size_t(n) * n, 77);
    for (bool flat : {true, false}) {
        const auto src = channelOf<uint8_t>(n, n, flat ? flatValues : ramp(n, n));
        const auto s = samples<uint8_t>(src);
        for (double d : {-0.7, 0.7, -0.3, 0.3, -1.5, 64.2, -64.2}) {
            const DAffineTransform m = DAffineTransform::translation(d, d);
            auto expect = [&](int x, int y) -> int {
                const double u = x + 0.5 + d, v = y + 0.5 + d;
                if (u < 0 || v < 0 || u >= n || v >= n) return fill;
                return s[size_t(std::floor(v)) * n + size_t(std::floor(u))];
            };
            DataChannel dst(ISize(n, n), -1);
            ASSERT_TRUE(nearestTransform<uint8_t>(src, dst, dst.bounds(), m, nullptr, fill));
            const auto r = samples<uint8_t>(dst);
            int wrong = 0;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) wrong += r[size_t(y) * n + x] != expect(x, y);
            EXPECT_EQ(wrong, 0) << "flat " << flat << " shift " << d;

            PixelPlane ps(PixelFormat({Red, Green, Blue}, TypeUInt8), ISize(n, n));
            for (Channel c : {Red, Green, Blue})
                setData(*ps.channelReadWrite(c), IRect(0, 0, n, n), s.data(), unsigned(n));
            for (bool alpha : {false, true}) {
                PixelPlane pd(alpha ? PixelFormat({Red, Green, Blue, Alpha}, TypeUInt8)
                                    : PixelFormat({Red, Green, Blue}, TypeUInt8),
                              ISize(n, n));
                const uint8_t fills[3] = {fill, fill, fill};
                nearestTransform<uint8_t, PixelPlane, PixelPlane>(ps, pd, pd.bounds(), m, nullptr, alpha ? nullptr : fills);
                const auto g = samples<uint8_t>(*pd.channelReadOnly(Green));
                const auto a = alpha ? samples<uint8_t>(*pd.channelReadOnly(Alpha)) : std::vector<uint8_t>();
                int planeWrong = 0;
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x) {
                        const int e = expect(x, y);
                        const bool outside = x + 0.5 + d < 0 || y + 0.5 + d < 0 || x + 0.5 + d >= n || y + 0.5 + d >= n;
                        if (alpha) planeWrong += a[size_t(y) * n + x] != (outside ? 0 : 255) ||
                                                 (!outside && g[size_t(y) * n + x] != e);
                        else planeWrong += g[size_t(y) * n + x] != e;
                    }
                EXPECT_EQ(planeWrong, 0) << "plane, flat " << flat << " shift " << d << " alpha " << alpha;
            }
        }
    }
}

TEST(NearestTransform, ShortcutsProgressAndStop)
{
    DataChannel flat(ISize(300, 300), -2);
    const uint16_t v = 777;
    flat.fillRect(flat.bounds(), &v);
    DataChannel dst(ISize(200, 200), -2);
    ProgressData progress;
    DAffineTransform rot = DAffineTransform::rotation(0.3);
    rot.m31 = 100;  // the whole rectangle maps inside the source
    EXPECT_TRUE(nearestTransform<uint16_t>(flat, dst, dst.bounds(), rot, &progress, 5));
    EXPECT_EQ(progress.estimate(), 1);  // settled by the whole-rectangle shortcut
    EXPECT_TRUE(dst.isTileMonotone(0));
    EXPECT_EQ(samples<uint16_t>(dst, IRect(150, 150, 151, 151))[0], 777);

    // A rectangle that maps wholly outside the source gets the fill value.
    nearestTransform<uint16_t>(flat, dst, dst.bounds(), DAffineTransform::translation(1000, 0), nullptr, 5);
    EXPECT_EQ(samples<uint16_t>(dst, IRect(10, 10, 11, 11))[0], 5);

    // A stop flag already set: the first computed tile is written, then false. On one thread,
    // where the first computed tile is the first tile: on several, a part that finds the flag
    // before it starts writes nothing, so which tile comes first depends on timing.
    const auto src = channelOf<uint8_t>(256, 256, ramp(256, 256));
    DataChannel out(ISize(256, 256), -1);
    ProgressData stop;
    stop.setStop(true);
    const int threads = workThreadCount();
    setWorkThreadCount(1);
    EXPECT_FALSE(nearestTransform<uint8_t>(src, out, out.bounds(), DAffineTransform::translation(0.2, 0.2), &stop, 3));
    setWorkThreadCount(threads);
    EXPECT_EQ(samples<uint8_t>(out, IRect(5, 5, 6, 6))[0], samples<uint8_t>(src, IRect(5, 5, 6, 6))[0]);
    EXPECT_EQ(samples<uint8_t>(out, IRect(200, 200, 201, 201))[0], 3);
}

TEST(NearestTransform, PlaneAlphaBlending)
{
    PixelPlane src(PixelFormat({Red, Alpha}, TypeUInt8), ISize(10, 10));
    const uint8_t px[2] = {1, 128};
    fill(src, src.bounds(), px, PixelFormat({Red, Alpha}, TypeUInt8));
    const uint8_t shifted[2] = {200, 128};
    fill(src, IRect(5, 0, 10, 10), shifted, PixelFormat({Red, Alpha}, TypeUInt8));
    PixelPlane dst(PixelFormat({Red}, TypeUInt8), ISize(10, 10));
    const uint8_t zero = 0, hundred = 100;
    nearestTransform<uint8_t, PixelPlane, PixelPlane>(src, dst, IRect(0, 0, 5, 10), DAffineTransform(), nullptr, &zero);
    nearestTransform<uint8_t, PixelPlane, PixelPlane>(src, dst, IRect(5, 0, 10, 10), DAffineTransform(), nullptr, &hundred);
    const auto r = samples<uint8_t>(*dst.channelReadOnly(Red));
    EXPECT_EQ(r[0], 0);    // 1 * 128 / 255 rounded down
    EXPECT_EQ(r[7], 150);  // (100 * 127 + 200 * 128) / 255

    // With destination alpha: alpha copied, colours unblended; outside the map: alpha 0.
    PixelPlane dstA(PixelFormat({Red, Alpha}, TypeUInt8), ISize(12, 10));
    const uint8_t keep[2] = {77, 255};
    fill(dstA, dstA.bounds(), keep, PixelFormat({Red, Alpha}, TypeUInt8));
    nearestTransform<uint8_t, PixelPlane, PixelPlane>(src, dstA, dstA.bounds(), DAffineTransform(), nullptr, nullptr);
    const auto ra = samples<uint8_t>(*dstA.channelReadOnly(Red)), aa = samples<uint8_t>(*dstA.channelReadOnly(Alpha));
    EXPECT_EQ(ra[7], 200);
    EXPECT_EQ(aa[7], 128);
    EXPECT_EQ(ra[11], 77);
    EXPECT_EQ(aa[11], 0);
}

TEST(BilinearTransform, ListedCases)
{
    const auto src = channelOf<uint8_t>(130, 70, ramp(130, 70));
    const auto s = samples<uint8_t>(src);
    DataChannel id(ISize(140, 80), -1);
    bilinearTransform<uint8_t>(src, id, id.bounds(), DAffineTransform(), nullptr, 5);
    const auto is = samples<uint8_t>(id);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) ASSERT_EQ(is[size_t(y) * 140 + x], s[size_t(y) * 130 + x]) << x << "," << y;
    EXPECT_EQ(is[size_t(75) * 140 + 135], 5);

    // Half a pixel along x: the mean of two neighbours, rounded half away from zero.
    const auto pair = channelOf<uint8_t>(4, 1, {1, 2, 2, 2});
    DataChannel out(ISize(4, 1), -1);
    bilinearTransform<uint8_t>(pair, out, IRect(0, 0, 1, 1), DAffineTransform::translation(0.5, 0), nullptr, 0);
    EXPECT_EQ(samples<uint8_t>(out)[0], 2);

    // Edge: the centre of destination pixel 0 maps onto the left source edge (footprint 1).
    const auto flatish = channelOf<uint8_t>(4, 4, {200, 200, 200, 201, 200, 200, 200, 201, 200, 200, 200, 201,
                                                   200, 200, 200, 201});
    DataChannel edge(ISize(4, 4), -1);
    bilinearTransform<uint8_t>(flatish, edge, edge.bounds(), DAffineTransform::translation(-0.5, 0), nullptr, 0);
    EXPECT_EQ(samples<uint8_t>(edge, IRect(0, 1, 1, 2))[0], 100);
}

// A reduction whose box is larger than the source along that axis: a source one row high shrunk
// by 4 vertically (boxes of 1 x 4). The box size is the footprint's, whatever the source's
// extent: destination row 0, whose centre maps to -1.875, lies within one box of the source, is
// sampled and blended with the fill by its coverage 0.5 - 1.875 / 4 = 0.03125; row 1 (centre
// at 2.125) by its coverage 0.21875. Every sample type, both kernels that pre-reduce.
TEST(AffineTransform, BoxesLargerThanTheSourceKeepTheFootprintsSize)
{
    const DAffineTransform m(1, 0, 0, 4, 0, -3.875);
    struct Case {
        int type;
        double value, row0, row1;
    };
    const Case cases[] = {{TypeUInt8, 200, 6, 44}, {TypeUInt16, 51400, 1606, 11244}, {TypeFloat, 0.78125, 0.0244140625, 0.1708984375}};
    for (const Case& c : cases)
        for (bool cubic : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "type " << c.type << (cubic ? " bicubic" : " bilinear"));
            for (int width : {1, 8, 65}) {
                DataChannel src(ISize(width, 1), c.type), dst(ISize(width, 4), c.type);
                std::vector<double> got;
                auto run = [&](auto sample) {
                    using T = decltype(sample);
                    const T v = T(c.value), fill = T(0);
                    src.fillRect(src.bounds(), &v);
                    if (cubic) EXPECT_TRUE(bicubicTransform<T>(src, dst, dst.bounds(), m, nullptr, fill, false));
                    else EXPECT_TRUE(bilinearTransform<T>(src, dst, dst.bounds(), m, nullptr, fill));
                    for (const T& e : samples<T>(dst, IRect(0, 0, 1, 4))) got.push_back(double(e));
                };
                if (c.type == TypeUInt8) run(uint8_t());
                else if (c.type == TypeUInt16) run(uint16_t());
                else run(float());
                const double want[4] = {c.row0, c.row1, 0, 0};
                ASSERT_EQ(got.size(), 4u);
                for (int y = 0; y < 4; ++y) EXPECT_NEAR(got[size_t(y)], want[y], 1e-6) << "width " << width << ", row " << y;
            }
        }
}

TEST(BilinearTransform, BoxPreReduction)
{
    // Width 5, bx 2: three boxes, the last of one column; 8-bit sums divided with truncation.
    std::vector<uint8_t> block = {1, 2, 10, 20, 7};
    std::vector<uint64_t> sums;
    ns_bilinearTransform::doBoxed<uint8_t, uint64_t>(2, 1, 5, 1, block.data(), sums);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[1], 15);
    EXPECT_EQ(block[2], 7);
    std::vector<uint8_t> colour = {1, 2}, alpha = {255, 255};
    std::vector<float> cs, as;
    ns_bilinearTransform::doBoxed<uint8_t>(2, 1, 2, 1, colour.data(), cs, alpha.data(), as);
    EXPECT_EQ(colour[0], 2);  // the weighted mean rounds

    // Box sums of 16-bit samples reduced by 300 x 300 do not wrap.
    const int w = 600, h = 600;
    std::vector<uint16_t> v(size_t(w) * h);
    for (size_t i = 0; i < v.size(); ++i) v[i] = uint16_t(65535 - (i & 1));
    DataChannel big(ISize(w, h), -2);
    setData(big, big.bounds(), v.data(), unsigned(w * 2));
    DataChannel small(ISize(2, 2), -2);
    bilinearTransform<uint16_t>(big, small, small.bounds(), DAffineTransform::scaling(300, 300), nullptr, 0);
    DataChannel smallCubic(ISize(2, 2), -2);
    bicubicTransform<uint16_t>(big, smallCubic, smallCubic.bounds(), DAffineTransform::scaling(300, 300), nullptr, 0, true);
    for (uint16_t r : samples<uint16_t>(small)) EXPECT_GE(r, 30000);
    for (uint16_t r : samples<uint16_t>(smallCubic)) EXPECT_GE(r, 30000);
    // Interior of the reduced image: the exact box mean.
    DataChannel mid(ISize(8, 8), -2);
    bilinearTransform<uint16_t>(big, mid, mid.bounds(), DAffineTransform::scaling(75, 75), nullptr, 0);
    EXPECT_NEAR(samples<uint16_t>(mid, IRect(3, 3, 4, 4))[0], 65534.5, 1.0);
}

namespace {

// Random samples of every type; a quarter of the images get a flat left half (one-value tiles).
template <typename T>
std::vector<T> noise(Nemro::TestSupport::Random& rng, int w, int h)
{
    std::vector<T> v(size_t(w) * h);
    const bool flatHalf = rng.chance(0.25);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            T& o = v[size_t(y) * w + x];
            if (flatHalf && x < w / 2) o = T(std::is_same_v<T, float> ? T(0.25) : T(40));
            else if constexpr (std::is_same_v<T, float>) o = float(rng.uniformReal(-0.2, 1.2));
            else o = T(rng.uniform(0, int(std::numeric_limits<T>::max())));
        }
    return v;
}

// A plane of `format` with noise in `ids` and, with `alpha`, an alpha channel that is opaque but
// for the top left corner (a `cornerDiv`th of each side).
template <typename T>
PixelPlane noisyPlane(Nemro::TestSupport::Random& rng, const PixelFormat& format, const std::vector<Channel>& ids,
                      bool alpha, int sw, int sh, int cornerDiv)
{
    PixelPlane src(format, ISize(sw, sh));
    for (Channel c : ids) setData(*src.channelReadWrite(c), src.bounds(), noise<T>(rng, sw, sh).data(), unsigned(sw * int(sizeof(T))));
    if (alpha) {
        std::vector<T> a(size_t(sw) * sh, kFull<T>);
        for (int y = 0; y < sh / cornerDiv; ++y)
            for (int x = 0; x < sw / cornerDiv; ++x) a[size_t(y) * sw + x] = T(std::is_same_v<T, float> ? T(0.5) : T(100));
        setData(*src.channelReadWrite(Alpha), src.bounds(), a.data(), unsigned(sw * int(sizeof(T))));
    }
    return src;
}

// Axis-aligned maps (scales, flips, fractional shifts) give the same bits with the per-tile
// column and row tables as through the per-pixel mapping, for both kernels, every sample type,
// sizes around the tile side and destination rectangles that poke out of the destination.
template <typename T>
void checkAxisAlignedMaps(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int sides[] = {1, 2, 63, 64, 65, 130, 300};
    const double factors[] = {0.37, 0.5, 1.0, 1.7, 2.0, 2.5, 3.0, 4.3, -1.0, -2.0};
    for (int round = 0; round < 40; ++round) {
        const int sw = sides[rng.uniform(0, 6)], sh = sides[rng.uniform(0, 6)];
        const auto src = channelOf<T>(sw, sh, noise<T>(rng, sw, sh));
        const double fx = factors[rng.uniform(0, 9)], fy = factors[rng.uniform(0, 9)];
        const double ox = rng.chance(0.3) ? 0.0 : rng.uniformReal(-3.0, 3.0);
        const double oy = rng.chance(0.3) ? 0.0 : rng.uniformReal(-3.0, 3.0);
        const int dw = std::max(1, int(std::ceil(sw / std::fabs(fx))) + rng.uniform(-1, 2));
        const int dh = std::max(1, int(std::ceil(sh / std::fabs(fy))) + rng.uniform(-1, 2));
        DAffineTransform m = DAffineTransform::scaling(fx, fy);
        m.m31 = (fx < 0 ? sw : 0) + ox;
        m.m32 = (fy < 0 ? sh : 0) + oy;
        const IRect rect = rng.chance(0.7) ? IRect(0, 0, dw, dh) : rng.rect(IRect(0, 0, dw, dh), 8);
        const T fill = T(std::is_same_v<T, float> ? T(0.5) : T(7));
        for (int kernel = 0; kernel < 3; ++kernel) {
            std::vector<T> results[2];
            for (int shortcut = 0; shortcut < 2; ++shortcut) {
                pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fastPaths = shortcut == 1; });
                DataChannel dst(ISize(dw, dh), src.type());
                const T start = T(3);
                dst.fillRect(dst.bounds(), &start);
                if (kernel == 0) bilinearTransform<T>(src, dst, rect, m, nullptr, fill);
                else bicubicTransform<T>(src, dst, rect, m, nullptr, fill, kernel == 1);
                results[shortcut] = samples<T>(dst);
            }
            pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fastPaths = true; });
            ASSERT_EQ(std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(T)), 0)
                << "seed " << seed << " round " << round << " kernel " << kernel << " " << sw << "x" << sh << " -> "
                << dw << "x" << dh << " scale " << fx << "," << fy << " shift " << ox << "," << oy;
        }
    }
}

// Scales by powers of two with shifts in whole steps of 1/8 and 1/256 (column and row fractions
// the integer rows take) and of 1/512 (finer than 8-bit steps, 16-bit ones too), against the
// per-pixel mapping: the same bits.
template <typename T>
void checkWholeStepMaps(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int sides[] = {1, 2, 63, 64, 65, 130, 300};
    const double factors[] = {0.5, 0.5, 2.0, 2.0, 0.25, 4.0, 1.0, 8.0, -2.0, -0.5};
    const double steps[] = {8.0, 256.0, 16.0, 512.0};
    for (int round = 0; round < 60; ++round) {
        const int sw = sides[rng.uniform(0, 6)], sh = rng.chance(0.6) ? sw : sides[rng.uniform(0, 6)];
        const auto src = channelOf<T>(sw, sh, noise<T>(rng, sw, sh));
        const double fx = factors[rng.uniform(0, 9)], fy = rng.chance(0.7) ? fx : factors[rng.uniform(0, 9)];
        const double step = steps[rng.uniform(0, 3)];
        const double ox = rng.chance(0.4) ? 0.0 : rng.uniform(-24, 24) / step;
        const double oy = rng.chance(0.4) ? 0.0 : rng.uniform(-24, 24) / step;
        const int dw = std::max(1, int(std::ceil(sw / std::fabs(fx))) + rng.uniform(-1, 2));
        const int dh = std::max(1, int(std::ceil(sh / std::fabs(fy))) + rng.uniform(-1, 2));
        DAffineTransform m = DAffineTransform::scaling(fx, fy);
        m.m31 = (fx < 0 ? sw : 0) + ox;
        m.m32 = (fy < 0 ? sh : 0) + oy;
        const IRect rect = rng.chance(0.8) ? IRect(0, 0, dw, dh) : rng.rect(IRect(0, 0, dw, dh), 8);
        const T fill = T(std::is_same_v<T, float> ? T(0.5) : T(7));
        std::vector<T> results[2];
        for (int shortcut = 0; shortcut < 2; ++shortcut) {
            pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fastPaths = shortcut == 1; });
            DataChannel dst(ISize(dw, dh), src.type());
            const T start = T(3);
            dst.fillRect(dst.bounds(), &start);
            bilinearTransform<T>(src, dst, rect, m, nullptr, fill);
            results[shortcut] = samples<T>(dst);
        }
        pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fastPaths = true; });
        ASSERT_EQ(std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(T)), 0)
            << "seed " << seed << " round " << round << " " << sw << "x" << sh << " -> " << dw << "x" << dh << " scale "
            << fx << "," << fy << " shift " << ox << "," << oy;
    }
}

// The plane form of the same: planes of one, three and four opaque channels scaled by powers of
// two with whole-step shifts, through the row kernels and through the general loops.
template <typename T>
void checkWholeStepPlanes(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const std::vector<Channel> sets[] = {{Gray}, {Red, Green, Blue}, {Cyan, Magenta, Yellow, Black}};
    const int sides[] = {1, 63, 64, 65, 130, 257};
    const double factors[] = {0.5, 2.0, 0.25, 4.0, 1.0};
    for (int round = 0; round < 16; ++round) {
        const std::vector<Channel>& ids = sets[size_t(rng.uniform(0, 2))];
        const int sw = sides[rng.uniform(0, 5)], sh = rng.chance(0.7) ? sw : sides[rng.uniform(0, 5)];
        PixelFormat format;
        for (Channel c : ids) format.addChannel(c, type);
        PixelPlane src(format, ISize(sw, sh));
        for (Channel c : ids) setData(*src.channelReadWrite(c), src.bounds(), noise<T>(rng, sw, sh).data(), unsigned(sw * int(sizeof(T))));
        const double f = factors[rng.uniform(0, 4)];
        const double step = rng.chance(0.5) ? 8.0 : 512.0;
        const int dw = std::max(1, int(sw / f)), dh = std::max(1, int(sh / f));
        DAffineTransform m = DAffineTransform::scaling(f, f);
        m.m31 = rng.chance(0.4) ? 0.0 : rng.uniform(-24, 24) / step;
        m.m32 = rng.chance(0.4) ? 0.0 : rng.uniform(-24, 24) / step;
        std::vector<std::vector<T>> results[2];
        for (int fast = 0; fast < 2; ++fast) {
            pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fastPaths = fast == 1; });
            PixelPlane dst(format, ISize(dw, dh));
            bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr);
            for (Channel c : dst.channelSet(FilterAll)) results[fast].push_back(samples<T>(*dst.channelReadOnly(c)));
        }
        pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fastPaths = true; });
        ASSERT_EQ(results[0].size(), results[1].size());
        for (size_t c = 0; c < results[0].size(); ++c)
            ASSERT_EQ(std::memcmp(results[0][c].data(), results[1][c].data(), results[0][c].size() * sizeof(T)), 0)
                << "seed " << seed << " round " << round << " channel " << c << " of " << ids.size() << " " << sw << "x"
                << sh << " scale " << f << " shift " << m.m31 << "," << m.m32;
    }
}

// The box pre-reduction as first written: one addition per sample into its box, in row order.
template <typename T, typename Acc>
void referenceBoxed(int bx, int by, int width, int height, T* data)
{
    const int outW = (bx + width - 1) / bx, outH = (by + height - 1) / by;
    std::vector<Acc> sums(size_t(outW) * size_t(outH), Acc(0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) sums[size_t(y / by) * size_t(outW) + size_t(x / bx)] += Acc(data[size_t(y) * width + x]);
    const int remX = width % bx, remY = height % by;
    for (int j = 0; j < outH; ++j)
        for (int i = 0; i < outW; ++i) {
            const int64_t cw = (remX && i == outW - 1) ? remX : bx, ch = (remY && j == outH - 1) ? remY : by;
            const size_t k = size_t(j) * size_t(outW) + size_t(i);
            if constexpr (std::is_floating_point_v<Acc>) data[k] = T(sums[k] / Acc(cw * ch));
            else data[k] = T(sums[k] / uint64_t(cw * ch));
        }
}

template <typename T, typename Acc>
void checkBoxed(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    for (int round = 0; round < 200; ++round) {
        // A third of the rounds take 2 x 2 boxes over even sizes (the in-place form).
        const bool halves = round % 3 == 0;
        const int w = halves ? 2 * rng.uniform(1, 70) : rng.uniform(1, 140), h = halves ? 2 * rng.uniform(1, 35) : rng.uniform(1, 70);
        const int bx = halves ? 2 : rng.uniform(1, 6), by = halves ? 2 : rng.uniform(1, 6);
        std::vector<T> a = noise<T>(rng, w, h), b = a;
        std::vector<Acc> sums;
        ns_bilinearTransform::doBoxed<T, Acc>(bx, by, w, h, a.data(), sums);
        referenceBoxed<T, Acc>(bx, by, w, h, b.data());
        const size_t used = size_t((w + bx - 1) / bx) * size_t((h + by - 1) / by);
        ASSERT_EQ(std::memcmp(a.data(), b.data(), used * sizeof(T)), 0)
            << "seed " << seed << " " << w << "x" << h << " box " << bx << "x" << by;
    }
}

}  // namespace

namespace {

// Planes of one, two, three and four channels (with and without alpha) under rotations, scales
// and shears: the plane forms give the same bits through the fixed-channel-count row kernels as
// through the general loops.
template <typename T>
void checkPlaneKernels(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const std::vector<Channel> sets[] = {{Gray}, {Red, Green}, {Red, Green, Blue}, {Cyan, Magenta, Yellow, Black}};
    const int sides[] = {1, 5, 63, 64, 65, 150, 320, 400};
    for (int round = 0; round < 24; ++round) {
        const std::vector<Channel>& ids = sets[size_t(rng.uniform(0, 3))];
        const bool alpha = rng.chance(0.3);
        // Mostly large sources, whose inner tiles take the opaque stepped paths.
        const int sw = sides[rng.uniform(0, 7)], sh = rng.chance(0.7) ? sw : sides[rng.uniform(0, 7)];
        PixelFormat format;
        for (Channel c : ids) format.addChannel(c, type);
        if (alpha) format.addChannel(Alpha, type);
        // Opaque but for a corner, so most tiles take the opaque paths.
        PixelPlane src = noisyPlane<T>(rng, format, ids, alpha, sw, sh, 3);
        const double angle = rng.chance(0.3) ? 0.0 : rng.uniformReal(-3.2, 3.2);
        const double sc = std::vector<double>{0.45, 0.8, 1.0, 1.6, 2.0, 2.7}[size_t(rng.uniform(0, 5))];
        const int dw = std::max(1, int(sw / sc) + rng.uniform(-2, 3)), dh = std::max(1, int(sh / sc) + rng.uniform(-2, 3));
        DAffineTransform m = DAffineTransform::translation(-dw / 2.0, -dh / 2.0) * DAffineTransform::rotation(angle) *
                             DAffineTransform::scaling(sc, sc * rng.uniformReal(0.9, 1.1)) *
                             DAffineTransform::translation(sw / 2.0 + rng.uniformReal(-1, 1), sh / 2.0 + rng.uniformReal(-1, 1));
        PixelFormat dstFormat;
        for (Channel c : ids) dstFormat.addChannel(c, type);
        const bool dstAlpha = rng.chance(0.3);
        if (dstAlpha) dstFormat.addChannel(Alpha, type);
        for (int kernel = 0; kernel < 2; ++kernel) {
            std::vector<std::vector<T>> results[2];
            for (int fast = 0; fast < 2; ++fast) {
                pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fastPaths = fast == 1; });
                PixelPlane dst(dstFormat, ISize(dw, dh));
                if (kernel == 0) bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr);
                else bicubicTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr);
                for (Channel c : dst.channelSet(FilterAll)) results[fast].push_back(samples<T>(*dst.channelReadOnly(c)));
            }
            pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fastPaths = true; });
            ASSERT_EQ(results[0].size(), results[1].size());
            for (size_t c = 0; c < results[0].size(); ++c)
                ASSERT_EQ(std::memcmp(results[0][c].data(), results[1][c].data(), results[0][c].size() * sizeof(T)), 0)
                    << "seed " << seed << " round " << round << " kernel " << kernel << " channel " << c << " of "
                    << ids.size() << (alpha ? " +alpha " : " ") << sw << "x" << sh << " -> " << dw << "x" << dh
                    << " angle " << angle << " scale " << sc;
        }
    }
}

}  // namespace

namespace {

// Reductions by 2 (and 4) on the box grid and off it: the boxes taken straight from the tiles give
// the bits of the copied blocks and the per-pixel paths, for channels and for planes of one, three
// and four channels with and without alpha, sizes around the tile side.
template <typename T>
void checkHalvingMaps(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const std::vector<Channel> sets[] = {{Gray}, {Red, Green, Blue}, {Cyan, Magenta, Yellow, Black}};
    const int sides[] = {1, 2, 63, 64, 65, 127, 128, 129, 300, 520};
    const double shifts[] = {0.0, 0.0, 1.0, 2.0, -3.0, 0.5, 0.25};
    for (int round = 0; round < 30; ++round) {
        const int sw = sides[round % 10], sh = rng.chance(0.6) ? sw : sides[rng.uniform(0, 9)];
        const double f = round % 7 == 6 ? 4.0 : 2.0;
        const int dw = std::max(1, int(std::ceil(sw / f))), dh = std::max(1, int(std::ceil(sh / f)));
        DAffineTransform m = DAffineTransform::scaling(f, f);
        m.m31 = shifts[rng.uniform(0, 6)];
        m.m32 = shifts[rng.uniform(0, 6)];
        const std::vector<Channel>& ids = sets[size_t(rng.uniform(0, 2))];
        const bool alpha = rng.chance(0.3);
        PixelFormat format;
        for (Channel c : ids) format.addChannel(c, type);
        if (alpha) format.addChannel(Alpha, type);
        PixelPlane src = noisyPlane<T>(rng, format, ids, alpha, sw, sh, 4);
        std::vector<std::vector<T>> results[2];
        for (int fast = 0; fast < 2; ++fast) {
            pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fastPaths = fast == 1; });
            PixelPlane dst(format, ISize(dw, dh));
            bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr);
            for (Channel c : dst.channelSet(FilterAll)) results[fast].push_back(samples<T>(*dst.channelReadOnly(c)));
            DataChannel one(ISize(dw, dh), type);
            bilinearTransform<T>(*src.channelReadOnly(ids[0]), one, one.bounds(), m, nullptr, T(3));
            results[fast].push_back(samples<T>(one));
        }
        pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fastPaths = true; });
        ASSERT_EQ(results[0].size(), results[1].size());
        for (size_t c = 0; c < results[0].size(); ++c)
            ASSERT_EQ(std::memcmp(results[0][c].data(), results[1][c].data(), results[0][c].size() * sizeof(T)), 0)
                << "seed " << seed << " round " << round << " result " << c << " of " << ids.size() << (alpha ? " +alpha " : " ")
                << sw << "x" << sh << " scale " << f << " shift " << m.m31 << "," << m.m32;
    }
}

}  // namespace

namespace {

// One map of the table: a name and the map from destination to source for the sizes given.
struct MapCase {
    const char* name;
    DAffineTransform (*make)(int sw, int sh, int dw, int dh);
    double shrink = 1.0;  // the destination's sides are the source's divided by this
};

DAffineTransform aboutCentres(int sw, int sh, int dw, int dh, double degrees, double sx, double sy, double ox, double oy)
{
    return DAffineTransform::translation(-dw / 2.0, -dh / 2.0) * DAffineTransform::rotation(degrees * M_PI / 180.0) *
           DAffineTransform::scaling(sx, sy) * DAffineTransform::translation(sw / 2.0 + ox, sh / 2.0 + oy);
}

const MapCase kMapCases[] = {
    {"rotate 30", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, 30, 1, 1, 0, 0); }},
    {"rotate -17 shifted", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, -17, 1, 1, 0.37, -0.81); }},
    {"rotate 3", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, 3, 1, 1, 0.5, 0.25); }},
    {"rotate 45", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, 45, 1, 1, 0.125, 0); }},
    {"rotate 90", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, 90, 1, 1, 0, 0.5); }},
    {"rotate 180", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, 180, 1, 1, 0.3, 0.3); }},
    {"rotate 10 enlarge", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, 10, 0.8, 0.8, 0, 0); }},
    {"rotate 20 reduce 2.5", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, 20, 2.5, 2.5, 0, 0); }, 2.5},
    {"rotate -40 reduce 2", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, -40, 2, 2, 0.5, 0.5); }, 2},
    {"rotate 15 reduce 3.4", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, 15, 3.4, 3.4, 0.2, 0); }, 3.4},
    {"rotate 25 scale 0.37 x 1.3", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, 25, 0.37, 1.3, 0, 0); }},
    {"flip x rotate 25", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, 25, -1, 1, 0, 0); }},
    {"flip y rotate -60", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, -60, 1, -1, 0.2, 0); }},
    {"shear x", [](int sw, int sh, int dw, int dh) {
         DAffineTransform m = aboutCentres(sw, sh, dw, dh, 0, 1, 1, 0, 0);
         m.m21 = 0.3;
         return m;
     }},
    {"shear both", [](int sw, int sh, int dw, int dh) {
         DAffineTransform m = aboutCentres(sw, sh, dw, dh, 0, 1.1, 0.9, 0.25, 0);
         m.m21 = -0.45;
         m.m12 = 0.2;
         return m;
     }},
    {"translate by fractions", [](int sw, int sh, int dw, int dh) { return aboutCentres(sw, sh, dw, dh, 0, 1, 1, 0.3, -0.7); }},
};

// Rotated, sheared, scaled, flipped and shifted maps over a table of sizes, every sample type,
// planes of one, three and four channels with and without source and destination alpha, and the
// channel form: the sixteen- and eight-pixel runs, the per-pixel loop of the stepped path and the
// general per-pixel loops give the same bits.
template <typename T>
void checkGatheredRows(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const std::vector<Channel> sets[] = {{Gray}, {Red, Green, Blue}, {Cyan, Magenta, Yellow, Black}};
    // The largest side only for reductions, whose inner destination tiles need large sources.
    const int sides[] = {1, 63, 64, 65, 130, 257, 700};
    int round = 0;
    for (int side : sides)
        for (const MapCase& mc : kMapCases) {
            if (side == 700 && mc.shrink == 1.0) continue;
            ++round;
            const std::vector<Channel>& ids = sets[size_t(round % 3)];
            const bool alpha = round % 4 == 1, dstAlpha = round % 5 == 2;
            const int sw = side, sh = round % 2 ? side : std::max(1, side - 1);
            const int dw = std::max(1, int((round % 3 == 2 ? side + 7 : side) / mc.shrink)), dh = std::max(1, int(sh / mc.shrink));
            PixelFormat format, dstFormat;
            for (Channel c : ids) format.addChannel(c, type), dstFormat.addChannel(c, type);
            if (alpha) format.addChannel(Alpha, type);
            if (dstAlpha) dstFormat.addChannel(Alpha, type);
            const PixelPlane src = noisyPlane<T>(rng, format, ids, alpha, sw, sh, 3);
            const DAffineTransform m = mc.make(sw, sh, dw, dh);
            // A destination rectangle that pokes out of the destination now and then.
            const IRect rect = round % 7 == 3 ? IRect(-5, 3, dw - 2, dh + 4) : IRect(0, 0, dw, dh);
            const T fill = T(std::is_same_v<T, float> ? T(0.5) : T(7));
            // Forms: the default, eight pixels at a time (no AVX-512), the per-pixel loop of the
            // stepped path, the general loops.
            std::vector<std::vector<T>> results[4];
            for (int form = 0; form < 4; ++form) {
                pyramidPathOptions.change([&](PyramidPathOptions& o) {
                    o.wideRows = form == 0;
                    o.gatheredRows = form <= 1;
                    o.fastPaths = form != 3;
                });
                PixelPlane dst(dstFormat, ISize(dw, dh));
                bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, nullptr, nullptr);
                for (Channel c : dst.channelSet(FilterAll)) results[form].push_back(samples<T>(*dst.channelReadOnly(c)));
                // The channel form of the first channel, with a fill.
                DataChannel one(ISize(dw, dh), type);
                bilinearTransform<T>(*src.channelReadOnly(ids[0]), one, rect, m, nullptr, fill);
                results[form].push_back(samples<T>(one));
            }
            pyramidPathOptions.change([&](PyramidPathOptions& o) {
                o.wideRows = true;
                o.gatheredRows = true;
                o.fastPaths = true;
            });
            ASSERT_TRUE(sameAsTheFirstForm<T>(results, 4))
                << "seed " << seed << " " << mc.name << " of " << ids.size() << " channels"
                << (alpha ? " +alpha" : "") << (dstAlpha ? " +dst alpha " : " ") << sw << "x" << sh << " -> " << dw
                << "x" << dh;
        }
}

}  // namespace

TEST(BilinearTransform, GatheredRowsGiveTheSameBitsAsPerPixelLoops)
{
    checkGatheredRows<uint8_t>(141);
    checkGatheredRows<uint16_t>(142);
    checkGatheredRows<float>(143);
}

namespace {

// The bicubic rows of opaque plane pieces (sixteen and eight pixels a step) against the per-pixel
// loop of the stepped path: rotated, sheared, scaled, flipped and shifted maps over a table of
// sizes, every sample type, planes of one, three and four channels with and without source alpha
// (opaque but for a corner) and destination alpha, destination rectangles poking out of the
// destination now and then.
template <typename T>
void checkCubicSteppedRows(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const std::vector<Channel> sets[] = {{Gray}, {Red, Green, Blue}, {Cyan, Magenta, Yellow, Black}};
    const int sides[] = {1, 4, 63, 64, 65, 130, 257, 700};
    int round = 0;
    for (int side : sides)
        for (const MapCase& mc : kMapCases) {
            if (side == 700 && mc.shrink == 1.0) continue;
            ++round;
            const std::vector<Channel>& ids = sets[size_t(round % 3)];
            const bool alpha = round % 4 == 1, dstAlpha = round % 5 == 2;
            const int sw = side, sh = round % 2 ? side : std::max(1, side - 1);
            const int dw = std::max(1, int((round % 3 == 2 ? side + 7 : side) / mc.shrink)), dh = std::max(1, int(sh / mc.shrink));
            PixelFormat format, dstFormat;
            for (Channel c : ids) format.addChannel(c, type), dstFormat.addChannel(c, type);
            if (alpha) format.addChannel(Alpha, type);
            if (dstAlpha) dstFormat.addChannel(Alpha, type);
            const PixelPlane src = noisyPlane<T>(rng, format, ids, alpha, sw, sh, 3);
            const DAffineTransform m = mc.make(sw, sh, dw, dh);
            const IRect rect = round % 7 == 3 ? IRect(-5, 3, dw - 2, dh + 4) : IRect(0, 0, dw, dh);
            // Forms: the default (sixteen pixels a step where the processor has AVX-512), eight
            // pixels a step, the per-pixel loop.
            std::vector<std::vector<T>> results[3];
            for (int form = 0; form < 3; ++form) {
                pyramidPathOptions.change([&](PyramidPathOptions& o) {
                    o.wideRows = form == 0;
                    o.cubicSteppedRows = form <= 1;
                });
                PixelPlane dst(dstFormat, ISize(dw, dh));
                bicubicTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, nullptr, nullptr);
                for (Channel c : dst.channelSet(FilterAll)) results[form].push_back(samples<T>(*dst.channelReadOnly(c)));
            }
            pyramidPathOptions.change([&](PyramidPathOptions& o) {
                o.wideRows = true;
                o.cubicSteppedRows = true;
            });
            ASSERT_TRUE(sameAsTheFirstForm<T>(results, 3))
                << "seed " << seed << " " << mc.name << " of " << ids.size() << " channels" << (alpha ? " +alpha" : "")
                << (dstAlpha ? " +dst alpha " : " ") << sw << "x" << sh << " -> " << dw << "x" << dh;
        }
}

}  // namespace

TEST(BicubicTransform, OpaquePlaneRowsGiveTheSameBitsAsThePerPixelLoop)
{
    checkCubicSteppedRows<uint8_t>(161);
    checkCubicSteppedRows<uint16_t>(162);
    checkCubicSteppedRows<float>(163);
}

namespace {

// The channel form's bicubic eight-pixel runs of rotated, sheared, scaled and flipped maps against
// the per-pixel loop, over sizes around the tile side, every sample type (floats limited and
// not), with a fill, destination rectangles poking out of the destination now and then.
template <typename T>
void checkCubicEights(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const int sides[] = {1, 4, 63, 64, 65, 130, 257, 700};
    int round = 0;
    for (int side : sides)
        for (const MapCase& mc : kMapCases) {
            if (side == 700 && mc.shrink == 1.0) continue;
            ++round;
            const int sw = side, sh = round % 2 ? side : std::max(1, side - 1);
            const int dw = std::max(1, int((round % 3 == 2 ? side + 7 : side) / mc.shrink)), dh = std::max(1, int(sh / mc.shrink));
            PixelFormat format;
            format.addChannel(Gray, type);
            const PixelPlane src = noisyPlane<T>(rng, format, {Gray}, false, sw, sh, 3);
            const DAffineTransform m = mc.make(sw, sh, dw, dh);
            const IRect rect = round % 7 == 3 ? IRect(-5, 3, dw - 2, dh + 4) : IRect(0, 0, dw, dh);
            const T fill = T(std::is_same_v<T, float> ? T(0.5) : T(7));
            const bool clamp = !std::is_same_v<T, float> || round % 2 == 0;
            std::vector<std::vector<T>> results[2];
            for (int form = 0; form < 2; ++form) {
                pyramidPathOptions.change([&](PyramidPathOptions& o) { o.gatheredRows = form == 0; });
                DataChannel one(ISize(dw, dh), type);
                bicubicTransform<T>(*src.channelReadOnly(Gray), one, rect, m, nullptr, fill, clamp);
                results[form].push_back(samples<T>(one));
            }
            pyramidPathOptions.change([&](PyramidPathOptions& o) { o.gatheredRows = true; });
            ASSERT_TRUE(sameAsTheFirstForm<T>(results, 2))
                << "seed " << seed << " " << mc.name << " " << sw << "x" << sh << " -> " << dw << "x" << dh;
        }
}

}  // namespace

TEST(BicubicTransform, ChannelEightPixelRunsGiveTheSameBitsAsThePerPixelLoop)
{
    checkCubicEights<uint8_t>(151);
    checkCubicEights<uint16_t>(152);
    checkCubicEights<float>(153);
}

namespace {

// Nearest neighbour through the per-tile offset tables against the per-pixel walk: rotations,
// scales up and down (odd ratios too), flips, shears and translations by fractions, over sizes
// around the tile side, for channels and for three-channel planes with and without alpha (in the
// source and in the destination), destination rectangles poking out of the destination.
template <typename T>
void checkNearestOffsets(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const int sides[] = {1, 63, 64, 65, 130, 257};
    struct Map {
        double angle, sx, sy, shear, dx, dy;
    };
    const Map maps[] = {{30, 1, 1, 0, 0, 0},      {-73, 1, 1, 0, 0.3, -0.7}, {180, 1, 1, 0, 0, 0},  {0, 2, 2, 0, 0, 0},
                        {0, 0.5, 0.5, 0, 0.5, 0}, {0, 0.7, 0.7, 0, 0, 0},    {0, 3, 3, 0, -0.3, 0.3}, {0, -1, 1, 0, 0, 0},
                        {0, 1, -2, 0, 0.7, 0},    {12, 1.3, 0.8, 0.4, 0, 0}, {0, 1, 1, 0, -0.7, 0.7}, {90, 0.45, 0.45, 0, 0, 0}};
    for (int sw : sides)
        for (const Map& mp : maps) {
            const int sh = sides[size_t(rng.uniform(0, 5))];
            const int dw = std::max(1, int(std::ceil(sw / std::fabs(mp.sx)))), dh = std::max(1, int(std::ceil(sh / std::fabs(mp.sy))));
            DAffineTransform shear;
            shear.m21 = mp.shear;
            const DAffineTransform m = DAffineTransform::translation(-dw / 2.0, -dh / 2.0) *
                                       DAffineTransform::rotation(mp.angle * M_PI / 180.0) * shear *
                                       DAffineTransform::scaling(mp.sx, mp.sy) *
                                       DAffineTransform::translation(sw / 2.0 + mp.dx, sh / 2.0 + mp.dy);
            const IRect rect = rng.chance(0.6) ? IRect(0, 0, dw, dh) : rng.rect(IRect(0, 0, dw, dh), 8);
            const bool alpha = rng.chance(0.4), dstAlpha = rng.chance(0.4);
            PixelFormat format, dstFormat;
            for (Channel c : {Red, Green, Blue}) {
                format.addChannel(c, type);
                dstFormat.addChannel(c, type);
            }
            if (alpha) format.addChannel(Alpha, type);
            if (dstAlpha) dstFormat.addChannel(Alpha, type);
            const PixelPlane src = noisyPlane<T>(rng, format, {Red, Green, Blue}, alpha, sw, sh, 3);
            const T fills[3] = {T(1), T(2), T(3)};
            std::vector<std::vector<T>> results[2];
            for (int fast = 0; fast < 2; ++fast) {
                pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fastPaths = fast == 1; });
                PixelPlane dst(dstFormat, ISize(dw, dh));
                const bool done = nearestTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, nullptr, dstAlpha ? nullptr : fills);
                EXPECT_TRUE(done);
                for (Channel c : dst.channelSet(FilterAll)) results[fast].push_back(samples<T>(*dst.channelReadOnly(c)));
                DataChannel one(ISize(dw, dh), type);
                const T start = T(5);
                one.fillRect(one.bounds(), &start);
                EXPECT_TRUE(nearestTransform<T>(*src.channelReadOnly(Green), one, rect, m, nullptr, T(9)));
                results[fast].push_back(samples<T>(one));
            }
            pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fastPaths = true; });
            ASSERT_EQ(results[0].size(), results[1].size());
            for (size_t c = 0; c < results[0].size(); ++c)
                ASSERT_EQ(std::memcmp(results[0][c].data(), results[1][c].data(), results[0][c].size() * sizeof(T)), 0)
                    << "seed " << seed << " result " << c << (alpha ? " +alpha" : "") << (dstAlpha ? " dst alpha " : " ") << sw
                    << "x" << sh << " -> " << dw << "x" << dh << " angle " << mp.angle << " scale " << mp.sx << "," << mp.sy
                    << " shear " << mp.shear << " shift " << mp.dx << "," << mp.dy;
        }
}

}  // namespace

TEST(NearestTransform, OffsetTablesGiveTheSameBitsAsThePerPixelWalk)
{
    for (bool vector : {true, false}) {
        pyramidPathOptions.change([&](PyramidPathOptions& o) { o.vectorOffsets = vector; });
        checkNearestOffsets<uint8_t>(141);
        checkNearestOffsets<uint16_t>(142);
        checkNearestOffsets<float>(143);
    }
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.vectorOffsets = true; });
}

namespace {

// Turns the nearest-neighbour paths of the rotated maps on (the widest forms, samples straight
// from the source tiles, the fill in the parts) or off (the forms before them: four-row offset
// tables, copied blocks, samples one by one, the fill on the caller first).
void useWideNearest(bool on)
{
    pyramidPathOptions.change([&](PyramidPathOptions& o) {
        o.wideOffsets = on;
        o.wideGathers = on;
        o.tileTaps = on;
        o.fillInParts = on;
    });
}

// Nearest neighbour in its widest forms against the forms before them, over a table of cases:
// sides around the tile side and one large, rotations about the centre by 30, 90, -45 and a
// hundredth of a degree, shifts by fractions and by halves (centres on the edges), whole, partial and offset rectangles,
// destinations that are not blank, fills of one value per channel or one for all (infinite ones
// among the floats), planes of one, three and four channels with and without source and
// destination alpha (source tiles of one value now and then), the channel form, on 1, 3 and 5
// threads; then a call stopped before it starts, on one thread.
template <typename T>
void checkWideNearest(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const std::vector<Channel> sets[] = {{Gray}, {Red, Green, Blue}, {Cyan, Magenta, Yellow, Black}};
    const int sides[] = {1, 2, 63, 64, 65, 127, 129, 1030};
    // Rotations about the centre, then shifts (angle 0): by fractions, and by halves, which
    // put pixel centres exactly on the source's edges.
    struct Map {
        double angle, dx, dy;
    };
    const Map maps[] = {{30.0, 0, 0}, {90.0, 0, 0}, {-45.0, 0, 0}, {0.01, 0, 0}, {0.0, 0.3, -0.6}, {0.0, 0.5, 0.5}, {0.0, -0.5, -0.5}};
    const int threadCounts[] = {1, 3, 5};
    const int previousThreads = workThreadCount();
    const T inf = std::numeric_limits<T>::has_infinity ? std::numeric_limits<T>::infinity() : T(200);
    int round = 0;
    for (int side : sides)
        for (const Map& map : maps) {
            const double angle = map.angle;
            ++round;
            if (side == 1030 && round % 2 == 0) continue;  // the large side with a few maps only
            const int sw = side, sh = round % 3 == 0 ? std::max(1, side - 2) : side;
            const int dw = sw + (round % 4 == 1 ? 3 : 0), dh = sh;
            const double cx = dw / 2.0, cy = dh / 2.0;
            const DAffineTransform m = angle == 0.0 ? DAffineTransform::translation(map.dx, map.dy)
                                                    : DAffineTransform::translation(-cx, -cy) *
                                                          DAffineTransform::rotation(angle * M_PI / 180.0) *
                                                          DAffineTransform::translation(sw / 2.0, sh / 2.0);
            const IRect rect = round % 5 == 1 ? IRect(-3, 5, dw - 7, dh + 4)
                                              : (round % 5 == 3 ? rng.rect(IRect(0, 0, dw, dh), 8) : IRect(0, 0, dw, dh));
            const std::vector<Channel>& ids = sets[size_t(round % 3)];
            const bool alpha = round % 4 == 2, dstAlpha = round % 5 == 2;
            PixelFormat format, dstFormat;
            for (Channel c : ids) format.addChannel(c, type), dstFormat.addChannel(c, type);
            if (alpha) format.addChannel(Alpha, type);
            if (dstAlpha) dstFormat.addChannel(Alpha, type);
            PixelPlane src = noisyPlane<T>(rng, format, ids, alpha, sw, sh, 3);
            if (round % 2 == 0) {
                const T flat = T(std::is_same_v<T, float> ? T(0.1) : T(77));
                for (Channel c : ids) src.channelReadWrite(c)->fillRect(IRect(0, 64, 192, 192), &flat);
            }
            const T one = round % 7 == 3 ? inf : T(9);
            const T fills[4] = {one, round % 2 ? one : T(2), round % 2 ? one : T(3), round % 2 ? one : T(4)};
            const int threads = threadCounts[size_t(round) % 3];
            // Forms: the widest; the forms before; the AVX-512 tables and gathers from copied blocks
            // (the widest and the last with the AVX2 gathers where the processor lacks AVX-512).
            std::vector<std::vector<T>> results[3];
            for (int form = 0; form < 3; ++form) {
                setWorkThreadCount(form == 1 ? 1 : threads);
                useWideNearest(form != 1);
                pyramidPathOptions.change([&](PyramidPathOptions& o) {
                    o.tileTaps = form == 0;
                    o.avx2Gathers = form != 1;
                });
                PixelPlane dst(dstFormat, ISize(dw, dh));
                for (Channel c : dst.channelSet(FilterAll)) {
                    const T start = T(std::is_same_v<T, float> ? T(0.125) : T(3));
                    dst.channelReadWrite(c)->fillRect(dst.bounds(), &start);
                }
                EXPECT_TRUE((nearestTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, nullptr, round % 6 ? fills : nullptr)));
                for (Channel c : dst.channelSet(FilterAll)) results[form].push_back(samples<T>(*dst.channelReadOnly(c)));
                DataChannel single(ISize(dw, dh), type);
                const T start = T(5);
                single.fillRect(single.bounds(), &start);
                EXPECT_TRUE(nearestTransform<T>(*src.channelReadOnly(ids[0]), single, rect, m, nullptr, one));
                results[form].push_back(samples<T>(single));
            }
            setWorkThreadCount(previousThreads);
            useWideNearest(true);
            pyramidPathOptions.change([](PyramidPathOptions& o) { o.avx2Gathers = PyramidPathOptions{}.avx2Gathers; });
            ASSERT_TRUE(sameAsTheFirstForm<T>(results, 3))
                << "seed " << seed << " of " << ids.size() << " channels" << (alpha ? " +alpha" : "")
                << (dstAlpha ? " +dst alpha " : " ") << sw << "x" << sh << " -> " << dw << "x" << dh << " angle " << angle
                << " shift " << map.dx << "," << map.dy << " on " << threads << " threads";
        }

    // Stopped before it starts, on one thread: the first tile mapped, the rest of the rectangle
    // the fill, the rest of the destination as it was. On three threads: each pixel of the
    // rectangle the fill or what the whole call gives it.
    PixelFormat format;
    for (Channel c : {Red, Green, Blue}) format.addChannel(c, type);
    const PixelPlane src = noisyPlane<T>(rng, format, {Red, Green, Blue}, false, 300, 200, 3);
    const DAffineTransform m = DAffineTransform::translation(-150, -100) * DAffineTransform::rotation(0.5) *
                               DAffineTransform::translation(150, 100);
    const IRect rect(5, 3, 290, 200);
    const T fills[3] = {T(11), T(22), T(33)};
    const auto run = [&](bool wide, int threads, bool stopped) {
        setWorkThreadCount(threads);
        useWideNearest(wide);
        PixelPlane dst(format, ISize(300, 200));
        const T start = T(3);
        for (Channel c : {Red, Green, Blue}) dst.channelReadWrite(c)->fillRect(dst.bounds(), &start);
        ProgressData stop;
        stop.setStop(true);
        EXPECT_EQ((nearestTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, stopped ? &stop : nullptr, fills)), !stopped);
        setWorkThreadCount(previousThreads);
        useWideNearest(true);
        std::vector<std::vector<T>> out;
        for (Channel c : {Red, Green, Blue}) out.push_back(samples<T>(*dst.channelReadOnly(c)));
        return out;
    };
    const std::vector<std::vector<T>> results[2] = {run(true, 1, true), run(false, 1, true)};
    ASSERT_TRUE(sameAsTheFirstForm<T>(results, 2)) << "seed " << seed << " stopped";
    const auto whole = run(true, 3, false), stopped = run(true, 3, true);
    ASSERT_TRUE(fillOrMapped<T>(stopped, whole, fills, rect, 300, 200, T(3)));
}

}  // namespace

TEST(NearestTransform, WideFormsGiveTheBitsOfTheFormsBefore)
{
    checkWideNearest<uint8_t>(221);
    checkWideNearest<uint16_t>(222);
    checkWideNearest<float>(223);
}

namespace {

// The map x -> 2x over a table of source sizes around the tile side (odd ones too), destination
// sizes of half the source, rounded down and up, and reaching past it, destination rectangles
// poking out on the left and top, planes of one, three and four channels with and without source
// and destination alpha, fills (one not finite), blocks of one value, one thread and many: the
// fused rows (AVX-512 and AVX2 where present, and plain), the earlier fast paths and the general loops give the same bits.
template <typename T>
void checkHalfRows(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const std::vector<Channel> sets[] = {{Gray}, {Red, Green, Blue}, {Cyan, Magenta, Yellow, Black}};
    const int sides[] = {1, 2, 3, 5, 63, 64, 65, 127, 128, 130, 257, 300, 520};
    const int previousThreads = workThreadCount();
    int round = 0;
    for (int sw : sides)
        for (int k = 0; k < 3; ++k, ++round) {
            const int sh = sides[size_t(round * 5 + 3) % std::size(sides)];
            const int dw = k == 0 ? sw / 2 : (k == 1 ? (sw + 1) / 2 : sw / 2 + 5);
            const int dh = k == 0 ? sh / 2 : (k == 1 ? (sh + 1) / 2 : sh / 2 + 3);
            if (dw < 1 || dh < 1) continue;
            const std::vector<Channel>& ids = sets[size_t(round % 3)];
            const bool alpha = round % 4 == 1, dstAlpha = round % 5 == 2;
            PixelFormat format, dstFormat;
            for (Channel c : ids) format.addChannel(c, type), dstFormat.addChannel(c, type);
            if (alpha) format.addChannel(Alpha, type);
            if (dstAlpha) dstFormat.addChannel(Alpha, type);
            PixelPlane src = noisyPlane<T>(rng, format, ids, alpha, sw, sh, 3);
            // Whole source tiles of one value (whose means a float sum does not give back exactly).
            if (round % 2 == 0) {
                const T flat = T(std::is_same_v<T, float> ? T(0.1) : T(77));
                for (Channel c : ids) src.channelReadWrite(c)->fillRect(IRect(0, 64, 256, 192), &flat);
            }
            const IRect rect = round % 4 == 3 ? IRect(3, -2, dw - 1, dh + 5) : IRect(0, 0, dw, dh);
            const T nan = std::numeric_limits<T>::quiet_NaN();
            const T fills[4] = {T(1), T(2), round % 6 == 5 ? nan : T(3), T(4)};
            const T fill = round % 6 == 1 ? nan : T(std::is_same_v<T, float> ? T(0.5) : T(7));
            const DAffineTransform m = DAffineTransform::scaling(2.0, 2.0);
            // Forms: the fused rows in their widest form on many threads and on one, at most
            // AVX2, plain; the earlier fast paths; the general loops; at most AVX2 with the parts
            // of tiles on the plain rows (the path before the AVX2 part rows); the widest form
            // with the last column and row of even sources on the general paths (the path before
            // the repeated last boxes); at most AVX2 with the whole-tile rows' loops (the form
            // before their unrolled loops).
            std::vector<std::vector<T>> results[9];
            for (int form = 0; form < 9; ++form) {
                setWorkThreadCount(form == 1 ? 1 : 4);
                pyramidPathOptions.change([&](PyramidPathOptions& o) { o.halfRowForm = form == 2 || form == 6 || form == 8 ? HalfBilinear::AVX2Rows : (form == 3 ? HalfBilinear::PlainRows : HalfBilinear::BestRows); });
                pyramidPathOptions.change([&](PyramidPathOptions& o) {
                    o.halfRows = form <= 3 || form >= 6;
                    o.fastPaths = form != 5;
                    o.halfPartRows = form != 6;
                    o.halfEdgeRows = form != 7;
                    o.halfUnrolledRows = form != 8;
                });
                PixelPlane dst(dstFormat, ISize(dw, dh));
                EXPECT_TRUE((bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, nullptr, round % 3 ? fills : nullptr)));
                for (Channel c : dst.channelSet(FilterAll)) results[form].push_back(samples<T>(*dst.channelReadOnly(c)));
                DataChannel one(ISize(dw, dh), type);
                EXPECT_TRUE(bilinearTransform<T>(*src.channelReadOnly(ids[0]), one, rect, m, nullptr, fill));
                results[form].push_back(samples<T>(one));
            }
            setWorkThreadCount(previousThreads);
            pyramidPathOptions.change([&](PyramidPathOptions& o) { o.halfRowForm = HalfBilinear::BestRows; });
            pyramidPathOptions.change([&](PyramidPathOptions& o) {
                o.halfRows = true;
                o.fastPaths = true;
                o.halfPartRows = true;
                o.halfEdgeRows = true;
                o.halfUnrolledRows = true;
            });
            ASSERT_TRUE(sameAsTheFirstForm<T>(results, 9))
                << "seed " << seed << " of " << ids.size() << " channels"
                << (alpha ? " +alpha" : "") << (dstAlpha ? " +dst alpha " : " ") << sw << "x" << sh << " -> " << dw
                << "x" << dh;
        }
}

// The fused rows against the formula computed here: box means of 2 x 2 (integers truncated,
// floats summed in float64), weights 9/16, 3/16, 3/16, 1/16; integers exactly rounded half up,
// floats within a few units of the last place of float64.
template <typename T>
void checkHalfRowsFormula(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    for (int side : {4, 6, 64, 66, 128, 130, 258}) {
        const int sw = side, sh = side == 66 ? 130 : side;
        const std::vector<T> v = noise<T>(rng, sw, sh);
        const DataChannel src = channelOf<T>(sw, sh, v);
        DataChannel dst(ISize(sw / 2, sh / 2), type);
        bilinearTransform<T>(src, dst, dst.bounds(), DAffineTransform::scaling(2.0, 2.0), nullptr, T(0));
        const std::vector<T> out = samples<T>(dst);
        const auto box = [&](int i, int j) {
            const auto at = [&](int x, int y) { return double(v[size_t(y) * size_t(sw) + size_t(x)]); };
            const double s = at(2 * i, 2 * j) + at(2 * i + 1, 2 * j) + at(2 * i, 2 * j + 1) + at(2 * i + 1, 2 * j + 1);
            return std::is_same_v<T, float> ? s / 4.0 : std::floor(s / 4.0);
        };
        for (int y = 0; 2 * y + 4 <= sh; ++y)
            for (int x = 0; 2 * x + 4 <= sw; ++x) {
                const double sum = 9 * box(x, y) + 3 * box(x + 1, y) + 3 * box(x, y + 1) + box(x + 1, y + 1);
                const T got = out[size_t(y) * size_t(sw / 2) + size_t(x)];
                if constexpr (std::is_same_v<T, float>)
                    ASSERT_NEAR(got, sum / 16.0, 1e-6) << side << " at " << x << "," << y;
                else
                    ASSERT_EQ(got, T(std::floor((sum + 8.0) / 16.0))) << side << " at " << x << "," << y;
            }
    }
}

// One tile part of the fused x0.5 rows, every width 1 to 64 at several left edges and heights
// (so each run length and each register's last few lanes occur), with extreme samples among the
// noise: the rows the processor's widest form takes, the AVX2 rows (the whole-tile rows unrolled
// and in their loops) and the plain rows give the same bits. The samples outside the part keep
// what the destination tile held.
template <typename T>
void checkHalfPartRows(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    constexpr int kTile = 64;
    const int sw = 5 * kTile + 2, sh = 4 * kTile + 6;
    std::vector<T> v = noise<T>(rng, sw, sh);
    for (size_t i = 0; i < v.size(); i += 7) v[i] = i % 2 ? T(0) : (std::is_same_v<T, float> ? T(1) : std::numeric_limits<T>::max());
    const DataChannel src = channelOf<T>(sw, sh, v);
    const HalfBilinear::RowForm forms[4] = {HalfBilinear::BestRows, HalfBilinear::AVX2Rows, HalfBilinear::AVX2Rows,
                                            HalfBilinear::PlainRows};
    for (int width = 1; width <= kTile; ++width)
        for (int left : {0, 1, 6, 31, 63})
            for (int tx : {0, 1}) {
                if (left + width > kTile) continue;
                const int height = 1 + (width * 7 + left) % kTile, top = (width + left) % (kTile - height + 1);
                const RectT<int> part(tx * kTile + left, kTile + top, tx * kTile + left + width, kTile + top + height);
                std::vector<T> out[4];
                for (int f = 0; f < 4; ++f) {
                    pyramidPathOptions.change([&](PyramidPathOptions& o) {
                        o.halfRowForm = forms[f];
                        o.halfUnrolledRows = f != 2;
                    });
                    HalfBilinear::TileReduction<T> rows;
                    ASSERT_TRUE(rows.open(src, part));
                    out[f].assign(size_t(kTile * kTile), T(5));
                    rows.run(out[f].data());
                }
                pyramidPathOptions.change([&](PyramidPathOptions& o) {
                    o.halfRowForm = HalfBilinear::BestRows;
                    o.halfUnrolledRows = true;
                });
                for (int f = 0; f < 3; ++f)
                    ASSERT_EQ(0, std::memcmp(out[f].data(), out[3].data(), out[3].size() * sizeof(T)))
                        << "form " << f << " part at " << left << "," << top << " of " << width << " x " << height
                        << " in tile column " << tx << " (seed " << seed << ")";
            }
}

}  // namespace

namespace {

// Axis-aligned maps (no rotation or shear) over a table of cases: source sides around the tile
// side and one large, scale factors 2, 3, 1.37 and 0.8 (and flips of them), whole and fractional
// offsets, whole and partial destination rectangles (poking out of the destination now and then),
// channels with a fill and planes of one, three and four channels with and without source and
// destination alpha, on one thread and on four: the sixteen- and eight-pixel rows, the paths they
// replace (exact integer rows, four-pixel float rows) and the per-pixel mapping give the same bits.
template <typename T>
void checkScaledRows(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const std::vector<Channel> sets[] = {{Gray}, {Red, Green, Blue}, {Cyan, Magenta, Yellow, Black}};
    const int sides[] = {1, 2, 63, 64, 65, 127, 129, 600};
    // Destination to source: enlargements by 2, 3, 1.37 and a reduction to 0.8, some flipped.
    const double factors[] = {0.5, 1.0 / 3.0, 1.0 / 1.37, 1.25, -0.5, -1.0 / 1.37};
    const double offsets[] = {0.0, 0.25, -0.375, 0.3, -1.7};
    const int previousThreads = workThreadCount();
    int round = 0;
    for (int side : sides)
        for (double f : factors) {
            ++round;
            // The large side with a few factors only, to keep the run short.
            if (side == 600 && round % 3 != 0) continue;
            const int sw = side, sh = round % 2 ? side : std::max(1, side - 1 - round % 3);
            const double fy = round % 4 == 3 ? factors[size_t(round) % std::size(factors)] : f;
            const int dw = std::max(1, int(std::ceil(sw / std::fabs(f)))), dh = std::max(1, int(std::ceil(sh / std::fabs(fy))));
            DAffineTransform m = DAffineTransform::scaling(f, fy);
            m.m31 = (f < 0 ? sw : 0) + offsets[size_t(round) % std::size(offsets)];
            m.m32 = (fy < 0 ? sh : 0) + offsets[size_t(round + 2) % std::size(offsets)];
            const IRect rect = round % 5 == 1 ? IRect(-3, 5, dw - 7, dh + 4) : (round % 5 == 3 ? rng.rect(IRect(0, 0, dw, dh), 8) : IRect(0, 0, dw, dh));
            const std::vector<Channel>& ids = sets[size_t(round % 3)];
            const bool alpha = round % 4 == 1, dstAlpha = round % 5 == 2;
            PixelFormat format, dstFormat;
            for (Channel c : ids) format.addChannel(c, type), dstFormat.addChannel(c, type);
            if (alpha) format.addChannel(Alpha, type);
            if (dstAlpha) dstFormat.addChannel(Alpha, type);
            const PixelPlane src = noisyPlane<T>(rng, format, ids, alpha, sw, sh, 3);
            const T fill = T(std::is_same_v<T, float> ? T(0.5) : T(7));
            // Forms: the sixteen-pixel rows (where the processor has them) on four threads and on
            // one, the eight-pixel rows, the paths before them, the per-pixel mapping.
            // The last: the first form with opaque whole tiles copied before they are written.
            std::vector<std::vector<T>> results[6];
            for (int form = 0; form < 6; ++form) {
                setWorkThreadCount(form == 1 || form == 5 ? 1 : 4);
                pyramidPathOptions.change([&](PyramidPathOptions& o) {
                    o.wideRows = form != 2;
                    o.scaledRows = form <= 2 || form == 5;
                    o.fastPaths = form != 4;
                    o.opaqueWholeTiles = form != 5;
                });
                results[form] = bilinearPlaneAndChannel<T>(src, dstFormat, ISize(dw, dh), rect, m, ids[0], fill);
            }
            setWorkThreadCount(previousThreads);
            pyramidPathOptions.change([&](PyramidPathOptions& o) {
                o.wideRows = true;
                o.scaledRows = true;
                o.fastPaths = true;
                o.opaqueWholeTiles = true;
            });
            ASSERT_TRUE(sameAsTheFirstForm<T>(results, 6))
                << "seed " << seed << " of " << ids.size() << " channels"
                << (alpha ? " +alpha" : "") << (dstAlpha ? " +dst alpha " : " ") << sw << "x" << sh << " -> " << dw
                << "x" << dh << " scale " << f << "," << fy << " shift " << m.m31 << "," << m.m32;
        }
}

}  // namespace

TEST(BilinearTransform, ScaledRowsGiveTheSameBitsAsTheEarlierPathsAndPerPixelMapping)
{
    checkScaledRows<uint8_t>(171);
    checkScaledRows<uint16_t>(172);
    checkScaledRows<float>(173);
}

namespace {

// Channels under axis-aligned bilinear maps (enlargements by 2, 3 and 1.37, a reduction to 0.8,
// flips, fractional offsets) over sources of sides around the tile side and one large, with
// whole, partial and offset destination rectangles, into destinations that are not blank: the
// sixteen-pixel rows' tiles with their written rows skipped give the bits of the row loop that
// visits every row, on one, three and six threads (the reference on one thread).
template <typename T>
void checkSkippedWrittenRows(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const int sides[] = {1, 2, 63, 64, 65, 127, 129, 700};
    const double factors[] = {0.5, 1.0 / 3.0, 1.0 / 1.37, 1.25, -0.5};
    const double offsets[] = {0.0, 0.25, -0.375, 0.3, -1.7};
    const int previousThreads = workThreadCount();
    int round = 0;
    for (int side : sides)
        for (double f : factors) {
            ++round;
            const int sw = side, sh = round % 2 ? side : std::max(1, side - 1 - round % 3);
            const double fy = round % 4 == 3 ? factors[size_t(round) % std::size(factors)] : f;
            const int dw = std::max(1, int(std::ceil(sw / std::fabs(f)))), dh = std::max(1, int(std::ceil(sh / std::fabs(fy))));
            DAffineTransform m = DAffineTransform::scaling(f, fy);
            m.m31 = (f < 0 ? sw : 0) + offsets[size_t(round) % std::size(offsets)];
            m.m32 = (fy < 0 ? sh : 0) + offsets[size_t(round + 2) % std::size(offsets)];
            const IRect rect = round % 3 == 1 ? IRect(-3, 5, dw - 7, dh + 4) : (round % 3 == 2 ? rng.rect(IRect(0, 0, dw, dh), 8) : IRect(0, 0, dw, dh));
            const DataChannel src = channelOf<T>(sw, sh, noise<T>(rng, sw, sh));
            const T fill = T(std::is_same_v<T, float> ? T(0.5) : T(7));
            // Forms: every row visited on one thread (the reference), then the written rows
            // skipped on one, three and six threads.
            std::vector<std::vector<T>> results[4];
            const int threads[] = {1, 1, 3, 6};
            for (int form = 0; form < 4; ++form) {
                setWorkThreadCount(threads[form]);
                pyramidPathOptions.change([&](PyramidPathOptions& o) { o.skipWrittenRows = form != 0; });
                DataChannel dst(ISize(dw, dh), type);
                const T start = T(std::is_same_v<T, float> ? T(0.125) : T(3));
                dst.fillRect(dst.bounds(), &start);
                EXPECT_TRUE(bilinearTransform<T>(src, dst, rect, m, nullptr, fill));
                results[form].push_back(samples<T>(dst));
            }
            setWorkThreadCount(previousThreads);
            pyramidPathOptions.change([&](PyramidPathOptions& o) { o.skipWrittenRows = true; });
            ASSERT_TRUE(sameAsTheFirstForm<T>(results, 4))
                << "seed " << seed << " " << sw << "x" << sh << " -> " << dw << "x" << dh << " scale " << f << "," << fy
                << " shift " << m.m31 << "," << m.m32 << " rect " << rect.left << "," << rect.top << "," << rect.right << ","
                << rect.bottom;
        }
}

}  // namespace

TEST(BilinearTransform, SkippedWrittenRowsGiveTheBitsOfTheRowLoop)
{
    checkSkippedWrittenRows<uint8_t>(191);
    checkSkippedWrittenRows<uint16_t>(192);
    checkSkippedWrittenRows<float>(193);
}

namespace {

// An alpha channel of regions that do not follow the tiles: noise (with zero and full values
// among it, and for float samples a few outside 0..1; without `zeros`, none at zero or near it),
// full, zero and a middle value, so that tiles are mixed, flat at full, flat at zero and flat in
// between.
template <typename T>
std::vector<T> regionAlpha(Nemro::TestSupport::Random& rng, int w, int h, bool zeros)
{
    const T full = kFull<T>;
    std::vector<T> a(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            T& o = a[size_t(y) * w + x];
            switch ((x / 48 + 3 * (y / 40)) % 5) {
            case 0:
            case 1: {
                const int pick = rng.uniform(0, 9);
                if (pick == 0 && zeros) o = T(0);
                else if (pick <= 1) o = full;
                else if constexpr (std::is_same_v<T, float>)
                    o = pick == 2 && zeros ? float(rng.uniformReal(-0.2, 1.2)) : float(rng.uniformReal(zeros ? 0.0 : 1e-3, 1));
                else o = T(rng.uniform(zeros ? 0 : 1, int(full)));
                break;
            }
            case 2: o = full; break;
            case 3: o = T(0); break;
            default: o = T(std::is_same_v<T, float> ? T(0.375) : T(full / 3)); break;
            }
        }
    return a;
}

// Planes of two and four channels (gray and RGB with alpha) whose alpha is not opaque (noise with
// and without zeros, flat regions at zero, full and between), under axis-aligned maps (scales by
// 2, 3, 1.37, 0.8, 0.53 and 0.5 and reductions by 2, 2.5, 3 and 4, flips, fractional offsets) and
// rotations (some shrinking), over sizes around the tile
// side, one small and one large, whole and partial destination rectangles, with and without
// destination alpha, on four threads and on one: the weighted rows and runs (sixteen pixels a step
// with AVX-512, eight with AVX2) give the bits of the per-pixel loop and of the general paths;
// `cubic` checks the bicubic ones.
template <typename T, bool cubic = false>
void checkWeightedRows(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    // Every fifth round also maps two or four colour channels (the paired rows fix their count).
    const std::vector<Channel> sets[] = {{Gray}, {Red, Green, Blue}, {Red, Green}, {Cyan, Magenta, Yellow, Black}};
    // 21: destinations of one tile with border columns on both sides.
    const int sides[] = {1, 2, 21, 63, 64, 65, 127, 129, 600};
    // Destination to source; 0 stands for a rotation, kShrunkRotation for one that also shrinks by
    // 2.5 or 3.3. Factors of 2 and more reduce the source block by boxes first.
    constexpr double kShrunkRotation = 99.0;
    // 1.9: sixteen bicubic pixels of a row reach over 28 or 29 source columns, so that some
    // steps lie within a window of 32 taps and some do not.
    const double factors[] = {0.5, 1.0 / 3.0, 1.0 / 1.37, 1.25, -0.5, -1.0 / 1.37, 2.0, 0.0, 2.5, 3.0, 4.0, -2.5, kShrunkRotation, 1.9};
    const double offsets[] = {0.0, 0.25, -0.375, 0.3, -1.7};
    const int previousThreads = workThreadCount();
    int round = 0;
    for (int side : sides)
        for (double f : factors) {
            ++round;
            if (side == 600 && round % 2 != 0) continue;
            const int sw = side, sh = round % 2 ? side : std::max(1, side - 1 - round % 3);
            DAffineTransform m;
            int dw = sw, dh = sh;
            if (f == 0.0) {
                m = aboutCentres(sw, sh, dw, dh, round % 3 ? 30 : -17, 1, 1, 0.37, -0.25);
            } else if (f == kShrunkRotation) {
                const double shrink = round % 2 ? 2.5 : 3.3;
                dw = std::max(1, int(std::ceil(sw / shrink)));
                dh = std::max(1, int(std::ceil(sh / shrink)));
                m = aboutCentres(sw, sh, dw, dh, round % 3 ? 30 : -17, shrink, shrink, 0.37, -0.25);
            } else {
                const double fy = round % 4 == 3 ? factors[size_t(round) % 7] : f;
                dw = std::max(1, int(std::ceil(sw / std::fabs(f))));
                dh = std::max(1, int(std::ceil(sh / std::fabs(fy))));
                m = DAffineTransform::scaling(f, fy);
                m.m31 = (f < 0 ? sw : 0) + offsets[size_t(round) % std::size(offsets)];
                m.m32 = (fy < 0 ? sh : 0) + offsets[size_t(round + 2) % std::size(offsets)];
            }
            const IRect rect = round % 5 == 1 ? IRect(-3, 5, dw - 7, dh + 4) : (round % 5 == 3 ? rng.rect(IRect(0, 0, dw, dh), 8) : IRect(0, 0, dw, dh));
            for (int set = round % 2; set < 4; set += round % 5 == 4 ? 2 : 4) {
                const std::vector<Channel>& ids = sets[size_t(set)];
                const bool dstAlpha = round % 3 == 1;
                PixelFormat format, dstFormat;
                for (Channel c : ids) format.addChannel(c, type), dstFormat.addChannel(c, type);
                format.addChannel(Alpha, type);
                if (dstAlpha) dstFormat.addChannel(Alpha, type);
                PixelPlane src(format, ISize(sw, sh));
                for (Channel c : ids) setData(*src.channelReadWrite(c), src.bounds(), noise<T>(rng, sw, sh).data(), unsigned(sw * int(sizeof(T))));
                setData(*src.channelReadWrite(Alpha), src.bounds(), regionAlpha<T>(rng, sw, sh, round % 4 != 2).data(),
                        unsigned(sw * int(sizeof(T))));
                // Forms: the weighted rows on four threads and on one, their eight-pixel runs alone, the
                // per-pixel loop, the general paths, the first form with the box reductions sample
                // by sample and opaque whole tiles copied before they are written, the first form
                // with every tap gathered and the box reductions row by row (the forms before the
                // windowed taps and paired boxes) on one thread, and the first form with the weighted
                // rows of axis-aligned maps one row a pass (the form before their pairs) on four
                // threads and on one.
                // Every fourth round the destination holds noise (its tiles not of one value each).
                std::vector<std::vector<T>> dstNoise;
                if (round % 4 == 0)
                    for (size_t c = 0; c < ids.size() + (dstAlpha ? 1 : 0); ++c) dstNoise.push_back(noise<T>(rng, dw, dh));
                constexpr int kForms = 9;
                std::vector<std::vector<T>> results[kForms];
                for (int form = 0; form < kForms; ++form) {
                    setWorkThreadCount(form == 1 || form == 6 || form == 8 ? 1 : 4);
                    pyramidPathOptions.change([&](PyramidPathOptions& o) {
                        o.weightedRowPairs = form < 7;
                        o.wideRows = form != 2;
                        o.weightedRows = form <= 2 || form >= 5;
                        o.fastPaths = form != 4;
                        o.boxedRows = form != 5;
                        o.opaqueWholeTiles = form != 5;
                        o.windowedTaps = form != 6;
                        o.pairedBoxes = form != 6;
                    });
                    PixelPlane dst(dstFormat, ISize(dw, dh));
                    // A destination that is not blank, for the pixels left alone.
                    size_t next = 0;
                    for (Channel c : dst.channelSet(FilterAll)) {
                        const T start = T(std::is_same_v<T, float> ? T(0.125) : T(3));
                        if (dstNoise.empty()) dst.channelReadWrite(c)->fillRect(dst.bounds(), &start);
                        else setData(*dst.channelReadWrite(c), dst.bounds(), dstNoise[next++].data(), unsigned(dw * int(sizeof(T))));
                    }
                    if constexpr (cubic) EXPECT_TRUE((bicubicTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, nullptr, nullptr)));
                    else EXPECT_TRUE((bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, nullptr, nullptr)));
                    for (Channel c : dst.channelSet(FilterAll)) results[form].push_back(samples<T>(*dst.channelReadOnly(c)));
                }
                setWorkThreadCount(previousThreads);
                pyramidPathOptions.set({});  // the production paths
                ASSERT_TRUE(sameAsTheFirstForm<T>(results, kForms))
                    << "seed " << seed << " of " << ids.size() << " channels" << " +alpha"
                    << (dstAlpha ? " +dst alpha " : " ") << sw << "x" << sh << " -> " << dw << "x" << dh << " factor " << f
                    << " map " << m.m11 << " " << m.m12 << " " << m.m21 << " " << m.m22 << " " << m.m31 << " " << m.m32;
            }
        }
}

}  // namespace

TEST(BilinearTransform, WeightedRowsGiveTheSameBitsAsThePerPixelLoop)
{
    checkWeightedRows<uint8_t>(181);
    checkWeightedRows<uint16_t>(182);
    checkWeightedRows<float>(183);
}

// The integer rows of quarter fractions (both forms) give the bits of the float rows lane by lane: every 8-bit
// pair of first-row taps with sampled second-row pairs, drawn 16-bit quadruples with the extremes,
// at every quarter column and row fraction.
TEST(BilinearTransform, QuarterRowsFollowTheFloatRowsForEverySample)
{
    EXPECT_TRUE(ns_affineTesting::quarterRowsMatchFloatRows());
}

namespace {

// A scaling by (fx, fy) shifted by (ox, oy); a flip also moves the image back over the source.
struct ScaleShift {
    double fx, fy, ox, oy;
};

// One case of the scaled-map tests: a source of sw x sh mapped by m into a destination of dw x dh
// within rect (by round: the whole destination, a rectangle running off its left and bottom, or a
// random one).
struct ScaledMapCase {
    int round, sw, sh, dw, dh;
    ScaleShift map;
    DAffineTransform m;
    IRect rect;
};

// Calls body with a case for each source side around the tile side and one large (its rounds only
// every `largeEvery`th, to keep the run short) and each map, in that order.
template <typename Body>
void forEachScaledMapCase(Nemro::TestSupport::Random& rng, std::initializer_list<ScaleShift> maps, int largeEvery, Body body)
{
    const int sides[] = {1, 2, 63, 64, 65, 127, 129, 1030};
    int round = 0;
    for (int side : sides)
        for (const ScaleShift& mp : maps) {
            ++round;
            if (side == 1030 && round % largeEvery != 0) continue;
            ScaledMapCase c{round, side, round % 2 ? side : std::max(1, side - 1 - round % 3), 0, 0, mp, {}, {}};
            c.dw = std::max(1, int(std::ceil(c.sw / std::fabs(mp.fx))));
            c.dh = std::max(1, int(std::ceil(c.sh / std::fabs(mp.fy))));
            c.m = DAffineTransform::scaling(mp.fx, mp.fy);
            c.m.m31 = (mp.fx < 0 ? c.sw : 0) + mp.ox;
            c.m.m32 = (mp.fy < 0 ? c.sh : 0) + mp.oy;
            c.rect = round % 3 == 1 ? IRect(-3, 5, c.dw - 7, c.dh + 4)
                                    : (round % 3 == 2 ? rng.rect(IRect(0, 0, c.dw, c.dh), 8) : IRect(0, 0, c.dw, c.dh));
            body(c);
        }
}

// What a case's message names: the source and destination sizes, the map and the rectangle.
std::string describe(const ScaledMapCase& c)
{
    std::ostringstream out;
    out << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " scale " << c.map.fx << "," << c.map.fy << " shift "
        << c.m.m31 << "," << c.m.m32 << " rect " << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
        << c.rect.bottom;
    return out.str();
}

// Every channel of dst set to one start value, or to the next of `noise` (one per channel).
template <typename T>
void startDestination(PixelPlane& dst, const std::vector<std::vector<T>>& noise)
{
    size_t next = 0;
    for (Channel c : dst.channelSet(FilterAll)) {
        const T start = T(std::is_same_v<T, float> ? T(0.125) : T(3));
        if (noise.empty()) dst.channelReadWrite(c)->fillRect(dst.bounds(), &start);
        else setData(*dst.channelReadWrite(c), dst.bounds(), noise[next++].data(), unsigned(dst.size().width * int(sizeof(T))));
    }
}

// Maps whose fractions are quarters (by 2, flipped, shifted by whole, half and quarter pixels)
// and some that are not on one axis or both (the rows of a quarter tile then mixed), over
// sources of sides around the tile side and one large, with whole, partial and offset
// destination rectangles into destinations that are not blank: channels with a fill, and planes
// of one, three and four channels with and without source and destination alpha, give with the
// integer rows of quarter fractions (sixteen and eight columns a step) the bits of the float rows,
// on one thread and on four.
template <typename T>
void checkQuarterRows(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const std::vector<Channel> sets[] = {{Gray}, {Red, Green, Blue}, {Cyan, Magenta, Yellow, Black}};
    const int previousThreads = workThreadCount();
    forEachScaledMapCase(
        rng,
        {{0.5, 0.5, 0, 0}, {-0.5, -0.5, 0, 0}, {0.5, 0.5, 1, -2}, {0.5, 0.5, 0.5, -1.5}, {-0.5, 0.5, -0.5, 0.5},
         {0.5, 0.5, 0.25, 0.75}, {0.5, 1.0 / 3, 0, 0}, {0.3, 0.5, 0, 0.5}, {0.25, 0.25, 0, 0}, {1.0, -1.0, 0.5, 0},
         {0.5, 0.5, 0.3, 0}},
        4, [&](const ScaledMapCase& mc) {
            const int round = mc.round, sw = mc.sw, sh = mc.sh, dw = mc.dw, dh = mc.dh;
            const std::vector<Channel>& ids = sets[size_t(round % 3)];
            const bool alpha = round % 4 == 1, dstAlpha = round % 5 == 2;
            PixelFormat format, dstFormat;
            for (Channel c : ids) format.addChannel(c, type), dstFormat.addChannel(c, type);
            if (alpha) format.addChannel(Alpha, type);
            if (dstAlpha) dstFormat.addChannel(Alpha, type);
            const PixelPlane src = noisyPlane<T>(rng, format, ids, alpha, sw, sh, 3);
            const T fill = T(std::is_same_v<T, float> ? T(0.5) : T(7));
            // Forms: the float rows on one thread (the reference), the integer rows on one and on
            // four threads, the float rows on four, the eight-column integer rows on four.
            std::vector<std::vector<T>> results[5];
            for (int form = 0; form < 5; ++form) {
                setWorkThreadCount(form == 0 || form == 1 ? 1 : 4);
                pyramidPathOptions.change([&](PyramidPathOptions& o) {
                    o.quarterRows = form == 1 || form == 2 || form == 4;
                    o.wideRows = form != 4;
                });
                results[form] = bilinearPlaneAndChannel<T>(src, dstFormat, ISize(dw, dh), mc.rect, mc.m, ids[0], fill);
            }
            setWorkThreadCount(previousThreads);
            pyramidPathOptions.change([&](PyramidPathOptions& o) {
                o.quarterRows = true;
                o.wideRows = true;
            });
            ASSERT_TRUE(sameAsTheFirstForm<T>(results, 5))
                << "seed " << seed << " of " << ids.size() << " channels" << (alpha ? " +alpha" : "")
                << (dstAlpha ? " +dst alpha " : " ") << describe(mc);
        });
}

}  // namespace

TEST(BilinearTransform, QuarterRowsGiveTheBitsOfTheFloatRows)
{
    checkQuarterRows<uint8_t>(191);
    checkQuarterRows<uint16_t>(192);
    checkQuarterRows<float>(193);
}

namespace {

// The x2 paths (source blocks by masked moves, the stepped columns kept per tile column, the
// border tiles of planes on the sixteen-pixel rows, the destination's fill in the parts, the
// per-pixel cells from the tables, the rows' states kept with the parts' buffers) against the paths before them: maps by 2,
// flipped, shifted by whole and half pixels, and two that are not quarters, over sources of sides
// around the tile side and one large, whole, partial and offset destination rectangles into
// destinations that are not blank (one value, or noise). Planes of one, three and four channels
// with and without source and destination alpha, with the default fill and with a fill of their
// own (for float samples one that is not finite in some rounds), and a channel with a fill; on
// one, three and five threads, and in the eight-pixel form.
template <typename T>
void checkTwiceMaps(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const std::vector<Channel> sets[] = {{Gray}, {Red, Green, Blue}, {Cyan, Magenta, Yellow, Black}};
    const int previousThreads = workThreadCount();
    forEachScaledMapCase(
        rng,
        {{0.5, 0.5, 0, 0}, {-0.5, -0.5, 0, 0}, {0.5, 0.5, 1, -2}, {0.5, 0.5, 0.5, -1.5}, {-0.5, 0.5, -0.5, 0.5},
         {1.0 / 1.37, 0.5, 0, 0.25}, {0.3, 0.3, 0.1, 0}},
        3, [&](const ScaledMapCase& mc) {
            const int round = mc.round, sw = mc.sw, sh = mc.sh, dw = mc.dw, dh = mc.dh;
            const std::vector<Channel>& ids = sets[size_t(round % 3)];
            const bool alpha = round % 4 == 1, dstAlpha = round % 5 == 2, noisyDst = round % 4 == 2;
            PixelFormat format, dstFormat;
            for (Channel c : ids) format.addChannel(c, type), dstFormat.addChannel(c, type);
            if (alpha) format.addChannel(Alpha, type);
            if (dstAlpha) dstFormat.addChannel(Alpha, type);
            const PixelPlane src = noisyPlane<T>(rng, format, ids, alpha, sw, sh, 3);
            std::vector<T> fills(ids.size(), T(std::is_same_v<T, float> ? T(0.25) : T(9)));
            if (std::is_same_v<T, float> && round % 3 == 0) fills[0] = std::numeric_limits<T>::infinity();
            const T* planeFills = round % 2 ? fills.data() : nullptr;
            std::vector<std::vector<T>> dstNoise;
            if (noisyDst)
                for (size_t c = 0; c <= ids.size(); ++c) dstNoise.push_back(noise<T>(rng, dw, dh));
            // Forms: the paths before on one thread (the reference), the new ones on one, three and
            // five threads, and on three in the eight-pixel form (the reference's eight-pixel form
            // gives the bits of its sixteen-pixel one: checkScaledRows).
            constexpr int kForms = 5;
            std::vector<std::vector<T>> results[kForms];
            for (int form = 0; form < kForms; ++form) {
                setWorkThreadCount(form <= 1 ? 1 : (form == 3 ? 5 : 3));
                pyramidPathOptions.change([&](PyramidPathOptions& o) {
                    o.maskedBlocks = form != 0;
                    o.keptStepColumns = form != 0;
                    o.edgeScaledRows = form != 0;
                    o.fillInParts = form != 0;
                    o.tableCells = form != 0;
                    o.keptRowStates = form != 0;
                    o.wideRows = form != 4;
                });
                PixelPlane dst(dstFormat, ISize(dw, dh));
                startDestination<T>(dst, dstNoise);
                EXPECT_TRUE((bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, mc.rect, mc.m, nullptr, planeFills)));
                for (Channel id : dst.channelSet(FilterAll)) results[form].push_back(samples<T>(*dst.channelReadOnly(id)));
                DataChannel one(ISize(dw, dh), type);
                if (dstNoise.empty()) {
                    const T start = T(3);
                    one.fillRect(one.bounds(), &start);
                } else {
                    setData(one, one.bounds(), dstNoise[0].data(), unsigned(dw * int(sizeof(T))));
                }
                EXPECT_TRUE(bilinearTransform<T>(*src.channelReadOnly(ids[0]), one, mc.rect, mc.m, nullptr, fills[0]));
                results[form].push_back(samples<T>(one));
            }
            setWorkThreadCount(previousThreads);
            pyramidPathOptions.set({});  // the production paths
            ASSERT_TRUE(sameAsTheFirstForm<T>(results, kForms))
                << "seed " << seed << " of " << ids.size() << " channels" << (alpha ? " +alpha" : "")
                << (dstAlpha ? " +dst alpha " : " ") << describe(mc) << (planeFills ? " own fills" : "")
                << (noisyDst ? " noisy destination" : "");
        });
}

}  // namespace

TEST(BilinearTransform, TwiceMapPathsGiveTheBitsOfThePathsBefore)
{
    checkTwiceMaps<uint8_t>(201);
    checkTwiceMaps<uint16_t>(202);
    checkTwiceMaps<float>(203);
}

namespace {

// The plane paths of the x0.5 maps (the fused rows' parts) against the paths before them, set by
// `on`: the fill in the parts leaving the tiles the fused rows write whole unfilled, and filling
// only the pixels outside the fused part of the other tiles that reach into it.
void useHalfPlanePaths(bool on)
{
    pyramidPathOptions.change([&](PyramidPathOptions& o) {
        o.unfilledHalfTiles = on;
        o.halfRemainderFills = on;
    });
}

// Stops the work after a number of steps.
class StopAfterSteps : public ProgressData {
public:
    explicit StopAfterSteps(int after) : m_after(after) {}
    void done() override
    {
        ProgressData::done();
        step();
    }
    void done(int64_t count) override
    {
        ProgressData::done(count);
        step();
    }

private:
    void step()
    {
        if (++m_steps >= m_after) setStop(true);
    }
    int m_after, m_steps = 0;
};

// Maps x -> 2x, shifted by whole and half pixels, over sources of sides around the tile side and
// one large, whole, partial and offset rectangles into destinations that are not blank (one value,
// or noise), planes of one, three and four channels with and without source and destination
// alpha, source tiles of one value, the default fill and a fill of their own: the plane paths of
// the fused rows on one, three and five threads give the bits of the paths before on one. Then
// calls stopped before they start and after some steps: on one thread the bits of the paths
// before, on three each pixel of the rectangle the fill or what the whole call gives it, the rest
// as it was.
template <typename T>
void checkHalfPlanePaths(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const std::vector<Channel> sets[] = {{Gray}, {Red, Green, Blue}, {Cyan, Magenta, Yellow, Black}};
    const int previousThreads = workThreadCount();
    const std::initializer_list<ScaleShift> maps = {{2, 2, 0, 0}, {2, 2, 1, -2}, {2, 2, 0, 0}, {-2, 2, 0, 0}, {2, 2, 0, 0}, {2, 2, 0.5, 0}};
    forEachScaledMapCase(rng, maps, 1, [&](const ScaledMapCase& mc) {
        const int round = mc.round, sw = mc.sw, sh = mc.sh;
        // The case's kind drawn (the maps repeat with the rounds): some destinations reach past
        // the source's half (whole tiles outside it).
        const bool past = rng.chance(0.5);
        const int dw = past ? mc.dw + 70 : mc.dw, dh = past ? mc.dh + 3 : mc.dh;
        const IRect rect = !past ? mc.rect : (rng.chance(0.5) ? IRect(-3, 5, dw - 1, dh + 4) : IRect(0, 0, dw, dh));
        const std::vector<Channel>& ids = sets[size_t(rng.uniform(0, 2))];
        const bool alpha = rng.chance(0.2), dstAlpha = rng.chance(0.2), noisyDst = rng.chance(0.5);
        const bool flatTiles = rng.chance(0.5), ownFills = rng.chance(0.5);
        PixelFormat format, dstFormat;
        for (Channel c : ids) format.addChannel(c, type), dstFormat.addChannel(c, type);
        if (alpha) format.addChannel(Alpha, type);
        if (dstAlpha) dstFormat.addChannel(Alpha, type);
        PixelPlane src = noisyPlane<T>(rng, format, ids, alpha, sw, sh, 3);
        if (flatTiles) {
            const T flat = T(std::is_same_v<T, float> ? T(0.1) : T(77));
            for (Channel c : ids) src.channelReadWrite(c)->fillRect(IRect(0, 64, 256, 192), &flat);
        }
        std::vector<T> fills(ids.size(), T(std::is_same_v<T, float> ? T(0.25) : T(9)));
        const T* planeFills = ownFills ? fills.data() : nullptr;
        std::vector<std::vector<T>> dstNoise;
        if (noisyDst)
            for (size_t c = 0; c <= ids.size(); ++c) dstNoise.push_back(noise<T>(rng, dw, dh));
        // Forms: the paths before on one thread (the reference; with the last column and row of
        // even sources on the general paths too), the new ones on one, three and five.
        constexpr int kForms = 4;
        std::vector<std::vector<T>> results[kForms];
        for (int form = 0; form < kForms; ++form) {
            setWorkThreadCount(form <= 1 ? 1 : (form == 2 ? 3 : 5));
            useHalfPlanePaths(form != 0);
            pyramidPathOptions.change([&](PyramidPathOptions& o) { o.halfEdgeRows = form != 0; });
            PixelPlane dst(dstFormat, ISize(dw, dh));
            startDestination<T>(dst, dstNoise);
            EXPECT_TRUE((bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, rect, mc.m, nullptr, planeFills)));
            for (Channel id : dst.channelSet(FilterAll)) results[form].push_back(samples<T>(*dst.channelReadOnly(id)));
        }
        setWorkThreadCount(previousThreads);
        useHalfPlanePaths(true);
        ASSERT_TRUE(sameAsTheFirstForm<T>(results, kForms))
            << "seed " << seed << " round " << round << " of " << ids.size() << " channels" << (alpha ? " +alpha" : "")
            << (dstAlpha ? " +dst alpha " : " ") << describe(mc) << (past ? " past the half" : "") << " into " << dw << "x" << dh << " rect "
            << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom
            << (planeFills ? " own fills" : "") << (noisyDst ? " noisy destination" : "");
    });

    PixelFormat format;
    for (Channel c : {Red, Green, Blue}) format.addChannel(c, type);
    const PixelPlane src = noisyPlane<T>(rng, format, {Red, Green, Blue}, false, 600, 520, 3);
    const DAffineTransform m = DAffineTransform::scaling(2.0, 2.0);
    const IRect rect(5, 3, 290, 260);
    const T fills[3] = {T(11), T(22), T(33)};
    const auto run = [&](bool on, int threads, bool stopped, int after = 0) {
        setWorkThreadCount(threads);
        useHalfPlanePaths(on);
        PixelPlane dst(format, ISize(300, 260));
        const T start = T(3);
        for (Channel c : {Red, Green, Blue}) dst.channelReadWrite(c)->fillRect(dst.bounds(), &start);
        StopAfterSteps stop(after);
        stop.setStop(after == 0);
        EXPECT_EQ((bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, stopped ? &stop : nullptr, fills)), !stopped);
        setWorkThreadCount(previousThreads);
        useHalfPlanePaths(true);
        std::vector<std::vector<T>> out;
        for (Channel c : {Red, Green, Blue}) out.push_back(samples<T>(*dst.channelReadOnly(c)));
        return out;
    };
    for (int after : {0, 1, 5, 13, 20, 21, 22, 23}) {
        const std::vector<std::vector<T>> results[2] = {run(false, 1, true, after), run(true, 1, true, after)};
        ASSERT_TRUE(sameAsTheFirstForm<T>(results, 2)) << "seed " << seed << " stopped after " << after << " steps";
    }
    const auto whole = run(true, 3, false), stopped = run(true, 3, true);
    ASSERT_TRUE(fillOrMapped<T>(stopped, whole, fills, rect, 300, 260, T(3)));
}

}  // namespace

TEST(BilinearTransform, HalfPlanePathsGiveTheBitsOfThePathsBefore)
{
    checkHalfPlanePaths<uint8_t>(231);
    checkHalfPlanePaths<uint16_t>(232);
    checkHalfPlanePaths<float>(233);
}

namespace {

// Plane maps cut into parts by channel as well as by tiles against parts of every channel:
// nearest and bilinear maps by 0.5 and 2, shifted, flipped, by 1.37 and rotated by 30 degrees
// about the centre, over sources of sides around the tile side and one large, whole, partial and
// offset rectangles into destinations that are not blank (one value, or noise), planes of one,
// three and four channels without alpha, with alpha that is opaque and with alpha that is not,
// into planes with and without alpha; source regions of one value in the first channel only or
// in every channel, the default fill and a fill of their own. The parts before on one thread
// are the reference; the parts by channel run on one, three, five and 64 threads. Then calls
// stopped before they start and after some steps on three threads: each pixel of the rectangle
// the fill or what the whole call gives it, the rest as it was.
template <typename T>
void checkChannelParts(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const T full = kFull<T>;
    const std::vector<Channel> sets[] = {{Red, Green, Blue}, {Gray}, {Cyan, Magenta, Yellow, Black}};
    const int previousThreads = workThreadCount();
    const std::initializer_list<ScaleShift> maps = {{2, 2, 0, 0}, {0.5, 0.5, 0, 0}, {2, 2, 1, -2}, {0.5, 0.5, 0.5, -1.5},
                                                    {-0.5, 0.5, 0, 0}, {-2, 2, 0.5, 0}, {1.0 / 1.37, 0.5, 0, 0.25}};
    forEachScaledMapCase(rng, maps, 2, [&](const ScaledMapCase& mc) {
        const int round = mc.round, sw = mc.sw, sh = mc.sh, dw = mc.dw, dh = mc.dh;
        const bool rotated = round % 5 == 4, nearest = rng.chance(0.4);
        const DAffineTransform m = rotated ? DAffineTransform::translation(-dw / 2.0, -dh / 2.0) *
                                                 DAffineTransform::rotation(M_PI / 6) *
                                                 DAffineTransform::translation(sw / 2.0, sh / 2.0)
                                           : mc.m;
        const std::vector<Channel>& ids = sets[size_t(round % 4 == 1 ? 1 : (round % 3 == 2 ? 2 : 0))];
        // 0: no alpha, 1: opaque alpha, 2: alpha that is not opaque everywhere.
        const int alphaKind = round % 7 == 3 ? 2 : (round % 4 == 2 ? 1 : 0);
        const bool dstAlpha = round % 6 == 5, noisyDst = rng.chance(0.5), ownFills = rng.chance(0.5);
        const int flat = int(rng.uniform(0, 2));  // regions of one value: none, the first channel, every channel
        PixelFormat format, dstFormat;
        for (Channel c : ids) format.addChannel(c, type), dstFormat.addChannel(c, type);
        if (alphaKind) format.addChannel(Alpha, type);
        if (dstAlpha) dstFormat.addChannel(Alpha, type);
        PixelPlane src = noisyPlane<T>(rng, format, ids, alphaKind == 2, sw, sh, 3);
        if (alphaKind == 1) src.channelReadWrite(Alpha)->fillRect(src.bounds(), &full);
        for (int i = 0; i < (flat == 2 ? int(ids.size()) : flat); ++i) {
            const T v = T(std::is_same_v<T, float> ? T(0.1) * T(i + 1) : T(70 + i));
            src.channelReadWrite(ids[size_t(i)])->fillRect(IRect(0, 64, 256, 320), &v);
        }
        std::vector<T> fills(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) fills[i] = T(std::is_same_v<T, float> ? T(0.25) * T(i + 1) : T(9 + i));
        const T* planeFills = ownFills ? fills.data() : nullptr;
        std::vector<std::vector<T>> dstNoise;
        if (noisyDst)
            for (size_t c = 0; c <= ids.size(); ++c) dstNoise.push_back(noise<T>(rng, dw, dh));
        constexpr int kForms = 5;
        std::vector<std::vector<T>> results[kForms];
        for (int form = 0; form < kForms; ++form) {
            setWorkThreadCount(form <= 1 ? 1 : (form == 2 ? 3 : (form == 3 ? 5 : 64)));
            pyramidPathOptions.change([&](PyramidPathOptions& o) { o.channelParts = form != 0; });
            PixelPlane dst(dstFormat, ISize(dw, dh));
            startDestination<T>(dst, dstNoise);
            if (nearest) EXPECT_TRUE((nearestTransform<T, PixelPlane, PixelPlane>(src, dst, mc.rect, m, nullptr, planeFills)));
            else EXPECT_TRUE((bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, mc.rect, m, nullptr, planeFills)));
            for (Channel id : dst.channelSet(FilterAll)) results[form].push_back(samples<T>(*dst.channelReadOnly(id)));
        }
        setWorkThreadCount(previousThreads);
        pyramidPathOptions.change([&](PyramidPathOptions& o) { o.channelParts = true; });
        ASSERT_TRUE(sameAsTheFirstForm<T>(results, kForms))
            << "seed " << seed << " round " << round << (nearest ? " nearest" : " bilinear") << " of " << ids.size()
            << " channels alpha " << alphaKind << (dstAlpha ? " +dst alpha " : " ") << describe(mc) << (rotated ? " rotated" : "")
            << " flat " << flat << (planeFills ? " own fills" : "") << (noisyDst ? " noisy destination" : "");
    });

    PixelFormat format;
    for (Channel c : {Red, Green, Blue}) format.addChannel(c, type);
    const PixelPlane src = noisyPlane<T>(rng, format, {Red, Green, Blue}, false, 600, 520, 3);
    const T fills[3] = {T(11), T(22), T(33)};
    for (const double factor : {0.5, 2.0}) {
        const DAffineTransform m = DAffineTransform::scaling(factor, factor);
        const IRect rect(5, 3, 290, 260);
        for (const bool nearest : {false, true}) {
            const auto run = [&](bool stopped, int after) {
                setWorkThreadCount(3);
                PixelPlane dst(format, ISize(300, 260));
                const T start = T(3);
                for (Channel c : {Red, Green, Blue}) dst.channelReadWrite(c)->fillRect(dst.bounds(), &start);
                StopAfterSteps stop(after);
                stop.setStop(stopped && after == 0);
                ProgressData* const progress = stopped ? &stop : nullptr;
                if (nearest) EXPECT_EQ((nearestTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, progress, fills)), !stopped);
                else EXPECT_EQ((bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, rect, m, progress, fills)), !stopped);
                setWorkThreadCount(previousThreads);
                std::vector<std::vector<T>> out;
                for (Channel c : {Red, Green, Blue}) out.push_back(samples<T>(*dst.channelReadOnly(c)));
                return out;
            };
            const auto whole = run(false, 0);
            for (int after : {0, 1, 5, 13, 40})
                ASSERT_TRUE(fillOrMapped<T>(run(true, after), whole, fills, rect, 300, 260, T(3)))
                    << "seed " << seed << " factor " << factor << (nearest ? " nearest" : " bilinear") << " stopped after " << after;
        }
    }
}

}  // namespace

TEST(AffineTransform, ChannelPartsGiveTheBitsOfThePartsBefore)
{
    checkChannelParts<uint8_t>(241);
    checkChannelParts<uint16_t>(242);
    checkChannelParts<float>(243);
}

namespace {

// The sixteen-column rows' narrow taps (one conversion of 16 samples a group) against the taps
// before them: RGB, gray and CMYK planes without alpha and with alpha all 0, all full, in regions
// (0, full and between) and noise, under maps by 2, flipped, shifted by whole and half pixels, by
// 3.3, 1.37 and 1.25, and reductions by 2 (whose taps are not narrow), over sources of sides
// around the tile side and one large, whole, partial and offset rectangles into destinations
// that are not blank, with and without destination alpha and fills of their own, and in some
// rounds the float rows where the integer quarter rows would run; the taps before on one thread
// (the reference), the narrow ones on one, three and five.
template <typename T>
void checkNarrowTaps(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const T full = kFull<T>;
    const std::vector<Channel> sets[] = {{Red, Green, Blue}, {Gray}, {Cyan, Magenta, Yellow, Black}};
    const int previousThreads = workThreadCount();
    forEachScaledMapCase(
        rng,
        {{0.5, 0.5, 0, 0}, {-0.5, -0.5, 0, 0}, {0.5, 0.5, 1, -2}, {0.5, 0.5, 0.5, -1.5}, {-0.5, 0.5, -0.5, 0.5},
         {1.0 / 1.37, 0.5, 0, 0.25}, {0.3, 0.3, 0.1, 0}, {0.8, -0.8, 0.25, 0}, {2.0, 2.0, 0, 0}},
        3, [&](const ScaledMapCase& mc) {
            const int round = mc.round, sw = mc.sw, sh = mc.sh, dw = mc.dw, dh = mc.dh;
            const std::vector<Channel>& ids = sets[size_t(round % 5 == 3 ? 1 : (round % 7 == 2 ? 2 : 0))];
            // 0 to 3: alpha all 0, all full, in regions, noise; 4: no alpha.
            const int alphaKind = round % 5;
            const bool srcAlpha = alphaKind != 4, dstAlpha = round % 3 != 2, noisyDst = round % 2 == 0;
            PixelFormat format, dstFormat;
            for (Channel id : ids) format.addChannel(id, type), dstFormat.addChannel(id, type);
            if (srcAlpha) format.addChannel(Alpha, type);
            if (dstAlpha) dstFormat.addChannel(Alpha, type);
            PixelPlane src(format, ISize(sw, sh));
            for (Channel id : ids) setData(*src.channelReadWrite(id), src.bounds(), noise<T>(rng, sw, sh).data(), unsigned(sw * int(sizeof(T))));
            if (srcAlpha) {
                std::vector<T> alpha(size_t(sw) * size_t(sh), alphaKind == 0 ? T(0) : full);
                if (alphaKind == 2) alpha = regionAlpha<T>(rng, sw, sh, true);
                if (alphaKind == 3) alpha = noise<T>(rng, sw, sh);
                setData(*src.channelReadWrite(Alpha), src.bounds(), alpha.data(), unsigned(sw * int(sizeof(T))));
            }
            std::vector<T> fills(ids.size(), T(std::is_same_v<T, float> ? T(0.25) : T(9)));
            const T* planeFills = round % 3 == 0 ? fills.data() : nullptr;
            const bool floatRows = round % 4 == 1;
            std::vector<std::vector<T>> dstNoise;
            if (noisyDst)
                for (size_t c = 0; c <= ids.size(); ++c) dstNoise.push_back(noise<T>(rng, dw, dh));
            constexpr int kForms = 4;
            std::vector<std::vector<T>> results[kForms];
            for (int form = 0; form < kForms; ++form) {
                setWorkThreadCount(form <= 1 ? 1 : (form == 2 ? 3 : 5));
                pyramidPathOptions.change([&](PyramidPathOptions& o) {
                    o.narrowTaps = form != 0;
                    o.quarterRows = !floatRows;
                });
                PixelPlane dst(dstFormat, ISize(dw, dh));
                startDestination<T>(dst, dstNoise);
                EXPECT_TRUE((bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, mc.rect, mc.m, nullptr, planeFills)));
                for (Channel id : dst.channelSet(FilterAll)) results[form].push_back(samples<T>(*dst.channelReadOnly(id)));
            }
            setWorkThreadCount(previousThreads);
            pyramidPathOptions.change([&](PyramidPathOptions& o) {
                o.narrowTaps = true;
                o.quarterRows = true;
            });
            ASSERT_TRUE(sameAsTheFirstForm<T>(results, kForms))
                << "seed " << seed << " of " << ids.size() << " channels, alpha kind " << alphaKind << (dstAlpha ? " +dst alpha " : " ")
                << describe(mc) << (planeFills ? " own fills" : "") << (noisyDst ? " noisy destination" : "")
                << (floatRows ? " float rows" : "");
        });
}

}  // namespace

TEST(BilinearTransform, NarrowTapsGiveTheBitsOfTheTapsBefore)
{
    checkNarrowTaps<uint8_t>(221);
    checkNarrowTaps<uint16_t>(222);
    checkNarrowTaps<float>(223);
}

namespace {

// The column and row tables of axis-aligned channel maps shared by the parts of a call against
// each part buffer's own: bilinear and bicubic (clamped and not) maps by 2, flipped, shifted by
// whole and half pixels, by 1.37, by 0.5 (whose fused rows split tiles into parts of other
// sizes, which make their own tables) and by 0.3 (boxes first), over sources of sides around the
// tile side and one large, whole, partial and offset rectangles into destinations that are not
// blank (one value, or noise); each part's own tables on one thread (the reference), the shared
// ones on one, three, five and 64.
template <typename T>
void checkSharedAxisTables(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const int previousThreads = workThreadCount();
#ifdef __SANITIZE_THREAD__
    // Under ThreadSanitizer the sides around the tile side only, on up to five threads.
    constexpr int kLargeEvery = 1 << 20, kMostThreads = 5;
#else
    constexpr int kLargeEvery = 3, kMostThreads = 64;
#endif
    forEachScaledMapCase(
        rng,
        {{0.5, 0.5, 0, 0}, {-0.5, -0.5, 0, 0}, {0.5, 0.5, 1, -2}, {0.5, 0.5, 0.5, -1.5}, {-0.5, 0.5, -0.5, 0.5},
         {1.0 / 1.37, 0.5, 0, 0.25}, {2.0, 2.0, 0, 0}, {3.3, 3.3, 0.1, 0}},
        kLargeEvery, [&](const ScaledMapCase& mc) {
            const int round = mc.round, dw = mc.dw, dh = mc.dh;
            const DataChannel src = channelOf<T>(mc.sw, mc.sh, noise<T>(rng, mc.sw, mc.sh));
            const std::vector<T> start = noise<T>(rng, dw, dh);
            const T fill = T(std::is_same_v<T, float> ? T(0.25) : T(9));
            const bool noisyDst = round % 2 == 0;
            constexpr int kForms = 5;
            for (int kernel = 0; kernel < 3; ++kernel) {
                std::vector<std::vector<T>> results[kForms];
                for (int form = 0; form < kForms; ++form) {
                    const int threads[kForms] = {1, 1, 3, 5, kMostThreads};
                    setWorkThreadCount(threads[form]);
                    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.sharedAxisTables = form != 0; });
                    DataChannel dst(ISize(dw, dh), type);
                    if (noisyDst) {
                        setData(dst, dst.bounds(), start.data(), unsigned(dw * int(sizeof(T))));
                    } else {
                        const T value = T(3);
                        dst.fillRect(dst.bounds(), &value);
                    }
                    if (kernel == 0) EXPECT_TRUE(bilinearTransform<T>(src, dst, mc.rect, mc.m, nullptr, fill));
                    else EXPECT_TRUE(bicubicTransform<T>(src, dst, mc.rect, mc.m, nullptr, fill, kernel == 2));
                    results[form].push_back(samples<T>(dst));
                }
                setWorkThreadCount(previousThreads);
                pyramidPathOptions.change([&](PyramidPathOptions& o) { o.sharedAxisTables = true; });
                ASSERT_TRUE(sameAsTheFirstForm<T>(results, kForms))
                    << "seed " << seed << " kernel " << kernel << " " << describe(mc) << (noisyDst ? " noisy destination" : "");
            }
        });
}

}  // namespace

TEST(AffineTransformChannels, SharedAxisTablesGiveTheBitsOfEachPartsOwn)
{
    checkSharedAxisTables<uint8_t>(231);
    checkSharedAxisTables<uint16_t>(232);
    checkSharedAxisTables<float>(233);
}

// A plane map by 2 stopped at once (the stop flag set before it starts) leaves every destination
// pixel of the rectangle with the fill or with its mapped value, also where the parts fill the
// tiles they do not write whole: on one thread the same pixels as with the whole rectangle filled
// on the caller first, on three each pixel one of the two.
TEST(BilinearTransform, StoppedTwiceMapsLeaveTheFillOrTheMappedValue)
{
    Nemro::TestSupport::Random rng(204);
    const std::vector<Channel> ids = {Red, Green, Blue};
    PixelFormat format;
    for (Channel c : ids) format.addChannel(c, -1);
    const PixelPlane src = noisyPlane<uint8_t>(rng, format, ids, false, 200, 140, 3);
    const DAffineTransform m = DAffineTransform::scaling(0.5, 0.5);
    const IRect rect(5, 0, 390, 270);
    const uint8_t fills[3] = {11, 22, 33};
    const auto run = [&](ProgressData* progress, int threads, bool inParts) {
        const int previous = workThreadCount();
        setWorkThreadCount(threads);
        pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fillInParts = inParts; });
        PixelPlane dst(format, ISize(400, 280));
        const uint8_t start = 3;
        for (Channel c : ids) dst.channelReadWrite(c)->fillRect(dst.bounds(), &start);
        const bool done = bilinearTransform<uint8_t, PixelPlane, PixelPlane>(src, dst, rect, m, progress, fills);
        pyramidPathOptions.change([&](PyramidPathOptions& o) { o.fillInParts = true; });
        setWorkThreadCount(previous);
        EXPECT_EQ(done, progress == nullptr);
        std::vector<std::vector<uint8_t>> out;
        for (Channel c : ids) out.push_back(samples<uint8_t>(*dst.channelReadOnly(c)));
        return out;
    };
    const auto whole = run(nullptr, 1, true);
    ProgressData stop;
    stop.setStop(true);
    EXPECT_EQ(run(&stop, 1, true), run(&stop, 1, false));
    const auto stopped = run(&stop, 3, true);
    ASSERT_TRUE(fillOrMapped<uint8_t>(stopped, whole, fills, rect, 400, 280, 3));
}

// The reciprocal form of the integer alpha weights of the paired weighted rows gives the bits of
// the division for every 8-bit and 16-bit sample value.
TEST(BilinearTransform, ReciprocalAlphaWeightsGiveTheBitsOfTheDivision)
{
    EXPECT_TRUE(ns_affineTesting::reciprocalAlphaWeightsExact());
}

TEST(BicubicTransform, WeightedRowsGiveTheSameBitsAsThePerPixelLoop)
{
    checkWeightedRows<uint8_t, true>(191);
    checkWeightedRows<uint16_t, true>(192);
    checkWeightedRows<float, true>(193);
}

// The alpha-weighted bicubic rows of planes of two, four and five colour channels (an 8-bit
// read holds four channels, a 16-bit one two: whole reads and a last one of fewer channels)
// under rotations, with and without destination alpha: the sixteen-pixel rows (AVX-512) and the
// eight-pixel ones (AVX2) give the bits of the per-pixel loop.
template <typename T>
void checkWeightedCubicChannels(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    const std::vector<Channel> sets[] = {{Red, Green}, {Cyan, Magenta, Yellow, Black}, {Cyan, Magenta, Yellow, Black, UserType0}};
    struct Case {
        int side;
        double degrees;
        bool dstAlpha;
    };
    const Case cases[] = {{65, 30, false}, {129, -17, true}, {64, 11, true}, {63, 30, false}};
    const int previousThreads = workThreadCount();
    setWorkThreadCount(1);
    for (const std::vector<Channel>& ids : sets)
        for (const Case& k : cases) {
            PixelFormat format, dstFormat;
            for (Channel c : ids) format.addChannel(c, type), dstFormat.addChannel(c, type);
            format.addChannel(Alpha, type);
            if (k.dstAlpha) dstFormat.addChannel(Alpha, type);
            PixelPlane src(format, ISize(k.side, k.side));
            for (Channel c : ids)
                setData(*src.channelReadWrite(c), src.bounds(), noise<T>(rng, k.side, k.side).data(), unsigned(k.side * int(sizeof(T))));
            setData(*src.channelReadWrite(Alpha), src.bounds(), regionAlpha<T>(rng, k.side, k.side, true).data(),
                    unsigned(k.side * int(sizeof(T))));
            const DAffineTransform m = aboutCentres(k.side, k.side, k.side, k.side, k.degrees, 1, 1, 0.37, -0.25);
            // Forms: the widest rows, the AVX2 rows, the per-pixel loop.
            constexpr int kForms = 3;
            std::vector<std::vector<T>> results[kForms];
            for (int form = 0; form < kForms; ++form) {
                pyramidPathOptions.change([&](PyramidPathOptions& o) {
                    o.wideRows = form != 1;
                    o.weightedRows = form != 2;
                });
                PixelPlane dst(dstFormat, ISize(k.side, k.side));
                const T start = T(std::is_same_v<T, float> ? T(0.125) : T(3));
                for (Channel c : dst.channelSet(FilterAll)) dst.channelReadWrite(c)->fillRect(dst.bounds(), &start);
                EXPECT_TRUE((bicubicTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr)));
                for (Channel c : dst.channelSet(FilterAll)) results[form].push_back(samples<T>(*dst.channelReadOnly(c)));
            }
            pyramidPathOptions.set({});
            ASSERT_TRUE(sameAsTheFirstForm<T>(results, kForms))
                << "seed " << seed << " of " << ids.size() << " channels" << (k.dstAlpha ? " +dst alpha " : " ") << k.side << " rotated by "
                << k.degrees;
        }
    setWorkThreadCount(previousThreads);
}

TEST(BicubicTransform, WeightedRowsOfTwoToFiveChannelsGiveTheBitsOfThePerPixelLoop)
{
    checkWeightedCubicChannels<uint8_t>(194);
    checkWeightedCubicChannels<uint16_t>(195);
    checkWeightedCubicChannels<float>(196);
}

namespace {

// The box reductions of source blocks (alpha-weighted planar means, interleaved means with and
// without alpha weights, one to five channels) over block sides around the tile side, box sizes of
// one to five (and boxes of 2 x 2 for each of one to four channels, which take the paired rows),
// alpha with zeros, full values and flat regions: the paired rows and the row forms give the bits
// of the sample-by-sample loops, in every sample of the block.
template <typename T, typename Acc>
void checkBoxedRows(uint64_t seed)
{
    Nemro::TestSupport::Random rng(seed);
    const int sides[] = {1, 2, 21, 63, 64, 65, 127, 129, 600};
    int round = 0;
    for (int side : sides)
        for (int box = 2; box <= 9; ++box) {
            ++round;
            // Boxes 6 to 9 stand for 2 x 2 boxes of one to four channels.
            const bool pair = box > 5;
            const int w = side, h = side == 600 ? 70 + round % 2 : std::max(1, side - round % 3);
            const int bx = pair ? 2 : box, by = pair ? 2 : (round % 3 ? box : rng.uniform(1, 5));
            const int stride = pair ? box - 5 : rng.uniform(1, 5);
            const std::vector<T> alpha = regionAlpha<T>(rng, w, h, round % 4 != 2);
            const std::vector<T> planar = noise<T>(rng, w, h);
            std::vector<T> interleaved;
            for (int c = 0; c < stride; ++c) {
                const std::vector<T> one = noise<T>(rng, w, h);
                interleaved.resize(one.size() * size_t(stride));
                for (size_t k = 0; k < one.size(); ++k) interleaved[k * size_t(stride) + size_t(c)] = one[k];
            }
            // Forms: the paired rows, the row forms, the sample loops.
            std::vector<T> got[3], rows[3], want[3];
            for (int form = 0; form < 3; ++form) {
                pyramidPathOptions.change([&](PyramidPathOptions& o) {
                    o.boxedRows = form <= 1;
                    o.pairedBoxes = form == 0;
                });
                std::vector<T>* out = form == 0 ? got : (form == 1 ? rows : want);
                std::vector<float> sumsA = {5.0f}, sumsB;
                std::vector<Acc> sums(3, Acc(7));
                out[0] = planar;
                ns_bilinearTransform::doBoxed<T>(bx, by, w, h, out[0].data(), sumsA, alpha.data(), sumsB);
                out[1] = interleaved;
                ns_bicubicTransform::doBoxed<T, Acc>(bx, by, w, h, out[1].data(), sums, stride);
                out[2] = interleaved;
                ns_bicubicTransform::doBoxed<T>(bx, by, w, h, out[2].data(), sumsA, alpha.data(), sumsB, stride);
            }
            pyramidPathOptions.change([&](PyramidPathOptions& o) {
                o.boxedRows = true;
                o.pairedBoxes = true;
            });
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(std::memcmp(got[k].data(), want[k].data(), got[k].size() * sizeof(T)), 0)
                    << "seed " << seed << " form " << k << " " << w << "x" << h << " box " << bx << "x" << by << " channels "
                    << stride;
                ASSERT_EQ(std::memcmp(rows[k].data(), want[k].data(), rows[k].size() * sizeof(T)), 0)
                    << "seed " << seed << " row form " << k << " " << w << "x" << h << " box " << bx << "x" << by << " channels "
                    << stride;
            }
        }
}

}  // namespace

TEST(AffineTransformBoxed, RowFormsGiveTheSameBitsAsTheSampleLoops)
{
    checkBoxedRows<uint8_t, uint64_t>(201);
    checkBoxedRows<uint16_t, uint64_t>(202);
    checkBoxedRows<float, float>(203);
}

TEST(BilinearTransform, HalfRowsGiveTheSameBitsAsTheEarlierPaths)
{
    checkHalfRows<uint8_t>(151);
    checkHalfRows<uint16_t>(152);
    checkHalfRows<float>(153);
}

TEST(BilinearTransform, HalfPartRowsGiveTheBitsOfThePlainRows)
{
    checkHalfPartRows<uint8_t>(171);
    checkHalfPartRows<uint16_t>(172);
    checkHalfPartRows<float>(173);
}

TEST(BilinearTransform, HalfRowsFollowTheBoxAndWeightFormula)
{
    checkHalfRowsFormula<uint8_t>(161);
    checkHalfRowsFormula<uint16_t>(162);
    checkHalfRowsFormula<float>(163);
}

TEST(BilinearTransform, HalvingMapsGiveTheSameBitsAsTheGeneralPaths)
{
    checkHalvingMaps<uint8_t>(131);
    checkHalvingMaps<uint16_t>(132);
    checkHalvingMaps<float>(133);
}

TEST(BilinearTransform, PlaneRowKernelsGiveTheSameBitsAsTheGeneralLoops)
{
    checkPlaneKernels<uint8_t>(404);
    checkPlaneKernels<uint16_t>(505);
    checkPlaneKernels<float>(606);
}

TEST(BilinearTransform, AxisAlignedMapsGiveTheSameBitsAsPerPixelMapping)
{
    checkAxisAlignedMaps<uint8_t>(101);
    checkAxisAlignedMaps<uint16_t>(202);
    checkAxisAlignedMaps<float>(303);
}

TEST(BilinearTransform, WholeStepScalesGiveTheSameBitsAsPerPixelMapping)
{
    checkWholeStepMaps<uint8_t>(121);
    // The plain exact rows of 8-bit samples.
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.shuffledRows = false; });
    checkWholeStepMaps<uint8_t>(124);
    checkWholeStepPlanes<uint8_t>(125);
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.shuffledRows = true; });
    checkWholeStepPlanes<uint8_t>(126);
    checkWholeStepPlanes<uint16_t>(127);
    checkWholeStepPlanes<float>(128);
    checkWholeStepMaps<uint16_t>(122);
    checkWholeStepMaps<float>(123);
}

TEST(BilinearTransform, BoxPreReductionMatchesOneAdditionPerSample)
{
    checkBoxed<uint8_t, uint64_t>(7);
    checkBoxed<uint16_t, uint64_t>(8);
    checkBoxed<float, float>(9);
}

TEST(BicubicTransform, ListedCases)
{
    const auto src = channelOf<uint8_t>(130, 70, ramp(130, 70));
    const auto s = samples<uint8_t>(src);
    DataChannel id(ISize(130, 70), -1);
    bicubicTransform<uint8_t>(src, id, id.bounds(), DAffineTransform(), nullptr, 5, true);
    EXPECT_EQ(samples<uint8_t>(id), s);

    const auto row = channelOf<uint8_t>(6, 1, {0, 0, 0, 255, 255, 255});
    DataChannel out(ISize(6, 1), -1);
    bicubicTransform<uint8_t>(row, out, IRect(1, 0, 4, 1), DAffineTransform::translation(0.5, 0), nullptr, 0, true);
    const auto o = samples<uint8_t>(out);
    EXPECT_EQ(o[1], 0);    // -23.90625 clamped
    EXPECT_EQ(o[2], 128);  // 127.5
    EXPECT_EQ(o[3], 255);  // 278.90625 clamped

    // Float channels keep the overshoot unless clamped.
    const auto frow = channelOf<float>(6, 1, {0, 0, 0, 1, 1, 1});
    DataChannel fo(ISize(6, 1), -3);
    bicubicTransform<float>(frow, fo, IRect(1, 0, 4, 1), DAffineTransform::translation(0.5, 0), nullptr, 0.0f, false);
    EXPECT_LT(samples<float>(fo)[1], 0.0f);
    EXPECT_GT(samples<float>(fo)[3], 1.0f);
    bicubicTransform<float>(frow, fo, IRect(1, 0, 4, 1), DAffineTransform::translation(0.5, 0), nullptr, 0.0f, true);
    EXPECT_EQ(samples<float>(fo)[1], 0.0f);
    EXPECT_EQ(samples<float>(fo)[3], 1.0f);
}

TEST(BicubicTransform, PlaneAlphaWeighting)
{
    // One opaque tap among transparent ones: colour kept, alpha = 255 * 0.59375 rounded.
    PixelPlane src(PixelFormat({Red, Alpha}, TypeUInt8), ISize(9, 9));
    const uint8_t clear[2] = {0, 0}, dot[2] = {90, 255};
    fill(src, src.bounds(), clear, PixelFormat({Red, Alpha}, TypeUInt8));
    fill(src, IRect(4, 4, 5, 5), dot, PixelFormat({Red, Alpha}, TypeUInt8));
    PixelPlane dst(PixelFormat({Red, Alpha}, TypeUInt8), ISize(9, 9));
    // Destination (3, 4) maps to x = 4 (tap at offset +1 of 3.5 -> weight 0.59375 in x), y exact.
    bicubicTransform<uint8_t, PixelPlane, PixelPlane>(src, dst, dst.bounds(), DAffineTransform::translation(0.5, 0),
                                                      nullptr, nullptr);
    const auto a = samples<uint8_t>(*dst.channelReadOnly(Alpha)), r = samples<uint8_t>(*dst.channelReadOnly(Red));
    EXPECT_EQ(a[4 * 9 + 3], 151);
    EXPECT_EQ(r[4 * 9 + 3], 90);
    // The tap with a negative weight alone: weight sum below 1e-5, the pixel keeps its pre-fill.
    EXPECT_EQ(a[4 * 9 + 5], 0);

    // A source of full alpha everywhere behaves as one without alpha.
    PixelPlane opaque(PixelFormat({Red, Alpha}, TypeUInt8), ISize(100, 100));
    const uint8_t op[2] = {40, 255};
    fill(opaque, opaque.bounds(), op, PixelFormat({Red, Alpha}, TypeUInt8));
    PixelPlane d2(PixelFormat({Red, Alpha}, TypeUInt8), ISize(100, 100));
    bicubicTransform<uint8_t, PixelPlane, PixelPlane>(opaque, d2, d2.bounds(), DAffineTransform::rotation(0.1), nullptr,
                                                      nullptr);
    EXPECT_EQ(samples<uint8_t>(*d2.channelReadOnly(Alpha), IRect(50, 50, 51, 51))[0], 255);
    EXPECT_EQ(samples<uint8_t>(*d2.channelReadOnly(Red), IRect(50, 50, 51, 51))[0], 40);
}

TEST(ChannelHandle, ExclusiveDataCopiesOnlyShared)
{
    using Handle = Nemro::SharedPtr<DataChannel, Nemro::CloneViaCopyConstructor<DataChannel>>;
    Handle empty;
    EXPECT_EQ(empty.exclusiveData(), nullptr);
    Handle one(new DataChannel(ISize(10, 10), -1));
    const DataChannel* before = one.data();
    EXPECT_EQ(one.exclusiveData(), before);
    Handle two = one;
    DataChannel* mine = two.exclusiveData();
    EXPECT_NE(mine, before);
    EXPECT_EQ(one.data(), before);
    EXPECT_EQ(mine->refCount(), 1);
    EXPECT_EQ(before->refCount(), 1);
}

namespace {
// A stand-in for a layer's data holder: shared through the copy-on-write handle, copied by its
// copy constructor (which starts with count 0), destroyed through its virtual destructor.
struct Holder : Nemro::RefCounted<> {
    static int destroyed;
    int value = 0;
    Holder() = default;
    Holder(const Holder&) = default;
    ~Holder() override { ++destroyed; }
};
int Holder::destroyed = 0;
}  // namespace

TEST(ChannelHandle, ExclusiveDataOfAHolderReleasesTheSharedOneOnce)
{
    using Handle = Nemro::SharedPtr<Holder, Nemro::CloneViaCopyConstructor<Holder>>;
    Holder::destroyed = 0;
    Handle a(new Holder);
    a.exclusiveData()->value = 7;
    Handle b = a;
    Holder* mine = b.exclusiveData();
    EXPECT_NE(mine, a.data());
    EXPECT_EQ(mine->value, 7);
    EXPECT_EQ(mine->refCount(), 1);
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(Holder::destroyed, 0);
    a.reset();
    EXPECT_EQ(Holder::destroyed, 1);
    b.reset();
    EXPECT_EQ(Holder::destroyed, 2);
}

}  // namespace AffineTransformTestLocal
