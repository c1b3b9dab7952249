// The block copies of the channel on several threads against one memcpy of the same bytes.

#include "RPC/RpcCopy.h"
#include "RPC/RpcMsgPad.h"
#include "RpcTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace Nemro::RPC;

namespace {

// n bytes (not overlapping) copied like copyPayload, in pieces on copyThreads() threads, as the
// channel copies a block of contiguous rows.
struct ContiguousCopy {
    unsigned char* dst;
    const unsigned char* src;
    bool streaming;
};

void copyContiguous(void* context, std::size_t offset, std::size_t length)
{
    const ContiguousCopy& c = *static_cast<const ContiguousCopy*>(context);
    copyPayload(c.dst + offset, c.src + offset, length, c.streaming);
}

void copyBlock(unsigned char* dst, const unsigned char* src, std::size_t n, bool streaming)
{
    ContiguousCopy c{dst, src, streaming};
    runCopy(n, &copyContiguous, &c);
}

constexpr std::size_t Guard = 64;
constexpr std::size_t Area = RpcMsgPad::MaxDataSize;

std::vector<unsigned char> noise(std::size_t n, unsigned seed)
{
    std::vector<unsigned char> v(n);
    std::uint32_t x = 0x12345678u ^ seed;
    for (auto& b : v) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(x >> 24);
    }
    return v;
}

class ThreadSetting : public ::testing::Test {
protected:
    void TearDown() override { setCopyThreads(0); }
};

struct CopyCase {
    std::size_t size;
    std::size_t dstOffset;
    std::size_t srcOffset;
};

} // namespace

// Every size around the vector, piece and area borders, at aligned and misaligned addresses, with
// and without streaming stores, on one to eight threads: the bytes of one memcpy, and nothing
// written outside the destination.
TEST_F(ThreadSetting, CopyBlockGivesTheBytesOfMemcpy)
{
    const std::size_t piece = CopyPool::PieceSize;
    const std::vector<CopyCase> cases = {
        {0, 0, 0},
        {1, 0, 0},
        {63, 1, 0},
        {64, 0, 0},
        {65, 0, 63},
        {4095, 13, 1},
        {4096, 0, 0},
        {4097, 1, 1},
        {CopyPool::MinSplit - 1, 0, 0},
        {CopyPool::MinSplit, 1, 0},
        {CopyPool::MinSplit + 1, 0, 1},
        {3 * piece + 1, 63, 5},
        {Area - 1, 40, 0},
        {Area, 40, 0},
        {Area + 1, 40, 7},
        {9 * Area / 4 + 12345, 3, 17},
    };
    const std::size_t largest = 9 * Area / 4 + 12345 + 64;
    const std::vector<unsigned char> source = noise(largest, 1);
    std::vector<unsigned char> got(largest + 2 * Guard);
    std::vector<unsigned char> want(largest + 2 * Guard);
    for (const int threads : {1, 2, 3, 8}) {
        setCopyThreads(threads);
        for (const bool streaming : {false, true}) {
            for (const CopyCase& c : cases) {
                std::fill(got.begin(), got.end(), 0xA5);
                std::fill(want.begin(), want.end(), 0xA5);
                copyBlock(got.data() + Guard + c.dstOffset, source.data() + c.srcOffset, c.size,
                          streaming);
                std::memcpy(want.data() + Guard + c.dstOffset, source.data() + c.srcOffset, c.size);
                ASSERT_TRUE(got == want) << "size " << c.size << " dst+" << c.dstOffset << " src+"
                                         << c.srcOffset << " threads " << threads
                                         << (streaming ? " streaming" : "");
            }
        }
    }
}

// The pieces of a copy cover it once each, whatever its length, also past the count of pieces
// a copy can have (the pieces then grow) and from several threads at once.
TEST_F(ThreadSetting, PiecesCoverEachByteOnce)
{
    struct Ranges {
        std::mutex mutex;
        std::vector<std::pair<std::size_t, std::size_t>> seen;
    };
    const auto record = [](void* context, std::size_t offset, std::size_t length) {
        auto& r = *static_cast<Ranges*>(context);
        std::lock_guard<std::mutex> lock(r.mutex);
        r.seen.emplace_back(offset, length);
    };
    const auto covers = [](Ranges& r, std::size_t length) {
        std::sort(r.seen.begin(), r.seen.end());
        std::size_t next = 0;
        for (const auto& [offset, n] : r.seen) {
            if (offset != next || n == 0)
                return false;
            next = offset + n;
        }
        return next == length;
    };
    const std::size_t piece = CopyPool::PieceSize;
    for (const int threads : {1, 3, 8}) {
        setCopyThreads(threads);
        for (const std::size_t length :
             {std::size_t(1), CopyPool::MinSplit - 1, CopyPool::MinSplit, 5 * piece - 1, 5 * piece,
              5 * piece + 1, std::size_t(Area), (std::size_t(0xFFFF) + 1) * piece + 7}) {
            Ranges r;
            runCopy(length, record, &r);
            EXPECT_TRUE(covers(r, length)) << "length " << length << " threads " << threads;
        }
    }
    // Callers on four threads share the pool one copy at a time.
    setCopyThreads(3);
    std::vector<std::thread> callers;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                Ranges r;
                const std::size_t length = 2 * piece + std::size_t(t) * 4099 + std::size_t(i) * 131;
                runCopy(length, record, &r);
                failures[t] += !covers(r, length);
            }
        });
    }
    for (std::thread& c : callers)
        c.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// A child forked while the parent's copy threads run has none of them: its copies still
// complete, on threads of its own.
TEST_F(ThreadSetting, ForkedChildCopiesWithItsOwnThreads)
{
#if RPC_TEST_UNDER_TSAN
    GTEST_SKIP() << "ThreadSanitizer cannot start threads in the child of a process with threads";
#endif
    setCopyThreads(3);
    const std::vector<unsigned char> source = noise(Area + 3, 2);
    std::vector<unsigned char> copy(source.size());
    copyBlock(copy.data(), source.data(), source.size(), false); // starts the parent's helpers
    ASSERT_TRUE(copy == source);
    RpcTest::ForkedChild child;
    child.start([&source] {
        std::vector<unsigned char> again(source.size(), 0);
        copyBlock(again.data(), source.data(), source.size(), true);
        return again == source ? 0 : 1;
    });
    EXPECT_EQ(child.wait(), 0) << child.error();
    std::fill(copy.begin(), copy.end(), 0);
    copyBlock(copy.data(), source.data(), source.size(), true);
    EXPECT_TRUE(copy == source);
}
