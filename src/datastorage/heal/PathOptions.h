// The reference paths of the healing solver: the paths that faster ones replaced, kept so that the
// tests can compare the two (the same bits) and the benchmarks can measure what each saves.
// Production never changes them. One word holds them all; a pass reads them where it starts
// (healPathOptions()), never in its inner loops.
//
// An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include "datastorage/foundation/PathOptionsWord.h"

namespace Nemro::DataStorage {

// Every option true is the path production takes; false is the path before it.
struct alignas(8) HealPathOptions {
    // Whether the sweep over a whole tile of solved points away from the level's edges goes in
    // bands of 8 rows, each band column by column with its rows staggered by one column (every
    // point still reads its west and north neighbours updated and its east and south ones not,
    // so the same bits; the band's 8 points of a step are independent) instead of row by row
    // (true in production; tests and benchmarks compare).
    bool staggeredTileSweep : 1 = true;
    // Whether PoissonMultigrid::solveEach runs its solves on solvers of their own over the worker
    // pool (each solve gives the bits it gives alone) instead of one after the other on one
    // solver (true in production; tests and benchmarks compare).
    bool parallelSolves : 1 = true;
    // Whether PoissonMultigrid::solveFMG runs on levels in plain arrays, rows in bands of eight
    // whose points are laid out along the sweep's wavefronts (PoissonFlat.h: the same passes,
    // the same bits) instead of on the tiled channels of its levels (true in production; tests
    // and benchmarks compare).
    bool flatLevels : 1 = true;
    // Whether the banded levels are swept with the AVX2 kernel where the processor has AVX2
    // instead of the portable one (the same bits; true in production). The portable sweep is
    // slower than the tiled levels' own, so in production a processor without AVX2 keeps the
    // tiled levels; with this off the banded levels run on the portable sweep anywhere.
    bool avx2Sweep : 1 = true;
};

// The options in force: healPathOptions() reads them; healPathOptions.set and healPathOptions.change
// replace them.
extern PathOptionsWord<HealPathOptions> healPathOptions;

}  // namespace Nemro::DataStorage
