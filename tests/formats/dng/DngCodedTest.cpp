// DNG raw images through the codecs: packed 10/12/14-bit rows, lossless JPEG tiles and strips
// (encoded by the test's T.81 encoder) and Deflate with predictors (zlib), each read back exactly
// and, where the outside tools read the encoding, equal to dcraw's and LibRaw's raw samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <QBuffer>

#include <zlib.h>

#include "../codecs/RawTestSupport.h"
#include "DngTestUtil.h"
#include "DngWriter.h"
#include "formats/base/FileFormatError.h"
#include "formats/dng/DngFileStruct.h"
#include "formats/dng/FileFormatDng.h"

using namespace Nemro;
using namespace Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

namespace DngCodedTestLocal {

// Builds DNG files from a computed scene, reads them back through DngFileStruct and requires the
// very same samples. A Case goes to makeFile, which fills in the samples and then, for JPEG and
// Deflate, encodes them into chunks; DngWriter turns the result into bytes and readRaw decodes
// them. Encodings that the outside tools can read are also saved to a temporary file and compared
// with the tools' output. The float and version tests set up their samples and chunks themselves.
// Chunks are made from the samples, so samples changed later need new chunks.
std::vector<double> scene(uint32_t w, uint32_t h, uint32_t spp, double white)
{
    std::vector<double> v(size_t(w) * h * spp);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t k = 0; k < spp; ++k) {
                // t stays within 0.05 and 0.95, so 10-bit samples lie between 51 and 971. The
                // floor makes them whole numbers, which lets the tests compare doubles for
                // equality.
                const double t = 0.5 + 0.45 * std::sin(x * 0.31 + y * 0.05 + k) * std::cos(y * 0.17 - 2.0 * k);
                v[(size_t(y) * w + x) * spp + k] = std::floor(t * white);
            }
    return v;
}

// One lossless JPEG stream per strip or tile: frames of two components of half the width.
std::vector<QByteArray> losslessChunks(const DngWriter::Raw& raw)
{
    std::vector<QByteArray> out;
    const bool tiled = raw.tileWidth && raw.tileLength;
    const uint32_t cw = tiled ? raw.tileWidth : raw.width;
    const uint32_t rps = tiled ? raw.tileLength : (raw.rowsPerStrip ? raw.rowsPerStrip : raw.height);
    auto encode = [&](uint32_t x0, uint32_t y0, uint32_t rows) {
        RawTest::LosslessJpeg j;
        // Neighbouring samples alternate between the two components: a 64-pixel mosaic tile
        // becomes a frame 32 wide, and a 32-pixel tile of three samples one 48 wide. cw * spp must
        // be even, or the frame would not cover the row.
        j.width = cw * raw.spp / 2;
        j.height = rows;
        j.components = 2;
        j.precision = raw.bits;
        j.predictor = 1;
        // Zeros stay wherever a tile reaches past the image. At width 130 with 64-pixel tiles, the
        // third tile has two real columns and 62 of padding.
        j.samples.assign(size_t(cw) * raw.spp * rows, 0);
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t c = 0; c < cw * raw.spp; ++c) {
                const uint32_t y = y0 + r, x = x0 * raw.spp + c;
                if (y < raw.height && x < raw.width * raw.spp)
                    j.samples[size_t(r) * cw * raw.spp + c] = unsigned(raw.samples[size_t(y) * raw.width * raw.spp + x]);
            }
        const std::vector<unsigned char> s = RawTest::encodeLossless(j);
        out.push_back(QByteArray(reinterpret_cast<const char*>(s.data()), int(s.size())));
    };
    if (tiled) {
        // Chunks are listed left to right, then top to bottom, the order in which TIFF numbers its
        // tiles.
        for (uint32_t ty = 0; ty < raw.height; ty += raw.tileLength)
            for (uint32_t tx = 0; tx < raw.width; tx += raw.tileWidth) encode(tx, ty, raw.tileLength);
    } else {
        // The last strip holds just the remaining rows: 41 rows at 16 per strip give 16, 16 and 9.
        for (uint32_t y = 0; y < raw.height; y += rps) encode(0, y, std::min(rps, raw.height - y));
    }
    return out;
}

// Deflate chunks of 16-bit or 32-bit float rows after the horizontal predictor (2: one pixel,
// 34892: two pixels to the left; 3: the floating-point byte planes).
std::vector<QByteArray> deflateChunks(const DngWriter::Raw& raw, uint32_t predictor, bool big)
{
    std::vector<QByteArray> out;
    const bool tiled = raw.tileWidth && raw.tileLength;
    const uint32_t cw = tiled ? raw.tileWidth : raw.width;
    const uint32_t rows = tiled ? raw.tileLength : (raw.rowsPerStrip ? raw.rowsPerStrip : raw.height);
    const uint32_t n = cw * raw.spp;
    const uint32_t bytesPer = raw.bits / 8;
    auto chunk = [&](uint32_t x0, uint32_t y0, uint32_t count) {
        QByteArray plain;
        for (uint32_t r = 0; r < count; ++r) {
            std::vector<uint32_t> v(n, 0);
            for (uint32_t c = 0; c < n; ++c) {
                const uint32_t y = y0 + r, x = x0 * raw.spp + c;
                if (y >= raw.height || x >= raw.width * raw.spp) continue;
                const double s = raw.samples[size_t(y) * raw.width * raw.spp + x];
                if (raw.sampleFormat == 3) {
                    const float f = float(s);
                    // Copies the bit pattern of the float; a conversion to an integer would lose
                    // the fraction.
                    std::memcpy(&v[c], &f, 4);
                } else {
                    v[c] = uint32_t(s);
                }
            }
            QByteArray row;
            if (predictor == 3) {
                // Byte planes, most significant first, then byte differences along the row.
                std::vector<unsigned char> b(size_t(n) * bytesPer);
                // Each plane holds one byte of every sample in the row. With n = 40, the float 1.0
                // (0x3F800000) puts 0x3F at b[c] and 0x80 at b[40 + c]. Shifting the value keeps
                // this order the same on any host.
                for (uint32_t c = 0; c < n; ++c)
                    for (uint32_t k = 0; k < bytesPer; ++k) b[size_t(k) * n + c] = uint8_t(v[c] >> (8 * (bytesPer - 1 - k)));
                // Runs from the end so that b[i - spp] still holds its original value when it is
                // subtracted. The differences carry on across plane borders, and the first spp
                // bytes stay as they are.
                for (size_t i = b.size() - 1; i >= raw.spp; --i) b[i] = uint8_t(b[i] - b[i - raw.spp]);
                row = QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size()));
            } else {
                const uint32_t stride = raw.spp * (predictor == 34892 ? 2 : 1);
                std::vector<uint32_t> d = v;
                // The first stride samples are stored unchanged. Differences wrap at 16 bits, so
                // 10 after 20 becomes 65526, and adding modulo 65536 restores 10. Each row starts
                // afresh.
                if (predictor != 1)
                    for (uint32_t c = n; c-- > stride;) d[c] = (v[c] - v[c - stride]) & 0xFFFFu;
                for (uint32_t c = 0; c < n; ++c) {
                    // The 16-bit differences follow the byte order of the file; the byte planes
                    // above have a fixed order and ignore this flag.
                    if (big) {
                        row.append(char(d[c] >> 8));
                        row.append(char(d[c]));
                    } else {
                        row.append(char(d[c]));
                        row.append(char(d[c] >> 8));
                    }
                }
            }
            plain += row;
        }
        // compressBound gives the largest size the output can need; compress2 then replaces size
        // with the length really written, and the array is cut to it so that no padding ends up in
        // the chunk.
        uLongf size = compressBound(uLong(plain.size()));
        QByteArray z(int(size), '\0');
        compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
                  uLong(plain.size()), 6);
        z.resize(int(size));
        out.push_back(z);
    };
    if (tiled) {
        for (uint32_t ty = 0; ty < raw.height; ty += raw.tileLength)
            for (uint32_t tx = 0; tx < raw.width; tx += raw.tileWidth) chunk(tx, ty, raw.tileLength);
    } else {
        for (uint32_t y = 0; y < raw.height; y += rows) chunk(0, y, std::min(rows, raw.height - y));
    }
    return out;
}

// One encoding to test. A tile of 0 means strips, and rowsPerStrip 0 then puts the whole image in
// one strip; predictor matters just for compression 8.
struct Case {
    const char* name;
    uint32_t w, h, bits, spp;
    uint32_t compression;  // 1, 7 or 8
    uint32_t tile, rowsPerStrip, predictor;
    bool big;
    bool tools;  // dcraw and LibRaw read this encoding
};

DngWriter::File makeFile(const Case& c)
{
    DngWriter::File f(c.big);
    f.raw.width = c.w;
    f.raw.height = c.h;
    f.raw.bits = c.bits;
    f.raw.spp = c.spp;
    f.raw.tileWidth = f.raw.tileLength = c.tile;
    f.raw.rowsPerStrip = c.rowsPerStrip;
    f.raw.compression = c.compression;
    // The shift needs bits below 32. For 12 bits the white is 4095.
    f.raw.samples = scene(c.w, c.h, c.spp, double((1u << c.bits) - 1));
    // One sample per pixel is a colour mosaic and gets the camera tags; three samples are linear
    // RGB, given an identity matrix and a neutral of ones.
    if (c.spp == 1) {
        DngWriter::SetCamera(f);
    } else {
        f.ifd0.rationals(50721, {1, 0, 0, 0, 1, 0, 0, 0, 1});
        f.ifd0.rationals(50728, {1.0, 1.0, 1.0}, true);
    }
    // Has to come after the samples and the tile or strip sizes are set, since the encoders read
    // them from f.raw.
    if (c.compression == 7) f.raw.chunks = losslessChunks(f.raw);
    if (c.compression == 8) {
        f.raw.chunks = deflateChunks(f.raw, c.predictor, c.big);
        f.ifd0.shorts(317, {c.predictor});
    }
    return f;
}

// Decodes the raw samples without developing them. The metadata must be read before SetCodec and
// ReadImage, and the buffer is declared first so that it outlives the structure reading from it.
// Failed metadata gives an empty vector, which the callers see as a mismatch.
std::vector<double> readRaw(const QByteArray& bytes, DngFileStruct** keep = nullptr)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    DngFileStruct d(&b);
    PContainerNode root;
    if (!d.ReadMetaData(root)) return {};
    d.SetCodec();
    DS::PixelPlane plane;
    d.ReadImage(plane, nullptr);
    (void)keep;
    if (d.SamplesPerPixel == 1) return DngTestUtil::mosaicSamples(plane);
    return DngTestUtil::planeValues(plane, {DS::Red, DS::Green, DS::Blue});
}

// Several widths make a packed row end inside a byte: 65 samples of 10 bits are 650 bits, or 81
// bytes and 2 bits, so an error in the row padding would shift the rows that follow.
TEST(DngCoded, EveryEncodingReadsBackExactly)
{
    // dcraw takes images of at least 22 by 22 pixels.
    const std::vector<Case> cases = {
        {"p10w65", 65, 24, 10, 1, 1, 0, 0, 1, false, true},
        {"p12w65", 65, 23, 12, 1, 1, 0, 5, 1, false, true},
        {"p12w64big", 64, 22, 12, 1, 1, 0, 0, 1, true, true},
        {"p14w63", 63, 25, 14, 1, 1, 0, 6, 1, false, true},
        {"ljpeg16tiles", 130, 97, 16, 1, 7, 64, 0, 1, false, true},
        {"ljpeg12tiles", 128, 64, 12, 1, 7, 32, 0, 1, false, true},
        {"ljpeg14strip", 66, 40, 14, 1, 7, 0, 0, 1, false, true},
        // dcraw and LibRaw read one lossless JPEG stream for the whole striped image.
        {"ljpeg16strips", 66, 41, 16, 1, 7, 0, 16, 1, true, false},
        {"ljpegLinearTiles", 64, 48, 16, 3, 7, 32, 0, 1, false, false},
        // Three samples of 12 bits: the packing of 16-bit samples, not bytes.
        {"p12linear", 21, 23, 12, 3, 1, 0, 0, 1, false, false},
        {"p10linearTiles", 32, 32, 10, 3, 1, 16, 0, 1, false, false},
        {"deflateP1", 65, 30, 16, 1, 8, 0, 0, 1, false, false},
        {"deflateP2strips", 65, 30, 16, 1, 8, 0, 8, 2, false, false},
        {"deflateP2tiles", 80, 70, 16, 1, 8, 32, 0, 2, true, false},
        {"deflateX2", 66, 30, 16, 1, 8, 0, 0, 34892, false, false},
        {"deflateLinearP2", 33, 17, 16, 3, 8, 0, 0, 2, false, false},
    };
    for (const Case& c : cases) {
        DngWriter::File f = makeFile(c);
        const QByteArray bytes = DngWriter::Write(f);
        const std::vector<double> ours = readRaw(bytes);
        // Stops here on a wrong count, so that a failed read is not reported as differing samples.
        ASSERT_EQ(ours.size(), f.raw.samples.size()) << c.name;
        EXPECT_EQ(ours, f.raw.samples) << c.name;
        if (!c.tools) continue;
        const std::string path = DngTestUtil::tempPath(std::string(c.name) + ".dng");
        DngTestUtil::save(path, bytes);
        // The tools are optional: without one, its comparison is left out and the exact check
        // above still counts.
        if (DngTestUtil::tool("dcraw")) {
            const std::string out = path + ".dcraw.pgm";
            ASSERT_EQ(std::system(("dcraw -D -4 -c '" + path + "' > '" + out + "' 2>/dev/null").c_str()), 0) << c.name;
            // A result of -1 means that no sample differs.
            EXPECT_EQ(DngTestUtil::firstDifference(DngTestUtil::readPnm(out).v, ours), -1) << c.name << " (dcraw)";
            std::remove(out.c_str());
        }
        if (DngTestUtil::tool("unprocessed_raw")) {
            ASSERT_EQ(std::system(("unprocessed_raw -q '" + path + "' >/dev/null 2>&1").c_str()), 0) << c.name;
            // unprocessed_raw writes its result beside the input, under the input's name with .pgm
            // added, so its output needs no redirection.
            const std::string out = path + ".pgm";
            EXPECT_EQ(DngTestUtil::firstDifference(DngTestUtil::readPnm(out).v, ours), -1) << c.name << " (LibRaw)";
            std::remove(out.c_str());
        }
        std::remove(path.c_str());
    }
}

TEST(DngCoded, FloatDeflateWithTheFloatingPointPredictor)
{
    // 0 stores the image as one strip; 32 gives four tiles, the right and bottom ones padded with
    // zeros that must not show up in the result.
    for (uint32_t tile : {0u, 32u}) {
        DngWriter::File f;
        f.raw.width = 40;
        f.raw.height = 36;
        f.raw.bits = 32;
        f.raw.sampleFormat = 3;
        f.raw.tileWidth = f.raw.tileLength = tile;
        f.raw.compression = 8;
        // With a white of 1.0 every sample floors to 0, so this call just sizes the vector; the
        // next line sets values from 0.25 to 1.246.
        f.raw.samples = scene(40, 36, 1, 1.0);
        for (size_t i = 0; i < f.raw.samples.size(); ++i) f.raw.samples[i] = 0.001 * double(i % 997) + 0.25;
        // The file keeps 32-bit floats, so the expected values are rounded the same way first;
        // 0.251 as a double would not equal what is read back.
        for (double& v : f.raw.samples) v = double(float(v));
        DngWriter::SetCamera(f);
        f.raw.chunks = deflateChunks(f.raw, 3, false);
        f.ifd0.shorts(317, {3});
        const std::vector<double> ours = readRaw(DngWriter::Write(f));
        EXPECT_EQ(ours, f.raw.samples) << tile;
    }
}

TEST(DngCoded, VersionFlagOfTheLosslessCodec)
{
    // The category-16 convention of the first DNG files: a 16-bit jump of 32768 decodes only with
    // the flag that DNGVersion 1.0 gives.
    Case c{"v10", 64, 2, 16, 1, 7, 0, 0, 1, false, false};
    DngWriter::File f = makeFile(c);
    // At 16 bits the first sample is predicted as 32768. It is 0 here, so the difference has the
    // size 32768, which falls in category 16.
    for (size_t i = 0; i < f.raw.samples.size(); ++i) f.raw.samples[i] = (i % 4 == 1) ? 65535 : 0;
    RawTest::LosslessJpeg j;
    j.width = 32;
    j.height = 2;
    j.components = 2;
    j.precision = 16;
    j.dng10 = true;
    for (double v : f.raw.samples) j.samples.push_back(unsigned(v));
    const std::vector<unsigned char> s = RawTest::encodeLossless(j);
    // Replaces the chunks makeFile encoded from the old scene, which no longer match the samples.
    f.raw.chunks = {QByteArray(reinterpret_cast<const char*>(s.data()), int(s.size()))};
    f.ifd0.bytes(50706, 1, std::vector<uint8_t>{1, 0, 0, 0});
    EXPECT_EQ(readRaw(DngWriter::Write(f)), f.raw.samples);
}

}  // namespace DngCodedTestLocal
