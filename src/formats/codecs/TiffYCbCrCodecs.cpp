/*
 * Turns YCbCr data units, in which several luma samples share one Cb and Cr, into RGB rows.
 * YCbCrBands asks its source callback for the stored bytes of one band of units, converts the
 * whole band into bandBuffer and hands out rows from there until it is used up. The two codecs
 * differ in the source they pass: the base class's bytes or the LZW decoder's. Reset has to run
 * before decoding, since it allocates the band; after a failed band DecodeRow returns 0 until the
 * next Reset.
 */
#include "formats/codecs/TiffYCbCrCodecs.h"

#include <algorithm>
#include <cstring>

#include "formats/base/FileFormatError.h"
#include "formats/TiffFileStruct.h"

namespace Nemro::Document::FileFormat::Codecs {

namespace {
constexpr int kShift = 16;
constexpr std::int32_t kOneHalf = std::int32_t(1) << (kShift - 1);
// Fixed point with 16 fraction bits: 1.402 becomes 91881. Adding a half rounds correctly for
// values from zero up, so negative factors are negated after the call.
inline std::int32_t fix(float x) { return std::int32_t(x * float(1L << kShift) + 0.5f); }
inline float code2V(float c, float black, float white, float range)
{
    // Maps black..white onto 0..range; equal black and white levels divide by 1 instead of 0.
    return ((c - black) * range) / ((white - black) != 0 ? (white - black) : 1.0f);
}
inline float clampw(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

YCbCrToRgb::YCbCrToRgb(const float coefficients[3], const float rbw[6])
{
    const float lumaRed = coefficients[0], lumaGreen = coefficients[1], lumaBlue = coefficients[2];
    const float f1 = 2 - 2 * lumaRed;
    const std::int32_t d1 = fix(clampw(f1, 0.0f, 2.0f));
    const float f2 = lumaGreen != 0 ? lumaRed * f1 / lumaGreen : 0.0f;
    const std::int32_t d2 = -fix(clampw(f2, 0.0f, 2.0f));
    const float f3 = 2 - 2 * lumaBlue;
    const std::int32_t d3 = fix(clampw(f3, 0.0f, 2.0f));
    const float f4 = lumaGreen != 0 ? lumaBlue * f3 / lumaGreen : 0.0f;
    const std::int32_t d4 = -fix(clampw(f4, 0.0f, 2.0f));
    for (int i = 0, x = -128; i < 256; ++i, ++x) {
        // Chroma is centred on 0, so the reference levels are moved by 128 as well: with black 128
        // and white 255, code 255 gives 127. The clamp to 4096 either way, with factors of at most
        // 2.0, keeps the products for crG and cbG within 32 bits.
        const std::int32_t cr = std::int32_t(clampw(code2V(float(x), rbw[4] - 128.0f, rbw[5] - 128.0f, 127), -128.0f * 32, 128.0f * 32));
        const std::int32_t cb = std::int32_t(clampw(code2V(float(x), rbw[2] - 128.0f, rbw[3] - 128.0f, 127), -128.0f * 32, 128.0f * 32));
        crR[i] = std::int32_t((std::int64_t(d1) * cr + kOneHalf) >> kShift);
        cbB[i] = std::int32_t((std::int64_t(d3) * cb + kOneHalf) >> kShift);
        // The green parts keep their fraction bits and are shifted once, after being added in
        // Convert; the rounding half is therefore in cbG alone.
        crG[i] = d2 * cr;
        cbG[i] = d4 * cb + kOneHalf;
        yTab[i] = std::int32_t(clampw(code2V(float(x + 128), rbw[0], rbw[1], 255), -128.0f * 32, 128.0f * 32));
    }
}

void YCbCrToRgb::Convert(unsigned y, unsigned cb, unsigned cr, unsigned char* rgb) const
{
    const std::int32_t i = yTab[y & 255];
    auto clamp = [](std::int32_t v) { return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    rgb[0] = clamp(i + crR[cr & 255]);
    rgb[1] = clamp(i + std::int32_t((std::int64_t(cbG[cb & 255]) + crG[cr & 255]) >> kShift));
    rgb[2] = clamp(i + cbB[cb & 255]);
}

YCbCrBands::YCbCrBands(TiffFileStruct* file, std::uint32_t width_, std::uint32_t)
    : convert(file->Directory().ycbcrCoefficients, file->Directory().referenceBlackWhite), width(width_)
{
    const TiffDirectoryFields& d = file->Directory();
    hSubsampling = d.ycbcrSubsampling[0];
    vSubsampling = d.ycbcrSubsampling[1];
    const bool factors = (hSubsampling == 1 || hSubsampling == 2 || hSubsampling == 4) &&
                         (vSubsampling == 1 || vSubsampling == 2 || vSubsampling == 4);
    if (d.samplesPerPixel != 3 || d.bitsPerSample != 8 || d.planarConfiguration != 1 || !factors || width == 0)
        throw FileFormatError(FormatText("Damaged file!"));
    rowBytes = width * 3;
    // The units at the right edge are written out whole, so band rows are as wide as the units: a
    // width of 5 with a horizontal factor of 4 needs 8 pixels, or 24 bytes.
    const std::uint64_t padded = (std::uint64_t(width) + hSubsampling - 1) / hSubsampling * hSubsampling;
    paddedRowBytes = size_t(padded * 3);
}

void YCbCrBands::Reset()
{
    bandBuffer.assign(paddedRowBytes * vSubsampling, 0);
    currentRow = 0;
    bandLastRow = -1;
    failed = false;
}

void YCbCrBands::decodeBand(const std::function<int(unsigned char*, int)>& source)
{
    const std::uint32_t mcus = (width + hSubsampling - 1) / hSubsampling;
    // A unit is its luma samples row by row, then one Cb and one Cr: 6 bytes for 2 by 2. A width
    // of 5 then takes 3 units, 18 bytes a band.
    const std::uint32_t unit = hSubsampling * vSubsampling + 2;
    const std::uint64_t total = std::uint64_t(mcus) * unit;
    mcuBytes.resize(size_t(total));
    if (source(mcuBytes.data(), int(total)) != int(total)) throw FileFormatError(FormatText("Read error!"));
    size_t offset = 0;
    for (std::uint32_t m = 0; m < mcus; ++m) {
        const unsigned char* luma = mcuBytes.data() + offset;
        const unsigned cb = mcuBytes[offset + unit - 2], cr = mcuBytes[offset + unit - 1];
        for (std::uint32_t y = 0; y < vSubsampling; ++y)
            for (std::uint32_t x = 0; x < hSubsampling; ++x)
                convert.Convert(luma[hSubsampling * y + x], cb, cr,
                                bandBuffer.data() + size_t(y) * paddedRowBytes + (size_t(m) * hSubsampling + x) * 3);
        offset += unit;
    }
}

int YCbCrBands::DecodeRow(unsigned char* buffer, int count, const std::function<int(unsigned char*, int)>& source)
{
    if (rowBytes == 0 || failed || bandBuffer.empty()) return 0;
    if (count < 1) return count;
    int delivered = 0;
    while (delivered < count) {
        if (currentRow > bandLastRow) {
            try {
                decodeBand(source);
            } catch (...) {
                // The source may have stopped inside a band, so later rows could not be lined up;
                // they are refused until Reset.
                failed = true;
                return delivered;
            }
            bandLastRow += int(vSubsampling);
        }
        // A request that ends inside a row still uses up that row: the next call starts with the
        // following one.
        const int n = std::min<int>(count - delivered, int(rowBytes));
        // The row's place within the band. With two rows a band, bandLastRow is 1 after the first,
        // so rows 0 and 1 map to 0 and 1; row 2 loads the next band, bandLastRow becomes 3 and the
        // index is 0 again.
        const int row = currentRow + int(vSubsampling) - 1 - bandLastRow;
        std::memcpy(buffer + delivered, bandBuffer.data() + size_t(row) * paddedRowBytes, size_t(n));
        delivered += n;
        ++currentRow;
    }
    return count;
}

TiffYCbCrCodec::TiffYCbCrCodec(TiffFileStruct* file) : TiffCodec(file), bands(file, width, rowBytes) {}

void TiffYCbCrCodec::Reset() { bands.Reset(); }

int TiffYCbCrCodec::DecodeRow(unsigned char* buffer, int count)
{
    // The qualified name calls the base version; a plain DecodeRow would come back to this
    // override without end.
    return bands.DecodeRow(buffer, count, [this](unsigned char* out, int n) { return TiffCodec::DecodeRow(out, n); });
}

TiffLZWYCbCrCodec::TiffLZWYCbCrCodec(TiffFileStruct* file) : TiffLZWCodec(file), bands(file, width, rowBytes) {}

void TiffLZWYCbCrCodec::Reset()
{
    // Both halves must restart together: a fresh LZW strip with rows left in the old band would
    // deliver the previous strip's pixels.
    TiffLZWCodec::Reset();
    bands.Reset();
}

int TiffLZWYCbCrCodec::DecodeRow(unsigned char* buffer, int count)
{
    return bands.DecodeRow(buffer, count, [this](unsigned char* out, int n) { return decodeLZW(out, n); });
}

}  // namespace Nemro::Document::FileFormat::Codecs
