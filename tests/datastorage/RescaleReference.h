// What the rescaling tests share: the rule that stores a computed float result as a sample, and a
// progress that asks to stop after a number of steps.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "datastorage/foundation/Progress.h"

namespace RescaleRef {

// 8-bit and 16-bit: plus or minus 0.5, truncation, the type's limits; float: as computed, or
// limited to 0..1 when `clampResult` is set.
template <typename T>
T storeResult(float v, bool clampResult)
{
    if constexpr (std::is_same_v<T, float>) {
        if (!clampResult) return v;
        if (!(v > 0.0f)) return 0.0f;
        return v > 1.0f ? 1.0f : v;
    } else {
        constexpr float maxV = float(std::numeric_limits<T>::max());
        const float r = v >= 0.0f ? v + 0.5f : v - 0.5f;
        if (!(r > 0.0f)) return T(0);
        if (r >= maxV) return std::numeric_limits<T>::max();
        return T(int64_t(r));
    }
}

// Asks to stop once `after` steps have been reported.
class StopAfter : public Nemro::DataStorage::ProgressData {
public:
    explicit StopAfter(int after) : m_after(after) {}
    void done() override { done(1); }
    void done(int64_t count) override
    {
        ProgressData::done(count);
        if (++m_steps >= m_after) setStop(true);
    }

private:
    int m_after;
    int m_steps = 0;
};

}  // namespace RescaleRef
