// The demosaics on the worker pool: the heap in use while they run (read at every progress step,
// on whichever thread takes it; the C library's count covers the heaps of every thread) stays
// within the band budget at 1, 4 and 16 threads, and the Bayer demosaic reports a step as each
// band is done, not all of them at its end.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "datastorage/foundation/Progress.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "camera/CameraSensor.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
using namespace Nemro::Document::FileFormat;

namespace DemosaicPoolMemoryTestLocal {

long long heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return (long long)(m.uordblks + m.hblkhd);
}

class WatchedProgress : public ProgressData {
public:
    std::function<void()> onStep;
    void done() override
    {
        ProgressData::done();
        if (onStep) onStep();
    }
    void done(int64_t count) override
    {
        ProgressData::done(count);
        if (onStep) onStep();
    }
};

enum class Kind { Bayer, XTrans };

QByteArray patternOf(Kind kind)
{
    const char* rows = kind == Kind::Bayer ? "RGGBRGGBRGGBRGGB" : "GGRGGBGGBGGRBRGRBGGGBGGRGGRGGBRBGBRG";
    QByteArray p;
    for (const char* c = rows; *c; ++c) p.append(char(*c == 'R' ? 0 : *c == 'G' ? 1 : 2));
    return p;
}

PixelPlane mosaicOf(Kind kind, int w, int h)
{
    const QByteArray p = patternOf(kind);
    PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(w, h));
    std::vector<float> buf(size_t(w) * 3 * 64);
    for (int y0 = 0; y0 < h; y0 += 64) {
        const int y1 = std::min(h, y0 + 64);
        std::fill(buf.begin(), buf.end(), 0.0f);
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x) {
                const int c = kind == Kind::Bayer ? p[(y & 7) * 2 + (x & 1)] : p[(y % 6) * 6 + x % 6];
                buf[(size_t(y - y0) * size_t(w) + size_t(x)) * 3 + size_t(c)] = float(1 + (x * 7 + y * 3) % 97) / 98.0f;
            }
        setData(plane, Detail::RectT<int>(0, y0, w, y1), buf.data(), unsigned(w) * 12u, PixelFormat(ChannelSet{Red, Green, Blue}, -3));
    }
    return plane;
}

// The most heap in use beyond that before the call, at any progress step.
long long peakHeap(Kind kind, int w, int h, int threads)
{
    const int before = workThreadCount();
    setWorkThreadCount(threads);
    PixelPlane plane = mosaicOf(kind, w, h);
    WatchedProgress progress;
    std::atomic<long long> peak{0};
    const long long base = heapInUse();
    progress.onStep = [&] {
        const long long now = heapInUse() - base;
        long long seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    };
    if (kind == Kind::Bayer)
        CameraSensor::DeMosaic(plane, patternOf(kind), &progress);
    else
        CameraSensor::FujiDeMosaic6x6(plane, patternOf(kind), &progress);
    setWorkThreadCount(before);
    return peak.load();
}

// 6000 pixels wide: a band's buffers take about 21 MB (Bayer) and 39 MB (X-Trans). The bands
// running at once are bounded by a budget of 128 MB whatever the thread count: the heap in use
// stays under the budget and two bands at every count (unbounded, 16 threads took 15 bands).
TEST(DemosaicPoolMemory, BandBuffersStayWithinTheBudgetAtEveryThreadCount)
{
    const long long budget = 128ll << 20;
    for (Kind kind : {Kind::Bayer, Kind::XTrans}) {
        const long long band = kind == Kind::Bayer ? 22ll << 20 : 40ll << 20;
        std::vector<long long> peaks;
        for (int threads : {1, 4, 16}) {
            peaks.push_back(peakHeap(kind, 6000, 1024, threads));
            EXPECT_LT(peaks.back(), budget + 2 * band + (8ll << 20))
                << (kind == Kind::Bayer ? "Bayer" : "X-Trans") << " at " << threads << " threads";
        }
        // What the threads add beyond one band is bounded by the budget.
        EXPECT_LT(peaks[2] - peaks[0], budget + (8ll << 20)) << (kind == Kind::Bayer ? "Bayer" : "X-Trans");
    }
}

// One progress step a band as the band is done: on one thread, when the first band reports, the
// bands below it have not run (the bottom rows of the plane still hold the mosaic), and there
// are as many steps as bands.
TEST(DemosaicPoolMemory, BayerProgressStepsAsTheBandsFinish)
{
    for (int threads : {1, 4}) {
        const int before = workThreadCount();
        setWorkThreadCount(threads);
        const int w = 200, h = 64 * 10;
        PixelPlane plane = mosaicOf(Kind::Bayer, w, h);
        const PixelPlane mosaic = mosaicOf(Kind::Bayer, w, h);
        WatchedProgress progress;
        std::mutex m;
        int steps = 0;
        bool bottomUntouchedAtFirstStep = false;
        progress.onStep = [&] {
            std::lock_guard<std::mutex> lock(m);
            if (steps++ == 0 && threads == 1) {
                std::vector<float> a(size_t(w) * 3), b(size_t(w) * 3);
                getData(plane, Detail::RectT<int>(0, h - 1, w, h), a.data(), unsigned(w) * 12u, PixelFormat(ChannelSet{Red, Green, Blue}, -3));
                getData(mosaic, Detail::RectT<int>(0, h - 1, w, h), b.data(), unsigned(w) * 12u, PixelFormat(ChannelSet{Red, Green, Blue}, -3));
                bottomUntouchedAtFirstStep = a == b;
            }
        };
        CameraSensor::DeMosaic(plane, patternOf(Kind::Bayer), &progress);
        setWorkThreadCount(before);
        EXPECT_EQ(steps, 10) << threads;
        if (threads == 1) EXPECT_TRUE(bottomUntouchedAtFirstStep);
    }
}

}  // namespace DemosaicPoolMemoryTestLocal
