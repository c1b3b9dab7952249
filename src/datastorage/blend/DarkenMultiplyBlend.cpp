// The Darken and Multiply blends: source-over of one colour channel with B(cb, cs) =
// min(cb, cs) and B(cb, cs) = cb cs, on premultiplied values in the working type, for every
// mix of 8-bit, 16-bit and float channels (81 instantiations each).
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/blend/SeparableBlend.h"

namespace Nemro::DataStorage {

using namespace Blend;

namespace {

// Darken: co = (1 - a1) P2 + (1 - a2e) P1 + min(a1 P2, a2e P1).
//   8-bit W: every term a product of three samples rounded once by 65025 (addend 32258)
//   16-bit W: P1, P2 rounded first; the minimum of the rounded products P2 a1 and P1 a2e
//   float W: single precision, the cross terms summed before the minimum is added
struct DarkenComposite {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        if constexpr (W == -1) {
            const uint32_t ts = (a1 * a2e * x2 + 32258u) / 65025u;
            const uint32_t tb = (a2e * x1 * a1 + 32258u) / 65025u;
            const uint32_t t = ((255u - a2e) * x1 * a1 + (255u - a1) * a2e * x2 + 32258u) / 65025u;
            return t + (ts < tb ? ts : tb);
        } else if constexpr (W == -2) {
            const uint32_t p1 = wmul<W>(x1, a1), p2 = wmul<W>(x2, a2e);
            const uint32_t ts = wmul<W>(p2, a1), tb = wmul<W>(p1, a2e);
            return crossTerms<W>(a1, p1, a2e, p2) + (ts < tb ? ts : tb);
        } else {
            const float p1 = x1 * a1, p2 = x2 * a2e;
            const float ts = a1 * p2, tb = a2e * p1;
            return crossTerms<W>(a1, p1, a2e, p2) + (ts < tb ? ts : tb);
        }
    }
};

// Multiply: co = (1 - a1) P2 + (1 - a2e) P1 + P1 P2, the cross terms rounded once and the
// product of the premultiplied colours on its own.
struct MultiplyComposite {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        const co_t<W> p1 = wmul<W>(x1, a1), p2 = wmul<W>(x2, a2e);
        return crossTerms<W>(a1, p1, a2e, p2) + wmul<W>(p1, p2);
    }
};

}  // namespace

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_darken final : public tSeparableBlend<R, X1, A1, X2, A2, DarkenComposite> {};

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_multiply final : public tSeparableBlend<R, X1, A1, X2, A2, MultiplyComposite> {};

DataProcessingPtr GetDataProcessing_darken(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                           int sourceAlpha)
{
    return tGetBlendProcessing<DataProcessing_darken>(result, backdropColour, backdropAlpha, sourceColour,
                                                      sourceAlpha);
}

DataProcessingPtr GetDataProcessing_multiply(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                             int sourceAlpha)
{
    return tGetBlendProcessing<DataProcessing_multiply>(result, backdropColour, backdropAlpha, sourceColour,
                                                        sourceAlpha);
}

}  // namespace Nemro::DataStorage
