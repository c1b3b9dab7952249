// What the view shows of an image in a profile other than the display's: the texture cache's
// display conversion compared with lcms2 converting the same pixels between the same profiles.
//
// The view converts through the transform cache's default transform: perceptual, no flags, so
// a precalculated device link of 33 points per input with tetrahedral interpolation. Near the
// display's gamut boundary a grid cell spans the clipping's kink, and the interpolated values
// there differ from a per-pixel conversion by several levels; lcms2, asked for a table of the
// same size, differs from its own per-pixel conversion in the same cells by as much. The test
// holds the view to lcms2's table (within one level everywhere) and to lcms2's per-pixel result
// on average.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/XFormTestSupport.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/TextureGrid.h"

using namespace Nemro;
using namespace Nemro::DataStorage;
using namespace Nemro::GPU;

namespace {

struct Difference {
    int max = 0;
    double mean = 0.0;
};

Difference compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    Difference d;
    for (size_t i = 0; i < a.size(); ++i) {
        const int e = std::abs(int(a[i]) - int(b[i]));
        d.max = std::max(d.max, e);
        d.mean += e;
    }
    d.mean /= double(a.size());
    return d;
}

TEST(DisplayConversion, AnAdobeRgbImageShowsAsLcms2ConvertsItToTheDisplay)
{
    const QByteArray adobeBytes = CMM::Test::LcmsAdobeBytes();
    CMM::cProfile::ptr_t adobe = CMM::Test::LoadOurs(adobeBytes);
    ASSERT_TRUE(adobe);
    SmartPtr<CMM::cProfile> display = CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
    ASSERT_TRUE(display);
    cmsHPROFILE source = CMM::Test::OpenLcms(adobeBytes);
    cmsHPROFILE target = CMM::Test::OpenLcms(CMM::Test::SaveOurs(*display));
    ASSERT_TRUE(source && target);

    // Every fifth level of each channel, and a saturated green of a user's picture: 52 rows
    // of 2,704 pixels, so the last tile of each row and every tile's lower part are cut.
    const int step = 5, n = 255 / step + 1;
    const int w = n * n, h = n;
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                unsigned char* p = &rgb[(size_t(b) * w + size_t(g) * n + r) * 3];
                p[0] = (unsigned char)(r * step);
                p[1] = (unsigned char)(g * step);
                p[2] = (unsigned char)(b * step);
            }
    // The Adobe RGB value (lcms2, per pixel) of the display's 20, 200, 40: next to the
    // display's gamut boundary, where both tables show it as 16, 200, 40.
    rgb[0] = 114;
    rgb[1] = 199;
    rgb[2] = 62;

    const PixelFormat format({Red, Green, Blue}, TypeUInt8);
    PixelPlane plane(format, SizeT<int>(w, h), adobe);
    setData(plane, RectT<int>(0, 0, w, h), rgb.data(), unsigned(w * 3), format);
    DataPyramid pyramid(plane);
    SmartPtr<cTextureGrid::sCacheEntry> entry(
        new cTextureGrid::sCacheEntry(&pyramid, ChannelSet{Red, Green, Blue}, display));
    ASSERT_EQ(entry->mode, 1) << "the view shows the image untransformed";
    std::vector<uint32_t> texture(size_t(w) * h);
    ASSERT_TRUE(entry->GetData(0, RectT<int>(0, 0, w, h), texture.data(), unsigned(w * 4)));
    std::vector<unsigned char> shown(rgb.size());
    for (size_t i = 0; i < texture.size(); ++i) {
        shown[i * 3] = (unsigned char)((texture[i] >> 16) & 255);
        shown[i * 3 + 1] = (unsigned char)((texture[i] >> 8) & 255);
        shown[i * 3 + 2] = (unsigned char)(texture[i] & 255);
    }

    // lcms2 on 16-bit samples with a table of 33 points, and per pixel in double precision.
    std::vector<unsigned short> in16(rgb.size()), out16(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i) in16[i] = (unsigned short)(rgb[i] * 257);
    cmsHTRANSFORM table = cmsCreateTransform(source, TYPE_RGB_16, target, TYPE_RGB_16, INTENT_PERCEPTUAL,
                                             cmsFLAGS_GRIDPOINTS(33) | cmsFLAGS_NOCACHE);
    ASSERT_NE(table, nullptr);
    cmsDoTransform(table, in16.data(), out16.data(), cmsUInt32Number(w * h));
    cmsDeleteTransform(table);
    std::vector<unsigned char> byTable(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i) byTable[i] = (unsigned char)((out16[i] * 255u + 32767u) / 65535u);

    std::vector<double> inD(rgb.size()), outD(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i) inD[i] = rgb[i] / 255.0;
    cmsHTRANSFORM exact = cmsCreateTransform(source, TYPE_RGB_DBL, target, TYPE_RGB_DBL, INTENT_PERCEPTUAL,
                                             cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    ASSERT_NE(exact, nullptr);
    cmsDoTransform(exact, inD.data(), outD.data(), cmsUInt32Number(w * h));
    cmsDeleteTransform(exact);
    std::vector<unsigned char> perPixel(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i)
        perPixel[i] = (unsigned char)std::lround(std::clamp(outD[i], 0.0, 1.0) * 255.0);
    cmsCloseProfile(source);
    cmsCloseProfile(target);

    const Difference toTable = compare(shown, byTable);
    EXPECT_LE(toTable.max, 1) << "mean " << toTable.mean;
    EXPECT_LE(toTable.mean, 0.05);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown[size_t(c)], byTable[size_t(c)], 1) << "the saturated green, " << c;
    EXPECT_EQ(perPixel[0], 20);
    // The sampled table departs from the per-pixel conversion only in the cells the gamut
    // boundary crosses; lcms2's own table does the same there.
    const Difference toExact = compare(shown, perPixel), tableToExact = compare(byTable, perPixel);
    EXPECT_LE(toExact.mean, 0.15) << "max " << toExact.max;
    EXPECT_LE(toExact.max, tableToExact.max + 1) << "lcms2's table departs by " << tableToExact.max;
}

}  // namespace
