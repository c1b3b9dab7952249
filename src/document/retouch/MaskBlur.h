// Per-pixel arithmetic of the blur and sharpen brushes: a blur whose Gaussian sigma follows the
// stroke's coverage at each pixel, and the unsharp-mask mix of a blurred copy.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "datastorage/foundation/Geometry.h"

namespace Nemro::Document::Retouch {

// Entry k (1..255) is the normalised 1-D Gaussian kernel of coverage level k: sigma = k x r / 255
// with r the stroke radius in pixels, at most 31 taps. Entry 0 stays empty.
class BlurKernelTable {
public:
    void build(int radiusTenths);
    const std::vector<float>& operator[](int level) const { return m_kernels[std::size_t(level)]; }

private:
    std::array<std::vector<float>, 256> m_kernels;
};

// Half-size of the source window that the blur of a stroke with this radius reads around the
// mixed rectangle (1 to 30 pixels).
int blurHalfWindow(int radiusTenths);

// Blurs the pixels of `dstRect` whose changed flag is set and whose coverage reaches one level
// (mask >= 257) from `src` (one channel over `srcRect`, which must hold dstRect); other pixels
// keep what `dst` holds. The window is cut at srcRect's edges and renormalised. `mask` and
// `changed` are laid out over dstRect. Does nothing when dstRect is not inside srcRect.
template <typename T>
void maskBluring(const IRect& srcRect, const T* src, T* dst, const IRect& dstRect, const uint16_t* mask,
                 const uint8_t* changed, const BlurKernelTable& kernels);

// The alpha-weighted form for a colour channel: `srcAlpha` is the source alpha over srcRect,
// `dstAlpha` the already blurred alpha over dstRect. Pixels whose blurred alpha is 0 keep their
// value.
template <typename T>
void maskBluringWeighted(const IRect& srcRect, const T* src, T* dst, const IRect& dstRect, const uint16_t* mask,
                         const uint8_t* changed, const BlurKernelTable& kernels, const T* srcAlpha,
                         const T* dstAlpha);

// Unsharp mask over `count` samples: result = S + Me x (S - B) x amount / 65535, rounded half
// away from zero and clamped for integers, clamped to 0..1 for float.
template <typename T>
void unsharpMask(int64_t count, const T* source, const T* blurred, const uint16_t* mask, T* result, float amount);

#define NEMRO_RETOUCH_BLUR_EXTERN(T)                                                                            \
    extern template void maskBluring<T>(const IRect&, const T*, T*, const IRect&, const uint16_t*,              \
                                        const uint8_t*, const BlurKernelTable&);                                \
    extern template void maskBluringWeighted<T>(const IRect&, const T*, T*, const IRect&, const uint16_t*,      \
                                                const uint8_t*, const BlurKernelTable&, const T*, const T*);    \
    extern template void unsharpMask<T>(int64_t, const T*, const T*, const uint16_t*, T*, float);
NEMRO_RETOUCH_BLUR_EXTERN(uint8_t)
NEMRO_RETOUCH_BLUR_EXTERN(uint16_t)
NEMRO_RETOUCH_BLUR_EXTERN(float)
#undef NEMRO_RETOUCH_BLUR_EXTERN

}  // namespace Nemro::Document::Retouch
