// TIFF files between us and other programs: what we write reads in libtiff, ImageMagick and
// exiftool as we meant it (straight alpha, CMYK JPEG, entries of no values, RowsPerStrip), and
// what libtiff reads we read as libtiff decodes it (premultiplied alpha, float samples out of
// 0..1, old-style JPEG strips that carry their scan headers, old-style LZW that goes on after
// its table is full). Fixtures are made here by libtiff, cjpeg or byte by byte.
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tiffio.h>

#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/FileFormatTiff.h"
#include "formats/FileSaveOptions.h"
#include "formats/TiffFileStruct.h"
#include "document/layers/MetaData.h"

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;

namespace {

QByteArray runTool(const QString& program, const QStringList& args, int* exitCode = nullptr, const QByteArray& input = {})
{
    QProcess p;
    p.start(program, args);
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

struct Saved {
    QString error;
    QStringList warnings;
};

Saved save(const QString& path, const DS::PixelPlane& plane, unsigned compression, unsigned division,
           const Doc::shared_ptr<Doc::MetaData>& metadata = {}, unsigned rowsPerStrip = 16)
{
    FF::FileFormatTiff format;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    auto* made = new FF::FileSaveOptionsTiff(&format, plane.channelSet(1).colorSpace(), plane.colorChannelType(),
                                             Nemro::Detail::SizeT<int>(plane.width(), plane.height()),
                                             FF::BaseCaps(FF::CapAlpha | FF::CapProfile | FF::CapExif), FF::LostFeatures(), false);
    const FF::SaveOptionsPtr held(made);
    // The options start from the stored ones (which other saves change); this save sets its
    // own compression, and only what the save does with it counts.
    made->warnings.clear();
    made->metadata = metadata;
    made->SetUsedExif(true);
    made->SetUsedAlpha(true);
    made->plane = plane;
    made->device = &file;
    made->compression = uint16_t(compression);
    made->division = division;
    made->planar = 1;
    made->byteOrder = 0x4949;
    made->rowsPerStrip = rowsPerStrip;
    const bool ok = format.Save(held, nullptr);
    file.close();
    return {ok ? QString() : format.LastError(), made->warnings};
}

struct Loaded {
    bool ok = false;
    QString error;
    DS::PixelPlane plane;
};

Loaded load(const QString& path)
{
    QFile file(path);
    FF::FileFormatTiff format;
    Loaded out;
    DS::ProfilePtr profile;
    Doc::shared_ptr<Doc::MetaData> none;
    out.ok = format.LoadPlane(&file, out.plane, profile, none, nullptr, nullptr);
    out.error = format.LastError();
    return out;
}

// Every channel of the plane (colours, then Alpha), pixel by pixel, as doubles.
std::vector<double> samples(const DS::PixelPlane& plane)
{
    const DS::PixelFormat format = plane.pixelFormat(3);
    const std::size_t n = std::size_t(plane.width()) * plane.height() * format.count();
    std::vector<double> out(n);
    const unsigned stride = unsigned(plane.width() * format.pixelSize());
    const Nemro::Detail::RectT<int> all(0, 0, plane.width(), plane.height());
    auto take = [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        std::vector<T> b(n);
        DS::getData(plane, all, b.data(), stride, format);
        for (std::size_t i = 0; i < n; ++i) out[i] = double(b[i]);
    };
    if (plane.colorChannelType() == DS::TypeUInt8) take(static_cast<unsigned char*>(nullptr));
    else if (plane.colorChannelType() == DS::TypeUInt16) take(static_cast<unsigned short*>(nullptr));
    else take(static_cast<float*>(nullptr));
    return out;
}

template <typename T>
void fill(DS::PixelPlane& plane, const std::vector<T>& values)
{
    const DS::PixelFormat format = plane.pixelFormat(3);
    DS::setData(plane, {0, 0, plane.width(), plane.height()}, values.data(), unsigned(plane.width() * format.pixelSize()),
                format);
}

// libtiff's messages while `body` runs.
std::string libtiffMessages;
void collect(const char* module, const char* fmt, va_list ap)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, fmt, ap);
    libtiffMessages += std::string(module ? module : "") + ": " + text + "\n";
}
template <typename Body>
std::string withLibtiffMessages(Body&& body)
{
    libtiffMessages.clear();
    const TIFFErrorHandler error = TIFFSetErrorHandler(collect), warning = TIFFSetWarningHandler(collect);
    body();
    TIFFSetErrorHandler(error);
    TIFFSetWarningHandler(warning);
    return libtiffMessages;
}

}  // namespace

// A straight-alpha image is written with unassociated alpha: ImageMagick reads its colours as
// the plane holds them, under every alpha (premultiplied alpha would have it divide them).
TEST(TiffInterop, StraightAlphaIsWrittenUnassociated)
{
    QTemporaryDir dir;
    for (int w : {1, 65}) {
        const int h = 3;
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt8, {w, h});
        std::vector<unsigned char> v(std::size_t(w) * h * 4);
        std::mt19937 rng(w);
        for (std::size_t p = 0; p < v.size() / 4; ++p) {
            for (int c = 0; c < 3; ++c) v[p * 4 + c] = static_cast<unsigned char>(rng());
            v[p * 4 + 3] = static_cast<unsigned char>(w == 1 ? 8 : 1 + p % 255);
        }
        fill(plane, v);
        const QString path = dir.filePath(QString("a%1.tif").arg(w));
        ASSERT_EQ(save(path, plane, 8, 1).error.toStdString(), "");
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
        ASSERT_TRUE(t);
        uint16_t count = 0;
        uint16_t* kinds = nullptr;
        ASSERT_EQ(TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &count, &kinds), 1);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(kinds[0], EXTRASAMPLE_UNASSALPHA);
        TIFFClose(t);
        int code = -1;
        const QByteArray rgba = runTool("convert", {path + "[0]", "-depth", "8", "rgba:-"}, &code);
        ASSERT_EQ(code, 0);
        ASSERT_EQ(std::size_t(rgba.size()), v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            ASSERT_NEAR(double(static_cast<unsigned char>(rgba[int(i)])), double(v[i]), 1) << "sample " << i;
        // And we read it back unchanged.
        const Loaded back = load(path);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        const std::vector<double> got = samples(back.plane);
        for (std::size_t i = 0; i < v.size(); ++i) ASSERT_EQ(got[i], double(v[i])) << i;
    }
}

// A file whose alpha is associated holds premultiplied colour: the plane gets it divided out,
// as ImageMagick reads it (8 and 16 bits), or back to the straight floats.
TEST(TiffInterop, AssociatedAlphaIsDividedOut)
{
    QTemporaryDir dir;
    struct Case {
        unsigned bits;
        bool fp;
        int w, h;
    };
    for (const Case c : {Case{8, false, 1, 1}, Case{8, false, 65, 2}, Case{16, false, 63, 2}, Case{32, true, 65, 1}}) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.w) + " wide");
        const double top = c.fp ? 1.0 : double((1u << c.bits) - 1);
        const std::size_t pixels = std::size_t(c.w) * c.h;
        std::vector<double> straight(pixels * 4), stored(pixels * 4);
        std::mt19937 rng(c.bits + c.w);
        for (std::size_t p = 0; p < pixels; ++p) {
            const double a = c.fp ? double(1 + p % 97) / 97.0 : std::floor(top * double(1 + p % 97) / 97.0);
            straight[p * 4 + 3] = stored[p * 4 + 3] = a;
            for (int k = 0; k < 3; ++k) {
                const double s = c.fp ? double(rng() % 1000) / 999.0 : double(rng() % (unsigned(top) + 1));
                straight[p * 4 + k] = s;
                stored[p * 4 + k] = c.fp ? double(float(s) * float(a)) : std::round(s * a / top);
            }
        }
        const QString path = dir.filePath(QString("p%1-%2.tif").arg(c.bits).arg(c.w));
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
        ASSERT_TRUE(t);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, c.w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, c.h);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, c.bits);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, c.fp ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, c.h);
        uint16_t extra[1] = {EXTRASAMPLE_ASSOCALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
        for (int y = 0; y < c.h; ++y) {
            std::vector<unsigned char> row(std::size_t(c.w) * 4 * c.bits / 8);
            for (std::size_t i = 0; i < std::size_t(c.w) * 4; ++i) {
                const double v = stored[std::size_t(y) * c.w * 4 + i];
                if (c.fp) {
                    const float f = float(v);
                    std::memcpy(&row[i * 4], &f, 4);
                } else if (c.bits == 16) {
                    const uint16_t s = uint16_t(v);
                    std::memcpy(&row[i * 2], &s, 2);
                } else {
                    row[i] = static_cast<unsigned char>(v);
                }
            }
            ASSERT_EQ(TIFFWriteScanline(t, row.data(), uint32_t(y), 0), 1);
        }
        TIFFClose(t);
        const Loaded back = load(path);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        const std::vector<double> got = samples(back.plane);
        ASSERT_EQ(got.size(), straight.size());
        if (c.fp) {
            for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], straight[i], 1e-5) << i;
            continue;
        }
        int code = -1;
        const QByteArray ref = runTool("convert", {path, "-depth", QString::number(c.bits), "rgba:-"}, &code);
        ASSERT_EQ(code, 0);
        ASSERT_EQ(std::size_t(ref.size()), got.size() * c.bits / 8);
        for (std::size_t i = 0; i < got.size(); ++i) {
            double r;
            if (c.bits == 16) {
                uint16_t s;
                std::memcpy(&s, ref.constData() + 2 * i, 2);
                r = s;
            } else {
                r = static_cast<unsigned char>(ref[int(i)]);
            }
            ASSERT_NEAR(got[i], r, 1) << "sample " << i;
        }
    }
}

// CMYK written with JPEG compression decodes in libtiff (1x1 sampling, the inks as they are)
// with the plane's samples, and ImageMagick converts it.
TEST(TiffInterop, CmykJpegReadsInLibtiffAndImageMagick)
{
    QTemporaryDir dir;
    for (auto [w, h] : {std::pair{1, 1}, std::pair{65, 37}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceCMYK, false), DS::TypeUInt8, {w, h});
        std::vector<unsigned char> v(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    v[(std::size_t(y) * w + x) * 4 + c] = static_cast<unsigned char>(20 + (x * 2 + y * 3 + c * 50) % 200);
        fill(plane, v);
        const QString path = dir.filePath(QString("cmyk%1.tif").arg(w));
        ASSERT_EQ(save(path, plane, 7, 1).error.toStdString(), "");
        std::vector<unsigned char> decoded;
        const std::string messages = withLibtiffMessages([&] {
            TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
            ASSERT_TRUE(t);
            uint16_t compression = 0;
            TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
            EXPECT_EQ(compression, COMPRESSION_JPEG);
            const tmsize_t stripSize = TIFFStripSize(t);
            for (tstrip_t s = 0; s < TIFFNumberOfStrips(t); ++s) {
                std::vector<unsigned char> strip(static_cast<std::size_t>(stripSize), 0);
                const tmsize_t got = TIFFReadEncodedStrip(t, s, strip.data(), stripSize);
                ASSERT_GT(got, 0) << "strip " << s;
                decoded.insert(decoded.end(), strip.begin(), strip.begin() + got);
            }
            TIFFClose(t);
        });
        EXPECT_EQ(messages, "");
        ASSERT_EQ(decoded.size(), std::size_t(w) * h * 4);
        for (std::size_t p = 0; p < std::size_t(w) * h; ++p)
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(double(decoded[p * 4 + c]), double(v[p * 4 + c]), 8) << "pixel " << p << " ink " << c;
        int code = -1;
        runTool("convert", {path + "[0]", dir.filePath("cmyk.png")}, &code);
        EXPECT_EQ(code, 0);
        const Loaded back = load(path);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        const std::vector<double> got = samples(back.plane);
        for (std::size_t p = 0; p < std::size_t(w) * h; ++p)
            for (int c = 0; c < 4; ++c) ASSERT_NEAR(got[p * 5 + c], double(v[p * 4 + c]), 8) << "pixel " << p << " ink " << c;
    }
}

// An EXIF entry of no values is left out (libtiff refuses a count of 0); RowsPerStrip is in
// the directory of a one-strip image too, where exiftool looks for it; JPEG asked of an image
// the JPEG coder cannot hold says what was written instead.
TEST(TiffInterop, EmptyEntriesRowsPerStripAndJpegFallback)
{
    QTemporaryDir dir;
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8, {5, 3});
    fill(plane, std::vector<unsigned char>(5 * 3 * 4, 100));
    Doc::shared_ptr<Doc::MetaData> metadata(new Doc::MetaData);
    metadata->rwGetSection("EXIF")->SetValue("UserComment", QByteArray());
    const QString path = dir.filePath("plain.tif");
    const Saved saved = save(path, plane, 1, 0, metadata);
    ASSERT_EQ(saved.error.toStdString(), "");
    EXPECT_TRUE(saved.warnings.isEmpty());
    const std::string messages = withLibtiffMessages([&] {
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
        ASSERT_TRUE(t);
        toff_t exif = 0;
        ASSERT_EQ(TIFFGetField(t, TIFFTAG_EXIFIFD, &exif), 1);
        ASSERT_EQ(TIFFReadEXIFDirectory(t, exif), 1);
        TIFFClose(t);
    });
    EXPECT_EQ(messages, "");
    EXPECT_EQ(runTool("exiftool", {"-s3", "-IFD0:RowsPerStrip", "-UserComment", "-ExifVersion", path}).trimmed(),
              QByteArray("3\n0230"));

    DS::PixelPlane deep(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true), DS::TypeUInt16, {5, 3});
    fill(deep, std::vector<unsigned short>(5 * 3 * 4, 1000));
    const Saved fallback = save(dir.filePath("deep.tif"), deep, 7, 1);
    ASSERT_EQ(fallback.error.toStdString(), "");
    ASSERT_EQ(fallback.warnings.size(), 1);
    EXPECT_TRUE(fallback.warnings[0].contains("Deflate")) << fallback.warnings[0].toStdString();
}

// Float samples are kept as the file holds them, out of 0..1 too.
TEST(TiffInterop, FloatSamplesAreNotClamped)
{
    QTemporaryDir dir;
    const float values[] = {74.0f, 255.0f, 128.5f, -3.25f, 0.5f, 1e30f, -1e-8f, std::numeric_limits<float>::infinity(), 1.0f};
    for (unsigned bits : {32u, 64u}) {
        const QString path = dir.filePath(QString("f%1.tif").arg(bits));
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
        ASSERT_TRUE(t);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 9);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
        std::vector<unsigned char> row(9 * bits / 8);
        for (int i = 0; i < 9; ++i) {
            if (bits == 32) std::memcpy(&row[std::size_t(i) * 4], &values[i], 4);
            else {
                const double d = values[i];
                std::memcpy(&row[std::size_t(i) * 8], &d, 8);
            }
        }
        ASSERT_EQ(TIFFWriteScanline(t, row.data(), 0, 0), 1);
        TIFFClose(t);
        const Loaded back = load(path);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        const std::vector<double> got = samples(back.plane);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(got[std::size_t(i) * 2], double(values[i])) << bits << " bits, sample " << i;
        if (bits == 64) {
            // Doubles beyond the float range become infinities, never an undefined conversion.
            const double huge[3] = {1e300, -1e300, 3.5e38};
            const QString far = dir.filePath("far.tif");
            TIFF* u = TIFFOpen(far.toLocal8Bit().constData(), "w");
            ASSERT_TRUE(u);
            TIFFSetField(u, TIFFTAG_IMAGEWIDTH, 3);
            TIFFSetField(u, TIFFTAG_IMAGELENGTH, 1);
            TIFFSetField(u, TIFFTAG_BITSPERSAMPLE, 64);
            TIFFSetField(u, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(u, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
            TIFFSetField(u, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(u, TIFFTAG_ROWSPERSTRIP, 1);
            ASSERT_EQ(TIFFWriteScanline(u, const_cast<double*>(huge), 0, 0), 1);
            TIFFClose(u);
            const Loaded farBack = load(far);
            ASSERT_TRUE(farBack.ok) << farBack.error.toStdString();
            const std::vector<double> f = samples(farBack.plane);
            EXPECT_EQ(f[0], std::numeric_limits<double>::infinity());
            EXPECT_EQ(f[2], -std::numeric_limits<double>::infinity());
            EXPECT_EQ(f[4], std::numeric_limits<double>::infinity());
        }
    }
}

// Float samples are written as they are (outside 0..1, infinite, NaN), whatever float width the
// file held: libtiff reads back what libtiff wrote, half and 24-bit NaN included.
TEST(TiffInterop, FloatSamplesAreWrittenAsTheyAre)
{
    QTemporaryDir dir;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {74.0f, 255.0f, 128.5f, -3.25f, 0.5f, 1e30f, -1e-8f, inf, 1.0f, nan};
    constexpr int n = int(std::size(values));
    struct Width {
        unsigned bits;
        std::vector<unsigned char> row;  // the samples at that width
        std::vector<float> want;         // what they mean
    };
    std::vector<Width> widths;
    {
        Width w32{32, std::vector<unsigned char>(n * 4), {}}, w64{64, std::vector<unsigned char>(n * 8), {}};
        for (int i = 0; i < n; ++i) {
            std::memcpy(&w32.row[std::size_t(i) * 4], &values[i], 4);
            const double d = values[i];
            std::memcpy(&w64.row[std::size_t(i) * 8], &d, 8);
        }
        w32.want = w64.want = std::vector<float>(values, values + n);
        widths.push_back(w32);
        widths.push_back(w64);
        // Half: 2, -1.5, 0.5, infinity, a quiet and a signalling NaN.
        const unsigned short half[] = {0x4000, 0xBE00, 0x3800, 0x7C00, 0x7E00, 0x7C01};
        Width w16{16, std::vector<unsigned char>(sizeof half), {2.0f, -1.5f, 0.5f, inf, nan, nan}};
        std::memcpy(w16.row.data(), half, sizeof half);
        widths.push_back(w16);
        // 24-bit (bias 63): 2, -1, 0.75, infinity, NaN.
        const unsigned f24[] = {0x400000, 0xBF0000, 0x3E8000, 0x7F0000, 0x7F8000};
        Width w24{24, {}, {2.0f, -1.0f, 0.75f, inf, nan}};
        for (unsigned v : f24)
            for (int k = 0; k < 3; ++k) w24.row.push_back(static_cast<unsigned char>(v >> (8 * k)));
        widths.push_back(w24);
    }
    for (const Width& w : widths) {
        const unsigned count = unsigned(w.want.size());
        const QString path = dir.filePath(QString("in%1.tif").arg(w.bits));
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
        ASSERT_TRUE(t);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, count);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, w.bits);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
        ASSERT_EQ(TIFFWriteEncodedStrip(t, 0, const_cast<unsigned char*>(w.row.data()), tmsize_t(w.row.size())),
                  tmsize_t(w.row.size()));
        TIFFClose(t);
        const Loaded back = load(path);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        for (unsigned compression : {1u, 8u}) {
            const QString out = dir.filePath(QString("out%1_%2.tif").arg(w.bits).arg(compression));
            ASSERT_EQ(save(out, back.plane, compression, 1).error.toStdString(), "");
            TIFF* r = TIFFOpen(out.toLocal8Bit().constData(), "r");
            ASSERT_TRUE(r);
            uint16_t bits = 0, format = 0;
            TIFFGetField(r, TIFFTAG_BITSPERSAMPLE, &bits);
            TIFFGetFieldDefaulted(r, TIFFTAG_SAMPLEFORMAT, &format);
            EXPECT_EQ(bits, 32);
            EXPECT_EQ(format, SAMPLEFORMAT_IEEEFP);
            std::vector<float> row(std::size_t(TIFFScanlineSize(r)) / sizeof(float));
            ASSERT_EQ(TIFFReadScanline(r, row.data(), 0, 0), 1);
            TIFFClose(r);
            ASSERT_GE(row.size(), std::size_t(count));
            const unsigned spp = unsigned(row.size() / count);
            for (unsigned i = 0; i < count; ++i) {
                const float got = row[std::size_t(i) * spp];
                if (std::isnan(w.want[i])) EXPECT_TRUE(std::isnan(got)) << w.bits << " bits, sample " << i;
                else EXPECT_EQ(got, w.want[i]) << w.bits << " bits, sample " << i;
            }
        }
    }
}

// Tiles whose sides are not multiples of 16 (libtiff itself writes none, so the file is built
// byte by byte): read as libtiff reads them, tile by tile, at the image's edges too.
TEST(TiffInterop, TilesOfAnySideReadAsLibtiffReadsThem)
{
    struct Case {
        unsigned width, height, tileWidth, tileLength, samples;
    };
    const Case cases[] = {{24, 24, 24, 24, 3}, {50, 30, 24, 24, 3}, {40, 17, 24, 8, 1}, {1, 1, 8, 40, 1}, {65, 9, 72, 8, 3}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tiles " << c.tileWidth << "x" << c.tileLength);
        const unsigned across = (c.width + c.tileWidth - 1) / c.tileWidth, down = (c.height + c.tileLength - 1) / c.tileLength;
        const unsigned tiles = across * down, tileBytes = c.tileWidth * c.tileLength * c.samples;
        // Little-endian file: header, the tiles, the BitsPerSample values, the offsets and byte
        // counts, then the directory.
        QByteArray b("II*\0", 4);
        auto u16 = [&](unsigned v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
        auto u32 = [&](unsigned v) { for (int k = 0; k < 4; ++k) b.append(char((v >> (8 * k)) & 0xFF)); };
        auto put32 = [&](int at, unsigned v) { for (int k = 0; k < 4; ++k) b[at + k] = char((v >> (8 * k)) & 0xFF); };
        u32(0);
        std::mt19937 rng(c.width * 131 + c.tileLength);
        const unsigned dataStart = unsigned(b.size());
        for (unsigned i = 0; i < tiles * tileBytes; ++i) b.append(char(rng() & 0xFF));
        const unsigned bitsAt = unsigned(b.size());
        for (unsigned i = 0; i < c.samples; ++i) u16(8);
        const unsigned offsetsAt = unsigned(b.size());
        for (unsigned i = 0; i < tiles; ++i) u32(dataStart + i * tileBytes);
        const unsigned countsAt = unsigned(b.size());
        for (unsigned i = 0; i < tiles; ++i) u32(tileBytes);
        if (b.size() % 2) b.append('\0');
        put32(4, unsigned(b.size()));
        struct Entry {
            unsigned tag, type, count, value;
        };
        const bool one = tiles == 1;
        const std::vector<Entry> entries = {
            {256, 4, 1, c.width}, {257, 4, 1, c.height},
            {258, 3, c.samples, c.samples == 1 ? 8u : bitsAt},
            {259, 3, 1, 1}, {262, 3, 1, c.samples == 1 ? 1u : 2u}, {277, 3, 1, c.samples}, {284, 3, 1, 1},
            {322, 4, 1, c.tileWidth}, {323, 4, 1, c.tileLength},
            {324, 4, tiles, one ? dataStart : offsetsAt}, {325, 4, tiles, one ? tileBytes : countsAt}};
        u16(unsigned(entries.size()));
        for (const Entry& e : entries) {
            u16(e.tag);
            u16(e.type);
            u32(e.count);
            if (e.type == 3 && e.count == 1) {
                u16(e.value);
                u16(0);
            } else {
                u32(e.value);
            }
        }
        u32(0);
        const QString path = dir.filePath(QString("tiles_%1x%2_%3x%4.tif").arg(c.width).arg(c.height).arg(c.tileWidth).arg(c.tileLength));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(b);
        }
        // libtiff's reading, tile by tile (it warns of the sides and reads on).
        std::vector<unsigned char> theirs(std::size_t(c.width) * c.height * c.samples);
        withLibtiffMessages([&] {
            TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
            ASSERT_TRUE(t);
            std::vector<unsigned char> tile(std::size_t(TIFFTileSize(t)));
            ASSERT_EQ(tile.size(), std::size_t(tileBytes));
            for (unsigned ty = 0; ty < c.height; ty += c.tileLength)
                for (unsigned tx = 0; tx < c.width; tx += c.tileWidth) {
                    ASSERT_EQ(TIFFReadTile(t, tile.data(), tx, ty, 0, 0), tmsize_t(tileBytes));
                    for (unsigned y = ty; y < std::min(c.height, ty + c.tileLength); ++y)
                        for (unsigned x = tx; x < std::min(c.width, tx + c.tileWidth); ++x)
                            for (unsigned k = 0; k < c.samples; ++k)
                                theirs[(std::size_t(y) * c.width + x) * c.samples + k] =
                                    tile[(std::size_t(y - ty) * c.tileWidth + (x - tx)) * c.samples + k];
                }
            TIFFClose(t);
        });
        const Loaded ours = load(path);
        ASSERT_TRUE(ours.ok) << ours.error.toStdString();
        ASSERT_EQ(ours.plane.width(), int(c.width));
        ASSERT_EQ(ours.plane.height(), int(c.height));
        const std::vector<double> got = samples(ours.plane);
        int bad = 0;
        for (std::size_t p = 0; p < std::size_t(c.width) * c.height; ++p)
            for (unsigned k = 0; k < c.samples; ++k)
                if (got[p * (c.samples + 1) + k] != theirs[p * c.samples + k]) ++bad;
        EXPECT_EQ(bad, 0);
    }
}

namespace {

// A smooth colour image as binary PPM.
QByteArray ppm(int w, int h)
{
    QByteArray b = QByteArray("P6\n") + QByteArray::number(w) + " " + QByteArray::number(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            b.append(char(255 - x * 200 / std::max(w - 1, 1)));
            b.append(char(40 + y * 150 / std::max(h - 1, 1)));
            b.append(char((x + y) * 255 / std::max(w + h - 2, 1)));
        }
    return b;
}

uint16_t be16(const QByteArray& b, int at) { return uint16_t((uint8_t(b[at]) << 8) | uint8_t(b[at + 1])); }

// A classic little-endian TIFF of one directory: SHORT, LONG, RATIONAL (a rational as its
// numerator and denominator) or UNDEFINED (one byte a value) entries, values after the data.
QByteArray tiffOf(const QByteArray& data, std::map<uint16_t, std::pair<uint16_t, std::vector<uint32_t>>> tags)
{
    QByteArray out("II\x2a\x00\x00\x00\x00\x00", 8);
    out.append(data);
    if (out.size() & 1) out.append('\0');
    const uint32_t ifd = uint32_t(out.size());
    auto put = [](QByteArray& b, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    for (int i = 0; i < 4; ++i) out[4 + i] = char((ifd >> (8 * i)) & 0xFF);
    QByteArray entries, extra;
    const uint32_t extraAt = ifd + 2 + 12 * uint32_t(tags.size()) + 4;
    for (const auto& [tag, typed] : tags) {
        const auto& [type, values] = typed;
        const int size = type == 3 ? 2 : (type == 7 ? 1 : 4);
        QByteArray raw;
        for (uint32_t v : values) put(raw, v, size);
        put(entries, tag, 2);
        put(entries, type, 2);
        put(entries, uint32_t(type == 5 ? values.size() / 2 : values.size()), 4);
        if (raw.size() <= 4) {
            entries.append(raw.leftJustified(4, '\0'));
        } else {
            put(entries, extraAt + uint32_t(extra.size()), 4);
            extra.append(raw);
        }
    }
    put(out, uint32_t(tags.size()), 2);
    out.append(entries);
    put(out, 0, 4);
    return out + extra;
}

// An old-style JPEG TIFF (TIFF 6.0 section 22) of a cjpeg stream whose restart intervals are
// the strips: JPEGInterchangeFormat points to the stream's tables and frame; strip 0 begins
// with the scan header, or (`wholeFirst`) with the stream itself, and each other strip is the
// entropy-coded data after a restart marker.
QByteArray oldStyleJpegTiff(const QByteArray& jpeg, int w, int h, int rowsPerStrip, bool wholeFirst,
                            const std::vector<uint32_t>& referenceBlackWhite = {})
{
    int at = 2, sos = -1, scan = -1;
    while (at + 4 <= jpeg.size()) {
        const uint16_t marker = be16(jpeg, at), length = be16(jpeg, at + 2);
        if (marker == 0xFFDA) {
            sos = at;
            scan = at + 2 + length;
            break;
        }
        at += 2 + length;
    }
    EXPECT_GT(scan, 0);
    std::vector<QByteArray> strips;
    int start = wholeFirst ? 0 : sos;
    for (int k = scan; k + 1 < jpeg.size(); ++k)
        if (uint8_t(jpeg[k]) == 0xFF && uint8_t(jpeg[k + 1]) >= 0xD0 && uint8_t(jpeg[k + 1]) <= 0xD7) {
            strips.push_back(jpeg.mid(start, k - start));
            start = k + 2;
        }
    strips.push_back(jpeg.mid(start));
    const QByteArray header = jpeg.left(sos);
    QByteArray data = wholeFirst ? QByteArray() : header;
    std::vector<uint32_t> offsets, counts;
    for (const QByteArray& s : strips) {
        offsets.push_back(8 + uint32_t(data.size()));
        counts.push_back(uint32_t(s.size()));
        data.append(s);
    }
    std::map<uint16_t, std::pair<uint16_t, std::vector<uint32_t>>> more;
    if (!referenceBlackWhite.empty()) {
        std::vector<uint32_t> fractions;
        for (uint32_t v : referenceBlackWhite) fractions.insert(fractions.end(), {v, 1});
        more[532] = {5, fractions};
    }
    auto tags = std::map<uint16_t, std::pair<uint16_t, std::vector<uint32_t>>>{{256, {3, {uint32_t(w)}}},
                         {257, {3, {uint32_t(h)}}},
                         {258, {3, {8, 8, 8}}},
                         {259, {3, {6}}},
                         {262, {3, {6}}},
                         {273, {4, offsets}},
                         {277, {3, {3}}},
                         {278, {3, {uint32_t(rowsPerStrip)}}},
                         {279, {4, counts}},
                         {284, {3, {1}}},
                         {512, {3, {1}}},
                         {513, {4, {8}}},
                         {514, {4, {uint32_t(wholeFirst ? jpeg.size() : header.size())}}},
                         {530, {3, {2, 1}}}};
    tags.insert(more.begin(), more.end());
    return tiffOf(data, tags);
}

// Colour stripes three pixels wide and five high, of colours far apart: an edge in nearly every
// chroma sample of 2:1 subsampling.
QByteArray stripesPpm(int w, int h)
{
    static const unsigned char colours[5][3] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}, {255, 0, 255}};
    QByteArray b = QByteArray("P6\n") + QByteArray::number(w) + " " + QByteArray::number(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) b.append(char(colours[(x / 3 + y / 5) % 5][k]));
    return b;
}

// The largest difference of any channel between our reading of `path` and libtiff's RGBA one;
// `beyondTwo` counts the samples more than two levels apart.
int worstAgainstLibtiff(const QString& path, int w, int h, int* beyondTwo = nullptr)
{
    std::vector<uint32_t> reference(std::size_t(w) * h);
    int ok = 0;
    const std::string messages = withLibtiffMessages([&] {
        if (TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r")) {
            ok = TIFFReadRGBAImageOriented(t, uint32_t(w), uint32_t(h), reference.data(), ORIENTATION_TOPLEFT, 0);
            TIFFClose(t);
        }
    });
    EXPECT_EQ(ok, 1) << messages;
    const Loaded back = load(path);
    EXPECT_TRUE(back.ok) << back.error.toStdString();
    if (!back.ok || ok != 1) return 1000;
    const std::vector<double> got = samples(back.plane);
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t r = reference[std::size_t(y) * w + x];
            const int want[3] = {int(TIFFGetR(r)), int(TIFFGetG(r)), int(TIFFGetB(r))};
            for (int k = 0; k < 3; ++k) {
                const int d = std::abs(int(got[(std::size_t(y) * w + x) * 4 + k]) - want[k]);
                worst = std::max(worst, d);
                if (beyondTwo && d > 2) ++*beyondTwo;
            }
        }
    return worst;
}

}  // namespace

// Old-style JPEG strips: the first begins with its own scan header (or the whole stream), the
// others with entropy-coded data. Every row decodes as libtiff decodes it.
TEST(TiffInterop, OldStyleJpegStripsWithTheirHeadersDecodeAsLibtiffDoes)
{
    QTemporaryDir dir;
    struct Case {
        int w, h;
        bool wholeFirst;
    };
    std::vector<double> scanFirst;
    for (const Case c : {Case{32, 48, false}, Case{65, 40, false}, Case{32, 48, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.wholeFirst ? " whole first" : ""));
        int code = -1;
        // 2x1 sampling: MCUs of 16 by 8 pixels; a restart every three MCU rows, 24 rows a strip.
        const QByteArray jpeg = runTool("cjpeg", {"-sample", "2x1", "-restart", "3", "-quality", "90"}, &code, ppm(c.w, c.h));
        ASSERT_EQ(code, 0);
        const QString path = dir.filePath(QString("oj%1-%2.tif").arg(c.w).arg(c.wholeFirst));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(oldStyleJpegTiff(jpeg, c.w, c.h, 24, c.wholeFirst));
        f.close();
        std::vector<uint32_t> reference(std::size_t(c.w) * c.h);
        withLibtiffMessages([&] {
            TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
            ASSERT_TRUE(t);
            ASSERT_EQ(TIFFReadRGBAImageOriented(t, uint32_t(c.w), uint32_t(c.h), reference.data(), ORIENTATION_TOPLEFT, 0), 1);
            TIFFClose(t);
        });
        const Loaded back = load(path);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        const std::vector<double> got = samples(back.plane);
        if (c.wholeFirst) {
            // libtiff misreads the strips after a first one that holds the whole stream; the
            // entropy-coded data are those of the first 32x48 case, and so must be the pixels.
            EXPECT_EQ(got, scanFirst);
            continue;
        }
        if (c.w == 32) scanFirst = got;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const uint32_t r = reference[std::size_t(y) * c.w + x];
                const double want[3] = {double(TIFFGetR(r)), double(TIFFGetG(r)), double(TIFFGetB(r))};
                for (int k = 0; k < 3; ++k)
                    ASSERT_NEAR(got[(std::size_t(y) * c.w + x) * 4 + k], want[k], 3) << x << "," << y << " channel " << k;
            }
    }
}

// Old-style JPEG strips whose ReferenceBlackWhite is not the full range (studio-swing YCbCr, as
// old scanners and cameras wrote it): the YCbCr conversion honours it, as libtiff's does.
TEST(TiffInterop, OldStyleJpegHonoursReferenceBlackWhite)
{
    QTemporaryDir dir;
    for (const std::vector<uint32_t>& rbw :
         {std::vector<uint32_t>{16, 235, 128, 240, 128, 240}, std::vector<uint32_t>{0, 255, 128, 255, 128, 255},
          std::vector<uint32_t>{10, 200, 120, 250, 136, 230}}) {
        SCOPED_TRACE(testing::Message() << rbw[0] << " " << rbw[1] << " " << rbw[2] << " " << rbw[3]);
        const int w = 33, h = 24;
        int code = -1;
        const QByteArray jpeg = runTool("cjpeg", {"-sample", "2x1", "-restart", "3", "-quality", "90"}, &code, ppm(w, h));
        ASSERT_EQ(code, 0);
        const QString path = dir.filePath(QString("rbw%1-%2.tif").arg(rbw[0]).arg(rbw[3]));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(oldStyleJpegTiff(jpeg, w, h, 24, false, rbw));
        f.close();
        // Within what the decoders' rounding gives at full range (3), stretched as the range is.
        EXPECT_LE(worstAgainstLibtiff(path, w, h), 4);
    }
}

// New-style JPEG carries its YCbCr in the JPEG data, which are full range: a ReferenceBlackWhite
// tag of studio swing (or any other) changes nothing, as libtiff reads it. tiffcp makes the file,
// tiffset sets the tag afterwards; strips and tiles, chroma subsampled and not, edge sizes.
TEST(TiffInterop, NewStyleJpegIgnoresReferenceBlackWhite)
{
    QTemporaryDir dir;
    struct Case {
        int w, h;
        QStringList compression, layout;  // tiffcp's
    };
    const QStringList strips = {"-r", "16"}, tiles = {"-t", "-w", "16", "-l", "16"};
    for (const Case& c : {Case{65, 63, {"-c", "jpeg"}, strips}, Case{64, 64, {"-c", "jpeg"}, tiles},
                          Case{1, 1, {"-c", "jpeg"}, strips}, Case{63, 17, {"-c", "jpeg:r"}, strips}}) {
        for (const char* rbw : {"16 235 128 240 128 240", "10 200 120 250 136 230"}) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.compression.join(' ').toStdString() << " "
                                            << c.layout.join(' ').toStdString() << ", " << rbw);
            const QString plain = dir.filePath("plain.tif"), path = dir.filePath("jpeg.tif");
            int code = -1;
            runTool("convert", {"ppm:-", "-depth", "8", "-compress", "none", plain}, &code, ppm(c.w, c.h));
            ASSERT_EQ(code, 0);
            QFile::remove(path);
            runTool("tiffcp", c.compression + c.layout + QStringList{plain, path}, &code);
            ASSERT_EQ(code, 0);
            runTool("tiffset", QStringList{"-s", "532"} + QString::fromLatin1(rbw).split(' ') + QStringList{path}, &code);
            ASSERT_EQ(code, 0);
            const QByteArray told = runTool("tiffinfo", {path});
            ASSERT_TRUE(told.contains("Reference Black/White:")) << told.constData();
            EXPECT_LE(worstAgainstLibtiff(path, c.w, c.h), 2);
        }
    }
}

// JPEG-compressed TIFF of subsampled chroma: the chroma is interpolated between its samples as
// libjpeg does it, so that sharp colour edges read as libtiff reads them; at the frame's edges
// too (strips and tiles the image does not fill, chroma of one or two samples a row, which is
// repeated).
TEST(TiffInterop, SubsampledJpegChromaReadsAsLibtiffReadsIt)
{
    QTemporaryDir dir;
    struct Case {
        int w, h;
        QStringList layout;  // tiffcp's
    };
    const QStringList strips16 = {"-r", "16"}, tiles16 = {"-t", "-w", "16", "-l", "16"};
    for (const Case& c : {Case{65, 63, strips16}, Case{65, 63, tiles16}, Case{64, 64, {"-t", "-w", "32", "-l", "48"}},
                          Case{63, 65, {"-r", "32"}}, Case{1, 1, strips16}, Case{3, 5, strips16}, Case{5, 17, strips16},
                          Case{130, 33, tiles16}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.layout.join(' ').toStdString());
        const QString plain = dir.filePath("plain.tif"), path = dir.filePath("jpeg.tif");
        int code = -1;
        runTool("convert", {"ppm:-", "-depth", "8", "-compress", "none", plain}, &code, stripesPpm(c.w, c.h));
        ASSERT_EQ(code, 0);
        runTool("tiffcp", QStringList{"-c", "jpeg"} + c.layout + QStringList{plain, path}, &code);
        ASSERT_EQ(code, 0);
        EXPECT_LE(worstAgainstLibtiff(path, c.w, c.h), 2);
    }
    // 2:1 across (4:2:2) and both ways: one strip that holds a whole cjpeg stream.
    for (const char* sampling : {"2x1", "2x2"}) {
        SCOPED_TRACE(sampling);
        const int w = 65, h = 63;
        int code = -1;
        const QByteArray jpeg = runTool("cjpeg", {"-sample", sampling, "-quality", "95"}, &code, stripesPpm(w, h));
        ASSERT_EQ(code, 0);
        const uint32_t hs = uint32_t(sampling[0] - '0'), vs = uint32_t(sampling[2] - '0');
        const QString path = dir.filePath(QString("cjpeg%1.tif").arg(sampling));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tiffOf(jpeg, {{256, {3, {uint32_t(w)}}},
                              {257, {3, {uint32_t(h)}}},
                              {258, {3, {8, 8, 8}}},
                              {259, {3, {7}}},
                              {262, {3, {6}}},
                              {273, {4, {8}}},
                              {277, {3, {3}}},
                              {278, {3, {uint32_t(h)}}},
                              {279, {4, {uint32_t(jpeg.size())}}},
                              {284, {3, {1}}},
                              {530, {3, {hs, vs}}}}));
        f.close();
        // The float and the integer inverse DCT round a saturated colour's samples apart: a
        // sample or two may differ by 3.
        int beyondTwo = 0;
        EXPECT_LE(worstAgainstLibtiff(path, w, h, &beyondTwo), 3);
        EXPECT_LE(beyondTwo, 2);
    }
}

namespace {

// A JPEG-compressed TIFF (Compression 7) whose every strip or tile is one cjpeg stream of its
// pixels (tiles padded with their edge pixels, as libtiff pads them), with or without
// JPEGTables (the first stream's quantisation and Huffman tables before its first scan).
struct JpegUnits {
    int w, h;
    bool grey;
    QStringList cjpeg;  // cjpeg's options
    int unitW, unitH;   // the tile's size, or the strip's rows (unitW 0)
    bool tables;
    uint32_t photometric;
    std::vector<uint32_t> subsampling;  // YCbCrSubSampling, when given
};

QByteArray jpegUnitsTiff(const JpegUnits& c)
{
    const QByteArray image = ppm(c.w, c.h);
    const int header = image.size() - c.w * c.h * 3;
    const bool tiled = c.unitW > 0;
    const int uw = tiled ? c.unitW : c.w, uh = c.unitH;
    QByteArray data, tables;
    std::vector<uint32_t> offsets, counts;
    for (int y0 = 0; y0 < c.h; y0 += uh)
        for (int x0 = 0; x0 < c.w; x0 += uw) {
            const int rows = tiled ? uh : std::min(uh, c.h - y0);
            QByteArray unit = QByteArray("P6\n") + QByteArray::number(uw) + " " + QByteArray::number(rows) + "\n255\n";
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < uw; ++x)
                    unit.append(image.mid(header + (std::min(y0 + y, c.h - 1) * c.w + std::min(x0 + x, c.w - 1)) * 3, 3));
            int code = -1;
            const QByteArray jpeg =
                runTool("cjpeg", c.cjpeg + (c.grey ? QStringList{"-grayscale"} : QStringList{}), &code, unit);
            EXPECT_EQ(code, 0);
            if (c.tables && tables.isEmpty()) {
                tables = QByteArray("\xFF\xD8", 2);
                for (int at = 2; at + 4 <= jpeg.size();) {
                    const uint16_t marker = be16(jpeg, at), length = be16(jpeg, at + 2);
                    if (marker == 0xFFDA) break;
                    if (marker == 0xFFDB || marker == 0xFFC4) tables.append(jpeg.mid(at, 2 + length));
                    at += 2 + length;
                }
                tables.append("\xFF\xD9", 2);
            }
            if (data.size() & 1) data.append('\0');
            offsets.push_back(8 + uint32_t(data.size()));
            counts.push_back(uint32_t(jpeg.size()));
            data.append(jpeg);
        }
    const uint32_t spp = c.grey ? 1 : 3;
    std::map<uint16_t, std::pair<uint16_t, std::vector<uint32_t>>> tags{
        {256, {3, {uint32_t(c.w)}}}, {257, {3, {uint32_t(c.h)}}},   {258, {3, std::vector<uint32_t>(spp, 8)}},
        {259, {3, {7}}},             {262, {3, {c.photometric}}}, {277, {3, {spp}}},
        {284, {3, {1}}}};
    if (tiled) {
        tags[322] = {3, {uint32_t(uw)}};
        tags[323] = {3, {uint32_t(uh)}};
        tags[324] = {4, offsets};
        tags[325] = {4, counts};
    } else {
        tags[273] = {4, offsets};
        tags[278] = {3, {uint32_t(uh)}};
        tags[279] = {4, counts};
    }
    if (!c.subsampling.empty()) tags[530] = {3, c.subsampling};
    if (!tables.isEmpty()) {
        std::vector<uint32_t> bytes;
        for (char b : tables) bytes.push_back(uint8_t(b));
        tags[347] = {7, bytes};
    }
    return tiffOf(data, tags);
}

}  // namespace

// Strips and tiles of progressive JPEG data (which the TIFF reader's own JPEG decoder does not
// decode, though libtiff does) are refused with a message that says so, before any of their
// data is decoded; the same files made of baseline streams read as libtiff reads them. Grey,
// YCbCr (subsampled or not) and RGB; edge sizes, several strips, tiles, with JPEGTables.
TEST(TiffInterop, ProgressiveJpegStripsAndTilesAreRefusedByName)
{
    QTemporaryDir dir;
    const QStringList full = {"-sample", "1x1"}, quarter = {"-sample", "2x2"};
    const std::vector<uint32_t> s11 = {1, 1}, s22 = {2, 2};
    const std::vector<JpegUnits> cases = {
        {1, 1, true, {}, 0, 1, false, 1, {}},           {63, 65, true, {}, 0, 65, false, 1, {}},
        {64, 64, true, {}, 0, 64, true, 1, {}},         {65, 63, true, {}, 0, 16, false, 1, {}},
        {65, 63, true, {}, 16, 16, false, 1, {}},       {1, 1, false, full, 0, 1, false, 6, s11},
        {63, 65, false, quarter, 0, 65, false, 6, s22}, {64, 64, false, full, 0, 64, true, 6, s11},
        {65, 63, false, quarter, 0, 32, false, 6, s22}, {65, 63, false, quarter, 16, 16, true, 6, s22},
        {64, 64, false, QStringList{"-rgb"}, 0, 64, false, 2, {}}};
    int index = 0;
    for (const JpegUnits& c : cases) {
        for (const bool progressive : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.grey ? " grey " : " colour ")
                                            << c.cjpeg.join(' ').toStdString() << (c.unitW ? " tiles " : " strips ")
                                            << c.unitH << (c.tables ? " JPEGTables" : "")
                                            << (progressive ? " progressive" : " baseline"));
            JpegUnits made = c;
            if (progressive) made.cjpeg << "-progressive";
            const QString path = dir.filePath(QString("units%1.tif").arg(index++));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(jpegUnitsTiff(made));
            f.close();
            std::vector<uint32_t> reference(std::size_t(c.w) * c.h);
            int ok = 0;
            const std::string messages = withLibtiffMessages([&] {
                if (TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r")) {
                    ok = TIFFReadRGBAImageOriented(t, uint32_t(c.w), uint32_t(c.h), reference.data(), ORIENTATION_TOPLEFT, 0);
                    TIFFClose(t);
                }
            });
            ASSERT_EQ(ok, 1) << messages;
            EXPECT_EQ(messages.find("progressive") != std::string::npos, progressive) << messages;
            const Loaded back = load(path);
            if (progressive) {
                EXPECT_FALSE(back.ok);
                EXPECT_EQ(back.error.toStdString(), "Progressive JPEG compression in TIFF files is not supported");
                continue;
            }
            ASSERT_TRUE(back.ok) << back.error.toStdString();
            const std::vector<double> got = samples(back.plane);
            const int channels = c.grey ? 1 : 3;
            int worst = 0;
            for (std::size_t p = 0; p < reference.size(); ++p) {
                const uint32_t r = reference[p];
                const int want[3] = {int(TIFFGetR(r)), int(TIFFGetG(r)), int(TIFFGetB(r))};
                for (int k = 0; k < channels; ++k)
                    worst = std::max(worst, std::abs(int(got[p * std::size_t(channels + 1) + std::size_t(k)]) - want[k]));
            }
            EXPECT_LE(worst, 2);
        }
    }
}

// The other JPEG frame kinds the reader's decoder does not decode are refused by their name at
// the strip's or tile's start: arithmetic-coded frames (which libtiff decodes through libjpeg),
// lossless and hierarchical frames (which libtiff refuses too).
TEST(TiffInterop, OtherJpegFrameKindsAreRefusedByName)
{
    QTemporaryDir dir;
    struct Kind {
        const char* name;
        QStringList cjpeg;
        char sof;  // the start-of-frame marker the baseline frame is turned into (0: as written)
        bool libtiffReads;
        const char* error;
    } kinds[] = {
        {"arithmetic", {"-arithmetic"}, 0, true, "Arithmetic-coded JPEG compression in TIFF files is not supported"},
        {"lossless", {}, char(0xC3), false, "Lossless JPEG compression in TIFF files is not supported"},
        {"hierarchical", {}, char(0xC5), false, "Hierarchical JPEG compression in TIFF files is not supported"},
        {"baseline", {}, 0, true, ""},
    };
    const std::vector<JpegUnits> layouts = {{65, 63, true, {}, 0, 16, false, 1, {}}, {65, 63, true, {}, 16, 16, true, 1, {}}};
    int index = 0;
    for (const Kind& k : kinds)
        for (const JpegUnits& layout : layouts) {
            SCOPED_TRACE(testing::Message() << k.name << (layout.unitW ? " tiles" : " strips"));
            JpegUnits made = layout;
            made.cjpeg = k.cjpeg;
            QByteArray bytes = jpegUnitsTiff(made);
            if (k.sof) {
                // Every unit's grey frame header (SOF0, length 11) under the other marker.
                const QByteArray sof0("\xFF\xC0\x00\x0B\x08", 5);
                int turned = 0;
                for (int at = bytes.indexOf(sof0); at >= 0; at = bytes.indexOf(sof0, at + 1), ++turned) bytes[at + 1] = k.sof;
                ASSERT_GT(turned, 0);
            }
            const QString path = dir.filePath(QString("kind%1.tif").arg(index++));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            std::vector<uint32_t> reference(std::size_t(layout.w) * layout.h);
            int ok = 0;
            withLibtiffMessages([&] {
                if (TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r")) {
                    ok = TIFFReadRGBAImageOriented(t, uint32_t(layout.w), uint32_t(layout.h), reference.data(), ORIENTATION_TOPLEFT, 0);
                    TIFFClose(t);
                }
            });
            EXPECT_EQ(ok == 1, k.libtiffReads);
            const Loaded back = load(path);
            if (*k.error) {
                EXPECT_FALSE(back.ok);
                EXPECT_EQ(back.error.toStdString(), k.error);
                continue;
            }
            ASSERT_TRUE(back.ok) << back.error.toStdString();
            const std::vector<double> got = samples(back.plane);
            int worst = 0;
            for (std::size_t p = 0; p < reference.size(); ++p)
                worst = std::max(worst, std::abs(int(got[p * 2]) - int(TIFFGetR(reference[p]))));
            EXPECT_LE(worst, 2);
        }
}

namespace {

// Old-style LZW as the old encoders wrote it: codes least significant bit first, the code
// width growing one code late (when the decoder's next entry would not fit), no Clear when the
// table is full: the encoder goes on with the strings it has.
QByteArray oldStyleLzw(const std::vector<unsigned char>& bytes, unsigned* codesAfterFull)
{
    std::vector<unsigned> codes = {256};
    std::map<std::string, unsigned> table;
    for (unsigned i = 0; i < 256; ++i) table[std::string(1, char(i))] = i;
    unsigned next = 258;
    std::string w;
    *codesAfterFull = 0;
    for (unsigned char b : bytes) {
        std::string wc = w + char(b);
        if (table.count(wc)) {
            w = wc;
            continue;
        }
        codes.push_back(table[w]);
        if (next >= 4096) ++*codesAfterFull;
        if (next < 4096) table[wc] = next++;
        w = std::string(1, char(b));
    }
    codes.push_back(table[w]);
    codes.push_back(257);
    QByteArray out;
    unsigned width = 9, decoderNext = 258;
    unsigned long long buffer = 0;
    unsigned count = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        buffer |= static_cast<unsigned long long>(codes[i]) << count;
        count += width;
        while (count >= 8) {
            out.append(char(buffer & 0xFF));
            buffer >>= 8;
            count -= 8;
        }
        // The decoder defines an entry for every code after the first one after Clear.
        if (i >= 2 && codes[i] != 257) {
            ++decoderNext;
            if (decoderNext > (1u << width) - 1 && width < 12) ++width;
        }
    }
    if (count) out.append(char(buffer & 0xFF));
    return out;
}

}  // namespace

// Old-style LZW strips that go on after their table is full read as libtiff reads them.
TEST(TiffInterop, OldStyleLzwPastAFullTableReadsAsLibtiffReadsIt)
{
    QTemporaryDir dir;
    for (auto [w, h] : {std::pair{64, 80}, std::pair{65, 75}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::mt19937 rng(w);
        std::vector<unsigned char> pixels(std::size_t(w) * h);
        for (auto& p : pixels) p = static_cast<unsigned char>(rng() % 128);
        unsigned after = 0;
        const QByteArray strip = oldStyleLzw(pixels, &after);
        // Past the full table, and within what libtiff's table takes.
        ASSERT_GT(after, 100u);
        ASSERT_LT(after, 1000u);
        const QString path = dir.filePath(QString("lzw%1.tif").arg(w));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tiffOf(strip, {{256, {3, {uint32_t(w)}}},
                               {257, {3, {uint32_t(h)}}},
                               {258, {3, {8}}},
                               {259, {3, {5}}},
                               {262, {3, {1}}},
                               {273, {4, {8}}},
                               {277, {3, {1}}},
                               {278, {3, {uint32_t(h)}}},
                               {279, {4, {uint32_t(strip.size())}}}}));
        f.close();
        std::vector<unsigned char> reference(pixels.size());
        const std::string messages = withLibtiffMessages([&] {
            TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
            ASSERT_TRUE(t);
            ASSERT_EQ(TIFFReadEncodedStrip(t, 0, reference.data(), tmsize_t(reference.size())), tmsize_t(reference.size()));
            TIFFClose(t);
        });
        EXPECT_EQ(messages.find("rror"), std::string::npos) << messages;
        ASSERT_EQ(reference, pixels);
        const Loaded back = load(path);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        const std::vector<double> got = samples(back.plane);
        for (std::size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(got[i * 2], double(pixels[i])) << i;
    }
}

// A GPS directory of 65535 entries is read with a few name comparisons an entry (a search of
// every entry before it would make about 2 * 10^9): all of them reach the document's metadata.
TEST(TiffInterop, HugeDirectoriesAreReadInTimeLinearInTheirEntries)
{
    const uint32_t n = 65535;
    const uint32_t gps = 8 + 2 + 12 * 8 + 4, pixel = gps + 2 + 12 * n + 4;
    QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto entry = [&](uint32_t tag, uint32_t type, uint32_t value) {
        put(tag, 2);
        put(type, 2);
        put(1, 4);
        put(value, 4);
    };
    put(8, 2);
    for (auto [tag, type, value] : std::vector<std::array<uint32_t, 3>>{
             {256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {262, 3, 1}, {273, 4, pixel}, {278, 3, 1}, {279, 4, 1}, {34853, 4, gps}})
        entry(tag, type, value);
    put(0, 4);
    put(n, 2);
    for (uint32_t i = 0; i < n; ++i) entry(i, 3, i & 0xFFFF);
    put(0, 4);
    b.append(char(0x80));
    QBuffer buffer;
    buffer.setData(b);
    FF::FileFormatTiff format;
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Doc::shared_ptr<Doc::MetaData> metadata(new Doc::MetaData);
    const std::uint64_t nodes = FF::PContainerNode::NodesCompared(), entries = Doc::MetaDataSection::EntriesCompared();
    ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr)) << format.LastError().toStdString();
    EXPECT_LT(FF::PContainerNode::NodesCompared() - nodes, 4ull * n);
    EXPECT_LT(Doc::MetaDataSection::EntriesCompared() - entries, 4ull * n);
    const auto& section = metadata->GetSection("GPS");
    ASSERT_TRUE(section);
    EXPECT_EQ(section->Entries().size(), std::size_t(n));
}

namespace {

// A chain of n image directories after the first (each with one entry) is read into the
// document's metadata with a few section comparisons a directory (a search through the
// directories made before it would make about n * n / 2): all of them arrive.
TEST(TiffInterop, DirectoryChainsAreReadInTimeLinearInTheirLength)
{
    for (const uint32_t n : {1000u, 16000u}) {
        SCOPED_TRACE(n);
        const uint32_t first = 8 + 2 + 12 * 7 + 4, pixel = first + n * 18;
        QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
        auto put = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
        };
        auto entry = [&](uint32_t tag, uint32_t type, uint32_t value) {
            put(tag, 2);
            put(type, 2);
            put(1, 4);
            put(value, 4);
        };
        put(7, 2);
        for (auto [tag, type, value] : std::vector<std::array<uint32_t, 3>>{
                 {256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {262, 3, 1}, {273, 4, pixel}, {278, 3, 1}, {279, 4, 1}})
            entry(tag, type, value);
        put(first, 4);
        for (uint32_t k = 0; k < n; ++k) {
            put(1, 2);
            entry(305, 3, k & 0xFFFF);
            put(k + 1 < n ? first + (k + 1) * 18 : 0, 4);
        }
        b.append(char(0x80));
        QBuffer buffer;
        buffer.setData(b);
        FF::FileFormatTiff format;
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Doc::shared_ptr<Doc::MetaData> metadata(new Doc::MetaData);
        const std::uint64_t sections = Doc::MetaDataSection::SectionsCompared();
        ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr))
            << format.LastError().toStdString();
        const std::uint64_t compared = Doc::MetaDataSection::SectionsCompared() - sections;
        EXPECT_LT(compared, 4ull * n);
        const auto& tmp = metadata->GetSection("/TMP");
        ASSERT_TRUE(tmp);
        EXPECT_GE(tmp->Subsections().size(), size_t(n) + 1);
        for (const uint32_t k : {1u, n / 2, n}) {
            const QByteArray path = "/TMP/IFD" + QByteArray::number(k);
            const auto& ifd = metadata->GetSection(path.constData());
            ASSERT_TRUE(ifd) << path.constData();
            EXPECT_EQ(ifd->Entries().size(), 1u) << path.constData();
        }
    }
}

}  // namespace
