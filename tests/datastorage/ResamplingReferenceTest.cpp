// Resampling against OpenCV: affine transforms against warpAffine, channel and plane rescaling
// against resize, for nearest, linear, cubic (a = -0.75) and area interpolation. The two
// libraries quantise differently (OpenCV steps positions and weights in fixed point), so the
// results are compared in the image interior within the tolerances stated per case.
#include <gtest/gtest.h>

#ifdef NEMRO_HAVE_OPENCV

#include <cmath>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "datastorage/pyramid/AffineTransform.h"
#include "datastorage/pyramid/PlaneRescale.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/ScaleData.h"

namespace ResamplingReferenceTestLocal {

using namespace Nemro::DataStorage;
using Nemro::DAffineTransform;
using Nemro::IRect;
using Nemro::ISize;

namespace {

// A smooth test image (low frequencies, so fixed-point position steps change little) with a
// little texture.
cv::Mat smoothImage(int w, int h, int cvType, unsigned seed)
{
    cv::Mat m(h, w, CV_32F);
    const double a = 0.031 + (seed % 7) * 0.004, b = 0.047 + (seed % 5) * 0.003;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.at<float>(y, x) = float(0.5 + 0.3 * std::sin(x * a + y * 0.013) * std::cos(y * b - x * 0.007) +
                                      0.1 * std::sin((x + 2 * y) * 0.11));
    cv::Mat out;
    if (cvType == CV_8U) m.convertTo(out, CV_8U, 255.0);
    else if (cvType == CV_16U) m.convertTo(out, CV_16U, 65535.0);
    else out = m;
    return out;
}

int typeOf(const cv::Mat& m) { return m.depth() == CV_8U ? -1 : (m.depth() == CV_16U ? -2 : -3); }

DataChannel toChannel(const cv::Mat& m)
{
    DataChannel c(ISize(m.cols, m.rows), typeOf(m));
    setData(c, c.bounds(), m.ptr(), unsigned(m.step));
    return c;
}

cv::Mat toMat(const DataChannel& c)
{
    const int depth = c.type() == -1 ? CV_8U : (c.type() == -2 ? CV_16U : CV_32F);
    cv::Mat m(c.height(), c.width(), depth);
    getData(c, c.bounds(), m.ptr(), unsigned(m.step));
    return m;
}

// The largest absolute difference inside `interior`.
double maxDiff(const cv::Mat& a, const cv::Mat& b, const cv::Rect& interior)
{
    cv::Mat fa, fb;
    a(interior).convertTo(fa, CV_64F);
    b(interior).convertTo(fb, CV_64F);
    double mx = 0;
    cv::minMaxLoc(cv::abs(fa - fb), nullptr, &mx);
    return mx;
}

// Our map (destination centre to source point) as OpenCV's inverse map on pixel indices.
cv::Mat cvMap(const DAffineTransform& m)
{
    cv::Mat M(2, 3, CV_64F);
    M.at<double>(0, 0) = m.m11;
    M.at<double>(0, 1) = m.m21;
    M.at<double>(0, 2) = m.m11 * 0.5 + m.m21 * 0.5 + m.m31 - 0.5;
    M.at<double>(1, 0) = m.m12;
    M.at<double>(1, 1) = m.m22;
    M.at<double>(1, 2) = m.m12 * 0.5 + m.m22 * 0.5 + m.m32 - 0.5;
    return M;
}

// A map that rotates and scales about the centres of a source and a destination.
DAffineTransform centredMap(double angle, double scale, int sw, int sh, int dw, int dh)
{
    DAffineTransform m = DAffineTransform::translation(-dw / 2.0, -dh / 2.0) * DAffineTransform::rotation(angle) *
                         DAffineTransform::scaling(scale, scale) * DAffineTransform::translation(sw / 2.0, sh / 2.0);
    return m;
}

// Destination pixels whose kernel footprint lies well inside the source.
cv::Mat interiorMask(const DAffineTransform& m, int dw, int dh, int sw, int sh, double margin)
{
    cv::Mat mask(dh, dw, CV_8U, cv::Scalar(0));
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            const auto p = m.map(x + 0.5, y + 0.5);
            if (p.x > margin && p.y > margin && p.x < sw - margin && p.y < sh - margin) mask.at<uint8_t>(y, x) = 1;
        }
    return mask;
}

double maxDiffMasked(const cv::Mat& a, const cv::Mat& b, const cv::Mat& mask)
{
    cv::Mat fa, fb;
    a.convertTo(fa, CV_64F);
    b.convertTo(fb, CV_64F);
    double mx = 0;
    cv::minMaxLoc(cv::abs(fa - fb), nullptr, &mx, nullptr, nullptr, mask);
    return mx;
}

double fractionDifferent(const cv::Mat& a, const cv::Mat& b, const cv::Mat& mask)
{
    cv::Mat ne;
    cv::compare(a, b, ne, cv::CMP_NE);
    ne &= mask;
    return double(cv::countNonZero(ne)) / std::max(1, cv::countNonZero(mask));
}

// Destination pixels whose nearest-neighbour source position is not a tie on either axis.
cv::Mat nonTieMask(int sw, int sh, int dw, int dh)
{
    auto tie = [](int i, int from, int to) {
        const double v = (i + 0.5) * double(from) / double(to) - 0.5;
        return std::fabs(v - std::floor(v) - 0.5) < 1e-4;
    };
    cv::Mat mask(dh, dw, CV_8U, cv::Scalar(0));
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            if (!tie(x, sw, dw) && !tie(y, sh, dh)) mask.at<uint8_t>(y, x) = 1;
    return mask;
}

struct AffineCase {
    double angle, scale;
    int cvType;
};

}  // namespace

// warpAffine with nearest, linear and cubic interpolation against the three kernels, for
// rotations with scales below 2 (no box pre-reduction, which OpenCV does not have).
// Tolerances in the interior: nearest may pick the other neighbour for positions within
// OpenCV's 1/1024 quantum of a pixel boundary (at most 1% of the pixels); linear and cubic differ
// by OpenCV's 1/32-pixel weight tables: 1 level of 8 bits, 80 levels of 16 bits (0.12%), 0.002
// in float.
TEST(ResamplingReference, AffineTransformsAgreeWithWarpAffine)
{
    const AffineCase cases[] = {{0.3, 1.0, CV_8U}, {-1.1, 0.7, CV_8U}, {2.5, 1.6, CV_16U}, {0.05, 1.3, CV_32F},
                                {0.8, 0.9, CV_16U}, {3.0, 1.9, CV_32F}};
    const int sw = 220, sh = 170, dw = 200, dh = 190;
    unsigned seed = 1;
    for (const AffineCase& c : cases) {
        const cv::Mat src = smoothImage(sw, sh, c.cvType, seed++);
        const DataChannel srcCh = toChannel(src);
        const DAffineTransform m = centredMap(c.angle, c.scale, sw, sh, dw, dh);
        const double full = c.cvType == CV_8U ? 255 : (c.cvType == CV_16U ? 65535 : 1);
        const double tol = c.cvType == CV_8U ? 1 : (c.cvType == CV_16U ? 80 : 0.002);
        for (int kernel = 0; kernel < 3; ++kernel) {
            DataChannel dst(ISize(dw, dh), typeOf(src));
            const IRect r(0, 0, dw, dh);
            bool ok = false;
            if (c.cvType == CV_8U) {
                if (kernel == 0) ok = nearestTransform<uint8_t>(srcCh, dst, r, m, nullptr, 0);
                if (kernel == 1) ok = bilinearTransform<uint8_t>(srcCh, dst, r, m, nullptr, 0);
                if (kernel == 2) ok = bicubicTransform<uint8_t>(srcCh, dst, r, m, nullptr, 0, true);
            } else if (c.cvType == CV_16U) {
                if (kernel == 0) ok = nearestTransform<uint16_t>(srcCh, dst, r, m, nullptr, 0);
                if (kernel == 1) ok = bilinearTransform<uint16_t>(srcCh, dst, r, m, nullptr, 0);
                if (kernel == 2) ok = bicubicTransform<uint16_t>(srcCh, dst, r, m, nullptr, 0, true);
            } else {
                if (kernel == 0) ok = nearestTransform<float>(srcCh, dst, r, m, nullptr, 0.0f);
                if (kernel == 1) ok = bilinearTransform<float>(srcCh, dst, r, m, nullptr, 0.0f);
                if (kernel == 2) ok = bicubicTransform<float>(srcCh, dst, r, m, nullptr, 0.0f, false);
            }
            ASSERT_TRUE(ok);
            cv::Mat ref;
            const int flags = (kernel == 0 ? cv::INTER_NEAREST : kernel == 1 ? cv::INTER_LINEAR : cv::INTER_CUBIC) |
                              cv::WARP_INVERSE_MAP;
            cv::warpAffine(src, ref, cvMap(m), cv::Size(dw, dh), flags, cv::BORDER_CONSTANT, cv::Scalar(0));
            const cv::Mat mine = toMat(dst);
            const cv::Mat mask = interiorMask(m, dw, dh, sw, sh, 3.0 * std::max(1.0, c.scale));
            ASSERT_GT(cv::countNonZero(mask), dw * dh / 8);
            if (kernel == 0)
                EXPECT_LE(fractionDifferent(mine, ref, mask), 0.01) << c.angle << " " << c.scale;
            else
                EXPECT_LE(maxDiffMasked(mine, ref, mask), tol) << "kernel " << kernel << " angle " << c.angle
                                                                << " full " << full;
        }
    }
}

// resize against the rescaling methods: nearest (OpenCV's pixel-centre nearest), cubic and area.
TEST(ResamplingReference, ChannelRescalingAgreesWithResize)
{
    struct Case { int sw, sh, dw, dh, cvType; } cases[] = {
        {200, 150, 300, 225, CV_8U}, {200, 150, 130, 97, CV_8U}, {256, 192, 512, 384, CV_16U},
        {300, 200, 170, 310, CV_32F}, {240, 180, 80, 60, CV_8U}, {240, 180, 60, 45, CV_16U},
    };
    unsigned seed = 11;
    for (const Case& c : cases) {
        const cv::Mat src = smoothImage(c.sw, c.sh, c.cvType, seed++);
        const DataChannel srcCh = toChannel(src);
        const cv::Rect interior(3, 3, c.dw - 6, c.dh - 6);
        // 1 level of 8 bits, 0.2% of 16-bit full scale, 1e-5 in float.
        const double tol = c.cvType == CV_8U ? 1 : (c.cvType == CV_16U ? 0.002 * 65535 : 1e-5);

        DataChannel nearest(ISize(c.dw, c.dh), typeOf(src));
        ASSERT_TRUE(scaleData<ScaleNearest>(&nearest, &srcCh, nearest.bounds(), srcCh.bounds()));
        cv::Mat refN;
        cv::resize(src, refN, cv::Size(c.dw, c.dh), 0, 0, cv::INTER_NEAREST_EXACT);
        // Positions exactly halfway between two samples (exact ratios) round up here and down in
        // OpenCV; every other position must pick the same sample.
        EXPECT_EQ(fractionDifferent(toMat(nearest), refN, nonTieMask(c.sw, c.sh, c.dw, c.dh)), 0.0)
            << c.sw << "->" << c.dw;

        DataChannel cubic(ISize(c.dw, c.dh), typeOf(src));
        ASSERT_TRUE(scaleData<ScaleBicubic>(&cubic, &srcCh, cubic.bounds(), srcCh.bounds()));
        cv::Mat refC;
        cv::resize(src, refC, cv::Size(c.dw, c.dh), 0, 0, cv::INTER_CUBIC);
        if (c.cvType == CV_32F) cv::min(cv::max(refC, 0.0), 1.0, refC);  // our float results are limited
        EXPECT_LE(maxDiff(toMat(cubic), refC, interior), tol) << c.sw << "->" << c.dw;

        if (c.sw % c.dw == 0 && c.sh % c.dh == 0) {
            DataChannel area(ISize(c.dw, c.dh), typeOf(src));
            ASSERT_TRUE(scaleData<ScaleBoxed>(&area, &srcCh, area.bounds(), srcCh.bounds()));
            cv::Mat refA;
            cv::resize(src, refA, cv::Size(c.dw, c.dh), 0, 0, cv::INTER_AREA);
            EXPECT_LE(maxDiff(toMat(area), refA, cv::Rect(0, 0, c.dw, c.dh)), tol) << c.sw << "->" << c.dw;
        }
    }
}

// A bilinear affine scaling (factor below 2, no boxes) against resize with linear interpolation.
TEST(ResamplingReference, BilinearScalingAgreesWithLinearResize)
{
    const cv::Mat src = smoothImage(180, 140, CV_8U, 5);
    const DataChannel srcCh = toChannel(src);
    for (double f : {1.5, 0.75}) {
        const int dw = int(180 * f), dh = int(140 * f);
        DataChannel dst(ISize(dw, dh), -1);
        bilinearTransform<uint8_t>(srcCh, dst, dst.bounds(), DAffineTransform::scaling(180.0 / dw, 140.0 / dh), nullptr, 0);
        cv::Mat ref;
        cv::resize(src, ref, cv::Size(dw, dh), 0, 0, cv::INTER_LINEAR);
        EXPECT_LE(maxDiff(toMat(dst), ref, cv::Rect(3, 3, dw - 6, dh - 6)), 1) << f;
    }
}

// Whole-plane rescaling for export against resize: area for reductions, cubic for enlargements.
TEST(ResamplingReference, PlaneRescalingAgreesWithResize)
{
    struct Case { int sw, sh, dw, dh, cvType; int flag; } cases[] = {
        {200, 100, 100, 50, CV_8U, cv::INTER_AREA},   {201, 150, 70, 52, CV_8U, cv::INTER_AREA},
        {160, 120, 61, 45, CV_16U, cv::INTER_AREA},   {100, 80, 230, 170, CV_8U, cv::INTER_CUBIC},
        {120, 90, 200, 150, CV_32F, cv::INTER_CUBIC},
    };
    unsigned seed = 21;
    for (const Case& c : cases) {
        const cv::Mat src = smoothImage(c.sw, c.sh, c.cvType, seed++);
        const DataChannel srcCh = toChannel(src);
        PixelPlane s(srcCh, Gray);
        PixelPlane d(ChannelSet{Gray}, typeOf(src), ISize(c.dw, c.dh));
        if (c.cvType == CV_8U) rescaleBicubic<uint8_t, PixelPlane, PixelPlane>(&s, &d, nullptr, false);
        else if (c.cvType == CV_16U) rescaleBicubic<uint16_t, PixelPlane, PixelPlane>(&s, &d, nullptr, false);
        else rescaleBicubic<float, PixelPlane, PixelPlane>(&s, &d, nullptr, false);
        cv::Mat ref;
        cv::resize(src, ref, cv::Size(c.dw, c.dh), 0, 0, c.flag);
        const double tol = c.cvType == CV_8U ? 1 : (c.cvType == CV_16U ? 0.002 * 65535 : 1e-4);
        EXPECT_LE(maxDiff(toMat(*d.channelReadOnly(Gray)), ref, cv::Rect(3, 3, c.dw - 6, c.dh - 6)), tol)
            << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh;
    }
}

// Whole-plane rescaling that reduces one direction to a third or less while it enlarges the other:
// area means down to the whole-factor size, then cubic interpolation to the destination, as
// resize gives them one after the other.
TEST(ResamplingReference, PlaneRescalingReducesThenEnlarges)
{
    struct Case { int sw, sh, dw, dh, cvType; } cases[] = {
        {300, 60, 90, 150, CV_8U}, {50, 400, 130, 120, CV_16U}, {190, 64, 63, 65, CV_8U},
    };
    unsigned seed = 31;
    for (const Case& c : cases) {
        const cv::Mat src = smoothImage(c.sw, c.sh, c.cvType, seed++);
        PixelPlane s(toChannel(src), Gray);
        PixelPlane d(ChannelSet{Gray}, typeOf(src), ISize(c.dw, c.dh));
        if (c.cvType == CV_8U) rescaleBicubic<uint8_t, PixelPlane, PixelPlane>(&s, &d, nullptr, false);
        else rescaleBicubic<uint16_t, PixelPlane, PixelPlane>(&s, &d, nullptr, false);
        const int fx = std::max(1, c.sw / c.dw), fy = std::max(1, c.sh / c.dh);
        cv::Mat reduced, ref;
        cv::resize(src, reduced, cv::Size((c.sw + fx - 1) / fx, (c.sh + fy - 1) / fy), 0, 0, cv::INTER_AREA);
        cv::resize(reduced, ref, cv::Size(c.dw, c.dh), 0, 0, cv::INTER_CUBIC);
        const double tol = c.cvType == CV_8U ? 1 : 0.002 * 65535;
        EXPECT_LE(maxDiff(toMat(*d.channelReadOnly(Gray)), ref, cv::Rect(3, 3, c.dw - 6, c.dh - 6)), tol)
            << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh;
    }
}

}  // namespace ResamplingReferenceTestLocal

#else

namespace ResamplingReferenceTestLocal {

TEST(ResamplingReference, SkippedWithoutOpenCV) { GTEST_SKIP() << "OpenCV was not found at configure time"; }

}  // namespace ResamplingReferenceTestLocal

#endif
