// Files of a few hundred bytes that declare huge images: run-length bitmaps made of skip codes and
// arithmetic-coded JPEG frames without data, built byte by byte from the published formats. The
// readers' work and memory follow what the data holds, or the frame is refused before anything
// is allocated; small files of the same codes read as ImageMagick and djpeg decode them.
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/FileFormatBMP.h"
#include "formats/FileFormatJpeg.h"

namespace SparseFramesTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
using Nemro::Document::MetaData;

struct Loaded {
    bool ok = false;
    DS::PixelPlane plane;
    QString error;
};

Loaded load(const FF::FileFormatBase& format, const QByteArray& bytes)
{
    Loaded l;
    Nemro::Document::shared_ptr<MetaData> metadata(new MetaData());
    QByteArray copy = bytes;
    QBuffer device(&copy);
    DS::ProfilePtr profile;
    l.ok = format.LoadPlane(&device, l.plane, profile, metadata, nullptr, nullptr);
    l.error = format.LastError();
    return l;
}

QByteArray rgbOf(const DS::PixelPlane& plane, const RectT<int>& rect)
{
    const DS::PixelFormat format(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8);
    QByteArray out(rect.width() * rect.height() * 3, '\0');
    DS::getData(plane, rect, out.data(), unsigned(rect.width() * 3), format);
    return out;
}

QByteArray run(const QString& program, const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(20000)) return QByteArray();
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

QByteArray le16(unsigned v) { return QByteArray(1, char(v)) + QByteArray(1, char(v >> 8)); }
QByteArray le32(unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); }
QByteArray be16(unsigned v) { return QByteArray(1, char(v >> 8)) + QByteArray(1, char(v)); }

// A bottom-up 8-bit (RLE8) or 4-bit (RLE4) bitmap with a table of 2^bits grey-blue entries.
QByteArray rleBitmap(int w, int h, int bits, const QByteArray& codes)
{
    QByteArray table;
    for (int i = 0; i < (1 << bits); ++i) table += QByteArray(1, char(200 - i)) + char(i * 3) + char(40 + i) + '\0';
    const QByteArray info = le32(40) + le32(unsigned(w)) + le32(unsigned(h)) + le16(1) + le16(unsigned(bits)) +
                            le32(bits == 8 ? 1 : 2) + le32(unsigned(codes.size())) + le32(2835) + le32(2835) +
                            le32(0) + le32(0);
    const unsigned offset = unsigned(14 + info.size() + table.size());
    // Four bytes of padding after the codes, as ImageMagick's reader wants them.
    return QByteArray("BM") + le32(offset + unsigned(codes.size()) + 4) + le32(0) + le32(offset) + info + table + codes +
           QByteArray(4, '\0');
}

QByteArray delta(unsigned dx, unsigned dy) { return QByteArray("\0\2", 2) + char(dx) + char(dy); }

// Skip codes down to the last stored row (the image's top), where one run paints three pixels.
QByteArray skipsToTop(int h, char value)
{
    QByteArray codes;
    for (int left = h - 1; left > 0; left -= 255) codes += delta(0, unsigned(std::min(left, 255)));
    return codes + QByteArray(1, '\3') + value + QByteArray("\0\1", 2);
}

// Entry i of rleBitmap's table as RGB.
QByteArray entry(int i) { return QByteArray(1, char(40 + i)) + char(i * 3) + char(200 - i); }

// A bitmap of 12000 x 12000 pixels in a few hundred bytes of delta codes loads in the time and
// memory of what it paints: the untouched tiles stay shared flat tiles in entry 0's colour.
TEST(SparseFrames, RunLengthSkipsOverAHugeBitmap)
{
    const int side = 12000;
    for (int bits : {8, 4}) {
        SCOPED_TRACE(bits);
        const QByteArray file = rleBitmap(side, side, bits, skipsToTop(side, bits == 8 ? char(9) : char(0x9A)));
        ASSERT_LT(file.size(), 1500);
        FF::FileFormatBMP format;
        const Loaded l = load(format, file);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        ASSERT_EQ(l.plane.size(), SizeT<int>(side, side));
        const QByteArray painted = bits == 8 ? entry(9) + entry(9) + entry(9) : entry(9) + entry(10) + entry(9);
        EXPECT_EQ(rgbOf(l.plane, RectT<int>(0, 0, 4, 1)), painted + entry(0));
        EXPECT_EQ(rgbOf(l.plane, RectT<int>(0, 1, 2, 2)), entry(0) + entry(0));
        EXPECT_EQ(rgbOf(l.plane, RectT<int>(side - 1, side - 1, side, side)), entry(0));
        for (DS::Channel c : {DS::Red, DS::Green, DS::Blue}) {
            const DS::DataChannel* channel = l.plane.channelReadOnly(c);
            ASSERT_NE(channel, nullptr);
            int flat = 0;
            for (int n = channel->tilesAcross(); n < channel->tileCount(); ++n) flat += channel->isTileMonotone(n);
            EXPECT_EQ(flat, channel->tileCount() - channel->tilesAcross()) << "channel " << int(c);
        }
        QByteArray copy = file;
        QBuffer device(&copy);
        QImage thumbnail;
        ASSERT_TRUE(format.LoadThumbnail(&device, thumbnail, 64, nullptr)) << format.LastError().toStdString();
        EXPECT_EQ(thumbnail.pixel(thumbnail.width() - 1, thumbnail.height() - 1), qRgb(40, 0, 200));
    }
}

// Small bitmaps of skip codes, end-of-line codes, explicit runs of entry 0 and literals, at tile
// borders, read as ImageMagick decodes them.
TEST(SparseFrames, RunLengthSkipsReadAsImageMagickReadsThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int w : {1, 63, 64, 65, 130}) {
        for (int bits : {8, 4}) {
            SCOPED_TRACE(QString("%1 wide, %2 bits").arg(w).arg(bits).toStdString());
            // Each code ends its row with an end-of-line or a delta; the rows they take make the height.
            QByteArray codes;
            int h = 0;
            for (int i = 0; i < 40; ++i) {
                const int x = (i * 7) % w;
                switch (i % 5) {
                case 0:  // a delta to the next row, then a pixel there
                    codes += delta(unsigned(x), 1);
                    ++h;
                    if (x) {
                        codes += QByteArray(1, '\1') + char(0x33) + QByteArray("\0\0", 2);
                        ++h;
                    }
                    break;
                case 1: codes += QByteArray(1, char(std::min(w, 3))) + char(0x21) + QByteArray("\0\0", 2); ++h; break;
                case 2: codes += QByteArray(1, char(std::min(w, 5))) + QByteArray(1, '\0') + QByteArray("\0\0", 2); ++h; break;
                case 3: codes += QByteArray("\0\0", 2); ++h; break;  // an empty row
                default:
                    if (w >= 4) codes += QByteArray("\0\4", 2) + (bits == 8 ? QByteArray("\1\2\3\4", 4) : QByteArray("\x12\x34", 2));
                    codes += QByteArray("\0\0", 2);
                    ++h;
                }
            }
            // The top row: a run, then the end of the bitmap (the rest of the row is entry 0).
            codes += QByteArray(1, char(std::min(w, 3))) + char(0x21) + QByteArray("\0\1", 2);
            ++h;
            const QString path = dir.filePath("skips.bmp");
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(rleBitmap(w, h, bits, codes));
            f.close();
            const QByteArray magick = run("convert", {path, "-depth", "8", "rgb:-"});
            ASSERT_EQ(magick.size(), w * h * 3);
            FF::FileFormatBMP format;
            const Loaded l = load(format, rleBitmap(w, h, bits, codes));
            ASSERT_TRUE(l.ok) << l.error.toStdString();
            EXPECT_EQ(rgbOf(l.plane, l.plane.bounds()), magick);
        }
    }
}

// An arithmetic-coded frame (start of frame 9: sequential, 10: progressive) with an empty scan.
QByteArray arithmeticFrame(unsigned marker, int w, int h, const std::vector<int>& sampling)
{
    QByteArray out("\xFF\xD8", 2);
    const QByteArray table = QByteArray(1, '\0') + QByteArray(64, '\1');
    out += QByteArray("\xFF\xDB", 2) + be16(unsigned(table.size() + 2)) + table;
    QByteArray frame = QByteArray(1, '\x08') + be16(unsigned(h)) + be16(unsigned(w)) + char(sampling.size());
    for (size_t i = 0; i < sampling.size(); ++i) frame += QByteArray(1, char(i + 1)) + char(sampling[i]) + '\0';
    out += QByteArray(1, '\xFF') + char(marker) + be16(unsigned(frame.size() + 2)) + frame;
    QByteArray scan(1, char(sampling.size()));
    for (size_t i = 0; i < sampling.size(); ++i) scan += QByteArray(1, char(i + 1)) + '\0';
    scan += marker == 0xCA ? QByteArray("\0\0\0", 3) : QByteArray("\0\x3F\0", 3);
    out += QByteArray("\xFF\xDA", 2) + be16(unsigned(scan.size() + 2)) + scan;
    return out + QByteArray("\xFF\xD9", 2);
}

// A frame that declares more blocks than its data could hold is refused before the decode takes
// memory for it, in the full load and in the thumbnail; an arithmetic-coded flat image, which the
// coder stores in a few bytes, still loads up to a size whose memory is no risk.
TEST(SparseFrames, ArithmeticFramesTheDataCannotHold)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const std::vector<Case> refused = {
        {"progressive 46000 x 46000", arithmeticFrame(0xCA, 46000, 46000, {0x22, 0x11, 0x11})},
        
        {"sequential grey 12000 x 12000", arithmeticFrame(0xC9, 12000, 12000, {0x11})},
    };
    FF::FileFormatJpeg format;
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 200);
        const Loaded l = load(format, c.bytes);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.error, QStringLiteral("Damaged file!"));
        QByteArray copy = c.bytes;
        QBuffer device(&copy);
        QImage thumbnail;
        EXPECT_FALSE(format.LoadThumbnail(&device, thumbnail, 64, nullptr));
        EXPECT_EQ(format.LastError(), QStringLiteral("Damaged file!"));
    }
    // A flat 2048 x 2048 grey made by cjpeg: a few bytes of scan, every pixel as djpeg gives it.
    const int side = 2048;
    const QByteArray pgm = QByteArray("P5\n2048 2048\n255\n") + QByteArray(side * side, char(0x80));
    const QByteArray flat = run("cjpeg", {"-arithmetic", "-grayscale"}, pgm);
    ASSERT_FALSE(flat.isEmpty());
    ASSERT_LT(flat.size(), side * side / 64 / 8);
    const Loaded l = load(format, flat);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    ASSERT_EQ(l.plane.size(), SizeT<int>(side, side));
    const QByteArray djpeg = run("djpeg", {"-pnm"}, flat);
    ASSERT_EQ(djpeg.right(side * side).size(), side * side);
    const DS::PixelFormat gray(DS::ChannelSet::standardChannels(DS::ColorSpaceGray, false), DS::TypeUInt8);
    QByteArray ours(side * side, '\0');
    DS::getData(l.plane, l.plane.bounds(), ours.data(), unsigned(side), gray);
    EXPECT_EQ(ours, djpeg.right(side * side));
}

}  // namespace SparseFramesTestLocal
