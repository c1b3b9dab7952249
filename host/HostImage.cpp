#include "HostImage.h"

#include "GrayAlphaPng.h"

#include "platform/TiffWriter.h"

#include <QImage>
#include <QString>

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace Nemro::HostApp {

namespace {

constexpr std::int64_t MaxSide = 32767; // the host record's 16-bit coordinates

unsigned toHost16(unsigned v)
{
    return static_cast<unsigned>((std::uint64_t(v) * 32768 + 32767) / 65535);
}
unsigned fromHost16(unsigned v)
{
    v = std::min(v, 32768u);
    return static_cast<unsigned>((std::uint64_t(v) * 65535 + 16384) / 32768);
}

bool isTiff(const std::string& path)
{
    auto ends = [&](const char* s) {
        const std::size_t n = std::strlen(s);
        if (path.size() < n)
            return false;
        std::string tail = path.substr(path.size() - n);
        std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
        return tail == s;
    };
    return ends(".tif") || ends(".tiff");
}

bool allocate(HostImage& image, std::string& error)
{
    if (image.width <= 0 || image.height <= 0 || image.width > MaxSide || image.height > MaxSide) {
        error = "image size outside 1..32767";
        return false;
    }
    image.data.assign(static_cast<std::size_t>(image.rowBytes() * image.height), 0);
    return true;
}

void silent(const char*, const char*, va_list) {}

bool readTiff(const std::string& path, HostImage& image, std::string& error)
{
    TIFFSetErrorHandler(silent);
    TIFFSetWarningHandler(silent);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) {
        error = "cannot open TIFF file";
        return false;
    }
    uint32_t w = 0, h = 0;
    uint16_t spp = 1, bps = 8, photometric = 0, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    bool ok = true;
    int colors = 0;
    if (photometric == PHOTOMETRIC_MINISBLACK)
        image.model = ColorModel::Gray, colors = 1;
    else if (photometric == PHOTOMETRIC_RGB)
        image.model = ColorModel::RGB, colors = 3;
    else if (photometric == PHOTOMETRIC_SEPARATED)
        image.model = ColorModel::CMYK, colors = 4;
    else
        ok = false, error = "unsupported TIFF colour model";
    if (ok && ((bps != 8 && bps != 16) || planar != PLANARCONFIG_CONTIG || spp < colors || spp > colors + 1))
        ok = false, error = "unsupported TIFF layout";
    if (ok) {
        image.width = static_cast<int>(std::min<uint32_t>(w, 0x7FFFFFFF));
        image.height = static_cast<int>(std::min<uint32_t>(h, 0x7FFFFFFF));
        image.alpha = spp > colors;
        image.bits = bps;
        ok = allocate(image, error);
    }
    if (ok && static_cast<std::int64_t>(TIFFScanlineSize64(tif)) != image.rowBytes())
        ok = false, error = "unexpected TIFF scanline size";
    std::vector<std::uint8_t> row(ok ? static_cast<std::size_t>(image.rowBytes()) : 0);
    for (int y = 0; ok && y < image.height; ++y) {
        if (TIFFReadScanline(tif, row.data(), uint32_t(y), 0) != 1) {
            ok = false, error = "damaged TIFF file";
            break;
        }
        if (image.bits == 8) {
            std::memcpy(&image.data[std::size_t(y * image.rowBytes())], row.data(), row.size());
        } else {
            const auto* s = reinterpret_cast<const std::uint16_t*>(row.data());
            for (int x = 0; x < image.width; ++x)
                for (int p = 0; p < image.planes(); ++p)
                    image.setSample(x, y, p, toHost16(s[std::size_t(x) * image.planes() + p]));
        }
    }
    TIFFClose(tif);
    return ok;
}

} // namespace

unsigned HostImage::sample(int x, int y, int p) const
{
    const std::size_t i = std::size_t((std::int64_t(y) * width + x) * planes() + p);
    if (bits == 8)
        return data[i];
    std::uint16_t v;
    std::memcpy(&v, &data[i * 2], 2);
    return v;
}

void HostImage::setSample(int x, int y, int p, unsigned value)
{
    const std::size_t i = std::size_t((std::int64_t(y) * width + x) * planes() + p);
    if (bits == 8) {
        data[i] = static_cast<std::uint8_t>(value);
    } else {
        const std::uint16_t v = static_cast<std::uint16_t>(value);
        std::memcpy(&data[i * 2], &v, 2);
    }
}

bool readImage(const std::string& path, HostImage& image, std::string& error)
{
    if (isTiff(path))
        return readTiff(path, image, error);
    QImage q;
    if (!q.load(QString::fromStdString(path))) {
        error = "cannot read the image";
        return false;
    }
    const QImage::Format f = q.format();
    image.width = q.width();
    image.height = q.height();
    image.alpha = q.hasAlphaChannel();
    if (f == QImage::Format_Grayscale8 || f == QImage::Format_Grayscale16) {
        image.model = ColorModel::Gray;
        image.bits = f == QImage::Format_Grayscale8 ? 8 : 16;
        image.alpha = false;
    } else if (image.alpha && isGrayAlphaPng(path)) {
        // Gray with alpha: the toolkit gives colour with equal components; plane 1 is alpha.
        image.model = ColorModel::Gray;
        image.bits = f == QImage::Format_RGBA64 || f == QImage::Format_RGBA64_Premultiplied ? 16 : 8;
        q = q.convertToFormat(image.bits == 16 ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
    } else if (f == QImage::Format_RGBA64 || f == QImage::Format_RGBX64 ||
               f == QImage::Format_RGBA64_Premultiplied) {
        image.model = ColorModel::RGB;
        image.bits = 16;
        q = q.convertToFormat(image.alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    } else {
        image.model = ColorModel::RGB;
        image.bits = 8;
        q = q.convertToFormat(image.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    }
    if (!allocate(image, error))
        return false;
    for (int y = 0; y < image.height; ++y) {
        const uchar* line = q.constScanLine(y);
        for (int x = 0; x < image.width; ++x) {
            if (image.model == ColorModel::Gray && image.alpha) {
                for (int p = 0; p < 2; ++p) {
                    const int component = p == 0 ? 0 : 3;
                    if (image.bits == 8)
                        image.setSample(x, y, p, line[x * 4 + component]);
                    else
                        image.setSample(x, y, p, toHost16(reinterpret_cast<const quint16*>(line)[x * 4 + component]));
                }
            } else if (image.model == ColorModel::Gray) {
                if (image.bits == 8)
                    image.setSample(x, y, 0, line[x]);
                else
                    image.setSample(x, y, 0, toHost16(reinterpret_cast<const quint16*>(line)[x]));
            } else if (image.bits == 8) {
                const int stride = image.alpha ? 4 : 3;
                for (int p = 0; p < image.planes(); ++p)
                    image.setSample(x, y, p, line[x * stride + p]);
            } else {
                const quint16* px = reinterpret_cast<const quint16*>(line) + x * 4;
                for (int p = 0; p < image.planes(); ++p)
                    image.setSample(x, y, p, toHost16(px[p]));
            }
        }
    }
    return true;
}

bool writeImage(const std::string& path, const HostImage& image, std::string& error)
{
    if (isTiff(path)) {
        std::vector<std::uint8_t> copy = image.data;
        if (image.bits == 16) {
            for (std::size_t i = 0; i + 1 < copy.size(); i += 2) {
                std::uint16_t v;
                std::memcpy(&v, &copy[i], 2);
                v = static_cast<std::uint16_t>(fromHost16(v));
                std::memcpy(&copy[i], &v, 2);
            }
        }
        Nemro::Platform::TiffImage t;
        t.data = copy.data();
        t.rowBytes = image.rowBytes();
        t.width = image.width;
        t.height = image.height;
        t.samplesPerPixel = image.planes();
        t.bitsPerSample = image.bits;
        t.photometric = image.model == ColorModel::Gray  ? Nemro::Platform::TiffPhotometric::Gray
                        : image.model == ColorModel::RGB ? Nemro::Platform::TiffPhotometric::RGB
                                                         : Nemro::Platform::TiffPhotometric::CMYK;
        return Nemro::Platform::writeTiff(path, t, &error);
    }
    if (image.model == ColorModel::CMYK) {
        error = "CMYK images are written as TIFF only";
        return false;
    }
    if (image.model == ColorModel::Gray && image.alpha && QString::fromStdString(path).endsWith(".png", Qt::CaseInsensitive)) {
        // The toolkit has no gray + alpha format: written directly, so the file keeps its type.
        std::vector<std::uint16_t> samples(std::size_t(image.width) * image.height * 2);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                for (int p = 0; p < 2; ++p) {
                    const unsigned v = image.sample(x, y, p);
                    samples[(std::size_t(y) * image.width + x) * 2 + p] =
                        static_cast<std::uint16_t>(image.bits == 8 ? v : fromHost16(v));
                }
        return writeGrayAlphaPng(path, image.width, image.height, image.bits, samples, error);
    }
    QImage::Format format;
    if (image.model == ColorModel::Gray && !image.alpha)
        format = image.bits == 8 ? QImage::Format_Grayscale8 : QImage::Format_Grayscale16;
    else if (image.bits == 8)
        format = image.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    else
        format = image.alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
    QImage q(image.width, image.height, format);
    for (int y = 0; y < image.height; ++y) {
        uchar* line = q.scanLine(y);
        for (int x = 0; x < image.width; ++x) {
            if (format == QImage::Format_Grayscale8) {
                line[x] = static_cast<uchar>(image.sample(x, y, 0));
            } else if (format == QImage::Format_Grayscale16) {
                reinterpret_cast<quint16*>(line)[x] = static_cast<quint16>(fromHost16(image.sample(x, y, 0)));
            } else if (image.bits == 8) {
                const int stride = image.alpha ? 4 : 3;
                for (int p = 0; p < stride; ++p) {
                    const int src = image.model == ColorModel::Gray ? (p < 3 ? 0 : 1) : p;
                    line[x * stride + p] = static_cast<uchar>(image.sample(x, y, src));
                }
            } else {
                quint16* px = reinterpret_cast<quint16*>(line) + x * 4;
                for (int p = 0; p < 4; ++p) {
                    if (p == 3 && !image.alpha) {
                        px[p] = 65535;
                        continue;
                    }
                    const int src = image.model == ColorModel::Gray ? (p < 3 ? 0 : 1) : p;
                    px[p] = static_cast<quint16>(fromHost16(image.sample(x, y, src)));
                }
            }
        }
    }
    if (!q.save(QString::fromStdString(path))) {
        error = "cannot write the image";
        return false;
    }
    return true;
}

} // namespace Nemro::HostApp
