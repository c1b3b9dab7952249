/*
 * Blurs each pixel with a Gaussian chosen by the stroke's coverage there, and sharpens by pushing
 * samples away from a blurred copy. `build` must run first: it turns the stroke radius into one
 * kernel per coverage level, and both blur functions fetch theirs through `kernelOf`. They read
 * neighbours from `src` and write only to `dst`, so one blurred pixel does not feed the next as
 * long as the two buffers are separate. Alpha has to be blurred before colour, because the
 * weighted form divides by the blurred alpha.
 */
#include "document/retouch/MaskBlur.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "datastorage/filters/Bluring.h"

namespace Nemro::Document::Retouch {

namespace {

template <typename T>
constexpr double blurFullScale()
{
    if constexpr (std::is_same_v<T, uint8_t>) return 255.0;
    else if constexpr (std::is_same_v<T, uint16_t>) return 65535.0;
    else return 1.0;
}

// Integers turn NaN into 0 before the cast, which would otherwise be undefined, and clamp to the
// type's range. Floats pass through unclamped, so values above 1 survive the plain blur.
template <typename T>
T storeRounded(double v)
{
    if constexpr (std::is_floating_point_v<T>) {
        return T(v);
    } else {
        if (!(v == v)) return T(0);
        return T(std::clamp(std::round(v), 0.0, blurFullScale<T>()));
    }
}

template <typename T>
T storeClamped(double v)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (!(v == v)) return T(0);
        return T(std::clamp(v, 0.0, 1.0));
    } else {
        return storeRounded<T>(v);
    }
}

// The blur loops index `src` directly from these rectangles. Containment guarantees that at least
// the centre pixel of each window exists.
bool validRects(const IRect& srcRect, const IRect& dstRect)
{
    return !dstRect.isEmpty() && srcRect.contains(dstRect);
}

// The kernel of a covered pixel, or null when the pixel is left alone.
const std::vector<float>* kernelOf(const BlurKernelTable& kernels, uint16_t m)
{
    // Dividing by 257 maps 65535 to level 255 and 257 to level 1. A mask of 256 would fall to
    // level 0, whose kernel is empty.
    if (m < 257) return nullptr;
    const std::vector<float>& k = kernels[m / 257];
    return k.empty() ? nullptr : &k;
}

}  // namespace

void BlurKernelTable::build(int radiusTenths)
{
    const float r = float(std::max(radiusTenths, 0)) / 10.0f;
    m_kernels[0].clear();
    for (int k = 1; k <= 255; ++k) {
        const float sigma = float(k) * r / 255.0f;
        // With a radius of 15 tenths, level 255 gets sigma 1.5 and level 51 gets 0.3. A radius of
        // zero or less takes the other branch instead, an identity kernel that returns the source
        // pixel.
        if (sigma > 0.0f) DataStorage::ns_FastBlur::BuildGaussKernel1D(m_kernels[std::size_t(k)], sigma, 30);
        else m_kernels[std::size_t(k)].assign({0.0f, 1.0f, 0.0f});
    }
}

int blurHalfWindow(int radiusTenths)
{
    const double r = double(std::clamp(radiusTenths, 0, 1000000)) / 10.0;
    // The window spans about six sigmas at full coverage: 15 tenths gives 6 x 1.5 = 9 and a
    // half-size of (9 + 1) / 2 = 5. From 10 pixels up the result stays at 30. Clamping the input
    // first keeps the rounded product small.
    const long v = std::lround(6.0 * r);
    if (v <= 2) return 1;
    return int(std::min<long>((v + 1) / 2, 30));
}

template <typename T>
void maskBluring(const IRect& srcRect, const T* src, T* dst, const IRect& dstRect, const uint16_t* mask,
                 const uint8_t* changed, const BlurKernelTable& kernels)
{
    if (!validRects(srcRect, dstRect)) return;
    const int64_t sw = srcRect.width(), sh = srcRect.height();
    const int64_t dw = dstRect.width();
    for (int Y = dstRect.top; Y < dstRect.bottom; ++Y) {
        for (int X = dstRect.left; X < dstRect.right; ++X) {
            const int64_t di = int64_t(Y - dstRect.top) * dw + (X - dstRect.left);
            if (!changed[di]) continue;
            const std::vector<float>* K = kernelOf(kernels, mask[di]);
            if (!K) continue;
            const int64_t half = int64_t(K->size()) / 2;
            const int64_t x = X - srcRect.left, y = Y - srcRect.top;
            // A tap's weight index is its distance from the centre plus `half`. At x = 0 with half
            // = 2, only columns 0 to 2 are read, using weights 2 to 4, and `weights` collects what
            // remains for the division.
            const int64_t x0 = std::max<int64_t>(x - half, 0), x1 = std::min<int64_t>(x + half, sw - 1);
            const int64_t y0 = std::max<int64_t>(y - half, 0), y1 = std::min<int64_t>(y + half, sh - 1);
            double sum = 0.0, weights = 0.0;
            for (int64_t j = y0; j <= y1; ++j) {
                const double wy = (*K)[std::size_t(j - y + half)];
                const T* row = src + j * sw;
                for (int64_t i = x0; i <= x1; ++i) {
                    const double w = double((*K)[std::size_t(i - x + half)]) * wy;
                    sum += double(row[i]) * w;
                    weights += w;
                }
            }
            if (weights > 0.0) dst[di] = storeRounded<T>(sum / weights);
        }
    }
}

template <typename T>
void maskBluringWeighted(const IRect& srcRect, const T* src, T* dst, const IRect& dstRect, const uint16_t* mask,
                         const uint8_t* changed, const BlurKernelTable& kernels, const T* srcAlpha,
                         const T* dstAlpha)
{
    if (!validRects(srcRect, dstRect)) return;
    constexpr double M = blurFullScale<T>();
    const int64_t sw = srcRect.width(), sh = srcRect.height();
    const int64_t dw = dstRect.width();
    for (int Y = dstRect.top; Y < dstRect.bottom; ++Y) {
        for (int X = dstRect.left; X < dstRect.right; ++X) {
            const int64_t di = int64_t(Y - dstRect.top) * dw + (X - dstRect.left);
            if (!changed[di]) continue;
            const double a = double(dstAlpha[di]);
            // Written as a negated test so that a NaN alpha is skipped along with zero, before it
            // can become the divisor.
            if (!(a > 0.0)) continue;
            const std::vector<float>* K = kernelOf(kernels, mask[di]);
            if (!K) continue;
            const int64_t half = int64_t(K->size()) / 2;
            const int64_t x = X - srcRect.left, y = Y - srcRect.top;
            const int64_t x0 = std::max<int64_t>(x - half, 0), x1 = std::min<int64_t>(x + half, sw - 1);
            const int64_t y0 = std::max<int64_t>(y - half, 0), y1 = std::min<int64_t>(y + half, sh - 1);
            double acc = 0.0, W = 0.0;
            for (int64_t j = y0; j <= y1; ++j) {
                const double wy = (*K)[std::size_t(j - y + half)];
                const T* row = src + j * sw;
                const T* arow = srcAlpha + j * sw;
                for (int64_t i = x0; i <= x1; ++i) {
                    const double w = double((*K)[std::size_t(i - x + half)]) * wy;
                    acc += double(arow[i]) * double(row[i]) * w / M;
                    W += w;
                }
            }
            if (W > 0.0) acc /= W;
            // Dividing by blurred alpha undoes the weighting: a uniform 8-bit colour 200 under
            // alpha 128 accumulates to about 100.4 and returns to 200. Rounding in the stored
            // alpha can push the quotient past full scale, hence the clamp for floats too.
            dst[di] = storeClamped<T>(acc * M / a);
        }
    }
}

template <typename T>
void unsharpMask(int64_t count, const T* source, const T* blurred, const uint16_t* mask, T* result, float amount)
{
    for (int64_t i = 0; i < count; ++i) {
        const double S = double(source[i]);
        // With S = 100, B = 80 and amount 1, the difference is 20; full coverage stores 120 and a
        // mask of 32768 stores 110. Where S equals B the sample is unchanged.
        const double d = double(float(S - double(blurred[i])) * amount);
        const double v = double(mask[i]) * d / 65535.0;
        result[i] = storeClamped<T>(S + v);
    }
}

// The templates are defined only in this source, and the header declares these same instances
// `extern`. A new sample type needs an entry in both lists, or callers fail to link.
#define NEMRO_RETOUCH_BLUR_INSTANCE(T)                                                                   \
    template void maskBluring<T>(const IRect&, const T*, T*, const IRect&, const uint16_t*, const uint8_t*, \
                                 const BlurKernelTable&);                                                \
    template void maskBluringWeighted<T>(const IRect&, const T*, T*, const IRect&, const uint16_t*,      \
                                         const uint8_t*, const BlurKernelTable&, const T*, const T*);    \
    template void unsharpMask<T>(int64_t, const T*, const T*, const uint16_t*, T*, float);
NEMRO_RETOUCH_BLUR_INSTANCE(uint8_t)
NEMRO_RETOUCH_BLUR_INSTANCE(uint16_t)
NEMRO_RETOUCH_BLUR_INSTANCE(float)
#undef NEMRO_RETOUCH_BLUR_INSTANCE

}  // namespace Nemro::Document::Retouch
