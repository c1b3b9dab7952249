// The TIFF JPEG decoder against libjpeg: baseline streams that libjpeg writes (grey, RGB,
// YCbCr 4:4:4, 4:2:2 and 4:2:0, restart markers) decode within the usual IDCT tolerance of
// libjpeg's own decoding, and tiffcp's JPEG strips with their JPEGTables within that of libtiff.
// Damaged frames and streams end in "Damaged file!" or a short strip.
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "CodecTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/PathOptions.h"
#include "formats/codecs/TiffJpegCodec.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {
struct Encoded {
    QByteArray jpeg;
    std::vector<unsigned char> reference;  // libjpeg's decoding
};

Encoded libjpegEncode(const std::vector<unsigned char>& pixels, int w, int h, int components, int hs, int vs,
                      bool ycc, int restart = 0, int quality = 85)
{
    Encoded out;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (components == 3) {
        jpeg_set_colorspace(&c, ycc ? JCS_YCbCr : JCS_RGB);
        c.comp_info[0].h_samp_factor = hs;
        c.comp_info[0].v_samp_factor = vs;
        c.comp_info[1].h_samp_factor = c.comp_info[1].v_samp_factor = 1;
        c.comp_info[2].h_samp_factor = c.comp_info[2].v_samp_factor = 1;
    }
    c.restart_interval = JDIMENSION(restart);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(c.next_scanline) * size_t(w * components));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    out.jpeg = QByteArray(reinterpret_cast<char*>(mem), int(size));
    free(mem);

    jpeg_decompress_struct d{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(out.jpeg.constData()), (unsigned long)out.jpeg.size());
    jpeg_read_header(&d, TRUE);
    // Subsampled chroma interpolated as libjpeg (and libtiff through it) reads it by default.
    d.dct_method = JDCT_FLOAT;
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

std::vector<unsigned char> smoothImage(int w, int h, int components, unsigned seed)
{
    std::vector<unsigned char> v(size_t(w) * h * components);
    const auto noise = randomBytes(v.size(), seed, 16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c) {
                const size_t i = (size_t(y) * w + x) * components + c;
                v[i] = static_cast<unsigned char>((x * 3 + y * 2 + c * 60) % 200 + noise[i]);
            }
    return v;
}

// Our decoding of one strip holding a whole JPEG stream.
std::vector<unsigned char> decodeStrip(const QByteArray& strip, int w, int h, int components, int photometric,
                                       int* rowsDecoded = nullptr)
{
    Memory m(strip);
    FF::TiffFileStruct file(&m.device, 0x4949);
    auto& d = file.Directory();
    d.width = uint32_t(w);
    d.height = uint32_t(h);
    d.rowsPerStrip = uint32_t(h);
    d.samplesPerPixel = uint32_t(components);
    d.bitsPerSample = 8;
    d.photometric = uint16_t(photometric);
    auto codec = std::make_shared<C::TiffJpegCodec>(&file);
    file.SetCodec(codec);
    codec->Reset();
    std::vector<unsigned char> out(size_t(w) * h * components);
    int rows = 0;
    for (; rows < h; ++rows)
        if (file.ReadDecoded(out.data() + size_t(rows) * w * components, unsigned(w * components)) != w * components) break;
    if (rowsDecoded) *rowsDecoded = rows;
    return out;
}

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
            const int h = 37;
            const auto pixels = smoothImage(w, h, c.components, unsigned(w));
            const Encoded e = libjpegEncode(pixels, w, h, c.components, c.hs, c.vs, c.ycc, c.restart);
            int rows = 0;
            const auto ours = decodeStrip(e.jpeg, w, h, c.components, c.ycc ? 6 : (c.components == 3 ? 2 : 1), &rows);
            ASSERT_EQ(rows, h) << "components " << c.components << " sampling " << c.hs << "x" << c.vs << " width " << w;
            // libjpeg rounds the interpolated chroma to whole levels before its conversion: a
            // saturated sample or two may land 3 apart.
            int beyondTwo = 0;
            for (size_t i = 0; i < std::min(ours.size(), e.reference.size()); ++i) beyondTwo += std::abs(int(ours[i]) - int(e.reference[i])) > 2;
            EXPECT_LE(maxDifference(ours, e.reference), c.hs * c.vs > 1 ? 3 : 2)
                << "components " << c.components << " sampling " << c.hs << "x" << c.vs << " restart " << c.restart
                << " width " << w;
            EXPECT_LE(beyondTwo, 2) << "components " << c.components << " sampling " << c.hs << "x" << c.vs << " width " << w;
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
            ASSERT_TRUE(run("convert", args << "-compress" << "none" << source));
            const QString out = dir.filePath("jpeg.tif");
            ASSERT_TRUE(run("tiffcp", {"-c", QByteArray(kind) == "gray" ? "jpeg" : "jpeg:r", "-r", "16", source, out}));
            TIFF* t = TIFFOpen(out.toLocal8Bit().constData(), "r");
            ASSERT_TRUE(t);
            uint32_t tablesSize = 0;
            void* tables = nullptr;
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
                auto codec = std::make_shared<C::TiffJpegCodec>(&file, jpegTables);
                file.SetCodec(codec);
                codec->Reset();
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

TEST(TiffJpeg, DamagedFramesAndStreams)
{
    const auto pixels = smoothImage(40, 24, 3, 1);
    const Encoded e = libjpegEncode(pixels, 40, 24, 3, 2, 2, true);
    const int sof = e.jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    auto resetMessage = [](const QByteArray& strip) -> std::string {
        Memory m(strip);
        FF::TiffFileStruct file(&m.device, 0x4949);
        file.Directory().width = 40;
        file.Directory().samplesPerPixel = 3;
        file.Directory().bitsPerSample = 8;
        auto codec = std::make_shared<C::TiffJpegCodec>(&file);
        file.SetCodec(codec);
        try {
            codec->Reset();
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
    many[sof + 9] = char(5);
    EXPECT_EQ(resetMessage(many), "Damaged file!");
    QByteArray zero = e.jpeg;
    zero[sof + 11] = char(0x00);  // sampling of component 0
    EXPECT_EQ(resetMessage(zero), "Damaged file!");
    QByteArray layout = e.jpeg;
    layout[sof + 14] = char(0x22);  // chroma at 2 x 2 too
    EXPECT_EQ(resetMessage(layout), "Damaged file!");
    QByteArray quant = e.jpeg;
    quant[sof + 12] = char(9);  // an undefined quantisation table
    EXPECT_EQ(resetMessage(quant), "short");
    QByteArray precision = e.jpeg;
    precision[sof + 4] = char(16);
    EXPECT_EQ(resetMessage(precision), "Damaged file!");
    // An over-full Huffman table: all counts 255 within a segment that holds them.
    const int dht = e.jpeg.indexOf(QByteArray("\xFF\xC4", 2));
    QByteArray huff = e.jpeg;
    for (int i = 0; i < 2; ++i) huff[dht + 5 + i] = char(2);  // three codes of length 1 and 2...
    huff[dht + 5] = char(3);
    EXPECT_EQ(resetMessage(huff), "short");
    // Truncated: a short strip, and no more rows after the failed band.
    EXPECT_EQ(resetMessage(e.jpeg.left(e.jpeg.size() - 30)), "short");
    EXPECT_EQ(resetMessage(e.jpeg.left(100)), "Read error!");
    for (int cut = 0; cut < e.jpeg.size(); cut += 7) resetMessage(e.jpeg.left(cut));
    for (int flip = 0; flip < e.jpeg.size(); flip += 3) {
        QByteArray b = e.jpeg;
        b[flip] = char(b[flip] ^ 0x5A);
        resetMessage(b);
    }
}

TEST(TiffJpeg, AFailedBandIsNotRetried)
{
    const auto pixels = smoothImage(16, 32, 1, 3);
    const Encoded e = libjpegEncode(pixels, 16, 32, 1, 1, 1, false);
    Memory m(e.jpeg.left(e.jpeg.size() - 40));
    FF::TiffFileStruct file(&m.device, 0x4949);
    file.Directory().width = 16;
    file.Directory().samplesPerPixel = 1;
    file.Directory().bitsPerSample = 8;
    auto codec = std::make_shared<C::TiffJpegCodec>(&file);
    file.SetCodec(codec);
    codec->Reset();
    std::vector<unsigned char> rows(16 * 32);
    const int got = file.ReadDecoded(rows.data(), 16 * 32);
    EXPECT_LT(got, 16 * 32);
    EXPECT_EQ(got % (16 * 8), 0);
    EXPECT_EQ(file.ReadDecoded(rows.data(), 16), 0);
}

// The inverse DCT as the decoder first had it, both passes as plain sums over the whole basis:
// the faster one (eight outputs at a time, zero products left out) gives its bits.
TEST(TiffJpeg, InverseDctGivesThePlainSumsBits)
{
    static const int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                   12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                   35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                   58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    const C::TiffJpegCodec::float8X8& D = C::TiffJpegCodec::DCT();
    std::mt19937 rng(5);
    for (int round = 0; round < 4000; ++round) {
        std::vector<short> quant(64);
        for (short& q : quant) q = short(1 + rng() % (round % 2 ? 255 : 16));
        short coefficients[64] = {};
        // Dense, sparse (a few low frequencies, as most blocks are) and single coefficients.
        const int kept = round % 3 == 0 ? 64 : round % 3 == 1 ? 1 + int(rng() % 10) : 1;
        for (int i = 0; i < kept; ++i)
            coefficients[round % 3 == 2 ? rng() % 64 : i] = short(int(rng() % 2047) - 1023);
        float F[64];
        for (int z = 0; z < 64; ++z) F[zigzag[z]] = float(std::int32_t(quant[size_t(z)]) * std::int32_t(coefficients[z]));
        float T[64], want[64];
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x) {
                float sum = 0;
                for (int v = 0; v < 8; ++v) sum += F[u * 8 + v] * D[size_t(x * 8 + v)];
                T[u * 8 + x] = sum;
            }
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                float sum = 0;
                for (int u = 0; u < 8; ++u) sum += D[size_t(y * 8 + u)] * T[u * 8 + x];
                want[y * 8 + x] = sum;
            }
        // The vector kernel and the scalar loops of processors without AVX.
        for (bool plain : {false, true}) {
            C::codecPathOptions.change([&](C::CodecPathOptions& o) { o.plainInverseDct = plain; });
            C::TiffJpegCodec::float8X8 got;
            C::TiffJpegCodec::DecodeDCT(got, coefficients, quant);
            ASSERT_EQ(std::memcmp(got.data(), want, sizeof want), 0) << "round " << round << " plain " << plain;
            // Told where the block's coefficients end (stale values behind it are not read).
            int end = 64;
            while (end > 1 && coefficients[end - 1] == 0) --end;
            short stale[64];
            std::memcpy(stale, coefficients, sizeof stale);
            for (int z = end; z < 64; ++z) stale[z] = short(int(rng() % 2047) - 1023);
            C::TiffJpegCodec::DecodeDCT(got, stale, quant, end);
            ASSERT_EQ(std::memcmp(got.data(), want, sizeof want), 0)
                << "round " << round << " ending at " << end << " plain " << plain;
        }
        C::codecPathOptions.set({});
    }
}

// The whole decode against a model built from libjpeg's own coefficients (jpeg_read_coefficients):
// each block through the inverse DCT, then the level shift, the YCbCr conversion with subsampled
// chroma interpolated as libjpeg does it and the clamp, as plain scalar code. Our rows are the model's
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
                const auto ours = decodeStrip(e.jpeg, w, h, c.components, c.components == 3 ? 6 : 1);

                jpeg_decompress_struct d{};
                jpeg_error_mgr err{};
                d.err = jpeg_std_error(&err);
                jpeg_create_decompress(&d);
                jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(e.jpeg.constData()), (unsigned long)e.jpeg.size());
                jpeg_read_header(&d, TRUE);
                jvirt_barray_ptr* arrays = jpeg_read_coefficients(&d);
                const int maxH = d.max_h_samp_factor, maxV = d.max_v_samp_factor;
                // Every component's blocks decoded whole.
                std::vector<std::vector<float>> planes(size_t(c.components));
                std::vector<int> planeWidth(size_t(c.components));
                for (int k = 0; k < c.components; ++k) {
                    jpeg_component_info& ci = d.comp_info[k];
                    const int bw = int(ci.width_in_blocks), bh = int(ci.height_in_blocks);
                    planeWidth[size_t(k)] = bw * 8;
                    planes[size_t(k)].assign(size_t(bw) * 8 * size_t(bh) * 8, 0.0f);
                    std::vector<short> quant(64);
                    static const int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                                   12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                                   35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                                   58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
                    for (int z = 0; z < 64; ++z) quant[size_t(z)] = short(ci.quant_table->quantval[zigzag[z]]);
                    for (int by = 0; by < bh; ++by) {
                        JBLOCKARRAY row = (d.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&d), arrays[k],
                                                                     JDIMENSION(by), 1, FALSE);
                        for (int bx = 0; bx < bw; ++bx) {
                            short zz[64];
                            for (int z = 0; z < 64; ++z) zz[z] = row[0][bx][zigzag[z]];
                            C::TiffJpegCodec::float8X8 block;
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
                    const float f = v + 128.5f;
                    const unsigned i = f <= 0 ? 0u : (f >= 65535.0f ? 65535u : unsigned(f));
                    return static_cast<unsigned char>(std::min(i, 255u));
                };
                // Subsampled: every sample clamped to its range; the chroma a triangle filter, three
                // quarters of the nearest sample and a quarter of the next nearest across the rows
                // (1:2) and along them (2:1, when the chroma is more than two samples wide), the
                // edge sample standing in for those past the image.
                const bool sub = c.components == 3 && (maxH > 1 || maxV > 1);
                const int cw = (w + maxH - 1) / maxH, ch = (h + maxV - 1) / maxV;
                const bool along = maxH == 2 && cw > 2, across = maxV == 2 && (maxH == 1 || along);
                auto at = [&](int k, int row, int col) {
                    const float v = planes[size_t(k)][size_t(row) * size_t(planeWidth[size_t(k)]) + size_t(col)];
                    return sub ? std::clamp(v, -128.0f, 127.0f) : v;
                };
                auto column = [&](int k, int y, int j) {
                    const int g = y / maxV;
                    if (!across) return at(k, g, j);
                    const int n = std::clamp(y % 2 ? g + 1 : g - 1, 0, ch - 1);
                    return (3.0f * at(k, g, j) + at(k, n, j)) * 0.25f;
                };
                auto chroma = [&](int k, int y, int x) {
                    if (!along) return column(k, y, x / maxH);
                    const int j = x / 2, n = x % 2 ? std::min(j + 1, cw - 1) : std::max(j - 1, 0);
                    return (3.0f * column(k, y, j) + column(k, y, n)) * 0.25f;
                };
                std::vector<unsigned char> model(size_t(w) * h * c.components);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        unsigned char* o = &model[(size_t(y) * w + x) * c.components];
                        const float Y = at(0, y, x);
                        if (c.components == 1) {
                            o[0] = q(Y);
                            continue;
                        }
                        const float Cb = chroma(1, y, x), Cr = chroma(2, y, x);
                        o[0] = q(Y + 1.402f * Cr);
                        o[1] = q(Y - 0.34414f * Cb - 0.71414f * Cr);
                        o[2] = q(Y + 1.772f * Cb);
                    }
                ASSERT_EQ(ours, model) << "components " << c.components << " sampling " << c.hs << "x" << c.vs << " size "
                                       << w << "x" << h;
            }
}

namespace {
struct Decoded {
    std::vector<unsigned char> rows;
    int delivered = 0;  // bytes
    std::string message;
    bool operator==(const Decoded&) const = default;
};

// The whole strip through our decoder with the given paths: what it delivers, and its error.
Decoded decodeWithPaths(const QByteArray& strip, int w, int h, int components, int photometric, int fillOrder,
                        C::CodecPathOptions paths)
{
    C::codecPathOptions.set(paths);
    Decoded out;
    Memory m(strip);
    FF::TiffFileStruct file(&m.device, 0x4949);
    auto& d = file.Directory();
    d.width = uint32_t(w);
    d.height = uint32_t(h);
    d.rowsPerStrip = uint32_t(h);
    d.samplesPerPixel = uint32_t(components);
    d.bitsPerSample = 8;
    d.photometric = uint16_t(photometric);
    d.fillOrder = uint16_t(fillOrder);
    try {
        auto codec = std::make_shared<C::TiffJpegCodec>(&file);
        file.SetCodec(codec);
        codec->Reset();
        const int rowBytes = w * components;
        out.rows.assign(size_t(rowBytes) * size_t(h + 2), 0);
        // Rows one at a time, then what is left in one call (past the strip's end too).
        for (int r = 0; r < h / 2; ++r) {
            const int got = file.ReadDecoded(out.rows.data() + out.delivered, unsigned(rowBytes));
            out.delivered += got;
            if (got != rowBytes) break;
        }
        out.delivered += file.ReadDecoded(out.rows.data() + out.delivered, unsigned(size_t(rowBytes) * size_t(h + 2) - size_t(out.delivered)));
    } catch (const FF::FileFormatError& err) {
        out.message = err.Message().toStdString();
    }
    C::codecPathOptions.set({});
    return out;
}

// The bytes after the scan header: the entropy-coded data and whatever follows it.
int scanDataStart(const QByteArray& jpeg)
{
    const int sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    if (sos < 0) return -1;
    return sos + 2 + ((static_cast<unsigned char>(jpeg[sos + 2]) << 8) | static_cast<unsigned char>(jpeg[sos + 3]));
}
}  // namespace

// The decoder of production (the word filled several bytes at a time, the lookahead tables, the
// vector inverse DCT) against the byte-at-a-time reader walking its trees and the scalar inverse
// DCT: the same rows, the same number of bytes delivered and the same error over streams of
// every layout, restart intervals, long codes, and the same streams cut, bit-flipped, with bytes
// set to 0xFF, markers put in, Huffman counts changed, garbage after the end, and read in the
// reversed fill order.
TEST(TiffJpeg, FastEntropyDecoderDeliversThePlainReadersRowsAndErrors)
{
    struct Case {
        int components, hs, vs;
        bool ycc;
        int restart, quality;
        bool noise;
        int w, h;
    };
    const Case cases[] = {
        {1, 1, 1, false, 0, 85, false, 64, 24},  {1, 1, 1, false, 0, 100, true, 65, 40},
        {1, 1, 1, false, 1, 95, true, 63, 17},   {3, 1, 1, false, 0, 90, true, 40, 24},
        {3, 1, 1, true, 0, 100, true, 130, 33},  {3, 2, 1, true, 3, 85, false, 65, 40},
        {3, 2, 2, true, 0, 100, true, 250, 70},  {3, 2, 2, true, 1, 75, true, 1, 1},
        {3, 2, 2, true, 2, 100, true, 97, 35},   {3, 1, 2, true, 5, 60, false, 63, 64},
        {4, 1, 1, false, 0, 95, true, 33, 20},   {4, 1, 1, false, 2, 100, true, 64, 16},
        {3, 2, 2, true, 7, 100, true, 600, 100},
    };
    const C::CodecPathOptions plain = [] {
        C::CodecPathOptions o;
        o.plainJpegEntropy = true;
        o.plainInverseDct = true;
        o.plainJpegRows = true;
        return o;
    }();
    const C::CodecPathOptions scalarIdct = [] {
        C::CodecPathOptions o;
        o.plainInverseDct = true;
        o.plainJpegRows = true;
        return o;
    }();
    std::mt19937 rng(55);
    int streams = 0, failedStreams = 0;
    for (const Case& c : cases) {
        const int n = c.components;
        std::vector<unsigned char> pixels = smoothImage(c.w, c.h, n, unsigned(c.w * 7 + c.h));
        if (c.noise) {
            const auto noise = randomBytes(pixels.size(), unsigned(c.w + c.h));
            for (size_t i = 0; i < pixels.size(); ++i)
                if (i % 3 == 0) pixels[i] = noise[i];
        }
        const Encoded e = libjpegEncode(pixels, c.w, c.h, n, c.hs, c.vs, c.ycc, c.restart, c.quality);
        const int photometric = n == 1 ? 1 : n == 4 ? 5 : c.ycc ? 6 : 2;
        const int data = scanDataStart(e.jpeg);
        ASSERT_GT(data, 0);
        const int dataLength = e.jpeg.size() - data;
        std::vector<std::pair<QByteArray, int>> variants = {{e.jpeg, 1}, {e.jpeg, 2}};
        QByteArray reversed = e.jpeg;
        for (int i = data; i < reversed.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(reversed[i]), r = 0;
            for (int k = 0; k < 8; ++k) r = static_cast<unsigned char>(r | (((b >> k) & 1) << (7 - k)));
            reversed[i] = char(r);
        }
        variants.push_back({reversed, 2});
        variants.push_back({e.jpeg + QByteArray(300, '\x5A'), 1});
        for (int k = 0; k < 40; ++k) {
            QByteArray b = e.jpeg;
            const int at = data + int(rng() % unsigned(dataLength));
            switch (k % 8) {
            case 0: b = b.left(at); break;
            case 1: b[at] = char(b[at] ^ char(1 << (rng() % 8))); break;
            case 2: b[at] = char(0xFF); break;
            case 3: b.insert(at, QByteArray("\xFF", 1) + char(0xD0 + rng() % 8)); break;
            case 4: b.insert(at, QByteArray("\xFF\xD9", 2)); break;
            case 5:
                for (int f = 0; f < 6; ++f) {
                    const int p = data + int(rng() % unsigned(dataLength));
                    b[p] = char(rng());
                }
                break;
            case 6: {
                // A Huffman count changed: codes missing from the code space, or too many.
                const int dht = b.indexOf(QByteArray("\xFF\xC4", 2), int(rng() % 3) * 20);
                if (dht > 0) b[dht + 5 + int(rng() % 16)] = char(rng() % 6);
                break;
            }
            default: b = b.left(at) + QByteArray(int(1 + rng() % 64), char(rng())); break;
            }
            variants.push_back({b, 1});
        }
        for (const auto& v : variants) {
            const Decoded want = decodeWithPaths(v.first, c.w, c.h, n, photometric, v.second, plain);
            const Decoded got = decodeWithPaths(v.first, c.w, c.h, n, photometric, v.second, {});
            const Decoded scalar = decodeWithPaths(v.first, c.w, c.h, n, photometric, v.second, scalarIdct);
            ++streams;
            if (want.delivered < c.w * c.h * n || !want.message.empty()) ++failedStreams;
            ASSERT_EQ(got.message, want.message) << "stream " << streams;
            ASSERT_EQ(got.delivered, want.delivered) << "stream " << streams;
            ASSERT_TRUE(got == want) << "stream " << streams;
            ASSERT_TRUE(scalar == want) << "stream " << streams;
        }
        // The intact stream is whole.
        const Decoded whole = decodeWithPaths(e.jpeg, c.w, c.h, n, photometric, 1, {});
        EXPECT_GE(whole.delivered, c.w * c.h * n);
        EXPECT_EQ(whole.message, "");
    }
    // Streams that end where their entropy-coded data does, without the end marker (whose
    // second byte is read as a zero byte): the last codes' lookups find 0 to 15 bits left, a
    // different number for each width.
    for (int w = 1; w <= 64; ++w)
        for (int components : {1, 3}) {
            const auto pixels = smoothImage(w, 8, components, unsigned(w));
            const Encoded e = libjpegEncode(pixels, w, 8, components, 2, 2, true, 0, 90);
            for (int cut = 1; cut <= 3; ++cut) {
                const QByteArray b = e.jpeg.left(e.jpeg.size() - cut);
                const int photometric = components == 1 ? 1 : 6;
                const Decoded want = decodeWithPaths(b, w, 8, components, photometric, 1, plain);
                const Decoded got = decodeWithPaths(b, w, 8, components, photometric, 1, {});
                ++streams;
                if (want.delivered < w * 8 * components || !want.message.empty()) ++failedStreams;
                ASSERT_TRUE(got == want) << "width " << w << " components " << components << " cut " << cut;
            }
        }
    // Both kinds were seen: streams decoded whole and streams that end short or in an error.
    EXPECT_GT(failedStreams, 50);
    EXPECT_LT(failedStreams, streams - 50);
}

// A Huffman table whose root has no right child: a code that starts with a 1 takes the 8-bit
// table's 8 bits and walks the tree from its root again, here 16 more bits to the table's one
// code (a run of 0 and a 15-bit coefficient): 39 bits for one coefficient, more than the 32 the
// word is sure to hold for a lookup. Every block, the strip cut at every length and with bytes
// changed, delivers the plain reader's rows.
TEST(TiffJpeg, CodesWalkedFromTheRootAgainTakeTheirValuesBits)
{
    auto segment = [](unsigned marker, const QByteArray& payload) {
        QByteArray s;
        s.append(char(0xFF)).append(char(marker));
        s.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
        return s + payload;
    };
    const int w = 16, h = 8;
    QByteArray header("\xFF\xD8", 2);
    header += segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));
    header += segment(0xC0, QByteArray("\x08\x00\x08\x00\x10\x01\x01\x11\x00", 9));
    QByteArray dc(1, '\0'), ac(1, '\x10');
    dc += QByteArray(1, '\1') + QByteArray(15, '\0') + QByteArray(1, '\0');  // DC: "0", no difference
    ac += QByteArray(15, '\0') + QByteArray(1, '\1') + QByteArray(1, '\x0F');  // AC: 16 zeros, size 15
    header += segment(0xC4, dc) + segment(0xC4, ac);
    header += segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
    // The bits: per block the DC code, then 63 times "1", seven bits, sixteen zeros and the value.
    std::mt19937 rng(9);
    std::string bits;
    for (int block = 0; block < 2; ++block) {
        bits += '0';
        for (int k = 1; k < 64; ++k) {
            bits += '1';
            for (int b = 0; b < 7; ++b) bits += char('0' + rng() % 2);
            bits += std::string(16, '0');
            for (int b = 0; b < 15; ++b) bits += char('0' + rng() % 2);
        }
    }
    while (bits.size() % 8) bits += '1';
    QByteArray data;
    for (size_t i = 0; i < bits.size(); i += 8) {
        const unsigned char byte = static_cast<unsigned char>(std::stoi(bits.substr(i, 8), nullptr, 2));
        data.append(char(byte));
        if (byte == 0xFF) data.append('\0');
    }
    const QByteArray stream = header + data + QByteArray("\xFF\xD9", 2);
    C::CodecPathOptions plain;
    plain.plainJpegEntropy = true;
    plain.plainInverseDct = true;
    plain.plainJpegRows = true;
    const Decoded whole = decodeWithPaths(stream, w, h, 1, 1, 1, {});
    EXPECT_EQ(whole.message, "");
    EXPECT_GE(whole.delivered, w * h);
    EXPECT_TRUE(whole == decodeWithPaths(stream, w, h, 1, 1, 1, plain));
    for (int cut = header.size(); cut < stream.size(); ++cut) {
        QByteArray b = stream.left(cut);
        ASSERT_TRUE(decodeWithPaths(b, w, h, 1, 1, 1, {}) == decodeWithPaths(b, w, h, 1, 1, 1, plain)) << "cut " << cut;
        b = stream;
        b[cut] = char(rng());
        ASSERT_TRUE(decodeWithPaths(b, w, h, 1, 1, 1, {}) == decodeWithPaths(b, w, h, 1, 1, 1, plain)) << "byte " << cut;
    }
}
