// Which kernels the engine's operations run: the vector kernels that the processor supports (the
// default) or only the plain loops, which compute the same bits. Tests hold one against the
// other; the switch is process-wide and meant to be set while no operation runs. An internal
// header: only the library's own files and its tests include it (scripts/check_includes.py).
#pragma once

namespace Nemro::DataStorage {

void setEngineVectorKernels(bool enabled);
// Whether the AVX2 kernels may run where the processor has AVX2 (the default); switched off, the
// baseline kernels run in their place (for tests of the baseline kernels on any processor).
void setEngineAVX2Kernels(bool enabled);
// Whether the vector kernels of the baseline instruction set (SSE2) run: enabled.
bool engineUsesVectorKernels();
// Whether the AVX2 kernels run: vector kernels and AVX2 kernels enabled, and AVX2 supported by
// the processor.
bool engineUsesAVX2();

}  // namespace Nemro::DataStorage
