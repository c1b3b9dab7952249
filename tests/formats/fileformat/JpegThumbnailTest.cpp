// The thumbnail of a JPEG file: the EXIF thumbnail that exiftool stored is used when its aspect
// class is the main image's and its longer side reaches the size asked for; otherwise the main
// image is decoded reduced. The images are told apart by their colour.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "formats/FileFormatJpeg.h"

namespace JpegThumbnailLocal {

namespace FF = Nemro::Document::FileFormat;

namespace {

bool tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForStarted(20000) && p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The mean colour of an image.
QColor mean(const QImage& image)
{
    double r = 0, g = 0, b = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            r += qRed(p), g += qGreen(p), b += qBlue(p);
        }
    const double n = double(rgb.width()) * rgb.height();
    return QColor(int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5));
}

}  // namespace

TEST(JpegThumbnail, ExifThumbnailWhenItFitsTheRequest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString main = dir.filePath(QStringLiteral("main.jpg"));
    ASSERT_TRUE(tool(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("640x480"), QStringLiteral("xc:blue"), main}));
    struct Case {
        const char* thumb;  // ImageMagick size of the stored red thumbnail
        unsigned size;
        bool thumbnailUsed;
    };
    const Case cases[] = {
        {"160x120", 128, true},   // landscape like the main image, long side reaches the request
        {"160x120", 160, true},   // exactly the request
        {"160x120", 161, false},  // too small: the main image reduced
        {"120x160", 128, false},  // another aspect class
        {"120x120", 100, true},   // square counts as both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.thumb << " for " << c.size);
        const QString thumb = dir.filePath(QStringLiteral("thumb.jpg")), file = dir.filePath(QStringLiteral("with.jpg"));
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(main, file));
        ASSERT_TRUE(tool(QStringLiteral("convert"), {QStringLiteral("-size"), QString::fromLatin1(c.thumb), QStringLiteral("xc:red"), thumb}));
        ASSERT_TRUE(tool(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                                      QStringLiteral("-ThumbnailImage<=") + thumb, file}));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        FF::FileFormatJpeg format;
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&f, image, c.size, nullptr)) << format.LastError().toStdString();
        ASSERT_FALSE(image.isNull());
        EXPECT_LE(std::max(image.width(), image.height()), int(c.size));
        const QColor m = mean(image);
        if (c.thumbnailUsed) {
            EXPECT_GT(m.red(), 200);
            EXPECT_LT(m.blue(), 60);
        } else {
            EXPECT_GT(m.blue(), 200);
            EXPECT_LT(m.red(), 60);
            // The main image's shape.
            EXPECT_LE(std::abs(image.width() * 3 - image.height() * 4), 4);
        }
    }
}

}  // namespace JpegThumbnailLocal
