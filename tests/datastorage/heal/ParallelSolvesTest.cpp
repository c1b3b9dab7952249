// PoissonMultigrid::solveEach: the solves on solvers of their own over the worker pool against one
// solver taking them one after the other (HealPathOptions::parallelSolves off): the same bits on
// 1, 2 and 9 threads, at sizes around the tile side; the shared progress record counts every
// solve's steps and ends full; a stop set while the solves run ends them all early.
#include <atomic>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "HealReference.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/heal/PathOptions.h"
#include "datastorage/heal/PoissonMultigrid.h"

namespace Nemro::HealTest {
namespace ParallelSolvesTestLocal {

using namespace Nemro::DataStorage;
using TestSupport::Random;

// The same images are solved under one mask, first with parallelSolves off on one thread, then
// with it on at several thread counts, and the resulting floats are compared as raw bits. The
// options and the worker thread count are global, so a scoped object sets both before a solve and
// resets them afterwards; it has to outlive the solveEach call. Two further tests hand solveEach a
// shared progress record, one to see it end full, one to stop the solves from inside a step
// report.
struct Parallel {
    Parallel(bool on, int threads) : m_threads(workThreadCount())
    {
        healPathOptions.change([on](HealPathOptions& o) { o.parallelSolves = on; });
        setWorkThreadCount(threads);
    }
    ~Parallel()
    {
        // The options go back to their defaults, not to the values found at construction, so
        // nesting two of these would drop the outer one's setting early.
        healPathOptions.set({});
        setWorkThreadCount(m_threads);
    }
    int m_threads;
};

// Comparing bit patterns is stricter than comparing floats: 0 and -0 differ here, while a NaN
// matches a NaN with the same bits.
std::vector<uint32_t> bitsOf(const DataChannel& c)
{
    const Flat f = toFlat(c);
    std::vector<uint32_t> bits(f.v.size());
    std::memcpy(bits.data(), f.v.data(), bits.size() * sizeof(uint32_t));
    return bits;
}

// Solves every image under the one mask; the solutions' bits.
std::vector<std::vector<uint32_t>> solveAll(bool parallel, int threads, const std::vector<Flat>& images,
                                            const FlatMask& m, ProgressData* progress = nullptr)
{
    Parallel option(parallel, threads);
    const DataChannel M = toChannel(m);
    // Sized up front so that each solve writes only its own slot; solves running at the same time
    // then need no lock.
    std::vector<std::vector<uint32_t>> out(images.size());
    const bool ok = PoissonMultigrid::solveEach(SizeT<int>(m.w, m.h), int(images.size()), progress,
                                                [&](int i, PoissonMultigrid& solver) {
                                                    // Mask and values are both loaded on every call,
                                                    // because one solver may serve several solves and
                                                    // its level 0 then still holds the previous
                                                    // solution.
                                                    solver.levels[0].mask = M;
                                                    solver.levels[0].values = toChannel(images[size_t(i)]);
                                                    if (!solver.solveFMG(nullptr)) return false;
                                                    out[size_t(i)] = bitsOf(solver.levels[0].values);
                                                    return true;
                                                });
    EXPECT_TRUE(ok);
    return out;
}

TEST(ParallelSolves, SameBitsAsOneSolverAfterAnother)
{
    Random rnd(1228);
    // With 64-pixel tiles, 65 x 65 adds a tile column and a tile row one pixel thick, and 300 x
    // 263 makes 5 x 5 tiles.
    const int sizes[][2] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {300, 263}, {130, 700}};
    for (const auto& s : sizes)
        for (int count : {1, 3, 4}) {
            SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << ", " << count << " solves");
            const FlatMask m = randomMask(rnd, s[0], s[1], 0.6);
            std::vector<Flat> images;
            for (int i = 0; i < count; ++i) images.push_back(randomImage(rnd, s[0], s[1]));
            const auto want = solveAll(false, 1, images, m);
            for (int threads : {1, 2, 9}) {
                SCOPED_TRACE(testing::Message() << threads << " threads");
                EXPECT_EQ(solveAll(true, threads, images, m), want);
            }
        }
}

TEST(ParallelSolves, SharedProgressCountsEverySolveAndEndsFull)
{
    Random rnd(5);
    const FlatMask m = randomMask(rnd, 200, 150, 0.5);
    std::vector<Flat> images;
    for (int i = 0; i < 3; ++i) images.push_back(randomImage(rnd, 200, 150));
    for (bool parallel : {false, true}) {
        SCOPED_TRACE(parallel);
        ProgressData progress;
        {
            ProgressDataIsolation isolation(&progress);
            solveAll(parallel, 9, images, m, &progress);
        }
        EXPECT_DOUBLE_EQ(progress.fraction(), 1.0);
    }
}

// Sets its stop flag at its `stopAt`-th step, and counts the steps reported after it.
class StoppingProgress : public ProgressData {
public:
    explicit StoppingProgress(int64_t stopAt) : m_stopAt(stopAt) {}
    void done() override { step(1); }
    void done(int64_t count) override { step(count); }
    std::atomic<int64_t> steps{0}, afterStop{0};

private:
    void step(int64_t count)
    {
        ProgressData::done(count);
        // The flag is tested before this step may raise it, so the step that reaches the limit is
        // not counted as late. fetch_add returns the old total: with a limit of 100, a total of 98
        // and a count of 3, 98 + 3 = 101 sets the stop.
        if (isStopped()) afterStop.fetch_add(1);
        if (steps.fetch_add(count) + count >= m_stopAt) setStop(true);
    }
    int64_t m_stopAt;
};

TEST(ParallelSolves, StopEndsEverySolveEarly)
{
    Random rnd(9);
    const int w = 260, h = 200, count = 3;
    const FlatMask m = randomMask(rnd, w, h, 0.7);
    const DataChannel M = toChannel(m);
    std::vector<Flat> images;
    for (int i = 0; i < count; ++i) images.push_back(randomImage(rnd, w, h));
    // One solve's steps set the scale: the stop comes at half of them, summed over all the solves,
    // so no solve should reach its end.
    const int64_t oneSolve = PoissonMultigrid(SizeT<int>(w, h), nullptr).estimateProgress();
    for (int threads : {1, 2, 9}) {
        SCOPED_TRACE(threads);
        Parallel option(true, threads);
        StoppingProgress progress(oneSolve / 2);
        std::atomic<int> finished{0};
        const bool ok = PoissonMultigrid::solveEach(SizeT<int>(w, h), count, &progress, [&](int i, PoissonMultigrid& s) {
            s.levels[0].mask = M;
            s.levels[0].values = toChannel(images[size_t(i)]);
            if (!s.solveFMG(nullptr)) return false;
            finished.fetch_add(1);
            return true;
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(finished.load(), 0);
        EXPECT_EQ(progress.afterStop.load(), 0);
        EXPECT_LT(progress.steps.load(), oneSolve);
    }
}

}  // namespace ParallelSolvesTestLocal
}  // namespace Nemro::HealTest
