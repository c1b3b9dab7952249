// Plane copy, fill and interleaved transfer against the dense plane model, and the listed cases.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/SampleConversion.h"
#include "support/DenseChannel.h"
#include "support/DensePlane.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace PlaneTransferTestLocal {

using namespace Nemro::DataStorage;
using Nemro::IPoint;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::Detail::tRegion;
using Nemro::TestSupport::DenseChannel;
using Nemro::TestSupport::DensePlane;
using Nemro::TestSupport::Random;
using Nemro::TestSupport::randomSamples;
using Nemro::TestSupport::samePixels;

namespace {

// A plane with random samples, some whole tiles flat, and its model.
void randomPlane(Random& rng, const std::vector<std::pair<int, int>>& channels, ISize size, PixelPlane& plane,
                 DensePlane& model)
{
    PixelFormat format;
    for (auto [id, type] : channels) format.addChannel(Channel(id), type);
    plane = PixelPlane(format, size);
    model = DensePlane(size);
    // The model is built first and the plane is then loaded from what the model reads back, so
    // both start with the same samples, the flat block included. Writing buf directly would miss
    // that block.
    for (auto [id, type] : channels) {
        DenseChannel d(size, type);
        std::vector<unsigned char> buf(size_t(size.width) * size.height * channelTypeSize(type));
        randomSamples(rng, type, buf.data(), size.width * size.height);
        d.setData(IRect(0, 0, size.width, size.height), buf.data(), unsigned(size.width * channelTypeSize(type)));
        // About half the channels get a flat first tile, so copies meet single-valued and noisy
        // tiles alike. The 64 x 64 rectangle can be larger than the plane (50 is the smallest side
        // in the copy test), so this leans on the model's fill clipping to its size.
        if (rng.chance(0.5)) {
            unsigned char v[8];
            randomSamples(rng, type, v, 1);
            d.fill(IRect(0, 0, 64, 64), v);
        }
        std::vector<unsigned char> all(buf.size());
        d.getData(IRect(0, 0, size.width, size.height), all.data(), unsigned(size.width * channelTypeSize(type)));
        setData(*plane.channelReadWrite(Channel(id)), IRect(0, 0, size.width, size.height), all.data(),
                unsigned(size.width * channelTypeSize(type)));
        model.setChannel(id, d);
    }
}

// The fixed seed makes a failing trial repeatable, and the trial number picks one of four call
// forms. The same move is made on the dense model channel by channel, then the whole destination
// is compared.
TEST(PlaneCopy, RandomCopiesMatchTheModel)
{
    Random rng(2024);
    for (int trial = 0; trial < 60; ++trial) {
        PixelPlane src, dst;
        DensePlane srcModel, dstModel;
        // Types run from -1 to -3: 8-bit, 16-bit and float. Two independent draws give trials with
        // equal types, where samples can be moved as they are, and trials with different types,
        // where they must be converted.
        const int t1 = -1 - rng.uniform(0, 2), t2 = -1 - rng.uniform(0, 2);
        randomPlane(rng, {{Red, t1}, {Green, t1}, {Alpha, t2}}, ISize{rng.uniform(50, 170), rng.uniform(50, 170)}, src,
                    srcModel);
        // Red and Alpha swap types relative to the source, so both convert when t1 and t2 differ,
        // while Green keeps t1 on both sides. Blue exists here but not in the source.
        randomPlane(rng, {{Red, t2}, {Green, t1}, {Blue, t1}, {Alpha, t1}},
                    ISize{rng.uniform(50, 170), rng.uniform(50, 170)}, dst, dstModel);
        // Blue is asked for although the source lacks it. The copy must pass over it, which is why
        // the model loops below leave Blue out and the final comparison expects its old samples.
        const ChannelSet set{Red, Green, Blue, Alpha};
        const IRect sb(0, 0, src.width(), src.height());
        const int form = trial % 4;
        if (form == 0) {
            const IRect r = rng.rect(sb, 20);
            // The point can put the rectangle partly or wholly off the destination on either side,
            // so the copy has to clip against the destination as well as the source.
            const IPoint p{rng.uniform(-80, 150), rng.uniform(-80, 150)};
            copy(dst, src, set, r, p);
            for (int id : {int(Red), int(Green), int(Alpha)})
                dstModel.channel(id).copy(srcModel.channel(id), r, p);
        } else if (form == 1) {
            tRegion<int> region;
            for (int i = 0; i < 3; ++i) region.Include(rng.rect(sb, 10));
            // For a region the last argument is a displacement, not a target corner: with off (-3,
            // 4), a rectangle starting at (12, 5) lands at (9, 9). Hence the model adds off to the
            // top left of each rectangle.
            const IPoint off{rng.uniform(-64, 64), rng.uniform(-64, 64)};
            copy(dst, src, set, region, off);
            for (int id : {int(Red), int(Green), int(Alpha)})
                for (const IRect& r : region) dstModel.channel(id).copy(srcModel.channel(id), r, r.topLeft() + off);
        } else if (form == 2) {
            // A channel's region into the plane, and the destination-region form.
            tRegion<int> region;
            for (int i = 0; i < 2; ++i) region.Include(rng.rect(sb, 10));
            // The horizontal offset is -64, 0 or 64, so tile columns of source and destination
            // line up while rows usually do not. The other forms draw offsets that seldom match
            // the tile grid.
            const IPoint off{64 * rng.uniform(-1, 1), rng.uniform(-40, 40)};
            const DataChannel& g = *src.channelReadOnly(Green);
            copy(dst, g, Green, region, off);
            for (const IRect& r : region) dstModel.channel(Green).copy(srcModel.channel(Green), r, r.topLeft() + off);
            // With the region placed before the source, its coordinates are those of the
            // destination. Green is also written into Red here, so the channel types can differ,
            // unlike in the call above.
            copy(dst, region, g, Red, off);
            for (const IRect& r : region) {
                // Shifting back by off gives the source area: destination (70, 10)-(90, 30) with
                // off (64, 0) reads (6, 10)-(26, 30). That area may leave the source, so it is
                // clipped first and what remains is moved forward again; an empty remainder writes
                // nothing.
                const IRect s = r.translated(-off.x, -off.y) & sb;
                if (!s.isEmpty()) dstModel.channel(Red).copy(srcModel.channel(Green), s, s.topLeft() + off);
            }
        } else {
            // Plane channel into a single channel.
            DataChannel target(dst.size(), dst.channelType(Alpha));
            // The target takes the type of the destination's Alpha, t1, while the source's Alpha
            // has t2, so this form converts too. The destination plane is not touched, and the
            // comparison after the branches checks that it still equals its model.
            DenseChannel targetModel(dst.size(), dst.channelType(Alpha));
            tRegion<int> region;
            region.Include(rng.rect(sb, 10));
            const IPoint off{rng.uniform(-30, 30), rng.uniform(-30, 30)};
            copy(target, src, Alpha, region, off);
            for (const IRect& r : region) targetModel.copy(srcModel.channel(Alpha), r, r.topLeft() + off);
            EXPECT_TRUE(sameSamples(target, targetModel)) << "trial " << trial;
        }
        // Whole planes are compared, not just the copied area, so a write outside the rectangle or
        // into Blue fails as well.
        EXPECT_TRUE(samePixels(dst, dstModel)) << "trial " << trial << " form " << form;
    }
}

// When sizes and types agree and the rectangle covers everything at offset zero, the copy hands
// over the channel objects instead of moving samples. The pointer comparisons check that; equal
// pixel values would not prove it.
TEST(PlaneCopy, WholeCompatiblePlaneIsShared)
{
    PixelPlane src(ChannelSet{Red, Green, Blue}, -1, ISize(100, 80));
    const uint8_t v = 9;
    // The 50 x 50 block fills part of the first tile, so that tile holds both 9 and 0 and is not
    // flat. The later query on this block therefore has to look at samples inside the tile.
    src.channelReadWrite(Red)->fillRect(IRect(0, 0, 50, 50), &v);
    PixelPlane dst(ChannelSet{Red, Green, Blue}, -1, ISize(100, 80));
    copy(dst, src, ChannelSet{Red, Green, Blue}, IRect(0, 0, 100, 80), IPoint(0, 0));
    for (Channel id : {Red, Green, Blue}) EXPECT_EQ(dst.channelReadOnly(id), src.channelReadOnly(id));

    // 16-bit destination: converted, not shared.
    PixelPlane dst16(ChannelSet{Red, Green, Blue}, -2, ISize(100, 80));
    copy(dst16, src, ChannelSet{Red, Green, Blue}, IRect(0, 0, 100, 80), IPoint(0, 0));
    EXPECT_NE(dst16.channelReadOnly(Red), src.channelReadOnly(Red));
    EXPECT_EQ(dst16.channelType(Red), -2);
    uint16_t got = 0;
    EXPECT_TRUE(dst16.channelReadOnly(Red)->isMonotone(IRect(0, 0, 50, 50), &got));
    // Widening from 8 to 16 bits multiplies by 257, since 255 * 257 = 65535 keeps full scale at
    // full scale. The 9 becomes 2313.
    EXPECT_EQ(got, 9 * 257);
}

// The destination lacks Green and the source lacks Blue, so Red is the one channel both have. The
// copy must neither add Green nor fail on Blue.
TEST(PlaneCopy, NegativePointAndPartialChannelSet)
{
    PixelPlane src(ChannelSet{Red, Green}, -1, ISize(64, 64));
    std::vector<uint8_t> ramp(64 * 64);
    // A period of 251 does not divide evenly into rows of 64, so a copy that is off by a row or a
    // column reads a different value. Sample 650 holds 148 and sample 4095 holds 79.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i % 251);
    setData(*src.channelReadWrite(Red), IRect(0, 0, 64, 64), ramp.data(), 64);
    PixelPlane dst(ChannelSet{Red, Blue}, -1, ISize(64, 64));
    // Offset (-10, -10) drops the first ten rows and columns: source (10, 10) lands at (0, 0) and
    // the last source pixel (63, 63) at (53, 53). Destination pixels from 54 on receive nothing.
    copy(dst, src, ChannelSet{Red, Green, Blue}, IRect(0, 0, 64, 64), IPoint(-10, -10));
    EXPECT_FALSE(dst.hasChannel(Green));
    std::vector<uint8_t> out(64 * 64);
    getData(*dst.channelReadOnly(Red), IRect(0, 0, 64, 64), out.data(), 64);
    EXPECT_EQ(out[0], ramp[10 * 64 + 10]);
    EXPECT_EQ(out[53 * 64 + 53], ramp[63 * 64 + 63]);
    EXPECT_EQ(out[60 * 64 + 60], 0);  // beyond the copied part
}

TEST(PlaneFill, NullPixelAndConvertedAlpha)
{
    PixelPlane plane(ChannelSet{Red, Alpha}, -3, ISize(70, 70));
    const uint8_t pixel[2] = {200, 255};
    PixelFormat fmt({int(Red), int(Alpha)}, -1);
    // The pixel is given in 8 bits and the plane is float, so the value is converted once per
    // channel. Alpha 255 must give exactly 1.0, which is why the check uses plain equality.
    fill(plane, IRect(0, 0, 70, 70), pixel, fmt);
    float a = 0;
    EXPECT_TRUE(plane.channelReadOnly(Alpha)->isMonotone(&a));
    EXPECT_EQ(a, 1.0f);
    // Both rectangles overhang the 70 x 70 plane, one at the top left and one on the right. The
    // fill has to clip them to (0, 0)-(20, 20) and (30, 30)-(70, 40).
    tRegion<int> region(IRect(-5, -5, 20, 20));
    region.Include(IRect(30, 30, 90, 40));
    fill(plane, region, nullptr, fmt);
    // Starting at 1 shows that the 0 compared below was really reported by the query and is not a
    // leftover initial value.
    float r = 1;
    EXPECT_TRUE(plane.channelReadOnly(Red)->isMonotone(IRect(0, 0, 20, 20), &r));
    EXPECT_EQ(r, 0.0f);
    EXPECT_TRUE(plane.channelReadOnly(Red)->isMonotone(IRect(30, 30, 70, 40), &r));
    EXPECT_EQ(r, 0.0f);

    // Filling a shared channel over the whole plane leaves the other plane alone.
    PixelPlane other(plane);
    fill(plane, IRect(0, 0, 70, 70), pixel, fmt);
    // This block was zeroed by the null fill before the copy was taken. Seeing the value of the
    // second fill here would mean that it wrote through the shared channel.
    EXPECT_TRUE(other.channelReadOnly(Red)->isMonotone(IRect(0, 0, 20, 20), &r));
    EXPECT_EQ(r, 0.0f);
}

TEST(PlaneInterleaved, RoundTripAndMissingChannels)
{
    Random rng(7);
    PixelPlane plane;
    DensePlane model;
    // The three channels have three different sample types, so reading them into one 16-bit format
    // takes Red unchanged, widens Green and narrows Blue.
    randomPlane(rng, {{Red, -2}, {Green, -1}, {Blue, -3}}, ISize(150, 90), plane, model);
    // Interleaved 16-bit RGBA over a rectangle reaching beyond the plane.
    PixelFormat fmt({int(Red), int(Green), int(Blue), int(Alpha)}, -2);
    const IRect rect(-7, 10, 160, 80);
    // A pixel is four 16-bit entries, 8 bytes, so a row of 167 pixels takes 1336 bytes and the
    // stride is 1342. The six spare bytes catch code that steps rows by width instead of stride.
    const unsigned stride = unsigned(rect.width() * fmt.pixelSize() + 6);
    std::vector<unsigned char> buf(size_t(stride) * rect.height(), 0xAB);
    getData(plane, rect, buf.data(), stride, fmt);
    // Takes plane coordinates and an entry's position in fmt, not a channel id. The value is
    // copied out bytewise because the buffer is a plain byte array.
    auto sample = [&](int x, int y, int entry) {
        uint16_t v;
        std::memcpy(&v, buf.data() + size_t(y - rect.top) * stride + size_t(x - rect.left) * fmt.pixelSize() +
                            fmt.offset(entry), 2);
        return v;
    };
    for (int y = rect.top; y < rect.bottom; y += 7)
        for (int x = 0; x < plane.width(); x += 5) {
            uint16_t expected;
            // Green is stored in 8 bits, so the expected value comes from the reference conversion
            // and not from the stored sample; Red can be compared directly.
            Nemro::TestSupport::referenceConvert(&expected, model.channel(Green).at(x, y), -2, -1);
            EXPECT_EQ(sample(x, y, 1), expected) << x << "," << y;
            EXPECT_EQ(sample(x, y, 0), model.channel(Red).value<uint16_t>(x, y));
            EXPECT_EQ(sample(x, y, 3), 65535);  // missing Alpha reads as opaque
        }
    EXPECT_EQ(sample(-7, 10, 0), 0xABAB);   // outside the plane: untouched
    EXPECT_EQ(sample(155, 10, 0), 0xABAB);

    // Writing the buffer back into a fresh plane gives the same samples; Alpha is not added.
    PixelPlane back(ChannelSet{Red, Green, Blue}, -2, ISize(150, 90));
    // Green and Blue are given back the types they have in the source plane, while Red stays
    // 16-bit. Without this the bytewise comparison with the model below would compare samples of
    // different sizes.
    back.addChannel(Green, -1);
    back.addChannel(Blue, -3);
    // The buffer still holds filler in the columns left of 0 and from 150 on, so the write has to
    // clip to the plane just as the read did.
    setData(back, rect, buf.data(), stride, fmt);
    EXPECT_FALSE(back.hasChannel(Alpha));
    // The buffer covers rows 10 to 79, and the rest of the fresh plane was not written, so the
    // comparison stays within this overlap. Green survives the round trip because v * 257 converts
    // back to v.
    const IRect inside = rect & IRect(0, 0, 150, 90);
    for (int id : {int(Red), int(Green)}) {  // Blue (float) does not survive 16 bits exactly
        DenseChannel expect = model.channel(id);
        DenseChannel got = DenseChannel::fromChannel(*back.channelReadOnly(Channel(id)));
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x)
                ASSERT_EQ(std::memcmp(got.at(x, y), expect.at(x, y), size_t(got.elementSize())), 0);
    }

    // A format entry of a missing non-alpha channel leaves its bytes untouched.
    PixelFormat withGray({int(Gray), int(Red)}, -1);
    // Four pixels of two one-byte entries: Gray sits at the even offsets and Red at the odd ones.
    // Gray is missing from the plane and, unlike Alpha, has no default value to stand in for it.
    std::vector<unsigned char> small(2 * 4, 0x5A);
    getData(plane, IRect(0, 0, 4, 1), small.data(), 8, withGray);
    EXPECT_EQ(small[0], 0x5A);
    EXPECT_EQ(small[2], 0x5A);
}

}  // namespace

namespace {

// A source smaller than the rectangle asked for writes only the part it has: the rest of a
// destination channel keeps its pixels, whether or not another plane shares that channel.
TEST(PlaneCopy, SmallerSourceLeavesTheRestOfASharedChannel)
{
    const uint8_t old = 9, fresh = 3;
    PixelPlane small(ChannelSet{Gray}, TypeUInt8, ISize(50, 50));
    small.channelReadWrite(Gray)->fillRect(IRect(0, 0, 50, 50), &fresh);
    const IRect whole(0, 0, 100, 100);
    // The four forms pair a plane or a channel as source with a rectangle or a region as area;
    // they must give the same result.
    for (int form = 0; form < 4; ++form) {
        SCOPED_TRACE(form);
        PixelPlane dst(ChannelSet{Gray}, TypeUInt8, ISize(100, 100));
        dst.channelReadWrite(Gray)->fillRect(whole, &old);
        // This copy shares the channel, so writing to dst has to detach first, and the detached
        // channel must carry over the old samples.
        const PixelPlane sharer(dst);
        const DataChannel& source = *small.channelReadOnly(Gray);
        switch (form) {
        // The rectangle asked for covers the whole destination, yet the source fills just a
        // quarter of it. Treating the request as a full overwrite would skip carrying over the old
        // samples and lose the 9s outside the 50 x 50 corner.
        case 0: copy(dst, small, ChannelSet{Gray}, whole, IPoint(0, 0)); break;
        case 1: copy(dst, small, ChannelSet{Gray}, tRegion<int>(whole), IPoint(0, 0)); break;
        case 2: copy(dst, source, Gray, whole, IPoint(0, 0)); break;
        default: copy(dst, source, Gray, tRegion<int>(whole), IPoint(0, 0)); break;
        }
        uint8_t v = 0;
        EXPECT_TRUE(dst.channelReadOnly(Gray)->isMonotone(IRect(0, 0, 50, 50), &v));
        EXPECT_EQ(v, fresh);
        tRegion<int> rest(whole);
        // Leaves the L-shaped remainder, which must still be flat at the old value.
        rest.Exclude(IRect(0, 0, 50, 50));
        EXPECT_TRUE(dst.channelReadOnly(Gray)->isMonotone(rest, &v));
        EXPECT_EQ(v, old);
        EXPECT_TRUE(sharer.channelReadOnly(Gray)->isMonotone(&v));
        EXPECT_EQ(v, old);
    }
}

// A channel owned by the caller (count 0, no handle) is copied from without being released
// through a handle: the copy must leave the caller's object alive and intact.
TEST(PlaneCopy, FromCallerOwnedChannelLeavesItAlive)
{
    // The object lives on the stack. If a handle counted it up from zero and back down, the
    // release would try to delete it.
    DataChannel source(ISize(100, 70), TypeUInt8);
    const unsigned char v = 77;
    source.fillRect(IRect(0, 0, 100, 70), &v);
    PixelPlane plane(ChannelSet{Gray}, TypeUInt8, ISize(100, 70));
    copy(plane, source, Gray, IRect(10, 5, 60, 40), IPoint(0, 0));
    copy(plane, source, Gray, tRegion<int>(IRect(0, 0, 5, 5)), IPoint(90, 60));
    // Here the region is in destination coordinates; with a zero offset it reads the same pixels
    // of the source.
    copy(plane, tRegion<int>(IRect(50, 50, 60, 60)), source, Gray, IPoint(0, 0));
    EXPECT_EQ(source.refCount(), 0);
    unsigned char out = 0;
    getData(*plane.channelReadOnly(Gray), IRect(0, 0, 1, 1), &out, 1);
    EXPECT_EQ(out, 77);
    // Reading the source's last pixel after the three copies shows that its samples are still
    // there, not just its count.
    getData(source, IRect(99, 69, 100, 70), &out, 1);
    EXPECT_EQ(out, 77);
}

}  // namespace

namespace {

// Interleaved transfer of formats whose entries all have the plane's own sample type (the
// one-pass path; getDataByTiles reads the same bytes), every depth, two to five entries in any
// channel order, against the model: rectangles on and off the tile grid and reaching beyond the
// plane, padded rows, buffers not aligned to the sample size. Bytes outside the plane and in the
// padding stay as they were.
TEST(PlaneInterleaved, SameTypeFormatsMatchTheModel)
{
    const std::vector<std::vector<int>> layouts = {{Gray, Alpha},
                                                   {Red, Green, Blue},
                                                   {Blue, Green, Red, Alpha},
                                                   {Cyan, Magenta, Yellow, Black},
                                                   {Cyan, Magenta, Yellow, Black, Alpha}};
    // A partial tile, a size just under the border, exactly one tile, just past the border both
    // ways, and 4 x 3 tiles with partial ones at the right and bottom.
    const std::vector<ISize> sizes = {{1, 1}, {63, 2}, {64, 64}, {65, 70}, {200, 131}};
    Random rng(515);
    for (int type : {-1, -2, -3})
        for (const auto& ids : layouts)
            for (const ISize& size : sizes) {
                SCOPED_TRACE(::testing::Message() << "type " << type << ", " << ids.size() << " entries, " << size.width
                                                  << " x " << size.height);
                std::vector<std::pair<int, int>> channels;
                for (int id : ids) channels.emplace_back(id, type);
                PixelPlane plane;
                DensePlane model;
                randomPlane(rng, channels, size, plane, model);
                PixelFormat fmt;
                for (int id : ids) fmt.addChannel(Channel(id), type);
                const int es = channelTypeSize(type), ps = fmt.pixelSize();
                // Left and top are at most half the size, right and bottom at least one more, so
                // the rectangle is not empty and meets the plane. For 200 x 131 the left edge is
                // drawn from -3 to 100 and the right from 101 to 203.
                const IRect rect = rng.chance(0.3) ? IRect(0, 0, size.width, size.height)
                                                   : IRect(rng.uniform(-3, size.width / 2), rng.uniform(-2, size.height / 2),
                                                           rng.uniform(size.width / 2 + 1, size.width + 3),
                                                           rng.uniform(size.height / 2 + 1, size.height + 2));
                const IRect inside = rect & IRect(0, 0, size.width, size.height);
                // Padding is zero to two samples plus perhaps one byte. With the odd byte, rows of
                // wider samples alternate between aligned and unaligned starts.
                const unsigned stride = unsigned(rect.width() * ps + rng.uniform(0, 2) * es + (rng.chance(0.5) ? 1 : 0));
                const size_t shift = rng.chance(0.5) ? 1 : 0;  // an odd start for 16-bit and float
                // The rectangle's corner is subtracted before the cast to size_t, so negative
                // plane coordinates still give offsets from zero up.
                auto pixelAt = [&](std::vector<unsigned char>& b, int x, int y) {
                    return b.data() + shift + size_t(y - rect.top) * stride + size_t(x - rect.left) * ps;
                };

                // Out of the plane.
                std::vector<unsigned char> got(shift + size_t(stride) * rect.height(), 0xAB), want = got;
                // The expected buffer starts as the same filler and receives model samples just
                // inside the plane. Entry e sits at e * es because the entries share one size and
                // follow the order of ids.
                for (int y = inside.top; y < inside.bottom; ++y)
                    for (int x = inside.left; x < inside.right; ++x)
                        for (size_t e = 0; e < ids.size(); ++e)
                            std::memcpy(pixelAt(want, x, y) + e * es, model.channel(ids[e]).at(x, y), size_t(es));
                getData(plane, rect, got.data() + shift, stride, fmt);
                // Comparing whole buffers also covers the leading shift byte, the row padding and
                // the pixels outside the plane.
                ASSERT_TRUE(got == want);
                // Tile by tile: the same bytes.
                std::vector<unsigned char> byTiles(got.size(), 0xAB);
                getDataByTiles(plane, rect, byTiles.data() + shift, stride, fmt);
                ASSERT_TRUE(byTiles == want);

                // Into the plane: random bytes, with one tile's worth of a single pixel when the
                // rectangle holds a whole tile, which must come out single-valued.
                std::vector<unsigned char> in(got.size(), 0xAB);
                for (int y = rect.top; y < rect.bottom; ++y)
                    for (int x = rect.left; x < rect.right; ++x) {
                        // Room for the largest pixel, five float entries. Samples are drawn into
                        // this aligned array and then copied, since their place in the buffer may
                        // be unaligned.
                        alignas(8) unsigned char pixel[5 * 4];
                        randomSamples(rng, type, pixel, int(ids.size()));
                        std::memcpy(pixelAt(in, x, y), pixel, size_t(ps));
                    }
                const bool flatTile = inside.contains(IRect(0, 0, 64, 64));
                if (flatTile)
                    for (int y = 0; y < 64; ++y)
                        for (int x = 0; x < 64; ++x) std::memcpy(pixelAt(in, x, y), pixelAt(in, 0, 0), size_t(ps));
                // Starting from the old model keeps the earlier samples wherever the rectangle
                // does not reach, so a write that spills over shows up.
                DensePlane expect = model;
                for (size_t e = 0; e < ids.size(); ++e)
                    for (int y = inside.top; y < inside.bottom; ++y)
                        for (int x = inside.left; x < inside.right; ++x)
                            std::memcpy(expect.channel(ids[e]).at(x, y), pixelAt(in, x, y) + e * es, size_t(es));
                setData(plane, rect, in.data() + shift, stride, fmt);
                ASSERT_TRUE(samePixels(plane, expect));
                if (flatTile) {
                    // The flat block was placed over the tile at the plane's origin, hence tile 0.
                    for (int id : ids) EXPECT_TRUE(plane.channelReadOnly(Channel(id))->isTileMonotone(0));
                }
            }
}

// Interleaved writes that cover whole tiles replace shared tiles (the zero tile of a new plane,
// tiles shared with a copy, flat tiles) without copying them first: the same pixels as the copying
// writer, the copy that shared the tiles left as it was, every depth, with and without alpha,
// sizes at the tile borders, rectangles on and off the tile grid.
TEST(PlaneInterleaved, WholeTileWritesLeaveTheSharedTilesAlone)
{
    const std::vector<std::vector<int>> layouts = {{Red, Green, Blue}, {Red, Green, Blue, Alpha}};
    const std::vector<ISize> sizes = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {200, 131}};
    Random rng(733);
    for (int type : {-1, -2, -3})
        for (const auto& ids : layouts)
            for (const ISize& size : sizes)
                for (int start : {0, 1, 2}) {
                    SCOPED_TRACE(::testing::Message() << "type " << type << ", " << ids.size() << " entries, " << size.width
                                                      << " x " << size.height << ", start " << start);
                    PixelFormat fmt;
                    for (int id : ids) fmt.addChannel(Channel(id), type);
                    const int ps = fmt.pixelSize();
                    // start 0: a new plane (every tile the zero tile); 1: random samples shared
                    // with a copy; 2: a flat fill.
                    PixelPlane base(fmt, size);
                    if (start == 1) {
                        std::vector<unsigned char> noise(size_t(size.width) * size.height * ps);
                        randomSamples(rng, type, noise.data(), int(noise.size() / channelTypeSize(type)));
                        setData(base, IRect(0, 0, size.width, size.height), noise.data(), unsigned(size.width * ps), fmt);
                    } else if (start == 2) {
                        alignas(8) unsigned char pixel[4 * 4];
                        randomSamples(rng, type, pixel, int(ids.size()));
                        fill(base, IRect(0, 0, size.width, size.height), pixel, fmt);
                    }
                    // A snapshot of the base, used to detect a write that goes through tiles it
                    // shares with the plane under test.
                    std::vector<unsigned char> before(size_t(size.width) * size.height * ps);
                    getData(base, IRect(0, 0, size.width, size.height), before.data(), unsigned(size.width * ps), fmt);
                    // In turn: the whole plane, two tiles exactly, a left edge one pixel off the
                    // grid, an overhang on all sides, and a random one. For a plane one pixel wide
                    // the third has width 1 - 1 = 0, so an empty write is covered too.
                    const IRect rects[] = {IRect(0, 0, size.width, size.height), IRect(0, 0, 128, 64), IRect(1, 0, size.width, 70),
                                           IRect(-5, -3, size.width + 9, size.height + 2),
                                           IRect(rng.uniform(-3, size.width / 2), rng.uniform(-2, size.height / 2),
                                                 rng.uniform(size.width / 2 + 1, size.width + 70),
                                                 rng.uniform(size.height / 2 + 1, size.height + 70))};
                    for (const IRect& rect : rects) {
                        const unsigned stride = unsigned(rect.width() * ps);
                        std::vector<unsigned char> in(size_t(stride) * rect.height());
                        randomSamples(rng, type, in.data(), int(in.size() / channelTypeSize(type)));
                        std::vector<unsigned char> results[2];
                        for (int uncopied : {0, 1}) {
                            PixelPlane plane = base;  // shares every tile of base
                            // The option selects the writer: 0 copies a shared tile before
                            // writing, 1 replaces a fully covered tile without copying it.
                            pixelPathOptions.change([&](PixelPathOptions& o) { o.overwrittenTilesUncopied = uncopied != 0; });
                            setData(plane, rect, in.data(), stride, fmt);
                            // Defaults are restored right after the write and before the
                            // assertions, because a failing ASSERT returns at once and would leave
                            // the changed option in force for later tests.
                            pixelPathOptions.set({});
                            results[uncopied].resize(before.size());
                            getData(plane, IRect(0, 0, size.width, size.height), results[uncopied].data(),
                                    unsigned(size.width * ps), fmt);
                            std::vector<unsigned char> untouched(before.size());
                            getData(base, IRect(0, 0, size.width, size.height), untouched.data(), unsigned(size.width * ps), fmt);
                            ASSERT_TRUE(untouched == before);
                        }
                        // The two writers are compared with each other over the whole plane, so a
                        // partly covered tile that lost its old samples under the second one shows
                        // here.
                        ASSERT_TRUE(results[0] == results[1]);
                    }
                }
}

}  // namespace

}  // namespace PlaneTransferTestLocal
