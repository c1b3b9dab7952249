// Progress records shared between long operations and the interface that shows them.
//
// BaseProgressData is the plain counter (an estimate, an atomic done count and a stop flag).
// ProgressData adds nested ranges: an operation gives each operation it calls a share of its own
// progress, and the whole turns into one fraction from 0 to 1. ProgressDataIsolation opens and
// closes one nested range. Every operation accepts a null record and then reports nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "datastorage/foundation/RefCounted.h"

namespace Nemro::DataStorage {

class BaseProgressData : NotCopyable {
public:
    BaseProgressData() = default;
    // One more step done: a single atomic addition, safe from several threads at once.
    virtual void done();
    virtual void done(int64_t count);
    virtual ~BaseProgressData();

    // Starts counting a range of `n` steps (the done count restarts at 0).
    void setEstimate(int64_t n);
    // Done count / estimate, 0.0 when the estimate is 0 or less; not limited to 1.
    double baseProgressCoeff() const;

    int64_t estimate() const;
    int64_t doneCount() const { return m_done.load(std::memory_order_relaxed); }

    // The owner sets the stop flag to ask the running work to end early; work polls it
    // between steps.
    void setStop(bool stop) { m_stop.store(stop, std::memory_order_relaxed); }
    bool isStopped() const { return m_stop.load(std::memory_order_relaxed); }

protected:
    int64_t m_estimate = 0;              // guarded by m_mutex
    std::atomic<int64_t> m_done{0};
    mutable std::recursive_mutex m_mutex;
    std::atomic<bool> m_stop{false};
};

class ProgressData : public BaseProgressData {
public:
    // One saved outer level.
    struct sIsolationInfo {
        int64_t estimate;
        double base, position, width, scale;
        double end;  // overall fraction at which the level ends
    };

    ProgressData() = default;
    void done() override;
    void done(int64_t count) override;
    ~ProgressData() override;

    // Recomputes the overall fraction from the current level.
    void UpdateDone();
    // Starts the next part of the current level, `width` of it (limited to what is left).
    void setSubRange(double width);
    // Opens a nested level over the current part; closed by ProgressDataIsolation.
    void startIsolation();

    // Flat mode: with the switch set, opening and closing nested levels and starting parts do
    // nothing, and the record shows its own done / estimate (at most 1). For an owner that
    // counts the steps of all the work it starts in one range of its own.
    void setNestedRangesOff(bool off);
    bool nestedRangesOff() const;

    // Progress-bar value for the current fraction: bar base + bar range x fraction, rounded
    // half away from zero.
    int progressBarDone() const;
    void setProgressBarRange(int base, int range);
    // Back to the state of a new record for the next run: no estimate, nothing done, the stop
    // flag clear, fraction and position 0, the whole range open and no nested level; the
    // progress-bar base and range stay. Not while a nested level is open.
    void reset();

    double fraction() const;
    double position() const;
    double width() const;
    int depth() const;

private:
    friend class ProgressDataIsolation;
    friend struct ProgressIsolation;
    void endIsolation();

    double m_fraction = 0.0;
    double m_base = 0.0;
    double m_position = 0.0;
    double m_width = 1.0;
    double m_scale = 1.0;
    double m_end = 1.0;  // overall fraction at which the current level ends
    bool m_flat = false;
    std::vector<sIsolationInfo> m_levels;
    int m_barBase = 0;
    int m_barRange = 100;
};

// Scope guard for one nested progress level; does nothing over a null record.
class ProgressDataIsolation : NotCopyable {
public:
    explicit ProgressDataIsolation(ProgressData* progress);
    ~ProgressDataIsolation();

private:
    ProgressData* m_progress;
};

}  // namespace Nemro::DataStorage
