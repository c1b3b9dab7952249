// The solver's per-point passes against flat-array kernels, on level sizes that straddle the
// 64-pixel tiles (border flags, one-pixel tile columns and rows, odd and even coarse edges).
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "HealReference.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/heal/PoissonKernels.h"
#include "datastorage/heal/PoissonMultigrid.h"
#include "datastorage/pixels/Channels.h"

namespace Nemro::HealTest {
namespace {

using namespace Nemro::DataStorage;
using TestSupport::Random;

// Each pass runs once on tiled channels and once as a flat-array kernel on the same random input,
// and the two results are compared pixel by pixel. The table of sizes drives the two broad tests;
// the later ones use small hand-made levels whose expected values can be worked out on paper.
// Passes that change their input in place run after those that only read it, since they share one
// channel. The last two tests check how a pass counts tiles and reacts to a stop flag.
struct Case {
    int w, h;
    double solved;
};

// The shares include both extremes: 1.0 leaves no pixel fixed, 0.0 leaves none to solve. 129 x 70
// has a last tile column one pixel wide, and 130 x 131 halves to 65 x 65, so its coarse level
// crosses a tile border too.
const Case kCases[] = {{1, 1, 1.0}, {5, 5, 0.5},    {63, 63, 0.4}, {64, 64, 0.4},  {65, 65, 0.4}, {66, 66, 0.3},
                       {65, 3, 0.5}, {21, 130, 0.5}, {129, 70, 0.3}, {130, 131, 0.6}, {128, 128, 1.0}, {200, 9, 0.0}};

std::string name(const Case& c) { return std::to_string(c.w) + "x" + std::to_string(c.h); }

// The tolerance is absolute. A failed ASSERT leaves only this helper, so the calling test goes on
// to its next check.
void expectNear(const Flat& got, const Flat& want, const std::string& what, float tol = 1e-5f)
{
    ASSERT_EQ(got.w, want.w);
    ASSERT_EQ(got.h, want.h);
    for (int y = 0; y < got.h; ++y)
        for (int x = 0; x < got.w; ++x)
            ASSERT_NEAR(got.at(x, y), want.at(x, y), tol) << what << " at (" << x << ", " << y << ")";
}

// In a mask 0 means solved and 1 fixed. Pixels are drawn independently, so a solved group may
// touch no fixed pixel at all; that is fine for single passes, while whole solves take randomMask,
// which rules it out.
FlatMask maskWithShare(Random& rnd, int w, int h, double share)
{
    FlatMask m(w, h, 1);
    for (auto& v : m.v) v = rnd.chance(share) ? 0 : 1;
    return m;
}

TEST(PoissonKernels, FreePartSmootherAndResidualMatchFlatKernels)
{
    Random rnd(1201);
    for (const Case& c : kCases) {
        SCOPED_TRACE(name(c));
        const Flat x = randomImage(rnd, c.w, c.h);
        const Flat f = randomImage(rnd, c.w, c.h);
        const FlatMask m = maskWithShare(rnd, c.w, c.h, c.solved);
        DataChannel X = toChannel(x), F = toChannel(f), M = toChannel(m);

        DataChannel freePart(X.size(), TypeFloat);
        ASSERT_TRUE(PoissonCalcFreePart::process(freePart, X, M, nullptr));
        expectNear(toFlat(freePart), refFreePart(x, m), "free part");

        DataChannel residual(X.size(), TypeFloat);
        ASSERT_TRUE(PoissonCalcResidual::process(residual, X, F, M, nullptr));
        expectNear(toFlat(residual), refResidual(x, f, m), "residual");

        // Two sweeps: the second reads what the first wrote across tile borders.
        Flat ref = x;
        refSmooth(ref, f, m);
        refSmooth(ref, f, m);
        // The smoother overwrites X, so it comes after the free part and the residual, whose
        // references were computed from the unsmoothed x.
        ASSERT_TRUE(PoissonSmoother::process(X, F, M, nullptr));
        ASSERT_TRUE(PoissonSmoother::process(X, F, M, nullptr));
        expectNear(toFlat(X), ref, "smoother");
    }
}

TEST(PoissonKernels, RestrictionsAndProlongationMatchFlatKernels)
{
    Random rnd(1202);
    for (const Case& c : kCases) {
        // Halving a side of 1 would give a coarse level without pixels.
        if (c.w < 2 || c.h < 2) continue;
        SCOPED_TRACE(name(c));
        const int cw = c.w / 2, ch = c.h / 2;
        const Flat x = randomImage(rnd, c.w, c.h);
        const FlatMask m = maskWithShare(rnd, c.w, c.h, c.solved);
        // Drawn on its own instead of restricted from the fine mask: the shrink pass and its
        // reference both take the coarse mask as given.
        const FlatMask cm = maskWithShare(rnd, cw, ch, 0.5);
        const Flat coarse = randomImage(rnd, cw, ch);
        DataChannel X = toChannel(x), M = toChannel(m), CM = toChannel(cm);

        DataChannel cmOut(SizeT<int>(cw, ch), TypeUInt8);
        ASSERT_TRUE(MaskRestriction::process(cmOut, M, nullptr));
        EXPECT_EQ(toFlatMask(cmOut).v, refMaskRestrict(m, cw, ch).v);

        DataChannel cx(SizeT<int>(cw, ch), TypeFloat);
        ASSERT_TRUE(PoissonValuesRestriction::process(cx, X, M, nullptr));
        expectNear(toFlat(cx), refValuesRestrict(x, m, cw, ch), "values restriction");

        DataChannel cf(SizeT<int>(cw, ch), TypeFloat);
        // The reference never sees this 7, so a coarse pixel that the pass forgets to write shows
        // up as a mismatch.
        cf.fillRect(cf.bounds(), std::array<float, 1>{7.f}.data());
        ASSERT_TRUE(PoissonShrinkResidual::process(cf, X, CM, nullptr));
        expectNear(toFlat(cf), refShrink(x, cm, cw, ch), "shrink");

        Flat fine = x;
        refExpand(fine, coarse, m);
        DataChannel C = toChannel(coarse);
        // X is both input and output here, which is why this pass comes last and the reference
        // works on a copy of x.
        ASSERT_TRUE(PoissonExpandError::process(X, C, M, nullptr));
        expectNear(toFlat(X), fine, "expand");
    }
}

TEST(PoissonKernels, RestrictionWeightsAndFixedSamples)
{
    // 4 x 4 fine level, coarse 2 x 2: coarse (0, 0) sits on fine (1, 1).
    Flat x(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int i = 0; i < 4; ++i) x.at(i, y) = float(y * 4 + i);
    FlatMask solved(4, 4, 0);
    DataChannel X = toChannel(x), cx(SizeT<int>(2, 2), TypeFloat);
    ASSERT_TRUE(PoissonValuesRestriction::process(cx, X, toChannel(solved), nullptr));
    // 4-2-1 mean around (1, 1) = the centre value for a linear ramp.
    EXPECT_FLOAT_EQ(toFlat(cx).at(0, 0), 5.f);
    // Coarse (1, 1) sits on fine (3, 3), the last column and row: only the up-left 2 x 2 block
    // (weights 4, 2, 2, 1) counts.
    EXPECT_FLOAT_EQ(toFlat(cx).at(1, 1), (4 * 15.f + 2 * 14.f + 2 * 11.f + 10.f) / 9.f);

    FlatMask oneFixed = solved;
    oneFixed.at(2, 2) = 1;  // a corner sample of the block around (1, 1)
    ASSERT_TRUE(PoissonValuesRestriction::process(cx, X, toChannel(oneFixed), nullptr));
    // One fixed sample is enough to shut out the solved ones: the result is its own value, 10, not
    // a mean pulled towards 5, even though a corner has the smallest weight.
    EXPECT_FLOAT_EQ(toFlat(cx).at(0, 0), x.at(2, 2));
}

TEST(PoissonKernels, ExpandOnOddWidthUsesTheLeftNodeAlone)
{
    // Fine width 21: coarse width 10; fine column 20 (even) lies beyond coarse node 9 (at 19).
    Flat coarse(10, 3);
    // Coarse node (i, j) sits on fine (2i + 1, 2j + 1). Node (9, 1) holds 901 and node (9, 0)
    // holds 900, so fine (20, 2), halfway between their rows, gets 900.5.
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 10; ++i) coarse.at(i, y) = float(100 * i + y);
    DataChannel fine(SizeT<int>(21, 7), TypeFloat);
    ASSERT_TRUE(PoissonExpandError::process(fine, toChannel(coarse), toChannel(FlatMask(21, 7, 0)), nullptr));
    const Flat f = toFlat(fine);
    EXPECT_FLOAT_EQ(f.at(20, 3), coarse.at(9, 1));          // odd y: node (9, 1) alone
    EXPECT_FLOAT_EQ(f.at(20, 2), (coarse.at(9, 1) + coarse.at(9, 0)) / 2);
    EXPECT_FLOAT_EQ(f.at(0, 0), coarse.at(0, 0));           // top-left corner: one node
    EXPECT_FLOAT_EQ(f.at(19, 5), coarse.at(9, 2));
}

TEST(PoissonKernels, LonePointWithoutNeighboursKeepsItsValue)
{
    Flat x(1, 1, 0.75f), f(1, 1, 3.f);
    DataChannel X = toChannel(x);
    // With no neighbours there is nothing to average or divide by. The right-hand side of 3 would
    // show in the result if it were applied anyway.
    ASSERT_TRUE(PoissonSmoother::process(X, toChannel(f), toChannel(FlatMask(1, 1, 0)), nullptr));
    EXPECT_EQ(toFlat(X).at(0, 0), 0.75f);

    // A whole solve of a 1 x 1 rectangle leaves the value finite and as it was.
    PoissonMultigrid solver(SizeT<int>(1, 1), nullptr);
    solver.levels[0].values.fillRect(solver.levels[0].values.bounds(), &x.v[0]);
    ASSERT_TRUE(solver.solveFMG(nullptr));
    EXPECT_EQ(toFlat(solver.levels[0].values).at(0, 0), 0.75f);
}

TEST(PoissonKernels, FixedEverywhereVisitsNoPixelButCountsEveryTile)
{
    Random rnd(1203);
    const Flat x = randomImage(rnd, 130, 70);
    DataChannel X = toChannel(x), F = toChannel(randomImage(rnd, 130, 70));
    DataChannel M(X.size(), TypeUInt8);
    const uint8_t one = 1;
    M.fillRect(M.bounds(), &one);
    ProgressData progress;
    progress.setEstimate(1000);
    ASSERT_TRUE(PoissonSmoother::process(X, F, M, &progress));
    EXPECT_EQ(toFlat(X).v, x.v);
    // 130 x 70 pixels make 3 tile columns by 2 tile rows. Fully fixed tiles must be counted as
    // well, or the progress would end short of its estimate.
    EXPECT_EQ(progress.doneCount(), 3 * 2);
}

TEST(PoissonKernels, StopFlagEndsAPassAfterTheFirstTile)
{
    Random rnd(1204);
    DataChannel X = toChannel(randomImage(rnd, 200, 200)), F = toChannel(randomImage(rnd, 200, 200));
    DataChannel M(X.size(), TypeUInt8);
    ProgressData progress;
    progress.setStop(true);
    EXPECT_FALSE(PoissonSmoother::process(X, F, M, &progress));
    // The level has 4 x 4 tiles. A count of 1 shows that the flag is looked at after a tile has
    // been reported, not before the first one.
    EXPECT_EQ(progress.doneCount(), 1);
}

}  // namespace
}  // namespace Nemro::HealTest
