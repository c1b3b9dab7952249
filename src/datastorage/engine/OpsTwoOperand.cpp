// Two-operand operations: minimum, product, inverted product, masked copy and the alpha union.
// W is the wider of the argument types; the result type only enters the final conversion.
#include "datastorage/engine/OperationKernels.h"
#include "datastorage/engine/PixelOperations.h"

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
    if (pa && isZero<A>(load<A>(pa))) return 1;
    if (pb && isZero<B>(load<B>(pb))) return 2;
    if (pa && pb) return BaseDataProcessing::ShortcutOneValue;
    return BaseDataProcessing::ShortcutProcess;
}

}  // namespace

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

template <int R, int A, int B>
class DataProcessing_invert_mul final : public BaseDataProcessing {
    static constexpr int W = wider(A, B);

public:
    int argumentType(int i) const override { return Kernels::typeAt<R, A, B>(i); }
    int shortcut(const void* pa, const void* pb) const override
    {
        if (pa && isZero<A>(load<A>(pa))) return 1;
        if (pb && isZero<B>(load<B>(pb))) return 1;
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
            const sample_t<W> nb = conv<B, W>(sample_t<B>(maxOf<B> - pb[i]));
            r[i] = conv<W, R>(mul<W>(nb, conv<A, W>(pa[i])));
        });
    }
};

template <int R, int A, int B>
class DataProcessing_copy_not_zero final : public BaseDataProcessing {
public:
    int argumentType(int i) const override { return Kernels::typeAt<R, A, B>(i); }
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
            if (!isZero<B>(pb[i])) r[i] = conv<A, R>(pa[i]);
        });
    }
};

// Alpha union r = a + b k - a b k. Computed in P (16-bit for integer W, float for float W);
// the shortcut records which of the cheaper forms the block process runs.
template <int R, int A, int B>
class DataProcessing_alpha_blend final : public BaseDataProcessing, public RecordedCase {
    static constexpr int W = wider(A, B);
    static constexpr int P = W == -3 ? -3 : -2;

    enum Case { General = 0, SingleB = 1, FullOpacity = 2, ZeroASingleB = 3, ZeroA = 4 };

public:
    DataProcessing_alpha_blend() { opacity = 1.0f; }

    void setOpacity(float o) override
    {
        opacity = o;
        m_k = quantizeOpacity<W>(o);
    }
    int argumentType(int i) const override { return Kernels::typeAt<R, A, B>(i); }
    bool testEveryTile() const override { return isZero<W>(m_k) || m_k == maxOf<W>; }

    int shortcut(const void* pa, const void* pb) const override
    {
        if (isZero<W>(m_k)) return 1;
        if (pa) {
            const sample_t<A> a0 = load<A>(pa);
            if (a0 == maxOf<A>) return 1;
            if (isZero<A>(a0)) {
                if (!pb) {
                    record(ZeroA);
                    return ShortcutProcess;
                }
                const sample_t<B> b0 = load<B>(pb);
                if (conv<W, B>(mul<W>(conv<B, W>(b0), m_k)) == b0) return 2;
                record(ZeroASingleB);
                return ShortcutOneValue;
            }
        }
        if (pb) {
            const sample_t<B> b0 = load<B>(pb);
            if (isZero<B>(b0)) return 1;
            if (b0 == maxOf<B> && m_k == maxOf<W>) return 2;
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
        switch (takeRecordedCase()) {
        case SingleB: {
            const sample_t<P> bk = conv<W, P>(mul<W>(conv<B, W>(pb[0]), m_k));
            forBlock(size, [&](std::ptrdiff_t i) { r[i] = conv<P, R>(unite(conv<A, P>(pa[i]), bk)); });
            break;
        }
        case FullOpacity:
            forBlock(size, [&](std::ptrdiff_t i) { r[i] = conv<P, R>(unite(conv<A, P>(pa[i]), conv<B, P>(pb[i]))); });
            break;
        case ZeroASingleB: {
            const sample_t<R> v = conv<W, R>(mul<W>(conv<B, W>(pb[0]), m_k));
            forBlock(size, [&](std::ptrdiff_t i) { r[i] = v; });
            break;
        }
        case ZeroA:
            forBlock(size, [&](std::ptrdiff_t i) { r[i] = conv<W, R>(mul<W>(conv<B, W>(pb[i]), m_k)); });
            break;
        default: {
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
        if constexpr (P == -3) return (x + y) - x * y;
        else return uint16_t(uint32_t(x) + y - mul<P>(x, y));
    }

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
DataProcessingPtr GetDataProcessing_invert_mul(int result, int a, int b)
{
    return tGetDataProcessing<DataProcessing_invert_mul>(result, a, b);
}
DataProcessingPtr GetDataProcessing_alpha_blend(int result, int a, int b)
{
    return tGetDataProcessing<DataProcessing_alpha_blend>(result, a, b);
}
DataProcessingPtr GetDataProcessing_copy_not_zero(int result, int a, int b)
{
    return tGetDataProcessing<DataProcessing_copy_not_zero>(result, a, b);
}

}  // namespace Nemro::DataStorage
