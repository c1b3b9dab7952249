// The Gaussian kernel builder and the recursive and classic blurs of plain 8-bit buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BlurReference.h"
#include "datastorage/filters/Bluring.h"
#include "support/Random.h"

namespace FastBlurTestLocal {

using namespace Nemro::DataStorage;
using Nemro::TestSupport::Random;

namespace {

using Bytes = std::vector<unsigned char>;

// A kernel spans about six sigma, and its length is odd so that one weight sits on the pixel
// itself; the third argument caps the length. Sigma 1 gives 6 x 1 = 6, made odd as 7 entries,
// three on each side of the centre.
TEST(GaussKernel, ListedSizesAndValues)
{
    std::vector<float> k;
    ns_FastBlur::BuildGaussKernel1D(k, 1.0f, 255);
    ASSERT_EQ(k.size(), 7u);
    double sum = 0.0;
    // The expected weights are Gaussian samples at whole offsets divided by their own sum over the
    // seven entries, not by the area of the continuous curve, so the kernel keeps the brightness
    // in spite of its cut tails.
    for (int i = -3; i <= 3; ++i) sum += std::exp(-i * i / 2.0);
    for (int i = -3; i <= 3; ++i) EXPECT_NEAR(k[std::size_t(i + 3)], std::exp(-i * i / 2.0) / sum, 1e-6);
    // 6 x 10 = 60 would make 61 entries; the cap of 30 leaves 31, 15 on each side. A cap of 0
    // leaves the single weight 1, and sigma 0 gives three entries with all the weight in the
    // centre: both kernels copy their input.
    ns_FastBlur::BuildGaussKernel1D(k, 10.0f, 30);
    EXPECT_EQ(k.size(), 31u);
    ns_FastBlur::BuildGaussKernel1D(k, 3.0f, 0);
    EXPECT_EQ(k, std::vector<float>{1.0f});
    ns_FastBlur::BuildGaussKernel1D(k, 0.0f, 255);
    EXPECT_EQ(k, (std::vector<float>{0.0f, 1.0f, 0.0f}));
    ns_FastBlur::BuildGaussKernel1D(k, 0.4f, 255);
    EXPECT_EQ(k.size(), 3u);  // 6 x 0.4 = 2.4 rounds to 2, plus 1
    for (float sigma : {0.7f, 2.2f, 5.0f}) {
        ns_FastBlur::BuildGaussKernel1D(k, sigma, 255);
        double s = 0.0;
        for (std::size_t i = 0; i < k.size(); ++i) {
            s += k[i];
            // Mirrored weights must be exactly equal; the sum only has to reach 1 within float
            // rounding.
            EXPECT_EQ(k[i], k[k.size() - 1 - i]);
        }
        EXPECT_NEAR(s, 1.0, 1e-6);
        EXPECT_EQ(k.size() % 2, 1u);
    }
}

// A checkerboard of 9 x 13 cells, dark (0 to 60) and bright (150 to 255), with noise inside the
// cells: pixel (9, 0) is bright since 1 + 0 is odd, (9, 13) dark since 1 + 1 is even. At the cell
// edges a wrong blur width causes large errors, which plain noise would average away.
Bytes randomImage(Random& rng, int w, int h)
{
    Bytes v(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[std::size_t(y) * w + x] = (unsigned char)(((x / 9 + y / 13) % 2) ? rng.uniform(150, 255) : rng.uniform(0, 60));
    return v;
}

// One flag per channel: true blurs the channel, false copies it. The calls here use a single
// channel.
const bool kOn[1] = {true};
const bool kOff[1] = {false};

TEST(FastBlur, RecursivePathFollowsTheGaussian)
{
    Random rng(21);
    const int w = 120, h = 90;
    const Bytes img = randomImage(rng, w, h);
    std::vector<float> work(std::size_t(w) * h);
    // The recursion's impulse response differs from the sampled Gaussian by these L1 distances
    // (its width runs some per cent above sigma for small sigmas), so for samples in 0..255 a
    // result lies within 255 x d of the Gaussian blur.
    struct Case {
        float sigma;
        double d;
    };
    // The bound is 255 x d plus half a step for rounding to bytes: at sigma 4 that is 255 x 0.052
    // + 0.5 = 13.76 levels.
    for (const Case c : {Case{0.8f, 0.154}, Case{1.5f, 0.110}, Case{2.5f, 0.064}, Case{4.0f, 0.052}, Case{9.0f, 0.036}}) {
        const float sigma = c.sigma;
        SCOPED_TRACE(sigma);
        Bytes out(img.size());
        Bluring_fast<unsigned char, unsigned char, 1>(w, h, img.data(), w, out.data(), w, kOn, work.data(), sigma,
                                                      nullptr);
        const std::vector<double> g = BlurRef::gaussKernel(sigma, int(std::ceil(5 * sigma)));
        const std::vector<double> truth = BlurRef::convolve2D(std::vector<double>(img.begin(), img.end()), w, h, g, g);
        // Away from the borders, where the recursion's start-up differs from edge repetition.
        const int m = int(std::ceil(4 * sigma));
        // At sigma 9 the margin of 36 leaves rows 36 to 53 and columns 36 to 83. A case with sigma
        // above 11 would need a larger image: the loop would be empty and err would stay 0,
        // passing without one comparison.
        double err = 0.0;
        for (int y = m; y < h - m; ++y)
            for (int x = m; x < w - m; ++x)
                err = std::max(err, std::abs(double(out[std::size_t(y) * w + x]) - truth[std::size_t(y) * w + x]));
        EXPECT_LE(err, 255.0 * c.d + 0.5);
    }
}

TEST(FastBlur, SmallImagesAndSigmasTakeTheClassicPath)
{
    Random rng(22);
    struct Case {
        int w, h;
        float sigma;
    };
    // The first two cases are too narrow or too low for the recursion, the third has too small a
    // sigma. At sigma 5 the kernel has 31 entries over an image of two rows, so nearly all of its
    // column weights fall outside.
    for (const Case c : {Case{3, 100, 2.0f}, Case{50, 2, 5.0f}, Case{40, 30, 0.4f}}) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " sigma " << c.sigma);
        const Bytes img = randomImage(rng, c.w, c.h);
        Bytes fast(img.size()), classic(img.size());
        std::vector<float> work(img.size());
        Bluring_fast<unsigned char, unsigned char, 1>(c.w, c.h, img.data(), c.w, fast.data(), c.w, kOn, work.data(),
                                                      c.sigma, nullptr);
        std::vector<float> k;
        ns_FastBlur::BuildGaussKernel1D(k, c.sigma, 255);
        ns_FastBlur::Bluring_classic<unsigned char, unsigned char, 1>(c.w, c.h, img.data(), c.w, classic.data(), c.w,
                                                                      kOn, nullptr, k, nullptr);
        EXPECT_EQ(fast, classic);
        // The classic path against the direct double-precision convolution renormalised at the
        // borders.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int K = int(k.size()) / 2;
                std::vector<double> row(std::size_t(c.w));
                double v = 0.0, wsum = 0.0;
                // Each row sum is divided by the weight that fell inside the image, then the
                // column sum likewise. Without these divisions pixels near a border would darken,
                // most of all in the corners.
                for (int j = std::max(0, y - K); j <= std::min(c.h - 1, y + K); ++j) {
                    double s = 0.0, ws = 0.0;
                    for (int i = std::max(0, x - K); i <= std::min(c.w - 1, x + K); ++i) {
                        s += img[std::size_t(j) * c.w + i] * double(k[std::size_t(i - x + K)]);
                        ws += k[std::size_t(i - x + K)];
                    }
                    v += s / ws * k[std::size_t(j - y + K)];
                    wsum += k[std::size_t(j - y + K)];
                }
                ASSERT_NEAR(double(classic[std::size_t(y) * c.w + x]), v / wsum, 0.5 + 1e-3) << x << "," << y;
            }
    }
}

TEST(FastBlur, ConstantImagesStayConstantOnBothPaths)
{
    // Weights that miss a sum of 1 would shift the flat value 173, at the borders first, where the
    // kernel hangs over. Width 3 with sigma 20 makes it hang over at every pixel.
    for (float sigma : {0.3f, 1.0f, 3.0f, 20.0f}) {
        for (int size : {3, 5, 64}) {
            SCOPED_TRACE(::testing::Message() << "sigma " << sigma << " size " << size);
            Bytes img(std::size_t(size) * 50, 173), out(img.size());
            std::vector<float> work(img.size());
            Bluring_fast<unsigned char, unsigned char, 1>(size, 50, img.data(), size, out.data(), size, kOn,
                                                          work.data(), sigma, nullptr);
            EXPECT_EQ(out, img);
        }
    }
}

TEST(FastBlur, SigmaZeroStridesFlagsAndStop)
{
    Random rng(23);
    // Rows lie 47 bytes apart but hold 40 pixels. The 7 bytes between them are random too, so a
    // read with the wrong stride shows in the result.
    const int w = 40, h = 30, stride = 47;
    Bytes img(std::size_t(stride) * h);
    for (auto& s : img) s = (unsigned char)rng.uniform(0, 255);
    std::vector<float> work(std::size_t(w) * h);
    // Sigma 0: in place leaves the buffer; otherwise the rows are copied.
    Bytes same = img;
    Bluring_fast<unsigned char, unsigned char, 1>(w, h, same.data(), stride, same.data(), stride, kOn, work.data(),
                                                  0.0f, nullptr);
    // The whole buffer is compared, so the bytes between the rows must stay as well.
    EXPECT_EQ(same, img);
    Bytes copied(std::size_t(w) * h, 0);
    Bluring_fast<unsigned char, unsigned char, 1>(w, h, img.data(), stride, copied.data(), w, kOn, work.data(), 0.0f,
                                                  nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(copied[std::size_t(y) * w + x], img[std::size_t(y) * stride + x]);
    // A channel whose flag is off is copied, on both paths.
    for (float sigma : {0.3f, 3.0f}) {
        Bytes off(std::size_t(w) * h, 0);
        Bluring_fast<unsigned char, unsigned char, 1>(w, h, img.data(), stride, off.data(), w, kOff, work.data(),
                                                      sigma, nullptr);
        EXPECT_EQ(off, copied);
    }
    // In place equals a separate destination (strided source).
    Bytes sep(std::size_t(w) * h), inPlace = img;
    Bluring_fast<unsigned char, unsigned char, 1>(w, h, img.data(), stride, sep.data(), w, kOn, work.data(), 3.0f,
                                                  nullptr);
    Bluring_fast<unsigned char, unsigned char, 1>(w, h, inPlace.data(), stride, inPlace.data(), stride, kOn,
                                                  work.data(), 3.0f, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(inPlace[std::size_t(y) * stride + x], sep[std::size_t(y) * w + x]);
    // A stop request before the call leaves the destination untouched; a full run counts its
    // steps to the end of the range.
    for (float sigma : {0.3f, 3.0f}) {
        ProgressData stopped;
        stopped.setStop(true);
        Bytes untouched(std::size_t(w) * h, 9);
        Bluring_fast<unsigned char, unsigned char, 1>(w, h, img.data(), stride, untouched.data(), w, kOn,
                                                      work.data(), sigma, &stopped);
        EXPECT_EQ(untouched, Bytes(std::size_t(w) * h, 9));
        ProgressData full;
        Bluring_fast<unsigned char, unsigned char, 1>(w, h, img.data(), stride, untouched.data(), w, kOn,
                                                      work.data(), sigma, &full);
        // The fraction is added up from steps, hence the small tolerance. The two sigmas cover
        // both paths.
        EXPECT_NEAR(full.fraction(), 1.0, 1e-9);
    }
}

}  // namespace

}  // namespace FastBlurTestLocal
