// The reference paths of the pixel-processing engine: the plain loops and the baseline vector
// kernels that the AVX2 kernels replaced, computing the same bits, kept so that the tests can
// hold one against the other. Production never changes them. One word holds them; an operation
// reads it once where its block process starts (enginePathOptions), never in its inner loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/CpuFeatures.h"
#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::DataStorage {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) EnginePathOptions {
    // The vector kernels of the baseline instruction set (SSE2) and above run; false: only the
    // plain loops.
    bool vectorKernels : 1 = true;
    // The AVX2 kernels run where the processor has AVX2 (the vector kernels on too); false: the
    // baseline kernels in their place, for tests of those on any processor.
    bool avx2Kernels : 1 = true;

    // Whether the AVX2 kernels run under these options on this processor.
    bool usesAVX2() const { return vectorKernels && avx2Kernels && cpuHasAVX2(); }
};
static_assert(sizeof(EnginePathOptions) == 8, "the options are one word");

// The options in force: enginePathOptions() reads them; set and change replace them.
extern PathOptionsWord<EnginePathOptions> enginePathOptions;

}  // namespace Nemro::DataStorage
