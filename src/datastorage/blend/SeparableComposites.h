// The premultiplied composites of the separable families built on SeparableBlend.h (internal
// to the families' .cpp files and their benchmark).
#pragma once

#include "datastorage/blend/SeparableBlend.h"

namespace Nemro::DataStorage::Blend {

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

// Lighten: co = (1 - a1) P2 + (1 - a2e) P1 + max(a1 P2, a2e P1), rounded as Darken's
// composite (8-bit W: triple products by 65025 with the addend 32258; 16-bit W: P1, P2
// first, the cross terms once; float W: the cross terms summed before the maximum).
struct LightenComposite {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        if constexpr (W == -1) {
            const uint32_t tb = (a2e * a1 * x1 + 32258u) / 65025u;
            const uint32_t ts = (a2e * a1 * x2 + 32258u) / 65025u;
            const uint32_t t = ((255u - a2e) * x1 * a1 + (255u - a1) * a2e * x2 + 32258u) / 65025u;
            return t + (ts > tb ? ts : tb);
        } else if constexpr (W == -2) {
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
struct ScreenComposite {
    template <int W>
    static co_t<W> co(co_t<W> x1, co_t<W> a1, co_t<W> x2, co_t<W> a2e)
    {
        const co_t<W> p = wmul<W>(a2e, x2), q = wmul<W>(a1, x1);
        return (p + q) - wmul<W>(p, q);
    }
};

}  // namespace Nemro::DataStorage::Blend
