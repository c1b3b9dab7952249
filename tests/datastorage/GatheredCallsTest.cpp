// The channel calls of a plane gathered into one call of the pool (gatherRanges), the affine
// transforms' part buffers kept from call to call, the tile memory's wider shards and the pool's
// chunked claims give the bits of separate calls with fresh buffers on narrow shards and single
// claims, on any number of threads: channel
// and plane resampling by every kernel and map kind the calls take, around the tile size and
// large, every sample type, with and without alpha.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datastorage/foundation/PathOptions.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/TileMemory.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "datastorage/pyramid/ScaleData.h"
#include "PlaneNoise.h"
#include "support/Random.h"

namespace GatheredCallsTestLocal {

using namespace Nemro::DataStorage;
using Nemro::DAffineTransform;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

std::vector<unsigned char> bytesOf(const DataChannel& c)
{
    const int es = channelTypeSize(c.type());
    std::vector<unsigned char> buf(size_t(c.width()) * c.height() * es);
    getData(c, c.bounds(), buf.data(), unsigned(c.width() * es));
    return buf;
}

DAffineTransform rotationAboutCentre(int side, double radians)
{
    const double c = side / 2.0;
    return DAffineTransform::translation(-c, -c) * DAffineTransform::rotation(radians) * DAffineTransform::translation(c, c);
}

// The operations, run one after another (so that the kept buffers of one meet the next, whose
// map differs): channel maps by each kernel gathered over the plane's channels, channel
// rescaling and box reductions gathered likewise, and plane maps.
template <typename T>
std::vector<std::vector<unsigned char>> runAll(const PixelPlane& src)
{
    std::vector<std::vector<unsigned char>> out;
    const int side = src.width(), type = src.channelReadOnly(Red)->type();
    std::vector<Channel> ids;
    for (Channel id : src.channelSet(FilterAll)) ids.push_back(id);
    const int n = int(ids.size());
    const auto channels = [&](int to, const auto& one) {
        std::vector<DataChannel> dsts;
        for (int i = 0; i < n; ++i) dsts.emplace_back(ISize(to, to), type);
        gatherRanges(n, [&](int i) { one(*src.channelReadOnly(ids[size_t(i)]), dsts[size_t(i)]); });
        for (const DataChannel& d : dsts) out.push_back(bytesOf(d));
    };
    const int twice = 2 * side, half = std::max(1, side / 2), halfUp = (side + 1) / 2;
    const DAffineTransform up = DAffineTransform::scaling(double(side) / twice, double(side) / twice);
    const DAffineTransform down = DAffineTransform::scaling(double(side) / half, double(side) / half);
    const DAffineTransform turn = rotationAboutCentre(side, 0.5);
    // The second map differs from the first by a fraction of a pixel only: the same tiles and
    // blocks, other weights.
    const DAffineTransform maps[] = {up, up * DAffineTransform::translation(0.25, 0.375), down, turn,
                                     DAffineTransform::scaling(0.37, 0.41)};
    const int sides[] = {twice, twice, half, side, side * 2 + 7};
    for (int k = 0; k < 5; ++k) {
        const DAffineTransform& m = maps[k];
        channels(sides[k], [&](const DataChannel& s, DataChannel& d) { bilinearTransform<T>(s, d, d.bounds(), m, nullptr, T(0)); });
        channels(sides[k], [&](const DataChannel& s, DataChannel& d) { nearestTransform<T>(s, d, d.bounds(), m, nullptr, T(0)); });
        channels(sides[k], [&](const DataChannel& s, DataChannel& d) { bicubicTransform<T>(s, d, d.bounds(), m, nullptr, T(0), true); });
    }
    channels(twice, [&](const DataChannel& s, DataChannel& d) { scaleData<ScaleNearest>(&d, &s, d.bounds(), s.bounds()); });
    channels(half, [&](const DataChannel& s, DataChannel& d) { scaleData<ScaleNearest>(&d, &s, d.bounds(), s.bounds()); });
    channels(half, [&](const DataChannel& s, DataChannel& d) { scaleData<ScaleBoxed>(&d, &s, d.bounds(), s.bounds()); });
    channels(halfUp, [&](const DataChannel& s, DataChannel& d) { reduceBoxed<T>(&s, &d, 2, 2, nullptr); });
    for (int k = 0; k < 5; ++k) {
        const DAffineTransform& m = maps[k];
        for (int kernel = 0; kernel < 3; ++kernel) {
            PixelPlane dst(src.pixelFormat(FilterAll), ISize(sides[k], sides[k]));
            if (kernel == 0) bilinearTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr);
            if (kernel == 1) nearestTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr);
            if (kernel == 2) bicubicTransform<T, PixelPlane, PixelPlane>(src, dst, dst.bounds(), m, nullptr, nullptr);
            for (Channel id : dst.channelSet(FilterAll)) out.push_back(bytesOf(*dst.channelReadOnly(id)));
        }
    }
    return out;
}

// The paths before: separate calls, fresh buffers and plans, kept buffers' tables dropped by the
// caller, narrow shards, the pool's items claimed one at a time.
void useNewPaths(bool on)
{
    poolPathOptions.change([&](PoolPathOptions& o) {
        o.gatheredRanges = on;
        o.chunkedClaims = on;
    });
    pyramidPathOptions.change([&](PyramidPathOptions& o) {
        o.nearestKeptPlans = on;
        o.tablesDroppedInParts = on;
        o.keptPartBuffers = on;
    });
    pixelPathOptions.change([&](PixelPathOptions& o) { o.wideShards = on; });
}

}  // namespace

TEST(GatheredCalls, GiveTheBitsOfSeparateCallsWithFreshBuffersOnAnyNumberOfThreads)
{
    const int saved = workThreadCount();
    Random rng(2207);
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
        for (int side : {1, 2, 63, 64, 65, 127, 129, 1030})
            for (bool alpha : {false, true}) {
                if (side == 1030 && alpha != (type == TypeUInt16)) continue;  // one large case per type
                const PixelPlane src = ChannelTest::noisyRgbPlane(rng, type, ISize(side, side), alpha);
                const auto run = [&] {
                    if (type == TypeUInt8) return runAll<uint8_t>(src);
                    if (type == TypeUInt16) return runAll<uint16_t>(src);
                    return runAll<float>(src);
                };
                useNewPaths(false);
                setWorkThreadCount(1);
                const std::vector<std::vector<unsigned char>> reference = run();
                for (bool on : {false, true})
                    for (int threads : {1, 3, 5, 64}) {
                        if (!on && threads != 5) continue;
                        useNewPaths(on);
                        setWorkThreadCount(threads);
                        const std::vector<std::vector<unsigned char>> got = run();
                        ASSERT_EQ(got.size(), reference.size());
                        for (size_t r = 0; r < got.size(); ++r)
                            ASSERT_TRUE(got[r] == reference[r])
                                << "result " << r << " type " << type << " side " << side << " alpha " << alpha << " threads "
                                << threads << " new paths " << on;
                    }
            }
    useNewPaths(true);
    setWorkThreadCount(saved);
}

}  // namespace GatheredCallsTestLocal
