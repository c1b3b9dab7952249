// ThunderScan rows against libtiff's ThunderScan decoder on random codes, the published edge
// cases, and SGILog luminance and LogLuv rows written by libtiff's SGILog coder against the
// conversion formula applied to libtiff's own decoding.
#include <cmath>
#include <cstring>

#include "CodecTestSupport.h"
#include "document/fileformat/codecs/TiffRareCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {
// Decodes all rows with one read and returns the whole buffer, while got receives the count that
// ReadDecoded reported. Callers that expect incomplete data have to look at that count.
QByteArray thunder(const QByteArray& data, uint32_t width, int rows, int* got = nullptr)
{
    Memory m(data);
    FF::TiffFileStruct file(&m.device, 0x4949);
    file.Directory().imageWidth = width;
    file.Directory().bitsPerSample = 4;
    file.Directory().samplesPerPixel = 1;
    auto codec = std::make_shared<C::TiffThunderScanCodec>(&file);
    file.SetCodec(codec);
    // Two pixels share a byte and each row starts on a new one, so a width of 65 takes 33 bytes.
    const int rowBytes = int((width + 1) / 2);
    // The fill value differs from zero so that bytes the codec never wrote can be told from
    // decoded black.
    QByteArray out(rowBytes * rows, char(0xEE));
    const int n = file.ReadDecoded(reinterpret_cast<unsigned char*>(out.data()), unsigned(out.size()));
    if (got) *got = n;
    return out;
}
}  // namespace

TEST(ThunderScan, PublishedCases)
{
    // The top two bits of a code select its kind. With both set, the low bits are a pixel value,
    // so c3 and c9 give 3 and 9.
    EXPECT_EQ(thunder(QByteArray::fromHex("c3c9"), 2, 1), QByteArray::fromHex("39"));
    // With both top bits clear, the code repeats the last pixel: 7 once from c7, then five more
    // from 05.
    EXPECT_EQ(thunder(QByteArray::fromHex("c705"), 6, 1), QByteArray::fromHex("777777"));
    // The run of 7 is longer than the rest of a 4 pixel row. Only the first byte, which lies well
    // inside the row, is checked.
    EXPECT_EQ(thunder(QByteArray::fromHex("c707c1"), 4, 1).left(1), QByteArray::fromHex("77"));
    // 40 carries three 2-bit deltas, all zero, so the 5 is followed by three equal pixels.
    EXPECT_EQ(thunder(QByteArray::fromHex("c540"), 4, 1), QByteArray::fromHex("5555"));
    int got = 0;
    // A single pixel cannot complete a row of four, and an incomplete row adds nothing to the
    // count.
    thunder(QByteArray::fromHex("c3"), 4, 2, &got);
    EXPECT_EQ(got, 0);
}

// Random codes are kept only if they fit the row being built. They are then stored as a raw strip,
// so libtiff and the codec decode exactly the same bytes.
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
                // Rejected codes use up noise as well, so the index wraps around instead of
                // running past the end.
                const unsigned char b = noise[k++ % noise.size()];
                const int kind = b >> 6;
                int adds = kind == 0 ? (b & 0x3F) : kind == 1 ? 3 : kind == 2 ? 2 : 1;
                // In a 2-bit field the value 2 means skip and yields no pixel. 0x58 holds the
                // fields 1, 2 and 0, so it adds two pixels instead of three.
                if (kind == 1) adds = 3 - (((b >> 4) & 3) == 2) - (((b >> 2) & 3) == 2) - ((b & 3) == 2);
                // In a 3-bit field the skip value is 4. 0x94 holds 2 and 4 and adds one pixel.
                if (kind == 2) adds = 2 - (((b >> 3) & 7) == 4) - ((b & 7) == 4);
                // A code that would cross the row's end is dropped and another is drawn. A raw
                // value adds exactly one pixel and always fits, so the row can still be completed.
                if (count + adds > width && kind != 3) continue;
                // libtiff writes no run that ends exactly at the row's end; such runs are
                // covered by the published cases above.
                if (kind == 0 && count + adds >= width) continue;
                // Codes that add no pixel, such as a run of length 0, are kept too, so the decoder
                // also has to cope with codes that make no progress.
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
                // Even pixels sit in the high half of the byte. For width 65, pixel 3 of row 1 is
                // in byte 33 + 1 = 34, in the low half.
                const int at = r * ((width + 1) / 2) + x / 2;
                const int shift = (x & 1) ? 0 : 4;
                ASSERT_EQ((uint8_t(ours[at]) >> shift) & 15, (uint8_t(s.decoded[0][at]) >> shift) & 15)
                    << "width " << width << " row " << r << " x " << x;
            }
    }
}

TEST(SGILog, LuminanceAgainstLibtiff)
{
    // The code 0x4000 stands for a luminance just above 1, which is clamped to full scale. Code 0
    // is black, and so is 0xC000, where the sign bit marks a negative luminance.
    EXPECT_EQ(C::TiffSGILogCodec::LogL16ToDisplay(0x4000), 65535);
    EXPECT_EQ(C::TiffSGILogCodec::LogL16ToDisplay(0), 0);
    EXPECT_EQ(C::TiffSGILogCodec::LogL16ToDisplay(0xC000), 0);
    QTemporaryDir dir;
    const int width = 65, rows = 9;
    std::vector<float> y(size_t(width) * rows);
    // The luminances run from 2 to the -10 up to 2 to the 6, so both dark values and the clamp
    // above 1 occur. Every 13th value is 0, for the black code.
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
    // This tag exists only once the SGILog coder is active, so it has to follow the compression
    // tag. It lets the scanlines below be passed as floats.
    TIFFSetField(t, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
    for (int r = 0; r < rows; ++r) TIFFWriteScanline(t, y.data() + r * width, uint32_t(r));
    TIFFClose(t);
    // libtiff's own decoding to 16-bit LogL values, and the raw strip.
    t = TIFFOpen(path.toLocal8Bit().constData(), "r");
    TIFFSetField(t, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_16BIT);
    std::vector<uint16_t> logl(size_t(width) * rows);
    for (int r = 0; r < rows; ++r) TIFFReadScanline(t, logl.data() + r * width, uint32_t(r));
    // The array belongs to the TIFF handle and must be used before TIFFClose. One strip holds all
    // rows, so the first count is the whole of the data.
    uint64_t* counts = nullptr;
    TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts);
    QByteArray raw(int(counts[0]), '\0');
    TIFFReadRawStrip(t, 0, raw.data(), raw.size());
    TIFFClose(t);
    Memory m(raw);
    FF::TiffFileStruct file(&m.device, 0x4949);
    file.Directory().imageWidth = uint32_t(width);
    file.Directory().samplesPerPixel = 1;
    file.Directory().bitsPerSample = 16;
    auto codec = std::make_shared<C::TiffSGILogCodec>(&file);
    file.SetCodec(codec);
    std::vector<unsigned short> rowsOut(size_t(width) * rows);
    // Size and result count samples here, not bytes: 65 x 9 = 585 values of 16 bits.
    ASSERT_EQ(file.ReadDecoded(rowsOut.data(), unsigned(rowsOut.size())), int(rowsOut.size()));
    for (size_t i = 0; i < rowsOut.size(); ++i) {
        const unsigned L = logl[i] & 0x7FFF;
        // The formula is Y = 2 to the power (L + 0.5) / 256 - 64. For L = 15872 that is about
        // 0.2503, and its square root times 65535 gives 32789. The detour through float is part of
        // the expected value, because its rounding can move the floor below by one.
        const double Y = L ? double(float(std::exp(std::log(2.0) / 256 * (L + 0.5) - 64 * std::log(2.0)))) : 0.0;
        const double o = std::floor(std::sqrt(Y) * 65535);
        ASSERT_EQ(rowsOut[i], o < 1 ? 0 : (o >= 65535 ? 65535 : unsigned(o))) << i;
    }
}

TEST(SGILog, LogLuvBlackAndNeutral)
{
    // The colour starts at 1, 1, 1 so that a sum of zero proves that all three channels were
    // written.
    FF::RGBstruct<unsigned short> rgb{1, 1, 1};
    C::TiffSGILog32Codec::Luv32toRGB(0x0000'8080u, rgb);
    EXPECT_EQ(rgb.red + rgb.green + rgb.blue, 0);
    C::TiffSGILog32Codec::Luv32toRGB(0xC000'8080u, rgb);
    EXPECT_EQ(rgb.red + rgb.green + rgb.blue, 0);
    // Near the white point (u' 0.2105, v' 0.4737) a bright value is close to neutral.
    C::TiffSGILog32Codec::Luv32toRGB((0x3F00u << 16) | (86u << 8) | 194u, rgb);
    // On the LogLuv scale of 410 steps, 86 and 194 give 86.5 / 410 = 0.211 and 194.5 / 410 =
    // 0.474. The tolerance is relative to green because these steps are too coarse to hit neutral
    // exactly.
    EXPECT_NEAR(rgb.red, rgb.green, 0.05 * rgb.green);
    EXPECT_NEAR(rgb.blue, rgb.green, 0.05 * rgb.green);
}
