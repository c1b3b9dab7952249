/*
 * Checks channel ids, channel sets and pixel formats against results written out by hand. The set
 * tests cover name lookup, the smallest and largest member, the colour space a set stands for, and
 * iteration in id order. The format tests build on those sets and check where each channel's bytes
 * lie in a pixel as channels are added, skipped or removed. Each test makes its own values, so
 * they share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"

namespace ChannelsTestLocal {

using namespace Nemro::DataStorage;

namespace {

// Lists the members in the order the iterator visits them, so one comparison checks both
// membership and order.
std::vector<int> ids(const ChannelSet& s)
{
    std::vector<int> v;
    for (Channel c : s) v.push_back(c);
    return v;
}

TEST(Channels, NamesAndIdsAreInverse)
{
    for (int id = 0; id < ChannelIdCount; ++id) {
        EXPECT_EQ(channelId(channelName(Channel(id))), id) << channelName(Channel(id));
    }
    EXPECT_STREQ(channelName(Channel(25)), "(wrong channel id)");
    EXPECT_STREQ(channelName(Channel(-1)), "(wrong channel id)");
    // A name must match in full: "Bl" begins both Blue and Black and gives 0, the id for no
    // channel. "B" is a complete name of its own, id 11, not short for Blue.
    struct { const char* name; int id; } table[] = {
        {"Blue", 4}, {"Black", 8}, {"X", 0}, {"", 0}, {"A", 10}, {"Alpha", 13}, {"B", 11},
        {"Bl", 0}, {"G", 0}, {"M", 0}, {"(UserType8)", 0}, {"(User", 0}, {"(UserType3)", 20},
    };
    for (const auto& c : table) EXPECT_EQ(channelId(c.name), c.id) << c.name;
    EXPECT_EQ(channelId(nullptr), 0);
}

// front and back are the lowest and highest member, so removing an end must move them to the next
// member left: without 2 the front is 3, without 13 the back is 4.
TEST(Channels, SetBookkeeping)
{
    ChannelSet s{2, 3, 4, 13};
    EXPECT_EQ(s.count(), 4);
    EXPECT_EQ(s.front(), 2);
    EXPECT_EQ(s.back(), 13);
    EXPECT_EQ(s.colorSpace(), ColorSpaceRGB);
    s.removeChannel(Red);
    EXPECT_EQ(s.front(), 3);
    s.removeChannel(Alpha);
    EXPECT_EQ(s.back(), 4);
    s.addChannel(Green);  // already present
    EXPECT_EQ(s.count(), 2);

    EXPECT_EQ(ChannelSet::fromList(3, 4, 2, 3), (ChannelSet{2, 3, 4}));
    ChannelSet built;
    built.addChannel(Blue);
    built.addChannel(Red);
    built.addChannel(Green);
    EXPECT_EQ(built, (ChannelSet{2, 3, 4}));
}

// colorSpace needs all the colour ids of a space, while incompleteColorSpace accepts some of them:
// {2, 3} is RGB only for the latter. Ids of two spaces together, as in {1, 2, 3, 4}, give none.
// Ids such as 13, 14 and 17 do not count either way.
TEST(Channels, ColorSpaces)
{
    struct { ChannelSet set; ColorSpace complete, incomplete; } table[] = {
        {{2, 3}, ColorSpaceNone, ColorSpaceRGB},
        {{1, 2, 3, 4}, ColorSpaceNone, ColorSpaceNone},
        {{5, 6, 7, 8, 13, 17}, ColorSpaceCMYK, ColorSpaceCMYK},
        {{9, 10, 11}, ColorSpaceLab, ColorSpaceLab},
        {{1, 14}, ColorSpaceGray, ColorSpaceGray},
        {{12}, ColorSpaceIndexed, ColorSpaceIndexed},
        {{13, 14}, ColorSpaceNone, ColorSpaceNone},
        {{}, ColorSpaceNone, ColorSpaceNone},
    };
    for (const auto& c : table) {
        EXPECT_EQ(c.set.colorSpace(), c.complete);
        EXPECT_EQ(c.set.incompleteColorSpace(), c.incomplete);
    }
    // Indexed gets no Alpha although it is asked for; CMYK does get it, as id 13.
    EXPECT_EQ(ChannelSet::standardChannels(ColorSpaceIndexed, true), ChannelSet{12});
    EXPECT_EQ(ChannelSet::standardChannels(ColorSpaceCMYK, true), (ChannelSet{5, 6, 7, 8, 13}));
    EXPECT_EQ(ChannelSet::standardChannels(ColorSpace(9), false), ChannelSet{});
}

TEST(Channels, SetAlgebraAndIteration)
{
    const ChannelSet s{1, 13, 17};
    EXPECT_EQ(s.filter(4), ChannelSet{17});
    EXPECT_EQ(s.filter(3), (ChannelSet{1, 13}));

    // The set operators have to bring front and back up to date as well as the members.
    ChannelSet a{2, 3, 4, 13};
    a &= ChannelSet{3, 4, 5};
    EXPECT_EQ(ids(a), (std::vector<int>{3, 4}));
    EXPECT_EQ(a.front(), 3);
    EXPECT_EQ(a.back(), 4);
    ChannelSet b{2, 3, 4, 13};
    b -= ChannelSet{2, 13};
    EXPECT_EQ(b.front(), 3);
    EXPECT_EQ(b.back(), 4);
    b |= ChannelSet{24, 1};
    EXPECT_EQ(ids(b), (std::vector<int>{1, 3, 4, 24}));

    const ChannelSet it{5, 13, 24};
    EXPECT_EQ(ids(it), (std::vector<int>{5, 13, 24}));
    // An iterator started at an id that is not a member moves on to the next one, from 6 to 13.
    // Past the last member it equals end().
    EXPECT_EQ(*ChannelSet::const_iterator(it, 6), 13);
    EXPECT_EQ(ChannelSet::const_iterator(it, 25), it.end());
}

TEST(PixelFormat, OffsetsAndTypes)
{
    PixelFormat f({Red, Green, Blue, Alpha}, TypeUInt16);
    EXPECT_EQ(f.offset(0), 0);
    EXPECT_EQ(f.offset(3), 6);
    EXPECT_EQ(f.pixelSize(), 8);
    EXPECT_EQ(f.commonType(), TypeUInt16);
    EXPECT_EQ(f.position(Blue), 2);
    EXPECT_EQ(f.position(Gray), -1);

    PixelFormat g(ChannelSet{2, 3, 4}, TypeFloat);
    // Entries are packed without padding: three floats take 12 bytes, so the one-byte Alpha lies
    // at 12 and the pixel has 13. The types now differ, so there is no common one.
    g.addChannel(Alpha, TypeUInt8);
    EXPECT_EQ(g.offset(3), 12);
    EXPECT_EQ(g.pixelSize(), 13);
    EXPECT_EQ(g.commonType(), 0);

    std::vector<Channel> many;
    // This gives ids 1 to 20, and the -1 after them ends the list. A format holds at most 16
    // entries, so the rest are dropped.
    for (int i = 0; i < 20; ++i) many.push_back(Channel(1 + i % 24));
    many.push_back(Channel(-1));
    EXPECT_EQ(PixelFormat(many.data(), TypeUInt8).count(), 16);
    EXPECT_EQ(PixelFormat(static_cast<const Channel*>(nullptr), TypeUInt8).count(), 0);

    PixelFormat full(many.data(), TypeUInt8);
    full.addChannel(Alpha, TypeUInt8);  // a full format stays unchanged
    EXPECT_EQ(full.count(), 16);

    const PixelFormat empty(ChannelSet{}, TypeUInt8);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.pixelSize(), 0);
    EXPECT_EQ(empty.commonType(), 0);
}

TEST(PixelFormat, SkipsAndRemoval)
{
    const PixelFormat rgb({Red, Green, Blue}, TypeUInt8);
    // A skipped channel keeps its byte but loses its id, so Blue stays at offset 2. withoutSkips
    // then closes the gap and Blue moves to 1.
    const PixelFormat s = rgb.skipped(ChannelSet{Green});
    EXPECT_EQ(s.pixelSize(), 3);
    EXPECT_EQ(s.offset(2), 2);
    EXPECT_EQ(s.entry(1).channel, 0);
    EXPECT_EQ(s.position(Green), -1);
    EXPECT_EQ(s.position(ChannelNone), 1);
    EXPECT_TRUE(s.channels().contains(ChannelNone));
    const PixelFormat w = s.withoutSkips();
    EXPECT_EQ(w.channelOffset(Red), 0);
    EXPECT_EQ(w.channelOffset(Blue), 1);
    EXPECT_EQ(w.pixelSize(), 2);

    EXPECT_NE(PixelFormat({Red, Green, Blue}, TypeUInt8), PixelFormat({Blue, Green, Red}, TypeUInt8));

    PixelFormat bgra = PixelFormat::qrgbaFormat();
    PixelFormat same = bgra;
    same.removeChannel(Gray);
    EXPECT_EQ(same, bgra);
    bgra.removeChannel(Red);
    EXPECT_EQ(bgra.channelOffset(Blue), 0);
    EXPECT_EQ(bgra.channelOffset(Green), 1);
    EXPECT_EQ(bgra.channelOffset(Alpha), 2);
    EXPECT_EQ(bgra.pixelSize(), 3);

    // addChannel of a present id takes over its position; buildTables restores first-wins.
    PixelFormat dup({Red}, TypeUInt8);
    dup.addChannel(Red, TypeUInt8);
    EXPECT_EQ(dup.position(Red), 1);
    dup.buildTables();
    EXPECT_EQ(dup.position(Red), 0);
}

}  // namespace

}  // namespace ChannelsTestLocal
