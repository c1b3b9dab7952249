/*
 * Turns BMP run-length data and bit-field pixels into rows of bytes, and packs byte rows into
 * RLE8. The run-length decoders work row by row on a code stream that can jump ahead, so zeros a
 * jump owes to later rows wait in pending and are paid out before the next code is read. Each
 * public DecodeRow wraps a private decode that reports its position by reference, which lets a row
 * cut short by an exception still be completed with zeros. The bit-field codecs work out their
 * shifts once from the masks and then convert pixel by pixel.
 */
#include "formats/codecs/BmpCodecs.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/BaseReadWrite.h"

namespace Nemro::Document::FileFormat::Codecs {

// ---- RLE8

namespace {
// A row filled by its runs is usually followed by its end-of-line escape: it belongs to this
// row, not to the next one, which would otherwise come out as zeros.
void takeEndOfLine(BaseReadWrite& stream)
{
    // The two bytes can only be judged by reading them, so the position is kept and restored when
    // they are something else, or when fewer than two are left.
    const long long at = stream.Position();
    unsigned char pair[2];
    if (stream.ReadBuffer(pair, 2) == 2 && pair[0] == 0 && pair[1] == 0) return;
    stream.Seek(static_cast<unsigned long long>(at));
}
}  // namespace

int RLE8::DecodeRow(unsigned char* row, int n)
{
    if (n <= 0) return 0;
    int p = 0;
    try {
        // p is passed by reference so that the handler knows how many pixels were written when the
        // stream threw.
        return decode(row, n, p);
    } catch (...) {
        std::memset(row + p, 0, size_t(n - p));  // data cut short: the rest reads as index 0
        return p;
    }
}

int RLE8::decode(unsigned char* row, int n, int& p)
{
    if (pending) {
        const int z = int(std::min<std::uint64_t>(pending, std::uint64_t(n)));
        std::memset(row, 0, size_t(z));
        p = z;
        pending -= std::uint64_t(z);
    }
    // True when carried zeros alone filled the row; no code was read for it, so no end-of-line
    // escape is looked for below.
    const bool fromPending = p == n;
    while (p < n) {
        const int r = n - p;
        int c = m_stream->GetChar();
        if (c != 0) {
            // A run longer than the rest of the row is cut at the row's end; the excess is
            // dropped, not carried over.
            c = std::min(c, r);
            const unsigned char v = m_stream->GetChar();
            std::memset(row + p, v, size_t(c));
            p += c;
            continue;
        }
        const int e = m_stream->GetChar();
        if (e == 0) {
            std::memset(row + p, 0, size_t(r));
            p = n;
            return n;
        }
        if (e == 1) {
            // The end of the bitmap: the rest of the row is index 0, as skipped pixels are,
            // not what the buffer held from the row before.
            std::memset(row + p, 0, size_t(r));
            return p;
        }
        if (e == 2) {
            const unsigned dx = m_stream->GetChar();
            const unsigned dy = m_stream->GetChar();
            // The jump is counted in pixels along consecutive rows. With n = 10, p = 4, dx = 3 and
            // dy = 2 the skip is 23: 6 zeros finish this row and 17 stay pending. The next row
            // takes 10 and the one after it 7, so decoding resumes two rows down at column 7,
            // which is 4 + 3.
            const std::uint64_t skip = std::uint64_t(dx) + std::uint64_t(dy) * std::uint64_t(n);
            const int z = int(std::min<std::uint64_t>(skip, std::uint64_t(r)));
            std::memset(row + p, 0, size_t(z));
            p += z;
            pending += skip - std::uint64_t(z);
            continue;
        }
        const int take = std::min(e, r);
        for (int k = 0; k < take; ++k) row[p++] = m_stream->GetChar();
        // Literal runs are padded to an even number of bytes. For e = 5 with 3 pixels of room, 3
        // bytes are stored and 3 more are read and dropped, which leaves the stream at the next
        // code.
        const int consumed = (e + 1) & ~1;
        for (int k = take; k < consumed; ++k) m_stream->GetChar();
    }
    if (!pending && !fromPending) takeEndOfLine(*m_stream);
    return n;
}

int RLE8::EncodeRow(const unsigned char* row, int n)
{
    int written = 0;
    int i = 0;
    auto put = [&](unsigned char b) {
        m_stream->PutChar(b);
        ++written;
    };
    while (i < n) {
        if (i + 1 < n && row[i] == row[i + 1]) {
            int m = 1;
            while (m < 255 && i + m < n && row[i + m] == row[i]) ++m;
            put(static_cast<unsigned char>(m));
            put(row[i]);
            i += m;
            continue;
        }
        // Collects literal pixels until four equal ones follow, or a shorter repeat that reaches
        // the row's end. Brief repeats stay inside the literal, since breaking it up would cost
        // extra count bytes.
        int j = i;
        while (j < n && j - i < 255) {
            const bool pair = j + 1 < n && row[j] == row[j + 1];
            const bool third = j + 2 >= n || row[j + 1] == row[j + 2];
            const bool fourth = j + 3 >= n || row[j + 2] == row[j + 3];
            if (pair && third && fourth) break;
            ++j;
        }
        const int k = j - i;
        // Counts 0, 1 and 2 after a zero byte are escapes, so a literal needs at least 3 pixels;
        // shorter ones go out one at a time as runs of length 1. The row 5 5 5 7 becomes 3 5, 1 7,
        // 0 0, and the function returns 6.
        if (k >= 3) {
            put(0);
            put(static_cast<unsigned char>(k));
            for (int t = 0; t < k; ++t) put(row[i + t]);
            if (k & 1) put(0);
            i += k;
        } else {
            put(1);
            put(row[i]);
            i += 1;
        }
    }
    put(0);
    put(0);
    return written;
}

// ---- RLE4

namespace {
// Pixels must be put in order. An even pixel overwrites the whole byte, clearing what the buffer
// held, and the odd one moves it to the high half: 3 then 10 gives 0x3A.
inline void putPixel(unsigned char* row, std::uint64_t q, unsigned value)
{
    unsigned char& b = row[q / 2];
    b = (q & 1) ? static_cast<unsigned char>(b * 16 + value) : static_cast<unsigned char>(value);
}
}  // namespace

int RLE4::DecodeRow(unsigned char* row, int n)
{
    if (n <= 0) return 0;
    std::uint64_t q = 0;
    bool ended = false;
    try {
        decode(row, std::uint64_t(n) * 2, q, ended);
    } catch (...) {
        for (std::uint64_t k = q; k < std::uint64_t(n) * 2; ++k) putPixel(row, k, 0);
        return int(q / 2);
    }
    return ended ? int(q / 2) : n;
}

std::uint64_t RLE4::decode(unsigned char* row, std::uint64_t pixels, std::uint64_t& q, bool& ended)
{
    if (pending) {
        const std::uint64_t z = std::min(pending, pixels);
        for (; q < z; ++q) putPixel(row, q, 0);
        pending -= z;
    }
    const bool fromPending = q == pixels;
    while (q < pixels) {
        const std::uint64_t r = pixels - q;
        std::uint64_t c = m_stream->GetChar();
        if (c != 0) {
            c = std::min(c, r);
            const unsigned v = m_stream->GetChar();
            // The halves alternate from the start of the run, not from the row position: v = 0x12
            // with c = 5 gives 1 2 1 2 1 even when q is odd.
            for (std::uint64_t k = 0; k < c; ++k, ++q) putPixel(row, q, (k & 1) ? (v & 15) : (v >> 4));
            continue;
        }
        const unsigned e = m_stream->GetChar();
        if (e == 0) {
            while (q < pixels) putPixel(row, q++, 0);
            return q;
        }
        if (e == 1) {
            // As for RLE8; the odd last pixel moves to its byte's high half.
            ended = true;
            // The zero fill moves q to the row's end, so the true position is put back for
            // DecodeRow to report.
            const std::uint64_t at = q;
            while (q < pixels) putPixel(row, q++, 0);
            q = at;
            return q;
        }
        if (e == 2) {
            const unsigned dx = m_stream->GetChar();
            const unsigned dy = m_stream->GetChar();
            const std::uint64_t skip = std::uint64_t(dx) + std::uint64_t(dy) * pixels;
            const std::uint64_t z = std::min(skip, r);
            for (std::uint64_t k = 0; k < z; ++k) putPixel(row, q++, 0);
            pending += skip - z;
            continue;
        }
        const std::uint64_t take = std::min<std::uint64_t>(e, r);
        // Two pixels share a byte and the run is padded to an even number of bytes: e = 5 takes 3
        // bytes of pixels and occupies 4.
        const unsigned bytes = ((e + 3) & ~3u) / 2;
        unsigned consumed = 0;
        unsigned v = 0;
        for (std::uint64_t k = 0; k < take; ++k) {
            if (!(k & 1)) {
                v = m_stream->GetChar();
                ++consumed;
            }
            putPixel(row, q++, (k & 1) ? (v & 15) : (v >> 4));
        }
        for (; consumed < bytes; ++consumed) m_stream->GetChar();
    }
    if (!pending && !fromPending) takeEndOfLine(*m_stream);
    return q;
}

// ---- Bit fields

BitFields32::BitFields32(BaseReadWrite* stream) : BaseCodec(stream)
{
    const std::uint32_t r = stream->ReadLong();
    const std::uint32_t g = stream->ReadLong();
    const std::uint32_t b = stream->ReadLong();
    const std::uint32_t a = stream->ReadLong();
    setMasks(r, g, b, a);
}

BitFields32::BitFields32(BaseReadWrite* stream, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
    : BaseCodec(stream)
{
    setMasks(r, g, b, a);
}

void BitFields32::setMasks(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    const std::uint32_t m[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) {
        masks[i] = m[i];
        // The shift brings the mask's highest bit to bit 7, and a negative value means a left
        // shift. Mask 0xF800 has 16 leading zeros and gives 8; mask 0x1F has 27 and gives -3. An
        // empty mask gives -8, which does no harm because its field is 0.
        shifts[i] = 24 - std::countl_zero(m[i]);
    }
}

void BitFields32::pixel(std::uint32_t v, unsigned char* out) const
{
    unsigned char channel[4];
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t field = v & masks[i];
        unsigned b = (shifts[i] >= 0 ? field >> shifts[i] : field << -shifts[i]) & 0xFF;
        // Fields narrower than 8 bits repeat their own bits downward so that full scale reaches
        // 255. A 5-bit 0x1F arrives as 0xF8 and becomes 0xFF; 0x0F arrives as 0x78 and becomes
        // 0x7B. Wider fields keep only their top 8 bits.
        const int k = std::popcount(masks[i]);
        if (k == 1) {
            b |= b >> 1;
            b |= b >> 2;
            b |= b >> 4;
        } else if (k == 2) {
            b |= b >> 2;
            b |= b >> 4;
        } else if (k == 3) {
            b |= b >> 3;
            b |= b >> 6;
        } else if (k >= 4 && k <= 7) {
            b |= b >> k;
        }
        channel[i] = static_cast<unsigned char>(b);
    }
    out[0] = channel[2];
    out[1] = channel[1];
    out[2] = channel[0];
    // Without an alpha mask the pixel is opaque.
    out[3] = masks[3] ? channel[3] : 255;
}

int BitFields32::DecodeRow(unsigned char* row, int n)
{
    // n is in output bytes, four to a pixel; a remainder of n below four is left untouched.
    for (int i = 0; i + 4 <= n; i += 4) pixel(m_stream->ReadLong(), row + i);
    return n;
}

BitFields16::BitFields16(BaseReadWrite* stream) : BitFields32(stream) {}

// The masks widen to 32 bits, so the shifts worked out in setMasks hold for 16-bit pixels too.
BitFields16::BitFields16(BaseReadWrite* stream, unsigned short red, unsigned short green, unsigned short blue,
                         unsigned short alpha)
    : BitFields32(stream, red, green, blue, alpha)
{
}

int BitFields16::DecodeRow(unsigned char* row, int n)
{
    for (int i = 0; i + 4 <= n; i += 4) pixel(m_stream->ReadWord(), row + i);
    return n;
}

}  // namespace Nemro::Document::FileFormat::Codecs
