/*
 * Compresses rows of samples into zlib streams and restores them, either exactly or through a
 * quantised cosine transform. Every path ends in deflateBytes or inflateBytes, which alone move
 * bytes to and from the stream, through the shared buffer chunk. Wider samples take the stream's
 * byte order just before compression and lose it just after decompression, while the lossy path
 * stores single bytes and needs no such step. No zlib state outlives a call, but the buffers are
 * members, so one codec object serves one call at a time. Encoding returns the number of
 * compressed bytes, decoding a number of samples.
 */
#include "formats/codecs/NativeCodecs.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>

#include <QString>
#include <zlib.h>

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/SwapRows.h"

namespace Nemro::Document::FileFormat::Codecs {

namespace {
// zlib leaves msg null for some failures, which gives an empty message. The text is copied into
// the exception, so the callers' catch blocks can end the zlib stream afterwards.
[[noreturn]] void zlibFailure(const z_stream& z)
{
    throw FileFormatError(QString::fromLatin1(z.msg ? z.msg : ""));
}
}  // namespace

NemroZipCodec::NemroZipCodec(BaseReadWrite* stream) : BaseCodec(stream), chunk(256, 0) {}

// Any value other than 0x4949 counts as big-endian.
bool NemroZipCodec::bigEndian() const { return m_stream->ByteOrder() != 0x4949; }

// Writes one complete zlib stream, whatever n is: zero or a negative n compresses empty input.
// Output leaves in full chunks and one shorter rest, so 600 compressed bytes go out as 256, 256
// and 88.
int NemroZipCodec::deflateBytes(const unsigned char* row, int n)
{
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) zlibFailure(z);
    z.next_in = const_cast<unsigned char*>(row);
    z.avail_in = n > 0 ? uInt(n) : 0;
    try {
        for (;;) {
            z.next_out = chunk.data();
            z.avail_out = uInt(chunk.size());
            // All input is present from the start, so each call asks to finish; Z_OK with a full
            // chunk means that more output is waiting.
            const int rc = deflate(&z, Z_FINISH);
            if (rc == Z_STREAM_END) break;
            if (rc != Z_OK) zlibFailure(z);
            if (z.avail_out != 0) break;
            m_stream->WriteBuffer(chunk.data(), static_cast<long long>(chunk.size()));
        }
        const long long last = static_cast<long long>(chunk.size() - z.avail_out);
        if (last > 0) m_stream->WriteBuffer(chunk.data(), last);
    } catch (...) {
        // Reached when a write or zlib itself fails; without it zlib's internal memory would leak.
        deflateEnd(&z);
        throw;
    }
    const int total = static_cast<int>(z.total_out);
    deflateEnd(&z);
    return total;
}

// Fills at most n bytes of the row from one zlib stream and returns how many it got. Input is read
// 256 bytes at a time, usually past the end: a zlib stream of 300 bytes takes two full reads, and
// the 212 unused bytes are given back by the seek at the end. A failure throws before that seek,
// leaving the stream's position wherever the last read put it.
int NemroZipCodec::inflateBytes(unsigned char* row, int n)
{
    if (n < 0) n = 0;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) zlibFailure(z);
    z.next_out = row;
    z.avail_out = uInt(n);
    try {
        for (;;) {
            if (z.avail_in == 0) {
                const long long got = m_stream->ReadBuffer(chunk.data(), static_cast<long long>(chunk.size()));
                if (got < 0) throw FileFormatError(FormatText("Read error!"));
                // The end of the data is no error here: what was decompressed so far is counted
                // and returned.
                if (got == 0) break;
                z.next_in = chunk.data();
                z.avail_in = uInt(got);
            }
            const int rc = inflate(&z, Z_SYNC_FLUSH);
            if (rc == Z_STREAM_END) break;
            // Z_BUF_ERROR is missing from this list on purpose: it only says that no progress was
            // possible, for want of input or of room, and the loop deals with both.
            if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) zlibFailure(z);
            // A full row: the stream's end and checksum need no room, so they are still taken
            // (the next call starts behind them); data beyond the row stays where it is.
            if (z.avail_out == 0 && rc == Z_BUF_ERROR && z.avail_in > 0) break;
        }
    } catch (...) {
        inflateEnd(&z);
        throw;
    }
    // The next tile starts right behind this zlib stream.
    if (z.avail_in > 0) m_stream->Skip(-static_cast<long long>(z.avail_in));
    const int total = static_cast<int>(z.total_out);
    inflateEnd(&z);
    return total;
}

template <typename T>
int NemroZipCodec::decodeWide(T* row, int n)
{
    constexpr int s = int(sizeof(T));
    n = Detail::clampCount<T>(std::max(n, 0));
    unsigned char* bytes = reinterpret_cast<unsigned char*>(row);
    // Calls inflateBytes rather than the virtual byte DecodeRow: 1024 floats are 4096 bytes, which
    // NemroZipPredCodec's override would take for a tile with a leading byte. encodeWide avoids
    // the byte EncodeRow likewise.
    const int r = inflateBytes(bytes, n * s);
    if (r < 1) return r;
    // A sample cut off by the end of the data is not counted: 10 bytes of floats give 2 samples.
    const int m = r / s;
    if (bigEndian()) Detail::reverseSamples(bytes, m, s);
    return m;
}

template <typename T, typename S>
int NemroZipCodec::encodeWide(const T* row, int n, std::vector<S>& scratch)
{
    n = Detail::clampCount<T>(std::max(n, 0));
    return deflateBytes(Detail::orderedBytes(row, n, bigEndian(), scratch), n * int(sizeof(T)));
}

int NemroZipCodec::DecodeRow(unsigned char* row, int n) { return inflateBytes(row, n); }
int NemroZipCodec::DecodeRow(unsigned short* row, int n) { return decodeWide(row, n); }
int NemroZipCodec::DecodeRow(float* row, int n) { return decodeWide(row, n); }
int NemroZipCodec::DecodeRow(double* row, int n) { return decodeWide(row, n); }
int NemroZipCodec::EncodeRow(const unsigned char* row, int n) { return deflateBytes(row, n); }
int NemroZipCodec::EncodeRow(const unsigned short* row, int n) { return encodeWide(row, n, swap16); }
int NemroZipCodec::EncodeRow(const float* row, int n) { return encodeWide(row, n, swap32); }
int NemroZipCodec::EncodeRow(const double* row, int n) { return encodeWide(row, n, swap64); }

// ---- NemroZipPredCodec

template <typename T>
int NemroZipPredCodec::decodeTile(T* row, int n)
{
    constexpr int s = int(sizeof(T));
    // Decompressed into a buffer of its own because the row has no room for the extra leading
    // byte; a tile of 16-bit samples takes 1 + 8192 bytes.
    tile.resize(size_t(1 + kTileSamples * s));
    const int r = inflateBytes(tile.data(), int(tile.size()));
    // Also keeps r - 1 below from going negative. A stream holding the leading byte alone gives 0
    // samples.
    if (r <= 0) return 0;
    const int m = (r - 1) / s;
    std::memcpy(row, tile.data() + 1, size_t(m) * s);
    if (bigEndian()) Detail::reverseSamples(reinterpret_cast<unsigned char*>(row), m, s);
    (void)n;
    return m;
}

// Reads 4096 samples whatever the second argument says, so callers must have checked the length
// first.
template <typename T>
int NemroZipPredCodec::encodeTile(const T* row, int)
{
    constexpr int s = int(sizeof(T));
    tile.resize(size_t(1 + kTileSamples * s));
    tile[0] = 0;
    std::memcpy(tile.data() + 1, row, size_t(kTileSamples) * s);
    if (bigEndian()) Detail::reverseSamples(tile.data() + 1, kTileSamples, s);
    return deflateBytes(tile.data(), int(tile.size()));
}

// The length alone picks the layout, here and in the overloads below, and nothing in the stream
// records the choice. A row must therefore be decoded with the same n it was encoded with.
int NemroZipPredCodec::DecodeRow(unsigned char* row, int n)
{
    return n == kTileSamples ? decodeTile(row, n) : NemroZipCodec::DecodeRow(row, n);
}
int NemroZipPredCodec::DecodeRow(unsigned short* row, int n)
{
    return n == kTileSamples ? decodeTile(row, n) : NemroZipCodec::DecodeRow(row, n);
}
int NemroZipPredCodec::DecodeRow(float* row, int n)
{
    return n == kTileSamples ? decodeTile(row, n) : NemroZipCodec::DecodeRow(row, n);
}
int NemroZipPredCodec::DecodeRow(double* row, int n)
{
    return n == kTileSamples ? decodeTile(row, n) : NemroZipCodec::DecodeRow(row, n);
}
int NemroZipPredCodec::EncodeRow(const unsigned char* row, int n)
{
    return n == kTileSamples ? encodeTile(row, n) : NemroZipCodec::EncodeRow(row, n);
}
int NemroZipPredCodec::EncodeRow(const unsigned short* row, int n)
{
    return n == kTileSamples ? encodeTile(row, n) : NemroZipCodec::EncodeRow(row, n);
}
int NemroZipPredCodec::EncodeRow(const float* row, int n)
{
    return n == kTileSamples ? encodeTile(row, n) : NemroZipCodec::EncodeRow(row, n);
}
int NemroZipPredCodec::EncodeRow(const double* row, int n)
{
    return n == kTileSamples ? encodeTile(row, n) : NemroZipCodec::EncodeRow(row, n);
}

// ---- NemroLossyCodec

namespace {
// Constant tables of the lossy transform, built once at program start and only read afterwards.
// The cosine matrix is kept in both orientations so that the inner loops of both directions run
// over neighbouring floats.
struct LossyTables {
    float dct[16][16];   // C(k, n) at [n][k]
    float odct[16][16];  // C(k, n) at [k][n]
    std::uint32_t q[16][16];
    // Stored byte index -> (block, v, u).
    std::array<std::uint16_t, 4096> order;

    LossyTables()
    {
        for (int k = 0; k < 16; ++k) {
            // The factors are sqrt(1/16) and sqrt(2/16), which make the matrix orthonormal: its
            // transpose is its inverse, so decoding needs no further scaling.
            const double c = k == 0 ? 0.25 : 0.3535533905932738;
            for (int n = 0; n < 16; ++n) {
                const float v = k == 0 ? 0.25f : float(std::cos(double((2 * n + 1) * k) * M_PI * 0.03125) * c);
                dct[n][k] = v;
                odct[k][n] = v;
            }
        }
        for (int v = 0; v < 16; ++v)
            for (int u = 0; u < 16; ++u) {
                const int s = v + u;
                // The divisor grows with the diagonal: 16 at the constant term, 40 at s = 6, 45 at
                // s = 7, 95 at s = 17, then 100. Stored tiles depend on these values, so changing
                // one alters how existing data decodes.
                q[v][u] = s <= 6 ? std::uint32_t(16 + 4 * s) : s <= 17 ? std::uint32_t(10 + 5 * s) : 100u;
            }
        // Each entry: the index in the 64 x 64 block field of the coefficient.
        size_t i = 0;
        auto place = [&](int R, int C, int v, int u) { order[i++] = std::uint16_t((16 * R + v) * 64 + 16 * C + u); };
        // Diagonals 0 to 15 of all sixteen blocks come first, 136 entries each, then diagonals 16
        // to 30, 120 each: 2176 + 1920 = 4096. Entries 0, 1 and 2 are fields 0, 64 and 1, and
        // entry 136 starts the second block at field 16. High frequencies, often zero after
        // quantisation, thus lie together at the end, and data that ends early loses them first.
        for (int R = 0; R < 4; ++R)
            for (int C = 0; C < 4; ++C)
                for (int d = 0; d <= 15; ++d)
                    for (int k = 0; k <= d; ++k) place(R, C, d - k, k);
        for (int R = 0; R < 4; ++R)
            for (int C = 0; C < 4; ++C)
                for (int d = 16; d <= 30; ++d)
                    for (int k = d - 15; k <= 15; ++k) place(R, C, d - k, k);
    }
};
const LossyTables kLossyTables;

// NaN needs its own test, since std::clamp would pass it through and it would spread over the sums
// of its whole block.
inline float clampUnit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

NemroLossyCodec::NemroLossyCodec(BaseReadWrite* stream)
    : NemroZipCodec(stream), block(size_t(kTileSamples), 0.0f), work(size_t(kTileSamples), 0.0f)
{
}

// Transforms the block field in place, rows into work and then columns back, which takes 32
// products per coefficient instead of 256. The results are divided by q but not yet rounded.
void NemroLossyCodec::EncodeDCT()
{
    for (int R = 0; R < 4; ++R)
        for (int C = 0; C < 4; ++C) {
            float* b = block.data() + R * 16 * 64 + C * 16;
            float* w = work.data() + R * 16 * 64 + C * 16;
            for (int y = 0; y < 16; ++y)
                for (int u = 0; u < 16; ++u) {
                    float sum = 0;
                    for (int x = 0; x < 16; ++x) sum += b[y * 64 + x] * kLossyTables.odct[u][x];
                    w[y * 64 + u] = sum;
                }
            for (int v = 0; v < 16; ++v)
                for (int u = 0; u < 16; ++u) {
                    float sum = 0;
                    for (int y = 0; y < 16; ++y) sum += kLossyTables.odct[v][y] * w[y * 64 + u];
                    // A flat block at 127 has the constant term 16 * 127 = 2032, stored as 2032 /
                    // 16 = 127, so this term fits a signed byte.
                    b[v * 64 + u] = sum / float(kLossyTables.q[v][u]);
                }
        }
}

// Undoes EncodeDCT, scaling by q first. It overwrites its input, so the field must be filled anew
// before each call.
void NemroLossyCodec::DecodeDCT()
{
    for (int R = 0; R < 4; ++R)
        for (int C = 0; C < 4; ++C) {
            float* b = block.data() + R * 16 * 64 + C * 16;
            float* w = work.data() + R * 16 * 64 + C * 16;
            for (int v = 0; v < 16; ++v)
                for (int u = 0; u < 16; ++u) b[v * 64 + u] *= float(kLossyTables.q[v][u]);
            for (int v = 0; v < 16; ++v)
                for (int x = 0; x < 16; ++x) {
                    float sum = 0;
                    for (int u = 0; u < 16; ++u) sum += b[v * 64 + u] * kLossyTables.dct[x][u];
                    w[v * 64 + x] = sum;
                }
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    float sum = 0;
                    for (int v = 0; v < 16; ++v) sum += kLossyTables.dct[y][v] * w[v * 64 + x];
                    b[y * 64 + x] = sum;
                }
        }
}

// The stored bytes don't record the sample type: each overload shifts its samples to the common
// range -128 to 127, so a tile written from bytes can be read as floats.
template <typename T, typename Shift>
int NemroLossyCodec::encodeTile(const T* row, int n, Shift shift)
{
    if (n != kTileSamples) throw FileFormatError(FormatText("Write error!"));
    for (int i = 0; i < kTileSamples; ++i) block[size_t(i)] = shift(row[i]);
    EncodeDCT();
    coefficients.resize(size_t(kTileSamples));
    for (int i = 0; i < kTileSamples; ++i) {
        const float f = block[kLossyTables.order[size_t(i)]];
        // Rounded half away from zero, kept within a signed byte.
        const float r = std::trunc(f < 0 ? f - 0.5f : f + 0.5f);
        const int c = int(std::clamp(r, -128.0f, 127.0f));
        // Negative values are stored in two's complement: -3.6 rounds to -4 and becomes 252, which
        // decodeTile turns back through signed char.
        coefficients[size_t(i)] = static_cast<unsigned char>(c);
    }
    return deflateBytes(coefficients.data(), kTileSamples);
}

template <typename T, typename Unshift>
int NemroLossyCodec::decodeTile(T* row, int n, Unshift unshift)
{
    // Nothing is read from the stream in this case, so its position stays put.
    if (n != kTileSamples) return 0;
    // The buffer still holds the previous tile, whose values would otherwise stand in for missing
    // coefficients.
    coefficients.assign(size_t(kTileSamples), 0);
    const int got = inflateBytes(coefficients.data(), kTileSamples);
    for (int i = 0; i < kTileSamples; ++i)
        block[kLossyTables.order[size_t(i)]] = float(static_cast<signed char>(coefficients[size_t(i)]));
    DecodeDCT();
    for (int i = 0; i < kTileSamples; ++i) row[i] = unshift(block[size_t(i)]);
    return got < kTileSamples ? std::max(got, 0) : kTileSamples;
}

int NemroLossyCodec::EncodeRow(const unsigned char* row, int n)
{
    return encodeTile(row, n, [](unsigned char s) { return float(s) - 128.0f; });
}
int NemroLossyCodec::EncodeRow(const unsigned short* row, int n)
{
    // 257 is 65535 / 255, so the full 16-bit range lands on the 8-bit scale: 65535 becomes 255 -
    // 128 = 127.
    return encodeTile(row, n, [](unsigned short s) { return float(s) / 257.0f - 128.0f; });
}
int NemroLossyCodec::EncodeRow(const float* row, int n)
{
    return encodeTile(row, n, [](float s) { return clampUnit(s) * 255.0f - 128.0f; });
}
int NemroLossyCodec::EncodeRow(const double* row, int n)
{
    return encodeTile(row, n, [](double s) {
        const double c = std::isnan(s) ? 0.0 : std::clamp(s, 0.0, 1.0);
        return float(c * 255.0 - 128.0);
    });
}

int NemroLossyCodec::DecodeRow(unsigned char* row, int n)
{
    return decodeTile(row, n, [](float f) {
        // Quantisation can push a restored sample slightly out of range, so it is clamped before
        // the conversion, which is undefined for values that don't fit.
        return static_cast<unsigned char>(std::clamp(std::trunc(f + 128.0f), 0.0f, 255.0f));
    });
}
int NemroLossyCodec::DecodeRow(unsigned short* row, int n)
{
    return decodeTile(row, n, [](float f) {
        return static_cast<unsigned short>(std::clamp(std::trunc((f + 128.0f) * 257.0f), 0.0f, 65535.0f));
    });
}
int NemroLossyCodec::DecodeRow(float* row, int n)
{
    return decodeTile(row, n, [](float f) { return std::clamp((f + 128.0f) / 255.0f, 0.0f, 1.0f); });
}
int NemroLossyCodec::DecodeRow(double* row, int n)
{
    return decodeTile(row, n, [](float f) { return double(std::clamp((f + 128.0f) / 255.0f, 0.0f, 1.0f)); });
}

}  // namespace Nemro::Document::FileFormat::Codecs
