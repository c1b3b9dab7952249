#include "datastorage/pyramid/BicubicRows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NEMRO_BICUBIC_X86 1
#endif

namespace Nemro::DataStorage::BicubicRows {

namespace {

void sumRowPlain(const float* const rows[4], const float wy[4], const Columns& c, float* sums)
{
    const int n = int(c.start.size());
    const int32_t* s = c.start.data();
    for (int k = 0; k < n; ++k) {
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) sum += (rows[j][s[k] + i] * c.weight[i][size_t(k)]) * wy[j];
        sums[k] = sum;
    }
}

#if NEMRO_BICUBIC_X86
void sumRowSSE(const float* const rows[4], const float wy[4], const Columns& c, float* sums)
{
    const int n = int(c.start.size());
    const int32_t* s = c.start.data();
    for (int k = 0; k < n; k += 4) {
        __m128 wx[4];
        for (int i = 0; i < 4; ++i) wx[i] = _mm_loadu_ps(c.weight[i].data() + k);
        __m128 sum = _mm_setzero_ps();
        for (int j = 0; j < 4; ++j) {
            const float* r = rows[j];
            // Lane l's four taps, then transposed to tap i's four lanes.
            __m128 t0 = _mm_loadu_ps(r + s[k]), t1 = _mm_loadu_ps(r + s[k + 1]), t2 = _mm_loadu_ps(r + s[k + 2]),
                   t3 = _mm_loadu_ps(r + s[k + 3]);
            _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
            const __m128 y = _mm_set1_ps(wy[j]);
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(t0, wx[0]), y));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(t1, wx[1]), y));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(t2, wx[2]), y));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(t3, wx[3]), y));
        }
        _mm_storeu_ps(sums + k, sum);
    }
}

__attribute__((target("avx"))) void sumRowAVX(const float* const rows[4], const float wy[4], const Columns& c,
                                                float* sums)
{
    const int n = int(c.start.size());
    const int32_t* s = c.start.data();
    for (int k = 0; k < n; k += 8) {
        __m256 wx[4];
        for (int i = 0; i < 4; ++i) wx[i] = _mm256_loadu_ps(c.weight[i].data() + k);
        __m256 sum = _mm256_setzero_ps();
        for (int j = 0; j < 4; ++j) {
            const float* r = rows[j];
            // Pixels l and l + 4 share a register, one per half; each half is then transposed.
#define NEMRO_PAIR(l) _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(r + s[k + (l)])), _mm_loadu_ps(r + s[k + (l) + 4]), 1)
            const __m256 a0 = NEMRO_PAIR(0), a1 = NEMRO_PAIR(1), a2 = NEMRO_PAIR(2), a3 = NEMRO_PAIR(3);
#undef NEMRO_PAIR
            const __m256 u0 = _mm256_unpacklo_ps(a0, a1), u1 = _mm256_unpackhi_ps(a0, a1);
            const __m256 u2 = _mm256_unpacklo_ps(a2, a3), u3 = _mm256_unpackhi_ps(a2, a3);
            const __m256 t0 = _mm256_shuffle_ps(u0, u2, _MM_SHUFFLE(1, 0, 1, 0));
            const __m256 t1 = _mm256_shuffle_ps(u0, u2, _MM_SHUFFLE(3, 2, 3, 2));
            const __m256 t2 = _mm256_shuffle_ps(u1, u3, _MM_SHUFFLE(1, 0, 1, 0));
            const __m256 t3 = _mm256_shuffle_ps(u1, u3, _MM_SHUFFLE(3, 2, 3, 2));
            const __m256 y = _mm256_set1_ps(wy[j]);
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_mul_ps(t0, wx[0]), y));
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_mul_ps(t1, wx[1]), y));
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_mul_ps(t2, wx[2]), y));
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_mul_ps(t3, wx[3]), y));
        }
        _mm256_storeu_ps(sums + k, sum);
    }
}

bool haveAVX()
{
    static const bool have = __builtin_cpu_supports("avx");
    return have;
}
#endif

}  // namespace

bool sumRowWith(int form, const float* const rows[4], const float wy[4], const Columns& c, float* sums)
{
    switch (form) {
    case 0: sumRowPlain(rows, wy, c, sums); return true;
#if NEMRO_BICUBIC_X86
    case 1: sumRowSSE(rows, wy, c, sums); return true;
    case 2:
        if (!haveAVX()) return false;
        sumRowAVX(rows, wy, c, sums);
        return true;
#endif
    default: return false;
    }
}

void sumRow(const float* const rows[4], const float wy[4], const Columns& c, float* sums)
{
#if NEMRO_BICUBIC_X86
    if (haveAVX()) sumRowAVX(rows, wy, c, sums);
    else sumRowSSE(rows, wy, c, sums);
#else
    sumRowPlain(rows, wy, c, sums);
#endif
}

}  // namespace Nemro::DataStorage::BicubicRows
