// Damaged PNG, BMP and HDR files never crash or hang a reader: files our writers made, cut, with
// bytes flipped, inserted and overwritten by large numbers, go through every reading slot (the
// libFuzzer targets do the same at length in the fuzz stage).
#include <QBuffer>

#include <gtest/gtest.h>

#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/FileFormatBMP.h"
#include "formats/FileFormatHDR.h"
#include "formats/FileFormatPNG.h"
#include "formats/FileSaveOptions.h"

namespace RasterRobustnessTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

// Builds one undamaged seed file in memory: a 13 by 9 plane of the given space and type is filled,
// encoded by the format's own writer and returned as bytes. A null adjust keeps the writer's
// default options.
QByteArray saved(const FF::FileFormatBase& format, DS::ColorSpace space, DS::ChannelType type, bool alpha,
                 void (*adjust)(FF::FileSaveOptionsBase&))
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(space, alpha);
    DS::PixelPlane plane(set, type, SizeT<int>(13, 9));
    const DS::PixelFormat f(set, DS::TypeUInt8);
    QByteArray row(13 * f.pixelSize(), '\0');
    for (int y = 0; y < 9; ++y) {
        // The pattern is fixed, so each run starts from the same seed. Values wrap at 256: i = 10,
        // y = 0 gives 310, stored as 54.
        for (int i = 0; i < row.size(); ++i) row[i] = char(i * 31 + y * 17);
        DS::setData(plane, RectT<int>(0, y, 13, y + 1), row.constData(), unsigned(row.size()), f);
    }
    FF::SaveOptionsPtr options = format.CreateNativeSaveOptions(space, type, SizeT<int>(13, 9),
                                                                FF::BaseCaps(FF::CapAlpha), FF::LostFeatures());
    if (adjust) adjust(*options);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    options->plane = plane;
    options->device = &out;
    EXPECT_TRUE(format.Save(options, nullptr)) << format.LastError().toStdString();
    return bytes;
}

// Sends one damaged file through the readers. Return values are ignored on purpose, since refusing
// the file is as good as reading it; only a crash or a hang counts.
void everySlot(const FF::FileFormatBase& format, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer device(&copy);
    if (!format.CanLoadFile(&device)) return;
    FF::ImageInfoStruct info;
    format.GetImageInfo(&device, info);
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> metadata(new Nemro::Document::MetaData());
    format.LoadMetaInfo(&device, metadata);
    format.GetThumbnailSizes(&device);
    QImage thumbnail;
    format.LoadThumbnail(&device, thumbnail, 4, nullptr);
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    QImage preview;
    format.LoadPlane(&device, plane, profile, metadata, &preview, nullptr);
    // The second load goes without a preview and into the plane, profile and metadata the first
    // one left, so readers must also cope with targets already filled.
    format.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr);
}

void mutate(const FF::FileFormatBase& format, const QByteArray& seed)
{
    unsigned s = 12345;
    // A linear congruential generator with a fixed start, so a failing round can be repeated.
    // Unsigned arithmetic wraps by definition, and the shift drops the low bits, which repeat
    // soonest.
    auto next = [&s]() { return s = s * 1103515245u + 12345u, s >> 8; };
    for (int round = 0; round < 1500; ++round) {
        QByteArray b = seed;
        const int kind = round % 4;
        // The seed must not be empty, or this divides by zero. The offset runs from 0 to size - 1,
        // so truncation drops at least one byte and may leave none.
        const int at = int(next() % unsigned(b.size()));
        if (kind == 0) {
            b.truncate(at);
        } else if (kind == 1) {
            for (int k = 0; k < 3; ++k) b[int(next() % unsigned(b.size()))] = char(next());
        } else if (kind == 2) {
            b.insert(at, QByteArray(int(next() % 9) + 1, char(next())));
        } else if (at + 4 <= b.size()) {
            // Read as a big-endian number this is at least 0x7FFFFF00, or 2147483392, close to the
            // largest int. With fewer than four bytes left after the offset, the seed goes through
            // unchanged.
            const char big[4] = {'\x7f', '\xff', '\xff', char(next())};
            b.replace(at, 4, big, 4);
        }
        everySlot(format, b);
    }
}

TEST(RasterRobustness, DamagedFilesNeverCrash)
{
    FF::FileFormatPNG png;
    FF::FileFormatBMP bmp;
    FF::FileFormatHDR hdr;
    mutate(png, saved(png, DS::ColorSpaceRGB, DS::TypeUInt8, true, nullptr));
    mutate(png, saved(png, DS::ColorSpaceGray, DS::TypeUInt16, false, [](FF::FileSaveOptionsBase& o) {
        auto& p = static_cast<FF::FileSaveOptionsPNG&>(o);
        p.interlaced = true;
        p.bitDepth = 16;
    }));
    mutate(bmp, saved(bmp, DS::ColorSpaceRGB, DS::TypeUInt8, true, [](FF::FileSaveOptionsBase& o) {
        static_cast<FF::FileSaveOptionsBMP&>(o).bitsPerPixel = 32;
    }));
    mutate(bmp, saved(bmp, DS::ColorSpaceGray, DS::TypeUInt8, false, [](FF::FileSaveOptionsBase& o) {
        auto& b = static_cast<FF::FileSaveOptionsBMP&>(o);
        b.bitsPerPixel = 8;
        b.compress = true;
    }));
    mutate(hdr, saved(hdr, DS::ColorSpaceRGB, DS::TypeFloat, true, nullptr));
}

}  // namespace RasterRobustnessTestLocal
