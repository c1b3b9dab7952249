// ThunderScan rows against libtiff's ThunderScan decoder on random codes, the published edge
// cases, and SGILog luminance, LogLuv 32-bit and LogLuv 24-bit rows written by libtiff's SGILog
// coders against the conversion formula applied to libtiff's own decoding.
#include <cmath>
#include <cstring>

#include "CodecTestSupport.h"
#include "formats/codecs/TiffRareCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {
QByteArray thunder(const QByteArray& data, uint32_t width, int rows, int* got = nullptr)
{
    Memory m(data);
    FF::TiffFileStruct file(&m.device, 0x4949);
    file.Directory().width = width;
    file.Directory().bitsPerSample = 4;
    file.Directory().samplesPerPixel = 1;
    auto codec = std::make_shared<C::TiffThunderScanCodec>(&file);
    file.SetCodec(codec);
    const int rowBytes = int((width + 1) / 2);
    QByteArray out(rowBytes * rows, char(0xEE));
    const int n = file.ReadDecoded(reinterpret_cast<unsigned char*>(out.data()), unsigned(out.size()));
    if (got) *got = n;
    return out;
}
}  // namespace

TEST(ThunderScan, PublishedCases)
{
    EXPECT_EQ(thunder(QByteArray::fromHex("c3c9"), 2, 1), QByteArray::fromHex("39"));
    EXPECT_EQ(thunder(QByteArray::fromHex("c705"), 6, 1), QByteArray::fromHex("777777"));
    EXPECT_EQ(thunder(QByteArray::fromHex("c707c1"), 4, 1).left(1), QByteArray::fromHex("77"));
    EXPECT_EQ(thunder(QByteArray::fromHex("c540"), 4, 1), QByteArray::fromHex("5555"));
    int got = 0;
    thunder(QByteArray::fromHex("c3"), 4, 2, &got);
    EXPECT_EQ(got, 0);
}

TEST(ThunderScan, RandomCodesAgainstLibtiff)
{
    QTemporaryDir dir;
    for (int width : {1, 2, 63, 64, 65, 301}) {
        const int rows = 20;
        // Codes that never overrun a row: deltas and raw values, and short runs.
        std::vector<unsigned char> codes;
        auto noise = randomBytes(size_t(width) * rows * 2, unsigned(width), 256);
        size_t k = 0;
        for (int r = 0; r < rows; ++r) {
            int count = 0;
            while (count < width) {
                const unsigned char b = noise[k++ % noise.size()];
                const int kind = b >> 6;
                int adds = kind == 0 ? (b & 0x3F) : kind == 1 ? 3 : kind == 2 ? 2 : 1;
                if (kind == 1) adds = 3 - (((b >> 4) & 3) == 2) - (((b >> 2) & 3) == 2) - ((b & 3) == 2);
                if (kind == 2) adds = 2 - (((b >> 3) & 7) == 4) - ((b & 7) == 4);
                if (count + adds > width && kind != 3) continue;
                // libtiff writes no run that ends exactly at the row's end; such runs are
                // covered by the published cases above.
                if (kind == 0 && count + adds >= width) continue;
                codes.push_back(b);
                count += adds;
            }
        }
        const QString path = dir.filePath("thunder.tif");
        TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, rows);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 4);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_THUNDERSCAN);
        TIFFWriteRawStrip(t, 0, codes.data(), tmsize_t(codes.size()));
        TIFFClose(t);
        TiffStrips s;
        ASSERT_TRUE(readTiff(path, s));
        const QByteArray ours = thunder(bytesOf(codes), uint32_t(width), rows);
        // libtiff leaves the unused low nibble of an odd row's last byte as it was; compare pixels.
        for (int r = 0; r < rows; ++r)
            for (int x = 0; x < width; ++x) {
                const int at = r * ((width + 1) / 2) + x / 2;
                const int shift = (x & 1) ? 0 : 4;
                ASSERT_EQ((uint8_t(ours[at]) >> shift) & 15, (uint8_t(s.decoded[0][at]) >> shift) & 15)
                    << "width " << width << " row " << r << " x " << x;
            }
    }
}

TEST(SGILog, LuminanceAgainstLibtiff)
{
    EXPECT_EQ(C::TiffSGILogCodec::LogL16ToDisplay(0x4000), 65535);
    EXPECT_EQ(C::TiffSGILogCodec::LogL16ToDisplay(0), 0);
    EXPECT_EQ(C::TiffSGILogCodec::LogL16ToDisplay(0xC000), 0);
    QTemporaryDir dir;
    const int width = 65, rows = 9;
    std::vector<float> y(size_t(width) * rows);
    for (size_t i = 0; i < y.size(); ++i) y[i] = float(std::pow(2.0, (int(i % 97) - 60) / 6.0)) * ((i % 13) ? 1.0f : 0.0f);
    const QString path = dir.filePath("logl.tif");
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, rows);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 32);
    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_LOGL);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_SGILOG);
    TIFFSetField(t, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
    for (int r = 0; r < rows; ++r) TIFFWriteScanline(t, y.data() + r * width, uint32_t(r));
    TIFFClose(t);
    // libtiff's own decoding to 16-bit LogL values, and the raw strip.
    t = TIFFOpen(path.toLocal8Bit().constData(), "r");
    TIFFSetField(t, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_16BIT);
    std::vector<uint16_t> logl(size_t(width) * rows);
    for (int r = 0; r < rows; ++r) TIFFReadScanline(t, logl.data() + r * width, uint32_t(r));
    uint64_t* counts = nullptr;
    TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts);
    QByteArray raw(int(counts[0]), '\0');
    TIFFReadRawStrip(t, 0, raw.data(), raw.size());
    TIFFClose(t);
    Memory m(raw);
    FF::TiffFileStruct file(&m.device, 0x4949);
    file.Directory().width = uint32_t(width);
    file.Directory().samplesPerPixel = 1;
    file.Directory().bitsPerSample = 16;
    auto codec = std::make_shared<C::TiffSGILogCodec>(&file);
    file.SetCodec(codec);
    std::vector<unsigned short> rowsOut(size_t(width) * rows);
    ASSERT_EQ(file.ReadDecoded(rowsOut.data(), unsigned(rowsOut.size())), int(rowsOut.size()));
    for (size_t i = 0; i < rowsOut.size(); ++i) {
        const unsigned L = logl[i] & 0x7FFF;
        const double Y = L ? double(float(std::exp(std::log(2.0) / 256 * (L + 0.5) - 64 * std::log(2.0)))) : 0.0;
        const double o = std::floor(std::sqrt(Y) * 65535);
        ASSERT_EQ(rowsOut[i], o < 1 ? 0 : (o >= 65535 ? 65535 : unsigned(o))) << i;
    }
}

TEST(SGILog, LogLuvBlackAndNeutral)
{
    FF::RGBstruct<unsigned short> rgb{1, 1, 1};
    C::TiffSGILog32Codec::Luv32toRGB(0x0000'8080u, rgb);
    EXPECT_EQ(rgb.R + rgb.G + rgb.B, 0);
    C::TiffSGILog32Codec::Luv32toRGB(0xC000'8080u, rgb);
    EXPECT_EQ(rgb.R + rgb.G + rgb.B, 0);
    // Near the white point (u' 0.2105, v' 0.4737) a bright value is close to neutral.
    C::TiffSGILog32Codec::Luv32toRGB((0x3F00u << 16) | (86u << 8) | 194u, rgb);
    EXPECT_NEAR(rgb.R, rgb.G, 0.05 * rgb.G);
    EXPECT_NEAR(rgb.B, rgb.G, 0.05 * rgb.G);
}

namespace {
unsigned short displayValue(double c)
{
    if (!(c > 0)) return 0;
    const double o = std::floor(std::sqrt(c) * 65535);
    return o < 1 ? 0 : (o >= 65535 ? 65535 : static_cast<unsigned short>(o));
}

// Decodes LogLuv 24-bit bytes through the codec at the given width; `got` is what ReadDecoded filled.
std::vector<unsigned short> luv24(const QByteArray& raw, uint32_t width, size_t values, int* got)
{
    Memory m(raw);
    FF::TiffFileStruct file(&m.device, 0x4949);
    file.Directory().width = width;
    file.Directory().samplesPerPixel = 3;
    file.Directory().bitsPerSample = 16;
    file.SetCodec(std::make_shared<C::TiffSGILog24Codec>(&file));
    std::vector<unsigned short> out(values, 0xEEEE);
    *got = file.ReadDecoded(out.data(), unsigned(out.size()));
    return out;
}
}  // namespace

// Every chromaticity code, at luminances spread over the 10-bit range, written raw by libtiff's
// LogLuv 24-bit coder: the codec's display values equal the conversion applied to libtiff's own
// XYZ decoding (within one code unit: libtiff hands XYZ over as floats).
TEST(SGILog, LogLuv24EveryChromaticityCodeAgainstLibtiff)
{
    const auto& bands = C::TiffSGILog24Codec::uv_row;
    EXPECT_FLOAT_EQ(bands[0].firstU, 0.247663f);
    EXPECT_EQ(bands[0].cellCount, 4);
    EXPECT_EQ(bands[0].cellsBefore, 0);
    EXPECT_FLOAT_EQ(bands[162].firstU, 0.023659f);
    EXPECT_EQ(bands[162].cellCount, 21);
    EXPECT_EQ(bands[162].cellsBefore, 16268);
    for (int i = 1; i < 163; ++i) ASSERT_EQ(bands[i].cellsBefore, bands[i - 1].cellsBefore + bands[i - 1].cellCount);

    QTemporaryDir dir;
    const uint32_t width = 128, rows = 128;  // 16384 pixels: every 14-bit code once
    std::vector<uint32_t> codes(size_t(width) * rows);
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = (uint32_t(1 + (i * 37) % 1023) << 14) | uint32_t(i);
    codes[5] = 5;  // Le 0: black whatever the chromaticity
    const QString path = dir.filePath("luv24.tif");
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, rows);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_LOGLUV);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_SGILOG24);
    TIFFSetField(t, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_RAW);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
    for (uint32_t r = 0; r < rows; ++r) ASSERT_GE(TIFFWriteScanline(t, codes.data() + r * width, r), 0);
    TIFFClose(t);
    t = TIFFOpen(path.toLocal8Bit().constData(), "r");
    TIFFSetField(t, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
    std::vector<float> xyz(codes.size() * 3);
    for (uint32_t r = 0; r < rows; ++r) ASSERT_GE(TIFFReadScanline(t, xyz.data() + size_t(r) * width * 3, r), 0);
    uint64_t* counts = nullptr;
    TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts);
    QByteArray raw(int(counts[0]), '\0');
    TIFFReadRawStrip(t, 0, raw.data(), raw.size());
    TIFFClose(t);
    ASSERT_EQ(raw.size(), int(codes.size() * 3));

    int got = 0;
    const std::vector<unsigned short> out = luv24(raw, width, codes.size() * 3, &got);
    ASSERT_EQ(got, int(out.size()));
    int inexact = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        const double X = xyz[3 * i], Y = xyz[3 * i + 1], Z = xyz[3 * i + 2];
        const unsigned short want[3] = {displayValue(2.690 * X - 1.276 * Y - 0.414 * Z),
                                        displayValue(-1.022 * X + 1.978 * Y + 0.044 * Z),
                                        displayValue(0.061 * X - 0.224 * Y + 1.163 * Z)};
        for (int k = 0; k < 3; ++k) {
            ASSERT_LE(std::abs(int(out[3 * i + size_t(k)]) - int(want[k])), 1) << "code " << (codes[i] & 0x3FFF) << " channel " << k;
            inexact += out[3 * i + size_t(k)] != want[k];
        }
    }
    EXPECT_LT(inexact, int(codes.size() / 100));
    EXPECT_EQ(out[15] + out[16] + out[17], 0);
}

TEST(SGILog, LogLuv24NeutralCodesAndShortData)
{
    // Codes past the last cell decode to the neutral point: a bright value comes out grey.
    FF::RGBstruct<unsigned short> rgb{0, 0, 0};
    for (unsigned code : {16289u, 16383u}) {
        C::TiffSGILog24Codec::Luv24toRGB((600u << 14) | code, rgb);
        EXPECT_GT(rgb.G, 0);
        EXPECT_NEAR(rgb.R, rgb.G, 0.02 * rgb.G) << code;
        EXPECT_NEAR(rgb.B, rgb.G, 0.02 * rgb.G) << code;
    }
    // Two and a half rows of a three-pixel image: the two whole rows are delivered, nothing more.
    QByteArray raw;
    for (int i = 0; i < 7 * 3 + 2; ++i) raw.append(char(0x96 + i));
    int got = 0;
    const std::vector<unsigned short> out = luv24(raw, 3, 3 * 9, &got);
    EXPECT_EQ(got, 2 * 9);
    EXPECT_NE(out[0], 0xEEEE);
}
