// The multigrid solve on levels in plain arrays (PoissonFlat.h) against the solve on the tiled
// levels (HealPathOptions::flatLevels off), with the portable and the AVX2 sweep: the same bits
// over sizes 1 .. 300 and around the tile side, masks of odd shapes, with and without a guide;
// the sweep and the residual alone against the tiled passes; the same progress steps; a stop;
// V-cycles after a solve; solves of many sizes one after the other (their arrays reused).
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "HealReference.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/heal/PathOptions.h"
#include "datastorage/heal/PoissonFlat.h"
#include "datastorage/heal/PoissonKernels.h"
#include "datastorage/heal/PoissonMultigrid.h"

namespace Nemro::HealTest {
namespace FlatLevelsTestLocal {

using namespace Nemro::DataStorage;
using TestSupport::Random;

enum class Path { Tiled, Portable, AVX2 };
const Path kFlatPaths[] = {Path::Portable, Path::AVX2};

struct UsePath {
    explicit UsePath(Path p)
    {
        healPathOptions.change([p](HealPathOptions& o) {
            o.flatLevels = p != Path::Tiled;
            o.avx2Sweep = p == Path::AVX2;
        });
    }
    ~UsePath() { healPathOptions.set({}); }
};

const char* name(Path p) { return p == Path::Tiled ? "tiled" : p == Path::Portable ? "portable" : "AVX2"; }

std::vector<uint32_t> bitsOf(const Flat& f)
{
    std::vector<uint32_t> bits(f.v.size());
    if (!bits.empty()) std::memcpy(bits.data(), f.v.data(), bits.size() * sizeof(uint32_t));
    return bits;
}
std::vector<uint32_t> bitsOf(const DataChannel& c) { return bitsOf(toFlat(c)); }

// Masks of several shapes: 0 blobs, 1 whole tiles solved / fixed / mixed, 2 a checkerboard with
// fixed lines every 5 rows, 3 thin solved lines and lone points, 4 all solved, 5 all fixed.
FlatMask shapedMask(Random& rnd, int w, int h, int shape)
{
    switch (shape) {
    case 0: return randomMask(rnd, w, h, 0.6);
    case 1: {
        FlatMask m(w, h, 1);
        const int across = (w + 63) / 64;
        std::vector<int> kinds(size_t(across) * ((h + 63) / 64));
        for (int& k : kinds) k = rnd.uniform(0, 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int k = kinds[size_t(y / 64) * across + x / 64];
                m.at(x, y) = k == 0 ? 0 : k == 1 ? 1 : (rnd.chance(0.6) ? 0 : 1);
            }
        return m;
    }
    case 2: {
        FlatMask m(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) m.at(x, y) = (y % 5 == 4 || (x + y) % 2 == 0) ? 3 : 0;
        return m;
    }
    case 3: {
        FlatMask m(w, h, 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (y % 9 == 3 || x % 13 == 6 || rnd.chance(0.05)) m.at(x, y) = 0;
        return m;
    }
    case 4: return FlatMask(w, h, 0);
    default: return FlatMask(w, h, 1);
    }
}

struct Solved {
    std::vector<uint32_t> values, guide;
    int64_t steps = 0;
    bool ok = false;
};

class CountingProgress : public ProgressData {
public:
    explicit CountingProgress(int64_t stopAt = -1) : m_stopAt(stopAt) {}
    void done() override { step(1); }
    void done(int64_t count) override { step(count); }
    int64_t steps = 0, afterStop = 0;

private:
    void step(int64_t count)
    {
        ProgressData::done(count);
        if (isStopped()) ++afterStop;
        steps += count;
        if (m_stopAt >= 0 && steps >= m_stopAt) setStop(true);
    }
    int64_t m_stopAt;
};

Solved solve(Path path, const Flat& x, const FlatMask& m, const Flat* guide = nullptr, int64_t stopAt = -1)
{
    UsePath use(path);
    CountingProgress progress(stopAt);
    PoissonMultigrid counted(SizeT<int>(x.w, x.h), &progress);
    counted.levels[0].values = toChannel(x);
    counted.levels[0].mask = toChannel(m);
    DataChannel g;
    if (guide != nullptr) g = toChannel(*guide);
    Solved s;
    {
        ProgressDataIsolation isolation(&progress);
        s.ok = counted.solveFMG(guide != nullptr ? &g : nullptr);
    }
    s.values = bitsOf(counted.levels[0].values);
    if (guide != nullptr) s.guide = bitsOf(g);
    s.steps = progress.steps;
    EXPECT_EQ(progress.afterStop, 0);
    return s;
}

void expectSame(const Solved& got, const Solved& want)
{
    EXPECT_EQ(got.ok, want.ok);
    EXPECT_EQ(got.values, want.values);
    EXPECT_EQ(got.guide, want.guide);
    EXPECT_EQ(got.steps, want.steps);
}

TEST(FlatLevels, SameBitsAndStepsAsTheTiledLevels)
{
    Random rnd(20261229);
    std::vector<std::pair<int, int>> sizes = {{1, 1},   {1, 7},   {7, 1},    {2, 2},    {4, 200},  {200, 4},
                                              {5, 5},   {8, 8},   {9, 9},    {16, 17},  {63, 63},  {64, 64},
                                              {65, 65}, {63, 65}, {65, 64},  {127, 129}, {128, 128}, {130, 70},
                                              {256, 256}, {300, 300}, {257, 31}};
    for (int i = 0; i < 6; ++i) sizes.emplace_back(rnd.uniform(1, 300), rnd.uniform(1, 300));
    for (const auto& [w, h] : sizes)
        for (int shape = 0; shape < 6; ++shape) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " shape " << shape);
            const Flat x = randomImage(rnd, w, h);
            const FlatMask m = shapedMask(rnd, w, h, shape);
            const Solved want = solve(Path::Tiled, x, m);
            for (Path p : kFlatPaths) {
                SCOPED_TRACE(name(p));
                expectSame(solve(p, x, m), want);
            }
        }
}

TEST(FlatLevels, SameBitsWithAGuide)
{
    Random rnd(31);
    const int sizes[][2] = {{1, 1}, {6, 9}, {64, 64}, {65, 63}, {200, 131}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1]);
        const Flat x = randomImage(rnd, s[0], s[1]), g = randomImage(rnd, s[0], s[1]);
        const FlatMask m = shapedMask(rnd, s[0], s[1], 0);
        const Solved want = solve(Path::Tiled, x, m, &g);
        for (Path p : kFlatPaths) {
            SCOPED_TRACE(name(p));
            expectSame(solve(p, x, m, &g), want);
        }
    }
}

// Special values: signed zeros everywhere (the sums must keep the sign as the tiled passes do),
// values far from 0..1, NaNs and infinities, and a lone solved pixel between fixed ones.
TEST(FlatLevels, SignedZerosAndLargeValues)
{
    Random rnd(7);
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{9, 9}, {64, 65}, {70, 33}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Flat zeros(w, h, -0.f), large = randomImage(rnd, w, h), odd = randomImage(rnd, w, h);
        for (float& v : large.v) v = v * 3e4f - 1e4f;
        // A few NaNs and infinities (a float document may hold them): they spread the same way.
        for (int i = 0; i < 4; ++i) {
            odd.at(rnd.uniform(0, w - 1), rnd.uniform(0, h - 1)) = std::numeric_limits<float>::quiet_NaN();
            odd.at(rnd.uniform(0, w - 1), rnd.uniform(0, h - 1)) = i % 2 ? std::numeric_limits<float>::infinity()
                                                                         : -std::numeric_limits<float>::infinity();
        }
        FlatMask lone(w, h, 1);
        lone.at(w / 2, h / 2) = 0;
        for (const Flat* x : {&zeros, &large, &odd})
            for (const FlatMask& m : {shapedMask(rnd, w, h, 0), shapedMask(rnd, w, h, 4), lone}) {
                Solved want = solve(Path::Tiled, *x, m);
                for (Path p : kFlatPaths) {
                    // Which of two NaN operands a sum passes on (and so a NaN's sign) is the
                    // compiler's choice of operand order, in either path: NaNs compare as one
                    // (the healing stroke puts the original value back where the solve gives
                    // NaN); every other value, infinities too, to the bit.
                    Solved got = solve(p, *x, m);
                    for (auto* v : {&got.values, &want.values})
                        for (uint32_t& bits : *v)
                            if ((bits & 0x7fffffffu) > 0x7f800000u) bits = 0x7fc00000u;
                    expectSame(got, want);
                }
            }
    }
}

// The sweep and the residual on a grid against PoissonSmoother and PoissonCalcResidual.
TEST(FlatLevels, SweepAndResidualMatchTheTiledPasses)
{
    Random rnd(11);
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {3, 3}, {8, 8}, {17, 9}, {63, 64}, {64, 63}, {65, 65}, {150, 97}};
    for (const auto& s : sizes)
        for (Path p : kFlatPaths) {
            const int w = s[0], h = s[1];
            SCOPED_TRACE(testing::Message() << w << "x" << h << " " << name(p));
            UsePath use(p);
            const Flat x = randomImage(rnd, w, h), f = randomImage(rnd, w, h);
            const FlatMask m = shapedMask(rnd, w, h, int(rnd.uniform(0, 3)));
            const PoissonFlat::Grid g(w, h);
            // Garbage in the lanes outside the level: no pass may read or write them.
            std::vector<float> X(g.elements(), 1e30f), F(g.elements(), -7.f), R(g.elements(), 5.f);
            std::vector<uint8_t> M(g.elements(), 1);
            for (int yy = 0; yy < h; ++yy)
                for (int xx = 0; xx < w; ++xx) {
                    X[size_t(g.at(xx, yy))] = x.at(xx, yy);
                    F[size_t(g.at(xx, yy))] = f.at(xx, yy);
                    M[size_t(g.at(xx, yy))] = m.at(xx, yy);
                }
            const PoissonFlat::SweepKernels& k = PoissonFlat::sweepKernels();
            k.residual(g, R.data(), X.data(), F.data(), M.data());
            k.smooth(g, X.data(), F.data(), M.data(), 3);

            DataChannel XC = toChannel(x), r(XC.size(), TypeFloat);
            const DataChannel FC = toChannel(f), MC = toChannel(m);
            ASSERT_TRUE(PoissonCalcResidual::process(r, XC, FC, MC, nullptr));
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(PoissonSmoother::process(XC, FC, MC, nullptr));
            Flat gotX(w, h), gotR(w, h);
            for (int yy = 0; yy < h; ++yy)
                for (int xx = 0; xx < w; ++xx) {
                    gotX.at(xx, yy) = X[size_t(g.at(xx, yy))];
                    gotR.at(xx, yy) = R[size_t(g.at(xx, yy))];
                }
            EXPECT_EQ(bitsOf(gotX), bitsOf(XC));
            EXPECT_EQ(bitsOf(gotR), bitsOf(r));
        }
}

// The prolongation on grids against PoissonExpandError.
TEST(FlatLevels, ExpandMatchesTheTiledPass)
{
    Random rnd(17);
    const int sizes[][2] = {{2, 2}, {3, 3}, {5, 4}, {4, 5}, {10, 10}, {17, 9}, {16, 16}, {33, 31},
                            {63, 64}, {64, 63}, {65, 65}, {129, 130}, {150, 97}};
    for (const auto& s : sizes)
        for (Path p : kFlatPaths) {
            const int w = s[0], h = s[1], cw = w / 2, ch = h / 2;
            SCOPED_TRACE(testing::Message() << w << "x" << h << " " << name(p));
            UsePath use(p);
            const Flat x = randomImage(rnd, w, h), c = randomImage(rnd, cw, ch);
            const FlatMask m = shapedMask(rnd, w, h, int(rnd.uniform(0, 3)));
            const PoissonFlat::Grid g(w, h), cg(cw, ch);
            std::vector<float> X(g.elements(), 1e30f), C(cg.elements(), 3e30f);
            std::vector<uint8_t> M(g.elements(), 1);
            for (int yy = 0; yy < h; ++yy)
                for (int xx = 0; xx < w; ++xx) {
                    X[size_t(g.at(xx, yy))] = x.at(xx, yy);
                    M[size_t(g.at(xx, yy))] = m.at(xx, yy);
                }
            for (int yy = 0; yy < ch; ++yy)
                for (int xx = 0; xx < cw; ++xx) C[size_t(cg.at(xx, yy))] = c.at(xx, yy);
            PoissonFlat::sweepKernels().expand(g, X.data(), M.data(), cg, C.data());
            DataChannel XC = toChannel(x);
            ASSERT_TRUE(PoissonExpandError::process(XC, toChannel(c), toChannel(m), nullptr));
            Flat got(w, h);
            for (int yy = 0; yy < h; ++yy)
                for (int xx = 0; xx < w; ++xx) got.at(xx, yy) = X[size_t(g.at(xx, yy))];
            const Flat want = toFlat(XC);
            for (int yy = 0; yy < h; ++yy)
                for (int xx = 0; xx < w; ++xx)
                    ASSERT_EQ(std::bit_cast<uint32_t>(got.at(xx, yy)), std::bit_cast<uint32_t>(want.at(xx, yy)))
                        << "at " << xx << "," << yy << ": " << got.at(xx, yy) << " against " << want.at(xx, yy);
        }
}

TEST(FlatLevels, StopEndsTheSolveAndLeavesTheValues)
{
    Random rnd(3);
    const Flat x = randomImage(rnd, 140, 90);
    const FlatMask m = shapedMask(rnd, 140, 90, 0);
    const int64_t all = solve(Path::Tiled, x, m).steps;
    for (Path p : kFlatPaths)
        for (int64_t stopAt : {int64_t(1), all / 3, all / 2}) {
            SCOPED_TRACE(testing::Message() << name(p) << " stop at " << stopAt);
            const Solved s = solve(p, x, m, nullptr, stopAt);  // no step after the stop
            EXPECT_FALSE(s.ok);
            EXPECT_LT(s.steps, all);
            EXPECT_EQ(s.values, bitsOf(x));
        }
}

// Further V-cycles after a solve on plain arrays go on exactly as after a tiled solve.
TEST(FlatLevels, VCyclesAfterASolveGoOnAsAfterATiledOne)
{
    Random rnd(5);
    const Flat x = randomImage(rnd, 129, 70), g = randomImage(rnd, 129, 70);
    const FlatMask m = shapedMask(rnd, 129, 70, 0);
    for (bool withGuide : {false, true}) {
        SCOPED_TRACE(withGuide);
        auto run = [&](Path p) {
            PoissonMultigrid solver(SizeT<int>(x.w, x.h), nullptr);
            solver.levels[0].values = toChannel(x);
            solver.levels[0].mask = toChannel(m);
            DataChannel guide = toChannel(g);
            {
                UsePath use(p);
                EXPECT_TRUE(solver.solveFMG(withGuide ? &guide : nullptr));
            }
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(solver.vCycle(0));
            return bitsOf(solver.levels[0].values);
        };
        const auto want = run(Path::Tiled);
        for (Path p : kFlatPaths) EXPECT_EQ(run(p), want) << name(p);
    }
}

// One thread solves large, small and odd sizes one after the other, each giving the bits of a
// tiled solve.
TEST(FlatLevels, SolvesOfManySizesOneAfterAnother)
{
    Random rnd(13);
    const int sizes[][2] = {{300, 280}, {5, 5}, {64, 64}, {1, 1}, {97, 250}, {300, 280}, {3, 40}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1]);
        const Flat x = randomImage(rnd, s[0], s[1]);
        const FlatMask m = shapedMask(rnd, s[0], s[1], 0);
        const Solved want = solve(Path::Tiled, x, m);
        expectSame(solve(Path::AVX2, x, m), want);
    }
}

}  // namespace FlatLevelsTestLocal
}  // namespace Nemro::HealTest
