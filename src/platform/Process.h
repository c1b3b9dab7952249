#pragma once

#include <cstdint>

namespace Nemro::Platform {

// The calling process's id.
std::int64_t currentProcessId();

// True while a process with this id exists and has not ended. A zombie (a process that has
// exited but was not reaped by its parent yet) counts as ended: it will never answer again.
// Ids outside 1..INT32_MAX are never alive.
bool processIsAlive(std::int64_t pid);

} // namespace Nemro::Platform
