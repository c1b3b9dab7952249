// What the processor offers the vector paths of the pixel code, asked once per process. The
// AVX-512 forms name the subsets their kernels use.
#pragma once

namespace Nemro {
namespace DataStorage {

inline bool cpuHasSSSE3()
{
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

inline bool cpuHasAVX()
{
    static const bool have = __builtin_cpu_supports("avx");
    return have;
}

inline bool cpuHasAVX2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

// AVX2 and the fused multiply-adds beside it.
inline bool cpuHasAVX2FMA()
{
    static const bool have = cpuHasAVX2() && __builtin_cpu_supports("fma");
    return have;
}

// AVX-512 foundation and byte/word instructions.
inline bool cpuHasAVX512BW()
{
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return have;
}

// The same and the 128/256-bit forms of the AVX-512 instructions.
inline bool cpuHasAVX512BWVL()
{
    static const bool have = cpuHasAVX512BW() && __builtin_cpu_supports("avx512vl");
    return have;
}

// The same and the byte permutes of AVX-512 VBMI.
inline bool cpuHasAVX512VBMI()
{
    static const bool have = cpuHasAVX512BW() && __builtin_cpu_supports("avx512vbmi");
    return have;
}

} // namespace DataStorage
} // namespace Nemro
