// The per-pixel frame of the separable families, whose composite is formed on premultiplied
// values in the working type W (every family but Normal), internal to their .cpp files. A
// family supplies only its premultiplied composite co through a function class F (the
// `internalFunc...` types of SeparableComposites.h) with a static member template
// `co<W>(x1, a1, x2, a2e)`; everything else is shared here:
//
//   0. inverted (CMYK colour channels): x1 and x2 are complemented in their own types before
//      anything else, and the result is complemented in the result type before it is stored
//   1. the four samples converted into W; a2e = a2 at full opacity, else a2 * opacity in W
//   2. a2e = 0: the backdrop colour converted straight from its own type to the result's
//      (a transparent source never changes the backdrop, so a computed block gives what the
//      shortcut's copy of a transparent tile gives, wherever the tile borders fall)
//   3. a1 = 0: the source colour converted straight from its own type to the result's (the
//      source over nothing is the source)
//   4. ao = a1 + a2e - a1 a2e; ao = 0 keeps the backdrop colour
//   5. co >= ao gives the result's maximum; otherwise co * maxW / ao truncated in integer W,
//      co / ao in float W, converted to the result type (float to integer saturates, NaN
//      gives 0)
//
// Steps 2 and 3 give the samples as they are stored, inverted or not (a complement in one
// type and back in another would move them by a unit).
//
// Integer composites are returned as uint32_t and may exceed maxW by rounding (step 5 then
// saturates); a family whose blend term can be -1 relies on the wrap-around of unsigned
// arithmetic giving the exact sum. Every quotient by maxW of a sum of products is formed from
// a 64-bit numerator.
#pragma once

#include <cstdint>

#include "datastorage/blend/BlendFrame.h"
#include "datastorage/blend/PathOptions.h"
#include "datastorage/blend/SeparableRows.h"

namespace Nemro::DataStorage::Blend {

using Kernels::forBlock;
using Kernels::in;
using Kernels::out;

// The composite's type in W: the wide integer sum of rounded terms, or a float.
template <int W>
using co_t = std::conditional_t<W == TypeFloat, float, uint32_t>;

// Rounded product in W of two samples of W, held wide.
template <int W>
inline co_t<W> wmul(co_t<W> a, co_t<W> b)
{
    if constexpr (W == TypeFloat) return a * b;
    else return mul<W>(sample_t<W>(a), sample_t<W>(b));
}

// (n + half) / maxW for a numerator of up to two products of W (64-bit in the 16-bit path).
template <int W>
inline uint32_t wdivRound(uint64_t n)
{
    if constexpr (W == TypeUInt8) return uint32_t((n + 127u) / 255u);
    else return uint32_t((n + 32767u) / 65535u);
}

// The cross terms (1 - a1) P2 + (1 - a2e) P1 of source-over, rounded once in integer W.
template <int W>
inline co_t<W> crossTerms(co_t<W> a1, co_t<W> p1, co_t<W> a2e, co_t<W> p2)
{
    if constexpr (W == TypeFloat) {
        return (1.0f - a1) * p2 + (1.0f - a2e) * p1;
    } else {
        constexpr uint64_t M = maxOf<W>;
        return wdivRound<W>((M - a1) * uint64_t(p2) + (M - a2e) * uint64_t(p1));
    }
}

// The vector rows of a composite F (SeparableRows.h), where it has them: `value` the family.
template <class F>
struct VectorRowsOf {
    static constexpr int value = -1;
};

// The separable blend operation of the function class F (the family's composite) for one mix of
// sample types; the family classes derive from it and add nothing.
template <class F, int R, int X1, int A1, int X2, int A2>
class DataProcessing_combiner_fn : public tBlendFrame<R, X1, A1, X2, A2> {
    using Frame = tBlendFrame<R, X1, A1, X2, A2>;

public:
    static constexpr int W = Frame::W;
    using w_t = co_t<W>;

    void process(void* result, const void* x1, const void* a1, const void* x2, const void* a2,
                 const Nemro::Detail::SizeT<int>& size, int) const override
    {
        if (size.width <= 0 || size.height <= 0) return;
        const bool full = this->workOpacity == maxOf<W>;
        if constexpr (kVectorFamily >= 0) {
            if (vectorRows && !this->invertedSamples) {
                if (full) runRows<true>(result, x1, a1, x2, a2, size);
                else runRows<false>(result, x1, a1, x2, a2, size);
                return;
            }
        }
        if (this->invertedSamples) {
            if (full) run<true, true>(result, x1, a1, x2, a2, size);
            else run<false, true>(result, x1, a1, x2, a2, size);
        } else {
            if (full) run<true, false>(result, x1, a1, x2, a2, size);
            else run<false, false>(result, x1, a1, x2, a2, size);
        }
    }

    // One composited sample (public for the benchmarks' dense loops and the tests).
    template <bool FullOpacity, bool Inverted = false>
    static sample_t<R> pixel(sample_t<X1> cb, sample_t<A1> ab, sample_t<X2> cs, sample_t<A2> as, sample_t<W> q)
    {
        sample_t<W> a2e = conv<A2, W>(as);
        if constexpr (!FullOpacity) a2e = bmul<W>(a2e, q);
        if (isZero<W>(a2e)) return conv<X1, R>(cb);
        const sample_t<W> a1w = conv<A1, W>(ab);
        if (isZero<W>(a1w)) return conv<X2, R>(cs);
        const w_t A = a1w, S = a2e;
        w_t ao;
        if constexpr (W == TypeFloat) ao = (A + S) - A * S;
        else ao = A + S - wmul<W>(A, S);
        if (ao == w_t(0)) return conv<X1, R>(cb);
        if constexpr (Inverted) {
            cb = complement<X1>(cb);
            cs = complement<X2>(cs);
        }
        const w_t co = F::template co<W>(w_t(conv<X1, W>(cb)), A, w_t(conv<X2, W>(cs)), S);
        sample_t<R> r;
        if (co >= ao) {
            r = maxOf<R>;
        } else if constexpr (W == TypeFloat) {
            r = conv<-3, R>(fdivz(co, ao));
        } else {
            // co < ao <= maxW here, so co * maxW stays below 2^32.
            const uint32_t v = co * uint32_t(maxOf<W>) / ao;
            r = conv<W, R>(sample_t<W>(v));
        }
        if constexpr (Inverted) return complement<R>(r);
        else return r;
    }

private:
    static constexpr int kVectorFamily =
        R == TypeUInt8 && X1 == TypeUInt8 && X2 == TypeUInt8 && A2 == TypeUInt8 ? VectorRowsOf<F>::value : -1;
    // Whether the 8-bit blocks go through the vector rows (read when the operation is made).
    bool vectorRows = kVectorFamily >= 0 && blendPathOptions().vectorSeparable8 && SeparableRows::rowsAVX2();

    // Each row through the vector row of the family, the samples it leaves through pixel().
    template <bool FullOpacity>
    void runRows(void* result, const void* x1, const void* a1, const void* x2, const void* a2,
                 const Nemro::Detail::SizeT<int>& size) const
    {
        sample_t<R>* r = out<R>(result);
        const sample_t<X1>* cb = in<X1>(x1);
        const sample_t<A1>* ab = in<A1>(a1);
        const sample_t<X2>* cs = in<X2>(x2);
        const sample_t<A2>* as = in<A2>(a2);
        const sample_t<W> q = this->workOpacity;
        for (std::ptrdiff_t y = 0; y < size.height; ++y) {
            const std::ptrdiff_t o = y * 64;
            std::ptrdiff_t i = SeparableRows::row8(SeparableRows::Family(kVectorFamily), r + o, cb + o, ab + o, cs + o,
                                                   as + o, size.width, q, FullOpacity);
            for (; i < size.width; ++i)
                r[o + i] = pixel<FullOpacity, false>(cb[o + i], ab[o + i], cs[o + i], as[o + i], q);
        }
    }

    template <int T>
    static sample_t<T> complement(sample_t<T> v)
    {
        if constexpr (T == TypeFloat) return 1.0f - v;
        else return sample_t<T>(maxOf<T> - v);
    }

    template <bool FullOpacity, bool Inverted>
    void run(void* result, const void* x1, const void* a1, const void* x2, const void* a2,
             const Nemro::Detail::SizeT<int>& size) const
    {
        sample_t<R>* r = out<R>(result);
        const sample_t<X1>* cb = in<X1>(x1);
        const sample_t<A1>* ab = in<A1>(a1);
        const sample_t<X2>* cs = in<X2>(x2);
        const sample_t<A2>* as = in<A2>(a2);
        const sample_t<W> q = this->workOpacity;
        forBlock(size, [&](std::ptrdiff_t i) {
            r[i] = pixel<FullOpacity, Inverted>(cb[i], ab[i], cs[i], as[i], q);
        });
    }
};

}  // namespace Nemro::DataStorage::Blend
