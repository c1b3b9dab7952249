// Seeded random generators for property tests. Every generator is deterministic for a seed,
// so a failing case can be replayed by its seed (printed by the tests).
#pragma once

#include <cstdint>
#include <random>

#include "datastorage/foundation/Geometry.h"

namespace Nemro::TestSupport {

class Random {
public:
    explicit Random(uint64_t seed) : m_engine(seed) {}

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }  // [lo, hi]
    double uniformReal(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_engine); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_engine); }
    std::mt19937_64& engine() { return m_engine; }

    // A rectangle inside `bounds` grown by `margin` on every side (so it may poke out of the
    // bounds); empty with probability `emptyChance`.
    IRect rect(const IRect& bounds, int margin = 0, double emptyChance = 0.0);
    // A rectangle whose corners snap to multiples of `grid` with probability `alignedChance`.
    IRect alignedRect(const IRect& bounds, int grid, double alignedChance);
    IPoint point(const IRect& bounds) { return {uniform(bounds.left, bounds.right - 1), uniform(bounds.top, bounds.bottom - 1)}; }

private:
    std::mt19937_64 m_engine;
};

}  // namespace Nemro::TestSupport
