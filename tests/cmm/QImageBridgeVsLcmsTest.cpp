// The toolkit image bridge's colour-converting paths against lcms2 converting the same pixels:
// a plane in another colour space or profile shown as a 32-bit image (sRGB out), an sRGB image
// written into a plane of another space, and an sRGB image converted in place into a profile.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <lcms2.h>

#include "RegistryTestSupport.h"
#include "XFormTestSupport.h"
#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "support/Random.h"

namespace Nemro::DataStorage {
namespace QImageBridgeVsLcmsTestLocal {

using TestSupport::Random;

QByteArray RegisteredBytes(const char* name)
{
    const ProfilePtr p = CMM::ManagerCMM_Profile()->Get(QString::fromLatin1(name));
    return p ? CMM::Test::SaveOurs(*p) : QByteArray();
}

// The largest CIE 1976 distance between two sets of pixels of one layout, both taken to Lab
// through `profile` (lcms2).
double WorstDeltaE(cmsHPROFILE profile, cmsUInt32Number type, const void* a, const void* b, int pixels)
{
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab =
        cmsCreateTransform(profile, type, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    std::vector<cmsCIELab> la(static_cast<size_t>(pixels)), lb(static_cast<size_t>(pixels));
    cmsDoTransform(toLab, a, la.data(), cmsUInt32Number(pixels));
    cmsDoTransform(toLab, b, lb.data(), cmsUInt32Number(pixels));
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    double worst = 0.0;
    for (int i = 0; i < pixels; ++i) worst = std::max(worst, cmsDeltaE(&la[size_t(i)], &lb[size_t(i)]));
    return worst;
}

// The image's pixels as B, G, R, A bytes (ARGB32 and RGB32 words in memory order), row by row.
std::vector<uint8_t> Bgra(const QImage& image)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        out.insert(out.end(), row, row + image.width() * 4);
    }
    return out;
}

QImage RandomImage(Random& rng, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255)));
    return image;
}

}  // namespace QImageBridgeVsLcmsTestLocal

using namespace QImageBridgeVsLcmsTestLocal;

// An 8-bit CMYK plane (default profile) and a 16-bit Adobe RGB plane with alpha come out as sRGB
// images as lcms2 converts them; alpha is carried unchanged (16 bits into 8 by the sample rule).
TEST(QImageBridgeVsLcms, PlanesInOtherSpacesShowInSRGB)
{
    Random rng(117);
    const int w = 70, h = 65, n = w * h;
    CMM::Test::sFixtureProfile srgb(RegisteredBytes("*sRGB"));
    ASSERT_TRUE(srgb.ok());

    {
        CMM::Test::sFixtureProfile cmyk(RegisteredBytes("*CMYK"));
        ASSERT_TRUE(cmyk.ok());
        const PixelFormat format({Cyan, Magenta, Yellow, Black}, TypeUInt8);
        std::vector<uint8_t> ink(size_t(n) * 4);
        for (auto& v : ink) v = uint8_t(rng.uniform(0, 255));
        PixelPlane plane(format, SizeT<int>(w, h));
        setData(plane, plane.bounds(), ink.data(), unsigned(w * 4), format);
        QImage image;
        ASSERT_TRUE(DataStorage2QImage(image, plane, false));
        ASSERT_EQ(image.format(), QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(w, h));
        cmsHTRANSFORM ref =
            cmsCreateTransform(cmyk.lcms, TYPE_CMYK_8, srgb.lcms, TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
        ASSERT_NE(ref, nullptr);
        std::vector<uint8_t> want(size_t(n) * 4, 0);
        cmsDoTransform(ref, ink.data(), want.data(), cmsUInt32Number(n));
        cmsDeleteTransform(ref);
        const std::vector<uint8_t> got = Bgra(image);
        EXPECT_LE(WorstDeltaE(srgb.lcms, TYPE_BGRA_8, got.data(), want.data(), n), 2.5);
        for (int i = 0; i < n; ++i) ASSERT_EQ(got[size_t(i) * 4 + 3], 255) << i;
    }
    {
        CMM::Test::sFixtureProfile adobe(CMM::Test::LcmsAdobeBytes());
        ASSERT_TRUE(adobe.ok());
        const PixelFormat format({Red, Green, Blue, Alpha}, TypeUInt16);
        std::vector<uint16_t> rgba(size_t(n) * 4);
        for (auto& v : rgba) v = uint16_t(rng.uniform(0, 65535));
        PixelPlane plane(format, SizeT<int>(w, h), adobe.ours);
        setData(plane, plane.bounds(), rgba.data(), unsigned(w * 8), format);
        QImage image;
        ASSERT_TRUE(DataStorage2QImage(image, plane, false));
        ASSERT_EQ(image.format(), QImage::Format_ARGB32);
        std::vector<uint16_t> rgb(size_t(n) * 3);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) rgb[size_t(i) * 3 + k] = rgba[size_t(i) * 4 + k];
        cmsHTRANSFORM ref =
            cmsCreateTransform(adobe.lcms, TYPE_RGB_16, srgb.lcms, TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
        ASSERT_NE(ref, nullptr);
        std::vector<uint8_t> want(size_t(n) * 4, 0);
        cmsDoTransform(ref, rgb.data(), want.data(), cmsUInt32Number(n));
        cmsDeleteTransform(ref);
        const std::vector<uint8_t> got = Bgra(image);
        EXPECT_LE(WorstDeltaE(srgb.lcms, TYPE_BGRA_8, got.data(), want.data(), n), 1.5);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(got[size_t(i) * 4 + 3], (rgba[size_t(i) * 4 + 3] + 127) / 257) << i;
    }
}

// An sRGB image written into an existing 8-bit CMYK plane (the plane keeps its layout and is
// resized to the image) holds lcms2's inks; converted in place into Adobe RGB it holds lcms2's
// Adobe RGB values, alpha unchanged.
TEST(QImageBridgeVsLcms, SRGBImagesIntoOtherSpaces)
{
    Random rng(1171);
    const int w = 66, h = 67, n = w * h;
    CMM::Test::sFixtureProfile srgb(RegisteredBytes("*sRGB")), cmyk(RegisteredBytes("*CMYK"));
    CMM::Test::sFixtureProfile adobe(CMM::Test::LcmsAdobeBytes());
    ASSERT_TRUE(srgb.ok() && cmyk.ok() && adobe.ok());
    const QImage image = RandomImage(rng, w, h);
    const std::vector<uint8_t> in = Bgra(image);

    const PixelFormat inks({Cyan, Magenta, Yellow, Black}, TypeUInt8);
    PixelPlane plane(inks, SizeT<int>(10, 10));
    ASSERT_TRUE(QImage2DataStorage(plane, image, true, false));
    ASSERT_EQ(plane.size(), SizeT<int>(w, h));
    std::vector<uint8_t> got(size_t(n) * 4);
    getData(plane, plane.bounds(), got.data(), unsigned(w * 4), inks);
    cmsHTRANSFORM toInk = cmsCreateTransform(srgb.lcms, TYPE_BGRA_8, cmyk.lcms, TYPE_CMYK_8, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(toInk, nullptr);
    std::vector<uint8_t> want(size_t(n) * 4);
    cmsDoTransform(toInk, in.data(), want.data(), cmsUInt32Number(n));
    cmsDeleteTransform(toInk);
    EXPECT_LE(WorstDeltaE(cmyk.lcms, TYPE_CMYK_8, got.data(), want.data(), n), 2.0);

    QImage converted = image;
    ConvertQImage_sRGBtoProfile(converted, adobe.ours);
    ASSERT_EQ(converted.format(), QImage::Format_ARGB32);
    const std::vector<uint8_t> mine = Bgra(converted);
    cmsHTRANSFORM toAdobe =
        cmsCreateTransform(srgb.lcms, TYPE_BGRA_8, adobe.lcms, TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(toAdobe, nullptr);
    std::vector<uint8_t> theirs(size_t(n) * 4, 0);
    cmsDoTransform(toAdobe, in.data(), theirs.data(), cmsUInt32Number(n));
    cmsDeleteTransform(toAdobe);
    EXPECT_LE(WorstDeltaE(adobe.lcms, TYPE_BGRA_8, mine.data(), theirs.data(), n), 1.5);
    int moved = 0;
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(mine[size_t(i) * 4 + 3], in[size_t(i) * 4 + 3]) << i;
        moved += mine[size_t(i) * 4 + 1] != in[size_t(i) * 4 + 1];
    }
    EXPECT_GT(moved, n / 2);  // Adobe RGB values differ from the sRGB ones

    // Other formats become 32-bit first, also without a conversion to follow; null images stay.
    QImage grey(5, 4, QImage::Format_Grayscale8);
    grey.fill(Qt::gray);
    ConvertQImage_sRGBtoProfile(grey, ProfilePtr());
    EXPECT_EQ(grey.format(), QImage::Format_RGB32);
    QImage none;
    ConvertQImage_sRGBtoProfile(none, adobe.ours);
    EXPECT_TRUE(none.isNull());
}

// A grey pyramid level under another grey profile (gamma 1.8) shown as an 8-bit indexed image
// holds the default grey profile's values as lcms2 converts them, as the plane's image does: at
// the sizes around one tile, for 8-bit and 16-bit samples, with and without a one-valued alpha.
TEST(QImageBridgeVsLcms, GreyLevelsInAnotherProfileShowInTheDefaultGrey)
{
    Random rng(1173);
    CMM::Test::sFixtureProfile gray22(RegisteredBytes("*Gray22"));
    CMM::Test::sFixtureProfile gray18(CMM::Test::MakeLcmsProfile(CMM::Test::eLcmsProfile::Gray18));
    ASSERT_TRUE(gray22.ok() && gray18.ok());
    const SizeT<int> sizes[] = {{1, 1}, {63, 2}, {64, 64}, {65, 3}, {300, 130}};
    for (const bool sixteen : {false, true})
        for (const bool alpha : {false, true})
            for (const SizeT<int> size : sizes) {
                SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << (sixteen ? " 16-bit" : " 8-bit")
                                                  << (alpha ? " with alpha" : ""));
                const int n = size.width * size.height;
                const ChannelType type = sixteen ? TypeUInt16 : TypeUInt8;
                const PixelFormat grey({Gray}, type);
                PixelPlane plane(alpha ? PixelFormat({Gray, Alpha}, type) : grey, size, gray18.ours);
                std::vector<uint16_t> v16(static_cast<size_t>(n));
                std::vector<uint8_t> v8(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i) {
                    v16[size_t(i)] = uint16_t(rng.uniform(0, 65535));
                    v8[size_t(i)] = uint8_t(v16[size_t(i)] >> 8);
                }
                if (sixteen) setData(plane, plane.bounds(), v16.data(), unsigned(size.width * 2), grey);
                else setData(plane, plane.bounds(), v8.data(), unsigned(size.width), grey);
                if (alpha) {
                    const uint16_t a16 = 40000;
                    const uint8_t a8 = 200;
                    plane.channelReadWrite(Alpha)->fillRect(plane.bounds(), sixteen ? static_cast<const void*>(&a16) : &a8);
                }
                cmsHTRANSFORM ref = cmsCreateTransform(gray18.lcms, sixteen ? TYPE_GRAY_16 : TYPE_GRAY_8, gray22.lcms,
                                                       TYPE_GRAY_8, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
                ASSERT_NE(ref, nullptr);
                std::vector<uint8_t> want(static_cast<size_t>(n));
                cmsDoTransform(ref, sixteen ? static_cast<const void*>(v16.data()) : v8.data(), want.data(),
                               cmsUInt32Number(n));
                cmsDeleteTransform(ref);

                const DataPyramid pyramid(plane);
                QImage fromLevel, fromPlane;
                ASSERT_TRUE(DataStorage2QImage(fromLevel, pyramid.level(0), false));
                ASSERT_TRUE(DataStorage2QImage(fromPlane, plane, false));
                ASSERT_EQ(fromLevel.format(), QImage::Format_Indexed8);
                ASSERT_EQ(fromLevel.size(), QSize(size.width, size.height));
                std::vector<uint8_t> got(static_cast<size_t>(n));
                int moved = 0;
                for (int i = 0; i < n; ++i) {
                    const int x = i % size.width, y = i / size.width;
                    got[size_t(i)] = fromLevel.constScanLine(y)[x];
                    ASSERT_EQ(got[size_t(i)], fromPlane.constScanLine(y)[x]) << x << "," << y;
                    moved += got[size_t(i)] != (sixteen ? v16[size_t(i)] >> 8 : v8[size_t(i)]);
                }
                EXPECT_LE(WorstDeltaE(gray22.lcms, TYPE_GRAY_8, got.data(), want.data(), n), 1.5);
                if (n > 1000) EXPECT_GT(moved, n / 2);  // gamma 1.8 values differ from gamma 2.0 ones
            }
}

}  // namespace Nemro::DataStorage
