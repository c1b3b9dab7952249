// The banded layout of the plain-array levels of the healing solver (PoissonFlat.h) and the
// kernels that sweep it, one set per instruction set (PoissonSweep.inc).
//
// Layout of a level of w x h: rows in bands of 8 (band b holds rows 8b .. 8b + 7); inside a band,
// point (x, y) with lane j = y mod 8 sits in the vector of step s = x + j, at lane j. The eight
// points of step s are independent in a lexicographic sweep (each one's west and north neighbours
// belong to step s - 1, its east and south ones to step s + 1), and band b + 1 can run eight steps
// behind band b. A guard vector before and after every band and a guard band above and below the
// level keep every neighbour read inside the array; the lanes that hold no point of the level are
// marked fixed, so no pass ever writes them.
//
// Includes nothing with inline functions but its own (the per-instruction-set kernels include
// it). An internal header: only the library's own files, its tests and the benchmarks include it
// (scripts/check_includes.py).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Nemro::DataStorage::PoissonFlat {

struct Grid {
    int w = 0, h = 0;
    int bands = 0;           // ceil(h / 8)
    std::ptrdiff_t band = 0;  // floats (or mask bytes) from one band to the next: (w + 9) x 8

    Grid() = default;
    Grid(int width, int height);
    // Elements of an array of the level, guards included.
    size_t elements() const { return size_t(bands + 2) * size_t(band) + 64; }
    // The element of point (x, y).
    std::ptrdiff_t at(int x, int y) const
    {
        const int j = y & 7;
        return std::ptrdiff_t((y >> 3) + 1) * band + std::ptrdiff_t(x + j + 1) * 8 + j;
    }
    // The first element of the vector of step s of band b.
    std::ptrdiff_t vector(int b, int s) const { return std::ptrdiff_t(b + 1) * band + std::ptrdiff_t(s + 1) * 8; }
};

// The sweeps of one instruction set. X values, F right-hand side, M mask (0 solved, else fixed;
// the lanes outside the level fixed), all of one grid.
struct SweepKernels {
    // `passes` lexicographic Gauss-Seidel sweeps in place (PoissonSmoother's).
    void (*smooth)(const Grid& g, float* X, const float* F, const uint8_t* M, int passes);
    // R = the residual at solved points, 0 elsewhere (PoissonCalcResidual's).
    void (*residual)(const Grid& g, float* R, const float* X, const float* F, const uint8_t* M);
    // Adds to the solved fine values X the bilinear interpolation of the coarse values C
    // (PoissonExpandError's).
    void (*expand)(const Grid& fine, float* X, const uint8_t* M, const Grid& coarse, const float* C);
    // F = the right-hand side of the values X (PoissonCalcFreePart's), or with the guide G (not
    // null) PoissonCalcFreePartBack's.
    void (*freePart)(const Grid& g, float* F, const float* X, const uint8_t* M, const float* G);
};

namespace Portable {
extern const SweepKernels kernels;
}
namespace AVX2 {
extern const SweepKernels kernels;
}

}  // namespace Nemro::DataStorage::PoissonFlat
