// The bilinear map x -> 2x of channels and planes whose whole destination tiles the fused rows
// write by non-temporal stores (float samples; PyramidSizeOptions::halfStreamFrom 0: every call
// here) give the bits of the ordinary stores, which PyramidPathOptions::halfStreamedTiles off
// keeps: sizes around the tile side and large ones, every sample type (the integer ones, which
// keep ordinary stores, unchanged by the switch), source tiles of one value, partial and offset
// rectangles, the map shifted by whole and half pixels and flipped (which the fused rows leave to
// the other paths), planes of one and three colour channels with and without alpha, one thread
// and five, and calls stopped part way.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ChannelTestSupport.h"
#include "RescaleReference.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "datastorage/pyramid/HalfBilinear.h"
#include "support/Random.h"

namespace HalfStreamedTilesTestLocal {

using namespace Nemro::DataStorage;
using Nemro::DAffineTransform;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

// Noise with whole tiles of one value (the last tile of the first tile row, one inside) and a
// tile whose first row is one value but not the rest (the writer's check past its first row).
template <typename T>
std::vector<T> noise(Random& rng, int w, int h)
{
    std::vector<T> v(size_t(w) * size_t(h));
    for (T& e : v) {
        if constexpr (std::is_floating_point_v<T>) e = T(rng.uniformReal(-0.5, 1.5));
        else e = T(rng.uniform(0, std::numeric_limits<T>::max()));
    }
    const int across = (w + 63) / 64, down = (h + 63) / 64;
    for (int k = 0; k < 3 && across * down > 3; ++k) {
        const int tx = k == 0 ? across - 1 : rng.uniform(0, across - 1), ty = k == 0 ? 0 : rng.uniform(0, down - 1);
        const T flat = T(k == 1 ? 77 : 0);
        const int rows = k == 2 ? 4 : 64;  // source rows 0..3 make the destination tile's first row
        for (int y = ty * 64; y < std::min(h, ty * 64 + rows); ++y)
            for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) v[size_t(y) * w + x] = flat;
    }
    return v;
}

void append(std::vector<unsigned char>& out, const DataChannel& c)
{
    const std::vector<unsigned char> b = ChannelTest::bytesOf(c);
    out.insert(out.end(), b.begin(), b.end());
}

struct MapCase {
    const char* name;
    DAffineTransform m;
};

std::vector<MapCase> mapsFor(int sw, int sh)
{
    return {{"x2", DAffineTransform::scaling(2.0, 2.0)},
            {"x2 shifted by a pixel", DAffineTransform::scaling(2.0, 2.0) * DAffineTransform::translation(1.0, 2.0)},
            {"x2 shifted by half a pixel", DAffineTransform::scaling(2.0, 2.0) * DAffineTransform::translation(0.5, -0.5)},
            {"x2 flipped", DAffineTransform::scaling(-2.0, 2.0) * DAffineTransform::translation(double(sw), 0.0)},
            {"x2 flipped upside down", DAffineTransform::scaling(2.0, -2.0) * DAffineTransform::translation(0.0, double(sh))}};
}

// Every call on one source of sw x sh (maps, rectangles, planes), the results appended into `out`;
// `stopAfter` > 0 stops each call after that many steps.
template <typename T>
void mapAll(uint64_t seed, int sw, int sh, int stopAfter, std::vector<std::vector<unsigned char>>& out)
{
    Random rng(seed);
    const int type = ChannelTest::typeCode<T>();
    DataChannel src(ISize(sw, sh), type);
    setData(src, src.bounds(), noise<T>(rng, sw, sh).data(), unsigned(sw * int(sizeof(T))));
    const int hw = std::max(1, sw / 2), hh = std::max(1, sh / 2);
    for (const MapCase& c : mapsFor(sw, sh)) {
        // The whole halved size, an offset rectangle and a partial one (from a tile's middle).
        const IRect rects[3] = {IRect(0, 0, hw, hh), IRect(3, 1, hw + 3, hh + 1), IRect(hw / 3, hh / 2, hw, hh)};
        for (const IRect& r : rects) {
            if (r.isEmpty()) continue;
            DataChannel dst(ISize(hw + 3, hh + 1), type);
            RescaleRef::StopAfter stop(stopAfter);
            const bool done = bilinearTransform<T>(src, dst, r, c.m, stopAfter > 0 ? &stop : nullptr, T(3));
            if (stopAfter == 0) {
                EXPECT_TRUE(done) << c.name;
            }
            out.emplace_back();
            append(out.back(), dst);
        }
    }
    // Planes: one or three colour channels, with and without alpha (an alpha of opaque and
    // half-covered pixels), into planes with the source's channels.
    const DAffineTransform m = DAffineTransform::scaling(2.0, 2.0);
    for (int colours : {1, 3})
        for (bool alpha : {false, true}) {
            PixelFormat format;
            const Channel all[3] = {Red, Green, Blue};
            for (int i = 0; i < colours; ++i) format.addChannel(all[i], type);
            if (alpha) format.addChannel(Alpha, type);
            PixelPlane plane(format, ISize(sw, sh));
            for (int i = 0; i < colours; ++i)
                setData(*plane.channelReadWrite(all[i]), plane.bounds(), noise<T>(rng, sw, sh).data(), unsigned(sw * int(sizeof(T))));
            if (alpha) {
                std::vector<T> a(size_t(sw) * sh, ChannelTest::kFull<T>);
                for (int y = 0; y < sh / 3; ++y)
                    for (int x = 0; x < sw / 3; ++x) a[size_t(y) * sw + x] = T(std::is_floating_point_v<T> ? T(0.5) : T(100));
                setData(*plane.channelReadWrite(Alpha), plane.bounds(), a.data(), unsigned(sw * int(sizeof(T))));
            }
            PixelPlane dst(format, ISize(hw, hh));
            RescaleRef::StopAfter stop(stopAfter);
            const bool done = bilinearTransform<T, PixelPlane, PixelPlane>(plane, dst, dst.bounds(), m,
                                                                           stopAfter > 0 ? &stop : nullptr, nullptr);
            if (stopAfter == 0) {
                EXPECT_TRUE(done);
            }
            out.emplace_back();
            for (int i = 0; i < colours; ++i) append(out.back(), *dst.channelReadOnly(all[i]));
            if (alpha) append(out.back(), *dst.channelReadOnly(Alpha));
        }
}

template <typename T>
void checkStreamed(uint64_t seed)
{
    struct Size {
        int w, h;
    };
#ifdef __SANITIZE_THREAD__
    const std::vector<Size> sizes = {{1, 129}, {2, 1}, {63, 65}, {64, 2}, {65, 127}, {127, 64}, {129, 63}, {260, 300}, {1030, 260}};
#else
    const std::vector<Size> sizes = {{1, 129},   {2, 1},      {63, 65},    {64, 2},     {65, 127},  {127, 64},
                                     {129, 63},  {128, 130},  {260, 300},  {1030, 260}, {2100, 640}, {4200, 1030}};
#endif
    const int previousThreads = workThreadCount();
    for (const Size& s : sizes) {
        // Forms: streamed on five threads and one, then the ordinary stores on one and five; a
        // call stopped part way, on one thread (the same tiles written first), streamed and not.
        const int threads[6] = {5, 1, 1, 5, 1, 1};
        const bool streamed[6] = {true, true, false, false, true, false};
        const int stopAfter[6] = {0, 0, 0, 0, 3, 3};
        std::vector<std::vector<unsigned char>> results[6];
        for (int form = 0; form < 6; ++form) {
            setWorkThreadCount(threads[form]);
            pyramidSizeOptions.change([&](PyramidSizeOptions& o) { o.halfStreamFrom = 0; });
            pyramidPathOptions.change([&](PyramidPathOptions& o) { o.halfStreamedTiles = streamed[form]; });
            mapAll<T>(seed, s.w, s.h, stopAfter[form], results[form]);
        }
        pyramidPathOptions.change([&](PyramidPathOptions& o) { o.halfStreamedTiles = true; });
        pyramidSizeOptions.change([&](PyramidSizeOptions& o) { o.halfStreamFrom = 24; });
        setWorkThreadCount(previousThreads);
        const std::string where = std::to_string(s.w) + "x" + std::to_string(s.h);
        for (int form : {1, 2, 3}) {
            ASSERT_EQ(results[0].size(), results[form].size());
            for (size_t r = 0; r < results[0].size(); ++r)
                ASSERT_TRUE(results[0][r] == results[form][r]) << "seed " << seed << " " << where << " form " << form << " result " << r;
        }
        ASSERT_EQ(results[4].size(), results[5].size());
        for (size_t r = 0; r < results[4].size(); ++r)
            ASSERT_TRUE(results[4][r] == results[5][r]) << "stopped, seed " << seed << " " << where << " result " << r;
    }
}

}  // namespace

TEST(HalfStreamedTiles, StreamedWholeTilesGiveTheBitsOfTheOrdinaryStores)
{
    checkStreamed<uint8_t>(401);
    checkStreamed<uint16_t>(402);
    checkStreamed<float>(403);
}

}  // namespace HalfStreamedTilesTestLocal
