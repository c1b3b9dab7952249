// The per-point passes of the Poisson multigrid solver, each run over a whole level of float
// channels, tile by tile (64 x 64), with the neighbours of a point read across tile borders.
//
// Channels of a level: X the values (float), F the free part, the right-hand side (float),
// M the mask (8-bit: 0 a solved pixel, 1 a fixed pixel; any nonzero value counts as fixed).
// The neighbours N(p) of a point are its up to four edge neighbours inside the level; the
// level's edge is a zero-flux boundary (neighbours outside simply do not take part).
//
// Every pass reports one progress step per tile it walks (skipped tiles too) and checks the
// record's stop flag after each tile; it returns false when it stopped early (its result is
// then partly written), true when it ran to the end. A null record neither counts nor stops.
#pragma once

#include "datastorage/pixels/DataChannel.h"

namespace Nemro::DataStorage {

class ProgressData;

// F(p) = sum over solved neighbours n of (X(p) - X(n)) at solved p; F = 0 at fixed pixels.
struct PoissonCalcFreePart {
    static bool process(DataChannel& F, const DataChannel& X, const DataChannel& M, ProgressData* progress);
};

// As PoissonCalcFreePart, each term taking the guide's difference G(p) - G(n) unless
// |G(p) - G(n)| < |X(p) - X(n)|.
struct PoissonCalcFreePartBack {
    static bool process(DataChannel& F, const DataChannel& X, const DataChannel& M, const DataChannel& G,
                        ProgressData* progress);
};

// One lexicographic Gauss-Seidel sweep in place: X(p) = (F(p) + sum of X(n)) / |N(p)| at solved
// p. A solved point without any neighbour (a 1 x 1 level) keeps its value.
struct PoissonSmoother {
    static bool process(DataChannel& X, const DataChannel& F, const DataChannel& M, ProgressData* progress);
};

// r = 0, then r(p) = F(p) + sum over N(p) of (X(n) - X(p)) at solved p.
struct PoissonCalcResidual {
    static bool process(DataChannel& r, const DataChannel& X, const DataChannel& F, const DataChannel& M,
                        ProgressData* progress);
};

// Coarse F = 0, then at every solved coarse pixel (X, Y) the 4-2-1 full-weighting mean of the
// fine residual around fine pixel (2X + 1, 2Y + 1), over the samples inside the fine level.
struct PoissonShrinkResidual {
    static bool process(DataChannel& coarseF, const DataChannel& r, const DataChannel& coarseM,
                        ProgressData* progress);
};

// Coarse M(X, Y) = 1 when any fine mask sample of the 3 x 3 block around (2X + 1, 2Y + 1)
// inside the fine level is fixed, else 0.
struct MaskRestriction {
    static bool process(DataChannel& coarseM, const DataChannel& fineM, ProgressData* progress);
};

// Coarse X(X, Y) = the 4-2-1 weighted mean of the fixed samples of the 3 x 3 block around
// (2X + 1, 2Y + 1) when there are any, else of all of them.
struct PoissonValuesRestriction {
    static bool process(DataChannel& coarseX, const DataChannel& fineX, const DataChannel& fineM,
                        ProgressData* progress);
};

// Adds to every solved fine pixel the bilinear interpolation of the coarse values: fine (x, y)
// between coarse nodes (x div 2, y div 2) and those one to the left and above (a node sits on
// fine (2X + 1, 2Y + 1)); nodes outside the coarse level are left out of the mean.
struct PoissonExpandError {
    static bool process(DataChannel& fineX, const DataChannel& coarseX, const DataChannel& fineM,
                        ProgressData* progress);
};

// The full-weighting restriction at coarse point (X, Y) whose 3 x 3 block of fine points around
// (2 X + 1, 2 Y + 1) the fine level's w x h edge cuts: the weights 1 2 1 x 1 2 1 of the points
// inside, normalised, added row by row; at(dx, dy) gives the fine sample at the block's offset.
template <typename At>
inline float EdgeRestriction(int X, int Y, int w, int h, At&& at)
{
    constexpr float w3[3] = {1.f, 2.f, 1.f};
    float sum = 0.f, weight = 0.f;
    for (int dy = -1; dy <= 1; ++dy) {
        if (2 * Y + 1 + dy >= h) continue;
        for (int dx = -1; dx <= 1; ++dx) {
            if (2 * X + 1 + dx >= w) continue;
            const float wgt = w3[dx + 1] * w3[dy + 1];
            sum += wgt * at(dx, dy);
            weight += wgt;
        }
    }
    return sum / weight;
}

}  // namespace Nemro::DataStorage
