/*
 * Checks progress records: steps counted against an estimate, nested operations mapped into shares
 * of the caller's range, bar values, reset, the stop flag and counting from several threads. The
 * two helpers drive a record as an operation would: a ProgressDataIsolation opens a level,
 * setEstimate and done() work inside it, and the guard's end closes it. A caller sets a share with
 * setSubRange before the inner guard is made, so the order is share, guard, estimate, steps.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "datastorage/foundation/Progress.h"

namespace ProgressTestLocal {

using namespace Nemro::DataStorage;

namespace {

// A long operation as the drivers write it: its own level, `steps` steps, stop flag tested
// between steps. Returns the number of steps it ran.
int runSteps(ProgressData* progress, int steps)
{
    // Made before setEstimate, so the estimate belongs to this level and not to the caller's. As a
    // scope guard it also closes the level when the loop breaks on a stop.
    ProgressDataIsolation guard(progress);
    if (progress) progress->setEstimate(steps);
    int ran = 0;
    for (int i = 0; i < steps; ++i) {
        if (progress && progress->isStopped()) break;
        ++ran;
        if (progress) progress->done();
    }
    return ran;
}

// An operation of several parts, each given its share of the caller's range.
void runParts(ProgressData* progress, const std::vector<std::pair<double, int>>& parts)
{
    ProgressDataIsolation guard(progress);
    for (const auto& [share, steps] : parts) {
        // Set at this function's level, before runSteps opens its own. With {0.5, 3} each of the
        // three steps then moves the whole by 1/6.
        if (progress) progress->setSubRange(share);
        runSteps(progress, steps);
    }
}

TEST(Progress, HalfOfEstimate)
{
    ProgressData p;
    p.setEstimate(4);
    p.done();
    p.done();
    EXPECT_DOUBLE_EQ(p.fraction(), 0.5);
    EXPECT_EQ(p.progressBarDone(), 50);
}

TEST(Progress, IsolatedRunReachesOneAndStartsOver)
{
    ProgressData p;
    {
        ProgressDataIsolation guard(&p);
        p.setEstimate(10);
        for (int i = 0; i < 10; ++i) p.done();
        EXPECT_EQ(p.fraction(), 1.0);
        EXPECT_EQ(p.depth(), 1);
    }
    EXPECT_EQ(p.depth(), 0);
    // Closing the outermost level puts the position back to 0, while the last fraction stays
    // readable.
    EXPECT_EQ(p.position(), 0.0);
    EXPECT_EQ(p.fraction(), 1.0);  // not recomputed until the next step
}

TEST(Progress, SubRangesMapInnerOperations)
{
    ProgressData p;
    p.setSubRange(0.25);
    {
        ProgressDataIsolation guard(&p);
        p.setEstimate(8);
        for (int i = 0; i < 8; ++i) {
            p.done();
            EXPECT_DOUBLE_EQ(p.fraction(), 0.25 * (i + 1) / 8.0);
        }
    }
    // The closed inner level leaves the position at the end of its share, which is where the next
    // share starts.
    EXPECT_DOUBLE_EQ(p.position(), 0.25);
    p.setSubRange(0.75);
    {
        ProgressDataIsolation guard(&p);
        p.setEstimate(4);
        p.done();
        EXPECT_DOUBLE_EQ(p.fraction(), 0.25 + 0.75 / 4);
        for (int i = 0; i < 3; ++i) p.done();
        EXPECT_DOUBLE_EQ(p.fraction(), 1.0);
    }
}

TEST(Progress, SubRangeLimitedToRest)
{
    ProgressData p;
    p.setSubRange(0.5);
    p.setEstimate(1);
    p.done();
    p.setSubRange(0.8);  // folds the finished half into the position
    EXPECT_DOUBLE_EQ(p.position(), 0.5);
    // Half the range is used up, so the requested 0.8 is cut to the remaining 0.5; uncut, the
    // range would end at 1.3.
    EXPECT_DOUBLE_EQ(p.width(), 0.5);
}

TEST(Progress, OvercountStaysAtEndOfLevel)
{
    ProgressData p;
    ProgressDataIsolation guard(&p);
    p.setEstimate(10);
    for (int i = 0; i < 12; ++i) p.done();
    EXPECT_EQ(p.fraction(), 1.0);
    // The raw ratio is not limited (12 of 10 gives 1.2); only the fraction is held at 1.
    EXPECT_DOUBLE_EQ(p.baseProgressCoeff(), 1.2);
}

TEST(Progress, ZeroOrNegativeEstimateGivesNoProgress)
{
    for (int64_t estimate : {int64_t(0), int64_t(-5)}) {
        ProgressData p;
        p.setEstimate(estimate);
        p.done(3);
        // Three steps against -5 would give -0.6 and against 0 a division by zero; both must read
        // as 0.
        EXPECT_EQ(p.baseProgressCoeff(), 0.0);
        EXPECT_EQ(p.fraction(), 0.0);
    }
}

TEST(Progress, BarValueRoundsHalfAwayFromZero)
{
    struct Case {
        int64_t estimate, done;
        // `range` is a length, not an end value: base 10 and range 1000 finish at 1010. The base
        // is added before rounding: -50 + 12.5 = -37.5 gives -38, while rounding 12.5 first would
        // give -37.
        int base, range, expected;
    };
    const Case cases[] = {
        {1000, 334, 0, 100, 33}, {1000, 336, 0, 100, 34}, {1000, 125, 0, 100, 13},
        {1000, 125, -50, 100, -38},  // -37.5 rounds away from zero
        {4, 4, 10, 1000, 1010},
    };
    for (const Case& c : cases) {
        ProgressData p;
        p.setProgressBarRange(c.base, c.range);
        p.setEstimate(c.estimate);
        p.done(c.done);
        EXPECT_EQ(p.progressBarDone(), c.expected) << c.done << "/" << c.estimate << " base " << c.base;
    }
}

TEST(Progress, ResetStartsANewRunAndKeepsTheBarRange)
{
    ProgressData p;
    p.setProgressBarRange(10, 50);
    p.setSubRange(0.5);
    p.setEstimate(1);
    p.done();
    p.setSubRange(0.5);
    p.setEstimate(2);
    p.done();
    p.setStop(true);
    // The first half is finished and one of two steps of the second is done: 0.5 + 0.5 / 2.
    ASSERT_DOUBLE_EQ(p.fraction(), 0.75);
    p.reset();
    EXPECT_EQ(p.fraction(), 0.0);
    EXPECT_EQ(p.estimate(), 0);
    EXPECT_EQ(p.doneCount(), 0);
    EXPECT_FALSE(p.isStopped());
    // The next run's first half reads half, not the rest of the previous run.
    p.setSubRange(0.5);
    p.setEstimate(1);
    p.done();
    EXPECT_DOUBLE_EQ(p.fraction(), 0.5);
    // The bar range set before reset() still applies: 10 + 50 * 0.5 = 35.
    EXPECT_EQ(p.progressBarDone(), 35);
}

TEST(Progress, NullRecordIsAccepted)
{
    { ProgressDataIsolation guard(nullptr); }
    EXPECT_EQ(runSteps(nullptr, 5), 5);
    runParts(nullptr, {{0.5, 3}, {0.5, 3}});
}

TEST(Progress, NestedFullRunEndsAtExactlyOne)
{
    ProgressData p;
    runParts(&p, {{0.1, 3}, {0.3, 7}, {0.6, 11}});
    EXPECT_EQ(p.fraction(), 1.0);
    EXPECT_EQ(p.progressBarDone(), 100);
    EXPECT_EQ(p.depth(), 0);
}

// Parts of 1/n at three levels: the shares do not add up to 1 exactly in binary.
TEST(Progress, EqualSharesAtSeveralLevelsEndAtExactlyOne)
{
    // Adding 0.1 ten times in doubles gives slightly less than 1, so plain summing of the shares
    // would fail the exact comparison below.
    for (int n : {3, 7, 10}) {
        ProgressData p;
        ProgressDataIsolation outer(&p);
        for (int a = 0; a < n; ++a) {
            p.setSubRange(1.0 / n);
            // Destroyed at the end of each pass, so the next setSubRange(1.0 / n) acts on the
            // outer level again.
            ProgressDataIsolation middle(&p);
            for (int b = 0; b < n; ++b) {
                p.setSubRange(1.0 / n);
                runSteps(&p, 3);
            }
        }
        EXPECT_EQ(p.fraction(), 1.0) << n << " parts";
    }
}

TEST(Progress, EndOfPartIsNotPassedWhenOvercounting)
{
    ProgressData p;
    ProgressDataIsolation outer(&p);
    p.setSubRange(0.5);
    {
        ProgressDataIsolation part(&p);
        p.setEstimate(4);
        // Six steps of four must stop at the part's end, 0.5, and not run on to 0.75 into the next
        // part's share.
        p.done(6);
        EXPECT_DOUBLE_EQ(p.fraction(), 0.5);
    }
    p.setSubRange(0.5);
    {
        ProgressDataIsolation part(&p);
        p.setEstimate(4);
        p.done();
        EXPECT_DOUBLE_EQ(p.fraction(), 0.625);
    }
}

TEST(Progress, FractionNeverDecreasesOrExceedsOneInNestedRun)
{
    ProgressData p;
    ProgressDataIsolation outer(&p);
    // Carried across all parts and sub-parts, so a step back at a boundary between them is caught
    // too.
    double last = 0.0;
    const double shares[] = {0.2, 0.5, 0.3};
    for (double share : shares) {
        p.setSubRange(share);
        ProgressDataIsolation part(&p);
        for (int sub = 0; sub < 3; ++sub) {
            p.setSubRange(1.0 / 3);
            ProgressDataIsolation inner(&p);
            p.setEstimate(5);
            for (int i = 0; i < 5; ++i) {
                p.done();
                EXPECT_GE(p.fraction(), last);
                EXPECT_LE(p.fraction(), 1.0 + 1e-12);
                last = p.fraction();
            }
        }
    }
    EXPECT_NEAR(p.fraction(), 1.0, 1e-12);
}

// A record reused for the next run of its job counts from the start again.
TEST(Progress, ReusedRecordStartsFromZero)
{
    ProgressData p;
    runSteps(&p, 10);
    ASSERT_EQ(p.fraction(), 1.0);
    {
        ProgressDataIsolation guard(&p);
        p.setEstimate(4);
        p.done();
        // A new outermost level starts from 0 although the fraction still read 1 from the run
        // before.
        EXPECT_DOUBLE_EQ(p.fraction(), 0.25);
        EXPECT_EQ(p.progressBarDone(), 25);
    }
    runParts(&p, {{0.5, 2}, {0.5, 2}});
    EXPECT_EQ(p.fraction(), 1.0);
    {
        ProgressDataIsolation guard(&p);
        p.setEstimate(2);
        p.done();
        EXPECT_DOUBLE_EQ(p.fraction(), 0.5);
    }
}

TEST(Progress, StopFlagEndsWorkEarly)
{
    ProgressData p;
    EXPECT_FALSE(p.isStopped());
    p.setStop(true);
    // Opening a level does not clear the stop flag, so no step runs; the flag holds until
    // setStop(false).
    EXPECT_EQ(runSteps(&p, 10), 0);
    EXPECT_EQ(p.depth(), 0);
    p.setStop(false);
    EXPECT_EQ(runSteps(&p, 10), 10);
}

TEST(Progress, StopFlagSetFromAnotherThread)
{
    ProgressData p;
    std::atomic<bool> started{false};
    std::thread worker([&] {
        ProgressDataIsolation guard(&p);
        p.setEstimate(1'000'000'000);
        // Raised only after the level is open and its estimate set, so the stop arrives during a
        // running operation.
        started = true;
        while (!p.isStopped()) p.done();
    });
    while (!started) std::this_thread::yield();
    p.setStop(true);
    worker.join();
    EXPECT_LT(p.fraction(), 1.0);
    EXPECT_EQ(p.depth(), 0);
}

TEST(Progress, ConcurrentStepsAreAllCounted)
{
    constexpr int kThreads = 4;
    constexpr int kSteps = 20000;
    BaseProgressData base;
    ProgressData nested;
    base.setEstimate(int64_t(kThreads) * kSteps);
    // One level, opened and given its estimate before the threads start, is shared by all of them;
    // the workers only count steps and read the bar value.
    ProgressDataIsolation guard(&nested);
    nested.setEstimate(int64_t(kThreads) * kSteps);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSteps; ++i) {
                base.done();
                // Alternates the two forms of done(), which must add to the same count.
                if (i % 2) {
                    nested.done();
                } else {
                    nested.done(int64_t(1));
                }
                if (t == 0 && i % 1000 == 0) (void)nested.progressBarDone();  // the interface's timer
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(base.doneCount(), int64_t(kThreads) * kSteps);
    EXPECT_EQ(base.baseProgressCoeff(), 1.0);
    EXPECT_EQ(nested.doneCount(), int64_t(kThreads) * kSteps);
    EXPECT_EQ(nested.fraction(), 1.0);
}

TEST(Progress, CountsBeyondThirtyTwoBits)
{
    BaseProgressData p;
    // The low 32 bits of this value are all zero, so an estimate cut to 32 bits would become 0 and
    // the ratio would not be 0.75.
    const int64_t big = int64_t(3) << 32;
    p.setEstimate(big);
    p.done(big / 2);
    p.done(big / 4);
    EXPECT_DOUBLE_EQ(p.baseProgressCoeff(), 0.75);
}

}  // namespace

}  // namespace ProgressTestLocal
