// Pyramids with dirty tracking: level counts, spreading of invalidations, packing, and the scaled
// pyramid's rebuilt levels against pyramids rebuilt from scratch and against a tile-by-tile
// reference on any number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/PyramidPP.h"
#include "datastorage/pyramid/ScaleData.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace PyramidPPTestLocal {

using namespace Nemro::DataStorage;
using Nemro::IPoint;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::Detail::tRegion;
using Nemro::TestSupport::Random;

namespace {

const PixelFormat rgb({Red, Green, Blue}, TypeUInt8);

std::vector<uint8_t> readChannel(const PixelPlane& plane, Channel c, const IRect& r)
{
    std::vector<uint8_t> out(size_t(r.width()) * r.height() * plane.channelReadOnly(c)->elementSize());
    getData(*plane.channelReadOnly(c), r, out.data(), unsigned(r.width() * plane.channelReadOnly(c)->elementSize()));
    return out;
}

}  // namespace

TEST(PyramidPP, LevelCounts)
{
    struct Case { ISize size; int min; int levels; ISize last; } cases[] = {
        {{4096, 4096}, 512, 4, {512, 512}}, {{4096, 4096}, -1, 7, {64, 64}}, {{5000, 3000}, 512, 5, {313, 188}},
        {{5000, 3000}, -1, 8, {40, 24}}, {{300, 200}, 512, 1, {300, 200}}, {{0, 0}, -1, 1, {64, 64}},
        {{65, 65}, -1, 2, {33, 33}}, {{4096, 4096}, 65, 6, {128, 128}},
    };
    for (const Case& c : cases) {
        PyramidPP p(rgb, c.size, ProfilePtr(), c.min);
        ASSERT_EQ(p.levelCount(), c.levels) << c.size << " " << c.min;
        EXPECT_EQ(p.level(p.levelCount() - 1).size(), c.last) << c.size << " " << c.min;
        EXPECT_EQ(p.level(0).dirty.channels(), (ChannelSet{Red, Green, Blue}));
    }
}

TEST(PyramidPP, InvalidationSpreadsRoundedOutward)
{
    PyramidPP p(rgb, ISize(1000, 1000), ProfilePtr(), -1);
    ASSERT_EQ(p.levelCount(), 5);
    p.ClearDirty();
    p.InvalidateData(IRect(10, 10, 20, 20), ChannelSet{Red});
    const IRect want[] = {{0, 0, 64, 64}, {0, 0, 32, 32}, {0, 0, 16, 16}, {0, 0, 8, 8}, {0, 0, 4, 4}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p.level(i).dirty[Red].BoundsBox(), want[i]) << i;
        EXPECT_EQ(p.level(i).dirty[Red].rectCount(), 1);
    }
    p.ClearDirty();
    p.InvalidateData(IRect(990, 990, 1000, 1000), ChannelSet{Red});
    EXPECT_EQ(p.level(0).dirty[Red].BoundsBox(), IRect(960, 960, 1000, 1000));
    EXPECT_EQ(p.level(1).dirty[Red].BoundsBox(), IRect(480, 480, 500, 500));
    EXPECT_EQ(p.level(3).dirty[Red].BoundsBox(), IRect(120, 120, 125, 125));

    p.ClearDirty();
    p.InvalidateData(IRect(2000, 0, 3000, 10), ChannelSet{Red});
    p.InvalidateData(IRect(5, 5, 5, 50), ChannelSet{Red});
    p.InvalidateData(IRect(5, 5, 50, 50), ChannelSet{});
    p.InvalidateData(IRect(5, 5, 50, 50), ChannelSet{UserType1});
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(p.level(i).dirty.TotalDirty().isEmpty());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.level(i).packStep[4], 64);
}

// A whole-level invalidation of some channels marks them over every level and leaves the marks of
// the others as they were: an area of Alpha that is still to be rendered stays in the record (in
// its set and its region), so the owner still finds it and can still remove it once rendered.
TEST(PyramidPP, WholeLevelInvalidationKeepsTheMarksOfOtherChannels)
{
    PyramidPP p(PixelFormat({Red, Green, Blue, Alpha}, TypeUInt8), ISize(300, 200), ProfilePtr(), -1);
    ASSERT_EQ(p.levelCount(), 4);
    p.ClearDirty();
    p.InvalidateData(IRect(70, 10, 80, 20), ChannelSet{Alpha});
    p.InvalidateData(ChannelSet{Red});
    const IRect alphaAt[] = {{64, 0, 128, 64}, {32, 0, 64, 32}, {16, 0, 32, 16}, {8, 0, 16, 8}};
    for (int i = 0; i < p.levelCount(); ++i) {
        const ChannelsDirty& d = p.level(i).dirty;
        EXPECT_TRUE(d.channels().contains(Red)) << i;
        EXPECT_EQ(d[Red].BoundsBox(), p.level(i).bounds()) << i;
        EXPECT_TRUE(d.channels().contains(Alpha)) << i;
        EXPECT_EQ(d.TotalDirty(ChannelSet{Alpha}).BoundsBox(), alphaAt[i]) << i;
    }
    // The owner renders the Alpha area and removes it: nothing of Alpha is stale any more.
    EXPECT_TRUE(p.level(0).dirty.Exclude(Alpha, IRect(64, 0, 128, 64)));
    EXPECT_TRUE(p.level(0).dirty[Alpha].isEmpty());
}

TEST(PyramidPP, PackingCoarsensAndRelaxes)
{
    PyramidPP p(rgb, ISize(6400, 512), ProfilePtr(), -1);
    p.ClearDirty();
    // 99 separate tiles, then the 100th.
    auto spot = [](int i) { return IRect((i % 50) * 128, (i / 50) * 128, (i % 50) * 128 + 1, (i / 50) * 128 + 1); };
    for (int i = 0; i < 99; ++i) p.InvalidateData(spot(i), ChannelSet{Red});
    EXPECT_EQ(p.level(0).packStep[4], 64);
    EXPECT_EQ(p.level(0).dirty[Red].rectCount(), 99);
    p.InvalidateData(spot(99), ChannelSet{Red});
    EXPECT_EQ(p.level(0).packStep[4], 128);
    const tRegion<int>& packed = p.level(0).dirty[Red];
    EXPECT_LT(packed.rectCount(), 100);
    for (const IRect& r : packed) {
        EXPECT_TRUE(r.left % 128 == 0 || r.left == packed.BoundsBox().left);
        EXPECT_LE(r.right, packed.BoundsBox().right);
    }
    // The next growth with fewer than 100 rectangles halves the step back.
    p.InvalidateData(IRect(0, 400, 1, 401), ChannelSet{Red});
    EXPECT_EQ(p.level(0).packStep[4], 64);
    EXPECT_EQ(p.level(0).packStep[0], 64);
}

namespace {

bool sameArea(const tRegion<int>& a, const tRegion<int>& b) { return (a ^ b).isEmpty() && (b ^ a).isEmpty(); }

}  // namespace

// A region and a per-channel record spread over the levels as their rectangles would one by one:
// rounded outward to tiles at level 0, halved outward above, clipped to the image; the colour
// channels share one area, Alpha keeps its own. Empty, outside and untracked areas mark nothing.
TEST(PyramidPP, RegionAndRecordInvalidationsSpreadAsTheirRectangles)
{
    const PixelFormat format({Red, Green, Blue, Alpha}, TypeUInt8);
    const IRect a(10, 10, 20, 20), b(990, 990, 1000, 1000), c(300, 140, 420, 141), outside(2000, 0, 3000, 10);
    tRegion<int> region(a);
    for (const IRect& r : {b, c, outside}) region.Include(r);
    PyramidPP byRegion(format, ISize(1000, 1000), ProfilePtr(), -1), byRects(byRegion);
    ASSERT_EQ(byRegion.levelCount(), 5);
    byRegion.ClearDirty();
    byRects.ClearDirty();
    byRegion.InvalidateData(region, ChannelSet{Red, Green});
    for (const IRect& r : {a, b, c, outside}) byRects.InvalidateData(r, ChannelSet{Red, Green});
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(byRegion.level(i).dirty.channels(), (ChannelSet{Red, Green}));
        EXPECT_TRUE(sameArea(byRegion.level(i).dirty[Red], byRects.level(i).dirty[Red]));
        EXPECT_TRUE(byRegion.level(i).dirty[Alpha].isEmpty());
    }
    // The rule's own values at levels 0 and 3.
    tRegion<int> level0(IRect(0, 0, 64, 64));
    level0.Include(IRect(960, 960, 1000, 1000));
    level0.Include(IRect(256, 128, 448, 192));
    EXPECT_TRUE(sameArea(byRegion.level(0).dirty[Red], level0));
    tRegion<int> level3(IRect(0, 0, 8, 8));
    level3.Include(IRect(120, 120, 125, 125));
    level3.Include(IRect(32, 16, 56, 24));
    EXPECT_TRUE(sameArea(byRegion.level(3).dirty[Green], level3));

    // A record: Red over a and c, Alpha over b, a user channel over everything.
    ChannelsDirty record;
    record.Include(Red, a);
    record.Include(Red, c);
    record.Include(Alpha, b);
    record.Include(UserType1, IRect(0, 0, 1000, 1000));
    PyramidPP byRecord(format, ISize(1000, 1000), ProfilePtr(), -1), reference(byRecord);
    byRecord.ClearDirty();
    reference.ClearDirty();
    byRecord.InvalidateData(record);
    reference.InvalidateData(a, ChannelSet{Red});
    reference.InvalidateData(c, ChannelSet{Red});
    reference.InvalidateData(b, ChannelSet{Alpha});
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const ChannelsDirty& d = byRecord.level(i).dirty;
        EXPECT_EQ(d.channels(), (ChannelSet{Red, Alpha}));
        EXPECT_TRUE(sameArea(d[Red], reference.level(i).dirty[Red]));
        EXPECT_TRUE(sameArea(d[Alpha], reference.level(i).dirty[Alpha]));
        EXPECT_FALSE(d[Red].intersects(byRecord.level(i).dirty[Alpha].BoundsBox()));
        EXPECT_TRUE(d.TotalDirty().BoundsBox() == reference.level(i).dirty.TotalDirty().BoundsBox());
    }
    EXPECT_TRUE(sameArea(byRecord.level(0).dirty[Alpha], tRegion<int>(IRect(960, 960, 1000, 1000))));
    EXPECT_TRUE(sameArea(byRecord.level(4).dirty[Alpha], tRegion<int>(IRect(60, 60, 63, 63))));

    // Nothing to mark: an empty or outside region, an empty record, user channels alone.
    PyramidPP quiet(format, ISize(1000, 1000), ProfilePtr(), -1);
    quiet.ClearDirty();
    quiet.InvalidateData(tRegion<int>(), ChannelSet{Red});
    quiet.InvalidateData(tRegion<int>(outside), ChannelSet{Red});
    quiet.InvalidateData(region, ChannelSet{});
    quiet.InvalidateData(region, ChannelSet{UserType1});
    quiet.InvalidateData(ChannelsDirty());
    ChannelsDirty far;
    far.Include(Red, outside);
    quiet.InvalidateData(far);
    ChannelsDirty user;
    user.Include(UserType1, a);
    quiet.InvalidateData(user);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(quiet.level(i).dirty.TotalDirty().isEmpty()) << i;
}

// Packing after an invalidation: the region form packs only the levels whose record grew; the
// record form packs every level above 0 once anything grew there (a level whose record did not
// grow relaxes its step all the same), and level 0 only when it grew.
TEST(PyramidPP, RegionFormPacksTheLevelsThatGrewTheRecordFormEveryLevelAbove)
{
    const auto prepare = [](PyramidPP& p) {
        p.ClearDirty();
        for (int i = 0; i < p.levelCount(); ++i) p.level(i).packStep[4] = 256;
        // Level 3 and level 0 already stale all over: an invalidation does not grow them.
        p.level(3).dirty.Include(ChannelSet{Red}, p.level(3).bounds());
        p.level(0).dirty.Include(ChannelSet{Red}, p.level(0).bounds());
    };
    PyramidPP byRegion(rgb, ISize(1000, 1000), ProfilePtr(), -1), byRecord(byRegion);
    prepare(byRegion);
    prepare(byRecord);
    byRegion.InvalidateData(tRegion<int>(IRect(10, 10, 20, 20)), ChannelSet{Red});
    ChannelsDirty record;
    record.Include(Red, IRect(10, 10, 20, 20));
    byRecord.InvalidateData(record);
    const int regionSteps[] = {256, 128, 128, 256, 128}, recordSteps[] = {256, 128, 128, 128, 128};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(byRegion.level(i).packStep[4], regionSteps[i]) << i;
        EXPECT_EQ(byRecord.level(i).packStep[4], recordSteps[i]) << i;
    }
}

TEST(PyramidPP, CopiesChannelsAndProfile)
{
    PyramidPP p(PixelFormat({Red, Alpha}, TypeUInt8), ISize(200, 200), ProfilePtr(), -1);
    PyramidPP q(p);
    const uint8_t v = 9;
    q.level(1).plane.channelReadWrite(Red)->fillRect(IRect(0, 0, 10, 10), &v);
    EXPECT_EQ(readChannel(p.level(1).plane, Red, IRect(0, 0, 1, 1))[0], 0);
    EXPECT_EQ(q.level(1).pyramid, &q);
    EXPECT_EQ(p.level(1).pyramid, &p);
    PyramidPP r(rgb, ISize(10, 10), ProfilePtr(), -1);
    r = q;
    EXPECT_EQ(r.level(0).pyramid, &r);
    r.swap(p);
    EXPECT_EQ(r.level(0).pyramid, &r);
    EXPECT_EQ(p.level(0).pyramid, &p);

    p.ClearDirty();
    p.addChannel(Extra, TypeUInt8);
    EXPECT_EQ(p.level(2).dirty[Extra].BoundsBox(), p.level(2).bounds());
    p.InvalidateData(IRect(0, 0, 10, 10), ChannelSet{Red});
    p.dropChannel(Red);
    for (int i = 0; i < p.levelCount(); ++i) {
        EXPECT_TRUE(p.level(i).dirty.colorRegion().isEmpty());
        EXPECT_FALSE(p.level(i).plane.hasChannel(Red));
    }
    p.ClearDirty();
    p.setProfile(ProfilePtr());
    EXPECT_EQ(p.level(1).dirty[Alpha].BoundsBox(), p.level(1).bounds());

    double s = 0.3;
    PyramidPP four(rgb, ISize(512, 512), ProfilePtr(), -1);
    ASSERT_EQ(four.levelCount(), 4);
    EXPECT_EQ(four.GetLevelForScale(s), 1);
    EXPECT_DOUBLE_EQ(s, 0.6);
}

TEST(PyramidScaledPP, InvalidationAndValidationOfTheListedCase)
{
    PyramidScaledPP p(rgb, ISize(1000, 1000), ProfilePtr(), -1);
    ASSERT_EQ(p.levelCount(), 5);
    const ChannelSet cs{Red, Green, Blue};
    for (int i = p.levelCount() - 1; i >= 0; --i) p.level(i).ValidateData(p.level(i).bounds(), cs);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(p.level(i).dirty.TotalDirty().isEmpty());
    p.InvalidateData(tRegion<int>(IRect(10, 10, 20, 20)), cs, false);
    const IRect want[] = {{0, 0, 64, 64}, {0, 0, 32, 32}, {0, 0, 16, 16}, {0, 0, 8, 8}, {0, 0, 4, 4}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.level(i).dirty[Red].BoundsBox(), want[i]);
    // Repeating it before any validation changes nothing above level 0.
    p.level(1).dirty.Exclude(Red, IRect(0, 0, 1, 1));
    p.InvalidateData(tRegion<int>(IRect(10, 10, 20, 20)), cs, false);
    EXPECT_EQ(p.level(1).dirty[Red].rectCount(), 2);
    p.level(1).dirty.Include(Red, IRect(0, 0, 1, 1));

    p.level(2).ValidateData(IRect(0, 0, 16, 16), cs);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(p.level(i).dirty.colorRegion().isEmpty()) << i;
    EXPECT_FALSE(p.level(3).dirty.colorRegion().isEmpty());
    EXPECT_FALSE(p.level(4).dirty.colorRegion().isEmpty());

    p.InvalidateData(tRegion<int>(IRect(500, 500, 501, 501)), ChannelSet{Red}, true);
    EXPECT_TRUE(p.level(0).dirty.channels().isEmpty());
    EXPECT_EQ(p.level(1).dirty[Red].BoundsBox(), IRect(224, 224, 256, 256));
}

TEST(PyramidScaledPP, OddWidthsUseTheLastColumnAndLevelZeroIsNeverRebuilt)
{
    // Odd width: level 1 of a 129-wide level 0 is 65 wide, its last column from column 128.
    PyramidScaledPP p(PixelFormat({Gray}, TypeUInt8), ISize(129, 2), ProfilePtr(), -1);
    std::vector<uint8_t> row(129 * 2);
    for (int x = 0; x < 129; ++x) row[size_t(x)] = row[size_t(129 + x)] = uint8_t(x);
    setData(*p.level(0).plane.channelReadWrite(Gray), IRect(0, 0, 129, 2), row.data(), 129);
    p.InvalidateData(tRegion<int>(IRect(0, 0, 129, 2)), ChannelSet{Gray}, false);
    const PixelPlane& l1 = p.level(1).ValidateData(IRect(0, 0, 65, 1), Gray, true);
    const auto got = readChannel(l1, Gray, IRect(0, 0, 65, 1));
    EXPECT_EQ(got[0], 0);        // (0 + 1 + 0 + 1) >> 2
    EXPECT_EQ(got[1], 2);        // (2 + 3 + 2 + 3) >> 2 = 2
    EXPECT_EQ(got[64], 128);     // the single last column
    // A rectangle that meets no mark rebuilds nothing; level 0 never changes.
    const uint8_t nine = 9;
    p.level(0).plane.channelReadWrite(Gray)->fillRect(IRect(0, 0, 129, 2), &nine);
    p.level(1).ValidateData(IRect(0, 0, 65, 1), Gray, true);
    EXPECT_EQ(readChannel(p.level(1).plane, Gray, IRect(0, 0, 1, 1))[0], 0);
    p.level(0).ValidateData(IRect(0, 0, 10, 1), Gray, true);
    EXPECT_EQ(readChannel(p.level(0).plane, Gray, IRect(0, 0, 1, 1))[0], 9);
}

// Random writes of level 0 with their invalidations, random validated reads at any level; every
// validated area equals the same area of a pyramid built from scratch from level 0's content.
TEST(PyramidScaledPP, ValidatedLevelsEqualLevelsRebuiltFromScratch)
{
    for (int seed = 1; seed <= 12; ++seed) {
        Random rng(seed);
        // One draw per statement: arguments of one call are drawn in an order each compiler
        // chooses, and a seed must give the same case everywhere.
        const int width = rng.uniform(1, 420);
        const ISize size(width, rng.uniform(1, 300));
        const PixelFormat format({Red, Green, Alpha}, seed % 2 ? TypeUInt8 : TypeFloat);
        PyramidScaledPP p(format, size, ProfilePtr(), -1);
        const ChannelSet cs = format.channels();
        for (int step = 0; step < 40; ++step) {
            const IRect r = rng.rect(p.level(0).bounds(), 10);
            if (rng.chance(0.5)) {
                std::vector<float> px(3, float(rng.uniform(0, 255)) / 255.0f);
                uint8_t bytes[3] = {uint8_t(rng.uniform(0, 255)), uint8_t(rng.uniform(0, 255)), uint8_t(rng.uniform(0, 255))};
                if (format.commonType() == TypeFloat) fill(p.level(0).plane, r, px.data(), format);
                else fill(p.level(0).plane, r, bytes, format);
                ChannelsDirty d;
                d.Include(cs, r & p.level(0).bounds());
                p.InvalidateData(d, false);
            } else {
                const int li = rng.uniform(0, p.levelCount() - 1);
                const IRect lr = rng.rect(p.level(li).bounds(), 0, 0.0);
                if (lr.isEmpty()) continue;
                if (rng.chance(0.5)) {
                    p.level(li).ValidateData(lr, cs);
                } else {
                    // The colour channels share one stale area: releasing it after Red alone
                    // would leave Green stale but marked valid. A single colour channel is
                    // validated without release; Alpha has an area of its own.
                    const Channel c = rng.chance(0.5) ? Red : Alpha;
                    p.level(li).ValidateData(lr, c, c == Alpha);
                }
            }
        }
        // Validate everything, then compare with a fresh pyramid over the same level 0.
        PyramidScaledPP fresh(format, size, ProfilePtr(), -1);
        copy(fresh.level(0).plane, p.level(0).plane, cs, p.level(0).bounds(), IPoint(0, 0));
        for (int i = p.levelCount() - 1; i >= 0; --i) {
            p.level(i).ValidateData(p.level(i).bounds(), cs);
            fresh.level(i).ValidateData(fresh.level(i).bounds(), cs);
        }
        for (int i = 0; i < p.levelCount(); ++i)
            for (Channel c : cs)
                ASSERT_EQ(readChannel(p.level(i).plane, c, p.level(i).bounds()),
                          readChannel(fresh.level(i).plane, c, fresh.level(i).bounds()))
                    << "seed " << seed << " level " << i << " channel " << c;
    }
}

namespace {

// The validation of the scaled pyramid done the plain way, as the reference: every tile that the
// rectangle touches rebuilt in turn, each right after its source area in the level below was
// validated (recursively).
void tileByTileRebuild(PyramidScaledPP& p, int index, const IRect& r, Channel c, bool release);

void tileByTileValidate(PyramidScaledPP& p, int index, const IRect& r, Channel c, bool release)
{
    tileByTileRebuild(p, index, r, c, release);
    if (release) p.level(index).dirty.Exclude(c, r);
}

void tileByTileRebuild(PyramidScaledPP& p, int index, const IRect& r, Channel c, bool release)
{
    PyramidLevelScaledPP& level = p.level(index);
    if (index <= 0 || !level.dirty[c].intersects(r)) return;
    PyramidLevelScaledPP& lower = p.level(index - 1);
    const int w = level.plane.width(), h = level.plane.height();
    const int tx0 = std::max(0, r.left / 64), ty0 = std::max(0, r.top / 64);
    int tx1 = int((int64_t(r.right) + 63) / 64), ty1 = int((int64_t(r.bottom) + 63) / 64);
    if (tx1 == tx0) tx1 = tx0 + 1;
    if (ty1 == ty0) ty1 = ty0 + 1;
    tx1 = std::min(tx1, level.plane.tilesAcross());
    ty1 = std::min(ty1, level.plane.tilesDown());
    for (int ty = ty0; ty < ty1; ++ty)
        for (int tx = tx0; tx < tx1; ++tx) {
            const IRect dst(tx * 64, ty * 64, std::min(tx * 64 + 64, w), std::min(ty * 64 + 64, h));
            IRect src(tx * 128, ty * 128, 2 * dst.right, 2 * dst.bottom);
            if (!src.isEmpty()) src &= lower.bounds();
            tileByTileValidate(p, index - 1, src, c, release);
            if (!level.plane.hasChannel(c) || !lower.plane.hasChannel(c)) continue;
            scaleData<ScaleHalveMean>(level.plane.channelReadWrite(c), lower.plane.channelReadOnly(c), dst, src);
        }
}

void tileByTileValidateSet(PyramidScaledPP& p, int index, const IRect& r, const ChannelSet& cs)
{
    const Channel lastColour = cs.filter(FilterColor).back();
    for (Channel c : cs.filter(FilterColor)) tileByTileValidate(p, index, r, c, c == lastColour);
    for (int c = 13; c <= 16; ++c)
        if (cs.contains(Channel(c))) tileByTileValidate(p, index, r, Channel(c), true);
}

std::vector<IRect> rectsOf(const tRegion<int>& region) { return std::vector<IRect>(region.begin(), region.end()); }

// Samples of the whole level and its stale areas, channel by channel.
void expectSameLevel(const PyramidLevelScaledPP& a, const PyramidLevelScaledPP& b, const ChannelSet& cs,
                     const std::string& what)
{
    for (Channel c : cs) {
        EXPECT_EQ(readChannel(a.plane, c, a.bounds()), readChannel(b.plane, c, b.bounds()))
            << what << " level " << a.index << " channel " << c;
        EXPECT_EQ(rectsOf(a.dirty[c]), rectsOf(b.dirty[c])) << what << " level " << a.index << " channel " << c;
    }
}

// Random samples (noise, or one value) into a rectangle of level 0 of both pyramids, marked stale.
void writeBoth(Random& rng, PyramidScaledPP& a, PyramidScaledPP& b, const PixelFormat& format, const IRect& r)
{
    const IRect clip = r & a.level(0).bounds();
    if (r.isEmpty() || clip.isEmpty()) return;
    const bool flat = rng.chance(0.3);
    for (int e = 0; e < format.count(); ++e) {
        const Channel c = Channel(format.entry(e).channel);
        const int type = format.entry(e).type, es = channelTypeSize(type);
        std::vector<unsigned char> buf(size_t(clip.width()) * clip.height() * es);
        const double one = rng.uniformReal(0, 1);
        for (size_t i = 0; i < buf.size() / es; ++i) {
            const double v = flat ? one : rng.uniformReal(0, 1);
            unsigned char* at = buf.data() + i * es;
            if (type == TypeUInt8) *at = uint8_t(std::lround(v * 255));
            else if (type == TypeUInt16) {
                const uint16_t x = uint16_t(std::lround(v * 65535));
                std::memcpy(at, &x, 2);
            } else {
                const float x = float(v);
                std::memcpy(at, &x, 4);
            }
        }
        for (PyramidScaledPP* p : {&a, &b})
            setData(*p->level(0).plane.channelReadWrite(c), clip, buf.data(), unsigned(clip.width() * es));
    }
    ChannelsDirty d;
    d.Include(format.channels(), clip);
    a.InvalidateData(d, false);
    b.InvalidateData(d, false);
}

}  // namespace

// Random edits of level 0 and validations of random areas (a rectangle, a region of several, one
// channel with or without release, a channel set) give the same samples and the same stale
// areas on every level as the tile-by-tile reference, on one thread and on many; every sample
// type, with and without alpha, sizes around the tile size and larger.
TEST(PyramidScaledPP, ValidationEqualsTheTileByTileReferenceOnAnyNumberOfThreads)
{
    const int saved = workThreadCount();
    const std::vector<ISize> sizes = {ISize(1, 1), ISize(63, 65), ISize(64, 64), ISize(65, 64), ISize(200, 130),
                                      ISize(1000, 700)};
    int seed = 0;
    for (int threads : {1, 3, 64}) {
        setWorkThreadCount(threads);
        for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
            for (bool alpha : {false, true})
                for (const ISize& size : sizes) {
                    Random rng(uint64_t(++seed));
                    PixelFormat format({Red, Green, Blue}, type);
                    if (alpha) format.addChannel(Alpha, type);
                    const ChannelSet cs = format.channels();
                    PyramidScaledPP a(format, size, ProfilePtr(), -1), b(format, size, ProfilePtr(), -1);
                    const std::string what = std::to_string(threads) + " threads, type " + std::to_string(type) +
                                             (alpha ? " alpha " : " ") + std::to_string(size.width) + "x" +
                                             std::to_string(size.height);
                    writeBoth(rng, a, b, format, a.level(0).bounds());
                    const int steps = size.width * size.height > 100000 ? 8 : 20;
                    for (int step = 0; step < steps; ++step) {
                        if (rng.chance(0.3)) {
                            const IRect r = rng.rect(a.level(0).bounds(), 8);
                            writeBoth(rng, a, b, format, r);
                            continue;
                        }
                        const int li = rng.uniform(0, a.levelCount() - 1);
                        const IRect bounds = a.level(li).bounds();
                        const int kind = rng.uniform(0, 3);
                        if (kind == 0) {
                            const IRect r = rng.rect(bounds);
                            if (r.isEmpty()) continue;
                            a.level(li).ValidateData(r, cs);
                            tileByTileValidateSet(b, li, r, cs);
                        } else if (kind == 1) {
                            const IRect r = rng.rect(bounds);
                            if (r.isEmpty()) continue;
                            const Channel c = alpha && rng.chance(0.5) ? Alpha : Green;
                            const bool release = c == Alpha || rng.chance(0.3);
                            a.level(li).ValidateData(r, c, release);
                            tileByTileValidate(b, li, r, c, release);
                        } else {
                            // Several rectangles that may share tiles (each tile rebuilt once).
                            tRegion<int> region;
                            for (int k = 0; k < 3; ++k) {
                                const IRect r = rng.rect(bounds);
                                if (!r.isEmpty()) region.Include(r);
                            }
                            if (region.isEmpty()) continue;
                            const Channel c = alpha ? Alpha : Blue;
                            a.level(li).ValidateData(region, c, true);
                            for (const IRect& r : region) tileByTileRebuild(b, li, r, c, true);
                            b.level(li).dirty.Exclude(c, region);
                        }
                        expectSameLevel(a.level(li), b.level(li), cs, what + " step " + std::to_string(step));
                    }
                    for (int i = 0; i < a.levelCount(); ++i) expectSameLevel(a.level(i), b.level(i), cs, what);
                    // And everything validated: every level the halving of the one below.
                    for (int i = 0; i < a.levelCount(); ++i) {
                        a.level(i).ValidateData(a.level(i).bounds(), cs);
                        tileByTileValidateSet(b, i, b.level(i).bounds(), cs);
                        expectSameLevel(a.level(i), b.level(i), cs, what + " all");
                    }
                    if (HasFailure()) {
                        setWorkThreadCount(saved);
                        return;
                    }
                }
    }
    setWorkThreadCount(saved);
}

}  // namespace PyramidPPTestLocal
