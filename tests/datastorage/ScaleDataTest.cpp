// Channel rescaling methods and whole-plane rescaling: the listed cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/ScaleData.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace ScaleDataTestLocal {

using namespace Nemro::DataStorage;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

template <typename T>
DataChannel channelOf(int w, int h, const std::vector<T>& v, int type)
{
    DataChannel c(ISize(w, h), type);
    setData(c, IRect(0, 0, w, h), v.data(), unsigned(w * int(sizeof(T))));
    return c;
}

template <typename T>
std::vector<T> samples(const DataChannel& c)
{
    std::vector<T> v(size_t(c.width()) * c.height());
    getData(c, c.bounds(), v.data(), unsigned(c.width() * int(sizeof(T))));
    return v;
}

// Plain 2x2 halving by the written rule, for any width and height.
std::vector<uint8_t> referenceHalve(const std::vector<uint8_t>& s, int w, int h, bool pick)
{
    const int dw = (w + 1) / 2, dh = (h + 1) / 2;
    std::vector<uint8_t> d(size_t(dw) * dh);
    auto at = [&](int x, int y) { return unsigned(s[size_t(y) * w + x]); };
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            const bool fx = 2 * x + 1 < w, fy = 2 * y + 1 < h;
            unsigned v;
            if (fx && fy) v = pick ? at(2 * x + 1, 2 * y) : (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) >> 2;
            else if (fx) v = pick ? at(2 * x + 1, 2 * y) : (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + 1) >> 1;
            else if (fy) v = pick ? at(2 * x, 2 * y + 1) : (at(2 * x, 2 * y) + at(2 * x, 2 * y + 1) + 1) >> 1;
            else v = at(2 * x, 2 * y);
            d[size_t(y) * dw + x] = uint8_t(v);
        }
    return d;
}

}  // namespace

TEST(ScaleData, RefusalsAndHalvingRelation)
{
    DataChannel opaque(ISize(64, 64), 5), dst(ISize(32, 32), 5);
    EXPECT_FALSE(scaleData<ScaleHalveMean>(&dst, &opaque, IRect(0, 0, 32, 32), IRect(0, 0, 64, 64)));
    EXPECT_FALSE(scaleData<ScaleNearest>(&dst, &opaque, IRect(0, 0, 32, 32), IRect(0, 0, 64, 64)));
    EXPECT_FALSE(scaleData<ScaleBicubic>(&dst, &opaque, IRect(0, 0, 32, 32), IRect(0, 0, 64, 64)));
    EXPECT_FALSE(scaleData<ScaleBoxed>(&dst, &opaque, IRect(0, 0, 32, 32), IRect(0, 0, 64, 64)));
    DataChannel a(ISize(64, 65), -1), b(ISize(32, 33), -1);
    EXPECT_FALSE(scaleData<ScaleHalveMean>(&b, &a, IRect(0, 0, 32, 32), IRect(0, 0, 64, 65)));
    EXPECT_TRUE(scaleData<ScaleHalveMean>(&b, &a, IRect(0, 0, 32, 33), IRect(0, 0, 64, 65)));
}

namespace {

// The halving of a source rectangle S on a dense copy, sample by sample: destination sample
// (X, Y) is made from the samples of the block {2X, 2X + 1} x {2Y, 2Y + 1} that lie in S (a block
// never crosses a tile edge). Means: four give (sum) >> 2 for integers and
// (((tl + tr) + bl) + br) * 0.25 for floats, two the rounded-up mean of the pair, one is copied.
// Picks (samples in (-1, 65536)): the top-right of four, the second of two, the one. A block in
// a source tile of one value takes that value.
template <typename T>
void referenceHalving(const std::vector<T>& v, int sw, int sh, const IRect& S, std::vector<T>& out, int ow, bool pick)
{
    auto at = [&](int x, int y) { return v[size_t(y) * sw + x]; };
    auto tileFlat = [&](int x, int y) {
        const int tx = x / 64 * 64, ty = y / 64 * 64;
        for (int yy = ty; yy < std::min(sh, ty + 64); ++yy)
            for (int xx = tx; xx < std::min(sw, tx + 64); ++xx)
                if (std::memcmp(&v[size_t(yy) * sw + xx], &v[size_t(ty) * sw + tx], sizeof(T)) != 0) return false;
        return true;
    };
    for (int Y = S.top / 2; Y < (S.bottom + 1) / 2; ++Y)
        for (int X = S.left / 2; X < (S.right + 1) / 2; ++X) {
            std::vector<T> b;
            for (int y = std::max(2 * Y, S.top); y < std::min(2 * Y + 2, S.bottom); ++y)
                for (int x = std::max(2 * X, S.left); x < std::min(2 * X + 2, S.right); ++x) b.push_back(at(x, y));
            T r = b[0];
            if (tileFlat(std::max(2 * X, S.left), std::max(2 * Y, S.top))) {
                r = b[0];
            } else if (b.size() == 4) {
                if (pick) r = b[1];
                else if constexpr (std::is_integral_v<T>) r = T((uint32_t(b[0]) + b[1] + b[2] + b[3]) >> 2);
                else r = T((((b[0] + b[1]) + b[2]) + b[3]) * T(0.25));
            } else if (b.size() == 2) {
                if (pick) r = b[1];
                else if constexpr (std::is_integral_v<T>) r = T((uint32_t(b[0]) + b[1] + 1) >> 1);
                else r = T((b[0] + b[1]) * T(0.5));
            }
            out[size_t(Y) * ow + X] = r;
        }
}

// Halving (means and picks) of whole channels and of rectangles at odd offsets, every sample type,
// sizes around the tile edges, flat source tiles; samples outside the destination rectangle keep
// theirs.
template <typename T>
void checkHalving(uint64_t seed, int type)
{
    Random rng(seed);
    const int sides[] = {1, 2, 63, 64, 65, 127, 128, 129, 200, 700};
    for (int round = 0; round < 40; ++round) {
        const int sw = sides[rng.uniform(0, 9)], sh = round == 0 ? 650 : sides[rng.uniform(0, 9)];
        std::vector<T> v(size_t(sw) * sh);
        for (T& e : v) {
            if constexpr (std::is_floating_point_v<T>) e = T(rng.chance(0.05) ? -0.0 : rng.uniformReal(-1.0, 2.0));
            else e = T(rng.chance(0.1) ? std::numeric_limits<T>::max() : rng.uniform(0, std::numeric_limits<T>::max()));
        }
        // One flat tile (its means are its value).
        const int fx = rng.uniform(0, (sw - 1) / 64), fy = rng.uniform(0, (sh - 1) / 64);
        for (int y = fy * 64; y < std::min(sh, fy * 64 + 64); ++y)
            for (int x = fx * 64; x < std::min(sw, fx * 64 + 64); ++x) v[size_t(y) * sw + x] = T(3);
        const auto src = channelOf<T>(sw, sh, v, type);
        IRect S = src.bounds();
        if (round % 3 != 0) {
            const int l = rng.uniform(0, sw - 1), t = rng.uniform(0, sh - 1);
            S = IRect(l, t, rng.uniform(l + 1, sw), rng.uniform(t + 1, sh));
        }
        const IRect D(S.left / 2, S.top / 2, (S.right + 1) / 2, (S.bottom + 1) / 2);
        const int ow = D.right + rng.uniform(0, 70), oh = D.bottom + rng.uniform(0, 3);
        DataChannel dst(ISize(ow, oh), type);
        const T marker = T(5);
        for (bool pick : {false, true}) {
            dst.fillRect(dst.bounds(), &marker);
            ASSERT_TRUE(pick ? scaleData<ScaleHalvePick>(&dst, &src, D, S) : scaleData<ScaleHalveMean>(&dst, &src, D, S));
            std::vector<T> want(size_t(ow) * oh, marker);
            referenceHalving(v, sw, sh, S, want, ow, pick);
            const auto got = samples<T>(dst);
            for (size_t k = 0; k < want.size(); ++k)
                ASSERT_EQ(std::memcmp(&got[k], &want[k], sizeof(T)), 0)
                    << (pick ? "picks" : "means") << " seed " << seed << " round " << round << " " << sw << "x" << sh
                    << " rect " << S.left << "," << S.top << "," << S.right << "," << S.bottom << " at " << k % size_t(ow)
                    << "," << k / size_t(ow) << " got " << double(got[k]) << " want " << double(want[k]);
        }
    }
}

}  // namespace

TEST(ScaleData, HalvingPairsOnEvenCoordinatesAtOddOffsetsAndEveryType)
{
    checkHalving<uint8_t>(81, -1);
    checkHalving<uint16_t>(82, -2);
    checkHalving<float>(83, -3);
    checkHalving<double>(84, -4);
}

TEST(ScaleData, HalvingMatchesTheRuleForOddSizesAndEveryType)
{
    {
        const auto c = channelOf<uint8_t>(2, 2, {1, 2, 2, 2}, -1);
        DataChannel d(ISize(1, 1), -1);
        scaleData<ScaleHalveMean>(&d, &c, IRect(0, 0, 1, 1), IRect(0, 0, 2, 2));
        EXPECT_EQ(samples<uint8_t>(d)[0], 1);
        const auto c16 = channelOf<uint16_t>(2, 2, {65535, 65535, 65535, 65534}, -2);
        DataChannel d16(ISize(1, 1), -2);
        scaleData<ScaleHalveMean>(&d16, &c16, IRect(0, 0, 1, 1), IRect(0, 0, 2, 2));
        EXPECT_EQ(samples<uint16_t>(d16)[0], 65534);
        const auto col = channelOf<uint8_t>(1, 2, {10, 13}, -1);
        DataChannel dc(ISize(1, 1), -1);
        scaleData<ScaleHalveMean>(&dc, &col, IRect(0, 0, 1, 1), IRect(0, 0, 1, 2));
        EXPECT_EQ(samples<uint8_t>(dc)[0], 12);
    }
    Random rng(4);
    for (auto [w, h] : {std::pair{65, 70}, {130, 129}, {1, 200}, {201, 1}, {128, 128}}) {
        std::vector<uint8_t> v(size_t(w) * h);
        for (auto& x : v) x = uint8_t(rng.uniform(0, 255));
        auto src = channelOf<uint8_t>(w, h, v, -1);
        const uint8_t flat = 77;
        src.fillRect(IRect(0, 0, 64, 64), &flat);
        const auto sv = samples<uint8_t>(src);
        for (bool pick : {false, true}) {
            DataChannel dst(ISize((w + 1) / 2, (h + 1) / 2), -1);
            const IRect dr(0, 0, (w + 1) / 2, (h + 1) / 2);
            ASSERT_TRUE(pick ? scaleData<ScaleHalvePick>(&dst, &src, dr, src.bounds())
                             : scaleData<ScaleHalveMean>(&dst, &src, dr, src.bounds()));
            EXPECT_EQ(samples<uint8_t>(dst), referenceHalve(sv, w, h, pick)) << w << "x" << h << " " << pick;
        }
    }
    // A flat float tile gives its exact value.
    DataChannel f(ISize(128, 64), -3), fd(ISize(64, 32), -3);
    const float third = 1.0f / 3.0f;
    f.fillRect(f.bounds(), &third);
    scaleData<ScaleHalveMean>(&fd, &f, fd.bounds(), f.bounds());
    EXPECT_EQ(samples<float>(fd)[100], third);
}

// Picking on float and double samples keys each sample by its value truncated to an integer
// (low 32 bits): values in (-1, 65536) give the top-right sample of a block and the bottom
// (right) sample of a pair, others other positions. Block (TL, TR, BL, BR), pairs (top, bottom).
TEST(ScaleData, PickingKeysFloatSamplesByTheirTruncatedValues)
{
    struct Case {
        std::vector<double> v;
        int w, h;
        double want;
    } cases[] = {
        {{0.25, 0.5, 0.75, 1.0}, 2, 2, 0.5},          // all keys 0: top-right
        {{65536.0, 0.5, 0.75, 1.0}, 2, 2, 65536.0},   // key 0x10000 cancels the bias: top-left
        {{-1.5, 0.25, 0.5, 0.75}, 2, 2, 0.5},         // key 0xffffffff: bottom-left
        {{0.25, 0.5, 131072.0, 0.75}, 2, 2, 0.75},    // key 0x20000: bottom-right
        {{0.25, 0.5}, 1, 2, 0.5},                     // vertical pair: bottom
        {{65536.0, 0.5}, 1, 2, 65536.0},              // vertical pair keyed apart: top
        {{70000.5, 0.5}, 2, 1, 70000.5},              // horizontal pair: left
    };
    for (const Case& c : cases) {
        std::vector<float> f(c.v.begin(), c.v.end());
        const auto sf = channelOf<float>(c.w, c.h, f, -3);
        const auto sd = channelOf<double>(c.w, c.h, c.v, -4);
        DataChannel df(ISize(1, 1), -3), dd(ISize(1, 1), -4);
        ASSERT_TRUE(scaleData<ScaleHalvePick>(&df, &sf, IRect(0, 0, 1, 1), IRect(0, 0, c.w, c.h)));
        ASSERT_TRUE(scaleData<ScaleHalvePick>(&dd, &sd, IRect(0, 0, 1, 1), IRect(0, 0, c.w, c.h)));
        EXPECT_EQ(samples<float>(df)[0], float(c.want)) << c.v[0] << " " << c.w << "x" << c.h;
        EXPECT_EQ(samples<double>(dd)[0], c.want) << c.v[0] << " " << c.w << "x" << c.h;
    }
}

namespace {

// The sample that destination sample (x, y) of d takes by the written rule (below), from the
// dense copy v of a sw x sh source; `start` where the rule reaches no source sample or (x, y) lies
// outside d.
template <typename T>
T nearestByRule(const std::vector<T>& v, int sw, int sh, const IRect& srcRect, const IRect& d, int x, int y, T start)
{
    if (x < d.left || x >= d.right || y < d.top || y >= d.bottom) return start;
    auto roundAway = [](float v) { return v >= 0.0f ? int(v + 0.5f) : int(v - 0.5f); };
    const float fx = float(srcRect.width()) / float(d.width()), fy = float(srcRect.height()) / float(d.height());
    const int cx = srcRect.left + roundAway((float(x - d.left) + 0.5f) * fx - 0.5f);
    const int cy = srcRect.top + roundAway((float(y - d.top) + 0.5f) * fy - 0.5f);
    const IRect S = srcRect & IRect(0, 0, sw, sh);
    if (cx >= S.left && cx < S.right && cy >= S.top && cy < S.bottom) return v[size_t(cy) * sw + cx];
    return start;
}

// Nearest neighbour by the written rule on a dense copy: destination sample x of dstRect takes
// source column srcRect.left + round-half-away((x - dstRect.left + 0.5) sw / dw - 0.5), rows
// alike; samples whose source lies outside the source (or the destination outside the
// destination) stay as they were.
template <typename T>
void checkNearest(uint64_t seed, int type)
{
    Random rng(seed);
    const int sides[] = {1, 2, 63, 64, 65, 130, 200};
    for (int round = 0; round < 60; ++round) {
        const int sw = sides[rng.uniform(0, 6)], sh = sides[rng.uniform(0, 6)];
        std::vector<T> v(size_t(sw) * sh);
        for (T& e : v) e = T(rng.uniform(0, 250));
        const auto src = channelOf<T>(sw, sh, v, type);
        const IRect srcRect = rng.chance(0.6) ? src.bounds() : rng.rect(src.bounds(), 4);
        if (srcRect.isEmpty()) continue;
        const double f = std::vector<double>{0.33, 0.5, 0.77, 1.0, 1.5, 2.0, 3.0, 4.0}[size_t(rng.uniform(0, 7))];
        const int dw = std::max(1, int(srcRect.width() * f)), dh = std::max(1, int(srcRect.height() * f));
        const int ow = dw + rng.uniform(0, 70), oh = dh + rng.uniform(0, 70);
        const int dl = rng.uniform(-3, ow - dw), dt = rng.uniform(-3, oh - dh);
        const IRect d(dl, dt, dl + dw, dt + dh);
        DataChannel dst(ISize(ow, oh), type);
        const T start = T(251);
        dst.fillRect(dst.bounds(), &start);
        ASSERT_TRUE(scaleData<ScaleNearest>(&dst, &src, d, srcRect));
        const auto got = samples<T>(dst);
        for (int y = 0; y < oh; ++y)
            for (int x = 0; x < ow; ++x) {
                const T want = nearestByRule(v, sw, sh, srcRect, d, x, y, start);
                ASSERT_EQ(got[size_t(y) * ow + x], want) << "seed " << seed << " round " << round << " at " << x << "," << y
                                                        << " " << sw << "x" << sh << " -> " << dw << "x" << dh;
            }
    }
}

}  // namespace

TEST(ScaleData, NearestFollowsTheRuleAtEverySizeAndSampleSize)
{
    checkNearest<uint8_t>(31, -1);
    checkNearest<uint16_t>(32, -2);
    checkNearest<float>(33, -3);
    checkNearest<double>(34, -4);
}

namespace {

// Nearest neighbour over a table of sizes around the tile edges and of ratios (enlargements,
// reductions, odd ratios), for whole channels and for rectangles placed off the tile grid in a
// larger destination, with the shuffled row gathers and with the sample-by-sample copies: bit
// for bit the rule of checkNearest, unreached samples unchanged.
template <typename T>
void checkNearestTable(int type, bool shuffles)
{
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.nearestShuffles = shuffles; });
    Random rng(70 + sizeof(T));
    const int sides[] = {1, 63, 64, 65, 130, 257};
    int index = 0;
    for (int sw : sides)
        for (double f : {2.0, 0.5, 0.7, 3.0, 1.0, 0.33, 1.37}) {
            const int sh = sides[size_t(rng.uniform(0, 5))];
            std::vector<T> v(size_t(sw) * sh);
            for (T& e : v) {
                if constexpr (std::is_floating_point_v<T>) e = T(rng.uniformReal(-2, 2));
                else e = T(rng.uniform(0, int(std::numeric_limits<T>::max()) - 1));
            }
            const auto src = channelOf<T>(sw, sh, v, type);
            const bool whole = (index++ % 3) == 0;
            const IRect srcRect = whole ? src.bounds() : rng.rect(src.bounds(), 5);
            if (srcRect.isEmpty()) continue;
            const int dw = std::max(1, int(srcRect.width() * f)), dh = std::max(1, int(srcRect.height() * f));
            const int ow = whole ? dw : dw + rng.uniform(0, 80), oh = whole ? dh : dh + rng.uniform(0, 80);
            const int dl = whole ? 0 : rng.uniform(-3, ow - dw), dt = whole ? 0 : rng.uniform(-3, oh - dh);
            const IRect d(dl, dt, dl + dw, dt + dh);
            DataChannel dst(ISize(ow, oh), type);
            const T start = std::numeric_limits<T>::max();
            dst.fillRect(dst.bounds(), &start);
            ASSERT_TRUE(scaleData<ScaleNearest>(&dst, &src, d, srcRect));
            const auto got = samples<T>(dst);
            int wrong = 0;
            for (int y = 0; y < oh; ++y)
                for (int x = 0; x < ow; ++x) {
                    const T want = nearestByRule(v, sw, sh, srcRect, d, x, y, start);
                    wrong += std::memcmp(&got[size_t(y) * ow + x], &want, sizeof(T)) != 0;
                }
            EXPECT_EQ(wrong, 0) << sw << "x" << sh << " x" << f << " shuffles " << shuffles << " src " << srcRect.left << ","
                                << srcRect.top << "," << srcRect.right << "," << srcRect.bottom << " dst " << dl << "," << dt
                                << " " << dw << "x" << dh << " in " << ow << "x" << oh;
        }
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.nearestShuffles = true; });
}

}  // namespace

TEST(ScaleData, NearestRowGathersFollowTheRuleOverSizesAndRatios)
{
    for (bool shuffles : {true, false}) {
        checkNearestTable<uint8_t>(-1, shuffles);
        checkNearestTable<uint16_t>(-2, shuffles);
        checkNearestTable<float>(-3, shuffles);
        checkNearestTable<double>(-4, shuffles);
    }
}

namespace {

// Box means by the written rule on a dense copy: destination sample (x, y) of dstRect is the
// mean of the source samples of its box [srcRect.left + (x - dstRect.left) fx, + fx) x
// [.., + fy) inside the source rectangle clipped to the source, rounded half up; boxes without
// samples keep their value. Float means may differ in the last place (the sums run tile by tile).
template <typename T>
void checkBoxed(uint64_t seed, int type)
{
    Random rng(seed);
    const int sides[] = {1, 2, 63, 64, 65, 130, 257};
    for (int round = 0; round < 40; ++round) {
        const int sw = sides[rng.uniform(0, 6)], sh = sides[rng.uniform(0, 6)];
        std::vector<T> v(size_t(sw) * sh);
        for (T& e : v) e = std::is_floating_point_v<T> ? T(rng.uniformReal(0, 1)) : T(rng.uniform(0, std::is_same_v<T, uint8_t> ? 255 : 65535));
        const auto src = channelOf<T>(sw, sh, v, type);
        const bool whole = rng.chance(0.5);
        const IRect srcRect = whole ? src.bounds() : rng.rect(src.bounds(), 3);
        if (srcRect.isEmpty()) continue;
        const int ax = rng.uniform(1, 5), ay = rng.uniform(1, 5);
        const int dw = (srcRect.width() + ax - 1) / ax, dh = (srcRect.height() + ay - 1) / ay;
        // The factors the sizes give (the size divided, rounded up), as the method takes them.
        const int fx = (srcRect.width() + dw - 1) / dw, fy = (srcRect.height() + dh - 1) / dh;
        const int ow = whole ? dw : dw + rng.uniform(0, 70), oh = whole ? dh : dh + rng.uniform(0, 70);
        const int dl = whole ? 0 : rng.uniform(0, ow - dw), dt = whole ? 0 : rng.uniform(0, oh - dh);
        const IRect d(dl, dt, dl + dw, dt + dh);
        DataChannel dst(ISize(ow, oh), type);
        const T start = T(3);
        dst.fillRect(dst.bounds(), &start);
        ASSERT_TRUE(scaleData<ScaleBoxed>(&dst, &src, d, srcRect));
        const auto got = samples<T>(dst);
        const IRect S = srcRect & src.bounds();
        for (int y = 0; y < oh; ++y)
            for (int x = 0; x < ow; ++x) {
                double want = double(start);
                if (x >= d.left && x < d.right && y >= d.top && y < d.bottom) {
                    double sum = 0;
                    uint64_t isum = 0;
                    int count = 0;
                    for (int j = srcRect.top + (y - d.top) * fy; j < srcRect.top + (y - d.top + 1) * fy; ++j)
                        for (int i = srcRect.left + (x - d.left) * fx; i < srcRect.left + (x - d.left + 1) * fx; ++i)
                            if (i >= S.left && i < S.right && j >= S.top && j < S.bottom) {
                                sum += double(v[size_t(j) * sw + i]);
                                isum += uint64_t(v[size_t(j) * sw + i]);
                                ++count;
                            }
                    if (count > 0) want = std::is_floating_point_v<T> ? sum / count : double((isum + uint64_t(count / 2)) / uint64_t(count));
                }
                const double have = double(got[size_t(y) * ow + x]);
                if (std::is_floating_point_v<T>)
                    ASSERT_NEAR(have, want, 1e-6) << "seed " << seed << " round " << round << " at " << x << "," << y;
                else
                    ASSERT_EQ(have, want) << "seed " << seed << " round " << round << " at " << x << "," << y << " " << sw
                                          << "x" << sh << " box " << fx << "x" << fy << " whole " << whole << " src " << srcRect.left << ","
                                          << srcRect.top << "," << srcRect.right << "," << srcRect.bottom << " dst " << dl << "," << dt
                                          << " in " << ow << "x" << oh;
            }
    }
}

}  // namespace

namespace {

// Whole-channel 2 x 2 means, bit for bit against the rule with the sums taken row by row inside
// each box (boxes of 2 never straddle tiles), over sizes around whole tile pairs and with flat
// source tiles.
template <typename T>
void checkHalvingBoxes(uint64_t seed, int type)
{
    Random rng(seed);
    for (int side : {127, 128, 129, 255, 256, 300}) {
        const int sw = side, sh = rng.chance(0.5) ? side : side + rng.uniform(-2, 2);
        std::vector<T> v(size_t(sw) * sh);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                T& e = v[size_t(y) * sw + x];
                if (x < 64 && y >= 64 && y < 128) e = T(std::is_floating_point_v<T> ? T(0.3) : T(77));  // a flat tile
                else if constexpr (std::is_floating_point_v<T>) e = T(rng.uniformReal(-0.5, 1.5));
                else e = T(rng.uniform(0, std::is_same_v<T, uint8_t> ? 255 : 65535));
            }
        const auto src = channelOf<T>(sw, sh, v, type);
        const int dw = (sw + 1) / 2, dh = (sh + 1) / 2;
        DataChannel dst(ISize(dw, dh), type);
        ASSERT_TRUE(scaleData<ScaleBoxed>(&dst, &src, dst.bounds(), src.bounds()));
        const auto got = samples<T>(dst);
        using Sum = std::conditional_t<std::is_integral_v<T>, uint64_t, T>;
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                Sum sum = Sum(0);
                int count = 0;
                for (int j = 2 * y; j < std::min(sh, 2 * y + 2); ++j)
                    for (int i = 2 * x; i < std::min(sw, 2 * x + 2); ++i) {
                        sum += v[size_t(j) * sw + i];
                        ++count;
                    }
                T want;
                if constexpr (std::is_integral_v<T>) want = T((sum + uint64_t(count >> 1)) / uint64_t(count));
                else want = T(sum / T(count));
                const T have = got[size_t(y) * dw + x];
                ASSERT_EQ(std::memcmp(&have, &want, sizeof(T)), 0) << "seed " << seed << " " << sw << "x" << sh << " at " << x << "," << y;
            }
    }
}

}  // namespace

TEST(ScaleData, HalvingBoxesGiveTheRuleBitForBit)
{
    checkHalvingBoxes<uint8_t>(61, -1);
    checkHalvingBoxes<uint16_t>(62, -2);
    checkHalvingBoxes<float>(63, -3);
    checkHalvingBoxes<double>(64, -4);
}

TEST(ScaleData, BoxMeansFollowTheRuleAtEverySizeAndType)
{
    checkBoxed<uint8_t>(41, -1);
    checkBoxed<uint16_t>(42, -2);
    checkBoxed<float>(43, -3);
    checkBoxed<double>(44, -4);
}

TEST(ScaleData, NearestCases)
{
    std::vector<uint8_t> v(16 * 16);
    for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i);
    const auto src = channelOf<uint8_t>(16, 16, v, -1);
    DataChannel up(ISize(32, 32), -1);
    scaleData<ScaleNearest>(&up, &src, up.bounds(), src.bounds());
    const auto u = samples<uint8_t>(up);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(u[size_t(y) * 32 + x], v[size_t(y / 2) * 16 + x / 2]);
    DataChannel down(ISize(8, 8), -1);
    scaleData<ScaleNearest>(&down, &src, down.bounds(), src.bounds());
    const auto d = samples<uint8_t>(down);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(d[size_t(y) * 8 + x], v[size_t(2 * y + 1) * 16 + 2 * x + 1]);

    // A flat source window makes a whole destination tile a shared flat tile.
    DataChannel flat(ISize(300, 300), -1), big(ISize(128, 128), -1);
    const uint8_t nine = 9;
    flat.fillRect(flat.bounds(), &nine);
    scaleData<ScaleNearest>(&big, &flat, big.bounds(), flat.bounds());
    EXPECT_TRUE(big.isTileMonotone(3));

    // A source rectangle beyond the source leaves the unreached samples unchanged.
    DataChannel keep(ISize(16, 16), -1);
    const uint8_t five = 5;
    keep.fillRect(keep.bounds(), &five);
    EXPECT_TRUE(scaleData<ScaleNearest>(&keep, &src, keep.bounds(), IRect(8, 0, 24, 16)));
    const auto k = samples<uint8_t>(keep);
    EXPECT_EQ(k[0], v[8]);
    EXPECT_EQ(k[15], 5);
}

TEST(ScaleData, BicubicAndBoxCases)
{
    // Scale 1 reproduces the source; reducing by 2 on rows 0 0 255 255 gives 128.
    std::vector<uint8_t> v(40 * 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 40; ++x) v[size_t(y) * 40 + x] = x < 21 ? 0 : 255;
    const auto src = channelOf<uint8_t>(40, 3, v, -1);
    DataChannel same(ISize(40, 3), -1);
    scaleData<ScaleBicubic>(&same, &src, same.bounds(), src.bounds());
    EXPECT_EQ(samples<uint8_t>(same), v);
    DataChannel half(ISize(20, 3), -1);
    scaleData<ScaleBicubic>(&half, &src, IRect(0, 0, 20, 3), IRect(0, 0, 40, 3));
    // Destination x sits between source 2x and 2x + 1: taps 2x - 1 .. 2x + 2.
    EXPECT_EQ(samples<uint8_t>(half)[10], 128);  // taps 19..22: 0, 0, 255, 255 -> 127.5
    EXPECT_EQ(samples<uint8_t>(half)[11], 255);  // taps 21..24: 255 x 4
    EXPECT_EQ(samples<uint8_t>(half)[9], 0);     // taps 17..20: 0 x 4
    // Float results are limited to 1; a flat window is filled with its exact value.
    const auto fs = channelOf<float>(2, 1, {2.0f, 1.5f}, -3);
    DataChannel fd(ISize(4, 1), -3);
    scaleData<ScaleBicubic>(&fd, &fs, fd.bounds(), fs.bounds());
    EXPECT_EQ(samples<float>(fd)[1], 1.0f);
    const auto fflat = channelOf<float>(2, 1, {2.0f, 2.0f}, -3);
    scaleData<ScaleBicubic>(&fd, &fflat, fd.bounds(), fflat.bounds());
    EXPECT_EQ(samples<float>(fd)[1], 2.0f);
    // Box: 1 2 2 2 -> (7 + 2) / 4 = 2; enlargements fall back to nearest.
    const auto b = channelOf<uint8_t>(2, 2, {1, 2, 2, 2}, -1);
    DataChannel bd(ISize(1, 1), -1);
    scaleData<ScaleBoxed>(&bd, &b, bd.bounds(), b.bounds());
    EXPECT_EQ(samples<uint8_t>(bd)[0], 2);
    // 10 wide to 3 wide: factor 4, boxes of 4, 4 and 2 columns.
    const auto ten = channelOf<uint8_t>(10, 1, {0, 0, 0, 4, 8, 8, 8, 8, 1, 2}, -1);
    DataChannel three(ISize(3, 1), -1);
    scaleData<ScaleBoxed>(&three, &ten, IRect(0, 0, 3, 1), IRect(0, 0, 10, 1));
    EXPECT_EQ(samples<uint8_t>(three), (std::vector<uint8_t>{1, 8, 2}));
    // 100 wide to 30 wide: factor 4 leaves boxes 25..29 empty; they keep their samples.
    std::vector<uint8_t> hundred(100, 50);
    hundred[0] = 51;
    const auto h = channelOf<uint8_t>(100, 1, hundred, -1);
    DataChannel thirty(ISize(30, 1), -1);
    const uint8_t mark = 200;
    thirty.fillRect(thirty.bounds(), &mark);
    EXPECT_TRUE(scaleData<ScaleBoxed>(&thirty, &h, thirty.bounds(), h.bounds()));
    const auto t = samples<uint8_t>(thirty);
    EXPECT_EQ(t[24], 50);
    for (int x = 25; x < 30; ++x) EXPECT_EQ(t[size_t(x)], 200);
}

namespace {

// Whole-channel bicubic rescaling computed per pixel without tiles or shortcuts: the weights of
// ns_Bicubic, taps clamped to the channel, summed in the same order, rounded half away from zero.
std::vector<uint8_t> referenceBicubic(const std::vector<uint8_t>& s, int sw, int sh, int dw, int dh)
{
    std::vector<uint8_t> d(size_t(dw) * dh);
    const float fx = float(sw) / float(dw), fy = float(sh) / float(dh);
    for (int y = 0; y < dh; ++y) {
        const auto Y = ns_Bicubic::makeWeights(std::max((float(y) + 0.5f) * fy - 0.5f, 0.0f), sh);
        for (int x = 0; x < dw; ++x) {
            const auto X = ns_Bicubic::makeWeights(std::max((float(x) + 0.5f) * fx - 0.5f, 0.0f), sw);
            float sum = 0.0f;
            for (int j = 0; j < 4; ++j) {
                const int ry = std::clamp(Y.base - 1 + j, 0, sh - 1);
                for (int i = 0; i < 4; ++i) {
                    const int rx = std::clamp(X.base - 1 + i, 0, sw - 1);
                    sum += (float(s[size_t(ry) * sw + rx]) * X.w[i]) * Y.w[j];
                }
            }
            const float r = sum >= 0.0f ? sum + 0.5f : sum - 0.5f;
            d[size_t(y) * dw + x] = !(r > 0.0f) ? 0 : (r >= 255.0f ? 255 : uint8_t(int(r)));
        }
    }
    return d;
}

}  // namespace

// A destination tile whose own source window is flat may still reach other values through the
// kernel's two-sample margin; only a flat widened window may be filled with one value.
TEST(ScaleData, BicubicFlatWindowsLookAsFarAsTheKernelReaches)
{
    // A step at a tile edge doubled: columns 127 and 128 straddle it.
    std::vector<uint8_t> step(128 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) step[size_t(y) * 128 + x] = x < 64 ? 0 : 255;
    struct Case {
        int sw, sh, dw, dh;
        std::vector<uint8_t> v;
    };
    // Flat 64 x 64 tiles in a checkerboard, enlarged 4x; 65 x 1 with a last column of its own.
    std::vector<uint8_t> checker(192 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 192; ++x) checker[size_t(y) * 192 + x] = ((x / 64 + y / 64) & 1) ? 240 : 10;
    std::vector<uint8_t> last(65, 0);
    last[64] = 255;
    const std::vector<Case> cases = {{128, 128, 256, 256, step}, {192, 128, 768, 512, checker}, {65, 1, 130, 2, last},
                                     {65, 1, 130, 2, std::vector<uint8_t>(65, 9)}};
    for (const Case& c : cases) {
        const auto src = channelOf<uint8_t>(c.sw, c.sh, c.v, -1);
        DataChannel dst(ISize(c.dw, c.dh), -1);
        ASSERT_TRUE(scaleData<ScaleBicubic>(&dst, &src, dst.bounds(), src.bounds()));
        const auto got = samples<uint8_t>(dst);
        const auto want = referenceBicubic(c.v, c.sw, c.sh, c.dw, c.dh);
        size_t wrong = 0;
        for (size_t i = 0; i < got.size(); ++i) wrong += got[i] != want[i];
        EXPECT_EQ(wrong, 0u) << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh;
    }
    // The values OpenCV's cubic resize gives at the step.
    const auto src = channelOf<uint8_t>(128, 128, step, -1);
    DataChannel dst(ISize(256, 256), -1);
    scaleData<ScaleBicubic>(&dst, &src, dst.bounds(), src.bounds());
    const auto got = samples<uint8_t>(dst);
    for (int y : {0, 100, 255}) {
        EXPECT_EQ(got[size_t(y) * 256 + 127], 58);
        EXPECT_EQ(got[size_t(y) * 256 + 128], 197);
    }
}

TEST(PlaneRescale, ListedCases)
{
    // 200 x 100 -> 100 x 50: boxes of 2 x 2, halves round up.
    std::vector<uint8_t> v(200 * 100, 1);
    for (int y = 0; y < 100; ++y) {
        v[size_t(y) * 200 + 1] = 2;
        v[size_t(y) * 200 + 2] = y % 2 ? 2 : 1;
    }
    PixelPlane src(channelOf<uint8_t>(200, 100, v, -1), Gray);
    PixelPlane dst(ChannelSet{Gray}, -1, ISize(100, 50));
    rescaleBicubic<uint8_t, PixelPlane, PixelPlane>(&src, &dst, nullptr, false);
    const auto d = samples<uint8_t>(*dst.channelReadOnly(Gray));
    EXPECT_EQ(d[0], 2);  // 1, 2, 1, 2
    EXPECT_EQ(d[1], 1);  // 1, 1, 2, 1 -> (5 + 2) / 4
    // A channel of one value comes out as that value at any size.
    PixelPlane flat(ChannelSet{Red, Alpha}, -2, ISize(100, 100));
    const uint16_t px[2] = {1234, 65535};
    fill(flat, flat.bounds(), px, PixelFormat({Red, Alpha}, TypeUInt16));
    for (ISize s : {ISize(40, 300), ISize(50, 50), ISize(33, 71), ISize(250, 260)}) {
        PixelPlane out(ChannelSet{Red, Alpha}, -2, s);
        rescaleBicubic<uint16_t, PixelPlane, PixelPlane>(&flat, &out, nullptr, false);
        EXPECT_TRUE(out.channelReadOnly(Red)->isMonotone(nullptr)) << s;
    }
    // A stop after the first row leaves the band unwritten.
    std::vector<uint8_t> r(50 * 50);
    for (size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(i * 31);
    PixelPlane small(channelOf<uint8_t>(50, 50, r, -1), Gray);
    PixelPlane large(ChannelSet{Gray}, -1, ISize(80, 80));
    ProgressData stop;
    stop.setStop(true);
    rescaleBicubic<uint8_t, PixelPlane, PixelPlane>(&small, &large, &stop, false);
    EXPECT_TRUE(large.channelReadOnly(Gray)->isMonotone(nullptr));
}

namespace {

// Area summing by the written rule on a dense copy: every source sample, taken tile by tile and
// row by row inside a tile, adds its four shares to the destination samples it covers, in the
// same order; the sums times the ratios are rounded and limited. Same bits expected.
template <typename T>
void checkSumming(uint64_t seed, int type)
{
    Random rng(seed);
    const int sides[] = {1, 2, 63, 64, 65, 130, 257};
    for (int round = 0; round < 16; ++round) {
        const int W = sides[rng.uniform(0, 6)], H = sides[rng.uniform(0, 6)];
        const int w = std::max(1, int(W * rng.uniformReal(0.2, 1.0))), h = std::max(1, int(H * rng.uniformReal(0.2, 1.0)));
        std::vector<T> v(size_t(W) * H);
        for (T& e : v) e = std::is_floating_point_v<T> ? T(rng.uniformReal(-0.1, 1.1)) : T(rng.uniform(0, std::is_same_v<T, uint8_t> ? 255 : 65535));
        const auto channel = channelOf<T>(W, H, v, type);
        PixelPlane src(channel, Gray);
        PixelPlane dst(ChannelSet{Gray}, type, ISize(w, h));
        const bool clampResult = rng.chance(0.5);
        rescaleSumming<T, PixelPlane, PixelPlane>(src, dst, nullptr, clampResult);
        const auto got = samples<T>(*dst.channelReadOnly(Gray));

        const float rx = float(w) / float(W), ry = float(h) / float(H);
        std::vector<float> acc(size_t(w) * h, 0.0f);
        for (int ty = 0; ty * 64 < H; ++ty)
            for (int tx = 0; tx * 64 < W; ++tx)
                for (int sy = ty * 64; sy < std::min(H, ty * 64 + 64); ++sy)
                    for (int sx = tx * 64; sx < std::min(W, tx * 64 + 64); ++sx) {
                        const float px = float(sx) * rx, py = float(sy) * ry;
                        const int dx = int(px), dy = int(py);
                        const float fx = std::min((float(dx + 1) - px) / rx, 1.0f), fy = std::min((float(dy + 1) - py) / ry, 1.0f);
                        const float s = float(v[size_t(sy) * W + sx]);
                        auto add = [&](int cx, int cy, float value) {
                            if (cx < w && cy < h) acc[size_t(cy) * w + cx] += value;
                        };
                        add(dx, dy, (s * fx) * fy);
                        add(dx + 1, dy, ((1.0f - fx) * s) * fy);
                        add(dx, dy + 1, (s * fx) * (1.0f - fy));
                        add(dx + 1, dy + 1, ((1.0f - fx) * s) * (1.0f - fy));
                    }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float r = (acc[size_t(y) * w + x] * rx) * ry;
                T want;
                if constexpr (std::is_same_v<T, float>) {
                    want = !clampResult ? r : (!(r > 0.0f) ? 0.0f : (r > 1.0f ? 1.0f : r));
                } else {
                    const float q = r >= 0.0f ? r + 0.5f : r - 0.5f;
                    want = !(q > 0.0f) ? T(0) : (q >= float(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max() : T(int64_t(q)));
                }
                const T have = got[size_t(y) * w + x];
                ASSERT_EQ(std::memcmp(&have, &want, sizeof(T)), 0) << "seed " << seed << " round " << round << " at " << x << ","
                                                                   << y << " " << W << "x" << H << " -> " << w << "x" << h;
            }
    }
}

}  // namespace

TEST(PlaneRescale, AreaSummingFollowsTheRuleBitForBit)
{
    checkSumming<uint8_t>(51, -1);
    checkSumming<uint16_t>(52, -2);
    checkSumming<float>(53, -3);
}

namespace {

// Export box reduction by whole factors, bit for bit against the rule: the mean of the box's
// samples inside the source, summed row by row (float) or exactly (integers, rounded half up).
template <typename T>
void checkReduceBoxed(uint64_t seed, int type)
{
    Random rng(seed);
    const int factors[][2] = {{2, 2}, {2, 2}, {3, 2}, {1, 4}, {5, 5}};
    for (int side : {1, 3, 127, 128, 129, 257}) {
        for (const auto& f : factors) {
            const int W = side + rng.uniform(0, 2), H = side;
            std::vector<T> v(size_t(W) * H);
            for (T& e : v) e = std::is_floating_point_v<T> ? T(rng.uniformReal(-0.5, 1.5)) : T(rng.uniform(0, std::is_same_v<T, uint8_t> ? 255 : 65535));
            const auto src = channelOf<T>(W, H, v, type);
            const int fx = f[0], fy = f[1], w = (W + fx - 1) / fx, h = (H + fy - 1) / fy;
            DataChannel dst(ISize(w, h), type);
            reduceBoxed<T>(&src, &dst, fx, fy, nullptr);
            const auto got = samples<T>(dst);
            using Sum = std::conditional_t<std::is_same_v<T, float>, float, uint64_t>;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Sum sum = 0;
                    int64_t count = 0;
                    for (int j = y * fy; j < std::min(H, y * fy + fy); ++j)
                        for (int i = x * fx; i < std::min(W, x * fx + fx); ++i) {
                            sum += Sum(v[size_t(j) * W + i]);
                            ++count;
                        }
                    T want;
                    if constexpr (std::is_same_v<T, float>) want = sum / float(count);
                    else want = T((sum + uint64_t(count / 2)) / uint64_t(count));
                    const T have = got[size_t(y) * w + x];
                    ASSERT_EQ(std::memcmp(&have, &want, sizeof(T)), 0) << "seed " << seed << " " << W << "x" << H << " by "
                                                                       << fx << "x" << fy << " at " << x << "," << y;
                }
        }
    }
}

}  // namespace

TEST(PlaneRescale, BoxReductionFollowsTheRuleBitForBit)
{
    checkReduceBoxed<uint8_t>(71, -1);
    checkReduceBoxed<uint16_t>(72, -2);
    checkReduceBoxed<float>(73, -3);
}

}  // namespace ScaleDataTestLocal
