#include "HostImage.h"

#include "PngFile.h"

#include "platform/ReasonFile.h"
#include "platform/TiffWriter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Nemro::HostApp {

namespace {

constexpr std::int64_t MaxSide = 32767; // the host record's 16-bit coordinates

unsigned toHost16(unsigned v)
{
    return fileToHost16(v);
}

bool endsWith(const std::string& path, const char* s)
{
    const std::size_t n = std::strlen(s);
    if (path.size() < n)
        return false;
    std::string tail = path.substr(path.size() - n);
    std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
    return tail == s;
}

bool isTiff(const std::string& path)
{
    return endsWith(path, ".tif") || endsWith(path, ".tiff");
}

bool isPng(const std::string& path)
{
    return endsWith(path, ".png");
}

// True when the file's first bytes are the PNG signature (a PNG under another name).
bool isPngContent(const QByteArray& head)
{
    return head.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8));
}

// Whether an image of these sides fits the host record's coordinates.
bool sidesFit(std::int64_t width, std::int64_t height, std::string& error)
{
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) {
        error = "image size outside 1..32767";
        return false;
    }
    return true;
}

// The largest image (in pixels) an arithmetic-coded JPEG file may give for each of its bytes.
// The coder spends a fraction of a bit on a block it can guess, so no bit a block holds as for
// Huffman coding; a flat 4000 x 4000 frame still takes over a hundred bytes (128 kilopixels a
// byte), and real images take far more.
constexpr std::int64_t ArithmeticPixelsPerByte = std::int64_t(1) << 20;

// The APP2 payload mark of an ICC profile's segments.
constexpr char IccMark[] = "ICC_PROFILE";

// The JPEG bytes the toolkit's reader is given. Its library keeps every comment, APP1 and APP2
// segment in a list that it walks to the end for each one it adds, so that a file of many empty
// segments costs time quadratic in their number; it also decodes every scan of a progressive
// file, each a pass over the whole frame. The comments are left out (the host has no use for
// them), and so are the ICC profile's segments, whose profile is put together here (`icc`, in
// segment order; the toolkit keeps only profiles it can turn into a colour space of its own);
// of the other APP1 and APP2 segments the first Exif one is kept and those past the most a file
// has use for are left out; a file of more than MaxJpegScans scans is refused. The
// entropy-coded data go through as they are. What is left out that the image could have used
// (a profile whose segments do not come together) is told in `warnings`.
bool jpegForToolkit(const QByteArray& in, QByteArray& out, std::string& error, std::vector<std::uint8_t>& icc,
                    std::vector<std::string>& warnings)
{
    constexpr int MaxKeptSegments = 512;
    const auto* b = reinterpret_cast<const unsigned char*>(in.constData());
    const std::size_t n = std::size_t(in.size());
    out.clear();
    out.reserve(in.size());
    icc.clear();
    std::size_t at = 0;
    int scans = 0, app1 = 0, app2 = 0;
    bool exifKept = false;
    // The largest frame the file declares, the pixels a byte of its coding may give, and the
    // bytes of entropy-coded data its scans hold.
    std::int64_t framePixels = 0, pixelsPerByte = 0, scanBytes = 0;
    // The profile's segments by their sequence number (1 to count), as the file gives them.
    std::vector<std::pair<std::size_t, std::size_t>> iccParts; // offset and length of each payload
    unsigned iccCount = 0;
    bool iccBroken = false;
    while (at < n) {
        if (b[at] != 0xFF) {
            // Bytes where a marker belongs: the library steps over them; so do we, keeping them.
            out.append(char(b[at++]));
            continue;
        }
        std::size_t m = at + 1;
        // A run of fill bytes is one marker's prefix: stepped over in one pass.
        while (m < n && b[m] == 0xFF)
            ++m;
        if (m >= n)
            break;
        const unsigned char code = b[m];
        const bool standalone = code == 0xD8 || code == 0xD9 || code == 0x01 || (code >= 0xD0 && code <= 0xD7);
        if (standalone || code == 0x00 || m + 2 >= n) {
            out.append(in.constData() + at, int(m + 1 - at));
            at = m + 1;
            if (code == 0xD9) {
                out.append(in.constData() + at, int(n - at));
                break;
            }
            continue;
        }
        const std::size_t length = (std::size_t(b[m + 1]) << 8) | b[m + 2];
        const std::size_t end = std::min(n, m + 1 + length);
        const std::size_t payload = m + 3;
        bool keep = true;
        if (code == 0xFE) {
            keep = false;
        } else if (code == 0xE1) {
            const bool exif = !exifKept && end >= payload + 6 && std::memcmp(b + payload, "Exif\0", 5) == 0;
            if (exif)
                exifKept = true;
            else
                keep = ++app1 <= MaxKeptSegments;
        } else if (code == 0xE2 && end >= payload + 14 && std::memcmp(b + payload, IccMark, sizeof IccMark) == 0) {
            keep = false;
            const unsigned sequence = b[payload + 12], count = b[payload + 13];
            if (sequence == 0 || count == 0 || sequence > count || (iccCount != 0 && count != iccCount)) {
                iccBroken = true;
            } else {
                iccCount = count;
                iccParts.resize(count, {0, 0});
                // A repeated segment replaces the earlier one.
                iccParts[sequence - 1] = {payload + 14, end - (payload + 14)};
            }
        } else if (code == 0xE2) {
            keep = ++app2 <= MaxKeptSegments;
        } else if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
            // A frame header: the toolkit makes the whole image its size gives before it decodes
            // a scan, so the size is checked before the toolkit sees the file (after this pass,
            // against the scans' data). Huffman-coded data take at least one bit for each 8 x 8
            // block (the DC difference of the first scan): they back at most 512 pixels a byte;
            // arithmetic-coded data at most ArithmeticPixelsPerByte.
            if (end < m + 8) {
                error = "cannot read the image";
                return false;
            }
            const std::int64_t height = (std::int64_t(b[m + 4]) << 8) | b[m + 5];
            const std::int64_t width = (std::int64_t(b[m + 6]) << 8) | b[m + 7];
            if (!sidesFit(width, height, error))
                return false;
            const bool arithmetic = code >= 0xC9;
            framePixels = std::max(framePixels, width * height);
            pixelsPerByte = std::max(pixelsPerByte, arithmetic ? ArithmeticPixelsPerByte : std::int64_t(512));
        } else if (code == 0xDA && ++scans > MaxJpegScans) {
            error = "the JPEG file has more scans than the " + std::to_string(MaxJpegScans) + " it may have";
            return false;
        }
        if (keep)
            out.append(in.constData() + at, int(end - at));
        at = end;
        if (code == 0xDA) {
            // The scan's data run to the next marker that is neither a stuffed zero, a restart
            // marker nor a fill byte.
            std::size_t data = at;
            while (data < n) {
                if (b[data] == 0xFF && data + 1 < n) {
                    const unsigned char next = b[data + 1];
                    if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
                        break;
                }
                ++data;
            }
            out.append(in.constData() + at, int(data - at));
            scanBytes += std::int64_t(data - at);
            at = data;
        }
    }
    // Only the scans' data back the pixels, with the bytes of the frame's own headers (about
    // 128 in a flat arithmetic-coded file, whose scan may be 3 bytes for any size): comments,
    // application segments and repeated tables, however many, do not.
    constexpr std::int64_t FrameHeaderBytes = 128;
    if (framePixels > pixelsPerByte * (scanBytes + FrameHeaderBytes) + 65536) {
        error = "the JPEG file is too short for the image size its header gives";
        return false;
    }
    if (iccCount != 0 || iccBroken) {
        const bool whole = !iccBroken && std::all_of(iccParts.begin(), iccParts.end(),
                                                     [](const auto& part) { return part.first != 0; });
        if (whole) {
            for (const auto& [offset, size] : iccParts)
                icc.insert(icc.end(), b + offset, b + offset + size);
        } else {
            warnings.push_back("the colour profile's segments do not make one profile; it was left out");
        }
    }
    return true;
}

// Puts an ICC profile into a JPEG stream as its APP2 "ICC_PROFILE" segments (at most 65,519
// bytes of the profile each, numbered from 1, with their count), after the stream's leading
// JFIF or EXIF segments. False when the stream does not start as a JPEG file.
bool insertJpegProfile(QByteArray& jpeg, const std::vector<std::uint8_t>& profile)
{
    constexpr std::size_t Chunk = 65519;
    const auto* b = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const std::size_t n = std::size_t(jpeg.size());
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    std::size_t at = 2;
    while (at + 4 <= n && b[at] == 0xFF && (b[at + 1] == 0xE0 || b[at + 1] == 0xE1))
        at += 2 + ((std::size_t(b[at + 2]) << 8) | b[at + 3]);
    if (at > n)
        return false;
    const std::size_t count = (profile.size() + Chunk - 1) / Chunk;
    if (count == 0 || count > 255)
        return false;
    QByteArray segments;
    segments.reserve(int(profile.size() + count * 18));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t from = i * Chunk, part = std::min(Chunk, profile.size() - from);
        const std::size_t length = 2 + 14 + part;
        segments.append(char(0xFF)).append(char(0xE2));
        segments.append(char(length >> 8)).append(char(length & 0xFF));
        segments.append("ICC_PROFILE", 12);
        segments.append(char(i + 1)).append(char(count));
        segments.append(reinterpret_cast<const char*>(profile.data() + from), int(part));
    }
    jpeg.insert(int(at), segments);
    return true;
}

// The PNG bytes the toolkit's reader is given: every chunk must lie inside the file (its reader
// allocates what a chunk's length says before it reads the bytes, so a small file could ask
// gigabytes), and the iCCP chunk is left out: its profile is read here (pngIccProfile), where
// the toolkit's reader would parse it for a colour space of its own and complain of the
// profiles it cannot turn into one. What follows IEND is not handed on.
bool pngForToolkit(const QByteArray& in, QByteArray& out, std::string& error)
{
    const auto* b = reinterpret_cast<const unsigned char*>(in.constData());
    const std::uint64_t n = std::uint64_t(in.size());
    out.clear();
    out.reserve(in.size());
    out.append(in.constData(), std::min(in.size(), 8));
    std::uint64_t at = 8;
    // The bytes the header's rows take (filter bytes included), and those of the image data.
    std::int64_t rowBytes = 0, idat = 0;
    bool ended = false;
    while (at + 8 <= n) {
        const std::uint64_t length = std::uint64_t(b[at]) << 24 | std::uint64_t(b[at + 1]) << 16 |
                                     std::uint64_t(b[at + 2]) << 8 | b[at + 3];
        if (length > 0x7FFFFFFF || at + 12 + length > n) {
            error = "the PNG file is damaged (a chunk runs past the end of the file)";
            return false;
        }
        const bool iccp = std::memcmp(b + at + 4, "iCCP", 4) == 0;
        const bool end = std::memcmp(b + at + 4, "IEND", 4) == 0;
        if (at == 8 && std::memcmp(b + at + 4, "IHDR", 4) == 0 && length >= 13) {
            // The toolkit makes the whole image the header gives before its rows decode: the
            // sides must fit the host, and the rows must be ones the file's deflate data can
            // hold (deflate expands a byte into at most 1032; checked after this pass, against
            // the image data chunks).
            const unsigned char* h = b + at + 8;
            const std::int64_t width = std::int64_t(h[0]) << 24 | std::int64_t(h[1]) << 16 | std::int64_t(h[2]) << 8 | h[3];
            const std::int64_t height = std::int64_t(h[4]) << 24 | std::int64_t(h[5]) << 16 | std::int64_t(h[6]) << 8 | h[7];
            if (!sidesFit(width, height, error))
                return false;
            const int channels = h[9] == 2 ? 3 : h[9] == 4 ? 2 : h[9] == 6 ? 4 : 1;
            rowBytes = (1 + (width * channels * std::max(1, int(h[8])) + 7) / 8) * height;
        }
        if (std::memcmp(b + at + 4, "IDAT", 4) == 0)
            idat += std::int64_t(length);
        if (!iccp)
            out.append(in.constData() + at, int(12 + length));
        at += 12 + length;
        if (end) {
            ended = true;
            break;
        }
    }
    if (!ended && at < n) {
        error = "the PNG file is damaged (a chunk runs past the end of the file)";
        return false;
    }
    // Only the image data chunks back the rows: text, private and other chunks, however large,
    // do not.
    if (rowBytes > 1032 * idat + (std::int64_t(1) << 20)) {
        error = "the PNG file is too short for the image size its header gives";
        return false;
    }
    return true;
}

bool isJpegContent(const QByteArray& bytes)
{
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

// The host's full value of a sample of the image: no ink in its CMYK planes.
unsigned fullValue(const HostImage& image)
{
    return image.bits == 8 ? 255u : 32768u;
}

// Turns the CMYK planes of an image between the file's ink values (0 is no ink) and the
// host's (0 is full ink), both ways: v becomes full - v.
void invertInks(HostImage& image)
{
    if (image.model != ColorModel::CMYK)
        return;
    const unsigned full = fullValue(image);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int p = 0; p < 4; ++p)
                image.setSample(x, y, p, full - std::min(image.sample(x, y, p), full));
}

bool sizeFits(const HostImage& image, std::string& error)
{
    return sidesFit(image.width, image.height, error);
}

bool allocate(HostImage& image, std::string& error)
{
    if (!sizeFits(image, error))
        return false;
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
    const bool keep = !image.stored.empty();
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
            for (int p = 0; p < image.planes(); ++p) {
                image.setSample(dx, dy, p, stored.sample(x, y, p));
                if (keep)
                    image.stored[std::size_t((std::int64_t(dy) * image.width + dx) * image.planes() + p)] =
                        stored.stored[std::size_t((std::int64_t(y) * w + x) * image.planes() + p)];
            }
        }
}

// Reads a TIFF file into image; with keepRows false the rows are decoded and checked but not
// kept (image.data stays empty), which is how a written file is read back.
bool readTiff(const std::string& path, HostImage& image, std::string& error, bool keepRows = true)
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
    image.data.clear();
    image.stored.clear();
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
        ok = sizeFits(image, error);
    }
    image.iccProfile.clear();
    uint32_t iccSize = 0;
    void* iccData = nullptr;
    if (ok && TIFFGetField(tif, TIFFTAG_ICCPROFILE, &iccSize, &iccData) == 1 && iccData && iccSize > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(iccData);
        image.iccProfile.assign(bytes, bytes + iccSize);
    }
    // The header's size is only a claim: up to ReserveAtOnce bytes are taken at once, larger
    // images grow as their rows decode (doubling, never past the claimed size), so a small file
    // that names a huge image fails at its first missing row instead of taking gigabytes first.
    constexpr std::size_t ReserveAtOnce = std::size_t(256) << 20;
    const std::size_t fullBytes = ok ? static_cast<std::size_t>(image.rowBytes() * image.height) : 0;
    auto growTo = [&](std::size_t bytes) {
        if (bytes > image.data.capacity())
            image.data.reserve(std::min(fullBytes, std::max({bytes, 2 * image.data.capacity(), ReserveAtOnce})));
        image.data.resize(bytes);
    };
    const std::int64_t storedRow = ok ? std::int64_t(image.width) * spp * (bps / 8) : 0;
    if (ok && static_cast<std::int64_t>(TIFFScanlineSize64(tif)) != storedRow)
        ok = false, error = "unexpected TIFF scanline size";
    std::vector<std::uint8_t> row(ok ? static_cast<std::size_t>(storedRow) : 0);
    for (int y = 0; ok && y < image.height; ++y) {
        if (TIFFReadScanline(tif, row.data(), uint32_t(y), 0) != 1) {
            ok = false, error = "damaged TIFF file";
            break;
        }
        if (!keepRows)
            continue;
        growTo(static_cast<std::size_t>(image.rowBytes() * (y + 1)));
        if (floats) {
            const auto* s = reinterpret_cast<const float*>(row.data());
            for (int x = 0; x < image.width; ++x)
                for (int p = 0; p < image.planes(); ++p)
                    image.setSample(x, y, p, floatToHost16(s[std::size_t(x) * image.planes() + p]));
        } else if (image.bits == 8) {
            std::memcpy(&image.data[std::size_t(y * image.rowBytes())], row.data(), row.size());
        } else {
            const auto* s = reinterpret_cast<const std::uint16_t*>(row.data());
            if (image.stored.capacity() < image.data.capacity() / 2)
                image.stored.reserve(image.data.capacity() / 2);
            image.stored.resize(image.data.size() / 2);
            const std::size_t first = std::size_t(y) * image.width * image.planes();
            for (int x = 0; x < image.width; ++x)
                for (int p = 0; p < image.planes(); ++p) {
                    const std::uint16_t v = s[std::size_t(x) * image.planes() + p];
                    image.setSample(x, y, p, toHost16(v));
                    image.stored[first + std::size_t(x) * image.planes() + p] = v;
                }
        }
    }
    if (ok && keepRows) {
        orient(image, orientation);
        invertInks(image);
        // The resolution stays with the image (across a turn, its two sides change places).
        float xr = 0, yr = 0;
        uint16_t unit = RESUNIT_INCH;
        image.xResolution = image.yResolution = 0;
        image.resolutionUnit = 0;
        if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xr) == 1 && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yr) == 1 &&
            std::isfinite(xr) && std::isfinite(yr) && xr > 0 && yr > 0) {
            TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
            const bool turned = orientation >= ORIENTATION_LEFTTOP;
            image.xResolution = turned ? yr : xr;
            image.yResolution = turned ? xr : yr;
            image.resolutionUnit = unit >= RESUNIT_NONE && unit <= RESUNIT_CENTIMETER ? unit : RESUNIT_INCH;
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

unsigned fileSample16(const HostImage& image, std::size_t i, int p)
{
    std::uint16_t host;
    std::memcpy(&host, &image.data[i * 2], 2);
    const bool ink = image.model == ColorModel::CMYK && p < 4;
    const unsigned value = ink ? 32768 - std::min<unsigned>(host, 32768) : host;
    if (i < image.stored.size() && image.stored.size() * 2 == image.data.size() && fileToHost16(image.stored[i]) == value)
        return image.stored[i];
    return hostToFile16(value);
}

namespace {

// Reads path as TIFF when tiff is set, otherwise through the toolkit (which knows the format
// by the file's content).
bool readImageAs(const std::string& path, bool tiff, HostImage& image, std::string& error,
                 std::vector<std::string>& warnings, bool keepRows = true)
{
    if (tiff)
        return readTiff(path, image, error, keepRows);
    QImage q;
    QFile file(QString::fromStdString(path));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(8);
    // JPEG and PNG profiles straight from their segments or chunk (the toolkit keeps only those
    // it can turn into a colour space of its own); other formats' through the toolkit.
    if (isJpegContent(bytes)) {
        bytes += file.readAll();
        QByteArray kept;
        if (!jpegForToolkit(bytes, kept, error, image.iccProfile, warnings))
            return false;
        if (!q.loadFromData(kept, "JPEG")) {
            error = "cannot read the image";
            return false;
        }
    } else if (isPngContent(bytes)) {
        bytes += file.readAll();
        QByteArray kept;
        if (!pngForToolkit(bytes, kept, error))
            return false;
        if (!q.loadFromData(kept, "PNG")) {
            error = "cannot read the image";
            return false;
        }
        const std::vector<unsigned char> icc = pngIccProfile(path);
        image.iccProfile.assign(icc.begin(), icc.end());
    } else if (!q.load(QString::fromStdString(path))) {
        error = "cannot read the image";
        return false;
    } else {
        const QByteArray icc = q.colorSpace().iccProfile();
        image.iccProfile.assign(icc.begin(), icc.end());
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
    if (image.bits == 16)
        image.stored.resize(image.data.size() / 2);
    // A 16-bit sample: the file's value kept beside the host's.
    auto put16 = [&image](int x, int y, int p, quint16 v) {
        image.setSample(x, y, p, toHost16(v));
        image.stored[std::size_t((std::int64_t(y) * image.width + x) * image.planes() + p)] = v;
    };
    for (int y = 0; y < image.height; ++y) {
        const uchar* line = q.constScanLine(y);
        for (int x = 0; x < image.width; ++x) {
            if (image.model == ColorModel::Gray && image.alpha) {
                for (int p = 0; p < 2; ++p) {
                    const int component = p == 0 ? 0 : 3;
                    if (image.bits == 8)
                        image.setSample(x, y, p, line[x * 4 + component]);
                    else
                        put16(x, y, p, reinterpret_cast<const quint16*>(line)[x * 4 + component]);
                }
            } else if (image.model == ColorModel::Gray) {
                if (image.bits == 8)
                    image.setSample(x, y, 0, line[x]);
                else
                    put16(x, y, 0, reinterpret_cast<const quint16*>(line)[x]);
            } else if (image.bits == 8) {
                const int stride = image.alpha ? 4 : 3;
                for (int p = 0; p < image.planes(); ++p)
                    image.setSample(x, y, p, line[x * stride + p]);
            } else {
                const quint16* px = reinterpret_cast<const quint16*>(line) + x * 4;
                for (int p = 0; p < image.planes(); ++p)
                    put16(x, y, p, px[p]);
            }
        }
    }
    return true;
}

} // namespace

namespace {

std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

const char* modelName(ColorModel model)
{
    return model == ColorModel::Gray ? "gray" : model == ColorModel::RGB ? "RGB" : "CMYK";
}

} // namespace

std::string profileProblem(const std::vector<std::uint8_t>& profile, ColorModel model)
{
    // The header (128 bytes) and the tag count; the size, signature, colour space and
    // connection space of the header; every tag inside the profile.
    constexpr std::size_t Header = 128;
    if (profile.size() < Header + 4 || std::memcmp(&profile[36], "acsp", 4) != 0)
        return "is not an ICC profile";
    const std::uint32_t declared = bigEndian32(&profile[0]);
    if (declared != profile.size())
        return "is damaged (" + std::to_string(profile.size()) + " bytes where its header says " +
               std::to_string(declared) + ")";
    const std::uint32_t count = bigEndian32(&profile[Header]);
    if (count > (profile.size() - Header - 4) / 12)
        return "is damaged (its tag table is larger than the profile)";
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = &profile[Header + 4 + std::size_t(i) * 12];
        const std::uint64_t offset = bigEndian32(entry + 4), size = bigEndian32(entry + 8);
        if (offset + size > profile.size())
            return "is damaged (a tag lies outside the profile)";
    }
    const std::uint8_t* pcs = &profile[20];
    if (std::memcmp(pcs, "XYZ ", 4) != 0 && std::memcmp(pcs, "Lab ", 4) != 0)
        return "is damaged (its connection space is neither XYZ nor Lab)";
    const char* space = model == ColorModel::Gray ? "GRAY" : model == ColorModel::RGB ? "RGB " : "CMYK";
    if (std::memcmp(&profile[16], space, 4) != 0) {
        const std::string named(reinterpret_cast<const char*>(&profile[16]), 4);
        std::string printable;
        for (const char c : named)
            if (std::isprint(static_cast<unsigned char>(c)) && c != ' ')
                printable.push_back(c);
        return "is one of another colour space (" + (printable.empty() ? std::string("unnamed") : printable) +
               ") than the image's (" + modelName(model) + ")";
    }
    return {};
}

namespace {
bool readImageChecked(const std::string& path, HostImage& image, std::string& error, std::vector<std::string>* warnings);
} // namespace

bool readImage(const std::string& path, HostImage& image, std::string& error, std::vector<std::string>* warnings)
{
    // An image larger than the memory the process may take ends with a message, never an abort.
    try {
        return readImageChecked(path, image, error, warnings);
    } catch (const std::bad_alloc&) {
        image = HostImage();
        error = "not enough memory to read the image";
        return false;
    }
}

namespace {

bool readImageChecked(const std::string& path, HostImage& image, std::string& error, std::vector<std::string>* warnings)
{
    std::vector<std::string> found;
    const bool read = readImageAs(path, isTiff(path), image, error, found);
    if (warnings)
        warnings->insert(warnings->end(), found.begin(), found.end());
    if (!read)
        return false;
    // A profile the image cannot use is not handed on (to the filter, into the output).
    if (!image.iccProfile.empty()) {
        const std::string problem = profileProblem(image.iccProfile, image.model);
        if (!problem.empty()) {
            image.iccProfile.clear();
            if (warnings)
                warnings->push_back("the colour profile " + problem + "; it was left out");
        }
    }
    return true;
}

} // namespace

namespace {

enum class FileKind { Tiff, Png, Toolkit };

FileKind kindOf(const std::string& path)
{
    return isTiff(path) ? FileKind::Tiff : isPng(path) ? FileKind::Png : FileKind::Toolkit;
}

bool writeTiffFile(const std::string& path, const HostImage& image, const WriteOptions& options, std::string& error)
{
    // The samples as the file stores them: 8-bit samples other than inks are the host's own,
    // written without a copy.
    std::vector<std::uint8_t> copy;
    if (image.bits == 16 || image.model == ColorModel::CMYK)
        copy = image.data;
    if (image.bits == 16) {
        const std::size_t count = copy.size() / 2;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint16_t v = static_cast<std::uint16_t>(fileSample16(image, i, int(i % std::size_t(image.planes()))));
            std::memcpy(&copy[i * 2], &v, 2);
        }
    } else if (image.model == ColorModel::CMYK) {
        HostImage file;
        file.width = image.width;
        file.height = image.height;
        file.model = image.model;
        file.alpha = image.alpha;
        file.bits = image.bits;
        file.data.swap(copy);
        invertInks(file);
        copy.swap(file.data);
    }
    Nemro::Platform::TiffImage t;
    t.data = copy.empty() ? image.data.data() : copy.data();
    t.rowBytes = image.rowBytes();
    t.width = image.width;
    t.height = image.height;
    t.samplesPerPixel = image.planes();
    t.bitsPerSample = image.bits;
    t.xResolution = image.xResolution;
    t.yResolution = image.yResolution;
    t.resolutionUnit = image.resolutionUnit;
    t.iccProfile = &image.iccProfile;
    t.photometric = image.model == ColorModel::Gray  ? Nemro::Platform::TiffPhotometric::Gray
                    : image.model == ColorModel::RGB ? Nemro::Platform::TiffPhotometric::RGB
                                                     : Nemro::Platform::TiffPhotometric::CMYK;
    return Nemro::Platform::writeTiff(path, t, &error, options.progress);
}

// The file the toolkit's writers write into, which keeps the system's reason for the first
// write that failed: the writers themselves do not look at the buffered writes that fail only
// when the file is flushed.
using ReasonFile = Nemro::Platform::ReasonFile<QFile>;

// Formats other than TIFF and PNG: through the toolkit's writer of the named format.
bool writeToolkitFile(const std::string& path, const QByteArray& format, const HostImage& image,
                      const WriteOptions& options, std::string& error)
{
    QImage::Format f;
    if (image.model == ColorModel::Gray && !image.alpha)
        f = image.bits == 8 ? QImage::Format_Grayscale8 : QImage::Format_Grayscale16;
    else if (image.bits == 8)
        f = image.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    else
        f = image.alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
    QImage q(image.width, image.height, f);
    if (q.isNull()) {
        error = "cannot write the image";
        return false;
    }
    for (int y = 0; y < image.height; ++y) {
        uchar* line = q.scanLine(y);
        for (int x = 0; x < image.width; ++x) {
            if (f == QImage::Format_Grayscale8) {
                line[x] = static_cast<uchar>(image.sample(x, y, 0));
            } else if (f == QImage::Format_Grayscale16) {
                reinterpret_cast<quint16*>(line)[x] =
                    static_cast<quint16>(fileSample16(image, std::size_t(y) * image.width + x, 0));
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
                    px[p] = static_cast<quint16>(fileSample16(
                        image, (std::size_t(y) * image.width + x) * image.planes() + std::size_t(src), src));
                }
            }
        }
    }
    const bool jpeg = format == "jpg" || format == "jpeg";
    bool withProfile = false;
    if (jpeg && image.iccProfile.size() > MaxJpegProfileBytes) {
        // More segments would wrap their one-byte count, and readers would take a wrong profile.
        if (options.warn)
            options.warn("the colour profile (" + std::to_string(image.iccProfile.size()) +
                         " bytes) is larger than a JPEG file holds (" + std::to_string(MaxJpegProfileBytes) +
                         " bytes); the image was written without it");
    } else if (jpeg) {
        // The profile's own bytes go into the file (the toolkit's writer embeds only the profiles
        // it can turn into a colour space of its own).
        withProfile = !image.iccProfile.empty();
    } else if (!image.iccProfile.empty()) {
        // The toolkit's writers of these formats write no profile; others embed those it can
        // turn into a colour space.
        static const QList<QByteArray> withoutProfiles = {"bmp", "dib", "ppm", "pgm", "pbm",
                                                          "xbm", "xpm", "ico", "cur"};
        const QColorSpace space = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(image.iccProfile.data()), int(image.iccProfile.size())));
        const bool held = space.isValid() && !withoutProfiles.contains(format.toLower());
        if (held)
            q.setColorSpace(space);
        else if (options.warn)
            options.warn("the image was written without its colour profile: the " + format.toUpper().toStdString() +
                         " files written here hold none" + (space.isValid() ? "" : " of this kind"));
    }
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (!writer.write(q)) {
            error = "cannot write the image";
            return false;
        }
    }
    if (withProfile && !insertJpegProfile(encoded, image.iccProfile)) {
        error = "cannot write the image";
        return false;
    }
    ReasonFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = "cannot write the image: opening the file: " + file.errorString().toStdString();
        return false;
    }
    const bool written = file.write(encoded) == encoded.size();
    file.FlushAll();
    file.close();
    if (file.Failed()) {
        error = std::string("cannot write the image: writing the file: ") +
                std::strerror(file.FailureCode() != 0 ? file.FailureCode() : EIO);
        return false;
    }
    if (!written) {
        error = "cannot write the image";
        return false;
    }
    return true;
}

bool writeImageFile(const std::string& path, FileKind kind, const QByteArray& format, const HostImage& image,
                    const WriteOptions& options, std::string& error)
{
    switch (kind) {
    case FileKind::Tiff:
        return writeTiffFile(path, image, options, error);
    case FileKind::Png:
        return writePng(path, image, options.pngLevel, options.proceed, options.progress, error);
    case FileKind::Toolkit:
        return writeToolkitFile(path, format, image, options, error);
    }
    return false;
}

// Temporary files are hidden names in the target's folder: "." + the target's name +
// ".quorvane-" + six letters or digits + the target's extension (which chooses the format).
constexpr const char TemporaryMark[] = ".quorvane-";
constexpr int TemporaryLetters = 6;

bool isTemporaryName(const std::string& name)
{
    if (name.size() < 2 || name[0] != '.')
        return false;
    const std::size_t mark = name.rfind(TemporaryMark);
    if (mark == std::string::npos || mark == 0)
        return false;
    const std::size_t letters = mark + std::strlen(TemporaryMark);
    if (name.size() < letters + TemporaryLetters)
        return false;
    for (int i = 0; i < TemporaryLetters; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[letters + std::size_t(i)])))
            return false;
    const std::size_t rest = letters + TemporaryLetters;
    return rest == name.size() || (name[rest] == '.' && name.find('.', rest + 1) == std::string::npos);
}

std::string randomLetters()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::string s;
    for (int i = 0; i < TemporaryLetters; ++i)
        s.push_back(alphabet[device() % (sizeof alphabet - 1)]);
    return s;
}

std::string systemError(const char* what)
{
    return std::string("cannot write the image: ") + what + ": " + std::strerror(errno);
}

// The file being written. Its descriptor holds an exclusive lock for the file's whole life,
// so removeLeftovers never takes the file of a live writer; a named file that was not put in
// place is removed when this ends.
struct Temporary {
    int fd = -1;
    std::string name;   // the named file, empty for an unnamed one (or once it is in place)
    std::string access; // the path the format writers open

    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary()
    {
        if (!name.empty())
            ::unlink(name.c_str());
        if (fd >= 0)
            ::close(fd);
    }

    // An unnamed file in folder, reached through the process's descriptor links.
    bool openUnnamed(const std::string& folder)
    {
#ifdef O_TMPFILE
        fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        access = "/proc/self/fd/" + std::to_string(fd);
        struct stat a {}, b {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &a) == 0 && ::stat(access.c_str(), &b) == 0 &&
            a.st_ino == b.st_ino && a.st_dev == b.st_dev)
            return true;
        ::close(fd);
        fd = -1;
        access.clear();
#else
        (void)folder;
#endif
        return false;
    }

    bool openNamed(const std::string& stem, const std::string& extension, std::string& error)
    {
        std::string pattern = stem + TemporaryMark + std::string(TemporaryLetters, 'X') + extension;
        // mkstemps wants exactly six Xs: TemporaryLetters is six.
        fd = ::mkostemps(pattern.data(), static_cast<int>(extension.size()), O_CLOEXEC);
        if (fd < 0) {
            error = systemError("creating the file");
            return false;
        }
        name = access = pattern;
        if (::flock(fd, LOCK_EX) != 0) {
            error = systemError("locking the file");
            return false;
        }
        return true;
    }
};

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Where a target's file is written: the file a symbolic link names, in its folder.
struct Destination {
    std::string path, folder, base, extension;
    bool existed = false;
    struct stat st {};
};

Destination destinationOf(const std::string& target)
{
    Destination d;
    d.path = target;
    d.existed = ::lstat(target.c_str(), &d.st) == 0;
    if (d.existed && S_ISLNK(d.st.st_mode)) {
        char* real = ::realpath(target.c_str(), nullptr);
        if (real) {
            d.path = real;
            std::free(real);
        }
        d.existed = ::stat(d.path.c_str(), &d.st) == 0;
    }
    const std::size_t slash = d.path.find_last_of('/');
    d.folder = slash == std::string::npos ? "." : d.path.substr(0, slash == 0 ? 1 : slash);
    d.base = slash == std::string::npos ? d.path : d.path.substr(slash + 1);
    const std::size_t dot = d.base.find_last_of('.');
    d.extension = dot == std::string::npos || dot == 0 ? "" : d.base.substr(dot);
    return d;
}

// Copies the complete file behind `fd` into the device or FIFO `target` in one sequential pass.
bool writeThrough(int fd, const std::string& target, std::string& error)
{
    const int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (out < 0) {
        error = systemError("opening the file");
        return false;
    }
    std::vector<char> block(std::size_t(1) << 20);
    off_t at = 0;
    bool ok = true;
    for (;;) {
        const ssize_t got = ::pread(fd, block.data(), block.size(), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = systemError("reading the written file");
            ok = false;
            break;
        }
        if (got == 0)
            break;
        at += got;
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::write(out, block.data() + done, std::size_t(got - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = EIO;
                error = systemError("writing the file");
                ok = false;
                break;
            }
            done += n;
        }
        if (!ok)
            break;
    }
    if (::close(out) != 0 && ok) {
        error = systemError("writing the file");
        ok = false;
    }
    return ok;
}

bool writeImageChecked(const std::string& target, const HostImage& image, std::string& error, const WriteOptions& options)
{
    // The image goes into a new file beside the target and replaces it only once it is
    // complete, on disk and readable: a full disk, a failed write or a writer that is killed
    // leaves the old file as it was and no partial file behind. A target that is a symbolic
    // link is written through.
    const Destination d = destinationOf(target);
    const std::string& path = d.path;
    const std::string& base = d.base;
    // A character device or a FIFO cannot be replaced by a rename: the file is made among the
    // temporary files and written through once it is complete and reads back. Other kinds of
    // file (a folder, a block device, a socket) are refused.
    const bool stream = d.existed && (S_ISCHR(d.st.st_mode) || S_ISFIFO(d.st.st_mode));
    if (d.existed && !stream && !S_ISREG(d.st.st_mode)) {
        error = "cannot write the image: the target is neither a regular file, a character device nor a FIFO";
        return false;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = stream ? std::string(tmp && *tmp ? tmp : "/tmp") : d.folder;
    const std::string& extension = d.extension;
    const bool existed = d.existed;
    const struct stat& st = d.st;
    const FileKind kind = kindOf(path);
    QByteArray format;
    if (kind != FileKind::Tiff && image.model == ColorModel::CMYK) {
        error = "cannot write the image: CMYK images are written as TIFF only";
        return false;
    }
    if (kind == FileKind::Toolkit) {
        format = QByteArray::fromStdString(extension.empty() ? std::string() : extension.substr(1)).toLower();
        if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) {
            error = "cannot write the image: no writer for this file type";
            return false;
        }
    }
    auto stopped = [&](bool complete) { return options.proceed && !options.proceed(complete); };
    const std::string stem = folder + "/." + base;
    Temporary file;
    if (!(options.unnamedTemporary && file.openUnnamed(folder)) && !file.openNamed(stem, extension, error))
        return false;
    if (stopped(false)) {
        error = "interrupted";
        return false;
    }
    std::string why;
    if (!writeImageFile(file.access, kind, format, image, options, why)) {
        error = why.empty()                                                         ? "cannot write the image"
                : why == "interrupted" || why.rfind("cannot write the image", 0) == 0 ? why
                                                                                       : "cannot write the image: " + why;
        return false;
    }
    if (::fsync(file.fd) != 0) {
        error = systemError("writing to disk");
        return false;
    }
    HostImage check;
    std::string readError;
    std::vector<std::string> readWarnings;
    if (!readImageAs(file.access, kind == FileKind::Tiff, check, readError, readWarnings, false) ||
        check.width != image.width ||
        check.height != image.height) {
        error = "cannot write the image: the written file does not read back";
        return false;
    }
    if (stream) {
        if (stopped(true)) {
            error = "interrupted";
            return false;
        }
        return writeThrough(file.fd, path, error);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = existed ? (st.st_mode & 07777) : (0666 & ~mask);
    if (::fchmod(file.fd, mode) != 0) {
        error = systemError("setting the permissions");
        return false;
    }
    // The point of no return: after this the target gets the image.
    if (stopped(true)) {
        error = "interrupted";
        return false;
    }
    if (file.name.empty()) {
        // A new target takes the unnamed file's name at once; an existing one is replaced by
        // a rename, so that readers see the old file or the new one and never none.
        if (!existed && ::linkat(AT_FDCWD, file.access.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            syncFolder(folder);
            return true;
        }
        if (!existed && errno != EEXIST) {
            error = systemError("naming the file");
            return false;
        }
        for (int attempt = 0; attempt < 100 && file.name.empty(); ++attempt) {
            const std::string name = stem + TemporaryMark + randomLetters() + extension;
            if (::linkat(AT_FDCWD, file.access.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                file.name = name;
            else if (errno != EEXIST)
                break;
        }
        if (file.name.empty()) {
            error = systemError("naming the file");
            return false;
        }
    }
    if (::rename(file.name.c_str(), path.c_str()) != 0) {
        error = systemError("replacing the file");
        return false;
    }
    file.name.clear();
    syncFolder(folder);
    return true;
}

} // namespace

bool writeImage(const std::string& target, const HostImage& image, std::string& error, const WriteOptions& options)
{
    // An allocation that fails (a large image under a memory limit) ends the write with a
    // message; the temporary file goes with the unwinding, the target stays as it was.
    try {
        return writeImageChecked(target, image, error, options);
    } catch (const std::bad_alloc&) {
        error = "cannot write the image: not enough memory";
        return false;
    }
}

int removeLeftovers(const std::string& target)
{
    const std::string folder = destinationOf(target).folder;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    DIR* d = ::fdopendir(dir);
    if (!d) {
        ::close(dir);
        return 0;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d))
        if (isTemporaryName(e->d_name))
            names.push_back(e->d_name);
    int removed = 0;
    for (const std::string& name : names) {
        // Only our own regular files, and only when no live writer holds them.
        const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(dir, name.c_str(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(d);
    return removed;
}

} // namespace Nemro::HostApp
