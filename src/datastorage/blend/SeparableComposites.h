// The premultiplied composites of the separable families built on SeparableBlend.h (internal
// to the families' .cpp files and their benchmark). Arguments in W: x1, a1 the backdrop colour
// and alpha, x2 the source colour, a2e the source alpha times the opacity.
#pragma once

#include <cmath>

#include "datastorage/blend/SeparableBlend.h"

namespace Nemro::DataStorage::Blend {

// Darken: co = (1 - a1) P2 + (1 - a2e) P1 + min(a1 P2, a2e P1).
//   8-bit W: every term a product of three samples rounded once by 65025 (addend 32258)
//   16-bit W: P1, P2 rounded first; the minimum of the rounded products P2 a1 and P1 a2e
//   float W: single precision, the cross terms summed before the minimum is added
struct internalFuncDarken {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        if constexpr (W == TypeUInt8) {
            const uint32_t ts = (a1 * a2e * x2 + 32258u) / 65025u;
            const uint32_t tb = (a2e * x1 * a1 + 32258u) / 65025u;
            const uint32_t t = ((255u - a2e) * x1 * a1 + (255u - a1) * a2e * x2 + 32258u) / 65025u;
            return t + (ts < tb ? ts : tb);
        } else if constexpr (W == TypeUInt16) {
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
struct internalFuncMultiply {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        const co_t<W> p1 = wmul<W>(x1, a1), p2 = wmul<W>(x2, a2e);
        return crossTerms<W>(a1, p1, a2e, p2) + wmul<W>(p1, p2);
    }
};

// Lighten: co = (1 - a1) P2 + (1 - a2e) P1 + max(a1 P2, a2e P1), rounded as Darken's
// composite (8-bit W: triple products by 65025 with the addend 32258; 16-bit W: P1, P2
// first, the cross terms once; float W: the cross terms summed before the maximum).
struct internalFuncLighten {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        if constexpr (W == TypeUInt8) {
            const uint32_t tb = (a2e * a1 * x1 + 32258u) / 65025u;
            const uint32_t ts = (a2e * a1 * x2 + 32258u) / 65025u;
            const uint32_t t = ((255u - a2e) * x1 * a1 + (255u - a1) * a2e * x2 + 32258u) / 65025u;
            return t + (ts > tb ? ts : tb);
        } else if constexpr (W == TypeUInt16) {
            const uint32_t p1 = wmul<W>(x1, a1), p2 = wmul<W>(x2, a2e);
            const uint32_t tb = wmul<W>(p1, a2e), ts = wmul<W>(p2, a1);
            return crossTerms<W>(a1, p1, a2e, p2) + (ts > tb ? ts : tb);
        } else {
            const float p1 = x1 * a1, p2 = x2 * a2e;
            const float tb = a2e * p1, ts = a1 * p2;
            return crossTerms<W>(a1, p1, a2e, p2) + (ts > tb ? ts : tb);
        }
    }
};

// Screen: the screen of the premultiplied colours, co = P1 + P2 - P1 P2.
struct internalFuncScreen {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        const co_t<W> p = wmul<W>(a2e, x2), q = wmul<W>(a1, x1);
        return (p + q) - wmul<W>(p, q);
    }
};

// The families whose blend value B(x1, x2) is formed on the colours alone and weighted by both
// alphas: co = (1 - a2e) P1 + (1 - a1) P2 + a1 a2e B.
//   8-bit W: the cross terms and the blend term are each a sum of triple products rounded
//            once by 65025 with the addend 32258
//   16-bit W: P1, P2 rounded first, the cross terms once; the blend term rounded after each
//            of its two products (B a1, then a2e)
//   float W: the cross terms summed, then (B a1) a2e added
// Fn supplies `b<W>(x1, x2)`.
template <class Fn>
struct BlendValueComposite {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        const co_t<W> b = Fn::template b<W>(x1, x2);
        if constexpr (W == TypeUInt8) {
            const uint32_t t = ((255u - a2e) * a1 * x1 + (255u - a1) * a2e * x2 + 32258u) / 65025u;
            return t + (b * a2e * a1 + 32258u) / 65025u;
        } else if constexpr (W == TypeUInt16) {
            const uint32_t p1 = wmul<W>(x1, a1), p2 = wmul<W>(x2, a2e);
            return crossTerms<W>(a1, p1, a2e, p2) + wmul<W>(wmul<W>(b, a1), a2e);
        } else {
            return crossTerms<W>(a1, x1 * a1, a2e, x2 * a2e) + (b * a1) * a2e;
        }
    }
};

// Subtract: B = max(x1 - x2, 0).
struct SubtractValue {
    template <int W>
    static co_t<W> b(co_t<W> x1, co_t<W> x2)
    {
        return x1 > x2 ? co_t<W>(x1 - x2) : co_t<W>(0);
    }
};
using internalFuncSubtract = BlendValueComposite<SubtractValue>;

// Divide: B = 1 when x1 >= x2, else x1 / x2 (truncated in integer W). In float W a source
// colour that is not above 0 counts as 0 (B = 1), and a quotient that overflows (a negative
// backdrop over a denormal source) counts as 0, so no divisor gives an infinity or a NaN.
struct DivideValue {
    template <int W>
    static co_t<W> b(co_t<W> x1, co_t<W> x2)
    {
        if constexpr (W == TypeFloat) {
            if (!(x1 < x2) || !(x2 > 0.0f)) return 1.0f;
            const float q = x1 / x2;
            return std::isfinite(q) ? q : 0.0f;
        } else {
            constexpr uint32_t M = maxOf<W>;
            return x1 >= x2 ? M : x1 * M / x2;
        }
    }
};
using internalFuncDivide = BlendValueComposite<DivideValue>;

// Linear Dodge: B = min(x1 + x2, 1); in float the sum is clamped to 0..1 exactly (sums above 1
// give 1, sums below 0 give 0, everything between, tiny sums included, stays as it is).
struct PlusValue {
    template <int W>
    static co_t<W> b(co_t<W> x1, co_t<W> x2)
    {
        if constexpr (W == TypeFloat) {
            const float s = x1 + x2;
            return s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
        } else {
            constexpr uint32_t M = maxOf<W>;
            const uint32_t s = x1 + x2;
            return s < M ? s : M;
        }
    }
};
using internalFuncPlus = BlendValueComposite<PlusValue>;

// Difference: with the premultiplied colours S = x2 a2e and D = x1 a1 (each rounded in integer
// W), co = S + D - 2 min(S a1, D a2e).
struct internalFuncDifference {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        const co_t<W> sc = wmul<W>(x2, a2e), bc = wmul<W>(x1, a1);
        const co_t<W> ts = wmul<W>(sc, a1), tb = wmul<W>(bc, a2e);
        const co_t<W> m = ts < tb ? ts : tb;
        if constexpr (W == TypeFloat) return (sc + bc) - 2.0f * m;
        else return sc + bc - 2u * m;
    }
};

// Exclusion: the cross terms plus a1 P2 + a2e P1 - 2 P1 P2; in integer W each single product
// is rounded and the doubled product is formed whole (64-bit in 16-bit W) and truncated once.
struct internalFuncExclusion {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        const co_t<W> p1 = wmul<W>(x1, a1), p2 = wmul<W>(x2, a2e);
        if constexpr (W == TypeFloat) {
            const float s = a1 * p2 + a2e * p1;
            return crossTerms<W>(a1, p1, a2e, p2) + ((p2 * -2.0f) * p1 + s);
        } else {
            const uint32_t d = uint32_t(2u * uint64_t(p1) * p2 / maxOf<W>);
            return crossTerms<W>(a1, p1, a2e, p2) + (wmul<W>(a1, p2) + wmul<W>(a2e, p1) - d);
        }
    }
};

// Overlay (SourceTest false: the branch follows the backdrop) and Hard Light (SourceTest true:
// the branch follows the source). With (c, a) the tested layer's premultiplied colour and
// alpha and (c', a') the other's: 2c <= a (the tie included) gives 2 c c', otherwise
// a a' - 2 (a - c)(a' - c'). The integer term can be -1; the cross terms are then at least 1
// and the unsigned sum is exact.
template <bool SourceTest>
struct LightComposite {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        const co_t<W> p1 = wmul<W>(x1, a1), p2 = wmul<W>(x2, a2e);
        const co_t<W> c = SourceTest ? p2 : p1, a = SourceTest ? a2e : a1;
        const co_t<W> t = crossTerms<W>(a1, p1, a2e, p2);
        if constexpr (W == TypeFloat) {
            float b;
            if (a >= c + c) {
                const float m = p1 * p2;
                b = m + m;
            } else {
                b = a1 * a2e - 2.0f * ((a2e - p2) * (a1 - p1));
            }
            return t + b;
        } else {
            if (2u * c <= a) return t + 2u * wmul<W>(p1, p2);
            return t + wmul<W>(a1, a2e) - 2u * wmul<W>(a1 - p1, a2e - p2);
        }
    }
};
using internalFuncOverlay = LightComposite<false>;
using internalFuncHardLight = LightComposite<true>;

// Soft Light: the premultiplied soft-light operator evaluated in single precision for every
// working type (integer samples enter times the float nearest 1/255 or 1/65535), with m the
// backdrop colour as stored in place of P1 / a1:
//   Sa >= 2 Sca:      T = ((1 - m)(2 Sca - Sa) + Sa) Dca
//   Da >= 4 Dca:      T = Dca Sa + (7m + (m - 1)(4m + 1) 4m)(2 Sca - Sa) Da
//   otherwise:        T = Dca Sa + (2 Sca - Sa) Da (sqrt(m) - m)
//   C = ((1 - Da) Sca + Dca (1 - Sa)) + T
// In integer W the composite is C * maxW rounded half away from zero (saturated).
struct internalFuncSoftLight {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        float m, da, sc, sa;
        if constexpr (W == TypeFloat) {
            m = x1, da = a1, sc = x2, sa = a2e;
        } else {
            constexpr float k = W == TypeUInt8 ? kInv255 : kInv65535;
            m = float(x1) * k, da = float(a1) * k, sc = float(x2) * k, sa = float(a2e) * k;
        }
        const float dca = m * da, sca = sc * sa, s2 = sca + sca;
        float t;
        if (sa >= s2) {
            t = ((1.0f - m) * (s2 - sa) + sa) * dca;
        } else {
            const float p = dca * sa, u = (s2 - sa) * da;
            if (da >= dca * 4.0f) {
                const float n = m * 4.0f;
                t = p + (m * 7.0f + (m - 1.0f) * ((n + 1.0f) * n)) * u;
            } else {
                t = p + u * (std::sqrt(m) - m);
            }
        }
        const float c = ((1.0f - da) * sca + dca * (1.0f - sa)) + t;
        if constexpr (W == TypeFloat) return c;
        else return roundSaturate<uint32_t>(c * float(maxOf<W>), maxOf<W>);
    }
};

// Colour Burn: B = 1 - min(1, (1 - x1) / x2) on the colours, co = (1 - a2e) P1 + (1 - a1) P2 +
// m B with m = a1 a2e. A zero premultiplied source gives B = 1 for a backdrop at full value
// (P1 = a1) and 0 otherwise. In integer W the quotient is rounded (half the divisor added) and
// clamped to maxW, the cross terms share one rounding.
struct internalFuncColorBurn {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        const co_t<W> m = wmul<W>(a1, a2e), p1 = wmul<W>(x1, a1), p2 = wmul<W>(x2, a2e);
        if constexpr (W == TypeFloat) {
            if (!(p2 == 0.0f)) {
                const float q = (1.0f - x1) / x2;
                const float c = q > 1.0f ? 1.0f : q;
                const float s = crossTerms<W>(a1, p1, a2e, p2) + m;
                return s - c * m;
            }
            const float co = (1.0f - a2e) * p1;
            return p1 == a1 ? co + m : co;
        } else {
            constexpr uint32_t M = maxOf<W>;
            if (p2 != 0) {
                const uint32_t q = (x2 / 2u + (M - x1) * M) / x2;
                const uint32_t c = q < M ? q : M;
                return crossTerms<W>(a1, p1, a2e, p2) + m - wmul<W>(c, m);
            }
            const uint32_t co = wmul<W>(M - a2e, p1);
            return p1 == a1 ? co + m : co;
        }
    }
};

// Colour Dodge: B = min(1, x1 / (1 - x2)) on the colours, tested on premultiplied values:
// P2 < a2e gives the quotient (rounded, half the divisor added, in integer W), P2 = a2e gives
// B = 1 unless P1 = 0 (B = 0). 8-bit W weights B by the exact a1 a2e rounded once by 65025,
// 16-bit W by the rounded a1 a2e; the cross terms share one rounding.
struct internalFuncColorDodge {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        const co_t<W> p1 = wmul<W>(x1, a1), p2 = wmul<W>(x2, a2e);
        if constexpr (W == TypeFloat) {
            const float s = (1.0f - a1) * p2 + p1 * (1.0f - a2e);
            if (a2e > p2) {
                const float q = x1 / (1.0f - x2);
                const float b = 1.0f < q ? 1.0f : q;
                return s + (a1 * a2e) * b;
            }
            if (!(p1 == 0.0f)) return s + a1 * a2e;
            return (1.0f - a1) * p2;
        } else {
            constexpr uint32_t M = maxOf<W>;
            const uint32_t s = crossTerms<W>(a1, p1, a2e, p2);
            if (p2 < a2e) {
                const uint32_t d = M - x2;
                const uint32_t q = (x1 * M + d / 2u) / d;
                const uint32_t b = q < M ? q : M;
                if constexpr (W == TypeUInt8) return s + (b * a2e * a1 + 32258u) / 65025u;
                else return s + wmul<W>(b, wmul<W>(a2e, a1));
            }
            if (p1 != 0) return s + wmul<W>(a2e, a1);
            return s;
        }
    }
};

// The families with vector rows.
template <>
struct VectorRowsOf<internalFuncMultiply> {
    static constexpr int value = int(SeparableRows::Family::Multiply);
};
template <>
struct VectorRowsOf<internalFuncScreen> {
    static constexpr int value = int(SeparableRows::Family::Screen);
};
template <>
struct VectorRowsOf<internalFuncDifference> {
    static constexpr int value = int(SeparableRows::Family::Difference);
};
template <>
struct VectorRowsOf<internalFuncExclusion> {
    static constexpr int value = int(SeparableRows::Family::Exclusion);
};

template <>
struct VectorRowsOf<internalFuncDarken> {
    static constexpr int value = int(SeparableRows::Family::Darken);
};
template <>
struct VectorRowsOf<internalFuncLighten> {
    static constexpr int value = int(SeparableRows::Family::Lighten);
};
template <>
struct VectorRowsOf<internalFuncOverlay> {
    static constexpr int value = int(SeparableRows::Family::Overlay);
};
template <>
struct VectorRowsOf<internalFuncHardLight> {
    static constexpr int value = int(SeparableRows::Family::HardLight);
};
template <>
struct VectorRowsOf<internalFuncSubtract> {
    static constexpr int value = int(SeparableRows::Family::Subtract);
};
template <>
struct VectorRowsOf<internalFuncPlus> {
    static constexpr int value = int(SeparableRows::Family::Plus);
};
template <>
struct VectorRowsOf<internalFuncDivide> {
    static constexpr int value = int(SeparableRows::Family::Divide);
};

template <>
struct VectorRowsOf<internalFuncColorBurn> {
    static constexpr int value = int(SeparableRows::Family::ColorBurn);
};
template <>
struct VectorRowsOf<internalFuncColorDodge> {
    static constexpr int value = int(SeparableRows::Family::ColorDodge);
};

template <>
struct VectorRowsOf<internalFuncSoftLight> {
    static constexpr int value = int(SeparableRows::Family::SoftLight);
};

// Soft Light with its one-pass rows (BlendPathOptions::twoPassSoftLight8 off).
struct SoftLightPlainRowsComposite : internalFuncSoftLight {};
template <>
struct VectorRowsOf<SoftLightPlainRowsComposite> {
    static constexpr int value = int(SeparableRows::Family::SoftLightPlain);
};

}  // namespace Nemro::DataStorage::Blend

namespace Nemro::DataStorage {

// The frame and the function classes under the names the families are known by.
using Blend::DataProcessing_combiner_fn;
using Blend::internalFuncColorBurn;
using Blend::internalFuncColorDodge;
using Blend::internalFuncDarken;
using Blend::internalFuncDifference;
using Blend::internalFuncDivide;
using Blend::internalFuncExclusion;
using Blend::internalFuncHardLight;
using Blend::internalFuncLighten;
using Blend::internalFuncMultiply;
using Blend::internalFuncOverlay;
using Blend::internalFuncPlus;
using Blend::internalFuncScreen;
using Blend::internalFuncSoftLight;
using Blend::internalFuncSubtract;

}  // namespace Nemro::DataStorage
