// A small process-wide pool of worker threads for splitting whole-plane work into independent
// parts (bands, tiles). Work split through it must give the same result whatever the number of
// threads: every part writes only its own output.
#pragma once

#include <functional>

namespace Nemro::DataStorage {

// Runs part(i) for every i in [0, count) on the pool's threads and the calling thread, and
// returns when every part has finished. Parts are taken in increasing order; called from inside
// a part (or with one thread), the parts run on the calling thread, in order.
void parallelFor(int count, const std::function<void(int)>& part);

// Threads that parallelFor uses, the caller included: the processor count by default.
int workThreadCount();
// Sets that count (at least 1; 1 runs everything on the caller). For benchmarks and tests.
void setWorkThreadCount(int threads);

}  // namespace Nemro::DataStorage
