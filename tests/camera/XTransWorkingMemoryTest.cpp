// The working memory of the 6 x 6 demosaic while it runs: the tiles alive (the plane's own and any
// copy) and the heap bytes in use, read at every progress step (the demosaic runs on this thread,
// whose heap the C library's count covers).
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "datastorage/foundation/Progress.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/TileDescriptor.h"
#include "camera/CameraSensor.h"

namespace {

// The C library's count of heap bytes in use: small blocks and blocks mapped apart (the program's
// operator new takes both from malloc).
long long heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return (long long)(m.uordblks + m.hblkhd);
}

}  // namespace

using namespace Nemro;
using namespace Nemro::DataStorage;
using namespace Nemro::Document::FileFormat;

namespace XTransWorkingMemoryTestLocal {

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

struct Peaks {
    int64_t tiles = 0;     // tiles alive beyond those before the call
    long long heap = 0;    // heap bytes in use beyond those before the call
};

Peaks develop(int w, int h, bool parallel)
{
    const char* rows = "GGRGGBGGBGGRBRGRBGGGBGGRGGRGGBRBGBRG";
    QByteArray p;
    for (int i = 0; i < 36; ++i) p.append(char(rows[i] == 'R' ? 0 : rows[i] == 'G' ? 1 : 2));
    PixelPlane plane(ChannelSet{Red, Green, Blue}, -3, Detail::SizeT<int>(w, h));
    {
        std::vector<float> buf(size_t(w) * 3 * 64);
        for (int y0 = 0; y0 < h; y0 += 64) {
            const int y1 = std::min(h, y0 + 64);
            std::fill(buf.begin(), buf.end(), 0.0f);
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < w; ++x)
                    buf[(size_t(y - y0) * size_t(w) + size_t(x)) * 3 + size_t(p[(y % 6) * 6 + x % 6])] =
                        float((x * 7 + y * 3) % 97) / 97.0f;
            setData(plane, Detail::RectT<int>(0, y0, w, y1), buf.data(), unsigned(w) * 12u,
                    PixelFormat(ChannelSet{Red, Green, Blue}, -3));
        }
    }
    WatchedProgress progress;
    const int64_t tilesBefore = TileDescriptor::liveCount();
    Peaks peaks;
    const long long heapBefore = heapInUse();
    progress.onStep = [&] {
        peaks.tiles = std::max(peaks.tiles, TileDescriptor::liveCount() - tilesBefore);
        peaks.heap = std::max(peaks.heap, heapInUse() - heapBefore);
    };
    DemosaicOptions options;
    options.parallel = parallel;
    CameraSensor::FujiDeMosaic6x6(plane, p, &progress, options);
    return peaks;
}

// The plane is developed where it lies: no tile beyond the plane's own is alive at any step, and
// the heap in use grows with the width, not the height (one band's rows and their halo).
TEST(XTransWorkingMemory, InPlaceAndIndependentOfTheHeight)
{
    const int w = 1000;
    const Peaks shortPlane = develop(w, 256, false);
    const Peaks tallPlane = develop(w, 2048, false);
    // The tall plane holds 3 x 16 x 32 = 1536 tiles.
    EXPECT_LE(tallPlane.tiles, 3 * 16) << "tiles alive beyond the plane's";
    EXPECT_LE(shortPlane.tiles, 3 * 16);
    EXPECT_LE(tallPlane.heap, shortPlane.heap + 64 * 1024);
    // A band of 64 rows, its halo and its working rows: under 600 float RGB rows of the width.
    EXPECT_LT(tallPlane.heap, 600LL * (w + 4) * 12);
    // On the worker pool a band's tile row may be replaced while other bands run: at most the
    // tiles of one band a thread, never the plane's 1536.
    EXPECT_LE(develop(w, 2048, true).tiles, int64_t(workThreadCount() + 1) * 3 * 16);
}

}  // namespace XTransWorkingMemoryTestLocal
