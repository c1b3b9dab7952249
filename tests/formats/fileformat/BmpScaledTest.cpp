// BMP files read reduced by 2, 4 and 8: output row j in file order holds stored row j * s and
// output column x stored column x * s, for every kind of file ImageMagick writes (palettes of 1,
// 4 and 8 bits, run-length 8-bit, 24-bit, 32-bit with alpha, top-down), checked against the same
// file read at full size.
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/BmpFileStruct.h"
#include "formats/base/FileFormatError.h"

namespace BmpScaledLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace {

// Writes two source pictures, lets convert turn them into several kinds of BMP, and reads each at
// full size and then reduced through BmpFileStruct. The full-size pixels serve as the reference,
// so the test needs no second decoder. Pixels are compared as raw bytes in the plane's own format,
// which has to be the same at each scale.
QByteArray samplesOf(const DS::PixelPlane& plane)
{
    const DS::PixelFormat format = plane.pixelFormat(3);
    QByteArray raw(plane.width() * plane.height() * format.pixelSize(), '\0');
    DS::getData(plane, plane.bounds(), raw.data(), unsigned(plane.width() * format.pixelSize()), format);
    return raw;
}

// The two header calls come first and in this order, since ReadScaledImage works from what they
// read. Errors leave as exceptions, which the test catches.
DS::PixelPlane readScaled(const QByteArray& bytes, unsigned scale, bool* topDown = nullptr)
{
    // QBuffer takes a pointer to a byte array that may be changed, so it gets a local copy that
    // outlives the read.
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    FF::BmpFileStruct bmp(&device);
    bmp.GetFileHeader();
    bmp.GetInfoHeader();
    // The sign of the stored height tells the row order; it is there once the info header has been
    // read.
    if (topDown) *topDown = bmp.height < 0;
    DS::PixelPlane plane;
    bmp.ReadScaledImage(plane, scale, nullptr);
    return plane;
}

}  // namespace

// Works with one output name, which each kind overwrites, so a file has to be read before the next
// convert run.
TEST(BmpScaled, EverySthRowAndColumnOfEveryKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither side is a multiple of 4 or 8, so the last reduced row and column come from an
    // incomplete block.
    const int w = 67, h = 66;
    // PPM carries three channels and PAM four; the PAM source gives the 32-bit file an alpha that
    // varies over the picture.
    QByteArray ppm = "P6\n" + QByteArray::number(w) + " " + QByteArray::number(h) + "\n255\n";
    QByteArray pam = "P7\nWIDTH " + QByteArray::number(w) + "\nHEIGHT " + QByteArray::number(h) +
                     "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ppm.append(char(x * 3)).append(char(y * 3)).append(char((x * y) & 255));
            pam.append(char(x * 3)).append(char(y * 3)).append(char(90)).append(char((x * 7 + y * 5) & 255));
        }
    for (const auto& [name, data] : {std::pair("c.ppm", ppm), std::pair("a.pam", pam)}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    struct Make {
        const char* name;
        QStringList args;
    };
    const Make makes[] = {
        {"24", {"c.ppm", "BMP3:out.bmp"}},
        {"32a", {"a.pam", "BMP:out.bmp"}},
        {"pal8", {"c.ppm", "-colors", "200", "-type", "Palette", "BMP3:out.bmp"}},
        {"pal4", {"c.ppm", "-colors", "16", "-type", "Palette", "BMP3:out.bmp"}},
        {"pal1", {"c.ppm", "-colors", "2", "-type", "Palette", "BMP3:out.bmp"}},
        {"rle8", {"c.ppm", "-colors", "100", "-type", "Palette", "-compress", "RLE", "BMP3:out.bmp"}},
        {"rle4", {"c.ppm", "-colors", "12", "-type", "Palette", "-compress", "RLE", "BMP3:out.bmp"}},
        {"top-down", {"c.ppm", "-define", "bmp:top-down=true", "BMP3:out.bmp"}},
    };
    for (const Make& m : makes) {
        SCOPED_TRACE(m.name);
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral("convert"), m.args);
        // A convert that is absent, hangs or fails ends the test as a failure, not as a skip.
        ASSERT_TRUE(p.waitForStarted(20000) && p.waitForFinished(60000) && p.exitCode() == 0);
        QFile f(dir.filePath(QStringLiteral("out.bmp")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        try {
            bool topDown = false;
            // Scale 1 gives the reference picture and, through the flag, the row order that the
            // mapping below depends on.
            const DS::PixelPlane full = readScaled(bytes, 1, &topDown);
            ASSERT_EQ(full.width(), w);
            ASSERT_EQ(full.height(), h);
            const QByteArray all = samplesOf(full);
            const int n = full.pixelFormat(3).pixelSize();
            for (unsigned s : {2u, 4u, 8u}) {
                SCOPED_TRACE(testing::Message() << "scale " << s);
                const DS::PixelPlane reduced = readScaled(bytes, s);
                // Sizes round up: 67 x 66 becomes 34 x 33 at scale 2, 17 x 17 at scale 4 and 9 x 9
                // at scale 8.
                const int rw = int((w + s - 1) / s), rh = int((h + s - 1) / s);
                ASSERT_EQ(reduced.width(), rw);
                ASSERT_EQ(reduced.height(), rh);
                ASSERT_EQ(reduced.pixelFormat(3).pixelSize(), n);
                const QByteArray got = samplesOf(reduced);
                // For a bottom-up file at scale 4, j = 0 compares plane row 16 with full row 65,
                // the first one stored, and j = 16 compares row 0 with row 1. Sampling thus starts
                // at the bottom edge there, and at the top edge in a top-down file.
                for (int j = 0; j < rh; ++j) {
                    // Row j in file order: the plane's row j of a top-down file, counted from
                    // the bottom of a bottom-up one.
                    const int row = topDown ? j : rh - 1 - j, source = topDown ? j * int(s) : h - 1 - j * int(s);
                    // Compares whole pixels of n bytes. The highest source column, 16 * 4 = 64 at
                    // scale 4, still lies inside the 67 columns.
                    for (int x = 0; x < rw; ++x)
                        ASSERT_EQ(got.mid((row * rw + x) * n, n), all.mid((source * w + x * int(s)) * n, n))
                            << x << "," << row;
                }
            }
        } catch (const FF::FileFormatError& e) {
            FAIL() << e.Message().toStdString();
        }
    }
}

}  // namespace BmpScaledLocal
