// The Normal blend: source-over compositing of one colour channel, for every mix of 8-bit,
// 16-bit and float channels (81 instantiations).
//
// Types per instantiation (X backdrop colour and alpha, S source colour, A source alpha):
//   W  working type, the widest of X, S and A (the opacity and the alpha products live in it)
//   C  colour type, the wider of X and S (the opaque-backdrop interpolations of cases 3, 4)
//   G  compositing type, 16-bit when W is 8-bit, else W (the general source-over)
// The shortcut test picks one of six cases for the next block and records it; the block
// process runs that case and forgets it, so a block without a shortcut test runs case 0.
//   0 General                        a = sa * q in G, source-over in G
//   1 UniformSourceAlpha             a = sa0 * q in W once per block, source-over in G
//   2 GeneralFullOpacity             a = sa, source-over in G
//   3 OpaqueBackdropFullOpacity      interpolation in C from cb to cs by sa
//   4 OpaqueBackdropUniformSource    interpolation in C by sa0 * q (in W) once per block
//   5 OpaqueBackdrop                 interpolation in W by sa * q per sample
// The special cases evaluate the same formula in their own arithmetic, so their results may
// differ from case 0 by a unit of the type they compute in.
#include <algorithm>

#include "datastorage/blend/BlendFrame.h"
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/blend/NormalBlendRows.h"
#include "datastorage/blend/NormalBlendRows16.h"
#include "datastorage/blend/NormalBlendRowsFloat.h"
#include "datastorage/blend/PathOptions.h"

namespace Nemro::DataStorage {

using namespace Blend;
using Kernels::forBlock;
using Kernels::in;
using Kernels::out;
using Nemro::Detail::SizeT;

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_blend final : public tBlendFrame<R, X1, A1, X2, A2>, public RecordedCase {
    using Frame = tBlendFrame<R, X1, A1, X2, A2>;
    static constexpr int X = X1;
    static constexpr int S = X2;
    static constexpr int A = A2;
    static constexpr int W = Frame::W;
    static constexpr int C = wider(X, S);
    static constexpr int G = W == TypeUInt8 ? TypeUInt16 : W;
    using Frame::workOpacity;

public:
    enum Case {
        General = 0,
        UniformSourceAlpha = 1,
        GeneralFullOpacity = 2,
        OpaqueBackdropFullOpacity = 3,
        OpaqueBackdropUniformSourceAlpha = 4,
        OpaqueBackdrop = 5,
    };

    DataProcessing_blend()
    {
        const BlendPathOptions options = blendPathOptions();
        vectorRows = ((allBytes && options.vectorNormal8) || (allWords && options.vectorNormal16) ||
                      (allFloats && options.vectorNormalFloat)) &&
                     NormalBlendRows::normalRowsAVX2();
    }

    int blendCase() const { return recordedCase(); }

    bool testEveryTile() const override { return isZero<W>(workOpacity) || workOpacity == maxOf<W>; }

    int shortcut(const void* x1, const void* a1, const void* x2, const void* a2) const override
    {
        const bool qFull = workOpacity == maxOf<W>;
        if (isZero<W>(workOpacity)) return 1;
        const bool abZero = a1 && isZero<X>(load<X>(a1));
        const bool abFull = a1 && load<X>(a1) == maxOf<X>;
        const bool asZero = a2 && isZero<A>(load<A>(a2));
        const bool asFull = a2 && load<A>(a2) == maxOf<A>;
        if (abZero) return 3;
        if (abFull) {
            if (!a2) {
                this->record(qFull ? OpaqueBackdropFullOpacity : OpaqueBackdrop);
                return BaseDataProcessing::ShortcutProcess;
            }
            if (asZero) return 1;
            if (asFull && qFull) return 3;
            this->record(OpaqueBackdropUniformSourceAlpha);
            return x1 && x2 ? BaseDataProcessing::ShortcutOneValue : BaseDataProcessing::ShortcutProcess;
        }
        if (a2) {
            if (asZero) return 1;
            if (asFull && qFull) return 3;
            this->record(UniformSourceAlpha);
            return x1 && a1 && x2 ? BaseDataProcessing::ShortcutOneValue : BaseDataProcessing::ShortcutProcess;
        }
        this->record(qFull ? GeneralFullOpacity : General);
        return BaseDataProcessing::ShortcutProcess;
    }

    void process(void* result, const void* x1, const void* a1, const void* x2, const void* a2,
                 const SizeT<int>& size, int) const override
    {
        sample_t<R>* r = out<R>(result);
        const sample_t<X>* cb = in<X>(x1);
        const sample_t<X>* ab = in<X>(a1);
        const sample_t<S>* cs = in<S>(x2);
        const sample_t<A>* as = in<A>(a2);
        const sample_t<W> q = workOpacity;
        const int c = this->takeRecordedCase();
        if (size.width <= 0 || size.height <= 0) return;

        if constexpr (allBytes) {
            if (vectorRows) {
                processRows(c, r, cb, ab, cs, as, size);
                return;
            }
        } else if constexpr (allWords) {
            if (vectorRows) {
                processRows16(c, r, cb, ab, cs, as, size);
                return;
            }
        } else if constexpr (allFloats) {
            if (vectorRows) {
                processRowsFloat(c, r, cb, ab, cs, as, size);
                return;
            }
        }
        switch (c) {
        case UniformSourceAlpha: {
            const sample_t<G> a = conv<W, G>(bmul<W>(conv<A, W>(as[0]), q));
            const OverFactor f(a);
            forBlock(size, [&](std::ptrdiff_t i) { r[i] = over(cb[i], ab[i], cs[i], f); });
            break;
        }
        case GeneralFullOpacity:
            forBlock(size, [&](std::ptrdiff_t i) { r[i] = over(cb[i], ab[i], cs[i], OverFactor(conv<A, G>(as[i]))); });
            break;
        case OpaqueBackdropFullOpacity:
            forBlock(size, [&](std::ptrdiff_t i) {
                r[i] = conv<C, R>(lerp<C>(conv<X, C>(cb[i]), conv<S, C>(cs[i]), conv<A, C>(as[i])));
            });
            break;
        case OpaqueBackdropUniformSourceAlpha: {
            const sample_t<C> t = conv<W, C>(bmul<W>(conv<A, W>(as[0]), q));
            forBlock(size, [&](std::ptrdiff_t i) {
                r[i] = conv<C, R>(lerp<C>(conv<X, C>(cb[i]), conv<S, C>(cs[i]), t));
            });
            break;
        }
        case OpaqueBackdrop:
            forBlock(size, [&](std::ptrdiff_t i) {
                const sample_t<W> t = bmul<W>(conv<A, W>(as[i]), q);
                r[i] = conv<W, R>(lerp<W>(conv<X, W>(cb[i]), conv<S, W>(cs[i]), t));
            });
            break;
        default: {
            const sample_t<G> qG = conv<W, G>(q);
            forBlock(size, [&](std::ptrdiff_t i) {
                r[i] = over(cb[i], ab[i], cs[i], OverFactor(bmul<G>(conv<A, G>(as[i]), qG)));
            });
            break;
        }
        }
    }

private:
    static constexpr bool allBytes =
        R == TypeUInt8 && X == TypeUInt8 && S == TypeUInt8 && (A == TypeUInt8 || A == TypeUInt16);
    static constexpr bool allWords =
        R == TypeUInt16 && X == TypeUInt16 && S == TypeUInt16 && A == TypeUInt16;
    // Float colours (result, backdrop, source) under a source alpha of any type: W, G and C are
    // float.
    static constexpr bool allFloats = R == TypeFloat && X == TypeFloat && S == TypeFloat;
    // Whether the 8-bit, 16-bit or float blocks go through the vector rows (read when the
    // operation is made).
    bool vectorRows = false;

    // The runs of a block for the 16-bit and float rows: a full-width block is one run of 64 h
    // samples, a narrower one a run a row (rows 64 samples apart); run(offset, samples).
    template <typename Run>
    static void eachRun(const SizeT<int>& size, Run&& run)
    {
        if (size.width == 64) {
            run(std::ptrdiff_t(0), 64 * size.height);
            return;
        }
        for (std::ptrdiff_t y = 0; y < size.height; ++y) run(y * 64, size.width);
    }

    // The block through the float vector row of its case; the same bits as the switch of
    // process(), the uniform alphas formed here as it forms them. A full-width block is one run
    // of 64 h samples.
    void processRowsFloat(int c, float* r, const float* cb, const float* ab, const float* cs, const sample_t<A>* as,
                          const SizeT<int>& size) const
    {
        using namespace NormalBlendRowsFloat;
        const float q = workOpacity;
        eachRun(size, [&](std::ptrdiff_t o, int n) {
            switch (c) {
            case UniformSourceAlpha:
                overRowUniform(r + o, cb + o, ab + o, cs + o, n, bmul<W>(conv<A, W>(as[0]), q));
                break;
            case GeneralFullOpacity:
                overRow(r + o, cb + o, ab + o, cs + o, as + o, n, q, false);
                break;
            case OpaqueBackdropFullOpacity:
                lerpRow(r + o, cb + o, cs + o, as + o, n, q, false);
                break;
            case OpaqueBackdropUniformSourceAlpha:
                lerpRowUniform(r + o, cb + o, cs + o, n, bmul<W>(conv<A, W>(as[0]), q));
                break;
            case OpaqueBackdrop:
                lerpRow(r + o, cb + o, cs + o, as + o, n, q, true);
                break;
            default:
                overRow(r + o, cb + o, ab + o, cs + o, as + o, n, q, true);
                break;
            }
        });
    }

    // The block through the 16-bit vector row of its case; the same bits as the switch of
    // process() (every type 16-bit: W, G and C are too). A full-width block is one run of 64 h
    // samples.
    void processRows16(int c, uint16_t* r, const uint16_t* cb, const uint16_t* ab, const uint16_t* cs,
                       const uint16_t* as, const SizeT<int>& size) const
    {
        using namespace NormalBlendRows16;
        const uint16_t q = workOpacity;
        eachRun(size, [&](std::ptrdiff_t o, int n) {
            switch (c) {
            case UniformSourceAlpha:
                overRowUniform(r + o, cb + o, ab + o, cs + o, n, mul<TypeUInt16>(as[0], q));
                break;
            case GeneralFullOpacity:
                overRow(r + o, cb + o, ab + o, cs + o, as + o, n, 65535);
                break;
            case OpaqueBackdropFullOpacity:
                lerpRow(r + o, cb + o, cs + o, as + o, n, 65535);
                break;
            case OpaqueBackdropUniformSourceAlpha:
                lerpRowUniform(r + o, cb + o, cs + o, n, mul<TypeUInt16>(as[0], q));
                break;
            case OpaqueBackdrop:
                lerpRow(r + o, cb + o, cs + o, as + o, n, q);
                break;
            default:
                overRow(r + o, cb + o, ab + o, cs + o, as + o, n, q);
                break;
            }
        });
    }

    // Each row of the block through the vector row of its case, the samples it leaves through
    // the plain loop's arithmetic; the same bits as the switch of process(). The source alpha
    // is 8-bit or 16-bit (a brush's mask track); with a 16-bit alpha the working type is 16-bit
    // and the opaque backdrop's interpolation at an opacity below 1 runs in it, on the plain loop.
    void processRows(int c, sample_t<R>* r, const sample_t<X>* cb, const sample_t<X>* ab, const sample_t<S>* cs,
                     const sample_t<A>* as, const SizeT<int>& size) const
    {
        using namespace NormalBlendRows;
        const sample_t<W> q = workOpacity;
        const std::ptrdiff_t rows = size.height, n = size.width;
        for (std::ptrdiff_t y = 0; y < rows; ++y) {
            const std::ptrdiff_t o = y * 64;
            uint8_t* ro = r + o;
            const uint8_t *cbo = cb + o, *abo = ab + o, *cso = cs + o;
            const sample_t<A>* aso = as + o;
            std::ptrdiff_t i = 0;
            switch (c) {
            case UniformSourceAlpha: {
                const sample_t<G> a = conv<W, G>(bmul<W>(conv<A, W>(as[0]), q));
                const OverFactor f(a);
                i = overRowUniform(ro, cbo, abo, cso, int(n), a);
                for (; i < n; ++i) ro[i] = over(cbo[i], abo[i], cso[i], f);
                break;
            }
            case GeneralFullOpacity:
                if constexpr (A == TypeUInt8) i = overRow(ro, cbo, abo, cso, aso, int(n), 65535);
                else i = overRowAlpha16(ro, cbo, abo, cso, aso, int(n), 65535);
                for (; i < n; ++i) ro[i] = over(cbo[i], abo[i], cso[i], OverFactor(conv<A, G>(aso[i])));
                break;
            case OpaqueBackdropFullOpacity:
                if constexpr (A == TypeUInt8) i = lerpRow(ro, cbo, cso, aso, int(n), 255);
                else i = lerpRowAlpha16(ro, cbo, cso, aso, int(n));
                for (; i < n; ++i)
                    ro[i] = conv<C, R>(lerp<C>(conv<X, C>(cbo[i]), conv<S, C>(cso[i]), conv<A, C>(aso[i])));
                break;
            case OpaqueBackdropUniformSourceAlpha: {
                const sample_t<C> t = conv<W, C>(bmul<W>(conv<A, W>(as[0]), q));
                i = lerpRowUniform(ro, cbo, cso, int(n), t);
                for (; i < n; ++i) ro[i] = conv<C, R>(lerp<C>(conv<X, C>(cbo[i]), conv<S, C>(cso[i]), t));
                break;
            }
            case OpaqueBackdrop:
                if constexpr (A == TypeUInt8) i = lerpRow(ro, cbo, cso, aso, int(n), q);
                for (; i < n; ++i) {
                    const sample_t<W> t = bmul<W>(conv<A, W>(aso[i]), q);
                    ro[i] = conv<W, R>(lerp<W>(conv<X, W>(cbo[i]), conv<S, W>(cso[i]), t));
                }
                break;
            default: {
                const sample_t<G> qG = conv<W, G>(q);
                if constexpr (A == TypeUInt8) i = overRow(ro, cbo, abo, cso, aso, int(n), qG);
                else i = overRowAlpha16(ro, cbo, abo, cso, aso, int(n), qG);
                for (; i < n; ++i) ro[i] = over(cbo[i], abo[i], cso[i], OverFactor(bmul<G>(conv<A, G>(aso[i]), qG)));
                break;
            }
            }
        }
    }

    // The opacity-scaled source alpha of the source-over, with 1 - a for float G.
    struct OverFactor {
        explicit OverFactor(sample_t<G> v) : a(v)
        {
            if constexpr (G == TypeFloat) oneMinusA = 1.0f - v;
        }
        sample_t<G> a;
        float oneMinusA = 0.0f;
    };

    // Source-over in G. A transparent source (a = 0) and the union alpha 0 keep the backdrop
    // colour, converted straight from its own type to the result's, as the shortcut's copy of
    // a transparent source tile does; a source over a transparent backdrop (ab = 0) is the
    // source colour converted straight to the result's type, as the shortcut's copy of the
    // source over a transparent backdrop tile is. Always inlined: as a call the plain 16-bit
    // loop runs at half the speed.
    [[gnu::always_inline]] static sample_t<R> over(sample_t<X> cb, sample_t<X> ab, sample_t<S> cs, const OverFactor& f)
    {
        if constexpr (G == TypeUInt16) {
            // Branch-free, so that the block loops vectorise: both outcomes are computed and
            // one is chosen.
            const uint32_t a = f.a;
            const uint32_t AB = conv<X, -2>(ab);
            const uint32_t ar = (a + AB - mul<-2>(uint16_t(a), uint16_t(AB))) & 0xFFFFu;
            const uint32_t CB = conv<X, -2>(cb), CS = conv<S, -2>(cs);
            const uint32_t num = uint32_t(mul<-2>(mul<-2>(uint16_t(AB), uint16_t(CB)), uint16_t(65535u - a))) +
                                 mul<-2>(uint16_t(CS), uint16_t(a));
            // The truncated quotient num * 65535 / ar: the numerator is below 2^48 and exact in
            // double precision, and the rounded double quotient lies closer to the true one
            // (error below 2^-36) than any non-integral quotient of a divisor below 2^16 lies to
            // an integer (at least 2^-16), so truncating it is exact.
            const double qd = std::min(double(num) * 65535.0 / double(ar + uint32_t(ar == 0)), 65535.0);
            const sample_t<R> blended = conv<-2, R>(uint16_t(int32_t(qd)));
            const sample_t<R> kept = conv<X, R>(cb);
            const sample_t<R> source = conv<S, R>(cs);
            return ((a == 0) | (ar == 0)) ? kept : (AB == 0 ? source : blended);
        } else {
            if (isZero<G>(f.a)) return conv<X, R>(cb);
            if (isZero<X>(ab)) return conv<S, R>(cs);
            const float a = f.a;
            const float fab = conv<X, -3>(ab);
            const float ar = (fab + a) - fmulz(fab, a);
            if (ar == 0.0f) return conv<X, R>(cb);
            const float fcb = conv<X, -3>(cb), fcs = conv<S, -3>(cs);
            return conv<-3, R>(fdivz(fmulz(fmulz(fcb, fab), f.oneMinusA) + fmulz(a, fcs), ar));
        }
    }
};

DataProcessingPtr GetDataProcessing_blend(int result, int backdropColour, int backdropAlpha, int sourceColour,
                                          int sourceAlpha)
{
    return tGetBlendProcessing<DataProcessing_blend>(result, backdropColour, backdropAlpha, sourceColour,
                                                     sourceAlpha);
}

}  // namespace Nemro::DataStorage
