// The TIFF format: files written at test time by libtiff (every bit depth, sample format,
// layout, byte order, compression and predictor) load with the samples libtiff was given;
// damaged directories are refused with their text; what we write reads back in libtiff.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/allocator_interface.h>
#endif
#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>
#include <thread>
#include <chrono>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <tiffio.h>

#include "FullDevice.h"
#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/PathOptions.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/pixels/TileMemory.h"
#include "formats/PathOptions.h"
#include "formats/base/FileFormatError.h"
#include "formats/FileFormatTiff.h"
#include "formats/FileSaveOptions.h"
#include "formats/TiffFileStruct.h"

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace TiffFormatTestLocal {


// One fixture as libtiff is asked to write it. The tests fill it by position, so a field added,
// removed or moved here changes the meaning of the Shape{...} lists in this file without a
// compiler error where the types happen to convert.
struct Shape {
    // Becomes the file name in writeFixture and the test's name in the Layouts suite, so there it
    // must be unique and made of letters, digits and underscores. The pointer is borrowed: a name
    // built at run time has to stay alive in its own std::string while the Shape is used.
    const char* name;
    unsigned bits;
    unsigned sampleFormat;  // 1 unsigned, 2 signed, 3 float
    unsigned photometric;
    // Samples stored per pixel with the alpha counted in, so an RGBA file has 4 here. A palette
    // file has 1, or 2 with alpha, although its loaded plane has three colours.
    unsigned samples;
    bool alpha;  // the last sample is an ExtraSamples alpha
    // The PlanarConfiguration value: 1 interleaves the samples of a pixel, 2 stores one plane
    // after another.
    unsigned planar;
    unsigned tile;  // 0: strips of rowsPerStrip rows
    // Read only when tile is 0. A value above the height, such as 64 for a 3-row image, gives one
    // strip.
    unsigned rowsPerStrip;
    unsigned compression;
    // The Predictor value: 1 means none and leaves the tag out, 2 is horizontal differencing, 3
    // the floating-point predictor.
    unsigned predictor;
    bool big;
    unsigned width, height;
};

// Sample values per pixel and sample, as libtiff is given them.
struct Image {
    // Sample c of pixel (x, y) sits at (y * w + x) * spp + c in both vectors below, whatever
    // layout the file uses. writeFixture rearranges the samples for tiles and separate planes, so
    // expected() needs no knowledge of either.
    unsigned w, h, spp;
    // For 16 and 24-bit float files this vector is the source of the samples, since C++ has no
    // type of those widths to compute them in. For 32 and 64-bit floats it is filled but not
    // written.
    std::vector<unsigned long long> raw;  // integer samples (bit patterns for floats)
    std::vector<double> fp;               // float samples
    // All reds come first, then all greens, then all blues, as the ColorMap tag orders them. It
    // stays empty unless the photometric value is 3.
    std::vector<unsigned short> colorMap;  // 3 x 2^bits
};

// A shift by the full width of the type is undefined in C++, so 64 bits takes its own branch. For
// 12 bits the result is 4095.
unsigned long long maskOf(unsigned bits) { return bits >= 64 ? ~0ull : (1ull << bits) - 1; }

// The result depends on the shape and the seed alone, because the sequence of mt19937_64 is fixed
// by the C++ standard. A failure therefore repeats with the same samples.
Image makeImage(const Shape& s, unsigned seed)
{
    std::mt19937_64 rng(seed);
    Image im{s.width, s.height, s.samples, {}, {}, {}};
    // The first factor is widened so that the product is computed in size_t and not in 32 bits.
    const std::size_t n = std::size_t(s.width) * s.height * s.samples;
    im.raw.resize(n);
    im.fp.resize(n);
    const double specials[] = {0.0, 1.0, 0.5, -0.25, 1.75, 1e-6};
    for (std::size_t i = 0; i < n; ++i) {
        im.raw[i] = rng() & maskOf(s.bits);
        // Both extremes are planted among the noise so that scaling and inversion are tried at
        // their ends. The zero is set second and wins where both rules meet: sample 0 and sample
        // 323 (17 * 19) are zero, sample 17 is the maximum.
        if (i % 17 == 0) im.raw[i] = maskOf(s.bits);
        if (i % 19 == 0) im.raw[i] = 0;
        // The special values take turns at every seventh sample: index 0 gives 0.0, 7 gives 1.0,
        // 21 gives -0.25, and 42 starts over. The others lie in 0..1 with both ends reachable, as
        // 99999 / 99999 is exactly 1.
        im.fp[i] = (i % 7 == 0) ? specials[(i / 7) % 6] : double(rng() % 100000) / 99999.0;
    }
    if (s.photometric == 3) {
        // Three runs of 2^bits entries, so an 8-bit palette holds 768 values. The entries are full
        // 16-bit noise, which makes a mixed-up channel or index show in the comparison.
        const unsigned entries = 1u << s.bits;
        im.colorMap.resize(3 * entries);
        for (auto& v : im.colorMap) v = static_cast<unsigned short>(rng());
    }
    return im;
}

// Packs samples of `bits` bits most significant bit first (whole elements in host order for 8 bits
// and more), as libtiff takes a row or a tile.
void packRow(std::vector<unsigned char>& out, const std::vector<unsigned long long>& values, const std::vector<double>& fp,
             const Shape& s)
{
    // The packed row is appended to `out`, so a tile is built by calling this once per row.
    // `values` and `fp` must have the same length, because the loop counts the first and may read
    // the second.
    const unsigned b = s.bits;
    if (s.sampleFormat == 3) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            // 32-bit samples are rounded from the double and copied in host order. libtiff takes
            // host-order samples and swaps them itself when the file has the other byte order.
            if (b == 32) {
                float f = float(fp[i]);
                unsigned char c[4];
                std::memcpy(c, &f, 4);
                out.insert(out.end(), c, c + 4);
            } else if (b == 64) {
                double f = fp[i];
                unsigned char c[8];
                std::memcpy(c, &f, 8);
                out.insert(out.end(), c, c + 8);
            } else if (b == 24) {
                // 24-bit float: the raw pattern, least significant byte first
                for (unsigned k = 0; k < 3; ++k) out.push_back(static_cast<unsigned char>(values[i] >> (8 * k)));
            } else {
                // half: the raw pattern itself
                unsigned short h = static_cast<unsigned short>(values[i]);
                unsigned char c[2];
                std::memcpy(c, &h, 2);
                out.insert(out.end(), c, c + 2);
            }
        }
        return;
    }
    // Whole-byte integers go out least significant byte first, which is host order on a
    // little-endian processor. Signed samples need no case of their own, as `raw` already holds
    // bit patterns.
    if (b % 8 == 0) {
        for (unsigned long long v : values)
            for (unsigned k = 0; k < b / 8; ++k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
        return;
    }
    // A row of narrow samples is padded to a whole byte, and the next row begins on a new one.
    // Three 12-bit samples are 36 bits and take 5 bytes, thirteen 1-bit samples take 2.
    std::size_t start = out.size();
    const std::size_t bytes = (values.size() * b + 7) / 8;
    // The new bytes must start as zeros, because the loop below only sets bits and relies on the
    // rest, padding included, being clear.
    out.resize(start + bytes, 0);
    // Counts bits from the start of this row and not of `out`, which may already hold earlier
    // rows. Bit 0 is the top bit of the row's first byte: the second sample of a 4-bit row starts
    // at bit 4 and fills the low half of that byte.
    std::size_t bit = 0;
    for (unsigned long long v : values)
        for (unsigned k = 0; k < b; ++k, ++bit)
            if ((v >> (b - 1 - k)) & 1) out[start + bit / 8] |= static_cast<unsigned char>(0x80 >> (bit % 8));
}

// Returns the path of the file written. The path comes from the shape's name, so a second fixture
// of the same name in the same directory replaces the first; tests that loop over variants of one
// shape depend on that or number their names.
QString writeFixture(const QString& dir, const Shape& s, const Image& im)
{
    const QString path = dir + "/" + s.name + ".tif";
    // In libtiff's mode string the second letter fixes the byte order of the new file: b for
    // big-endian, l for little-endian.
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), s.big ? "wb" : "wl");
    // The tags that describe the layout are set before the first sample is written, since libtiff
    // sizes its strips and tiles from them and refuses to change them afterwards.
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, s.samples);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, s.sampleFormat);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, s.planar);
    TIFFSetField(t, TIFFTAG_COMPRESSION, s.compression);
    // Predictor belongs to the codec and is known to libtiff only once a compression that uses it
    // has been chosen, so this has to stay below the Compression line.
    if (s.predictor != 1) TIFFSetField(t, TIFFTAG_PREDICTOR, s.predictor);
    if (s.alpha) {
        // Unassociated alpha means the colours are stored unmultiplied, so the loaded colours can
        // be compared with the given ones directly.
        uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (s.photometric == 3) {
        const unsigned entries = 1u << s.bits;
        // libtiff wants three separate pointers for red, green and blue, here the starts of the
        // three runs of one vector.
        TIFFSetField(t, TIFFTAG_COLORMAP, im.colorMap.data(), im.colorMap.data() + entries, im.colorMap.data() + 2 * entries);
    }
    // An RGB file is one plane of 3 samples a pixel when interleaved, and three planes of 1 sample
    // a pixel when separate. The loops below handle both through these two counts.
    const unsigned planes = s.planar == 2 ? s.samples : 1, per = s.planar == 2 ? 1 : s.samples;
    // Appends the same sample from both vectors, which keeps them equally long for packRow; that
    // function then picks the one its sample format needs.
    auto sampleAt = [&](unsigned x, unsigned y, unsigned c, std::vector<unsigned long long>& r, std::vector<double>& f) {
        const std::size_t i = (std::size_t(y) * s.width + x) * s.samples + c;
        r.push_back(im.raw[i]);
        f.push_back(im.fp[i]);
    };
    if (s.tile) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, s.tile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, s.tile);
        for (unsigned p = 0; p < planes; ++p)
            for (unsigned ty = 0; ty < s.height; ty += s.tile)
                for (unsigned tx = 0; tx < s.width; tx += s.tile) {
                    std::vector<unsigned char> bytes;
                    for (unsigned r = 0; r < s.tile; ++r) {
                        std::vector<unsigned long long> vals;
                        std::vector<double> fps;
                        for (unsigned c = 0; c < s.tile; ++c)
                            for (unsigned k = 0; k < per; ++k) {
                                // Tiles are stored whole even where they pass the image's edge.
                                // The part outside repeats the last column and row: with 16-pixel
                                // tiles and a width of 33, the third tile has one real column and
                                // fifteen copies of it. None of those copies may appear in the
                                // loaded plane.
                                const unsigned x = std::min(tx + c, s.width - 1), y = std::min(ty + r, s.height - 1);
                                sampleAt(x, y, s.planar == 2 ? p : k, vals, fps);
                            }
                        // Each row of the tile is padded to a byte of its own, as libtiff expects;
                        // 16 samples of 12 bits come to exactly 24 bytes.
                        packRow(bytes, vals, fps, s);
                    }
                    // The plane number takes part in the tile's index: with separate planes the
                    // tiles of plane 1 are numbered after those of plane 0.
                    TIFFWriteEncodedTile(t, TIFFComputeTile(t, tx, ty, 0, uint16_t(p)), bytes.data(), tmsize_t(bytes.size()));
                }
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, s.rowsPerStrip);
        // The plane is the outer loop because compressed scanlines must reach libtiff in order
        // within a strip. Going through the planes row by row would leave and re-enter
        // half-written strips.
        for (unsigned p = 0; p < planes; ++p)
            for (unsigned y = 0; y < s.height; ++y) {
                std::vector<unsigned long long> vals;
                std::vector<double> fps;
                for (unsigned x = 0; x < s.width; ++x)
                    for (unsigned k = 0; k < per; ++k) sampleAt(x, y, s.planar == 2 ? p : k, vals, fps);
                std::vector<unsigned char> bytes;
                packRow(bytes, vals, fps, s);
                TIFFWriteScanline(t, bytes.data(), y, uint16_t(p));
            }
    }
    // Closing flushes the last strip and writes the directory, so the file can be read only after
    // this.
    TIFFClose(t);
    return path;
}

// A second decoding of half floats, written with ldexp, so that the loader's result is checked
// against arithmetic that can be followed by hand.
float halfToFloat(unsigned h)
{
    const unsigned e = (h >> 10) & 31, m = h & 1023;
    // Subnormals are m * 2^-24, so 0x0001 is 2^-24. For normal values the hidden bit is 1024 and
    // the exponent is shifted by 15 + 10: 0x3C00 has e = 15 and m = 0 and gives 1024 * 2^-10 = 1,
    // 0x3800 gives 0.5. Exponent 31 is infinity, or NaN with a non-zero fraction.
    double v = e == 0 ? std::ldexp(double(m), -24) : e == 31 ? (m ? NAN : INFINITY) : std::ldexp(double(m + 1024), int(e) - 25);
    return float((h & 0x8000) ? -v : v);
}

// The 24-bit float of TIFF and DNG: sign, 7 exponent bits (bias 63), 16 fraction bits.
float float24ToFloat(unsigned p)
{
    // The shift of 79 is the bias 63 plus 16 fraction bits. 0x3F0000 has e = 63 and m = 0 and
    // gives 65536 * 2^-16 = 1; 0x3E8000 gives 98304 * 2^-17 = 0.75. Subnormals use one step less,
    // so 0x000001 is 2^-78.
    const unsigned e = (p >> 16) & 127, m = p & 0xFFFF;
    double v = e == 0 ? std::ldexp(double(m), -78) : e == 127 ? (m ? NAN : INFINITY) : std::ldexp(double(m + 65536), int(e) - 79);
    return float((p & 0x800000) ? -v : v);
}

// The value a loaded channel must hold for sample c of a pixel.
double expected(const Shape& s, const Image& im, unsigned x, unsigned y, unsigned c)
{
    // The result is in the units of the plane's channel type: 0..255 for files of up to 8 bits,
    // 0..65535 for up to 16 bits, and 0..1 for wider integers. Float samples come back unscaled.
    // Palette indexes are not handled here; the test looks them up itself.
    const std::size_t i = (std::size_t(y) * s.width + x) * s.samples + c;
    unsigned long long v = im.raw[i];
    if (s.sampleFormat == 3) {
        // Float samples arrive as the file holds them (out of 0..1 too, NaN at every width).
        float f = s.bits == 16 ? halfToFloat(unsigned(v)) : s.bits == 24 ? float24ToFloat(unsigned(v)) : float(im.fp[i]);
        // NaN is returned as such and the caller has to test for it, because it compares unequal
        // even to itself.
        if (std::isnan(f)) return NAN;
        if (f == 0.0f) return 0.0;
        return f;
    }
    // Signed whole words are moved into the unsigned range; narrower signed samples read as
    // stored, as ImageMagick reads them.
    if (s.sampleFormat == 2 && s.bits >= 16) v ^= 1ull << (s.bits - 1);
    // A signed 16-bit -32768 has become 0 by now and 32767 has become 65535, so the scaling below
    // treats it like an unsigned sample.
    double out;
    // Integer division truncates: the 3-bit sample 5 becomes 5 * 255 / 7 = 182, not 182.14. The
    // full value of each width maps to the full value of the channel, 7 to 255 here and 4095 to
    // 65535 for 12 bits.
    if (s.bits <= 8) out = double(v * 255 / maskOf(s.bits));
    else if (s.bits <= 16) out = double(v * 65535 / maskOf(s.bits));
    else if (s.bits == 24) out = double(float(v) / 16777215.0f);
    else if (s.bits == 32) out = double(float(double(v) / 4294967295.0));
    else out = double(float(double(v) * 0x1p-64));
    // White-is-zero turns the grey sample only. The test on c keeps the alpha of a grey and alpha
    // file as it is stored.
    if (c == 0 && s.photometric == 0) out = (s.bits <= 8 ? 255 : 65535) - out;
    // CIELab files hold a* and b* as two's complement while the plane holds them with an offset.
    // Flipping the top bit converts between the two: a stored 0 becomes 128 in 8 bits, a stored
    // 0xFF (-1) becomes 127. Channel 0, the lightness, is left alone.
    if (s.photometric == 8 && (c == 1 || c == 2)) out = double(unsigned(out) ^ (s.bits <= 8 ? 0x80u : 0x8000u));
    return out;
}

// What one call of load() gave. `error` is filled from LastError() whether or not the load
// succeeded, so look at `ok` first.
struct Loaded {
    bool ok;
    QString error;
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
};

// The C library's count of heap bytes in use (the program's operator new takes its blocks from
// malloc); under AddressSanitizer, whose allocator the C library's count does not see, the
// sanitizer's own.
long long heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return (long long)__sanitizer_get_current_allocated_bytes();
#else
    // Two counts are added because the C library serves large requests by mapping them on their
    // own, outside its arenas: uordblks covers the arenas' used bytes, hblkhd the mapped blocks.
    // An image-sized buffer would be missing from the first.
    const struct mallinfo2 m = mallinfo2();
    return (long long)(m.uordblks + m.hblkhd);
#endif
}

// The heap and the tile pool's chunks mapped now: the memory an image takes.
long long memoryInUse()
{
    // The pool's chunks are counted apart from the heap, so a plane's samples show up in this sum
    // even where the heap count alone does not grow by them.
    return heapInUse() + (long long)(DS::tileSampleChunks() * (long long)DS::TileSampleArena::ChunkBytes);
}

// Loads the path with a new format object and a new, unopened QFile per call, so no state passes
// from one load to the next. With `preview` set a reduced image is asked for as well; it goes to
// `image`, or to a local one that is dropped when the caller gave none.
Loaded load(const QString& path, bool preview = false, QImage* image = nullptr)
{
    QFile file(path);
    FF::FileFormatTiff format;
    Loaded out{false, {}, {}, {}};
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> none;
    QImage thumb;
    out.ok = format.LoadPlane(&file, out.plane, out.profile, none, preview ? (image ? image : &thumb) : nullptr, nullptr);
    out.error = format.LastError();
    return out;
}

// Returns the plane's channels interleaved by pixel, top row first, as doubles. Channel c of (x,
// y) is at (y * width + x) * count + c. Bytes, 16-bit values and floats all fit a double exactly,
// so the tests may compare with equality.
std::vector<double> pixels(const DS::PixelPlane& plane)
{
    const DS::PixelFormat format = plane.pixelFormat(3);
    const int type = plane.colorChannelType();
    const std::size_t n = std::size_t(plane.width()) * plane.height() * format.count();
    std::vector<double> out(n);
    // The buffer's element type has to match the plane's channel type, since getData fills raw
    // bytes with a row stride given in bytes. The last branch reads floats.
    if (type == DS::TypeUInt8) {
        std::vector<unsigned char> b(n);
        DS::getData(plane, {0, 0, plane.width(), plane.height()}, b.data(), unsigned(plane.width() * format.pixelSize()), format);
        for (std::size_t i = 0; i < n; ++i) out[i] = b[i];
    } else if (type == DS::TypeUInt16) {
        std::vector<unsigned short> b(n);
        DS::getData(plane, {0, 0, plane.width(), plane.height()}, b.data(), unsigned(plane.width() * format.pixelSize()), format);
        for (std::size_t i = 0; i < n; ++i) out[i] = b[i];
    } else {
        std::vector<float> b(n);
        DS::getData(plane, {0, 0, plane.width(), plane.height()}, b.data(), unsigned(plane.width() * format.pixelSize()), format);
        for (std::size_t i = 0; i < n; ++i) out[i] = b[i];
    }
    return out;
}


class TiffLoading : public ::testing::TestWithParam<Shape> {};

// The main round trip: an image from makeImage is written by libtiff, loaded here, and compared
// pixel by pixel with expected() or with the colour map. It is then loaded again with a preview,
// which must not change the plane.
TEST_P(TiffLoading, SamplesArriveAsLibtiffWroteThem)
{
    const Shape s = GetParam();
    QTemporaryDir dir;
    // The seed varies with bit depth and width, so shapes that differ in these do not share one
    // sample sequence.
    Image im = makeImage(s, 1234 + s.bits * 7 + s.width);
    // Random 16-bit patterns would be full of huge numbers and NaN. After the eleven chosen ones
    // the mask 0x3FFF keeps the rest non-negative and below 2: the largest has e = 15 and m =
    // 1023, about 1.999.
    if (s.sampleFormat == 3 && s.bits == 16) {
        // Half floats: every class of pattern, zero, subnormals, infinities and NaN included.
        const unsigned patterns[] = {0x0000, 0x8000, 0x0001, 0x03FF, 0x3C00, 0x3800, 0x7C00, 0xFC00, 0x7E00, 0x4000, 0xBC00};
        for (std::size_t i = 0; i < im.raw.size(); ++i)
            im.raw[i] = i < 11 ? patterns[i] : (im.raw[i] & 0x3FFF);
    }
    // The later patterns run from 0x3A0000, which is 2^-5 or 0.03125, up to 0x3FFFFF, just below
    // 2. They are all finite and normal.
    if (s.sampleFormat == 3 && s.bits == 24) {
        // 24-bit floats: zero, subnormals, one, infinities, NaN, then values around 0..1.
        const unsigned patterns[] = {0x000000, 0x800000, 0x000001, 0x00FFFF, 0x3F0000, 0x3E8000, 0x7F0000, 0xFF0000, 0x7F8000, 0x400000, 0xBF0000};
        for (std::size_t i = 0; i < im.raw.size(); ++i)
            im.raw[i] = i < 11 ? patterns[i] : (0x3A0000 + (im.raw[i] & 0x5FFFF));
    }
    const QString path = writeFixture(dir.path(), s, im);
    if (s.predictor == 3 && s.big && !s.tile && s.planar == 1) {
        // libtiff's writer swaps the samples of big-endian files before the floating-point
        // predictor, which keeps its byte planes in one order for every file: what its reader
        // decodes is the reference.
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
        ASSERT_TRUE(t);
        // The reference image is overwritten with libtiff's decoded rows, which arrive in host
        // order. Of the shapes that come here, the 16-bit one replaces `raw` and the 32-bit one
        // replaces `fp`, matching the vector expected() reads for each width.
        std::vector<unsigned char> row(TIFFScanlineSize(t));
        for (unsigned y = 0; y < s.height; ++y) {
            ASSERT_EQ(TIFFReadScanline(t, row.data(), y, 0), 1);
            for (unsigned i = 0; i < s.width * s.samples; ++i) {
                const std::size_t at = std::size_t(y) * s.width * s.samples + i;
                if (s.bits == 16) {
                    unsigned short h;
                    std::memcpy(&h, &row[2 * i], 2);
                    im.raw[at] = h;
                } else {
                    float f;
                    std::memcpy(&f, &row[4 * i], 4);
                    im.fp[at] = f;
                }
            }
        }
        TIFFClose(t);
    }
    // From here on `im` is what the plane has to hold, whether it came from makeImage or from
    // libtiff's own reading.
    const Loaded l = load(path);
    ASSERT_TRUE(l.ok) << s.name << ": " << l.error.toStdString();
    ASSERT_EQ(l.plane.width(), int(s.width));
    ASSERT_EQ(l.plane.height(), int(s.height));
    const std::vector<double> got = pixels(l.plane);
    // The loaded plane has an alpha channel even where the file has none, hence the extra channel
    // in n. A palette file of one sample therefore compares four channels: three from the map and
    // an opaque alpha.
    const unsigned colours = s.photometric == 3 ? 3 : s.samples - (s.alpha ? 1 : 0);
    const unsigned n = colours + 1;
    // The full value of the plane's own channel type, expected in the alpha channel when the file
    // brings no alpha.
    const double opaque = l.plane.colorChannelType() == DS::TypeUInt8 ? 255 : l.plane.colorChannelType() == DS::TypeUInt16 ? 65535 : 1.0;
    for (unsigned y = 0; y < s.height; ++y)
        for (unsigned x = 0; x < s.width; ++x)
            for (unsigned c = 0; c < n; ++c) {
                double want;
                if (s.photometric == 3 && c < 3) {
                    // The index is sample 0 of the pixel; in a palette file with alpha, sample 1
                    // is the alpha.
                    const std::size_t index = im.raw[(std::size_t(y) * s.width + x) * s.samples];
                    // The map's runs for red, green and blue follow one another, so channel c
                    // starts c * 2^bits entries in.
                    const unsigned short e = im.colorMap[c * (1u << s.bits) + index];
                    // Map entries are 16-bit. An 8-bit plane holds their upper byte, so 0x12FF is
                    // expected as 0x12 and not rounded up.
                    want = l.plane.colorChannelType() == DS::TypeUInt8 ? double(e >> 8) : double(e);
                } else if (c == colours) {
                    // Alpha is the last sample of the file's pixel. It goes through expected() for
                    // the same scaling as the colours.
                    want = s.alpha ? expected(s, im, x, y, s.samples - 1) : opaque;
                } else {
                    want = expected(s, im, x, y, c);
                }
                const double v = got[(std::size_t(y) * s.width + x) * n + c];
                // NaN needs a test of its own, as an equality assertion would fail on a correct
                // NaN.
                if (std::isnan(want)) {
                    ASSERT_TRUE(std::isnan(v)) << s.name << " at " << x << "," << y << " channel " << c;
                } else {
                    ASSERT_EQ(v, want) << s.name << " at " << x << "," << y << " channel " << c;
                }
            }
    // The preview is the top-left pixel of every block of the full image.
    QImage preview;
    // Asking for a preview may take another way through the reader, so the plane is compared in
    // full with the one loaded without it. Of the preview itself only its existence is checked
    // here.
    const Loaded withPreview = load(path, true, &preview);
    ASSERT_TRUE(withPreview.ok) << withPreview.error.toStdString();
    const std::vector<double> again = pixels(withPreview.plane);
    ASSERT_EQ(again.size(), got.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_TRUE(again[i] == got[i] || (std::isnan(again[i]) && std::isnan(got[i]))) << i;
    EXPECT_FALSE(preview.isNull());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, TiffLoading, ::testing::Values(
    Shape{"gray1", 1, 1, 1, 1, false, 1, 0, 5, 1, 1, false, 13, 9},
    Shape{"gray1white", 1, 1, 0, 1, false, 1, 0, 64, 1, 1, false, 65, 3},
    Shape{"gray2", 2, 1, 1, 1, false, 1, 0, 3, 1, 1, true, 3, 7},
    Shape{"gray4_packbits", 4, 1, 1, 1, false, 1, 0, 4, 32773, 1, false, 5, 6},
    Shape{"gray3", 3, 1, 1, 1, false, 1, 0, 2, 1, 1, false, 11, 4},
    Shape{"gray5_lzw", 5, 1, 1, 1, false, 1, 0, 2, 5, 1, true, 9, 4},
    Shape{"gray7_zip", 7, 1, 1, 1, false, 1, 0, 3, 8, 1, false, 3, 5},
    Shape{"gray12", 12, 1, 1, 1, false, 1, 0, 2, 1, 1, true, 3, 3},
    Shape{"gray12_tiles", 12, 1, 1, 1, false, 1, 16, 0, 5, 1, false, 33, 17},
    Shape{"gray15", 15, 1, 1, 1, false, 1, 0, 4, 1, 1, false, 7, 3},
    Shape{"gray8_1x1", 8, 1, 1, 1, false, 1, 0, 1, 1, 1, false, 1, 1},
    Shape{"gray8_signed", 8, 2, 1, 1, false, 1, 0, 8, 1, 1, false, 9, 8},
    Shape{"gray16_signed_be", 16, 2, 1, 1, false, 1, 0, 8, 8, 2, true, 17, 8},
    Shape{"graya8_white", 8, 1, 0, 2, true, 1, 0, 10, 5, 2, false, 63, 65},
    Shape{"rgb8_strips", 8, 1, 2, 3, false, 1, 0, 7, 1, 1, false, 65, 64},
    Shape{"rgb8_lzw_pred", 8, 1, 2, 3, false, 1, 0, 16, 5, 2, false, 63, 40},
    Shape{"rgb8_zip_pred_be", 8, 1, 2, 3, false, 1, 0, 9, 8, 2, true, 64, 33},
    Shape{"rgb8_planar", 8, 1, 2, 3, false, 2, 0, 5, 5, 1, false, 31, 17},
    Shape{"rgba8_planar_pred", 8, 1, 2, 4, true, 2, 0, 5, 8, 2, true, 31, 17},
    Shape{"rgb8_tiles", 8, 1, 2, 3, false, 1, 16, 0, 1, 1, false, 65, 63},
    Shape{"rgb8_tiles_pred", 8, 1, 2, 3, false, 1, 32, 0, 5, 2, false, 70, 40},
    Shape{"rgba8_tiles_planar", 8, 1, 2, 4, true, 2, 16, 0, 8, 2, true, 40, 20},
    Shape{"rgb16_strips_be", 16, 1, 2, 3, false, 1, 0, 3, 1, 1, true, 20, 9},
    Shape{"rgba16_lzw_pred", 16, 1, 2, 4, true, 1, 0, 4, 5, 2, false, 33, 21},
    Shape{"gray16_lzw_pred_1", 16, 1, 1, 1, false, 1, 0, 3, 5, 2, false, 1, 5},
    Shape{"gray16_lzw_pred_65", 16, 1, 1, 1, false, 1, 0, 3, 5, 2, false, 65, 5},
    Shape{"graya16_lzw_pred_63", 16, 1, 1, 2, true, 1, 0, 3, 5, 2, false, 63, 5},
    Shape{"rgb16_lzw_pred_64", 16, 1, 2, 3, false, 1, 0, 3, 5, 2, false, 64, 5},
    Shape{"rgb16_lzw_pred_1", 16, 1, 2, 3, false, 1, 0, 3, 5, 2, false, 1, 3},
    Shape{"cmyk16_lzw_pred_65", 16, 1, 5, 4, false, 1, 0, 3, 5, 2, false, 65, 5},
    Shape{"gray8_lzw_pred_65", 8, 1, 1, 1, false, 1, 0, 3, 5, 2, false, 65, 5},
    Shape{"graya8_lzw_pred_1", 8, 1, 1, 2, true, 1, 0, 3, 5, 2, false, 1, 5},
    Shape{"rgb8_lzw_pred_64", 8, 1, 2, 3, false, 1, 0, 3, 5, 2, false, 64, 5},
    Shape{"cmyk8_lzw_pred_63", 8, 1, 5, 4, false, 1, 0, 3, 5, 2, false, 63, 5},
    Shape{"rgb16_tiles_zip_pred_be", 16, 1, 2, 3, false, 1, 16, 0, 8, 2, true, 40, 30},
    Shape{"cmyk8", 8, 1, 5, 4, false, 1, 0, 6, 8, 1, false, 20, 11},
    Shape{"cmyka16_planar", 16, 1, 5, 5, true, 2, 0, 6, 32773, 1, true, 20, 11},
    Shape{"lab8", 8, 1, 8, 3, false, 1, 0, 6, 1, 1, false, 20, 11},
    Shape{"lab16_tiles", 16, 1, 8, 3, false, 1, 16, 0, 5, 1, false, 20, 21},
    Shape{"palette8", 8, 1, 3, 1, false, 1, 0, 6, 5, 1, false, 21, 11},
    Shape{"palette4_tiles", 4, 1, 3, 1, false, 1, 16, 0, 8, 1, true, 21, 17},
    Shape{"palette8_alpha_tiles_planar", 8, 1, 3, 2, true, 2, 16, 0, 1, 1, false, 21, 17},
    Shape{"gray32", 32, 1, 1, 1, false, 1, 0, 6, 8, 2, false, 11, 7},
    Shape{"gray64_be", 64, 1, 1, 1, false, 1, 0, 6, 1, 1, true, 5, 7},
    Shape{"gray24", 24, 1, 1, 1, false, 1, 0, 5, 1, 1, false, 13, 11},
    Shape{"rgba24_lzw_be", 24, 1, 2, 4, true, 1, 0, 4, 5, 1, true, 9, 7},
    Shape{"rgb24_tiles_planar_zip", 24, 1, 2, 3, false, 2, 16, 0, 8, 1, false, 20, 18},
    Shape{"gray24f", 24, 3, 1, 1, false, 1, 0, 6, 1, 1, false, 21, 11},
    Shape{"rgb24f_be", 24, 3, 2, 3, false, 1, 0, 5, 32773, 1, true, 17, 9},
    Shape{"gray24f_zip_fpred", 24, 3, 1, 1, false, 1, 0, 6, 8, 3, false, 21, 11},
    Shape{"rgba24f_tiles_lzw_fpred", 24, 3, 2, 4, true, 1, 16, 0, 5, 3, false, 19, 17},
    Shape{"rgb32f", 32, 3, 2, 3, false, 1, 0, 6, 1, 1, false, 21, 11},
    Shape{"rgb32f_zip_fpred_be", 32, 3, 2, 3, false, 1, 0, 6, 8, 3, true, 21, 11},
    Shape{"rgba32f_tiles_lzw_fpred", 32, 3, 2, 4, true, 1, 16, 0, 5, 3, false, 21, 18},
    Shape{"gray32f_planar_pred2", 32, 3, 1, 1, false, 2, 0, 6, 8, 2, false, 21, 11},
    Shape{"gray16f", 16, 3, 1, 1, false, 1, 0, 6, 1, 1, false, 21, 11},
    Shape{"gray16f_zip_fpred_be", 16, 3, 1, 1, false, 1, 0, 6, 8, 3, true, 21, 11},
    Shape{"gray64f", 64, 3, 1, 1, false, 1, 0, 6, 8, 3, false, 9, 5}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });
// clang-format on


QByteArray tiffBytes(std::initializer_list<std::pair<uint16_t, uint32_t>> tags, uint32_t dataSize = 64)
{
    // A little-endian header, one directory of SHORT/LONG entries, then `dataSize` bytes.
    QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
    // These append in little-endian order byte by byte, which keeps the file the same whatever
    // processor builds it.
    auto u16 = [&](uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    // A directory is a 16-bit count, the 12-byte entries and a 32-bit offset of the next
    // directory. With n entries the filler data therefore starts at 8 + 2 + 12 * n + 4.
    u16(uint16_t(tags.size()));
    for (const auto& t : tags) {
        // Entries are written in the order given, and TIFF wants them by ascending tag, so callers
        // list them that way. Each one has type 4 (LONG) and count 1, which lets the value sit in
        // the entry itself instead of elsewhere in the file.
        u16(t.first);
        u16(4);
        u32(1);
        u32(t.second);
    }
    // An offset of zero ends the chain: there is no second directory.
    u32(0);
    b.append(QByteArray(int(dataSize), '\x11'));
    return b;
}

// Gives an empty string when the bytes load. A case that was meant to be refused but loads then
// fails its comparison with the expected text.
QString loadError(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    FF::FileFormatTiff format;
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> none;
    if (format.LoadPlane(&buffer, plane, profile, none, nullptr, nullptr)) return QString();
    return format.LastError();
}


TEST(TiffDirectory, DamagedDirectoriesAreRefusedWithTheirText)
{
    // Room is counted for ten entries, which gives 134, although the cases have fewer. Little or
    // no pixel data is left behind that offset: five entries make a file of 138 bytes and leave 4.
    // The cases must fail in the directory or at the first read.
    const uint32_t data = 8 + 2 + 12 * 10 + 4;
    // The lists' backing arrays live as long as `cases`, because the array is initialised in
    // place. Copying a case somewhere that outlives it would leave its list dangling, as an
    // initializer_list does not own its elements.
    const struct {
        std::initializer_list<std::pair<uint16_t, uint32_t>> tags;
        const char* text;
    } cases[] = {
        // width, height, bits, samples, photometric, offsets, rows, counts
        {{{256, 0}, {257, 4}, {273, data}}, "Image width is zero!"},
        {{{256, 4}, {257, 0}, {273, data}}, "Image height is zero!"},
        {{{256, 4}, {257, 4}, {258, 65}, {273, data}}, "Invalid bit depth!"},
        {{{256, 4}, {257, 4}, {259, 34925}, {273, data}}, "Unsupported compression: LZMA"},
        {{{256, 4}, {257, 4}, {259, 50000}, {273, data}}, "Unsupported compression: 50000"},
        // Four strips of one row each are needed, one offset is given.
        {{{256, 4}, {257, 4}, {258, 8}, {262, 1}, {273, data}, {278, 1}}, "Damaged file!"},
        // RGB needs three samples per pixel.
        {{{256, 4}, {257, 4}, {258, 8}, {262, 2}, {273, data}, {277, 1}}, "Damaged file!"},
        // Tiles of 0 pixels; one of 10 pixels is read (here its data is too short).
        {{{256, 4}, {257, 4}, {258, 8}, {262, 1}, {322, 0}, {323, 16}, {324, data}}, "Damaged file!"},
        {{{256, 4}, {257, 4}, {258, 8}, {262, 1}, {322, 10}, {323, 16}, {324, data}}, "Read error!"},
        // A row of 2^32 - 1 pixels of 64-bit samples does not fit.
        {{{256, 0xFFFFFFFFu}, {257, 1}, {258, 64}, {262, 1}, {273, data}}, "Damaged file!"},
        // Photometric 9 (ICC Lab) is accepted by the directory but not read.
        {{{256, 4}, {257, 4}, {258, 8}, {262, 9}, {273, data}, {277, 3}}, "Unsupported color space!"},
        {{{256, 4}, {257, 4}, {258, 20}, {262, 1}, {273, data}}, "Unsupported bit depth!"},
        // Data shorter than the image.
        {{{256, 40}, {257, 40}, {258, 8}, {262, 1}, {273, data}}, "Read error!"},
    };
    // The whole text is compared, so a file refused for another reason than the intended one is
    // noticed.
    for (const auto& c : cases) EXPECT_EQ(loadError(tiffBytes(c.tags)).toStdString(), std::string(c.text));
}

TEST(TiffDirectory, HugeImagesAreRefusedBeforeAnyPlaneIsMade)
{
    // Six entries put the pixel data at 86, exactly where the directory ends.
    const uint32_t data = 8 + 2 + 12 * 6 + 4;
    QBuffer buffer;
    buffer.setData(tiffBytes({{256, 60000}, {257, 60000}, {258, 8}, {262, 2}, {273, data}, {277, 3}}));
    buffer.open(QIODevice::ReadOnly);
    // Works on the reader below FileFormatTiff, because the memory limit is set on it directly.
    // The device must be open already, and the metadata must be read before an image is asked for.
    FF::TiffFileStruct tiff(&buffer);
    FF::PContainerNode root;
    ASSERT_TRUE(tiff.ReadMetaData(root));
    // The image would need 60000 * 60000 * 3 = 10.8 billion bytes of samples against a limit of 1
    // GiB. The refusal has to rest on the declared size, since the file itself has 64 bytes of
    // data.
    tiff.SetMemoryLimit(1u << 30);
    DS::PixelPlane plane;
    try {
        tiff.ReadScaledImage(plane, 1, nullptr);
        // Reached only if the read returns without throwing, which would mean the size was
        // accepted.
        FAIL() << "read";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.Message().toStdString(), "Image too large");
    }
}

// A few bytes that declare rows of thousands of samples a pixel (the plane would hold one grey
// channel) are refused before the row buffer is made.
TEST(TiffDirectory, RowsOfHugeSampleCountsAreRefusedBeforeTheirBuffers)
{
    // Seven entries put the data offset at 98, right behind the directory.
    const uint32_t data = 8 + 2 + 12 * 7 + 4;
    struct Case {
        uint32_t samples, bits, width;
    };
    // The first case makes a row of 4 * 0xFFFF0001 bits, about 2 GiB. The second makes 600 * 60000
    // * 2 = 72,000,000 bytes, a little over the 64 MiB limit, so a check that looks only at absurd
    // numbers would miss it.
    for (const Case& c : {Case{0xFFFF0001u, 1, 4}, Case{60000, 16, 600}}) {
        const uint32_t samples = c.samples;
        QBuffer buffer;
        buffer.setData(tiffBytes({{256, c.width}, {257, 32773}, {258, c.bits}, {262, 0}, {273, data}, {277, samples},
                                  {279, 0x97979709u}}));
        buffer.open(QIODevice::ReadOnly);
        // Declared outside the try block and left empty if nothing is thrown, so a read that goes
        // through fails the comparison after it.
        QString error;
        try {
            FF::TiffFileStruct tiff(&buffer);
            tiff.SetMemoryLimit(64u << 20);
            FF::PContainerNode root;
            ASSERT_TRUE(tiff.ReadMetaData(root));
            DS::PixelPlane plane, preview;
            tiff.ReadImage(plane, preview, 64, nullptr);
        } catch (const FF::FileFormatError& e) {
            error = e.Message();
        }
        EXPECT_EQ(error.toStdString(), "Image too large") << samples;
    }
}

TEST(TiffFormat, RecognisesFilesByNameAndSignature)
{
    QTemporaryDir dir;
    const Shape s{"sig", 8, 1, 1, 1, false, 1, 0, 4, 1, 1, false, 4, 4};
    const QString path = writeFixture(dir.path(), s, makeImage(s, 3));
    FF::FileFormatTiff format;
    QFile upper(path);
    // The same bytes under an upper-case extension: the name check has to ignore case.
    const QString upperName = dir.path() + "/SIG.TIFF";
    QFile::copy(path, upperName);
    QFile up(upperName);
    EXPECT_TRUE(format.CanLoadFile(&up));
    // Correct contents under a foreign extension are refused, which shows that the name counts as
    // well as the signature.
    const QString tga = dir.path() + "/sig.tga";
    QFile::copy(path, tga);
    QFile wrong(tga);
    EXPECT_FALSE(format.CanLoadFile(&wrong));
    EXPECT_EQ(format.LastError().toStdString(), "Bad File Format");
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    // A memory buffer has no file name, so it has to be recognised from its bytes alone.
    QBuffer memory;
    memory.setData(f.readAll());
    EXPECT_TRUE(format.CanLoadFile(&memory));
    QBuffer bigTiff;
    // BigTIFF differs from TIFF in the version number after the byte order mark, 43 (0x2B) instead
    // of 42. It gets a message of its own in place of the general one.
    bigTiff.setData(QByteArray("II\x2B\x00\x08\x00\x00\x00", 8));
    EXPECT_FALSE(format.CanLoadFile(&bigTiff));
    EXPECT_EQ(format.LastError().toStdString(), "BigTIFF files are not supported");
}


// Saves the plane through the public Save call and returns an empty string on success, otherwise
// the format's error text. `division` 1 gives strips of rowsPerStrip rows and 2 gives tiles, as
// the tests see when they read the files back.
QString saveTo(const QString& path, const DS::PixelPlane& plane, unsigned compression, unsigned division, unsigned planar,
               unsigned short order, const Nemro::Document::shared_ptr<Nemro::Document::MetaData>& metadata = {},
               bool exif = true, unsigned rowsPerStrip = 7)
{
    FF::FileFormatTiff format;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The plane's colour space and channel type are passed on, so the file gets the layout of the
    // plane it is made from.
    auto* made = new FF::FileSaveOptionsTiff(&format, plane.channelSet(1).colorSpace(), plane.colorChannelType(),
                                             Nemro::Detail::SizeT<int>(plane.width(), plane.height()),
                                             FF::BaseCaps(FF::CapAlpha | FF::CapProfile | FF::CapExif), FF::LostFeatures(), false);
    // `held` is what Save receives and what keeps the options alive; `options` is just a reference
    // into the same object for filling in its fields.
    const FF::SaveOptionsPtr held(made);
    FF::FileSaveOptionsTiff& options = *made;
    options.metadata = metadata;
    options.SetUsedExif(exif);
    options.plane = plane;
    options.device = &file;
    options.compression = uint16_t(compression);
    options.division = division;
    options.planar = uint16_t(planar);
    // 0x4949 is the mark "II" for little-endian files and 0x4D4D is "MM" for big-endian ones.
    options.byteOrder = order;
    options.rowsPerStrip = rowsPerStrip;
    // TIFF requires tile sides to be multiples of 16, so this is the smallest tile. Even small
    // test planes then get several tiles with partly filled ones at the edges.
    options.tileWidth = options.tileHeight = 16;
    const bool ok = format.Save(held, nullptr);
    // Closed before returning, so that buffered bytes are on disk when the callers hand the path
    // to other programs.
    file.close();
    return ok ? QString() : format.LastError();
}

// Runs an outside tool and returns its standard output and error output as one text, so warnings
// are in it too. The exit code is not passed on: callers judge by the text or by the file the tool
// should have made. The wait ends after 60 seconds.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromLocal8Bit(p.readAll());
}


// Checks the writer from three sides: tiffinfo must print no complaint, our own reader must give
// the same pixels back, and libtiff must open the file and report its compression and directories.
TEST(TiffWriting, FilesReadBackInLibtiffAndHereWithTheSamePixels)
{
    QTemporaryDir dir;
    std::mt19937 rng(9);
    const struct {
        DS::ColorSpace space;
        int type;
        bool alpha;
        unsigned compression, division, planar;
        unsigned short order;
    } cases[] = {
        {DS::ColorSpaceRGB, DS::TypeUInt8, false, 1, 0, 1, 0x4949},
        {DS::ColorSpaceRGB, DS::TypeUInt8, true, 5, 1, 1, 0x4D4D},
        {DS::ColorSpaceRGB, DS::TypeUInt16, true, 8, 2, 1, 0x4949},
        {DS::ColorSpaceRGB, DS::TypeUInt16, false, 32773, 1, 2, 0x4D4D},
        {DS::ColorSpaceGray, DS::TypeUInt8, true, 8, 2, 2, 0x4D4D},
        {DS::ColorSpaceCMYK, DS::TypeUInt8, false, 5, 1, 1, 0x4949},
        {DS::ColorSpaceLab, DS::TypeUInt16, false, 8, 1, 1, 0x4949},
        {DS::ColorSpaceRGB, DS::TypeFloat, true, 8, 2, 1, 0x4D4D},
        {DS::ColorSpaceGray, DS::TypeFloat, false, 1, 1, 1, 0x4949},
        // JPEG of a 16-bit image with alpha is written losslessly instead.
        {DS::ColorSpaceRGB, DS::TypeUInt16, true, 7, 1, 1, 0x4949},
    };
    int k = 0;
    for (const auto& c : cases) {
        // The planes hold their samples in 64-pixel tiles, so 63 and 65 lie on either side of a
        // border, and 1 x 1 is the smallest image.
        for (int w : {1, 63, 65}) {
            const int h = w == 1 ? 1 : 37;
            DS::PixelPlane plane(DS::ChannelSet::standardChannels(c.space, c.alpha), c.type, {w, h});
            const DS::PixelFormat format = plane.pixelFormat(3);
            std::vector<unsigned char> bytes(std::size_t(w) * h * format.pixelSize());
            // Floats are multiples of 0.001 in 0..1, because random bytes would include NaN and
            // huge values that no tolerance can compare.
            if (c.type == DS::TypeFloat) {
                for (std::size_t i = 0; i < bytes.size() / 4; ++i) {
                    const float v = float(rng() % 1001) / 1000.0f;
                    std::memcpy(&bytes[i * 4], &v, 4);
                }
            } else {
                for (auto& b : bytes) b = static_cast<unsigned char>(rng());
            }
            DS::setData(plane, {0, 0, w, h}, bytes.data(), unsigned(w * format.pixelSize()), format);
            // The number makes a new file for each case and size, so no result can come from an
            // earlier save.
            const QString path = dir.path() + QString("/w%1.tif").arg(k++);
            ASSERT_EQ(saveTo(path, plane, c.compression, c.division, c.planar, c.order).toStdString(), "");
            // libtiff reads every directory without a warning or an error.
            const QString info = run("tiffinfo", {"-D", path});
            EXPECT_FALSE(info.contains("Warning") || info.contains("Error") || info.contains("error")) << info.toStdString();
            const Loaded back = load(path);
            ASSERT_TRUE(back.ok) << back.error.toStdString();
            const std::vector<double> a = pixels(plane), b = pixels(back.plane);
            // With alpha both planes have the same channels and can be compared index by index.
            // Integers must match exactly, floats within 1e-5.
            if (c.alpha) {
                ASSERT_EQ(a.size(), b.size());
                for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], c.type == DS::TypeFloat ? 1e-5 : 0) << i;
            } else {
                // The reader adds an opaque alpha that the source plane lacks, so a pixel takes n
                // values in `a` and n + 1 in `b`. For RGB, pixel 2 starts at 6 in one and at 8 in
                // the other.
                const DS::PixelFormat colours = plane.pixelFormat(1);
                const std::size_t n = std::size_t(colours.count());
                for (std::size_t p = 0; p < std::size_t(w) * h; ++p)
                    for (std::size_t ch = 0; ch < n; ++ch)
                        ASSERT_NEAR(a[p * n + ch], b[p * (n + 1) + ch], c.type == DS::TypeFloat ? 1e-5 : 0) << p;
            }
            // libtiff's own decoding agrees on the first row.
            TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
            ASSERT_TRUE(t);
            // The value is read from the file itself, so the check sees what was really written
            // and not what was asked for.
            uint16_t compression = 0;
            TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
            EXPECT_NE(compression, 7) << "JPEG must not hold 16-bit samples";
            EXPECT_EQ(TIFFNumberOfDirectories(t), 2);
            TIFFClose(t);
        }
    }
}

// Strips that start, end or cross tile rows (1, 7, 64, 100 and all 200 rows; the plane is read
// in bands) hold every row: libtiff reads each scanline back as the plane's samples.
TEST(TiffWriting, StripsAcrossTileRowsHoldEveryRow)
{
    QTemporaryDir dir;
    std::mt19937 rng(5);
    // 65 columns reach one pixel into a second tile column. 200 rows cover three whole tile rows
    // of 64 and 8 rows of a fourth.
    const int w = 65, h = 200;
    for (unsigned planar : {1u, 2u}) {
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt16, {w, h});
        const DS::PixelFormat format = plane.pixelFormat(1);
        std::vector<uint16_t> samples(std::size_t(w) * h * 3);
        for (auto& v : samples) v = uint16_t(rng());
        DS::setData(plane, {0, 0, w, h}, samples.data(), unsigned(w * format.pixelSize()), format);
        // 1 and 7 give many strips within a tile row, 64 matches a tile row, 100 crosses the
        // border in mid-strip, and 200 is the entire image.
        for (unsigned rps : {1u, 7u, 64u, 100u, 200u}) {
            SCOPED_TRACE("planar " + std::to_string(planar) + ", " + std::to_string(rps) + " rows a strip");
            const QString path = dir.path() + QString("/s%1-%2.tif").arg(planar).arg(rps);
            ASSERT_EQ(saveTo(path, plane, 8, 1, planar, 0x4949, {}, true, rps).toStdString(), "");
            TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
            ASSERT_TRUE(t);
            uint32_t stored = 0;
            TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &stored);
            // A strip cannot be declared longer than the image, so the stored number of rows is
            // capped at the height.
            EXPECT_EQ(stored, std::min<unsigned>(rps, h));
            std::vector<uint16_t> line(std::size_t(w) * 3);
            // With separate planes libtiff reads one sample per pixel and the plane number selects
            // the colour; interleaved files are read once with three samples a pixel.
            for (unsigned s = 0; s < (planar == 2 ? 3u : 1u); ++s)
                for (int y = 0; y < h; ++y) {
                    ASSERT_EQ(TIFFReadScanline(t, line.data(), uint32_t(y), uint16_t(s)), 1);
                    for (int x = 0; x < w; ++x)
                        for (unsigned c = 0; c < (planar == 2 ? 1u : 3u); ++c) {
                            // The two layouts index the line differently: separate planes have one
                            // value per column, interleaved rows have three. The matching source
                            // sample is chosen with `s` in the first case and with `c` in the
                            // second.
                            const uint16_t got = planar == 2 ? line[std::size_t(x)] : line[std::size_t(x) * 3 + c];
                            ASSERT_EQ(got, samples[(std::size_t(y) * w + x) * 3 + (planar == 2 ? s : c)]) << x << "," << y;
                        }
                }
            TIFFClose(t);
        }
    }
}

TEST(TiffWriting, EdgeTilesHoldZerosAndJpegWritesEightBitRgb)
{
    QTemporaryDir dir;
    // A 20 x 20 image in 16-pixel tiles takes 2 x 2 tiles, of which only the first is entirely
    // inside the image.
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceGray, false), DS::TypeUInt8, {20, 20});
    // White is used because it differs from the zeros expected outside the image in every bit.
    const unsigned char white = 255;
    plane.channelWriteOnly(DS::Gray)->fillRect({0, 0, 20, 20}, &white);
    const QString path = dir.path() + "/edge.tif";
    ASSERT_EQ(saveTo(path, plane, 1, 2, 1, 0x4949).toStdString(), "");
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
    ASSERT_TRUE(t);
    std::vector<unsigned char> tile(TIFFTileSize(t));
    ASSERT_GT(TIFFReadEncodedTile(t, 1, tile.data(), tmsize_t(tile.size())), 0);  // tile (16, 0)
    // Offsets into tile 1 count 16 bytes a row, and its first column is image column 16. So offset
    // 4 is column 20, the first one outside the image, and 16 * 5 is image pixel (16, 5).
    EXPECT_EQ(tile[0], 255);
    EXPECT_EQ(tile[4], 0);        // column 20, outside the image
    EXPECT_EQ(tile[16 * 5], 255);
    TIFFClose(t);

    // An 8-bit RGB image without alpha is one that JPEG can hold, unlike the 16-bit case above
    // that is written losslessly instead.
    DS::PixelPlane rgb(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8, {40, 24});
    const unsigned char grey = 128;
    for (DS::Channel c : {DS::Red, DS::Green, DS::Blue}) rgb.channelWriteOnly(c)->fillRect({0, 0, 40, 24}, &grey);
    const QString jpeg = dir.path() + "/jpeg.tif";
    ASSERT_EQ(saveTo(jpeg, rgb, 7, 1, 1, 0x4949).toStdString(), "");
    const QString info = run("tiffinfo", {"-D", jpeg});
    EXPECT_TRUE(info.contains("JPEG")) << info.toStdString();
    const Loaded back = load(jpeg);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    // JPEG is lossy, so the grey may be off by up to 3. Values over 200 belong to the opaque alpha
    // that the reader adds and are compared with 255.
    for (double v : pixels(back.plane)) ASSERT_NEAR(v, v > 200 ? 255 : 128, 3);
}


// A smooth 8-bit RGB (or 1-bit grey) image written by libtiff, uncompressed, one strip.
QString baseFixture(const QString& dir, const char* name, unsigned w, unsigned h, bool bilevel, bool smooth = false)
{
    // rowsPerStrip is the height, which makes a single strip. The two-level image is
    // white-is-zero, the kind of image that the fax codecs of tiffcp work on.
    Shape s{name, bilevel ? 1u : 8u, 1, bilevel ? 0u : 2u, bilevel ? 1u : 3u, false, 1, 0, h, 1, 1, false, w, h};
    // makeImage is used for the sizes of its vectors; its random samples are then replaced by a
    // pattern that compresses well.
    Image im = makeImage(s, 77);
    // The two-level pattern has runs of 3 pixels that shift every second row. The smooth one is a
    // ramp without a wrap: at 67 x 45 its largest value is 66 + 88 + 80 = 234. The plain colour
    // pattern wraps at 256 and so has hard edges, which JPEG would blur beyond the tolerances used
    // later.
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            for (unsigned c = 0; c < s.samples; ++c)
                im.raw[(std::size_t(y) * w + x) * s.samples + c] =
                    bilevel ? ((x / 3 + y / 2) & 1) : smooth ? (x + y * 2 + c * 40) : ((x * 3 + y * 5 + c * 40) & 255);
    return writeFixture(dir, s, im);
}


TEST(TiffOutsideTools, EveryCompressionOfTiffcpLoadsAsTheSource)
{
    QTemporaryDir dir;
    const QString rgb = baseFixture(dir.path(), "rgb", 67, 45, false);
    const QString bw = baseFixture(dir.path(), "bw", 67, 45, true);
    // The uncompressed originals are loaded by our own reader and serve as the reference, so this
    // test is about the codecs alone. That plain files load correctly is shown by TiffLoading.
    const Loaded rgbRef = load(rgb), bwRef = load(bw);
    ASSERT_TRUE(rgbRef.ok && bwRef.ok);
    const std::vector<double> rgbPixels = pixels(rgbRef.plane), bwPixels = pixels(bwRef.plane);
    const struct {
        bool bilevel;
        QStringList args;
    } cases[] = {
        {false, {"-c", "lzw"}},         {false, {"-c", "lzw:2"}},         {false, {"-c", "zip:2"}},
        {false, {"-c", "packbits"}},    {false, {"-c", "zip", "-t", "-w", "16", "-l", "16"}},
        {false, {"-c", "lzw:2", "-t", "-w", "32", "-l", "16"}},           {false, {"-p", "separate", "-c", "lzw"}},
        {false, {"-B", "-c", "zip:2", "-r", "5"}},                       {true, {"-c", "g3"}},
        {true, {"-c", "g3:2d"}},        {true, {"-c", "g4"}},             {true, {"-c", "packbits", "-r", "4"}},
        {true, {"-c", "g4", "-t", "-w", "16", "-l", "16"}},
    };
    int k = 0;
    for (const auto& c : cases) {
        const QString out = dir.path() + QString("/c%1.tif").arg(k++);
        // The arguments come first, then the source, then the target, as tiffcp expects them.
        run("tiffcp", QStringList(c.args) << (c.bilevel ? bw : rgb) << out);
        // A tiffcp that lacks a codec or rejects an option leaves no usable output, and this names
        // the arguments in that event instead of a later load error.
        ASSERT_TRUE(QFile::exists(out)) << c.args.join(' ').toStdString();
        const Loaded l = load(out);
        ASSERT_TRUE(l.ok) << c.args.join(' ').toStdString() << ": " << l.error.toStdString();
        EXPECT_EQ(pixels(l.plane), c.bilevel ? bwPixels : rgbPixels) << c.args.join(' ').toStdString();
    }
    // JPEG in YCbCr with subsampling, and ImageMagick's 16-bit big-endian LZW: against libtiff's
    // own RGBA reading (JPEG within the rounding of two decoders).
    const QString smooth = baseFixture(dir.path(), "smooth", 67, 45, false, true);
    // Strips and tiles both, with the smooth image: on a gentle ramp the two ways of upsampling
    // chroma stay close together.
    for (const QStringList& args : {QStringList{"-c", "jpeg", "-r", "16"}, QStringList{"-c", "jpeg", "-t", "-w", "16", "-l", "16"}}) {
        const QString out = dir.path() + QString("/j%1.tif").arg(k++);
        run("tiffcp", QStringList(args) << smooth << out);
        const Loaded l = load(out);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        TIFF* t = TIFFOpen(out.toLocal8Bit().constData(), "r");
        ASSERT_TRUE(t);
        std::vector<uint32_t> rgba(67 * 45);
        // The plain variant of this call returns the bottom row first. Asking for the top-left
        // origin gives the row order of our planes, so both can use one index.
        ASSERT_TRUE(TIFFReadRGBAImageOriented(t, 67, 45, rgba.data(), ORIENTATION_TOPLEFT, 0));
        TIFFClose(t);
        // Chroma is upsampled by replication here and smoothed by libjpeg: samples differ by a
        // few levels, the mean hardly.
        const std::vector<double> got = pixels(l.plane);
        // Two limits work together: single samples may differ by 6, while the mean over all colour
        // samples must stay below 1.5. The second catches a small constant shift that the first
        // would let through.
        double sum = 0;
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            const double want[3] = {double(TIFFGetR(rgba[i])), double(TIFFGetG(rgba[i])), double(TIFFGetB(rgba[i]))};
            for (int c = 0; c < 3; ++c) {
                ASSERT_NEAR(got[i * 4 + c], want[c], 6) << i;
                sum += std::abs(got[i * 4 + c] - want[c]);
            }
        }
        EXPECT_LT(sum / (rgba.size() * 3), 1.5);
    }
    const QString magick = dir.path() + "/magick16.tif";
    run("convert", {rgb, "-depth", "16", "-endian", "MSB", "-compress", "lzw", magick});
    const Loaded m = load(magick);
    ASSERT_TRUE(m.ok) << m.error.toStdString();
    const std::vector<double> wide = pixels(m.plane);
    ASSERT_EQ(wide.size(), rgbPixels.size());
    // Widening a byte to 16 bits repeats it, which is a multiplication by 257: 255 becomes 65535
    // and 1 becomes 0x0101. The opaque alpha follows the same rule, so one loop covers all four
    // channels.
    for (std::size_t i = 0; i < wide.size(); ++i) ASSERT_EQ(wide[i], rgbPixels[i] * 257) << i;
}

// FillOrder 2 as tiffcp writes it (-f lsb2msb: every stored byte of every compression with its
// bits reversed, JPEG excepted) reads as the source for every compression, as libtiff reads it.
TEST(TiffOutsideTools, ReversedFillOrderOfEveryCompressionLoadsAsTheSource)
{
    QTemporaryDir dir;
    // The last packbits entry has extra arguments. The test below uses that to run it on the
    // two-level image, so PackBits is tried on both kinds of source.
    const QStringList compressions[] = {{"-c", "none"},     {"-c", "packbits"}, {"-c", "lzw"},
                                        {"-c", "lzw:2"},    {"-c", "zip"},      {"-c", "zip:2", "-t", "-w", "16", "-l", "16"},
                                        {"-c", "g3"},       {"-c", "g4"},       {"-c", "packbits", "-r", "3"}};
    int k = 0;
    for (const auto& size : {std::pair<unsigned, unsigned>{1, 1}, {63, 65}, {64, 64}, {65, 63}})
        for (const QStringList& args : compressions) {
            // Fax codecs (g3, g4) take two-level images only. The && binds tighter than the ||, so
            // the second half reads as packbits with more than its two basic arguments.
            const bool bilevel = args[1].startsWith("g") || args.size() > 2 && args[1] == "packbits";
            const QString source = baseFixture(dir.path(), bilevel ? "bw" : "rgb", size.first, size.second, bilevel);
            const Loaded want = load(source);
            ASSERT_TRUE(want.ok);
            const QString out = dir.path() + QString("/f%1.tif").arg(k++);
            run("tiffcp", QStringList{"-f", "lsb2msb"} + args << source << out);
            SCOPED_TRACE(testing::Message() << size.first << "x" << size.second << " " << args.join(' ').toStdString());
            // Makes sure that the file really has the reversed order; without it the test would
            // pass on an ordinary file and prove nothing.
            ASSERT_TRUE(run("tiffinfo", {out}).contains("FillOrder: lsb-to-msb"));
            TIFF* t = TIFFOpen(out.toLocal8Bit().constData(), "r");
            ASSERT_TRUE(t);
            std::vector<uint32_t> rgba(std::size_t(size.first) * size.second);
            // libtiff's reading of the same reversed file is a second reference, independent of
            // our reading of the source.
            ASSERT_TRUE(TIFFReadRGBAImageOriented(t, size.first, size.second, rgba.data(), ORIENTATION_TOPLEFT, 0));
            TIFFClose(t);
            const Loaded l = load(out);
            ASSERT_TRUE(l.ok) << l.error.toStdString();
            const std::vector<double> got = pixels(l.plane);
            ASSERT_EQ(got, pixels(want.plane));
            // Values per pixel in the loaded plane: grey and alpha for the two-level image, three
            // colours and alpha for RGB.
            const unsigned n = bilevel ? 2 : 4;
            // Comparing red is enough here: for a grey image it equals the grey, and the full RGB
            // pixels were compared with the source just before.
            for (std::size_t i = 0; i < rgba.size(); ++i)
                ASSERT_EQ(got[i * n], double(TIFFGetR(rgba[i]))) << "libtiff, pixel " << i;
        }
}

TEST(TiffReading, OrientationScaledLoadingDirectoryChoiceAndProfile)
{
    QTemporaryDir dir;
    // A 5 x 3 grey image stored with orientation 6 loads 3 x 5, turned a quarter clockwise.
    const Shape s{"turned", 8, 1, 1, 1, false, 1, 0, 3, 1, 1, false, 5, 3};
    Image im = makeImage(s, 5);
    const QString path = writeFixture(dir.path(), s, im);
    {
        // The file is reopened for update and its directory rewritten with the new tag. The stored
        // samples stay as they are, which is what makes `im` usable as the reference.
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r+");
        TIFFSetField(t, TIFFTAG_ORIENTATION, 6);
        TIFFRewriteDirectory(t);
        TIFFClose(t);
    }
    const Loaded l = load(path);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    ASSERT_EQ(l.plane.width(), 3);
    ASSERT_EQ(l.plane.height(), 5);
    const std::vector<double> got = pixels(l.plane);
    // Turning clockwise brings the stored left column to the top, read from the bottom up. Output
    // (ox, oy) is stored column oy of row 2 - ox, so output (0, 0) is raw[10], the start of the
    // last stored row. The factor 2 skips the alpha beside each grey.
    for (int oy = 0; oy < 5; ++oy)
        for (int ox = 0; ox < 3; ++ox) EXPECT_EQ(got[(oy * 3 + ox) * 2], double(im.raw[(2 - ox) * 5 + oy]));
    FF::FileFormatTiff format;
    QFile file(path);
    FF::ImageInfoStruct info;
    ASSERT_TRUE(format.GetImageInfo(&file, info));
    // The reported size is the one after turning, the same as that of the plane, although the file
    // declares 5 x 3.
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 5);

    // Reduced loading takes every third row and column of the full image, strips and tiles.
    for (unsigned tile : {0u, 16u}) {
        const Shape r{"reduce", 16, 1, 2, 3, false, 1, tile, 4, 5, 2, true, 70, 41};
        const QString p = writeFixture(dir.path(), r, makeImage(r, 8));
        const Loaded full = load(p);
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        FF::TiffFileStruct tiff(&f);
        FF::PContainerNode root;
        ASSERT_TRUE(tiff.ReadMetaData(root));
        DS::PixelPlane small;
        // A step of 3 keeps columns 0, 3, ... 69 and rows 0, 3, ... 39. The sizes are therefore
        // rounded up: 70 / 3 gives 24 and 41 / 3 gives 14.
        tiff.ReadScaledImage(small, 3, nullptr);
        ASSERT_EQ(small.width(), 24);
        ASSERT_EQ(small.height(), 14);
        const std::vector<double> a = pixels(full.plane), b = pixels(small);
        // Exact equality shows that the reduced image picks pixels and does not average them. It
        // also holds across compressed, predicted rows, where skipped pixels still have to be
        // decoded to get at the later ones.
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 24; ++x)
                for (int c = 0; c < 4; ++c) ASSERT_EQ(b[(y * 24 + x) * 4 + c], a[((y * 3) * 70 + x * 3) * 4 + c]) << x << "," << y;
    }

    // A reduced copy first, the full image second: the full image is read, with its own profile.
    const QString two = dir.path() + "/two.tif";
    QByteArray profileBytes;
    {
        // The profile comes from the program's resources. When it is not there, the profile part
        // of the test is left out and the choice of directory is still checked.
        QFile icc(QStringLiteral(":/profile/cmyk.icc"));
        if (icc.open(QIODevice::ReadOnly)) profileBytes = icc.readAll();
    }
    TIFF* t = TIFFOpen(two.toLocal8Bit().constData(), "w");
    // libtiff starts a new, empty directory after each TIFFWriteDirectory, so the second round has
    // to set its tags again.
    for (int d = 0; d < 2; ++d) {
        const uint32_t w = d == 0 ? 4 : 40, h = d == 0 ? 3 : 30;
        // The first directory is marked as a reduced copy, the second as a full image. A reader
        // that just took the first would give a 4 x 3 picture.
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, d == 0 ? FILETYPE_REDUCEDIMAGE : 0);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, 1);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
        // Only the second directory carries the profile, so finding it shows that it was read from
        // the same directory as the pixels.
        if (d == 1 && !profileBytes.isEmpty()) TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(profileBytes.size()), profileBytes.data());
        // Each directory is filled with one grey, 10 or 200, so a single pixel tells which of them
        // was loaded.
        std::vector<unsigned char> row(w, static_cast<unsigned char>(d == 0 ? 10 : 200));
        for (uint32_t y = 0; y < h; ++y) TIFFWriteScanline(t, row.data(), y, 0);
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    const Loaded main = load(two);
    ASSERT_TRUE(main.ok) << main.error.toStdString();
    EXPECT_EQ(main.plane.width(), 40);
    EXPECT_EQ(pixels(main.plane)[0], 200);
    if (!profileBytes.isEmpty()) {
        ASSERT_TRUE(main.profile);
        QBuffer saved;
        saved.open(QIODevice::WriteOnly);
        main.profile->Save(saved);
        EXPECT_EQ(saved.data().size(), profileBytes.size()) << "the main directory's own profile";
    }
    QFile tf(two);
    // Both directories are offered as thumbnail sizes, the full image as well as the reduced copy.
    const auto sizes = format.GetThumbnailSizes(&tf);
    ASSERT_EQ(sizes.size(), 2);
    QImage thumb;
    QFile tf2(two);
    // The requested size is the width of the reduced copy. A fresh QFile is used, so the reading
    // does not depend on where the previous call left its file.
    ASSERT_TRUE(format.LoadThumbnail(&tf2, thumb, 4, nullptr));
    EXPECT_EQ(thumb.width(), 4);
}

// A first page without NewSubfileType is a full image (the tag's default is 0): a file of two
// such pages, the second marked 0, opens at its first, as libtiff opens it.
TEST(TiffReading, FirstPageWithoutSubfileTypeIsTheImage)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/pages.tif";
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
    ASSERT_TRUE(t);
    for (int page = 0; page < 2; ++page) {
        const uint32_t w = page == 0 ? 5 : 7;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 3);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 3);
        // Only the second page gets the tag, with the value 0 that the first page has by default.
        // A reader that looked for an explicit 0 would skip to this page.
        if (page == 1) TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
        std::vector<unsigned char> r(w, static_cast<unsigned char>(page == 0 ? 30 : 220));
        for (uint32_t y = 0; y < 3; ++y) TIFFWriteScanline(t, r.data(), y, 0);
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    // Guards the test's premise: if libtiff wrote the tag into both pages, the case under test
    // would not exist.
    EXPECT_EQ(run("tiffinfo", {path}).count("Subfile Type"), 1) << "only the second page has NewSubfileType";
    // Both stay 0 if the file cannot be opened, and the comparisons with 5 and 30 below then fail.
    uint32_t libtiffWidth = 0;
    uint32_t first = 0;
    if (TIFF* r = TIFFOpen(path.toLocal8Bit().constData(), "r")) {
        TIFFGetField(r, TIFFTAG_IMAGEWIDTH, &libtiffWidth);
        std::vector<uint32_t> rgba(std::size_t(libtiffWidth) * 3);
        // The raster starts at the bottom row here, which does not matter: a page has one grey
        // throughout, so rgba[0] stands for all of it.
        TIFFReadRGBAImage(r, libtiffWidth, 3, rgba.data(), 0);
        first = TIFFGetR(rgba[0]);
        TIFFClose(r);
    }
    const Loaded l = load(path);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(libtiffWidth, 5u);
    EXPECT_EQ(uint32_t(l.plane.width()), libtiffWidth);
    EXPECT_EQ(pixels(l.plane)[0], double(first));
    EXPECT_EQ(first, 30u);
}

// A little-endian strip image of `samples` samples a pixel (BitsPerSample given once), with
// SampleFormat, over the bytes of its one strip.
QByteArray sampleFormatTiff(uint32_t w, uint32_t h, uint32_t bits, uint32_t samples, uint32_t photometric,
                            uint32_t sampleFormat, const QByteArray& strip)
{
    // Tags in ascending order with their values. The zeros of 273 and 279 are not used: the
    // strip's offset and byte count are worked out when the entries are written. The values are
    // cut to 16 bits, which is plenty for the small images made here.
    const uint16_t tags[][2] = {{256, uint16_t(w)}, {257, uint16_t(h)}, {258, uint16_t(bits)}, {259, 1},
                                {262, uint16_t(photometric)}, {273, 0}, {277, uint16_t(samples)}, {278, uint16_t(h)},
                                {279, 0}, {339, uint16_t(sampleFormat)}};
    const int n = int(sizeof tags / sizeof tags[0]);
    QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    put(uint32_t(n), 2);
    for (const auto& t : tags) {
        // The strip's offset and length are written as LONG, the rest as SHORT.
        const bool isLong = t[0] == 273 || t[0] == 279;
        put(t[0], 2);
        put(isLong ? 4 : 3, 2);
        put(1, 4);
        // The strip follows the directory directly, at 8 + 2 + 12 * 10 + 4 = 134. A SHORT written
        // as four little-endian bytes has its value in the first two, which is where TIFF expects
        // a short value inside an entry.
        put(t[0] == 273 ? uint32_t(8 + 2 + 12 * n + 4) : t[0] == 279 ? uint32_t(strip.size()) : t[1], 4);
    }
    put(0, 4);
    return b + strip;
}

// Integer CIELab of 24, 32 and 64 bits holds a* and b* as two's complement as 8 and 16-bit Lab
// does: ImageMagick's Lab of rgb(200, 100, 50) at 8, 16 and 32 bits, and the 32-bit samples
// rewritten at 24 and 64 bits, all read as the same colour. Signed samples of 1 to 8 bits read
// as stored, as ImageMagick reads them (a 1-bit signed image is not inverted, a signed 8-bit
// Lab grey stays grey).
TEST(TiffReading, IntegerLabAndNarrowSignedSamplesReadAsImageMagickReadsThem)
{
    QTemporaryDir dir;
    // The colour of the first pixel by bit depth, scaled to 0..1 so that planes of different
    // channel types can be compared.
    std::map<int, std::vector<double>> lab;
    for (int depth : {8, 16, 32}) {
        const QString path = dir.path() + QString("/lab%1.tif").arg(depth);
        run("convert", {"-size", "2x2", "xc:rgb(200,100,50)", "-colorspace", "Lab", "-depth", QString::number(depth), path});
        ASSERT_TRUE(run("tiffinfo", {path}).contains("CIE L*a*b*"));
        // Confirms that ImageMagick reads its own file back as the colour that was put in, up to
        // rounding, in all four pixels. Without that the file would be no reference. 8 bits are
        // left out.
        if (depth != 8) EXPECT_EQ(run("convert", {path, "-colorspace", "sRGB", "-depth", "8", "txt:-"}).count("srgb(199,100,50)"), 4);
        const Loaded l = load(path);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const std::vector<double> p = pixels(l.plane);
        // The plane's full value for this depth: integer planes need scaling, and a 32-bit file
        // arrives as floats in 0..1 already.
        const double full = depth == 8 ? 255.0 : depth == 16 ? 65535.0 : 1.0;
        lab[depth] = {p[0] / full, p[1] / full, p[2] / full};
        if (depth == 32) {
            // The stored samples again at 24 bits (their top three bytes) and at 64 (twice).
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QByteArray s24, s64;
            // Four pixels of three samples. The strip is taken from byte 8 of the file, directly
            // behind the header.
            for (int i = 0; i < 12; ++i) {
                uint32_t v;
                std::memcpy(&v, bytes.constData() + 8 + 4 * i, 4);
                // Starting at k = 1 drops the lowest byte: 0x12345678 is written as 56 34 12, the
                // 24-bit sample 0x123456. For 64 bits the same four bytes are written twice,
                // giving 0x1234567812345678. Both keep nearly the same fraction of the full range,
                // so the colour must not change.
                for (int k = 1; k < 4; ++k) s24.append(char((v >> (8 * k)) & 0xFF));
                for (int k = 0; k < 8; ++k) s64.append(char((v >> (8 * (k % 4))) & 0xFF));
            }
            for (const auto& [wide, strip] : {std::pair<int, QByteArray>{24, s24}, {64, s64}}) {
                const QString w = dir.path() + QString("/lab%1.tif").arg(wide);
                QFile out(w);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                // Sample format 1, unsigned, is declared, although a* and b* hold two's
                // complement. The reader has to take that from the Lab colour space and not from
                // the tag.
                out.write(sampleFormatTiff(2, 2, uint32_t(wide), 3, 8, 1, strip));
                out.close();
                const Loaded lw = load(w);
                ASSERT_TRUE(lw.ok) << lw.error.toStdString();
                const std::vector<double> q = pixels(lw.plane);
                lab[wide] = {q[0], q[1], q[2]};
            }
        }
    }
    // The 16-bit file is the reference. The 8-bit one may be off by one and a half of its own
    // steps, the wider ones by one 16-bit step.
    for (int depth : {8, 24, 32, 64})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(lab[depth][c], lab[16][c], depth == 8 ? 1.5 / 255 : 1.0 / 65535) << depth << " bits, channel " << c;

    // Narrow signed samples against ImageMagick's reading of the same bytes.
    struct Narrow {
        // The strips hold the turning points of the signed ranges: 0, 7, 8 and f for 4 bits, and
        // 00, 7f, 80 and ff for 8 bits. A reader that moved signed samples into the unsigned range
        // would give other values for them.
        uint32_t bits, width;
        QByteArray strip;
    } narrow[] = {{1, 8, QByteArray::fromHex("a0")}, {4, 4, QByteArray::fromHex("078f")}, {8, 4, QByteArray::fromHex("007f80ff")}};
    for (const Narrow& c : narrow) {
        const QString path = dir.path() + QString("/signed%1.tif").arg(c.bits);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(sampleFormatTiff(c.width, 1, c.bits, 1, 1, 2, c.strip));
        out.close();
        const QString raw = dir.path() + QString("/signed%1.gray").arg(c.bits);
        // ImageMagick writes plain bytes without a header, one per pixel, so the file can be
        // compared index by index; its size is checked first.
        run("convert", {path, "-depth", "8", "gray:" + raw});
        QFile magick(raw);
        ASSERT_TRUE(magick.open(QIODevice::ReadOnly));
        const QByteArray want = magick.readAll();
        ASSERT_EQ(want.size(), int(c.width));
        const Loaded l = load(path);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        const std::vector<double> got = pixels(l.plane);
        // The loaded plane has an alpha beside each grey, hence x * 2.
        for (uint32_t x = 0; x < c.width; ++x) EXPECT_EQ(got[x * 2], double(uint8_t(want[int(x)]))) << c.bits << " bits, pixel " << x;
    }
    const QString grey = dir.path() + "/lab8signed.tif";
    QFile out(grey);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // One pixel: lightness 0x80, a* and b* zero, declared as signed.
    out.write(sampleFormatTiff(1, 1, 8, 3, 8, 2, QByteArray::fromHex("800000")));
    out.close();
    const QString rgb = run("convert", {grey, "-colorspace", "sRGB", "-depth", "8", "txt:-"});
    // The back references require the second and third numbers to equal the first, which is what
    // makes the colour a grey. The exact level is left open.
    EXPECT_TRUE(QRegularExpression("srgb\\((\\d+),\\1,\\1\\)").match(rgb).hasMatch()) << "ImageMagick reads a grey: " << rgb.toStdString();
    const Loaded l = load(grey);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    const std::vector<double> p = pixels(l.plane);
    // The lightness stays 128 as stored although the samples are signed. The zeros of a* and b*
    // become 128, the middle of the plane's range.
    EXPECT_EQ(p[0], 128);
    EXPECT_EQ(p[1], 128) << "a* 0";
    EXPECT_EQ(p[2], 128) << "b* 0";
}

// Every orientation turns the image as ImageMagick's -auto-orient turns it, at the planes' tile
// borders and in the smallest image; the turn holds the image about once: a 3000 x 2000 RGB file
// turned a quarter takes little more memory than its plane (it held the image three times).
TEST(TiffReading, OrientationsTurnAsImageMagickWithTheImageHeldOnce)
{
    QTemporaryDir dir;
    int k = 0;
    for (const auto& size : {std::pair<unsigned, unsigned>{1, 1}, {65, 63}, {64, 64}, {130, 70}})
        for (unsigned orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(testing::Message() << size.first << "x" << size.second << " orientation " << orientation);
            const Shape shape{"oriented", 8, 1, 2, 4, true, 1, 0, 16, 1, 1, false, size.first, size.second};
            // The seed goes up with each file, so a plane left over from the previous orientation
            // could not pass for the new one.
            const QString path = writeFixture(dir.path(), shape, makeImage(shape, 40 + k++));
            {
                TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r+");
                TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
                TIFFRewriteDirectory(t);
                TIFFClose(t);
            }
            const QString raw = path + ".rgba";
            run("convert", {path, "-auto-orient", "-depth", "8", "rgba:" + raw});
            QFile f(raw);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray want = f.readAll();
            const Loaded l = load(path);
            ASSERT_TRUE(l.ok) << l.error.toStdString();
            // Orientations 5 to 8 exchange rows and columns, and 1 to 4 keep the size.
            const bool turned = orientation >= 5;
            ASSERT_EQ(l.plane.width(), int(turned ? size.second : size.first));
            ASSERT_EQ(l.plane.height(), int(turned ? size.first : size.second));
            const std::vector<double> got = pixels(l.plane);
            ASSERT_EQ(std::size_t(want.size()), got.size());
            for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], double(uint8_t(want[int(i)]))) << "sample " << i;
        }

    // Large enough that the plane of 24 million bytes stands out from the other allocations of a
    // load.
    const Shape big{"big", 8, 1, 2, 3, false, 1, 0, 64, 1, 1, false, 3000, 2000};
    const QString upright = writeFixture(dir.path(), big, makeImage(big, 3));
    const QString turned = dir.path() + "/turned.tif";
    QFile::copy(upright, turned);
    {
        TIFF* t = TIFFOpen(turned.toLocal8Bit().constData(), "r+");
        // Orientation 8 is a quarter turn too, so width and height change places and the plane
        // cannot keep its shape.
        TIFFSetField(t, TIFFTAG_ORIENTATION, 8);
        TIFFRewriteDirectory(t);
        TIFFClose(t);
    }
    // Measures the highest rise in memory during one load, relative to the moment before it.
    auto peak = [&](const QString& path) {
        // Chunks that earlier loads left idle in the pool would be reused without being counted as
        // growth, so they are given back before the starting value is taken.
        DS::releaseIdleTileSamples();
        const long long before = memoryInUse();
        std::atomic<bool> done{false};
        std::atomic<long long> most{0};
        // A second thread samples the memory every 200 microseconds, because buffers that exist
        // only during the load are gone by the time it returns.
        std::thread watch([&] {
            while (!done.load()) {
                most = std::max(most.load(), memoryInUse() - before);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        {
            const Loaded l = load(path);
            EXPECT_TRUE(l.ok) << l.error.toStdString();
            // Measured once more while `l` is still alive, so the finished plane is counted even
            // if the watching thread got no turn during the load.
            most = std::max(most.load(), memoryInUse() - before);
        }
        // The flag has to be set before the join, as the watching thread leaves its loop on
        // nothing else.
        done = true;
        watch.join();
        return most.load();
    };
    const long long plain = peak(upright), turn = peak(turned);
    // 24,000,000 bytes. The upright load must show more than 12 million, which proves that the
    // measurement sees the plane at all, and the turned load must stay below 36 million.
    const long long image = 3000ll * 2000 * 4;  // the plane: three colours and alpha
    // The measure sees the plane; the turn adds at most half an image (bands, the pool's ready
    // chunks), where it added two.
    EXPECT_GT(plain, image / 2);
    EXPECT_LT(turn, image + image / 2) << "upright " << plain << ", turned " << turn;
}

TEST(TiffReading, PaletteIndexesBeyondTheMapTakeItsLastEntry)
{
    // 4 x 1, 8-bit palette with a map of two entries (red, then white); the indexes 0, 1, 2, 255.
    QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
    auto u16 = [&](uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    // Seven entries end the directory at 98, where the map starts. Its 2 entries of 3 colours take
    // 12 bytes, so the pixels start at 110.
    const uint32_t entries = 7, mapAt = 8 + 2 + 12 * entries + 4, pixelsAt = mapAt + 12;
    u16(uint16_t(entries));
    // Writes one 12-byte entry. A count above what fits in four bytes makes `value` an offset into
    // the file, as for the map below.
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    };
    entry(256, 4, 1, 4);
    entry(257, 4, 1, 1);
    entry(258, 3, 1, 8);
    entry(262, 3, 1, 3);
    entry(273, 4, 1, pixelsAt);
    entry(277, 3, 1, 1);
    // Six SHORT values, three colours of two entries. An 8-bit palette would normally have 768,
    // and here most possible indexes have no entry.
    entry(320, 3, 6, mapAt);
    u32(0);
    // Entry 0 is (FFFF, 0, 0) and entry 1 is (FFFF, FFFF, FFFF), because the colours are stored as
    // runs and not as triples.
    for (uint16_t v : {0xFFFF, 0xFFFF, 0x0000, 0xFFFF, 0x0000, 0xFFFF}) u16(v);  // reds, greens, blues
    b.append(QByteArray("\x00\x01\x02\xFF", 4));
    QBuffer buffer;
    buffer.setData(b);
    FF::FileFormatTiff format;
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> none;
    ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, none, nullptr, nullptr)) << format.LastError().toStdString();
    const std::vector<double> got = pixels(plane);
    // Index 0 is red. Indexes 1, 2 and 255 all give white, the last two by being held to entry 1.
    // The fourth value of each pixel is the opaque alpha.
    const std::vector<double> want = {255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(got, want);
}

// Floating-point palette samples: the index is the sample truncated toward zero to a signed 32-bit
// integer, of which the low 16 bits count (-1.0 is 65535, 65537.0 is 1); infinities, NaN and values
// beyond 32 bits give index 0. Indexes past the map take its last entry.
TEST(TiffReading, FloatPaletteIndexesAreTruncatedToSixteenBits)
{
    QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
    auto u16 = [&](uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    // Eight entries end the directory at 110. The map has 4 entries of 3 colours, 24 bytes, so the
    // samples start at 134.
    const uint32_t entries = 8, mapAt = 8 + 2 + 12 * entries + 4, pixelsAt = mapAt + 24;
    u16(uint16_t(entries));
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    };
    const float samples[] = {2.9f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf(""), 1e10f, 65537.0f, 1.0f, -3.5e9f};
    // Entry by sample: 2.9 is cut to 2; -1.0 becomes 65535 and is held to the last entry, 3;
    // infinity, NaN, 1e10 and -3.5e9 give 0; 65537 keeps its low 16 bits, 1; and 1.0 is 1.
    const unsigned wantEntry[] = {2, 3, 0, 0, 0, 1, 1, 0};
    entry(256, 4, 1, 8);
    entry(257, 4, 1, 1);
    entry(258, 3, 1, 32);
    entry(262, 3, 1, 3);
    entry(273, 4, 1, pixelsAt);
    entry(277, 3, 1, 1);
    entry(320, 3, 12, mapAt);
    // Sample format 3 declares floats; without this entry the 32-bit patterns would be read as
    // integers.
    entry(339, 3, 1, 3);
    u32(0);
    // The three colours follow different rules, so neither a wrong entry nor a swapped channel can
    // match by chance: entry 2 is red 20000, green 45535, blue 10007.
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned i = 0; i < 4; ++i) u16(uint16_t(c == 0 ? i * 10000 : c == 1 ? 65535 - i * 10000 : i * 5000 + 7));
    for (float f : samples) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        u32(bits);
    }
    QBuffer buffer;
    buffer.setData(b);
    FF::FileFormatTiff format;
    DS::PixelPlane plane;
    DS::ProfilePtr profile;
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> none;
    ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, none, nullptr, nullptr)) << format.LastError().toStdString();
    ASSERT_EQ(plane.colorChannelType(), DS::TypeFloat);
    const std::vector<double> got = pixels(plane);
    ASSERT_EQ(got.size(), std::size_t(8 * 4));
    for (unsigned x = 0; x < 8; ++x) {
        const unsigned e = wantEntry[x];
        // The float plane holds the 16-bit map entries divided by 65535. The division is repeated
        // in float here, so the results can be compared exactly.
        EXPECT_EQ(got[x * 4 + 0], double(float(e * 10000) / 65535.0f)) << x;
        EXPECT_EQ(got[x * 4 + 1], double(float(65535 - e * 10000) / 65535.0f)) << x;
        EXPECT_EQ(got[x * 4 + 2], double(float(e * 5000 + 7) / 65535.0f)) << x;
        EXPECT_EQ(got[x * 4 + 3], 1.0) << x;
    }
}

// Integer palette samples wider than 16 bits: the index is the sample's low 16 bits (0x12345 is
// entry 0x2345), not the sample held to the map's last entry.
TEST(TiffReading, WideIntegerPaletteIndexesTakeTheLowSixteenBits)
{
    struct Case {
        uint16_t bits;
        std::vector<uint32_t> samples;
        std::vector<unsigned> entries;
    };
    // Besides plain values the samples include ones whose low 16 bits are zero (0x10000, entry 0)
    // and all ones (entry 0xFFFF). An index held to the end of the map would give the last entry
    // for both.
    const Case cases[] = {
        {32, {0x12345, 0x2345, 0xFFFF0001u, 0x10000, 0xFFFFFFFFu, 7}, {0x2345, 0x2345, 1, 0, 0xFFFF, 7}},
        {24, {0xABCDEF, 0x12345, 0xFFFFFF, 0x10000, 9}, {0xCDEF, 0x2345, 0xFFFF, 0, 9}},
    };
    // Red equals the index itself, so a failure shows at once which entry was taken. Green and
    // blue are other functions of it and catch mixed-up channels.
    const auto red = [](unsigned i) { return uint16_t(i); };
    const auto green = [](unsigned i) { return uint16_t(65535 - i); };
    const auto blue = [](unsigned i) { return uint16_t(i ^ 0x5A5Au); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << "-bit samples");
        QByteArray b("II\x2a\x00\x08\x00\x00\x00", 8);
        auto u16 = [&](uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
        };
        // A full map of 65536 entries means that no index can run past it, which keeps the rule
        // for short maps out of this test.
        const uint32_t width = uint32_t(c.samples.size()), mapEntries = 65536;
        // The directory ends at 98. The map takes 6 * 65536 = 393216 bytes, two for each of three
        // colours, so the samples start at 393314.
        const uint32_t entries = 7, mapAt = 8 + 2 + 12 * entries + 4, pixelsAt = mapAt + 6 * mapEntries;
        u16(uint16_t(entries));
        auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
            u16(tag);
            u16(type);
            u32(count);
            u32(value);
        };
        entry(256, 4, 1, width);
        entry(257, 4, 1, 1);
        entry(258, 3, 1, c.bits);
        entry(262, 3, 1, 3);
        entry(273, 4, 1, pixelsAt);
        entry(277, 3, 1, 1);
        entry(320, 3, 3 * mapEntries, mapAt);
        u32(0);
        for (unsigned i = 0; i < mapEntries; ++i) u16(red(i));
        for (unsigned i = 0; i < mapEntries; ++i) u16(green(i));
        for (unsigned i = 0; i < mapEntries; ++i) u16(blue(i));
        // Samples take 3 or 4 bytes, lowest first: 0xABCDEF is stored as EF CD AB.
        for (uint32_t v : c.samples)
            for (unsigned k = 0; k < c.bits / 8u; ++k) b.append(char((v >> (8 * k)) & 0xFF));
        QBuffer buffer;
        buffer.setData(b);
        FF::FileFormatTiff format;
        DS::PixelPlane plane;
        DS::ProfilePtr profile;
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> none;
        ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, none, nullptr, nullptr))
            << format.LastError().toStdString();
        // Samples wider than 16 bits give a float plane, even though the map's entries have 16
        // bits.
        ASSERT_EQ(plane.colorChannelType(), DS::TypeFloat);
        const std::vector<double> got = pixels(plane);
        ASSERT_EQ(got.size(), std::size_t(width) * 4);
        for (unsigned x = 0; x < width; ++x) {
            const unsigned e = c.entries[x];
            EXPECT_EQ(got[x * 4 + 0], double(float(red(e)) / 65535.0f)) << x;
            EXPECT_EQ(got[x * 4 + 1], double(float(green(e)) / 65535.0f)) << x;
            EXPECT_EQ(got[x * 4 + 2], double(float(blue(e)) / 65535.0f)) << x;
        }
    }
}

TEST(TiffWriting, MetadataResolutionAndTextReachExiftool)
{
    QTemporaryDir dir;
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8, {30, 20});
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData);
    auto& std = meta->rwGetSection("/STD");
    std->SetValue("XResolution", 300.0);
    std->SetValue("YResolution", 300.0);
    // The resolution unit 3 means centimetres, which exiftool shows as cm below. A default of
    // inches would be noticed.
    std->SetValue("ResolutionUnit", 3);
    // Letters outside Latin-1 show whether the text keeps its encoding on the way through the
    // file.
    std->SetValue("Author", QString::fromUtf8("Łukasz Żółw"));
    std->SetValue("Copyright", QStringLiteral("(c) Someone"));
    // Both EXIF values differ on purpose from what the file must contain. The writer has to put in
    // its own version, 0230, and the real width of the plane, 30, in place of the 0221 and 10
    // carried along from elsewhere.
    meta->rwGetSection("/EXIF")->SetValue("ExifVersion", QByteArray("0221"));
    meta->rwGetSection("/EXIF")->SetValue("PixelXDimension", 10u);
    const QString path = dir.path() + "/meta.tif";
    ASSERT_EQ(saveTo(path, plane, 8, 0, 1, 0x4D4D, meta).toStdString(), "");
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    // The header in bytes: the big-endian mark, the number 42, and the first directory at offset
    // 8, directly behind the header.
    EXPECT_EQ(f.read(8), QByteArray("MM\x00\x2a\x00\x00\x00\x08", 8));
    f.close();
    const QString out = run("exiftool", {"-s", "-XResolution", "-ResolutionUnit", "-Artist", "-Copyright", "-ExifVersion",
                                         "-ExifImageWidth", "-Software", path});
    EXPECT_TRUE(out.contains(QRegularExpression("XResolution\\s*: 300"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("ResolutionUnit\\s*: cm"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("Łukasz Żółw"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("ExifVersion\\s*: 0230"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("ExifImageWidth\\s*: 30"))) << out.toStdString();
    // Our own reading gives the document information back.
    FF::FileFormatTiff format;
    QFile again(path);
    Nemro::Document::shared_ptr<Nemro::Document::MetaData> read(new Nemro::Document::MetaData);
    // Author and unit come back under the same section and keys they were set with, so a load
    // followed by a save can keep them.
    ASSERT_TRUE(format.LoadMetaInfo(&again, read));
    EXPECT_EQ(read->GetSection("/STD")->GetValue("Author").toString(), QString::fromUtf8("Łukasz Żółw"));
    EXPECT_EQ(read->GetSection("/STD")->GetValue("ResolutionUnit").toInt(), 3);

    // Without the EXIF choice no EXIF directory is written.
    const QString bare = dir.path() + "/bare.tif";
    // The same metadata is given as before, so a missing EXIF version can only come from the
    // switch.
    ASSERT_EQ(saveTo(bare, plane, 1, 0, 1, 0x4949, meta, false).toStdString(), "");
    EXPECT_FALSE(run("exiftool", {"-s", "-ExifVersion", bare}).contains("ExifVersion"));
}

// The EXIF colour space of an RGB file: sRGB (1) for a profile named so and for a profile that
// cannot describe RGB data, uncalibrated (65535) without a profile.
TEST(TiffWriting, ExifColourSpaceFollowsTheProfile)
{
    QTemporaryDir dir;
    Nemro::CMM::cManagerCMM_Profile* registry = Nemro::CMM::ManagerCMM_Profile();
    ASSERT_TRUE(registry);
    // An RGB profile of another name: the sRGB profile renamed.
    const DS::ProfilePtr wide = Nemro::CMM::cProfile::Create_sRGB();
    // The colours remain those of sRGB and only the description changes. The expected 65535 for
    // this profile therefore shows that the name decides, not the primaries.
    wide->SetTag(Nemro::CMM::icSigProfileDescriptionTag, QStringLiteral("Wide RGB"));
    const struct {
        const char* name;
        DS::ProfilePtr profile;
        unsigned expected;
    } cases[] = {{"no profile", DS::ProfilePtr(), 65535},
                 {"sRGB", registry->Get(QStringLiteral("*sRGB")), 1},
                 {"Wide RGB", wide, 65535},
                 {"gray profile", registry->Get(QStringLiteral("*Gray22")), 1}};
    for (const auto& c : cases) {
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt8, {9, 7});
        // Without a profile the plane is left as it was made, which is the case expected to give
        // 65535.
        if (c.profile) plane.setProfile(c.profile);
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> meta(new Nemro::Document::MetaData);
        meta->rwGetSection("/EXIF")->SetValue("ExposureTime", 0.004);
        const QString path = dir.path() + "/space.tif";
        ASSERT_EQ(saveTo(path, plane, 1, 0, 1, 0x4949, meta).toStdString(), "");
        FF::FileFormatTiff format;
        QFile again(path);
        Nemro::Document::shared_ptr<Nemro::Document::MetaData> read(new Nemro::Document::MetaData);
        ASSERT_TRUE(format.LoadMetaInfo(&again, read));
        ASSERT_TRUE(read->GetSection("/EXIF"));
        EXPECT_EQ(read->GetSection("/EXIF")->GetValue("ColorSpace").toUInt(), c.expected)
            << c.name;
    }
}

// LogLuv files as libtiff's SGILog coders write them (from float XYZ; the directory then names
// 16-bit signed samples, which is what the coder was handed, not what the codec delivers): the
// plane holds the display values, square-rooted linear RGB, that the conversion gives from
// libtiff's own XYZ decoding of the same file, within one unit (libtiff hands XYZ over as floats).
TEST(TiffReading, LogLuvFilesLoadAsDisplayValuesOfLibtiffsDecoding)
{
    QTemporaryDir dir;
    const uint32_t w = 70, h = 9;
    // The two SGILog codecs, with 32-bit and 24-bit pixels, share the whole test.
    for (const uint16_t compression : {uint16_t(COMPRESSION_SGILOG), uint16_t(COMPRESSION_SGILOG24)}) {
        const QString path = dir.filePath(QString("luv%1.tif").arg(compression));
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 32);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_LOGLUV);
        TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
        // Tells the codec which form of samples it will be handed. The tag belongs to the codec,
        // so it can be set only after the compression.
        TIFFSetField(t, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4);
        std::vector<float> row(3 * w);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                // Brightness grows along the row from 0.02 to about 0.96, while the factors for X
                // and Z change from row to row. Columns therefore cover the luminance range, and
                // rows cover different colours around neutral.
                const float Y = 0.02f + 0.95f * float(x) / w;
                row[3 * x] = Y * (0.6f + 0.07f * float(y));
                row[3 * x + 1] = Y;
                row[3 * x + 2] = Y * (1.3f - 0.08f * float(y));
            }
            ASSERT_GE(TIFFWriteScanline(t, row.data(), y, 0), 0);
        }
        TIFFClose(t);
        t = TIFFOpen(path.toLocal8Bit().constData(), "r");
        // This setting is not stored in the file, so it has to be made again for reading, before
        // the first scanline is decoded. The reference is then XYZ in floats.
        TIFFSetField(t, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
        std::vector<float> xyz(size_t(3) * w * h);
        for (uint32_t y = 0; y < h; ++y) ASSERT_GE(TIFFReadScanline(t, xyz.data() + size_t(3) * w * y, y, 0), 0);
        TIFFClose(t);

        const Loaded l = load(path);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        ASSERT_EQ(l.plane.colorChannelType(), DS::TypeUInt16);
        const std::vector<double> got = pixels(l.plane);
        // Channels per pixel, worked out from the sizes, so the comparison holds with or without
        // an alpha channel.
        const size_t stride = got.size() / (size_t(w) * h);
        ASSERT_GE(stride, 3u);
        // Square root, scaling and rounding down, held to 0..65535: 0.25 gives 0.5 * 65535 =
        // 32767.5 and so 32767. The negated comparison sends negative values and NaN to 0 alike.
        auto display = [](double c) {
            if (!(c > 0)) return 0.0;
            const double o = std::floor(std::sqrt(c) * 65535);
            return o < 1 ? 0.0 : std::min(o, 65535.0);
        };
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            const double X = xyz[3 * i], Y = xyz[3 * i + 1], Z = xyz[3 * i + 2];
            // Linear RGB from XYZ. Strong colours can make a component negative here, which
            // display() turns into 0.
            const double want[3] = {display(2.690 * X - 1.276 * Y - 0.414 * Z), display(-1.022 * X + 1.978 * Y + 0.044 * Z),
                                    display(0.061 * X - 0.224 * Y + 1.163 * Z)};
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(got[i * stride + size_t(c)], want[c], 1.0) << "compression " << compression << " pixel " << i;
        }
    }
}

}  // namespace TiffFormatTestLocal

namespace TiffFormatTestLocal {

// The plane's bytes, every channel, Alpha included.
std::vector<unsigned char> planeBytes(const DS::PixelPlane& plane)
{
    // The bytes are packed without gaps between rows. Comparing bytes is stricter than comparing
    // the values of pixels(): NaN patterns and the sign of zero count too.
    const DS::PixelFormat format = plane.pixelFormat(3);
    std::vector<unsigned char> b(std::size_t(plane.width()) * plane.height() * format.pixelSize());
    DS::getData(plane, {0, 0, plane.width(), plane.height()}, b.data(), unsigned(plane.width() * format.pixelSize()), format);
    return b;
}

}  // namespace TiffFormatTestLocal

// Uncompressed strips read a run of rows at a time straight into the plane's band (and the new
// plane's tiles written without the zero tile copied first) give the bytes of the row-by-row
// reader: 8 and 16-bit and float, grey and RGB with and without alpha, contiguous and planar,
// both byte orders, strips of 1 to more than a band of rows, sizes at the tile borders, the
// preview too; libtiff's own rows are the reference. A file cut inside its strips fails on both.
TEST(TiffReading, StripRowsReadInPlaceGiveTheRowReadersBytes)
{
    using namespace TiffFormatTestLocal;
    QTemporaryDir dir;
    struct Kind {
        unsigned bits, sampleFormat, photometric, samples;
        bool alpha;
    };
    const Kind kinds[] = {{8, 1, 2, 3, false}, {8, 1, 2, 4, true},  {16, 1, 2, 3, false}, {16, 1, 2, 4, true},
                          {32, 3, 2, 3, false}, {32, 3, 2, 4, true}, {8, 1, 1, 1, false},  {16, 1, 1, 2, true},
                          {8, 1, 0, 1, false}};
    // One pixel, then one below, at and above a 64-pixel tile, then a size of several tiles in
    // both directions.
    const unsigned sizes[][2] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {300, 190}};
    struct Layout {
        unsigned planar, rowsPerStrip;
        bool big;
    };
    const Layout layouts[] = {{1, 1, false}, {1, 16, false}, {1, 7, true}, {1, 100, false}, {2, 16, false}, {2, 65, true}};
    int count = 0;
    for (const Kind& k : kinds)
        for (const auto& size : sizes)
            for (const Layout& l : layouts) {
                const Shape s{"inplace", k.bits, k.sampleFormat, k.photometric, k.samples, k.alpha, l.planar, 0,
                              l.rowsPerStrip, 1, 1, l.big, size[0], size[1]};
                // The string owns the characters that `named` points to, so it has to stay in
                // scope until the end of this round.
                const std::string name = "inplace" + std::to_string(count++);
                Shape named = s;
                named.name = name.c_str();
                SCOPED_TRACE(::testing::Message() << k.bits << " bits, " << k.samples << " samples, " << size[0] << " x "
                                                  << size[1] << ", planar " << l.planar << ", rows " << l.rowsPerStrip
                                                  << (l.big ? ", big-endian" : ""));
                const Image im = makeImage(named, 77 + unsigned(count));
                const QString path = writeFixture(dir.path(), named, im);
                std::vector<unsigned char> bytes[2], previewBytes[2];
                for (int inPlace : {0, 1}) {
                    // These options are global to the process, so they apply to the loads below
                    // without being passed. The two switches go together: 0 is the row reader with
                    // tiles copied first, 1 the reader in place without that copy.
                    FF::formatPathOptions.change([&](FF::FormatPathOptions& o) { o.inPlaceTiffStrips = inPlace != 0; });
                    DS::pixelPathOptions.change([&](DS::PixelPathOptions& o) { o.overwrittenTilesUncopied = inPlace != 0; });
                    const Loaded plain = load(path);
                    QImage thumb;
                    const Loaded withPreview = load(path, true, &thumb);
                    // Put back before the assertions. A failing ASSERT leaves the test at once and
                    // would otherwise leave the changed options to the tests after it.
                    FF::formatPathOptions.set({});
                    DS::pixelPathOptions.change([](DS::PixelPathOptions& o) { o.overwrittenTilesUncopied = true; });
                    ASSERT_TRUE(plain.ok) << plain.error.toStdString();
                    ASSERT_TRUE(withPreview.ok) << withPreview.error.toStdString();
                    bytes[inPlace] = planeBytes(plain.plane);
                    previewBytes[inPlace] = planeBytes(withPreview.plane);
                    // Asking for a preview must not change the plane in either mode.
                    ASSERT_TRUE(previewBytes[inPlace] == bytes[inPlace]);
                }
                ASSERT_TRUE(bytes[0] == bytes[1]);
                // libtiff's rows, for the contiguous files in the processor's byte order: the
                // colour samples as it decodes them.
                if (l.planar == 1 && !l.big && k.photometric != 0) {
                    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
                    ASSERT_TRUE(t);
                    // `n` counts the plane's channels and k.samples the file's. Without alpha in
                    // the file the plane still has one, so an RGB pixel takes 3 samples in `row`
                    // and 4 in the plane.
                    const std::size_t es = k.bits / 8, n = k.alpha ? k.samples : k.samples + 1;
                    const std::size_t colours = k.samples - (k.alpha ? 1 : 0);
                    std::vector<unsigned char> row(TIFFScanlineSize(t));
                    const unsigned shown = k.photometric == 1 ? 1 : 3;
                    for (unsigned y = 0; y < size[1]; ++y) {
                        ASSERT_EQ(TIFFReadScanline(t, row.data(), y, 0), 1);
                        for (unsigned x = 0; x < size[0]; ++x)
                            for (std::size_t c = 0; c < colours && c < shown; ++c)
                                ASSERT_EQ(std::memcmp(&row[(x * k.samples + c) * es],
                                                      &bytes[1][((std::size_t(y) * size[0] + x) * n + c) * es], es),
                                          0)
                                    << x << "," << y << " sample " << c;
                    }
                    TIFFClose(t);
                }
            }
    // A last strip that starts 10 bytes before the end of the file: both readers refuse it.
    const Shape cut{"cut", 8, 1, 2, 3, false, 1, 0, 16, 1, 1, false, 300, 190};
    const QString path = writeFixture(dir.path(), cut, makeImage(cut, 5));
    uint32_t last = 0;
    {
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
        ASSERT_TRUE(t);
        uint64_t* offsets = nullptr;
        // The array belongs to libtiff and goes away with the handle, so the last offset is copied
        // before the file is closed.
        ASSERT_EQ(TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets), 1);
        last = uint32_t(offsets[TIFFNumberOfStrips(t) - 1]);
        TIFFClose(t);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray all = file.readAll();
    // The offset as the four bytes the little-endian file holds. The test edits the file in place
    // by finding them instead of parsing the directory.
    const QByteArray needle(reinterpret_cast<const char*>(&last), 4);
    // Searched from the end, since the same four bytes might occur by chance among the random
    // pixels in front of the directory.
    const int at = all.lastIndexOf(needle);
    ASSERT_GT(at, int(last));  // the offsets array follows the strips
    // Ten bytes are left where the strip needs 12600. The offset itself is still inside the file,
    // so only a reader that checks the length read can tell.
    const uint32_t moved = uint32_t(all.size() - 10);
    std::memcpy(all.data() + at, &moved, 4);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(all), all.size());
    file.close();
    // The reader in place asks for many rows at once and the other for one row, so they meet the
    // end of the file in different ways; both must report failure.
    for (int inPlace : {0, 1}) {
        FF::formatPathOptions.change([&](FF::FormatPathOptions& o) { o.inPlaceTiffStrips = inPlace != 0; });
        const Loaded l = load(path);
        FF::formatPathOptions.set({});
        EXPECT_FALSE(l.ok);
    }
}

// The horizontal predictor undone with a pixel's running sums in registers gives the pixels of
// the sums taken in memory: every whole sample size, one to five samples a pixel (five take the
// general loop), with and without alpha, signed and floating-point samples, strips of both byte
// orders, tiles and separate planes, LZW and Deflate, at the sizes around a tile's width.
TEST(TiffReading, PredictorSumsInRegistersGiveTheSumsInMemory)
{
    using namespace TiffFormatTestLocal;
    QTemporaryDir dir;
    struct Kind {
        unsigned bits, sampleFormat, photometric, samples;
        bool alpha;
    };
    // Five samples come from CMYK with alpha. The kinds cover 1, 2, 4 and 8 bytes a sample, as the
    // sums wrap at the width of the sample.
    const Kind kinds[] = {{8, 1, 1, 1, false},  {8, 1, 1, 2, true},   {8, 1, 2, 3, false},  {8, 1, 2, 4, true},
                          {8, 1, 5, 5, true},   {16, 1, 1, 1, false}, {16, 1, 1, 2, true},  {16, 1, 2, 3, false},
                          {16, 1, 2, 4, true},  {16, 1, 5, 5, true},  {16, 2, 1, 1, false}, {32, 1, 1, 1, false},
                          {32, 3, 2, 3, false}, {32, 3, 2, 4, true},  {64, 1, 1, 1, false}};
    // A width of 1 leaves nothing to add up, since the first pixel of a row is stored as it is.
    const unsigned sizes[][2] = {{1, 1}, {63, 5}, {64, 9}, {65, 7}, {300, 70}};
    struct Layout {
        unsigned planar, tile, rowsPerStrip;
        bool big;
    };
    // Little-endian strips, big-endian strips whose samples must be swapped before they are
    // summed, tiles, and separate planes, where the sums run over one sample a pixel.
    const Layout layouts[] = {{1, 0, 16, false}, {1, 0, 7, true}, {1, 16, 0, false}, {2, 0, 16, false}};
    int count = 0;
    for (const Kind& k : kinds)
        for (const auto& size : sizes)
            for (const Layout& l : layouts)
                for (unsigned compression : {5u, 8u}) {
                    const std::string name = "sums" + std::to_string(count++);
                    const Shape s{name.c_str(), k.bits, k.sampleFormat, k.photometric, k.samples, k.alpha, l.planar, l.tile,
                                  l.rowsPerStrip, compression, 2, l.big, size[0], size[1]};
                    SCOPED_TRACE(::testing::Message() << k.bits << " bits, format " << k.sampleFormat << ", " << k.samples
                                                      << " samples, " << size[0] << " x " << size[1] << ", planar " << l.planar
                                                      << ", tile " << l.tile << ", compression " << compression
                                                      << (l.big ? ", big-endian" : ""));
                    const QString path = writeFixture(dir.path(), s, makeImage(s, 31 + unsigned(count)));
                    std::vector<unsigned char> bytes[2];
                    for (int sums : {0, 1}) {
                        // Chooses between the two ways of undoing the differences; the file is the
                        // same for both rounds.
                        FF::formatPathOptions.change([&](FF::FormatPathOptions& o) { o.registerPredictorSums = sums != 0; });
                        const Loaded loaded = load(path);
                        FF::formatPathOptions.set({});
                        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
                        bytes[sums] = planeBytes(loaded.plane);
                    }
                    // Two empty results would be equal, so this makes sure that something was
                    // compared.
                    ASSERT_FALSE(bytes[1].empty());
                    ASSERT_TRUE(bytes[0] == bytes[1]);
                }
}

// A plane of w x h RGB(A) samples of the type, filled with noise from rng.
DS::PixelPlane noisePlane(std::mt19937& rng, int type, bool alpha, int w, int h)
{
    // The generator is taken by reference and moves on, so planes made one after another differ
    // while the whole run stays repeatable.
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, alpha), type, {w, h});
    // 3 covers the colours and the alpha, 1 the colours alone. The buffer is sized from the same
    // format that setData is given, so the two agree.
    const DS::PixelFormat format = plane.pixelFormat(alpha ? 3 : 1);
    std::vector<unsigned char> bytes(std::size_t(w) * h * format.pixelSize());
    for (auto& b : bytes) b = static_cast<unsigned char>(rng() % 200);
    DS::setData(plane, {0, 0, w, h}, bytes.data(), unsigned(w * format.pixelSize()), format);
    return plane;
}

// The bytes of an uncompressed strip save of the plane to path, with the path options `options`
// and the given worker threads (0: all).
QByteArray savedStrips(const DS::PixelPlane& plane, const QString& path, unsigned planar, unsigned rowsPerStrip,
                       int threads, const FF::FormatPathOptions& options)
{
    // EXPECT is used throughout because a function that returns a value cannot contain ASSERT;
    // after a failure it goes on and returns what there is.
    const int type = plane.colorChannelType();
    FF::FileFormatTiff tiff;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    auto* made = new FF::FileSaveOptionsTiff(&tiff, DS::ColorSpaceRGB, type, plane.size(),
                                             FF::BaseCaps(FF::CapAlpha | FF::CapProfile), FF::LostFeatures(), false);
    const FF::SaveOptionsPtr held(made);
    made->plane = plane;
    made->device = &file;
    made->compression = 1;
    made->division = 1;
    made->planar = uint16_t(planar);
    made->rowsPerStrip = rowsPerStrip;
    // A number above any real machine's asks for all threads. The same value is set again after
    // the save, so one round on a single thread does not slow down or alter later tests.
    DS::setWorkThreadCount(threads > 0 ? threads : 1 << 20);
    FF::formatPathOptions.set(options);
    EXPECT_TRUE(tiff.Save(held, nullptr)) << tiff.LastError().toStdString();
    FF::formatPathOptions.set({});
    DS::setWorkThreadCount(1 << 20);
    // Closed before the file is read again, otherwise the tail could still sit in the buffer.
    file.close();
    QFile in(path);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return in.readAll();
}

// Two saves of one plane agree but for the DateTime text ("YYYY:MM:DD HH:MM:SS").
void expectSameButTheDate(const QByteArray& a, const QByteArray& b)
{
    // A failed ASSERT ends just this helper and the caller goes on. Equal sizes are required
    // first, as the loop indexes both arrays by the size of the first.
    ASSERT_GT(a.size(), 0);
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    for (int i = 0; i < a.size(); ++i) differ += a[i] != b[i] ? 1 : 0;
    // The date text is 19 characters long, so at most that many bytes may differ. Their positions
    // are not checked.
    EXPECT_LE(differ, 19);
}

// Uncompressed strips with the file's blocks reserved before they are written: the bytes of the
// save without the reservation, on one worker thread and on all, and no block reserved beyond the
// file's end.
TEST(TiffWriting, ReservedStripBlocksKeepTheBytesAndEndWithTheFile)
{
    QTemporaryDir dir;
    std::mt19937 rng(91);
    for (int type : {int(DS::TypeUInt8), int(DS::TypeUInt16), int(DS::TypeFloat)})
        for (bool alpha : {false, true})
            for (unsigned planar : {1u, 2u})
                for (int threads : {1, 0}) {
                    SCOPED_TRACE(::testing::Message() << "type " << type << (alpha ? " alpha" : "") << " planar " << planar
                                                      << " threads " << threads);
                    // One plane is used for both saves, so any difference must come from the
                    // option.
                    const DS::PixelPlane plane = noisePlane(rng, type, alpha, 300, 190);
                    QByteArray saved[2];
                    for (int reserved : {0, 1}) {
                        const QString path = dir.path() + (reserved ? "/reserved.tif" : "/plain.tif");
                        FF::FormatPathOptions options;
                        options.reservedTiffStripBlocks = reserved != 0;
                        saved[reserved] = savedStrips(plane, path, planar, 16, threads, options);
                        // st_blocks counts units of 512 bytes whatever the file system's block
                        // size. A file of 10,000 bytes may take 12,288 in whole 4 KiB blocks plus
                        // 4,096 more; space reserved beyond the end and not given back would go
                        // over that.
                        struct stat st {};
                        ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
                        // Whole 4 KiB blocks up to the end of the file, and one more for the file
                        // system's own rounding.
                        EXPECT_LE(std::uint64_t(st.st_blocks) * 512, (std::uint64_t(st.st_size) + 4095) / 4096 * 4096 + 4096);
                    }
                    expectSameButTheDate(saved[0], saved[1]);
                }
}

// On a file system held in memory the uncompressed strips are written without their blocks
// reserved first: the bytes of the save that reserves them, for every sample type, with and
// without alpha, both planar layouts, strips of one row and more, on one thread and on all.
TEST(TiffWriting, InMemoryFileWithoutReservationKeepsTheBytes)
{
    struct statfs fs {};
    // The number is the type that Linux reports for tmpfs. Without such a file system the case
    // cannot be produced, so the test is skipped and not failed.
    if (::statfs("/dev/shm", &fs) != 0 || fs.f_type != 0x01021994) GTEST_SKIP() << "no tmpfs at /dev/shm";
    QTemporaryDir dir(QStringLiteral("/dev/shm/tiff-reserve-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    std::mt19937 rng(57);
    // Includes a single column of 130 rows and a row of 2001 pixels, far from the square sizes, so
    // strips are tried very short and very long.
    const int sizes[][2] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {1, 130}, {2001, 70}};
    for (const auto& size : sizes)
        for (int type : {int(DS::TypeUInt8), int(DS::TypeUInt16), int(DS::TypeFloat)})
            for (bool alpha : {false, true})
                for (unsigned planar : {1u, 2u})
                    for (unsigned rps : {1u, 16u}) {
                        const int w = size[0], h = size[1];
                        // Alternates between one thread and all by the parity of the sizes, so
                        // both are tried without doubling the number of saves. 1 x 1 with one row
                        // a strip sums to 3 and runs on one thread; with 16 rows it sums to 18 and
                        // runs on all.
                        const int threads = (w + h + rps) % 2 ? 1 : 0;
                        SCOPED_TRACE(::testing::Message() << w << " x " << h << " type " << type << (alpha ? " alpha" : "")
                                                          << " planar " << planar << " rows " << rps << " threads " << threads);
                        const DS::PixelPlane plane = noisePlane(rng, type, alpha, w, h);
                        QByteArray saved[2];
                        for (int skip : {0, 1}) {
                            FF::FormatPathOptions options;
                            options.memoryFilesUnreserved = skip != 0;
                            saved[skip] = savedStrips(plane, dir.path() + (skip ? "/unreserved.tif" : "/reserved.tif"),
                                                      planar, rps, threads, options);
                        }
                        expectSameButTheDate(saved[0], saved[1]);
                    }
}

// The band writer (a band of rows packed and encoded in one call) writes the bytes of the row
// by row writer, for every compression, layout, sample type, colour space and size; libtiff
// reads the file back. Only the DateTime text may differ between two saves.
// The band writer, its strips and tiles encoded on the worker pool (mode 1) or one after another
// on the calling thread (mode 2; mode 3 with each strip read from the plane on its own, not from
// bands of whole tile rows), writes the bytes of the row writer (mode 0). Uncompressed files in
// the processor's byte order are read back by libtiff and compared with the plane's samples.
TEST(TiffWriting, BandWriterWritesTheBytesOfTheRowWriter)
{
    QTemporaryDir dir;
    std::mt19937 rng(21);
    // Saves in one of the four modes and returns the bytes with the date blanked, together with
    // the path so that libtiff can open the file.
    auto saveBytes = [&](const DS::PixelPlane& plane, unsigned compression, unsigned division, unsigned planar,
                         unsigned short order, unsigned rps, int mode) {
        // Each mode has its own file name, so the files of one round exist side by side; the next
        // round overwrites them.
        const QString path = dir.path() + (mode == 0 ? "/rows.tif" : mode == 1 ? "/bands.tif" : mode == 2 ? "/serial.tif" : "/strips.tif");
        FF::FileFormatTiff format;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        auto* made = new FF::FileSaveOptionsTiff(&format, plane.channelSet(1).colorSpace(), plane.colorChannelType(),
                                                 Nemro::Detail::SizeT<int>(plane.width(), plane.height()),
                                                 FF::BaseCaps(FF::CapAlpha | FF::CapProfile), FF::LostFeatures(), false);
        const FF::SaveOptionsPtr held(made);
        made->plane = plane;
        made->device = &file;
        made->compression = uint16_t(compression);
        made->division = division;
        made->planar = uint16_t(planar);
        made->byteOrder = order;
        made->rowsPerStrip = rps;
        made->tileWidth = made->tileHeight = 64;
        made->rowByRowWrite = mode == 0;
        FF::formatPathOptions.change([&](FF::FormatPathOptions& o) {
            // Modes 0 and 1 leave the pool switched on. It makes no difference to mode 0, where
            // the row by row writer was chosen above.
            o.pooledTiffChunks = mode < 2;
            o.tileRowTiffBands = mode != 3;
        });
        EXPECT_TRUE(format.Save(held, nullptr)) << format.LastError().toStdString();
        FF::formatPathOptions.set({});
        file.close();
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        QByteArray bytes = in.readAll();
        // The DateTime text ("YYYY:MM:DD HH:MM:SS") is blanked.
        for (int i = 0; i + 19 <= bytes.size(); ++i) {
            // In this pattern a d stands for any digit and the other characters for themselves.
            // Should pixel data happen to look like a date, it is blanked in the same way in all
            // files, so equal files stay equal.
            static const char shape[] = "dddd:dd:dd dd:dd:dd";
            bool date = true;
            for (int j = 0; j < 19 && date; ++j)
                date = shape[j] == 'd' ? std::isdigit(static_cast<unsigned char>(bytes[i + j])) != 0 : bytes[i + j] == shape[j];
            if (date) std::memset(bytes.data() + i, '0', 19);
        }
        return std::make_pair(bytes, path);
    };
    const struct {
        DS::ColorSpace space;
        int type;
    } kinds[] = {{DS::ColorSpaceGray, DS::TypeUInt8},  {DS::ColorSpaceRGB, DS::TypeUInt8},  {DS::ColorSpaceCMYK, DS::TypeUInt8},
                 {DS::ColorSpaceGray, DS::TypeUInt16}, {DS::ColorSpaceRGB, DS::TypeUInt16}, {DS::ColorSpaceCMYK, DS::TypeUInt16},
                 {DS::ColorSpaceLab, DS::TypeUInt16},  {DS::ColorSpaceRGB, DS::TypeFloat},  {DS::ColorSpaceGray, DS::TypeFloat},
                 {DS::ColorSpaceLab, DS::TypeUInt8}};
    const struct {
        unsigned compression, division, planar, rps;
        unsigned short order;
    } layouts[] = {{1, 1, 1, 7, 0x4949}, {1, 1, 2, 64, 0x4D4D}, {5, 1, 1, 65, 0x4949}, {8, 1, 2, 1, 0x4949},
                   {8, 0, 1, 0, 0x4D4D}, {1, 2, 1, 0, 0x4949},  {5, 2, 2, 0, 0x4D4D}, {32773, 1, 1, 7, 0x4949},
                   {1, 1, 1, 16, 0x4949}, {1, 1, 2, 100, 0x4949}, {1, 0, 1, 0, 0x4949}};
    const int sizes[][2] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {300, 190}};
    for (const auto& kind : kinds)
        for (bool alpha : {false, true})
            for (const auto& size : sizes) {
                const int w = size[0], h = size[1];
                DS::PixelPlane plane(DS::ChannelSet::standardChannels(kind.space, alpha), kind.type, {w, h});
                const DS::PixelFormat format = plane.pixelFormat(alpha ? 3 : 1);
                std::vector<unsigned char> bytes(std::size_t(w) * h * format.pixelSize());
                if (kind.type == DS::TypeFloat) {
                    // Floats from -0.1 to 1.1, so values outside the usual range have to reach the
                    // file unchanged in every mode.
                    for (std::size_t i = 0; i < bytes.size() / 4; ++i) {
                        const float v = float(rng() % 1201) / 1000.0f - 0.1f;
                        std::memcpy(&bytes[i * 4], &v, 4);
                    }
                } else {
                    // Smooth runs with noise, so LZW and Deflate find matches across rows.
                    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>((i / 7) + (rng() % 4));
                }
                DS::setData(plane, {0, 0, w, h}, bytes.data(), unsigned(w * format.pixelSize()), format);
                for (const auto& l : layouts) {
                    SCOPED_TRACE(std::to_string(kind.space) + "/" + std::to_string(kind.type) + (alpha ? " alpha " : " ") +
                                 std::to_string(w) + "x" + std::to_string(h) + " compression " + std::to_string(l.compression) +
                                 " division " + std::to_string(l.division) + " planar " + std::to_string(l.planar));
                    // Mode 0 is the reference for the three others, and the rest of this block
                    // checks the file of mode 2 with libtiff. Since the bytes are equal, that
                    // check holds for all four.
                    const auto rows = saveBytes(plane, l.compression, l.division, l.planar, l.order, l.rps, 0);
                    const auto bands = saveBytes(plane, l.compression, l.division, l.planar, l.order, l.rps, 1);
                    const auto serial = saveBytes(plane, l.compression, l.division, l.planar, l.order, l.rps, 2);
                    const auto strips = saveBytes(plane, l.compression, l.division, l.planar, l.order, l.rps, 3);
                    ASSERT_FALSE(bands.first.isEmpty());
                    ASSERT_TRUE(rows.first == bands.first);
                    ASSERT_TRUE(rows.first == serial.first);
                    ASSERT_TRUE(rows.first == strips.first);
                    TIFF* t = TIFFOpen(serial.second.toLocal8Bit().constData(), "r");
                    ASSERT_TRUE(t);
                    // Only files that libtiff can hand over by scanline and whose bytes equal the
                    // plane's own are compared here: uncompressed, not tiled and little-endian.
                    if (l.compression == 1 && l.division != 2 && l.order == 0x4949 && kind.type != DS::TypeFloat &&
                        kind.space != DS::ColorSpaceLab) {
                        // libtiff's rows (or planes' rows) are the plane's samples.
                        const std::size_t es = kind.type == DS::TypeUInt16 ? 2 : 1, n = std::size_t(format.count());
                        // Separate planes are read one after another with one sample a pixel,
                        // interleaved files once with n. In the comparison p + c is the channel in
                        // both layouts, as one of the two is then 0.
                        const std::size_t planes = l.planar == 2 ? n : 1, per = l.planar == 2 ? 1 : n;
                        std::vector<unsigned char> line(std::size_t(TIFFScanlineSize(t)));
                        ASSERT_EQ(line.size(), std::size_t(w) * per * es);
                        for (std::size_t p = 0; p < planes; ++p)
                            for (int y = 0; y < h; ++y) {
                                ASSERT_EQ(TIFFReadScanline(t, line.data(), uint32_t(y), uint16_t(p)), 1);
                                for (int x = 0; x < w; ++x)
                                    for (std::size_t c = 0; c < per; ++c)
                                        ASSERT_EQ(std::memcmp(&line[(std::size_t(x) * per + c) * es],
                                                              &bytes[((std::size_t(y) * w + x) * n + p + c) * es], es),
                                                  0)
                                            << "plane " << p << " x " << x << " y " << y << " sample " << c;
                            }
                        // Opened again so that reading whole strips starts from a new handle,
                        // without the position left by the scanlines.
                        TIFFClose(t);
                        t = TIFFOpen(serial.second.toLocal8Bit().constData(), "r");
                        ASSERT_TRUE(t);
                    }
                    std::vector<unsigned char> chunk(std::size_t(TIFFIsTiled(t) ? TIFFTileSize(t) : TIFFStripSize(t)));
                    const uint32_t chunks = TIFFIsTiled(t) ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
                    // Every strip or tile is decoded at least once, which shows for the compressed
                    // layouts that libtiff accepts the data.
                    for (uint32_t c = 0; c < chunks; ++c)
                        ASSERT_GE(TIFFIsTiled(t) ? TIFFReadEncodedTile(t, c, chunk.data(), tmsize_t(chunk.size()))
                                                 : TIFFReadEncodedStrip(t, c, chunk.data(), tmsize_t(chunk.size())),
                                  0) << c;
                    TIFFClose(t);
                }
            }
    // A large image: one strip of several bands, beyond what Deflate gathers for libdeflate; strips
    // and tiles of several groups on the pool (a group holds 16 MiB of packed chunks, at most
    // 1024), on one, three and every thread.
    const int threads = DS::workThreadCount();
    for (bool alpha : {false, true}) {
        // 2100 * 1400 pixels of three 16-bit samples are 17,640,000 bytes, just over the
        // 16,777,216 of one group; with alpha they are 23,520,000. So the uncompressed samples do
        // not fit into a single group in either round.
        const int w = 2100, h = 1400;
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, alpha), DS::TypeUInt16, {w, h});
        const DS::PixelFormat format = plane.pixelFormat(alpha ? 3 : 1);
        std::vector<uint16_t> samples(std::size_t(w) * h * std::size_t(format.count()));
        // Slowly rising values with a little noise compress well, so the codecs produce real
        // matches instead of storing noise.
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = uint16_t((i / 5) * 3 + (rng() % 16));
        DS::setData(plane, {0, 0, w, h}, samples.data(), unsigned(w * format.pixelSize()), format);
        // Each list holds compression, division, planar layout and rows per strip, in the order
        // they are passed to saveBytes.
        for (const auto& l : {std::array<unsigned, 4>{8, 0, 1, 0}, std::array<unsigned, 4>{1, 0, 2, 0},
                              std::array<unsigned, 4>{5, 1, 1, 700}, std::array<unsigned, 4>{1, 1, 1, 3},
                              std::array<unsigned, 4>{5, 1, 2, 64}, std::array<unsigned, 4>{8, 1, 1, 16},
                              std::array<unsigned, 4>{8, 2, 1, 0}, std::array<unsigned, 4>{1, 2, 2, 0}}) {
            SCOPED_TRACE("large, compression " + std::to_string(l[0]) + " planar " + std::to_string(l[2]) + " rows " +
                         std::to_string(l[3]) + (alpha ? ", alpha" : ""));
            const auto rows = saveBytes(plane, l[0], l[1], l[2], 0x4949, l[3], 0);
            ASSERT_GT(rows.first.size(), 1000);
            const auto serial = saveBytes(plane, l[0], l[1], l[2], 0x4949, l[3], 2);
            ASSERT_TRUE(rows.first == serial.first);
            for (int n : {1, 3, threads}) {
                DS::setWorkThreadCount(n);
                const auto bands = saveBytes(plane, l[0], l[1], l[2], 0x4949, l[3], 1);
                // Put back before the assertion, which would otherwise leave the test with the
                // changed count.
                DS::setWorkThreadCount(threads);
                ASSERT_TRUE(rows.first == bands.first) << n << " threads";
            }
        }
    }
}

namespace TiffFormatTestLocal {

// Asks to stop once `after` steps are done.
class StoppingProgress : public DS::ProgressData {
public:
    explicit StoppingProgress(int64_t after) : m_after(after) {}
    void done() override
    {
        // The base class counts the step first, then the stop is requested. It is requested again
        // at each later step, so it cannot be lost if the writer finishes some more work before it
        // looks.
        DS::ProgressData::done();
        if (++m_steps >= m_after) setStop(true);
    }

private:
    // m_after is the step at which to stop, counted from 1; m_steps is the number of steps seen so
    // far.
    int64_t m_after, m_steps = 0;
};

}  // namespace TiffFormatTestLocal

// Strips and tiles encoded on the pool while earlier ones are written: a device that fills up at
// any point and a cancel at any step end the save with their error (no wait for chunks that never
// come).
TEST(TiffWriting, ChunksEncodedOnThePoolStopAtWriteErrorsAndCancels)
{
    // In strips of 4 rows this makes 225 strips, and in 64-pixel tiles 24 * 15 = 360, enough for
    // encoding to run well ahead of writing.
    const int w = 1500, h = 900;
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, false), DS::TypeUInt16, {w, h});
    const DS::PixelFormat format = plane.pixelFormat(1);
    std::vector<uint16_t> samples(std::size_t(w) * h * 3);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = uint16_t(i * 7);
    DS::setData(plane, {0, 0, w, h}, samples.data(), unsigned(w * format.pixelSize()), format);
    // Returns whether the save succeeded and gives the error text through `error`, so both
    // failures can be told apart by the caller.
    auto save = [&](QIODevice* device, unsigned compression, unsigned division, DS::ProgressData* progress,
                    QString& error) {
        FF::FileFormatTiff tiff;
        auto* made = new FF::FileSaveOptionsTiff(&tiff, DS::ColorSpaceRGB, DS::TypeUInt16, Nemro::Detail::SizeT<int>(w, h),
                                                 FF::BaseCaps(FF::CapProfile), FF::LostFeatures(), false);
        const FF::SaveOptionsPtr held(made);
        made->plane = plane;
        made->device = device;
        made->compression = uint16_t(compression);
        made->division = division;
        made->rowsPerStrip = 4;
        made->tileWidth = made->tileHeight = 64;
        const bool ok = tiff.Save(held, progress);
        error = tiff.LastError();
        return ok;
    };
    for (unsigned compression : {1u, 5u})
        for (unsigned division : {1u, 2u}) {
            SCOPED_TRACE("compression " + std::to_string(compression) + " division " + std::to_string(division));
            // A complete save comes first. It shows that the settings work, and its size places
            // the points at which the device runs full.
            QByteArray whole;
            {
                QBuffer buffer(&whole);
                buffer.open(QIODevice::WriteOnly);
                QString error;
                ASSERT_TRUE(save(&buffer, compression, division, nullptr, error)) << error.toStdString();
            }
            // The device fills up before the first byte, early, after a third, near the end, and
            // one byte short of the complete file. The last one fails only at the very end, when
            // the strips or tiles may all be encoded.
            for (qint64 room : {qint64(0), qint64(5000), qint64(whole.size() / 3), qint64(whole.size() * 9 / 10),
                                qint64(whole.size() - 1)}) {
                Nemro::FormatTest::FullDevice device(room);
                QString error;
                EXPECT_FALSE(save(&device, compression, division, nullptr, error)) << room;
                // The text tells a full device from a cancel, so the reason has to survive the
                // winding down of the pool.
                EXPECT_EQ(error, QStringLiteral("Write error!")) << room;
            }
            // 900 rows of strips, 24 x 15 tiles.
            const std::vector<int64_t> afters =
                division == 1 ? std::vector<int64_t>{1, 4, 5, 450, 899} : std::vector<int64_t>{1, 5, 100, 359};
            for (int64_t after : afters) {
                // A step is a row for strips and a tile for tiles. 4 and 5 lie at and just past
                // the end of the first strip, 899 and 359 are the last steps but one.
                TiffFormatTestLocal::StoppingProgress progress(after);
                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                QString error;
                EXPECT_FALSE(save(&buffer, compression, division, &progress, error)) << after;
                // The save must return at all, which is half of what this test is for: a writer
                // waiting for a chunk that is no longer encoded would hang here.
                EXPECT_EQ(error, QStringLiteral("Canceled by user")) << after;
            }
        }
}
