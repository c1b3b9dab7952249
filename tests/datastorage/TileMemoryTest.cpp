#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/Random.h"
#include "datastorage/foundation/Allocation.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/TileDescriptor.h"
#include "datastorage/pixels/TileMemory.h"

namespace TileMemoryTestLocal {

using namespace Nemro;
using namespace Nemro::DataStorage;

namespace {

constexpr std::size_t kChunk = TileSampleArena::ChunkBytes;

std::size_t classBytes(int sizeClass) { return TileSampleArena::SmallestBlock << sizeClass; }

// Fills a block with a pattern that names it, so that overlapping blocks or a block handed
// out twice show up as a wrong word.
void stamp(void* block, std::size_t bytes, uint64_t name)
{
    auto* w = static_cast<uint64_t*>(block);
    for (std::size_t i = 0; i < bytes / 8; ++i) w[i] = name * 0x9E3779B97F4A7C15ull + i;
}

bool stamped(const void* block, std::size_t bytes, uint64_t name)
{
    const auto* w = static_cast<const uint64_t*>(block);
    for (std::size_t i = 0; i < bytes / 8; ++i)
        if (w[i] != name * 0x9E3779B97F4A7C15ull + i) return false;
    return true;
}

TEST(TileSampleArena, SizeClassesAreTheTileSizes)
{
    struct Case {
        std::size_t bytes;
        int sizeClass;
    };
    const Case cases[] = {{4096, 0}, {8192, 1}, {16384, 2}, {32768, 3}, {65536, 4}, {0, -1},      {1, -1},
                          {4095, -1}, {4097, -1}, {12288, -1}, {131072, -1}, {2048, -1}, {kChunk, -1}};
    for (const Case& c : cases) EXPECT_EQ(TileSampleArena::sizeClass(c.bytes), c.sizeClass) << c.bytes;
    for (int e : {1, 2, 4, 8, 16})
        EXPECT_GE(TileSampleArena::sizeClass(std::size_t(e) * TileDescriptor::Elements), 0) << e;
    for (int c = 0; c < TileSampleArena::SizeClasses; ++c)
        EXPECT_EQ(TileSampleArena::blocksPerChunk(c), kChunk / classBytes(c) - 1);
    TileSampleArena arena;
    EXPECT_THROW(arena.allocate(12288), std::invalid_argument);
    EXPECT_EQ(arena.mappedChunks(), 0);
}

// Every class over two chunks and a bit: blocks aligned on their size, distinct, not
// overlapping (each keeps its own stamp after all are written), and the chunks go back once
// every block is free, whatever the order.
TEST(TileSampleArena, EveryClassAlignedDistinctAndReturned)
{
    TileSampleArena arena(1);
    TestSupport::Random rnd(11);
    for (int c = 0; c < TileSampleArena::SizeClasses; ++c) {
        SCOPED_TRACE(c);
        const std::size_t bytes = classBytes(c);
        const std::size_t count = 2 * TileSampleArena::blocksPerChunk(c) + 3;
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < count; ++i) {
            void* p = arena.allocate(bytes);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % bytes, 0u);
            // Never the chunk's first block (its bookkeeping).
            EXPECT_NE(reinterpret_cast<uintptr_t>(p) % kChunk, 0u);
            stamp(p, bytes, i);
            blocks.push_back(p);
        }
        EXPECT_EQ(arena.mappedChunks(), 3);
        for (std::size_t i = 0; i < count; ++i) EXPECT_TRUE(stamped(blocks[i], bytes, i)) << i;
        std::vector<void*> sorted = blocks;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 1; i < sorted.size(); ++i)
            EXPECT_GE(static_cast<char*>(sorted[i]) - static_cast<char*>(sorted[i - 1]), std::ptrdiff_t(bytes));

        // Free half, allocate them again (recycled blocks), then free everything shuffled.
        for (std::size_t i = 0; i < count; i += 2) arena.deallocate(blocks[i], bytes);
        for (std::size_t i = 0; i < count; i += 2) {
            blocks[i] = arena.allocate(bytes);
            stamp(blocks[i], bytes, i);
        }
        EXPECT_EQ(arena.mappedChunks(), 3);
        for (std::size_t i = 0; i < count; ++i) EXPECT_TRUE(stamped(blocks[i], bytes, i)) << i;
        std::shuffle(blocks.begin(), blocks.end(), rnd.engine());
        for (void* p : blocks) arena.deallocate(p, bytes);
        EXPECT_EQ(arena.mappedChunks(), 1);  // the reserve of one
        EXPECT_EQ(arena.reservedChunks(), 1);
    }
}

// Wholly free chunks beyond the reserve are unmapped at once; the reserve is used before any
// new chunk is mapped, and it serves every size class.
TEST(TileSampleArena, FreeChunksGoBackBeyondTheReserve)
{
    for (int reserve : {0, 2, 5}) {
        SCOPED_TRACE(reserve);
        TileSampleArena arena(reserve);
        const std::size_t bytes = 8192, perChunk = TileSampleArena::blocksPerChunk(1);
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < 20 * perChunk; ++i) blocks.push_back(arena.allocate(bytes));
        EXPECT_EQ(arena.mappedChunks(), 20);
        // Keep one block in each of two chunks: those two stay, the rest goes.
        void* keep1 = blocks[5];
        void* keep2 = blocks[7 * perChunk + 1];
        for (void* p : blocks)
            if (p != keep1 && p != keep2) arena.deallocate(p, bytes);
        EXPECT_EQ(arena.mappedChunks(), 2 + reserve);
        EXPECT_EQ(arena.reservedChunks(), reserve);
        // Another class takes the reserve first.
        std::vector<void*> other;
        for (std::size_t i = 0; i < std::size_t(reserve) * TileSampleArena::blocksPerChunk(3); ++i)
            other.push_back(arena.allocate(32768));
        EXPECT_EQ(arena.mappedChunks(), 2 + reserve);
        EXPECT_EQ(arena.reservedChunks(), 0);
        for (void* p : other) arena.deallocate(p, 32768);
        arena.deallocate(keep1, bytes);
        arena.deallocate(keep2, bytes);
        EXPECT_EQ(arena.mappedChunks(), reserve);
    }
}

// Beyond the reserve, freed chunks stay mapped while they are idle for less than the keeping
// time: the next allocations take them (most recent first) instead of mapping new ones, and
// they are unmapped on demand or once they have been idle long enough.
TEST(TileSampleArena, IdleChunksAreReusedThenUnmapped)
{
    const std::size_t bytes = 16384, perChunk = TileSampleArena::blocksPerChunk(2);
    auto fill = [&](TileSampleArena& arena, std::size_t chunks) {
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < chunks * perChunk; ++i) {
            blocks.push_back(arena.allocate(bytes));
            stamp(blocks.back(), bytes, i);
        }
        return blocks;
    };
    auto drop = [&](TileSampleArena& arena, const std::vector<void*>& blocks) {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_TRUE(stamped(blocks[i], bytes, i)) << i;
            arena.deallocate(blocks[i], bytes);
        }
    };
    {
        TileSampleArena arena(2, std::chrono::hours(1));
        drop(arena, fill(arena, 10));
        EXPECT_EQ(arena.mappedChunks(), 10);
        EXPECT_EQ(arena.reservedChunks(), 2);
        EXPECT_EQ(arena.idleChunks(), 8);
        // Reused: no chunk is mapped beyond the ten, and the blocks are usable.
        std::vector<void*> again = fill(arena, 7);
        EXPECT_EQ(arena.mappedChunks(), 10);
        EXPECT_EQ(arena.reservedChunks(), 0);
        EXPECT_EQ(arena.idleChunks(), 3);
        arena.unmapIdle();
        EXPECT_EQ(arena.mappedChunks(), 7);
        drop(arena, again);
        EXPECT_EQ(arena.mappedChunks(), 7);
        arena.unmapIdle();
        EXPECT_EQ(arena.mappedChunks(), 2);
    }
    {
        // Idle chunks older than the keeping time are unmapped whenever a chunk is taken or
        // given back (the sleeps are longer than the keeping time; no upper bound is assumed).
        TileSampleArena arena(1, std::chrono::milliseconds(50));
        drop(arena, fill(arena, 6));
        EXPECT_LE(arena.idleChunks(), 5);
        EXPECT_EQ(arena.mappedChunks(), 1 + arena.idleChunks());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<void*> two = fill(arena, 2);
        EXPECT_EQ(arena.idleChunks(), 0);
        EXPECT_EQ(arena.mappedChunks(), 2);
        drop(arena, two);
        EXPECT_LE(arena.idleChunks(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        drop(arena, fill(arena, 1));
        EXPECT_EQ(arena.idleChunks(), 0);
        EXPECT_EQ(arena.mappedChunks(), 1);
    }
}

// Threads allocate blocks of every class, stamp them, and hand most of them to the next
// thread, which checks and frees them: blocks go back to chunks of other threads' shards while
// those threads allocate from them. No block is handed out twice, and all memory goes back.
// Threads allocating and freeing blocks of every class, each block freed by the thread it was
// sent to; with `ahead` chunks made ahead, the arena's helper maps and populates chunks meanwhile.
void allocateAndFreeAcrossThreads(int ahead)
{
    SCOPED_TRACE(::testing::Message() << ahead << " chunks made ahead");
    // Fewer rounds where the sanitizers watch every access.
    const int kThreads = 8, kRounds = tileSamplesPooled() ? 3000 : 600;
    TileSampleArena arena(2, std::chrono::milliseconds(0), TileSampleArena::Pages::Populated, ahead);
    struct Block {
        void* p;
        std::size_t bytes;
        uint64_t name;
    };
    struct Mailbox {
        std::mutex lock;
        std::deque<Block> blocks;
    };
    std::vector<Mailbox> boxes(kThreads);
    std::atomic<int> bad{0}, finished{0};
    auto worker = [&](int t) {
        TestSupport::Random rnd(100 + t);
        std::vector<Block> mine;
        auto check = [&](const Block& b) {
            if (!stamped(b.p, b.bytes, b.name)) bad.fetch_add(1);
            arena.deallocate(b.p, b.bytes);
        };
        for (int r = 0; r < kRounds; ++r) {
            const int c = rnd.uniform(0, TileSampleArena::SizeClasses - 1);
            const std::size_t bytes = classBytes(c);
            Block b{arena.allocate(bytes), bytes, uint64_t(t) << 32 | uint64_t(r)};
            if (reinterpret_cast<uintptr_t>(b.p) % bytes != 0) bad.fetch_add(1);
            stamp(b.p, bytes, b.name);
            if (rnd.chance(0.7)) {
                std::lock_guard<std::mutex> g(boxes[(t + 1) % kThreads].lock);
                boxes[(t + 1) % kThreads].blocks.push_back(b);
            } else {
                mine.push_back(b);
            }
            if (mine.size() > 40) {
                check(mine.front());
                mine.erase(mine.begin());
            }
            std::deque<Block> received;
            {
                std::lock_guard<std::mutex> g(boxes[t].lock);
                received.swap(boxes[t].blocks);
            }
            for (const Block& x : received) check(x);
        }
        for (const Block& x : mine) check(x);
        finished.fetch_add(1);
        // Keep emptying the mailbox until every thread has stopped sending.
        while (true) {
            const bool last = finished.load() == kThreads;
            std::deque<Block> received;
            {
                std::lock_guard<std::mutex> g(boxes[t].lock);
                received.swap(boxes[t].blocks);
            }
            for (const Block& x : received) check(x);
            if (last) break;
            std::this_thread::yield();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(worker, t);
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(bad.load(), 0);
    // The chunks made ahead and not taken go with the idle ones.
    arena.unmapIdle();
    EXPECT_EQ(arena.aheadChunks(), 0);
    EXPECT_LE(arena.mappedChunks(), 2);
    EXPECT_EQ(arena.mappedChunks(), arena.reservedChunks());
}

TEST(TileSampleArena, ThreadsAllocateAndFreeAcrossThreads)
{
    for (int ahead : {0, 3}) allocateAndFreeAcrossThreads(ahead);
}

bool zeroed(const void* block, std::size_t bytes)
{
    const auto* w = static_cast<const uint64_t*>(block);
    for (std::size_t i = 0; i < bytes / 8; ++i)
        if (w[i] != 0) return false;
    return true;
}

// Pages of [start, start + bytes) that are resident now, or -1 when the kernel does not say.
long residentPages(const void* start, std::size_t bytes)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in((bytes + page - 1) / page);
    if (::mincore(const_cast<void*>(start), bytes, in.data()) != 0) return -1;
    return long(std::count_if(in.begin(), in.end(), [](unsigned char v) { return (v & 1) != 0; }));
}

bool hugePagesAlways()
{
    std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(f, line) && line.find("[always]") != std::string::npos;
}

// Fresh chunks in every way of bringing in their pages: every block of every class reads zero
// when first handed out and keeps what is written into it, across the populating windows and
// chunks. Populated chunks hold the window of pages ahead of the blocks handed out (where the
// kernel can populate), and no more than that while huge pages are not forced on everything.
TEST(TileSampleArena, FreshChunksAreZeroAndUsableInEveryPageForm)
{
    if (!tileSamplesPooled()) GTEST_SKIP() << "the arena's own chunks are not checked under the sanitizers";
    using Pages = TileSampleArena::Pages;
    for (Pages pages : {Pages::Lazy, Pages::Populated, Pages::Huge}) {
        SCOPED_TRACE(int(pages));
        for (int c = 0; c < TileSampleArena::SizeClasses; ++c) {
            SCOPED_TRACE(c);
            const std::size_t bytes = classBytes(c);
            TileSampleArena arena(0, std::chrono::milliseconds(0), pages);
            void* first = arena.allocate(bytes);
            const auto* chunk = reinterpret_cast<const unsigned char*>(reinterpret_cast<uintptr_t>(first) & ~uintptr_t(kChunk - 1));
            if (pages == Pages::Populated && c == 0) {
                const long window = residentPages(chunk + bytes, TileSampleArena::PopulateWindow - bytes);
                const long page = ::sysconf(_SC_PAGESIZE);
                void* test = ::mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                ASSERT_NE(test, MAP_FAILED);
                const bool kernelPopulates = TileSampleArena::populatePages(test, std::size_t(page));
                ::munmap(test, kChunk);
                if (kernelPopulates && window >= 0) {
                    EXPECT_EQ(window, long((TileSampleArena::PopulateWindow - bytes) / std::size_t(page)));
                    if (!hugePagesAlways()) {
                        EXPECT_EQ(residentPages(chunk + TileSampleArena::PopulateWindow,
                                                kChunk - TileSampleArena::PopulateWindow), 0);
                    }
                }
            }
            const std::size_t count = 2 * TileSampleArena::blocksPerChunk(c) + 1;
            std::vector<void*> blocks{first};
            for (std::size_t i = 1; i < count; ++i) blocks.push_back(arena.allocate(bytes));
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_TRUE(zeroed(blocks[i], bytes)) << i;
                stamp(blocks[i], bytes, i);
            }
            for (std::size_t i = 0; i < count; ++i) EXPECT_TRUE(stamped(blocks[i], bytes, i)) << i;
            EXPECT_EQ(arena.mappedChunks(), 3);
            for (void* p : blocks) arena.deallocate(p, bytes);
            EXPECT_EQ(arena.mappedChunks(), 0);
        }
    }
}

// A kernel that cannot populate (or a populating call that fails for want of memory): each
// fresh chunk asks once, then its pages come in as they are written; blocks are zero and usable.
std::atomic<int> g_populateCalls{0};
bool failingPopulator(void*, std::size_t) noexcept
{
    g_populateCalls.fetch_add(1);
    return false;
}

TEST(TileSampleArena, AFailedPopulationFallsBackToPagesOnFirstTouch)
{
    TileSampleArena arena(1);
    arena.setPagePopulator(&failingPopulator);
    g_populateCalls = 0;
    const std::size_t bytes = 16384, count = 3 * TileSampleArena::blocksPerChunk(2);
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        blocks.push_back(arena.allocate(bytes));
        EXPECT_TRUE(zeroed(blocks.back(), bytes)) << i;
        stamp(blocks.back(), bytes, i);
    }
    EXPECT_EQ(arena.mappedChunks(), 3);
    EXPECT_EQ(g_populateCalls.load(), 3);
    for (std::size_t i = 0; i < count; ++i) EXPECT_TRUE(stamped(blocks[i], bytes, i)) << i;
    for (void* p : blocks) arena.deallocate(p, bytes);
    // The reserve's chunk is used again without populating it afresh.
    void* again = arena.allocate(bytes);
    stamp(again, bytes, 5);
    EXPECT_TRUE(stamped(again, bytes, 5));
    arena.deallocate(again, bytes);
    EXPECT_EQ(g_populateCalls.load(), 3);
}

// Fresh chunks made ahead by the arena's helper (and, for comparison, with the helper switched
// off by PixelPathOptions::chunksPopulatedAhead): across three chunks of every class every block
// reads zero when handed out and keeps what is written into it, the same on both paths. With the
// helper the chunks taken after the first are already resident whole (where the kernel can
// populate), the helper keeps its count of ready chunks and no more, and unmapIdle gives them
// back and stops it making new ones. A populating call that fails stops the helper after one chunk.
TEST(TileSampleArena, ChunksMadeAheadAreZeroUsableAndGivenBack)
{
    if (!tileSamplesPooled()) GTEST_SKIP() << "the arena's own chunks are not checked under the sanitizers";
    const long page = ::sysconf(_SC_PAGESIZE);
    bool kernelPopulates = false;
    {
        void* test = ::mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(test, MAP_FAILED);
        kernelPopulates = TileSampleArena::populatePages(test, std::size_t(page));
        ::munmap(test, kChunk);
    }
    constexpr int kAhead = 2;
    struct Case {
        bool ahead;
        bool failing;
    };
    for (const Case k : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "ahead " << k.ahead << " failing " << k.failing);
        pixelPathOptions.change([&](PixelPathOptions& o) { o.chunksPopulatedAhead = k.ahead; });
        for (int c = 0; c < TileSampleArena::SizeClasses; ++c) {
            SCOPED_TRACE(c);
            const std::size_t bytes = classBytes(c);
            TileSampleArena arena(0, std::chrono::milliseconds(0), TileSampleArena::Pages::Populated, kAhead);
            if (k.failing) arena.setPagePopulator(&failingPopulator);
            const std::size_t perChunk = TileSampleArena::blocksPerChunk(c), count = 2 * perChunk + 1;
            std::vector<void*> blocks;
            for (std::size_t i = 0; i < count; ++i) {
                if (i % perChunk == 0) arena.waitForAhead();
                void* b = arena.allocate(bytes);
                if (i % perChunk == 0 && i > 0 && k.ahead && !k.failing && kernelPopulates) {
                    const auto* chunk = reinterpret_cast<const unsigned char*>(reinterpret_cast<uintptr_t>(b) & ~uintptr_t(kChunk - 1));
                    EXPECT_EQ(residentPages(chunk, kChunk), long(kChunk / std::size_t(page))) << i;
                }
                EXPECT_TRUE(zeroed(b, bytes)) << i;
                stamp(b, bytes, i);
                blocks.push_back(b);
            }
            for (std::size_t i = 0; i < count; ++i) EXPECT_TRUE(stamped(blocks[i], bytes, i)) << i;
            arena.waitForAhead();
            const int64_t ready = !k.ahead ? 0 : k.failing ? 0 : kAhead;
            if (k.failing) {
                EXPECT_LE(arena.aheadChunks(), 1);
            } else {
                EXPECT_EQ(arena.aheadChunks(), ready);
            }
            EXPECT_EQ(arena.mappedChunks(), 3 + arena.aheadChunks());
            for (void* p : blocks) arena.deallocate(p, bytes);
            EXPECT_EQ(arena.mappedChunks(), arena.aheadChunks());
            arena.unmapIdle();
            arena.waitForAhead();
            EXPECT_EQ(arena.aheadChunks(), 0);
            EXPECT_EQ(arena.mappedChunks(), 0);
        }
    }
    pixelPathOptions.change([&](PixelPathOptions& o) { o.chunksPopulatedAhead = true; });
}

std::atomic<int> g_reports{0};
void countReport(const char*, std::size_t) { g_reports.fetch_add(1); }

// With the address space capped just above what the process uses, chunks run out: the
// failure is reported once per failed allocation and thrown as std::bad_alloc, and the
// arena keeps working with the blocks it has.
TEST(TileSampleArena, RunningOutOfMemoryReportsAndThrows)
{
    if (!tileSamplesPooled()) GTEST_SKIP() << "the sanitizers reserve the address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto body = [] {
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        if (pages <= 0) std::_Exit(2);
        const rlim_t cap = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
        rlimit lim{cap, cap};
        if (::setrlimit(RLIMIT_AS, &lim) != 0) std::_Exit(3);
        setOutOfMemoryReporter(&countReport);
        TileSampleArena arena(0);
        std::vector<void*> blocks;
        blocks.reserve(1 << 16);
        bool threw = false;
        try {
            for (int i = 0; i < (1 << 16); ++i) blocks.push_back(arena.allocate(16384));
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        if (!threw || blocks.empty() || g_reports.load() != 1) std::_Exit(4);
        // Blocks given back are handed out again without a new chunk.
        arena.deallocate(blocks.back(), 16384);
        blocks.pop_back();
        void* again = arena.allocate(16384);
        stamp(again, 16384, 1);
        arena.deallocate(again, 16384);
        for (void* p : blocks) arena.deallocate(p, 16384);
        std::_Exit(arena.mappedChunks() == 0 ? 0 : 5);
    };
    EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
}

// Blocks of every class handed out from several threads (so from several shards and chunks)
// and given back at once in a shuffled order, in batches of any length (more than 16 chunks in
// one), chained chunk by chunk and sorted as before (PixelPathOptions::chainedRelease false):
// every chunk is wholly free again (so in the reserve or unmapped) and the same number of blocks
// fits in the chunks that are left, so the memory given back is used again; blocks handed out
// afterwards are distinct and keep what is written into them.
TEST(TileSampleArena, ManyBlocksGivenBackAtOnceAreUsedAgain)
{
    TileSampleArena arena(64);
    TestSupport::Random rnd(77);
    struct Block {
        void* p;
        std::size_t bytes;
    };
    for (int round = 0; round < 6; ++round) {
        pixelPathOptions.change([&](PixelPathOptions& o) { o.chainedRelease = round % 2 == 0; });
        std::vector<Block> blocks;
        std::mutex lock;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int c = 0; c < TileSampleArena::SizeClasses; ++c)
                    for (int i = 0; i < 300 - 50 * c; ++i) {
                        Block b{arena.allocate(classBytes(c)), classBytes(c)};
                        stamp(b.p, b.bytes, uint64_t(t * 1000 + c * 100 + i));
                        std::lock_guard<std::mutex> g(lock);
                        blocks.push_back(b);
                    }
            });
        for (std::thread& th : threads) th.join();
        const int64_t mapped = arena.mappedChunks();
        for (std::size_t i = blocks.size(); i > 1; --i) std::swap(blocks[i - 1], blocks[std::size_t(rnd.uniform(0, int(i) - 1))]);
        std::vector<void*> pointers;
        for (const Block& b : blocks) pointers.push_back(b.p);
        for (std::size_t at = 0; at < pointers.size();) {
            const int n = std::min(int(pointers.size() - at), rnd.uniform(1, 70));
            arena.deallocateMany(pointers.data() + at, n);
            at += std::size_t(n);
        }
        EXPECT_EQ(arena.mappedChunks(), arena.reservedChunks());
        EXPECT_LE(arena.mappedChunks(), mapped);
        // Taken again on one thread: no chunk beyond those mapped before.
        std::vector<Block> again;
        for (const Block& b : blocks) again.push_back({arena.allocate(b.bytes), b.bytes});
        EXPECT_LE(arena.mappedChunks(), mapped);
        for (std::size_t i = 0; i < again.size(); ++i) stamp(again[i].p, again[i].bytes, uint64_t(i));
        for (std::size_t i = 0; i < again.size(); ++i) EXPECT_TRUE(stamped(again[i].p, again[i].bytes, uint64_t(i))) << i;
        for (const Block& b : again) arena.deallocate(b.p, b.bytes);
        EXPECT_EQ(arena.mappedChunks(), arena.reservedChunks());
    }
    pixelPathOptions.change([&](PixelPathOptions& o) { o.chainedRelease = true; });
}

// The process-wide pool behind the tiles: every element size gets cache-line aligned samples
// (sizes without a class from posix_memalign), and the memory of a dropped channel goes back.
TEST(TileMemory, TilesOfEveryElementSizeAreAlignedAndUsable)
{
    for (int e : {1, 2, 3, 4, 8, 12, 16, 24}) {
        SCOPED_TRACE(e);
        std::vector<TilePtr> tiles;
        for (int i = 0; i < 70; ++i) {
            tiles.emplace_back(new TileDescriptor(e));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(tiles.back()->data()) % 64, 0u);
            stamp(tiles.back()->data(), std::size_t(e) * TileDescriptor::Elements / 8 * 8, uint64_t(i));
        }
        for (int i = 0; i < 70; ++i)
            EXPECT_TRUE(stamped(tiles[i]->data(), std::size_t(e) * TileDescriptor::Elements / 8 * 8, uint64_t(i)));
    }
    unsigned char* odd = allocateTileSamples(12288);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(odd) % 64, 0u);
    freeTileSamples(odd, 12288);
}

TEST(TileMemory, ADroppedChannelGivesItsChunksBack)
{
    if (!tileSamplesPooled()) GTEST_SKIP() << "tiles come from posix_memalign under the sanitizers";
    {
        // The channel's flat start is the cached zero tile, which outlives the channel: make it first.
        DataChannel warm(ISize(64, 64), TypeUInt16);
    }
    const int64_t before = tileSampleChunks();
    {
        // 4096 x 4096 16-bit of distinct samples: 4096 tiles of 8 KiB, at least 16 chunks.
        DataChannel channel(ISize(4096, 4096), TypeUInt16);
        std::vector<uint16_t> row(4096);
        for (int y = 0; y < 4096; ++y) {
            for (int x = 0; x < 4096; ++x) row[std::size_t(x)] = uint16_t(x * 7 + y);
            setData(channel, IRect(0, y, 4096, y + 1), row.data(), 8192);
        }
        EXPECT_GE(tileSampleChunks(), 16);
    }
    // Chunks that held other tiles before stay; of the new ones at most the pool's reserve of
    // four does once the idle ones are unmapped.
    releaseIdleTileSamples();
    EXPECT_LE(tileSampleChunks(), before + 4);
}

// A channel whose every tile the worker pool has written, of `size` samples of `type`.
DataChannel* writtenChannel(ISize size, int type, uint64_t name)
{
    auto* c = new DataChannel(size, type);
    const std::size_t bytes = std::size_t(c->elementSize()) * TileDescriptor::Elements;
    parallelRanges(c->tileCount(), 4, 256, [&](int64_t b, int64_t e) {
        const DataChannel::ReleaseBatch releases;
        for (int64_t n = b; n < e; ++n) {
            DataChannel::TileReadWrite w(c, int(n), DataChannel::TileReadWrite::LazyCheck,
                                         DataChannel::TileReadWrite::OverwriteAll);
            stamp(w.data(), bytes, name + uint64_t(n));
        }
    });
    return c;
}

DataChannel* writtenChannel(int side, int type, uint64_t name) { return writtenChannel(ISize(side, side), type, name); }

bool holdsStamps(const DataChannel& c, uint64_t name)
{
    const std::size_t bytes = std::size_t(c.elementSize()) * TileDescriptor::Elements;
    for (int n = 0; n < c.tileCount(); ++n) {
        DataChannel::TileReadOnly r(&c, n);
        if (!stamped(r.data(), bytes, name + uint64_t(n))) return false;
    }
    return true;
}

// Dropping a channel releases its tiles before the destructor returns, on the worker pool for
// large channels (in parts) or one by one as before (PixelPathOptions::pooledRelease false), their
// memory given back in batches or block by block (PixelPathOptions::freeBatches false), on 1
// and 5 threads: tiles that another channel shares stay whole and alive (every stamp intact, one
// handle left), every tile made is destroyed, and channels made and dropped over and over take no
// more memory than the first ones did. Channels of 1, 2, 63, 64, 65, 127 and 129 tiles across
// (the pool takes those of 256 tiles or more), of 8-bit, 16-bit and float samples, dropped while
// another thread's calls keep the pool busy and from inside a part of a call.
TEST(TileMemory, DroppedChannelsReleaseTheirTilesAtOnceOnAnyNumberOfThreads)
{
    const int saved = workThreadCount();
    {
        DataChannel warm(ISize(64, 64), TypeUInt8);  // the cached zero tiles outlive the channels
        DataChannel warm16(ISize(64, 64), TypeUInt16);
        DataChannel warmF(ISize(64, 64), TypeFloat);
    }
    std::atomic<bool> busy{true};
    std::atomic<int64_t> busyItems{0};
    std::thread other([&] {
        while (busy.load()) parallelFor(64, [&](int64_t) { busyItems.fetch_add(1); });
    });
#ifdef __SANITIZE_THREAD__
    const std::vector<int> across = {1, 2, 63, 64, 65};
#else
    const std::vector<int> across = {1, 2, 63, 64, 65, 127, 129};
#endif
    uint64_t name = 1;
    for (bool pooled : {true, false})
        for (bool batched : {true, false})
            for (int threads : {1, 5}) {
                pixelPathOptions.change([&](PixelPathOptions& o) {
                    o.pooledRelease = pooled;
                    o.freeBatches = batched;
                });
                setWorkThreadCount(threads);
                for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
                    for (int a : across) {
                        const std::string what = std::string(pooled ? "pooled " : "one by one ") +
                                                 (batched ? "batched " : "") + std::to_string(threads) +
                                                 " threads, type " + std::to_string(type) + ", " + std::to_string(a);
                        const int64_t live = TileDescriptor::liveCount();
                        // Half the tiles shared with a copy that outlives the channel.
                        DataChannel* c = writtenChannel(a * 64, type, name);
                        DataChannel copy(ISize(a * 64, a * 64), type);
                        for (int n = 0; n < c->tileCount(); n += 2) copy.tileCopy(n, *c, n);
                        delete c;
                        for (int n = 0; n < copy.tileCount(); n += 2) {
                            DataChannel::TileReadOnly r(&copy, n);
                            ASSERT_TRUE(stamped(r.data(), std::size_t(copy.elementSize()) * TileDescriptor::Elements,
                                                name + uint64_t(n)))
                                << what << " tile " << n;
                            EXPECT_EQ(r.tile()->refCount(), 1) << what;
                        }
                        EXPECT_EQ(TileDescriptor::liveCount(), live + (copy.tileCount() + 1) / 2) << what;
                        name += 1u << 20;
                    }
                // Made and dropped over and over (a channel of 4096 tiles, 16 chunks, and one dropped
                // inside a part of a call): the chunks of the first round are enough for every other
                // (give or take a chunk a shard, as the threads' shares of the tiles change).
                const int64_t live = TileDescriptor::liveCount();
                int64_t chunks = 0;
#ifdef __SANITIZE_THREAD__
                const int rounds = 2, side = 1024;
#else
                const int rounds = 8, side = 4096;
#endif
                for (int round = 0; round < rounds; ++round) {
                    DataChannel* c = writtenChannel(side, TypeUInt16, name);
                    EXPECT_TRUE(holdsStamps(*c, name));
                    delete c;
                    parallelFor(2, [&](int64_t i) {
                        if (i == 0) delete writtenChannel(1300, TypeUInt8, name);
                    });
                    EXPECT_EQ(TileDescriptor::liveCount(), live);
                    if (round == 0) chunks = tileSampleChunks();
                    EXPECT_LE(tileSampleChunks(), chunks + TileSampleArena::Shards) << round;
                }
            }
    pixelPathOptions.change([&](PixelPathOptions& o) {
        o.pooledRelease = true;
        o.freeBatches = true;
    });
    busy.store(false);
    other.join();
    EXPECT_GT(busyItems.load(), 0);
    setWorkThreadCount(saved);
}

// Tiles a thread holds in a thread-local object made before its first tile: dropped, and one
// more made and dropped, by thread-exit code that runs after the descriptor cache has been
// given back.
struct LateTiles {
    std::vector<TilePtr> tiles;
    ~LateTiles()
    {
        tiles.clear();
        TilePtr late(TileDescriptor::make(2));
        std::memset(late->data(), 7, 2 * TileDescriptor::Elements);
    }
};
thread_local LateTiles t_lateTiles;

// Tile descriptors come from the descriptor pool, or from the heap with it switched off
// (PixelPathOptions::pooledDescriptors false, the path before): over channels of 1, 2, 63, 64,
// 65, 127 and 129 tiles across (4 down, partial edge tiles; the worker pool drops those of 256
// tiles or more) of every sample type, made on 1 and 5 threads and dropped on the caller, inside
// a part of a call or on a thread of their own that then ends (each under either setting, so
// that tiles go back where they came from), while another thread keeps the pool busy: tiles
// another channel shares stay whole with one handle, every tile is destroyed once (the live
// count, and no descriptor handed to two live tiles), and a thread's cached slots go back to
// the pool when it ends, also after its thread-exit code dropped tiles. Made and dropped over and
// over, and on threads that come and go, channels take no more slots than the first ones did.
TEST(TileMemory, PooledDescriptorsAreDestroyedOnceAndReusedOnAnyThread)
{
    const int saved = workThreadCount();
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat, TypeDouble})
        DataChannel warm(ISize(64, 64), type);  // the cached zero tiles outlive the channels
    bool poolBuilt;
    {
        TilePtr probe(TileDescriptor::make(1));
        poolBuilt = probe->pooledSlot();
    }
    std::atomic<bool> busy{true};
    std::atomic<int64_t> busyItems{0};
    std::thread other([&] {
        while (busy.load()) parallelFor(64, [&](int64_t) { busyItems.fetch_add(1); });
    });
#ifdef __SANITIZE_THREAD__
    const std::vector<int> across = {1, 2, 63, 64, 65, 129};
#else
    const std::vector<int> across = {1, 2, 63, 64, 65, 127, 129};
#endif
    const int64_t baseLive = TileDescriptor::liveCount();
    uint64_t name = 1;
    int round = 0;
    for (bool pooled : {true, false})
        for (int threads : {1, 5}) {
            setWorkThreadCount(threads);
            std::vector<std::unique_ptr<DataChannel>> copies;
            for (int type : {TypeUInt8, TypeUInt16, TypeFloat, TypeDouble})
                for (int a : across) {
                    const int how = round++ % 6;
                    const std::string what = std::string(pooled ? "pooled " : "heap ") + std::to_string(threads) +
                                             " threads, type " + std::to_string(type) + ", " + std::to_string(a) +
                                             " across, drop " + std::to_string(how);
                    pixelPathOptions.change([&](PixelPathOptions& o) { o.pooledDescriptors = pooled; });
                    const int64_t live = TileDescriptor::liveCount();
                    const ISize size(a * 64 - 7, 4 * 64 - 33);
                    DataChannel* c = writtenChannel(size, type, name);
                    auto copy = std::make_unique<DataChannel>(size, type);
                    for (int n = 0; n < c->tileCount(); n += 2) copy->tileCopy(n, *c, n);
                    for (int n = 0; n < c->tileCount(); ++n) {
                        DataChannel::TileReadOnly r(c, n);
                        ASSERT_EQ(r.tile()->pooledSlot(), pooled && poolBuilt) << what;
                    }
                    if (how & 1) pixelPathOptions.change([&](PixelPathOptions& o) { o.pooledDescriptors = !pooled; });
                    if (how / 2 == 0) {
                        delete c;
                    } else if (how / 2 == 1) {
                        parallelFor(2, [&](int64_t i) {
                            if (i == 0) delete c;
                        });
                    } else {
                        std::thread([&] { delete c; }).join();
                    }
                    pixelPathOptions.change([&](PixelPathOptions& o) { o.pooledDescriptors = pooled; });
                    for (int n = 0; n < copy->tileCount(); n += 2) {
                        DataChannel::TileReadOnly r(copy.get(), n);
                        ASSERT_TRUE(stamped(r.data(), std::size_t(copy->elementSize()) * TileDescriptor::Elements,
                                            name + uint64_t(n)))
                            << what << " tile " << n;
                        EXPECT_EQ(r.tile()->refCount(), 1) << what;
                    }
                    EXPECT_EQ(TileDescriptor::liveCount(), live + (copy->tileCount() + 1) / 2) << what;
                    copies.push_back(std::move(copy));
                    name += 1u << 20;
                }
            // No two live tiles share a descriptor (a slot given back twice would be handed out twice).
            std::vector<const TileDescriptor*> seen;
            for (const auto& copy : copies)
                for (int n = 0; n < copy->tileCount(); n += 2) seen.push_back(DataChannel::TileReadOnly(copy.get(), n).tile());
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
            copies.clear();
            EXPECT_EQ(TileDescriptor::liveCount(), baseLive);
        }
    pixelPathOptions.change([&](PixelPathOptions& o) { o.pooledDescriptors = true; });
    setWorkThreadCount(5);

    // Over and over: a channel made on the pool and dropped on the caller or inside a part, and
    // threads that make tiles of their own, drop tiles the pool made and end with slots cached.
#ifdef __SANITIZE_THREAD__
    const int rounds = 3, side = 1024, visitors = 3;
#else
    const int rounds = 8, side = 2048, visitors = 8;
#endif
    int64_t firstSlots = 0;
    for (int r = 0; r < rounds; ++r) {
        DataChannel* c = writtenChannel(side, TypeUInt8, name);
        EXPECT_TRUE(holdsStamps(*c, name));
        if (r & 1)
            delete c;
        else
            parallelFor(2, [&](int64_t i) {
                if (i == 0) delete c;
            });
        for (int v = 0; v < visitors; ++v) {
            // Fewer than 256 tiles: dropped on the visiting thread itself.
            DataChannel* theirs = writtenChannel(300 + 64 * v, TypeUInt16, name);
            const int theirTiles = theirs->tileCount();
            const int64_t freeBefore = TileDescriptor::pooledFreeSlots() - TileDescriptor::descriptorSlots();
            int cached = 0;
            std::thread([&] {
                LateTiles& late = t_lateTiles;  // made before this thread's first tile
                {
                    DataChannel mine(ISize(640, 640), TypeFloat);
                    for (int n = 0; n < mine.tileCount(); ++n) {
                        DataChannel::TileReadWrite w(&mine, n, DataChannel::TileReadWrite::LazyCheck,
                                                     DataChannel::TileReadWrite::OverwriteAll);
                        std::memset(w.data(), 1, 4 * TileDescriptor::Elements);
                    }
                }
                late.tiles.push_back(TilePtr(TileDescriptor::make(1)));
                late.tiles.push_back(TilePtr(DataChannel::TileReadOnly(theirs, 0).tile()));
                delete theirs;
                late.tiles.push_back(TilePtr(TileDescriptor::make(1)));
                cached = TileDescriptor::threadCachedSlots();
            }).join();
            // The ended thread took slots only for tiles it dropped again, and gave back those
            // of the pool threads' tiles: its cache went back to the pool, then the late tiles.
            if (poolBuilt) {
                EXPECT_GT(cached, 0);
                EXPECT_EQ(TileDescriptor::pooledFreeSlots() - TileDescriptor::descriptorSlots(), freeBefore + theirTiles)
                    << r << " " << v;
            }
        }
        EXPECT_EQ(TileDescriptor::liveCount(), baseLive) << r;
        // The slots of the first round suffice, give or take what the threads' caches hold
        // (at most 128 a thread) and a slab.
        if (r == 0) firstSlots = TileDescriptor::descriptorSlots();
        EXPECT_LE(TileDescriptor::descriptorSlots(), firstSlots + 4096) << r;
        name += 1u << 20;
    }
    busy.store(false);
    other.join();
    EXPECT_GT(busyItems.load(), 0);
    setWorkThreadCount(saved);
}


// The tile memory's lock: eight threads that add to one plain counter under it, some of them
// holding it across a yield, lose no addition.
TEST(TileMemoryLock, HoldersExcludeEachOther)
{
    TileMemoryLock lock;
    int64_t counter = 0;  // guarded by `lock` only
    const int kThreads = 8, kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                std::lock_guard<TileMemoryLock> guard(lock);
                const int64_t seen = counter;
                if ((r + t) % 512 == 0) std::this_thread::yield();
                counter = seen + 1;
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(counter, int64_t(kThreads) * kRounds);
}

// The sample of channel `name` at (x, y) as the element of `es` bytes whose bytes `fillSample`
// writes; tiles of every third tile column from the second hold one value (single-value tiles).
void fillSample(unsigned char* out, int es, uint64_t name, int x, int y)
{
    const bool flat = (x >> 6) % 3 == 1;
    const uint64_t v = (flat ? name * 977 + uint64_t(y >> 6) : name * 0x9E3779B97F4A7C15ull + uint64_t(y) * 4099 + uint64_t(x)) |
                       0x0101010101010101ull;
    if (es == 4) {
        const float f = float(v % 100003) / 100003.0f;  // a float sample, as a float channel holds
        std::memcpy(out, &f, 4);
    } else {
        std::memcpy(out, &v, std::size_t(es));
    }
}

std::vector<unsigned char> expectedRows(ISize size, int es, uint64_t name)
{
    std::vector<unsigned char> rows(std::size_t(size.width) * size.height * es);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) fillSample(&rows[(std::size_t(y) * size.width + x) * es], es, name, x, y);
    return rows;
}

// Writes channel `name`'s samples on the worker pool, a band of tile rows a part.
void writeChannel(DataChannel& c, uint64_t name)
{
    const ISize size = c.size();
    const int es = c.elementSize();
    parallelRanges(c.tilesDown(), 1, 1, [&](int64_t b, int64_t e) {
        const DataChannel::ReleaseBatch releases;
        const int top = int(b) * 64, bottom = std::min(size.height, int(e) * 64);
        std::vector<unsigned char> band(std::size_t(size.width) * (bottom - top) * es);
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < size.width; ++x)
                fillSample(&band[(std::size_t(y - top) * size.width + x) * es], es, name, x, y);
        setData(c, IRect(0, top, size.width, bottom), band.data(), unsigned(size.width * es));
    });
}

bool holdsRows(const DataChannel& c, const std::vector<unsigned char>& rows)
{
    const ISize size = c.size();
    std::vector<unsigned char> got(rows.size());
    getData(c, IRect(0, 0, size.width, size.height), got.data(), unsigned(size.width * c.elementSize()));
    return got == rows;
}

// Channels made, shared, written again and dropped: of 8-bit, 16-bit and float samples, 1, 2, 63, 64, 65, 127,
// 129 and 1030 samples a side (the largest dropped on the worker pool), some tiles single-valued,
// written on 1 and 5 threads; a copy shares every tile and is then written over (copy on write:
// fresh tiles for the copy, the original's samples intact), and the original is dropped on
// another thread than the one that made its tiles, the copy's sharer inside a part of a call.
// Every sample reads back as written and every tile made is destroyed (but for the tiles the
// single-value cache took).
TEST(TileMemory, ChannelsKeepSamplesAndLifetimes)
{
    const int saved = workThreadCount();
    {
        DataChannel warm(ISize(64, 64), TypeUInt8);  // the cached zero tiles outlive the channels
        DataChannel warm16(ISize(64, 64), TypeUInt16);
        DataChannel warmF(ISize(64, 64), TypeFloat);
    }
    const std::vector<int> sides = {1, 2, 63, 64, 65, 127, 129, 1030};  // 1030: dropped on the pool
    uint64_t name = 7;
    for (int threads : {1, 5}) {
        setWorkThreadCount(threads);
        for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
            for (int side : sides) {
                const std::string what = std::to_string(threads) + " threads, type " + std::to_string(type) +
                                         ", side " + std::to_string(side);
                const int64_t live = TileDescriptor::liveCount();
                const int entries = MonotoneCache::entryCount();
                const ISize size(side, side);
                auto* original = new DataChannel(size, type);
                const int es = original->elementSize();
                writeChannel(*original, name);
                const std::vector<unsigned char> first = expectedRows(size, es, name);
                ASSERT_TRUE(holdsRows(*original, first)) << what;
                DataChannel copy(*original);
                writeChannel(copy, name + 1);
                const std::vector<unsigned char> second = expectedRows(size, es, name + 1);
                EXPECT_TRUE(holdsRows(*original, first)) << what;
                EXPECT_TRUE(holdsRows(copy, second)) << what;
                // A third channel shares the copy's tiles, then the original goes on a thread
                // of its own.
                DataChannel third(copy);
                std::thread([&] { delete original; }).join();
                EXPECT_TRUE(holdsRows(third, second)) << what;
                parallelFor(2, [&](int64_t i) {
                    if (i == 1) third = DataChannel();
                });
                EXPECT_TRUE(holdsRows(copy, second)) << what;
                copy = DataChannel();
                // Only the single-value cache's new tiles outlive the channels.
                EXPECT_EQ(TileDescriptor::liveCount() - live, int64_t(MonotoneCache::entryCount() - entries)) << what;
                name += 2;
            }
    }
    setWorkThreadCount(saved);
}
}  // namespace

}  // namespace TileMemoryTestLocal

namespace TileMemoryTestLocal {

// Writers inside one release batch, with the batch's handle taken as proof that a tile is shared
// (PixelPathOptions::batchHeldShared) and with the counter read on every open (the path before):
// a tile that the batch holds a handle of is still copied before it is written, whether the writer
// overwrites it or keeps its samples. Fresh channels (every slot the zero tile, which the batch
// takes at the first write) and a copy sharing every tile with its original, written tile by tile
// in one batch: the zero tile and the original stay as they were, each written tile holds exactly
// what was written over what it held, and both settings give the same bits; 8-bit, 16-bit and
// float samples, 1, 63, 64, 65 and 130 samples a side.
TEST(TileMemory, WritersInABatchCopyEveryTileTheBatchHolds)
{
    const auto restore = [] { pixelPathOptions.change([](PixelPathOptions& o) { o.batchHeldShared = true; }); };
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
        for (int side : {1, 63, 64, 65, 130}) {
            std::vector<std::vector<unsigned char>> results[2];
            for (bool held : {false, true}) {
                pixelPathOptions.change([held](PixelPathOptions& o) { o.batchHeldShared = held; });
                const ISize size(side, side);
                DataChannel a(size, type), b(size, type), original(size, type);
                const int es = a.elementSize();
                const std::size_t rowBytes = std::size_t(side) * std::size_t(es);
                std::vector<unsigned char> rows(rowBytes * std::size_t(side));
                for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<unsigned char>(i * 31 + 7);
                if (type == TypeFloat)
                    for (std::size_t i = 0; i < rows.size() / 4; ++i) {
                        const float v = float(i % 1000) * 0.25f;
                        std::memcpy(&rows[i * 4], &v, 4);
                    }
                setData(original, IRect(0, 0, side, side), rows.data(), unsigned(rowBytes));
                DataChannel copy(original);  // shares every tile
                {
                    const DataChannel::ReleaseBatch releases;
                    for (DataChannel* c : {&a, &b, &copy})
                        for (int n = 0; n < c->tileCount(); ++n) {
                            // Even tiles overwritten whole, odd ones changed in their first sample.
                            const bool whole = n % 2 == 0;
                            DataChannel::TileReadWrite w(c, n, DataChannel::TileReadWrite::LazyCheck,
                                                         whole ? DataChannel::TileReadWrite::OverwriteAll
                                                               : DataChannel::TileReadWrite::KeepSamples);
                            ASSERT_NE(w.data(), nullptr);
                            const std::size_t bytes = std::size_t(es) * TileDescriptor::Elements;
                            if (whole) std::memset(w.data(), 0x5A + n, bytes);
                            else std::memset(w.data(), 0xA5, std::size_t(es));
                        }
                }
                DataChannel zero(size, type);
                std::vector<unsigned char> got(rows.size()), zeros(rows.size(), 0);
                getData(zero, IRect(0, 0, side, side), got.data(), unsigned(rowBytes));
                EXPECT_EQ(got, zeros) << "the zero tile was written, type " << type << ", side " << side << ", held " << held;
                getData(original, IRect(0, 0, side, side), got.data(), unsigned(rowBytes));
                EXPECT_EQ(got, rows) << "the copy's sharer was written, type " << type << ", side " << side << ", held " << held;
                for (DataChannel* c : {&a, &b, &copy}) {
                    getData(*c, IRect(0, 0, side, side), got.data(), unsigned(rowBytes));
                    // Each odd tile's first sample and every even tile's samples as written; the
                    // rest of an odd tile kept (zero, or the original's samples for the copy).
                    const std::vector<unsigned char>& under = c == &copy ? rows : zeros;
                    for (int y = 0; y < side; ++y)
                        for (int x = 0; x < side; ++x) {
                            const int n = (y / 64) * c->tilesAcross() + x / 64;
                            const bool first = x % 64 == 0 && y % 64 == 0;
                            for (int k = 0; k < es; ++k) {
                                const std::size_t at = std::size_t(y) * rowBytes + std::size_t(x) * std::size_t(es) + std::size_t(k);
                                const unsigned char want = n % 2 == 0 ? static_cast<unsigned char>(0x5A + n)
                                                                      : first ? static_cast<unsigned char>(0xA5) : under[at];
                                ASSERT_EQ(got[at], want) << "type " << type << ", side " << side << ", held " << held << " at " << x << ", " << y;
                            }
                        }
                    results[held ? 1 : 0].push_back(got);
                }
            }
            EXPECT_EQ(results[0], results[1]) << "type " << type << ", side " << side;
        }
    restore();
}

}  // namespace TileMemoryTestLocal
