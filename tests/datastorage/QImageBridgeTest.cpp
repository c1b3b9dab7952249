// Toolkit image bridge: round trips plane -> image -> plane, pyramid levels as images,
// thumbnails, the fast rescale and the cursors (QT_QPA_PLATFORM=offscreen).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <algorithm>
#include <cstring>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "support/MessageCatcher.h"
#include "support/Random.h"

namespace QImageBridgeTestLocal {

using namespace Nemro::DataStorage;
using Nemro::IRect;
using Nemro::ISize;
using Nemro::TestSupport::MessageCatcher;
using Nemro::TestSupport::Random;

namespace {

// Writes one byte per sample with a row stride equal to the width, so each channel of the plane
// must be 8-bit.
void randomPlane(Random& rng, PixelPlane& plane)
{
    for (Channel c : plane.channelSet(FilterAll)) {
        std::vector<uint8_t> v(size_t(plane.width()) * plane.height());
        for (auto& b : v) b = uint8_t(rng.uniform(0, 255));
        setData(*plane.channelReadWrite(c), plane.bounds(), v.data(), unsigned(plane.width()));
    }
}

// Returns the samples tightly packed, without row padding, so vectors from planes of equal size
// compare directly. The channel must exist and be 8-bit, as its pointer is used unchecked.
std::vector<uint8_t> channelBytes(const PixelPlane& plane, Channel c)
{
    std::vector<uint8_t> v(size_t(plane.width()) * plane.height());
    getData(*plane.channelReadOnly(c), plane.bounds(), v.data(), unsigned(plane.width()));
    return v;
}

void ensureGuiApplication()
{
    // QGuiApplication keeps references to argc and argv for its whole life, so they are static
    // rather than locals that end with this call.
    static int argc = 1;
    static char name[] = "test_datastorage";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so an existing one is reused. The new one is
    // not deleted and lasts until the process ends.
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

}  // namespace

TEST(QImageBridge, PlaneRoundTrips)
{
    Random rng(12);
    struct Case { std::vector<int> ids; QImage::Format format; } cases[] = {
        {{Red, Green, Blue}, QImage::Format_RGB32},
        {{Red, Green, Blue, Alpha}, QImage::Format_ARGB32},
        {{Gray}, QImage::Format_Indexed8},
    };
    for (const Case& c : cases) {
        PixelFormat f;
        for (int id : c.ids) f.addChannel(Channel(id), TypeUInt8);
        // 131 pixels cross two tile borders and are not a multiple of four. QImage pads its rows
        // to four bytes, so an Indexed8 row takes 132, and code that mixes up width and stride
        // would shift the rows.
        PixelPlane plane(f, ISize(131, 70));
        randomPlane(rng, plane);
        QImage img;
        ASSERT_TRUE(DataStorage2QImage(img, plane, false));
        EXPECT_EQ(img.format(), c.format);
        PixelPlane back;
        ASSERT_TRUE(QImage2DataStorage(back, img, false, true));
        EXPECT_EQ(back.size(), plane.size());
        // The plane read back has an alpha channel even for images without one. The last check of
        // the loop then asks that this added alpha be one flat value.
        EXPECT_TRUE(back.hasChannel(Alpha));
        for (int id : c.ids) EXPECT_EQ(channelBytes(back, Channel(id)), channelBytes(plane, Channel(id))) << id;
        EXPECT_TRUE(plane.hasChannel(Alpha) || back.channelReadOnly(Alpha)->isMonotone(nullptr));
    }
}

TEST(QImageBridge, IndexedRoundTripThroughThePalette)
{
    std::vector<uint32_t> entries;
    // The factors are small enough that no colour byte carries into the next: entry 49 is red 245,
    // green 147, blue 49. Each entry is therefore distinct in all three channels.
    for (int i = 0; i < 50; ++i) entries.push_back(0xff000000u | uint32_t(i * 0x050301));
    DataPyramid pyramid(PalettePtr(new DataPalette(entries)), ISize(90, 40), ProfilePtr());
    std::vector<uint8_t> idx(90 * 40);
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = uint8_t(i % 60);  // indices 50..59 lie beyond the palette
    DataChannel* ch = pyramid.baseLevel().channelWriteOnly(pyramid.baseLevel().bounds(), Indexed);
    setData(*ch, IRect(0, 0, 90, 40), idx.data(), 90);
    // The plane takes the palette along with the indices. Built directly from a channel set, as
    // bare is below, it would have none.
    PixelPlane plane = planeOf(pyramid);
    QImage img;
    DataStorage2QImage(img, plane, false);
    ASSERT_EQ(img.format(), QImage::Format_Indexed8);
    PixelPlane back;
    QImage2DataStorage(back, img, false, true);
    const auto r = channelBytes(back, Red), g = channelBytes(back, Green), b = channelBytes(back, Blue);
    for (size_t i = 0; i < idx.size(); ++i) {
        // Indices 50 to 59 have no entry and must come back as opaque black, which tests the bound
        // without reading past the table.
        const uint32_t want = idx[i] < 50 ? entries[idx[i]] : 0xff000000u;
        ASSERT_EQ(r[i], (want >> 16) & 0xff) << i;
        ASSERT_EQ(g[i], (want >> 8) & 0xff);
        ASSERT_EQ(b[i], want & 0xff);
    }
    // An indexed plane without a palette shows the grey ramp.
    PixelPlane bare(ChannelSet{Indexed}, TypeUInt8, ISize(4, 4));
    QImage bareImg;
    DataStorage2QImage(bareImg, bare, false);
    EXPECT_EQ(bareImg.colorTable().size(), 256);
}

TEST(QImageBridge, PlaneImageFormats)
{
    PixelPlane grayAlpha(ChannelSet{Gray, Alpha}, TypeUInt16, ISize(10, 10));
    QImage img;
    DataStorage2QImage(img, grayAlpha, false);
    EXPECT_EQ(img.format(), QImage::Format_Indexed8);  // alpha of one value is dropped
    const uint16_t a = 5;
    // One differing alpha sample is enough to make the channel matter, and the same plane now
    // needs a format that can hold alpha.
    grayAlpha.channelReadWrite(Alpha)->fillRect(IRect(0, 0, 1, 1), &a);
    DataStorage2QImage(img, grayAlpha, false);
    EXPECT_EQ(img.format(), QImage::Format_ARGB32);
    PixelPlane empty;
    // Starting from a valid image shows that converting an empty plane resets the output instead
    // of leaving the old picture in place.
    img = QImage(3, 3, QImage::Format_RGB32);
    DataStorage2QImage(img, empty, false);
    EXPECT_TRUE(img.isNull());

    // A grey image whose table runs from white to black is stored inverted.
    QImage inv(4, 1, QImage::Format_Indexed8);
    QVector<QRgb> table;
    // Entry i is the grey 255 - i, so the stored indices 0, 10, 20 and 30 stand for 255, 245, 235
    // and 225. The plane must receive these greys and not the raw indices.
    for (int i = 0; i < 256; ++i) table.push_back(qRgb(255 - i, 255 - i, 255 - i));
    inv.setColorTable(table);
    for (int x = 0; x < 4; ++x) inv.scanLine(0)[x] = uchar(x * 10);
    PixelPlane p;
    QImage2DataStorage(p, inv, false, true);
    EXPECT_EQ(channelBytes(p, Gray), (std::vector<uint8_t>{255, 245, 235, 225}));
}

TEST(QImageBridge, LevelImages)
{
    PixelPlane rgb(ChannelSet{Red, Green, Blue}, TypeUInt16, ISize(100, 60));
    // The values are multiples of 257, the step between 8-bit and 16-bit samples: 65535 / 257 =
    // 255 and 32896 / 257 = 128. As the plane has one flat colour, averaging for level 1 does not
    // alter them.
    const uint16_t px[3] = {65535, 32896, 0};
    fill(rgb, rgb.bounds(), px, PixelFormat({Red, Green, Blue}, TypeUInt16));
    DataPyramid p(rgb);
    QImage img;
    EXPECT_TRUE(DataStorage2QImage(img, p.level(1), false));
    ASSERT_EQ(img.format(), QImage::Format_RGB32);
    EXPECT_EQ(img.size(), QSize(50, 30));
    EXPECT_EQ(img.pixel(10, 10), qRgba(255, 128, 0, 255));

    PixelPlane grey(ChannelSet{Gray, Alpha}, TypeUInt8, ISize(70, 70));
    // Alpha is 0 throughout, so a conversion that blended with it would not return the grey 90
    // expected below.
    const uint8_t g[2] = {90, 0};
    fill(grey, grey.bounds(), g, PixelFormat({Gray, Alpha}, TypeUInt8));
    DataPyramid gp(grey);
    DataStorage2QImage(img, gp.level(0), false);
    EXPECT_EQ(img.format(), QImage::Format_Indexed8);
    EXPECT_EQ(img.pixel(3, 3), qRgb(90, 90, 90));
    // For a grey level with alpha the last argument decides the format: false gives a table image
    // without alpha, true gives ARGB32 even though the alpha is flat.
    DataStorage2QImage(img, gp.level(0), true);
    EXPECT_EQ(img.format(), QImage::Format_ARGB32);

    PixelPlane mask(ChannelSet{Mask}, TypeUInt8, ISize(20, 20));
    DataPyramid mp(mask);
    DataStorage2QImage(img, mp.level(0), false);
    EXPECT_EQ(img.format(), QImage::Format_Indexed8);

    // Entry 1 is half transparent. With false the image keeps it in its colour table, alpha
    // included. With true the result is RGB32, where the colour bytes 40 50 60 stay as they are,
    // without blending, and alpha reads as ff.
    auto pal = PalettePtr(new DataPalette({0xff102030u, 0x80405060u}));
    DataPyramid ip(pal, ISize(30, 30), ProfilePtr());
    const uint8_t one = 1;
    ip.baseLevel().channelWriteOnly(IRect(0, 0, 30, 30), Indexed)->fillRect(IRect(0, 0, 30, 30), &one);
    DataStorage2QImage(img, ip.level(0), false);
    EXPECT_EQ(img.format(), QImage::Format_Indexed8);
    EXPECT_EQ(img.pixel(2, 2), 0x80405060u);
    DataStorage2QImage(img, ip.level(0), true);
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(2, 2), 0xff405060u);

    PyramidLevel none;
    img = QImage(2, 2, QImage::Format_RGB32);
    // A level without a pyramid is no failure: the call returns true and clears the image.
    EXPECT_TRUE(DataStorage2QImage(img, none, false));
    EXPECT_TRUE(img.isNull());
}

TEST(QImageBridge, ChannelImagesAndThumbnails)
{
    DataChannel c8(ISize(3, 1), -1);
    const uint8_t v = 128;
    c8.fillRect(c8.bounds(), &v);
    QImage img;
    DataChannel2QImage(img, &c8, QColor(255, 0, 0), true);
    // The sample scales the given colour: 128 of 255 applied to pure red gives 128, 0, 0.
    EXPECT_EQ(img.pixel(0, 0), qRgb(128, 0, 0));
    DataChannel c16(ISize(3, 1), -2);
    const uint16_t w = 65535;
    c16.fillRect(c16.bounds(), &w);
    DataChannel2QImage(img, &c16, QColor(255, 0, 0), false);
    EXPECT_EQ(img.format(), QImage::Format_Indexed8);
    // The 16-bit maximum maps to the full colour, here through the colour table of an Indexed8
    // image.
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
    // When the sample type cannot be shown, the call returns false and must leave the caller's
    // image untouched, which the odd 1 by 1 size makes visible.
    QImage kept(1, 1, QImage::Format_RGB32);
    DataChannel opaque(ISize(3, 3), 5);
    EXPECT_FALSE(DataChannel2QImage(kept, &opaque, QColor(Qt::red), true));
    EXPECT_EQ(kept.size(), QSize(1, 1));

    // The longer side shrinks to 100 and the other follows in proportion: 150 by 300 becomes 50 by
    // 100. For 1 by 1000 the width would round to 0 and is held at 1. An image that already fits,
    // 60 by 40, is not enlarged.
    struct Case { ISize size; QSize thumb; } cases[] = {
        {{1000, 500}, {100, 50}}, {{150, 300}, {50, 100}}, {{150, 150}, {100, 100}}, {{1, 1000}, {1, 100}}, {{60, 40}, {60, 40}},
    };
    for (const Case& c : cases) {
        PixelPlane plane(ChannelSet{Red, Green, Blue}, TypeUInt8, c.size);
        QImage t;
        ThumbnailToQImage(t, plane, 100);
        EXPECT_EQ(t.size(), c.thumb) << c.size.width << "x" << c.size.height;
    }
    PixelPlane single(ChannelSet{Mask}, TypeUInt16, ISize(300, 100));
    QImage t;
    ThumbnailToQImage(t, single, 100);
    // 100 * 100 / 300 is 33.3, which gives a height of 33.
    EXPECT_EQ(t.size(), QSize(100, 33));
    // Mixed sample types resample each channel in its own type.
    PixelFormat mixed;
    mixed.addChannel(Red, TypeUInt8);
    mixed.addChannel(Alpha, TypeFloat);
    PixelPlane mixedPlane(mixed, ISize(500, 500));
    ThumbnailToQImage(t, mixedPlane, 100);
    EXPECT_EQ(t.size(), QSize(100, 100));
}

// The area-averaged gray picture of a channel against OpenCV's area resampling (INTER_AREA), for
// sizes across the tile borders, 8- and 16-bit samples (16-bit values that are exact multiples
// of 257, so the 8-bit values are known), and the same reduction of a gray image.
TEST(QImageBridge, AreaAveragedChannelMatchesOpenCvsAreaResampling)
{
    struct Case {
        int w, h, dw, dh;
    };
    // The sizes lie on, just below and just above multiples of the 64-pixel tile, with whole and
    // fractional reduction factors. 65 to 7 makes source pixels straddle two target pixels, and
    // they have to be weighted by their share.
    const Case cases[] = {{1, 1, 1, 1},    {63, 63, 32, 32}, {64, 64, 32, 32}, {65, 40, 32, 20},
                          {65, 65, 7, 5},  {130, 66, 32, 16}, {300, 190, 32, 20}, {1200, 760, 256, 162},
                          {129, 1, 5, 1}};
    Random rng(41);
    for (const Case& c : cases)
        for (const int type : {int(TypeUInt8), int(TypeUInt16)}) {
            SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " to " << c.dw << " x " << c.dh << ", type "
                                            << type);
            cv::Mat eight(c.h, c.w, CV_8UC1);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    // Smooth ramps with noise: the averages fall on every value.
                    eight.at<uint8_t>(y, x) = uint8_t(std::clamp((x * 7 + y * 3) % 256 + rng.uniform(-20, 20), 0, 255));
            // The channel is filled from the same 8-bit picture in both types, so a single OpenCV
            // result serves as the reference for each.
            DataChannel channel(ISize(c.w, c.h), type);
            if (type == TypeUInt8) {
                setData(channel, IRect(0, 0, c.w, c.h), eight.data, unsigned(eight.step));
            } else {
                std::vector<uint16_t> wide(size_t(c.w) * c.h);
                // Multiplying by 257 maps 0..255 exactly onto 0..65535, for example 200 to 51400,
                // so the conversion back to 8 bits adds no error of its own.
                for (int y = 0; y < c.h; ++y)
                    for (int x = 0; x < c.w; ++x) wide[size_t(y) * c.w + x] = uint16_t(eight.at<uint8_t>(y, x) * 257);
                setData(channel, IRect(0, 0, c.w, c.h), wide.data(), unsigned(c.w * 2));
            }
            cv::Mat expected;
            cv::resize(eight, expected, cv::Size(c.dw, c.dh), 0, 0, cv::INTER_AREA);
            const QImage got = AreaAveragedChannel(channel, ISize(c.dw, c.dh));
            ASSERT_EQ(got.format(), QImage::Format_Grayscale8);
            ASSERT_EQ(got.size(), QSize(c.dw, c.dh));
            QImage gray(c.w, c.h, QImage::Format_Grayscale8);
            // Rows are copied one at a time because QImage pads them to four bytes: a row of 65
            // pixels takes 68 bytes, while the matrix is packed more tightly.
            for (int y = 0; y < c.h; ++y) std::memcpy(gray.scanLine(y), eight.ptr(y), size_t(c.w));
            const QImage again = AreaAveragedGray(gray, ISize(c.dw, c.dh));
            // Keeps the largest difference over both results, from the channel and from the gray
            // image. A difference of 1 is accepted, as the two libraries may round an average
            // differently.
            int worst = 0;
            for (int y = 0; y < c.dh; ++y)
                for (int x = 0; x < c.dw; ++x) {
                    const int want = expected.at<uint8_t>(y, x);
                    worst = std::max(worst, std::abs(int(got.constScanLine(y)[x]) - want));
                    worst = std::max(worst, std::abs(int(again.constScanLine(y)[x]) - want));
                }
            EXPECT_LE(worst, 1);
        }
    // A channel without samples or a target with a zero side gives a null image.
    EXPECT_TRUE(AreaAveragedChannel(DataChannel(), ISize(4, 4)).isNull());
    EXPECT_TRUE(AreaAveragedChannel(DataChannel(ISize(4, 4), TypeUInt8), ISize(0, 4)).isNull());
}

TEST(QImageBridge, CheatScaled)
{
    QImage src(4, 4, QImage::Format_ARGB32);
    // Red depends on x alone and green on y alone, so each check below tests one direction of the
    // averaging.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.setPixel(x, y, qRgba(x * 10 + 1, y * 10, 7, 255));
    const QImage half = CheatScaled(src, 2, 2);
    // avg(avg(p00, p10), avg(p01, p11)), rounding down per byte.
    EXPECT_EQ(qRed(half.pixel(0, 0)), ((1 + 11) / 2 + (1 + 11) / 2) / 2);
    // Target pixel (1, 1) covers source rows 2 and 3, whose greens are 20 and 30, so 25 is
    // expected.
    EXPECT_EQ(qGreen(half.pixel(1, 1)), (20 + 30) / 2);
    QImage indexed(10, 5, QImage::Format_Indexed8);
    // The image is already 10 wide, so it fits as it is and keeps its indexed format instead of
    // being converted for scaling.
    EXPECT_EQ(CheatScaled_FitToSize(indexed, 10).format(), QImage::Format_Indexed8);
    EXPECT_EQ(CheatScaled_FitToSize(src, 2).size(), QSize(2, 2));
    EXPECT_TRUE(CheatScaled_ToHeight(QImage(), 5).isNull());
}

TEST(QImageBridge, Cursors)
{
    // Pixmaps and cursors need a running QGuiApplication, so this comes before the first load.
    ensureGuiApplication();
    for (const char* name : {"EyeDrop_32x32.png", "HandOpen.png", "HandClose.png", "ZoomIn.png", "ZoomOut.png",
                             "move_cursor.png", "crop_cursor.png", "pen_cursor.png", "ibeam_cursor.png",
                             "disabled_tool.png"}) {
        const QCursor c = LoadResourceCursor(name, 3, 4);
        EXPECT_EQ(c.shape(), Qt::BitmapCursor) << name;
        EXPECT_EQ(c.pixmap().size(), QSize(32, 32)) << name;
        // The hot spot differs in x and y, so swapped coordinates would be noticed.
        EXPECT_EQ(c.hotSpot(), QPoint(3, 4));
    }
    // Created after the loop, so the messages counted below come from the missing resource.
    MessageCatcher catcher;
    const QCursor missing = LoadResourceCursor("nonexistent.png", 0, 0);
    EXPECT_EQ(missing.shape(), Qt::ArrowCursor);
    // Asserting the count first stops the test before the list is indexed, should no message have
    // arrived.
    ASSERT_EQ(catcher.criticals().size(), 1);
    EXPECT_EQ(catcher.criticals()[0],
              QStringLiteral("Resource nonexistent.png not found (searched: :/cursors and :/cursors/Resources)\n"));
}

}  // namespace QImageBridgeTestLocal
