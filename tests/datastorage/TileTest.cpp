#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/TileDescriptor.h"

namespace TileTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;

namespace {

TilePtr cachedTile(int elementSize, const void* value)
{
    TilePtr t;
    MonotoneCache::getMonotone(t, elementSize, value);
    return t;
}

TEST(MonotoneCache, EqualFillsShareOneTile)
{
    const uint8_t seven = 7, eight = 8;
    DataChannel a(ISize(64, 64), -1), b(ISize(64, 64), -1), c(ISize(64, 64), -1);
    a.fillRect(IRect(0, 0, 64, 64), &seven);
    b.fillRect(IRect(0, 0, 64, 64), &seven);
    EXPECT_EQ(a.pointer_by_number(0), b.pointer_by_number(0));
    c.fillRect(IRect(0, 0, 64, 64), &eight);
    EXPECT_NE(c.pointer_by_number(0), a.pointer_by_number(0));
    // The new value is cached too (the entry count itself depends on what earlier tests left
    // in the process-wide cache and on its purges, so the sharing is what is checked).
    DataChannel d(ISize(64, 64), -1);
    d.fillRect(IRect(0, 0, 64, 64), &eight);
    EXPECT_EQ(d.pointer_by_number(0), c.pointer_by_number(0));
    EXPECT_GT(MonotoneCache::entryCount(), 0);
    uint8_t v = 0;
    EXPECT_TRUE(c.getTileMonotoneValue(0, &v));
    EXPECT_EQ(v, 8);
}

TEST(MonotoneCache, EqualKeysAreConfirmedByValue)
{
    const uint32_t one = 1u << 24, two = 2u << 24;
    EXPECT_EQ(cMonotoneCache::key(4, &one), cMonotoneCache::key(4, &two));
    const TilePtr t1 = cachedTile(4, &one), t2 = cachedTile(4, &two);
    EXPECT_NE(t1.get(), t2.get());
    EXPECT_EQ(cachedTile(4, &one).get(), t1.get());
    EXPECT_EQ(cachedTile(4, &two).get(), t2.get());
    uint32_t v = 0;
    t2->getMonotoneValue(&v);
    EXPECT_EQ(v, two);
}

TEST(MonotoneCache, KeyLayout)
{
    const uint8_t b = 0xAB;
    const uint16_t h = 0x1234;
    const unsigned char big[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(cMonotoneCache::key(1, &b), 0xAB01u);
    EXPECT_EQ(cMonotoneCache::key(2, &h), 0x123402u);
    EXPECT_EQ(cMonotoneCache::key(12, big), 0x0302010Cu);
}

TEST(MonotoneCache, FloatAndFourByteOpaqueShareATile)
{
    const float one = 1.0f;
    DataChannel f(ISize(64, 64), -3), o(ISize(64, 64), 4);
    f.fillRect(f.bounds(), &one);
    o.fillRect(o.bounds(), &one);  // the same four bytes
    EXPECT_EQ(f.pointer_by_number(0), o.pointer_by_number(0));
}

TEST(MonotoneCache, LargeElementsAreComparedWhole)
{
    unsigned char a[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, b[12];
    std::memcpy(b, a, 12);
    b[11] = 99;  // same first four bytes, same key
    const TilePtr ta = cachedTile(12, a), tb = cachedTile(12, b);
    EXPECT_NE(ta.get(), tb.get());
    EXPECT_EQ(cachedTile(12, b).get(), tb.get());
    // A null value is the zero element, for sizes beyond the 256-byte zero buffer too.
    const TilePtr z = cachedTile(300, nullptr);
    EXPECT_EQ(z->data()[300 * 4096 - 1], 0);
}

// A purge drops the entries that only the cache holds, and only those. It runs before an
// insertion once the map holds at least 101 entries and twice what the last purge kept, through
// cacheMonotone and (so that many fill values cannot grow the cache without bound) through
// getMonotone alike.
TEST(MonotoneCache, PurgeDropsOnlyUnusedEntries)
{
    for (bool viaCacheMonotone : {true, false}) {
        SCOPED_TRACE(viaCacheMonotone ? "cacheMonotone" : "getMonotone");
        std::vector<TilePtr> held;
        std::vector<uint16_t> heldValues;
        for (int i = 0; i < 120; ++i) {
            const uint16_t v = uint16_t(30000 + i + (viaCacheMonotone ? 0 : 500));
            held.push_back(cachedTile(2, &v));
            heldValues.push_back(v);
        }
        ASSERT_GE(MonotoneCache::entryCount(), 120);
        // Drop half: their entries are now held by the cache alone.
        held.resize(60);
        heldValues.resize(60);
        // New values until one insertion purges.
        bool purged = false;
        for (int i = 0; i < 100000 && !purged; ++i) {
            const uint16_t fresh = uint16_t(40000 + i + (viaCacheMonotone ? 0 : 12000));
            const int limit = MonotoneCache::purgeLimit();
            const int count = MonotoneCache::entryCount();
            const int64_t visits = MonotoneCache::purgeVisits();
            TilePtr t;
            if (viaCacheMonotone) {
                t = new TileDescriptor(2);
                uint16_t* d = reinterpret_cast<uint16_t*>(t->data());
                for (int j = 0; j < TileDescriptor::Elements; ++j) d[j] = fresh;
                t->setMonotone(true);
                TileDescriptor* mine = t.get();
                MonotoneCache::cacheMonotone(t, 2);
                EXPECT_EQ(t.get(), mine);  // registered as the cached tile of its value
            } else {
                MonotoneCache::getMonotone(t, 2, &fresh);
            }
            held.push_back(t);
            heldValues.push_back(fresh);
            purged = MonotoneCache::purgeVisits() != visits;
            EXPECT_EQ(purged, count >= limit) << count << " " << limit;
            if (purged) {
                EXPECT_GE(limit, cMonotoneCache::PurgeThreshold);
                EXPECT_EQ(MonotoneCache::entryCount(), int(held.size()));
                EXPECT_EQ(MonotoneCache::purgeLimit(), std::max(cMonotoneCache::PurgeThreshold, 2 * int(held.size()) - 2));
            }
        }
        ASSERT_TRUE(purged);
        for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(cachedTile(2, &heldValues[i]).get(), held[i].get());
    }
}

// Entries that all stay in use: the purges visit a bounded number of entries per insertion, not
// every entry at every insertion (which grew quadratically: 5,000 tiles, about 12.5 million visits).
TEST(MonotoneCache, PurgeWorkStaysLinearWhileEntriesStayInUse)
{
    const int start = MonotoneCache::entryCount();
    const int64_t before = MonotoneCache::purgeVisits();
    constexpr int n = 5000;
    std::vector<TilePtr> held;
    for (int i = 0; i < n; ++i) {
        const uint16_t v = uint16_t(3000 + i);
        held.push_back(cachedTile(2, &v));
    }
    const int64_t visits = MonotoneCache::purgeVisits() - before;
    EXPECT_LE(visits, 4 * int64_t(n + start + cMonotoneCache::PurgeThreshold)) << visits;
    EXPECT_GE(MonotoneCache::entryCount(), n);
}

TEST(MonotoneCache, ManyFillValuesStayBounded)
{
    DataChannel c(ISize(64, 64), -2);
    // Enough fill values to reach the purge limit whatever earlier work left it at, and 2000 more.
    const int fills = MonotoneCache::purgeLimit() + 2000;
    for (int v = 0; v < fills; ++v) {
        const uint16_t x = uint16_t(v + 1);
        c.fillRect(c.bounds(), &x);
    }
    EXPECT_LE(MonotoneCache::entryCount(), cMonotoneCache::PurgeThreshold + 1);
}

TEST(TileDescriptor, ReaderKeepsTileAliveAfterChannelDropsIt)
{
    const TilePtr zero = [] { TilePtr t; MonotoneCache::getMonotone(t, 1, nullptr); return t; }();
    const int64_t live = TileDescriptor::liveCount();
    {
        auto* ch = new DataChannel(ISize(64, 64), -1);
        DataChannel::TileReadWrite w(ch, 0, DataChannel::TileReadWrite::LazyCheck);
        for (int i = 0; i < 4096; ++i) w.dataT<uint8_t>()[i] = uint8_t(i);
        w.switchTo(-1);
        DataChannel::TileReadOnly r(ch, 0);
        TileDescriptor* t = r.tile();
        EXPECT_EQ(TileDescriptor::liveCount(), live + 1);
        delete ch;  // the channel's handle goes; the reader's lock keeps the tile
        EXPECT_EQ(t->refCount(), 0);
        EXPECT_EQ(t->readLocks(), 1);
        EXPECT_EQ(r.dataT<uint8_t>()[4095], uint8_t(4095));
        EXPECT_EQ(TileDescriptor::liveCount(), live + 1);
    }
    EXPECT_EQ(TileDescriptor::liveCount(), live);  // freed when the reader closed
}

TEST(TileDescriptor, UncheckedFlatTileAnswersThreeOnce)
{
    TilePtr t(new TileDescriptor(1));
    std::memset(t->data(), 5, 4096);
    t->markUnchecked();
    EXPECT_EQ(t->monotoneState(), 3);
    EXPECT_EQ(t->monotoneState(), 1);
    uint8_t v = 0;
    t->getMonotoneValue(&v);
    EXPECT_EQ(v, 5);

    TilePtr u(new TileDescriptor(1));
    std::memset(u->data(), 5, 4096);
    u->data()[4000] = 6;
    u->markUnchecked();
    EXPECT_EQ(u->monotoneState(), 0);
    EXPECT_EQ(u->monotoneState(), 0);
}

struct CheckCase {
    int elementSize;
    int changedElement;  // -1: none
    bool flat;
};

TEST(TileDescriptor, CheckMonotoneWholeTile)
{
    const CheckCase cases[] = {{1, -1, true}, {1, 4095, false}, {1, 1, false}, {2, -1, true}, {2, 2048, false},
                               {4, -1, true}, {4, 0, false},    {3, -1, true}, {3, 4095, false}, {8, 17, false}};
    for (const CheckCase& c : cases) {
        TilePtr t(new TileDescriptor(c.elementSize));
        for (int i = 0; i < 4096; ++i)
            for (int b = 0; b < c.elementSize; ++b) t->data()[i * c.elementSize + b] = uint8_t(0x40 + b);
        if (c.changedElement >= 0) t->data()[c.changedElement * c.elementSize] ^= 1;
        t->markUnchecked();
        EXPECT_EQ(t->checkMonotone(c.elementSize), c.flat) << c.elementSize << " " << c.changedElement;
        EXPECT_EQ(t->state(), c.flat ? 1 : 2);
    }
}

// One changed byte anywhere in a flat tile of 1, 2 or 4 bytes per element makes it not flat.
TEST(TileDescriptor, CheckMonotoneSeesEveryChangedByte)
{
    for (int es : {1, 2, 4}) {
        TilePtr t(new TileDescriptor(es));
        for (int i = 0; i < 4096 * es; ++i) t->data()[i] = uint8_t(0x21 + i % es);
        for (int at = 0; at < 4096 * es; ++at) {
            t->data()[at] ^= 0x80;
            t->markUnchecked();
            ASSERT_FALSE(t->checkMonotone(es)) << es << " " << at;
            t->data()[at] ^= 0x80;
        }
        t->markUnchecked();
        EXPECT_TRUE(t->checkMonotone(es)) << es;
    }
}

TEST(TileDescriptor, CheckMonotoneRectUsesTileLocalCoordinates)
{
    TilePtr t(new TileDescriptor(1));
    std::memset(t->data(), 1, 4096);
    t->data()[10 + 64 * 20] = 2;  // local (10, 20)
    // Channel coordinates of tile (2, 1).
    EXPECT_TRUE(t->checkMonotone(1, IRect(128 + 11, 64, 192, 128)));
    EXPECT_FALSE(t->checkMonotone(1, IRect(128, 64 + 20, 128 + 11, 64 + 21)));
    EXPECT_TRUE(t->checkMonotone(1, IRect(130, 70, 130, 90)));  // empty
    EXPECT_EQ(t->state(), 0);
}

}  // namespace

}  // namespace TileTestLocal
