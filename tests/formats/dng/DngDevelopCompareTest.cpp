// The developed image beside dcraw's and LibRaw's development of the same DNG file with the same
// white balance and bilinear demosaicing, compared as linear sRGB: PSNR floors (the demosaics and
// the white adaptation of the colour conversions differ, so equality is not expected).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <QBuffer>

#include "DngTestUtil.h"
#include "DngWriter.h"
#include "formats/dng/DngFileStruct.h"

using namespace Nemro;
using namespace Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace DngDevelopCompareTestLocal {

constexpr uint32_t W = 160, H = 120;

// The linear sRGB samples of our development (0..65535), without the tone curve.
std::vector<double> developLinear(const QByteArray& bytes, std::vector<float>& multipliers)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    DngFileStruct d(&b);
    if (!d.ReadMetaData(PContainerNode())) return {};
    d.SetCodec();
    DS::PixelPlane p;
    d.ReadImage(p, nullptr);
    d.LinearizeRaw(p, nullptr);
    d.EstimateWhiteLevel(p, false);
    d.PreTransform();
    multipliers.assign(d.WhiteBalance, d.WhiteBalance + 3);
    CameraSensor::SetWhiteBalance(p, d.WhiteBalance, nullptr);
    CameraSensor::DeMosaic(p, d.CFAPattern, nullptr);
    d.Transform(p);
    std::vector<double> v = DngTestUtil::planeValues(p, {DS::Red, DS::Green, DS::Blue});
    for (double& x : v) x = std::clamp(x * 65535.0, 0.0, 65535.0);
    return v;
}

std::vector<double> interior(const std::vector<double>& v, int w, int h)
{
    std::vector<double> out;
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            for (int c = 0; c < 3; ++c) out.push_back(v[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)]);
    return out;
}

TEST(DngDevelopCompare, LinearDevelopmentBesideDcrawAndLibRaw)
{
    if (!DngTestUtil::tool("dcraw") && !DngTestUtil::tool("dcraw_emu")) GTEST_SKIP() << "neither dcraw nor dcraw_emu";
    // A shot under the camera's own white (D65: neutral 1, 1, 1), where the colour conversions of
    // the three agree, and one under another light, where ours adapts the white in cone space
    // (the DNG colour model) and dcraw and LibRaw only scale the camera channels.
    struct Shot {
        double neutral[3];
        double floor;
        const char* name;
    };
    for (const Shot& shot : {Shot{{1.0, 1.0, 1.0}, 60.0, "D65"}, Shot{{0.55, 1.0, 0.75}, 28.0, "other light"}}) {
        DngWriter::File f;
        f.raw.width = W;
        f.raw.height = H;
        f.raw.samples.resize(size_t(W) * H);
        // A smooth colour scene sampled through an RGGB mosaic, with a black level.
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                const double t = double(x) / W, s = double(y) / H;
                const double rgb[3] = {0.15 + 0.5 * t, 0.2 + 0.4 * s + 0.05 * std::sin(x / 9.0), 0.25 + 0.3 * t * s};
                const int c = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);
                const double* gain = shot.neutral;
                f.raw.samples[size_t(y) * W + x] = std::floor(1024 + (16383 - 1024) * rgb[c] * gain[c]);
            }
        f.raw.bits = 16;
        DngWriter::SetCamera(f);
        // XYZ (D65) to camera: the linear sRGB matrix, so the camera primaries are sRGB's.
        f.ifd0.rationals(50721, {3.2406, -1.5372, -0.4986, -0.9689, 1.8758, 0.0415, 0.0557, -0.2040, 1.0570});
        f.ifd0.rationals(50728, {shot.neutral[0], shot.neutral[1], shot.neutral[2]}, true);
        f.ifd0.longs(50714, {1024});
        f.ifd0.longs(50717, {16383});
        const QByteArray bytes = DngWriter::Write(f);
        std::vector<float> mul;
        const std::vector<double> ours = developLinear(bytes, mul);
        ASSERT_EQ(ours.size(), size_t(W) * H * 3);
        const std::string path = DngTestUtil::tempPath("develop.dng");
        DngTestUtil::save(path, bytes);
        const std::string r = std::to_string(mul[0]) + " " + std::to_string(mul[1]) + " " + std::to_string(mul[2]) + " " +
                              std::to_string(mul[1]);
        if (DngTestUtil::tool("dcraw")) {
            const std::string out = path + ".dcraw.ppm";
            ASSERT_EQ(std::system(("dcraw -4 -o 1 -q 0 -r " + r + " -c '" + path + "' > '" + out + "' 2>/dev/null").c_str()), 0);
            const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
            ASSERT_EQ(p.w, int(W));
            ASSERT_EQ(p.channels, 3);
            const double q = DngTestUtil::psnr(interior(ours, W, H), interior(p.v, W, H), 65535);
            RecordProperty(std::string("psnr_dcraw_") + (shot.floor > 40 ? "d65" : "other"), std::to_string(q));
            EXPECT_GT(q, shot.floor) << "dcraw, " << shot.name;
            std::remove(out.c_str());
        }
        if (DngTestUtil::tool("dcraw_emu")) {
            ASSERT_EQ(std::system(("dcraw_emu -4 -o 1 -q 0 -r " + r + " '" + path + "' >/dev/null 2>&1").c_str()), 0);
            const std::string out = path + ".ppm";
            const DngTestUtil::Pnm p = DngTestUtil::readPnm(out);
            ASSERT_EQ(p.w, int(W));
            const double q = DngTestUtil::psnr(interior(ours, W, H), interior(p.v, W, H), 65535);
            RecordProperty(std::string("psnr_libraw_") + (shot.floor > 40 ? "d65" : "other"), std::to_string(q));
            EXPECT_GT(q, shot.floor) << "LibRaw, " << shot.name;
            std::remove(out.c_str());
        }
        std::remove(path.c_str());
    }
}

}  // namespace DngDevelopCompareTestLocal
