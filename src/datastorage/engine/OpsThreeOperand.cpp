// Three-operand operations: the product r = a b c / max^2 and the interpolation
// r = a + (b - a) (c k).
#include "datastorage/engine/OperationKernels.h"
#include "datastorage/engine/PixelOperations.h"

namespace Nemro::DataStorage {

using namespace Samples;
using Kernels::forBlock;
using Kernels::in;
using Kernels::out;
using Nemro::Detail::SizeT;

template <int R, int A, int B, int C>
class DataProcessing_mul3 final : public BaseDataProcessing {
    static constexpr int W = wider(A, B, C);

public:
    int argumentType(int i) const override { return Kernels::typeAt<R, A, B, C>(i); }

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
        if constexpr (W == -1) {
            // One rounding for the whole product; 32258 (not half of 65025) is the rounding term.
            return uint8_t((uint32_t(x) * y * z + 32258u) / 65025u);
        } else if constexpr (W == -2) {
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
    if constexpr (T == -1) {
        return uint8_t((255 * int32_t(a) + (int32_t(b) - int32_t(a)) * int32_t(w) + 127) / 255);
    } else if constexpr (T == -2) {
        if (b > a) return uint16_t(a + (uint32_t(b - a) * w + 32767u) / 65535u);
        return uint16_t(a - (uint32_t(a - b) * w + 32767u) / 65535u);
    } else {
        return (b - a) * w + a;
    }
}

}  // namespace

// K is the widest of the arguments (the opacity's and the general computation's type), T the
// wider of a and b (full opacity and constant weight).
template <int R, int A, int B, int C>
class DataProcessing_ipol3 final : public BaseDataProcessing, public RecordedCase {
    static constexpr int K = wider(A, B, C);
    static constexpr int T = wider(A, B);

    enum Mode { General = 0, FullOpacity = 1, ConstantWeight = 2 };

public:
    DataProcessing_ipol3() { opacity = 1.0f; }

    void setOpacity(float k) override
    {
        opacity = k;
        m_typedOpacity = quantizeOpacity<K>(k);
    }
    int argumentType(int i) const override { return Kernels::typeAt<R, A, B, C>(i); }
    bool testEveryTile() const override { return isZero<K>(m_typedOpacity) || m_typedOpacity == maxOf<K>; }

    int shortcut(const void* pa, const void* pb, const void* pc) const override
    {
        if (isZero<K>(m_typedOpacity)) return 1;
        if (pc) {
            const sample_t<C> c = load<C>(pc);
            if (isZero<C>(c)) return 1;
            if (c == maxOf<C> && m_typedOpacity == maxOf<K>) return 2;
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
        switch (takeRecordedCase()) {
        case FullOpacity:
            forBlock(size, [&](std::ptrdiff_t i) {
                r[i] = conv<T, R>(lerp<T>(conv<A, T>(pa[i]), conv<B, T>(pb[i]), conv<C, T>(pc[i])));
            });
            break;
        case ConstantWeight: {
            if (size.width <= 0 || size.height <= 0) break;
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

DataProcessingPtr GetDataProcessing_mul(int result, int a, int b, int c)
{
    return tGetDataProcessing4<DataProcessing_mul3>(result, a, b, c);
}

DataProcessingPtr GetDataProcessing_ipol3(int result, int a, int b, int c)
{
    return tGetDataProcessing4<DataProcessing_ipol3>(result, a, b, c);
}

}  // namespace Nemro::DataStorage
