// Two-operand operations: minimum, product, inverted product, masked copy and the alpha union.
// W is the wider of the argument types; the result type only enters the final conversion.
#include "datastorage/engine/PathOptions.h"
#include "datastorage/engine/OperationKernels.h"
#include "datastorage/engine/PixelOperations.h"
#include "datastorage/engine/VectorKernels.h"
#include "datastorage/pixels/Channels.h"

namespace Nemro::DataStorage {

using namespace Samples;
using Kernels::forBlock;
using Kernels::in;
using Kernels::out;
using Nemro::Detail::SizeT;

namespace {

// Shortcut shared by the minimum and the product: a zero argument decides the block.
template <int A, int B>
int zeroDecidesShortcut(const void* pa, const void* pb)
{
    // Relies on zero being the smallest sample and on zero times anything being zero. A null
    // pointer means that argument cannot decide. If both are zero the answer is 1, and if both are
    // uniform but not zero, one computed value fills the block.
    if (pa && isZero<A>(load<A>(pa))) return 1;
    if (pb && isZero<B>(load<B>(pb))) return 2;
    if (pa && pb) return BaseDataProcessing::ShortcutOneValue;
    return BaseDataProcessing::ShortcutProcess;
}

// The alpha union of all-8-bit and all-16-bit channels, sixteen samples per AVX2 step, with the
// scalar bits: x = a and y = the second term in 16 bits (8-bit samples times 257), x + y - x y
// modulo 65536, converted back to 8 bits (v + 127) / 257. The second term per sample: b times the
// opacity k16 (`Product`), b itself (`Whole`), or one value k16 for the block (`Constant`).
// Leaves the last n % 16 samples alone.
enum class UnionTerm { Product, Whole, Constant };

// For Product k16 is the opacity, for Constant it is the finished second term, and for Whole it is
// unused. With Constant b is not read.
__attribute__((target("avx2"))) void uniteRow8_AVX2(uint8_t* r, const uint8_t* a, const uint8_t* b, int n,
                                                    UnionTerm term, uint16_t k16)
{
    using namespace Vector;
    const __m256i vk = _mm256_set1_epi16(int16_t(k16));
    for (int x = 0; x + 16 <= n; x += 16) {
        const __m256i va = load16(a + x);
        // Copying the byte into the high half multiplies it by 257: 128 becomes 0x8080 = 32896,
        // and 255 becomes 65535, so full stays full in 16 bits.
        const __m256i xa = _mm256_or_si256(va, _mm256_slli_epi16(va, 8));
        __m256i y = vk;
        if (term != UnionTerm::Constant) {
            const __m256i vb = load16(b + x);
            y = _mm256_or_si256(vb, _mm256_slli_epi16(vb, 8));
            if (term == UnionTerm::Product) y = mul16x16(y, vk);
        }
        // The sum may wrap, but the subtraction wraps it back because the true union never exceeds
        // 65535. With x = y = 40000 the sum 80000 is held as 14464; taking away the product 24414
        // gives 55586 modulo 65536, which is 80000 - 24414. Saturating adds would break this.
        store8(r + x, to8x16(_mm256_sub_epi16(_mm256_add_epi16(xa, y), mul16x16(xa, y))));
    }
}

__attribute__((target("avx2"))) void uniteRow16_AVX2(uint16_t* r, const uint16_t* a, const uint16_t* b, int n,
                                                     UnionTerm term, uint16_t k16)
{
    using namespace Vector;
    const __m256i vk = _mm256_set1_epi16(int16_t(k16));
    for (int x = 0; x + 16 <= n; x += 16) {
        const __m256i xa = loadw(a + x);
        // Samples are 16-bit already, so unlike in the 8-bit row no widening comes first and the
        // result is stored without conversion.
        const __m256i y = term == UnionTerm::Constant ? vk
                          : term == UnionTerm::Whole  ? loadw(b + x)
                                                      : mul16x16(loadw(b + x), vk);
        storew(r + x, _mm256_sub_epi16(_mm256_add_epi16(xa, y), mul16x16(xa, y)));
    }
}

}  // namespace

// Smaller of two samples, compared in the common type W, since raw values of different types have
// different scales. An 8-bit 128 against a 16-bit 33000 is compared as 32896 and wins, though it
// would also win unconverted against a 16-bit 200, where it must lose.
template <int R, int A, int B>
class DataProcessing_min final : public BaseDataProcessing {
    static constexpr int W = wider(A, B);

public:
    int argumentType(int i) const override { return Kernels::typeAt<R, A, B>(i); }
    int shortcut(const void* pa, const void* pb) const override { return zeroDecidesShortcut<A, B>(pa, pb); }
    void process(void* result, const void* a, const void* b, const SizeT<int>& size, int) const override
    {
        sample_t<R>* r = out<R>(result);
        const sample_t<A>* pa = in<A>(a);
        const sample_t<B>* pb = in<B>(b);
        forBlock(size, [&](std::ptrdiff_t i) {
            const sample_t<W> x = conv<A, W>(pa[i]), y = conv<B, W>(pb[i]);
            r[i] = conv<W, R>(y < x ? y : x);
        });
    }
};

// Product of two channels. Both samples are widened to W before multiplying, so the narrower
// argument costs no precision, and the result is converted to R once.
template <int R, int A, int B>
class DataProcessing_mul final : public BaseDataProcessing {
    static constexpr int W = wider(A, B);

public:
    int argumentType(int i) const override { return Kernels::typeAt<R, A, B>(i); }
    int shortcut(const void* pa, const void* pb) const override { return zeroDecidesShortcut<A, B>(pa, pb); }
    void process(void* result, const void* a, const void* b, const SizeT<int>& size, int) const override
    {
        sample_t<R>* r = out<R>(result);
        const sample_t<A>* pa = in<A>(a);
        const sample_t<B>* pb = in<B>(b);
        forBlock(size, [&](std::ptrdiff_t i) { r[i] = conv<W, R>(mul<W>(conv<A, W>(pa[i]), conv<B, W>(pb[i]))); });
    }
};

// Computes a (max - b), so b acts as an inverted mask: zero in b keeps a and the maximum in b
// clears it. The arguments are not interchangeable.
template <int R, int A, int B>
class DataProcessing_invert_mul final : public BaseDataProcessing {
    static constexpr int W = wider(A, B);

public:
    int argumentType(int i) const override { return Kernels::typeAt<R, A, B>(i); }
    int shortcut(const void* pa, const void* pb) const override
    {
        if (pa && isZero<A>(load<A>(pa))) return 1;
        // A zero b inverts to a full factor and leaves a unchanged, hence the answer is 1 and not
        // 2 as in the plain product.
        if (pb && isZero<B>(load<B>(pb))) return 1;
        // A full b makes the result zero even where a varies. Neither argument is known to hold
        // that zero, so it has to be computed, as one value for the block.
        if (pb && load<B>(pb) == maxOf<B>) return ShortcutOneValue;
        if (pa && pb) return ShortcutOneValue;
        return ShortcutProcess;
    }
    void process(void* result, const void* a, const void* b, const SizeT<int>& size, int) const override
    {
        sample_t<R>* r = out<R>(result);
        const sample_t<A>* pa = in<A>(a);
        const sample_t<B>* pb = in<B>(b);
        forBlock(size, [&](std::ptrdiff_t i) {
            // The inversion happens in B's own type, before widening, because maxOf<B> is the full
            // value only on that scale: an 8-bit 55 becomes 200 and then 51400 in 16 bits.
            const sample_t<W> nb = conv<B, W>(sample_t<B>(maxOf<B> - pb[i]));
            r[i] = conv<W, R>(mul<W>(nb, conv<A, W>(pa[i])));
        });
    }
};

// Copies a where b is not zero. b is a switch and not a weight: the smallest nonzero value copies
// a in full.
template <int R, int A, int B>
class DataProcessing_copy_not_zero final : public BaseDataProcessing {
public:
    int argumentType(int i) const override { return Kernels::typeAt<R, A, B>(i); }
    // Only b is examined. If it is uniformly zero nothing is to be written, so the block is
    // skipped; if it is uniformly nonzero the result is simply a.
    int shortcut(const void*, const void* pb) const override
    {
        if (pb) return isZero<B>(load<B>(pb)) ? ShortcutSkip : 1;
        return ShortcutProcess;
    }
    void process(void* result, const void* a, const void* b, const SizeT<int>& size, int) const override
    {
        sample_t<R>* r = out<R>(result);
        const sample_t<A>* pa = in<A>(a);
        const sample_t<B>* pb = in<B>(b);
        forBlock(size, [&](std::ptrdiff_t i) {
            // Where b is zero the result sample is not written and keeps its former content, so
            // the result block must hold valid samples before the call.
            if (!isZero<B>(pb[i])) r[i] = conv<A, R>(pa[i]);
        });
    }
};

// Alpha union r = a + b k - a b k. Computed in P (16-bit for integer W, float for float W);
// the shortcut records which of the cheaper forms the block process runs.
template <int R, int A, int B>
class DataProcessing_alpha_blend final : public BaseDataProcessing, public RecordedCase {
    static constexpr int W = wider(A, B);
    // 8-bit channels are combined in 16 bits too, so the union is rounded to 8 bits only at the
    // end.
    static constexpr int P = W == TypeFloat ? TypeFloat : TypeUInt16;

    // The case is chosen in shortcut and taken in process, so shortcut has to run first for the
    // same block with the opacity unchanged. The two ZeroA cases drop the union altogether, since
    // with a = 0 it reduces to b k.
    enum Case { General = 0, SingleB = 1, FullOpacity = 2, ZeroASingleB = 3, ZeroA = 4 };

public:
    DataProcessing_alpha_blend() { opacity = 1.0f; }

    void setOpacity(float o) override
    {
        opacity = o;
        m_k = quantizeOpacity<W>(o);
    }
    int argumentType(int i) const override { return Kernels::typeAt<R, A, B>(i); }
    // At zero opacity shortcut answers a without looking at the arguments; at full opacity a full
    // b decides the block on its own.
    bool testEveryTile() const override { return isZero<W>(m_k) || m_k == maxOf<W>; }

    int shortcut(const void* pa, const void* pb) const override
    {
        // The order of tests matters: without opacity, or with a already full, the union is a
        // whatever b holds, so these answers come before b is looked at.
        if (isZero<W>(m_k)) return 1;
        if (pa) {
            const sample_t<A> a0 = load<A>(pa);
            if (a0 == maxOf<A>) return 1;
            if (isZero<A>(a0)) {
                // With a zero and b varying, process still has to run, but as a plain product of b
                // and the opacity.
                if (!pb) {
                    record(ZeroA);
                    return ShortcutProcess;
                }
                const sample_t<B> b0 = load<B>(pb);
                // The answer 2 is right only if scaling leaves b as it was. Testing the rounded
                // product against b0 covers b = 0, full opacity and values that round back to
                // themselves; otherwise the scaled value is computed once.
                if (conv<W, B>(mul<W>(conv<B, W>(b0), m_k)) == b0) return 2;
                record(ZeroASingleB);
                return ShortcutOneValue;
            }
        }
        // Reached when a varies or is uniform but neither zero nor full. A zero b adds nothing, so
        // a is the result; b and opacity both full make the union full, which is b.
        if (pb) {
            const sample_t<B> b0 = load<B>(pb);
            if (isZero<B>(b0)) return 1;
            if (b0 == maxOf<B> && m_k == maxOf<W>) return 2;
            // Holds also at full opacity: b k is then computed once from the first sample instead
            // of per sample.
            record(SingleB);
            return pa ? ShortcutOneValue : ShortcutProcess;
        }
        record(m_k == maxOf<W> ? FullOpacity : General);
        return ShortcutProcess;
    }

    void process(void* result, const void* a, const void* b, const SizeT<int>& size, int) const override
    {
        sample_t<R>* r = out<R>(result);
        const sample_t<A>* pa = in<A>(a);
        const sample_t<B>* pb = in<B>(b);
        const int mode = takeRecordedCase();
        if constexpr ((R == -1 || R == -2) && R == A && R == B) {
            // The ZeroA cases stay with the switch below because they need no union and multiply
            // in W, not in P.
            if (enginePathOptions().usesAVX2() && (mode == SingleB || mode == FullOpacity || mode == General)) {
                // Keeps an empty block from reaching the read of pb[0] for the single term.
                if (size.width <= 0 || size.height <= 0) return;
                const UnionTerm term = mode == SingleB ? UnionTerm::Constant
                                       : mode == FullOpacity ? UnionTerm::Whole
                                                             : UnionTerm::Product;
                // The block's second term (SingleB) or the opacity in 16 bits, as the cases below.
                const sample_t<P> k16 = mode == SingleB ? conv<W, P>(mul<W>(conv<B, W>(pb[0]), m_k)) : conv<W, P>(m_k);
                // Scalar counterpart of the row functions' second term, used for the samples they
                // leave. Its three branches must stay in step with theirs, or the right edge of a
                // block would differ from the rest.
                auto second = [&](std::ptrdiff_t i) {
                    return term == UnionTerm::Constant ? k16
                           : term == UnionTerm::Whole  ? conv<B, P>(pb[i])
                                                       : mul<P>(conv<B, P>(pb[i]), k16);
                };
                for (int y = 0; y < size.height; ++y) {
                    const std::ptrdiff_t row = std::ptrdiff_t(y) * 64;
                    if constexpr (R == -1) uniteRow8_AVX2(r + row, pa + row, pb + row, size.width, term, k16);
                    else uniteRow16_AVX2(r + row, pa + row, pb + row, size.width, term, k16);
                    // With width 20 the row function writes samples 0 to 15 and this loop 16 to
                    // 19; below 16 the whole row is done here.
                    for (int x = size.width - size.width % 16; x < size.width; ++x)
                        r[row + x] = conv<P, R>(unite(conv<A, P>(pa[row + x]), second(row + x)));
                }
                return;
            }
        }
        switch (mode) {
        case SingleB: {
            // The product is rounded in W and then widened, while the default case widens first
            // and multiplies in P. For 8-bit W the two can differ in the last bit, so they cannot
            // be merged freely.
            const sample_t<P> bk = conv<W, P>(mul<W>(conv<B, W>(pb[0]), m_k));
            forBlock(size, [&](std::ptrdiff_t i) { r[i] = conv<P, R>(unite(conv<A, P>(pa[i]), bk)); });
            break;
        }
        case FullOpacity:
            forBlock(size, [&](std::ptrdiff_t i) { r[i] = conv<P, R>(unite(conv<A, P>(pa[i]), conv<B, P>(pb[i]))); });
            break;
        case ZeroASingleB: {
            // Uses the same product as the test in shortcut, so this case is left for values that
            // the opacity really changes.
            const sample_t<R> v = conv<W, R>(mul<W>(conv<B, W>(pb[0]), m_k));
            forBlock(size, [&](std::ptrdiff_t i) { r[i] = v; });
            break;
        }
        case ZeroA:
            forBlock(size, [&](std::ptrdiff_t i) { r[i] = conv<W, R>(mul<W>(conv<B, W>(pb[i]), m_k)); });
            break;
        default: {
            // General case: the opacity is brought to P once, and b is scaled per sample before
            // the union.
            const sample_t<P> kP = conv<W, P>(m_k);
            forBlock(size, [&](std::ptrdiff_t i) {
                r[i] = conv<P, R>(unite(conv<A, P>(pa[i]), mul<P>(conv<B, P>(pb[i]), kP)));
            });
            break;
        }
        }
    }

private:
    // x + y - x y: modulo 65536 in 16 bits, step by step in single precision for float.
    static sample_t<P> unite(sample_t<P> x, sample_t<P> y)
    {
        if constexpr (P == TypeFloat) return (x + y) - x * y;
        else return uint16_t(uint32_t(x) + y - mul<P>(x, y));
    }

    // Starts at full opacity, in line with the 1.0 set by the constructor.
    sample_t<W> m_k = maxOf<W>;
};

DataProcessingPtr GetDataProcessing_min(int result, int a, int b)
{
    return tGetDataProcessing<DataProcessing_min>(result, a, b);
}
DataProcessingPtr GetDataProcessing_mul(int result, int a, int b)
{
    return tGetDataProcessing<DataProcessing_mul>(result, a, b);
}
// b names the type of the argument that gets inverted, so swapping the two codes selects a
// different operation.
DataProcessingPtr GetDataProcessing_invert_mul(int result, int a, int b)
{
    return tGetDataProcessing<DataProcessing_invert_mul>(result, a, b);
}
// An opacity other than full has to be set before shortcut is asked, because the recorded case
// depends on it.
DataProcessingPtr GetDataProcessing_alpha_blend(int result, int a, int b)
{
    return tGetDataProcessing<DataProcessing_alpha_blend>(result, a, b);
}
// a is the source and b the mask that selects the samples to copy.
DataProcessingPtr GetDataProcessing_copy_not_zero(int result, int a, int b)
{
    return tGetDataProcessing<DataProcessing_copy_not_zero>(result, a, b);
}

}  // namespace Nemro::DataStorage
