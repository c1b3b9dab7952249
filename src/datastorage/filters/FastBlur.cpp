/*
 * Blurs interleaved sample buffers one channel and one axis at a time: rows go from src into the
 * float plane work, then columns from work into dst. Bluring_fast picks the route: a plain copy
 * when sigma is not positive, a kernel convolution for small sigmas or images under four samples
 * on a side, and otherwise Recursion::run on each line. The work plane is reused by each blurred
 * channel, and all rows of a channel are read before its first column is written, which is what
 * lets dst be src.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "datastorage/filters/Bluring.h"

namespace Nemro::DataStorage {

namespace {

inline int roundHalfAway(float v) { return v >= 0.0f ? int(v + 0.5f) : int(v - 0.5f); }

// A computed value as a destination sample: integers rounded half away from zero and limited to
// their range; floating-point types as they are.
template <typename TD>
inline TD storeSample(double v)
{
    if constexpr (std::is_floating_point_v<TD>) {
        return TD(v);
    } else {
        // NaN would pass through std::clamp, and converting it to an integer is undefined, so it
        // is settled first.
        if (std::isnan(v)) return TD(0);
        // The half is added before the limits apply: for unsigned char, 254.5 becomes 255, 300
        // ends at 255, and -0.7 becomes -1.2 and then 0.
        const double r = v >= 0.0 ? v + 0.5 : v - 0.5;
        constexpr double lo = double(std::numeric_limits<TD>::min());
        constexpr double hi = double(std::numeric_limits<TD>::max());
        return TD(std::trunc(std::clamp(r, lo, hi)));
    }
}

template <typename TS, typename TD, int N>
void copyChannel(int width, int height, const TS* src, int srcStride, TD* dst, int dstStride, int c)
{
    if (static_cast<const void*>(src) == static_cast<const void*>(dst)) return;
    for (int y = 0; y < height; ++y) {
        const TS* s = src + std::ptrdiff_t(y) * srcStride;
        TD* d = dst + std::ptrdiff_t(y) * dstStride;
        for (int x = 0; x < width; ++x) d[x * N + c] = TD(s[x * N + c]);
    }
}

// Coefficients of the third-order recursive Gaussian.
struct Recursion {
    double b1, b2, b3, B, S;
    explicit Recursion(double sigma)
    {
        // The square-root fit has no real value above a sigma of about 3.7 and turns negative
        // below about 0.3. The switch at 2.5 and the 0.5 limit in Bluring_fast keep it between the
        // two.
        const double q = sigma >= 2.5 ? 0.98711 * sigma - 0.9633 : 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * sigma);
        const double q2 = q * q;
        const double q3 = q2 * q;
        const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
        b1 = (2.44413 * q + 2.85619 * q2 + 1.26661 * q3) / b0;
        b2 = -(1.4281 * q2 + 1.26661 * q3) / b0;
        b3 = 0.422205 * q3 / b0;
        // B and the three feedback weights add up to 1, so a constant line comes out unchanged. S
        // is the total weight of the earlier outputs when they all share one value.
        B = 1.0 - (b1 + b2 + b3);
        S = b1 + b2 + b3;
    }

    // Forward then backward over `count` samples (count >= 4) extended to L = count + K by the
    // last sample; line holds x on entry (first `count` values) and z on return.
    void run(double* line, int count, int K) const
    {
        // The buffer behind line must have room for L values, not just count. The K copies of the
        // last sample let the forward pass settle before the backward pass takes its start from
        // the far end.
        const int L = count + K;
        const double xl = line[count - 1];
        for (int i = count; i < L; ++i) line[i] = xl;
        // Outputs before the first sample count as line[0], so the terms reaching past the start
        // merge: y1 has three of them and uses S, y2 has two and uses b2 + b3, y3 has one.
        double y0 = line[0];
        double y1 = S * line[0] + B * line[1];
        double y2 = (b2 + b3) * line[0] + b1 * y1 + B * line[2];
        double y3 = b3 * y0 + b2 * y1 + b1 * y2 + B * line[3];
        line[0] = y0;
        line[1] = y1;
        line[2] = y2;
        line[3] = y3;
        for (int i = 4; i < L; ++i) line[i] = B * line[i] + b1 * line[i - 1] + b2 * line[i - 2] + b3 * line[i - 3];
        if (L < 3) return;
        // The backward pass starts the same way, with outputs beyond the end counted as zl.
        // Positions are overwritten from the end downwards, so line[i] on the right is still the
        // forward result while line[i + 1] and beyond are final.
        const double zl = line[L - 1];
        const double z2 = S * zl + B * line[L - 2];
        const double z3 = (b2 + b3) * zl + b1 * z2 + B * line[L - 3];
        line[L - 2] = z2;
        line[L - 3] = z3;
        for (int i = L - 4; i >= 0; --i) line[i] = B * line[i] + b1 * line[i + 1] + b2 * line[i + 2] + b3 * line[i + 3];
    }
};

}  // namespace

namespace ns_FastBlur {

void BuildGaussKernel1D(std::vector<float>& kernel, float sigma, int maxSize)
{
    const float six = 6.0f * sigma;
    // Far beyond any useful kernel; keeps the conversion to an integer defined.
    const float limited = std::isnan(six) ? 0.0f : std::clamp(six, -1.0e6f, 1.0e6f);
    // Sigma 1.1 gives 6.6, rounded to 7, plus 1 is 8 taps; the parity step below makes that 9, a
    // centre tap with four on each side. A maxSize of 0 or less ends as a single tap.
    const int n = roundHalfAway(limited) + 1;
    int size = std::min(std::max(n, 3), std::max(maxSize, 0));
    if ((size & 1) == 0) ++size;
    kernel.assign(std::size_t(size), 0.0f);
    const int c = size / 2;
    kernel[std::size_t(c)] = 1.0f;
    float sum = 1.0f;
    // A sigma of 0 makes k infinite and the side taps 0, which leaves a kernel that copies its
    // input.
    const float k = 1.0f / (sigma * sigma + sigma * sigma);
    for (int i = 1; i <= c; ++i) {
        const float v = std::exp(-float(i * i) * k);
        kernel[std::size_t(c - i)] = v;
        kernel[std::size_t(c + i)] = v;
        sum = v + v + sum;
    }
    for (float& t : kernel) t /= sum;
}

template <typename TS, typename TD, int N>
void Bluring_classic(int width, int height, const TS* src, int srcStride, TD* dst, int dstStride,
                     const bool* channels, float* work, const std::vector<float>& kernel, ProgressData* progress)
{
    ProgressDataIsolation isolation(progress);
    if (width <= 0 || height <= 0 || kernel.empty()) return;
    if (progress) progress->setEstimate(int64_t(height + width) * N);
    std::vector<float> own;
    if (!work) {
        own.assign(std::size_t(width) * std::size_t(height), 0.0f);
        work = own.data();
    }
    // The reach on each side of the centre tap; indexing by i - x + K relies on the kernel having
    // an odd size.
    const int K = int(kernel.size()) / 2;
    for (int c = 0; c < N; ++c) {
        if (!channels[c]) {
            copyChannel<TS, TD, N>(width, height, src, srcStride, dst, dstStride, c);
            // A copied channel reports its rows and columns at once, so the total still meets the
            // estimate of (height + width) * N.
            if (progress) progress->done(height + width);
            continue;
        }
        for (int y = 0; y < height; ++y) {
            const TS* s = src + std::ptrdiff_t(y) * srcStride;
            float* w = work + std::ptrdiff_t(y) * width;
            for (int x = 0; x < width; ++x) {
                // With taps 0.25, 0.5, 0.25 and x = 0, only the last two are used; their weight is
                // 0.75, and dividing by it keeps a flat area flat up to the edge.
                const int lo = std::max(x - K, 0);
                const int hi = std::min(x + K, width - 1);
                float sum = 0.0f;
                float weight = 0.0f;
                for (int i = lo; i <= hi; ++i) {
                    const float t = kernel[std::size_t(i - x + K)];
                    sum += float(s[i * N + c]) * t;
                    weight += t;
                }
                w[x] = sum / weight;
            }
            if (progress) {
                if (progress->isStopped()) return;
                progress->done();
            }
        }
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                const int lo = std::max(y - K, 0);
                const int hi = std::min(y + K, height - 1);
                float sum = 0.0f;
                float weight = 0.0f;
                for (int i = lo; i <= hi; ++i) {
                    const float t = kernel[std::size_t(i - y + K)];
                    sum += work[std::ptrdiff_t(i) * width + x] * t;
                    weight += t;
                }
                // There is no clamp here, unlike in storeSample. With taps that are not negative,
                // as BuildGaussKernel1D makes them, v is a weighted mean within the range of the
                // source samples, so TD has to cover that range.
                const float v = sum / weight;
                TD& d = dst[std::ptrdiff_t(y) * dstStride + x * N + c];
                if constexpr (std::is_floating_point_v<TD>)
                    d = TD(v);
                else
                    d = TD(v >= 0.0f ? int64_t(v + 0.5f) : int64_t(v - 0.5f));
            }
            if (progress) {
                if (progress->isStopped()) return;
                progress->done();
            }
        }
    }
}

}  // namespace ns_FastBlur

template <typename TS, typename TD, int N>
void Bluring_fast(int width, int height, const TS* src, int srcStride, TD* dst, int dstStride, const bool* channels,
                  float* work, float sigma, ProgressData* progress)
{
    if (width <= 0 || height <= 0) return;
    // Written as a negated test so that a NaN sigma also ends here. This branch copies every
    // channel without looking at the flags.
    if (!(sigma > 0.0f)) {
        for (int c = 0; c < N; ++c) copyChannel<TS, TD, N>(width, height, src, srcStride, dst, dstStride, c);
        return;
    }
    // Recursion::run reads four samples to start, hence the size limit. This path leaves before
    // any estimate is set, because Bluring_classic sets its own; it also accepts a null work,
    // which the recursion below does not.
    if (width < 4 || height < 4 || sigma < 0.5f) {
        std::vector<float> kernel;
        ns_FastBlur::BuildGaussKernel1D(kernel, sigma, 255);
        ns_FastBlur::Bluring_classic<TS, TD, N>(width, height, src, srcStride, dst, dstStride, channels, work, kernel,
                                                progress);
        return;
    }
    ProgressDataIsolation isolation(progress);
    if (progress) progress->setEstimate(int64_t(height + width) * N);
    // Beyond a few thousand the recursion's extension only costs time.
    const float limitedSigma = std::min(sigma, 1.0e5f);
    const Recursion rec(limitedSigma);
    const int K = roundHalfAway(3.0f * limitedSigma);
    // One buffer serves both axes, so it takes the longer side plus the extension: 640 x 480 at
    // sigma 10 needs 640 + 30 values.
    std::vector<double> line(std::size_t(std::max(width, height)) + std::size_t(K));
    for (int c = 0; c < N; ++c) {
        if (!channels[c]) {
            copyChannel<TS, TD, N>(width, height, src, srcStride, dst, dstStride, c);
            if (progress) progress->done(height + width);
            continue;
        }
        for (int y = 0; y < height; ++y) {
            const TS* s = src + std::ptrdiff_t(y) * srcStride;
            for (int x = 0; x < width; ++x) line[std::size_t(x)] = double(s[x * N + c]);
            rec.run(line.data(), width, K);
            float* w = work + std::ptrdiff_t(y) * width;
            for (int x = 0; x < width; ++x) w[x] = float(line[std::size_t(x)]);
            if (progress) {
                if (progress->isStopped()) return;
                progress->done();
            }
        }
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) line[std::size_t(y)] = double(work[std::ptrdiff_t(y) * width + x]);
            rec.run(line.data(), height, K);
            for (int y = 0; y < height; ++y)
                dst[std::ptrdiff_t(y) * dstStride + x * N + c] = storeSample<TD>(line[std::size_t(y)]);
            if (progress) {
                if (progress->isStopped()) return;
                progress->done();
            }
        }
    }
}

// The template bodies live in this source file, so other files can link only to the combinations
// instantiated here; a further sample type or channel count needs its own line.
template void Bluring_fast<unsigned char, unsigned char, 1>(int, int, const unsigned char*, int, unsigned char*, int,
                                                            const bool*, float*, float, ProgressData*);
template void ns_FastBlur::Bluring_classic<unsigned char, unsigned char, 1>(int, int, const unsigned char*, int,
                                                                            unsigned char*, int, const bool*, float*,
                                                                            const std::vector<float>&, ProgressData*);

}  // namespace Nemro::DataStorage
