// The multigrid solve on levels held in plain arrays (PoissonMultigrid::solveFMG's production
// path): the same passes as the tiled ones of PoissonKernels.h, point for point and addition for
// addition, on a layout that lets one vector of eight lanes hold eight points of one Gauss-Seidel
// wavefront.
//
// The layout: PoissonGrid.h.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/heal/PoissonGrid.h"
#include "datastorage/heal/PoissonMultigrid.h"
#include "datastorage/pixels/DataChannel.h"

namespace Nemro::DataStorage {

class ProgressData;

namespace PoissonFlat {

// The kernels in force: AVX2 where the processor has it and healPathOptions().avx2Sweep.
const SweepKernels& sweepKernels();

// Whether solveFMG takes the plain arrays: with healPathOptions().flatLevels, where the AVX2
// sweep runs (the portable sweep is slower than the tiled levels' scalar one, so a processor
// without AVX2 keeps the tiled levels), or where healPathOptions().avx2Sweep is off (the
// portable sweep asked for).
bool inUse();

// PoissonMultigrid::solveFMG on plain arrays: reads `top`'s mask and values, writes the solution
// into its values (fixed pixels keep theirs); `guide` as there (ends up holding the coarsest
// level's guide). The progress steps are those of the tiled passes, counted pass by pass; a
// stop found after a pass ends the solve with false and leaves `top` as it was.
bool solveFMG(PoissonEquation& top, DataChannel* guide, ProgressData* progress);

}  // namespace PoissonFlat
}  // namespace Nemro::DataStorage
