// How many bands of a demosaic run at once on the worker pool: as many as the band buffers of
// kBandBudget bytes hold (at least one), whatever the number of processors, so that the working
// memory stays bounded by the width and the budget, never by the thread count or the height.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>

#include "datastorage/foundation/WorkerPool.h"

namespace Nemro::Document::FileFormat {

constexpr uint64_t kBandBudget = uint64_t(128) << 20;

inline int64_t BandsAtOnce(uint64_t bytesPerBand)
{
    return int64_t(std::max<uint64_t>(1, kBandBudget / std::max<uint64_t>(bytesPerBand, 1)));
}

// Calls body(i) for every i in 0..count-1 on the worker pool, at most `atOnce` of them at the same
// time, the items taken in increasing order.
inline void ForEachBounded(int64_t count, int64_t atOnce, const std::function<void(int64_t)>& body)
{
    if (count <= 0) return;
    std::atomic<int64_t> next{0};
    DataStorage::WorkerPool::instance().forEach(std::min(count, std::max<int64_t>(atOnce, 1)), [&](int64_t) {
        for (int64_t i = next++; i < count; i = next++) body(i);
    });
}

}  // namespace Nemro::Document::FileFormat
