#include "HostImage.h"

#include "GrayAlphaPng.h"

#include "platform/TiffWriter.h"

#include <QImage>
#include <QString>

#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Host-range 16-bit value of a float sample: 0..1 maps onto 0..32768, outside it saturates,
// NaN gives 0.
unsigned floatToHost16(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 32768;
    return static_cast<unsigned>(v * 32768.0f + 0.5f);
}

// Turns an image read in stored order into display order for TIFF orientation 2..8 (1 is
// display order already). Orientations 5..8 swap width and height.
void orient(HostImage& image, int orientation)
{
    if (orientation <= 1 || orientation > 8)
        return;
    const HostImage stored = image;
    const bool swap = orientation >= 5;
    if (swap)
        std::swap(image.width, image.height);
    const int w = stored.width, h = stored.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int dx = x, dy = y;
            switch (orientation) {
            case 2: dx = w - 1 - x; break;                     // top-right
            case 3: dx = w - 1 - x; dy = h - 1 - y; break;     // bottom-right
            case 4: dy = h - 1 - y; break;                     // bottom-left
            case 5: dx = y; dy = x; break;                     // left-top
            case 6: dx = h - 1 - y; dy = x; break;             // right-top
            case 7: dx = h - 1 - y; dy = w - 1 - x; break;     // right-bottom
            case 8: dx = y; dy = w - 1 - x; break;             // left-bottom
            }
            for (int p = 0; p < image.planes(); ++p)
                image.setSample(dx, dy, p, stored.sample(x, y, p));
        }
}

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
    uint16_t format = SAMPLEFORMAT_UINT, orientation = ORIENTATION_TOPLEFT, inkset = INKSET_CMYK;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    bool ok = true;
    int colors = 0;
    if (photometric == PHOTOMETRIC_MINISBLACK) {
        image.model = ColorModel::Gray, colors = 1;
    } else if (photometric == PHOTOMETRIC_RGB) {
        image.model = ColorModel::RGB, colors = 3;
    } else if (photometric == PHOTOMETRIC_SEPARATED) {
        image.model = ColorModel::CMYK, colors = 4;
        uint16_t inks = 4;
        TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkset);
        if (TIFFGetField(tif, TIFFTAG_NUMBEROFINKS, &inks) != 1)
            inks = 4;
        if (inkset != INKSET_CMYK || inks != 4)
            ok = false, error = "unsupported TIFF ink set (only CMYK is read)";
    } else {
        ok = false, error = "unsupported TIFF colour model";
    }
    // Unsigned integers of 8 or 16 bits, or 32-bit floating point (0..1); anything else is
    // refused rather than read as something it is not.
    const bool floats = format == SAMPLEFORMAT_IEEEFP;
    if (ok && floats && bps != 32)
        ok = false, error = "unsupported TIFF sample format (floating point samples must be 32-bit)";
    else if (ok && !floats && format != SAMPLEFORMAT_UINT)
        ok = false, error = "unsupported TIFF sample format (signed or other non-integer samples)";
    if (ok && ((!floats && bps != 8 && bps != 16) || planar != PLANARCONFIG_CONTIG || spp < colors ||
               spp > colors + 1))
        ok = false, error = "unsupported TIFF layout";
    if (ok && (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT))
        ok = false, error = "unsupported TIFF orientation";
    if (ok) {
        image.width = static_cast<int>(std::min<uint32_t>(w, 0x7FFFFFFF));
        image.height = static_cast<int>(std::min<uint32_t>(h, 0x7FFFFFFF));
        image.alpha = spp > colors;
        image.bits = floats ? 16 : bps;
        ok = allocate(image, error);
    }
    const std::int64_t storedRow = ok ? std::int64_t(image.width) * spp * (bps / 8) : 0;
    if (ok && static_cast<std::int64_t>(TIFFScanlineSize64(tif)) != storedRow)
        ok = false, error = "unexpected TIFF scanline size";
    std::vector<std::uint8_t> row(ok ? static_cast<std::size_t>(storedRow) : 0);
    for (int y = 0; ok && y < image.height; ++y) {
        if (TIFFReadScanline(tif, row.data(), uint32_t(y), 0) != 1) {
            ok = false, error = "damaged TIFF file";
            break;
        }
        if (floats) {
            const auto* s = reinterpret_cast<const float*>(row.data());
            for (int x = 0; x < image.width; ++x)
                for (int p = 0; p < image.planes(); ++p)
                    image.setSample(x, y, p, floatToHost16(s[std::size_t(x) * image.planes() + p]));
        } else if (image.bits == 8) {
            std::memcpy(&image.data[std::size_t(y * image.rowBytes())], row.data(), row.size());
        } else {
            const auto* s = reinterpret_cast<const std::uint16_t*>(row.data());
            for (int x = 0; x < image.width; ++x)
                for (int p = 0; p < image.planes(); ++p)
                    image.setSample(x, y, p, toHost16(s[std::size_t(x) * image.planes() + p]));
        }
    }
    TIFFClose(tif);
    if (ok)
        orient(image, orientation);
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

namespace {

bool writeImageFile(const std::string& path, const HostImage& image, std::string& error)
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

} // namespace

bool writeImage(const std::string& target, const HostImage& image, std::string& error)
{
    // The image goes into a new file beside the target and replaces it only once it is
    // complete, on disk and readable: a full disk or a failed write leaves the old file as it
    // was and no partial file behind. A target that is a symbolic link is written through.
    std::string path = target;
    struct stat st {};
    const bool existed = ::lstat(target.c_str(), &st) == 0;
    if (existed && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(target.c_str(), nullptr);
        if (real) {
            path = real;
            std::free(real);
        }
        if (::stat(path.c_str(), &st) != 0)
            st.st_mode = 0;
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : base.substr(dot);
    // Keeps the extension, which chooses the format.
    std::string temporary = folder + "/." + base + ".XXXXXX" + extension;
    const int fd = ::mkstemps(temporary.data(), static_cast<int>(extension.size()));
    if (fd < 0) {
        error = std::string("cannot write the image: ") + std::strerror(errno);
        return false;
    }
    ::close(fd);
    auto fail = [&](const std::string& why) {
        ::unlink(temporary.c_str());
        error = why;
        return false;
    };
    std::string why;
    if (!writeImageFile(temporary, image, why))
        return fail(why.empty() || why == "cannot write the image" ? "cannot write the image"
                                                                    : "cannot write the image: " + why);
    const int sync = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (sync < 0 || ::fsync(sync) != 0) {
        const int e = errno;
        if (sync >= 0)
            ::close(sync);
        return fail(std::string("cannot write the image: ") + std::strerror(e));
    }
    ::close(sync);
    HostImage check;
    std::string readError;
    if (!readImage(temporary, check, readError) || check.width != image.width ||
        check.height != image.height)
        return fail("cannot write the image: the written file does not read back");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = existed && st.st_mode ? (st.st_mode & 07777) : (0666 & ~mask);
    if (::chmod(temporary.c_str(), mode) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0)
        return fail(std::string("cannot write the image: ") + std::strerror(errno));
    return true;
}

} // namespace Nemro::HostApp
