// The frame every blend family is built on (internal to the families' .cpp files): the class
// template over the five sample-type codes with the opacity in the working type, the answer
// of argumentType, the shortcut that every family but Normal uses, the factory that turns
// run-time codes into an instantiation, and the float arithmetic of the kernels.
//
// Working type W: the widest of the backdrop colour, source colour and source alpha types
// (the result's type takes no part). `workOpacity` holds the opacity in W: an integer W gets
// max * opacity rounded half away from zero, a float W the opacity clamped to 0..1; a NaN
// opacity counts as 0.
//
// A family supplies the whole composited sample from the four input samples of a position:
// the frame does not impose the blend-function form, so families whose results are defined
// on premultiplied values compute them as they need.
#pragma once

#include <cstdint>
#include <type_traits>

#include <QtGlobal>

#include "datastorage/engine/BaseDataProcessing.h"
#include "datastorage/engine/OperationKernels.h"
#include "datastorage/engine/SampleArithmetic.h"
#include "datastorage/pixels/Channels.h"

namespace Nemro::DataStorage::Blend {

using namespace Nemro::DataStorage::Samples;

// Float arithmetic of the kernels: single precision, products and quotients followed by
// + 0.0f so that a negative zero never reaches a result.
inline float fmulz(float x, float y) { return x * y + 0.0f; }
inline float fdivz(float x, float y) { return x / y + 0.0f; }

// Rounded product in type T: (x y + h) / M for integers, x y (+0) for float.
template <int T>
inline sample_t<T> bmul(sample_t<T> x, sample_t<T> y)
{
    if constexpr (T == TypeFloat) return fmulz(x, y);
    else return mul<T>(x, y);
}

// Interpolation in type T from b to s by t: b + mul(s - b, t) or b - mul(b - s, t) for
// integers, (s - b) t + b for float.
template <int T>
inline sample_t<T> lerp(sample_t<T> b, sample_t<T> s, sample_t<T> t)
{
    if constexpr (T == TypeFloat) {
        return fmulz(s - b, t) + b;
    } else {
        // Equal to both branches at once (M odd, h = (M - 1) / 2): the numerator is never
        // negative, and the division by the constant needs no branch on the sign of s - b.
        constexpr int64_t M = maxOf<T>, h = (M - 1) / 2;
        return sample_t<T>((int64_t(b) * M + int64_t(t) * (int64_t(s) - int64_t(b)) + h) / M);
    }
}

template <int R, int X1, int A1, int X2, int A2>
class tBlendFrame : public BaseDataProcessing {
    static_assert(X1 == A1, "backdrop colour and backdrop alpha share one type");

public:
    static constexpr int W = wider(X1, X2, A2);
    using work_t = sample_t<W>;

    tBlendFrame() { opacity = 1.0f; }

    void setOpacity(float k) override
    {
        opacity = k;
        workOpacity = quantizeOpacity<W>(k);
    }
    int argumentType(int i) const override { return Kernels::typeAt<R, X1, A1, X2, A2>(i); }
    bool testEveryTile() const override { return isZero<W>(workOpacity); }

    // The shortcut of every family but Normal: opacity 0 or a transparent source keeps the
    // backdrop colour; four single values give one computed pixel.
    int shortcut(const void* x1, const void* a1, const void* x2, const void* a2) const override
    {
        if (isZero<W>(workOpacity)) return 1;
        if (a2 && isZero<A2>(load<A2>(a2))) return 1;
        if (x1 && a1 && x2 && a2) return ShortcutOneValue;
        return ShortcutProcess;
    }

    work_t workOpacity = maxOf<W>;
};

// The factory of a family template F<R, X1, A1, X2, A2> (X1 = A1).
template <template <int, int, int, int, int> class F>
DataProcessingPtr tGetBlendProcessing(int r, int x1, int a1, int x2, int a2)
{
    if (x1 != a1) {
        qFatal("Assert x1 channelType same as a1 channelType\n");
        return {};  // should the fatal report return
    }
    using Dispatch::isProcessedType;
    if (!isProcessedType(r) || !isProcessedType(x1) || !isProcessedType(x2) || !isProcessedType(a2)) {
        qCritical("( %d, %d, %d ) unsupported parameters type\n", r, x1, x2);
        return {};
    }
    return Dispatch::withTypeCode(r, [&](auto R) {
        return Dispatch::withTypeCode(x1, [&](auto X) {
            return Dispatch::withTypeCode(x2, [&](auto S) {
                return Dispatch::withTypeCode(a2, [&](auto A) {
                    return Dispatch::makeOperation<F<R(), X(), X(), S(), A()>>();
                });
            });
        });
    });
}

}  // namespace Nemro::DataStorage::Blend
