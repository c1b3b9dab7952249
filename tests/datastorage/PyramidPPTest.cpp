// Pyramids with dirty tracking: level counts, spreading of invalidations, packing, and the scaled
// pyramid's rebuilt levels against pyramids rebuilt from scratch.
#include <gtest/gtest.h>

#include <vector>

#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/PyramidPP.h"
#include "support/Printers.h"
#include "support/Random.h"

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
