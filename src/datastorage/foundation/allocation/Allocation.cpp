/*
 * Replaces the program's global operator new and delete so that heap requests made through them
 * end in malloc or posix_memalign, and releases in free. The throwing forms go through two helpers
 * that, on failure, first pass a message to the current reporter and then throw std::bad_alloc.
 * The nothrow forms return null without a report. The reporter is a process-wide atomic pointer,
 * so it can be swapped while other threads allocate.
 */
#include "datastorage/foundation/Allocation.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

namespace Nemro {
namespace {

void writeToStderr(const char* text, std::size_t length)
{
    // write may take only part of the text, so the loop goes on with the rest; an error or a zero
    // result drops what is left.
    while (length > 0) {
        const ssize_t n = ::write(2, text, length);
        if (n <= 0) return;
        text += n;
        length -= std::size_t(n);
    }
}

// Never null: setOutOfMemoryReporter turns null into the stderr writer, so reportOutOfMemory calls
// it unchecked.
std::atomic<OutOfMemoryReporter> g_reporter{&writeToStderr};

}  // namespace

OutOfMemoryReporter setOutOfMemoryReporter(OutOfMemoryReporter reporter) noexcept
{
    // The previous reporter is returned, so a caller can put it back later.
    return g_reporter.exchange(reporter ? reporter : &writeToStderr);
}

void reportOutOfMemory(std::size_t size) noexcept
{
    // On the stack, since the heap has just refused a request. With a 64-bit size the message
    // takes at most 58 characters.
    char text[80];
    const int n = std::snprintf(text, sizeof text, "hostAwareAllocate( %zu ) : Out of Memory\n", size);
    // snprintf returns the untruncated length, hence the cap at 79, which leaves out the
    // terminating zero.
    if (n > 0) g_reporter.load()(text, std::size_t(n) < sizeof text ? std::size_t(n) : sizeof text - 1);
}

}  // namespace Nemro

namespace {

void* hostAwareAllocate(std::size_t size)
{
    // malloc(0) may return null, which would pass for a failure here, so an empty request takes
    // one byte.
    void* p = std::malloc(size ? size : 1);
    if (!p) {
        Nemro::reportOutOfMemory(size);
        throw std::bad_alloc();
    }
    return p;
}

// The over-aligned forms (types declared with an alignment above the default, such as
// cache-line-aligned counters) take the same road: the same report, then std::bad_alloc.
std::size_t allocationAlignment(std::align_val_t alignment)
{
    // posix_memalign rejects alignments below a pointer's size: with 8-byte pointers 4 becomes 8,
    // while 64 stays.
    return std::max(std::size_t(alignment), sizeof(void*));
}

void* hostAwareAllocateAligned(std::size_t size, std::align_val_t alignment)
{
    void* p = nullptr;
    if (::posix_memalign(&p, allocationAlignment(alignment), size ? size : 1) != 0 || !p) {
        Nemro::reportOutOfMemory(size);
        throw std::bad_alloc();
    }
    return p;
}

void* tryAllocateAligned(std::size_t size, std::align_val_t alignment) noexcept
{
    void* p = nullptr;
    if (::posix_memalign(&p, allocationAlignment(alignment), size ? size : 1) != 0) return nullptr;
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return hostAwareAllocate(size); }
void* operator new[](std::size_t size) { return hostAwareAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
// The delete forms must stay paired with malloc and posix_memalign above; free needs neither size
// nor alignment, so those arguments go unused.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void* operator new(std::size_t size, std::align_val_t alignment) { return hostAwareAllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return hostAwareAllocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return tryAllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return tryAllocateAligned(size, alignment);
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
