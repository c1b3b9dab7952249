// Five-operand interpolation: two colour-and-alpha pairs mixed under a mask and an opacity,
// premultiplied, interpolated and divided by the interpolated alpha. Writes the colour only.
#include <immintrin.h>

#include <cstdint>

#include "datastorage/engine/PathOptions.h"
#include "datastorage/engine/OperationKernels.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/engine/VectorKernels.h"

namespace Nemro::DataStorage {

namespace {

using namespace Vector;

// The all-8-bit pixel of DataProcessing_ipol5 on sixteen pixels at once, with the same bits.
// Sixteen 16-bit lanes carry the whole pixel but the division, which runs on the two halves in
// 32-bit float lanes.
//
// The arithmetic, equal to the scalar pixel's:
// - w = floor((257 m o16 + 32767) / 65535) is floor((m o16 + 127) / 255) (257 (X + 127) + 128
//   with X + 127 = 255 k + r, r < 255, lies below 65535 (k + 1)), taken apart as below;
// - the step floor((d w + 32767) / 65535) by the multiply-and-shift (v + (v >> 16) + 1) >> 16
//   on the halves of the 32-bit product;
// - t = (w + 127) / 257 as floor(v 65281 / 2^24); the alpha floor((x (255 - t) + t y + 127) /
//   255) (the scalar one, x (255 - t) + t y never above 65025) and the weight's remainder part
//   by div255Rounded;
// - the colour by unpremultiply8x16 (VectorKernels.h).
#define NEMRO_AVX2 NEMRO_ENGINE_AVX2

// The pixel's early outs over the computed colours res, in 16-bit lanes of either depth: colour
// A where the mask is 0, else colour B where the weight is full, else colour A where alpha B is
// 0, else colour B where alpha A is 0.
NEMRO_AVX2 __m256i earlyOuts(__m256i res, __m256i cA, __m256i aA, __m256i cB, __m256i aB, __m256i m, __m256i w)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_cmpeq_epi16(w, _mm256_set1_epi16(-1));
    const __m256i takeA =
        _mm256_or_si256(_mm256_cmpeq_epi16(m, zero), _mm256_andnot_si256(full, _mm256_cmpeq_epi16(aB, zero)));
    const __m256i takeB = _mm256_andnot_si256(takeA, _mm256_or_si256(full, _mm256_cmpeq_epi16(aA, zero)));
    const __m256i taken = _mm256_or_si256(_mm256_and_si256(takeA, cA), _mm256_and_si256(takeB, cB));
    return _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(takeA, takeB), res), taken);
}

// Leaves the last n % 16 pixels alone.
__attribute__((target("avx2"))) void ipol5Row16_AVX2(uint8_t* r, const uint8_t* cA, const uint8_t* aA, const uint8_t* cB,
                                                     const uint8_t* aB, const uint8_t* m, int n, uint32_t o16)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255);
    // w = floor((m o16 + 127) / 255) = m (o16 / 255) + floor((m (o16 % 255) + 127) / 255).
    const __m256i oQ = _mm256_set1_epi16(int16_t(o16 / 255u)), oR = _mm256_set1_epi16(int16_t(o16 % 255u));
    for (int x = 0; x + 16 <= n; x += 16) {
        const __m256i vcA = load16(cA + x), vaA = load16(aA + x), vcB = load16(cB + x), vaB = load16(aB + x);
        const __m256i vm = load16(m + x);
        // Premultiplied colours as 16-bit samples (times 257) and their distance.
        const __m256i pA = mul8x16Times257(vcA, vaA), pB = mul8x16Times257(vcB, vaB);
        const __m256i dUp = _mm256_subs_epu16(pB, pA);
        const __m256i dist = _mm256_or_si256(dUp, _mm256_subs_epu16(pA, pB));
        // The weight, the 8-bit weight and the colour moved by the weight.
        const __m256i w = _mm256_add_epi16(_mm256_mullo_epi16(vm, oQ), div255Rounded(_mm256_mullo_epi16(vm, oR)));
        const __m256i t = to8x16(w);
        const __m256i step = mulDiv65535(dist, w);
        const __m256i p = addOrSubtract16(pA, step, _mm256_cmpeq_epi16(dUp, zero));
        // The alpha.
        const __m256i a =
            div255Rounded(_mm256_add_epi16(_mm256_mullo_epi16(vaA, _mm256_sub_epi16(c255, t)), _mm256_mullo_epi16(t, vaB)));
        // The colour.
        __m256i res = unpremultiply8x16(p, a);
        res = earlyOuts(res, vcA, vaA, vcB, vaB, vm, w);
        store8(r + x, res);
    }
}

// The all-16-bit pixel on sixteen pixels at once, with the same bits: the products and steps in
// 16-bit lanes as above, the division floor((65535 p + floor(a / 2)) / a) in 32-bit halves by a
// refined reciprocal (one Newton step: relative error below 2^-20, so within 0.1 of the quotient
// below 65537) and the remainder of its truncation.
//
// floor((65535 p + floor(a / 2)) / a) for p below 65536 and a in 1..65535 where it is below
// 65536; 65535, 65536 or 65537 where it is 65536 or more (the caller's saturating pack makes all
// of them 65535, as the estimate capped at 65536.5 leaves a remainder that is true or wrapped
// below zero), 32-bit lanes.
NEMRO_AVX2 __m256i divide16(__m256i p, __m256i a)
{
    const __m256i h = _mm256_srli_epi32(a, 1);
    const __m256i n = _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(p, 16), p), h);  // modulo 2^32
    const __m256 num = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(p), _mm256_set1_ps(65535.0f)), _mm256_cvtepi32_ps(h));
    const __m256 fa = _mm256_cvtepi32_ps(a);
    const __m256 r0 = _mm256_rcp_ps(fa);
    const __m256 r1 = _mm256_mul_ps(r0, _mm256_sub_ps(_mm256_set1_ps(2.0f), _mm256_mul_ps(fa, r0)));
    const __m256 qf = _mm256_mul_ps(num, r1);
    const __m256i q0 = _mm256_cvttps_epi32(_mm256_min_ps(qf, _mm256_set1_ps(65536.5f)));
    const __m256i rem = _mm256_sub_epi32(n, _mm256_mullo_epi32(q0, a));
    const __m256i up = _mm256_cmpgt_epi32(rem, _mm256_sub_epi32(a, _mm256_set1_epi32(1)));
    const __m256i down = _mm256_cmpgt_epi32(_mm256_setzero_si256(), rem);
    return _mm256_add_epi32(_mm256_sub_epi32(q0, up), down);
}

// Leaves the last n % 16 pixels alone.
__attribute__((target("avx2"))) void ipol5Row16x16_AVX2(uint16_t* r, const uint16_t* cA, const uint16_t* aA,
                                                        const uint16_t* cB, const uint16_t* aB, const uint16_t* m, int n,
                                                        uint32_t o16)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i vo = _mm256_set1_epi16(int16_t(o16));
    for (int x = 0; x + 16 <= n; x += 16) {
        const __m256i vcA = loadw(cA + x), vaA = loadw(aA + x), vcB = loadw(cB + x), vaB = loadw(aB + x);
        const __m256i vm = loadw(m + x);
        const __m256i w = mulDiv65535(vm, vo);
        const __m256i p = step16x16(mul16x16(vcA, vaA), mul16x16(vcB, vaB), w);
        const __m256i a = step16x16(vaA, vaB, w);
        const __m256i cLo = divide16(_mm256_unpacklo_epi16(p, zero), _mm256_unpacklo_epi16(a, zero));
        const __m256i cHi = divide16(_mm256_unpackhi_epi16(p, zero), _mm256_unpackhi_epi16(a, zero));
        __m256i res = _mm256_packus_epi32(cLo, cHi);
        res = earlyOuts(res, vcA, vaA, vcB, vaB, vm, w);
        storew(r + x, res);
    }
}

#undef NEMRO_AVX2

// The all-float pixel on four pixels at once in SSE2 (every x86-64 processor), with the same
// bits: the same single-precision operations in the same order, the early outs chosen by masks.
inline __m128 select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

// Leaves the last n % 4 pixels alone.
void ipol5RowF_SSE2(float* r, const float* cA, const float* aA, const float* cB, const float* aB, const float* m, int n,
                    float o)
{
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), vo = _mm_set1_ps(o);
    for (int x = 0; x + 4 <= n; x += 4) {
        const __m128 vcA = _mm_loadu_ps(cA + x), vaA = _mm_loadu_ps(aA + x), vcB = _mm_loadu_ps(cB + x);
        const __m128 vaB = _mm_loadu_ps(aB + x), vm = _mm_loadu_ps(m + x);
        const __m128 w = _mm_mul_ps(vm, vo);
        const __m128 pA = _mm_mul_ps(vcA, vaA), pB = _mm_mul_ps(vcB, vaB);
        const __m128 p = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(pB, pA), w), pA);
        const __m128 a = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(vaB, vaA), w), vaA);
        __m128 c = _mm_div_ps(p, a);
        c = select(_mm_cmpgt_ps(c, one), one, c);
        c = select(_mm_cmpeq_ps(vaA, zero), vcB, c);
        c = select(_mm_cmpeq_ps(vaB, zero), vcA, c);
        c = select(_mm_cmpeq_ps(w, one), vcB, c);
        c = select(_mm_cmpeq_ps(vm, zero), vcA, c);
        _mm_storeu_ps(r + x, c);
    }
}

// The same on eight pixels at once in AVX, where the processor has AVX2.
__attribute__((target("avx2"))) void ipol5RowF_AVX2(float* r, const float* cA, const float* aA, const float* cB,
                                                    const float* aB, const float* m, int n, float o)
{
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), vo = _mm256_set1_ps(o);
    for (int x = 0; x + 8 <= n; x += 8) {
        const __m256 vcA = _mm256_loadu_ps(cA + x), vaA = _mm256_loadu_ps(aA + x), vcB = _mm256_loadu_ps(cB + x);
        const __m256 vaB = _mm256_loadu_ps(aB + x), vm = _mm256_loadu_ps(m + x);
        const __m256 w = _mm256_mul_ps(vm, vo);
        const __m256 pA = _mm256_mul_ps(vcA, vaA), pB = _mm256_mul_ps(vcB, vaB);
        const __m256 p = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(pB, pA), w), pA);
        const __m256 a = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(vaB, vaA), w), vaA);
        __m256 c = _mm256_div_ps(p, a);
        c = _mm256_blendv_ps(c, one, _mm256_cmp_ps(c, one, _CMP_GT_OQ));
        c = _mm256_blendv_ps(c, vcB, _mm256_cmp_ps(vaA, zero, _CMP_EQ_OQ));
        c = _mm256_blendv_ps(c, vcA, _mm256_cmp_ps(vaB, zero, _CMP_EQ_OQ));
        c = _mm256_blendv_ps(c, vcB, _mm256_cmp_ps(w, one, _CMP_EQ_OQ));
        c = _mm256_blendv_ps(c, vcA, _mm256_cmp_ps(vm, zero, _CMP_EQ_OQ));
        _mm256_storeu_ps(r + x, c);
    }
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
        [[maybe_unused]] const EnginePathOptions paths = enginePathOptions();
        // Row by row: the vector kernel as far as it goes, the rest of each row one by one.
        auto rows = [&](int step, auto&& kernel) {
            // A full-width block is one run of 64 * height samples (a multiple of every step).
            if (size.width == 64) {
                kernel(r, pcA, paA, pcB, paB, pm, 64 * size.height);
                return;
            }
            for (int y = 0; y < size.height; ++y) {
                const std::ptrdiff_t row = std::ptrdiff_t(y) * 64;
                kernel(r + row, pcA + row, paA + row, pcB + row, paB + row, pm + row, size.width);
                for (int x = size.width - size.width % step; x < size.width; ++x)
                    r[row + x] = pixel(pcA[row + x], paA[row + x], pcB[row + x], paB[row + x], pm[row + x], o, o16);
            }
        };
        if constexpr (R == -1 && A == -1 && B == -1 && M == -1) {
            if (paths.usesAVX2()) {
                rows(16, [&](auto... args) { ipol5Row16_AVX2(args..., o16); });
                return;
            }
        } else if constexpr (R == -2 && A == -2 && B == -2 && M == -2) {
            if (paths.usesAVX2()) {
                rows(16, [&](auto... args) { ipol5Row16x16_AVX2(args..., o16); });
                return;
            }
        } else if constexpr (R == -3 && A == -3 && B == -3 && M == -3) {
            if (paths.usesAVX2()) {
                rows(8, [&](auto... args) { ipol5RowF_AVX2(args..., o); });
                return;
            }
            if (paths.vectorKernels) {
                rows(4, [&](auto... args) { ipol5RowF_SSE2(args..., o); });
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
