// Shared set-up of the resampling benchmarks: sizes, the worker-pool thread count and the
// libvips side (start-up on one thread without a cache, running a pipeline into memory).
// libvips (glib) must come before the toolkit headers, whose `signals` keyword clashes with glib.
#pragma once

#ifdef NEMRO_HAVE_VIPS
#include <vips/vips.h>
#endif

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "datastorage/foundation/WorkerPool.h"

namespace ResampleBench {

// The side of a square image of about `megapixels` Mpx; a negative value is the side itself in
// pixels (small images, whose samples stay in the caches).
inline int sideOf(int64_t megapixels)
{
    return megapixels < 0 ? int(-megapixels) : int(std::lround(std::sqrt(double(megapixels) * 1048576.0)));
}

// Our worker pool on `n` threads (argument `arg` is n > 0) or on every processor (0).
inline void useThreads(benchmark::State& state, int arg)
{
    Nemro::DataStorage::setWorkThreadCount(state.range(arg) > 0 ? int(state.range(arg)) : 1 << 20);
    state.counters["threads"] = double(Nemro::DataStorage::workThreadCount());
}

#ifdef NEMRO_HAVE_VIPS
// Starts libvips once, on one thread and without its operation cache.
inline void startVips(const char* name)
{
    static const bool started = [name] {
        if (VIPS_INIT(name)) vips_error_exit(nullptr);
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        return true;
    }();
    (void)started;
}

// Runs the pipeline ending in `out` into memory (or reports its error when `failed`) and
// releases both images.
inline void finishVips(benchmark::State& state, int failed, VipsImage* in, VipsImage* out)
{
    if (failed) {
        state.SkipWithError(vips_error_buffer());
    } else {
        VipsImage* mem = vips_image_copy_memory(out);
        if (mem) g_object_unref(mem);
        g_object_unref(out);
    }
    g_object_unref(in);
}
#endif

}  // namespace ResampleBench
