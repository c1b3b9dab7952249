// A PNG, BMP, HDR or JPEG save onto a device that fills up (a full disk) answers false with
// "Write error!" wherever the device stops taking bytes: in the headers, the chunks or markers,
// the rows and the closing bytes. With room for the whole file it answers true and writes the
// same bytes as to memory.
#include <QBuffer>

#include <gtest/gtest.h>

#include "FullDevice.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/FileFormatBMP.h"
#include "formats/FileFormatHDR.h"
#include "formats/FileFormatJpeg.h"
#include "formats/FileFormatPNG.h"
#include "formats/FileSaveOptions.h"

namespace RasterWriteFailureTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

struct Case {
    const char* name;
    FF::FileFormatBase* format;
    DS::ColorSpace space;
    DS::ChannelType type;
    bool alpha;
    void (*adjust)(FF::FileSaveOptionsBase&);
};

DS::PixelPlane plane(const Case& c, int w, int h)
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(c.space, c.alpha);
    DS::PixelPlane p(set, c.type, SizeT<int>(w, h));
    const DS::PixelFormat f(set, DS::TypeUInt8);
    QByteArray row(w * int(f.pixelSize()), '\0');
    unsigned s = 7;
    for (int y = 0; y < h; ++y) {
        // Noise, so that the compressed formats write more than a few bytes.
        for (int i = 0; i < row.size(); ++i) {
            s = s * 1103515245u + 12345u;
            row[i] = char(s >> 16);
        }
        DS::setData(p, RectT<int>(0, y, w, y + 1), row.constData(), unsigned(row.size()), f);
    }
    return p;
}

struct Result {
    bool ok = false;
    QString error;
};

Result save(const Case& c, const DS::PixelPlane& p, QIODevice* device)
{
    FF::SaveOptionsPtr options = c.format->CreateNativeSaveOptions(c.space, c.type, p.size(),
                                                                   FF::BaseCaps(FF::CapAlpha | FF::CapProfile),
                                                                   FF::LostFeatures());
    if (c.adjust) c.adjust(*options);
    options->plane = p;
    options->device = device;
    Result r;
    r.ok = c.format->Save(options, nullptr);
    r.error = c.format->LastError();
    return r;
}

TEST(RasterWriteFailure, EveryStopOfTheDeviceFailsTheSave)
{
    FF::FileFormatPNG png;
    FF::FileFormatBMP bmp;
    FF::FileFormatHDR hdr;
    FF::FileFormatJpeg jpeg;
    const Case cases[] = {
        {"png rgba 8", &png, DS::ColorSpaceRGB, DS::TypeUInt8, true, nullptr},
        {"png gray 16 interlaced", &png, DS::ColorSpaceGray, DS::TypeUInt16, false,
         [](FF::FileSaveOptionsBase& o) { dynamic_cast<FF::FileSaveOptionsPNG&>(o).interlaced = true; }},
        {"bmp rgb 24", &bmp, DS::ColorSpaceRGB, DS::TypeUInt8, false, nullptr},
        {"bmp gray rle", &bmp, DS::ColorSpaceGray, DS::TypeUInt8, false,
         [](FF::FileSaveOptionsBase& o) { dynamic_cast<FF::FileSaveOptionsBMP&>(o).compress = true; }},
        {"hdr", &hdr, DS::ColorSpaceRGB, DS::TypeFloat, false, nullptr},
        {"jpeg rgb", &jpeg, DS::ColorSpaceRGB, DS::TypeUInt8, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wide enough for a few IDAT chunks and several JPEG output buffers.
        const DS::PixelPlane p = plane(c, 97, 70);
        QByteArray whole;
        {
            QBuffer out(&whole);
            out.open(QIODevice::WriteOnly);
            const Result r = save(c, p, &out);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
        }
        const qint64 size = whole.size();
        ASSERT_GT(size, 10000);
        std::vector<qint64> rooms = {0, 1, 7, 8, 20, 33, 54, 100, 1000, 1078, 4095, 4096, 4097, 8192, 8300,
                                     size / 3, size / 2, size - 13, size - 12, size - 4, size - 1};
        for (qint64 room : rooms) {
            if (room < 0 || room >= size) continue;
            Nemro::FormatTest::FullDevice device(room);
            const Result r = save(c, p, &device);
            EXPECT_FALSE(r.ok) << "room " << room << " of " << size;
            EXPECT_EQ(r.error, QStringLiteral("Write error!")) << "room " << room << " of " << size;
        }
        // Room for exactly the file (the tIME of PNG and the date of JPEG's EXIF aside, the
        // same bytes).
        Nemro::FormatTest::FullDevice device(size);
        const Result r = save(c, p, &device);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        device.seek(0);
        EXPECT_EQ(device.readAll().size(), size);
    }
}

}  // namespace RasterWriteFailureTestLocal
