// Extended-box parameters, the one-block pass kernels (scalar, 4-lane and 8-lane held to the
// same bits) and the widening of uniform-tile flags.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BlurReference.h"
#include "datastorage/filters/BlurKernels.h"
#include "datastorage/filters/BlurPasses.h"
#include "datastorage/filters/PathOptions.h"
#include "support/Random.h"

namespace BlurKernelsTestLocal {

using namespace Nemro::DataStorage::ns_cltBlur;
using Nemro::DataStorage::FilterPathOptions;
using Nemro::DataStorage::filterPathOptions;
using Nemro::TestSupport::Random;

namespace {

// Weights are compared within 2e-7, as the table gives the larger sigmas to seven decimals, while
// the radius, pass and tile counts must match exactly.
TEST(BlurParameters, WorkedValuesForThreePasses)
{
    struct Case {
        float sigma;
        int radius;
        float inner, outer, core;
        // Both are distances in 64-row tiles, rounded up and at least 1: one pass, then the three
        // passes together. Radius 100 spans 1.6 tiles, giving 2, and three passes span 300 rows or
        // 4.7 tiles, giving 5. Radius 30 gives 1, and 2 for its 90 rows.
        int radiusTiles, reachTiles;
    };
    // In each row the core weight is the sum of the inner and outer weights. For sigma 2 that is
    // 1/6 + 1/10 = 4/15, and the taps add up to one: two outer taps give 0.2 and three core taps
    // give 0.8.
    const Case cases[] = {
        {0.0f, 1, 1.0f, 0.0f, 1.0f, 1, 1},
        {1.0f, 1, 0.5f, 1.0f / 6.0f, 2.0f / 3.0f, 1, 1},
        {2.0f, 2, 1.0f / 6.0f, 0.1f, 4.0f / 15.0f, 1, 1},
        {30.0f, 30, 0.0084746f, 0.0081967f, 0.0166713f, 1, 2},
        {100.0f, 100, 0.0025126f, 0.0024876f, 0.0050001f, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sigma);
        // The sign of sigma must not matter, so each row is checked with both signs.
        for (float s : {c.sigma, -c.sigma}) {
            const TB_AlgData a(s, 3);
            EXPECT_EQ(a.radius, c.radius);
            EXPECT_EQ(a.passes, 3);
            EXPECT_NEAR(a.innerBoxWeight, c.inner, 2e-7);
            EXPECT_NEAR(a.outerBoxWeight, c.outer, 2e-7);
            EXPECT_NEAR(a.coreWeight, c.core, 2e-7);
            EXPECT_EQ(a.radiusTiles, c.radiusTiles);
            EXPECT_EQ(a.reachTiles, c.reachTiles);
        }
    }
}

// Checks two properties that must hold for any sigma, including ones whose weights are not
// tabulated: a pass keeps the mean level, and the passes together spread a point by sigma squared.
TEST(BlurParameters, TapsSumToOneAndPassesGiveTheVariance)
{
    for (float sigma : {0.3f, 0.8f, 1.7f, 4.2f, 11.0f, 57.5f}) {
        SCOPED_TRACE(sigma);
        const TB_AlgData a(sigma, 3);
        // One pass has an outer tap at each end, at distance radius, and 2 * radius - 1 core taps
        // between them.
        const double w = 2.0 * a.outerBoxWeight + (2.0 * a.radius - 1.0) * a.coreWeight;
        EXPECT_NEAR(w, 1.0, 1e-5);
        const std::vector<double> k = BlurRef::boxKernel(a);
        const int h = int(k.size()) / 2;
        double var = 0.0;
        // The second moment is taken about the middle entry. The loop reads indices 0 to 2h, so
        // the kernel must have an odd length. For sigma 2 one pass contributes 2 * (4 * 0.1 + 1 *
        // 4/15) = 4/3, and three passes give 4.
        for (int d = -h; d <= h; ++d) var += double(d) * d * k[std::size_t(d + h)];
        // The tolerance is relative above sigma 1 and absolute below it, where a relative one
        // would become too tight for float weights.
        EXPECT_NEAR(var, double(sigma) * sigma, 1e-4 * std::max(1.0, double(sigma) * sigma));
        EXPECT_GE(a.innerBoxWeight, 0.0f);
        // The upper bound is the case where the outer weight is 0 and the pass is a plain box of 2
        // * radius - 1 taps; at an inner weight of 0 it is a plain box of 2 * radius + 1 taps. A
        // value outside this range would mean that the radius was chosen wrongly.
        EXPECT_LE(a.innerBoxWeight, 1.0f / float(2 * a.radius - 1) + 1e-6f);
    }
    // The two axes get independent parameters, in the order x, y.
    const TB_AlgData2D both(2.0f, 30.0f, 3);
    EXPECT_EQ(both.x.radius, 2);
    EXPECT_EQ(both.y.radius, 30);
}

TEST(ExpandMonotone, ListedCasesAndDefinition)
{
    // The one false flag at index 2 clears indices 1 to 3 at reach 1. Neighbours outside the array
    // are ignored, so indices 0 and 6 stay true.
    const std::vector<bool> in = {true, true, false, true, true, true, true};
    std::vector<bool> out(7, true);
    ExpandMonotone(out, in, 7, 1);
    EXPECT_EQ(out, (std::vector<bool>{true, false, false, false, true, true, true}));
    ExpandMonotone(out, in, 7, 0);
    EXPECT_EQ(out, in);
    std::vector<bool> untouched(3, true);
    // A count of 0 must write nothing, even though the input flags are false and the reach is not
    // 0.
    ExpandMonotone(untouched, std::vector<bool>(3, false), 0, 2);
    EXPECT_EQ(untouched, std::vector<bool>(3, true));

    Random rng(11);
    for (int iter = 0; iter < 2000; ++iter) {
        const int count = rng.uniform(1, 20);
        const int reach = rng.uniform(0, 6);
        std::vector<bool> flags(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) flags[std::size_t(i)] = rng.chance(0.8);
        // The output starts as all true or all false at random, so a version that merged its
        // result into the old contents instead of overwriting them would fail.
        std::vector<bool> got(std::size_t(count), rng.chance(0.5));
        ExpandMonotone(got, flags, count, reach);
        for (int i = 0; i < count; ++i) {
            bool want = true;
            // The definition, written out directly: a flag survives if every flag within reach of
            // it is true, with the window cut off at both ends of the array.
            for (int j = std::max(0, i - reach); j <= std::min(count - 1, i + reach); ++j) want = want && flags[std::size_t(j)];
            ASSERT_EQ(got[std::size_t(i)], want) << "iteration " << iter << " index " << i;
        }
    }
}

// Strip buffers of 64 columns, aligned as the vector kernels require.
struct Strip {
    // Input row i starts at 64 * i. The accumulator holds one running value per column, which a
    // kernel reads on entry and leaves ready for the next block.
    TB_Buffer<float> in, out, acc;
    // The output size is left to the caller because it depends on the stride and on whether the
    // kernel transposes.
    Strip(int length, int outSize)
    {
        in.allocate(std::size_t(64) * std::max(length, 1));
        out.allocate(std::size_t(outSize));
        acc.allocate(64);
    }
};

// Small integers are exact in float, and so are their differences, which lets a test demand exact
// equality after adding and subtracting. The real values make rounding differences between kernels
// visible.
void fillRandom(Random& rng, float* p, std::size_t n, bool integers)
{
    for (std::size_t i = 0; i < n; ++i) p[i] = integers ? float(rng.uniform(0, 255)) : float(rng.uniformReal(-1.0, 2.0));
}

// Scalar comes first, so that index 0 is the reference when results are compared and a list of one
// means there is no vector kernel to test.
std::vector<TB_Kernel> kernelsHere()
{
    std::vector<TB_Kernel> k = {TB_Kernel::Scalar};
    if (Check_SSEAvailable()) k.push_back(TB_Kernel::SSE);
    if (Check_AVX2Available()) k.push_back(TB_Kernel::AVX2);
    if (Check_AVX512Available()) k.push_back(TB_Kernel::AVX512);
    return k;
}

TEST(BlurTileKernels, VectorKernelsGiveTheScalarBits)
{
    const std::vector<TB_Kernel> kernels = kernelsHere();
    if (kernels.size() < 2) GTEST_SKIP() << "no vector kernel on this processor";
    Random rng(5);
    for (float sigma : {0.0f, 1.0f, 2.0f, 7.0f, 30.0f, 80.0f}) {
        const TB_AlgData alg(sigma, 3);
        for (int length : {1, 5, 64, 70, 130, 200}) {
            for (int width : {1, 3, 4, 5, 8, 13, 16, 17, 31, 47, 64}) {
                for (bool transpose : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << "sigma " << sigma << " length " << length << " width "
                                                      << width << " transpose " << transpose);
                    // A transposed output row holds one value per strip row, so its stride is the
                    // length rounded up to a multiple of 4: 5 gives 8, 70 gives 72. This leaves
                    // room for the extra rows that the vector kernels compute.
                    const int stride = transpose ? ((length - 1) / 4) * 4 + 4 : 64;
                    const int rows = transpose ? 64 : length + 4;
                    Strip base(length, rows * stride);
                    fillRandom(rng, base.in.data(), base.in.size(), false);
                    // The accumulator starts from arbitrary values, since a kernel must carry on
                    // from whatever it is given.
                    fillRandom(rng, base.acc.data(), 64, false);
                    std::vector<std::vector<float>> outs, accs;
                    for (TB_Kernel k : kernels) {
                        // Each kernel gets its own copy of the same start, because a run changes
                        // the accumulator.
                        Strip s(length, rows * stride);
                        std::memcpy(s.in.data(), base.in.data(), base.in.size() * sizeof(float));
                        std::memcpy(s.acc.data(), base.acc.data(), 64 * sizeof(float));
                        // The blocks must run in ascending order, as each one continues from the
                        // accumulator left by the one before. Length 130 takes three calls, the
                        // last with two rows.
                        for (int tile = 0; 64 * tile < length; ++tile)
                            TB_RunKernel(k, s.in.data(), s.out.data(), s.acc.data(), alg, tile, length, width, 64,
                                         stride, transpose);
                        std::vector<float> o;
                        // Results are gathered in strip order for both layouts, and just for the
                        // requested columns and rows. Spare cells are left out, because kernels of
                        // different lane counts may fill them differently.
                        for (int i = 0; i < length; ++i)
                            for (int j = 0; j < width; ++j)
                                o.push_back(transpose ? s.out[std::size_t(j) * stride + i] : s.out[std::size_t(i) * stride + j]);
                        outs.push_back(o);
                        accs.emplace_back(s.acc.data(), s.acc.data() + width);
                    }
                    for (std::size_t k = 1; k < kernels.size(); ++k) {
                        // Comparing bytes is stricter than comparing floats: it also tells 0 from
                        // -0.
                        ASSERT_EQ(0, std::memcmp(outs[0].data(), outs[k].data(), outs[0].size() * sizeof(float)))
                            << "kernel " << int(kernels[k]);
                        // Transposed, the vector kernels also compute up to three rows beyond the
                        // strip's end, which leaves another accumulator after the last block.
                        if (!transpose || length % 4 == 0) {
                            ASSERT_EQ(0, std::memcmp(accs[0].data(), accs[k].data(), accs[0].size() * sizeof(float)));
                        }
                    }
                }
            }
        }
    }
}

// The 4- and 8-lane kernels with a block's rows found by one step (away from the strip's ends)
// against the table of every row's offsets: blocks at both ends, in the middle and of one row,
// strips shorter than the window, radii 1 to 80, spare columns, both output forms.
TEST(BlurTileKernels, InteriorRowOffsetsGiveTheTablesBits)
{
    std::vector<TB_Kernel> kernels;
    if (Check_SSEAvailable()) kernels.push_back(TB_Kernel::SSE);
    if (Check_AVX2Available()) kernels.push_back(TB_Kernel::AVX2);
    if (kernels.empty()) GTEST_SKIP() << "no 4- or 8-lane kernel on this processor";
    Random rng(17);
    const auto run = [&](bool interior, TB_Kernel k, const Strip& base, const TB_AlgData& alg, int length, int width,
                         int stride, bool transpose, int rows) {
        // The switch is shared state read by the kernels, so it is set before each run.
        filterPathOptions.change([&](FilterPathOptions& o) { o.interiorRowOffsets = interior; });
        Strip s(length, rows * stride);
        std::memcpy(s.in.data(), base.in.data(), base.in.size() * sizeof(float));
        std::memcpy(s.acc.data(), base.acc.data(), 64 * sizeof(float));
        // The whole buffer is compared later, so cells that no kernel writes need a known value.
        std::memset(s.out.data(), 0, s.out.size() * sizeof(float));
        for (int tile = 0; 64 * tile < length; ++tile)
            TB_RunKernel(k, s.in.data(), s.out.data(), s.acc.data(), alg, tile, length, width, 64, stride, transpose);
        // Spare cells and all 64 accumulators are compared too. That is possible here because both
        // runs use the same kernel and differ just in how row offsets are found.
        std::vector<float> o(s.out.data(), s.out.data() + s.out.size());
        o.insert(o.end(), s.acc.data(), s.acc.data() + 64);
        return o;
    };
    for (float sigma : {0.0f, 1.0f, 2.0f, 3.0f, 5.0f, 13.0f, 30.0f, 80.0f}) {
        const TB_AlgData alg(sigma, 3);
        // Length 1000 makes 16 blocks. Even at radius 80, blocks 2 to 13 lie more than 80 rows
        // from both ends, while the short lengths keep every block near an end.
        for (int length : {1, 2, 63, 64, 65, 130, 257, 1000})
            for (int width : {5, 64})
                for (bool transpose : {false, true}) {
                    const int stride = transpose ? ((length - 1) / 4) * 4 + 4 : 64;
                    const int rows = transpose ? 64 : length + 4;
                    Strip base(length, rows * stride);
                    fillRandom(rng, base.in.data(), base.in.size(), false);
                    fillRandom(rng, base.acc.data(), 64, false);
                    for (TB_Kernel k : kernels) {
                        SCOPED_TRACE(::testing::Message() << "kernel " << int(k) << " sigma " << sigma << " length "
                                                          << length << " width " << width << " transpose " << transpose);
                        const std::vector<float> want = run(false, k, base, alg, length, width, stride, transpose, rows);
                        const std::vector<float> got = run(true, k, base, alg, length, width, stride, transpose, rows);
                        ASSERT_EQ(0, std::memcmp(want.data(), got.data(), want.size() * sizeof(float)));
                    }
                }
    }
    // The setting outlives the test, so the default options are put back for whatever runs next.
    filterPathOptions.set({});
}

TEST(BlurTileKernels, SpareColumnsAndRowsOfTheVectorKernels)
{
    if (!Check_SSEAvailable()) GTEST_SKIP() << "no 4-lane kernel on this processor";
    Random rng(6);
    const TB_AlgData alg(3.0f, 3);
    // Width 5: columns 5..7 are computed into the spare columns, 0..4 equal the scalar results.
    {
        Strip a(64, 64 * 64), b(64, 64 * 64);
        fillRandom(rng, a.in.data(), a.in.size(), false);
        std::memcpy(b.in.data(), a.in.data(), a.in.size() * sizeof(float));
        TB_ProcessTile(a.in.data(), a.out.data(), a.acc.data(), alg, 0, 64, 5, 64, 64, false);
        // The marker lies far outside the -1 to 2 range of the input, so a changed cell shows that
        // the kernel wrote there.
        b.out[5] = b.out[6] = b.out[7] = -99.0f;
        TB_ProcessTile_SSE(b.in.data(), b.out.data(), b.acc.data(), alg, 0, 64, 5, 64, 64, false);
        for (int i = 0; i < 64; ++i)
            for (int j = 0; j < 5; ++j) ASSERT_EQ(a.out[std::size_t(i) * 64 + j], b.out[std::size_t(i) * 64 + j]);
        EXPECT_NE(b.out[5], -99.0f);
        EXPECT_NE(b.out[7], -99.0f);
    }
    // Transposed, length 70, tile 1: rows 64..71 are computed; 70 and 71 land in output columns
    // 70 and 71.
    {
        // 72 is 70 rounded up to a multiple of 4. With a stride of 70, the values of rows 70 and
        // 71 would land in columns 0 and 1 of the next output row.
        const int stride = 72;
        Strip s(70, 64 * stride);
        fillRandom(rng, s.in.data(), s.in.size(), false);
        for (int j = 0; j < 4; ++j) s.out[std::size_t(j) * stride + 70] = s.out[std::size_t(j) * stride + 71] = -99.0f;
        // Block 1 is run without block 0 before it, since the test looks at which cells are
        // written and not at their values.
        TB_ProcessTile_SSE(s.in.data(), s.out.data(), s.acc.data(), alg, 1, 70, 4, 64, stride, true);
        EXPECT_NE(s.out[70], -99.0f);
        EXPECT_NE(s.out[std::size_t(3) * stride + 71], -99.0f);
    }
}

TEST(BlurTileKernels, IdentityOneRowAndBlockBeyondTheStrip)
{
    Random rng(7);
    const TB_AlgData identity(0.0f, 3);
    for (TB_Kernel k : kernelsHere()) {
        SCOPED_TRACE(int(k));
        // Sigma 0 with the accumulator prepared (row -1 repeats row 0): the pass returns its input.
        Strip s(100, 128 * 64);
        fillRandom(rng, s.in.data(), s.in.size(), true);
        // Sigma 0 gives inner weight 1 and outer weight 0, so each output row is the previous one
        // plus the difference between two neighbouring input rows. Input 7, 9, 4 with the
        // accumulator at 7 gives 7 + 0, then + 2, then - 5. The integer input keeps this exact.
        for (int j = 0; j < 64; ++j) s.acc[std::size_t(j)] = s.in[std::size_t(j)];
        TB_RunKernel(k, s.in.data(), s.out.data(), s.acc.data(), identity, 0, 100, 64, 64, 64, false);
        // The accumulator is not prepared again: after the first block it stands at row 63, from
        // which row 64 continues.
        TB_RunKernel(k, s.in.data(), s.out.data(), s.acc.data(), identity, 1, 100, 64, 64, 64, false);
        for (int i = 0; i < 100 * 64; ++i) ASSERT_EQ(s.out[std::size_t(i)], s.in[std::size_t(i)]) << i;

        // One row: every difference is 0, the output is the incoming accumulator.
        const TB_AlgData wide(9.0f, 3);
        Strip one(1, 64 * 4);
        fillRandom(rng, one.in.data(), 64, false);
        fillRandom(rng, one.acc.data(), 64, false);
        // The starting values are saved because the kernel may change the accumulator in place.
        std::vector<float> before(one.acc.data(), one.acc.data() + 64);
        TB_RunKernel(k, one.in.data(), one.out.data(), one.acc.data(), wide, 0, 1, 64, 64, 4, true);
        for (int j = 0; j < 64; ++j) ASSERT_EQ(one.out[std::size_t(j) * 4], before[std::size_t(j)]);

        // A block at or beyond the strip's end: no output, acc unchanged.
        Strip z(64, 64 * 64);
        z.out[0] = -5.0f;
        z.acc[0] = 3.0f;
        // Block 1 would start at row 64, which is already the end of a strip of length 64.
        TB_RunKernel(k, z.in.data(), z.out.data(), z.acc.data(), wide, 1, 64, 64, 64, 64, false);
        EXPECT_EQ(z.out[0], -5.0f);
        EXPECT_EQ(z.acc[0], 3.0f);
    }
}

TEST(BlurTileKernels, KernelChoice)
{
    // The default choice is read before anything is forced, so that the reset can be checked
    // against it.
    const TB_Kernel best = TB_BestKernel();
    EXPECT_TRUE(TB_ForceKernel(TB_Kernel::Scalar));
    EXPECT_EQ(TB_BestKernel(), TB_Kernel::Scalar);
    TB_ResetKernel();
    EXPECT_EQ(TB_BestKernel(), best);
#if defined(__x86_64__)
    EXPECT_TRUE(Check_SSEAvailable());  // part of every 64-bit x86 processor
#endif
}

}  // namespace

}  // namespace BlurKernelsTestLocal
