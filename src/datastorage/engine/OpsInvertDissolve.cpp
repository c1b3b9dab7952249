// Invert (r = max - a) and dissolve (a hard mask from a scaled coverage and a threshold that
// depends only on the sample's place in its block, the result tile and a seed).
#include "datastorage/engine/OperationKernels.h"
#include "datastorage/engine/PixelOperations.h"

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

// Threshold of the sample at index x of its block row, r rows from the block's last row
// (inclusive), in result tile t. Signed 32-bit arithmetic that wraps; remainders take the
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

    void process(void* result, const void* a, const Nemro::Detail::SizeT<int>& size, int tile) const override
    {
        sample_t<R>* dst = out<R>(result);
        const sample_t<A>* pa = in<A>(a);
        const int w = size.width, h = size.height;
        for (int y = 0; y < h; ++y) {
            const std::ptrdiff_t row = std::ptrdiff_t(y) * 64;
            const int rowsLeft = h - y;
            for (int x = 0; x < w; ++x) {
                const uint16_t v = scaled(pa[row + x]);
                sample_t<R> res = 0;
                if (v != 0 && v >= dissolveThreshold(seed, tile, x, rowsLeft)) res = maxOf<R>;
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
