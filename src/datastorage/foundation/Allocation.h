// The program's global allocation functions (operator new/delete, the over-aligned forms
// included) report running out of memory once, then throw std::bad_alloc; they never return null.
#pragma once

#include <cstddef>

namespace Nemro {

// Receives the finished out-of-memory text ("hostAwareAllocate( <size> ) : Out of Memory\n").
// It is called while memory is exhausted, so it must not allocate. The default writes the
// text to standard error; the application's logger installs one that sends it as a critical
// message into the editor log, falling back to writes that do not allocate.
using OutOfMemoryReporter = void (*)(const char* text, std::size_t length);

// Installs a reporter (null restores the default) and returns the previous one.
OutOfMemoryReporter setOutOfMemoryReporter(OutOfMemoryReporter reporter) noexcept;

// Formats and reports the out-of-memory text for `size`, without allocating.
void reportOutOfMemory(std::size_t size) noexcept;

}  // namespace Nemro
