#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <new>
#include <thread>

#include <QObject>

#include "datastorage/foundation/Allocation.h"
#include "datastorage/foundation/RefCounted.h"
#include "datastorage/foundation/SignalBlocker.h"

namespace RefCountedTestLocal {

using namespace Nemro;

namespace {

struct Counted : RefCounted<> {
    static inline std::atomic<int> alive{0};
    int value = 0;
    explicit Counted(int v = 0) : value(v) { ++alive; }
    Counted(const Counted& o) : RefCounted<>(o), value(o.value) { ++alive; }
    ~Counted() override { --alive; }
};

TEST(RefCounted, CopyStartsAtZero)
{
    SmartPtr<Counted> a(new Counted(5));
    SmartPtr<Counted> b = a;
    EXPECT_EQ(a->refCount(), 2);
    Counted copy(*a);
    EXPECT_EQ(copy.refCount(), 0);
}

TEST(RefCounted, SelfAssignmentKeepsObject)
{
    const int before = Counted::alive;
    {
        SmartPtr<Counted> a(new Counted(1));
        a = a;
        EXPECT_EQ(a->refCount(), 1);
        EXPECT_EQ(a->value, 1);
    }
    EXPECT_EQ(Counted::alive, before);
}

TEST(RefCounted, ExclusiveData)
{
    SharedPtr<Counted> a(new Counted(7));
    Counted* orig = const_cast<Counted*>(a.data());
    EXPECT_EQ(a.exclusiveData(), orig);  // only owner: no copy

    SharedPtr<Counted> b = a;
    EXPECT_EQ(orig->refCount(), 2);
    Counted* mine = a.exclusiveData();
    EXPECT_NE(mine, orig);
    EXPECT_EQ(mine->refCount(), 1);
    EXPECT_EQ(b.data(), orig);
    EXPECT_EQ(orig->refCount(), 1);
    EXPECT_EQ(mine->value, 7);
}

TEST(RefCounted, HandlesReleasedConcurrentlyDestroyOnce)
{
    const int before = Counted::alive;
    for (int round = 0; round < 200; ++round) {
        SmartPtr<Counted> p(new Counted(round));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([copy = p]() mutable {
                for (int i = 0; i < 100; ++i) { SmartPtr<Counted> c = copy; c.reset(); }
            });
        p.reset();
        for (auto& t : threads) t.join();
        ASSERT_EQ(Counted::alive, before);
    }
}

TEST(SignalBlocker, NestedAndDestroyed)
{
    QObject a, b;
    {
        SignalBlocker outer(&a);
        EXPECT_TRUE(a.signalsBlocked());
        {
            SignalBlocker inner({&a, &b, nullptr});
            EXPECT_TRUE(b.signalsBlocked());
        }
        EXPECT_TRUE(a.signalsBlocked());   // inner recorded nothing for a
        EXPECT_FALSE(b.signalsBlocked());
    }
    EXPECT_FALSE(a.signalsBlocked());

    auto* c = new QObject;
    {
        SignalBlocker guard(c);
        delete c;  // guard must skip it
    }
    SUCCEED();
}

std::string g_reported;
void captureReport(const char* text, std::size_t length) { g_reported.assign(text, length); }

// Sanitizer allocators abort on a failed allocation unless told to return null: whether this
// process may ask for more than there is.
bool failedAllocationsReturn()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const char* asan = std::getenv("ASAN_OPTIONS");
    const char* tsan = std::getenv("TSAN_OPTIONS");
    return (asan && std::strstr(asan, "allocator_may_return_null=1")) ||
           (tsan && std::strstr(tsan, "allocator_may_return_null=1"));
#else
    return true;
#endif
}

TEST(Allocation, OutOfMemoryReportsFullSizeAndThrows)
{
    if (!failedAllocationsReturn()) GTEST_SKIP() << "needs allocator_may_return_null=1 in a sanitizer build";
    volatile std::size_t hugeSize = std::size_t(1) << 46;  // 64 TiB: past any real limit, beyond 32 bits
    const std::size_t huge = hugeSize;
    g_reported.reserve(128);
    auto prev = setOutOfMemoryReporter(&captureReport);
    bool thrown = false;
    try {
        void* p = ::operator new[](huge);  // called directly: a new-expression may be elided
        ::operator delete[](p);
    } catch (const std::bad_alloc&) {
        thrown = true;
    }
    setOutOfMemoryReporter(prev);
    EXPECT_TRUE(thrown);
    EXPECT_EQ(g_reported, "hostAwareAllocate( " + std::to_string(huge) + " ) : Out of Memory\n");
}

struct alignas(64) Line {
    unsigned char bytes[64];
};
Line* volatile g_lines = nullptr;

// Every throwing form of the global allocation, the over-aligned ones included (a type declared
// with an alignment above the default is allocated through those), reports the requested size
// and throws; a form that may succeed honours its alignment and is released by its delete.
TEST(Allocation, EveryFormReportsOutOfMemory)
{
    if (!failedAllocationsReturn()) GTEST_SKIP() << "needs allocator_may_return_null=1 in a sanitizer build";
    struct Form {
        const char* name;
        void* (*allocate)(std::size_t);
        void (*release)(void*);
        std::size_t alignment;
    };
    const Form forms[] = {
        {"new", [](std::size_t n) { return ::operator new(n); }, [](void* p) { ::operator delete(p); }, 1},
        {"new[]", [](std::size_t n) { return ::operator new[](n); }, [](void* p) { ::operator delete[](p); }, 1},
        {"new aligned 64", [](std::size_t n) { return ::operator new(n, std::align_val_t(64)); },
         [](void* p) { ::operator delete(p, std::align_val_t(64)); }, 64},
        {"new[] aligned 4096", [](std::size_t n) { return ::operator new[](n, std::align_val_t(4096)); },
         [](void* p) { ::operator delete[](p, std::align_val_t(4096)); }, 4096},
        {"new aligned 2", [](std::size_t n) { return ::operator new(n, std::align_val_t(2)); },
         [](void* p) { ::operator delete(p, std::align_val_t(2)); }, 2},
    };
    volatile std::size_t hugeSize = (std::size_t(1) << 46) + 3;  // 64 TiB and a few bytes
    const std::size_t huge = hugeSize;
    g_reported.reserve(128);
    for (const Form& f : forms) {
        for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(63), std::size_t(65)}) {
            void* p = f.allocate(size);
            ASSERT_NE(p, nullptr) << f.name;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % f.alignment, 0u) << f.name << " size " << size;
            std::memset(p, 0xA5, size);
            f.release(p);
        }
        g_reported.clear();
        auto prev = setOutOfMemoryReporter(&captureReport);
        bool thrown = false;
        try {
            f.release(f.allocate(huge));
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        setOutOfMemoryReporter(prev);
        EXPECT_TRUE(thrown) << f.name;
        EXPECT_EQ(g_reported, "hostAwareAllocate( " + std::to_string(huge) + " ) : Out of Memory\n") << f.name;
    }

    // A new-expression of an over-aligned type: the same report.
    g_reported.clear();
    auto prev = setOutOfMemoryReporter(&captureReport);
    bool thrown = false;
    try {
        volatile std::size_t count = huge / sizeof(Line);
        g_lines = new Line[count];  // kept in a volatile, so that the allocation cannot be elided
        delete[] g_lines;
    } catch (const std::bad_alloc&) {
        thrown = true;
    }
    setOutOfMemoryReporter(prev);
    EXPECT_TRUE(thrown);
    EXPECT_NE(g_reported.find(") : Out of Memory\n"), std::string::npos) << g_reported;
}

}  // namespace

}  // namespace RefCountedTestLocal
