/*
 * Two independent process-wide atomic flags, both starting true, hold the kernel choice; relaxed
 * access orders no other memory around a switch.
 */
#include "datastorage/engine/KernelPaths.h"

#include "datastorage/foundation/CpuFeatures.h"

#include <atomic>

namespace Nemro::DataStorage {

namespace {
std::atomic<bool> g_vectorKernels{true};
std::atomic<bool> g_avx2Kernels{true};
}  // namespace

void setEngineVectorKernels(bool enabled) { g_vectorKernels.store(enabled, std::memory_order_relaxed); }

void setEngineAVX2Kernels(bool enabled) { g_avx2Kernels.store(enabled, std::memory_order_relaxed); }

bool engineUsesVectorKernels() { return g_vectorKernels.load(std::memory_order_relaxed); }

bool engineUsesAVX2()
{
    // Clearing the vector flag alone also rules out AVX2, while the AVX2 flag keeps its value for
    // when vector kernels return.
    return cpuHasAVX2() && g_vectorKernels.load(std::memory_order_relaxed) && g_avx2Kernels.load(std::memory_order_relaxed);
}

}  // namespace Nemro::DataStorage
