// The 2 x 2 box-mean row kernel (vector form) against its plain form, and the export box
// reduction by 2 x 2 against the written rule: bit for bit on random rows, the extremes of each
// sample type, special floats, lengths around the vector widths and in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/BoxHalving.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "support/Random.h"

using namespace Nemro::DataStorage;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

template <typename T>
T randomSample(Random& rng)
{
    if constexpr (std::is_same_v<T, float>) {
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
bool sameSample(T a, T b)
{
    if constexpr (std::is_same_v<T, float>)
        if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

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
