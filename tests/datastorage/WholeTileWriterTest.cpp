// Writers that overwrite whole tiles make their fresh tiles before the slot lock
// (`PixelPathOptions::freshTilesBeforeLock`), and the fused x0.5 rows test a tile's source block
// for one value on the samples they read first (`PyramidPathOptions::coreFirstChecks`): the
// reductions and rescalings that write whole tiles give the bits and the tile states (one value
// or not, shared or private) of the paths before, over sizes around the tile side and large ones,
// every sample type, destinations blank, of one value and already written, offset rectangles,
// sources whose samples read by the fused rows hold one value while the rest of the block does
// not, one thread and several.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ChannelTestSupport.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/TileDescriptor.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "datastorage/pyramid/PathOptions.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "datastorage/pyramid/ScaleData.h"
#include "support/Random.h"

namespace WholeTileWriterTestLocal {

using namespace Nemro::DataStorage;
using Nemro::DAffineTransform;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::Random;

namespace {

void setNewPaths(bool on)
{
    pixelPathOptions.change([&](PixelPathOptions& o) { o.freshTilesBeforeLock = on; });
    pyramidPathOptions.change([&](PyramidPathOptions& o) { o.coreFirstChecks = on; });
}

template <typename T>
T sampleOf(Random& rng)
{
    if constexpr (std::is_floating_point_v<T>) return T(rng.uniformReal(-0.5, 1.5));
    else return T(rng.uniform(0, std::numeric_limits<T>::max()));
}

// Noise with rectangles of one value: whole tiles, the samples the fused rows of destination
// tile (1, 1) read (source columns and rows [128, 258)) with noise around them, and a block
// reaching past the footprint of destination tile (3, 0) on every side.
template <typename T>
std::vector<T> source(Random& rng, int w, int h)
{
    std::vector<T> v(size_t(w) * size_t(h));
    for (T& e : v) e = sampleOf<T>(rng);
    const auto flat = [&](int x0, int y0, int x1, int y1, T value) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) v[size_t(y) * w + x] = value;
    };
    const int across = (w + 63) / 64, down = (h + 63) / 64;
    if (across * down > 2) {
        flat((across - 1) * 64, 0, across * 64, 64, T(0));
        const int tx = rng.uniform(0, across - 1), ty = rng.uniform(0, down - 1);
        flat(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64, T(77));
    }
    flat(128, 128, 258, 258, T(9));
    flat(376, 0, 530, 140, T(12));
    return v;
}

using ChannelTest::channelOf;

// A destination of w x h: blank (every tile the zero tile), of one value, or of one value with
// its top half written with noise (private tiles, which the overwriting opens find not shared,
// above shared ones).
template <typename T>
DataChannel destination(Random& rng, int w, int h, int kind)
{
    DataChannel c(ISize(std::max(1, w), std::max(1, h)), ChannelTest::typeCode<T>());
    if (kind >= 1) {
        const T marker = T(5);
        c.fillRect(c.bounds(), &marker);
    }
    if (kind == 2) {
        const int rows = (c.height() + 1) / 2;
        std::vector<T> v(size_t(c.width()) * size_t(rows));
        for (T& e : v) e = sampleOf<T>(rng);
        setData(c, IRect(0, 0, c.width(), rows), v.data(), unsigned(c.width() * int(sizeof(T))));
    }
    return c;
}

// The samples, then each tile's state: one value or not, shared with another holder or not.
void append(std::vector<unsigned char>& out, const DataChannel& c)
{
    const std::vector<unsigned char> b = ChannelTest::bytesOf(c);
    out.insert(out.end(), b.begin(), b.end());
    std::vector<unsigned char> value(16);
    for (int n = 0; n < c.tileCount(); ++n) {
        out.push_back(c.getTileMonotoneValue(n, value.data()) ? 'f' : 'v');
        out.push_back(c.pointer_by_number(n)->refCount() > 1 ? 's' : 'p');
    }
}

// Every whole-tile writer on one source of sw x sh: its results appended into `out`.
template <typename T>
void writeAll(Random& rng, int sw, int sh, int round, std::vector<std::vector<unsigned char>>& out)
{
    constexpr bool isDouble = std::is_same_v<T, double>;
    const int kind = round % 3;  // every kind on sizes below and above the tile side
    const std::vector<T> sv = source<T>(rng, sw, sh);
    const DataChannel src = channelOf<T>(sw, sh, sv);
    const int hw = (sw + 1) / 2, hh = (sh + 1) / 2;
    // Bicubic doubling on the smaller sources only (its large destinations add time, not cases).
    for (int method = 0; method < (sw * sh <= 520 * 530 ? 4 : 3); ++method)
        for (int offset = 0; offset < 2; ++offset) {
            const bool up = method == 3;
            DataChannel dst = destination<T>(rng, up ? 2 * sw + 3 * offset : hw + 3 * offset,
                                             up ? 2 * sh + 2 * offset : hh + 2 * offset, kind);
            const IRect d = offset ? IRect(3, 2, 3 + (up ? 2 * sw : sw / 2), 2 + (up ? 2 * sh : sh / 2)) : dst.bounds();
            const IRect s = offset && !up ? IRect(0, 0, 2 * (sw / 2), 2 * (sh / 2)) : src.bounds();
            if (d.isEmpty() || s.isEmpty() || (method == 2 && !isHalvingOf(d, s))) continue;
            bool done = false;
            if (method == 0) done = scaleData<ScaleBoxed>(&dst, &src, d, s);
            if (method == 1) done = scaleData<ScaleNearest>(&dst, &src, d, s);
            if (method == 2) done = scaleData<ScaleHalveMean>(&dst, &src, d, s);
            if (method == 3) done = scaleData<ScaleBicubic>(&dst, &src, d, s);
            EXPECT_TRUE(done) << "method " << method;
            out.emplace_back();
            append(out.back(), dst);
        }
    if constexpr (!isDouble) {
        DataChannel boxed = destination<T>(rng, hw, hh, kind);
        reduceBoxed<T>(&src, &boxed, 2, 2, nullptr);
        out.emplace_back();
        append(out.back(), boxed);
        // The bilinear map x -> 2x of the channel, over the halved size and an offset rectangle.
        const DAffineTransform m = DAffineTransform::scaling(2.0, 2.0);
        for (int offset = 0; offset < 2; ++offset) {
            DataChannel dst = destination<T>(rng, sw / 2 + 1, sh / 2 + 1, kind);
            const IRect r = offset ? IRect(3, 1, sw / 2, sh / 2 + 1) : IRect(0, 0, sw / 2, sh / 2);
            if (r.isEmpty()) continue;
            EXPECT_TRUE(bilinearTransform<T>(src, dst, r, m, nullptr, T(3)));
            out.emplace_back();
            append(out.back(), dst);
        }
        // A plane of three colour channels, every other round with the same source in each.
        const int type = ChannelTest::typeCode<T>();
        PixelFormat format;
        for (Channel c : {Red, Green, Blue}) format.addChannel(c, type);
        PixelPlane plane(format, ISize(sw, sh));
        for (Channel c : {Red, Green, Blue}) {
            const std::vector<T> v = round % 2 ? source<T>(rng, sw, sh) : sv;
            setData(*plane.channelReadWrite(c), plane.bounds(), v.data(), unsigned(sw * int(sizeof(T))));
        }
        PixelPlane dst(format, ISize(std::max(1, sw / 2), std::max(1, sh / 2)));
        EXPECT_TRUE((bilinearTransform<T, PixelPlane, PixelPlane>(plane, dst, dst.bounds(), m, nullptr, nullptr)));
        out.emplace_back();
        for (Channel c : {Red, Green, Blue}) append(out.back(), *dst.channelReadOnly(c));
    }
}

template <typename T>
void checkWholeTileWriters(uint64_t seed)
{
#ifdef __SANITIZE_THREAD__
    const std::vector<int> widths = {1, 2, 63, 64, 65, 127, 129, 520};
    const std::vector<int> heights = {129, 1, 65, 2, 127, 64, 63, 530};
#else
    const std::vector<int> widths = {1, 2, 63, 64, 65, 127, 129, 520, 1500};
    const std::vector<int> heights = {129, 1, 65, 2, 127, 64, 63, 530, 1470};
#endif
    const int previousThreads = workThreadCount();
    for (size_t i = 0; i < widths.size(); ++i) {
        const int sw = widths[i], sh = heights[i];
        // The paths before on one thread, then the new paths on one, three and five threads and
        // the paths before on five.
        const int threads[5] = {1, 1, 3, 5, 5};
        std::vector<std::vector<unsigned char>> results[5];
        for (int form = 0; form < 5; ++form) {
            Random rng(seed + i);  // the same sources and destinations for every form
            setWorkThreadCount(threads[form]);
            setNewPaths(form >= 1 && form <= 3);
            writeAll<T>(rng, sw, sh, int(i), results[form]);
        }
        setNewPaths(true);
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

TEST(WholeTileWriters, FreshTilesBeforeTheLockAndCoreFirstChecksGiveTheBitsAndStatesOfThePathsBefore)
{
    checkWholeTileWriters<uint8_t>(401);
    checkWholeTileWriters<uint16_t>(402);
    checkWholeTileWriters<float>(403);
    checkWholeTileWriters<double>(404);
}

// A writer keeps the fresh tile that an overwriting open of a private tile did not need for its
// next overwriting open, and gives it up for a channel of another sample size.
TEST(WholeTileWriters, AFreshTileKeptByTheWriterServesItsNextOverwriteOnly)
{
    DataChannel bytes(ISize(128, 64), ChannelTest::typeCode<uint8_t>());
    DataChannel words(ISize(128, 64), ChannelTest::typeCode<uint16_t>());
    const uint8_t one = 1;
    bytes.fillRect(IRect(0, 0, 64, 64), &one);
    {
        DataChannel::TileReadWrite w(&bytes, 0);  // tile 0 made private
        w.dataT<uint8_t>()[7] = 2;
    }
    const TileDescriptor* privateTile = bytes.pointer_by_number(0);
    DataChannel::TileReadWrite writer(&bytes, -1);
    for (int round = 0; round < 2; ++round) {
        writer.switchTo(0, DataChannel::TileReadWrite::OverwriteAll);  // private: stays, a fresh tile kept
        EXPECT_EQ(writer.tile(), privateTile);
        std::memset(writer.data(), 3, 64 * 64);
        if (round == 0) {
            // The zero tile, kept as it is: its samples are copied into the tile kept.
            writer.switchTo(1);
            EXPECT_NE(writer.tile(), privateTile);
            for (int i = 0; i < 64 * 64; ++i) EXPECT_EQ(writer.dataT<uint8_t>()[i], 0);
            std::memset(writer.data(), 4, 64 * 32);
        } else {
            writer.switchTo(-1);
            writer = DataChannel::TileReadWrite(&words, -1);
            writer.switchTo(1, DataChannel::TileReadWrite::OverwriteAll);  // another sample size
            ASSERT_TRUE(writer.isOpen());
            EXPECT_EQ(writer.tile()->elementSize(), 2);
            for (int i = 0; i < 64 * 64; ++i) writer.dataT<uint16_t>()[i] = uint16_t(1000 + i);
        }
    }
    writer.switchTo(-1);
    const std::vector<unsigned char> b = ChannelTest::bytesOf(bytes);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) ASSERT_EQ(b[size_t(y) * 128 + x], x < 64 ? 3 : (y < 32 ? 4 : 0)) << x << "," << y;
    std::vector<uint16_t> v(128 * 64);
    getData(words, words.bounds(), v.data(), 128 * 2);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) ASSERT_EQ(v[size_t(y) * 128 + x], x < 64 ? 0 : 1000 + y * 64 + (x - 64)) << x << "," << y;
}

}  // namespace WholeTileWriterTestLocal
