// Five-operand interpolation: two colour-and-alpha pairs mixed under a mask and an opacity,
// premultiplied, interpolated and divided by the interpolated alpha. Writes the colour only.
#include "datastorage/engine/OperationKernels.h"
#include "datastorage/engine/PixelOperations.h"

namespace Nemro::DataStorage {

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
