// The 2 x 2 box-mean row kernel (vector form) against its plain form, and the export box
// reduction by 2 x 2 against the written rule: bit for bit on random rows, the extremes of each
// sample type, special floats, lengths around the vector widths and in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ChannelTestSupport.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/BoxHalving.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "datastorage/pyramid/ScaleData.h"
#include "RescaleReference.h"
#include "support/Random.h"

namespace BoxHalvingTestLocal {

using namespace Nemro::DataStorage;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

using ChannelTest::sameSample;

template <typename T>
T randomSample(Random& rng)
{
    if constexpr (std::is_same_v<T, double>) {
        if (rng.chance(0.05)) return rng.chance(0.5) ? -0.0 : std::numeric_limits<double>::max();
        return rng.uniformReal(-2.0, 2.0);
    } else if constexpr (std::is_same_v<T, float>) {
        // Mostly ordinary values, with the special ones mixed in.
        static const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::denorm_min(), 1e-39f, 3.0e38f, -3.0e38f};
        if (rng.chance(0.1)) return special[rng.uniform(0, int(std::size(special)) - 1)];
        return float(rng.uniformReal(-2.0, 2.0));
    } else {
        constexpr int top = std::numeric_limits<T>::max();
        if (rng.chance(0.2)) return T(rng.chance(0.5) ? top : 0);
        return T(rng.uniform(0, top));
    }
}

// Any NaN stands for any NaN (the sign of a NaN made from NaN operands follows the operand
// order the compiler picks).
template <typename T>
void checkRows(uint64_t seed)
{
    Random rng(seed);
    const int lengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 1000};
    for (int round = 0; round < 400; ++round) {
        const int n = lengths[round % std::size(lengths)];
        const int bias = rng.chance(0.5) ? 2 : 0;
        // Rows of all-maximum samples test the widest sums.
        const bool extreme = std::is_integral_v<T> && round % 7 == 0;
        std::vector<T> r0(size_t(2 * n) + 1), r1(size_t(2 * n) + 1);
        for (size_t i = 0; i < r0.size(); ++i) {
            r0[i] = extreme ? std::numeric_limits<T>::max() : randomSample<T>(rng);
            r1[i] = extreme ? std::numeric_limits<T>::max() : randomSample<T>(rng);
        }
        std::vector<T> want(size_t(n) + 1, T(7)), got(size_t(n) + 1, T(7));
        BoxHalving::halveRowsPlain(r0.data(), r1.data(), want.data(), n, bias);
        BoxHalving::halveRows(r0.data(), r1.data(), got.data(), n, bias);
        for (int i = 0; i <= n; ++i)
            ASSERT_TRUE(sameSample(got[size_t(i)], want[size_t(i)])) << "seed " << seed << " n " << n << " at " << i;
        if constexpr (!std::is_same_v<T, double>) {
            // The AVX-512 rows, where the processor has them.
            std::vector<T> wide(size_t(n) + 1, T(7));
            if (BoxHalving::halveRowsWide(r0.data(), r1.data(), wide.data(), n, bias)) {
                for (int i = 0; i <= n; ++i)
                    ASSERT_TRUE(sameSample(wide[size_t(i)], want[size_t(i)])) << "wide, seed " << seed << " n " << n << " at " << i;
            }
        }
        // In place over the first row, as the block reductions run.
        std::vector<T> both(r0);
        both.insert(both.end(), r1.begin(), r1.end());
        BoxHalving::halveRows(both.data(), both.data() + r0.size(), both.data(), n, bias);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(sameSample(both[size_t(i)], want[size_t(i)])) << "in place, seed " << seed << " n " << n << " at " << i;
    }
}

// reduceBoxed by 2 x 2 against the rule: the mean of the box's samples inside the source, the
// sum taken row by row, integers rounded half up.
template <typename T>
void checkReduceByTwo(uint64_t seed, int type)
{
    Random rng(seed);
    for (int sw : {1, 2, 63, 64, 65, 129, 257})
        for (int sh : {1, 64, 131}) {
            std::vector<T> v(size_t(sw) * sh);
            for (T& e : v) e = randomSample<T>(rng);
            DataChannel src(ISize(sw, sh), type);
            setData(src, src.bounds(), v.data(), unsigned(sw * int(sizeof(T))));
            const int dw = (sw + 1) / 2, dh = (sh + 1) / 2;
            DataChannel dst(ISize(dw, dh), type);
            reduceBoxed<T>(&src, &dst, 2, 2, nullptr);
            std::vector<T> got(size_t(dw) * dh);
            getData(dst, dst.bounds(), got.data(), unsigned(dw * int(sizeof(T))));
            using Sum = std::conditional_t<std::is_same_v<T, float>, float, uint64_t>;
            for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x) {
                    Sum sum = 0;
                    int count = 0;
                    for (int j = 2 * y; j < std::min(sh, 2 * y + 2); ++j)
                        for (int i = 2 * x; i < std::min(sw, 2 * x + 2); ++i, ++count) sum += Sum(v[size_t(j) * sw + i]);
                    T want;
                    if constexpr (std::is_same_v<T, float>) want = sum / float(count);
                    else want = T((sum + uint64_t(count / 2)) / uint64_t(count));
                    ASSERT_TRUE(sameSample(got[size_t(y) * dw + x], want))
                        << "seed " << seed << " " << sw << "x" << sh << " at " << x << "," << y;
                }
        }
}

// Whole-channel 2 x 2 box means read straight from the tiles (the export reduction and the
// channel box scaling) against the rule, bit for bit: sizes around the tile edges on both sides,
// destinations of the halved size, larger (the samples no box reaches keep their values) and
// smaller, and source tiles of one value (ordinary, -0 and the largest value, whose sums
// overflow) at the edges and inside.
template <typename T>
void checkTileHalving(uint64_t seed, int type)
{
    Random rng(seed);
    const int sides[] = {1, 2, 63, 64, 65, 127, 128, 129, 255, 300};
    struct Size {
        int w, h;
    };
    std::vector<Size> sizes;
    for (int w : sides) sizes.push_back({w, sides[size_t(rng.uniform(0, int(std::size(sides)) - 1))]});
    sizes.push_back({1030, 517});
    sizes.push_back({129, 129});
    for (const Size& size : sizes) {
        const int sw = size.w, sh = size.h;
        std::vector<T> v(size_t(sw) * sh);
        for (T& e : v) e = randomSample<T>(rng);
        // A few tiles of one value.
        const int across = (sw + 63) / 64, down = (sh + 63) / 64;
        int k = 0;
        for (; k < 1 + across * down / 3; ++k) {
            const int tx = rng.uniform(0, across - 1), ty = rng.uniform(0, down - 1);
            T flat = randomSample<T>(rng);
            if (k % 3 == 1) flat = T(-0.0);
            if (k % 3 == 2) flat = std::numeric_limits<T>::max();
            for (int y = ty * 64; y < std::min(sh, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(sw, tx * 64 + 64); ++x) v[size_t(y) * sw + x] = flat;
        }
        // A block of 2 x 2 tiles of one value (a whole flat destination tile).
        if (sw >= 256 && sh >= 256) {
            const T flat = k % 2 ? std::numeric_limits<T>::max() : T(-0.0);
            for (int y = 128; y < 256; ++y)
                for (int x = 128; x < 256; ++x) v[size_t(y) * sw + x] = flat;
        }
        DataChannel src(ISize(sw, sh), type);
        setData(src, src.bounds(), v.data(), unsigned(sw * int(sizeof(T))));
        const int hw = (sw + 1) / 2, hh = (sh + 1) / 2;
        for (const Size to : {Size{hw, hh}, Size{hw + 3, hh + 66}, Size{std::max(1, hw - 1), std::max(1, hh - 65)}}) {
            const T marker = T(7);
            for (int entry = 0; entry < 2; ++entry) {
                // reduceBoxed has no double form.
                if (entry == 0 && std::is_same_v<T, double>) continue;
                // The channel scaling halves only into the halved size (other sizes take other factors).
                if (entry == 1 && (to.w != hw || to.h != hh)) continue;
                DataChannel dst(ISize(to.w, to.h), type);
                dst.fillRect(dst.bounds(), &marker);
                if (entry == 1) {
                    ASSERT_TRUE(scaleData<ScaleBoxed>(&dst, &src, dst.bounds(), src.bounds()));
                } else if constexpr (!std::is_same_v<T, double>) {
                    reduceBoxed<T>(&src, &dst, 2, 2, nullptr);
                }
                std::vector<T> got(size_t(to.w) * to.h);
                getData(dst, dst.bounds(), got.data(), unsigned(to.w * int(sizeof(T))));
                using Sum = std::conditional_t<std::is_floating_point_v<T>, T, uint64_t>;
                for (int y = 0; y < to.h; ++y)
                    for (int x = 0; x < to.w; ++x) {
                        Sum sum = Sum(0);
                        int count = 0;
                        for (int j = 2 * y; j < std::min(sh, 2 * y + 2); ++j)
                            for (int i = 2 * x; i < std::min(sw, 2 * x + 2); ++i, ++count) sum += Sum(v[size_t(j) * sw + i]);
                        T want = marker;
                        if (count > 0) {
                            if constexpr (std::is_floating_point_v<T>) want = sum / T(count);
                            else want = T((sum + uint64_t(count / 2)) / uint64_t(count));
                        }
                        ASSERT_TRUE(sameSample(got[size_t(y) * to.w + x], want))
                            << "seed " << seed << " " << sw << "x" << sh << " to " << to.w << "x" << to.h << " entry "
                            << entry << " at " << x << "," << y;
                    }
            }
        }
    }
}

}  // namespace

TEST(BoxHalving, VectorRowsGiveThePlainBits)
{
    checkRows<uint8_t>(101);
    checkRows<uint16_t>(102);
    checkRows<float>(103);
}

TEST(BoxHalving, ExportReductionByTwoFollowsTheRule)
{
    checkReduceByTwo<uint8_t>(111, TypeUInt8);
    checkReduceByTwo<uint16_t>(112, TypeUInt16);
    checkReduceByTwo<float>(113, TypeFloat);
}

TEST(BoxHalving, TileHalvingFollowsTheRuleAtTileEdges)
{
    checkTileHalving<uint8_t>(121, TypeUInt8);
    checkTileHalving<uint16_t>(122, TypeUInt16);
    checkTileHalving<float>(123, TypeFloat);
    checkTileHalving<double>(124, TypeDouble);
}

using RescaleRef::StopAfter;

// A stopped export reduction by 2 x 2 leaves each destination tile halved whole or as it was, on
// one thread and on many; without a stop, the progress counts every tile.
TEST(BoxHalving, AStoppedReductionLeavesWholeTiles)
{
    Random rng(131);
    const int sw = 700, sh = 530, dw = 350, dh = 265;
    std::vector<uint8_t> v(size_t(sw) * sh);
    for (uint8_t& e : v) e = randomSample<uint8_t>(rng);
    DataChannel src(ISize(sw, sh), TypeUInt8);
    setData(src, src.bounds(), v.data(), unsigned(sw));
    DataChannel whole(ISize(dw, dh), TypeUInt8);
    ProgressData counted;
    reduceBoxed<uint8_t>(&src, &whole, 2, 2, &counted);
    EXPECT_NEAR(counted.fraction(), 1.0, 1e-9);
    std::vector<uint8_t> want(size_t(dw) * dh);
    getData(whole, whole.bounds(), want.data(), unsigned(dw));
    const int saved = workThreadCount();
    for (int threads : {1, 4}) {
        setWorkThreadCount(threads);
        DataChannel dst(ISize(dw, dh), TypeUInt8);
        const uint8_t seven = 7;
        dst.fillRect(dst.bounds(), &seven);
        StopAfter stop(3);
        reduceBoxed<uint8_t>(&src, &dst, 2, 2, &stop);
        std::vector<uint8_t> got(size_t(dw) * dh);
        getData(dst, dst.bounds(), got.data(), unsigned(dw));
        int computed = 0, untouched = 0;
        for (int y0 = 0; y0 < dh; y0 += 64)
            for (int x0 = 0; x0 < dw; x0 += 64) {
                bool same = true, sevens = true;
                for (int y = y0; y < std::min(y0 + 64, dh); ++y)
                    for (int x = x0; x < std::min(x0 + 64, dw); ++x) {
                        const size_t i = size_t(y) * dw + x;
                        same = same && got[i] == want[i];
                        sevens = sevens && got[i] == 7;
                    }
                EXPECT_TRUE(same || sevens) << "tile " << x0 << "," << y0 << " threads " << threads;
                computed += same;
                untouched += sevens && !same;
            }
        EXPECT_GT(computed, 0) << threads;
        EXPECT_GT(untouched, 0) << threads;
    }
    setWorkThreadCount(saved);
}

}  // namespace BoxHalvingTestLocal
