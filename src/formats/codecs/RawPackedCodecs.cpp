#include "formats/codecs/RawPackedCodecs.h"

#include "formats/BaseReadWrite.h"
#include "formats/base/FileFormatError.h"

namespace Nemro::Document::FileFormat::Codecs {

namespace RawPackedLocal {
// A sample of width w from a byte-fed, most-significant-first bit buffer.
inline unsigned short takeBits(BaseReadWrite& s, std::uint32_t& buffer, std::uint32_t& count, unsigned w)
{
    while (count < w) {
        buffer = (buffer << 8) | s.GetChar();
        count += 8;
    }
    count -= w;
    return static_cast<unsigned short>((buffer >> count) & ((1u << w) - 1u));
}
}  // namespace RawPackedLocal

int Dng8Bit::DecodeRow(unsigned char* row, int n)
{
    int done = 0;
    try {
        for (; done < n; ++done) row[done] = m_stream->GetChar();
    } catch (const FileFormatError&) {
    }
    return n <= 0 ? n : done;
}

int Dng8Bit::DecodeRow(unsigned short* row, int n)
{
    int done = 0;
    try {
        for (; done < n; ++done) row[done] = m_stream->GetChar();
    } catch (const FileFormatError&) {
    }
    return n <= 0 ? n : done;
}

int Dng10Bit::DecodeRow(unsigned short* row, int n)
{
    int done = 0;
    try {
        for (; done < n; ++done) row[done] = RawPackedLocal::takeBits(*m_stream, bitBuffer, bitCount, 10);
    } catch (const FileFormatError&) {
    }
    return n <= 0 ? n : done;
}

int Dng14Bit::DecodeRow(unsigned short* row, int n)
{
    int done = 0;
    try {
        for (; done < n; ++done) row[done] = RawPackedLocal::takeBits(*m_stream, bitBuffer, bitCount, 14);
    } catch (const FileFormatError&) {
    }
    return n <= 0 ? n : done;
}

int Canon10Bit::DecodeRow(unsigned short* row, int n)
{
    int done = 0;
    try {
        for (; done < n; ++done) {
            if (bitCount < 10) {
                bitBuffer = (bitBuffer << 16) | m_stream->ReadWord();
                bitCount += 16;
            }
            bitCount -= 10;
            row[done] = static_cast<unsigned short>((bitBuffer >> bitCount) & 0x3FF);
        }
    } catch (const FileFormatError&) {
    }
    return n <= 0 ? n : done;
}

unsigned char Raw12Bit::nextByte() { return m_stream->GetChar(); }

unsigned char PackedRaw::nextByte()
{
    unsigned char b = m_stream->GetChar();
    if (++byteCount % 16 == 0) {
        ++byteCount;
        b = m_stream->GetChar();
    }
    return b;
}

int Raw12Bit::DecodeRow(unsigned short* row, int n)
{
    int done = 0;
    try {
        for (; done < n; ++done) {
            if (!pending) {
                const unsigned b0 = nextByte();
                held = nextByte();
                row[done] = static_cast<unsigned short>(order == 0 ? (b0 << 4) | (held >> 4) : b0 | ((held & 0x0Fu) << 8));
                pending = true;
            } else {
                const unsigned b2 = nextByte();
                row[done] = static_cast<unsigned short>(order == 0 ? ((held & 0x0Fu) << 8) | b2 : (b2 << 4) | (held >> 4));
                pending = false;
            }
        }
    } catch (const FileFormatError&) {
    }
    return n <= 0 ? n : done;
}

int Packed12Bit::DecodeRow(unsigned short* row, int n)
{
    int done = 0;
    try {
        for (; done < n; ++done) {
            std::uint32_t sample = bitBuffer & 0xFFF;
            if (bitCount < 12) {
                const std::uint32_t old = bitCount;
                const std::uint32_t x = m_stream->ReadLong();
                sample = (bitBuffer & ((1u << old) - 1u)) | (old < 32 ? x << old : 0);
                bitBuffer = x >> (12 - old);
                bitCount = old + 20;
            } else {
                bitBuffer >>= 12;
                bitCount -= 12;
            }
            row[done] = static_cast<unsigned short>(sample & 0xFFF);
        }
    } catch (const FileFormatError&) {
    }
    return n <= 0 ? n : done;
}

int Packed12BitR::DecodeRow(unsigned short* row, int n)
{
    const unsigned w = width;
    int done = 0;
    try {
        for (; done < n; ++done) {
            const std::uint32_t c = bitCount;
            std::uint32_t sample;
            if (c >= w) {
                sample = bitBuffer >> (c - w);
                bitCount = c - w;
            } else {
                sample = bitBuffer << (w - c);
                const std::uint32_t x = m_stream->ReadLong();
                bitBuffer = x;
                bitCount = c + 32 - w;
                sample += x >> bitCount;
            }
            row[done] = static_cast<unsigned short>(sample & ((1u << w) - 1u));
        }
    } catch (const FileFormatError&) {
    }
    return n <= 0 ? n : done;
}

}  // namespace Nemro::Document::FileFormat::Codecs
