// The TIFF JPEG encoder: its strips and JPEGTables in a TIFF file read back by libtiff (with
// libjpeg), round trips through our decoder, the quality tables, and the padding of the last band.
#include <cmath>
#include <cstring>

#include "CodecTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/TiffJpegCodec.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {
std::vector<unsigned char> gradient(int w, int h, int components)
{
    std::vector<unsigned char> v(size_t(w) * h * components);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c)
                v[(size_t(y) * w + x) * components + c] = static_cast<unsigned char>(
                    std::lround(128 + 90 * std::sin(x / 9.0 + c) * std::cos(y / 7.0 - c)));
    return v;
}

struct Written {
    QByteArray tables;
    std::vector<QByteArray> strips;
};

Written encode(const std::vector<unsigned char>& pixels, int w, int h, int components, int hs, int vs, int rps,
               unsigned quality)
{
    Written out;
    for (int first = 0; first < h; first += rps) {
        Memory m;
        FF::TiffFileStruct file(&m.device, 0x4949);
        auto& d = file.Directory();
        d.width = uint32_t(w);
        d.height = uint32_t(h);
        d.rowsPerStrip = uint32_t(rps);
        d.samplesPerPixel = uint32_t(components);
        d.bitsPerSample = 8;
        d.ycbcrSubsampling[0] = uint16_t(hs);
        d.ycbcrSubsampling[1] = uint16_t(vs);
        auto codec = std::make_shared<C::TiffJpegCodec>(&file, quality);
        file.SetCodec(codec);
        out.tables = codec->Tables();
        const int rows = std::min(rps, h - first);
        codec->PreEncodeStrip(unsigned(rows));
        for (int r = first; r < first + rows; ++r)
            file.WriteEncoded(pixels.data() + size_t(r) * w * components, unsigned(w * components));
        codec->FlushData();
        out.strips.push_back(m.data);
    }
    return out;
}

std::vector<unsigned char> libtiffDecode(const QString& path, const Written& wr, int w, int h, int components, int hs,
                                         int vs, int rps)
{
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, components);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rps);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, components == 3 ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_MINISBLACK);
    if (components == 3) TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, hs, vs);
    TIFFSetField(t, TIFFTAG_JPEGTABLES, uint32_t(wr.tables.size()), wr.tables.constData());
    for (size_t k = 0; k < wr.strips.size(); ++k)
        TIFFWriteRawStrip(t, tstrip_t(k), const_cast<char*>(wr.strips[k].constData()), tmsize_t(wr.strips[k].size()));
    TIFFClose(t);
    t = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (components == 3) TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    std::vector<unsigned char> out(size_t(w) * h * components);
    for (int y = 0; y < h; ++y)
        if (TIFFReadScanline(t, out.data() + size_t(y) * w * components, uint32_t(y)) < 0) ADD_FAILURE() << "libtiff row " << y;
    TIFFClose(t);
    return out;
}

std::vector<unsigned char> ourDecode(const Written& wr, int w, int h, int components, int rps, int photometric)
{
    std::vector<unsigned char> out(size_t(w) * h * components);
    for (size_t k = 0; k < wr.strips.size(); ++k) {
        Memory m(wr.strips[k]);
        FF::TiffFileStruct file(&m.device, 0x4949);
        file.Directory().width = uint32_t(w);
        file.Directory().samplesPerPixel = uint32_t(components);
        file.Directory().bitsPerSample = 8;
        file.Directory().photometric = uint16_t(photometric);
        auto codec = std::make_shared<C::TiffJpegCodec>(&file, wr.tables);
        file.SetCodec(codec);
        codec->Reset();
        const int first = int(k) * rps, rows = std::min(rps, h - first);
        for (int r = first; r < first + rows; ++r)
            EXPECT_EQ(file.ReadDecoded(out.data() + size_t(r) * w * components, unsigned(w * components)), w * components);
    }
    return out;
}

void compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int& worst, double& bias)
{
    worst = 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int d = int(a[i]) - int(b[i]);
        worst = std::max(worst, std::abs(d));
        sum += d;
    }
    bias = sum / double(a.size());
}
}  // namespace

TEST(TiffJpegEncoder, LibtiffReadsOurStrips)
{
    QTemporaryDir dir;
    struct {
        int components, hs, vs;
        int tolerance;
    } cases[] = {{1, 1, 1, 3}, {3, 1, 1, 6}, {3, 2, 1, 12}, {3, 2, 2, 12}};
    for (const auto& c : cases)
        for (int w : {1, 63, 64, 65, 200}) {
            const int h = 37, rps = 16;
            const auto pixels = gradient(w, h, c.components);
            const Written wr = encode(pixels, w, h, c.components, c.hs, c.vs, rps, 95);
            const auto back = libtiffDecode(dir.filePath("ours.tif"), wr, w, h, c.components, c.hs, c.vs, rps);
            int worst = 0;
            double bias = 0;
            compare(back, pixels, worst, bias);
            EXPECT_LE(worst, c.tolerance) << c.components << " " << c.hs << "x" << c.vs << " width " << w;
            // Rounded coefficients leave no bias; truncated ones pull every sample toward grey.
            EXPECT_LT(std::abs(bias), 0.6) << c.components << " " << c.hs << "x" << c.vs << " width " << w;
            // libtiff's reading interpolates subsampled chroma, ours repeats it: the subsampled
            // strips are compared with the source instead.
            const auto ours = ourDecode(wr, w, h, c.components, rps, c.components == 3 ? 6 : 1);
            const bool subsampled = c.hs * c.vs > 1;
            compare(ours, subsampled ? pixels : back, worst, bias);
            EXPECT_LE(worst, subsampled ? c.tolerance + 4 : 3) << "our decoder, " << c.components << " width " << w;
        }
}

TEST(TiffJpegEncoder, CmykRoundTrip)
{
    const int w = 40, h = 20;
    const auto pixels = gradient(w, h, 4);
    const Written wr = encode(pixels, w, h, 4, 1, 1, 20, 95);
    ASSERT_EQ(wr.strips.size(), 1u);
    // The inks are stored as they are, without an Adobe marker's colour transform: libtiff
    // hands JPEG components of other photometrics than YCbCr over unconverted.
    EXPECT_LT(wr.strips[0].indexOf("Adobe"), 0);
    const auto back = ourDecode(wr, w, h, 4, 20, 5);
    int worst = 0;
    double bias = 0;
    compare(back, pixels, worst, bias);
    EXPECT_LE(worst, 6);
}

TEST(TiffJpegEncoder, QualityTables)
{
    auto lumaDc = [](unsigned quality) {
        Memory m;
        FF::TiffFileStruct file(&m.device, 0x4949);
        file.Directory().width = 8;
        file.Directory().samplesPerPixel = 1;
        file.Directory().bitsPerSample = 8;
        C::TiffJpegCodec codec(&file, quality);
        const QByteArray t = codec.Tables();
        // SOI, DQT marker, length, id: the first entry follows.
        return std::pair<int, int>(uint8_t(t[7]), uint8_t(t[7 + 63]));
    };
    EXPECT_EQ(lumaDc(75).first, 8);
    EXPECT_EQ(lumaDc(50).first, 16);
    EXPECT_EQ(lumaDc(100).first, 1);
    EXPECT_EQ(lumaDc(100).second, 1);
    EXPECT_EQ(lumaDc(250), lumaDc(100));
    EXPECT_EQ(lumaDc(0), lumaDc(1));
    EXPECT_EQ(lumaDc(1).first, 255);
}

// Encoding tables are built as the JPEG standard's canonical codes: no code of all 1-bits
// (0xFF bytes would be ambiguous with markers), no code space over-filled, every symbol once and
// within range; the codes of a good table are the canonical ones.
TEST(TiffJpegEncoder, HuffmanTablesRefuseAllOnesCodesAndBadSymbols)
{
    auto build = [](std::vector<unsigned char> counts, std::vector<unsigned char> values, int maxSymbol) -> std::string {
        counts.resize(16, 0);
        C::TiffJpegCodec::c_derived_tbl table{};
        try {
            C::TiffJpegCodec::jpeg_make_c_derived_tbl(&table, maxSymbol, counts.data(), values.data());
        } catch (const FF::FileFormatError& e) {
            return e.Message().toStdString();
        }
        return "";
    };
    const struct {
        std::vector<unsigned char> counts, values;
        int maxSymbol;
        const char* error;
    } cases[] = {
        {{1, 1}, {3, 7}, 15, ""},                        // 0 and 10: 11 stays free
        {{2}, {3, 7}, 15, "Bad huff table"},             // 0 and 1: the all-ones code 1
        {{1, 2}, {3, 7, 9}, 15, "Bad huff table"},       // 0, 10, 11: the all-ones code 11
        {{0, 3}, {3, 7, 9}, 15, ""},                     // 00, 01, 10
        {{0, 4}, {3, 7, 9, 11}, 15, "Bad huff table"},   // 00 .. 11
        {{3}, {3, 7, 9}, 15, "Bad huff table"},          // over-full
        {{1, 1}, {3, 16}, 15, "Bad huff table"},         // symbol above the largest allowed
        {{1, 1}, {3, 3}, 15, "Bad huff table"},          // a symbol twice
    };
    for (const auto& c : cases) EXPECT_EQ(build(c.counts, c.values, c.maxSymbol), c.error);

    C::TiffJpegCodec::c_derived_tbl table{};
    const std::vector<unsigned char> counts = {0, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, values = {5, 6, 7, 8};
    C::TiffJpegCodec::jpeg_make_c_derived_tbl(&table, 15, counts.data(), values.data());
    EXPECT_EQ(table.code[5], 0u);
    EXPECT_EQ(table.code[6], 1u);
    EXPECT_EQ(table.code[7], 2u);
    EXPECT_EQ(table.code[8], 6u);  // 110
    EXPECT_EQ(table.length[8], 3);
    EXPECT_EQ(table.length[9], 0);
}

// The rows and columns beyond the image repeat its edge: a flat image stays flat to its last
// row and column, whatever an earlier band left in the buffer.
TEST(TiffJpegEncoder, PaddingRepeatsTheEdge)
{
    const int w = 20, h = 20;  // 4:2:0 bands of 16 rows, MCUs of 16 columns
    std::vector<unsigned char> pixels(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = pixels.data() + (size_t(y) * w + x) * 3;
            // A dark first band and a bright second one.
            p[0] = p[1] = p[2] = y < 16 ? 10 : 240;
        }
    const Written wr = encode(pixels, w, h, 3, 2, 2, 20, 100);
    const auto back = ourDecode(wr, w, h, 3, 20, 6);
    for (int y = 16; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) ASSERT_NEAR(back[(size_t(y) * w + x) * 3 + c], 240, 3) << x << "," << y;
}

TEST(TiffJpegEncoder, UnsupportedSampleCountsAreRefused)
{
    for (unsigned samples : {2u, 5u}) {
        Memory m;
        FF::TiffFileStruct file(&m.device, 0x4949);
        file.Directory().width = 8;
        file.Directory().samplesPerPixel = samples;
        file.Directory().bitsPerSample = 8;
        EXPECT_FALSE(C::TiffJpegCodec::CanEncode(samples, 8));
        EXPECT_THROW(C::TiffJpegCodec(&file, 75u), FF::FileFormatError);
    }
    EXPECT_FALSE(C::TiffJpegCodec::CanEncode(3, 16));
    EXPECT_TRUE(C::TiffJpegCodec::CanEncode(4, 8));
}
