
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
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/XFormTestSupport.h"
#include "datastorage/pixels/DataChannel.h"
#include "datastorage/pixels/DataPalette.h"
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

// A Lab image with one colour channel hidden in the channels panel shows its other two channels
// with the hidden one at the neutral L 50, a 0, b 0: what lcms2 makes of the pixels with that
// channel replaced by the neutral value, from its D50 Lab profile to the display. 8-bit and
// 16-bit samples (the 8-bit encoding L 100 at 255, a = b = 0 at 128, scaled to 16 bits), with
// and without alpha, one-pixel images, tile borders, and a uniform image whose tiles convert as
// one pixel.
TEST(DisplayConversion, ALabImageWithAHiddenChannelShowsItNeutral)
{
    SmartPtr<CMM::cProfile> display = CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
    ASSERT_TRUE(display);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHPROFILE target = CMM::Test::OpenLcms(CMM::Test::SaveOurs(*display));
    ASSERT_TRUE(lab && target);
    cmsHTRANSFORM exact = cmsCreateTransform(lab, TYPE_Lab_DBL, target, TYPE_RGB_DBL, INTENT_PERCEPTUAL,
                                             cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    ASSERT_NE(exact, nullptr);

    struct Size {
        int w, h;
        bool uniform;
    } const sizes[] = {{1, 1, false}, {63, 2, false}, {64, 2, false}, {65, 3, false}, {130, 66, false}, {130, 66, true}};
    // ChannelNone: every channel shown, the conversion itself.
    const Channel labIds[4] = {ChannelNone, L, A, B};
    int worst = 0;
    for (const int type : {int(TypeUInt8), int(TypeUInt16)})
        for (const bool alpha : {false, true})
            for (const Channel hiddenId : labIds)
                for (const Size& size : sizes) {
                    SCOPED_TRACE(testing::Message() << "type " << type << (alpha ? " with alpha" : "") << ", hidden "
                                                    << int(hiddenId) << ", " << size.w << "x" << size.h
                                                    << (size.uniform ? " uniform" : ""));
                    const bool sixteen = type == TypeUInt16;
                    const double full = sixteen ? 65535.0 : 255.0;
                    const PixelFormat format = alpha ? PixelFormat({L, A, B, Alpha}, ChannelType(type))
                                                     : PixelFormat({L, A, B}, ChannelType(type));
                    const int n = format.count(), count = size.w * size.h;
                    // L from 40 to 85, a and b from -15 to 15: colours well inside the display's
                    // gamut, away from the dark end where the sampled transform's table departs
                    // from a per-pixel conversion by several levels.
                    std::vector<double> samples(size_t(count) * n);
                    for (int i = 0; i < count; ++i) {
                        const int k = size.uniform ? 7 : i;
                        samples[size_t(i) * n] = full * (40.0 + double((k * 37) % 46)) / 100.0;
                        samples[size_t(i) * n + 1] = full * (113.0 + double((k * 53) % 31)) / 255.0;
                        samples[size_t(i) * n + 2] = full * (113.0 + double((k * 29) % 31)) / 255.0;
                        if (alpha) samples[size_t(i) * n + 3] = full * double((k * 11) % 256) / 255.0;
                    }
                    std::vector<unsigned char> bytes(size_t(count) * size_t(format.pixelSize()));
                    for (size_t i = 0; i < samples.size(); ++i) {
                        if (sixteen) {
                            const uint16_t v = uint16_t(std::lround(samples[i]));
                            std::memcpy(&bytes[2 * i], &v, 2);
                            samples[i] = v;
                        } else {
                            bytes[i] = (unsigned char)std::lround(samples[i]);
                            samples[i] = bytes[i];
                        }
                    }
                    PixelPlane plane(format, SizeT<int>(size.w, size.h), ProfilePtr());
                    setData(plane, RectT<int>(0, 0, size.w, size.h), bytes.data(),
                            unsigned(size.w * format.pixelSize()), format);
                    DataPyramid pyramid(plane);
                    ChannelSet shown{L, A, B};
                    shown.removeChannel(hiddenId);
                    SmartPtr<cTextureGrid::sCacheEntry> entry(new cTextureGrid::sCacheEntry(&pyramid, shown, display));
                    ASSERT_EQ(entry->mode, 1);
                    std::vector<uint32_t> texture(static_cast<size_t>(count));
                    ASSERT_TRUE(entry->GetData(0, RectT<int>(0, 0, size.w, size.h), texture.data(), unsigned(size.w * 4)));

                    // The reference: the published encoding to CIE Lab, the hidden channel neutral.
                    std::vector<double> cie(size_t(count) * 3), rgb(size_t(count) * 3);
                    for (int i = 0; i < count; ++i) {
                        const double* s = &samples[size_t(i) * n];
                        cie[size_t(i) * 3] = hiddenId == L ? 50.0 : s[0] * 100.0 / full;
                        cie[size_t(i) * 3 + 1] = hiddenId == A ? 0.0 : s[1] * 255.0 / full - 128.0;
                        cie[size_t(i) * 3 + 2] = hiddenId == B ? 0.0 : s[2] * 255.0 / full - 128.0;
                    }
                    cmsDoTransform(exact, cie.data(), rgb.data(), cmsUInt32Number(count));

                    for (int i = 0; i < count; ++i) {
                        const uint32_t px = texture[size_t(i)];
                        const int shownRgb[3] = {int((px >> 16) & 255), int((px >> 8) & 255), int(px & 255)};
                        for (int c = 0; c < 3; ++c) {
                            const int want = int(std::lround(std::clamp(rgb[size_t(i) * 3 + c], 0.0, 1.0) * 255.0));
                            const int e = std::abs(shownRgb[c] - want);
                            worst = std::max(worst, e);
                            ASSERT_LE(e, 3) << "pixel " << i << " channel " << c << ": shows " << shownRgb[c]
                                            << ", lcms2 " << want;
                        }
                        const int wantAlpha =
                            alpha ? int(sixteen ? (int(samples[size_t(i) * n + 3]) + 128) / 257 : int(samples[size_t(i) * n + 3]))
                                  : 255;
                        ASSERT_NEAR(int(px >> 24), wantAlpha, sixteen ? 1 : 0) << "pixel " << i;
                    }
                }
    RecordProperty("worst", worst);
    cmsDeleteTransform(exact);
    cmsCloseProfile(lab);
    cmsCloseProfile(target);
}

// An indexed image shown through the display transform converts its palette, whose entries are
// the toolkit's ARGB words (bytes B, G, R, A in memory): each colour shows as lcms2 converts the
// same bytes from sRGB to the display, and keeps its alpha.
TEST(DisplayConversion, AnIndexedImageShowsItsPaletteAsLcms2ConvertsIt)
{
    const QByteArray adobeBytes = CMM::Test::LcmsAdobeBytes();
    CMM::cProfile::ptr_t adobe = CMM::Test::LoadOurs(adobeBytes);
    SmartPtr<CMM::cProfile> srgb = CMM::ManagerCMM_Profile()->Get(QStringLiteral("*sRGB"));
    ASSERT_TRUE(adobe && srgb);
    cmsHPROFILE source = CMM::Test::OpenLcms(CMM::Test::SaveOurs(*srgb));
    cmsHPROFILE target = CMM::Test::OpenLcms(adobeBytes);
    ASSERT_TRUE(source && target);

    // Primaries, secondaries, greys and a spread of mixed colours; some translucent.
    std::vector<uint32_t> entries = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffff00u, 0xff00ffffu,
                                     0xffff00ffu, 0xff000000u, 0xffffffffu, 0xff808080u, 0x80c02010u};
    for (int i = 0; entries.size() < 256; ++i)
        entries.push_back((uint32_t((i * 41) % 256) << 24) | (uint32_t((i * 71) % 256) << 16) |
                          (uint32_t((i * 113) % 256) << 8) | uint32_t((i * 29) % 256));
    const int w = 65, h = 5;
    DataPyramid pyramid(PalettePtr(new DataPalette(entries)), SizeT<int>(w, h), srgb);
    std::vector<uint8_t> index(size_t(w) * h);
    for (size_t i = 0; i < index.size(); ++i) index[i] = uint8_t((i * 7) % 256);
    DataChannel* channel = pyramid.baseLevel().channelWriteOnly(pyramid.baseLevel().bounds(), Indexed);
    ASSERT_NE(channel, nullptr);
    setData(*channel, RectT<int>(0, 0, w, h), index.data(), unsigned(w));

    SmartPtr<cTextureGrid::sCacheEntry> entry(new cTextureGrid::sCacheEntry(&pyramid, ChannelSet{Indexed}, adobe));
    ASSERT_EQ(entry->format, TexARGB32);
    ASSERT_EQ(entry->mode, 2) << "the palette is shown untransformed";
    std::vector<uint32_t> texture(size_t(w) * h);
    ASSERT_TRUE(entry->GetData(0, RectT<int>(0, 0, w, h), texture.data(), unsigned(w * 4)));

    // lcms2 on the palette's bytes as 16-bit samples, with a table of 33 points as the view's
    // transform has (the alpha sample is not converted).
    std::vector<unsigned short> in16(entries.size() * 4), out16(entries.size() * 4);
    for (size_t i = 0; i < entries.size(); ++i)
        for (int c = 0; c < 4; ++c) in16[i * 4 + c] = (unsigned short)(((entries[i] >> (8 * c)) & 255u) * 257u);
    cmsHTRANSFORM t = cmsCreateTransform(source, TYPE_BGRA_16, target, TYPE_BGRA_16, INTENT_PERCEPTUAL,
                                         cmsFLAGS_GRIDPOINTS(33) | cmsFLAGS_NOCACHE);
    ASSERT_NE(t, nullptr);
    cmsDoTransform(t, in16.data(), out16.data(), cmsUInt32Number(entries.size()));
    cmsDeleteTransform(t);
    std::vector<unsigned char> want(out16.size());
    for (size_t i = 0; i < out16.size(); ++i) want[i] = (unsigned char)((out16[i] * 255u + 32767u) / 65535u);
    cmsCloseProfile(source);
    cmsCloseProfile(target);
    for (size_t i = 0; i < texture.size(); ++i) {
        const size_t k = index[i];
        unsigned char got[4];
        std::memcpy(got, &texture[i], 4);
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(int(got[c]), int(want[k * 4 + c]), 1)
                << "entry " << k << " (0x" << std::hex << entries[k] << std::dec << ") byte " << c;
        ASSERT_EQ(got[3], entries[k] >> 24) << "entry " << k;
    }
}

}  // namespace
