// Data pyramids: level rules, lazy validity against pyramids rebuilt from scratch, signals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "support/Printers.h"
#include "support/Random.h"

namespace PyramidTestLocal {

using namespace Nemro::DataStorage;
using Nemro::IPoint;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::Detail::tRegion;
using Nemro::TestSupport::Random;

namespace {

// A profile object for identity comparisons (pyramids never look inside a profile).
ProfilePtr fakeProfile() { return ProfilePtr(reinterpret_cast<Nemro::CMM::cProfile*>(new Nemro::RefCounted<>())); }

// The lambdas capture this, so a log has to stay at one address and outlive the signals of the
// pyramid it is attached to. Each event keeps the signal's letter with its change number, in order
// of arrival, and nothing is recorded before attach.
struct SignalLog {
    std::vector<std::pair<char, int>> events;
    void attach(DataPyramid& p)
    {
        QObject::connect(&p, &DataPyramid::Recreated, [this](int n) { events.push_back({'R', n}); });
        QObject::connect(&p, &DataPyramid::Updated, [this](int n) { events.push_back({'U', n}); });
        QObject::connect(&p, &DataPyramid::PaletteChanged, [this](int n) { events.push_back({'P', n}); });
        QObject::connect(&p, &DataPyramid::ProfileChanged, [this](int n) { events.push_back({'F', n}); });
    }
    // Joins the letters in order of arrival, so one string comparison checks which signals came,
    // how many and in what sequence: "URRR" is one Updated followed by three Recreated.
    std::string kinds() const
    {
        std::string s;
        for (auto& e : events) s += e.first;
        return s;
    }
};

// Random samples in every channel of a plane, with some flat tiles.
void randomize(Random& rng, PixelPlane& plane, const IRect& rect)
{
    // Asking for write access detaches a channel that shares tiles with another plane, which lets
    // the tests edit a copied plane and still compare it with its source.
    for (Channel c : plane.channelSet(FilterAll)) {
        DataChannel* ch = plane.channelReadWrite(c);
        const int es = ch->elementSize();
        // The part of the rectangle outside the plane is dropped, and an empty remainder skips the
        // channel, so callers may pass random rectangles without clipping them first.
        const IRect r = rect & plane.bounds();
        if (r.isEmpty()) continue;
        std::vector<unsigned char> buf(size_t(r.width()) * r.height() * es);
        if (ch->type() == TypeFloat) {
            auto* f = reinterpret_cast<float*>(buf.data());
            // Float samples run from 0 to 1000/997, about 1.003, so a few lie just above 1. They
            // are made from numbers rather than random bytes, which could form NaNs.
            for (size_t i = 0; i < buf.size() / 4; ++i) f[i] = float(rng.uniform(0, 1000)) / 997.0f;
        } else {
            // Filling byte by byte serves 8-bit and 16-bit channels alike: two independent random
            // bytes give any 16-bit value.
            for (auto& b : buf) b = (unsigned char)rng.uniform(0, 255);
        }
        setData(*ch, r, buf.data(), unsigned(r.width() * es));
    }
}

// An empty rectangle stands for the whole level. A caller that wants a small partial read must
// therefore not pass an empty one, or it validates the full level instead.
std::vector<unsigned char> readLevel(const PyramidLevel& level, const PixelFormat& format, IRect rect = IRect())
{
    if (rect.isEmpty()) rect = level.bounds();
    // The fixed filler gives bytes that getData leaves alone the same value in every buffer, so
    // two results can be compared as whole vectors.
    std::vector<unsigned char> buf(size_t(rect.width()) * rect.height() * format.pixelSize(), 0xcd);
    getData(level, rect, buf.data(), unsigned(rect.width() * format.pixelSize()), format);
    return buf;
}

}  // namespace

TEST(PyramidLevels, CountsAndSizes)
{
    // Sizes halve with rounding up until the longer side is at most 64. 129 goes 129, 65, 33,
    // which makes three levels, and 4096 needs six halvings to reach 64, which makes seven. An
    // empty size counts zero levels.
    struct Case { ISize size; int levels; } cases[] = {
        {{0, 0}, 0}, {{1, 1}, 1}, {{64, 64}, 1}, {{65, 1}, 2}, {{1000, 500}, 5}, {{4096, 10}, 7}, {{129, 1}, 3},
        {{257, 3}, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(CalcPyramidLevels(c.size), c.levels) << c.size;

    DataPyramid p(ChannelSet{Red}, TypeUInt8, ISize(1000, 500), ProfilePtr());
    // The odd sizes show the rounding: 125 becomes 63 and 63 becomes 32, so the last column or row
    // of an odd level still has a pixel above it.
    const ISize want[] = {{1000, 500}, {500, 250}, {250, 125}, {125, 63}, {63, 32}};
    ASSERT_EQ(p.levelCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.level(i).size(), want[i]);

    // A side of one pixel stays at one while the other is halved, so a thin image never gets a
    // level of height zero.
    DataPyramid thin(ChannelSet{Red}, TypeUInt8, ISize(100, 1), ProfilePtr());
    ASSERT_EQ(thin.levelCount(), 2);
    EXPECT_EQ(thin.level(1).size(), ISize(50, 1));

    // CalcPyramidLevels gives 0 for an empty size, yet a pyramid constructed with a zero width
    // still has one level, of 64 by 64.
    for (ISize s : {ISize(0, 0), ISize(0, 100)}) {
        DataPyramid e(ChannelSet{Red}, TypeUInt8, s, ProfilePtr());
        ASSERT_EQ(e.levelCount(), 1);
        EXPECT_EQ(e.level(0).size(), ISize(64, 64));
    }
}

TEST(PyramidLevels, LevelForScaleAndSize)
{
    DataPyramid p(ChannelSet{Red}, TypeUInt8, ISize(512, 300), ProfilePtr());
    ASSERT_EQ(p.levelCount(), 4);
    // The scale is an in-out argument: it comes back as what remains to be applied to the chosen
    // level. 0.3 picks level 1, half size, and leaves 0.3 * 2 = 0.6. 0.75 stays on level 0, since
    // level 1 would have to be enlarged. 0.01 stops at the last level, 3, and leaves 0.01 * 8 =
    // 0.08.
    struct Case { double in; int level; double out; } cases[] = {
        {2.0, 0, 2.0}, {1.0, 0, 1.0}, {0.75, 0, 0.75}, {0.5, 1, 1.0}, {0.3, 1, 0.6},
        {0.25, 2, 1.0}, {0.2, 2, 0.8}, {0.01, 3, 0.08},
    };
    for (const Case& c : cases) {
        double s = c.in;
        EXPECT_EQ(p.GetLevelForScale(s), c.level) << c.in;
        EXPECT_NEAR(s, c.out, 1e-12) << c.in;
    }
    DataPyramid q(ChannelSet{Red}, TypeUInt8, ISize(1000, 500), ProfilePtr());
    // The longer sides are 1000, 500, 250, 125 and 63, and the answer is the smallest level whose
    // longer side still reaches the request. 64 needs the 125 level because 63 is one short, while
    // 63 is met exactly by level 4. A request above 1000 falls back to level 0.
    EXPECT_EQ(q.GetLevelForSize(100), 3);
    EXPECT_EQ(q.GetLevelForSize(64), 3);
    EXPECT_EQ(q.GetLevelForSize(63), 4);
    EXPECT_EQ(q.GetLevelForSize(2000), 0);
    // A default-constructed pyramid has no level to choose from: the answer is 0 and the scale
    // must come back unchanged.
    DataPyramid none;
    double s = 0.3;
    EXPECT_EQ(none.GetLevelForScale(s), 0);
    EXPECT_EQ(s, 0.3);
}

TEST(PyramidSignals, ChangeNumbersSkipZero)
{
    // The counter is static, shared by all pyramids. Starting two below the 32-bit wrap, the first
    // call returns the largest value, and the second would give 0 but passes over it to 1.
    DataPyramid::setChangeCounter(4294967294u);
    EXPECT_EQ(DataPyramid::nextChangeNumber(), 4294967295u);
    EXPECT_EQ(DataPyramid::nextChangeNumber(), 1u);
}

TEST(PyramidValidation, ReadingRebuildsOnlyWhatItNeedsOnce)
{
    // 300 by 300 gives levels of 300, 150, 75 and 38 pixels. Level 1 is three tiles wide, which
    // leaves a tile in its first row that the read below does not need.
    PixelPlane plane(ChannelSet{Red, Green}, TypeUInt8, ISize(300, 300));
    Random rng(5);
    randomize(rng, plane, plane.bounds());
    DataPyramid p(plane);
    ASSERT_GE(p.levelCount(), 3);
    // A valid word belongs to one tile and holds one bit per channel, at the position of the
    // channel's number.
    const uint32_t red = 1u << Red, green = 1u << Green;
    p.level(2).channelReadOnly(IRect(0, 0, 10, 10), Red);
    // Level 2 tile 0 comes from level 1 (0, 0, 128, 128): four level-1 tiles.
    for (int n : {0, 1}) EXPECT_EQ(p.level(1).validWord(n) & red, red);
    // Tiles are numbered row by row, so the index tilesAcross() is the first tile of the second
    // row. Tile 2 of the first row starts at x = 128, outside the source area, and must stay
    // stale.
    EXPECT_EQ(p.level(1).validWord(p.level(1).tilesAcross()) & red, red);
    EXPECT_EQ(p.level(1).validWord(2) & red, 0u);
    EXPECT_EQ(p.level(2).validWord(0), red);
    EXPECT_EQ(p.level(2).validWord(0) & green, 0u);
    // Reading again rebuilds nothing: the channel object stays the same and keeps its tiles.
    const DataChannel* c1 = p.level(2).channelReadOnly(IRect(0, 0, 10, 10), Red);
    tRegion<int> diff;
    // The copy keeps the state before the second read. That read asks for the rest of the same
    // tile, so a rebuild would show up as a difference between the copy and the level's channel.
    DataChannel before(*c1);
    p.level(2).channelReadOnly(IRect(0, 0, 64, 64), Red);
    before.fastAddDifferences(*p.level(2).rawChannel(Red), diff);
    EXPECT_TRUE(diff.isEmpty());

    // Writing one channel of the base makes every channel of the touched tiles stale above it.
    p.level(1).channelReadOnly(IRect(0, 0, 64, 64), Green);
    p.baseLevel().channelWriteOnly(IRect(5, 5, 6, 6), Red);
    EXPECT_EQ(p.level(1).validWord(0), 0u);
    EXPECT_EQ(p.level(2).validWord(0), 0u);
    // The written pixel lies in base tile 0, which feeds level 1 tile 0 alone. The neighbour keeps
    // its red bit, so staleness does not spread sideways.
    EXPECT_EQ(p.level(1).validWord(1) & red, red);
}

TEST(PyramidValidation, RepeatedInvalidationStillReportsTheArea)
{
    DataPyramid p(ChannelSet{Red}, TypeUInt8, ISize(200, 200), ProfilePtr());
    // Empties the pending region left by construction, so what follows comes from the invalidation
    // alone.
    p.NotifyChanges();
    p.baseLevel().InvalidateData(IRect(70, 70, 80, 80), Red);
    // The reported area is rounded out to whole 64-pixel tiles: 70..80 lies in the tile 64..128 in
    // both directions.
    EXPECT_EQ(p.updatedRegion().BoundsBox(), IRect(64, 64, 128, 128));
    p.NotifyChanges();
    EXPECT_TRUE(p.updatedRegion().isEmpty());
    // Nothing was read since the first call, so the levels above are still stale here. An
    // implementation that stops early at stale tiles must still add the area to the pending
    // region.
    p.baseLevel().InvalidateData(IRect(70, 70, 80, 80), Red);
    EXPECT_EQ(p.updatedRegion().BoundsBox(), IRect(64, 64, 128, 128));
}

TEST(PyramidValidation, IndexedLevelsPickInsteadOfAveraging)
{
    auto palette = PalettePtr(new DataPalette(std::vector<uint32_t>(256, 0xff000000u)));
    DataPyramid p(palette, ISize(128, 128), ProfilePtr());
    DataChannel* idx = p.baseLevel().channelWriteOnly(p.baseLevel().bounds(), Indexed);
    std::vector<uint8_t> v(128 * 128);
    // Each 2 by 2 block holds 1 and 101 in its upper row and 11 and 111 in its lower row. Their
    // average, 56, is none of the four, and an averaged index would name an unrelated palette
    // entry.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) v[size_t(y) * 128 + x] = uint8_t((x & 1) * 100 + (y & 1) * 10 + 1);
    setData(*idx, IRect(0, 0, 128, 128), v.data(), 128);
    std::vector<uint8_t> out(64 * 64);
    // Going through channelReadOnly brings the requested tiles of level 1 up to date before
    // getData copies them out of the channel.
    getData(*p.level(1).channelReadOnly(IRect(0, 0, 64, 64), Indexed), IRect(0, 0, 64, 64), out.data(), 64);
    for (uint8_t b : out) ASSERT_EQ(b, 101);  // the top-right sample of every block
}

TEST(PyramidRead, MissingAlphaReadsOpaqueAndOtherChannelsKeepBytes)
{
    PixelPlane plane(ChannelSet{Red, Green, Blue}, TypeUInt16, ISize(70, 70));
    // 1000 in 16 bits is 1000 / 257 = 3.89 in 8 bits, which rounds to the 4 expected below.
    // Dropping the low byte would give 3.
    const uint16_t px[3] = {1000, 2000, 3000};
    fill(plane, plane.bounds(), px, PixelFormat({Red, Green, Blue}, TypeUInt16));
    DataPyramid p(plane);
    // The pixel is packed without padding: red at byte 0, the alpha float at bytes 1 to 4, cyan at
    // byte 5. The plane has neither alpha nor cyan, but only alpha has a default to read.
    PixelFormat f;
    f.addChannel(Red, TypeUInt8);
    f.addChannel(Alpha, TypeFloat);
    f.addChannel(Cyan, TypeUInt8);
    const IRect r(60, 60, 80, 80);  // sticks out of the level
    std::vector<unsigned char> buf(size_t(r.width()) * r.height() * f.pixelSize(), 0xcd);
    getData(p, r, buf.data(), unsigned(r.width() * f.pixelSize()), f);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const unsigned char* q = buf.data() + (size_t(y) * 20 + x) * f.pixelSize();
            const bool inside = x < 10 && y < 10;
            float a;
            // The float starts at an odd offset, so it is copied out instead of being read through
            // a float pointer.
            std::memcpy(&a, q + 1, 4);
            EXPECT_EQ(q[0], inside ? 4 : 0xcd);
            if (inside) { EXPECT_EQ(a, 1.0f); }
            EXPECT_EQ(q[5], 0xcd);
        }
}

TEST(PyramidSignals, AssignmentAndFastUpdate)
{
    PixelPlane plane(ChannelSet{Red, Green, Blue}, TypeUInt8, ISize(300, 200));
    Random rng(9);
    randomize(rng, plane, plane.bounds());
    DataPyramid p(plane);
    SignalLog log;
    log.attach(p);

    // Same layout, channels sharing every tile, level 0 read everywhere: nothing happens.
    for (Channel c : {Red, Green, Blue}) p.level(0).channelReadOnly(p.level(0).bounds(), c);
    p.NotifyChanges();
    log.events.clear();
    PixelPlane same(plane);
    p = same;
    EXPECT_EQ(log.kinds(), "");

    // A changed rectangle: Updated, and the levels above follow.
    randomize(rng, same, IRect(10, 10, 20, 20));
    p = same;
    EXPECT_EQ(log.kinds(), "U");

    // Another size, another type: Recreated.
    PixelPlane other(ChannelSet{Red, Green, Blue}, TypeUInt8, ISize(301, 200));
    p = other;
    PixelPlane other16(ChannelSet{Red, Green, Blue}, TypeUInt16, ISize(301, 200));
    p = other16;
    PixelPlane fewer(ChannelSet{Red, Green}, TypeUInt16, ISize(301, 200));
    p = fewer;
    EXPECT_EQ(log.kinds(), "URRR");

    // Another profile object: ProfileChanged and no Updated.
    log.events.clear();
    // The copy differs from the pyramid's content in the profile alone. Although a region is
    // passed to FastUpdate, the profile change takes the place of Updated and leaves no pending
    // region.
    PixelPlane withProfile(fewer);
    withProfile.setProfile(fakeProfile());
    p.FastUpdate(withProfile, tRegion<int>(IRect(0, 0, 10, 10)));
    EXPECT_EQ(log.kinds(), "F");
    EXPECT_TRUE(p.updatedRegion().isEmpty());

    // swap: both Recreated with one number, both pending regions empty.
    DataPyramid q(ChannelSet{Gray}, TypeFloat, ISize(10, 10), ProfilePtr());
    SignalLog logQ;
    logQ.attach(q);
    log.events.clear();
    p.swap(q);
    ASSERT_EQ(log.kinds(), "R");
    ASSERT_EQ(logQ.kinds(), "R");
    // The connections belong to the pyramid objects, not to their content, so each log hears its
    // own object. The common number marks the two signals as one change.
    EXPECT_EQ(log.events[0].second, logQ.events[0].second);
    EXPECT_TRUE(p.updatedRegion().isEmpty());
    EXPECT_TRUE(q.updatedRegion().isEmpty());
    EXPECT_EQ(p.level(0).size(), ISize(10, 10));
    // Levels point back to their pyramid. After a swap those pointers have to name the new owner,
    // or a level would reach into the other pyramid's levels.
    EXPECT_EQ(&p.level(0), &p.level(0).pyramid()->level(0));
    EXPECT_EQ(p.level(0).pyramid(), &p);
    EXPECT_EQ(q.level(0).pyramid(), &q);
}

TEST(PyramidSignals, PaletteChanges)
{
    auto pal = PalettePtr(new DataPalette({0xff000000u, 0xffffffffu}));
    DataPyramid p(pal, ISize(100, 100), ProfilePtr());
    SignalLog log;
    log.attach(p);
    // An equal palette in another object is kept.
    DataPyramid equalSource(PalettePtr(new DataPalette(*pal)), ISize(100, 100), ProfilePtr());
    p.FastUpdate(planeOf(equalSource), tRegion<int>(IRect(0, 0, 5, 5)));
    EXPECT_EQ(log.kinds(), "U");
    EXPECT_EQ(p.palette().data(), pal.data());
    // A different one is taken.
    auto other = PalettePtr(new DataPalette({0xff000000u, 0xff00ff00u}));
    DataPyramid otherSource(other, ISize(100, 100), ProfilePtr());
    // With different entries PaletteChanged comes alone, though a region was passed as well, and
    // the pyramid then holds the source's palette object itself.
    p.FastUpdate(planeOf(otherSource), tRegion<int>(IRect(0, 0, 5, 5)));
    EXPECT_EQ(log.kinds(), "UP");
    EXPECT_EQ(p.palette().data(), other.data());
    // A plane without palette leaves the pyramid without one; reading through a palette of
    // fewer entries than the indices never reads beyond it.
    PixelPlane bare(ChannelSet{Indexed}, TypeUInt8, ISize(100, 100));
    const uint8_t index = 200;
    fill(bare, bare.bounds(), &index, PixelFormat({Indexed}, TypeUInt8));
    p.FastUpdate(bare, tRegion<int>(bare.bounds()));
    EXPECT_EQ(log.kinds(), "UPP");
    EXPECT_FALSE(bool(p.palette()));
    // The buffer starts at zero, so the opaque black expected for index 200, far past the two
    // entries, has to be written by the read. The stride of 8 is two 32-bit pixels.
    std::vector<uint32_t> out(4, 0);
    getData(p.level(1), IRect(0, 0, 2, 2), out.data(), 8, *other);
    for (uint32_t v : out) EXPECT_EQ(v, 0xff000000u);
}

// Random edits, invalidations and partial reads at random levels, checked against a pyramid
// rebuilt from scratch from the same base content: every level, every channel, every sample.
TEST(PyramidProperty, LazyLevelsEqualLevelsRebuiltFromScratch)
{
    for (int seed = 1; seed <= 24; ++seed) {
        Random rng(seed);
        // The remainder by 3 picks the sample type and every fifth seed is indexed. Seed 15 is
        // both float by type and indexed, so later code has to test indexed before trusting type.
        const int type = seed % 3 == 0 ? TypeFloat : (seed % 3 == 1 ? TypeUInt8 : TypeUInt16);
        const bool indexed = seed % 5 == 0;
        const ISize size{rng.uniform(1, 330), rng.uniform(1, 260)};
        PalettePtr palette;
        PixelFormat format;
        if (indexed) {
            std::vector<uint32_t> entries(200);
            for (auto& e : entries) e = 0xff000000u | uint32_t(rng.uniform(0, 0xffffff));
            palette = PalettePtr(new DataPalette(entries));
            format = PixelFormat({Indexed}, TypeUInt8);
        } else {
            format = PixelFormat({Red, Green, Blue, Alpha}, type);
        }
        // The plane receives the same edits as the pyramid and serves as the reference from which
        // fresh pyramids are built.
        PixelPlane truth(format, size);
        randomize(rng, truth, truth.bounds());
        DataPyramid p = indexed ? DataPyramid(palette, size, ProfilePtr()) : DataPyramid(format, size, ProfilePtr());
        if (indexed) {
            // Share the palette object with the truth plane through a pyramid-made plane.
            copy(p, truth, format.channels(), truth.bounds(), IPoint(0, 0));
            p.NotifyChanges();
        } else {
            p = truth;
        }
        const ChannelSet channels = format.channels();
        for (int step = 0; step < 40; ++step) {
            const IRect r = rng.rect(IRect(0, 0, size.width, size.height), 20);
            switch (rng.uniform(0, 5)) {
            case 0: {  // fill through the pyramid
                std::vector<unsigned char> px(size_t(format.pixelSize()));
                for (auto& b : px) b = (unsigned char)rng.uniform(0, 199);
                // Random bytes can form a NaN or an infinity when read as a float, so float pixels
                // get one ordinary value between 0 and 1 in each channel. Indexed formats hold
                // bytes whatever type says.
                if (type == TypeFloat && !indexed) {
                    float f = float(rng.uniform(0, 100)) / 100.0f;
                    for (int i = 0; i < format.count(); ++i) std::memcpy(px.data() + format.offset(i), &f, 4);
                }
                fill(p, tRegion<int>(r), px.data(), format);
                fill(truth, tRegion<int>(r), px.data(), format);
                p.NotifyChanges();
                break;
            }
            case 1: {  // copy a rectangle of another plane
                PixelPlane other(format, size);
                randomize(rng, other, other.bounds());
                // The point can be as low as -20 in both directions, so a copy may reach over an
                // edge. The pyramid and the plane must clip it in the same way.
                const IPoint to = rng.point(IRect(-20, -20, size.width, size.height));
                copy(p, other, channels, r, to);
                copy(truth, other, channels, r, to);
                p.NotifyChanges();
                break;
            }
            case 2: {  // FastUpdate with an edited copy of the content
                PixelPlane edited(truth);
                randomize(rng, edited, r);
                truth = edited;
                // A FastUpdate from a plane without a palette would take the pyramid's palette
                // away, as PaletteChanges checks, so indexed seeds copy the changed area instead.
                if (indexed) {
                    const DataChannel* c = truth.channelReadOnly(Indexed);
                    copy(p, tRegion<int>(r & truth.bounds()), *c, Indexed, IPoint(0, 0));
                    p.NotifyChanges();
                } else {
                    // The region has to cover everything that differs, and it does, because the
                    // edit was confined to r.
                    p.FastUpdate(edited, tRegion<int>(r));
                }
                break;
            }
            case 3: {  // assignment of an edited plane
                // Indexed seeds leave this step without an edit. For the others no region is
                // passed, so the pyramid has to find the changed area itself.
                if (indexed) break;
                PixelPlane edited(truth);
                randomize(rng, edited, r);
                truth = edited;
                p = edited;
                break;
            }
            // Takes the draws 4 and 5, about a third of the steps. These reads leave a mix of
            // valid and stale tiles for the next edits to meet.
            default: {  // partial reads at random levels
                for (int k = 0; k < 3; ++k) {
                    const int li = rng.uniform(0, p.levelCount() - 1);
                    const PyramidLevel& l = p.level(li);
                    const IRect lr = rng.rect(l.bounds(), 8);
                    // An empty rectangle would make readLevel read the whole level, so one pixel
                    // is read instead and the validation stays partial.
                    readLevel(l, format, lr.isEmpty() ? IRect(0, 0, 1, 1) : lr);
                }
                break;
            }
            }
            // The comparison runs after steps 7, 15, 23, 31 and 39. It reads every level in full
            // and so validates everything; running it at each step would hardly ever let stale
            // tiles build up.
            if (step % 8 != 7) continue;
            DataPyramid fresh = indexed ? DataPyramid(palette, size, ProfilePtr()) : DataPyramid(truth);
            if (indexed) copy(fresh, truth, channels, truth.bounds(), IPoint(0, 0));
            ASSERT_EQ(fresh.levelCount(), p.levelCount());
            // The smallest level goes first, so its rebuild has to work through whatever is stale
            // beneath it. Starting at level 0 would validate the lower levels beforehand and hide
            // errors in that chain.
            for (int li = p.levelCount() - 1; li >= 0; --li)
                ASSERT_EQ(readLevel(p.level(li), format), readLevel(fresh.level(li), format))
                    << "seed " << seed << " step " << step << " level " << li;
        }
    }
}

TEST(PyramidProperty, MovedBaseLevelsEqualRebuiltOnes)
{
    for (int seed = 1; seed <= 8; ++seed) {
        Random rng(100 + seed);
        // Sides of at least 130 give three levels or more (130, 65, 33), so there is always a
        // level above 0 to serve as the base.
        const ISize size{rng.uniform(130, 400), rng.uniform(130, 300)};
        const PixelFormat format({Gray, Alpha}, TypeUInt8);
        DataPyramid p(format, size, ProfilePtr());
        const int b = rng.uniform(1, p.levelCount() - 1);
        p.SetBaseLevel(b, false);
        // With the base moved to level b, the content given to FastUpdate has the size of that
        // level, not of level 0.
        PixelPlane content(format, p.level(b).size());
        randomize(rng, content, content.bounds());
        p.FastUpdate(content, tRegion<int>(content.bounds()));
        for (int step = 0; step < 10; ++step) {
            // Partial reads at random levels, then an edit of the base.
            const int li = rng.uniform(0, p.levelCount() - 1);
            readLevel(p.level(li), format, rng.rect(p.level(li).bounds(), 4));
            PixelPlane edited(content);
            const IRect r = rng.rect(content.bounds(), 4);
            randomize(rng, edited, r);
            content = edited;
            p.FastUpdate(edited, tRegion<int>(r));
        }
        // The reference gets the final content in a single update, while p went through ten edits
        // with reads between them. The outcome must not depend on that history.
        DataPyramid fresh(format, size, ProfilePtr());
        fresh.SetBaseLevel(b, false);
        fresh.FastUpdate(content, tRegion<int>(content.bounds()));
        for (int li = 0; li < p.levelCount(); ++li)
            ASSERT_EQ(readLevel(p.level(li), format), readLevel(fresh.level(li), format)) << seed << " " << li;
    }
}

TEST(PyramidPlanes, PlaneFromLevelSharesTheValidatedChannels)
{
    PixelPlane plane(ChannelSet{Red, Alpha}, TypeUInt16, ISize(200, 100));
    Random rng(3);
    randomize(rng, plane, plane.bounds());
    DataPyramid p(plane);
    PixelPlane level1 = planeOf(p.level(1));
    EXPECT_EQ(level1.size(), ISize(100, 50));
    EXPECT_EQ(level1.channelType(ChannelNone), TypeUInt16);
    // Equal pointers show that the plane holds the level's own channel object and no copy. Sharing
    // makes no sense for stale data, so planeOf has to validate first, which the next check
    // confirms.
    EXPECT_EQ(level1.channelReadOnly(Red), p.level(1).rawChannel(Red));
    EXPECT_EQ(p.level(1).validWord(0) & (1u << Red), 1u << Red);
    PixelPlane whole = planeOf(p);
    // The channel went from the plane into the pyramid and out again, and it is still the same
    // object.
    EXPECT_EQ(whole.channelReadOnly(Alpha), plane.channelReadOnly(Alpha));
    EXPECT_EQ(whole.channelCount(), 2);
    PixelPlane empty = planeOf(DataPyramid());
    EXPECT_EQ(empty.channelCount(), 0);
    EXPECT_EQ(empty.size(), ISize(0, 0));
}

// A source smaller than the rectangle asked for writes only the part it has into the base level:
// the rest keeps its pixels, and the plane the level shares its channel with is left alone.
TEST(PyramidCopy, SmallerSourceLeavesTheRestOfTheBaseLevel)
{
    const uint8_t old = 9, fresh = 3;
    PixelPlane plane(ChannelSet{Gray}, TypeUInt8, ISize(100, 100));
    plane.channelReadWrite(Gray)->fillRect(IRect(0, 0, 100, 100), &old);
    // The base level now shares its channel with plane, so the copy below has to detach before it
    // writes.
    DataPyramid pyramid(plane);
    PixelPlane small(ChannelSet{Gray}, TypeUInt8, ISize(50, 50));
    small.channelReadWrite(Gray)->fillRect(IRect(0, 0, 50, 50), &fresh);
    copy(pyramid, small, ChannelSet{Gray}, IRect(0, 0, 100, 100), IPoint(0, 0));
    const DataChannel* base = pyramid.baseLevel().channelReadOnly(IRect(0, 0, 100, 100), Gray);
    ASSERT_NE(base, nullptr);
    uint8_t v = 0;
    // isMonotone also stores the common value in v, so each pair of checks proves both that an
    // area is flat and which value it has.
    EXPECT_TRUE(base->isMonotone(IRect(0, 0, 50, 50), &v));
    EXPECT_EQ(v, fresh);
    // The L-shaped remainder, 100 by 100 without its upper left quarter, must keep the 9. Without
    // detaching with contents, these pixels would be lost.
    tRegion<int> rest(IRect(0, 0, 100, 100));
    rest.Exclude(IRect(0, 0, 50, 50));
    EXPECT_TRUE(base->isMonotone(rest, &v));
    EXPECT_EQ(v, old);
    EXPECT_TRUE(plane.channelReadOnly(Gray)->isMonotone(&v));
    EXPECT_EQ(v, old);
}

}  // namespace PyramidTestLocal
