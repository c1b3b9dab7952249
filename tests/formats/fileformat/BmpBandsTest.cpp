// Uncompressed BMP rows written to the plane in bands of whole tile rows against the row-by-row
// writes they replaced: files ImageMagick writes (24-bit, 32-bit with alpha, 8-bit palette),
// stored bottom-up and, with the height's sign turned, top-down, at sizes around the tile; the
// plane and the reduced preview alike.
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/FileFormatManager.h"
#include "formats/PathOptions.h"

namespace {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;

// Has ImageMagick write a set of bitmaps in one run, then loads each through the BMP codec with
// the bmpRowBands option off and on. The pixels of both loads are read back as raw bytes here and
// compared, and so are the previews. The option is global, so the test saves the path options
// first and puts them back at its end.
std::vector<uint8_t> samples(const DS::PixelPlane& plane)
{
    const DS::PixelFormat format = plane.pixelFormat(DS::FilterAll);
    std::vector<uint8_t> v(size_t(plane.width()) * plane.height() * format.pixelSize());
    DS::getData(plane, plane.bounds(), v.data(), unsigned(plane.width() * format.pixelSize()), format);
    return v;
}

}  // namespace

// Six sizes in three kinds give 18 files, each also tried with its height negated. The load with
// bands off is the reference for the load with bands on.
TEST(BmpBands, BandsOfRowsLoadAsRowByRow)
{
    QTemporaryDir dir;
    const QStringList kinds[] = {{"-type", "TrueColor"},
                                 {"-alpha", "set", "-channel", "A", "-evaluate", "set", "60%", "+channel", "-define",
                                  "bmp:format=bmp4"},
                                 {"-type", "Palette"}};
    FF::FileFormatManager manager(true, true, true, true, true, nullptr);
    manager.SetSilentMode(true);
    const FF::FileFormatBase* bmp = manager.GetCodec(QStringLiteral("bmp"), FF::FileFormatManager::ActionLoad, 0, true);
    ASSERT_NE(bmp, nullptr);
    const FF::FormatPathOptions saved = FF::formatPathOptions();
    // One ImageMagick run writes every file.
    QStringList args = {"-respect-parentheses", "-seed", "3"};
    QStringList paths;
    for (const QSize size : {QSize(1, 1), QSize(63, 63), QSize(64, 64), QSize(65, 65), QSize(130, 70), QSize(7, 200)})
        for (const QStringList& kind : kinds) {
            paths << dir.filePath(QStringLiteral("f%1.bmp").arg(paths.size()));
            args << "(" << "-size" << QStringLiteral("%1x%2").arg(size.width()).arg(size.height()) << "gradient:red-blue" << "-attenuate" << "4" << "+noise" << "Uniform" << kind
                 << "-write" << paths.back() << "+delete" << ")";
        }
    // The images above are deleted once written, so the command needs a last image and an output;
    // null: discards it.
    args << "-size" << "1x1" << "xc:black" << "null:";
    QProcess convert;
    convert.start(QStringLiteral("convert"), args);
    if (!convert.waitForStarted()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().constData();
    for (const QString& path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        // The same file stored top-down: the height's sign turned.
        QByteArray turned = bytes;
        int32_t height = 0;
        // The height is the signed 32-bit field 8 bytes into the info header, which follows the
        // 14-byte file header: 14 + 8 = 22. Negative means that the top row is stored first.
        std::memcpy(&height, turned.constData() + 22, 4);
        height = -height;
        std::memcpy(turned.data() + 22, &height, 4);
        // Turning the sign leaves the rows where they are, so the second pass reads the picture
        // upside down. That does no harm, as both ways of loading get the same bytes.
        for (const QByteArray& data : {bytes, turned}) {
            SCOPED_TRACE(testing::Message() << path.toStdString() << (data == bytes ? " bottom-up" : " top-down"));
            std::vector<uint8_t> planes[2], previews[2];
            for (int bands = 0; bands < 2; ++bands) {
                FF::formatPathOptions.change([&](FF::FormatPathOptions& o) { o.bmpRowBands = bands == 1; });
                // Loading with and without a preview are separate calls: the plane compared comes
                // from the call without one, the preview from the call with one.
                for (bool withPreview : {false, true}) {
                    QBuffer buffer;
                    buffer.setData(data);
                    buffer.open(QIODevice::ReadOnly);
                    DS::PixelPlane plane;
                    DS::ProfilePtr profile;
                    Doc::shared_ptr<Doc::MetaData> metadata(new Doc::MetaData);
                    QImage preview;
                    ASSERT_TRUE(bmp->LoadPlane(&buffer, plane, profile, metadata, withPreview ? &preview : nullptr, nullptr))
                        << bmp->LastError().toStdString();
                    if (!withPreview) {
                        planes[bands] = samples(plane);
                    } else {
                        // A fixed format of four bytes per pixel leaves no padding at the row
                        // ends, so the whole buffer can be compared.
                        const QImage image = preview.convertToFormat(QImage::Format_ARGB32);
                        previews[bands].assign(image.constBits(), image.constBits() + image.sizeInBytes());
                    }
                }
            }
            // Two empty results would compare equal, so this makes sure that pixels were read.
            EXPECT_FALSE(planes[1].empty());
            EXPECT_EQ(planes[1], planes[0]);
            EXPECT_EQ(previews[1], previews[0]);
        }
    }
    FF::formatPathOptions.set(saved);
}
