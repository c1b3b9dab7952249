// Plain references for the blur tests: channels to and from dense arrays, the three-pass
// extended-box kernel and the sampled Gaussian as explicit 1-D kernels, and a direct
// double-precision separable convolution with edge samples repeated outward.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "datastorage/filters/BlurKernels.h"
#include "datastorage/pixels/DataChannel.h"

namespace BlurRef {

using Nemro::DataStorage::DataChannel;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

template <typename T>
constexpr int typeCode()
{
    return std::is_same_v<T, unsigned char> ? -1 : std::is_same_v<T, unsigned short> ? -2 : -3;
}

template <typename T>
constexpr double maxValue()
{
    return std::is_same_v<T, unsigned char> ? 255.0 : std::is_same_v<T, unsigned short> ? 65535.0 : 1.0;
}

template <typename T>
DataChannel makeChannel(int w, int h, const std::vector<T>& v)
{
    DataChannel c(SizeT<int>(w, h), typeCode<T>());
    Nemro::DataStorage::setData(c, RectT<int>(0, 0, w, h), v.data(), unsigned(w * sizeof(T)));
    return c;
}

template <typename T>
std::vector<T> readChannel(const DataChannel& c)
{
    std::vector<T> v(std::size_t(c.width()) * c.height());
    Nemro::DataStorage::getData(c, c.bounds(), v.data(), unsigned(c.width() * sizeof(T)));
    return v;
}

inline std::vector<double> convolve(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> r(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
    return r;
}

// The taps of `passes` extended-box passes (centre in the middle).
inline std::vector<double> boxKernel(const Nemro::DataStorage::ns_cltBlur::TB_AlgData& alg)
{
    const int r = alg.radius;
    std::vector<double> box(std::size_t(2 * r + 1), double(alg.coreWeight));
    box.front() = box.back() = double(alg.outerBoxWeight);
    std::vector<double> k = {1.0};
    for (int p = 0; p < alg.passes; ++p) k = convolve(k, box);
    return k;
}

// The Gaussian sampled at whole offsets over +-half, normalised.
inline std::vector<double> gaussKernel(double sigma, int half)
{
    std::vector<double> k(std::size_t(2 * half + 1));
    double sum = 0.0;
    for (int d = -half; d <= half; ++d) sum += k[std::size_t(d + half)] = std::exp(-double(d) * d / (2.0 * sigma * sigma));
    for (double& t : k) t /= sum;
    return k;
}

// Sum of |a - b| over the taps, the kernels aligned at their centres.
inline double l1Distance(const std::vector<double>& a, const std::vector<double>& b)
{
    const int ha = int(a.size()) / 2, hb = int(b.size()) / 2, h = std::max(ha, hb);
    double s = 0.0;
    for (int d = -h; d <= h; ++d) {
        const double x = std::abs(d) <= ha ? a[std::size_t(d + ha)] : 0.0;
        const double y = std::abs(d) <= hb ? b[std::size_t(d + hb)] : 0.0;
        s += std::abs(x - y);
    }
    return s;
}

// One extended-box pass along one axis of a w x h image (vertical when `vertical`), samples
// beyond the image repeating the edge samples of the pass's own input.
inline std::vector<double> boxPass(const std::vector<double>& img, int w, int h, const std::vector<double>& box,
                                   bool vertical)
{
    std::vector<double> out(img.size());
    const int r = int(box.size()) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double s = 0.0;
            for (int d = -r; d <= r; ++d) {
                const int xx = vertical ? x : std::clamp(x + d, 0, w - 1);
                const int yy = vertical ? std::clamp(y + d, 0, h - 1) : y;
                s += box[std::size_t(d + r)] * img[std::size_t(yy) * w + xx];
            }
            out[std::size_t(y) * w + x] = s;
        }
    return out;
}

// What the tiled blur computes: the passes of the vertical axis, then those of the horizontal
// axis, each pass repeating the edge samples of its own input.
inline std::vector<double> boxBlur(std::vector<double> img, int w, int h,
                                   const Nemro::DataStorage::ns_cltBlur::TB_AlgData2D& alg)
{
    for (int axis = 0; axis < 2; ++axis) {
        const auto& a = axis == 0 ? alg.y : alg.x;
        std::vector<double> box(std::size_t(2 * a.radius + 1), double(a.coreWeight));
        box.front() = box.back() = double(a.outerBoxWeight);
        for (int p = 0; p < a.passes; ++p) img = boxPass(img, w, h, box, axis == 0);
    }
    return img;
}

// Separable convolution of a w x h image (vertical kernel ky first, then kx), samples beyond
// the image repeating the edge samples.
inline std::vector<double> convolve2D(const std::vector<double>& img, int w, int h, const std::vector<double>& kx,
                                      const std::vector<double>& ky)
{
    std::vector<double> mid(img.size()), out(img.size());
    const int hy = int(ky.size()) / 2, hx = int(kx.size()) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double s = 0.0;
            for (int d = -hy; d <= hy; ++d) s += ky[std::size_t(d + hy)] * img[std::size_t(std::clamp(y + d, 0, h - 1)) * w + x];
            mid[std::size_t(y) * w + x] = s;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double s = 0.0;
            for (int d = -hx; d <= hx; ++d) s += kx[std::size_t(d + hx)] * mid[std::size_t(y) * w + std::clamp(x + d, 0, w - 1)];
            out[std::size_t(y) * w + x] = s;
        }
    return out;
}

}  // namespace BlurRef
