// Per-channel dirty regions: the listed cases, a random walk against dense masks, and the plane
// copies and fills that follow them.
#include <gtest/gtest.h>

#include <vector>

#include "datastorage/pixels/ChannelsDirty.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "support/DenseMask.h"
#include "support/DensePlane.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace ChannelsDirtyTestLocal {

using namespace Nemro::DataStorage;
using Nemro::IPoint;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::Detail::tRegion;
using Nemro::TestSupport::DenseMask;
using Nemro::TestSupport::Random;
using Nemro::TestSupport::RegionMatches;

namespace {
// The corners are left, top, right, bottom with the right and bottom edges outside, so this area
// is 10 wide and 20 high.
const IRect r(10, 10, 20, 30);
tRegion<int> reg(const IRect& a) { return tRegion<int>(a); }
}  // namespace

// The colour ids keep one region between them, while membership in the set is kept for each id.
// operator[] answers from the region alone, so Green shows r after only Red was included;
// TotalDirty with a set also asks for membership, so it finds nothing for Green.
TEST(ChannelsDirty, SharedColourRegion)
{
    ChannelsDirty d;
    EXPECT_TRUE(d.Include(Red, r));
    EXPECT_EQ(d.TotalDirty(ChannelSet{Red}).BoundsBox(), r);
    EXPECT_TRUE(d.TotalDirty(ChannelSet{Green}).isEmpty());
    EXPECT_EQ(d[Green].BoundsBox(), r);
    // Green is not in the set, so excluding it changes nothing and the region that Red relies on
    // survives. Excluding Red, a member, does empty it.
    EXPECT_FALSE(d.Exclude(Green, r));
    EXPECT_EQ(d[Red].BoundsBox(), r);
    EXPECT_TRUE(d.Exclude(Red, r));
    EXPECT_FALSE(d.channels().contains(Red));

    // With all three colours in the set, excluding r from Red alone empties the shared region, and
    // then Green and Blue have to leave the set as well.
    ChannelsDirty rgb;
    rgb.Include(ChannelSet{Red, Green, Blue}, r);
    EXPECT_TRUE(rgb.Exclude(Red, r));
    EXPECT_TRUE(rgb.channels().isEmpty());
    EXPECT_TRUE(rgb.colorRegion().isEmpty());

    // clear with a set drops just the listed ids but still empties the shared region, so Green and
    // Blue stay members without an area. clear with a single channel takes the other colours out
    // too.
    ChannelsDirty a;
    a.Include(ChannelSet{Red, Green, Blue}, r);
    a.clear(ChannelSet{Red});
    EXPECT_EQ(a.channels(), (ChannelSet{Green, Blue}));
    EXPECT_TRUE(a.colorRegion().isEmpty());
    ChannelsDirty b;
    b.Include(ChannelSet{Red, Green, Blue}, r);
    b.clear(Red);
    EXPECT_TRUE(b.channels().isEmpty());
}

// An id can be in the set without owning an area, and empty input can remove ids. These cases fix
// which calls do which.
TEST(ChannelsDirty, EmptyAreasAndIdsWithoutRegion)
{
    ChannelsDirty d;
    // Left equals right, so the area is empty and Alpha must not become a member.
    EXPECT_FALSE(d.Include(Alpha, IRect(5, 5, 5, 9)));
    EXPECT_FALSE(d.channels().contains(Alpha));
    // Id 20 has no region of its own. Including it as a single channel is refused, while including
    // it through a set records the id. Both calls return false because no area grew.
    EXPECT_FALSE(d.Include(Channel(20), r));
    EXPECT_FALSE(d.channels().contains(Channel(20)));
    EXPECT_FALSE(d.Include(ChannelSet{20}, r));
    EXPECT_TRUE(d.channels().contains(Channel(20)));
    EXPECT_TRUE(d.TotalDirty().isEmpty());
    EXPECT_TRUE(d[ChannelNone].isEmpty());

    d.Include(ChannelSet{Red, Alpha}, r);
    d.Set(ChannelSet{Red}, IRect());
    // Id 20 is still a member from the Include further up. Setting Red to an empty area removes
    // Red and leaves the others alone.
    EXPECT_EQ(d.channels(), (ChannelSet{Alpha, 20}));

    ChannelsDirty e(ChannelSet{Red, Alpha}, tRegion<int>());
    EXPECT_TRUE(e.channels().isEmpty());

    // Clipping to nothing empties the whole set, even of an id that never had an area to clip.
    ChannelsDirty f;
    f.Include(ChannelSet{20}, r);
    f.ClipTo(IRect());
    EXPECT_TRUE(f.channels().isEmpty());

    // Here the argument is the object being changed, or is taken from it. Including itself adds
    // nothing and returns false; excluding its own region must still remove all of it.
    ChannelsDirty self;
    self.Include(Red, r);
    EXPECT_FALSE(self.Include(self));
    EXPECT_TRUE(self.Exclude(Red, self[Red]));
    EXPECT_TRUE(self.channels().isEmpty());
}

TEST(ChannelsDirty, ClipAndAlign)
{
    ChannelsDirty d;
    d.Include(ChannelSet{Red, Green, Alpha, Mask}, IRect(0, 0, 100, 100));
    ChannelsDirty o;
    o.Include(Alpha, IRect(50, 50, 150, 150));
    d.ClipTo(o);
    EXPECT_EQ(d.channels(), ChannelSet{Alpha});
    EXPECT_TRUE(d.colorRegion().isEmpty());
    EXPECT_TRUE(d[Mask].isEmpty());
    EXPECT_EQ(d[Alpha].BoundsBox(), IRect(50, 50, 100, 100));

    ChannelsDirty a;
    a.Include(Red, IRect(10, 10, 20, 20));
    // The copy is taken before a is aligned, so both calls start from the same area.
    ChannelsDirty b(a);
    a.AlignTo(64, true);
    EXPECT_EQ(a[Red].BoundsBox(), IRect(10, 10, 20, 20));
    b.AlignTo(64, false);
    EXPECT_EQ(b[Red].BoundsBox(), IRect(0, 0, 64, 64));
    EXPECT_EQ(b[Red].rectCount(), 1);
}

// Random operations against a model of one dense mask per region and the rules for the set.
TEST(ChannelsDirty, RandomWalkMatchesDenseMasks)
{
    const IRect window(0, 0, 120, 90);
    for (int seed = 1; seed <= 15; ++seed) {
        Random rng(seed);
        ChannelsDirty d;
        std::vector<DenseMask> masks(5, DenseMask(window));  // colour, Alpha, Mask, Selection, Extra
        // Ids up to 12 share mask 0, as the colours share one region; the later ids get a mask
        // each, Alpha (13) mask 1 and so on up to mask 4.
        auto slot = [](int c) { return c <= 12 ? 0 : c - 12; };
        const int ids[] = {Red, Green, Blue, Alpha, Mask, Selection, Extra};
        for (int step = 0; step < 60; ++step) {
            // The bounds handed to the generator lie inside the window, so the masks can represent
            // whatever it draws.
            const IRect a = rng.rect(IRect(5, 5, 115, 85), 0, 0.05);
            const int c = ids[rng.uniform(0, 6)];
            ChannelSet cs;
            for (int id : ids)
                if (rng.chance(0.4)) cs.addChannel(Channel(id));
            // Taken before the call, since the call may remove ids. An exclusion acts only for an
            // id that was a member: with only Red in the set, excluding Green must leave mask 0 as
            // it was.
            const ChannelSet before = d.channels();
            switch (rng.uniform(0, 4)) {
            case 0:
                d.Include(Channel(c), a);
                if (!a.isEmpty()) masks[size_t(slot(c))].fill(a, true);
                break;
            case 1:
                d.Include(cs, reg(a));
                // Several colour ids in cs fill mask 0 more than once with the same area, which
                // gives the same mask as filling it once.
                if (!a.isEmpty())
                    for (int id : ids)
                        if (cs.contains(Channel(id))) masks[size_t(slot(id))].fill(a, true);
                break;
            case 2:
                d.Exclude(Channel(c), reg(a));
                if (!a.isEmpty() && before.contains(Channel(c))) masks[size_t(slot(c))].fill(a, false);
                break;
            case 3:
                d.Exclude(cs, a);
                if (!a.isEmpty())
                    for (int id : ids)
                        if (cs.contains(Channel(id)) && before.contains(Channel(id))) masks[size_t(slot(id))].fill(a, false);
                break;
            default:
                if (!before.isEmpty()) {
                    d.ClipTo(a);
                    for (auto& m : masks) {
                        if (a.isEmpty()) m.clear();
                        else m.clipTo(a);
                    }
                }
                break;
            }
            // Mask 0 is compared through Red, though any colour id would show the same region.
            // Masks 1 to 4 belong to ids 13 to 16.
            for (int k = 0; k < 5; ++k)
                ASSERT_TRUE(RegionMatches(d[Channel(k == 0 ? Red : 12 + k)], masks[size_t(k)])) << seed << " " << step;
            // A channel with an area is in the set; the colour ids leave together.
            for (int k = 1; k < 5; ++k)
                {
                    // This loop says that an area implies membership and the next one that
                    // membership implies an area. Both start at 1, so they cover Alpha, Mask,
                    // Selection and Extra.
                    ASSERT_TRUE(masks[size_t(k)].count() == 0 || d.channels().contains(Channel(12 + k)));
                }
            for (int k = 1; k < 5; ++k)
                {
                    ASSERT_TRUE(masks[size_t(k)].count() > 0 || !d.channels().contains(Channel(12 + k)));
                }
        }
    }
}

// The source samples are drawn from 1 to 255, so a zero in the destination can only mean that
// nothing was copied there. The destination has 16-bit samples, so the copy also has to convert.
TEST(PlaneCopyDirty, CopiesAndFillsOnlyTheDirtyAreas)
{
    Random rng(77);
    const ISize size(150, 140);
    PixelPlane src(PixelFormat({Red, Green, Alpha, UserType0}, TypeUInt8), size);
    std::vector<uint8_t> buf(size_t(size.width) * size.height);
    for (Channel c : src.channelSet(FilterAll)) {
        for (auto& b : buf) b = uint8_t(rng.uniform(1, 255));
        setData(*src.channelReadWrite(c), src.bounds(), buf.data(), unsigned(size.width));
    }
    PixelPlane dst(PixelFormat({Red, Green, Alpha, UserType0}, TypeUInt16), size);
    ChannelsDirty dirty;
    // UserType0 joins the set but has no region, so its samples are expected to stay zero.
    dirty.Include(ChannelSet{Red, UserType0}, IRect(0, 0, 40, 40));
    dirty.Include(Alpha, IRect(100, 100, 150, 140));
    const IPoint offset(5, -3);
    copy(dst, dirty, src, offset);
    for (Channel c : {Red, Green, Alpha, UserType0}) {
        std::vector<uint16_t> out(size_t(size.width) * size.height);
        getData(*dst.channelReadOnly(c), dst.bounds(), out.data(), unsigned(size.width * 2));
        std::vector<uint8_t> in(size_t(size.width) * size.height);
        getData(*src.channelReadOnly(c), src.bounds(), in.data(), unsigned(size.width));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                // Colour channels share one region (Green is copied too); user channels never.
                const bool colour = c == Red || c == Green;
                // The dirty areas are in destination coordinates, which is why x and y are tested
                // before the offset is taken off.
                const bool dirtyHere = (colour && IRect(0, 0, 40, 40).contains(x, y)) ||
                                       (c == Alpha && IRect(100, 100, 150, 140).contains(x, y));
                // Destination (5, 0) reads source (0, 3). Destination columns 0 to 4 would need a
                // negative source column and rows 137 to 139 a source row of 140 or more, so those
                // samples stay zero even where they are dirty.
                const int sx = x - offset.x, sy = y - offset.y;
                const bool readable = sx >= 0 && sy >= 0 && sx < size.width && sy < size.height;
                // Green stays zero although it shares the dirty region, because the set lists Red
                // and not Green.
                const bool fromSrc = dirtyHere && readable && c != Green;
                // Multiplying by 257 maps the 8-bit range onto the 16-bit one: 0 stays 0 and 255
                // becomes 65535.
                const uint16_t want = fromSrc ? uint16_t(in[size_t(sy) * size.width + sx] * 257) : 0;
                ASSERT_EQ(out[size_t(y) * size.width + x], want) << channelName(c) << " " << x << "," << y;
            }
    }
    // Fill: the colour entries over the colour region even when the set lists only Red.
    ChannelsDirty fillArea;
    fillArea.Include(Red, IRect(60, 60, 70, 70));
    // The values follow the order of the format passed to fill: 9 is for Red and 11 for Green.
    const uint8_t px[2] = {9, 11};
    fill(dst, fillArea, px, PixelFormat({Red, Green}, TypeUInt8));
    uint16_t v = 0;
    getData(*dst.channelReadOnly(Green), IRect(65, 65, 66, 66), &v, 2);
    EXPECT_EQ(v, 11 * 257);
    // Column 59 lies just left of the filled area, and the copy above left Green at zero, so a
    // fill that spread too far would show here.
    getData(*dst.channelReadOnly(Green), IRect(59, 65, 60, 66), &v, 2);
    EXPECT_EQ(v, 0);
}

TEST(PlaneCopyLevel, WholeLevelSharesAndPartsAreBuiltFirst)
{
    PixelPlane plane(ChannelSet{Red, Alpha}, TypeUInt8, ISize(256, 128));
    std::vector<uint8_t> buf(256 * 128);
    // The product wraps at 256 and a row is 256 samples long, so the rows are all alike and the
    // values vary only along x.
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = uint8_t(i * 7);
    setData(*plane.channelReadWrite(Red), plane.bounds(), buf.data(), 256);
    DataPyramid p(plane);
    const PyramidLevel& l1 = p.level(1);
    PixelPlane whole(ChannelSet{Red, Alpha}, TypeUInt8, l1.size());
    copy(whole, l1, ChannelSet{Red, Alpha}, l1.bounds(), IPoint(0, 0));
    // Compares the channel handles, not the samples: a copy of the whole level into a plane of the
    // same size and type takes over the level's channel.
    EXPECT_EQ(whole.channelReadOnly(Red), l1.rawChannel(Red));

    PixelPlane part(ChannelSet{Red}, TypeUInt8, ISize(20, 20));
    // The rectangle is in the level's coordinates and the point says where its corner lands, so
    // level sample (10, 10) arrives at (0, 0).
    copy(part, p.level(2), ChannelSet{Red}, IRect(10, 10, 30, 30), IPoint(0, 0));
    uint8_t got = 0;
    getData(*part.channelReadOnly(Red), IRect(0, 0, 1, 1), &got, 1);
    uint8_t want = 0;
    getData(*p.level(2).channelReadOnly(IRect(10, 10, 11, 11), Red), IRect(10, 10, 11, 11), &want, 1);
    EXPECT_EQ(got, want);
    // Level 2 sample (10, 10) is the mean of level-1 block (20..21, 20..21).
    std::vector<uint8_t> l1s(4);
    getData(*l1.channelReadOnly(IRect(20, 20, 22, 22), Red), IRect(20, 20, 22, 22), l1s.data(), 2);
    // The shift rounds the mean down: samples 27, 28, 28 and 28 add up to 111, which gives 27.
    EXPECT_EQ(want, (l1s[0] + l1s[1] + l1s[2] + l1s[3]) >> 2);
}

}  // namespace ChannelsDirtyTestLocal
