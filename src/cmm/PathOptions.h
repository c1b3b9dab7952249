// The reference paths of the colour engine: the row kernels that wider ones replaced, kept so
// that the tests can compare them (the same bits) and the benchmarks can measure what each saves.
// Production never changes them. One word holds them; a row call reads it where it starts
// (cmmPathOptions()), never in its inner loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "cmm/Interpolation.h"
#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::CMM {

struct alignas(4) CmmPathOptions {
    // The widest kernel cIpol3D::EvalTetrahedral8Row may use for rows of three or four samples:
    // Best, the widest the processor has (production); AVX512, AVX2: at most that; SSE2: the
    // two-pixel kernel only; Plain: one pixel at a time. A kernel the processor lacks falls back
    // to the next narrower (cIpol3D::Row8KernelInUse says which runs).
    cIpol3D::eRow8Kernel row8Kernel = cIpol3D::eRow8Kernel::Best;
};

// The options in force: cmmPathOptions() reads them; cmmPathOptions.set and cmmPathOptions.change
// replace them.
extern DataStorage::PathOptionsWord<CmmPathOptions> cmmPathOptions;

}  // namespace Nemro::CMM
