// The parallel tile walk against the serial one: every operation and type combination on random
// channels (flat tiles, noise, small and large sizes, tile-aligned and unaligned arguments,
// the result read in place and at an offset), bit for bit, with the same progress steps and the
// same flat result tiles; the stop flag; and one operation walked by several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ChannelTestSupport.h"
#include "EngineReference.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/engine/DataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/foundation/WorkerPool.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace ParallelWalkTestLocal {

using namespace Nemro::DataStorage;
using namespace EngineRef;
using Nemro::IPoint;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::Detail::tRegion;
using Nemro::TestSupport::Random;

namespace {

using ChannelTest::bytesOf;

// Random samples (frequent 0 and max) with whole flat tiles and a flat unaligned rectangle.
DataChannel randomChannel(Random& rng, uint64_t& state, int type, ISize size)
{
    // The samples are laid out row by row without gaps, sample (x, y) at y * width + x, and the
    // passes below overwrite one another in this order: noise, flat tiles, one flat rectangle. The
    // channel gets the finished block in a single call at the end.
    TypedBlock buf(type, size.width * size.height);
    for (int i = 0; i < size.width * size.height; ++i) buf.set(i, randomSample(type, state));
    for (int ty = 0; ty * 64 < size.height; ++ty)
        for (int tx = 0; tx * 64 < size.width; ++tx) {
            // About four tiles in ten become flat. The loops below stop at the channel's edge, so
            // at a size of 65 the second tile is a strip one sample wide.
            if (!rng.chance(0.4)) continue;
            const double v = randomSample(type, state);
            for (int y = ty * 64; y < std::min(size.height, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(size.width, tx * 64 + 64); ++x) buf.set(y * size.width + x, v);
        }
    // This comes after the flat tiles on purpose: the rectangle can cut through one of them and
    // leave a tile of two values, which must not be reported as flat.
    if (rng.chance(0.5)) {
        const IRect r = rng.rect(IRect(0, 0, size.width, size.height));
        const double v = randomSample(type, state);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) buf.set(y * size.width + x, v);
    }
    DataChannel ch(size, type);
    // The last argument is the row distance in bytes, not samples, hence the factor sizeRT(type).
    setData(ch, IRect(0, 0, size.width, size.height), buf.data(), unsigned(size.width * sizeRT(type)));
    return ch;
}

std::vector<bool> flatTiles(const DataChannel& ch)
{
    std::vector<bool> f(size_t(ch.tileCount()));
    for (int n = 0; n < ch.tileCount(); ++n) f[size_t(n)] = ch.isTileMonotone(n);
    return f;
}

// Picks the DataProcessing overload by the number of arguments. The default branch reads a[0] to
// a[4], so the vector must hold one to five entries.
void run(const BaseDataProcessing& op, DataProcessingResult& res, const std::vector<DataProcessingArgument>& a,
         BaseProgressData* progress, WalkMode mode)
{
    switch (a.size()) {
    case 1: DataProcessing(op, res, a[0], progress, mode); break;
    case 2: DataProcessing(op, res, a[0], a[1], progress, mode); break;
    case 3: DataProcessing(op, res, a[0], a[1], a[2], progress, mode); break;
    case 4: DataProcessing(op, res, a[0], a[1], a[2], a[3], progress, mode); break;
    default: DataProcessing(op, res, a[0], a[1], a[2], a[3], a[4], progress, mode); break;
    }
}

// Sizes that matter at tile borders, and one of several tiles each way.
constexpr int kSizes[] = {1, 63, 64, 65, 300};
// NAN stands for "opacity not set": randomCase turns it into setOpacity false, and the operation
// then keeps the opacity it was made with.
constexpr float kOpacities[] = {NAN, 0.0f, 0.5f, 1.0f, 0.25f};

// The input of one walk, kept apart from the walk so that the serial and the parallel run start
// from equal data. args[k] and offsets[k] belong together and must have the same count.
struct Case {
    OpSpec spec;
    DataChannel initial;
    std::vector<DataChannel> args;  // an empty channel stands for the result itself
    std::vector<IPoint> offsets;
    tRegion<int> region;
    bool fillOutside = false;
    uint8_t outsideValue = 0;
};

// Builds a case from the seed alone, so the seed in a failure message is enough to repeat it.
// Opacity and result size come from the seed by remainders, the rest from the generators: seed 9
// gives opacity 0.25 (9 % 5 = 4), operation seed 1 (9 % 4), width 300 and height 63 (9 / 5 = 1).
Case randomCase(const OpSpec& base, uint64_t seed)
{
    Random rng(seed);
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 7;
    Case c;
    c.spec = base;
    const float o = kOpacities[seed % std::size(kOpacities)];
    c.spec.setOpacity = !std::isnan(o);
    c.spec.opacity = c.spec.setOpacity ? o : 1.0f;
    c.spec.seed = int(seed % 4);
    const int side = kSizes[seed % std::size(kSizes)];
    const ISize rs(side, kSizes[(seed / 5) % std::size(kSizes)]);
    c.initial = randomChannel(rng, state, base.resultType(), rs);
    for (int k = 0; k < arity(base.op); ++k) {
        // Arguments are numbered from 1 in OpSpec, while the vectors here count from 0.
        const int type = base.argType(k + 1);
        IPoint off;
        // A quarter of the draws keep offset 0, a quarter move by whole tiles (-64, 0 or 64 each
        // way), and the other half (draws 2 and 3) move by up to 70 samples, a little more than a
        // tile, so that one result tile meets several argument tiles.
        switch (rng.uniform(0, 3)) {
        case 0: off = IPoint(0, 0); break;
        case 1: off = IPoint{64 * rng.uniform(-1, 1), 64 * rng.uniform(-1, 1)}; break;
        default: off = IPoint{rng.uniform(-70, 70), rng.uniform(-70, 70)}; break;
        }
        // The result can stand in for an argument only where the sample types agree. The offset
        // drawn above is kept, so the walk may read samples at one place of the channel while it
        // writes another.
        if (type == base.resultType() && rng.chance(0.25)) {
            c.args.emplace_back();  // the result itself, in place or at an offset
        } else {
            // Each side is the result's own or drawn afresh, so the argument may be smaller than
            // the result and leave part of the region without argument samples.
            const ISize as(rng.chance(0.5) ? rs.width : kSizes[rng.uniform(0, 4)],
                           rng.chance(0.5) ? rs.height : kSizes[rng.uniform(0, 4)]);
            c.args.push_back(randomChannel(rng, state, type, as));
            // Half of the separate arguments go back to offset 0, which keeps tiles of argument
            // and result lined up more often than the draw above alone would.
            if (rng.chance(0.5)) off = IPoint(0, 0);
        }
        c.offsets.push_back(off);
    }
    const IRect all(0, 0, rs.width, rs.height);
    // The region is the whole result or the union of one to four random rectangles, which may
    // overlap.
    if (rng.chance(0.4)) c.region.Include(all);
    else
        for (int i = rng.uniform(1, 4); i > 0; --i) c.region.Include(rng.rect(all, 20));
    c.fillOutside = rng.chance(0.5);
    c.outsideValue = uint8_t(rng.uniform(0, 255));
    return c;
}

// What the two walks must agree on: sample bytes, which tiles are flat, and the number of progress
// steps.
struct Outcome {
    std::vector<unsigned char> bytes;
    std::vector<bool> flat;
    int64_t steps = 0;
};

Outcome walk(const Case& c, WalkMode mode)
{
    DataChannel result(c.initial);  // shares the tiles: each walk writes its own copies
    std::vector<DataProcessingArgument> a;
    // The arguments hold addresses of c.args and of the local result, which both outlive the run.
    // An empty channel is replaced by the result here, not in randomCase, because the result
    // exists only within a walk.
    for (size_t k = 0; k < c.args.size(); ++k)
        a.push_back({c.args[k].tileCount() == 0 && c.args[k].width() == 0 ? &result : &c.args[k], c.offsets[k]});
    // A new operation for each walk, so nothing the serial walk recorded in it can reach the
    // parallel one.
    const DataProcessingPtr op = makeOp(c.spec);
    DataProcessingResult res;
    res.channel = &result;
    res.region = c.region;
    res.fillOutside = c.fillOutside;
    res.outsideValue = c.outsideValue;
    BaseProgressData progress;
    run(*op, res, a, &progress, mode);
    return {bytesOf(result), flatTiles(result), progress.doneCount()};
}

class ParallelWalk : public ::testing::TestWithParam<Op> {};

TEST_P(ParallelWalk, EqualsTheSerialWalk)
{
    // Seeds start at a separate multiple of 7000 per operation, so two operations share no seeds
    // as long as each uses at most 7000, two per type combination.
    uint64_t seed = 7000 * uint64_t(int(GetParam()) + 1);
    for (const OpSpec& s : allCombinations(GetParam())) {
        for (int repeat = 0; repeat < 2; ++repeat) {
            const Case c = randomCase(s, ++seed);
            const Outcome serial = walk(c, WalkMode::Serial);
            const Outcome parallel = walk(c, WalkMode::Parallel);
            const std::string where = c.spec.describe() + " seed " + std::to_string(seed) + " size " +
                                      std::to_string(c.initial.width()) + "x" + std::to_string(c.initial.height());
            ASSERT_EQ(serial.bytes, parallel.bytes) << where;
            EXPECT_EQ(serial.flat, parallel.flat) << where;
            EXPECT_EQ(serial.steps, parallel.steps) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, ParallelWalk,
                         ::testing::Values(Op::Invert, Op::Dissolve, Op::Min, Op::Mul, Op::InvertMul, Op::AlphaBlend,
                                           Op::CopyNotZero, Op::Mul3, Op::Ipol3, Op::Ipol5),
                         [](const auto& info) { return std::string(opName(info.param)); });

// A progress record that sets its own stop flag at a given step.
class StopAt final : public BaseProgressData {
public:
    // Asks for a stop once the count reaches the given step.
    explicit StopAt(int64_t at) : m_at(at) {}
    void done() override
    {
        BaseProgressData::done();
        // The count is raised first and compared with >=, not ==: with several threads calling,
        // another step may be counted between the two lines and the exact value be missed.
        if (doneCount() >= m_at) setStop(true);
    }

private:
    int64_t m_at;
};

TEST(ParallelWalkStop, StopsSoonAndKeepsWhatWasWritten)
{
    // 20 x 20 tiles, 400 in all, so that a stop at step 200 still comes in the middle of the walk.
    const int side = 64 * 20;
    DataChannel src(ISize(side, side), -1);
    const uint8_t seven = 7;
    src.fillRect(src.bounds(), &seven);
    const DataProcessingPtr op = GetDataProcessing_invert(-1, -1);
    for (int64_t at : {1, 5, 200}) {
        DataChannel dst(ISize(side, side), -1);
        DataProcessingResult res;
        res.channel = &dst;
        res.region = dst.bounds();
        StopAt progress(at);
        DataProcessing(*op, res, {&src, IPoint(0, 0)}, &progress, WalkMode::Parallel);
        // Every thread finishes at most the tile in hand once the flag is up.
        EXPECT_GE(progress.doneCount(), at);
        EXPECT_LE(progress.doneCount(), at + WorkerPool::instance().concurrency());
        int written = 0;
        for (int n = 0; n < dst.tileCount(); ++n) {
            uint8_t v = 0;
            // Asking for a single value also proves that no tile is half written: a tile is
            // untouched (0) or inverted throughout (255 - 7 = 248).
            ASSERT_TRUE(dst.getTileMonotoneValue(n, &v));
            EXPECT_TRUE(v == 0 || v == 248);
            written += v == 248;
        }
        // One step is counted per written tile, so the two numbers must match even when the walk
        // is cut short.
        EXPECT_EQ(written, progress.doneCount());
    }
    // Stopped before the run: nothing is written and no step counted.
    DataChannel dst(ISize(side, side), -1);
    DataProcessingResult res;
    res.channel = &dst;
    res.region = dst.bounds();
    BaseProgressData progress;
    progress.setStop(true);
    DataProcessing(*op, res, {&src, IPoint(0, 0)}, &progress, WalkMode::Parallel);
    EXPECT_EQ(progress.doneCount(), 0);
    // One inverted tile would put 248 beside the zeros and make this false.
    EXPECT_TRUE(dst.isMonotone(nullptr));
}

// One operation object walked by several threads at once (serial and parallel walks), each on
// its own channels: the operation's per-block notes must not leak from one walk to another.
TEST(ParallelWalkThreads, OneOperationWalkedByManyThreads)
{
    for (Op which : {Op::AlphaBlend, Op::Ipol3}) {
        OpSpec spec{which, {-1, -2, -3, -1}};
        spec.setOpacity = true;
        spec.opacity = 0.6f;
        // The one object all threads below share. The expected results come from walk, which makes
        // an operation of its own each time.
        const DataProcessingPtr op = makeOp(spec);
        constexpr int kThreads = 4;
        std::vector<Case> cases;
        std::vector<Outcome> expected;
        for (int i = 0; i < kThreads; ++i) {
            Case c = randomCase(spec, 91 + uint64_t(i) * 5 + 4);  // the large size
            // randomCase chose an opacity from the seed. The spec is put back before the serial
            // walk so that the expected bytes have the opacity 0.6 of the shared operation.
            c.spec = spec;
            cases.push_back(c);
            expected.push_back(walk(c, WalkMode::Serial));
        }
        // Sized before the threads start: each thread writes its own element, so no lock is
        // needed.
        std::vector<std::vector<unsigned char>> got(kThreads);
        std::vector<std::thread> threads;
        // i is captured by value because the loop changes it. Everything else is captured by
        // reference and lives until the joins below.
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                const Case& c = cases[size_t(i)];
                DataChannel result(c.initial);
                std::vector<DataProcessingArgument> a;
                for (size_t k = 0; k < c.args.size(); ++k)
                    a.push_back({c.args[k].width() == 0 ? &result : &c.args[k], c.offsets[k]});
                DataProcessingResult res;
                res.channel = &result;
                res.region = c.region;
                res.fillOutside = c.fillOutside;
                res.outsideValue = c.outsideValue;
                for (int r = 0; r < 3; ++r) {
                    DataChannel fresh(c.initial);
                    // The content is replaced but the object stays, so the addresses of result in
                    // the arguments and in res remain valid for all three rounds.
                    result = fresh;
                    // Odd threads walk in parallel and even ones serially, so both modes use the
                    // shared operation during the same time.
                    run(*op, res, a, nullptr, i % 2 ? WalkMode::Parallel : WalkMode::Serial);
                }
                got[size_t(i)] = bytesOf(result);
            });
        for (std::thread& t : threads) t.join();
        for (int i = 0; i < kThreads; ++i) EXPECT_EQ(got[size_t(i)], expected[size_t(i)].bytes) << opName(which) << " " << i;
    }
}

}  // namespace

}  // namespace ParallelWalkTestLocal
