/*
 * Checks channels2Flat, which gathers samples from separate channels into interleaved pixels, and
 * flat2Channels, which scatters them back. The table of layouts says which formats the two
 * functions must handle; Fixture turns a layout into a PixelFormat with random source channels and
 * fresh targets. Channels here are 64 by 64, so 4096 samples are reached through tile 0, and a run
 * is a start index and a count in row order. Expected bytes are built independently from samplesOf
 * and compared with the result. Accessors are released before the channels they wrote to are read
 * back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datastorage/pixels/Interleave.h"
#include "support/Random.h"

namespace InterleaveTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::TestSupport::Random;

namespace {

struct Layout {
    const char* name;
    std::vector<ChannelDescriptor> entries;
    bool handled;  // false: the functions must leave everything untouched
};

std::vector<Layout> layouts()
{
    // The handled rows share one type, -1, -2 or -3, across their entries. Type -4, a positive
    // type or a mix of types makes the whole format unhandled, and mixedSkip shows that a skipped
    // entry of another type is enough for that.
    return {
        {"gray8", {{Gray, -1}}, true},
        {"rgb8", {{Red, -1}, {Green, -1}, {Blue, -1}}, true},
        {"qrgba", {{Blue, -1}, {Green, -1}, {Red, -1}, {Alpha, -1}}, true},
        {"cmyka16", {{Cyan, -2}, {Magenta, -2}, {Yellow, -2}, {Black, -2}, {Alpha, -2}}, true},
        {"labFloat", {{L, -3}, {A, -3}, {B, -3}}, true},
        {"skipBetween8", {{Red, -1}, {0, -1}, {Blue, -1}}, true},
        {"skipsAround16", {{0, -2}, {Gray, -2}, {0, -2}, {Alpha, -2}}, true},
        {"skipFloatExtra", {{Mask, -3}, {0, -3}, {0, -3}, {Extra, -3}, {UserType0, -3}}, true},
        {"double", {{Gray, -4}, {Alpha, -4}}, false},
        {"mixed", {{Red, -1}, {Alpha, -2}}, false},
        {"mixedSkip", {{Gray, -3}, {0, -1}}, false},
        {"opaque", {{UserType1, 3}}, false},
        // Opaque samples of 1, 2, 3 and 4 bytes in formats whose entries otherwise lie packed,
        // alone and beside standard samples (first, between, last).
        {"opaque1x3", {{UserType0, 1}, {UserType1, 1}, {UserType2, 1}}, false},
        {"opaque2x2", {{UserType0, 2}, {UserType1, 2}}, false},
        {"opaque3x4", {{UserType0, 3}, {UserType1, 3}, {UserType2, 3}, {UserType3, 3}}, false},
        {"opaque4x5", {{Red, 4}, {Green, 4}, {Blue, 4}, {Alpha, 4}, {Extra, 4}}, false},
        {"opaque1First", {{UserType0, 1}, {Red, -1}, {Green, -1}}, false},
        {"opaque3Between", {{Red, -1}, {UserType0, 3}, {Blue, -1}}, false},
        {"opaque4Last", {{Gray, -3}, {Alpha, -3}, {UserType0, 4}}, false},
        {"double4", {{Cyan, -4}, {Magenta, -4}, {Yellow, -4}, {Black, -4}}, false},
    };
}

PixelFormat makeFormat(const Layout& l)
{
    PixelFormat f;
    // Channel 0 marks a skipped entry. It is still added to the format, because it takes up room
    // in the pixel and shifts the offsets of later entries.
    for (const auto& e : l.entries) f.addChannel(Channel(e.channel), e.type);
    return f;
}

struct Runs {
    int index, count;
};
// Part of a row, a full row, several full rows, one pixel of a flat tile, the whole tile,
// the last sample, and a run of zero.
const Runs kRuns[] = {{5 * 64 + 3, 50}, {7 * 64, 64}, {10 * 64, 64 * 9}, {0, 1}, {0, 4096}, {4095, 1}, {100, 0}};

// Owns the channels for one layout. sources, targets and entryOf run in parallel and have no
// element for a skipped entry, so skipsAround16, with entries 0 to 3, gives two channels and
// entryOf {1, 3}.
class Fixture {
public:
    explicit Fixture(const Layout& l, uint64_t seed) : format(makeFormat(l))
    {
        Random rng(seed);
        for (int e = 0; e < format.count(); ++e) {
            if (format.entry(e).channel == 0) continue;
            const int type = format.entry(e).type;
            auto src = std::make_unique<DataChannel>(ISize(64, 64), type);
            std::vector<unsigned char> bytes(size_t(4096) * channelTypeSize(type));
            // Random bytes make a sample copied from the wrong place or channel likely to show.
            // For float types they may form NaN patterns, which does no harm since the tests
            // compare bytes, not numbers.
            for (auto& b : bytes) b = uint8_t(rng.uniform(0, 255));
            setData(*src, IRect(0, 0, 64, 64), bytes.data(), unsigned(64 * channelTypeSize(type)));
            sources.push_back(std::move(src));
            targets.push_back(std::make_unique<DataChannel>(ISize(64, 64), type));
            entryOf.push_back(e);
        }
    }
    PixelFormat format;
    std::vector<std::unique_ptr<DataChannel>> sources, targets;
    std::vector<int> entryOf;  // format entry of each channel
};

// Returns the 4096 samples tightly packed row by row, so sample i starts at byte i * elementSize
// and a run index can be used on it directly.
std::vector<unsigned char> samplesOf(const DataChannel& c)
{
    std::vector<unsigned char> out(size_t(4096) * c.elementSize());
    getData(c, IRect(0, 0, 64, 64), out.data(), unsigned(64 * c.elementSize()));
    return out;
}

TEST(Interleave, GatherAndScatterEveryLayout)
{
    uint64_t seed = 11;
    for (const Layout& layout : layouts()) {
        for (const Runs& run : kRuns) {
            SCOPED_TRACE(testing::Message() << layout.name << " index " << run.index << " count " << run.count);
            Fixture fx(layout, seed++);
            const PixelFormat& f = fx.format;
            // The size of entry 0 stands for every entry. That holds only for handled layouts, and
            // es is used only in their branches.
            const size_t es = size_t(channelTypeSize(f.entry(0).type));
            std::vector<DataChannel::TileReadOnly> readers;
            for (auto& c : fx.sources) readers.emplace_back(c.get(), 0);

            // Gather into a buffer one pixel longer than the run, filled with a marker.
            const size_t ps = size_t(f.pixelSize());
            // The spare pixel catches a write past the end of the run. It also keeps the buffer
            // non-empty for the run of zero, where every marker byte must survive.
            std::vector<unsigned char> buffer(ps * size_t(run.count + 1), 0xCD);
            channels2Flat(buffer.data(), readers.data(), f, run.index, run.count);
            std::vector<unsigned char> expect(buffer.size(), 0xCD);
            // For an unhandled layout expect stays all markers, so the gather must not write a
            // single byte. Bytes of skipped entries keep their marker in handled layouts too.
            if (layout.handled)
                for (size_t k = 0; k < fx.sources.size(); ++k) {
                    const auto s = samplesOf(*fx.sources[k]);
                    for (int i = 0; i < run.count; ++i)
                        std::memcpy(&expect[ps * i + f.offset(fx.entryOf[k])], &s[es * (run.index + i)], es);
                }
            ASSERT_EQ(buffer, expect);

            // Scatter into fresh channels: the run's samples arrive, nothing else changes.
            if (layout.handled) {
                std::vector<DataChannel::TileReadWrite> writers;
                for (auto& c : fx.targets) writers.emplace_back(c.get(), 0);
                flat2Channels(writers.data(), buffer.data(), f, run.index, run.count);
                // Releases the write accessors before samplesOf reads the same channels.
                writers.clear();
                for (size_t k = 0; k < fx.targets.size(); ++k) {
                    const auto src = samplesOf(*fx.sources[k]);
                    const auto got = samplesOf(*fx.targets[k]);
                    // Untouched samples of a fresh channel are expected to read as zero, so a
                    // write before or after the run fails the comparison.
                    std::vector<unsigned char> want(got.size(), 0);
                    std::memcpy(&want[es * run.index], &src[es * run.index], es * size_t(run.count));
                    ASSERT_EQ(got, want) << "channel " << k;
                }
            } else {
                // A format that is not handled leaves the tiles untouched too.
                std::vector<unsigned char> junk(ps * 4096 + 16, 0x5A);
                std::vector<DataChannel::TileReadWrite> writers;
                for (auto& c : fx.targets) writers.emplace_back(c.get(), 0);
                flat2Channels(writers.data(), junk.data(), f, 0, 4096);
                writers.clear();
                for (auto& c : fx.targets) {
                    // Eight bytes hold the largest sample in the table, the double. Starting from
                    // 0 keeps bytes that a smaller sample may not fill from upsetting the
                    // comparison.
                    uint64_t zero = 0;
                    EXPECT_TRUE(c->isMonotone(&zero));
                    EXPECT_EQ(zero, 0u);
                }
            }
        }
    }
}

// A skipped entry keeps its bytes and takes no accessor: the channel after it takes the second
// accessor.
TEST(Interleave, SkippedEntryTakesNoAccessor)
{
    DataChannel red(ISize(64, 64), -1), blue(ISize(64, 64), -1), unused(ISize(64, 64), -1);
    const uint8_t r = 10, b = 20, u = 99;
    red.fillRect(IRect(0, 0, 64, 64), &r);
    blue.fillRect(IRect(0, 0, 64, 64), &b);
    unused.fillRect(IRect(0, 0, 64, 64), &u);
    PixelFormat f({Red, 0, Blue}, TypeUInt8);
    // If the skipped entry used up an accessor, Blue would be read from the third one and 99 would
    // appear in the pixels.
    DataChannel::TileReadOnly tiles[3] = {{&red, 0}, {&blue, 0}, {&unused, 0}};
    uint8_t px[6] = {1, 2, 3, 4, 5, 6};
    // Index 64 is the start of the second row. Bytes 1 and 4 belong to the skipped entry and keep
    // their values 2 and 5.
    channels2Flat(px, tiles, f, 64, 2);
    const uint8_t want[6] = {10, 2, 20, 10, 5, 20};
    EXPECT_EQ(0, std::memcmp(px, want, 6));
}

TEST(Interleave, RunsOutsideATileMoveNothing)
{
    DataChannel c(ISize(64, 64), -1);
    const uint8_t v = 7;
    c.fillRect(IRect(0, 0, 64, 64), &v);
    PixelFormat f({Gray}, TypeUInt8);
    DataChannel::TileReadOnly t(&c, 0);
    std::vector<uint8_t> buf(8192, 0);
    // 4090 + 7 is 4097, one sample past the tile. The run is refused as a whole, not shortened to
    // the six samples that exist. The channel holds 7, so any copied sample would stand out in the
    // zeroed buffer.
    channels2Flat(buf.data(), &t, f, 4090, 7);
    channels2Flat(buf.data(), &t, f, -1, 2);
    channels2Flat(buf.data(), &t, f, 0, -3);
    EXPECT_EQ(buf, std::vector<uint8_t>(8192, 0));
    // An accessor that was never opened on a channel must also move nothing, even for a valid run.
    DataChannel::TileReadOnly closed;
    channels2Flat(buf.data(), &closed, f, 0, 4);
    EXPECT_EQ(buf, std::vector<uint8_t>(8192, 0));
}

TEST(Interleave, RoundTripRestoresTheTiles)
{
    Random rng(5);
    for (const Layout& layout : layouts()) {
        if (!layout.handled) continue;
        SCOPED_TRACE(layout.name);
        Fixture fx(layout, 99);
        std::vector<std::vector<unsigned char>> before;
        for (auto& c : fx.sources) before.push_back(samplesOf(*c));
        // rows is drawn first because it limits y: with 10 rows, y is at most 54, so the run ends
        // by row 63.
        const int rows = rng.uniform(1, 10), y = rng.uniform(0, 64 - rows);
        std::vector<unsigned char> buffer(size_t(fx.format.pixelSize()) * 64 * rows);
        {
            // The inner scope ends the read accessors before write accessors are opened on the
            // same channels.
            std::vector<DataChannel::TileReadOnly> readers;
            for (auto& c : fx.sources) readers.emplace_back(c.get(), 0);
            channels2Flat(buffer.data(), readers.data(), fx.format, y * 64, 64 * rows);
        }
        std::vector<DataChannel::TileReadWrite> writers;
        for (auto& c : fx.sources) writers.emplace_back(c.get(), 0);
        flat2Channels(writers.data(), buffer.data(), fx.format, y * 64, 64 * rows);
        writers.clear();
        // Comparing the whole tile also covers the rows outside the run, which must not change.
        for (size_t k = 0; k < fx.sources.size(); ++k) EXPECT_EQ(samplesOf(*fx.sources[k]), before[k]);
    }
}

}  // namespace

}  // namespace InterleaveTestLocal
