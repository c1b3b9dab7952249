#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/TileDescriptor.h"

namespace ChannelDropsTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;

namespace {

constexpr int kElements = TileDescriptor::Elements;

// What tile n of channel `index` of a drop set holds: a stamp of its own (private, or shared with
// the survivor), a single value, or the zero tile.
enum class Held { Stamp, SharedStamp, Single, Zero };
Held heldAt(int n)
{
    switch (n % 4) {
    case 0: return Held::Stamp;
    case 1: return Held::SharedStamp;
    case 2: return Held::Single;
    default: return Held::Zero;
    }
}
// The first element is the same in every stamp: a tile that shows only it (the corner tile of a
// channel one pixel past the tiles) may be found to hold one value and become the cached tile of
// that value, one tile for every stamp.
uint8_t stampByte(uint32_t name, int k)
{
    return k < 16 ? uint8_t(0x5A + k) : uint8_t(name * 131u + uint32_t(k) * 7u + uint32_t(k >> 8));
}
uint8_t singleByte(int index) { return uint8_t(7 + index); }

void stampTile(DataChannel& c, int n, uint32_t name)
{
    DataChannel::TileReadWrite w(&c, n, DataChannel::TileReadWrite::LazyCheck, DataChannel::TileReadWrite::OverwriteAll);
    const int bytes = c.elementSize() * kElements;
    auto* d = static_cast<uint8_t*>(w.data());
    for (int k = 0; k < bytes; ++k) d[k] = stampByte(name, k);
}

std::vector<unsigned char> singleValue(int type, int index)
{
    std::vector<unsigned char> v(size_t(channelTypeSize(type)), singleByte(index));
    return v;
}

// Writes channel `index` of a set (name `name`): every tile by heldAt.
void fillSetChannel(DataChannel& c, int index, uint32_t name)
{
    const std::vector<unsigned char> single = singleValue(c.type(), index);
    for (int n = 0; n < c.tileCount(); ++n) {
        switch (heldAt(n)) {
        case Held::Stamp:
        case Held::SharedStamp: stampTile(c, n, name + uint32_t(n)); break;
        case Held::Single: c.tileFill(n, single.data()); break;
        case Held::Zero: break;
        }
    }
}

// A survivor of channel `c`: shares its shared stamps and every other single-value tile.
DataChannel* survivorOf(const DataChannel& c)
{
    auto* s = new DataChannel(c.size(), c.type());
    for (int n = 0; n < c.tileCount(); ++n)
        if (heldAt(n) == Held::SharedStamp || (heldAt(n) == Held::Single && n % 8 == 2)) s->tileCopy(n, c, n);
    return s;
}

// Whether tile n of `c` holds what it should; `whole`: the channel itself (every tile by heldAt),
// else a survivor (its shared tiles, zero elsewhere).
// `handles`: the holders each stamped tile should have.
::testing::AssertionResult holds(const DataChannel& c, int index, uint32_t name, bool whole, int handles = 1)
{
    const int bytes = c.elementSize() * kElements;
    const std::vector<unsigned char> single = singleValue(c.type(), index);
    for (int n = 0; n < c.tileCount(); ++n) {
        Held h = heldAt(n);
        if (!whole && h == Held::Stamp) h = Held::Zero;
        if (!whole && h == Held::Single && n % 8 != 2) h = Held::Zero;
        DataChannel::TileReadOnly r(&c, n);
        const RectT<int> t = c.tileRect(n);
        for (int k = 0; k < bytes; ++k) {
            const int e = k / c.elementSize();
            if (t.left + e % 64 >= c.width() || t.top + e / 64 >= c.height()) continue;  // beyond the edge
            const uint8_t want = h == Held::Zero             ? uint8_t(0)
                                 : h == Held::Single         ? single[size_t(k % c.elementSize())]
                                                             : stampByte(name + uint32_t(n), k);
            if (static_cast<const uint8_t*>(r.data())[k] != want)
                return ::testing::AssertionFailure() << "tile " << n << " byte " << k << ": " << int(static_cast<const uint8_t*>(r.data())[k])
                                                     << " instead of " << int(want);
        }
        if ((h == Held::Stamp || h == Held::SharedStamp) && r.tile()->state() != TileDescriptor::Monotone &&
            r.tile()->refCount() != handles)
            return ::testing::AssertionFailure() << "tile " << n << " has " << r.tile()->refCount() << " handles";
    }
    return ::testing::AssertionSuccess();
}

// How the drop set goes.
enum class DropBy {
    Destructors,         // each channel deleted, in order
    Together,            // DataChannel::releaseTogether, then deleted
    TogetherInPart,      // releaseTogether inside a part of a pool call
    DestructorsOnPool,   // each channel deleted by a part of a pool call
    TogetherInGathered,  // releaseTogether inside a call of gatherRanges, beside a ranged call
};
const char* nameOf(DropBy d)
{
    switch (d) {
    case DropBy::Destructors: return "destructors";
    case DropBy::Together: return "together";
    case DropBy::TogetherInPart: return "together in a part";
    case DropBy::DestructorsOnPool: return "destructors on the pool";
    default: return "together in a gathered call";
    }
}

void drop(std::vector<DataChannel*>& set, DropBy by)
{
    switch (by) {
    case DropBy::Destructors:
        for (DataChannel* c : set) delete c;
        break;
    case DropBy::Together:
        DataChannel::releaseTogether(set.data(), int(set.size()));
        for (DataChannel* c : set) {
            EXPECT_EQ(c->tileCount(), 0);
            EXPECT_EQ(c->width(), 0);
            delete c;
        }
        break;
    case DropBy::TogetherInPart:
        parallelFor(3, [&](int64_t i) {
            if (i == 1) DataChannel::releaseTogether(set.data(), int(set.size()));
        });
        for (DataChannel* c : set) delete c;
        break;
    case DropBy::DestructorsOnPool:
        parallelFor(int64_t(set.size()), [&](int64_t i) { delete set[size_t(i)]; });
        break;
    case DropBy::TogetherInGathered: {
        gatherRanges(2, [&](int i) {
            if (i == 0) DataChannel::releaseTogether(set.data(), int(set.size()));
            parallelRanges(1000, 10, 100, [](int64_t, int64_t) {});
        });
        for (DataChannel* c : set) delete c;
        break;
    }
    }
    set.clear();
}

struct Switches {
    bool gathered, costed, oneStep;
};
void setSwitches(const Switches& s)
{
    pixelPathOptions.change([&](PixelPathOptions& o) {
        o.gatheredDrops = s.gathered;
        o.costedDrops = s.costed;
        o.oneStepZeroFill = s.oneStep;
    });
}
std::string nameOf(const Switches& s)
{
    return std::string(s.gathered ? "gathered " : "separate ") + (s.costed ? "costed " : "pooled ") +
           (s.oneStep ? "one-step zero" : "zero slot by slot");
}

// The depths of the tables (8-bit and float alone under ThreadSanitizer, whose runs are long).
const std::vector<int>& depths()
{
#ifdef __SANITIZE_THREAD__
    static const std::vector<int> v = {TypeUInt8, TypeFloat};
#else
    static const std::vector<int> v = {TypeUInt8, TypeUInt16, TypeFloat};
#endif
    return v;
}

const std::vector<int>& sides()
{
#ifdef __SANITIZE_THREAD__
    static const std::vector<int> v = {1, 63, 65, 1030};
#else
    static const std::vector<int> v = {1, 2, 63, 64, 65, 127, 129, 1030};
#endif
    return v;
}

// The single-value tiles of the sets, cached while the test runs, so that the live count after a
// drop is the survivors' stamps alone.
std::vector<std::unique_ptr<DataChannel>> warmSingles()
{
    std::vector<std::unique_ptr<DataChannel>> warm;
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
        for (int index = 0; index < 4; ++index) {
            warm.push_back(std::make_unique<DataChannel>(ISize(64, 64), type));
            warm.back()->tileFill(0, singleValue(type, index).data());
        }
    // One set of each depth made and dropped first: what the first writes and drops of a depth
    // leave cached for the next ones is then in place before the counts are taken.
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
      for (int side : {1, 129}) {
        std::vector<std::unique_ptr<DataChannel>> set;
        for (int index = 0; index < 4; ++index) {
            set.push_back(std::make_unique<DataChannel>(ISize(side, side), type));
            fillSetChannel(*set.back(), index, 1);
            std::unique_ptr<DataChannel> survivor(survivorOf(*set.back()));
            (void)holds(*survivor, index, 1, false);
        }
    }
    return warm;
}

}  // namespace

// Sets of 1, 3 and 4 channels (8-bit, 16-bit, float; 1 to 1030 pixels a side, so that some sets
// go to the pool as a whole though no channel would alone) holding private stamps, stamps a
// survivor shares, single values and the zero tile, dropped by their destructors, together, inside
// a part of a pool call, on the pool's threads and inside a gathered call, on 1 and 5 threads,
// with the drop paths before and the new ones: the survivors keep every sample and hold their
// stamps alone, every tile only the set held is gone when the drop returns, and the dropped
// channels are left empty.
TEST(ChannelDrops, GatheredAndCostedDropsKeepSurvivorsAndFreeEveryOtherTile)
{
    const int saved = workThreadCount();
    const auto warm = warmSingles();
#ifdef __SANITIZE_THREAD__
    const std::vector<Switches> switches = {{true, true, true}, {false, false, false}};
#else
    const std::vector<Switches> switches = {{true, true, true}, {false, false, false}, {true, false, true}, {false, true, false}};
#endif
    uint32_t name = 1;
    for (const Switches& sw : switches)
        for (int threads : {1, 5})
            for (int type : depths())
                for (int count : {1, 3, 4})
                    for (int side : sides())
                        for (DropBy by : {DropBy::Destructors, DropBy::Together, DropBy::TogetherInPart,
                                          DropBy::DestructorsOnPool, DropBy::TogetherInGathered}) {
                            setSwitches(sw);
                            setWorkThreadCount(threads);
                            const std::string what = nameOf(sw) + ", " + std::to_string(threads) + " threads, type " +
                                                     std::to_string(type) + ", " + std::to_string(count) + " x " +
                                                     std::to_string(side) + ", " + nameOf(by);
                            const int64_t live = TileDescriptor::liveCount();
                            std::vector<DataChannel*> set;
                            std::vector<std::unique_ptr<DataChannel>> survivors;
                            int64_t kept = 0;
                            for (int i = 0; i < count; ++i) {
                                set.push_back(new DataChannel(ISize(side, side), type));
                                fillSetChannel(*set.back(), i, name + uint32_t(i) * 4096u);
                                survivors.emplace_back(survivorOf(*set.back()));
                                for (int n = 0; n < set.back()->tileCount(); ++n) kept += heldAt(n) == Held::SharedStamp;
                            }
                            // Helpers asleep for some drops, awake for others.
                            if (side == 65) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                            drop(set, by);
                            EXPECT_EQ(TileDescriptor::liveCount(), live + kept) << what;
                            for (int i = 0; i < count; ++i)
                                ASSERT_TRUE(holds(*survivors[size_t(i)], i, name + uint32_t(i) * 4096u, false)) << what;
                            survivors.clear();
                            EXPECT_EQ(TileDescriptor::liveCount(), live) << what;
                            name += 1u << 16;
                        }
    setSwitches({true, true, true});
    setWorkThreadCount(saved);
}

// Planes of 1, 3 and 4 channels with and without alpha, every depth, dropped with the drop paths
// before and the new ones on 1 and 5 threads, on the caller and on a pool thread: a plane that
// shares one of the channel objects keeps it whole, survivors sharing tiles keep theirs, and
// every other tile is gone when the plane's destructor returns.
TEST(ChannelDrops, PlaneChannelsDroppedTogetherKeepSharersWhole)
{
    const int saved = workThreadCount();
    const auto warm = warmSingles();
#ifdef __SANITIZE_THREAD__
    const std::vector<std::vector<Channel>> formats = {{Alpha}, {Red, Green, Blue}, {Red, Green, Blue, Alpha}};
#else
    const std::vector<std::vector<Channel>> formats = {{Gray}, {Alpha}, {Red, Green, Blue}, {Gray, Red, Alpha},
                                                       {Cyan, Magenta, Yellow, Black}, {Red, Green, Blue, Alpha}};
#endif
    uint32_t name = 1;
    for (const Switches sw : {Switches{true, true, true}, Switches{false, false, false}})
        for (int threads : {1, 5})
            for (int type : depths())
                for (const std::vector<Channel>& ids : formats)
                    for (int side : sides())
                        for (bool onPool : {false, true})
                            for (bool sharer : {false, true}) {
                                setSwitches(sw);
                                setWorkThreadCount(threads);
                                const std::string what = nameOf(sw) + ", " + std::to_string(threads) + " threads, type " +
                                                         std::to_string(type) + ", " + std::to_string(ids.size()) +
                                                         " channels x " + std::to_string(side) +
                                                         (onPool ? " on the pool" : "") + (sharer ? ", shared" : "");
                                const int64_t live = TileDescriptor::liveCount();
                                std::vector<Channel> list = ids;
                                list.push_back(Channel(-1));
                                auto* plane = new PixelPlane(PixelFormat(list.data(), type), ISize(side, side));
                                std::vector<std::unique_ptr<DataChannel>> survivors;
                                int64_t kept = 0;
                                for (size_t i = 0; i < ids.size(); ++i) {
                                    DataChannel* c = plane->channelReadWrite(ids[i]);
                                    fillSetChannel(*c, int(i), name + uint32_t(i) * 4096u);
                                    survivors.emplace_back(survivorOf(*c));
                                    for (int n = 0; n < c->tileCount(); ++n) kept += heldAt(n) == Held::SharedStamp;
                                }
                                std::unique_ptr<PixelPlane> held;
                                if (sharer) {
                                    held = std::make_unique<PixelPlane>(*plane);
                                    for (size_t i = 1; i < ids.size(); ++i) held->dropChannel(ids[i]);
                                }
                                if (onPool) parallelFor(2, [&](int64_t i) {
                                        if (i == 1) delete plane;
                                    });
                                else delete plane;
                                // The sharer's own stamps (those not found to hold one value, as a
                                // tile showing one pixel may be).
                                int64_t whole = 0;
                                if (held) {
                                    const DataChannel* c = held->channelReadOnly(ids[0]);
                                    for (int n = 0; n < c->tileCount(); ++n)
                                        whole += heldAt(n) == Held::Stamp &&
                                                 c->pointer_by_number(n)->state() != TileDescriptor::Monotone;
                                }
                                EXPECT_EQ(TileDescriptor::liveCount(), live + kept + whole) << what;
                                for (size_t i = 0; i < ids.size(); ++i)
                                    ASSERT_TRUE(holds(*survivors[i], int(i), name + uint32_t(i) * 4096u, false,
                                                      sharer && i == 0 ? 2 : 1))
                                        << what;
                                if (held) {
                                    const DataChannel* c = held->channelReadOnly(ids[0]);
                                    ASSERT_EQ(c->width(), side) << what;
                                    // Its shared stamps have two holders (the survivor): checked by samples.
                                    const int bytes = c->elementSize() * kElements;
                                    for (int n = 0; n < c->tileCount(); n += 1) {
                                        if (heldAt(n) != Held::Stamp) continue;
                                        DataChannel::TileReadOnly r(c, n);
                                        const RectT<int> t = c->tileRect(n);
                                        for (int k = 0; k < bytes; ++k)
                                            if (t.left + k / c->elementSize() % 64 < side && t.top + k / c->elementSize() / 64 < side) {
                                                ASSERT_EQ(static_cast<const uint8_t*>(r.data())[k], stampByte(name + uint32_t(n), k)) << what << " tile " << n;
                                            }
                                    }
                                }
                                held.reset();
                                survivors.clear();
                                EXPECT_EQ(TileDescriptor::liveCount(), live) << what;
                                name += 1u << 16;
                            }
    setSwitches({true, true, true});
    setWorkThreadCount(saved);
}

// A new channel of every depth and size holds the zero tile in every slot, the tile counted once
// a slot, whether its count was raised in one step or slot by slot; writes replace it slot by
// slot and the drop gives every count back.
TEST(ChannelDrops, NewChannelsCountTheZeroTileOncePerSlot)
{
    for (bool oneStep : {true, false})
        for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
            for (int side : sides()) {
                pixelPathOptions.change([&](PixelPathOptions& o) { o.oneStepZeroFill = oneStep; });
                const std::string what = std::string(oneStep ? "one step" : "slot by slot") + ", type " +
                                         std::to_string(type) + ", " + std::to_string(side);
                DataChannel probe(ISize(1, 1), type);
                const TileDescriptor* zero = probe.pointer_by_number(0);
                const int32_t before = zero->refCount();
                {
                    DataChannel c(ISize(side, side), type);
                    EXPECT_EQ(zero->refCount(), before + c.tileCount()) << what;
                    for (int n = 0; n < c.tileCount(); ++n) ASSERT_EQ(c.pointer_by_number(n), zero) << what;
                    stampTile(c, c.tileCount() - 1, 5);
                    EXPECT_EQ(zero->refCount(), before + c.tileCount() - 1) << what;
                    DataChannel copy(c);
                    EXPECT_EQ(zero->refCount(), before + 2 * (c.tileCount() - 1)) << what;
                    DataChannel::TileReadOnly r(&copy, 0);
                    if (copy.tileCount() > 1) {
                        for (int k = 0; k < copy.elementSize() * kElements; ++k)
                            ASSERT_EQ(static_cast<const uint8_t*>(r.data())[k], 0) << what;
                    }
                }
                EXPECT_EQ(zero->refCount(), before) << what;
            }
    pixelPathOptions.change([&](PixelPathOptions& o) { o.oneStepZeroFill = true; });
}

}  // namespace ChannelDropsTestLocal
