// The blur's conversions between samples and floats against the plain per-sample formulas they
// replace: the same bits for every float near each integer and half-integer of the sample
// ranges, the special values, random bit patterns and every row length and offset that reaches
// the vector loops' tails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "datastorage/filters/BlurPasses.h"
#include "support/Random.h"

namespace BlurSamplesTestLocal {

using namespace Nemro::DataStorage::ns_cltBlur;
using Nemro::TestSupport::Random;

namespace {

// The per-sample conversion the blur always used, kept here as the reference.
template <typename T>
T referenceStore(float v, bool clamp)
{
    if constexpr (std::is_same_v<T, float>) {
        if (clamp) return std::min(std::max(v, 0.0f), 1.0f);
        return v;
    } else {
        constexpr int64_t maxValue = std::is_same_v<T, unsigned char> ? 255 : 65535;
        if (std::isnan(v)) return T(0);
        v = std::clamp(v, -1.0e9f, 1.0e9f);
        const int64_t n = v >= 0.0f ? int64_t(v + 0.5f) : int64_t(v - 0.5f);
        if (clamp) return T(std::clamp<int64_t>(n, 0, maxValue));
        return T(uint64_t(n) & uint64_t(maxValue));
    }
}

float fromBits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

uint32_t toBits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Every float within 40 steps of each multiple of 1/2 from -2 to maximum + 2 (the ties and
// their neighbours), the special values, then random bit patterns and random values.
std::vector<float> inputs(double maximum)
{
    std::vector<float> v;
    const int last = int(2 * maximum) + 4;
    for (int k = -4; k <= last; ++k) {
        const uint32_t centre = toBits(float(k) / 2.0f);
        for (int d = -40; d <= 40; ++d) {
            if (k == 0) {
                v.push_back(fromBits(uint32_t(std::abs(d))));               // +0 and denormals
                v.push_back(fromBits(0x80000000u | uint32_t(std::abs(d))));  // -0 and negative ones
            } else {
                v.push_back(fromBits(uint32_t(int64_t(centre) + d)));
            }
        }
    }
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                              fromBits(0x7f800001u), fromBits(0xffc12345u), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(), 1.0e9f, -1.0e9f, 2.2e9f, -2.2e9f, 4.3e9f,
                              16777217.0f, 8388608.5f, 65535.49f, 65535.5f, 255.49998f, 255.5f, 256.0f, 0.49999997f};
    v.insert(v.end(), std::begin(specials), std::end(specials));
    Random rng(31);
    for (int i = 0; i < 400000; ++i) v.push_back(fromBits(uint32_t(rng.uniform(0, 0x7fffffff)) * 2u + uint32_t(i & 1)));
    for (int i = 0; i < 400000; ++i) v.push_back(float(rng.uniformReal(-10.0, maximum + 10.0)));
    return v;
}

template <typename T>
void checkStore(double maximum)
{
    const std::vector<float> in = inputs(maximum);
    for (bool clamp : {true, false}) {
        SCOPED_TRACE(::testing::Message() << "clamp " << clamp << " sample size " << sizeof(T));
        std::vector<T> want(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) want[i] = referenceStore<T>(in[i], clamp);
        std::vector<T> got(in.size());
        TB_StoreSamples<T>(in.data(), got.data(), int(in.size()), clamp);
        std::size_t bad = 0;
        for (std::size_t i = 0; i < in.size(); ++i)
            if (std::memcmp(&got[i], &want[i], sizeof(T)) != 0 && ++bad <= 5)
                ADD_FAILURE() << "input " << in[i] << " (bits " << std::hex << toBits(in[i]) << std::dec << ")";
        EXPECT_EQ(bad, 0u);
        // Short rows at every offset: the vector loops' tails and unaligned starts.
        for (int offset = 0; offset < 5; ++offset)
            for (int n = 0; n <= 70; ++n) {
                std::vector<T> part(std::size_t(n) + 2, T(7));
                TB_StoreSamples<T>(in.data() + 1000 + offset, part.data() + 1, n, clamp);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(0, std::memcmp(&part[std::size_t(i) + 1], &want[std::size_t(1000 + offset + i)], sizeof(T)))
                        << "n " << n << " offset " << offset << " i " << i;
                ASSERT_EQ(part.front(), T(7));
                ASSERT_EQ(part.back(), T(7));
            }
    }
}

// Runs f with each conversion form this processor offers: the 16-lane one goes with the 16-lane
// pass kernel, the 8-lane one with the 8-lane kernel, the 4-lane one with the others.
template <typename F>
void forEachConversionForm(F&& f)
{
    for (TB_Kernel k : {TB_Kernel::Scalar, TB_Kernel::AVX2, TB_Kernel::AVX512}) {
        if (!TB_ForceKernel(k)) continue;
        SCOPED_TRACE(::testing::Message() << "kernel " << int(k));
        f();
    }
    TB_ResetKernel();
}

TEST(BlurSamples, StoringGivesTheBitsOfThePerSampleFormula8Bit)
{
    forEachConversionForm([] { checkStore<unsigned char>(255.0); });
}
TEST(BlurSamples, StoringGivesTheBitsOfThePerSampleFormula16Bit)
{
    forEachConversionForm([] { checkStore<unsigned short>(65535.0); });
}
TEST(BlurSamples, StoringGivesTheBitsOfThePerSampleFormulaFloat)
{
    forEachConversionForm([] { checkStore<float>(1.0); });
}

TEST(BlurSamples, FloatStoreInPlace)
{
    forEachConversionForm([] {
        // Twice over, so that the 16-lane loop takes the first sixteen.
        std::vector<float> v;
        for (int k = 0; k < 3; ++k)
            v.insert(v.end(), {-1.0f, -0.0f, 0.25f, 1.5f, std::numeric_limits<float>::quiet_NaN(), 0.75f, 2.0f});
        TB_StoreSamples<float>(v.data(), v.data(), int(v.size()), true);
        for (int k = 0; k < 3; ++k) {
            const float* p = v.data() + 7 * k;
            EXPECT_EQ(p[0], 0.0f);
            EXPECT_TRUE(std::signbit(p[1]));
            EXPECT_EQ(p[2], 0.25f);
            EXPECT_EQ(p[3], 1.0f);
            EXPECT_TRUE(std::isnan(p[4]));
            EXPECT_EQ(p[5], 0.75f);
            EXPECT_EQ(p[6], 1.0f);
        }
    });
}

template <typename T>
void checkLoad()
{
    constexpr int maximum = std::is_same_v<T, unsigned char> ? 255 : 65535;
    std::vector<T> in(std::size_t(maximum) + 1 + 37);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = T(i * 7919 % (std::size_t(maximum) + 1));
    for (int i = 0; i <= maximum; ++i) in[std::size_t(i)] = T(i);
    for (int offset = 0; offset < 3; ++offset)
        for (int n : {0, 1, 7, 8, 15, 16, 17, 31, 33, 64, 65, int(in.size()) - 3}) {
            std::vector<float> out(std::size_t(n) + 1, -1.0f);
            TB_LoadSamples<T>(in.data() + offset, out.data(), n);
            for (int i = 0; i < n; ++i) ASSERT_EQ(out[std::size_t(i)], float(in[std::size_t(offset + i)])) << i;
            ASSERT_EQ(out.back(), -1.0f);
        }
}

TEST(BlurSamples, LoadingEverySampleValue)
{
    forEachConversionForm([] {
        checkLoad<unsigned char>();
        checkLoad<unsigned short>();
    });
}

}  // namespace

}  // namespace BlurSamplesTestLocal
