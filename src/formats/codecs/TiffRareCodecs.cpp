/*
 * Unpacks ThunderScan rows to 4-bit grey and the log-luminance rows to 16-bit display samples. The
 * DecodeRow methods split a request into whole rows and return what was finished when the next row
 * does not fit or reading it throws, so a result below the request marks the end of usable data.
 * The log decoders first rebuild a packed code per pixel, from byte planes or from three straight
 * bytes, then go through linear luminance to display(). No pixel value is carried from one row to
 * the next.
 */
#include "formats/codecs/TiffRareCodecs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "formats/BaseReadWrite.h"

namespace Nemro::Document::FileFormat::Codecs {

// ---- ThunderScan

void TiffThunderScanCodec::ReadRow(unsigned char* row, int w)
{
    // The running grey value starts at 0 for the row, so a damaged row does not shift the greys of
    // the next one.
    unsigned last = 0;
    int count = 0;
    unsigned char* out = row;
    // An even pixel is assigned to the high nibble, which also clears the low one; an odd pixel is
    // ORed in and completes the byte. Pixels past w are dropped, because one delta byte can carry
    // more pixels than the row still needs.
    auto store = [&](unsigned pixel) {
        if (count >= w) return;
        if (count & 1) *out++ |= static_cast<unsigned char>(pixel & 0xF);
        else *out = static_cast<unsigned char>(pixel << 4);
        ++count;
    };
    static const int kDelta2[4] = {0, 1, 0, -1};
    static const int kDelta3[8] = {0, 1, 2, 3, 0, -3, -2, -1};
    while (count < w) {
        const unsigned b = m_stream->GetChar();
        switch (b >> 6) {
        case 0: {
            int n = int(b & 0x3F);
            const int before = count;
            unsigned char* at = out;
            const unsigned char saved = *out;
            // At an odd count the run's first pixel fills the open low nibble, so that the rest
            // can be written as whole bytes.
            if (count & 1) {
                *out++ |= static_cast<unsigned char>(last & 0xF);
                ++count;
                --n;
            }
            if (n < 0) {
                // A run of 0 at an odd count changes nothing.
                out = at;
                *out = saved;
                count = before;
                break;
            }
            // The count moves before the bytes are written: a run that would pass w writes no
            // further bytes and ends the row, since count is then above w. With w = 10, count = 8
            // and n = 5 it becomes 13.
            count += n;
            if (count <= w) {
                // With last = 0xA and n = 5 this writes AA AA and then A0; `out` stays on that
                // last byte because its low nibble is still open.
                const unsigned char both = static_cast<unsigned char>((last << 4) | last);
                for (int k = 0; k < n / 2; ++k) *out++ = both;
                if (n & 1) *out = static_cast<unsigned char>(last << 4);
            }
            break;
        }
        case 1:
            // Three 2-bit steps, high bits first, where code 2 stands for no pixel. From last = 5
            // the byte 0x4D has codes 0, 3, 1 and gives 5, 4, 5.
            for (int shift = 4; shift >= 0; shift -= 2) {
                const unsigned code = (b >> shift) & 3;
                if (code == 2) continue;
                last = unsigned(int(last) + kDelta2[code]) & 0xF;
                store(last);
            }
            break;
        case 2:
            // Two 3-bit steps, where code 4 stands for no pixel. Values wrap within 0..15: from
            // last = 15 the byte 0x8F has codes 1 and 7 and gives 0, then 15.
            for (int shift = 3; shift >= 0; shift -= 3) {
                const unsigned code = (b >> shift) & 7;
                if (code == 4) continue;
                last = unsigned(int(last) + kDelta3[code]) & 0xF;
                store(last);
            }
            break;
        default:
            last = b & 0xF;
            store(last);
            break;
        }
    }
}

int TiffThunderScanCodec::DecodeRow(unsigned char* buffer, int count)
{
    if (count < 1) return count;
    int done = 0;
    while (done < count) {
        // A row of zero bytes would never advance `done`, so it ends the loop here too.
        if (done + int(rowBytes) > count || rowBytes == 0) return done;
        try {
            ReadRow(buffer + done, int(width));
        } catch (...) {
            return done;
        }
        done += int(rowBytes);
    }
    return count;
}

// ---- SGILog

void ReadLogPlanes(BaseReadWrite& stream, std::vector<std::uint32_t>& values, int planes)
{
    // The planes are shifted in from the right, so bits left from the previous row would end up
    // above the new ones.
    std::fill(values.begin(), values.end(), 0u);
    const size_t n = values.size();
    for (int plane = 0; plane < planes; ++plane) {
        size_t i = 0;
        while (i < n) {
            const unsigned c = stream.GetChar();
            // A count byte from 128 up repeats the next byte c - 126 times (131 gives 5 copies); a
            // lower one is followed by c literal bytes. Both stop at the end of the row, so a
            // plane never spills into the next.
            if (c >= 128) {
                const unsigned v = stream.GetChar();
                for (unsigned k = 0; k < c - 126 && i < n; ++k, ++i) values[i] = (values[i] << 8) | v;
            } else {
                for (unsigned k = 0; k < c && i < n; ++k, ++i) values[i] = (values[i] << 8) | stream.GetChar();
            }
        }
    }
}

namespace {
unsigned short display(double c)
{
    // Written as a negation so that NaN gives 0 as well as negative light. For c = 0.25 the result
    // is 32767.
    if (!(c > 0)) return 0;
    const double o = std::floor(std::sqrt(c) * 65535.0);
    return o < 1 ? 0 : (o >= 65535 ? 65535 : static_cast<unsigned short>(o));
}

float logL16(unsigned p, bool sign)
{
    const unsigned L = p & 0x7FFF;
    if (L == 0) return 0;
    // The half takes the middle of the code's step. A negative result becomes 0 in display().
    const float y = float(std::exp(0.0027076061740622863 * (L + 0.5) - 44.3614195558365));
    return sign ? -y : y;
}
}  // namespace

unsigned short TiffSGILogCodec::LogL16ToDisplay(unsigned value) { return display(logL16(value, value & 0x8000)); }

void TiffSGILogCodec::ReadRow(unsigned short* row, int n)
{
    values.resize(width);
    ReadLogPlanes(*m_stream, values, 2);
    for (int i = 0; i < n && size_t(i) < values.size(); ++i) row[i] = LogL16ToDisplay(values[size_t(i)]);
}

int TiffSGILogCodec::DecodeRow(unsigned short* buffer, int count)
{
    if (count < 1) return count;
    const int n = int(samplesPerPixel) * int(width);
    int done = 0;
    while (done < count) {
        if (n <= 0 || done + n > count) return done;
        try {
            ReadRow(buffer + done, n);
        } catch (...) {
            return done;
        }
        done += n;
    }
    return count;
}

void TiffSGILog32Codec::Reset() { packedValues.assign(width, 0); }

namespace {
// Luminance and a u'v' chromaticity to display RGB.
void uvToRGB(double Y, double u, double v, RGBstruct<unsigned short>& out)
{
    // Both x and y share this denominator. The neutral u = 0.21052632, v = 0.47368422 gives x = y
    // = 1/3, hence X = Y = Z, and as the coefficients of each line below add up to 1, R, G and B
    // come out equal.
    const double s = 1.0 / (6 * u - 16 * v + 12);
    const double x = 9 * u * s, y = 4 * v * s;
    const double X = x / y * Y, Z = (1 - x - y) / y * Y;
    out.R = display(2.690 * X - 1.276 * Y - 0.414 * Z);
    out.G = display(-1.022 * X + 1.978 * Y + 0.044 * Z);
    out.B = display(0.061 * X - 0.224 * Y + 1.163 * Z);
}
}  // namespace

void TiffSGILog32Codec::Luv32toRGB(unsigned p, RGBstruct<unsigned short>& out)
{
    // Black is set first, so the early return for zero or negative luminance leaves a defined
    // pixel.
    out = {0, 0, 0};
    const float Y = logL16((p >> 16) & 0x7FFF, p & 0x80000000u);
    if (!(Y > 0)) return;
    // The half takes the middle of the cell and keeps v above zero, which uvToRGB needs because it
    // divides by y.
    const double u = (((p >> 8) & 0xFF) + 0.5) * 0.0024390244, v = ((p & 0xFF) + 0.5) * 0.0024390244;
    uvToRGB(Y, u, v, out);
}

void TiffSGILog32Codec::ReadRow(unsigned short* row, int n)
{
    // ReadLogPlanes takes the row length from the vector's size, so it has to match the width even
    // when Reset has not run.
    if (packedValues.size() != width) packedValues.assign(width, 0);
    ReadLogPlanes(*m_stream, packedValues, 4);
    for (int i = 0; i < n / 3 && size_t(i) < packedValues.size(); ++i) {
        RGBstruct<unsigned short> rgb;
        Luv32toRGB(packedValues[size_t(i)], rgb);
        row[3 * i] = rgb.R;
        row[3 * i + 1] = rgb.G;
        row[3 * i + 2] = rgb.B;
    }
}

int TiffSGILog32Codec::DecodeRow(unsigned short* buffer, int count)
{
    if (count < 1) return count;
    const int n = 3 * int(width);
    int done = 0;
    while (done < count) {
        if (n <= 0 || done + n > count) return done;
        try {
            ReadRow(buffer + done, n);
        } catch (...) {
            return done;
        }
        done += n;
    }
    return count;
}


// ---- LogLuv 24-bit

const TiffSGILog24Codec::UvRow TiffSGILog24Codec::uv_row[163] = {
#include "LogLuvTable.inc"  // beside this file
};

void TiffSGILog24Codec::Luv24toRGB(unsigned p, RGBstruct<unsigned short>& out)
{
    constexpr unsigned cells = 16289;                      // codes from here on: the neutral point
    constexpr double cellSide = 0.0035, firstV = 0.01694;
    constexpr int bands = int(std::size(uv_row));
    out = {0, 0, 0};
    const unsigned Le = (p >> 14) & 0x3FF;
    if (Le == 0) return;
    const double Y = std::exp(0.010830424696249145 * (Le + 0.5) - 8.317766166719343);
    if (!(Y > 0)) return;
    const unsigned C = p & 0x3FFF;
    double u = 0.21052632, v = 0.47368422;
    if (C < cells) {
        int lower = 0, upper = bands;
        // Finds the band that holds cell C, which needs cellsBefore to rise from band to band.
        // `lower` stays at or before the wanted band and `upper` beyond it; an exact match is the
        // band's first cell.
        while (upper - lower > 1) {
            const int mid = (lower + upper) / 2;
            if (C > uv_row[mid].cellsBefore) lower = mid;
            else if (C < uv_row[mid].cellsBefore) upper = mid;
            else {
                lower = mid;
                break;
            }
        }
        // The cell's index within its band gives u and the band's index gives v, both taken at the
        // cell's centre.
        u = uv_row[lower].firstU + (double(C - uv_row[lower].cellsBefore) + 0.5) * cellSide;
        v = firstV + (lower + 0.5) * cellSide;
    }
    uvToRGB(Y, u, v, out);
}

int TiffSGILog24Codec::DecodeRow(unsigned short* buffer, int count)
{
    if (count < 1) return count;
    const int n = int(samplesPerPixel) * int(width);
    const int pixels = n / 3;
    int done = 0;
    while (done < count) {
        if (n <= 0 || done + n > count) return done;
        try {
            for (int i = 0; i < pixels; ++i) {
                // The initialisers of one declaration run left to right, which fixes the order of
                // the three reads; inside a single | expression it would be unspecified.
                const unsigned b0 = m_stream->GetChar(), b1 = m_stream->GetChar(), b2 = m_stream->GetChar();
                RGBstruct<unsigned short> rgb;
                Luv24toRGB((b0 << 16) | (b1 << 8) | b2, rgb);
                buffer[done + 3 * i] = rgb.R;
                buffer[done + 3 * i + 1] = rgb.G;
                buffer[done + 3 * i + 2] = rgb.B;
            }
        } catch (...) {
            return done;
        }
        done += n;
    }
    return count;
}

}  // namespace Nemro::Document::FileFormat::Codecs
