// Dense models of the solver's levels and the reference computations the tiled code is
// compared against: flat-array kernels in the same visiting order, and a direct sparse solve of
// the same discrete Poisson system.
#pragma once

#include <cstdint>
#include <vector>

#include "datastorage/pixels/DataChannel.h"
#include "support/Random.h"

namespace Nemro::HealTest {

using Nemro::DataStorage::DataChannel;

struct Flat {
    int w = 0, h = 0;
    std::vector<float> v;
    Flat() = default;
    Flat(int w_, int h_, float fill = 0.f) : w(w_), h(h_), v(size_t(w_) * size_t(h_), fill) {}
    float& at(int x, int y) { return v[size_t(y) * size_t(w) + size_t(x)]; }
    float at(int x, int y) const { return v[size_t(y) * size_t(w) + size_t(x)]; }
};

struct FlatMask {
    int w = 0, h = 0;
    std::vector<uint8_t> v;
    FlatMask() = default;
    FlatMask(int w_, int h_, uint8_t fill = 0) : w(w_), h(h_), v(size_t(w_) * size_t(h_), fill) {}
    uint8_t& at(int x, int y) { return v[size_t(y) * size_t(w) + size_t(x)]; }
    uint8_t at(int x, int y) const { return v[size_t(y) * size_t(w) + size_t(x)]; }
};

DataChannel toChannel(const Flat& f);
DataChannel toChannel(const FlatMask& m);
Flat toFlat(const DataChannel& c);
FlatMask toFlatMask(const DataChannel& c);

Flat randomImage(TestSupport::Random& rnd, int w, int h);
// Random 0/1 mask whose every solved component touches a fixed pixel (so the system is
// regular); `solvedShare` of the pixels solved, in blobs.
FlatMask randomMask(TestSupport::Random& rnd, int w, int h, double solvedShare);

// Flat kernels, visiting points in the tiled order (tiles row by row, each tile row by row).
Flat refFreePart(const Flat& x, const FlatMask& m);
void refSmooth(Flat& x, const Flat& f, const FlatMask& m);
Flat refResidual(const Flat& x, const Flat& f, const FlatMask& m);
Flat refShrink(const Flat& r, const FlatMask& coarseM, int cw, int ch);
FlatMask refMaskRestrict(const FlatMask& m, int cw, int ch);
Flat refValuesRestrict(const Flat& x, const FlatMask& m, int cw, int ch);
void refExpand(Flat& fine, const Flat& coarse, const FlatMask& m);

// The exact solution of the level-0 system of the initial image `x0` under mask `m` (double).
std::vector<double> directSolve(const Flat& x0, const FlatMask& m);
// sqrt(sum of squared residuals) of x for the system of x0 under m, in double.
double residualNorm(const Flat& x, const Flat& x0, const FlatMask& m);

}  // namespace Nemro::HealTest
