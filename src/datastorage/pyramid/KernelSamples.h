// The sample types of the kernels compiled once per instruction set (the *.inc files of this
// folder), as constants: those files include no header with inline functions (<type_traits>,
// <limits>) besides the intrinsics.
#pragma once

#include <cstdint>

namespace Nemro::DataStorage {

template <typename T>
inline constexpr bool kIsFloatSample = false;
template <>
inline constexpr bool kIsFloatSample<float> = true;
template <typename T>
inline constexpr bool kIsByteSample = false;
template <>
inline constexpr bool kIsByteSample<uint8_t> = true;
// The full (opaque) value of a sample type: 1, 255 or 65535.
template <typename T>
inline constexpr float kFullSample = kIsFloatSample<T> ? 1.0f : (kIsByteSample<T> ? 255.0f : 65535.0f);

}  // namespace Nemro::DataStorage
