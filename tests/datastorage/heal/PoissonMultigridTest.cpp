// The full-multigrid solver against a direct sparse solve of the same discrete Poisson system,
// on random masks and images whose sizes straddle the 64-pixel tiles.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "HealReference.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/heal/PoissonMultigrid.h"
#include "datastorage/pixels/Channels.h"

namespace Nemro::HealTest {
namespace {

using namespace Nemro::DataStorage;
using TestSupport::Random;

void load(PoissonMultigrid& solver, const Flat& x0, const FlatMask& m)
{
    solver.levels[0].mask = toChannel(m);
    solver.levels[0].values = toChannel(x0);
}

double maxError(const Flat& got, const std::vector<double>& want)
{
    double e = 0;
    for (size_t i = 0; i < got.v.size(); ++i) e = std::max(e, std::abs(double(got.v[i]) - want[i]));
    return e;
}

TEST(PoissonMultigrid, LevelSizesFollowThePyramidRule)
{
    struct Row {
        int w, h;
        std::vector<std::pair<int, int>> sizes;
    };
    const Row rows[] = {{10, 10, {{10, 10}, {5, 5}, {2, 2}}},
                        {100, 12, {{100, 12}, {50, 6}, {25, 3}}},
                        {9, 300, {{9, 300}, {4, 150}}},
                        {4, 200, {{4, 200}}},
                        {1, 1, {{1, 1}}}};
    for (const Row& r : rows) {
        const auto sizes = PoissonMultigrid::levelSizes(SizeT<int>(r.w, r.h));
        ASSERT_EQ(sizes.size(), r.sizes.size()) << r.w << "x" << r.h;
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i].width, r.sizes[i].first);
            EXPECT_EQ(sizes[i].height, r.sizes[i].second);
        }
    }
}

TEST(PoissonMultigrid, SolutionMatchesDirectSparseSolve)
{
    struct Case {
        int w, h;
        double solved;
    };
    // Bounds of the fixed schedule (four V-cycles per level, the coarse right-hand side the plain
    // full-weighting mean) on images in 0..1 with a texture of +-0.15: the largest error stays
    // below 0.04 and the root mean square below 0.008 (measured: at most 0.027 and 0.0055).
    const Case cases[] = {{63, 63, 0.3}, {64, 64, 0.5}, {65, 65, 0.3}, {127, 127, 0.4},
                          {129, 129, 0.3}, {129, 65, 0.5}, {4, 200, 0.5}, {70, 3, 0.6}};
    Random rnd(2601);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Flat x0 = randomImage(rnd, c.w, c.h);
        const FlatMask m = randomMask(rnd, c.w, c.h, c.solved);
        const std::vector<double> exact = directSolve(x0, m);
        PoissonMultigrid solver(SizeT<int>(c.w, c.h), nullptr);
        load(solver, x0, m);
        ASSERT_TRUE(solver.solveFMG(nullptr));
        const Flat got = toFlat(solver.levels[0].values);
        // Fixed pixels are never written.
        for (size_t i = 0; i < m.v.size(); ++i)
            if (m.v[i] != 0) {
                ASSERT_EQ(got.v[i], x0.v[i]) << "fixed pixel " << i;
            }
        double sq = 0;
        for (size_t i = 0; i < got.v.size(); ++i) sq += (got.v[i] - exact[i]) * (got.v[i] - exact[i]);
        EXPECT_LT(maxError(got, exact), 0.04);
        EXPECT_LT(std::sqrt(sq / double(got.v.size())), 0.008);
    }
}

TEST(PoissonMultigrid, ResidualFallsEveryVCycle)
{
    Random rnd(2602);
    for (int size : {63, 65, 129}) {
        SCOPED_TRACE(size);
        const Flat x0 = randomImage(rnd, size, size);
        const FlatMask m = randomMask(rnd, size, size, 0.5);
        PoissonMultigrid solver(SizeT<int>(size, size), nullptr);
        load(solver, x0, m);
        ASSERT_TRUE(solver.preparePyramid(nullptr));
        double last = residualNorm(x0, x0, m);
        for (int cycle = 0; cycle < 8; ++cycle) {
            ASSERT_TRUE(solver.vCycle(0));
            const double now = residualNorm(toFlat(solver.levels[0].values), x0, m);
            EXPECT_LT(now, last) << "cycle " << cycle;
            last = now;
        }
    }
}

TEST(PoissonMultigrid, SecondSolveEqualsAFreshSolver)
{
    Random rnd(2603);
    const Flat a = randomImage(rnd, 100, 90), b = randomImage(rnd, 100, 90);
    const FlatMask m = randomMask(rnd, 100, 90, 0.5);
    PoissonMultigrid reused(SizeT<int>(100, 90), nullptr);
    load(reused, a, m);
    ASSERT_TRUE(reused.solveFMG(nullptr));
    reused.levels[0].values = toChannel(b);
    ASSERT_TRUE(reused.solveFMG(nullptr));
    PoissonMultigrid fresh(SizeT<int>(100, 90), nullptr);
    load(fresh, b, m);
    ASSERT_TRUE(fresh.solveFMG(nullptr));
    EXPECT_EQ(toFlat(reused.levels[0].values).v, toFlat(fresh.levels[0].values).v);
}

TEST(PoissonMultigrid, ProgressCountsTheEstimateAndStopEndsEarly)
{
    Random rnd(2604);
    {
        // One level: 28 smoothing passes plus the right-hand side, 29 steps per tile.
        PoissonMultigrid solver(SizeT<int>(4, 200), nullptr);
        EXPECT_EQ(solver.estimateProgress(), 29 * 4);
    }
    const Flat x0 = randomImage(rnd, 150, 140);
    const FlatMask m = randomMask(rnd, 150, 140, 0.5);
    ProgressData progress;
    PoissonMultigrid solver(SizeT<int>(150, 140), &progress);
    load(solver, x0, m);
    {
        ProgressDataIsolation outer(&progress);
        progress.setEstimate(1);
        ASSERT_TRUE(solver.solveFMG(nullptr));
        // Inside solveFMG's own range every tile walked counted one step; the estimate may be
        // above the count only by coarsening tiles without centres.
    }
    EXPECT_GE(progress.fraction(), 0.99);

    ProgressData stopping;
    PoissonMultigrid stopped(SizeT<int>(150, 140), &stopping);
    load(stopped, x0, m);
    stopping.setStop(true);
    EXPECT_FALSE(stopped.solveFMG(nullptr));
}

// Counts every step reported, at any nesting depth.
struct CountingProgress : ProgressData {
    int64_t steps = 0;
    void done() override
    {
        ++steps;
        ProgressData::done();
    }
    void done(int64_t n) override
    {
        steps += n;
        ProgressData::done(n);
    }
};

TEST(PoissonMultigrid, StepsOfOneSolveEqualTheEstimate)
{
    // Sizes whose every level's tiles are at least two pixels wide and high, so every
    // coarsening tile holds a centre and the count meets the estimate exactly.
    Random rnd(2607);
    for (SizeT<int> size : {SizeT<int>(150, 140), SizeT<int>(64, 64), SizeT<int>(4, 200)}) {
        const Flat x0 = randomImage(rnd, size.width, size.height);
        const FlatMask m = randomMask(rnd, size.width, size.height, 0.5);
        CountingProgress progress;
        PoissonMultigrid solver(size, &progress);
        load(solver, x0, m);
        ASSERT_TRUE(solver.solveFMG(nullptr));
        EXPECT_EQ(progress.steps, solver.estimateProgress()) << size.width << "x" << size.height;
    }
}

TEST(PoissonMultigrid, MaskFixedEverywhereLeavesValuesUnchanged)
{
    Random rnd(2605);
    const Flat x0 = randomImage(rnd, 130, 66);
    PoissonMultigrid solver(SizeT<int>(130, 66), nullptr);
    load(solver, x0, FlatMask(130, 66, 1));
    ASSERT_TRUE(solver.solveFMG(nullptr));
    EXPECT_EQ(toFlat(solver.levels[0].values).v, x0.v);
}

TEST(PoissonMultigrid, SeamlessBlendKeepsBoundaryExactAndTextureInside)
{
    // A textured patch pasted into a smooth gradient: after the solve the fixed frame is exact,
    // the patch meets the gradient without a seam, and the patch's texture survives.
    const int w = 96, h = 80;
    Flat x0(w, h);
    FlatMask m(w, h, 1);
    auto gradient = [&](int x, int y) { return 0.2f + 0.5f * float(x) / w + 0.2f * float(y) / h; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            x0.at(x, y) = gradient(x, y);
            if (x >= 20 && x < 76 && y >= 15 && y < 65) {
                m.at(x, y) = 0;
                x0.at(x, y) = 0.8f + 0.1f * float(((x / 3) + (y / 3)) % 2);  // bright checker
            }
        }
    PoissonMultigrid solver(SizeT<int>(w, h), nullptr);
    load(solver, x0, m);
    ASSERT_TRUE(solver.solveFMG(nullptr));
    const Flat got = toFlat(solver.levels[0].values);
    const std::vector<double> exact = directSolve(x0, m);
    EXPECT_LT(maxError(got, exact), 0.01);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (m.at(x, y) != 0) {
                ASSERT_EQ(got.at(x, y), x0.at(x, y));
            }
    // No seam: along the patch's edge the solution is within the texture's own step of the
    // gradient (the pasted patch was 0.5 brighter).
    double seam = 0;
    for (int x = 20; x < 76; ++x) {
        seam = std::max(seam, double(std::abs(got.at(x, 15) - gradient(x, 14))));
        seam = std::max(seam, double(std::abs(got.at(x, 64) - gradient(x, 65))));
    }
    EXPECT_LT(seam, 0.11);
    // The texture survives: neighbouring cells inside keep their 0.1 step.
    const float step = got.at(47, 40) - got.at(44, 40);  // cells (15,13) and (14,13)
    EXPECT_NEAR(std::abs(step), 0.1, 0.03);
}

}  // namespace
}  // namespace Nemro::HealTest

namespace Nemro::HealTest {
namespace {

TEST(PoissonMultigrid, FurtherVCyclesConvergeToTheDirectSolution)
{
    // The fixed schedule stops short of the exact solution; more V-cycles close the gap.
    Random rnd(2606);
    for (int size : {64, 129}) {
        SCOPED_TRACE(size);
        const Flat x0 = randomImage(rnd, size, size);
        const FlatMask m = randomMask(rnd, size, size, 0.4);
        const std::vector<double> exact = directSolve(x0, m);
        PoissonMultigrid solver(SizeT<int>(size, size), nullptr);
        load(solver, x0, m);
        ASSERT_TRUE(solver.solveFMG(nullptr));
        double last = std::numeric_limits<double>::max();
        for (int round = 0; round < 8; ++round) {
            for (int i = 0; i < 5; ++i) ASSERT_TRUE(solver.vCycle(0));
            const double e = maxError(toFlat(solver.levels[0].values), exact);
            EXPECT_LT(e, last) << "round " << round;
            last = e;
        }
        EXPECT_LT(last, size == 64 ? 1e-4 : 1e-2);
    }
}

}  // namespace
}  // namespace Nemro::HealTest
