#include "document/brushes/SpotRows.h"

#include <immintrin.h>

#include "document/brushes/PathOptions.h"

namespace Nemro::Document::Tool {

constinit DataStorage::PathOptionsWord<BrushPathOptions> brushPathOptions;

namespace SpotRows {

bool softRowsAVX2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

namespace SpotRowsLocal {

// x div 10000 for x below 2^32 / 6 (exact: x times the rounded-up 2^45 / 10000 over 2^45).
__attribute__((target("avx2"), always_inline)) inline __m256i div10000(__m256i x)
{
    const __m256i magic = _mm256_set1_epi64x(3518437209LL);
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, magic), 45);
    const __m256i odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), magic), 45);
    return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

// y div 65535 for y up to 65535 squared: (y + 1 + y / 2^16) / 2^16.
__attribute__((target("avx2"), always_inline)) inline __m256i div65535(__m256i y)
{
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(y, _mm256_set1_epi32(1)), _mm256_srli_epi32(y, 16)),
                             16);
}

__attribute__((target("avx2"), always_inline)) inline __m256i load8(const uint16_t* p)
{
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The eight new track samples at `t` from the tip samples at `m`, 32 bits each.
__attribute__((target("avx2"), always_inline)) inline __m128i combine8(const uint16_t* t, const uint16_t* m,
                                                                       ptrdiff_t sx, ptrdiff_t dr, __m256i w00,
                                                                       __m256i w01, __m256i w10, __m256i w11)
{
    __m256i s = _mm256_mullo_epi32(load8(m), w00);
    s = _mm256_add_epi32(s, _mm256_mullo_epi32(load8(m + sx), w01));
    s = _mm256_add_epi32(s, _mm256_mullo_epi32(load8(m + dr), w10));
    s = _mm256_add_epi32(s, _mm256_mullo_epi32(load8(m + dr + sx), w11));
    const __m256i v = div10000(_mm256_add_epi32(s, _mm256_set1_epi32(5000)));
    const __m256i old = load8(t);
    const __m256i out = _mm256_sub_epi32(_mm256_add_epi32(v, old), div65535(_mm256_mullo_epi32(v, old)));
    // Every lane is at most 65535: the unsigned pack keeps it.
    const __m256i packed = _mm256_packus_epi32(out, out);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08));
}

}  // namespace SpotRowsLocal

__attribute__((target("avx2"))) void softRowsCombine(uint16_t* track, ptrdiff_t rowStride, const uint16_t* tip,
                                                     ptrdiff_t tipStride, int width, int height, ptrdiff_t sx,
                                                     ptrdiff_t dr, const SoftWeights& a)
{
    using namespace SpotRowsLocal;
    const __m256i w00 = _mm256_set1_epi32(int(a.a00)), w01 = _mm256_set1_epi32(int(a.a01));
    const __m256i w10 = _mm256_set1_epi32(int(a.a10)), w11 = _mm256_set1_epi32(int(a.a11));
    for (int y = 0; y < height; ++y) {
        uint16_t* t = track + y * rowStride;
        const uint16_t* m = tip + y * tipStride;
        if (width >= 8) {
            // Every sample's new value depends on its own old one alone: the last eight are
            // computed before any store and written after the others, overlapping them with the
            // same values.
            const __m128i last = combine8(t + width - 8, m + width - 8, sx, dr, w00, w01, w10, w11);
            int i = 0;
            for (; i + 8 <= width; i += 8)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(t + i), combine8(t + i, m + i, sx, dr, w00, w01, w10, w11));
            if (i < width) _mm_storeu_si128(reinterpret_cast<__m128i*>(t + width - 8), last);
            continue;
        }
        for (int i = 0; i < width; ++i) {
            const uint32_t old = t[i];
            const uint32_t v = (uint32_t(m[i]) * a.a00 + uint32_t(m[i + sx]) * a.a01 + uint32_t(m[i + dr]) * a.a10 +
                                uint32_t(m[i + dr + sx]) * a.a11 + 5000u) / 10000u;
            t[i] = uint16_t(v + old - (v * old) / 65535u);
        }
    }
}

}  // namespace SpotRows
}  // namespace Nemro::Document::Tool
