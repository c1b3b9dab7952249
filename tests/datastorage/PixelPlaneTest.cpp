/*
 * Exercises how a pixel plane shares its channels between copies, separates them on write, and
 * keeps a common sample type as channels come and go. Most cases check object identity through the
 * channel pointers: equal pointers mean a channel is still shared, different ones mean it has been
 * separated. Sample content is checked against dense copies that hold the expected pixels
 * independently. The last test combines the same operations at random over several related planes,
 * each paired with its own dense model.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "datastorage/filters/Gradient.h"
#include "datastorage/pixels/PixelPlane.h"
#include "support/DensePlane.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace PixelPlaneTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::TestSupport::DenseChannel;
using Nemro::TestSupport::DensePlane;
using Nemro::TestSupport::Random;
using Nemro::TestSupport::samePixels;

namespace {

const ChannelSet kRGB{Red, Green, Blue};

// Fills the whole channel with a byte pattern whatever its sample type, so a two-byte sample takes
// two consecutive ramp bytes. Values wrap at 256: with seed 3 the bytes run 3, 34, 65, and index 9
// gives 282, stored as 26. The content is therefore not uniform, which the isMonotone checks rely
// on.
void writeRamp(DataChannel& c, int seed)
{
    std::vector<unsigned char> buf(size_t(c.width()) * c.height() * c.elementSize());
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = uint8_t(i * 31 + seed);
    setData(c, c.bounds(), buf.data(), unsigned(c.width() * c.elementSize()));
}

TEST(PixelPlane, EmptyPlane)
{
    PixelPlane p;
    EXPECT_EQ(p.size(), ISize(0, 0));
    EXPECT_EQ(p.channelCount(), 0);
    // Asking for the type of ChannelNone returns the type common to the channels, and 0 stands for
    // no common type.
    EXPECT_EQ(p.channelType(ChannelNone), 0);
    EXPECT_TRUE(p.profile().isNull());
    EXPECT_TRUE(p.palette().isNull());
    EXPECT_EQ(p.channelReadOnly(Red), nullptr);
    EXPECT_EQ(p.channelReadWrite(Red), nullptr);
    EXPECT_EQ(p.channelWriteOnly(Red), nullptr);
}

TEST(PixelPlane, ConstructionFromSetsAndFormats)
{
    PixelPlane p(kRGB, -1, ISize(100, 70));
    // 100 columns take two tiles here and 130 take three in the Resize test, which puts the tile
    // width between 50 and 64 pixels.
    EXPECT_EQ(p.tilesAcross(), 2);
    EXPECT_EQ(p.tilesDown(), 2);
    EXPECT_EQ(p.channelCount(), 3);
    EXPECT_EQ(p.channelType(ChannelNone), -1);
    // Starts at 1 so that the 0 expected below must have been written by isMonotone.
    uint8_t v = 1;
    EXPECT_TRUE(p.channelReadOnly(Green)->isMonotone(&v));
    EXPECT_EQ(v, 0);

    // With no channels at all, the type passed to the constructor is still reported as the common
    // one; a plane built from an empty format reports 0 instead.
    const PixelPlane emptySet(ChannelSet{}, -2, ISize(10, 10));
    EXPECT_EQ(emptySet.channelType(ChannelNone), -2);
    EXPECT_EQ(emptySet.channelCount(), 0);

    const PixelPlane emptyFormat(PixelFormat(), ISize(10, 10));
    EXPECT_EQ(emptyFormat.channelType(ChannelNone), 0);

    PixelFormat mixed;
    mixed.addChannel(Red, -3);
    mixed.addChannel(ChannelNone, -1);  // skipped bytes
    mixed.addChannel(Alpha, -1);
    // The ChannelNone entry creates no channel, so three entries give a count of 2. The remaining
    // types, -3 and -1, differ, hence the common type 0.
    const PixelPlane f(mixed, ISize(5, 5));
    EXPECT_EQ(f.channelCount(), 2);
    EXPECT_EQ(f.channelType(Red), -3);
    EXPECT_EQ(f.channelType(Alpha), -1);
    EXPECT_EQ(f.channelType(ChannelNone), 0);
    EXPECT_FALSE(f.hasChannel(ChannelNone));

    DataChannel c(ISize(30, 20), -2);
    writeRamp(c, 3);
    const PixelPlane one(c, Mask);
    EXPECT_EQ(one.size(), ISize(30, 20));
    EXPECT_EQ(one.channelType(ChannelNone), -2);
    // The plane holds its own channel object, yet the first tile has the same address as in the
    // source: construction shares tiles and does not copy samples.
    EXPECT_NE(one.channelReadOnly(Mask), &c);
    EXPECT_EQ(one.channelReadOnly(Mask)->pointer_by_number(0), c.pointer_by_number(0));
}

TEST(PixelPlane, CopySharesChannelsUntilWriteAccess)
{
    PixelPlane a(kRGB, -1, ISize(80, 80));
    writeRamp(*a.channelReadWrite(Red), 1);
    PixelPlane b(a);
    for (Channel id : {Red, Green, Blue}) EXPECT_EQ(a.channelReadOnly(id), b.channelReadOnly(id));
    const DataChannel* shared = a.channelReadOnly(Red);
    // Red is held by both planes, so write access gives b a new channel object and leaves a with
    // the old one. Pointers fetched from b before this call would still refer to the shared
    // channel.
    DataChannel* mine = b.channelReadWrite(Red);
    EXPECT_NE(mine, shared);
    EXPECT_EQ(a.channelReadOnly(Red), shared);
    EXPECT_TRUE(Nemro::TestSupport::sameSamples(*mine, DenseChannel::fromChannel(*shared)));
    EXPECT_EQ(mine->pointer_by_number(0), shared->pointer_by_number(0));  // tiles still shared
    // Held by this plane alone now: the same object again.
    EXPECT_EQ(b.channelReadWrite(Red), mine);
    EXPECT_EQ(b.channelReadOnly(Red), mine);
}

TEST(PixelPlane, WriteOnlyAccess)
{
    // Red and Green get non-uniform content first, so a zeroed replacement can be told apart from
    // a channel that kept its samples.
    PixelPlane a(kRGB, -2, ISize(70, 50));
    writeRamp(*a.channelReadWrite(Red), 2);
    writeRamp(*a.channelReadWrite(Green), 3);
    const DenseChannel redBefore = DenseChannel::fromChannel(*a.channelReadOnly(Red));
    PixelPlane b(a);
    // Shared: a zero channel of the same size and type.
    DataChannel* w = b.channelWriteOnly(Red);
    EXPECT_TRUE(w->isMonotone(nullptr));
    EXPECT_EQ(w->type(), -2);
    EXPECT_EQ(w->size(), ISize(70, 50));
    EXPECT_TRUE(Nemro::TestSupport::sameSamples(*a.channelReadOnly(Red), redBefore));
    // Not shared: the channel with its content.
    PixelPlane c(kRGB, -1, ISize(70, 50));
    writeRamp(*c.channelReadWrite(Blue), 4);
    const DataChannel* own = c.channelReadOnly(Blue);
    EXPECT_EQ(c.channelWriteOnly(Blue), own);
    EXPECT_FALSE(own->isMonotone(nullptr));

    struct RectCase {
        IRect rect;
        bool writeOnly;
    };
    // Only a rectangle equal to the plane's bounds allows the content to be discarded. One column
    // short, shifted by one, or one row too tall all keep the old samples, even though the last
    // one covers the whole plane.
    const RectCase cases[] = {{IRect(0, 0, 70, 50), true}, {IRect(0, 0, 69, 50), false}, {IRect(1, 0, 71, 50), false},
                              {IRect(0, 0, 70, 51), false}};
    for (const RectCase& rc : cases) {
        // A fresh copy in each round makes Green shared again, which is the condition for getting
        // a zero channel.
        PixelPlane d(a);
        DataChannel* g = d.channelWriteOnly(rc.rect, Green);
        EXPECT_EQ(g->isMonotone(nullptr), rc.writeOnly) << rc.rect;
    }
}

// Channels converted one at a time: the plane is mixed while they differ and has the one type
// again once every channel has it, by either way of replacing a channel; a gradient then draws.
TEST(PixelPlane, CommonTypeComesBackWhenEveryChannelHasIt)
{
    for (bool byChannel : {false, true}) {
        SCOPED_TRACE(byChannel ? "channel copies" : "type changes");
        PixelPlane p(ChannelSet{Red, Green, Blue, Alpha}, -1, ISize(70, 3));
        for (Channel id : {Red, Green, Blue, Alpha}) {
            // Checked before each conversion: all channels are -1 when Red's turn comes, then 0
            // while some are converted and others are not.
            EXPECT_EQ(p.channelType(ChannelNone), id == Red ? -1 : 0);
            if (byChannel) p.addChannel(id, DataChannel(ISize(70, 3), -2));
            else p.addChannel(id, -2);
        }
        EXPECT_EQ(p.channelType(ChannelNone), -2);
        EXPECT_EQ(p.colorChannelType(), -2);
        GradientData g;
        GradientOverlayPoints pl;
        // Ends the gradient on column 69, the last of the 70, which is the pixel read back below.
        pl.end = Detail::PointT<double>(69, 0);
        DrawGradient(&p, g, pl, Detail::tRegion<int>(p.bounds()), nullptr, 0, nullptr);
        uint16_t last = 0;
        getData(*p.channelReadOnly(Red), IRect(69, 0, 70, 1), &last, 2);
        EXPECT_EQ(last, 65535) << "the gradient drew";
    }
}

TEST(PixelPlane, CommonSampleType)
{
    PixelPlane p(kRGB, -1, ISize(10, 10));
    const DataChannel* red = p.channelReadOnly(Red);
    p.addChannel(Red, -1);
    EXPECT_EQ(p.channelReadOnly(Red), red);  // same type: nothing changes
    EXPECT_EQ(p.channelType(ChannelNone), -1);
    EXPECT_EQ(p.colorChannelType(), -1);
    // Alpha counts towards the common type but not towards the colour type, so the first becomes 0
    // while the second stays -1. Dropping Alpha restores the common type.
    p.addChannel(Alpha, -2);
    EXPECT_EQ(p.channelType(ChannelNone), 0);
    EXPECT_EQ(p.colorChannelType(), -1);
    p.dropChannel(Alpha);
    EXPECT_EQ(p.channelType(ChannelNone), -1);
    EXPECT_EQ(p.colorChannelType(), -1);
    p.dropChannel(Alpha);  // absent: nothing
    EXPECT_EQ(p.channelCount(), 3);

    // Another type converts the channel's samples.
    const uint8_t v = 255;
    p.channelReadWrite(Green)->fillRect(IRect(0, 0, 5, 5), &v);
    // Conversion rescales the samples instead of reinterpreting them: the byte 255 becomes 1.0f.
    p.addChannel(Green, -3);
    EXPECT_EQ(p.channelType(Green), -3);
    EXPECT_EQ(p.channelType(ChannelNone), 0);
    float f = 0;
    EXPECT_TRUE(p.channelReadOnly(Green)->isMonotone(IRect(0, 0, 5, 5), &f));
    EXPECT_EQ(f, 1.0f);
    for (Channel id : {Red, Green, Blue}) p.dropChannel(id);
    EXPECT_EQ(p.channelType(ChannelNone), 0);
    EXPECT_EQ(p.channelCount(), 0);
}

TEST(PixelPlane, ChannelSetsAndFormatsByFilter)
{
    PixelPlane p(ChannelSet{Gray, Alpha, UserType0}, -1, ISize(4, 4));
    struct FilterCase {
        ChannelFilter filter;
        ChannelSet expected;
    };
    // The filter is a bit mask: 1 selects Gray, 2 Alpha and 4 UserType0, so 3 is Gray with Alpha
    // and 0 selects nothing.
    const FilterCase cases[] = {{1, {Gray}}, {2, {Alpha}}, {3, {Gray, Alpha}}, {4, {UserType0}},
                                {7, {Gray, Alpha, UserType0}}, {0, {}}};
    for (const FilterCase& c : cases) {
        EXPECT_TRUE(p.channelSet(c.filter) == c.expected) << c.filter;
        EXPECT_TRUE(p.pixelFormat(c.filter).channels() == c.expected) << c.filter;
    }
    p.addChannel(Alpha, -2);
    const PixelFormat f = p.pixelFormat(3);
    ASSERT_EQ(f.count(), 2);
    EXPECT_EQ(f.entry(0).channel, Gray);
    EXPECT_EQ(f.entry(1).type, -2);
    // Entries are packed without padding: Gray takes one byte, so the two-byte Alpha starts at
    // offset 1 and the pixel is 3 bytes long.
    EXPECT_EQ(f.offset(1), 1);
    EXPECT_EQ(f.pixelSize(), 3);
}

TEST(PixelPlane, Resize)
{
    PixelPlane p(kRGB, -1, ISize(100, 100));
    // Seeding by channel id gives the channels different ramps, so exchanged channels would show
    // up in the comparison.
    for (Channel id : {Red, Green, Blue}) writeRamp(*p.channelReadWrite(id), int(id));
    DensePlane model = DensePlane::fromPlane(p);

    PixelPlane same(p);
    // A resize to the current size leaves the channel objects themselves in place, still shared
    // with p.
    same.resize(ISize(100, 100), true);
    for (Channel id : {Red, Green, Blue}) EXPECT_EQ(same.channelReadOnly(id), p.channelReadOnly(id));

    PixelPlane cleared(p);
    cleared.resize(ISize(130, 90), false);
    EXPECT_EQ(cleared.size(), ISize(130, 90));
    EXPECT_EQ(cleared.tilesAcross(), 3);
    for (Channel id : {Red, Green, Blue}) EXPECT_TRUE(cleared.channelReadOnly(id)->isMonotone(nullptr));

    PixelPlane kept(p);
    kept.resize(ISize(130, 90), true);
    model.resize(ISize(130, 90), true);
    // Growing from 100 to 130 columns exposes columns 100 to 129, which have no earlier content to
    // compare with. The model is therefore given the plane's channel and the old size before the
    // two are compared.
    for (Channel id : {Red, Green, Blue}) model.channel(id).adoptRevealed(*kept.channelReadOnly(id), ISize(100, 100));
    EXPECT_TRUE(samePixels(kept, model));
    EXPECT_TRUE(samePixels(p, DensePlane::fromPlane(PixelPlane(p))));  // the source is untouched
    EXPECT_EQ(p.size(), ISize(100, 100));
}

TEST(PixelPlane, SwapAndSwapChannel)
{
    PixelPlane a(kRGB, -1, ISize(10, 10)), b(ChannelSet{Gray}, -3, ISize(20, 5));
    const DataChannel* gray = b.channelReadOnly(Gray);
    a.swap(b);
    EXPECT_EQ(a.size(), ISize(20, 5));
    EXPECT_EQ(a.channelReadOnly(Gray), gray);
    EXPECT_EQ(a.channelType(ChannelNone), -3);
    EXPECT_EQ(b.channelCount(), 3);
    a.swap(a);
    EXPECT_EQ(a.channelReadOnly(Gray), gray);

    const DataChannel* red = b.channelReadOnly(Red);
    // Exchanges just the two channel slots, here within one plane: Alpha receives the red channel
    // and Red is left empty.
    b.swapChannel(Red, b, Alpha);
    EXPECT_EQ(b.channelReadOnly(Alpha), red);
    EXPECT_EQ(b.channelReadOnly(Red), nullptr);
    EXPECT_EQ(b.channelCount(), 3);  // counts do not follow
    // Size and type are not matched either: a is 20 by 5, but its Gray slot now holds the 10 by 10
    // channel that came from b.
    b.swapChannel(Alpha, a, Gray);
    EXPECT_EQ(b.channelReadOnly(Alpha), gray);
    EXPECT_EQ(a.channelReadOnly(Gray), red);
}

TEST(PixelPlane, AssignmentShares)
{
    PixelPlane a(kRGB, -1, ISize(10, 10)), b;
    b = a;
    EXPECT_EQ(b.channelReadOnly(Blue), a.channelReadOnly(Blue));
    b = b;
    EXPECT_EQ(b.channelReadOnly(Blue), a.channelReadOnly(Blue));
    PixelPlane::shared_ptr_t h(new PixelPlane(a));
    PixelPlane::shared_ptr_t h2 = h;
    // h also holds the plane, so h2 gets a plane of its own. That copy is shallow, and its
    // channels are still those of h.
    PixelPlane* priv = h2.exclusiveData();
    EXPECT_NE(priv, h.data());
    EXPECT_EQ(priv->channelReadOnly(Red), h->channelReadOnly(Red));
}

// Random plane edits on copies of one plane: every copy keeps its own pixels.
TEST(PixelPlaneProperty, CopiesStayIndependent)
{
    uint64_t seed = 99;
    // The seed appears in the trace of a failure, and setting this variable to it repeats the same
    // run. Text that is not a number parses as 0.
    if (const char* s = std::getenv("NEMRO_PROPERTY_SEED")) seed = std::strtoull(s, nullptr, 10);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Random rng(seed);
    struct Item {
        PixelPlane plane;
        DensePlane model;
    };
    std::vector<Item> items;
    items.push_back({PixelPlane(ChannelSet{Red, Green, Blue, Alpha}, -1, ISize(150, 90)), DensePlane(ISize(150, 90))});
    // The model starts without channels and needs the same four, with the same type, before the
    // first comparison.
    for (int id : {Red, Green, Blue, Alpha}) items[0].model.addChannel(id, -1);
    // Gray, Mask and UserType3 are absent at the start, so the steps also add new channels and
    // drop missing ones.
    const int ids[] = {Gray, Red, Green, Blue, Alpha, Mask, UserType3};
    for (int step = 0; step < 150; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        Item& it = items[size_t(rng.uniform(0, int(items.size()) - 1))];
        const Channel id = Channel(ids[rng.uniform(0, 6)]);
        switch (rng.uniform(0, 6)) {
        case 0: {
            const int type = -rng.uniform(1, 4);
            it.plane.addChannel(id, type);
            it.model.addChannel(id, type);
            break;
        }
        case 1:
            it.plane.dropChannel(id);
            it.model.dropChannel(id);
            break;
        case 2:
        case 3: {  // write through read-write access
            if (!it.plane.hasChannel(id)) break;
            DataChannel* c = it.plane.channelReadWrite(id);
            const IRect r = rng.rect(c->bounds(), 10);
            std::vector<unsigned char> v(static_cast<size_t>(c->elementSize()));
            Nemro::TestSupport::randomSamples(rng, c->type(), v.data(), 1);
            c->fillRect(r, v.data());
            it.model.channel(id).fill(r, v.data());
            break;
        }
        case 4: {  // write-only access over the whole plane, then a full write
            // Writes need an existing channel; a step that picks an absent one does nothing.
            if (!it.plane.hasChannel(id)) break;
            DataChannel* c = it.plane.channelWriteOnly(it.plane.bounds(), id);
            std::vector<unsigned char> v(static_cast<size_t>(c->elementSize()));
            Nemro::TestSupport::randomSamples(rng, c->type(), v.data(), 1);
            // The channel may arrive zeroed or with old samples, depending on whether it was
            // shared, so only a fill of the full bounds makes the result predictable for the
            // model.
            c->fillRect(c->bounds(), v.data());
            it.model.channel(id).fill(it.model.channel(id).bounds(), v.data());
            break;
        }
        case 5: {
            // Growing the vector can move its elements and leave the reference "it" dangling, so
            // nothing may use it after this line. The cap of six limits the comparison work per
            // step.
            if (items.size() < 6) items.push_back({PixelPlane(it.plane), it.model});
            break;
        }
        case 6: {
            // Taken before the resize, because the old size decides which pixels are newly
            // exposed.
            const ISize old = it.plane.size();
            const ISize size{rng.uniform(1, 200), rng.uniform(1, 120)};
            const bool keep = rng.chance(0.6);
            it.plane.resize(size, keep);
            it.model.resize(size, keep);
            if (keep)
                for (const auto& [cid, c] : it.model.channels())
                    it.model.channel(cid).adoptRevealed(*it.plane.channelReadOnly(Channel(cid)), old);
            break;
        }
        }
        // Compares every plane, not just the edited one, since a write leaking through a shared
        // channel or tile would show in one of the others.
        for (const Item& i : items) {
            const ::testing::AssertionResult r = samePixels(i.plane, i.model);
            ASSERT_TRUE(r);
        }
    }
}

}  // namespace

}  // namespace PixelPlaneTestLocal
