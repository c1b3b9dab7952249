// Full-multigrid solver of the masked discrete Poisson equation on tiled float channels.
//
// For every solved pixel p (mask 0) with N(p) its edge neighbours inside the rectangle:
//   |N(p)| X(p) - sum over N(p) of X(n) = F(p),
// fixed pixels (mask 1) being constants. F comes from the initial image X0 in level 0's values:
// F(p) = sum over solved neighbours n of (X0(p) - X0(n)), so the solution keeps the initial
// image's differences between solved pixels and meets the fixed pixels without a seam.
//
// Levels: level 0 the caller's size; while both sides of the last level are at least 5 a level
// of half its size (rounded down) is appended. Coarse pixel (X, Y) sits on fine (2X+1, 2Y+1).
// Schedule: from the coarsest level up, four V-cycles per level (2 pre- and 5 post-smoothing
// Gauss-Seidel passes, full-weighting restriction of the residual, bilinear prolongation of
// the correction), the result prolongated as the next finer level's start.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "datastorage/pixels/DataChannel.h"

namespace Nemro::DataStorage {

class ProgressData;

struct PoissonEquation {
    DataChannel mask;      // 8-bit: 0 solved, 1 fixed
    DataChannel values;    // float
    DataChannel freePart;  // float, the right-hand side; 0 at fixed pixels
};

class PoissonMultigrid {
public:
    // Builds the level list for `size` (all channels zero). `progress` may be null: then
    // nothing is counted and nothing can stop the solver.
    PoissonMultigrid(const SizeT<int>& size, ProgressData* progress);

    // The level sizes that a solver of `size` builds, finest first.
    static std::vector<SizeT<int>> levelSizes(const SizeT<int>& size);

    // Solves level 0 in place: reads its mask and values, writes the solution into its values at
    // solved pixels (fixed pixels keep theirs). The derived levels are rebuilt for every solve,
    // so the object can be solved again after the caller refills level 0's values; in
    // production they live in plain arrays of the solve (PoissonFlat.h) and the tiled derived
    // levels here are left alone. `guide` (may be null) is a float channel of level 0's size
    // whose differences replace the smaller ones of the values in the right-hand side; it is
    // consumed (it ends up holding the coarsest level's guide). Returns false when the progress
    // record's stop flag ended it early (level 0's values are then partly updated, or as they
    // were).
    bool solveFMG(DataChannel* guide);

    // The number of progress steps (tiles walked) of one solveFMG.
    int64_t estimateProgress() const;

    // Runs `count` independent solves of equations of `size`: solve(i, solver) fills the solver's
    // level 0 (mask and values), calls solveFMG and takes the result, returning false when it
    // stopped. The solves go over the worker pool, each on a solver of its own that reports to
    // `progress` (may be null) through a record of its own; their steps are counted together,
    // and once one of them finds the stop flag set every other one stops at its next step.
    // solve() must write only what solve i owns. Returns false when a solve returned false (the
    // others may have ended early). An exception of a solve reaches the caller.
    static bool solveEach(const SizeT<int>& size, int count, ProgressData* progress,
                          const std::function<bool(int, PoissonMultigrid&)>& solve);

    std::vector<PoissonEquation> levels;

    // The steps of solveFMG on the tiled levels. After a solve on plain arrays the tiled
    // pyramid is built from that solve's input the first time vCycle needs it, so that further
    // vCycle(0) calls go on from the solution exactly as after a tiled solve.
    bool preparePyramid(DataChannel* guide);
    bool vCycle(int level);

private:
    bool isStopped() const;
    // Builds the tiled pyramid (masks and level 0's right-hand side) of the last solve on plain
    // arrays, when there was one since.
    void buildTiledPyramid();

    // The input of the last solve on plain arrays (channels sharing its tiles), until the tiled
    // pyramid is built from it.
    // (No default member initialisers: optional<> must see it constructible inside the class.)
    struct PlainSolveInput {
        DataChannel values, guide;
        bool withGuide;
    };
    std::optional<PlainSolveInput> m_plainInput;

    float m_zero = 0.f;
    ProgressData* m_progress = nullptr;
};

}  // namespace Nemro::DataStorage
