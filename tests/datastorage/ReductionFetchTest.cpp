// The reductions by two that fetch the source tiles of the next destination tile ahead (channel
// box means, the export box reduction, channel nearest neighbour, the bilinear map x -> 2x of
// channels and planes), and the box means' AVX-512 rows, give the bits of the paths before, which
// `boxFetchAhead` and `boxWideRows` off keep (the fetches here on every
// source, whatever its size: PyramidSizeOptions::reductionFetchFrom 0): sizes around the tile side and
// a large one, every sample type, source tiles of one value, offset rectangles, planes with
// and without alpha, one thread and several.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "ChannelTestSupport.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "datastorage/pyramid/BoxHalving.h"
#include "datastorage/pyramid/HalfBilinear.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "datastorage/pyramid/ScaleData.h"
#include "support/Random.h"

namespace ReductionFetchTestLocal {

using namespace Nemro::DataStorage;
using Nemro::DAffineTransform;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

// The new paths on every source, or the paths before.
void setNewPaths(bool on)
{
    pyramidSizeOptions.change([&](PyramidSizeOptions& o) { o.reductionFetchFrom = on ? 0 : 62; });
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.boxWideRows = on; });
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.boxFetchAhead = on; });
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.halfFetchAhead = on; });
    pyramidPathOptions.change([&](PyramidPathOptions& o) {
        o.nearestFetchAhead = on;
        o.nearestSpanFetches = on;
    });
}

template <typename T>
std::vector<T> noise(Random& rng, int w, int h)
{
    std::vector<T> v(size_t(w) * size_t(h));
    for (T& e : v) {
        if constexpr (std::is_floating_point_v<T>) e = T(rng.uniformReal(-0.5, 1.5));
        else e = T(rng.uniform(0, std::numeric_limits<T>::max()));
    }
    // Whole tiles of one value (one on the right edge, one inside).
    const int across = (w + 63) / 64, down = (h + 63) / 64;
    for (int k = 0; k < 2 && across * down > 2; ++k) {
        const int tx = k == 0 ? across - 1 : rng.uniform(0, across - 1), ty = rng.uniform(0, down - 1);
        const T flat = T(k == 0 ? 0 : 77);
        for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
            for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) v[size_t(y) * w + x] = flat;
    }
    return v;
}

using ChannelTest::channelOf;

void append(std::vector<unsigned char>& out, const DataChannel& c)
{
    const std::vector<unsigned char> b = ChannelTest::bytesOf(c);
    out.insert(out.end(), b.begin(), b.end());
}

// Every path on one source of sw x sh: its results appended into `out`.
template <typename T>
void reduceAll(Random& rng, int sw, int sh, int round, std::vector<std::vector<unsigned char>>& out)
{
    constexpr bool isDouble = std::is_same_v<T, double>;
    const int type = ChannelTest::typeCode<T>();
    const DataChannel src = channelOf<T>(sw, sh, noise<T>(rng, sw, sh));
    const int hw = (sw + 1) / 2, hh = (sh + 1) / 2;
    const T marker = T(5);
    // Channel box means and nearest neighbour into the halved size and into offset rectangles.
    for (int method = 0; method < 2; ++method)
        for (int offset = 0; offset < 2; ++offset) {
            DataChannel dst(ISize(hw + 3 * offset, hh + 2 * offset), type);
            dst.fillRect(dst.bounds(), &marker);
            const IRect d = offset ? IRect(3, 2, 3 + sw / 2, 2 + sh / 2) : dst.bounds();
            const IRect s = offset ? IRect(0, 0, 2 * (sw / 2), 2 * (sh / 2)) : src.bounds();
            if (d.isEmpty() || s.isEmpty()) continue;
            if (method == 0) EXPECT_TRUE(scaleData<ScaleBoxed>(&dst, &src, d, s));
            else EXPECT_TRUE(scaleData<ScaleNearest>(&dst, &src, d, s));
            out.emplace_back();
            append(out.back(), dst);
        }
    if constexpr (!isDouble) {
        // The export box reduction.
        DataChannel boxed(ISize(hw, hh), type);
        reduceBoxed<T>(&src, &boxed, 2, 2, nullptr);
        out.emplace_back();
        append(out.back(), boxed);
        // The bilinear map x -> 2x of the channel, over the halved size and an offset rectangle.
        const DAffineTransform m = DAffineTransform::scaling(2.0, 2.0);
        for (int offset = 0; offset < 2; ++offset) {
            DataChannel dst(ISize(sw / 2 + 1, sh / 2 + 1), type);
            const IRect r = offset ? IRect(3, 1, sw / 2, sh / 2 + 1) : IRect(0, 0, sw / 2, sh / 2);
            if (r.isEmpty()) continue;
            EXPECT_TRUE(bilinearTransform<T>(src, dst, r, m, nullptr, T(3)));
            out.emplace_back();
            append(out.back(), dst);
        }
        // A plane of three colour channels, with alpha every other round.
        const bool alpha = round % 2 == 1;
        PixelFormat format, dstFormat;
        for (Channel c : {Red, Green, Blue}) format.addChannel(c, type), dstFormat.addChannel(c, type);
        if (alpha) format.addChannel(Alpha, type);
        PixelPlane plane(format, ISize(sw, sh));
        for (Channel c : {Red, Green, Blue})
            setData(*plane.channelReadWrite(c), plane.bounds(), noise<T>(rng, sw, sh).data(), unsigned(sw * int(sizeof(T))));
        if (alpha) {
            std::vector<T> a(size_t(sw) * sh, ChannelTest::kFull<T>);
            for (int y = 0; y < sh / 3; ++y)
                for (int x = 0; x < sw / 3; ++x) a[size_t(y) * sw + x] = T(std::is_floating_point_v<T> ? T(0.5) : T(100));
            setData(*plane.channelReadWrite(Alpha), plane.bounds(), a.data(), unsigned(sw * int(sizeof(T))));
        }
        PixelPlane dst(dstFormat, ISize(std::max(1, sw / 2), std::max(1, sh / 2)));
        EXPECT_TRUE((bilinearTransform<T, PixelPlane, PixelPlane>(plane, dst, dst.bounds(), m, nullptr, nullptr)));
        out.emplace_back();
        for (Channel c : {Red, Green, Blue}) append(out.back(), *dst.channelReadOnly(c));
    }
}

template <typename T>
void checkFetchAhead(uint64_t seed)
{
    // The largest destinations (81 and 324 tiles) go to the pool in parts of 4 and of 10 tiles.
#ifdef __SANITIZE_THREAD__
    const std::vector<int> widths = {1, 2, 63, 64, 65, 127, 129, 260, 1030};
    const std::vector<int> heights = {129, 1, 65, 2, 127, 64, 63, 300, 1030};
#else
    const std::vector<int> widths = {1, 2, 63, 64, 65, 127, 129, 260, 1030, 2200};
    const std::vector<int> heights = {129, 1, 65, 2, 127, 64, 63, 300, 1030, 2180};
#endif
    const int previousThreads = workThreadCount();
    for (size_t i = 0; i < widths.size(); ++i) {
        const int sw = widths[i], sh = heights[i];
        // Forms: the new paths on four threads, one and 64, then the paths before on one and four.
        const int threads[5] = {4, 1, 64, 1, 4};
        std::vector<std::vector<unsigned char>> results[5];
        for (int form = 0; form < 5; ++form) {
            Random rng(seed + i);  // the same source for every form
            setWorkThreadCount(threads[form]);
            setNewPaths(form < 3);
            reduceAll<T>(rng, sw, sh, int(i), results[form]);
        }
        setNewPaths(true);
        pyramidSizeOptions.change([&](PyramidSizeOptions& o) { o.reductionFetchFrom = 23; });
        setWorkThreadCount(previousThreads);
        for (int form = 1; form < 5; ++form) {
            ASSERT_EQ(results[0].size(), results[form].size());
            for (size_t r = 0; r < results[0].size(); ++r)
                ASSERT_TRUE(results[0][r] == results[form][r])
                    << "seed " << seed << " " << sw << "x" << sh << " form " << form << " result " << r;
        }
    }
}

}  // namespace

TEST(ReductionsByTwo, FetchedAheadAndWideRowsGiveTheBitsOfThePathsBefore)
{
    checkFetchAhead<uint8_t>(301);
    checkFetchAhead<uint16_t>(302);
    checkFetchAhead<float>(303);
    checkFetchAhead<double>(304);
}

}  // namespace ReductionFetchTestLocal
