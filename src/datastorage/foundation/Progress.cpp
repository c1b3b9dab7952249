#include "datastorage/foundation/Progress.h"

#include <algorithm>
#include <climits>

#include <QtGlobal>

namespace Nemro::DataStorage {

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {
constexpr double kEndTolerance = 1e-9;
}

BaseProgressData::~BaseProgressData() = default;

void BaseProgressData::done()
{
    m_done.fetch_add(1, std::memory_order_relaxed);
}

void BaseProgressData::done(int64_t count)
{
    m_done.fetch_add(count, std::memory_order_relaxed);
}

void BaseProgressData::setEstimate(int64_t n)
{
    Lock lock(m_mutex);
    m_estimate = n;
    m_done.store(0, std::memory_order_relaxed);
}

double BaseProgressData::baseProgressCoeff() const
{
    Lock lock(m_mutex);
    if (m_estimate <= 0) return 0.0;
    return double(m_done.load(std::memory_order_relaxed)) / double(m_estimate);
}

int64_t BaseProgressData::estimate() const
{
    Lock lock(m_mutex);
    return m_estimate;
}

ProgressData::~ProgressData() = default;

void ProgressData::done()
{
    BaseProgressData::done();
    UpdateDone();
}

void ProgressData::done(int64_t count)
{
    BaseProgressData::done(count);
    UpdateDone();
}

void ProgressData::UpdateDone()
{
    Lock lock(m_mutex);
    if (m_flat) {
        m_fraction = std::min(1.0, baseProgressCoeff());
        return;
    }
    const double level = std::min(1.0, m_position + m_width * baseProgressCoeff());
    // A finished level reads exactly its end, so that a full run ends at exactly 1.0 however
    // the shares of its parts round.
    m_fraction = level >= 1.0 ? m_end : std::min(m_end, m_base + m_scale * level);
}

void ProgressData::setSubRange(double width)
{
    Lock lock(m_mutex);
    if (m_flat) return;
    const int64_t doneCount = m_done.load(std::memory_order_relaxed);
    if (doneCount > 0 && m_estimate > 0) {
        m_position += m_width * std::min(1.0, double(doneCount) / double(m_estimate));
        m_done.store(0, std::memory_order_relaxed);
    }
    m_width = width;
    // Shares such as 1/3 do not add up to exactly 1; a part that ends within rounding of the
    // level's end is the level's last part.
    if (m_position + width > 1.0 - kEndTolerance) m_width = 1.0 - m_position;
}

void ProgressData::setNestedRangesOff(bool off)
{
    Lock lock(m_mutex);
    m_flat = off;
}

bool ProgressData::nestedRangesOff() const
{
    Lock lock(m_mutex);
    return m_flat;
}

void ProgressData::startIsolation()
{
    Lock lock(m_mutex);
    if (m_flat) return;
    const int64_t doneCount = m_done.load(std::memory_order_relaxed);
    if (doneCount > 0 && m_estimate > 0)
        m_position += m_width * std::min(1.0, double(doneCount) / double(m_estimate));
    m_levels.push_back({m_estimate, m_base, m_position, m_width, m_scale, m_end});
    // The inner level maps onto the current part, which starts at base + scale x position.
    // (The last computed fraction is not used: after a finished top-level operation it still
    // reads 1.0 while the position has started over, and the next run would count from 1.0.)
    const double partEnd = m_position + m_width;
    if (partEnd < 1.0) m_end = std::min(m_end, m_base + m_scale * partEnd);
    m_base = m_base + m_scale * m_position;
    m_scale *= m_width;
    m_done.store(0, std::memory_order_relaxed);
    m_position = 0.0;
    m_width = 1.0;
}

void ProgressData::endIsolation()
{
    Lock lock(m_mutex);
    if (m_flat) return;
    if (m_levels.empty()) qFatal("ProgressData: closing a level that was never opened");
    const sIsolationInfo saved = m_levels.back();
    m_levels.pop_back();
    m_done.store(0, std::memory_order_relaxed);
    m_estimate = saved.estimate;
    m_base = saved.base;
    m_width = saved.width;
    m_scale = saved.scale;
    m_end = saved.end;
    m_position = saved.position + saved.width;
    // A level that one full-width part covered starts over, so that a record reused for the
    // next top-level operation counts from its start again.
    if (m_position == 1.0 && m_width == 1.0) m_position = 0.0;
}

int ProgressData::progressBarDone() const
{
    Lock lock(m_mutex);
    const double v = double(m_barBase) + double(m_barRange) * m_fraction;
    const double rounded = v >= 0.0 ? v + 0.5 : v - 0.5;
    if (!(rounded > double(INT_MIN))) return INT_MIN;  // also NaN
    if (rounded >= double(INT_MAX)) return INT_MAX;
    return int(rounded);
}

void ProgressData::setProgressBarRange(int base, int range)
{
    Lock lock(m_mutex);
    m_barBase = base;
    m_barRange = range;
}

void ProgressData::reset()
{
    Lock lock(m_mutex);
    m_estimate = 0;
    m_done.store(0, std::memory_order_relaxed);
    m_stop.store(false, std::memory_order_relaxed);
    m_fraction = 0.0;
    m_base = 0.0;
    m_position = 0.0;
    m_width = 1.0;
    m_scale = 1.0;
    m_end = 1.0;
    m_levels.clear();
}

double ProgressData::fraction() const
{
    Lock lock(m_mutex);
    return m_fraction;
}

double ProgressData::position() const
{
    Lock lock(m_mutex);
    return m_position;
}

double ProgressData::width() const
{
    Lock lock(m_mutex);
    return m_width;
}

int ProgressData::depth() const
{
    Lock lock(m_mutex);
    return int(m_levels.size());
}

ProgressDataIsolation::ProgressDataIsolation(ProgressData* progress) : m_progress(progress)
{
    if (m_progress) m_progress->startIsolation();
}

ProgressDataIsolation::~ProgressDataIsolation()
{
    if (m_progress) m_progress->endIsolation();
}

}  // namespace Nemro::DataStorage
