#include <algorithm>

#include <csignal>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray out, err;
};

// Runs `program`, with `input` on its standard input (none: closed at once).
ToolRun runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    ToolRun r;
    if (!process.waitForFinished(60000)) return r;
    r.exitCode = process.exitCode();
    r.status = process.exitStatus();
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

ToolRun quorvaneFile(const QStringList& arguments) { return runTool(QStringLiteral(QUORVANE_FILE), arguments); }

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& data)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

}  // namespace

TEST(QuorvaneFile, AFileNoFormatReadsIsAnUnknownFormat)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "noise.png", QByteArray("\x89PNG but not really", 20));
    const ToolRun r = quorvaneFile({"info", path});
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("unknown format")) << r.err.constData();
    EXPECT_TRUE(r.out.isEmpty());

    const ToolRun c = quorvaneFile({"convert", path, dir.filePath("out.tif")});
    EXPECT_EQ(c.exitCode, 1);
    EXPECT_TRUE(c.err.contains("unknown format"));
    EXPECT_FALSE(QFile::exists(dir.filePath("out.tif")));
}

TEST(QuorvaneFile, MissingFilesAndWrongUsage)
{
    const ToolRun missing = quorvaneFile({"info", "/nonexistent/file.png"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.isEmpty());
    EXPECT_EQ(quorvaneFile({}).exitCode, 2);
    EXPECT_EQ(quorvaneFile({"convert", "a"}).exitCode, 2);
    EXPECT_EQ(quorvaneFile({"convert", "a", "b", "--option", "novalue"}).exitCode, 2);
    EXPECT_EQ(quorvaneFile({"frobnicate", "a"}).exitCode, 2);
}

// A JPEG made by cjpeg is described and converted through the registry; a cut-off one is refused
// and leaves no output behind.
TEST(QuorvaneFile, JpegInfoAndConvert)
{
    QTemporaryDir dir;
    QByteArray ppm("P6\n40 30\n255\n");
    for (int i = 0; i < 40 * 30 * 3; ++i) ppm.append(char((i * 7) % 256));
    QProcess cjpeg;
    cjpeg.start(QStringLiteral("cjpeg"), {"-quality", "90"});
    ASSERT_TRUE(cjpeg.waitForStarted());
    cjpeg.write(ppm);
    cjpeg.closeWriteChannel();
    ASSERT_TRUE(cjpeg.waitForFinished(60000));
    const QByteArray jpeg = cjpeg.readAllStandardOutput();
    const QString path = writeFile(dir, "in.jpg", jpeg);

    const ToolRun info = quorvaneFile({"info", path});
    EXPECT_EQ(info.exitCode, 0) << info.err.constData();
    EXPECT_TRUE(info.out.contains("Joint Photographic Experts Group")) << info.out.constData();
    EXPECT_TRUE(info.out.contains("40 x 30")) << info.out.constData();
    EXPECT_TRUE(info.out.contains("FileFormat = JPEG")) << info.out.constData();

    const QString out = dir.filePath("out.jpg");
    const ToolRun convert = quorvaneFile({"convert", path, out, "--option", "Quality=50"});
    EXPECT_EQ(convert.exitCode, 0) << convert.err.constData();
    QProcess djpeg;
    djpeg.start(QStringLiteral("djpeg"), {"-pnm", out});
    ASSERT_TRUE(djpeg.waitForFinished(60000));
    EXPECT_EQ(djpeg.exitCode(), 0);
    EXPECT_TRUE(djpeg.readAllStandardOutput().startsWith("P6\n40 30\n"));

    // A file cut inside its compressed data is completed as djpeg completes it, and the tool
    // prints the library's warning as the load's other warnings.
    const QString cut = writeFile(dir, "cut.jpg", jpeg.left(jpeg.size() / 2));
    const ToolRun completed = quorvaneFile({"convert", cut, dir.filePath("cut-out.ppm.png")});
    EXPECT_EQ(completed.exitCode, 0) << completed.err.constData();
    EXPECT_TRUE(completed.err.contains(QByteArray(cut.toLocal8Bit()) +
                                       ": warning: Corrupt JPEG data: premature end of data segment"))
        << completed.err.constData();
    QProcess djpegCut, pngtopnm;
    djpegCut.start(QStringLiteral("djpeg"), {"-pnm", cut});
    ASSERT_TRUE(djpegCut.waitForFinished(60000));
    pngtopnm.start(QStringLiteral("pngtopnm"), {dir.filePath("cut-out.ppm.png")});
    ASSERT_TRUE(pngtopnm.waitForFinished(60000));
    const QByteArray theirs = djpegCut.readAllStandardOutput(), ours = pngtopnm.readAllStandardOutput();
    EXPECT_TRUE(theirs.startsWith("P6\n40 30\n255\n"));
    EXPECT_EQ(ours.right(40 * 30 * 3), theirs.right(40 * 30 * 3));

    // One cut before its image data is still refused, and leaves no output behind.
    const QString header = writeFile(dir, "header.jpg", jpeg.left(100));
    const ToolRun damaged = quorvaneFile({"convert", header, dir.filePath("header-out.jpg")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_FALSE(damaged.err.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("header-out.jpg")));
}

// A layered PSD made by ImageMagick is described through the PSD group, which the editor leaves
// unregistered; a cut-off one is refused with the reader's error.
TEST(QuorvaneFile, PsdInfo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("layers.psd");
    QProcess convert;
    convert.start(QStringLiteral("convert"), {"-size", "20x10", "xc:rgb(10,20,30)", "(", "-size", "5x4",
                                              "xc:rgba(255,0,0,0.5)", "-set", "label", "Red", "-repage", "+2+3",
                                              ")", path});
    if (!convert.waitForStarted()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0);
    const ToolRun r = quorvaneFile({"info", path});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("Photoshop Format (*.psd) (id 5)")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("size: 20 x 10"));
    EXPECT_TRUE(r.out.contains("FileFormat = PSD"));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString cut = writeFile(dir, "cut.psd", f.readAll().left(200));
    const ToolRun c = quorvaneFile({"info", cut});
    EXPECT_EQ(c.exitCode, 1);
    EXPECT_TRUE(c.err.contains("Read error!")) << c.err.constData();
}

// PNG, BMP and HDR through the registry: a PNG made by pnmtopng is described and converted to
// BMP and on to HDR (whose group the editor leaves off), each read back; a cut PNG is refused.
TEST(QuorvaneFile, PngBmpAndHdrInfoAndConvert)
{
    QTemporaryDir dir;
    QByteArray ppm = "P6\n40 30\n255\n";
    for (int i = 0; i < 40 * 30; ++i) ppm.append(char(i % 251)).append(char(i / 5 % 256)).append(char(90));
    QProcess pnmtopng;
    pnmtopng.start(QStringLiteral("pnmtopng"), QStringList());
    ASSERT_TRUE(pnmtopng.waitForStarted());
    pnmtopng.write(ppm);
    pnmtopng.closeWriteChannel();
    ASSERT_TRUE(pnmtopng.waitForFinished(60000));
    const QByteArray png = pnmtopng.readAllStandardOutput();
    const QString in = writeFile(dir, "in.png", png);

    const ToolRun info = quorvaneFile({"info", in});
    ASSERT_EQ(info.exitCode, 0) << info.err.constData();
    EXPECT_TRUE(info.out.contains("Portable Network Graphics")) << info.out.constData();
    EXPECT_TRUE(info.out.contains("40 x 30")) << info.out.constData();

    const QString bmp = dir.filePath("out.bmp");
    const ToolRun toBmp = quorvaneFile({"convert", in, bmp, "--option", "Compress=false"});
    ASSERT_EQ(toBmp.exitCode, 0) << toBmp.err.constData();
    const ToolRun bmpInfo = quorvaneFile({"info", bmp});
    EXPECT_TRUE(bmpInfo.out.contains("Windows Bitmap")) << bmpInfo.out.constData();

    const QString hdr = dir.filePath("out.hdr");
    const ToolRun toHdr = quorvaneFile({"convert", bmp, hdr});
    ASSERT_EQ(toHdr.exitCode, 0) << toHdr.err.constData();
    const ToolRun hdrInfo = quorvaneFile({"info", hdr});
    EXPECT_TRUE(hdrInfo.out.contains("High Dynamic Range")) << hdrInfo.out.constData();
    EXPECT_TRUE(hdrInfo.out.contains("32-bit float")) << hdrInfo.out.constData();

    const QString back = dir.filePath("back.png");
    EXPECT_EQ(quorvaneFile({"convert", bmp, back}).exitCode, 0);
    QProcess pngtopam;
    pngtopam.start(QStringLiteral("pngtopam"), {back});
    ASSERT_TRUE(pngtopam.waitForFinished(60000));
    EXPECT_EQ(pngtopam.readAllStandardOutput(), ppm);

    const QString cut = writeFile(dir, "cut.png", png.left(png.size() - 40));
    const ToolRun damaged = quorvaneFile({"convert", cut, dir.filePath("cut-out.png")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_FALSE(damaged.err.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("cut-out.png")));
}

// A TIFF made by convert (ImageMagick) is described and converted to LZW; libtiff reads the
// result without complaint, and a file whose strips are missing is refused.
TEST(QuorvaneFile, TiffInfoAndConvert)
{
    QTemporaryDir dir;
    QByteArray ppm("P6\n40 30\n255\n");
    for (int i = 0; i < 40 * 30 * 3; ++i) ppm.append(char((i * 7) % 256));
    const QString source = writeFile(dir, "in.ppm", ppm);
    const QString path = dir.filePath("in.tif");
    QProcess magick;
    magick.start(QStringLiteral("convert"), {source, "-compress", "zip", path});
    ASSERT_TRUE(magick.waitForFinished(60000));
    ASSERT_TRUE(QFile::exists(path));

    const ToolRun info = quorvaneFile({"info", path});
    EXPECT_EQ(info.exitCode, 0) << info.err.constData();
    EXPECT_TRUE(info.out.contains("Tagged Image File Format")) << info.out.constData();
    EXPECT_TRUE(info.out.contains("40 x 30")) << info.out.constData();
    EXPECT_TRUE(info.out.contains("FileFormat = TIFF")) << info.out.constData();

    const QString out = dir.filePath("out.tif");
    const ToolRun convert = quorvaneFile({"convert", path, out, "--option", "Compression=5"});
    EXPECT_EQ(convert.exitCode, 0) << convert.err.constData();
    QProcess tiffinfo;
    tiffinfo.setProcessChannelMode(QProcess::MergedChannels);
    tiffinfo.start(QStringLiteral("tiffinfo"), {"-D", out});
    ASSERT_TRUE(tiffinfo.waitForFinished(60000));
    const QByteArray text = tiffinfo.readAll();
    EXPECT_EQ(tiffinfo.exitCode(), 0);
    EXPECT_TRUE(text.contains("LZW")) << text.constData();
    EXPECT_FALSE(text.contains("Warning") || text.contains("Error")) << text.constData();

    QFile whole(path);
    whole.open(QIODevice::ReadOnly);
    const QByteArray bytes = whole.readAll();
    const QString cut = writeFile(dir, "cut.tif", bytes.left(200));
    const ToolRun damaged = quorvaneFile({"convert", cut, dir.filePath("cut-out.tif")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("cut-out.tif")));
}

TEST(QuorvaneFile, PsdAndPsbConvert)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("in.psd");
    QProcess convert;
    convert.start(QStringLiteral("convert"), {"-size", "20x10", "gradient:red-blue", path});
    if (!convert.waitForStarted()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0);
    for (const char* name : {"out.psd", "out.psb"}) {
        const QString out = dir.filePath(QString::fromLatin1(name));
        const ToolRun r = quorvaneFile({"convert", path, out});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const ToolRun back = quorvaneFile({"info", out});
        EXPECT_EQ(back.exitCode, 0) << back.err.constData();
        EXPECT_TRUE(back.out.contains("size: 20 x 10")) << back.out.constData();
        // ImageMagick reads the same pixels.
        QProcess compare;
        compare.start(QStringLiteral("compare"), {"-metric", "AE", path, out, "null:"});
        ASSERT_TRUE(compare.waitForFinished(60000));
        EXPECT_EQ(compare.readAllStandardError().trimmed(), QByteArray("0")) << name;
    }
}

// A PNG made by pnmtopng goes to the native format, which the editor leaves unregistered, and
// back to PNG pixel for pixel; a native file with a flipped table byte is refused with the
// reader's error and the existing output is left as it was.
TEST(QuorvaneFile, NativeInfoAndConvert)
{
    QTemporaryDir dir;
    QByteArray ppm = "P6\n65 63\n255\n";
    for (int i = 0; i < 65 * 63; ++i) ppm.append(char(i % 253)).append(char(i / 7 % 256)).append(char(i % 17));
    QProcess pnmtopng;
    pnmtopng.start(QStringLiteral("pnmtopng"), QStringList());
    ASSERT_TRUE(pnmtopng.waitForStarted());
    pnmtopng.write(ppm);
    pnmtopng.closeWriteChannel();
    ASSERT_TRUE(pnmtopng.waitForFinished(60000));
    const QString in = writeFile(dir, "in.png", pnmtopng.readAllStandardOutput());

    const QString nemro = dir.filePath("doc.nemro");
    const ToolRun toNative = quorvaneFile({"convert", in, nemro});
    ASSERT_EQ(toNative.exitCode, 0) << toNative.err.constData();
    const ToolRun info = quorvaneFile({"info", nemro});
    ASSERT_EQ(info.exitCode, 0) << info.err.constData();
    EXPECT_TRUE(info.out.contains("NEMRO Document")) << info.out.constData();
    EXPECT_TRUE(info.out.contains("65 x 63")) << info.out.constData();
    EXPECT_TRUE(info.out.contains("FileFormat = Nemro")) << info.out.constData();

    const QString back = dir.filePath("back.png");
    ASSERT_EQ(quorvaneFile({"convert", nemro, back}).exitCode, 0);
    QProcess pngtopam;
    pngtopam.start(QStringLiteral("pngtopam"), {back});
    ASSERT_TRUE(pngtopam.waitForFinished(60000));
    EXPECT_EQ(pngtopam.readAllStandardOutput(), ppm);

    QFile file(nemro);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    bytes[bytes.size() - 9] = char(bytes[bytes.size() - 9] ^ 0x10);
    const QString bad = writeFile(dir, "bad.nemro", bytes);
    const ToolRun damaged = quorvaneFile({"convert", bad, back});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(damaged.err.contains("CRC error!")) << damaged.err.constData();
    pngtopam.start(QStringLiteral("pngtopam"), {back});
    ASSERT_TRUE(pngtopam.waitForFinished(60000));
    EXPECT_EQ(pngtopam.readAllStandardOutput(), ppm);
}

// Reading and writing ordinary files prints nothing on standard error: the libraries' debug and
// log lines stay out of the terminal. A damaged file gets its one error line and nothing else.
TEST(QuorvaneFile, OrdinaryFilesPrintNothingOnStandardError)
{
    QTemporaryDir dir;
    const QStringList inputs{"in.jpg", "in.png", "in.bmp", "in.tif", "in.hdr"};
    for (const QString& name : inputs)
        ASSERT_EQ(runTool("convert", {"-size", "24x16", "gradient:red-blue", dir.filePath(name)}).exitCode, 0) << name.toStdString();
    for (const QString& name : inputs) {
        const ToolRun info = quorvaneFile({"info", dir.filePath(name)});
        EXPECT_EQ(info.exitCode, 0) << name.toStdString();
        EXPECT_EQ(info.err, QByteArray()) << name.toStdString();
        for (const char* to : {"png", "jpg", "tif", "bmp"}) {
            const ToolRun c = quorvaneFile({"convert", dir.filePath(name), dir.filePath(QStringLiteral("out.") + to)});
            EXPECT_EQ(c.exitCode, 0) << name.toStdString() << " to " << to;
            EXPECT_EQ(c.err, QByteArray()) << name.toStdString() << " to " << to;
        }
    }
    QFile whole(dir.filePath("in.png"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString cut = writeFile(dir, "cut.png", whole.readAll().left(60));
    const ToolRun damaged = quorvaneFile({"info", cut});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_EQ(damaged.err.count('\n'), 1) << damaged.err.constData();
    EXPECT_TRUE(damaged.err.startsWith(cut.toLocal8Bit() + ": ")) << damaged.err.constData();
}

// A gray image with transparency keeps its alpha in a 32-bit BMP; without the alpha option it is
// composited onto white, and the tool says so. ImageMagick is the reference both ways.
TEST(QuorvaneFile, GrayWithAlphaToBmp)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("ga.png");
    ASSERT_EQ(runTool("convert", {"-size", "65x9", "gradient:", "(", "-size", "9x65", "gradient:", "-rotate", "90", ")",
                                  "-alpha", "off", "-compose", "CopyOpacity", "-composite", "-define",
                                  "png:color-type=4", "-depth", "8", source})
                  .exitCode,
              0);
    ASSERT_TRUE(runTool("identify", {"-verbose", source}).out.contains("Type: GrayscaleAlpha"));
    const QByteArray rgba = runTool("convert", {source, "-depth", "8", "rgba:-"}).out;
    ASSERT_EQ(rgba.size(), 65 * 9 * 4);

    const QString kept = dir.filePath("kept.bmp");
    const ToolRun k = quorvaneFile({"convert", source, kept});
    EXPECT_EQ(k.exitCode, 0);
    EXPECT_EQ(k.err, QByteArray());
    EXPECT_EQ(runTool("convert", {kept, "-depth", "8", "rgba:-"}).out, rgba);

    const QString flat = dir.filePath("flat.bmp");
    const ToolRun f = quorvaneFile({"convert", source, flat, "--option", "UsedAlpha=false"});
    EXPECT_EQ(f.exitCode, 0);
    EXPECT_EQ(f.err, flat.toLocal8Bit() + ": warning: The transparency was composited onto white.\n");
    const QByteArray ours = runTool("convert", {flat, "-depth", "8", "gray:-"}).out;
    const QByteArray reference =
        runTool("convert", {source, "-background", "white", "-flatten", "-depth", "8", "gray:-"}).out;
    ASSERT_EQ(ours.size(), 65 * 9);
    ASSERT_EQ(reference.size(), ours.size());
    for (int i = 0; i < ours.size(); ++i)
        EXPECT_NEAR(int((unsigned char)ours[i]), int((unsigned char)reference[i]), 1) << i;
}

// --help and --version answer on standard output; the help names each format's id and the keys
// and values of its save options.
TEST(QuorvaneFile, HelpAndVersion)
{
    for (const char* flag : {"--help", "-h"}) {
        const ToolRun r = quorvaneFile({flag});
        EXPECT_EQ(r.exitCode, 0) << flag;
        EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
        EXPECT_TRUE(r.out.startsWith("usage: quorvane-file info FILE")) << r.out.constData();
        for (const char* text : {"    3  jpg", "Quality=0..100", "    4  tif", "Compression=1|5|7|8|32773|32946",
                                 "Format=18761|19789", "Compression=0..9", "UsedLayers=true|false", "    0  nemro"})
            EXPECT_TRUE(r.out.contains(text)) << text;
    }
    const ToolRun v = quorvaneFile({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_TRUE(v.out.startsWith("quorvane-file ")) << v.out.constData();
}

// Radiance HDR files store red, green and blue under a shared exponent and no transparency:
// info lists the channels ImageMagick reads in them, no Alpha.
TEST(QuorvaneFile, HdrInfoListsNoAlpha)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("made.hdr");
    const ToolRun made = runTool("convert", {"-size", "5x3", "gradient:red-blue", path});
    if (made.status != QProcess::NormalExit || made.exitCode != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    EXPECT_FALSE(runTool("identify", {"-format", "%[channels]", path}).out.contains("a"));
    const ToolRun r = quorvaneFile({"info", path});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("channels: Red Green Blue\n")) << r.out.constData();
}

// A resolution of zero, or one that rounds to no whole pixel a unit where the file keeps whole
// ones, is no resolution: a TIFF whose resolution is zero (libtiff's tiffset writes it),
// ImageMagick's PSD of 2/65536 pixels an inch and its TIFF of a millionth give PNG, BMP, JPEG and
// PSD files that carry the default of 72 pixels an inch, as pngcheck and exiftool read them.
TEST(QuorvaneFile, ZeroResolutionIsWrittenAsTheDefault)
{
    QTemporaryDir dir;
    const QString ppm = writeFile(dir, "in.ppm", QByteArray("P6\n3 2\n255\n") + QByteArray(18, char(77)));
    const QString zero = dir.filePath("zero.tif"), tinyPsd = dir.filePath("tiny.psd"), tinyTif = dir.filePath("tiny.tif");
    const ToolRun made = runTool("convert", {ppm, zero});
    if (made.status != QProcess::NormalExit || made.exitCode != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    for (const char* tag : {"282", "283"}) ASSERT_EQ(runTool("tiffset", {"-s", tag, "0", zero}).exitCode, 0);
    ASSERT_EQ(runTool("exiftool", {"-s3", "-XResolution", "-YResolution", zero}).out, QByteArray("0\n0\n"));
    ASSERT_EQ(runTool("convert", {ppm, "-units", "PixelsPerInch", "-density", "0.0000152587890625", tinyPsd}).exitCode, 0);
    ASSERT_EQ(runTool("exiftool", {"-s3", "-XResolution", "-YResolution", tinyPsd}).out, QByteArray("0\n0\n"));
    ASSERT_EQ(runTool("convert", {ppm, "-units", "PixelsPerInch", "-density", "0.000001", tinyTif}).exitCode, 0);

    for (const QString& in : {zero, tinyPsd, tinyTif}) {
        SCOPED_TRACE(in.toStdString());
        const QString png = dir.filePath("out.png"), psd = dir.filePath("out.psd"), bmp = dir.filePath("out.bmp"),
                      jpg = dir.filePath("out.jpg");
        for (const QString& out : {png, psd, bmp, jpg}) {
            const ToolRun r = quorvaneFile({"convert", in, out});
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        }
        EXPECT_EQ(runTool("exiftool", {"-s3", "-PixelsPerUnitX", "-PixelsPerUnitY", "-PixelUnits", png}).out,
                  QByteArray("2835\n2835\nmeters\n"));
        const ToolRun check = runTool("pngcheck", {"-v", png});
        EXPECT_TRUE(check.out.contains("2835x2835 pixels/meter (72 dpi)")) << check.out.constData();
        EXPECT_EQ(runTool("exiftool", {"-s3", "-XResolution", "-YResolution", psd}).out, QByteArray("72\n72\n"));
        EXPECT_EQ(runTool("exiftool", {"-s3", "-PixelsPerMeterX", "-PixelsPerMeterY", bmp}).out, QByteArray("2835\n2835\n"));
        EXPECT_EQ(runTool("exiftool", {"-s3", "-JFIF:XResolution", "-JFIF:YResolution", "-JFIF:ResolutionUnit", jpg}).out,
                  QByteArray("72\n72\ninches\n"));
        EXPECT_EQ(runTool("exiftool", {"-s3", "-IFD0:XResolution", "-IFD0:YResolution", jpg}).out, QByteArray("72\n72\n"));
    }
}

// A camera's EXIF as the published layout has it (big-endian, built byte by byte): rationals
// whose numerators and denominators are not the reduced ones, a signed rational, a blank coded
// UserComment, and ComponentsConfiguration (four bytes, the last zero).
QByteArray cameraExif()
{
    QByteArray b("Exif\0\0MM\0\x2A\0\0\0\x08", 14);
    auto u16 = [&](unsigned v) { b.append(char(v >> 8)).append(char(v & 0xFF)); };
    auto u32 = [&](unsigned v) { for (int k = 3; k >= 0; --k) b.append(char((v >> (8 * k)) & 0xFF)); };
    // IFD0 (at 8): the EXIF pointer. The EXIF directory follows at 8 + 2 + 12 + 4 = 26.
    u16(1);
    u16(34665), u16(4), u32(1), u32(26);
    u32(0);
    const unsigned entries = 6, dataAt = 26 + 2 + 12 * entries + 4;
    struct Rational {
        unsigned tag, type, num, den;
    };
    const Rational rationals[] = {{33434, 5, 10, 1600}, {33437, 5, 28, 10}, {37378, 5, 297, 100},
                                  {37380, 10, unsigned(-2), 6}};
    u16(entries);
    for (unsigned i = 0; i < 4; ++i) {
        u16(rationals[i].tag), u16(rationals[i].type), u32(1), u32(dataAt + 8 * i);
    }
    u16(37121), u16(7), u32(4), b.append(QByteArray("\x01\x02\x03\x00", 4));
    u16(37510), u16(7), u32(8 + 24), u32(dataAt + 32);
    u32(0);
    for (const Rational& r : rationals) u32(r.num), u32(r.den);
    b.append(QByteArray("ASCII\0\0\0", 8)).append(QByteArray(24, '\0'));
    return b;
}

// Metadata read from a camera's JPEG is written back as read (as exiftool reads both files):
// the rationals' numerators and denominators, a blank UserComment's bytes and the four bytes of
// ComponentsConfiguration, also across a save in the native format; nothing is left out.
TEST(QuorvaneFile, MetadataIsWrittenBackAsRead)
{
    QTemporaryDir dir;
    QByteArray ppm("P6\n16 8\n255\n");
    for (int i = 0; i < 16 * 8 * 3; ++i) ppm.append(char((i * 11) % 256));
    const ToolRun cjpeg = runTool("cjpeg", {}, ppm);
    ASSERT_EQ(cjpeg.exitCode, 0);
    const QByteArray exif = cameraExif();
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xFF)).append(exif);
    const QString in = writeFile(dir, "camera.jpg", cjpeg.out.left(2) + app1 + cjpeg.out.mid(2));
    auto facts = [](const QString& path) {
        return runTool("exiftool", {"-v2", path}).out;
    };
    // The comment's entry as exiftool dumps it: its size and bytes.
    auto comment = [](const QString& path) {
        const QList<QByteArray> lines = runTool("exiftool", {"-v3", path}).out.split('\n');
        QByteArray entry;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains("Tag 0x9286"))
                for (int k = i; k < lines.size() && (k == i || lines[k].contains(" [")); ++k)
                    entry += (k == i ? lines[k].trimmed() : lines[k].mid(lines[k].indexOf(':') + 1)) + '\n';
        return entry;
    };
    const QByteArray theirs = facts(in);
    for (const char* pair : {"(10/1600)", "(28/10)", "(297/100)", "(-2/6)"})
        ASSERT_TRUE(theirs.contains(pair)) << pair << "\n" << theirs.constData();
    const QString native = dir.filePath("camera.nemro");
    ASSERT_EQ(quorvaneFile({"convert", in, native}).exitCode, 0);
    for (const char* target : {"out.jpg", "out.tif", "native.tif"}) {
        SCOPED_TRACE(target);
        const QString out = dir.filePath(QString::fromLatin1(target));
        const ToolRun r = quorvaneFile({"convert", QByteArray(target) == "native.tif" ? native : in, out});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_FALSE(r.err.contains("left out")) << r.err.constData();
        EXPECT_EQ(runTool("exiftool", {"-s3", "-n", "-ComponentsConfiguration", out}).out, QByteArray("1 2 3 0\n"));
        // The native format keeps values, not the forms they were stored in.
        if (QByteArray(target) == "native.tif") continue;
        const QByteArray ours = facts(out);
        for (const char* pair : {"ExposureTime = 0.00625 (10/1600)", "FNumber = 2.8 (28/10)", "ApertureValue = 2.97 (297/100)",
                                 "(-2/6)"})
            EXPECT_TRUE(ours.contains(pair)) << pair << "\n" << ours.constData();
        EXPECT_EQ(comment(out), comment(in));
        EXPECT_TRUE(comment(in).contains("(32 bytes, undef[32])")) << comment(in).constData();
    }
}

// Text tags go out as UTF-8, which exiftool and our own reader read back as written: a JPEG
// and a TIFF whose Artist and ImageDescription exiftool wrote (UTF-8), and a JPEG holding them as
// Latin-1 bytes (read as Latin-1), converted to JPEG, TIFF and PSD, and read by info.
TEST(QuorvaneFile, TextTagsKeepTheirCharactersAcrossASave)
{
    QTemporaryDir dir;
    QByteArray ppm("P6\n16 8\n255\n");
    for (int i = 0; i < 16 * 8 * 3; ++i) ppm.append(char((i * 7) % 256));
    const ToolRun cjpeg = runTool("cjpeg", {}, ppm);
    ASSERT_EQ(cjpeg.exitCode, 0);
    const QString utf8 = writeFile(dir, "utf8.jpg", cjpeg.out);
    const QString tiff = dir.filePath("utf8.tif");
    ASSERT_EQ(runTool("convert", {writeFile(dir, "in.ppm", ppm), tiff}).exitCode, 0);
    for (const QString& in : {utf8, tiff})
        ASSERT_EQ(runTool("exiftool", {"-q", "-overwrite_original", QStringLiteral("-Artist=Zo\u00EB \u00DCnal"),
                                       QStringLiteral("-ImageDescription=Caf\u00E9"), in})
                      .exitCode,
                  0);
    const QString latin1 = writeFile(dir, "latin1.jpg", cjpeg.out);
    {
        QProcess exiftool;
        // Bytes that are no UTF-8 go into the file as they are.
        exiftool.start("sh", {"-c", "exiftool -q -overwrite_original \"-Artist=$(printf 'Zo\\353 \\334nal')\" "
                                    "\"-ImageDescription=$(printf 'Caf\\351')\" \"$0\"",
                              latin1});
        ASSERT_TRUE(exiftool.waitForFinished(60000));
        ASSERT_EQ(exiftool.exitCode(), 0);
        ASSERT_EQ(runTool("exiftool", {"-b", "-Artist", latin1}).out, QByteArray("Zo\xEB \xDCnal"));
    }
    const QByteArray artist = QStringLiteral("Zo\u00EB \u00DCnal").toUtf8(), description = QStringLiteral("Caf\u00E9").toUtf8();
    for (const QString& in : {utf8, tiff, latin1}) {
        for (const char* target : {"out.jpg", "out.tif", "out.psd"}) {
            SCOPED_TRACE(in.toStdString() + " to " + target);
            const QString out = dir.filePath(QString::fromLatin1(target));
            QFile::remove(out);
            const ToolRun r = quorvaneFile({"convert", in, out});
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
            EXPECT_EQ(runTool("exiftool", {"-b", "-Artist", out}).out, artist);
            const ToolRun info = quorvaneFile({"info", out});
            EXPECT_TRUE(info.out.contains("  Artist = " + artist + "\n")) << info.out.constData();
            // A JPEG's first directory describes the image from the document's own facts, which
            // hold no description.
            if (QByteArray(target) == "out.jpg") continue;
            EXPECT_EQ(runTool("exiftool", {"-b", "-ImageDescription", out}).out, description);
            EXPECT_TRUE(info.out.contains("  ImageDescription = " + description + "\n")) << info.out.constData();
        }
    }
}

// A UNICODE UserComment that exiftool writes without a byte-order mark, in a big-endian and a
// little-endian EXIF block, reads as written and keeps its text across a save into a block of
// either order, as exiftool reads it back.
TEST(QuorvaneFile, UnicodeCommentsFollowTheirBlocksByteOrder)
{
    QTemporaryDir dir;
    QByteArray ppm("P6\n16 8\n255\n");
    for (int i = 0; i < 16 * 8 * 3; ++i) ppm.append(char((i * 3) % 256));
    const ToolRun cjpeg = runTool("cjpeg", {}, ppm);
    ASSERT_EQ(cjpeg.exitCode, 0);
    const QString text = QStringLiteral("Gr\u00FC\u00DFe ok");
    const QByteArray utf8 = text.toUtf8();
    for (const char* order : {"Big-endian", "Little-endian"}) {
        SCOPED_TRACE(order);
        const QString in = writeFile(dir, "in.jpg", cjpeg.out);
        ASSERT_EQ(runTool("exiftool", {"-q", "-overwrite_original", QStringLiteral("-ExifByteOrder=") + order,
                                       QStringLiteral("-UserComment=") + text, in})
                      .exitCode,
                  0);
        ASSERT_EQ(runTool("exiftool", {"-b", "-UserComment", in}).out, utf8);
        // exiftool writes the units as the block orders them, with no mark.
        const QByteArray dump = runTool("exiftool", {"-v3", in}).out;
        ASSERT_TRUE(dump.contains("UserComment")) << dump.constData();
        const ToolRun info = quorvaneFile({"info", in});
        EXPECT_TRUE(info.out.contains("  UserComment = " + utf8 + "\n")) << info.out.constData();
        for (const QStringList& target : {QStringList{"out.jpg"}, QStringList{"out.tif", "--option", "Format=18761"},
                                          QStringList{"out.tif", "--option", "Format=19789"}, QStringList{"out.psd"}}) {
            SCOPED_TRACE(target.join(' ').toStdString());
            const QString out = dir.filePath(target[0]);
            QFile::remove(out);
            const ToolRun r = quorvaneFile(QStringList{"convert", in, out} + target.mid(1));
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
            EXPECT_EQ(runTool("exiftool", {"-b", "-UserComment", out}).out, utf8);
            EXPECT_TRUE(quorvaneFile({"info", out}).out.contains("  UserComment = " + utf8 + "\n"));
        }
    }
}

// A camera-like JPEG (exiftool writes the sensitivity, lens, owner, serial number, scene, sensing
// and colour-filter tags cameras write) converts to JPEG, TIFF and PSD with every EXIF tag as
// exiftool reads it in the source (but those that describe the new file), with no warning of
// anything left out; the JPEG passes exiftool's validation.
TEST(QuorvaneFile, CameraExifTagsSurviveASave)
{
    QTemporaryDir dir;
    QByteArray ppm("P6\n16 8\n255\n");
    for (int i = 0; i < 16 * 8 * 3; ++i) ppm.append(char((i * 13) % 256));
    const ToolRun cjpeg = runTool("cjpeg", {}, ppm);
    ASSERT_EQ(cjpeg.exitCode, 0);
    const QString in = writeFile(dir, "camera.jpg", cjpeg.out);
    const ToolRun tagged = runTool(
        "exiftool", {"-q", "-overwrite_original", "-n", "-Make=Acme", "-Model=Box 1", "-ExposureTime=0.00625",
                     "-FNumber=2.8", "-ISO=200", "-SensitivityType=2", "-StandardOutputSensitivity=200",
                     "-RecommendedExposureIndex=210", "-ISOSpeed=220", "-ISOSpeedLatitudeyyy=100",
                     "-ISOSpeedLatitudezzz=50", "-ComponentsConfiguration=1 2 3 0", "-CompressedBitsPerPixel=4",
                     "-SensingMethod=2", "-FileSource=3", "-SceneType=1", "-CFAPattern=2 2 0 1 1 2", "-CustomRendered=1",
                     "-OwnerName=Ann", "-SerialNumber=12345", "-LensInfo=24 70 2.8 4", "-LensMake=Acme",
                     "-LensModel=Zoom 24-70", "-LensSerialNumber=987", "-OffsetTime=+01:00", "-OffsetTimeOriginal=+02:00",
                     "-Gamma=2.2", in});
    ASSERT_EQ(tagged.exitCode, 0) << tagged.err.constData();
    // The EXIF directory's tags as exiftool lists them, less those the writer sets for the new file.
    auto tags = [](const QString& path) {
        QStringList kept;
        for (const QByteArray& line : runTool("exiftool", {"-n", "-s", "-a", "-ExifIFD:all", path}).out.split('\n')) {
            const QByteArray name = line.left(line.indexOf(' '));
            if (line.isEmpty() || name == "ExifVersion" || name == "ColorSpace" || name == "ExifImageWidth" ||
                name == "ExifImageHeight" || name == "FlashpixVersion")
                continue;
            kept << QString::fromUtf8(line.simplified());
        }
        return kept;
    };
    const QStringList theirs = tags(in);
    ASSERT_EQ(theirs.size(), 25) << theirs.join('\n').toStdString();
    for (const char* target : {"out.jpg", "out.tif", "out.psd"}) {
        SCOPED_TRACE(target);
        const QString out = dir.filePath(QString::fromLatin1(target));
        const ToolRun r = quorvaneFile({"convert", in, out});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_FALSE(r.err.contains("left out")) << r.err.constData();
        EXPECT_EQ(tags(out).join('\n').toStdString(), theirs.join('\n').toStdString());
    }
    const QString out = dir.filePath("out.jpg");
    EXPECT_EQ(runTool("exiftool", {"-s3", "-validate", "-warning", "-a", out}).out, QByteArray("OK\n"));
    // A JPEG written from a file without EXIF passes too.
    const QString plain = dir.filePath("plain.jpg");
    const QString png = dir.filePath("plain.png");
    ASSERT_EQ(runTool("convert", {writeFile(dir, "plain.ppm", ppm), png}).exitCode, 0);
    ASSERT_EQ(quorvaneFile({"convert", png, plain}).exitCode, 0);
    EXPECT_EQ(runTool("exiftool", {"-s3", "-validate", "-warning", "-a", plain}).out, QByteArray("OK\n"));
}

// A target that is no regular file is never replaced by one: a FIFO and a character device are
// written through (the FIFO's reader gets the bytes a regular target gets; a full device says
// so), a symbolic link keeps leading where it led and its file gets the image (a relative link,
// a chain of links, a link to a file not made yet), and a folder is refused.
TEST(QuorvaneFile, TargetsThatAreNoRegularFileKeepTheirKind)
{
    QTemporaryDir dir;
    QByteArray ppm("P6\n20 10\n255\n");
    for (int i = 0; i < 20 * 10 * 3; ++i) ppm.append(char((i * 17) % 256));
    const QString in = dir.filePath("in.png");
    ASSERT_EQ(runTool("convert", {writeFile(dir, "in.ppm", ppm), in}).exitCode, 0);
    const QString regular = dir.filePath("regular.png");
    ASSERT_EQ(quorvaneFile({"convert", in, regular}).exitCode, 0);
    QFile r(regular);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    // The writer stamps each file with the time it was written (tIME) and the colour profile it
    // embeds with the time that profile was made (bytes 24 to 35 of its header, inside the
    // compressed iCCP chunk): two files written a second apart differ there and only there.
    // The profile is compared decompressed, without its date.
    auto withoutTime = [](const QByteArray& png) {
        if (png.size() < 8) return png;
        QByteArray out = png.left(8);
        for (int at = 8; at + 12 <= png.size();) {
            const auto* p = reinterpret_cast<const unsigned char*>(png.constData() + at);
            const long long length = (long long)p[0] << 24 | (long long)p[1] << 16 | (long long)p[2] << 8 | p[3];
            if (length > png.size() - at - 12) return png;
            const QByteArray type = png.mid(at + 4, 4), data = png.mid(at + 8, int(length));
            if (type == "iCCP" && data.indexOf('\0') >= 0) {
                // Name, a zero, the method byte, then the zlib stream.
                const int name = data.indexOf('\0');
                QByteArray sized("\x00\x10\x00\x00", 4);  // a size hint of 1 MiB for qUncompress
                QByteArray profile = qUncompress(sized + data.mid(name + 2));
                if (profile.size() >= 36) profile.replace(24, 12, QByteArray(12, '\0'));
                out.append(type + data.left(name + 2) + profile);
            } else if (type != "tIME") {
                out.append(png.mid(at, int(length) + 12));
            }
            at += int(length) + 12;
        }
        return out;
    };
    const QByteArray expected = withoutTime(r.readAll());
    ASSERT_FALSE(expected.isEmpty());
    auto kindOf = [](const QString& path) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0u;
        return unsigned(st.st_mode & S_IFMT);
    };
    auto contents = [&](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? withoutTime(f.readAll()) : QByteArray();
    };

    // A FIFO with a reader.
    const QString fifo = dir.filePath("fifo.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess reader;
    reader.start("cat", {fifo});
    ASSERT_TRUE(reader.waitForStarted());
    const ToolRun toFifo = quorvaneFile({"convert", in, fifo});
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(toFifo.exitCode, 0) << toFifo.err.constData();
    EXPECT_EQ(withoutTime(reader.readAllStandardOutput()), expected);
    EXPECT_EQ(kindOf(fifo), unsigned(S_IFIFO));

    // Character devices: the null device takes the file, the full one refuses it.
    const QString null = dir.filePath("null.png"), full = dir.filePath("full.png");
    if (::mknod(QFile::encodeName(null).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
        ::mknod(QFile::encodeName(full).constData(), S_IFCHR | 0600, makedev(1, 7)) == 0) {
        const ToolRun toNull = quorvaneFile({"convert", in, null});
        EXPECT_EQ(toNull.exitCode, 0) << toNull.err.constData();
        EXPECT_EQ(kindOf(null), unsigned(S_IFCHR));
        const ToolRun toFull = quorvaneFile({"convert", in, full});
        EXPECT_EQ(toFull.exitCode, 1);
        EXPECT_TRUE(toFull.err.contains("Write error! (No space left on device)")) << toFull.err.constData();
        EXPECT_EQ(kindOf(full), unsigned(S_IFCHR));
    } else {
        std::printf("devices not made here (%s): their cases are left out\n", std::strerror(errno));
    }

    // Symbolic links.
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    writeFile(dir, "real/old.png", "old");
    const QString link = dir.filePath("link.png"), chain = dir.filePath("chain.png"), ahead = dir.filePath("ahead.png");
    ASSERT_EQ(::symlink("real/old.png", QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::symlink("link.png", QFile::encodeName(chain).constData()), 0);
    ASSERT_EQ(::symlink("real/new.png", QFile::encodeName(ahead).constData()), 0);
    for (const QString& target : {link, chain, ahead}) {
        SCOPED_TRACE(target.toStdString());
        QFile::remove(dir.filePath("real/old.png"));
        writeFile(dir, "real/old.png", "old");
        const ToolRun run = quorvaneFile({"convert", in, target});
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(kindOf(target), unsigned(S_IFLNK));
        EXPECT_EQ(contents(target), expected);
    }
    EXPECT_EQ(contents(dir.filePath("real/new.png")), expected);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), dir.filePath("real/old.png"));

    // A folder.
    const QString folder = dir.filePath("folder.png");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    const ToolRun toFolder = quorvaneFile({"convert", in, folder});
    EXPECT_EQ(toFolder.exitCode, 1);
    EXPECT_EQ(kindOf(folder), unsigned(S_IFDIR));
    // Nothing was left beside the targets.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::System))
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
}

// An image larger than the memory the tool may take ends the convert with "Not enough memory"
// and nothing written, not an abort: a 16384 x 16384 grey ramp of cjpeg (a 268 MB plane) with
// 220 MB of address space.
TEST(QuorvaneFile, AnImageLargerThanTheMemoryEndsWithAMessage)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer's shadow memory is reserved address space: under any limit that holds the
    // image out, the tool's libraries cannot even be mapped.
    GTEST_SKIP() << "an address-space limit leaves a sanitized program no room to start";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "an address-space limit leaves a sanitized program no room to start";
#endif
#endif
    QTemporaryDir dir;
    QByteArray pgm("P5\n16384 16384\n255\n");
    QByteArray rows(16384 * 16384, '\0');
    char* at = rows.data();
    for (int y = 0; y < 16384; ++y)
        for (int x = 0; x < 16384; ++x) *at++ = char((x + 3 * y) & 0xFF);
    const ToolRun cjpeg = runTool("cjpeg", {"-grayscale"}, pgm + rows);
    ASSERT_EQ(cjpeg.exitCode, 0);
    const QString in = writeFile(dir, "ramp.jpg", cjpeg.out);
    const QString out = dir.filePath("ramp.tif");
    const ToolRun limited = runTool("sh", {"-c", "ulimit -v 220000 && exec \"$0\" convert \"$1\" \"$2\"",
                                           QStringLiteral(QUORVANE_FILE), in, out});
    EXPECT_EQ(limited.status, QProcess::NormalExit);
    EXPECT_EQ(limited.exitCode, 1) << limited.err.constData();
    EXPECT_TRUE(limited.err.contains(in.toLocal8Bit() + ": Not enough memory")) << limited.err.constData();
    EXPECT_FALSE(QFile::exists(out));
}

// A PNG keeps no EXIF, XMP or IPTC: a JPEG that holds them converts to PNG with the warning that
// names what was left out, only what the file had, and exiftool finds none of it in the PNG.
TEST(QuorvaneFile, PngNamesTheMetadataItLeavesOut)
{
    QTemporaryDir dir;
    QByteArray ppm("P6\n16 8\n255\n");
    for (int i = 0; i < 16 * 8 * 3; ++i) ppm.append(char((i * 7) % 256));
    const ToolRun cjpeg = runTool("cjpeg", {}, ppm);
    ASSERT_EQ(cjpeg.exitCode, 0);
    const QByteArray exif = cameraExif();
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xFF)).append(exif);
    const QString plain = writeFile(dir, "plain.jpg", cjpeg.out);
    const QString camera = writeFile(dir, "camera.jpg", cjpeg.out.left(2) + app1 + cjpeg.out.mid(2));
    const QString all = dir.filePath("all.jpg"), xmp = dir.filePath("xmp.jpg");
    ASSERT_TRUE(QFile::copy(camera, all));
    ASSERT_TRUE(QFile::copy(plain, xmp));
    ASSERT_EQ(runTool("exiftool", {"-q", "-overwrite_original", "-XMP-dc:Title=Harbour", "-IPTC:Keywords=boats", all}).exitCode, 0);
    ASSERT_EQ(runTool("exiftool", {"-q", "-overwrite_original", "-XMP-dc:Title=Harbour", xmp}).exitCode, 0);
    const struct {
        QString in;
        QByteArray left;  // empty: no warning
    } cases[] = {{all, "EXIF, XMP, IPTC"}, {camera, "EXIF"}, {xmp, "XMP"}, {plain, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        const QString out = dir.filePath("out.png");
        QFile::remove(out);
        const ToolRun r = quorvaneFile({"convert", c.in, out});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(r.err, c.left.isEmpty() ? QByteArray()
                                          : out.toLocal8Bit() + ": warning: Metadata that this writer does not write into PNG files was left out: " +
                                                c.left + "\n");
        EXPECT_EQ(runTool("exiftool", {"-s", "-EXIF:all", "-XMP:all", "-IPTC:all", out}).out, QByteArray());
    }
}

// Every command's --help (or -h) prints that command's usage on standard output, wherever it
// stands after the command, and opens no file of that name.
TEST(QuorvaneFile, EveryCommandsHelpPrintsItsUsage)
{
    const struct {
        QStringList args;
        const char* usage;
    } cases[] = {
        {{"info", "--help"}, "usage: quorvane-file info FILE\n"},
        {{"info", "-h"}, "usage: quorvane-file info FILE\n"},
        {{"convert", "--help"}, "usage: quorvane-file convert IN OUT"},
        {{"convert", "in.png", "out.tif", "--help"}, "usage: quorvane-file convert IN OUT"},
        {{"convert", "-h", "x"}, "usage: quorvane-file convert IN OUT"},
    };
    for (const auto& c : cases) {
        const ToolRun r = quorvaneFile(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.startsWith(c.usage)) << r.out.constData();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
    }
}

// A key the target format has no option for, a value it cannot take and a format id no format
// has are refused with exit 2 before anything is written, each naming what went wrong.
TEST(QuorvaneFile, UnknownOptionsValuesAndFormatIdsAreRefused)
{
    QTemporaryDir dir;
    QByteArray ppm("P6\n8 6\n255\n");
    for (int i = 0; i < 8 * 6 * 3; ++i) ppm.append(char(i * 5));
    const QString in = writeFile(dir, "in.ppm", ppm);
    const QString png = dir.filePath("in.png");
    QProcess magick;
    magick.start(QStringLiteral("convert"), {in, png});
    ASSERT_TRUE(magick.waitForFinished(60000));
    ASSERT_TRUE(QFile::exists(png));
    struct Case {
        QStringList args;
        const char* message;
    };
    const QString out = dir.filePath("out.jpg");
    const std::vector<Case> cases = {
        {{"--option", "quality=10"}, "unknown option quality for jpg; its options are: UsedProfile, UsedExif, Quality"},
        {{"--option", "Quality=abc"}, "option Quality takes 0..100, not \"abc\""},
        {{"--option", "Quality=101"}, "option Quality takes 0..100"},
        {{"--option", "UsedExif=maybe"}, "option UsedExif takes true|false"},
        {{"--format", "99"}, "unknown format id 99"},
        {{"--format", "xyz"}, "unknown format xyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun r = quorvaneFile(QStringList{"convert", png, out} + c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
        EXPECT_FALSE(QFile::exists(out));
    }
    const ToolRun tiff = quorvaneFile({"convert", png, dir.filePath("out.tif"), "--option", "Compression=6"});
    EXPECT_EQ(tiff.exitCode, 2);
    EXPECT_TRUE(tiff.err.contains("option Compression takes 1|5|7|8|32773|32946")) << tiff.err.constData();
    const ToolRun good = quorvaneFile({"convert", png, out, "--option", "Quality=10", "--option", "UsedExif=false"});
    EXPECT_EQ(good.exitCode, 0) << good.err.constData();
    EXPECT_TRUE(QFile::exists(out));
}

// info lists Alpha only for a file that stores it, and long offset lists as a count and range.
TEST(QuorvaneFile, InfoListsTheFilesOwnChannelsAndSummarisesOffsets)
{
    QTemporaryDir dir;
    QByteArray ppm("P6\n40 300\n255\n");
    for (int i = 0; i < 40 * 300 * 3; ++i) ppm.append(char((i * 7) % 256));
    const QString in = writeFile(dir, "in.ppm", ppm);
    struct Case {
        const char* name;
        QStringList magick;
        const char* channels;
    };
    const std::vector<Case> cases = {
        {"rgb.tif", {"-define", "tiff:rows-per-strip=2"}, "channels: Red Green Blue\n"},
        {"rgba.png", {"-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel"}, "channels: Red Green Blue Alpha\n"},
        {"rgb.png", {}, "channels: Red Green Blue\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QProcess magick;
        magick.start(QStringLiteral("convert"), QStringList{in} + c.magick + QStringList{path});
        ASSERT_TRUE(magick.waitForFinished(60000));
        ASSERT_TRUE(QFile::exists(path));
        const ToolRun r = quorvaneFile({"info", path});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(r.out.contains(c.channels)) << r.out.constData();
        if (QByteArray(c.name).endsWith(".tif")) {
            EXPECT_TRUE(r.out.contains("StripOffsets = 150 values, ")) << r.out.constData();
            EXPECT_TRUE(r.out.contains("StripByteCounts = 150 values, 240 to 240")) << r.out.constData();
        }
    }
}

// A BigTIFF file (tiffcp -8), under a TIFF name or another, and a 12-bit JPEG file (a cjpeg
// frame turned into an extended one of precision 12) are refused with what is not supported.
TEST(QuorvaneFile, UnsupportedKindsOfKnownFormatsAreNamed)
{
    QTemporaryDir dir;
    QByteArray ppm("P6\n16 8\n255\n");
    for (int i = 0; i < 16 * 8 * 3; ++i) ppm.append(char((i * 5) % 256));
    const QString source = writeFile(dir, "in.ppm", ppm);
    const QString classic = dir.filePath("classic.tif");
    QProcess magick;
    magick.start(QStringLiteral("convert"), {source, classic});
    ASSERT_TRUE(magick.waitForFinished(60000));
    for (const char* name : {"big.tif", "big.btf"}) {
        const QString big = dir.filePath(QString::fromLatin1(name));
        QProcess tiffcp;
        tiffcp.start(QStringLiteral("tiffcp"), {"-8", classic, big});
        ASSERT_TRUE(tiffcp.waitForFinished(60000));
        ASSERT_EQ(tiffcp.exitCode(), 0);
        const ToolRun r = quorvaneFile({"info", big});
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_TRUE(r.err.contains("BigTIFF files are not supported")) << name << ": " << r.err.constData();
    }

    QByteArray jpeg = runTool(QStringLiteral("cjpeg"), {}, ppm).out;
    const int sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    jpeg[sof + 1] = char(0xC1);
    jpeg[sof + 4] = char(12);
    const ToolRun twelve = quorvaneFile({"info", writeFile(dir, "twelve.jpg", jpeg)});
    EXPECT_EQ(twelve.exitCode, 1);
    EXPECT_TRUE(twelve.err.contains("12-bit JPEG is not supported")) << twelve.err.constData();
    // Lossless and hierarchical frames (which djpeg refuses too) are named by their kind.
    const struct {
        unsigned char marker;
        const char* text;
    } kinds[] = {{0xC3, "Lossless JPEG is not supported"},          {0xC5, "Hierarchical JPEG is not supported"},
                 {0xC6, "Hierarchical JPEG is not supported"},      {0xC7, "Hierarchical JPEG is not supported"},
                 {0xCB, "Lossless JPEG is not supported"},          {0xCD, "Hierarchical JPEG is not supported"},
                 {0xCE, "Hierarchical JPEG is not supported"},      {0xCF, "Hierarchical JPEG is not supported"}};
    for (const auto& kind : kinds) {
        QByteArray frame = runTool(QStringLiteral("cjpeg"), {}, ppm).out;
        frame[sof + 1] = char(kind.marker);
        const QString path = writeFile(dir, "kind.jpg", frame);
        EXPECT_NE(runTool(QStringLiteral("djpeg"), {path}, QByteArray()).exitCode, 0) << int(kind.marker);
        for (const char* command : {"info", "convert"}) {
            const ToolRun r = command == std::string("info") ? quorvaneFile({"info", path})
                                                              : quorvaneFile({"convert", path, dir.filePath("kind.png")});
            EXPECT_EQ(r.exitCode, 1) << int(kind.marker);
            EXPECT_TRUE(r.err.contains(kind.text)) << int(kind.marker) << ": " << r.err.constData();
        }
        EXPECT_FALSE(QFile::exists(dir.filePath("kind.png")));
    }

    // A TIFF of one strip of progressive JPEG data (which libtiff reads): info describes it from
    // its directory; convert names what it cannot decode and writes nothing.
    const QByteArray progressive = runTool(QStringLiteral("cjpeg"), {"-progressive", "-sample", "1x1"}, ppm).out;
    ASSERT_TRUE(progressive.contains(QByteArray("\xFF\xC2", 2)));
    QByteArray tiff("II\x2a\x00\x08\x00\x00\x00", 8);
    auto put = [&tiff](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) tiff.append(char((v >> (8 * i)) & 0xFF));
    };
    const uint32_t entries[][3] = {{256, 3, 16}, {257, 3, 8}, {258, 3, 8}, {259, 3, 7}, {262, 3, 6},
                                   {273, 4, 0},  {277, 3, 3}, {278, 3, 8}, {279, 4, uint32_t(progressive.size())},
                                   {530, 3, 0x00010001}};
    const uint32_t count = sizeof entries / sizeof entries[0], dataAt = 8 + 2 + 12 * count + 4 + 6;
    put(count, 2);
    for (const auto& e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(e[0] == 258 ? 3 : e[0] == 530 ? 2 : 1, 4);
        put(e[0] == 258 ? dataAt - 6 : e[0] == 273 ? dataAt : e[2], 4);
    }
    put(0, 4);
    put(8, 2), put(8, 2), put(8, 2);
    tiff.append(progressive);
    const QString progressivePath = writeFile(dir, "progressive.tif", tiff);
    const ToolRun libtiff = runTool(QStringLiteral("tiff2rgba"), {progressivePath, dir.filePath("libtiff.tif")});
    ASSERT_EQ(libtiff.exitCode, 0) << libtiff.err.constData();
    const ToolRun described = quorvaneFile({"info", progressivePath});
    EXPECT_EQ(described.exitCode, 0) << described.err.constData();
    EXPECT_TRUE(described.out.contains("16 x 8")) << described.out.constData();
    EXPECT_TRUE(described.out.contains("Compression = 7")) << described.out.constData();
    const ToolRun converted = quorvaneFile({"convert", progressivePath, dir.filePath("progressive.png")});
    EXPECT_EQ(converted.exitCode, 1);
    EXPECT_TRUE(converted.err.contains("Progressive JPEG compression in TIFF files is not supported"))
        << converted.err.constData();
    EXPECT_FALSE(QFile::exists(dir.filePath("progressive.png")));
}

// JPEG compression asked of a 16-bit TIFF is written losslessly, and the tool says so.
TEST(QuorvaneFile, SaveWarningsArePrinted)
{
    QTemporaryDir dir;
    QByteArray ppm("P6\n8 4\n65535\n");
    for (int i = 0; i < 8 * 4 * 3; ++i) ppm.append(char(i)).append(char(i * 3));
    const QString source = dir.filePath("deep.tif");
    QProcess magick;
    magick.start(QStringLiteral("convert"), {writeFile(dir, "deep.ppm", ppm), "-depth", "16", source});
    ASSERT_TRUE(magick.waitForFinished(60000));
    const QString out = dir.filePath("out.tif");
    const ToolRun r = quorvaneFile({"convert", source, out, "--option", "Compression=7"});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.err.contains("out.tif: warning: JPEG compression")) << r.err.constData();
    EXPECT_TRUE(QFile::exists(out));
    const ToolRun plain = quorvaneFile({"convert", source, dir.filePath("lzw.tif"), "--option", "Compression=5"});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_FALSE(plain.err.contains("warning")) << plain.err.constData();
}

// Between the formats that keep layers (PSD, PSB, the native format) a convert keeps them: a
// layered PSD made by ImageMagick goes to the native format and on to PSD and PSB, and
// ImageMagick finds its layers, names, sizes and offsets again. A target without layers gets
// the merged image and a warning on standard error.
TEST(QuorvaneFile, ConvertKeepsLayersOrSaysItFlattensThem)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.psd");
    const ToolRun made = runTool("convert", {"(", "-size", "20x10", "xc:yellow", ")", "(", "-size", "20x10", "xc:red",
                                             "-set", "label", "Unten", ")", "(", "-size", "8x6", "xc:blue", "-repage",
                                             "+3+2", "-set", "label", "Oben", ")", "-alpha", "on", in});
    if (made.status != QProcess::NormalExit || made.exitCode != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    auto layers = [](const QString& path) {
        return runTool("identify", {"-format", "%w %h %X %Y %l\n", path}).out;
    };
    const QByteArray expected = layers(in);
    ASSERT_EQ(expected, QByteArray("20 10 +0 +0 \n20 10 +0 +0 Unten\n8 6 +3 +2 Oben\n"));

    const QString native = dir.filePath("mid.nemro");
    const ToolRun toNative = quorvaneFile({"convert", in, native});
    ASSERT_EQ(toNative.exitCode, 0) << toNative.err.constData();
    EXPECT_TRUE(toNative.err.isEmpty()) << toNative.err.constData();
    for (const char* name : {"out.psd", "out.psb"}) {
        const QString out = dir.filePath(QString::fromLatin1(name));
        const ToolRun r = quorvaneFile({"convert", native, out});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
        EXPECT_EQ(layers(out), expected) << name;
        // The pixels of each layer as ImageMagick reads them.
        for (int i = 1; i <= 2; ++i) {
            const QString frame = QStringLiteral("[%1]").arg(i);
            EXPECT_EQ(runTool("convert", {out + frame, "-depth", "8", "rgba:-"}).out,
                      runTool("convert", {in + frame, "-depth", "8", "rgba:-"}).out)
                << name << " layer " << i;
        }
    }
    // PSD to PSB directly as well.
    const QString psb = dir.filePath("direct.psb");
    ASSERT_EQ(quorvaneFile({"convert", in, psb}).exitCode, 0);
    EXPECT_EQ(layers(psb), expected);

    // A format without layers: the merged image, and a warning naming the output.
    for (const QString& source : {in, native}) {
        const QString png = dir.filePath("flat.png");
        const ToolRun r = quorvaneFile({"convert", source, png});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(r.err.startsWith((png + ": warning: The layers were flattened into one image: the format keeps no layers.\n").toLocal8Bit()))
            << r.err.constData();
        EXPECT_EQ(runTool("identify", {"-format", "%w %h\n", png}).out, QByteArray("20 10\n"));
    }
    // A flat source gives no such warning.
    const QString flat = dir.filePath("flat.psd");
    ASSERT_EQ(runTool("convert", {"-size", "20x10", "xc:red", flat}).exitCode, 0);
    const ToolRun plain = quorvaneFile({"convert", flat, dir.filePath("plain.png")});
    ASSERT_EQ(plain.exitCode, 0);
    EXPECT_TRUE(plain.err.isEmpty()) << plain.err.constData();
}

namespace {

// The bytes of `path`, or empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

uint32_t bigEndian32(const QByteArray& d, int at)
{
    if (at < 0 || at + 4 > d.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(d.constData() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Where the channel data of a PSD file's first layer starts (after the layer records); -1
// when the file has no layer records.
int firstLayerChannelData(const QByteArray& psd)
{
    int at = 26;
    at += 4 + bigEndian32(psd, at);  // colour mode data
    at += 4 + bigEndian32(psd, at);  // image resources
    if (bigEndian32(psd, at) == 0) return -1;
    at += 8;  // the section's length, the layer info's length
    if (at + 2 > psd.size()) return -1;
    const int count = std::abs(int(int16_t(uint16_t(uchar(psd[at]) << 8 | uchar(psd[at + 1])))));
    at += 2;
    for (int i = 0; i < count; ++i) {
        if (at + 18 > psd.size()) return -1;
        const int channels = int(uchar(psd[at + 16]) << 8 | uchar(psd[at + 17]));
        at += 18 + 6 * channels + 12;  // bounds, channel list, signature, key, opacity and flags
        at += 4 + bigEndian32(psd, at);  // extra data
    }
    return at + 2 <= psd.size() ? at : -1;
}

}  // namespace

// info prints what the header says without decoding the pixels: a file whose image data are
// damaged or cut behind an intact header (a PNG whose compressed data are garbled, an LZW TIFF
// whose strip is overwritten, a JPEG whose scan is garbage, BMP and Radiance files whose pixel
// data are cut short, a native document whose tiles are garbled) is described exactly as the
// intact file is, and without a warning,
// where loading it fails or warns.
TEST(QuorvaneFile, InfoReadsTheHeaderWithoutDecodingThePixels)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QStringList settings;
        int damageFrom;     // from the start of the data of the chunk or marker named, or of the file
                            // (negative: halfway through the file)
        const char* chunk;
        bool cut = false;   // the file ends there instead
    };
    const Case cases[] = {
        {"rgb16.png", {"-depth", "16"}, 8, "IDAT"},
        {"graya8.png", {"-colorspace", "Gray", "-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel",
                        "-define", "png:color-type=4", "-define", "png:bit-depth=8"}, 8, "IDAT"},
        {"rgb16-lzw.tif", {"-depth", "16", "-compress", "lzw"}, 20, nullptr},
        {"rgba8-lzw.tif", {"-alpha", "set", "-depth", "8", "-compress", "lzw"}, 20, nullptr},
        {"rgb.jpg", {"-quality", "90"}, 20, "\xFF\xDA"},
        {"gray.jpg", {"-colorspace", "Gray", "-interlace", "Plane"}, 20, "\xFF\xDA"},
        {"rgb24.bmp", {"-type", "TrueColor"}, 200, nullptr, true},
        {"rgba32.bmp", {"-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel"}, 300, nullptr, true},
        {"rgb.hdr", {}, 120, nullptr, true},
        // A native document (quorvane-file's, of ImageMagick's PNG) garbled halfway, in its tiles.
        {"doc.nemro", {}, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString intact = dir.filePath(QString::fromLatin1(c.name));
        const bool native = intact.endsWith(".nemro");
        QStringList args = {"-size", "64x48", "gradient:red-blue"};
        args << c.settings << (native ? intact + ".png" : intact);
        const ToolRun made = runTool("convert", args);
        if (made.status != QProcess::NormalExit || made.exitCode != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
        if (native) ASSERT_EQ(quorvaneFile({"convert", intact + ".png", intact}).exitCode, 0);
        QByteArray bytes = readAll(intact);
        int from = c.damageFrom < 0 ? bytes.size() / 2 : c.damageFrom;
        if (c.chunk) from += bytes.indexOf(c.chunk) + 4;
        ASSERT_LT(from + 64, bytes.size());
        if (c.cut)
            bytes.truncate(from);
        else
            for (int i = from; i < from + 64; ++i) bytes[i] = char(0xFF);
        const QString damaged = writeFile(dir, (QByteArray("damaged-") + c.name).constData(), bytes);
        const ToolRun converted = quorvaneFile({"convert", damaged, dir.filePath("out.bmp")});
        ASSERT_TRUE(converted.exitCode != 0 || !converted.err.isEmpty()) << "the damage is not seen";

        const ToolRun expected = quorvaneFile({"info", intact});
        ASSERT_EQ(expected.exitCode, 0) << expected.err.constData();
        const ToolRun r = quorvaneFile({"info", damaged});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(r.out, expected.out);
        EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
    }
}

// A convert from a layered format to one without layers reads the merged image and the layer
// records alone: a PSD whose first layer's channel data are damaged converts to BMP as the intact
// file does, with the warning that the layers were flattened.
TEST(QuorvaneFile, AFlatTargetReadsNoLayerPixels)
{
    QTemporaryDir dir;
    const QString intact = dir.filePath("in.psd");
    const ToolRun made = runTool("convert", {"(", "-size", "20x10", "xc:yellow", ")", "(", "-size", "20x10", "xc:red", ")",
                                             "(", "-size", "8x6", "xc:blue", "-repage", "+3+2", ")", "-alpha", "on", intact});
    if (made.status != QProcess::NormalExit || made.exitCode != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    QByteArray bytes = readAll(intact);
    const int data = firstLayerChannelData(bytes);
    ASSERT_GT(data, 0);
    bytes[data] = char(0x7F);  // a compression no layer channel has
    const QString damaged = writeFile(dir, "damaged.psd", bytes);

    const QString expected = dir.filePath("intact.bmp"), out = dir.filePath("out.bmp");
    ASSERT_EQ(quorvaneFile({"convert", intact, expected}).exitCode, 0);
    const ToolRun r = quorvaneFile({"convert", damaged, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.err, (out + ": warning: The layers were flattened into one image: the format keeps no layers.\n").toLocal8Bit());
    EXPECT_EQ(readAll(out), readAll(expected));
}

namespace {

// An uncompressed 24-bit BMP of w x h pixels of noise (no compressor makes it much smaller).
QByteArray noiseBmp(int w, int h)
{
    const int row = (w * 3 + 3) & ~3;
    const quint32 pixels = quint32(row) * quint32(h);
    QByteArray b;
    auto put = [&](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    b.append("BM");
    put(54 + pixels, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(quint32(w), 4);
    put(quint32(h), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixels, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    quint32 x = 12345;
    for (quint32 i = 0; i < pixels; ++i) {
        x = x * 1664525u + 1013904223u;
        b.append(char(x >> 24));
    }
    return b;
}

QStringList folderEntries(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// A write the system refuses (here a file size limit; a full disk alike) fails with the format's
// text and the system's reason, and leaves nothing in the folder.
TEST(QuorvaneFile, AFailedWriteTellsTheSystemsReason)
{
    QTemporaryDir dir;
    const QString in = writeFile(dir, "in.bmp", noiseBmp(64, 64));
    const QString out = dir.filePath("out.tif");
    // The limit is in blocks of 1024 bytes; the ignored signal makes the write fail instead.
    const ToolRun r = runTool(QStringLiteral("bash"), {"-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" convert \"$1\" \"$2\"",
                                                       QStringLiteral(QUORVANE_FILE), in, out});
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("out.tif: Write error! (File too large)")) << r.err.constData();
    EXPECT_EQ(folderEntries(dir), QStringList{"in.bmp"});
}

// SIGTERM or SIGINT while the output is being written: the hidden file it was written into goes
// with the program, and the folder holds what it held before.
TEST(QuorvaneFile, AnInterruptedConvertLeavesNothingBehind)
{
    for (const int sig : {SIGTERM, SIGINT}) {
        QTemporaryDir dir;
        writeFile(dir, "in.bmp", noiseBmp(1200, 1200));
        QProcess process;
        process.start(QStringLiteral(QUORVANE_FILE),
                      {"convert", dir.filePath("in.bmp"), dir.filePath("out.png"), "--option", "Compression=9"});
        ASSERT_TRUE(process.waitForStarted());
        // Until the hidden file appears (the long compression that follows is the time to stop).
        bool writing = false;
        while (!writing && process.state() == QProcess::Running) {
            for (const QString& name : folderEntries(dir))
                if (name.startsWith(QLatin1String(".out.png."))) writing = true;
            if (!writing) process.waitForFinished(1);  // also notices an end
        }
        ASSERT_TRUE(writing) << "the conversion ended before its output was seen";
        ::kill(pid_t(process.processId()), sig);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << sig;
        EXPECT_EQ(process.exitCode(), 128 + sig);
        EXPECT_EQ(folderEntries(dir), QStringList{"in.bmp"}) << sig;
    }
}

namespace {

// The extensions of the formats the tool writes, as its help lists them.
QStringList writtenExtensions()
{
    const ToolRun help = quorvaneFile({"--help"});
    QStringList extensions;
    for (const QByteArray& line : help.out.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        bool id = false;
        if (words.size() >= 3 && (words[0].toInt(&id), id) && !line.contains("(reading only)"))
            extensions << QString::fromLatin1(words[1]);
    }
    return extensions;
}

// The environment with `temporary` as the temporary folder. The user's runtime folder is set
// (as a session sets it): without one the toolkit makes one in the temporary folder, which it
// keeps for the user's later programs.
QProcessEnvironment temporaryFolderAt(const QTemporaryDir& temporary, const QTemporaryDir& runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", temporary.path());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    return env;
}

struct LimitedRun {
    ToolRun run;
    QStringList folder;     // what the output's folder holds afterwards
    QStringList temporary;  // what the temporary folder (TMPDIR) holds afterwards
};

// Converts `in` to `out` (a name in `dir`) under a file-size limit of `blocks` KiB, with SIGXFSZ
// ignored as `ulimit -f` after `trap '' XFSZ` leaves it, or at its default (which ends a program
// that does not ignore it itself).
LimitedRun convertUnderLimit(const QTemporaryDir& dir, const QString& in, const QString& out, int blocks, bool ignored)
{
    QTemporaryDir temporary, runtime;
    QProcess process;
    process.setProcessEnvironment(temporaryFolderAt(temporary, runtime));
    const QString script = QStringLiteral("%1ulimit -f %2; exec \"$0\" convert \"$1\" \"$2\"")
                               .arg(ignored ? QStringLiteral("trap '' XFSZ; ") : QString())
                               .arg(blocks);
    process.start(QStringLiteral("bash"), {"-c", script, QStringLiteral(QUORVANE_FILE), in, dir.filePath(out)});
    process.closeWriteChannel();
    LimitedRun r;
    if (process.waitForFinished(60000)) {
        r.run.exitCode = process.exitCode();
        r.run.status = process.exitStatus();
        r.run.err = process.readAllStandardError();
    }
    r.folder = folderEntries(dir);
    r.temporary = folderEntries(temporary);
    return r;
}

}  // namespace

// Every format the tool writes, flat and layered: a write the system refuses (a file-size limit:
// before the first byte, inside the header, in the pixels) fails with the system's reason beside
// the format's text, the program is not ended by SIGXFSZ, and neither the output's folder nor the
// temporary folder keeps anything.
TEST(QuorvaneFile, EveryFormatsRefusedWriteTellsTheReasonAndLeavesNothing)
{
    const QStringList extensions = writtenExtensions();
    for (const char* expected : {"nemro", "psd", "psb", "png", "bmp", "jpg", "tif", "hdr"})
        ASSERT_TRUE(extensions.contains(QLatin1String(expected))) << expected << " is not written";
    QTemporaryDir sources;
    const QString flat = writeFile(sources, "in.bmp", noiseBmp(256, 256));
    const QString layered = sources.filePath("in.nemro");
    ASSERT_EQ(quorvaneFile({"convert", flat, layered}).exitCode, 0);
    for (const QString& in : {flat, layered}) {
        for (const QString& extension : extensions) {
            for (const int blocks : {0, 1, 4, 64}) {
                for (const bool ignored : {true, false}) {
                    const QString out = QStringLiteral("out.") + extension;
                    const std::string what = QStringLiteral("%1 to %2 under %3 KiB, SIGXFSZ %4")
                                                 .arg(QFileInfo(in).fileName(), extension)
                                                 .arg(blocks)
                                                 .arg(ignored ? "ignored" : "at its default")
                                                 .toStdString();
                    QTemporaryDir dir;
                    const LimitedRun r = convertUnderLimit(dir, in, out, blocks, ignored);
                    EXPECT_EQ(r.run.status, QProcess::NormalExit) << what;
                    EXPECT_EQ(r.run.exitCode, 1) << what << ": " << r.run.err.constData();
                    EXPECT_TRUE(r.run.err.contains((out + ": Write error! (File too large)\n").toLatin1()))
                        << what << ": " << r.run.err.constData();
                    EXPECT_EQ(r.folder, QStringList()) << what;
                    EXPECT_EQ(r.temporary, QStringList()) << what;
                }
            }
        }
    }
}

// A full disk (a small memory file system of a private mount, where the system lets the test make
// one): every format names it, and the disk keeps nothing of the write.
TEST(QuorvaneFile, AFullDiskIsNamedByEveryFormat)
{
    if (runTool(QStringLiteral("unshare"), {"-Urm", "true"}).exitCode != 0)
        GTEST_SKIP() << "no private mounts here";
    QTemporaryDir dir;
    const QString in = writeFile(dir, "in.bmp", noiseBmp(256, 256));
    const QString disk = dir.filePath("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    for (const QString& extension : writtenExtensions()) {
        const QString out = disk + QStringLiteral("/out.") + extension;
        // The disk lives as long as the private mount: what it holds is listed from inside.
        const ToolRun r = runTool(QStringLiteral("unshare"),
                                  {"-Urm", "sh", "-c",
                                   "mount -t tmpfs -o size=32k none \"$1\" || exit 99; \"$0\" convert \"$2\" \"$3\"; "
                                   "code=$?; echo \"left:$(ls -A \"$1\")\"; exit $code",
                                   QStringLiteral(QUORVANE_FILE), disk, in, out});
        ASSERT_NE(r.exitCode, 99) << r.err.constData();
        EXPECT_EQ(r.exitCode, 1) << extension.toStdString() << ": " << r.err.constData();
        EXPECT_TRUE(r.err.contains((out + ": Write error! (No space left on device)\n").toLocal8Bit()))
            << extension.toStdString() << ": " << r.err.constData();
        EXPECT_EQ(r.out, QByteArray("left:\n")) << extension.toStdString();
    }
}

// An interrupted convert leaves nothing in the temporary folder either (its options are kept in a
// folder there while it runs), whether it was given options or not.
TEST(QuorvaneFile, AnInterruptedConvertLeavesTheTemporaryFolderClean)
{
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        for (const bool withOptions : {true, false}) {
            QTemporaryDir dir, temporary, runtime;
            writeFile(dir, "in.bmp", noiseBmp(1200, 1200));
            QProcess process;
            process.setProcessEnvironment(temporaryFolderAt(temporary, runtime));
            QStringList args = {"convert", dir.filePath("in.bmp"), dir.filePath("out.png")};
            if (withOptions) args << "--option" << "Compression=9";
            process.start(QStringLiteral(QUORVANE_FILE), args);
            ASSERT_TRUE(process.waitForStarted());
            bool writing = false;
            while (!writing && process.state() == QProcess::Running) {
                for (const QString& name : folderEntries(dir))
                    if (name.startsWith(QLatin1String(".out.png."))) writing = true;
                if (!writing) process.waitForFinished(1);
            }
            ASSERT_TRUE(writing) << "the conversion ended before its output was seen";
            ::kill(pid_t(process.processId()), sig);
            ASSERT_TRUE(process.waitForFinished(60000));
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << sig;
            EXPECT_EQ(process.exitCode(), 128 + sig);
            EXPECT_EQ(folderEntries(dir), QStringList{"in.bmp"}) << sig;
            EXPECT_EQ(folderEntries(temporary), QStringList()) << sig << " " << withOptions;
        }
    }
}

namespace {

// An sRGB profile (colord's, read by lcms2's tools alike) padded by a private tag to `size` bytes.
QByteArray paddedSrgbProfile(const QByteArray& base, int size)
{
    auto be32 = [](const QByteArray& b, int at) {
        return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
               quint8(b[at + 3]);
    };
    auto put = [](QByteArray& b, int at, quint32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (24 - 8 * i));
    };
    const int count = int(be32(base, 128));
    const int table = 132 + count * 12;
    QByteArray out = base.left(table) + QByteArray(12, '\0') + base.mid(table);
    for (int i = 0; i < count; ++i) put(out, 132 + i * 12 + 4, be32(out, 132 + i * 12 + 4) + 12);
    put(out, table, 0x71706164);  // 'qpad'
    put(out, table + 4, quint32(out.size()));
    put(out, table + 8, quint32(size - out.size()));
    put(out, 128, quint32(count + 1));
    out.replace(84, 16, QByteArray(16, '\0'));  // no profile id
    out.append(QByteArray(size - out.size(), 'Z'));
    put(out, 0, quint32(size));
    return out;
}

}  // namespace

// A profile larger than JPEG's 255 segments of 65,519 bytes (their number and count are single
// bytes) is left out of a JPEG file with a warning; the image is written without it.
TEST(QuorvaneFile, AProfileLargerThanJpegHoldsIsLeftOutWithAWarning)
{
    QFile srgb(QStringLiteral("/usr/share/color/icc/colord/sRGB.icc"));
    if (!srgb.open(QIODevice::ReadOnly)) GTEST_SKIP() << "colord's sRGB profile is not installed";
    QTemporaryDir dir;
    const QString profile = writeFile(dir, "large.icc", paddedSrgbProfile(srgb.readAll(), 255 * 65519 + 200000));
    const QString in = dir.filePath("in.tif"), out = dir.filePath("out.jpg");
    const ToolRun made = runTool("convert", {"-size", "16x8", "xc:rgb(10,20,30)", "-depth", "8", in});
    if (made.status != QProcess::NormalExit || made.exitCode != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const ToolRun embedded = runTool("exiftool", {"-q", "-overwrite_original", "-ICC_Profile<=" + profile, in});
    ASSERT_EQ(embedded.exitCode, 0) << embedded.err.constData();
    const ToolRun info = quorvaneFile({"info", in});
    ASSERT_EQ(info.exitCode, 0) << info.err.constData();
    ASSERT_TRUE(info.out.contains("profile: sRGB")) << info.out.constData();

    const ToolRun r = quorvaneFile({"convert", in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.err, (out + ": warning: The colour profile is larger than a JPEG file holds and was left out\n").toLocal8Bit());
    const QByteArray jpeg = readAll(out);
    EXPECT_FALSE(jpeg.contains(QByteArray("ICC_PROFILE", 12)));
    const ToolRun decoded = runTool("djpeg", {out});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err.constData();
}

namespace {

// The read and pread64 calls of a run of the tool, as strace counts them (-1 without strace).
long readCalls(const QStringList& arguments, const QTemporaryDir& dir)
{
    const QString summary = dir.filePath("strace.txt");
    const ToolRun r = runTool("strace", QStringList{"-f", "-c", "-e", "trace=read,pread64", "-o", summary,
                                                    QStringLiteral(QUORVANE_FILE)} + arguments);
    if (r.status != QProcess::NormalExit || r.exitCode != 0) return -1;
    QFile f(summary);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    long calls = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 5 && (words.last() == "read" || words.last() == "pread64")) calls += words[3].toLong();
    }
    return calls;
}

}  // namespace

// info reads a Radiance header of 20,000 lines (about 400 KB) with a few hundred read calls,
// not one a byte.
TEST(QuorvaneFile, InfoReadsALongHeaderInFewSystemCalls)
{
    QTemporaryDir dir;
    QByteArray hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n";
    for (int i = 0; i < 20000; ++i) hdr += "SOFTWARE" + QByteArray::number(i) + "=a program of some name\n";
    hdr += "\n-Y 2 +X 2\n";
    for (int i = 0; i < 4; ++i) hdr += QByteArray("\x80\x80\x80\x81", 4);
    const QString path = writeFile(dir, "long.hdr", hdr);
    ASSERT_GT(hdr.size(), 400000);
    const long calls = readCalls({"info", path}, dir);
    if (calls < 0) GTEST_SKIP() << "strace does not run here";
    EXPECT_LT(calls, 2000);
    const ToolRun r = quorvaneFile({"info", path});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("size: 2 x 2")) << r.out.constData();
}

// An image wider than a PSD file holds is refused with the bound and the way out (PSB), and
// goes to PSB.
TEST(QuorvaneFile, APsdTooLargeSaysWhatPsdAndPsbHold)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("wide.png");
    const ToolRun made = runTool("/usr/bin/python3", {"-c", "import sys; from PIL import Image; "
                                                            "Image.new('RGB', (30001, 2), (200, 10, 10)).save(sys.argv[1])",
                                                      in});
    if (made.status != QProcess::NormalExit || made.exitCode != 0) GTEST_SKIP() << "python3-PIL is not installed";
    const QString psd = dir.filePath("wide.psd");
    const ToolRun r = quorvaneFile({"convert", in, psd});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, psd.toLocal8Bit() + ": PSD files hold at most 30,000 pixels a side; PSB files hold up to 300,000\n");
    EXPECT_FALSE(QFile::exists(psd));
    const ToolRun psb = quorvaneFile({"convert", in, dir.filePath("wide.psb")});
    EXPECT_EQ(psb.exitCode, 0) << psb.err.constData();
}

// A PNG's profile describes the image only in the image's colour space: a grey PNG with an RGB
// iCCP (and an RGB one with a grey iCCP) converts with the warning that the profile was left
// out, and a grey PNG's cHRM gives no RGB profile; exiftool finds the written TIFF, JPEG and PSD
// carrying a profile of the image's own colour space, or none. The files are put together by
// Python's zlib around the system's profiles.
TEST(QuorvaneFile, PngProfilesOfAnotherColourSpaceAreLeftOut)
{
    const QString srgb = QStringLiteral("/usr/share/color/icc/sRGB.icc"), gray = QStringLiteral("/usr/share/color/icc/Gray.icc");
    if (!QFile::exists(srgb) || !QFile::exists(gray)) GTEST_SKIP() << "colord's profiles are not installed";
    QTemporaryDir dir;
    const char* script = R"(
import struct, sys, zlib
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
out, colour, extra = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
w, h = 5, 3
channels = 3 if colour == 2 else 1
rows = b"".join(b"\0" + bytes((x * 40 + y * 7 + c * 3) % 256 for x in range(w) for c in range(channels)) for y in range(h))
body = chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour, 0, 0, 0))
for e in extra:
    if e.endswith(".icc"):
        body += chunk(b"iCCP", b"profile\0\0" + zlib.compress(open(e, "rb").read()))
    elif e == "chrm":
        # Primaries and white far from sRGB's, and a gamma of 1.8.
        body += chunk(b"cHRM", struct.pack(">8I", 34570, 35850, 73470, 26530, 15960, 84040, 3660, 100))
        body += chunk(b"gAMA", struct.pack(">I", 55556))
body += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(out, "wb").write(b"\x89PNG\r\n\x1a\n" + body)
)";
    const QString leftOut = QStringLiteral("The colour profile is one of another colour space (%1) than the image's (%2); it was left out.");
    const struct {
        const char* name;
        int colorType;
        QStringList extra;
        QString warning;     // empty: none
        QByteArray written;  // the written profile's colour space as exiftool names it
    } cases[] = {
        {"grey-rgb-icc.png", 0, {srgb}, leftOut.arg("RGB", "gray"), "GRAY"},
        {"grey-chrm.png", 0, {"chrm"}, QString(), "GRAY"},
        {"rgb-gray-icc.png", 2, {gray}, leftOut.arg("GRAY", "RGB"), "RGB"},
        // What fits stays: a grey profile on grey rows, cHRM on RGB rows.
        {"grey-gray-icc.png", 0, {gray}, QString(), "GRAY"},
        {"rgb-chrm.png", 2, {"chrm"}, QString(), "RGB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_EQ(runTool("python3", QStringList{"-c", QString::fromUtf8(script), in, QString::number(c.colorType)} + c.extra).exitCode, 0);
        for (const char* suffix : {"tif", "jpg", "psd"}) {
            SCOPED_TRACE(suffix);
            const QString out = dir.filePath(QStringLiteral("out.") + QLatin1String(suffix));
            QFile::remove(out);
            const ToolRun r = quorvaneFile({"convert", in, out});
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
            const QByteArray expected =
                c.warning.isEmpty() ? QByteArray() : in.toLocal8Bit() + ": warning: " + c.warning.toUtf8() + "\n";
            EXPECT_EQ(r.err.toStdString(), expected.toStdString());
            EXPECT_EQ(runTool("exiftool", {"-s3", "-ICC_Profile:ColorSpaceData", out}).out.toStdString(), (c.written + "\n").toStdString());
        }
    }
}
