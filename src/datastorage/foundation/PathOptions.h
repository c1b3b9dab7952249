// The reference paths of the worker pool: the paths that faster ones replaced, kept so that the
// tests can compare the two and the benchmarks can measure what each saves. Production never
// changes them. One word holds them all; a call reads them where it starts (poolPathOptions()),
// never in its inner loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::DataStorage {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) PoolPathOptions {
    // Whether an idle pool thread keeps looking for a call while another call still runs, up to
    // 150 us (true in production; off, it goes to sleep once its own look and the look after the
    // latest ended call are over).
    bool lookWhileCallsRun : 1 = true;
    // Whether the threads of calls of many items per thread claim their items in chunks that
    // shrink to one item as the call's items run out (true in production; off, one at a time).
    bool chunkedClaims : 1 = true;
    // Whether parallelTaperedRanges ends in shorter ranges (true in production; off, it splits as
    // parallelRanges(total, part, 256)).
    bool taperedRanges : 1 = true;
    // Whether gatherRanges runs the gathered calls' parts as one pool call (true in production;
    // off, each call runs on its own, its parts in a pool call of its own).
    bool gatheredRanges : 1 = true;
    // Whether a call given a bound on its threads (threadsForWork) takes no more (true in
    // production; off, every call is open to every thread of the pool).
    bool workBoundThreads : 1 = true;
};

// The options in force: poolPathOptions() reads them; poolPathOptions.set and
// poolPathOptions.change replace them.
extern PathOptionsWord<PoolPathOptions> poolPathOptions;

}  // namespace Nemro::DataStorage
