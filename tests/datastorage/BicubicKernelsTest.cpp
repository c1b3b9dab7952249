// The bicubic rescaling kernels against their earlier per-pixel forms, kept here as the
// references: results must match bit for bit on random data, every sample type, sizes at and
// around the tile edge, sub-rectangles and offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cmath>
#include <cstring>
#include <vector>

#include "ChannelTestSupport.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/SampleConversion.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/BicubicRows.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "datastorage/pyramid/ScaleData.h"
#include "RescaleReference.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace BicubicKernelsTestLocal {

using namespace Nemro::DataStorage;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

using ChannelTest::typeCode;

constexpr int kSide = 64;

inline int tileOffset(int x, int y) { return (y & (kSide - 1)) * kSide + (x & (kSide - 1)); }

template <typename T>
T storeBicubicRef(float sum)
{
    if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>) {
        constexpr int maxV = std::is_same_v<T, uint8_t> ? 255 : 65535;
        const float r = sum >= 0.0f ? sum + 0.5f : sum - 0.5f;
        if (!(r > 0.0f)) return T(0);
        if (r >= float(maxV)) return T(maxV);
        return T(int(r));
    } else {
        if (!(sum > 0.0f)) return T(0);
        return sum > 1.0f ? T(1) : T(sum);
    }
}

RectT<int> sourceWindowRef(const RectT<int>& part, const RectT<int>& dstRect, const RectT<int>& srcRect)
{
    const int64_t sw = srcRect.width(), sh = srcRect.height(), dw = dstRect.width(), dh = dstRect.height();
    const int64_t l = srcRect.left + (int64_t(part.left - dstRect.left) * sw) / dw;
    const int64_t r = srcRect.left + (int64_t(part.right - dstRect.left) * sw + dw - 1) / dw;
    const int64_t t = srcRect.top + (int64_t(part.top - dstRect.top) * sh) / dh;
    const int64_t b = srcRect.top + (int64_t(part.bottom - dstRect.top) * sh + dh - 1) / dh;
    auto clamp32 = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return RectT<int>(clamp32(l), clamp32(t), clamp32(r), clamp32(b));
}

// Channel bicubic rescaling, tile by tile and pixel by pixel (flat widened windows filled).
template <typename T>
void bicubicChannelRef(DataChannel* dst, const DataChannel* src, const RectT<int>& dstRect, const RectT<int>& srcRect)
{
    using ns_Bicubic::RescaleWeights;
    const RectT<int> D = dstRect & dst->bounds();
    const RectT<int> S = srcRect & src->bounds();
    if (dstRect.isEmpty() || D.isEmpty() || srcRect.isEmpty()) return;
    const float sx = float(srcRect.width()) / float(dstRect.width());
    const float sy = float(srcRect.height()) / float(dstRect.height());
    std::vector<RescaleWeights> cols(size_t(dstRect.width())), rows(size_t(dstRect.height()));
    for (int i = 0; i < dstRect.width(); ++i)
        cols[size_t(i)] = ns_Bicubic::makeWeights(std::max((float(i) + 0.5f) * sx + (-0.5f), 0.0f), srcRect.width());
    for (int j = 0; j < dstRect.height(); ++j)
        rows[size_t(j)] = ns_Bicubic::makeWeights(std::max((float(j) + 0.5f) * sy + (-0.5f), 0.0f), srcRect.height());
    std::vector<T> window;
    alignas(8) unsigned char value[16];
    const int srcW = src->width(), srcH = src->height();
    for (int ty = D.top / kSide; ty <= (D.bottom - 1) / kSide; ++ty) {
        for (int tx = D.left / kSide; tx <= (D.right - 1) / kSide; ++tx) {
            const RectT<int> P = RectT<int>(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide) & D;
            if (P.isEmpty()) continue;
            const int n = ty * dst->tilesAcross() + tx;
            const RectT<int> W = sourceWindowRef(P, dstRect, srcRect);
            if (W.isEmpty() || (W & src->bounds()).isEmpty()) continue;
            const RectT<int> W2 = RectT<int>(W.left - 2, W.top - 2, W.right + 2, W.bottom + 2) & src->bounds();
            const bool inside = W.left >= 0 && W.top >= 0 && W.right <= src->width() && W.bottom <= src->height();
            if (inside && src->isMonotone(W2, value)) {
                dst->fillRect(P, value);
                continue;
            }
            const int ww = W2.width();
            window.resize(size_t(ww) * size_t(W2.height()));
            getData(*src, W2, window.data(), unsigned(ww * int(sizeof(T))));
            DataChannel::TileReadWrite writer(dst, n, DataChannel::TileReadWrite::LazyCheck);
            T* out = writer.dataT<T>();
            if (!out) continue;
            const int cl = std::max(0, W2.left), cr = std::min(srcW, W2.right) - 1;
            const int ct = std::max(0, W2.top), cb = std::min(srcH, W2.bottom) - 1;
            for (int y = P.top; y < P.bottom; ++y) {
                const RescaleWeights& Y = rows[size_t(y - dstRect.top)];
                const int cy = srcRect.top + Y.base;
                if (cy < S.top || cy >= S.bottom) continue;
                for (int x = P.left; x < P.right; ++x) {
                    const RescaleWeights& X = cols[size_t(x - dstRect.left)];
                    const int cx = srcRect.left + X.base;
                    if (cx < S.left || cx >= S.right) continue;
                    int ry[4], rx[4];
                    const bool inner = !Y.border && !X.border && cx - 1 >= cl && cx + 2 <= cr && cy - 1 >= ct &&
                                       cy + 2 <= cb;
                    for (int k = 0; k < 4; ++k) {
                        ry[k] = inner ? cy - 1 + k : std::clamp(cy - 1 + k, ct, cb);
                        rx[k] = inner ? cx - 1 + k : std::clamp(cx - 1 + k, cl, cr);
                    }
                    float sum = 0.0f;
                    for (int j = 0; j < 4; ++j) {
                        const T* row = window.data() + size_t(ry[j] - W2.top) * size_t(ww) - W2.left;
                        for (int i = 0; i < 4; ++i) {
                            if constexpr (std::is_same_v<T, double>)
                                sum = float(double(sum) + (row[rx[i]] * double(X.w[i])) * double(Y.w[j]));
                            else
                                sum += (float(row[rx[i]]) * X.w[i]) * Y.w[j];
                        }
                    }
                    if constexpr (std::is_same_v<T, double>) out[tileOffset(x, y)] = double(storeBicubicRef<float>(sum));
                    else out[tileOffset(x, y)] = storeBicubicRef<T>(sum);
                }
            }
        }
    }
}

// The whole-plane bicubic pass for one channel, pixel by pixel.
template <typename T>
std::vector<T> bicubicPlaneRef(const std::vector<T>& s, int SW, int SH, int DW, int DH, bool clampResult)
{
    auto weights = [](int from, int to) {
        std::vector<ns_Bicubic::RescaleWeights> table(static_cast<size_t>(to));
        for (int i = 0; i < to; ++i)
            table[size_t(i)] = ns_Bicubic::makeWeights(std::max(((float(i) + 0.5f) * float(from)) / float(to) - 0.5f, 0.0f), from);
        return table;
    };
    const auto cols = weights(SW, DW), rows = weights(SH, DH);
    std::vector<T> d(size_t(DW) * DH);
    for (int y = 0; y < DH; ++y) {
        const auto& Y = rows[size_t(y)];
        for (int x = 0; x < DW; ++x) {
            const auto& X = cols[size_t(x)];
            float sum = 0.0f;
            for (int j = 0; j < 4; ++j) {
                const int row = std::clamp(Y.base - 1 + j, 0, SH - 1);
                for (int i = 0; i < 4; ++i) {
                    const int col = std::clamp(X.base - 1 + i, 0, SW - 1);
                    sum += (float(s[size_t(row) * SW + col]) * X.w[i]) * Y.w[j];
                }
            }
            d[size_t(y) * DW + x] = RescaleRef::storeResult<T>(sum, clampResult);
        }
    }
    return d;
}

// Random samples with flat stretches, so that both the filled and the computed paths run; float
// samples reach a little outside 0..1.
template <typename T>
std::vector<T> randomSamples(Random& rng, int w, int h)
{
    std::vector<T> v(size_t(w) * h);
    const bool blocks = rng.chance(0.5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double r = rng.uniformReal(-0.1, 1.1);
            if (blocks && ((x / 64 + y / 64) & 1)) r = 0.5;
            if constexpr (std::is_integral_v<T>) v[size_t(y) * w + x] = T(std::lround(std::clamp(r, 0.0, 1.0) * double(T(~T(0)))));
            else v[size_t(y) * w + x] = T(r);
        }
    return v;
}

template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

template <typename T>
void checkChannelScaling(Random& rng)
{
    const int sizes[] = {1, 63, 64, 65, 300};
    for (int sw : sizes)
        for (int dw : sizes) {
            const int sh = sizes[rng.uniform(0, 4)], dh = sizes[rng.uniform(0, 4)];
            const auto v = randomSamples<T>(rng, sw, sh);
            DataChannel src(ISize(sw, sh), typeCode<T>());
            setData(src, src.bounds(), v.data(), unsigned(sw * int(sizeof(T))));
            // Whole channels, then a sub-rectangle of the source into an offset destination
            // rectangle that may reach past the destination.
            for (int variant = 0; variant < 2; ++variant) {
                IRect s = src.bounds(), d(0, 0, dw, dh);
                const int cw = dw + 20, ch = dh + 10;
                if (variant == 1) {
                    s = IRect{rng.uniform(0, sw - 1), rng.uniform(0, sh - 1), 0, 0};
                    s.right = rng.uniform(s.left + 1, sw);
                    s.bottom = rng.uniform(s.top + 1, sh);
                    const int ox = rng.uniform(-5, 30), oy = rng.uniform(-5, 12);
                    d = IRect(ox, oy, ox + dw, oy + dh);
                }
                DataChannel got(ISize(cw, ch), typeCode<T>()), want(ISize(cw, ch), typeCode<T>());
                ASSERT_TRUE(scaleData<ScaleBicubic>(&got, &src, d, s));
                bicubicChannelRef<T>(&want, &src, d, s);
                std::vector<T> g(size_t(cw) * ch), w(size_t(cw) * ch);
                getData(got, got.bounds(), g.data(), unsigned(cw * int(sizeof(T))));
                getData(want, want.bounds(), w.data(), unsigned(cw * int(sizeof(T))));
                EXPECT_TRUE(sameBits(g, w)) << "type " << typeCode<T>() << " " << sw << "x" << sh << " -> " << dw << "x"
                                            << dh << " variant " << variant;
            }
        }
}

template <typename T>
void checkPlaneScaling(Random& rng)
{
    // Pairs where neither side shrinks to half or less: the bicubic pass alone.
    const ISize pairs[][2] = {{ISize(1, 1), ISize(3, 2)},     {ISize(63, 65), ISize(64, 64)},
                              {ISize(64, 64), ISize(65, 127)}, {ISize(65, 63), ISize(130, 100)},
                              {ISize(300, 200), ISize(451, 333)}, {ISize(300, 200), ISize(170, 120)},
                              // Several runs of columns, the last one partial, and bands of rows.
                              {ISize(700, 90), ISize(1029, 131)},  {ISize(1000, 129), ISize(501, 65)},
                              {ISize(1, 200), ISize(2, 300)},      {ISize(257, 1), ISize(513, 1)},
                              {ISize(511, 63), ISize(512, 64)}};
    for (const auto& p : pairs)
        for (bool clampResult : {false, true}) {
            const ISize ss = p[0], ds = p[1];
            PixelPlane src(PixelFormat({Red, Green}, typeCode<T>()), ss), dst(PixelFormat({Red, Green}, typeCode<T>()), ds);
            std::vector<T> red = randomSamples<T>(rng, ss.width, ss.height), green = randomSamples<T>(rng, ss.width, ss.height);
            setData(*src.channelReadWrite(Red), src.bounds(), red.data(), unsigned(ss.width * int(sizeof(T))));
            setData(*src.channelReadWrite(Green), src.bounds(), green.data(), unsigned(ss.width * int(sizeof(T))));
            rescaleBicubic<T, PixelPlane, PixelPlane>(&src, &dst, nullptr, clampResult);
            for (Channel c : {Red, Green}) {
                std::vector<T> g(size_t(ds.width) * ds.height);
                getData(*dst.channelReadOnly(c), dst.bounds(), g.data(), unsigned(ds.width * int(sizeof(T))));
                std::vector<T> s(size_t(ss.width) * ss.height);
                getData(*src.channelReadOnly(c), src.bounds(), s.data(), unsigned(ss.width * int(sizeof(T))));
                // A channel of one value (a one-pixel plane) is filled with it.
                const bool flat = std::all_of(s.begin(), s.end(), [&](T v) { return v == s[0]; });
                const auto w = flat ? std::vector<T>(g.size(), s[0])
                                    : bicubicPlaneRef<T>(s, ss.width, ss.height, ds.width, ds.height, clampResult);
                EXPECT_TRUE(sameBits(g, w)) << "type " << typeCode<T>() << " " << ss.width << "x" << ss.height << " -> "
                                            << ds.width << "x" << ds.height << " clamp " << clampResult;
            }
        }
}

}  // namespace

TEST(BicubicKernels, ChannelRescalingMatchesThePerPixelFormBitForBit)
{
    Random rng(1501);
    checkChannelScaling<uint8_t>(rng);
    checkChannelScaling<uint16_t>(rng);
    checkChannelScaling<float>(rng);
    checkChannelScaling<double>(rng);
}

TEST(BicubicKernels, PlaneRescalingMatchesThePerPixelFormBitForBit)
{
    Random rng(1502);
    checkPlaneScaling<uint8_t>(rng);
    checkPlaneScaling<uint16_t>(rng);
    checkPlaneScaling<float>(rng);
}

namespace {

// Planes whose source holds flat tiles (the shared zero tile and a tile of one other value)
// beside noisy ones, with and without alpha, rescaled into fresh planes (whose tiles are the
// shared zero tile too) and again into the same planes: the source rows read across tile
// columns and rows, and whole destination tiles replaced, give the per-pixel form's bits.
template <typename T>
void checkPlaneScalingOverFlatTiles(Random& rng)
{
    const ISize pairs[][2] = {{ISize(64, 64), ISize(44, 44)},    {ISize(65, 65), ISize(45, 45)},
                              {ISize(63, 63), ISize(126, 126)},  {ISize(320, 200), ISize(224, 140)},
                              {ISize(257, 129), ISize(179, 90)}, {ISize(200, 130), ISize(400, 260)},
                              {ISize(640, 192), ISize(443, 133)}};
    for (const auto& p : pairs)
        for (bool alpha : {false, true}) {
            const ISize ss = p[0], ds = p[1];
            std::vector<Channel> ids{Red, Green};
            if (alpha) ids.push_back(Alpha);
            ChannelSet set;
            for (Channel c : ids) set.addChannel(c);
            const PixelFormat format(set, ChannelType(typeCode<T>()));
            PixelPlane src(format, ss), dst(format, ds);
            std::vector<std::vector<T>> in;
            for (Channel c : ids) {
                std::vector<T> v = randomSamples<T>(rng, ss.width, ss.height);
                for (int y = 0; y < ss.height; ++y)
                    for (int x = 0; x < ss.width; ++x) {
                        const int tile = (x / 64) + 3 * (y / 64);
                        if (tile % 3 == 1) v[size_t(y) * ss.width + x] = T(0);
                        if (tile % 5 == 2) v[size_t(y) * ss.width + x] = T(1);
                        if (c == Alpha && x > ss.width / 2) v[size_t(y) * ss.width + x] = T(0);
                    }
                setData(*src.channelReadWrite(c), src.bounds(), v.data(), unsigned(ss.width * int(sizeof(T))));
                in.push_back(std::move(v));
            }
            for (int round = 0; round < 2; ++round) {
                const bool clampResult = round == 1;
                rescaleBicubic<T, PixelPlane, PixelPlane>(&src, &dst, nullptr, clampResult);
                for (size_t k = 0; k < ids.size(); ++k) {
                    std::vector<T> g(size_t(ds.width) * ds.height);
                    getData(*dst.channelReadOnly(ids[k]), dst.bounds(), g.data(), unsigned(ds.width * int(sizeof(T))));
                    const auto w = bicubicPlaneRef<T>(in[k], ss.width, ss.height, ds.width, ds.height, clampResult);
                    EXPECT_TRUE(sameBits(g, w)) << "type " << typeCode<T>() << " " << ss.width << "x" << ss.height << " -> "
                                                << ds.width << "x" << ds.height << " channel " << ids[k] << " round " << round;
                }
            }
        }
}

}  // namespace

TEST(BicubicKernels, PlaneRescalingOverFlatTilesMatchesThePerPixelForm)
{
    Random rng(1504);
    checkPlaneScalingOverFlatTiles<uint8_t>(rng);
    checkPlaneScalingOverFlatTiles<uint16_t>(rng);
    checkPlaneScalingOverFlatTiles<float>(rng);
}

namespace {

// Restores the widest row form and the thread count when a test ends.
struct FormAndThreads {
    const int threads = workThreadCount();
    ~FormAndThreads()
    {
        pyramidPathOptions.change([&](PyramidPathOptions& o) { o.bicubicWidestForm = 3; });
        setWorkThreadCount(threads);
    }
};

// One case of the channel table: the source size, the factor, and how the rectangles lie.
struct ChannelCase {
    int sw, sh;
    double factor;
    int placement;  // 0 whole channels, 1 a source part into a shifted destination reaching past it,
                    // 2 the whole source into an off-tile part of a larger destination, 3 a source
                    // rectangle reaching past the source (its columns and rows there not written)
};

template <typename T>
void checkChannelCase(Random& rng, const ChannelCase& c)
{
    int dw = std::max(1, int(std::lround(c.sw * c.factor))), dh = std::max(1, int(std::lround(c.sh * c.factor)));
    const auto v = randomSamples<T>(rng, c.sw, c.sh);
    DataChannel src(ISize(c.sw, c.sh), typeCode<T>());
    setData(src, src.bounds(), v.data(), unsigned(c.sw * int(sizeof(T))));
    IRect s = src.bounds(), d(0, 0, dw, dh);
    int cw = dw, ch = dh;
    if (c.placement == 1) {
        s = IRect{rng.uniform(0, c.sw - 1), rng.uniform(0, c.sh - 1), 0, 0};
        s.right = rng.uniform(s.left + 1, c.sw);
        s.bottom = rng.uniform(s.top + 1, c.sh);
        const int ox = rng.uniform(-5, 30), oy = rng.uniform(-5, 12);
        d = IRect(ox, oy, ox + dw, oy + dh);
        cw = dw + 20;
        ch = dh + 10;
    } else if (c.placement == 2) {
        const int ox = rng.uniform(1, 70), oy = rng.uniform(1, 70);
        d = IRect(ox, oy, ox + dw, oy + dh);
        cw = dw + ox + rng.uniform(0, 70);
        ch = dh + oy + rng.uniform(0, 70);
    } else if (c.placement == 3) {
        s = IRect(-rng.uniform(1, 40), -rng.uniform(1, 40), c.sw + rng.uniform(0, 40), c.sh + rng.uniform(1, 40));
        dw = cw = std::max(1, int(std::lround(s.width() * c.factor)));
        dh = ch = std::max(1, int(std::lround(s.height() * c.factor)));
        d = IRect(0, 0, dw, dh);
    }
    // The destinations start with other samples, which the parts not written must keep; their
    // tiles are shared with another channel, so that a tile written whole need not copy them.
    const auto before = randomSamples<T>(rng, cw, ch);
    DataChannel start(ISize(cw, ch), typeCode<T>());
    setData(start, start.bounds(), before.data(), unsigned(cw * int(sizeof(T))));
    DataChannel want(start);
    bicubicChannelRef<T>(&want, &src, d, s);
    std::vector<T> w(size_t(cw) * ch);
    getData(want, want.bounds(), w.data(), unsigned(cw * int(sizeof(T))));
    for (int form : {1, 2, 3})
        for (int threads : {1, 4}) {
            pyramidPathOptions.change([&](PyramidPathOptions& o) { o.bicubicWidestForm = form; });
            setWorkThreadCount(threads);
            DataChannel got(start);
            ASSERT_TRUE(scaleData<ScaleBicubic>(&got, &src, d, s));
            std::vector<T> g(size_t(cw) * ch);
            getData(got, got.bounds(), g.data(), unsigned(cw * int(sizeof(T))));
            EXPECT_TRUE(sameBits(g, w)) << "type " << typeCode<T>() << " " << c.sw << "x" << c.sh << " x" << c.factor
                                        << " placement " << c.placement << " form " << form << " threads " << threads;
        }
}

}  // namespace

// Channel rescaling (its per-column tables, whole tiles written without their old samples, every
// row form, tiles split over threads) against the per-pixel form: sizes at the tile edge and one
// large, enlargements and reductions, whole channels and parts, every sample type.
TEST(BicubicKernels, ChannelRescalingCasesMatchThePerPixelForm)
{
    const FormAndThreads restore;
    Random rng(1508);
    const int sides[] = {1, 2, 63, 64, 65, 129, 700};
    for (size_t i = 0; i < std::size(sides); ++i)
        for (double factor : {2.0, 0.7, 1.5, 0.33})
            for (int placement : {0, 1, 2, 3}) {
                // Widths and heights from different sides: 700 wide sources are few rows tall.
                const ChannelCase c{sides[i], sides[(i + 2) % (std::size(sides) - 1)], factor, placement};
                checkChannelCase<uint8_t>(rng, c);
                checkChannelCase<uint16_t>(rng, c);
                checkChannelCase<float>(rng, c);
                checkChannelCase<double>(rng, c);
            }
}

// The plane rescaling's rows (with and without alpha, over flat and noisy tiles) give the
// per-pixel form's bits with every row form.
TEST(BicubicKernels, PlaneRescalingMatchesThePerPixelFormWithEveryRowForm)
{
    const FormAndThreads restore;
    for (int form : {1, 2, 3}) {
        pyramidPathOptions.change([&](PyramidPathOptions& o) { o.bicubicWidestForm = form; });
        Random rng(1509);
        checkPlaneScalingOverFlatTiles<uint8_t>(rng);
        checkPlaneScalingOverFlatTiles<uint16_t>(rng);
        checkPlaneScalingOverFlatTiles<float>(rng);
    }
}

// The row kernel's plain, SSE2 and AVX forms give the same bits, for every run length around
// the step widths and for columns at both ends of the padded rows.
TEST(BicubicKernels, RowFormsAgreeBitForBit)
{
    Random rng(1503);
    for (int width : {1, 2, 7, 63, 64, 65, 200}) {
        const int pw = width + BicubicRows::kPadBefore + BicubicRows::kPadAfter;
        std::vector<float> data(size_t(pw) * 4);
        for (float& v : data) v = float(rng.uniformReal(-0.2, 300.0));
        const float* rows[4] = {data.data(), data.data() + pw, data.data() + 2 * pw, data.data() + 3 * pw};
        for (int count : {1, 3, 4, 5, 8, 9, 17, 64, 129}) {
            BicubicRows::Columns cols;
            cols.resize(count);
            for (int k = 0; k < count; ++k) {
                const auto w = ns_Bicubic::makeWeights(float(rng.uniformReal(0.0, double(width) - 0.01)), width);
                cols.set(k, std::clamp(w.base, 0, width - 1), w.w);
            }
            cols.pad();
            const auto wy = ns_Bicubic::makeWeights(float(rng.uniformReal(0.0, 3.0)), 4);
            std::vector<float> want(cols.start.size()), got(cols.start.size());
            ASSERT_TRUE(BicubicRows::sumRowWith(0, rows, wy.w, cols, want.data()));
            for (int form : {1, 2}) {
                std::fill(got.begin(), got.end(), -1.0f);
                if (!BicubicRows::sumRowWith(form, rows, wy.w, cols, got.data())) continue;  // not on this processor
                EXPECT_EQ(std::memcmp(got.data(), want.data(), size_t(count) * sizeof(float)), 0)
                    << "form " << form << " width " << width << " count " << count;
            }
        }
    }
}

namespace {

// Sums near the rounding and range edges of each type as well as ordinary ones.
float edgySample(Random& rng, double maxV)
{
    switch (rng.uniform(0, 5)) {
    case 0: return float(rng.uniformReal(-0.2 * maxV, 1.2 * maxV));
    case 1: return float(std::floor(rng.uniformReal(0.0, maxV))) + 0.5f;  // ties
    case 2: return float(maxV) - float(rng.uniformReal(0.0, 1.0));       // just under the top
    case 3: return float(rng.uniformReal(-1.0, 1.0));                    // around zero
    case 4: return rng.chance(0.5) ? std::numeric_limits<float>::quiet_NaN() : -0.0f;
    default: return rng.chance(0.5) ? std::numeric_limits<float>::infinity() : float(maxV) * 3.0f;
    }
}

// The separable form (products, then the vertical sums stored as T) against the earlier
// row kernel followed by the per-sample store, for every form, run length and clamp setting.
template <typename T>
void checkSeparableForms(Random& rng)
{
    const double maxV = std::is_same_v<T, float> ? 1.0 : double(std::numeric_limits<T>::max());
    for (int width : {1, 2, 7, 63, 64, 65, 200}) {
        const int pw = width + BicubicRows::kPadBefore + BicubicRows::kPadAfter;
        std::vector<float> data(size_t(pw) * 4);
        for (float& v : data) v = float(rng.uniformReal(-0.05 * maxV, 1.05 * maxV));
        const float* rows[4] = {data.data(), data.data() + pw, data.data() + 2 * pw, data.data() + 3 * pw};
        for (int count : {1, 3, 4, 5, 7, 8, 9, 16, 17, 63, 64, 65, 129}) {
            BicubicRows::Columns cols;
            cols.resize(count);
            for (int k = 0; k < count; ++k) {
                const auto w = ns_Bicubic::makeWeights(float(rng.uniformReal(0.0, double(width) - 0.01)), width);
                cols.set(k, std::clamp(w.base, 0, width - 1), w.w);
            }
            cols.pad();
            const auto wy = ns_Bicubic::makeWeights(float(rng.uniformReal(0.0, 3.0)), 4);
            std::vector<float> sums(cols.start.size());
            ASSERT_TRUE(BicubicRows::sumRowWith(0, rows, wy.w, cols, sums.data()));
            // Weights of one row give sums close to the samples; some columns get sums at the
            // store's edges (ties, the top, zero, NaN, infinities) through a single unit weight.
            const size_t n = cols.start.size();
            for (int pform : {0, 1, 2, 3}) {
                std::vector<float> prods(4 * 4 * n, -7.0f);
                const float* p[4];
                bool have = true;
                for (int j = 0; j < 4; ++j) {
                    have = have && BicubicRows::productsWith(pform, rows[j], cols, prods.data() + size_t(j) * 4 * n);
                    p[j] = prods.data() + size_t(j) * 4 * n;
                }
                if (!have) continue;  // not on this processor
                for (bool clampFloat : {false, true}) {
                    std::vector<T> want(static_cast<size_t>(count));
                    for (int k = 0; k < count; ++k) want[size_t(k)] = RescaleRef::storeResult<T>(sums[size_t(k)], clampFloat || !std::is_same_v<T, float>);
                    for (int form : {0, 1, 2, 3}) {
                        std::vector<T> got(size_t(count) + 8, T(77));
                        if (!BicubicRows::sumProductsWith<T>(form, p, wy.w, cols, got.data(), clampFloat)) continue;
                        EXPECT_TRUE(std::memcmp(got.data(), want.data(), size_t(count) * sizeof(T)) == 0)
                            << "products form " << pform << " sums form " << form << " width " << width << " count "
                            << count << " clamp " << clampFloat;
                        for (size_t k = size_t(count); k < got.size(); ++k) EXPECT_EQ(got[k], T(77)) << "wrote past the run";
                    }
                }
            }
        }
    }
    // The store alone at its edges: one row, one tap of weight 1 carries a chosen sum.
    for (int count : {1, 8, 13, 64}) {
        BicubicRows::Columns cols;
        cols.resize(count);
        const float unit[4] = {0.0f, 1.0f, 0.0f, 0.0f};
        for (int k = 0; k < count; ++k) cols.set(k, k, unit);
        cols.pad();
        std::vector<float> row(size_t(count) + 4);
        for (float& v : row) v = edgySample(rng, maxV);
        const float ones[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        std::vector<float> sums(cols.start.size());
        const float* rows[4] = {row.data(), row.data(), row.data(), row.data()};
        ASSERT_TRUE(BicubicRows::sumRowWith(0, rows, ones, cols, sums.data()));
        for (int form : {0, 1, 2, 3}) {
            std::vector<float> prods(4 * cols.start.size());
            if (!BicubicRows::productsWith(form, row.data(), cols, prods.data())) continue;
            const float* p[4] = {prods.data(), prods.data(), prods.data(), prods.data()};
            for (bool clampFloat : {false, true}) {
                std::vector<T> got(static_cast<size_t>(count));
                ASSERT_TRUE(BicubicRows::sumProductsWith<T>(form, p, ones, cols, got.data(), clampFloat) || form >= 2);
                for (int k = 0; k < count; ++k) {
                    const T want = RescaleRef::storeResult<T>(sums[size_t(k)], clampFloat || !std::is_same_v<T, float>);
                    // The sign of a NaN made from NaN operands follows the operand order the
                    // compiler picked (GCC and clang differ): any NaN stands for any NaN here.
                    if (std::isnan(double(got[size_t(k)])) && std::isnan(double(want))) continue;
                    EXPECT_EQ(std::memcmp(&got[size_t(k)], &want, sizeof(T)), 0)
                        << "form " << form << " sum " << sums[size_t(k)] << " got " << double(got[size_t(k)]) << " want "
                        << double(want);
                }
            }
        }
    }
}

}  // namespace

// The separable row kernels (every form) give the bits of the earlier row kernel and store.
TEST(BicubicKernels, SeparableFormsAgreeWithTheRowKernelBitForBit)
{
    Random rng(1505);
    checkSeparableForms<uint8_t>(rng);
    checkSeparableForms<uint16_t>(rng);
    checkSeparableForms<float>(rng);
}

// Sample conversion of padded rows: every length around the step widths.
TEST(BicubicKernels, PaddedRowsHoldTheSamples)
{
    Random rng(1506);
    for (int n : {1, 7, 8, 9, 15, 16, 17, 33, 64, 65}) {
        std::vector<uint8_t> b(static_cast<size_t>(n));
        std::vector<uint16_t> w(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            b[size_t(i)] = uint8_t(rng.uniform(0, 255));
            w[size_t(i)] = uint16_t(rng.uniform(0, 65535));
        }
        std::vector<float> fb(size_t(n) + 3), fw(size_t(n) + 3);
        BicubicRows::padRow(b.data(), 0, n - 1, fb.data());
        BicubicRows::padRow(w.data(), 0, n - 1, fw.data());
        for (int p = 0; p < n + 3; ++p) {
            const int x = std::clamp(p - 1, 0, n - 1);
            EXPECT_EQ(fb[size_t(p)], float(b[size_t(x)])) << n << " " << p;
            EXPECT_EQ(fw[size_t(p)], float(w[size_t(x)])) << n << " " << p;
        }
    }
}

// Plane rescaling splits rows over the work threads: the result is the same with one thread
// and with many.
TEST(BicubicKernels, PlaneRescalingIsTheSameOnOneThreadAndMany)
{
    Random rng(1504);
    const int saved = workThreadCount();
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat}) {
        const ISize ss(300, 200), ds(451, 333);
        PixelPlane src(PixelFormat({Red}, type), ss);
        std::vector<float> v(size_t(ss.width) * ss.height);
        for (float& f : v) f = float(rng.uniformReal(0.0, 1.0));
        std::vector<unsigned char> typed(v.size() * size_t(channelTypeSize(type)));
        ASSERT_TRUE(convertMemory(typed.data(), v.data(), type, TypeFloat, int(v.size())));
        setData(*src.channelReadWrite(Red), src.bounds(), typed.data(), unsigned(ss.width * channelTypeSize(type)));
        std::vector<std::vector<unsigned char>> results;
        for (int threads : {1, 3, 8}) {
            setWorkThreadCount(threads);
            PixelPlane dst(PixelFormat({Red}, type), ds);
            if (type == TypeUInt8) rescaleBicubic<uint8_t, PixelPlane, PixelPlane>(&src, &dst, nullptr, true);
            else if (type == TypeUInt16) rescaleBicubic<uint16_t, PixelPlane, PixelPlane>(&src, &dst, nullptr, true);
            else rescaleBicubic<float, PixelPlane, PixelPlane>(&src, &dst, nullptr, false);
            std::vector<unsigned char> bytes(size_t(ds.width) * ds.height * size_t(channelTypeSize(type)));
            getData(*dst.channelReadOnly(Red), dst.bounds(), bytes.data(), unsigned(ds.width * channelTypeSize(type)));
            results.push_back(std::move(bytes));
        }
        EXPECT_EQ(results[0], results[1]) << "type " << type;
        EXPECT_EQ(results[0], results[2]) << "type " << type;
    }
    setWorkThreadCount(saved);
}

using RescaleRef::StopAfter;

// A stop during plane rescaling leaves each 64 x 64 tile either computed whole or as it was, on
// one thread and on many.
TEST(BicubicKernels, AStoppedPlaneRescalingLeavesWholeBlocks)
{
    Random rng(1507);
    const ISize ss(400, 300), ds(700, 520);
    const std::vector<uint8_t> v = randomSamples<uint8_t>(rng, ss.width, ss.height);
    PixelPlane src(PixelFormat({Red}, TypeUInt8), ss);
    setData(*src.channelReadWrite(Red), src.bounds(), v.data(), unsigned(ss.width));
    const std::vector<uint8_t> want = bicubicPlaneRef<uint8_t>(v, ss.width, ss.height, ds.width, ds.height, false);
    const int saved = workThreadCount();
    for (int threads : {1, 4}) {
        setWorkThreadCount(threads);
        PixelPlane dst(PixelFormat({Red}, TypeUInt8), ds);
        const uint8_t seven = 7;
        dst.channelReadWrite(Red)->fillRect(dst.bounds(), &seven);
        StopAfter stop(2);
        rescaleBicubic<uint8_t, PixelPlane, PixelPlane>(&src, &dst, &stop, false);
        std::vector<uint8_t> got(size_t(ds.width) * ds.height);
        getData(*dst.channelReadOnly(Red), dst.bounds(), got.data(), unsigned(ds.width));
        int computed = 0, untouched = 0;
        for (int y0 = 0; y0 < ds.height; y0 += 64)
            for (int x0 = 0; x0 < ds.width; x0 += 64) {
                bool same = true, seven7 = true;
                for (int y = y0; y < std::min(y0 + 64, ds.height); ++y)
                    for (int x = x0; x < std::min(x0 + 64, ds.width); ++x) {
                        const size_t i = size_t(y) * ds.width + x;
                        same = same && got[i] == want[i];
                        seven7 = seven7 && got[i] == 7;
                    }
                EXPECT_TRUE(same || seven7) << "block " << x0 << "," << y0 << " threads " << threads;
                computed += same;
                untouched += seven7 && !same;
            }
        EXPECT_GT(computed, 0) << threads;
        if (threads == 1) {
            EXPECT_GT(untouched, 0);
        }
    }
    setWorkThreadCount(saved);
}

}  // namespace BicubicKernelsTestLocal
