// Shared pieces of the operation families' .cpp files: typed block walking and the
// argumentType answer of a template over type codes. Internal to the engine.
#pragma once

#include <cstddef>

#include "datastorage/engine/BaseDataProcessing.h"
#include "datastorage/engine/OperationFactory.h"
#include "datastorage/engine/SampleArithmetic.h"

namespace Nemro::DataStorage::Kernels {

using Nemro::Detail::SizeT;

// Calls f(i) for the element offset i of every sample of a block, rows 64 samples apart,
// row by row and left to right.
template <typename F>
inline void forBlock(const SizeT<int>& size, F&& f)
{
    // A full-width block is one run of 64 * h samples: one simple loop that vectorises.
    const std::ptrdiff_t w = size.width, h = size.height;
    if (w == 64) {
        const std::ptrdiff_t n = 64 * h;
        for (std::ptrdiff_t i = 0; i < n; ++i) f(i);
        return;
    }
    for (std::ptrdiff_t y = 0; y < h; ++y) {
        const std::ptrdiff_t row = y * 64;
        for (std::ptrdiff_t x = 0; x < w; ++x) f(row + x);
    }
}

template <int T>
inline Samples::sample_t<T>* out(void* p) { return static_cast<Samples::sample_t<T>*>(p); }
template <int T>
inline const Samples::sample_t<T>* in(const void* p) { return static_cast<const Samples::sample_t<T>*>(p); }

// argumentType of an operation over the codes (result, arguments...): 0 outside 0..n.
template <int... Codes>
inline int typeAt(int i)
{
    constexpr int codes[] = {Codes...};
    return i >= 0 && i < int(sizeof...(Codes)) ? codes[i] : 0;
}

}  // namespace Nemro::DataStorage::Kernels
