// What the 8-bit and 16-bit Normal rows share in AVX2 registers: the rounded 16-bit product of
// mul<-2>, and the loads and stores of a short row's parts straight between memory and a register
// (a row copied into a padded buffer on the stack would be read back by a wider load than its
// stores, which stalls store forwarding). An internal header of the blend library's row files.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#define NEMRO_BLEND_LANES __attribute__((target("avx2"), always_inline)) static inline

namespace Nemro::DataStorage::NormalBlendLanes {

// mul<-2>: (t + (t >> 16)) >> 16 with t = x y + 32768, carried out on the halves of t.
NEMRO_BLEND_LANES __m256i mul16(__m256i x, __m256i y)
{
    const __m256i bias = _mm256_set1_epi16(int16_t(0x8000));
    const __m256i lo = _mm256_mullo_epi16(x, y), hi = _mm256_mulhi_epu16(x, y);
    // t = 65536 th + tl: adding 32768 to lo carries exactly when lo >= 32768.
    const __m256i tl = _mm256_add_epi16(lo, bias);
    const __m256i th = _mm256_sub_epi16(hi, _mm256_srai_epi16(lo, 15));
    // (t + th) >> 16 = th + (tl + th >= 65536); th <= 65534, so th + 1 never wraps. The unsigned
    // compare of tl with the sum is a signed one of both with the top bit flipped, and tl with its
    // top bit flipped is lo.
    const __m256i sum = _mm256_add_epi16(tl, th);
    const __m256i carry = _mm256_cmpgt_epi16(lo, _mm256_xor_si256(sum, bias));
    return _mm256_sub_epi16(th, carry);
}

// mul16 in seven instructions instead of nine, the same result for every x and y (checked for
// all of them): with t = x y + 32768 = 65536 th + tl, th = hi + (lo >= 32768) and tl = lo ^ 32768,
// tl + th carries exactly when tl > 65535 - th, unsigned, which is the signed compare of lo (tl
// with its top bit flipped) with th ^ 32767 (65535 - th with its top bit flipped).
NEMRO_BLEND_LANES __m256i mul16Direct(__m256i x, __m256i y)
{
    const __m256i lo = _mm256_mullo_epi16(x, y), hi = _mm256_mulhi_epu16(x, y);
    const __m256i th = _mm256_sub_epi16(hi, _mm256_srai_epi16(lo, 15));
    return _mm256_sub_epi16(th, _mm256_cmpgt_epi16(lo, _mm256_xor_si256(th, _mm256_set1_epi16(0x7FFF))));
}

// `bytes` (16, 8, 4, 2 or 1) bytes at p into the low end of a register, the rest zero.
NEMRO_BLEND_LANES __m128i loadPart(const void* p, int bytes)
{
    if (bytes == 16) return _mm_loadu_si128(static_cast<const __m128i*>(p));
    if (bytes == 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return _mm_cvtsi64_si128(int64_t(v));
    }
    if (bytes == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return _mm_cvtsi32_si128(int32_t(v));
    }
    if (bytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return _mm_cvtsi32_si128(v);
    }
    return _mm_cvtsi32_si128(*static_cast<const uint8_t*>(p));
}

// The low `bytes` (16, 8, 4, 2 or 1) bytes of v to p.
NEMRO_BLEND_LANES void storePart(void* p, __m128i v, int bytes)
{
    if (bytes == 16) {
        _mm_storeu_si128(static_cast<__m128i*>(p), v);
    } else if (bytes == 8) {
        const uint64_t x = uint64_t(_mm_cvtsi128_si64(v));
        std::memcpy(p, &x, 8);
    } else if (bytes == 4) {
        const uint32_t x = uint32_t(_mm_cvtsi128_si32(v));
        std::memcpy(p, &x, 4);
    } else if (bytes == 2) {
        const uint16_t x = uint16_t(_mm_cvtsi128_si32(v));
        std::memcpy(p, &x, 2);
    } else {
        *static_cast<uint8_t*>(p) = uint8_t(_mm_cvtsi128_si32(v));
    }
}

}  // namespace Nemro::DataStorage::NormalBlendLanes

#undef NEMRO_BLEND_LANES
