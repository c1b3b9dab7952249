// YCbCr TIFF data, uncompressed and LZW, against libtiff's own conversion (TIFFReadRGBAImage) on
// files written with libtiff, with default and explicit coefficients and reference ranges.
#include <cstring>

#include "CodecTestSupport.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/TiffYCbCrCodecs.h"

using namespace CodecTest;
namespace C = FF::Codecs;

namespace {
// Passes the same random data units through libtiff and through the two YCbCr codecs and asks for
// equal RGB bytes. The units go into a TIFF that libtiff converts to the wanted pixels, while the
// codec decodes them from memory with the directory fields set by hand. The units are then stored
// with LZW, and the strip read back is decoded against the same wanted pixels. A second test
// covers fixed values, truncated data and refused sample layouts. Both paths need identical custom
// coefficients and ranges, which are therefore written out in each.
struct Layout {
    int hs, vs;
    bool custom;
};

// Writes a YCbCr TIFF with one strip of stored data units; returns its path.
QString writeYCbCr(const QString& path, int w, int h, const Layout& l, const QByteArray& units,
                   uint16_t compression = COMPRESSION_NONE)
{
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, l.hs, l.vs);
    if (l.custom) {
        float coefficients[3] = {0.2126f, 0.7152f, 0.0722f};
        float rbw[6] = {16, 235, 128, 240, 128, 240};
        TIFFSetField(t, TIFFTAG_YCBCRCOEFFICIENTS, coefficients);
        TIFFSetField(t, TIFFTAG_REFERENCEBLACKWHITE, rbw);
    }
    // The raw call stores the units byte for byte; the encoded call sends them through the
    // compressor chosen above, so the strip then holds LZW codes.
    if (compression == COMPRESSION_NONE)
        TIFFWriteRawStrip(t, 0, const_cast<char*>(units.constData()), tmsize_t(units.size()));
    else
        TIFFWriteEncodedStrip(t, 0, const_cast<char*>(units.constData()), tmsize_t(units.size()));
    TIFFClose(t);
    return path;
}

std::vector<unsigned char> libtiffRgb(const QString& path, int w, int h)
{
    TIFF* t = TIFFOpen(path.toLocal8Bit().constData(), "r");
    std::vector<uint32_t> rgba(size_t(w) * h);
    // The plain TIFFReadRGBAImage puts the bottom row first; asking for top-left gives the row
    // order in which ours() fills its buffer.
    EXPECT_TRUE(TIFFReadRGBAImageOriented(t, uint32_t(w), uint32_t(h), rgba.data(), ORIENTATION_TOPLEFT, 0));
    TIFFClose(t);
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgba.size(); ++i) {
        rgb[i * 3] = uint8_t(TIFFGetR(rgba[i]));
        rgb[i * 3 + 1] = uint8_t(TIFFGetG(rgba[i]));
        rgb[i * 3 + 2] = uint8_t(TIFFGetB(rgba[i]));
    }
    return rgb;
}

// Decodes one strip without a TIFF file around it: the directory must be filled before the codec
// is constructed, because the constructor checks it and throws on layouts it refuses.
template <typename Codec>
std::vector<unsigned char> ours(const QByteArray& strip, int w, int h, const Layout& l)
{
    Memory m(strip);
    FF::TiffFileStruct file(&m.device, 0x4949);
    auto& d = file.Directory();
    d.width = uint32_t(w);
    d.height = uint32_t(h);
    d.rowsPerStrip = uint32_t(h);
    d.samplesPerPixel = 3;
    d.bitsPerSample = 8;
    d.photometric = 6;
    d.ycbcrSubsampling[0] = uint16_t(l.hs);
    d.ycbcrSubsampling[1] = uint16_t(l.vs);
    if (l.custom) {
        const float coefficients[3] = {0.2126f, 0.7152f, 0.0722f};
        const float rbw[6] = {16, 235, 128, 240, 128, 240};
        std::memcpy(d.ycbcrCoefficients, coefficients, sizeof coefficients);
        std::memcpy(d.referenceBlackWhite, rbw, sizeof rbw);
    }
    auto codec = std::make_shared<Codec>(&file);
    file.SetCodec(codec);
    codec->Reset();
    std::vector<unsigned char> out(size_t(w) * h * 3);
    // Asks for one pixel row per call although a data unit covers l.vs rows, so with 4 x 4 units
    // the codec has to carry a decoded band over four calls.
    for (int y = 0; y < h; ++y) EXPECT_EQ(file.ReadDecoded(out.data() + size_t(y) * w * 3, unsigned(w * 3)), w * 3) << y;
    return out;
}
}  // namespace

TEST(TiffYCbCr, MatchesLibtiffsConversion)
{
    QTemporaryDir dir;
    const Layout layouts[] = {{1, 1, false}, {2, 1, false}, {2, 2, false}, {4, 2, false}, {4, 4, false}, {2, 2, true}};
    for (const Layout& l : layouts)
        for (int w : {1, 5, 63, 64, 65}) {
            const int h = 8;
            // Units are rounded up across the width: 65 pixels at hs 4 need 17 units, whose last
            // three columns are cut off. Bands need no rounding because 8 is a multiple of each vs
            // used.
            const int mcus = (w + l.hs - 1) / l.hs, bands = h / l.vs;
            const QByteArray units = bytesOf(randomBytes(size_t(mcus) * bands * (l.hs * l.vs + 2), unsigned(w * 7 + l.hs)));
            const QString plain = writeYCbCr(dir.filePath("ycc.tif"), w, h, l, units);
            auto want = libtiffRgb(plain, w, h);
            // libtiff's RGBA reading of 4 x 4 data goes wrong after the first band of four rows:
            // only that band is compared there.
            const size_t compared = l.vs == 4 ? size_t(w) * 4 * 3 : want.size();
            want.resize(compared);
            auto mine = ours<C::TiffYCbCrCodec>(units, w, h, l);
            mine.resize(compared);
            EXPECT_EQ(mine, want) << l.hs << "x" << l.vs << " custom " << l.custom << " width " << w;
            // The same data units compressed by libtiff's LZW coder.
            const QString lzw = writeYCbCr(dir.filePath("ycc-lzw.tif"), w, h, l, units, COMPRESSION_LZW);
            TiffStrips s;
            ASSERT_TRUE(readTiff(lzw, s));
            // ROWSPERSTRIP equals the height, so the whole image is a single LZW strip.
            ASSERT_EQ(s.raw.size(), 1u);
            auto lzwRows = ours<C::TiffLZWYCbCrCodec>(s.raw[0], w, h, l);
            lzwRows.resize(compared);
            EXPECT_EQ(lzwRows, want) << "LZW " << l.hs << "x" << l.vs << " width " << w;
        }
}

TEST(TiffYCbCr, PublishedValuesAndRefusals)
{
    const Layout one{1, 1, false};
    // The first triplet is Y 100, Cb 50, Cr 200: R = 100 + 1.402 * 72 = 201, G comes to 75, and B
    // = 100 - 1.772 * 78 is negative and clamps to 0. The other two have neutral chroma and stay
    // grey.
    const QByteArray units = QByteArray::fromHex("6432c8" "108080" "ff8080");
    const auto rgb = ours<C::TiffYCbCrCodec>(units, 3, 1, one);
    EXPECT_EQ(bytesOf(rgb), QByteArray::fromHex("c94b00" "101010" "ffffff"));

    // Ends inside the second band: the first band's rows, then nothing.
    Memory m(QByteArray::fromHex("0102030480800506"));
    FF::TiffFileStruct file(&m.device, 0x4949);
    auto& d = file.Directory();
    d.width = 2;
    d.samplesPerPixel = 3;
    d.bitsPerSample = 8;
    d.ycbcrSubsampling[0] = d.ycbcrSubsampling[1] = 2;
    auto codec = std::make_shared<C::TiffYCbCrCodec>(&file);
    file.SetCodec(codec);
    codec->Reset();
    unsigned char rows[24];
    // A 2 x 2 unit takes six bytes, four luma and two chroma, and yields 12 bytes of RGB. The two
    // bytes left over make no unit, so a request for 24 bytes returns 12.
    EXPECT_EQ(file.ReadDecoded(rows, 24), 12);

    for (auto [samples, bits] : {std::pair{1u, 8u}, std::pair{3u, 16u}, std::pair{4u, 8u}}) {
        Memory e;
        FF::TiffFileStruct f(&e.device, 0x4949);
        f.Directory().width = 4;
        f.Directory().samplesPerPixel = samples;
        f.Directory().bitsPerSample = bits;
        f.Directory().ycbcrSubsampling[0] = f.Directory().ycbcrSubsampling[1] = 2;
        // The device is empty, so the refusal has to come from the directory fields at
        // construction, not from reading data.
        EXPECT_THROW(C::TiffYCbCrCodec{&f}, FF::FileFormatError) << samples << " " << bits;
        EXPECT_THROW(C::TiffLZWYCbCrCodec{&f}, FF::FileFormatError);
    }
}
