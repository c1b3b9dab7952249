// Reductions take the threads their bytes are worth: a small call is open to fewer threads than
// the pool has and a large one to every thread, and the bound changes no sample: every reduction
// gives the bits of the same call open to every thread (the path before), on every sample type,
// at sizes around the tile size and large ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "datastorage/foundation/PathOptions.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "datastorage/pyramid/ScaleData.h"
#include "PlaneNoise.h"
#include "support/Random.h"

namespace WorkBoundThreadsTestLocal {

using namespace Nemro::DataStorage;
using Nemro::ISize;
using Nemro::TestSupport::Random;
using M = Nemro::tAffineTransform<double>;

namespace {

// Every thread of the pool, and the bound back on, until the test ends.
struct AllThreads {
    int saved = workThreadCount();
    AllThreads() { setWorkThreadCount(1 << 20); }
    ~AllThreads()
    {
        setWorkThreadCount(saved);
        poolPathOptions.change([](PoolPathOptions& o) { o.workBoundThreads = true; });
    }
};

void bound(bool on)
{
    poolPathOptions.change([on](PoolPathOptions& o) { o.workBoundThreads = on; });
}

std::vector<unsigned char> bytesOf(const DataChannel& c)
{
    const int es = channelTypeSize(c.type());
    std::vector<unsigned char> b(size_t(c.width()) * c.height() * es);
    getData(c, c.bounds(), b.data(), unsigned(c.width() * es));
    return b;
}

std::vector<unsigned char> bytesOf(const PixelPlane& p)
{
    std::vector<unsigned char> all;
    for (Channel id : p.channelSet(FilterAll)) {
        const std::vector<unsigned char> b = bytesOf(*p.channelReadOnly(id));
        all.insert(all.end(), b.begin(), b.end());
    }
    return all;
}

// Calls f(T()) with T the sample type of `type`.
template <typename F>
void withType(int type, const F& f)
{
    if (type == TypeUInt8) f(uint8_t());
    else if (type == TypeUInt16) f(uint16_t());
    else f(float());
}

// The reductions, each into fresh destinations: the bytes of everything it wrote.
using Reduction = std::function<std::vector<unsigned char>(const PixelPlane& src)>;

ISize halfOf(const PixelPlane& p) { return ISize(std::max(1, p.width() / 2), std::max(1, p.height() / 2)); }
ISize roundedHalfOf(const PixelPlane& p) { return ISize((p.width() + 1) / 2, (p.height() + 1) / 2); }

// Plane bilinear x0.5 (the fused rows where they serve).
std::vector<unsigned char> planeHalving(const PixelPlane& src)
{
    PixelPlane dst(src.pixelFormat(FilterColor), halfOf(src));
    withType(src.channelReadOnly(Red)->type(), [&](auto zero) {
        using T = decltype(zero);
        bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), M::scaling(2.0, 2.0), nullptr, nullptr);
    });
    return bytesOf(dst);
}

// Channel bilinear x0.5 of the three colour channels gathered into one pool call.
std::vector<unsigned char> channelHalvings(const PixelPlane& src)
{
    const int type = src.channelReadOnly(Red)->type();
    std::vector<DataChannel> dst(3, DataChannel(halfOf(src), type));
    const Channel ids[3] = {Red, Green, Blue};
    gatherRanges(3, [&](int i) {
        withType(type, [&](auto zero) {
            using T = decltype(zero);
            bilinearTransform<T>(*src.channelReadOnly(ids[i]), dst[size_t(i)], dst[size_t(i)].bounds(), M::scaling(2.0, 2.0),
                                 nullptr, T(0));
        });
    });
    std::vector<unsigned char> all;
    for (const DataChannel& c : dst) {
        const std::vector<unsigned char> b = bytesOf(c);
        all.insert(all.end(), b.begin(), b.end());
    }
    return all;
}

// The channel reductions of scaleData by two (nearest, box means, the halving means and picks)
// and the export's box reduction, of the red channel.
std::vector<unsigned char> channelReductions(const PixelPlane& src)
{
    const DataChannel& s = *src.channelReadOnly(Red);
    const ISize half = roundedHalfOf(src);
    const RectT<int> to(0, 0, half.width, half.height);
    std::vector<unsigned char> all;
    for (auto scale : {&scaleData<ScaleNearest>, &scaleData<ScaleBoxed>, &scaleData<ScaleHalveMean>, &scaleData<ScaleHalvePick>}) {
        DataChannel dst(half, s.type());
        scale(&dst, &s, to, s.bounds());
        const std::vector<unsigned char> b = bytesOf(dst);
        all.insert(all.end(), b.begin(), b.end());
    }
    DataChannel boxed(half, s.type());
    withType(s.type(), [&](auto zero) { reduceBoxed<decltype(zero)>(&s, &boxed, 2, 2, nullptr); });
    const std::vector<unsigned char> b = bytesOf(boxed);
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// Every level of a pyramid of the plane.
std::vector<unsigned char> pyramidLevels(const PixelPlane& src)
{
    DataPyramid pyramid(src);
    std::vector<unsigned char> all;
    for (int i = 0; i < pyramid.levelCount(); ++i) {
        const PyramidLevel& level = pyramid.level(i);
        for (Channel id : {Red, Green, Blue, Alpha}) {
            const DataChannel* c = level.channelReadOnly(level.bounds(), id);
            if (!c) continue;
            const std::vector<unsigned char> b = bytesOf(*c);
            all.insert(all.end(), b.begin(), b.end());
        }
    }
    return all;
}

// The pool threads (helpers, the caller not counted) that the pool call of most items among those
// `work` makes was open to.
int helpersOfLargestCall(const std::function<void()>& work)
{
    using ns_poolTesting::TraceEvent;
    std::vector<TraceEvent> events;
    events.reserve(size_t(1) << 16);
    ns_poolTesting::setTrace(&events);
    work();
    ns_poolTesting::setTrace(nullptr);
    int64_t most = -1;
    int helpers = -1;
    for (const TraceEvent& e : events)
        if (e.kind == TraceEvent::Call && e.item > most) {
            most = e.item;
            helpers = e.helpers;
        }
    return helpers;
}

}  // namespace

TEST(WorkBoundThreads, ThreadsForWorkGiveTheRoundedUpRootOfTheShares)
{
    struct Case {
        int64_t work, perThread;
        int threads;
    };
    // The n least with n * n * perThread >= work: the least of work / n + n perThread.
    const Case cases[] = {{0, 10, 1},   {1, 10, 1},  {10, 10, 1},  {11, 10, 2},  {40, 10, 2},
                          {41, 10, 3},  {90, 10, 3}, {91, 10, 4},  {int64_t(1) << 62, 1, 1 << 20},
                          {100, 0, 0},  {100, -1, 0}};
    for (const Case& c : cases) EXPECT_EQ(threadsForWork(c.work, c.perThread), c.threads) << c.work << " / " << c.perThread;
}

// A call bounded to n threads runs on at most n, whether through forEach, ranges or tapered ranges;
// gathered calls add their bounds; with the bound off (the path before) every call is open to
// every thread.
TEST(WorkBoundThreads, APoolCallTakesNoMoreThreadsThanItsBound)
{
    AllThreads all;
    const int n = workThreadCount();
    for (int limit : {1, 2, 3}) {
        EXPECT_EQ(callThreadCount(limit), std::min(limit, n));
        const int helpers = std::min(limit, n) - 1;
        EXPECT_EQ(helpersOfLargestCall([&] { WorkerPool::instance().forEach(200, [](int64_t) {}, -1, limit); }), helpers);
        EXPECT_EQ(helpersOfLargestCall([&] { parallelRanges(200, 1, 200, [](int64_t, int64_t) {}, limit); }), helpers);
        EXPECT_EQ(helpersOfLargestCall([&] { parallelTaperedRanges(2000, 64, 4, [](int64_t, int64_t) {}, limit); }), helpers);
        // Three gathered calls, each bounded.
        EXPECT_EQ(helpersOfLargestCall([&] {
                      gatherRanges(3, [&](int) { parallelRanges(200, 1, 200, [](int64_t, int64_t) {}, limit); });
                  }),
                  std::min(3 * limit, n) - 1);
        // One of them unbounded: the gathered call is open to every thread.
        EXPECT_EQ(helpersOfLargestCall([&] {
                      gatherRanges(3, [&](int i) { parallelRanges(200, 1, 200, [](int64_t, int64_t) {}, i == 1 ? 0 : limit); });
                  }),
                  n - 1);
        // The threads that ran the items are as many at most.
        std::atomic<int> inside{0}, most{0};
        WorkerPool::instance().forEach(
            400,
            [&](int64_t) {
                const int now = inside.fetch_add(1) + 1;
                int m = most.load();
                while (now > m && !most.compare_exchange_weak(m, now)) {}
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                inside.fetch_sub(1);
            },
            -1, limit);
        EXPECT_LE(most.load(), limit);
    }
    bound(false);
    EXPECT_EQ(callThreadCount(2), n);
    EXPECT_EQ(helpersOfLargestCall([&] { WorkerPool::instance().forEach(200, [](int64_t) {}, -1, 2); }), n - 1);
}

// Each thread costing 256 KiB moved: the halving of a 1 Mpx 8-bit RGB plane (3.75 MiB moved, 15
// shares) is open to four threads, of a 4 Mpx one (60 shares) to eight, each colour channel's own
// halving of 1 Mpx (1.25 MiB, 5 shares) to three and the three gathered to nine, a nearest or box
// reduction of one such channel to three and the first level of its pyramid (64 tiles of the red
// channel, 1.25 MiB) to three; a float 4 Mpx plane's halving (60 MiB, 240 shares) keeps every
// thread. Before, each was open to every thread of the pool.
TEST(WorkBoundThreads, SmallReductionsTakeTheThreadsTheirBytesAreWorth)
{
    AllThreads all;
    const int n = workThreadCount();
    if (n <= 9) GTEST_SKIP() << "the pool has " << n << " threads, no more than the bounds here";
    Random rng(1601);
    const PixelPlane mega = ChannelTest::noisyRgbPlane(rng, TypeUInt8, ISize(1024, 1024), false);
    EXPECT_EQ(helpersOfLargestCall([&] { planeHalving(mega); }), 3);
    EXPECT_EQ(helpersOfLargestCall([&] { channelHalvings(mega); }), 8);
    const DataChannel& red = *mega.channelReadOnly(Red);
    for (auto scale : {&scaleData<ScaleNearest>, &scaleData<ScaleBoxed>}) {
        DataChannel dst(ISize(512, 512), TypeUInt8);
        EXPECT_EQ(helpersOfLargestCall([&] { scale(&dst, &red, dst.bounds(), red.bounds()); }), 2);
    }
    DataChannel boxed(ISize(512, 512), TypeUInt8);
    EXPECT_EQ(helpersOfLargestCall([&] { reduceBoxed<uint8_t>(&red, &boxed, 2, 2, nullptr); }), 2);
    const PixelPlane one = ChannelTest::noisyRgbPlane(rng, TypeUInt8, ISize(1024, 1024), false);
    EXPECT_EQ(helpersOfLargestCall([&] {
                  DataPyramid pyramid(one);
                  pyramid.level(1).channelReadOnly(pyramid.level(1).bounds(), Red);
              }),
              2);
    const PixelPlane four = ChannelTest::noisyRgbPlane(rng, TypeUInt8, ISize(2048, 2048), false);
    EXPECT_EQ(helpersOfLargestCall([&] { planeHalving(four); }), 7);
    const PixelPlane wide = ChannelTest::noisyRgbPlane(rng, TypeFloat, ISize(2048, 2048), false);
    EXPECT_EQ(helpersOfLargestCall([&] { planeHalving(wide); }), std::min(n, 16) - 1);
    bound(false);
    EXPECT_EQ(helpersOfLargestCall([&] { planeHalving(mega); }), n - 1);
}

// The bound changes the threads and, for the plane's parts by channel, how the call is cut; never a
// sample: each reduction gives the bits of the call open to every thread.
TEST(WorkBoundThreads, ReductionsGiveTheBitsOfCallsOnEveryThread)
{
    AllThreads all;
    Random rng(1602);
    const std::pair<const char*, Reduction> reductions[] = {
        {"plane bilinear x0.5", planeHalving},
        {"channel bilinear x0.5", channelHalvings},
        {"channel reductions", channelReductions},
        {"pyramid", pyramidLevels},
    };
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
        for (ISize size : {ISize(1, 1), ISize(63, 63), ISize(64, 64), ISize(65, 65), ISize(129, 130), ISize(1024, 1024),
                           ISize(1100, 900)}) {
            const PixelPlane src = ChannelTest::noisyRgbPlane(rng, type, size, false);
            for (const auto& [name, reduce] : reductions) {
                if (std::string(name) == "pyramid" && size.width < 129) continue;
                bound(false);
                const std::vector<unsigned char> before = reduce(src);
                bound(true);
                EXPECT_TRUE(reduce(src) == before) << name << ", type " << type << ", " << size.width << " x " << size.height;
            }
        }
}

}  // namespace WorkBoundThreadsTestLocal
