#include "datastorage/foundation/ProgressIsolation.h"

#include <algorithm>
#include <cstdint>

namespace Nemro::DataStorage {

void ProgressIsolation::progressInit(ProgressData* progress, const Nemro::Detail::RectT<int>& rect)
{
    if (!progress) return;
    // A flat record counts its owner's steps: the range is neither opened nor re-estimated.
    std::lock_guard<std::recursive_mutex> lock(progress->m_mutex);
    if (progress->m_flat) return;
    progress->startIsolation();
    const int64_t across = std::max<int64_t>(1, (int64_t(rect.right) + 63) / 64 - rect.left / 64);
    const int64_t down = std::max<int64_t>(1, (int64_t(rect.bottom) + 63) / 64 - rect.top / 64);
    progress->setEstimate(across * down);
}

void ProgressIsolation::progressDone(ProgressData* progress)
{
    if (progress) progress->endIsolation();
}

}  // namespace Nemro::DataStorage
