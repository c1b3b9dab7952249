#include "formats/codecs/PackBitsCodec.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"
#include "formats/codecs/SwapRows.h"

namespace Nemro::Document::FileFormat::Codecs {

int PackBitsDecode(BaseReadWrite& stream, unsigned char* row, int n)
{
    if (n <= 0) return 0;
    int i = 0;
    while (i < n) {
        const int h = static_cast<signed char>(stream.GetChar());
        if (h == -128) continue;
        if (h < 0) {
            const unsigned char v = stream.GetChar();
            const int count = std::min(1 - h, n - i);
            std::memset(row + i, v, size_t(count));
            i += count;
        } else {
            // One read for the literal; the bytes beyond the row stay in the stream.
            const int count = std::min(h + 1, n - i);
            if (stream.ReadBuffer(row + i, count) != count) throw FileFormatError(FormatText("Read error!"));
            i += count;
        }
    }
    return n;
}

int PackBitsEncode(BaseReadWrite& stream, const unsigned char* row, int n)
{
    if (n < 1) return 0;
    // The row's runs are gathered and written in one piece. No input byte gives more than two
    // (a literal of L bytes takes L + 1, a repeat of two or more takes two).
    std::vector<unsigned char> out(2 * std::size_t(n) + 2);
    unsigned char* o = out.data();
    int i = 0;
    while (i < n - 1) {
        if (row[i] != row[i + 1]) {
            int length = 1;
            for (;;) {
                if (i + length + 1 >= n) {
                    ++length;
                    break;
                }
                if (row[i + length] == row[i + length + 1]) break;
                ++length;
                if (length >= 128) break;
            }
            *o++ = static_cast<unsigned char>(length - 1);
            std::memcpy(o, row + i, std::size_t(length));
            o += length;
            i += length;
        } else {
            int count = 2;
            while (count < 128 && i + count < n && row[i + count] == row[i]) ++count;
            *o++ = static_cast<unsigned char>(1 - count);
            *o++ = row[i];
            i += count;
        }
        if (i >= n) break;
    }
    if (i < n) {
        *o++ = 0;
        *o++ = row[i];
    }
    const long long written = o - out.data();
    stream.WriteBuffer(out.data(), written);
    return int(written);
}

namespace {
template <typename T>
int decodeWide(BaseCodec& codec, T* row, int n)
{
    constexpr int s = int(sizeof(T));
    if (n <= 0) return 0;
    n = Detail::clampCount<T>(n);
    unsigned char* bytes = reinterpret_cast<unsigned char*>(row);
    const int r = codec.DecodeRow(bytes, n * s);
    if (r < 1) return r;
    const int m = r / s;
    if (codec.Stream()->ByteOrder() != 0x4949) Detail::reverseSamples(bytes, m, s);
    return m;
}
}  // namespace

int PackBitsCodec::DecodeRow(unsigned char* row, int n) { return PackBitsDecode(*m_stream, row, n); }
int PackBitsCodec::DecodeRow(unsigned short* row, int n) { return decodeWide(*this, row, n); }
int PackBitsCodec::DecodeRow(float* row, int n) { return decodeWide(*this, row, n); }
int PackBitsCodec::EncodeRow(const unsigned char* row, int n) { return PackBitsEncode(*m_stream, row, n); }

int PackBitsCodec::EncodeRow(const unsigned short* row, int n)
{
    n = Detail::clampCount<unsigned short>(n);
    return EncodeRow(Detail::orderedBytes(row, n, m_stream->ByteOrder() != 0x4949, swap16), n * 2);
}

int PackBitsCodec::EncodeRow(const float* row, int n)
{
    n = Detail::clampCount<float>(n);
    return EncodeRow(Detail::orderedBytes(row, n, m_stream->ByteOrder() != 0x4949, swap32), n * 4);
}

void TiffPackBitsCodec::Reset() { inPos = inLen = 0; }

void TiffPackBitsCodec::refill()
{
    constexpr std::size_t kChunk = 16384;
    if (inBuffer.size() != kChunk) inBuffer.resize(kChunk);
    const long long got = m_stream->ReadBuffer(inBuffer.data(), static_cast<long long>(kChunk));
    if (got <= 0) throw FileFormatError(FormatText("Read error!"));
    inPos = 0;
    inLen = std::size_t(got);
}

int TiffPackBitsCodec::DecodeRow(unsigned char* row, int n)
{
    // As PackBitsDecode, over the buffered strip.
    if (n <= 0) return 0;
    int i = 0;
    while (i < n) {
        // Packets wholly in the buffer (a header and at most 128 bytes): short runs and literals
        // are moved 16 bytes at a time where the row has room for them; the row's bytes past the
        // packet are overwritten by the packets after it. The buffer's position is a local here:
        // a store to the row may alias the codec's members, which would be read again after each.
        if (inLen - inPos >= 130) {
            const unsigned char* const in = inBuffer.data();
            std::size_t pos = inPos;
            const std::size_t safe = inLen - 130;
            while (i < n && pos <= safe) {
                const unsigned char* p = in + pos;
                const int h = static_cast<signed char>(p[0]);
                if (h == -128) {
                    ++pos;
                    continue;
                }
                const bool roomy = n - i >= 16;
                if (h < 0) {
                    const int count = std::min(1 - h, n - i);
                    if (roomy && count <= 16) std::memset(row + i, p[1], 16);
                    else std::memset(row + i, p[1], size_t(count));
                    pos += 2;
                    i += count;
                } else {
                    const int count = std::min(h + 1, n - i);
                    if (roomy && count <= 16) std::memcpy(row + i, p + 1, 16);
                    else std::memcpy(row + i, p + 1, size_t(count));
                    pos += 1 + std::size_t(count);
                    i += count;
                }
            }
            inPos = pos;
            continue;
        }
        const int h = static_cast<signed char>(nextByte());
        if (h == -128) continue;
        if (h < 0) {
            const unsigned char v = nextByte();
            const int count = std::min(1 - h, n - i);
            std::memset(row + i, v, size_t(count));
            i += count;
        } else {
            // The literal's bytes beyond the row stay in the strip.
            int count = std::min(h + 1, n - i);
            while (count > 0) {
                if (inPos == inLen) refill();
                const int take = int(std::min<std::size_t>(std::size_t(count), inLen - inPos));
                std::memcpy(row + i, inBuffer.data() + inPos, size_t(take));
                inPos += std::size_t(take);
                i += take;
                count -= take;
            }
        }
    }
    return n;
}
int TiffPackBitsCodec::EncodeRow(const unsigned char* row, int n) { return PackBitsEncode(*m_stream, row, n); }

}  // namespace Nemro::Document::FileFormat::Codecs
