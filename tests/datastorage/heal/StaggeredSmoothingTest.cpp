// The Gauss-Seidel sweep in staggered bands of rows inside whole solved tiles against the
// row-by-row sweep (HealPathOptions::staggeredTileSweep off): the same bits after several sweeps,
// on levels of many tiles and small ones, with mixed, solved and fixed mask tiles and ragged
// edges, and for a whole multigrid solve.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "HealReference.h"
#include "datastorage/heal/PathOptions.h"
#include "datastorage/heal/PoissonKernels.h"
#include "datastorage/heal/PoissonMultigrid.h"

namespace Nemro::HealTest {
namespace {

using namespace Nemro::DataStorage;
using TestSupport::Random;

struct Staggered {
    explicit Staggered(bool on)
    {
        healPathOptions.change([on](HealPathOptions& o) { o.staggeredTileSweep = on; });
    }
    ~Staggered() { healPathOptions.set({}); }
};

std::vector<uint32_t> bitsOf(const DataChannel& c)
{
    const Flat f = toFlat(c);
    std::vector<uint32_t> bits(f.v.size());
    std::memcpy(bits.data(), f.v.data(), bits.size() * sizeof(uint32_t));
    return bits;
}

// Tile by tile: all solved, all fixed, or a random mix.
FlatMask tiledMask(Random& rnd, int w, int h)
{
    FlatMask m(w, h, 1);
    std::vector<int> kinds(size_t((w + 63) / 64) * ((h + 63) / 64));
    for (int& k : kinds) k = rnd.uniform(0, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = kinds[size_t(y / 64) * ((w + 63) / 64) + x / 64];
            m.v[size_t(y) * w + x] = k == 0 ? 0 : k == 1 ? 1 : (rnd.chance(0.6) ? 0 : 1);
        }
    return m;
}

std::vector<uint32_t> sweeps(bool staggered, const Flat& x, const Flat& f, const FlatMask& m, int count)
{
    Staggered option(staggered);
    DataChannel X = toChannel(x);
    const DataChannel F = toChannel(f), M = toChannel(m);
    for (int i = 0; i < count; ++i) EXPECT_TRUE(PoissonSmoother::process(X, F, M, nullptr));
    return bitsOf(X);
}

TEST(StaggeredSmoothing, SameBitsAsTheRowByRowSweep)
{
    Random rnd(20261228);
    const int sizes[][2] = {{256, 256}, {257, 255}, {1025, 65}, {65, 1030}, {300, 263}, {64, 1024},
                            {1, 1}, {63, 63}, {64, 64}, {65, 65}, {200, 130}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1]);
        const Flat x = randomImage(rnd, s[0], s[1]);
        const Flat f = randomImage(rnd, s[0], s[1]);
        const FlatMask m = tiledMask(rnd, s[0], s[1]);
        EXPECT_EQ(sweeps(true, x, f, m, 3), sweeps(false, x, f, m, 3));
    }
}

TEST(StaggeredSmoothing, WholeSolveSameBits)
{
    Random rnd(77);
    const int w = 700, h = 530;
    const Flat x = randomImage(rnd, w, h);
    const FlatMask m = tiledMask(rnd, w, h);
    auto solve = [&](bool staggered) {
        Staggered option(staggered);
        PoissonMultigrid mg(SizeT<int>(w, h), nullptr);
        mg.levels[0].values = toChannel(x);
        mg.levels[0].mask = toChannel(m);
        EXPECT_TRUE(mg.solveFMG(nullptr));
        return bitsOf(mg.levels[0].values);
    };
    EXPECT_EQ(solve(true), solve(false));
}

}  // namespace
}  // namespace Nemro::HealTest
