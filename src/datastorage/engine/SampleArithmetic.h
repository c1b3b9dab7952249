// Per-sample arithmetic of the pixel operations: the sample types of the three processed
// channel type codes (-1 8-bit, -2 16-bit, -3 float), the conversion of one sample between
// them, the rounded product of two samples and the quantisation of an opacity.
//
// The conversions give exactly the samples of the bulk conversion (convertMemory): 8 to 16
// bits times 257, 16 to 8 bits (s + 127) / 257, integers to float times the float nearest to
// 1/255 or 1/65535, float to integers s * 255 or s * 65535 in single precision rounded half
// away from zero, then saturated to the type's range; a NaN gives 0.
#pragma once

#include <cstdint>
#include <type_traits>

namespace Nemro::DataStorage::Samples {

template <int Code>
struct Traits;
template <>
struct Traits<-1> {
    using type = uint8_t;
    static constexpr type max = 255;
};
template <>
struct Traits<-2> {
    using type = uint16_t;
    static constexpr type max = 65535;
};
template <>
struct Traits<-3> {
    using type = float;
    static constexpr type max = 1.0f;
};

template <int Code>
using sample_t = typename Traits<Code>::type;
template <int Code>
inline constexpr sample_t<Code> maxOf = Traits<Code>::max;

// The wider of processed types in the order 8-bit, 16-bit, float: the smaller code.
constexpr int wider(int a, int b) { return a < b ? a : b; }
constexpr int wider(int a, int b, int c) { return wider(wider(a, b), c); }

// Single-precision reciprocals used by the integer-to-float conversions.
inline constexpr float kInv255 = 1.0f / 255.0f;
inline constexpr float kInv65535 = 1.0f / 65535.0f;

// x scaled to an integer range: rounded half away from zero (the 0.5 added in single
// precision), saturated to 0..maxValue; NaN gives 0.
template <typename I>
inline I roundSaturate(float x, I maxValue)
{
    if (!(x == x)) return 0;
    x = x < 0.0f ? x - 0.5f : x + 0.5f;
    if (x < 1.0f) return 0;
    if (x >= float(maxValue)) return maxValue;
    return I(x);
}

// Conversion of one sample from type From to type To.
template <int From, int To>
inline sample_t<To> conv(sample_t<From> v)
{
    if constexpr (From == To) {
        return v;
    } else if constexpr (From == -1 && To == -2) {
        return uint16_t(v * 257u);
    } else if constexpr (From == -2 && To == -1) {
        return uint8_t((uint32_t(v) + 127u) / 257u);
    } else if constexpr (From == -1 && To == -3) {
        return float(v) * kInv255;
    } else if constexpr (From == -2 && To == -3) {
        return float(v) * kInv65535;
    } else if constexpr (From == -3 && To == -1) {
        return roundSaturate<uint8_t>(v * 255.0f, 255);
    } else {
        static_assert(From == -3 && To == -2);
        return roundSaturate<uint16_t>(v * 65535.0f, 65535);
    }
}

// Rounded product of two samples of one type: 8-bit (x * y + 127) / 255, 16-bit
// (x * y + 32767) / 65535, float x * y.
template <int T>
inline sample_t<T> mul(sample_t<T> x, sample_t<T> y)
{
    // (t + (t >> n)) >> n with t = x * y + 2^(n-1) equals the rounded quotient for every pair
    // of n-bit samples (checked over the whole domain), without a division.
    if constexpr (T == -1) {
        const uint32_t t = uint32_t(x) * y + 128u;
        return uint8_t((t + (t >> 8)) >> 8);
    } else if constexpr (T == -2) {
        const uint32_t t = uint32_t(x) * y + 32768u;
        return uint16_t((t + (t >> 16)) >> 16);
    } else {
        return x * y;
    }
}

// An opacity quantised to a sample of type T: integers 0 below 0, the maximum above 1,
// otherwise max * o rounded half away from zero in single precision; float clamped to 0..1.
// A NaN opacity gives 0.
template <int T>
inline sample_t<T> quantizeOpacity(float o)
{
    if (!(o > 0.0f)) return 0;
    if (o > 1.0f) return maxOf<T>;
    if constexpr (T == -3) return o;
    else return roundSaturate<sample_t<T>>(o * float(maxOf<T>), maxOf<T>);
}

// Zero test of a sample: +0.0 and -0.0 are zero for float, a NaN is not.
template <int T>
inline bool isZero(sample_t<T> v) { return v == sample_t<T>(0); }

template <int T>
inline sample_t<T> load(const void* p) { return *static_cast<const sample_t<T>*>(p); }

}  // namespace Nemro::DataStorage::Samples
