// Five-operand interpolation: two colour-and-alpha pairs mixed under a mask and an opacity,
// premultiplied, interpolated and divided by the interpolated alpha. Writes the colour only.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "datastorage/engine/OperationKernels.h"
#include "datastorage/engine/PixelOperations.h"

namespace Nemro::DataStorage {

namespace {

// The all-8-bit pixel of DataProcessing_ipol5 on eight pixels at once, in 32-bit lanes, with the
// same bits: the divisions by 65535, 257 and 255 by multiply and shift (exact over the operands
// that occur, checked over their whole ranges), the one by the interpolated alpha in double
// precision, whose quotient of integers below 2^33 floors to the exact integer quotient.
#define NEMRO_AVX2 __attribute__((target("avx2"), always_inline)) inline

NEMRO_AVX2 __m256i load8(const uint8_t* p)
{
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// floor(v / 65535) for v below 65535 * 65535 + 32768.
NEMRO_AVX2 __m256i div65535(__m256i v)
{
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(v, _mm256_srli_epi32(v, 16)), _mm256_set1_epi32(1)), 16);
}

// Rounded 8-bit product: (t + (t >> 8)) >> 8 with t = x * y + 128.
NEMRO_AVX2 __m256i mul8(__m256i x, __m256i y)
{
    const __m256i t = _mm256_add_epi32(_mm256_mullo_epi32(x, y), _mm256_set1_epi32(128));
    return _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), 8);
}

// (v + 127) / 257 for v up to 65535.
NEMRO_AVX2 __m256i to8(__m256i v)
{
    return _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(127)), _mm256_set1_epi32(65281)), 24);
}

// min(floor((p 65535 + h) / a), 65535) of four lanes.
NEMRO_AVX2 __m128i quotient4(__m128i p, __m128i h, __m128i a)
{
    const __m256d d65535 = _mm256_set1_pd(65535.0);
    const __m256d num = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(p), d65535), _mm256_cvtepi32_pd(h));
    const __m256d q = _mm256_min_pd(_mm256_floor_pd(_mm256_div_pd(num, _mm256_cvtepi32_pd(a))), d65535);
    return _mm256_cvttpd_epi32(q);
}

// The all-8-bit pixel of DataProcessing_ipol5 on eight pixels at once, in 32-bit lanes, with the
// same bits: the divisions by 65535, 257 and 255 by multiply and shift (exact over the operands
// that occur, checked over their whole ranges), the one by the interpolated alpha in double
// precision, whose quotient of integers below 2^33 floors to the exact integer quotient. Leaves
// the last n % 8 pixels alone.
__attribute__((target("avx2"))) void ipol5Row8_AVX2(uint8_t* r, const uint8_t* cA, const uint8_t* aA, const uint8_t* cB,
                                                    const uint8_t* aB, const uint8_t* m, int n, uint32_t o16)
{
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1);
    const __m256i c127 = _mm256_set1_epi32(127), c255 = _mm256_set1_epi32(255), c257 = _mm256_set1_epi32(257);
    const __m256i c32767 = _mm256_set1_epi32(32767), c65535 = _mm256_set1_epi32(65535);
    const __m256i vo16 = _mm256_set1_epi32(int(o16)), m255 = _mm256_set1_epi32(32897);
    for (int x = 0; x + 8 <= n; x += 8) {
        const __m256i vcA = load8(cA + x), vaA = load8(aA + x), vcB = load8(cB + x), vaB = load8(aB + x), vm = load8(m + x);
        const __m256i w = div65535(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_mullo_epi32(vm, c257), vo16), c32767));
        const __m256i pA = _mm256_mullo_epi32(mul8(vcA, vaA), c257);
        const __m256i pB = _mm256_mullo_epi32(mul8(vcB, vaB), c257);
        // step16(pA, pB, w)
        const __m256i up = _mm256_cmpgt_epi32(pB, pA);
        const __m256i d = _mm256_abs_epi32(_mm256_sub_epi32(pB, pA));
        const __m256i step = div65535(_mm256_add_epi32(_mm256_mullo_epi32(d, w), c32767));
        const __m256i p = _mm256_blendv_epi8(_mm256_sub_epi32(pA, step), _mm256_add_epi32(pA, step), up);
        // The alphas: (x 255 + t (y - x) + 127) / 255 with t = w in 8 bits (never negative).
        const __m256i t = to8(w);
        const __m256i an = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_mullo_epi32(vaA, c255), _mm256_mullo_epi32(t, _mm256_sub_epi32(vaB, vaA))), c127);
        const __m256i a = _mm256_srli_epi32(_mm256_mullo_epi32(an, m255), 23);
        // aW is at least 257 wherever the quotient is used; the others divide by 1.
        const __m256i aW = _mm256_max_epi32(_mm256_mullo_epi32(a, c257), one);
        const __m256i half = _mm256_srli_epi32(aW, 1);
        const __m128i qLo = quotient4(_mm256_castsi256_si128(p), _mm256_castsi256_si128(half), _mm256_castsi256_si128(aW));
        const __m128i qHi =
            quotient4(_mm256_extracti128_si256(p, 1), _mm256_extracti128_si256(half, 1), _mm256_extracti128_si256(aW, 1));
        __m256i res = to8(_mm256_inserti128_si256(_mm256_castsi128_si256(qLo), qHi, 1));
        // The early outs, the later ones first so that the earlier ones win.
        res = _mm256_blendv_epi8(res, vcB, _mm256_cmpeq_epi32(vaA, zero));
        res = _mm256_blendv_epi8(res, vcA, _mm256_cmpeq_epi32(vaB, zero));
        res = _mm256_blendv_epi8(res, vcB, _mm256_cmpeq_epi32(w, c65535));
        res = _mm256_blendv_epi8(res, vcA, _mm256_cmpeq_epi32(vm, zero));
        // Eight 32-bit lanes down to eight bytes.
        const __m256i packed16 = _mm256_packus_epi32(res, res);
        const __m256i packed8 = _mm256_packus_epi16(packed16, packed16);
        const uint32_t lo = uint32_t(_mm256_extract_epi32(packed8, 0)), hi = uint32_t(_mm256_extract_epi32(packed8, 4));
        const uint64_t bytes = uint64_t(lo) | (uint64_t(hi) << 32);
        std::memcpy(r + x, &bytes, 8);
    }
}

#undef NEMRO_AVX2

bool haveAVX2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

}  // namespace

using namespace Samples;
using Kernels::forBlock;
using Kernels::in;
using Kernels::out;
using Nemro::Detail::SizeT;

// Arguments: 1 colour of A, 2 alpha of A (type A), 3 colour of B, 4 alpha of B (type B),
// 5 mask (type M). W (weight, premultiplied colours, division) is float when any of the four
// types is float, else 16-bit; L (the alphas' interpolation) is the wider of A and B.
template <int R, int A, int B, int M>
class DataProcessing_ipol5 final : public BaseDataProcessing {
    static constexpr int W = (R == -3 || A == -3 || B == -3 || M == -3) ? -3 : -2;
    static constexpr int L = wider(A, B);

public:
    DataProcessing_ipol5() { opacity = 1.0f; }

    int argumentType(int i) const override { return Kernels::typeAt<R, A, A, B, B, M>(i); }

    int shortcut(const void* cA, const void* aA, const void* cB, const void* aB, const void* m) const override
    {
        if (m && isZero<M>(load<M>(m))) return 1;
        if (m && load<M>(m) == maxOf<M> && opacity == 1.0f) return 3;
        if (aB && isZero<B>(load<B>(aB))) return 1;
        if (aA && isZero<A>(load<A>(aA))) return 3;
        if (cA && cB && conv<A, R>(load<A>(cA)) == conv<B, R>(load<B>(cB))) return 1;
        if (cA && aA && cB && aB && m) return ShortcutOneValue;
        return ShortcutProcess;
    }

    void process(void* result, const void* cA, const void* aA, const void* cB, const void* aB, const void* m,
                 const SizeT<int>& size, int) const override
    {
        sample_t<R>* r = out<R>(result);
        const sample_t<A>* pcA = in<A>(cA);
        const sample_t<A>* paA = in<A>(aA);
        const sample_t<B>* pcB = in<B>(cB);
        const sample_t<B>* paB = in<B>(aB);
        const sample_t<M>* pm = in<M>(m);
        const float o = opacity;
        const uint32_t o16 = conv<-3, -2>(o);
        if constexpr (R == -1 && A == -1 && B == -1 && M == -1) {
            if (haveAVX2()) {
                // Eight pixels at a time, the rest of each row one by one.
                for (int y = 0; y < size.height; ++y) {
                    const std::ptrdiff_t row = std::ptrdiff_t(y) * 64;
                    ipol5Row8_AVX2(r + row, pcA + row, paA + row, pcB + row, paB + row, pm + row, size.width, o16);
                    for (int x = size.width & ~7; x < size.width; ++x)
                        r[row + x] = pixel(pcA[row + x], paA[row + x], pcB[row + x], paB[row + x], pm[row + x], o, o16);
                }
                return;
            }
        }
        forBlock(size, [&](std::ptrdiff_t i) { r[i] = pixel(pcA[i], paA[i], pcB[i], paB[i], pm[i], o, o16); });
    }

private:
    static sample_t<R> pixel(sample_t<A> cA, sample_t<A> aA, sample_t<B> cB, sample_t<B> aB, sample_t<M> m,
                             float o, uint32_t o16)
    {
        if (isZero<M>(m)) return conv<A, R>(cA);
        sample_t<W> w;
        if constexpr (W == -2) w = uint16_t((uint32_t(conv<M, -2>(m)) * o16 + 32767u) / 65535u);
        else w = conv<M, -3>(m) * o;
        if (w == maxOf<W>) return conv<B, R>(cB);
        if (isZero<B>(aB)) return conv<A, R>(cA);
        if (isZero<A>(aA)) return conv<B, R>(cB);

        const sample_t<W> pA = conv<A, W>(mul<A>(cA, aA));
        const sample_t<W> pB = conv<B, W>(mul<B>(cB, aB));
        sample_t<W> p;
        if constexpr (W == -2) p = step16(pA, pB, w);
        else p = (pB - pA) * w + pA;

        const sample_t<L> x = conv<A, L>(aA), y = conv<B, L>(aB);
        sample_t<L> a;
        if constexpr (L == -1) {
            const int32_t t = conv<W, -1>(w);
            a = uint8_t((int32_t(x) * 255 + t * (int32_t(y) - int32_t(x)) + 127) / 255);
        } else if constexpr (L == -2) {
            a = step16(x, y, conv<W, -2>(w));
        } else {
            a = (y - x) * w + x;
        }
        const sample_t<W> aW = conv<L, W>(a);

        sample_t<W> c;
        if constexpr (W == -2) {
            const uint32_t q = (uint32_t(p) * 65535u + aW / 2u) / aW;
            c = uint16_t(q > 65535u ? 65535u : q);
        } else {
            c = p / aW;
            if (c > 1.0f) c = 1.0f;
        }
        return conv<W, R>(c);
    }

    // x moved towards y by w / 65535, the size of the step rounded.
    static uint16_t step16(uint16_t x, uint16_t y, uint16_t w)
    {
        if (y > x) return uint16_t(x + (uint32_t(y - x) * w + 32767u) / 65535u);
        return uint16_t(x - (uint32_t(x - y) * w + 32767u) / 65535u);
    }
};

DataProcessingPtr GetDataProcessing_ipol5(int result, int a, int b, int mask)
{
    return tGetDataProcessing4<DataProcessing_ipol5>(result, a, b, mask);
}

}  // namespace Nemro::DataStorage
