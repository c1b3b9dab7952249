/*
 * Builds the bit-order tables and the row geometry that TIFF codecs share, and funnels the wider
 * sample types into the virtual byte calls. A wide DecodeRow or EncodeRow asks for n times the
 * sample size in bytes and lands in the subclass's byte version, so a compression codec gets the
 * wide overloads without writing them. Samples are reversed exactly when the stream's byte order
 * is not little-endian, which presumes a little-endian host. Decoding reverses in the caller's
 * buffer, while encoding reverses a copy in a member vector because its source is const.
 */
#include "formats/codecs/TiffCodec.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "formats/base/FileFormatError.h"
#include "formats/TiffFileStruct.h"

namespace Nemro::Document::FileFormat::Codecs {

namespace {
// When reversed, bit b of i goes to bit 7 - b: 0x01 becomes 0x80 and 0x06 becomes 0x60.
constexpr std::array<unsigned char, 256> makeTable(bool reversed)
{
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i) {
        int v = i;
        if (reversed) {
            v = 0;
            for (int b = 0; b < 8; ++b)
                if (i & (1 << b)) v |= 0x80 >> b;
        }
        t[size_t(i)] = static_cast<unsigned char>(v);
    }
    return t;
}
constexpr auto kReversedTable = makeTable(true);
constexpr auto kIdentityTable = makeTable(false);
}  // namespace

const unsigned char* const kBitReversed = kReversedTable.data();
const unsigned char* const kBitIdentity = kIdentityTable.data();

std::uint64_t TiffCodec::StoredRowBytes(std::uint64_t bits, std::uint64_t samples, std::uint64_t width)
{
    // 255 x 255 x 2^32 stays far below 2^64.
    return (bits * samples * width + 7) / 8;
}

TiffCodec::TiffCodec(TiffFileStruct* file) : BaseCodec(file), m_file(file)
{
    const TiffDirectoryFields& d = file->Directory();
    samplesPerPixel = static_cast<std::uint8_t>(d.samplesPerPixel);
    bitsPerSample = static_cast<std::uint8_t>(d.bitsPerSample);
    width = d.tiled ? d.tileWidth : d.width;
    rowsPerStrip = d.tiled ? d.tileLength : d.rowsPerStrip;
    // Planar configuration 1 interleaves the samples, so a row holds all of them; otherwise a row
    // belongs to one plane. An 8-bit RGB row of 100 pixels takes 300 bytes in the first case and
    // 100 in the second.
    const std::uint64_t bytes =
        StoredRowBytes(bitsPerSample, d.planarConfiguration == 1 ? samplesPerPixel : 1, width);
    // Tested in 64 bits before the cast below, because the row calls count bytes in int.
    if (bytes > static_cast<std::uint64_t>(INT_MAX)) throw FileFormatError(FormatText("Damaged file!"));
    rowBytes = static_cast<std::uint32_t>(bytes);
    reverseFillOrder = d.fillOrder == 2;
    fillOrderTable = reverseFillOrder ? kBitReversed : kBitIdentity;
}

TiffCodec::~TiffCodec() = default;

TiffFileStruct* TiffCodec::File() const { return m_file; }
bool TiffCodec::bigEndian() const { return m_stream->ByteOrder() != 0x4949; }

int TiffCodec::DecodeRow(unsigned char* row, int n)
{
    // The result may be short or negative, and only the bytes really delivered are reversed.
    const int r = BaseCodec::DecodeRow(row, n);
    if (reverseFillOrder)
        for (int i = 0; i < r; ++i) row[i] = kBitReversed[row[i]];
    return r;
}

template <typename T>
int TiffCodec::decodeWide(T* row, int n)
{
    constexpr int s = int(sizeof(T));
    if (n <= 0) return 0;
    // Keeps n * s within int: for 8-byte samples n stops at 268435455.
    n = std::min(n, INT_MAX / s);
    unsigned char* bytes = reinterpret_cast<unsigned char*>(row);
    const int r = DecodeRow(bytes, n * s);
    if (r < 1) return r;
    // A trailing part of a sample is not counted: 7 bytes of 16-bit data give 3 samples.
    const int m = r / s;
    if (bigEndian())
        for (int i = 0; i < m; ++i) std::reverse(bytes + i * s, bytes + (i + 1) * s);
    return m;
}

int TiffCodec::DecodeRow(unsigned short* row, int n) { return decodeWide(row, n); }
int TiffCodec::DecodeRow(uint24* row, int n) { return decodeWide(row, n); }
int TiffCodec::DecodeRow(unsigned int* row, int n) { return decodeWide(row, n); }
int TiffCodec::DecodeRow(unsigned long long* row, int n) { return decodeWide(row, n); }
int TiffCodec::DecodeRow(float16* row, int n) { return decodeWide(row, n); }
int TiffCodec::DecodeRow(float24* row, int n) { return decodeWide(row, n); }
int TiffCodec::DecodeRow(float* row, int n) { return decodeWide(row, n); }
int TiffCodec::DecodeRow(double* row, int n) { return decodeWide(row, n); }

int TiffCodec::EncodeRow(const unsigned char* row, int n) { return BaseCodec::EncodeRow(row, n); }

template <typename T, typename Scratch>
int TiffCodec::encodeWide(const T* row, int n, std::vector<Scratch>& scratch)
{
    static_assert(sizeof(T) == sizeof(Scratch));
    constexpr int s = int(sizeof(T));
    // An empty row still reaches the byte version, so its return value for zero bytes is what the
    // caller sees.
    if (n <= 0) return EncodeRow(reinterpret_cast<const unsigned char*>(row), 0);
    n = std::min(n, INT_MAX / s);
    if (!bigEndian()) return EncodeRow(reinterpret_cast<const unsigned char*>(row), n * s);
    // The vector is a member, so its memory is reused from row to row.
    scratch.resize(size_t(n));
    unsigned char* bytes = reinterpret_cast<unsigned char*>(scratch.data());
    std::memcpy(bytes, row, size_t(n) * s);
    for (int i = 0; i < n; ++i) std::reverse(bytes + i * s, bytes + (i + 1) * s);
    return EncodeRow(static_cast<const unsigned char*>(bytes), n * s);
}

int TiffCodec::EncodeRow(const unsigned short* row, int n) { return encodeWide(row, n, swap16); }
int TiffCodec::EncodeRow(const unsigned int* row, int n) { return encodeWide(row, n, swap32); }
int TiffCodec::EncodeRow(const unsigned long long* row, int n) { return encodeWide(row, n, swap64); }
int TiffCodec::EncodeRow(const float* row, int n) { return encodeWide(row, n, swap32); }
int TiffCodec::EncodeRow(const double* row, int n) { return encodeWide(row, n, swap64); }

void TiffCodec::PreEncodeStrip(unsigned) {}
void TiffCodec::PreEncodeTile(unsigned, unsigned) {}

}  // namespace Nemro::Document::FileFormat::Codecs
