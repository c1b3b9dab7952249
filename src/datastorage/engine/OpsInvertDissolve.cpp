// Invert (r = max - a) and dissolve (a hard mask from a scaled coverage and a threshold that
// depends only on the sample's place in its result tile, the result tile and a seed).
#include <immintrin.h>

#include "datastorage/engine/PathOptions.h"
#include "datastorage/engine/OperationKernels.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/engine/VectorKernels.h"

namespace Nemro::DataStorage {

using namespace Samples;
using Kernels::forBlock;
using Kernels::in;
using Kernels::out;

template <int R, int A>
class DataProcessing_invert final : public BaseDataProcessing {
public:
    int argumentType(int i) const override { return Kernels::typeAt<R, A>(i); }

    void process(void* result, const void* a, const Nemro::Detail::SizeT<int>& size, int) const override
    {
        sample_t<R>* r = out<R>(result);
        const sample_t<A>* pa = in<A>(a);
        forBlock(size, [&](std::ptrdiff_t i) { r[i] = conv<A, R>(sample_t<A>(maxOf<A> - pa[i])); });
    }
};

namespace {

// Threshold at index x of a block row, r rows from the block's last row (inclusive), in result
// tile t; the dissolve asks it with x the sample's index in its tile and r = 1. Signed 32-bit arithmetic that wraps; remainders take the
// sign of the dividend.
inline uint16_t dissolveThreshold(int32_t seed, int t, int x, int r)
{
    auto wrap = [](uint32_t v) { return int32_t(v); };
    const uint32_t s = uint32_t(seed) * (23u * uint32_t(t) + 23u);
    const int32_t p = ((x + r) % 67) + 1;
    const int32_t q = x + 1;
    const int32_t P = wrap(((uint32_t(p) * 214013u + s + 2531011u) * uint32_t(q)) * 16807u);
    const int32_t Q = wrap(((uint32_t(q) * 69069u + s + 5u) * uint32_t(p)) * 16807u);
    const uint32_t mix = (uint32_t(Q) + uint32_t(P)) * uint32_t((Q % 13) + (P % 31));
    return uint16_t(mix & 0xFFFFu);
}

// Signed remainder v % d (the sign of v) of eight 32-bit lanes, d 13 or 31: v times the double
// nearest to 1 / d is within 2^-24 of v / d, so its truncation is the quotient except where v is a
// multiple of d, where it may be one short and leave a remainder of d or -d that means 0.
__attribute__((target("avx2"), always_inline)) inline __m256i remainderBy(__m256i v, int d)
{
    const __m256d inv = _mm256_set1_pd(1.0 / double(d));
    const __m128i qLo = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(v)), inv));
    const __m128i qHi = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1)), inv));
    const __m256i q = _mm256_inserti128_si256(_mm256_castsi128_si256(qLo), qHi, 1);
    const __m256i rem = _mm256_sub_epi32(v, _mm256_mullo_epi32(q, _mm256_set1_epi32(d)));
    const __m256i whole = _mm256_cmpeq_epi32(_mm256_abs_epi32(rem), _mm256_set1_epi32(d));
    return _mm256_andnot_si256(whole, rem);
}

// dissolveThreshold(seed, t, x0 + i, r) for i = 0..n-1 into out, eight at a time in 32-bit lanes
// (the same wrapping products); the last n % 8 are left alone.
__attribute__((target("avx2"))) void dissolveThresholds_AVX2(uint16_t* out, int n, int32_t seed, int t, int r, int x0)
{
    const uint32_t s = uint32_t(seed) * (23u * uint32_t(t) + 23u);
    const __m256i sP = _mm256_set1_epi32(int(s + 2531011u)), sQ = _mm256_set1_epi32(int(s + 5u));
    const __m256i c214013 = _mm256_set1_epi32(214013), c69069 = _mm256_set1_epi32(69069), c16807 = _mm256_set1_epi32(16807);
    const __m256i one = _mm256_set1_epi32(1), eight = _mm256_set1_epi32(8), c66 = _mm256_set1_epi32(66),
                  c67 = _mm256_set1_epi32(67);
    __m256i x = _mm256_add_epi32(_mm256_set1_epi32(x0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    // (x + r) % 67, kept as x steps by 8.
    const int b = x0 + r;
    __m256i m = _mm256_setr_epi32(b % 67, (b + 1) % 67, (b + 2) % 67, (b + 3) % 67, (b + 4) % 67, (b + 5) % 67,
                                  (b + 6) % 67, (b + 7) % 67);
    for (int i = 0; i + 8 <= n; i += 8) {
        const __m256i p = _mm256_add_epi32(m, one), q = _mm256_add_epi32(x, one);
        const __m256i P = _mm256_mullo_epi32(
            _mm256_mullo_epi32(_mm256_add_epi32(_mm256_mullo_epi32(p, c214013), sP), q), c16807);
        const __m256i Q = _mm256_mullo_epi32(
            _mm256_mullo_epi32(_mm256_add_epi32(_mm256_mullo_epi32(q, c69069), sQ), p), c16807);
        const __m256i mix = _mm256_mullo_epi32(_mm256_add_epi32(Q, P),
                                               _mm256_add_epi32(remainderBy(Q, 13), remainderBy(P, 31)));
        const __m256i low = _mm256_and_si256(mix, _mm256_set1_epi32(0xFFFF));
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, low), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
        x = _mm256_add_epi32(x, eight);
        m = _mm256_add_epi32(m, eight);
        m = _mm256_sub_epi32(m, _mm256_and_si256(_mm256_cmpgt_epi32(m, c66), c67));
    }
}

// The float coverage a times k (or a alone where unit) as 16-bit values (conv<-3, -2>) into out,
// eight at a time; the last n % 8 are left alone.
__attribute__((target("avx2"))) void scaleFloatRow_AVX2(uint16_t* out, const float* a, int n, float k, bool unit)
{
    const __m256 vk = _mm256_set1_ps(k);
    for (int i = 0; i + 8 <= n; i += 8) {
        __m256 v = _mm256_loadu_ps(a + i);
        if (!unit) v = _mm256_mul_ps(v, vk);
        const __m256i s = Vector::floatTo16x8(v);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(s, s), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
    }
}

}  // namespace

template <int R, int A>
class DataProcessing_alpha_dissolve final : public BaseDataProcessing {
public:
    int32_t seed = 1;

    void setOpacity(float o) override
    {
        opacity = o;
        m_k = quantizeOpacity<A>(o);
    }
    int argumentType(int i) const override { return Kernels::typeAt<R, A>(i); }
    bool testEveryTile() const override { return isZero<A>(m_k); }

    int shortcut(const void* p) const override
    {
        if (p) {
            const sample_t<A> s = load<A>(p);
            if (isZero<A>(s)) return 1;
            if (s == maxOf<A> && m_k == maxOf<A>) return 1;
        }
        return isZero<A>(m_k) ? ShortcutOneValue : ShortcutProcess;
    }

    // A block without its place is taken as starting at its tile's first sample.
    void process(void* result, const void* a, const Nemro::Detail::SizeT<int>& size, int tile) const override
    {
        processPlaced(result, a, size, tile, 0);
    }

    // The threshold of a sample comes from its place in the result tile, i = y * 64 + x counted
    // from the tile's first sample, as the threshold at index i of a one-row block (r = 1): so a
    // sample keeps its threshold however the area around it is cut into blocks, and a whole tile
    // handed over as one row of 4096 samples gives the same pattern as before.
    void processPlaced(void* result, const void* a, const Nemro::Detail::SizeT<int>& size, int tile,
                       int place) const override
    {
        sample_t<R>* dst = out<R>(result);
        const sample_t<A>* pa = in<A>(a);
        const int w = size.width, h = size.height;
        if (enginePathOptions().usesAVX2() && w > 0 && w <= 64 * 64) {
            // The row's thresholds first (a block row is at most one tile long), then the samples.
            uint16_t thresholds[64 * 64];
            for (int y = 0; y < h; ++y) {
                const std::ptrdiff_t row = std::ptrdiff_t(y) * 64;
                const int x0 = place + y * 64;
                dissolveThresholds_AVX2(thresholds, w, seed, tile, 1, x0);
                for (int x = w - w % 8; x < w; ++x) thresholds[x] = dissolveThreshold(seed, tile, x0 + x, 1);
                if constexpr (A == -3) {
                    // The float coverage's rounding does not vectorise by itself.
                    uint16_t v[64 * 64];
                    scaleFloatRow_AVX2(v, pa + row, w, m_k, m_k == 1.0f);
                    for (int x = w - w % 8; x < w; ++x) v[x] = scaled(pa[row + x]);
                    for (int x = 0; x < w; ++x)
                        dst[row + x] = ((v[x] != 0) & (v[x] >= thresholds[x])) ? maxOf<R> : sample_t<R>(0);
                } else {
                    for (int x = 0; x < w; ++x) {
                        const uint16_t v = scaled(pa[row + x]);
                        dst[row + x] = ((v != 0) & (v >= thresholds[x])) ? maxOf<R> : sample_t<R>(0);
                    }
                }
            }
            return;
        }
        for (int y = 0; y < h; ++y) {
            const std::ptrdiff_t row = std::ptrdiff_t(y) * 64;
            const int x0 = place + y * 64;
            for (int x = 0; x < w; ++x) {
                const uint16_t v = scaled(pa[row + x]);
                sample_t<R> res = 0;
                if (v != 0 && v >= dissolveThreshold(seed, tile, x0 + x, 1)) res = maxOf<R>;
                dst[row + x] = res;
            }
        }
    }

private:
    // The coverage scaled by the opacity, as a 16-bit value.
    uint16_t scaled(sample_t<A> a) const
    {
        if constexpr (A == -1) {
            const uint32_t m = m_k == 255 ? a : (uint32_t(m_k) * a + 127u) / 255u;
            return uint16_t(m * 257u);
        } else if constexpr (A == -2) {
            return m_k == 65535 ? a : uint16_t((uint32_t(m_k) * a + 32767u) / 65535u);
        } else {
            return m_k == 1.0f ? conv<-3, -2>(a) : conv<-3, -2>(a * m_k);
        }
    }

    sample_t<A> m_k = 0;
};

DataProcessingPtr GetDataProcessing_invert(int result, int a)
{
    return tGetDataProcessing<DataProcessing_invert>(result, a);
}

DataProcessingPtr GetDataProcessing_alpha_dissolve(int result, int a, int seed)
{
    DataProcessingPtr op = tGetDataProcessing<DataProcessing_alpha_dissolve>(result, a);
    if (op && seed != 0) {
        Dispatch::withTypeCode(result, [&](auto R) {
            Dispatch::withTypeCode(a, [&](auto A) {
                static_cast<DataProcessing_alpha_dissolve<R(), A()>*>(op.get())->seed = seed;
            });
        });
    }
    return op;
}

}  // namespace Nemro::DataStorage
