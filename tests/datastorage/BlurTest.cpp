// The tiled Gaussian blur of channels and planes: against a direct double-precision
// convolution with the three-pass kernel (the computation itself), against the true Gaussian
// and OpenCV (the promised accuracy), uniform-tile skipping, alpha weighting and the edge cases.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "BlurReference.h"
#include "datastorage/filters/BlurPasses.h"
#include "datastorage/filters/Bluring.h"
#include "datastorage/filters/PathOptions.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PixelPlane.h"
#include "support/Random.h"

namespace BlurTestLocal {

using namespace Nemro::DataStorage;
using namespace Nemro::DataStorage::ns_cltBlur;
using BlurRef::makeChannel;
using BlurRef::readChannel;
using Nemro::TestSupport::Random;

namespace {

// Noise, hard steps and whole flat tiles (with neighbouring flat tiles of different values).
template <typename T>
std::vector<T> testImage(Random& rng, int w, int h)
{
    const double m = BlurRef::maxValue<T>();
    std::vector<T> v(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int tx = x / 64, ty = y / 64;
            double s;
            if ((tx + ty) % 3 == 0)
                s = ((tx + 2 * ty) % 4) * m / 3.0;  // flat tiles
            else if ((tx + ty) % 3 == 1)
                s = ((x / 7 + y / 11) % 2) ? m : 0.0;  // steps
            else
                s = rng.uniformReal(0.0, m);
            if constexpr (std::is_same_v<T, float>)
                v[std::size_t(y) * w + x] = T(s);
            else
                v[std::size_t(y) * w + x] = T(std::lround(s));
        }
    return v;
}

template <typename T>
std::vector<double> toDouble(const std::vector<T>& v)
{
    return std::vector<double>(v.begin(), v.end());
}

template <typename T>
double maxAbsDiff(const std::vector<T>& got, const std::vector<double>& want, const RectT<int>& r, int w)
{
    double m = 0.0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            m = std::max(m, std::abs(double(got[std::size_t(y) * w + x]) - want[std::size_t(y) * w + x]));
    return m;
}

// The tiled blur computes exactly the three-pass extended-box filter: an 8-bit or 16-bit result
// is the rounded double-precision convolution (off by one only at ties of float rounding), a
// float result agrees to float precision.
template <typename T>
void checkAgainstBoxReference(float sx, float sy, int w, int h, uint64_t seed)
{
    SCOPED_TRACE(::testing::Message() << "sigma " << sx << "," << sy << " size " << w << "x" << h);
    Random rng(seed);
    const std::vector<T> img = testImage<T>(rng, w, h);
    const DataChannel src = makeChannel(w, h, img);
    DataChannel dst(SizeT<int>(w, h), BlurRef::typeCode<T>());
    Bluring_CLT<T>(src, dst, PointT<float>(sx, sy), src.bounds(), src.bounds(), nullptr, true);
    const TB_AlgData2D alg(sx, sy, 3);
    const std::vector<double> want = BlurRef::boxBlur(toDouble(img), w, h, alg);
    const std::vector<T> got = readChannel<T>(dst);
    if constexpr (std::is_same_v<T, float>) {
        EXPECT_LE(maxAbsDiff(got, want, src.bounds(), w), 2e-5);
    } else {  // integer samples
        int off = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const double d = std::abs(double(got[i]) - want[i]);
            // Float running sums: a relative error of a few 1e-7 of the sample range.
            ASSERT_LT(d, 0.5 + 2e-6 * BlurRef::maxValue<T>()) << "pixel " << i % w << "," << i / w;
            if (double(got[i]) != std::round(want[i])) ++off;
        }
        // Off by one only where the float error meets a tie (more often at 16-bit magnitudes).
        EXPECT_LE(off, int(got.size() / (sizeof(T) == 1 ? 1000 : 40)));
    }
}

TEST(BlurChannel, ComputesTheThreePassKernel8Bit)
{
    checkAgainstBoxReference<unsigned char>(2.0f, 2.0f, 200, 150, 1);
    checkAgainstBoxReference<unsigned char>(0.6f, 9.0f, 131, 190, 2);
    checkAgainstBoxReference<unsigned char>(30.0f, 4.0f, 260, 100, 3);
    checkAgainstBoxReference<unsigned char>(0.0f, 5.0f, 70, 90, 4);
}

TEST(BlurChannel, ComputesTheThreePassKernel16BitAndFloat)
{
    checkAgainstBoxReference<unsigned short>(3.0f, 1.5f, 150, 140, 5);
    checkAgainstBoxReference<unsigned short>(12.0f, 12.0f, 100, 200, 6);
    checkAgainstBoxReference<float>(2.5f, 7.0f, 190, 130, 7);
    checkAgainstBoxReference<float>(45.0f, 1.0f, 300, 64, 8);
}

TEST(BlurChannel, EveryKernelGivesTheSameResult)
{
    Random rng(9);
    const int w = 150, h = 170;
    const std::vector<float> img = testImage<float>(rng, w, h);
    const DataChannel src = makeChannel(w, h, img);
    std::vector<std::vector<float>> results;
    for (TB_Kernel k : {TB_Kernel::Scalar, TB_Kernel::SSE, TB_Kernel::AVX2, TB_Kernel::AVX512}) {
        if (!TB_ForceKernel(k)) continue;
        DataChannel dst(SizeT<int>(w, h), TypeFloat);
        Bluring_CLT<float>(src, dst, PointT<float>(3.3f, 11.0f), src.bounds(), src.bounds(), nullptr, false);
        results.push_back(readChannel<float>(dst));
    }
    TB_ResetKernel();
    for (std::size_t i = 1; i < results.size(); ++i)
        EXPECT_EQ(0, std::memcmp(results[0].data(), results[i].data(), results[0].size() * sizeof(float)));
}

// The promise of three extended-box passes: the kernel of one axis differs from the sampled
// Gaussian by an L1 distance d below 0.055 for every sigma of at least 1 (about 0.054 for large
// sigmas), so for samples in 0..M the result differs from the true Gaussian blur by at most
// M / 2 * (dx + dy) (2.75 % of the range per axis), plus half a step of rounding. This holds
// wherever the passes do not reach the bounds (3 radii from them); nearer to the bounds each pass
// repeats its own input's edge samples, which the Gaussian of the edge-extended input does not.
TEST(BlurAccuracy, WithinTheBoundOfTheTrueGaussian)
{
    const int w = 256, h = 256;
    Random rng(10);
    const std::vector<unsigned char> img = testImage<unsigned char>(rng, w, h);
    const DataChannel src = makeChannel(w, h, img);
    for (float sigma : {0.5f, 1.0f, 1.5f, 2.0f, 3.7f, 10.0f, 30.0f}) {
        SCOPED_TRACE(sigma);
        const TB_AlgData alg(sigma, 3);
        const std::vector<double> box = BlurRef::boxKernel(alg);
        const std::vector<double> gauss = BlurRef::gaussKernel(sigma, std::max(3 * alg.radius, int(std::ceil(6 * sigma))));
        const double d = BlurRef::l1Distance(box, gauss);
        if (sigma >= 1.0f) {
            EXPECT_LT(d, 0.055);
        }
        const double bound = 255.0 / 2.0 * (2.0 * d) + 0.5 + 1e-6;

        DataChannel dst(SizeT<int>(w, h), TypeUInt8);
        Bluring_CLT<unsigned char>(src, dst, PointT<float>(sigma, sigma), src.bounds(), src.bounds(), nullptr, true);
        const std::vector<double> truth = BlurRef::convolve2D(toDouble(img), w, h, gauss, gauss);
        const int m = 3 * alg.radius;
        const double err = maxAbsDiff(readChannel<unsigned char>(dst), truth, RectT<int>(m, m, w - m, h - m), w);
        EXPECT_LE(err, bound);
        // On this image (noise, steps and flat tiles) the error stays well inside the bound.
        RecordProperty("sigma_" + std::to_string(int(sigma * 10)), std::to_string(err));
    }
}

TEST(BlurAccuracy, BesideOpenCV)
{
    const int w = 320, h = 240;
    Random rng(12);
    const std::vector<unsigned char> img = testImage<unsigned char>(rng, w, h);
    const DataChannel src = makeChannel(w, h, img);
    const cv::Mat in(h, w, CV_8UC1, const_cast<unsigned char*>(img.data()));
    for (float sigma : {1.0f, 2.0f, 5.0f, 10.0f, 25.0f}) {
        SCOPED_TRACE(sigma);
        cv::Mat out;
        cv::GaussianBlur(in, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        DataChannel dst(SizeT<int>(w, h), TypeUInt8);
        Bluring_CLT<unsigned char>(src, dst, PointT<float>(sigma, sigma), src.bounds(), src.bounds(), nullptr, true);
        const std::vector<unsigned char> got = readChannel<unsigned char>(dst);
        const TB_AlgData alg(sigma, 3);
        const double d = BlurRef::l1Distance(BlurRef::boxKernel(alg), BlurRef::gaussKernel(sigma, 3 * alg.radius + 4));
        // OpenCV's own kernel is cut at 3 to 4 sigma and its 8-bit path works in fixed point.
        const double bound = 255.0 * d + 3.0;
        double err = 0.0;
        const int m = 3 * alg.radius;
        for (int y = m; y < h - m; ++y)
            for (int x = m; x < w - m; ++x)
                err = std::max(err, std::abs(double(got[std::size_t(y) * w + x]) - double(out.at<unsigned char>(y, x))));
        EXPECT_LE(err, bound);
    }
}

// Against the true Gaussian (sampled over +-6 sigma, nothing taken from the blur's own
// parameters) with fixed bounds per sigma on the interior, 3 sigma + 2 from the bounds: the
// largest and the root-mean-square difference. The bounds are tight enough to refuse the blur
// of the radius next to the right one and a result with one tile shifted by a pixel; the test
// shows that on both faults, built from the real result.
struct Difference {
    double max = 0.0, rms = 0.0;
};

Difference difference(const std::vector<unsigned char>& got, const std::vector<double>& want, int w, int h, int m)
{
    Difference d;
    double sum = 0.0;
    int n = 0;
    for (int y = m; y < h - m; ++y)
        for (int x = m; x < w - m; ++x) {
            const double e = double(got[std::size_t(y) * w + x]) - want[std::size_t(y) * w + x];
            d.max = std::max(d.max, std::abs(e));
            sum += e * e;
            ++n;
        }
    d.rms = std::sqrt(sum / std::max(n, 1));
    return d;
}

TEST(BlurAccuracy, FixedBoundsRefuseAWrongRadiusAndAShiftedTile)
{
    const int w = 320, h = 256;
    Random rng(14);
    const std::vector<unsigned char> img = testImage<unsigned char>(rng, w, h);
    const DataChannel src = makeChannel(w, h, img);
    auto blur = [&](float sigma) {
        DataChannel dst(SizeT<int>(w, h), TypeUInt8);
        Bluring_CLT<unsigned char>(src, dst, PointT<float>(sigma, sigma), src.bounds(), src.bounds(), nullptr, true);
        return readChannel<unsigned char>(dst);
    };
    // Per sigma: the bounds (about a fifth above what the blur gives on this image; the three
    // extended boxes follow the Gaussian least closely near sigma 4).
    struct Bound {
        float sigma;
        double max, rms;
    };
    for (const Bound& b : {Bound{1.0f, 3.5, 0.7}, Bound{2.0f, 5.0, 1.0}, Bound{3.7f, 6.5, 1.7}, Bound{10.0f, 3.5, 0.8}}) {
        const float sigma = b.sigma;
        SCOPED_TRACE(sigma);
        auto within = [&b](const Difference& d) { return d.max <= b.max && d.rms <= b.rms; };
        const std::vector<double> gauss = BlurRef::gaussKernel(sigma, int(std::ceil(6.0 * sigma)));
        const std::vector<double> truth = BlurRef::convolve2D(toDouble(img), w, h, gauss, gauss);
        const int m = int(std::ceil(3.0 * sigma)) + 2;
        const std::vector<unsigned char> got = blur(sigma);
        const Difference ok = difference(got, truth, w, h, m);
        EXPECT_TRUE(within(ok)) << "max " << ok.max << " rms " << ok.rms;

        // The smallest sigma above this one whose passes are one pixel wider.
        const int radius = TB_AlgData(sigma, 3).radius;
        float wider = sigma;
        while (TB_AlgData(wider, 3).radius == radius) wider += 0.01f;
        const Difference wrongRadius = difference(blur(wider), truth, w, h, m);
        EXPECT_FALSE(within(wrongRadius)) << "radius " << radius + 1 << ": max " << wrongRadius.max << " rms "
                                          << wrongRadius.rms;

        // Tile (1, 1) moved one pixel to the right.
        std::vector<unsigned char> shifted = got;
        for (int y = 64; y < 128; ++y)
            for (int x = 65; x < 128; ++x) shifted[std::size_t(y) * w + x] = got[std::size_t(y) * w + x - 1];
        const Difference shiftedTile = difference(shifted, truth, w, h, m);
        EXPECT_FALSE(within(shiftedTile)) << "shifted tile: max " << shiftedTile.max << " rms " << shiftedTile.rms;
        if (getenv("NEMRO_BLUR_REPORT"))
            printf("sigma %.1f ok %.2f/%.3f radius+1 %.2f/%.3f shifted %.2f/%.3f\n", sigma, ok.max, ok.rms,
                   wrongRadius.max, wrongRadius.rms, shiftedTile.max, shiftedTile.rms);
    }
}

// Uniform tiles are skipped without changing the result: the same image blurred with the
// skipping switched off gives the same samples.
TEST(BlurUniformTiles, SkippingDoesNotChangeTheResult)
{
    Random rng(13);
    const int w = 300, h = 260;
    std::vector<unsigned char> img(std::size_t(w) * h, 100);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char& s = img[std::size_t(y) * w + x];
            if (x >= 192 && y < 128) s = (x / 64 == 3) ? 10 : 20;  // adjacent uniform tiles 10 | 20
            if (x < 64 && y >= 128 && y < 192) s = (unsigned char)rng.uniform(0, 255);
            if (x >= 128 && x < 140 && y >= 200) s = 250;
        }
    const DataChannel src = makeChannel(w, h, img);
    for (PointT<float> sigma : {PointT<float>(2.0f, 2.0f), PointT<float>(20.0f, 6.0f), PointT<float>(70.0f, 70.0f)}) {
        for (RectT<int> rect : {src.bounds(), RectT<int>(70, 10, 250, 200)}) {
            SCOPED_TRACE(::testing::Message() << "sigma " << sigma.x << "," << sigma.y << " rect " << rect.left);
            DataChannel a(SizeT<int>(w, h), TypeUInt8), b(SizeT<int>(w, h), TypeUInt8);
            Bluring_CLT<unsigned char>(src, a, sigma, rect, src.bounds(), nullptr, true);
            filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = false; });
            Bluring_CLT<unsigned char>(src, b, sigma, rect, src.bounds(), nullptr, true);
            filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = true; });
            EXPECT_EQ(readChannel<unsigned char>(a), readChannel<unsigned char>(b));
        }
    }
}

// Computing resumes after a long run of skipped one-value tiles: the tiles past the run start from
// their own neighbourhood, not from running values left over from the tiles before it. The running
// sums restart there, so float rounding may move a rare sample by one level against the walk that
// computes every tile; a stale running value would be off by far more, in every sample near the run.
TEST(BlurUniformTiles, ComputingResumesAfterALongSkippedRun)
{
    Random rng(15);
    for (bool tall : {true, false}) {
        const int w = tall ? 70 : 64 * 9 + 5, h = tall ? 64 * 9 + 5 : 70;
        std::vector<unsigned char> img(std::size_t(w) * h, 40);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int along = tall ? y : x;
                if (along < 64 || along >= 64 * 7) img[std::size_t(y) * w + x] = (unsigned char)rng.uniform(0, 255);
            }
        const DataChannel src = makeChannel(w, h, img);
        for (PointT<float> sigma : {PointT<float>(1.0f, 1.0f), PointT<float>(2.0f, 2.0f), PointT<float>(5.0f, 3.0f)}) {
            SCOPED_TRACE(::testing::Message() << (tall ? "tall" : "wide") << " sigma " << sigma.x << "," << sigma.y);
            DataChannel a(SizeT<int>(w, h), TypeUInt8), b(SizeT<int>(w, h), TypeUInt8);
            Bluring_CLT<unsigned char>(src, a, sigma, src.bounds(), src.bounds(), nullptr, true);
            filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = false; });
            Bluring_CLT<unsigned char>(src, b, sigma, src.bounds(), src.bounds(), nullptr, true);
            filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = true; });
            const std::vector<unsigned char> va = readChannel<unsigned char>(a), vb = readChannel<unsigned char>(b);
            int worst = 0;
            std::size_t at = 0, count = 0;
            for (std::size_t i = 0; i < va.size(); ++i) {
                const int d = std::abs(int(va[i]) - int(vb[i]));
                count += d != 0;
                if (d > worst) worst = d, at = i;
            }
            EXPECT_LE(worst, 1) << "at (" << at % w << ", " << at / w << ")";
            EXPECT_LE(count, va.size() / 1000) << "largest difference " << worst;
        }
    }
}

TEST(BlurUniformTiles, SkippingWithAlphaWeighting)
{
    Random rng(14);
    const int w = 260, h = 200;
    PixelPlane src(ChannelSet{Red, Green, Alpha}, TypeUInt8, SizeT<int>(w, h));
    std::vector<unsigned char> red(std::size_t(w) * h), green(red.size()), alpha(red.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            const int t = (x / 64) + 5 * (y / 64);
            red[i] = (unsigned char)(t % 2 ? 30 : rng.uniform(0, 255));
            green[i] = 77;
            alpha[i] = (unsigned char)(t % 3 == 0 ? 0 : (t % 3 == 1 ? 255 : rng.uniform(0, 255)));
        }
    setData(*src.channelReadWrite(Red), src.bounds(), red.data(), w);
    setData(*src.channelReadWrite(Green), src.bounds(), green.data(), w);
    setData(*src.channelReadWrite(Alpha), src.bounds(), alpha.data(), w);
    const ChannelSet set{Red, Green};
    PixelPlane a(src), b(src);
    Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(src, a, PointT<float>(9.0f, 4.0f), src.bounds(), set,
                                                       src.bounds(), nullptr, true, true);
    filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = false; });
    Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(src, b, PointT<float>(9.0f, 4.0f), src.bounds(), set,
                                                       src.bounds(), nullptr, true, true);
    filterPathOptions.change([&](FilterPathOptions& o) { o.uniformTileSkipping = true; });
    for (Channel id : {Red, Green, Alpha})
        EXPECT_EQ(readChannel<unsigned char>(*a.channelReadOnly(id)), readChannel<unsigned char>(*b.channelReadOnly(id)))
            << channelName(id);
}

TEST(BlurUniformTiles, FlatSourceGivesSharedOneValueTiles)
{
    const int w = 256, h = 256;
    DataChannel src(SizeT<int>(w, h), TypeUInt8);
    const unsigned char hundred = 100, seven = 7;
    src.fillRect(src.bounds(), &hundred);
    DataChannel dst(SizeT<int>(w, h), TypeUInt8);
    dst.fillRect(dst.bounds(), &seven);
    const RectT<int> rect(10, 10, 200, 230);
    Bluring_CLT<unsigned char>(src, dst, PointT<float>(5.0f, 5.0f), rect, src.bounds(), nullptr, true);
    const std::vector<unsigned char> got = readChannel<unsigned char>(dst);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(got[std::size_t(y) * w + x], rect.contains(x, y) ? 100 : 7) << x << "," << y;
    for (int n = 0; n < dst.tileCount(); ++n) {
        if (!rect.contains(dst.tileRect(n))) continue;
        unsigned char v = 0;
        EXPECT_TRUE(dst.getTileMonotoneValue(n, &v));
        EXPECT_EQ(v, 100);
        EXPECT_GE(dst.pointer_by_number(n)->refCount(), 2) << "tile " << n << " is not shared";
    }
}

TEST(BlurPlane, AlphaWeightingLeavesTransparentColourOut)
{
    const int w = 200, h = 140;
    PixelPlane src(ChannelSet{Red, Alpha}, TypeUInt8, SizeT<int>(w, h));
    std::vector<unsigned char> red(std::size_t(w) * h), alpha(red.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool opaque = x >= 100 && x < 130 && y >= 40 && y < 90;
            red[std::size_t(y) * w + x] = opaque ? 50 : 200;
            alpha[std::size_t(y) * w + x] = opaque ? 255 : 0;
        }
    setData(*src.channelReadWrite(Red), src.bounds(), red.data(), w);
    setData(*src.channelReadWrite(Alpha), src.bounds(), alpha.data(), w);
    for (float sigma : {1.0f, 4.0f, 12.0f}) {
        SCOPED_TRACE(sigma);
        PixelPlane dst(ChannelSet{Red, Alpha}, TypeUInt8, SizeT<int>(w, h));
        Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(src, dst, PointT<float>(sigma, sigma), src.bounds(),
                                                           ChannelSet{Red}, src.bounds(), nullptr, true, true);
        const std::vector<unsigned char> r = readChannel<unsigned char>(*dst.channelReadOnly(Red));
        const std::vector<unsigned char> a = readChannel<unsigned char>(*dst.channelReadOnly(Alpha));
        // The blurred alpha is the plain blur of the alpha.
        const TB_AlgData alg(sigma, 3);
        const std::vector<double> wantAlpha = BlurRef::boxBlur(toDouble(alpha), w, h, TB_AlgData2D(sigma, sigma, 3));
        int coloured = 0;
        for (std::size_t i = 0; i < r.size(); ++i) {
            ASSERT_LE(std::abs(double(a[i]) - wantAlpha[i]), 0.5 + 1e-3) << i;
            if (a[i] > 0) {
                ASSERT_EQ(r[i], 50) << "pixel " << i % w << "," << i / w << " alpha " << int(a[i]);
                ++coloured;
            }
            const int x = int(i % w), y = int(i / w);
            const int far = 3 * alg.radius + 1;
            if (x < 100 - far || x >= 130 + far || y < 40 - far || y >= 90 + far) {
                ASSERT_EQ(a[i], 0);
                ASSERT_EQ(r[i], 0);
            }
        }
        EXPECT_GT(coloured, 30 * 50);

        // Without weighting the transparent colour bleeds in.
        PixelPlane plain(ChannelSet{Red, Alpha}, TypeUInt8, SizeT<int>(w, h));
        Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(src, plain, PointT<float>(sigma, sigma), src.bounds(),
                                                           ChannelSet{Red}, src.bounds(), nullptr, true, false);
        EXPECT_GT(readChannel<unsigned char>(*plain.channelReadOnly(Red))[std::size_t(40) * w + 100], 50);
    }
}

TEST(BlurPlane, AlphaWeightedMatchesTheWeightedReference)
{
    Random rng(15);
    const int w = 150, h = 130;
    PixelPlane src(ChannelSet{Red, Green, Blue, Alpha}, TypeUInt16, SizeT<int>(w, h));
    std::vector<std::vector<unsigned short>> data(4, std::vector<unsigned short>(std::size_t(w) * h));
    const Channel ids[4] = {Red, Green, Blue, Alpha};
    for (int c = 0; c < 4; ++c) {
        for (auto& s : data[std::size_t(c)]) s = (unsigned short)rng.uniform(0, 65535);
        setData(*src.channelReadWrite(ids[c]), src.bounds(), data[std::size_t(c)].data(), w * 2);
    }
    PixelPlane dst(src);
    const PointT<float> sigma(3.0f, 6.0f);
    // Alpha in the set is replaced by the blurred alpha.
    Bluring_CLT<unsigned short, PixelPlane, PixelPlane>(dst, dst, sigma, src.bounds(), ChannelSet{Red, Blue, Alpha},
                                                        src.bounds(), nullptr, true, true);
    const TB_AlgData2D alg(sigma.x, sigma.y, 3);
    std::vector<double> a(data[3].size());
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = data[3][i] / 65535.0;
    const std::vector<double> ba = BlurRef::boxBlur(a, w, h, alg);
    for (int c : {0, 2}) {
        std::vector<double> pm(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) pm[i] = data[std::size_t(c)][i] * a[i];
        const std::vector<double> bp = BlurRef::boxBlur(pm, w, h, alg);
        const std::vector<unsigned short> got = readChannel<unsigned short>(*dst.channelReadOnly(ids[c]));
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(double(got[i]), bp[i] / ba[i], 1.0) << channelName(ids[c]) << " " << i;
    }
    EXPECT_EQ(readChannel<unsigned short>(*dst.channelReadOnly(Green)), data[1]);
    const std::vector<unsigned short> gotAlpha = readChannel<unsigned short>(*dst.channelReadOnly(Alpha));
    for (std::size_t i = 0; i < gotAlpha.size(); ++i) ASSERT_NEAR(double(gotAlpha[i]), ba[i] * 65535.0, 0.6) << i;
    // The source plane, which shared its channels with dst, is unchanged.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(readChannel<unsigned short>(*src.channelReadOnly(ids[c])), data[std::size_t(c)]);
}

TEST(BlurPlane, UniformAlphaIsCopiedNotWeighted)
{
    Random rng(16);
    const int w = 100, h = 90;
    PixelPlane src(ChannelSet{Red, Alpha}, TypeUInt8, SizeT<int>(w, h));
    std::vector<unsigned char> red(std::size_t(w) * h);
    for (auto& s : red) s = (unsigned char)rng.uniform(0, 255);
    setData(*src.channelReadWrite(Red), src.bounds(), red.data(), w);
    const unsigned char opaque = 255, seven = 7;
    src.channelReadWrite(Alpha)->fillRect(src.bounds(), &opaque);
    PixelPlane weighted(ChannelSet{Red, Alpha}, TypeUInt8, SizeT<int>(w, h));
    PixelPlane plain(ChannelSet{Red, Alpha}, TypeUInt8, SizeT<int>(w, h));
    weighted.channelReadWrite(Alpha)->fillRect(weighted.bounds(), &seven);
    const RectT<int> rect(5, 5, 80, 70);
    Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(src, weighted, PointT<float>(2.0f, 2.0f), rect,
                                                       ChannelSet{Red, Alpha}, src.bounds(), nullptr, true, true);
    Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(src, plain, PointT<float>(2.0f, 2.0f), rect, ChannelSet{Red},
                                                       src.bounds(), nullptr, true, false);
    EXPECT_EQ(readChannel<unsigned char>(*weighted.channelReadOnly(Red)), readChannel<unsigned char>(*plain.channelReadOnly(Red)));
    const std::vector<unsigned char> a = readChannel<unsigned char>(*weighted.channelReadOnly(Alpha));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(a[std::size_t(y) * w + x], rect.contains(x, y) ? 255 : 7);
}

TEST(BlurChannel, SigmaCasesAndRectangles)
{
    Random rng(17);
    const int w = 140, h = 120;
    const std::vector<unsigned char> img = testImage<unsigned char>(rng, w, h);
    const DataChannel src = makeChannel(w, h, img);
    const unsigned char nine = 9;
    auto blank = [&]() {
        DataChannel c(SizeT<int>(w, h), TypeUInt8);
        c.fillRect(c.bounds(), &nine);
        return c;
    };
    // (0, 0) copies the rectangle.
    const RectT<int> rect(20, 30, 100, 90);
    DataChannel copied = blank();
    Bluring_CLT<unsigned char>(src, copied, PointT<float>(0.0f, 0.0f), rect, src.bounds(), nullptr, true);
    const std::vector<unsigned char> c = readChannel<unsigned char>(copied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(c[std::size_t(y) * w + x], rect.contains(x, y) ? img[std::size_t(y) * w + x] : 9);
    // (-2, 5) blurs like (2, 5).
    DataChannel neg = blank(), pos = blank();
    Bluring_CLT<unsigned char>(src, neg, PointT<float>(-2.0f, 5.0f), rect, src.bounds(), nullptr, true);
    Bluring_CLT<unsigned char>(src, pos, PointT<float>(2.0f, 5.0f), rect, src.bounds(), nullptr, true);
    EXPECT_EQ(readChannel<unsigned char>(neg), readChannel<unsigned char>(pos));
    // A rectangle wholly outside the bounds writes nothing.
    DataChannel outside = blank();
    Bluring_CLT<unsigned char>(src, outside, PointT<float>(3.0f, 3.0f), RectT<int>(200, 0, 300, 50), src.bounds(),
                               nullptr, true);
    EXPECT_EQ(readChannel<unsigned char>(outside), readChannel<unsigned char>(blank()));
    // A rectangle: the inside equals the blur of the whole channel there, the outside is kept.
    DataChannel whole = blank(), part = blank();
    Bluring_CLT<unsigned char>(src, whole, PointT<float>(4.0f, 7.0f), src.bounds(), src.bounds(), nullptr, true);
    Bluring_CLT<unsigned char>(src, part, PointT<float>(4.0f, 7.0f), RectT<int>(-10, 50, 66, 500), src.bounds(),
                               nullptr, true);
    const std::vector<unsigned char> wv = readChannel<unsigned char>(whole), pv = readChannel<unsigned char>(part);
    const RectT<int> inside(0, 50, 66, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            if (inside.contains(x, y))
                ASSERT_LE(std::abs(int(pv[i]) - int(wv[i])), 1) << x << "," << y;
            else
                ASSERT_EQ(pv[i], 9);
        }
    // In place gives what a separate destination gets.
    DataChannel inPlace(src);
    Bluring_CLT<unsigned char>(inPlace, inPlace, PointT<float>(4.0f, 7.0f), src.bounds(), src.bounds(), nullptr, true);
    EXPECT_EQ(readChannel<unsigned char>(inPlace), wv);
    EXPECT_EQ(readChannel<unsigned char>(src), img);
}

TEST(BlurPlane, SigmaZeroCopiesTheSet)
{
    Random rng(18);
    const int w = 70, h = 70;
    PixelPlane src(ChannelSet{Red, Green, Alpha}, TypeFloat, SizeT<int>(w, h));
    std::vector<float> v(std::size_t(w) * h);
    for (auto& s : v) s = float(rng.uniformReal(0, 1));
    for (Channel id : {Red, Green, Alpha}) setData(*src.channelReadWrite(id), src.bounds(), v.data(), w * 4);
    PixelPlane dst(ChannelSet{Red, Green, Alpha}, TypeFloat, SizeT<int>(w, h));
    const RectT<int> rect(3, 4, 50, 60);
    Bluring_CLT<float, PixelPlane, PixelPlane>(src, dst, PointT<float>(0.0f, 0.0f), rect, ChannelSet{Red}, src.bounds(),
                                               nullptr, true, true);
    const std::vector<float> r = readChannel<float>(*dst.channelReadOnly(Red));
    const std::vector<float> g = readChannel<float>(*dst.channelReadOnly(Green));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(r[std::size_t(y) * w + x], rect.contains(x, y) ? v[std::size_t(y) * w + x] : 0.0f);
            ASSERT_EQ(g[std::size_t(y) * w + x], 0.0f);
        }
    PixelPlane same(src);
    Bluring_CLT<float, PixelPlane, PixelPlane>(same, same, PointT<float>(0.0f, 0.0f), rect, ChannelSet{Red, Green},
                                               src.bounds(), nullptr, true, true);
    EXPECT_EQ(readChannel<float>(*same.channelReadOnly(Red)), v);
}

// Stops the work after a number of steps.
class StoppingProgress : public ProgressData {
public:
    explicit StoppingProgress(int64_t after) : m_after(after) {}
    void done() override
    {
        ProgressData::done();
        if (++m_steps >= m_after) setStop(true);
    }
    int64_t steps() const { return m_steps; }

private:
    int64_t m_after;
    int64_t m_steps = 0;
};

TEST(BlurProgress, StopBeforeAndDuring)
{
    Random rng(19);
    const int w = 300, h = 200;
    PixelPlane src(ChannelSet{Red, Green, Alpha}, TypeUInt8, SizeT<int>(w, h));
    std::vector<unsigned char> v(std::size_t(w) * h);
    for (auto& s : v) s = (unsigned char)rng.uniform(0, 255);
    for (Channel id : {Red, Green, Alpha}) setData(*src.channelReadWrite(id), src.bounds(), v.data(), w);
    // Already stopped: nothing changes, also not the alpha.
    {
        PixelPlane dst(ChannelSet{Red, Green, Alpha}, TypeUInt8, SizeT<int>(w, h));
        ProgressData p;
        p.setStop(true);
        Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(src, dst, PointT<float>(3.0f, 3.0f), src.bounds(),
                                                           ChannelSet{Red, Green}, src.bounds(), &p, true, true);
        for (Channel id : {Red, Green, Alpha})
            EXPECT_EQ(readChannel<unsigned char>(*dst.channelReadOnly(id)), std::vector<unsigned char>(v.size(), 0));
        DataChannel d(SizeT<int>(w, h), TypeUInt8);
        Bluring_CLT<unsigned char>(*src.channelReadOnly(Red), d, PointT<float>(3.0f, 3.0f), src.bounds(), src.bounds(),
                                   &p, true);
        EXPECT_EQ(readChannel<unsigned char>(d), std::vector<unsigned char>(v.size(), 0));
    }
    // Stopped during the work: the call returns early; a full run ends at fraction 1.
    {
        StoppingProgress p(20);
        DataChannel d(SizeT<int>(w, h), TypeUInt8);
        Bluring_CLT<unsigned char>(*src.channelReadOnly(Red), d, PointT<float>(3.0f, 3.0f), src.bounds(), src.bounds(),
                                   &p, true);
        EXPECT_EQ(p.steps(), 20);
        ProgressData full;
        PixelPlane out(src);
        Bluring_CLT<unsigned char, PixelPlane, PixelPlane>(src, out, PointT<float>(3.0f, 3.0f), src.bounds(),
                                                           ChannelSet{Red, Green}, src.bounds(), &full, true, true);
        EXPECT_NEAR(full.fraction(), 1.0, 1e-9);
        EXPECT_EQ(full.depth(), 0);
    }
}

TEST(BlurPasses, WritingRoundsClampsAndDivides)
{
    TB_Cache<unsigned char> cache(64 * 64, RectT<int>(0, 0, 1, 1));
    DataChannel dst(SizeT<int>(4, 1), TypeUInt8);
    float* b = cache.work.bufferB.data();
    b[0] = 255.4f;
    b[1] = 255.6f;
    b[2] = -0.4f;
    b[3] = 2.5f;
    TB_ActuallySetData<unsigned char>(dst, nullptr, cache.work, cache.samples, RectT<int>(0, 0, 4, 1), 0, 4, true);
    EXPECT_EQ(readChannel<unsigned char>(dst), (std::vector<unsigned char>{255, 255, 0, 3}));
    b[0] = 255.4f;
    b[1] = 255.6f;
    b[2] = -0.4f;
    b[3] = 2.5f;
    TB_ActuallySetData<unsigned char>(dst, nullptr, cache.work, cache.samples, RectT<int>(0, 0, 4, 1), 0, 4, false);
    EXPECT_EQ(readChannel<unsigned char>(dst), (std::vector<unsigned char>{255, 0, 0, 3}));

    TB_Cache<float> fcache(64 * 64, RectT<int>(0, 0, 1, 1));
    DataChannel fdst(SizeT<int>(3, 1), TypeFloat);
    DataChannel alpha = makeChannel<float>(3, 1, {0.5f, 0.0f, 1e-7f});
    float* fb = fcache.work.bufferB.data();
    fb[0] = 0.6f;  // divided by 0.5: 1.2, clamped to 1
    fb[1] = 0.3f;  // alpha 0: left undivided
    fb[2] = 0.25f;
    TB_ActuallySetData<float>(fdst, &alpha, fcache.work, fcache.samples, RectT<int>(0, 0, 3, 1), 0, 4, true);
    EXPECT_EQ(readChannel<float>(fdst), (std::vector<float>{1.0f, 0.3f, 0.25f}));
}


// The strip readers and writers work on the tiles directly; they must give what reading with
// getData and converting, and converting and writing with setData, give: the same floats, the
// same samples and the same one-value tiles, for rectangles inside a tile, across tiles, at the
// channel's edge and reaching beyond it, with and without limits.
template <typename T>
void checkStripTransfers(int w, int h, uint64_t seed)
{
    Random rng(seed);
    std::vector<T> v = testImage<T>(rng, w, h);
    const DataChannel src = makeChannel<T>(w, h, v);
    TB_Cache<T> cache(64 * 192, RectT<int>(0, 0, 3, 3));
    const RectT<int> rects[] = {RectT<int>(0, 0, std::min(w, 64), h),
                                RectT<int>(w / 3, h / 4, std::min(w, w / 3 + 64), h),
                                RectT<int>(std::max(w - 64, 0), 1 % h, w, h),
                                RectT<int>(w - 1, h - 1, w + 40, h + 40),
                                RectT<int>(-3, -2, std::min(w, 61), std::min(h, 70))};
    for (const RectT<int>& rect : rects) {
        SCOPED_TRACE(testing::Message() << w << " x " << h << " rect " << rect.left << "," << rect.top << " "
                                        << rect.width() << " x " << rect.height());
        ASSERT_LE(rect.width(), 64);
        // Reading: rows 64 floats apart from bufferA + offset.
        const int offset = 3 * 64 + 5;
        float* a = cache.work.bufferA.data();
        std::fill_n(a, 64 * 192, -7.0f);
        TB_ActuallyGetData<T>(src, nullptr, cache.work, cache.samples, rect, offset);
        const RectT<int> clip = rect & src.bounds();
        for (int y = clip.top; y < clip.bottom; ++y)
            for (int x = clip.left; x < clip.right; ++x) {
                const float got = a[offset + (y - rect.top) * 64 + (x - rect.left)];
                ASSERT_EQ(got, float(v[std::size_t(y) * w + x])) << x << "," << y;
            }
        // Nothing outside the clipped rectangle was touched.
        int touched = 0;
        for (int i = 0; i < 64 * 192; ++i) touched += a[i] != -7.0f;
        EXPECT_EQ(touched, clip.width() * clip.height());

        // Writing from bufferB + offset with a stride; values beyond the range, halves and NaN.
        for (bool clamp : {false, true}) {
            const int stride = 68;
            float* b = cache.work.bufferB.data();
            const double m = BlurRef::maxValue<T>();
            for (int i = 0; i < 64 * 192; ++i) {
                const int kind = rng.uniform(0, 9);
                b[i] = kind == 0   ? std::nanf("")
                       : kind == 1 ? float(m + 1.5)
                       : kind == 2 ? -1.5f
                       : kind == 3 ? 2.5f
                       : kind == 4 ? b[std::max(i - 1, 0)]
                                   : float(rng.uniformReal(0.0, m));
            }
            // Half of the rectangle one value, so that whole tiles can come out flat.
            for (int y = 0; y < rect.height() / 2; ++y)
                for (int x = 0; x < rect.width(); ++x) b[offset + y * stride + x] = float(m / 2);
            DataChannel got(src);
            DataChannel want(src);
            TB_ActuallySetData<T>(got, nullptr, cache.work, cache.samples, rect, offset, stride, clamp);
            std::vector<T> samples(std::size_t(rect.width()) * rect.height());
            for (int y = 0; y < rect.height(); ++y)
                TB_StoreSamples<T>(b + offset + y * stride, samples.data() + std::size_t(y) * rect.width(),
                                   rect.width(), clamp);
            setData(want, rect, samples.data(), unsigned(rect.width() * sizeof(T)));
            const std::vector<T> g = readChannel<T>(got);
            const std::vector<T> e = readChannel<T>(want);
            ASSERT_EQ(g.size(), e.size());
            for (std::size_t i = 0; i < g.size(); ++i)
                ASSERT_TRUE(std::memcmp(&g[i], &e[i], sizeof(T)) == 0) << "sample " << i << " clamp " << clamp;
            for (int n = 0; n < got.tileCount(); ++n)
                EXPECT_EQ(got.isTileMonotone(n), want.isTileMonotone(n)) << "tile " << n;
        }
    }
}

TEST(BlurPasses, StripTransfersMatchChannelCopies)
{
    const int sizes[][2] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {130, 70}, {200, 129}};
    uint64_t seed = 31;
    for (const auto& s : sizes) {
        checkStripTransfers<unsigned char>(s[0], s[1], ++seed);
        checkStripTransfers<unsigned short>(s[0], s[1], ++seed);
        checkStripTransfers<float>(s[0], s[1], ++seed);
    }
}

// A plane's channels blurred side by side, one per pool item on the one-thread bands, against one
// channel after another on every thread: sizes around the tile side and beyond, every sample
// type, RGBA planes with and without alpha weighting, in place and into another plane, sigmas
// that take the sweep, on 2 and 5 threads.
template <typename T>
void checkConcurrentChannels(uint64_t seed)
{
    Random rng(seed);
    const int saved = workThreadCount();
    const int sides[] = {1, 63, 64, 65, 200, 333};
    int round = 0;
    for (int side : sides)
        for (float sigma : {1.0f, 3.0f, 7.5f}) {
            ++round;
            const int w = side, h = round % 2 ? side : std::max(1, side - 13);
            const bool weighted = round % 3 == 1, inPlace = round % 4 == 2;
            const int threads = round % 2 ? 2 : 5;
            PixelPlane src(ChannelSet{Red, Green, Blue, Alpha}, BlurRef::typeCode<T>(), SizeT<int>(w, h));
            for (Channel id : {Red, Green, Blue, Alpha}) {
                std::vector<T> v = testImage<T>(rng, w, h);
                if (id == Alpha && !weighted)
                    for (T& a : v) a = T(BlurRef::maxValue<T>());
                setData(*src.channelReadWrite(id), src.bounds(), v.data(), unsigned(w * int(sizeof(T))));
            }
            const RectT<int> rect = round % 5 == 3 ? RectT<int>(w / 4, h / 3, w - w / 5, h) & src.bounds() : src.bounds();
            std::vector<std::vector<T>> results[2];
            setWorkThreadCount(threads);
            for (int form = 0; form < 2; ++form) {
                filterPathOptions.change([&](FilterPathOptions& o) { o.concurrentChannels = form == 0; });
                PixelPlane copy(src);
                PixelPlane other(ChannelSet{Red, Green, Blue, Alpha}, BlurRef::typeCode<T>(), SizeT<int>(w, h));
                PixelPlane& dst = inPlace ? copy : other;
                Bluring_CLT<T, PixelPlane, PixelPlane>(copy, dst, PointT<float>(sigma, sigma * 0.7f), rect,
                                                       ChannelSet{Red, Green, Blue, Alpha}, copy.bounds(), nullptr, true, weighted);
                for (Channel id : {Red, Green, Blue, Alpha}) results[form].push_back(readChannel<T>(*dst.channelReadOnly(id)));
            }
            filterPathOptions.change([&](FilterPathOptions& o) { o.concurrentChannels = true; });
            setWorkThreadCount(saved);
            for (std::size_t c = 0; c < 4; ++c)
                ASSERT_TRUE(results[0][c] == results[1][c])
                    << "seed " << seed << " channel " << c << " " << w << "x" << h << " sigma " << sigma
                    << (weighted ? " weighted" : "") << (inPlace ? " in place" : "") << " threads " << threads;
        }
}

TEST(BlurPlane, ChannelsSideBySideGiveTheBitsOfOneAfterAnother)
{
    checkConcurrentChannels<unsigned char>(31);
    checkConcurrentChannels<unsigned short>(32);
    checkConcurrentChannels<float>(33);
}

}  // namespace

}  // namespace BlurTestLocal
