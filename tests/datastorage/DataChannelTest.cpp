#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PathOptions.h"
#include "support/DenseChannel.h"
#include "support/MessageCatcher.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace DataChannelTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::TestSupport::DenseChannel;
using Nemro::TestSupport::sameSamples;

namespace {

TilePtr cachedTile(int elementSize, const void* value)
{
    TilePtr t;
    MonotoneCache::getMonotone(t, elementSize, value);
    return t;
}

void writeSample(DataChannel& c, int x, int y, const void* value)
{
    setData(c, IRect(x, y, x + 1, y + 1), value, unsigned(c.elementSize()));
}

// fillRect passes over the other slots of a tile it found holding the value already, without
// their slot locks: over channels of 1, 2, 63, 64, 65, 127, 129 and 300 samples a side of every
// sample size, whose tiles are the shared zero tile, cached flat tiles of the value and of
// another, private tiles that hold the value but wait for their check, and tiles of noise, filled
// over whole, offset and partial rectangles with zero and with another value, it leaves the
// samples and the single-value tiles of the path that looks at every tile under its lock
// (PixelPathOptions::fillPassOver false).
TEST(DataChannel, FillPassingOverTilesThatHoldTheValueGivesTheLockedLooks)
{
    TestSupport::Random rng(2024);
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat, TypeDouble})
        for (int side : {1, 2, 63, 64, 65, 127, 129, 300}) {
            const int es = channelTypeSize(type);
            std::vector<unsigned char> value(size_t(es), 0), other(size_t(es), 0);
            value[0] = 0x3C;
            other[0] = 0x11;
            // The same channel for both forms, made afresh (a look settles the tiles it meets).
            const int seed = rng.uniform(0, 1 << 30);
            auto makeBase = [&] {
                TestSupport::Random kinds(seed);
                DataChannel base(ISize(side, side), type);
                std::vector<unsigned char> tile(size_t(es) * TileDescriptor::Elements);
                for (int n = 0; n < base.tileCount(); ++n) {
                    const int kind = kinds.uniform(0, 4);
                    if (kind == 1) base.tileFill(n, value.data());
                    if (kind == 2) base.tileFill(n, other.data());
                    if (kind == 3) {  // holds the value, its check left to the next reader
                        DataChannel::TileReadWrite w(&base, n, DataChannel::TileReadWrite::LazyCheck);
                        for (int i = 0; i < TileDescriptor::Elements; ++i)
                            std::memcpy(w.dataT<unsigned char>() + size_t(i) * es, value.data(), size_t(es));
                    }
                    if (kind == 4) {
                        DataChannel::TileReadWrite w(&base, n, DataChannel::TileReadWrite::LazyCheck);
                        for (auto& b : tile) b = uint8_t(kinds.uniform(0, 255));
                        std::memcpy(w.data(), tile.data(), tile.size());
                    }
                }
                return base;
            };
            const IRect rects[] = {IRect(0, 0, side, side), IRect(1, 1, side, side), IRect(0, 0, side / 2 + 1, side),
                                   IRect(side / 3, side / 4, side - side / 5, side), IRect(64, 0, side + 10, 65)};
            for (const IRect& r : rects)
                for (const unsigned char* v : {static_cast<const unsigned char*>(nullptr), static_cast<const unsigned char*>(value.data())}) {
                    std::vector<unsigned char> got[2];
                    std::vector<bool> flat[2];
                    for (int form = 0; form < 2; ++form) {
                        DataChannel c = makeBase();
                        pixelPathOptions.change([&](PixelPathOptions& o) { o.fillPassOver = form == 0; });
                        c.fillRect(r, v);
                        pixelPathOptions.change([&](PixelPathOptions& o) { o.fillPassOver = true; });
                        got[form].resize(size_t(side) * side * es);
                        getData(c, c.bounds(), got[form].data(), unsigned(side * es));
                        for (int n = 0; n < c.tileCount(); ++n) flat[form].push_back(c.isTileMonotone(n));
                    }
                    EXPECT_TRUE(got[0] == got[1]) << type << " " << side << " " << r.left << "," << r.top << " " << (v != nullptr);
                    EXPECT_EQ(flat[0], flat[1]) << type << " " << side << " " << r.left << "," << r.top;
                }
        }
}

TEST(DataChannel, NewChannelSharesTheZeroTile)
{
    DataChannel c(ISize(100, 70), -1);
    EXPECT_EQ(c.tilesAcross(), 2);
    EXPECT_EQ(c.tilesDown(), 2);
    const TilePtr zero = cachedTile(1, nullptr);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(c.pointer_by_number(n), zero.get()) << n;
    uint8_t v = 99;
    EXPECT_TRUE(c.isMonotone(&v));
    EXPECT_EQ(v, 0);
}

TEST(DataChannel, ConstructionFailures)
{
    try {
        DataChannel c(ISize(10, 10), 0);
        FAIL() << "type 0 accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DataChannel with element size = 0");
    }
    EXPECT_THROW(DataChannel(ISize(10, 10), -5), std::runtime_error);
    DataChannel c(ISize(10, 10), -2);
    EXPECT_THROW(c.pointer_by_number(1), std::out_of_range);
    EXPECT_THROW(c.pointer_by_number(-1), std::out_of_range);
    // Tile counts are computed in 64 bits: a channel whose tile array would not fit is refused.
    EXPECT_THROW(DataChannel(ISize(2000000000, 2000000000), -1), std::bad_alloc);
    DataChannel empty(ISize(-5, 10), -1);
    EXPECT_EQ(empty.tileCount(), 0);
    EXPECT_FALSE(empty.isMonotone(nullptr));
}

TEST(DataChannel, FillCoveringEdgeTilesUsesCachedTiles)
{
    const uint8_t seven = 7;
    DataChannel c(ISize(100, 70), -1);
    c.fillRect(IRect(0, 0, 100, 70), &seven);
    const TilePtr flat7 = cachedTile(1, &seven);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(c.pointer_by_number(n), flat7.get()) << n;

    DataChannel d(ISize(100, 70), -1);
    d.fillRect(IRect(0, 0, 99, 70), &seven);
    EXPECT_EQ(d.pointer_by_number(0), flat7.get());
    EXPECT_EQ(d.pointer_by_number(2), flat7.get());
    EXPECT_FALSE(d.isTileMonotone(1));
    EXPECT_FALSE(d.isTileMonotone(3));
    DenseChannel model(ISize(100, 70), -1);
    model.fill(IRect(0, 0, 99, 70), &seven);
    EXPECT_TRUE(sameSamples(d, model));
}

TEST(DataChannel, WriteToSharedTileMakesPrivateCopy)
{
    DataChannel a(ISize(64, 64), -2);
    const uint16_t v = 1234;
    writeSample(a, 3, 3, &v);
    DataChannel b(a);
    EXPECT_EQ(a.pointer_by_number(0), b.pointer_by_number(0));
    const uint16_t w = 4321;
    writeSample(b, 3, 3, &w);
    EXPECT_NE(a.pointer_by_number(0), b.pointer_by_number(0));
    uint16_t got = 0;
    getData(a, IRect(3, 3, 4, 4), &got, 2);
    EXPECT_EQ(got, 1234);
    getData(b, IRect(3, 3, 4, 4), &got, 2);
    EXPECT_EQ(got, 4321);
}

// A writer that overwrites the whole tile takes a fresh private tile of a shared one without
// touching the sharers, writes what it writes, and then behaves as any writer (flat results
// are found flat); on a private tile it keeps the samples it does not write.
TEST(DataChannel, OverwritingWriterLeavesSharedTilesAlone)
{
    for (const int type : {-1, -2, -3, -4}) {
        const int es = channelTypeSize(type);
        DataChannel a(ISize(130, 70), type);
        std::vector<unsigned char> samples(size_t(130) * 70 * es);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 7 + 1) & 0x3F;
        setData(a, a.bounds(), samples.data(), unsigned(130 * es));
        DataChannel b(a);
        const DenseChannel before = DenseChannel::fromChannel(a);
        std::vector<unsigned char> fives(size_t(4096) * es, 5);
        {
            DataChannel::TileReadWrite w(&b, 1, DataChannel::TileReadWrite::CheckAtOnce,
                                         DataChannel::TileReadWrite::OverwriteAll);
            ASSERT_NE(w.tile(), a.pointer_by_number(1)) << type;
            std::memcpy(w.data(), fives.data(), fives.size());
        }
        EXPECT_TRUE(sameSamples(a, before)) << type;
        DenseChannel expected = before;
        expected.setData(IRect(64, 0, 128, 64), fives.data(), unsigned(64 * es));
        EXPECT_TRUE(sameSamples(b, expected)) << type;
        EXPECT_TRUE(b.isTileMonotone(1)) << type;
        // A private tile: only the written sample changes.
        DataChannel::TileReadWrite w(&b, 0, DataChannel::TileReadWrite::LazyCheck,
                                     DataChannel::TileReadWrite::KeepSamples);
        w.switchTo(-1);
        {
            DataChannel::TileReadWrite again(&b, 0, DataChannel::TileReadWrite::LazyCheck,
                                             DataChannel::TileReadWrite::OverwriteAll);
            std::memset(again.data(), 3, size_t(es));
        }
        expected.setData(IRect(0, 0, 1, 1), std::vector<unsigned char>(size_t(es), 3).data(), unsigned(es));
        EXPECT_TRUE(sameSamples(b, expected)) << type;
        // Moving an open writer on to a shared tile with OverwriteAll gives the same: a fresh
        // tile, the sharer untouched; moving on to the tile already open keeps what it wrote.
        DataChannel c(a);
        {
            DataChannel::TileReadWrite m(&c, 0, DataChannel::TileReadWrite::CheckAtOnce);
            m.switchTo(4, DataChannel::TileReadWrite::OverwriteAll);
            ASSERT_NE(m.tile(), a.pointer_by_number(4)) << type;
            std::memcpy(m.data(), fives.data(), fives.size());
            m.switchTo(4, DataChannel::TileReadWrite::OverwriteAll);
            EXPECT_EQ(0, std::memcmp(m.data(), fives.data(), fives.size())) << type;
        }
        EXPECT_TRUE(sameSamples(a, before)) << type;
        DenseChannel third = before;
        third.setData(IRect(64, 64, 128, 70), fives.data(), unsigned(64 * es));
        EXPECT_TRUE(sameSamples(c, third)) << type;
    }
}

TEST(DataChannel, WholeTileWriteWithImmediateCheckTakesCachedTile)
{
    DataChannel c(ISize(128, 128), -3);
    std::vector<float> buf(64 * 64, 0.25f);
    setData(c, IRect(64, 0, 128, 64), buf.data(), 64 * 4);
    const float q = 0.25f;
    EXPECT_EQ(c.pointer_by_number(1), cachedTile(4, &q).get());
}

TEST(DataChannel, LazyWriteIsSharedByTheNextReader)
{
    DataChannel c(ISize(192, 192), -1);
    {
        DataChannel::TileReadWrite w(&c, 4, DataChannel::TileReadWrite::LazyCheck);  // interior tile (1, 1)
        std::memset(w.data(), 9, 4096);
    }
    EXPECT_EQ(c.pointer_by_number(4)->state(), 2);
    const uint8_t nine = 9;
    DataChannel::TileReadOnly r(&c, 4);
    EXPECT_EQ(r.tile(), cachedTile(1, &nine).get());
    EXPECT_EQ(c.pointer_by_number(4), r.tile());
}

TEST(DataChannel, CopySharesAlignedTilesAndCopiesOthers)
{
    DataChannel src(ISize(256, 128), -1);
    std::vector<uint8_t> buf(256 * 128);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = uint8_t(i * 7 + i / 256);
    setData(src, src.bounds(), buf.data(), 256);

    DataChannel dst(ISize(320, 128), -1);
    dst.copy(src, src.bounds(), IPoint(64, 0));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(dst.pointer_by_number(r * 5 + c + 1), src.pointer_by_number(r * 4 + c));

    DataChannel off(ISize(320, 128), -1);
    off.copy(src, src.bounds(), IPoint(1, 0));
    DenseChannel model(ISize(320, 128), -1), srcModel = DenseChannel::fromChannel(src);
    model.copy(srcModel, srcModel.bounds(), IPoint(1, 0));
    EXPECT_TRUE(sameSamples(off, model));
    for (int n = 0; n < off.tileCount(); ++n)
        for (int m = 0; m < src.tileCount(); ++m) EXPECT_NE(off.pointer_by_number(n), src.pointer_by_number(m));
}

// Offsets on the tile grid in one direction only must copy samples, never share tiles.
TEST(DataChannel, HalfAlignedCopiesCopySamples)
{
    DataChannel src(ISize(256, 256), -2);
    std::vector<uint16_t> buf(256 * 256);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = uint16_t(i * 2654435761u >> 7);
    setData(src, src.bounds(), buf.data(), 512);
    const DenseChannel srcModel = DenseChannel::fromChannel(src);
    const IPoint offsets[] = {IPoint(64, 1), IPoint(1, 64), IPoint(0, 64), IPoint(64, 0), IPoint(128, 3), IPoint(-64, -7)};
    for (const IPoint& off : offsets) {
        DataChannel dst(ISize(300, 300), -2);
        DenseChannel model(ISize(300, 300), -2);
        dst.copy(src, src.bounds(), off);
        model.copy(srcModel, srcModel.bounds(), off);
        EXPECT_TRUE(sameSamples(dst, model)) << off;
        const bool aligned = (off.x & 63) == 0 && (off.y & 63) == 0;
        int shared = 0;
        for (int n = 0; n < dst.tileCount(); ++n)
            for (int m = 0; m < src.tileCount(); ++m) shared += dst.pointer_by_number(n) == src.pointer_by_number(m);
        if (aligned) {
            EXPECT_GT(shared, 0) << off;
        } else {
            EXPECT_EQ(shared, 0) << off;
        }
    }
}

// Copies of one sample type off the tile grid, for every sample size, small and edge sizes and
// shifts on both axes, from sources that mix random tiles with flat ones and a partly flat
// area, into destinations that hold other samples; the large cases are big enough to be
// written around the caches.
TEST(DataChannel, UnalignedCopiesOfEverySampleSizeMatchTheDenseModel)
{
    struct Case {
        ISize srcSize;
        ISize dstSize;
        IPoint dstPoint;
        IRect srcRect;
    };
    const std::vector<Case> cases = {
        {ISize(1, 1), ISize(3, 3), IPoint(1, 1), IRect(0, 0, 1, 1)},
        {ISize(63, 63), ISize(130, 130), IPoint(1, 1), IRect(0, 0, 63, 63)},
        {ISize(64, 64), ISize(130, 130), IPoint(63, 63), IRect(0, 0, 64, 64)},
        {ISize(65, 65), ISize(200, 200), IPoint(7, 0), IRect(0, 0, 65, 65)},
        {ISize(200, 190), ISize(260, 260), IPoint(0, 5), IRect(0, 0, 200, 190)},
        {ISize(260, 200), ISize(260, 200), IPoint(1, 1), IRect(0, 0, 260, 200)},
        {ISize(300, 300), ISize(256, 256), IPoint(-1, -1), IRect(0, 0, 300, 300)},
        {ISize(300, 300), ISize(300, 300), IPoint(33, 65), IRect(70, 10, 290, 240)},
        {ISize(2100, 2060), ISize(2100, 2060), IPoint(3, 5), IRect(0, 0, 2100, 2060)},
    };
    TestSupport::Random rng(1515);
    for (const int type : {-1, -2, -3, -4, 3}) {
        const int es = channelTypeSize(type);
        for (const Case& c : cases) {
            if (c.srcSize.width > 1000 && es == 1) continue;  // the large copy needs wide samples
            DataChannel src(c.srcSize, type), dst(c.dstSize, type);
            std::vector<unsigned char> bytes(size_t(c.srcSize.width) * c.srcSize.height * es);
            for (auto& b : bytes) b = uint8_t(rng.uniform(0, 255));
            if (type == -3)  // finite floats
                for (size_t i = 0; i + 4 <= bytes.size(); i += 4) bytes[i + 3] &= 0x3F;
            setData(src, src.bounds(), bytes.data(), unsigned(c.srcSize.width * es));
            std::vector<unsigned char> value(size_t(es), 0x21);
            src.fillRect(IRect(64, 0, 128, 64), value.data());    // one flat tile
            src.fillRect(IRect(0, 64, 70, 100), value.data());    // part of two tiles
            std::vector<unsigned char> other(size_t(c.dstSize.width) * c.dstSize.height * es);
            for (auto& b : other) b = uint8_t(rng.uniform(0, 255));
            if (type == -3)
                for (size_t i = 0; i + 4 <= other.size(); i += 4) other[i + 3] &= 0x3F;
            setData(dst, dst.bounds(), other.data(), unsigned(c.dstSize.width * es));
            DenseChannel model = DenseChannel::fromChannel(dst);
            const DenseChannel srcModel = DenseChannel::fromChannel(src);
            dst.copy(src, c.srcRect, c.dstPoint);
            model.copy(srcModel, c.srcRect, c.dstPoint);
            EXPECT_TRUE(sameSamples(dst, model)) << "type " << type << " size " << c.srcSize << " at " << c.dstPoint;
            // The source is untouched and flat tiles of the result report their value.
            EXPECT_TRUE(sameSamples(src, srcModel)) << type;
            for (int n = 0; n < dst.tileCount(); ++n) {
                std::vector<unsigned char> flat(size_t(std::max(es, 4)));
                if (!dst.getTileMonotoneValue(n, flat.data())) continue;
                const IRect tile = dst.tileRect(n) & dst.bounds();
                EXPECT_TRUE(model.isMonotone(tile, nullptr)) << type << " tile " << n;
            }
        }
    }
}

TEST(DataChannel, CopyConvertsTypesAndFillsFromFlatTiles)
{
    DataChannel src(ISize(128, 64), -2);
    const uint16_t flat = 51400;  // 200 * 257
    src.fillRect(IRect(0, 0, 64, 64), &flat);
    std::vector<uint16_t> ramp(64 * 64);
    for (int i = 0; i < 4096; ++i) ramp[i] = uint16_t(i * 16);
    setData(src, IRect(64, 0, 128, 64), ramp.data(), 128);

    DataChannel dst(ISize(128, 64), -1);
    dst.copy(src, src.bounds(), IPoint(0, 0));
    const uint8_t two100 = 200;
    EXPECT_EQ(dst.pointer_by_number(0)->state(), 2);  // written by a fill, marked for the lazy check
    EXPECT_TRUE(dst.isTileMonotone(0));
    EXPECT_EQ(dst.pointer_by_number(0), cachedTile(1, &two100).get());
    DenseChannel model(ISize(128, 64), -1);
    model.copy(DenseChannel::fromChannel(src), IRect(0, 0, 128, 64), IPoint(0, 0));
    EXPECT_TRUE(sameSamples(dst, model));
}

TEST(DataChannel, CopyBetweenUnsupportedTypesLeavesTheDestination)
{
    Nemro::TestSupport::MessageCatcher catcher;
    DataChannel src(ISize(64, 64), 3), dst(ISize(64, 64), -1);
    const unsigned char v[3] = {1, 2, 3};
    src.fillRect(IRect(0, 0, 10, 10), v);
    dst.copy(src, IRect(0, 0, 10, 10), IPoint(5, 5));
    EXPECT_TRUE(dst.isMonotone(nullptr));
    EXPECT_FALSE(catcher.criticals().isEmpty());
}

TEST(DataChannel, FastAddDifferences)
{
    DataChannel a(ISize(200, 100), -1);
    const uint8_t v = 3;
    a.fillRect(IRect(10, 10, 150, 90), &v);
    DataChannel b(a);
    IRegion region;
    a.fastAddDifferences(b, region);
    EXPECT_TRUE(region.isEmpty());
    writeSample(b, 130, 70, &v + 0);  // same value: the tile is still a different object now
    const uint8_t w = 4;
    writeSample(b, 140, 80, &w);
    a.fastAddDifferences(b, region);
    ASSERT_EQ(region.rectCount(), 1);
    EXPECT_EQ(*region.begin(), IRect(128, 64, 192, 100));  // clipped to the channel
    // Different sizes: the whole channel.
    DataChannel c(ISize(10, 10), -1);
    IRegion all;
    a.fastAddDifferences(c, all);
    EXPECT_EQ(all.BoundsBox(), a.bounds());
    IRegion none;
    a.fastAddDifferences(a, none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(DataChannel, IsMonotoneOverPartOfATile)
{
    DataChannel c(ISize(64, 64), -3);
    std::vector<float> buf(64 * 64);
    for (int i = 0; i < 4096; ++i) buf[i] = float(i) / 4096.0f;
    setData(c, c.bounds(), buf.data(), 256);
    const float one = 1.0f;
    c.fillRect(IRect(5, 6, 20, 30), &one);
    float v = 0;
    EXPECT_TRUE(c.isMonotone(IRect(5, 6, 20, 30), &v));
    EXPECT_EQ(v, 1.0f);
    EXPECT_FALSE(c.isMonotone(IRect(4, 6, 20, 30), &v));
    // Regions: every rectangle flat with the same value.
    IRegion r;
    r.Include(IRect(5, 6, 8, 8));
    r.Include(IRect(10, 20, 20, 30));
    EXPECT_TRUE(c.isMonotone(r, &v));
    r.Include(IRect(40, 40, 41, 41));
    EXPECT_FALSE(c.isMonotone(r, &v));
    EXPECT_FALSE(c.isMonotone(IRect(70, 70, 80, 80), &v));  // empty after clipping
}

// A tile that is not known flat but whose part inside the channel holds one value is flat there:
// a shrinking resize keeps a tile whose only odd sample now lies outside the channel.
TEST(DataChannel, IsMonotoneReadsSamplesOfAKeptEdgeTile)
{
    DataChannel c(ISize(64, 64), -1);
    std::vector<uint8_t> buf(4096, 5);
    buf[4095] = 9;
    setData(c, c.bounds(), buf.data(), 64);
    ASSERT_FALSE(c.isTileMonotone(0));
    c.resize(ISize(63, 63), true);
    uint8_t v = 0;
    EXPECT_TRUE(c.isMonotone(&v));
    EXPECT_EQ(v, 5);
    EXPECT_TRUE(c.isMonotone(IRect(0, 0, 63, 63), &v));
}

TEST(DataChannel, ResizeKeepsTilesOrClears)
{
    DataChannel c(ISize(64, 64), -1);
    std::vector<uint8_t> buf(4096);
    for (int i = 0; i < 4096; ++i) buf[i] = uint8_t(i);
    setData(c, c.bounds(), buf.data(), 64);
    TileDescriptor* t0 = c.pointer_by_number(0);
    c.resize(ISize(128, 128), true);
    EXPECT_EQ(c.pointer_by_number(0), t0);
    const TilePtr zero = cachedTile(1, nullptr);
    for (int n = 1; n < 4; ++n) EXPECT_EQ(c.pointer_by_number(n), zero.get());
    c.resize(ISize(128, 128), false);
    EXPECT_TRUE(c.isMonotone(nullptr));
}

// getData and setData clip the rectangle to the channel; the buffer keeps its layout relative
// to the caller's rectangle and its bytes outside the channel are not touched.
TEST(DataChannel, GetAndSetDataClip)
{
    DataChannel c(ISize(70, 70), -2);
    DenseChannel model(ISize(70, 70), -2);
    const IRect rects[] = {IRect(-5, -3, 10, 8), IRect(60, 65, 80, 90), IRect(-10, -10, 100, 100),
                           IRect(100, 100, 110, 110), IRect(3, 3, 3, 9)};
    uint16_t k = 1;
    for (const IRect& r : rects) {
        const unsigned stride = unsigned(std::max(r.width(), 0) * 2 + 6);
        std::vector<uint16_t> buf(size_t(stride / 2) * std::max(r.height(), 1));
        for (auto& s : buf) s = k++;
        setData(c, r, buf.data(), stride);
        model.setData(r, buf.data(), stride);
        ASSERT_TRUE(sameSamples(c, model)) << r;
        std::vector<uint16_t> got(buf.size(), 0xDEAD), want(buf.size(), 0xDEAD);
        getData(c, r, got.data(), stride);
        model.getData(r, want.data(), stride);
        EXPECT_EQ(got, want) << r;
    }
}

TEST(DataChannel, ConvertingConstructorKeepsFlatTilesFlat)
{
    DataChannel src(ISize(130, 64), -1);
    const uint8_t v = 128;
    src.fillRect(IRect(0, 0, 64, 64), &v);
    std::vector<uint8_t> ramp(66 * 64);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i);
    setData(src, IRect(64, 0, 130, 64), ramp.data(), 66);
    for (int type : {-1, -2, -3, -4}) {
        DataChannel conv(src, type);
        EXPECT_TRUE(sameSamples(conv, DenseChannel::fromChannel(src).converted(type))) << type;
        EXPECT_TRUE(conv.isTileMonotone(0)) << type;
        if (type == -1) EXPECT_EQ(conv.pointer_by_number(1), src.pointer_by_number(1));
        else EXPECT_NE(conv.pointer_by_number(1), src.pointer_by_number(1));
    }
}

TEST(DataChannel, SwapAndAssign)
{
    DataChannel a(ISize(10, 10), -1), b(ISize(300, 5), -4);
    const double d = 0.5;
    b.fillRect(b.bounds(), &d);
    TileDescriptor* bt = b.pointer_by_number(0);
    a.swap(b);
    EXPECT_EQ(a.type(), -4);
    EXPECT_EQ(a.size(), ISize(300, 5));
    EXPECT_EQ(a.pointer_by_number(0), bt);
    EXPECT_EQ(b.type(), -1);
    a.swap(a);
    EXPECT_EQ(a.pointer_by_number(0), bt);
    b = a;
    EXPECT_EQ(b.pointer_by_number(4), a.pointer_by_number(4));
    b = b;
    EXPECT_EQ(b.size(), ISize(300, 5));
}

TEST(DataChannel, SelfCopyReadsTheOriginalSamples)
{
    DataChannel c(ISize(100, 100), -1);
    std::vector<uint8_t> buf(100 * 100);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = uint8_t(i % 251);
    setData(c, c.bounds(), buf.data(), 100);
    DenseChannel model = DenseChannel::fromChannel(c);
    c.copy(c, IRect(0, 0, 90, 90), IPoint(3, 5));
    model.copy(model, IRect(0, 0, 90, 90), IPoint(3, 5));
    EXPECT_TRUE(sameSamples(c, model));
}

TEST(DataChannel, RegionCopies)
{
    DataChannel src(ISize(150, 150), -1), a(ISize(150, 150), -1), b(ISize(150, 150), -1);
    std::vector<uint8_t> buf(150 * 150);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = uint8_t(i * 13);
    setData(src, src.bounds(), buf.data(), 150);
    IRegion region;
    region.Include(IRect(0, 0, 40, 40));
    region.Include(IRect(100, 20, 160, 70));
    const IPoint off(7, -3);
    copy(a, src, region, off);  // source region
    copy(b, region, src, off);  // destination region
    DenseChannel s = DenseChannel::fromChannel(src), ma(ISize(150, 150), -1), mb(ISize(150, 150), -1);
    for (const IRect& r : region) {
        ma.copy(s, r, r.topLeft() + off);
        const IRect sr = r.translated(-off.x, -off.y) & s.bounds();
        if (!sr.isEmpty()) mb.copy(s, sr, sr.topLeft() + off);
    }
    EXPECT_TRUE(sameSamples(a, ma));
    EXPECT_TRUE(sameSamples(b, mb));
}

}  // namespace

}  // namespace DataChannelTestLocal
