// When the road from an input event to the frame that shows its result last passed each of its
// stage boundaries: a brush's dab shown to the document, the composite of the changed area done,
// the image pyramid brought up to it, the view's textures refilled, the frame drawn. Each
// boundary stores one clock reading (a relaxed atomic store, once per request or frame, never in
// a pixel loop); benchmarks and diagnostics read the latest readings to split the road's time.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Nemro::DataStorage {

enum class PaintStage : int { StrokeShown, Composited, PyramidUpdated, Uploaded, FrameDrawn, Count };

class PaintStages {
public:
    // Nanoseconds of the steady clock.
    static int64_t now() noexcept
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static void mark(PaintStage stage) noexcept { s_last[int(stage)].store(now(), std::memory_order_relaxed); }
    // The latest reading of the stage, 0 when it was never passed.
    static int64_t last(PaintStage stage) noexcept { return s_last[int(stage)].load(std::memory_order_relaxed); }

private:
    static inline std::atomic<int64_t> s_last[int(PaintStage::Count)] = {};
};

}  // namespace Nemro::DataStorage
