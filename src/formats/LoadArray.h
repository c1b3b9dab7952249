// Packed sample readers: read-only views over one decoded row of samples. A row loader decodes a
// row through a row codec into a byte buffer, lays the view of the row's sample layout over it
// and reads sample after sample, raw (operator[], for palette indexes) or scaled to the sample
// type of the destination channel (Value). The view is a template argument of the loaders, so
// their pixel loops are written once per layout and inline the access.
//
// A sample index counts samples from the start of the row across pixels (channel c of pixel x
// in a row of n channels is x * n + c). Rows of 8 bits or more hold whole elements in host byte
// order (the codecs swapped them); rows of 1 to 7 and 9 to 15 bits are bytes packed most
// significant bit first, a sample that straddles a byte taking its high bits from the earlier
// byte. The bit readers may read one byte past the last byte that holds samples: row buffers
// carry LoadArraySpareBytes zero bytes after the row. No access allocates, throws or checks bounds.
//
// The integer views also scale a raw value on its own (Scale), for loaders that first rebuild raw
// values (differencing predictors, signed samples).
//
// Value of the floating-point views is clamped to 0..1; half and 24-bit floats are widened
// exactly first. A NaN stays NaN at every width.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "formats/base/SampleTypes.h"

namespace Nemro::Document::FileFormat {

// Zero bytes every row buffer handed to a view carries after the row's last byte.
inline constexpr unsigned int LoadArraySpareBytes = 1;

// The bytes of a row of `samples` samples of `bits` bits each (whole bytes, rounded up), in 64-bit.
inline constexpr unsigned long long LoadArrayRowBytes(unsigned long long samples, unsigned int bits)
{
    return (samples * bits + 7) / 8;
}

namespace LoadArrayDetail {

template <typename T>
inline T load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The field of N bits at bit offset i * N of a most-significant-bit-first row, read from the
// fewest bytes its bit phases need (one for 1, 2 and 4 bits; two up to 10 and for 12 bits; three
// for 11, 13, 14 and 15 bits).
template <unsigned N>
inline unsigned int bits(const unsigned char* row, unsigned int i)
{
    static_assert(N >= 1 && N <= 15 && N != 8, "bit-packed fields are 1 to 15 bits wide");
    const unsigned long long offset = static_cast<unsigned long long>(i) * N;
    const unsigned char* p = row + (offset >> 3);
    const unsigned phase = static_cast<unsigned>(offset & 7);
    constexpr unsigned mask = (1u << N) - 1u;
    if constexpr (N == 1 || N == 2 || N == 4) {
        return (p[0] >> (8 - N - phase)) & mask;
    } else if constexpr (N <= 10 || N == 12) {
        const unsigned w = (unsigned(p[0]) << 8) | p[1];
        return (w >> (16 - N - phase)) & mask;
    } else {
        const unsigned w = (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
        return (w >> (24 - N - phase)) & mask;
    }
}

// min(max(x, 0), 1) with NaN kept.
inline float clampUnit(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

}  // namespace LoadArrayDetail

// Views of 1 to 7 bits scaled to bytes, and of 9 to 15 bits scaled to 16-bit words: raw * max /
// (2^N - 1), truncated.
template <unsigned N>
class LoadArrayBits {
public:
    static constexpr unsigned kBits = N;
    static constexpr int kChannelType = N < 8 ? -1 : -2;
    using ValueType = std::conditional_t<(N < 8), unsigned char, unsigned short>;

    explicit LoadArrayBits(const void* row) : m_row(static_cast<const unsigned char*>(row)) {}

    unsigned int operator[](unsigned int i) const { return LoadArrayDetail::bits<N>(m_row, i); }
    ValueType Value(unsigned int i, unsigned int /*channel*/) const { return Scale((*this)[i]); }
    // A raw value (0 .. 2^N - 1) scaled as Value scales the sample.
    static ValueType Scale(unsigned int raw)
    {
        constexpr unsigned max = N < 8 ? 255u : 65535u;
        return static_cast<ValueType>(raw * max / ((1u << N) - 1u));
    }

private:
    const unsigned char* m_row;
};

using LoadArray1pixel = LoadArrayBits<1>;
using LoadArray2pixel = LoadArrayBits<2>;
using LoadArray3pixel = LoadArrayBits<3>;
using LoadArray4pixel = LoadArrayBits<4>;
using LoadArray5pixel = LoadArrayBits<5>;
using LoadArray6pixel = LoadArrayBits<6>;
using LoadArray7pixel = LoadArrayBits<7>;
using LoadArray9pixel = LoadArrayBits<9>;
using LoadArray10pixel = LoadArrayBits<10>;
using LoadArray11pixel = LoadArrayBits<11>;
using LoadArray12pixel = LoadArrayBits<12>;
using LoadArray13pixel = LoadArrayBits<13>;
using LoadArray14pixel = LoadArrayBits<14>;
using LoadArray15pixel = LoadArrayBits<15>;

// 1 bit with 0 as white (255) and 1 as black (0), whatever the channel.
class LoadArray1pixelInv {
public:
    static constexpr unsigned kBits = 1;
    static constexpr int kChannelType = -1;
    using ValueType = unsigned char;

    explicit LoadArray1pixelInv(const void* row) : m_row(static_cast<const unsigned char*>(row)) {}

    unsigned int operator[](unsigned int i) const { return LoadArrayDetail::bits<1>(m_row, i); }
    ValueType Value(unsigned int i, unsigned int /*channel*/) const { return Scale((*this)[i]); }
    static ValueType Scale(unsigned int raw) { return raw ? 0 : 255; }

private:
    const unsigned char* m_row;
};

class LoadArray8 {
public:
    static constexpr unsigned kBits = 8;
    static constexpr int kChannelType = -1;
    using ValueType = unsigned char;

    explicit LoadArray8(const void* row) : m_row(static_cast<const unsigned char*>(row)) {}

    unsigned int operator[](unsigned int i) const { return m_row[i]; }
    ValueType Value(unsigned int i, unsigned int /*channel*/) const { return m_row[i]; }
    static ValueType Scale(unsigned int raw) { return static_cast<ValueType>(raw); }

private:
    const unsigned char* m_row;
};

// Bytes whose first four channels of a pixel are complemented (further channels are not).
class LoadArray8Inv {
public:
    static constexpr unsigned kBits = 8;
    static constexpr int kChannelType = -1;
    using ValueType = unsigned char;

    explicit LoadArray8Inv(const void* row) : m_row(static_cast<const unsigned char*>(row)) {}

    unsigned int operator[](unsigned int i) const { return m_row[i]; }
    ValueType Value(unsigned int i, unsigned int channel) const
    {
        return channel < 4 ? static_cast<ValueType>(255 - m_row[i]) : m_row[i];
    }

private:
    const unsigned char* m_row;
};

class LoadArray16 {
public:
    static constexpr unsigned kBits = 16;
    static constexpr int kChannelType = -2;
    using ValueType = unsigned short;

    explicit LoadArray16(const void* row) : m_row(static_cast<const unsigned char*>(row)) {}

    unsigned int operator[](unsigned int i) const { return Value(i, 0); }
    ValueType Value(unsigned int i, unsigned int /*channel*/) const
    {
        return LoadArrayDetail::load<unsigned short>(m_row + 2ull * i);
    }
    static ValueType Scale(unsigned int raw) { return static_cast<ValueType>(raw); }

private:
    const unsigned char* m_row;
};

class LoadArray16Inv {
public:
    static constexpr unsigned kBits = 16;
    static constexpr int kChannelType = -2;
    using ValueType = unsigned short;

    explicit LoadArray16Inv(const void* row) : m_row(static_cast<const unsigned char*>(row)) {}

    unsigned int operator[](unsigned int i) const { return LoadArrayDetail::load<unsigned short>(m_row + 2ull * i); }
    ValueType Value(unsigned int i, unsigned int channel) const
    {
        const unsigned short w = LoadArrayDetail::load<unsigned short>(m_row + 2ull * i);
        return channel < 4 ? static_cast<ValueType>(65535 - w) : w;
    }

private:
    const unsigned char* m_row;
};

class LoadArray24 {
public:
    static constexpr unsigned kBits = 24;
    static constexpr int kChannelType = -3;
    using ValueType = float;

    explicit LoadArray24(const void* row) : m_row(static_cast<const unsigned char*>(row)) {}

    unsigned int operator[](unsigned int i) const
    {
        const unsigned char* p = m_row + 3ull * i;
        return p[0] | (unsigned(p[1]) << 8) | (unsigned(p[2]) << 16);
    }
    ValueType Value(unsigned int i, unsigned int /*channel*/) const { return Scale((*this)[i]); }
    static ValueType Scale(unsigned int raw) { return static_cast<float>(raw) / 16777215.0f; }

private:
    const unsigned char* m_row;
};

class LoadArray32 {
public:
    static constexpr unsigned kBits = 32;
    static constexpr int kChannelType = -3;
    using ValueType = float;

    explicit LoadArray32(const void* row) : m_row(static_cast<const unsigned char*>(row)) {}

    unsigned int operator[](unsigned int i) const { return LoadArrayDetail::load<std::uint32_t>(m_row + 4ull * i); }
    ValueType Value(unsigned int i, unsigned int /*channel*/) const { return Scale((*this)[i]); }
    static ValueType Scale(unsigned int raw) { return static_cast<float>(static_cast<double>(raw) / 4294967295.0); }

private:
    const unsigned char* m_row;
};

class LoadArray64 {
public:
    static constexpr unsigned kBits = 64;
    static constexpr int kChannelType = -3;
    using ValueType = float;

    explicit LoadArray64(const void* row) : m_row(static_cast<const unsigned char*>(row)) {}

    unsigned long long operator[](unsigned int i) const
    {
        return LoadArrayDetail::load<std::uint64_t>(m_row + 8ull * i);
    }
    ValueType Value(unsigned int i, unsigned int /*channel*/) const { return Scale((*this)[i]); }
    static ValueType Scale(unsigned long long raw) { return static_cast<float>(static_cast<double>(raw) * 0x1p-64); }

private:
    const unsigned char* m_row;
};

class LoadArrayFloat16 {
public:
    static constexpr unsigned kBits = 16;
    static constexpr int kChannelType = -3;
    using ValueType = float;

    explicit LoadArrayFloat16(const void* row) : m_row(static_cast<const unsigned char*>(row)) {}

    float operator[](unsigned int i) const
    {
        return ToFloat(float16{LoadArrayDetail::load<unsigned short>(m_row + 2ull * i)});
    }
    ValueType Value(unsigned int i, unsigned int /*channel*/) const
    {
        return LoadArrayDetail::clampUnit((*this)[i]);
    }

private:
    const unsigned char* m_row;
};

class LoadArrayFloat24 {
public:
    static constexpr unsigned kBits = 24;
    static constexpr int kChannelType = -3;
    using ValueType = float;

    explicit LoadArrayFloat24(const void* row) : m_row(static_cast<const unsigned char*>(row)) {}

    float operator[](unsigned int i) const
    {
        const unsigned char* p = m_row + 3ull * i;
        return ToFloat(float24{{p[0], p[1], p[2]}});
    }
    ValueType Value(unsigned int i, unsigned int /*channel*/) const
    {
        return LoadArrayDetail::clampUnit((*this)[i]);
    }

private:
    const unsigned char* m_row;
};

class LoadArrayFloat {
public:
    static constexpr unsigned kBits = 32;
    static constexpr int kChannelType = -3;
    using ValueType = float;

    explicit LoadArrayFloat(const void* row) : m_row(static_cast<const unsigned char*>(row)) {}

    float operator[](unsigned int i) const { return LoadArrayDetail::load<float>(m_row + 4ull * i); }
    ValueType Value(unsigned int i, unsigned int /*channel*/) const
    {
        return LoadArrayDetail::clampUnit((*this)[i]);
    }

private:
    const unsigned char* m_row;
};

class LoadArrayDbl {
public:
    static constexpr unsigned kBits = 64;
    static constexpr int kChannelType = -3;
    using ValueType = float;

    explicit LoadArrayDbl(const void* row) : m_row(static_cast<const unsigned char*>(row)) {}

    double operator[](unsigned int i) const { return LoadArrayDetail::load<double>(m_row + 8ull * i); }
    ValueType Value(unsigned int i, unsigned int /*channel*/) const
    {
        const double v = (*this)[i];
        return static_cast<float>(v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v));
    }

private:
    const unsigned char* m_row;
};

}  // namespace Nemro::Document::FileFormat
