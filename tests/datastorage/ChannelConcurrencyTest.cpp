// Stress of shared tiles across threads: a reader of one channel, writers of copies of it, and
// handles dropped while the others run. Meant for the ThreadSanitizer build (-DNEMRO_TSAN=ON),
// where it must run clean; in the normal build it stays short and checks the samples.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "support/DenseChannel.h"
#include "support/Random.h"

namespace ChannelConcurrencyTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;
using Nemro::TestSupport::DenseChannel;
using Nemro::TestSupport::Random;
using Nemro::TestSupport::sameSamples;

namespace {

// A channel with flat tiles, detailed tiles and tiles left for the lazy single-value check.
DataChannel::ptr_t makeSource()
{
    DataChannel::ptr_t c(new DataChannel(ISize(300, 260), -1));
    Random rng(7);
    std::vector<uint8_t> buf(300 * 260);
    for (auto& b : buf) b = uint8_t(rng.uniform(0, 255));
    setData(*c, c->bounds(), buf.data(), 300);
    const uint8_t v = 17;
    c->fillRect(IRect(0, 0, 128, 128), &v);
    for (int n : {7, 8, 12}) {  // written flat with the lazy check: state 2 until read
        DataChannel::TileReadWrite w(c.get(), n, DataChannel::TileReadWrite::LazyCheck);
        std::memset(w.data(), 40 + n, 4096);
    }
    return c;
}

TEST(ChannelConcurrency, ReadersWritersAndDroppedHandles)
{
    const int64_t liveBefore = TileDescriptor::liveCount();
    for (int round = 0; round < 6; ++round) {
        DataChannel::ptr_t source = makeSource();
        const DenseChannel expected = DenseChannel::fromChannel(*source);
        std::atomic<bool> readerOk{true};
        std::atomic<int> writersDone{0};
        DataChannel::ptr_t readerHandle = source;  // the reader's own handle

        std::thread reader([&] {
            const DataChannel& c = *readerHandle;
            std::vector<uint8_t> row(300);
            for (int pass = 0; pass < 8; ++pass) {
                DataChannel::TileReadOnly r(&c, -1);
                for (int n = 0; n < c.tileCount(); ++n) {
                    r.switchTo(n);
                    const IRect t = c.tileRect(n) & c.bounds();
                    const uint8_t* d = r.dataT<uint8_t>();
                    if (d[0] != *expected.at(t.left, t.top)) readerOk = false;
                }
                uint8_t v = 0;
                if (!c.isMonotone(IRect(0, 0, 128, 128), &v) || v != 17) readerOk = false;
                getData(c, IRect(0, pass * 30, 300, pass * 30 + 1), row.data(), 300);
                if (std::memcmp(row.data(), expected.at(0, pass * 30), 300) != 0) readerOk = false;
            }
        });
        std::vector<std::thread> writers;
        for (int w = 0; w < 3; ++w) {
            writers.emplace_back([&, w, src = source] {  // each writer holds its own handle
                Random rng(uint64_t(round * 10 + w));
                for (int k = 0; k < 4; ++k) {
                    DataChannel copy(*src);  // shares every tile with the reader's channel
                    const uint8_t v = uint8_t(100 + w);
                    copy.fillRect(rng.rect(copy.bounds()), &v);
                    std::vector<uint8_t> buf(64 * 64, uint8_t(w));
                    const IPoint at{rng.uniform(0, 260), rng.uniform(0, 220)};
                    setData(copy, IRect(at, ISize(64, 64)), buf.data(), 64);
                    copy.copy(*src, IRect(0, 0, 128, 128), IPoint{64 * rng.uniform(0, 2), rng.uniform(0, 100)});
                    DataChannel wide(copy, -2);
                    wide.fillRect(IRect(0, 0, 10, 10), nullptr);
                    IRegion diff;
                    copy.fastAddDifferences(*src, diff);
                }
                ++writersDone;
            });
        }
        source.reset();  // the main thread's handle goes while the others run
        for (auto& t : writers) t.join();
        reader.join();
        EXPECT_TRUE(readerOk.load()) << "round " << round;
        EXPECT_EQ(writersDone.load(), 3);
        EXPECT_TRUE(sameSamples(*readerHandle, expected));
    }
    // Every tile that no channel or cache entry holds is gone: at most the cache's entries
    // (all of them single-valued tiles) remain beyond what lived before.
    EXPECT_LE(TileDescriptor::liveCount(), liveBefore + MonotoneCache::entryCount());
}

// Two channels that share a tile in the unchecked state settle it from two threads at once.
TEST(ChannelConcurrency, SharedUncheckedTileSettledTwice)
{
    for (int round = 0; round < 50; ++round) {
        DataChannel a(ISize(64, 64), -2);
        {
            DataChannel::TileReadWrite w(&a, 0, DataChannel::TileReadWrite::LazyCheck);
            std::fill(w.dataT<uint16_t>(), w.dataT<uint16_t>() + 4096, uint16_t(1000 + round));
        }
        DataChannel b(a);
        ASSERT_EQ(a.pointer_by_number(0)->state(), 2);
        std::atomic<int> flat{0};
        auto settle = [&flat](const DataChannel* c) {
            DataChannel::TileReadOnly r(c, 0);
            uint16_t v = 0;
            if (c->getTileMonotoneValue(0, &v) && v != 0) ++flat;
        };
        std::thread t1(settle, &a), t2(settle, &b);
        t1.join();
        t2.join();
        EXPECT_EQ(flat.load(), 2);
    }
}

// Several threads open, write and close different tiles of one channel at once while all of
// them read a set of tiles nobody writes (flat, detailed and left for the lazy single-value
// check, so readers exchange tiles for cached ones meanwhile), share those tiles into their own
// slots and drop them again; a copy of the channel made before is written by one more thread
// (copy on write of the tiles both hold). Every tile ends as its writer left it, the read-only
// tiles unchanged, and no tile is lost or leaked.
TEST(ChannelConcurrency, ThreadsWritingDistinctTilesOfOneChannel)
{
    const int64_t liveBefore = TileDescriptor::liveCount();
    constexpr int kWriters = 4;
    constexpr int kSide = 640;  // 10 x 10 tiles
    for (int round = 0; round < 4; ++round) {
        DataChannel::ptr_t shared(new DataChannel(ISize(kSide, kSide), -1));
        {
            Random rng(uint64_t(100 + round));
            std::vector<uint8_t> buf(size_t(kSide) * kSide);
            for (auto& b : buf) b = uint8_t(rng.uniform(0, 255));
            setData(*shared, shared->bounds(), buf.data(), kSide);
        }
        // Read-only tiles: numbers divisible by 5; some flat, some flat but not yet known to be.
        auto readOnly = [](int n) { return n % 5 == 0; };
        for (int n = 0; n < shared->tileCount(); n += 5) {
            if (n % 3 == 1) {
                const uint8_t v = uint8_t(n);
                shared->tileFill(n, &v);
            } else if (n % 3 == 2) {
                DataChannel::TileReadWrite w(shared.get(), n, DataChannel::TileReadWrite::LazyCheck);
                std::memset(w.data(), 200, 4096);
            }
        }
        DataChannel copy(*shared);  // shares every tile
        const DenseChannel before = DenseChannel::fromChannel(*shared);
        std::atomic<bool> ok{true};
        std::vector<std::thread> threads;
        for (int t = 0; t < kWriters; ++t) {
            threads.emplace_back([&, t] {
                Random rng(uint64_t(round * 10 + t));
                for (int pass = 0; pass < 12; ++pass) {
                    for (int n = 0; n < shared->tileCount(); ++n) {
                        if (readOnly(n)) {
                            DataChannel::TileReadOnly r(shared.get(), n);
                            const IRect rect = shared->tileRect(n);
                            if (r.dataT<uint8_t>()[4095] != *before.at(rect.right - 1, rect.bottom - 1)) ok = false;
                            uint8_t v = 0;
                            if (shared->getTileMonotoneValue(n, &v) != (n % 3 != 0)) ok = false;
                            continue;
                        }
                        if (n % kWriters != t) continue;
                        switch (rng.uniform(0, 3)) {
                        case 0: {  // detailed samples, checked when the tile is read back
                            DataChannel::TileReadWrite w(shared.get(), n, DataChannel::TileReadWrite::LazyCheck,
                                                         DataChannel::TileReadWrite::OverwriteAll);
                            for (int i = 0; i < 4096; ++i) w.dataT<uint8_t>()[i] = uint8_t(i + n + pass);
                            break;
                        }
                        case 1: {  // one value written sample by sample: left for the lazy check
                            DataChannel::TileReadWrite w(shared.get(), n, DataChannel::TileReadWrite::LazyCheck);
                            std::memset(w.data(), n + pass, 4096);
                            break;
                        }
                        case 2: {
                            const uint8_t v = uint8_t(n + pass);
                            shared->tileFill(n, &v);
                            break;
                        }
                        default: {  // a read-only tile shared in, then replaced by its own content
                            shared->tileCopy(n, *shared, (n / 5) * 5);
                            const uint8_t v = uint8_t(n + pass);
                            shared->fillRect(shared->tileRect(n), &v);
                            break;
                        }
                        }
                        DataChannel::TileReadOnly r(shared.get(), n);
                        const uint8_t* d = r.dataT<uint8_t>();
                        const uint8_t v = uint8_t(n + pass);
                        if (d[0] != v || (d[4095] != uint8_t(4095 + n + pass) && d[4095] != v)) ok = false;
                    }
                }
            });
        }
        threads.emplace_back([&] {  // the copy is written by its own thread
            for (int n = 0; n < copy.tileCount(); ++n) {
                DataChannel::TileReadWrite w(&copy, n, DataChannel::TileReadWrite::CheckAtOnce);
                w.dataT<uint8_t>()[0] ^= 0xFF;
            }
        });
        for (auto& t : threads) t.join();
        EXPECT_TRUE(ok.load()) << "round " << round;
        const int last = 11;
        for (int n = 0; n < shared->tileCount(); ++n) {
            const IRect r = shared->tileRect(n);
            DataChannel::TileReadOnly tile(shared.get(), n);
            if (readOnly(n)) {
                EXPECT_EQ(tile.dataT<uint8_t>()[0], *before.at(r.left, r.top)) << n;
                EXPECT_EQ(tile.dataT<uint8_t>()[4095], *before.at(r.right - 1, r.bottom - 1)) << n;
            } else {
                EXPECT_EQ(tile.dataT<uint8_t>()[0], uint8_t(n + last)) << n;
            }
            DataChannel::TileReadOnly c(&copy, n);
            EXPECT_EQ(c.dataT<uint8_t>()[0], uint8_t(*before.at(r.left, r.top) ^ 0xFF)) << n;
            EXPECT_EQ(c.dataT<uint8_t>()[1], *before.at(r.left + 1, r.top)) << n;
        }
    }
    EXPECT_LE(TileDescriptor::liveCount(), liveBefore + MonotoneCache::entryCount());
}

}  // namespace

// Readers under overlapping ReadScopes (tiles opened without locks) of one channel while other
// threads read it the locked way (settling its unchecked tiles), write copies that share its
// tiles (copy on write, tiles shared in and dropped), convert it, swap their own channels and
// drop their handles. The scopes begin while the channel still holds tiles waiting for their
// single-value check. Every reader sees the samples, the channel ends unchanged, no tile leaks.
TEST(ChannelConcurrency, ScopedReadersBesideWritersOfSharedTiles)
{
    const int64_t liveBefore = TileDescriptor::liveCount();
    for (int round = 0; round < 4; ++round) {
        DataChannel::ptr_t source = makeSource();
        const DenseChannel expected = DenseChannel::fromChannel(*makeSource());
        std::atomic<bool> ok{true};
        std::vector<std::thread> threads;
        for (int r = 0; r < 3; ++r) {
            threads.emplace_back([&, r, src = source] {
                const DataChannel& c = *src;
                for (int pass = 0; pass < 16; ++pass) {
                    const DataChannel::ReadScope scope(&c);
                    DataChannel::TileReadOnly a(&c, -1), b(&c, -1);
                    for (int k = 0; k < c.tileCount(); ++k) {
                        const int n = (k * (2 * r + 3) + pass) % c.tileCount();  // orders differ per reader
                        a.switchTo(n);
                        b = a;  // a copy of an accessor opened under the scope
                        const IRect t = c.tileRect(n) & c.bounds();
                        const uint8_t* d = b.dataT<uint8_t>();
                        const int lx = t.right - 1 - t.left, ly = t.bottom - 1 - t.top;
                        if (d[0] != *expected.at(t.left, t.top) || d[ly * 64 + lx] != *expected.at(t.right - 1, t.bottom - 1))
                            ok = false;
                    }
                }
            });
        }
        threads.emplace_back([&, src = source] {  // locked reads beside the scopes
            std::vector<uint8_t> row(300);
            for (int pass = 0; pass < 16; ++pass) {
                uint8_t v = 0;
                if (!src->isMonotone(IRect(0, 0, 128, 128), &v) || v != 17) ok = false;
                getData(*src, IRect(0, pass * 16, 300, pass * 16 + 1), row.data(), 300);
                if (std::memcmp(row.data(), expected.at(0, pass * 16), 300) != 0) ok = false;
            }
        });
        for (int w = 0; w < 2; ++w) {
            threads.emplace_back([&, w, src = source] {
                Random rng(uint64_t(round * 10 + w));
                for (int k = 0; k < 6; ++k) {
                    DataChannel copy(*src);
                    DataChannel other(ISize(300, 260), -1);
                    for (int n = 0; n < copy.tileCount(); n += 2) {
                        DataChannel::TileReadWrite t(&copy, n, DataChannel::TileReadWrite::LazyCheck,
                                                     (n + k) % 4 == 0 ? DataChannel::TileReadWrite::OverwriteAll
                                                                      : DataChannel::TileReadWrite::KeepSamples);
                        t.dataT<uint8_t>()[rng.uniform(0, 4095)] = uint8_t(w);
                    }
                    other.tileCopy(rng.uniform(0, 24), *src, rng.uniform(0, 24));
                    copy.swap(other);
                    DataChannel wide(*src, -2);
                    const uint8_t v = uint8_t(60 + w);
                    other.fillRect(rng.rect(other.bounds()), &v);
                    IRegion diff;
                    other.fastAddDifferences(*src, diff);
                }
            });
        }
        source.reset();  // the threads' handles keep the channel
        for (auto& t : threads) t.join();
        EXPECT_TRUE(ok.load()) << "round " << round;
    }
    EXPECT_LE(TileDescriptor::liveCount(), liveBefore + MonotoneCache::entryCount());
}

}  // namespace ChannelConcurrencyTestLocal
