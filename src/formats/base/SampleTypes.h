// Packed sample types of the file formats: an unsigned 24-bit integer, IEEE half precision and
// the 24-bit float of DNG files (and the palette entry). In memory each sample holds its bytes in
// host (little-endian) order; the stream reverses them for big-endian files and never turns them into numbers. The
// conversions below are exact for every value: zeros, subnormals, infinities and NaNs included.
#pragma once

#include <cstdint>
#include <cstring>

namespace Nemro::Document::FileFormat {

struct uint24 {
    unsigned char b[3];
    unsigned int Value() const { return b[0] | (unsigned(b[1]) << 8) | (unsigned(b[2]) << 16); }
    static uint24 From(unsigned int v)
    {
        return uint24{{static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                       static_cast<unsigned char>(v >> 16)}};
    }
};

struct float16 {
    unsigned short bits;
};

// A red, green, blue triple of one component type: palette entries (8-bit PNG palettes, 16-bit
// TIFF colour maps) and the interleaved float pixels of row buffers (laid out like the planes'
// interleaved RGB format).
template <typename T>
struct RGBstruct {
    T R, G, B;
};

struct float24 {
    unsigned char b[3];
    unsigned int Bits() const { return b[0] | (unsigned(b[1]) << 8) | (unsigned(b[2]) << 16); }
};

static_assert(sizeof(uint24) == 3 && alignof(uint24) == 1, "uint24 must be a packed 3-byte record");
static_assert(sizeof(float16) == 2, "float16 must be a packed 2-byte record");
static_assert(sizeof(float24) == 3 && alignof(float24) == 1, "float24 must be a packed 3-byte record");

namespace NarrowFloat {
inline float floatFromBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// sign, exponent and fraction of a narrow float with `expBits` exponent and `fracBits` fraction
// bits, widened exactly to single precision.
inline float widen(std::uint32_t raw, int expBits, int fracBits)
{
    const std::uint32_t sign = (raw >> (expBits + fracBits)) & 1u;
    const std::uint32_t expMax = (1u << expBits) - 1u;
    const std::uint32_t exponent = (raw >> fracBits) & expMax;
    std::uint32_t fraction = raw & ((1u << fracBits) - 1u);
    const int bias = int(expMax >> 1);
    std::uint32_t bits;
    if (exponent == expMax) {
        bits = 0x7F800000u | (fraction << (23 - fracBits));
    } else if (exponent == 0) {
        if (fraction == 0) {
            bits = 0;
        } else {
            // Subnormal: normalise; every such value is a normal single-precision number.
            int e = 1 - bias;
            while (!(fraction & (1u << fracBits))) {
                fraction <<= 1;
                --e;
            }
            fraction &= (1u << fracBits) - 1u;
            bits = (std::uint32_t(e + 127) << 23) | (fraction << (23 - fracBits));
        }
    } else {
        bits = ((exponent + std::uint32_t(127 - bias)) << 23) | (fraction << (23 - fracBits));
    }
    return floatFromBits(bits | (sign << 31));
}
}  // namespace NarrowFloat

inline float ToFloat(float16 h) { return NarrowFloat::widen(h.bits, 5, 10); }
inline float ToFloat(float24 h) { return NarrowFloat::widen(h.Bits(), 7, 16); }

}  // namespace Nemro::Document::FileFormat
