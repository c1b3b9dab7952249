// Three-operand operations: the product r = a b c / max^2 and the interpolation
// r = a + (b - a) (c k).
#include "datastorage/engine/PathOptions.h"
#include "datastorage/engine/OperationKernels.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/engine/VectorKernels.h"

namespace Nemro::DataStorage {

using namespace Samples;
using Kernels::forBlock;
using Kernels::in;
using Kernels::out;
using Nemro::Detail::SizeT;

// Product of three channels that may differ in type: the samples are converted to W, multiplied
// there by mul3 and converted to R once at the end. It keeps no state, so process does not depend
// on an earlier shortcut call.
template <int R, int A, int B, int C>
class DataProcessing_mul3 final : public BaseDataProcessing {
    static constexpr int W = wider(A, B, C);

public:
    int argumentType(int i) const override { return Kernels::typeAt<R, A, B, C>(i); }

    // A non-null pointer supplies the value that stands for that argument's whole block. A zero
    // there makes the product zero, so the number of that argument is the answer, whether or not
    // the others vary. The tests run in argument order, so with a and c both zero the answer is 1.
    int shortcut(const void* pa, const void* pb, const void* pc) const override
    {
        if (pa && isZero<A>(load<A>(pa))) return 1;
        if (pb && isZero<B>(load<B>(pb))) return 2;
        if (pc && isZero<C>(load<C>(pc))) return 3;
        return pa && pb && pc ? ShortcutOneValue : ShortcutProcess;
    }

    void process(void* result, const void* a, const void* b, const void* c, const SizeT<int>& size,
                 int) const override
    {
        sample_t<R>* r = out<R>(result);
        const sample_t<A>* pa = in<A>(a);
        const sample_t<B>* pb = in<B>(b);
        const sample_t<C>* pc = in<C>(c);
        forBlock(size, [&](std::ptrdiff_t i) {
            r[i] = conv<W, R>(mul3(conv<A, W>(pa[i]), conv<B, W>(pb[i]), conv<C, W>(pc[i])));
        });
    }

private:
    static sample_t<W> mul3(sample_t<W> x, sample_t<W> y, sample_t<W> z)
    {
        // The largest sum, 255 * 255 * 255 + 32258, fits easily in 32 bits. A remainder of 32767
        // or more rounds up, so just over one half still rounds down: 128 * 255 * 1 = 32640 gives
        // 64898 / 65025 = 0, while 129 * 255 * 1 gives 65153 / 65025 = 1.
        if constexpr (W == -1) {
            // One rounding for the whole product; 32258 (not half of 65025) is the rounding term.
            return uint8_t((uint32_t(x) * y * z + 32258u) / 65025u);
        } else if constexpr (W == -2) {
            // A full 16-bit triple product would need 48 bits, so x y is brought back to 16 bits
            // before z enters. That makes two roundings here against one in the 8-bit branch.
            return mul<-2>(mul<-2>(x, y), z);
        } else {
            return (x * y) * z;
        }
    }
};

namespace {

// l(a, b, w): a moved towards b by the weight w, in type T.
template <int T>
inline sample_t<T> lerp(sample_t<T> a, sample_t<T> b, sample_t<T> w)
{
    // The difference is signed because b may lie below a; the numerator still never goes negative,
    // as w is at most 255, so the truncating division rounds properly. With a = 200, b = 100, w =
    // 64: 51000 - 6400 + 127 = 44727, and 44727 / 255 = 175.
    if constexpr (T == -1) {
        return uint8_t((255 * int32_t(a) + (int32_t(b) - int32_t(a)) * int32_t(w) + 127) / 255);
    } else if constexpr (T == -2) {
        // Splitting by direction keeps the difference non-negative, so the product can use the
        // full unsigned range: 65535 * 65535 + 32767 still fits in 32 bits, where a signed product
        // would overflow. The step is what gets rounded, not the result: a = 1000, b = 0, w =
        // 32768 gives a step of 500 and the result 500.
        if (b > a) return uint16_t(a + (uint32_t(b - a) * w + 32767u) / 65535u);
        return uint16_t(a - (uint32_t(a - b) * w + 32767u) / 65535u);
    } else {
        return (b - a) * w + a;
    }
}


// The interpolation of all-8-bit and all-16-bit channels, sixteen samples per AVX2 step, with
// the scalar lerp's bits. The weight per sample: the mask times the opacity (`General`), the mask
// itself (`FullOpacity`) or one value for the block (`ConstantWeight`, given as k). 8-bit:
// a (255 - w) + b w + 127 (the scalar numerator, never above 65152) divided by 255; 16-bit: the
// step of lerp<-2>. Leaves the last n % 16 samples alone.
enum class WeightFrom { Product, Mask, Constant };

// The weight source is fixed for the row. With Constant the mask c is not read, and with Mask k is
// not used.
__attribute__((target("avx2"))) void ipol3Row8_AVX2(uint8_t* r, const uint8_t* a, const uint8_t* b, const uint8_t* c,
                                                    int n, WeightFrom from, uint8_t k)
{
    using namespace Vector;
    const __m256i vk = _mm256_set1_epi16(k), c255 = _mm256_set1_epi16(255), c127 = _mm256_set1_epi16(127);
    for (int x = 0; x + 16 <= n; x += 16) {
        const __m256i va = load16(a + x), vb = load16(b + x);
        const __m256i w = from == WeightFrom::Constant ? vk
                          : from == WeightFrom::Mask   ? load16(c + x)
                                                       : mul8x16(load16(c + x), vk);
        // Same value as 255 a + (b - a) w + 127 in lerp, arranged so that no term is negative: a =
        // 200, b = 100, w = 64 gives 38200 + 6400 + 127 = 44727. Sums above 32767 are normal here,
        // so the division has to take the lanes as unsigned.
        const __m256i num = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(va, _mm256_sub_epi16(c255, w)), _mm256_mullo_epi16(vb, w)), c127);
        store8(r + x, div255x16(num));
    }
}

__attribute__((target("avx2"))) void ipol3Row16_AVX2(uint16_t* r, const uint16_t* a, const uint16_t* b,
                                                     const uint16_t* c, int n, WeightFrom from, uint16_t k)
{
    using namespace Vector;
    // The cast only satisfies the intrinsic's signed parameter; the bits stay, so 65535 is passed
    // as -1 and fills the lanes with 0xFFFF.
    const __m256i vk = _mm256_set1_epi16(int16_t(k));
    for (int x = 0; x + 16 <= n; x += 16) {
        const __m256i w = from == WeightFrom::Constant ? vk
                          : from == WeightFrom::Mask   ? loadw(c + x)
                                                       : mul16x16(loadw(c + x), vk);
        storew(r + x, step16x16(loadw(a + x), loadw(b + x), w));
    }
}

}  // namespace

// K is the widest of the arguments (the opacity's and the general computation's type), T the
// wider of a and b (full opacity and constant weight).
template <int R, int A, int B, int C>
class DataProcessing_ipol3 final : public BaseDataProcessing, public RecordedCase {
    static constexpr int K = wider(A, B, C);
    // T can be narrower than K. With 8-bit a and b and a float mask, General interpolates in float
    // while the other two modes first bring the weight to 8 bits, so the chosen mode can affect
    // the last bit.
    static constexpr int T = wider(A, B);

    // shortcut records one of these for the block and process takes it back, so the two must run
    // as a pair on the same block and at the same opacity.
    enum Mode { General = 0, FullOpacity = 1, ConstantWeight = 2 };

public:
    // Matches the initial m_typedOpacity, the maximum of K, so the operation works at full opacity
    // before setOpacity is called.
    DataProcessing_ipol3() { opacity = 1.0f; }

    void setOpacity(float k) override
    {
        opacity = k;
        m_typedOpacity = quantizeOpacity<K>(k);
    }
    int argumentType(int i) const override { return Kernels::typeAt<R, A, B, C>(i); }
    // These are the two opacities that shortcut tests for: at zero it answers 1 without looking at
    // the arguments, and at full a mask of the maximum value yields b.
    bool testEveryTile() const override { return isZero<K>(m_typedOpacity) || m_typedOpacity == maxOf<K>; }

    int shortcut(const void* pa, const void* pb, const void* pc) const override
    {
        // Comes before the mask tests because a weight of zero leaves a, whatever b and c hold.
        // The early answers 1 and 2 record no case.
        if (isZero<K>(m_typedOpacity)) return 1;
        if (pc) {
            const sample_t<C> c = load<C>(pc);
            if (isZero<C>(c)) return 1;
            // Both factors must be at the maximum of their own types, C and K, for the weight to
            // be full and the result to be b.
            if (c == maxOf<C> && m_typedOpacity == maxOf<K>) return 2;
            // Takes priority over FullOpacity: a uniform mask gives a single weight even when the
            // opacity is full. If a and b are uniform too, one computed value covers the block.
            record(ConstantWeight);
            return pa && pb ? ShortcutOneValue : ShortcutProcess;
        }
        record(m_typedOpacity == maxOf<K> ? FullOpacity : General);
        return ShortcutProcess;
    }

    void process(void* result, const void* a, const void* b, const void* c, const SizeT<int>& size,
                 int) const override
    {
        sample_t<R>* r = out<R>(result);
        const sample_t<A>* pa = in<A>(a);
        const sample_t<B>* pb = in<B>(b);
        const sample_t<C>* pc = in<C>(c);
        const int mode = takeRecordedCase();
        // With equal types K and T are R as well, so the samples go to the row functions
        // unconverted and the typed opacity can serve directly as a sample of R.
        if constexpr ((R == -1 || R == -2) && R == A && R == B && R == C) {
            if (enginePathOptions().usesAVX2()) {
                // Must precede the weight below, which reads pc[0]; an empty block has no such
                // sample.
                if (size.width <= 0 || size.height <= 0) return;
                // The block's weight source; a constant weight as the scalar case computes it.
                const WeightFrom from = mode == FullOpacity      ? WeightFrom::Mask
                                        : mode == ConstantWeight ? WeightFrom::Constant
                                                                 : WeightFrom::Product;
                const sample_t<R> k = mode == ConstantWeight ? conv<K, T>(mul<K>(conv<C, K>(pc[0]), m_typedOpacity))
                                                             : sample_t<R>(m_typedOpacity);
                // Block rows lie 64 samples apart in the arrays whatever the block's width.
                for (int y = 0; y < size.height; ++y) {
                    const std::ptrdiff_t row = std::ptrdiff_t(y) * 64;
                    if constexpr (R == -1) ipol3Row8_AVX2(r + row, pa + row, pb + row, pc + row, size.width, from, k);
                    else ipol3Row16_AVX2(r + row, pa + row, pb + row, pc + row, size.width, from, k);
                    // Finishes what the row function left: width 50 leaves x = 48 and 49, and a
                    // width below 16 is done entirely here. The weight follows the same three
                    // sources, so there is no seam at the switch.
                    for (int x = size.width - size.width % 16; x < size.width; ++x) {
                        const std::ptrdiff_t i = row + x;
                        const sample_t<R> w = from == WeightFrom::Constant ? k
                                              : from == WeightFrom::Mask   ? pc[i]
                                                                           : mul<K>(pc[i], m_typedOpacity);
                        r[i] = lerp<R>(pa[i], pb[i], w);
                    }
                }
                return;
            }
        }
        switch (mode) {
        case FullOpacity:
            forBlock(size, [&](std::ptrdiff_t i) {
                r[i] = conv<T, R>(lerp<T>(conv<A, T>(pa[i]), conv<B, T>(pb[i]), conv<C, T>(pc[i])));
            });
            break;
        case ConstantWeight: {
            if (size.width <= 0 || size.height <= 0) break;
            // The mask is uniform in this mode, so its first sample stands for the block. The
            // product is formed in K and only then reduced to T, once, outside the loop.
            const sample_t<T> w = conv<K, T>(mul<K>(conv<C, K>(pc[0]), m_typedOpacity));
            forBlock(size, [&](std::ptrdiff_t i) {
                r[i] = conv<T, R>(lerp<T>(conv<A, T>(pa[i]), conv<B, T>(pb[i]), w));
            });
            break;
        }
        default:
            forBlock(size, [&](std::ptrdiff_t i) {
                const sample_t<K> w = mul<K>(conv<C, K>(pc[i]), m_typedOpacity);
                r[i] = conv<K, R>(lerp<K>(conv<A, K>(pa[i]), conv<B, K>(pb[i]), w));
            });
            break;
        }
    }

    sample_t<K> typedOpacity() const { return m_typedOpacity; }

private:
    sample_t<K> m_typedOpacity = maxOf<K>;
};

// Overload for three arguments; the one taking two argument types builds DataProcessing_mul
// instead.
DataProcessingPtr GetDataProcessing_mul(int result, int a, int b, int c)
{
    return tGetDataProcessing4<DataProcessing_mul3>(result, a, b, c);
}

// The argument order matters: a is the start, b the target and c the mask that weights the move.
DataProcessingPtr GetDataProcessing_ipol3(int result, int a, int b, int c)
{
    return tGetDataProcessing4<DataProcessing_ipol3>(result, a, b, c);
}

}  // namespace Nemro::DataStorage
