// AVX2 pieces of the engine's vector kernels over 8- and 16-bit samples in 16-bit lanes, each
// equal bit for bit to the scalar arithmetic of SampleArithmetic.h that its comment names
// (checked over the whole domain of its operands). Internal to the engine's operation files;
// call them only from functions built with __attribute__((target("avx2"))) that run where
// EnginePathOptions::usesAVX2() (PathOptions.h) holds.
#pragma once

#include <immintrin.h>

#include <cstdint>

#define NEMRO_ENGINE_AVX2 __attribute__((target("avx2"), always_inline)) static inline

namespace Nemro::DataStorage::Vector {

// Rounded 8-bit product in 16-bit lanes: (t + (t >> 8)) >> 8 with t = x y + 128.
NEMRO_ENGINE_AVX2 __m256i mul8x16(__m256i x, __m256i y)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// 8-bit samples in 16-bit lanes (at most 255) times 257: the low byte of each lane copied into
// its high byte.
NEMRO_ENGINE_AVX2 __m256i times257x16(__m256i v)
{
    const __m256i dup = _mm256_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 0, 0, 2, 2, 4, 4, 6, 6, 8,
                                         8, 10, 10, 12, 12, 14, 14);
    return _mm256_shuffle_epi8(v, dup);
}

// The rounded 8-bit product of mul8x16 times 257, in 16-bit lanes: (t + (t >> 8)) >> 8 is
// floor(257 t / 2^16) (t + floor(t / 256) is a whole number within 1 of t + t / 256, below the
// next multiple of 256 where t + t / 256 is), the high half of t times 257.
NEMRO_ENGINE_AVX2 __m256i mul8x16Times257(__m256i x, __m256i y)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return times257x16(_mm256_mulhi_epu16(t, _mm256_set1_epi16(257)));
}

// x + s where the mask m is 0, x - s where it is all ones (16-bit lanes): (s ^ m) - m is s or -s.
NEMRO_ENGINE_AVX2 __m256i addOrSubtract16(__m256i x, __m256i s, __m256i m)
{
    return _mm256_add_epi16(x, _mm256_sub_epi16(_mm256_xor_si256(s, m), m));
}

// floor((x y + 32767) / 65535) in 16-bit lanes: the multiply-and-shift of div65535 on the
// 32-bit product x y = 65536 h + l carried out on its halves.
NEMRO_ENGINE_AVX2 __m256i mulDiv65535(__m256i x, __m256i y)
{
    const __m256i ones = _mm256_set1_epi16(-1);
    const __m256i l = _mm256_mullo_epi16(x, y), h = _mm256_mulhi_epu16(x, y);
    // v = x y + 32767 = 65536 vh + vl.
    const __m256i carry = _mm256_cmpeq_epi16(_mm256_max_epu16(l, _mm256_set1_epi16(int16_t(32769))), l);
    const __m256i vh = _mm256_sub_epi16(h, carry);
    const __m256i vl = _mm256_add_epi16(l, _mm256_set1_epi16(32767));
    // (v + vh + 1) >> 16 = vh + (vl + vh + 1 >= 65536), that is vl >= 65535 - vh.
    const __m256i over = _mm256_cmpeq_epi16(_mm256_max_epu16(vl, _mm256_xor_si256(vh, ones)), vl);
    return _mm256_sub_epi16(vh, over);
}

// floor(n / 255) for n up to 65535, 16-bit lanes.
NEMRO_ENGINE_AVX2 __m256i div255x16(__m256i n)
{
    return _mm256_srli_epi16(_mm256_mulhi_epu16(n, _mm256_set1_epi16(int16_t(32897))), 7);
}

// floor((x + 127) / 255) for x up to 65407, 16-bit lanes: the high half of (x + 128) times 257
// (the identity of mul8x16Times257, checked for every such x).
NEMRO_ENGINE_AVX2 __m256i div255Rounded(__m256i x)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// floor((v + 127) / 257) for v up to 65535 (the 16-to-8-bit conversion), 16-bit lanes: v + 127
// saturated (every v above 65408 gives 255 either way) times 65281 / 2^24.
NEMRO_ENGINE_AVX2 __m256i to8x16(__m256i v)
{
    return _mm256_srli_epi16(
        _mm256_mulhi_epu16(_mm256_adds_epu16(v, _mm256_set1_epi16(127)), _mm256_set1_epi16(int16_t(65281))), 8);
}

// Rounded 16-bit product (t + (t >> 16)) >> 16 with t = x y + 32768 = 65536 th + tl, in 16-bit
// lanes: th + (tl + th >= 65536).
NEMRO_ENGINE_AVX2 __m256i mul16x16(__m256i x, __m256i y)
{
    const __m256i l = _mm256_mullo_epi16(x, y), h = _mm256_mulhi_epu16(x, y);
    const __m256i th = _mm256_sub_epi16(h, _mm256_cmpgt_epi16(_mm256_setzero_si256(), l));  // carry of l + 32768
    const __m256i tl = _mm256_xor_si256(l, _mm256_set1_epi16(int16_t(0x8000)));
    const __m256i nth = _mm256_xor_si256(th, _mm256_set1_epi16(-1));
    const __m256i fits = _mm256_cmpeq_epi16(_mm256_max_epu16(tl, nth), nth);  // tl + th < 65536
    return _mm256_add_epi16(_mm256_add_epi16(th, _mm256_set1_epi16(1)), fits);
}

// x moved towards y by floor((|y - x| w + 32767) / 65535), 16-bit lanes.
NEMRO_ENGINE_AVX2 __m256i step16x16(__m256i x, __m256i y, __m256i w)
{
    const __m256i up = _mm256_subs_epu16(y, x);
    const __m256i s = mulDiv65535(_mm256_or_si256(up, _mm256_subs_epu16(x, y)), w);
    return addOrSubtract16(x, s, _mm256_cmpeq_epi16(up, _mm256_setzero_si256()));
}

// The 8-bit colour of a premultiplied 16-bit colour p and an 8-bit alpha a in 1..255, the
// scalar to8(min(floor((65535 p + floor(aW / 2)) / aW), 65535)) with aW = 257 a, in 16-bit
// lanes (lanes with a = 0 give 255). Nested floors of integer quotients merge into one, so it is
// min(floor(N / D), 255) with N = 65535 p + 32767 a + floor(a / 2) and D = 66049 a; as
// D = 257 (257 a), floor(N / D) = floor(floor(N / 257) / (257 a)) with floor(N / 257) =
// 255 p + 127 a + floor(a / 2) (32767 a + floor(a / 2) is 257 (127 a + floor(a / 2)) plus 128
// for odd a, plus 0 for even a). That numerator (below 2^24) and the denominator 257 a (below
// 2^16) are exact in single precision, and a quotient below 256 that is not a whole number lies
// at least 1 / (257 a) > 2^-16 below the next one, more than the half unit in the last place
// (at most 2^-17) by which the rounded division can move it: the rounded quotient truncates to
// the true floor, and quotients of 255 and above round to 255 or more (rounding is monotonic).
// The division runs on the two halves in 32-bit lanes, unpacked and packed back within each
// 128-bit lane, so the pixels come out in the order they went in.
NEMRO_ENGINE_AVX2 __m256i unpremultiply8x16(__m256i p, __m256i a)
{
    // 127 a + floor(a / 2) = floor(255 a / 2); the numerator 255 p + k as a signed pair product
    // (p - 32768) 255 + k 1 plus 255 * 32768 in 32-bit lanes.
    const __m256i k = _mm256_srli_epi16(_mm256_mullo_epi16(a, _mm256_set1_epi16(255)), 1);
    const __m256i pk = _mm256_xor_si256(p, _mm256_set1_epi16(int16_t(0x8000)));
    const __m256i coef = _mm256_set1_epi32(0x000100FF), bias = _mm256_set1_epi32(255 * 32768);
    const __m256 nLo = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(pk, k), coef), bias));
    const __m256 nHi = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(pk, k), coef), bias));
    const __m256i d = times257x16(a), zero = _mm256_setzero_si256();
    const __m256 c255 = _mm256_set1_ps(255.0f);
    const __m256 qLo = _mm256_div_ps(nLo, _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(d, zero)));
    const __m256 qHi = _mm256_div_ps(nHi, _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(d, zero)));
    return _mm256_packus_epi32(_mm256_cvttps_epi32(_mm256_min_ps(qLo, c255)),
                               _mm256_cvttps_epi32(_mm256_min_ps(qHi, c255)));
}

// Eight float samples to 16-bit samples as conv<-3, -2> does it (SampleArithmetic.h), in 32-bit
// lanes: v times 65535 in single precision, 0.5 added in single precision (a negative product
// gives 0 either way, as does a sum below 1), saturated to 0..65535 (a NaN to 0: the maximum with
// 0 returns its second operand), truncated.
NEMRO_ENGINE_AVX2 __m256i floatTo16x8(__m256 v)
{
    const __m256 x = _mm256_add_ps(_mm256_mul_ps(v, _mm256_set1_ps(65535.0f)), _mm256_set1_ps(0.5f));
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(x, _mm256_setzero_ps()), _mm256_set1_ps(65535.0f)));
}

// Sixteen 8-bit samples widened to 16-bit lanes; sixteen 16-bit samples.
NEMRO_ENGINE_AVX2 __m256i load16(const uint8_t* p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

NEMRO_ENGINE_AVX2 __m256i loadw(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// The sixteen 16-bit lanes (each at most 255, or saturated) stored as sixteen bytes.
NEMRO_ENGINE_AVX2 void store8(uint8_t* p, __m256i v)
{
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(bytes));
}

NEMRO_ENGINE_AVX2 void storew(uint16_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

}  // namespace Nemro::DataStorage::Vector
