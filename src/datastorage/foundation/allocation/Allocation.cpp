#include "datastorage/foundation/Allocation.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

namespace Nemro {
namespace {

void writeToStderr(const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(2, text, length);
        if (n <= 0) return;
        text += n;
        length -= std::size_t(n);
    }
}

std::atomic<OutOfMemoryReporter> g_reporter{&writeToStderr};

}  // namespace

OutOfMemoryReporter setOutOfMemoryReporter(OutOfMemoryReporter reporter) noexcept
{
    return g_reporter.exchange(reporter ? reporter : &writeToStderr);
}

void reportOutOfMemory(std::size_t size) noexcept
{
    char text[80];
    const int n = std::snprintf(text, sizeof text, "hostAwareAllocate( %zu ) : Out of Memory\n", size);
    if (n > 0) g_reporter.load()(text, std::size_t(n) < sizeof text ? std::size_t(n) : sizeof text - 1);
}

}  // namespace Nemro

namespace {

void* hostAwareAllocate(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p) {
        Nemro::reportOutOfMemory(size);
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return hostAwareAllocate(size); }
void* operator new[](std::size_t size) { return hostAwareAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
