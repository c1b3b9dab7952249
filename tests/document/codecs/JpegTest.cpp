// The TIFF JPEG decoder against libjpeg: baseline streams that libjpeg writes (grey, RGB,
// YCbCr 4:4:4, 4:2:2 and 4:2:0, restart markers) decode within the usual IDCT tolerance of
// libjpeg's own decoding, and tiffcp's JPEG strips with their JPEGTables within that of libtiff.
// Damaged frames and streams end in "Damaged file!" or a short strip.
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "CodecTestSupport.h"
#include "document/fileformat/FileFormatError.h"
#include "document/fileformat/codecs/TiffJpegCodec.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {
// One encoded stream and the pixels expected from it. Both come from a single libjpegEncode call,
// and the reference holds interleaved rows of w x components bytes without padding, the layout
// decodeStrip returns, so the two can be compared index by index.
struct Encoded {
    QByteArray jpeg;
    std::vector<unsigned char> reference;  // libjpeg's decoding
};

// Compresses the pixels into memory, then has libjpeg decode its own output as the reference. The
// input is grey or RGB. With three components, ycc picks the colour space of the stream and hs x
// vs the sampling of its first component; with one component these three arguments change nothing.
Encoded libjpegEncode(const std::vector<unsigned char>& pixels, int w, int h, int components, int hs, int vs,
                      bool ycc, int restart = 0, int quality = 85)
{
    Encoded out;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null buffer of size zero makes jpeg_mem_dest allocate one itself. It may be replaced as
    // the stream grows, so mem and size are read only after jpeg_finish_compress, and the buffer
    // is ours to free.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are derived from in_color_space, so that must be set first, and whatever
    // departs from the defaults must follow this call.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (components == 3) {
        // This call resets the sampling factors of the components, so the factors below have to be
        // written after it. Placed before it, they would be lost and the sampling under test would
        // not be the one asked for.
        jpeg_set_colorspace(&c, ycc ? JCS_YCbCr : JCS_RGB);
        // The other two components stay at 1 x 1, so hs x vs is also the chroma reduction: 2 x 1
        // gives 4:2:2 and 2 x 2 gives 4:2:0.
        c.comp_info[0].h_samp_factor = hs;
        c.comp_info[0].v_samp_factor = vs;
        c.comp_info[1].h_samp_factor = c.comp_info[1].v_samp_factor = 1;
        c.comp_info[2].h_samp_factor = c.comp_info[2].v_samp_factor = 1;
    }
    // The interval counts MCUs, and 0 writes no markers. With 2 at 4:2:0 an MCU covers 16 x 16
    // pixels, so a 64 pixel wide row of four MCUs holds two intervals.
    c.restart_interval = JDIMENSION(restart);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // The compressor only reads the row, but its interface takes a pointer to non-const
        // samples. jpeg_write_scanlines advances next_scanline, which moves both the loop and this
        // offset.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(c.next_scanline) * size_t(w * components));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The byte array takes its own copy, which is why mem can be freed right after.
    out.jpeg = QByteArray(reinterpret_cast<char*>(mem), int(size));
    free(mem);

    jpeg_decompress_struct d{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    // libjpeg reads straight from these bytes without copying them, so out.jpeg must stay
    // unchanged until decompression has finished.
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(out.jpeg.constData()), (unsigned long)out.jpeg.size());
    jpeg_read_header(&d, TRUE);
    // jpeg_read_header fills in the default decoding options, so overrides belong between it and
    // jpeg_start_decompress.
    d.dct_method = JDCT_FLOAT;
    // Without the smoothing filter each chroma sample is simply repeated over the pixels it
    // covers. With smoothing on, the reference would differ at colour edges by far more than
    // rounding.
    d.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&d);
    out.reference.resize(size_t(w) * h * components);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out.reference.data() + size_t(d.output_scanline) * size_t(w * components);
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

// Builds a diagonal ramp with a little noise. The smooth part keeps most of the energy in low
// frequencies, while the noise puts something into the others.
std::vector<unsigned char> smoothImage(int w, int h, int components, unsigned seed)
{
    std::vector<unsigned char> v(size_t(w) * h * components);
    const auto noise = randomBytes(v.size(), seed, 16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c) {
                const size_t i = (size_t(y) * w + x) * components + c;
                // The ramp peaks at 199, which leaves 56 levels for the noise before a byte would
                // wrap. At x = 10, y = 5, c = 1 it is 30 + 10 + 60 = 100. The step of 60 between
                // components makes swapped channels show up as large differences, and the modulo
                // adds a hard edge where the ramp falls back to 0.
                v[i] = static_cast<unsigned char>((x * 3 + y * 2 + c * 60) % 200 + noise[i]);
            }
    return v;
}

// Our decoding of one strip holding a whole JPEG stream.
std::vector<unsigned char> decodeStrip(const QByteArray& strip, int w, int h, int components, int photometric,
                                       int* rowsDecoded = nullptr)
{
    // The file structure works through a pointer to this device, so m is declared first and
    // outlives it.
    Memory m(strip);
    FF::TiffFileStruct file(&m.device, 0x4949);
    auto& d = file.Directory();
    d.imageWidth = uint32_t(w);
    d.imageLength = uint32_t(h);
    // One strip as tall as the picture, because the stream holds the whole image.
    d.rowsPerStrip = uint32_t(h);
    d.samplesPerPixel = uint32_t(components);
    d.bitsPerSample = 8;
    d.photometric = uint16_t(photometric);
    auto codec = std::make_shared<C::TiffJpegCodec>(&file);
    file.SetCodec(codec);
    codec->Reset();
    std::vector<unsigned char> out(size_t(w) * h * components);
    int rows = 0;
    // Rows are fetched one by one and the loop ends at the first that does not come back whole.
    // The count is therefore the number of complete rows, and rows never reached stay zero in the
    // result.
    for (; rows < h; ++rows)
        if (file.ReadDecoded(out.data() + size_t(rows) * w * components, unsigned(w * components)) != w * components) break;
    if (rowsDecoded) *rowsDecoded = rows;
    return out;
}

// Looks at the common length only and gives 0 when either side is empty. A size mismatch does not
// show here, so callers have to make sure separately that all rows arrived.
int maxDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    int worst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}
}  // namespace

TEST(TiffJpeg, DecodesLibjpegStreams)
{
    struct {
        int components, hs, vs;
        bool ycc;
        int restart;
    } cases[] = {{1, 1, 1, false, 0}, {3, 1, 1, false, 0}, {3, 1, 1, true, 0}, {3, 2, 1, true, 0},
                 {3, 2, 2, true, 0},  {3, 2, 2, true, 2},  {1, 1, 1, false, 3}};
    for (const auto& c : cases)
        for (int w : {1, 7, 8, 9, 63, 64, 65, 250}) {
            // 37 is a multiple of neither 8 nor 16, so the last band is always partly used: 4 x 8
            // + 5 rows with 8-row MCUs, 2 x 16 + 5 with 16-row ones. The widths do the same
            // horizontally around 8 and 64.
            const int h = 37;
            const auto pixels = smoothImage(w, h, c.components, unsigned(w));
            const Encoded e = libjpegEncode(pixels, w, h, c.components, c.hs, c.vs, c.ycc, c.restart);
            int rows = 0;
            // The photometric value has to match the stream: 6 is YCbCr in TIFF, 2 is RGB and 1 is
            // grey with black at zero.
            const auto ours = decodeStrip(e.jpeg, w, h, c.components, c.ycc ? 6 : (c.components == 3 ? 2 : 1), &rows);
            // The row count comes first because missing rows are left at zero and would only
            // appear as a confusing pixel difference below.
            ASSERT_EQ(rows, h) << "components " << c.components << " sampling " << c.hs << "x" << c.vs << " width " << w;
            // Two levels of slack cover rounding: the reference goes through libjpeg's own inverse
            // DCT and its integer colour conversion.
            EXPECT_LE(maxDifference(ours, e.reference), 2)
                << "components " << c.components << " sampling " << c.hs << "x" << c.vs << " restart " << c.restart
                << " width " << w;
        }
}

// tiffcp's JPEG strips: the tables in JPEGTables, the strips with their own frame and scan.
TEST(TiffJpeg, DecodesTiffcpStripsWithTheirTables)
{
    if (!haveTool("convert") || !haveTool("tiffcp")) GTEST_SKIP() << "ImageMagick or tiffcp missing";
    QTemporaryDir dir;
    for (const char* kind : {"gray", "rgb"}) {
        for (int w : {1, 63, 64, 65, 300}) {
            const QString source = dir.filePath("src.tif");
            QStringList args = {"-seed", "2", "-size", QString("%1x40").arg(w), "plasma:", "-depth", "8"};
            if (QByteArray(kind) == "gray") args << "-colorspace" << "Gray";
            // The source stays uncompressed, so the only lossy step is the one tiffcp takes next.
            ASSERT_TRUE(run("convert", args << "-compress" << "none" << source));
            const QString out = dir.filePath("jpeg.tif");
            // The suffix r keeps colour data as RGB instead of converting it to YCbCr. With 40
            // rows at 16 per strip each file has three strips, the last of them 8 rows high.
            ASSERT_TRUE(run("tiffcp", {"-c", QByteArray(kind) == "gray" ? "jpeg" : "jpeg:r", "-r", "16", source, out}));
            TIFF* t = TIFFOpen(out.toLocal8Bit().constData(), "r");
            ASSERT_TRUE(t);
            uint32_t tablesSize = 0;
            void* tables = nullptr;
            // The tables belong to the TIFF handle, so they are copied into jpegTables before
            // TIFFClose.
            ASSERT_TRUE(TIFFGetField(t, TIFFTAG_JPEGTABLES, &tablesSize, &tables));
            const QByteArray jpegTables(static_cast<const char*>(tables), int(tablesSize));
            uint16_t photometric = 0;
            TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
            TIFFClose(t);
            TiffStrips s;
            ASSERT_TRUE(readTiff(out, s));
            for (size_t k = 0; k < s.raw.size(); ++k) {
                Memory m(s.raw[k]);
                FF::TiffFileStruct file(&m.device, 0x4949);
                fillDirectory(file.Directory(), s);
                // Each strip gets a new file structure and a new codec, so no decoding state
                // carries over from the strip before. All that the strips share is the tables.
                auto codec = std::make_shared<C::TiffJpegCodec>(&file, jpegTables);
                file.SetCodec(codec);
                codec->Reset();
                // The last strip may be shorter. For k = 2 this is min(16, 40 - 32) = 8 rows.
                const uint32_t rows = std::min<uint32_t>(s.rowsPerStrip, s.length - uint32_t(k) * s.rowsPerStrip);
                const int rowBytes = int(s.width * s.samples);
                std::vector<unsigned char> got(size_t(rows) * rowBytes);
                for (uint32_t r = 0; r < rows; ++r)
                    ASSERT_EQ(file.ReadDecoded(got.data() + size_t(r) * rowBytes, unsigned(rowBytes)), rowBytes);
                const std::vector<unsigned char> want(s.decoded[k].begin(), s.decoded[k].end());
                EXPECT_LE(maxDifference(got, want), 2) << kind << " width " << w << " strip " << k;
            }
        }
    }
}

// Each case damages a copy of one valid stream and looks at how decoding ends. An unusable frame
// header raises an error, while trouble that surfaces during decoding gives a short read.
TEST(TiffJpeg, DamagedFramesAndStreams)
{
    const auto pixels = smoothImage(40, 24, 3, 1);
    const Encoded e = libjpegEncode(pixels, 40, 24, 3, 2, 2, true);
    const int sof = e.jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    // indexOf gives -1 when the marker is absent, and the offsets below would then write to the
    // wrong bytes. Position 0 is excluded too, since a stream opens with its start marker.
    ASSERT_GT(sof, 0);
    // Decodes all 24 rows with a fresh codec and reduces the outcome to a string: empty when every
    // row arrived, "short" at the first incomplete row, otherwise the message of the
    // FileFormatError. Other exception types are not caught and fail the test.
    auto resetMessage = [](const QByteArray& strip) -> std::string {
        Memory m(strip);
        FF::TiffFileStruct file(&m.device, 0x4949);
        file.Directory().imageWidth = 40;
        file.Directory().samplesPerPixel = 3;
        file.Directory().bitsPerSample = 8;
        auto codec = std::make_shared<C::TiffJpegCodec>(&file);
        file.SetCodec(codec);
        try {
            codec->Reset();
            // A row is 40 pixels of 3 bytes, hence 120.
            std::vector<unsigned char> row(120);
            for (int r = 0; r < 24; ++r)
                if (file.ReadDecoded(row.data(), 120) != 120) return "short";
        } catch (const FF::FileFormatError& err) {
            return err.Message().toStdString();
        }
        return "";
    };
    EXPECT_EQ(resetMessage(e.jpeg), "");
    // SOF: FF C0, length, precision, height, width, Nf at +9, components from +10.
    QByteArray many = e.jpeg;
    // The three components declared so far become five, while the segment keeps its length.
    many[sof + 9] = char(5);
    EXPECT_EQ(resetMessage(many), "Damaged file!");
    QByteArray zero = e.jpeg;
    // Each component takes three bytes: its id, the sampling with the horizontal factor in the
    // high half, and the table number. Component 0 starts at +10, so its sampling is at +11 and
    // its table at +12. A factor of zero is refused.
    zero[sof + 11] = char(0x00);  // sampling of component 0
    EXPECT_EQ(resetMessage(zero), "Damaged file!");
    QByteArray layout = e.jpeg;
    // Component 1 starts at +13, so +14 is its sampling. Luma is 2 x 2 as well, which leaves the
    // second component unreduced and the third at 1 x 1, a layout the codec refuses.
    layout[sof + 14] = char(0x22);  // chroma at 2 x 2 too
    EXPECT_EQ(resetMessage(layout), "Damaged file!");
    QByteArray quant = e.jpeg;
    // No error is raised for this one: the missing table shows as a read that comes up short.
    quant[sof + 12] = char(9);  // an undefined quantisation table
    EXPECT_EQ(resetMessage(quant), "short");
    QByteArray precision = e.jpeg;
    precision[sof + 4] = char(16);
    EXPECT_EQ(resetMessage(precision), "Damaged file!");
    // An over-full Huffman table: all counts 255 within a segment that holds them.
    const int dht = e.jpeg.indexOf(QByteArray("\xFF\xC4", 2));
    QByteArray huff = e.jpeg;
    for (int i = 0; i < 2; ++i) huff[dht + 5 + i] = char(2);  // three codes of length 1 and 2...
    // The byte at +4 names the table and the code counts start at +5. Only two codes of length 1
    // exist, 0 and 1, so a count of three cannot be met. The loop's 2 stays in the second count.
    huff[dht + 5] = char(3);
    EXPECT_EQ(resetMessage(huff), "short");
    // Truncated: a short strip, and no more rows after the failed band.
    EXPECT_EQ(resetMessage(e.jpeg.left(e.jpeg.size() - 30)), "short");
    // 100 bytes end before the frame header, so this cut raises an error instead of giving a short
    // strip.
    EXPECT_EQ(resetMessage(e.jpeg.left(100)), "Read error!");
    // The returned strings are ignored in the two sweeps. What counts is that every prefix, the
    // empty one included, ends in a string and not in a crash or a foreign exception.
    for (int cut = 0; cut < e.jpeg.size(); cut += 7) resetMessage(e.jpeg.left(cut));
    for (int flip = 0; flip < e.jpeg.size(); flip += 3) {
        QByteArray b = e.jpeg;
        // One byte at a time is changed in a fresh copy, so damage does not add up from one step
        // to the next.
        b[flip] = char(b[flip] ^ 0x5A);
        resetMessage(b);
    }
}

// A grey picture of 16 x 32 has four bands of 8 rows. Once one of them fails to decode, the codec
// must hand out nothing more, even when asked again.
TEST(TiffJpeg, AFailedBandIsNotRetried)
{
    const auto pixels = smoothImage(16, 32, 1, 3);
    const Encoded e = libjpegEncode(pixels, 16, 32, 1, 1, 1, false);
    Memory m(e.jpeg.left(e.jpeg.size() - 40));
    FF::TiffFileStruct file(&m.device, 0x4949);
    file.Directory().imageWidth = 16;
    file.Directory().samplesPerPixel = 1;
    file.Directory().bitsPerSample = 8;
    auto codec = std::make_shared<C::TiffJpegCodec>(&file);
    file.SetCodec(codec);
    codec->Reset();
    std::vector<unsigned char> rows(16 * 32);
    // All rows are requested in one call, so the returned count shows how far decoding got.
    const int got = file.ReadDecoded(rows.data(), 16 * 32);
    EXPECT_LT(got, 16 * 32);
    // A band is delivered whole or not at all: 8 rows of 16 bytes are 128, so the count can only
    // be 0, 128, 256 or 384.
    EXPECT_EQ(got % (16 * 8), 0);
    EXPECT_EQ(file.ReadDecoded(rows.data(), 16), 0);
}

// The inverse DCT as the decoder first had it, both passes as plain sums over the whole basis:
// the faster one (eight outputs at a time, zero products left out) gives its bits.
TEST(TiffJpeg, InverseDctGivesThePlainSumsBits)
{
    // Maps a coefficient's place in the stream to its place in the block, row x 8 + column. Entry
    // 2 is 8, so the third coefficient belongs to row 1, column 0.
    static const int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                   12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                   35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                   58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    // The basis comes from the codec itself, so this test compares the summation and says nothing
    // about the basis values. An entry is addressed as sample position x 8 + frequency.
    const C::TiffJpegCodec::float8X8& D = C::TiffJpegCodec::DCT();
    std::mt19937 rng(5);
    for (int round = 0; round < 4000; ++round) {
        std::vector<short> quant(64);
        // Odd rounds draw steps from 1 to 255, even ones from 1 to 16. Zero never occurs, so a
        // zero product always comes from a zero coefficient.
        for (short& q : quant) q = short(1 + rng() % (round % 2 ? 255 : 16));
        short coefficients[64] = {};
        // Dense, sparse (a few low frequencies, as most blocks are) and single coefficients.
        const int kept = round % 3 == 0 ? 64 : round % 3 == 1 ? 1 + int(rng() % 10) : 1;
        for (int i = 0; i < kept; ++i)
            coefficients[round % 3 == 2 ? rng() % 64 : i] = short(int(rng() % 2047) - 1023);
        float F[64];
        // The product is taken in 32 bits because it outgrows a short: 255 x 1023 = 260865. That
        // is still below 2 to the 24th, so the float holds it exactly.
        for (int z = 0; z < 64; ++z) F[zigzag[z]] = float(std::int32_t(quant[size_t(z)]) * std::int32_t(coefficients[z]));
        float T[64], want[64];
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x) {
                // The terms are added in rising order of frequency, which matters because float
                // rounding depends on the order. Leaving out a zero product cannot change a bit,
                // since the sum starts at +0 and adding a zero of either sign keeps it.
                float sum = 0;
                for (int v = 0; v < 8; ++v) sum += F[u * 8 + v] * D[size_t(x * 8 + v)];
                T[u * 8 + x] = sum;
            }
        // The second pass runs down the columns of T. Swapping the two passes would be the same in
        // exact arithmetic but could round differently.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                float sum = 0;
                for (int u = 0; u < 8; ++u) sum += D[size_t(y * 8 + u)] * T[u * 8 + x];
                want[y * 8 + x] = sum;
            }
        C::TiffJpegCodec::float8X8 got;
        C::TiffJpegCodec::DecodeDCT(got, coefficients, quant);
        // memcmp compares the bits, so even a zero of the other sign counts as a difference.
        ASSERT_EQ(std::memcmp(got.data(), want, sizeof want), 0) << "round " << round;
        // Told where the block's coefficients end (stale values behind it are not read).
        int end = 64;
        while (end > 1 && coefficients[end - 1] == 0) --end;
        // end is now one past the last non-zero coefficient and at least 1, so an all-zero block
        // still has its first one read. With the last non-zero at index 9, end is 10 and positions
        // 10 to 63 are filled with leftovers that must not affect the result.
        short stale[64];
        std::memcpy(stale, coefficients, sizeof stale);
        for (int z = end; z < 64; ++z) stale[z] = short(int(rng() % 2047) - 1023);
        C::TiffJpegCodec::DecodeDCT(got, stale, quant, end);
        ASSERT_EQ(std::memcmp(got.data(), want, sizeof want), 0) << "round " << round << " ending at " << end;
    }
}

// The whole decode against a model built from libjpeg's own coefficients (jpeg_read_coefficients):
// each block through the inverse DCT, then the level shift, the YCbCr conversion with the chroma
// sample of each pixel's MCU position and the clamp, as plain scalar code. Our rows are the model's
// byte for byte at every sampling, width and row count around the MCU and tile edges.
TEST(TiffJpeg, RowsAreTheScalarModelsBytes)
{
    struct Case {
        int components, hs, vs;
    };
    for (const Case& c : {Case{1, 1, 1}, Case{3, 1, 1}, Case{3, 2, 1}, Case{3, 2, 2}, Case{3, 1, 2}})
        for (int w : {1, 15, 63, 64, 65, 130})
            for (int h : {1, 17, 40}) {
                const auto pixels = smoothImage(w, h, c.components, unsigned(w * h));
                const Encoded e = libjpegEncode(pixels, w, h, c.components, c.hs, c.vs, true, 0);
                // No row count is requested here. Rows that were not decoded stay zero and fail
                // the comparison with the model.
                const auto ours = decodeStrip(e.jpeg, w, h, c.components, c.components == 3 ? 6 : 1);

                jpeg_decompress_struct d{};
                jpeg_error_mgr err{};
                d.err = jpeg_std_error(&err);
                jpeg_create_decompress(&d);
                jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(e.jpeg.constData()), (unsigned long)e.jpeg.size());
                jpeg_read_header(&d, TRUE);
                // Gives the quantised coefficients with no inverse DCT applied. The arrays live in
                // memory owned by d, so every block is decoded into planes before d is finished
                // and destroyed.
                jvirt_barray_ptr* arrays = jpeg_read_coefficients(&d);
                const int maxH = d.max_h_samp_factor, maxV = d.max_v_samp_factor;
                // Every component's blocks decoded whole.
                std::vector<std::vector<float>> planes(size_t(c.components));
                std::vector<int> planeWidth(size_t(c.components));
                for (int k = 0; k < c.components; ++k) {
                    jpeg_component_info& ci = d.comp_info[k];
                    // These counts cover the image but not the blocks that only pad out the last
                    // MCU. At width 65 and 4:2:0, luma has 9 blocks per row and chroma ceil(65 /
                    // 16) = 5.
                    const int bw = int(ci.width_in_blocks), bh = int(ci.height_in_blocks);
                    planeWidth[size_t(k)] = bw * 8;
                    planes[size_t(k)].assign(size_t(bw) * 8 * size_t(bh) * 8, 0.0f);
                    std::vector<short> quant(64);
                    static const int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                                   12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                                   35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                                   58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
                    // libjpeg keeps steps and coefficients in block order, whereas DecodeDCT takes
                    // both in stream order, so each is looked up through the zigzag table.
                    for (int z = 0; z < 64; ++z) quant[size_t(z)] = short(ci.quant_table->quantval[zigzag[z]]);
                    for (int by = 0; by < bh; ++by) {
                        JBLOCKARRAY row = (d.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&d), arrays[k],
                                                                     JDIMENSION(by), 1, FALSE);
                        for (int bx = 0; bx < bw; ++bx) {
                            short zz[64];
                            for (int z = 0; z < 64; ++z) zz[z] = row[0][bx][zigzag[z]];
                            C::TiffJpegCodec::float8X8 block;
                            // The model uses the codec's own inverse DCT, so a mismatch points to
                            // what surrounds it: entropy decoding, block placement, colour
                            // conversion or clamping.
                            C::TiffJpegCodec::DecodeDCT(block, zz, quant);
                            for (int y = 0; y < 8; ++y)
                                for (int x = 0; x < 8; ++x)
                                    planes[size_t(k)][(size_t(by) * 8 + size_t(y)) * size_t(bw) * 8 + size_t(bx) * 8 + size_t(x)] =
                                        block[size_t(y * 8 + x)];
                        }
                    }
                }
                jpeg_finish_decompress(&d);
                jpeg_destroy_decompress(&d);
                auto q = [](float v) {
                    // Adds the level shift of 128 and a half, so that cutting off the fraction
                    // rounds to nearest. 0 becomes 128, 127.6 becomes 256 and is clamped to 255,
                    // and -130 gives 0. Limiting the float first keeps the conversion to unsigned
                    // within range.
                    const float f = v + 128.5f;
                    const unsigned i = f <= 0 ? 0u : (f >= 65535.0f ? 65535u : unsigned(f));
                    return static_cast<unsigned char>(std::min(i, 255u));
                };
                std::vector<unsigned char> model(size_t(w) * h * c.components);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        unsigned char* o = &model[(size_t(y) * w + x) * c.components];
                        const float Y = planes[0][size_t(y) * size_t(planeWidth[0]) + size_t(x)];
                        if (c.components == 1) {
                            o[0] = q(Y);
                            continue;
                        }
                        // Integer division picks the chroma sample that covers the pixel: with
                        // maxH = 2, x = 128 and x = 129 both use sample 64. This relies on chroma
                        // being 1 x 1, as libjpegEncode sets it.
                        const size_t ci = size_t(y / maxV) * size_t(planeWidth[1]) + size_t(x / maxH);
                        const float Cb = planes[1][ci], Cr = planes[2][ci];
                        // The planes hold values before the level shift, so Cb and Cr are already
                        // centred on zero and need no 128 subtracted. The shift is added once, in
                        // q.
                        o[0] = q(Y + 1.402f * Cr);
                        o[1] = q(Y - 0.34414f * Cb - 0.71414f * Cr);
                        o[2] = q(Y + 1.772f * Cb);
                    }
                ASSERT_EQ(ours, model) << "components " << c.components << " sampling " << c.hs << "x" << c.vs << " size "
                                       << w << "x" << h;
            }
}
